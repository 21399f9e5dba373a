// Help windows, message boxes and the help handler against the help manager
// module and the scripted user.
#include "evtfix.hpp"

#include <iapp.hpp>
#include <icmdevt.hpp>
#include <icmdhdr.hpp>
#include <ientryfd.hpp>
#include <ierrinfo.hpp>
#include <iframe.hpp>
#include <ihelpbnd.hpp>
#include <ihelphdr.hpp>
#include <ihelpwin.hpp>
#include <imsgbox.hpp>
#include <ireslib.hpp>

#include <nexa/sim.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace evtfix;

namespace {

const IRectangle kPlace(IPoint(50, 60), ISize(400, 300));

// The library is a function-local static, so it is built at the first call and the ids made here
// all name resources of that one library.
IResourceId resource(unsigned long id)
{
  static IResourceLibrary executable;
  return IResourceId(id, executable);
}

// Fixture with a scratch directory of help libraries and owned frames and help windows. The
// references that frame() and help() return stay valid when the vectors grow, because the vectors
// hold pointers and the objects themselves do not move.
class HelpTest : public EventTest {
protected:
  void SetUp() override
  {
    EventTest::SetUp();
    // The process id and the test's name are both part of the path, so tests running at the same
    // time in separate processes do not write over each other's libraries.
    dir = std::filesystem::temp_directory_path() /
          ("voskui-help-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    // The two good libraries differ in path, panel number and panel name, so a list that holds
    // both can be told from a list that holds one.
    libraryA = write("a.hlp", ".HELPLIBRARY 1\n:panel 100 intro Introduction\nHello.\n");
    libraryB = write("b.hlp", ".HELPLIBRARY 1\n:panel 200 more More\nMore.\n");
    // The header line is absent, which is what makes the help manager refuse this file although it
    // can be opened.
    broken = write("x.hlp", "no library\n");
  }
  void TearDown() override
  {
    // The help windows go before the frames they may be associated with. The scripted steps,
    // answers and box records follow, so that leftovers of a test that stopped early do not answer
    // boxes in the next one.
    helpWindows.clear();
    frames.clear();
    nexa::sim::clearModalSteps();
    nexa::sim::clearMessageBoxAnswers();
    nexa::sim::clearMessageBoxes();
    EventTest::TearDown();
    // The directory goes last, when the help instances that name files in it are gone.
    std::filesystem::remove_all(dir);
  }

  std::string write(const char* name, const std::string& contents)
  {
    // Binary mode keeps each newline a single byte on any platform. The stream is a temporary that
    // closes at the end of this statement, so the file is complete before its path is handed out.
    std::ofstream(dir / name, std::ios::binary) << contents;
    return (dir / name).string();
  }
  IFrameWindow& frame(const char* title = "Frame")
  {
    frames.push_back(std::make_unique<IFrameWindow>(resource(30), nullptr, nullptr, kPlace,
                                                    IFrameWindow::classDefaultStyle, title));
    return *frames.back();
  }
  // A help window made here lives until TearDown or until a test clears the vector. Tests that
  // need an earlier end declare their own IHelpWindow on the stack.
  IHelpWindow& help(IFrameWindow* forFrame)
  {
    helpWindows.push_back(std::make_unique<IHelpWindow>(forFrame));
    return *helpWindows.back();
  }
  // Reads the help manager's own record of the instance, so tests compare against that and not
  // against what the IHelpWindow object remembers. An unknown handle fails the test but still
  // yields an empty state, so the caller can go on without touching an empty optional.
  static nexa::sim::HelpInstanceState state(const IHelpWindow& window)
  {
    auto found = nexa::sim::helpInstance(window.handle().handleValue());
    EXPECT_TRUE(found);
    return found.value_or(nexa::sim::HelpInstanceState{});
  }
  // The help messages the instance got while f ran, as (message, mp1, mp2);
  // a text parameter is shown as its characters, read when it arrived.
  struct Sent {
    ULONG msg;
    // Either the characters mp1 pointed to or mp1 as a decimal number. A panel shown by number 100
    // gives "100" with second 0, and one shown by name gives "intro" with second 1.
    std::string first;
    MPARAM second;
    // Memberwise equality lets EXPECT_EQ compare whole sequences, so a missing, extra or reordered
    // message fails as well as a wrong parameter.
    bool operator==(const Sent&) const = default;
  };
  // Passive listener: it answers false for each event, so the message goes on to the help manager
  // and the state a test reads afterwards has really changed.
  class Recorder : public IHandler {
  public:
    std::vector<Sent> sent;

  protected:
    Boolean dispatchHandlerEvent(IEvent& event) override
    {
      const ULONG msg = event.id();
      // Keeps the messages from HM_DISMISS_WINDOW to HM_SET_COVERPAGE_SIZE. Other window traffic
      // that f causes would make the expected sequences depend on unrelated details.
      if (msg < HM_DISMISS_WINDOW || msg > HM_SET_COVERPAGE_SIZE)
        return false;
      const MPARAM mp1 = event.parameter1().asULong(), mp2 = event.parameter2().asULong();
      // Decides whether mp1 is a pointer. HM_DISPLAY_HELP carries either kind and mp2 tells which;
      // reading a panel number such as 100 as an address would crash.
      const bool text = msg == HM_SET_LIBRARY_NAME || msg == HM_SET_HELP_WINDOW_TITLE ||
                        (msg == HM_DISPLAY_HELP && mp2 == HM_PANELNAME);
      // A null text parameter falls through to the number branch and is recorded as "0", which is
      // how a cleared library list shows up in the expectations.
      sent.push_back({msg, text && mp1 ? reinterpret_cast<const char*>(mp1) : std::to_string(mp1), mp2});
      return false;
    }
  };
  // Attaches the recorder just for the duration of f. The detaching line runs after f returns, so
  // f has to deal with its own exceptions, as the test of a refused library does by wrapping the
  // call in expectLibraryError.
  std::vector<Sent> sentTo(IHelpWindow& window, const std::function<void()>& f)
  {
    Recorder recorder;
    recorder.handleEventsFor(&window);
    f();
    recorder.stopHandlingEventsFor(&window);
    return recorder.sent;
  }

  std::filesystem::path dir;
  std::string libraryA, libraryB, broken;
  // Members are destroyed in reverse order of declaration, so with the frames declared first the
  // help windows go first here too, the same order TearDown uses.
  std::vector<std::unique_ptr<IFrameWindow>> frames;
  std::vector<std::unique_ptr<IHelpWindow>> helpWindows;
};

// ---- Binding ----

TEST_F(HelpTest, TheHelpManagerIsLoadedOnceForSeveralHelpWindows)
{
  // Taken before the first help window exists, because constructing that window is what loads the
  // module. The checks are relative, so modules loaded for other reasons do not matter.
  const ULONG before = nexa::sim::loadedModuleCount();
  IFrameWindow& first = frame();
  help(&first);
  help(&frame("Second"));
  EXPECT_EQ(nexa::sim::loadedModuleCount(), before + 1);
  helpWindows.clear();
  EXPECT_EQ(nexa::sim::loadedModuleCount(), before + 1);  // kept for the process
}

TEST_F(HelpTest, AFailedLoadRaisesItsErrorAndTheNextCallTriesAgain)
{
  IFrameWindow& owner = frame();
  const ULONG before = nexa::sim::loadedModuleCount();
  // Scripts one failure. The first construction uses it up, so the second one below meets a
  // working loader.
  nexa::sim::failNextCall("DosLoadModule", ERROR_MOD_NOT_FOUND);
  expectNamedError<IAccessError>([&] { IHelpWindow window(&owner); }, "DosLoadModule");
  // After the failed constructor neither a module nor a help instance is left behind.
  EXPECT_EQ(nexa::sim::loadedModuleCount(), before);
  EXPECT_TRUE(nexa::sim::helpInstances().empty());
  // Succeeds only if the failure was not remembered: the loader must be asked again, not answered
  // from a cached result.
  IHelpWindow window(&owner);
  EXPECT_EQ(IHelpWindow::helpWindow(&owner), &window);
}

// ---- Construction ----

TEST_F(HelpTest, TheCreatingConstructorsHandTheirRecordsToTheHelpManager)
{
  IFrameWindow& owner = frame();
  // The default module for help tables when the caller names none; the checks below compare
  // against it.
  const HMODULE userModule = ICurrentApplication::current().userResourceLibrary().handle();

  IHelpWindow& plain = help(&owner);
  nexa::sim::HelpInstanceState s = state(plain);
  // Without a table the field is plain 0, not 0xFFFF0000, so "no table" stays distinct from a
  // table with id 0.
  EXPECT_EQ(s.created.phtHelpTable, 0u);
  EXPECT_EQ(s.created.hmodHelpTableModule, userModule);
  EXPECT_EQ(s.created.pszHelpLibraryName, nullptr);
  EXPECT_EQ(s.associations, std::vector<HWND>{static_cast<HWND>(owner.handle().handleValue())});
  EXPECT_EQ(IWindow::windowWithHandle(plain.handle()), &plain);

  // 0x10028 does not fit in 16 bits. The low word 0x28 is kept and the high word becomes 0xFFFF,
  // which marks the field as a resource id and not a pointer, giving 0xFFFF0028. The null owner
  // leaves the associations empty.
  IHelpWindow withTable(resource(0x10028), nullptr);
  s = state(withTable);
  EXPECT_EQ(s.created.phtHelpTable, 0xFFFF0028u);  // the low 16 bits of the number
  EXPECT_EQ(s.created.hmodHelpTableModule, userModule);
  EXPECT_TRUE(s.associations.empty());

  // Counted before the inner block, so that the last check can show the count is back once both
  // the settings and the window are gone.
  const ULONG modules = nexa::sim::loadedModuleCount();
  {
    IHelpWindow::Settings settings;
    // Each setting gets a value of its own, so a field filled from the wrong setting shows up in
    // the checks below.
    settings.setTitle(resource(42))
        .setTutorial("Tutor")
        .setLibraries(libraryA.c_str())
        .setHelpTableModule("nxtestmod")
        .setMenuModule("nxtestmod")
        .setHelpForHelpPanel(100)
        .setHelpTable(7)
        .setActionBar(8)
        .setAcceleratorTable(9);
    IHelpWindow fromSettings(settings, &owner);
    // The help table module and the menu module have the same name, so the two settings together
    // raise the count by one.
    EXPECT_EQ(nexa::sim::loadedModuleCount(), modules + 1);
    s = state(fromSettings);
    EXPECT_EQ(s.createdTitle, "Help from the resources");
    EXPECT_EQ(s.createdTutorial, "Tutor");
    EXPECT_EQ(s.createdLibraries, libraryA);
    // The id 7 from the settings goes through the same packing as above: 0xFFFF0000 with 7 in the
    // low word.
    EXPECT_EQ(s.created.phtHelpTable, 0xFFFF0007u);
    EXPECT_NE(s.created.hmodHelpTableModule, userModule);
    EXPECT_EQ(s.created.hmodAccelActionBarModule, s.created.hmodHelpTableModule);
    EXPECT_EQ(s.created.idActionBar, 8u);
    EXPECT_EQ(s.created.idAccelTable, 9u);
    EXPECT_EQ(s.helpForHelpPanel, 100u);
    // The help manager's list of loaded tables shows the plain id 7 with its module, without the
    // 0xFFFF mark of the creation record.
    EXPECT_EQ(s.helpTables.back(), std::make_pair(ULONG{7}, s.created.hmodHelpTableModule));
    EXPECT_EQ(fromSettings.libraries(), libraryA.c_str());
    EXPECT_EQ(IHelpWindow::helpWindow(&owner), &fromSettings);
  }
  EXPECT_EQ(nexa::sim::loadedModuleCount(), modules);  // the owned modules went
}

TEST_F(HelpTest, ALibraryThatCannotBeHadIsNamedInTheError)
{
  IFrameWindow& owner = frame();
  // Nothing writes this file, so opening it fails, while the broken file opens and fails on its
  // first line. The two cases reach the same error id with different reasons in the text.
  const std::string missing = (dir / "none.hlp").string();
  const struct {
    std::string library;
    std::string text;
  } cases[] = {
      {missing, "WinCreateHelpInstance:A parameter is not valid. The help library \"" + missing +
                    "\" cannot be opened: " + missing + ": No such file or directory."},
      {broken, "WinCreateHelpInstance:A parameter is not valid. The help library \"" + broken + "\" (" + broken +
                   ") is malformed: line 1: a help library starts with the line \".HELPLIBRARY 1\"."},
  };
  for (const auto& c : cases) {
    IHelpWindow::Settings settings;
    settings.setLibraries(c.library.c_str());
    // Written out as try and catch because the error id, text() and what() are all compared, and
    // the full text holds paths known only at run time.
    try {
      IHelpWindow window(settings, &owner);
      ADD_FAILURE() << "no exception for " << c.library;
    } catch (const IAccessError& error) {
      EXPECT_EQ(error.errorId(), PMERR_INVALID_PARAMETER);
      EXPECT_EQ(error.text(), c.text);
      EXPECT_EQ(std::string(error.what()), c.text);
    }
  }
}

TEST_F(HelpTest, APanelsWholeTitleHeadsTheHelpWindow)
{
  // The titles have several words. The number and the name take the first two fields of a panel
  // line, and the whole rest of the line has to arrive as the title.
  const std::string library =
      write("titles.hlp", ".HELPLIBRARY 1\n:panel 100 intro Introduction to the program\nHello.\n"
                          ":panel 101 more More about files\nMore.\n");
  IHelpWindow::Settings settings;
  settings.setLibraries(library.c_str());
  IHelpWindow window(settings, &frame());
  // Looks up the cover page anew at each call, so the heading read belongs to the window that is
  // showing at that moment.
  auto heading = [&] {
    char text[100] = {};
    WinQueryWindowText(state(window).coverPage, sizeof text, text);
    return std::string(text);
  };
  window.show(IResourceId(100));
  EXPECT_EQ(heading(), "Introduction to the program");
  // Asks by panel name, while the call before asked by number; the heading has to follow either
  // way.
  window.show("more");
  EXPECT_EQ(heading(), "More about files");
}

TEST_F(HelpTest, AdoptingAndDestroying)
{
  // A zero handle is refused by the constructor, before there is an object whose destructor could
  // act on it.
  try {
    IHelpWindow adopted{IWindowHandle(0)};
    ADD_FAILURE();
  } catch (const IInvalidParameter& e) {
    EXPECT_NE(std::string(e.text()).find("helpWindowHandle!=0"), std::string::npos);
  }

  IFrameWindow& owner = frame();
  HWND instance = 0;
  {
    IHelpWindow made(&owner);
    instance = made.handle().handleValue();
  }
  // The handle was copied out beforehand because the object is gone here; an empty lookup means
  // the instance went with it.
  EXPECT_FALSE(nexa::sim::helpInstance(instance));

  // An adopted instance is destroyed with its object as well.
  HELPINIT init{};
  init.cb = sizeof init;
  // Creates the instance directly through the help manager, without an IHelpWindow, so there is
  // something to adopt.
  instance = IHelpManager::createHelpInstance(hab, &init);
  ASSERT_NE(instance, 0u);
  {
    IHelpWindow adopted{IWindowHandle(instance)};
    // The flag is false, yet the instance is gone after the block: the end of an adopted instance
    // does not hang on this flag.
    EXPECT_FALSE(adopted.isAutoDestroyWindow());
    EXPECT_EQ(adopted.handle().handleValue(), instance);
  }
  EXPECT_FALSE(nexa::sim::helpInstance(instance));

  // A window destroyed first is not destroyed again.
  auto doomed = std::make_unique<IHelpWindow>(&owner);
  // Destroys the instance behind the object's back. The object has to notice, or its destructor
  // would destroy a handle that is no longer its own.
  WinDestroyWindow(doomed->handle().handleValue());
  // The log starts after the explicit destroy above, so a WinDestroyWindow entry could come only
  // from the reset.
  nexa::sim::startCallLog();
  doomed.reset();
  for (const auto& call : nexa::sim::stopCallLog())
    EXPECT_NE(call.name, "WinDestroyWindow");
}

// ---- Operations ----

TEST_F(HelpTest, ShowSendsTheMessageOfEachKindOfHelp)
{
  IHelpWindow& window = help(&frame());
  const struct {
    IHelpWindow::HelpType type;
    ULONG msg;
  } cases[] = {
      {IHelpWindow::helpIndex, HM_HELP_INDEX},     {IHelpWindow::generalHelp, HM_EXT_HELP},
      {IHelpWindow::helpContents, HM_HELP_CONTENTS}, {IHelpWindow::keysHelp, HM_KEYS_HELP},
      {IHelpWindow::usingHelp, HM_DISPLAY_HELP},
  };
  // The five kinds each send exactly one message with both parameters zero. For usingHelp that is
  // HM_DISPLAY_HELP with 0, the same message that show(IResourceId(0)) sends below.
  for (const auto& c : cases)
    EXPECT_EQ(sentTo(window, [&] { window.show(c.type); }),
              (std::vector<Sent>{{c.msg, "0", 0}}))
        << c.type;
  // A value outside the enumeration sends no help message at all and raises nothing.
  EXPECT_TRUE(sentTo(window, [&] { window.show(IHelpWindow::HelpType(7)); }).empty());
  EXPECT_TRUE(sentTo(window, [&] { window.show(true); }).empty());

  EXPECT_EQ(sentTo(window,
                   [&] {
                     window.show(IResourceId(0));
                     window.show(IResourceId(100));
                     window.show("intro");
                     // A null name is sent with mp2 0 and not HM_PANELNAME, so it asks for help
                     // for help and the help manager is never told to read a name at address 0.
                     window.show(static_cast<const char*>(nullptr));
                     window.setTitle("T");
                     window.showPanelIds();
                     window.hidePanelIds();
                     window.replaceHelpForHelp(5);
                     window.hide();
                   }),
            (std::vector<Sent>{{HM_DISPLAY_HELP, "0", 0},
                               {HM_DISPLAY_HELP, "100", 0},
                               {HM_DISPLAY_HELP, "intro", 1},
                               {HM_DISPLAY_HELP, "0", 0},
                               {HM_SET_HELP_WINDOW_TITLE, "T", 0},
                               {HM_SET_SHOW_PANEL_ID, "1", 0},
                               {HM_SET_SHOW_PANEL_ID, "0", 0},
                               {HM_REPLACE_HELP_FOR_HELP, "5", 0},
                               {HM_DISMISS_WINDOW, "0", 0}}));
  // The recorder let the messages through, so the title and the replaced panel have reached the
  // help manager as well.
  EXPECT_EQ(state(window).title, "T");
  EXPECT_EQ(state(window).helpForHelpPanel, 5u);
}

TEST_F(HelpTest, SetActiveWindowSendsTheHandlesItHas)
{
  IFrameWindow& owner = frame();
  IFrameWindow& other = frame("Other");
  IHelpWindow& window = help(&owner);
  const MPARAM a = owner.handle().handleValue(), b = other.handle().handleValue();
  EXPECT_EQ(sentTo(window,
                   [&] {
                     // With a null first window both parameters are 0: the handle of the second is
                     // dropped, not sent alone.
                     window.setActiveWindow(nullptr, &other);
                     window.setActiveWindow(&owner, &other);
                     // Without a second window only mp2 becomes 0; the first handle is still sent.
                     window.setActiveWindow(&owner);
                   }),
            (std::vector<Sent>{{HM_SET_ACTIVE_WINDOW, "0", 0},
                               {HM_SET_ACTIVE_WINDOW, std::to_string(a), b},
                               {HM_SET_ACTIVE_WINDOW, std::to_string(a), 0}}));
}

TEST_F(HelpTest, AddLibrariesBuildsTheListAndTakesBackARefusedOne)
{
  IHelpWindow& window = help(&frame());
  // The names are joined by one blank. HM_SET_LIBRARY_NAME replaces the list, so the second
  // addLibraries has to send both names and not just the new one.
  const std::string both = libraryA + " " + libraryB;
  EXPECT_EQ(sentTo(window,
                   [&] {
                     window.addLibraries(libraryA.c_str());
                     window.addLibraries(libraryB.c_str());
                   }),
            (std::vector<Sent>{{HM_SET_LIBRARY_NAME, libraryA, 0}, {HM_SET_LIBRARY_NAME, both, 0}}));
  EXPECT_EQ(state(window).libraries, both);
  EXPECT_EQ(sentTo(window,
                   [&] {
                     // Null clears the list: mp1 goes out as 0, and the next call starts afresh
                     // with libraryA alone instead of appending it to the two earlier names.
                     window.addLibraries(nullptr);
                     window.addLibraries(libraryA.c_str());
                   }),
            (std::vector<Sent>{{HM_SET_LIBRARY_NAME, "0", 0}, {HM_SET_LIBRARY_NAME, libraryA, 0}}));

  std::vector<Sent> sent = sentTo(window, [&] {
    expectLibraryError([&] { window.addLibraries(broken.c_str()); }, 91, "ihelpwin",
                       "IHelpWindow::addLibraries(const char*)");
  });
  // Two messages for one call: first the list with the broken library, which is refused, then the
  // former list to put the help manager back. The error is raised with both sides agreeing on
  // libraryA.
  EXPECT_EQ(sent, (std::vector<Sent>{{HM_SET_LIBRARY_NAME, libraryA + " " + broken, 0},
                                     {HM_SET_LIBRARY_NAME, libraryA, 0}}));
  EXPECT_EQ(window.libraries(), libraryA.c_str());
  EXPECT_EQ(state(window).libraries, libraryA);
}

// Answers HM_SET_LIBRARY_NAME with a refusal, as a help manager may.
class RefusingHandler : public IHandler {
protected:
  // Answering true keeps the message from the help manager, so the result set here is what the
  // sender sees. Other messages pass untouched.
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    if (event.id() != HM_SET_LIBRARY_NAME)
      return false;
    event.setResult(HMERR_OPEN_LIB_FILE);
    return true;
  }
};

TEST_F(HelpTest, ARefusedEmptyListIsNoError)
{
  IHelpWindow& window = help(&frame());
  RefusingHandler refuse;
  refuse.handleEventsFor(&window);
  // The refusal that raises error 91 for a named library raises nothing here, since the list is
  // empty.
  window.addLibraries("");
  // An empty list reads back as the string "0", not as an empty string.
  EXPECT_EQ(window.libraries(), "0");
  refuse.stopHandlingEventsFor(&window);
}

TEST_F(HelpTest, MovingAndSizingNeedTheCoverPage)
{
  IHelpWindow& window = help(&frame());
  window.addLibraries(libraryA.c_str());
  // No panel has been shown yet, so there is no cover page to move. The call raises error 153,
  // while coverPageWindow() below merely returns a zero handle.
  expectLibraryError([&] { window.moveTo(IPoint(1, 2)); }, 153, "ihelpwin",
                     "IHelpWindow::moveTo(const IPoint&)");
  expectLibraryError([&] { window.sizeTo(ISize(1, 2)); }, 153, "ihelpwin",
                     "IHelpWindow::sizeTo(const ISize&)");
  EXPECT_EQ(window.coverPageWindow().handleValue(), 0u);

  // Showing a panel brings the cover page into being; the calls after this depend on it.
  window.show(IResourceId(100));
  const HWND cover = window.coverPageWindow().handleValue();
  ASSERT_NE(cover, 0u);
  window.moveSizeTo(IRectangle(IPoint(10, 20), ISize(300, 200)));
  window.moveTo(IPoint(40, 50));
  SWP swp{};
  WinQueryWindowPos(cover, &swp);
  // moveTo changed only the position: 10,20 became 40,50 and the size 300 by 200 from moveSizeTo
  // is kept. The sizeTo check below is the mirror image, keeping 40,50.
  EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}), (std::vector<LONG>{40, 50, 300, 200}));
  window.sizeTo(ISize(250, 120));
  WinQueryWindowPos(cover, &swp);
  EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}), (std::vector<LONG>{40, 50, 250, 120}));
  // Showing a panel opens neither an index nor a viewport, and the two getters report that as a
  // zero handle and a null pointer instead of raising.
  EXPECT_EQ(window.indexWindow().handleValue(), 0u);
  EXPECT_EQ(window.activeViewport(), nullptr);
}

TEST_F(HelpTest, HelpWindowFindsTheInstanceOfTheWindowOrItsFrame)
{
  IFrameWindow& owner = frame();
  IFrameWindow& lonely = frame("Lonely");
  IHelpWindow& window = help(&owner);
  // The child has no association of its own, so its lookup can succeed only by way of the owner
  // frame.
  IWindow& child = makeWindow(owner.handle().handleValue(), 0, 0, 10, 10);
  EXPECT_EQ(IHelpWindow::helpWindow(&owner), &window);
  EXPECT_EQ(IHelpWindow::helpWindow(&child), &window);
  EXPECT_EQ(IHelpWindow::helpWindow(&lonely), nullptr);
  // Associating with null cuts the tie to the frame while the help window itself lives on.
  window.associateWindow(nullptr);
  EXPECT_EQ(IHelpWindow::helpWindow(&owner), nullptr);
}

TEST_F(HelpTest, ResourceLibrariesLoadHelpTablesThroughTheHelpManager)
{
  IHelpWindow& window = help(&frame());
  resource(40).resourceLibrary().loadHelpTable(&window, 40);
  // The resources of the executable appear as module 0.
  EXPECT_EQ(state(window).helpTables.back(), std::make_pair(ULONG{40}, HMODULE{0}));
  // The name in the error includes the resource id, so a failing load can be traced to its table.
  expectNamedError<IAccessError>([&] { resource(99).resourceLibrary().loadHelpTable(&window, 99); },
                                 "WinLoadHelpTable(IResourceId:99)");
  window.setHelpTable(resource(40));
  // One entry from loadHelpTable and one from setHelpTable. The failed load of 99 added none, and
  // loading 40 twice is not folded into one.
  EXPECT_EQ(state(window).helpTables.size(), 2u);
}

// ---- Message boxes ----

class MessageBoxTest : public HelpTest {
protected:
  // The most recent box. If none was shown the test fails, but an empty record comes back, because
  // back() on an empty vector is undefined.
  nexa::sim::MessageBoxRecord lastBox()
  {
    auto boxes = nexa::sim::messageBoxes();
    EXPECT_FALSE(boxes.empty());
    return boxes.empty() ? nexa::sim::MessageBoxRecord{} : boxes.back();
  }
};

TEST_F(MessageBoxTest, SeveritiesImplyStylesAndResultsBecomeResponses)
{
  using M = IMessageBox;
  // The last row casts a number that is no severity and expects no style bits.
  const std::pair<M::Severity, unsigned long> styles[] = {
      {M::information, 0},    {M::warning, 0x28},           {M::actionFailed, 0x12},
      {M::recoverableError, 0x42}, {M::unrecoverableError, 0x40}, {M::Severity(9), 0}};
  for (auto [severity, style] : styles)
    EXPECT_EQ(M::severityStyle(severity).asUnsignedLong(), style) << severity;

  // The results 8 and 0 have no response of their own and become unknown.
  const std::pair<unsigned long, M::Response> responses[] = {
      {9, M::enter}, {1, M::ok},    {2, M::cancel}, {3, M::abort},   {4, M::retry},
      {5, M::ignore}, {6, M::yes},  {7, M::no},     {8, M::unknown}, {0, M::unknown}};
  for (auto [result, response] : responses)
    EXPECT_EQ(M::convertResponse(result), response) << result;
  // 0xFFFF means the box could not be shown, so it raises an error and is not turned into unknown.
  expectNamedError<IAccessError>([] { M::convertResponse(0xFFFF); }, "WinMsgBox");
}

TEST_F(MessageBoxTest, TheCaptionIsTheTitleOrTheOwnersTitleBar)
{
  using M = IMessageBox;
  // The moveable bit serves as a probe: it arrives as 0x4000 when the box has a caption and is
  // dropped to 0 when it has none.
  const M::Style style = M::okButton | M::moveable;
  M(nullptr).show("no title", style);
  EXPECT_EQ(lastBox().caption, "");
  EXPECT_EQ(lastBox().style, 0u);
  EXPECT_EQ(lastBox().owner, 0u);

  M titled(nullptr);
  titled.setTitle("Mine");
  titled.show("titled", style);
  EXPECT_EQ(lastBox().caption, "Mine");
  EXPECT_EQ(lastBox().style, 0x4000u);

  IFrameWindow& owner = frame("The owner's title");
  // No title was set, so the caption is taken from the owner's title bar, and with a caption the
  // box may be moveable again.
  M(&owner).show("owned", style);
  EXPECT_EQ(lastBox().caption, "The owner's title");
  EXPECT_EQ(lastBox().style, 0x4000u);
  EXPECT_EQ(lastBox().owner, owner.handle().handleValue());
  EXPECT_EQ(lastBox().parent, HWND_DESKTOP);

  // The object window and the desktop have no title bar to borrow from, so such a box looks like
  // one without an owner.
  for (IWindow* special : {IWindow::objectWindow(), IWindow::desktopWindow()}) {
    M(special).show("special", style);
    EXPECT_EQ(lastBox().caption, "");
    EXPECT_EQ(lastBox().style, 0u);
  }

  M fromResource(&owner);
  // A title set on the box wins over the owner's title bar, which would otherwise give the caption
  // as in the case above.
  fromResource.setTitle(resource(42));
  nexa::sim::answerMessageBox(MBID_OK);
  EXPECT_EQ(fromResource.show(resource(44), M::information), M::ok);
  EXPECT_EQ(lastBox().caption, "Help from the resources");
  EXPECT_EQ(lastBox().text, "A string for the box");
  // Id 45 is found in the message table, so the lookup must go on when there is no string with
  // that id.
  fromResource.show(resource(45), M::okButton);
  EXPECT_EQ(lastBox().text, "Only in the message table");
}

TEST_F(MessageBoxTest, ExceptionsAndErrorsShowWithTheirSeverity)
{
  IMessageBox box(nullptr);
  nexa::sim::answerMessageBox(MBID_RETRY);
  // The severity comes from the exception: a recoverable one offers Retry and Cancel with style
  // 0x42, an unrecoverable one only OK with 0x40.
  EXPECT_EQ(box.show(IInvalidRequest("Try again", 5, IException::recoverable)), IMessageBox::retry);
  EXPECT_EQ(lastBox().text, "Try again");
  EXPECT_EQ(lastBox().buttons, (std::vector<ULONG>{MBID_RETRY, MBID_CANCEL}));
  EXPECT_EQ(lastBox().style, 0x42u);
  box.show(IInvalidRequest("Broken", 5, IException::unrecoverable));
  EXPECT_EQ(lastBox().buttons, std::vector<ULONG>{MBID_OK});
  EXPECT_EQ(lastBox().style, 0x40u);

  // The handle names no window, so the call fails and leaves an error for IGUIErrorInfo to pick
  // up. Nothing may come between the two lines, or a different error could be reported.
  WinDestroyWindow(0x7777);
  IGUIErrorInfo info("WinDestroyWindow");
  box.show(info);
  EXPECT_EQ(lastBox().text, info.text());
  EXPECT_EQ(lastBox().style, 0x40u);
}

TEST_F(MessageBoxTest, AHelpIdNeedsAHelpWindow)
{
  IFrameWindow& owner = frame();
  IMessageBox box(&owner);
  // The missing help window is found before a box is put up, so the record of boxes is still empty
  // below.
  expectLibraryError([&] { box.show("t", IMessageBox::okButton, 12); }, 82, "imsgbox",
                     "showMessageBox(const IWindow*,const char*,char*,unsigned long,unsigned long)");
  expectLibraryError([&] { IMessageBox(nullptr).show("t", IMessageBox::okButton, 12); }, 82,
                     "imsgbox",
                     "showMessageBox(const IWindow*,const char*,char*,unsigned long,unsigned long)");
  EXPECT_TRUE(nexa::sim::messageBoxes().empty());
  // Help id 0 means no help: the same owner without a help window now gets its box, with no Help
  // button and no hook.
  box.show("no help", IMessageBox::okButton, 0);
  EXPECT_EQ(lastBox().style & MB_HELP, 0u);
  EXPECT_EQ(nexa::sim::helpHookCount(), 0u);
}

TEST_F(MessageBoxTest, AHelpPressShowsThePanelThroughTheHookWhileTheBoxIsShown)
{
  IFrameWindow& owner = frame();
  IHelpWindow& window = help(&owner);
  IMessageBox box(&owner);
  ULONG hooksWhileShown = 0;
  // Help does not end the box, so two answers are needed: this one presses Help and counts the
  // hooks while the box is up, and the next one ends it with OK.
  nexa::sim::answerMessageBox(MBID_HELP, [&](HWND) { hooksWhileShown = nexa::sim::helpHookCount(); });
  nexa::sim::answerMessageBox(MBID_OK);
  std::vector<Sent> sent =
      sentTo(window, [&] { EXPECT_EQ(box.show("t", IMessageBox::okButton, 0x10077), IMessageBox::ok); });
  EXPECT_EQ(hooksWhileShown, 1u);
  EXPECT_EQ(lastBox().style, MB_HELP);
  EXPECT_EQ(lastBox().id, 0x77u);  // the low 16 bits
  // The box carries only 0x77, since its id has 16 bits, but the panel asked for is the full
  // 0x10077. The hook must therefore keep the caller's id and not take it from the box.
  EXPECT_EQ(sent, (std::vector<Sent>{{HM_DISPLAY_HELP, std::to_string(0x10077), 0}}));
  EXPECT_EQ(nexa::sim::helpHookCount(), 0u);

  // The hook goes also when the box fails, and when the help raises.
  nexa::sim::failNextCall("WinMessageBox", 0, PMERR_INVALID_PARAMETER);
  expectNamedError<IAccessError>([&] { box.show("t", IMessageBox::okButton, 5); }, "WinMsgBox");
  EXPECT_EQ(nexa::sim::helpHookCount(), 0u);

  // Raises from inside the help request, so the exception has to pass through the running box and
  // its hook on the way to the caller.
  struct Throwing : IHandler {
    Boolean dispatchHandlerEvent(IEvent& event) override
    {
      if (event.id() == HM_DISPLAY_HELP)
        throw IInvalidRequest("help failed", 1, IException::recoverable);
      return false;
    }
  } throwing;
  throwing.handleEventsFor(&window);
  nexa::sim::answerMessageBox(MBID_HELP);
  // Counted just before the box, so an equal count afterwards shows that the box's own windows
  // were destroyed during the unwinding.
  const ULONG windowsBefore = nexa::sim::liveWindowCount();
  EXPECT_THROW(box.show("t", IMessageBox::okButton, 5), IInvalidRequest);
  EXPECT_EQ(nexa::sim::helpHookCount(), 0u);
  EXPECT_EQ(nexa::sim::liveWindowCount(), windowsBefore);
  throwing.stopHandlingEventsFor(&window);
  // Without a help id a scripted Help press finds nothing to press, and the box still ends with
  // OK.
  nexa::sim::answerMessageBox(MBID_HELP);
  EXPECT_EQ(IMessageBox(nullptr).show("t", IMessageBox::okButton), IMessageBox::ok);  // no Help button
}

// The editor's question before it closes, asked from its menu (Alt+F, X)
// and answered from the keyboard, everything typed ahead: the key that
// answers ends the box, and what is typed after it goes to the entry field
// that has the focus again.
class AsksBeforeExit : public ICommandHandler {
public:
  explicit AsksBeforeExit(IFrameWindow& frame) : frame(frame) {}
  std::vector<int> answers;  // the responses, as numbers

protected:
  Boolean command(ICommandEvent& event) override
  {
    if (event.commandId() != 609)  // File, Exit
      return false;
    // The command returns only after the box has been answered, so each Exit adds exactly one
    // response.
    answers.push_back(IMessageBox(&frame).show("Save the changes?",
                                               IMessageBox::yesNoCancelButton | IMessageBox::queryIcon));
    // The command is taken here and nothing closes the frame, whatever the answer, so one editor
    // serves all the cases of the test.
    return true;
  }

private:
  IFrameWindow& frame;
};

TEST_F(MessageBoxTest, KeysTypedAheadAnswerTheBoxAndTheRestReachTheField)
{
  IFrameWindow editor(resource(60), nullptr, nullptr, kPlace, IFrameWindow::titleBar | IFrameWindow::menuBar,
                      "Editor");
  IEntryField field(FID_CLIENT, &editor, &editor, IRectangle(0, 0, 10, 10));
  AsksBeforeExit asking(editor);
  asking.handleEventsFor(&editor);
  editor.show();
  // The focus must be in the field before the box opens, since that is the window it has to return
  // to.
  field.setFocus();
  const struct {
    ULONG key;
    char character;
    // Escape means Cancel, and the letter n picks No directly. Tab moves from the first button,
    // Yes, to No, which the Enter typed after it then presses.
    IMessageBox::Response response;
  } cases[] = {{VK_ESC, 0, IMessageBox::cancel}, {0, 'n', IMessageBox::no}, {VK_TAB, 0, IMessageBox::no}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.character ? std::string(1, c.character) : std::to_string(c.key));
    field.setText("");
    asking.answers.clear();
    nexa::sim::typeText("draft");
    // Alt+F opens the menu and x picks Exit. Alt is released before the x, so the x arrives as a
    // plain key in the open menu.
    nexa::sim::keyDown(VK_ALT);
    nexa::sim::typeText("f");
    nexa::sim::keyUp(VK_ALT);
    nexa::sim::typeText("x");
    // The cast keeps a character above 127 from being sign-extended into a large value on
    // platforms where char is signed.
    nexa::sim::pressKey(c.key, static_cast<unsigned char>(c.character));
    if (c.key == VK_TAB)
      nexa::sim::typeText("\n");  // Tab, then Enter on the focused No
    nexa::sim::typeText("zed");
    // Everything above has only been queued. The box opens in the middle of this pump and takes
    // its answer from the same queue.
    nexa::sim::pumpMessages();
    EXPECT_EQ(asking.answers, std::vector<int>{c.response});
    EXPECT_TRUE(field.hasFocus());
    // The text before and after the box is there in full, and none of the keys meant for the menu
    // or the box has leaked into the field.
    EXPECT_EQ(field.text(), "draftzed");
  }
  asking.stopHandlingEventsFor(&editor);
}

// F1 in a box with a help id asks for help as its Help button does: the
// panel shows in the owner's help window and the box stays up.
TEST_F(MessageBoxTest, TheHelpKeyShowsThePanelWhileTheBoxStaysUp)
{
  IFrameWindow& owner = frame();
  IHelpWindow& window = help(&owner);
  IMessageBox box(&owner);
  bool upAfterHelp = false;
  // The steps run one after the other while the box is up. If F1 ended the box, the second step
  // would not find it visible.
  nexa::sim::queueModalStep([](HWND) { nexa::sim::pressKey(VK_F1); });
  nexa::sim::queueModalStep([&](HWND up) {
    upAfterHelp = WinIsWindowVisible(up);
    // Escape ends a box whose only button is OK, and the response is then ok.
    nexa::sim::pressKey(VK_ESC);
  });
  std::vector<Sent> sent =
      sentTo(window, [&] { EXPECT_EQ(box.show("t", IMessageBox::okButton, 0x10077), IMessageBox::ok); });
  EXPECT_EQ(sent, (std::vector<Sent>{{HM_DISPLAY_HELP, std::to_string(0x10077), 0}}));
  EXPECT_TRUE(upAfterHelp);
}

// ---- The help handler ----

class RecordingHelpHandler : public IHelpHandler {
public:
  std::vector<std::string> calls;
  // What the callbacks return. The tests change it to play a handler that takes a notification or
  // lets it pass.
  Boolean answer = true;
  IEventResult result = 0;

protected:
  // Logs the call and sets the result on the event it was given. Whether that result gets back to
  // the help manager depends on the kind of notification, which the tests check separately.
  Boolean note(const char* name, IEvent& event)
  {
    calls.push_back(name);
    event.setResult(result);
    return answer;
  }
  Boolean inform(IHelpInformEvent& e) override { return note("inform", e); }
  // Logs the kind and the two ids, for example "menu 60/601" for item 601 of menu 60, so a test
  // can see which window the help request started from.
  Boolean subitemNotFound(IHelpSubitemNotFoundEvent& e) override
  {
    calls.push_back(std::string(e.isWindow() ? "window " : e.isMenu() ? "menu " : "frame ") +
                    std::to_string(e.topicId()) + "/" + std::to_string(e.subtopicId()));
    e.setResult(result);
    return answer;
  }
  Boolean menuBarCommand(IHelpCommandEvent& e) override { return note("menuBarCommand", e); }
  Boolean extendedHelpUndefined(IEvent& e) override { return note("extendedHelpUndefined", e); }
  // Logs the name but sets no result, unlike the callbacks that go through note().
  Boolean tutorial(IHelpTutorialEvent& e) override
  {
    calls.push_back("tutorial " + std::string(e.tutorialName()));
    return answer;
  }
  Boolean keysHelpId(IEvent& e) override { return note("keysHelpId", e); }
  Boolean notifyCode4(IHelpNotifyEvent& e) override { return note("notify4", e); }
  Boolean notifyCode11(IHelpNotifyEvent& e) override { return note("notify11", e); }
};

TEST_F(HelpTest, HelpErrorsShowTheirMessageInABox)
{
  IFrameWindow& owner = frame();
  IHelpHandler handler;
  handler.handleEventsFor(&owner);
  // The message numbers do not follow the order of the codes: 0x1007 gives 85 but 0x100A gives 87.
  // A computed offset would not do, so each pair is listed.
  const std::pair<ULONG, unsigned long> cases[] = {
      {0x2013, 81}, {0x1001, 82}, {0x1002, 83}, {0x1004, 84}, {0x100A, 87}, {0x1007, 85},
      {0x1009, 86}, {0x100C, 88}, {0x2001, 89}, {0x2002, 90}, {0x2003, 91}, {0x2004, 92},
      {0x2005, 93}, {0x2006, 94}, {0x2008, 95}, {0x2009, 96}, {0x2010, 97}, {0x2011, 98},
      {0x2012, 99}};
  for (auto [code, message] : cases) {
    // One answer for each code, queued first because the box opens inside WinSendMsg, which
    // returns only after it is closed.
    nexa::sim::answerMessageBox(MBID_OK);
    EXPECT_EQ(WinSendMsg(owner.handle().handleValue(), HM_ERROR, code, 0), 0u);
    auto box = nexa::sim::messageBoxes().back();
    EXPECT_EQ(box.text, IBase::messageText(message).text()) << std::hex << code;
    // Message 80 is the common caption for all these boxes. It takes the place of the owner's
    // title "Frame".
    EXPECT_EQ(box.caption, IBase::messageText(80).text());
    EXPECT_EQ(box.style, 0u);
    EXPECT_EQ(box.owner, owner.handle().handleValue());
  }
  handler.stopHandlingEventsFor(&owner);
}

TEST_F(HelpTest, NotificationsReachTheirCallbacksAndSomeResultsGoBack)
{
  IFrameWindow& owner = frame();
  IHelpWindow& window = help(&owner);
  RecordingHelpHandler handler;
  handler.handleEventsFor(&owner);
  // An unusual value that is easy to recognize: where 77 comes back the callback's result was
  // passed on, and where 0 comes back it was not.
  handler.result = 77;
  const HWND instance = window.handle().handleValue();
  auto notify = [&](ULONG msg, MPARAM mp1, MPARAM mp2) {
    // 0xDEAD stands for a notification that got no answer at all, so it cannot be mistaken for an
    // answer of 0.
    return nexa::sim::sendHelpNotification(instance, msg, mp1, mp2).value_or(0xDEAD);
  };
  // mp2 packs the two ids, 5 in the low word and 6 in the high word, which the callback reports as
  // "window 5/6".
  EXPECT_EQ(notify(HM_HELPSUBITEM_NOT_FOUND, static_cast<USHORT>(HLPM_WINDOW), 5 | (6 << 16)), 77u);
  EXPECT_EQ(notify(HM_NOTIFY, 4, 0), 77u);
  EXPECT_EQ(notify(HM_ACTIONBAR_COMMAND, 12, 0), 0u);  // not copied
  EXPECT_EQ(notify(HM_INFORM, 3, 0), 0u);
  EXPECT_EQ(notify(HM_QUERY_KEYS_HELP, 0, 0), 77u);    // set on the event itself
  EXPECT_EQ(notify(HM_EXT_HELP_UNDEFINED, 0, 0), 77u);
  EXPECT_EQ(notify(HM_TUTORIAL, reinterpret_cast<MPARAM>("Tour"), 0), 0u);
  EXPECT_EQ(handler.calls,
            (std::vector<std::string>{"window 5/6", "notify4", "menuBarCommand", "inform",
                                      "keysHelpId", "extendedHelpUndefined", "tutorial Tour"}));

  // A code without a callback calls nothing and answers false.
  handler.calls.clear();
  IEvent code9(owner.handle(), HM_NOTIFY, 9, 0);
  // Set beforehand to a value other than 0, to show that an unhandled code leaves the result
  // already there in place.
  code9.setResult(5);
  // Opens up the protected dispatch function, so its return value can be checked directly without
  // sending a message through a window.
  struct Probe : RecordingHelpHandler {
    Boolean offer(IEvent& e) { return dispatchHandlerEvent(e); }
  } probe;
  EXPECT_FALSE(probe.offer(code9));
  EXPECT_EQ(code9.result().asULong(), 5u);  // the copy's result, which it took over
  EXPECT_TRUE(probe.calls.empty());
  handler.stopHandlingEventsFor(&owner);
}

TEST_F(HelpTest, HelpHandlersAttachToFramesOnly)
{
  IHelpHandler handler;
  IWindow& plain = makeWindow();
  expectLibraryError([&] { handler.handleEventsFor(&plain); }, 2, "ihelphdr",
                     "IHelpHandler::handleEventsFor(IWindow*)");
  // Detaching is checked in the same way as attaching, even though nothing was ever attached to
  // this window.
  expectLibraryError([&] { handler.stopHandlingEventsFor(&plain); }, 2, "ihelphdr",
                     "IHelpHandler::stopHandlingEventsFor(IWindow*)");
  try {
    // The cast gives the null pointer a frame's type. The error is then the one for a null
    // argument, not the one for a window of the wrong kind.
    handler.handleEventsFor(static_cast<IFrameWindow*>(nullptr));
    ADD_FAILURE();
  } catch (const IInvalidParameter& e) {
    EXPECT_NE(std::string(e.text()).find("applicationWindow != 0"), std::string::npos);
  }
}

// ---- F1 in a frame with help ----

TEST_F(HelpTest, F1ShowsThePanelOfWhatHasTheFocusOrIsHighlighted)
{
  const std::string library = write("keys.hlp", ".HELPLIBRARY 1\n:panel 700 frame The frame\nAll of it.\n"
                                                ":panel 702 open Opening\nOpens.\n:panel 705 field The field\nA field.\n");
  // The frame of menu 60 with a client, and in the client a field (id 5).
  IFrameWindow keys(resource(60), nullptr, nullptr, kPlace, IFrameWindow::titleBar | IFrameWindow::menuBar,
                    "Help keys");
  const HWND frameHandle = keys.handle().handleValue();
  // FID_CLIENT is 0x8008, or 32776, the number that appears in "frame 60/32776" when the client
  // has the focus.
  const HWND client = WinCreateWindow(frameHandle, "EventTest", "", WS_VISIBLE, 0, 0, 10, 10, frameHandle,
                                      HWND_TOP, FID_CLIENT, nullptr, nullptr);
  const HWND field = WinCreateWindow(client, WC_ENTRYFIELD, "", WS_VISIBLE, 10, 10, 100, 24, client, HWND_TOP, 5,
                                     nullptr, nullptr);
  // BS_HELP makes the press a help request, and BS_NOPOINTERFOCUS leaves the focus where it was.
  // Without the latter the click would move the focus to the button, and the help would no longer
  // be the field's.
  const HWND helpButton = WinCreateWindow(client, WC_BUTTON, "~Help",
                                          WS_VISIBLE | BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS, 120, 10, 60,
                                          24, client, HWND_TOP, 7, nullptr, nullptr);
  // The client was created directly, not through the frame object, so the frame has to be told to
  // take its new child into account.
  WinSendMsg(frameHandle, WM_UPDATEFRAME, 0, 0);
  keys.show();
  IHelpWindow window(resource(61), &keys);
  window.addLibraries(library.c_str());
  RecordingHelpHandler handler;
  handler.handleEventsFor(&keys);
  auto press = [](ULONG vk) {
    nexa::sim::pressKey(vk);
    nexa::sim::pumpMessages();
  };
  const struct {
    const char* what;
    std::function<void()> gesture;
    bool subitemTaken;           // the help handler's answer (its result TRUE) to HM_HELPSUBITEM_NOT_FOUND
    std::vector<std::string> calls;
    // An empty string means the request must leave the help window as it was.
    const char* shown;           // what the help manager shows
    ULONG panel;
  } cases[] = {
      {"the field, listed in the subtable: its panel", [&] { WinSetFocus(HWND_DESKTOP, field), press(VK_F1); },
       false, {}, "panel", 705},
      {"a Help push button's press: the focused field's panel",
       [&] {
         WinSetFocus(HWND_DESKTOP, field);
         nexa::sim::click(nexa::sim::screenPoint(helpButton));
         nexa::sim::pumpMessages();
       },
       false, {}, "panel", 705},
      {"the client, not listed: the frame's, then its extended help",
       [&] { WinSetFocus(HWND_DESKTOP, client), press(VK_F1); }, false, {"frame 60/32776"}, "generalHelp", 700},
      {"the client, with the handler taking the request: nothing shown",
       [&] { WinSetFocus(HWND_DESKTOP, client), press(VK_F1); }, true, {"frame 60/32776"}, "", 0},
      {"the highlighted menu item, listed: its panel",
       [&] { WinSetFocus(HWND_DESKTOP, field), press(VK_F10), press(VK_DOWN), press(VK_DOWN), press(VK_F1); },
       false, {}, "panel", 702},
      {"a highlighted menu item, not listed: the menu's, then the extended help",
       [&] { WinSetFocus(HWND_DESKTOP, field), press(VK_F10), press(VK_DOWN), press(VK_F1); }, false,
       {"menu 60/601"}, "generalHelp", 700},
  };
  for (const auto& c : cases) {
    WinSendMsg(window.handle().handleValue(), HM_DISPLAY_HELP, 0, 0);  // help for help: a known state
    handler.calls.clear();
    handler.answer = c.subitemTaken;
    // To take the request the handler needs both a true answer and a nonzero result. With both at
    // zero the help manager goes on to the frame's extended help, panel 700.
    handler.result = c.subitemTaken ? 1 : 0;
    c.gesture();
    EXPECT_EQ(handler.calls, c.calls) << c.what;
    const auto now = state(window);
    // After the reset above the help manager reports "helpForHelp", so finding that unchanged is
    // the proof that nothing was shown.
    EXPECT_EQ(now.shown, *c.shown ? c.shown : "helpForHelp") << c.what;
    if (*c.shown) {
      EXPECT_EQ(now.panel, c.panel) << c.what;
    }
    // Asking for help from a highlighted item has to close the menu as well; one left open would
    // also swallow the keys of the next case.
    EXPECT_EQ(nexa::sim::shownMenu(), 0u) << c.what << ": no menu left open";
  }
  // The panel on the help window's cover page, as a person reads it.
  WinSetFocus(HWND_DESKTOP, field);
  press(VK_F1);
  char title[64] = {};
  WinQueryWindowText(state(window).coverPage, sizeof title, title);
  EXPECT_STREQ(title, "The field");
  handler.stopHandlingEventsFor(&keys);
}

TEST_F(HelpTest, F1WithoutAHelpTableShowsTheHelpManagersError)
{
  IFrameWindow& owner = frame();
  IHelpWindow& window = help(&owner);
  IHelpHandler handler;
  handler.handleEventsFor(&owner);
  WinSetFocus(HWND_DESKTOP, owner.handle().handleValue());
  // Queued before the key press, because the error box opens while the messages are being pumped.
  nexa::sim::answerMessageBox(MBID_OK);
  nexa::sim::pressKey(VK_F1);
  nexa::sim::pumpMessages();
  ASSERT_FALSE(nexa::sim::messageBoxes().empty());
  // Message 86 belongs to error code 0x1009 in the table of help errors above, so F1 has travelled
  // through the help manager and come back to the handler as HM_ERROR.
  EXPECT_EQ(nexa::sim::messageBoxes().back().text, IBase::messageText(86).text()) << "the help table is undefined";
  // No panel was shown, not even help for help: the error box is the whole reaction.
  EXPECT_EQ(state(window).shown, "");
  handler.stopHandlingEventsFor(&owner);
}

}  // namespace
