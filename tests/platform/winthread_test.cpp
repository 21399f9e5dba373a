// Messages between threads: sends both ways at once, sends while the
// receiver itself sends, exceptions of a receiver, destroying and posting
// across threads.
#include "threadhelp.hpp"
#include "winfixture.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

using namespace wintest;

namespace {

class CrossThread : public WinTest {};

TEST_F(CrossThread, ASendRunsOnTheReceiversThreadAndAnswers)
{
  std::atomic<TID> ranOn{0};
  WindowThread other([&](HWND, ULONG msg, MPARAM mp1, MPARAM) -> MRESULT {
    ranOn = nexa::detail::currentThread().tid;
    return msg == WM_USER ? mp1 + 1 : 0;
  });
  nexa::sim::startSpy(other.window);
  EXPECT_EQ(WinSendMsg(other.window, WM_USER, 41, 0), 42u);
  EXPECT_EQ(ranOn.load(), other.tid());
  auto log = nexa::sim::stopSpy(other.window);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_TRUE(log[0].sent);
  EXPECT_EQ(log[0].from, nexa::detail::currentThread().tid);
  EXPECT_EQ(log[0].reply, 42u);

  PID pid = 0;
  TID tid = 0;
  ASSERT_TRUE(WinQueryWindowProcess(other.window, &pid, &tid));
  EXPECT_EQ(tid, other.tid());
  EXPECT_EQ(pid, nexa::detail::currentThread().pid);
}

TEST_F(CrossThread, TwoThreadsSendingToEachOtherAtOnceDoNotDeadlock)
{
  constexpr int rounds = 200;
  HWND mine = make();
  Probe::on(mine, [](HWND, ULONG, MPARAM mp1, MPARAM) -> MRESULT { return mp1 + 1000; });
  std::atomic<HWND> target{mine};
  std::atomic<int> wrongReplies{0};
  std::atomic<bool> go{false};
  WindowThread other([&](HWND, ULONG msg, MPARAM mp1, MPARAM) -> MRESULT {
    if (msg == WM_USER + 1) {  // start sending back while being sent to
      for (int i = 0; i < rounds; ++i)
        if (WinSendMsg(target, WM_USER, i, 0) != MRESULT(i) + 1000)
          ++wrongReplies;
      return 1;
    }
    return mp1 + 2000;
  });
  // The other thread sends to us from inside a send of ours, and we send to it
  // from a second thread of ours at the same time.
  std::thread second([&] {
    ThreadSetup setup;
    while (!go)
      std::this_thread::yield();
    for (int i = 0; i < rounds; ++i)
      if (WinSendMsg(other.window, WM_USER, i, 0) != MRESULT(i) + 2000)
        ++wrongReplies;
  });
  go = true;
  EXPECT_EQ(WinSendMsg(other.window, WM_USER + 1, 0, 0), 1u);
  second.join();
  EXPECT_EQ(wrongReplies.load(), 0);
}

TEST_F(CrossThread, ASendReachesAReceiverThatIsItselfSending)
{
  // main -> A; A's procedure sends to B; B's procedure sends to main, which
  // is still waiting for A and serves it meanwhile.
  HWND mine = make();
  Probe::on(mine, [](HWND, ULONG, MPARAM mp1, MPARAM) -> MRESULT { return mp1 + 1; });
  std::atomic<HWND> mainWindow{mine};
  WindowThread b([&](HWND, ULONG msg, MPARAM mp1, MPARAM) -> MRESULT {
    return msg == WM_USER ? WinSendMsg(mainWindow, WM_USER, mp1 * 10, 0) * 10 : 0;
  });
  std::atomic<HWND> bWindow{b.window};
  WindowThread a([&](HWND, ULONG msg, MPARAM mp1, MPARAM) -> MRESULT {
    return msg == WM_USER ? WinSendMsg(bWindow, WM_USER, mp1 + 1, 0) + 1 : 0;
  });
  nexa::sim::startSpy(mine);
  EXPECT_EQ(WinSendMsg(a.window, WM_USER, 1, 0), ((1 + 1) * 10 + 1) * 10 + 1u);
  auto log = nexa::sim::stopSpy(mine);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].from, b.tid());
}

TEST_F(CrossThread, AReceiverExceptionGivesTheSenderZeroAndGoesOnInTheReceiver)
{
  WindowThread other([](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg == WM_USER)
      throw ReceiverFailure();
    return 5;
  });
  nexa::sim::startSpy(other.window);
  EXPECT_EQ(WinSendMsg(other.window, WM_USER, 0, 0), 0u);
  EXPECT_EQ(WinSendMsg(other.window, WM_USER + 1, 0, 0), 5u) << "the receiver's loop goes on";
  EXPECT_EQ(other.escaped.load(), 1) << "the exception left the receiver's WinGetMsg";
  auto log = nexa::sim::stopSpy(other.window);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(log[0].threw);
}

TEST_F(CrossThread, AnExceptionServedDuringOurOwnSendWaitsForOurReply)
{
  // While we wait for the other thread, it sends to our window, whose
  // procedure throws: the other thread gets 0, and the exception comes out of
  // our WinSendMsg once our own reply is in.
  HWND mine = make();
  Probe::on(mine, [](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg == WM_USER)
      throw ReceiverFailure();
    return 0;
  });
  std::atomic<HWND> target{mine};
  std::atomic<MRESULT> gotBack{99};
  WindowThread other([&](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg == WM_USER)
      gotBack = WinSendMsg(target, WM_USER, 0, 0);
    return 7;
  });
  EXPECT_THROW(WinSendMsg(other.window, WM_USER, 0, 0), ReceiverFailure);
  EXPECT_EQ(gotBack.load(), 0u);
}

TEST_F(CrossThread, DestroyingAnotherThreadsWindowRunsOnThatThread)
{
  std::atomic<TID> destroyedOn{0};
  WindowThread other([&](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg == WM_DESTROY)
      destroyedOn = nexa::detail::currentThread().tid;
    return 0;
  });
  HWND child = make(other.window);  // ours, under their window
  nexa::sim::startSpy(0);
  EXPECT_TRUE(WinDestroyWindow(other.window));
  expectSequence(nexa::sim::stopSpy(0), {{other.window, WM_DESTROY}, {child, WM_DESTROY}});
  EXPECT_EQ(destroyedOn.load(), other.tid());
  EXPECT_FALSE(WinIsWindow(0, other.window));
  EXPECT_FALSE(WinIsWindow(0, child));
}

TEST_F(CrossThread, DestroyingAModalLoopsWindowEndsTheLoopWithCancel)
{
  // The destroy reaches the loop's thread while it waits for a message; the
  // loop must see that its window is gone. Should it not, a post after a
  // while wakes it, and the test fails instead of hanging.
  FRAMECDATA data{sizeof(FRAMECDATA), FCF_TITLEBAR, 0, 1};
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "modal", 0, 0, 0, 100, 50, 0, HWND_TOP, 1,
                               &data, nullptr);
  ASSERT_NE(frame, 0u);
  const HMQ queue = WinQueryWindowULong(frame, QWL_HMQ);
  std::atomic<bool> loopEnded{false}, neededAWakeUp{false};
  std::thread destroyer([&] {
    using namespace std::chrono_literals;
    while (!(WinQueryWindowUShort(frame, QWS_FLAGS) & FF_MODALLOOP))
      std::this_thread::sleep_for(1ms);
    EXPECT_TRUE(WinDestroyWindow(frame));
    for (int waited = 0; !loopEnded && waited < 10000; ++waited)
      std::this_thread::sleep_for(1ms);
    if (!loopEnded) {
      neededAWakeUp = true;
      WinPostQueueMsg(queue, WM_NULL, 0, 0);
    }
  });
  EXPECT_EQ(WinProcessDlg(frame), DID_CANCEL);
  loopEnded = true;
  destroyer.join();
  EXPECT_FALSE(neededAWakeUp) << "the loop went on waiting after its window was destroyed";
  EXPECT_FALSE(WinIsWindow(0, frame));
}

TEST_F(CrossThread, PostsFromAnotherThreadWakeTheLoopAndNameThePoster)
{
  HWND mine = make();
  nexa::sim::startSpy(mine);
  TID poster = 0;
  std::thread([&] {
    poster = nexa::detail::currentThread().tid;
    EXPECT_TRUE(WinPostMsg(mine, WM_USER, 1, 0));
  }).join();
  QMSG qmsg{};
  ASSERT_TRUE(WinGetMsg(0, &qmsg, 0, 0, 0));
  WinDispatchMsg(0, &qmsg);
  auto log = nexa::sim::stopSpy(mine);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_FALSE(log[0].sent);
  EXPECT_EQ(log[0].from, poster);
}

TEST_F(CrossThread, AThreadEndingWithoutCleanUpLeavesNoWindowsOrQueue)
{
  ULONG windows = nexa::sim::liveWindowCount();
  ULONG queues = nexa::sim::liveMessageQueueCount();
  HWND left = 0;
  std::thread([&] {
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    left = WinCreateWindow(HWND_DESKTOP, "Probe", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr,
                           nullptr);
  }).join();
  EXPECT_FALSE(WinIsWindow(0, left));
  EXPECT_EQ(WinSendMsg(left, WM_USER, 0, 0), 0u);
  EXPECT_EQ(nexa::sim::liveWindowCount(), windows);
  EXPECT_EQ(nexa::sim::liveMessageQueueCount(), queues);
}

}  // namespace

// ---- WinGetMsg is a wait point: kill and suspend ----

namespace {

// A platform thread that makes a window and runs its message loop.
TID startLoopThread(std::atomic<HWND>& window, std::atomic<int>& dispatched)
{
  return threadhelp::start([&] {
    ThreadSetup setup;
    window = WinCreateWindow(HWND_DESKTOP, "Probe", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr,
                             nullptr);
    QMSG qmsg;
    while (WinGetMsg(setup.hab, &qmsg, 0, 0, 0)) {
      WinDispatchMsg(setup.hab, &qmsg);
      ++dispatched;
    }
  });
}

TEST(WaitPoint, AThreadKilledInWinGetMsgEndsAndLeavesNoWindow)
{
  std::atomic<HWND> window{0};
  std::atomic<int> dispatched{0};
  TID tid = startLoopThread(window, dispatched);
  ASSERT_NE(tid, 0u);
  threadhelp::awaitState(tid, nexa::sim::ThreadState::waiting);
  ASSERT_TRUE(WinIsWindow(0, window));

  EXPECT_EQ(DosKillThread(tid), NO_ERROR);
  threadhelp::join(tid);
  EXPECT_FALSE(WinIsWindow(0, window));
  EXPECT_EQ(nexa::sim::liveWindowCount(), 0u);
  EXPECT_EQ(nexa::sim::liveMessageQueueCount(), 0u);
}

TEST(WaitPoint, AThreadSuspendedInWinGetMsgGetsItsMessagesAfterResume)
{
  std::atomic<HWND> window{0};
  std::atomic<int> dispatched{0};
  TID tid = startLoopThread(window, dispatched);
  threadhelp::awaitState(tid, nexa::sim::ThreadState::waiting);

  ASSERT_EQ(DosSuspendThread(tid), NO_ERROR);
  threadhelp::awaitState(tid, nexa::sim::ThreadState::suspended);
  ASSERT_TRUE(WinPostMsg(window, WM_USER, 0, 0));
  EXPECT_EQ(nexa::sim::threadState(tid), nexa::sim::ThreadState::suspended);
  EXPECT_EQ(dispatched.load(), 0);

  ASSERT_EQ(DosResumeThread(tid), NO_ERROR);
  while (dispatched.load() == 0)
    std::this_thread::yield();
  PID pid;
  TID owner;
  ASSERT_TRUE(WinQueryWindowProcess(window, &pid, &owner));
  MQINFO info{};
  HMQ hmq = WinQueryWindowULong(window, QWL_HMQ);
  ASSERT_TRUE(WinQueryQueueInfo(hmq, &info, sizeof info));
  EXPECT_EQ(info.tid, tid);
  WinPostQueueMsg(hmq, WM_QUIT, 0, 0);
  threadhelp::join(tid);
}

}  // namespace
