// The list box class (predefined class 7): items with a text and a handle
// word, single, multiple or extended selection, the LM_ messages, owner
// drawing, the notifications to its owner (WM_CONTROL: LN_SELECT, LN_ENTER,
// LN_SETFOCUS, LN_KILLFOCUS) and the clicks and keys of the user.
//
// Items are drawn one below the other from the top index on, inside a
// one-pixel border. A list whose items do not all show has a scroll bar
// along its right side (scrollbars.hpp: a line is an item, a page what the
// list shows); with LS_HORZSCROLL, one whose widest text does not fit has
// one along its bottom, which moves the texts by pixels. The keys keep the
// keyboard cursor in view. Keys the list does not use go on to its owner,
// so that a dialog, canvas or combo box sees them.
#include "win/controls/controls.hpp"
#include "win/controls/scrollbars.hpp"
#include "win/winstate.hpp"

#include <nexa/gpi.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace nexa::win {
namespace {

struct Item {
  std::string text;
  ULONG handle = 0;
  bool selected = false;
};

struct List {
  std::vector<Item> items;
  ULONG top = 0;     // the first item shown
  ULONG cursor = 0;  // the item of the keyboard cursor
  ULONG anchor = 0;  // where an extended range starts
  LONG height = 0;   // of an item; 0 until measured
  bool heightSet = false;  // by LM_SETITEMHEIGHT: a font changed keeps it
  ULONG selectedCount = 0;
  // The item selected last: with one item selected most often that one, so
  // that a single selection moves without a walk of the items. A hint only,
  // checked against the item before use.
  ULONG lastSelected = 0;
  // Whether the texts are in ascending or descending order (equal texts
  // allowed), so that a sorted insertion can search by halves; once lost,
  // only an empty list has it again.
  bool ascending = true;
  bool descending = true;
  LONG xOffset = 0;  // how far the texts are scrolled to the left
  // The widest text in pixels, for the horizontal bar; -1 until measured
  // again after a change that may have narrowed it.
  mutable LONG widest = -1;
  BarTracking pointer;  // button 1 on the bars
  // The characters typed one after another without a pause (upper case),
  // and the desktop's time the last of them was typed.
  std::string typed;
  std::uint64_t typedAt = 0;
  // What the list's changes have marked to be painted again since it last
  // painted (while it showed): marking it again changes nothing, so that a
  // fill marks the window once. Showing or sizing the window marks it too,
  // unknown to the list, which marks what it changes all the same; only its
  // paint takes the marks away (a caller that validated it would leave its
  // later changes unpainted until its next paint).
  enum class Marked { nothing, bars, whole } marked = Marked::nothing;
};

// The indexes of the items whose selection a change flipped.
using Changes = std::vector<ULONG>;

PerWindowState<List>& lists()
{
  static auto* states = new PerWindowState<List>;
  return *states;
}

ULONG count(const List& list)
{
  return static_cast<ULONG>(list.items.size());
}

// The 16-bit index of a message parameter, as a signed number.
LONG indexOf(MPARAM mp)
{
  return static_cast<SHORT>(mp & 0xFFFFu);
}

// A failure reply in the low word: LIT_ERROR or LIT_MEMERROR.
MRESULT failure(LONG code)
{
  return static_cast<USHORT>(code);
}

constexpr MRESULT none = 0xFFFFFFFFu;  // the whole 32-bit -1

// The reply of a message whose index names no item, with the error that
// says so.
MRESULT noItem(LONG index, MRESULT reply)
{
  return refuse(reply, PMERR_INVALID_ITEM, "Index: " + std::to_string(index) + ".");
}

// Answers f of the window's list, read in place (f must not send
// messages): the queries need no copy of the items.
template <class F>
MRESULT inspect(HWND hwnd, F f)
{
  return lists().read(hwnd, [&](const List* list) { return list ? f(*list) : f(List{}); });
}

// Answers f of the item the index names, read in place; `bad` when there
// is no such item.
template <class F>
MRESULT inspectItem(HWND hwnd, MPARAM mp1, MRESULT bad, F f)
{
  const LONG index = indexOf(mp1);
  return inspect(hwnd, [&](const List& list) {
    return index < 0 || static_cast<ULONG>(index) >= count(list)
               ? noItem(index, bad)
               : f(list.items[static_cast<ULONG>(index)]);
  });
}

void notifyOwner(HWND hwnd, ULONG code)
{
  if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
    WinSendMsg(owner, WM_CONTROL, WinQueryWindowUShort(hwnd, QWS_ID) | (code << 16), hwnd);
}

// ---- Geometry ----

struct Font {
  LONG descender = 0;
  LONG lineHeight = 0;
  LONG average = 0;  // character width
};

Font fontOf(HWND hwnd)
{
  Font font;
  if (HPS hps = WinGetPS(hwnd)) {
    FONTMETRICS metrics{};
    if (GpiQueryFontMetrics(hps, sizeof metrics, &metrics)) {
      font.descender = metrics.lMaxDescender;
      font.lineHeight = metrics.lMaxBaselineExt;
      font.average = metrics.lAveCharWidth;
    }
    WinReleasePS(hps);
  }
  return font;
}

// The item height, asking the owner of an owner-drawn list the first time
// (a reply of 0 keeps the font's). Stores the list when it measured.
LONG itemHeight(HWND hwnd)
{
  if (const LONG known = lists().at(hwnd)->height; known > 0)
    return known;
  LONG height = 0;
  if (styleOf(hwnd) & LS_OWNERDRAW) {
    if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
      height = static_cast<USHORT>(
          WinSendMsg(owner, WM_MEASUREITEM, WinQueryWindowUShort(hwnd, QWS_ID), 0) & 0xFFFFu);
  }
  if (height <= 0)
    height = fontOf(hwnd).lineHeight + 2;
  const auto list = lists().at(hwnd);  // the owner may have set a height meanwhile
  if (list->height <= 0)
    list->height = height;
  return list->height;
}

// Inside the border.
RECTL insideBorder(HWND hwnd)
{
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  return {rect.xLeft + 1, rect.yBottom + 1, rect.xRight - 1, rect.yTop - 1};
}

// The widest text of the list, measured once after each change that may
// have narrowed it, with a pixel of margin on each side and two at its left.
LONG widestText(HWND hwnd, const List& list)
{
  if (list.widest >= 0)
    return list.widest;
  std::array<LONG, 256> widths{};
  if (HPS hps = WinGetPS(hwnd)) {
    GpiQueryWidthTable(hps, 0, 256, widths.data());
    WinReleasePS(hps);
  }
  LONG widest = 0;
  for (const Item& item : list.items) {
    LONG width = 0;
    for (char c : item.text)
      width += widths[static_cast<unsigned char>(c)];
    widest = std::max(widest, width);
  }
  list.widest = widest + 4;
  return list.widest;
}

// What the window shows: the items' area, and the bars beside it that its
// items need.
struct Layout {
  RECTL area{};
  ULONG rows = 1;  // the items the area shows, a part of one counted
  std::vector<Bar> bars;
  int vertical = -1, horizontal = -1;  // their indexes in `bars`
};

Layout layoutOf(HWND hwnd, const List& list, LONG height)
{
  Layout l;
  const RECTL inner = insideBorder(hwnd);
  const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  const bool wide = styleOf(hwnd) & LS_HORZSCROLL;
  auto rowsIn = [&](LONG bottom) {
    return std::max<ULONG>(1, static_cast<ULONG>(std::max<LONG>(0, inner.yTop - bottom) / std::max<LONG>(height, 1)));
  };
  // A bar along one side can make the other one needed.
  bool down = count(list) > rowsIn(inner.yBottom), across = false;
  for (int pass = 0; pass < 2; ++pass) {
    across = wide && widestText(hwnd, list) > inner.xRight - inner.xLeft - (down ? cx : 0);
    down = count(list) > rowsIn(inner.yBottom + (across ? cy : 0));
  }
  l.area = {inner.xLeft, inner.yBottom + (across ? cy : 0), std::max(inner.xRight - (down ? cx : 0), inner.xLeft),
            inner.yTop};
  l.rows = rowsIn(l.area.yBottom);
  if (down) {
    const auto top = static_cast<LONG>(list.top), shown = static_cast<LONG>(l.rows);
    l.vertical = static_cast<int>(l.bars.size());
    l.bars.push_back({{l.area.xRight, l.area.yBottom, inner.xRight, inner.yTop}, true,
                      {top, shown, std::max<LONG>(static_cast<LONG>(count(list)) - top - shown, 0)},
                      WinIsWindowEnabled(hwnd) != FALSE});
  }
  if (across) {
    const LONG width = l.area.xRight - l.area.xLeft;
    l.horizontal = static_cast<int>(l.bars.size());
    l.bars.push_back({{inner.xLeft, inner.yBottom, l.area.xRight, l.area.yBottom}, false,
                      {list.xOffset, width, std::max<LONG>(widestText(hwnd, list) - list.xOffset - width, 0)},
                      WinIsWindowEnabled(hwnd) != FALSE});
  }
  return l;
}

RECTL areaOf(HWND hwnd, const List& list, LONG height)
{
  return layoutOf(hwnd, list, height).area;
}

RECTL itemRect(const RECTL& area, ULONG top, ULONG index, LONG height)
{
  const LONG yTop = area.yTop - static_cast<LONG>(index - top) * height;
  return {area.xLeft, yTop - height, area.xRight, yTop};
}

ULONG visibleCount(HWND hwnd, const List& list, LONG height)
{
  const RECTL area = areaOf(hwnd, list, height);
  return std::max<ULONG>(1, static_cast<ULONG>(std::max<LONG>(0, area.yTop - area.yBottom) / height));
}

// The item at a point of the window; -1 for none.
LONG itemAt(HWND hwnd, LONG x, LONG y)
{
  const LONG height = itemHeight(hwnd);
  const auto list = lists().at(hwnd);
  const RECTL area = areaOf(hwnd, *list, height);
  if (x < area.xLeft || x >= area.xRight || y < area.yBottom || y >= area.yTop)
    return -1;
  const ULONG index = list->top + static_cast<ULONG>((area.yTop - 1 - y) / height);
  return index < count(*list) ? static_cast<LONG>(index) : -1;
}

void invalidateItem(HWND hwnd, const List& list, ULONG index)
{
  if (index < list.top)
    return;
  const LONG height = itemHeight(hwnd);
  const RECTL rect = itemRect(areaOf(hwnd, list, height), list.top, index, height);
  WinInvalidateRect(hwnd, &rect, FALSE);
}

// After items from the index on moved (an insertion or a deletion): what
// shows them is painted again, and nothing for items below the window, so
// that filling a list does not repaint it for every item: only the bars,
// whose boxes the change moves, and where a bar may come or go. Until the
// height is known (an owner-drawn list asks its owner at its first paint)
// the whole window.
void invalidateFrom(HWND hwnd, List& list, ULONG index)
{
  if (list.marked == List::Marked::whole)
    return;
  if (list.height <= 0 || index <= list.top) {
    // A window that does not show is marked by nothing: it is painted
    // whole when it shows, and must be marked after a move to a parent
    // that shows.
    bool shows = false;
    if (invalidate(hwnd, nullptr, false, shows) && shows)
      list.marked = List::Marked::whole;
    return;
  }
  const RECTL inner = insideBorder(hwnd);
  // Marks the bars' boxes (the vertical one when asked); answers whether
  // the window shows.
  const auto bars = [&](bool vertical) {
    bool shows = false;
    if (vertical) {
      const RECTL strip{inner.xRight - WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), inner.yBottom, inner.xRight,
                        inner.yTop};
      invalidate(hwnd, &strip, false, shows);
    }
    // The widest text may change the horizontal bar.
    if (styleOf(hwnd) & LS_HORZSCROLL) {
      const RECTL strip{inner.xLeft, inner.yBottom, inner.xRight,
                        inner.yBottom + WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL)};
      invalidate(hwnd, &strip, false, shows);
    }
    return shows;
  };
  // An item whose top edge lies at or below the bottom of the window's
  // inside does not show, whatever bars the list has: it changes the bars
  // alone (a list that holds it has a vertical one), as the layout would
  // find at more cost.
  if (static_cast<long long>(index - list.top) * list.height >= inner.yTop - inner.yBottom) {
    if (list.marked != List::Marked::bars && bars(true))
      list.marked = List::Marked::bars;
    return;
  }
  const Layout l = layoutOf(hwnd, list, list.height);
  // The count nearly or more than fills the list: the vertical bar may
  // change.
  bars(count(list) + 1 >= l.rows);
  RECTL rect = itemRect(l.area, list.top, index, list.height);
  if (rect.yTop <= l.area.yBottom)
    return;
  rect.yBottom = l.area.yBottom;
  WinInvalidateRect(hwnd, &rect, FALSE);
}

// ---- Picture ----

ULONG colorOf(HWND hwnd, ULONG id, LONG systemColor)
{
  return static_cast<ULONG>(presColor(hwnd, id, systemColor)) & 0xFFFFFFu;
}

void invert(HPS hps, const RECTL& rect)
{
  GpiSetMix(hps, FM_INVERT);
  fillRgb(hps, rect, 0);
  GpiSetMix(hps, FM_OVERPAINT);
}

// The list's own picture of an item: its text, scrolled by `xOffset`, on
// the highlight colours when selected.
void drawPlain(HWND hwnd, HPS hps, const RECTL& rect, const Item& item, const Font& font, LONG xOffset)
{
  const bool enabled = WinIsWindowEnabled(hwnd);
  const ULONG background = item.selected ? colorOf(hwnd, PP_HILITEBACKGROUNDCOLOR, SYSCLR_HILITEBACKGROUND)
                                         : colorOf(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_ENTRYFIELD);
  const ULONG text = !enabled ? colorOf(hwnd, PP_DISABLEDFOREGROUNDCOLOR, SYSCLR_FIELDBACKGROUND)
                     : item.selected ? colorOf(hwnd, PP_HILITEFOREGROUNDCOLOR, SYSCLR_HILITEFOREGROUND)
                                     : colorOf(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT);
  fillRgb(hps, rect, background);
  const LONG baseline =
      rect.yBottom + (rect.yTop - rect.yBottom - font.lineHeight) / 2 + font.descender;
  drawTextRgb(hps, {rect.xLeft + 2 - xOffset, baseline}, item.text.data(),
              static_cast<LONG>(item.text.size()), text);
}

// Asks the owner to draw the item in `state`, changed from `oldState`:
// answers whether the owner drew it, and in `emphasis` whether the list is
// still to add its selection emphasis.
bool ownerDraws(HWND hwnd, HPS hps, const RECTL& rect, ULONG index, const Item& item, ULONG state,
                ULONG oldState, bool& emphasis)
{
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner)
    return false;
  OWNERITEM record{};
  record.hwnd = hwnd;
  record.hps = hps;
  record.fsState = state;
  record.fsStateOld = oldState;
  record.rclItem = rect;
  record.idItem = static_cast<LONG>(index);
  record.hItem = item.handle;
  if (!WinSendMsg(owner, WM_DRAWITEM, WinQueryWindowUShort(hwnd, QWS_ID),
                  reinterpret_cast<MPARAM>(&record)))
    return false;
  emphasis = record.fsState != 0 || record.fsStateOld != 0;
  return true;
}

// The items the window shows, copied with their indexes: drawing an item,
// the owner may change the list.
struct Shown {
  ULONG top = 0;
  LONG xOffset = 0;
  Layout layout;
  std::vector<Item> items;
};

Shown shownItems(HWND hwnd, LONG height)
{
  const auto list = lists().at(hwnd);
  Shown shown{list->top, list->xOffset, layoutOf(hwnd, *list, height), {}};
  const ULONG end = std::min(count(*list), list->top + shown.layout.rows + 1);
  if (list->top < end)
    shown.items.assign(list->items.begin() + list->top, list->items.begin() + end);
  return shown;
}

void paint(HWND hwnd)
{
  const LONG height = itemHeight(hwnd);
  const Shown list = shownItems(hwnd, height);
  const Font font = fontOf(hwnd);
  const PaintScope painting(hwnd, nullptr);
  const HPS hps = painting.space();
  if (!hps)
    return;
  lists().at(hwnd)->marked = List::Marked::nothing;  // what waited is painted now
  RECTL all{};
  WinQueryWindowRect(hwnd, &all);
  const RECTL area = list.layout.area;
  fillRgb(hps, insideBorder(hwnd), colorOf(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_ENTRYFIELD));
  const bool ownerDraw = styleOf(hwnd) & LS_OWNERDRAW;
  for (ULONG i = list.top; i - list.top < list.items.size(); ++i) {
    const RECTL rect = itemRect(area, list.top, i, height);
    if (rect.yTop <= area.yBottom)
      break;
    const Item& item = list.items[i - list.top];
    bool emphasis = false;
    if (!ownerDraw || !ownerDraws(hwnd, hps, rect, i, item, item.selected, item.selected, emphasis))
      drawPlain(hwnd, hps, rect, item, font, list.xOffset);
    else if (emphasis && item.selected)
      invert(hps, rect);
  }
  // Over what a text left past its item: the bars and the border.
  for (const Bar& bar : list.layout.bars)
    drawBar(hps, bar);
  drawFrame(hps, all, static_cast<LONG>(colorOf(hwnd, PP_BORDERCOLOR, SYSCLR_WINDOWFRAME)));
}

// Shows the items whose selection flipped, in the order of the list: an
// owner-drawn list asks its owner first, the rest is painted again. Each
// item is read again from the list, which an owner may change meanwhile.
void showSelectionChanges(HWND hwnd, Changes changes)
{
  std::sort(changes.begin(), changes.end());
  const bool ownerDraw = styleOf(hwnd) & LS_OWNERDRAW;
  const bool showing = WinIsWindowShowing(hwnd);
  for (const ULONG i : changes) {
    const auto held = lists().at(hwnd);
    if (i >= count(*held))
      continue;
    const Item item = held->items[i];
    const ULONG top = held->top;
    bool handled = false;
    if (ownerDraw && showing && i >= top) {
      const LONG height = itemHeight(hwnd);
      const RECTL rect = itemRect(areaOf(hwnd, *lists().at(hwnd), height), top, i, height);
      if (HPS hps = WinGetPS(hwnd)) {
        bool emphasis = false;
        handled = ownerDraws(hwnd, hps, rect, i, item, item.selected, !item.selected, emphasis) &&
                  !emphasis;
        WinReleasePS(hps);
      }
    }
    if (!handled)
      invalidateItem(hwnd, *lists().at(hwnd), i);
  }
}

// ---- Changes ----

// Shows a selection changed in place and, when it changed or the user made
// it, tells the owner.
void commitSelection(HWND hwnd, Changes changes, bool byUser)
{
  const bool changed = !changes.empty();
  showSelectionChanges(hwnd, std::move(changes));
  if (byUser || changed)
    notifyOwner(hwnd, LN_SELECT);
}

void setSelected(List& list, ULONG index, bool on, Changes& changes)
{
  Item& item = list.items[index];
  if (item.selected == on)
    return;
  item.selected = on;
  if (on) {
    ++list.selectedCount;
    list.lastSelected = index;
  } else {
    --list.selectedCount;
  }
  changes.push_back(index);
}

// The one selected item, when exactly one is and the hint names it.
bool soleSelected(const List& list, ULONG& index)
{
  index = list.lastSelected;
  return list.selectedCount == 1 && index < count(list) && list.items[index].selected;
}

void selectOnly(List& list, ULONG index, Changes& changes)
{
  ULONG other = 0;
  if (soleSelected(list, other)) {
    setSelected(list, other, other == index, changes);
  } else if (list.selectedCount > 0) {
    for (ULONG i = 0; i < count(list); ++i)
      setSelected(list, i, i == index, changes);
  }
  setSelected(list, index, true, changes);
}

void selectRange(List& list, ULONG from, ULONG to, Changes& changes)
{
  if (from > to)
    std::swap(from, to);
  for (ULONG i = 0; i < count(list); ++i)
    setSelected(list, i, i >= from && i <= to, changes);
}

void selectAll(List& list, bool on, Changes& changes)
{
  if (!on && list.selectedCount == 0)
    return;
  for (ULONG i = 0; i < count(list); ++i)
    setSelected(list, i, on, changes);
}

// Scrolls so that the cursor's item is shown; the item height measured.
void keepCursorInView(HWND hwnd, List& list, LONG height)
{
  const ULONG shown = visibleCount(hwnd, list, height);
  const ULONG topBefore = list.top;
  if (list.cursor < list.top)
    list.top = list.cursor;
  else if (list.cursor >= list.top + shown)
    list.top = list.cursor - shown + 1;
  if (list.top != topBefore)
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

// The user picks the item (a click, or the cursor moved onto it); shift
// flags as in WM_CHAR.
void pick(HWND hwnd, ULONG index, ULONG shift, bool toggle)
{
  const LONG height = itemHeight(hwnd);  // before the change: it may ask the owner
  const auto held = lists().at(hwnd);
  List& list = *held;
  if (index >= count(list))
    return;
  Changes changes;
  const ULONG style = styleOf(hwnd);
  if (style & LS_MULTIPLESEL) {
    if (toggle)
      setSelected(list, index, !list.items[index].selected, changes);
  } else if (style & LS_EXTENDEDSEL) {
    if (shift & KC_SHIFT) {
      selectRange(list, list.anchor, index, changes);
    } else if (shift & KC_CTRL) {
      if (toggle)
        setSelected(list, index, !list.items[index].selected, changes);
      list.anchor = index;
    } else {
      selectOnly(list, index, changes);
      list.anchor = index;
    }
  } else {
    selectOnly(list, index, changes);
  }
  list.cursor = index;
  keepCursorInView(hwnd, list, height);
  // Moving the cursor of a multiple-selection list selects nothing.
  commitSelection(hwnd, std::move(changes), toggle || !(style & LS_MULTIPLESEL));
}

// Scrolls as the pointer on a bar asks: the vertical bar by items, the
// horizontal one by pixels (a line is a character's width), never past
// what the list holds.
void scrollFor(HWND hwnd, const std::optional<BarTracking::Scroll>& scroll)
{
  if (!scroll)
    return;
  const LONG height = itemHeight(hwnd);
  const auto held = lists().at(hwnd);
  List& list = *held;
  const Layout l = layoutOf(hwnd, list, height);
  if (scroll->bar >= l.bars.size())
    return;
  const bool vertical = static_cast<int>(scroll->bar) == l.vertical;
  const LONG page = vertical ? static_cast<LONG>(l.rows) : l.area.xRight - l.area.xLeft;
  const LONG line = vertical ? 1 : std::max<LONG>(fontOf(hwnd).average, 1);
  const LONG now = vertical ? static_cast<LONG>(list.top) : list.xOffset;
  const BarSpan& span = l.bars[scroll->bar].span;
  LONG to = now;
  switch (scroll->part) {
    case BarPart::lineUp: to = now - line; break;
    case BarPart::lineDown: to = now + line; break;
    case BarPart::pageUp: to = now - page; break;
    case BarPart::pageDown: to = now + page; break;
    default: to = scroll->before; break;
  }
  to = std::clamp<LONG>(to, 0, std::max(span.before + span.after, now));
  if (to == now)
    return;
  if (vertical)
    list.top = static_cast<ULONG>(to);
  else
    list.xOffset = to;
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// The pointer on the bars: true when the button went down on one.
bool pressBars(HWND hwnd, MPARAM mp1)
{
  const LONG height = itemHeight(hwnd);
  const auto held = lists().at(hwnd);
  const POINTL p{static_cast<SHORT>(mp1 & 0xFFFFu), static_cast<SHORT>(mp1 >> 16)};
  const auto scroll = held->pointer.press(hwnd, layoutOf(hwnd, *held, height).bars, p);
  if (!held->pointer.active())
    return false;
  scrollFor(hwnd, scroll);
  return true;
}

template <class F>
void trackBars(HWND hwnd, F step)
{
  const LONG height = itemHeight(hwnd);
  const auto held = lists().at(hwnd);
  if (held->pointer.active())
    scrollFor(hwnd, step(held->pointer, layoutOf(hwnd, *held, height).bars));
}

void buttonDown(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  if (!WinIsWindowEnabled(hwnd) || pressBars(hwnd, mp1))
    return;
  WinSetFocus(HWND_DESKTOP, hwnd);
  const LONG index = itemAt(hwnd, static_cast<SHORT>(mp1 & 0xFFFFu), static_cast<SHORT>(mp1 >> 16));
  if (index >= 0)
    pick(hwnd, static_cast<ULONG>(index), (mp2 >> 16) & 0xFFFFu, true);
}

// The first item from the cursor (`from` 0) or after it (1), round from the
// last to the first, whose text begins with `wanted` (upper case), whatever
// the case.
std::optional<ULONG> itemStartingWith(const List& list, const std::string& wanted, ULONG from)
{
  const ULONG n = count(list);
  const auto begins = [&](const std::string& text) {
    return text.size() >= wanted.size() &&
           std::equal(wanted.begin(), wanted.end(), text.begin(), [](char w, char t) {
             return w == static_cast<char>(std::toupper(static_cast<unsigned char>(t)));
           });
  };
  for (ULONG k = from; k < n + from; ++k) {
    const ULONG i = (list.cursor + k) % n;
    if (begins(list.items[i].text))
      return i;
  }
  return std::nullopt;
}

// A character typed at the desktop's time `at`: with those typed before it
// without a pause, the item that begins with them all; the same letter again
// the next item that begins with it; a character that finds nothing with
// those before it starts the search again.
std::optional<ULONG> itemTyped(List& list, unsigned char character, std::uint64_t at)
{
  if (at - list.typedAt >= LISTBOX_TYPEAHEAD_PAUSE)
    list.typed.clear();
  list.typedAt = at;
  list.typed += static_cast<char>(std::toupper(character));
  if (list.typed.find_first_not_of(list.typed.back()) != std::string::npos) {
    if (const std::optional<ULONG> found = itemStartingWith(list, list.typed, 0))
      return found;
    list.typed.erase(0, list.typed.size() - 1);
  }
  return itemStartingWith(list, list.typed.substr(0, 1), 1);
}

// The cursor moved by a key: it selects the item, but in a multiple-selection
// list and with Ctrl in an extended one.
void moveCursor(HWND hwnd, ULONG to, ULONG flags, LONG height)
{
  const bool select = !(styleOf(hwnd) & LS_MULTIPLESEL) && !(flags & KC_CTRL);
  if (select) {
    pick(hwnd, to, flags, false);
    return;
  }
  const auto held = lists().at(hwnd);
  if (to < count(*held)) {
    held->cursor = to;
    keepCursorInView(hwnd, *held, height);
  }
}

// WM_CHAR: the keys of a list; true when the list used the key. Characters
// typed move to the item they find (itemTyped), as an arrow moves; a
// character goes no further, whether an item begins with it or not. Enter
// tells the owner and then goes on to it, as an entry field's does.
bool useKey(HWND hwnd, ULONG flags, ULONG character, ULONG key)
{
  const bool typed = (flags & KC_CHAR) && !(flags & (KC_VIRTUALKEY | KC_CTRL | KC_ALT)) &&
                     character > 0x20 && character <= 0xFF && character != 0x7F;
  if (flags & KC_KEYUP || !(typed || (flags & KC_VIRTUALKEY)))
    return false;
  const LONG height = itemHeight(hwnd);
  const auto held = lists().at(hwnd);
  const List& list = *held;
  const ULONG n = count(list);
  const ULONG page = visibleCount(hwnd, list, height);
  ULONG to = list.cursor;
  if (typed) {
    // An upper-case letter (Shift) extends no selection.
    if (const std::optional<ULONG> found = itemTyped(*held, static_cast<unsigned char>(character), self().inputMadeAt))
      moveCursor(hwnd, *found, flags & ~static_cast<ULONG>(KC_SHIFT), height);
    return true;
  }
  switch (key) {
    case VK_UP: to = to > 0 ? to - 1 : 0; break;
    case VK_DOWN: to = to + 1 < n ? to + 1 : to; break;
    case VK_PAGEUP: to = to > page ? to - page : 0; break;
    case VK_PAGEDOWN: to = n ? std::min(to + page, n - 1) : 0; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n ? n - 1 : 0; break;
    case VK_SPACE:
      pick(hwnd, to, flags, true);
      return true;
    case VK_NEWLINE:
    case VK_ENTER:
      notifyOwner(hwnd, LN_ENTER);
      return false;
    default:
      return false;
  }
  // With nothing selected an arrow first selects the cursor's own item.
  if (list.selectedCount == 0 && (key == VK_UP || key == VK_DOWN))
    to = list.cursor;
  moveCursor(hwnd, to, flags, height);
  return true;
}

// ---- Messages ----

bool matches(std::string item, std::string wanted, ULONG flags)
{
  if (!(flags & LSS_CASESENSITIVE)) {
    for (std::string* s : {&item, &wanted})
      for (char& c : *s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (flags & LSS_SUBSTRING)
    return item.find(wanted) != std::string::npos;
  if (flags & LSS_PREFIX)
    return item.compare(0, wanted.size(), wanted) == 0;
  return item == wanted;
}

MRESULT search(const List& list, MPARAM mp1, const char* wanted)
{
  const ULONG flags = mp1 & 0xFFFFu;
  const ULONG start = (mp1 >> 16) & 0xFFFFu;
  const ULONG n = count(list);
  const bool fromFirst = start == 0xFFFFu;
  if (!wanted || (!fromFirst && start >= n))
    return refuse(failure(LIT_ERROR), PMERR_INVALID_PARAMETER);
  for (ULONG k = 0; k < n; ++k) {
    const ULONG i = fromFirst ? k : (start + 1 + k) % n;
    if (matches(list.items[i].text, wanted, flags))
      return i;
  }
  return failure(LIT_NONE);
}

// Where a sorted insertion puts the text: after the items that sort before
// it or equal it. A list in that order is searched by halves.
ULONG sortedPlace(const List& list, const std::string& text, bool ascending)
{
  const auto& items = list.items;
  if (ascending && list.ascending)
    return static_cast<ULONG>(
        std::upper_bound(items.begin(), items.end(), text,
                         [](const std::string& t, const Item& item) { return t < item.text; }) -
        items.begin());
  if (!ascending && list.descending)
    return static_cast<ULONG>(
        std::upper_bound(items.begin(), items.end(), text,
                         [](const std::string& t, const Item& item) { return t > item.text; }) -
        items.begin());
  ULONG at = 0;
  while (at < count(list) && (ascending ? items[at].text <= text : items[at].text >= text))
    ++at;
  return at;
}

// Whether the item at the index keeps the list's orders with its neighbours.
void checkOrder(List& list, ULONG at)
{
  const std::string& text = list.items[at].text;
  if (at > 0) {
    const std::string& before = list.items[at - 1].text;
    list.ascending = list.ascending && before <= text;
    list.descending = list.descending && before >= text;
  }
  if (at + 1 < count(list)) {
    const std::string& after = list.items[at + 1].text;
    list.ascending = list.ascending && text <= after;
    list.descending = list.descending && text >= after;
  }
}

// The list emptied: every order holds again.
void emptied(List& list)
{
  list.widest = -1;
  list.xOffset = 0;
  list.top = list.cursor = list.anchor = 0;
  list.selectedCount = list.lastSelected = 0;
  list.ascending = list.descending = true;
}

MRESULT insert(HWND hwnd, LONG index, const char* text)
{
  const auto held = lists().at(hwnd);
  List& list = *held;
  const ULONG n = count(list);
  if (n >= LISTBOX_MAX_ITEMS)
    return refuse(failure(LIT_MEMERROR), PMERR_LISTBOX_FULL,
                  "It holds at most " + std::to_string(LISTBOX_MAX_ITEMS) + " items.");
  Item item{text ? text : "", 0, false};
  ULONG at;
  if (index == LIT_END) {
    at = n;
  } else if (index == LIT_SORTASCENDING || index == LIT_SORTDESCENDING) {
    at = sortedPlace(list, item.text, index == LIT_SORTASCENDING);
  } else if (index >= 0 && static_cast<ULONG>(index) <= n) {
    at = static_cast<ULONG>(index);
  } else {
    return noItem(index, failure(LIT_ERROR));
  }
  list.items.insert(list.items.begin() + at, std::move(item));
  list.widest = -1;
  checkOrder(list, at);
  for (ULONG* place : {&list.cursor, &list.anchor, &list.lastSelected})
    if (n > 0 && at <= *place)
      ++*place;
  invalidateFrom(hwnd, list, at);
  return at;
}

MRESULT remove(HWND hwnd, LONG index)
{
  const auto held = lists().at(hwnd);
  List& list = *held;
  if (index < 0 || static_cast<ULONG>(index) >= count(list))
    return noItem(index, failure(LIT_ERROR));
  const auto at = static_cast<ULONG>(index);
  if (list.items[at].selected)
    --list.selectedCount;
  list.items.erase(list.items.begin() + at);
  list.widest = -1;
  if (list.items.empty()) {
    emptied(list);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return 0;
  }
  const ULONG topBefore = list.top;
  const ULONG last = count(list) - 1;
  for (ULONG* place : {&list.cursor, &list.anchor, &list.top, &list.lastSelected}) {
    if (*place > at)
      --*place;
    *place = std::min(*place, last);
  }
  if (list.top != topBefore)
    WinInvalidateRect(hwnd, nullptr, FALSE);
  else
    invalidateFrom(hwnd, list, at);
  return count(list);
}

MRESULT selectItem(HWND hwnd, LONG index, bool select)
{
  const auto held = lists().at(hwnd);
  List& list = *held;
  Changes changes;
  const bool several = styleOf(hwnd) & (LS_MULTIPLESEL | LS_EXTENDEDSEL);
  if (index == LIT_NONE) {
    if (select && !several)
      return refuse(0, PMERR_INVALID_PARAMETER);
    selectAll(list, select, changes);
  } else if (index < 0 || static_cast<ULONG>(index) >= count(list)) {
    return noItem(index, 0);
  } else if (select && !several) {
    selectOnly(list, static_cast<ULONG>(index), changes);
  } else {
    setSelected(list, static_cast<ULONG>(index), select, changes);
  }
  if (index != LIT_NONE && select)
    list.cursor = static_cast<ULONG>(index);
  commitSelection(hwnd, std::move(changes), false);
  return TRUE;
}

// The next selected item after `after` (LIT_FIRST: from the start); a list
// of single selection answers its one selected item wherever asked from.
MRESULT querySelection(HWND hwnd, LONG after)
{
  const bool several = styleOf(hwnd) & (LS_MULTIPLESEL | LS_EXTENDEDSEL);
  const ULONG from = several && after >= 0 ? static_cast<ULONG>(after) + 1 : 0;
  return inspect(hwnd, [&](const List& list) {
    ULONG sole = 0;
    if (list.selectedCount == 0)
      return none;
    if (!several && soleSelected(list, sole))
      return MRESULT{sole};
    for (ULONG i = from; i < count(list); ++i)
      if (list.items[i].selected)
        return MRESULT{i};
    return none;
  });
}

// Runs f on the item the index names, where it lies; `bad` when there is
// no such item.
template <class F>
MRESULT withItem(HWND hwnd, MPARAM mp1, MRESULT bad, F f)
{
  const auto list = lists().at(hwnd);
  const LONG index = indexOf(mp1);
  if (index < 0 || static_cast<ULONG>(index) >= count(*list))
    return noItem(index, bad);
  return f(*list, list->items[static_cast<ULONG>(index)]);
}

MRESULT listMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
    case LM_QUERYITEMCOUNT:
      return inspect(hwnd, [](const List& list) { return MRESULT{count(list)}; });
    case LM_INSERTITEM:
      return insert(hwnd, indexOf(mp1), reinterpret_cast<const char*>(mp2));
    case LM_SETTOPINDEX:
      return withItem(hwnd, mp1, 0, [&](List& list, Item&) {
        list.top = static_cast<ULONG>(indexOf(mp1));
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRESULT{TRUE};
      });
    case LM_DELETEITEM:
      return remove(hwnd, indexOf(mp1));
    case LM_SELECTITEM:
      return selectItem(hwnd, indexOf(mp1), mp2 != 0);
    case LM_QUERYSELECTION:
      return querySelection(hwnd, indexOf(mp1));
    case LM_SETITEMTEXT:
      return withItem(hwnd, mp1, 0, [&](List& list, Item& item) {
        item.text = mp2 ? reinterpret_cast<const char*>(mp2) : "";
        list.widest = -1;
        checkOrder(list, static_cast<ULONG>(indexOf(mp1)));
        invalidateItem(hwnd, list, static_cast<ULONG>(indexOf(mp1)));
        return MRESULT{TRUE};
      });
    case LM_QUERYITEMTEXTLENGTH:
      return inspectItem(hwnd, mp1, failure(LIT_ERROR),
                         [](const Item& item) { return MRESULT{item.text.size()}; });
    case LM_QUERYITEMTEXT: {
      char* buffer = reinterpret_cast<char*>(mp2);
      const size_t room = (mp1 >> 16) & 0xFFFFu;
      if (!buffer || room == 0)
        return refuse(0, PMERR_INVALID_PARAMETER);
      buffer[0] = '\0';
      return inspectItem(hwnd, mp1 & 0xFFFFu, 0, [&](const Item& item) {
        return MRESULT{copyCut(item.text, buffer, room)};
      });
    }
    case LM_SETITEMHANDLE:
      return withItem(hwnd, mp1, 0, [&](List&, Item& item) {
        item.handle = static_cast<ULONG>(mp2);
        return MRESULT{TRUE};
      });
    case LM_QUERYITEMHANDLE:
      return inspectItem(hwnd, mp1, 0, [](const Item& item) { return MRESULT{item.handle}; });
    case LM_SEARCHSTRING:
      return inspect(hwnd, [&](const List& list) {
        return search(list, mp1, reinterpret_cast<const char*>(mp2));
      });
    case LM_SETITEMHEIGHT: {
      if (static_cast<ULONG>(mp1) == 0)
        return refuse(0, PMERR_INVALID_PARAMETER);
      {
        const auto list = lists().at(hwnd);
        list->height = static_cast<LONG>(std::min<MPARAM>(mp1, 0x7FFF));
        list->heightSet = true;
      }
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    case LM_QUERYTOPINDEX:
      return inspect(hwnd, [](const List& list) { return list.items.empty() ? none : list.top; });
    case LM_DELETEALL: {
      const auto list = lists().at(hwnd);
      list->items.clear();
      emptied(*list);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

MRESULT listBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL)
    return listMessage(hwnd, msg, mp1, mp2);
  const POINTL p{static_cast<SHORT>(mp1 & 0xFFFFu), static_cast<SHORT>(mp1 >> 16)};
  using Step = const std::vector<Bar>&;
  if (auto reply = followPress(
          hwnd, msg, mp1, mp2, [&] { trackBars(hwnd, [&](BarTracking& t, Step bars) { return t.move(bars, p); }); },
          [&] { lists().at(hwnd)->pointer.release(hwnd); },
          [&] { trackBars(hwnd, [&](BarTracking& t, Step bars) { return t.repeat(hwnd, bars); }); }))
    return *reply;
  switch (msg) {
    case WM_CREATE:
      lists().reset(hwnd);
      return 0;
    case WM_DESTROY:
      lists().erase(hwnd);
      return 0;
    case WM_SETFOCUS:
      notifyOwner(hwnd, mp2 ? LN_SETFOCUS : LN_KILLFOCUS);
      return 0;
    case WM_BUTTON1DOWN:
      buttonDown(hwnd, mp1, mp2);
      return TRUE;
    case WM_BUTTON1DBLCLK:
      if (WinIsWindowEnabled(hwnd) &&
          itemAt(hwnd, static_cast<SHORT>(mp1 & 0xFFFFu), static_cast<SHORT>(mp1 >> 16)) >= 0)
        notifyOwner(hwnd, LN_ENTER);
      return TRUE;
    case WM_CHAR:
      if (WinIsWindowEnabled(hwnd) && useKey(hwnd, mp1 & 0xFFFFu, mp2 & 0xFFFFu, (mp2 >> 16) & 0xFFFFu))
        return TRUE;
      if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
        return WinSendMsg(owner, msg, mp1, mp2);
      return FALSE;
    case WM_PRESPARAMCHANGED: {
      // Another font, say: the texts are measured again, and so are the
      // items, unless the program set their height.
      {
        const auto list = lists().at(hwnd);
        list->widest = -1;
        if (!list->heightSet)
          list->height = 0;
      }
      WinInvalidateRect(hwnd, nullptr, FALSE);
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
