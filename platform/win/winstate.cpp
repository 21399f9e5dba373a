#include "win/winstate.hpp"

#include "kernel/calls.hpp"
#include "kernel/threadrec.hpp"

#include <chrono>
#include <cstring>

namespace nexa::win {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point startTime()
{
  static const Clock::time_point start = Clock::now();
  return start;
}

Window* makeSystemWindow(Desktop& desk, HWND h)
{
  Window* w = &desk.chunks[0].load()[h];  // slotOf would ask for the desktop being made
  w->generation = 0;
  static const WindowClass systemClass{"#0", WinDefWindowProc, 0, 0};
  w->wclass = &systemClass;
  w->proc.store(WinDefWindowProc);
  w->pid = detail::currentProcessId();
  w->handle.store(h);
  return w;
}

Desktop* makeDesktop()
{
  auto* desk = new Desktop;
  desk->chunks[0].store(new Window[kChunkSize]);
  registerPredefinedClasses(*desk);
  desk->desktopWindow = makeSystemWindow(*desk, HWND_DESKTOP);
  desk->desktopWindow->style.store(WS_VISIBLE);
  desk->desktopWindow->cx = NEXA_SCREEN_CX;
  desk->desktopWindow->cy = NEXA_SCREEN_CY;
  desk->objectWindow = makeSystemWindow(*desk, HWND_OBJECT);
  initColors(*desk);
  startTime();
  return desk;
}

// Ends the thread's part in the window system when the OS thread ends: its
// windows go without messages (no window procedure runs while the thread is
// being torn down), its queue closes and waiting senders get 0.
struct ThreadStateHolder {
  ThreadState* state = nullptr;
  ~ThreadStateHolder()
  {
    if (!state)
      return;
    {
      Desktop& desk = desktop();
      std::lock_guard lock(desk.lock);
      releaseWindowsOf(*state);
      if (state->hmq)
        desk.queues.erase(state->hmq);
      std::lock_guard own(state->mutex);
      state->hmq = 0;
    }
    forgetQueueAccelTable(state->tid);
    answerAllWithZero(*state);
    selfState = nullptr;
    delete state;
  }
};

thread_local ThreadStateHolder holder;

}  // namespace

constinit thread_local ThreadState* selfState NEXA_INITIAL_EXEC_TLS = nullptr;

Desktop& desktop()
{
  static Desktop* desk = makeDesktop();
  return *desk;
}

ThreadState& makeSelf()
{
  ThreadState* state = holder.state;
  if (!state) {
    state = new ThreadState;
    const auto& record = detail::currentThread();
    state->tid = record.tid;
    state->pid = record.pid;
    holder.state = state;
    selfState = state;
  }
  return *state;
}

ULONG messageTime()
{
  return static_cast<ULONG>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - startTime()).count());
}

void fail(ULONG code, std::string detail)
{
  detail::setWinError(NEXA_ERRORID(SEVERITY_ERROR, code), std::move(detail));
}

LockedWindow lockWindow(HWND h)
{
  LockedWindow locked{std::unique_lock(desktop().lock)};
  locked.window = findWindow(h);
  if (!locked.window)
    fail(PMERR_INVALID_HWND);
  return locked;
}

size_t copyCut(std::string_view text, char* buffer, size_t room)
{
  if (!buffer || room == 0)
    return 0;
  size_t count = text.size() < room - 1 ? text.size() : room - 1;
  // An empty view may carry no address at all, which memcpy must not get.
  if (count > 0)
    std::memcpy(buffer, text.data(), count);
  buffer[count] = '\0';
  return count;
}


}  // namespace nexa::win
