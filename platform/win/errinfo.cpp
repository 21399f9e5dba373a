// The per-thread error record of the window system and the anchor block.
#include <nexa/win.h>

#include "kernel/calls.hpp"
#include "kernel/threadrec.hpp"
#include "win/winerror.hpp"

#include <cstdlib>
#include <cstring>
#include <string>

HAB WinQueryAnchorBlock(HWND)
{
  if (auto injected = nexa::detail::enterCall("WinQueryAnchorBlock")) {
    if (injected.error)
      nexa::detail::setWinError(injected.error);
    return NULLHANDLE;
  }
  return nexa::detail::currentThread().hab;
}

PERRINFO WinGetErrorInfo(HAB)
{
  if (auto injected = nexa::detail::enterCall("WinGetErrorInfo")) {
    if (injected.error)
      nexa::detail::setWinError(injected.error);
    return nullptr;
  }
  auto& thread = nexa::detail::currentThread();
  ERRORID error = thread.lastError;
  if (error == 0)
    return nullptr;

  // The block: the fixed part, the table of message offsets, the message:
  // the code's text, then the detail of this failure.
  std::string message;
  if (const char* text = nexa::detail::winErrorText(error))
    message = text;
  if (!thread.lastErrorDetail.empty())
    message += (message.empty() ? "" : " ") + thread.lastErrorDetail;
  const char* text = message.empty() ? nullptr : message.c_str();
  ULONG messages = text ? 1 : 0;
  ULONG table = sizeof(ERRINFO);
  ULONG textOffset = table + messages * sizeof(ULONG);
  ULONG size = textOffset + (text ? ULONG(message.size() + 1) : 0);
  auto* block = static_cast<char*>(std::calloc(1, size));
  if (!block)
    return nullptr;  // the error stays pending for a later attempt

  auto* info = reinterpret_cast<PERRINFO>(block);
  info->cbFixedErrInfo = sizeof(ERRINFO);
  info->idError = error;
  info->cDetailLevel = messages;
  info->offaoffszMsg = table;
  info->offBinaryData = size;
  if (text) {
    std::memcpy(block + table, &textOffset, sizeof textOffset);
    std::memcpy(block + textOffset, text, message.size() + 1);
  }
  thread.lastError = 0;
  thread.lastErrorDetail.clear();
  return info;
}

BOOL WinFreeErrorInfo(PERRINFO info)
{
  if (auto injected = nexa::detail::enterCall("WinFreeErrorInfo")) {
    if (injected.error)
      nexa::detail::setWinError(injected.error);
    return FALSE;
  }
  std::free(info);
  return TRUE;
}
