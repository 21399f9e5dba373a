// Timers and the desktop's time. The time is the simulation's: it moves on
// only in nexa::sim::passTime, which walks it from one moment something
// comes due to the next (a timer, the repeat of a key held down), so that a
// script sees the same messages in the same order on every run.
//
// A thread's timers sit in its state under its mutex, kept by when they
// come due; passTime finds them through the desktop's table of queues under
// the desktop lock (lock order: the desktop lock, then a thread's mutex), so
// a thread that has ended, whose queue left the table with it, is never
// touched. A window's timers go when it does.
#include "win/winstate.hpp"

#include <nexa/sim.h>

#include <algorithm>
#include <atomic>

namespace nexa::win {
namespace {

std::atomic<std::uint64_t> now{0};

// Under the thread's mutex: the timer goes from every order it is in.
void drop(Timers& timers, std::map<TimerKey, Timer>::iterator at)
{
  timers.byDue.erase({at->second.due, at->first});
  if (at->second.waiting)
    timers.waiting.erase(at->second.started);
  timers.byKey.erase(at);
}

// Under the desktop lock: when the next timer of any thread is due.
std::optional<std::uint64_t> nextTimerDueLocked()
{
  std::optional<std::uint64_t> next;
  for (auto& [hmq, state] : desktop().queues) {
    std::lock_guard own(state->mutex);
    const auto& byDue = state->timers.byDue;
    if (!byDue.empty() && (!next || byDue.begin()->first < *next))
      next = byDue.begin()->first;
  }
  return next;
}

// Under the desktop lock: every timer due by `at` waits for its thread,
// which is woken, and is due again an interval on. Only the timers that
// come due are looked at.
void comeDueLocked(std::uint64_t at)
{
  for (auto& [hmq, state] : desktop().queues) {
    std::lock_guard own(state->mutex);
    Timers& timers = state->timers;
    bool woke = false;
    while (!timers.byDue.empty() && timers.byDue.begin()->first <= at) {
      const TimerKey key = timers.byDue.begin()->second;
      timers.byDue.erase(timers.byDue.begin());
      Timer& timer = timers.byKey.at(key);
      while (timer.due <= at)
        timer.due += timer.interval;
      timers.byDue.insert({timer.due, key});
      if (!timer.waiting) {
        timer.waiting = true;
        timers.waiting.emplace(timer.started, key);
        woke = true;
      }
    }
    if (woke) {
      state->arrivals.fetch_add(1, std::memory_order_release);
      if (state->sleeping.load(std::memory_order_relaxed))
        state->wake.notify_all();
    }
  }
}

}  // namespace

std::uint64_t desktopTime()
{
  return now.load();
}

void forgetTimersLocked(ThreadState& owner, HWND hwnd)
{
  std::lock_guard own(owner.mutex);
  Timers& timers = owner.timers;
  auto at = timers.byKey.lower_bound(TimerKey{hwnd, 0});
  while (at != timers.byKey.end() && at->first.hwnd == hwnd)
    drop(timers, at++);
}

bool takeTimer(ThreadState& me, HWND hwndFilter, ULONG first, ULONG last, bool remove, QMSG& out)
{
  if (!inRange(WM_TIMER, first, last))
    return false;
  std::unique_lock<std::mutex> treeLock;
  if (hwndFilter)
    treeLock = std::unique_lock(desktop().lock);
  std::lock_guard lock(me.mutex);
  Timers& timers = me.timers;
  // Waiting timers in the order they were started.
  for (auto at = timers.waiting.begin(); at != timers.waiting.end(); ++at) {
    const TimerKey key = at->second;
    if (hwndFilter && !underFilter(key.hwnd, hwndFilter))
      continue;
    out = QMSG{key.hwnd, WM_TIMER, key.id, 0, messageTime(), {0, 0}, 0};
    me.lastTaken = PostedMessage{out, me.tid};
    if (remove) {
      timers.byKey.at(key).waiting = false;
      timers.waiting.erase(at);
    }
    return true;
  }
  return false;
}

}  // namespace nexa::win

using namespace nexa::win;

ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout)
{
  if (injectedFailure("WinStartTimer"))
    return 0;
  ThreadState& me = self();
  if (!me.hmq) {
    fail(PMERR_NO_MSG_QUEUE);
    return 0;
  }
  if (!findOwn(hwnd, me)) {
    fail(PMERR_INVALID_HWND);
    return 0;
  }
  if (idTimer == 0 || idTimer > 0xFFFFu) {
    fail(PMERR_INVALID_PARAMETER, "Timer id: " + std::to_string(idTimer) + ".");
    return 0;
  }
  const ULONG interval = std::max<ULONG>(dtTimeout, 1);
  const std::uint64_t due = desktopTime() + interval;
  const TimerKey key{hwnd, idTimer};
  std::lock_guard lock(me.mutex);
  Timers& timers = me.timers;
  auto [at, made] = timers.byKey.try_emplace(key);
  Timer& timer = at->second;
  if (made)
    timer.started = ++timers.starts;
  else
    timers.byDue.erase({timer.due, key});  // started again: keeps its place among those waiting
  timer.interval = interval;
  timer.due = due;
  timers.byDue.insert({due, key});
  return idTimer;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer)
{
  if (injectedFailure("WinStopTimer"))
    return FALSE;
  ThreadState& me = self();
  std::lock_guard lock(me.mutex);
  // A destroyed window's timers went with it.
  auto at = me.timers.byKey.find(TimerKey{hwnd, idTimer});
  if (at != me.timers.byKey.end()) {
    drop(me.timers, at);
    return TRUE;
  }
  fail(PMERR_INVALID_PARAMETER, "No timer " + std::to_string(idTimer) + " runs for the window.");
  return FALSE;
}

namespace nexa::sim {

void passTime(ULONG milliseconds)
{
  const std::uint64_t end = win::desktopTime() + milliseconds;
  // What waits is handled first, as it would be before a person waits (a
  // button that went down starts its repeat).
  if (self().hmq)
    pumpMessages();
  for (;;) {
    std::optional<std::uint64_t> next;
    {
      std::lock_guard lock(desktop().lock);
      next = nextTimerDueLocked();
    }
    const std::optional<std::uint64_t> key = keyRepeatDue();
    if (key && (!next || *key < *next))
      next = key;
    if (!next || *next > end)
      break;
    now.store(std::max(*next, win::desktopTime()));
    {
      std::lock_guard lock(desktop().lock);
      comeDueLocked(win::desktopTime());
    }
    if (key && *key <= win::desktopTime())
      repeatHeldKey();
    if (self().hmq)
      pumpMessages();
  }
  now.store(std::max(end, win::desktopTime()));
}

ULONG desktopTime()
{
  return static_cast<ULONG>(win::desktopTime());
}

}  // namespace nexa::sim
