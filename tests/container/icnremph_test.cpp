// Attributes and emphasis of objects in a container, filtering and sorting.
#include "cnrfix.hpp"

#include <functional>

using namespace cnrfix;

namespace {

// Fixture for the tests of this file: one container holding three objects. Tests reach the objects
// by index through the objects vector, which keeps the order of adding, so objects[0] is "b",
// objects[1] "C" and objects[2] "a".
class EmphasisTest : public ContainerTest {
protected:
  void SetUp() override
  {
    ContainerTest::SetUp();
    container = &makeContainer();
    // The texts are neither in ascending nor in descending order and mix upper and lower case, so
    // a sort in either direction has to move something and shows how it treats case.
    for (const char* text : {"b", "C", "a"}) {
      objects.push_back(new Tracked(text));
      container->addObject(objects.back());
    }
  }
  ICnrCtl* container = nullptr;
  std::vector<Tracked*> objects;
};

// Runs a table of cases. Rows that undo a state set it first; without that, deselect would pass on
// an object that was never selected.
TEST_F(EmphasisTest, SettersChangeTheBitsTheirTestsRead)
{
  using Setter = std::function<void(ICnrCtl&, ICnrObj*)>;
  using Test = std::function<bool(const ICnrCtl&, const ICnrObj*)>;
  struct Case {
    const char* what;
    Setter set;
    Test test;
    // What the test must return after set has run. It is false for an undone state, and also where
    // the query asks the opposite of the setter, as isReadOnly does after enableEditing.
    bool expected;
  } cases[] = {
      {"setSelected", [](ICnrCtl& c, ICnrObj* o) { c.setSelected(o); },
       [](const ICnrCtl& c, const ICnrObj* o) { return c.isSelected(o); }, true},
      {"deselect", [](ICnrCtl& c, ICnrObj* o) { c.setSelected(o); c.deselect(o); },
       [](const ICnrCtl& c, const ICnrObj* o) { return c.isSelected(o); }, false},
      {"setCursored", [](ICnrCtl& c, ICnrObj* o) { c.setCursored(o); },
       [](const ICnrCtl& c, const ICnrObj* o) { return c.isCursored(o); }, true},
      {"setInUse", [](ICnrCtl& c, ICnrObj* o) { c.setInUse(o); },
       [](const ICnrCtl& c, const ICnrObj* o) { return c.isInUse(o); }, true},
      {"removeInUse", [](ICnrCtl& c, ICnrObj* o) { c.setInUse(o); c.removeInUse(o); },
       [](const ICnrCtl& c, const ICnrObj* o) { return c.isInUse(o); }, false},
      {"disableDropOn", [](ICnrCtl& c, ICnrObj* o) { c.disableDropOn(o); },
       [](const ICnrCtl& c, const ICnrObj* o) { return c.isDropOnAble(o); }, false},
      {"enableDropOn", [](ICnrCtl& c, ICnrObj* o) { c.disableDropOn(o); c.enableDropOn(o); },
       [](const ICnrCtl& c, const ICnrObj* o) { return c.isDropOnAble(o); }, true},
      {"enableEditing", [](ICnrCtl& c, ICnrObj* o) { c.enableEditing(o); },
       [](const ICnrCtl& c, const ICnrObj* o) { return c.isReadOnly(o); }, false},
      {"disableEditing", [](ICnrCtl& c, ICnrObj* o) { c.enableEditing(o); c.disableEditing(o); },
       [](const ICnrCtl& c, const ICnrObj* o) { return c.isReadOnly(o); }, true},
      {"showSourceEmphasis", [](ICnrCtl& c, ICnrObj* o) { c.showSourceEmphasis(o); },
       [](const ICnrCtl& c, const ICnrObj* o) { return c.hasSourceEmphasis(o); }, true},
      {"hideSourceEmphasis", [](ICnrCtl& c, ICnrObj* o) { c.showSourceEmphasis(o); c.hideSourceEmphasis(o); },
       [](const ICnrCtl& c, const ICnrObj* o) { return c.hasSourceEmphasis(o); }, false},
      {"hideObject", [](ICnrCtl& c, ICnrObj* o) { c.hideObject(o); },
       [](const ICnrCtl& c, const ICnrObj* o) { return c.isVisible(o); }, false},
      {"showObject", [](ICnrCtl& c, ICnrObj* o) { c.hideObject(o); c.showObject(o); },
       [](const ICnrCtl& c, const ICnrObj* o) { return c.isVisible(o); }, true},
  };
  for (const Case& c : cases) {
    // A fresh object for each row, so the bits one row leaves cannot decide the result of the
    // next.
    auto* object = new Tracked(c.what);
    container->addObject(object);
    c.set(*container, object);
    EXPECT_EQ(c.test(*container, object), c.expected) << c.what;
    delete object;
  }
}

TEST_F(EmphasisTest, SingleSelectionKeepsOneAndTheOwnerHearsOfEachChange)
{
  // The spy sits on the owner, not the container, because WM_CONTROL notifications go to the
  // owner.
  nexa::sim::startSpy(owner->handle());
  container->setSelected(objects[0]);
  container->setSelected(objects[1]);
  EXPECT_FALSE(container->isSelected(objects[0]));
  EXPECT_TRUE(container->isSelected(objects[1]));
  const auto log = nexa::sim::stopSpy(owner->handle());
  size_t emphasis = 0;
  // The upper 16 bits of mp1 hold the notification code. Each match adds 1: the first selection
  // gives one, the second gives two, as it also deselects the first object, so 3 in all.
  for (const auto& m : log)
    emphasis += m.msg == WM_CONTROL && (m.mp1 >> 16) == CN_EMPHASIS;
  EXPECT_EQ(emphasis, 3u) << "selected a; deselected a; selected b";
}

TEST_F(EmphasisTest, WithRefreshOffEmphasisSendsNothingAndShowsAfterRefresh)
{
  container->disableRefresh();
  nexa::sim::startSpy(container->handle());
  container->setSelected(objects[2]);
  // Selecting with refresh off must reach the record without a single message to the container
  // window.
  EXPECT_TRUE(nexa::sim::stopSpy(container->handle()).empty());
  // Reads the record itself, since the change has to be there before any refresh.
  EXPECT_TRUE(objects[2]->record()->flRecordAttr & CRA_SELECTED);
  container->enableRefresh();
  container->refresh();
  EXPECT_TRUE(container->isSelected(objects[2]));
}

TEST_F(EmphasisTest, SetAttributesKeepsTheBitsTheWindowSystemOwns)
{
  container->setSelected(objects[0]);
  container->setCursored(objects[0]);
  // A setter that wrote back this whole zeroed word would clear selection and cursor. setInUse
  // must therefore change its own bit and leave the others as the window has them.
  objects[0]->record()->flRecordAttr = 0;  // stale, as another container may leave it
  container->setInUse(objects[0]);
  EXPECT_TRUE(container->isSelected(objects[0]));
  EXPECT_TRUE(container->isCursored(objects[0]));
  EXPECT_TRUE(container->isInUse(objects[0]));
  EXPECT_EQ(container->cursoredObject(), objects[0]);
}

TEST_F(EmphasisTest, TheContainersOwnSourceEmphasis)
{
  // Called through the base type, so the versions without an object argument are the ones used.
  IWindow& window = *container;
  window.setSourceEmphasis();
  EXPECT_TRUE(nexa::sim::containerHasSourceEmphasis(container->handle()));
  window.clearSourceEmphasis();
  EXPECT_FALSE(nexa::sim::containerHasSourceEmphasis(container->handle()));
}

TEST_F(EmphasisTest, AnObjectNotHeldRaisesTheQueryName)
{
  // Never added to a container, so the test deletes it itself.
  auto* stranger = new ICnrObj;
  try {
    container->isSelected(stranger);
    // Records a failure without throwing, so the catch below does not swallow it.
    ADD_FAILURE() << "no exception";
  } catch (const IAccessError& e) {
    EXPECT_NE(std::string(e.text()).find("CM_QUERYRECORDINFO"), std::string::npos);
  }
  delete stranger;
}

// ---- Filtering and sorting ----

class NotA : public ICnrCtl::FilterFn {
public:
  Boolean isMemberOf(ICnrObj* object, ICnrCtl&) const override { return object->iconText() != "a"; }
};
class NoneAtAll : public ICnrCtl::FilterFn {
public:
  Boolean isMemberOf(ICnrObj*, ICnrCtl&) const override { return false; }
};
class Throwing : public ICnrCtl::CompareFn {
public:
  int isEqual(ICnrObj*, ICnrObj*, ICnrCtl&) const override { throw std::runtime_error("compare"); }
};
// Contradicts itself: every object comes before every other.
class Inconsistent : public ICnrCtl::CompareFn {
public:
  int isEqual(ICnrObj*, ICnrObj*, ICnrCtl&) const override { return -1; }
};

// Texts of the visible objects in cursor order. Visibility is asked for each object rather than
// left to the cursor.
std::vector<std::string> visibleTexts(ICnrCtl& container)
{
  std::vector<std::string> out;
  ICnrCtl::ObjectCursor cursor(container);
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
    if (container.isVisible(cursor.current()))
      out.push_back(std::string(cursor.current()->iconText()));
  }
  return out;
}

// The second filter starts with "a" already hidden, and the call without a function must bring
// back all three in their original order.
TEST_F(EmphasisTest, FilterHidesWhatTheFunctionRefusesAndFilterShowsAllAgain)
{
  container->filter(NotA());
  EXPECT_EQ(visibleTexts(*container), (std::vector<std::string>{"b", "C"}));
  container->filter(NoneAtAll());
  EXPECT_TRUE(visibleTexts(*container).empty());
  container->filter();
  EXPECT_EQ(visibleTexts(*container), (std::vector<std::string>{"b", "C", "a"}));
}

TEST_F(EmphasisTest, FilterOnAnEmptyContainerSendsNothing)
{
  ICnrCtl& empty = makeContainer();
  nexa::sim::startSpy(empty.handle());
  empty.filter(NoneAtAll());
  // Other messages are allowed; just CM_FILTER must be absent.
  for (const auto& m : nexa::sim::stopSpy(empty.handle()))
    EXPECT_NE(m.msg, CM_FILTER);
}

// Case is ignored: by character code "C" (67) would come before "a" (97), yet it sorts after "b".
TEST_F(EmphasisTest, SortingByTextBothWays)
{
  container->sortByIconText();
  EXPECT_EQ(shape(*container), (std::vector<std::string>{"a", "b", "C"}));
  container->sortByIconText(false);
  EXPECT_EQ(shape(*container), (std::vector<std::string>{"C", "b", "a"}));
}

TEST_F(EmphasisTest, ABadComparatorLeavesTheContainerUsable)
{
  // A child gives the sort a nested level to deal with, not just a flat list.
  container->addObject(new Tracked("child"), objects[0]);
  const auto before = shape(*container);
  EXPECT_THROW(container->sort(Throwing()), std::runtime_error);
  EXPECT_EQ(shape(*container), before) << "a throwing comparator keeps the old order";
  container->sort(Inconsistent());
  auto after = shape(*container);
  EXPECT_EQ(after.size(), before.size());
  // No order is right for a comparator that contradicts itself, so both lists are sorted before
  // comparing. That still catches a lost or doubled record.
  std::sort(after.begin(), after.end());
  auto expected = before;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(after, expected) << "every record still there once";
  // A proper sort afterwards shows that the container still works.
  container->sortByIconText();
  EXPECT_EQ(shape(*container).front(), "a");
}

}  // namespace
