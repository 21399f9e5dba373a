// The focus window and the active top-level window of the desktop.
#include "win/controls/controls.hpp"
#include "win/winstate.hpp"

#include <nexa/drag.h>

#include <array>
#include <optional>
#include <vector>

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

// Under the desktop lock: a frame that a person's switch can bring up: a
// top-level frame that shows and is enabled (minimized or not).
bool isSwitchableLocked(const Window& w)
{
  return w.parent == desktop().desktopWindow && w.wclass && (w.wclass->style & CS_FRAME) &&
         w.thread.load() && !w.destroying.load() && isVisible(w) && !(w.style.load() & WS_DISABLED);
}

// Under the desktop lock: a top-level window that can take the activation
// and the focus: it shows, is enabled and is not minimized.
bool takesActivationLocked(const Window& w)
{
  return w.thread.load() && !w.destroying.load() && isVisible(w) &&
         !(w.style.load() & (WS_DISABLED | WS_MINIMIZED));
}

// Under the desktop lock: the front-most frame of the desktop that shows, or
// null.
Window* frontFrameLocked()
{
  for (Window* w = desktop().desktopWindow->firstChild; w; w = w->next)
    if (isSwitchableLocked(*w))
      return w;
  return nullptr;
}

}  // namespace

bool ownedByLocked(const Window& w, const Window& by)
{
  int depth = 0;  // an owner chain that runs in a circle ends somewhere
  for (Window* owner = w.owner; owner && depth < 64; ++depth) {
    Window* top = topLevelOf(owner);
    if (top == &by)
      return true;
    owner = top ? top->owner : nullptr;
  }
  return false;
}

std::optional<HWND> successorLocked(const Window& leaving)
{
  Desktop& desk = desktop();
  if (desk.active != leaving.handle.load() || leaving.parent != desk.desktopWindow)
    return std::nullopt;
  const auto takes = [&](const Window* w) {
    return w && w != &leaving && w->thread.load() == leaving.thread.load() && takesActivationLocked(*w);
  };
  // The next frame in the z-order: behind it, then round from the front.
  Window* const front = desk.desktopWindow->firstChild;
  for (Window* w = leaving.next ? leaving.next : front; w && w != &leaving; w = w->next ? w->next : front)
    if (isSwitchableLocked(*w) && takes(w))
      return w->handle.load();
  if (Window* owner = topLevelOf(leaving.owner); takes(owner))
    return owner->handle.load();
  return HWND{0};
}

void activateSuccessor(HWND successor)
{
  if (successor) {
    activate(successor);
    return;
  }
  FocusChange change;
  {
    std::lock_guard lock(desktop().lock);
    Window* none;
    focusTarget(0, none, change);
  }
  moveFocus(change);
}

void giveUpActivation(HWND frame)
{
  std::optional<HWND> successor;
  {
    std::lock_guard lock(desktop().lock);
    if (Window* w = findWindow(frame))
      successor = successorLocked(*w);
  }
  if (successor)
    activateSuccessor(*successor);
}

void bringToFront(HWND hwnd)
{
  HWND top = 0, inFront = 0;
  {
    std::lock_guard lock(desktop().lock);
    Window* w = topLevelOf(findWindow(hwnd));
    if (!w || !isSwitchableLocked(*w))
      return;
    top = w->handle.load();
  }
  // A frame that waits for its modal dialog comes forward as that dialog.
  if (HWND dialog = modalDialogOver(top)) {
    bringToFront(dialog);
    return;
  }
  {
    std::lock_guard lock(desktop().lock);
    Window* w = findWindow(top);
    if (!w)
      return;
    // In front of the front-most frame: behind the windows in front of it.
    Window* front = frontFrameLocked();
    if (front && front != w)
      inFront = front->prev ? front->prev->handle.load() : HWND_TOP;
  }
  if (inFront)
    WinSetWindowPos(top, inFront, 0, 0, 0, 0, SWP_ZORDER);
  // The windows it owns come with it and stay in front of it, in their
  // order (a modeless dialog over its frame).
  std::vector<HWND> owned;  // front first
  HWND slot = HWND_TOP;     // what they go behind
  {
    std::lock_guard lock(desktop().lock);
    Window* w = findWindow(top);
    if (!w)
      return;
    slot = w->prev ? w->prev->handle.load() : HWND_TOP;
    for (Window* other = desktop().desktopWindow->firstChild; other; other = other->next)
      if (other != w && isVisible(*other) && ownedByLocked(*other, *w))
        owned.push_back(other->handle.load());
  }
  for (auto o = owned.rbegin(); o != owned.rend(); ++o)
    if (*o != slot)
      WinSetWindowPos(*o, slot, 0, 0, 0, 0, SWP_ZORDER);
  activate(top);
}

bool activateOnPress(const QMSG& qmsg)
{
  const ULONG msg = qmsg.msg;
  const bool button = (msg >= WM_BUTTON1DOWN && msg <= WM_BUTTON3DBLCLK) ||
                      (msg >= WM_BUTTON1MOTIONSTART && msg <= WM_BEGINDRAG);
  if (!button)
    return false;
  const bool press = msg == WM_BUTTON1DOWN || msg == WM_BUTTON2DOWN || msg == WM_BUTTON3DOWN;
  HWND frame = 0;
  {
    std::lock_guard lock(desktop().lock);
    Window* top = topLevelOf(findWindow(qmsg.hwnd));
    if (!top || !isSwitchableLocked(*top))
      return false;
    frame = top->handle.load();
    if (press && !takesActivationLocked(*top))
      return false;
  }
  const bool waits = modalDialogOver(frame) != 0;
  if (press)
    bringToFront(frame);  // a frame that waits for its dialog brings the dialog
  return waits;
}

bool switchKey(const QMSG& qmsg)
{
  const ULONG flags = qmsg.mp1 & 0xFFFFu;
  const ULONG vk = (qmsg.mp2 >> 16) & 0xFFFFu;
  if (qmsg.msg != WM_CHAR || (flags & (KC_KEYUP | KC_CTRL)) || !(flags & KC_ALT) ||
      !(flags & KC_VIRTUALKEY) || (vk != VK_TAB && vk != VK_ESC))
    return false;
  switchFrames(vk == VK_ESC);
  return true;
}

void switchFrames(bool toBack)
{
  HWND from = 0, to = 0;
  bool minimized = false;
  {
    std::lock_guard lock(desktop().lock);
    Window* active = topLevelOf(findWindow(liveOrZero(desktop().active)));
    // The frames in z-order, front first, and the next one after the active
    // frame, round to the front-most.
    std::vector<Window*> frames;
    size_t after = 0;
    for (Window* w = desktop().desktopWindow->firstChild; w; w = w->next) {
      if (w == active)
        after = frames.size();
      else if (isSwitchableLocked(*w) && (!toBack || takesActivationLocked(*w)))
        frames.push_back(w);
    }
    if (frames.empty())
      return;
    Window* next = frames[after % frames.size()];
    from = active ? active->handle.load() : 0;
    to = next->handle.load();
    minimized = next->style.load() & WS_MINIMIZED;
  }
  endMenusOutside(to);
  if (toBack && from)
    WinSetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
  if (minimized)
    WinSendMsg(to, WM_SYSCOMMAND, SC_RESTORE, CMDSRC_ACCELERATOR);
  bringToFront(to);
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
