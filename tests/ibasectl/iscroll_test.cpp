// The scroll bar: its control data, messages, sizes and colours, and the
// scroll handler's defaults moving it under a scripted user.
#include "evtfix.hpp"

#include <iscrlevt.hpp>
#include <iscroll.hpp>

#include <nexa/gpi.h>

#include <functional>

using namespace evtfix;

namespace {

class ScrollBarTest : public EventTest {
protected:
  // Asks the bar for its control data through a window-parameter block holding only a buffer
  // pointer and its size. The buffer starts zeroed, so a field the bar leaves unfilled reads as 0.
  SBCDATA controlDataOf(const IScrollBar& bar)
  {
    SBCDATA data{};
    WNDPARAMS params{0, 0, nullptr, 0, nullptr, sizeof data, &data};
    bar.windowData(&params);
    return data;
  }
};

TEST(ScrollBarControlData, FillsFromRangeAndVisibleCount)
{
  // The last position is the lower end plus the total minus the visible count, never below the
  // lower end. For 5 to 20 with 1 visible that is 5 + 16 - 1 = 20. For 1 to 5 with 8 visible it
  // would be -2, so it stays at 1. A reversed range is put in order first.
  struct Case {
    const char* what;
    IRange range;
    unsigned long visible;
    SHORT first, last, total;
  } cases[] = {
      {"default", IRange(1, 100), 25, 1, 76, 100},
      {"reversed range", IRange(10, 1), 4, 1, 7, 10},
      {"more visible than there are", IRange(1, 5), 8, 1, 1, 5},
      {"all visible", IRange(0, 9), 10, 0, 0, 10},
      {"one visible", IRange(5, 20), 1, 5, 20, 16},
  };
  for (const Case& c : cases) {
    const SBCDATA data = scrollBarControlData(c.range, c.visible, 3);
    EXPECT_EQ(data.cb, sizeof(SBCDATA)) << c.what;
    EXPECT_EQ(data.sHilite, 0) << c.what;
    EXPECT_EQ(data.posFirst, c.first) << c.what;
    EXPECT_EQ(data.posLast, c.last) << c.what;
    EXPECT_EQ(data.cTotal, c.total) << c.what;
    // The visible count is passed on uncapped, so 8 visible out of 5 stays 8.
    EXPECT_EQ(data.cVisible, static_cast<SHORT>(c.visible)) << c.what;
    // The box position is copied as given, even in rows where 3 lies outside the first and last
    // positions, such as 5 to 20.
    EXPECT_EQ(data.posThumb, 3) << c.what;
  }
}

TEST_F(ScrollBarTest, CreationStylesRangesAndIncrements)
{
  IWindow& owner = makeWindow(HWND_DESKTOP, 0, 0, 300, 300);
  IScrollBar bar(7, &owner, &owner, IRectangle(10, 10, 26, 210));
  EXPECT_EQ(bar.style(), 0x80000001u | SBS_THUMBSIZE) << "visible, vertical, proportional box";
  SBCDATA data = controlDataOf(bar);
  EXPECT_EQ(data.posFirst, 1);
  EXPECT_EQ(data.posLast, 76);
  EXPECT_EQ(data.cVisible, 25);
  EXPECT_EQ(data.cTotal, 100);
  EXPECT_EQ(bar.scrollBoxPosition(), 1u);
  // The page increment is derived while none is set: the visible count less the line increment,
  // here 25 - 1 = 24.
  EXPECT_EQ(bar.pageScrollIncrement(), 24u);
  bar.setScrollableRange(IRange(5, 20), 6);
  EXPECT_EQ(bar.scrollableRange(), IRange(5, 20));
  EXPECT_EQ(bar.visibleCount(), 6u);
  // The box stops short of the scrollable end so that the last page stays full: 5 + 16 - 6 = 15.
  EXPECT_EQ(bar.scrollBoxRange(), IRange(5, 15));
  bar.setVisibleCount(1);
  // With 1 visible the subtraction would give 0 and paging would stand still, hence the fallback.
  EXPECT_EQ(bar.pageScrollIncrement(), 1u) << "1 visible: the line increment";
  bar.setPageScrollIncrement(9);
  EXPECT_EQ(bar.pageScrollIncrement(), 9u);

  // Automatic sizing replaces only the thickness, here the 30 wide side. The length of 100 is
  // kept.
  IScrollBar sized(8, &owner, &owner, IRange(0, 9), 3, 0, IRectangle(50, 50, 80, 150),
                   IScrollBar::vertical | IScrollBar::autoSize);
  EXPECT_EQ(sized.size(), ISize(IScrollBar::systemScrollBarWidth(true), 100));
  IScrollBar across(9, &owner, nullptr, IRange(0, 9), 3, 0, IRectangle(50, 50, 150, 80),
                    IScrollBar::horizontal | IScrollBar::autoSize);
  EXPECT_TRUE(across.isHorizontal());
  EXPECT_EQ(across.size(), ISize(100, IScrollBar::systemScrollBarWidth(false)));
  EXPECT_EQ(across.style() & 0x1000u, 0u) << "the library's horizontal bit never reaches the window";

  // The call uses the short constructor, but the error must name the one taking a range and
  // counts, so the short form has to report through it.
  expectLibraryError([] { IScrollBar orphan(1, nullptr, nullptr, IRectangle(0, 0, 10, 10)); }, 1,
                     "iscroll",
                     "IScrollBar::IScrollBar(unsigned long,IWindow*,IWindow*,const IRange&,"
                     "unsigned long,unsigned long,const IRectangle&,const Style&)");
}

TEST_F(ScrollBarTest, MinimumSizeAndColourAreas)
{
  IWindow& owner = makeWindow(HWND_DESKTOP, 0, 0, 300, 300);
  auto sys = [](LONG value) { return static_cast<long>(WinQuerySysValue(HWND_DESKTOP, value)); };
  // Lengthwise the minimum is three sliders, two arrows and two borders; crosswise it is one bar
  // thickness and two borders. The values are read from the system, so the expectations hold for
  // whatever metrics it reports.
  struct Case {
    IScrollBar::Style style;
    ISize minimum;
  } cases[] = {
      {IScrollBar::vertical,
       ISize(sys(SV_CXVSCROLL) + 2 * sys(SV_CXBORDER),
             3 * sys(SV_CYVSLIDER) + 2 * sys(SV_CYVSCROLLARROW) + 2 * sys(SV_CYBORDER))},
      {IScrollBar::horizontal,
       ISize(3 * sys(SV_CXHSLIDER) + 2 * sys(SV_CXHSCROLLARROW) + 2 * sys(SV_CXBORDER),
             sys(SV_CYHSCROLL) + 2 * sys(SV_CYBORDER))},
  };
  for (const Case& c : cases) {
    IScrollBar bar(3, &owner, &owner, IRectangle(0, 0, 20, 20), c.style);
    EXPECT_EQ(bar.minimumSize(), c.minimum);
  }
  IScrollBar bar(4, &owner, &owner, IRectangle(0, 0, 20, 20));
  EXPECT_EQ(bar.color(IScrollBar::foreground).rgbValue(),
            static_cast<unsigned long>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_FIELDBACKGROUND, 0)));
  bar.setColor(IScrollBar::highlightForeground, IColor(1, 2, 3));
  EXPECT_EQ(bar.color(IScrollBar::highlightForeground).rgbValue(), 0x010203u);
  // The border colour can be set but not read back: the setter passes and the getter raises error
  // 39.
  bar.setColor(IScrollBar::border, IColor(4, 5, 6));
  expectLibraryError([&] { bar.color(IScrollBar::border); }, 39, "iscroll",
                     "IScrollBar::color(ColorArea) const");
  expectLibraryError([&] { bar.setColor(IScrollBar::ColorArea(3), IColor(0, 0, 0)); }, 39,
                     "iscroll", "IScrollBar::setColor(ColorArea,const IColor&)");
}

// ---- Scroll events and the scroll handler's defaults ----

class DefaultScroller : public IScrollHandler {
public:
  std::vector<long> amounts;
  int ends = 0;

protected:
  Boolean lineDown(IScrollEvent& event) override
  {
    // The amount must be read before the default moves the box, because it depends on the current
    // position. From 75 a line down is 1 before the move but 0 after it.
    amounts.push_back(event.scrollAmount());
    return IScrollHandler::lineDown(event);
  }
  Boolean endScroll(IScrollEvent& event) override
  {
    ++ends;
    return IScrollHandler::endScroll(event);
  }
};

TEST_F(ScrollBarTest, AScriptedUserMovesTheBoxByLinePageAndDrag)
{
  IWindow& owner = makeWindow(HWND_DESKTOP, 0, 0, 300, 300);
  // 216 high: arrows of 16, the box (25 of 100 visible) 46 long.
  IScrollBar bar(7, &owner, &owner, IRectangle(100, 50, 116, 266));
  DefaultScroller scroller;
  // The handler is attached to the owner, not the bar, because a scroll bar sends its scroll
  // messages to its owner.
  scroller.handleEventsFor(&owner);
  // Window coordinates start at the bottom, so the distance from the top is flipped within the
  // height of 216. 210 from the top becomes 5 from the bottom, inside the lower arrow.
  auto clickAt = [&](LONG yFromTop) {
    nexa::sim::click(nexa::sim::screenPoint(bar.handle(), {8, 215 - yFromTop}));
    nexa::sim::pumpMessages();
  };
  clickAt(210);  // the down arrow
  EXPECT_EQ(bar.scrollBoxPosition(), 2u);
  EXPECT_EQ(scroller.amounts, (std::vector<long>{1}));
  clickAt(150);  // below the box: a page (24)
  EXPECT_EQ(bar.scrollBoxPosition(), 26u);
  clickAt(5);  // the up arrow
  EXPECT_EQ(bar.scrollBoxPosition(), 25u);
  EXPECT_EQ(scroller.ends, 3) << "end of scrolling each time, left to the next handler";

  // 76 is the last position, 1 + 100 - 25. The click still reaches the handler, but with an amount
  // of 0.
  bar.moveScrollBoxTo(76);
  clickAt(210);
  EXPECT_EQ(bar.scrollBoxPosition(), 76u) << "at the end a line down moves nothing";
  EXPECT_EQ(scroller.amounts.back(), 0);

  bar.moveScrollBoxTo(1);
  // At position 1 the box starts right below the 16 high arrow, so 20 from the top lands on it.
  const POINTL grab = nexa::sim::screenPoint(bar.handle(), {8, 215 - 20});
  // The track is 216 - 32 = 184 and the box 46, which leaves 138 of travel. Moving 69 covers half
  // of the 75 steps, 37.5, rounded to 38, so the box ends at 1 + 38 = 39.
  nexa::sim::drag(grab, {grab.x, grab.y - 69}, 1, 3);  // half the box's travel down
  nexa::sim::pumpMessages();
  EXPECT_EQ(bar.scrollBoxPosition(), 39u);
  scroller.stopHandlingEventsFor(&owner);
}

TEST_F(ScrollBarTest, ScrollEventsDecodeAmountsAndRefuseWhatTheyLack)
{
  IWindow& owner = makeWindow(HWND_DESKTOP, 0, 0, 300, 300);
  IScrollBar bar(7, &owner, &owner, IRectangle(0, 0, 16, 200));
  bar.setLineScrollIncrement(3);
  // Packs the message by hand, with the position in the low 16 bits and the command above it.
  // Nothing is sent, so decoding leaves the box where it is and each table row starts from 10.
  auto event = [&](ULONG command, ULONG position = 0, ULONG id = 7) {
    return IScrollEvent(IEvent(owner.handle(), WM_VSCROLL, id, position | (command << 16)));
  };
  bar.moveScrollBoxTo(10);
  // The line increment of 3 makes the page 25 - 3 = 22. Slider positions become distances from 10:
  // 40 gives 30, while 200 is held at 76 and gives 66.
  struct Case {
    ULONG command, position;
    long amount;
  } cases[] = {
      {SB_LINEUP, 0, -3},         {SB_LINEDOWN, 0, 3},    {SB_PAGEUP, 0, -9},  // -22 kept in range
      {SB_PAGEDOWN, 0, 22},       {SB_SLIDERTRACK, 40, 30}, {SB_SLIDERPOSITION, 200, 66},
      {SB_ENDSCROLL, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(event(c.command, c.position).scrollAmount(), c.amount) << c.command;
  bar.moveScrollBoxTo(1);
  EXPECT_EQ(event(SB_LINEUP).scrollAmount(), 0) << "at the low end";
  EXPECT_EQ(event(SB_SLIDERTRACK, 40).newScrollBoxPosition(), 40u);
  // Only the slider commands carry a position, so a line command has none to return and raises an
  // error.
  expectLibraryError([&] { event(SB_LINEUP).newScrollBoxPosition(); }, 36, "iscrlevt",
                     "IScrollEvent::newScrollBoxPosition() const");
  expectLibraryError([&] { event(0).scrollAmount(); }, 36, "iscrlevt",
                     "IScrollEvent::scrollAmount() const");
  // Command 0 raised an error just above, but with an unknown id the missing bar decides first and
  // the amount is 0.
  EXPECT_EQ(event(0, 0, 99).scrollAmount(), 0) << "no scroll bar with that id";
  EXPECT_EQ(event(SB_LINEDOWN).scrollBarWindow(), &bar);

  // A window with the id that is not a scroll bar object counts as none.
  IWindow& impostor = makeWindow(owner.handle(), 0, 0, 10, 10, "EventTest", 0, 8);
  (void)impostor;
  EXPECT_EQ(event(SB_LINEDOWN, 0, 8).scrollAmount(), 0);
  DefaultScroller scroller;
  IScrollEvent impostorEvent = event(SB_LINEDOWN, 0, 8);
  scroller.moveScrollBox(impostorEvent);  // nothing happens, nothing breaks
}

}  // namespace
