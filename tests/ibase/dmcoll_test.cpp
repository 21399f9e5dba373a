// A sequence of counted references, as the drag item list holds its items:
// one use per node, in copies too, released when the node goes.
#include <gtest/gtest.h>

#include <idmcoll.hpp>

namespace {

struct Item : IRefCounted {
  static inline int deleted = 0;
  ~Item() override { ++deleted; }
};
using ItemList = ILinkedList<IReference<Item>>;

TEST(DragItemList, EveryNodeHoldsOneUseOfItsItem)
{
  Item::deleted = 0;
  Item* first = new Item;
  Item* second = new Item;
  {
    IReference<Item> firstHandle(first), secondHandle(second);  // the creators' uses
    {
      ItemList items;
      items.addAsLast(firstHandle);
      items.addAtPosition(1, secondHandle);
      items.addAsLast(firstHandle);
      EXPECT_EQ(first->useCount(), 3);
      EXPECT_EQ(second->useCount(), 2);
      EXPECT_EQ(items.elementAtPosition(1).valueOf(), second);

      ItemList copy(items);
      EXPECT_EQ(first->useCount(), 5);
      ItemList assigned;
      assigned = copy;
      EXPECT_EQ(first->useCount(), 7);
      EXPECT_EQ(second->useCount(), 4);

      copy.removeAtPosition(3);
      EXPECT_EQ(first->useCount(), 6);
      assigned.removeAll();
      EXPECT_EQ(first->useCount(), 4);   // the handle, two in items, one in copy
      EXPECT_EQ(second->useCount(), 3);  // the handle, items, copy
    }
    // Destroying the lists released one use per element and deleted nothing
    // that a handle still holds.
    EXPECT_EQ(first->useCount(), 1);
    EXPECT_EQ(second->useCount(), 1);
    EXPECT_EQ(Item::deleted, 0);
  }
  EXPECT_EQ(Item::deleted, 2);
}

TEST(DragItemList, TheLastReleaseByTheListDeletesTheItem)
{
  Item::deleted = 0;
  ItemList items;
  items.addAsLast(IReference<Item>(new Item));  // the temporary gives its use up
  EXPECT_EQ(items.firstElement()->useCount(), 1);
  items.removeFirst();
  EXPECT_EQ(Item::deleted, 1);
}

} // namespace
