// helpmgr: the help manager's module. Programs bind its five entry points by
// name; the help instances they make are windows of the window system
// (platform/win/helpmgr.cpp), where the simulation reads them.
#include "win/helpmgr.hpp"

#define HELPMGR_ENTRY extern "C" __attribute__((visibility("default")))

HELPMGR_ENTRY HWND Win32CreateHelpInstance(HAB hab, PHELPINIT init)
{
  return nexa::help::createInstance(hab, init);
}

HELPMGR_ENTRY BOOL Win32AssociateHelpInstance(HWND instance, HWND window)
{
  return nexa::help::associateInstance(instance, window);
}

HELPMGR_ENTRY BOOL Win32LoadHelpTable(HWND instance, USHORT id, HMODULE module)
{
  return nexa::help::loadHelpTable(instance, id, module);
}

HELPMGR_ENTRY BOOL Win32DestroyHelpInstance(HWND instance)
{
  return nexa::help::destroyInstance(instance);
}

HELPMGR_ENTRY HWND Win32QueryHelpInstance(HWND window)
{
  return nexa::help::queryInstance(window);
}
