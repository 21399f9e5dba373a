// Text cursors: the objects whose text matches, in the view the cursor was
// made in.
#include "cnrfix.hpp"

#include <icnrcol.hpp>

#include <map>

using namespace cnrfix;

namespace {

using Texts = std::vector<std::string>;

// Carries two texts: the icon text, and a name that the details column shows. The samples keep
// them different so a match tells which one was searched.
class Named : public ICnrObj {
public:
  Named(const char* text, const char* name) : ICnrObj(IString(text), IPointerHandle()), name(name) {}
  IString name;
};

// Objects "Apple", "pineapple\nfruit", "Grape" with a child "apple pie",
// "Lemon"; a details column of their names.
class TextCursorTest : public ContainerTest {
protected:
  void SetUp() override
  {
    ContainerTest::SetUp();
    container = &makeContainer();
    container->setDeleteColumnsOnClose(true);
    add("Apple", "red");
    add("pineapple\nfruit", "yellow");
    Named* grape = add("Grape", "green");
    add("apple pie", "baked", grape);
    add("Lemon", "sour apple");
    // The offset is the same for every Named, so any object will do, but at least one must have
    // been added before byText.begin() is followed.
    names = new IContainerColumn(offsetOf(byText.begin()->second));
    container->addColumn(names);
  }
  Named* add(const char* text, const char* name, ICnrObj* parent = nullptr)
  {
    auto* made = new Named(text, name);
    container->addObject(made, parent);
    // Keyed by icon text, so a second object with the same text would replace the first one here,
    // though both stay in the container.
    byText[text] = made;
    return made;
  }
  static unsigned long offsetOf(Named* object)
  {
    // Counted from the ICnrObj part, as that is the address the column starts from.
    return static_cast<unsigned long>(reinterpret_cast<char*>(&object->name) -
                                      reinterpret_cast<char*>(static_cast<ICnrObj*>(object)));
  }
  static Texts found(ICnrCtl::TextCursor& cursor)
  {
    Texts out;
    // Starts with setToFirst(), which makes a cursor usable again after it has run off the end or
    // been invalidated.
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
      out.push_back(std::string(cursor.current()->iconText()));
    return out;
  }
  static Texts foundBackwards(ICnrCtl::TextCursor& cursor)
  {
    Texts out;
    for (cursor.setToLast(); cursor.isValid(); cursor.setToPrevious())
      out.push_back(std::string(cursor.current()->iconText()));
    return out;
  }

  ICnrCtl* container = nullptr;
  IContainerColumn* names = nullptr;
  std::map<std::string, Named*> byText;
};

TEST_F(TextCursorTest, PrefixCaseAndWholeText)
{
  struct Case {
    const char* text;
    bool caseSensitive, prefix, wholeText;
    Texts found;
  } cases[] = {
      {"apple", true, false, true, {"pineapple\nfruit", "apple pie"}},
      {"apple", false, false, true, {"Apple", "pineapple\nfruit", "apple pie"}},
      {"apple", true, true, true, {"apple pie"}},
      {"apple", false, true, true, {"Apple", "apple pie"}},
      {"fruit", true, false, true, {"pineapple\nfruit"}},
      {"fruit", true, false, false, {}},  // only the first line
      {"PINE", false, true, false, {"pineapple\nfruit"}},
      {"e", true, false, true, {"Apple", "pineapple\nfruit", "Grape", "apple pie", "Lemon"}},
      {"x", false, false, true, {}},
  };
  // Every search is walked both ways, and the backward result must be the exact reverse. Matches
  // come in tree order, which puts "apple pie" after its parent "Grape" and before "Lemon".
  for (const Case& c : cases) {
    ICnrCtl::TextCursor cursor(*container, c.text, c.caseSensitive, c.prefix, c.wholeText);
    const std::string what = std::string(c.text) + (c.caseSensitive ? " case" : "") +
                             (c.prefix ? " prefix" : "") + (c.wholeText ? " whole" : "");
    EXPECT_EQ(found(cursor), c.found) << what;
    EXPECT_EQ(foundBackwards(cursor), Texts(c.found.rbegin(), c.found.rend())) << what;
  }
}

TEST_F(TextCursorTest, TheViewIsTheOneTheCursorWasMadeIn)
{
  // "sour" occurs in Lemon's name but in no icon text, so a hit means the details column was
  // searched. This cursor keeps searching the icon texts after the container has changed to
  // details.
  ICnrCtl::TextCursor inIcons(*container, "sour", true, false, true);
  container->setContainerAttributes(0x5F, ICnrCtl::detailsView.asUnsignedLong());
  ICnrCtl::TextCursor inDetails(*container, "sour", true, false, true);
  EXPECT_EQ(found(inIcons), Texts{});
  EXPECT_EQ(found(inDetails), Texts{"Lemon"});
  // With both view bits set, a new cursor searches as in the tree view, while the older details
  // cursor still finds Lemon.
  container->setContainerAttributes(0x5F, ICnrCtl::treeView.asUnsignedLong() | ICnrCtl::detailsView.asUnsignedLong());
  ICnrCtl::TextCursor inTree(*container, "sour", true, false, true);
  EXPECT_EQ(found(inTree), Texts{}) << "the tree view comes before the details view";
  EXPECT_EQ(found(inDetails), Texts{"Lemon"});
}

TEST_F(TextCursorTest, LastPreviousAndTheObjectAtTheCursor)
{
  ICnrCtl::TextCursor onlyFirst(*container, "Apple", true, true, true);
  EXPECT_TRUE(onlyFirst.setToLast());
  EXPECT_EQ(onlyFirst.current(), byText.at("Apple"));
  EXPECT_FALSE(onlyFirst.setToPrevious());

  // Matches Apple, pineapple, Grape and apple pie but not Lemon, so the one before the last is
  // Grape.
  ICnrCtl::TextCursor cursor(*container, "p", true, false, true);
  EXPECT_EQ(cursor.last(), byText.at("apple pie"));
  EXPECT_EQ(cursor.previous(), byText.at("Grape"));
  EXPECT_EQ(container->objectAt(cursor), byText.at("Grape"));
  cursor.setCurrent(byText.at("Lemon"));  // not a match: previous still finds the one before
  EXPECT_EQ(cursor.previous(), byText.at("apple pie"));

  // Removing while walking.
  ICnrCtl::TextCursor apples(*container, "apple", false, false, true);
  Texts removed;
  // The loop has no setToNext(): removeObjectAt() itself moves the cursor to the next match, and a
  // further step would skip one.
  for (apples.setToFirst(); apples.isValid();) {
    removed.push_back(std::string(apples.current()->iconText()));
    container->removeObjectAt(apples);
  }
  EXPECT_EQ(removed, (Texts{"Apple", "pineapple\nfruit", "apple pie"}));
  // Five objects less the three removed leaves Grape and Lemon.
  EXPECT_EQ(container->objectCount(), 2u);
  // The cursor has run out of matches and stands on no object, which objectAt() reports as an
  // error instead of returning null.
  evtfix::expectLibraryError([&] { container->objectAt(apples); }, 1, "icnrobjs",
                             "ICnrCtl::objectAt(const ICnrCtl::TextCursor&) const");
  // Removal takes the objects out of the container but leaves them alive, so the test has to
  // delete them.
  for (const char* text : {"Apple", "pineapple\nfruit", "apple pie"})
    delete byText.at(text);
}

TEST_F(TextCursorTest, AnEmptySearchTextNeverMoves)
{
  ICnrCtl::TextCursor cursor(*container, "");
  nexa::sim::startSpy(container->handle());
  EXPECT_FALSE(cursor.setToFirst());
  EXPECT_FALSE(cursor.setToLast());
  EXPECT_EQ(cursor.next(), nullptr);
  // From an object set by hand, both steps report success and yet stay on Grape. The spy then
  // confirms that none of these calls sent a search to the container.
  cursor.setCurrent(byText.at("Grape"));
  EXPECT_TRUE(cursor.setToNext());
  EXPECT_TRUE(cursor.setToPrevious());
  EXPECT_EQ(cursor.current(), byText.at("Grape"));
  for (const auto& m : nexa::sim::stopSpy(container->handle()))
    EXPECT_NE(m.msg, CM_SEARCHSTRING);
}

TEST_F(TextCursorTest, AChangeOfObjectsInvalidates)
{
  ICnrCtl::TextCursor cursor(*container, "Grape");
  EXPECT_TRUE(cursor.setToFirst());
  // Adding an object makes the cursor invalid even though Grape itself is untouched; current()
  // then gives null and not the old object. A fresh walk in found() also picks up the new one.
  add("Grapefruit", "bitter");
  EXPECT_FALSE(cursor.isValid());
  EXPECT_EQ(cursor.current(), nullptr);
  EXPECT_EQ(found(cursor), (Texts{"Grape", "Grapefruit"}));
}

}  // namespace
