// Presentation parameters: each window's own values by id, inherited along
// the owner chain.
#include <nexa/win.h>

#include "win/winstate.hpp"

#include <algorithm>
#include <cstring>

using namespace nexa::win;

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam)
{
  if (injectedFailure("WinSetPresParam"))
    return FALSE;
  if (cbParam != 0 && !pbParam) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  {
    auto locked = lockWindow(hwnd);
    if (!locked)
      return FALSE;
    const BYTE* bytes = static_cast<const BYTE*>(pbParam);
    locked.window->presParams[id].assign(bytes, bytes + cbParam);
  }
  sendMessage(self(), hwnd, WM_PRESPARAMCHANGED, id, 0);
  return TRUE;
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                        ULONG fs)
{
  if (injectedFailure("WinQueryPresParam"))
    return 0;
  if (cbBuf != 0 && !pbBuf) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  auto locked = lockWindow(hwnd);
  if (!locked)
    return 0;
  for (Window* w = locked.window; w; w = (fs & QPF_NOINHERIT) ? nullptr : w->owner) {
    for (ULONG id : {id1, id2}) {
      if (id == 0)
        continue;
      auto found = w->presParams.find(id);
      if (found == w->presParams.end())
        continue;
      ULONG copied = std::min<ULONG>(cbBuf, static_cast<ULONG>(found->second.size()));
      if (copied)
        std::memcpy(pbBuf, found->second.data(), copied);
      if (pulId)
        *pulId = id;
      return copied;
    }
  }
  return 0;
}
