// The font calls of presentation spaces: logical fonts, the current font,
// the character box and text measurement; the display's font resolution.
#include "gpi/fontcat.hpp"
#include "gpi/fonts.hpp"
#include "win/winstate.hpp"

#include <nexa/sim.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>

using namespace nexa::win;

namespace nexa::gpi {
namespace {

// Keeps a font state for each presentation space that has made a font call: a default font,
// logical fonts by identifier, the selected one and the character attributes. Calls on a space
// look for an injected failure first, then go through lockSpace, which holds the desktop lock
// until they return and builds the state on first use. Measurements pick the current font, work
// out its draw size and ask the catalogue for metrics or widths at that size. The functions ending
// in Locked expect the caller to hold the desktop lock already. The display resolution sits
// outside that lock and steers both font matching and outline sizes.
constexpr LONG kLastLcid = 254;
// GpiCreateLogFont masks fsSelection with this, so other selection bits are dropped without an
// error.
constexpr USHORT kEmphasis = FATTR_SEL_ITALIC | FATTR_SEL_UNDERSCORE | FATTR_SEL_OUTLINE |
                             FATTR_SEL_STRIKEOUT | FATTR_SEL_BOLD;
constexpr LONG kCapsCount = 64;  // indexes DevQueryCaps answers (the rest read 0 too)

// Atomic because DevQueryCaps and setFontResolution use these without taking the desktop lock.
std::atomic<LONG> xResolution{96};
std::atomic<LONG> yResolution{96};

// The index counts from 0, one less than the lMatch of the same font. Emphasis is kept beside it
// because it is not a catalogue entry of its own.
struct FontChoice {
  size_t index = 0;       // into the catalogue
  USHORT selection = 0;   // emphasis bits
};

struct SpaceFonts {
  FontChoice defaultFont;
  std::map<LONG, FontChoice> logical;  // by local identifier
  // Stays LCID_DEFAULT or a key of `logical`: GpiSetCharSet refuses other identifiers and
  // GpiDeleteSetId refuses the selected one.
  LONG current = LCID_DEFAULT;
  // In 16.16 pixels; spaceLocked fills it together with defaultFont before anyone else sees the
  // state.
  SIZEF box{};
  LONG mode = CM_DEFAULT;
  GRADIENTL angle{1, 0};
  POINTL shear{0, 1};
  LONG direction = CHDIRN_LEFTRIGHT;
};

// Font state of each live space, under the desktop lock; made on the first
// font call for the space.
std::map<HPS, SpaceFonts>& spaces()
{
  // Never deleted, so calls made while the process is exiting still find the map.
  static auto* all = new std::map<HPS, SpaceFonts>;
  return *all;
}

// Gives the first match in catalogue order. An outline font needs only the face, and `points` is
// ignored; a bitmap font must also have that point size and be made for the display's resolution
// on both axes. On a 96 dpi display a bitmap font made for 120 dpi is passed over even when its
// face and points agree.
std::optional<size_t> findFont(std::string_view face, bool outline, LONG points)
{
  const auto& fonts = catalogue();
  for (size_t i = 0; i < fonts.size(); ++i) {
    const CatalogueFont& f = fonts[i];
    if (!sameFace(f.face, face) || f.outline != outline)
      continue;
    if (outline || (f.points == points && f.xRes == displayXRes() && f.yRes == displayYRes()))
      return i;
  }
  return std::nullopt;
}

SIZEF boxForPoints(LONG points)
{
  // A point is 1/72 inch. Dividing before multiplying keeps the intermediate value small and drops
  // a fraction: 10 points at 96 dpi is 655360 / 72 = 9102, times 96 = 873792, or about 13.33
  // pixels in 16.16.
  return {static_cast<FIXED>(((points << 16) / 72) * displayXRes()),
          static_cast<FIXED>(((points << 16) / 72) * displayYRes())};
}

// The em box of a font as the character box that draws it.
SIZEF boxOf(size_t index)
{
  const CatalogueFont& font = catalogue()[index];
  if (font.outline)
    return boxForPoints(10);
  DrawSize size = bitmapSize(font);
  return {size.emWidth << 16, size.emHeight << 16};
}

// Under the desktop lock: the window font presentation parameter of the
// space's window ("size.name" with emphasis suffixes), inherited along the
// owner chain, or empty.
std::string windowFontText(HPS hps)
{
  // The handle must be live, as spaceLocked checks beforehand, because the subscript would add an
  // entry for an unknown one.
  Window* w = findWindow(desktop().presSpaces[hps].window);
  std::set<const Window*> seen;
  // Remembering the windows visited ends the walk if the owner chain ever loops back on itself.
  for (; w && seen.insert(w).second; w = w->owner) {
    auto found = w->presParams.find(PP_FONTNAMESIZE);
    if (found != w->presParams.end()) {
      std::string text(found->second.begin(), found->second.end());
      // The parameter is raw bytes, so the text ends at the first NUL, or takes all the bytes if
      // there is none.
      return text.substr(0, text.find('\0'));
    }
  }
  return {};
}

// Resolves "size.name[.Bold][.Italic]..." against the catalogue: the bitmap
// font of that size at the display's resolution, else the face's outline
// font at that size. Nothing when the text names no font of the catalogue.
std::optional<std::pair<FontChoice, SIZEF>> resolveFontText(std::string text)
{
  static const std::pair<const char*, USHORT> suffixes[] = {
      {".Bold", FATTR_SEL_BOLD},           {".Italic", FATTR_SEL_ITALIC},
      {".Outline", FATTR_SEL_OUTLINE},     {".Underscore", FATTR_SEL_UNDERSCORE},
      {".Strikeout", FATTR_SEL_STRIKEOUT},
  };
  // The first dot ends the size, which must be one to four digits: "10.Helv" has its dot at 2. The
  // limit of four also keeps the conversion below from overflowing, which is why its result is not
  // checked.
  size_t dot = text.find('.');
  if (dot == 0 || dot == std::string::npos || text.find_first_not_of("0123456789") != dot ||
      dot > 4)
    return std::nullopt;
  LONG points = 0;
  std::from_chars(text.data(), text.data() + dot, points);  // digits only, checked above
  std::string name = text.substr(dot + 1);
  USHORT selection = 0;
  // Passes repeat until one strips nothing, so suffixes may come in any order. "Helv.Bold.Italic"
  // loses ".Italic" in the first pass and ".Bold" in the second. Suffixes are compared with case,
  // unlike face names, and one is left in place if removing it would empty the name.
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (auto [suffix, bit] : suffixes) {
      size_t length = std::strlen(suffix);
      if (name.size() > length && name.compare(name.size() - length, length, suffix) == 0) {
        name.erase(name.size() - length);
        selection |= bit;
        stripped = true;
      }
    }
  }
  if (points <= 0)
    return std::nullopt;
  // A bitmap font's box is its own em size rather than the nominal points, so an outline font
  // selected later starts out at the size the bitmap font draws at.
  if (auto bitmap = findFont(name, false, points))
    return std::pair{FontChoice{*bitmap, selection}, boxOf(*bitmap)};
  if (auto outline = findFont(name, true, 0))
    return std::pair{FontChoice{*outline, selection}, boxForPoints(points)};
  return std::nullopt;
}

// Under the desktop lock: the font state of a live space, made on first use;
// null with PMERR_INVALID_HPS.
SpaceFonts* spaceLocked(HPS hps)
{
  // Tested before the map is touched, so a dead handle never gets a font state.
  if (!desktop().presSpaces.count(hps)) {
    fail(PMERR_INVALID_HPS);
    return nullptr;
  }
  auto [it, made] = spaces().try_emplace(hps);
  if (made) {
    SpaceFonts& space = it->second;
    // The window's font is read only when the state is made. A later change of the presentation
    // parameter has no effect on this space until forgetSpaceFonts drops the entry.
    auto chosen = resolveFontText(windowFontText(hps));
    if (!chosen)
      chosen = resolveFontText("10.System Proportional");
    if (!chosen)
      chosen = resolveFontText("10.Helv");  // a display without system bitmap fonts
    space.defaultFont = chosen->first;
    space.box = chosen->second;
  }
  return &it->second;
}

// The pointer may be used only while this object lives, since its destructor releases the desktop
// lock. It holds the lock even when it tests false.
struct LockedSpace {
  std::unique_lock<std::mutex> lock;
  SpaceFonts* space = nullptr;
  explicit operator bool() const { return space; }
};

// The desktop mutex is not recursive, so code that already holds it must call spaceLocked or the
// other Locked functions instead.
LockedSpace lockSpace(HPS hps)
{
  LockedSpace locked{std::unique_lock(desktop().lock)};
  locked.space = spaceLocked(hps);
  return locked;
}

// A setter of one space value: the value is kept as given; a null value is
// refused with `refusal`.
template <class T>
BOOL setSpaceValue(const char* call, HPS hps, const T* value, T SpaceFonts::*field,
                   ULONG refusal = PMERR_INVALID_PARAMETER)
{
  if (injectedFailure(call))
    return FALSE;
  // Checked before the space, so a bad value is reported even for a dead handle. GpiSetCharMode
  // and GpiSetCharDirection also pass null here to have an out-of-range value refused with their
  // own error.
  if (!value) {
    fail(refusal);
    return FALSE;
  }
  auto locked = lockSpace(hps);
  if (locked)
    locked.space->*field = *value;
  return locked ? TRUE : FALSE;
}

// A query of one space value; GPI_ALTERROR for a space that is not live.
LONG querySpaceValue(const char* call, HPS hps, LONG SpaceFonts::*field)
{
  if (injectedFailure(call))
    return GPI_ALTERROR;
  auto locked = lockSpace(hps);
  return locked ? locked.space->*field : GPI_ALTERROR;
}

// LCID_DEFAULT has no entry in the table, and that miss is what selects the default font. The
// reference points into the space's state, so use it under the lock.
const FontChoice& currentFont(const SpaceFonts& space)
{
  auto found = space.logical.find(space.current);
  return found == space.logical.end() ? space.defaultFont : found->second;
}

// Only outline fonts follow the character box; a bitmap font keeps its one size whatever
// GpiSetCharBox was given.
DrawSize drawSize(const SpaceFonts& space, size_t index)
{
  const CatalogueFont& font = catalogue()[index];
  return font.outline ? outlineSize(space.box, displayXRes(), displayYRes()) : bitmapSize(font);
}

// The font a FATTRS asks for, if the catalogue has one.
std::optional<size_t> fontFor(const FATTRS& fat)
{
  const auto& fonts = catalogue();
  // The length is bounded by the array because a name may fill it without a terminator.
  std::string face(fat.szFacename, strnlen(fat.szFacename, sizeof fat.szFacename));
  // An lMatch of 3 means fonts[2], and counts only if the face agrees. It then wins outright, with
  // no check of size or resolution.
  if (fat.lMatch > 0 && static_cast<size_t>(fat.lMatch) <= fonts.size() &&
      sameFace(fonts[fat.lMatch - 1].face, face))
    return static_cast<size_t>(fat.lMatch - 1);
  if (fat.fsFontUse & FATTR_FONTUSE_OUTLINE)
    return findFont(face, true, 0);
  for (size_t i = 0; i < fonts.size(); ++i) {
    const CatalogueFont& f = fonts[i];
    if (f.outline || !sameFace(f.face, face) || f.xRes != displayXRes() || f.yRes != displayYRes())
      continue;
    FONTMETRICS m = metricsOf(i, bitmapSize(f), 0);
    // A zero height or width in the request accepts any value; a nonzero one must match exactly.
    if ((fat.lMaxBaselineExt == 0 || fat.lMaxBaselineExt == m.lMaxBaselineExt) &&
        (fat.lAveCharWidth == 0 || fat.lAveCharWidth == m.lAveCharWidth))
      return i;
  }
  // No bitmap font fits, so the outline font of the same face stands in, if there is one.
  return findFont(face, true, 0);
}

}  // namespace

LONG displayXRes()
{
  return xResolution.load(std::memory_order_relaxed);
}

LONG displayYRes()
{
  return yResolution.load(std::memory_order_relaxed);
}

void forgetSpaceFonts(HPS hps)
{
  // Does nothing for a space that never made a font call. Pointers obtained from spaceLocked for
  // this space end here.
  spaces().erase(hps);
}

// Metrics and widths are computed from the same size so that they agree; emphasis goes into the
// metrics only. On failure `text` is left untouched.
bool textFontLocked(HPS hps, TextFont& text)
{
  SpaceFonts* space = spaceLocked(hps);
  if (!space)
    return false;
  const FontChoice& font = currentFont(*space);
  text.index = font.index;
  text.selection = font.selection;
  text.size = drawSize(*space, font.index);
  text.widths = widthsOf(catalogue()[font.index], text.size);
  text.metrics = metricsOf(font.index, text.size, font.selection);
  return true;
}

bool textMetricsLocked(HPS hps, std::array<LONG, 256>& widths, LONG& xHeight)
{
  TextFont font;
  if (!textFontLocked(hps, font))
    return false;
  widths = font.widths;
  xHeight = font.metrics.lXHeight;
  return true;
}

}  // namespace nexa::gpi

using namespace nexa::gpi;

LONG GpiQueryFonts(HPS hps, ULONG flOptions, PCSZ pszFacename, PLONG plReqFonts,
                   LONG lMetricsLength, PFONTMETRICS afmMetrics)
{
  if (injectedFailure("GpiQueryFonts"))
    return GPI_ALTERROR;
  if (!flOptions || (flOptions & ~(QF_PUBLIC | QF_PRIVATE))) {
    fail(PMERR_INVALID_FLAG);
    return GPI_ALTERROR;
  }
  // A null buffer is fine when no fonts or zero-length records are asked for, which is how a
  // caller just counts the fonts.
  if (!plReqFonts || *plReqFonts < 0 || lMetricsLength < 0 ||
      (*plReqFonts > 0 && lMetricsLength > 0 && !afmMetrics)) {
    fail(PMERR_INVALID_PARAMETER);
    return GPI_ALTERROR;
  }
  auto locked = lockSpace(hps);
  if (!locked)
    return GPI_ALTERROR;
  // Every catalogue font is public; there are no private fonts.
  std::vector<size_t> found;
  const auto& fonts = catalogue();
  for (size_t i = 0; (flOptions & QF_PUBLIC) && i < fonts.size(); ++i)
    if (!pszFacename || sameFace(fonts[i].face, pszFacename))
      found.push_back(i);
  size_t wanted = std::min(found.size(), static_cast<size_t>(*plReqFonts));
  // The caller's length is also the distance between records: a shorter record is cut off, and a
  // longer one keeps its tail unwritten.
  size_t length = std::min(static_cast<size_t>(lMetricsLength), sizeof(FONTMETRICS));
  for (size_t k = 0; k < wanted && length; ++k) {
    const CatalogueFont& font = fonts[found[k]];
    // Outline fonts are listed at 12 points on the display.
    DrawSize size = font.outline ? outlineSize(boxForPoints(12), displayXRes(), displayYRes())
                                 : bitmapSize(font);
    FONTMETRICS m = metricsOf(found[k], size, 0);
    std::memcpy(reinterpret_cast<BYTE*>(afmMetrics) + k * static_cast<size_t>(lMetricsLength), &m,
                length);
  }
  *plReqFonts = static_cast<LONG>(wanted);
  // Returns the matches that were not listed: with 10 matches and 4 requested, *plReqFonts stays 4
  // and the result is 6.
  return static_cast<LONG>(found.size() - wanted);
}

BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics)
{
  if (injectedFailure("GpiQueryFontMetrics"))
    return FALSE;
  if (lMetricsLength < 0 || (lMetricsLength && !pfmMetrics)) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  auto locked = lockSpace(hps);
  if (!locked)
    return FALSE;
  const FontChoice& font = currentFont(*locked.space);
  FONTMETRICS m = metricsOf(font.index, drawSize(*locked.space, font.index), font.selection);
  std::memcpy(pfmMetrics, &m, std::min(static_cast<size_t>(lMetricsLength), sizeof m));
  return TRUE;
}

LONG GpiCreateLogFont(HPS hps, STR8*, LONG lLcid, const FATTRS* pfat)
{
  if (injectedFailure("GpiCreateLogFont"))
    return GPI_ERROR;
  if (!pfat || pfat->usRecordLength != sizeof(FATTRS)) {
    fail(PMERR_INVALID_LENGTH);
    return GPI_ERROR;
  }
  auto locked = lockSpace(hps);
  if (!locked)
    return GPI_ERROR;
  if (lLcid < 1 || lLcid > kLastLcid) {
    fail(PMERR_INVALID_SETID);
    return GPI_ERROR;
  }
  if (locked.space->logical.count(lLcid)) {
    fail(PMERR_SETID_IN_USE);
    return GPI_ERROR;
  }
  auto index = fontFor(*pfat);
  USHORT selection = pfat->fsSelection & kEmphasis;
  // A request without a match still defines the identifier, using the default font with the
  // requested emphasis; only the FONT_DEFAULT result tells the caller.
  locked.space->logical[lLcid] = {index ? *index : locked.space->defaultFont.index, selection};
  return index ? FONT_MATCH : FONT_DEFAULT;
}

BOOL GpiSetCharSet(HPS hps, LONG lLcid)
{
  if (injectedFailure("GpiSetCharSet"))
    return FALSE;
  auto locked = lockSpace(hps);
  if (!locked)
    return FALSE;
  if (lLcid != LCID_DEFAULT && !locked.space->logical.count(lLcid)) {
    fail(PMERR_INVALID_SETID);
    return FALSE;
  }
  locked.space->current = lLcid;
  return TRUE;
}

LONG GpiQueryCharSet(HPS hps)
{
  return querySpaceValue("GpiQueryCharSet", hps, &SpaceFonts::current);
}

BOOL GpiDeleteSetId(HPS hps, LONG lLcid)
{
  if (injectedFailure("GpiDeleteSetId"))
    return FALSE;
  auto locked = lockSpace(hps);
  if (!locked)
    return FALSE;
  if (!locked.space->logical.count(lLcid)) {
    fail(PMERR_INVALID_SETID);
    return FALSE;
  }
  // Another font must be selected first, or `current` would name an identifier that is gone.
  if (locked.space->current == lLcid) {
    fail(PMERR_SETID_IN_USE);
    return FALSE;
  }
  locked.space->logical.erase(lLcid);
  return TRUE;
}

LONG GpiQueryNumberSetIds(HPS hps)
{
  if (injectedFailure("GpiQueryNumberSetIds"))
    return GPI_ALTERROR;
  auto locked = lockSpace(hps);
  return locked ? static_cast<LONG>(locked.space->logical.size()) : GPI_ALTERROR;
}

BOOL GpiQuerySetIds(HPS hps, LONG lCount, PLONG alTypes, STR8* aNames, PLONG allcids)
{
  if (injectedFailure("GpiQuerySetIds"))
    return FALSE;
  if (lCount < 0) {
    fail(PMERR_INVALID_LENGTH);
    return FALSE;
  }
  auto locked = lockSpace(hps);
  if (!locked)
    return FALSE;
  LONG k = 0;
  // Identifiers come out in ascending order because the map is sorted. Slots past the last one are
  // not written: identifiers 3 and 7 with an lCount of 5 fill two slots.
  for (auto it = locked.space->logical.begin(); it != locked.space->logical.end() && k < lCount;
       ++it, ++k) {
    if (alTypes)
      alTypes[k] = LCIDT_FONT;
    if (aNames)
      std::memset(aNames[k], 0, sizeof(STR8));
    if (allcids)
      allcids[k] = it->first;
  }
  return TRUE;
}

BOOL GpiSetCharBox(HPS hps, const SIZEF* psizfxBox)
{
  return setSpaceValue("GpiSetCharBox", hps, psizfxBox, &SpaceFonts::box);
}

BOOL GpiQueryCharBox(HPS hps, PSIZEF psizfxBox)
{
  if (injectedFailure("GpiQueryCharBox"))
    return FALSE;
  if (!psizfxBox) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  auto locked = lockSpace(hps);
  if (locked)
    *psizfxBox = locked.space->box;
  return locked ? TRUE : FALSE;
}

BOOL GpiSetCharMode(HPS hps, LONG lMode)
{
  bool valid = lMode >= CM_DEFAULT && lMode <= CM_MODE3;
  return setSpaceValue("GpiSetCharMode", hps, valid ? &lMode : nullptr, &SpaceFonts::mode,
                       PMERR_INVALID_CHAR_MODE);
}

LONG GpiQueryCharMode(HPS hps)
{
  return querySpaceValue("GpiQueryCharMode", hps, &SpaceFonts::mode);
}

BOOL GpiSetCharAngle(HPS hps, const GRADIENTL* pgradlAngle)
{
  return setSpaceValue("GpiSetCharAngle", hps, pgradlAngle, &SpaceFonts::angle);
}

BOOL GpiSetCharShear(HPS hps, const POINTL* pptlShear)
{
  return setSpaceValue("GpiSetCharShear", hps, pptlShear, &SpaceFonts::shear);
}

BOOL GpiSetCharDirection(HPS hps, LONG lDirection)
{
  bool valid = lDirection >= CHDIRN_DEFAULT && lDirection <= CHDIRN_BOTTOMTOP;
  // The default is stored as left to right, so GpiQueryCharDirection reports CHDIRN_LEFTRIGHT
  // after it.
  LONG direction = lDirection == CHDIRN_DEFAULT ? CHDIRN_LEFTRIGHT : lDirection;
  return setSpaceValue("GpiSetCharDirection", hps, valid ? &direction : nullptr,
                       &SpaceFonts::direction, PMERR_INVALID_DIRECTION);
}

LONG GpiQueryCharDirection(HPS hps)
{
  return querySpaceValue("GpiQueryCharDirection", hps, &SpaceFonts::direction);
}

BOOL GpiQueryWidthTable(HPS hps, LONG lFirstChar, LONG lCount, PLONG alData)
{
  if (injectedFailure("GpiQueryWidthTable"))
    return FALSE;
  if (lFirstChar < 0 || lCount < 0 || lFirstChar + lCount > 256 || (lCount && !alData)) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  auto locked = lockSpace(hps);
  if (!locked)
    return FALSE;
  const FontChoice& font = currentFont(*locked.space);
  auto widths = widthsOf(catalogue()[font.index], drawSize(*locked.space, font.index));
  std::copy_n(widths.begin() + lFirstChar, lCount, alData);
  return TRUE;
}

BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2, PPOINTL aptlPoints)
{
  if (injectedFailure("GpiQueryTextBox"))
    return FALSE;
  if (lCount1 < 0 || (lCount1 && !pchString) || lCount2 < 0 || lCount2 > TXTBOX_COUNT ||
      (lCount2 && !aptlPoints)) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  auto locked = lockSpace(hps);
  if (!locked)
    return FALSE;
  const FontChoice& font = currentFont(*locked.space);
  DrawSize size = drawSize(*locked.space, font.index);
  auto widths = widthsOf(catalogue()[font.index], size);
  FONTMETRICS m = metricsOf(font.index, size, font.selection);
  LONG width = 0;
  // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
  for (LONG i = 0; i < lCount1; ++i)
    width += widths[static_cast<unsigned char>(pchString[i])];
  // Relative to the start of the baseline, with y upwards; the last point is where following text
  // would begin. A width of 30, ascender 12 and descender 3 give (0,12), (0,-3), (30,12), (30,-3),
  // (30,0), and a smaller lCount2 takes the first of these.
  const POINTL box[TXTBOX_COUNT] = {
      {0, m.lMaxAscender}, {0, -m.lMaxDescender}, {width, m.lMaxAscender},
      {width, -m.lMaxDescender}, {width, 0}};
  std::copy_n(box, lCount2, aptlPoints);
  return TRUE;
}

HDC GpiQueryDevice(HPS hps)
{
  if (injectedFailure("GpiQueryDevice"))
    return 0;
  auto locked = lockSpace(hps);
  return locked ? HDC_DISPLAY : 0;
}

BOOL DevQueryCaps(HDC hdc, LONG lStart, LONG lCount, PLONG alArray)
{
  if (injectedFailure("DevQueryCaps"))
    return FALSE;
  if (hdc != HDC_DISPLAY) {
    fail(PMERR_INVALID_HDC);
    return FALSE;
  }
  // The range may end exactly at the limit: start 60 with count 4 passes, count 5 does not.
  if (lStart < 0 || lCount < 0 || lStart + lCount > kCapsCount || (lCount && !alArray)) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  for (LONG i = 0; i < lCount; ++i) {
    LONG index = lStart + i;
    alArray[i] = index == CAPS_HORIZONTAL_FONT_RES ? displayXRes()
                 : index == CAPS_VERTICAL_FONT_RES ? displayYRes()
                                                   : 0;
  }
  return TRUE;
}

namespace nexa::sim {

void setFontResolution(LONG x, LONG y)
{
  // Both values must be positive or neither is stored. Default fonts already chosen stay, while
  // later lookups and outline sizes use the new resolution.
  if (x > 0 && y > 0) {
    xResolution.store(x);
    yResolution.store(y);
  }
}

}  // namespace nexa::sim
