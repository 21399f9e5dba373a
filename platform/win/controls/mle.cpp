// The multi-line edit class (predefined class 10): a text of many lines on
// the editing core of editcore.hpp and the line model of mlelines.hpp, with
// the MLM_ messages, the import/export buffer, one level of undo, the
// notifications to its owner (WM_CONTROL: MLN_CHANGE, MLN_SETFOCUS,
// MLN_KILLFOCUS), the keys, clicks and drags of the user, the clipboard and
// its picture with the scroll bars its styles ask for.
//
// Every change of the text, by a message or by the user, can be undone once
// and tells the owner. A read-only window takes no typing and refuses
// MLM_CUT, MLM_CLEAR and MLM_PASTE (reply 0). Keys it does not use (Tab with
// MLS_IGNORETAB, back-tab, Escape, function keys, key-up messages) go on to
// its owner. MLS_VSCROLL puts a scroll bar along the right (scrollbars.hpp:
// it counts lines; a line of it scrolls a row, a page the rows shown),
// MLS_HSCROLL one along the bottom (pixels: the widest row shown, a
// character's width a line). Dragging the pointer selects from where the
// button went down; held above or below the text, the selection goes on a
// row every SV_SCROLLRATE, scrolling. A double click selects the word under
// the pointer.
//
// Nothing here walks the whole text for an edit, a key, a paint or a query
// of lengths and lines: the text and its line starts are gap buffers
// (mletext.hpp) that also count the line feeds export adds a carriage
// return to, rows are laid out only for the lines a message looks at (those
// shown, the cursor's), undo keeps the bytes one change removed, export
// reads the bytes where they lie, and a change within one line paints that
// line again, not the window.
#include "win/controls/controls.hpp"
#include "win/controls/editcore.hpp"
#include "win/controls/mlelines.hpp"
#include "win/controls/mletext.hpp"
#include "win/controls/scrollbars.hpp"
#include "win/winstate.hpp"

#include <nexa/gpi.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace nexa::win {
namespace {

constexpr ULONG kNoLimit = 0xFFFFFFFFu;
constexpr LONG kDefaultTab = 64;  // pixels
constexpr LONG kFontId = 1;       // the local font id of the window's own font

using Core = BasicEditCore<mle::Text>;

// What an edit changes besides the text.
struct Snapshot {
  ULONG anchor = 0;
  ULONG cursor = 0;
  ULONG firstVisible = 0;
};

// What undo brings back: the last change of the text, to be taken back, and
// the selection before it.
struct Undo {
  TextEdit edit;
  ULONG anchor = 0;
  ULONG cursor = 0;
};

struct MleState {
  Core core;  // text, limit, selection, read-only, changed, first visible
  bool wrap = false;
  bool refresh = true;
  ULONG format = MLFIE_NOTRANS;
  LONG tabWidth = kDefaultTab;
  bool matchWindow = true;  // the format rectangle follows the window's size
  MLEFORMATRECT formatRect{};
  char* buffer = nullptr;  // the import/export buffer: the sender's
  ULONG bufferSize = 0;
  std::optional<FATTRS> font;    // none: the window's font
  std::optional<Undo> undo;
  LONG xOffset = 0;       // how far the rows are scrolled to the left, in pixels
  bool selecting = false;  // button 1 went down on the text and is not up yet
  POINTL pointerAt{};      // where the pointer was last, while selecting
  bool going = false;      // the repeat timer runs: the pointer is above or below the text
  BarTracking pointer;     // button 1 on the bars
};

PerWindowState<MleState>& windows()
{
  static auto* states = new PerWindowState<MleState>;
  return *states;
}

PerWindowState<MleState>::Handle stateOf(HWND hwnd)
{
  return windows().at(hwnd);
}

ULONG anchorOf(const Core& core)
{
  return core.cursorPosition() == core.selectionStart() ? core.selectionEnd()
                                                         : core.selectionStart();
}

Snapshot snapshotOf(const Core& core)
{
  return {anchorOf(core), core.cursorPosition(), core.firstVisible};
}

void notifyOwner(HWND hwnd, ULONG code)
{
  if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
    WinSendMsg(owner, WM_CONTROL, WinQueryWindowUShort(hwnd, QWS_ID) | (code << 16), hwnd);
}

void repaint(HWND hwnd, const MleState& state)
{
  if (state.refresh)
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

using mle::Text;

// ---- Geometry ----

// The window's font in a space for as long as the object lives.
class FontInSpace {
public:
  FontInSpace(HPS hps, const std::optional<FATTRS>& font) : hps(hps)
  {
    if (font && GpiCreateLogFont(hps, nullptr, kFontId, &*font) != GPI_ERROR)
      selected = GpiSetCharSet(hps, kFontId);
  }
  ~FontInSpace()
  {
    if (selected) {
      GpiSetCharSet(hps, LCID_DEFAULT);
      GpiDeleteSetId(hps, kFontId);
    }
  }
  FontInSpace(const FontInSpace&) = delete;
  FontInSpace& operator=(const FontInSpace&) = delete;

private:
  HPS hps;
  bool selected = false;
};

// One row of the picture: the bytes of a line, or of the part of it that
// wrapping leaves on the row, without the line end.
struct Row {
  ULONG start = 0;
  ULONG end = 0;
};

// What the picture is laid out with: the font's widths and heights and the
// text area. Rows are laid out a line at a time, for the lines wanted.
struct Layout {
  std::array<LONG, 256> widths{};
  LONG descender = 0;
  LONG lineHeight = 1;
  LONG tabWidth = kDefaultTab;
  LONG wrapWidth = 1L << 30;  // where rows wrap; far out without wrapping
  RECTL area{};               // where text is drawn
  LONG xOffset = 0;           // how far the rows are scrolled to the left

  // Where a row's first character is drawn.
  LONG left() const { return area.xLeft - xOffset; }

  // The advance of a character drawn at x (from the row's left).
  LONG advance(LONG x, char c) const
  {
    if (c == '\t')
      return tabWidth - x % tabWidth;
    return widths[static_cast<unsigned char>(c)];
  }
  size_t visibleRows() const
  {
    return static_cast<size_t>(std::max<LONG>((area.yTop - area.yBottom) / lineHeight, 1));
  }
};

// Inside the border and a pixel's margin.
RECTL insideBorder(HWND hwnd)
{
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  const LONG inset = (styleOf(hwnd) & MLS_BORDER) ? WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER) + 1 : 1;
  return {rect.xLeft + inset, rect.yBottom + inset, std::max(rect.xRight - inset, rect.xLeft + inset),
          std::max(rect.yTop - inset, rect.yBottom + inset)};
}

// Where text is drawn: inside the border, less the strips of the scroll
// bars the styles ask for.
RECTL textArea(HWND hwnd)
{
  RECTL area = insideBorder(hwnd);
  const ULONG style = styleOf(hwnd);
  if (style & MLS_VSCROLL)
    area.xRight = std::max(area.xRight - WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), area.xLeft);
  if (style & MLS_HSCROLL)
    area.yBottom = std::min(area.yBottom + WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL), area.yTop);
  return area;
}

// The format rectangle: while it matches the window, the window's own size,
// border and margin included; else the size last set.
MLEFORMATRECT formatRectOf(HWND hwnd, const MleState& state)
{
  if (!state.matchWindow)
    return state.formatRect;
  RECTL window{};
  WinQueryWindowRect(hwnd, &window);
  return {window.xRight - window.xLeft, window.yTop - window.yBottom};
}

// Where rows wrap: while the format rectangle matches the window, inside the
// border and margin, so that no row runs under the border.
LONG wrapWidth(const MleState& state, const RECTL& textArea)
{
  return state.matchWindow ? textArea.xRight - textArea.xLeft : state.formatRect.cxFormat;
}

// Where the line's characters end: before its line end.
ULONG contentEnd(const Text& text, ULONG start)
{
  ULONG end = text.lineEnd(start);
  if (end > start && text[end - 1] == '\n')
    --end;
  if (end > start && text[end - 1] == '\r')
    --end;
  return end;
}

// The rows of one line: wrapped at the last blank that fits, or inside a
// word longer than the row; at least one character a row.
std::vector<Row> rowsOfLine(const Layout& layout, const Text& text, ULONG line)
{
  std::vector<Row> rows;
  const ULONG start = text.lineStart(line);
  const ULONG end = contentEnd(text, start);
  ULONG at = start;
  do {
    const ULONG rowStart = at;
    ULONG afterBlank = 0;
    for (LONG x = 0; at < end; ++at) {
      const LONG w = layout.advance(x, text[at]);
      if (x + w > layout.wrapWidth && at > rowStart)
        break;
      x += w;
      if (text[at] == ' ')
        afterBlank = at + 1;
    }
    if (at < end && afterBlank > rowStart)
      at = afterBlank;
    rows.push_back({rowStart, at});
  } while (at < end);
  return rows;
}

// A row of the picture: its line, the line's rows, and which of them.
struct RowAt {
  ULONG line = 0;
  std::vector<Row> rows;
  size_t index = 0;

  const Row& row() const { return rows[index]; }
  bool operator==(const RowAt& other) const { return line == other.line && index == other.index; }
  bool before(const RowAt& other) const
  {
    return line < other.line || (line == other.line && index < other.index);
  }
};

// The row that holds the offset: the last of its line's rows that starts at
// or before it.
RowAt rowAt(const Layout& layout, const Text& text, ULONG offset)
{
  RowAt at{text.lineOf(offset), {}, 0};
  at.rows = rowsOfLine(layout, text, at.line);
  while (at.index + 1 < at.rows.size() && at.rows[at.index + 1].start <= offset)
    ++at.index;
  return at;
}

// The next row down or up; false at the end of the text.
bool stepRow(const Layout& layout, const Text& text, RowAt& at, bool down)
{
  if (down) {
    if (at.index + 1 < at.rows.size()) {
      ++at.index;
      return true;
    }
    if (at.line + 1 >= text.lineCount())
      return false;
    at.rows = rowsOfLine(layout, text, ++at.line);
    at.index = 0;
    return true;
  }
  if (at.index > 0) {
    --at.index;
    return true;
  }
  if (at.line == 0)
    return false;
  at.rows = rowsOfLine(layout, text, --at.line);
  at.index = at.rows.size() - 1;
  return true;
}

// The first row shown.
RowAt firstRow(const Layout& layout, const MleState& state)
{
  return rowAt(layout, state.core.text(), state.core.firstVisible);
}

Layout layoutOf(HWND hwnd, HPS hps, const MleState& state)
{
  Layout layout;
  GpiQueryWidthTable(hps, 0, 256, layout.widths.data());
  FONTMETRICS metrics{};
  if (GpiQueryFontMetrics(hps, sizeof metrics, &metrics)) {
    layout.descender = metrics.lMaxDescender;
    layout.lineHeight = std::max<LONG>(metrics.lMaxBaselineExt, 1);
  }
  layout.tabWidth = std::max<LONG>(state.tabWidth, 1);
  layout.area = textArea(hwnd);
  layout.xOffset = state.wrap ? 0 : state.xOffset;
  if (state.wrap)
    layout.wrapWidth = std::max<LONG>(wrapWidth(state, layout.area), 1);
  return layout;
}

// Calls f with the layout in a space of the window with its font.
template <class F>
auto withLayout(HWND hwnd, const MleState& state, F f)
{
  HPS hps = WinGetPS(hwnd);
  std::optional<FontInSpace> font;
  font.emplace(hps, state.font);
  const Layout layout = layoutOf(hwnd, hps, state);
  font.reset();
  WinReleasePS(hps);
  return f(layout);
}

LONG xOf(const Layout& layout, const Text& text, const Row& row, ULONG offset)
{
  LONG x = 0;
  for (ULONG at = row.start; at < offset && at < row.end; ++at)
    x += layout.advance(x, text[at]);
  return x;
}

// The offset nearest to x on the row.
ULONG offsetAt(const Layout& layout, const Text& text, const Row& row, LONG x)
{
  LONG left = 0;
  ULONG at = row.start;
  for (; at < row.end; ++at) {
    const LONG w = layout.advance(left, text[at]);
    if (x < left + w / 2)
      break;
    left += w;
  }
  return at;
}

// With a horizontal scroll bar and no wrapping, scrolls sideways so that
// the cursor shows; the whole window is painted again when it did.
void keepCursorInSight(HWND hwnd, MleState& state, const Layout& layout, const RowAt& cursor)
{
  if (state.wrap || !(styleOf(hwnd) & MLS_HSCROLL))
    return;
  const LONG x = xOf(layout, state.core.text(), cursor.row(), state.core.cursorPosition());
  const LONG width = layout.area.xRight - layout.area.xLeft;
  const LONG was = state.xOffset;
  if (x < state.xOffset)
    state.xOffset = x;
  else if (x >= state.xOffset + width)
    state.xOffset = x - width + 1;
  if (state.xOffset != was && state.refresh)
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Scrolls so that the cursor's row shows: the rows between the first shown
// and the cursor's are counted, never more than a window of them.
void keepCursorInView(HWND hwnd, MleState& state)
{
  withLayout(hwnd, state, [&](const Layout& layout) {
    const Text& text = state.core.text();
    const RowAt cursor = rowAt(layout, text, state.core.cursorPosition());
    keepCursorInSight(hwnd, state, layout, cursor);
    RowAt first = firstRow(layout, state);
    if (cursor.before(first)) {
      state.core.firstVisible = cursor.row().start;
      return;
    }
    RowAt row = first;
    for (size_t shown = 1; shown < layout.visibleRows(); ++shown) {
      if (row == cursor || !stepRow(layout, text, row, true))
        return;
    }
    if (row == cursor)
      return;
    // Below the window: the cursor's row becomes the last one shown.
    first = cursor;
    for (size_t above = 1; above < layout.visibleRows() && stepRow(layout, text, first, false);)
      ++above;
    state.core.firstVisible = first.row().start;
  });
}

// The window's part from the top of the row that holds `from` down to the
// bottom of the row that holds `to` (not before it), or down to the bottom
// of the text area with `toBottom`; clipped to the rows shown, and empty
// when none of them is.
RECTL rowsRect(const Layout& layout, const MleState& state, ULONG from, ULONG to, bool toBottom)
{
  const Text& text = state.core.text();
  const RowAt top = rowAt(layout, text, from);
  const RowAt bottom = rowAt(layout, text, to);
  RowAt row = firstRow(layout, state);
  RECTL rect = layout.area;
  const RECTL none{rect.xLeft, rect.yBottom, rect.xRight, rect.yBottom};
  if (!toBottom && bottom.before(row))
    return none;
  LONG y = layout.area.yTop;  // the top of `row`
  // Down to the first row of the part.
  while (row.before(top)) {
    y -= layout.lineHeight;
    if (y <= layout.area.yBottom || !stepRow(layout, text, row, true))
      return none;
  }
  rect.yTop = y;
  if (toBottom)
    return rect;
  while (row.before(bottom) && y - layout.lineHeight > layout.area.yBottom &&
         stepRow(layout, text, row, true))
    y -= layout.lineHeight;
  rect.yBottom = std::max(y - layout.lineHeight, layout.area.yBottom);
  return rect;
}

// ---- Scroll bars ----

// What the rows shown hold: the lines they come from, whether the first
// and the last of them cut a line that wraps, and the widest row.
struct ShownRows {
  ULONG firstLine = 0, lastLine = 0;
  bool firstCut = false, lastCut = false;
  LONG widest = 0;
};

ShownRows shownRows(const Layout& layout, const MleState& state)
{
  const Text& text = state.core.text();
  RowAt row = firstRow(layout, state);
  ShownRows shown{row.line, row.line, row.index > 0, false, 0};
  for (size_t n = 0; n < layout.visibleRows(); ++n) {
    shown.lastLine = row.line;
    shown.lastCut = row.index + 1 < row.rows.size();
    shown.widest = std::max(shown.widest, xOf(layout, text, row.row(), row.row().end));
    if (!stepRow(layout, text, row, true))
      break;
  }
  return shown;
}

// The scroll bars the styles ask for, as they stand. The vertical one
// counts lines: a line that wraps counts once, and once more while the rows
// shown cut it at the top or the bottom.
std::vector<Bar> barsOf(HWND hwnd, const MleState& state, const Layout& layout)
{
  std::vector<Bar> bars;
  const ULONG style = styleOf(hwnd);
  if (!(style & (MLS_VSCROLL | MLS_HSCROLL)))
    return bars;
  const RECTL inner = insideBorder(hwnd);
  const bool enabled = WinIsWindowEnabled(hwnd);
  const ShownRows shown = shownRows(layout, state);
  if (style & MLS_VSCROLL) {
    const auto lines = static_cast<LONG>(state.core.text().lineCount());
    const auto before = static_cast<LONG>(shown.firstLine) + (shown.firstCut ? 1 : 0);
    const auto after = lines - static_cast<LONG>(shown.lastLine) - 1 + (shown.lastCut ? 1 : 0);
    const auto seen = static_cast<LONG>(shown.lastLine - shown.firstLine) + 1;
    bars.push_back({{layout.area.xRight, layout.area.yBottom, inner.xRight, inner.yTop}, true,
                    {before, seen, std::max<LONG>(after, 0)}, enabled});
  }
  if (style & MLS_HSCROLL) {
    const LONG width = layout.area.xRight - layout.area.xLeft;
    bars.push_back({{inner.xLeft, inner.yBottom, layout.area.xRight, layout.area.yBottom}, false,
                    {layout.xOffset, width, std::max<LONG>(shown.widest - layout.xOffset - width, 0)}, enabled});
  }
  return bars;
}

// The first row shown when the text's last row is at the bottom: the text
// scrolls no further.
RowAt lastFirstRow(const Layout& layout, const Text& text)
{
  RowAt row = rowAt(layout, text, static_cast<ULONG>(text.size()));
  for (size_t above = 1; above < layout.visibleRows() && stepRow(layout, text, row, false);)
    ++above;
  return row;
}

// Scrolls as the pointer on a bar asks: by rows up and down (a line a
// row, a page the rows shown), to a line for the dragged box, or sideways
// by pixels; never past what the text holds.
void scrollFor(HWND hwnd, const std::optional<BarTracking::Scroll>& scroll)
{
  if (!scroll)
    return;
  const auto held = stateOf(hwnd);
  MleState& state = *held;
  const bool changed = withLayout(hwnd, state, [&](const Layout& layout) {
    const std::vector<Bar> bars = barsOf(hwnd, state, layout);
    if (scroll->bar >= bars.size())
      return false;
    const Text& text = state.core.text();
    if (!bars[scroll->bar].vertical) {
      const LONG width = layout.area.xRight - layout.area.xLeft;
      const BarSpan& span = bars[scroll->bar].span;
      LONG line = std::max<LONG>(layout.widths['n'], 1), to = state.xOffset;
      switch (scroll->part) {
        case BarPart::lineUp: to -= line; break;
        case BarPart::lineDown: to += line; break;
        case BarPart::pageUp: to -= width; break;
        case BarPart::pageDown: to += width; break;
        default: to = scroll->before; break;
      }
      to = std::clamp<LONG>(to, 0, std::max(span.before + span.after, state.xOffset));
      return std::exchange(state.xOffset, to) != to;
    }
    const RowAt last = lastFirstRow(layout, text);
    RowAt row = firstRow(layout, state);
    if (scroll->part == BarPart::box) {
      const auto line = std::min<ULONG>(static_cast<ULONG>(std::max<LONG>(scroll->before, 0)), last.line);
      row = rowAt(layout, text, text.lineStart(line));
    } else {
      const bool down = scroll->part == BarPart::lineDown || scroll->part == BarPart::pageDown;
      const bool page = scroll->part == BarPart::pageUp || scroll->part == BarPart::pageDown;
      for (size_t n = page ? std::max<size_t>(layout.visibleRows(), 1) : 1; n > 0; --n)
        if ((down && !row.before(last)) || !stepRow(layout, text, row, down))
          break;
    }
    if (last.before(row))
      row = last;
    return std::exchange(state.core.firstVisible, row.row().start) != row.row().start;
  });
  if (changed)
    repaint(hwnd, state);
}

// The pointer on the bars: true when the button went down on one.
bool pressBars(HWND hwnd, POINTL point)
{
  if (!(styleOf(hwnd) & (MLS_VSCROLL | MLS_HSCROLL)))
    return false;
  const auto held = stateOf(hwnd);
  MleState& state = *held;
  const std::vector<Bar> bars = withLayout(hwnd, state, [&](const Layout& l) { return barsOf(hwnd, state, l); });
  const auto scroll = state.pointer.press(hwnd, bars, point);
  if (!state.pointer.active())
    return false;
  scrollFor(hwnd, scroll);
  return true;
}

template <class F>
void trackBars(HWND hwnd, F step)
{
  const auto held = stateOf(hwnd);
  MleState& state = *held;
  if (!state.pointer.active())
    return;
  const std::vector<Bar> bars = withLayout(hwnd, state, [&](const Layout& l) { return barsOf(hwnd, state, l); });
  scrollFor(hwnd, step(state.pointer, bars));
}

// ---- Picture ----

// Draws one row whose top is at `top`: its characters, the selection
// inverted, and the cursor, a bar before the character at it, while the
// window has the focus and nothing is selected.
void drawRow(HWND hwnd, HPS hps, const Layout& layout, const Core& core, const Row& row, LONG top,
             bool cursorRow, ULONG ink)
{
  const Text& text = core.text();
  const LONG bottom = top - layout.lineHeight;
  LONG x = 0;
  for (ULONG at = row.start; at < row.end; ++at) {
    const char c = text[at];
    const LONG w = layout.advance(x, c);
    if (c != '\t')
      drawTextRgb(hps, {layout.left() + x, bottom + layout.descender}, &c, 1, ink);
    if (at >= core.selectionStart() && at < core.selectionEnd()) {
      GpiSetMix(hps, FM_INVERT);
      fillRgb(hps, {layout.left() + x, bottom, layout.left() + x + w, top}, ink);
      GpiSetMix(hps, FM_OVERPAINT);
    }
    x += w;
  }
  if (cursorRow && !core.hasSelection() && WinQueryFocus(HWND_DESKTOP) == hwnd) {
    const LONG cx = layout.left() + xOf(layout, text, row, core.cursorPosition());
    fillRgb(hps, {cx, bottom, cx + 1, top}, ink);
  }
}

void paint(HWND hwnd)
{
  const auto held = stateOf(hwnd);
  const MleState& state = *held;
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  if (!hps)
    return;
  if (!state.refresh) {  // nothing drawn while refresh is off
    WinEndPaint(hps);
    return;
  }
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  FontInSpace font(hps, state.font);
  const Layout layout = layoutOf(hwnd, hps, state);
  const Core& core = state.core;
  const Text& text = core.text();
  RECTL all{};
  WinQueryWindowRect(hwnd, &all);
  const ULONG paper = presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_ENTRYFIELD);
  fillRgb(hps, update, paper);
  const ULONG ink = presColor(hwnd, PP_FOREGROUNDCOLOR,
                              core.readOnly ? SYSCLR_OUTPUTTEXT : SYSCLR_WINDOWTEXT);

  // Only the rows shown are laid out, and only those the update meets drawn.
  const RowAt cursorRow = rowAt(layout, text, core.cursorPosition());
  RowAt r = firstRow(layout, state);
  for (LONG top = layout.area.yTop; top > layout.area.yBottom && top > update.yBottom;
       top -= layout.lineHeight) {
    if (top - layout.lineHeight < update.yTop)
      drawRow(hwnd, hps, layout, core, r.row(), top, cursorRow == r, ink);
    if (!stepRow(layout, text, r, true))
      break;
  }
  // Over what rows scrolled sideways left past the text area: its margin,
  // the bars and the border.
  if (layout.xOffset > 0)
    fillRgb(hps, {all.xLeft, layout.area.yBottom, layout.area.xLeft, layout.area.yTop}, paper);
  for (const Bar& bar : barsOf(hwnd, state, layout))
    drawBar(hps, bar);
  if (styleOf(hwnd) & MLS_BORDER)
    drawFrame(hps, all, presColor(hwnd, PP_BORDERCOLOR, SYSCLR_WINDOWFRAME));
  WinEndPaint(hps);
}

// ---- Changes ----

// Where an offset from before the last change of the text is now.
ULONG movedBy(const TextEdit& edit, ULONG offset)
{
  const auto removed = static_cast<ULONG>(edit.removed.size());
  if (offset <= edit.start)
    return offset;
  if (offset < edit.start + removed)
    return edit.start + edit.added;
  return offset - removed + edit.added;
}

bool addedLineEnd(const Text& text, const TextEdit& edit)
{
  for (ULONG at = edit.start; at < edit.start + edit.added && at < text.size(); ++at)
    if (text[at] == '\n')
      return true;
  return false;
}

// Paints again the rows from `from` to `to`, or from `from` down.
void invalidateRows(HWND hwnd, const MleState& state, ULONG from, ULONG to, bool toBottom)
{
  const RECTL rect = withLayout(hwnd, state, [&](const Layout& layout) {
    return rowsRect(layout, state, from, std::min(to, state.core.length()), toBottom);
  });
  if (rect.yTop > rect.yBottom)
    WinInvalidateRect(hwnd, &rect, FALSE);
}

// Paints again what a change of the text or the selection changed: the
// whole window when it scrolled; else the rows of the changed bytes (from
// their line down when lines were split or joined or rows may wrap anew),
// and the rows between the old selection and the new one when it moved.
void showChange(HWND hwnd, const MleState& state, const Snapshot& before, bool textChanged)
{
  const Core& core = state.core;
  if (!state.refresh)
    return;
  if (core.firstVisible != before.firstVisible) {
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return;
  }
  const Text& text = core.text();
  ULONG oldStart = std::min(before.anchor, before.cursor);
  ULONG oldEnd = std::max(before.anchor, before.cursor);
  if (textChanged) {
    const TextEdit& edit = core.lastEdit();
    oldStart = movedBy(edit, oldStart);
    oldEnd = movedBy(edit, oldEnd);
    const bool lines = edit.removed.find('\n') != std::string::npos || addedLineEnd(text, edit);
    // A change can wrap the line's earlier rows anew.
    const ULONG from = state.wrap ? text.lineStart(text.lineOf(edit.start)) : edit.start;
    invalidateRows(hwnd, state, from, edit.start + edit.added, state.wrap || lines);
  }
  if (oldStart != core.selectionStart() || oldEnd != core.selectionEnd())
    invalidateRows(hwnd, state, std::min(oldStart, core.selectionStart()),
                   std::max(oldEnd, core.selectionEnd()), false);
}

// The bars' strips are painted again: a change of the text moves their boxes.
void invalidateBars(HWND hwnd, const MleState& state)
{
  if (!state.refresh || !(styleOf(hwnd) & (MLS_VSCROLL | MLS_HSCROLL)))
    return;
  const RECTL inner = insideBorder(hwnd), area = textArea(hwnd);
  const RECTL strips[] = {{area.xRight, inner.yBottom, inner.xRight, inner.yTop},
                          {inner.xLeft, inner.yBottom, inner.xRight, area.yBottom}};
  for (const RECTL& strip : strips)
    if (strip.xRight > strip.xLeft && strip.yTop > strip.yBottom)
      WinInvalidateRect(hwnd, &strip, FALSE);
}

// After a change of the text or the selection: a change of the text can be
// undone once and is told to the owner.
MRESULT afterEdit(HWND hwnd, MleState& state, const Snapshot& before, bool textChanged,
                  MRESULT reply = TRUE)
{
  if (textChanged)
    state.undo = Undo{state.core.lastEdit(), before.anchor, before.cursor};
  showChange(hwnd, state, before, textChanged);
  if (textChanged) {
    invalidateBars(hwnd, state);
    notifyOwner(hwnd, MLN_CHANGE);
  }
  return reply;
}

// Runs an edit of the state (answering whether the text changed), then
// goes on as afterEdit does.
template <class F>
MRESULT edit(HWND hwnd, F change)
{
  const auto held = stateOf(hwnd);
  MleState& state = *held;
  const Snapshot before = snapshotOf(state.core);
  const bool changed = change(state);
  return afterEdit(hwnd, state, before, changed);
}

// The bytes of the selection as export writes them.
std::string exportedSelection(const MleState& state)
{
  const Core& core = state.core;
  const ULONG start = core.selectionStart(), end = core.selectionEnd();
  std::string out(mle::formattedLength(core.text(), start, end - start, state.format), '\0');
  mle::exportText(core.text(), start, end, static_cast<ULONG>(out.size()), state.format, out.data());
  return out;
}

Core::ClipboardRequest clipboardRequest(ULONG msg)
{
  using Request = Core::ClipboardRequest;
  return msg == MLM_CUT ? Request::cut : msg == MLM_COPY ? Request::copy
                        : msg == MLM_CLEAR ? Request::clear : Request::paste;
}

MRESULT clipboardMessage(HWND hwnd, ULONG msg)
{
  const auto held = stateOf(hwnd);
  MleState& state = *held;
  const Snapshot before = snapshotOf(state.core);
  const std::optional<std::string> text = msg == MLM_PASTE ? clipboardText() : std::nullopt;
  if (const ULONG refusal = state.core.clipboardRefusal(clipboardRequest(msg), text.has_value()))
    return refuse(0, refusal);
  if (msg == MLM_PASTE)
    return afterEdit(hwnd, state, before, state.core.replaceSelection(*text));
  if (msg != MLM_CLEAR)
    setClipboardText(exportedSelection(state));
  if (msg == MLM_COPY)
    return TRUE;
  return afterEdit(hwnd, state, before, state.core.replaceSelection({}));
}

// ---- Import and export ----

// MLM_IMPORT: the buffer's bytes go in at the offset (the cursor for -1);
// the offset moves behind them.
MRESULT importText(HWND hwnd, LONG* offset, MPARAM length)
{
  const auto held = stateOf(hwnd);
  MleState& state = *held;
  if (!offset)
    return 0;
  const Snapshot before = snapshotOf(state.core);
  const ULONG at = *offset == -1 ? state.core.cursorPosition()
                                 : std::min(static_cast<ULONG>(*offset), state.core.length());
  const auto count =
      state.buffer ? static_cast<ULONG>(std::min<MPARAM>(length, state.bufferSize)) : 0;
  const ULONG added = state.core.replace(at, at, std::string_view(state.buffer, count));
  *offset = static_cast<LONG>(at + added);
  return afterEdit(hwnd, state, before, added > 0, added);
}

// MLM_EXPORT: from the start, at most the count and what the buffer holds.
MRESULT exportTextTo(HWND hwnd, ULONG* start, ULONG* count)
{
  const auto held = stateOf(hwnd);
  const MleState& state = *held;
  if (!start || !count || !state.buffer)
    return 0;
  const Text& text = state.core.text();
  const mle::Exported done = mle::exportText(text, *start, text.size(),
                                             std::min(*count, state.bufferSize), state.format, state.buffer);
  *start += done.consumed;
  *count -= done.written;
  return done.written;
}

// ---- Keys and clicks ----

// The offset one character before or after the cursor; a CR LF pair is
// passed as one.
ULONG stepLeft(const Text& text, ULONG at)
{
  if (at >= 2 && text[at - 1] == '\n' && text[at - 2] == '\r')
    return at - 2;
  return at > 0 ? at - 1 : 0;
}

ULONG stepRight(const Text& text, ULONG at)
{
  if (at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n')
    return at + 2;
  return std::min<ULONG>(at + 1, static_cast<ULONG>(text.size()));
}

// Up and down: the same x on the row above or below.
ULONG cursorToRow(HWND hwnd, const MleState& state, bool down)
{
  return withLayout(hwnd, state, [&](const Layout& layout) {
    const Text& text = state.core.text();
    const ULONG cursor = state.core.cursorPosition();
    RowAt row = rowAt(layout, text, cursor);
    const LONG x = xOf(layout, text, row.row(), cursor);
    if (!stepRow(layout, text, row, down))
      return cursor;
    return offsetAt(layout, text, row.row(), x);
  });
}

// Page Up and Page Down: the cursor a window of rows up or down, at the
// same x, and the text scrolled with it, as far as the text goes.
ULONG cursorByPage(HWND hwnd, MleState& state, bool down)
{
  return withLayout(hwnd, state, [&](const Layout& layout) {
    const Text& text = state.core.text();
    const ULONG cursor = state.core.cursorPosition();
    RowAt row = rowAt(layout, text, cursor);
    const LONG x = xOf(layout, text, row.row(), cursor);
    RowAt first = firstRow(layout, state);
    RowAt last = first;  // the last row shown
    for (size_t shown = 1; shown < layout.visibleRows() && stepRow(layout, text, last, true);)
      ++shown;
    for (size_t moved = 0; moved < layout.visibleRows() && stepRow(layout, text, row, down); ++moved) {
      if (!down || stepRow(layout, text, last, true))
        stepRow(layout, text, first, down);
    }
    state.core.firstVisible = first.row().start;
    return offsetAt(layout, text, row.row(), x);
  });
}

ULONG rowEdge(HWND hwnd, const MleState& state, bool end)
{
  return withLayout(hwnd, state, [&](const Layout& layout) {
    const RowAt row = rowAt(layout, state.core.text(), state.core.cursorPosition());
    return end ? row.row().end : row.row().start;
  });
}

// The user's keys; true when the window used the key.
bool useKey(HWND hwnd, ULONG flags, ULONG character, ULONG key)
{
  if (flags & KC_KEYUP)
    return false;
  const auto held = stateOf(hwnd);
  MleState& state = *held;
  Core& core = state.core;
  const Snapshot before = snapshotOf(core);
  const bool editable = !core.readOnly && WinIsWindowEnabled(hwnd);
  const bool shift = flags & KC_SHIFT, ctrl = flags & KC_CTRL;
  const Text& text = core.text();
  auto moved = [&](ULONG to) {
    core.moveCursor(to, shift);
    keepCursorInView(hwnd, state);
    afterEdit(hwnd, state, before, false);
    return true;
  };
  auto edited = [&](bool changed) {
    keepCursorInView(hwnd, state);
    afterEdit(hwnd, state, before, changed);
    return true;
  };
  switch ((flags & KC_VIRTUALKEY) ? key : 0) {
    case VK_LEFT:  // with Ctrl: a word
      return moved(ctrl ? previousWordStart(text, core.cursorPosition())
                        : core.arrowTarget(stepLeft(text, core.cursorPosition()), false, shift));
    case VK_RIGHT:
      return moved(ctrl ? nextWordStart(text, core.cursorPosition())
                        : core.arrowTarget(stepRight(text, core.cursorPosition()), true, shift));
    case VK_UP:
    case VK_DOWN:
      return moved(cursorToRow(hwnd, state, key == VK_DOWN));
    case VK_PAGEUP:
    case VK_PAGEDOWN:
      return moved(cursorByPage(hwnd, state, key == VK_PAGEDOWN));
    case VK_HOME:
    case VK_END:
      return moved(ctrl ? (key == VK_END ? core.length() : 0) : rowEdge(hwnd, state, key == VK_END));
    case VK_BACKSPACE:
      if (editable && !core.hasSelection())
        core.moveCursor(stepLeft(text, core.cursorPosition()), true);
      return edited(editable && core.replaceSelection({}));
    case VK_DELETE:
      if (shift) {  // cut
        clipboardMessage(hwnd, MLM_CUT);
        return true;
      }
      if (editable && !core.hasSelection())
        core.moveCursor(stepRight(text, core.cursorPosition()), true);
      return edited(editable && core.replaceSelection({}));
    case VK_INSERT:
      if (shift || ctrl)  // paste, copy
        clipboardMessage(hwnd, shift ? MLM_PASTE : MLM_COPY);
      return true;
    case VK_NEWLINE:
    case VK_ENTER:
      return edited(editable && core.replaceSelection(mle::lineEndOf(state.format)));
    case VK_TAB:
      if (styleOf(hwnd) & MLS_IGNORETAB)
        return false;
      return edited(editable && core.replaceSelection("\t"));
    case 0:
    case VK_SPACE:
      break;
    default:
      return false;  // back-tab, Escape and the other keys are the owner's
  }
  if (const ULONG msg = clipboardShortcut(flags, character, MLM_COPY, MLM_CUT, MLM_PASTE)) {
    clipboardMessage(hwnd, msg);
    return true;
  }
  const bool typed = (flags & KC_CHAR) && !(flags & (KC_CTRL | KC_ALT)) && character >= 0x20 &&
                     character != 0x7F && character <= 0xFF;
  if (!typed)
    return false;
  return edited(editable && core.type(static_cast<char>(character)));
}

POINTL pointOf(MPARAM mp1)
{
  return {static_cast<SHORT>(mp1 & 0xFFFFu), static_cast<SHORT>((mp1 >> 16) & 0xFFFFu)};
}

// The offset nearest to a window point: on the row under it, or one row
// beyond the rows shown for a point above or below the text area (so that
// a drag out of the window scrolls on), at the point's x.
ULONG offsetAtPoint(HWND hwnd, const MleState& state, POINTL point)
{
  return withLayout(hwnd, state, [&](const Layout& layout) {
    const Text& text = state.core.text();
    RowAt row = firstRow(layout, state);
    if (point.y >= layout.area.yTop) {
      stepRow(layout, text, row, false);
    } else {
      const LONG down = std::max<LONG>(layout.area.yTop - 1 - point.y, 0) / layout.lineHeight;
      for (LONG passed = 0; passed < down && stepRow(layout, text, row, true);)
        ++passed;
    }
    return offsetAt(layout, text, row.row(), point.x - layout.left());
  });
}

// Moves the cursor to the point: with `extend` the anchor stays (a drag, a
// shifted click), else the selection starts there.
void pointTo(HWND hwnd, POINTL point, bool extend)
{
  const auto held = stateOf(hwnd);
  MleState& state = *held;
  const ULONG at = offsetAtPoint(hwnd, state, point);
  const Snapshot before = snapshotOf(state.core);
  state.core.moveCursor(at, extend);
  keepCursorInView(hwnd, state);
  afterEdit(hwnd, state, before, false);
}

void buttonDown(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  if (!WinIsWindowEnabled(hwnd) || pressBars(hwnd, pointOf(mp1)))
    return;
  WinSetFocus(HWND_DESKTOP, hwnd);
  stateOf(hwnd)->selecting = true;
  pointTo(hwnd, pointOf(mp1), ((mp2 >> 16) & KC_SHIFT) != 0);
}

// While selecting, the pointer above or below the text keeps the repeat
// timer running; each repeat takes the selection a row further.
void pointerMove(HWND hwnd, MPARAM mp1)
{
  const auto held = stateOf(hwnd);
  MleState& state = *held;
  if (!state.selecting) {
    trackBars(hwnd, [&](BarTracking& t, const std::vector<Bar>& bars) { return t.move(bars, pointOf(mp1)); });
    return;
  }
  state.pointerAt = pointOf(mp1);
  const RECTL area = textArea(hwnd);
  const bool past = state.pointerAt.y >= area.yTop || state.pointerAt.y < area.yBottom;
  if (past && !state.going)
    startRepeat(hwnd, false);
  else if (!past && state.going)
    WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer);
  state.going = past;
  pointTo(hwnd, state.pointerAt, true);
}

void repeat(HWND hwnd)
{
  const auto held = stateOf(hwnd);
  if (held->selecting && held->going)
    pointTo(hwnd, held->pointerAt, true);
  else
    trackBars(hwnd, [&](BarTracking& t, const std::vector<Bar>& bars) { return t.repeat(hwnd, bars); });
}

void buttonUp(HWND hwnd)
{
  const auto held = stateOf(hwnd);
  held->selecting = false;
  if (std::exchange(held->going, false))
    WinStopTimer(WinQueryAnchorBlock(hwnd), hwnd, kRepeatTimer);
  held->pointer.release(hwnd);
}

// A double click on the text selects the word under the pointer.
void doubleClick(HWND hwnd, MPARAM mp1)
{
  if (!WinIsWindowEnabled(hwnd) || pressBars(hwnd, pointOf(mp1)))
    return;
  const auto held = stateOf(hwnd);
  MleState& state = *held;
  const auto [first, last] = wordAround(state.core.text(), offsetAtPoint(hwnd, state, pointOf(mp1)));
  const Snapshot before = snapshotOf(state.core);
  state.core.select(first, last);
  afterEdit(hwnd, state, before, false);
}

// ---- Settings ----

MRESULT setFormatRect(HWND hwnd, const MLEFORMATRECT* rect, ULONG flags)
{
  const auto held = stateOf(hwnd);
  MleState& state = *held;
  if (flags & MLFFMTRECT_MATCHWINDOW) {
    state.matchWindow = true;
  } else {
    if (!rect || !(flags & (MLFFMTRECT_LIMITHORZ | MLFFMTRECT_LIMITVERT)))
      return 0;
    const MLEFORMATRECT was = formatRectOf(hwnd, state);
    MLEFORMATRECT now = was;
    if (flags & MLFFMTRECT_LIMITHORZ)
      now.cxFormat = rect->cxFormat;
    if (flags & MLFFMTRECT_LIMITVERT)
      now.cyFormat = rect->cyFormat;
    if (now.cxFormat < 0 || now.cyFormat < 0)
      return 0;
    state.matchWindow = false;
    state.formatRect = now;
  }
  repaint(hwnd, state);
  return TRUE;
}

MRESULT queryFormatRect(HWND hwnd, MLEFORMATRECT* rect, const ULONG* flags)
{
  if (!rect)
    return 0;
  const MLEFORMATRECT now = formatRectOf(hwnd, *stateOf(hwnd));
  const ULONG wanted = flags ? *flags : MLFFMTRECT_LIMITHORZ | MLFFMTRECT_LIMITVERT;
  if (wanted & MLFFMTRECT_LIMITHORZ)
    rect->cxFormat = now.cxFormat;
  if (wanted & MLFFMTRECT_LIMITVERT)
    rect->cyFormat = now.cyFormat;
  return TRUE;
}

// MLM_SETFONT: a record that makes a font in the window's space.
MRESULT setFont(HWND hwnd, const FATTRS* attributes)
{
  if (!attributes)
    return refuse(0, PMERR_INVALID_PARAMETER);
  if (attributes->usRecordLength != sizeof(FATTRS))
    return refuse(0, PMERR_INVALID_LENGTH);
  HPS hps = WinGetPS(hwnd);
  const LONG made = GpiCreateLogFont(hps, nullptr, kFontId, attributes);
  if (made != GPI_ERROR)
    GpiDeleteSetId(hps, kFontId);
  WinReleasePS(hps);
  if (made == GPI_ERROR)
    return 0;  // a record that makes no font: GpiCreateLogFont has set the error
  const auto held = stateOf(hwnd);
  MleState& state = *held;
  state.font = *attributes;
  repaint(hwnd, state);
  return TRUE;
}

// MLM_QUERYFONT: the record set, else one for the window's font.
MRESULT queryFont(HWND hwnd, FATTRS* attributes)
{
  if (!attributes)
    return 0;
  const auto held = stateOf(hwnd);
  const MleState& state = *held;
  if (state.font) {
    *attributes = *state.font;
    return TRUE;
  }
  FONTMETRICS metrics{};
  HPS hps = WinGetPS(hwnd);
  GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
  WinReleasePS(hps);
  *attributes = FATTRS{};
  attributes->usRecordLength = sizeof(FATTRS);
  attributes->fsSelection = metrics.fsSelection;
  attributes->lMatch = metrics.lMatch;
  std::memcpy(attributes->szFacename, metrics.szFacename, sizeof attributes->szFacename);
  attributes->szFacename[sizeof attributes->szFacename - 1] = '\0';
  attributes->idRegistry = metrics.idRegistry;
  attributes->usCodePage = metrics.usCodePage;
  attributes->lMaxBaselineExt = metrics.lMaxBaselineExt;
  attributes->lAveCharWidth = metrics.lAveCharWidth;
  return TRUE;
}

// ---- Window parameters ----

MRESULT windowParams(HWND hwnd, ULONG msg, WNDPARAMS* params)
{
  if (!params)
    return refuse(0, PMERR_INVALID_PARAMETER);
  if (msg == WM_SETWINDOWPARAMS) {
    if (!(params->fsStatus & WPM_TEXT))
      return TRUE;
    const std::string_view text =
        !params->pszText ? std::string_view()
                         : std::string_view(params->pszText, (params->fsStatus & WPM_CCHTEXT)
                                                                 ? params->cchText
                                                                 : std::strlen(params->pszText));
    return edit(hwnd, [&](MleState& state) { return state.core.setText(text); });
  }
  const auto held = stateOf(hwnd);
  const MleState& state = *held;
  if (params->fsStatus & WPM_TEXT)
    params->cchText =
        static_cast<ULONG>(copyCut(state.core.text().view(), params->pszText, params->cchText));
  else if (params->fsStatus & WPM_CCHTEXT)
    params->cchText = state.core.length();
  if (params->fsStatus & WPM_CBPRESPARAMS)
    params->cbPresParams = 0;
  if (params->fsStatus & WPM_CBCTLDATA)
    params->cbCtlData = 0;
  return TRUE;
}

void create(HWND hwnd, const CREATESTRUCT* create)
{
  const auto held = windows().reset(hwnd);
  MleState& state = *held;
  state.core.setLimit(kNoLimit);
  if (create && create->pszText)
    state.core.setText(create->pszText);
  const ULONG style = styleOf(hwnd);
  state.core.readOnly = style & MLS_READONLY;
  state.wrap = style & MLS_WORDWRAP;
  state.core.changed = false;
}

// The messages that read or set one value of the state.
MRESULT stateMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  const auto held = stateOf(hwnd);
  MleState& state = *held;
  const Text& text = state.core.text();
  auto repainted = [&](MRESULT reply) {
    repaint(hwnd, state);
    return reply;
  };
  switch (msg) {
    case MLM_SETTEXTLIMIT:
      if (static_cast<ULONG>(mp1) < state.core.length())
        return refuse(1, PMERR_TEXT_TOO_LONG,
                      "Length: " + std::to_string(state.core.length()) + ".");
      state.core.setLimit(static_cast<ULONG>(mp1));
      return repainted(0);
    case MLM_QUERYTEXTLIMIT:
      return static_cast<MRESULT>(static_cast<LONG>(state.core.limit()));
    case MLM_SETWRAP:
      state.wrap = mp1 != 0;
      return repainted(TRUE);
    case MLM_QUERYWRAP:
      return state.wrap;
    case MLM_SETTABSTOP:
      if (static_cast<LONG>(mp1) < 0)
        return refuse(static_cast<MRESULT>(-1), PMERR_INVALID_PARAMETER, "The tab width is negative.");
      state.tabWidth = static_cast<LONG>(mp1);
      return repainted(state.tabWidth);
    case MLM_SETREADONLY: {
      const bool was = state.core.readOnly;
      state.core.readOnly = mp1 != 0;
      return repainted(was);
    }
    case MLM_QUERYREADONLY:
      return state.core.readOnly;
    case MLM_QUERYCHANGED:
      return state.core.changed;
    case MLM_SETCHANGED: {
      const bool was = state.core.changed;
      state.core.changed = mp1 != 0;
      return was;
    }
    case MLM_QUERYLINECOUNT:
      return text.lineCount();
    case MLM_CHARFROMLINE:
      return text.lineStart(static_cast<ULONG>(mp1));
    case MLM_LINEFROMCHAR:
      return text.lineOf(static_cast<ULONG>(mp1));
    case MLM_QUERYLINELENGTH: {
      const auto offset = static_cast<ULONG>(mp1);
      return text.lineEnd(offset) - text.lineStart(text.lineOf(offset));
    }
    case MLM_QUERYTEXTLENGTH:
      return state.core.length();
    case MLM_FORMAT:
      if (mp1 <= MLFIE_WINFMT)
        state.format = static_cast<ULONG>(mp1);
      return TRUE;
    case MLM_SETIMPORTEXPORT:
      state.buffer = reinterpret_cast<char*>(mp1);
      state.bufferSize = static_cast<ULONG>(mp2);
      return TRUE;
    case MLM_QUERYFORMATTEXTLENGTH:
      return mle::formattedLength(text, static_cast<ULONG>(mp1), static_cast<ULONG>(mp2),
                                  state.format);
    case MLM_SETSEL: {
      const Snapshot before = snapshotOf(state.core);
      state.core.select(static_cast<ULONG>(mp1), static_cast<ULONG>(mp2));
      return afterEdit(hwnd, state, before, false);
    }
    case MLM_QUERYSEL:
      return mp1 == MLFQS_MINSEL   ? state.core.selectionStart()
             : mp1 == MLFQS_MAXSEL ? state.core.selectionEnd()
                                   : state.core.cursorPosition();
    case MLM_QUERYUNDO:
      return state.undo.has_value();
    case MLM_RESETUNDO:
      state.undo.reset();
      return TRUE;
    case MLM_QUERYFIRSTCHAR:
      return state.core.firstVisible;
    case MLM_SETFIRSTCHAR:
      if (mp1 > state.core.length())
        return refuse(0, PMERR_INVALID_PARAMETER, "The position lies past the text.");
      state.core.firstVisible = withLayout(hwnd, state, [&](const Layout& layout) {
        return rowAt(layout, text, static_cast<ULONG>(mp1)).row().start;
      });
      return repainted(TRUE);
    case MLM_ENABLEREFRESH:
    case MLM_DISABLEREFRESH:
      state.refresh = msg == MLM_ENABLEREFRESH;
      if (state.refresh)
        WinInvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
  }
  return 0;
}

}  // namespace

MRESULT mleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (auto reply = followPress(hwnd, msg, mp1, mp2, [&] { pointerMove(hwnd, mp1); }, [&] { buttonUp(hwnd); },
                               [&] { repeat(hwnd); }))
    return *reply;
  switch (msg) {
    case WM_CREATE:
      create(hwnd, reinterpret_cast<const CREATESTRUCT*>(mp2));
      return 0;
    case WM_DESTROY:
      windows().erase(hwnd);
      return 0;
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS:
      return windowParams(hwnd, msg, reinterpret_cast<WNDPARAMS*>(mp1));
    case MLM_SETFORMATRECT:
      return setFormatRect(hwnd, reinterpret_cast<const MLEFORMATRECT*>(mp1), static_cast<ULONG>(mp2));
    case MLM_QUERYFORMATRECT:
      return queryFormatRect(hwnd, reinterpret_cast<MLEFORMATRECT*>(mp1),
                             reinterpret_cast<const ULONG*>(mp2));
    case MLM_IMPORT:
      return importText(hwnd, reinterpret_cast<LONG*>(mp1), mp2);
    case MLM_EXPORT:
      return exportTextTo(hwnd, reinterpret_cast<ULONG*>(mp1), reinterpret_cast<ULONG*>(mp2));
    case MLM_DELETE: {
      const auto held = stateOf(hwnd);
      MleState& state = *held;
      const Snapshot before = snapshotOf(state.core);
      const ULONG from = std::min(static_cast<ULONG>(mp1), state.core.length());
      const ULONG to = from + static_cast<ULONG>(std::min<MPARAM>(mp2, state.core.length() - from));
      state.core.replace(from, to, {});
      return afterEdit(hwnd, state, before, to > from, to - from);
    }
    case MLM_INSERT:
      if (!mp1)
        return 0;
      return edit(hwnd, [&](MleState& state) {
        return state.core.replaceSelection(reinterpret_cast<const char*>(mp1));
      });
    case MLM_QUERYSELTEXT: {
      if (!mp1)
        return 0;
      const std::string selected = exportedSelection(*stateOf(hwnd));
      char* into = reinterpret_cast<char*>(mp1);
      std::memcpy(into, selected.data(), selected.size());
      into[selected.size()] = '\0';
      return selected.size();
    }
    case MLM_UNDO: {
      const auto held = stateOf(hwnd);
      MleState& state = *held;
      if (!state.undo)
        return 0;
      const Undo was = *state.undo;
      // The whole change comes back or nothing: its bytes may no longer fit
      // under a limit lowered since.
      if (state.core.length() - was.edit.added + was.edit.removed.size() > state.core.limit())
        return 0;
      const Snapshot before = snapshotOf(state.core);
      state.core.replace(was.edit.start, was.edit.start + was.edit.added, was.edit.removed);
      state.core.select(was.anchor, was.cursor);
      return afterEdit(hwnd, state, before, true);
    }
    case MLM_QUERYFONT:
      return queryFont(hwnd, reinterpret_cast<FATTRS*>(mp1));
    case MLM_SETFONT:
      return setFont(hwnd, reinterpret_cast<const FATTRS*>(mp1));
    case MLM_CUT:
    case MLM_COPY:
    case MLM_PASTE:
    case MLM_CLEAR:
      return clipboardMessage(hwnd, msg);
    case WM_SETFOCUS:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      notifyOwner(hwnd, mp2 ? MLN_SETFOCUS : MLN_KILLFOCUS);
      return 0;
    case WM_CHAR:
      if (useKey(hwnd, mp1 & 0xFFFFu, mp2 & 0xFFFFu, (mp2 >> 16) & 0xFFFFu))
        return TRUE;
      if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
        return WinSendMsg(owner, msg, mp1, mp2);
      return FALSE;
    case WM_BUTTON1DOWN:
      buttonDown(hwnd, mp1, mp2);
      return TRUE;
    case WM_BUTTON1DBLCLK:
      doubleClick(hwnd, mp1);
      return TRUE;
    case WM_QUERYDLGCODE:
      return DLGC_MLE;
    case WM_PRESPARAMCHANGED:
      repaint(hwnd, *stateOf(hwnd));
      return 0;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    default:
      if (msg >= MLM_SETTEXTLIMIT && msg <= MLM_DISABLEREFRESH)
        return stateMessage(hwnd, msg, mp1, mp2);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace nexa::win
