// Every check failure of the two collections: the code, the exception class,
// the source name and the signature of the place that raised it, and a
// collection left as it was.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <vector>

#include "iavlkss.hpp"
#include "iexcept.hpp"
#include "ilnseq.hpp"

namespace {
// Switched on inside an action, after its collections have been built, and switched off by the
// test loop. Only the non-throwing form of new obeys it, so strings, vectors and other users of
// plain new go on working.
bool refuseNodes = false;
}

// Node allocation goes through the non-throwing operator new; the tests of
// check 13 make it fail.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  // This definition replaces the standard one for the whole program, so while the flag is set any
  // non-throwing new fails, not just that of the collections.
  if (refuseNodes)
    return nullptr;
  // The function is noexcept, so a bad_alloc that left it would end the program; it is turned into
  // the null result that callers of this form test for. Forwarding to plain new keeps the memory
  // fit for plain delete.
  try {
    return ::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

using Set = ISortedKeySet<unsigned long, unsigned long>;
using List = ILinkedList<long>;

// A set {1, 2, 3} and a sequence (10, 20, 30), with a second of each whose
// cursors belong elsewhere.
struct Collections {
  // The second set and list exist to own the foreign cursors; they start empty, so such a cursor
  // is not valid either unless an action fills its owner first.
  Set set, otherSet;
  List list, otherList, emptyList;
  Collections()
  {
    for (unsigned long key : {1ul, 2ul, 3ul})
      set.add(key);
    for (long e : {10l, 20l, 30l})
      list.addAsLast(e);
  }
  // Reads the contents through a cursor, in key order, so that the test can compare them after the
  // action.
  std::vector<unsigned long> setElements() const
  {
    std::vector<unsigned long> all;
    Set::Cursor cursor(set);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
      all.push_back(set.elementAt(cursor));
    return all;
  }
  std::vector<long> listElements() const
  {
    std::vector<long> all;
    List::Cursor cursor(list);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
      all.push_back(list.elementAt(cursor));
    return all;
  }
};

// One row of the table: an action that must raise, and what the exception must then report. Code,
// class name, source and function are compared with errorId, name and the single location, the
// strings character by character, so a changed signature in a check has to be changed here too.
struct Failure {
  // Shown in the message of a failed expectation, to tell which row it was.
  const char* what;
  // Takes the collections by reference, so that whatever the action did to them is still there
  // when the contents are checked.
  std::function<void(Collections&)> action;
  // In this table codes 5, 6, 8 and 9 come with IInvalidParameter, 2 and 7 with IInvalidRequest,
  // and 13 with IOutOfMemory.
  unsigned long code;
  const char* exception;
  const char* source;
  const char* function;
};

// Several foreign cursors below are also not valid, and the expected code is still 5, not 7:
// ownership has to be checked before validity. Calls without a cursor argument, such as add(4),
// expect the signature of the overload that takes one, because the check is raised there.
const Failure failures[] = {
  {"set elementAt, foreign cursor",
   [](Collections& c) { Set::Cursor foreign(c.otherSet); c.set.elementAt(foreign); }, 5,
   "IInvalidParameter", "iavlkss", "ISortedKeySet<Element,Key>::elementAt(const Cursor&)"},
  {"set elementAt, cursor not valid",
   [](Collections& c) { Set::Cursor cursor(c.set); c.set.elementAt(cursor); }, 7,
   "IInvalidRequest", "iavlkss", "ISortedKeySet<Element,Key>::elementAt(const Cursor&)"},
  {"set removeAt, foreign cursor",
   [](Collections& c) {
     // With an element in the other set the foreign cursor becomes valid, so ownership is the only
     // thing wrong with it.
     c.otherSet.add(1);
     Set::Cursor foreign(c.otherSet);
     foreign.setToFirst();
     c.set.removeAt(foreign);
   },
   5, "IInvalidParameter", "iavlkss", "ISortedKeySet<Element,Key>::removeAt(Cursor&)"},
  {"set removeAt, cursor not valid",
   [](Collections& c) { Set::Cursor cursor(c.set); c.set.removeAt(cursor); }, 7,
   "IInvalidRequest", "iavlkss", "ISortedKeySet<Element,Key>::removeAt(Cursor&)"},
  {"set setToNext, cursor not valid",
   [](Collections& c) { Set::Cursor cursor(c.set); cursor.setToNext(); }, 7, "IInvalidRequest",
   "iavlkss", "ISortedKeySet<Element,Key>::setToNext(Cursor&) const"},
  {"set setToFirst, foreign cursor",
   [](Collections& c) { Set::Cursor foreign(c.otherSet); c.set.setToFirst(foreign); }, 5,
   "IInvalidParameter", "iavlkss", "ISortedKeySet<Element,Key>::setToFirst(Cursor&) const"},
  {"set add, foreign cursor",
   [](Collections& c) { Set::Cursor foreign(c.otherSet); c.set.add(9, foreign); }, 5,
   "IInvalidParameter", "iavlkss", "ISortedKeySet<Element,Key>::add(const Element&,Cursor&)"},
  {"set locateElementWithKey, foreign cursor",
   [](Collections& c) { Set::Cursor foreign(c.otherSet); c.set.locateElementWithKey(1, foreign); },
   5, "IInvalidParameter", "iavlkss",
   "ISortedKeySet<Element,Key>::locateElementWithKey(const Key&,Cursor&) const"},
  {"set removeElementWithKey, absent key", [](Collections& c) { c.set.removeElementWithKey(4); },
   9, "IInvalidParameter", "iavlkss",
   "ISortedKeySet<Element,Key>::removeElementWithKey(const Key&)"},
  {"set elementWithKey, absent key", [](Collections& c) { c.set.elementWithKey(0); }, 9,
   "IInvalidParameter", "iavlkss", "ISortedKeySet<Element,Key>::elementWithKey(const Key&)"},
  {"set add, no memory",
   [](Collections& c) {
     refuseNodes = true;
     // Key 4 is not in {1, 2, 3}, so the set needs a new node and meets the refusal.
     c.set.add(4);
   },
   13, "IOutOfMemory", "iavlkss", "ISortedKeySet<Element,Key>::add(const Element&,Cursor&)"},
  {"set copy, no memory",
   [](Collections& c) {
     refuseNodes = true;
     // The first node of the copy is already refused. The location names copyNode, where the node
     // is allocated, not the copy constructor.
     Set copy(c.set);
   },
   13, "IOutOfMemory", "iavlkss", "ISortedKeySet<Element,Key>::copyNode(const Node*) const"},

  {"sequence firstElement, empty", [](Collections& c) { c.emptyList.firstElement(); }, 2,
   "IInvalidRequest", "ilnseq", "ILinkedList<Element>::firstElement()"},
  {"sequence removeFirst, empty", [](Collections& c) { c.emptyList.removeFirst(); }, 2,
   "IInvalidRequest", "ilnseq", "ILinkedList<Element>::removeFirst()"},
  {"sequence elementAtPosition 0", [](Collections& c) { c.list.elementAtPosition(0); }, 8,
   "IInvalidParameter", "ilnseq", "ILinkedList<Element>::elementAtPosition(unsigned long)"},
  {"sequence elementAtPosition n + 1", [](Collections& c) { c.list.elementAtPosition(4); }, 8,
   "IInvalidParameter", "ilnseq", "ILinkedList<Element>::elementAtPosition(unsigned long)"},
  {"sequence removeAtPosition n + 1", [](Collections& c) { c.list.removeAtPosition(4); }, 8,
   "IInvalidParameter", "ilnseq", "ILinkedList<Element>::removeAtPosition(unsigned long)"},
  {"sequence addAtPosition 0",
   [](Collections& c) {
     // The position is checked before any node is allocated.
     refuseNodes = true;
     // Allocating first would give code 13 instead of 8. Positions count from 1 and adding may
     // also use n + 1: with three elements 4 appends and 5 is the first one refused, and in an
     // empty sequence 2 is.
     c.list.addAtPosition(0, 5);
   },
   8, "IInvalidParameter", "ilnseq",
   "ILinkedList<Element>::addAtPosition(unsigned long,const Element&,Cursor&)"},
  {"sequence addAtPosition n + 2", [](Collections& c) { c.list.addAtPosition(5, 5); }, 8,
   "IInvalidParameter", "ilnseq",
   "ILinkedList<Element>::addAtPosition(unsigned long,const Element&,Cursor&)"},
  {"empty sequence addAtPosition 2", [](Collections& c) { c.emptyList.addAtPosition(2, 5); }, 8,
   "IInvalidParameter", "ilnseq",
   "ILinkedList<Element>::addAtPosition(unsigned long,const Element&,Cursor&)"},
  {"sequence addAtPosition, foreign cursor",
   [](Collections& c) { List::Cursor foreign(c.otherList); c.list.addAtPosition(1, 5, foreign); },
   5, "IInvalidParameter", "ilnseq",
   "ILinkedList<Element>::addAtPosition(unsigned long,const Element&,Cursor&)"},
  {"sequence addAllFrom itself", [](Collections& c) { c.list.addAllFrom(c.list); }, 6,
   "IInvalidParameter", "ilnseq", "ILinkedList<Element>::addAllFrom(const ILinkedList<Element>&)"},
  {"sequence elementAt, foreign cursor",
   [](Collections& c) { List::Cursor foreign(c.otherList); c.list.elementAt(foreign); }, 5,
   "IInvalidParameter", "ilnseq", "ILinkedList<Element>::elementAt(const Cursor&)"},
  {"sequence elementAt, cursor not valid",
   [](Collections& c) { List::Cursor cursor(c.list); c.list.elementAt(cursor); }, 7,
   "IInvalidRequest", "ilnseq", "ILinkedList<Element>::elementAt(const Cursor&)"},
  {"sequence removeAt, cursor not valid",
   [](Collections& c) { List::Cursor cursor(c.list); c.list.removeAt(cursor); }, 7,
   "IInvalidRequest", "ilnseq", "ILinkedList<Element>::removeAt(Cursor&)"},
  {"sequence setToPrevious, cursor not valid",
   [](Collections& c) { List::Cursor cursor(c.list); c.list.setToPrevious(cursor); }, 7,
   "IInvalidRequest", "ilnseq", "ILinkedList<Element>::setToPrevious(Cursor&) const"},
  {"sequence setToLast, foreign cursor",
   [](Collections& c) { List::Cursor foreign(c.otherList); c.list.setToLast(foreign); }, 5,
   "IInvalidParameter", "ilnseq", "ILinkedList<Element>::setToLast(Cursor&) const"},
  {"sequence addAsFirst, foreign cursor",
   [](Collections& c) { List::Cursor foreign(c.otherList); c.list.addAsFirst(5, foreign); }, 5,
   "IInvalidParameter", "ilnseq", "ILinkedList<Element>::addAsFirst(const Element&,Cursor&)"},
  {"sequence addAsFirst, no memory",
   [](Collections& c) {
     refuseNodes = true;
     // The call passes no cursor, yet the expected location is the overload with one.
     c.list.addAsFirst(5);
   },
   13, "IOutOfMemory", "ilnseq", "ILinkedList<Element>::addAsFirst(const Element&,Cursor&)"},
  {"sequence addAsLast, no memory",
   [](Collections& c) {
     refuseNodes = true;
     c.list.addAsLast(5);
   },
   13, "IOutOfMemory", "ilnseq", "ILinkedList<Element>::addAsLast(const Element&,Cursor&)"},
  {"sequence addAtPosition, no memory",
   [](Collections& c) {
     refuseNodes = true;
     // Position 2 lies inside the three elements and passes the position check, so only the
     // allocation can fail.
     c.list.addAtPosition(2, 5);
   },
   13, "IOutOfMemory", "ilnseq",
   "ILinkedList<Element>::addAtPosition(unsigned long,const Element&,Cursor&)"},
  {"sequence copy, no memory",
   [](Collections& c) {
     refuseNodes = true;
     // As with the set, the failure is reported from copyNode.
     List copy(c.list);
   },
   13, "IOutOfMemory", "ilnseq", "ILinkedList<Element>::copyNode(const Node*) const"},
};

// Collects what the exceptions write to the log.
struct LogLines : IExceptionLogWriter {
  std::vector<std::string> lines;
  // The text is copied into a string, so the lines can still be examined after the exception is
  // gone.
  void write(const char* text) override { lines.push_back(text); }
};

TEST(CollectionCheck, EveryFailureRaisesItsExceptionAtItsPlaceAndChangesNothing)
{
  for (const Failure& failure : failures) {
    // The rows share the checks below, so without the trace a failure would not tell which row
    // caused it.
    SCOPED_TRACE(failure.what);
    // Built anew for each row, so one action cannot influence the next.
    Collections collections;
    LogLines log;
    // Registered before the action, because the line must be written while the exception is
    // raised; the handler below does not log anything itself.
    IException::setLogWriter(&log);
    bool raised = false;
    try {
      failure.action(collections);
    } catch (const IException& exception) {
      raised = true;
      EXPECT_STREQ(exception.name(), failure.exception);
      EXPECT_EQ(exception.errorId(), failure.code);
      EXPECT_TRUE(exception.isRecoverable());
      EXPECT_STRNE(exception.text(), "");
      // Asserted, because the next two lines dereference the first location. Exactly one also
      // means that no caller on the way out added its own.
      ASSERT_EQ(exception.locationCount(), 1u);
      EXPECT_STREQ(exception.locationAtIndex(0)->fileName(), failure.source);
      EXPECT_STREQ(exception.locationAtIndex(0)->functionName(), failure.function);
    }
    // Has to come before the next round, whose collections allocate nodes in their constructor.
    refuseNodes = false;
    // The writer is local to this round and must be taken out before it is destroyed.
    IException::setLogWriter(nullptr);
    // An action that returns normally skips the handler and its checks, so it is caught here.
    EXPECT_TRUE(raised);
    EXPECT_FALSE(log.lines.empty()) << "the exception was not logged";
    // These are the contents the constructor of Collections put in; the two must be changed
    // together.
    EXPECT_EQ(collections.setElements(), (std::vector<unsigned long>{1, 2, 3}));
    EXPECT_EQ(collections.listElements(), (std::vector<long>{10, 20, 30}));
    EXPECT_TRUE(collections.emptyList.isEmpty());
  }
}

} // namespace
