// Presentation parameters with inheritance, system colours and values, and
// presentation spaces with the display's colour table.
#include "winfixture.hpp"

#include <nexa/gpi.h>

using namespace wintest;

namespace {

class PresParams : public WinTest {
 protected:
  // The ASSERT returns from this helper alone; the calling test goes on with a recorded failure.
  static void setColor(HWND h, ULONG id, LONG rgb)
  {
    ASSERT_TRUE(WinSetPresParam(h, id, sizeof rgb, &rgb));
  }
  // The colour value found for id (-1 when none) and the id that answered.
  static LONG colorOf(HWND h, ULONG id, ULONG fs = 0, ULONG id2 = 0, ULONG* found = nullptr)
  {
    // -1 can stand for "none" because the colours used here are at most 0xFFFFFF and so not
    // negative. An answer of any other length than four bytes also counts as none.
    LONG rgb = -1;
    ULONG foundId = 0;
    ULONG n = WinQueryPresParam(h, id, id2, &foundId, sizeof rgb, &rgb, fs);
    if (found)
      *found = foundId;
    return n == sizeof rgb ? rgb : -1;
  }
};

TEST_F(PresParams, ValuesAreInheritedAlongTheOwnerChain)
{
  HWND frame = make();
  HWND control = make(frame, frame);     // child and owned
  HWND grandchild = make(control, control);
  HWND childOnly = make(frame);          // a child the frame does not own
  HWND ownedOnly = make(HWND_DESKTOP, frame);
  setColor(frame, PP_BACKGROUNDCOLOR, 0x102030);
  // Ownership decides, not parentage: ownedOnly hangs under the desktop yet gets the frame's
  // colour, while childOnly sits inside the frame and gets none. QPF_NOINHERIT confines the search
  // to the window itself.
  struct Case {
    HWND window;
    ULONG fs;
    LONG want;
  } cases[] = {
      {frame, 0, 0x102030},      {control, 0, 0x102030}, {grandchild, 0, 0x102030},
      {ownedOnly, 0, 0x102030},  {childOnly, 0, -1},     {control, QPF_NOINHERIT, -1},
  };
  for (const Case& k : cases)
    EXPECT_EQ(colorOf(k.window, PP_BACKGROUNDCOLOR, k.fs), k.want) << k.window << " fs " << k.fs;

  setColor(control, PP_BACKGROUNDCOLOR, 0x445566);
  EXPECT_EQ(colorOf(grandchild, PP_BACKGROUNDCOLOR), 0x445566) << "the nearest owner answers";
  // Removing the nearer value uncovers the frame's again, so inherited values are looked up when
  // asked and not stored in the heirs.
  ASSERT_TRUE(WinRemovePresParam(control, PP_BACKGROUNDCOLOR));
  EXPECT_EQ(colorOf(grandchild, PP_BACKGROUNDCOLOR), 0x102030);
  EXPECT_TRUE(WinRemovePresParam(control, PP_BACKGROUNDCOLOR)) << "nothing to remove is no error";

  char small[2] = {};
  // The result is the number of bytes copied, so a short buffer yields 2 rather than an error.
  EXPECT_EQ(WinQueryPresParam(frame, PP_BACKGROUNDCOLOR, 0, nullptr, 2, small, 0), 2u)
      << "cut to the buffer";
  EXPECT_EQ(WinQueryPresParam(frame, PP_BACKGROUNDCOLOR, 0, nullptr, 4, small, 0x100), 0u);
  EXPECT_EQ(lastError(), PMERR_INVALID_FLAG);
}

TEST_F(PresParams, AChangeTellsTheWindowAndTheOwnedWindowsThatInheritIt)
{
  HWND frame = make();
  HWND inherits = make(frame, frame);
  HWND ownValue = make(frame, frame);
  // A window with its own value ends the walk: neither it nor what it owns sees a different
  // colour, so neither is told.
  HWND belowOwnValue = make(ownValue, ownValue);
  HWND childOnly = make(frame);
  // Set before the spy starts, so its own message stays out of the list.
  setColor(ownValue, PP_FOREGROUNDCOLOR, 1);
  nexa::sim::startSpy(0);
  setColor(frame, PP_FOREGROUNDCOLOR, 0xFF0000);
  ASSERT_TRUE(WinRemovePresParam(frame, PP_FOREGROUNDCOLOR));
  ASSERT_TRUE(WinRemovePresParam(frame, PP_FOREGROUNDCOLOR));  // had none: no message
  auto got = nexa::sim::stopSpy(0);
  // Setting and removing each tell the frame first and then the heir, which makes four messages;
  // the second removal changes nothing and adds none.
  expectSequence(got, {{frame, WM_PRESPARAMCHANGED, PP_FOREGROUNDCOLOR, 0},
                       {inherits, WM_PRESPARAMCHANGED, PP_FOREGROUNDCOLOR, 0},
                       {frame, WM_PRESPARAMCHANGED, PP_FOREGROUNDCOLOR, 0},
                       {inherits, WM_PRESPARAMCHANGED, PP_FOREGROUNDCOLOR, 0}});
  (void)belowOwnValue;
  (void)childOnly;
}

TEST_F(PresParams, TwoIdsAndColourIndexes)
{
  HWND w = make();
  LONG index = CLR_DARKBLUE;
  ASSERT_TRUE(WinSetPresParam(w, PP_FOREGROUNDCOLORINDEX, sizeof index, &index));
  ULONG found = 0;
  // The window has no direct colour yet, so the second id answers, and the option turns its index
  // into the RGB value. The id reported is the one that matched.
  EXPECT_EQ(colorOf(w, PP_FOREGROUNDCOLOR, QPF_ID2COLORINDEX, PP_FOREGROUNDCOLORINDEX, &found),
            0x000080);
  EXPECT_EQ(found, PP_FOREGROUNDCOLORINDEX);
  EXPECT_EQ(colorOf(w, PP_FOREGROUNDCOLOR, 0, PP_FOREGROUNDCOLORINDEX), CLR_DARKBLUE)
      << "without the option the index itself";
  setColor(w, PP_FOREGROUNDCOLOR, 0x123456);
  // The same query as before now stops at the direct colour, which the option leaves as it is.
  EXPECT_EQ(colorOf(w, PP_FOREGROUNDCOLOR, QPF_ID2COLORINDEX, PP_FOREGROUNDCOLORINDEX, &found),
            0x123456);
  EXPECT_EQ(found, PP_FOREGROUNDCOLOR) << "id1 is looked for first";
}

class Colors : public WinTest {};

TEST_F(Colors, SystemColoursChangeForAllAndTopLevelWindowsAreTold)
{
  HWND top1 = make();
  HWND top2 = make();
  HWND child = make(top1);
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0), 0xFFFFFF);
  // An index that does not exist gives -1, which is no RGB value, together with an error code.
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, -9, 0), -1);
  EXPECT_EQ(lastError(), PMERR_INVALID_COLOR_INDEX);

  // Pairs of index and colour; the count passed below is in LONGs, so two pairs are 4.
  LONG table[] = {SYSCLR_WINDOW, 0x010203, SYSCLR_MENU, 0x040506};
  nexa::sim::startSpy(0);
  ASSERT_TRUE(WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 4, table));
  auto got = nexa::sim::stopSpy(0);
  expectSequence(got, {{top1, WM_SYSCOLORCHANGE, 0, 0}, {top2, WM_SYSCOLORCHANGE, 0, 0}});
  (void)child;
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0), 0x010203);
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_MENU, 0), 0x040506);

  // The good pair comes first on purpose: if pairs were stored as they were read, the window
  // colour would already be 0x111111.
  LONG bad[] = {SYSCLR_WINDOW, 0x111111, -5, 0};
  EXPECT_FALSE(WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 4, bad));
  EXPECT_EQ(lastError(), PMERR_INVALID_COLOR_INDEX);
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0), 0x010203) << "all or nothing";
  // A count of 3 ends in the middle of a pair. The call after it has an even count, and is refused
  // over its format.
  EXPECT_FALSE(WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 3, table));
  EXPECT_FALSE(WinSetSysColors(HWND_DESKTOP, 0, 2, 0, 2, table));
}

TEST_F(Colors, TheColourTableOfASpaceIsTheDisplays)
{
  HPS hps = WinGetPS(HWND_DESKTOP);
  ASSERT_NE(hps, 0u);
  // The fixture's start leaves no space open, so the one just obtained is counted as 1; the count
  // at the end shows it was given back.
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), 1u);
  struct Entry {
    LONG index, rgb;
  } entries[] = {{CLR_WHITE, 0xFFFFFF}, {CLR_BLACK, 0},          {CLR_BACKGROUND, 0xFFFFFF},
                 {CLR_BLUE, 0x0000FF},  {CLR_YELLOW, 0xFFFF00},  {CLR_NEUTRAL, 0},
                 {CLR_DARKGRAY, 0x808080}, {CLR_PALEGRAY, 0xCCCCCC},
                 {SYSCLR_WINDOWTEXT, 0}, {CLR_DEFAULT, 0}};
  for (const Entry& e : entries) {
    EXPECT_EQ(GpiQueryRGBColor(hps, 0, e.index), e.rgb) << e.index;
    // Several indexes share a colour, as CLR_BLACK and CLR_NEUTRAL do with 0, so the way back is
    // checked just for positive indexes.
    if (e.index > 0) {
      EXPECT_EQ(GpiQueryColorIndex(hps, 0, e.rgb), e.index) << e.index;
    }
  }
  // No entry has exactly 0x0000F0; blue is off by 15 in a single component.
  EXPECT_EQ(GpiQueryColorIndex(hps, 0, 0x0000F0), CLR_BLUE) << "the nearest entry";
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, 16), GPI_ALTERROR);
  // One more than 0xFFFFFF, so it is no 24-bit colour.
  EXPECT_EQ(GpiQueryColorIndex(hps, 0, 0x1000000), GPI_ALTERROR);

  // Changed while the space is open: the space must look in the display's table at each query, not
  // in a copy made by WinGetPS. Pale gray now equals green, which sets up the tie below.
  nexa::sim::setDisplayColor(CLR_PALEGRAY, 0x00FF00);
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, CLR_PALEGRAY), 0x00FF00);
  EXPECT_EQ(GpiQueryColorIndex(hps, 0, 0x00FF00), CLR_GREEN) << "the lowest of equally near ones";

  ASSERT_TRUE(WinReleasePS(hps));
  // A released handle is refused by a second release and by colour queries alike.
  EXPECT_FALSE(WinReleasePS(hps));
  EXPECT_EQ(lastError(), PMERR_INVALID_HPS);
  EXPECT_EQ(GpiQueryRGBColor(hps, 0, CLR_BLUE), GPI_ALTERROR);
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), 0u);
  EXPECT_EQ(WinGetPS(0x12345), 0u);
}

TEST_F(Colors, SystemValues)
{
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER), 1);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), 16);
  // An unknown value gives 0, so the error code is what marks the failure.
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, 9999), 0);
  EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER);
}

}  // namespace
