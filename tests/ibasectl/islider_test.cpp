// The progress indicator and the slider: creation, the slider messages and
// their refusals, styles, colours, the draw handler, what the slider draws
// and a scripted user moving the arm.
#include "ctlfix.hpp"
#include "evtfix.hpp"

#include <iexcept.hpp>
#include <inotihdr.hpp>
#include <islider.hpp>

#include <nexa/gpi.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace evtfix;

namespace {

// The pixel tests look for exactly these two colours, so they must agree with the components
// colouredSlider() sets: 0xC01020 is IColor(0xC0, 0x10, 0x20). Changing one without the other
// makes every ink count wrong.
constexpr ULONG kInk = 0xC01020;     // the foreground: ticks, texts, detents
constexpr ULONG kPaper = 0xF0F0E0;   // the background
// Tells refuseNextMessage() which window class is to refuse; messages to windows of other classes
// are not meant.
constexpr ULONG kSliderClass = 0xFFFF0026u;

// Checks the controls from three sides: the messages they send, recorded by spied(); the refusals
// set up beforehand with refuseNextMessage(); and the pixels they draw, in known colours. The
// windows are children of the inherited owner, which also receives the draw and edit
// notifications, so a handler attached to it has to be detached before it goes out of scope.
class SliderTest : public ctlfix::OwnedControlTest {
protected:
  // Returns the earliest recorded message of that number, or null if none was sent, so callers
  // assert before reading it. The pointer goes into the caller's vector and is stale once that
  // vector is assigned again.
  static const nexa::sim::SpiedMessage* first(const std::vector<nexa::sim::SpiedMessage>& record, ULONG msg)
  {
    for (const auto& m : record)
      if (m.msg == msg)
        return &m;
    return nullptr;
  }
  // Builds a slider whose ticks, texts and detents can be told from its background by colour. The
  // style is made visible here because the tests read its pixels, and the spacing of 0 leaves the
  // control to spread the ticks over the shaft.
  std::unique_ptr<ISlider> colouredSlider(const IRectangle& where, unsigned long ticks,
                                          const ISlider::Style& style)
  {
    // The tick count goes to whichever scale the style makes primary, so tests for scale 2 need
    // nothing more than the style.
    auto slider = std::make_unique<ISlider>(5, owner, owner, where, ticks, 0, style | IWindow::visible);
    slider->setColor(ISlider::foreground, IColor(0xC0, 0x10, 0x20));
    slider->setColor(ISlider::background, IColor(0xF0, 0xF0, 0xE0));
    return slider;
  }

};

TEST_F(SliderTest, CreationTranslatesStylesAndFillsTheControlData)
{
  // The two class defaults differ in what the user may do: the indicator is read-only with a
  // ribbon strip, the slider has buttons at the left. The 0x80000000 in both comparisons is the
  // visible bit.
  IProgressIndicator progress(1, owner, owner, IRectangle(0, 0, 200, 40), 5, 0,
                              IProgressIndicator::classDefaultStyle);
  EXPECT_EQ(windowStyle(progress), 0x80000000u | SLS_READONLY | SLS_RIBBONSTRIP);
  ISlider slider(2, owner, owner, IRectangle(0, 50, 200, 90), 5, 0, ISlider::classDefaultStyle);
  EXPECT_EQ(windowStyle(slider), 0x80000000u | SLS_BUTTONSLEFT);
  EXPECT_EQ(IProgressIndicator::defaultStyle(), IProgressIndicator::classDefaultStyle);
  EXPECT_EQ(ISlider::defaultStyle(), ISlider::classDefaultStyle);

  // A constructor with one count and spacing gives them to the primary scale and leaves the other
  // at 0, so 7 and 12 change columns with the style.
  struct Case {
    const char* what;
    ISlider::Style style;
    unsigned long ticks1, spacing1, ticks2, spacing2;
  } cases[] = {
      {"scale 1 primary", ISlider::classDefaultStyle, 7, 12, 0, 0},
      {"scale 2 primary", ISlider::horizontal | ISlider::primaryScale2, 0, 0, 7, 12},
  };
  for (const Case& c : cases) {
    ISlider made(3, owner, owner, IRectangle(0, 100, 200, 160), 7, 12, c.style);
    EXPECT_EQ(made.numberOfTicks(ISlider::scale1), c.ticks1) << c.what;
    EXPECT_EQ(made.tickSpacing(ISlider::scale1), c.spacing1) << c.what;
    EXPECT_EQ(made.numberOfTicks(ISlider::scale2), c.ticks2) << c.what;
    EXPECT_EQ(made.tickSpacing(ISlider::scale2), c.spacing2) << c.what;
  }
  // The longer constructor takes count and spacing for scale 1, then for scale 2: 3 ticks 4 apart,
  // and 5 ticks 6 apart.
  ISlider both(4, owner, owner, IRectangle(0, 100, 200, 160), 3, 4, 5, 6);
  // Setting one scale must not disturb the other: scale 1 still has its 3 ticks afterwards.
  both.setTicks(ISlider::scale2, 9, 10);
  EXPECT_EQ(both.numberOfTicks(ISlider::scale1), 3u);
  EXPECT_EQ(both.tickSpacing(ISlider::scale2), 10u);
  // With four numbers both scales change at once, in the constructor's order, so scale 2 now has 3
  // ticks and scale 1 a spacing of 2.
  both.setTicks(1, 2, 3, 4);
  EXPECT_EQ(both.numberOfTicks(ISlider::scale2), 3u);
  EXPECT_EQ(both.tickSpacing(ISlider::scale1), 2u);

  // Without parent and owner the base class constructor refuses, so the error names
  // IProgressIndicator although an ISlider was being made.
  expectLibraryError(
      [] { ISlider orphan(1, nullptr, nullptr, IRectangle(0, 0, 10, 10), 2, 0); }, 1, "islider",
      "IProgressIndicator::IProgressIndicator(unsigned long,IWindow*,IWindow*,const IRectangle&,"
      "unsigned long,unsigned long,const Style&)");
}

TEST_F(SliderTest, MessagesCarryTheirHalves)
{
  ISlider slider(1, owner, owner, IRectangle(10, 10, 60, 260), 5, 0, ISlider::vertical);
  // With no tick given, the length applies to all of them. The message carries 0xFFFF in its low
  // half in place of a tick number and the length 7 in its high half, and tick 4 then reports 7
  // too.
  auto record = spied(slider, [&] { slider.setTickLength(7); });
  const auto* sent = first(record, SLM_SETTICKSIZE);
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->mp1, 0x0007FFFFu);
  EXPECT_EQ(slider.tickLength(4), 7u);
  // Changes a single tick after the common length was set; in the other order the common length
  // would replace it.
  slider.setTickLength(2, 9);
  EXPECT_EQ(slider.tickLength(2), 9u);

  // The size is given as width and height but sent as length along the shaft and breadth. This
  // slider is vertical, so 20 by 10 travels as 10 in the low half and 20 in the high half, and
  // armSize() has to swap them back.
  record = spied(slider, [&] { slider.setArmSize(ISize(20, 10)); });
  sent = first(record, SLM_SETSLIDERINFO);
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->mp1, (SMA_RANGEVALUE << 16) | SMA_SLIDERARMDIMENSIONS);
  EXPECT_EQ(sent->mp2, 10u | (20u << 16)) << "along the shaft first: the height";
  EXPECT_EQ(slider.armSize(), ISize(20, 10));
  EXPECT_EQ(slider.shaftSize().width(), 8) << "vertical: the breadth is the width";
  slider.setShaftBreadth(12);
  EXPECT_EQ(slider.shaftSize().width(), 12);
  slider.setShaftPosition(IPoint(15, 6));
  EXPECT_EQ(slider.shaftPosition(), IPoint(15, 6));

  // With five ticks, number 4 is the last. Offsets start at 0, so it lies at armRange() - 1.
  slider.moveArmToTick(4);
  EXPECT_EQ(slider.armTickOffset(), 4u);
  EXPECT_EQ(slider.armPixelOffset(), slider.armRange() - 1) << "the last tick ends the range";
  // Three pixels from home is still nearest to tick 0, so the tick offset is 0 while the pixel
  // offset stays exact.
  slider.moveArmToPixel(3);
  EXPECT_EQ(slider.armPixelOffset(), 3u);
  EXPECT_EQ(slider.armTickOffset(), 0u);
  slider.enableSnapToTickMark();
  // A little beyond tick 1, so that snapping has to pull the arm back. With a range of 201, pixel
  // 52 would become 200 / 4 = 50.
  slider.moveArmToPixel(slider.armRange() / 4 + 2);
  EXPECT_EQ(slider.armTickOffset(), 1u);
  EXPECT_EQ(slider.armPixelOffset(), (slider.armRange() - 1) / 4) << "snapped onto tick 1";

  // The returned number identifies the detent in later calls and is never 0 on success. Once the
  // detent is removed, both asking for its position and removing it again are refused.
  const unsigned long detent = slider.addDetent(17);
  EXPECT_NE(detent, 0u);
  EXPECT_EQ(slider.detentPosition(detent), 17u);
  slider.removeDetent(detent);
  expectNamedError<IInvalidParameter>([&] { slider.detentPosition(detent); }, "SLM_QUERYDETENTPOS");
  expectNamedError<IInvalidParameter>([&] { slider.removeDetent(detent); }, "SLM_REMOVEDETENT");
}

TEST_F(SliderTest, TickTextsWithAndWithoutABuffer)
{
  ISlider slider(1, owner, owner, IRectangle(0, 0, 300, 80), 4, 0, ISlider::horizontal);
  // The other ticks stay without a text, and their length is reported as 0 and not as an error.
  slider.setTickText(2, "abc");
  EXPECT_EQ(slider.tickTextLength(2), 3u);
  EXPECT_EQ(slider.tickTextLength(1), 0u);

  // Without a buffer the call allocates one that the caller owns, hence the unique_ptr to an
  // array.
  auto record = spied(slider, [&] {
    std::unique_ptr<char[]> text(slider.getTickText(2));
    EXPECT_STREQ(text.get(), "abc");
  });
  // The text is fetched in two steps, first its length and then its characters. Only a query that
  // carries a buffer has a second parameter other than 0, so the condition picks that one out.
  const auto* asked = [&]() -> const nexa::sim::SpiedMessage* {
    for (const auto& m : record)
      if (m.msg == SLM_QUERYSCALETEXT && m.mp2 != 0)
        return &m;
    return nullptr;
  }();
  ASSERT_NE(asked, nullptr);
  // The low half is the tick, the high half the size of the buffer, which includes the closing
  // null.
  EXPECT_EQ(asked->mp1, 2u | (4u << 16)) << "length 3 + 1";

  // Filled with 'x' so that the closing null has to be written by the call. Two bytes leave room
  // for one character of "abc" and the null.
  char small[2] = {'x', 'x'};
  record = spied(slider, [&] { EXPECT_EQ(slider.getTickText(2, small, 2), small); });
  ASSERT_NE(first(record, SLM_QUERYSCALETEXT), nullptr);
  // With the caller's buffer there is no question for the length first: the first query already
  // carries tick 2 and size 2.
  EXPECT_EQ(first(record, SLM_QUERYSCALETEXT)->mp1, 2u | (2u << 16));
  EXPECT_STREQ(small, "a");
  EXPECT_EQ(std::string(slider.tickText(2)), "abc");

  // Four ticks are numbered 0 to 3, so 4 is the first number out of range. The refusal comes from
  // the control, which is why each error names the message that was refused.
  expectNamedError<IInvalidParameter>([&] { slider.setTickText(4, "past the last"); }, "SLM_SETSCALETEXT");
  expectNamedError<IInvalidParameter>([&] { slider.tickText(9); }, "SLM_QUERYSCALETEXT");
  expectNamedError<IInvalidParameter>([&] { slider.tickLength(9); }, "SLM_QUERYTICKSIZE");
  expectNamedError<IInvalidParameter>([&] { slider.setTickLength(9, 3); }, "SLM_SETTICKSIZE");
}

TEST_F(SliderTest, RefusalsRaiseTheirKinds)
{
  ISlider slider(1, owner, owner, IRectangle(0, 0, 300, 80), 4, 0, ISlider::horizontal);
  // The refusal is set up just before the call it is meant for and is used up by it. The third
  // argument is the answer the control gives, the fourth the error it leaves behind.
  nexa::sim::refuseNextMessage(kSliderClass, SLM_ADDDETENT, 0, PMERR_INVALID_PARAMETER);
  expectNamedError<IInvalidParameter>([&] { slider.addDetent(3); }, "SLM_ADDDETENT");
  nexa::sim::refuseNextMessage(kSliderClass, SLM_SETSLIDERINFO, 0, PMERR_INVALID_PARAMETER);
  expectNamedError<IInvalidParameter>([&] { slider.moveArmToPixel(3); }, "SLM_SETSLIDERINFO");
  // The answer holds one coordinate in each half. Either half being 0 counts as a refusal, even
  // with no error set, so both values must throw.
  for (MRESULT half : {MRESULT{0x00050000}, MRESULT{0x00000005}}) {
    nexa::sim::refuseNextMessage(kSliderClass, SLM_QUERYTICKPOS, half, 0);
    expectNamedError<IInvalidParameter>([&] { slider.tickPosition(1); }, "SLM_QUERYTICKPOS");
  }
  // The refusals are used up, so the same query now succeeds, with both coordinates above 0 as the
  // check for a refusal requires.
  const IPoint tick = slider.tickPosition(1);
  EXPECT_GT(tick.x(), 0);
  EXPECT_GT(tick.y(), 0);

  // The number of ticks is not kept in the object but read from the control's data with this
  // message, so a refused read surfaces here as error 151.
  nexa::sim::refuseNextMessage(kSliderClass, WM_QUERYWINDOWPARAMS, 0, PMERR_INVALID_PARAMETER);
  expectLibraryError([&] { slider.numberOfTicks(ISlider::scale1); }, 151, "islider",
                     "IProgressIndicator::numberOfTicks(Scale) const");
  nexa::sim::refuseNextMessage(kSliderClass, WM_QUERYWINDOWPARAMS, 0, PMERR_INVALID_PARAMETER);
  // Setting one scale first reads the data of both, so that the other can be written back
  // unchanged. If that read fails, writing would put unknown values into the other scale, so no
  // write may follow.
  auto record = spied(slider, [&] {
    expectLibraryError([&] { slider.setTicks(ISlider::scale1, 2, 0); }, 151, "islider",
                       "IProgressIndicator::setTicks(Scale,unsigned long,unsigned long)");
  });
  EXPECT_EQ(first(record, WM_SETWINDOWPARAMS), nullptr) << "nothing written after a failed read";
  // Now the write is refused, which has its own error number, 150. The control keeps its old data,
  // so the count read at the end is still 4.
  nexa::sim::refuseNextMessage(kSliderClass, WM_SETWINDOWPARAMS, 0, PMERR_INVALID_PARAMETER);
  try {
    slider.setTicks(1, 0, 1, 0);
    ADD_FAILURE() << "no exception";
  } catch (const IAccessError& e) {
    EXPECT_EQ(e.errorId(), 150u);
  }
  EXPECT_EQ(slider.numberOfTicks(ISlider::scale1), 4u);
}

TEST_F(SliderTest, StyleQueriesAndChanges)
{
  // Pairs of style bits with the position reported for them. Where both bits of a direction are
  // set, right wins over left and top over bottom; with neither there are no buttons.
  struct Buttons {
    unsigned long bits;
    ISlider::ButtonsPosition wanted;
  } buttons[] = {
      {0, ISlider::none},
      {SLS_BUTTONSLEFT, ISlider::left},
      {SLS_BUTTONSRIGHT, ISlider::right},
      {SLS_BUTTONSLEFT | SLS_BUTTONSRIGHT, ISlider::right},
      {SLS_VERTICAL | SLS_BUTTONSBOTTOM, ISlider::bottom},
      {SLS_VERTICAL | SLS_BUTTONSTOP, ISlider::top},
      {SLS_VERTICAL | SLS_BUTTONSBOTTOM | SLS_BUTTONSTOP, ISlider::top},
      {SLS_VERTICAL, ISlider::none},
  };
  for (const Buttons& b : buttons) {
    // A new slider for each row, because the bits are given at creation; it is gone again before
    // the next one takes the same id.
    ISlider slider(1, owner, owner, IRectangle(0, 0, 120, 120), 2, 0, ISlider::Style(b.bits));
    EXPECT_EQ(slider.buttonsPosition(), b.wanted) << std::hex << b.bits;
  }

  ISlider slider(1, owner, owner, IRectangle(0, 0, 200, 60), 2, 0, ISlider::horizontal);
  struct Home {
    ISlider::HomePosition given;
    bool set;
  } homes[] = {{ISlider::homeBottomLeft, false}, {ISlider::homeTopRight, true}};
  // The two positions run in this order so that the second sets the bit the first left clear. The
  // style bit and the query are checked separately, so an error in either shows.
  for (const Home& h : homes) {
    slider.setHomePosition(h.given);
    EXPECT_EQ((windowStyle(slider) & SLS_HOMERIGHT) != 0, h.set) << h.given;
    EXPECT_EQ(slider.homePosition(), h.set ? ISlider::homeTopRight : ISlider::homeBottomLeft);
  }
  // From here on the style of a living slider is changed, and each query must follow the change at
  // once.
  slider.setPrimaryScale(ISlider::scale2);
  EXPECT_EQ(slider.primaryScale(), ISlider::scale2);
  slider.enableRibbonStrip();
  EXPECT_TRUE(slider.isRibbonStripEnabled());
  slider.disableRibbonStrip();
  EXPECT_FALSE(slider.isRibbonStripEnabled());
  slider.enableDrawItem();
  EXPECT_TRUE(slider.isDrawItemEnabled());
  // Neither alignment bit is set, which means centred; the two sliders after this carry one bit
  // each.
  EXPECT_EQ(slider.alignment(), ISlider::centered);
  ISlider bottom(2, owner, owner, IRectangle(0, 0, 200, 60), 2, 0, ISlider::alignBottom);
  EXPECT_EQ(bottom.alignment(), ISlider::bottomLeft);
  ISlider top(3, owner, owner, IRectangle(0, 0, 200, 60), 2, 0, ISlider::alignTop);
  EXPECT_EQ(top.alignment(), ISlider::topRight);
  // The minimum is 100 along the shaft and 30 across it, so the vertical slider below swaps the
  // two.
  EXPECT_EQ(top.minimumSize(), ISize(100, 30));
  ISlider upright(4, owner, owner, IRectangle(0, 0, 60, 200), 2, 0, ISlider::vertical);
  EXPECT_EQ(upright.minimumSize(), ISize(30, 100));

  // The border colour can be set but not asked for: the query refuses it with the same number that
  // an area outside the enumeration gets from setColor().
  slider.setColor(ISlider::border, IColor(1, 2, 3));
  expectLibraryError([&] { slider.color(ISlider::border); }, 39, "islider",
                     "IProgressIndicator::color(ColorArea) const");
  expectLibraryError([&] { slider.setColor(ISlider::ColorArea(3), IColor(0, 0, 0)); }, 39, "islider",
                     "IProgressIndicator::setColor(ColorArea,const IColor&)");
  slider.setColor(ISlider::foreground, IColor(9, 8, 7));
  // Red is the highest byte, so the components 9, 8 and 7 read 0x090807.
  EXPECT_EQ(slider.color(ISlider::foreground).rgbValue(), 0x090807u);
}

// Writes down which part it was asked to draw, in order, and draws nothing itself. Its answer of
// true tells the slider that the part is done, so the slider leaves it out.
class DrawRecorder : public ISliderDrawHandler {
public:
  std::vector<std::string> calls;
  bool answer = true;

protected:
  Boolean drawShaft(IDrawItemEvent&) override { return note("shaft"); }
  Boolean drawRibbonStrip(IDrawItemEvent&) override { return note("ribbon"); }
  Boolean drawArm(IDrawItemEvent&) override { return note("arm"); }
  Boolean drawBackground(IDrawItemEvent&) override { return note("background"); }

private:
  Boolean note(const char* part)
  {
    calls.push_back(part);
    return answer;
  }
};

TEST_F(SliderTest, TheDrawHandlerCallsOnePartPerItem)
{
  DrawRecorder recorder;
  recorder.handleEventsFor(owner);
  // Indexed by the item number, 1 to 4; the empty strings at 0 and 5 stand for numbers that belong
  // to no part.
  const char* wanted[] = {"", "ribbon", "shaft", "background", "arm", ""};
  for (LONG id = 1; id <= 5; ++id) {
    recorder.calls.clear();
    // Zeroed and given an item number and nothing else. That is enough because the recorder's
    // methods never look at the event.
    OWNERITEM item{};
    item.idItem = id;
    const MRESULT reply =
        WinSendMsg(owner->handle(), WM_DRAWITEM, 9, reinterpret_cast<MPARAM>(&item));
    // An unknown item must reach no drawing method, and the reply of 0 shows that nobody claimed
    // it.
    if (id == 5) {
      EXPECT_TRUE(recorder.calls.empty());
      EXPECT_EQ(reply, 0u) << "left to the next handler";
    } else {
      ASSERT_EQ(recorder.calls.size(), 1u) << id;
      EXPECT_EQ(recorder.calls[0], wanted[id]);
      EXPECT_EQ(reply, 1u);
    }
  }

  // An owner-drawn slider asks for its four parts and leaves out what the
  // owner drew: here everything, so only the background shows.
  auto slider = colouredSlider(IRectangle(0, 0, 200, 60), 3,
                               ISlider::horizontal | ISlider::ribbonStrip | ISlider::handleDrawItem);
  // Forgets the calls made so far, so the list compared below comes from painting the slider. Its
  // order is the order of painting, back to front, and not that of the item numbers.
  recorder.calls.clear();
  const nexa::sim::Image image = ctlfix::shown(slider->handle());
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"background", "shaft", "ribbon", "arm"}));
  const ULONG arm = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONMIDDLE, 0);
  // The recorder claimed the arm without drawing it, so a single pixel in the arm's colour would
  // mean the slider drew it all the same.
  EXPECT_TRUE(ctlfix::inkBox(image, arm).empty()) << "the owner drew the arm";
  // The recorder is local to this test while the owner is not, so it must be detached before it is
  // destroyed.
  recorder.stopHandlingEventsFor(owner);
}

TEST_F(SliderTest, DrawsTicksTextsArmDetentsAndProgress)
{
  auto slider = colouredSlider(IRectangle(0, 0, 300, 80), 5, ISlider::horizontal | ISlider::ribbonStrip);
  slider->setTickLength(6);
  // One text, on the last tick, so that tick 0 can serve as the comparison without a text.
  slider->setTickText(4, "88");
  const nexa::sim::Image image = ctlfix::shown(slider->handle());
  const ULONG height = image.height;
  // Each tick: ink from its point up for its length, paper beside it.
  for (unsigned long tick = 0; tick < 5; ++tick) {
    // The point is where the tick starts, in window coordinates from the bottom. Image rows start
    // at the top, hence height - 1 - y in every look-up below.
    const IPoint at = slider->tickPosition(tick);
    const ULONG x = static_cast<ULONG>(at.x());
    for (long up = 0; up < 6; ++up)
      EXPECT_EQ(image.at(x, height - 1 - static_cast<ULONG>(at.y() + up)), kInk) << tick << " " << up;
    // Two columns to the left, at half the tick's length, must be background; otherwise a broad
    // block of ink would pass as a tick.
    EXPECT_EQ(image.at(x - 2, height - 1 - static_cast<ULONG>(at.y() + 2)), kPaper) << tick;
  }
  // The text above the last tick: ink right over its point.
  const IPoint last = slider->tickPosition(4);
  // Counts ink in a strip of 21 columns around the tick. It starts 7 above the point: the tick
  // fills offsets 0 to 5, so none of its own pixels are counted.
  long textInk = 0;
  for (long y = last.y() + 7; y < last.y() + 30 && y < static_cast<long>(height); ++y)
    for (long x = last.x() - 10; x <= last.x() + 10; ++x)
      textInk += image.at(static_cast<ULONG>(x), height - 1 - static_cast<ULONG>(y)) == kInk;
  EXPECT_GT(textInk, 4);
  const IPoint first = slider->tickPosition(0);
  // The same rows over tick 0, in its own column, must hold no ink at all. This also proves that
  // the tick ends where the count begins.
  long noText = 0;
  for (long y = first.y() + 7; y < first.y() + 30 && y < static_cast<long>(height); ++y)
    noText += image.at(static_cast<ULONG>(first.x()), height - 1 - static_cast<ULONG>(y)) == kInk;
  EXPECT_EQ(noText, 0) << "tick 0 has no text";

  // The arm sits at home; moving it moves the arm's picture and the ribbon.
  const ULONG armColor = WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONMIDDLE, 0);
  const ULONG ribbon = WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEBACKGROUND, 0);
  // The box around all pixels in the arm's colour. Its right edge lies just outside, so the two
  // checks together say that tick 0 lies within the arm.
  const ctlfix::Box home = ctlfix::inkBox(image, armColor);
  ASSERT_FALSE(home.empty());
  EXPECT_LE(home.left, first.x());
  EXPECT_GT(home.right, first.x());
  // Tick 2 is the middle of five, far enough from home that the arm's old picture cannot cover the
  // new place.
  slider->moveArmToTick(2);
  const nexa::sim::Image moved = ctlfix::shown(slider->handle());
  const ctlfix::Box arm = ctlfix::inkBox(moved, armColor);
  const long middle = slider->tickPosition(2).x();
  EXPECT_LE(arm.left, middle);
  EXPECT_GT(arm.right, middle);
  const ctlfix::Box strip = ctlfix::inkBox(moved, ribbon);
  ASSERT_FALSE(strip.empty());
  // The ribbon starts left of tick 0 because the shaft begins before the first point the arm's
  // middle can reach.
  EXPECT_LT(strip.left, first.x()) << "the ribbon starts at home";
  EXPECT_GE(strip.right, arm.left) << "and reaches the arm";

  // A detent: ink below the shaft, where no tick is.
  const unsigned long detent = slider->addDetent(slider->armRange() / 8);
  const nexa::sim::Image withDetent = ctlfix::shown(slider->handle());
  // Works on a copy in which every row from 4 below the ticks' points upwards is blanked to 0,
  // which is not the ink colour. What ink remains lies below the shaft and belongs to the detent.
  const ctlfix::Box below = [&] {
    nexa::sim::Image lower = withDetent;
    for (ULONG y = 0; y < lower.height; ++y)
      for (ULONG x = 0; x < lower.width; ++x)
        if (static_cast<long>(height - 1 - y) >= first.y() - 4)
          lower.pixels[y * lower.width + x] = 0;
    return ctlfix::inkBox(lower, kInk);
  }();
  ASSERT_FALSE(below.empty());
  // The ink must lie strictly between the first two ticks, which ties it to the position given and
  // not just to the right side of the shaft.
  EXPECT_GT(below.left, first.x());
  EXPECT_LT(below.right, slider->tickPosition(1).x());
  slider->removeDetent(detent);
}

// Ticks on the primary scale, whatever the shaft's direction and home:
// each runs from its point away from the shaft for its own length, a tick
// of length 0 draws nothing, and scale 2's lie on the other side.
TEST_F(SliderTest, EachTickDrawsItsLengthOnItsScalesSide)
{
  using S = ISlider::Style;
  // The flags repeat what the style says, so that the checks can be computed without taking the
  // style apart. With homeHigh, tick 0 lies at the right or top end.
  const struct {
    const char* what;
    S style;
    IRectangle where;
    bool vertical, scale2, homeHigh;
  } cases[] = {
      {"horizontal, scale 1", ISlider::horizontal, IRectangle(0, 0, 300, 80), false, false, false},
      {"horizontal, scale 2", ISlider::horizontal | ISlider::primaryScale2, IRectangle(0, 0, 300, 80), false, true, false},
      {"horizontal, home right", ISlider::horizontal | ISlider::homeRight, IRectangle(0, 0, 300, 80), false, false, true},
      {"vertical, scale 1", ISlider::vertical, IRectangle(0, 0, 80, 300), true, false, false},
      {"vertical, scale 2, home top", ISlider::vertical | ISlider::primaryScale2 | ISlider::homeTop,
       IRectangle(0, 0, 80, 300), true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto slider = colouredSlider(c.where, 6, c.style);
    // The common length comes first, as it applies to all ticks; then tick 1 gets 4 and tick 3
    // gets 0.
    slider->setTickLength(9);
    slider->setTickLength(1, 4);
    slider->setTickLength(3, 0);
    const nexa::sim::Image image = ctlfix::shown(slider->handle());
    // The loop variable refers to the array's own element, so the difference of the addresses is
    // the case's index and gives each picture its own name.
    nexa::sim::writeWindowPng(slider->handle(),
                              (testing::TempDir() + "slider_ticks_" + std::to_string(&c - cases) + ".png").c_str());
    const long height = static_cast<long>(image.height);
    // Takes window coordinates and turns the row around, so the loop below can step in the
    // slider's own directions.
    auto inkAt = [&](long x, long y) { return image.at(static_cast<ULONG>(x), static_cast<ULONG>(height - 1 - y)) == kInk; };
    // Scale 1 lies above or to the right of the shaft, scale 2 below or to the left, so the steps
    // are counted up or down.
    const long away = c.scale2 ? -1 : 1;
    for (unsigned long tick = 0; tick < 6; ++tick) {
      SCOPED_TRACE(tick);
      const IPoint at = slider->tickPosition(tick);
      const long length = tick == 1 ? 4 : tick == 3 ? 0 : 9;
      EXPECT_EQ(slider->tickLength(tick), static_cast<unsigned long>(length));
      // Runs one step past the end on purpose. For tick 1, steps 0 to 3 must be ink and step 4
      // must not, which pins the length from both sides; for tick 3 the single step 0 must already
      // be blank.
      for (long k = 0; k <= length; ++k) {
        const long x = c.vertical ? at.x() + away * k : at.x();
        const long y = c.vertical ? at.y() : at.y() + away * k;
        EXPECT_EQ(inkAt(x, y), k < length) << "step " << k;
      }
    }
    const IPoint first = slider->tickPosition(0), last = slider->tickPosition(5);
    // Compares the first and last tick along the shaft alone, so one check serves both directions.
    const long firstAlong = c.vertical ? first.y() : first.x(), lastAlong = c.vertical ? last.y() : last.x();
    EXPECT_EQ(firstAlong > lastAlong, c.homeHigh) << "tick 0 at home";
  }
}

// The ink of each text drawn whole in the window's font and `kInk`, one
// text at a time on a window of its own.
long wholeTextInk(const std::vector<std::string>& texts)
{
  // A separate window, 200 by 60, with room for a whole text, gives the amount of ink that no edge
  // has cut.
  HWND probe = WinCreateWindow(HWND_DESKTOP, WC_STATIC, "", WS_VISIBLE, 0, 0, 200, 60, 0, HWND_TOP, 0,
                               nullptr, nullptr);
  nexa::sim::pumpMessages();  // its own paint done before the texts are drawn
  long ink = 0;
  for (const std::string& text : texts) {
    HPS hps = WinGetPS(probe);
    // Switches the presentation space to RGB values; without it the colour numbers below would be
    // taken as indexes into a colour table.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
    RECTL all{0, 0, 200, 60};
    // Wipes out the text drawn before, so the count taken for each text holds its own ink and
    // nothing of the last one's.
    WinFillRect(hps, &all, static_cast<LONG>(kPaper));
    WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &all, static_cast<LONG>(kInk), 0,
                DT_CENTER | DT_VCENTER);
    WinReleasePS(hps);
    nexa::sim::Image image;
    EXPECT_TRUE(nexa::sim::windowPixels(probe, image));
    ink += ctlfix::inkBox(image, kInk).count;
  }
  WinDestroyWindow(probe);
  return ink;
}

// The texts at the ticks are drawn whole, even on a slider hardly broader
// than its arm and the texts: none loses its top (or its far side) at the
// window's edge, on either scale, whichever way the shaft runs.
TEST_F(SliderTest, TickTextsAreDrawnWholeInsideTheWindow)
{
  using S = ISlider::Style;
  const struct {
    const char* what;
    S style;
    IRectangle where;
  } cases[] = {
      {"horizontal, scale 1", ISlider::horizontal, IRectangle(0, 0, 240, 44)},
      {"horizontal, scale 2", ISlider::horizontal | ISlider::primaryScale2, IRectangle(0, 0, 240, 44)},
      {"vertical, scale 1", ISlider::vertical, IRectangle(0, 0, 44, 200)},
      {"vertical, scale 2", ISlider::vertical | ISlider::primaryScale2, IRectangle(0, 0, 44, 200)},
  };
  const std::vector<std::string> texts = {"16", "24", "32", "40", "48"};
  // The yardstick for every case: the ink of the five texts drawn one by one with nothing in their
  // way.
  const long whole = wholeTextInk(texts);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto slider = colouredSlider(c.where, 5, c.style);
    // Ticks and texts share one colour, so ticks of any length would be counted as text.
    slider->setTickLength(0);
    for (unsigned long tick = 0; tick < texts.size(); ++tick)
      slider->setTickText(tick, texts[tick].c_str());
    const ctlfix::Box ink = ctlfix::inkBox(ctlfix::shown(slider->handle()), kInk);
    nexa::sim::writeWindowPng(slider->handle(),
                              (testing::TempDir() + "slider_texts_" + std::to_string(&c - cases) + ".png").c_str());
    // Exact equality is the point: a row cut off at an edge, or two texts running into each other,
    // would change the count.
    EXPECT_EQ(ink.count, whole) << "every text whole";
    EXPECT_GT(ink.top, 0) << "clear of the top edge";
  }
}

// The arrow buttons show arrows pointing the way they move the arm.
TEST_F(SliderTest, ArrowButtonsPointTheirWays)
{
  auto slider = colouredSlider(IRectangle(0, 0, 300, 80), 5, ISlider::horizontal | ISlider::buttonsLeft);
  const nexa::sim::Image image = ctlfix::shown(slider->handle());
  const ctlfix::Box arrows = ctlfix::inkBox(image, kInk);
  ASSERT_FALSE(arrows.empty()) << "no ticks have a length: the ink is the arrows'";
  EXPECT_LT(arrows.right, 40) << "both at the left, on the buttons";
  // The number of ink pixels in one column over the image's full height. A triangle's tip has
  // fewer than a column nearer its base.
  auto column = [&](long x) {
    long count = 0;
    for (ULONG y = 0; y < image.height; ++y)
      count += image.at(static_cast<ULONG>(x), y) == kInk;
    return count;
  };
  EXPECT_LT(column(arrows.left), column(arrows.left + 3)) << "the first points left: its tip at the left";
  // The box's right edge lies just outside the ink, so right - 1 is the outermost column, the
  // second arrow's tip.
  EXPECT_LT(column(arrows.right - 1), column(arrows.right - 4)) << "the second points right";
}

// Counts the edit notifications the owner gets and marks each as handled. Attached to the owner,
// it hears all controls there, so one counter covers several sliders.
class EditCounter : public IEditHandler {
public:
  int edits = 0;

protected:
  Boolean edit(IControlEvent&) override
  {
    ++edits;
    return true;
  }
};

// An arm put on a tick stays on it as the shaft's length changes: from
// none at all (a canvas sizes its slider as it is shown) to its first
// length, and from one to another; one put at a pixel stays at the pixel.
TEST_F(SliderTest, AnArmPutOnATickStaysOnItAsTheShaftChangesLength)
{
  constexpr ULONG armFace = 0xCCCCCC;
  // The empty rectangle gives the shaft no length, so the tick chosen next has no pixel to stand
  // for it and must be remembered as a tick.
  auto slider = colouredSlider(IRectangle(), 5, ISlider::horizontal);
  slider->moveArmToTick(4);
  // The sizes follow one another on the same slider, so the arm has to survive growing from
  // nothing, shrinking and growing again.
  for (const ISize& size : {ISize(300, 80), ISize(200, 80), ISize(360, 60)}) {
    SCOPED_TRACE(size.width());
    slider->sizeTo(size);
    EXPECT_EQ(slider->armTickOffset(), 4u);
    const ctlfix::Box arm = ctlfix::inkBox(ctlfix::shown(slider->handle()), armFace);
    ASSERT_FALSE(arm.empty());
    // The middle of the arm's box is an integer division and the arm may have an even width, so
    // one pixel either way is allowed.
    EXPECT_NEAR((arm.left + arm.right) / 2, slider->tickPosition(4).x(), 1) << "drawn on the tick";
  }
  // Placing the arm by pixel replaces the remembered tick. The offset of 30 must then stay as it
  // is when the shaft gets shorter.
  slider->moveArmToPixel(30);
  slider->sizeTo(ISize(250, 80));
  EXPECT_EQ(slider->armPixelOffset(), 30u);
}

TEST_F(SliderTest, TheUserDragsTheArmButNotAProgressIndicatorsArm)
{
  ISlider slider(5, owner, owner, IRectangle(0, 0, 300, 80), 5, 0, ISlider::horizontal | IWindow::visible);
  IProgressIndicator progress(6, owner, owner, IRectangle(0, 100, 300, 180), 5, 0,
                              IProgressIndicator::horizontal | IWindow::visible);
  EditCounter edits;
  edits.handleEventsFor(owner);
  // Lets both controls finish their first messages before any mouse input arrives.
  nexa::sim::pumpMessages();

  // Start and target are taken from the ticks' own positions, so the drag does not depend on where
  // the shaft begins. The height of 40 is half the window's 80.
  const IPoint start = slider.tickPosition(0);
  const IPoint target = slider.tickPosition(3);
  const LONG middle = 40;
  nexa::sim::drag(nexa::sim::screenPoint(slider.handle(), {static_cast<LONG>(start.x()), middle}),
                  nexa::sim::screenPoint(slider.handle(), {static_cast<LONG>(target.x()), middle}), 1, 4);
  nexa::sim::pumpMessages();
  EXPECT_EQ(slider.armTickOffset(), 3u);
  // The arm passes other ticks on its way, but the owner is told once, not at every step.
  EXPECT_EQ(edits.edits, 1) << "one change on release";

  // The same drag on the read-only control. The counter must stay at 1, so not even an attempt is
  // reported.
  nexa::sim::drag(nexa::sim::screenPoint(progress.handle(), {static_cast<LONG>(progress.tickPosition(0).x()), middle}),
                  nexa::sim::screenPoint(progress.handle(), {static_cast<LONG>(progress.tickPosition(3).x()), middle}), 1, 4);
  nexa::sim::pumpMessages();
  EXPECT_EQ(progress.armPixelOffset(), 0u) << "read-only";
  EXPECT_EQ(edits.edits, 1);
  edits.stopHandlingEventsFor(owner);
}

}  // namespace

namespace {

// Runs one list of key presses over three controls that share an owner and a counter. Each step
// builds on the arm position and the count left by those before it, so a step cannot be moved or
// removed without adjusting the rest.
TEST_F(SliderTest, ArrowKeysMoveTheArmOneTickUnlessReadOnly)
{
  // Along the shaft only, Home and End to either end; at the end of the
  // shaft nothing moves and nothing is told.
  ISlider slider(5, owner, owner, IRectangle(0, 0, 300, 80), 5, 0, ISlider::horizontal | IWindow::visible);
  // Home is at the top here, so the Down key leads away from tick 0 and Up leads back to it.
  ISlider upright(6, owner, owner, IRectangle(0, 100, 80, 300), 5, 0,
                  ISlider::vertical | ISlider::homeTop | IWindow::visible);
  IProgressIndicator progress(7, owner, owner, IRectangle(100, 100, 400, 180), 5, 0,
                              IProgressIndicator::horizontal | IWindow::visible);
  EditCounter edits;
  edits.handleEventsFor(owner);
  // Keys go to the window with the focus, so each press sets it first, and the messages are
  // handled before anything is checked.
  const auto press = [](IWindow& window, ULONG key) {
    window.setFocus();
    nexa::sim::pressKey(key);
    nexa::sim::pumpMessages();
  };
  // The tick and the running total of edits expected after the key. Up on the horizontal slider,
  // for instance, leaves tick 1 and total 3 as they were, and a second End leaves 4 and 7. The
  // pointer has the base type so that one list can hold the sliders and the indicator.
  struct Step {
    IProgressIndicator* window;
    ULONG key;
    unsigned long tick;
    int edits;
  } steps[] = {
      {&slider, VK_RIGHT, 1, 1},  {&slider, VK_RIGHT, 2, 2},  {&slider, VK_LEFT, 1, 3},
      {&slider, VK_UP, 1, 3},     {&slider, VK_LEFT, 0, 4},   {&slider, VK_LEFT, 0, 4},
      {&upright, VK_DOWN, 1, 5},  {&upright, VK_UP, 0, 6},    {&upright, VK_RIGHT, 0, 6},
      {&slider, VK_END, 4, 7},    {&slider, VK_END, 4, 7},    {&slider, VK_HOME, 0, 8},
      {&upright, VK_END, 4, 9},   {&progress, VK_RIGHT, 0, 9}, {&progress, VK_END, 0, 9},
  };
  for (const Step& step : steps) {
    press(*step.window, step.key);
    EXPECT_EQ(step.window->armTickOffset(), step.tick) << step.window->id() << " key " << step.key;
    EXPECT_EQ(edits.edits, step.edits) << step.window->id() << " key " << step.key;
  }
  // Detaches the counter before it goes out of scope, as the owner may still receive notifications
  // while the controls are taken down.
  edits.stopHandlingEventsFor(owner);
}

}  // namespace
