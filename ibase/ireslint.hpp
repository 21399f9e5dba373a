// ireslint.hpp: the resource libraries' shared records: the one lock, the
// module set, and the bitmap and pointer sets with their entries.
#ifndef IRESLINT_HPP
#define IRESLINT_HPP

#include <ireslib.hpp>
#include <ireslock.hpp>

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

// "<call>(IResourceId:<id>)": how a failed resource load names its call.
IString resourceCallName(const char* call, unsigned long id);

}  // namespace voskui::detail

#endif
