// Painting: WM_PAINT from the queue, paint spaces, regions, drawing into the
// screen and the window written as a PNG file.
#include "winfixture.hpp"

#include <nexa/gpi.h>
#include <textink.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>

using namespace wintest;

namespace {

class Painting : public WinTest {
 protected:
  // HWND_TOP puts each new window in front of its siblings, the reverse of make(), so the window
  // created last is the front one.
  HWND visible(HWND parent, LONG x, LONG y, LONG cx, LONG cy)
  {
    return WinCreateWindow(parent, "Probe", "", WS_VISIBLE, x, y, cx, cy, 0, HWND_TOP, 0, nullptr,
                           nullptr);
  }
  // Rows are counted from the top here, while window coordinates and rectangles count from the
  // bottom.
  static ULONG pixel(HWND h, ULONG x, ULONG yFromTop)
  {
    nexa::sim::Image image;
    EXPECT_TRUE(nexa::sim::windowPixels(h, image));
    return image.at(x, yFromTop);
  }
};

TEST_F(Painting, PaintComesAfterPostedMessagesParentsFirstAndOnlyUntilValidated)
{
  HWND top = visible(HWND_DESKTOP, 0, 0, 100, 100);
  HWND child = visible(top, 10, 10, 20, 20);
  WinPostMsg(child, WM_USER, 1, 0);
  nexa::sim::startSpy(0);
  nexa::sim::pumpMessages();
  // The posted message overtakes both paints, although the windows were waiting for WM_PAINT
  // before it was posted.
  expectSequence(nexa::sim::stopSpy(0), {{child, WM_USER}, {top, WM_PAINT}, {child, WM_PAINT}});

  // A window that does not validate gets WM_PAINT again; a filter that
  // excludes WM_PAINT never sees it.
  int paints = 0;
  // Counts WM_PAINT without calling WinBeginPaint, so the update region stays and the message
  // keeps coming.
  Probe::on(top, [&](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    paints += msg == WM_PAINT;
    return 0;
  });
  WinInvalidateRect(top, nullptr, FALSE);
  QMSG qmsg{};
  EXPECT_FALSE(WinPeekMsg(0, &qmsg, 0, WM_USER, WM_USER, PM_REMOVE));
  // The bound is what ends this loop: as top is not validated, each peek would find another
  // WM_PAINT.
  for (int i = 0; i < 3 && WinPeekMsg(0, &qmsg, 0, 0, 0, PM_REMOVE); ++i)
    WinDispatchMsg(0, &qmsg);
  EXPECT_EQ(paints, 3);
  // The handler refers to the local counter, so it must be off before the test returns.
  Probe::on(top, nullptr);
}

TEST_F(Painting, BeginPaintHandsOverTheUpdateRectangleAndValidates)
{
  HWND w = visible(HWND_DESKTOP, 0, 0, 50, 40);
  // A new visible window waits to be painted as a whole; clearing that first makes the small
  // rectangle below the entire update region.
  WinValidateRect(w, nullptr, FALSE);
  RECTL area{5, 6, 15, 16};
  WinInvalidateRect(w, &area, FALSE);
  HRGN probeRegion;
  {
    // Regions are created and destroyed through a presentation space, so one is borrowed and given
    // back before painting starts.
    HPS any = WinGetPS(w);
    probeRegion = GpiCreateRegion(any, 0, nullptr);
    EXPECT_EQ(WinQueryUpdateRegion(w, probeRegion), RGN_RECT);
    GpiDestroyRegion(any, probeRegion);
    WinReleasePS(any);
  }
  RECTL got{};
  // Passing 0 asks for a space of its own, which WinEndPaint then releases; the count of live
  // spaces afterwards checks this.
  HPS hps = WinBeginPaint(w, 0, &got);
  ASSERT_NE(hps, 0u);
  EXPECT_EQ(got.xLeft, 5);
  EXPECT_EQ(got.yTop, 16);
  // The update region is already empty here: WinBeginPaint validates, not WinEndPaint. What is
  // invalidated while painting would therefore count as new.
  EXPECT_FALSE(WinQueryUpdateRect(w, nullptr));
  EXPECT_TRUE(WinEndPaint(hps));
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), 0u) << "WinEndPaint released its own space";

  // Nothing to paint: an empty rectangle and an empty region.
  HPS again = WinBeginPaint(w, 0, &got);
  EXPECT_EQ(got.xRight - got.xLeft, 0);
  HRGN none = GpiCreateRegion(again, 0, nullptr);
  EXPECT_EQ(WinQueryUpdateRegion(w, none), RGN_NULL);
  GpiDestroyRegion(again, none);
  WinEndPaint(again);
}

TEST_F(Painting, ClipRegionsBelongToTheSpaceUntilTakenBack)
{
  HWND w = visible(HWND_DESKTOP, 0, 0, 30, 30);
  HPS hps = WinGetPS(w);
  RECTL two[2] = {{0, 0, 5, 5}, {10, 10, 20, 20}};
  HRGN a = GpiCreateRegion(hps, 2, two);
  HRGN b = GpiCreateRegion(hps, 1, two);
  // A value that is not a handle in use here, so that the 0 read back shows that the call wrote
  // "no previous region".
  HRGN old = 99;
  // Two separate rectangles make the region complex. b takes only the first of the same array and
  // is a plain rectangle.
  EXPECT_EQ(GpiSetClipRegion(hps, a, &old), RGN_COMPLEX);
  EXPECT_EQ(old, 0u);
  // While a is the clip region it belongs to the space and cannot be destroyed; once b replaces
  // it, the same call succeeds.
  EXPECT_FALSE(GpiDestroyRegion(hps, a));
  EXPECT_EQ(lastError(), PMERR_REGION_IS_CLIP_REGION);
  EXPECT_EQ(GpiSetClipRegion(hps, b, &old), RGN_RECT);
  EXPECT_EQ(old, a) << "the previous region is the caller's again";
  EXPECT_TRUE(GpiDestroyRegion(hps, a));
  // Not a region handle: the call fails and marks the previous region as an error too.
  EXPECT_EQ(GpiSetClipRegion(hps, 12345, &old), RGN_ERROR);
  EXPECT_EQ(old, HRGN_ERROR);
  // b is still selected and is not destroyed by the test, so the region count below depends on
  // this call.
  WinReleasePS(hps);
  EXPECT_EQ(nexa::sim::liveRegionCount(), 0u) << "releasing the space destroyed its clip region";
}

TEST_F(Painting, FillingAndTextStayInsideTheWindowAndItsClipping)
{
  HWND top = visible(HWND_DESKTOP, 100, 100, 60, 40);
  // Only 10 by 10 of its 40 by 40 lies inside top, which is 60 wide and 40 high.
  HWND child = visible(top, 50, 30, 40, 40);  // sticks out of its parent
  // Takes the waiting paints first, so that later ones cannot draw over what the test draws.
  nexa::sim::pumpMessages();
  HPS hps = WinGetPS(child);
  RECTL all{0, 0, 40, 40};
  ASSERT_TRUE(WinFillRect(hps, &all, CLR_RED));
  WinReleasePS(hps);
  // Row 5 from the top is y = 34 in the 40 high parent, so the point 55,34 lies in the visible
  // corner of the child.
  EXPECT_EQ(pixel(top, 55, 5), 0xFF0000u) << "inside the parent";
  // Column 35 of the child is x = 85 of the parent, beyond its width of 60.
  EXPECT_NE(pixel(child, 35, 35), 0xFF0000u) << "outside the parent nothing is drawn";

  hps = WinGetPS(top);
  RECTL clipTo{0, 0, 10, 40};
  HRGN left = GpiCreateRegion(hps, 1, &clipTo);
  GpiSetClipRegion(hps, left, nullptr);
  ASSERT_TRUE(GpiSetColor(hps, CLR_BLUE));
  POINTL at{2, 10};
  const auto boxes = textink::characterBoxes(hps, at, "AB ");
  // A precondition of the clipping check: the second character must begin at or right of x = 10,
  // where the clip region ends, or some of its ink could rightly appear.
  ASSERT_GE(boxes[1].xLeft, 10);
  EXPECT_EQ(GpiCharStringAt(hps, &at, 3, "AB "), GPI_OK);
  WinReleasePS(hps);
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(top, image));
  EXPECT_GT(textink::inkIn(image, boxes[0], 0x0000FFu), 0) << "first glyph drawn";
  EXPECT_EQ(textink::inkIn(image, boxes[1], 0x0000FFu), 0) << "second glyph clipped away";

  HPS query = WinGetPS(top);
  EXPECT_FALSE(GpiSetMix(query, 77));
  EXPECT_FALSE(GpiSetColor(query, 99));
  WinReleasePS(query);
}

TEST_F(Painting, AWindowPaintedThroughItsProcedureIsWrittenAsPng)
{
  HWND w = visible(HWND_DESKTOP, 200, 300, 64, 32);
  Probe::on(w, [](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_PAINT)
      return WinDefWindowProc(h, msg, mp1, mp2);
    RECTL update{};
    HPS hps = WinBeginPaint(h, 0, &update);
    WinFillRect(hps, &update, CLR_WHITE);
    GpiSetColor(hps, CLR_DARKGREEN);
    POINTL at{8, 12};
    GpiCharStringAt(hps, &at, 2, "Hi");
    WinEndPaint(hps);
    return 0;
  });
  nexa::sim::pumpMessages();
  // The process id in the name keeps test processes running at the same time from writing the same
  // file.
  const std::string path = ::testing::TempDir() + "paint_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(nexa::sim::writeWindowPng(w, path.c_str()));
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::readPng(path.c_str(), image));
  // Removed once it is in memory, ahead of the assertions that could leave the test early.
  std::remove(path.c_str());
  ASSERT_EQ(image.width, 64u);
  ASSERT_EQ(image.height, 32u);
  HPS hps = WinGetPS(w);
  // CLR_DARKGREEN is an index, while the image holds RGB values, so the space is asked for the
  // colour to look for.
  const ULONG darkGreen = static_cast<ULONG>(GpiQueryRGBColor(hps, 0, CLR_DARKGREEN));
  // Uses the same start point and text as the handler, so the boxes show where the glyphs should
  // be.
  const auto boxes = textink::characterBoxes(hps, {8, 12}, "Hi");
  WinReleasePS(hps);
  EXPECT_GT(textink::inkIn(image, boxes[0], darkGreen), 0) << "H";
  EXPECT_GT(textink::inkIn(image, boxes[1], darkGreen), 0) << "i";
  // The smallest rectangle holding all the dark green pixels. It must fit between the left edge of
  // H and the right edge of i, so stray ink anywhere in the image fails.
  const RECTL ink = textink::inkBounds(image, darkGreen);
  EXPECT_GE(ink.xLeft, boxes[0].xLeft) << "no ink outside the character boxes";
  EXPECT_LE(ink.xRight, boxes[1].xRight);
  EXPECT_GE(ink.yBottom, boxes[0].yBottom);
  EXPECT_LE(ink.yTop, boxes[0].yTop);
  EXPECT_EQ(image.at(60, 5), 0xFFFFFFu) << "background right of the text";
  Probe::on(w, nullptr);
}

// ---- Every way a window comes to wait for WM_PAINT, after an idle peek

// Windows of the calling thread, all painted: a top-level window with a
// child and a hidden child, and a top-level window in front of it that
// covers part of it.
struct Scene {
  HWND top = 0, child = 0, hidden = 0, front = 0;
};

struct WaitCase {
  const char* how;
  // Done, and its paints taken, before the peek that finds nothing; may be
  // empty.
  std::function<void(const Scene&)> before;
  // Makes a window wait for WM_PAINT, and answers it.
  std::function<HWND(const Scene&)> act;
};

const WaitCase waitCases[] = {
  {"invalidated", {}, [](const Scene& s) {
     WinInvalidateRect(s.child, nullptr, FALSE);
     return s.child;
   }},
  {"invalidated by another thread", {}, [](const Scene& s) {
     // The window belongs to the test's thread, but the request comes from another. Joining at
     // once makes sure the request is complete before the test pumps, and keeps the captured
     // reference valid.
     std::thread([&] { WinInvalidateRect(s.child, nullptr, FALSE); }).join();
     return s.child;
   }},
  {"invalidated again after a peek saw it and it was validated",
   [](const Scene& s) {
     WinInvalidateRect(s.child, nullptr, FALSE);
     QMSG qmsg{};
     // The peek sees the waiting paint without handling it, and validating then withdraws it. The
     // later invalidation must count again even though this earlier one was already seen.
     EXPECT_TRUE(WinPeekMsg(0, &qmsg, 0, 0, 0, PM_NOREMOVE));
     WinValidateRect(s.child, nullptr, FALSE);
   },
   [](const Scene& s) {
     WinInvalidateRect(s.child, nullptr, FALSE);
     return s.child;
   }},
  {"invalidated while a filtered peek passes it over", {}, [](const Scene& s) {
     WinInvalidateRect(s.child, nullptr, FALSE);
     QMSG qmsg{};
     // The filter admits only front, so nothing is found. The child's paint must survive the
     // failed peek, even with PM_REMOVE.
     EXPECT_FALSE(WinPeekMsg(0, &qmsg, s.front, 0, 0, PM_REMOVE));
     return s.child;
   }},
  {"shown", {}, [](const Scene& s) {
     WinShowWindow(s.hidden, TRUE);
     return s.hidden;
   }},
  {"sized", {}, [](const Scene& s) {
     WinSetWindowPos(s.child, 0, 0, 0, 25, 25, SWP_SIZE);
     return s.child;
   }},
  {"moved", {}, [](const Scene& s) {
     WinSetWindowPos(s.child, 0, 15, 15, 0, 0, SWP_MOVE);
     return s.child;
   }},
  {"brought to the front", {}, [](const Scene& s) {
     // front covers the square from 50 to 80 of top; raising top uncovers it, so top is the window
     // due.
     WinSetWindowPos(s.top, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
     return s.top;
   }},
  {"made visible", {}, [](const Scene& s) {
     // The window does not exist until this point, so its handle can only come back as the result.
     return WinCreateWindow(s.top, "Probe", "", WS_VISIBLE, 30, 30, 5, 5, 0, HWND_TOP, 0, nullptr,
                            nullptr);
   }},
  {"its parent shown", [](const Scene& s) { WinShowWindow(s.top, FALSE); },
   [](const Scene& s) {
     WinShowWindow(s.top, TRUE);
     // Only top was shown, but the child became visible with it and has to be painted as well.
     return s.child;
   }},
  {"its parent enabled for updates", [](const Scene& s) { WinEnableWindowUpdate(s.top, FALSE); },
   [](const Scene& s) {
     WinEnableWindowUpdate(s.top, TRUE);
     return s.child;
   }},
  {"uncovered by a window hidden", {}, [](const Scene& s) {
     WinShowWindow(s.front, FALSE);
     return s.top;
   }},
  {"uncovered by a window destroyed", {}, [](const Scene& s) {
     WinDestroyWindow(s.front);
     return s.top;
   }},
  {"brought back from the object window with its update kept",
   [](const Scene& s) {
     // The child leaves with an update region still open. Under the object window it must not be
     // painted, which the idle peek in the test confirms.
     WinInvalidateRect(s.child, nullptr, FALSE);
     WinSetParent(s.child, HWND_OBJECT, FALSE);
   },
   [](const Scene& s) {
     // FALSE asks for no redraw, so the WM_PAINT has to come from the update region that the child
     // kept.
     WinSetParent(s.child, s.top, FALSE);
     return s.child;
   }},
};

TEST_F(Painting, AWindowMadeToWaitForPaintAfterAnIdlePeekIsPainted)
{
  for (const WaitCase& c : waitCases) {
    SCOPED_TRACE(c.how);
    Scene s;
    s.top = visible(HWND_DESKTOP, 0, 0, 100, 100);
    s.child = visible(s.top, 10, 10, 20, 20);
    s.hidden = make(s.top);
    s.front = visible(HWND_DESKTOP, 50, 50, 30, 30);
    // An empty std::function tests false; calling it would throw.
    if (c.before)
      c.before(s);
    nexa::sim::pumpMessages();
    QMSG qmsg{};
    // The idle peek is the point of the test: each change must be noticed by a queue that has
    // already answered that nothing waits.
    ASSERT_FALSE(WinPeekMsg(0, &qmsg, 0, 0, 0, PM_REMOVE)) << "nothing waits";
    nexa::sim::startSpy(0);
    const HWND due = c.act(s);
    nexa::sim::pumpMessages();
    const auto log = nexa::sim::stopSpy(0);
    // Other windows may rightly be painted too, such as the parent of a moved child, so the log is
    // searched for the one due and not compared as a whole.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [due](const nexa::sim::SpiedMessage& m) {
      return m.window == due && m.msg == WM_PAINT;
    })) << "no WM_PAINT for the window";
    WinDestroyWindow(s.front);
    // Takes the children along, including one created by the case, so the next case starts from a
    // fresh scene.
    WinDestroyWindow(s.top);
  }
}

// The paint order is the tree's as it is when each WM_PAINT is taken, also
// when the tree changes between two paints without a new update region.
TEST_F(Painting, PaintsFollowTheTreeAsItIsWhenEachIsTaken)
{
  const struct {
    const char* how;
    std::function<void(HWND parent, HWND second)> reorder;
  } cases[] = {
    {"brought to the front",
     [](HWND, HWND second) { WinSetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER); }},
    {"given another parent", [](HWND parent, HWND second) { WinSetParent(second, parent, FALSE); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    HWND top = visible(HWND_DESKTOP, 0, 0, 100, 100);
    HWND second = visible(top, 40, 40, 20, 20);
    HWND first = visible(top, 10, 10, 20, 20);  // in front of second
    nexa::sim::pumpMessages();
    // second is invalidated first but is expected last: the place in the tree decides, not the
    // order of the requests.
    WinInvalidateRect(second, nullptr, FALSE);
    WinInvalidateRect(first, nullptr, FALSE);
    QMSG qmsg{};
    // Finds first as the next to paint but leaves it waiting. An order remembered from this peek
    // would be wrong after the change below.
    ASSERT_TRUE(WinPeekMsg(0, &qmsg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(qmsg.hwnd, first);
    // In the second case top is the parent second already has; setting it again still moves second
    // in front of its sibling.
    c.reorder(top, second);  // now in front of first
    nexa::sim::startSpy(0);
    nexa::sim::pumpMessages();
    expectSequence(nexa::sim::stopSpy(0), {{second, WM_PAINT}, {first, WM_PAINT}});
    WinDestroyWindow(top);
  }
}

TEST_F(Painting, WindowFromPointFindsTheFrontMostDeepestVisibleWindow)
{
  HWND top = visible(HWND_DESKTOP, 0, 0, 100, 100);
  HWND back = visible(top, 10, 10, 50, 50);
  HWND front = visible(top, 30, 30, 50, 50);  // HWND_TOP: in front of back
  HWND inner = visible(back, 0, 0, 10, 10);
  HWND hidden = make(top);
  (void)hidden;
  // back covers 10 to 60 and front 30 to 80, so 40,40 is in both and the front one wins. 15,15 is
  // 5,5 within back and so inside inner, unless only direct children are asked for. The far edge
  // is exclusive: x = 100 misses a window 100 wide.
  struct Case {
    POINTL at;
    BOOL children;
    HWND want;
  } cases[] = {
      {{40, 40}, TRUE, front}, {{15, 15}, TRUE, inner}, {{15, 15}, FALSE, back},
      {{95, 5}, TRUE, top},    {{100, 5}, TRUE, 0},     {{-1, 5}, TRUE, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WinWindowFromPoint(top, &c.at, c.children), c.want) << c.at.x << "," << c.at.y;
}

}  // namespace
