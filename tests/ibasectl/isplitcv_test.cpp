// The split canvas: shares from weights, the layout of panes and bars, the
// painted bars and the bars the user drags.
#include "ctlfix.hpp"

#include <isplitcv.hpp>

#include <nexa/gpi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace evtfix;
using namespace ctlfix;

namespace {

class SplitCanvasTest : public EventTest {
 protected:
  // Each new child goes to the bottom of the z-order, so the order of the windows matches the
  // order of creation. The 1 by 1 size is just a start that layout() replaces. The wrapper belongs
  // to windows, and the reference stays good while its entry exists.
  IWindow& pane(ISplitCanvas& canvas)
  {
    HWND made = WinCreateWindow(canvas.handle(), "EventTest", "", WS_VISIBLE, 0, 0, 1, 1, 0,
                                HWND_BOTTOM, 0, nullptr, nullptr);
    EXPECT_NE(made, 0u);
    windows.push_back(std::make_unique<IWindow>(IWindowHandle(made)));
    return *windows.back();
  }
  // Turns position and size into corners, relative to the canvas. The right and top edges are
  // exclusive, so panes that touch share a coordinate.
  static IRectangle placed(const IWindow& w)
  {
    SWP swp{};
    WinQueryWindowPos(w.handle(), &swp);
    return IRectangle(IPoint(swp.x, swp.y), ISize(swp.cx, swp.cy));
  }
  // A canvas with bars 8 wide (edges 2, middle 4) and three panes.
  std::unique_ptr<ISplitCanvas> threePanes(IWindow& top, const IRectangle& where,
                                           const ISplitCanvas::Style& style)
  {
    auto canvas = std::make_unique<ISplitCanvas>(1, &top, &top, where, style);
    canvas->setBarThickness(ISplitCanvas::barEdge, 2).setBarThickness(ISplitCanvas::barMiddle, 4);
    for (int i = 0; i < 3; ++i)
      panes.push_back(&pane(*canvas));
    return canvas;
  }
  // Plain pointers into windows. They must be cleared before those entries are destroyed.
  std::vector<IWindow*> panes;
};

TEST_F(SplitCanvasTest, PanesShareTheLengthByWeight)
{
  IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 700, 300);
  // Two bars of 8 leave 316 - 16 = 300, or 100 for each pane. The percentages are cut to 33, and
  // the last pane takes the remainder, 34, so that they add up to 100.
  auto canvas = threePanes(top, IRectangle(0, 0, 316, 50), ISplitCanvas::classDefaultStyle);
  EXPECT_EQ(canvas->paneShare(panes[0]), 33u);
  EXPECT_EQ(canvas->paneShare(panes[1]), 33u);
  EXPECT_EQ(canvas->paneShare(panes[2]), 34u);
  canvas->layout();
  EXPECT_EQ(placed(*panes[0]), IRectangle(0, 0, 100, 50)) << "the first-created at the left";
  EXPECT_EQ(placed(*panes[1]), IRectangle(108, 0, 208, 50));
  EXPECT_EQ(placed(*panes[2]), IRectangle(216, 0, 316, 50));

  // Stacked, the first-created pane is at the top.
  canvas->setPaneLayout(ISplitCanvas::stacked);
  // The sides are exchanged, so the same 300 is now divided upwards. As y starts at the bottom,
  // the first pane gets the highest position, 216 to 316.
  canvas->sizeTo(ISize(50, 316));
  canvas->layout();
  EXPECT_EQ(placed(*panes[0]), IRectangle(0, 216, 50, 316));
  EXPECT_EQ(placed(*panes[2]), IRectangle(0, 0, 50, 100));
}

TEST_F(SplitCanvasTest, WeightsAndEdgeCases)
{
  IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 700, 300);
  {
    SCOPED_TRACE("a later pane gets the mean weight");
    auto canvas = threePanes(top, IRectangle(0, 0, 316, 50), ISplitCanvas::classDefaultStyle);
    // The third pane has no weight of its own and gets (20 + 40) / 2 = 30. Of the total of 90, the
    // first share is 22.2, cut to 22, the second 44, and the last is 100 - 66 = 34, not 33.
    canvas->setPaneShare(panes[0], 20).setPaneShare(panes[1], 40);
    EXPECT_EQ(canvas->paneShare(panes[0]), 22u);
    EXPECT_EQ(canvas->paneShare(panes[2]), 34u) << "30 of 90, and the rounding";
    EXPECT_EQ(canvas->paneWeight(panes[2]), 30u);
    EXPECT_EQ(canvas->paneShare(windows[0].get()), 0u) << "no record";
  }
  // The canvas is already gone at the end of its block. The pointers go first, then their windows;
  // resize(1) keeps the top window, which the next canvas needs as its parent.
  panes.clear();
  windows.resize(1);
  {
    SCOPED_TRACE("every weight 0: equal panes");
    auto canvas = threePanes(top, IRectangle(0, 0, 316, 50), ISplitCanvas::classDefaultStyle);
    // The weights add up to 0 and can't serve as a divisor, so the layout falls back to equal
    // parts.
    for (IWindow* p : panes)
      canvas->setPaneShare(p, 0);
    canvas->layout();
    EXPECT_EQ(placed(*panes[1]), IRectangle(108, 0, 208, 50));
  }
  panes.clear();
  windows.resize(1);
  {
    SCOPED_TRACE("no split bars: the panes touch");
    // The bar thickness is still set, but nothing is taken off: 300 / 3 gives panes of 100.
    auto canvas = threePanes(top, IRectangle(0, 0, 300, 50),
                             ISplitCanvas::classDefaultStyle | ISplitCanvas::noSplitBars);
    canvas->layout();
    EXPECT_EQ(placed(*panes[1]), IRectangle(100, 0, 200, 50));
  }
  panes.clear();
  windows.resize(1);
  {
    SCOPED_TRACE("narrower than its bars: empty panes, no wrap");
    // The bars need 16 and just 10 are there. The length left over must stop at 0 rather than
    // become negative or wrap.
    auto canvas = threePanes(top, IRectangle(0, 0, 10, 50), ISplitCanvas::classDefaultStyle);
    canvas->layout();
    EXPECT_EQ(placed(*panes[2]).width(), 0);
  }
  panes.clear();
  windows.resize(1);
  {
    SCOPED_TRACE("width 0: not laid out, still marked");
    auto canvas = threePanes(top, IRectangle(0, 0, 0, 50), ISplitCanvas::classDefaultStyle);
    canvas->layout();
    // The mark has to survive so that a later layout, once there is a width, still does the work.
    EXPECT_TRUE(canvas->isLayoutDistorted(IWindow::layoutNeeded));
  }
  ISplitCanvas canvas(2, &top, &top, IRectangle(0, 0, 10, 10));
  expectLibraryError([&] { canvas.color(static_cast<ISplitCanvas::SplitBarArea>(5)); }, 39,
                     "isplitcv", "ISplitCanvas::color(SplitBarArea) const");
}

TEST_F(SplitCanvasTest, TheUserDragsABarAndResizesKeepTheProportions)
{
  IWindow& top = makeWindow(HWND_DESKTOP, 20, 20, 700, 300);
  auto canvas = threePanes(top, IRectangle(10, 10, 326, 60), ISplitCanvas::classDefaultStyle);
  // The two colours differ so that the pixel checks can tell edge from middle: 100 and 101 are
  // edge, 102 to 105 middle, 106 and 107 edge.
  canvas->setColor(ISplitCanvas::barEdge, IColor(0x20, 0x40, 0x60));
  canvas->setColor(ISplitCanvas::barMiddle, IColor(0xC0, 0xA0, 0x80));
  const nexa::sim::Image image = shown(canvas->handle());
  const std::string png = ::testing::TempDir() + "splitcanvas.png";
  EXPECT_TRUE(nexa::sim::writeWindowPng(canvas->handle(), png.c_str()));
  std::remove(png.c_str());
  // The first bar: x 100..108, edges of 2 round a middle of 4.
  for (long x : {100L, 101L, 106L, 107L})
    EXPECT_EQ(image.at(x, 25), 0x204060u) << x;
  for (long x : {102L, 105L})
    EXPECT_EQ(image.at(x, 25), 0xC0A080u) << x;

  nexa::sim::mouseMove(nexa::sim::screenPoint(canvas->handle(), POINTL{104, 25}));
  // The pointer changes when the queued mouse move is processed, so the queue is emptied before
  // the query.
  nexa::sim::pumpMessages();
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_SIZEWE, FALSE));

  // Moving the bar by 20 changes just its two neighbours: 100 grows to 120 and 100 shrinks to 80.
  // Their lengths then become the weights, which is what keeps the proportions later.
  nexa::sim::drag(nexa::sim::screenPoint(canvas->handle(), POINTL{104, 25}),
                  nexa::sim::screenPoint(canvas->handle(), POINTL{124, 25}));
  nexa::sim::pumpMessages();
  EXPECT_EQ(placed(*panes[0]), IRectangle(0, 0, 120, 50));
  EXPECT_EQ(placed(*panes[1]), IRectangle(128, 0, 208, 50));
  EXPECT_EQ(canvas->paneWeight(panes[0]), 120u);
  EXPECT_EQ(canvas->paneWeight(panes[1]), 80u);
  EXPECT_EQ(canvas->paneWeight(panes[2]), 100u);

  // Now 632 - 16 = 616 is shared by 120, 80 and 100 of 300. That gives 246.4 cut to 246 and 164.3
  // cut to 164, and the last pane takes the remaining 206.
  canvas->sizeTo(ISize(632, 50));
  nexa::sim::pumpMessages();
  EXPECT_EQ(placed(*panes[0]).width(), 246);
  EXPECT_EQ(placed(*panes[1]).width(), 164);
  EXPECT_EQ(placed(*panes[2]).width(), 206);
}

}  // namespace
