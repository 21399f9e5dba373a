// The slider class (predefined class 38): a shaft with an arm, tick marks
// and their texts on the primary scale, detents, arrow buttons, the SLM_
// messages, WM_CONTROL to the owner and, with SLS_OWNERDRAW, WM_DRAWITEM for
// its parts. The arrow keys along the shaft move the arm as its buttons do,
// Home and End to either end.
//
// Geometry is worked out along the shaft and across it, then turned into
// window coordinates: along is x for a horizontal slider and y for a
// vertical one. The arm's offset counts pixels from the home end (left or
// bottom, the other end with SLS_HOMERIGHT); a tick's offset is where the
// arm stands on it. Scale 1's ticks and texts lie above (right of) the
// shaft, scale 2's below (left of) it; detents lie on the other side.
#include "win/controls/controls.hpp"
#include "win/winstate.hpp"

#include <nexa/gpi.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

namespace nexa::win {
namespace {

constexpr LONG kMargin = 4;       // between the window's ends and the shaft or buttons
constexpr LONG kButton = 14;      // each arrow button's length along the shaft
constexpr LONG kEdgeRoom = 16;    // across: room for ticks beside a shaft aligned to an edge
constexpr USHORT kShaftBreadth = 8;
constexpr USHORT kArmLength = 10;
constexpr USHORT kDetentLength = 4;
constexpr LONG kTickGap = 2;      // between the shaft and its ticks

struct SliderState {
  USHORT ticks[2] = {0, 0};
  USHORT spacing[2] = {0, 0};
  std::map<USHORT, USHORT> tickSizes;   // primary-scale tick -> length; absent: 0
  std::map<USHORT, std::string> texts;  // primary-scale tick -> text
  std::map<ULONG, USHORT> detents;      // id -> offset
  ULONG nextDetent = 1;
  USHORT shaftBreadth = kShaftBreadth;
  bool shaftPlaced = false;  // SMA_SHAFTPOSITION given: the shaft stays there
  POINTL shaftAt{0, 0};
  USHORT armLength = kArmLength;
  USHORT armBreadth = kShaftBreadth + 8;
  LONG armOffset = 0;
  // The tick the arm was put on (in ticks, by a step or a snap): it stays on
  // that tick as the shaft's length changes, also from none at all before
  // the slider has its size.
  std::optional<LONG> armTick;
  bool dragging = false;
  LONG grab = 0;  // the pointer's distance from the arm's low end when grabbed
};

PerWindowState<SliderState>& sliders()
{
  static auto* states = new PerWindowState<SliderState>;
  return *states;
}

int primaryScale(ULONG style)
{
  return (style & SLS_PRIMARYSCALE2) ? 1 : 0;
}

// Where everything lies, along and across the shaft, in window pixels.
struct Geometry {
  bool vertical = false;
  bool homeHigh = false;      // home at the right or top
  LONG length = 0, breadth = 0;  // the window's, along and across
  LONG shaftStart = 0, shaftLength = 0;
  LONG shaftLow = 0, shaftBreadth = 0;  // across
  LONG armLength = 0, armBreadth = 0;
  LONG range = 1;             // positions the arm can take
  LONG buttonsStart = -1;     // along; -1 without buttons
  int scale = 0;              // the primary scale
  LONG ticks = 0, spacing = 0;

  // The arm's low end along the window for an offset from home.
  LONG armStart(LONG offset) const
  {
    return shaftStart + (homeHigh ? shaftLength - armLength - offset : offset);
  }
  // The offset whose arm has its low end at `start`, within the range.
  LONG offsetAt(LONG start) const
  {
    const LONG offset = homeHigh ? shaftStart + shaftLength - armLength - start : start - shaftStart;
    return std::clamp<LONG>(offset, 0, range - 1);
  }
  // The arm's offset on the tick; -1 for a tick beyond the shaft or none.
  LONG tickOffset(LONG tick) const
  {
    if (tick < 0 || tick >= ticks)
      return -1;
    const LONG offset = spacing ? tick * spacing : (ticks > 1 ? tick * (range - 1) / (ticks - 1) : 0);
    return offset < range ? offset : -1;
  }
  LONG nearestTick(LONG offset) const
  {
    LONG best = 0, bestDistance = -1;
    for (LONG tick = 0; tick < ticks; ++tick) {
      const LONG at = tickOffset(tick);
      if (at < 0)
        break;
      const LONG distance = std::abs(at - offset);
      if (bestDistance < 0 || distance < bestDistance) {
        best = tick;
        bestDistance = distance;
      }
    }
    return best;
  }
  // The window rectangle of spans along and across.
  RECTL rect(LONG alongFrom, LONG alongTo, LONG acrossFrom, LONG acrossTo) const
  {
    return vertical ? RECTL{acrossFrom, alongFrom, acrossTo, alongTo}
                    : RECTL{alongFrom, acrossFrom, alongTo, acrossTo};
  }
  LONG armLow() const { return shaftLow + shaftBreadth / 2 - armBreadth / 2; }
  // Across: where the marks beside the shaft begin, clear of shaft and arm,
  // on the high (scale 1) and the low (scale 2) side.
  LONG highEdge() const { return std::max(shaftLow + shaftBreadth, armLow() + armBreadth) + kTickGap; }
  LONG lowEdge() const { return std::min(shaftLow, armLow()) - kTickGap; }
  POINTL point(LONG along, LONG across) const
  {
    return vertical ? POINTL{across, along} : POINTL{along, across};
  }
};

// Where the arm stands now: on its tick while it was put on one the shaft
// has, else where it was put, within the shaft as it is now.
LONG armAt(const Geometry& g, const SliderState& s)
{
  if (s.armTick && g.tickOffset(*s.armTick) >= 0)
    return g.tickOffset(*s.armTick);
  return std::clamp<LONG>(s.armOffset, 0, g.range - 1);
}

// A place for the arm: an offset in pixels, and the tick when it is put on
// one.
struct ArmPlace {
  LONG offset = 0;
  std::optional<LONG> tick;
};

void placeArm(SliderState& s, const ArmPlace& at)
{
  s.armOffset = at.offset;
  s.armTick = at.tick;
}

// A primary-scale tick's length (0 when none was set) and its text (empty
// when it has none).
LONG tickSize(const SliderState& s, LONG tick)
{
  const auto sized = s.tickSizes.find(static_cast<USHORT>(tick));
  return sized == s.tickSizes.end() ? 0 : sized->second;
}

const std::string& tickText(const SliderState& s, LONG tick)
{
  static const std::string none;
  const auto text = s.texts.find(static_cast<USHORT>(tick));
  return text == s.texts.end() ? none : text->second;
}

// How far a tick's text reaches across: its width beside a vertical shaft,
// its height beside a horizontal one.
LONG textBreadth(HWND hwnd, const Geometry& g, const std::string& text)
{
  return g.vertical ? textWidth(hwnd, text) : textHeight(hwnd);
}

// How far the primary scale's ticks and their texts reach across, beyond
// the edge where they begin; 0 when nothing is drawn there.
LONG marksReach(HWND hwnd, const Geometry& g, const SliderState& s)
{
  LONG reach = 0;
  for (LONG tick = 0; tick < g.ticks && g.tickOffset(tick) >= 0; ++tick) {
    const std::string& text = tickText(s, tick);
    const LONG beyond = text.empty() ? 0 : 1 + textBreadth(hwnd, g, text);
    reach = std::max(reach, tickSize(s, tick) + beyond);
  }
  return reach;
}

// Moves a shaft the slider placed itself (not one SMA_SHAFTPOSITION put)
// across, so that the marks beside it are drawn whole: away from the edge
// they would cross, as far as what lies on its other side leaves room.
void fitAcross(HWND hwnd, Geometry& g, const SliderState& s)
{
  const LONG reach = marksReach(hwnd, g, s);
  const LONG detents = s.detents.empty() ? 0 : kDetentLength;
  const LONG highReach = g.scale == 0 ? reach : detents, lowReach = g.scale == 0 ? detents : reach;
  const LONG low = std::min({g.shaftLow, g.armLow(), lowReach ? g.lowEdge() - lowReach : g.shaftLow});
  const LONG high = std::max({g.shaftLow + g.shaftBreadth, g.armLow() + g.armBreadth,
                              highReach ? g.highEdge() + highReach : 0});
  if (high > g.breadth)
    g.shaftLow -= std::min(high - g.breadth, std::max<LONG>(low, 0));
  else if (low < 0)
    g.shaftLow += std::min(-low, g.breadth - high);
}

Geometry geometryOf(HWND hwnd, const SliderState& s)
{
  const ULONG style = styleOf(hwnd);
  RECTL window{};
  WinQueryWindowRect(hwnd, &window);
  Geometry g;
  g.vertical = style & SLS_VERTICAL;
  g.homeHigh = style & SLS_HOMERIGHT;
  g.length = g.vertical ? window.yTop : window.xRight;
  g.breadth = g.vertical ? window.xRight : window.yTop;
  const bool buttons = style & (SLS_BUTTONSLEFT | SLS_BUTTONSRIGHT);
  const bool buttonsHigh = style & SLS_BUTTONSRIGHT;
  const LONG buttonsLength = buttons ? 2 * kButton : 0;
  g.shaftLength = std::max<LONG>(g.length - 2 * kMargin - buttonsLength, 0);
  g.shaftStart = kMargin + (buttons && !buttonsHigh ? buttonsLength : 0);
  if (buttons)
    g.buttonsStart = buttonsHigh ? g.length - kMargin - buttonsLength : kMargin;
  g.shaftBreadth = s.shaftBreadth;
  if (style & SLS_BOTTOM)
    g.shaftLow = kEdgeRoom;
  else if (style & SLS_TOP)
    g.shaftLow = g.breadth - g.shaftBreadth - kEdgeRoom;
  else
    g.shaftLow = (g.breadth - g.shaftBreadth) / 2;
  if (s.shaftPlaced) {
    g.shaftStart = g.vertical ? s.shaftAt.y : s.shaftAt.x;
    g.shaftLow = g.vertical ? s.shaftAt.x : s.shaftAt.y;
  }
  g.armLength = std::min<LONG>(s.armLength, g.shaftLength);
  g.armBreadth = s.armBreadth;
  g.range = std::max<LONG>(g.shaftLength - g.armLength + 1, 1);
  g.scale = primaryScale(style);
  g.ticks = s.ticks[g.scale];
  g.spacing = s.spacing[g.scale];
  if (!s.shaftPlaced)
    fitAcross(hwnd, g, s);
  return g;
}

// A tick's point: at its middle along, just beyond the shaft's edge on its
// scale's side. Kept off both axes.
POINTL tickPoint(const Geometry& g, LONG offset)
{
  const LONG along = g.armStart(offset) + g.armLength / 2;
  const LONG across = g.scale == 0 ? g.highEdge() : g.lowEdge() - 1;
  return g.point(std::max<LONG>(along, 1), std::max<LONG>(across, 1));
}

MRESULT pair(LONG low, LONG high)
{
  return (static_cast<ULONG>(low) & 0xFFFFu) | ((static_cast<ULONG>(high) & 0xFFFFu) << 16);
}

USHORT lowHalf(MPARAM mp)
{
  return static_cast<USHORT>(mp & 0xFFFFu);
}

USHORT highHalf(MPARAM mp)
{
  return static_cast<USHORT>((mp >> 16) & 0xFFFFu);
}

void notifyOwner(HWND hwnd, USHORT code, LONG offset)
{
  if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
    WinSendMsg(owner, WM_CONTROL, WinQueryWindowUShort(hwnd, QWS_ID) | (static_cast<ULONG>(code) << 16),
               static_cast<MPARAM>(offset));
}

// ---- Drawing ----

// Asks the owner to draw the part when the slider is owner-drawn; true when it did.
bool ownerDrew(HWND hwnd, HPS hps, LONG part, const RECTL& rect)
{
  if (!(styleOf(hwnd) & SLS_OWNERDRAW))
    return false;
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner)
    return false;
  OWNERITEM item{hwnd, hps, 0, 0, 0, 0, rect, part, 0};
  return WinSendMsg(owner, WM_DRAWITEM, WinQueryWindowUShort(hwnd, QWS_ID),
                    reinterpret_cast<MPARAM>(&item)) != 0;
}

// A tick's text: beyond its tick, centred on it along the shaft but kept
// inside the window at the shaft's ends.
void drawTickText(HWND hwnd, HPS hps, const Geometry& g, LONG along, LONG end, const std::string& text,
                  LONG ink)
{
  const bool above = g.scale == 0;
  const LONG breadth = textBreadth(hwnd, g, text);
  const LONG span = g.vertical ? textHeight(hwnd) : textWidth(hwnd, text);  // along the shaft
  const LONG start = std::max<LONG>(std::min(along - span / 2, g.length - span), 0);
  const LONG near = above ? end + 1 : end - 1 - breadth;
  RECTL box = g.rect(start, start + span, near, near + breadth);
  WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &box, ink, 0, DT_LEFT | DT_BOTTOM);
}

void drawTicksAndTexts(HWND hwnd, HPS hps, const Geometry& g, const SliderState& s, LONG ink)
{
  const bool above = g.scale == 0;
  for (LONG tick = 0; tick < g.ticks; ++tick) {
    const LONG offset = g.tickOffset(tick);
    if (offset < 0)
      break;
    const LONG along = g.armStart(offset) + g.armLength / 2;
    const LONG size = tickSize(s, tick);
    const LONG edge = above ? g.highEdge() : g.lowEdge();
    const LONG end = above ? edge + size : edge - size;
    if (size > 0)
      fillRgb(hps, g.rect(along, along + 1, std::min(edge, end), std::max(edge, end)), ink);
    if (!tickText(s, tick).empty())
      drawTickText(hwnd, hps, g, along, end, tickText(s, tick), ink);
  }
}

void paint(HWND hwnd)
{
  const auto held = sliders().at(hwnd);
  const SliderState& s = *held;
  const PaintScope painting(hwnd, nullptr);
  const HPS hps = painting.space();
  if (!hps)
    return;
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  const Geometry g = geometryOf(hwnd, s);
  const LONG background = presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_DIALOGBACKGROUND);
  const LONG ink = presColor(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT);
  const LONG border = presColor(hwnd, PP_BORDERCOLOR, SYSCLR_WINDOWFRAME);
  const LONG armColor = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONMIDDLE, 0);
  const LONG buttonColor = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONLIGHT, 0);

  RECTL all{};
  WinQueryWindowRect(hwnd, &all);
  if (!ownerDrew(hwnd, hps, SDA_BACKGROUND, all))
    fillRgb(hps, all, background);

  const RECTL shaft = g.rect(g.shaftStart, g.shaftStart + g.shaftLength, g.shaftLow,
                             g.shaftLow + g.shaftBreadth);
  if (!ownerDrew(hwnd, hps, SDA_SLIDERSHAFT, shaft)) {
    fillRgb(hps, shaft, WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0));
    drawFrame(hps, shaft, border);
  }
  const LONG armStart = g.armStart(armAt(g, s));
  if (styleOf(hwnd) & SLS_RIBBONSTRIP) {
    // From the home end of the shaft to the arm's middle, inside the shaft's frame.
    const LONG middle = armStart + g.armLength / 2;
    const LONG from = g.homeHigh ? middle : g.shaftStart + 1;
    const LONG to = g.homeHigh ? g.shaftStart + g.shaftLength - 1 : middle;
    const RECTL ribbon = g.rect(from, to, g.shaftLow + 1, g.shaftLow + g.shaftBreadth - 1);
    if (!ownerDrew(hwnd, hps, SDA_RIBBONSTRIP, ribbon))
      fillRgb(hps, ribbon, WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEBACKGROUND, 0));
  }
  drawTicksAndTexts(hwnd, hps, g, s, ink);
  // Detents: short marks on the side away from the primary scale.
  for (const auto& [id, offset] : s.detents) {
    const LONG along = g.armStart(offset) + g.armLength / 2;
    const LONG edge = g.scale == 0 ? g.lowEdge() - kDetentLength : g.highEdge();
    fillRgb(hps, g.rect(along - 1, along + 2, edge, edge + kDetentLength), ink);
  }
  if (g.buttonsStart >= 0) {
    const LONG low = g.shaftLow + g.shaftBreadth / 2 - kButton / 2;
    for (int i = 0; i < 2; ++i) {
      const RECTL button = g.rect(g.buttonsStart + i * kButton, g.buttonsStart + (i + 1) * kButton, low,
                                  low + kButton);
      fillRgb(hps, button, buttonColor);
      drawFrame(hps, button, border);
      // The button nearer the low end moves the arm toward it.
      const bool low = i == 0;
      drawArrowMark(hps, button, g.vertical ? (low ? Toward::down : Toward::up) : (low ? Toward::left : Toward::right),
                    ink);
    }
  }
  const RECTL arm = g.rect(armStart, armStart + g.armLength, g.armLow(), g.armLow() + g.armBreadth);
  if (!ownerDrew(hwnd, hps, SDA_SLIDERARM, arm)) {
    fillRgb(hps, arm, armColor);
    drawFrame(hps, arm, border);
  }
}

// ---- Changes ----

void repaint(HWND hwnd)
{
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// The offset within range, on the nearest tick when the slider snaps.
ArmPlace settle(HWND hwnd, const Geometry& g, LONG offset)
{
  offset = std::clamp<LONG>(offset, 0, g.range - 1);
  if ((styleOf(hwnd) & SLS_SNAPTOINCREMENT) && g.ticks > 0) {
    const LONG tick = g.nearestTick(offset);
    return {g.tickOffset(tick), tick};
  }
  return {offset, std::nullopt};
}

// The failure reply of a message whose tick the primary scale does not
// have (or has beyond the shaft), with the error that says so.
MRESULT noTick(LONG tick, MRESULT reply)
{
  return refuse(reply, PMERR_INVALID_TICK, "Tick: " + std::to_string(tick) + ".");
}

MRESULT noDetent(ULONG id, MRESULT reply)
{
  return refuse(reply, PMERR_INVALID_DETENT, "Id: " + std::to_string(id) + ".");
}

MRESULT queryInfo(HWND hwnd, USHORT selector, USHORT type)
{
  const auto held = sliders().at(hwnd);
  const SliderState& s = *held;
  const Geometry g = geometryOf(hwnd, s);
  switch (selector) {
    case SMA_SHAFTDIMENSIONS:
      return pair(g.shaftLength, g.shaftBreadth);
    case SMA_SHAFTPOSITION: {
      const POINTL at = g.point(g.shaftStart, g.shaftLow);
      return pair(at.x, at.y);
    }
    case SMA_SLIDERARMDIMENSIONS:
      return pair(g.armLength, g.armBreadth);
    case SMA_SLIDERARMPOSITION:
      if (type == SMA_INCREMENTVALUE)
        return pair(s.armTick && g.tickOffset(*s.armTick) >= 0 ? *s.armTick : g.nearestTick(armAt(g, s)), 0);
      return pair(armAt(g, s), g.range);
    default:
      return 0;
  }
}

MRESULT setInfo(HWND hwnd, USHORT selector, USHORT type, MPARAM mp2)
{
  const auto held = sliders().at(hwnd);
  SliderState& s = *held;
  const Geometry g = geometryOf(hwnd, s);
  switch (selector) {
    case SMA_SHAFTDIMENSIONS:
      if (lowHalf(mp2) == 0)
        return refuse(FALSE, PMERR_INVALID_PARAMETER, "The breadth is 0.");
      s.shaftBreadth = lowHalf(mp2);
      break;
    case SMA_SHAFTPOSITION: {
      const POINTL at{static_cast<SHORT>(lowHalf(mp2)), static_cast<SHORT>(highHalf(mp2))};
      s.shaftPlaced = true;
      s.shaftAt = at;
      break;
    }
    case SMA_SLIDERARMDIMENSIONS:
      if (lowHalf(mp2) == 0 || highHalf(mp2) == 0)
        return refuse(FALSE, PMERR_INVALID_PARAMETER, "A dimension is 0.");
      s.armLength = lowHalf(mp2);
      s.armBreadth = highHalf(mp2);
      s.armOffset = std::clamp<LONG>(s.armOffset, 0,
                                     std::max<LONG>(g.shaftLength - std::min<LONG>(s.armLength, g.shaftLength), 0));
      break;
    case SMA_SLIDERARMPOSITION:
      if (type == SMA_INCREMENTVALUE) {
        // A shaft of no length yet (the slider is not laid out) takes any
        // tick of its scale, for when it has one.
        const auto tick = static_cast<LONG>(mp2 & 0xFFFFu);
        const LONG offset = g.tickOffset(tick);
        if (tick >= g.ticks || (offset < 0 && g.shaftLength > 0))
          return noTick(tick, FALSE);
        placeArm(s, {std::max<LONG>(offset, 0), tick});
      } else {
        placeArm(s, settle(hwnd, g, static_cast<LONG>(mp2 & 0xFFFFu)));
      }
      break;
    default:
      return refuse(FALSE, PMERR_INVALID_PARAMETER, "Selector: " + std::to_string(selector) + ".");
  }
  repaint(hwnd);
  return TRUE;
}

MRESULT queryScaleText(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  const auto held = sliders().at(hwnd);
  const SliderState& s = *held;
  const Geometry g = geometryOf(hwnd, s);
  const USHORT tick = lowHalf(mp1), size = highHalf(mp1);
  if (tick >= g.ticks)
    return noTick(tick, 0xFFFF);
  const std::string& text = tickText(s, tick);
  auto* buffer = reinterpret_cast<char*>(mp2);
  if (!buffer || size == 0)
    return text.size();
  const size_t copied = std::min<size_t>(text.size(), size - 1u);
  std::memcpy(buffer, text.data(), copied);
  buffer[copied] = '\0';
  return copied;
}

MRESULT windowParams(HWND hwnd, ULONG msg, WNDPARAMS* params)
{
  return controlDataParams<SLDCDATA>(
      hwnd, msg, params,
      [hwnd](const SLDCDATA& data) {
        const auto held = sliders().at(hwnd);
        SliderState& s = *held;
        s.ticks[0] = data.usScale1Increments;
        s.spacing[0] = data.usScale1Spacing;
        s.ticks[1] = data.usScale2Increments;
        s.spacing[1] = data.usScale2Spacing;
        repaint(hwnd);
      },
      [hwnd] {
        const auto held = sliders().at(hwnd);
        const SliderState& s = *held;
        return SLDCDATA{sizeof(SLDCDATA), s.ticks[0], s.spacing[0], s.ticks[1], s.spacing[1]};
      });
}

// ---- The user ----

LONG alongOf(const Geometry& g, MPARAM mp1)
{
  return g.vertical ? static_cast<SHORT>(highHalf(mp1)) : static_cast<SHORT>(lowHalf(mp1));
}

void moveByUser(HWND hwnd, SliderState& s, const Geometry& g, const ArmPlace& to, USHORT code)
{
  if (to.offset == armAt(g, s) && code != SLN_CHANGE)
    return;
  placeArm(s, to);
  repaint(hwnd);
  notifyOwner(hwnd, code, to.offset);
}

// An arrow button or key moves the arm one tick toward the low or the high
// end of the window (one pixel without ticks).
void step(HWND hwnd, SliderState& s, const Geometry& g, bool towardLow)
{
  const bool decrease = towardLow != g.homeHigh;
  const LONG from = armAt(g, s);
  ArmPlace target{std::clamp<LONG>(from + (decrease ? -1 : 1), 0, g.range - 1), std::nullopt};
  if (g.ticks > 1) {
    const LONG tick = std::clamp<LONG>(g.nearestTick(from) + (decrease ? -1 : 1), 0, g.ticks - 1);
    if (const LONG at = g.tickOffset(tick); at >= 0)
      target = {at, tick};
  }
  if (target.offset != from)  // at the end already: nothing moved, nothing to tell
    moveByUser(hwnd, s, g, target, SLN_CHANGE);
}

// Home and End put the arm at the home end or the far one: on the first or
// the last tick the shaft has, else its first or last position.
void toEnd(HWND hwnd, SliderState& s, const Geometry& g, bool home)
{
  ArmPlace target{home ? 0 : g.range - 1, std::nullopt};
  if (g.ticks > 0) {
    LONG tick = home ? 0 : g.ticks - 1;
    while (tick > 0 && g.tickOffset(tick) < 0)
      --tick;
    target = {g.tickOffset(tick), tick};
  }
  if (target.offset != armAt(g, s))
    moveByUser(hwnd, s, g, target, SLN_CHANGE);
}

// The arrow keys along the shaft move the arm, and Home and End put it at
// either end, unless the slider is read-only or disabled; every other key
// goes on to the owner.
MRESULT key(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  const ULONG flags = mp1 & 0xFFFFu;
  const ULONG vk = highHalf(mp2);
  const bool vertical = styleOf(hwnd) & SLS_VERTICAL;
  const ULONG lowKey = vertical ? VK_DOWN : VK_LEFT;
  const ULONG highKey = vertical ? VK_UP : VK_RIGHT;
  const bool movable = WinIsWindowEnabled(hwnd) && !(styleOf(hwnd) & SLS_READONLY);
  const bool ends = vk == VK_HOME || vk == VK_END;
  if (!(flags & KC_VIRTUALKEY) || (vk != lowKey && vk != highKey && !ends) || !movable)
    return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  if (!(flags & KC_KEYUP)) {
    const auto held = sliders().at(hwnd);
    SliderState& s = *held;
    if (ends)
      toEnd(hwnd, s, geometryOf(hwnd, s), vk == VK_HOME);
    else
      step(hwnd, s, geometryOf(hwnd, s), vk == lowKey);
  }
  return TRUE;
}

void buttonDown(HWND hwnd, MPARAM mp1)
{
  WinSetFocus(HWND_DESKTOP, hwnd);
  if (!WinIsWindowEnabled(hwnd) || (styleOf(hwnd) & SLS_READONLY))
    return;
  const auto held = sliders().at(hwnd);
  SliderState& s = *held;
  const Geometry g = geometryOf(hwnd, s);
  const LONG along = alongOf(g, mp1);
  if (g.buttonsStart >= 0 && along >= g.buttonsStart && along < g.buttonsStart + 2 * kButton) {
    // The button nearer the low end moves the arm toward it.
    step(hwnd, s, g, along < g.buttonsStart + kButton);
    return;
  }
  const LONG armStart = g.armStart(armAt(g, s));
  if (along >= armStart && along < armStart + g.armLength) {
    s.dragging = true;
    s.grab = along - armStart;
    return;
  }
  if (along >= g.shaftStart && along < g.shaftStart + g.shaftLength)
    moveByUser(hwnd, s, g, settle(hwnd, g, g.offsetAt(along - g.armLength / 2)), SLN_CHANGE);
}

void pointerMove(HWND hwnd, MPARAM mp1)
{
  const auto held = sliders().at(hwnd);
  SliderState& s = *held;
  if (!s.dragging)
    return;
  const Geometry g = geometryOf(hwnd, s);
  moveByUser(hwnd, s, g, {g.offsetAt(alongOf(g, mp1) - s.grab), std::nullopt}, SLN_SLIDERTRACK);
}

void buttonUp(HWND hwnd)
{
  const auto held = sliders().at(hwnd);
  SliderState& s = *held;
  if (!s.dragging)
    return;
  s.dragging = false;
  const Geometry g = geometryOf(hwnd, s);
  moveByUser(hwnd, s, g, settle(hwnd, g, armAt(g, s)), SLN_CHANGE);
}

}  // namespace

MRESULT sliderProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
    case WM_CREATE: {
      const auto s = sliders().reset(hwnd);
      if (const auto* data = reinterpret_cast<const SLDCDATA*>(mp1); data && data->cbSize >= sizeof(SLDCDATA)) {
        s->ticks[0] = data->usScale1Increments;
        s->spacing[0] = data->usScale1Spacing;
        s->ticks[1] = data->usScale2Increments;
        s->spacing[1] = data->usScale2Spacing;
      }
      return 0;
    }
    case WM_DESTROY:
      sliders().erase(hwnd);
      return 0;
    case SLM_ADDDETENT: {
      const auto held = sliders().at(hwnd);
      SliderState& s = *held;
      const LONG offset = lowHalf(mp1);
      if (offset >= geometryOf(hwnd, s).range)
        return refuse(0, PMERR_INVALID_PARAMETER,
                      "The offset lies past the shaft. Offset: " + std::to_string(offset) + ".");
      const ULONG id = s.nextDetent++;
      s.detents[id] = static_cast<USHORT>(offset);
      repaint(hwnd);
      return id;
    }
    case SLM_QUERYDETENTPOS: {
      const auto held = sliders().at(hwnd);
      const SliderState& s = *held;
      const auto found = s.detents.find(static_cast<ULONG>(mp1));
      return found == s.detents.end() ? noDetent(static_cast<ULONG>(mp1), 0xFFFFu) : found->second;
    }
    case SLM_REMOVEDETENT: {
      const auto held = sliders().at(hwnd);
      SliderState& s = *held;
      if (!s.detents.erase(static_cast<ULONG>(mp1)))
        return noDetent(static_cast<ULONG>(mp1), FALSE);
      repaint(hwnd);
      return TRUE;
    }
    case SLM_QUERYSCALETEXT:
      return queryScaleText(hwnd, mp1, mp2);
    case SLM_SETSCALETEXT: {
      const auto held = sliders().at(hwnd);
      SliderState& s = *held;
      const USHORT tick = lowHalf(mp1);
      if (tick >= geometryOf(hwnd, s).ticks)
        return noTick(tick, FALSE);
      const char* text = reinterpret_cast<const char*>(mp2);
      s.texts[tick] = text ? text : "";
      repaint(hwnd);
      return TRUE;
    }
    case SLM_QUERYTICKPOS: {
      const auto held = sliders().at(hwnd);
      const SliderState& s = *held;
      const Geometry g = geometryOf(hwnd, s);
      const auto tick = static_cast<LONG>(lowHalf(mp1));
      const LONG offset = g.tickOffset(tick);
      if (offset < 0)
        return noTick(tick, 0);
      const POINTL at = tickPoint(g, offset);
      return pair(at.x, at.y);
    }
    case SLM_QUERYTICKSIZE: {
      const auto held = sliders().at(hwnd);
      const SliderState& s = *held;
      const USHORT tick = lowHalf(mp1);
      if (tick >= geometryOf(hwnd, s).ticks)
        return noTick(tick, 0xFFFFu);
      return static_cast<MRESULT>(tickSize(s, tick));
    }
    case SLM_SETTICKSIZE: {
      const auto held = sliders().at(hwnd);
      SliderState& s = *held;
      const LONG ticks = geometryOf(hwnd, s).ticks;
      const USHORT tick = lowHalf(mp1), size = highHalf(mp1);
      if (tick == SMA_SETALLTICKS) {
        for (LONG i = 0; i < ticks; ++i)
          s.tickSizes[static_cast<USHORT>(i)] = size;
      } else if (tick < ticks) {
        s.tickSizes[tick] = size;
      } else {
        return noTick(tick, FALSE);
      }
      repaint(hwnd);
      return TRUE;
    }
    case SLM_QUERYSLIDERINFO:
      return queryInfo(hwnd, lowHalf(mp1), highHalf(mp1));
    case SLM_SETSLIDERINFO:
      return setInfo(hwnd, lowHalf(mp1), highHalf(mp1), mp2);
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
      return key(hwnd, mp1, mp2);
    case WM_SETFOCUS: {
      const auto held = sliders().at(hwnd);
      notifyOwner(hwnd, mp2 ? SLN_SETFOCUS : SLN_KILLFOCUS, armAt(geometryOf(hwnd, *held), *held));
      return 0;
    }
    case WM_PAINT:
      paint(hwnd);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace nexa::win
