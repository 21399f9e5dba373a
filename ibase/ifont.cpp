// IFont: the request, matching it against the device's fonts, and putting
// the font into presentation spaces and onto windows.
#include <ifont.hpp>

#include "ifontspc.hpp"

#include <ierrinfo.hpp>
#include <ifontdlg.hpp>
#include <iexchelp.hpp>
#include <iwindow.hpp>

#include <nexa/gpi.h>
#include <nexa/win.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kFile = "ifont";
// The highest identifier selectInto will use for a logical font; past it the font is not selected.
constexpr LONG kLastLocalId = 254;
constexpr LONG kSetIdArray = 256;          // room asked for when listing identifiers
constexpr ULONG kFontParamRoom = 120;      // a font presentation parameter's text
constexpr LONG kNoDifference = 99999;      // larger than any size difference
constexpr USHORT kAllEmphasis = FATTR_SEL_ITALIC | FATTR_SEL_UNDERSCORE | FATTR_SEL_OUTLINE |
                                FATTR_SEL_STRIKEOUT | FATTR_SEL_BOLD;
// The face matchFont tries last. Its recursion also ends at this name.
constexpr const char* kFallbackFace = "Courier";

// The emphasis texts of a font presentation parameter, in the order they
// are written.
struct EmphasisText {
  const char* text;
  USHORT bit;
};
// Used in both directions: the window constructor searches a parameter text for these, and
// setWindowFont appends them.
constexpr EmphasisText kEmphasisTexts[] = {
    {".Bold", FATTR_SEL_BOLD},
    {".Italic", FATTR_SEL_ITALIC},
    {".Outline", FATTR_SEL_OUTLINE},
    {".Underscore", FATTR_SEL_UNDERSCORE},
    {".Strikeout", FATTR_SEL_STRIKEOUT},
};

// A character-box step: 16.16 points / 72, scaled to the device.
std::int32_t charBoxFor(unsigned long points, LONG resolution)
{
  // For 12 points at a resolution of 96: 786432 / 72 = 10922 after truncation, times 96 = 1048512,
  // just under 16 pixels in 16.16. initFromPresSpace rounds when it converts back, to make up for
  // this loss.
  std::int32_t step = static_cast<std::int32_t>((points & 0xFFFF) << 16) / 72;
  return static_cast<std::int32_t>(static_cast<std::int64_t>(step) * resolution);
}

}  // namespace

// ---- Presentation spaces borrowed for a call --------------------------------

namespace ifont_detail {

// A zero handle means the caller has no space to offer: one is obtained for the window and
// released by the destructor. A space the caller passed in is never released here.
SpaceInUse::SpaceInUse(const IPresSpaceHandle& hps, HWND window, const char* signature)
    : space(static_cast<HPS>(hps.handleValue())), owned(space == 0)
{
  if (!owned)
    return;
  space = WinGetPS(window);
  // Raising from the constructor means the destructor does not run, which is right as there is no
  // space to release.
  if (!space)
    ITHROWGUIERROR("WinGetPS", kFile, signature, IExceptionHelper::accessError,
                   IException::recoverable);
}

SpaceInUse::~SpaceInUse()
{
  if (owned)
    WinReleasePS(space);
}

LONG fontResolution(HPS space, LONG capability)
{
  // Starts at 0 so that a query that stores nothing yields 0; a caller that divides by the result
  // must test it first.
  LONG value = 0;
  DevQueryCaps(GpiQueryDevice(space), capability, 1, &value);
  return value;
}

}  // namespace ifont_detail

using ifont_detail::fontResolution;
using ifont_detail::SpaceInUse;

// ---- Construction -----------------------------------------------------------

IFont::IFont(const IWindow* window) : attributes(new FATTRS{})
{
  HWND hwnd = window ? static_cast<HWND>(window->handle().handleValue()) : HWND_DESKTOP;
  SpaceInUse space(0, hwnd, "IFont::IFont(const IWindow*)");
  // Handing on the space already obtained keeps the nested calls from getting another one each.
  initFromPresSpace(space.handle());
  if (window) {
    // One byte more than the query may fill, so that the searches below find a terminator.
    char param[kFontParamRoom + 1] = {};
    ULONG found = 0;
    // Face and size already came from the space; only emphasis is taken from the window's own
    // parameter. A text such as "12.Courier.Bold" adds the bold bit. If the window has no such
    // parameter, the emphasis stays as the space gave it.
    if (WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, kFontParamRoom, param,
                          QPF_NOINHERIT)) {
      for (const EmphasisText& emphasis : kEmphasisTexts)
        if (std::strstr(param, emphasis.text))
          attributes->fsSelection |= emphasis.bit;
    }
  }
}

IFont::IFont(const IPresSpaceHandle& hps) : attributes(new FATTRS{})
{
  initFromPresSpace(hps);
}

IFont::IFont(const char* faceName, unsigned long pointSize, Boolean useFixed, Boolean useVector,
             const IPresSpaceHandle& hps)
    : attributes(new FATTRS{})
{
  IASSERTPARM(faceName != 0, kFile,
              "IFont::IFont(const char*,unsigned long,Boolean,Boolean,const IPresSpaceHandle&)");
  attributes->usRecordLength = sizeof(FATTRS);
  copyName(faceName);
  // Must be stored before matchFont, which compares the device's fonts with pointSize().
  pointSizeFixed = static_cast<std::uint32_t>(pointSize & 0xFFFF) << 16;
  if (useVector) {
    setCharHeight(pointSize, hps);
    setCharWidth(pointSize, hps);
  }
  // These three come before the two calls below: updateOutlineFlag tests bitmapWanted first, and
  // matchFont chooses by all of them.
  setFlag(fixedWanted, useFixed);
  setFlag(outlineWanted, useVector);
  setFlag(bitmapWanted, !useVector);
  updateOutlineFlag(useVector);
  matchFont(hps);
  // The widths loaded by setCharWidth above were those of a font realised
  // before the match; the matched font's are loaded when first asked for.
  widths.reset();
}

// Metrics and attributes are copied deeply. The widths and localId are not taken over: the
// identifier stands for a logical font that the source object created and will delete itself.
IFont::IFont(const IFont& font)
    : IVBase(), flags(font.flags),
      metrics(font.metrics ? new FONTMETRICS(*font.metrics) : nullptr),
      attributes(font.attributes ? new FATTRS(*font.attributes) : nullptr),
      angleX(font.angleX), angleY(font.angleY), shearX(font.shearX), shearY(font.shearY),
      pointSizeFixed(font.pointSizeFixed), charBoxHeight(font.charBoxHeight),
      charBoxWidth(font.charBoxWidth), direction(font.direction)
{
}

IFont& IFont::operator=(const IFont& font)
{
  if (this == &font)
    return *this;
  // All allocation happens in this copy, so if it throws, the target is still unchanged.
  IFont copy(font);
  flags = copy.flags;
  metrics = std::move(copy.metrics);
  attributes = std::move(copy.attributes);
  widths.reset();
  angleX = copy.angleX;
  angleY = copy.angleY;
  shearX = copy.shearX;
  shearY = copy.shearY;
  pointSizeFixed = copy.pointSizeFixed;
  charBoxHeight = copy.charBoxHeight;
  charBoxWidth = copy.charBoxWidth;
  direction = copy.direction;
  // With 0 here, the next beginUsingFont creates a logical font from the new attributes instead of
  // reselecting one made from the old.
  localId = 0;
  return *this;
}

IFont::~IFont() = default;

void IFont::initFromPresSpace(const IPresSpaceHandle& hps)
{
  // Rebuilds the whole request from the font now current in the space: metrics first, then the
  // flags and attributes derived from them, and last the size, whose source depends on the kind of
  // font.
  SpaceInUse space(hps);
  attributes.reset(new FATTRS{});
  metrics.reset(new FONTMETRICS{});
  GpiQueryFontMetrics(space.handle(), sizeof(FONTMETRICS), metrics.get());
  setFlag(fixedWanted, (metrics->fsType & FM_TYPE_FIXED) != 0);
  bool outline = (metrics->fsDefn & FM_DEFN_OUTLINE) != 0;
  // Exactly one of outlineWanted and bitmapWanted is on after this, so later matches stay with the
  // kind of font found in the space.
  setFlag(outlineWanted, outline);
  setFlag(bitmapWanted, !outline);

  FATTRS& fat = *attributes;
  fat.usRecordLength = sizeof(FATTRS);
  fat.fsSelection = metrics->fsSelection;
  fat.lMatch = metrics->lMatch;
  fat.idRegistry = metrics->idRegistry;
  fat.usCodePage = metrics->usCodePage;
  fat.fsType = 0;
  fat.fsFontUse = FATTR_FONTUSE_NOMIX;
  // The name is first bounded to its field, as copyName needs a terminated string.
  copyName(std::string(metrics->szFacename, strnlen(metrics->szFacename,
                                                   sizeof metrics->szFacename)).c_str());

  unsigned long points = 0;
  if (outline) {
    // An outline font is scaled by the character box, so no cell size is requested and the point
    // size is worked out from the box height.
    fat.lMaxBaselineExt = 0;
    fat.lAveCharWidth = 0;
    SIZEF box{};
    GpiQueryCharBox(space.handle(), &box);
    LONG resolution = fontResolution(space.handle(), CAPS_VERTICAL_FONT_RES);
    // Guards the division. The added 0x8000 rounds to the nearest point: a box height of 1048512
    // at resolution 96 gives 786384, which is just under 12 in 16.16 and would become 11 if cut,
    // but comes out as 12.
    if (resolution > 0)
      points = static_cast<unsigned long>(
          ((static_cast<std::int64_t>(box.cy) * 72 / resolution) + 0x8000) >> 16);
  } else {
    fat.lMaxBaselineExt = metrics->lMaxBaselineExt;
    fat.lAveCharWidth = metrics->lAveCharWidth;
    // The nominal size is in tenths of a point, so 120 means 12 points.
    points = static_cast<unsigned long>(metrics->sNominalPointSize / 10);
  }
  initSize(points, space.handle());
}

void IFont::initSize(unsigned long points, const IPresSpaceHandle& hps)
{
  // Kept as 16.16 fixed point with the whole points in the upper half: 12 is stored as 0x000C0000.
  pointSizeFixed = static_cast<std::uint32_t>(points & 0xFFFF) << 16;
  computeCharBox(points, hps);
  // Comes after computeCharBox, so that the widths are loaded with the new box in place.
  loadWidths(hps);
}

void IFont::computeCharBox(unsigned long points, const IPresSpaceHandle& hps)
{
  // A bitmap font has its own fixed cell, so the box is left untouched.
  if (flags & bitmapWanted)
    return;
  SpaceInUse space(hps);
  LONG resolution[2] = {};
  // Reads two neighbouring capabilities in one call: element 0 is the horizontal resolution,
  // element 1 the vertical.
  DevQueryCaps(GpiQueryDevice(space.handle()), CAPS_HORIZONTAL_FONT_RES, 2, resolution);
  charBoxWidth = charBoxFor(points, resolution[0]);
  charBoxHeight = charBoxFor(points, resolution[1]);
}

// ---- Matching ---------------------------------------------------------------

void IFont::matchFont(const IPresSpaceHandle& hps)
{
  // Lists the device's fonts with the requested face, remembers the best candidate of three sorts
  // in one pass, then picks one by the flags and writes it into attributes and metrics. If nothing
  // suitable turns up, it starts again with the fallback face.
  SpaceInUse space(hps);
  // A match of 0 means that no such candidate was found; index is the place in records.
  struct Candidate {
    LONG match = 0;
    size_t index = 0;
  } exact, closest, outline;
  // In tenths of a point, the unit of sNominalPointSize.
  const LONG target = pointSize() * 10;
  LONG bestDifference = kNoDifference;

  LONG count = 0;
  // With a count of 0 nothing is fetched; the result is the number of fonts, which sizes the array
  // for the second call.
  LONG total = GpiQueryFonts(space.handle(), QF_PUBLIC | QF_PRIVATE, attributes->szFacename,
                             &count, 0, nullptr);
  if (total > 0) {
    std::vector<FONTMETRICS> records(static_cast<size_t>(total));
    count = total;
    GpiQueryFonts(space.handle(), QF_PUBLIC | QF_PRIVATE, attributes->szFacename, &count,
                  sizeof(FONTMETRICS), records.data());
    LONG xRes = fontResolution(space.handle(), CAPS_HORIZONTAL_FONT_RES);
    LONG yRes = fontResolution(space.handle(), CAPS_VERTICAL_FONT_RES);

    for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
      const FONTMETRICS& record = records[i];
      bool recordIsOutline = (record.fsDefn & FM_DEFN_OUTLINE) != 0;
      bool pitchAgrees = ((record.fsType & FM_TYPE_FIXED) != 0) == ((flags & fixedWanted) != 0);
      // A record of the wrong pitch is passed over unless its kind, outline or bitmap, is the one
      // asked for. The requested kind thus outweighs the pitch.
      if (!pitchAgrees && !((flags & outlineWanted) && recordIsOutline) &&
          !((flags & bitmapWanted) && !recordIsOutline))
        continue;
      if (recordIsOutline) {
        // A later outline record replaces an earlier one, so the last in the list wins. Size plays
        // no part, as outlines scale.
        outline = {record.lMatch, i};
      } else if (record.sXDeviceRes == xRes && record.sYDeviceRes == yRes) {
        if (record.sNominalPointSize == target) {
          exact = {record.lMatch, i};
        } else if (exact.match == 0) {
          LONG difference = std::abs(record.sNominalPointSize - target);
          // With <=, the later of two equally distant sizes wins: for a target of 100, a record of
          // 80 followed by one of 120 leaves 120.
          if (difference <= bestDifference) {
            closest = {record.lMatch, i};
            bestDifference = difference;
          }
        }
      }
    }

    Candidate chosen;
    bool useOutline = false;
    // A bitmap request takes the exact size or else the nearest, and an outline request takes the
    // outline. With neither flag, the order is exact bitmap, outline, nearest bitmap.
    if (flags & bitmapWanted) {
      // Storing the nearest size in exact also makes the fallback test at the end count it as
      // found.
      if (exact.match == 0)
        exact = closest;
      chosen = exact;
    } else if (flags & (outlineWanted | outlineNeeded)) {
      chosen = outline;
      useOutline = true;
    } else if (exact.match) {
      chosen = exact;
    } else if (outline.match) {
      chosen = outline;
      useOutline = true;
    } else {
      chosen = closest;
    }
    attributes->lMatch = chosen.match;
    // selectInto reads this bit to decide whether box, angle and shear are applied.
    if (useOutline)
      attributes->fsFontUse |= FATTR_FONTUSE_OUTLINE;
    else
      attributes->fsFontUse &= ~FATTR_FONTUSE_OUTLINE;

    const FONTMETRICS& record = records[chosen.index];
    metrics.reset(new FONTMETRICS(record));
    attributes->idRegistry = record.idRegistry;
    attributes->usCodePage = record.usCodePage;
    // Only a bitmap font is requested by its cell size; for an outline the attributes keep what
    // they had.
    if (!(record.fsDefn & FM_DEFN_OUTLINE)) {
      attributes->lMaxBaselineExt = record.lMaxBaselineExt;
      attributes->lAveCharWidth = record.lAveCharWidth;
    }
    attributes->fsFontUse |= FATTR_FONTUSE_NOMIX;
  }

  // Also reached when the device lists no font of this face. The name comparison limits the
  // recursion to one extra round: once the face is the fallback, the result stands even without a
  // match.
  if ((flags & (fixedWanted | bitmapWanted | outlineWanted)) && exact.match == 0 &&
      outline.match == 0 && std::strcmp(attributes->szFacename, kFallbackFace) != 0) {
    // Overwrites the requested face, so the font keeps the fallback name from here on.
    copyName(kFallbackFace);
    matchFont(space.handle());
  }
}

void IFont::discardMetrics() const
{
  metrics.reset();
  widths.reset();
}

void IFont::updateOutlineFlag(Boolean wanted)
{
  // A bitmap request overrides everything else, since such a font cannot be turned or sheared.
  if (flags & bitmapWanted) {
    setFlag(outlineNeeded, false);
    return;
  }
  // Angle (1,0) and shear (0,1) are the neutral values; any other setting needs an outline font.
  bool transformed = angleX != 1 || angleY != 0 || shearX != 0 || shearY != 1;
  setFlag(outlineNeeded, transformed || (flags & outlineWanted) || wanted);
}

void IFont::copyName(const char* faceName)
{
  // 31 characters at most, always terminated.
  std::strncpy(attributes->szFacename, faceName, sizeof attributes->szFacename - 1);
  attributes->szFacename[sizeof attributes->szFacename - 1] = '\0';
}

void IFont::setFlag(std::uint32_t flag, Boolean on)
{
  flags = on ? (flags | flag) : (flags & ~flag);
}

// ---- The request ------------------------------------------------------------

long IFont::pointSize() const
{
  // The upper half holds the whole points, so 0x000C0000 gives 12.
  return static_cast<std::int16_t>(pointSizeFixed >> 16);
}

IBase::Boolean IFont::isBitmap() const { return (flags & bitmapWanted) != 0; }
IBase::Boolean IFont::isVector() const { return (flags & outlineWanted) != 0; }
IBase::Boolean IFont::isFixed() const { return (flags & fixedWanted) != 0; }

IBase::Boolean IFont::hasEmphasis(unsigned short bit) const
{
  return (attributes->fsSelection & bit) != 0;
}

IBase::Boolean IFont::isBold() const { return hasEmphasis(FATTR_SEL_BOLD); }
IBase::Boolean IFont::isItalic() const { return hasEmphasis(FATTR_SEL_ITALIC); }
IBase::Boolean IFont::isUnderscore() const { return hasEmphasis(FATTR_SEL_UNDERSCORE); }
IBase::Boolean IFont::isStrikeout() const { return hasEmphasis(FATTR_SEL_STRIKEOUT); }
IBase::Boolean IFont::isOutline() const { return hasEmphasis(FATTR_SEL_OUTLINE); }

IFont& IFont::setName(const char* faceName, const IPresSpaceHandle& hps)
{
  IASSERTPARM(faceName != 0, kFile, "IFont::setName(const char*,const IPresSpaceHandle&)");
  copyName(faceName);
  // matchFont replaces the metrics only when the device lists fonts of the face, so the old face's
  // values are dropped beforehand.
  discardMetrics();
  matchFont(hps);
  return *this;
}

IFont& IFont::setPointSize(unsigned long points, const IPresSpaceHandle& hps)
{
  pointSizeFixed = static_cast<std::uint32_t>(points & 0xFFFF) << 16;
  // Bitmap fonts come as a separate font for each size, so a new size needs a new match. An
  // outline keeps its match and only gets a new box and widths.
  if (flags & bitmapWanted) {
    discardMetrics();
    matchFont(hps);
  } else {
    computeCharBox(points, hps);
    widths.reset();
    loadWidths(hps);
  }
  return *this;
}

IFont& IFont::setCharWidth(unsigned long points, const IPresSpaceHandle& hps)
{
  // Width, height, angle and shear requests are ignored without an error while a bitmap font is
  // wanted.
  if (flags & bitmapWanted)
    return *this;
  SpaceInUse space(hps);
  charBoxWidth = charBoxFor(points, fontResolution(space.handle(), CAPS_HORIZONTAL_FONT_RES));
  // Widths depend on the box width, so they are reloaded here; setCharHeight leaves them alone.
  // Neither method changes the stored point size.
  widths.reset();
  loadWidths(space.handle());
  return *this;
}

IFont& IFont::setCharHeight(unsigned long points, const IPresSpaceHandle& hps)
{
  if (flags & bitmapWanted)
    return *this;
  SpaceInUse space(hps);
  charBoxHeight = charBoxFor(points, fontResolution(space.handle(), CAPS_VERTICAL_FONT_RES));
  return *this;
}

IFont& IFont::setCharSize(const ISize& points, const IPresSpaceHandle& hps)
{
  if (flags & bitmapWanted)
    return *this;
  setCharWidth(static_cast<unsigned long>(points.width()), hps);
  return setCharHeight(static_cast<unsigned long>(points.height()), hps);
}

IFont& IFont::setCharAngle(const IPoint& angle)
{
  // Only stored here; it reaches a presentation space at the next selectInto, and then only for an
  // outline match.
  if (!(flags & bitmapWanted)) {
    angleX = angle.x();
    angleY = angle.y();
  }
  return *this;
}

IFont& IFont::setCharShear(const IPoint& shear)
{
  if (!(flags & bitmapWanted)) {
    shearX = shear.x();
    shearY = shear.y();
  }
  return *this;
}

IFont& IFont::setDirection(Direction newDirection)
{
  // A value outside the enumeration is ignored and the former direction stays.
  if (newDirection >= defaultDirection && newDirection <= bottomToTop)
    direction = newDirection;
  return *this;
}

IFont& IFont::useVectorFont(Boolean vectorFont, const IPresSpaceHandle& hps)
{
  if (vectorFont) {
    // Set before updateOutlineFlag, which reads it, and before matchFont, which chooses by it.
    setFlag(outlineWanted, true);
    updateOutlineFlag(true);
    if (matchIsBitmap())
      discardMetrics();
  } else {
    setFlag(outlineWanted, false);
    discardMetrics();
    updateOutlineFlag(false);
  }
  matchFont(hps);
  return *this;
}

IFont& IFont::useBitmapFont(Boolean bitmapFont, const IPresSpaceHandle& hps)
{
  if (bitmapFont) {
    // Must come first: with bitmapWanted on, updateOutlineFlag clears outlineNeeded whatever the
    // angle or shear.
    setFlag(bitmapWanted, true);
    updateOutlineFlag(false);
    if (!matchIsBitmap())
      discardMetrics();
  } else {
    setFlag(bitmapWanted, false);
    discardMetrics();
    // Runs after bitmapWanted is off, so the need for an outline is worked out afresh from angle,
    // shear and outlineWanted.
    updateOutlineFlag(false);
  }
  matchFont(hps);
  return *this;
}

IFont& IFont::useFixedFont(Boolean fixedFont, const IPresSpaceHandle& hps)
{
  if (fixedFont) {
    setFlag(fixedWanted, true);
    if (!matchIsFixedPitch())
      discardMetrics();
  } else {
    // Without the flag, matchFont prefers records that are not of fixed pitch.
    setFlag(fixedWanted, false);
    discardMetrics();
  }
  matchFont(hps);
  return *this;
}

IFont& IFont::setEmphasis(unsigned short bit, Boolean on)
{
  // No new match is needed, as emphasis does not take part in matching. A font already in use
  // keeps its logical font, so the change shows only after endUsingFont and another
  // beginUsingFont.
  if (on)
    attributes->fsSelection |= bit;
  else
    attributes->fsSelection &= static_cast<USHORT>(~bit);
  return *this;
}

IFont& IFont::setBold(Boolean bold) { return setEmphasis(FATTR_SEL_BOLD, bold); }
IFont& IFont::setItalic(Boolean italic) { return setEmphasis(FATTR_SEL_ITALIC, italic); }
IFont& IFont::setUnderscore(Boolean on) { return setEmphasis(FATTR_SEL_UNDERSCORE, on); }
IFont& IFont::setStrikeout(Boolean on) { return setEmphasis(FATTR_SEL_STRIKEOUT, on); }
IFont& IFont::setOutline(Boolean on) { return setEmphasis(FATTR_SEL_OUTLINE, on); }

IFont& IFont::setAllEmphasis(Boolean enable)
{
  // Replaces the whole field, so selection bits other than the five emphases are cleared too.
  attributes->fsSelection = enable ? kAllEmphasis : 0;
  return *this;
}

IFont& IFont::setFromDialog(const IFontDialog& dialog, const IPresSpaceHandle& hps)
{
  *attributes = dialog.record->fAttrs;
  // The dialog's choice sets both kind flags, but fixedWanted keeps its former value.
  const bool outline = (attributes->fsFontUse & FATTR_FONTUSE_OUTLINE) != 0;
  setFlag(outlineWanted, outline);
  setFlag(bitmapWanted, !outline);
  discardMetrics();
  // Needs the flags set above, because computeCharBox does nothing for a bitmap font, and must
  // precede matchFont, which reads the point size.
  initSize(dialog.pointSize(), hps);
  matchFont(hps);
  return *this;
}

// ---- Use ----------------------------------------------------------------------

IFont& IFont::beginUsingFont(const IPresSpaceHandle& hps)
{
  selectInto(static_cast<HPS>(hps.handleValue()));
  return *this;
}

IFont& IFont::endUsingFont(const IPresSpaceHandle& hps)
{
  deselectFrom(static_cast<HPS>(hps.handleValue()));
  return *this;
}

// Creates a logical font in the space on first use and reselects it by localId afterwards. It
// returns without selecting anything when the identifiers in use cannot be listed or none is free;
// failures to create or select raise IAccessError.
void IFont::selectInto(std::uint32_t space) const
{
  static const char* const signature = "IFont::beginUsingFont(IPresSpaceHandle)";
  if (localId == 0) {
    LONG candidate = 1;
    LONG inUse = GpiQueryNumberSetIds(space);
    std::vector<LONG> ids;
    if (inUse > 0) {
      std::vector<LONG> types(kSetIdArray);
      std::vector<STR8> names(kSetIdArray);
      ids.assign(kSetIdArray, 0);
      // The three arrays have room for 256 entries, so no more are asked for.
      inUse = std::min(inUse, kSetIdArray);
      if (!GpiQuerySetIds(space, inUse, types.data(), names.data(), ids.data()))
        return;
      ids.resize(static_cast<size_t>(inUse));
    }
    // Finds the lowest identifier from 1 up that is not in the unsorted list. The scan restarts
    // after each hit because the next candidate may stand earlier: for 2, 1, 3 it meets 1, goes
    // back and finds 2, then 3, and ends with 4.
    for (size_t k = 0; k < ids.size();) {
      if (ids[k] == candidate) {
        ++candidate;
        k = 0;
      } else {
        ++k;
      }
    }
    if (candidate > kLastLocalId)
      return;
    if (GpiCreateLogFont(space, nullptr, candidate, attributes.get()) == GPI_ERROR)
      ITHROWGUIERROR("GpiCreateLogFont", kFile, signature, IExceptionHelper::accessError,
                     IException::recoverable);
    if (!GpiSetCharSet(space, candidate)) {
      // Raise with the set-char-set error, not leaving the font behind.
      IGUIErrorInfo error("GpiSetCharSet");
      GpiDeleteSetId(space, candidate);
      IExceptionHelper::throwErrorInfo(error, IEXCEPTION_LOCATION(kFile, signature),
                                       IExceptionHelper::accessError, IException::recoverable);
    }
    // Stored only after both calls succeeded, so a nonzero value means the logical font exists. It
    // belongs to this space, so the same space must be used until endUsingFont.
    localId = static_cast<std::uint32_t>(candidate);
  } else if (!GpiSetCharSet(space, static_cast<LONG>(localId))) {
    ITHROWGUIERROR("GpiSetCharSet", kFile, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  }
  // Box, angle and shear are set only for an outline match; a bitmap font is drawn in its own
  // cell.
  if (attributes->fsFontUse & FATTR_FONTUSE_OUTLINE) {
    GpiSetCharMode(space, CM_MODE2);
    SIZEF box{charBoxWidth, charBoxHeight};
    GpiSetCharBox(space, &box);
    GRADIENTL angle{angleX, angleY};
    GpiSetCharAngle(space, &angle);
    POINTL shear{shearX, shearY};
    GpiSetCharShear(space, &shear);
  }
  GpiSetCharDirection(space, static_cast<LONG>(direction));
}

void IFont::deselectFrom(std::uint32_t space) const
{
  // The default set is selected first, because a set that is still current cannot be deleted.
  GpiSetCharSet(space, LCID_DEFAULT);
  if (localId != 0) {
    GpiDeleteSetId(space, static_cast<LONG>(localId));
    // Lets the next beginUsingFont pick a free identifier again, in this space or another.
    localId = 0;
  }
}

const IFont& IFont::setWindowFont(IWindow* window) const
{
  static const char* const signature = "IFont::setWindowFont(IWindow*) const";
  IASSERTPARM(window != 0, kFile, signature);
  // Builds size, face and emphases in the form the window constructor searches, for example
  // "12.Courier.Bold.Italic".
  IString text = IString(pointSize()) + "." + name();
  for (const EmphasisText& emphasis : kEmphasisTexts)
    if (hasEmphasis(emphasis.bit))
      text += emphasis.text;
  // The length passed includes the terminating null.
  if (!WinSetPresParam(static_cast<HWND>(window->handle().handleValue()), PP_FONTNAMESIZE,
                       text.length() + 1, static_cast<char*>(text)))
    ITHROWGUIERROR("WinSetPresParam", kFile, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  return *this;
}
