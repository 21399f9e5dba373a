// Bounds of a message queue: the size asked at creation, and the number of
// messages that may wait.
#include "winfixture.hpp"

#include <future>
#include <thread>

using namespace wintest;

namespace {

class BoundedQueue : public WinTest {
protected:
  // Posts to the caller's own queue until it is full.
  void fill()
  {
    // Needs an empty queue, or the last posts would be refused. The running number in mp1 lets a
    // test see which message comes out first.
    for (ULONG i = 0; i < QUEUE_MAX_WAITING; ++i)
      ASSERT_TRUE(WinPostMsg(0, WM_USER, i, 0)) << i;
  }
  QMSG take()
  {
    QMSG qmsg{};
    EXPECT_TRUE(WinPeekMsg(setup.hab, &qmsg, 0, 0, 0, PM_REMOVE));
    return qmsg;
  }
};

}  // namespace

TEST(QueueSize, SizesAboveTheMaximumAreRefused)
{
  // Works on a thread of its own with its own queue. The ASSERT macros in the lambda leave just
  // the lambda; join still follows.
  std::thread([] {
    HAB hab = WinInitialize(0);
    // The sizes reach down to one above the maximum, and -1 covers the negative side; the maximum
    // itself is accepted below.
    for (LONG size : {LONG(0x7FFFFFFF), LONG(20000000), LONG(QUEUE_MAX_SIZE + 1), LONG(-1)}) {
      EXPECT_EQ(WinCreateMsgQueue(hab, size), 0u) << size;
      EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER) << size;
    }
    HMQ hmq = WinCreateMsgQueue(hab, QUEUE_MAX_SIZE);
    ASSERT_NE(hmq, 0u);
    MQINFO info{};
    ASSERT_TRUE(WinQueryQueueInfo(hmq, &info, sizeof info));
    EXPECT_EQ(info.cmsgs, ULONG(QUEUE_MAX_SIZE)) << "the size asked is the size reported";
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }).join();
}

TEST_F(BoundedQueue, AFullQueueRefusesPostsUntilItIsReadDown)
{
  HWND window = make();
  fill();
  // By the caller's queue, by window and by queue handle: the three ways to post share one limit.
  EXPECT_FALSE(WinPostMsg(0, WM_USER, 1, 0));
  EXPECT_EQ(lastError(), PMERR_QUEUE_FULL);
  EXPECT_FALSE(WinPostMsg(window, WM_USER, 2, 0));
  EXPECT_EQ(lastError(), PMERR_QUEUE_FULL);
  EXPECT_FALSE(WinPostQueueMsg(setup.hmq, WM_USER, 3, 0));
  EXPECT_EQ(lastError(), PMERR_QUEUE_FULL);

  // Messages come out oldest first, so the first one posted is number 0.
  EXPECT_EQ(take().mp1, MPARAM(0));
  EXPECT_TRUE(WinPostMsg(window, WM_USER + 1, 0, 0)) << "a read makes room";
  EXPECT_FALSE(WinPostMsg(0, WM_USER, 4, 0));
  ULONG waiting = 0;
  QMSG qmsg{};
  while (WinPeekMsg(setup.hab, &qmsg, 0, 0, 0, PM_REMOVE))
    ++waiting;
  // One was read and one added, so the count is back at the maximum.
  EXPECT_EQ(waiting, QUEUE_MAX_WAITING);
  // The last peek finds nothing and leaves qmsg holding the newest message.
  EXPECT_EQ(qmsg.msg, WM_USER + 1u);
}

TEST_F(BoundedQueue, QuitIsKeptAndDeliveredOnceTheQueueIsReadDown)
{
  fill();
  EXPECT_TRUE(WinPostMsg(0, WM_QUIT, 0, 0)) << "WM_QUIT is never refused";
  take();
  EXPECT_FALSE(WinPostMsg(0, WM_USER, 1, 0)) << "the quit took the room a read made";
  ULONG before = 0;
  QMSG qmsg{};
  // The peek must come first in the condition, as qmsg.msg is valid for this round just after it.
  while (WinPeekMsg(setup.hab, &qmsg, 0, 0, 0, PM_REMOVE) && qmsg.msg != WM_QUIT)
    ++before;
  EXPECT_EQ(qmsg.msg, ULONG(WM_QUIT));
  // One message was taken out above, hence one fewer than the maximum.
  EXPECT_EQ(before, QUEUE_MAX_WAITING - 1) << "after every message posted before it";
}

TEST_F(BoundedQueue, ABroadcastPassesAFullQueueAndReachesTheOthers)
{
  std::promise<HMQ> otherQueue;
  std::promise<void> broadcastDone;
  std::future<void> done = broadcastDone.get_future();
  std::promise<ULONG> received;
  std::thread other([&] {
    ThreadSetup own;
    // Handing over the handle tells the main thread that this queue exists and can be reached by
    // the broadcast.
    otherQueue.set_value(own.hmq);
    // The peek does not wait for messages, so it must not run before the broadcast is done.
    done.wait();
    QMSG qmsg{};
    received.set_value(WinPeekMsg(own.hab, &qmsg, 0, 0, 0, PM_REMOVE) ? qmsg.msg : 0);
  });
  otherQueue.get_future().wait();
  fill();
  // Succeeds although the caller's own queue has no room.
  EXPECT_TRUE(WinBroadcastMsg(HWND_DESKTOP, WM_USER + 7, 0, 0, BMSG_POSTQUEUE));
  broadcastDone.set_value();
  EXPECT_EQ(received.get_future().get(), WM_USER + 7u);
  // The thread uses the promises by reference, so it has to end before they go out of scope.
  other.join();
}
