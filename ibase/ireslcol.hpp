// ireslcol.hpp: the resource libraries' process-wide sets, each keyed by
// its element pointer and walked to find a module by name or an entry by
// handle:
//   IDynamicLinkLibrary::ModuleSet  (typedef IDynamicLinkLibraryModuleSet ModuleSet;)
//   IResourceLibrary::BitmapSet     (typedef IResourceLibraryBitmapSet BitmapSet;)
//   IResourceLibrary::PointerSet    (typedef IResourceLibraryPointerSet PointerSet;)
// The entries are the resource library's own records; the sets own nothing.
#ifndef IRESLCOL_HPP
#define IRESLCOL_HPP

#include <iavlkss.hpp>

class IDLLModule;
// A counted bitmap: id, handle, library name, use count, size.
struct IResourceLibraryBitmapEntry;
// A counted pointer or icon: id, handle, library name, use count.
struct IResourceLibraryPointerEntry;

using IDynamicLinkLibraryModuleSet = ISortedKeySet<IDLLModule*, IDLLModule*>;
using IResourceLibraryBitmapSet =
  ISortedKeySet<IResourceLibraryBitmapEntry*, IResourceLibraryBitmapEntry*>;
using IResourceLibraryPointerSet =
  ISortedKeySet<IResourceLibraryPointerEntry*, IResourceLibraryPointerEntry*>;

#endif
