// Object management: queries, removing and deleting the selected objects,
// removing while walking, moving and copying subtrees.
#include "cnrfix.hpp"

#include <map>

using namespace cnrfix;

namespace {

using Texts = std::vector<std::string>;

// Two containers; the first holds a (a1 (a1x), a2), b, c (c1).
class ManagementTest : public ContainerTest {
protected:
  // The base SetUp runs first because makeContainer and deleted come from it. Each parent is added
  // before its children, since add looks the parent up by text. Counted depth first from 0 the
  // first container then reads a, a1, a1x, a2, b, c, c1; the second starts empty.
  void SetUp() override
  {
    ContainerTest::SetUp();
    first = &makeContainer(ICnrCtl::Style(0x80000000u | CCS_MULTIPLESEL));
    second = &makeContainer(ICnrCtl::Style(0x80000000u | CCS_MULTIPLESEL));
    add("a");
    add("a1", "a");
    add("a1x", "a1");
    add("a2", "a");
    add("b");
    add("c");
    add("c1", "c");
  }
  // Without a container the object goes to first. A parent text that was never added makes the
  // lookup throw, and a repeated text replaces the earlier entry, so object() then finds only the
  // newer one.
  Tracked* add(const char* text, const char* parent = nullptr, ICnrCtl* container = nullptr)
  {
    auto* made = new Tracked(text, &deleted);
    (container ? container : first)->addObject(made, parent ? object(parent) : nullptr);
    byText[text] = made;
    return made;
  }
  Tracked* object(const std::string& text) { return byText.at(text); }
  // Keeps the list's own order, so comparing the result checks the order as well as the contents.
  static Texts textsOf(const ICnrCtl::ObjectList& list)
  {
    Texts out;
    ICnrCtl::ObjectList::Cursor cursor(list);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
      out.push_back(std::string(list.elementAt(cursor)->iconText()));
    return out;
  }

  ICnrCtl* first = nullptr;
  ICnrCtl* second = nullptr;
  // Holds plain pointers and is not updated when an object is deleted. After a deletion an entry
  // is good only for comparing addresses, as with the deleted set.
  std::map<std::string, Tracked*> byText;
};

TEST_F(ManagementTest, QueriesByPositionAndParent)
{
  // The index runs over the whole tree depth first, not over the top level: a is 0, a1 is 1, a1x
  // is 2. With seven objects 6 is the last index, and 7 gives null.
  EXPECT_EQ(first->objectAtIndex(2), object("a1x"));
  EXPECT_EQ(first->objectAtIndex(6), object("c1"));
  EXPECT_EQ(first->objectAtIndex(7), nullptr);
  EXPECT_EQ(first->parentObject(object("a1x")), object("a1"));
  EXPECT_EQ(first->parentObject(object("b")), nullptr);
  EXPECT_EQ(textsOf(first->immediateDescendentsOf(object("a"))), (Texts{"a1", "a2"}));
  EXPECT_TRUE(first->immediateDescendentsOf(object("b")).isEmpty());
  // Children count too: three objects at the top level and four below them.
  EXPECT_EQ(first->objectCount(), 7u);
  evtfix::expectLibraryError([&] { first->parentObject(nullptr); }, 1, "icnrobjs",
                             "ICnrCtl::parentObject(const ICnrObj*) const");
}

TEST_F(ManagementTest, DescendentsComeDepthFirstWithTheirParentLinks)
{
  // Plants a wrong link to show that descendentsOf writes the links afresh: the object asked about
  // ends with null, each descendant with its direct parent.
  object("a")->setParentLink(object("c"));
  const ICnrCtl::ObjectList list = first->descendentsOf(object("a"));
  EXPECT_EQ(textsOf(list), (Texts{"a1", "a1x", "a2"}));
  EXPECT_EQ(object("a")->parentLink(), nullptr);
  EXPECT_EQ(object("a1")->parentLink(), object("a"));
  EXPECT_EQ(object("a1x")->parentLink(), object("a1"));
  EXPECT_EQ(object("a2")->parentLink(), object("a"));
}

// Removes every object it is given from the container.
class Remover : public ICnrCtl::ObjectFn {
public:
  explicit Remover(ICnrCtl& container) : container(container) {}
  Boolean applyTo(ICnrObj* object) override
  {
    // The text is noted before the check, so seen also lists objects that had already left the
    // container along with a removed parent.
    seen.push_back(std::string(object->iconText()));
    // Removing a parent takes its subtree out too. In a snapshot walk a1 still comes up after a
    // has gone, and this check keeps it from being removed twice.
    if (container.containsObject(object))
      container.removeObject(object);
    return true;
  }
  ICnrCtl& container;
  Texts seen;
};

TEST_F(ManagementTest, ApplyToObjectsOverASnapshotOrTheTopLevel)
{
  Remover topLevel(*first);
  first->applyToObjects(topLevel, false);
  EXPECT_EQ(topLevel.seen, (Texts{"a"}));  // the cursor loses its place at the first removal

  // Removal does not delete, so the objects can be added again below. It also clears b and c,
  // which the first walk never reached.
  first->removeAllObjects();
  for (const char* text : {"a", "b", "c"})
    first->addObject(object(text));
  first->addObject(object("a1"), object("a"));
  Remover everything(*first);
  // The snapshot is fixed before the first removal, so all four objects are visited although a
  // takes a1 with it.
  first->applyToObjects(everything, true);
  EXPECT_EQ(everything.seen, (Texts{"a", "a1", "b", "c"}));
  EXPECT_EQ(first->objectCount(), 0u);
  // Nothing is in a container any more, so the test deletes each object itself, including a1x and
  // a2, which were not added again.
  for (const auto& [text, made] : byText)
    delete made;
}

TEST_F(ManagementTest, DeletingTheSelectedObjectsTakesOneUnderSingleSelection)
{
  for (const char* text : {"a2", "b", "c1"})
    first->setSelected(object(text));
  first->setSingleSelection();  // the window system keeps what was selected
  // Three objects are still selected, but under single selection only the first in tree order, a2,
  // is deleted.
  first->deleteSelectedObjects();
  EXPECT_EQ(deleted, (std::set<const void*>{object("a2")}));

  first->setMultipleSelection();
  first->deleteSelectedObjects();
  // Back under multiple selection the call deletes the remaining two, b and c1, which with a2
  // makes three.
  EXPECT_EQ(deleted.size(), 3u);
  EXPECT_EQ(shape(*first), (Texts{"a", "a1<a", "a1x<a1", "c"}));
}

TEST_F(ManagementTest, RemovingTheSelectedObjectsKeepsEachObjectsRefresh)
{
  object("b")->disableRefresh();
  first->setSelected(object("a1"));
  first->setEmphasis(object("b"), CRA_SELECTED, true);  // refresh off: the record's word only
  first->refresh();
  first->removeSelectedObjects();
  EXPECT_EQ(shape(*first), (Texts{"a", "a2<a", "c", "c1<c"}));
  // Refresh was on for a1 and off for b before the removal, and each must come out with its own
  // setting.
  EXPECT_TRUE(object("a1")->isRefreshOn());
  EXPECT_FALSE(object("b")->isRefreshOn());
  // Removed objects belong to the test again. The child a1x left the container with a1 and needs
  // its own delete.
  for (const char* text : {"a1", "a1x", "b"})
    delete object(text);
}

TEST_F(ManagementTest, RemovingAtACursorWhileWalking)
{
  // Every second object of the whole tree; a removed parent takes its
  // subtree, and the cursor goes on after it.
  ICnrCtl::ObjectCursor all(*first);
  Texts removed;
  bool take = true;
  // No step in the loop header, because removeObjectAt already moves the cursor on. Trace: a goes
  // with its subtree and the cursor stands on b; b is passed over; c goes with c1, and the cursor
  // is at its end.
  for (all.setToFirst(); all.isValid();) {
    if (take) {
      removed.push_back(std::string(all.current()->iconText()));
      first->removeObjectAt(all);
    } else {
      all.setToNext();
    }
    take = !take;
  }
  EXPECT_EQ(removed, (Texts{"a", "c"}));
  EXPECT_EQ(shape(*first), (Texts{"b"}));

  // A null parent limits the cursor to the top level. It is made while the container is empty, so
  // it has to be set to the first object after the adds.
  ICnrCtl::ObjectCursor top(*second, static_cast<ICnrObj*>(nullptr));
  for (const char* text : {"x", "y", "z"})
    add(text, nullptr, second);
  for (top.setToFirst(); top.isValid();) {
    // The object must be fetched before the removal, which moves the cursor to the next one.
    ICnrObj* doomed = top.current();
    second->removeObjectAt(top);
    delete doomed;
  }
  EXPECT_EQ(second->objectCount(), 0u);
  EXPECT_EQ(deleted.size(), 3u);
  for (const char* text : {"a", "a1", "a1x", "a2", "c", "c1"})
    delete object(text);
  evtfix::expectLibraryError([&] { first->removeObjectAt(top); }, 1, "icnrobjs",
                             "ICnrCtl::removeObjectAt(ICnrCtl::ObjectCursor&)");
}

TEST_F(ManagementTest, TheMoveCheck)
{
  add("s", nullptr, second);
  add("s1", "s", second);
  ICnrObj* stranger = new Tracked("stranger", &deleted);
  ICnrObj* none = nullptr;
  // A null target means the object's own container, and a null parent without an object to follow
  // means the top level. When both are given, the parent must be that of the object to follow: b
  // under a after a1 is valid, b under a after c1 is not.
  struct Case {
    const char* what;
    ICnrObj* object;
    ICnrObj* parent;
    ICnrCtl* target;
    ICnrObj* after;
    bool valid;
  } cases[] = {
      {"no object", none, none, nullptr, none, false},
      {"an object the container does not hold", stranger, none, nullptr, none, false},
      {"after an object the target does not hold", object("b"), none, nullptr, stranger, false},
      {"under a parent the target does not hold", object("b"), stranger, nullptr, none, false},
      {"after itself", object("b"), none, nullptr, object("b"), false},
      {"a parent that is not the parent of the one to follow", object("b"), object("a"), nullptr,
       object("c1"), false},
      {"under a descendant", object("a"), object("a1x"), nullptr, none, false},
      {"after a descendant's child", object("a"), none, nullptr, object("a1x"), false},
      {"under itself", object("a"), object("a"), nullptr, none, false},
      {"after its own child", object("a"), none, nullptr, object("a1"), false},
      {"to the top of another container", object("b"), none, second, none, true},
      {"to the top", object("a1"), none, nullptr, none, true},
      {"under a sibling's child", object("a2"), object("c1"), nullptr, none, true},
      {"after a child, with its parent", object("b"), object("a"), nullptr, object("a1"), true},
      {"to another container", object("a"), object("s"), second, none, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(first->isMoveValid(c.object, c.parent, c.target, c.after), c.valid) << c.what;

  // An object can be in two containers at once. Moving a would bring a1x into second a second
  // time, so one shared descendant is enough to refuse the whole move.
  second->addObject(object("a1x"));
  EXPECT_FALSE(first->isMoveValid(object("a"), nullptr, second)) << "the target holds a descendant";
  second->addObject(object("b"));
  EXPECT_FALSE(first->isMoveValid(object("b"), nullptr, second)) << "the target holds it";
  // A refused move returns false and must leave the tree as it was and refresh switched on.
  EXPECT_FALSE(first->moveObjectTo(object("a"), object("a"))) << "under itself";
  EXPECT_EQ(shape(*first), (Texts{"a", "a1<a", "a1x<a1", "a2<a", "b", "c", "c1<c"}));
  EXPECT_TRUE(first->isRefreshOn());
  delete stranger;
}

TEST_F(ManagementTest, MovingATreeKeepsItsShape)
{
  EXPECT_TRUE(first->moveObjectTo(object("a"), object("c1"), nullptr, nullptr, IPoint(5, 6)));
  EXPECT_EQ(shape(*first), (Texts{"b", "c", "c1<c", "a<c1", "a1<a", "a1x<a1", "a2<a"}));
  EXPECT_TRUE(first->isRefreshOn());

  add("s", nullptr, second);
  // With no parent given, a lands at the top level right after s, and its whole subtree changes
  // container with it.
  EXPECT_TRUE(first->moveObjectTo(object("a"), nullptr, second, object("s")));
  // The count of 1 checked below shows that the move took each object out of first and did not
  // merely add it to second.
  EXPECT_EQ(shape(*first), (Texts{"b", "c", "c1<c"}));
  EXPECT_EQ(shape(*second), (Texts{"s", "a", "a1<a", "a1x<a1", "a2<a"}));
  for (const char* text : {"a", "a1", "a1x", "a2"})
    EXPECT_EQ(object(text)->containerCount(), 1u) << text;

  // With neither a parent nor an object to follow, a becomes the first object, ahead of b.
  EXPECT_TRUE(second->moveObjectTo(object("a"), nullptr, first, nullptr, IPoint(7, 8)));
  EXPECT_EQ(shape(*first), (Texts{"a", "a1<a", "a1x<a1", "a2<a", "b", "c", "c1<c"}));
  first->attributes(object("a"));
  EXPECT_EQ(object("a")->record()->ptlIcon.x, 7);
  EXPECT_EQ(object("a")->record()->ptlIcon.y, 8);
}

TEST_F(ManagementTest, CopyingATreeKeepsItsShapeAndOrder)
{
  add("s", nullptr, second);
  // Returns the copy of the top object only; its descendants are copied along with it. The
  // originals stay in first, and byText keeps pointing to them.
  ICnrObj* copy = first->copyObjectTo(object("a"), object("s"), second);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, object("a"));
  EXPECT_EQ(shape(*second), (Texts{"s", "a<s", "a1<a", "a1x<a1", "a2<a"}));
  EXPECT_EQ(shape(*first), (Texts{"a", "a1<a", "a1x<a1", "a2<a", "b", "c", "c1<c"}));
  EXPECT_EQ(object("a")->containerCount(), 1u);

  // Within one container, after an object: copies check nothing.
  first->copyObjectTo(object("c"), nullptr, nullptr, object("b"));
  // The shape compares texts, and a copy has the text of its original, so c and c1 simply appear
  // twice.
  EXPECT_EQ(shape(*first), (Texts{"a", "a1<a", "a1x<a1", "a2<a", "b", "c", "c1<c", "c", "c1<c"}));

  // Neither a parent nor an object to follow: the copy goes first, as a
  // moved object does.
  first->copyObjectTo(object("b"), nullptr, second);
  EXPECT_EQ(shape(*second), (Texts{"b", "s", "a<s", "a1<a", "a1x<a1", "a2<a"}));
  EXPECT_TRUE(first->isRefreshOn());
  EXPECT_TRUE(second->isRefreshOn());
}

}  // namespace
