// Round trips between two threads that wait for each other: answers quick
// enough to arrive while the waiting thread still spins and slow enough that
// it sleeps first, sends back to a thread that is itself waiting, and posts
// in between. A lost wake-up hangs the test.
#include "winfixture.hpp"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace wintest;

namespace {

// Busy for about `us` microseconds, without sleeping.
void busyFor(MPARAM us)
{
  const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
  while (std::chrono::steady_clock::now() < until) {
  }
}

class SendsBothWays : public WinTest {};

TEST_F(SendsBothWays, EveryAnswerArrivesWhetherTheWaitingThreadSpinsOrSleeps)
{
  constexpr MPARAM rounds = 3000;
  std::atomic<int> wrongReplies{0};
  std::atomic<int> servedHere{0};
  HWND mine = make();
  Probe::on(mine, [&](HWND, ULONG msg, MPARAM mp1, MPARAM) -> MRESULT {
    if (msg != WM_USER)
      return 0;
    busyFor(mp1 % 16);
    ++servedHere;
    return mp1 * 2;
  });
  std::promise<HWND> made;
  std::thread peer([&] {
    ThreadSetup setup;
    HWND h = WinCreateWindow(HWND_DESKTOP, "Probe", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr,
                             nullptr);
    // Answers after 0 to 15 us; every third send is first sent back to the
    // sender, which serves it while it waits.
    Probe::on(h, [&](HWND, ULONG msg, MPARAM mp1, MPARAM) -> MRESULT {
      if (msg != WM_USER)
        return 0;
      busyFor(mp1 % 16);
      if (mp1 % 3 == 0 && WinSendMsg(mine, WM_USER, mp1, 0) != mp1 * 2)
        ++wrongReplies;
      return mp1 + 1;
    });
    made.set_value(h);
    QMSG qmsg;
    while (WinGetMsg(setup.hab, &qmsg, 0, 0, 0))
      WinDispatchMsg(setup.hab, &qmsg);
  });
  const HWND other = made.get_future().get();
  for (MPARAM i = 1; i <= rounds; ++i) {
    if (WinSendMsg(other, WM_USER, i, 0) != i + 1)
      ++wrongReplies;
    if (i % 5 == 0)
      WinPostMsg(other, WM_USER + 1, 0, 0);
    if (i % 7 == 0)
      busyFor(30);  // long enough for the peer to stop spinning and sleep
  }
  WinPostMsg(other, WM_QUIT, 0, 0);
  peer.join();
  EXPECT_EQ(wrongReplies.load(), 0);
  EXPECT_EQ(servedHere.load(), static_cast<int>(rounds / 3));
}

}  // namespace
