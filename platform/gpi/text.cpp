// WinDrawText: a line of text in a rectangle, aligned, broken at words,
// with a mnemonic, halftone, underscore and strikeout. The glyphs go
// through the one routine that draws every text of the system.
#include "win/winstate.hpp"

#include <nexa/gpi.h>
#include <nexa/win.h>

#include <cstring>
#include <string>

using namespace nexa::win;

namespace {

struct Line {
  LONG consumed = 0;   // bytes of the text the line uses up, its end included
  std::string shown;   // what is drawn: the line without "~" and line end
  LONG mnemonic = -1;  // index in `shown` of the underlined character
  LONG width = 0;
};

bool isLineEnd(char c)
{
  return c == '\n' || c == '\r';
}

LONG widthOf(const std::string& text, const std::array<LONG, 256>& widths)
{
  LONG width = 0;
  for (char c : text)
    width += widths[static_cast<unsigned char>(c)];
  return width;
}

// The first line of the text: up to its line end; with word break only as
// many words (and their blanks) as fit the width, at least one character.
Line firstLine(const char* text, LONG count, ULONG flags, LONG room,
               const std::array<LONG, 256>& widths)
{
  const bool mnemonics = flags & DT_MNEMONIC;
  Line line;
  LONG i = 0, width = 0, lastBreak = -1;
  std::string shown;
  LONG mnemonic = -1;
  while (i < count && !isLineEnd(text[i])) {
    if (mnemonics && text[i] == '~' && i + 1 < count && mnemonic < 0) {
      mnemonic = static_cast<LONG>(shown.size());
      ++i;
      continue;
    }
    const LONG w = widths[static_cast<unsigned char>(text[i])];
    const bool blank = text[i] == ' ';
    if ((flags & DT_WORDBREAK) && !blank && width + w > room && i > 0) {
      if (lastBreak > 0)
        return firstLine(text, lastBreak, flags & ~DT_WORDBREAK, room, widths);
      break;  // a word longer than the line: as much of it as fits
    }
    shown += text[i];
    width += w;
    ++i;
    if (blank && i < count && text[i] != ' ')
      lastBreak = i;  // the line may end after these blanks
  }
  line.consumed = i;
  if (i < count && isLineEnd(text[i])) {
    line.consumed += (text[i] == '\r' && i + 1 < count && text[i + 1] == '\n') ? 2 : 1;
  }
  line.shown = shown;
  line.mnemonic = mnemonic < static_cast<LONG>(shown.size()) ? mnemonic : -1;
  line.width = widthOf(shown, widths);
  return line;
}

void drawLine(PresSpace& ps, LONG x0, LONG x1, LONG y, ULONG rgb)
{
  fillLocked(ps, {x0, y, x1, y + 1}, rgb);
}

}  // namespace

LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                 ULONG flCmd)
{
  if (injectedFailure("WinDrawText"))
    return 0;
  if (!prcl || (cchText != 0 && !lpchText) || cchText < -1) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  const LONG count = cchText == -1 ? static_cast<LONG>(std::strlen(lpchText)) : cchText;
  FONTMETRICS metrics{};
  std::array<LONG, 256> widths{};
  if (!GpiQueryFontMetrics(hps, sizeof metrics, &metrics) ||
      !GpiQueryWidthTable(hps, 0, 256, widths.data()))
    return 0;
  if (count == 0)
    return 0;
  const RECTL box = *prcl;
  const Line line = firstLine(lpchText, count, flCmd, box.xRight - box.xLeft, widths);
  const LONG ascender = metrics.lMaxAscender, descender = metrics.lMaxDescender;
  const LONG height = ascender + descender;
  const LONG x = (flCmd & DT_RIGHT)    ? box.xRight - line.width
                 : (flCmd & DT_CENTER) ? box.xLeft + (box.xRight - box.xLeft - line.width) / 2
                                       : box.xLeft;
  const LONG bottom = (flCmd & DT_BOTTOM)    ? box.yBottom
                      : (flCmd & DT_VCENTER) ? box.yBottom + (box.yTop - box.yBottom - height) / 2
                                             : box.yTop - height;
  const LONG baseline = bottom + descender;
  if (flCmd & DT_QUERYEXTENT) {
    *prcl = RECTL{x, bottom, x + line.width, bottom + height};
    return line.consumed;
  }
  std::lock_guard lock(desktop().lock);
  PresSpace* found = findSpaceLocked(hps);
  if (!found)
    return 0;
  const bool spaceColors = flCmd & DT_TEXTATTRS;
  const LONG fore = rgbOfSpaceColorLocked(*found, spaceColors ? found->color : clrFore);
  const LONG back = rgbOfSpaceColorLocked(*found, spaceColors ? found->backColor : clrBack);
  if (fore < 0 || back < 0) {
    fail(PMERR_INVALID_COLOR_INDEX);
    return 0;
  }
  // Drawn within the rectangle only.
  PresSpace ps = *found;
  ps.paintClip = ps.paintClipped ? intersection(ps.paintClip, box) : box;
  ps.paintClipped = true;
  if (flCmd & DT_ERASERECT)
    fillLocked(ps, box, static_cast<ULONG>(back));
  ps.halftone = flCmd & DT_HALFTONE;
  const auto ink = static_cast<ULONG>(fore);
  drawTextLocked(hps, ps, {x, baseline}, line.shown.data(), static_cast<LONG>(line.shown.size()), ink,
                 line.mnemonic);
  if (flCmd & DT_UNDERSCORE)
    drawLine(ps, x, x + line.width, baseline - 1, ink);
  if (flCmd & DT_STRIKEOUT)
    drawLine(ps, x, x + line.width, baseline + metrics.lXHeight / 2, ink);
  found->current = ps.current;
  return line.consumed;
}
