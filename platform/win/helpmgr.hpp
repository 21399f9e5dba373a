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

}  // namespace nexa::help

#endif
