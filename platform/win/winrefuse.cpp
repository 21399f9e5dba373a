// Refused messages: the simulation can make the next message of one kind to
// a window of one predefined class fail, as a control that cannot carry out
// a request would, without the class ever seeing it.
#include "win/winstate.hpp"

#include "kernel/calls.hpp"

#include <nexa/sim.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <vector>

namespace nexa::win {

namespace {

struct Refusal {
  ULONG classId;  // 0xFFFF0000 + n
  ULONG msg;
  MRESULT reply;
  ERRORID error;
};

struct RefusalState {
  std::mutex mutex;
  std::vector<Refusal> waiting;  // oldest first
};

RefusalState& refusals()
{
  static RefusalState* state = new RefusalState;  // lives until the process ends
  return *state;
}

}  // namespace

std::atomic<bool> refusalsWaiting{false};

std::optional<MRESULT> takeRefusal(HWND h, ULONG msg)
{
  const WindowClass* wclass = nullptr;
  {
    std::lock_guard lock(desktop().lock);
    if (Window* w = findWindow(h))
      wclass = w->wclass;
  }
  if (!wclass)
    return std::nullopt;
  RefusalState& state = refusals();
  std::lock_guard lock(state.mutex);
  auto refusal = std::find_if(state.waiting.begin(), state.waiting.end(), [&](const Refusal& r) {
    return r.msg == msg && findClass(reinterpret_cast<PCSZ>(std::uintptr_t{r.classId})) == wclass;
  });
  if (refusal == state.waiting.end())
    return std::nullopt;
  Refusal taken = *refusal;
  state.waiting.erase(refusal);
  refusalsWaiting.store(!state.waiting.empty(), std::memory_order_relaxed);
  detail::setWinError(taken.error);
  return taken.reply;
}

}  // namespace nexa::win

namespace nexa::sim {

void refuseNextMessage(ULONG classId, ULONG msg, MRESULT reply, ERRORID error)
{
  win::RefusalState& state = win::refusals();
  std::lock_guard lock(state.mutex);
  state.waiting.push_back({classId, msg, reply, error});
  win::refusalsWaiting.store(true, std::memory_order_relaxed);
}

void clearRefusals()
{
  win::RefusalState& state = win::refusals();
  std::lock_guard lock(state.mutex);
  state.waiting.clear();
  win::refusalsWaiting.store(false, std::memory_order_relaxed);
}

}  // namespace nexa::sim
