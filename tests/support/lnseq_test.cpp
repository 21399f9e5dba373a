// The linked sequence against std::list, and its guarantees one by one.
#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <random>
#include <vector>

#include "countedelement.hpp"
#include "iexcept.hpp"
#include "ilnseq.hpp"

namespace {

using NumberList = ILinkedList<long>;

// Moves with the cursor's own functions, while backwards() uses those of the list, so comparing
// both walks covers the two interfaces and the links in each direction.
std::vector<long> forwards(const NumberList& list)
{
  std::vector<long> walked;
  NumberList::Cursor cursor(list);
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
    walked.push_back(list.elementAt(cursor));
  return walked;
}

std::vector<long> backwards(const NumberList& list)
{
  std::vector<long> walked;
  NumberList::Cursor cursor(list);
  for (list.setToLast(cursor); cursor.isValid(); list.setToPrevious(cursor))
    walked.push_back(list.elementAt(cursor));
  return walked;
}

// A failed ASSERT returns from this helper only. The caller has to test HasFatalFailure() to stop
// as well.
void expectSameAs(const NumberList& list, const std::list<long>& model)
{
  ASSERT_EQ(list.numberOfElements(), model.size());
  ASSERT_EQ(list.isEmpty(), model.empty());
  ASSERT_EQ(forwards(list), std::vector<long>(model.begin(), model.end()));
  ASSERT_EQ(backwards(list), std::vector<long>(model.rbegin(), model.rend()));
}

TEST(LinkedList, RandomOperationsMatchStdList)
{
  // The fixed seed repeats the same operations on every run, so a failure can be reproduced.
  std::mt19937 random(1217);
  NumberList list(10);
  std::list<long> model;
  for (long step = 0; step < 4000; ++step) {
    // The size before the operation bounds the positions drawn below. Both containers must receive
    // the same change in each case, or the comparison after the switch fails.
    const unsigned long size = model.size();
    switch (random() % 9) {
    case 0:
      EXPECT_TRUE(list.addAsFirst(step));
      model.push_front(step);
      break;
    case 1:
      EXPECT_TRUE(list.addAsLast(step));
      model.push_back(step);
      break;
    case 2:
    case 3: {
      // Positions count from 1, and size + 1 appends. An empty list therefore always draws 1, and
      // the model's iterator advances by position - 1.
      const unsigned long position = 1 + random() % (size + 1);
      NumberList::Cursor cursor(list);
      EXPECT_TRUE(list.addAtPosition(position, step, cursor));
      // The insertion must leave the cursor on the new element.
      EXPECT_EQ(list.elementAt(cursor), step);
      model.insert(std::next(model.begin(), position - 1), step);
      break;
    }
    case 4:
      // The removing and replacing cases skip an empty list, since front() and erase(begin()) of
      // an empty std::list are undefined.
      if (size > 0) {
        EXPECT_EQ(list.firstElement(), model.front());
        list.removeFirst();
        model.pop_front();
      }
      break;
    case 5:
      if (size > 0) {
        const unsigned long position = 1 + random() % size;
        EXPECT_EQ(list.elementAtPosition(position), *std::next(model.begin(), position - 1));
        list.removeAtPosition(position);
        model.erase(std::next(model.begin(), position - 1));
      }
      break;
    case 6:
      if (size > 0) {
        const unsigned long position = 1 + random() % size;
        NumberList::Cursor cursor(list);
        list.setToPosition(position, cursor);
        list.removeAt(cursor);
        // Removing the element under a cursor must invalidate that cursor.
        EXPECT_FALSE(cursor.isValid());
        model.erase(std::next(model.begin(), position - 1));
      }
      break;
    case 7:
      if (size > 0) {
        const unsigned long position = 1 + random() % size;
        // The result is a reference into the list, so assigning to it changes the stored element.
        list.elementAtPosition(position) = -step;
        *std::next(model.begin(), position - 1) = -step;
      }
      break;
    default:
      // Holds for steps 8, 408, 808 and so on, and only when the draw also lands in this case, so
      // mass removal stays rare and the list can grow in between.
      if (step % 400 == 8) {
        auto isEven = [](long& element, void*) { return element % 2 == 0; };
        const unsigned long expected = model.remove_if([](long e) { return e % 2 == 0; });
        EXPECT_EQ(list.removeAll(isEven, nullptr), expected);
      }
      break;
    }
    expectSameAs(list, model);
    if (HasFatalFailure())
      return;
  }
}

TEST(LinkedList, AddAtPositionPlacesTheElementThere)
{
  struct Case {
    std::vector<long> before;
    unsigned long position;
    std::vector<long> after;
  };
  const Case cases[] = {
    {{}, 1, {9}},
    {{1, 2, 3}, 1, {9, 1, 2, 3}},
    {{1, 2, 3}, 2, {1, 9, 2, 3}},
    {{1, 2, 3}, 3, {1, 2, 9, 3}},
    {{1, 2, 3}, 4, {1, 2, 3, 9}},  // n + 1 appends
  };
  for (const Case& c : cases) {
    NumberList list;
    for (long e : c.before)
      list.addAsLast(e);
    list.addAtPosition(c.position, 9);
    EXPECT_EQ(forwards(list), c.after) << "position " << c.position;
  }
}

TEST(LinkedList, HandlerOrderAddAsFirstYieldsTheLastAddedFirst)
{
  // Adding 1, 2, 3 at the front gives 3, 2, 1.
  NumberList list;
  for (long handler = 1; handler <= 3; ++handler)
    list.addAsFirst(handler);
  EXPECT_EQ(forwards(list), (std::vector<long>{3, 2, 1}));
}

TEST(LinkedList, CopiesAndAssignmentAreIndependent)
{
  NumberList original;
  for (long e = 1; e <= 5; ++e)
    original.addAsLast(e);
  NumberList copy(original);
  NumberList assigned;
  // The 99 must vanish: assignment replaces the old contents.
  assigned.addAsLast(99);
  assigned = original;
  original.removeFirst();
  original.addAsLast(6);
  EXPECT_EQ(forwards(copy), (std::vector<long>{1, 2, 3, 4, 5}));
  EXPECT_EQ(forwards(assigned), (std::vector<long>{1, 2, 3, 4, 5}));

  // Assigning a sequence to itself leaves it as it was.
  NumberList& same = assigned;
  assigned = same;
  EXPECT_EQ(forwards(assigned), (std::vector<long>{1, 2, 3, 4, 5}));

  // By now the original holds 2 to 6. Those five go behind the 1 to 5 already there, duplicates
  // included.
  assigned.addAllFrom(original);
  EXPECT_EQ(forwards(assigned), (std::vector<long>{1, 2, 3, 4, 5, 2, 3, 4, 5, 6}));
}

TEST(LinkedList, CursorStartsInvalidAndLeavesAtEitherEnd)
{
  NumberList list;
  NumberList::Cursor cursor(list);
  EXPECT_FALSE(cursor.isValid());
  // On an empty list both moves report false and leave the cursor invalid.
  EXPECT_FALSE(cursor.setToFirst());
  EXPECT_FALSE(list.setToLast(cursor));
  EXPECT_FALSE(cursor.isValid());
  list.addAsLast(1);
  list.addAsLast(2);
  EXPECT_TRUE(list.setToLast(cursor));
  EXPECT_EQ(list.elementAt(cursor), 2);
  // From 2 the first step back reaches 1. The second leaves the list at the front, which returns
  // false and invalidates the cursor.
  EXPECT_TRUE(list.setToPrevious(cursor));
  EXPECT_FALSE(list.setToPrevious(cursor));
  EXPECT_FALSE(cursor.isValid());
}

TEST(LinkedList, ApplyToAllStopsAtFalse)
{
  NumberList list;
  for (long e : {5, 6, 7})
    list.addAsLast(e);
  // Adds the element before deciding whether to go on: 5 continues, 6 is added and stops the walk,
  // and 7 is never visited. The sum is 5 + 6 = 11.
  auto sumBelow7 = [](long& element, void* sum) {
    *static_cast<long*>(sum) += element;
    return element < 6;
  };
  long sum = 0;
  EXPECT_FALSE(list.applyToAll(sumBelow7, &sum));
  EXPECT_EQ(sum, 11);
}

TEST(LinkedList, EveryNodeIsFreedAlsoWhenACopyFailsHalfway)
{
  using CountedList = ILinkedList<Counted>;
  {
    // The inner block destroys the lists before the final count, which must then be zero.
    CountedList list;
    for (unsigned long e = 0; e < 20; ++e)
      list.addAsLast(Counted(e));
    // The temporaries passed to addAsLast are gone by the end of each statement, so only the
    // twenty stored elements count.
    EXPECT_EQ(Counted::live, 20);
    Counted::copiesUntilFailure = 10;
    // The copy constructor throws partway through, and no destructor runs for an object whose
    // constructor failed. The constructor itself must free the nodes it has made, which brings the
    // count back to 20.
    EXPECT_THROW(CountedList copy(list), std::runtime_error);
    Counted::copiesUntilFailure = -1;
    EXPECT_EQ(Counted::live, 20);
    CountedList copy(list);
    EXPECT_EQ(Counted::live, 40);
    copy.removeAll();
    // Position 20 is the last element, as positions count from 1.
    list.removeAtPosition(20);
    EXPECT_EQ(Counted::live, 19);
  }
  EXPECT_EQ(Counted::live, 0);
}

} // namespace
