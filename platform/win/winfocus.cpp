// The focus window and the active top-level window of the desktop.
#include "win/winstate.hpp"

#include <array>

namespace nexa::win {
namespace {

// Under the desktop lock: h when it still names a window, else 0.
HWND liveOrZero(HWND h)
{
  return h && findWindow(h) ? h : 0;
}

// Under the desktop lock: the ancestor (or w itself) that is a child of the
// desktop; null for a window under the object window.
Window* topLevelOf(Window* w)
{
  Window* desk = desktop().desktopWindow;
  while (w && w->parent != desk)
    w = w->parent;
  return w;
}

// WM_WINDOWPOSCHANGED with AWP_ACTIVATE: the window's place is unchanged.
void reportActivation(ThreadState& me, HWND active)
{
  std::array<SWP, 2> positions{};
  if (!WinQueryWindowPos(active, &positions[0]))
    return;
  positions[0].fl = SWP_ACTIVATE;
  positions[1] = positions[0];
  SpyRecord record(positions.data(), sizeof positions);
  sendMessage(me, active, WM_WINDOWPOSCHANGED, reinterpret_cast<MPARAM>(positions.data()),
              AWP_ACTIVATE);
}

struct FocusChange {
  HWND oldFocus = 0, newFocus = 0, oldActive = 0, newActive = 0;
};

// Moves the focus and the activation, then tells the windows concerned in
// the order the header gives. The state is changed first, so a window that
// asks during its message sees the new state.
void moveFocus(const FocusChange& change)
{
  auto [oldFocus, newFocus, oldActive, newActive] = change;
  {
    Desktop& desk = desktop();
    std::lock_guard lock(desk.lock);
    desk.focus = newFocus;
    desk.active = newActive;
    offerKeysLocked(desk);
  }
  {
    // The window that loses the activation remembers where its focus was,
    // to give it back when it is activated again.
    std::lock_guard lock(desktop().lock);
    Window* left = oldActive != newActive ? findWindow(oldActive) : nullptr;
    Window* focus = oldFocus ? findWindow(oldFocus) : nullptr;
    if (left && focus && topLevelOf(focus) == left)
      left->focusSave = oldFocus;
  }
  ThreadState& me = self();
  if (oldFocus && oldFocus != newFocus)
    sendMessage(me, oldFocus, WM_SETFOCUS, newFocus, FALSE);
  if (oldActive != newActive) {
    if (oldActive)
      sendMessage(me, oldActive, WM_ACTIVATE, FALSE, newActive);
    if (newActive) {
      sendMessage(me, newActive, WM_ACTIVATE, TRUE, oldActive);
      reportActivation(me, newActive);
    }
  }
  if (newFocus && oldFocus != newFocus)
    sendMessage(me, newFocus, WM_SETFOCUS, oldFocus, TRUE);
}

// Under the desktop lock: the window a focus call names (null for none) and
// the present focus and active window; false with the error set when hwnd
// names no application window.
bool focusTarget(HWND hwnd, Window*& w, FocusChange& change)
{
  Desktop& desk = desktop();
  change.oldFocus = liveOrZero(desk.focus);
  change.oldActive = liveOrZero(desk.active);
  w = nullptr;
  if (hwnd == 0 || hwnd == HWND_DESKTOP)
    return true;
  w = findWindow(hwnd);
  if (!w || !w->thread.load()) {
    fail(PMERR_INVALID_HWND);
    return false;
  }
  return true;
}

// Under the desktop lock: the focus a top-level window gets when it is
// activated: the focus it had when it lost the activation, if that window
// is still one of its own and shows, else the window itself.
HWND savedFocusLocked(Window& top)
{
  Window* saved = top.focusSave ? findWindow(top.focusSave) : nullptr;
  return saved && topLevelOf(saved) == &top && isVisible(*saved) ? top.focusSave
                                                                  : top.handle.load();
}

// Activates a top-level window (or the one holding w); false with the error
// set for none.
bool activate(HWND hwnd)
{
  FocusChange change;
  {
    std::lock_guard lock(desktop().lock);
    Window* w;
    if (!focusTarget(hwnd, w, change))
      return false;
    Window* top = topLevelOf(w);
    if (!top) {
      fail(PMERR_INVALID_PARAMETER);  // no window, or one under the object window
      return false;
    }
    change.newActive = top->handle.load();
    Window* focusWindow = change.oldFocus ? findWindow(change.oldFocus) : nullptr;
    change.newFocus = topLevelOf(focusWindow) == top ? change.oldFocus : savedFocusLocked(*top);
  }
  moveFocus(change);
  return true;
}

}  // namespace

HWND successorLocked(const Window& leaving)
{
  Desktop& desk = desktop();
  if (desk.active != leaving.handle.load() || leaving.parent != desk.desktopWindow)
    return 0;
  Window* next = topLevelOf(leaving.owner);
  if (!next || next == &leaving || next->destroying.load() || !isVisible(*next) ||
      next->thread.load() != leaving.thread.load())
    return 0;
  return next->handle.load();
}

void activateSuccessor(HWND successor)
{
  activate(successor);
}

}  // namespace nexa::win

using namespace nexa::win;

BOOL WinSetFocus(HWND, HWND hwnd)
{
  if (injectedFailure("WinSetFocus"))
    return FALSE;
  FocusChange change;
  {
    std::lock_guard lock(desktop().lock);
    Window* w;
    if (!focusTarget(hwnd, w, change))
      return FALSE;
    change.newFocus = w ? hwnd : 0;
    if (change.newFocus == change.oldFocus)
      return TRUE;
    Window* top = topLevelOf(w);
    change.newActive = top ? top->handle.load() : change.oldActive;
  }
  moveFocus(change);
  return TRUE;
}

HWND WinQueryFocus(HWND)
{
  if (injectedFailure("WinQueryFocus"))
    return 0;
  std::lock_guard lock(desktop().lock);
  return liveOrZero(desktop().focus);
}

BOOL WinSetActiveWindow(HWND, HWND hwnd)
{
  if (injectedFailure("WinSetActiveWindow"))
    return FALSE;
  return activate(hwnd) ? TRUE : FALSE;
}

HWND WinQueryActiveWindow(HWND)
{
  if (injectedFailure("WinQueryActiveWindow"))
    return 0;
  std::lock_guard lock(desktop().lock);
  return liveOrZero(desktop().active);
}
