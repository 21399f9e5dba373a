/*
 * Keeps the process-wide call log and the queue of injected failures behind one mutex. The
 * functions in nexa::sim change that state and recompute callsWatched, the flag enterCall reads to
 * decide whether enterWatchedCall runs at all. That function then logs the call with the calling
 * thread's id and hands back the first queued answer whose name matches.
 */
#include "kernel/calls.hpp"

#include "kernel/threadrec.hpp"
#include <nexa/sim.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace nexa::detail {

std::atomic<bool> callsWatched{false};

namespace {

struct Injection {
  std::string call;
  Injected answer;
};

struct CallState {
  std::mutex mutex;
  bool logging = false;
  std::vector<sim::LoggedCall> log;
  std::deque<Injection> injections;
};

CallState& state()
{
  static CallState* calls = new CallState;
  return *calls;
}

// Call this with the mutex held, after any change to logging or injections: a stale false would
// let enterCall pass by a queued failure.
void updateActive(CallState& calls)
{
  callsWatched.store(calls.logging || !calls.injections.empty());
}

}  // namespace

Injected enterWatchedCall(const char* name)
{
  TID caller = currentThread().tid;
  CallState& calls = state();
  std::lock_guard lock(calls.mutex);
  if (calls.logging)
    calls.log.push_back({name, caller});
  for (auto it = calls.injections.begin(); it != calls.injections.end(); ++it) {
    if (it->call == name) {
      // Copied out first, because erase destroys the element.
      Injected answer = it->answer;
      calls.injections.erase(it);
      updateActive(calls);
      return answer;
    }
  }
  return {};
}

void setWinError(ERRORID error, std::string detail)
{
  ThreadRecord& thread = currentThread();
  thread.lastError = error;
  thread.lastErrorDetail = std::move(detail);
}

}  // namespace nexa::detail

namespace nexa::sim {

void startCallLog()
{
  auto& calls = detail::state();
  std::lock_guard lock(calls.mutex);
  calls.log.clear();
  calls.logging = true;
  detail::updateActive(calls);
}

std::vector<LoggedCall> stopCallLog()
{
  auto& calls = detail::state();
  std::lock_guard lock(calls.mutex);
  calls.logging = false;
  detail::updateActive(calls);
  return std::move(calls.log);
}

void failNextCall(const char* call, APIRET rc, ERRORID error)
{
  auto& calls = detail::state();
  std::lock_guard lock(calls.mutex);
  // Queued twice for one name, failures answer its next two calls in order.
  calls.injections.push_back({call, {true, rc, error}});
  detail::updateActive(calls);
}

void clearInjectedFailures()
{
  auto& calls = detail::state();
  std::lock_guard lock(calls.mutex);
  calls.injections.clear();
  detail::updateActive(calls);
}

}  // namespace nexa::sim
