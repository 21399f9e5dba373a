// Helpers for the window-system tests: a thread with an anchor block and a
// queue, a recording window class, expected message sequences as tables, and
// windows of another process on a thread of their own.
#ifndef TESTS_PLATFORM_WINFIXTURE_HPP
#define TESTS_PLATFORM_WINFIXTURE_HPP

#include <gtest/gtest.h>
#include <nexa/gpi.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include "kernel/threadrec.hpp"

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <stdexcept>
#include <thread>
#include <vector>

namespace wintest {

constexpr MPARAM kAny = ~MPARAM{0};  // a parameter the table does not check

// One expected message: window, message, parameters.
struct Expect {
  HWND window;
  ULONG msg;
  MPARAM mp1 = kAny;
  MPARAM mp2 = kAny;
};

inline void expectSequence(const std::vector<nexa::sim::SpiedMessage>& got,
                           const std::vector<Expect>& want)
{
  ASSERT_EQ(got.size(), want.size()) << "number of messages received";
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("message " + std::to_string(i));
    EXPECT_EQ(got[i].window, want[i].window);
    EXPECT_EQ(got[i].msg, want[i].msg);
    if (want[i].mp1 != kAny) {
      EXPECT_EQ(got[i].mp1, want[i].mp1);
    }
    if (want[i].mp2 != kAny) {
      EXPECT_EQ(got[i].mp2, want[i].mp2);
    }
  }
}

// The scripted user moves the pointer to the point, holds button 1 down
// there while `ms` of the desktop's time pass, and lets go.
inline void holdButton(POINTL at, ULONG ms)
{
  nexa::sim::mouseMove(at);
  nexa::sim::buttonDown(at);
  nexa::sim::passTime(ms);
  nexa::sim::buttonUp(at);
}

// The last error code (low word) of the calling thread.
inline ULONG lastError()
{
  return nexa::detail::currentThread().lastError & 0xFFFFu;
}

// Per-window behaviour for the class "Probe": a test sets a handler for a
// window (or for every window with 0); without one the procedure answers
// WinDefWindowProc. Handlers run on the window's thread.
using Handler = std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)>;

struct Probe {
  static std::mutex& mutex()
  {
    static std::mutex m;
    return m;
  }
  static std::map<HWND, Handler>& handlers()
  {
    static std::map<HWND, Handler> h;
    return h;
  }
  static void on(HWND hwnd, Handler handler)
  {
    std::lock_guard lock(mutex());
    handlers()[hwnd] = std::move(handler);
  }
  static MRESULT proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
  {
    Handler handler;
    {
      std::lock_guard lock(mutex());
      auto it = handlers().find(hwnd);
      if (it == handlers().end())
        it = handlers().find(0);
      if (it != handlers().end())
        handler = it->second;
    }
    return handler ? handler(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
};

// Sets up the calling thread for windows: anchor block, queue, the classes.
struct ThreadSetup {
  HAB hab = 0;
  HMQ hmq = 0;
  ThreadSetup()
  {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Probe", Probe::proc, 0, 2 * sizeof(void*));
  }
  ~ThreadSetup()
  {
    if (hmq)
      WinDestroyMsgQueue(hmq);
    if (hab)
      WinTerminate(hab);
  }
};

// A process of its own for the length of a test.
struct Peer {
  PID pid = nexa::sim::startProcess();
  ~Peer() { nexa::sim::endProcess(pid); }
};

// A top-level "Probe" window of process `pid`, `size` pixels square at
// (x, y), on a thread of its own whose message loop runs until the object
// goes; `handler` answers the window's messages there.
class PeerWindow {
public:
  PeerWindow(PID pid, ULONG style, LONG x, LONG y, LONG size, Handler handler)
  {
    std::promise<HWND> made;
    auto ready = made.get_future();
    thread = std::thread([=, &made, handler = std::move(handler)] {
      nexa::sim::ActingAs as(pid);
      ThreadSetup setup;
      HWND h = WinCreateWindow(HWND_DESKTOP, "Probe", "", style, x, y, size, size, 0, HWND_TOP, 0,
                               nullptr, nullptr);
      Probe::on(h, handler);
      made.set_value(h);
      QMSG qmsg;
      while (WinGetMsg(setup.hab, &qmsg, 0, 0, 0))
        WinDispatchMsg(setup.hab, &qmsg);
      WinDestroyWindow(h);
    });
    window = ready.get();
  }
  ~PeerWindow()
  {
    WinPostMsg(window, WM_QUIT, 0, 0);
    thread.join();
  }
  PeerWindow(const PeerWindow&) = delete;
  PeerWindow& operator=(const PeerWindow&) = delete;

  HWND window = 0;

private:
  std::thread thread;
};

// Destroys a container with the records and columns it holds, which a
// destroyed container would not free.
inline void destroyContainer(HWND cnr)
{
  WinSendMsg(cnr, CM_REMOVERECORD, 0, CMA_FREE << 16);
  WinSendMsg(cnr, CM_REMOVEDETAILFIELDINFO, 0, CMA_FREE << 16);
  WinDestroyWindow(cnr);
}

struct ReceiverFailure : std::runtime_error {
  ReceiverFailure() : std::runtime_error("receiver failed") {}
};

// A thread with one window that runs a message loop until WM_QUIT. What
// escapes the loop is counted, and the loop goes on.
class WindowThread {
 public:
  explicit WindowThread(Handler handler)
  {
    auto made = ready_.get_future();
    thread_ = std::thread([this, handler] {
      ThreadSetup setup;
      HWND h = WinCreateWindow(HWND_DESKTOP, "Probe", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr,
                               nullptr);
      Probe::on(h, handler);
      tid_ = nexa::detail::currentThread().tid;
      hmq_ = setup.hmq;
      ready_.set_value(h);
      QMSG qmsg;
      for (;;) {
        try {
          if (!WinGetMsg(setup.hab, &qmsg, 0, 0, 0))
            break;
          WinDispatchMsg(setup.hab, &qmsg);
        } catch (const ReceiverFailure&) {
          ++escaped;
        }
      }
    });
    window = made.get();
  }
  ~WindowThread()
  {
    WinPostQueueMsg(hmq_, WM_QUIT, 0, 0);
    thread_.join();
  }
  TID tid() const { return tid_; }

  HWND window = 0;
  std::atomic<int> escaped{0};

 private:
  std::promise<HWND> ready_;
  std::thread thread_;
  TID tid_ = 0;
  HMQ hmq_ = 0;
};

class WinTest : public ::testing::Test {
 protected:
  ThreadSetup setup;

  HWND make(HWND parent = HWND_DESKTOP, HWND owner = 0, ULONG id = 0, HWND behind = HWND_BOTTOM,
            PCSZ cls = "Probe")
  {
    HWND h = WinCreateWindow(parent, cls, "", 0, 0, 0, 10, 10, owner, behind, id, nullptr, nullptr);
    EXPECT_NE(h, 0u) << "WinCreateWindow error " << lastError();
    return h;
  }

  // A visible top-level window at (10, 10), painted white, for checking pixels.
  HWND whiteWindow(LONG cx, LONG cy)
  {
    HWND h = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 10, 10, cx, cy, 0, HWND_TOP, 0,
                             nullptr, nullptr);
    nexa::sim::pumpMessages();
    HPS hps = WinGetPS(h);
    const RECTL all{0, 0, cx, cy};
    WinFillRect(hps, &all, CLR_WHITE);
    WinReleasePS(hps);
    return h;
  }
};

}  // namespace wintest

#endif
