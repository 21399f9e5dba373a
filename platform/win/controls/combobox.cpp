// The combo box class (predefined class 2): an entry field (CBID_EDIT) as
// its entry part and a list box (CBID_LIST) as its list part, each the
// class's own window, with the combo box between them and its owner.
//
// The entry part lies along the top; a simple combo box shows its list
// below it, the drop-down kinds show a button at its right and keep the
// list as a window of its own under the desktop, owned by the combo box,
// shown below the combo box on request. The combo box passes the entry
// field's messages and its window text to the entry part and the list
// messages to the list part, and turns the parts' notifications into its
// own: the entry's text changed (CBN_EFCHANGE), an item was selected
// (CBN_LBSELECT, after its text went into the entry part), an item was
// chosen (CBN_ENTER). Selecting an item with the pointer in a dropped-down
// list takes the list up again. In a drop-down list (CBS_DROPDOWNLIST, whose
// entry part cannot be typed into) letters typed, Home and End move the
// list's selection as in a list box.
#include "win/controls/controls.hpp"
#include "win/winstate.hpp"

#include <nexa/gpi.h>

#include <algorithm>
#include <string>

namespace nexa::win {
namespace {

struct Combo {
  HWND entry = 0;
  HWND list = 0;
  // What the combo box showed when its list dropped down, for Esc to put
  // back: the selected item (LIT_NONE for none) and the entry part's text.
  MRESULT selectedBefore = 0;
  std::string textBefore;
  // The list part told of an Enter typed in it (LN_ENTER) and the list was
  // dropped down: the key, which the list passes on, goes no further.
  bool enterClosedList = false;
};

PerWindowState<Combo>& combos()
{
  static auto* states = new PerWindowState<Combo>;
  return *states;
}

// The parts' handles, a copy kept while messages go to them.
Combo partsOf(HWND hwnd)
{
  return *combos().at(hwnd);
}

// Only exactly CBS_DROPDOWN or CBS_DROPDOWNLIST drops its list down.
bool dropsDown(HWND hwnd)
{
  const ULONG kind = styleOf(hwnd) & (CBS_SIMPLE | CBS_DROPDOWN | CBS_DROPDOWNLIST);
  return kind == CBS_DROPDOWN || kind == CBS_DROPDOWNLIST;
}

void notifyOwner(HWND hwnd, ULONG code)
{
  if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
    WinSendMsg(owner, WM_CONTROL, WinQueryWindowUShort(hwnd, QWS_ID) | (code << 16), hwnd);
}

// ---- Geometry ----

// The entry part's height: a line of the font within the entry field's
// margin, never more than the combo box.
LONG entryHeight(HWND hwnd)
{
  LONG line = 0;
  if (HPS hps = WinGetPS(hwnd)) {
    FONTMETRICS metrics{};
    if (GpiQueryFontMetrics(hps, sizeof metrics, &metrics))
      line = metrics.lMaxBaselineExt;
    WinReleasePS(hps);
  }
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  return std::min(line + 4 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER) + 2, rect.yTop);
}

// The drop-down button: a square at the right of the entry part.
RECTL buttonRect(HWND hwnd)
{
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  const LONG height = entryHeight(hwnd);
  return {std::max<LONG>(0, rect.xRight - height), rect.yTop - height, rect.xRight, rect.yTop};
}

void layOut(HWND hwnd)
{
  const Combo combo = partsOf(hwnd);
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  const LONG height = entryHeight(hwnd);
  const LONG button = dropsDown(hwnd) ? buttonRect(hwnd).xRight - buttonRect(hwnd).xLeft : 0;
  if (combo.entry)
    WinSetWindowPos(combo.entry, 0, 0, rect.yTop - height, rect.xRight - button, height,
                    SWP_MOVE | SWP_SIZE);
  if (combo.list && !dropsDown(hwnd))
    WinSetWindowPos(combo.list, 0, 0, 0, rect.xRight, rect.yTop - height, SWP_MOVE | SWP_SIZE);
}

// ---- The list part ----

bool listShowing(HWND hwnd)
{
  return !dropsDown(hwnd) || WinIsWindowVisible(partsOf(hwnd).list);
}

// Drops the list down below the entry part, as tall as the rest of the
// combo box and at least four entry parts; tells the owner first.
void showList(HWND hwnd, bool show)
{
  const HWND list = partsOf(hwnd).list;
  if (!dropsDown(hwnd) || !list || show == static_cast<bool>(WinIsWindowVisible(list)))
    return;
  if (!show) {
    WinShowWindow(list, FALSE);
    return;
  }
  notifyOwner(hwnd, CBN_SHOWLIST);
  const Combo parts = partsOf(hwnd);
  const MRESULT selected = WinSendMsg(parts.list, LM_QUERYSELECTION, static_cast<USHORT>(LIT_FIRST), 0);
  const std::string text = windowText(parts.entry);
  if (const auto combo = combos().find(hwnd)) {
    combo->selectedBefore = selected;
    combo->textBefore = text;
  }
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  const LONG entry = entryHeight(hwnd);
  const LONG height = std::max(rect.yTop - entry, 4 * entry);
  POINTL corner{0, rect.yTop - entry};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &corner, 1);
  WinSetWindowPos(list, HWND_TOP, corner.x, corner.y - height, rect.xRight, height,
                  SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
}

// Esc on a dropped list: it goes up, and the choice and the text it showed
// when it dropped down come back.
void cancelList(HWND hwnd)
{
  showList(hwnd, false);
  const Combo before = partsOf(hwnd);
  const MRESULT now = WinSendMsg(before.list, LM_QUERYSELECTION, static_cast<USHORT>(LIT_FIRST), 0);
  if (now != before.selectedBefore) {
    if (before.selectedBefore == 0xFFFFFFFFu)
      WinSendMsg(before.list, LM_SELECTITEM, static_cast<USHORT>(LIT_NONE), FALSE);
    else
      WinSendMsg(before.list, LM_SELECTITEM, before.selectedBefore, TRUE);
  }
  if (WinIsWindow(0, before.entry) && windowText(before.entry) != before.textBefore)
    WinSetWindowText(before.entry, before.textBefore.c_str());
}

// The selected item's text goes into the entry part.
void takeSelection(HWND hwnd)
{
  const Combo combo = partsOf(hwnd);
  const MRESULT index = WinSendMsg(combo.list, LM_QUERYSELECTION, static_cast<USHORT>(LIT_FIRST), 0);
  if (index == 0xFFFFFFFFu)
    return;
  const auto length = static_cast<ULONG>(WinSendMsg(combo.list, LM_QUERYITEMTEXTLENGTH, index, 0));
  std::string text(length + 1, '\0');
  WinSendMsg(combo.list, LM_QUERYITEMTEXT, index | ((length + 1) << 16),
             reinterpret_cast<MPARAM>(text.data()));
  text.resize(length);
  WinSetWindowText(combo.entry, text.c_str());
}

// A notification of one of the parts.
void partNotified(HWND hwnd, ULONG id, ULONG code)
{
  const Combo combo = partsOf(hwnd);
  if (id == CBID_EDIT && code == EN_CHANGE) {
    notifyOwner(hwnd, CBN_EFCHANGE);
  } else if (id == CBID_LIST && code == LN_SELECT) {
    takeSelection(hwnd);
    // The pointer chose it from the dropped list: take the list up.
    if (dropsDown(hwnd) && WinQueryFocus(HWND_DESKTOP) == combo.list) {
      showList(hwnd, false);
      WinSetFocus(HWND_DESKTOP, combo.entry);
    }
    notifyOwner(hwnd, CBN_LBSELECT);
  } else if (id == CBID_LIST && code == LN_ENTER) {
    const bool dropped = dropsDown(hwnd) && listShowing(hwnd);
    if (const auto state = combos().find(hwnd))
      state->enterClosedList = dropped;
    showList(hwnd, false);
    notifyOwner(hwnd, CBN_ENTER);
  } else if ((id == CBID_EDIT && code == EN_KILLFOCUS) || (id == CBID_LIST && code == LN_KILLFOCUS)) {
    // The focus left the combo box (by Tab, say): a dropped list goes up.
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (focus != combo.list && focus != combo.entry)
      showList(hwnd, false);
  }
}

// Enter: on a dropped list it chooses the item and takes the list up; else
// the owner hears of it (CBN_ENTER) and the key goes on to it, so that a
// dialog presses its default push button. True when the key goes no further.
bool enterKey(HWND hwnd)
{
  const Combo combo = partsOf(hwnd);
  if (WinQueryFocus(HWND_DESKTOP) == combo.list)
    return combo.enterClosedList;  // the list part told of it (partNotified)
  const bool dropped = dropsDown(hwnd) && listShowing(hwnd);
  showList(hwnd, false);
  notifyOwner(hwnd, CBN_ENTER);
  return dropped || !WinIsWindow(0, hwnd);
}

// Keys the parts did not use: the arrows move the list's selection, F4 and
// Alt with an arrow drop the list down or take it up, Enter chooses, Escape
// takes a dropped list up with the choice it had before; the rest go on to
// the owner.
MRESULT key(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  const ULONG flags = mp1 & 0xFFFFu;
  const ULONG vk = (mp2 >> 16) & 0xFFFFu;
  if (!(flags & KC_KEYUP) && (flags & KC_VIRTUALKEY)) {
    switch (vk) {
      case VK_UP:
      case VK_DOWN:
        if (flags & KC_ALT)
          showList(hwnd, !listShowing(hwnd));
        else
          WinSendMsg(partsOf(hwnd).list, WM_CHAR, mp1 & ~static_cast<MPARAM>(KC_ALT), mp2);
        return TRUE;
      case VK_F4:
        if (!dropsDown(hwnd) || (flags & (KC_SHIFT | KC_CTRL | KC_ALT)))
          break;
        showList(hwnd, !listShowing(hwnd));
        return TRUE;
      case VK_NEWLINE:
      case VK_ENTER:
        if (enterKey(hwnd))
          return TRUE;
        break;
      case VK_ESC:
        if (dropsDown(hwnd) && listShowing(hwnd)) {
          cancelList(hwnd);
          return TRUE;
        }
        break;
      default:
        break;
    }
  }
  if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
    return WinSendMsg(owner, WM_CHAR, mp1, mp2);
  return FALSE;
}

// A key for the entry part, offered first: the letters, Home and End of a
// drop-down list go to the list part.
bool entryKey(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  const ULONG flags = mp1 & 0xFFFFu;
  const ULONG vk = (mp2 >> 16) & 0xFFFFu;
  const bool typed = (flags & KC_CHAR) && !(flags & (KC_VIRTUALKEY | KC_CTRL | KC_ALT));
  const bool end = (flags & KC_VIRTUALKEY) && !(flags & (KC_CTRL | KC_ALT)) && (vk == VK_HOME || vk == VK_END);
  if (!(typed || end) || !dropsDown(hwnd) || !(styleOf(hwnd) & CBS_DROPDOWNLIST))
    return false;
  WinSendMsg(partsOf(hwnd).list, WM_CHAR, mp1 & ~static_cast<MPARAM>(end ? KC_SHIFT : 0), mp2);
  return true;
}

// ---- Picture ----

void paint(HWND hwnd)
{
  HPS hps = WinBeginPaint(hwnd, 0, nullptr);
  if (!hps)
    return;
  RECTL all{};
  WinQueryWindowRect(hwnd, &all);
  fillRgb(hps, all, static_cast<ULONG>(presColor(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_FIELDBACKGROUND)));
  if (dropsDown(hwnd)) {
    const RECTL button = buttonRect(hwnd);
    fillRgb(hps, button, static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONMIDDLE, 0)));
    drawFrame(hps, button, WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0));
    // A small arrow pointing down: rows narrowing towards the bottom.
    const LONG size = (button.xRight - button.xLeft) / 4;
    const LONG middle = (button.xLeft + button.xRight) / 2;
    const LONG top = (button.yBottom + button.yTop) / 2 + size / 2;
    const auto ink = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0));
    for (LONG row = 0; row < size; ++row)
      fillRgb(hps, {middle - size + row, top - row - 1, middle + size - row, top - row}, ink);
  }
  WinEndPaint(hps);
}

// ---- Creation ----

void create(HWND hwnd, const CREATESTRUCT* created)
{
  const ULONG style = styleOf(hwnd);
  const bool dropDown = dropsDown(hwnd);
  const ULONG entryStyle = WS_VISIBLE | ES_AUTOSCROLL | ES_MARGIN | (style & ES_MIXED) |
                           (dropDown && (style & CBS_DROPDOWNLIST) ? ES_READONLY : 0);
  Combo combo;
  combo.entry = WinCreateWindow(hwnd, WC_ENTRYFIELD, created ? created->pszText : nullptr,
                                entryStyle, 0, 0, 0, 0, hwnd, HWND_TOP, CBID_EDIT, nullptr,
                                nullptr);
  const ULONG listStyle = (dropDown ? 0 : WS_VISIBLE) | (style & LS_HORZSCROLL);
  combo.list = WinCreateWindow(dropDown ? HWND_DESKTOP : hwnd, WC_LISTBOX, nullptr, listStyle, 0, 0,
                               0, 0, hwnd, HWND_TOP, CBID_LIST, nullptr, nullptr);
  *combos().at(hwnd) = combo;
  offerPartKeys(combo.entry);
  layOut(hwnd);
}

}  // namespace

MRESULT comboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg >= EM_QUERYCHANGED && msg <= EM_SETINSERTMODE)
    return WinSendMsg(partsOf(hwnd).entry, msg, mp1, mp2);
  if (msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL)
    return WinSendMsg(partsOf(hwnd).list, msg, mp1, mp2);
  switch (msg) {
    case WM_CREATE:
      create(hwnd, reinterpret_cast<const CREATESTRUCT*>(mp2));
      return 0;
    case WM_DESTROY:
      combos().erase(hwnd);  // the parts go with it: a child and an owned window
      return 0;
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS:
      // The text is the entry part's, and so is the control data.
      if (HWND entry = partsOf(hwnd).entry)
        return WinSendMsg(entry, msg, mp1, mp2);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case CBM_SHOWLIST:
      showList(hwnd, mp1 != 0);
      return TRUE;
    case CBM_ISLISTSHOWING:
      return listShowing(hwnd);
    case WM_CONTROL:
      partNotified(hwnd, mp1 & 0xFFFFu, (mp1 >> 16) & 0xFFFFu);
      return 0;
    case WM_CHAR:
      return key(hwnd, mp1, mp2);
    case WM_PARTKEY:
      return entryKey(hwnd, mp1, mp2);
    case WM_SETFOCUS:
      if (mp2)
        WinSetFocus(HWND_DESKTOP, partsOf(hwnd).entry);
      return 0;
    case WM_BUTTON1DOWN: {
      const RECTL button = buttonRect(hwnd);
      const LONG x = static_cast<SHORT>(mp1 & 0xFFFFu), y = static_cast<SHORT>(mp1 >> 16);
      if (dropsDown(hwnd) && WinIsWindowEnabled(hwnd) && x >= button.xLeft && x < button.xRight &&
          y >= button.yBottom && y < button.yTop)
        showList(hwnd, !listShowing(hwnd));
      return TRUE;
    }
    case WM_WINDOWPOSCHANGED:
      if (mp1 && (reinterpret_cast<const SWP*>(mp1)->fl & SWP_SIZE))
        layOut(hwnd);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace nexa::win
