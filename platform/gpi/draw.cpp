// Drawing into windows: the screen's frame buffer, the state of a window's
// presentation space (colour, mix, clip region), regions, filling, text
// (glyphs from gpi/glyphs.cpp), and writing a window as a PNG image.
#include "gpi/fonts.hpp"
#include "win/winstate.hpp"

#include <nexa/gpi.h>
#include <nexa/sim.h>

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace nexa::win;

namespace nexa::win {
namespace {

// Draws by changing one shared array of 0xRRGGBB pixels, the desktop's screen, whose row 0 is the
// bottom row. A drawing call takes the desktop lock, finds its presentation space, resolves a
// colour, and builds a ScreenTarget that works out which screen rectangles may change. Filling,
// lines and text then mix pixels into those parts alone. Functions ending in Locked do not take
// the lock themselves, so their callers must hold it. A clip region and its space point at each
// other through clip and clipOf, and both links must change together. Window pixels are copied
// under the lock and encoded as PNG after it is released.
constexpr LONG kScreenCx = NEXA_SCREEN_CX;
constexpr LONG kScreenCy = NEXA_SCREEN_CY;

// Under the desktop lock: the screen, made on first use with the desktop's
// background colour.
std::vector<ULONG>& screenLocked()
{
  Desktop& desk = desktop();
  // An empty vector means "not made yet". Pixel (x, y) is at y * kScreenCx + x, with y counted
  // upwards from the bottom.
  if (desk.screen.empty())
    desk.screen.assign(static_cast<size_t>(kScreenCx) * kScreenCy,
                       static_cast<ULONG>(rgbOfIndexLocked(SYSCLR_BACKGROUND)));
  return desk.screen;
}

// Under the desktop lock: the part of the window that shows on the screen,
// in screen coordinates: its rectangle cut by every ancestor's. Empty for a
// window under the object window.
RECTL visibleScreenRect(const Window& w)
{
  Desktop& desk = desktop();
  RECTL seen = wholeOf(w);
  const Window* child = &w;
  // Each step moves the rectangle from the child's coordinates into its parent's, then cuts it
  // there. A 50 x 20 window at (90, 10) in a 100 x 100 parent becomes {90, 10, 140, 30} and is cut
  // to {90, 10, 100, 30}. If that parent lies at (200, 300) on the desktop, the next step gives
  // {290, 310, 300, 330}.
  for (const Window* p = w.parent; p; child = p, p = p->parent) {
    if (p == desk.objectWindow)
      return {0, 0, 0, 0};
    seen = intersection(shifted(seen, child->x, child->y), wholeOf(*p));
    if (p == desk.desktopWindow)
      return seen;
  }
  // The chain ended without reaching the desktop from below. Either w is the desktop window
  // itself, which has no parent and is seen whole, or its topmost ancestor is some other window
  // and nothing shows.
  return child == desk.desktopWindow ? seen : RECTL{0, 0, 0, 0};
}

ULONG mixed(LONG mix, ULONG there, ULONG drawn)
{
  // Masking to 24 bits keeps the top byte zero, which ~ would otherwise set. XOR undoes itself:
  // 0xFFFFFF over 0x0000FF gives 0xFFFF00, and drawing it again brings back 0x0000FF. FM_DEFAULT
  // and FM_OVERPAINT both take the default branch.
  switch (mix) {
    case FM_XOR: return (there ^ drawn) & 0xFFFFFF;
    case FM_LEAVEALONE: return there;
    case FM_INVERT: return ~there & 0xFFFFFF;
    default: return drawn;
  }
}

// mixed() treats a value it does not know as overpaint, so GpiSetMix has to refuse unknown mixes
// before they are stored.
bool knownMix(LONG mix)
{
  return mix == FM_DEFAULT || mix == FM_OVERPAINT || mix == FM_XOR || mix == FM_LEAVEALONE ||
         mix == FM_INVERT;
}

// Under the desktop lock: the region hrgn names, or null with the error set.
Region* findRegionLocked(HRGN hrgn)
{
  // The pointer leads into the desktop's own table, so it may be used only while the lock is held
  // and the region has not been erased.
  auto it = desktop().regions.find(hrgn);
  if (it == desktop().regions.end()) {
    fail(PMERR_INVALID_HRGN);
    return nullptr;
  }
  return &it->second;
}

// Counts the rectangles that are not empty and does not join them: {0, 0, 5, 10} and {5, 0, 10,
// 10} together form one box but still count as RGN_COMPLEX.
LONG complexityOf(const Region& region)
{
  size_t filled = 0;
  for (const RECTL& r : region.rects)
    filled += isEmpty(r) ? 0 : 1;
  return filled == 0 ? RGN_NULL : filled == 1 ? RGN_RECT : RGN_COMPLEX;
}

// Where a space's drawing lands on the screen: its window's origin and the
// parts of the screen it may change (its window's visible part, cut by the
// update rectangle while painting and by the clip region), in screen
// coordinates. Made under the desktop lock, used while it is held.
class ScreenTarget {
public:
  explicit ScreenTarget(const PresSpace& ps) : mix(ps.mix), halftone(ps.halftone)
  {
    // With no window, or a hidden one, parts stays empty, and paint and plot then do nothing.
    // Drawing into such a space is therefore not an error.
    Window* w = findWindow(ps.window);
    if (!w || !isVisible(*w))
      return;
    origin = screenOrigin(*w);
    // This cut is what keeps pixel indexes in range. Each part added later is an intersection with
    // this rectangle, and the drawing loops do no bounds check of their own.
    const RECTL onScreen = intersection(visibleScreenRect(*w), {0, 0, kScreenCx, kScreenCy});
    RECTL bounds = onScreen;
    if (ps.paintClipped)
      bounds = intersection(bounds, shifted(ps.paintClip, origin.x, origin.y));
    // While painting, only the update region itself.
    std::vector<RECTL> areas;
    // The update region is kept in window coordinates, so it is shifted to the screen first.
    // Painting with an empty region falls back to the update rectangle alone.
    if (ps.paintClipped && !ps.paintRegion.empty()) {
      for (const RECTL& r : ps.paintRegion)
        areas.push_back(intersection(shifted(r, origin.x, origin.y), bounds));
    } else {
      areas.push_back(bounds);
    }
    // Only what shows of the window: not what windows in front of it cover.
    const std::vector<RECTL>& visible = visibleRegionLocked(*w, onScreen);
    for (const RECTL& area : areas)
      addVisibleParts(ps, area, visible);
  }

  // What may change, in window coordinates: the bounding box of the parts.
  RECTL reach() const { return shifted(extent, -1ll * origin.x, -1ll * origin.y); }

  // Mixes into each pixel of a rectangle (window coordinates) the colour
  // `colorAt` answers for it: (x, y) in window coordinates and the pixel's
  // present value.
  template <class ColorAt>
  void paint(RECTL rect, ColorAt colorAt) const
  {
    // Leaving early also avoids making the screen just to draw nothing.
    if (parts.empty())
      return;
    std::vector<ULONG>& screen = screenLocked();
    const RECTL target = shifted(rect, origin.x, origin.y);
    for (const RECTL& part : parts) {
      const RECTL area = intersection(part, target);
      // Rectangles are half open: xRight and yTop are not drawn, so {0, 0, 10, 1} changes x from 0
      // to 9 in a single row. An empty area runs neither loop.
      for (LONG y = area.yBottom; y < area.yTop; ++y) {
        for (LONG x = area.xLeft; x < area.xRight; ++x) {
          if (skipped(x, y))
            continue;
          ULONG& pixel = screen[static_cast<size_t>(y) * kScreenCx + x];
          // The colour function works in window coordinates, so the origin is taken off again. Its
          // answer is cut to 24 bits before mixing, to keep stray high bits out of the screen.
          pixel = mixed(mix, pixel, colorAt(x - origin.x, y - origin.y, pixel) & 0xFFFFFF);
        }
      }
    }
  }

  // Mixes rgb into the pixels of a rectangle in window coordinates.
  void fill(RECTL rect, ULONG rgb) const
  {
    paint(rect, [rgb](LONG, LONG, ULONG) { return rgb; });
  }

  // Mixes rgb into the pixels of the ink's cells that are set, with the
  // ink's origin at `start` (window coordinates); each pixel once per part,
  // so that an XOR mix inverts every pixel of a text exactly once.
  void plot(const nexa::gpi::TextInk& ink, POINTL start, ULONG rgb) const
  {
    if (parts.empty() || ink.cells.empty())
      return;
    std::vector<ULONG>& screen = screenLocked();
    // The ink's area is relative to the text's start, and its cells are rows of bytes, bottom row
    // first. With left 110, bottom 70 and ink area {2, -3, 12, 9}, the target is {112, 67, 122,
    // 79} and the stride 10. Screen pixel (115, 69) then reads cell 2 * 10 + 3 = 23.
    const LONG left = start.x + origin.x, bottom = start.y + origin.y;
    const LONG stride = ink.area.xRight - ink.area.xLeft;
    const RECTL target = shifted(ink.area, left, bottom);
    for (const RECTL& part : parts) {
      const RECTL area = intersection(part, target);
      for (LONG y = area.yBottom; y < area.yTop; ++y) {
        const unsigned char* cells = ink.cells.data() + static_cast<size_t>(y - target.yBottom) * stride;
        ULONG* row = screen.data() + static_cast<size_t>(y) * kScreenCx;
        for (LONG x = area.xLeft; x < area.xRight; ++x)
          if (cells[x - target.xLeft] && !skipped(x, y))
            row[x] = mixed(mix, row[x], rgb & 0xFFFFFF);
      }
    }
  }

private:
  // The parts of the area (screen coordinates) that the visible region
  // shows, within the space's clip region. Only the region's bands that the
  // area meets are looked at: the bands lie bottom up, so they are found by
  // halves.
  void addVisibleParts(const PresSpace& ps, const RECTL& area, const std::vector<RECTL>& visible)
  {
    if (isEmpty(area))
      return;
    // Skips the bands that end at or below the area, and the loop stops at the first that starts
    // at or above its top. For bands 0-10, 10-30 and 30-40 and an area from y 10 to 25, only the
    // second is looked at. This relies on visible being ordered from the bottom up.
    auto shown = std::partition_point(visible.begin(), visible.end(),
                                      [&area](const RECTL& r) { return r.yTop <= area.yBottom; });
    for (; shown != visible.end() && shown->yBottom < area.yTop; ++shown) {
      const RECTL cut = intersection(area, *shown);
      if (isEmpty(cut))
        continue;
      // A clip of 0 means no clipping, while a clip region without rectangles lets nothing be
      // drawn. The lookup finds an existing entry because GpiDestroyRegion refuses a region that
      // is in use as a clip. Its rectangles are in window coordinates.
      if (ps.clip) {
        for (const RECTL& r : desktop().regions[ps.clip].rects)
          addPart(intersection(shifted(r, origin.x, origin.y), cut));
      } else {
        addPart(cut);
      }
    }
  }

  void addPart(RECTL part)
  {
    if (isEmpty(part))
      return;
    // The first part sets the box instead of widening it, since joining it with the initial zeros
    // would stretch the box to the screen's corner. The test must therefore come before push_back.
    extent = parts.empty() ? part
                           : RECTL{std::min(extent.xLeft, part.xLeft), std::min(extent.yBottom, part.yBottom),
                                   std::max(extent.xRight, part.xRight), std::max(extent.yTop, part.yTop)};
    parts.push_back(part);
  }

  // Halftone drawing (disabled control texts) leaves every other pixel, in
  // a checkerboard.
  bool skipped(LONG x, LONG y) const { return halftone && ((x + y) & 1); }

  LONG mix;
  bool halftone;
  // The window's lower left corner on the screen, used to convert both ways; it stays zero if
  // there is no visible window.
  POINTL origin{0, 0};
  // Non-empty rectangles in screen coordinates, each within the screen.
  std::vector<RECTL> parts;
  // Bounding box of parts, also in screen coordinates. Without parts it is empty, and so is the
  // answer of reach().
  RECTL extent{0, 0, 0, 0};
};

}  // namespace

// Writes straight to the screen: no presentation space is involved, so no mix, clip region or
// covering window limits it. Callers must pass exactly the screen rectangles that should change.
void fillScreenLocked(const std::vector<RECTL>& rects, ULONG rgb)
{
  std::vector<ULONG>& screen = screenLocked();
  for (const RECTL& rect : rects) {
    // Cutting to the screen first keeps the start and the length of each row's fill in range.
    const RECTL area = intersection(rect, {0, 0, kScreenCx, kScreenCy});
    if (isEmpty(area))
      continue;
    for (LONG y = area.yBottom; y < area.yTop; ++y)
      std::fill_n(screen.begin() + static_cast<size_t>(y) * kScreenCx + area.xLeft,
                  area.xRight - area.xLeft, rgb & 0xFFFFFF);
  }
}

// Sets the error itself, so callers only have to return their own failure value. The pointer holds
// while the lock is held and the space exists.
PresSpace* findSpaceLocked(HPS hps)
{
  auto it = desktop().presSpaces.find(hps);
  if (it == desktop().presSpaces.end()) {
    fail(PMERR_INVALID_HPS);
    return nullptr;
  }
  return &it->second;
}

// An unknown space is ignored without an error, unlike in findSpaceLocked.
void forgetSpaceLocked(Desktop& desk, HPS hps)
{
  auto it = desk.presSpaces.find(hps);
  if (it == desk.presSpaces.end())
    return;
  // The clip region goes with its space. If it stayed, its clipOf would name a space that no
  // longer exists, and GpiDestroyRegion would keep refusing it. It has to be erased first, because
  // its handle is read from the space's entry.
  if (it->second.clip)
    desk.regions.erase(it->second.clip);
  desk.presSpaces.erase(it);
  nexa::gpi::forgetSpaceFonts(hps);
}

void paintPixelsLocked(const PresSpace& ps, RECTL rect,
                       const std::function<ULONG(LONG x, LONG y, ULONG there)>& paint)
{
  ScreenTarget(ps).paint(rect, paint);
}

bool drawTextLocked(HPS hps, PresSpace& ps, POINTL start, const char* text, LONG count, ULONG rgb,
                    LONG mnemonic)
{
  nexa::gpi::TextFont font;
  if (!nexa::gpi::textFontLocked(hps, font))
    return false;
  // One target serves both to limit the ink and to plot it, so the visible parts are worked out
  // once per text.
  const ScreenTarget target(ps);
  // The limit is given relative to the text's start: a reach of {0, 0, 200, 100} and a start of
  // (50, 20) make {-50, -20, 150, 80}.
  const nexa::gpi::TextInk ink = nexa::gpi::inkOfText(
      font, text, count, shifted(target.reach(), -1ll * start.x, -1ll * start.y), mnemonic);
  target.plot(ink, start, rgb);
  // The current position moves past the text even if no pixel of it showed. Without a font,
  // neither the position nor the screen changes.
  ps.current = {start.x + ink.advance, start.y};
  return true;
}

bool drawTextLocked(HPS hps, PresSpace& ps, POINTL start, const char* text, LONG count, ULONG rgb)
{
  return drawTextLocked(hps, ps, start, text, count, rgb, -1);
}

void fillLocked(const PresSpace& ps, RECTL rect, ULONG rgb)
{
  // Each call works out the visible parts afresh, which matters to callers that fill many small
  // rectangles.
  ScreenTarget(ps).fill(rect, rgb);
}

LONG rgbOfSpaceColorLocked(const PresSpace& ps, LONG color)
{
  // In RGB mode a value from 0 to 0xFFFFFF is the colour itself and a larger one gives -1.
  // Negative values are looked up as indexes in both modes. Callers take a negative result as "no
  // such colour".
  if (ps.rgbMode && color >= 0)
    return color <= 0xFFFFFF ? color : -1;
  return rgbOfIndexLocked(color);
}


}  // namespace nexa::win

// ---- Drawing calls ----

namespace {

// GpiSetColor, GpiSetBackColor and GpiSetMix: checks the value under the
// lock, then stores it.
BOOL setSpaceValue(const char* call, HPS hps, LONG value,
                   bool (*valid)(const PresSpace&, LONG), ULONG error, LONG PresSpace::*field)
{
  if (injectedFailure(call))
    return FALSE;
  std::lock_guard lock(desktop().lock);
  PresSpace* ps = findSpaceLocked(hps);
  if (!ps)
    return FALSE;
  // The check gets the space as well because whether a colour is valid depends on its RGB mode. A
  // refused value leaves the old one in place.
  if (!valid(*ps, value)) {
    fail(error);
    return FALSE;
  }
  ps->*field = value;
  return TRUE;
}

bool knownColor(const PresSpace& ps, LONG color)
{
  return rgbOfSpaceColorLocked(ps, color) >= 0;
}

bool knownMixOf(const PresSpace&, LONG mix)
{
  return knownMix(mix);
}

// Answers the number as it was set, a colour index or an RGB value, without resolving it.
LONG querySpaceValue(const char* call, HPS hps, LONG PresSpace::*field)
{
  if (injectedFailure(call))
    return GPI_ALTERROR;
  std::lock_guard lock(desktop().lock);
  PresSpace* ps = findSpaceLocked(hps);
  return ps ? ps->*field : GPI_ALTERROR;
}

}  // namespace

BOOL GpiSetColor(HPS hps, LONG lColor)
{
  return setSpaceValue("GpiSetColor", hps, lColor, knownColor, PMERR_INVALID_COLOR_INDEX,
                       &PresSpace::color);
}

LONG GpiQueryColor(HPS hps)
{
  return querySpaceValue("GpiQueryColor", hps, &PresSpace::color);
}

BOOL GpiSetBackColor(HPS hps, LONG lColor)
{
  return setSpaceValue("GpiSetBackColor", hps, lColor, knownColor, PMERR_INVALID_COLOR_INDEX,
                       &PresSpace::backColor);
}

LONG GpiQueryBackColor(HPS hps)
{
  return querySpaceValue("GpiQueryBackColor", hps, &PresSpace::backColor);
}

BOOL GpiSetMix(HPS hps, LONG lMixMode)
{
  return setSpaceValue("GpiSetMix", hps, lMixMode, knownMixOf, PMERR_INVALID_MIX, &PresSpace::mix);
}

BOOL GpiCreateLogColorTable(HPS hps, ULONG, LONG lFormat, LONG, LONG lCount, const LONG*)
{
  if (injectedFailure("GpiCreateLogColorTable"))
    return FALSE;
  std::lock_guard lock(desktop().lock);
  PresSpace* ps = findSpaceLocked(hps);
  if (!ps)
    return FALSE;
  // No table entries are taken: the call only switches between RGB values and indexes, so a count
  // other than 0 is refused.
  if (lCount != 0 || (lFormat != LCOLF_RGB && lFormat != LONG(LCOLF_INDRGB))) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  // The space's colours are stored as numbers and resolved at each drawing, so this also changes
  // how those already set are read.
  ps->rgbMode = lFormat == LCOLF_RGB;
  return TRUE;
}

BOOL GpiMove(HPS hps, const POINTL* pptlPoint)
{
  if (injectedFailure("GpiMove"))
    return FALSE;
  if (!pptlPoint) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(desktop().lock);
  PresSpace* ps = findSpaceLocked(hps);
  if (!ps)
    return FALSE;
  // Any point is accepted, also one outside the window; drawing from there is cut later by
  // ScreenTarget.
  ps->current = *pptlPoint;
  return TRUE;
}

LONG GpiLine(HPS hps, const POINTL* pptlEndPoint)
{
  if (injectedFailure("GpiLine"))
    return GPI_ERROR;
  if (!pptlEndPoint) {
    fail(PMERR_INVALID_PARAMETER);
    return GPI_ERROR;
  }
  std::lock_guard lock(desktop().lock);
  PresSpace* ps = findSpaceLocked(hps);
  if (!ps)
    return GPI_ERROR;
  const auto rgb = static_cast<ULONG>(rgbOfSpaceColorLocked(*ps, ps->color));
  const POINTL from = ps->current, to = *pptlEndPoint;
  // One pixel per step along the longer axis.
  const LONG steps = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  // Both end points are drawn. From (0, 0) to (4, 2) there are 4 steps, x runs from 0 to 4 and y
  // is 0, 0, 1, 1, 2. The longer axis moves at each step, so no pixel comes twice and an XOR line
  // does not cancel itself. With equal end points steps is 0, which would divide by zero, and a
  // single pixel is drawn.
  for (LONG i = 0; i <= steps; ++i) {
    const LONG x = steps ? from.x + (to.x - from.x) * i / steps : from.x;
    const LONG y = steps ? from.y + (to.y - from.y) * i / steps : from.y;
    fillLocked(*ps, {x, y, x + 1, y + 1}, rgb);
  }
  ps->current = to;
  return GPI_OK;
}

BOOL GpiErase(HPS hps)
{
  if (injectedFailure("GpiErase"))
    return FALSE;
  std::lock_guard lock(desktop().lock);
  PresSpace* ps = findSpaceLocked(hps);
  if (!ps)
    return FALSE;
  // A space whose window is gone has nothing to erase, and the call still succeeds.
  if (Window* w = findWindow(ps->window)) {
    // Erasing must cover what is there whatever the mix, so it works on a copy and the space keeps
    // its own mix. The clip region and paint limits are copied along and still apply.
    PresSpace overpaint = *ps;
    overpaint.mix = FM_OVERPAINT;
    fillLocked(overpaint, wholeOf(*w), static_cast<ULONG>(rgbOfIndexLocked(CLR_BACKGROUND)));
  }
  return TRUE;
}

BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor)
{
  if (injectedFailure("WinFillRect"))
    return FALSE;
  if (!prcl) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(desktop().lock);
  PresSpace* ps = findSpaceLocked(hps);
  if (!ps)
    return FALSE;
  LONG rgb = rgbOfSpaceColorLocked(*ps, lColor);
  // The colour is checked here because it comes with the call and has not passed through
  // GpiSetColor.
  if (rgb < 0) {
    fail(PMERR_INVALID_COLOR_INDEX);
    return FALSE;
  }
  fillLocked(*ps, *prcl, static_cast<ULONG>(rgb));
  return TRUE;
}

// Takes a ready RGB value, so neither the space's colour nor its RGB mode matters, but its mix and
// clip do. It takes the lock itself; code already holding it has fillLocked.
bool nexa::win::fillRgb(HPS hps, const RECTL& rect, ULONG rgb)
{
  std::lock_guard lock(desktop().lock);
  const PresSpace* ps = findSpaceLocked(hps);
  if (!ps)
    return false;
  fillLocked(*ps, rect, rgb);
  return true;
}

bool nexa::win::drawTextRgb(HPS hps, POINTL start, const char* text, LONG count, ULONG rgb)
{
  std::lock_guard lock(desktop().lock);
  PresSpace* ps = findSpaceLocked(hps);
  // False means either an unknown space, with the error set, or no font to draw with.
  return ps && drawTextLocked(hps, *ps, start, text, count, rgb);
}

LONG GpiCharStringAt(HPS hps, const POINTL* pptlStart, LONG cch, PCSZ pchString)
{
  if (injectedFailure("GpiCharStringAt"))
    return GPI_ERROR;
  // A null string is allowed only with a length of 0.
  if (!pptlStart || cch < 0 || (cch > 0 && !pchString)) {
    fail(PMERR_INVALID_PARAMETER);
    return GPI_ERROR;
  }
  std::lock_guard lock(desktop().lock);
  PresSpace* ps = findSpaceLocked(hps);
  if (!ps)
    return GPI_ERROR;
  const auto rgb = static_cast<ULONG>(rgbOfSpaceColorLocked(*ps, ps->color));
  return drawTextLocked(hps, *ps, *pptlStart, pchString, cch, rgb) ? GPI_OK : GPI_ERROR;
}

// ---- Regions ----

HRGN GpiCreateRegion(HPS hps, LONG count, const RECTL* arclRectangles)
{
  if (injectedFailure("GpiCreateRegion"))
    return 0;
  if (count < 0 || (count > 0 && !arclRectangles)) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  Desktop& desk = desktop();
  std::lock_guard lock(desk.lock);
  // The space is only checked, not recorded: the region belongs to none until GpiSetClipRegion
  // ties it to one.
  if (!findSpaceLocked(hps))
    return 0;
  HRGN hrgn = desk.nextRegion++;
  // The rectangles are copied, so the caller may reuse the array. A count of 0 makes an empty
  // region.
  desk.regions[hrgn].rects.assign(arclRectangles, arclRectangles + count);
  return hrgn;
}

BOOL GpiDestroyRegion(HPS hps, HRGN hrgn)
{
  if (injectedFailure("GpiDestroyRegion"))
    return FALSE;
  Desktop& desk = desktop();
  std::lock_guard lock(desk.lock);
  if (!findSpaceLocked(hps))
    return FALSE;
  Region* region = findRegionLocked(hrgn);
  if (!region)
    return FALSE;
  // Erasing a region in use would leave the space's clip naming nothing. It must first be replaced
  // through GpiSetClipRegion.
  if (region->clipOf) {
    fail(PMERR_REGION_IS_CLIP_REGION);
    return FALSE;
  }
  desk.regions.erase(hrgn);
  return TRUE;
}

LONG GpiSetClipRegion(HPS hps, HRGN hrgn, HRGN* phrgnOld)
{
  // Gives each failure the same two signs: RGN_ERROR as the result and HRGN_ERROR in the caller's
  // variable, if there is one.
  auto failed = [phrgnOld] {
    if (phrgnOld)
      *phrgnOld = HRGN_ERROR;
    return RGN_ERROR;
  };
  if (injectedFailure("GpiSetClipRegion"))
    return failed();
  std::lock_guard lock(desktop().lock);
  PresSpace* ps = findSpaceLocked(hps);
  if (!ps)
    return failed();
  Region* region = nullptr;
  if (hrgn) {
    region = findRegionLocked(hrgn);
    if (!region)
      return failed();
    // A region can clip one space at a time. Setting it again for the same space is allowed.
    if (region->clipOf && region->clipOf != hps) {
      fail(PMERR_REGION_IS_CLIP_REGION);
      return failed();
    }
  }
  const HRGN previous = ps->clip;
  // From here on nothing can fail, so a failed call leaves the old clip in force. The previous
  // region is released, not destroyed: its handle goes back to the caller, who may now destroy it.
  if (previous && previous != hrgn)
    desktop().regions[previous].clipOf = 0;
  ps->clip = hrgn;
  if (phrgnOld)
    *phrgnOld = previous;
  // RGN_NULL here means that clipping is off. The same value from complexityOf means the opposite
  // in effect: a clip region with no area, which hides all drawing.
  if (!region)
    return RGN_NULL;
  region->clipOf = hps;
  return complexityOf(*region);
}

// Used by WinQueryUpdateRegion (winpaint.cpp).
namespace nexa::win {

bool setRegionLocked(HRGN hrgn, const std::vector<RECTL>& rects, LONG& complexity)
{
  Region* region = findRegionLocked(hrgn);
  if (!region)
    return false;
  // The region's clipOf is left alone. If it is some space's clip, the new rectangles apply from
  // the next drawing on, since ScreenTarget reads them each time.
  region->rects = rects;
  complexity = complexityOf(*region);
  return true;
}

}  // namespace nexa::win

// ---- Screenshots ----

namespace nexa::sim {

// Regions in use as clips are counted too.
ULONG liveRegionCount()
{
  std::lock_guard lock(desktop().lock);
  return static_cast<ULONG>(desktop().regions.size());
}

// Copies from the screen, so whatever covers the window is in the image. Parts of the window
// beyond the screen stay 0, which is black.
bool windowPixels(HWND window, Image& image)
{
  std::lock_guard lock(desktop().lock);
  Window* w = findWindow(window);
  if (!w)
    return false;
  const std::vector<ULONG>& screen = screenLocked();
  const POINTL origin = screenOrigin(*w);
  // A negative size is raised to 0 before the cast, which would otherwise turn it into a huge
  // unsigned one.
  image.width = static_cast<ULONG>(std::max<LONG>(w->cx, 0));
  image.height = static_cast<ULONG>(std::max<LONG>(w->cy, 0));
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  for (ULONG row = 0; row < image.height; ++row) {
    for (ULONG col = 0; col < image.width; ++col) {
      const LONG x = origin.x + static_cast<LONG>(col);
      // The screen counts rows upwards and the image downwards. For a height of 10 and an origin
      // at y 100, row 0 reads y 109 and row 9 reads y 100.
      const LONG y = origin.y + static_cast<LONG>(image.height - 1 - row);  // top row first
      if (x >= 0 && y >= 0 && x < kScreenCx && y < kScreenCy)
        image.pixels[static_cast<size_t>(row) * image.width + col] =
            screen[static_cast<size_t>(y) * kScreenCx + x];
    }
  }
  return true;
}

namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool writePng(const Image& image, const char* path)
{
  File file(std::fopen(path, "wb"));
  if (!file || image.width == 0 || image.height == 0)
    return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte> row(image.width * 3);
  // With no error handlers given, libpng reports an error by jumping back here. The row buffer is
  // made before this point, so returning from here still frees it, and the file is closed too.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (ULONG y = 0; y < image.height; ++y) {
    for (ULONG x = 0; x < image.width; ++x) {
      const ULONG pixel = image.pixels[static_cast<size_t>(y) * image.width + x];
      // Splits 0xRRGGBB into three bytes in PNG order: 0x123456 becomes 0x12, 0x34, 0x56.
      row[x * 3] = static_cast<png_byte>(pixel >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(pixel >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(pixel);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool writeWindowPng(HWND window, const char* path)
{
  Image image;
  // The lock is held only while the pixels are copied, not while the file is written. For an
  // unknown window no file is opened.
  return windowPixels(window, image) && writePng(image, path);
}

bool readPng(const char* path, Image& image)
{
  File file(std::fopen(path, "rb"));
  if (!file)
    return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  // Errors while reading come back here. By then the image may already have its new size and some
  // of its rows, so its contents mean nothing when the result is false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  // Whatever the file holds arrives as 8-bit RGBA rows.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  // Adds an opaque alpha byte only where the file has none, so that each pixel takes four bytes
  // and the row[x * 4] indexing below holds.
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Has to come after the conversions and before the row size is asked for: only then does
  // png_get_rowbytes answer for converted rows, four bytes per pixel.
  png_read_update_info(png, info);
  image.width = png_get_image_width(png, info);
  image.height = png_get_image_height(png, info);
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  for (ULONG y = 0; y < image.height; ++y) {
    png_read_row(png, row.data(), nullptr);
    // Packs the pixel as 0xRRGGBB, the form writePng takes; the alpha byte is dropped.
    for (ULONG x = 0; x < image.width; ++x)
      image.pixels[static_cast<size_t>(y) * image.width + x] =
          (ULONG{row[x * 4]} << 16) | (ULONG{row[x * 4 + 1]} << 8) | row[x * 4 + 2];
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace nexa::sim
