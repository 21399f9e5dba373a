// The window procedures of the predefined classes, one file each in
// win/controls/; winclass.cpp puts them into the class table. Also what the
// classes ask of one another: the frame makes menus, the simulation chooses
// their items.
#ifndef NEXA_WIN_CONTROLS_HPP
#define NEXA_WIN_CONTROLS_HPP

#include <nexa/win.h>

#include <string>
#include <vector>

namespace nexa::win {

MRESULT frameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT menuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT scrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT titleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// ---- Text (text.cpp) ----
// Draws a label (a '~' marks the mnemonic and is not drawn) in the
// rectangle, vertically centred, horizontally centred or from the left plus
// `indent`, with GpiCharStringAt. Answers the label's width.
LONG drawLabel(HPS hps, const RECTL& box, const std::string& label, LONG color, bool centred,
               LONG indent = 0);
// The label's width in the window's default font.
LONG labelWidth(HWND hwnd, const std::string& label);

// ---- Menus (menu.cpp) ----
struct MenuItemSpec {
  USHORT style = MIS_TEXT;
  USHORT attribute = 0;
  USHORT id = 0;
  std::string text;
  std::vector<MenuItemSpec> items;  // a submenu's items
};
// Makes a menu window with the items; each submenu is a menu window of its
// own under HWND_OBJECT, owned by the menu. 0 when a window cannot be made.
HWND createMenu(HWND parent, HWND owner, ULONG id, ULONG style, const std::vector<MenuItemSpec>& items);
// Reads a menu resource; false for malformed data.
bool parseMenu(const BYTE* data, ULONG size, std::vector<MenuItemSpec>& items);
struct MenuItemFound {
  HWND menu = 0;  // the menu window that holds the item
  USHORT style = 0;
  USHORT attribute = 0;
  HWND submenu = 0;
};
// The item with the id in the menu or, deeper, in its submenus.
bool findMenuItem(HWND menu, USHORT id, MenuItemFound& found);
// Chooses the item as the user would: false for a missing or disabled item
// or one that holds a submenu.
bool chooseItem(HWND menu, USHORT id, bool pointer);
// The item's rectangle in the menu window (top-level items only).
bool menuItemRect(HWND menu, USHORT id, RECTL& rect);
ULONG menuItemCount(HWND menu);

// ---- Frames (frame.cpp) ----
// Lays the frame out through its procedure: WM_QUERYFRAMECTLCOUNT,
// WM_FORMATFRAME, WinSetMultWindowPos.
void formatFrame(HWND frame);

// ---- The window list (winswitch.cpp) ----
// The window's entry goes (at its destruction).
void forgetSwitchEntry(HWND hwnd);

}  // namespace nexa::win

#endif
