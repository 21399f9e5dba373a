#include "kernel/threadrec.hpp"

#include <cstdlib>
#include <deque>
#include <map>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace nexa::detail {

constinit thread_local ThreadRecord* currentRecord NEXA_INITIAL_EXEC_TLS = nullptr;

namespace {

// Ends of threads kept for any-waiters further behind are dropped beyond
// this many; a thread that never waits would otherwise keep them all.
constexpr std::size_t keptEnds = 65536;

struct Registry {
  std::mutex mutex;
  std::condition_variable_any changed;  // a thread ended, or an any-wait was refused
  std::map<TID, std::shared_ptr<ThreadRecord>> live;
  // Records held past their threads' ends by their information blocks, with
  // the number of holds of each.
  std::map<const TIB*, std::pair<std::shared_ptr<ThreadRecord>, ULONG>> held;
  // Every thread end in order; ends.front() is end number firstEnd.
  std::deque<TID> ends;
  std::uint64_t firstEnd = 0;
  std::uint64_t nextSerial = 1;

  std::uint64_t endCount() const { return firstEnd + ends.size(); }

  TID freeId(bool mainThread) const
  {
    if (mainThread)
      return 1;
    TID tid = 2;
    for (auto it = live.lower_bound(2); it != live.end() && it->first == tid; ++it)
      ++tid;
    return tid;
  }

  // Drops the ends that every live thread has been given.
  void trimEnds()
  {
    std::uint64_t oldestNeeded = endCount();
    for (auto& [tid, record] : live)
      oldestNeeded = std::min(oldestNeeded, record->endsSeen);
    while (!ends.empty() && (firstEnd < oldestNeeded || ends.size() > keptEnds)) {
      ends.pop_front();
      ++firstEnd;
    }
  }

  std::shared_ptr<ThreadRecord> make(bool mainThread)
  {
    auto record = std::make_shared<ThreadRecord>();
    record->tid = freeId(mainThread);
    record->tib.tib_tid = record->tid;
    record->pid = currentProcessId();
    record->serial = nextSerial++;
    record->endsSeen = endCount();
    live[record->tid] = record;
    return record;
  }
};

// Never destroyed: threads may end after static destruction has begun.
Registry& registry()
{
  static Registry* threads = new Registry;
  return *threads;
}

// The owning reference to the calling thread's record (currentRecord) sits
// in a pthread key whose destructor reports the end: key destructors run
// after the thread's C++ thread_local destructors, so those may still call
// the platform.

void threadEnded(const std::shared_ptr<ThreadRecord>& record)
{
  releaseMutexSemsOf(record->serial);
  auto& threads = registry();
  std::lock_guard lock(threads.mutex);
  auto it = threads.live.find(record->tid);
  if (it != threads.live.end() && it->second == record)
    threads.live.erase(it);
  record->ended = true;
  threads.ends.push_back(record->tid);
  threads.trimEnds();
  threads.changed.notify_all();
}

void recordKeyDestructor(void* value)
{
  std::unique_ptr<std::shared_ptr<ThreadRecord>> owner(static_cast<std::shared_ptr<ThreadRecord>*>(value));
  threadEnded(*owner);  // still the current record: releasing mutexes asks for it
  currentRecord = nullptr;
}

pthread_key_t recordKey()
{
  static pthread_key_t key = [] {
    pthread_key_t made;
    if (pthread_key_create(&made, recordKeyDestructor) != 0)
      std::abort();
    return made;
  }();
  return key;
}

bool isMainThread()
{
  return ::gettid() == ::getpid();
}

std::atomic<PID> osProcess{0};  // 0 until first asked

// A forked child has one thread, the one that forked, which is its main
// thread: it becomes thread 1 of the child's own registry.
void forkPrepare() { registry().mutex.lock(); }
void forkParent() { registry().mutex.unlock(); }
void forkChild()
{
  osProcess = static_cast<PID>(::getpid());
  auto& threads = registry();
  std::shared_ptr<ThreadRecord> self;
  for (auto& [tid, record] : threads.live)
    if (record.get() == currentRecord)
      self = record;
  threads.live.clear();
  threads.ends.clear();
  if (self) {
    self->tid = 1;
    self->tib.tib_tid = 1;
    self->osThread = ::gettid();
    self->pid = currentProcessId();
    self->endsSeen = threads.endCount();
    threads.live[1] = self;
  }
  threads.mutex.unlock();
}

[[maybe_unused]] const bool forkHandlersInstalled = [] {
  pthread_atfork(forkPrepare, forkParent, forkChild);
  return true;
}();

}  // namespace

std::shared_ptr<ThreadRecord> makeThreadRecord(bool suspended)
{
  auto& threads = registry();
  std::shared_ptr<ThreadRecord> record;
  {
    std::lock_guard lock(threads.mutex);
    record = threads.make(false);
  }
  record->suspended = suspended;
  record->requestPending = suspended;
  return record;
}

void discardThreadRecord(const std::shared_ptr<ThreadRecord>& record)
{
  auto& threads = registry();
  std::lock_guard lock(threads.mutex);
  threads.live.erase(record->tid);
}

void adoptThreadRecord(std::shared_ptr<ThreadRecord> record)
{
  record->osThread = ::gettid();
  currentRecord = record.get();
  pthread_setspecific(recordKey(), new std::shared_ptr<ThreadRecord>(std::move(record)));
}

ThreadRecord& makeCurrentThread()
{
  auto& threads = registry();
  std::shared_ptr<ThreadRecord> record;
  {
    std::lock_guard lock(threads.mutex);
    record = threads.make(isMainThread());
  }
  adoptThreadRecord(std::move(record));
  return *currentRecord;
}

std::shared_ptr<ThreadRecord> findThread(TID tid)
{
  auto& threads = registry();
  std::lock_guard lock(threads.mutex);
  auto it = threads.live.find(tid);
  return it == threads.live.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<ThreadRecord>> liveThreads()
{
  auto& threads = registry();
  std::lock_guard lock(threads.mutex);
  std::vector<std::shared_ptr<ThreadRecord>> records;
  for (auto& [tid, record] : threads.live)
    records.push_back(record);
  return records;
}

void holdCurrentThreadRecord()
{
  ThreadRecord& self = currentThread();
  auto& threads = registry();
  std::lock_guard lock(threads.mutex);
  auto& [record, holds] = threads.held[&self.tib];
  // The thread's own reference, in its key until the thread's end is
  // reported (a hold taken after that keeps nothing: the thread is ending).
  if (!record)
    if (auto* owner = static_cast<std::shared_ptr<ThreadRecord>*>(pthread_getspecific(recordKey())))
      record = *owner;
  ++holds;
}

bool releaseThreadRecord(const TIB* block)
{
  std::shared_ptr<ThreadRecord> last;  // freed after the lock
  auto& threads = registry();
  std::lock_guard lock(threads.mutex);
  auto it = threads.held.find(block);
  if (it == threads.held.end())
    return false;
  if (--it->second.second == 0) {
    last = std::move(it->second.first);
    threads.held.erase(it);
  }
  return true;
}

PID currentProcessId()
{
  PID pid = osProcess.load(std::memory_order_relaxed);
  if (pid == 0) {
    pid = static_cast<PID>(::getpid());
    osProcess.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

ULONG liveThreadCount()
{
  auto& threads = registry();
  std::lock_guard lock(threads.mutex);
  return static_cast<ULONG>(threads.live.size());
}

// ---- Waiting for threads ----
namespace {

// True when no thread but `self` can end by itself: every other live thread
// is blocked waiting for any thread, as `self` is about to be. A waiter that
// has an end to be told of is about to wake and run on, so it counts as a
// thread that can end.
bool noThreadCanEnd(Registry& threads, const ThreadRecord& self)
{
  for (auto& [tid, record] : threads.live)
    if (record.get() != &self && (!record->inAnyWait || record->endsSeen < threads.endCount()))
      return false;
  return true;
}

// Refuses the any-waits of every other thread: they wait for one another.
void refuseAnyWaits(Registry& threads, const ThreadRecord& self)
{
  for (auto& [tid, record] : threads.live)
    if (record.get() != &self && record->inAnyWait)
      record->anyWaitRefused = true;
  threads.changed.notify_all();
}

APIRET waitForAnyThread(ThreadRecord& self, TID* ended, bool wait)
{
  auto& threads = registry();
  for (;;) {
    honourRequests();
    auto token = interruptToken();
    std::unique_lock lock(threads.mutex);
    auto nextEnd = [&] { return self.endsSeen < threads.endCount(); };
    if (!nextEnd()) {
      if (noThreadCanEnd(threads, self)) {
        if (wait)
          refuseAnyWaits(threads, self);
        return ERROR_INVALID_THREADID;
      }
      if (!wait)
        return ERROR_THREAD_NOT_TERMINATED;
      self.inAnyWait = true;
      self.anyWaitRefused = false;
      {
        BlockedHere blocked;
        threads.changed.wait(lock, token, [&] { return nextEnd() || self.anyWaitRefused; });
      }
      self.inAnyWait = false;
      if (self.anyWaitRefused && !nextEnd())
        return ERROR_INVALID_THREADID;
      if (!nextEnd())
        continue;  // a kill or suspend request: honour it, then wait again
    }
    self.endsSeen = std::max(self.endsSeen, threads.firstEnd);
    *ended = threads.ends[self.endsSeen - threads.firstEnd];
    ++self.endsSeen;
    threads.trimEnds();
    return NO_ERROR;
  }
}

APIRET waitForOneThread(ThreadRecord& self, TID tid, bool wait)
{
  if (tid == self.tid)
    return wait ? ERROR_INVALID_THREADID : ERROR_THREAD_NOT_TERMINATED;
  auto target = findThread(tid);
  if (!target)
    return ERROR_INVALID_THREADID;
  if (!wait)
    return ERROR_THREAD_NOT_TERMINATED;
  auto& threads = registry();
  for (;;) {
    honourRequests();
    auto token = interruptToken();
    std::unique_lock lock(threads.mutex);
    BlockedHere blocked;
    if (threads.changed.wait(lock, token, [&] { return target->ended; }))
      return NO_ERROR;
  }
}

}  // namespace

APIRET waitForThread(TID* tid, bool wait)
{
  ThreadRecord& self = currentThread();
  if (*tid == 0)
    return waitForAnyThread(self, tid, wait);
  return waitForOneThread(self, *tid, wait);
}

// ---- Wait points ----

void honourRequests()
{
  ThreadRecord& self = currentThread();
  if (!self.requestPending.load(std::memory_order_acquire))
    return;
  std::unique_lock lock(self.control);
  for (;;) {
    if (self.interrupt.stop_requested())
      self.interrupt = std::stop_source();
    if (self.killRequested) {
      // Taken now, once, and it ends a suspension too: nothing is pending
      // when the unwinding destructors reach their wait points.
      self.killRequested = false;
      self.suspended = false;
      self.requestPending = false;
      lock.unlock();
      endCallingThread(0);
    }
    if (!self.suspended) {
      self.requestPending = false;
      return;
    }
    self.inSuspension = true;
    self.wake.wait(lock);
    self.inSuspension = false;
  }
}

std::stop_token interruptToken()
{
  ThreadRecord& self = currentThread();
  std::lock_guard lock(self.control);
  return self.interrupt.get_token();
}

void endCallingThread(ULONG code)
{
  ThreadRecord& self = currentThread();
  if (self.tid == 1)
    std::exit(static_cast<int>(code));
  {
    std::lock_guard lock(self.control);
    self.ending = true;
  }
  pthread_exit(nullptr);
}

bool callingThreadIsEnding()
{
  ThreadRecord& self = currentThread();
  std::lock_guard lock(self.control);
  return self.ending;
}

}  // namespace nexa::detail
