// Timers and the desktop's time. The time is the simulation's: it moves on
// only in nexa::sim::passTime, which walks it from one moment something
// comes due to the next (a timer, the repeat of a key held down), so that a
// script sees the same messages in the same order on every run.
//
// A thread's timers sit in its state under its mutex; passTime finds them
// through the desktop's table of queues under the desktop lock (lock order:
// the desktop lock, then a thread's mutex), so a thread that has ended,
// whose queue left the table with it, is never touched.
#include "win/winstate.hpp"

#include <nexa/sim.h>

#include <algorithm>
#include <atomic>

namespace nexa::win {
namespace {

std::atomic<std::uint64_t> now{0};

void dropAt(ThreadState& state, size_t index)
{
  if (state.timers[index].waiting)
    --state.timersWaiting;
  state.timers.erase(state.timers.begin() + static_cast<std::ptrdiff_t>(index));
}

// Under the desktop lock: when the next timer of any thread is due; timers
// of windows that have gone are dropped on the way.
std::optional<std::uint64_t> nextTimerDueLocked()
{
  std::optional<std::uint64_t> next;
  for (auto& [hmq, state] : desktop().queues) {
    std::lock_guard own(state->mutex);
    for (size_t i = state->timers.size(); i-- > 0;) {
      if (!findWindow(state->timers[i].hwnd)) {
        dropAt(*state, i);
        continue;
      }
      if (!next || state->timers[i].due < *next)
        next = state->timers[i].due;
    }
  }
  return next;
}

// Under the desktop lock: every timer due by `at` waits for its thread,
// which is woken, and is due again an interval on.
void comeDueLocked(std::uint64_t at)
{
  for (auto& [hmq, state] : desktop().queues) {
    std::lock_guard own(state->mutex);
    bool woke = false;
    for (Timer& timer : state->timers) {
      if (timer.due > at)
        continue;
      while (timer.due <= at)
        timer.due += timer.interval;
      if (!timer.waiting) {
        timer.waiting = true;
        ++state->timersWaiting;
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

bool takeTimer(ThreadState& me, HWND hwndFilter, ULONG first, ULONG last, bool remove, QMSG& out)
{
  if (!inRange(WM_TIMER, first, last))
    return false;
  std::unique_lock<std::mutex> treeLock;
  if (hwndFilter)
    treeLock = std::unique_lock(desktop().lock);
  std::lock_guard lock(me.mutex);
  if (!me.timersWaiting)
    return false;
  // Waiting timers in the order they were started.
  for (size_t i = 0; i < me.timers.size();) {
    Timer& timer = me.timers[i];
    if (!timer.waiting || (hwndFilter && !underFilter(timer.hwnd, hwndFilter))) {
      ++i;
      continue;
    }
    if (!findOwn(timer.hwnd, me)) {
      dropAt(me, i);
      continue;
    }
    out = QMSG{timer.hwnd, WM_TIMER, timer.id, 0, messageTime(), {0, 0}, 0};
    me.lastTaken = PostedMessage{out, me.tid};
    if (remove) {
      timer.waiting = false;
      --me.timersWaiting;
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
  std::lock_guard lock(me.mutex);
  for (Timer& timer : me.timers)
    if (timer.hwnd == hwnd && timer.id == idTimer) {
      timer.interval = interval;
      timer.due = due;
      return idTimer;
    }
  me.timers.push_back(Timer{hwnd, idTimer, interval, due, false});
  return idTimer;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer)
{
  if (injectedFailure("WinStopTimer"))
    return FALSE;
  ThreadState& me = self();
  std::lock_guard lock(me.mutex);
  bool stopped = false;
  for (size_t i = me.timers.size(); i-- > 0;) {
    const Timer& timer = me.timers[i];
    const bool gone = !findOwn(timer.hwnd, me);  // a destroyed window's timers went with it
    if (gone || (timer.hwnd == hwnd && timer.id == idTimer)) {
      stopped = stopped || !gone;
      dropAt(me, i);
    }
  }
  if (stopped)
    return TRUE;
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
