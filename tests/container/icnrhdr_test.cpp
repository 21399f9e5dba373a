// The container handler under a scripted user: opening, emphasis, scrolling
// and the request for more records, tree notices, help, and what it ignores.
#include "hdrfix.hpp"

#include <icnrhdr.hpp>
#include <ihelpwin.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace hdrfix;
using cnrfix::expectAssertion;

namespace {

// Writes every callback it gets into the log, then does what the handler
// does by default.
class Recorder : public ICnrHandler {
public:
  explicit Recorder(Log& log) : log(log) {}

protected:
  Boolean queryDelta(ICnrQueryDeltaEvent& event) override
  {
    log.push_back(std::string("queryDelta") + (event.isDeltaTop() ? " top" : "") +
                  (event.isDeltaBottom() ? " bottom" : "") + (event.isDeltaHome() ? " home" : "") +
                  (event.isDeltaEnd() ? " end" : ""));
    return ICnrHandler::queryDelta(event);
  }
  Boolean enter(ICnrEnterEvent& event) override
  {
    log.push_back("enter " + name(event.object()) + " key " + std::to_string(event.keyFlag()));
    return ICnrHandler::enter(event);
  }
  Boolean selectedChanged(ICnrEmphasisEvent& event) override
  {
    log.push_back("selectedChanged " + name(event.object()));
    ICnrHandler::selectedChanged(event);
    return true;  // still not handled
  }
  Boolean cursoredChanged(ICnrEmphasisEvent& event) override
  {
    log.push_back("cursoredChanged " + name(event.object()));
    return ICnrHandler::cursoredChanged(event);
  }
  Boolean scrolled(ICnrScrollEvent& event) override
  {
    log.push_back(std::string("scrolled") + (event.isVertical() ? " vertical" : "") +
                  (event.isHorizontal() ? " horizontal" : ""));
    return ICnrHandler::scrolled(event);
  }
  Boolean help(ICnrHelpEvent& event) override
  {
    log.push_back("help " + name(event.object()));
    return ICnrHandler::help(event);
  }

private:
  static std::string name(const ICnrObj* object) { return object ? std::string(object->iconText()) : "none"; }
  Log& log;
};

// Counts the notices of one code that reach it.
class NoticeCounter : public IHandler {
public:
  explicit NoticeCounter(ULONG code) : code(code) {}
  int count = 0;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    count += event.id() == WM_CONTROL && event.parameter1().highNumber() == code;
    return false;
  }

private:
  ULONG code;
};

class CnrHandlerTest : public HandlerTest {
protected:
  void SetUp() override
  {
    HandlerTest::SetUp();
    recorder->handleEventsFor(container.get());
  }
  void TearDown() override
  {
    recorder->stopHandlingEventsFor(container.get());
    HandlerTest::TearDown();
  }
  // Sends the container's notice to the frame as the container would.
  void notify(ULONG code, const void* record, ULONG id = 21)
  {
    WinSendMsg(frame->handle(), WM_CONTROL, id | (code << 16), reinterpret_cast<MPARAM>(record));
  }

  std::unique_ptr<Recorder> recorder = std::make_unique<Recorder>(log);
};

TEST_F(CnrHandlerTest, AttachingTakesAContainer)
{
  ICnrHandler handler;
  evtfix::expectLibraryError([&] { handler.handleEventsFor(static_cast<IWindow*>(container.get())); }, 2,
                             "icnrhdr", "ICnrHandler::handleEventsFor(IWindow*)");
  evtfix::expectLibraryError([&] { handler.stopHandlingEventsFor(static_cast<IWindow*>(container.get())); }, 2,
                             "icnrhdr", "ICnrHandler::stopHandlingEventsFor(IWindow*)");
  expectAssertion<IInvalidParameter>([&] { handler.handleEventsFor(static_cast<ICnrCtl*>(nullptr)); },
                                     "container != 0");
  expectAssertion<IInvalidParameter>([&] { handler.stopHandlingEventsFor(static_cast<ICnrCtl*>(nullptr)); },
                                     "container != 0");
}

TEST_F(CnrHandlerTest, AClickCallsTheSelectedAndCursoredHooks)
{
  clickOn(items[1]);
  EXPECT_NE(std::find(log.begin(), log.end(), "selected Bob"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "cursored Bob"), log.end());
  EXPECT_TRUE(container->isSelected(items[1]));
}

TEST_F(CnrHandlerTest, OneNoticeOfSelectionAndCursorRunsTheCursoredCallbackFirstAndStaysUnhandled)
{
  NoticeCounter seenAfter(CN_EMPHASIS);
  seenAfter.handleEventsFor(container.get());  // offered after the recorder, attached before it
  recorder->stopHandlingEventsFor(container.get());
  recorder->handleEventsFor(container.get());
  NOTIFYRECORDEMPHASIS notice{cnr(), items[2]->record(), CRA_SELECTED | CRA_CURSORED};
  notify(CN_EMPHASIS, &notice);
  EXPECT_EQ(log, (Log{"cursoredChanged Cy", "cursored Cy off", "selectedChanged Cy", "selected Cy off"}));
  EXPECT_EQ(seenAfter.count, 1);
  seenAfter.stopHandlingEventsFor(container.get());
}

TEST_F(CnrHandlerTest, AFailedEmphasisQueryTellsTheHookTheEmphasisIsThere)
{
  NOTIFYRECORDEMPHASIS notice{cnr(), items[1]->record(), CRA_CURSORED};
  nexa::sim::refuseNextMessage(0xFFFF0025u, CM_QUERYRECORDINFO, 0, PMERR_INVALID_PARAMETER);
  notify(CN_EMPHASIS, &notice);
  nexa::sim::clearRefusals();
  EXPECT_EQ(log, (Log{"cursoredChanged Bob", "cursored Bob"}));
}

TEST_F(CnrHandlerTest, NoticesWithoutAnObjectCallNoHook)
{
  NOTIFYRECORDEMPHASIS emphasis{cnr(), nullptr, CRA_SELECTED | CRA_CURSORED | CRA_INUSE};
  notify(CN_EMPHASIS, &emphasis);
  notify(CN_EXPANDTREE, nullptr);
  notify(CN_COLLAPSETREE, nullptr);
  notify(CN_EXPANDTREE, items[0]->record());
  notify(CN_COLLAPSETREE, items[0]->record());
  EXPECT_EQ(log, (Log{"cursoredChanged none", "selectedChanged none", "expanded Ann", "collapsed Ann"}));
}

TEST_F(CnrHandlerTest, ADoubleClickOrEnterOpensTheObject)
{
  nexa::sim::startSpy(frame->handle());
  nexa::sim::doubleClick(pointOn(items[2]));
  nexa::sim::pumpMessages();
  EXPECT_NE(std::find(log.begin(), log.end(), "enter Cy key 0"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "open Cy"), log.end());
  EXPECT_TRUE(items[2]->isOpen());
  EXPECT_TRUE(container->isInUse(items[2]));
  EXPECT_NE(std::find(log.begin(), log.end(), "inUse Cy"), log.end());  // the in-use notice's hook

  log.clear();
  clickOn(items[0]);
  press(VK_ENTER);
  EXPECT_NE(std::find(log.begin(), log.end(), "enter Ann key 1"), log.end());
  EXPECT_TRUE(container->isInUse(items[0]));

  log.clear();
  nexa::sim::doubleClick(background());
  nexa::sim::pumpMessages();
  EXPECT_EQ(log, Log{"enter none key 0"});
  const auto spied = nexa::sim::stopSpy(frame->handle());
  size_t enters = 0;
  for (const auto& [code, record] : notices(spied))
    enters += code == CN_ENTER;
  EXPECT_EQ(enters, 3u);
}

TEST_F(CnrHandlerTest, F1ShowsTheCursoredObjectsHelpPanel)
{
  const auto library = std::filesystem::temp_directory_path() /
                       ("voskui-cnrhelp-" + std::to_string(::getpid()) + ".hlp");
  std::ofstream(library) << ".HELPLIBRARY 1\n:panel 345 bob Bob\nAbout Bob.\n";
  IHelpWindow help(frame.get());
  help.addLibraries(library.string().c_str());
  items[1]->help = 345;
  clickOn(items[1]);
  log.clear();
  press(VK_F1);
  EXPECT_EQ(log, Log{"help Bob"});
  auto state = nexa::sim::helpInstance(help.handle().handleValue());
  ASSERT_TRUE(state);
  EXPECT_EQ(state->shown, "panel");
  EXPECT_EQ(state->panel, 345u);

  // No panel number, no help: the help window is not asked.
  clickOn(items[0]);
  press(VK_F1);
  EXPECT_EQ(nexa::sim::helpInstance(help.handle().handleValue())->panel, 345u);
  help.associateWindow(nullptr);
  std::filesystem::remove(library);
}

// Home and End move the cursor and the selection to the first and the last
// object, then scroll there.
TEST_F(CnrHandlerTest, HomeEndAndScrollsToAnEdgeAskForMoreRecordsWhenCaching)
{
  clickOn(items[0]);
  log.clear();
  press(VK_END);
  EXPECT_EQ(log, (Log{"selectedChanged Ann", "selected Ann off", "selectedChanged Cy", "selected Cy",
                      "cursoredChanged Ann", "cursored Ann off", "cursoredChanged Cy", "cursored Cy",
                      "scrolled vertical"}))
      << "no caching, no request";
  EXPECT_TRUE(container->isCursored(items[2]));
  EXPECT_TRUE(container->isSelected(items[2]));
  log.clear();
  container->enableCaching(5);
  press(VK_END);
  press(VK_HOME);
  EXPECT_TRUE(container->isCursored(items[0]));
  EXPECT_TRUE(container->isSelected(items[0]));
  container->scrollVertically(-10);
  EXPECT_EQ(log, (Log{"scrolled vertical", "queryDelta end", "selectedChanged Cy", "selected Cy off",
                      "selectedChanged Ann", "selected Ann", "cursoredChanged Cy", "cursored Cy off",
                      "cursoredChanged Ann", "cursored Ann", "scrolled vertical", "queryDelta home",
                      "scrolled vertical", "queryDelta top"}));
}

TEST_F(CnrHandlerTest, NoticesFromAWindowThatIsNoContainerAreIgnored)
{
  const HWND plain = plainChild(container->handle(), "EventTest", 5);
  IWindow child{IWindowHandle(plain)};
  NOTIFYRECORDENTER enter{plain, 0, items[0]->record()};
  WinSendMsg(container->handle(), WM_CONTROL, 5 | (CN_ENTER << 16), reinterpret_cast<MPARAM>(&enter));
  WinSendMsg(container->handle(), WM_CONTROL, 6 | (CN_ENTER << 16), reinterpret_cast<MPARAM>(&enter));
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(items[0]->isOpen());
}

}  // namespace
