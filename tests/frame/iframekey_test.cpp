// Frames and the help window as a person works them with the keys and the
// pointer, through the library: Alt+F4 through the frame handler's close
// path, the title bar and the sizing border heard by the library's
// handlers, and the help window that takes the keys and gives them back at
// Esc and Alt+F4. Each gesture runs typed ahead and one by one.
#include "evtfix.hpp"

#include <ifrmevt.hpp>
#include <ifrmhdr.hpp>
#include <iframe.hpp>
#include <ihelpwin.hpp>
#include <ireslib.hpp>
#include <isizeevt.hpp>

#include <nexa/sim.h>
#include <paced.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace evtfix;
using paced::alt;
using paced::Pace;
using paced::press;
using paced::type;

namespace {

IResourceId resource(unsigned long id)
{
  static IResourceLibrary executable;
  return IResourceId(id, executable);
}

// A frame (id 60, whose help table 61 lists the field 5) with a client
// holding an entry field that has the focus.
class FrameKeysTest : public EventTest, public ::testing::WithParamInterface<Pace> {
protected:
  void SetUp() override
  {
    EventTest::SetUp();
    frame = std::make_unique<IFrameWindow>(resource(60), nullptr, nullptr, IRectangle(IPoint(100, 200), ISize(400, 300)),
                                           IFrameWindow::classDefaultStyle, "Editor");
    const HWND handle = frame->handle().handleValue();
    client = WinCreateWindow(handle, "EventTest", "", WS_VISIBLE, 0, 0, 10, 10, handle, HWND_TOP, FID_CLIENT, nullptr,
                             nullptr);
    field = WinCreateWindow(client, WC_ENTRYFIELD, "", WS_VISIBLE, 10, 10, 150, 24, client, HWND_TOP, 5, nullptr,
                            nullptr);
    WinSendMsg(handle, WM_UPDATEFRAME, 0, 0);
    frame->show();
    WinSetFocus(HWND_DESKTOP, field);
    nexa::sim::pumpMessages();
  }
  void TearDown() override
  {
    help.reset();
    frame.reset();
    if (!library.empty())
      std::filesystem::remove(library);
    EventTest::TearDown();
  }

  // A help window for the frame with the panels of the field (705) and of
  // opening (702).
  IHelpWindow& withHelp()
  {
    library = (std::filesystem::temp_directory_path() /
               ("voskui-framekeys-" + std::to_string(::getpid()) + ".hlp"))
                  .string();
    std::ofstream(library) << ".HELPLIBRARY 1\n:panel 700 frame The frame\nAll of it.\n"
                              ":panel 702 open Opening\nOpens.\n:panel 705 field The field\nA field.\n";
    help = std::make_unique<IHelpWindow>(resource(61), frame.get());
    help->addLibraries(library.c_str());
    return *help;
  }
  nexa::sim::HelpInstanceState helpState() const
  {
    return nexa::sim::helpInstance(help->handle().handleValue()).value_or(nexa::sim::HelpInstanceState{});
  }

  static void play(const std::vector<paced::Step>& steps) { paced::play(GetParam(), steps); }
  static std::string textOf(HWND hwnd)
  {
    char text[64] = {};
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
  }
  static bool quitWaits()
  {
    QMSG qmsg{};
    return WinPeekMsg(0, &qmsg, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE);
  }

  std::unique_ptr<IFrameWindow> frame;
  std::unique_ptr<IHelpWindow> help;
  std::string library;
  HWND client = 0, field = 0;
};

INSTANTIATE_TEST_SUITE_P(Paces, FrameKeysTest, ::testing::Values(Pace::typedAhead, Pace::oneByOne),
                         paced::paceName);

// ---- The help window ----

TEST_P(FrameKeysTest, TheHelpWindowTakesTheKeysAndEscOrAltF4GivesThemBack)
{
  withHelp();
  const struct {
    const char* what;
    paced::Step close;
  } cases[] = {{"Esc", press(VK_ESC)}, {"Alt+F4", alt(VK_F4)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WinSetWindowText(field, "");
    play({press(VK_F1)});
    const HWND cover = helpState().coverPage;
    ASSERT_NE(cover, 0u);
    EXPECT_EQ(helpState().panel, 705u);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), cover) << "the help window is the active window";
    EXPECT_EQ(WinQueryWindow(WinQueryFocus(HWND_DESKTOP), QW_PARENT), cover) << "and has the keys";
    // The picture: the help window's title bar in the active colours.
    nexa::sim::Image image;
    ASSERT_TRUE(nexa::sim::windowPixels(WinWindowFromID(cover, FID_TITLEBAR), image));
    EXPECT_EQ(image.at(5, image.height / 2), static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0)));

    play({c.close, type("zz")});
    EXPECT_FALSE(WinIsWindowVisible(cover)) << "closed";
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field) << "the focus back where it was";
    EXPECT_EQ(textOf(field), "zz") << "the keys after it reach the field";
    EXPECT_TRUE(frame->isValid()) << "the frame is not closed";
    EXPECT_FALSE(quitWaits()) << "the program goes on";
  }
  // F1, the keys to close and the text typed all ahead in one line.
  WinSetWindowText(field, "");
  play({press(VK_F1), press(VK_ESC), type("ab")});
  EXPECT_EQ(textOf(field), "ab");
}

TEST_P(FrameKeysTest, EscGoesBackAPanelBeforeItClosesTheHelpWindow)
{
  IHelpWindow& window = withHelp();
  play({press(VK_F1)});
  window.show(IResourceId(702));  // the application shows another panel meanwhile
  const HWND cover = helpState().coverPage;
  EXPECT_EQ(helpState().panel, 702u);
  play({press(VK_ESC)});
  EXPECT_TRUE(WinIsWindowVisible(cover));
  EXPECT_EQ(helpState().panel, 705u) << "back one panel";
  EXPECT_EQ(textOf(cover), "The field");
  play({press(VK_ESC), type("z")});
  EXPECT_FALSE(WinIsWindowVisible(cover));
  EXPECT_EQ(textOf(field), "z");
}

// ---- Alt+F4 through the frame handler ----

// A frame handler whose close asks first: the person says no.
class AskingHandler : public IFrameHandler {
public:
  int asked = 0;

protected:
  Boolean closed(IFrameEvent&) override
  {
    ++asked;
    return true;  // "Save changes?" Cancel: the frame stays
  }
};

TEST_P(FrameKeysTest, AltF4ClosesTheFrameThroughItsHandler)
{
  AskingHandler asking;
  asking.handleEventsFor(frame.get());
  play({type("a"), alt(VK_F4), type("b")});
  EXPECT_EQ(asking.asked, 1) << "the frame asked";
  EXPECT_TRUE(frame->isValid());
  EXPECT_EQ(textOf(field), "ab") << "no key lost on the way";
  asking.stopHandlingEventsFor(frame.get());
  // Without it, the default close destroys the frame.
  const HWND handle = frame->handle().handleValue();
  play({alt(VK_F4)});
  EXPECT_FALSE(WinIsWindow(0, handle));
}

// ---- The title bar and the sizing border ----

class Sizes : public IResizeHandler {
public:
  std::vector<ISize> sizes;

protected:
  Boolean windowResize(IResizeEvent& event) override
  {
    sizes.push_back(event.newSize());
    return false;
  }
};

// The moves a handler hears: WM_WINDOWPOSCHANGED with SWP_MOVE.
class Moves : public IHandler {
public:
  std::vector<IPoint> moves;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    if (event.id() == WM_WINDOWPOSCHANGED) {
      const auto* pos = reinterpret_cast<const SWP*>(event.parameter1().asULong());
      if (pos && (pos->fl & SWP_MOVE))
        moves.push_back(IPoint(pos->x, pos->y));
    }
    return false;
  }
};

TEST_P(FrameKeysTest, TheLibrarysHandlersHearTheMovesAndSizesOfTheFrame)
{
  Sizes sizes;
  Moves moves;
  sizes.handleEventsFor(frame.get());
  moves.handleEventsFor(frame.get());
  const HWND handle = frame->handle().handleValue();
  const HWND title = WinWindowFromID(handle, FID_TITLEBAR);
  const POINTL grip = nexa::sim::screenPoint(title, POINTL{20, 5});
  play({[&] { nexa::sim::drag(grip, {grip.x + 30, grip.y - 20}, 1, 3); }, type("x")});
  EXPECT_EQ(frame->position(), IPoint(130, 180));
  ASSERT_EQ(moves.moves.size(), 1u);
  EXPECT_EQ(moves.moves[0], IPoint(130, 180));
  EXPECT_TRUE(sizes.sizes.empty()) << "a move is no resize";

  const POINTL border = nexa::sim::screenPoint(handle, POINTL{399, 150});
  play({[&] { nexa::sim::drag(border, {border.x + 62, border.y}, 1, 2); }, type("y")});
  EXPECT_EQ(frame->size(), ISize(462, 300));
  ASSERT_EQ(sizes.sizes.size(), 1u);
  EXPECT_EQ(sizes.sizes[0], ISize(462, 300));
  EXPECT_EQ(textOf(field), "xy");
  sizes.stopHandlingEventsFor(frame.get());
  moves.stopHandlingEventsFor(frame.get());
}

}  // namespace
