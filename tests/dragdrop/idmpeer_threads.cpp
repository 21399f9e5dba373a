// Drags between the library and another process: a scripted peer (a process
// of its own, its window on a thread of its own) as the source of a drop on a
// target handler's window and as the target of a source handler's drag. The
// rendering exchange runs through giveable shared memory; the peer's item ids
// are poisoned, its records and blocks may be forged, and every value it
// hands over is checked before it is used.
#include "opsfix.hpp"

#include <idmprov.hpp>
#include <idmrendr.hpp>
#include <idmsrch.hpp>
#include <idmtgth.hpp>
#include <iexcept.hpp>

#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace opsfix;

namespace {

constexpr ULONG WM_PEERRUN = WM_USER + 0x40;  // mp1: the task the peer runs now

// The ids the peer gives its items: addresses of nothing in this process.
std::uintptr_t poisonedId(unsigned index)
{
  return 0xDEAD0000DEAD0000u + 0x10u * index;
}

std::string text(const IString& s)
{
  return std::string(static_cast<const char*>(s), s.length());
}

// A scripted process with one window on a thread of its own. Drag messages
// to the window go to `answer` (set by the test before it lets the peer
// act); `run` runs a task on the peer's thread as the peer, while this thread
// waits and serves what the peer sends it. An error of a window of this
// thread raised meanwhile comes out of `run`.
class PeerProcess {
public:
  using Answer = std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)>;

  PeerProcess()
  {
    std::promise<HWND> made;
    std::future<HWND> ready = made.get_future();
    thread = std::thread([this, &made] { serve(made); });
    window = ready.get();
  }
  ~PeerProcess()
  {
    WinPostMsg(window, WM_QUIT, 0, 0);
    thread.join();
    nexa::sim::endProcess(pid);
  }
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  MRESULT run(const std::function<void()>& task)
  {
    return WinSendMsg(window, WM_PEERRUN, mp(&task), 0);
  }

  const PID pid = nexa::sim::startProcess();
  HWND window = 0;
  Answer answer;

private:
  static MRESULT procedure(HWND window, ULONG msg, MPARAM mp1, MPARAM mp2)
  {
    if (msg == WM_PEERRUN) {
      (*reinterpret_cast<const std::function<void()>*>(mp1))();
      return 1;
    }
    if (self && self->answer && msg >= DM_DISCARDOBJECT && msg <= DM_DROP)
      return self->answer(window, msg, mp1, mp2);
    return WinDefWindowProc(window, msg, mp1, mp2);
  }
  void serve(std::promise<HWND>& made)
  {
    nexa::sim::ActingAs as(pid);
    self = this;
    const HAB hab = WinInitialize(0);
    const HMQ queue = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "DragPeer", procedure, 0, 0);
    const HWND own = WinCreateWindow(HWND_DESKTOP, "DragPeer", "", WS_VISIBLE, 500, 0, 100, 100,
                                     0, HWND_TOP, 0, nullptr, nullptr);
    made.set_value(own);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0))
      WinDispatchMsg(hab, &qmsg);
    WinDestroyWindow(own);
    WinDestroyMsgQueue(queue);
    WinTerminate(hab);
  }

  static thread_local PeerProcess* self;
  std::thread thread;
};

thread_local PeerProcess* PeerProcess::self = nullptr;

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
    const bool dragMessage = m.msg == WM_BEGINDRAG || (m.msg >= DM_DISCARDOBJECT && m.msg <= DM_DROP);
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
      IDMItem::Handle item(new IDMItem(operation.valueOf(), "Plain Text", IDMItem::allowCopy,
                                       IDMItem::controlNone));
      item->setContents(IString(contents.data(), static_cast<unsigned>(contents.size())));
      item->setRMFList("<DRM_KovarUI,DRF_SHAREDMEM>");
      operation->addItem(item);
    }
    return true;
  }
  IDMItem::Handle makeTargetItem(const IDMItem::Handle& item) override
  {
    targetItems.push_back(item);
    return item;
  }
  std::vector<std::string> sourceContents;
  std::vector<IDMItem::Handle> targetItems;
};

// Keeps the source operation the handler makes.
class KeptSource : public IDMSourceHandler {
public:
  using IDMSourceHandler::IDMSourceHandler;
  IDMSourceOperation::Handle makeSourceOperation(IDMSourceBeginEvent& event) override
  {
    return made = IDMSourceHandler::makeSourceOperation(event);
  }
  IDMSourceOperation::Handle made;
};

// Runs `f`, which must raise the library error `id`.
template <class F>
void expectError(F f, unsigned long id, const std::string& what)
{
  try {
    f();
    ADD_FAILURE() << what << ": no error, wanted " << id;
  } catch (const IException& e) {
    EXPECT_EQ(e.errorId(), id) << what;
  }
}

class PeerTest : public DragTest {
protected:
  void SetUp() override
  {
    DragTest::SetUp();
    sourceWindow = IWindow::windowWithHandle(source);
    targetWindow = IWindow::windowWithHandle(target);
    sourceWindow->setItemProvider(&app);
    targetWindow->setItemProvider(&app);
    infos = nexa::sim::liveDraginfoCount();
    transfers = nexa::sim::liveDragtransferCount();
    blocks = nexa::sim::liveSharedBlockCount();
    handles = nexa::sim::liveStrHandleCount();
  }
  void TearDown() override
  {
    nexa::sim::clearDragScripts();
    nexa::sim::stopSpy(0);
    app.targetItems.clear();
    sourceWindow->setItemProvider(nullptr);
    targetWindow->setItemProvider(nullptr);
    expectLedgersBack("at the end");
    peer.reset();
    DragTest::TearDown();
  }
  // Every drag record and shared block of both processes is gone again,
  // before the peer's end could take any away.
  void expectLedgersBack(const std::string& what)
  {
    EXPECT_FALSE(IDMTargetOperation::currentTargetOperation()) << what;
    EXPECT_EQ(nexa::sim::liveDraginfoCount(), infos) << what;
    EXPECT_EQ(nexa::sim::liveDragtransferCount(), transfers) << what;
    EXPECT_EQ(nexa::sim::liveSharedBlockCount(), blocks) << what;
    EXPECT_EQ(nexa::sim::liveStrHandleCount(), handles) << what;
  }

  // Providers may raise on the way out: none is a member itself.
  std::unique_ptr<AppProvider> owned = std::make_unique<AppProvider>();
  AppProvider& app = *owned;
  std::unique_ptr<PeerProcess> peer = std::make_unique<PeerProcess>();
  IWindow* sourceWindow = nullptr;
  IWindow* targetWindow = nullptr;
  ULONG infos = 0;
  ULONG transfers = 0;
  ULONG blocks = 0;
  ULONG handles = 0;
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
    ULONG blockSize;   // as the peer's DosQueryMem sees the block
    ULONG peerAccess;  // the access the target gave the peer
  };

  void SetUp() override
  {
    PeerTest::SetUp();
    peer->answer = [this](HWND, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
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
        (void)mp2;
        return 0;
      }
    };
  }

  static unsigned indexOf(std::uintptr_t id) { return static_cast<unsigned>((id - poisonedId(0)) / 0x10); }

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
  std::optional<std::uintptr_t> announce;  // none: contents length + 1
  std::vector<Render> renders;
  DRAGTRANSFER* prepared = nullptr;  // the peer's thread only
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
      {target, DM_DRAGOVER}, {target, DM_DRAGOVER}, {target, DM_DROP},
      {p, DM_RENDERPREPARE}, {p, DM_RENDER}, {p, DM_ENDCONVERSATION, poisonedId(1), DMFL_TARGETSUCCESSFUL},
      {p, DM_RENDERPREPARE}, {p, DM_RENDER}, {p, DM_ENDCONVERSATION, poisonedId(0), DMFL_TARGETSUCCESSFUL},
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
  expectLedgersBack("after the drop");
  handler.stopHandlingEventsFor(targetWindow);
}

TEST_F(PeerSourceTest, ErrorsOfTheDropEndEveryConversationAndLeaveNothing)
{
  const std::string otherProcess = "<DRM_KovarUI,DRF_PROCESS=" + std::to_string(peer->pid) + ">";
  struct Case {
    std::string pair;       // offered by the peer and supported by the target's renderer
    std::uintptr_t announce;
    unsigned long error;
  } cases[] = {
      {"<DRM_KovarUI,DRF_BITMAP>", 0, 155},
      {"<DRM_OTHER,DRF_TEXT>", 0, 156},
      {otherProcess, 0, 157},
      {"<DRM_KovarUI,DRF_SHAREDMEM>", 0, 158},  // an announced size of nothing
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
    expectError([&] { dropOnTarget(c.pair.c_str()); }, c.error, what);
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
    expectLedgersBack(what);
    handler.stopHandlingEventsFor(targetWindow);
  }
}

}  // namespace
