// A modal frame whose window another thread destroys: the loop ends with the
// cancel answer instead of waiting on for a message that never comes.
#include <iframe.hpp>
#include <ithread.hpp>

#include <nexa/win.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

MRESULT plainProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Destroys the frame from its own thread once its modal loop runs. Should the
// loop miss the destroy, the thread wakes it with a message after a while and
// says so, so that a fault fails the test instead of hanging it.
class RemoteDestroyer {
public:
  RemoteDestroyer(HWND frame, HMQ queue)
      : worker([this, frame, queue] { run(frame, queue); })
  {
  }
  ~RemoteDestroyer() { join(); }
  void join()
  {
    if (worker.joinable())
      worker.join();
  }

  std::atomic<bool> loopEnded{false};
  std::atomic<bool> neededAWakeUp{false};
  std::atomic<bool> destroyAnswered{false};

private:
  void run(HWND frame, HMQ queue)
  {
    using namespace std::chrono_literals;
    while (!(WinQueryWindowUShort(frame, QWS_FLAGS) & FF_MODALLOOP))
      std::this_thread::sleep_for(1ms);
    destroyAnswered = WinDestroyWindow(frame) != FALSE;
    for (int waited = 0; !loopEnded && waited < 10000; ++waited)
      std::this_thread::sleep_for(1ms);
    if (!loopEnded) {
      neededAWakeUp = true;
      WinPostQueueMsg(queue, WM_NULL, 0, 0);
    }
  }

  std::thread worker;
};

class ModalThreads : public ::testing::Test {
protected:
  void SetUp() override
  {
    IThread::current().initializeQW(0);
    const HAB hab = static_cast<HAB>(IThread::current().anchorBlock());
    ASSERT_TRUE(WinRegisterClass(hab, "ModalOwner", plainProcedure, 0, 0));
    owner = std::make_unique<IWindow>(IWindowHandle(WinCreateWindow(
        HWND_DESKTOP, "ModalOwner", "", WS_VISIBLE, 0, 0, 50, 50, 0, HWND_TOP, 0, nullptr, nullptr)));
  }

  IFrameWindow* makeFrame()
  {
    return new IFrameWindow(IResourceId(30), nullptr, owner.get(),
                            IRectangle(IPoint(10, 10), ISize(200, 100)), IFrameWindow::titleBar,
                            "modal");
  }

  // Runs the frame modally while another thread destroys its window.
  unsigned long showWhileDestroyed(IFrameWindow& frame, bool& neededAWakeUp)
  {
    const HMQ queue = WinQueryWindowULong(frame.handle(), QWL_HMQ);
    auto destroyer = std::make_unique<RemoteDestroyer>(frame.handle(), queue);
    const unsigned long answer = frame.showModally();
    destroyer->loopEnded = true;
    destroyer->join();
    neededAWakeUp = destroyer->neededAWakeUp;
    EXPECT_TRUE(destroyer->destroyAnswered);
    return answer;
  }

  std::unique_ptr<IWindow> owner;
};

}  // namespace

TEST_F(ModalThreads, ADestroyFromAnotherThreadEndsTheLoopWithCancel)
{
  std::unique_ptr<IFrameWindow> frame(makeFrame());
  const IWindowHandle handle = frame->handle();
  bool neededAWakeUp = false;
  EXPECT_EQ(showWhileDestroyed(*frame, neededAWakeUp), DID_CANCEL);
  EXPECT_FALSE(neededAWakeUp) << "the loop went on waiting after its window was destroyed";
  EXPECT_FALSE(WinIsWindow(0, handle));
  EXPECT_FALSE(frame->isModal());
  EXPECT_EQ(frame->result(), DID_CANCEL);
}

TEST_F(ModalThreads, AnAutoDeleteFrameDestroyedFromAnotherThreadAnswersCancel)
{
  IFrameWindow* frame = makeFrame();
  frame->setAutoDeleteObject(true);
  const IWindowHandle handle = frame->handle();
  bool neededAWakeUp = false;
  EXPECT_EQ(showWhileDestroyed(*frame, neededAWakeUp), DID_CANCEL);
  EXPECT_FALSE(neededAWakeUp);
  EXPECT_EQ(IWindow::windowWithHandle(handle), nullptr);
}
