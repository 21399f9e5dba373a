// The container handler under a scripted user: opening, emphasis, scrolling
// and the request for more records, tree notices, help, and what it ignores.
#include "hdrfix.hpp"

#include <icnrhdr.hpp>
#include <ihelpwin.hpp>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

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

// Deletes objects while it hears of others in one batch of notices, as a
// tree filled as it opens does: hearing of `trigger`, it runs `react` once.
// It writes every object it hears of into the log.
class Pruner : public ICnrHandler {
public:
  explicit Pruner(Log& log) : log(log) {}
  const ICnrObj* trigger = nullptr;
  std::function<void(ICnrObj*)> react;

protected:
  Boolean treeExpanded(ICnrObj* object, ICnrCtl*) override { return heard("expanded", object); }
  Boolean treeCollapsed(ICnrObj* object, ICnrCtl*) override { return heard("collapsed", object); }
  Boolean selectedChanged(ICnrEmphasisEvent& event) override { return heard("selected", event.object()); }

private:
  Boolean heard(const char* what, ICnrObj* object)
  {
    log.push_back(std::string(what) + " " + std::string(object ? object->iconText() : IString("none")));
    if (object == trigger && react) {
      trigger = nullptr;
      react(object);
    }
    return false;
  }
  Log& log;
};

// The objects the handler hears of in one batch are still there and still
// the ones the batch began with, though it deleted some of them meanwhile
// (under the sanitizer, a notice of a deleted one reads freed memory).
TEST_F(HandlerTest, AnObjectTheHandlerDeletesInABatchIsNamedByNoLaterNotice)
{
  Pruner pruner(log);
  pruner.handleEventsFor(container.get());
  container->showTreeTextView();
  // A tree a > b > c: expand-all and collapse-all tell of a, then of b.
  Item* tree[3] = {};
  const auto grow = [&] {
    const char* names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
      tree[i] = new Item(names[i], &log);
      container->addObject(tree[i], i ? tree[i - 1] : nullptr);
    }
  };
  // Deletes the object's children and makes `fresh` new ones, which take
  // the nodes the deleted ones had.
  const auto refill = [&](int fresh) {
    return [&, fresh](ICnrObj* object) {
      std::vector<ICnrObj*> children;
      ICnrCtl::ObjectCursor cursor(*container, object);
      for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
        children.push_back(cursor.current());
      for (ICnrObj* child : children)
        delete child;
      for (int i = 0; i < fresh; ++i)
        container->addObject(new Item("fresh", &log), object);
    };
  };
  struct Case {
    const char* what;
    std::function<void()> act;
    int fresh;  // -1: the selection case, which deletes the newly selected object
    Log heard;
  };
  const Case cases[] = {
      {"expand-all, children deleted", [&] { container->expand(nullptr); }, 0, {"expanded a"}},
      {"expand-all, children replaced", [&] { container->expand(nullptr); }, 2, {"expanded a"}},
      {"collapse-all, children deleted", [&] { container->collapse(nullptr); }, 0, {"collapsed a"}},
      {"collapse-all, children replaced", [&] { container->collapse(nullptr); }, 2, {"collapsed a"}},
      {"single selection moved, the new one deleted", [&] { container->setSelected(items[1]); }, -1,
       {"selected Ann"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.fresh >= 0) {
      grow();
      pruner.trigger = tree[0];
      pruner.react = refill(c.fresh);
    } else {
      container->setSelected(items[0]);
      pruner.trigger = items[0];
      pruner.react = [&](ICnrObj*) {
        delete items[1];
        items[1] = nullptr;
      };
    }
    log.clear();
    c.act();
    EXPECT_EQ(log, c.heard);
    if (c.fresh >= 0)
      delete tree[0];  // with its children
  }
  pruner.stopHandlingEventsFor(container.get());
}

}  // namespace
