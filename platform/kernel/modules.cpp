// Modules: shared libraries loaded by module name through dlopen, shared by
// every load of the same file, and the resource tables they carry.
#include "kernel/modules.hpp"

#include "kernel/calls.hpp"
#include "kernel/drives.hpp"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace nexa::detail {
namespace {

struct LoadedModule {
  std::string path;  // the file's canonical path: two loads of one file share a record
  void* library = nullptr;
  ULONG uses = 0;   // loads not yet freed; at 0 the handle is gone for callers
  ULONG holds = 0;  // resources read from it that are still held
};

struct ModuleTable {
  std::mutex mutex;
  std::map<HMODULE, LoadedModule> modules;
  HMODULE next = 0x100;  // handles are never given out twice
  // DosGetResource answers not yet freed, each with the module it holds.
  std::multimap<const void*, HMODULE> givenResources;
};

ModuleTable& table()
{
  static ModuleTable* modules = new ModuleTable;  // lives until the process ends
  return *modules;
}

// The main program, as dlsym sees it.
void* mainProgram()
{
  static void* program = dlopen(nullptr, RTLD_NOW);
  return program;
}

// A module name is a name, never a path: nothing in it may lead the search
// out of the module folder.
bool isValidModuleName(std::string_view name)
{
  if (name.empty() || name.size() > 255)
    return false;
  if (name.find_first_of("/\\:") != std::string_view::npos)
    return false;
  return name.find("..") == std::string_view::npos;
}

// The folders searched in order: NEXA_LIBPATH's (the application's modules
// may be there alone), then the nexa library's own.
std::vector<std::string> moduleFolders()
{
  std::vector<std::string> folders;
  if (const char* libpath = std::getenv("NEXA_LIBPATH"); libpath && *libpath)
    folders.emplace_back(libpath);
  if (std::string own = libraryDirectory(); !own.empty())
    folders.push_back(std::move(own));
  return folders;
}

// The canonical path of the module's file, or empty when none exists.
std::string findModuleFile(std::string_view name)
{
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const std::string& folder : moduleFolders()) {
    for (const std::string& file : {"lib" + lower + ".so", std::string(name) + ".so"}) {
      std::error_code error;
      std::filesystem::path candidate = std::filesystem::path(folder) / file;
      if (std::filesystem::is_regular_file(candidate, error))
        return std::filesystem::canonical(candidate, error).string();
    }
  }
  return {};
}

void copyCutTo(PSZ buffer, ULONG size, const std::string& text)
{
  if (!buffer || size == 0)
    return;
  std::size_t n = std::min<std::size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// Under the table lock: the dlopen handle of a module (the main program for
// 0), or null.
void* libraryOf(HMODULE module)
{
  if (module == 0)
    return mainProgram();
  auto& modules = table().modules;
  auto it = modules.find(module);
  return it == modules.end() || it->second.uses == 0 ? nullptr : it->second.library;
}

// Whether `symbol` lies in the module's own file rather than in a library it
// depends on (dlsym searches those too). The main program's search is taken
// as it is.
bool isOwnSymbol(void* library, void* symbol)
{
  if (library == mainProgram())
    return true;
  link_map* map = nullptr;
  Dl_info info{};
  if (dlinfo(library, RTLD_DI_LINKMAP, &map) != 0 || !map || !dladdr(symbol, &info))
    return false;
  return info.dli_fbase == reinterpret_cast<void*>(map->l_addr) ||
         (info.dli_fname && map->l_name && std::strcmp(info.dli_fname, map->l_name) == 0);
}

void* ownSymbol(void* library, const char* name)
{
  void* symbol = dlsym(library, name);
  return symbol && isOwnSymbol(library, symbol) ? symbol : nullptr;
}

// Under the table lock: counts one more use of the file's record, when
// it is loaded already.
bool useLoadedLocked(ModuleTable& modules, const std::string& path, HMODULE& module)
{
  for (auto& [handle, loaded] : modules.modules) {
    if (loaded.path == path && loaded.uses > 0) {
      ++loaded.uses;
      module = handle;
      return true;
    }
  }
  return false;
}

bool useLoaded(ModuleTable& modules, const std::string& path, HMODULE& module)
{
  std::lock_guard lock(modules.mutex);
  return useLoadedLocked(modules, path, module);
}

}  // namespace

// Under the table lock: a module no longer loaded nor held, taken out of
// the table; its library is for the caller to close after the lock.
void* takeUnused(ModuleTable& modules, std::map<HMODULE, LoadedModule>::iterator it)
{
  if (it->second.uses > 0 || it->second.holds > 0)
    return nullptr;
  void* library = it->second.library;
  modules.modules.erase(it);
  return library;
}

HeldResource::HeldResource(const NEXA_RESOURCE* resource, HMODULE module)
    : resource_(resource), module_(module) {}

HeldResource::HeldResource(HeldResource&& other) noexcept
    : resource_(std::exchange(other.resource_, nullptr)), module_(std::exchange(other.module_, 0)) {}

HeldResource& HeldResource::operator=(HeldResource&& other) noexcept
{
  if (this != &other) {
    HeldResource old(std::move(*this));
    resource_ = std::exchange(other.resource_, nullptr);
    module_ = std::exchange(other.module_, 0);
  }
  return *this;
}

HeldResource::~HeldResource()
{
  if (resource_)
    releaseModuleHold(module_);
}

void releaseModuleHold(HMODULE module)
{
  if (module == 0)
    return;  // the program itself is never unloaded
  void* unload = nullptr;
  {
    ModuleTable& modules = table();
    std::lock_guard lock(modules.mutex);
    auto it = modules.modules.find(module);
    if (it == modules.modules.end() || it->second.holds == 0)
      return;
    --it->second.holds;
    unload = takeUnused(modules, it);
  }
  if (unload)
    dlclose(unload);
}

HeldResource findResource(HMODULE module, ULONG type, ULONG id, APIRET* rc)
{
  ModuleTable& modules = table();
  std::lock_guard lock(modules.mutex);
  void* library = libraryOf(module);
  if (!library) {
    *rc = ERROR_INVALID_HANDLE;
    return {};
  }
  *rc = ERROR_RESOURCE_NOT_FOUND;
  auto* resources = static_cast<const NEXA_RESOURCE_TABLE*>(ownSymbol(library, NEXA_RESOURCES_SYMBOL));
  if (!resources)
    return {};
  for (ULONG i = 0; i < resources->count; ++i) {
    const NEXA_RESOURCE& resource = resources->resources[i];
    if (resource.type == type && resource.id == id) {
      *rc = NO_ERROR;
      if (module != 0)
        ++modules.modules.at(module).holds;
      return HeldResource(&resource, module);
    }
  }
  return {};
}

ULONG loadedModuleCount()
{
  std::lock_guard lock(table().mutex);
  return static_cast<ULONG>(table().modules.size());
}

}  // namespace nexa::detail

using namespace nexa::detail;

APIRET DosLoadModule(PSZ failName, ULONG failNameSize, PCSZ moduleName, HMODULE* module)
{
  if (auto injected = enterCall("DosLoadModule"))
    return injected.rc;
  if (!module || !moduleName)
    return ERROR_INVALID_PARAMETER;
  *module = 0;
  if (!isValidModuleName(moduleName))
    return ERROR_INVALID_NAME;
  std::string path = findModuleFile(moduleName);
  if (path.empty()) {
    copyCutTo(failName, failNameSize, moduleName);
    return ERROR_MOD_NOT_FOUND;
  }
  ModuleTable& modules = table();
  if (useLoaded(modules, path, *module))
    return NO_ERROR;
  // Loading runs the module's static constructors, which may call the
  // platform (load modules, read resources): not under the table lock.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    const char* reason = dlerror();
    copyCutTo(failName, failNameSize, reason ? reason : moduleName);
    return ERROR_BAD_FORMAT;
  }
  bool raced;
  {
    std::lock_guard lock(modules.mutex);
    raced = useLoadedLocked(modules, path, *module);
    if (!raced) {
      *module = modules.next++;
      modules.modules[*module] = LoadedModule{path, library, 1};
    }
  }
  if (raced)
    dlclose(library);  // another thread's load of the same file came first
  return NO_ERROR;
}

APIRET DosFreeModule(HMODULE module)
{
  if (auto injected = enterCall("DosFreeModule"))
    return injected.rc;
  void* unload = nullptr;
  {
    ModuleTable& modules = table();
    std::lock_guard lock(modules.mutex);
    auto it = modules.modules.find(module);
    if (it == modules.modules.end() || it->second.uses == 0)
      return ERROR_INVALID_HANDLE;
    --it->second.uses;
    unload = takeUnused(modules, it);  // kept while resources read from it are held
  }
  if (unload)
    dlclose(unload);
  return NO_ERROR;
}

APIRET DosQueryModuleName(HMODULE module, ULONG size, PCH buffer)
{
  if (auto injected = enterCall("DosQueryModuleName"))
    return injected.rc;
  if (!buffer)
    return ERROR_INVALID_PARAMETER;
  std::string path;
  if (module == 0) {
    char link[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", link, sizeof link);
    if (n <= 0)
      return ERROR_INVALID_HANDLE;
    path.assign(link, static_cast<std::size_t>(n));
  } else {
    std::lock_guard lock(table().mutex);
    auto it = table().modules.find(module);
    if (it == table().modules.end() || it->second.uses == 0)
      return ERROR_INVALID_HANDLE;
    path = it->second.path;
  }
  if (path.size() + 1 > size)
    return ERROR_BAD_LENGTH;
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return NO_ERROR;
}

namespace {

// Under the table lock: the entry point of name, or of ordinal for a null
// name.
APIRET findEntry(HMODULE module, ULONG ordinal, PCSZ name, void** address)
{
  void* library = libraryOf(module);
  if (!library)
    return ERROR_INVALID_HANDLE;
  if (!name) {
    auto* ordinals = static_cast<const NEXA_ORDINAL*>(ownSymbol(library, NEXA_ORDINALS_SYMBOL));
    for (; ordinals && ordinals->ordinal != 0; ++ordinals) {
      if (ordinals->ordinal == ordinal) {
        name = ordinals->name;
        break;
      }
    }
    if (!name || ordinal == 0)
      return ERROR_PROC_NOT_FOUND;
  }
  *address = ownSymbol(library, name);
  return *address ? NO_ERROR : ERROR_PROC_NOT_FOUND;
}

}  // namespace

// Under the table lock: the entry point's address, for the two queries.
APIRET queryEntry(HMODULE module, ULONG ordinal, PCSZ name, void** address)
{
  std::lock_guard lock(table().mutex);
  return findEntry(module, ordinal, name, address);
}

APIRET DosQueryProcAddr(HMODULE module, ULONG ordinal, PCSZ name, PFN* address)
{
  if (auto injected = enterCall("DosQueryProcAddr"))
    return injected.rc;
  if (!address)
    return ERROR_INVALID_PARAMETER;
  void* entry = nullptr;
  APIRET rc = queryEntry(module, ordinal, name, &entry);
  *address = reinterpret_cast<PFN>(entry);
  return rc;
}

APIRET DosQueryProcType(HMODULE module, ULONG ordinal, PCSZ name, PULONG type)
{
  if (auto injected = enterCall("DosQueryProcType"))
    return injected.rc;
  if (!type)
    return ERROR_INVALID_PARAMETER;
  void* entry = nullptr;
  APIRET rc = queryEntry(module, ordinal, name, &entry);
  if (rc == NO_ERROR)
    *type = PT_32BIT;
  return rc;
}

APIRET DosGetResource(HMODULE module, ULONG type, ULONG id, PPVOID data)
{
  if (auto injected = enterCall("DosGetResource"))
    return injected.rc;
  if (!data)
    return ERROR_INVALID_PARAMETER;
  *data = nullptr;
  APIRET rc = NO_ERROR;
  HeldResource resource = findResource(module, type, id, &rc);
  if (!resource)
    return rc;
  std::lock_guard lock(table().mutex);
  table().givenResources.emplace(resource->data, resource.module());
  *data = const_cast<void*>(resource->data);
  resource.keep();  // until DosFreeResource
  return NO_ERROR;
}

APIRET DosQueryResourceSize(HMODULE module, ULONG type, ULONG id, PULONG size)
{
  if (auto injected = enterCall("DosQueryResourceSize"))
    return injected.rc;
  if (!size)
    return ERROR_INVALID_PARAMETER;
  APIRET rc = NO_ERROR;
  HeldResource resource = findResource(module, type, id, &rc);
  *size = resource ? resource->size : 0;
  return rc;
}

APIRET DosFreeResource(PVOID data)
{
  if (auto injected = enterCall("DosFreeResource"))
    return injected.rc;
  HMODULE module = 0;
  {
    std::lock_guard lock(table().mutex);
    auto it = table().givenResources.find(data);
    if (it == table().givenResources.end())
      return ERROR_INVALID_ADDRESS;
    module = it->second;
    table().givenResources.erase(it);
  }
  releaseModuleHold(module);
  return NO_ERROR;
}
