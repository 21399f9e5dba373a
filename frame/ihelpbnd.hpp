// ihelpbnd.hpp: the help manager's entry points, bound by name in the
// module "helpmgr" on their first use and kept (ihelpwin.cpp). Internal to
// the library.
#ifndef IHELPBND_HPP
#define IHELPBND_HPP

#include <nexa/win.h>

namespace IHelpManager {

HWND createHelpInstance(HAB hab, PHELPINIT init);
BOOL associateHelpInstance(HWND helpInstance, HWND window);
BOOL loadHelpTable(HWND helpInstance, USHORT helpTable, HMODULE module);
BOOL destroyHelpInstance(HWND helpInstance);
HWND queryHelpInstance(HWND window);

}  // namespace IHelpManager

#endif
