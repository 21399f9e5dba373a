// Drags between threads and simulated processes: the modal drag serves the
// dragging thread's messages while a target of another process takes part,
// and a peer's drag messages that name no live record never arrive.
#include "winfixture.hpp"

#include "kernel/process.hpp"

#include <nexa/drag.h>

#include <atomic>

using namespace wintest;
using nexa::sim::DragStep;

namespace {

constexpr ULONG WM_ASKPEER = WM_USER + 1;  // to the peer: run its part now
constexpr ULONG WM_NOTED = WM_USER + 2;    // from the peer: posted during the drag

// The peer and the source window are built by member initializers, so both exist before a test
// body starts. The source covers x and y from 100 to 200, which the scripted points rely on.
// TearDown drops leftover drag scripts so that they cannot steer a later test.
class DragThreads : public WinTest {
 protected:
  Peer peer;
  HWND source = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 100, 100, 100, 100, 0,
                                HWND_TOP, 0, nullptr, nullptr);
  void TearDown() override
  {
    WinDestroyWindow(source);
    nexa::sim::clearDragScripts();
  }
};

TEST_F(DragThreads, ATargetOfAnotherProcessTakesTheDropAndTheSourceServesItMeanwhile)
{
  const PID me = nexa::detail::callingProcess();
  // Both values are written inside the target's procedure and read here after DrgDrag returns,
  // hence the atomics.
  std::atomic<USHORT> seenOperation{0};
  std::atomic<std::uintptr_t> announced{0};
  PeerWindow target(peer.pid, WS_VISIBLE, 300, 100, 100, [&](HWND self, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    auto* info = reinterpret_cast<PDRAGINFO>(mp1);
    switch (msg) {
    case DM_DRAGOVER:
      // Each access the peer takes is paired with a DrgFreeDraginfo before it answers; the last
      // check of the test counts on that balance.
      EXPECT_TRUE(DrgAccessDraginfo(info));
      seenOperation = info->usOperation;
      WinPostMsg(info->hwndSource, WM_NOTED, 0, 0);
      DrgFreeDraginfo(info);
      return MRFROMDRAGOVER(DOR_DROP, DO_COPY);
    case DM_DROP: {
      // The render exchange runs while the source is inside its drag.
      EXPECT_TRUE(DrgAccessDraginfo(info));
      PDRAGTRANSFER transfer = DrgAllocDragtransfer(1);
      transfer->hwndClient = self;
      transfer->pditem = DrgQueryDragitemPtr(info, 0);
      // The reply 1 is the source's own answer. By then its procedure has stored 17 in the shared
      // record, which must be read before the free below gives the record up.
      EXPECT_EQ(DrgSendTransferMsg(info->hwndSource, DM_RENDERPREPARE, MPARAM(transfer), 0), 1u);
      announced = transfer->ulTargetInfo;
      EXPECT_TRUE(DrgFreeDragtransfer(transfer));
      EXPECT_EQ(nexa::sim::liveDragtransferCount(), 0u);
      DrgFreeDraginfo(info);
      return 0;
    }
    default:
      return msg >= DM_DISCARDOBJECT && msg <= DM_DROP ? 0
                                                       : WinDefWindowProc(self, msg, mp1, mp2);
    }
  });
  int noted = 0;
  Probe::on(source, [&](HWND self, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_NOTED)
      ++noted;
    if (msg != DM_RENDERPREPARE)
      return WinDefWindowProc(self, msg, mp1, mp2);
    auto* transfer = reinterpret_cast<PDRAGTRANSFER>(mp1);
    // Sending the transfer gave this process one receiver use. The first free returns it, the
    // second has nothing left to return, and the peer's own allocation stays for the peer to free.
    EXPECT_EQ(nexa::sim::dragtransferUses(transfer, me).receiver, 1u);
    EXPECT_EQ(transfer->pditem->ulItemID, 4242u);
    transfer->ulTargetInfo = 17;
    EXPECT_TRUE(DrgFreeDragtransfer(transfer)) << "the receiver use";
    EXPECT_FALSE(DrgFreeDragtransfer(transfer)) << "the source never allocated it";
    return 1;
  });
  nexa::sim::pumpMessages();
  PDRAGINFO info = DrgAllocDraginfo(1);
  DRAGITEM item{};
  item.hwndItem = source;
  item.ulItemID = 4242;
  DrgSetDragitem(info, &item, sizeof item, 0);
  info->hwndSource = source;
  // The first step, at 150,150, is over the source itself; the next two are over the peer's
  // window, so the drop goes there and DrgDrag returns that window.
  nexa::sim::queueDragScript({{DragStep::over, {150, 150}},
                              {DragStep::over, {350, 150}, DO_COPY},
                              {DragStep::drop, {350, 150}, DO_COPY}});
  EXPECT_EQ(DrgDrag(source, info, nullptr, 0, VK_ENDDRAG, 0), target.window);
  EXPECT_EQ(seenOperation.load(), DO_COPY);
  EXPECT_EQ(announced.load(), 17u);
  EXPECT_GE(noted, 1) << "posts to the dragging thread are served between steps";
  EXPECT_TRUE(DrgFreeDraginfo(info));
  EXPECT_EQ(nexa::sim::draginfoUses(info, peer.pid), 0u) << "the peer's accesses balanced";
}

TEST_F(DragThreads, APeersDragMessagesNamingNothingNeverArrive)
{
  std::vector<ULONG> arrived;
  Probe::on(source, [&](HWND self, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg >= DM_DISCARDOBJECT && msg <= DM_DROP) {
      arrived.push_back(msg);
      return 9;
    }
    return WinDefWindowProc(self, msg, mp1, mp2);
  });
  // Allocated and freed at once, so its address once named a record but no longer does.
  PDRAGINFO gone = DrgAllocDraginfo(1);
  DrgFreeDraginfo(gone);
  const HWND victim = source;
  std::vector<MRESULT> replies;
  std::vector<BOOL> posts;
  PeerWindow forger(peer.pid, WS_VISIBLE, 600, 100, 100, [&](HWND self, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_ASKPEER)
      return WinDefWindowProc(self, msg, mp1, mp2);
    // A scripted peer that forges the records of a drag.
    PDRAGINFO own = DrgAllocDraginfo(1);
    // Four kinds of bad pointer: an arbitrary address, a freed record, a spot two bytes inside a
    // live record, and ordinary memory that was never a record.
    const MPARAM forged[] = {MPARAM(0x1000), MPARAM(gone), MPARAM(own) + 2, MPARAM(&replies)};
    for (ULONG m : {DM_DRAGOVER, DM_DROP, DM_DROPHELP, DM_DISCARDOBJECT, DM_PRINTOBJECT,
                    DM_RENDERPREPARE, DM_RENDER, DM_RENDERCOMPLETE})
      for (MPARAM p : forged) {
        // The source answers 9 to a drag message it receives, so a reply of 0 shows that its
        // procedure was not reached.
        replies.push_back(WinSendMsg(victim, m, p, 0));
        posts.push_back(WinPostMsg(victim, m, p, 0));
      }
    replies.push_back(WinSendMsg(victim, DM_DRAGOVER, MPARAM(own), 0));  // a live one passes
    DrgFreeDraginfo(own);
    return 1;
  });
  // The send returns only after the peer has answered, so both vectors are complete when they are
  // read below.
  EXPECT_EQ(WinSendMsg(forger.window, WM_ASKPEER, 0, 0), 1u);
  // A wrongly accepted post would still be waiting in the queue; pumping delivers it into arrived,
  // where the comparison below finds it.
  nexa::sim::pumpMessages();
  // Eight messages with four pointers each make 32 refused sends, and the live record adds one.
  ASSERT_EQ(replies.size(), 33u);
  // The loop stops before the last reply, which belongs to the live record and has no matching
  // entry in posts.
  for (size_t i = 0; i + 1 < replies.size(); ++i) {
    EXPECT_EQ(replies[i], 0u) << i;
    EXPECT_FALSE(posts[i]) << i;
  }
  EXPECT_EQ(replies.back(), 9u);
  EXPECT_EQ(arrived, std::vector<ULONG>{DM_DRAGOVER}) << "only the live record arrived";
  EXPECT_EQ(nexa::sim::liveDraginfoCount(), 0u);
}

}  // namespace
