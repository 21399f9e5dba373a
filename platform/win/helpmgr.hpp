// The help manager. Its windows and state live in the window system, so
// that the simulation can read them; the module "helpmgr"
// (platform/modules/helpmgr) is its door: its five entry points call these.
#ifndef NEXA_WIN_HELPMGR_HPP
#define NEXA_WIN_HELPMGR_HPP

#include <nexa/win.h>

namespace nexa::help {

HWND createInstance(HAB hab, PHELPINIT init);
BOOL associateInstance(HWND instance, HWND window);
BOOL loadHelpTable(HWND instance, USHORT id, HMODULE module);
BOOL destroyInstance(HWND instance);
HWND queryInstance(HWND window);

// F1: in a frame (or a dialog) whose requests reach a help instance, the
// help key (F1 down, without Shift, Ctrl or Alt; after the frame's
// accelerator tables) becomes WM_HELP for the keystroke's window (mp1 its
// id, mp2 CMDSRC_ACCELERATOR), rewritten in place; false for any other key
// or a frame without help.
bool translateHelpKey(HWND frame, QMSG& keystroke);
// A request for help on a window (the one with the focus), or on a menu
// item highlighted in a display of the frame's menus: it climbs the window's
// parents (and owners from a top-level window) to the first window
// associated with an instance, which hears of it. The topic is the first
// window of the climb that the help table has an entry for; the item is the
// first window below it (the focus first) or the menu item that the entry's
// subtable lists, whose panel then shows. Without such an item the
// associated window gets HM_HELPSUBITEM_NOT_FOUND (HLPM_WINDOW, HLPM_MENU,
// or HLPM_FRAME for help on the topic window itself or its client; mp2
// topic | subtopic << 16, the subtopic the window's or item's id) and, when
// it answers FALSE, the topic's extended help shows, or it hears
// HM_EXT_HELP_UNDEFINED. An instance without a help table sends HM_ERROR
// HMERR_HELPTABLE_UNDEFINE, a table without an entry for any window of the
// climb HMERR_HELPITEM_NOT_FOUND.
void windowHelp(HWND window);
void menuHelp(HWND frame, USHORT item);

}  // namespace nexa::help

#endif
