// A scripted process's end as a person meets it: the process's threads
// wait in their message loops; when the process ends, each loop gets
// WM_QUIT with no window named and ends, and the person's keys still reach
// the window that has the focus.
#include "winfixture.hpp"

#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>

using namespace wintest;

namespace {

// A thread of process `pid` with a queue and, when asked, a window,
// running its message loop until WinGetMsg answers FALSE; `quit` is what it
// got then.
class LoopThread {
public:
  LoopThread(PID pid, bool withWindow)
  {
    std::promise<HMQ> made;
    auto ready = made.get_future();
    thread = std::thread([this, pid, withWindow, &made] {
      nexa::sim::ActingAs as(pid);
      ThreadSetup setup;
      if (withWindow)
        WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 300, 0, 40, 40, 0, HWND_TOP, 0, nullptr, nullptr);
      made.set_value(setup.hmq);
      QMSG qmsg;
      while (WinGetMsg(setup.hab, &qmsg, 0, 0, 0))
        WinDispatchMsg(setup.hab, &qmsg);
      got.set_value(qmsg);
    });
    queue = ready.get();
    quit = got.get_future();
  }
  ~LoopThread()
  {
    if (quit.valid() && quit.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      WinPostQueueMsg(queue, WM_QUIT, 0, 0);  // let a loop that did not end go
    thread.join();
  }
  // The WM_QUIT that ended the loop, once it has ended within a few seconds.
  std::optional<QMSG> ended()
  {
    if (quit.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
      return std::nullopt;
    return quit.get();
  }
  bool stillLooping() { return quit.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready; }

private:
  HMQ queue = 0;
  std::promise<QMSG> got;
  std::future<QMSG> quit;
  std::thread thread;
};

class ProcessEnd : public WinTest {};

TEST_F(ProcessEnd, EndsTheMessageLoopsOfItsThreadsAndNoKeyIsLost)
{
  const HWND mine = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 0, 0, 50, 50, 0, HWND_TOP, 0, nullptr,
                                    nullptr);
  std::string typed;
  Probe::on(mine, [&typed](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_CHAR && !(mp1 & KC_KEYUP))
      typed += static_cast<char>(mp2 & 0xFFu);
    return msg == WM_CHAR ? TRUE : WinDefWindowProc(h, msg, mp1, mp2);
  });
  WinSetFocus(HWND_DESKTOP, mine);
  const PID ending = nexa::sim::startProcess(), staying = nexa::sim::startProcess();
  {
    LoopThread withWindow(ending, true), withoutWindow(ending, false), other(staying, true);
    nexa::sim::typeText("ab");  // typed before the end, read after it
    nexa::sim::endProcess(ending);
    for (LoopThread* loop : {&withWindow, &withoutWindow}) {
      const std::optional<QMSG> quit = loop->ended();
      ASSERT_TRUE(quit) << "the loop ended";
      EXPECT_EQ(quit->msg, static_cast<ULONG>(WM_QUIT));
      EXPECT_EQ(quit->mp1, 0u);
      EXPECT_EQ(quit->mp2, 0u) << "no window named, so no close is posted to one";
    }
    EXPECT_TRUE(other.stillLooping()) << "another process's thread goes on";
    nexa::sim::typeText("c");
    nexa::sim::pumpMessages();
    EXPECT_EQ(typed, "abc") << "every key reached the window with the focus";
  }
  nexa::sim::endProcess(staying);
  Probe::on(mine, nullptr);
  WinDestroyWindow(mine);
}

}  // namespace
