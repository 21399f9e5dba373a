// The container class: records of the thread, each container's own tree
// and attribute word, emphasis, filtering and sorting.
#include "winfixture.hpp"

#include <nexa/drag.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <optional>
#include <thread>
#include <utility>

using namespace wintest;

namespace {

// Drives the container window class through its messages and checks what it answers, what it tells
// its owner and what it keeps. Tests allocate records or columns from one container, insert them
// and then read the result back through query messages or the simulator's views of held records,
// live counts and pixels. An owner window with a Probe handler records the WM_CONTROL notices, and
// that handler refers to test state, so it is taken off before that state goes. Destroying a
// container frees no records or columns, so tests remove them with CMA_FREE or free them by hand.
// Coordinates grow upward from the window's bottom left.
class Container : public WinTest {
protected:
  HWND container(HWND owner = 0)
  {
    HWND h = WinCreateWindow(HWND_DESKTOP, WC_CONTAINER, "", CCS_MINIRECORDCORE | CCS_SINGLESEL, 0,
                             0, 100, 100, owner, HWND_TOP, 3, nullptr, nullptr);
    EXPECT_NE(h, 0u);
    return h;
  }
  PMINIRECORDCORE alloc(HWND cnr, const char* text)
  {
    // Asks for 8 bytes of the caller's own data behind the header, starting at `cb`. The search
    // test keeps a string pointer there, so a smaller size would break it.
    auto* r = reinterpret_cast<PMINIRECORDCORE>(WinSendMsg(cnr, CM_ALLOCRECORD, 8, 1));
    EXPECT_NE(r, nullptr);
    // The record keeps the pointer and not a copy, so `text` must live as long as the record does.
    // String literals do; the test that passes a local array removes the record before the array
    // goes.
    r->pszIcon = const_cast<PSZ>(text);
    return r;
  }
  static MRESULT insert(HWND cnr, PMINIRECORDCORE r, PMINIRECORDCORE parent = nullptr,
                        std::uintptr_t after = CMA_END)
  {
    // `after` is either a CMA_ constant or the address of the record to follow, hence the integer
    // type. The last field limits the insert to one record, even when `r` heads a chain.
    RECORDINSERT where{sizeof where, reinterpret_cast<PMINIRECORDCORE>(after), parent, 0, CMA_TOP, 1};
    return WinSendMsg(cnr, CM_INSERTRECORD, reinterpret_cast<MPARAM>(r), reinterpret_cast<MPARAM>(&where));
  }
  static MRESULT freeRecord(HWND cnr, PMINIRECORDCORE r)
  {
    // The message takes an array of record pointers and a count; the parameter's own address
    // serves as an array of one. The answer is TRUE when freed and -1 when refused.
    return WinSendMsg(cnr, CM_FREERECORD, reinterpret_cast<MPARAM>(&r), 1);
  }
  // An owner that writes each emphasis change it is told of into `changes`.
  using Change = std::pair<PMINIRECORDCORE, ULONG>;
  HWND emphasisOwner(std::vector<Change>& changes)
  {
    HWND owner = make();
    // The handler holds a reference to the caller's vector. A test must call Probe::on(owner,
    // nullptr) before the vector goes out of scope, or a late notice would write into a dead
    // object.
    Probe::on(owner, [&changes](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      // WM_CONTROL packs the notice code into the high 16 bits of mp1, above the sender's window
      // id.
      if (msg == WM_CONTROL && (mp1 >> 16) == CN_EMPHASIS) {
        auto* note = reinterpret_cast<const NOTIFYRECORDEMPHASIS*>(mp2);
        changes.emplace_back(note->pRecord, note->fEmphasisMask);
      }
      return WinDefWindowProc(h, msg, mp1, mp2);
    });
    return owner;
  }
  static std::vector<std::string> texts(HWND cnr)
  {
    std::vector<std::string> out;
    // The simulator lists held records depth first, each parent directly before its children, so
    // one flat list of texts can check both order and nesting.
    for (const auto& held : nexa::sim::containerRecords(cnr))
      out.push_back(held.record->pszIcon);
    return out;
  }
};

TEST_F(Container, RecordsAreZeroFilledAlignedAndBelongToTheThread)
{
  HWND a = container(), b = container();
  const ULONG before = nexa::sim::liveContainerRecordCount();
  auto* r = reinterpret_cast<PMINIRECORDCORE>(WinSendMsg(a, CM_ALLOCRECORD, 40, 2));
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->preccNextRecord, nullptr) << "two chained";
  EXPECT_EQ(r->cb, CNR_RECORDHEADER_SIZE);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(r) % alignof(std::max_align_t), 0u);
  const auto* data = reinterpret_cast<const unsigned char*>(r) + r->cb;
  for (int i = 0; i < 40; ++i)
    EXPECT_EQ(data[i], 0) << i;
  EXPECT_EQ(nexa::sim::liveContainerRecordCount(), before + 2);

  // Only the first of the chained pair gets inserted below, so this one stays unheld and can be
  // freed while `r` cannot.
  PMINIRECORDCORE second = r->preccNextRecord;
  EXPECT_NE(insert(a, r), 0u);
  EXPECT_EQ(freeRecord(b, r), static_cast<MRESULT>(-1)) << "still held";
  EXPECT_EQ(freeRecord(b, second), static_cast<MRESULT>(TRUE)) << "any container of the thread";
  WinDestroyWindow(a);  // frees none
  // `second` is gone and `r` outlives its destroyed container, which leaves one more live record
  // than at the start.
  EXPECT_EQ(nexa::sim::liveContainerRecordCount(), before + 1);
  MRESULT fromOtherThread = 0;
  std::thread([&] {
    // The second thread needs its own window setup before it can create a container. Its container
    // must refuse `r`, since the right to free belongs to the allocating thread and not to whoever
    // has the address.
    ThreadSetup other;
    HWND c = WinCreateWindow(HWND_OBJECT, WC_CONTAINER, "", CCS_MINIRECORDCORE, 0, 0, 0, 0, 0,
                             HWND_TOP, 1, nullptr, nullptr);
    // Written on the other thread and read only after join(), so the plain variable needs no lock.
    fromOtherThread = freeRecord(c, r);
  }).join();
  EXPECT_EQ(fromOtherThread, static_cast<MRESULT>(-1)) << "not that thread's record";
  EXPECT_EQ(freeRecord(b, r), static_cast<MRESULT>(TRUE));
  EXPECT_EQ(nexa::sim::liveContainerRecordCount(), before);
}

// Freed records are handed out again: a record that takes a freed one's
// place comes zero-filled and aligned like a new one, of any size, and a
// record freed twice in one call is freed once.
TEST_F(Container, AReusedRecordComesZeroFilledAndAligned)
{
  HWND a = container();
  const ULONG before = nexa::sim::liveContainerRecordCount();
  // The sizes run from no data at all, through 77, which is no multiple of the alignment, to
  // blocks of several thousand bytes, so that reuse is tried for small and large records alike.
  for (ULONG dataBytes : {0u, 8u, 40u, 77u, 1000u, 5000u}) {
    SCOPED_TRACE(dataBytes);
    // The first round may get fresh memory, which could be zero by chance. The later rounds follow
    // a free of dirtied records of the same size, so there a missing clear would show.
    for (int round = 0; round < 3; ++round) {
      auto* r = reinterpret_cast<PMINIRECORDCORE>(WinSendMsg(a, CM_ALLOCRECORD, dataBytes, 4));
      ASSERT_NE(r, nullptr);
      PMINIRECORDCORE all[4];
      int n = 0;
      for (PMINIRECORDCORE each = r; each; each = each->preccNextRecord) {
        // Stops before a chain that is too long writes past the end of `all`.
        ASSERT_LT(n, 4);
        all[n++] = each;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(each) % alignof(std::max_align_t), 0u);
        EXPECT_EQ(each->flRecordAttr, 0u);
        EXPECT_EQ(each->pszIcon, nullptr);
        const auto* data = reinterpret_cast<unsigned char*>(each) + each->cb;
        for (ULONG i = 0; i < dataBytes; ++i)
          ASSERT_EQ(data[i], 0) << "byte " << i << " of round " << round;
      }
      ASSERT_EQ(n, 4);
      // Dirty every byte, then free them for the next round.
      for (PMINIRECORDCORE each : all) {
        each->flRecordAttr = ~0u;
        each->pszIcon = const_cast<PSZ>("left behind");
        std::memset(reinterpret_cast<unsigned char*>(each) + each->cb, 0xAB, dataBytes);
      }
      // Five entries name four records. Freeing all[0] twice would either fail or pull the live
      // count one below `before`, which the check after it would catch.
      PMINIRECORDCORE twice[] = {all[0], all[1], all[2], all[3], all[0]};
      EXPECT_EQ(WinSendMsg(a, CM_FREERECORD, reinterpret_cast<MPARAM>(twice), 5), static_cast<MRESULT>(TRUE));
      EXPECT_EQ(nexa::sim::liveContainerRecordCount(), before);
    }
  }
  WinDestroyWindow(a);
}

TEST_F(Container, EachContainerKeepsItsOwnTreeAndWord)
{
  HWND a = container(), b = container();
  PMINIRECORDCORE parent = alloc(a, "parent"), child = alloc(a, "child"), other = alloc(a, "other");
  insert(a, parent);
  insert(a, child, parent);
  // CMA_FIRST puts "other" ahead of "parent", so container a lists other, parent, child. That is
  // why the child is looked up at index 2 further down.
  insert(a, other, nullptr, CMA_FIRST);
  // The same record now sits in two trees: under "parent" in a and at the root in b. The parent
  // query therefore finds the parent in one and answers 0 in the other.
  insert(b, child);
  EXPECT_EQ(texts(a), (std::vector<std::string>{"other", "parent", "child"}));
  // The low word says which relation is wanted, the high word in which order records are counted.
  EXPECT_EQ(WinSendMsg(a, CM_QUERYRECORD, reinterpret_cast<MPARAM>(child), CMA_PARENT | (CMA_ITEMORDER << 16)),
            reinterpret_cast<MRESULT>(parent));
  EXPECT_EQ(WinSendMsg(b, CM_QUERYRECORD, reinterpret_cast<MPARAM>(child), CMA_PARENT | (CMA_ITEMORDER << 16)), 0u);

  // The low word 1 switches the attribute on, 0 would switch it off; the high word is the mask of
  // attributes to change.
  EXPECT_EQ(WinSendMsg(a, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(child), 1 | (CRA_SELECTED << 16)),
            static_cast<MRESULT>(TRUE));
  EXPECT_TRUE(child->flRecordAttr & CRA_SELECTED) << "set-emphasis changes the record too";
  // Container b never selected the child, so copying its word into the shared record clears the
  // bit that a's change had set there.
  WinSendMsg(b, CM_QUERYRECORDINFO, reinterpret_cast<MPARAM>(&child), 1);
  EXPECT_FALSE(child->flRecordAttr & CRA_SELECTED) << "a query copies that container's word";
  child->flRecordAttr |= CRA_INUSE;
  // Works the other way from the query: the container takes the attributes out of the record into
  // its own word. Only b is told, so a's word must stay without CRA_INUSE.
  WinSendMsg(b, CM_INVALIDATERECORD, reinterpret_cast<MPARAM>(&child), 1);
  EXPECT_EQ(nexa::sim::containerRecords(b)[0].attributes & CRA_INUSE, CRA_INUSE) << "read back";
  EXPECT_EQ(nexa::sim::containerRecords(a)[2].attributes & CRA_INUSE, 0u);

  // Removing the parent takes the child from this container only.
  EXPECT_EQ(WinSendMsg(a, CM_REMOVERECORD, reinterpret_cast<MPARAM>(&parent), 1), 1u);
  EXPECT_EQ(WinSendMsg(a, CM_REMOVERECORD, reinterpret_cast<MPARAM>(&parent), 1),
            static_cast<MRESULT>(-1)) << "not held any more";
  EXPECT_EQ(texts(b), std::vector<std::string>{"child"});
  // A count of 0 means every record. The child is freed here, as b is the last to hold it; in a
  // only "other" is left.
  WinSendMsg(b, CM_REMOVERECORD, 0, CMA_FREE << 16);
  WinSendMsg(a, CM_REMOVERECORD, 0, CMA_FREE << 16);
  // The parent was removed earlier without being freed, so the clean-up of both containers passed
  // it by and it has to be freed on its own.
  EXPECT_EQ(freeRecord(a, parent), static_cast<MRESULT>(TRUE));
}

TEST_F(Container, SingleSelectionAndOneCursorTellTheOwner)
{
  std::vector<Change> changes;
  HWND owner = emphasisOwner(changes);
  HWND cnr = container(owner);
  PMINIRECORDCORE x = alloc(cnr, "x"), y = alloc(cnr, "y");
  insert(cnr, x);
  insert(cnr, y);
  const MPARAM both = 1 | ((CRA_SELECTED | CRA_CURSORED) << 16);
  WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(x), both);
  WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(y), both);
  // Giving y both attributes takes them from x, and the owner hears of x's loss before y's gain.
  // The mask says what changed, not its new state, so x's gain and loss look the same.
  EXPECT_EQ(changes, (std::vector<Change>{{x, CRA_SELECTED | CRA_CURSORED},
                                          {x, CRA_SELECTED | CRA_CURSORED},
                                          {y, CRA_SELECTED | CRA_CURSORED}}));
  EXPECT_EQ(WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, CMA_FIRST, CRA_SELECTED), reinterpret_cast<MRESULT>(y));
  Probe::on(owner, nullptr);
  WinSendMsg(cnr, CM_REMOVERECORD, 0, CMA_FREE << 16);
}

// Home and End move the cursor, and in the single selection the selection,
// to the first and the last record, telling the owner as the arrows do.
TEST_F(Container, HomeAndEndMoveTheCursorAndTheSelectionAsTheArrowsDo)
{
  std::vector<Change> changes;
  HWND owner = emphasisOwner(changes);
  HWND cnr = container(owner);
  PMINIRECORDCORE a = alloc(cnr, "a"), b = alloc(cnr, "b"), c = alloc(cnr, "c");
  for (PMINIRECORDCORE r : {a, b, c})
    insert(cnr, r);
  // Each step starts where the one before it ended, so the order of the rows matters. A move tells
  // of the selection before the cursor and, within each, of the old record before the new one. The
  // first step has no old record, so it yields two notices where the next three yield four. The
  // last one presses End on the last record: the key is still handled, but nothing changes and
  // nobody is told.
  const struct {
    ULONG key;
    PMINIRECORDCORE to;
    std::vector<Change> told;
  } steps[] = {
      {VK_END, c, {{c, CRA_SELECTED}, {c, CRA_CURSORED}}},
      {VK_HOME, a, {{c, CRA_SELECTED}, {a, CRA_SELECTED}, {c, CRA_CURSORED}, {a, CRA_CURSORED}}},
      {VK_DOWN, b, {{a, CRA_SELECTED}, {b, CRA_SELECTED}, {a, CRA_CURSORED}, {b, CRA_CURSORED}}},
      {VK_END, c, {{b, CRA_SELECTED}, {c, CRA_SELECTED}, {b, CRA_CURSORED}, {c, CRA_CURSORED}}},
      {VK_END, c, {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.key);
    changes.clear();
    // The key code travels in the high word of mp2; KC_VIRTUALKEY in mp1 says that this is where
    // to look.
    EXPECT_EQ(WinSendMsg(cnr, WM_CHAR, KC_VIRTUALKEY, static_cast<MPARAM>(step.key) << 16), static_cast<MRESULT>(TRUE));
    EXPECT_EQ(changes, step.told);
    const auto onlyOne = reinterpret_cast<MRESULT>(step.to);
    EXPECT_EQ(WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, CMA_FIRST, CRA_CURSORED), onlyOne);
    EXPECT_EQ(WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, CMA_FIRST, CRA_SELECTED), onlyOne);
  }
  Probe::on(owner, nullptr);
  WinSendMsg(cnr, CM_REMOVERECORD, 0, CMA_FREE << 16);
}

TEST_F(Container, SortIsStableAndAThrowingCallbackChangesNothing)
{
  HWND cnr = container();
  const char* words[] = {"b2", "a1", "b1", "a2"};
  for (const char* word : words)
    insert(cnr, alloc(cnr, word));
  // By the first letter only: equal ones keep their order.
  PFNCNRCOMPARE byLetter = [](PMINIRECORDCORE p, PMINIRECORDCORE q, void*) -> SHORT {
    // A positive result puts p after q: 'b' - 'a' is 1, so the b words go behind the a words,
    // while "b2" against "b1" gives 0 and leaves them as inserted, "b2" first.
    return static_cast<SHORT>(p->pszIcon[0] - q->pszIcon[0]);
  };
  EXPECT_EQ(WinSendMsg(cnr, CM_SORTRECORD, reinterpret_cast<MPARAM>(byLetter), 0), static_cast<MRESULT>(TRUE));
  EXPECT_EQ(texts(cnr), (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
  // The exception has to pass through WinSendMsg to the caller, and the order checked after it
  // must be the one the earlier sort left.
  PFNCNRCOMPARE throws = [](PMINIRECORDCORE, PMINIRECORDCORE, void*) -> SHORT { throw 1; };
  EXPECT_THROW(WinSendMsg(cnr, CM_SORTRECORD, reinterpret_cast<MPARAM>(throws), 0), int);
  EXPECT_EQ(texts(cnr), (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
  PFNCNRFILTER onlyA = [](PMINIRECORDCORE r, void*) -> BOOL { return r->pszIcon[0] == 'a'; };
  WinSendMsg(cnr, CM_FILTER, reinterpret_cast<MPARAM>(onlyA), 0);
  // A filter that answers FALSE hides the record, which shows as CRA_FILTERED in its attributes.
  // Here the records starting with b get the flag and those with a do not.
  for (const auto& held : nexa::sim::containerRecords(cnr))
    EXPECT_EQ((held.record->flRecordAttr & CRA_FILTERED) != 0, held.record->pszIcon[0] == 'b');
  WinSendMsg(cnr, CM_REMOVERECORD, 0, CMA_FREE << 16);
}

// A filter or compare callback that takes a record out (freed) or inserts
// one, itself or through a notice it sets off, ends the message: nothing
// else is offered to it, and nothing changes but what the callback did.
TEST_F(Container, ACallbackThatTakesRecordsOutOrInsertsOneEndsTheFilterOrTheSort)
{
  struct Storage {
    std::function<void()> change;  // made at the first call
    std::vector<std::string> seen;
    // Reads the records' texts, as any callback does, then changes the
    // container the first time.
    void look(std::initializer_list<PMINIRECORDCORE> records)
    {
      // The texts are copied before the change runs, as the change may free one of these records.
      for (PMINIRECORDCORE r : records)
        seen.push_back(r->pszIcon);
      // Emptying `change` before calling it makes it run once, even if the change itself leads
      // back into a callback. The moved-out function lives until its call returns.
      if (change)
        std::exchange(change, nullptr)();
    }
  };
  PFNCNRFILTER filter = [](PMINIRECORDCORE r, void* storage) -> BOOL {
    // Answering FALSE would hide the record if the filter were carried through, so the later check
    // that no record is CRA_FILTERED shows that the answer was dropped.
    static_cast<Storage*>(storage)->look({r});
    return FALSE;
  };
  PFNCNRCOMPARE compare = [](PMINIRECORDCORE p, PMINIRECORDCORE q, void* storage) -> SHORT {
    static_cast<Storage*>(storage)->look({p, q});
    return -1;  // every pair the other way round
  };
  // The owner fills a tree as it opens: a record more under each parent.
  HWND owner = make();
  // The owner's handler and the cases refer to this variable, so each round can give them a new
  // container by assigning to it.
  HWND cnr = 0;
  Probe::on(owner, [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_CONTROL && (mp1 >> 16) == CN_EXPANDTREE)
      insert(cnr, alloc(cnr, "new"), reinterpret_cast<PMINIRECORDCORE>(mp2));
    return WinDefWindowProc(h, msg, mp1, mp2);
  });
  struct Case {
    const char* what;
    std::function<void(PMINIRECORDCORE b)> change;
    std::vector<std::string> after;  // the records, depth first
  };
  // The starting tree is a with child a1, then b, then c. Only a has a child, so expanding
  // everything adds "new" under a, right behind a1, while a plain insert adds it at the end of the
  // roots.
  const Case cases[] = {
      {"a record taken out",
       [&](PMINIRECORDCORE b) {
         WinSendMsg(cnr, CM_REMOVERECORD, reinterpret_cast<MPARAM>(&b), 1 | (MPARAM{CMA_FREE} << 16));
       },
       {"a", "a1", "c"}},
      {"a record inserted", [&](PMINIRECORDCORE) { insert(cnr, alloc(cnr, "new")); },
       {"a", "a1", "b", "c", "new"}},
      {"a record inserted as the tree opens", [&](PMINIRECORDCORE) { WinSendMsg(cnr, CM_EXPANDTREE, 0, 0); },
       {"a", "a1", "new", "b", "c"}},
  };
  for (const Case& c : cases) {
    for (const bool sorting : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (sorting ? ", sort" : ", filter"));
      cnr = container(owner);
      PMINIRECORDCORE a = alloc(cnr, "a"), b = alloc(cnr, "b");
      for (PMINIRECORDCORE r : {a, b, alloc(cnr, "c")})
        insert(cnr, r);
      insert(cnr, alloc(cnr, "a1"), a);
      // Binds the case's change to this round's b. In the first case b is freed during the call,
      // so its pointer must not be used afterwards.
      Storage storage{[&] { c.change(b); }, {}};
      const MRESULT answer = sorting ? WinSendMsg(cnr, CM_SORTRECORD, reinterpret_cast<MPARAM>(compare),
                                                  reinterpret_cast<MPARAM>(&storage))
                                     : WinSendMsg(cnr, CM_FILTER, reinterpret_cast<MPARAM>(filter),
                                                  reinterpret_cast<MPARAM>(&storage));
      EXPECT_EQ(answer, 0u);
      EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER);
      // One filter call looks at one record and one compare call at two, so a count of 1 or 2
      // means that the callback ran exactly once.
      EXPECT_EQ(storage.seen.size(), sorting ? 2u : 1u) << "offered nothing more once one was changed";
      EXPECT_EQ(texts(cnr), c.after) << "the order as it was";
      CNRINFO info{};
      WinSendMsg(cnr, CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&info), sizeof info);
      // Compares the container's own count with the flat list, which would differ if the aborted
      // message had left a record held but not linked, or the reverse.
      EXPECT_EQ(info.cRecords, c.after.size()) << "every record held is in the tree";
      for (const auto& held : nexa::sim::containerRecords(cnr))
        EXPECT_EQ(held.record->flRecordAttr & CRA_FILTERED, 0u);
      WinSendMsg(cnr, CM_REMOVERECORD, 0, CMA_FREE << 16);
      WinDestroyWindow(cnr);
    }
  }
  Probe::on(owner, nullptr);
  WinDestroyWindow(owner);
}

TEST_F(Container, CompareStrings)
{
  struct Case {
    const char* a;
    const char* b;
    // Letters are compared without regard to case first, so "abc" is below "ABD" because c comes
    // before d. Only when that gives a tie does case decide, which puts "a" above "A".
    ULONG result;
  } cases[] = {{"abc", "abc", WCS_EQ}, {"abc", "ABD", WCS_LT}, {"b", "A", WCS_GT},
               {"a", "A", WCS_GT}, {"", "a", WCS_LT}};
  for (const Case& c : cases)
    EXPECT_EQ(WinCompareStrings(setup.hab, 0, 0, c.a, c.b, 0), c.result) << c.a << " " << c.b;
  // A null string is an error with an answer of its own, distinct from the empty string, which
  // simply sorts below "a".
  EXPECT_EQ(WinCompareStrings(setup.hab, 0, 0, nullptr, "a", 0), WCS_ERROR);
}


// ---- Columns and searching ----------------------------------------------------------

PFIELDINFO allocField(HWND cnr)
{
  auto* f = reinterpret_cast<PFIELDINFO>(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, 1, 0));
  EXPECT_NE(f, nullptr);
  return f;
}

MRESULT insertField(HWND cnr, PFIELDINFO f, std::uintptr_t after = CMA_END)
{
  // Like the record insert, `after` is a CMA_ constant or the address of a column, and one column
  // goes in. The answer is the number of columns then held, or 0 when refused.
  FIELDINFOINSERT where{sizeof where, reinterpret_cast<PFIELDINFO>(after), FALSE, 1};
  return WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, reinterpret_cast<MPARAM>(f), reinterpret_cast<MPARAM>(&where));
}

MRESULT queryField(HWND cnr, PFIELDINFO f, ULONG command)
{
  // Commands that need no starting column, such as CMA_FIRST, take a null `f`. CMA_COLUMNWIDTH
  // answers with a number instead of a pointer.
  return WinSendMsg(cnr, CM_QUERYDETAILFIELDINFO, reinterpret_cast<MPARAM>(f), command);
}

TEST_F(Container, ColumnsAreHeldInOnePlaceAndFreedWhenHeldNowhere)
{
  HWND a = container(), b = container();
  const ULONG before = nexa::sim::liveContainerFieldCount();
  // z comes from b but is inserted into a below: a column may go into a container that did not
  // allocate it. Unlike a record, it cannot be in two at once.
  PFIELDINFO x = allocField(a), y = allocField(a), z = allocField(b);
  EXPECT_EQ(x->cb, sizeof(FIELDINFO));
  EXPECT_EQ(nexa::sim::liveContainerFieldCount(), before + 3);
  EXPECT_EQ(insertField(a, x), 1u);
  EXPECT_EQ(insertField(a, y, CMA_FIRST), 2u);
  // The order grows from x, to y x, to y z x. The container links the columns through
  // pNextFieldInfo, which the following checks read directly.
  EXPECT_EQ(insertField(a, z, reinterpret_cast<std::uintptr_t>(y)), 3u);
  EXPECT_EQ(insertField(b, x), 0u) << "held by another container";
  EXPECT_EQ(y->pNextFieldInfo, z);
  EXPECT_EQ(z->pNextFieldInfo, x);
  CNRINFO info{};
  WinSendMsg(a, CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&info), sizeof info);
  EXPECT_EQ(info.cFields, 3u);

  EXPECT_EQ(queryField(a, nullptr, CMA_FIRST), reinterpret_cast<MRESULT>(y));
  EXPECT_EQ(queryField(a, nullptr, CMA_LAST), reinterpret_cast<MRESULT>(x));
  EXPECT_EQ(queryField(a, z, CMA_PREV), reinterpret_cast<MRESULT>(y));
  // Running off the end answers 0, while asking about a column that the container does not hold
  // answers -1.
  EXPECT_EQ(queryField(a, x, CMA_NEXT), 0u);
  EXPECT_EQ(queryField(b, x, CMA_NEXT), static_cast<MRESULT>(-1)) << "not held there";

  PFIELDINFO one = z;
  EXPECT_EQ(WinSendMsg(a, CM_FREEDETAILFIELDINFO, reinterpret_cast<MPARAM>(&one), 1), static_cast<MRESULT>(-1))
      << "still held";
  EXPECT_EQ(WinSendMsg(b, CM_REMOVEDETAILFIELDINFO, reinterpret_cast<MPARAM>(&one), 1), static_cast<MRESULT>(-1));
  // Two columns remain, and y must be linked to x again, past the one taken out.
  EXPECT_EQ(WinSendMsg(a, CM_REMOVEDETAILFIELDINFO, reinterpret_cast<MPARAM>(&one), 1), 2u);
  EXPECT_EQ(y->pNextFieldInfo, x);
  EXPECT_EQ(WinSendMsg(b, CM_FREEDETAILFIELDINFO, reinterpret_cast<MPARAM>(&one), 1), static_cast<MRESULT>(TRUE));
  // With the container gone x and y are held nowhere, so b may free them although it never held
  // them.
  WinDestroyWindow(a);  // frees none, holds none
  PFIELDINFO both[] = {x, y};
  EXPECT_EQ(WinSendMsg(b, CM_FREEDETAILFIELDINFO, reinterpret_cast<MPARAM>(both), 2), static_cast<MRESULT>(TRUE));
  EXPECT_EQ(nexa::sim::liveContainerFieldCount(), before);
}

TEST_F(Container, ColumnWidthsFromTheWidestHeadingOrDatum)
{
  HWND cnr = container();
  PMINIRECORDCORE r = alloc(cnr, "a");
  insert(cnr, r);
  PFIELDINFO f = allocField(cnr);
  f->flData = CFA_STRING;
  f->offStruct = offsetof(MINIRECORDCORE, pszIcon);
  f->flTitle = CFA_STRING;
  f->pTitleData = const_cast<char*>("Heading");
  insertField(cnr, f);
  // With the short datum "a" the heading decides the width; it is the base for the comparisons
  // below.
  const auto heading = static_cast<LONG>(queryField(cnr, f, CMA_COLUMNWIDTH));
  EXPECT_GT(heading, CNR_COLUMN_MARGIN);
  // No message announces the change: the width query must look at the data as it is now.
  r->pszIcon = const_cast<PSZ>("A datum much wider than the heading");
  EXPECT_GT(static_cast<LONG>(queryField(cnr, f, CMA_COLUMNWIDTH)), heading);
  f->offStruct = 0x7FFFFFF0u;  // past the record: not read
  EXPECT_EQ(static_cast<LONG>(queryField(cnr, f, CMA_COLUMNWIDTH)), heading);
  // A width set by the application wins over both heading and datum.
  f->cxWidth = 50;
  EXPECT_EQ(queryField(cnr, f, CMA_COLUMNWIDTH), 50u);
  WinSendMsg(cnr, CM_REMOVEDETAILFIELDINFO, 0, CMA_FREE << 16);
  WinSendMsg(cnr, CM_REMOVERECORD, 0, CMA_FREE << 16);
}

// A text changed in place (same buffer, same length) and announced with
// CM_INVALIDATERECORD, naming the record or none, is measured again.
TEST_F(Container, ATextChangedInPlaceIsMeasuredAgainWhenAnnounced)
{
  HWND cnr = container();
  const auto widthOf = [&](const char* text) {
    HPS hps = WinGetPS(cnr);
    POINTL box[TXTBOX_COUNT] = {};
    GpiQueryTextBox(hps, static_cast<LONG>(std::strlen(text)), text, TXTBOX_COUNT, box);
    WinReleasePS(hps);
    // TXTBOX_CONCAT is the point where following text would begin, so its x is the advance of the
    // whole string.
    return box[TXTBOX_CONCAT].x;
  };
  const auto shownWidth = [&](PMINIRECORDCORE r) {
    QUERYRECORDRECT query{sizeof query, r, FALSE, CMA_TEXT};
    RECTL text{};
    EXPECT_TRUE(WinSendMsg(cnr, CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&text), reinterpret_cast<MPARAM>(&query)));
    return text.xRight - text.xLeft;
  };
  // Guards the test itself: if the font gave both texts the same width, a stale measurement would
  // go unnoticed.
  ASSERT_LT(widthOf("iiiiiiii"), widthOf("WWWWWWWW"));
  for (const bool named : {true, false}) {
    SCOPED_TRACE(named ? "the record named" : "no record named");
    // The record points into this local array, so it is removed at the end of the same round,
    // before the array goes.
    char text[] = "iiiiiiii";
    PMINIRECORDCORE r = alloc(cnr, text);
    insert(cnr, r);
    // Also makes the container measure the old text once, so that there is an earlier width it
    // could wrongly hold on to.
    EXPECT_EQ(shownWidth(r), widthOf("iiiiiiii"));
    std::memcpy(text, "WWWWWWWW", sizeof text);
    EXPECT_EQ(WinSendMsg(cnr, CM_INVALIDATERECORD, named ? reinterpret_cast<MPARAM>(&r) : 0, named ? 1 : 0),
              static_cast<MRESULT>(TRUE));
    EXPECT_EQ(shownWidth(r), widthOf("WWWWWWWW"));
    WinSendMsg(cnr, CM_REMOVERECORD, 0, CMA_FREE << 16);
  }
}

TEST_F(Container, SearchingTheTextsOfTheView)
{
  HWND cnr = container();
  PMINIRECORDCORE first = alloc(cnr, "Alpha"), second = alloc(cnr, "beta\nALPHA"), third = alloc(cnr, "gamma");
  for (PMINIRECORDCORE r : {first, second, third})
    insert(cnr, r);
  const char* const column = "alpha";
  // Stores the address of the string, not its characters, in the record's extra bytes. The other
  // two records have zeros there, so their column has no text to match.
  std::memcpy(reinterpret_cast<char*>(third) + third->cb, &column, sizeof column);
  PFIELDINFO f = allocField(cnr);
  f->flData = CFA_STRING;
  // The column reads its string pointer at `cb`, the first byte behind the header, where the line
  // above put it for the third record.
  f->offStruct = third->cb;
  insertField(cnr, f);
  auto search = [&](const char* text, ULONG prefix, ULONG caseSensitive, ULONG view, MPARAM after = CMA_FIRST) {
    SEARCHSTRING block{sizeof block, const_cast<PSZ>(text), prefix, caseSensitive, view};
    return WinSendMsg(cnr, CM_SEARCHSTRING, reinterpret_cast<MPARAM>(&block), after);
  };
  auto found = [](PMINIRECORDCORE r) { return reinterpret_cast<MRESULT>(r); };
  EXPECT_EQ(search("alpha", 0, 0, CV_ICON | CV_WHOLETEXT), found(first));
  // The search begins behind the record given, so the first match is passed over and the one on
  // the second line of the next record is found.
  EXPECT_EQ(search("alpha", 0, 0, CV_ICON | CV_WHOLETEXT, reinterpret_cast<MPARAM>(first)), found(second));
  EXPECT_EQ(search("alpha", 0, 0, CV_ICON, reinterpret_cast<MPARAM>(first)), 0u) << "first line only";
  // Matching case rules out "Alpha" and "ALPHA"; only the column's "alpha" is left.
  EXPECT_EQ(search("alpha", 0, 1, CV_DETAIL | CV_WHOLETEXT), found(third)) << "a string column's data";
  EXPECT_EQ(search("lph", 1, 0, CV_ICON | CV_WHOLETEXT), 0u) << "at the start only";
  EXPECT_EQ(search("lph", 0, 0, CV_ICON | CV_WHOLETEXT), found(first));
  // The flag is set straight in the record without any message, and the search must still respect
  // it.
  first->flRecordAttr |= CRA_FILTERED;
  EXPECT_EQ(search("alpha", 0, 0, CV_ICON | CV_WHOLETEXT), found(second)) << "filtered records are not shown";
  // Never inserted, so it is no valid place to search from. The container's clean-up does not
  // reach it either, hence the separate free.
  PMINIRECORDCORE stranger = alloc(cnr, "stranger");
  EXPECT_EQ(search("a", 0, 0, CV_ICON, reinterpret_cast<MPARAM>(stranger)), static_cast<MRESULT>(-1));
  EXPECT_EQ(freeRecord(cnr, stranger), static_cast<MRESULT>(TRUE));
  WinSendMsg(cnr, CM_REMOVEDETAILFIELDINFO, 0, CMA_FREE << 16);
  WinSendMsg(cnr, CM_REMOVERECORD, 0, CMA_FREE << 16);
}

// ---- What the user cannot see ----------------------------------------------------

// Twenty rows scrolled up by three, so that the third lies under the title
// or the details view's headings, which are drawn over it. The owner keeps
// the record each notice names.
class HiddenRows : public WinTest {
protected:
  // Builds owner, container, rows and columns in that order: the handler has to be in place first,
  // and the split needs a column to name as the last of the left window.
  void SetUp() override
  {
    owner = make();
    Probe::on(owner, [this](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      // An empty optional means a notice that names no record by its nature and is left out. A
      // notice with a null record is kept, as it tells that a gesture met no row.
      if (msg == WM_CONTROL)
        if (const auto named = recordOf(static_cast<ULONG>(mp1 >> 16), mp2))
          notices.push_back(*named);
      return WinDefWindowProc(h, msg, mp1, mp2);
    });
    cnr = WinCreateWindow(HWND_DESKTOP, WC_CONTAINER, "", WS_VISIBLE | CCS_MINIRECORDCORE | CCS_SINGLESEL, 50,
                          50, 300, 200, owner, HWND_TOP, 7, nullptr, nullptr);
    ASSERT_NE(cnr, 0u);
    for (int i = 0; i < 20; ++i) {
      rows.push_back(reinterpret_cast<PMINIRECORDCORE>(WinSendMsg(cnr, CM_ALLOCRECORD, 0, 1)));
      rows.back()->pszIcon = const_cast<PSZ>("row");
      insert(rows.back(), nullptr);
    }
    // The hidden row and the first one shown have children, so that the
    // tree view gives them expand icons.
    for (int i : {2, 3}) {
      leaves.push_back(reinterpret_cast<PMINIRECORDCORE>(WinSendMsg(cnr, CM_ALLOCRECORD, 0, 1)));
      insert(leaves.back(), rows[i]);
    }
    // Two columns of the text, a heading each, split after the first.
    for (PCSZ heading : {"Name", "Again"}) {
      auto* column = reinterpret_cast<PFIELDINFO>(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, 1, 0));
      ASSERT_NE(column, nullptr);
      column->flData = CFA_STRING;
      column->flTitle = CFA_STRING;
      column->pTitleData = const_cast<PSZ>(heading);
      column->offStruct = offsetof(MINIRECORDCORE, pszIcon);
      FIELDINFOINSERT where{sizeof where, reinterpret_cast<PFIELDINFO>(CMA_END), 0, 1};
      WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, reinterpret_cast<MPARAM>(column), reinterpret_cast<MPARAM>(&where));
      columns.push_back(column);
    }
    CNRINFO info{};
    info.pszCnrTitle = const_cast<PSZ>("Title");
    // The first column ends the left window, so the second falls to the right one, with the bar
    // 100 from the left.
    info.pFieldInfoLast = columns[0];
    info.xVertSplitbar = 100;
    // Only the fields named in this mask are taken from `info`; the zeros in the others are
    // ignored.
    WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info),
               CMA_PSZCNRTITLE | CMA_PFIELDINFOLAST | CMA_XVERTSPLITBAR);
  }
  void TearDown() override
  {
    // The handler refers to this fixture, so it goes first; destroying the container may still
    // send notices.
    Probe::on(owner, nullptr);
    destroyContainer(cnr);
    WinDestroyWindow(owner);
  }

  void insert(PMINIRECORDCORE r, PMINIRECORDCORE parent)
  {
    RECORDINSERT where{sizeof where, reinterpret_cast<PMINIRECORDCORE>(CMA_END), parent, 0, CMA_TOP, 1};
    WinSendMsg(cnr, CM_INSERTRECORD, reinterpret_cast<MPARAM>(r), reinterpret_cast<MPARAM>(&where));
  }
  // The record a notice names, for the notices that name one.
  static std::optional<PMINIRECORDCORE> recordOf(ULONG code, MPARAM mp2)
  {
    // The code decides what mp2 is: a pointer to one of several structures, or for the menu and
    // tree notices the record itself. Reading it by the wrong type would follow a bad pointer.
    switch (code) {
      case CN_EMPHASIS:
        return reinterpret_cast<const NOTIFYRECORDEMPHASIS*>(mp2)->pRecord;
      case CN_ENTER:
        return reinterpret_cast<const NOTIFYRECORDENTER*>(mp2)->pRecord;
      case CN_CONTEXTMENU:
      case CN_EXPANDTREE:
      case CN_COLLAPSETREE:
        return reinterpret_cast<PMINIRECORDCORE>(mp2);
      case CN_INITDRAG:
        return reinterpret_cast<const CNRDRAGINIT*>(mp2)->pRecord;
      case CN_DRAGOVER:
      case CN_DRAGAFTER:
        return reinterpret_cast<const CNRDRAGINFO*>(mp2)->pRecord;
      default:
        return std::nullopt;
    }
  }
  // Shows the view from the top, then scrolls three rows down.
  void show(ULONG attributes)
  {
    CNRINFO info{};
    info.flWindowAttr = attributes;
    WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_FLWINDOWATTR);
    // Far more than the rows can scroll; the container stops at the top, which gives a known start
    // whatever was shown before.
    WinSendMsg(cnr, CM_SCROLLWINDOW, CMA_VERTICAL, static_cast<MPARAM>(-100000));
    // y grows upward, so the upper row has the larger top and the difference is the height of one
    // row in this view.
    const LONG pitch = rectOf(rows[0]).yTop - rectOf(rows[1]).yTop;
    WinSendMsg(cnr, CM_SCROLLWINDOW, CMA_VERTICAL, static_cast<MPARAM>(3 * pitch));
    // A low word of 0 switches the attributes off, so no selection or cursor from an earlier
    // gesture is left to be mistaken for a new one.
    for (PMINIRECORDCORE r : rows)
      WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(r), (CRA_SELECTED | CRA_CURSORED) << 16);
    // Handles what is still queued before the list is emptied, so that notices from the set-up do
    // not count against the gesture.
    nexa::sim::pumpMessages();
    notices.clear();
  }
  RECTL rectOf(PMINIRECORDCORE record, ULONG extent = 0) const
  {
    QUERYRECORDRECT query{sizeof query, record, FALSE, extent};
    RECTL rect{};
    EXPECT_TRUE(WinSendMsg(cnr, CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&rect), reinterpret_cast<MPARAM>(&query)));
    return rect;
  }
  RECTL viewport(bool right) const
  {
    RECTL rect{};
    WinSendMsg(cnr, CM_QUERYVIEWPORT, reinterpret_cast<MPARAM>(&rect), CMA_WINDOW | (right ? 1u << 16 : 0u));
    return rect;
  }
  static MPARAM packed(POINTL p)
  {
    // Packs x into the low and y into the high 16 bits; the masks keep a negative coordinate from
    // spilling into the other half.
    return (static_cast<ULONG>(p.x) & 0xFFFFu) | (static_cast<ULONG>(p.y) & 0xFFFFu) << 16;
  }

  HWND owner = 0;
  HWND cnr = 0;
  std::vector<PMINIRECORDCORE> rows, leaves;
  std::vector<PFIELDINFO> columns;
  std::vector<PMINIRECORDCORE> notices;  // the records named, in order
};

// A gesture over the title or the details view's headings meets no row
// hidden under them, in either window of a split details view; the same
// gesture a little lower meets the first row shown.
TEST_F(HiddenRows, NoGestureOverTheHeadingsOrTheTitleMeetsARowUnderThem)
{
  // Only passed along as the drag's data. The owner's handler reads pRecord from the drag notices
  // and does not follow this address.
  const DRAGINFO* const bogus = reinterpret_cast<const DRAGINFO*>(std::uintptr_t{0xDEAD0});
  const auto message = [this](ULONG msg) {
    return [this, msg](POINTL p) { WinSendMsg(cnr, msg, packed(p), 0); };
  };
  struct Gesture {
    const char* what;
    std::function<void(POINTL)> at;
  };
  const Gesture gestures[] = {
      {"click", message(WM_BUTTON1DOWN)},
      {"double click", message(WM_BUTTON1DBLCLK)},
      {"context menu", message(WM_CONTEXTMENU)},
      {"drag start", message(WM_BEGINDRAG)},
      {"drag over",
       [&](POINTL p) {
         // Drag messages carry desktop coordinates. `p` is a copy, so mapping it leaves the
         // caller's point alone.
         WinMapWindowPoints(cnr, HWND_DESKTOP, &p, 1);
         WinSendMsg(cnr, DM_DRAGOVER, reinterpret_cast<MPARAM>(bogus), packed(p));
         // Ends the drag over the container, so that the next gesture starts without one in
         // progress.
         WinSendMsg(cnr, DM_DRAGLEAVE, reinterpret_cast<MPARAM>(bogus), 0);
       }},
      {"record from a rectangle",
       [&](POINTL p) {
         // The point's rectangle as the library asks it: in the details
         // view, measured from above the horizontal scroll bar.
         CNRINFO info{};
         WinSendMsg(cnr, CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&info), sizeof info);
         const LONG below = (info.flWindowAttr & CV_DETAIL) ? WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL) : 0;
         // A rectangle of one unit whose upper right corner is the point. The answer is put in
         // with the notices so that the same checks cover it, with null meaning no record.
         QUERYRECFROMRECT query{sizeof query, {p.x - 1, p.y - 1 - below, p.x, p.y - below}, 0};
         notices.push_back(reinterpret_cast<PMINIRECORDCORE>(
             WinSendMsg(cnr, CM_QUERYRECORDFROMRECT, CMA_FIRST, reinterpret_cast<MPARAM>(&query))));
       }},
  };
  FONTMETRICS font{};
  HPS hps = WinGetPS(cnr);
  GpiQueryFontMetrics(hps, sizeof font, &font);
  WinReleasePS(hps);
  // Where in a row the gestures go: x in the window, given the row's rectangle.
  using Across = std::function<LONG(const RECTL&)>;
  const Across leftPane = [](const RECTL&) { return 10; };
  // Asked for at the time of the gesture, as the right window exists only in the split details
  // view.
  const Across rightPane = [&](const RECTL&) { return viewport(true).xLeft + 10; };
  const Across onText = [](const RECTL& r) { return (r.xLeft + r.xRight) / 2; };
  // The expand icon: A in, H - 2 wide.
  const Across onExpandIcon = [&](const RECTL&) { return font.lAveCharWidth + (font.lMaxBaselineExt - 2) / 2; };
  const struct {
    const char* what;
    ULONG attributes;
    Across x;
    size_t gestures;  // the first ones of the list
  } places[] = {
      {"details view, left window", CV_DETAIL | CA_DETAILSVIEWTITLES, leftPane, std::size(gestures)},
      {"details view, right window", CV_DETAIL | CA_DETAILSVIEWTITLES, rightPane, std::size(gestures)},
      {"text view under its title", CV_TEXT | CA_CONTAINERTITLE, onText, std::size(gestures)},
      {"a tree's expand icon under its title", CV_TREE | CA_CONTAINERTITLE, onExpandIcon, 1},
  };
  for (const auto& place : places) {
    for (size_t g = 0; g < place.gestures; ++g) {
      SCOPED_TRACE(std::string(place.what) + ", " + gestures[g].what);
      show(place.attributes);
      const RECTL hidden = rectOf(rows[2]), shown = rectOf(rows[3]);
      // Aims at the middle of the row that lies under the heading, and `below` at the middle of
      // the next one. Both rectangles are read after show() has scrolled.
      const POINTL over{place.x(hidden), (hidden.yBottom + hidden.yTop) / 2};
      const POINTL below{place.x(shown), (shown.yBottom + shown.yTop) / 2};
      ASSERT_GT(over.y, shown.yTop) << "the third row is scrolled up";
      ASSERT_LT(over.y, 200) << "inside the window";
      gestures[g].at(over);
      // Null entries are allowed, since a gesture over empty space may be reported without a
      // record.
      EXPECT_TRUE(std::all_of(notices.begin(), notices.end(), [](PMINIRECORDCORE r) { return r == nullptr; }))
          << "a notice named a hidden row";
      // A hidden row could also be hit without a notice; show() cleared the cursor, so finding one
      // would give that away.
      EXPECT_EQ(WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, CMA_FIRST, CRA_CURSORED), 0u);
      notices.clear();
      gestures[g].at(below);
      // The counterpart that keeps the test honest: without it, a gesture that never worked at all
      // would pass the checks above.
      EXPECT_NE(std::find(notices.begin(), notices.end(), rows[3]), notices.end()) << "the row shown is met";
    }
  }
}

// ---- The scroll bars, as a person uses them ----

TEST_F(Container, ItsScrollBarsTakeThePointerAndNeverScrollPastTheWorkspace)
{
  std::vector<LONG> scrolls;  // the amounts of CN_SCROLL, as the owner hears them
  HWND owner = make();
  Probe::on(owner, [&scrolls](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_CONTROL && (mp1 >> 16) == CN_SCROLL)
      scrolls.push_back(reinterpret_cast<const NOTIFYSCROLL*>(mp2)->lScrollInc);
    return WinDefWindowProc(h, msg, mp1, mp2);
  });
  HWND cnr = WinCreateWindow(HWND_DESKTOP, WC_CONTAINER, "", WS_VISIBLE | CCS_MINIRECORDCORE | CCS_SINGLESEL, 50,
                             50, 200, 150, owner, HWND_TOP, 3, nullptr, nullptr);
  std::vector<PMINIRECORDCORE> rows;
  for (int i = 0; i < 30; ++i) {
    rows.push_back(alloc(cnr, "row"));
    insert(cnr, rows.back());
  }
  CNRINFO info{};
  info.flWindowAttr = CV_TEXT;
  WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_FLWINDOWATTR);
  nexa::sim::pumpMessages();
  auto topOf = [&](PMINIRECORDCORE r) {
    QUERYRECORDRECT query{sizeof query, r, FALSE, 0};
    RECTL rect{};
    WinSendMsg(cnr, CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&rect), reinterpret_cast<MPARAM>(&query));
    return rect.yTop;
  };
  const LONG top = topOf(rows[0]), pitch = top - topOf(rows[1]);
  // Scrolls far past the end to learn where the container stops; that distance is then the
  // expected result for the cases that run to the end.
  WinSendMsg(cnr, CM_SCROLLWINDOW, CMA_VERTICAL, 100000);
  const LONG most = topOf(rows[0]) - top;  // how far the workspace scrolls at most
  ASSERT_GT(most, 0);
  // The vertical bar along the right: x 184 to 200, from above the
  // horizontal bar's strip (y 16) to the top; arrows 16 long.
  auto bar = [&](LONG y) { return nexa::sim::screenPoint(cnr, {192, y}); };
  const POINTL down = bar(16 + 8);
  const auto first = static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_FIRSTSCROLLRATE));
  const auto rate = static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE));
  const struct {
    const char* what;
    std::function<void()> gesture;
    LONG scrolled;  // how far the first row moved up
  } cases[] = {
      {"a click on the down arrow: a row", [&] { nexa::sim::click(down); }, pitch},
      {"the down arrow held: a row, one at the first delay and one each rate after",
       [&] { holdButton(down, first + 2 * rate); }, 4 * pitch},
      {"the shaft below the box: a page, the viewport's height", [&] { nexa::sim::click(bar(16 + 16 + 4)); },
       150 - 16},
      {"the box dragged to the bottom: the end of the workspace", [&] { nexa::sim::drag(bar(150 - 20), bar(0), 1, 4); },
       most},
      {"the up arrow at the top: nothing above", [&] { nexa::sim::click(bar(150 - 8)); }, 0},
      {"the down arrow held long: no further than the end", [&] { holdButton(down, first + 100 * rate); }, most},
  };
  for (const auto& c : cases) {
    // Puts each case back at the top, so its distance can be measured against `top`; clearing the
    // list after the pump leaves out the notices of this reset.
    WinSendMsg(cnr, CM_SCROLLWINDOW, CMA_VERTICAL, static_cast<MPARAM>(-100000));
    nexa::sim::pumpMessages();
    scrolls.clear();
    c.gesture();
    nexa::sim::pumpMessages();
    EXPECT_EQ(topOf(rows[0]) - top, c.scrolled) << c.what;
    // The sum of the amounts must equal the movement seen, so a scroll cut short at the end has to
    // be reported at its real size and not at the size asked for.
    LONG told = 0;
    for (LONG amount : scrolls)
      told += amount;
    EXPECT_EQ(told, c.scrolled) << c.what << ": the owner hears each scroll";
    EXPECT_EQ(WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, CMA_FIRST, CRA_SELECTED), 0u) << c.what << ": nothing picked";
  }
  // What a person sees at the end: the box at the bottom of the shaft.
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(cnr, image));
  const auto dark = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0));
  const auto shaft = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_SCROLLBAR, 0));
  // Image rows count from the top, so height y is row 149 - y. The last case left the view at the
  // end, so y 34, two above the down arrow, is in the box and y 130 is bare shaft.
  EXPECT_EQ(image.at(192, 149 - (16 + 16 + 2)), dark) << "the box right above the down arrow";
  EXPECT_EQ(image.at(192, 149 - (150 - 16 - 4)), shaft) << "the shaft below the up arrow";

  // A text wider than the viewport: a horizontal bar along the bottom, whose
  // right arrow moves the rows a character's width to the left.
  rows[0]->pszIcon = const_cast<PSZ>("a text far wider than the container, running on past its right edge");
  // The text pointer was replaced, so the container must be told to measure again before it can
  // know that it needs a horizontal bar.
  WinSendMsg(cnr, CM_INVALIDATERECORD, 0, CMA_TEXTCHANGED);
  WinSendMsg(cnr, CM_SCROLLWINDOW, CMA_VERTICAL, static_cast<MPARAM>(-100000));
  nexa::sim::pumpMessages();
  auto leftOf = [&] {
    QUERYRECORDRECT query{sizeof query, rows[0], FALSE, CMA_TEXT};
    RECTL rect{};
    WinSendMsg(cnr, CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&rect), reinterpret_cast<MPARAM>(&query));
    return rect.xLeft;
  };
  FONTMETRICS metrics{};
  HPS hps = WinGetPS(cnr);
  GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
  WinReleasePS(hps);
  const LONG left = leftOf();
  // The horizontal bar ends at x 184, where the vertical one begins; 176 and 8 are the middle of
  // its right arrow.
  nexa::sim::click(nexa::sim::screenPoint(cnr, {184 - 8, 8}));
  nexa::sim::pumpMessages();
  EXPECT_EQ(leftOf(), left - metrics.lAveCharWidth);
  // The handler writes into the local `scrolls`, so it is removed before the container is
  // destroyed and the vector goes.
  Probe::on(owner, nullptr);
  destroyContainer(cnr);
}

}  // namespace
