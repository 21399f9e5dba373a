// Bitmaps loaded from resource libraries and the system's bitmaps, shared
// through the bitmap set by id, library and size.
#include <ireslib.hpp>

#include <iexchelp.hpp>
#include <ireslint.hpp>

#include <nexa/gpi.h>
#include <nexa/win.h>

using voskui::detail::bitmapSet;
using voskui::detail::findInSet;
using voskui::detail::resourceLibraryLock;

namespace {

using Entry = IResourceLibraryBitmapEntry;


// Under the lock: a new entry, with no use yet.
void record(unsigned long id, unsigned long handle, const IString& library, const ISize& size)
{
  bitmapSet().add(new Entry{static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(handle),
                            library, {0}, size});
}

// The steps of a load, each remembering the first call that failed.
class BitmapLoad {
public:
  const char* failedCall = 0;

  void failed(const char* call)
  {
    if (!failedCall)
      failedCall = call;
  }

  // Loads the resource into a memory space and copies it into a bitmap of
  // its own, which is the result (0 when a step failed). Everything else
  // is released again.
  HBITMAP run(HMODULE module, unsigned long id, const ISize& size)
  {
    HAB anchorBlock = WinQueryAnchorBlock(HWND_DESKTOP);
    DEVOPENSTRUC open{nullptr, "DISPLAY", nullptr, nullptr, nullptr};
    HDC context = DevOpenDC(anchorBlock, OD_MEMORY, "*", 5, &open, 0);
    HPS space = 0;
    if (!context) {
      failed("DevOpenDC");
    } else {
      SIZEL noSize{0, 0};
      space = GpiCreatePS(anchorBlock, context, &noSize, PU_PELS | GPIF_DEFAULT | GPIT_MICRO | GPIA_ASSOC);
      if (!space)
        failed("GpiCreatePS");
    }
    HBITMAP loaded = 0;
    HBITMAP result = 0;
    if (space) {
      loaded = GpiLoadBitmap(space, module, id, size.width(), size.height());
      if (!loaded)
        failed("GpiLoadBitmap");
    }
    if (loaded)
      result = copy(space, loaded);
    if (loaded && !GpiDeleteBitmap(loaded))
      failedCall = "GpiDeleteBitmap";  // replaces an earlier failure's name
    if (space && !GpiDestroyPS(space))
      failed("GpiDestroyPS");
    if (context && DevCloseDC(context) == DEV_ERROR)
      failed("DevCloseDC");
    if (failedCall && result) {
      // A load that fails keeps nothing: the copy would have no owner.
      GpiDeleteBitmap(result);
      result = 0;
    }
    return result;
  }

private:
  HBITMAP copy(HPS space, HBITMAP loaded)
  {
    BITMAPINFOHEADER2 header{};
    header.cbFix = sizeof header;
    if (!GpiQueryBitmapInfoHeader(loaded, &header)) {
      failed("GpiQueryBitmapInfoHeader");
      return 0;
    }
    HBITMAP result = GpiCreateBitmap(space, &header, 0, nullptr, nullptr);
    if (!result) {
      failed("GpiCreateBitmap");
      return 0;
    }
    GpiSetBitmap(space, result);
    POINTL points[3] = {{0, 0}, {LONG(header.cx) - 1, LONG(header.cy) - 1}, {0, 0}};
    if (GpiWCBitBlt(space, loaded, 3, points, ROP_SRCCOPY, BBO_IGNORE) != GPI_OK)
      failed("GpiWCBitBlt");
    GpiSetBitmap(space, 0);
    return result;
  }
};

}  // namespace

IBitmapHandle IResourceLibrary::loadBitmap(unsigned long id, const ISize& size,
                                           IBase::Boolean share) const
{
  IString library = fileName();
  if (share) {
    IResourceLock lock(resourceLibraryLock());
    Entry* found = findInSet(bitmapSet(), [&](Entry* entry) {
      return entry->id == id && entry->libraryName == library && entry->size == size;
    });
    if (found)
      return IBitmapHandle(found->handle);  // the use is added while the entry is sure to live
  }
  BitmapLoad load;
  HBITMAP bitmap = load.run(handle().handleValue(), id, size);
  if (load.failedCall)
    ITHROWGUIERROR(IString(load.failedCall) + "Id: " + IString(id) + " ", "ireslib2",
                   "IResourceLibrary::loadBitmap(unsigned long,const ISize&,IBase::Boolean) const",
                   IExceptionHelper::accessError, IException::recoverable);
  if (!share)
    return IBitmapHandle(bitmap);
  IResourceLock lock(resourceLibraryLock());
  record(id, bitmap, library, size);
  return IBitmapHandle(bitmap);
}

IBitmapHandle IResourceLibrary::loadBitmap(unsigned long id, IBase::Boolean share) const
{
  return loadBitmap(id, ISize(0, 0), share);
}

unsigned long IResourceLibrary::addRef(const IBitmapHandle& bitmap)
{
  return voskui::detail::addUse(bitmapSet(), bitmap.handleValue());
}

unsigned long IResourceLibrary::removeRef(const IBitmapHandle& bitmap)
{
  return voskui::detail::releaseUse(bitmapSet(), bitmap.handleValue(), GpiDeleteBitmap, "GpiDeleteBitmap", "ireslib2",
                                    "IResourceLibrary::removeRef(const IBitmapHandle&)");
}

unsigned long IResourceLibrary::systemBitmap(unsigned long number)
{
  HBITMAP bitmap = WinGetSysBitmap(HWND_DESKTOP, number);
  if (!bitmap)
    ITHROWGUIERROR("WinGetSysBitmap", "ireslib2", "IResourceLibrary::systemBitmap(unsigned long)",
                   IExceptionHelper::accessError, IException::recoverable);
  IResourceLock lock(resourceLibraryLock());
  record(number, bitmap, IString(), ISize(0, 0));
  return bitmap;
}
