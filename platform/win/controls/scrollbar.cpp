// The scroll bar class (predefined class 8): range, position and scroll-box
// size, the SBM_ messages, WM_VSCROLL / WM_HSCROLL to the owner for clicks
// on its arrows and page areas (again and again while held down), for
// dragging its box and for the keys that scroll, and its picture: the bars
// of scrollbars.hpp, with the first position at the up end.
#include "win/controls/controls.hpp"
#include "win/controls/scrollbars.hpp"
#include "win/winstate.hpp"

#include <nexa/gpi.h>

#include <algorithm>
#include <cstring>

namespace nexa::win {
namespace {

struct ScrollState {
  SHORT first = 0;
  SHORT last = 0;
  SHORT position = 0;
  SHORT visible = 0;
  SHORT total = 0;
  BarTracking pointer;
  SHORT trackPosition = 0;  // where the dragged box is drawn
};

PerWindowState<ScrollState>& bars()
{
  static auto* states = new PerWindowState<ScrollState>;
  return *states;
}

PerWindowState<ScrollState>::Handle stateOf(HWND hwnd)
{
  return bars().at(hwnd);
}

SHORT clampPosition(const ScrollState& s, LONG position)
{
  const LONG low = std::min(s.first, s.last), high = std::max(s.first, s.last);
  return static_cast<SHORT>(std::clamp(position, low, high));
}

bool isVertical(HWND hwnd)
{
  return WinQueryWindowULong(hwnd, QWL_STYLE) & SBS_VERT;
}

LONG lowest(const ScrollState& s)
{
  return std::min(s.first, s.last);
}

// The window as a bar with its box at the position. With SBS_THUMBSIZE the
// box is as long against the shaft as the visible items against all of them.
Bar barOf(HWND hwnd, const ScrollState& s, SHORT position)
{
  Bar bar;
  WinQueryWindowRect(hwnd, &bar.strip);
  bar.vertical = isVertical(hwnd);
  bar.enabled = WinIsWindowEnabled(hwnd);
  const LONG span = std::max(s.first, s.last) - lowest(s);
  bar.span.before = position - lowest(s);
  bar.span.after = span - bar.span.before;
  if ((WinQueryWindowULong(hwnd, QWL_STYLE) & SBS_THUMBSIZE) && s.visible > 0 && s.total > s.visible)
    bar.span.shown = static_cast<LONG>(static_cast<long long>(s.visible) * span / (s.total - s.visible));
  return bar;
}

void notifyOwner(HWND hwnd, SHORT position, ULONG command)
{
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner)
    return;
  const ULONG msg = isVertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
  WinSendMsg(owner, msg, WinQueryWindowUShort(hwnd, QWS_ID),
             (static_cast<ULONG>(position) & 0xFFFFu) | (command << 16));
}

ULONG commandOf(BarPart part)
{
  switch (part) {
    case BarPart::lineUp: return SB_LINEUP;
    case BarPart::lineDown: return SB_LINEDOWN;
    case BarPart::pageUp: return SB_PAGEUP;
    default: return SB_PAGEDOWN;
  }
}

POINTL pointOf(MPARAM mp1)
{
  return {static_cast<SHORT>(mp1 & 0xFFFFu), static_cast<SHORT>((mp1 >> 16) & 0xFFFFu)};
}

// Carries out what the pointer asked: a line or page to the owner, or the
// dragged box drawn at its new place (SB_SLIDERTRACK).
void scrollFor(HWND hwnd, const std::optional<BarTracking::Scroll>& scroll)
{
  if (!scroll)
    return;
  const auto held = stateOf(hwnd);
  ScrollState& s = *held;
  if (scroll->part != BarPart::box) {
    notifyOwner(hwnd, s.position, commandOf(scroll->part));
    return;
  }
  const SHORT moved = clampPosition(s, lowest(s) + scroll->before);
  if (moved == s.trackPosition)
    return;
  s.trackPosition = moved;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  notifyOwner(hwnd, moved, SB_SLIDERTRACK);
}

void buttonDown(HWND hwnd, MPARAM mp1)
{
  const auto held = stateOf(hwnd);
  ScrollState& s = *held;
  s.trackPosition = s.position;
  scrollFor(hwnd, s.pointer.press(hwnd, {barOf(hwnd, s, s.position)}, pointOf(mp1)));
}

void pointerMove(HWND hwnd, MPARAM mp1)
{
  const auto held = stateOf(hwnd);
  ScrollState& s = *held;
  scrollFor(hwnd, s.pointer.move({barOf(hwnd, s, s.position)}, pointOf(mp1)));
}

void repeat(HWND hwnd)
{
  const auto held = stateOf(hwnd);
  ScrollState& s = *held;
  scrollFor(hwnd, s.pointer.repeat(hwnd, {barOf(hwnd, s, s.position)}));
}

void buttonUp(HWND hwnd)
{
  const auto s = stateOf(hwnd);
  const bool wasTracking = s->pointer.active() && s->pointer.part() == BarPart::box;
  if (!s->pointer.release(hwnd))
    return;
  // The owner may set a position on the first: the end names the one the
  // bar had when released.
  const SHORT position = s->position;
  if (wasTracking) {
    WinInvalidateRect(hwnd, nullptr, FALSE);
    notifyOwner(hwnd, s->trackPosition, SB_SLIDERPOSITION);
  }
  notifyOwner(hwnd, position, SB_ENDSCROLL);
}

// The keys of a bar with the focus: the arrows along it and the page keys
// act as its arrows and page areas do, Home and End ask for its first and
// last positions (SB_SLIDERPOSITION); the release of one ends the scroll.
// A disabled bar passes them on, as every other key.
MRESULT useKey(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  const ULONG flags = mp1 & 0xFFFFu, vk = (mp2 >> 16) & 0xFFFFu;
  const bool vertical = isVertical(hwnd);
  ULONG command = 0;
  switch ((flags & KC_VIRTUALKEY) ? vk : 0) {
    case VK_UP: command = vertical ? SB_LINEUP : 0; break;
    case VK_DOWN: command = vertical ? SB_LINEDOWN : 0; break;
    case VK_LEFT: command = vertical ? 0 : SB_LINELEFT; break;
    case VK_RIGHT: command = vertical ? 0 : SB_LINERIGHT; break;
    case VK_PAGEUP: command = SB_PAGEUP; break;
    case VK_PAGEDOWN: command = SB_PAGEDOWN; break;
    case VK_HOME:
    case VK_END: command = SB_SLIDERPOSITION; break;
    default: break;
  }
  if (!command || !WinIsWindowEnabled(hwnd))
    return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  const auto s = stateOf(hwnd);
  if (flags & KC_KEYUP)
    notifyOwner(hwnd, s->position, SB_ENDSCROLL);
  else if (command == SB_SLIDERPOSITION)
    notifyOwner(hwnd, vk == VK_HOME ? s->first : s->last, command);
  else
    notifyOwner(hwnd, s->position, command);
  return TRUE;
}

void paint(HWND hwnd)
{
  const auto held = stateOf(hwnd);
  const ScrollState& s = *held;
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  if (!hps)
    return;
  const bool dragging = s.pointer.active() && s.pointer.part() == BarPart::box;
  drawBar(hps, barOf(hwnd, s, dragging ? s.trackPosition : s.position));
  WinEndPaint(hps);
}

void readControlData(HWND hwnd, const SBCDATA* data)
{
  const auto held = stateOf(hwnd);
  ScrollState& s = *held;
  if (data && data->cb >= sizeof(SBCDATA)) {
    s.first = data->posFirst;
    s.last = data->posLast;
    s.visible = data->cVisible;
    s.total = data->cTotal;
    s.position = clampPosition(s, data->posThumb);
  }
}

MRESULT windowParams(HWND hwnd, ULONG msg, WNDPARAMS* params)
{
  return controlDataParams<SBCDATA>(
      hwnd, msg, params,
      [hwnd](const SBCDATA& data) {
        readControlData(hwnd, &data);
        WinInvalidateRect(hwnd, nullptr, FALSE);
      },
      [hwnd] {
        const auto s = stateOf(hwnd);
        return SBCDATA{sizeof(SBCDATA), 0, s->first, s->last, s->position, s->visible, s->total};
      });
}

// A bar created with SBS_AUTOSIZE and no thickness gets the system's.
void autoSize(HWND hwnd, const CREATESTRUCT* create)
{
  if (!create || !(create->flStyle & SBS_AUTOSIZE))
    return;
  const bool vertical = create->flStyle & SBS_VERT;
  if ((vertical ? create->cx : create->cy) != 0)
    return;
  const LONG thickness = WinQuerySysValue(HWND_DESKTOP, vertical ? SV_CXVSCROLL : SV_CYHSCROLL);
  WinSetWindowPos(hwnd, 0, 0, 0, vertical ? thickness : create->cx,
                  vertical ? create->cy : thickness, SWP_SIZE | SWP_NOADJUST);
}

MRESULT repaint(HWND hwnd)
{
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return TRUE;
}

}  // namespace

MRESULT scrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (auto reply = followPress(hwnd, msg, mp1, mp2, [&] { pointerMove(hwnd, mp1); }, [&] { buttonUp(hwnd); },
                               [&] { repeat(hwnd); }))
    return *reply;
  switch (msg) {
    case WM_CREATE:
      readControlData(hwnd, reinterpret_cast<const SBCDATA*>(mp1));
      autoSize(hwnd, reinterpret_cast<const CREATESTRUCT*>(mp2));
      return 0;
    case WM_DESTROY:
      bars().erase(hwnd);
      return 0;
    case SBM_SETSCROLLBAR: {
      const auto s = stateOf(hwnd);
      s->first = static_cast<SHORT>(mp2 & 0xFFFFu);
      s->last = static_cast<SHORT>((mp2 >> 16) & 0xFFFFu);
      s->position = clampPosition(*s, static_cast<SHORT>(mp1 & 0xFFFFu));
      return repaint(hwnd);
    }
    case SBM_SETPOS: {
      const auto s = stateOf(hwnd);
      s->position = clampPosition(*s, static_cast<SHORT>(mp1 & 0xFFFFu));
      return repaint(hwnd);
    }
    case SBM_QUERYPOS:
      return static_cast<USHORT>(stateOf(hwnd)->position);
    case SBM_QUERYRANGE: {
      const auto s = stateOf(hwnd);
      return static_cast<USHORT>(s->first) | (static_cast<MRESULT>(static_cast<USHORT>(s->last)) << 16);
    }
    case SBM_SETTHUMBSIZE: {
      const auto s = stateOf(hwnd);
      s->visible = static_cast<SHORT>(mp1 & 0xFFFFu);
      s->total = static_cast<SHORT>((mp1 >> 16) & 0xFFFFu);
      return repaint(hwnd);
    }
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS:
      return windowParams(hwnd, msg, reinterpret_cast<WNDPARAMS*>(mp1));
    case WM_BUTTON1DOWN:
      buttonDown(hwnd, mp1);
      return TRUE;
    case WM_CHAR:
      return useKey(hwnd, mp1, mp2);
    case WM_PAINT:
      paint(hwnd);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace nexa::win
