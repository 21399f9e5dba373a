// Modules loaded by name: one IDLLModule per name in the module set, loaded
// with its first use and freed with its last.
#include <ireslib.hpp>

#include <idtorerr.hpp>
#include <iexchelp.hpp>
#include <ireslint.hpp>

#include <nexa/kernel.h>

#include <cctype>

using voskui::detail::findInSet;
using voskui::detail::moduleSet;
using voskui::detail::resourceLibraryLock;

namespace {

// Under the lock: the module leaves the set and is deleted once nothing
// uses it.
void dropIfUnused(IDLLModule* module)
{
  // Null is accepted and a module in use is left alone. The key leaves the set before the delete,
  // so the set never holds a dead pointer. Callers must not use the module after this call.
  if (module && module->useCount.load() == 0) {
    moduleSet().removeElementWithKey(module);
    delete module;
  }
}

IString upperCase(const char* name)
{
  IString upper(name);
  // IString positions start at 1, so the loop includes length(). The cast to unsigned char is
  // needed because toupper is undefined for negative values, which a signed char gives above 127.
  for (unsigned i = 1; i <= upper.length(); ++i)
    upper[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
  return upper;
}

}  // namespace

// ---- IDLLModule --------------------------------------------------------------

IDLLModule::IDLLModule(const char* name, const IModuleHandle& handle, unsigned long uses)
  : name(name), handle(handle), useCount(static_cast<std::uint32_t>(uses))
{
}

unsigned long IDLLModule::addRef()
{
  // Only the step from 0 to 1 loads, so a module adopted with one use skips this. The count rises
  // after the load has succeeded; a failure leaves it at 0. Test and increment are separate steps,
  // so the atomic count does not replace the resource library lock.
  if (useCount.load() == 0) {
    char failedName[100] = "";
    HMODULE loaded = 0;
    APIRET rc = DosLoadModule(failedName, sizeof failedName, name, &loaded);
    // A zero handle is a failure even when the call reports success; ERROR_INVALID_HANDLE then
    // stands in for the missing error code.
    if (rc != NO_ERROR || loaded == 0)
      ITHROWSYSTEMERROR(rc != NO_ERROR ? rc : ERROR_INVALID_HANDLE,
                        IString("DosLoadModule : ") + name, "ireslib1", "IDLLModule::addRef()",
                        IExceptionHelper::accessError, IException::recoverable);
    handle = loaded;
  }
  return ++useCount;
}

unsigned long IDLLModule::removeRef()
{
  // Keeps the unsigned count from wrapping below 0 when there is no use to give back.
  if (useCount.load() == 0)
    return 0;
  // Going from 2 to 1 leaves the module loaded; going from 1 to 0 frees it. The count is already 0
  // if the free then throws, which lets callers drop the entry in their catch blocks.
  unsigned long uses = --useCount;
  if (uses == 0) {
    APIRET rc = DosFreeModule(handle.handleValue());
    handle = 0;  // cleared also when the free failed: the handle is spent either way
    if (rc != NO_ERROR)
      ITHROWSYSTEMERROR(rc, IString("DosFreeModule : ") + name, "ireslib1", "IDLLModule::removeRef()",
                        IExceptionHelper::accessError, IException::recoverable);
  }
  return uses;
}

// ---- IDynamicLinkLibrary ------------------------------------------------------

IDynamicLinkLibrary::IDynamicLinkLibrary(const char* name) : module(0)
{
  // The object then stays without a module: handle() gives 0, isLoaded() is false and the
  // destructor has nothing to release.
  if (!name)
    return;
  IResourceLock lock(resourceLibraryLock());
  // Covers the search, the add and the first load, so two threads that ask for the same name end
  // up with one IDLLModule. The name is compared as given, not as a resolved path.
  IDLLModule* found = findInSet(moduleSet(), [&](IDLLModule* each) { return each->name == name; });
  if (!found) {
    found = new IDLLModule(name);
    moduleSet().add(found);
  }
  module = found;
  addRef();  // a failed load leaves the module in the set, unused: the next object tries again
}

IDynamicLinkLibrary::IDynamicLinkLibrary(const IModuleHandle& handle) : module(0)
{
  IResourceLock lock(resourceLibraryLock());
  // Entries with no use are skipped: their handle is 0 and says nothing about a loaded module.
  IDLLModule* found = findInSet(moduleSet(), [&](IDLLModule* each) {
    return each->useCount.load() != 0 && each->handle.handleValue() == handle.handleValue();
  });
  if (!found) {
    char name[512];
    // Runs before an entry is made, so a failure here leaves nothing in the set to undo.
    if (APIRET rc = DosQueryModuleName(handle.handleValue(), sizeof name, name))
      ITHROWSYSTEMERROR(rc, "DosQueryModuleName", "ireslib1",
                        "IDynamicLinkLibrary::IDynamicLinkLibrary(const IModuleHandle&)",
                        IExceptionHelper::accessError, IException::recoverable);
    // One use belongs to the program that loaded the module, so the
    // library's releases never bring it to 0 and never free it.
    found = new IDLLModule(name, handle, 1);
    moduleSet().add(found);
  }
  module = found;
  // For a newly adopted module the count goes from 1 to 2, and back to 1 when this object goes. A
  // module already in use through its name simply gains one.
  addRef();
}

IDynamicLinkLibrary::IDynamicLinkLibrary(const IDynamicLinkLibrary& other)
  : IResourceLibrary(), module(other.module)
{
  if (module) {
    IResourceLock lock(resourceLibraryLock());
    module->addRef();
  }
}

IDynamicLinkLibrary& IDynamicLinkLibrary::operator=(const IDynamicLinkLibrary& other)
{
  // When both objects share a module, or neither has one, the counts are already right.
  if (this == &other || module == other.module)
    return *this;
  IResourceLock lock(resourceLibraryLock());
  // The new use is taken before the old one is given up. If this throws, the object still holds
  // its previous module.
  if (other.module)
    other.module->addRef();
  IDLLModule* previous = module;
  // Switched before the release, so that if freeing the previous module throws, this object
  // already holds the new one and its use.
  module = other.module;
  if (previous && previous->useCount.load() != 0) {
    try {
      previous->removeRef();
    } catch (...) {
      dropIfUnused(previous);
      throw;
    }
  }
  dropIfUnused(previous);
  return *this;
}

IDynamicLinkLibrary::~IDynamicLinkLibrary() noexcept(false)
{
  if (!module)
    return;
  runDestructorStep([this] {
    IResourceLock lock(resourceLibraryLock());
    IDLLModule* mine = module;
    module = 0;
    // A handle of 0 means the module is not loaded, so there is no use to give back and only the
    // entry may have to go.
    if (mine->handle.handleValue() == 0) {
      dropIfUnused(mine);
      return;
    }
    try {
      mine->removeRef();
    } catch (...) {
      // The count has reached 0 even though the free failed, so the entry is dropped before the
      // error goes on.
      dropIfUnused(mine);
      throw;
    }
    dropIfUnused(mine);
  });
}

unsigned long IDynamicLinkLibrary::addRef()
{
  return module ? module->addRef() : 0;
}

unsigned long IDynamicLinkLibrary::removeRef()
{
  return module ? module->removeRef() : 0;
}

unsigned long IDynamicLinkLibrary::addRef(const IModuleHandle& handle)
{
  IResourceLock lock(resourceLibraryLock());
  // Only a module in use can match, so this call adds to a count but never causes a load.
  IDLLModule* found = findInSet(moduleSet(), [&](IDLLModule* each) {
    return each->useCount.load() != 0 && each->handle.handleValue() == handle.handleValue();
  });
  return found ? found->addRef() : 0;
}

unsigned long IDynamicLinkLibrary::removeRef(const IModuleHandle& handle)
{
  IResourceLock lock(resourceLibraryLock());
  IDLLModule* found = findInSet(moduleSet(), [&](IDLLModule* each) {
    return each->useCount.load() != 0 && each->handle.handleValue() == handle.handleValue();
  });
  // The last use frees the module, but the entry stays in the set because library objects may
  // still point to it; their destructors drop it.
  return found ? found->removeRef() : 0;
}

IString IDynamicLinkLibrary::fileName() const
{
  char name[512];
  // Asks the system by handle instead of returning the stored name. Shared bitmaps and icons are
  // matched by this result.
  if (APIRET rc = DosQueryModuleName(handle().handleValue(), sizeof name, name))
    ITHROWSYSTEMERROR(rc, "DosQueryModuleName", "ireslib1", "IDynamicLinkLibrary::fileName() const",
                      IExceptionHelper::accessError, IException::recoverable);
  return IString(name);
}

IBase::Boolean IDynamicLinkLibrary::isLoaded() const
{
  return module && module->handle.handleValue() != 0;
}

IModuleHandle IDynamicLinkLibrary::handle() const
{
  return module ? module->handle : IModuleHandle(0);
}

IString IDynamicLinkLibrary::shortText() const
{
  return IString("IDynamicLinkLibrary(Filename(") + fileName() + "))";
}

IString IDynamicLinkLibrary::debugText() const
{
  return shortText();
}

void* IDynamicLinkLibrary::procAddress(const char* name) const
{
  PFN address = nullptr;
  // Ordinal 0 asks for a lookup by name. The name is tried as given, then in upper case, as in
  // "myProc" and "MYPROC"; an error reports the code of the last try.
  APIRET rc = DosQueryProcAddr(handle().handleValue(), 0, name, &address);
  if (rc != NO_ERROR && name)
    rc = DosQueryProcAddr(handle().handleValue(), 0, upperCase(name), &address);
  if (rc != NO_ERROR)
    ITHROWSYSTEMERROR(rc, IString("DosQueryProcAddr: ") + name, "ireslib1",
                      "IDynamicLinkLibrary::procAddress(const char*) const",
                      IExceptionHelper::accessError, IException::recoverable);
  return reinterpret_cast<void*>(address);
}

void* IDynamicLinkLibrary::procAddress(unsigned long ordinal) const
{
  PFN address = nullptr;
  if (APIRET rc = DosQueryProcAddr(handle().handleValue(), ordinal, nullptr, &address))
    ITHROWSYSTEMERROR(rc, IString("DosQueryProcAddr #: ") + IString(ordinal), "ireslib1",
                      "IDynamicLinkLibrary::procAddress(unsigned long) const",
                      IExceptionHelper::accessError, IException::recoverable);
  return reinterpret_cast<void*>(address);
}

IBase::Boolean IDynamicLinkLibrary::isEntryPoint32Bit(const char* name) const
{
  ULONG type = 0;
  // The name is looked up only as given, with no second try in upper case.
  if (APIRET rc = DosQueryProcType(handle().handleValue(), 0, name, &type))
    ITHROWSYSTEMERROR(rc, IString("DosQueryProcType: ") + name, "ireslib1",
                      "IDynamicLinkLibrary::isEntryPoint32Bit(const char*) const",
                      IExceptionHelper::accessError, IException::recoverable);
  return type == PT_32BIT;
}

IBase::Boolean IDynamicLinkLibrary::isEntryPoint32Bit(unsigned long ordinal) const
{
  ULONG type = 0;
  if (APIRET rc = DosQueryProcType(handle().handleValue(), ordinal, nullptr, &type))
    ITHROWSYSTEMERROR(rc, IString("DosQueryProcType #: ") + IString(ordinal), "ireslib1",
                      "IDynamicLinkLibrary::isEntryPoint32Bit(unsigned long) const",
                      IExceptionHelper::accessError, IException::recoverable);
  return type == PT_32BIT;
}

// ---- IDynamicProcedure ----------------------------------------------------------

IDynamicProcedure::IDynamicProcedure(const char* name, const IDynamicLinkLibrary& library)
  : entryPoint(0), library(new IDynamicLinkLibrary(library)), reserved(0), name(name)
{
  // A constructor that throws runs no destructor, so the library copy is deleted here; otherwise
  // its use would keep the module loaded.
  try {
    entryPoint = this->library->procAddress(name);
  } catch (...) {
    delete this->library;
    throw;
  }
}

IDynamicProcedure::~IDynamicProcedure()
{
  // Giving back the copy's use may unload the module, after which the entry point must not be
  // called. The destructor is noexcept by default, so an exception that escaped would end the
  // program.
  try {
    delete library;
  } catch (const IException&) {
    // A module that cannot be freed stays loaded; nothing else is lost.
  }
}
