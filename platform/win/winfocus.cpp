// The focus window and the active top-level window of the desktop.
#include "win/winstate.hpp"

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

// Moves the focus and the activation, then tells the windows concerned in
// the order the header gives. The state is changed first, so a window that
// asks during its message sees the new state.
void moveFocus(HWND oldFocus, HWND newFocus, HWND oldActive, HWND newActive)
{
  {
    Desktop& desk = desktop();
    std::lock_guard lock(desk.lock);
    desk.focus = newFocus;
    desk.active = newActive;
  }
  ThreadState& me = self();
  if (oldFocus && oldFocus != newFocus)
    sendMessage(me, oldFocus, WM_SETFOCUS, newFocus, FALSE);
  if (oldActive != newActive) {
    if (oldActive)
      sendMessage(me, oldActive, WM_ACTIVATE, FALSE, newActive);
    if (newActive)
      sendMessage(me, newActive, WM_ACTIVATE, TRUE, oldActive);
  }
  if (newFocus && oldFocus != newFocus)
    sendMessage(me, newFocus, WM_SETFOCUS, oldFocus, TRUE);
}

// Under the desktop lock: the window a focus call names (0 for none), or
// false with the error set when it names no application window.
bool focusTarget(HWND hwnd, Window*& w)
{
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

}  // namespace
}  // namespace nexa::win

using namespace nexa::win;

BOOL WinSetFocus(HWND, HWND hwnd)
{
  if (injectedFailure("WinSetFocus"))
    return FALSE;
  HWND oldFocus, newFocus, oldActive, newActive;
  {
    Desktop& desk = desktop();
    std::lock_guard lock(desk.lock);
    Window* w;
    if (!focusTarget(hwnd, w))
      return FALSE;
    oldFocus = liveOrZero(desk.focus);
    oldActive = liveOrZero(desk.active);
    newFocus = w ? hwnd : 0;
    if (newFocus == oldFocus)
      return TRUE;
    Window* top = topLevelOf(w);
    newActive = top ? top->handle.load() : oldActive;
  }
  moveFocus(oldFocus, newFocus, oldActive, newActive);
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
  HWND oldFocus, newFocus, oldActive, newActive;
  {
    Desktop& desk = desktop();
    std::lock_guard lock(desk.lock);
    Window* w;
    if (!focusTarget(hwnd, w))
      return FALSE;
    Window* top = topLevelOf(w);
    if (!top) {
      fail(PMERR_INVALID_PARAMETER);  // no window, or one under the object window
      return FALSE;
    }
    oldFocus = liveOrZero(desk.focus);
    oldActive = liveOrZero(desk.active);
    newActive = top->handle.load();
    Window* focusWindow = oldFocus ? findWindow(oldFocus) : nullptr;
    newFocus = topLevelOf(focusWindow) == top ? oldFocus : newActive;
  }
  moveFocus(oldFocus, newFocus, oldActive, newActive);
  return TRUE;
}

HWND WinQueryActiveWindow(HWND)
{
  if (injectedFailure("WinQueryActiveWindow"))
    return 0;
  std::lock_guard lock(desktop().lock);
  return liveOrZero(desktop().active);
}
