// The target handler: which messages reach which callback, the drag-over
// reply with both ways of combining drop indicators, a window without a
// provider, leaving, and a drop whose rendering fails leaving nothing
// behind.
#include "hdlrfix.hpp"
#include "opsfix.hpp"

#include <idmprov.hpp>
#include <idmrendr.hpp>
#include <idmsrch.hpp>
#include <idmtgth.hpp>
#include <iexcept.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace opsfix;
using hdlrfix::KeptSource;
using hdlrfix::KeptTarget;

namespace {

// ---- Dispatch ----------------------------------------------------------------------------

class SpyHandler : public IDMTargetHandler, public hdlrfix::Notes {
public:

  // The names noted here are the ones in the last column of the dispatch table, where nullptr
  // stands for a message that reaches no callback.
  Boolean targetEnter(IDMTargetEnterEvent& e) override { return note("enter", e); }
  Boolean targetLeave(IDMTargetLeaveEvent& e) override { return note("leave", e); }
  Boolean targetDrop(IDMTargetDropEvent& e) override { return note("drop", e); }
  Boolean targetHelp(IDMTargetHelpEvent& e) override { return note("help", e); }
  Boolean targetEnd(IDMTargetEndEvent& e) override { return note("end", e); }

};

// Records what the handler asks of it and leaves the indicator it is given.
class Provider : public IDMItemProvider {
public:
  Boolean checkEnter(IDMTargetEnterEvent& event) override
  {
    calls.push_back("checkEnter");
    // With 1 the event is left untouched, so the accepting value it starts with goes through;
    // another value is a refusal that the reply has to carry.
    if (indicator != 1)
      event.setDropIndicator(indicator);
    return true;
  }
  Boolean checkLeave(IDMTargetLeaveEvent&) override
  {
    calls.push_back("checkLeave");
    return false;
  }
  Boolean dropHelp(IDMTargetHelpEvent&) override
  {
    calls.push_back("dropHelp");
    return false;
  }
  std::vector<std::string> calls;
  unsigned char indicator = 1;
};

class TargetHandlerTest : public DragTest {
protected:
  // The counts are taken after the base set-up, so its own transfers and blocks are not held
  // against the test.
  void SetUp() override
  {
    DragTest::SetUp();
    targetWindow = IWindow::windowWithHandle(target);
    transfers = nexa::sim::liveDragtransferCount();
    blocks = nexa::sim::liveSharedBlockCount();
  }
  void TearDown() override
  {
    // The provider is a member of this fixture and is destroyed after TearDown, so the window must
    // let go of it first. The counts are compared after the base tear-down, when what that
    // releases is gone too.
    targetWindow->setItemProvider(nullptr);
    DragTest::TearDown();
    EXPECT_EQ(nexa::sim::liveDragtransferCount(), transfers);
    EXPECT_EQ(nexa::sim::liveSharedBlockCount(), blocks);
  }
  std::uintptr_t over(DRAGINFO* info)
  {
    // The position is 20 across and 40 up: 0x14 in the low word and 0x28 in the high word. In the
    // returned value the low word is the drop indicator and the high word the operation.
    return reply(WinSendMsg(target, DM_DRAGOVER, mp(info), mp(reinterpret_cast<void*>(0x00280014))));
  }

  IWindow* targetWindow = nullptr;
  std::unique_ptr<Provider> provider = std::make_unique<Provider>();
  ULONG transfers = 0;
  ULONG blocks = 0;
};

TEST_F(TargetHandlerTest, DispatchTable)
{
  ICnrCtl& container = makeContainer();
  // A window with id 77 that is no container. The case that sends a container code with this id
  // must not reach a callback.
  makeWindow(owner->handle(), 0, 0, 10, 10, "EventTest", 0, 77);
  AttachedDrag drag(source, 1);
  CNRDRAGINFO record{drag.info, nullptr};
  const std::uintptr_t cnr = reinterpret_cast<std::uintptr_t>(&record);
  const std::uintptr_t info = reinterpret_cast<std::uintptr_t>(drag.info);
  // An id of 0 stands for the container's own id, so a case names an id only when it means another
  // window.
  auto code = [&](unsigned long notification, unsigned long id = 0) {
    return (notification << 16) | (id ? id : container.id());
  };
  const HWND ownerWindow = owner->handle();
  const HWND containerWindow = container.handle();
  // Drags over a container arrive as notifications to its owner, so the same drag messages sent
  // straight to the container window must call nothing. Code 107, the start of a drag, and the
  // last two cases belong to the source side.
  const std::vector<hdlrfix::DispatchCase> cases = {
      {"101 drag after", ownerWindow, WM_CONTROL, code(CN_DRAGAFTER), cnr, "enter"},
      {"102 drag leave", ownerWindow, WM_CONTROL, code(CN_DRAGLEAVE), cnr, "leave"},
      {"103 drag over", ownerWindow, WM_CONTROL, code(CN_DRAGOVER), cnr, "enter"},
      {"104 drop", ownerWindow, WM_CONTROL, code(CN_DROP), cnr, "drop"},
      {"105 drop help", ownerWindow, WM_CONTROL, code(CN_DROPHELP), cnr, "help"},
      {"106", ownerWindow, WM_CONTROL, code(106), cnr, nullptr},
      {"107", ownerWindow, WM_CONTROL, code(CN_INITDRAG), cnr, nullptr},
      {"103 of no container", ownerWindow, WM_CONTROL, code(CN_DRAGOVER, 77), cnr, nullptr},
      {"drag over", target, DM_DRAGOVER, info, 0, "enter"},
      {"drag leave", target, DM_DRAGLEAVE, info, 0, "leave"},
      {"drop", target, DM_DROP, info, 0, "drop"},
      {"drop help", target, DM_DROPHELP, info, 0, "help"},
      {"drag over a container", containerWindow, DM_DRAGOVER, info, 0, nullptr},
      {"drag leave a container", containerWindow, DM_DRAGLEAVE, info, 0, nullptr},
      {"drop on a container", containerWindow, DM_DROP, info, 0, nullptr},
      {"drop help on a container", containerWindow, DM_DROPHELP, info, 0, nullptr},
      {"begin drag", target, WM_BEGINDRAG, 0, 0, nullptr},
      {"render", target, DM_RENDER, 0, 0, nullptr},
  };
  SpyHandler spy;
  hdlrfix::runDispatchTable(spy, {ownerWindow, target, containerWindow}, cases);
  // The drop event's access to the drag information is the handler's to
  // give back; the spy took none.
  while (ourUses(drag.info) > 1)
    DrgFreeDraginfo(drag.info);
}

// ---- The drag-over reply -----------------------------------------------------------------

// Gives the items the indicators of the case instead of choosing renderers.
class FixedIndicators : public IDMTargetHandler {
public:
  using IDMTargetHandler::IDMTargetHandler;
  // Replaces the choice of renderers by fixed answers, so that the test sees nothing but how the
  // handler combines them. The list needs at least one entry per item, since at() throws beyond
  // its end.
  Boolean assignRenderers(IDMTargetOperation::Handle& operation) override
  {
    ++assigned;
    for (unsigned long i = 1; i <= operation->numberOfItems(); ++i)
      operation->item(static_cast<unsigned>(i))->setDropIndicator(indicators.at(i - 1));
    return true;
  }
  std::vector<unsigned char> indicators;
  // Counts the calls, so a test can show that the handler did not get as far as choosing
  // renderers.
  int assigned = 0;
};

TEST_F(TargetHandlerTest, ItemIndicatorsCombineThreeOverTwoOverZeroOverOne)
{
  // The highest ranking indicator wins wherever it stands in the list: {0, 2, 1} and {2, 0, 0}
  // both give 2, and {0, 3, 2} gives 3. The result is 1 when every item has 1; a single 0 among
  // them, as in {1, 0, 1}, turns it into 0.
  struct Case {
    std::vector<unsigned char> items;
    unsigned char combined;
  } cases[] = {
      {{1, 1, 1}, 1}, {{1, 0, 1}, 0}, {{0, 2, 1}, 2}, {{2, 0, 0}, 2},
      {{0, 3, 2}, 3}, {{3, 0, 1}, 3}, {{1, 1, 2}, 2}, {{2, 1, 0}, 2},
  };
  targetWindow->setItemProvider(provider.get());
  FixedIndicators handler(targetWindow);
  for (const Case& c : cases) {
    AttachedDrag drag(source, 3);
    handler.indicators = c.items;
    const std::uintptr_t answer = over(drag.info);
    EXPECT_EQ(answer & 0xFFFF, c.combined);
    EXPECT_EQ(answer >> 16, DO_DEFAULT) << "the operation of the drag";
    // The leave ends the target operation, so the next case begins with a new one and not with the
    // indicators of this one.
    WinSendMsg(target, DM_DRAGLEAVE, mp(drag.info), 0);
  }
  // The handler is a local object and must be taken off the window before it goes out of scope.
  handler.stopHandlingEventsFor(targetWindow);
}

TEST_F(TargetHandlerTest, ProviderRefusalIsTheReplyAndNoRendererIsChosen)
{
  targetWindow->setItemProvider(provider.get());
  FixedIndicators handler(targetWindow);
  handler.indicators = {1};
  // Both kinds of refusal must come back unchanged in the low word, with the drag's own default
  // operation in the high word.
  for (unsigned char refused : {3, 0}) {
    AttachedDrag drag(source, 1);
    provider->indicator = refused;
    EXPECT_EQ(over(drag.info), (DO_DEFAULT << 16) | refused);
    EXPECT_EQ(handler.assigned, 0);
    WinSendMsg(target, DM_DRAGLEAVE, mp(drag.info), 0);
  }
  // Accepted: the operation the renderer chose for the drag goes back.
  provider->indicator = 1;
  // The base handler with its own renderer takes the place of the fixed one, which would otherwise
  // answer for the items.
  IDMTargetHandler plain(targetWindow);
  handler.stopHandlingEventsFor(targetWindow);
  AttachedDrag drag(source, 1);
  drag.item(1)->setRMFList("<DRM_KovarUI,DRF_TEXT>");
  EXPECT_EQ(over(drag.info), (DO_COPY << 16) | DOR_DROP) << "the item allows copy only";
  // Two refused rounds give an enter and a leave each; the accepted round has had its enter so
  // far, as its leave is sent further down.
  EXPECT_EQ(provider->calls, (std::vector<std::string>{"checkEnter", "checkLeave", "checkEnter",
                                                      "checkLeave", "checkEnter"}));
  IDMTargetOperation::Handle operation = IDMTargetOperation::currentTargetOperation();
  ASSERT_TRUE(operation);
  // Positions of renderers count from 1, so this is the handler's first renderer, and 0 would mean
  // none was found.
  EXPECT_EQ(operation->item(1)->rendererPosition(), 1u);
  EXPECT_EQ(operation->item(1)->selectedRMF(), IString("<DRM_KovarUI,DRF_TEXT>"));
  WinSendMsg(target, DM_DRAGLEAVE, mp(drag.info), 0);
  EXPECT_FALSE(IDMTargetOperation::currentTargetOperation());
  plain.stopHandlingEventsFor(targetWindow);
}

// Answers the indicator and the operation check it is given.
class FixedRenderer : public IDMTargetRenderer {
public:
  FixedRenderer(unsigned char answer, bool operationOk)
      : IDMTargetRenderer("", "Any"), answer(answer), operationOk(operationOk)
  {
  }
  unsigned char canRender(const IDMItem::Handle&) override { return answer; }
  Boolean checkOperation(const IDMItem::Handle&) override { return operationOk; }
  unsigned char answer;
  bool operationOk;
};

// Calls findRenderer directly on an item without an operation, so no window and no drag are
// needed.
TEST(TargetChoice, RenderersRefusalsCombineWithTheItemsIndicator)
{
  struct Case {
    unsigned char kept;  // the item's indicator before
    // One pair per renderer, in the order they are asked: the answer of canRender, then that of
    // checkOperation.
    std::vector<std::pair<unsigned char, bool>> renderers;
    // The position of the renderer found, counted from 1, or 0 if none fits.
    unsigned long found;
    unsigned char indicator;
  } cases[] = {
      {0, {{0, true}}, 0, 0}, {0, {{2, true}}, 0, 2}, {0, {{3, true}}, 0, 3},
      {1, {{0, true}}, 0, 0}, {1, {{2, true}}, 0, 2}, {1, {{3, true}}, 0, 3},
      {2, {{0, true}}, 0, 2}, {2, {{2, true}}, 0, 2}, {2, {{3, true}}, 0, 3},
      {3, {{0, true}}, 0, 3}, {3, {{2, true}}, 0, 3},
      // A renderer that can render but not with the drag's operation: 2.
      {0, {{1, false}}, 0, 2},
      {3, {{1, false}, {0, true}}, 0, 2},
      {3, {{3, true}, {1, true}}, 2, 1},
      {0, {{1, false}, {1, true}}, 2, 1},
  };
  for (const Case& c : cases) {
    // The handler is given plain pointers, so the renderers are declared before it and are
    // destroyed after it.
    std::vector<std::unique_ptr<FixedRenderer>> renderers;
    IDMTargetHandler handler;
    // A new handler comes with a renderer of its own. It is taken out so that the positions found
    // match the order in the table.
    handler.removeRenderer(1UL);
    for (const auto& r : c.renderers) {
      renderers.push_back(std::make_unique<FixedRenderer>(r.first, r.second));
      handler.addRenderer(renderers.back().get());
    }
    IDMItem::Handle item(new IDMItem(static_cast<IDMSourceOperation*>(nullptr), "Text",
                                     IDMItem::allowCopy, IDMItem::controlNone));
    item->setDropIndicator(c.kept);
    EXPECT_EQ(handler.findRenderer(item), c.found) << int(c.kept);
    EXPECT_EQ(item->dropIndicator(), c.indicator) << int(c.kept) << " " << c.renderers.size();
  }
}

TEST_F(TargetHandlerTest, WindowWithoutProviderAcceptsNothing)
{
  IDMTargetHandler handler(targetWindow);
  AttachedDrag drag(source, 1);
  EXPECT_EQ(over(drag.info), (DO_DEFAULT << 16) | DOR_NEVERDROP);
  EXPECT_FALSE(IDMTargetOperation::currentTargetOperation()) << "no operation made";
  EXPECT_EQ(reply(WinSendMsg(target, DM_DROPHELP, mp(drag.info), 0)), 0u);
  EXPECT_EQ(reply(WinSendMsg(target, DM_DRAGLEAVE, mp(drag.info), 0)), 0u);
  // A drop nobody accepted renders nothing and keeps no access.
  const ULONG uses = ourUses(drag.info);
  EXPECT_EQ(reply(WinSendMsg(target, DM_DROP, mp(drag.info), 0)), 0u);
  EXPECT_EQ(ourUses(drag.info), uses);
  EXPECT_EQ(drag.operation->numberOfItems(), 1u) << "the source item was not asked for";
  handler.stopHandlingEventsFor(targetWindow);
}

TEST_F(TargetHandlerTest, LeaveAndHelpGoToTheProviderAndLeaveEndsTheOperation)
{
  targetWindow->setItemProvider(provider.get());
  IDMTargetHandler handler(targetWindow);
  AttachedDrag drag(source, 2);
  // Counted after the drag was made, so the source's own strings are included and must still be
  // there at the end.
  const ULONG handles = nexa::sim::liveStrHandleCount();
  over(drag.info);
  IDMTargetOperation::Handle operation = IDMTargetOperation::currentTargetOperation();
  ASSERT_TRUE(operation);
  EXPECT_EQ(reply(WinSendMsg(target, DM_DROPHELP, mp(drag.info), 0)), 0u);
  EXPECT_EQ(reply(WinSendMsg(target, DM_DRAGLEAVE, mp(drag.info), 0)), 0u);
  EXPECT_EQ(provider->calls, (std::vector<std::string>{"checkEnter", "dropHelp", "checkLeave"}));
  EXPECT_FALSE(IDMTargetOperation::currentTargetOperation());
  // The leave empties the item list itself. Our handle still keeps the operation alive here, so
  // this is not just the effect of its destruction.
  EXPECT_EQ(operation->numberOfItems(), 0u);
  // Given up before the string handles are counted, so that whatever the operation releases on
  // destruction is included.
  operation = IDMTargetOperation::Handle();
  EXPECT_EQ(nexa::sim::liveStrHandleCount(), handles) << "the source's handles stay";
  handler.stopHandlingEventsFor(targetWindow);
}

// ---- A drop that fails ------------------------------------------------------------------

// A source renderer that fails while rendering.
class FailingSource : public IDMSourceRenderer {
public:
  // The exception is meant to travel through the render message back into the target's drop, where
  // the last case of the next test catches it.
  IDMSourceRenderer& sourceRender(IDMSourceRenderEvent&) override
  {
    throw IInvalidRequest("the source failed");
  }
};

TEST_F(TargetHandlerTest, AFailedDropLeavesNoOperationTransferOrBlock)
{
  // Each case is accepted while dragging and fails at the drop, for a reason that the error number
  // identifies.
  struct Case {
    const char* pair;     // the pair both sides use
    bool sourceHandler;   // a source handler answers on the source window
    bool failingSource;
    unsigned long error;  // 0: the source's own exception
  } cases[] = {
      {"<DRM_KovarUI,DRF_BOGUS>", true, false, 155},
      {"<DRM_OTHER,DRF_TEXT>", true, false, 156},
      {"<DRM_KovarUI,DRF_PROCESS=999999>", true, false, 157},
      {"<DRM_KovarUI,DRF_SHAREDMEM>", false, false, 158},  // nobody announces a size
      {"<DRM_KovarUI,DRF_SHAREDMEM>", true, true, 0},
  };
  targetWindow->setItemProvider(provider.get());
  IWindow* sourceWindow = IWindow::windowWithHandle(source);
  for (const Case& c : cases) {
    // The renderer and the items use the same pair, so the target finds a match even for a format
    // or mechanism that cannot be rendered.
    IDMTargetRenderer renderer(c.pair, "Any");
    IDMTargetHandler handler(targetWindow);
    handler.setRenderer(&renderer);
    IDMSourceHandler sourceHandler;
    FailingSource failing;
    if (c.failingSource)
      sourceHandler.setRenderer(&failing);
    if (c.sourceHandler)
      sourceHandler.handleEventsFor(sourceWindow);

    AttachedDrag drag(source, 2);
    for (unsigned i = 1; i <= 2; ++i) {
      drag.item(i)->setRMFList(c.pair);
      // Both items name the source handler's first renderer, which is the failing one in the last
      // case.
      drag.item(i)->setRendererPosition(1);
      drag.item(i)->setContents("data");
    }
    // The drag-over has to succeed first; otherwise the drop would render nothing and the error
    // under test could not arise.
    ASSERT_EQ(over(drag.info) & 0xFFFF, DOR_DROP) << c.pair;
    // Kept so that the item list can still be examined after the handler has dropped the current
    // operation.
    IDMTargetOperation::Handle operation = IDMTargetOperation::currentTargetOperation();
    ASSERT_TRUE(operation);
    nexa::sim::startSpy(source);
    try {
      WinSendMsg(target, DM_DROP, mp(drag.info), 0);
      // Reached only if the drop returned normally, which is a failure in all five cases.
      ADD_FAILURE() << c.pair << ": no error";
    } catch (const IException& e) {
      // Error 0 marks the source's own exception, recognised by its text because it must arrive at
      // the sender of the drop unchanged.
      if (c.error)
        EXPECT_EQ(e.errorId(), c.error) << c.pair;
      else
        EXPECT_STREQ(e.text(), "the source failed");
    }
    // No item was rendered: each ends its conversation as failed, and the
    // source operation goes with the last.
    std::vector<std::uintptr_t> ended;
    for (const nexa::sim::SpiedMessage& m : nexa::sim::stopSpy(source)) {
      if (m.msg == DM_ENDCONVERSATION && m.mp2 == DMFL_TARGETFAIL)
        ended.push_back(reinterpret_cast<std::uintptr_t>(m.mp1));
    }
    // There is one exception but two items, and both conversations have to be closed; an item left
    // open would keep the source operation waiting.
    EXPECT_EQ(ended.size(), 2u) << c.pair;
    // Without a source handler nobody acts on the end messages, so the source items are expected
    // to go only in the other cases.
    if (c.sourceHandler) {
      EXPECT_EQ(drag.operation->numberOfItems(), 0u) << c.pair << ": the source items ended";
    }
    EXPECT_FALSE(IDMTargetOperation::currentTargetOperation()) << c.pair;
    EXPECT_EQ(operation->numberOfItems(), 0u) << c.pair;
    EXPECT_EQ(renderer.dragTransfer(), nullptr) << c.pair;
    EXPECT_EQ(nexa::sim::liveDragtransferCount(), transfers) << c.pair;
    EXPECT_EQ(nexa::sim::liveSharedBlockCount(), blocks) << c.pair;
    // The target operation holds the access that the drop event opened, so the last handle must go
    // before the uses are counted. The one use left is the attached drag's own.
    operation = IDMTargetOperation::Handle();
    EXPECT_EQ(ourUses(drag.info), 1u) << c.pair << ": the drop's access was given back";
    // Both handlers end with this round of the loop, so they are taken off their windows first.
    if (c.sourceHandler)
      sourceHandler.stopHandlingEventsFor(sourceWindow);
    handler.stopHandlingEventsFor(targetWindow);
  }
}

}  // namespace

namespace {

// ---- Two windows of this process --------------------------------------------------------

// The application's provider: items with contents and an object, offered in
// this process and as text; it keeps the target items it makes.
class AppProvider : public IDMItemProvider {
public:
  Boolean makeSourceItems(IDMSourceOperation::Handle& operation) override
  {
    // No prepare flag is set, so the source expects no extra message before rendering.
    IDMItem::Handle item(new IDMItem(operation.valueOf(), "Plain Text",
                                     IDMItem::allowCopy | IDMItem::allowMove,
                                     IDMItem::controlNone));
    item->setContents("hello");
    item->setObject(&object);
    // The order matters: the format for this process stands before text, and the test expects the
    // first one to be selected when both sides can use it.
    item->setRMFList(IDMItem::rmfFrom(IDM::mechanismLibrary, IDMItem::processFormat()) + "," +
                     IDMItem::rmfFrom(IDM::mechanismLibrary, IDM::formatText));
    operation->addItem(item);
    return true;
  }
  IDMItem::Handle makeTargetItem(const IDMItem::Handle& item) override
  {
    // The handle is kept so that the test can look at the item after the drop, when the operations
    // have already let go of it.
    targetItems.push_back(item);
    return item;
  }
  // Its value is not used. The address shows whether the target received the very object the
  // source offered.
  int object = 0;
  std::vector<IDMItem::Handle> targetItems;
};

TEST_F(TargetHandlerTest, TwoWindowsOfThisProcessDragAndDrop)
{
  IWindow* sourceWindow = IWindow::windowWithHandle(source);
  AppProvider app;
  // One provider serves both windows: it makes the source item for one and the target item for the
  // other.
  sourceWindow->setItemProvider(&app);
  targetWindow->setItemProvider(&app);
  const ULONG infos = nexa::sim::liveDraginfoCount();
  const ULONG handles = nexa::sim::liveStrHandleCount();
  {
    // Both handlers keep a handle to the operation they made. The inner block ends them before the
    // final counts, so these handles do not hold anything back.
    KeptSource sourceHandler(sourceWindow);
    KeptTarget targetHandler(targetWindow);
    const POINTL at = nexa::sim::screenPoint(target);
    nexa::sim::clearDragCalls();
    // The script is queued before the begin message because the whole drag, up to and including
    // the drop, runs inside that one call.
    nexa::sim::queueDragScript({nexa::sim::DragStep(nexa::sim::DragStep::over, at),
                                nexa::sim::DragStep(nexa::sim::DragStep::drop, at)});
    nexa::sim::startSpy(source);
    EXPECT_EQ(reply(WinSendMsg(source, WM_BEGINDRAG, mp(reinterpret_cast<void*>(0x00140014)), 0)),
              1u);
    // The drag's messages (the drag also moves the pointer).
    std::vector<ULONG> seen;
    for (const nexa::sim::SpiedMessage& m : nexa::sim::stopSpy(source)) {
      // The range keeps the drag messages and leaves out others, such as those caused by the
      // moving pointer.
      if (m.msg == WM_BEGINDRAG || (m.msg >= DM_DISCARDOBJECT && m.msg <= DM_DROP))
        seen.push_back(m.msg);
    }
    // No render message is sent to the source window: within one process the contents pass
    // directly, and the source just learns that the conversation has ended.
    EXPECT_EQ(seen, (std::vector<ULONG>{WM_BEGINDRAG, DM_ENDCONVERSATION}));

    const std::vector<nexa::sim::DragCall> calls = nexa::sim::dragCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].result, target) << "the target took the drop";
    ASSERT_EQ(app.targetItems.size(), 1u);
    IDMItem::Handle arrived = app.targetItems[0];
    // The item also offers text, but the format for this process comes first in its list and is
    // taken.
    EXPECT_EQ(arrived->selectedRMF(),
              IDMItem::rmfFrom(IDM::mechanismLibrary, IDMItem::processFormat()));
    EXPECT_EQ(arrived->contents(), IString("hello"));
    EXPECT_EQ(arrived->object(), &app.object);

    ASSERT_TRUE(sourceHandler.made);
    ASSERT_TRUE(targetHandler.made);
    EXPECT_EQ(sourceHandler.made->numberOfItems(), 0u) << "the conversation ended";
    EXPECT_EQ(targetHandler.made->numberOfItems(), 0u);
    EXPECT_FALSE(IDMTargetOperation::currentTargetOperation());
    // These handles would keep the item, and what it holds, alive beyond the counts at the end of
    // the test.
    app.targetItems.clear();
    sourceHandler.stopHandlingEventsFor(sourceWindow);
    targetHandler.stopHandlingEventsFor(targetWindow);
  }
  // The fixture's tear-down clears the target window's provider but not this one, so it is done
  // here.
  sourceWindow->setItemProvider(nullptr);
  EXPECT_EQ(nexa::sim::liveDraginfoCount(), infos);
  EXPECT_EQ(nexa::sim::liveStrHandleCount(), handles);
}

}  // namespace
