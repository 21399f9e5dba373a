// peerfix.hpp: a scripted peer process for drags between processes.
#ifndef TESTS_DRAGDROP_PEERFIX_HPP
#define TESTS_DRAGDROP_PEERFIX_HPP

#include <nexa/drag.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <cstdint>
#include <functional>
#include <future>
#include <thread>

namespace peerfix {

constexpr ULONG WM_PEERRUN = WM_USER + 0x40; // mp1: the task the peer runs now

// A scripted process with one window on a thread of its own. Drag messages
// to the window go to `answer` (set by the test before it lets the peer
// act); `run` runs a task on the peer's thread as the peer, while this thread
// waits and serves what the peer sends it. An error of a window of this
// thread raised meanwhile comes out of `run`.
class PeerProcess {
public:
  using Answer = std::function<MRESULT(HWND, ULONG, MPARAM, MPARAM)>;

  explicit PeerProcess(POINTL at = {500, 0}) : at(at)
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
    return WinSendMsg(window, WM_PEERRUN, MPARAM(reinterpret_cast<std::uintptr_t>(&task)), 0);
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
    if (msg >= DM_DISCARDOBJECT && msg <= DM_DROP && self && self->answer)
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
    const HWND own = WinCreateWindow(HWND_DESKTOP, "DragPeer", "", WS_VISIBLE, at.x, at.y, 100, 100,
                                     0, HWND_TOP, 0, nullptr, nullptr);
    made.set_value(own);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, 0, 0, 0))
      WinDispatchMsg(hab, &qmsg);
    WinDestroyWindow(own);
    WinDestroyMsgQueue(queue);
    WinTerminate(hab);
  }

  static inline thread_local PeerProcess* self = nullptr;
  const POINTL at;
  std::thread thread;
};

}  // namespace peerfix

#endif
