// The message loop: dispatch order, stopping it from another thread, the
// quit message that names a window, and a handler's exception.
#include <gtest/gtest.h>

#include "recwin.hpp"

#include <iexcept.hpp>
#include <ithread.hpp>

#include <nexa/kernel.h>
#include <nexa/win.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// Thrown by the recording window's procedure for this message.
constexpr ULONG throwingMessage = WM_USER + 50;

MRESULT throwingProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg == throwingMessage)
    throw IInvalidRequest("thrown by a handler", 4711, IException::recoverable);
  return recwin::recordingProcedure(hwnd, msg, mp1, mp2);
}

class MessageLoopTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    IThread::current().initializeQW(0);
    HAB hab = IThread::current().anchorBlock();
    recwin::registerClasses(hab);
    WinRegisterClass(hab, "ThrowingWindow", throwingProcedure, 0, 0);
    recwin::log().clear();
  }
  void TearDown() override { IThread::current().terminateQW(); }

  static void postQuit(MPARAM window = 0)
  {
    ASSERT_TRUE(WinPostQueueMsg(IThread::current().messageQueue(), WM_QUIT, 0, window));
  }
};

TEST_F(MessageLoopTest, PostedMessagesAreDispatchedInOrder)
{
  HWND window = recwin::create(HWND_DESKTOP);
  for (ULONG n = 1; n <= 3; ++n)
    IWindowHandle(window).postEvent(WM_USER + n, n, 10 * n);
  postQuit();
  IThread::current().processMsgs();

  const std::vector<recwin::Received> expected = {
      {window, WM_USER + 1, 1, 10}, {window, WM_USER + 2, 2, 20}, {window, WM_USER + 3, 3, 30}};
  EXPECT_EQ(recwin::taken(), expected);
  EXPECT_FALSE(IThread::current().isInMsgLoop());
}

TEST_F(MessageLoopTest, LoopSetsUpTheQueueWhenThereIsNone)
{
  IThread::current().terminateQW();
  std::thread stopper([] {
    IThread first{IThreadId(1)};
    while (!first.isInMsgLoop())
      DosSleep(1);
    first.stopProcessingMsgs();
  });
  IThread::current().processMsgs();
  stopper.join();
  EXPECT_TRUE(IThread::current().isQWInitialized());
}

TEST_F(MessageLoopTest, StopProcessingMsgsFromAnotherThreadEndsTheLoop)
{
  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    IThread first{IThreadId(1)};
    while (!first.isInMsgLoop())
      DosSleep(1);
    first.stopProcessingMsgs();
    stopped = true;
  });
  IThread::current().processMsgs();
  stopper.join();
  EXPECT_TRUE(stopped.load());
  EXPECT_FALSE(IThread::current().isInMsgLoop());
}

TEST_F(MessageLoopTest, StopProcessingMsgsOutsideTheLoopRaisesError100)
{
  try {
    IThread::current().stopProcessingMsgs();
    FAIL() << "no exception";
  } catch (const IInvalidRequest& error) {
    EXPECT_EQ(error.errorId(), 100u);
    EXPECT_EQ(error.severity(), IException::recoverable);
    EXPECT_STREQ(error.locationAtIndex(0)->functionName(), "IThread::stopProcessingMsgs()");
  }
}

TEST_F(MessageLoopTest, QuitNamingAWindowClosesThatWindowAndTheLoopGoesOn)
{
  // The close command reaches the window; its default processing closes
  // it, which posts the quit message without a window that ends the loop.
  HWND window = recwin::create(HWND_DESKTOP);
  postQuit(window);
  IThread::current().processMsgs();

  const std::vector<recwin::Received> expected = {{window, WM_SYSCOMMAND, SC_CLOSE, 0},
                                                  {window, WM_CLOSE, 0, 0}};
  EXPECT_EQ(recwin::taken(), expected);
  EXPECT_EQ(SC_CLOSE, 0x8004u);
}

TEST_F(MessageLoopTest, QuitNamingADestroyedWindowRaisesFromTheLoop)
{
  HWND window = recwin::create(HWND_DESKTOP);
  WinDestroyWindow(window);
  postQuit(window);
  EXPECT_THROW(IThread::current().processMsgs(), IInvalidParameter);
  EXPECT_FALSE(IThread::current().isInMsgLoop());
}

TEST_F(MessageLoopTest, HandlerExceptionEndsTheLoopAndALaterRunWorks)
{
  HWND thrower = WinCreateWindow(HWND_DESKTOP, "ThrowingWindow", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0,
                                 nullptr, nullptr);
  HWND window = recwin::create(HWND_DESKTOP);
  IWindowHandle(thrower).postEvent(throwingMessage);
  IWindowHandle(window).postEvent(WM_USER + 7);
  try {
    IThread::current().processMsgs();
    FAIL() << "no exception";
  } catch (const IInvalidRequest& error) {
    EXPECT_EQ(error.errorId(), 4711u);
  }
  EXPECT_FALSE(IThread::current().isInMsgLoop());
  EXPECT_THROW(IThread::current().stopProcessingMsgs(), IInvalidRequest);

  // The message behind the one that threw is still waiting; the next run
  // dispatches it.
  postQuit();
  IThread::current().processMsgs();
  const std::vector<recwin::Received> expected = {{window, WM_USER + 7, 0, 0}};
  EXPECT_EQ(recwin::taken(), expected);
}

TEST_F(MessageLoopTest, LoopOnAStartedThreadStoppedFromThreadOne)
{
  struct Looper : IThreadFn {
    void run() override { IThread::current().processMsgs(); }
  };
  IThread looper(IReference<IThreadFn>(new Looper), true);
  while (!looper.isInMsgLoop())
    DosSleep(1);
  looper.stopProcessingMsgs();
  IThread::current().waitFor(looper);
  EXPECT_FALSE(looper.isInMsgLoop());
  EXPECT_FALSE(looper.isStarted());
}

TEST_F(MessageLoopTest, QueueBroadcastReachesEveryThreadsQueue)
{
  struct Receiver : IThreadFn {
    void run() override
    {
      HAB hab = IThread::current().anchorBlock();
      queue = IThread::current().messageQueue().handleValue();
      QMSG message{};
      while (WinGetMsg(hab, &message, 0, 0, 0))
        if (message.msg == WM_USER + 20 && message.hwnd == 0)
          received = true;
    }
    std::atomic<unsigned long> queue{0};
    std::atomic<bool> received{false};
  };
  IReference<IThreadFn> keep(new Receiver);
  Receiver& receiver = static_cast<Receiver&>(*keep);
  IThread other(keep, true);
  while (receiver.queue == 0)
    DosSleep(1);

  IMessageQueueHandle::postEvents(WM_USER + 20, 1, 2);
  HAB hab = IThread::current().anchorBlock();
  QMSG message{};
  ASSERT_TRUE(WinPeekMsg(hab, &message, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.msg, WM_USER + 20u);
  EXPECT_EQ(message.hwnd, 0u);

  IMessageQueueHandle(receiver.queue).postEvent(WM_QUIT);
  IThread::current().waitFor(other);
  EXPECT_TRUE(receiver.received.load());
}

}  // namespace
