// The scroll bar class (predefined class 8): range, position and scroll-box
// size, the SBM_ messages, WM_VSCROLL / WM_HSCROLL to the owner for clicks
// on its arrows and page areas, for dragging its box and for the keys that
// scroll, and its picture.
//
// Layout along the bar: the arrow for "up" (top of a vertical bar, left of
// a horizontal one), the track, the arrow for "down". The first position is
// at the up end. Arrow length and box length come from the system values.
#include "win/controls/controls.hpp"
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
  bool tracking = false;    // the box is being dragged
  SHORT trackPosition = 0;  // where the dragged box is drawn
  LONG grabOffset = 0;      // pointer's distance from the box's up end when grabbed
  bool pressed = false;     // button 1 is down on the bar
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

// The bar's geometry along its length, measured from the up end.
struct Geometry {
  LONG length = 0;     // the whole bar
  LONG thickness = 0;
  LONG arrow = 0;
  LONG track = 0;      // between the arrows
  LONG box = 0;        // the box's length
  LONG boxStart = 0;   // from the up end of the bar
};

Geometry geometryOf(HWND hwnd, const ScrollState& s, SHORT position)
{
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  const bool vertical = isVertical(hwnd);
  Geometry g;
  g.length = vertical ? rect.yTop : rect.xRight;
  g.thickness = vertical ? rect.xRight : rect.yTop;
  g.arrow = std::min(WinQuerySysValue(HWND_DESKTOP, vertical ? SV_CYVSCROLLARROW : SV_CXHSCROLLARROW),
                     g.length / 2);
  g.track = std::max<LONG>(g.length - 2 * g.arrow, 0);
  LONG box = WinQuerySysValue(HWND_DESKTOP, vertical ? SV_CYVSLIDER : SV_CXHSLIDER);
  if ((WinQueryWindowULong(hwnd, QWL_STYLE) & SBS_THUMBSIZE) && s.total > 0 && s.visible > 0)
    box = std::max<LONG>(box, g.track * std::min(s.visible, s.total) / s.total);
  g.box = std::min(box, g.track);
  const LONG span = s.last - s.first;
  const LONG travel = g.track - g.box;
  g.boxStart = g.arrow + (span > 0 ? travel * (position - s.first) / span : 0);
  return g;
}

// The distance of a window point from the bar's up end.
LONG alongBar(HWND hwnd, MPARAM mp1, const Geometry& g)
{
  const LONG x = static_cast<SHORT>(mp1 & 0xFFFFu);
  const LONG y = static_cast<SHORT>((mp1 >> 16) & 0xFFFFu);
  return isVertical(hwnd) ? g.length - 1 - y : x;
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

void buttonDown(HWND hwnd, MPARAM mp1)
{
  if (!WinIsWindowEnabled(hwnd))
    return;
  const auto held = stateOf(hwnd);
  ScrollState& s = *held;
  const Geometry g = geometryOf(hwnd, s, s.position);
  const LONG at = alongBar(hwnd, mp1, g);
  ULONG command;
  if (at < g.arrow)
    command = SB_LINEUP;
  else if (at >= g.length - g.arrow)
    command = SB_LINEDOWN;
  else if (at < g.boxStart)
    command = SB_PAGEUP;
  else if (at >= g.boxStart + g.box)
    command = SB_PAGEDOWN;
  else
    command = SB_SLIDERTRACK;
  s.pressed = true;
  s.tracking = command == SB_SLIDERTRACK;
  s.trackPosition = s.position;
  s.grabOffset = at - g.boxStart;
  if (!s.tracking)
    notifyOwner(hwnd, s.position, command);
}

// The position at which the dragged box's up end lies `start` from the bar's
// up end, rounded to the nearest.
SHORT positionForBoxStart(const ScrollState& s, const Geometry& g, LONG start)
{
  const LONG travel = g.track - g.box;
  const LONG span = s.last - s.first;
  if (travel <= 0 || span <= 0)
    return s.first;
  const LONG offset = std::clamp<LONG>(start - g.arrow, 0, travel);
  return clampPosition(s, s.first + (offset * span + travel / 2) / travel);
}

void pointerMove(HWND hwnd, MPARAM mp1)
{
  const auto held = stateOf(hwnd);
  ScrollState& s = *held;
  if (!s.tracking)
    return;
  const Geometry g = geometryOf(hwnd, s, s.position);
  const SHORT moved = positionForBoxStart(s, g, alongBar(hwnd, mp1, g) - s.grabOffset);
  if (moved == s.trackPosition)
    return;
  s.trackPosition = moved;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  notifyOwner(hwnd, moved, SB_SLIDERTRACK);
}

void buttonUp(HWND hwnd)
{
  const auto s = stateOf(hwnd);
  if (!s->pressed)
    return;
  const bool wasTracking = s->tracking;
  s->pressed = s->tracking = false;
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
  const Geometry g = geometryOf(hwnd, s, s.tracking ? s.trackPosition : s.position);
  const bool vertical = isVertical(hwnd);
  // A span along the bar as a window rectangle.
  auto span = [&](LONG from, LONG to) {
    return vertical ? RECTL{0, g.length - to, g.thickness, g.length - from}
                    : RECTL{from, 0, to, g.thickness};
  };
  RECTL all = span(0, g.length);
  WinFillRect(hps, &all, SYSCLR_SCROLLBAR);
  RECTL up = span(0, g.arrow), down = span(g.length - g.arrow, g.length);
  RECTL box = span(g.boxStart, g.boxStart + g.box);
  WinFillRect(hps, &up, SYSCLR_BUTTONMIDDLE);
  WinFillRect(hps, &down, SYSCLR_BUTTONMIDDLE);
  WinFillRect(hps, &box, WinIsWindowEnabled(hwnd) ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT);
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
    case WM_MOUSEMOVE:
      pointerMove(hwnd, mp1);
      return TRUE;
    case WM_BUTTON1UP:
      buttonUp(hwnd);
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
