// Composition of the screen: each window paints only what shows of it, and
// what a window uncovers is painted again by the windows below, so that a
// picture of a window after the messages are pumped is what a person sees.
#include "winfixture.hpp"

#include <nexa/drag.h>
#include <nexa/gpi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

using namespace wintest;

namespace {

using nexa::sim::DragStep;
using nexa::sim::Image;

constexpr LONG kRed = 0xC00000, kBlue = 0x0000C0, kGreen = 0x00A000;

class Composition : public WinTest {
protected:
  // Each test runs in a folder of its own, which it leaves as it found it:
  // the pictures kept for a person to look at go to the temporary folder.
  void SetUp() override
  {
    WinTest::SetUp();
    std::string pattern = ::testing::TempDir() + "compose_cwd_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    workFolder = pattern;
    homeFolder = std::filesystem::current_path();
    std::filesystem::current_path(workFolder);
  }
  static void keepPicture(HWND h, const char* name)
  {
    nexa::sim::writeWindowPng(h, (::testing::TempDir() + name).c_str());
  }

  // A "Probe" window that paints its update rectangle in one colour.
  HWND painted(HWND parent, RECTL at, LONG rgb, ULONG style = 0, HWND behind = HWND_TOP,
               USHORT id = 0)
  {
    HWND h = WinCreateWindow(parent, "Probe", "", WS_VISIBLE | style, at.xLeft, at.yBottom,
                             at.xRight - at.xLeft, at.yTop - at.yBottom, 0, behind, id, nullptr,
                             nullptr);
    EXPECT_NE(h, 0u);
    Probe::on(h, [rgb](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg != WM_PAINT)
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
      RECTL update{};
      HPS hps = WinBeginPaint(hwnd, 0, &update);
      GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
      WinFillRect(hps, &update, rgb);
      WinEndPaint(hps);
      return 0;
    });
    return h;
  }

  static Image picture(HWND h)
  {
    Image image;
    EXPECT_TRUE(nexa::sim::windowPixels(h, image));
    return image;
  }

  // The pixel of a window at (x, y) counted from its bottom left corner.
  static ULONG at(HWND h, LONG x, LONG y)
  {
    const Image image = picture(h);
    return image.at(static_cast<ULONG>(x), image.height - 1 - static_cast<ULONG>(y));
  }

  // Fills the whole of a size x size window that clips its children with
  // white and answers the number of its pixels where the fill shows
  // although one of the shown rectangles (window coordinates) covers it, or
  // does not show although none does.
  static size_t wrongWhereFilled(HWND window, LONG size, const std::vector<RECTL>& shown)
  {
    HPS hps = WinGetPS(window);
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    const RECTL all{0, 0, size, size};
    WinFillRect(hps, &all, 0xFFFFFF);
    WinReleasePS(hps);
    const Image seen = picture(window);
    size_t wrong = 0;
    for (LONG y = 0; y < size; ++y)
      for (LONG x = 0; x < size; ++x) {
        const bool covered = std::any_of(shown.begin(), shown.end(), [x, y](const RECTL& r) {
          return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
        });
        const ULONG pixel = seen.at(static_cast<ULONG>(x), seen.height - 1 - static_cast<ULONG>(y));
        wrong += (pixel == 0xFFFFFF) == covered;
      }
    return wrong;
  }

  static ULONG desktopBackground()
  {
    return static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BACKGROUND, 0));
  }

  void TearDown() override
  {
    Probe::handlers().clear();
    WinTest::TearDown();
    if (workFolder.empty())
      return;
    std::filesystem::current_path(homeFolder);
    EXPECT_TRUE(std::filesystem::is_empty(workFolder)) << "the test wrote into its working directory";
    std::filesystem::remove_all(workFolder);
  }

private:
  std::filesystem::path workFolder, homeFolder;
};

TEST_F(Composition, ATopLevelWindowNeverPaintsOverTheOnesInFrontOfIt)
{
  HWND back = painted(HWND_DESKTOP, {200, 200, 300, 300}, kRed);
  HWND front = painted(HWND_DESKTOP, {250, 250, 350, 350}, kBlue);
  nexa::sim::pumpMessages();
  // The window behind paints last, all of itself.
  WinInvalidateRect(back, nullptr, FALSE);
  nexa::sim::pumpMessages();
  EXPECT_EQ(at(front, 10, 10), static_cast<ULONG>(kBlue)) << "where they overlap";
  EXPECT_EQ(at(back, 60, 60), static_cast<ULONG>(kBlue)) << "the back window's picture shows the front one";
  EXPECT_EQ(at(back, 10, 10), static_cast<ULONG>(kRed));
  // Drawing outside painting is cut the same way.
  HPS hps = WinGetPS(back);
  const RECTL all{0, 0, 100, 100};
  WinFillRect(hps, &all, CLR_WHITE);
  WinReleasePS(hps);
  EXPECT_EQ(at(front, 10, 10), static_cast<ULONG>(kBlue));
  WinDestroyWindow(front);
  WinDestroyWindow(back);
}

// Siblings and children clip as their styles say; whatever the styles, the
// picture after pumping shows the children over their parent.
TEST_F(Composition, ChildrenClipAsTheirStylesSay)
{
  const struct {
    ULONG parentStyle;
    ULONG backStyle;
    LONG overlap;  // what shows where the children overlap once the back one painted last
  } cases[] = {
      {0, 0, kGreen},
      {0, WS_CLIPSIBLINGS, kBlue},
      {WS_CLIPCHILDREN, 0, kGreen},
      {WS_CLIPCHILDREN, WS_CLIPSIBLINGS, kBlue},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.parentStyle) + " " + std::to_string(c.backStyle));
    HWND parent = painted(HWND_DESKTOP, {200, 200, 400, 400}, kRed, c.parentStyle);
    HWND front = painted(parent, {20, 20, 120, 120}, kBlue);
    HWND back = painted(parent, {60, 60, 160, 160}, kGreen, c.backStyle, HWND_BOTTOM);
    nexa::sim::pumpMessages();
    // The parent alone is asked to paint: its children show afterwards.
    WinInvalidateRect(parent, nullptr, FALSE);
    nexa::sim::pumpMessages();
    EXPECT_EQ(at(parent, 30, 30), static_cast<ULONG>(kBlue));
    EXPECT_EQ(at(parent, 150, 150), static_cast<ULONG>(kGreen));
    EXPECT_EQ(at(parent, 180, 180), static_cast<ULONG>(kRed));
    WinInvalidateRect(back, nullptr, FALSE);
    nexa::sim::pumpMessages();
    EXPECT_EQ(at(parent, 100, 100), static_cast<ULONG>(c.overlap));
    EXPECT_EQ(at(front, 10, 10), static_cast<ULONG>(kBlue));
    WinDestroyWindow(parent);
  }
}

// Whatever takes a window off a place, the windows below paint it again and
// the desktop shows its background where no window is.
TEST_F(Composition, WhatAWindowUncoversIsPaintedAgain)
{
  const struct {
    const char* action;
    void (*apply)(HWND front);
    size_t stillCovered;  // pixels of the back window the front one covers afterwards
  } cases[] = {
      {"destroy", [](HWND front) { WinDestroyWindow(front); }, 0},
      {"hide", [](HWND front) { WinShowWindow(front, FALSE); }, 0},
      {"move", [](HWND front) { WinSetWindowPos(front, 0, 600, 20, 0, 0, SWP_MOVE); }, 0},
      {"size", [](HWND front) { WinSetWindowPos(front, 0, 0, 0, 2, 3, SWP_SIZE); }, 6},
      {"sink", [](HWND front) { WinSetWindowPos(front, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    HWND back = painted(HWND_DESKTOP, {200, 200, 300, 300}, kRed);
    HWND front = painted(HWND_DESKTOP, {250, 250, 350, 350}, kBlue);
    nexa::sim::pumpMessages();
    ASSERT_EQ(at(back, 60, 60), static_cast<ULONG>(kBlue));
    c.apply(front);
    nexa::sim::pumpMessages();
    const Image seen = picture(back);
    EXPECT_EQ(static_cast<size_t>(std::count(seen.pixels.begin(), seen.pixels.end(), ULONG{kRed})),
              seen.pixels.size() - c.stillCovered);
    if (std::string(c.action) != "sink") {
      EXPECT_EQ(at(HWND_DESKTOP, 340, 340), desktopBackground()) << "the bare desktop";
    }
    if (WinIsWindow(0, front))
      WinDestroyWindow(front);
    WinDestroyWindow(back);
  }
}

TEST_F(Composition, AChildThatGoesIsPaintedOverByItsParentAndSiblings)
{
  HWND parent = painted(HWND_DESKTOP, {200, 200, 400, 400}, kRed, WS_CLIPCHILDREN);
  HWND under = painted(parent, {10, 10, 100, 100}, kGreen);
  HWND child = painted(parent, {50, 50, 150, 150}, kBlue);
  nexa::sim::pumpMessages();
  WinDestroyWindow(child);
  nexa::sim::pumpMessages();
  EXPECT_EQ(at(parent, 140, 140), static_cast<ULONG>(kRed));
  EXPECT_EQ(at(parent, 60, 60), static_cast<ULONG>(kGreen));
  EXPECT_EQ(at(under, 80, 80), static_cast<ULONG>(kGreen));
  WinDestroyWindow(parent);
}

// A window that clips many children that overlap, touch, share edges and
// reach past it draws exactly the pixels none of its visible children
// covers.
TEST_F(Composition, DrawingLeavesOutExactlyTheVisibleChildren)
{
  const LONG size = 160;
  HWND parent = painted(HWND_DESKTOP, {200, 200, 200 + size, 200 + size}, kRed, WS_CLIPCHILDREN);
  std::vector<RECTL> shown;
  unsigned seed = 12345;
  const auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<LONG>((seed >> 16) % range);
  };
  const auto child = [&](RECTL r, bool visible) {
    HWND h = painted(parent, r, kBlue);
    if (visible)
      shown.push_back(r);
    else
      WinShowWindow(h, FALSE);
  };
  for (int i = 0; i < 60; ++i) {
    // Corners on a coarse grid, so that edges coincide often.
    const LONG x = next(18) * 10 - 10, y = next(18) * 10 - 10;
    child({x, y, x + 5 + next(4) * 10, y + 5 + next(4) * 10}, next(4) != 0);
  }
  // Two children side by side that together span the window, and a hidden
  // one over all of it.
  child({0, 70, 80, 75}, true);
  child({80, 70, 160, 75}, true);
  child({0, 0, 160, 160}, false);
  nexa::sim::pumpMessages();
  EXPECT_EQ(wrongWhereFilled(parent, size, shown), 0u);
  WinDestroyWindow(parent);
}

// Layouts of children in front of others (each list back to front) whose
// cuts leave a region of several bands, among them bands the next cut
// passes over while it still cuts the bands on both sides of them.
TEST_F(Composition, DrawingLeavesOutChildrenInFrontOfOthersExactly)
{
  const LONG size = 100;
  const struct {
    const char* layout;
    std::vector<RECTL> children;
  } cases[] = {
      {"a bar across a child behind it", {{10, 10, 50, 60}, {10, 30, 50, 35}}},
      {"a bar across the gap between two", {{10, 10, 30, 60}, {40, 10, 60, 60}, {0, 30, 100, 35}}},
      {"a frame and a child filling its hole",
       {{30, 30, 60, 60}, {20, 20, 70, 30}, {20, 60, 70, 70}, {20, 30, 30, 60}, {60, 30, 70, 60}}},
      {"a comb and a bar behind its teeth",
       {{0, 40, 100, 50}, {10, 20, 15, 80}, {30, 20, 35, 80}, {50, 20, 55, 80}, {70, 20, 75, 80}}},
      {"a child behind one that covers it and more", {{20, 20, 40, 40}, {10, 10, 50, 50}}},
      {"children that tile the window", {{0, 0, 50, 100}, {50, 0, 100, 50}, {50, 50, 100, 100}}},
      {"a child reaching out on every side", {{-10, -10, 110, 110}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    HWND parent = painted(HWND_DESKTOP, {200, 200, 200 + size, 200 + size}, kRed, WS_CLIPCHILDREN);
    for (const RECTL& child : c.children)
      painted(parent, child, kBlue);
    nexa::sim::pumpMessages();
    EXPECT_EQ(wrongWhereFilled(parent, size, c.children), 0u);
    WinDestroyWindow(parent);
  }
}

// A cascade of windows that clip their siblings, each 3 pixels right of and
// 2 above the one behind it, starting again at the corner after kWrap of
// them: each window of the first rounds is covered whole by the one kWrap
// in front of it, and one covered by the next alone shows only the L-shaped
// strip along its left and bottom edges. Children of one window and
// top-level windows alike, whatever draws (painting, painting what a hidden
// window uncovers, drawing outside painting from front to back), each
// pixel shows the front-most shown window there, or what lies under them
// where none is.
TEST_F(Composition, CascadedWindowsThatClipSiblingsDrawExactlyWhatShowsOfThem)
{
  constexpr LONG kWrap = 20, kCount = 50, kCx = 40, kCy = 30, kLeft = 300, kBottom = 200;
  const RECTL area{0, 0, (kWrap - 1) * 3 + kCx + 2, (kWrap - 1) * 2 + kCy + 2};
  // The colour of window i painting (from 0x202020 on) or drawing (from
  // 0x808080 on).
  constexpr LONG kPainted = 0x202020, kDrawn = 0x808080;
  const struct {
    const char* where;
    bool inParent;
  } cases[] = {{"children of one window", true}, {"top-level windows", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const HWND parent = c.inParent ? painted(HWND_DESKTOP, {kLeft, kBottom, kLeft + area.xRight,
                                                            kBottom + area.yTop}, kRed)
                                   : HWND_DESKTOP;
    // Where the cascade stands in the parent, and what shows where no
    // window of it does.
    const POINTL origin = c.inParent ? POINTL{0, 0} : POINTL{kLeft, kBottom};
    const ULONG under = c.inParent ? ULONG{kRed} : desktopBackground();
    std::vector<HWND> windows;
    std::vector<RECTL> places;
    std::vector<bool> shown;
    for (LONG i = 0; i < kCount; ++i) {
      const LONG x = origin.x + (i % kWrap) * 3, y = origin.y + (i % kWrap) * 2;
      places.push_back({x, y, x + kCx, y + kCy});
      windows.push_back(painted(parent, places.back(), kPainted + i, WS_CLIPSIBLINGS));
      shown.push_back(true);
    }
    const auto wrongPixels = [&](LONG base) {
      const Image seen = picture(parent);
      size_t wrong = 0;
      for (LONG y = origin.y; y < origin.y + area.yTop; ++y)
        for (LONG x = origin.x; x < origin.x + area.xRight; ++x) {
          ULONG expected = under;
          for (LONG i = kCount - 1; i >= 0; --i) {
            const RECTL& r = places[static_cast<size_t>(i)];
            if (shown[static_cast<size_t>(i)] && x >= r.xLeft && x < r.xRight &&
                y >= r.yBottom && y < r.yTop) {
              expected = static_cast<ULONG>(base + i);
              break;
            }
          }
          wrong += seen.at(static_cast<ULONG>(x), seen.height - 1 - static_cast<ULONG>(y)) !=
                   expected;
        }
      return wrong;
    };
    nexa::sim::pumpMessages();
    EXPECT_EQ(wrongPixels(kPainted), 0u) << "painted";
    // Both windows at the last place of a round: what they leave behind
    // shows the windows behind them and, past the one at the place before,
    // what lies under the cascade.
    for (const size_t i : {kWrap - 1, 2 * kWrap - 1}) {
      WinShowWindow(windows[i], FALSE);
      shown[i] = false;
    }
    nexa::sim::pumpMessages();
    EXPECT_EQ(wrongPixels(kPainted), 0u) << "after two windows are hidden";
    for (LONG i = kCount - 1; i >= 0; --i) {
      HPS hps = WinGetPS(windows[static_cast<size_t>(i)]);
      GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
      const RECTL all{0, 0, kCx, kCy};
      WinFillRect(hps, &all, kDrawn + i);
      WinReleasePS(hps);
    }
    EXPECT_EQ(wrongPixels(kDrawn), 0u) << "drawn from front to back";
    if (c.inParent)
      WinDestroyWindow(parent);
    else
      for (HWND h : windows)
        WinDestroyWindow(h);
    nexa::sim::pumpMessages();
  }
}

// Drawing keeps a window's visible region from one call to the next; a
// change between two calls that alters what shows of the window must show
// in the second call's clipping. Nothing is pumped between the calls, so
// no window repaints what the second fill should or should not reach.
TEST_F(Composition, DrawingAfterAChangeClipsToWhatShowsThen)
{
  struct Windows {
    HWND parent, child, sibling;
  };
  struct Spot {
    LONG x, y;  // in the window drawn into
    bool filled;
  };
  const struct {
    const char* change;
    bool intoChild;  // draw into the child (it clips siblings), else into the parent
    void (*before)(const Windows&);
    void (*apply)(const Windows&);
    std::vector<Spot> spots;
  } cases[] = {
      {"child moves", false, nullptr,
       [](const Windows& w) { WinSetWindowPos(w.child, 0, 120, 120, 0, 0, SWP_MOVE); },
       {{30, 30, true}, {130, 130, false}, {110, 110, true}}},
      {"child grows", false, nullptr,
       [](const Windows& w) { WinSetWindowPos(w.child, 0, 0, 0, 100, 30, SWP_SIZE); },
       {{110, 40, false}, {30, 55, true}}},
      {"child is hidden", false, nullptr, [](const Windows& w) { WinShowWindow(w.child, FALSE); },
       {{30, 30, true}, {70, 70, false}}},
      {"child is shown", false, [](const Windows& w) { WinShowWindow(w.child, FALSE); },
       [](const Windows& w) { WinShowWindow(w.child, TRUE); }, {{30, 30, false}, {10, 10, true}}},
      {"child is destroyed", false, nullptr, [](const Windows& w) { WinDestroyWindow(w.child); },
       {{30, 30, true}, {70, 70, false}}},
      {"parent stops clipping children", false, nullptr,
       [](const Windows& w) { WinSetWindowBits(w.parent, QWL_STYLE, 0, WS_CLIPCHILDREN); },
       {{30, 30, true}, {70, 70, true}}},
      {"child gets another parent", false, nullptr,
       [](const Windows& w) { WinSetParent(w.child, HWND_OBJECT, FALSE); }, {{30, 30, true}}},
      {"sibling is raised over the child", true, nullptr,
       [](const Windows& w) { WinSetWindowPos(w.sibling, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER); },
       {{30, 30, false}, {10, 10, true}}},
      {"child is raised over the sibling", true,
       [](const Windows& w) { WinSetWindowPos(w.sibling, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER); },
       [](const Windows& w) { WinSetWindowPos(w.child, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER); },
       {{30, 30, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    Windows w{};
    w.parent = painted(HWND_DESKTOP, {200, 200, 400, 400}, kRed, WS_CLIPCHILDREN);
    // The sibling (60, 60 to 100, 100) lies behind the child (20, 20 to 60,
    // 60 in the parent) and overlaps it from (40, 40).
    w.sibling = painted(w.parent, {40, 40, 100, 100}, kGreen);
    w.child = painted(w.parent, {20, 20, 60, 60}, kBlue, WS_CLIPSIBLINGS);
    if (c.before)
      c.before(w);
    nexa::sim::pumpMessages();
    const HWND target = c.intoChild ? w.child : w.parent;
    HPS hps = WinGetPS(target);
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    const RECTL all{0, 0, 200, 200};
    WinFillRect(hps, &all, 0x808080);  // the region is made and kept
    c.apply(w);
    WinFillRect(hps, &all, 0xFFFFFF);
    WinReleasePS(hps);
    for (const Spot& spot : c.spots)
      EXPECT_EQ(at(target, spot.x, spot.y) == 0xFFFFFF, spot.filled)
          << "at " << spot.x << ", " << spot.y;
    WinDestroyWindow(w.parent);
    if (WinIsWindow(0, w.child))
      WinDestroyWindow(w.child);
  }
}

// Windows of other threads share the desktop: a window another thread moves
// over ours between two drawing calls is left out of the second.
TEST_F(Composition, DrawingAfterAnotherThreadMovesItsWindowOverOursClipsRoundIt)
{
  HWND target = painted(HWND_DESKTOP, {200, 200, 300, 300}, kRed);
  Peer peer;
  PeerWindow other(peer.pid, WS_VISIBLE, 600, 200, 50,
                   [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
                     if (msg == WM_USER)
                       return static_cast<MRESULT>(WinSetWindowPos(hwnd, HWND_TOP, 220, 220, 0, 0,
                                                         SWP_MOVE | SWP_ZORDER));
                     return WinDefWindowProc(hwnd, msg, mp1, mp2);
                   });
  nexa::sim::pumpMessages();
  HPS hps = WinGetPS(target);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  const RECTL all{0, 0, 100, 100};
  WinFillRect(hps, &all, 0x808080);
  ASSERT_TRUE(WinSendMsg(other.window, WM_USER, 0, 0));
  WinFillRect(hps, &all, 0xFFFFFF);
  WinReleasePS(hps);
  EXPECT_NE(at(HWND_DESKTOP, 240, 240), 0xFFFFFFu) << "under the other thread's window";
  EXPECT_EQ(at(target, 10, 10), 0xFFFFFFu);
  EXPECT_EQ(at(target, 90, 90), 0xFFFFFFu);
  WinDestroyWindow(target);
}

// While a drag is over a window that would take the drop, the window shows
// target emphasis inside its edge and the drag's image floats under the
// pointer; both go when the drag does.
TEST_F(Composition, ADragShowsTargetEmphasisAndItsImageUnderThePointer)
{
  HWND source = painted(HWND_DESKTOP, {100, 100, 200, 200}, kRed);
  HWND target = painted(HWND_DESKTOP, {300, 100, 500, 300}, kGreen);
  Probe::on(target, [paint = Probe::handlers()[target]](HWND hwnd, ULONG msg, MPARAM mp1,
                                                         MPARAM mp2) -> MRESULT {
    if (msg == DM_DRAGOVER)
      return MRFROMDRAGOVER(DOR_DROP, DO_MOVE);
    if (msg >= DM_DISCARDOBJECT && msg <= DM_DROP)
      return 0;
    return paint(hwnd, msg, mp1, mp2);
  });
  nexa::sim::pumpMessages();
  PDRAGINFO info = DrgAllocDraginfo(1);
  DRAGITEM item{};
  item.hwndItem = source;
  DrgSetDragitem(info, &item, sizeof item, 0);
  info->hwndSource = source;
  DRAGIMAGE image{sizeof image, 0, WinQuerySysPointer(HWND_DESKTOP, SPTR_FILE, FALSE), {0, 0},
                  DRG_ICON, 0, 0};
  const LONG icon = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
  const auto emphasis = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEBACKGROUND, 0));
  ULONG edgeDuring = 0;
  size_t imageInk = 0;
  nexa::sim::queueDragScript({
      {DragStep::over, {400, 200}, DO_DEFAULT,
       [&] {
         edgeDuring = at(target, 0, 100);
         const Image seen = picture(target);
         // The image's square: from the pointer (100, 100 in the target) up and right.
         for (LONG y = 0; y < icon; ++y)
           for (LONG x = 0; x < icon; ++x)
             imageInk += seen.at(static_cast<ULONG>(100 + x), seen.height - 1 - static_cast<ULONG>(100 + y)) !=
                         static_cast<ULONG>(kGreen);
         keepPicture(target, "compose_drag.png");
       }},
      {DragStep::cancel, {400, 200}},
  });
  EXPECT_EQ(DrgDrag(source, info, &image, 1, VK_ENDDRAG, 0), 0u);
  EXPECT_EQ(edgeDuring, emphasis);
  EXPECT_GT(imageInk, 20u) << "the image under the pointer";
  nexa::sim::pumpMessages();
  const Image after = picture(target);
  EXPECT_EQ(static_cast<size_t>(std::count(after.pixels.begin(), after.pixels.end(), ULONG{kGreen})),
            after.pixels.size())
      << "neither emphasis nor image is left";
  DrgFreeDraginfo(info);
}

// ---- Frames, boxes, dialogs and menus ----------------------------------------

class FrameComposition : public Composition {
protected:
  HWND frame = 0;
  HWND edit = 0;

  // A frame with a title bar round an entry field, in the middle of the
  // screen, active with the focus in its field, and painted.
  void SetUp() override
  {
    Composition::SetUp();
    RECTL screen{};
    WinQueryWindowRect(HWND_DESKTOP, &screen);
    const LONG cx = 520, cy = 320;
    FRAMECDATA data{sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_SYSMENU, 0, 0};
    frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Notes", FS_SIZEBORDER,
                            (screen.xRight - cx) / 2, (screen.yTop - cy) / 2, cx, cy, 0, HWND_TOP, 1,
                            &data, nullptr);
    ASSERT_NE(frame, 0u);
    edit = WinCreateWindow(frame, WC_ENTRYFIELD, "Some text to keep", WS_VISIBLE | ES_MARGIN, 0, 0,
                           0, 0, frame, HWND_TOP, FID_CLIENT, nullptr, nullptr);
    WinSendMsg(frame, WM_UPDATEFRAME, FCF_TITLEBAR | FCF_SYSMENU, 0);
    WinShowWindow(frame, TRUE);
    WinSetActiveWindow(HWND_DESKTOP, frame);
    WinSetFocus(HWND_DESKTOP, edit);
    nexa::sim::pumpMessages();
  }

  void TearDown() override
  {
    if (WinIsWindow(0, frame))
      WinDestroyWindow(frame);
    nexa::sim::clearMessageBoxAnswers();
    nexa::sim::clearMessageBoxes();
    Composition::TearDown();
  }

  // The part of the frame's picture that lies under window w.
  Image frameUnder(HWND w)
  {
    SWP pos{};
    WinQueryWindowPos(w, &pos);
    POINTL corner{pos.x, pos.y + pos.cy};  // top left, screen coordinates
    WinMapWindowPoints(HWND_DESKTOP, frame, &corner, 1);
    const Image whole = picture(frame);
    Image part;
    part.width = static_cast<ULONG>(pos.cx);
    part.height = static_cast<ULONG>(pos.cy);
    const LONG top = static_cast<LONG>(whole.height) - corner.y;
    for (ULONG row = 0; row < part.height; ++row)
      for (ULONG col = 0; col < part.width; ++col)
        part.pixels.push_back(whole.at(static_cast<ULONG>(corner.x) + col, static_cast<ULONG>(top) + row));
    return part;
  }

  static bool samePixels(const Image& a, const Image& b)
  {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
  }

  static ULONG titleColour(HWND f)
  {
    return at(WinWindowFromID(f, FID_TITLEBAR), 2, 2);
  }
};

TEST_F(FrameComposition, AMessageBoxShowsWholeOverItsFrameAndLeavesNoTraceWhenItCloses)
{
  const Image before = picture(frame);
  const auto activeTitle = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0));
  ASSERT_EQ(titleColour(frame), activeTitle);
  bool seen = false;
  nexa::sim::answerMessageBox(MBID_CANCEL, [&](HWND box) {
    seen = true;
    const Image shown = picture(box);
    // The owner frame paints again, after the box: the box stays whole.
    WinInvalidateRect(frame, nullptr, TRUE);
    nexa::sim::pumpMessages();
    const Image again = picture(box);
    EXPECT_TRUE(samePixels(shown, again)) << "the frame painted over the box";
    EXPECT_TRUE(samePixels(frameUnder(box), again)) << "the frame's picture shows the box on it";
    EXPECT_EQ(titleColour(box), activeTitle);
    EXPECT_NE(titleColour(frame), activeTitle) << "the owner is inactive while the box is up";
    keepPicture(box, "compose_box_midlife.png");
  });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, edit, "Save the changes?", "Notes", 1,
                          MB_YESNOCANCEL | MB_ICONQUESTION),
            MBID_CANCEL);
  ASSERT_TRUE(seen);
  nexa::sim::pumpMessages();
  keepPicture(frame, "compose_box_closed.png");
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), edit) << "the focus goes back where it was";
  EXPECT_TRUE(samePixels(picture(frame), before)) << "the frame is whole again, active, box gone";
}

TEST_F(FrameComposition, AModalDialogOverItsFrameAndTheFrameActiveAfterIt)
{
  const Image before = picture(frame);
  SWP pos{};
  WinQueryWindowPos(frame, &pos);
  FRAMECDATA data{sizeof(FRAMECDATA), FCF_TITLEBAR, 0, 0};
  HWND dialog = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Settings", FS_DLGBORDER, pos.x + 60,
                                pos.y + 40, 300, 200, frame, HWND_TOP, 2, &data, nullptr);
  HWND client = painted(dialog, {0, 0, 0, 0}, kGreen, 0, HWND_TOP, FID_CLIENT);
  WinSendMsg(dialog, WM_UPDATEFRAME, FCF_TITLEBAR, 0);
  Image shown, again, under;
  Probe::on(client, [&, paint = Probe::handlers()[client]](HWND hwnd, ULONG msg, MPARAM mp1,
                                                          MPARAM mp2) -> MRESULT {
    if (msg != WM_USER)
      return paint(hwnd, msg, mp1, mp2);
    nexa::sim::pumpMessages();
    shown = picture(dialog);
    WinInvalidateRect(frame, nullptr, TRUE);  // the main frame paints after the dialog
    nexa::sim::pumpMessages();
    again = picture(dialog);
    under = frameUnder(dialog);
    keepPicture(frame, "compose_dialog.png");
    WinDismissDlg(dialog, DID_OK);
    return 0;
  });
  WinPostMsg(client, WM_USER, 0, 0);
  EXPECT_EQ(WinProcessDlg(dialog), static_cast<ULONG>(DID_OK));
  EXPECT_TRUE(samePixels(shown, again));
  EXPECT_TRUE(samePixels(under, again));
  EXPECT_EQ(at(dialog, 150, 60), static_cast<ULONG>(kGreen)) << "the dialog's own client";
  nexa::sim::pumpMessages();
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frame);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), edit);
  EXPECT_TRUE(samePixels(picture(frame), before)) << "the hidden dialog left nothing behind";
  WinDestroyWindow(dialog);
}

TEST_F(FrameComposition, APopUpMenuShowsOverAContainerWithItsSourceEmphasisAround)
{
  HWND cnr = WinCreateWindow(frame, WC_CONTAINER, "", WS_VISIBLE | CCS_MINIRECORDCORE, 0, 0, 0, 0,
                             frame, HWND_TOP, FID_CLIENT, nullptr, nullptr);
  WinDestroyWindow(edit);
  CNRINFO info{};
  info.cb = sizeof info;
  info.flWindowAttr = CV_TEXT;
  WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_FLWINDOWATTR);
  static char names[12][16];
  for (int i = 0; i < 12; ++i) {
    auto* r = reinterpret_cast<PMINIRECORDCORE>(WinSendMsg(cnr, CM_ALLOCRECORD, 0, 1));
    std::snprintf(names[i], sizeof names[i], "Row number %d", i);
    r->pszIcon = names[i];
    RECORDINSERT where{sizeof where, reinterpret_cast<PMINIRECORDCORE>(CMA_END), nullptr, 0, CMA_TOP, 1};
    WinSendMsg(cnr, CM_INSERTRECORD, reinterpret_cast<MPARAM>(r), reinterpret_cast<MPARAM>(&where));
  }
  WinSendMsg(frame, WM_UPDATEFRAME, FCF_TITLEBAR | FCF_SYSMENU, 0);
  nexa::sim::pumpMessages();
  const Image plain = picture(cnr);

  HWND menu = WinCreateWindow(HWND_OBJECT, WC_MENU, nullptr, 0, 0, 0, 0, 0, frame, HWND_TOP, 9,
                              nullptr, nullptr);
  for (auto [id, text] : {std::pair{101, "Open"}, {102, "Rename"}, {103, "Delete"}}) {
    MENUITEM item{MIT_END, MIS_TEXT, 0, static_cast<USHORT>(id), 0, 0};
    WinSendMsg(menu, MM_INSERTITEM, reinterpret_cast<MPARAM>(&item), reinterpret_cast<MPARAM>(text));
  }
  WinSendMsg(cnr, CM_SETRECORDEMPHASIS, 0, (ULONG{CRA_SOURCE} << 16) | TRUE);
  ASSERT_TRUE(nexa::sim::containerHasSourceEmphasis(cnr));
  ASSERT_TRUE(WinPopupMenu(cnr, frame, menu, 40, 200, 0, PU_KEYBOARD | PU_MOUSEBUTTON1));
  nexa::sim::pumpMessages();
  const Image shown = picture(menu);
  WinInvalidateRect(cnr, nullptr, FALSE);  // the container paints after the menu
  nexa::sim::pumpMessages();
  EXPECT_TRUE(samePixels(shown, picture(menu))) << "the rows beneath showed through";
  keepPicture(frame, "compose_popup.png");
  // The container's source emphasis shows round it, beside the menu.
  const auto border = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWFRAME, 0));
  const Image withMenu = picture(cnr);
  EXPECT_EQ(withMenu.at(withMenu.width - 1, withMenu.height / 2), border);
  EXPECT_EQ(withMenu.at(withMenu.width / 2, withMenu.height - 1), border);

  nexa::sim::chooseMenuItem(menu, 102);
  WinSendMsg(cnr, CM_SETRECORDEMPHASIS, 0, ULONG{CRA_SOURCE} << 16);
  nexa::sim::pumpMessages();
  EXPECT_TRUE(samePixels(picture(cnr), plain)) << "the menu left nothing behind";
  WinDestroyWindow(menu);
}

}  // namespace
