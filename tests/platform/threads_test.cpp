/*
 * Tests how platform threads are waited for, started, ended, killed, suspended and given
 * priorities, with the test itself running as thread 1. Most tests start a thread, poll its state
 * until it is blocked or suspended, act on it, join it and then read flags it left behind. Those
 * flags are atomic and belong to the test, so they outlive the thread. Thread ends stay on record
 * for a later wait for any thread, so leftovers from earlier work can matter and drainEnds
 * discards them.
 */
#include <gtest/gtest.h>
#include <nexa/kernel.h>
#include <nexa/queues.h>
#include <nexa/sim.h>

#include "kernel/threadrec.hpp"
#include "threadhelp.hpp"

#include <atomic>
#include <optional>
#include <string>
#include <thread>

#include <pthread.h>
#include <unistd.h>

using namespace threadhelp;
using nexa::detail::currentThread;
using nexa::sim::ThreadState;

namespace {

// A thread that waits on its own event semaphore until released.
class Blocker {
public:
  // The event is created first because the thread uses it at once. The thread holds this object's
  // address, so a Blocker must not move while its thread lives.
  Blocker()
  {
    DosCreateEventSem(nullptr, &event, 0, FALSE);
    tid = start([this] { DosWaitEventSem(event, SEM_INDEFINITE_WAIT); });
  }
  // Posting comes before the join, which would otherwise never return, and the event is closed
  // only when nobody waits on it. A test may have called release() already: the answer to the
  // second post is ignored, and join accepts an ended thread.
  ~Blocker()
  {
    release();
    join(tid);
    DosCloseEventSem(event);
  }
  void release() { DosPostEventSem(event); }

  HEV event = 0;
  TID tid = 0;
};

// A thread that ends as soon as thread 1 (the test) waits for something.
TID endsOnceWaitedFor()
{
  // The thread is certain to be alive when thread 1 begins its wait. Thread 1 must go on to wait,
  // or this one polls for ever, and a different wait in between would let it end too early.
  return start([] { awaitState(1, ThreadState::waiting); });
}

TID endedThread()
{
  TID tid = start([] {});
  join(tid);
  return tid;
}

// Takes every thread end the caller has not yet been told of.
void drainEnds()
{
  // The call takes 0 as "any thread" and writes the ended thread's id over it, so `any` goes back
  // to 0 each round. Either refusal ends the loop, whether other threads are still alive or not.
  for (TID any = 0; DosWaitThread(&any, DCWW_NOWAIT) == NO_ERROR; any = 0) {
  }
}

// Sets its flag when a thread's stack unwinds through it.
struct Unwound {
  // Leaving the scope normally sets the flag too, so tests pair it with an `after` flag that is
  // set only if the call under test returns.
  std::atomic<bool>& flag;
  ~Unwound() { flag = true; }
};

}  // namespace

// ---- Waiting for threads -------------------------------------------------

enum class Target { live, liveUntilWaited, ended, neverStarted, self, anyEnded, anyLive, anyLiveUntilWaited, anyNone };

// One row names the situation to set up, the wait option and the answer. For the any* targets the
// id asked for stays 0.
struct WaitCase {
  const char* what;
  Target target;
  ULONG option;
  APIRET expected;
};

// An ended thread asked for by id is an invalid id, not a success; only a wait for any thread
// still reports its end. The targets `live` and `anyLive` have no DCWW_WAIT row, as their Blocker
// is released only after the wait under test and that wait would never return.
const WaitCase waitCases[] = {
    {"a live thread, not waiting", Target::live, DCWW_NOWAIT, ERROR_THREAD_NOT_TERMINATED},
    {"a live thread, waiting until it ends", Target::liveUntilWaited, DCWW_WAIT, NO_ERROR},
    {"an ended thread, not waiting", Target::ended, DCWW_NOWAIT, ERROR_INVALID_THREADID},
    {"an ended thread, waiting", Target::ended, DCWW_WAIT, ERROR_INVALID_THREADID},
    {"a thread never started, not waiting", Target::neverStarted, DCWW_NOWAIT, ERROR_INVALID_THREADID},
    {"a thread never started, waiting", Target::neverStarted, DCWW_WAIT, ERROR_INVALID_THREADID},
    {"itself, not waiting", Target::self, DCWW_NOWAIT, ERROR_THREAD_NOT_TERMINATED},
    {"itself, waiting", Target::self, DCWW_WAIT, ERROR_INVALID_THREADID},
    {"any, after one ended, not waiting", Target::anyEnded, DCWW_NOWAIT, NO_ERROR},
    {"any, after one ended, waiting", Target::anyEnded, DCWW_WAIT, NO_ERROR},
    {"any, one alive, not waiting", Target::anyLive, DCWW_NOWAIT, ERROR_THREAD_NOT_TERMINATED},
    {"any, one alive, waiting until it ends", Target::anyLiveUntilWaited, DCWW_WAIT, NO_ERROR},
    {"any, no other thread, not waiting", Target::anyNone, DCWW_NOWAIT, ERROR_INVALID_THREADID},
    {"any, no other thread, waiting", Target::anyNone, DCWW_WAIT, ERROR_INVALID_THREADID},
};

TEST(DosWaitThread, AnswersByThreadAndOption)
{
  for (const WaitCase& c : waitCases) {
    SCOPED_TRACE(c.what);
    // Threads of earlier rows have ended by now. Without this, a row such as "any, no other
    // thread" would be told of one of them and get NO_ERROR.
    drainEnds();
    // Lives for one round only, so its thread is released and joined before the next row.
    std::optional<Blocker> blocker;
    TID asked = 0;
    TID ending = 0;  // the end an any-wait must report
    switch (c.target) {
    case Target::live:
      blocker.emplace();
      asked = blocker->tid;
      break;
    case Target::liveUntilWaited:
      asked = endsOnceWaitedFor();
      break;
    case Target::ended:
      asked = endedThread();
      break;
    case Target::neverStarted:
      asked = 4000;
      break;
    case Target::self:
      asked = currentThread().tid;
      break;
    case Target::anyEnded:
      // endedThread() has already waited for this thread by id. That does not use up the end,
      // which the wait for any thread must still report.
      ending = endedThread();
      break;
    case Target::anyLive:
      blocker.emplace();
      break;
    case Target::anyLiveUntilWaited:
      ending = endsOnceWaitedFor();
      break;
    case Target::anyNone:
      break;
    }
    // The call may write to its argument, so `asked` keeps the original id for the checks below.
    TID tid = asked;
    EXPECT_EQ(DosWaitThread(&tid, c.option), c.expected);
    if (asked == 0 && c.expected == NO_ERROR) {
      EXPECT_EQ(tid, ending);
    }
    // After a successful wait this changes nothing. After a refused one it lets the thread see
    // thread 1 waiting and end, so it does not run on into the next row.
    if (c.target == Target::liveUntilWaited || c.target == Target::anyLiveUntilWaited)
      join(asked ? asked : ending);
  }
  EXPECT_EQ(nexa::sim::liveThreadCount(), 1u);
}

TEST(DosWaitThread, EveryWaiterForAnyThreadIsToldOfEachEnd)
{
  Blocker ending;
  std::atomic<TID> told[2] = {};
  std::atomic<APIRET> answers[2] = {};
  TID waiters[2];
  for (int i = 0; i < 2; ++i)
    waiters[i] = start([&, i] {
      TID any = 0;
      answers[i] = DosWaitThread(&any, DCWW_WAIT);
      told[i] = any;
    });
  // Both must be blocked before the release, so that a single end has to wake two waiters.
  awaitState(waiters[0], ThreadState::waiting);
  awaitState(waiters[1], ThreadState::waiting);
  ending.release();
  join(waiters[0]);
  join(waiters[1]);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(answers[i], NO_ERROR);
    EXPECT_EQ(told[i], ending.tid) << "both waiters hear of the one end";
  }
}

TEST(DosWaitThread, EndsBetweenTwoCallsAreToldOldestFirst)
{
  std::atomic<TID> told[2] = {};
  std::atomic<APIRET> last = 0;
  // Created before the two ends but resumed after them, so both are still untold when it makes its
  // first call.
  TID waiter = start(
      [&] {
        for (auto& end : told) {
          TID any = 0;
          DosWaitThread(&any, DCWW_NOWAIT);
          end = any;
        }
        TID any = 0;
        last = DosWaitThread(&any, DCWW_NOWAIT);
      },
      CREATE_SUSPENDED);
  TID first, second;
  {
    Blocker one, two;
    first = one.tid;
    second = two.tid;
    // Ended by hand, because destructors run in reverse order and `two` would otherwise end first.
    one.release();
    join(one.tid);
  }
  ASSERT_EQ(DosResumeThread(waiter), NO_ERROR);
  join(waiter);
  EXPECT_EQ(told[0], first);
  EXPECT_EQ(told[1], second);
  EXPECT_EQ(last, ERROR_THREAD_NOT_TERMINATED) << "thread 1 is still alive";
}

TEST(DosWaitThread, ThreadsThatAllWaitForAnyThreadAreRefused)
{
  std::atomic<APIRET> waiterAnswer = NO_ERROR;
  TID waiter = start([&] {
    TID any = 0;
    waiterAnswer = DosWaitThread(&any, DCWW_WAIT);
  });
  // Polling does not count as waiting, so thread 1 is still a thread that could end and the waiter
  // may block. Once thread 1 waits for any thread as well, nobody is left to end, and both calls
  // are refused instead of blocking for ever.
  awaitState(waiter, ThreadState::waiting);
  TID any = 0;
  EXPECT_EQ(DosWaitThread(&any, DCWW_WAIT), ERROR_INVALID_THREADID);
  join(waiter);
  EXPECT_EQ(waiterAnswer, ERROR_INVALID_THREADID);
}

TEST(DosWaitThread, APlainThreadThatCalledThePlatformIsToldAsItEnds)
{
  drainEnds();
  std::atomic<TID> plainId = 0;
  std::thread plain([&] {
    plainId = currentThread().tid;
    DosSleep(0);
  });
  // This is the C++ join, not a platform wait. The end must be on record when it returns, or the
  // DCWW_NOWAIT call below would miss it.
  plain.join();
  TID any = 0;
  EXPECT_EQ(DosWaitThread(&any, DCWW_NOWAIT), NO_ERROR);
  EXPECT_EQ(any, plainId);
  EXPECT_EQ(nexa::sim::liveThreadCount(), 1u);
}

// ---- Starting and ending -------------------------------------------------

TEST(VrtBeginThread, GivesAtLeastTheStackAskedForOrAnswersMinusOne)
{
  struct Seen {
    std::size_t stack = 0;
    TID tid = 0;
  } seen;
  auto entry = [](void* argument) {
    auto* into = static_cast<Seen*>(argument);
    pthread_attr_t attributes;
    // Reads the attributes of the running thread, so the size compared is the one it really has
    // and not the one asked for.
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &into->stack);
    pthread_attr_destroy(&attributes);
    into->tid = currentThread().tid;
  };
  int tid = VrtBeginThread(entry, nullptr, 4u << 20, &seen);
  ASSERT_GT(tid, 1);
  join(static_cast<TID>(tid));
  // 4u << 20 is 4,194,304 bytes; a larger stack is accepted too.
  EXPECT_GE(seen.stack, 4u << 20);
  EXPECT_EQ(seen.tid, static_cast<TID>(tid));

  EXPECT_EQ(VrtBeginThread(entry, &seen, 65536, &seen), -1) << "the system chooses the stack";
  // The next call is valid in itself, so its -1 comes from the injected error: the caller sees -1
  // and not the error code.
  nexa::sim::failNextCall("VrtBeginThread", ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(VrtBeginThread(entry, nullptr, 65536, &seen), -1);
}

TEST(DosExit, EndsTheThreadUnwindingItsStack)
{
  std::atomic<bool> unwound{false}, after{false};
  TID tid = start([&] {
    Unwound guard{unwound};
    DosExit(EXIT_THREAD, 0);
    after = true;
  });
  join(tid);
  EXPECT_TRUE(unwound);
  EXPECT_FALSE(after);
}

TEST(DosExit, ThreadOneEndsTheProcess)
{
  // EXPECT_EXIT runs the call in a child process, so the test run goes on. EXIT_THREAD on thread 1
  // ends that whole process with the given result, 7.
  EXPECT_EXIT(DosExit(EXIT_THREAD, 7), testing::ExitedWithCode(7), "");
}

// ---- Kill and suspend ----------------------------------------------------

// What a thread may be blocked in when another thread kills it.
struct KillFixture {
  HEV neverPosted = 0;
  HMTX heldByTest = 0;
  HQUEUE emptyQueue = 0;
  Blocker blocker;

  KillFixture()
  {
    DosCreateEventSem(nullptr, &neverPosted, 0, FALSE);
    // TRUE creates the mutex already owned by the test's thread, so a request from another thread
    // blocks.
    DosCreateMutexSem(nullptr, &heldByTest, 0, TRUE);
    // The process id keeps test processes that run side by side from using the same queue name.
    std::string name = "\\QUEUES\\NEXATEST\\KILL" + std::to_string(::getpid());
    DosCreateQueue(&emptyQueue, QUE_FIFO, name.c_str());
  }
  ~KillFixture()
  {
    DosCloseQueue(emptyQueue);
    DosReleaseMutexSem(heldByTest);
    DosCloseMutexSem(heldByTest);
    DosCloseEventSem(neverPosted);
  }
};

struct KillCase {
  const char* what;
  void (*waitForever)(KillFixture&);
};

const KillCase killCases[] = {
    {"sleeping", [](KillFixture&) { DosSleep(0x7FFFFFFF); }},
    {"waiting on an event semaphore", [](KillFixture& f) { DosWaitEventSem(f.neverPosted, SEM_INDEFINITE_WAIT); }},
    {"waiting on a mutex semaphore", [](KillFixture& f) { DosRequestMutexSem(f.heldByTest, SEM_INDEFINITE_WAIT); }},
    {"waiting for a thread", [](KillFixture& f) {
       // A local copy, as the call takes the id through a pointer and the fixture's own id is
       // needed again after the loop.
       TID tid = f.blocker.tid;
       DosWaitThread(&tid, DCWW_WAIT);
     }},
    {"waiting on a queue", [](KillFixture& f) {
       REQUESTDATA request;
       ULONG length;
       PVOID data;
       BYTE priority;
       DosReadQueue(f.emptyQueue, &request, &length, &data, 0, DCWW_WAIT, &priority);
     }},
};

TEST(DosKillThread, AnotherThreadEndsAtTheWaitItIsBlockedIn)
{
  KillFixture fixture;
  for (const KillCase& c : killCases) {
    SCOPED_TRACE(c.what);
    std::atomic<bool> unwound{false}, after{false};
    TID tid = start([&] {
      Unwound guard{unwound};
      c.waitForever(fixture);
      after = true;
    });
    // The thread must be blocked before the kill; otherwise this would test a running thread,
    // which has its own test below.
    awaitState(tid, ThreadState::waiting);
    EXPECT_EQ(DosKillThread(tid), NO_ERROR);
    join(tid);
    EXPECT_TRUE(unwound) << "its destructors ran";
    EXPECT_FALSE(after) << "the wait never returned to it";
  }
  EXPECT_EQ(DosWaitThread(&fixture.blocker.tid, DCWW_NOWAIT), ERROR_THREAD_NOT_TERMINATED)
      << "killing a waiter leaves what it waited for alone";
}

TEST(DosKillThread, ARunningThreadEndsAtItsNextWait)
{
  // `running` and `go` place the kill while the thread spins. Yielding is no platform wait, so the
  // thread passes `before` and ends in DosSleep(0), which counts as a wait although it asks for no
  // time.
  std::atomic<bool> running{false}, go{false}, before{false}, after{false};
  TID tid = start([&] {
    running = true;
    while (!go)
      std::this_thread::yield();
    before = true;
    DosSleep(0);
    after = true;
  });
  while (!running)
    std::this_thread::yield();
  EXPECT_EQ(DosKillThread(tid), NO_ERROR);
  go = true;
  join(tid);
  EXPECT_TRUE(before) << "the thread ran on until its next wait";
  EXPECT_FALSE(after);
}

// A destructor on a killed thread's stack: on the way out it waits, sleeps
// and kills its own thread, and each works as at any other time.
struct WaitsOnTheWayOut {
  HEV reached;
  HEV release;
  std::atomic<bool>& finished;
  ~WaitsOnTheWayOut()
  {
    // The first post tells the test that unwinding has begun; the wait then holds the thread there
    // for a second kill. These calls return normally because the kill has already acted.
    DosPostEventSem(reached);
    DosWaitEventSem(release, SEM_INDEFINITE_WAIT);
    DosSleep(1);
    EXPECT_EQ(DosKillThread(currentThread().tid), NO_ERROR) << "the thread is ending already";
    finished = true;
  }
};

TEST(DosKillThread, AKillActsOnceAndTheDestructorsOnTheWayOutWaitAsEver)
{
  HEV reached = 0, release = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &reached, 0, FALSE), NO_ERROR);
  ASSERT_EQ(DosCreateEventSem(nullptr, &release, 0, FALSE), NO_ERROR);
  std::atomic<bool> finished{false}, after{false};
  TID tid = start([&] {
    WaitsOnTheWayOut waits{reached, release, finished};
    DosSleep(0x7FFFFFFF);
    after = true;
  });
  awaitState(tid, ThreadState::waiting);
  EXPECT_EQ(DosKillThread(tid), NO_ERROR);
  // Waiting for `reached` first matters: without it the next poll could still see the long sleep
  // and take it for the destructor's wait.
  ASSERT_EQ(DosWaitEventSem(reached, SEM_INDEFINITE_WAIT), NO_ERROR);
  awaitState(tid, ThreadState::waiting);
  EXPECT_EQ(DosKillThread(tid), NO_ERROR) << "killing an ending thread again changes nothing";
  EXPECT_EQ(nexa::sim::threadState(tid), ThreadState::waiting) << "the destructor's wait goes on";
  DosPostEventSem(release);
  join(tid);
  EXPECT_TRUE(finished) << "the destructor ran to its end";
  EXPECT_FALSE(after);
  DosCloseEventSem(reached);
  DosCloseEventSem(release);
}

TEST(DosKillThread, RefusesThreadOneAndUnknownThreads)
{
  EXPECT_EQ(DosKillThread(1), ERROR_INVALID_THREADID);
  EXPECT_EQ(DosKillThread(endedThread()), ERROR_INVALID_THREADID);
  EXPECT_EQ(DosKillThread(4000), ERROR_INVALID_THREADID);
}

TEST(DosKillThread, TheCallerEndsAtOnce)
{
  std::atomic<bool> after{false};
  TID tid = start([&] {
    // Unlike a kill from another thread, this needs no later wait to take effect: the call itself
    // does not return.
    DosKillThread(currentThread().tid);
    after = true;
  });
  join(tid);
  EXPECT_FALSE(after);
}

TEST(DosSuspendThread, AnotherThreadStopsAtItsWaitUntilResumed)
{
  HEV go;
  ASSERT_EQ(DosCreateEventSem(nullptr, &go, 0, FALSE), NO_ERROR);
  std::atomic<bool> passed{false};
  TID tid = start([&] {
    DosWaitEventSem(go, SEM_INDEFINITE_WAIT);
    passed = true;
  });
  awaitState(tid, ThreadState::waiting);
  EXPECT_EQ(DosSuspendThread(tid), NO_ERROR);
  awaitState(tid, ThreadState::suspended);
  // The wait is now satisfied, but the thread stays suspended. After the resume it goes on from
  // there, so the post is not lost.
  DosPostEventSem(go);
  EXPECT_FALSE(passed) << "a suspended thread does not go on when its wait ends";
  EXPECT_EQ(nexa::sim::threadState(tid), ThreadState::suspended);
  EXPECT_EQ(DosResumeThread(tid), NO_ERROR);
  join(tid);
  EXPECT_TRUE(passed);
  DosCloseEventSem(go);
}

TEST(DosSuspendThread, AThreadSuspendingItselfStopsAtOnce)
{
  std::atomic<bool> resumed{false};
  TID tid = start([&] {
    DosSuspendThread(currentThread().tid);
    resumed = true;
  });
  // The flag is checked only once the thread is known to have stopped; checked earlier, it could
  // be false merely because the thread had not run yet.
  awaitState(tid, ThreadState::suspended);
  EXPECT_FALSE(resumed);
  EXPECT_EQ(DosResumeThread(tid), NO_ERROR);
  join(tid);
  EXPECT_TRUE(resumed);
}

TEST(DosSuspendThread, ACreatedSuspendedThreadRunsOnlyOnceResumed)
{
  std::atomic<bool> ran{false};
  TID tid = start([&] { ran = true; }, CREATE_SUSPENDED);
  awaitState(tid, ThreadState::suspended);
  EXPECT_FALSE(ran);
  EXPECT_EQ(DosResumeThread(tid), NO_ERROR);
  join(tid);
  EXPECT_TRUE(ran);
}

TEST(DosSuspendThread, ASuspendedThreadCanBeKilled)
{
  // The entry never runs, so it must own nothing: it gets the flag's address.
  std::atomic<bool> ran{false};
  TID tid = 0;
  // Not made with start(), whose heap copy of the body is freed only by the entry, which does not
  // run here.
  ASSERT_EQ(DosCreateThread(
                &tid, [](std::uintptr_t flag) { *reinterpret_cast<std::atomic<bool>*>(flag) = true; },
                reinterpret_cast<std::uintptr_t>(&ran), CREATE_SUSPENDED, 0),
            NO_ERROR);
  awaitState(tid, ThreadState::suspended);
  EXPECT_EQ(DosKillThread(tid), NO_ERROR);
  join(tid);
  EXPECT_FALSE(ran);
}

TEST(DosResumeThread, RefusesAThreadThatIsNotSuspended)
{
  // Its thread is blocked on an event, and waiting is not the same as being suspended, so there is
  // nothing to resume.
  Blocker running;
  EXPECT_EQ(DosResumeThread(running.tid), ERROR_NOT_FROZEN);
  EXPECT_EQ(DosResumeThread(4000), ERROR_INVALID_THREADID);
}

// ---- Priorities ----------------------------------------------------------

TEST(DosSetPriority, CombinesClassAndDeltaInThePriorityWord)
{
  Blocker other;
  // The result of findThread is used without a check, so only ids of live threads may be passed.
  auto priorityOf = [](TID tid) { return nexa::detail::findThread(tid)->priority.load(); };
  ASSERT_EQ(priorityOf(other.tid), 0x0200u) << "regular class, level 0";

  // Rows build on each other: each starts from the priority the row before left, so their order
  // matters. Refused rows must leave the word unchanged.
  struct Step {
    ULONG scope, priorityClass;
    LONG delta;
    ULONG id;
    APIRET expected;
    ULONG afterwards;  // the other thread's priority word
  };
  const ULONG pid = static_cast<ULONG>(::getpid());
  // The delta is added to the level, which is kept within 0 to 31: 5 + 10 gives 15 (0x0F), 15 + 31
  // stops at 31 (0x1F), and -3 at level 0 stays 0. A delta of 31 is accepted, 32 is refused. In
  // the last row id 0 stands for the calling process, so 0x0402 becomes 0x0403.
  const Step steps[] = {
      {PRTYS_THREAD, PRTYC_TIMECRITICAL, 5, other.tid, NO_ERROR, 0x0305},
      {PRTYS_THREAD, PRTYC_NOCHANGE, 10, other.tid, NO_ERROR, 0x030F},
      {PRTYS_THREAD, PRTYC_NOCHANGE, 31, other.tid, NO_ERROR, 0x031F},
      {PRTYS_THREAD, PRTYC_NOCHANGE, -31, other.tid, NO_ERROR, 0x0300},
      {PRTYS_THREAD, PRTYC_IDLETIME, -3, other.tid, NO_ERROR, 0x0100},
      {PRTYS_THREAD, PRTYC_REGULAR, 32, other.tid, ERROR_INVALID_PDELTA, 0x0100},
      {PRTYS_THREAD, 5, 0, other.tid, ERROR_INVALID_PCLASS, 0x0100},
      {3, PRTYC_REGULAR, 0, other.tid, ERROR_INVALID_SCOPE, 0x0100},
      {PRTYS_THREAD, PRTYC_REGULAR, 0, 4000, ERROR_INVALID_THREADID, 0x0100},
      {PRTYS_PROCESS, PRTYC_REGULAR, 0, pid + 1, ERROR_INVALID_PROCID, 0x0100},
      {PRTYS_PROCESS, PRTYC_FOREGROUNDSERVER, 2, pid, NO_ERROR, 0x0402},
      {PRTYS_PROCESSTREE, PRTYC_NOCHANGE, 1, 0, NO_ERROR, 0x0403},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "class " << step.priorityClass << " delta " << step.delta);
    EXPECT_EQ(DosSetPriority(step.scope, step.priorityClass, step.delta, step.id), step.expected);
    EXPECT_EQ(priorityOf(other.tid), step.afterwards);
  }
  EXPECT_EQ(priorityOf(currentThread().tid), 0x0403u) << "the process scope reaches every thread";
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, 0), NO_ERROR);
  EXPECT_EQ(priorityOf(currentThread().tid), 0x0100u) << "thread id 0 is the caller";
}

TEST(DosHoldInfoBlock, KeepsAThreadsBlockUntilEveryHoldIsReleased)
{
  PTIB block = nullptr;
  TID tid = 0;
  // Each hold gives the caller its own block and counts separately, so two holds need two
  // releases.
  std::thread plain([&] {
    ASSERT_EQ(DosHoldInfoBlock(&block), NO_ERROR);
    ASSERT_EQ(DosHoldInfoBlock(&block), NO_ERROR);
    tid = block->tib_tid;
  });
  plain.join();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->tib_tid, tid) << "held past the thread's end";
  EXPECT_EQ(DosReleaseInfoBlock(block), NO_ERROR);
  EXPECT_EQ(block->tib_tid, tid) << "one hold is left";
  EXPECT_EQ(DosReleaseInfoBlock(block), NO_ERROR);
  // From here on the block may be gone, so only its address is passed and nothing is read through
  // it.
  EXPECT_EQ(DosReleaseInfoBlock(block), ERROR_INVALID_PARAMETER) << "no hold names it now";
  EXPECT_EQ(DosReleaseInfoBlock(nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosHoldInfoBlock(nullptr), ERROR_INVALID_PARAMETER);
}
