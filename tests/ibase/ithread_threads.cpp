// Starting threads on function objects, waiting for them, their settings
// and named values.
#include <gtest/gtest.h>

#include "eventually.hpp"

#include <iexcept.hpp>
#include <ireslock.hpp>
#include <istthrd.hpp>
#include <ithread.hpp>

#include <nexa/kernel.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

// A function object that runs until released, noting what it saw.
class Gate : public IThreadFn {
public:
  void run() override
  {
    // The readings are stored before running is set, and the atomics keep that order for other
    // threads. A test that has seen running true can therefore rely on ranOn, priority and
    // hasQueue.
    ranOn = IThread::currentId().handleValue();
    // Class and level are packed into one number, which stays readable as long as the level is
    // below 100. Class 3 with level 7 gives 3 * 100 + 7 = 307.
    priority = static_cast<int>(IThread::current().priorityClass()) * 100 +
               static_cast<int>(IThread::current().priorityLevel());
    hasQueue = IThread::current().isQWInitialized();
    running = true;
    // The function returns only after released is set, so a test must set it before waiting for
    // the thread, or stop the thread instead. The sleep in the loop is also the wait at which a
    // stop can end it.
    while (!released)
      DosSleep(1);
  }
  std::atomic<bool> running{false};
  std::atomic<bool> released{false};
  std::atomic<unsigned long> ranOn{0};
  std::atomic<int> priority{0};
  std::atomic<bool> hasQueue{false};
};

TEST(Thread, StartRunsTheFunctionAndWaitForReturnsAfterIt)
{
  // This reference keeps the Gate alive beyond the end of the thread, so its fields can still be
  // read after the wait.
  IReference<IThreadFn> keep(new Gate);
  Gate& gate = static_cast<Gate&>(*keep);
  IThread thread(keep, false);
  // An assertion rather than an expectation: the fields compared below hold only their starting
  // values until run has stored its readings.
  ASSERT_TRUE(eventually([&] { return gate.running.load(); }));
  EXPECT_EQ(thread.id().handleValue(), gate.ranOn.load());
  EXPECT_TRUE(thread.isStarted());
  EXPECT_FALSE(gate.hasQueue.load());

  // Must come before the wait, since the function loops until it sees the flag.
  gate.released = true;
  IThread::current().waitFor(thread);
  // Polled, so the test does not depend on the started state changing at the very moment waitFor
  // returns.
  EXPECT_TRUE(eventually([&] { return !thread.isStarted(); }));
  // The record left the table but keeps its id.
  EXPECT_EQ(std::string(thread.startedThread()->debugText()).find(",inArray=1,"), std::string::npos);
  EXPECT_NE(thread.id().handleValue(), 0ul);
}

TEST(Thread, SecondStartOfARunningThreadRaisesError47)
{
  IReference<IThreadFn> keep(new Gate);
  Gate& gate = static_cast<Gate&>(*keep);
  // The gate stays closed until the exception has been checked, so the first run is certain to be
  // in progress when the second start is tried.
  IThread thread(keep, false);
  try {
    thread.start(keep, false);
    FAIL() << "no exception";
  } catch (const IInvalidRequest& error) {
    EXPECT_EQ(error.errorId(), 47u);
    // The location at index 0 names the function that refused the start, which shows that the
    // check sits in the preparation and not in a later step.
    EXPECT_STREQ(error.locationAtIndex(0)->functionName(),
                 "IThread::prepareToStart(const IReference<IThreadFn>&,IBase::Boolean)");
  }
  gate.released = true;
  IThread::current().waitFor(thread);
}

TEST(Thread, StartAfterTheEndReusesTheRecord)
{
  IReference<IThreadFn> keep(new Gate);
  Gate& gate = static_cast<Gate&>(*keep);
  // With the gate open beforehand, run makes its notes, skips the loop and returns at once, in
  // both the first and the second run.
  gate.released = true;
  IThread thread(keep, false);
  // Taken before the thread ends, to be compared with the record in use after the second start.
  IStartedThread* record = thread.startedThread();
  IThread::current().waitFor(thread);
  // A start while the thread still counts as started would raise error 47, so the restart has to
  // wait for this.
  ASSERT_TRUE(eventually([&] { return !thread.isStarted(); }));

  // Still true from the first run. Without clearing it, the check after the restart would pass
  // even if the function never ran again.
  gate.running = false;
  thread.start(keep, false);
  EXPECT_EQ(thread.startedThread(), record);
  EXPECT_TRUE(eventually([&] { return gate.running.load(); }));
  IThread::current().waitFor(thread);
}

TEST(Thread, EmptyFunctionReferenceRaisesError58AndLeavesTheThreadStartable)
{
  IThread thread;
  try {
    thread.start(IReference<IThreadFn>(), false);
    FAIL() << "no exception";
  } catch (const IInvalidRequest& error) {
    EXPECT_EQ(error.errorId(), 58u);
  }
  EXPECT_FALSE(thread.isStarted());

  IReference<IThreadFn> keep(new Gate);
  static_cast<Gate&>(*keep).released = true;
  // The refused start must leave no half-started state behind: the same object takes a proper
  // function afterwards.
  EXPECT_NO_THROW(thread.start(keep, false));
  IThread::current().waitFor(thread);
}

TEST(Thread, FailedThreadCreationRaisesAndLeavesTheRecordEnded)
{
  // Arms a failure for the next call of that name, so nothing that begins a thread may come
  // between this line and the start under test. The error text names DosCreateThread, although the
  // call made to fail is VrtBeginThread.
  nexa::sim::failNextCall("VrtBeginThread", ERROR_NOT_ENOUGH_MEMORY);
  IThread thread;
  IReference<IThreadFn> keep(new Gate);
  try {
    thread.start(keep, false);
    FAIL() << "no exception";
  } catch (const IOutOfSystemResource& error) {
    EXPECT_NE(std::string(error.text()).find("DosCreateThread"), std::string::npos) << error.text();
  }
  EXPECT_FALSE(thread.isStarted());
  // A count of 1 is the test's own reference. Had the record held on to the function after the
  // failure, the count would be higher.
  EXPECT_EQ(keep.valueOf()->useCount(), 1) << "the record let go of the function";
}

// Plain function pointers cannot capture anything, so these functions hand their argument back
// through globals, atomic because another thread writes them.
std::atomic<unsigned long> systemArgument{0};
void systemFunction(unsigned long argument)
{
  systemArgument = argument;
}
std::atomic<void*> plainArgument{nullptr};
void plainFunction(void* argument)
{
  plainArgument = argument;
}

// The base stores 1 and the derived class 2, so the number tells which version of work was called.
struct Worker {
  virtual ~Worker() = default;
  virtual void work() { calls = 1; }
  std::atomic<int> calls{0};
};
struct SpecialWorker : Worker {
  void work() override { calls = 2; }
};

TEST(Thread, FunctionWrappersPassTheirArgument)
{
  // The argument has bit 31 set, so a trip through a signed or narrower type would change the
  // value and show up in the comparison.
  IThread system(&systemFunction, 0xFEDCBA98ul, false);
  IThread::current().waitFor(system);
  EXPECT_EQ(systemArgument.load(), 0xFEDCBA98ul);

  int object = 0;
  // The function receives the address of a local, as does the member call below with its worker.
  // Both objects must outlive their threads, which the waits ensure.
  IThread plain(&plainFunction, &object, false);
  IThread::current().waitFor(plain);
  EXPECT_EQ(plainArgument.load(), &object);

  SpecialWorker worker;
  // The pointer names the base class member while the object is a SpecialWorker. A call through a
  // pointer to a virtual member picks the override, so 2 is expected and not 1.
  IThread member(IReference<IThreadFn>(new IThreadMemberFn<Worker>(worker, &Worker::work)), false);
  IThread::current().waitFor(member);
  EXPECT_EQ(worker.calls.load(), 2) << "the virtual member is called through the object";
}

TEST(Thread, AutoInitQWGivesTheThreadAQueueAndTakesItAway)
{
  IReference<IThreadFn> keep(new Gate);
  Gate& gate = static_cast<Gate&>(*keep);
  IThread thread(keep, true);
  ASSERT_TRUE(eventually([&] { return gate.running.load(); }));
  EXPECT_TRUE(gate.hasQueue.load());
  gate.released = true;
  IThread::current().waitFor(thread);
  // The first search shows that the queue is still a field of the debug text. The second finds its
  // handle as 0 right before inArray=0, so the queue was dropped and the record has left the
  // table.
  EXPECT_NE(std::string(thread.startedThread()->debugText()).find(",hmq=IHandle("), std::string::npos);
  EXPECT_NE(std::string(thread.startedThread()->debugText()).find(",handle=0),inArray=0"),
            std::string::npos)
      << "the queue is gone from the record";
}

TEST(Thread, PriorityStoredBeforeTheStartIsAppliedByTheThread)
{
  IThread thread;
  // Relative changes are ignored while there is no running thread: the level stays 0 and does not
  // become 5. The absolute setting below is kept for the start.
  thread.adjustPriority(5);  // nothing before the start
  EXPECT_EQ(thread.priorityLevel(), 0ul);
  thread.setPriority(IApplication::timeCritical, 7);
  EXPECT_EQ(thread.priorityClass(), IApplication::timeCritical);
  EXPECT_EQ(thread.priorityLevel(), 7ul);

  IReference<IThreadFn> keep(new Gate);
  Gate& gate = static_cast<Gate&>(*keep);
  thread.start(keep, false);
  ASSERT_TRUE(eventually([&] { return gate.running.load(); }));
  // The function itself read this on its own thread: class 3 and level 7, packed by the gate as
  // 307.
  EXPECT_EQ(gate.priority.load(), 307);
  // The gate is still closed here, so the change reaches a live thread: 7 + 2 = 9, with the class
  // untouched.
  thread.adjustPriority(2);
  EXPECT_EQ(thread.priorityClass(), IApplication::timeCritical);
  EXPECT_EQ(thread.priorityLevel(), 9ul) << "read from the running thread's block";
  gate.released = true;
  IThread::current().waitFor(thread);
}

TEST(Thread, CurrentThreadReadsItsOwnPriority)
{
  IThread::current().setPriority(IApplication::idleTime, 3);
  EXPECT_EQ(IThread::current().priorityClass(), IApplication::idleTime);
  EXPECT_EQ(IThread::current().priorityLevel(), 3ul);
  // An adjustment adds to the level, 3 + 2 = 5, while setPriority replaces it. With noChange the
  // class stays idleTime and only the level becomes 1.
  IThread::current().adjustPriority(2);
  EXPECT_EQ(IThread::current().priorityLevel(), 5ul);
  IThread::current().setPriority(IApplication::noChange, 1);
  EXPECT_EQ(IThread::current().priorityClass(), IApplication::idleTime);
  EXPECT_EQ(IThread::current().priorityLevel(), 1ul);
}

TEST(Thread, SettingsOfAFreshThread)
{
  // The defaults are static and are set before the object is made, which then reports them as its
  // own sizes until its setters are called.
  IThread::setDefaultStackSize(65536);
  IThread::setDefaultQueueSize(20);
  IThread fresh;
  EXPECT_EQ(fresh.id().handleValue(), 0ul);
  EXPECT_FALSE(fresh.isStarted());
  EXPECT_EQ(fresh.stackSize(), 65536ul);
  EXPECT_EQ(fresh.queueSize(), 20);
  EXPECT_TRUE(IThread::defaultAutoInitQW()) << "a window-system process";
  EXPECT_EQ(std::string(fresh.shortText()), "IThread(0)");
  fresh.setStackSize(100000).setQueueSize(5).setAutoInitQW(false);
  EXPECT_EQ(fresh.stackSize(), 100000ul);
  EXPECT_EQ(fresh.queueSize(), 5);
  EXPECT_FALSE(fresh.autoInitQW());
}

TEST(Thread, NamedValuesKeepTwoKeys)
{
  ICurrentThread& me = IThread::current();
  // An unknown key gives an empty string, so a caller cannot tell a key that was never set from
  // one that found no room.
  EXPECT_EQ(std::string(me.variable("absent")), "");
  me.setVariable("first", "1").setVariable("second", "2");
  me.setVariable("first", "one");  // replacing works with both slots in use
  me.setVariable("third", "3");    // no room: not stored (traced)
  EXPECT_EQ(std::string(me.variable("first")), "one");
  EXPECT_EQ(std::string(me.variable("second")), "2");
  EXPECT_EQ(std::string(me.variable("third")), "");

  // The values belong to the thread: a handle by id sees them, another
  // thread has its own.
  EXPECT_EQ(std::string(IThread(IThreadId(1)).variable("first")), "one");
  // A thread not started through IThread also gets named values of its own, and they begin empty
  // even though the first thread has set this key.
  std::thread other([] { EXPECT_EQ(std::string(IThread::current().variable("first")), ""); });
  other.join();
}

TEST(Thread, CopiesShareTheRecordAndACopyOfCurrentIsTheCallingThread)
{
  IThread copy(IThread::current());
  EXPECT_EQ(copy.id().handleValue(), 1ul);
  copy.setVariable("k", "v");
  EXPECT_EQ(std::string(IThread::current().variable("k")), "v");

  IThread assigned;
  assigned = copy;
  EXPECT_EQ(assigned.startedThread(), copy.startedThread());
  std::string debug(copy.debugText());
  EXPECT_EQ(debug.rfind("IThread(", 0), 0u);
  EXPECT_NE(debug.find("->IStartedThread("), std::string::npos) << debug;
}

TEST(Thread, WaitForAssertions)
{
  IThread never;
  EXPECT_NO_THROW(IThread::current().waitFor(never));  // never started: at once

  try {
    // Run on thread 1, so this is a wait for itself, and the check on id 1 catches it. The check
    // against the caller's own id needs a thread with another id, hence the second thread below.
    IThread::current().waitFor(IThread(IThreadId(1)));
    FAIL() << "no exception";
  } catch (const IInvalidParameter& error) {
    EXPECT_EQ(error.errorId(), 1u);
    EXPECT_NE(std::string(error.text()).find("tid != 1"), std::string::npos) << error.text();
  }
  std::thread other([] {
    try {
      IThread::current().waitFor(IThread::current());
      // ADD_FAILURE lets the lambda go on to its second case, where FAIL would return from it.
      ADD_FAILURE() << "no exception";
    } catch (const IInvalidParameter& error) {
      EXPECT_NE(std::string(error.text()).find("tid != IThread::current().id()"), std::string::npos)
          << error.text();
    }
    try {
      IThread::current().waitForAllThreads();
      ADD_FAILURE() << "no exception";
    } catch (const IInvalidParameter& error) {
      EXPECT_NE(std::string(error.text()).find("this -> id() == 1"), std::string::npos)
          << error.text();
    }
  });
  other.join();
}

TEST(Thread, WaitForAllThreadsReturnsWhenNoOtherThreadIsLeft)
{
  IThread::current();
  IReference<IThreadFn> keep(new Gate);
  Gate& gate = static_cast<Gate&>(*keep);
  IThread started(keep, false);
  std::thread plain([&] {
    IThread::current().isInMsgLoop();  // a lookup adopts the thread: the watcher starts
    while (!gate.running)
      DosSleep(1);
    // Gives the main thread time to enter waitForAllThreads while both other threads are still
    // alive.
    DosSleep(5);
    gate.released = true;
  });
  IThread::current().waitForAllThreads();
  // Counted before the join, so it is waitForAllThreads and not join that is shown to have waited.
  // The 1 is the calling thread.
  EXPECT_EQ(nexa::sim::liveThreadCount(), 1u) << "a thread or the watcher is still there";
  plain.join();
}

TEST(Thread, SuspendingItselfWithAQueueRaisesError48)
{
  // The refusal with error 48 concerns a thread that owns a queue. Without the refusal the test
  // thread would stay suspended, as nothing here resumes it.
  IThread::current().initializeQW(0);
  try {
    IThread::current().suspend();
    FAIL() << "no exception";
  } catch (const IInvalidRequest& error) {
    EXPECT_EQ(error.errorId(), 48u);
  }
  IThread::current().terminateQW();
}

// With a message queue too: the queue ends with the killed thread, and the
// record's use for it goes (the sanitizer build finds the record otherwise).
TEST(Thread, StopEndsAThreadAtItsNextWaitAndCleansUpItsRecord)
{
  for (const bool withQueue : {false, true}) {
    SCOPED_TRACE(withQueue ? "with a message queue" : "without a message queue");
    IReference<IThreadFn> keep(new Gate);
    Gate& gate = static_cast<Gate&>(*keep);
    IThread thread(keep, withQueue);
    ASSERT_TRUE(eventually([&] { return gate.running.load(); }));
    // The pair leaves the thread running again, so stop meets it in its sleeping loop.
    thread.suspend();
    thread.resume();
    thread.stop();
    EXPECT_FALSE(thread.isStarted());
    IThread::current().waitFor(thread);
    // Nobody opened the gate, so the thread can only have ended through stop.
    EXPECT_FALSE(gate.released.load()) << "the function never returned";
    EXPECT_EQ(keep.valueOf()->useCount(), 1) << "the record and the body let go of the function";
  }
}

// What a stopped thread's stack holds: objects whose destructors sleep, lock
// a resource that another object holds for a moment, ask a window of the
// stopping thread for its text and read their thread's named value.
struct WaitsInItsDestructor {
  HWND window;
  std::atomic<int>& finished;
  // Runs while a stopped thread is being unwound. The count rises only if the sleep and the lock
  // came back, the window answered with the length of "shown", which is 5, and the thread's named
  // value was still readable.
  ~WaitsInItsDestructor()
  {
    IThread::current().sleep(1);
    // One resource shared by all objects of this type. The lock is released when the destructor
    // ends, so the next object can take it.
    static IPrivateResource resource;
    IResourceLock hold(resource);
    if (WinQueryWindowTextLength(window) == 5 && IThread::current().variable("stage") == "running")
      ++finished;
  }
};

class StoppedMidway : public IThreadFn {
public:
  explicit StoppedMidway(HWND window) : window(window) {}
  void run() override
  {
    // Locals are destroyed in reverse order, inner before outer. Each adds one, so a complete
    // unwinding leaves finished at 2.
    WaitsInItsDestructor outer{window, finished};
    WaitsInItsDestructor inner{window, finished};
    // Set before running, so that the value exists by the time the test can call stop.
    IThread::current().setVariable("stage", "running");
    running = true;
    for (;;)
      DosSleep(1);
  }
  const HWND window;
  std::atomic<bool> running{false};
  std::atomic<int> finished{0};
};

TEST(Thread, StopActsOnceAndTheDestructorsOnTheWayOutWaitAndSend)
{
  // The window belongs to the test thread, so this thread needs a queue to answer what the
  // destructors send.
  IThread::current().initializeQW(0);
  const HWND window = WinCreateWindow(HWND_OBJECT, WC_STATIC, "shown", 0, 0, 0, 0, 0, 0, HWND_TOP,
                                      0, nullptr, nullptr);
  for (const bool withQueue : {false, true}) {
    SCOPED_TRACE(withQueue ? "with a message queue" : "without a message queue");
    IReference<IThreadFn> keep(new StoppedMidway(window));
    auto& body = static_cast<StoppedMidway&>(*keep);
    IThread thread(keep, withQueue);
    ASSERT_TRUE(eventually([&] { return body.running.load(); }));
    // The destructors contain waits of their own. If the stop acted again at one of those, the
    // unwinding would be cut short and finished would stay below 2.
    thread.stop();
    // Its destructors send to this thread's window: serve them.
    EXPECT_TRUE(eventually([&] {
      nexa::sim::pumpMessages();
      return body.finished == 2;
    })) << "the destructors ran to their end, with their thread's record";
    // Comes after both destructors have been seen to finish, so no send to this thread's window is
    // still waiting for an answer.
    IThread::current().waitFor(thread);
    EXPECT_FALSE(thread.isStarted());
  }
  WinDestroyWindow(window);
  IThread::current().terminateQW();
}

TEST(Thread, SystemCallFailuresRaiseAccessErrors)
{
  IThread ended;
  IReference<IThreadFn> keep(new Gate);
  static_cast<Gate&>(*keep).released = true;
  ended.start(keep, false);
  // Once the function has ended there is no system thread left to act on, so the system calls
  // behind suspend and resume fail and surface as IAccessError.
  IThread::current().waitFor(ended);
  EXPECT_THROW(ended.suspend(), IAccessError);
  EXPECT_THROW(ended.resume(), IAccessError);
}

TEST(Thread, InitializeAndTerminateTheWindowSystem)
{
  ICurrentThread& me = IThread::current();
  EXPECT_FALSE(me.isQWInitialized());
  EXPECT_EQ(me.anchorBlock(), 0ul);
  me.initializeQW(0);
  EXPECT_TRUE(me.isQWInitialized());
  // Kept to show that the second initializeQW leaves the queue in place and does not make another
  // one.
  IMessageQueueHandle queue = me.messageQueue();
  me.initializeQW(0);  // a second call keeps the queue
  EXPECT_EQ(me.messageQueue().handleValue(), queue.handleValue());
  me.terminateQW();
  EXPECT_FALSE(me.isQWInitialized());
  EXPECT_EQ(me.anchorBlock(), 0ul);
}

TEST(Thread, StackOfTheCallingThread)
{
  ICurrentThread& me = IThread::current();
  EXPECT_GT(me.stackSize(), 0ul);
  EXPECT_GT(me.remainingStack(), 0ul);
  // Strictly less, because the running calls already occupy part of the stack.
  EXPECT_LT(me.remainingStack(), me.stackSize());
}

}  // namespace
