// Direct manipulation: string handles, drag information and its items, the
// scripted modal drag and its recorder, transfer records and their uses,
// drag messages from another process, the button-2 drag gesture, and the
// pointer and bitmap queries a drag image needs.
#include "winfixture.hpp"

#include "kernel/process.hpp"

#include <nexa/drag.h>

#include <cstring>
#include <stdexcept>
#include <string>

using namespace wintest;
using nexa::sim::ActingAs;
using nexa::sim::DragStep;

namespace {

// The buffer starts full of question marks, so a zero inside it can only have come from the call.
// The returned length excludes the terminator, which is why it serves both as the index of the
// zero and as the length to cut at.
std::string nameOf(HSTR hstr, ULONG room = 256)
{
  std::string buffer(room, '?');
  const ULONG got = DrgQueryStrName(hstr, room, buffer.data());
  EXPECT_EQ(buffer[got], '\0') << "terminated";
  return buffer.substr(0, got);
}

// MPARAM is an integer here, so results compare by address, and adding 4 to one moves four bytes
// rather than four records. The peer message test relies on that.
MPARAM mp(const void* p)
{
  return reinterpret_cast<MPARAM>(p);
}

TEST(DragStrings, EveryAddIsANewHandleAndNamesComeBackCut)
{
  // The counts are compared with a starting value, so handles that are already alive when the test
  // begins do not matter. The last line must find the same number again.
  const ULONG before = nexa::sim::liveStrHandleCount();
  const HSTR a = DrgAddStrHandle("Plain Text");
  const HSTR b = DrgAddStrHandle("Plain Text");
  ASSERT_NE(a, 0u);
  EXPECT_NE(a, b) << "a text that has a handle gets another one";
  EXPECT_EQ(nexa::sim::liveStrHandleCount(), before + 2);
  EXPECT_EQ(nameOf(a), "Plain Text");
  // Room counts the terminator: 6 leaves five characters, "Plain", and 1 leaves none, so the name
  // comes back empty.
  EXPECT_EQ(nameOf(a, 6), "Plain") << "cut so that the terminator fits";
  EXPECT_EQ(nameOf(a, 1), "");
  EXPECT_TRUE(DrgDeleteStrHandle(a));
  EXPECT_EQ(nameOf(a), "") << "a deleted handle names nothing";
  EXPECT_EQ(nameOf(0), "");
  EXPECT_FALSE(DrgDeleteStrHandle(a));
  EXPECT_EQ(lastError(), PMERR_INVALID_HSTR);
  EXPECT_FALSE(DrgDeleteStrHandle(0x7FFFFFF0u));
  // Added after a was deleted, the moment at which an allocator that recycles free slots would
  // hand out a's value again.
  const HSTR c = DrgAddStrHandle("Plain Text");
  EXPECT_NE(c, a) << "handles are never issued again";
  EXPECT_EQ(nameOf(b), "Plain Text");
  EXPECT_EQ(DrgQueryStrNameLen(b), 10u);
  // A null text gives no handle. Had it left one alive, the count at the end would be one too
  // high.
  EXPECT_EQ(DrgAddStrHandle(nullptr), 0u);
  DrgDeleteStrHandle(b);
  DrgDeleteStrHandle(c);
  EXPECT_EQ(nexa::sim::liveStrHandleCount(), before);
}

TEST(DragInfo, ItemsAreSetAndReachedByIndex)
{
  EXPECT_EQ(DrgAllocDraginfo(0), nullptr);
  EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER);
  const ULONG before = nexa::sim::liveDraginfoCount();
  PDRAGINFO info = DrgAllocDraginfo(3);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->cditem, 3u);
  EXPECT_EQ(info->usOperation, DO_DEFAULT);
  EXPECT_EQ(info->cbDragitem, sizeof(DRAGITEM));
  // The block holds the header and its items together. The check is a lower bound, so extra room
  // in the block is allowed.
  EXPECT_GE(info->cbDraginfo, sizeof(DRAGINFO) + 3 * sizeof(DRAGITEM));
  EXPECT_EQ(nexa::sim::liveDraginfoCount(), before + 1);

  DRAGITEM item{};
  item.hwndItem = 0x1234;
  // With 64-bit pointers this is 0xFFFFFFFFFFFFFFFA. A field or copy of 32 bits would bring back
  // 0xFFFFFFFA and fail the comparison below.
  item.ulItemID = ~std::uintptr_t{0} - 5;  // a full-width id survives
  item.cxOffset = -3;
  item.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE;
  // With three items, index 2 is the last that can be set and 3 is the first refused.
  EXPECT_TRUE(DrgSetDragitem(info, &item, sizeof item, 2));
  EXPECT_FALSE(DrgSetDragitem(info, &item, sizeof item, 3));
  EXPECT_EQ(lastError(), PMERR_INVALID_ITEM_INDEX);
  // The size must match too: one byte short is refused although index 0 exists. The later check
  // that item 0 still has a zero id also shows that this call stored nothing.
  EXPECT_FALSE(DrgSetDragitem(info, &item, sizeof item - 1, 0));
  PDRAGITEM third = DrgQueryDragitemPtr(info, 2);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->ulItemID, item.ulItemID);
  EXPECT_EQ(third->cxOffset, -3);
  EXPECT_EQ(DrgQueryDragitemPtr(info, 0)->ulItemID, 0u) << "unset items are zero";
  EXPECT_EQ(DrgQueryDragitemPtr(info, 3), nullptr) << "past cditem";
  EXPECT_EQ(DrgQueryDragitemCount(info), 3u);
  EXPECT_TRUE(DrgFreeDraginfo(info));
  EXPECT_EQ(nexa::sim::liveDraginfoCount(), before);
}

// Uses are followed as a pair, this process and the peer: allocating gives 1 and 0, the access
// here 2 and 0, the peer's access 2 and 1. Two frees here leave 0 and 1, and the peer's free ends
// the block.
TEST(DragInfo, UsesAreCountedPerProcessAndTheLastFreeEndsIt)
{
  Peer peer;
  const PID me = nexa::detail::callingProcess();
  PDRAGINFO info = DrgAllocDraginfo(1);
  EXPECT_EQ(nexa::sim::draginfoUses(info, me), 1u);
  EXPECT_TRUE(DrgAccessDraginfo(info));
  EXPECT_EQ(nexa::sim::draginfoUses(info, me), 2u);
  {
    // The guard makes the calls in this block count as the peer's, and the process changes back
    // when the scope closes. A use held by one process does not entitle another to free.
    ActingAs as(peer.pid);
    EXPECT_FALSE(DrgFreeDraginfo(info)) << "the peer holds no use";
    EXPECT_EQ(lastError(), PMERR_DRAG_NOT_HELD);
    EXPECT_TRUE(DrgAccessDraginfo(info));
  }
  EXPECT_TRUE(DrgFreeDraginfo(info));
  EXPECT_TRUE(DrgFreeDraginfo(info));
  EXPECT_EQ(nexa::sim::draginfoUses(info, me), 0u);
  // This process no longer holds a use, yet the query still answers, because the block lives as
  // long as some process has one.
  EXPECT_EQ(DrgQueryDragitemCount(info), 1u) << "the peer's use keeps it";
  {
    ActingAs as(peer.pid);
    EXPECT_TRUE(DrgFreeDraginfo(info));
  }
  // Gone: every call refuses the pointer without reading through it (the
  // sanitizers would see a read of the freed block).
  EXPECT_FALSE(DrgAccessDraginfo(info));
  EXPECT_EQ(lastError(), PMERR_INVALID_DRAGINFO);
  EXPECT_FALSE(DrgFreeDraginfo(info));
  EXPECT_EQ(DrgQueryDragitemPtr(info, 0), nullptr);
  EXPECT_FALSE(DrgDeleteDraginfoStrHandles(info));
  DRAGITEM item{};
  EXPECT_FALSE(DrgSetDragitem(info, &item, sizeof item, 0));
  // Neither pointer ever came from the allocator. The array is readable memory with the wrong
  // content, while address 0x10 would normally fault if read, so both must be turned down by
  // address alone.
  int notAnInfo[8] = {};
  EXPECT_FALSE(DrgAccessDraginfo(reinterpret_cast<PDRAGINFO>(notAnInfo)));
  EXPECT_FALSE(DrgAccessDraginfo(reinterpret_cast<PDRAGINFO>(std::uintptr_t{0x10})));
  EXPECT_FALSE(DrgAccessDraginfo(nullptr));
}

TEST(DragInfo, DeletingTheItemsStringHandles)
{
  const ULONG before = nexa::sim::liveStrHandleCount();
  PDRAGINFO info = DrgAllocDraginfo(2);
  DRAGITEM item{};
  item.hstrType = DrgAddStrHandle("Text");
  item.hstrRMF = DrgAddStrHandle("<DRM_OBJECT,DRF_OBJECT>");
  item.hstrTargetName = DrgAddStrHandle("name");
  // The item is stored by value, so the same local can be cleared and filled again for the next
  // index.
  DrgSetDragitem(info, &item, sizeof item, 0);
  // Without this reset the second item would carry the first one's three handles as well, and each
  // of them would be met twice during the deletion.
  item = DRAGITEM{};
  item.hstrSourceName = DrgAddStrHandle("source");
  item.hstrContainerName = 0x7FFFFFF1u;  // names nothing: passed over
  DrgSetDragitem(info, &item, sizeof item, 1);
  EXPECT_EQ(nexa::sim::liveStrHandleCount(), before + 4);
  // Three handles from item 0 and one from item 1 go in a single call. It has to come before the
  // info is freed, since a freed info is refused here and its handles would stay alive.
  EXPECT_TRUE(DrgDeleteDraginfoStrHandles(info));
  EXPECT_EQ(nexa::sim::liveStrHandleCount(), before);
  DrgFreeDraginfo(info);
}

// Two visible top-level windows side by side, A at (100, 100) and B at
// (300, 100), each 100 x 100, that answer drag-over with `reply`.
class Drag : public WinTest {
 protected:
  // The windows are made by member initialisers, before the replies and the operations list exist.
  // Their handler touches those members on a drag-over, so no such message may arrive until the
  // fixture is complete.
  HWND a = visible(100);
  HWND b = visible(300);
  PDRAGINFO info = DrgAllocDraginfo(1);
  MRESULT replyA = MRFROMDRAGOVER(DOR_DROP, DO_MOVE);
  MRESULT replyB = MRFROMDRAGOVER(DOR_DROP, DO_MOVE);
  std::vector<std::pair<ULONG, USHORT>> operations;  // drag-over: window's usOperation

  // A covers 100 to 200 on both axes and B covers 300 to 400 across, so the first two points are
  // the window centres. The third lies far outside both.
  static constexpr POINTL overA{150, 150};
  static constexpr POINTL overB{350, 150};
  static constexpr POINTL overNothing{5000, 5000};

  HWND visible(LONG x)
  {
    HWND h = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, x, 100, 100, 100, 0, HWND_TOP,
                             0, nullptr, nullptr);
    // The handler captures this, so the windows must not receive drag messages after the fixture
    // is gone; TearDown destroys them. The replies are read at the time of each message, which
    // lets a test change replyA or replyB between drags.
    Probe::on(h, [this](HWND self, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg != DM_DRAGOVER)
        return msg >= DM_DISCARDOBJECT && msg <= DM_DROP ? 0 : WinDefWindowProc(self, msg, mp1, mp2);
      auto* dragged = reinterpret_cast<PDRAGINFO>(mp1);
      // The target takes its own use before reading the info and gives it back afterwards. An
      // unbalanced pair would upset the count that TearDown's free depends on.
      EXPECT_TRUE(DrgAccessDraginfo(dragged));
      operations.push_back({self, dragged->usOperation});
      EXPECT_EQ(dragged->xDrop, SHORT(mp2 & 0xFFFF)) << "the pointer in both places";
      DrgFreeDraginfo(dragged);
      return self == a ? replyA : replyB;
    });
    return h;
  }

  void SetUp() override
  {
    // Messages left from creating the windows are handled first, and recorded calls and scripts
    // from earlier tests are dropped, so that each test sees its own traffic and can expect
    // exactly one recorded call.
    nexa::sim::pumpMessages();
    nexa::sim::clearDragCalls();
    nexa::sim::clearDragScripts();
    DRAGITEM item{};
    item.hwndItem = a;
    item.ulItemID = 77;
    DrgSetDragitem(info, &item, sizeof item, 0);
    info->hwndSource = a;
  }
  void TearDown() override
  {
    nexa::sim::clearDragScripts();
    // The fixture still holds the use from its allocation, so this free must succeed. It would
    // fail if a drag had released the info on its own.
    EXPECT_TRUE(DrgFreeDraginfo(info));
    WinDestroyWindow(a);
    WinDestroyWindow(b);
  }

  // Runs one whole drag: the script must be queued before DrgDrag, which plays it and returns the
  // target window or 0. The spy covers just that call, and its result replaces that of the
  // previous drag.
  HWND drag(std::vector<DragStep> script)
  {
    nexa::sim::queueDragScript(std::move(script));
    nexa::sim::startSpy(0);
    const HWND target = DrgDrag(a, info, nullptr, 0, VK_ENDDRAG, 0);
    spied = nexa::sim::stopSpy(0);
    return target;
  }

  // The drag messages the two windows received, in order.
  std::vector<nexa::sim::SpiedMessage> dragMessages() const
  {
    // Spying on window 0 also catches traffic to other windows and messages unrelated to dragging,
    // so both are filtered out here.
    std::vector<nexa::sim::SpiedMessage> out;
    for (const auto& m : spied)
      if ((m.window == a || m.window == b) && m.msg >= DM_DISCARDOBJECT && m.msg <= DM_DROP)
        out.push_back(m);
    return out;
  }

  std::vector<nexa::sim::SpiedMessage> spied;
};

TEST_F(Drag, TheScriptedUserCarriesTheDragOverWindowsAndDrops)
{
  const HWND target = drag({{DragStep::over, overA, DO_COPY},
                            {DragStep::over, overB, DO_DEFAULT},
                            {DragStep::over, overNothing},
                            {DragStep::drop, overB, DO_LINK}});
  EXPECT_EQ(target, b);
  // Going from A to B sends A its leave before B hears of the drag. Moving over nothing makes B
  // leave, so the drop has to enter B again with a new drag-over before DM_DROP. The second
  // parameter packs x low and y high: 350 | 150 << 16 is 9830750.
  expectSequence(dragMessages(), {{a, DM_DRAGOVER, mp(info), MPARAM(150 | 150 << 16)},
                                  {a, DM_DRAGLEAVE, mp(info)},
                                  {b, DM_DRAGOVER, mp(info), MPARAM(350 | 150 << 16)},
                                  {b, DM_DRAGLEAVE, mp(info)},
                                  {b, DM_DRAGOVER, mp(info)},
                                  {b, DM_DROP, mp(info)}});
  // Four steps give three entries: the step over nothing reaches no window, and leave and drop
  // messages are not noted by the handler.
  const std::vector<std::pair<ULONG, USHORT>> wantOps{
      {a, DO_COPY}, {b, DO_DEFAULT}, {b, DO_LINK}};
  EXPECT_EQ(operations, wantOps) << "each step's operation is in usOperation";
  // The info keeps the position of the last step, the drop, and not the 5000 of the step before
  // it.
  EXPECT_EQ(info->xDrop, 350);
  EXPECT_EQ(info->yDrop, 150);

  const auto calls = nexa::sim::dragCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].source, a);
  EXPECT_EQ(calls[0].info, info);
  EXPECT_EQ(calls[0].vkTerminate, LONG(VK_ENDDRAG));
  EXPECT_EQ(calls[0].result, b);
  ASSERT_EQ(calls[0].items.size(), 1u);
  EXPECT_EQ(calls[0].items[0].ulItemID, 77u);
  EXPECT_EQ(calls[0].sent.size(), 6u);
  EXPECT_EQ(calls[0].sent.back().msg, DM_DROP);
}

TEST_F(Drag, ADropWithoutAnAcceptingReplyLeavesAndAnswersZero)
{
  struct Case {
    const char* name;
    MRESULT reply;
    std::vector<DragStep> script;
    std::vector<ULONG> toB;
  };
  // In the first three rows the drop step itself asks B with a drag-over, and the refusal turns
  // the drop into a leave. A cancel at the same point still sends one more drag-over first, hence
  // two. Help sends DM_DROPHELP and leaves the drag running, so it ends by lack of steps. In the
  // last row B has already been left when the drop finds no window.
  const std::vector<Case> cases{
      {"no drop here", MRFROMDRAGOVER(DOR_NODROP, DO_MOVE), {{DragStep::drop, overB}},
       {DM_DRAGOVER, DM_DRAGLEAVE}},
      {"not with this operation", MRFROMDRAGOVER(DOR_NODROPOP, DO_MOVE), {{DragStep::drop, overB}},
       {DM_DRAGOVER, DM_DRAGLEAVE}},
      {"never", MRFROMDRAGOVER(DOR_NEVERDROP, DO_MOVE), {{DragStep::drop, overB}},
       {DM_DRAGOVER, DM_DRAGLEAVE}},
      {"cancelled", MRFROMDRAGOVER(DOR_DROP, DO_MOVE),
       {{DragStep::over, overB}, {DragStep::cancel, overB}},
       {DM_DRAGOVER, DM_DRAGOVER, DM_DRAGLEAVE}},
      {"help, then the script runs out", MRFROMDRAGOVER(DOR_DROP, DO_MOVE),
       {{DragStep::help, overB}}, {DM_DRAGOVER, DM_DROPHELP, DM_DRAGLEAVE}},
      {"dropped over nothing", MRFROMDRAGOVER(DOR_DROP, DO_MOVE),
       {{DragStep::over, overB}, {DragStep::drop, overNothing}}, {DM_DRAGOVER, DM_DRAGLEAVE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    replyB = c.reply;
    EXPECT_EQ(drag(c.script), 0u);
    std::vector<ULONG> got;
    for (const auto& m : dragMessages())
      if (m.window == b)
        got.push_back(m.msg);
    EXPECT_EQ(got, c.toB);
  }
}

TEST_F(Drag, WithoutAScriptTheDragEndsAtOnceAndIsRecorded)
{
  DRAGIMAGE images[2]{};
  images[0].cb = sizeof(DRAGIMAGE);
  images[0].hImage = ~std::uintptr_t{0} - 1;  // a points address keeps its width
  images[1].fl = DRG_ICON;
  EXPECT_EQ(DrgDrag(a, info, images, 2, VK_ENDDRAG, DGS_DRAGINPROGRESS), 0u);
  const auto calls = nexa::sim::dragCalls();
  ASSERT_EQ(calls.size(), 1u);
  ASSERT_EQ(calls[0].images.size(), 2u);
  EXPECT_EQ(calls[0].images[0].hImage, images[0].hImage);
  EXPECT_EQ(calls[0].images[1].fl, DRG_ICON);
  EXPECT_EQ(calls[0].flags, DGS_DRAGINPROGRESS);
  // With no steps to play, no window is asked anything, yet the call itself is still recorded with
  // its images and flags.
  EXPECT_TRUE(calls[0].sent.empty());

  int notAnInfo[8] = {};
  EXPECT_EQ(DrgDrag(a, reinterpret_cast<PDRAGINFO>(notAnInfo), nullptr, 0, VK_ENDDRAG, 0), 0u);
  EXPECT_EQ(lastError(), PMERR_INVALID_DRAGINFO);
  EXPECT_EQ(nexa::sim::dragCalls().size(), 1u) << "a refused call is not recorded";
}

TEST_F(Drag, AnExceptionFromATargetEndsTheDragAndPassesOn)
{
  Probe::on(b, [](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg == DM_DRAGOVER)
      throw std::runtime_error("target failed");
    return 0;
  });
  // This calls DrgDrag directly because the throw would skip the stopSpy in the helper.
  nexa::sim::queueDragScript({{DragStep::over, overB}, {DragStep::drop, overB}});
  EXPECT_THROW(DrgDrag(a, info, nullptr, 0, VK_ENDDRAG, 0), std::runtime_error);
  // If the failed drag were still marked as running, this one would be refused with
  // PMERR_ALREADY_DRAGGING and return 0. Window A still has the fixture's accepting handler.
  EXPECT_EQ(drag({{DragStep::over, overA}, {DragStep::drop, overA}}), a) << "a new drag runs";
}

TEST_F(Drag, TheStepsLookAtTheWindowsBetweenMoves)
{
  // Checks inside a callback that is not called would pass silently, so the counter proves that
  // the step ran it exactly once.
  int looked = 0;
  EXPECT_EQ(drag({{DragStep::over, overA, DO_DEFAULT, [&] {
                     ++looked;
                     // A second drag started from within a running one is refused, and the outer
                     // drag carries on to its cancel step. The fixture's helper is unsuitable
                     // here, since it would queue another script and restart the spy.
                     EXPECT_EQ(DrgDrag(a, info, nullptr, 0, VK_ENDDRAG, 0), 0u);
                     EXPECT_EQ(lastError(), PMERR_ALREADY_DRAGGING);
                   }},
                  {DragStep::cancel, overA}}),
            0u);
  EXPECT_EQ(looked, 1);
}

class DragGesture : public WinTest {};

TEST_F(DragGesture, Button2HeldAndMovedAsksTheWindowToBeginADrag)
{
  HWND h = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 100, 100, 100, 100, 0, HWND_TOP,
                           0, nullptr, nullptr);
  nexa::sim::pumpMessages();
  nexa::sim::startSpy(h);
  // Of the three gestures, this one has both button 2 and movement. The next moves with button 1,
  // and the click uses button 2 without moving, so each lacks one of the two conditions.
  nexa::sim::drag({120, 130}, {180, 170}, 2, 3);
  nexa::sim::pumpMessages();
  nexa::sim::drag({120, 130}, {180, 170}, 1, 3);
  nexa::sim::click({150, 150}, 2);
  nexa::sim::pumpMessages();
  int begins = 0;
  for (const auto& m : nexa::sim::stopSpy(h)) {
    if (m.msg != WM_BEGINDRAG)
      continue;
    ++begins;
    // The press at (120, 130) less the window's origin (100, 100) gives (20, 30), with x in the
    // low half and y in the high half. The end point (180, 170) plays no part.
    EXPECT_EQ(m.mp1, MPARAM(20 | 30 << 16)) << "where the button went down, in the window";
  }
  EXPECT_EQ(begins, 1) << "once per drag with button 2, never with button 1 or a click";
  WinDestroyWindow(h);
}

TEST(DragTransfer, UsesOfTheAllocatorAndTheReceiver)
{
  ThreadSetup setup;
  const PID me = nexa::detail::callingProcess();
  HWND h = WinCreateWindow(HWND_DESKTOP, "Probe", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 0, nullptr,
                           nullptr);
  const ULONG before = nexa::sim::liveDragtransferCount();
  EXPECT_EQ(DrgAllocDragtransfer(0), nullptr);
  // Two records in one block count as a single live allocation, and it is freed through the
  // address of the first. Both records get their size filled in, as the check on the second shows.
  PDRAGTRANSFER transfer = DrgAllocDragtransfer(2);
  ASSERT_NE(transfer, nullptr);
  EXPECT_EQ(transfer[1].cb, sizeof(DRAGTRANSFER));
  EXPECT_EQ(nexa::sim::liveDragtransferCount(), before + 1);
  EXPECT_EQ(nexa::sim::dragtransferUses(transfer, me).allocation, 1u);

  MPARAM got = 0;
  Probe::on(h, [&](HWND, ULONG msg, MPARAM mp1, MPARAM) -> MRESULT {
    if (msg == DM_RENDER)
      got = mp1;
    return msg == DM_RENDER;
  });
  // The message names the second record and the next send names the first, but both belong to the
  // same block, so together they leave one receiver use rather than two.
  EXPECT_EQ(DrgSendTransferMsg(h, DM_RENDER, mp(&transfer[1]), 0), 1u);
  EXPECT_EQ(got, mp(&transfer[1]));
  EXPECT_EQ(DrgSendTransferMsg(h, DM_RENDER, mp(transfer), 0), 1u);
  EXPECT_EQ(nexa::sim::dragtransferUses(transfer, me).receiver, 1u) << "one receiver use";
  EXPECT_TRUE(DrgPostTransferMsg(h, DM_RENDERCOMPLETE, transfer, DMFL_RENDEROK, 0, FALSE));
  EXPECT_EQ(nexa::sim::dragtransferUses(transfer, me).receiver, 1u) << "a post gives none";
  nexa::sim::pumpMessages();

  // Sender and receiver are the same process here, so it holds one use of each kind and must free
  // twice. The first free takes receiver from 1 to 0, and the second takes allocation from 1 to 0
  // and ends the block.
  EXPECT_TRUE(DrgFreeDragtransfer(transfer));
  EXPECT_EQ(nexa::sim::dragtransferUses(transfer, me).receiver, 0u) << "the receiver use first";
  EXPECT_EQ(nexa::sim::dragtransferUses(transfer, me).allocation, 1u);
  EXPECT_TRUE(DrgFreeDragtransfer(transfer));
  EXPECT_EQ(nexa::sim::liveDragtransferCount(), before);
  EXPECT_FALSE(DrgFreeDragtransfer(transfer));
  EXPECT_EQ(lastError(), PMERR_INVALID_DRAGTRANSFER);
  EXPECT_EQ(DrgSendTransferMsg(h, DM_RENDER, mp(transfer), 0), 0u) << "no live record";
  EXPECT_FALSE(DrgPostTransferMsg(h, DM_RENDERCOMPLETE, transfer, DMFL_RENDEROK, 0, TRUE));
  WinDestroyWindow(h);
}

// Drag messages another process sends or posts: delivered only with a live
// record of the message's kind in mp1, found by address.
TEST(DragPeerMessages, RecordsThatDoNotExistAreRefusedUnread)
{
  ThreadSetup setup;
  Peer peer;
  HWND h = WinCreateWindow(HWND_DESKTOP, "Probe", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 0, nullptr,
                           nullptr);
  // The reply 5 shows that the window was reached, since a refused send answers 0.
  Probe::on(h, [](HWND, ULONG, MPARAM, MPARAM) -> MRESULT { return 5; });
  PDRAGINFO info = DrgAllocDraginfo(2);
  PDRAGTRANSFER transfer = DrgAllocDragtransfer(1);
  // This info is allocated last of the records and freed at once. No other record is allocated
  // afterwards, so its address cannot become live again during the test.
  PDRAGINFO gone = DrgAllocDraginfo(1);
  DrgFreeDraginfo(gone);
  int stack[16] = {};
  const MPARAM garbage = mp(stack);
  const MPARAM secondItem = mp(DrgQueryDragitemPtr(info, 1));
  // Four bytes into a live item is still inside a live block, but a record must be named by its
  // exact start.
  const MPARAM insideItem = secondItem + 4;
  struct Case {
    ULONG msg;
    MPARAM mp1;
    bool passes;
  };
  // The message decides which kind of record is accepted: an info for drag-over, drop and discard,
  // the start of an item for print, a transfer record for the render messages. A live record of
  // another kind is refused like garbage. The last two rows pass with garbage because mp1 is not
  // checked for those messages.
  const std::vector<Case> cases{
      {DM_DRAGOVER, mp(info), true},       {DM_DRAGOVER, garbage, false},
      {DM_DRAGOVER, mp(gone), false},      {DM_DROP, mp(info), true},
      {DM_DROP, mp(transfer), false},      {DM_DROPHELP, 0, false},
      {DM_DISCARDOBJECT, mp(info), true},  {DM_DISCARDOBJECT, garbage, false},
      {DM_PRINTOBJECT, secondItem, true},  {DM_PRINTOBJECT, insideItem, false},
      {DM_PRINTOBJECT, mp(info), false},   {DM_RENDER, mp(transfer), true},
      {DM_RENDER, mp(info), false},        {DM_RENDERPREPARE, garbage, false},
      {DM_RENDERCOMPLETE, mp(transfer), true}, {DM_RENDERCOMPLETE, mp(transfer) + 8, false},
      {DM_ENDCONVERSATION, garbage, true}, {DM_DRAGLEAVE, garbage, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("message " + std::to_string(c.msg) + " mp1 " + std::to_string(c.mp1));
    nexa::sim::startSpy(h);
    MRESULT reply;
    BOOL posted;
    {
      // The scope covers sending and posting alone, so the posted message is pumped by the process
      // that owns the window. A refusal already shows in the result of the post, not later at
      // delivery.
      ActingAs as(peer.pid);
      reply = WinSendMsg(h, c.msg, c.mp1, 0);
      posted = WinPostMsg(h, c.msg, c.mp1, 0);
    }
    nexa::sim::pumpMessages();
    EXPECT_EQ(reply, c.passes ? 5u : 0u);
    EXPECT_EQ(posted, c.passes ? TRUE : FALSE);
    // A message that passes is seen twice, once sent and once posted. A refused one must not reach
    // the window by either way.
    EXPECT_EQ(nexa::sim::stopSpy(h).size(), c.passes ? 2u : 0u);
  }
  // The same messages within the process are not checked.
  EXPECT_EQ(WinSendMsg(h, DM_DRAGOVER, garbage, 0), 5u);
  DrgFreeDraginfo(info);
  DrgFreeDragtransfer(transfer);
  WinDestroyWindow(h);
}

TEST(DragImages, PointerInfoTellsIconsAndBitmapsTellTheirSize)
{
  ThreadSetup setup;
  POINTERINFO info{};
  ASSERT_TRUE(WinQueryPointerInfo(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE), &info));
  EXPECT_EQ(info.fPointer, TRUE);
  // The same structure is reused after the arrow set fPointer to TRUE, so FALSE here must have
  // been written by the query.
  for (LONG icon : {SPTR_FILE, SPTR_MULTFILE, SPTR_APPICON}) {
    ASSERT_TRUE(WinQueryPointerInfo(WinQuerySysPointer(HWND_DESKTOP, icon, FALSE), &info));
    EXPECT_EQ(info.fPointer, FALSE) << "the system's icon " << icon;
  }
  DEVOPENSTRUC open{nullptr, "DISPLAY", nullptr, nullptr, nullptr};
  const HDC dc = DevOpenDC(0, OD_MEMORY, "*", 5, &open, 0);
  SIZEL page{0, 0};
  // The presentation space is tied to the memory device context, so the context must be opened
  // before it and closed after it is destroyed.
  const HPS hps = GpiCreatePS(0, dc, &page, PU_PELS | GPIF_DEFAULT | GPIT_MICRO | GPIA_ASSOC);
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  // Width and height differ, so swapped values would show, and neither is a multiple of 4 or 8, so
  // rounding up would show too.
  header.cx = 7;
  header.cy = 5;
  header.cPlanes = 1;
  header.cBitCount = 32;
  const HBITMAP bitmap = GpiCreateBitmap(hps, &header, 0, nullptr, nullptr);
  ASSERT_NE(bitmap, 0u);
  SIZEL size{};
  EXPECT_TRUE(GpiQueryBitmapDimension(bitmap, &size));
  EXPECT_EQ(size.cx, 7);
  EXPECT_EQ(size.cy, 5);
  GpiDeleteBitmap(bitmap);
  // The query depends on a live bitmap: after the deletion the old handle is refused instead of
  // answering 7 by 5 again.
  EXPECT_FALSE(GpiQueryBitmapDimension(bitmap, &size));
  EXPECT_EQ(lastError(), PMERR_INVALID_HBITMAP);
  GpiDestroyPS(hps);
  DevCloseDC(dc);
}

}  // namespace
