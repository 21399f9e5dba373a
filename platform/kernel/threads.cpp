// Threads: starting, waiting, sleeping, ending, kill/suspend/resume and
// priorities.
#include <nexa/kernel.h>

#include "kernel/calls.hpp"
#include "kernel/threadrec.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include <pthread.h>
#include <unistd.h>

using namespace nexa::detail;

namespace {

// Sanitizer builds use several times the stack of a plain build; the
// platform's threads get at least this much whatever they ask for.
constexpr std::size_t leastStack = 1u << 20;

// Carries the record and body from startThread to threadStart. It lives on the heap because
// startThread may return before the new thread reads it.
struct StartPack {
  std::shared_ptr<ThreadRecord> record;
  std::function<void()> body;
};

void* threadStart(void* argument)
{
  // Ownership arrived through the raw pointer, so the pack is freed here on every way out.
  std::unique_ptr<StartPack> pack(static_cast<StartPack*>(argument));
  std::function<void()> body = std::move(pack->body);
  adoptThreadRecord(std::move(pack->record));
  pack.reset();
  honourRequests();  // started suspended, or killed before it ran
  body();
  return nullptr;
}

// Starts `body` on a new detached OS thread with its record made here, so the
// id is known before the thread runs. Answers the id, or 0 on failure.
TID startThread(std::function<void()> body, std::size_t stackSize, bool suspended)
{
  auto record = makeThreadRecord(suspended);
  TID tid = record->tid;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) {
    discardThreadRecord(record);
    return 0;
  }
  long page = ::sysconf(_SC_PAGESIZE);
  std::size_t size = std::max(stackSize, leastStack);
  // Rounds up to whole pages. With 4096-byte pages a request of 1050000 becomes 257 pages, 1052672
  // bytes, while one of 8192 is first raised to leastStack.
  size = (size + page - 1) / page * page;
  pthread_attr_setstacksize(&attributes, size);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  auto* pack = new StartPack{record, std::move(body)};
  pthread_t thread;
  // On success the pack belongs to the new thread and must not be touched here. On failure
  // threadStart never runs, so the pack and the record are both given up below.
  int failed = pthread_create(&thread, &attributes, threadStart, pack);
  pthread_attr_destroy(&attributes);
  if (failed) {
    delete pack;
    discardThreadRecord(record);
    return 0;
  }
  return tid;
}

// The threads a priority call changes, or an error.
APIRET priorityTargets(ULONG scope, ULONG id, std::vector<std::shared_ptr<ThreadRecord>>& targets)
{
  // For a single thread, id 0 means the caller. Every other scope is treated alike: id must be 0
  // or this process, and all live threads are taken.
  if (scope == PRTYS_THREAD) {
    auto target = findThread(id == 0 ? currentThread().tid : id);
    if (!target)
      return ERROR_INVALID_THREADID;
    targets.push_back(std::move(target));
    return NO_ERROR;
  }
  if (id != 0 && id != currentProcessId())
    return ERROR_INVALID_PROCID;
  targets = liveThreads();
  return NO_ERROR;
}

// Runs `change` on the record of thread `tid` under its control lock.
template <class Change>
APIRET changeThread(TID tid, Change change)
{
  // The pointer found here keeps the record alive while it is changed, even if its thread ends
  // meanwhile.
  auto target = findThread(tid);
  if (!target)
    return ERROR_INVALID_THREADID;
  std::lock_guard lock(target->control);
  return change(*target);
}

// The class sits above the low eight bits, which hold the level. With PRTYC_NOCHANGE, delta moves
// the present level: 0x0205 with delta -10 gives -5, clamped to 0, and class 2 stays. With a named
// class the old level is dropped and delta itself is the new level, so a negative one becomes 0.
ULONG combinePriority(ULONG present, ULONG priorityClass, LONG delta)
{
  LONG level = priorityClass == PRTYC_NOCHANGE ? static_cast<LONG>(present & 0xFF) + delta : delta;
  level = std::clamp<LONG>(level, 0, PRTYD_MAXIMUM);
  ULONG newClass = priorityClass == PRTYC_NOCHANGE ? present >> 8 : priorityClass;
  return NEXA_PRIORITY(newClass, static_cast<ULONG>(level));
}

}  // namespace

APIRET DosCreateThread(PTID tid, PFNTHREAD entry, std::uintptr_t argument, ULONG flags,
                       ULONG stackSize)
{
  if (auto injected = enterCall("DosCreateThread"))
    return injected.rc;
  if (!tid || !entry || (flags != CREATE_READY && flags != CREATE_SUSPENDED))
    return ERROR_INVALID_PARAMETER;
  TID started = startThread([entry, argument] { entry(argument); }, stackSize,
                            flags == CREATE_SUSPENDED);
  if (!started)
    return ERROR_NOT_ENOUGH_MEMORY;
  *tid = started;
  return NO_ERROR;
}

int VrtBeginThread(void (*entry)(void*), void* stack, unsigned long stackSize, void* argument)
{
  if (enterCall("VrtBeginThread"))
    return -1;
  // A stack supplied by the caller is refused, since startThread only takes a size.
  if (!entry || stack)
    return -1;
  TID started = startThread([entry, argument] { entry(argument); }, stackSize, false);
  return started ? static_cast<int>(started) : -1;
}

APIRET DosWaitThread(PTID tid, ULONG option)
{
  if (auto injected = enterCall("DosWaitThread"))
    return injected.rc;
  if (!tid || (option != DCWW_WAIT && option != DCWW_NOWAIT))
    return ERROR_INVALID_PARAMETER;
  return waitForThread(tid, option == DCWW_WAIT);
}

APIRET DosSleep(ULONG milliseconds)
{
  if (auto injected = enterCall("DosSleep"))
    return injected.rc;
  // The deadline is fixed once, so interruptions don't lengthen the sleep: a 500 ms sleep
  // interrupted after 200 ms waits only for the remaining 300.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  ThreadRecord& self = currentThread();
  for (;;) {
    // Comes before the zero test, so even DosSleep(0) acts on a pending kill or suspend.
    honourRequests();
    if (milliseconds == 0) {
      std::this_thread::yield();
      return NO_ERROR;
    }
    auto token = interruptToken();
    std::unique_lock lock(self.control);
    BlockedHere blocked;
    // The predicate is always false, so a plain notify doesn't end this wait; only the deadline or
    // a stop request does. After a stop request before the deadline, the loop goes round to honour
    // it.
    self.wake.wait_until(lock, token, deadline, [] { return false; });
    if (std::chrono::steady_clock::now() >= deadline)
      return NO_ERROR;
  }
}

void DosExit(ULONG action, ULONG result)
{
  enterCall("DosExit");
  if (action == EXIT_PROCESS)
    std::exit(static_cast<int>(result));
  endCallingThread(result);
}

APIRET DosKillThread(TID tid)
{
  if (auto injected = enterCall("DosKillThread"))
    return injected.rc;
  // Thread 1 is refused even when it names itself.
  if (tid == 1)
    return ERROR_INVALID_THREADID;
  // A kill acts once: a thread already ending (killed before, or in
  // DosExit) unwinds as it is, and its destructors may wait.
  if (tid == currentThread().tid) {
    if (callingThreadIsEnding())
      return NO_ERROR;
    endCallingThread(0);
  }
  return changeThread(tid, [](ThreadRecord& target) {
    if (target.ending)
      return NO_ERROR;
    // The flags are set before the wakeups, so the woken thread finds the request.
    target.killRequested = true;
    target.requestPending = true;
    target.interrupt.request_stop();
    target.wake.notify_all();
    return NO_ERROR;
  });
}

APIRET DosSuspendThread(TID tid)
{
  if (auto injected = enterCall("DosSuspendThread"))
    return injected.rc;
  APIRET rc = changeThread(tid, [](ThreadRecord& target) {
    // A flag, not a count: after two suspends one resume is enough, and a second resume answers
    // ERROR_NOT_FROZEN.
    target.suspended = true;
    target.requestPending = true;
    target.interrupt.request_stop();
    return NO_ERROR;
  });
  // A thread suspending itself stops here, once changeThread has released the control lock. For
  // another thread the call returns without waiting for it to stop.
  if (rc == NO_ERROR && tid == currentThread().tid)
    honourRequests();
  return rc;
}

APIRET DosResumeThread(TID tid)
{
  if (auto injected = enterCall("DosResumeThread"))
    return injected.rc;
  return changeThread(tid, [](ThreadRecord& target) -> APIRET {
    if (!target.suspended)
      return ERROR_NOT_FROZEN;
    target.suspended = false;
    target.wake.notify_all();
    return NO_ERROR;
  });
}

APIRET DosSetPriority(ULONG scope, ULONG priorityClass, LONG delta, ULONG id)
{
  if (auto injected = enterCall("DosSetPriority"))
    return injected.rc;
  if (scope > PRTYS_THREAD)
    return ERROR_INVALID_SCOPE;
  if (priorityClass > PRTYC_FOREGROUNDSERVER)
    return ERROR_INVALID_PCLASS;
  if (delta < PRTYD_MINIMUM || delta > PRTYD_MAXIMUM)
    return ERROR_INVALID_PDELTA;
  std::vector<std::shared_ptr<ThreadRecord>> targets;
  if (APIRET rc = priorityTargets(scope, id, targets))
    return rc;
  for (auto& target : targets) {
    ULONG present = target->priority.load();
    // A failed exchange reloads `present`, so the priority is worked out again from the newest
    // value. Two threads each adding 1 to level 5 thus reach 7, and neither change is lost.
    while (!target->priority.compare_exchange_weak(present, combinePriority(present, priorityClass, delta))) {
    }
  }
  return NO_ERROR;
}
