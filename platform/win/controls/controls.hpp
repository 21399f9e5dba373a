// The window procedures of the predefined classes, one file each in
// win/controls/; winclass.cpp puts them into the class table. Also what the
// classes ask of one another: the frame makes menus, the simulation chooses
// their items.
#ifndef NEXA_WIN_CONTROLS_HPP
#define NEXA_WIN_CONTROLS_HPP

#include <nexa/win.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace nexa::win {

// The state a control class keeps for each of its windows. A control's own
// thread is the only one that changes its state; the lock only keeps the map
// sound across the threads of several controls. Callers copy the state out,
// change the copy and store it back, so that no message is sent while the
// lock is held. Made once per class and never freed (controls of any thread
// may use it until the process ends).
template <class State>
class PerWindowState {
public:
  State get(HWND hwnd)
  {
    std::lock_guard lock(mutex);
    return states[hwnd];
  }
  void put(HWND hwnd, const State& state)
  {
    std::lock_guard lock(mutex);
    states[hwnd] = state;
  }
  void erase(HWND hwnd)
  {
    std::lock_guard lock(mutex);
    states.erase(hwnd);
  }
  // Calls f with the window's state, or with null when it has none, under
  // the lock: f must not send messages.
  template <class F>
  auto read(HWND hwnd, F f)
  {
    std::lock_guard lock(mutex);
    auto found = states.find(hwnd);
    return f(found == states.end() ? nullptr : &found->second);
  }

private:
  std::mutex mutex;
  std::map<HWND, State> states;
};

MRESULT scrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT notebookProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT frameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT menuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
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
