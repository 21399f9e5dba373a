// The title bar class (predefined class 9): it keeps its frame's text and
// shows it centred, in the active colours while its frame is the active
// window or flashes. Button 1 pressed on it moves its frame with the
// pointer (WM_TRACKFRAME).
#include "win/controls/controls.hpp"
#include "win/winstate.hpp"

namespace nexa::win {
namespace {

void paint(HWND hwnd)
{
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  if (!hps)
    return;
  HWND frame = WinQueryWindow(hwnd, QW_PARENT);
  const bool active = WinQueryActiveWindow(HWND_DESKTOP) == frame ||
                      (WinQueryWindowUShort(frame, QWS_FLAGS) & FF_FLASHWINDOW);
  RECTL whole{};
  WinQueryWindowRect(hwnd, &whole);
  WinFillRect(hps, &whole, active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE);
  const std::string text = windowText(hwnd);
  WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &whole,
              active ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT, 0, DT_CENTER | DT_VCENTER);
  WinEndPaint(hps);
}

}  // namespace

MRESULT titleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
    case WM_SETWINDOWPARAMS: {
      const MRESULT done = WinDefWindowProc(hwnd, msg, mp1, mp2);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return done;
    }
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_BUTTON1DOWN:
      WinSendMsg(WinQueryWindow(hwnd, QW_PARENT), WM_TRACKFRAME, TF_MOVE, 0);
      return TRUE;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace nexa::win
