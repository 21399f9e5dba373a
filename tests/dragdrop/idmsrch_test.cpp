// The source handler: its typed renderer list, which messages reach which
// callback, starting a drag through the window's provider and the chosen
// renderers, and the replies to the target's requests for an item.
#include "hdlrfix.hpp"
#include "opsfix.hpp"

#include <idmprov.hpp>
#include <idmrendr.hpp>
#include <idmsrch.hpp>
#include <iexcept.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace opsfix;
using hdlrfix::expectPositionCheck;
using hdlrfix::KeptSource;

namespace {

// ---- Choosing renderers ------------------------------------------------------------------

TEST(SourceChoice, FindRendererTable)
{
  // Hides the text() helper inside this test, which does not call it.
  const char* text = "<DRM_KovarUI,DRF_TEXT>";
  struct Case {
    const char* itemTypes;
    const char* itemPairs;
    const char* firstTypes;
    const char* firstPairs;
    // A position counted from 1, with 0 for no renderer. Both the type and a pair have to fit: in
    // the row with <DRM_Z,DRF_Y> the first renderer has the type but not the pair, so the search
    // goes on to 2. Where both renderers fit, as in the last row, the earlier one wins.
    unsigned long found;  // the second renderer takes "Bitmap" in <DRM_X,DRF_Y>
  } cases[] = {
      {"Plain Text", text, "Any", text, 1},
      {"Plain Text", text, "Text", text, 1},         // a renderer entry in the item's types
      {"Text", text, "Plain Text", text, 0},
      {"Bitmap,Text", text, "Icon, Text", text, 0},  // " Text" is not in "Bitmap,Text"
      {"Bitmap, Text", text, "Icon, Text", text, 1},
      {"Text", text, "Text", "<DRM_KovarUI,DRF_SHAREDMEM>", 0},
      {"Bitmap", "<DRM_Q,DRF_Q>,<DRM_X,DRF_Y>", "Bitmap", "<DRM_Z,DRF_Y>", 2},
      {"Bitmap", "<DRM_X,DRF_Y>", "Bitmap", "<DRM_X,DRF_Y>", 1},
  };
  IDMSourceRenderer second("<DRM_X,DRF_Y>", "Bitmap");
  for (const Case& c : cases) {
    IDMSourceRenderer first(c.firstPairs, c.firstTypes);
    IDMSourceHandler handler;
    // setRenderer puts the first renderer alone in the list, without the default one, and
    // addRenderer appends; this fixes the positions 1 and 2 that the table expects.
    handler.setRenderer(&first).addRenderer(&second);
    EXPECT_EQ(handler.findRenderer(looseItem(c.itemTypes, c.itemPairs)), c.found)
        << c.itemTypes << " / " << c.firstTypes << " " << c.firstPairs;
  }
}

TEST(SourceChoice, ItemPairsFollowTheRenderersAndFilesDisplaceOwnText)
{
  // In the first row the first renderer supports C and A. It contributes them as A, C, the order
  // of the item's list and not its own, and the second renderer then appends B. In the second row
  // one renderer supports both the library's own text pair and the file pair, so the own pair
  // drops out; in the third they come from different renderers and both stay.
  struct Case {
    const char* itemPairs;
    const char* firstPairs;
    const char* secondPairs;
    const char* result;
  } cases[] = {
      // Each renderer adds the item's pairs it supports, in the list's order.
      {"<DRM_A,DRF_1>,<DRM_B,DRF_1>,<DRM_C,DRF_1>", "<DRM_C,DRF_1>,<DRM_A,DRF_1>",
       "<DRM_B,DRF_1>", "<DRM_A,DRF_1>,<DRM_C,DRF_1>,<DRM_B,DRF_1>"},
      {"<DRM_KovarUI,DRF_TEXT>,<DRM_NEXAFILE,DRF_TEXT>",
       "<DRM_KovarUI,DRF_TEXT>,<DRM_NEXAFILE,DRF_TEXT>", "", "<DRM_NEXAFILE,DRF_TEXT>"},
      // Only within one renderer's pairs.
      {"<DRM_KovarUI,DRF_TEXT>,<DRM_NEXAFILE,DRF_TEXT>", "<DRM_KovarUI,DRF_TEXT>",
       "<DRM_NEXAFILE,DRF_TEXT>", "<DRM_KovarUI,DRF_TEXT>,<DRM_NEXAFILE,DRF_TEXT>"},
      // Nothing supported: the item keeps its pairs.
      {"<DRM_A,DRF_1>", "<DRM_B,DRF_1>", "", "<DRM_A,DRF_1>"},
  };
  for (const Case& c : cases) {
    IDMSourceRenderer first(c.firstPairs, "Any");
    IDMSourceRenderer second(c.secondPairs, "Any");
    IDMSourceHandler handler;
    handler.setRenderer(&first).addRenderer(&second);
    IDMItem::Handle item = looseItem("Text", c.itemPairs);
    // Rewrites the pair list of the item behind the handle, which is why the result is read back
    // from the item.
    handler.setItemRMFs(item);
    EXPECT_EQ(text(item->rmfList()), c.result) << c.itemPairs;
  }
}

// ---- Dispatch ----------------------------------------------------------------------------

// Records which callback a message reached and answers with a mark.
class SpyHandler : public IDMSourceHandler, public hdlrfix::Notes {
public:

  // The overrides note the call and do nothing else, so the base handler's own reaction to a
  // message does not take part in the dispatch test.
  Boolean sourceBegin(IDMSourceBeginEvent& e) override { return note("begin", e); }
  Boolean sourcePrepare(IDMSourcePrepareEvent& e) override { return note("prepare", e); }
  Boolean sourceRender(IDMSourceRenderEvent& e) override { return note("render", e); }
  Boolean sourceEnd(IDMSourceEndEvent& e) override { return note("end", e); }
  Boolean sourceDiscard(IDMSourceDiscardEvent& e) override { return note("discard", e); }
  Boolean sourcePrint(IDMSourcePrintEvent& e) override { return note("print", e); }

};

// Adds the window object for the source handle to the drag fixture, since handlers and item
// providers attach to window objects and not to handles.
class SourceHandlerTest : public DragTest {
protected:
  void SetUp() override
  {
    DragTest::SetUp();
    sourceWindow = IWindow::windowWithHandle(source);
  }
  void TearDown() override
  {
    // The providers are locals of the test bodies and are gone by now, so the window must drop its
    // pointer to them before the base fixture takes things down.
    sourceWindow->setItemProvider(nullptr);
    DragTest::TearDown();
  }
  IWindow* sourceWindow = nullptr;
};

TEST_F(SourceHandlerTest, DispatchTable)
{
  ICnrCtl& container = makeContainer();
  // A plain window with the id 77 under the owner. It makes the row "107 of no container" find a
  // window that is no container, whereas the id 999 finds no window at all.
  IWindow& other = makeWindow(owner->handle(), 0, 0, 10, 10, "EventTest", 0, 77);
  AttachedDrag drag(source, 1);
  DRAGTRANSFER transfer = transferFor(drag.record(0), target);
  CNRDRAGINIT start{static_cast<HWND>(container.handle()), nullptr, 1, 2, 3, 4};
  const std::uintptr_t startRecord = reinterpret_cast<std::uintptr_t>(&start);
  const HWND ownerWindow = owner->handle();
  const HWND containerWindow = container.handle();
  // For WM_CONTROL the first parameter carries the notification code in the high half and the
  // control's id in the low half. A null expectation means that no callback may be reached.
  // WM_BEGINDRAG sent to the container itself is such a case: a container reports its drag to the
  // owner through the notification.
  const std::vector<hdlrfix::DispatchCase> cases = {
      {"container 107", ownerWindow, WM_CONTROL, (CN_INITDRAG << 16) | container.id(),
       startRecord, "begin"},
      {"container 106", ownerWindow, WM_CONTROL, (106u << 16) | container.id(), startRecord,
       nullptr},
      {"107 of no container", ownerWindow, WM_CONTROL, (CN_INITDRAG << 16) | 77,
       startRecord, nullptr},
      {"107 of no window", ownerWindow, WM_CONTROL, (CN_INITDRAG << 16) | 999, startRecord,
       nullptr},
      {"begin drag", source, WM_BEGINDRAG, 0x00C8012C, 0, "begin"},
      {"begin drag on a container", containerWindow, WM_BEGINDRAG, 0x00C8012C, 0, nullptr},
      {"render prepare", source, DM_RENDERPREPARE, reinterpret_cast<std::uintptr_t>(&transfer),
       0, "prepare"},
      {"render", source, DM_RENDER, reinterpret_cast<std::uintptr_t>(&transfer), 0, "render"},
      {"end conversation", source, DM_ENDCONVERSATION, 0, 1, "end"},
      {"discard", source, DM_DISCARDOBJECT, reinterpret_cast<std::uintptr_t>(drag.info), 0,
       "discard"},
      {"print", source, DM_PRINTOBJECT, reinterpret_cast<std::uintptr_t>(drag.record(0)), 0,
       "print"},
      {"drag over", source, DM_DRAGOVER, reinterpret_cast<std::uintptr_t>(drag.info), 0,
       nullptr},
      {"drop", source, DM_DROP, reinterpret_cast<std::uintptr_t>(drag.info), 0, nullptr},
  };
  SpyHandler spy;
  // The one spy listens on all three windows, so a message that wrongly reaches a callback on the
  // owner or the container is noticed too.
  hdlrfix::runDispatchTable(spy, {ownerWindow, source, containerWindow}, cases);
  (void)other;
  // transferFor left a string handle in the record, which has to be released here.
  DrgDeleteStrHandle(transfer.hstrSelectedRMF);
}

// ---- Starting a drag ----------------------------------------------------------------------

// Adds an item for each (types, pairs) given and keeps a handle to it.
class ListProvider : public IDMItemProvider {
public:
  struct Spec {
    const char* types;
    const char* pairs;
  };
  // In the initializer the outer name is the member and the inner one the parameter, so it is the
  // parameter that is moved from.
  explicit ListProvider(std::vector<Spec> specs) : specs(std::move(specs)) {}

  Boolean makeSourceItems(IDMSourceOperation::Handle& operation) override
  {
    for (const Spec& spec : specs) {
      // The item is built for the running operation and gets its pairs before it is added, so the
      // handler can match it against the renderers afterwards.
      IDMItem::Handle item(new IDMItem(operation.valueOf(), spec.types, IDMItem::allowCopy,
                                       IDMItem::controlNone));
      item->setRMFList(spec.pairs);
      operation->addItem(item);
      // The second handle keeps the item alive after the operation has let it go, so that tests
      // can look at the position and pairs the handler gave it.
      made.push_back(item);
    }
    return true;
  }

  std::vector<Spec> specs;
  std::vector<IDMItem::Handle> made;
};

TEST_F(SourceHandlerTest, BeginRunsTheDragWithRenderersChosen)
{
  IDMSourceRenderer files("<DRM_NEXAFILE,DRF_TEXT>", "Any");
  // This handler brings its default renderer at position 1, so the file renderer added next stands
  // at 2. The file renderer is declared first and therefore outlives the handler that points to
  // it.
  KeptSource handler(sourceWindow);
  handler.addRenderer(&files);
  ListProvider provider({{"Plain Text", "<DRM_KovarUI,DRF_TEXT>,<DRM_NEXAFILE,DRF_TEXT>"},
                         {"Bitmap", "<DRM_NEXAFILE,DRF_TEXT>,<DRM_X,DRF_Y>"}});
  sourceWindow->setItemProvider(&provider);
  // The simulation collects drag calls, so earlier ones are cleared to make the count below that
  // of this message alone.
  nexa::sim::clearDragCalls();

  // The parameter packs the pointer position: the low half 0x012C is x = 300 and the high half
  // 0x00C8 is y = 200, checked below as the operation's position.
  MRESULT reply = WinSendMsg(source, WM_BEGINDRAG, mp(reinterpret_cast<void*>(0x00C8012C)), 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(reply), 1u);
  const std::vector<nexa::sim::DragCall> calls = nexa::sim::dragCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].source, source);
  EXPECT_EQ(calls[0].items.size(), 2u);
  ASSERT_EQ(provider.made.size(), 2u);
  EXPECT_EQ(provider.made[0]->rendererPosition(), 1u);
  // The default renderer supports both pairs of the item and keeps just the file pair. The file
  // renderer then adds the same pair again, and duplicates are not removed.
  EXPECT_EQ(text(provider.made[0]->rmfList()), "<DRM_NEXAFILE,DRF_TEXT>,<DRM_NEXAFILE,DRF_TEXT>")
      << "the default renderer's and the second's, the own text pair displaced";
  // Both renderers fit this item as well, through its file pair, and the lower position wins.
  EXPECT_EQ(provider.made[1]->rendererPosition(), 1u);
  ASSERT_TRUE(handler.made);
  EXPECT_EQ(handler.made->imageMode(), 2u);
  EXPECT_EQ(handler.made->position(), IPoint(300, 200));
  EXPECT_EQ(handler.made->numberOfItems(), 0u) << "the cancelled drag let its items go";
  // Detaches the handler while it and the window both still exist.
  handler.stopHandlingEventsFor(sourceWindow);
}

TEST_F(SourceHandlerTest, NoDragWithoutProviderOrWithoutRendererForAnItem)
{
  IDMSourceHandler handler(sourceWindow);
  nexa::sim::clearDragCalls();
  // No provider: the begin is answered and nothing starts.
  MRESULT reply = WinSendMsg(source, WM_BEGINDRAG, mp(reinterpret_cast<void*>(0x00C8012C)), 0);
  // The reply is 1 even though no drag starts: it says that the message was handled and not that a
  // drag took place.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(reply), 1u);
  EXPECT_TRUE(nexa::sim::dragCalls().empty());

  // The second item could be rendered by the default renderer, but one item without a renderer is
  // enough to stop the whole drag.
  ListProvider provider({{"Bitmap", "<DRM_X,DRF_Y>"}, {"Text", "<DRM_KovarUI,DRF_TEXT>"}});
  sourceWindow->setItemProvider(&provider);
  reply = WinSendMsg(source, WM_BEGINDRAG, mp(reinterpret_cast<void*>(0x00C8012C)), 0);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(reply), 1u);
  EXPECT_TRUE(nexa::sim::dragCalls().empty()) << "the first item has no renderer";
  ASSERT_EQ(provider.made.size(), 2u);
  // Position 0 marks an item for which no renderer was found, and its pairs stay as the provider
  // set them.
  EXPECT_EQ(provider.made[0]->rendererPosition(), 0u);
  EXPECT_EQ(text(provider.made[0]->rmfList()), "<DRM_X,DRF_Y>");
  handler.stopHandlingEventsFor(sourceWindow);
}

TEST_F(SourceHandlerTest, ContainerBeginTakesObjectAndOffsetFromTheNotification)
{
  ICnrCtl& container = makeContainer();
  ListProvider provider(std::vector<ListProvider::Spec>{{"Text", "<DRM_KovarUI,DRF_TEXT>"}});
  // The provider belongs to the container while the handler sits on its owner, because the owner
  // receives the notification. The handler has to go from the notification to the container to
  // find the provider, and the drag's source is the container too.
  container.setItemProvider(&provider);
  KeptSource handler(owner);
  nexa::sim::clearDragCalls();
  // The last two numbers, 3 and 4, come back as the operation's offset. The null record stands for
  // a drag that begins on no object, hence the null container object below.
  CNRDRAGINIT start{static_cast<HWND>(container.handle()), nullptr, 5, 6, 3, 4};
  MRESULT reply = WinSendMsg(owner->handle(), WM_CONTROL,
                             mp(reinterpret_cast<void*>((CN_INITDRAG << 16) | container.id())),
                             mp(&start));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(reply), 1u);
  ASSERT_EQ(nexa::sim::dragCalls().size(), 1u);
  EXPECT_EQ(nexa::sim::dragCalls()[0].source, container.handle());
  ASSERT_TRUE(handler.made);
  EXPECT_EQ(handler.made->offset(), IPoint(3, 4));
  EXPECT_EQ(handler.made->containerObject(), nullptr);
  handler.stopHandlingEventsFor(owner);
  // The fixture's TearDown clears the provider of the source window and not this one, so the
  // container must drop its pointer before the local provider goes out of scope.
  container.setItemProvider(nullptr);
}

// ---- The target's requests ------------------------------------------------------------

// Records the calls it gets; the render refuses when asked to.
class RecordingRenderer : public IDMSourceRenderer {
public:
  RecordingRenderer() : IDMSourceRenderer("<DRM_KovarUI,DRF_TEXT>", "Any") {}
  // Notes the event's result before touching it, so a test can see what the handler had set by the
  // time the renderer ran. A refusal then overwrites that result with 0.
  IDMSourceRenderer& sourceRender(IDMSourceRenderEvent& event) override
  {
    calls.push_back("render");
    resultOnEntry = event.result().asULong();
    if (refuse)
      event.setResult(0);
    return *this;
  }
  // The parameter is a render event, unlike in the handler's callback of the same name, which
  // takes a prepare event.
  IDMSourceRenderer& sourcePrepare(IDMSourceRenderEvent& event) override
  {
    calls.push_back("prepare");
    resultOnEntry = event.result().asULong();
    return *this;
  }
  IDMSourceRenderer& sourceEnd(IDMSourceEndEvent&) override
  {
    calls.push_back("end");
    return *this;
  }
  // Answers with a code the test can choose, as does the print, so that a reply passed through can
  // be told from a fixed one.
  IDMSourceRenderer& sourceDiscard(IDMSourceDiscardEvent& event) override
  {
    calls.push_back("discard");
    event.setReplyCode(reply);
    return *this;
  }
  IDMSourceRenderer& sourcePrint(IDMSourcePrintEvent& event) override
  {
    calls.push_back("print");
    event.setReplyCode(reply);
    return *this;
  }

  std::vector<std::string> calls;
  // Neither 0 nor 1, so a renderer that was never called cannot be mistaken for one that saw a
  // result.
  unsigned long resultOnEntry = 99;
  bool refuse = false;
  unsigned char reply = 1;
};

// Sets up a drag already under way: a handler on the source window with the recorder as its
// renderer, one attached item, and a transfer record such as a target would send.
class SourceRequestTest : public SourceHandlerTest {
protected:
  void SetUp() override
  {
    SourceHandlerTest::SetUp();
    handler = std::make_unique<IDMSourceHandler>(sourceWindow);
    handler->setRenderer(recorder.get());
    drag = std::make_unique<AttachedDrag>(source, 1);
    // No begin message has run here to choose a renderer, so the position is set by hand; 1 is
    // where setRenderer put the recorder.
    drag->item(1)->setRendererPosition(1);
    transfer = transferFor(drag->record(0), target, "<DRM_KovarUI,DRF_TEXT>");
  }
  void TearDown() override
  {
    // The reverse of the setup: the string handle and the drag go first, then the handler leaves
    // the window, and the base fixture, which clears the window's provider, comes last.
    DrgDeleteStrHandle(transfer.hstrSelectedRMF);
    drag.reset();
    handler->stopHandlingEventsFor(sourceWindow);
    SourceHandlerTest::TearDown();
  }
  // Sends to the source window as the target would and gives the reply back as a plain number.
  std::uintptr_t send(ULONG message, const void* first, std::uintptr_t second = 0)
  {
    return reinterpret_cast<std::uintptr_t>(
        WinSendMsg(source, message, mp(first), mp(reinterpret_cast<void*>(second))));
  }

  // Held by pointer: renderers and handlers may raise on the way out.
  std::unique_ptr<RecordingRenderer> recorder = std::make_unique<RecordingRenderer>();
  // Declared after the recorder and so destroyed before it, since the handler's list holds a bare
  // pointer to the recorder.
  std::unique_ptr<IDMSourceHandler> handler;
  std::unique_ptr<AttachedDrag> drag;
  DRAGTRANSFER transfer{};
};

TEST_F(SourceRequestTest, PrepareAndRenderAnswerOneBeforeTheRendererRuns)
{
  EXPECT_EQ(send(DM_RENDERPREPARE, &transfer), 1u);
  EXPECT_EQ(recorder->resultOnEntry, 1u);
  EXPECT_EQ(send(DM_RENDER, &transfer), 1u);
  EXPECT_EQ(recorder->resultOnEntry, 1u);
  // The handler sets 1 before it calls the renderer and does not set it again afterwards, so a 0
  // from the renderer reaches the target.
  recorder->refuse = true;
  EXPECT_EQ(send(DM_RENDER, &transfer), 0u) << "the renderer's refusal stands";
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"prepare", "render", "render"}));

  // A position with no renderer behind it answers 0.
  handler->addRenderer(static_cast<IDMSourceRenderer*>(nullptr));
  drag->item(1)->setRendererPosition(2);
  EXPECT_EQ(send(DM_RENDERPREPARE, &transfer), 0u);
  EXPECT_EQ(send(DM_RENDER, &transfer), 0u);
  // A position outside the list fails the check, out through the send.
  drag->item(1)->setRendererPosition(3);
  expectPositionCheck([&] { send(DM_RENDER, &transfer); });
  // Still the three calls from above, so none of the failed requests reached the recorder.
  EXPECT_EQ(recorder->calls.size(), 3u);
}

TEST_F(SourceRequestTest, EndGoesToTheRendererOnlyForAnItemOfOurs)
{
  // The message identifies the item by this id from its drag record, so the handler has to check
  // whether an item of its own stands behind it.
  const std::uintptr_t id = drag->record(0)->ulItemID;
  EXPECT_EQ(send(DM_ENDCONVERSATION, reinterpret_cast<void*>(0xDEAD0000u), 1), 0u);
  EXPECT_EQ(send(DM_ENDCONVERSATION, nullptr, 1), 0u);
  EXPECT_TRUE(recorder->calls.empty()) << "ids of nobody end nothing";
  // The reply is 0 here as well as for the unknown ids, so the recorded call is the one thing that
  // tells the cases apart.
  EXPECT_EQ(send(DM_ENDCONVERSATION, reinterpret_cast<void*>(id), 1), 0u);
  EXPECT_EQ(recorder->calls, std::vector<std::string>{"end"});
}

TEST_F(SourceRequestTest, DiscardAndPrintAnswerTheReplyCode)
{
  // A discard carries the whole drag, whereas a print carries the record of a single item.
  EXPECT_EQ(send(DM_DISCARDOBJECT, drag->info), 1u);
  recorder->reply = 5;
  EXPECT_EQ(send(DM_PRINTOBJECT, drag->record(0)), 5u);
  EXPECT_EQ(recorder->calls, (std::vector<std::string>{"discard", "print"}));

  // A drag none of ours has no renderer: reply code 3.
  PeerDrag peer(source, {0xDEAD0000u});
  EXPECT_EQ(send(DM_DISCARDOBJECT, peer.info), 3u);
  // The item still names position 1, but the null pointer has taken the recorder's place there, so
  // the print gets the same code 3 as a foreign drag.
  handler->setRenderer(static_cast<IDMSourceRenderer*>(nullptr));
  EXPECT_EQ(send(DM_PRINTOBJECT, drag->record(0)), 3u) << "no renderer at the position";
  EXPECT_EQ(recorder->calls.size(), 2u);
}

}  // namespace
