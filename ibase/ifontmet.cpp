// IFont: metrics of the matched font and text measurement, from two caches
// filled on demand (the metrics record and the table of 256 widths).
#include <ifont.hpp>

#include "ifontspc.hpp"

#include <iexchelp.hpp>

#include <nexa/gpi.h>

#include <cstring>

using ifont_detail::SpaceInUse;

namespace {

// White space for word wrapping: blank, tab, newline, vertical tab, form
// feed and carriage return. textLines and minTextWidth both use this one
// definition, so that every word textLines meets fits the width that
// minTextWidth vouched for, and wrapping always ends.
bool isWhiteSpace(unsigned char c)
{
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// A space borrowed for a cache fill, with the font selected in it for as
// long as the fill lasts; both are undone on every way out.
class FontInSpace {
public:
  // Takes the member pointers as arguments because selectInto and deselectFrom are private to
  // IFont: only its own members can name them. If select raises, the destructor body does not run,
  // so deselect is not called, but the space member is still destroyed.
  FontInSpace(const IFont& font, const IPresSpaceHandle& hps,
              void (IFont::*select)(std::uint32_t) const,
              void (IFont::*deselect)(std::uint32_t) const)
      : space(hps), font(font), deselect(deselect)
  {
    (font.*select)(space.handle());
  }
  // The body runs before the space member is destroyed, so the font is deselected while the space
  // is still held.
  ~FontInSpace() { (font.*deselect)(space.handle()); }
  // A copy would deselect the same font a second time.
  FontInSpace(const FontInSpace&) = delete;
  FontInSpace& operator=(const FontInSpace&) = delete;
  HPS handle() const { return space.handle(); }

private:
  SpaceInUse space;
  const IFont& font;
  void (IFont::*deselect)(std::uint32_t) const;
};

}  // namespace

void IFont::loadMetrics(const IPresSpaceHandle& hps) const
{
  // The first fill wins: later calls return here whatever space they pass, for as long as the
  // record is cached.
  if (metrics)
    return;
  FontInSpace use(*this, hps, &IFont::selectInto, &IFont::deselectFrom);
  std::unique_ptr<FONTMETRICS> record(new FONTMETRICS{});
  GpiQueryFontMetrics(use.handle(), sizeof(FONTMETRICS), record.get());
  // Stored only after the query, so an exception on the way leaves the cache empty and the next
  // call starts over.
  metrics = std::move(record);
}

void IFont::loadWidths(const IPresSpaceHandle& hps) const
{
  if (widths)
    return;
  FontInSpace use(*this, hps, &IFont::selectInto, &IFont::deselectFrom);
  std::unique_ptr<std::int32_t[]> table(new std::int32_t[iCharArrayWidth]());
  // Starts at code 0 and asks for all 256 entries, so a character's unsigned code is its index in
  // the table.
  GpiQueryWidthTable(use.handle(), 0, iCharArrayWidth, table.get());
  widths = std::move(table);
}

// Every metric below comes through here. The first call fills the cache using the desktop's space,
// later ones only read it. The reference points into the cache, so it must not be kept beyond the
// cached record.
const FONTMETRICS& IFont::metricsRecord() const
{
  loadMetrics(0);
  return *metrics;
}

const std::int32_t* IFont::widthTable() const
{
  loadWidths(0);
  return widths.get();
}

// ---- Metrics --------------------------------------------------------------------

unsigned long IFont::avgCharWidth() const { return metricsRecord().lAveCharWidth; }

ISize IFont::maxCharSize() const
{
  const FONTMETRICS& m = metricsRecord();
  return ISize(m.lMaxCharInc, m.lMaxBaselineExt);
}

unsigned long IFont::maxCharHeight() const { return maxCharSize().height(); }

ISize IFont::emSize() const
{
  const FONTMETRICS& m = metricsRecord();
  return ISize(m.lEmInc, m.lMaxBaselineExt);
}

unsigned long IFont::emHeight() const { return metricsRecord().lEmHeight; }
unsigned long IFont::xHeight() const { return metricsRecord().lXHeight; }
unsigned long IFont::maxAscender() const { return metricsRecord().lMaxAscender; }
unsigned long IFont::maxDescender() const { return metricsRecord().lMaxDescender; }
unsigned long IFont::maxLowercaseAscender() const { return metricsRecord().lLowerCaseAscent; }
unsigned long IFont::maxLowercaseDescender() const { return metricsRecord().lLowerCaseDescent; }
unsigned long IFont::internalLeading() const { return metricsRecord().lInternalLeading; }
unsigned long IFont::externalLeading() const { return metricsRecord().lExternalLeading; }

ISize IFont::subscriptSize() const
{
  const FONTMETRICS& m = metricsRecord();
  return ISize(m.lSubscriptXSize, m.lSubscriptYSize);
}

IPoint IFont::subscriptOffset() const
{
  const FONTMETRICS& m = metricsRecord();
  return IPoint(m.lSubscriptXOffset, m.lSubscriptYOffset);
}

ISize IFont::superscriptSize() const
{
  const FONTMETRICS& m = metricsRecord();
  return ISize(m.lSuperscriptXSize, m.lSuperscriptYSize);
}

IPoint IFont::superscriptOffset() const
{
  const FONTMETRICS& m = metricsRecord();
  return IPoint(m.lSuperscriptXOffset, m.lSuperscriptYOffset);
}

IBase::Boolean IFont::matchIsBitmap() const
{
  // There is no bitmap bit to test: a matched font counts as bitmap when the outline bit is clear.
  return !(metricsRecord().fsDefn & FM_DEFN_OUTLINE);
}

IBase::Boolean IFont::matchIsFixedPitch() const
{
  return (metricsRecord().fsType & FM_TYPE_FIXED) != 0;
}

const FATTRS& IFont::fontAttributes() const
{
  // The live record of the request, not a copy; reading it neither matches a font nor fills a
  // cache.
  return *attributes;
}

IString IFont::name() const
{
  const FONTMETRICS& m = metricsRecord();
  // The length is bounded by the field, so a face name that fills it without a terminating zero is
  // still read correctly.
  return IString(m.szFacename, static_cast<unsigned>(strnlen(m.szFacename, sizeof m.szFacename)));
}

// ---- Measurement -------------------------------------------------------------------

unsigned long IFont::charWidth(char character) const
{
  // The cast matters where char is signed: code 0xE4 would be -28 and index before the table,
  // instead of entry 228.
  return static_cast<unsigned long>(widthTable()[static_cast<unsigned char>(character)]);
}

unsigned long IFont::textWidth(const char* text) const
{
  if (!text)
    return 0;
  const std::int32_t* table = widthTable();
  unsigned long width = 0;
  // Adds up the table entries alone. Tabs and line ends count with their own widths like other
  // characters, so the result is the width of one unbroken line.
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c; ++c)
    width += static_cast<unsigned long>(table[*c]);
  return width;
}

unsigned long IFont::minTextWidth(const char* text) const
{
  if (!text)
    return 0;
  const std::int32_t* table = widthTable();
  unsigned long widest = 0, word = 0;
  for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text);; ++c) {
    // The terminating zero ends a word just as white space does, so the last word is measured
    // before returning. With every character 10 wide, "ab cde" gives words of 20 and 30, and the
    // result is 30.
    if (*c == 0 || isWhiteSpace(*c)) {
      widest = std::max(widest, word);
      word = 0;
      if (*c == 0)
        return widest;
    } else {
      word += static_cast<unsigned long>(table[*c]);
    }
  }
}

unsigned long IFont::textLines(const char* text, unsigned long width) const
{
  // Rules out a word wider than a line before wrapping begins; the loop below relies on this.
  // Width 0 is refused first, even for an empty or null text.
  if (width == 0 || minTextWidth(text) > width)
    return 0;
  // A null text gets this far because minTextWidth gives 0 for it, and so counts as one line like
  // an empty one.
  if (!text || !*text)
    return 1;
  const std::int32_t* table = widthTable();
  const size_t length = std::strlen(text);
  unsigned long lines = 1, lineWidth = 0;
  size_t lineStart = 0;
  bool haveBreak = false;
  size_t lastBreak = 0;
  for (size_t i = 0; i < length;) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    unsigned long charWidth = static_cast<unsigned long>(table[c]);
    // The character at i no longer fits, so a new line starts. With every character 10 wide and a
    // width of 30, "ab cd" fills the first line with "ab" and the blank; at 'c' 40 exceeds 30, i
    // goes back to 3, and "cd" makes the second line.
    if (lineWidth + charWidth > width) {
      ++lines;
      lineWidth = 0;
      // White space that does not fit is used up by the break and adds no width to the new line.
      if (isWhiteSpace(c)) {
        haveBreak = true;
        lastBreak = i;
        i = i + 1;
      } else if (haveBreak && lastBreak + 1 > lineStart) {
        i = lastBreak + 1;  // the word moves to the new line
      } else {
        i = i + 1;
      }
      lineStart = i;
    } else if (c == '\n') {
      ++i;
      // A newline that fits and is the last character opens no further line: "ab\n" counts as one
      // line, "ab\nc" as two.
      if (i < length) {
        ++lines;
        lineWidth = 0;
        lineStart = i;
      }
    } else {
      lineWidth += charWidth;
      if (isWhiteSpace(c)) {
        haveBreak = true;
        // Remembers the latest white space on the line; an overflow later in the line resumes just
        // after it.
        lastBreak = i;
      }
      ++i;
    }
  }
  return lines;
}

IFont& IFont::copyWidthsArray(char* buf, unsigned long length)
{
  IASSERTPARM(buf && length <= iCharArrayWidth, "ifont",
              "IFont::copyWidthsArray(char*,unsigned long)");
  // The buffer needs four bytes per entry, 1024 for the full table. Copying bytes puts no
  // alignment demand on the caller's char buffer. The table is filled first if it is not cached
  // yet.
  std::memcpy(buf, widthTable(), length * sizeof(std::int32_t));
  return *this;
}
