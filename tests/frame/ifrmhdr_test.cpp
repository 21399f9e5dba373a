// The frame handler: the close path, commands, activation and the frame
// layout with extensions, against the message spy and the pixels.
#include "evtfix.hpp"

#include <iframe.hpp>
#include <ifrmevt.hpp>
#include <ifrmext.hpp>
#include <ifrmhdr.hpp>
#include <isysmenu.hpp>

#include <nexa/gpi.h>
#include <nexa/sim.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace evtfix;

namespace {

// Counts closed and tells what the frame looked like then; the dispatch
// itself is reachable for its answers.
class Probe : public IFrameHandler {
public:
  using IFrameHandler::dispatchHandlerEvent;
  // Stays readable after the frame is gone, since the tests hold the probe and not the event.
  int closings = 0;
  bool destroyOnCloseThen = false;

protected:
  // Reads the flag before the base class runs, because the default close may destroy the frame and
  // the event's window with it. Handing back the base's answer keeps the default close path in
  // force, so the probe watches without changing the outcome.
  Boolean closed(IFrameEvent& event) override
  {
    ++closings;
    destroyOnCloseThen = event.frameWindow()->willDestroyOnClose();
    return IFrameHandler::closed(event);
  }
};

// The client's commands: the second parameter of each, and a reply.
std::vector<ULONG> clientCommands;
// Records WM_COMMAND and answers it without the default procedure. The reply 77 is a number no
// default gives here, so a sender that gets 77 back knows the client itself answered. All other
// messages take the default way.
MRESULT commandClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg == WM_COMMAND) {
    clientCommands.push_back(static_cast<ULONG>(mp2));
    return 77;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class FrameHandlerTest : public EventTest {
protected:
  void SetUp() override
  {
    EventTest::SetUp();
    // The class must be registered before a test names it in clientOf().
    WinRegisterClass(hab, "CommandClient", commandClient, 0, 0);
    // The list is a global that outlives each test, so commands left by an earlier test would
    // spoil the exact comparison.
    clientCommands.clear();
  }
  void TearDown() override
  {
    // The frames go first, while what the base fixture set up for windows is still there.
    frames.clear();
    EventTest::TearDown();
  }

  // A frame with a sizing border of 10 around a 300 x 200 client area at
  // (10, 10), and nothing else unless asked.
  IFrameWindow& frame(const IFrameWindow::Style& extra = IFrameWindow::Style(), IWindow* owner = nullptr)
  {
    // The vector holds pointers, so the references handed out by earlier calls stay good when a
    // second frame makes the vector grow. Tests with an owner and an owned frame need that.
    frames.push_back(std::make_unique<IFrameWindow>(
        IResourceId(30), nullptr, owner, IRectangle(IPoint(0, 0), ISize(320, 220)),
        IFrameWindow::sizingBorder | extra, "Frame"));
    // The border decides the client area that the tests count with: 320 - 2 * 10 = 300 wide and
    // 220 - 2 * 10 = 200 high.
    frames.back()->setBorderSize(10);
    return *frames.back();
  }
  // The id FID_CLIENT is what makes the window the frame's client. Its own 10 x 10 is only a
  // start, and the update lets the frame lay it out.
  IWindow& clientOf(IFrameWindow& made, PCSZ cls = "EventTest")
  {
    IWindow& client = makeWindow(made.handle(), 0, 0, 10, 10, cls, 0, FID_CLIENT);
    made.update();
    return client;
  }
  // Made with 5 x 5, a size no layout test expects, so a match with the expected rectangle can
  // only come from the frame's layout.
  IWindow& extensionWindow(IFrameWindow& made) { return makeWindow(made.handle(), 0, 0, 5, 5); }

  std::vector<std::unique_ptr<IFrameWindow>> frames;
};

const IRectangle kClientArea(IPoint(10, 10), ISize(300, 200));

TEST_F(FrameHandlerTest, CloseRequestsAndTheSystemMenusCloseItem)
{
  IFrameWindow& made = frame(IFrameWindow::systemMenu);
  IWindow& client = clientOf(made);
  Probe probe;
  probe.handleEventsFor(&made);
  const HWND hwnd = made.handle();
  // Disabled for the whole test: the same frame must ignore the close item of the menu and still
  // obey WM_CLOSE.
  ISystemMenu(&made).disableItem(ISystemMenu::closeId);

  // From the system menu a disabled close item is no close.
  made.sendEvent(WM_SYSCOMMAND, IEventParameter1(ISystemMenu::closeId), IEventParameter2(2ul));
  nexa::sim::pumpMessages();
  EXPECT_EQ(probe.closings, 0);
  EXPECT_TRUE(WinIsWindow(hab, hwnd));

  // WM_CLOSE asks no menu: the frame closes, the client hears of it with
  // the source marked, and the later WM_DESTROY does not close again.
  const HWND clientHandle = client.handle();
  // The handle was saved beforehand because the close destroys the client, and the spy still has
  // to be stopped by that handle.
  nexa::sim::startSpy(clientHandle);
  made.sendEvent(WM_CLOSE);
  const auto spied = nexa::sim::stopSpy(clientHandle);
  // One and not two: destroying the frame sends WM_DESTROY, which also leads to closed() when no
  // close came before it.
  EXPECT_EQ(probe.closings, 1);
  EXPECT_FALSE(WinIsWindow(hab, hwnd));
  ASSERT_FALSE(spied.empty());
  EXPECT_EQ(spied[0].msg, ULONG(WM_SYSCOMMAND));
  EXPECT_EQ(spied[0].mp1, MPARAM(SC_CLOSE));
  // The mark 0x8000 alone, as the source word is 0 here. With a source of 2 it would be 0x8002.
  EXPECT_EQ(spied[0].mp2, MPARAM(0x8000));
  // The probe is a local and ends with the test, while the frame object lives on in the fixture
  // until TearDown, so the two are parted here.
  probe.stopHandlingEventsFor(&made);
}

TEST_F(FrameHandlerTest, TheClientGetsTheSystemMenusSourceMarked)
{
  IFrameWindow& made = frame(IFrameWindow::systemMenu);
  IWindow& client = clientOf(made);
  // Keeps frame and client alive through the close, so that the test is about the forwarded
  // message only.
  made.setDestroyOnClose(false);
  nexa::sim::startSpy(client.handle());
  made.sendEvent(WM_SYSCOMMAND, IEventParameter1(ISystemMenu::closeId), IEventParameter2(0x10002ul));
  const auto spied = nexa::sim::stopSpy(client.handle());
  ASSERT_FALSE(spied.empty());
  EXPECT_EQ(spied[0].msg, ULONG(WM_SYSCOMMAND));
  // 0x10002 has 1 in its high word and 2 in its low word. The high word is dropped and the low
  // word gets the mark: 2 | 0x8000 = 0x8002.
  EXPECT_EQ(spied[0].mp2, MPARAM(0x8002)) << "the source word only, marked";
}

TEST_F(FrameHandlerTest, AFrameThatStaysIsClosedOnEveryRequest)
{
  IFrameWindow& made = frame();
  IWindow& client = clientOf(made);
  Probe probe;
  probe.handleEventsFor(&made);
  made.setDestroyOnClose(false);
  nexa::sim::startSpy(client.handle());
  made.sendEvent(WM_CLOSE);
  made.sendEvent(WM_CLOSE);
  const auto spied = nexa::sim::stopSpy(client.handle());
  // Having closed once must not silence the next request when the frame was not destroyed. Only a
  // close that leads to destruction keeps the later WM_DESTROY from counting.
  EXPECT_EQ(probe.closings, 2);
  EXPECT_TRUE(made.isValid());
  // Counts by message, since the spy may hear other messages between the two.
  EXPECT_EQ(std::count_if(spied.begin(), spied.end(),
                          [](const auto& m) { return m.msg == WM_SYSCOMMAND; }),
            2);
  probe.stopHandlingEventsFor(&made);
}

TEST_F(FrameHandlerTest, DestroyedWithoutCloseIsClosedOnceWithoutDestroyingAgain)
{
  IFrameWindow& owner = frame();
  IFrameWindow& owned = frame(IFrameWindow::Style(), &owner);
  Probe probe;
  probe.handleEventsFor(&owner);
  probe.handleEventsFor(&owned);
  // Goes around WM_CLOSE, so closed() can only come from the destruction. The owned frame goes
  // first, which lets the owner's own closing be counted apart as the second.
  WinDestroyWindow(owned.handle());
  EXPECT_EQ(probe.closings, 1);
  // A new frame destroys itself on close, as the WM_CLOSE test shows. Here the flag is already off
  // when closed() runs, so the default close does not destroy a window that is on its way out.
  EXPECT_FALSE(probe.destroyOnCloseThen);
  EXPECT_FALSE(owned.willDestroyOnClose());
  WinDestroyWindow(owner.handle());
  EXPECT_EQ(probe.closings, 2);
}

TEST_F(FrameHandlerTest, AModalFrameClosedFromItsSystemMenuReturnsTwo)
{
  IWindow& owner = makeWindow();
  frames.push_back(std::make_unique<IFrameWindow>(
      IResourceId(30), nullptr, &owner, IRectangle(IPoint(0, 0), ISize(200, 100)),
      IFrameWindow::titleBar | IFrameWindow::systemMenu, "modal"));
  IFrameWindow& made = *frames.back();
  // Posted and not sent: showModally() returns only once the frame is closed, so the request has
  // to wait in the queue for the modal loop to find it.
  made.postEvent(WM_SYSCOMMAND, IEventParameter1(ISystemMenu::closeId), IEventParameter2(2ul));
  EXPECT_EQ(made.showModally(), 2u);
}

TEST_F(FrameHandlerTest, CommandsGoOnToTheClient)
{
  IFrameWindow& made = frame();
  Probe probe;
  // Without client: taken, result 0.
  IEvent lonely(&made, WM_COMMAND, IEventParameter1(5ul), IEventParameter2(1ul));
  // The probe is not attached to the frame; its dispatch is called directly, so the answer seen is
  // that of the handler alone. True means the command ends here even though nobody received it.
  EXPECT_TRUE(probe.dispatchHandlerEvent(lonely));
  EXPECT_EQ(lonely.result().asULong(), 0u);

  clientOf(made, "CommandClient");
  // The client's 77 must come back through the frame to the sender. The source is treated as in
  // the system menu's case: 0x10001 loses its high word and becomes 1 | 0x8000 = 0x8001.
  EXPECT_EQ(made.sendEvent(WM_COMMAND, IEventParameter1(5ul), IEventParameter2(0x10001ul)).asULong(), 77u);
  // Comparing the whole list also proves that the command reached the client once and not twice.
  EXPECT_EQ(clientCommands, std::vector<ULONG>{0x8001});

  // Items of the client's are neither drawn nor measured by the frame.
  for (ULONG msg : {WM_DRAWITEM, WM_MEASUREITEM}) {
    // The first parameter is the id of the item's window. FID_CLIENT is taken with result 0, while
    // another id such as 7 is declined below and left to other handlers.
    IEvent item(&made, msg, IEventParameter1(ULONG(FID_CLIENT)), IEventParameter2(0ul));
    EXPECT_TRUE(probe.dispatchHandlerEvent(item));
    EXPECT_EQ(item.result().asULong(), 0u);
    IEvent other(&made, msg, IEventParameter1(7ul), IEventParameter2(0ul));
    EXPECT_FALSE(probe.dispatchHandlerEvent(other));
  }
}

TEST_F(FrameHandlerTest, ActivationRestoresAMinimizedOwnerFrame)
{
  IFrameWindow& owner = frame(IFrameWindow::titleBar);
  IFrameWindow& owned = frame(IFrameWindow::titleBar, &owner);
  owner.show();
  // Minimized before the owned frame is shown and activated, so the restoring can only come from
  // that activation.
  owner.minimize();
  ASSERT_TRUE(owner.isMinimized());
  owned.show();
  WinSetActiveWindow(HWND_DESKTOP, owned.handle());
  nexa::sim::pumpMessages();
  EXPECT_FALSE(owner.isMinimized());
}

TEST_F(FrameHandlerTest, AFrameHandlerOnAPlainWindowDeclines)
{
  IWindow& plain = makeWindow();
  Probe probe;
  probe.handleEventsFor(&plain);
  // Each of these messages has work to do on a frame. On a window that is no frame the handler
  // must decline before it uses the window as one.
  for (ULONG msg : {WM_CLOSE, WM_COMMAND, WM_ACTIVATE, WM_PAINT, WM_QUERYFRAMECTLCOUNT}) {
    IEvent event(&plain, msg, IEventParameter1(1ul), IEventParameter2(0ul));
    EXPECT_FALSE(probe.dispatchHandlerEvent(event)) << msg;
  }
  // The same once more by the real way, through the attached handler, where declining leaves the
  // message to the window's default.
  plain.sendEvent(WM_COMMAND, IEventParameter1(5ul), IEventParameter2(1ul));
  probe.stopHandlingEventsFor(&plain);
  EXPECT_EQ(probe.closings, 0);
}

// ---- Extensions and layout ----

TEST_F(FrameHandlerTest, TheWorkedExampleAndItsSeparator)
{
  IFrameWindow& made = frame();
  IWindow& client = clientOf(made);
  IWindow& side = extensionWindow(made);
  made.addExtension(&side, IFrameWindow::leftOfClient, 50ul, IFrameWindow::thinSeparator);
  made.show();
  // The separator is drawn by painting, so the waiting messages must be handled before the pixels
  // are read.
  nexa::sim::pumpMessages();
  EXPECT_EQ(side.rect(), IRectangle(IPoint(10, 10), ISize(50, 200)));
  // The client area runs from x = 10 to 310. The extension takes 10 to 59, the thin separator the
  // single column 60, and the client begins at 61 with 300 - 50 - 1 = 249.
  EXPECT_EQ(client.rect(), IRectangle(IPoint(61, 10), ISize(249, 200)));

  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(made.handle(), image));
  const ULONG dark = ULONG(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0));
  const ULONG height = image.height;
  // Image rows count from the top, window coordinates from the bottom. In a frame 220 high, y = 10
  // is row 209.
  auto at = [&](ULONG x, ULONG y) { return image.at(x, height - 1 - y); };
  // GpiLine draws both ends: y = 10 up to and including 210.
  for (ULONG y = 10; y <= 210; ++y)
    ASSERT_EQ(at(60, y), dark) << "y " << y;
  EXPECT_NE(at(60, 9), dark);
  EXPECT_NE(at(60, 211), dark);
}

TEST_F(FrameHandlerTest, AThickSeparatorIsDarkMiddleDark)
{
  IFrameWindow& made = frame();
  clientOf(made);
  IWindow& side = extensionWindow(made);
  made.addExtension(&side, IFrameWindow::rightOfClient, 40ul, IFrameWindow::thickSeparator);
  made.show();
  nexa::sim::pumpMessages();
  // Placed from the right edge: 310 - 40 = 270. The three columns 267 to 269 left of it are the
  // separator, checked below from the extension inwards.
  EXPECT_EQ(side.rect(), IRectangle(IPoint(270, 10), ISize(40, 200)));
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(made.handle(), image));
  const ULONG dark = ULONG(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0));
  const ULONG middle = ULONG(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONMIDDLE, 0));
  const ULONG row = image.height - 1 - 100;
  EXPECT_EQ(image.at(269, row), dark);
  EXPECT_EQ(image.at(268, row), middle);
  EXPECT_EQ(image.at(267, row), dark);
}

TEST_F(FrameHandlerTest, PlacingStacksCutsAndLeavesMissingNeighboursEmpty)
{
  IFrameWindow& made = frame();
  IWindow& client = clientOf(made);
  IWindow& first = extensionWindow(made);
  IWindow& second = extensionWindow(made);
  IWindow& menuSide = extensionWindow(made);
  IWindow& wide = extensionWindow(made);
  // Taken before any extension, as the number of the frame's own controls depends on its style.
  const ULONG count = made.sendEvent(WM_QUERYFRAMECTLCOUNT).asULong();
  made.addExtension(&first, IFrameWindow::belowClient, 20ul, IFrameWindow::noSeparator);
  made.addExtension(&second, IFrameWindow::belowClient, 0.25, IFrameWindow::thinSeparator);
  made.addExtension(&menuSide, IFrameWindow::leftOfMenuBar, 30ul, IFrameWindow::thinSeparator);
  // Each extension counts as one record, also the one beside the menu bar that this frame does not
  // have.
  EXPECT_EQ(made.sendEvent(WM_QUERYFRAMECTLCOUNT).asULong(), count + 3);
  made.show();
  EXPECT_EQ(first.rect(), IRectangle(IPoint(10, 10), ISize(300, 20)));
  // A quarter of the 180 left: 45.
  EXPECT_EQ(second.rect(), IRectangle(IPoint(10, 30), ISize(300, 45)));
  // Extensions stack in the order they were added, the first outermost: 10 + 20 + 45 and 1 for the
  // thin separator give 76, and 210 - 76 = 134 is left.
  EXPECT_EQ(client.rect(), IRectangle(IPoint(10, 76), ISize(300, 134)));
  EXPECT_EQ(menuSide.size(), ISize(0, 0));

  made.addExtension(&wide, IFrameWindow::leftOfClient, 500ul, IFrameWindow::noSeparator);
  // 500 pixels do not fit in the 300 there are, so the width ends at 300. The height is the 134
  // that the extensions below the client left over.
  EXPECT_EQ(wide.size(), ISize(300, 134)) << "cut to its room";
}

// Answers the frame's count of records with a number of its own.
class CountAnswer : public IHandler {
public:
  explicit CountAnswer(unsigned long count) : count(count) {}

protected:
  // Returning true ends the handling, so the true count is never worked out and the layout has to
  // live with this number.
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    if (event.id() != WM_QUERYFRAMECTLCOUNT)
      return false;
    event.setResult(count);
    return true;
  }

private:
  unsigned long count;
};

TEST_F(FrameHandlerTest, ALayoutCountedShortFillsOnlyTheRecordsCounted)
{
  // Fewer records than the frame's own controls, and fewer than its
  // controls and extensions: every layout stays inside the array.
  for (unsigned long counted : {1ul, 3ul}) {
    SCOPED_TRACE(counted);
    IFrameWindow& made =
        frame(IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::minimizeButton);
    IWindow& client = clientOf(made);
    IWindow& side = extensionWindow(made);
    CountAnswer shortCount(counted);
    // Attached before the extension is added, so the layouts that adding, showing and sizing cause
    // all meet the short count.
    shortCount.handleEventsFor(&made);
    made.addExtension(&side, IFrameWindow::leftOfClient, 50ul, IFrameWindow::thinSeparator);
    made.show();
    made.sizeTo(ISize(400, 300));
    nexa::sim::pumpMessages();
    EXPECT_TRUE(client.isValid());
    // The handler ends with this turn of the loop, but the frame stays in the fixture's list, so
    // it must be detached first.
    shortCount.stopHandlingEventsFor(&made);
  }
}

TEST_F(FrameHandlerTest, ShrinkAndExpandRectangles)
{
  using F = IFrameWindow;
  const IRectangle wideArea(IPoint(0, 0), ISize(400, 100));
  const IRectangle tallArea(IPoint(0, 0), ISize(100, 400));
  // Only one of pixels and share counts in a case, chosen by fraction. The rectangles are written
  // as left, bottom, right, top, with the extension and its separator (thin 1, thick 3) taken off
  // or added at the side of the location.
  const struct {
    F::Location location;
    bool fraction;
    unsigned long pixels;
    double share;
    F::SeparatorType separator;
    IRectangle given, shrunk, expanded;
  } cases[] = {
      {F::leftOfClient, false, 50, 0, F::thinSeparator, wideArea, IRectangle(51, 0, 400, 100), IRectangle(-51, 0, 400, 100)},
      {F::rightOfClient, false, 50, 0, F::thickSeparator, wideArea, IRectangle(0, 0, 347, 100), IRectangle(0, 0, 453, 100)},
      {F::aboveClient, false, 50, 0, F::noSeparator, tallArea, IRectangle(0, 0, 100, 350), IRectangle(0, 0, 100, 450)},
      {F::belowClient, false, 50, 0, F::thinSeparator, tallArea, IRectangle(0, 51, 100, 400), IRectangle(0, -51, 100, 400)},
      {F::leftOfClient, false, 500, 0, F::thinSeparator, wideArea, IRectangle(0, 0, 0, 100), IRectangle(-501, 0, 400, 100)},
      {F::aboveClient, false, 500, 0, F::thinSeparator, tallArea, IRectangle(0, 0, 100, 0), IRectangle(0, 0, 100, 901)},
      {F::leftOfClient, true, 0, 0.25, F::thinSeparator, wideArea, IRectangle(101, 0, 400, 100), IRectangle(-135, 0, 400, 100)},
      {F::rightOfClient, true, 0, 0.25, F::noSeparator, wideArea, IRectangle(0, 0, 300, 100), IRectangle(0, 0, 534, 100)},
      {F::aboveClient, true, 0, 0.5, F::thinSeparator, tallArea, IRectangle(0, 0, 100, 199), IRectangle(0, 0, 100, 801)},
      {F::belowClient, true, 0, 0.25, F::thickSeparator, tallArea, IRectangle(0, 103, 100, 400), IRectangle(0, -137, 100, 400)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "location " << c.location << " share " << c.share);
    const IFrameExtension extension =
        c.fraction ? IFrameExtension(nullptr, c.location, c.share, c.separator)
                   : IFrameExtension(nullptr, c.location, c.pixels, c.separator);
    // 50 pixels and a thin separator on the left move the edge from 0 to 51. A quarter of 400 is
    // 100, so that edge moves to 101. An extension of 500 is too large: the rectangle shrinks to
    // nothing at its left or bottom edge and does not turn inside out.
    EXPECT_EQ(extension.shrinkRect(c.given), c.shrunk);
    // A share is of the whole and not of the given part. For a quarter, 400 is three quarters of
    // 533.3, so the extension gets 134 rounded up, and with a thin separator the left edge goes to
    // -135. Pixels are added uncut, so 500 gives -501.
    EXPECT_EQ(extension.expandRect(c.given), c.expanded);
  }
  // A 300-wide client with a quarter beside it: 300 + s + 100.
  const IFrameExtension quarter(nullptr, F::leftOfClient, 0.25, F::thinSeparator);
  // 300 is three quarters of 400, so the extension has 100, and the thin separator makes it 401.
  EXPECT_EQ(quarter.expandRect(IRectangle(0, 0, 300, 10)).width(), 401);
  // A fraction set on the record itself that the arithmetic cannot take.
  IFrameExtension whole(nullptr, F::rightOfClient, 0.5, F::noSeparator);
  for (double bad : {1.0, 2.0, -1.0, std::nan("")}) {
    // Set on the record directly, past the range check that addExtension() makes. With 1.0 nothing
    // would be left for the client, so no whole fits it; the rectangle must come back unchanged.
    whole.setSize(bad);
    EXPECT_EQ(whole.expandRect(wideArea), wideArea);
  }
}

TEST_F(FrameHandlerTest, FrameAndClientRectanglesUndoEachOther)
{
  IFrameWindow& made = frame(IFrameWindow::titleBar);
  clientOf(made);
  IWindow& left = extensionWindow(made);
  IWindow& below = extensionWindow(made);
  IWindow& title = extensionWindow(made);
  made.addExtension(&left, IFrameWindow::leftOfClient, 30ul, IFrameWindow::thickSeparator);
  made.addExtension(&below, IFrameWindow::belowClient, 0.2, IFrameWindow::thinSeparator);
  made.addExtension(&title, IFrameWindow::rightOfTitleBar, 0.2, IFrameWindow::thinSeparator);
  const IRectangle client(IPoint(100, 100), ISize(200, 160));
  const IRectangle frameRect = made.frameRectFor(client);
  // 200 for the client, 30 + 3 for the left extension with its thick separator, and the border
  // twice. The extension below adds only height, and the one beside the title bar takes nothing
  // from the client area.
  EXPECT_EQ(frameRect.width(), 200 + 33 + 20);
  // The share has to survive the way back too: 160 is four fifths of 200, so the extension below
  // has 40 going out and must have 40 again coming in.
  EXPECT_EQ(made.clientRectFor(frameRect), client);
}

TEST_F(FrameHandlerTest, ErrorsAndRemoval)
{
  IFrameWindow& made = frame();
  IWindow& client = clientOf(made);
  IWindow& side = extensionWindow(made);
  IWindow& stranger = makeWindow();
  const ULONG count = made.sendEvent(WM_QUERYFRAMECTLCOUNT).asULong();
  // The client is already one of the frame's own controls and cannot be an extension as well.
  expectLibraryError([&] { made.addExtension(&client, IFrameWindow::aboveClient, 10ul, IFrameWindow::noSeparator); },
                     101, "iframext", "IFrameWindow::addExtension(IFrameExtension*)");
  made.addExtension(&side, IFrameWindow::aboveClient, 10ul, IFrameWindow::noSeparator);
  expectLibraryError([&] { made.addExtension(&side, IFrameWindow::belowClient, 0.5, IFrameWindow::noSeparator); },
                     101, "iframext", "IFrameWindow::addExtension(IFrameExtension*)");
  // One more and not two: the refused second adding left no record behind.
  EXPECT_EQ(made.sendEvent(WM_QUERYFRAMECTLCOUNT).asULong(), count + 1);
  // A share must be at least 0 and below 1. Both ways to set one refuse others, and the refused
  // window does not become an extension, which the failing removal below relies on.
  for (double bad : {1.0, -0.1}) {
    EXPECT_THROW(made.addExtension(&stranger, IFrameWindow::aboveClient, bad, IFrameWindow::noSeparator),
                 IInvalidParameter);
    EXPECT_THROW(made.setExtensionSize(&side, bad), IInvalidParameter);
  }
  expectLibraryError([&] { made.removeExtension(&stranger); }, 45, "iframext",
                     "IFrameWindow::findExtension(IWindow*)");
  expectLibraryError([&] { made.setExtensionSize(&stranger, 5ul); }, 45, "iframext",
                     "IFrameWindow::findExtension(IWindow*)");

  // Removing the extension that has the focus gives the focus to the frame;
  // the window leaves the frame alive.
  made.show();
  side.setFocus();
  made.removeExtension(&side);
  EXPECT_TRUE(made.hasFocus());
  EXPECT_TRUE(side.isValid());
  // The removed window moves to the object window, so it is no longer a child that the frame would
  // take along when destroyed.
  EXPECT_EQ(side.parent(), IWindow::objectWindow());
  EXPECT_EQ(made.sendEvent(WM_QUERYFRAMECTLCOUNT).asULong(), count);
  // With the extension gone, the client has its whole area back without a further update, as the
  // frame is visible.
  EXPECT_EQ(client.rect(), kClientArea);
}

TEST_F(FrameHandlerTest, ResizingAHiddenFrameWaitsForItsShowing)
{
  IFrameWindow& made = frame();
  clientOf(made);
  IWindow& side = extensionWindow(made);
  made.addExtension(&side, IFrameWindow::leftOfClient, 20ul, IFrameWindow::noSeparator);
  made.show();
  made.hide();
  made.setExtensionSize(&side, 80ul);
  // The new size is only noted while the frame is hidden; the window keeps the place of the last
  // layout.
  EXPECT_EQ(side.size().width(), 20);
  made.show();
  EXPECT_EQ(side.size().width(), 80);
  made.setExtensionSize(&side, 0.5);
  // Half of the 300 wide client area. The same extension changes from pixels to a share without
  // being added anew.
  EXPECT_EQ(side.size().width(), 150) << "a visible frame is laid out at once";
}

}  // namespace

namespace {

// Answers the frame-control count without the extensions, as an
// application handler may.
class ShortCount : public IHandler {
protected:
  // The default procedure counts only the frame's own controls. Returning true keeps the frame
  // handler from adding the extensions to that number.
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    if (event.id() != WM_QUERYFRAMECTLCOUNT)
      return false;
    defaultProcedure(event);
    return true;
  }
};

TEST_F(FrameHandlerTest, ASmallerCountLeavesTheExtensionsOutOfTheArray)
{
  IFrameWindow& made = frame();
  IWindow& client = clientOf(made);
  IWindow& side = extensionWindow(made);
  made.addExtension(&side, IFrameWindow::leftOfClient, 50ul, IFrameWindow::noSeparator);
  made.show();
  ShortCount shortCount;
  // Attached after the first layout, so the extension already has its 50 pixels as the place to
  // keep.
  shortCount.handleEventsFor(&made);
  // The frame is visible, so this lays it out at once, now with an array that has no record for
  // the extension. The 60 therefore does not reach the window.
  made.setExtensionSize(&side, 60ul);
  nexa::sim::pumpMessages();
  shortCount.stopHandlingEventsFor(&made);
  // Nothing is written past the array: the extension keeps its old place.
  EXPECT_EQ(side.size().width(), 50);
  EXPECT_TRUE(client.isValid());
}

}  // namespace
