// Strings, accelerator tables, pointers and bitmaps loaded from resources.
#include "winfixture.hpp"

#include <nexa/gpi.h>
#include <nexa/kernel.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using wintest::lastError;

namespace {

// cchMax counts the terminating zero, so at most cchMax - 1 bytes of text arrive: 11 just holds
// all ten digits, 10 cuts the last one. With 1 only the terminator fits, and the answer 0 looks
// like a failure, which is why the text is compared too.
TEST(WinLoadString, CutsToTheBufferAndAnswersTheBytesCopied)
{
  struct Case {
    LONG cchMax;
    LONG answer;
    const char* text;
  } cases[] = {{100, 10, "0123456789"}, {11, 10, "0123456789"}, {10, 9, "012345678"},
               {2, 1, "0"},             {1, 0, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cchMax);
    char buffer[128];
    // The filling makes a missing terminator visible: the comparison would run on into the x's.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(WinLoadString(0, 0, 1, c.cchMax, buffer), c.answer);
    EXPECT_STREQ(buffer, c.text);
  }
}

TEST(WinLoadString, FailuresAnswerZeroWithTheirError)
{
  char buffer[16] = "untouched";
  EXPECT_EQ(WinLoadString(0, 0, 999, sizeof buffer, buffer), 0);
  EXPECT_EQ(lastError(), PMERR_RESOURCE_NOT_FOUND);
  // A string that is not found still empties the buffer, so a caller that ignores the answer does
  // not read old text.
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(WinLoadString(0, 0, 1, 0, buffer), 0);
  EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER);
  EXPECT_EQ(WinLoadString(0, 0, 1, 5, nullptr), 0);
  EXPECT_EQ(WinLoadMessage(0, 0, 1, sizeof buffer, buffer), 0);  // a string, not a message
  EXPECT_EQ(lastError(), PMERR_RESOURCE_NOT_FOUND);
  EXPECT_EQ(WinLoadMessage(0, 0, 3, sizeof buffer, buffer), 9);
  EXPECT_STREQ(buffer, "a message");
}

class Accelerators : public wintest::WinTest {};

// Copies a table's entries out by asking twice: a null buffer gives the size in bytes, then a
// buffer of that size receives the record. The entries follow the header directly, cAccel of them,
// and the returned vector holds its own copies, since the record dies with this function.
std::vector<ACCEL> entriesOf(HACCEL table)
{
  ULONG size = WinCopyAccelTable(table, nullptr, 0);
  std::vector<BYTE> record(size);
  EXPECT_EQ(WinCopyAccelTable(table, reinterpret_cast<PACCELTABLE>(record.data()), size), size);
  auto* header = reinterpret_cast<const ACCELTABLE*>(record.data());
  return {header->aaccel, header->aaccel + header->cAccel};
}

TEST_F(Accelerators, LoadedTableHoldsTheScriptsEntries)
{
  HACCEL table = WinLoadAccelTable(0, 0, 10);
  ASSERT_NE(table, 0u);
  std::vector<ACCEL> entries = entriesOf(table);
  // The indexing below relies on three entries, so a different count must end the test here.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].fs, AF_CHAR);
  EXPECT_EQ(entries[0].key, 'a');
  EXPECT_EQ(entries[0].cmd, 101);
  // The flags are compared whole, so a stray extra flag fails as surely as a missing one.
  EXPECT_EQ(entries[1].fs, AF_VIRTUALKEY | AF_SHIFT);
  EXPECT_EQ(entries[1].key, 0x70);
  EXPECT_EQ(entries[2].fs, AF_CHAR | AF_ALT | AF_SYSCOMMAND);
  EXPECT_EQ(WinLoadAccelTable(0, 0, 11), 0u);
  EXPECT_EQ(lastError(), PMERR_RESOURCE_NOT_FOUND);
  EXPECT_TRUE(WinDestroyAccelTable(table));
}

TEST_F(Accelerators, SetQueryAndDestroyAreLogged)
{
  HWND frame = make();
  HWND other = make();
  // Laid out as an ACCELTABLE with one entry: the count and codepage first, the entry right behind
  // them. The cast below depends on this order.
  struct {
    USHORT cAccel = 1, codepage = 0;
    ACCEL entry{AF_CHAR, 'z', 7};
  } record;
  HACCEL created = WinCreateAccelTable(0, reinterpret_cast<const ACCELTABLE*>(&record));
  HACCEL loaded = WinLoadAccelTable(0, 0, 10);
  EXPECT_EQ(nexa::sim::liveAccelTableCount(), 2u);
  EXPECT_EQ(entriesOf(created)[0].cmd, 7);

  // The log starts after both tables are made, so it records just what happens to them from here
  // on.
  nexa::sim::startAccelLog();
  EXPECT_TRUE(WinSetAccelTable(0, created, frame));
  EXPECT_TRUE(WinSetAccelTable(0, loaded, 0));  // the queue's table
  EXPECT_EQ(WinQueryAccelTable(0, frame), created);
  // A window without a table of its own answers 0; the query does not fall back to the queue's
  // table, although one is set at this point.
  EXPECT_EQ(WinQueryAccelTable(0, other), 0u);
  EXPECT_EQ(WinQueryAccelTable(0, 0), loaded);
  // Setting 0 takes the table off the frame but leaves it alive, so it can still be destroyed two
  // lines on.
  EXPECT_TRUE(WinSetAccelTable(0, 0, frame));
  EXPECT_EQ(WinQueryAccelTable(0, frame), 0u);
  EXPECT_TRUE(WinDestroyAccelTable(created));
  EXPECT_FALSE(WinDestroyAccelTable(created));
  EXPECT_EQ(lastError(), PMERR_INVALID_HACCEL);
  EXPECT_FALSE(WinSetAccelTable(0, created, frame));
  EXPECT_EQ(lastError(), PMERR_INVALID_HACCEL);
  EXPECT_FALSE(WinSetAccelTable(0, loaded, 0x7777));
  EXPECT_EQ(lastError(), PMERR_INVALID_HWND);
  using E = nexa::sim::AccelEvent;
  // Only calls that succeeded are logged: the second destroy and the two refused sets are absent,
  // and so are the queries.
  std::vector<E> expected = {{E::set, created, frame}, {E::set, loaded, 0}, {E::set, 0, frame},
                             {E::destroyed, created, 0}};
  EXPECT_EQ(nexa::sim::stopAccelLog(), expected);
  // The table is still set for the queue, and that does not keep it from being destroyed.
  EXPECT_TRUE(WinDestroyAccelTable(loaded));
  EXPECT_EQ(nexa::sim::liveAccelTableCount(), 0u);
}

TEST_F(Accelerators, QueueTableGoesWithTheQueue)
{
  HACCEL table = WinLoadAccelTable(0, 0, 10);
  ASSERT_NE(table, 0u);
  EXPECT_TRUE(WinSetAccelTable(0, table, 0));
  // Losing the queue ends the setting, not the table: the same handle is set again by the threads
  // below. The new queue goes into setup.hmq in place of the destroyed one.
  EXPECT_TRUE(WinDestroyMsgQueue(setup.hmq));
  setup.hmq = WinCreateMsgQueue(setup.hab, 0);
  ASSERT_NE(setup.hmq, 0u);
  EXPECT_EQ(WinQueryAccelTable(0, 0), 0u);

  // A thread that ends with a table on its queue leaves nothing to the next
  // thread, which may get the same TID.
  for (int round = 0; round < 2; ++round) {
    // Starts at a value other than 0, so the check below passes only if the thread's query really
    // stored its answer.
    HACCEL seen = 1;
    std::thread([&] {
      wintest::ThreadSetup thread;
      seen = WinQueryAccelTable(0, 0);
      WinSetAccelTable(0, table, 0);
      thread.hmq = 0;  // the queue ends with the thread
    }).join();
    EXPECT_EQ(seen, 0u) << round;
  }
  EXPECT_TRUE(WinDestroyAccelTable(table));
}

TEST(Pointers, LoadedPointerKeepsItsImageAndHotSpot)
{
  HPOINTER pointer = WinLoadPointer(HWND_DESKTOP, 0, 30);
  ASSERT_NE(pointer, 0u);
  // The count covers all live pointers, so this holds only if earlier tests destroyed theirs.
  EXPECT_EQ(nexa::sim::livePointerCount(), 1u);
  auto image = nexa::sim::pointerPixels(pointer);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->cx, 2u);
  EXPECT_EQ(image->xHotspot, 1);
  EXPECT_EQ(image->yHotspot, 0);
  // Bottom row first: ".#" then "#.".
  EXPECT_EQ(image->pixels, (std::vector<ULONG>{0, 0xFF000000u, 0xFF000000u, 0}));
  EXPECT_TRUE(WinDestroyPointer(pointer));
  EXPECT_FALSE(WinDestroyPointer(pointer));
  EXPECT_EQ(lastError(), PMERR_INVALID_HPTR);
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 31), 0u);
  EXPECT_EQ(lastError(), PMERR_RESOURCE_NOT_FOUND);
  EXPECT_EQ(nexa::sim::livePointerCount(), 0u);
}

TEST(Pointers, SystemPointersAreSharedUnlessCopied)
{
  HPOINTER shared = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  EXPECT_NE(shared, 0u);
  EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE), shared);
  // System pointers are not counted as live and cannot be destroyed by the caller; a copy is
  // counted and has to be destroyed.
  EXPECT_EQ(nexa::sim::livePointerCount(), 0u);
  EXPECT_FALSE(WinDestroyPointer(shared));
  EXPECT_EQ(lastError(), PMERR_INVALID_HPTR);

  HPOINTER copy = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, TRUE);
  EXPECT_NE(copy, shared);
  EXPECT_EQ(nexa::sim::livePointerCount(), 1u);
  EXPECT_EQ(nexa::sim::pointerPixels(copy)->pixels, nexa::sim::pointerPixels(shared)->pixels);
  EXPECT_TRUE(WinDestroyPointer(copy));
  EXPECT_EQ(nexa::sim::livePointerCount(), 0u);

  for (LONG unknown : {0, 4, 15, 17, 23})
    EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, unknown, FALSE), 0u) << unknown;
}

// The load a library makes: a bitmap loaded into a memory space, copied
// into one it creates, and everything else released again.
struct MemorySpace {
  HDC dc = 0;
  HPS ps = 0;
  MemorySpace()
  {
    DEVOPENSTRUC open{nullptr, "DISPLAY", nullptr, nullptr, nullptr};
    // The device context must exist before the presentation space, which GPIA_ASSOC ties to it on
    // creation.
    dc = DevOpenDC(0, OD_MEMORY, "*", 5, &open, 0);
    SIZEL size{0, 0};
    ps = GpiCreatePS(0, dc, &size, PU_PELS | GPIF_DEFAULT | GPIT_MICRO | GPIA_ASSOC);
  }
  ~MemorySpace()
  {
    // The space goes first: a device context that still has one refuses to close, as
    // SelectedBitmapsStayUntilDeselected shows.
    EXPECT_TRUE(GpiDestroyPS(ps));
    EXPECT_EQ(DevCloseDC(dc), DEV_OK);
  }
};

// Answers the copy, which the caller must delete; the loaded bitmap and the memory space are gone
// by then. A cx and cy of 0 keep the resource's own size.
HBITMAP loadAndCopy(HMODULE module, ULONG id, LONG cx, LONG cy)
{
  MemorySpace space;
  HBITMAP loaded = GpiLoadBitmap(space.ps, module, id, cx, cy);
  EXPECT_NE(loaded, 0u);
  BITMAPINFOHEADER2 header{};
  // The size must be filled in before the query, which reads it to learn how much of the header to
  // fill.
  header.cbFix = sizeof header;
  EXPECT_TRUE(GpiQueryBitmapInfoHeader(loaded, &header));
  // The copy takes its size and format from the loaded bitmap, scaled or not, and is created
  // without pixels, so what the tests find in it came through the blit.
  HBITMAP copy = GpiCreateBitmap(space.ps, &header, 0, nullptr, nullptr);
  // A memory space draws into its selected bitmap, so the copy must be selected before the blit.
  // The answer 0 means none was selected before.
  EXPECT_EQ(GpiSetBitmap(space.ps, copy), 0u);
  // Target corner, opposite target corner, source corner. The target's corners are inclusive,
  // hence the - 1: a 3 by 2 bitmap gives {0, 0} to {2, 1}. With three points nothing is stretched.
  POINTL points[3] = {{0, 0}, {LONG(header.cx) - 1, LONG(header.cy) - 1}, {0, 0}};
  EXPECT_EQ(GpiWCBitBlt(space.ps, loaded, 3, points, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  // Deselected before it is handed out, since a selected bitmap cannot be deleted.
  EXPECT_EQ(GpiSetBitmap(space.ps, 0), copy);
  EXPECT_TRUE(GpiDeleteBitmap(loaded));
  return copy;
}

TEST(Bitmaps, LoadAndCopyKeepsThePixels)
{
  HBITMAP bitmap = loadAndCopy(0, 20, 0, 0);
  auto image = nexa::sim::bitmapPixels(bitmap);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->cx, 3u);
  EXPECT_EQ(image->cy, 2u);
  // Bottom row first.
  EXPECT_EQ(image->pixels, (std::vector<ULONG>{0xFFFFFF, 0x000000, 0x808080, 0xFF0000, 0x00FF00, 0x0000FF}));
  BITMAPINFOHEADER parameters{};
  EXPECT_TRUE(GpiQueryBitmapParameters(bitmap, &parameters));
  EXPECT_EQ(parameters.cx, 3u);
  EXPECT_EQ(parameters.cy, 2u);
  EXPECT_EQ(parameters.cBitCount, 32u);
  EXPECT_TRUE(GpiDeleteBitmap(bitmap));
  // With the copy deleted, nothing is left, which shows that loadAndCopy released the loaded
  // bitmap and its space.
  EXPECT_EQ(nexa::sim::liveBitmapCount(), 0u);
  EXPECT_EQ(nexa::sim::liveMemorySpaceCount(), 0u);
}

TEST(Bitmaps, ScaledLoadsAndImageFiles)
{
  // Twice the 3 by 2 original, so each pixel becomes a block of 2 by 2: indices 0 and 1 repeat the
  // first pixel and index 2 is the second. Index 6 * 3 + 5 = 23 is the end of the top row, the
  // original's last pixel.
  HBITMAP scaled = loadAndCopy(0, 20, 6, 4);
  auto image = nexa::sim::bitmapPixels(scaled);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->cx, 6u);
  EXPECT_EQ(image->cy, 4u);
  EXPECT_EQ(image->pixels[0], 0xFFFFFFu);
  EXPECT_EQ(image->pixels[1], 0xFFFFFFu);
  EXPECT_EQ(image->pixels[2], 0x000000u);
  EXPECT_EQ(image->pixels[6 * 3 + 5], 0x0000FFu);

  HBITMAP file = loadAndCopy(0, 21, 0, 0);  // a PPM checker board
  EXPECT_EQ(nexa::sim::bitmapPixels(file)->pixels,
            (std::vector<ULONG>{0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFF000000u}));
  HMODULE module = 0;
  ASSERT_EQ(DosLoadModule(nullptr, 0, "NXTESTMOD", &module), NO_ERROR);
  HBITMAP fromModule = loadAndCopy(module, 4, 0, 0);
  EXPECT_EQ(nexa::sim::bitmapPixels(fromModule)->pixels, (std::vector<ULONG>{0xFF0000, 0x00FF00}));
  for (HBITMAP bitmap : {scaled, file, fromModule})
    EXPECT_TRUE(GpiDeleteBitmap(bitmap));
  EXPECT_EQ(DosFreeModule(module), NO_ERROR);
  EXPECT_EQ(nexa::sim::liveBitmapCount(), 0u);
}

TEST(Bitmaps, SelectedBitmapsStayUntilDeselected)
{
  MemorySpace space;
  MemorySpace other;
  HBITMAP bitmap = WinGetSysBitmap(HWND_DESKTOP, SBMP_CHECKBOXES);
  ASSERT_NE(bitmap, 0u);
  HBITMAP second = WinGetSysBitmap(HWND_DESKTOP, SBMP_CHECKBOXES);
  EXPECT_NE(second, bitmap);  // a new one each time
  EXPECT_EQ(nexa::sim::liveBitmapCount(), 2u);
  EXPECT_TRUE(GpiDeleteBitmap(second));
  EXPECT_EQ(GpiSetBitmap(space.ps, bitmap), 0u);
  // A bitmap can be selected into one memory space at a time; the refused call leaves it selected
  // in the first.
  EXPECT_EQ(GpiSetBitmap(other.ps, bitmap), HBM_ERROR);
  EXPECT_EQ(lastError(), PMERR_BITMAP_IS_SELECTED);
  EXPECT_FALSE(GpiDeleteBitmap(bitmap));
  EXPECT_EQ(lastError(), PMERR_BITMAP_IS_SELECTED);
  EXPECT_EQ(DevCloseDC(space.dc), DEV_ERROR);  // its space is still there
  EXPECT_EQ(GpiSetBitmap(space.ps, 0), bitmap);
  EXPECT_TRUE(GpiDeleteBitmap(bitmap));
  EXPECT_FALSE(GpiDeleteBitmap(bitmap));
  EXPECT_EQ(lastError(), PMERR_INVALID_HBITMAP);
  for (ULONG unknown : {0u, 1u, 7u, 20u, 49u})
    EXPECT_EQ(WinGetSysBitmap(HWND_DESKTOP, unknown), 0u) << unknown;
  EXPECT_EQ(GpiLoadBitmap(space.ps, 0, 999, 0, 0), 0u);
  EXPECT_EQ(lastError(), PMERR_RESOURCE_NOT_FOUND);
  // A scale size beyond any image is refused, not allocated.
  for (LONG side : {0x10001, 0x7FFFFFFF}) {
    EXPECT_EQ(GpiLoadBitmap(space.ps, 0, 20, side, side), 0u) << side;
    EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER) << side;
    // One side too large is enough. 4 by 0x10001 is only 262148 pixels, so the side itself is
    // limited, not just the area.
    EXPECT_EQ(GpiLoadBitmap(space.ps, 0, 20, 4, side), 0u) << side;
  }
  EXPECT_EQ(DevOpenDC(0, OD_DIRECT, "*", 0, nullptr, 0), 0u);
}

}  // namespace
