// The images behind bitmap and pointer handles, and the memory device
// contexts and presentation spaces that draw into bitmaps.
#ifndef NEXA_GPI_IMAGES_HPP
#define NEXA_GPI_IMAGES_HPP

#include <nexa/gpi.h>
#include <nexa/kernel.h>

#include <map>
#include <mutex>
#include <vector>

namespace nexa::gpi {

// The widest and highest image the system makes, loads or scales to.
constexpr ULONG kMaxImageSide = 0x10000;

struct Image {
  ULONG cx = 0;
  ULONG cy = 0;
  LONG xHotspot = 0;  // pointers only
  LONG yHotspot = 0;
  bool monochrome = false;    // pointers only: drawn by the mask alone
  bool icon = false;          // pointers only: an icon, not a pointer (WinQueryPointerInfo)
  std::vector<ULONG> pixels;  // cx * cy, bottom row first
};

struct Bitmap {
  Image image;
  HPS selectedIn = 0;
  // Its pixels are 0 or not: copied into a window as the space's background
  // and foreground colours (a pointer's mask).
  bool monochrome = false;
};

struct MemoryDC {
  HPS space = 0;  // the associated presentation space, 0 for none
};

struct MemorySpace {
  HDC dc = 0;
  HBITMAP bitmap = 0;  // selected bitmap, 0 for none
};

// Everything here is guarded by `mutex`. Handles of each kind come from a
// range of their own and are never given out twice.
struct ImageStore {
  std::mutex mutex;
  std::map<HBITMAP, Bitmap> bitmaps;
  std::map<HPOINTER, Image> pointers;        // loaded and copied pointers
  std::map<HPOINTER, Image> systemPointers;  // the system's shared ones, by handle
  // The mask and colour bitmaps of a pointer (WinQueryPointerInfo), made on
  // first query; they go with the pointer.
  struct PointerBitmaps {
    HBITMAP mask = 0;
    HBITMAP color = 0;  // 0 for a monochrome pointer
  };
  std::map<HPOINTER, PointerBitmaps> pointerBitmaps;
  std::map<HDC, MemoryDC> contexts;
  std::map<HPS, MemorySpace> spaces;
  HBITMAP nextBitmap = 0x20000001;
  HPOINTER nextPointer = 0x30000001;
  HPS nextSpace = 0x40000001;  // apart from the window spaces of WinGetPS
  HDC nextContext = 0x50000001;
};

// The system's shared pointer of a number: a fixed handle per number.
constexpr HPOINTER systemPointerHandle(ULONG number)
{
  return 0x3F000000u + number;
}

// The process's store, made on first use and never freed.
ImageStore& store();

// The image of a resource of type RT_BITMAP or RT_POINTER, or false with
// the window-system error set (PMERR_RESOURCE_NOT_FOUND, PMERR_INVALID_RESOURCE).
bool imageFromResource(HMODULE module, ULONG type, ULONG id, Image& image);

// The system's image of a system bitmap or pointer number: a picture of
// what it names for the pointers and icons, else a small pattern of its own
// for each number.
Image systemImage(ULONG number, bool pointer);

// Draws the picture of a system pointer or icon over a transparent image of
// any size; false for a number without a picture (sysicons.cpp).
bool drawSystemPointer(ULONG number, Image& image);

}  // namespace nexa::gpi

#endif
