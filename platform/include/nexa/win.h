// nexa/win.h: the window system's calls and records.
//
// Every Win call that fails sets the calling thread's error record (read it
// with WinGetErrorInfo) and answers its failure value: FALSE, 0 or a null
// pointer. Message parameters and replies are pointer-wide; handles are
// 32-bit numbers.
#ifndef NEXA_WIN_H
#define NEXA_WIN_H

#include <nexa/base.h>

// ---- Predefined window handles -------------------------------------------
#define HWND_DESKTOP ((HWND)1)  // the desktop: parent of every top-level window
#define HWND_OBJECT ((HWND)2)   // the object window: parent of invisible windows
#define HWND_TOP ((HWND)3)      // z-order position: in front of the siblings
#define HWND_BOTTOM ((HWND)4)   // z-order position: behind the siblings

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
#define PMERR_INVALID_HMQ 0x1020u           // no such message queue, or not the caller's
#define PMERR_INVALID_CLASS 0x1021u         // class not registered / no such predefined class
#define PMERR_INVALID_HENUM 0x1022u         // no such enumeration
#define PMERR_INVALID_INDEX 0x1023u         // window-word index outside the window's words
#define PMERR_CREATE_REFUSED 0x1024u        // the window answered WM_CREATE with TRUE
#define PMERR_QUEUE_BUSY 0x1025u            // queue destroyed while its thread waits on a send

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

// ---- Window procedures and messages ----------------------------------------
// A window procedure. It may throw: WinDispatchMsg, a same-thread WinSendMsg,
// WinCreateWindow and WinDestroyWindow let the exception pass unchanged.
typedef MRESULT (*PFNWP)(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// A message taken from a queue.
struct QMSG {
  HWND hwnd;      // target window; 0 for a message posted to the queue itself
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  ULONG time;     // milliseconds since the process started, when posted
  POINTL ptl;     // pointer position when posted
  ULONG reserved;
};
typedef QMSG* PQMSG;

// Messages.
#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u             // mp1 control data, mp2 CREATESTRUCT*; reply TRUE refuses
#define WM_DESTROY 0x0002u
#define WM_ADJUSTWINDOWPOS 0x0008u
#define WM_SETWINDOWPARAMS 0x000Au    // mp1 WNDPARAMS*; reply TRUE when done
#define WM_QUERYWINDOWPARAMS 0x000Bu  // mp1 WNDPARAMS*; reply TRUE when done, 0 = failure
#define WM_ACTIVATE 0x000Du
#define WM_COMMAND 0x0020u
#define WM_SYSCOMMAND 0x0021u
#define WM_HELP 0x0022u
#define WM_PAINT 0x0023u
#define WM_CLOSE 0x0029u
#define WM_QUIT 0x002Au               // mp2 may name a window to close
#define WM_SYSCOLORCHANGE 0x002Bu
#define WM_PRESPARAMCHANGED 0x002Fu
#define WM_CONTROL 0x0030u            // mp1: control id (low word), code (high word)
#define WM_VSCROLL 0x0031u
#define WM_HSCROLL 0x0032u
#define WM_INITMENU 0x0033u
#define WM_MENUSELECT 0x0034u
#define WM_MENUEND 0x0035u
#define WM_DRAWITEM 0x0036u
#define WM_MEASUREITEM 0x0037u
#define WM_QUERYDLGCODE 0x003Au
#define WM_INITDLG 0x003Bu
#define WM_SAVEAPPLICATION 0x003Eu
#define WM_FORMATFRAME 0x0041u
#define WM_UPDATEFRAME 0x0042u
#define WM_SETBORDERSIZE 0x0044u
#define WM_SETICON 0x0047u
#define WM_QUERYICON 0x0048u
#define WM_TRANSLATEACCEL 0x004Bu
#define WM_QUERYBORDERSIZE 0x004Du
#define WM_QUERYFOCUSCHAIN 0x0051u
#define WM_CALCFRAMERECT 0x0053u
#define WM_WINDOWPOSCHANGED 0x0055u
#define WM_QUERYFRAMECTLCOUNT 0x0059u
#define WM_CHAR 0x007Au
#define WM_CONTEXTMENU 0x0424u
#define WM_USER 0x1000u               // first message number free for applications
// 0xFFE0..0xFFFF are private messages of the class library (0xFFE2, 0xFFE3,
// 0xFFE4); the platform gives them no meaning.

// WM_SYSCOMMAND codes (mp1).
#define SC_CLOSE 0x8004u

// What WM_CREATE's mp2 points to: the arguments of WinCreateWindow.
struct CREATESTRUCT {
  PVOID pPresParams;
  PVOID pCtlData;
  ULONG id;
  HWND hwndInsertBehind;
  HWND hwndOwner;
  LONG cy;
  LONG cx;
  LONG y;
  LONG x;
  ULONG flStyle;
  PCSZ pszText;
  PCSZ pszClass;  // the class as given: a name or 0xFFFF0000 + n
  HWND hwndParent;
};

// WM_QUERYWINDOWPARAMS and WM_SETWINDOWPARAMS: which fields are asked for or
// given (fsStatus) and the fields themselves.
#define WPM_TEXT 0x0001u
#define WPM_CTLDATA 0x0002u
#define WPM_PRESPARAMS 0x0004u
#define WPM_CCHTEXT 0x0008u
#define WPM_CBCTLDATA 0x0010u
#define WPM_CBPRESPARAMS 0x0020u
struct WNDPARAMS {
  ULONG fsStatus;
  ULONG cchText;      // query: buffer size in, characters written out
  PSZ pszText;
  ULONG cbPresParams;
  PVOID pPresParams;
  ULONG cbCtlData;
  PVOID pCtlData;
};
typedef WNDPARAMS* PWNDPARAMS;

// ---- Anchor blocks ---------------------------------------------------------
// The calling thread's anchor block; fails (0) if the thread has one already.
HAB WinInitialize(ULONG options);
// Ends the calling thread's anchor block; hab must be the caller's.
BOOL WinTerminate(HAB hab);
// The calling thread's anchor block: 0 until the thread has called
// WinInitialize. The window argument is not consulted: a thread only ever
// asks for its own anchor block (the library passes HWND_DESKTOP).
HAB WinQueryAnchorBlock(HWND window);

// ---- Message queues --------------------------------------------------------
#define HMQ_CURRENT ((HMQ)1)  // WinQueryQueueInfo: the calling thread's queue
// The calling thread's queue (one per thread). size 0 is the default size.
// A queue grows when it is full, so a post never fails for lack of room;
// the size is what WinQueryQueueInfo reports.
HMQ WinCreateMsgQueue(HAB hab, LONG size);
// Destroys the caller's own queue and, first, every window of the thread
// (each gets WM_DESTROY). Sends waiting for this thread get 0.
BOOL WinDestroyMsgQueue(HMQ hmq);

struct MQINFO {
  ULONG cb;         // sizeof(MQINFO)
  PID pid;
  TID tid;
  ULONG cmsgs;      // the queue's size
  PVOID pReserved;
};
typedef MQINFO* PMQINFO;
// Copies at most cbCopy bytes of the queue's information. HMQ_CURRENT names
// the caller's queue.
BOOL WinQueryQueueInfo(HMQ hmq, PMQINFO info, ULONG cbCopy);

// ---- Messages --------------------------------------------------------------
#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

// Waits for the next message of the caller's queue and fills *qmsg. Sends
// from other threads are served while it waits. Filters: hwndFilter 0 takes
// any window, else that window and its descendants; msgFirst = msgLast = 0
// takes every message, msgFirst <= msgLast the range, msgFirst > msgLast every
// message outside msgLast+1..msgFirst-1. FALSE for WM_QUIT (still filled in).
BOOL WinGetMsg(HAB hab, PQMSG qmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast);
// As WinGetMsg without waiting: TRUE when a message was found. PM_REMOVE
// takes it out of the queue, PM_NOREMOVE leaves it.
BOOL WinPeekMsg(HAB hab, PQMSG qmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast, ULONG flags);
// Calls the window procedure of qmsg->hwnd and answers its reply; 0 for a
// message without a window or for a window that no longer exists. A window
// of another thread gets the message as a send.
MRESULT WinDispatchMsg(HAB hab, const QMSG* qmsg);
// Posts to the window's thread's queue. hwnd 0 posts to the caller's own
// queue. A destroyed window's posted messages are removed from its queue.
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Posts a message without a window to the queue.
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
// Calls the window procedure and answers its reply: directly for a window of
// the calling thread; for another thread's window it waits, serving sends
// that arrive meanwhile, and answers 0 when the procedure throws (the
// exception goes on in the receiving thread) or the window goes away.
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

#define BMSG_POST 0x0000u
#define BMSG_SEND 0x0001u
#define BMSG_POSTQUEUE 0x0002u   // post (window 0) to every message queue; hwnd ignored
#define BMSG_DESCENDANTS 0x0004u // all descendants of hwnd, not only its children
#define BMSG_FRAMEONLY 0x0008u   // only windows whose class has CS_FRAME
// Posts or sends to the children of hwnd (HWND_DESKTOP: the top-level
// windows) in z-order, front first; hwnd itself gets nothing.
BOOL WinBroadcastMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG flags);

// ---- Window classes --------------------------------------------------------
// Class styles.
#define CS_FRAME 0x00000020u  // a frame class: BMSG_FRAMEONLY reaches it

// Predefined classes, passed where a class name goes as 0xFFFF0000 + n; their
// name is "#" followed by n in decimal. A class argument is predefined only
// when its whole value lies in 0xFFFF0000..0xFFFFFFFF.
#define WC_PREDEFINED(n) ((PCSZ)(std::uintptr_t)(0xFFFF0000u + (n)))
#define WC_FRAME WC_PREDEFINED(1)
#define WC_COMBOBOX WC_PREDEFINED(2)
#define WC_BUTTON WC_PREDEFINED(3)
#define WC_MENU WC_PREDEFINED(4)
#define WC_STATIC WC_PREDEFINED(5)
#define WC_ENTRYFIELD WC_PREDEFINED(6)
#define WC_LISTBOX WC_PREDEFINED(7)
#define WC_SCROLLBAR WC_PREDEFINED(8)
#define WC_TITLEBAR WC_PREDEFINED(9)
#define WC_MLE WC_PREDEFINED(10)
#define WC_SPINBUTTON WC_PREDEFINED(32)
#define WC_CONTAINER WC_PREDEFINED(37)
#define WC_SLIDER WC_PREDEFINED(38)
#define WC_VALUESET WC_PREDEFINED(39)
#define WC_NOTEBOOK WC_PREDEFINED(40)

// Registers a class of this process. Registering a name again replaces the
// class for windows created afterwards. windowWordBytes bytes of window
// words, all 0, come with each window of the class.
BOOL WinRegisterClass(HAB hab, PCSZ className, PFNWP proc, ULONG classStyle, ULONG windowWordBytes);
// The window's class name ("#n" for a predefined class), cut to cchMax - 1
// characters; answers the characters written.
LONG WinQueryClassName(HWND hwnd, LONG cchMax, PCH buffer);

// ---- Windows ---------------------------------------------------------------
// Window styles.
#define WS_VISIBLE 0x80000000u
#define WS_DISABLED 0x40000000u
#define WS_CLIPCHILDREN 0x20000000u
#define WS_CLIPSIBLINGS 0x10000000u
#define WS_PARENTCLIP 0x08000000u
#define WS_SAVEBITS 0x04000000u
#define WS_SYNCPAINT 0x02000000u

// Creates a window of the calling thread (which needs a message queue).
// parent: HWND_DESKTOP, HWND_OBJECT or a window; owner: 0 or a window;
// insertBehind: HWND_TOP, HWND_BOTTOM or a sibling (the new window goes
// behind it). The window is linked in, then gets WM_CREATE; a reply of TRUE
// destroys it again (it gets WM_DESTROY) and the call fails. If WM_CREATE
// throws, the window is removed without further messages and the exception
// passes.
HWND WinCreateWindow(HWND parent, PCSZ windowClass, PCSZ text, ULONG style, LONG x, LONG y,
                     LONG cx, LONG cy, HWND owner, HWND insertBehind, ULONG id, PVOID ctlData,
                     PVOID presParams);
// Destroys the window: it gets WM_DESTROY first (while still a window, with
// its children in place), then its children and the windows it owns are
// destroyed the same way, then its handle stops naming it. A window of
// another thread is destroyed by its own thread while the caller waits. An
// exception from a procedure passes after the destruction is complete.
BOOL WinDestroyWindow(HWND hwnd);
// TRUE when hwnd names a window (also during its WM_DESTROY).
BOOL WinIsWindow(HAB hab, HWND hwnd);
// Replaces the window procedure; answers the previous one (0 on failure).
PFNWP WinSubclassWindow(HWND hwnd, PFNWP proc);
// The default processing of a window system of this kind:
//  WM_CLOSE: posts WM_QUIT (0, 0) to the window's queue if its parent is the desktop; answers 0.
//  WM_SYSCOMMAND SC_CLOSE: posts WM_CLOSE (0, 0) to the window; answers 0.
//  WM_QUERYWINDOWPARAMS: fills WPM_TEXT / WPM_CCHTEXT from the stored text, sizes of the rest 0; answers TRUE.
//  WM_SETWINDOWPARAMS: stores WPM_TEXT (WPM_CCHTEXT characters, else up to the NUL); answers TRUE.
//  everything else (WM_CREATE included): answers 0.
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

HWND WinQueryDesktopWindow(HAB hab, HDC hdc);  // HWND_DESKTOP
HWND WinQueryObjectWindow(HWND hwndDesktop);   // HWND_OBJECT

// WinQueryWindow codes.
#define QW_NEXT 0    // the next sibling behind
#define QW_PREV 1    // the previous sibling in front
#define QW_TOP 2     // the front child
#define QW_BOTTOM 3  // the back child
#define QW_OWNER 4
#define QW_PARENT 5  // HWND_DESKTOP / HWND_OBJECT for windows directly under those
// Answers 0 (without an error) when there is no such window.
HWND WinQueryWindow(HWND hwnd, LONG code);
// Moves the window in front of the new parent's children. Refused when the
// new parent is the window or one of its descendants.
BOOL WinSetParent(HWND hwnd, HWND newParent, BOOL redraw);
// newOwner 0 leaves the window without owner.
BOOL WinSetOwner(HWND hwnd, HWND newOwner);
// The front-most child of parent with that id; 0 (without an error) if none.
HWND WinWindowFromID(HWND parent, ULONG id);
// The process and thread that own the window (created it).
BOOL WinQueryWindowProcess(HWND hwnd, PID* pid, TID* tid);

// Window words. Indices 0 and up are byte offsets into the class's window
// words (pointer-wide words at multiples of sizeof(void*)); the negative ones
// are the system's words.
#define QWS_ID (-1)     // USHORT: the window id
#define QWL_STYLE (-2)  // ULONG: the window style
#define QWP_PFNWP (-3)  // pointer: the window procedure (setting it subclasses)
#define QWL_HMQ (-4)    // ULONG: the owning thread's queue (read only)
#define QWL_USER 0      // the first window word
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG value);
BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT value);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID value);
// ULONG word := (word & ~mask) | (data & mask).
BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG data, ULONG mask);

// Window text, through WM_QUERYWINDOWPARAMS / WM_SETWINDOWPARAMS, so a class
// may keep its own. Query answers the characters written (at most
// cchBufferMax - 1, NUL-terminated).
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH buffer);
LONG WinQueryWindowTextLength(HWND hwnd);
BOOL WinSetWindowText(HWND hwnd, PCSZ text);

// Child enumeration: a snapshot of parent's children in z-order, front first,
// taken at WinBeginEnumWindows; windows destroyed since are skipped.
typedef LHANDLE HENUM;
HENUM WinBeginEnumWindows(HWND parent);
HWND WinGetNextWindow(HENUM henum);  // 0 at the end
BOOL WinEndEnumWindows(HENUM henum);

// ---- Presentation parameters ---------------------------------------------
#define PP_FONTNAMESIZE 15u  // the font as "<size>.<name>", NUL-terminated
#define QPF_NOINHERIT 0x0001u  // WinQueryPresParam: the window's own value only
// Stores the window's own value of the parameter (cbParam bytes), then sends
// the window WM_PRESPARAMCHANGED with the id in mp1.
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
// Copies at most cbBuf bytes of the first of id1 and id2 (0: none) that the
// window has, or, without QPF_NOINHERIT, that the nearest window up its
// owner chain has; *pulId (may be null) gets the id found. Answers the bytes
// copied, 0 when no window has the parameter.
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                        ULONG fs);

#endif
