// Icons and pointers loaded from resource libraries and copies of the
// system's pointers, shared through the pointer set by id and library.
#include <ireslib.hpp>

#include <iexchelp.hpp>
#include <ireslint.hpp>

#include <nexa/win.h>

using voskui::detail::findInSet;
using voskui::detail::pointerSet;
using voskui::detail::resourceLibraryLock;

namespace {

using Entry = IResourceLibraryPointerEntry;


// Callers hold the lock. The entry starts with a count of 0, and the handle objects made from its
// value add the uses.
void record(unsigned long id, unsigned long handle, const IString& library)
{
  pointerSet().add(new Entry{static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(handle), library, {0}});
}

}  // namespace

IPointerHandle IResourceLibrary::loadIcon(unsigned long id, IBase::Boolean share) const
{
  IString library = fileName();
  // Held across search, load and record, so two threads cannot both load the same shared icon. The
  // returned handle is made before the lock goes, so a found entry cannot be deleted before its
  // use is added.
  IResourceLock lock(resourceLibraryLock());
  if (share) {
    Entry* found = findInSet(pointerSet(), [&](Entry* entry) {
      return entry->id == id && entry->libraryName == library;
    });
    if (found)
      return IPointerHandle(found->handle);
  }
  HPOINTER pointer = WinLoadPointer(HWND_DESKTOP, handle().handleValue(), id);
  if (!pointer)
    ITHROWGUIERROR(voskui::detail::resourceCallName("WinLoadPointer", id), "ireslib3",
                   "IResourceLibrary::loadIcon(unsigned long,IBase::Boolean) const",
                   IExceptionHelper::accessError, IException::recoverable);
  // Must come before the handle is made: a value that is not recorded is carried without counting
  // and never deleted.
  if (share)
    record(id, pointer, library);
  return IPointerHandle(pointer);
}

IPointerHandle IResourceLibrary::loadPointer(unsigned long id, IBase::Boolean share) const
{
  // One system call loads both kinds, so a shared icon and pointer with the same id and library
  // use one entry.
  return loadIcon(id, share);
}

unsigned long IResourceLibrary::addRef(const IPointerHandle& pointer)
{
  return voskui::detail::addUse(pointerSet(), pointer.handleValue());
}

unsigned long IResourceLibrary::removeRef(const IPointerHandle& pointer)
{
  return voskui::detail::releaseUse(pointerSet(), pointer.handleValue(), WinDestroyPointer, "WinDestroyPointer", "ireslib3",
                                    "IResourceLibrary::removeRef(const IPointerHandle&)");
}

unsigned long IResourceLibrary::systemPointer(unsigned long number, IBase::Boolean copy)
{
  HPOINTER pointer = WinQuerySysPointer(HWND_DESKTOP, static_cast<LONG>(number), copy ? TRUE : FALSE);
  if (!pointer)
    ITHROWGUIERROR("WinQuerySysPointer", "ireslib3",
                   "IResourceLibrary::systemPointer(unsigned long,IBase::Boolean)",
                   IExceptionHelper::accessError, IException::recoverable);
  // The shared system pointer stays out of the set, so no release destroys it. Each copy gets an
  // entry of its own.
  if (copy) {
    IResourceLock lock(resourceLibraryLock());
    record(number, pointer, IString());
  }
  return pointer;
}
