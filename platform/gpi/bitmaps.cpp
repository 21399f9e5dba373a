// Memory device contexts, their presentation spaces and bitmaps.
#include "gpi/images.hpp"

#include "win/winstate.hpp"

#include <nexa/gpi.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <algorithm>
#include <cstring>

using namespace nexa::gpi;
using nexa::win::fail;
using nexa::win::injectedFailure;

namespace {

// Under the store lock: the record `key` names in `map`, or null with
// `error` set.
template <class Map>
typename Map::mapped_type* find(Map& map, typename Map::key_type key, ULONG error)
{
  // The result points into the map itself, so use it only while the store lock is held and before
  // that entry is erased.
  auto it = map.find(key);
  if (it == map.end()) {
    fail(error);
    return nullptr;
  }
  return &it->second;
}

// Under the store lock: the new bitmap's handle.
HBITMAP addBitmap(ImageStore& images, Image image)
{
  // Handles come from a counter that only moves forward, so deleting a bitmap does not hand its
  // number to the next one.
  HBITMAP handle = images.nextBitmap++;
  images.bitmaps[handle] = Bitmap{std::move(image), 0};
  return handle;
}

// Under the store lock: the image a space draws into, or null with the
// error set.
Image* targetImage(ImageStore& images, HPS hps)
{
  // The space is looked up first and the bitmap only if that succeeds, so the error left behind
  // names the first thing that was wrong.
  MemorySpace* space = find(images.spaces, hps, PMERR_INVALID_HPS);
  // A space with no bitmap selected has nothing to draw into.
  Bitmap* bitmap = space ? find(images.bitmaps, space->bitmap, PMERR_INVALID_PARAMETER) : nullptr;
  return bitmap ? &bitmap->image : nullptr;
}

// Clamps a target edge into the image. The limit itself is allowed because it serves as an
// exclusive loop bound: for a width of 10, -3 becomes 0 and 15 becomes 10.
LONG coordinate(const Image& image, LONG value, bool horizontal)
{
  LONG limit = static_cast<LONG>(horizontal ? image.cx : image.cy);
  return std::clamp<LONG>(value, 0, limit);
}

// Copies (and scales) the source rectangle to the target's; pixels outside
// either image are skipped. Both images may be the same.
LONG blit(Image& target, const Image& source, LONG count, const POINTL* points, LONG rop)
{
  if (!points || (count != 3 && count != 4) || rop != ROP_SRCCOPY) {
    fail(PMERR_INVALID_PARAMETER);
    return GPI_ERROR;
  }
  const POINTL& t0 = points[0];
  const POINTL& t1 = points[1];
  const POINTL& s0 = points[2];
  // With three points the source takes the target's size: a target from (10,10) to (30,20) and a
  // source at (5,5) give a source corner of (25,15).
  POINTL s1 = count == 4 ? points[3] : POINTL{s0.x + (t1.x - t0.x), s0.y + (t1.y - t0.y)};
  // The extents are 64-bit so that the products in the scaling below are computed in 64 bits.
  long long tw = t1.x - t0.x, th = t1.y - t0.y, sw = s1.x - s0.x, sh = s1.y - s0.y;
  // Negative extents count as empty too: swapped corners do not mirror the image, they succeed
  // without copying.
  if (tw <= 0 || th <= 0 || sw <= 0 || sh <= 0)
    return GPI_OK;  // an empty rectangle copies nothing
  std::vector<ULONG> copy = source.pixels;  // the source as it was, should they overlap
  // Only the loop bounds are clamped. The mapping below still measures from the unclamped t0, so a
  // target that starts at -2 reaches row 0 with offset 2 and the visible part keeps its place and
  // scale.
  for (LONG y = coordinate(target, t0.y, false); y < coordinate(target, t1.y, false); ++y) {
    // Picks the nearest lower source row without blending: 2 source rows stretched over 4 target
    // rows are read as 0, 0, 1, 1.
    long long sy = s0.y + (y - t0.y) * sh / th;
    if (sy < 0 || sy >= source.cy)
      continue;
    for (LONG x = coordinate(target, t0.x, true); x < coordinate(target, t1.x, true); ++x) {
      long long sx = s0.x + (x - t0.x) * sw / tw;
      if (sx < 0 || sx >= source.cx)
        continue;
      target.pixels[std::size_t(y) * target.cx + x] = copy[std::size_t(sy) * source.cx + sx];
    }
  }
  return GPI_OK;
}

// The two range tests depend on the numeric order of the SBMP_ constants; an id that lies between
// the ranges is refused unless it is named singly.
bool isSystemBitmap(ULONG id)
{
  return id == SBMP_MENUCHECK || id == SBMP_BTNCORNERS || (id >= SBMP_DRIVE && id <= SBMP_TREEMINUS) ||
         (id >= SBMP_PROGRAM && id <= SBMP_CHECKBOXES);
}

}  // namespace

HDC DevOpenDC(HAB, LONG type, PCSZ, LONG, const DEVOPENSTRUC*, HDC)
{
  if (injectedFailure("DevOpenDC"))
    return 0;
  // Only memory contexts exist here; the unnamed parameters have no effect on the result.
  if (type != OD_MEMORY) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  ImageStore& images = store();
  std::lock_guard lock(images.mutex);
  HDC handle = images.nextContext++;
  images.contexts[handle] = MemoryDC{};
  return handle;
}

LONG DevCloseDC(HDC hdc)
{
  if (injectedFailure("DevCloseDC"))
    return DEV_ERROR;
  ImageStore& images = store();
  std::lock_guard lock(images.mutex);
  MemoryDC* context = find(images.contexts, hdc, PMERR_INVALID_HDC);
  if (!context)
    return DEV_ERROR;
  // The space must be destroyed first. It keeps this context's handle, and GpiDestroyPS indexes
  // the context table with it, which would insert a blank context if this one were already gone.
  if (context->space) {
    fail(PMERR_INVALID_PARAMETER);
    return DEV_ERROR;
  }
  images.contexts.erase(hdc);
  return DEV_OK;
}

HPS GpiCreatePS(HAB, HDC hdc, PSIZEL, ULONG options)
{
  if (injectedFailure("GpiCreatePS"))
    return 0;
  ImageStore& images = store();
  std::lock_guard lock(images.mutex);
  MemoryDC* context = find(images.contexts, hdc, PMERR_INVALID_HDC);
  if (!context)
    return 0;
  // A context carries at most one space, and a space cannot be made without being associated with
  // its context.
  if (!(options & GPIA_ASSOC) || context->space) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  HPS handle = images.nextSpace++;
  // The link is kept on both sides: the space knows its context, and the context knows it is
  // taken. GpiDestroyPS undoes both.
  images.spaces[handle] = MemorySpace{hdc, 0};
  context->space = handle;
  return handle;
}

BOOL GpiDestroyPS(HPS hps)
{
  if (injectedFailure("GpiDestroyPS"))
    return FALSE;
  ImageStore& images = store();
  std::lock_guard lock(images.mutex);
  MemorySpace* space = find(images.spaces, hps, PMERR_INVALID_HPS);
  if (!space)
    return FALSE;
  // The selected bitmap outlives the space. Clearing its mark lets it be deleted or selected into
  // another space.
  if (auto bitmap = images.bitmaps.find(space->bitmap); bitmap != images.bitmaps.end())
    bitmap->second.selectedIn = 0;
  // This has to come before the erase, because `space` points into the entry being erased.
  // Afterwards the context can be closed or given a new space.
  images.contexts[space->dc].space = 0;
  images.spaces.erase(hps);
  return TRUE;
}

HBITMAP GpiLoadBitmap(HPS hps, HMODULE module, ULONG id, LONG width, LONG height)
{
  if (injectedFailure("GpiLoadBitmap"))
    return 0;
  {
    // The lock covers only this check and is taken again for the insert, so the resource is loaded
    // and scaled without it. The space is merely required to exist; the new bitmap is not selected
    // into it.
    std::lock_guard lock(store().mutex);
    if (!store().spaces.count(hps)) {
      fail(PMERR_INVALID_HPS);
      return 0;
    }
  }
  // A size the system would never make must not reach the allocation below.
  if (width > LONG(kMaxImageSide) || height > LONG(kMaxImageSide)) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  Image loaded;
  if (!imageFromResource(module, RT_BITMAP, id, loaded))
    return 0;
  loaded.xHotspot = loaded.yHotspot = 0;
  // Scaling needs both sides positive. A width of 32 with a height of 0 keeps the resource's own
  // size, as does a request equal to that size.
  if (width > 0 && height > 0 && (ULONG(width) != loaded.cx || ULONG(height) != loaded.cy)) {
    Image scaled;
    scaled.cx = ULONG(width);
    scaled.cy = ULONG(height);
    scaled.pixels.resize(std::size_t(scaled.cx) * scaled.cy);
    POINTL points[4] = {{0, 0}, {width, height}, {0, 0}, {LONG(loaded.cx), LONG(loaded.cy)}};
    blit(scaled, loaded, 4, points, ROP_SRCCOPY);
    loaded = std::move(scaled);
  }
  std::lock_guard lock(store().mutex);
  return addBitmap(store(), std::move(loaded));
}

HBITMAP GpiCreateBitmap(HPS hps, const BITMAPINFOHEADER2* header, ULONG options, const BYTE* data,
                        PVOID)
{
  if (injectedFailure("GpiCreateBitmap"))
    return 0;
  ImageStore& images = store();
  std::lock_guard lock(images.mutex);
  if (!images.spaces.count(hps)) {
    fail(PMERR_INVALID_HPS);
    return 0;
  }
  // Only blank bitmaps can be made: options or initial data are refused. The size limits are
  // checked before the pixel allocation that depends on them.
  if (!header || options != 0 || data || header->cx == 0 || header->cy == 0 ||
      header->cx > kMaxImageSide || header->cy > kMaxImageSide) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  Image image;
  image.cx = header->cx;
  image.cy = header->cy;
  image.pixels.assign(std::size_t(image.cx) * image.cy, 0);
  return addBitmap(images, std::move(image));
}

BOOL GpiDeleteBitmap(HBITMAP hbm)
{
  if (injectedFailure("GpiDeleteBitmap"))
    return FALSE;
  ImageStore& images = store();
  std::lock_guard lock(images.mutex);
  Bitmap* bitmap = find(images.bitmaps, hbm, PMERR_INVALID_HBITMAP);
  if (!bitmap)
    return FALSE;
  // selectedIn holds the handle of the space that uses the bitmap. Deleting it now would leave
  // that space naming a bitmap that is gone.
  if (bitmap->selectedIn) {
    fail(PMERR_BITMAP_IS_SELECTED);
    return FALSE;
  }
  images.bitmaps.erase(hbm);
  return TRUE;
}

HBITMAP GpiSetBitmap(HPS hps, HBITMAP hbm)
{
  if (injectedFailure("GpiSetBitmap"))
    return HBM_ERROR;
  ImageStore& images = store();
  std::lock_guard lock(images.mutex);
  MemorySpace* space = find(images.spaces, hps, PMERR_INVALID_HPS);
  if (!space)
    return HBM_ERROR;
  Bitmap* next = nullptr;
  // A zero handle skips the lookup and just deselects. All checks come before the first change, so
  // a failed call leaves the old selection in place.
  if (hbm) {
    next = find(images.bitmaps, hbm, PMERR_INVALID_HBITMAP);
    if (!next)
      return HBM_ERROR;
    // Selecting a bitmap again into the space that already holds it is allowed.
    if (next->selectedIn && next->selectedIn != hps) {
      fail(PMERR_BITMAP_IS_SELECTED);
      return HBM_ERROR;
    }
  }
  HBITMAP previous = space->bitmap;
  // The old mark is cleared before the new one is set. When the same bitmap is selected again both
  // are one record, and the other order would leave it marked as free while still in use.
  if (auto old = images.bitmaps.find(previous); old != images.bitmaps.end())
    old->second.selectedIn = 0;
  if (next)
    next->selectedIn = hps;
  space->bitmap = hbm;
  return previous;
}

BOOL GpiQueryBitmapParameters(HBITMAP hbm, PBITMAPINFOHEADER header)
{
  if (injectedFailure("GpiQueryBitmapParameters"))
    return FALSE;
  ImageStore& images = store();
  std::lock_guard lock(images.mutex);
  Bitmap* bitmap = find(images.bitmaps, hbm, PMERR_INVALID_HBITMAP);
  if (!bitmap)
    return FALSE;
  if (!header) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  // A size above 65535 does not fit the short record: it reads as 65535.
  const Image& image = bitmap->image;
  *header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), USHORT(std::min<ULONG>(image.cx, 0xFFFF)),
                             USHORT(std::min<ULONG>(image.cy, 0xFFFF)), 1, 32};
  return TRUE;
}

// Reports the full size, without the cap that the short record needs in GpiQueryBitmapParameters.
BOOL GpiQueryBitmapDimension(HBITMAP hbm, PSIZEL size)
{
  if (injectedFailure("GpiQueryBitmapDimension"))
    return FALSE;
  ImageStore& images = store();
  std::lock_guard lock(images.mutex);
  Bitmap* bitmap = find(images.bitmaps, hbm, PMERR_INVALID_HBITMAP);
  if (!bitmap)
    return FALSE;
  if (!size) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  *size = SIZEL{LONG(bitmap->image.cx), LONG(bitmap->image.cy)};
  return TRUE;
}

BOOL GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 header)
{
  if (injectedFailure("GpiQueryBitmapInfoHeader"))
    return FALSE;
  ImageStore& images = store();
  std::lock_guard lock(images.mutex);
  Bitmap* bitmap = find(images.bitmaps, hbm, PMERR_INVALID_HBITMAP);
  if (!bitmap)
    return FALSE;
  // The caller states in cbFix how much of the record it has. It must hold at least the fields
  // before ulCompression and may not exceed the full record.
  constexpr ULONG least = offsetof(BITMAPINFOHEADER2, ulCompression);
  if (!header || header->cbFix < least || header->cbFix > sizeof(BITMAPINFOHEADER2)) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  BITMAPINFOHEADER2 full{};
  // The copy below also covers cbFix, so the caller's value is carried over to survive it.
  full.cbFix = header->cbFix;
  full.cx = bitmap->image.cx;
  full.cy = bitmap->image.cy;
  full.cPlanes = 1;
  full.cBitCount = 32;
  // Four bytes per pixel: a 16 by 16 bitmap gives 1024.
  full.cbImage = full.cx * full.cy * 4;
  // Copies just the length the caller declared, so a shorter record is not written past its end;
  // the later fields are dropped.
  std::memcpy(header, &full, header->cbFix);
  return TRUE;
}

LONG GpiBitBlt(HPS target, HPS source, LONG count, const POINTL* points, LONG rop, ULONG)
{
  if (injectedFailure("GpiBitBlt"))
    return GPI_ERROR;
  ImageStore& images = store();
  std::lock_guard lock(images.mutex);
  // Both handles must be memory spaces with a bitmap selected. They may be the same space, since
  // blit reads from a copy of the source pixels.
  Image* to = targetImage(images, target);
  Image* from = to ? targetImage(images, source) : nullptr;
  return from ? blit(*to, *from, count, points, rop) : GPI_ERROR;
}

namespace {

// Combines bit by bit: source 0x00FF00 over 0xFFFFFF gives 0x00FF00 with ROP_SRCAND and 0xFF00FF
// with ROP_SRCINVERT. The default is the plain copy; blitIntoWindow has refused other operations
// by then.
ULONG rasterOperation(LONG rop, ULONG source, ULONG there)
{
  switch (rop) {
    case ROP_SRCAND: return source & there;
    case ROP_SRCPAINT: return source | there;
    case ROP_SRCINVERT: return source ^ there;
    default: return source;
  }
}

// Copies (and scales) the bitmap's source rectangle into a window's space.
// The bitmap is copied first, so that the store lock is not held while the
// desktop lock is taken.
LONG blitIntoWindow(HPS target, const Bitmap& bitmap, LONG count, const POINTL* points, LONG rop)
{
  using namespace nexa::win;
  if (!points || (count != 3 && count != 4) ||
      (rop != ROP_SRCCOPY && rop != ROP_SRCAND && rop != ROP_SRCPAINT && rop != ROP_SRCINVERT)) {
    fail(PMERR_INVALID_PARAMETER);
    return GPI_ERROR;
  }
  const POINTL& t0 = points[0];
  const POINTL& t1 = points[1];
  const POINTL& s0 = points[2];
  POINTL s1 = count == 4 ? points[3] : POINTL{s0.x + (t1.x - t0.x), s0.y + (t1.y - t0.y)};
  long long tw = t1.x - t0.x, th = t1.y - t0.y, sw = s1.x - s0.x, sh = s1.y - s0.y;
  std::lock_guard lock(desktop().lock);
  PresSpace* found = findSpaceLocked(target);
  if (!found)
    return GPI_ERROR;
  // Tested after the space lookup, so an unknown target is an error even when the rectangle is
  // empty.
  if (tw <= 0 || th <= 0 || sw <= 0 || sh <= 0)
    return GPI_OK;
  // Works on a copy, so the changed mix does not stay behind in the caller's space.
  PresSpace space = *found;
  space.mix = FM_OVERPAINT;  // the raster operation is the mix
  const auto foreground = static_cast<ULONG>(rgbOfSpaceColorLocked(space, space.color));
  const auto background = static_cast<ULONG>(rgbOfSpaceColorLocked(space, space.backColor));
  const Image& image = bitmap.image;
  // The callback gets the pixel already there and returns the one to put in its place; positions
  // that map outside the bitmap give back the old pixel.
  paintPixelsLocked(space, {t0.x, t0.y, t1.x, t1.y}, [&](LONG x, LONG y, ULONG there) {
    const long long sx = s0.x + (x - t0.x) * sw / tw, sy = s0.y + (y - t0.y) * sh / th;
    if (sx < 0 || sy < 0 || sx >= image.cx || sy >= image.cy)
      return there;
    // Drops the top byte, so the monochrome test below sees colour bits only.
    ULONG pixel = image.pixels[std::size_t(sy) * image.cx + std::size_t(sx)] & 0xFFFFFF;
    // In a monochrome bitmap a nonzero pixel takes the space's foreground colour and a zero one
    // its background colour.
    if (bitmap.monochrome)
      pixel = pixel ? foreground : background;
    return rasterOperation(rop, pixel, there);
  });
  return GPI_OK;
}

}  // namespace

LONG GpiWCBitBlt(HPS target, HBITMAP source, LONG count, const POINTL* given, LONG rop, ULONG)
{
  if (injectedFailure("GpiWCBitBlt"))
    return GPI_ERROR;
  // The target's upper-right corner is inclusive here: made exclusive.
  POINTL corners[4]{};
  // Stays null for missing points or a wrong count, which both blit paths then refuse as an
  // invalid parameter.
  const POINTL* points = nullptr;
  if (given && (count == 3 || count == 4)) {
    std::copy(given, given + count, corners);
    // Target corners (0,0) and (9,9) thus cover 10 by 10 pixels. A fourth point, the source
    // corner, is left as given; with three points the source size follows the adjusted corner.
    corners[1].x += 1;
    corners[1].y += 1;
    points = corners;
  }
  ImageStore& images = store();
  std::unique_lock lock(images.mutex);
  // A target that is not a memory space is taken for a window's space and looked up there.
  if (!images.spaces.count(target)) {
    Bitmap* from = find(images.bitmaps, source, PMERR_INVALID_HBITMAP);
    if (!from)
      return GPI_ERROR;
    // A full copy is needed because `from` may dangle once the lock is released and another thread
    // deletes the bitmap.
    const Bitmap copy = *from;
    lock.unlock();
    return blitIntoWindow(target, copy, count, points, rop);
  }
  // Here the store lock is held throughout, and blit accepts only ROP_SRCCOPY; the other raster
  // operations work for window targets alone.
  Image* to = targetImage(images, target);
  if (!to)
    return GPI_ERROR;
  Bitmap* from = find(images.bitmaps, source, PMERR_INVALID_HBITMAP);
  return from ? blit(*to, from->image, count, points, rop) : GPI_ERROR;
}

HBITMAP WinGetSysBitmap(HWND hwndDesktop, ULONG id)
{
  if (injectedFailure("WinGetSysBitmap"))
    return 0;
  if (hwndDesktop != HWND_DESKTOP || !isSystemBitmap(id)) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  std::lock_guard lock(store().mutex);
  // Each call adds a new bitmap to the store, so the caller must release it with GpiDeleteBitmap.
  return addBitmap(store(), systemImage(id, false));
}

namespace nexa::sim {

ULONG liveBitmapCount()
{
  std::lock_guard lock(store().mutex);
  return static_cast<ULONG>(store().bitmaps.size());
}

ULONG liveMemorySpaceCount()
{
  std::lock_guard lock(store().mutex);
  // Counts spaces and contexts together: one open context with its space adds 2.
  return static_cast<ULONG>(store().spaces.size() + store().contexts.size());
}

std::optional<ImagePixels> bitmapPixels(HBITMAP hbm)
{
  std::lock_guard lock(store().mutex);
  // Looks the handle up directly instead of through `find`, so an unknown one gives an empty
  // result without setting an error.
  auto it = store().bitmaps.find(hbm);
  if (it == store().bitmaps.end())
    return std::nullopt;
  const gpi::Image& image = it->second.image;
  return ImagePixels{image.cx, image.cy, image.xHotspot, image.yHotspot, image.pixels};
}

}  // namespace nexa::sim
