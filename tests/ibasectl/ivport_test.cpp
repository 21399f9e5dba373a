// The view port: placement of its bars and view rectangle, origins and
// scaled ranges, its errors, a scripted user on bars and keys, the resize
// handler's invalidation and the fill around the children.
#include "ctlfix.hpp"

#include <icanvas.hpp>
#include <iscroll.hpp>
#include <isetcanv.hpp>
#include <istattxt.hpp>
#include <ivporhdr.hpp>
#include <ivport.hpp>

#include <nexa/gpi.h>

#include <cstdio>
#include <functional>
#include <string>

using namespace evtfix;
using namespace ctlfix;

namespace {

// Lays out view ports around view windows of chosen extents and checks where the scroll bars, the
// view rectangle and the view window end up. makePort builds a parent, a port and a view, then
// relayout forces the layout, and the tests scroll by calls, messages, mouse clicks or keys and
// read the window positions back. Window coordinates run up from the bottom left, so scrolling
// down raises the view window, while origins count down from the top of the view. The fixture
// keeps the ports and the latest view, and each makePort call replaces which view the checks refer
// to.
class ViewPortTest : public EventTest {
protected:
  void SetUp() override
  {
    EventTest::SetUp();
    // The width of the vertical bar; the next line takes the height of the horizontal one.
    // Expected positions are computed from both, so that no bar size is fixed in the tests.
    bar = static_cast<long>(IScrollBar::systemScrollBarWidth(true));
    barH = static_cast<long>(IScrollBar::systemScrollBarWidth(false));
  }
  // Turns position and size into corners, in the coordinates of the window's parent: a window at
  // (0, 16) of 184 x 134 gives (0, 16, 184, 150).
  static IRectangle rectOf(const IWindow& w)
  {
    SWP swp{};
    WinQueryWindowPos(w.handle(), &swp);
    return IRectangle(swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy);
  }
  static IPoint positionOf(HWND h)
  {
    SWP swp{};
    WinQueryWindowPos(h, &swp);
    return IPoint(swp.x, swp.y);
  }
  // Finds the port's child window with the id 0x8002, the one that clips the view. The result is
  // dereferenced at once, so the port must already have created it.
  static IWindow& viewRectangle(IViewPort& port)
  {
    return *IWindow::windowWithHandle(IWindow::handleWithId(0x8002, port.handle()));
  }
  static void relayout(IViewPort& port)
  {
    // layout() is called directly after the flag is set, so the result can be checked without
    // pumping messages first.
    port.setLayoutDistorted(IWindow::layoutNeeded, 0);
    port.layout();
  }
  // A view port of 200 x 150 in a window, with a view window of the extent.
  IViewPort& makePort(const IViewPort::Style& style, LONG ew, LONG eh, LONG cx = 200,
                      LONG cy = 150)
  {
    IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 400, 400);
    ports.push_back(std::make_unique<IViewPort>(1, &top, &top, IRectangle(0, 0, cx, cy),
                                                style | IWindow::visible));
    // The vector holds pointers, so this reference stays valid when later calls add more ports.
    IViewPort& port = *ports.back();
    // Created as a child of the port itself; the layout below moves it under the view rectangle.
    view = &makeWindow(port.handle(), 0, 0, ew, eh);
    relayout(port);
    return port;
  }
  void TearDown() override
  {
    // The ports are destroyed before the base class tears down, while the environment their
    // windows belong to still exists.
    ports.clear();
    EventTest::TearDown();
  }

  long bar = 0, barH = 0;
  // The view window of the latest makePort call, null before the first. A test with two ports sees
  // the second one's view here.
  IWindow* view = nullptr;
  std::vector<std::unique_ptr<IViewPort>> ports;
};

using VP = IViewPort;

TEST_F(ViewPortTest, BarsAndViewRectangleArePlacedForStyleExtentAndSize)
{
  // In the two rows where one bar needs the other, the view fits the bare port but not what a bar
  // leaves: a height of 145 fits 150, but not 150 - 16 = 134 with a bar 16 high.
  struct Case {
    const char* what;
    IViewPort::Style style;
    LONG ew, eh, cx, cy;
    bool h, v;
  } cases[] = {
      {"fits: no bars", VP::hScrollAsNeeded | VP::vScrollAsNeeded, 100, 100, 200, 150, false, false},
      {"wider only", VP::hScrollAsNeeded | VP::vScrollAsNeeded, 300, 100, 200, 150, true, false},
      {"taller only", VP::hScrollAsNeeded | VP::vScrollAsNeeded, 100, 300, 200, 150, false, true},
      {"the horizontal bar makes the vertical one needed", VP::hScrollAsNeeded | VP::vScrollAsNeeded,
       300, 145, 200, 150, true, true},
      {"the vertical bar makes the horizontal one needed", VP::hScrollAsNeeded | VP::vScrollAsNeeded,
       195, 300, 200, 150, true, true},
      {"always, though it fits", VP::hScrollAlways | VP::vScrollAlways, 50, 50, 200, 150, true, true},
      {"never, though it does not fit", VP::hScrollNever | VP::vScrollNever, 300, 300, 200, 150,
       false, false},
      {"always and never", VP::hScrollAlways | VP::vScrollNever, 100, 300, 200, 150, true, false},
      {"a view port lower than the bar", VP::hScrollAlways | VP::vScrollAsNeeded, 5, 5, 60, 10, true,
       true},
      {"a view port narrower than the bar", VP::hScrollAsNeeded | VP::vScrollAlways, 5, 5, 10, 60,
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IViewPort& port = makePort(c.style, c.ew, c.eh, c.cx, c.cy);
    IScrollBar& hbar = *port.horizontalScrollBar();
    IScrollBar& vbar = *port.verticalScrollBar();
    EXPECT_EQ(hbar.isVisible(), c.h);
    EXPECT_EQ(vbar.isVisible(), c.v);
    const long hh = c.h ? barH : 0, vw = c.v ? bar : 0;
    // Clamped at 0 for the rows where the port is smaller than a bar: a height of 10 less a bar of
    // 16 leaves no visible area, not a negative one.
    const long visibleW = std::max(c.cx - vw, 0L), visibleH = std::max(c.cy - hh, 0L);
    // The view rectangle stands on top of the horizontal bar. With both bars 16 thick, a port of
    // 200 x 150 gives (0, 16, 184, 150).
    EXPECT_EQ(rectOf(viewRectangle(port)), IRectangle(0, hh, visibleW, hh + visibleH));
    EXPECT_EQ(port.viewExtent(), ISize(c.ew, c.eh));
    // Ranges and visible counts are checked for hidden bars too, as the port keeps them up to date
    // whether or not the bar shows.
    EXPECT_EQ(hbar.scrollableRange(), IRange(1, c.ew));
    EXPECT_EQ(hbar.visibleCount(), static_cast<unsigned long>(visibleW));
    EXPECT_EQ(vbar.scrollableRange(), IRange(1, c.eh));
    EXPECT_EQ(vbar.visibleCount(), static_cast<unsigned long>(visibleH));
    if (c.h) {
      // The bar ends where the view rectangle does, which leaves the corner under the vertical bar
      // free.
      EXPECT_EQ(rectOf(hbar), IRectangle(0, 0, visibleW, hh));
    }
    if (c.v) {
      EXPECT_EQ(rectOf(vbar), IRectangle(visibleW, hh, c.cx, hh + visibleH));
    }
    // The view window's top left corner sits at the view rectangle's.
    EXPECT_EQ(positionOf(view->handle()), IPoint(0, visibleH - c.eh));
  }
}

TEST_F(ViewPortTest, TheViewWindowIsAdoptedAndSizedToItsMinimumWhenItHasNoSize)
{
  IViewPort& port = makePort(VP::classDefaultStyle, 0, 0);
  // makePort created the view as a child of the port, so this parent shows that the layout has
  // moved it.
  EXPECT_EQ(view->parent(), &viewRectangle(port));
  EXPECT_EQ(view->size(), view->minimumSize()) << "a view window of no size";
  EXPECT_EQ(port.viewExtent(), view->minimumSize());
  EXPECT_EQ(port.calcMinimumSize(), ISize(port.verticalScrollBar()->minimumSize().width() +
                                              port.horizontalScrollBar()->minimumSize().width(),
                                          port.verticalScrollBar()->minimumSize().height() +
                                              port.horizontalScrollBar()->minimumSize().height()));
}

TEST_F(ViewPortTest, OriginsAreClampedAndBoxPositionsFollowThem)
{
  IViewPort& port = makePort(VP::classDefaultStyle, 400, 300);
  IScrollBar& vbar = *port.verticalScrollBar();
  const long visibleH = 150 - barH;
  port.scrollVerticalTo(100);
  port.scrollHorizontalTo(30);
  // At origin 0 the view's bottom lies at visibleH - 300, which puts its top at the top of the
  // view rectangle. Scrolling down by 100 raises it by 100: with a bar 16 high, 100 + 134 - 300 =
  // -66.
  EXPECT_EQ(positionOf(view->handle()), IPoint(-30, 100 + visibleH - 300));
  EXPECT_EQ(vbar.scrollBoxPosition(), 101u) << "below 0x8000 the box is origin + 1";
  EXPECT_EQ(port.horizontalScrollBar()->scrollBoxPosition(), 31u);
  // Given in the view's own coordinates, which run up from its bottom: 300 - 100 = 200.
  EXPECT_EQ(port.viewTopLeft(), IPoint(30, 200));
  EXPECT_EQ(port.visibleViewArea(), IRectangle(30, 200 - visibleH, 30 + 200 - bar, 200));

  // The largest origin is the extent less the visible height, where the view's bottom edge meets
  // that of the view rectangle at 0.
  port.scrollVerticalTo(100000);
  EXPECT_EQ(positionOf(view->handle()).y(), 0) << "kept at the end";

  // Growing pulls the origin back so that no space shows past the end.
  port.scrollVerticalTo(100);
  // With a bar 16 high, the visible height grows to 234 and the largest origin falls to 300 - 234
  // = 66, so the origin of 100 has to come back to 66.
  port.sizeTo(ISize(200, 250));
  nexa::sim::pumpMessages();
  EXPECT_EQ(positionOf(view->handle()).y(), 0);
  EXPECT_EQ(port.viewTopLeft().y(), 300 - (300 - (250 - barH)));

  // A view that fits does not scroll.
  IViewPort& small = makePort(VP::classDefaultStyle, 100, 100);
  // makePort has just changed view, so this is the position of the small port's view.
  const IPoint before = positionOf(view->handle());
  small.scrollVerticalTo(40);
  small.scrollHorizontalTo(40);
  EXPECT_EQ(positionOf(view->handle()), before);
  EXPECT_EQ(small.viewTopLeft(), IPoint(0, 100));
}

TEST_F(ViewPortTest, LargeExtentsAreShownThroughScaledRanges)
{
  // The first extent divides evenly by the scale of 4 and the second leaves a remainder, yet both
  // must give the same range of 25000.
  for (long extent : {100000L, 100001L}) {
    SCOPED_TRACE(extent);
    IViewPort& port = makePort(VP::classDefaultStyle, 100, 100);
    // Only the extent is made large; the view window itself was created as 100 x 100. The new
    // range reaches the bars at the following layout.
    port.setViewExtent(ISize(extent, extent));
    relayout(port);
    IScrollBar& vbar = *port.verticalScrollBar();
    // One more than the number of whole 0x8000 steps: 100000 / 32768 = 3, so the scale is 4 and
    // the range stays below 0x8000.
    const long scale = extent / 0x8000 + 1;
    EXPECT_EQ(scale, 4);
    EXPECT_EQ(vbar.scrollableRange(), IRange(1, extent / 4));
    const long visible = 150 - barH;
    EXPECT_EQ(vbar.visibleCount(), static_cast<unsigned long>(visible / 4));
    // The last origin that still fills the view rectangle. With a bar 16 high and an extent of
    // 100000 it is 100000 - 134 = 99866, and end becomes 99866 / 4 + 1 = 24967.
    const unsigned long last = static_cast<unsigned long>(extent - visible);
    // The box stands at origin / 4 + 1; only the last origin itself takes
    // the last of those positions.
    const unsigned long end = last / 4 + 1;
    // Both end positions are kept for the exact ends. Origins 1 and 3 would divide to position 1
    // but show 2, and last - 1 would divide to the same position as last but shows one less.
    struct Step {
      unsigned long origin, box;
    } steps[] = {
        {0, 1}, {1, 2}, {3, 2}, {400, 101}, {last - 1, end - 1}, {last, end},
    };
    for (const Step& s : steps) {
      port.scrollVerticalTo(s.origin);
      EXPECT_EQ(vbar.scrollBoxPosition(), s.box) << "origin " << s.origin;
    }
    // Dragging the box to the end shows exactly the end of the view.
    port.scrollVerticalTo(0);
    // The scroll message carries the position in 16 bits, which the scaled range fits into.
    const auto top = static_cast<unsigned short>(vbar.scrollBoxRange().upperBound());
    port.sendEvent(WM_VSCROLL, 0x8000, IEventParameter2(top, SB_SLIDERTRACK));
    // Multiplying the position back would not reach the end: 24966 * 4 = 99864, two short of
    // 99866. The last position therefore has to stand for the last origin itself.
    EXPECT_EQ(port.visibleViewArea().originY(), 0);
    EXPECT_EQ(port.viewTopLeft().y(), static_cast<long>(visible));
    // A line down from the top moves by the line increment in pixels.
    port.scrollVerticalTo(0);
    port.sendEvent(WM_VSCROLL, 0x8000, IEventParameter2(0, SB_LINEDOWN));
    // The increment is not multiplied by the scale. The difference from the extent turns the
    // view's upward coordinate back into an origin.
    EXPECT_EQ(extent - port.viewTopLeft().y(), static_cast<long>(vbar.lineScrollIncrement()));
    port.sendEvent(WM_VSCROLL, 0x8000, IEventParameter2(0, SB_PAGEUP));
    EXPECT_EQ(port.viewTopLeft().y(), extent) << "a page up does not pass the top";
  }
}

TEST_F(ViewPortTest, ConflictingStylesAndExtraChildrenAreRefused)
{
  IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 300, 300);
  expectLibraryError([&] { IViewPort(1, &top, &top, IRectangle(0, 0, 100, 100),
                                     VP::hScrollAsNeeded | VP::hScrollNever); },
                     43, "ivport",
                     "IViewPort::IViewPort(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)");
  expectLibraryError([&] { IViewPort(1, &top, &top, IRectangle(0, 0, 100, 100),
                                     VP::vScrollAlways | VP::vScrollNever); },
                     43, "ivport",
                     "IViewPort::IViewPort(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)");

  // makePort's own view has already moved under the view rectangle, so the two windows added next
  // are direct children of the port. Creating them raises nothing; the error comes when the next
  // layout looks for the view window.
  IViewPort& port = makePort(VP::classDefaultStyle, 300, 300);
  makeWindow(port.handle(), 0, 0, 10, 10);
  makeWindow(port.handle(), 0, 0, 10, 10);
  expectLibraryError([&] { relayout(port); }, 50, "ivport", "IViewPort::viewWindow()");
}

TEST_F(ViewPortTest, AScriptedUserScrollsWithBarsAndKeys)
{
  IViewPort& port = makePort(VP::classDefaultStyle, 600, 500);
  IScrollBar& vbar = *port.verticalScrollBar();
  IScrollBar& hbar = *port.horizontalScrollBar();
  const long visibleW = 200 - bar, visibleH = 150 - barH;
  const long line = static_cast<long>(vbar.lineScrollIncrement());
  const long hline = static_cast<long>(hbar.lineScrollIncrement());
  const long page = static_cast<long>(vbar.pageScrollIncrement());
  const long hpage = static_cast<long>(hbar.pageScrollIncrement());
  const long arrow = static_cast<long>(IScrollBar::systemArrowLength(true));
  // With a line increment of 0, the arrow steps below would expect no movement and prove nothing.
  ASSERT_GT(line, 0);
  // Takes y in the bar's own coordinates, from its bottom: arrow / 2 hits the down arrow and
  // visibleH - arrow / 2 the up arrow.
  const auto clickV = [&](LONG y) {
    nexa::sim::click(nexa::sim::screenPoint(vbar.handle(), {LONG(bar / 2), y}));
  };
  const auto clickH = [&](LONG x) {
    nexa::sim::click(nexa::sim::screenPoint(hbar.handle(), {x, LONG(barH / 2)}));
  };
  // The key steps need the focus in the port, since key presses go to the focus window.
  port.setFocus();
  // The steps build on each other, so left and top are totals and not differences: after the left
  // arrow, hline + hpage has become hpage. A step inserted or removed changes the expectation of
  // those after it.
  struct Step {
    const char* what;
    std::function<void()> act;
    long left, top;  // the origins after the step
  } steps[] = {
      {"down arrow", [&] { clickV(arrow / 2); }, 0, line},
      {"down arrow again", [&] { clickV(arrow / 2); }, 0, 2 * line},
      {"up arrow", [&] { clickV(visibleH - arrow / 2); }, 0, line},
      {"page area below the box", [&] { clickV(arrow + 2); }, 0, line + page},
      {"right arrow", [&] { clickH(visibleW - arrow / 2); }, hline, line + page},
      {"page area right of the box", [&] { clickH(visibleW - arrow - 2); }, hline + hpage, line + page},
      {"left arrow", [&] { clickH(arrow / 2); }, hpage, line + page},
      {"Page Down", [&] { nexa::sim::pressKey(VK_PAGEDOWN); }, hpage, line + 2 * page},
      {"Page Up", [&] { nexa::sim::pressKey(VK_PAGEUP); }, hpage, line + page},
      {"Ctrl+Page Down goes right", [&] { nexa::sim::pressKey(VK_PAGEDOWN, 0, 0, KC_CTRL); },
       2 * hpage, line + page},
      {"Ctrl+Page Up goes left", [&] { nexa::sim::pressKey(VK_PAGEUP, 0, 0, KC_CTRL); }, hpage,
       line + page},
      {"Shift+Page Down does nothing", [&] { nexa::sim::pressKey(VK_PAGEDOWN, 0, 0, KC_SHIFT); },
       hpage, line + page},
      {"Alt+Page Up does nothing", [&] { nexa::sim::pressKey(VK_PAGEUP, 0, 0, KC_ALT); }, hpage,
       line + page},
      {"box dragged to the bottom", [&] {
         // Aims 3 pixels below the top of the scroll box. The box starts under the up arrow and
         // has moved by the origin scaled to the track: with visibleH 134, arrow 16 and an origin
         // of 150, that is 150 * 102 / 500 = 30, so y = 134 - 16 - 3 - 30 = 85.
         const POINTL grab = nexa::sim::screenPoint(
             vbar.handle(), {LONG(bar / 2),
                             LONG(visibleH - arrow - 3 - (line + page) * (visibleH - 2 * arrow) / 500)});
         // Moving 400 pixels down goes far past the end of the track, so the box must stop at the
         // last origin, 500 - visibleH.
         nexa::sim::drag(grab, {grab.x, grab.y - 400}, 1, 4);
       }, hpage, 500 - visibleH},
      {"down arrow at the end", [&] { clickV(arrow / 2); }, hpage, 500 - visibleH},
  };
  for (const Step& s : steps) {
    s.act();
    nexa::sim::pumpMessages();
    EXPECT_EQ(positionOf(view->handle()), IPoint(-s.left, s.top + visibleH - 500)) << s.what;
  }
}

TEST_F(ViewPortTest, TheResizeHandlerInvalidatesOnlyWhenTheViewPortGrowsWider)
{
  IViewPort& port = makePort(VP::classDefaultStyle, 600, 500);
  nexa::sim::pumpMessages();
  // Counts the invalidations made during sizeTo itself. The log is closed before the pump, so
  // calls made while handling the queued messages are not counted.
  const auto invalidationsFor = [&](const ISize& size) {
    nexa::sim::startCallLog();
    port.sizeTo(size);
    size_t n = 0;
    for (const auto& call : nexa::sim::stopCallLog())
      n += call.name == "WinInvalidateRect";
    nexa::sim::pumpMessages();
    return n;
  };
  // Each size is compared with the one before it, so the order matters: 200 x 150 shrinks to a
  // width of 150, then grows in height, then in width. The narrower case serves as the base count.
  const size_t narrower = invalidationsFor(ISize(150, 150));
  const size_t taller = invalidationsFor(ISize(150, 200));
  const size_t wider = invalidationsFor(ISize(200, 200));
  EXPECT_EQ(wider, narrower + 1) << "the handler's own invalidation";
  EXPECT_EQ(taller, narrower);
  EXPECT_EQ(invalidationsFor(ISize(200, 200)), 0u) << "no change, nothing";
  // The layout followed each size.
  EXPECT_EQ(rectOf(viewRectangle(port)), IRectangle(0, barH, 200 - bar, 200));
}

TEST_F(ViewPortTest, HandlersRefusePlainWindowsAndTheColourAreaIsChecked)
{
  IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 100, 100);
  expectLibraryError([&] { IViewPortScrollHandler::defaultHandler().handleEventsFor(&top); }, 2,
                     "ivporhdr", "IViewPortScrollHandler::handleEventsFor(IWindow*)");
  expectLibraryError([&] { IViewPortResizeHandler::defaultHandler().stopHandlingEventsFor(&top); },
                     2, "ivporhdr", "IViewPortResizeHandler::stopHandlingEventsFor(IWindow*)");
  // Both calls must return the same object, so the default handler is shared and not made anew for
  // each caller.
  EXPECT_EQ(&IViewPortPaintHandler::defaultHandler(), &IViewPortPaintHandler::defaultHandler());
  IViewPort& port = makePort(VP::classDefaultStyle, 10, 10);
  port.setColor(IViewPort::fillBackground, IColor(0x10, 0x20, 0x30));
  EXPECT_EQ(port.color(IViewPort::fillBackground).rgbValue(), 0x102030u);
}

// Paints a window's pixels once, as a window that never repaints would
// have left them.
void paintOnce(HWND h, ULONG rgb)
{
  const HPS ps = WinGetPS(h);
  // Switches the presentation space to RGB colours, so that WinFillRect takes the value as
  // 0xRRGGBB and not as a colour index.
  GpiCreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL all{};
  WinQueryWindowRect(h, &all);
  WinFillRect(ps, &all, static_cast<LONG>(rgb));
  // A presentation space from WinGetPS has to be given back with WinReleasePS.
  WinReleasePS(ps);
}

TEST_F(ViewPortTest, FillingAroundChildrenKeepsTheViewAndTheBars)
{
  constexpr ULONG red = 0xC00000, background = 0x204060;
  for (bool around : {true, false}) {
    SCOPED_TRACE(around ? "fillAroundChildren" : "plain");
    IViewPort& port = makePort(VP::classDefaultStyle | (around ? VP::fillAroundChildren : VP::Style(0)),
                               400, 300);
    port.setColor(IViewPort::fillBackground, IColor(0x20, 0x40, 0x60));
    // Lets the paints caused by creation and setColor finish first; otherwise they could cover the
    // red painted next.
    nexa::sim::pumpMessages();
    paintOnce(view->handle(), red);
    const nexa::sim::Image before = shown(port.handle());
    // A point in the middle of the vertical bar's width, at half the height of the port.
    const ULONG barPixel = before.at(static_cast<ULONG>(200 - bar / 2), 75);
    // If the bar had the fill colour here, the later check could not tell a repainted bar from one
    // that was painted over.
    ASSERT_NE(barPixel, background);
    ASSERT_EQ(before.at(50, 50), red);

    WinInvalidateRect(port.handle(), nullptr, FALSE);
    nexa::sim::Image after = shown(port.handle());
    // With fillAroundChildren the red survives, because the fill leaves the view out. In the plain
    // round the fill covers it, and the view does not paint itself again.
    EXPECT_EQ(after.at(50, 50) == red, around) << "the view window's pixels";
    // A bar paints itself again after a port that painted over it.
    EXPECT_EQ(after.at(static_cast<ULONG>(200 - bar / 2), 75), barPixel) << "the bar";

    // The view rectangle validates what the view covers.
    paintOnce(view->handle(), red);
    // The red is put back above because the plain round has lost it. This time the paint starts at
    // the view rectangle and not at the port.
    WinInvalidateRect(viewRectangle(port).handle(), nullptr, FALSE);
    after = shown(port.handle());
    EXPECT_EQ(after.at(50, 50) == red, around);
  }
}

TEST_F(ViewPortTest, AViewPortShowsPartOfALargerSetCanvas)
{
  IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 400, 400);
  IViewPort port(1, &top, &top, IRectangle(0, 0, 160, 50),
                 VP::classDefaultStyle | VP::fillAroundChildren);
  // Created with an empty rectangle, so the port has to give it its minimum size. The order of
  // declaration matters as well: labels, canvas and port are destroyed in that order, children
  // before parents.
  ISetCanvas canvas(2, &port, &port, IRectangle(), ISetCanvas::defaultStyle());
  canvas.setDeckCount(3);
  std::vector<std::unique_ptr<IStaticText>> labels;
  for (int i = 0; i < 12; ++i) {
    labels.push_back(std::make_unique<IStaticText>(10 + i, &canvas, &canvas, IRectangle()));
    labels.back()->setText(("Label number " + std::to_string(i)).c_str());
  }
  // No relayout call here: handling the queued messages has to be enough to lay out the canvas and
  // the port.
  nexa::sim::pumpMessages();
  EXPECT_TRUE(port.horizontalScrollBar()->isVisible());
  EXPECT_TRUE(port.verticalScrollBar()->isVisible());
  EXPECT_EQ(canvas.parent(), &viewRectangle(port));
  EXPECT_EQ(canvas.size(), canvas.minimumSize()) << "sized by the view port";

  port.scrollVerticalTo(10);
  port.scrollHorizontalTo(30);
  const nexa::sim::Image image = shown(port.handle());
  const std::string png = ::testing::TempDir() + "viewport.png";
  // Writes the window to a picture file and reads it back; the size must be that of the whole
  // port, bars included.
  EXPECT_TRUE(nexa::sim::writeWindowPng(port.handle(), png.c_str()));
  nexa::sim::Image read;
  ASSERT_TRUE(nexa::sim::readPng(png.c_str(), read));
  std::remove(png.c_str());
  EXPECT_EQ(read.width, 160u);
  EXPECT_EQ(read.height, 50u);
  // The canvas's labels are inked inside the view rectangle.
  const ULONG canvasColor = image.at(1, 1);
  long ink = 0;
  // Image rows count from the top, so stopping at 50 - barH leaves out the horizontal bar, and the
  // inner limit leaves out the vertical one. With bars of 16 that is 34 rows of 144 pixels.
  for (ULONG y = 0; y < static_cast<ULONG>(50 - barH); ++y)
    for (ULONG x = 0; x < static_cast<ULONG>(160 - bar); ++x)
      ink += image.at(x, y) != canvasColor;
  EXPECT_GT(ink, 50);
  EXPECT_EQ(positionOf(canvas.handle()).x(), -30);
}

}  // namespace
