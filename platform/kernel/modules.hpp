// Loaded modules and the resource tables they carry, for the window system
// and the graphics calls that load resources.
#ifndef NEXA_KERNEL_MODULES_HPP
#define NEXA_KERNEL_MODULES_HPP

#include <nexa/kernel.h>

namespace nexa::detail {

// A resource record of a loaded module. While the holder lives the module
// stays loaded, even when another thread frees the module's last load, so
// the record and its data stay valid.
class HeldResource {
public:
  HeldResource() = default;
  HeldResource(const NEXA_RESOURCE* resource, HMODULE module);
  HeldResource(HeldResource&& other) noexcept;
  HeldResource& operator=(HeldResource&& other) noexcept;
  ~HeldResource();

  explicit operator bool() const { return resource_ != nullptr; }
  const NEXA_RESOURCE* operator->() const { return resource_; }
  const NEXA_RESOURCE* get() const { return resource_; }
  HMODULE module() const { return module_; }
  // Gives the hold to the caller, who ends it with releaseModuleHold.
  void keep() { resource_ = nullptr; module_ = 0; }

private:
  const NEXA_RESOURCE* resource_ = nullptr;
  HMODULE module_ = 0;
};

// The record of resource (type, id) in the module's table, held, or none
// with *rc set: ERROR_INVALID_HANDLE for an unknown module,
// ERROR_RESOURCE_NOT_FOUND when its table has no such record.
HeldResource findResource(HMODULE module, ULONG type, ULONG id, APIRET* rc);
// Ends one hold of a module (a HeldResource given away with keep()); the
// module is unloaded when it has neither loads nor holds left.
void releaseModuleHold(HMODULE module);

// The number of modules loaded now (the executable not counted).
ULONG loadedModuleCount();

}  // namespace nexa::detail

#endif
