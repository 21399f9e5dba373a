// Window objects on two threads: each thread has its own window set and
// the handler lists are changed under the window-set lock.
#include "wincorefix.hpp"

#include <iexcept.hpp>
#include <iobjwin.hpp>
#include <iwcname.hpp>

#include <atomic>
#include <vector>

#include <thread>

namespace {

using namespace wincore;

TEST_F(WindowCore, EachThreadFindsOnlyItsOwnObjects)
{
  IWindow window(makeWindow());
  const HWND hwnd = window.handle();
  bool foundThere = true, eventWindowThere = true, secondBound = false;
  std::thread other([&] {
    IThread::current().initializeQW(0);
    foundThere = IWindow::windowWithHandle(hwnd) != nullptr;
    eventWindowThere = IEvent(IWindowHandle(hwnd), WM_USER, 0, 0).window() != nullptr;
    // A second object for the same handle is bound in the other set; the
    // window is already the library's, so subclassing refuses it and the
    // object must not stay behind in that set.
    try {
      IWindow second{IWindowHandle(hwnd)};
      secondBound = true;
    } catch (const IInvalidRequest&) {
    }
    secondBound = secondBound || IWindow::windowWithHandle(hwnd) != nullptr;
    IThread::current().terminateQW();
  });
  other.join();
  EXPECT_FALSE(foundThere);
  EXPECT_FALSE(eventWindowThere);
  EXPECT_FALSE(secondBound);
  EXPECT_EQ(IWindow::windowWithHandle(hwnd), &window);
}

TEST_F(WindowCore, HandlersAttachedFromAnotherThreadServeTheWindow)
{
  IWindow window(makeWindow());
  Recorder fromThere("there", log);
  std::thread other([&] { fromThere.handleEventsFor(&window); });
  other.join();
  WinSendMsg(window.handle(), WM_USER, 0, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"there"}));
  std::thread detach([&] { fromThere.stopHandlingEventsFor(&window); });
  detach.join();
  log.clear();
  WinSendMsg(window.handle(), WM_USER, 0, 0);
  EXPECT_TRUE(log.empty());
}

TEST(ObjectWindows, FirstOnesOfSeveralThreadsAtOnceAllGetTheClass)
{
  // Each thread makes its first object window at the same moment: the class
  // is registered once, and no thread finds it half done.
  constexpr int threads = 4;
  std::atomic<int> ready{0};
  std::atomic<int> made{0};
  std::vector<std::thread> makers;
  for (int i = 0; i < threads; ++i)
    makers.emplace_back([&] {
      IThread::current().initializeQW(0);
      ++ready;
      while (ready.load() < threads)
        std::this_thread::yield();
      try {
        IObjectWindow object;
        if (IWindowClassName(object.handle()) == "ZULWC_OBJECT")
          ++made;
      } catch (const IException&) {
      }
      IThread::current().terminateQW();
    });
  for (std::thread& maker : makers)
    maker.join();
  EXPECT_EQ(made.load(), threads);
}

}  // namespace
