// Drags between the library and another process: a scripted peer (a process
// of its own, its window on a thread of its own) as the source of a drop on a
// target handler's window and as the target of a source handler's drag. The
// rendering exchange runs through giveable shared memory; the peer's item ids
// are poisoned, its records and blocks may be forged, and every value it
// hands over is checked before it is used.
#include "hdlrfix.hpp"
#include "opsfix.hpp"
#include "peerfix.hpp"

#include <idmprov.hpp>
#include <idmrendr.hpp>
#include <idmsrch.hpp>
#include <idmtgth.hpp>
#include <iexcept.hpp>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace opsfix;
using evtfix::expectLibraryError;
using hdlrfix::KeptSource;
using peerfix::PeerProcess;

namespace {

// The ids the peer gives its items: addresses of nothing in this process.
std::uintptr_t poisonedId(unsigned index)
{
  return 0xDEAD0000DEAD0000u + 0x10u * index;
}

// One drag message as a window received it, for the tables of the
// exchange: the window, the message and, for end conversation, the id and
// the flags.
struct Heard {
  HWND window;
  ULONG msg;
  std::uintptr_t id = 0;
  std::uintptr_t flags = 0;
  bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Heard& h)
{
  return out << std::hex << "{" << h.window << ", " << h.msg << ", " << h.id << ", " << h.flags
             << "}";
}

// The drag messages the spy saw at the windows given, in arrival order.
std::vector<Heard> dragMessages(const std::vector<nexa::sim::SpiedMessage>& spied,
                                const std::vector<HWND>& windows)
{
  std::vector<Heard> out;
  for (const nexa::sim::SpiedMessage& m : spied) {
    const bool dragMessage =
        m.msg == WM_BEGINDRAG || (m.msg >= DM_DISCARDOBJECT && m.msg <= DM_DROP);
    if (!dragMessage || std::find(windows.begin(), windows.end(), m.window) == windows.end())
      continue;
    Heard h{m.window, m.msg};
    if (m.msg == DM_ENDCONVERSATION) {
      h.id = reinterpret_cast<std::uintptr_t>(m.mp1);
      h.flags = reinterpret_cast<std::uintptr_t>(m.mp2);
    }
    out.push_back(h);
  }
  return out;
}

// The application's provider: source items with the contents and pairs of
// the test, and the target items kept as they arrive.
class AppProvider : public IDMItemProvider {
public:
  Boolean makeSourceItems(IDMSourceOperation::Handle& operation) override
  {
    for (const std::string& contents : sourceContents) {
      IDMItem::Handle item(
          new IDMItem(operation.valueOf(), "Plain Text", IDMItem::allowCopy, IDMItem::controlNone));
      item->setContents(IString(contents.data(), static_cast<unsigned>(contents.size())));
      item->setRMFList("<DRM_KovarUI,DRF_SHAREDMEM>");
      operation->addItem(item);
      sourceIds.push_back(reinterpret_cast<std::uintptr_t>(item.valueOf()));
    }
    return true;
  }
  IDMItem::Handle makeTargetItem(const IDMItem::Handle& item) override
  {
    targetItems.push_back(item);
    return item;
  }
  std::vector<std::string> sourceContents;
  std::vector<std::uintptr_t> sourceIds; // the ids of the source items made
  std::vector<IDMItem::Handle> targetItems;
};

class PeerTest : public DragTest {
protected:
  void SetUp() override
  {
    DragTest::SetUp();
    sourceWindow = IWindow::windowWithHandle(source);
    targetWindow = IWindow::windowWithHandle(target);
    sourceWindow->setItemProvider(&app);
    targetWindow->setItemProvider(&app);
    ledgers = Ledgers();
  }

  // Providers may raise on the way out: none is a member itself.
  std::unique_ptr<AppProvider> owned = std::make_unique<AppProvider>();
  AppProvider& app = *owned;
  std::unique_ptr<PeerProcess> peer = std::make_unique<PeerProcess>();
  IWindow* sourceWindow = nullptr;
  IWindow* targetWindow = nullptr;
  // Every drag record and shared block of both processes is gone again at
  // ledgers.expectBack, before the peer's end could take any away.
  Ledgers ledgers;
};

// ---- The peer drags to a target handler's window ---------------------------------------

// The peer as the source of a drag: its items offer the pair given, carry
// poisoned ids and contents; it answers render-prepare with the size it is
// told to announce (contents length + 1 by default), copies into the block
// at render and ends the conversations it is told of.
class PeerSourceTest : public PeerTest {
protected:
  struct Render {
    DRAGTRANSFER* transfer;
    ULONG blockSize;  // as the peer's DosQueryMem sees the block
    ULONG peerAccess; // the access the target gave the peer
  };

  void SetUp() override
  {
    PeerTest::SetUp();
    peer->answer = [this](HWND, ULONG msg, MPARAM mp1, MPARAM) -> MRESULT {
      auto* transfer = reinterpret_cast<DRAGTRANSFER*>(mp1);
      switch (msg) {
      case DM_RENDERPREPARE:
        transfer->ulTargetInfo =
            announce ? *announce : contents.at(indexOf(transfer->pditem->ulItemID)).size() + 1;
        prepared = transfer;
        return 1;
      case DM_RENDER: {
        void* block = reinterpret_cast<void*>(transfer->ulTargetInfo);
        Render render{transfer, 0, 0};
        DosQueryMem(block, &render.blockSize, &render.peerAccess);
        renders.push_back(render);
        const std::string& bytes = contents.at(indexOf(transfer->pditem->ulItemID));
        if (render.blockSize >= bytes.size() + 1)
          std::memcpy(block, bytes.c_str(), bytes.size() + 1);
        DosFreeMem(block);
        DrgFreeDragtransfer(transfer);
        prepared = nullptr;
        return 1;
      }
      case DM_ENDCONVERSATION:
        // A conversation that ends after a prepare without a render: the
        // use of the transfer the prepare gave goes back.
        if (prepared)
          DrgFreeDragtransfer(std::exchange(prepared, nullptr));
        return 0;
      default:
        return 0;
      }
    };
  }

  static unsigned indexOf(std::uintptr_t id)
  {
    return static_cast<unsigned>((id - poisonedId(0)) / 0x10);
  }

  // The peer's drag information: one item per contents, offering `pair`.
  DRAGINFO* peerDragInfo(const char* pair)
  {
    DRAGINFO* info = DrgAllocDraginfo(static_cast<ULONG>(contents.size()));
    info->hwndSource = peer->window;
    for (unsigned i = 0; i < contents.size(); ++i) {
      DRAGITEM record{};
      record.hwndItem = peer->window;
      record.ulItemID = poisonedId(i);
      record.hstrType = DrgAddStrHandle("Plain Text");
      record.hstrRMF = DrgAddStrHandle(pair);
      record.hstrSourceName = DrgAddStrHandle("peer.txt");
      record.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE;
      DrgSetDragitem(info, &record, sizeof record, i);
    }
    return info;
  }

  // The peer drags its items over the target window and drops them there;
  // answers the window the drag answered.
  HWND dropOnTarget(const char* pair)
  {
    const POINTL at = nexa::sim::screenPoint(target);
    nexa::sim::queueDragScript({nexa::sim::DragStep(nexa::sim::DragStep::over, at),
                                nexa::sim::DragStep(nexa::sim::DragStep::drop, at)});
    HWND dropped = 0;
    peer->run([&] {
      DRAGINFO* info = peerDragInfo(pair);
      dropped = DrgDrag(peer->window, info, nullptr, 0, VK_ENDDRAG, 0);
      // After a drop the target deletes the string handles.
      if (!dropped)
        DrgDeleteDraginfoStrHandles(info);
      DrgFreeDraginfo(info);
    });
    return dropped;
  }

  std::vector<std::string> contents{"peer data", ""};
  std::optional<std::uintptr_t> announce; // none: contents length + 1
  std::vector<Render> renders;
  DRAGTRANSFER* prepared = nullptr; // the peer's thread only
};

TEST_F(PeerSourceTest, SharedMemoryExchangeRendersEveryItemAndEndsBothSides)
{
  IDMTargetHandler handler(targetWindow);
  nexa::sim::startSpy(0);
  EXPECT_EQ(dropOnTarget("<DRM_KovarUI,DRF_SHAREDMEM>"), target);
  const std::vector<Heard> heard = dragMessages(nexa::sim::stopSpy(0), {target, peer->window});

  // The twelve steps for each item, the last item first, every one ending
  // with the peer's own id.
  const HWND p = peer->window;
  const std::vector<Heard> wanted = {
      {target, DM_DRAGOVER},
      {target, DM_DRAGOVER},
      {target, DM_DROP},
      {p, DM_RENDERPREPARE},
      {p, DM_RENDER},
      {p, DM_ENDCONVERSATION, poisonedId(1), DMFL_TARGETSUCCESSFUL},
      {p, DM_RENDERPREPARE},
      {p, DM_RENDER},
      {p, DM_ENDCONVERSATION, poisonedId(0), DMFL_TARGETSUCCESSFUL},
  };
  EXPECT_EQ(heard, wanted);

  ASSERT_EQ(renders.size(), 2u);
  EXPECT_EQ(renders[0].transfer, renders[1].transfer) << "two items share one transfer";
  EXPECT_EQ(renders[0].blockSize, 1u) << "empty contents: a one-byte block";
  EXPECT_EQ(renders[1].blockSize, 10u);
  for (const Render& r : renders)
    EXPECT_EQ(r.peerAccess & (PAG_READ | PAG_WRITE), PAG_READ | PAG_WRITE) << "given to the peer";

  ASSERT_EQ(app.targetItems.size(), 2u);
  EXPECT_EQ(text(app.targetItems[0]->contents()), std::string("peer data\0", 10));
  EXPECT_EQ(text(app.targetItems[1]->contents()), std::string("\0", 1));
  for (const IDMItem::Handle& item : app.targetItems)
    EXPECT_EQ(item->selectedRMF(), IString("<DRM_KovarUI,DRF_SHAREDMEM>"));
  app.targetItems.clear();
  ledgers.expectBack("after the drop");
  handler.stopHandlingEventsFor(targetWindow);
}

TEST_F(PeerSourceTest, ErrorsOfTheDropEndEveryConversationAndLeaveNothing)
{
  const std::string otherProcess = "<DRM_KovarUI,DRF_PROCESS=" + std::to_string(peer->pid) + ">";
  const std::string ourProcess = "<DRM_KovarUI,DRF_PROCESS=" + std::to_string(ownProcess()) + ">";
  struct Case {
    std::string pair; // offered by the peer and supported by the target's renderer
    std::uintptr_t announce;
    unsigned long error;
  } cases[] = {
      {"<DRM_KovarUI,DRF_BITMAP>", 0, 155},
      {"<DRM_OTHER,DRF_TEXT>", 0, 156},
      {otherProcess, 0, 157},
      {ourProcess, 0, 157}, // the peer claims its items are ours
      {"<DRM_KovarUI,DRF_SHAREDMEM>", 0, 158}, // an announced size of nothing
      {"<DRM_KovarUI,DRF_SHAREDMEM>", IDMTargetRenderer::maximumTransferSize + 1, 158},
  };
  for (const Case& c : cases) {
    const std::string what = c.pair + " " + std::to_string(c.announce);
    IDMTargetRenderer renderer(c.pair.c_str(), "Any");
    IDMTargetHandler handler(targetWindow);
    handler.setRenderer(&renderer);
    if (c.error == 158)
      announce = c.announce;
    nexa::sim::startSpy(peer->window);
    expectLibraryError([&] { dropOnTarget(c.pair.c_str()); }, c.error, what);
    std::vector<Heard> ends;
    for (const Heard& h : dragMessages(nexa::sim::stopSpy(peer->window), {peer->window}))
      if (h.msg == DM_ENDCONVERSATION)
        ends.push_back(h);
    const std::vector<Heard> wanted = {
        {peer->window, DM_ENDCONVERSATION, poisonedId(1), DMFL_TARGETFAIL},
        {peer->window, DM_ENDCONVERSATION, poisonedId(0), DMFL_TARGETFAIL}};
    EXPECT_EQ(ends, wanted) << what;
    EXPECT_TRUE(renders.empty()) << what << ": nothing rendered";
    EXPECT_EQ(renderer.dragTransfer(), nullptr) << what;
    app.targetItems.clear();
    ledgers.expectBack(what);
    handler.stopHandlingEventsFor(targetWindow);
  }
}

TEST_F(PeerSourceTest, ForgedCompletionsAreRefusedAndTouchNothing)
{
  IDMTargetHandler handler(targetWindow);
  contents = {"peer data"};
  DRAGINFO* info = nullptr;
  DRAGINFO* other = nullptr;
  void* block = nullptr; // the peer's, never given to this process
  peer->run([&] {
    info = peerDragInfo("<DRM_KovarUI,DRF_SHAREDMEM>");
    other = DrgAllocDraginfo(1);
    DosAllocSharedMem(&block, nullptr, 16, PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE);
    std::memset(block, 'x', 16);
  });
  // The peer's drag is over the target window.
  ASSERT_EQ(WinSendMsg(target, DM_DRAGOVER, mp(info), 0) & 0xFFFF, DOR_DROP);
  IDMTargetOperation::Handle operation = IDMTargetOperation::currentTargetOperation();
  ASSERT_TRUE(operation);
  operation->item(1)->setContents("before");

  // The peer completes a rendering nobody asked for: `record` is the
  // DRAGITEM its transfer names, `address` the block. Answers whether the
  // post went out.
  const auto complete = [&](DRAGITEM* record, std::uintptr_t address, bool forgedTransfer) {
    DRAGTRANSFER* transfer = nullptr;
    BOOL posted = FALSE;
    peer->run([&] {
      transfer = DrgAllocDragtransfer(1);
      *transfer = DRAGTRANSFER{sizeof(DRAGTRANSFER), target, record, 0, 0, address, DO_COPY, 0};
      posted = DrgPostTransferMsg(target, DM_RENDERCOMPLETE,
                                  forgedTransfer ? nowhere<DRAGTRANSFER>() : transfer,
                                  DMFL_RENDEROK, 0, FALSE);
    });
    nexa::sim::pumpMessages();
    peer->run([&] { DrgFreeDragtransfer(transfer); });
    return posted != FALSE;
  };

  // A transfer naming a DRAGITEM of no item of the drag: 163 through the
  // dispatch, and the drag goes on untouched.
  DRAGITEM* otherRecord = nullptr;
  peer->run([&] { otherRecord = DrgQueryDragitemPtr(other, 0); });
  expectLibraryError([&] { complete(otherRecord, 0, false); }, 163, "another record");
  // A record pointer that names no transfer never arrives.
  EXPECT_FALSE(complete(nullptr, 0, true)) << "a forged transfer";
  // A completion without a transfer, from this process: 159.
  expectLibraryError([&] { WinSendMsg(target, DM_RENDERCOMPLETE, 0, MPARAM{DMFL_RENDEROK}); },
                     159, "no transfer");
  EXPECT_EQ(IDMTargetOperation::currentTargetOperation(), operation);
  ASSERT_EQ(operation->numberOfItems(), 1u);

  // A completion of our item naming a block that is not ours, then one
  // naming no block at all: nothing is read or freed; the first ends the
  // item's conversation and, with it, the operation.
  IDMItem::Handle item = operation->item(1);
  nexa::sim::startSpy(peer->window);
  EXPECT_TRUE(
      complete(DrgQueryDragitemPtr(info, 0), reinterpret_cast<std::uintptr_t>(block), false));
  const std::vector<Heard> wanted = {
      {peer->window, DM_ENDCONVERSATION, poisonedId(0), DMFL_TARGETSUCCESSFUL}};
  EXPECT_EQ(dragMessages(nexa::sim::stopSpy(peer->window), {peer->window}), wanted);
  EXPECT_EQ(item->contents(), IString("before")) << "nothing read";
  EXPECT_EQ(std::string(static_cast<const char*>(block), 16), std::string(16, 'x'));
  EXPECT_EQ(nexa::sim::sharedBlockAccess(block, ownProcess()), 0u);
  EXPECT_NE(nexa::sim::sharedBlockAccess(block, peer->pid), 0u) << "the peer's block stays";
  EXPECT_FALSE(IDMTargetOperation::currentTargetOperation());
  expectLibraryError([&] { complete(DrgQueryDragitemPtr(info, 0), 0xDEAD0000u, false); }, 163,
                     "the operation has ended");

  item = IDMItem::Handle();
  operation = IDMTargetOperation::Handle();
  peer->run([&] {
    DosFreeMem(block);
    DrgFreeDraginfo(other);
    DrgFreeDraginfo(info);
  });
  handler.stopHandlingEventsFor(targetWindow);
}

// ---- A source handler's drag dropped on the peer --------------------------------------

// The peer as the target of the library's drag: it accepts the drag over its
// window and, at the drop, runs the exchange for every item, the last first,
// with one transfer: prepare, a block of the announced size less `shortBy`
// (filled with 'x') given to this process, render, and end conversation with
// the item's id.
class PeerTargetTest : public PeerTest {
protected:
  struct Exchange {
    std::uintptr_t announced = 0;
    std::uintptr_t prepareReply = 0;
    std::uintptr_t renderReply = 0;
    std::string block; // the block after the render
    void* address = nullptr;
    ULONG ourAccess = 0; // this process's access to the block after the render
  };

  void SetUp() override
  {
    PeerTest::SetUp();
    const PID us = ownProcess();
    peer->answer = [this, us](HWND self, ULONG msg, MPARAM mp1, MPARAM) -> MRESULT {
      if (msg == DM_DRAGOVER)
        return MRFROMDRAGOVER(DOR_DROP, DO_COPY);
      if (msg != DM_DROP)
        return 0;
      auto* info = reinterpret_cast<DRAGINFO*>(mp1);
      EXPECT_TRUE(DrgAccessDraginfo(info));
      DRAGTRANSFER* transfer = DrgAllocDragtransfer(1);
      const HSTR pair = DrgAddStrHandle("<DRM_KovarUI,DRF_SHAREDMEM>");
      if (forgeRender) {
        // A render of no record, and the drop is over.
        *transfer = DRAGTRANSFER{sizeof(DRAGTRANSFER), self, nullptr, pair, 0, 0, DO_COPY, 0};
        forgedReply = reinterpret_cast<std::uintptr_t>(
            DrgSendTransferMsg(info->hwndSource, DM_RENDER, mp(transfer), 0));
      }
      for (ULONG i = forgeRender ? 0 : DrgQueryDragitemCount(info); i-- > 0;) {
        DRAGITEM* item = DrgQueryDragitemPtr(info, i);
        *transfer = DRAGTRANSFER{sizeof(DRAGTRANSFER), self, item, pair, 0, 0, DO_COPY, 0};
        Exchange x;
        x.prepareReply = reinterpret_cast<std::uintptr_t>(
            DrgSendTransferMsg(item->hwndItem, DM_RENDERPREPARE, mp(transfer), 0));
        x.announced = transfer->ulTargetInfo;
        const ULONG size = static_cast<ULONG>(x.announced - shortBy);
        EXPECT_EQ(DosAllocSharedMem(&x.address, nullptr, size,
                                    PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE),
                  NO_ERROR);
        std::memset(x.address, 'x', size);
        EXPECT_EQ(DosGiveSharedMem(x.address, us, PAG_READ | PAG_WRITE), NO_ERROR);
        transfer->ulTargetInfo = reinterpret_cast<std::uintptr_t>(x.address);
        x.renderReply = reinterpret_cast<std::uintptr_t>(
            DrgSendTransferMsg(item->hwndItem, DM_RENDER, mp(transfer), 0));
        x.block.assign(static_cast<const char*>(x.address), size);
        x.ourAccess = nexa::sim::sharedBlockAccess(x.address, us);
        DosFreeMem(x.address);
        WinSendMsg(item->hwndItem, DM_ENDCONVERSATION, MPARAM{item->ulItemID},
                   MPARAM{DMFL_TARGETSUCCESSFUL});
        exchanges.push_back(x);
      }
      DrgFreeDragtransfer(transfer);
      DrgDeleteStrHandle(pair);
      DrgDeleteDraginfoStrHandles(info);
      DrgFreeDraginfo(info);
      return 0;
    };
  }

  std::uintptr_t shortBy = 0;
  bool forgeRender = false;
  std::uintptr_t forgedReply = 99;
  std::vector<Exchange> exchanges; // the peer's thread only, while it runs
};

TEST_F(PeerTargetTest, SharedMemoryExchangeCopiesBoundedAndEndsTheOperation)
{
  struct Case {
    const char* what;
    std::vector<std::string> contents;
    std::uintptr_t shortBy;
    std::vector<std::string> blocks; // the last item first
  } cases[] = {
      {"room for each", {"hello", ""}, 0, {std::string("\0", 1), std::string("hello\0", 6)}},
      {"a block too small", {"hello"}, 1, {"xxxxx"}},
  };
  for (const Case& c : cases) {
    app.sourceContents = c.contents;
    app.sourceIds.clear();
    shortBy = c.shortBy;
    exchanges.clear();
    KeptSource handler(sourceWindow);
    const POINTL at = nexa::sim::screenPoint(peer->window);
    nexa::sim::queueDragScript({nexa::sim::DragStep(nexa::sim::DragStep::over, at),
                                nexa::sim::DragStep(nexa::sim::DragStep::drop, at)});
    nexa::sim::startSpy(0);
    EXPECT_EQ(WinSendMsg(source, WM_BEGINDRAG, mp(reinterpret_cast<void*>(0x00140014)), 0), 1u);
    const std::vector<Heard> heard = dragMessages(nexa::sim::stopSpy(0), {source, peer->window});

    const HWND p = peer->window;
    std::vector<Heard> wanted = {
        {source, WM_BEGINDRAG}, {p, DM_DRAGOVER}, {p, DM_DRAGOVER}, {p, DM_DROP}};
    for (size_t i = c.contents.size(); i-- > 0;) {
      wanted.push_back({source, DM_RENDERPREPARE});
      wanted.push_back({source, DM_RENDER});
      wanted.push_back({source, DM_ENDCONVERSATION, app.sourceIds.at(i), DMFL_TARGETSUCCESSFUL});
    }
    EXPECT_EQ(heard, wanted) << c.what;

    ASSERT_EQ(exchanges.size(), c.contents.size()) << c.what;
    for (size_t i = 0; i < exchanges.size(); ++i) {
      const Exchange& x = exchanges[i];
      const std::string& contents = c.contents[c.contents.size() - 1 - i];
      EXPECT_EQ(x.prepareReply, 1u) << c.what;
      EXPECT_EQ(x.announced, contents.size() + 1) << c.what << ": contents length + 1";
      EXPECT_EQ(x.block, c.blocks[i]) << c.what;
      EXPECT_EQ(x.renderReply, c.shortBy ? 0u : 1u) << c.what << ": a block too small is refused";
      if (c.shortBy) {
        // Nothing of a refused block is released: the access the peer gave
        // stays this process's own.
        EXPECT_EQ(x.ourAccess, PAG_READ | PAG_WRITE) << c.what;
        EXPECT_EQ(DosFreeMem(x.address), NO_ERROR);
      } else {
        EXPECT_EQ(x.ourAccess, 0u) << c.what << ": released after the copy";
      }
    }
    ASSERT_TRUE(handler.made);
    EXPECT_EQ(handler.made->numberOfItems(), 0u) << c.what << ": every conversation ended";
    handler.made = IDMSourceOperation::Handle();
    handler.stopHandlingEventsFor(sourceWindow);
    ledgers.expectBack(c.what);
  }
}

TEST_F(PeerTargetTest, AForgedRequestDuringTheDragEndsItAndTheSourceLetsGo)
{
  app.sourceContents = {"hello", "world"};
  forgeRender = true;
  KeptSource handler(sourceWindow);
  const POINTL at = nexa::sim::screenPoint(peer->window);
  nexa::sim::queueDragScript({nexa::sim::DragStep(nexa::sim::DragStep::over, at),
                              nexa::sim::DragStep(nexa::sim::DragStep::drop, at)});
  expectLibraryError(
      [&] { WinSendMsg(source, WM_BEGINDRAG, mp(reinterpret_cast<void*>(0x00140014)), 0); }, 159,
      "a render of no record");
  EXPECT_EQ(forgedReply, 0u);
  ASSERT_TRUE(handler.made);
  EXPECT_EQ(handler.made->numberOfItems(), 0u) << "the drag is over: its items went";
  handler.made = IDMSourceOperation::Handle();
  handler.stopHandlingEventsFor(sourceWindow);
  ledgers.expectBack("after the drag");
}

// What the peer hands the library's source in a request: a transfer of its
// own naming our item's record, a record of its own, 0 or an address of
// nothing; and a block given to us, not given, too small, no block, or a
// block of this process that the peer cannot reach.
class PeerRequestTest : public PeerTest {
protected:
  void SetUp() override
  {
    PeerTest::SetUp();
    drag = std::make_unique<AttachedDrag>(source, 1);
    drag->item(1)->setRendererPosition(1);
    drag->item(1)->setContents("hello");
    drag->item(1)->setRMFList("<DRM_KovarUI,DRF_SHAREDMEM>");
    handler = std::make_unique<IDMSourceHandler>(sourceWindow);
    beforeDrag = ledgers;
    ledgers = Ledgers(); // the drag's own records stay until it ends
  }
  void TearDown() override
  {
    handler->stopHandlingEventsFor(sourceWindow);
    handler.reset();
    drag.reset();
    ledgers = beforeDrag;
    PeerTest::TearDown();
  }

  Ledgers beforeDrag;
  std::unique_ptr<AttachedDrag> drag;
  std::unique_ptr<IDMSourceHandler> handler;
};

TEST_F(PeerRequestTest, ForgedRequestsAreRefusedAndTouchNothing)
{
  enum Record { ours, theirs, none, nowhereAtAll };
  enum Block { given, notGiven, tooSmall, noBlock, oursAlone };
  struct Case {
    const char* what;
    ULONG msg;
    Record record;
    Block block;
    bool forgedTransfer; // mp1 names no transfer
    unsigned long error; // 0: none; the reply is then 0
  } cases[] = {
      {"render of no record", DM_RENDER, none, given, false, 159},
      {"prepare of no record", DM_RENDERPREPARE, none, given, false, 159},
      {"render of another record", DM_RENDER, theirs, given, false, 163},
      {"prepare of another record", DM_RENDERPREPARE, theirs, given, false, 163},
      {"render of a record nowhere", DM_RENDER, nowhereAtAll, given, false, 163},
      {"render with no transfer", DM_RENDER, ours, given, true, 0},
      {"render into a block not ours", DM_RENDER, ours, notGiven, false, 0},
      {"render into a block too small", DM_RENDER, ours, tooSmall, false, 0},
      {"render into no block", DM_RENDER, ours, noBlock, false, 0},
      {"render into a block of ours the peer has not", DM_RENDER, ours, oursAlone, false, 0},
  };
  const PID us = ownProcess();
  for (const Case& c : cases) {
    std::uintptr_t reply = 99;
    void* block = nullptr;
    std::string after;
    bool usedUp = false; // the peer's transfer went with its own free
    if (c.block == oursAlone) {
      DosAllocSharedMem(&block, nullptr, 16, PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE);
      std::memset(block, 'x', 16);
    }
    const auto ask = [&] {
      peer->run([&] {
        DRAGINFO* own = DrgAllocDraginfo(1);
        DRAGTRANSFER* transfer = DrgAllocDragtransfer(1);
        const HSTR pair = DrgAddStrHandle("<DRM_KovarUI,DRF_SHAREDMEM>");
        DRAGITEM* records[] = {drag->record(0), DrgQueryDragitemPtr(own, 0), nullptr,
                               nowhere<DRAGITEM>()};
        const ULONG size = c.block == tooSmall ? 5 : 16;
        if (c.block != oursAlone) {
          DosAllocSharedMem(&block, nullptr, size, PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE);
          std::memset(block, 'x', size);
        }
        if (c.block == given || c.block == tooSmall)
          DosGiveSharedMem(block, us, PAG_READ | PAG_WRITE);
        *transfer =
            DRAGTRANSFER{sizeof(DRAGTRANSFER),
                         peer->window,
                         records[c.record],
                         pair,
                         0,
                         c.block == noBlock ? 0xDEAD0000u : reinterpret_cast<std::uintptr_t>(block),
                         DO_COPY,
                         0};
        const MPARAM first = c.forgedTransfer ? mp(nowhere<DRAGTRANSFER>()) : mp(transfer);
        reply = reinterpret_cast<std::uintptr_t>(DrgSendTransferMsg(source, c.msg, first, 0));
        after.assign(static_cast<const char*>(block), size);
        usedUp = DrgFreeDragtransfer(transfer) &&
                 nexa::sim::liveDragtransferCount() == ledgers.transfers;
        DrgDeleteStrHandle(pair);
        if (c.block != oursAlone)
          DosFreeMem(block);
        DrgFreeDraginfo(own);
      });
    };
    if (c.error)
      expectLibraryError(ask, c.error, c.what);
    else
      ask();
    EXPECT_EQ(reply, 0u) << c.what;
    EXPECT_EQ(after.find_first_not_of('x'), std::string::npos) << c.what << ": nothing written";
    EXPECT_TRUE(usedUp) << c.what << ": this process gave back the use the request gave it";
    if (c.block == given || c.block == tooSmall || c.block == oursAlone) {
      // Nothing of a refused block is released: the access the peer gave
      // stays this process's own.
      EXPECT_NE(nexa::sim::sharedBlockAccess(block, us), 0u) << c.what;
      DosFreeMem(block);
    }
    EXPECT_EQ(drag->operation->numberOfItems(), 1u) << c.what << ": the item is still ours";
    EXPECT_EQ(drag->item(1)->contents(), IString("hello")) << c.what;
    ledgers.expectBack(c.what);
  }
  // End conversation with ids of nothing ends nothing.
  for (std::uintptr_t id : {poisonedId(0), std::uintptr_t{0}}) {
    std::uintptr_t reply = 99;
    peer->run([&] {
      reply =
          reinterpret_cast<std::uintptr_t>(WinSendMsg(source, DM_ENDCONVERSATION, MPARAM{id}, 0));
    });
    EXPECT_EQ(reply, 0u);
    EXPECT_EQ(drag->operation->numberOfItems(), 1u) << std::hex << id;
  }
}

} // namespace
