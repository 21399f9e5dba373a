// Text dragged between this process and a scripted peer process (its own
// thread, acting as another process): a peer target takes an entry field's
// 300 characters through shared memory, and a peer source drops text on a
// multi-line edit. The drag's records, transfers, string handles and shared
// blocks are balanced in the ledgers afterwards.
#include "peerfix.hpp"
#include "txtfix.hpp"

#include <idmhandl.hpp>
#include <idmsrch.hpp>
#include <idmtgth.hpp>

#include <nexa/kernel.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

using namespace txtfix;
using nexa::sim::DragStep;
using peerfix::PeerProcess;

namespace {

// A name longer than 255 bytes would come back cut: the buffer holds 256 with the closing zero.
std::string nameOf(HSTR handle)
{
  char buffer[256] = {};
  DrgQueryStrName(handle, sizeof buffer, buffer);
  return buffer;
}

using PeerTextTest = EnabledTextTest;

// What the peer target saw of the dropped item and took from it.
struct TakenByPeer {
  USHORT control = 0;
  std::string pairs;
  std::string type;
  // Read from ulTargetInfo after the prepare message, before that field is reused for the block's
  // address.
  ULONG announced = 0;
  MRESULT prepared = 0;
  MRESULT rendered = 0;
  // Kept after the peer has freed its access, as the key for asking the ledger what access this
  // process still has.
  void* address = nullptr;
  std::string block;
};

TEST_F(PeerTextTest, APeerTargetTakes300CharactersThroughSharedMemory)
{
  // Three runs of different letters, so a shifted, repeated or missing third shows in the
  // comparison.
  const std::string text300 = std::string(100, 'p') + std::string(100, 'q') + std::string(100, 'r');
  struct Case {
    const char* name;
    ULONG blockSize;  // 0: the size the source announced
    bool written;
  } cases[] = {
      {"a block of the announced size", 0, true},
      // The source writes the text and its zero byte, and no further.
      {"a larger block", 400, true},
      // The source writes nothing into a block too small for the text.
      {"a block too small", 120, false},
  };
  for (const Case& c : cases) {
    // Taken on the test's thread: the lambda below runs for the peer, yet must give the block to
    // the source's process.
    const PID me = opsfix::ownProcess();
    // Declared before the peer, so it is destroyed after it and outlives the lambda that fills it
    // by reference.
    TakenByPeer taken;
    PeerProcess peer({500, 320});
    peer.answer = [&](HWND self, ULONG msg, MPARAM mp1, MPARAM) -> MRESULT {
      auto* info = reinterpret_cast<PDRAGINFO>(mp1);
      if (msg == DM_DRAGOVER) {
        // Each drag-over takes an access to the drag information and gives it back; otherwise the
        // uses would pile up with every move.
        DrgAccessDraginfo(info);
        DrgFreeDraginfo(info);
        return MRFROMDRAGOVER(DOR_DROP, DO_COPY);
      }
      if (msg != DM_DROP)
        return 0;
      DrgAccessDraginfo(info);
      PDRAGITEM item = DrgQueryDragitemPtr(info, 0);
      taken.control = item->fsControl;
      taken.pairs = nameOf(item->hstrRMF);
      taken.type = nameOf(item->hstrType);
      // The peer acts out the target's whole side here: prepare, allocate, give, render, end the
      // conversation, then release everything it took.
      PDRAGTRANSFER transfer = DrgAllocDragtransfer(1);
      transfer->cb = sizeof *transfer;
      transfer->hwndClient = self;
      // Points into the drag information, so the access taken above must last until the
      // conversation is over.
      transfer->pditem = item;
      transfer->hstrSelectedRMF = DrgAddStrHandle("<DRM_KovarUI,DRF_SHAREDMEM>");
      transfer->usOperation = DO_COPY;
      taken.prepared = DrgSendTransferMsg(item->hwndItem, DM_RENDERPREPARE, MPARAM(transfer), 0);
      // ulTargetInfo carries values both ways: the source leaves the needed size in it on prepare,
      // and the target puts the block's address there before render.
      taken.announced = static_cast<ULONG>(transfer->ulTargetInfo);
      const ULONG size = c.blockSize ? c.blockSize : taken.announced;
      void* block = nullptr;
      // DosGiveSharedMem works only on a block allocated with OBJ_GIVEABLE.
      EXPECT_EQ(DosAllocSharedMem(&block, nullptr, size,
                                  PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE), NO_ERROR);
      EXPECT_EQ(DosGiveSharedMem(block, me, PAG_READ | PAG_WRITE), NO_ERROR);
      // The filler marks what the source leaves alone: a byte that is still 'x' after the render
      // was not written.
      std::memset(block, 'x', size);
      taken.address = block;
      transfer->ulTargetInfo = reinterpret_cast<std::uintptr_t>(block);
      taken.rendered = DrgSendTransferMsg(item->hwndItem, DM_RENDER, MPARAM(transfer), 0);
      // Copied with an explicit size, since the text's zero byte would end it early, and before
      // the peer gives up its access.
      taken.block.assign(static_cast<const char*>(block), size);
      DosFreeMem(block);
      WinSendMsg(item->hwndItem, DM_ENDCONVERSATION, MPARAM(item->ulItemID),
                 MPARAM(taken.rendered ? DMFL_TARGETSUCCESSFUL : DMFL_TARGETFAIL));
      // The handle is read from the transfer, so it has to be deleted before the transfer is
      // freed.
      DrgDeleteStrHandle(transfer->hstrSelectedRMF);
      DrgFreeDragtransfer(transfer);
      DrgDeleteDraginfoStrHandles(info);
      DrgFreeDraginfo(info);
      return 0;
    };
    field->setText(text300.c_str());
    const POINTL at = nexa::sim::screenPoint(peer.window);
    // Empties the call log for each case, so that exactly one drag is expected below.
    nexa::sim::clearDragCalls();
    // Queued before WM_BEGINDRAG, because the drag runs through the script inside that message.
    nexa::sim::queueDragScript({DragStep(DragStep::over, at), DragStep(DragStep::drop, at)});
    EXPECT_EQ(WinSendMsg(field->handle(), WM_BEGINDRAG, 0, 0), 1u);
    const std::vector<nexa::sim::DragCall> calls = nexa::sim::dragCalls();
    ASSERT_EQ(calls.size(), 1u) << c.name;
    EXPECT_EQ(calls[0].result, peer.window) << c.name;

    EXPECT_EQ(taken.type, "Text") << c.name;
    EXPECT_EQ(taken.control & DC_PREPARE, DC_PREPARE) << c.name << ": the prepare bit";
    EXPECT_NE(taken.pairs.find("DRF_SHAREDMEM"), std::string::npos) << c.name;
    EXPECT_EQ(taken.pairs.find("DRF_TEXT"), std::string::npos) << c.name;
    EXPECT_EQ(taken.prepared, 1u) << c.name;
    EXPECT_EQ(taken.announced, 301u) << c.name << ": the text and its zero byte";
    // Uses the literal 301 and not the announced size, so a wrong announcement can't make its own
    // check pass.
    const ULONG size = c.blockSize ? c.blockSize : 301;
    if (c.written) {
      EXPECT_EQ(taken.rendered, 1u) << c.name;
      // For the block of 400 bytes this is 300 letters, one zero and 99 bytes of filler; at the
      // announced size no filler is left.
      EXPECT_EQ(taken.block, text300 + std::string(1, '\0') + std::string(size - 301, 'x'))
          << c.name;
      EXPECT_EQ(nexa::sim::sharedBlockAccess(taken.address, me), 0u) << c.name << ": let go";
    } else {
      EXPECT_EQ(taken.rendered, 0u) << c.name;
      EXPECT_EQ(taken.block, std::string(size, 'x')) << c.name << ": nothing written";
      // A refused block is not released: the access the peer gave stays
      // this process's own.
      EXPECT_NE(nexa::sim::sharedBlockAccess(taken.address, me), 0u) << c.name;
      // Frees the access that stayed with this process, so that the shared blocks still balance.
      DosFreeMem(taken.address);
    }
    EXPECT_EQ(text(field->text()), text300) << c.name;
  }
}

TEST_F(PeerTextTest, APeerSourceDropsTextOnAMultiLineEdit)
{
  // 280 letters, a line break and "end" make 285 bytes, or 286 with the zero byte.
  const std::string longText = std::string(280, 'm') + "\r\nend";
  struct Case {
    const char* name;
    const char* pairs;
    std::string sourceName;
    std::string text;  // what the peer renders
  } cases[] = {
      {"through shared memory", "<DRM_KovarUI,DRF_SHAREDMEM>", "", longText},
      // The peer's own process pair is of no use here.
      {"as the source name", "(DRM_KovarUI)x(DRF_PROCESS=%,DRF_TEXT)", "short words", ""},
  };
  for (const Case& c : cases) {
    // With the cursor at 1, between the brackets, the text must land inside them: text put at
    // either end or replacing the content would show.
    editor->setText("[]");
    editor->setCursorPosition(1);
    // Atomic because the peer's thread writes these values and the test's thread reads them.
    std::atomic<HWND> dropped{0};
    std::atomic<int> prepares{0}, renders{0}, ends{0};
    std::atomic<PID> peerProcess{0};
    PeerProcess peer({500, 320});
    peerProcess = peer.pid;
    // The peer's own drag, run on its thread.
    const auto dragFromPeer = [&] {
      const HWND self = peer.window;
      PDRAGINFO info = DrgAllocDraginfo(1);
      info->hwndSource = self;
      DRAGITEM item{};
      item.hwndItem = self;
      item.ulItemID = 77;
      item.hstrType = DrgAddStrHandle("Text");
      std::string pairs = c.pairs;
      // The peer's process id is known only now, so it replaces the '%': an id of 42 gives
      // DRF_PROCESS=42. Pairs without a '%' stay as they are.
      if (const size_t pid = pairs.find('%'); pid != std::string::npos)
        pairs.replace(pid, 1, std::to_string(peerProcess.load()));
      item.hstrRMF = DrgAddStrHandle(pairs.c_str());
      item.hstrSourceName = c.sourceName.empty() ? 0 : DrgAddStrHandle(c.sourceName.c_str());
      // The prepare bit asks the target for DM_RENDERPREPARE before the render; the case carried
      // by the source name has nothing to prepare.
      item.fsControl = c.text.empty() ? 0 : DC_PREPARE;
      item.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE;
      DrgSetDragitem(info, &item, sizeof item, 0);
      DRAGIMAGE image{};
      image.cb = sizeof image;
      image.fl = DRG_ICON;
      dropped = DrgDrag(self, info, &image, 1, VK_ENDDRAG, 0);
      // The string handles are found through the records, so they go before the drag information
      // does.
      DrgDeleteDraginfoStrHandles(info);
      DrgFreeDraginfo(info);
    };
    peer.answer = [&](HWND, ULONG msg, MPARAM mp1, MPARAM) -> MRESULT {
      auto* transfer = reinterpret_cast<PDRAGTRANSFER>(mp1);
      switch (msg) {
      case DM_RENDERPREPARE:
        ++prepares;
        // Announces 286 bytes for the long text, written before the transfer is freed since the
        // record isn't touched after that.
        transfer->ulTargetInfo = c.text.size() + 1;
        DrgFreeDragtransfer(transfer);
        return 1;
      case DM_RENDER: {
        ++renders;
        void* block = reinterpret_cast<void*>(transfer->ulTargetInfo);
        ULONG size = 0, access = 0;
        // A block that can't be queried, or that is too small for the text and its zero byte, is
        // left alone and the render is answered with 0.
        const bool fits = DosQueryMem(block, &size, &access) == NO_ERROR &&
                          size >= c.text.size() + 1;
        if (fits) {
          std::memcpy(block, c.text.c_str(), c.text.size() + 1);
          // The peer gives up its own access once the text is in; the editor reads the block
          // through its own.
          DosFreeMem(block);
        }
        DrgFreeDragtransfer(transfer);
        return fits ? 1 : 0;
      }
      case DM_ENDCONVERSATION:
        // No transfer comes with this message, so there is nothing to free. One is expected in
        // both cases, even when nothing was rendered.
        ++ends;
        return 0;
      default:
        return 0;
      }
    };
    const POINTL at = nexa::sim::screenPoint(editor->handle());
    nexa::sim::queueDragScript({DragStep(DragStep::over, at), DragStep(DragStep::drop, at)});
    // Waiting for the answer, this thread serves the drag's messages.
    EXPECT_EQ(peer.run(dragFromPeer), 1u) << c.name;
    EXPECT_EQ(dropped.load(), editor->handle()) << c.name;
    // The second case, for example, must give "[short words]".
    const std::string wanted = "[" + (c.text.empty() ? c.sourceName : c.text) + "]";
    EXPECT_EQ(text(editor->text()), wanted) << c.name << ": inserted at the cursor, no zero";
    EXPECT_EQ(prepares.load(), c.text.empty() ? 0 : 1) << c.name;
    EXPECT_EQ(renders.load(), c.text.empty() ? 0 : 1) << c.name;
    EXPECT_EQ(ends.load(), 1) << c.name;
  }
}

}  // namespace
