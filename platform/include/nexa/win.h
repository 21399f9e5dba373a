// nexa/win.h: the window system's calls and records.
#ifndef NEXA_WIN_H
#define NEXA_WIN_H

#include <nexa/base.h>

// ---- Predefined window handles -------------------------------------------
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)

// ---- Anchor blocks -------------------------------------------------------
// The calling thread's anchor block: 0 until the thread has called
// WinInitialize. The window argument is not consulted: a thread only ever
// asks for its own anchor block (the library passes HWND_DESKTOP).
HAB WinQueryAnchorBlock(HWND window);

// ---- Error information ---------------------------------------------------
// An error id holds the severity in the high word and the error code in the
// low word. Every failing Win call sets the calling thread's pending error.
#define SEVERITY_NOERROR 0x0000u
#define SEVERITY_WARNING 0x0001u
#define SEVERITY_ERROR 0x0002u
#define SEVERITY_SEVERE 0x0004u
#define NEXA_ERRORID(severity, code) ((ERRORID)(((severity) << 16) | ((code) & 0xFFFFu)))
#define ERRORIDSEV(id) ((USHORT)((id) >> 16))
#define ERRORIDERROR(id) ((USHORT)((id) & 0xFFFFu))

// Error codes of the window system (the low word of an error id), each with
// a text in platform/win/winerror.cpp.
#define PMERR_INVALID_HWND 0x1001u          // no such window
#define PMERR_INVALID_HAB 0x1002u           // no such anchor block
#define PMERR_NOT_INITIALIZED 0x1003u       // the thread has no anchor block
#define PMERR_ALREADY_INITIALIZED 0x1004u   // the thread has one already
#define PMERR_NO_MSG_QUEUE 0x1005u          // the thread has no message queue
#define PMERR_MSG_QUEUE_ALREADY_EXISTS 0x1006u
#define PMERR_INVALID_PARAMETER 0x1007u
#define PMERR_INVALID_FLAG 0x1008u
#define PMERR_NOT_ENOUGH_MEMORY 0x1009u
#define PMERR_WINDOW_NOT_OWNED 0x100Au     // the window belongs to another thread
#define PMERR_RESOURCE_NOT_FOUND 0x100Bu

// The error record WinGetErrorInfo hands out: one block holding the fixed
// part, then a table of cDetailLevel offsets (ULONG) each locating a
// NUL-terminated message text, then the texts. All offsets count from the
// start of the record.
struct ERRINFO {
  ULONG cbFixedErrInfo;  // sizeof(ERRINFO)
  ERRORID idError;       // severity and code
  ULONG cDetailLevel;    // number of message texts: 0 when the code has none
  ULONG offaoffszMsg;    // offset of the table of message offsets
  ULONG offBinaryData;   // offset of binary data: the end of the block (none)
};
typedef ERRINFO* PERRINFO;

// The calling thread's pending error as a newly allocated record, or null
// when no error is pending. Reading it clears the pending error. The anchor
// block is not consulted (it may be 0 before WinInitialize): the record is
// the calling thread's. Free the record with WinFreeErrorInfo.
PERRINFO WinGetErrorInfo(HAB hab);
// Frees a record of WinGetErrorInfo; null is accepted and answers TRUE.
BOOL WinFreeErrorInfo(PERRINFO info);

#endif
