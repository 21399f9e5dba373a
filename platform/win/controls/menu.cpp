// The menu class (predefined class 4): items from a menu resource, from the
// frame's system set or from the menu messages; drawing; opening submenus
// and pop-up menus on the desktop; choosing an item.
//
// Each item holds its submenu window; a submenu is found through the item
// that holds it, never through owners, since a submenu set into an item may
// be owned by the frame. One menu display at a time is open on the desktop:
// the menu it began in (a menu bar, a system menu, a shown pop-up menu) and
// the submenus opened from it, outermost first.
#include "kernel/modules.hpp"
#include "win/controls/controls.hpp"
#include "win/helpmgr.hpp"
#include "win/winstate.hpp"

#include <nexa/gpi.h>
#include <nexa/sim.h>
#include <nexa/templates.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <set>
#include <tuple>
#include <utility>

namespace nexa::win {
namespace {

constexpr LONG kTextPadding = 6;      // on each side of a menu-bar item's text
constexpr LONG kCheckWidth = 16;      // a listed menu's left margin, where check marks go
constexpr LONG kArrowWidth = 14;      // its right margin, where the submenu mark goes
constexpr LONG kRowPadding = 3;       // above and below a listed item's text
constexpr LONG kSeparatorHeight = 7;  // a listed separator's row
constexpr LONG kColumnGap = 16;       // between a listed item's text and its accelerator text

struct Item {
  USHORT style = 0;
  USHORT attribute = 0;
  USHORT id = 0;
  std::string text;
  HWND submenu = 0;
  std::uintptr_t handle = 0;
  // An owner-drawn item's size, as its owner measured it before the first
  // drawing (WM_MEASUREITEM); 0 by 0 until then.
  SIZEL measured{0, 0};
  bool isMeasured = false;
};

struct MenuState {
  std::vector<Item> items;
  USHORT defaultItem = 0;  // of a conditional cascade
  USHORT pressed = 0;      // the item button 1 went down on
  bool hasPressed = false;
};

PerWindowState<MenuState>& menus()
{
  static auto* states = new PerWindowState<MenuState>;  // never freed: menus of any thread
  return *states;
}

// The menu's state to read, kept alive while held: a blank one for a window
// that has none.
std::shared_ptr<const MenuState> stateOf(HWND hwnd)
{
  static auto* blank = new std::shared_ptr<const MenuState>(std::make_shared<MenuState>());  // never freed
  if (auto state = menus().find(hwnd))
    return state;
  return *blank;
}

// ---- The open display ----

struct OpenSubmenu {
  HWND menu;
  USHORT id;  // the item that holds it
};

struct Display {
  HWND top = 0;       // the menu the display began in; 0: none open
  bool popup = false; // the top is a pop-up menu, hidden at the end
  std::vector<OpenSubmenu> open;
  ULONG serial = 0;   // tells this display from a later one in the same menu
};

std::mutex displayMutex;
// Whether a display is open, read without the lock: a keystroke read while
// none is asks the menus nothing more.
std::atomic<bool> displayOpen{false};
Display& display()
{
  static auto* shown = new Display;  // never freed: menus of any thread
  return *shown;
}

// A display beginning in the menu, with a serial number of its own.
Display beginDisplay(HWND top, bool popup)
{
  static ULONG serials = 0;
  std::lock_guard lock(displayMutex);
  return Display{top, popup, {}, ++serials ? serials : ++serials};
}

std::optional<nexa::sim::PopUpRequest>& lastPopUp()
{
  static auto* request = new std::optional<nexa::sim::PopUpRequest>;  // never freed
  return *request;
}

Display currentDisplay()
{
  std::lock_guard lock(displayMutex);
  return display();
}

void storeDisplay(const Display& d)
{
  std::lock_guard lock(displayMutex);
  display() = d;
  displayOpen.store(d.top != 0, std::memory_order_release);
}

// ---- Finding items ----

struct Place {
  HWND menu = 0;  // the menu window that holds the item
  size_t index = 0;
  Item item;
};

// The item with the id in the menu, else (search) depth first in the
// submenus its items hold; `seen` stops a submenu that holds its own menu.
bool locate(HWND menu, USHORT id, bool search, Place& place, std::set<HWND>& seen)
{
  if (!seen.insert(menu).second)
    return false;
  const auto s = stateOf(menu);
  for (size_t i = 0; i < s->items.size(); ++i)
    if (s->items[i].id == id) {
      place = {menu, i, s->items[i]};
      return true;
    }
  if (search)
    for (const Item& item : s->items)
      if (item.submenu && locate(item.submenu, id, true, place, seen))
        return true;
  return false;
}

bool locate(HWND menu, USHORT id, bool search, Place& place)
{
  std::set<HWND> seen;
  return locate(menu, id, search, place, seen);
}

// locate for a menu message, whose failure reply leaves the error naming
// the id that no item has.
bool locateFor(HWND menu, USHORT id, bool search, Place& place)
{
  if (locate(menu, id, search, place))
    return true;
  fail(PMERR_INVALID_MENU_ITEM, "Id: " + std::to_string(id) + ".");
  return false;
}

// Changes the item in its menu window and repaints that window.
template <class F>
void changeItem(const Place& place, F change)
{
  const auto s = menus().at(place.menu);
  if (place.index < s->items.size())
    change(s->items[place.index]);
  WinInvalidateRect(place.menu, nullptr, FALSE);
}

// ---- Layout ----

enum class Look { bar, buttons, list };

// The size of a label (a "~" marks its mnemonic) in the window's font.
SIZEL labelExtent(HWND hwnd, const std::string& label)
{
  HPS hps = WinGetPS(hwnd);
  if (!hps)
    return {0, 0};
  FONTMETRICS metrics{};
  GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
  RECTL box{0, 0, 0x7FFF, 0x7FFF};
  if (!label.empty())
    WinDrawText(hps, static_cast<LONG>(label.size()), label.c_str(), &box, 0, 0,
                DT_QUERYEXTENT | DT_MNEMONIC);
  WinReleasePS(hps);
  return {label.empty() ? 0 : box.xRight - box.xLeft, metrics.lMaxAscender + metrics.lMaxDescender};
}

Look lookOf(HWND hwnd)
{
  if (WinQueryWindow(hwnd, QW_PARENT) == HWND_DESKTOP)
    return Look::list;
  return (WinQueryWindowULong(hwnd, QWL_STYLE) & MS_ACTIONBAR) ? Look::bar : Look::buttons;
}

SIZEL bitmapSize(std::uintptr_t bitmap)
{
  BITMAPINFOHEADER header{sizeof header, 0, 0, 0, 0};
  if (!bitmap || !GpiQueryBitmapParameters(static_cast<HBITMAP>(bitmap), &header))
    return {0, 0};
  return {static_cast<LONG>(header.cx), static_cast<LONG>(header.cy)};
}

// The size of an item's text or bitmap.
SIZEL contentSize(HWND hwnd, const Item& item)
{
  if (item.style & MIS_BITMAP)
    return bitmapSize(item.handle);
  const SIZEL text = labelExtent(hwnd, item.text);
  if ((item.style & MIS_OWNERDRAW) && item.isMeasured)
    return {item.measured.cx, item.measured.cy > 0 ? item.measured.cy : text.cy};
  return {item.style & (MIS_SEPARATOR | MIS_OWNERDRAW) ? 0 : text.cx, text.cy};
}

// A listed item's text in its two columns: what comes before a tab, and
// what follows it (an accelerator's keys, "Ctrl+N"), drawn right-aligned.
std::pair<std::string, std::string> columnsOf(const std::string& text)
{
  const size_t tab = text.find('\t');
  if (tab == std::string::npos)
    return {text, std::string()};
  return {text.substr(0, tab), text.substr(tab + 1)};
}

bool isTextItem(const Item& item)
{
  return !(item.style & (MIS_SEPARATOR | MIS_OWNERDRAW | MIS_BITMAP));
}

// The size a listed menu needs for its items: the widest text, and the
// widest accelerator text in a column of its own.
SIZEL listSize(HWND hwnd, const MenuState& s)
{
  SIZEL size{0, 0};
  LONG accelerators = 0;
  for (const Item& item : s.items) {
    SIZEL content = contentSize(hwnd, item);
    if (isTextItem(item)) {
      const auto [label, keys] = columnsOf(item.text);
      content.cx = labelExtent(hwnd, label).cx;
      if (!keys.empty())
        accelerators = std::max(accelerators, labelExtent(hwnd, keys).cx);
    }
    size.cx = std::max(size.cx, content.cx);
    size.cy += (item.style & MIS_SEPARATOR) ? kSeparatorHeight : content.cy + 2 * kRowPadding;
  }
  if (accelerators > 0)
    size.cx += kColumnGap + accelerators;
  size.cx += kCheckWidth + kArrowWidth + 2 * kTextPadding;
  return size;
}

// Each item's rectangle, in item order.
std::vector<RECTL> itemRects(HWND hwnd, const MenuState& s)
{
  RECTL whole{};
  WinQueryWindowRect(hwnd, &whole);
  std::vector<RECTL> rects;
  const Look look = lookOf(hwnd);
  LONG x = 0, top = whole.yTop;
  // A listed menu not yet sized to its items (a hidden one) measures them.
  const LONG listWidth = look == Look::list ? std::max(whole.xRight, listSize(hwnd, s).cx) : 0;
  if (look == Look::list && whole.yTop == 0)
    top = listSize(hwnd, s).cy;
  for (const Item& item : s.items) {
    const bool separator = item.style & MIS_SEPARATOR;
    if (look == Look::list) {
      const LONG height = separator ? kSeparatorHeight : contentSize(hwnd, item).cy + 2 * kRowPadding;
      rects.push_back({0, top - height, listWidth, top});
      top -= height;
      continue;
    }
    LONG width = whole.yTop;
    if (look == Look::bar)
      width = separator ? kTextPadding : contentSize(hwnd, item).cx + 2 * kTextPadding;
    else if (separator)
      width = 0;
    rects.push_back({x, 0, x + width, whole.yTop});
    x += width;
  }
  return rects;
}

// The index of the item under a window point, or -1.
LONG indexAt(HWND hwnd, const MenuState& s, MPARAM mp1)
{
  const LONG x = static_cast<SHORT>(mp1 & 0xFFFFu);
  const LONG y = static_cast<SHORT>((mp1 >> 16) & 0xFFFFu);
  const std::vector<RECTL> rects = itemRects(hwnd, s);
  for (size_t i = 0; i < rects.size(); ++i)
    if (x >= rects[i].xLeft && x < rects[i].xRight && y >= rects[i].yBottom && y < rects[i].yTop)
      return static_cast<LONG>(i);
  return -1;
}

// ---- Drawing ----

struct Colors {
  LONG foreground, background, disabledForeground, disabledBackground, highlightForeground,
      highlightBackground, border;
};

Colors colorsOf(HWND hwnd)
{
  const LONG background = presColor(hwnd, PP_MENUBACKGROUNDCOLOR, SYSCLR_MENU);
  return {presColor(hwnd, PP_MENUFOREGROUNDCOLOR, SYSCLR_MENUTEXT),
          background,
          presColor(hwnd, PP_MENUDISABLEDFGNDCOLOR, SYSCLR_MENUDISABLEDTEXT),
          presColor(hwnd, PP_MENUDISABLEDBGNDCOLOR, SYSCLR_MENU),
          presColor(hwnd, PP_MENUHILITEFGNDCOLOR, SYSCLR_MENUHILITE),
          presColor(hwnd, PP_MENUHILITEBGNDCOLOR, SYSCLR_MENUHILITEBGND),
          presColor(hwnd, PP_BORDERCOLOR, SYSCLR_SHADOW)};
}

void fill(HPS hps, RECTL r, LONG rgb)
{
  WinFillRect(hps, &r, rgb);
}

// A frame button's picture: dark marks on the button face.
void drawButton(HPS hps, const RECTL& r, USHORT id, bool disabled)
{
  const auto color = [](LONG index) { return WinQuerySysColor(HWND_DESKTOP, index, 0); };
  fill(hps, r, color(SYSCLR_BUTTONMIDDLE));
  const LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
  const LONG mark = color(disabled ? SYSCLR_BUTTONLIGHT : SYSCLR_BUTTONDARK);
  auto part = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
    fill(hps, {r.xLeft + w * x0 / 8, r.yBottom + h * y0 / 8, r.xLeft + w * x1 / 8, r.yBottom + h * y1 / 8},
         mark);
  };
  switch (id) {
    case SC_MINIMIZE: part(3, 3, 5, 5); break;                   // a dot
    case SC_MAXIMIZE: part(2, 2, 6, 6); break;                   // a box
    case SC_RESTORE: part(3, 2, 6, 5); part(2, 3, 5, 6); break;  // two boxes
    case SC_HIDE: part(2, 2, 6, 3); break;                       // a low bar
    default: part(2, 4, 6, 5); break;                            // the system menu's bar
  }
}

// A check mark in the square of side `side` centred in the box: a short
// stroke down to the right, then a long one up to the right.
void drawCheck(HPS hps, const RECTL& box, LONG rgb)
{
  const LONG side = 8;
  const LONG x0 = box.xLeft + (box.xRight - box.xLeft - side) / 2;
  const LONG y0 = box.yBottom + (box.yTop - box.yBottom - side) / 2;
  for (LONG i = 0; i < side; ++i) {
    const LONG y = i < 3 ? y0 + 3 - i : y0 + i - 3;
    fill(hps, {x0 + i, y + 1, x0 + i + 2, y + 4}, rgb);
  }
}

// The submenu mark: a small triangle pointing right.
void drawArrow(HPS hps, const RECTL& box, LONG rgb)
{
  const LONG x0 = box.xLeft + 3, yMid = (box.yBottom + box.yTop) / 2;
  for (LONG i = 0; i < 4; ++i)
    fill(hps, {x0 + i, yMid - 3 + i, x0 + i + 1, yMid + 4 - i}, rgb);
}

void drawItem(HPS hps, const Item& item, const RECTL& r, Look look, const Colors& c)
{
  if (item.style & MIS_SEPARATOR) {
    if (look == Look::list)
      fill(hps, {r.xLeft + 2, (r.yBottom + r.yTop) / 2, r.xRight - 2, (r.yBottom + r.yTop) / 2 + 1},
           c.border);
    return;
  }
  if (look == Look::buttons) {
    drawButton(hps, r, item.id, item.attribute & MIA_DISABLED);
    return;
  }
  LONG ink = c.foreground;
  if (item.attribute & MIA_HILITED) {
    fill(hps, r, c.highlightBackground);
    ink = c.highlightForeground;
  } else if (item.attribute & MIA_DISABLED) {
    fill(hps, r, c.disabledBackground);
    ink = c.disabledForeground;
  }
  RECTL content = r;
  if (look == Look::list) {
    if (item.attribute & MIA_CHECKED)
      drawCheck(hps, {r.xLeft, r.yBottom, r.xLeft + kCheckWidth, r.yTop}, ink);
    if (item.submenu)
      drawArrow(hps, {r.xRight - kArrowWidth, r.yBottom, r.xRight, r.yTop}, ink);
    content.xLeft += kCheckWidth + kTextPadding;
    content.xRight -= kArrowWidth;
  } else {
    content.xLeft += kTextPadding;
  }
  if (item.style & MIS_BITMAP) {
    const SIZEL size = bitmapSize(item.handle);
    const LONG bottom = content.yBottom + (content.yTop - content.yBottom - size.cy) / 2;
    drawImage(hps, static_cast<ULONG>(item.handle),
              {content.xLeft, bottom, content.xLeft + size.cx, bottom + size.cy}, false);
  } else if (look == Look::list && !(item.style & MIS_OWNERDRAW)) {
    const auto [label, keys] = columnsOf(item.text);
    WinDrawText(hps, static_cast<LONG>(label.size()), label.c_str(), &content, ink, 0,
                DT_LEFT | DT_VCENTER | DT_MNEMONIC);
    RECTL column = content;
    if (!keys.empty())
      WinDrawText(hps, static_cast<LONG>(keys.size()), keys.c_str(), &column, ink, 0, DT_RIGHT | DT_VCENTER);
  } else if (!(item.style & MIS_OWNERDRAW)) {
    WinDrawText(hps, static_cast<LONG>(item.text.size()), item.text.c_str(), &content, ink, 0,
                DT_LEFT | DT_VCENTER | DT_MNEMONIC);
  }
  if (item.attribute & MIA_FRAMED)
    drawFrame(hps, r, ink);
}

HWND commandTarget(HWND menu);

// Asks the owner for the size of each owner-drawn item not measured yet;
// the size comes back in the record's right and top.
void measureOwnerDrawn(HWND hwnd)
{
  // The owner is asked about copies: measuring one item, it may change the
  // menu.
  std::vector<Item> unmeasured;
  for (const Item& item : stateOf(hwnd)->items)
    if ((item.style & MIS_OWNERDRAW) && !item.isMeasured)
      unmeasured.push_back(item);
  const HWND owner = commandTarget(hwnd);
  std::vector<std::pair<USHORT, SIZEL>> sizes;
  for (const Item& item : unmeasured) {
    OWNERITEM record{};
    record.hwnd = hwnd;
    record.fsAttribute = record.fsAttributeOld = item.attribute;
    record.idItem = item.id;
    record.hItem = item.handle;
    if (owner)
      WinSendMsg(owner, WM_MEASUREITEM, WinQueryWindowUShort(hwnd, QWS_ID), reinterpret_cast<MPARAM>(&record));
    sizes.push_back({item.id, {std::max<LONG>(record.rclItem.xRight, 0), std::max<LONG>(record.rclItem.yTop, 0)}});
  }
  if (sizes.empty())
    return;
  for (Item& item : menus().at(hwnd)->items)
    for (const auto& [id, size] : sizes)
      if (item.id == id && (item.style & MIS_OWNERDRAW)) {
        item.measured = size;
        item.isMeasured = true;
      }
}

// Asks the owner to draw an item: whole (attribute equal to the old one) or
// a change of its highlight. The record as the owner left it comes back;
// false when the owner did not draw.
bool ownerDraws(HWND hwnd, HPS hps, const Item& item, const RECTL& r, USHORT oldAttribute, OWNERITEM& record)
{
  const HWND owner = commandTarget(hwnd);
  if (!owner)
    return false;
  record = OWNERITEM{};
  record.hwnd = hwnd;
  record.hps = hps;
  record.fsAttribute = item.attribute;
  record.fsAttributeOld = oldAttribute;
  record.rclItem = r;
  record.idItem = item.id;
  record.hItem = item.handle;
  return WinSendMsg(owner, WM_DRAWITEM, WinQueryWindowUShort(hwnd, QWS_ID),
                    reinterpret_cast<MPARAM>(&record)) != 0;
}

// Adds what the owner of a drawn item left to the menu: the check mark,
// the disabled state (a grey frame) and the highlight (a frame).
void drawLeftEmphasis(HPS hps, ULONG attribute, const RECTL& r, const Colors& c)
{
  if (attribute & MIA_CHECKED)
    drawCheck(hps, {r.xLeft, r.yBottom, r.xLeft + kCheckWidth, r.yTop}, c.foreground);
  if (attribute & MIA_DISABLED)
    drawFrame(hps, r, c.disabledForeground);
  if (attribute & MIA_HILITED)
    drawFrame(hps, r, c.highlightBackground);
}

void paint(HWND hwnd)
{
  measureOwnerDrawn(hwnd);
  const MenuState s = *stateOf(hwnd);  // a copy: drawing an item, its owner may change the menu
  const PaintScope painting(hwnd, nullptr);
  const HPS hps = painting.space();
  if (!hps)
    return;
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL whole{};
  WinQueryWindowRect(hwnd, &whole);
  const Colors colors = colorsOf(hwnd);
  fill(hps, whole, colors.background);
  const Look look = lookOf(hwnd);
  const std::vector<RECTL> rects = itemRects(hwnd, s);
  // A frame's system menu shows the frame's icon when it has one.
  const HPOINTER frameIcon = look == Look::buttons && WinQueryWindowUShort(hwnd, QWS_ID) == FID_SYSMENU
                                 ? static_cast<HPOINTER>(WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), WM_QUERYICON, 0, 0))
                                 : 0;
  for (size_t i = 0; i < s.items.size(); ++i) {
    const Item& item = s.items[i];
    OWNERITEM record{};
    if ((item.style & MIS_OWNERDRAW) && ownerDraws(hwnd, hps, item, rects[i], item.attribute, record)) {
      drawLeftEmphasis(hps, record.fsAttribute, rects[i], colors);
    } else if (frameIcon && item.id == SC_SYSMENU) {
      fill(hps, rects[i], WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONMIDDLE, 0));
      const RECTL& r = rects[i];
      drawImage(hps, frameIcon, {r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1}, true);
    } else {
      drawItem(hps, item, rects[i], look, colors);
    }
  }
  if (look == Look::list)
    drawFrame(hps, whole, colors.border);
}

// ---- Displays ----

// The window that gets the choices and notifications of a menu: the owner
// of its outermost menu.
HWND commandTarget(HWND menu)
{
  HWND target = menu;
  for (int depth = 0; depth < 64; ++depth) {
    HWND owner = WinQueryWindow(target, QW_OWNER);
    char name[8] = {};
    if (!owner || !WinQueryClassName(owner, sizeof name, name) || std::strcmp(name, "#4") != 0)
      return owner;
    target = owner;
  }
  return 0;
}

void notify(HWND top, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (HWND target = commandTarget(top))
    WinSendMsg(target, msg, mp1, mp2);
}

// Takes the highlight off every item of the menu but `keep`. The owner of
// an owner-drawn item is asked to draw the change; what it does not draw
// is repainted.
void highlightOnly(HWND menu, LONG keep)
{
  const auto s = menus().find(menu);  // none: no items, or the window has gone
  if (!s)
    return;
  bool repaint = false;
  // Copies of the owner-drawn items changed, with their attribute before:
  // drawing one, the owner may change the menu.
  struct Change {
    size_t index;
    Item item;
    USHORT before;
  };
  std::vector<Change> ownerDrawn;
  for (size_t i = 0; i < s->items.size(); ++i) {
    Item& item = s->items[i];
    const bool on = static_cast<LONG>(i) == keep;
    const USHORT attribute = on ? (item.attribute | MIA_HILITED) : (item.attribute & ~MIA_HILITED);
    if (attribute == item.attribute)
      continue;
    const USHORT before = std::exchange(item.attribute, attribute);
    if (item.style & MIS_OWNERDRAW)
      ownerDrawn.push_back({i, item, before});
    else
      repaint = true;
  }
  if (!repaint && ownerDrawn.empty())
    return;
  if (!ownerDrawn.empty() && WinIsWindowVisible(menu)) {
    const std::vector<RECTL> rects = itemRects(menu, *s);
    HPS hps = WinGetPS(menu);
    for (const Change& change : ownerDrawn) {
      OWNERITEM record{};
      repaint |= !hps || !ownerDraws(menu, hps, change.item, rects[change.index], change.before, record);
    }
    if (hps)
      WinReleasePS(hps);
  } else {
    repaint = true;
  }
  if (repaint)
    WinInvalidateRect(menu, nullptr, FALSE);
}

// Hides the open submenus from position `from` of the display on, innermost
// first, telling the owner of each: no item is selected in it any more
// (WM_MENUSELECT with MID_NONE), and it has ended. The item that held the
// submenu stays highlighted in the menu above while the owner hears of it.
void closeFrom(Display& d, size_t from)
{
  while (d.open.size() > from) {
    const OpenSubmenu sub = d.open.back();
    d.open.pop_back();
    storeDisplay(d);
    highlightOnly(sub.menu, -1);
    WinShowWindow(sub.menu, FALSE);
    notify(d.top, WM_MENUSELECT, MID_NONE, sub.menu);
    notify(d.top, WM_MENUEND, sub.id, sub.menu);
  }
}

// Ends the open display: submenus and a pop-up menu are hidden again.
void endDisplay()
{
  Display d = currentDisplay();
  if (!d.top)
    return;
  closeFrom(d, 0);
  highlightOnly(d.top, -1);
  storeDisplay(Display{});
  notify(d.top, WM_MENUSELECT, MID_NONE, d.top);
  if (d.popup) {
    WinShowWindow(d.top, FALSE);
    notify(d.top, WM_MENUEND, WinQueryWindowUShort(d.top, QWS_ID), d.top);
  }
}

// Places a listed menu with its top-left corner at the screen point, inside
// the screen, sized to its items, and shows it in front.
void showListed(HWND menu, POINTL at, bool constrain)
{
  if (WinQueryWindow(menu, QW_PARENT) != HWND_DESKTOP)
    WinSetParent(menu, HWND_DESKTOP, FALSE);
  measureOwnerDrawn(menu);
  const SIZEL size = listSize(menu, *stateOf(menu));
  LONG x = at.x, y = at.y - size.cy;
  if (WinQueryWindowULong(menu, QWL_STYLE) & MS_VERTICALFLIP)
    y = at.y;
  if (constrain) {
    RECTL screen{};
    WinQueryWindowRect(HWND_DESKTOP, &screen);
    x = std::clamp<LONG>(x, 0, std::max<LONG>(screen.xRight - size.cx, 0));
    y = std::clamp<LONG>(y, 0, std::max<LONG>(screen.yTop - size.cy, 0));
  }
  WinSetWindowPos(menu, HWND_TOP, x, y, size.cx, size.cy,
                  SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
  WinInvalidateRect(menu, nullptr, FALSE);
}

HWND displayTop(HWND menu);

bool selectable(const Item& item)
{
  return !(item.style & (MIS_SEPARATOR | MIS_STATIC));
}

// The index of the menu's highlighted item, -1 for none.
LONG highlighted(HWND menu)
{
  const auto s = stateOf(menu);
  for (size_t i = 0; i < s->items.size(); ++i)
    if (s->items[i].attribute & MIA_HILITED)
      return static_cast<LONG>(i);
  return -1;
}

// Highlights the item of a menu of the display (-1: none) and, when that is
// a change, tells the owner (WM_MENUSELECT) as it does for the pointer.
void highlight(HWND menu, LONG index)
{
  if (highlighted(menu) == index)
    return;
  highlightOnly(menu, index);
  const auto s = stateOf(menu);
  if (index >= 0 && static_cast<size_t>(index) < s->items.size())
    notify(displayTop(menu), WM_MENUSELECT, s->items[index].id, menu);
}

// The next selectable item after `from` (before it with step -1), round
// the end; from -1 the first (or, stepping back, the last). -1 for none.
LONG nextSelectable(HWND menu, LONG from, LONG step)
{
  const auto s = stateOf(menu);
  const auto n = static_cast<LONG>(s->items.size());
  LONG at = from < 0 ? (step > 0 ? -1 : n) : from;
  for (LONG tried = 0; tried < n; ++tried) {
    at = ((at + step) % n + n) % n;
    if (selectable(s->items[at]))
      return at;
  }
  return -1;
}

// Opens the submenu of item `index` of `menu`, which is the top of the
// display or its innermost open submenu: beside a listed menu's item, below
// a bar's or a button's. From the keyboard its first item is highlighted.
void openSubmenu(HWND menu, size_t index, bool fromKeys = false)
{
  const MenuState s = *stateOf(menu);  // a copy: the owner hears of the opening first
  // An item may name a submenu that the application has destroyed since:
  // that opens nothing, so that the keys stay with the menus that show.
  if (index >= s.items.size() || !s.items[index].submenu || !WinIsWindow(0, s.items[index].submenu))
    return;
  const Item item = s.items[index];
  Display d = currentDisplay();
  if (d.top != menu) {
    const auto at = std::find_if(d.open.begin(), d.open.end(),
                                 [&](const OpenSubmenu& o) { return o.menu == menu; });
    if (at == d.open.end()) {
      endDisplay();
      d = beginDisplay(menu, false);
    } else {
      closeFrom(d, static_cast<size_t>(at - d.open.begin()) + 1);
    }
  } else {
    closeFrom(d, 0);
  }
  highlightOnly(menu, static_cast<LONG>(index));
  d.open.push_back({item.submenu, item.id});
  storeDisplay(d);
  notify(d.top, WM_INITMENU, item.id, item.submenu);
  if (!WinIsWindow(0, item.submenu))
    return;  // destroyed by its owner as it heard of the opening (which took it out of the display)
  const RECTL r = itemRects(menu, s)[index];
  POINTL corner = lookOf(menu) == Look::list ? POINTL{r.xRight, r.yTop} : POINTL{r.xLeft, r.yBottom};
  WinMapWindowPoints(menu, HWND_DESKTOP, &corner, 1);
  showListed(item.submenu, corner, true);
  if (fromKeys)
    highlight(item.submenu, nextSelectable(item.submenu, -1, 1));
}

// Chooses the item: posts its command to the display's target and ends the
// display. False for an item that cannot be chosen.
bool choose(HWND top, const Item& item, bool pointer)
{
  if ((item.attribute & MIA_DISABLED) || (item.style & (MIS_SEPARATOR | MIS_STATIC)) || item.submenu)
    return false;
  HWND target = commandTarget(top);
  if (!target)
    return false;
  endDisplay();
  const ULONG msg = (item.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND
                    : (item.style & MIS_HELP)     ? WM_HELP
                                                  : WM_COMMAND;
  return WinPostMsg(target, msg, item.id, CMDSRC_MENU | (pointer ? 0x10000u : 0u));
}

// The menu a display that shows `menu` began in: the menu itself when it is
// not open in the display.
HWND displayTop(HWND menu)
{
  const Display d = currentDisplay();
  for (const OpenSubmenu& o : d.open)
    if (o.menu == menu)
      return d.top;
  return menu;
}

void buttonDown(HWND hwnd, MPARAM mp1)
{
  const auto s = menus().at(hwnd);
  const LONG index = indexAt(hwnd, *s, mp1);
  s->hasPressed = index >= 0;
  s->pressed = index >= 0 ? s->items[index].id : 0;
  if (index < 0)
    return;
  const Item item = s->items[index];  // a copy: the owner may change the menu meanwhile
  if (item.submenu && !(item.attribute & MIA_DISABLED)) {
    openSubmenu(hwnd, static_cast<size_t>(index));
    return;
  }
  if (lookOf(hwnd) == Look::list && !(item.style & MIS_SEPARATOR))
    highlight(hwnd, index);
}

void buttonUp(HWND hwnd, MPARAM mp1)
{
  const auto s = menus().at(hwnd);
  const LONG index = indexAt(hwnd, *s, mp1);
  const bool released = index >= 0 && s->hasPressed && s->items[index].id == s->pressed;
  s->hasPressed = false;
  if (released) {
    const Item item = s->items[index];  // a copy: choosing ends the display, which the owner hears of
    choose(displayTop(hwnd), item, true);
  }
}

// ---- The keyboard and the pointer moving over a display ----
//
// While a display is open its menus take the keystrokes of the thread
// that owns them (routeToMenu): the arrows move the highlight along the
// menu it is in (across a bar, down a list, round either end), Down or
// Enter opens the highlighted item's submenu with its first item
// highlighted, Right and Left open the next or previous item's submenu from
// a bar's open submenu (Right also a cascade's, Left closes one), Enter or
// an item's mnemonic letter chooses it as the pointer does (its command
// with pointer 0), Esc closes the innermost level (the last one, and a
// system menu's, ends the display), F10 and Alt end it, F1 asks for help on the highlighted item.
// Other keys do nothing while it is open.

// The menu of the display that takes the keys: its innermost open submenu,
// else the menu it began in.
HWND currentMenu(const Display& d)
{
  return d.open.empty() ? d.top : d.open.back().menu;
}

// The item of the menu whose mnemonic (after "~") is the character,
// whatever the case; -1 for none.
LONG itemWithMnemonic(HWND menu, ULONG character)
{
  const auto s = stateOf(menu);
  const auto folded = [](unsigned char c) { return static_cast<unsigned char>(std::toupper(c)); };
  for (size_t i = 0; i < s->items.size(); ++i) {
    const std::string& text = s->items[i].text;
    const size_t tilde = text.find('~');
    if (selectable(s->items[i]) && tilde != std::string::npos && tilde + 1 < text.size() &&
        folded(static_cast<unsigned char>(text[tilde + 1])) == folded(static_cast<unsigned char>(character)))
      return static_cast<LONG>(i);
  }
  return -1;
}

// Acts on the menu's item as Enter does: opens its submenu, or chooses it.
void act(HWND menu, LONG index)
{
  const MenuState s = *stateOf(menu);
  if (index < 0 || static_cast<size_t>(index) >= s.items.size())
    return;
  const Item item = s.items[index];
  if (item.submenu) {
    if (!(item.attribute & MIA_DISABLED))
      openSubmenu(menu, static_cast<size_t>(index), true);
    return;
  }
  choose(displayTop(menu), item, false);
}

// From a bar's open submenu: the bar's next or previous item, with its
// submenu open when it has one.
void acrossBar(Display d, LONG step)
{
  const LONG at = nextSelectable(d.top, highlighted(d.top), step);
  closeFrom(d, 0);
  highlight(d.top, at);
  if (at >= 0 && stateOf(d.top)->items[at].submenu)
    openSubmenu(d.top, static_cast<size_t>(at), true);
}

// Esc: the innermost level closes, leaving the item that held it
// highlighted; with none open, the display ends, as it does when the level
// that closes is a frame's system menu or button (no bar stays to walk).
void closeLevel(Display d)
{
  if (d.open.empty() || (d.open.size() == 1 && lookOf(d.top) == Look::buttons))
    endDisplay();
  else
    closeFrom(d, d.open.size() - 1);
}

void menuKey(ULONG flags, ULONG character, ULONG key)
{
  Display d = currentDisplay();
  if (!d.top || (flags & KC_KEYUP))
    return;
  const HWND menu = currentMenu(d);
  const bool listed = lookOf(menu) == Look::list;
  const LONG at = highlighted(menu);
  switch ((flags & KC_VIRTUALKEY) ? key : 0) {
    case VK_ESC:
      closeLevel(d);
      return;
    case VK_F10:
    case VK_ALT:
      endDisplay();
      return;
    case VK_UP:
    case VK_DOWN:
      if (listed)
        highlight(menu, nextSelectable(menu, at, key == VK_DOWN ? 1 : -1));
      else if (at >= 0 && stateOf(menu)->items[at].submenu)
        act(menu, at);  // a bar's item opens its submenu; one without is chosen by Enter
      return;
    case VK_LEFT:
    case VK_RIGHT: {
      const bool right = key == VK_RIGHT;
      if (!listed)
        highlight(menu, nextSelectable(menu, at, right ? 1 : -1));
      else if (right && at >= 0 && stateOf(menu)->items[at].submenu)
        act(menu, at);
      else if (!right && (d.open.size() >= 2 || (d.open.size() == 1 && lookOf(d.top) == Look::list)))
        closeFrom(d, d.open.size() - 1);  // a cascade closes back to the listed menu it came from
      else if (lookOf(d.top) != Look::list && !d.open.empty())
        acrossBar(d, right ? 1 : -1);
      return;
    }
    case VK_ENTER:
    case VK_NEWLINE:
      act(menu, at);
      return;
    case VK_F1:
      // Help on the highlighted item: the display ends, the help shows.
      if (at >= 0) {
        const USHORT item = stateOf(menu)->items[at].id;
        const HWND frame = commandTarget(d.top);
        endDisplay();
        help::menuHelp(frame, item);
      }
      return;
    default:
      break;
  }
  if ((flags & KC_CHAR) && !(flags & KC_CTRL) && character > ' ') {
    const LONG with = itemWithMnemonic(menu, character);
    if (with >= 0) {
      highlight(menu, with);
      act(menu, with);
    }
  }
}

// The pointer over a menu of the open display: a listed menu highlights the
// item under it (closing what was opened from another of its items); over
// a bar whose submenu is open, another item opens its own.
void pointerOver(HWND hwnd, MPARAM mp1)
{
  Display d = currentDisplay();
  const bool top = d.top == hwnd;
  const auto shown = std::find_if(d.open.begin(), d.open.end(), [&](const OpenSubmenu& o) { return o.menu == hwnd; });
  if (!top && shown == d.open.end())
    return;
  const MenuState s = *stateOf(hwnd);
  const LONG index = indexAt(hwnd, s, mp1);
  if (index < 0 || !selectable(s.items[index]) || index == highlighted(hwnd))
    return;
  if (lookOf(hwnd) != Look::list) {
    if (top && !d.open.empty() && s.items[index].submenu)
      openSubmenu(hwnd, static_cast<size_t>(index));
    return;
  }
  closeFrom(d, top ? 0 : static_cast<size_t>(shown - d.open.begin()) + 1);
  highlight(hwnd, index);
}

// MM_STARTMENUMODE: a display begins in the menu (a frame's menu bar or
// system menu) from the keyboard, its first item highlighted, or (mp1 TRUE)
// the item whose mnemonic mp2 is (mp2 0: the first item) acted on at once.
void startMenuMode(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  endDisplay();
  storeDisplay(beginDisplay(hwnd, false));
  if (!mp1) {
    highlight(hwnd, nextSelectable(hwnd, -1, 1));
    return;
  }
  const LONG with = mp2 ? itemWithMnemonic(hwnd, static_cast<ULONG>(mp2)) : nextSelectable(hwnd, -1, 1);
  highlight(hwnd, with);
  act(hwnd, with);
}

// ---- Menu messages ----

USHORT low(MPARAM mp)
{
  return static_cast<USHORT>(mp & 0xFFFFu);
}

USHORT high(MPARAM mp)
{
  return static_cast<USHORT>((mp >> 16) & 0xFFFFu);
}

MRESULT replyOf(LONG value)
{
  return static_cast<MRESULT>(static_cast<ULONG>(value));
}

// Ids are answered as they are, but for 0xFFFF, which reads as MIT_ERROR.
MRESULT idReply(USHORT id)
{
  return id == 0xFFFFu ? replyOf(MIT_ERROR) : id;
}

const char* textOf(MPARAM mp)
{
  return reinterpret_cast<const char*>(mp);
}

// The failure reply of a message without the record or buffer it needs.
MRESULT missing(MRESULT reply)
{
  return refuse(reply, PMERR_INVALID_PARAMETER);
}

MRESULT insertItem(HWND hwnd, const MENUITEM* record, const char* text)
{
  if (!record)
    return missing(replyOf(MIT_ERROR));
  const auto s = menus().at(hwnd);
  const LONG count = static_cast<LONG>(s->items.size());
  if (record->iPosition < MIT_END)
    return refuse(replyOf(MIT_ERROR), PMERR_INVALID_PARAMETER,
                  "Position: " + std::to_string(record->iPosition) + ".");
  const LONG at = record->iPosition == MIT_END || record->iPosition > count ? count : record->iPosition;
  Item item{record->afStyle, record->afAttribute, record->id, text ? text : "", record->hwndSubMenu,
            record->hItem};
  s->items.insert(s->items.begin() + at, std::move(item));
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return replyOf(at);
}

MRESULT removeItem(HWND hwnd, MPARAM mp1, bool destroySubmenu)
{
  Place place;
  if (!locate(hwnd, low(mp1), high(mp1), place))
    return replyOf(static_cast<LONG>(stateOf(hwnd)->items.size()));
  const auto s = menus().at(place.menu);
  if (place.index < s->items.size())
    s->items.erase(s->items.begin() + static_cast<LONG>(place.index));
  WinInvalidateRect(place.menu, nullptr, FALSE);
  if (destroySubmenu && place.item.submenu)
    WinDestroyWindow(place.item.submenu);
  return replyOf(static_cast<LONG>(stateOf(hwnd)->items.size()));
}

MRESULT queryItem(HWND hwnd, MPARAM mp1, MENUITEM* record)
{
  Place place;
  if (!record)
    return missing(FALSE);
  if (!locateFor(hwnd, low(mp1), high(mp1), place))
    return FALSE;
  const Item& item = place.item;
  *record = MENUITEM{static_cast<SHORT>(place.index), item.style, item.attribute, item.id,
                     item.submenu, item.handle};
  return TRUE;
}

MRESULT setItem(HWND hwnd, MPARAM mp1, const MENUITEM* record)
{
  Place place;
  if (!record)
    return missing(FALSE);
  if (!locateFor(hwnd, record->id, high(mp1), place))
    return FALSE;
  changeItem(place, [&](Item& item) {
    item.style = record->afStyle;
    item.attribute = record->afAttribute;
    item.submenu = record->hwndSubMenu;
    item.handle = record->hItem;
    if (!(item.style & MIS_TEXT))
      item.text.clear();
  });
  return TRUE;
}

MRESULT selectItem(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  Place place;
  if (!locateFor(hwnd, low(mp1), high(mp1), place))
    return FALSE;
  if (high(mp2))
    endDisplay();
  highlightOnly(place.menu, static_cast<LONG>(place.index));
  return TRUE;
}

MRESULT highlightedItem(HWND hwnd, bool search)
{
  std::set<HWND> seen;
  std::vector<HWND> pending{hwnd};
  while (!pending.empty()) {
    HWND menu = pending.back();
    pending.pop_back();
    if (!seen.insert(menu).second)
      continue;
    for (const Item& item : stateOf(menu)->items) {
      if (item.attribute & MIA_HILITED)
        return item.id;
      if (search && item.submenu)
        pending.insert(pending.begin(), item.submenu);
    }
  }
  return MID_NONE;
}

MRESULT queryText(HWND hwnd, MPARAM mp1, char* buffer)
{
  Place place;
  const ULONG room = high(mp1);
  if (!locate(hwnd, low(mp1), true, place) || !buffer || room == 0)
    return 0;
  const size_t n = std::min<size_t>(place.item.text.size(), room - 1);
  std::memcpy(buffer, place.item.text.data(), n);
  buffer[n] = 0;
  return n;
}

MRESULT setText(HWND hwnd, MPARAM mp1, const char* text)
{
  Place place;
  if (!locateFor(hwnd, low(mp1), true, place))
    return FALSE;
  changeItem(place, [&](Item& item) { item.text = text ? text : ""; });
  return TRUE;
}

MRESULT setHandle(HWND hwnd, MPARAM mp1, MPARAM handle)
{
  Place place;
  if (!locateFor(hwnd, low(mp1), true, place))
    return FALSE;
  changeItem(place, [&](Item& item) { item.handle = handle; });
  return TRUE;
}

MRESULT itemRect(HWND hwnd, MPARAM mp1, RECTL* rect)
{
  Place place;
  if (!rect || !locate(hwnd, low(mp1), high(mp1), place))
    return FALSE;
  const std::vector<RECTL> rects = itemRects(place.menu, *stateOf(place.menu));
  if (place.index >= rects.size())
    return FALSE;
  *rect = rects[place.index];
  return TRUE;
}

MRESULT menuMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  Place place;
  switch (msg) {
    case MM_INSERTITEM:
      return insertItem(hwnd, reinterpret_cast<const MENUITEM*>(mp1), textOf(mp2));
    case MM_DELETEITEM:
      return removeItem(hwnd, mp1, true);
    case MM_REMOVEITEM:
      return removeItem(hwnd, mp1, false);
    case MM_QUERYITEM:
      return queryItem(hwnd, mp1, reinterpret_cast<MENUITEM*>(mp2));
    case MM_SETITEM:
      return setItem(hwnd, mp1, reinterpret_cast<const MENUITEM*>(mp2));
    case MM_QUERYITEMCOUNT:
      return stateOf(hwnd)->items.size();
    case MM_SELECTITEM:
      return selectItem(hwnd, mp1, mp2);
    case MM_QUERYSELITEMID:
      return highlightedItem(hwnd, high(mp1));
    case MM_QUERYITEMTEXT:
      return queryText(hwnd, mp1, reinterpret_cast<char*>(mp2));
    case MM_QUERYITEMTEXTLENGTH:
      return locate(hwnd, low(mp1), true, place) ? place.item.text.size() : 0;
    case MM_SETITEMHANDLE:
      return setHandle(hwnd, mp1, mp2);
    case MM_SETITEMTEXT:
      return setText(hwnd, mp1, textOf(mp2));
    case MM_ITEMPOSITIONFROMID:
      return locateFor(hwnd, low(mp1), high(mp1), place) ? replyOf(static_cast<LONG>(place.index))
                                                         : replyOf(MIT_NONE);
    case MM_ITEMIDFROMPOSITION: {
      const auto s = stateOf(hwnd);
      const auto at = static_cast<LONG>(mp1);
      if (at < 0 || at >= static_cast<LONG>(s->items.size()))
        return refuse(replyOf(MIT_ERROR), PMERR_INVALID_ITEM, "Index: " + std::to_string(at) + ".");
      return idReply(s->items[at].id);
    }
    case MM_QUERYITEMATTR:
      return locate(hwnd, low(mp1), high(mp1), place) ? (place.item.attribute & low(mp2)) : 0;
    case MM_SETITEMATTR:
      if (!locateFor(hwnd, low(mp1), high(mp1), place))
        return FALSE;
      changeItem(place, [&](Item& item) {
        item.attribute = static_cast<USHORT>((item.attribute & ~low(mp2)) | (high(mp2) & low(mp2)));
      });
      return TRUE;
    case MM_QUERYITEMRECT:
      return itemRect(hwnd, mp1, reinterpret_cast<RECTL*>(mp2));
    case MM_QUERYDEFAULTITEMID:
      return stateOf(hwnd)->defaultItem;
    case MM_SETDEFAULTITEMID: {
      menus().at(hwnd)->defaultItem = low(mp1);
      return TRUE;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// Parses `count` items at `at`, the items of nesting level `level` (from 1);
// false for data that runs out or nests too deep.
bool parseItems(const BYTE* data, ULONG size, ULONG& at, USHORT count, int level,
                std::vector<MenuItemSpec>& items)
{
  using namespace nexa::templates;
  if (level > maxLevels || !fitsRecords(size, at, count, sizeof(MenuItemRecord)))
    return false;
  items.reserve(count);
  for (USHORT n = 0; n < count; ++n) {
    MenuItemRecord record{};
    if (!readRecord(data, size, at, record))
      return false;
    if (record.kind > menuItemSeparator || size - at < record.textLength)
      return false;
    MenuItemSpec item;
    const USHORT kindStyle = record.kind == menuItemText      ? MIS_TEXT
                             : record.kind == menuItemSubmenu ? MIS_TEXT | MIS_SUBMENU
                                                              : MIS_SEPARATOR;
    item.style = static_cast<USHORT>(record.style | kindStyle);
    item.attribute = record.attribute;
    item.id = record.id;
    item.text.assign(reinterpret_cast<const char*>(data + at), record.textLength);
    at += record.textLength;
    if (record.kind == menuItemSubmenu &&
        !parseItems(data, size, at, record.children, level + 1, item.items))
      return false;
    items.push_back(std::move(item));
  }
  return true;
}

}  // namespace

bool parseMenu(const BYTE* data, ULONG size, std::vector<MenuItemSpec>& items)
{
  USHORT count = 0;
  if (!data || size < sizeof count)
    return false;
  std::memcpy(&count, data, sizeof count);
  ULONG at = sizeof count;
  return parseItems(data, size, at, count, 1, items) && at == size;
}

HWND createMenu(HWND parent, HWND owner, ULONG id, ULONG style, const std::vector<MenuItemSpec>& specs)
{
  HWND menu = WinCreateWindow(parent, WC_MENU, nullptr, style, 0, 0, 0, 0, owner, HWND_TOP, id,
                              nullptr, nullptr);
  if (!menu)
    return 0;
  MenuState state;
  for (const MenuItemSpec& spec : specs) {
    Item item{spec.style, spec.attribute, spec.id, spec.text, 0, 0};
    if (spec.style & MIS_SUBMENU) {
      item.submenu = createMenu(HWND_DESKTOP, menu, spec.id, 0, spec.items);
      if (!item.submenu) {
        *menus().at(menu) = std::move(state);  // its WM_DESTROY destroys the submenus made so far
        WinDestroyWindow(menu);
        return 0;
      }
    }
    state.items.push_back(std::move(item));
  }
  *menus().at(menu) = std::move(state);
  WinInvalidateRect(menu, nullptr, FALSE);
  return menu;
}

bool findMenuItem(HWND menu, USHORT id, MenuItemFound& found)
{
  Place place;
  if (!locate(menu, id, true, place))
    return false;
  found = {place.menu, place.item.style, place.item.attribute, place.item.submenu};
  return true;
}

bool chooseItem(HWND menu, USHORT id, bool pointer)
{
  Place place;
  return locate(menu, id, true, place) && choose(menu, place.item, pointer);
}

bool menuItemRect(HWND menu, USHORT id, RECTL& rect)
{
  return itemRect(menu, id, &rect) != FALSE;
}

ULONG menuItemCount(HWND menu)
{
  return static_cast<ULONG>(stateOf(menu)->items.size());
}

MRESULT menuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg >= MM_INSERTITEM && msg <= MM_QUERYITEMRECT)
    return menuMessage(hwnd, msg, mp1, mp2);
  switch (msg) {
    case MM_QUERYDEFAULTITEMID:
    case MM_SETDEFAULTITEMID:
      return menuMessage(hwnd, msg, mp1, mp2);
    case WM_DESTROY: {
      Display d = currentDisplay();
      std::erase_if(d.open, [&](const OpenSubmenu& o) { return o.menu == hwnd; });
      storeDisplay(d.top == hwnd ? Display{} : d);
      const auto s = stateOf(hwnd);
      menus().erase(hwnd);
      for (const Item& item : s->items)
        if (item.submenu)
          WinDestroyWindow(item.submenu);
      return 0;
    }
    case MM_ENDMENUMODE: {
      // mp1: the serial of the display to end, 0 for the one open now.
      const Display d = currentDisplay();
      if (!d.top || displayTop(hwnd) != d.top || (mp1 && mp1 != d.serial))
        return FALSE;
      endDisplay();
      return TRUE;
    }
    case WM_BUTTON1DOWN:
      buttonDown(hwnd, mp1);
      return TRUE;
    case WM_BUTTON1UP:
      buttonUp(hwnd, mp1);
      return TRUE;
    case WM_MOUSEMOVE:
      pointerOver(hwnd, mp1);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CHAR:
      menuKey(mp1 & 0xFFFFu, mp2 & 0xFFFFu, (mp2 >> 16) & 0xFFFFu);
      return TRUE;
    case MM_STARTMENUMODE:
      startMenuMode(hwnd, mp1, mp2);
      return TRUE;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

namespace {

// Alt pressed and released with nothing between, on this thread: went down
// and nothing since, and (for the keystroke offered now) released so.
thread_local bool altPending = false;
thread_local bool altAlone = false;

}  // namespace

void noteMenuInput(const QMSG& qmsg)
{
  altAlone = false;
  if (qmsg.msg == WM_BUTTON1DOWN || qmsg.msg == WM_BUTTON2DOWN || qmsg.msg == WM_BUTTON3DOWN) {
    altPending = false;
    return;
  }
  if (qmsg.msg != WM_CHAR)
    return;
  const ULONG flags = qmsg.mp1 & 0xFFFFu;
  const bool alt = (flags & KC_VIRTUALKEY) && ((qmsg.mp2 >> 16) & 0xFFFFu) == VK_ALT;
  if (flags & KC_KEYUP)
    altAlone = alt && std::exchange(altPending, false);
  else if (!(flags & KC_PREVDOWN))
    altPending = alt;
}

bool routeToMenu(QMSG& keystroke)
{
  if (!displayOpen.load(std::memory_order_acquire))
    return false;
  const Display d = currentDisplay();
  if (!d.top)
    return false;
  const bool topIsWindow = WinIsWindow(0, d.top);
  if (topIsWindow && !findOwn(d.top, self()))
    return false;  // another thread's display
  // A display whose menu is no window any more takes no keys: it ends, and
  // the key goes where it would without one.
  if (!topIsWindow || !WinIsWindow(0, currentMenu(d))) {
    endDisplay();
    return false;
  }
  keystroke.hwnd = currentMenu(d);
  altPending = altAlone = false;
  return true;
}

bool translateMenuKey(HWND frame, QMSG& keystroke)
{
  const HWND bar = WinWindowFromID(frame, FID_MENU);
  const ULONG flags = keystroke.mp1 & 0xFFFFu;
  const ULONG key = (flags & KC_VIRTUALKEY) ? (keystroke.mp2 >> 16) & 0xFFFFu : 0;
  const ULONG character = keystroke.mp2 & 0xFFFFu;
  if (!bar || keystroke.msg != WM_CHAR)
    return false;
  bool open = false;
  if ((flags & KC_KEYUP) ? !(key == VK_ALT && altAlone)
                         : !(key == VK_F10 && !(flags & (KC_SHIFT | KC_CTRL | KC_ALT)))) {
    // Else Alt and a letter that is the mnemonic of an item of the bar.
    open = !(flags & (KC_KEYUP | KC_CTRL)) && (flags & KC_ALT) && (flags & KC_CHAR) &&
           itemWithMnemonic(bar, character) >= 0;
    if (!open)
      return false;
  }
  keystroke = QMSG{bar, MM_STARTMENUMODE, MPARAM{open}, open ? character : 0, keystroke.time,
                   keystroke.ptl, 0};
  return true;
}

void endMenusOutside(HWND pressed)
{
  const Display d = currentDisplay();
  if (!d.top)
    return;
  for (HWND w = pressed; w && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_PARENT)) {
    if (w == d.top)
      return;
    for (const OpenSubmenu& o : d.open)
      if (o.menu == w)
        return;
  }
  // The display may have ended, and another begun, before the menu's thread
  // takes the message: the serial ends this one only.
  WinPostMsg(d.top, MM_ENDMENUMODE, d.serial, 0);
}

}  // namespace nexa::win

using namespace nexa::win;

HWND WinLoadMenu(HWND hwndFrame, HMODULE module, ULONG id)
{
  if (injectedFailure("WinLoadMenu"))
    return 0;
  APIRET rc = NO_ERROR;
  auto resource = nexa::detail::findResource(module, RT_MENU, id, &rc);
  if (!resource) {
    fail(PMERR_RESOURCE_NOT_FOUND);
    return 0;
  }
  std::vector<MenuItemSpec> items;
  if (!parseMenu(static_cast<const BYTE*>(resource->data), resource->size, items)) {
    fail(PMERR_INVALID_RESOURCE);
    return 0;
  }
  return createMenu(hwndFrame, hwndFrame, FID_MENU, MS_ACTIONBAR, items);
}

BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem,
                  ULONG fs)
{
  if (injectedFailure("WinPopupMenu"))
    return FALSE;
  if (!WinIsWindow(0, hwndParent) || !WinIsWindow(0, hwndMenu) || (hwndOwner && !WinIsWindow(0, hwndOwner))) {
    fail(PMERR_INVALID_HWND);
    return FALSE;
  }
  endDisplay();
  if (hwndOwner && WinQueryWindow(hwndMenu, QW_OWNER) != hwndOwner)
    WinSetOwner(hwndMenu, hwndOwner);
  POINTL at{x, y};
  WinMapWindowPoints(hwndParent, HWND_DESKTOP, &at, 1);
  storeDisplay(beginDisplay(hwndMenu, true));
  {
    std::lock_guard lock(displayMutex);
    lastPopUp() = nexa::sim::PopUpRequest{hwndParent, hwndOwner, hwndMenu, x, y, idItem, fs};
  }
  notify(hwndMenu, WM_INITMENU, WinQueryWindowUShort(hwndMenu, QWS_ID), hwndMenu);
  showListed(hwndMenu, at, fs & (PU_HCONSTRAIN | PU_VCONSTRAIN));
  return TRUE;
}

bool nexa::sim::chooseMenuItem(HWND menu, ULONG id)
{
  return chooseItem(menu, static_cast<USHORT>(id), true);
}

bool nexa::sim::clickFrameButton(HWND frame, ULONG command)
{
  RECTL rect{};
  HWND buttons = WinWindowFromID(frame, FID_MINMAX);
  if (buttons && menuItemRect(buttons, static_cast<USHORT>(command), rect)) {
    click(screenPoint(buttons, POINTL{(rect.xLeft + rect.xRight) / 2, (rect.yBottom + rect.yTop) / 2}));
    return true;
  }
  HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU);
  return sysMenu && chooseItem(sysMenu, static_cast<USHORT>(command), true);
}

std::vector<nexa::sim::MenuItemRecord> nexa::sim::menuItems(HWND menu)
{
  std::vector<MenuItemRecord> records;
  menus().read(menu, [&](const MenuState* s) {
    for (size_t i = 0; s && i < s->items.size(); ++i) {
      const Item& item = s->items[i];
      records.push_back({static_cast<LONG>(i), item.style, item.attribute, item.id, item.text,
                         item.submenu, item.handle});
    }
  });
  return records;
}

HWND nexa::sim::shownMenu()
{
  const Display d = currentDisplay();
  return d.open.empty() ? (d.popup ? d.top : 0) : d.open.back().menu;
}

std::optional<nexa::sim::PopUpRequest> nexa::sim::lastPopUpMenu()
{
  std::lock_guard lock(displayMutex);
  return lastPopUp();
}
