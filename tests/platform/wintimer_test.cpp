// Timers and the desktop's time: a timer comes due as the simulation lets
// time pass, each repeat in its turn; a key held down repeats.
#include "winfixture.hpp"

using namespace wintest;

namespace {

class Timers : public WinTest {
 protected:
  // The desktop's times at which the window got WM_TIMER, with the id.
  struct Tick {
    ULONG at;
    ULONG id;
    bool operator==(const Tick&) const = default;
  };
  HWND counting(std::vector<Tick>& ticks)
  {
    HWND h = make();
    Probe::on(h, [&ticks](HWND w, ULONG msg, MPARAM mp1, MPARAM mp2) {
      if (msg == WM_TIMER)
        ticks.push_back({nexa::sim::desktopTime(), static_cast<ULONG>(mp1)});
      return WinDefWindowProc(w, msg, mp1, mp2);
    });
    return h;
  }
};

TEST_F(Timers, ATimerComesDueEveryIntervalAsTimePassesInOrderWithOthers)
{
  std::vector<Tick> ticks;
  HWND h = counting(ticks);
  const ULONG start = nexa::sim::desktopTime();
  ASSERT_EQ(WinStartTimer(setup.hab, h, 7, 30), 7u);
  ASSERT_EQ(WinStartTimer(setup.hab, h, 8, 50), 8u);
  nexa::sim::passTime(29);
  nexa::sim::pumpMessages();
  EXPECT_TRUE(ticks.empty()) << "nothing is due before its time";
  nexa::sim::passTime(71);
  EXPECT_EQ(ticks, (std::vector<Tick>{{start + 30, 7}, {start + 50, 8}, {start + 60, 7}, {start + 90, 7},
                                      {start + 100, 8}}));
  EXPECT_EQ(nexa::sim::desktopTime(), start + 100);

  // Started again, a timer counts its new interval from now; stopped, it
  // comes due no more.
  ticks.clear();
  ASSERT_EQ(WinStartTimer(setup.hab, h, 7, 5), 7u);
  ASSERT_TRUE(WinStopTimer(setup.hab, h, 8));
  nexa::sim::passTime(12);
  EXPECT_EQ(ticks, (std::vector<Tick>{{start + 105, 7}, {start + 110, 7}}));
  ASSERT_TRUE(WinStopTimer(setup.hab, h, 7));
  nexa::sim::passTime(100);
  EXPECT_EQ(ticks.size(), 2u);
  WinDestroyWindow(h);
}

TEST_F(Timers, AWaitingTimerIsOneMessageUntilTakenAndGoesWithItsWindowOrItsStop)
{
  HWND h = make();
  ASSERT_TRUE(WinStartTimer(setup.hab, h, 1, 10));
  ASSERT_TRUE(WinStartTimer(setup.hab, h, 2, 10));
  // Not pumped while time passes (a window of this thread, read by hand
  // afterwards): five intervals make one message per timer.
  QMSG qmsg{};
  std::thread([] { nexa::sim::passTime(50); }).join();
  ULONG got = 0;
  while (WinPeekMsg(setup.hab, &qmsg, 0, WM_TIMER, WM_TIMER, PM_REMOVE))
    got += qmsg.hwnd == h ? 1 : 0;
  EXPECT_EQ(got, 2u);
  // A stop takes a waiting message along; a destroyed window's timer goes.
  std::thread([] { nexa::sim::passTime(10); }).join();
  EXPECT_TRUE(WinStopTimer(setup.hab, h, 1));
  EXPECT_TRUE(WinPeekMsg(setup.hab, &qmsg, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(qmsg.mp1, 2u);
  EXPECT_FALSE(WinPeekMsg(setup.hab, &qmsg, 0, WM_TIMER, WM_TIMER, PM_REMOVE));
  WinDestroyWindow(h);
  EXPECT_FALSE(WinStopTimer(setup.hab, h, 2)) << "the window's timers went with it";
  EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER);
}

TEST_F(Timers, OnlyTheWindowsOwnThreadStartsItsTimersWithAnIdOfSixteenBits)
{
  HWND h = make();
  const struct {
    const char* what;
    HWND window;
    ULONG id;
    ULONG error;
  } cases[] = {
      {"id 0", h, 0, PMERR_INVALID_PARAMETER},
      {"id above 16 bits", h, 0x10000, PMERR_INVALID_PARAMETER},
      {"no window", 0x12345, 1, PMERR_INVALID_HWND},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WinStartTimer(setup.hab, c.window, c.id, 10), 0u) << c.what;
    EXPECT_EQ(lastError(), c.error) << c.what;
  }
  WindowThread other([](HWND w, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinDefWindowProc(w, msg, mp1, mp2); });
  EXPECT_EQ(WinStartTimer(setup.hab, other.window, 1, 10), 0u);
  EXPECT_EQ(lastError(), PMERR_INVALID_HWND);
  WinDestroyWindow(h);
}

TEST_F(Timers, AnotherThreadsTimerWakesItsMessageLoop)
{
  std::atomic<int> ticks{0};
  WindowThread other([&ticks](HWND w, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_USER)
      return MRESULT{WinStartTimer(0, w, 3, 20)};
    if (msg == WM_TIMER)
      ++ticks;
    return WinDefWindowProc(w, msg, mp1, mp2);
  });
  ASSERT_EQ(WinSendMsg(other.window, WM_USER, 0, 0), 3u);
  nexa::sim::passTime(20);
  // The other thread takes it once it runs: a send waits for it to serve.
  while (ticks.load() == 0)
    WinSendMsg(other.window, WM_NULL, 0, 0);
  EXPECT_EQ(ticks.load(), 1);
}

TEST_F(Timers, AKeyHeldDownRepeatsAfterTheDelayAtTheRateUntilItIsReleased)
{
  HWND field = WinCreateWindow(HWND_DESKTOP, WC_ENTRYFIELD, "", WS_VISIBLE, 10, 10, 200, 20, 0, HWND_TOP,
                               1, nullptr, nullptr);
  WinSetFocus(HWND_DESKTOP, field);
  const LONG delay = WinQuerySysValue(HWND_DESKTOP, SV_KEYREPEATDELAY);
  const LONG rate = WinQuerySysValue(HWND_DESKTOP, SV_KEYREPEATRATE);
  auto text = [&] {
    nexa::sim::pumpMessages();
    char buffer[64] = {};
    WinQueryWindowText(field, sizeof buffer, buffer);
    return std::string(buffer);
  };
  nexa::sim::keyDown(VK_SHIFT);
  nexa::sim::keyDown(0, 'A', 30, KC_SHIFT);
  EXPECT_EQ(text(), "A");
  nexa::sim::passTime(static_cast<ULONG>(delay - 1));
  EXPECT_EQ(text(), "A") << "no repeat before the delay";
  nexa::sim::passTime(static_cast<ULONG>(1 + 3 * rate));
  EXPECT_EQ(text(), "AAAAA") << "the first repeat, then one each rate";
  // Shift let go: the held letter goes on repeating as it is held.
  nexa::sim::keyUp(VK_SHIFT);
  nexa::sim::passTime(static_cast<ULONG>(rate));
  EXPECT_EQ(text(), "AAAAAA");
  nexa::sim::keyUp(0, 'A', 30, KC_SHIFT);
  nexa::sim::passTime(static_cast<ULONG>(delay + 10 * rate));
  EXPECT_EQ(text(), "AAAAAA") << "a released key repeats no more";
  WinDestroyWindow(field);
}

}  // namespace
