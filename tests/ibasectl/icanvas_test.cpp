// The canvas base and its shared handler: when a layout happens, the child
// walk, painting, commands and the keyboard navigation of a dialog.
#include "ctlfix.hpp"

#include <icanvas.hpp>
#include <icanvhdr.hpp>
#include <ipushbut.hpp>
#include <iradiobt.hpp>
#include <isetcanv.hpp>
#include <istattxt.hpp>

#include <nexa/gpi.h>

#include <memory>
#include <tuple>

using namespace evtfix;
using namespace ctlfix;

namespace {

// The message that the layout test counts on the canvas. It turns up when a paint or a show lays
// the canvas out, and is absent when the layout runs inside the setter.
constexpr ULONG layOutNow = 0xFFE3;

// Base of the canvas tests. The counting helpers read the record of a spy that the test must have
// started on the window, and they leave that record in place, so counts add up over a test until
// the spy is stopped.
class CanvasTest : public EventTest {
 protected:
  // An mp2 of all ones, the default, means that the second parameter does not matter. A message
  // that really carries this value can therefore not be singled out.
  static size_t count(HWND h, ULONG msg, MPARAM mp2 = ~MPARAM{0})
  {
    size_t n = 0;
    for (const auto& m : nexa::sim::readSpy(h))
      n += m.msg == msg && (mp2 == ~MPARAM{0} || m.mp2 == mp2);
    return n;
  }
  // Key presses (not releases) that reached the window.
  static size_t keyDowns(HWND h)
  {
    size_t n = 0;
    for (const auto& m : nexa::sim::readSpy(h))
      n += m.msg == WM_CHAR && !(m.mp1 & KC_KEYUP);
    return n;
  }
  // The command of the last WM_COMMAND the window got.
  static MPARAM lastCommand(HWND h)
  {
    // Remains 0 when no command has arrived. Each later command replaces the earlier one, so the
    // last one counts.
    MPARAM command = 0;
    for (const auto& m : nexa::sim::readSpy(h))
      if (m.msg == WM_COMMAND)
        command = m.mp1;
    return command;
  }
  // Lists the children from the top of the z-order down, until the query for the next sibling
  // returns 0.
  static std::vector<HWND> zOrder(HWND parent)
  {
    std::vector<HWND> out;
    for (HWND h = WinQueryWindow(parent, QW_TOP); h; h = WinQueryWindow(h, QW_NEXT))
      out.push_back(h);
    return out;
  }
  static POINTL positionOf(const IWindow& w)
  {
    SWP swp{};
    WinQueryWindowPos(w.handle(), &swp);
    return {swp.x, swp.y};
  }
};

// The setter lays out at once only where the canvas is visible but has no area, since such a
// window gets no paint to wait for. A canvas with an area waits for its paint, and a hidden one
// for show().
TEST_F(CanvasTest, LayoutHappensAtOnceAtTheNextPaintOrWhenShown)
{
  enum When { atOnce, atPaint, whenShown };
  struct Case {
    const char* what;
    bool visible;
    LONG cx, cy;
    When when;
  } cases[] = {
      {"visible, sized", true, 100, 60, atPaint},
      {"visible, zero width", true, 0, 60, atOnce},
      {"visible, zero size", true, 0, 0, atOnce},
      {"hidden, sized", false, 100, 60, whenShown},
      {"hidden, zero size", false, 0, 0, whenShown},
  };
  IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 300, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ISetCanvas canvas(1, &top, &top, IRectangle(0, 0, c.cx, c.cy),
                      c.visible ? ISetCanvas::defaultStyle() : ISetCanvas::Style(0x125));
    IWindow& child = makeWindow(canvas.handle(), 0, 0, 10, 10);
    child.setMinimumSize(ISize(10, 10));
    canvas.setMargin(ISize(4, 4)).setPad(ISize(1, 1));
    // A first layout on request puts the child at x 4 in every case, the hidden ones included. A
    // later x of 7 then proves a second layout.
    canvas.layout();
    nexa::sim::pumpMessages();
    ASSERT_EQ(positionOf(child).x, 4);

    nexa::sim::startSpy(canvas.handle());
    canvas.setMargin(ISize(7, 7));  // a parameter changed
    // Read before the messages are pumped, so only a layout that ran inside setMargin itself can
    // count as immediate.
    const bool movedAtOnce = positionOf(child).x == 7;
    nexa::sim::pumpMessages();
    const bool movedByPaint = !movedAtOnce && positionOf(child).x == 7;
    EXPECT_EQ(movedAtOnce, c.when == atOnce);
    EXPECT_EQ(movedByPaint, c.when == atPaint);
    EXPECT_EQ(count(canvas.handle(), layOutNow) > 0, c.when == atPaint);
    if (c.when == whenShown) {
      // No messages are pumped between show() and the check, so the layout must be finished when
      // show() returns.
      canvas.show();
      EXPECT_EQ(positionOf(child).x, 7) << "laid out as it is shown";
      EXPECT_EQ(count(canvas.handle(), layOutNow), 1u);
    }
    nexa::sim::stopSpy(canvas.handle());
    // The child made in this pass is the last entry of the fixture's list. It is removed here,
    // before the canvas that is its parent goes out of scope, and top stays for the next case.
    windows.pop_back();
  }
}

TEST_F(CanvasTest, TheChildWalkOrdersOnceAndRecordsTheFirstDefaultButton)
{
  HWND frame = makeFrame(true);
  IWindow frameObject{IWindowHandle(frame)};
  // The default ordering is a setting of the class and outlives this test, so the old value is
  // kept. It is restored before the first ASSERT, which could otherwise leave the test with the
  // setting changed.
  const IWindow::SiblingOrder before = IWindow::defaultOrdering();
  // Every new child now goes on top, so the z-order before the layout is third, second, first. The
  // layout then has something to turn round.
  IWindow::setDefaultOrdering(IWindow::onTopOfSiblings);
  ICanvas canvas(FID_CLIENT, &frameObject, &frameObject, IRectangle(0, 0, 200, 100));
  EXPECT_FALSE(canvas.areChildrenOrdered());
  IPushButton first(1, &canvas, &canvas, IRectangle(0, 0, 40, 20));
  IPushButton second(2, &canvas, &canvas, IRectangle(50, 0, 90, 20),
                     IPushButton::defaultStyle() | IPushButton::defaultButton);
  IPushButton third(3, &canvas, &canvas, IRectangle(100, 30, 140, 70),
                    IPushButton::defaultStyle() | IPushButton::defaultButton | IControl::tabStop);
  IWindow::setDefaultOrdering(before);
  ASSERT_EQ(zOrder(canvas.handle()),
            (std::vector<HWND>{HWND(third.handle()), HWND(second.handle()), HWND(first.handle())}));
  // Creating default buttons does not record one. That is left to the walk over the children
  // during the layout.
  EXPECT_EQ(canvas.frameDefaultButton().handleValue(), 0u);

  canvas.layout();
  const std::vector<HWND> creationOrder{HWND(first.handle()), HWND(second.handle()),
                                        HWND(third.handle())};
  EXPECT_EQ(zOrder(canvas.handle()), creationOrder) << "the first-created child on top";
  EXPECT_TRUE(canvas.areChildrenOrdered());
  // The third button reaches furthest in both directions, to 140 and 70, and so sets the size
  // alone.
  EXPECT_EQ(canvas.layoutSize(), ISize(140, 70)) << "the extent of the children";
  EXPECT_EQ(WinQueryWindowULong(frame, QWL_DEFBUTTON), third.handle().handleValue())
      << "the first default button the walk met (the top of the z-order then)";
  // The canvas was not created as a tab stop. It becomes one because its child third is one, and
  // the window style follows.
  EXPECT_TRUE(canvas.isTabStop());
  EXPECT_TRUE(WinQueryWindowULong(canvas.handle(), QWL_STYLE) & WS_TABSTOP);

  // Marks the layout as needed again, so that the next call really walks the children a second
  // time. A walk that reversed them each time would bring back the old order.
  canvas.setLayoutDistorted(IWindow::layoutNeeded, 0);
  canvas.layout();
  EXPECT_EQ(zOrder(canvas.handle()), creationOrder) << "not reversed again";
  EXPECT_FALSE(canvas.isLayoutDistorted(IWindow::layoutNeeded));
  third.disableTabStop();
  EXPECT_FALSE(canvas.isTabStop());
  EXPECT_FALSE(WinQueryWindowULong(canvas.handle(), QWL_STYLE) & WS_TABSTOP);
  WinDestroyWindow(frame);
}

// With no children to ask, the queries give zero sizes and null handles. The minimum size is 0 by
// 0 although the window itself measures 50 by 50.
TEST_F(CanvasTest, AnEmptyCanvasHasNoSizeAndIsNoTabStop)
{
  IWindow& top = makeWindow();
  ICanvas canvas(1, &top, &top, IRectangle(0, 0, 50, 50));
  canvas.setLayoutDistorted(IWindow::layoutNeeded, 0);
  EXPECT_EQ(canvas.calcMinimumSize(), ISize(0, 0));
  EXPECT_FALSE(canvas.isTabStop());
  EXPECT_EQ(canvas.defaultPushButton().handleValue(), 0u);
  EXPECT_EQ(canvas.matchForMnemonic('a').handleValue(), 0u);
  // The mask keeps the low 17 bits, so bits such as 0x80000000 for visibility do not affect the
  // comparison.
  EXPECT_EQ(WinQueryWindowULong(canvas.handle(), QWL_STYLE) & 0x0001FFFFu, 0x00010007u);
}

TEST_F(CanvasTest, AChildWithoutAnObjectIsMeasuredThroughATemporaryOne)
{
  IWindow& top = makeWindow();
  ICanvas canvas(1, &top, &top, IRectangle(0, 0, 80, 60));
  // Created directly through the window system, so no library object belongs to this child when
  // the canvas comes to measure it.
  HWND plain = WinCreateWindow(canvas.handle(), "EventTest", "", WS_VISIBLE | WS_TABSTOP, 5, 5, 30,
                               20, 0, HWND_BOTTOM, 0, nullptr, nullptr);
  // Remembered because wrapping a window in an object may replace its procedure. The last check
  // makes sure that the temporary object has put the old one back.
  const PFNWP procedure = reinterpret_cast<PFNWP>(WinQueryWindowPtr(plain, QWP_PFNWP));
  canvas.setLayoutDistorted(IWindow::layoutNeeded, 0);
  canvas.layout();
  // The extent of the child: 5 + 30 = 35 across and 5 + 20 = 25 up.
  EXPECT_EQ(canvas.layoutSize(), ISize(35, 25));
  EXPECT_FALSE(canvas.isLayoutDistorted(IWindow::layoutNeeded));
  EXPECT_FALSE(canvas.isTabStop()) << "a window without an object is asked as a plain window";
  EXPECT_EQ(IWindow::windowWithHandle(IWindowHandle(plain)), nullptr) << "the temporary is gone";
  EXPECT_EQ(reinterpret_cast<PFNWP>(WinQueryWindowPtr(plain, QWP_PFNWP)), procedure);
}

TEST_F(CanvasTest, BackgroundIsPaintedAndOtherKindsAreDrawnOverIt)
{
  IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 120, 80);
  ICanvas canvas(1, &top, &top, IRectangle(10, 10, 110, 70));
  canvas.setColor(ICanvas::background, IColor(0x20, 0x80, 0x40));
  EXPECT_EQ(canvas.color(ICanvas::background).rgbValue(), 0x208040u);
  nexa::sim::Image image = shown(canvas.handle());
  EXPECT_EQ(image.at(0, 0), 0x208040u);
  // The canvas runs from 10 to 110 and from 10 to 70, so it is 100 by 60 and this is the corner
  // opposite to (0, 0).
  EXPECT_EQ(image.at(99, 59), 0x208040u);

  // The frame kind: the static control outlines the background.
  canvas.setStyle((canvas.style() & ~0xFul) | SS_FGNDFRAME);
  LONG red = 0xC00000;
  WinSetPresParam(canvas.handle(), PP_FOREGROUNDCOLOR, sizeof red, &red);
  canvas.refresh();
  image = shown(canvas.handle());
  // The point at x 0 lies on the left edge, halfway up, where only the outline can have coloured
  // it. The next check looks at the middle.
  EXPECT_EQ(image.at(0, 30), 0xC00000u) << "the frame";
  EXPECT_EQ(image.at(50, 30), 0x208040u) << "the background inside it";
}

TEST_F(CanvasTest, CommandsGoToTheOwnerAndAFrameClientForwardsThemOnce)
{
  HWND frame = makeFrame(false);
  IWindow frameObject{IWindowHandle(frame)};
  IWindow& plainOwner = makeWindow();
  ICanvas client(FID_CLIENT, &frameObject, &frameObject, IRectangle(0, 0, 100, 100));
  // Parent and owner differ on purpose: a command that followed the parent would reach client, and
  // one that follows the owner reaches plainOwner.
  ICanvas inner(7, &client, &plainOwner, IRectangle(0, 0, 50, 50));
  nexa::sim::startSpy(frame);
  nexa::sim::startSpy(plainOwner.handle());
  inner.sendEvent(WM_COMMAND, 12, CMDSRC_PUSHBUTTON);
  client.sendEvent(WM_COMMAND, 13, CMDSRC_PUSHBUTTON);
  // The bit 0x8000 marks a command that the client has already forwarded. Without this check the
  // frame and its client could hand the same command back and forth.
  client.sendEvent(WM_COMMAND, 14, CMDSRC_PUSHBUTTON | 0x8000);  // handed back by the frame
  client.sendEvent(WM_CONTROLPOINTER, 1, 0);
  EXPECT_EQ(count(plainOwner.handle(), WM_COMMAND, CMDSRC_PUSHBUTTON), 1u) << "unchanged";
  // One command in total and one with the mark, so the single message is command 13 with the bit
  // added. Command 14 did not go to the frame again.
  EXPECT_EQ(count(frame, WM_COMMAND), 1u);
  EXPECT_EQ(count(frame, WM_COMMAND, CMDSRC_PUSHBUTTON | 0x8000), 1u);
  EXPECT_EQ(count(frame, WM_CONTROLPOINTER), 0u) << "a frame client keeps it";
  inner.sendEvent(WM_CONTROLPOINTER, 1, 0);
  EXPECT_EQ(count(plainOwner.handle(), WM_CONTROLPOINTER), 1u);
  nexa::sim::stopSpy(0);
  WinDestroyWindow(frame);
}

// A move from a canvas's only tab item to itself went round: the key goes on
// to the owner, here a canvas that moves on to the item after the inner one.
TEST_F(CanvasTest, ATabFromACanvassOnlyTabItemGoesOnToTheItemBeyondTheCanvas)
{
  IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 300, 200);
  ICanvas outer(1, &top, &top, IRectangle(0, 0, 300, 200));
  const auto tabbed = IPushButton::defaultStyle() | IControl::tabStop;
  IPushButton before(2, &outer, &outer, IRectangle(0, 0, 50, 20), tabbed);
  // The canvas is not given the tab stop style. It can be reached by Tab because the button inside
  // it is a tab stop.
  ICanvas inner(3, &outer, &outer, IRectangle(0, 30, 100, 80));
  IPushButton only(4, &inner, &inner, IRectangle(0, 0, 50, 20), tabbed);
  IPushButton after(5, &outer, &outer, IRectangle(0, 100, 50, 120), tabbed);
  nexa::sim::pumpMessages();
  for (auto [key, shift, want] : {std::tuple{VK_TAB, 0u, &after}, {VK_BACKTAB, KC_SHIFT, &before}}) {
    // The focus goes back to the inner button on each pass, since the pass before has moved it
    // away.
    WinSetFocus(HWND_DESKTOP, only.handle());
    nexa::sim::pressKey(key, 0, 0, shift);
    nexa::sim::pumpMessages();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), want->handle()) << key;
  }
}

TEST_F(CanvasTest, TheHandlerRefusesPlainWindowsAndUnknownStates)
{
  IWindow& top = makeWindow();
  ICanvas canvas(1, &top, &top, IRectangle(0, 0, 10, 10));
  ICanvasHandler& handler = ICanvasHandler::defaultHandler();
  // A plain window selects the IWindow* overload, which refuses it with error 2. The ICanvas*
  // overload refuses a null pointer with error 1, and the cast below is needed to choose it.
  expectLibraryError([&] { handler.handleEventsFor(&top); }, 2, "icanvhdr",
                     "ICanvasHandler::handleEventsFor(IWindow*)");
  expectLibraryError([&] { handler.stopHandlingEventsFor(&top); }, 2, "icanvhdr",
                     "ICanvasHandler::stopHandlingEventsFor(IWindow*)");
  expectLibraryError([&] { handler.handleEventsFor(static_cast<ICanvas*>(nullptr)); }, 1,
                     "icanvhdr", "ICanvasHandler::handleEventsFor(ICanvas*)");
  try {
    handler.buttonSetup(&canvas, top.handle(), static_cast<ICanvasHandler::State>(3));
    ADD_FAILURE() << "no error for an unknown state";
  } catch (const IInvalidParameter& e) {
    EXPECT_EQ(e.errorId(), 39u);
    EXPECT_EQ(e.severity(), IException::unrecoverable);
  }
  expectLibraryError([&] { ICanvas c(1, nullptr, nullptr, IRectangle()); }, 1, "icanvas",
                     "ICanvas::ICanvas(unsigned long,IWindow*,IWindow*,const IRectangle&,"
                     "const Style&)");
}

// A frame whose client is a canvas of push buttons, a default push button,
// radio buttons (one that the cursor does not select) and a static text.
class DialogNavigation : public CanvasTest {
 protected:
  // The order of creation is the order of navigation. Tab stops are one, two and red; next has no
  // tab stop and is reached by its mnemonic. The radio buttons form one group, which red opens and
  // the static text ends with its own group style.
  void SetUp() override
  {
    CanvasTest::SetUp();
    frame = makeFrame(true, 320, 200);
    frameObject = std::make_unique<IWindow>(IWindowHandle(frame));
    canvas = std::make_unique<ICanvas>(FID_CLIENT, frameObject.get(), frameObject.get(),
                                       IRectangle(0, 0, 320, 200));
    const auto tabbed = IPushButton::defaultStyle() | IControl::tabStop | IControl::group;
    one = make<IPushButton>(11, 10, "~One", tabbed);
    two = make<IPushButton>(12, 40, "~Two", tabbed | IPushButton::defaultButton);
    const auto radio = IRadioButton::defaultStyle();
    red = make<IRadioButton>(21, 70, "Red", radio | IControl::tabStop | IControl::group);
    green = make<IRadioButton>(22, 100, "Green", radio | IRadioButton::noCursorSelect);
    blue = make<IRadioButton>(23, 130, "Blue", radio);
    name = make<IStaticText>(31, 160, "~Next:",
                             IStaticText::defaultStyle() | IStaticText::mnemonic | IControl::group);
    next = make<IPushButton>(13, 160, "~Next", IPushButton::defaultStyle() | IControl::group);
    // make() gives every control the same left edge, so at y 160 the button would lie on top of
    // the static text. It is moved to the right of it.
    next->moveTo(IPoint(150, 160));
    nexa::sim::pumpMessages();  // the first paint lays the canvas out
    WinSetFocus(HWND_DESKTOP, one->handle());
    // Started last, so that nothing from the set-up is in the record and the tests can compare
    // absolute counts.
    nexa::sim::startSpy(frame);
  }
  // Takes things down from the inside out: controls, canvas, frame object, frame window. The
  // resets are explicit because the members would otherwise be destroyed only after the base class
  // has torn down its own part.
  void TearDown() override
  {
    nexa::sim::stopSpy(0);
    for (auto* w : std::initializer_list<std::unique_ptr<IWindow>*>{
             &one, &two, &next, &red, &green, &blue, &name})
      w->reset();
    canvas.reset();
    frameObject.reset();
    WinDestroyWindow(frame);
    CanvasTest::TearDown();
  }
  template <class Control, class StyleType>
  std::unique_ptr<IWindow> make(unsigned long id, long y, const char* text, StyleType style)
  {
    auto control = std::make_unique<Control>(id, canvas.get(), canvas.get(),
                                             IRectangle(10, y, 130, y + 24), style);
    control->setText(text);
    return control;
  }
  static HWND focus() { return WinQueryFocus(HWND_DESKTOP); }
  // Pumps the messages after the key, so that focus changes and commands are complete when the
  // call returns.
  static void press(ULONG vk, ULONG ch = 0, ULONG shift = 0)
  {
    nexa::sim::pressKey(vk, ch, 0, shift);
    nexa::sim::pumpMessages();
  }
  // Asks the window by message, because the controls are held as IWindow, which says nothing about
  // a check. Only the answer 1 counts as selected.
  bool selected(const std::unique_ptr<IWindow>& radio)
  {
    return WinSendMsg(radio->handle(), BM_QUERYCHECK, 0, 0) == 1;
  }

  HWND frame = 0;
  std::unique_ptr<IWindow> frameObject;
  std::unique_ptr<ICanvas> canvas;
  std::unique_ptr<IWindow> one, two, next, red, green, blue, name;
};

// Inside the canvas Tab goes from one to two to red, and the frame sees no key. A move past either
// end is passed to the frame, so its count rises to 1 with the wrapping Tab and to 2 with the
// wrapping back-tab.
TEST_F(DialogNavigation, TabAndBackTabCycleAndTheFrameTakesAWrappingMoveRound)
{
  EXPECT_EQ(WinQueryWindowULong(frame, QWL_DEFBUTTON), two->handle().handleValue());
  press(VK_TAB);
  EXPECT_EQ(focus(), two->handle());
  press(VK_TAB);
  EXPECT_EQ(focus(), red->handle());
  EXPECT_TRUE(selected(red)) << "selected as the cursor reaches it";
  EXPECT_EQ(keyDowns(frame), 0u);
  press(VK_TAB);
  EXPECT_EQ(keyDowns(frame), 1u) << "a wrapping Tab is the owner's";
  EXPECT_EQ(focus(), one->handle()) << "the frame takes it round to the first item";
  press(VK_BACKTAB, 0, KC_SHIFT);
  EXPECT_EQ(keyDowns(frame), 2u) << "a wrapping back-tab is the owner's too";
  EXPECT_EQ(focus(), red->handle()) << "round to the last item";
  press(VK_BACKTAB, 0, KC_SHIFT);
  EXPECT_EQ(focus(), two->handle());
  press(VK_BACKTAB, 0, KC_SHIFT);
  EXPECT_EQ(focus(), one->handle());
}

TEST_F(DialogNavigation, FocusReachingTheCanvasGoesToItsFirstOrWithBackTabHeldItsLastItem)
{
  WinSetFocus(HWND_DESKTOP, canvas->handle());
  nexa::sim::pumpMessages();
  EXPECT_EQ(focus(), one->handle());
  // The back-tab key held down: its state is the one of the key message
  // taken last when the canvas passes the focus on.
  nexa::sim::keyDown(VK_BACKTAB, 0, 0, KC_SHIFT);
  nexa::sim::pumpMessages();
  WinSetFocus(HWND_DESKTOP, canvas->handle());
  nexa::sim::pumpMessages();
  EXPECT_EQ(focus(), red->handle());
  // With the key released, the same focus change must lead to the first item again. This shows
  // that the held key made the difference.
  nexa::sim::keyUp(VK_BACKTAB, 0, 0, KC_SHIFT);
  nexa::sim::pumpMessages();
  WinSetFocus(HWND_DESKTOP, canvas->handle());
  nexa::sim::pumpMessages();
  EXPECT_EQ(focus(), one->handle());
}

TEST_F(DialogNavigation, ArrowsMoveWithinTheGroupAndSelectRadioButtons)
{
  WinSetFocus(HWND_DESKTOP, red->handle());
  // Gives the group a selected button to begin with. The first step then has to leave red selected
  // while the focus moves on to green.
  WinSendMsg(red->handle(), BM_SETCHECK, 1, 0);
  // The steps build on one another: each starts from the focus and selection that the one before
  // left. Down from blue goes round to red, and Up from red goes back to blue.
  struct Step {
    ULONG key;
    std::unique_ptr<IWindow>* focus;
    std::unique_ptr<IWindow>* selected;
  } steps[] = {
      {VK_DOWN, &green, &red},  // 0x2000: the cursor does not select it
      {VK_RIGHT, &blue, &blue},
      {VK_DOWN, &red, &red},    // wraps inside the group
      {VK_UP, &blue, &blue},
      {VK_LEFT, &green, &blue},
  };
  for (const Step& s : steps) {
    press(s.key);
    EXPECT_EQ(focus(), (*s.focus)->handle()) << "key " << s.key;
    EXPECT_TRUE(selected(*s.selected)) << "key " << s.key;
  }
  // The focus has been on green twice, at the first and the last step, and neither visit may have
  // selected it.
  EXPECT_FALSE(selected(green));
}

TEST_F(DialogNavigation, AMnemonicPassesOverTheStaticTextAndEnterClicksTheDefaultButton)
{
  // Both the static text and the button have N as their mnemonic. The text comes first in the
  // order but cannot be pressed, so the search has to go on to the button.
  press(0, 'n');
  EXPECT_EQ(focus(), next->handle()) << "not the static text with the same mnemonic";
  EXPECT_EQ(count(frame, WM_COMMAND, CMDSRC_PUSHBUTTON | 0x8000), 1u);
  EXPECT_EQ(lastCommand(frame), 13u);
  press(VK_NEWLINE, '\r');
  EXPECT_EQ(count(frame, WM_COMMAND), 2u) << "each command forwarded once";
  EXPECT_EQ(lastCommand(frame), 13u) << "the focused push button's";
  // With the focus on a radio button, Enter falls back to the default button, two, whose id is 12.
  WinSetFocus(HWND_DESKTOP, red->handle());
  press(VK_NEWLINE, '\r');
  EXPECT_EQ(lastCommand(frame), 12u) << "the default button's, once the focus left the other";
  press(VK_ENTER);
  // Four commands by now: one from the mnemonic, two from the newline key and one from the Enter
  // key, all of them forwarded with the mark.
  EXPECT_EQ(count(frame, WM_COMMAND, CMDSRC_PUSHBUTTON | 0x8000), 4u);
}

// Disabled, the default push button is not pressed by Enter, and a push
// button is not pressed by its mnemonic.
TEST_F(DialogNavigation, DisabledButtonsAreNotPressedByEnterOrTheirMnemonic)
{
  WinEnableWindow(two->handle(), FALSE);
  WinEnableWindow(next->handle(), FALSE);
  WinSetFocus(HWND_DESKTOP, red->handle());
  press(VK_NEWLINE, '\r');
  // The mnemonic of a disabled button must neither send a command nor take the focus, so red keeps
  // it.
  press(0, 'n');
  EXPECT_EQ(count(frame, WM_COMMAND), 0u);
  EXPECT_EQ(focus(), red->handle());
  // Only the default button is enabled again. The command 12 that follows shows that Enter was
  // held back by the disabled state and nothing else.
  WinEnableWindow(two->handle(), TRUE);
  press(VK_NEWLINE, '\r');
  EXPECT_EQ(lastCommand(frame), 12u) << "enabled again, Enter presses it";
}

TEST_F(DialogNavigation, ATabThatWrapsOnANotebookPageStaysOnThePage)
{
  // The canvas sits on a page whose parent is a notebook window. That is the difference from the
  // dialog above, where a wrapping Tab goes to the frame.
  IWindow& notebook = makeWindow(HWND_DESKTOP, 400, 0, 200, 150, WC_NOTEBOOK);
  IWindow& page = makeWindow(notebook.handle(), 10, 10, 150, 100);
  ICanvas pageCanvas(5, &page, &page, IRectangle(0, 0, 150, 100));
  IPushButton a(1, &pageCanvas, &pageCanvas, IRectangle(0, 0, 50, 20),
                IPushButton::defaultStyle() | IControl::tabStop);
  IPushButton b(2, &pageCanvas, &pageCanvas, IRectangle(0, 30, 50, 50),
                IPushButton::defaultStyle() | IControl::tabStop);
  WinSetFocus(HWND_DESKTOP, b.handle());
  // b is the last tab stop of the page, so Tab wraps to a. The back-tab from a then wraps the
  // other way, to b.
  press(VK_TAB);
  EXPECT_EQ(focus(), a.handle());
  press(VK_BACKTAB);
  EXPECT_EQ(focus(), b.handle());
}

}  // namespace
