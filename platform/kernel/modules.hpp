// Loaded modules and the resource tables they carry, for the window system
// and the graphics calls that load resources.
#ifndef NEXA_KERNEL_MODULES_HPP
#define NEXA_KERNEL_MODULES_HPP

#include <nexa/kernel.h>

namespace nexa::detail {

// The record of resource (type, id) in the module's table, or null with
// *rc set: ERROR_INVALID_HANDLE for an unknown module,
// ERROR_RESOURCE_NOT_FOUND when its table has no such record. The record's
// data stays valid while the module is loaded.
const NEXA_RESOURCE* findResource(HMODULE module, ULONG type, ULONG id, APIRET* rc);

// The number of modules loaded now (the executable not counted).
ULONG loadedModuleCount();

}  // namespace nexa::detail

#endif
