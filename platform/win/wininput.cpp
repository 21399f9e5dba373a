// Input of the scripted user: keys for the focus window and mouse messages
// for the window under the pointer, queued for the window's thread and
// taken after its posted messages. A key is addressed as it is read, to the
// window that has the focus then: keys typed ahead reach the window that
// took the focus meanwhile (an edit opened, a field tabbed to).
#include "win/controls/controls.hpp"
#include "win/winstate.hpp"

#include <nexa/drag.h>
#include <nexa/sim.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>

namespace nexa::win {
namespace {

// The scripted user's own state: keys held down, the pointer and where
// each button went down. Guarded by the desktop lock.
struct UserState {
  std::set<ULONG> keysDown;  // by virtual key, else character, else scan code
  POINTL pointer{0, 0};
  POINTL downAt{-1, -1};
  bool movedSinceDown = false;
  int buttonHeld = 0;  // the button down now, 0 for none
  std::uint64_t made = 0;  // input messages made so far
  // The key that went down last and is held, which repeats as time passes.
  struct Repeat {
    ULONG vk, ch, scan, shift;
    std::uint64_t due;  // the desktop's time of its next repeat
  };
  std::optional<Repeat> repeating;
};

UserState& user()
{
  static UserState* state = new UserState;  // lives as long as the desktop
  return *state;
}

// Under the desktop lock, with the thread's mutex held: the thread has
// work.
void wakeForInput(ThreadState& owner)
{
  owner.arrivals.fetch_add(1, std::memory_order_release);
  if (owner.sleeping.load(std::memory_order_relaxed))
    owner.wake.notify_all();
}

// Under the desktop lock: a message of the user's made now, with the
// virtual keys held now.
InputMessage inputMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  InputMessage input{QMSG{hwnd, msg, mp1, mp2, messageTime(), user().pointer, 0}, {}, ++user().made, desktopTime()};
  for (ULONG key : user().keysDown)
    if (key <= 0xFFFFu)
      input.keysHeld.push_back(key);
  return input;
}

// Under the desktop lock: queues the message for the window's thread.
void queueInput(Window& w, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  ThreadState* owner = w.thread.load();
  if (!owner)
    return;
  InputMessage input = inputMessage(w.handle.load(), msg, mp1, mp2);
  std::lock_guard own(owner->mutex);
  owner->input.push_back(std::move(input));
  wakeForInput(*owner);
}

// The KC_ flags of the Shift, Ctrl and Alt keys held down (under the
// desktop lock).
ULONG shiftState()
{
  const auto& held = user().keysDown;
  return (held.count(VK_SHIFT) ? KC_SHIFT : 0) | (held.count(VK_CTRL) ? KC_CTRL : 0) |
         (held.count(VK_ALT) ? KC_ALT : 0);
}

// A key of the user's, with the flags of the Shift, Ctrl and Alt keys held
// down: it waits in the desktop's line of keys, for the window that has
// the focus when it is read.
void keyEvent(bool down, ULONG vk, ULONG ch, ULONG scan, ULONG shiftFlags)
{
  Desktop& desk = desktop();
  std::unique_lock lock(desk.lock);
  Window* focus = findWindow(desk.focus);
  ULONG flags = (shiftFlags | shiftState()) & 0xFFFFu;
  if (!focus || !focus->thread.load()) {
    // Nothing to type into; the system's switch keys work all the same.
    lock.unlock();
    if (down)
      switchKey(QMSG{0, WM_CHAR, flags | (vk ? KC_VIRTUALKEY : 0u), (vk & 0xFFFFu) << 16, 0, {0, 0}, 0});
    return;
  }
  if (ch)
    flags |= KC_CHAR;
  if (vk)
    flags |= KC_VIRTUALKEY;
  if (scan)
    flags |= KC_SCANCODE;
  auto& held = user().keysDown;
  // Tab with Shift is the back-tab key, down and up alike, as on every
  // desktop's keyboard.
  if (vk == VK_TAB && (down ? (flags & KC_SHIFT) != 0 : held.count(VK_BACKTAB) != 0))
    vk = VK_BACKTAB;
  const ULONG key = vk ? vk : ch ? 0x10000u | ch : 0x20000u | scan;
  if (held.count(key))
    flags |= KC_PREVDOWN;
  if (down) {
    held.insert(key);
  } else {
    flags |= KC_KEYUP | KC_PREVDOWN;
    held.erase(key);
  }
  const MPARAM mp1 = flags | (1u << 16) | ((scan & 0xFFu) << 24);
  const MPARAM mp2 = (ch & 0xFFFFu) | ((vk & 0xFFFFu) << 16);
  desk.keys.push_back(inputMessage(0, WM_CHAR, mp1, mp2));
  offerKeysLocked(desk);
}

MPARAM pointParam(POINTL local)
{
  return (static_cast<ULONG>(local.x) & 0xFFFFu) | ((static_cast<ULONG>(local.y) & 0xFFFFu) << 16);
}

ULONG buttonMessage(int button, ULONG first)
{
  return first + 3u * static_cast<ULONG>(button - 1);
}

// Sends one mouse message for the point; answers the window that got it:
// the window that holds the pointer (capture), else the one under it.
HWND mouseEvent(POINTL screen, ULONG msg)
{
  HWND target;
  {
    std::lock_guard lock(desktop().lock);
    user().pointer = screen;
    target = findWindow(desktop().capture) ? desktop().capture : 0;
  }
  if (!target)
    target = windowAtPoint(HWND_DESKTOP, screen, true);
  std::lock_guard lock(desktop().lock);
  Window* w = target != HWND_DESKTOP ? findWindow(target) : nullptr;
  if (!w)
    return 0;
  const POINTL origin = screenOrigin(*w);
  queueInput(*w, msg, pointParam({screen.x - origin.x, screen.y - origin.y}), shiftState() << 16);
  return target;
}

// Under the desktop lock: the key goes down or up for the repeat of a held
// key. Shift, Ctrl and Alt do not repeat, nor end another key's repeat.
void noteRepeat(bool down, ULONG vk, ULONG ch, ULONG scan, ULONG shiftFlags, std::uint64_t delay)
{
  if (vk == VK_SHIFT || vk == VK_CTRL || vk == VK_ALT || vk == VK_ALTGRAF)
    return;
  auto& repeating = user().repeating;
  const bool same = repeating && repeating->vk == vk && repeating->ch == ch && repeating->scan == scan;
  if (!down) {
    if (same)
      repeating.reset();
  } else if (!same) {
    repeating = UserState::Repeat{vk, ch, scan, shiftFlags, desktopTime() + delay};
  }
}

}  // namespace

void offerKeysLocked(Desktop& desk)
{
  const Window* focus = findWindow(desk.focus);
  ThreadState* owner = focus ? focus->thread.load() : nullptr;
  if (desk.keys.empty() || !owner)
    return;
  std::lock_guard own(owner->mutex);
  owner->keysOffered = true;
  wakeForInput(*owner);
}

bool takeInput(ThreadState& me, HWND hwndFilter, ULONG first, ULONG last, bool remove, QMSG& out)
{
  {
    std::lock_guard lock(me.mutex);
    if (me.input.empty() && !me.keysOffered)
      return false;
  }
  Desktop& desk = desktop();
  std::lock_guard treeLock(desk.lock);
  // The keys go to the focus window as it is now; without one, to none.
  const Window* focus = findWindow(desk.focus);
  const bool keysForMe = focus && focus->thread.load() == &me;
  if (!focus)
    desk.keys.clear();
  std::lock_guard lock(me.mutex);
  me.keysOffered = keysForMe && !desk.keys.empty();
  auto passes = [&](const QMSG& qmsg) {
    return inRange(qmsg.msg, first, last) && (!hwndFilter || underFilter(qmsg.hwnd, hwndFilter));
  };
  const auto own =
      std::find_if(me.input.begin(), me.input.end(), [&](const InputMessage& m) { return passes(m.qmsg); });
  InputMessage* key = me.keysOffered ? &desk.keys.front() : nullptr;
  if (key) {
    key->qmsg.hwnd = focus->handle.load();
    if (!passes(key->qmsg) || (own != me.input.end() && own->order < key->order))
      key = nullptr;  // keys come in order: the first waits, and those behind it
  }
  if (!key && own == me.input.end())
    return false;
  InputMessage& taken = key ? *key : *own;
  out = taken.qmsg;
  me.lastTaken = PostedMessage{out, me.tid};
  if (remove) {
    me.keysHeld = std::move(taken.keysHeld);
    me.inputMadeAt = taken.madeAt;
    if (key)
      desk.keys.pop_front();
    else
      me.input.erase(own);
    me.keysOffered = keysForMe && !desk.keys.empty();
  }
  return true;
}

bool takeTrackingInput(ThreadState& me, const std::function<bool(const QMSG&)>& wanted, QMSG& out)
{
  Desktop& desk = desktop();
  std::lock_guard treeLock(desk.lock);
  const Window* focus = findWindow(desk.focus);
  std::lock_guard lock(me.mutex);
  const std::uint64_t mouseOrder = me.input.empty() ? UINT64_MAX : me.input.front().order;
  // The loop's keys are taken wherever the focus is: the person's hands are
  // on the tracking.
  auto key = std::find_if(desk.keys.begin(), desk.keys.end(),
                          [&](const InputMessage& m) { return m.order < mouseOrder && wanted(m.qmsg); });
  if (key == desk.keys.end() && me.input.empty())
    return false;
  InputMessage taken;
  if (key != desk.keys.end()) {
    taken = std::move(*key);
    desk.keys.erase(key);
  } else {
    taken = std::move(me.input.front());
    me.input.pop_front();
  }
  out = taken.qmsg;
  me.lastTaken = PostedMessage{out, me.tid};
  me.keysHeld = std::move(taken.keysHeld);
  me.keysOffered = focus && focus->thread.load() == &me && !desk.keys.empty();
  return true;
}

std::optional<std::uint64_t> keyRepeatDue()
{
  std::lock_guard lock(desktop().lock);
  if (!user().repeating)
    return std::nullopt;
  return user().repeating->due;
}

void repeatHeldKey()
{
  const auto rate = static_cast<std::uint64_t>(std::max<LONG>(WinQuerySysValue(HWND_DESKTOP, SV_KEYREPEATRATE), 1));
  std::optional<UserState::Repeat> key;
  {
    std::lock_guard lock(desktop().lock);
    if (!user().repeating)
      return;
    key = user().repeating;
    user().repeating->due = std::max(key->due, desktopTime()) + rate;
  }
  keyEvent(true, key->vk, key->ch, key->scan, key->shift);
}

}  // namespace nexa::win

LONG WinGetKeyState(HWND, LONG vkey)
{
  using namespace nexa::win;
  if (injectedFailure("WinGetKeyState"))
    return 0;
  const std::vector<ULONG>& held = self().keysHeld;
  return std::find(held.begin(), held.end(), static_cast<ULONG>(vkey)) != held.end() ? 0x8000 : 0;
}

namespace nexa::sim {

using namespace nexa::win;

void keyDown(ULONG virtualKey, ULONG character, ULONG scanCode, ULONG shiftFlags)
{
  keyEvent(true, virtualKey, character, scanCode, shiftFlags);
  const auto delay = static_cast<std::uint64_t>(WinQuerySysValue(HWND_DESKTOP, SV_KEYREPEATDELAY));
  std::lock_guard lock(desktop().lock);
  noteRepeat(true, virtualKey, character, scanCode, shiftFlags, delay);
}

void keyUp(ULONG virtualKey, ULONG character, ULONG scanCode, ULONG shiftFlags)
{
  keyEvent(false, virtualKey, character, scanCode, shiftFlags);
  std::lock_guard lock(desktop().lock);
  noteRepeat(false, virtualKey, character, scanCode, shiftFlags, 0);
}

void pressKey(ULONG virtualKey, ULONG character, ULONG scanCode, ULONG shiftFlags)
{
  keyDown(virtualKey, character, scanCode, shiftFlags);
  keyUp(virtualKey, character, scanCode, shiftFlags);
}

void typeText(const char* text)
{
  // The US keyboard's rows by scan code: unshifted and shifted signs.
  static const char* const plain[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static const char* const shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  static const ULONG rowStart[] = {2, 16, 30, 43};
  for (const char* p = text ? text : ""; *p; ++p) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    ULONG vk = 0, scan = 0, shift = 0;
    switch (ch) {
      case '\n':
      case '\r': vk = VK_NEWLINE; scan = 28; break;
      case '\t': vk = VK_TAB; scan = 15; break;
      case '\b': vk = VK_BACKSPACE; scan = 14; break;
      case ' ': vk = VK_SPACE; scan = 57; break;
      default:
        for (int row = 0; row < 4 && !scan; ++row) {
          if (const char* at = std::strchr(plain[row], ch); at && ch) {
            scan = rowStart[row] + static_cast<ULONG>(at - plain[row]);
          } else if (const char* up = std::strchr(shifted[row], ch); up && ch) {
            scan = rowStart[row] + static_cast<ULONG>(up - shifted[row]);
            shift = KC_SHIFT;
          }
        }
    }
    pressKey(vk, ch == '\n' ? '\r' : ch, scan, shift);
  }
}

void mouseMove(POINTL screen)
{
  {
    std::lock_guard lock(desktop().lock);
    const bool moved = screen.x != user().pointer.x || screen.y != user().pointer.y;
    // Moving with button 2 held starts a drag: the window that got the
    // button down is asked to begin one, at the point where it went down.
    if (moved && !user().movedSinceDown && user().buttonHeld == 2) {
      if (Window* w = findWindow(desktop().capture)) {
        const POINTL origin = screenOrigin(*w);
        queueInput(*w, WM_BEGINDRAG,
                   pointParam({user().downAt.x - origin.x, user().downAt.y - origin.y}),
                   shiftState() << 16);
      }
    }
    if (moved)
      user().movedSinceDown = true;
  }
  mouseEvent(screen, WM_MOUSEMOVE);
}

void buttonDown(POINTL screen, int button)
{
  bool captured;
  {
    std::lock_guard lock(desktop().lock);
    captured = findWindow(desktop().capture) != nullptr;
  }
  if (!captured)
    endMenusOutside(windowAtPoint(HWND_DESKTOP, screen, true));
  HWND got = mouseEvent(screen, buttonMessage(button, WM_BUTTON1DOWN));
  std::lock_guard lock(desktop().lock);
  desktop().capture = got;
  user().downAt = screen;
  user().movedSinceDown = false;
  user().buttonHeld = button;
}

void buttonUp(POINTL screen, int button)
{
  bool clicked;
  {
    std::lock_guard lock(desktop().lock);
    clicked = !user().movedSinceDown && screen.x == user().downAt.x && screen.y == user().downAt.y;
    user().buttonHeld = 0;
  }
  mouseEvent(screen, buttonMessage(button, WM_BUTTON1UP));
  if (clicked)
    mouseEvent(screen, WM_BUTTON1CLICK + 3u * static_cast<ULONG>(button - 1));
  std::lock_guard lock(desktop().lock);
  desktop().capture = 0;
}

void click(POINTL screen, int button)
{
  mouseMove(screen);
  buttonDown(screen, button);
  buttonUp(screen, button);
}

void doubleClick(POINTL screen, int button)
{
  click(screen, button);
  HWND got = mouseEvent(screen, buttonMessage(button, WM_BUTTON1DBLCLK));
  {
    std::lock_guard lock(desktop().lock);
    desktop().capture = got;
  }
  mouseEvent(screen, buttonMessage(button, WM_BUTTON1UP));
  std::lock_guard lock(desktop().lock);
  desktop().capture = 0;
}

void drag(POINTL from, POINTL to, int button, int steps)
{
  mouseMove(from);
  buttonDown(from, button);
  steps = steps < 1 ? 1 : steps;
  for (int i = 1; i <= steps; ++i)
    mouseMove({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
  buttonUp(to, button);
}

POINTL screenPoint(HWND window, POINTL at)
{
  std::lock_guard lock(desktop().lock);
  Window* w = findWindow(window);
  if (!w)
    return at;
  const POINTL origin = screenOrigin(*w);
  return {origin.x + at.x, origin.y + at.y};
}

POINTL screenPoint(HWND window)
{
  LONG cx = 0, cy = 0;
  {
    std::lock_guard lock(desktop().lock);
    if (Window* w = findWindow(window)) {
      cx = w->cx;
      cy = w->cy;
    }
  }
  return screenPoint(window, {cx / 2, cy / 2});
}

}  // namespace nexa::sim
