// The scroll bars' geometry, picture and pointer (scrollbars.hpp).
#include "win/controls/scrollbars.hpp"

#include <nexa/gpi.h>

#include <algorithm>

namespace nexa::win {

// Works out where a bar's arrows, shaft and box lie, and uses that one geometry for hit testing,
// drawing and dragging. Positions are distances from the bar's up end; along and spanRect convert
// from and to window coordinates. BarTracking remembers a press between calls: press records the
// bar, part and pointer, move and repeat answer from that record, and release ends it. The bar is
// remembered by index, so callers must pass their bars in the same order throughout a press.
void startRepeat(HWND hwnd, bool first)
{
  WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer,
                static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, first ? SV_FIRSTSCROLLRATE : SV_SCROLLRATE)));
}

namespace {

LONG whole(const BarSpan& span)
{
  return std::max<LONG>(span.before, 0) + std::max<LONG>(span.shown, 0) + std::max<LONG>(span.after, 0);
}

LONG scrollable(const BarSpan& span)
{
  return std::max<LONG>(span.before, 0) + std::max<LONG>(span.after, 0);
}

// The distance of a window point from the bar's up end.
LONG along(const Bar& bar, POINTL point)
{
  // yTop lies just outside the strip, so the topmost row, yTop - 1, is distance 0.
  return bar.vertical ? bar.strip.yTop - 1 - point.y : point.x - bar.strip.xLeft;
}

// A span along the bar from its up end, as a window rectangle.
RECTL spanRect(const Bar& bar, LONG from, LONG to)
{
  const RECTL& s = bar.strip;
  // Window y grows upward, so the farther distance becomes the lower edge: with yTop 100, 0 to 20
  // gives y 80 to 100.
  return bar.vertical ? RECTL{s.xLeft, s.yTop - to, s.xRight, s.yTop - from}
                      : RECTL{s.xLeft + from, s.yBottom, s.xLeft + to, s.yTop};
}

ULONG systemRgb(LONG index)
{
  return static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, index, 0)) & 0xFFFFFFu;
}

}  // namespace

BarGeometry geometryOf(const Bar& bar)
{
  const RECTL& s = bar.strip;
  BarGeometry g;
  g.length = std::max<LONG>(bar.vertical ? s.yTop - s.yBottom : s.xRight - s.xLeft, 0);
  // Half the length is the limit, so the arrows of a short bar never overlap.
  g.arrow = std::min(WinQuerySysValue(HWND_DESKTOP, bar.vertical ? SV_CYVSCROLLARROW : SV_CXHSCROLLARROW),
                     g.length / 2);
  g.track = std::max<LONG>(g.length - 2 * g.arrow, 0);
  g.boxStart = g.arrow;
  const LONG all = whole(bar.span), movable = scrollable(bar.span);
  // Leaves box at 0, which partAt and drawBar test, and keeps zero divisors from the divisions
  // below.
  if (movable <= 0 || all <= 0 || g.track <= 0)
    return g;
  const LONG least = WinQuerySysValue(HWND_DESKTOP, bar.vertical ? SV_CYVSLIDER : SV_CXHSLIDER);
  // With track 100 and a span of 30, 20, 50, the box is 20 long, unless the system minimum is
  // larger. The product is 64-bit so that large spans don't overflow.
  const auto proportional = static_cast<LONG>(static_cast<long long>(g.track) * std::max<LONG>(bar.span.shown, 0) / all);
  g.box = std::min(std::max(least, proportional), g.track);
  // Scales by the shaft left free by the box, so the box touches the down arrow exactly when
  // nothing lies after. In the example above, 80 * 30 / 80 puts it 30 past the arrow.
  g.boxStart = g.arrow + static_cast<LONG>(static_cast<long long>(g.track - g.box) *
                                           std::max<LONG>(bar.span.before, 0) / movable);
  return g;
}

BarPart partAt(const Bar& bar, POINTL point)
{
  const RECTL& s = bar.strip;
  if (point.x < s.xLeft || point.x >= s.xRight || point.y < s.yBottom || point.y >= s.yTop)
    return BarPart::none;
  const BarGeometry g = geometryOf(bar);
  const LONG at = along(bar, point);
  if (at < g.arrow)
    return BarPart::lineUp;
  if (at >= g.length - g.arrow)
    return BarPart::lineDown;
  if (g.box == 0)
    return BarPart::none;  // a shaft with nothing to scroll
  if (at < g.boxStart)
    return BarPart::pageUp;
  if (at >= g.boxStart + g.box)
    return BarPart::pageDown;
  return BarPart::box;
}

LONG beforeAt(const Bar& bar, LONG start)
{
  const BarGeometry g = geometryOf(bar);
  const LONG travel = g.track - g.box;
  const LONG movable = scrollable(bar.span);
  if (travel <= 0 || movable <= 0)
    return std::max<LONG>(bar.span.before, 0);
  const LONG offset = std::clamp<LONG>(start - g.arrow, 0, travel);
  // Adding half of travel rounds to the nearest unit: with travel 80 and movable 8, offset 14
  // gives 1 and offset 15 gives 2.
  return static_cast<LONG>((static_cast<long long>(offset) * movable + travel / 2) / travel);
}

void drawBar(HPS hps, const Bar& bar)
{
  const BarGeometry g = geometryOf(bar);
  if (g.length <= 0)
    return;
  fillRgb(hps, bar.strip, systemRgb(SYSCLR_SCROLLBAR));
  const ULONG face = systemRgb(SYSCLR_BUTTONMIDDLE), dark = systemRgb(SYSCLR_BUTTONDARK);
  const struct {
    RECTL rect;
    Toward toward;
  } arrows[] = {{spanRect(bar, 0, g.arrow), bar.vertical ? Toward::up : Toward::left},
                {spanRect(bar, g.length - g.arrow, g.length), bar.vertical ? Toward::down : Toward::right}};
  for (const auto& arrow : arrows) {
    fillRgb(hps, arrow.rect, face);
    drawFrame(hps, arrow.rect, static_cast<LONG>(dark));
    drawArrowMark(hps, arrow.rect, arrow.toward, static_cast<LONG>(bar.enabled ? dark : systemRgb(SYSCLR_BUTTONLIGHT)));
  }
  if (g.box > 0)
    fillRgb(hps, spanRect(bar, g.boxStart, g.boxStart + g.box),
            bar.enabled ? dark : systemRgb(SYSCLR_BUTTONLIGHT));
}

std::optional<BarTracking::Scroll> BarTracking::press(HWND hwnd, const std::vector<Bar>& bars, POINTL point)
{
  for (size_t i = 0; i < bars.size(); ++i) {
    const BarPart part = bars[i].enabled ? partAt(bars[i], point) : BarPart::none;
    if (part == BarPart::none)
      continue;
    pressed = true;
    pressedBar = i;
    pressedPart = part;
    pointer = point;
    // move subtracts this, so a box grabbed 4 from its up end doesn't jump to the pointer.
    grab = along(bars[i], point) - geometryOf(bars[i]).boxStart;
    if (part == BarPart::box)
      return std::nullopt;
    startRepeat(hwnd, true);
    return Scroll{i, part, 0};
  }
  return std::nullopt;
}

std::optional<BarTracking::Scroll> BarTracking::move(const std::vector<Bar>& bars, POINTL point)
{
  // Stored even when no box is dragged, because repeat tests the latest point.
  pointer = point;
  if (!pressed || pressedPart != BarPart::box || pressedBar >= bars.size())
    return std::nullopt;
  const Bar& bar = bars[pressedBar];
  return Scroll{pressedBar, BarPart::box, beforeAt(bar, along(bar, point) - grab)};
}

std::optional<BarTracking::Scroll> BarTracking::repeat(HWND hwnd, const std::vector<Bar>& bars)
{
  if (!pressed || pressedPart == BarPart::box || pressedBar >= bars.size())
    return std::nullopt;
  // Restarted before the hit test, so the repeat resumes when the pointer returns to the part.
  startRepeat(hwnd, false);
  if (partAt(bars[pressedBar], pointer) != pressedPart)
    return std::nullopt;
  return Scroll{pressedBar, pressedPart, 0};
}

bool BarTracking::release(HWND hwnd)
{
  if (!pressed)
    return false;
  pressed = false;
  // A box drag started no timer.
  if (pressedPart != BarPart::box)
    WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer);
  return true;
}

}  // namespace nexa::win
