// Tracking a rectangle with the mouse, and the mouse pointer shown.
#include "gpi/images.hpp"
#include "win/winstate.hpp"

#include <nexa/win.h>

#include <algorithm>
#include <atomic>
#include <mutex>

using namespace nexa::win;

namespace {

// Replaced and read from whichever thread calls in, without a lock, so it is atomic. It starts as
// the arrow, and 0 is a legal value.
std::atomic<HPOINTER> shownPointer{nexa::gpi::systemPointerHandle(SPTR_ARROW)};

// A handle counts when either table holds it; both are searched under one lock.
bool isPointer(HPOINTER hptr)
{
  auto& images = nexa::gpi::store();
  std::lock_guard lock(images.mutex);
  return images.pointers.count(hptr) != 0 || images.systemPointers.count(hptr) != 0;
}

bool isButtonUp(ULONG msg)
{
  return msg == WM_BUTTON1UP || msg == WM_BUTTON2UP || msg == WM_BUTTON3UP;
}

// The rectangle moved by (dx, dy) on the sides the flags name, kept within
// the size limits and, when asked, inside the boundary.
RECTL tracked(const TRACKINFO& ti, const RECTL& start, LONG dx, LONG dy)
{
  RECTL r = start;
  const ULONG fs = ti.fs;
  // The full mask is compared because TF_MOVE combines several side flags: one side alone must not
  // pass as a whole move.
  const bool whole = (fs & TF_MOVE) == TF_MOVE;
  if (whole && (fs & TF_ALLINBOUNDARY)) {
    // A moved rectangle slides along the boundary instead of shrinking.
    const RECTL& b = ti.rclBoundary;
    // With sides 20 to 50 in a boundary of 0 to 100, dx may run from -20 to 50. A rectangle wider
    // than the boundary would turn the range around, which std::clamp forbids; the max then leaves
    // one value, the one that lines up the left sides.
    dx = std::clamp<LONG>(dx, b.xLeft - start.xLeft, std::max<LONG>(b.xLeft - start.xLeft, b.xRight - start.xRight));
    dy = std::clamp<LONG>(dy, b.yBottom - start.yBottom, std::max<LONG>(b.yBottom - start.yBottom, b.yTop - start.yTop));
  }
  if (fs & TF_LEFT)
    r.xLeft += dx;
  if (fs & TF_RIGHT)
    r.xRight += dx;
  if (fs & TF_BOTTOM)
    r.yBottom += dy;
  if (fs & TF_TOP)
    r.yTop += dy;
  if (!whole) {
    // One side moves: the size stays within its limits, the fixed side holds.
    auto limit = [](LONG& moving, LONG fixed, LONG sign, LONG least, LONG most) {
      // The sign makes the extent positive whichever side moves. With the right side fixed at 100,
      // a minimum of 10 and the left dragged to 95, the extent 5 is raised to 10 and the left
      // lands on 90. Dragging past the fixed side gives a negative extent, raised likewise.
      const LONG extent = std::clamp<LONG>((moving - fixed) * sign, least, std::max(least, most));
      moving = fixed + extent * sign;
    };
    if (fs & TF_LEFT)
      limit(r.xLeft, r.xRight, -1, ti.ptlMinTrackSize.x, ti.ptlMaxTrackSize.x);
    else if (fs & TF_RIGHT)
      limit(r.xRight, r.xLeft, 1, ti.ptlMinTrackSize.x, ti.ptlMaxTrackSize.x);
    if (fs & TF_BOTTOM)
      limit(r.yBottom, r.yTop, -1, ti.ptlMinTrackSize.y, ti.ptlMaxTrackSize.y);
    else if (fs & TF_TOP)
      limit(r.yTop, r.yBottom, 1, ti.ptlMinTrackSize.y, ti.ptlMaxTrackSize.y);
    // Applied after the size limits, so the boundary wins even where it cuts the rectangle below
    // its minimum size.
    if (fs & TF_ALLINBOUNDARY) {
      const RECTL& b = ti.rclBoundary;
      r.xLeft = std::clamp<LONG>(r.xLeft, b.xLeft, std::max(b.xLeft, b.xRight));
      r.xRight = std::clamp<LONG>(r.xRight, b.xLeft, std::max(b.xLeft, b.xRight));
      r.yBottom = std::clamp<LONG>(r.yBottom, b.yBottom, std::max(b.yBottom, b.yTop));
      r.yTop = std::clamp<LONG>(r.yTop, b.yBottom, std::max(b.yBottom, b.yTop));
    }
  }
  return r;
}

// The virtual key of a keystroke, 0 for none.
ULONG virtualKeyOf(const QMSG& keystroke)
{
  return (keystroke.mp1 & KC_VIRTUALKEY) ? (keystroke.mp2 >> 16) & 0xFFFFu : 0;
}

// The keys the loop takes: Esc, Enter and the arrows going down.
bool isTrackingKey(const QMSG& keystroke)
{
  switch (virtualKeyOf(keystroke)) {
    case VK_ESC:
    case VK_ENTER:
    case VK_NEWLINE:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      return !(keystroke.mp1 & KC_KEYUP);
    default:
      return false;
  }
}

LONG snapped(LONG delta, LONG grid)
{
  // Division truncates toward zero: with a grid of 8, 13 gives 8 and -13 gives -8. A grid of 0 or
  // 1 never reaches the division.
  return grid > 1 ? delta / grid * grid : delta;
}

}  // namespace

BOOL WinTrackRect(HWND hwnd, HPS, PTRACKINFO pti)
{
  if (injectedFailure("WinTrackRect"))
    return FALSE;
  if (!pti) {
    fail(PMERR_INVALID_PARAMETER, "no tracking record");
    return FALSE;
  }
  {
    // The lock ends with this block, so it is not held while the loop below takes input.
    std::lock_guard lock(desktop().lock);
    if (hwnd != HWND_DESKTOP && !findWindow(hwnd)) {
      fail(PMERR_INVALID_HWND);
      return FALSE;
    }
  }
  ThreadState& me = self();
  const POINTL start = me.lastTaken.qmsg.ptl;
  POINTL pointer = start;
  POINTL keyed{0, 0};  // what the arrow keys moved
  const LONG xStep = std::max<LONG>(pti->cxKeyboard, 1), yStep = std::max<LONG>(pti->cyKeyboard, 1);
  // Works from the untouched rclTrack and the total offset, so rounding does not pile up: on a
  // grid of 10, three moves of 4 give 12 and snap to 10, where snapping each would give 0. For
  // this reason rclTrack is written only on acceptance; Esc leaves it as it was.
  auto current = [&] {
    return tracked(*pti, pti->rclTrack, snapped(pointer.x - start.x + keyed.x, pti->cxGrid),
                   snapped(pointer.y - start.y + keyed.y, pti->cyGrid));
  };
  QMSG input{};
  while (takeTrackingInput(me, isTrackingKey, input)) {
    if (input.msg == WM_CHAR) {
      switch (virtualKeyOf(input)) {
        case VK_ESC: return FALSE;
        case VK_ENTER:
        case VK_NEWLINE: pti->rclTrack = current(); return TRUE;
        case VK_LEFT: keyed.x -= xStep; break;
        case VK_RIGHT: keyed.x += xStep; break;
        case VK_DOWN: keyed.y -= yStep; break;
        case VK_UP: keyed.y += yStep; break;
        default: break;
      }
      continue;
    }
    if (input.msg != WM_MOUSEMOVE && !isButtonUp(input.msg))
      continue;
    // Taken from a button release too, so the rectangle ends where the button came up. The arrow
    // offset is kept apart and survives this assignment.
    pointer = input.ptl;
    if (isButtonUp(input.msg)) {
      pti->rclTrack = current();
      return TRUE;
    }
  }
  return FALSE;
}

BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptr)
{
  if (injectedFailure("WinSetPointer"))
    return FALSE;
  if (hwndDesktop != HWND_DESKTOP) {
    fail(PMERR_INVALID_PARAMETER, "not the desktop");
    return FALSE;
  }
  if (hptr != 0 && !isPointer(hptr)) {
    fail(PMERR_INVALID_HPTR);
    return FALSE;
  }
  shownPointer = hptr;
  return TRUE;
}

HPOINTER WinQueryPointer(HWND hwndDesktop)
{
  if (injectedFailure("WinQueryPointer"))
    return 0;
  if (hwndDesktop != HWND_DESKTOP) {
    fail(PMERR_INVALID_PARAMETER, "not the desktop");
    return 0;
  }
  return shownPointer;
}
