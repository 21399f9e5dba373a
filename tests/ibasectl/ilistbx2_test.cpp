// The item family that the list box and the combo box share, run over both
// classes: insertion, removal through cursors, cursor validity, selected
// walks, searching, and the errors, each located under its class's name.
#include "evtfix.hpp"

#include <icombobx.hpp>
#include <ilistbox.hpp>

#include <functional>
#include <string>
#include <vector>

using namespace evtfix;

namespace {

// Gives the shared tests what differs between the two classes. The primary template is declared
// but not defined, so adding a class to the suite without a specialization fails to compile
// instead of running with wrong expectations.
template <class List>
struct Kind;

template <>
struct Kind<IListBox> {
  // Prefix of the function names in exception locations; ErrorsNameTheClassAndTheSharedFile joins
  // it with "::" and the member's signature.
  static constexpr const char* name = "IListBox";
  // The window class that refuseNextMessage() is told to refuse for, so a refusal meant for the
  // list box is not set for the combo box.
  static constexpr ULONG classId = 0xFFFF0007u;
  // A list of multiple selection keeps both items; a combo box only the last.
  static inline const std::vector<unsigned long> selectedAfterSelecting1And3{1, 3};
  static std::unique_ptr<IListBox> make(IWindow& owner)
  {
    // multipleSelect is what lets items 1 and 3 be selected together. Without it the expectation
    // of {1, 3} above would not hold.
    return std::make_unique<IListBox>(5, &owner, &owner, IRectangle(10, 10, 210, 190),
                                      IListBox::defaultStyle() | IListBox::multipleSelect);
  }
};

template <>
struct Kind<IComboBox> {
  static constexpr const char* name = "IComboBox";
  static constexpr ULONG classId = 0xFFFF0002u;
  static inline const std::vector<unsigned long> selectedAfterSelecting1And3{3};
  static std::unique_ptr<IComboBox> make(IWindow& owner)
  {
    return std::make_unique<IComboBox>(5, &owner, &owner, IRectangle(10, 10, 210, 190));
  }
};

template <class List>
class ListFamilyTest : public EventTest {
protected:
  using Cursor = typename List::Cursor;

  // The list is made after its owner, whose address the fixture keeps as a plain pointer.
  void SetUp() override
  {
    EventTest::SetUp();
    owner = &makeWindow(HWND_DESKTOP, 0, 0, 400, 300);
    list = Kind<List>::make(*owner);
  }
  void TearDown() override
  {
    // Spying and refusals are simulator state outside the fixture. They are cleared here so that a
    // test which ends early leaves no armed refusal for the next one.
    nexa::sim::stopSpy(0);
    nexa::sim::clearRefusals();
    // The control goes before the base class tears down, while its owner window still exists.
    list.reset();
    EventTest::TearDown();
  }
  // Goes through addAsLast(), so it sends insertion messages of its own. Tests that compare
  // messages therefore start the spy after filling.
  void fill(std::initializer_list<const char*> texts)
  {
    for (const char* text : texts)
      list->addAsLast(text);
  }
  std::vector<std::string> texts()
  {
    std::vector<std::string> all;
    for (unsigned long i = 0; i < list->count(); ++i)
      all.emplace_back(static_cast<const char*>(list->itemText(i)));
    return all;
  }
  // The first parameters of the messages `msg` the window got since the spy started.
  std::vector<MPARAM> sent(ULONG msg)
  {
    // Reading does not have to follow each call: the result holds the matching messages in the
    // order they were received, and an empty vector means that none arrived.
    std::vector<MPARAM> found;
    for (const auto& m : nexa::sim::readSpy(list->handle()))
      if (m.msg == msg)
        found.push_back(m.mp1);
    return found;
  }

  IWindow* owner = nullptr;
  std::unique_ptr<List> list;
};

using Lists = ::testing::Types<IListBox, IComboBox>;
TYPED_TEST_SUITE(ListFamilyTest, Lists);

TYPED_TEST(ListFamilyTest, InsertionPlacesAndPassesTheSpecialIndexes)
{
  // Keeps the index sent apart from the position reached, because for the three special values
  // they differ: 0xFFFFFFFE is sent unchanged, yet "d" lands at 2, between "c" and "e".
  struct Case {
    unsigned long index;
    const char* text;
    MPARAM sentIndex;        // what reached the window
    unsigned long position;  // where the item went
  };
  // An ordinary index past the end is cut to the count, so 100 is sent as 3, while the special
  // values must pass uncut. In the last row a descending search meets "a", already smaller than
  // "d", at the first item, hence position 0.
  const Case cases[] = {
      {100, "z", 3, 3},                  // past the end: appended
      {3, "z", 3, 3},
      {1, "b", 1, 1},
      {0xFFFFFFFFu, "z", 0xFFFFFFFFu, 3},  // at the end
      {0xFFFFFFFEu, "d", 0xFFFFFFFEu, 2},  // ascending order
      {0xFFFFFFFDu, "d", 0xFFFFFFFDu, 0},  // descending order: the list is ascending
  };
  for (const Case& c : cases) {
    // Each case starts from the same three items, since the expected positions count on them. The
    // spy is started after the filling so that exactly one insertion is on record.
    this->list->removeAll();
    this->fill({"a", "c", "e"});
    nexa::sim::startSpy(this->list->handle());
    EXPECT_EQ(this->list->add(c.index, c.text), c.position) << c.index;
    EXPECT_EQ(this->sent(LM_INSERTITEM), std::vector<MPARAM>{c.sentIndex}) << c.index;
    EXPECT_EQ(this->texts()[c.position], c.text);
  }
}

TYPED_TEST(ListFamilyTest, CursorFormsOfInsertionMoveTheCursorToTheNewItem)
{
  this->fill({"a", "b", "c"});
  typename TestFixture::Cursor cursor(*this->list, TestFixture::Cursor::allItems);
  // A new cursor points nowhere until it is positioned, so this has to come before addAsNext()
  // uses it.
  ASSERT_TRUE(cursor.setToLast());
  nexa::sim::startSpy(this->list->handle());
  // The cursor is on item 2, the last. The window is sent the at-the-end value 0xFFFFFFFF instead
  // of 3, and the cursor takes the position where the item really went, 3.
  this->list->addAsNext("d", cursor);  // after the last item: appended
  EXPECT_EQ(this->sent(LM_INSERTITEM), std::vector<MPARAM>{0xFFFFFFFFu});
  EXPECT_TRUE(cursor.isValid());
  EXPECT_EQ(cursor.index(), 3u);
  // From a, b, c, d with the cursor on "b": add() puts "x" at 1 and the cursor keeps index 1, now
  // naming "x"; addAsNext() puts "y" at 2 and moves there; replaceAt() then changes that item in
  // place.
  cursor.setIndex(1);
  this->list->add("x", cursor);  // before the current item
  EXPECT_EQ(cursor.index(), 1u);
  this->list->addAsNext("y", cursor);
  EXPECT_EQ(cursor.index(), 2u);
  this->list->replaceAt("Y", cursor);
  EXPECT_EQ(this->texts(), (std::vector<std::string>{"a", "x", "Y", "b", "c", "d"}));
  EXPECT_EQ(std::string(this->list->elementAt(cursor)), "Y");
}

TYPED_TEST(ListFamilyTest, RemoveAtLeavesTheCursorOnTheFollowingItemOrInvalid)
{
  this->fill({"a", "b", "c"});
  typename TestFixture::Cursor cursor(*this->list, TestFixture::Cursor::allItems);
  cursor.setIndex(1);
  // Removing "b" moves "c" down to index 1. The cursor keeps its index and so names the following
  // item, which lets a loop remove items without advancing.
  this->list->removeAt(cursor);
  EXPECT_EQ(this->texts(), (std::vector<std::string>{"a", "c"}));
  ASSERT_TRUE(cursor.isValid());
  EXPECT_EQ(cursor.index(), 1u);
  EXPECT_EQ(std::string(this->list->elementAt(cursor)), "c");

  // The cursor is at index 1 of two items. Nothing follows the removed one, so the cursor turns
  // invalid instead of falling back to "a".
  this->list->removeAt(cursor);  // the last item
  EXPECT_EQ(this->texts(), std::vector<std::string>{"a"});
  EXPECT_FALSE(cursor.isValid());
}

TYPED_TEST(ListFamilyTest, AnyChangeInvalidatesCursorsUntilTheyArePositionedAgain)
{
  this->fill({"a", "b", "c"});
  typename TestFixture::Cursor cursor(*this->list, TestFixture::Cursor::allItems);
  EXPECT_FALSE(cursor.isValid());
  // Each change runs twice in the loop below, and the lists follow on from each other: three items
  // grow to five, shrink back to three, then are replaced by two. At least two are left each time,
  // which is why setIndex(1) can succeed after any of them.
  const std::vector<std::function<void()>> changes = {
      [&] { this->list->addAsFirst("x"); },
      [&] { this->list->remove(0); },
      [&] { this->list->removeAll(); this->fill({"a", "b"}); },
  };
  for (const auto& change : changes) {
    ASSERT_TRUE(cursor.setToFirst());
    ASSERT_TRUE(cursor.isValid());
    change();
    EXPECT_FALSE(cursor.isValid());
    // Positioning makes the same cursor usable again, and the second change shows that this
    // validity is as short-lived as the first.
    EXPECT_TRUE(cursor.setIndex(1));
    EXPECT_TRUE(cursor.isValid());
    change();
    EXPECT_FALSE(cursor.isValid());
  }
  // Valid indexes end at count() - 1. The count itself is refused with false, not with an
  // exception.
  EXPECT_FALSE(cursor.setIndex(this->list->count()));
  // Text changes and selections are no changes of the items.
  cursor.setToFirst();
  this->list->setItemText(0, "z");
  EXPECT_TRUE(cursor.isValid());
}

TYPED_TEST(ListFamilyTest, SelectedItemsWalkForwardsAndBackwards)
{
  this->fill({"a", "b", "c", "d", "e"});
  typename TestFixture::Cursor cursor(*this->list, TestFixture::Cursor::selectedItems);
  // With nothing selected a selected-items cursor finds no place although the list has five items,
  // and selection() answers -1.
  EXPECT_FALSE(cursor.setToFirst());
  EXPECT_FALSE(cursor.setToLast());
  EXPECT_EQ(this->list->selection(), -1);

  this->list->select(1);
  this->list->select(3);
  const std::vector<unsigned long>& wanted = Kind<TypeParam>::selectedAfterSelecting1And3;
  std::vector<unsigned long> forwards, backwards;
  // setToNext() returns false after the last selected item and leaves the cursor invalid, as
  // checked after the loop.
  for (bool more = cursor.setToFirst(); more; more = cursor.setToNext())
    forwards.push_back(cursor.index());
  EXPECT_FALSE(cursor.isValid());
  // Inserting at the front turns the backward walk round, so both walks can be compared with the
  // same ascending list.
  for (bool more = cursor.setToLast(); more; more = cursor.setToPrevious())
    backwards.insert(backwards.begin(), cursor.index());
  EXPECT_EQ(forwards, wanted);
  EXPECT_EQ(backwards, wanted);
  // With several items selected, selection() names the first: 1 for the list box. For the combo
  // box the one selected item is 3.
  EXPECT_EQ(this->list->selection(), static_cast<long>(wanted.front()));
  EXPECT_EQ(this->list->numberOfSelections(), wanted.size());
  EXPECT_TRUE(this->list->isSelected(3));
  EXPECT_FALSE(this->list->isSelected(2));

  // Deselecting its item invalidates a selected-items cursor.
  cursor.setToLast();
  // Item 3 is selected in both classes, so the cursor stands on it in both. The list box still has
  // item 1 selected afterwards, which deselectAll() then takes away.
  this->list->deselect(3);
  EXPECT_FALSE(cursor.isValid());
  this->list->deselectAll();
  EXPECT_FALSE(cursor.setToFirst());
  EXPECT_EQ(this->list->numberOfSelections(), 0u);
}

TYPED_TEST(ListFamilyTest, LocateTextPacksItsStartAndFlagsAndFindsByKind)
{
  using List = TypeParam;
  this->fill({"apple", "banana", "cherry", "Banana split", "x", "y"});
  nexa::sim::startSpy(this->list->handle());
  // The start index goes into the upper 16 bits and the flags into the lower. A prefix search
  // sends 2, and case sensitivity adds 4, giving 6. Six items are needed for 5 to be a valid
  // start.
  this->list->locateText("b", false, List::prefix, 5);
  this->list->locateText("b", true, List::prefix, 5);
  EXPECT_EQ(this->sent(LM_SEARCHSTRING), (std::vector<MPARAM>{(5u << 16) | 2u, (5u << 16) | 6u}));

  struct Case {
    const char* text;
    bool caseSensitive;
    typename List::SearchType type;
    long start;
    long found;
  };
  const long none = static_cast<long>(List::notFound);
  // Case folding decides between the two banana items: "ban" without case finds item 1, "Ban" with
  // case passes over it to item 3. A search with a start index begins behind that item and wraps
  // round, so from 3 it comes back to 1.
  const Case cases[] = {
      {"ban", false, List::prefix, static_cast<long>(List::first), 1},
      {"Ban", true, List::prefix, static_cast<long>(List::first), 3},
      {"ban", false, List::prefix, 1, 3},  // after the start item
      {"ban", false, List::prefix, 3, 1},  // and round to it
      {"err", false, List::substring, static_cast<long>(List::first), 2},
      {"banana split", false, List::exactMatch, static_cast<long>(List::first), 3},
      {"banana split", true, List::exactMatch, static_cast<long>(List::first), none},
      {"nothing", false, List::substring, static_cast<long>(List::first), none},
  };
  for (const Case& c : cases)
    EXPECT_EQ(this->list->locateText(c.text, c.caseSensitive, c.type, c.start), c.found) << c.text;
  // The not-found value is the unsigned 32-bit one held in a wider long, so it is positive. A
  // caller testing for -1 or for a negative result would miss it.
  EXPECT_EQ(none, 4294967295L);
}

TYPED_TEST(ListFamilyTest, ItemTextsAndHandles)
{
  // An item with an empty text is still an item: it reads back with length 0, unlike an index
  // without an item, which raises.
  this->fill({"", "two"});
  EXPECT_EQ(this->list->itemText(0).length(), 0u);
  EXPECT_EQ(std::string(this->list->itemText(1)), "two");
  this->list->setItemHandle(1, 0xCAFEF00Du);
  EXPECT_EQ(this->list->itemHandle(1), 0xCAFEF00Du);
  EXPECT_FALSE(this->list->isEmpty());
  this->list->removeAll();
  EXPECT_TRUE(this->list->isEmpty());
}

TYPED_TEST(ListFamilyTest, ErrorsNameTheClassAndTheSharedFile)
{
  using List = TypeParam;
  const std::string name = Kind<List>::name;
  struct Case {
    std::function<void()> run;
    const char* member;
    const char* text;  // the start of the exception's text
  };
  // Never positioned, so removeAt() has to refuse it. The list is also left empty throughout,
  // which makes the indexes 7 and 9 and even top() fail without any refusal being armed.
  typename List::Cursor invalid(*this->list, List::Cursor::allItems);
  const Case cases[] = {
      {[&] { this->list->top(); }, "top() const", "LM_QUERYTOPINDEX"},
      {[&] { this->list->itemText(7); }, "itemText(unsigned long) const", ""},
      {[&] { this->list->setItemText(9, "x"); }, "setItemText(unsigned long,const char*)",
       "LM_SETITEMTEXT"},
      {[&] { this->list->select(9); }, "select(unsigned long,Boolean)", "LM_SELECTITEM"},
      {[&] { this->list->setItemHandle(9, 1); }, "setItemHandle(unsigned long,unsigned long)",
       "LM_SETITEMHANDLE"},
      {[&] { this->list->locateText("a", true, List::prefix, 9); },
       "locateText(const char*,IBase::Boolean,SearchType,long) const", "LM_SEARCHSTRING"},
      {[&] { this->list->removeAt(invalid); }, "removeAt(Cursor&)", ""},
      {[&] {
         // Deleting all items of an empty list would succeed, so its failure has to be forced. The
         // refusal is armed inside the lambda, right before the call it is meant for.
         nexa::sim::refuseNextMessage(Kind<List>::classId, LM_DELETEALL, 0, 0);
         this->list->removeAll();
       },
       "removeAll()", "LM_DELETEALL"},
  };
  for (const Case& c : cases) {
    try {
      c.run();
      ADD_FAILURE() << "no exception from " << c.member;
    } catch (const IException& e) {
      // Location 0 names the throwing member. Both classes must report the one shared source name
      // but their own class name.
      const IExceptionLocation* where = e.locationAtIndex(0);
      ASSERT_NE(where, nullptr);
      EXPECT_STREQ(where->fileName(), "ilistbx2");
      EXPECT_EQ(std::string(where->functionName()), name + "::" + c.member);
      // rfind() from position 0 is a prefix test. An empty expected text matches any message, so
      // those rows check the location alone.
      EXPECT_EQ(std::string(e.text()).rfind(c.text, 0), 0u) << e.text();
    }
  }
}

TYPED_TEST(ListFamilyTest, AMissingItemsTextIsError154WithItsIndex)
{
  this->fill({"a"});
  try {
    this->list->itemText(7);
    ADD_FAILURE() << "no exception";
  } catch (const IInvalidParameter& e) {
    // The index is looked for in the message because it tells the user of the library which item
    // was missing.
    EXPECT_EQ(e.errorId(), 154u);
    EXPECT_NE(std::string(e.text()).find("7"), std::string::npos) << e.text();
  }
}

TYPED_TEST(ListFamilyTest, ARefusedInsertionRaisesAndStillCountsAsAChange)
{
  this->fill({"a", "b"});
  typename TestFixture::Cursor cursor(*this->list, TestFixture::Cursor::allItems);
  cursor.setToFirst();
  // A refusal covers one message, so it is armed again for each failure value. The cast passes the
  // reply as its low 16 bits.
  for (LONG failure : {LIT_ERROR, LIT_MEMERROR}) {
    nexa::sim::refuseNextMessage(Kind<TypeParam>::classId, LM_INSERTITEM,
                                 static_cast<USHORT>(failure), 0);
    expectNamedError<IAccessError>([&] { this->list->addAsLast("c"); }, "LM_INSERTITEM");
  }
  // Neither attempt added an item, yet the cursor, valid before, is not valid now: code holding a
  // cursor has to position it again after a failed insertion too.
  EXPECT_EQ(this->list->count(), 2u);
  EXPECT_FALSE(cursor.isValid());
}

}  // namespace
