// The started-thread table: slots, the lookup cache, adoption of threads the
// library did not start, and the watcher that cleans up after them.
#include <gtest/gtest.h>

#include "eventually.hpp"

#include <iexcept.hpp>
#include <istthrd.hpp>
#include <ithread.hpp>

#include <nexa/kernel.h>
#include <nexa/sim.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// The slot a record occupies, as its debug text shows it.
unsigned long slotOf(const IStartedThread& record)
{
  std::string text(record.debugText());
  std::size_t at = text.find(",slot=");
  return std::stoul(text.substr(at + 6));
}

bool inTable(const IStartedThread& record)
{
  return std::string(record.debugText()).find(",inArray=1,") != std::string::npos;
}

TEST(StartedThreadTable, SlotsGrowAndAreReused)
{
  // Each step enters or removes one record; an entered record takes the
  // lowest empty slot, and a full table grows (1, 3, 7, ... slots).
  struct Step {
    bool enter;
    const char* record;
    unsigned long expectedSlot;  // for an entered record
  };
  const Step steps[] = {
      {true, "a", 0},   // the first record: slot 0 of a one-slot table
      {true, "b", 1},   // grows to 3 slots
      {true, "c", 2},
      {true, "d", 3},   // grows to 7 slots
      {false, "b", 0},  // frees slot 1
      {true, "e", 1},   // the lowest empty slot
      {false, "a", 0},
      {false, "c", 0},
      {true, "f", 0},
      {true, "g", 2},
      {true, "h", 4},   // past the old end, still inside the 7 slots
  };
  std::map<std::string, IStartedThread*> records;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.enter ? "enter " : "remove ") + step.record);
    if (step.enter) {
      IStartedThread* record = new IStartedThread(IThreadId(0));
      record->addToArray();
      records[step.record] = record;
      EXPECT_TRUE(inTable(*record));
      EXPECT_EQ(slotOf(*record), step.expectedSlot);
    } else {
      IStartedThread* record = records.at(step.record);
      record->threadEnded();
      EXPECT_FALSE(inTable(*record));
      record->removeRef();
      records.erase(step.record);
    }
  }
  for (auto& entry : records) {
    entry.second->threadEnded();
    entry.second->removeRef();
  }
}

TEST(StartedThreadTable, EnteringTwiceKeepsOneSlot)
{
  IStartedThread* record = new IStartedThread(IThreadId(0));
  record->addToArray();
  record->addToArray();
  EXPECT_EQ(slotOf(*record), 0u);
  EXPECT_EQ(record->useCount(), 2);  // the creator's and the table's
  record->threadEnded();
  EXPECT_EQ(record->useCount(), 1);
  record->removeRef();
}

std::size_t semaphoreRequests(const std::vector<nexa::sim::LoggedCall>& calls)
{
  return std::count_if(calls.begin(), calls.end(), [](const nexa::sim::LoggedCall& call) {
    return call.name == "DosRequestMutexSem";
  });
}

TEST(StartedThreadTable, RepeatedLookupIsAnsweredFromTheCache)
{
  IThread::current();  // thread 1's record is in the table and cached
  nexa::sim::startCallLog();
  IBase::Boolean inLoop = IThread::current().isInMsgLoop();
  std::vector<nexa::sim::LoggedCall> cached = nexa::sim::stopCallLog();
  EXPECT_FALSE(inLoop);
  EXPECT_EQ(semaphoreRequests(cached), 0u);

  // Any clean-up empties the cache: the next lookup takes the table lock.
  IStartedThread::invalidateCache();
  nexa::sim::startCallLog();
  IThread::current().isInMsgLoop();
  std::vector<nexa::sim::LoggedCall> scanned = nexa::sim::stopCallLog();
  EXPECT_GE(semaphoreRequests(scanned), 1u);
}

TEST(StartedThreadTable, UnknownThreadIdRaisesError46)
{
  for (unsigned long id : {0ul, 57ul}) {
    SCOPED_TRACE(id);
    try {
      IThread thread{IThreadId(id)};
      FAIL() << "no exception";
    } catch (const IInvalidParameter& error) {
      EXPECT_EQ(error.errorId(), 46u);
      EXPECT_STREQ(error.locationAtIndex(0)->fileName(), "ithread");
      EXPECT_STREQ(error.locationAtIndex(0)->functionName(),
                   "IStartedThread::locate(const IThreadId&)");
    }
  }
}

TEST(StartedThreadTable, ThreadOneIsAlwaysFound)
{
  std::thread other([] {
    IThread first{IThreadId(1)};
    EXPECT_EQ(first.id().handleValue(), 1ul);
    EXPECT_TRUE(first.isStarted());
  });
  other.join();
}

// The ids in the table. The watcher may clean up a record while the table is
// walked, which invalidates the cursor between two steps: then walk again.
std::vector<unsigned long> threadsInTable()
{
  for (;;) {
    std::vector<unsigned long> ids;
    try {
      IThread::Cursor cursor(true);
      for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
        ids.push_back(cursor.threadId().handleValue());
    } catch (const IInvalidParameter&) {
      continue;
    }
    std::sort(ids.begin(), ids.end());
    return ids;
  }
}

TEST(StartedThreadTable, WatcherCleansUpAfterAPlainThreadAndStops)
{
  IThread::current();  // thread 1 is in the table, without a watcher
  ASSERT_EQ(nexa::sim::liveThreadCount(), 1u);

  for (int round = 0; round < 2; ++round) {  // the watcher starts again
    SCOPED_TRACE(round);
    unsigned long adopted = 0;
    std::thread plain([&] {
      adopted = IThread::current().id().handleValue();
      IThread::current().setVariable("key", "value");
    });
    plain.join();
    ASSERT_NE(adopted, 0ul);
    EXPECT_TRUE(eventually([&] { return threadsInTable() == std::vector<unsigned long>{1}; }))
        << "the plain thread's record stayed in the table";
    EXPECT_TRUE(eventually([] { return nexa::sim::liveThreadCount() == 1; }))
        << "the watcher did not stop";
  }
}

TEST(StartedThreadTable, AnInformationBlockStaysReadableWhileItsRecordLives)
{
  IThread::current();
  IStartedThread* record = nullptr;
  TIB* block = nullptr;
  unsigned long id = 0;
  std::thread plain([&] {
    record = IThread::current().startedThread();
    record->addRef();
    block = record->tib();
    id = IThread::current().id().handleValue();
  });
  plain.join();
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(eventually([&] { return !IStartedThread::isAlive(IThreadId(id)); }));
  EXPECT_EQ(block->tib_tid, id) << "the block of an ended thread is read, not freed memory";
  record->removeRef();
}

TEST(StartedThreadTable, AdoptedThreadEndingWhileOthersRunLeavesTheTable)
{
  IThread::current();
  std::atomic<bool> release{false};
  std::atomic<unsigned long> longer{0};
  std::thread longLived([&] {
    IThread::current().isInMsgLoop();  // a lookup adopts the thread
    longer = IThread::current().id().handleValue();
    while (!release)
      DosSleep(1);
  });
  ASSERT_TRUE(eventually([&] { return longer != 0; }));
  unsigned long shortSlot = 0;
  std::thread shortLived([&] { shortSlot = slotOf(*IThread::current().startedThread()); });
  shortLived.join();
  EXPECT_TRUE(eventually([&] {
    return threadsInTable() == std::vector<unsigned long>{1, longer};
  })) << ::testing::PrintToString(threadsInTable()) << " long " << longer;
  // The freed slot goes to the next record.
  IStartedThread* next = new IStartedThread(IThreadId(0));
  next->addToArray();
  EXPECT_EQ(slotOf(*next), shortSlot);
  next->threadEnded();
  next->removeRef();

  release = true;
  longLived.join();
  EXPECT_TRUE(eventually([] { return threadsInTable() == std::vector<unsigned long>{1}; }));
  EXPECT_TRUE(eventually([] { return nexa::sim::liveThreadCount() == 1; }));
}

TEST(StartedThreadTable, CursorIsInvalidatedByAnyCleanUp)
{
  IThread::current();
  IThread::Cursor cursor(true);
  EXPECT_FALSE(cursor.isValid());  // made invalid
  ASSERT_TRUE(cursor.setToFirst());
  EXPECT_EQ(cursor.threadId().handleValue(), 1ul);

  IStartedThread* record = new IStartedThread(IThreadId(0));
  record->addToArray();
  record->threadEnded();
  record->removeRef();
  EXPECT_FALSE(cursor.isValid());
  try {
    cursor.threadId();
    FAIL() << "no exception";
  } catch (const IInvalidParameter& error) {
    EXPECT_EQ(error.errorId(), 1u);
    EXPECT_NE(std::string(error.text()).find("this->isValid()"), std::string::npos);
  }
}

TEST(StartedThreadTable, WindowThreadCursorSkipsThreadsWithoutAWindowSet)
{
  IThread::current();
  IThread::Cursor windowThreads(false);
  EXPECT_FALSE(windowThreads.setToFirst());

  // Any non-null pointer marks a window set; the table never reads it.
  auto* marker = reinterpret_cast<IWindowWindowSet*>(&windowThreads);
  IThread::current().setWindowList(marker);
  ASSERT_TRUE(windowThreads.setToFirst());
  EXPECT_EQ(windowThreads.threadId().handleValue(), 1ul);
  EXPECT_FALSE(windowThreads.setToNext());
  IThread::current().setWindowList(nullptr);
}

}  // namespace
