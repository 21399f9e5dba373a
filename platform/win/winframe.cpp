// The window system's calls about frames: the shell's place for a new
// frame, the maximized and minimized positions, frame rectangles and
// flashing.
#include "win/controls/controls.hpp"
#include "win/winstate.hpp"

#include <atomic>

using namespace nexa::win;

namespace {

// The border a maximized frame keeps outside its parent's area.
POINTL borderOf(HWND frame)
{
  POINTL border{0, 0};
  WinSendMsg(frame, WM_QUERYBORDERSIZE, reinterpret_cast<MPARAM>(&border), 0);
  return border;
}

bool isFrame(HWND hwnd)
{
  auto locked = lockWindow(hwnd);
  if (!locked)
    return false;
  if (!(locked.window->wclass->style & CS_FRAME)) {
    fail(PMERR_INVALID_HWND);
    return false;
  }
  return true;
}

// The entry of a call about a frame that fills a record: false (with the
// error set) for an injected failure, no record or no frame.
bool frameCall(const char* call, HWND hwnd, const void* record)
{
  if (injectedFailure(call))
    return false;
  if (!record) {
    fail(PMERR_INVALID_PARAMETER);
    return false;
  }
  return isFrame(hwnd);
}

}  // namespace

ULONG WinQueryTaskSizePos(HAB, ULONG, PSWP pswp)
{
  if (injectedFailure("WinQueryTaskSizePos"))
    return PMERR_INVALID_PARAMETER;
  if (!pswp) {
    fail(PMERR_INVALID_PARAMETER);
    return PMERR_INVALID_PARAMETER;
  }
  // Ten places down and to the right from the top left, then round again.
  static std::atomic<ULONG> next{0};
  const LONG step = static_cast<LONG>(next++ % 10) * 24;
  *pswp = SWP{};
  pswp->fl = SWP_SIZE | SWP_MOVE;
  pswp->cx = NEXA_SCREEN_CX * 5 / 8;
  pswp->cy = NEXA_SCREEN_CY * 5 / 8;
  pswp->x = 32 + step;
  pswp->y = NEXA_SCREEN_CY - 32 - pswp->cy - step;
  return 0;
}

BOOL WinGetMaxPosition(HWND hwnd, PSWP pswp)
{
  if (!frameCall("WinGetMaxPosition", hwnd, pswp))
    return FALSE;
  RECTL area{};
  HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  if (parent == HWND_DESKTOP || !parent)
    area = {0, 0, NEXA_SCREEN_CX, NEXA_SCREEN_CY};
  else
    WinQueryWindowRect(parent, &area);
  const POINTL border = borderOf(hwnd);
  pswp->fl = SWP_SIZE | SWP_MOVE;
  pswp->x = area.xLeft - border.x;
  pswp->y = area.yBottom - border.y;
  pswp->cx = area.xRight - area.xLeft + 2 * border.x;
  pswp->cy = area.yTop - area.yBottom + 2 * border.y;
  return TRUE;
}

BOOL WinGetMinPosition(HWND hwnd, PSWP pswp, PPOINTL pptl)
{
  if (!frameCall("WinGetMinPosition", hwnd, pswp))
    return FALSE;
  const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXICON) + 8;
  const LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYICON) + 8;
  POINTL at{8, 8};
  if (pptl) {
    at = *pptl;
  } else {
    // The next free place along the bottom: after the siblings minimized already.
    LONG taken = 0;
    HENUM henum = WinBeginEnumWindows(WinQueryWindow(hwnd, QW_PARENT));
    while (HWND sibling = WinGetNextWindow(henum))
      if (sibling != hwnd && (WinQueryWindowULong(sibling, QWL_STYLE) & WS_MINIMIZED))
        ++taken;
    WinEndEnumWindows(henum);
    at.x += taken * (cx + 8);
  }
  *pswp = SWP{SWP_SIZE | SWP_MOVE, cy, cx, at.y, at.x, HWND_TOP, hwnd, 0, 0};
  WinSetWindowBits(hwnd, QWL_STYLE, WS_MINIMIZED, WS_MINIMIZED);
  return TRUE;
}

BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient)
{
  if (injectedFailure("WinCalcFrameRect"))
    return FALSE;
  if (!prcl) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!WinIsWindow(0, hwndFrame))
    return FALSE;
  return WinSendMsg(hwndFrame, WM_CALCFRAMERECT, reinterpret_cast<MPARAM>(prcl), fClient ? TRUE : FALSE)
             ? TRUE
             : FALSE;
}

BOOL WinFlashWindow(HWND hwndFrame, BOOL fFlash)
{
  if (injectedFailure("WinFlashWindow"))
    return FALSE;
  if (!isFrame(hwndFrame))
    return FALSE;
  const USHORT flags = WinQueryWindowUShort(hwndFrame, QWS_FLAGS);
  WinSetWindowUShort(hwndFrame, QWS_FLAGS,
                     static_cast<USHORT>(fFlash ? flags | FF_FLASHWINDOW : flags & ~FF_FLASHWINDOW));
  if (HWND title = WinWindowFromID(hwndFrame, FID_TITLEBAR))
    WinInvalidateRect(title, nullptr, FALSE);
  return TRUE;
}
