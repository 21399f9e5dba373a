// The frame window: styles, creation, titles, dialog loading, binding, and
// its operations against the message spy.
#include "evtfix.hpp"

#include <icmdevt.hpp>
#include <icmdhdr.hpp>
#include <ientryfd.hpp>
#include <iframe.hpp>
#include <ifrmevt.hpp>
#include <ifrmhdr.hpp>
#include <imenubar.hpp>
#include <isysmenu.hpp>
#include <ititle.hpp>

#include <nexa/sim.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include <unistd.h>

using namespace evtfix;

namespace {

// The library object is made on first use and shared by every test, so a resource id built from it
// never refers to a library that has gone.
const IResourceLibrary& testResources()
{
  static IResourceLibrary executable;
  return executable;
}

IResourceId resource(unsigned long id)
{
  return IResourceId(id, testResources());
}

const IRectangle kPlace(IPoint(50, 60), ISize(400, 300));

class FrameTest : public EventTest {
protected:
  // Queued steps capture locals of a test by reference, so steps left over must not reach the next
  // test. The frames are then deleted while the base fixture is still set up.
  void TearDown() override
  {
    nexa::sim::clearModalSteps();
    frames.clear();
    EventTest::TearDown();
  }

  // The frame is owned by the fixture and lives until TearDown, unless a test destroys its window
  // earlier. Pointers are stored, so a reference returned here stays good when later calls make
  // the vector grow. A null title lets the frame look for a string with its resource id.
  IFrameWindow& frame(const IFrameWindow::Style& style = IFrameWindow::classDefaultStyle,
                      const char* title = "Frame", unsigned long id = 30, IWindow* parent = nullptr,
                      IWindow* owner = nullptr)
  {
    frames.push_back(std::make_unique<IFrameWindow>(resource(id), parent, owner, kPlace, style, title));
    return *frames.back();
  }

  // Reads the text from the window itself and not through the library, so that a test sees what
  // really arrived there. Up to 299 characters fit beside the terminating null.
  static std::string textOf(HWND hwnd)
  {
    char text[300] = {};
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
  }

  std::vector<std::unique_ptr<IFrameWindow>> frames;
};

TEST_F(FrameTest, StylesGiveCreationFlagsAndTheFramesStyleWord)
{
  using F = IFrameWindow;
  // Each row gives one style alone with the creation flags it must turn into. The last three rows
  // turn into no flag at all: they act on the window or its placing, not on the frame controls.
  const struct {
    const char* what;
    F::Style style;
    unsigned long flags;
    ULONG control;  // the frame control it makes, 0 for none
  } cases[] = {
      {"titleBar", F::titleBar, FCF_TITLEBAR, FID_TITLEBAR},
      {"systemMenu", F::systemMenu, FCF_SYSMENU, FID_SYSMENU},
      {"menuBar", F::menuBar, FCF_MENU, FID_MENU},
      {"minimizeButton", F::minimizeButton, FCF_MINBUTTON, FID_MINMAX},
      {"maximizeButton", F::maximizeButton, FCF_MAXBUTTON, FID_MINMAX},
      {"hideButton", F::hideButton, FCF_HIDEBUTTON, FID_MINMAX},
      {"verticalScrollBar", F::verticalScrollBar, FCF_VERTSCROLL, FID_VERTSCROLL},
      {"horizontalScrollBar", F::horizontalScrollBar, FCF_HORZSCROLL, FID_HORZSCROLL},
      {"dialogBackground", F::dialogBackground, FCF_DLGBACKGROUND, 0},
      {"dbcsStatus", F::dbcsStatus, FCF_DBCSSTATUS, 0},
      {"sizingBorder", F::sizingBorder, 0, 0},
      {"shellPosition", F::shellPosition, 0, 0},
      {"visible", F::Style(IWindow::visible), 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(F::frameCreationFlags(c.style), c.flags);
    IFrameWindow& made = frame(c.style, nullptr, 10);
    const unsigned long word = made.style();
    EXPECT_EQ(word & 0x4u, 0u) << "shellPosition never reaches the window";
    // The low 16 bits and the visible bit are left out on both sides, and the requested style is
    // first cut to the bits a frame style may have. What remains must reach the window unchanged.
    EXPECT_EQ(word & ~(0xFFFFu | WS_VISIBLE), c.style.asUnsignedLong() & F::styleMask & ~(0xFFFFu | WS_VISIBLE));
    // Only whether the entry is zero counts here; the control is looked up by its style, not by
    // this id.
    if (c.control) {
      EXPECT_NE(made.frameControlHandle(c.style), 0u);
    }
    // Only the last row asks for a visible window, so every other style has to leave the frame
    // hidden.
    EXPECT_EQ(made.isVisible(), c.style.asUnsignedLong() == IWindow::visible);
  }
  EXPECT_EQ(F::frameCreationFlags(F::classDefaultStyle),
            FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_DBCSSTATUS);
  IFrameWindow& plain = frame();
  EXPECT_FALSE(plain.isVisible()) << "classDefaultStyle is invisible";
  EXPECT_TRUE(plain.style() & F::sizingBorder.asUnsignedLong());
  // With both styles given, minimized wins; the next lines show that maximized alone does work.
  IFrameWindow& both = frame(F::titleBar | F::minimized | F::maximized);
  EXPECT_TRUE(both.isMinimized());
  EXPECT_FALSE(both.isMaximized());
  EXPECT_EQ(frame(F::titleBar | F::maximized).isMaximized(), true);
  // With this style the system picks the place, so the rectangle handed to the constructor must
  // not come back.
  IFrameWindow& shell = frame(F::titleBar | F::shellPosition);
  EXPECT_NE(shell.rect(), kPlace);
}

TEST_F(FrameTest, TitlesAtCreationFromTheResourceOrAfterwards)
{
  // The two lengths lie on either side of the limit: 59 characters go along with the creation,
  // while 60 take the second way through the title bar.
  const std::string short59(59, 'a'), long60(60, 'b');
  // The spy has to start before the frames exist, since the title bars to be watched are made
  // inside the constructors. Window 0 stands for all windows, and textSets picks out one bar
  // afterwards.
  nexa::sim::startSpy(0);
  IFrameWindow& shortTitle = frame(IFrameWindow::titleBar, short59.c_str());
  IFrameWindow& longTitle = frame(IFrameWindow::titleBar, long60.c_str());
  const auto spied = nexa::sim::stopSpy(0);
  const HWND shortBar = shortTitle.frameControlHandle(IFrameWindow::titleBar);
  const HWND longBar = longTitle.frameControlHandle(IFrameWindow::titleBar);
  EXPECT_EQ(textOf(shortBar), short59);
  EXPECT_EQ(textOf(longBar), long60);
  // The 59-character title was given at creation, the long one set afterwards.
  auto textSets = [&](HWND bar) {
    return std::count_if(spied.begin(), spied.end(), [&](const nexa::sim::SpiedMessage& m) {
      return m.window == bar && m.msg == WM_SETWINDOWPARAMS;
    });
  };
  EXPECT_EQ(textSets(shortBar), 0);
  EXPECT_EQ(textSets(longBar), 1);

  // A null title takes the string with the frame's own id. Id 10 has one and id 31 has none, which
  // gives an empty title and no error.
  EXPECT_EQ(textOf(frame(IFrameWindow::titleBar, nullptr, 10).handle()), "Titled from the resources");
  EXPECT_EQ(textOf(frame(IFrameWindow::titleBar, nullptr, 31).handle()), "") << "no such string";
}

TEST_F(FrameTest, ALongTitleWithoutTitleBarRaises149AndLeavesNothingBehind)
{
  const ULONG windows = nexa::sim::liveWindowCount();
  // The set may not exist yet when this test runs alone, so a null pointer counts as no elements,
  // here and after the failure.
  const unsigned long setBefore = IWindow::windowSet() ? IWindow::windowSet()->numberOfElements() : 0;
  const std::string long60(60, 'c');
  try {
    // Sixty characters are too many for the creation, so the title is set afterwards through the
    // title bar, and this style has none. The error therefore comes when the window already
    // exists, and the constructor has to undo both the window and its entry in the window set.
    IFrameWindow broken(resource(30), nullptr, nullptr, kPlace, IFrameWindow::systemMenu, long60.c_str());
    FAIL() << "no error";
  } catch (const IInvalidRequest& e) {
    EXPECT_EQ(e.errorId(), 149u);
    EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "titleBarHwnd(IWindow*)");
  }
  EXPECT_EQ(nexa::sim::liveWindowCount(), windows);
  IWindow::WindowSet* set = IWindow::windowSet();
  EXPECT_EQ(set ? set->numberOfElements() : 0u, setBefore) << "the object left the window set";
  // A message to a new window on the same slot reaches no stale object.
  IFrameWindow& next = frame(IFrameWindow::titleBar);
  // The lookup by handle must give the new object, even if the system hands out the handle value
  // of the failed frame again.
  EXPECT_EQ(IWindow::windowWithHandle(next.handle()), &next);
}

TEST_F(FrameTest, TitleObjectComposesAndParses)
{
  IFrameWindow& made = frame(IFrameWindow::titleBar, "x");
  ITitle title(&made);
  // The first three columns are set, the fourth is the text shown, and the last three are read
  // back by parsing that text. Reading is not always the reverse of setting: "Mail" with number 3
  // shows "Mail:3", and without a " - " the whole text is taken as the object, with number 0. In
  // "In:box" no number follows the colon, so it stays in the view, while a colon at the very end
  // is dropped. The last row splits at the first " - " only.
  const struct {
    const char* object;
    const char* view;
    unsigned long number;
    const char* shown;
    const char* parsedObject;
    const char* parsedView;
    unsigned long parsedNumber;
  } cases[] = {
      {"Mail", "Inbox", 2, "Mail - Inbox:2", "Mail", "Inbox", 2},
      {"Mail", "", 3, "Mail:3", "Mail:3", "", 0},
      {"Mail", "In:box", 0, "Mail - In:box", "Mail", "In:box", 0},
      {"Mail", "Inbox:", 0, "Mail - Inbox:", "Mail", "Inbox", 0},
      {"A - B - C", nullptr, 0, "A - B - C", "A", "B - C", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    title.setTitleText(c.object, c.view, c.number);
    EXPECT_EQ(textOf(made.handle()), c.shown);
    EXPECT_EQ(std::string(title.objectText()), c.parsedObject);
    EXPECT_EQ(std::string(title.viewText()), c.parsedView);
    EXPECT_EQ(title.viewNumber(), c.parsedNumber);
  }
  // Null and empty object texts are both ignored as a whole, view and number included, so the text
  // of the last table row is still there.
  title.setTitleText(nullptr, "view", 1);
  title.setTitleText("", "view", 1);
  EXPECT_EQ(textOf(made.handle()), "A - B - C") << "no object text changes nothing";
  title.setTitleText("Mail", "Inbox", 2);
  // Each setter parses the current text, changes its one part and composes it again: "Mail -
  // Inbox:2" becomes "Mail - Inbox:7", then "Post - Inbox:7", then "Post - Out:7".
  title.setViewNumber(7);
  title.setObjectText("Post");
  title.setViewText("Out");
  EXPECT_EQ(textOf(made.handle()), "Post - Out:7");
  nexa::sim::startSpy(title.handle());
  title.setViewNumber(7);
  // A null object text must be as quiet as the unchanged number: neither may send a new text to
  // the title bar.
  title.setObjectText(static_cast<const char*>(nullptr));
  for (const auto& m : nexa::sim::stopSpy(title.handle()))
    EXPECT_NE(m.msg, WM_SETWINDOWPARAMS) << "the same number sets nothing";
  // The value 7 names no colour area and must be refused, not mapped to some default colour.
  EXPECT_THROW(title.color(ITitle::ColorArea(7)), IInvalidParameter);
  EXPECT_EQ(title.color(ITitle::activeBackground).rgbValue(), IGUIColor(IGUIColor::activeTitle).rgbValue());
}

TEST_F(FrameTest, WindowListTitlesArePaddedOrCutTo61)
{
  // Id 31 has no string, so the frame starts with an empty title.
  IFrameWindow& empty = frame(IFrameWindow::titleBar, nullptr, 31);
  empty.addToWindowList();
  SWCNTRL entry{};
  WinQuerySwitchEntry(WinQuerySwitchHandle(empty.handle(), 0), &entry);
  EXPECT_EQ(std::string(entry.szSwtitle), std::string(61, ' ')) << "an empty title is 61 blanks";
  EXPECT_EQ(entry.fbJump, SWL_JUMPABLE);
  EXPECT_EQ(entry.uchVisibility, SWL_VISIBLE);

  ITitle title(&empty);
  // A title of 59 is listed as it is, one of 60 gets a single blank to make 61, and one of 100 is
  // cut to its first 61 characters. Apart from the empty title, padding thus begins only at 60.
  const struct {
    size_t length;
    std::string listed;
  } cases[] = {{59, std::string(59, 'd')},
               {60, std::string(60, 'd') + " "},
               {100, std::string(61, 'd')}};
  for (const auto& c : cases) {
    // The frame is not added again inside the loop: setting the title has to update the entry that
    // is already in the list.
    title.setTitleText(std::string(c.length, 'd').c_str());
    WinQuerySwitchEntry(WinQuerySwitchHandle(empty.handle(), 0), &entry);
    EXPECT_EQ(std::string(entry.szSwtitle), c.listed) << c.length;
  }
  empty.addToWindowList();  // again: the entry is changed, not doubled
  EXPECT_EQ(nexa::sim::windowList().size(), 1u);
  // The second removal finds no entry and must pass quietly.
  empty.removeFromWindowList();
  empty.removeFromWindowList();
  EXPECT_TRUE(nexa::sim::windowList().empty());
  // A frame that has a system menu but no title bar cannot be listed, and says so with an error.
  EXPECT_THROW(frame(IFrameWindow::systemMenu).addToWindowList(), IAccessError);
}

TEST_F(FrameTest, DialogTemplateFallbackAndErrors)
{
  // This constructor first tries the id as a dialog template. The three parts of the test follow
  // the outcomes: a template that loads, no template at all, and a template that is there but
  // cannot be built.
  IFrameWindow dialog(resource(20), nullptr);
  EXPECT_TRUE(dialog.frameFlags() & IFrameWindow::noClient);
  EXPECT_FALSE(dialog.frameFlags() & IFrameWindow::hasClient);
  EXPECT_TRUE(dialog.isDialogFrame());
  EXPECT_FALSE(dialog.isVisible()) << "the library does not show a dialog frame";
  EXPECT_NE(IWindow::handleWithId(1, dialog.handle()), 0u);
  EXPECT_EQ(dialog.color(IFrameWindow::background).rgbValue(), IGUIColor(IGUIColor::dialogBackground).rgbValue());

  IFrameWindow fallback(resource(30), nullptr);  // no template: a frame of the default style
  EXPECT_FALSE(fallback.isDialogFrame());
  EXPECT_TRUE(fallback.frameFlags() & IFrameWindow::hasClient);
  EXPECT_FALSE(fallback.isVisible());
  EXPECT_NE(fallback.frameControlHandle(IFrameWindow::titleBar), 0u);
  EXPECT_EQ(fallback.color(IFrameWindow::background).rgbValue(), IGUIColor(IGUIColor::windowBackground).rgbValue());

  // The fallback is only for an id without a template. When building the dialog fails for an
  // invalid window class, the error has to reach the caller and must not be hidden behind a
  // default frame.
  try {
    IFrameWindow broken(resource(21), nullptr);
    FAIL() << "no error";
  } catch (const IAccessError& e) {
    EXPECT_EQ(e.errorId(), PMERR_INVALID_CLASS);
  }

  // Loaded directly, the dialog is a bare window that no frame object owns, so the test destroys
  // it itself. A missing template is an error on this path, where the frame constructor above
  // falls back.
  const IWindowHandle loaded = testResources().loadDialog(20, nullptr, nullptr, WinDefDlgProc);
  EXPECT_TRUE(WinIsWindow(hab, loaded));
  WinDestroyWindow(loaded);
  EXPECT_THROW(testResources().loadDialog(99, nullptr, nullptr, WinDefDlgProc), IAccessError);
}

TEST_F(FrameTest, AdoptionFindsTheClient)
{
  // The raw frames are made with the system call alone, so that the library first meets them when
  // they are wrapped by handle.
  FRAMECDATA data{sizeof(FRAMECDATA), FCF_TITLEBAR, 0, 30};
  auto makeRaw = [&] {
    return WinCreateWindow(HWND_DESKTOP, WC_FRAME, "raw", 0, 0, 0, 200, 100, 0, HWND_TOP, 1, &data,
                           nullptr);
  };
  const HWND bare = makeRaw(), withClient = makeRaw();
  // The id FID_CLIENT is what marks a child as the client; this is the only difference between the
  // two frames.
  plainChild(withClient, "EventTest", FID_CLIENT);
  {
    IFrameWindow adopted{IWindowHandle(bare)};
    // Without a client the frame is treated like a dialog, and its background follows the dialog
    // colour and not the window colour.
    EXPECT_TRUE(adopted.frameFlags() & IFrameWindow::noClient);
    EXPECT_EQ(adopted.color(IFrameWindow::background).rgbValue(),
              IGUIColor(IGUIColor::dialogBackground).rgbValue());
    IFrameWindow adoptedWithClient{IWindowHandle(withClient)};
    EXPECT_TRUE(adoptedWithClient.frameFlags() & IFrameWindow::hasClient);
  }
  // The wrappers ended with the block above but did not create these windows, so they must not
  // have destroyed them. That is why the test does so below.
  EXPECT_TRUE(WinIsWindow(hab, bare)) << "an adopted frame stays";
  WinDestroyWindow(bare);
  WinDestroyWindow(withClient);
}

// Notes the id of every event and answers false, so that the event goes on to the handlers behind
// it and the recorder changes nothing.
class Recorder : public IHandler {
public:
  std::vector<unsigned long> seen;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    seen.push_back(event.id());
    return false;
  }
};

TEST_F(FrameTest, AHandlerAttachedAfterBindingIsAskedFirst)
{
  IFrameWindow& made = frame(IFrameWindow::titleBar);
  Recorder recorder;
  recorder.handleEventsFor(&made);
  EXPECT_TRUE(made.frameFlags() & IFrameWindow::handlerAttached);
  made.sendEvent(WM_USER + 5);
  // The event was sent, not posted, so it has been handled when sendEvent returns. Exactly one
  // entry also shows that attaching the handler brought it no other event.
  EXPECT_EQ(recorder.seen, std::vector<unsigned long>{WM_USER + 5});
  // The recorder is a local and ends before the frame does, so it has to be detached or the frame
  // would keep a pointer to a dead handler.
  recorder.stopHandlingEventsFor(&made);
}

TEST_F(FrameTest, OperationsPostOrSend)
{
  IFrameWindow& made = frame(IFrameWindow::titleBar | IFrameWindow::systemMenu |
                             IFrameWindow::minimizeButton | IFrameWindow::maximizeButton |
                             IFrameWindow::sizingBorder);
  made.setDestroyOnClose(false);  // the frame outlives its close
  // The rows run in order on one frame, so each starts from the state the row before left. The
  // flag says whether the message goes straight to the window or waits in the queue.
  const struct {
    const char* what;
    std::function<void()> call;
    ULONG msg;
    MPARAM mp1;
    bool sent;
  } cases[] = {
      {"close", [&] { made.close(); }, WM_CLOSE, 0, false},
      {"maximize", [&] { made.maximize(); }, WM_SYSCOMMAND, SC_MAXIMIZE, true},
      {"minimize", [&] { made.minimize(); }, WM_SYSCOMMAND, SC_MINIMIZE, true},
      {"restore", [&] { made.restore(); }, WM_SYSCOMMAND, SC_RESTORE, false},
      {"icon", [&] { made.icon(); }, WM_QUERYICON, 0, true},
      {"border", [&] { made.setBorderSize(6); }, WM_SETBORDERSIZE, 6, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    nexa::sim::startSpy(made.handle());
    c.call();
    // A posted message is still in the queue when the call returns. Taking it out and dispatching
    // it lets the spy see it; left there, the spy would have nothing for a posted row and the
    // message would disturb the next one.
    if (!c.sent) {
      QMSG qmsg{};
      ASSERT_TRUE(WinPeekMsg(hab, &qmsg, made.handle(), c.msg, c.msg, PM_REMOVE));
      WinDispatchMsg(hab, &qmsg);
    }
    const auto spied = nexa::sim::stopSpy(made.handle());
    ASSERT_FALSE(spied.empty());
    // Only the first message is compared, since an operation may cause others while it is carried
    // out.
    EXPECT_EQ(spied[0].msg, c.msg);
    EXPECT_EQ(spied[0].mp1, c.mp1);
    EXPECT_EQ(spied[0].sent, c.sent);
  }
  EXPECT_EQ(made.borderSize(), ISize(6, 6));
  // Width and height are separate: the width goes to 3 and the height keeps the 6 set in the last
  // row.
  made.setBorderWidth(3);
  EXPECT_EQ(made.borderSize(), ISize(3, 6));
  // A dialog border has a fixed size, so a request to change it is refused.
  IFrameWindow& fixed = frame(IFrameWindow::titleBar | IFrameWindow::dialogBorder);
  EXPECT_THROW(fixed.setBorderSize(2), IInvalidParameter);
}

TEST_F(FrameTest, RestoreMinimizeAndMaximizeRectangles)
{
  IFrameWindow& made = frame(IFrameWindow::titleBar | IFrameWindow::sizingBorder);
  made.setRestoreRect(IRectangle(IPoint(-10, 20), ISize(200, 100)));
  // The position is kept in 16 bits and read back without its sign: -10 becomes 65536 - 10 =
  // 65526. A caller that sets a negative position cannot compare it directly with what it reads.
  EXPECT_EQ(made.restoreRect(), IRectangle(IPoint(65526, 20), ISize(200, 100))) << "read unsigned";
  // Asking for the minimized or maximized rectangle is only a question: the frame's state and its
  // style word must be the same afterwards.
  const IRectangle min = made.minimizeRect();
  EXPECT_GT(min.width(), 0);
  EXPECT_FALSE(made.isMinimized()) << "a restored frame stays restored";
  const unsigned long style = made.style();
  const IRectangle max = made.maximizeRect();
  EXPECT_EQ(made.style(), style);
  // A maximized frame is wider than the screen by one border on each side, so that the borders lie
  // outside it.
  EXPECT_EQ(max.width(), NEXA_SCREEN_CX + 2 * long(made.borderWidth()));
  const IRectangle client(IPoint(10, 10), ISize(100, 80));
  // The two conversions must be exact opposites, because moveSizeToClient below relies on the
  // frame rectangle that belongs to a wanted client area.
  EXPECT_EQ(made.clientRectFor(made.frameRectFor(client)), client);
  made.moveSizeToClient(client);
  EXPECT_EQ(made.rect(), made.frameRectFor(client));
}

// Showing answers the frame itself, so that frame operations chain on it.
static_assert(std::is_same_v<decltype(std::declval<IFrameWindow&>().show()), IFrameWindow&>);

TEST_F(FrameTest, ShowingAnswersTheFrameToChainOn)
{
  IFrameWindow& made = frame(IFrameWindow::titleBar | IFrameWindow::maximizeButton |
                             IFrameWindow::sizingBorder);
  IFrameWindow& shown = made.show();
  EXPECT_EQ(&shown, &made);
  EXPECT_TRUE(made.isVisible());
  // This chain compiles only because show() answers an IFrameWindow, as maximize() is called on
  // the result. The frame is hidden first, so the second show() has something to do.
  made.show(false).show().maximize();
  EXPECT_TRUE(made.isVisible());
  EXPECT_TRUE(made.isMaximized());
  // Through a base reference the static type is IWindow, yet the call must still act on the frame
  // and answer the same object.
  IWindow& asWindow = made;
  EXPECT_EQ(&asWindow.show(false), &asWindow) << "the same operation through the base";
  EXPECT_FALSE(made.isVisible());
}

// Ends the frame with the id of whatever command arrives as its result, and answers true so that
// the command goes no further. It keeps a reference, so it must not outlive the frame.
class Dismisser : public ICommandHandler {
public:
  explicit Dismisser(IFrameWindow& frame) : frame(frame) {}

protected:
  Boolean command(ICommandEvent& event) override
  {
    frame.dismiss(event.commandId());
    return true;
  }

private:
  IFrameWindow& frame;
};

TEST_F(FrameTest, ShowModallyReturnsWhatDismissGot)
{
  IWindow& owner = makeWindow();
  IFrameWindow& made = frame(IFrameWindow::titleBar | IFrameWindow::systemMenu, "modal", 30,
                             nullptr, &owner);
  Dismisser dismisser(made);
  dismisser.handleEventsFor(&made);
  // Posted before the modal loop starts, the command waits in the queue until showModally reads
  // it. The low 16 bits of 0x10005 are the command id, 5; the Dismisser passes it on, and it comes
  // back as the result.
  made.postEvent(WM_COMMAND, IEventParameter1(0x10005ul));
  EXPECT_EQ(made.showModally(), 5u);
  EXPECT_FALSE(made.isModal());
  EXPECT_FALSE(made.isVisible());
  dismisser.stopHandlingEventsFor(&made);

  // Not modal: hidden, and the owner gets the focus back.
  made.show();
  made.setFocus();
  made.dismiss(9);
  // Outside a modal loop nobody receives a return value, but the result is kept and can still be
  // asked for.
  EXPECT_EQ(made.result(), 9u);
  EXPECT_FALSE(made.isVisible());
  EXPECT_TRUE(owner.hasFocus());

  // Neither owner nor parent object: nothing to give the focus to.
  IFrameWindow& alone = frame(IFrameWindow::titleBar);
  alone.show();
  alone.setFocus();
  alone.dismiss(1);
  EXPECT_FALSE(alone.isVisible());

  // Here one window is both parent and owner, a combination in which a frame cannot be run
  // modally.
  IFrameWindow& ownedByParent = frame(IFrameWindow::titleBar, "x", 30, &owner, &owner);
  EXPECT_THROW(ownedByParent.showModally(), IInvalidParameter);
}

// The scripted user works inside the modal loop: each step runs with the
// frame up when the loop has nothing to read, looks at it and types into
// it, and the loop reads what it typed before the next step.
TEST_F(FrameTest, AScriptLooksAtAndTypesIntoAFrameShownModally)
{
  IWindow& owner = makeWindow();
  IFrameWindow& made = frame(IFrameWindow::titleBar | IFrameWindow::systemMenu, "modal", 30, nullptr, &owner);
  IEntryField field(FID_CLIENT, &made, &made, IRectangle(0, 0, 10, 10));
  Dismisser dismisser(made);
  dismisser.handleEventsFor(&made);
  std::vector<std::string> seen;
  // Both steps and locals are shared by reference, and the steps run inside showModally further
  // down, not here. All of them must therefore be queued before that call.
  nexa::sim::queueModalStep([&](HWND up) {
    EXPECT_EQ(up, made.handle().handleValue());
    EXPECT_TRUE(made.isVisible());
    EXPECT_TRUE(made.isModal());
    EXPECT_TRUE(field.hasFocus()) << "the frame passed the focus to its client";
    nexa::sim::typeText("Ann");
  });
  nexa::sim::queueModalStep([&](HWND) {
    // The loop has read the three letters by now, so the field already holds "Ann"; the step that
    // typed them could not have seen that itself.
    seen.push_back(std::string(field.text()));
    nexa::sim::typeText(" Lee");
  });
  nexa::sim::queueModalStep([&](HWND) {
    seen.push_back(std::string(field.text()));
    nexa::sim::pressKey(VK_ESC);  // cancels a frame run modally
  });
  EXPECT_EQ(made.showModally(), DID_CANCEL);
  EXPECT_EQ(seen, (std::vector<std::string>{"Ann", "Ann Lee"}));
  EXPECT_FALSE(made.isVisible());
  EXPECT_FALSE(made.isModal());
  dismisser.stopHandlingEventsFor(&made);
}

TEST_F(FrameTest, AScriptWorksADialogLoadedFromItsTemplate)
{
  IWindow& owner = makeWindow();
  IFrameWindow dialog(resource(23), &owner);
  ASSERT_TRUE(dialog.isDialogFrame());
  // Wraps the control with id 2 that the template created, so the field is not made a second time.
  IEntryField name(2, &dialog);
  Dismisser dismisser(dialog);
  dismisser.handleEventsFor(&dialog);
  std::string title, typed;
  nexa::sim::queueModalStep([&](HWND up) {
    title = textOf(up);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(name.hasFocus()) << "the first tab item";
    nexa::sim::typeText("Ann");
  });
  nexa::sim::queueModalStep([&](HWND) {
    typed = std::string(name.text());
    nexa::sim::typeText("\n");  // the default push button, OK
  });
  // The new line pressed the default button, its command carried id 3, and the Dismisser made that
  // the result.
  EXPECT_EQ(dialog.showModally(), 3u);
  EXPECT_EQ(title, "Settings");
  EXPECT_EQ(typed, "Ann");
  // Dismissing only hides the dialog. Its window and controls still exist, so a program can read
  // the fields after the modal call.
  EXPECT_EQ(name.text(), "Ann");
  EXPECT_FALSE(dialog.isVisible());
  dismisser.stopHandlingEventsFor(&dialog);
}

// A script that ends nothing (a slip: a letter typed where a key that ends
// the frame was meant) does not leave the test waiting: with its steps used
// up and the frame still up, the scripted user closes it, as a person would.
// A loop that took no step waits for a message, as for a person.
TEST_F(FrameTest, AScriptThatEndsNothingClosesTheModalFrame)
{
  IWindow& owner = makeWindow();
  IFrameWindow& made = frame(IFrameWindow::titleBar | IFrameWindow::systemMenu, "modal", 30, nullptr, &owner);
  // The close at the end of the script would otherwise destroy the frame, and the field is still
  // read after the loop.
  made.setDestroyOnClose(false);
  IEntryField field(FID_CLIENT, &made, &made, IRectangle(0, 0, 10, 10));
  // The only step types a letter, which ends nothing. With no step left the frame is closed, and a
  // close answers 2, the value of DID_CANCEL.
  nexa::sim::queueModalStep([](HWND) { nexa::sim::typeText("x"); });
  EXPECT_EQ(made.showModally(), 2u) << "closed";
  EXPECT_EQ(field.text(), "x");
  EXPECT_FALSE(made.isVisible());
}

// Answers a command by setting the result and destroying its own frame.
class SelfDestroyer : public ICommandHandler {
public:
  // The flag chooses whether the frame leaves its modal state through dismiss() before it is
  // destroyed, or only has its result set and is still modal when its window goes.
  explicit SelfDestroyer(bool dismissFirst) : dismissFirst(dismissFirst) {}

protected:
  Boolean command(ICommandEvent& event) override
  {
    auto* frame = static_cast<IFrameWindow*>(event.window());
    if (dismissFirst)
      frame->dismiss(event.commandId());
    else
      frame->setResult(event.commandId());
    // The handler must not touch the frame after its window is destroyed, except that the object
    // itself lasts until this dispatch ends.
    WinDestroyWindow(frame->handle());
    return true;
  }

private:
  bool dismissFirst;
};

TEST_F(FrameTest, AnAutoDeleteFrameDestroyedInItsModalLoopStillAnswers)
{
  // The object goes when the command's dispatch ends, inside the loop; its
  // result reaches the caller all the same.
  for (bool dismissFirst : {false, true}) {
    SCOPED_TRACE(dismissFirst ? "dismissed, then destroyed" : "answered, then destroyed");
    IWindow& owner = makeWindow();
    // Made with new and not through frame(): an object that deletes itself must not also be owned
    // by the fixture, which would delete it again.
    auto* made = new IFrameWindow(resource(30), nullptr, &owner, kPlace,
                                  IFrameWindow::titleBar | IFrameWindow::systemMenu, "modal");
    made->setAutoDeleteObject(true);
    SelfDestroyer destroyer(dismissFirst);
    destroyer.handleEventsFor(made);
    // The handle is copied while the object exists, because after showModally the pointer no
    // longer refers to anything.
    const IWindowHandle handle = made->handle();
    // The command id is 7 in both rounds, so an answer of 7 would mean that the close did not
    // replace the result set by the handler.
    made->postEvent(WM_COMMAND, IEventParameter1(0x10007ul));
    // Destroying the frame closes it: the answer is the close's.
    EXPECT_EQ(made->showModally(), DID_CANCEL);
    EXPECT_FALSE(WinIsWindow(0, handle));
    EXPECT_EQ(IWindow::windowWithHandle(handle), nullptr);
  }
}

// An owned frame that takes itself off its owner's Window menu as it
// closes, as a program that lists its windows there does.
class WindowMenuEntry : public IFrameHandler {
public:
  // All entries write to the same list, which belongs to the test and has to outlive the last
  // close.
  WindowMenuEntry(unsigned long item, std::vector<std::string>& left) : item(item), left(left) {}

protected:
  Boolean closed(IFrameEvent& event) override
  {
    // Wraps the menu bar the owner already has. If the owner were closed first there would be no
    // whole menu to work on, which is what this handler detects.
    IMenuBar bar(dynamic_cast<IFrameWindow*>(event.frameWindow()->owner()), IMenuBar::wrapper);
    bar.deleteItem(item);
    std::string names;
    // Ids are taken to run from 701 without a gap, so the higher entry has to be removed first.
    // After 702 goes, one item is left and 701 reads "One"; after 701 goes, the count is 0 and the
    // text is empty.
    for (unsigned long i = 0, n = bar.numberOfItems(kWindowMenu); i < n; ++i)
      names += std::string(i ? " " : "") + static_cast<char*>(bar.menuItem(kWindowMenu + 1 + i).text());
    left.push_back(names);
    // The base class still has to see the close, so that the frame handles it as usual.
    return IFrameHandler::closed(event);
  }

public:
  static constexpr unsigned long kWindowMenu = 700;

private:
  unsigned long item;
  std::vector<std::string>& left;
};

// The person closes the main frame from its system menu while it owns two
// frames: they close first, while its menu bar is whole, each taking its
// entry off the Window menu, and then the main frame goes, all of it.
TEST_F(FrameTest, OwnedFramesCloseWhileTheirOwnerIsWhole)
{
  IFrameWindow& main = frame(IFrameWindow::titleBar | IFrameWindow::systemMenu, "Main");
  {
    IMenuBar bar(&main, IMenuBar::emptyMenu);
    // The menu bar object ends with this block, but the menu window must stay on the frame for the
    // handlers to find.
    bar.setAutoDestroyWindow(false);
    bar.addText(WindowMenuEntry::kWindowMenu, "~Window").addSubmenu(WindowMenuEntry::kWindowMenu);
    bar.addText(WindowMenuEntry::kWindowMenu + 1, "One", WindowMenuEntry::kWindowMenu);
    bar.addText(WindowMenuEntry::kWindowMenu + 2, "Two", WindowMenuEntry::kWindowMenu);
  }
  std::vector<std::string> left;  // the Window menu's entries as each owned frame closed
  // The handlers are attached by address, so they are held through pointers and do not move when
  // the vector grows.
  std::vector<std::unique_ptr<WindowMenuEntry>> entries;
  std::vector<IWindowHandle> windows{main.handle()};
  // The frame made first gets the second entry, 702. The expected list below thus also fixes the
  // order: the frame made first closes first.
  for (unsigned long item : {WindowMenuEntry::kWindowMenu + 2, WindowMenuEntry::kWindowMenu + 1}) {
    IFrameWindow& owned = frame(IFrameWindow::titleBar, "Owned", 30, nullptr, &main);
    entries.push_back(std::make_unique<WindowMenuEntry>(item, left));
    entries.back()->handleEventsFor(&owned);
    windows.push_back(owned.handle());
  }
  main.show().setFocus();
  nexa::sim::pumpMessages();
  ASSERT_TRUE(nexa::sim::clickFrameButton(main.handle(), ISystemMenu::closeId));
  // The click starts the close, and the messages pumped here carry it out. An error thrown by a
  // handler that finds its owner half gone would come out at this point.
  EXPECT_NO_THROW(nexa::sim::pumpMessages());
  EXPECT_EQ(left, (std::vector<std::string>{"One", ""})) << "each saw the Window menu whole";
  for (const IWindowHandle& h : windows)
    EXPECT_FALSE(WinIsWindow(0, h)) << "every frame went";
  EXPECT_EQ(IWindow::windowWithHandle(windows[0]), nullptr);
}

TEST_F(FrameTest, ReplacingTheClient)
{
  IFrameWindow& made = frame(IFrameWindow::titleBar | IFrameWindow::Style(IWindow::visible));
  // The child becomes the client through its id alone; no setClient call has told the frame about
  // it yet.
  IWindow& first = makeWindow(made.handle(), 0, 0, 10, 10, "EventTest", 0, FID_CLIENT);
  made.update();
  EXPECT_EQ(made.client(), &first);

  nexa::sim::startSpy(made.handle());
  made.setClient(&first);
  for (const auto& m : nexa::sim::stopSpy(made.handle()))
    EXPECT_NE(m.msg, WM_UPDATEFRAME) << "the same client: no layout";

  // The old client is given the focus on purpose: the replacement has to take it over, and without
  // this line the focus check below would prove nothing.
  first.setFocus();
  // Made as a child of the desktop with an id of its own, so the checks show that setClient gives
  // it a new parent, the client id and the client rectangle.
  IWindow& second = makeWindow(HWND_DESKTOP);
  made.setClient(&second);
  EXPECT_EQ(made.clientHandle(), second.handle());
  EXPECT_EQ(second.id(), FID_CLIENT);
  EXPECT_TRUE(second.hasFocus());
  // The old client is not destroyed but parked under the object window, where it is out of sight
  // and can be used again. Setting a null client does the same with the second one.
  EXPECT_EQ(WinQueryWindow(first.handle(), QW_PARENT), HWND_OBJECT);
  EXPECT_EQ(second.rect(), made.clientRectFor(IRectangle(made.size())));

  made.setClient(nullptr);
  EXPECT_EQ(made.clientHandle(), 0u);
  EXPECT_EQ(WinQueryWindow(second.handle(), QW_PARENT), HWND_OBJECT);
}

TEST_F(FrameTest, ColoursControlHandlesAndIcons)
{
  IFrameWindow& made = frame(IFrameWindow::titleBar | IFrameWindow::systemMenu);
  EXPECT_EQ(made.color(IFrameWindow::background).rgbValue(), IGUIColor(IGUIColor::windowBackground).rgbValue());
  EXPECT_EQ(made.color(IFrameWindow::shadow).rgbValue(), IGUIColor(IGUIColor::dropShadow).rgbValue());
  EXPECT_EQ(made.color(IFrameWindow::borderColor).rgbValue(), IGUIColor(IGUIColor::windowFrame).rgbValue());
  // A colour that was set replaces the system's default, and the frame then answers that one.
  made.setColor(IFrameWindow::background, IColor(1, 2, 3));
  EXPECT_EQ(made.color(IFrameWindow::background).rgbValue(), IColor(1, 2, 3).rgbValue());
  EXPECT_THROW(made.color(IFrameWindow::ColorArea(7)), IInvalidParameter);
  EXPECT_THROW(made.setColor(IFrameWindow::ColorArea(7), IColor(0, 0, 0)), IInvalidParameter);
  EXPECT_EQ(frame(IFrameWindow::titleBar | IFrameWindow::dialogBackground)
                .color(IFrameWindow::disabledBackground).rgbValue(), IGUIColor(IGUIColor::dialogBackground).rgbValue());

  EXPECT_NE(made.frameControlHandle(IFrameWindow::titleBar), 0u);
  // The lookup wants exactly one control: two styles together give 0, and so does a control the
  // frame was not created with.
  EXPECT_EQ(made.frameControlHandle(IFrameWindow::titleBar | IFrameWindow::systemMenu), 0u);
  EXPECT_EQ(made.frameControlHandle(IFrameWindow::menuBar), 0u);

  // Counts the loaded pointers around the block: one more while the frame holds its icon, however
  // often icon() is asked, and the old number when the frame has gone.
  const ULONG pointers = nexa::sim::livePointerCount();
  {
    IFrameWindow withIcon(resource(30), nullptr, nullptr, kPlace, IFrameWindow::titleBar);
    withIcon.setIcon(resource(12));
    EXPECT_NE(withIcon.icon(), 0u);
    EXPECT_EQ(withIcon.icon(), withIcon.icon());
    EXPECT_EQ(nexa::sim::livePointerCount(), pointers + 1) << "one shared load, held by the frame";
  }
  EXPECT_EQ(nexa::sim::livePointerCount(), pointers) << "the frame's icon goes with it";
}

// The system menu shows the frame's icon once it has one.
TEST_F(FrameTest, TheSystemMenuShowsTheFramesIcon)
{
  IFrameWindow& made = frame(IFrameWindow::titleBar | IFrameWindow::systemMenu);
  made.show();
  const HWND sysMenu = made.frameControlHandle(IFrameWindow::systemMenu);
  ASSERT_NE(sysMenu, 0u);
  constexpr ULONG folder = 0xF8D060;  // the front of the system's folder picture
  // Pumps first, so that pending painting is done before the picture is taken, and then counts the
  // pixels of exactly this colour.
  auto folderPixels = [&] {
    nexa::sim::pumpMessages();
    nexa::sim::Image image;
    EXPECT_TRUE(nexa::sim::windowPixels(sysMenu, image));
    return std::count(image.pixels.begin(), image.pixels.end(), folder);
  };
  // Without an icon the colour must not occur at all; otherwise the count after setIcon would
  // prove nothing.
  EXPECT_EQ(folderPixels(), 0);
  made.setIcon(IPointerHandle(WinQuerySysPointer(HWND_DESKTOP, SPTR_FOLDER, FALSE)));
  EXPECT_GT(folderPixels(), 20);
  // The picture is written to be looked at; no check depends on it.
  nexa::sim::writeWindowPng(made.handle(), (testing::TempDir() + "frame_icon.png").c_str());
}

TEST_F(FrameTest, FlashingAndNoWindow)
{
  IFrameWindow& made = frame(IFrameWindow::titleBar);
  made.beginFlashing();
  EXPECT_TRUE(made.isFlashing());
  made.endFlashing();
  EXPECT_FALSE(made.isFlashing());
  const ULONG windows = nexa::sim::liveWindowCount();
  {
    // With this style the object exists but no window is made for it, so it is not valid and the
    // window count stays the same.
    IFrameWindow none(resource(30), nullptr, nullptr, kPlace, IFrameWindow::noWindow);
    EXPECT_FALSE(none.isValid());
  }
  EXPECT_EQ(nexa::sim::liveWindowCount(), windows);
}

TEST(FrameDemo, ShowsTitleMenuAndTheChosenColour)
{
  // The example writes frame.png into the folder it is given.
  const std::string folder = testing::TempDir() + "frame_demo_" + std::to_string(::getpid());
  std::filesystem::create_directories(folder);
  const std::string png = folder + "/frame.png";
  const std::string command = std::string(FRAME_DEMO) + " " + folder + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::readPng(png.c_str(), image));
  const LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  const LONG title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  const LONG menu = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  // Counts the pixels that differ from the background in a rectangle whose upper limits are not
  // part of it. A text is thus found by its ink, without depending on the font's exact shapes.
  const auto inkIn = [&](ULONG x0, ULONG x1, ULONG y0, ULONG y1, ULONG background) {
    ULONG ink = 0;
    for (ULONG y = y0; y < y1; ++y)
      for (ULONG x = x0; x < x1; ++x)
        ink += image.at(x, y) != background;
    return ink;
  };
  // The title bar: its colour with the title's ink in the middle.
  const ULONG titleY = ULONG(border + title / 2);
  // The sample is taken to the right of a square as wide as the title bar is high, at half its
  // height, where the bar shows its plain colour. The same value then serves as background for the
  // title's ink.
  const auto titleColour = image.at(ULONG(border + title + 4), titleY);
  EXPECT_EQ(titleColour, ULONG(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0)));
  EXPECT_GT(inkIn(image.width / 3, image.width * 2 / 3, ULONG(border), ULONG(border + title), titleColour), 20u);
  // The menu bar: menu colour with item texts at its left.
  const ULONG menuTop = ULONG(border + title);
  const auto menuColour = ULONG(WinQuerySysColor(HWND_DESKTOP, SYSCLR_MENU, 0));
  // The right end of the bar is sampled because the item texts stand at the left.
  EXPECT_EQ(image.at(image.width - ULONG(border) - 2, menuTop + 1), menuColour);
  EXPECT_GT(inkIn(ULONG(border), ULONG(border) + 60, menuTop, menuTop + ULONG(menu), menuColour), 20u);
  // The client, green after the user's choice.
  const ULONG client = image.at(image.width / 2, image.height / 2 + 20);
  // The pixel holds red, green and blue from the high byte down. Green only has to exceed both
  // others, so the exact shade does not matter: 0x20C040 would pass, as 0xC0 is above 0x20 and
  // 0x40.
  EXPECT_GT((client >> 8) & 0xFF, (client >> 16) & 0xFF);
  EXPECT_GT((client >> 8) & 0xFF, client & 0xFF);
  std::filesystem::remove_all(folder);
}

}  // namespace
