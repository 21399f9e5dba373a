// The glyph renderer: FreeType outlines rendered in one colour, cached per
// character and size, and the code page that turns bytes into characters.
#include "gpi/glyphs.hpp"
#include "kernel/country.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>

namespace nexa::gpi {
namespace {

// Where Debian's fonts-liberation2 and fonts-dejavu-core install their files.
constexpr const char* kLiberationFolder = "/usr/share/fonts/truetype/liberation2";
constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu";

// A character the code page does not define, or a lead byte without its
// trail byte.
constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// Fonts whose em is larger than this many pixels are rendered afresh each
// time instead of filling the cache with huge bitmaps.
constexpr LONG kLargestCachedEm = 256;
constexpr size_t kCacheLimit = 1 << 16;  // glyphs kept before the cache starts over
// Text longer than this many pixels ends there (far beyond any window).
constexpr LONG kLongestAdvance = 0x3FFFFFFF;

enum Family { sans, serif, mono, familyCount };
constexpr int kEmphasisCount = 4;  // regular, bold, italic, bold italic

struct FontFile {
  const char* name;
  const char* folder;
};

// The face files of each family by emphasis, then the family's fallback.
constexpr FontFile kFiles[familyCount][kEmphasisCount + 1] = {
    {{"LiberationSans-Regular.ttf", kLiberationFolder},
     {"LiberationSans-Bold.ttf", kLiberationFolder},
     {"LiberationSans-Italic.ttf", kLiberationFolder},
     {"LiberationSans-BoldItalic.ttf", kLiberationFolder},
     {"DejaVuSans.ttf", kDejaVuFolder}},
    {{"LiberationSerif-Regular.ttf", kLiberationFolder},
     {"LiberationSerif-Bold.ttf", kLiberationFolder},
     {"LiberationSerif-Italic.ttf", kLiberationFolder},
     {"LiberationSerif-BoldItalic.ttf", kLiberationFolder},
     {"DejaVuSerif.ttf", kDejaVuFolder}},
    {{"LiberationMono-Regular.ttf", kLiberationFolder},
     {"LiberationMono-Bold.ttf", kLiberationFolder},
     {"LiberationMono-Italic.ttf", kLiberationFolder},
     {"LiberationMono-BoldItalic.ttf", kLiberationFolder},
     {"DejaVuSansMono.ttf", kDejaVuFolder}},
};
constexpr int kFallback = kEmphasisCount;

Family familyOf(const CatalogueFont& font)
{
  if (font.fixedPitch)
    return mono;
  if (sameFace(font.face, "Tms Rmn") || sameFace(font.face, "Times New Roman"))
    return serif;
  return sans;
}

int emphasisOf(USHORT selection)
{
  return ((selection & FATTR_SEL_BOLD) ? 1 : 0) + ((selection & FATTR_SEL_ITALIC) ? 2 : 0);
}

// Characters that leave their cell blank even when no font file is there:
// controls and spaces.
bool isBlank(char32_t code)
{
  return code <= 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0xA0 ||
         (code >= 0x2000 && code <= 0x200B) || code == 0x3000;
}

// A rendered glyph: its pixels relative to the left of its character cell
// and to the baseline.
struct Glyph {
  bool missing = false;  // no face has the character: drawn as a hollow box
  LONG left = 0;         // column of the bitmap's left edge in the cell
  LONG top = 0;          // rows from the baseline up to the bitmap's top edge
  LONG width = 0;
  LONG rows = 0;
  std::vector<unsigned char> bits;  // rows top first, one byte per pixel
};

struct GlyphKey {
  char32_t code;
  int family;
  int emphasis;
  LONG emWidth, emHeight, advance;
  bool operator==(const GlyphKey&) const = default;
};

struct GlyphKeyHash {
  size_t operator()(const GlyphKey& k) const
  {
    size_t h = k.code;
    for (LONG part : {LONG(k.family * kEmphasisCount + k.emphasis), k.emWidth, k.emHeight, k.advance})
      h = h * 1000003u ^ static_cast<size_t>(part);
    return h;
  }
};

// The process's code page: bytes to characters through the C library's
// converters.
class CodePage {
public:
  CodePage()
  {
    const std::string number = std::to_string(nexa::detail::processCodePage());
    for (const char* prefix : {"CP", "IBM"}) {
      converter = iconv_open("WCHAR_T", (prefix + number).c_str());
      if (converter != invalid())
        break;
    }
    for (int byte = 0; byte < 256; ++byte) {
      const char c = static_cast<char>(byte);
      single[byte] = convert(&c, 1);
    }
  }

  char32_t of(unsigned char byte) const { return single[byte]; }

  char32_t of(unsigned char leadByte, unsigned char trailByte)
  {
    const unsigned key = leadByte << 8 | trailByte;
    auto found = pairs.find(key);
    if (found != pairs.end())
      return found->second;
    const char bytes[2] = {static_cast<char>(leadByte), static_cast<char>(trailByte)};
    return pairs[key] = convert(bytes, 2);
  }

private:
  static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

  // The one character `count` bytes stand for, or kNoCharacter. An unknown
  // code page reads bytes as Latin-1.
  char32_t convert(const char* bytes, size_t count)
  {
    if (converter == invalid())
      return count == 1 ? static_cast<unsigned char>(bytes[0]) : kNoCharacter;
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    wchar_t out[2] = {};
    char* in = const_cast<char*>(bytes);
    char* to = reinterpret_cast<char*>(out);
    size_t inLeft = count, outLeft = sizeof out;
    if (iconv(converter, &in, &inLeft, &to, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
        outLeft != sizeof out - sizeof(wchar_t))
      return kNoCharacter;
    return static_cast<char32_t>(out[0]);
  }

  iconv_t converter = invalid();
  std::array<char32_t, 256> single{};
  std::unordered_map<unsigned, char32_t> pairs;
};

// The font files, the glyph cache and the code page. One for the process,
// never destroyed; everything in it is used under `mutex`.
class Renderer {
public:
  static Renderer& instance()
  {
    static Renderer* renderer = new Renderer;
    return *renderer;
  }

  std::mutex mutex;
  CodePage codePage;

  const Glyph& glyph(const GlyphKey& key)
  {
    const bool cached = key.emWidth <= kLargestCachedEm && key.emHeight <= kLargestCachedEm;
    if (cached) {
      auto found = cache.find(key);
      if (found != cache.end())
        return found->second;
      if (cache.size() >= kCacheLimit)
        cache.clear();
      return cache[key] = render(key);
    }
    oversized = render(key);
    return oversized;
  }

private:
  Renderer()
  {
    if (FT_Init_FreeType(&library) != 0) {
      library = nullptr;
      std::fprintf(stderr, "nexa: the font renderer cannot start; text is drawn as boxes\n");
    }
  }

  // The face of a family's file, loaded on first use; null when the file
  // cannot be read (said once on the standard error).
  FT_Face face(int family, int slot)
  {
    FT_Face& face = faces[family][slot];
    if (face || tried[family][slot] || !library)
      return face;
    tried[family][slot] = true;
    const std::string path = fontFilePath(kFiles[family][slot].name);
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
      face = nullptr;
      std::fprintf(stderr,
                   "nexa: cannot read the font file %s; characters it would draw are boxes "
                   "(NEXA_FONTS names the folder of the font files)\n",
                   path.c_str());
    }
    return face;
  }

  Glyph render(const GlyphKey& key)
  {
    FT_Face primary = face(key.family, key.emphasis);
    if (!primary)
      primary = face(key.family, 0);  // the regular file stands in for a missing emphasis
    for (FT_Face f : {primary, face(key.family, kFallback)}) {
      if (!f)
        continue;
      if (FT_UInt index = FT_Get_Char_Index(f, key.code))
        return rendered(f, index, key);
    }
    Glyph missing;
    missing.missing = true;
    return missing;
  }

  static Glyph rendered(FT_Face face, FT_UInt index, const GlyphKey& key)
  {
    constexpr FT_Int32 flags = FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO;
    Glyph glyph;
    FT_Set_Transform(face, nullptr, nullptr);
    if (FT_Set_Char_Size(face, key.emWidth * 64, key.emHeight * 64, 72, 72) != 0 ||
        FT_Load_Glyph(face, index, flags) != 0)
      return glyph;
    // Advances in 1/64 pixel: a glyph wider than its cell is narrowed to it,
    // a narrower one is centred in it.
    const FT_Pos natural = face->glyph->advance.x;
    const FT_Pos cell = static_cast<FT_Pos>(key.advance) * 64;
    FT_Pos shift = 0;
    if (natural > cell) {
      FT_Matrix narrow{static_cast<FT_Fixed>((cell << 16) / natural), 0, 0, 0x10000};
      FT_Set_Transform(face, &narrow, nullptr);
      const bool failed = FT_Load_Glyph(face, index, flags) != 0;
      FT_Set_Transform(face, nullptr, nullptr);
      if (failed)
        return glyph;
    } else {
      shift = ((cell - natural) / 2 + 32) >> 6;
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0)
      return glyph;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    glyph.left = face->glyph->bitmap_left + static_cast<LONG>(shift);
    glyph.top = face->glyph->bitmap_top;
    glyph.width = static_cast<LONG>(bitmap.width);
    glyph.rows = static_cast<LONG>(bitmap.rows);
    glyph.bits.assign(static_cast<size_t>(glyph.width) * glyph.rows, 0);
    if (bitmap.pitch <= 0)  // rendering an outline always gives rows top first
      return glyph;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    for (LONG row = 0; row < glyph.rows; ++row) {
      const unsigned char* line = bitmap.buffer + static_cast<size_t>(row) * bitmap.pitch;
      for (LONG column = 0; column < glyph.width; ++column) {
        const bool ink = mono ? (line[column / 8] & (0x80 >> (column % 8))) != 0 : line[column] >= 128;
        glyph.bits[static_cast<size_t>(row) * glyph.width + column] = ink;
      }
    }
    return glyph;
  }

  FT_Library library = nullptr;
  FT_Face faces[familyCount][kEmphasisCount + 1] = {};
  bool tried[familyCount][kEmphasisCount + 1] = {};
  std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> cache;
  Glyph oversized;  // the last glyph too large to cache
};

// Draws a glyph into its cell at `x`, keeping its pixels within the cell's
// advance and between the font's descender and ascender.
void drawGlyph(TextInk& ink, const Glyph& glyph, LONG x, LONG cell, const FONTMETRICS& m)
{
  // Glyph columns and rows that fall inside the cell, the box and the area.
  const LONG firstColumn = std::max({LONG{0}, -glyph.left, ink.area.xLeft - x - glyph.left});
  const LONG endColumn = std::min({glyph.width, cell - glyph.left, ink.area.xRight - x - glyph.left});
  const LONG top = std::min(m.lMaxAscender, ink.area.yTop);
  const LONG bottom = std::max(-m.lMaxDescender, ink.area.yBottom);
  const LONG stride = ink.area.xRight - ink.area.xLeft;
  for (LONG row = std::max(LONG{0}, glyph.top - top); row < glyph.rows; ++row) {
    const LONG y = glyph.top - 1 - row;
    if (y < bottom)
      break;
    const unsigned char* bits = glyph.bits.data() + static_cast<size_t>(row) * glyph.width;
    unsigned char* cells = ink.cells.data() + static_cast<size_t>(y - ink.area.yBottom) * stride;
    const LONG shift = x + glyph.left - ink.area.xLeft;  // from glyph column to cell
    for (LONG column = firstColumn; column < endColumn; ++column)
      cells[column + shift] |= bits[column];
  }
}

// The box drawn for a character no face has: a one-pixel frame from the
// baseline to the lower-case ascent, one pixel in from each side of the cell.
void drawHollowBox(TextInk& ink, LONG x, LONG cell, const FONTMETRICS& m)
{
  const LONG inset = cell >= 4 ? 1 : 0;
  const LONG left = x + inset, right = x + cell - inset;
  const LONG top = std::max<LONG>(m.lLowerCaseAscent, 2);
  ink.fill({left, 0, right, 1});
  ink.fill({left, top - 1, right, top});
  ink.fill({left, 0, left + 1, top});
  ink.fill({right - 1, 0, right, top});
}

// The top row of a mnemonic's line: the font's underscore, but never on
// the row right under the baseline, where it would merge with the foot of
// its letter ("F" would read "E"): a row of paper stays between them.
LONG mnemonicLineTop(const FONTMETRICS& m)
{
  return -std::max<LONG>(m.lUnderscorePosition, 2);
}

// A line `size` rows thick whose top row is `y`.
void drawLine(TextInk& ink, LONG from, LONG to, LONG y, LONG size)
{
  ink.fill({from, y - std::max<LONG>(size, 1) + 1, to, y + 1});
}

}  // namespace

bool TextInk::at(LONG x, LONG y) const
{
  if (x < area.xLeft || x >= area.xRight || y < area.yBottom || y >= area.yTop)
    return false;
  return cells[static_cast<size_t>(y - area.yBottom) * (area.xRight - area.xLeft) + (x - area.xLeft)];
}

void TextInk::set(LONG x, LONG y)
{
  if (x < area.xLeft || x >= area.xRight || y < area.yBottom || y >= area.yTop)
    return;
  cells[static_cast<size_t>(y - area.yBottom) * (area.xRight - area.xLeft) + (x - area.xLeft)] = 1;
}

void TextInk::fill(RECTL rect)
{
  for (LONG y = std::max(rect.yBottom, area.yBottom); y < std::min(rect.yTop, area.yTop); ++y)
    for (LONG x = std::max(rect.xLeft, area.xLeft); x < std::min(rect.xRight, area.xRight); ++x)
      set(x, y);
}

std::string fontFilePath(const char* file)
{
  static const char* folder = std::getenv("NEXA_FONTS");
  for (const auto& family : kFiles)
    for (const FontFile& known : family)
      if (std::string_view(known.name) == file)
        return std::string(folder && *folder ? folder : known.folder) + "/" + file;
  return std::string(folder && *folder ? folder : kLiberationFolder) + "/" + file;
}

TextInk inkOfText(const TextFont& font, const char* text, LONG count, RECTL window, LONG mnemonic)
{
  const FONTMETRICS& m = font.metrics;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  TextInk ink;
  long long advance = 0;
  for (LONG i = 0; i < count; ++i)
    advance += font.widths[bytes[i]];
  ink.advance = static_cast<LONG>(std::min<long long>(advance, kLongestAdvance));
  // The character box, grown to hold an underline set below the descender.
  const LONG lineTop = std::min(-m.lUnderscorePosition, mnemonic >= 0 ? mnemonicLineTop(m) : 0);
  const RECTL box{0, std::min(-m.lMaxDescender, lineTop - m.lUnderscoreSize + 1),
                  ink.advance, m.lMaxAscender};
  ink.area = {std::max(box.xLeft, window.xLeft), std::max(box.yBottom, window.yBottom),
              std::min(box.xRight, window.xRight), std::min(box.yTop, window.yTop)};
  if (ink.area.xLeft >= ink.area.xRight || ink.area.yBottom >= ink.area.yTop) {
    ink.area = {0, 0, 0, 0};
    return ink;
  }
  ink.cells.assign(static_cast<size_t>(ink.area.xRight - ink.area.xLeft) *
                       (ink.area.yTop - ink.area.yBottom),
                   0);

  const CatalogueFont& catalogueFont = catalogue()[font.index];
  const auto& leadBytes = nexa::detail::leadBytes();
  Renderer& renderer = Renderer::instance();
  std::lock_guard lock(renderer.mutex);
  GlyphKey key{0, familyOf(catalogueFont), emphasisOf(font.selection), font.size.emWidth,
               font.size.emHeight, 0};
  LONG x = 0;
  for (LONG i = 0; i < count && x < ink.area.xRight;) {
    const bool paired = leadBytes[bytes[i]] && i + 1 < count;
    const LONG used = paired ? 2 : 1;
    const LONG cell = font.widths[bytes[i]] + (paired ? font.widths[bytes[i + 1]] : 0);
    if (cell > 0 && x < ink.area.xRight && x + cell > ink.area.xLeft) {
      key.code = paired                   ? renderer.codePage.of(bytes[i], bytes[i + 1])
                 : leadBytes[bytes[i]]    ? kNoCharacter
                                          : renderer.codePage.of(bytes[i]);
      key.advance = cell;
      if (key.code == kNoCharacter) {
        drawHollowBox(ink, x, cell, m);
      } else if (!isBlank(key.code) && key.emWidth > 0 && key.emHeight > 0) {
        const Glyph& glyph = renderer.glyph(key);
        if (glyph.missing)
          drawHollowBox(ink, x, cell, m);
        else
          drawGlyph(ink, glyph, x, cell, m);
      }
    }
    if (mnemonic >= i && mnemonic < i + used)
      drawLine(ink, x, x + cell, mnemonicLineTop(m), m.lUnderscoreSize);
    x += cell;
    i += used;
  }
  if (font.selection & FATTR_SEL_UNDERSCORE)
    drawLine(ink, 0, ink.advance, -m.lUnderscorePosition, m.lUnderscoreSize);
  if (font.selection & FATTR_SEL_STRIKEOUT)
    drawLine(ink, 0, ink.advance, m.lStrikeoutPosition + m.lStrikeoutSize - 1, m.lStrikeoutSize);
  return ink;
}

}  // namespace nexa::gpi
