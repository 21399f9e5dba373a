// ireslint.hpp: the resource libraries' shared records: the one lock, the
// module set, and the bitmap and pointer sets with their entries.
#ifndef IRESLINT_HPP
#define IRESLINT_HPP

#include <ireslib.hpp>
#include <iexchelp.hpp>
#include <ireslock.hpp>

#include <nexa/base.h>

#include <atomic>
#include <cstdint>

struct IResourceLibraryBitmapEntry {
  std::uint32_t id;           // the resource number, or the system bitmap number
  std::uint32_t handle;
  IString libraryName;        // empty for a system bitmap
  std::atomic<std::uint32_t> useCount;
  ISize size;                 // asked for at load time; (0, 0) for its own size
};

struct IResourceLibraryPointerEntry {
  std::uint32_t id;
  std::uint32_t handle;
  IString libraryName;        // empty for a system pointer
  std::atomic<std::uint32_t> useCount;
};

namespace voskui::detail {

// The resource-library lock: guards the three sets and every use count in
// them. Made on first use, never freed. Every holder waits without limit.
IPrivateResource& resourceLibraryLock();
IDynamicLinkLibrary::ModuleSet& moduleSet();
IResourceLibrary::BitmapSet& bitmapSet();
IResourceLibrary::PointerSet& pointerSet();

// The first element of the set for which `matches` is true, or null. The
// caller holds the lock.
template <class Set, class Match>
auto findInSet(Set& set, Match matches) -> std::remove_reference_t<decltype(set.elementAt(
  std::declval<typename Set::Cursor&>()))>
{
  typename Set::Cursor cursor(set);
  for (bool more = set.setToFirst(cursor); more; more = set.setToNext(cursor))
    if (matches(set.elementAt(cursor)))
      return set.elementAt(cursor);
  return nullptr;
}

// One use more of the entry recording `handle`; the new count, 0 when no
// entry records it.
template <class Set>
unsigned long addUse(Set& set, unsigned long handle)
{
  IResourceLock lock(resourceLibraryLock());
  auto entry = findInSet(set, [&](auto each) { return each->handle == handle; });
  return entry ? ++entry->useCount : 0;
}

// One use less; at the last, `destroy` deletes the bitmap or pointer (a
// failure raises as a failed call `call`, the entry staying in the set) and
// the entry leaves the set. The new count, 0 when no entry records it.
template <class Set>
unsigned long releaseUse(Set& set, unsigned long handle, BOOL (*destroy)(ULONG), const char* call,
                         const char* file, const char* signature)
{
  IResourceLock lock(resourceLibraryLock());
  auto entry = findInSet(set, [&](auto each) { return each->handle == handle; });
  if (!entry || entry->useCount.load() == 0)
    return 0;
  unsigned long uses = --entry->useCount;
  if (uses == 0) {
    if (!destroy(entry->handle))
      ITHROWGUIERROR(call, file, signature, IExceptionHelper::accessError, IException::recoverable);
    set.removeElementWithKey(entry);
    delete entry;
  }
  return uses;
}

// "<call>(IResourceId:<id>)": how a failed resource load names its call.
IString resourceCallName(const char* call, unsigned long id);

}  // namespace voskui::detail

#endif
