// Object cursors over a tree, insertion and removal.
#include "cnrfix.hpp"

using namespace cnrfix;

namespace {

using Texts = std::vector<std::string>;

// a (a1 (a1x), a2), b, c (c1)
class CursorTest : public ContainerTest {
protected:
  void SetUp() override
  {
    ContainerTest::SetUp();
    // Multiple selection is needed because one test selects three objects and expects a cursor to
    // find them all.
    container = &makeContainer(ICnrCtl::Style(0x80000000u | CCS_MULTIPLESEL));
    a = add("a");
    add("a1", a);
    add("a1x", object("a1"));
    add("a2", a);
    add("b");
    c = add("c");
    add("c1", c);
  }
  // A null parent puts the object at the top level. Texts must be unique, since a second object
  // with the same text would replace the first in byText. The entry stays when the object is
  // removed or deleted, so a later lookup may give a dangling pointer.
  Tracked* add(const char* text, ICnrObj* parent = nullptr)
  {
    auto* made = new Tracked(text);
    container->addObject(made, parent);
    byText[text] = made;
    return made;
  }
  // Throws std::out_of_range for a text that was never added, so a mistyped name does not become a
  // null object.
  Tracked* object(const std::string& text) { return byText.at(text); }

  ICnrCtl* container = nullptr;
  Tracked* a = nullptr;
  Tracked* c = nullptr;
  std::map<std::string, Tracked*> byText;
};

TEST_F(CursorTest, WalksInEveryKindBothWays)
{
  struct Case {
    const char* what;
    // Held as a function so that each cursor is built inside the loop, after the selection below
    // is made.
    std::function<ICnrCtl::ObjectCursor()> make;
    Texts forwards;
  } cases[] = {
      {"all, item order", [&] { return ICnrCtl::ObjectCursor(*container); },
       {"a", "a1", "a1x", "a2", "b", "c", "c1"}},
      {"top level in z-order", [&] { return ICnrCtl::ObjectCursor(*container, 0ul, true); },
       {"c", "b", "a"}},
      {"children", [&] { return ICnrCtl::ObjectCursor(*container, a, false); }, {"a1", "a2"}},
      {"top level", [&] { return ICnrCtl::ObjectCursor(*container, static_cast<ICnrObj*>(nullptr)); },
       {"a", "b", "c"}},
      {"descendants", [&] { return ICnrCtl::ObjectCursor(*container, a, true); }, {"a1", "a1x", "a2"}},
      {"descendants of a leaf", [&] { return ICnrCtl::ObjectCursor(*container, object("b"), true); }, {}},
      {"selected", [&] { return ICnrCtl::ObjectCursor(*container, ICnrCtl::ObjectCursor::selected); },
       {"a1x", "b", "c1"}},
  };
  for (const char* text : {"a1x", "b", "c1"})
    container->setSelected(object(text));
  for (Case& c : cases) {
    ICnrCtl::ObjectCursor cursor = c.make();
    EXPECT_EQ(texts(cursor), c.forwards) << c.what;
    // One list serves both directions: the backward walk must give the exact reverse, and for a
    // leaf both are empty.
    Texts backwards(c.forwards.rbegin(), c.forwards.rend());
    EXPECT_EQ(textsBackwards(cursor), backwards) << c.what;
  }
}

TEST_F(CursorTest, NextObjectWalksTheWholeTree)
{
  ICnrCtl::ObjectCursor cursor(*container);
  // The walk is depth first: a1x is the last object under a1, so a1's sibling a2 is next; a2 is
  // the last under a, so b follows; nothing follows c1.
  EXPECT_EQ(cursor.nextObject(object("a1x")), object("a2"));
  EXPECT_EQ(cursor.nextObject(object("a2")), object("b"));
  EXPECT_EQ(cursor.nextObject(object("c1")), nullptr);
}

TEST_F(CursorTest, AddingOrRemovingInvalidatesButRemovingAllDoesNot)
{
  ICnrCtl::ObjectCursor cursor(*container);
  cursor.setToFirst();
  add("d");
  EXPECT_FALSE(cursor.isValid());
  EXPECT_EQ(cursor.current(), nullptr);
  cursor.setToFirst();
  container->removeObject(object("d"));
  EXPECT_FALSE(cursor.isValid());
  // The container no longer holds d, so the test deletes it. Its pointer stays in byText, so the
  // loop below skips that name.
  delete object("d");

  cursor.setCurrent(object("b"));
  EXPECT_EQ(cursor.current(), object("b"));
  // Taken before the removal: the list keeps the seven pointers, so the objects can still be
  // deleted once the container has let go of them.
  auto all = container->allObjects();
  EXPECT_EQ(all.numberOfElements(), 7u);
  container->removeAllObjects();
  EXPECT_TRUE(cursor.isValid());
  for (const auto& entry : byText) {
    if (entry.first != "d") {
      EXPECT_EQ(entry.second->containerCount(), 0u) << entry.first;
    }
  }
  ICnrCtl::ObjectList::Cursor each(all);
  for (each.setToFirst(); each.isValid(); each.setToNext())
    delete all.elementAt(each);
}

TEST_F(CursorTest, RemovingAParentTakesItsSubtreeAndDeletesNothing)
{
  container->removeObject(a);
  EXPECT_EQ(shape(*container), (Texts{"b", "c", "c1<c"}));
  for (const char* text : {"a", "a1", "a1x", "a2"})
    EXPECT_EQ(object(text)->containerCount(), 0u) << text;
  EXPECT_FALSE(container->containsObject(object("a1x")));
  delete a;  // its children come with it only where it holds them: here, nowhere
  for (const char* text : {"a1", "a1x", "a2"})
    delete object(text);
}

TEST_F(CursorTest, InsertionAfterAnObjectAndFirst)
{
  auto* first = new Tracked("first");
  auto* afterB = new Tracked("afterB");
  // A null predecessor means the front, so this one lands ahead of a.
  container->addObjectAfter(first, nullptr);
  container->addObjectAfter(afterB, object("b"));
  ICnrCtl::ObjectCursor top(*container, static_cast<ICnrObj*>(nullptr));
  EXPECT_EQ(texts(top), (Texts{"first", "a", "b", "afterB", "c"}));
  EXPECT_EQ(container->objectCount(), 9u);
}

TEST_F(CursorTest, SettingAnObjectTheContainerDoesNotHoldIsRefused)
{
  auto* stranger = new ICnrObj;
  ICnrCtl::ObjectCursor cursor(*container);
  evtfix::expectLibraryError([&] { cursor.setCurrent(stranger); }, 1, "icnrcurs",
                             "ICnrCtl::ObjectCursor::setCurrent(const ICnrObj*)");
  delete stranger;
}

}  // namespace
