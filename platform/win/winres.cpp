// Resources the window system loads: strings and messages, accelerator
// tables and pointers.
#include "gpi/images.hpp"
#include "kernel/country.hpp"
#include "kernel/modules.hpp"
#include "kernel/threadrec.hpp"
#include "win/winstate.hpp"

#include <nexa/sim.h>
#include <nexa/win.h>

#include <cstddef>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

using namespace nexa::win;

namespace {

// Loads strings and messages into caller buffers, and manages accelerator tables and pointers
// through handles looked up in maps. Accelerator state has its own mutex and ties tables to
// windows or to a thread's queue. Pointers and the bitmaps derived from them live in the gpi image
// store, under that store's mutex. Setting a window's table holds the window lock first and the
// accelerator mutex second.
LONG loadText(const char* call, ULONG type, HMODULE module, ULONG id, LONG cchMax, PSZ buffer)
{
  if (injectedFailure(call))
    return 0;
  if (!buffer || cchMax < 1) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  APIRET rc = NO_ERROR;
  auto resource = nexa::detail::findResource(module, type, id, &rc);
  if (!resource) {
    buffer[0] = '\0';
    fail(PMERR_RESOURCE_NOT_FOUND);
    return 0;
  }
  auto* text = static_cast<const unsigned char*>(resource->data);
  // One byte is kept for the terminating zero, so cchMax 1 yields an empty string.
  std::size_t room = std::size_t(cchMax) - 1;
  std::size_t length = resource->size;
  if (length > room) {
    // Cut at the last whole character that fits.
    std::size_t end = 0;
    while (end < room) {
      // With room 4 and a text of one single-byte and two double-byte characters, end goes 1, 3,
      // and the next step would reach 5, so 3 bytes are copied.
      std::size_t step = nexa::detail::isLeadByte(text[end]) && end + 1 < length ? 2 : 1;
      if (end + step > room)
        break;
      end += step;
    }
    length = end;
  }
  if (length != 0)  // an empty resource may have no data at all
    std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return static_cast<LONG>(length);
}

// ---- Accelerator tables ----
struct AccelEntry {
  std::vector<BYTE> record;  // an ACCELTABLE with its entries
};

// The mutex guards all the other members. The window and queue maps hold handles, not pointers, so
// a table must be looked up again in tables.
struct AccelState {
  std::mutex mutex;
  std::map<HACCEL, AccelEntry> tables;
  std::map<HWND, HACCEL> windowTables;  // live windows only: dropped when one is released
  std::map<TID, HACCEL> queueTables;    // dropped when the queue goes
  HACCEL next = 0x60000001;
  bool logging = false;
  std::vector<nexa::sim::AccelEvent> log;
};

AccelState& accels()
{
  // Never deleted, so code that still runs while the process ends finds a usable mutex.
  static AccelState* state = new AccelState;
  return *state;
}

std::size_t accelRecordSize(ULONG entries)
{
  // Counts from the start of the array, not from sizeof(ACCELTABLE), so the array's declared
  // length plays no part: 3 entries give the header plus 3 * sizeof(ACCEL).
  return offsetof(ACCELTABLE, aaccel) + std::size_t(entries) * sizeof(ACCEL);
}

// Copies the bytes, so the caller's table or the resource need not outlive the call.
HACCEL addTable(const BYTE* record, std::size_t size)
{
  AccelState& state = accels();
  std::lock_guard lock(state.mutex);
  HACCEL handle = state.next++;
  state.tables[handle].record.assign(record, record + size);
  return handle;
}

// The caller holds the state's mutex, so the log keeps the order in which the changes were made.
void logAccel(AccelState& state, nexa::sim::AccelEvent::Kind kind, HACCEL table, HWND window)
{
  if (state.logging)
    state.log.push_back({kind, table, window});
}

// Accepts three closed ranges; an id in a gap between them is refused like one outside.
bool isSystemPointer(LONG id)
{
  return (id >= SPTR_ARROW && id <= SPTR_WAIT) || (id >= SPTR_MOVE && id <= SPTR_ICONWARNING) ||
         (id >= SPTR_ILLEGAL && id <= SPTR_PROGRAM);
}

// The system's icons among its pointers: WinQueryPointerInfo tells them.
nexa::gpi::Image systemPointerImage(LONG id)
{
  nexa::gpi::Image image = nexa::gpi::systemImage(ULONG(id), true);
  image.icon = (id >= SPTR_APPICON && id <= SPTR_ICONWARNING) || (id >= SPTR_FILE && id <= SPTR_PROGRAM);
  return image;
}

// Takes the store lock itself, so callers come without it and have the image ready beforehand.
HPOINTER addPointer(nexa::gpi::Image image)
{
  auto& images = nexa::gpi::store();
  std::lock_guard lock(images.mutex);
  HPOINTER handle = images.nextPointer++;
  images.pointers[handle] = std::move(image);
  return handle;
}

}  // namespace

LONG WinLoadString(HAB, HMODULE module, ULONG id, LONG cchMax, PSZ buffer)
{
  return loadText("WinLoadString", RT_STRING, module, id, cchMax, buffer);
}

LONG WinLoadMessage(HAB, HMODULE module, ULONG id, LONG cchMax, PSZ buffer)
{
  return loadText("WinLoadMessage", RT_MESSAGE, module, id, cchMax, buffer);
}

HACCEL WinCreateAccelTable(HAB, const ACCELTABLE* table)
{
  if (injectedFailure("WinCreateAccelTable"))
    return 0;
  if (!table) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  // The size to read comes from cAccel, so the caller's memory must really hold that many entries.
  return addTable(reinterpret_cast<const BYTE*>(table), accelRecordSize(table->cAccel));
}

HACCEL WinLoadAccelTable(HAB, HMODULE module, ULONG id)
{
  if (injectedFailure("WinLoadAccelTable"))
    return 0;
  APIRET rc = NO_ERROR;
  auto resource = nexa::detail::findResource(module, RT_ACCELTABLE, id, &rc);
  if (!resource) {
    fail(PMERR_RESOURCE_NOT_FOUND);
    return 0;
  }
  auto* table = static_cast<const ACCELTABLE*>(resource->data);
  // The header's size is tested first, because cAccel may only be read once the resource is known
  // to contain it. Bytes after the counted entries are allowed but not copied.
  if (resource->size < offsetof(ACCELTABLE, aaccel) || resource->size < accelRecordSize(table->cAccel)) {
    fail(PMERR_INVALID_RESOURCE);
    return 0;
  }
  return addTable(static_cast<const BYTE*>(resource->data), accelRecordSize(table->cAccel));
}

BOOL WinDestroyAccelTable(HACCEL haccel)
{
  if (injectedFailure("WinDestroyAccelTable"))
    return FALSE;
  AccelState& state = accels();
  std::lock_guard lock(state.mutex);
  if (!state.tables.erase(haccel)) {
    fail(PMERR_INVALID_HACCEL);
    return FALSE;
  }
  logAccel(state, nexa::sim::AccelEvent::destroyed, haccel, 0);
  return TRUE;
}

BOOL WinSetAccelTable(HAB, HACCEL haccel, HWND hwnd)
{
  if (injectedFailure("WinSetAccelTable"))
    return FALSE;
  // The window stays locked until its entry is in: a window destroyed
  // meanwhile would leave an entry nothing removes.
  LockedWindow locked;
  // Testing hwnd first keeps 0, which stands for the calling thread's queue, away from lockWindow.
  if (hwnd && !(locked = lockWindow(hwnd)))
    return FALSE;
  if (!hwnd)
    self();  // so that the thread's end drops its queue's entry
  AccelState& state = accels();
  // Taken while the desktop lock may be held. Code that asked for the desktop lock while holding
  // this mutex could deadlock with this call.
  std::lock_guard lock(state.mutex);
  // Handle 0 passes without a lookup: it is stored as the entry and reads back just like having no
  // entry.
  if (haccel && !state.tables.count(haccel)) {
    fail(PMERR_INVALID_HACCEL);
    return FALSE;
  }
  if (hwnd)
    state.windowTables[hwnd] = haccel;
  else
    state.queueTables[nexa::detail::currentThread().tid] = haccel;
  logAccel(state, nexa::sim::AccelEvent::set, haccel, hwnd);
  return TRUE;
}

namespace nexa::win {

// Erasing an absent key does nothing, so this also suits windows that never had a table set.
void forgetWindowAccelTable(HWND hwnd)
{
  AccelState& state = accels();
  std::lock_guard lock(state.mutex);
  state.windowTables.erase(hwnd);
}

void forgetQueueAccelTable(TID tid)
{
  AccelState& state = accels();
  std::lock_guard lock(state.mutex);
  state.queueTables.erase(tid);
}

}  // namespace nexa::win

HACCEL WinQueryAccelTable(HAB, HWND hwnd)
{
  if (injectedFailure("WinQueryAccelTable"))
    return 0;
  // Only checks the window: the temporary lets go of its lock at the end of the condition, before
  // the accelerator mutex is taken.
  if (hwnd && !lockWindow(hwnd))
    return 0;
  AccelState& state = accels();
  std::lock_guard lock(state.mutex);
  if (!hwnd) {
    auto it = state.queueTables.find(nexa::detail::currentThread().tid);
    return it == state.queueTables.end() ? 0 : it->second;
  }
  auto it = state.windowTables.find(hwnd);
  return it == state.windowTables.end() ? 0 : it->second;
}

ULONG WinCopyAccelTable(HACCEL haccel, PACCELTABLE table, ULONG cbCopy)
{
  if (injectedFailure("WinCopyAccelTable"))
    return 0;
  AccelState& state = accels();
  std::lock_guard lock(state.mutex);
  auto it = state.tables.find(haccel);
  if (it == state.tables.end()) {
    fail(PMERR_INVALID_HACCEL);
    return 0;
  }
  const std::vector<BYTE>& record = it->second.record;
  // A null table asks for the size, so a caller can allocate a buffer and call again.
  if (!table)
    return static_cast<ULONG>(record.size());
  // A small buffer may end in the middle of an entry, and the copied cAccel still gives the full
  // count; the result tells how much is valid.
  ULONG copied = std::min<ULONG>(cbCopy, static_cast<ULONG>(record.size()));
  std::memcpy(table, record.data(), copied);
  return copied;
}

HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE module, ULONG id)
{
  if (injectedFailure("WinLoadPointer"))
    return 0;
  if (hwndDesktop != HWND_DESKTOP) {
    fail(PMERR_INVALID_HWND);
    return 0;
  }
  nexa::gpi::Image image;
  if (!nexa::gpi::imageFromResource(module, RT_POINTER, id, image))
    return 0;
  return addPointer(std::move(image));
}

BOOL WinDestroyPointer(HPOINTER hptr)
{
  if (injectedFailure("WinDestroyPointer"))
    return FALSE;
  auto& images = nexa::gpi::store();
  std::lock_guard lock(images.mutex);
  // Only loaded or copied pointers are in this map, so the handle of a shared system pointer is
  // refused.
  if (!images.pointers.erase(hptr)) {
    fail(PMERR_INVALID_HPTR);
    return FALSE;
  }
  // The bitmaps made by WinQueryPointerInfo belong to the pointer and go with it; without this
  // they would stay in the store.
  auto made = images.pointerBitmaps.find(hptr);
  if (made != images.pointerBitmaps.end()) {
    images.bitmaps.erase(made->second.mask);
    images.bitmaps.erase(made->second.color);
    images.pointerBitmaps.erase(made);
  }
  return TRUE;
}

namespace {

// Under the store lock: the mask and colour bitmaps of a pointer's image.
nexa::gpi::ImageStore::PointerBitmaps makePointerBitmaps(nexa::gpi::ImageStore& images,
                                                         const nexa::gpi::Image& image)
{
  using nexa::gpi::Bitmap;
  // The mask is twice the image's height. For 32 by 32 it has 2048 pixels, and image pixel 5 has
  // its XOR value at 5 and its AND value at 1024 + 5.
  Bitmap mask{{image.cx, image.cy * 2, 0, 0, false, false, {}}, 0, true};
  mask.image.pixels.assign(std::size_t(image.cx) * image.cy * 2, 0);
  Bitmap color{{image.cx, image.cy, 0, 0, false, false, {}}, 0, false};
  color.image.pixels.assign(std::size_t(image.cx) * image.cy, 0);
  const std::size_t half = std::size_t(image.cx) * image.cy;
  for (std::size_t i = 0; i < half; ++i) {
    const ULONG pixel = image.pixels[i];
    // The top byte is opacity, reduced here to yes or no: 0x80 is opaque, 0x7F transparent.
    const bool opaque = (pixel >> 24) >= 0x80;
    const ULONG rgb = pixel & 0xFFFFFF;
    const ULONG light = ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF);
    // White in the AND mask keeps the screen and black clears it, so a transparent pixel, with XOR
    // 0, leaves the background as it was.
    mask.image.pixels[half + i] = opaque ? 0 : 0xFFFFFF;  // AND mask, the upper half
    // The sum of the three channels decides between white and black: grey 0x808080 gives 384 and
    // turns white, pure red gives 255 and turns black.
    if (image.monochrome)
      mask.image.pixels[i] = opaque && light >= 3 * 128 ? 0xFFFFFF : 0;  // XOR mask
    color.image.pixels[i] = opaque ? rgb : 0;
  }
  nexa::gpi::ImageStore::PointerBitmaps made;
  made.mask = images.nextBitmap++;
  images.bitmaps[made.mask] = std::move(mask);
  // A monochrome pointer has its whole look in the mask, so its colour bitmap is dropped and uses
  // up no handle.
  if (!image.monochrome) {
    made.color = images.nextBitmap++;
    images.bitmaps[made.color] = std::move(color);
  }
  return made;
}

}  // namespace

BOOL WinQueryPointerInfo(HPOINTER hptr, PPOINTERINFO pPointerInfo)
{
  if (injectedFailure("WinQueryPointerInfo"))
    return FALSE;
  auto& images = nexa::gpi::store();
  std::lock_guard lock(images.mutex);
  auto own = images.pointers.find(hptr);
  auto shared = images.systemPointers.find(hptr);
  const nexa::gpi::Image* image = own != images.pointers.end()        ? &own->second
                                  : shared != images.systemPointers.end() ? &shared->second
                                                                        : nullptr;
  if (!image) {
    fail(PMERR_INVALID_HPTR);
    return FALSE;
  }
  if (!pPointerInfo) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  // Bitmaps are made at the first query and kept, so later queries of the same pointer return the
  // same handles instead of adding more.
  auto made = images.pointerBitmaps.find(hptr);
  if (made == images.pointerBitmaps.end())
    made = images.pointerBitmaps.emplace(hptr, makePointerBitmaps(images, *image)).first;
  *pPointerInfo = POINTERINFO{image->icon ? ULONG(FALSE) : ULONG(TRUE), image->xHotspot, image->yHotspot, made->second.mask,
                              made->second.color, 0, 0};
  return TRUE;
}

HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG id, BOOL copy)
{
  if (injectedFailure("WinQuerySysPointer"))
    return 0;
  if (hwndDesktop != HWND_DESKTOP || !isSystemPointer(id)) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  // Each copy gets a new handle that WinDestroyPointer accepts, unlike the shared one below.
  if (copy)
    return addPointer(systemPointerImage(id));
  auto& images = nexa::gpi::store();
  std::lock_guard lock(images.mutex);
  // The handle follows from the id alone, so repeated calls agree; the image is made only when the
  // store lacks it.
  HPOINTER handle = nexa::gpi::systemPointerHandle(ULONG(id));
  if (!images.systemPointers.count(handle))
    images.systemPointers[handle] = systemPointerImage(id);
  return handle;
}

namespace nexa::sim {

// Counts loaded pointers and copies; shared system pointers are in another map and are left out.
ULONG livePointerCount()
{
  auto& images = gpi::store();
  std::lock_guard lock(images.mutex);
  return static_cast<ULONG>(images.pointers.size());
}

// Returns a copy of the pixels, which stays valid after the lock is released and the pointer
// destroyed.
std::optional<ImagePixels> pointerPixels(HPOINTER hptr)
{
  auto& images = gpi::store();
  std::lock_guard lock(images.mutex);
  auto it = images.pointers.find(hptr);
  if (it == images.pointers.end()) {
    it = images.systemPointers.find(hptr);
    if (it == images.systemPointers.end())
      return std::nullopt;
  }
  const gpi::Image& image = it->second;
  return ImagePixels{image.cx, image.cy, image.xHotspot, image.yHotspot, image.pixels};
}

ULONG liveAccelTableCount()
{
  std::lock_guard lock(accels().mutex);
  return static_cast<ULONG>(accels().tables.size());
}

void startAccelLog()
{
  std::lock_guard lock(accels().mutex);
  // Drops events left from an earlier run, so a log begins with this call.
  accels().log.clear();
  accels().logging = true;
}

std::vector<AccelEvent> stopAccelLog()
{
  std::lock_guard lock(accels().mutex);
  accels().logging = false;
  // The result is built before the lock is released. The moved-from log is cleared by the next
  // start.
  return std::move(accels().log);
}

}  // namespace nexa::sim
