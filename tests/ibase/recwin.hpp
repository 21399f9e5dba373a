// recwin.hpp: plain platform windows whose procedure records every message
// it gets, for tests of message delivery without the library's window
// objects.
#ifndef TESTS_IBASE_RECWIN_HPP
#define TESTS_IBASE_RECWIN_HPP

#include <nexa/win.h>

#include <cstdint>
#include <mutex>
#include <vector>

namespace recwin {

struct Received {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  bool operator==(const Received&) const = default;
};

// What the recording windows got, in order; the procedure may run on any
// thread that owns such a window.
inline std::mutex& logLock()
{
  static std::mutex lock;
  return lock;
}
inline std::vector<Received>& log()
{
  static std::vector<Received> received;
  return received;
}
inline std::vector<Received> taken()
{
  std::lock_guard<std::mutex> hold(logLock());
  return log();
}
// Messages of the window system's own traffic (creation, destruction) are
// not recorded; everything else is, then handled by the default procedure.
inline MRESULT recordingProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg != WM_CREATE && msg != WM_DESTROY && msg != WM_ADJUSTWINDOWPOS &&
      msg != WM_WINDOWPOSCHANGED && msg != WM_PAINT) {
    std::lock_guard<std::mutex> hold(logLock());
    log().push_back({hwnd, msg, mp1, mp2});
  }
  if (msg == WM_USER + 99)  // answers the sum, pointer-wide
    return mp1 + mp2;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

inline constexpr const char* className = "RecordingWindow";
inline constexpr const char* frameClassName = "RecordingFrame";

// Registers both classes for the calling thread's anchor block.
inline void registerClasses(HAB hab)
{
  WinRegisterClass(hab, className, recordingProcedure, 0, 0);
  WinRegisterClass(hab, frameClassName, recordingProcedure, CS_FRAME, 0);
}

inline HWND create(HWND parent, const char* windowClass = className, ULONG id = 0)
{
  return WinCreateWindow(parent, windowClass, "", 0, 0, 0, 10, 10, 0, HWND_TOP, id, nullptr,
                         nullptr);
}

}  // namespace recwin

#endif
