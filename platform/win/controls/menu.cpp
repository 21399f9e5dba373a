// The menu class (predefined class 4), its core: items from a menu resource
// or from the frame's system set, drawing, and choosing an item.
//
// A menu bar (MS_ACTIONBAR) shows its items' texts side by side; any other
// menu shown in a frame (the system menu, the frame's buttons) shows its
// items as square buttons as high as the menu. Submenus are menu windows
// under the object window and are not drawn here.
#include "kernel/modules.hpp"
#include "win/controls/controls.hpp"
#include "win/winstate.hpp"

#include <nexa/gpi.h>
#include <nexa/sim.h>

#include <cstring>
#include <tuple>

namespace nexa::win {
namespace {

constexpr LONG kTextPadding = 6;  // on each side of a menu-bar item's text

struct Item {
  USHORT style = 0;
  USHORT attribute = 0;
  USHORT id = 0;
  std::string text;
  HWND submenu = 0;
};

struct MenuState {
  std::vector<Item> items;
  USHORT pressed = 0;    // the item button 1 went down on
  bool hasPressed = false;
};

PerWindowState<MenuState>& menus()
{
  static auto* states = new PerWindowState<MenuState>;  // never freed: menus of any thread
  return *states;
}

MenuState stateOf(HWND hwnd)
{
  return menus().read(hwnd, [](const MenuState* s) { return s ? *s : MenuState{}; });
}

void storePressed(HWND hwnd, bool has, USHORT id)
{
  MenuState s = menus().get(hwnd);
  s.hasPressed = has;
  s.pressed = id;
  menus().put(hwnd, s);
}

bool isActionBar(HWND hwnd)
{
  return WinQueryWindowULong(hwnd, QWL_STYLE) & MS_ACTIONBAR;
}

// Each top-level item's rectangle, in item order.
std::vector<RECTL> itemRects(HWND hwnd, const MenuState& s)
{
  RECTL whole{};
  WinQueryWindowRect(hwnd, &whole);
  std::vector<RECTL> rects;
  LONG x = 0;
  const bool bar = isActionBar(hwnd);
  for (const Item& item : s.items) {
    LONG width;
    if (item.style & MIS_SEPARATOR)
      width = bar ? kTextPadding : 0;
    else
      width = bar ? labelWidth(hwnd, item.text) + 2 * kTextPadding : whole.yTop;
    rects.push_back({x, 0, x + width, whole.yTop});
    x += width;
  }
  return rects;
}

// The top-level item under a window point, or null.
const Item* itemAt(HWND hwnd, const MenuState& s, MPARAM mp1)
{
  const LONG x = static_cast<SHORT>(mp1 & 0xFFFFu);
  const LONG y = static_cast<SHORT>((mp1 >> 16) & 0xFFFFu);
  const std::vector<RECTL> rects = itemRects(hwnd, s);
  for (size_t i = 0; i < rects.size(); ++i)
    if (x >= rects[i].xLeft && x < rects[i].xRight && y >= rects[i].yBottom && y < rects[i].yTop)
      return &s.items[i];
  return nullptr;
}

// A frame button's picture: dark marks on the button face.
void drawButton(HPS hps, const RECTL& r, USHORT id, bool disabled)
{
  WinFillRect(hps, &r, SYSCLR_BUTTONMIDDLE);
  const LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
  const LONG mark = disabled ? SYSCLR_BUTTONLIGHT : SYSCLR_BUTTONDARK;
  auto part = [&](LONG x0, LONG y0, LONG x1, LONG y1) {
    RECTL p{r.xLeft + w * x0 / 8, r.yBottom + h * y0 / 8, r.xLeft + w * x1 / 8, r.yBottom + h * y1 / 8};
    WinFillRect(hps, &p, mark);
  };
  switch (id) {
    case SC_MINIMIZE: part(3, 3, 5, 5); break;                   // a dot
    case SC_MAXIMIZE: part(2, 2, 6, 6); break;                   // a box
    case SC_RESTORE: part(3, 2, 6, 5); part(2, 3, 5, 6); break;  // two boxes
    case SC_HIDE: part(2, 2, 6, 3); break;                       // a low bar
    default: part(2, 4, 6, 5); break;                            // the system menu's bar
  }
}

void paint(HWND hwnd)
{
  const MenuState s = stateOf(hwnd);
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  if (!hps)
    return;
  RECTL whole{};
  WinQueryWindowRect(hwnd, &whole);
  WinFillRect(hps, &whole, SYSCLR_MENU);
  const std::vector<RECTL> rects = itemRects(hwnd, s);
  const bool bar = isActionBar(hwnd);
  for (size_t i = 0; i < s.items.size(); ++i) {
    const Item& item = s.items[i];
    const bool disabled = item.attribute & MIA_DISABLED;
    if (item.style & MIS_SEPARATOR)
      continue;
    if (bar)
      drawLabel(hps, rects[i], item.text, disabled ? SYSCLR_MENUDISABLEDTEXT : SYSCLR_MENUTEXT,
                false, kTextPadding);
    else
      drawButton(hps, rects[i], item.id, disabled);
  }
  WinEndPaint(hps);
}

// The window that gets the commands of a menu: the owner of its outermost
// menu.
HWND commandTarget(HWND menu)
{
  HWND target = menu;
  for (;;) {
    HWND owner = WinQueryWindow(target, QW_OWNER);
    char name[8] = {};
    if (!owner || !WinQueryClassName(owner, sizeof name, name) || std::strcmp(name, "#4") != 0)
      return owner;
    target = owner;
  }
}

// Parses `count` items at `at`; false for data that runs out.
bool parseItems(const BYTE* data, ULONG size, ULONG& at, USHORT count, std::vector<MenuItemSpec>& items)
{
  for (USHORT n = 0; n < count; ++n) {
    USHORT field[6];
    if (size - at < sizeof field)
      return false;
    std::memcpy(field, data + at, sizeof field);
    at += sizeof field;
    const auto [kind, style, attribute, id, children, length] =
        std::tuple{field[0], field[1], field[2], field[3], field[4], field[5]};
    if (kind > 2 || size - at < length)
      return false;
    MenuItemSpec item;
    item.style = static_cast<USHORT>(style | (kind == 0 ? MIS_TEXT : kind == 1 ? MIS_TEXT | MIS_SUBMENU
                                                                               : MIS_SEPARATOR));
    item.attribute = attribute;
    item.id = id;
    item.text.assign(reinterpret_cast<const char*>(data + at), length);
    at += length;
    if (kind == 1 && !parseItems(data, size, at, children, item.items))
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
  return parseItems(data, size, at, count, items) && at == size;
}

HWND createMenu(HWND parent, HWND owner, ULONG id, ULONG style, const std::vector<MenuItemSpec>& specs)
{
  HWND menu = WinCreateWindow(parent, WC_MENU, nullptr, style, 0, 0, 0, 0, owner, HWND_TOP, id,
                              nullptr, nullptr);
  if (!menu)
    return 0;
  std::vector<Item> items;
  for (const MenuItemSpec& spec : specs) {
    Item item{spec.style, spec.attribute, spec.id, spec.text, 0};
    if (spec.style & MIS_SUBMENU) {
      item.submenu = createMenu(HWND_OBJECT, menu, spec.id, 0, spec.items);
      if (!item.submenu) {
        WinDestroyWindow(menu);
        return 0;
      }
    }
    items.push_back(std::move(item));
  }
  MenuState state;
  state.items = std::move(items);
  menus().put(menu, state);
  WinInvalidateRect(menu, nullptr, FALSE);
  return menu;
}

bool findMenuItem(HWND menu, USHORT id, MenuItemFound& found)
{
  const MenuState s = stateOf(menu);
  for (const Item& item : s.items)
    if (item.id == id && !(item.style & MIS_SEPARATOR)) {
      found = {menu, item.style, item.attribute, item.submenu};
      return true;
    }
  for (const Item& item : s.items)
    if (item.submenu && findMenuItem(item.submenu, id, found))
      return true;
  return false;
}

bool chooseItem(HWND menu, USHORT id, bool pointer)
{
  MenuItemFound found;
  if (!findMenuItem(menu, id, found) || (found.attribute & MIA_DISABLED) || found.submenu)
    return false;
  HWND target = commandTarget(found.menu);
  if (!target)
    return false;
  const ULONG msg = (found.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
  return WinPostMsg(target, msg, id, CMDSRC_MENU | (pointer ? 0x10000u : 0u));
}

bool menuItemRect(HWND menu, USHORT id, RECTL& rect)
{
  const MenuState s = stateOf(menu);
  const std::vector<RECTL> rects = itemRects(menu, s);
  for (size_t i = 0; i < s.items.size(); ++i)
    if (s.items[i].id == id) {
      rect = rects[i];
      return true;
    }
  return false;
}

ULONG menuItemCount(HWND menu)
{
  return static_cast<ULONG>(stateOf(menu).items.size());
}

MRESULT menuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
    case WM_DESTROY:
      menus().erase(hwnd);
      return 0;
    case WM_BUTTON1DOWN: {
      const MenuState s = stateOf(hwnd);
      const Item* item = itemAt(hwnd, s, mp1);
      storePressed(hwnd, item != nullptr, item ? item->id : 0);
      return TRUE;
    }
    case WM_BUTTON1UP: {
      const MenuState s = stateOf(hwnd);
      const Item* item = itemAt(hwnd, s, mp1);
      storePressed(hwnd, false, 0);
      if (item && s.hasPressed && item->id == s.pressed && !item->submenu)
        chooseItem(hwnd, item->id, true);
      return TRUE;
    }
    case WM_PAINT:
      paint(hwnd);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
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
  return createMenu(hwndFrame, hwndFrame, FID_MENU, WS_VISIBLE | MS_ACTIONBAR, items);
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
