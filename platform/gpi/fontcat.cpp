// The font catalogue and its metric rules.
//
// Faces and what they offer:
//   System Proportional  proportional  bitmap 10, 12 at 96 and 120 dpi
//   System Monospaced    fixed         bitmap 10 at 96 and 120 dpi
//   Courier              fixed         bitmap 8, 10, 12 at 96 and 120 dpi; outline
//   Helv                 proportional  bitmap 8, 10, 12, 14, 18 at 96 dpi, 8, 10, 12 at 120; outline
//   Tms Rmn              proportional  bitmap 8, 12, 14, 18, 24 at 96 dpi; outline
//   Times New Roman      proportional  outline only
//   Emblem               proportional  bitmap 8, 10 at 120 dpi only
// Each face lists its bitmap fonts by resolution and size, then its outline.
//
// The rules, for a font drawn with an em of W x H pixels (a bitmap font of
// p points at r dpi: (p * r + 36) / 72 each way):
//   character widths: fixed pitch 6/10 W for every byte; proportional: a
//   class of tenths of W per character (below), times the face's percent,
//   rounded; control characters (below 0x20) are 0 wide.
//   ascender 9/10 H, descender 3/10 H, x height and subscript and superscript
//   sizes from tenths of H likewise (all rounded to the nearest pixel).
#include "gpi/fontcat.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstring>

namespace nexa::gpi {
namespace {

struct Face {
  const char* name;
  bool fixedPitch;
  int widthPercent;
  std::vector<LONG> bitmap96;
  std::vector<LONG> bitmap120;
  bool outline;
};

std::vector<CatalogueFont> build()
{
  const Face faces[] = {
      {"System Proportional", false, 110, {10, 12}, {10, 12}, false},
      {"System Monospaced", true, 100, {10}, {10}, false},
      {"Courier", true, 100, {8, 10, 12}, {8, 10, 12}, true},
      {"Helv", false, 100, {8, 10, 12, 14, 18}, {8, 10, 12}, true},
      {"Tms Rmn", false, 90, {8, 12, 14, 18, 24}, {}, true},
      {"Times New Roman", false, 90, {}, {}, true},
      {"Emblem", false, 100, {}, {8, 10}, false},
  };
  std::vector<CatalogueFont> fonts;
  for (const Face& face : faces) {
    for (LONG points : face.bitmap96)
      fonts.push_back({face.name, face.fixedPitch, face.widthPercent, false, points, 96, 96});
    for (LONG points : face.bitmap120)
      fonts.push_back({face.name, face.fixedPitch, face.widthPercent, false, points, 120, 120});
    if (face.outline)
      fonts.push_back({face.name, face.fixedPitch, face.widthPercent, true, 0, 0, 0});
  }
  return fonts;
}

// Tenths of the em width for each character of a proportional face.
int widthClass(unsigned char c)
{
  if (c < 0x20)
    return 0;
  if (std::strchr("ijl.,:;'!| ", c))
    return 3;
  if (std::strchr("ftrI()[]{}-\"`", c))
    return 4;
  if (std::strchr("ABCDEFGHJKLNOPQRSTUVXYZ&", c))
    return 7;
  if (std::strchr("mwMW%@", c))
    return 9;
  return 6;  // the other lower-case letters, digits, signs and bytes above 0x7F
}

// widthClass of every byte, worked out once: a width table is asked for at
// every text measured or laid out.
const std::array<unsigned char, 256>& widthClasses()
{
  static const std::array<unsigned char, 256> classes = [] {
    std::array<unsigned char, 256> made{};
    for (int c = 0; c < 256; ++c)
      made[c] = static_cast<unsigned char>(widthClass(static_cast<unsigned char>(c)));
    return made;
  }();
  return classes;
}

LONG tenths(LONG value, LONG count)
{
  return (value * count + 5) / 10;
}

void copyName(char (&field)[32], const char* name)
{
  std::strncpy(field, name, sizeof field - 1);
  field[sizeof field - 1] = '\0';
}

}  // namespace

const std::vector<CatalogueFont>& catalogue()
{
  static const std::vector<CatalogueFont>* fonts = new std::vector<CatalogueFont>(build());
  return *fonts;
}

bool sameFace(std::string_view a, std::string_view b)
{
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

DrawSize bitmapSize(const CatalogueFont& font)
{
  return {(font.points * font.xRes + 36) / 72, (font.points * font.yRes + 36) / 72, font.xRes,
          font.yRes};
}

DrawSize outlineSize(const SIZEF& box, LONG xRes, LONG yRes)
{
  auto pixels = [](FIXED value) {
    long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    return static_cast<LONG>((magnitude + 0x8000) >> 16);
  };
  return {pixels(box.cx), pixels(box.cy), xRes, yRes};
}

std::array<LONG, 256> widthsOf(const CatalogueFont& font, const DrawSize& size)
{
  std::array<LONG, 256> widths{};
  const auto& classes = widthClasses();
  for (int c = 0; c < 256; ++c) {
    widths[c] = font.fixedPitch ? tenths(size.emWidth, 6)
                                : (size.emWidth * classes[c] * font.widthPercent + 500) / 1000;
  }
  return widths;
}

FONTMETRICS metricsOf(size_t index, const DrawSize& size, USHORT selection)
{
  const CatalogueFont& font = catalogue()[index];
  const LONG em = size.emHeight;
  const auto widths = widthsOf(font, size);
  FONTMETRICS m{};
  copyName(m.szFamilyname, font.face);
  copyName(m.szFacename, font.face);
  m.usCodePage = 850;
  m.lEmHeight = em;
  m.lXHeight = tenths(em, 5);
  m.lMaxAscender = tenths(em, 9);
  m.lMaxDescender = tenths(em, 3);
  m.lLowerCaseAscent = tenths(em, 7);
  m.lLowerCaseDescent = m.lMaxDescender;
  m.lMaxBaselineExt = m.lMaxAscender + m.lMaxDescender;
  m.lInternalLeading = m.lMaxBaselineExt - em;
  m.lExternalLeading = em / 8;
  LONG lowerSum = 0;
  for (int c = 'a'; c <= 'z'; ++c)
    lowerSum += widths[c];
  m.lAveCharWidth = (lowerSum + 13) / 26;
  for (LONG w : widths)
    m.lMaxCharInc = std::max(m.lMaxCharInc, w);
  m.lEmInc = widths['M'];
  m.sInlineDir = 0;
  m.usWeightClass = 5;
  m.usWidthClass = 5;
  m.sXDeviceRes = static_cast<SHORT>(size.xRes);
  m.sYDeviceRes = static_cast<SHORT>(size.yRes);
  m.sFirstChar = 0;
  m.sLastChar = 255;
  m.sDefaultChar = '?';
  m.sBreakChar = ' ';
  if (font.outline) {
    // Tenths of a point of the em height at this resolution.
    m.sNominalPointSize = static_cast<SHORT>(size.yRes ? (em * 720 + size.yRes / 2) / size.yRes : 0);
    m.sMinimumPointSize = 10;
    m.sMaximumPointSize = 7200;
  } else {
    m.sNominalPointSize = m.sMinimumPointSize = m.sMaximumPointSize = static_cast<SHORT>(font.points * 10);
  }
  m.fsType = font.fixedPitch ? FM_TYPE_FIXED : 0;
  m.fsDefn = font.outline ? FM_DEFN_OUTLINE : 0;
  m.fsSelection = selection;
  m.lSubscriptXSize = tenths(size.emWidth, 6);
  m.lSubscriptYSize = tenths(em, 6);
  m.lSubscriptXOffset = 0;
  m.lSubscriptYOffset = tenths(em, 2);
  m.lSuperscriptXSize = m.lSubscriptXSize;
  m.lSuperscriptYSize = m.lSubscriptYSize;
  m.lSuperscriptXOffset = 0;
  m.lSuperscriptYOffset = tenths(em, 4);
  m.lUnderscoreSize = 1;
  m.lUnderscorePosition = tenths(em, 1);
  m.lStrikeoutSize = 1;
  m.lStrikeoutPosition = tenths(em, 3);
  m.lMatch = static_cast<LONG>(index + 1);
  return m;
}

}  // namespace nexa::gpi
