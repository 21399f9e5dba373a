// nexa/win.h: the window system's calls and records.
//
// Every Win call that fails sets the calling thread's error record (read it
// with WinGetErrorInfo) and answers its failure value: FALSE, 0 or a null
// pointer. Message parameters and replies are pointer-wide; handles are
// 32-bit numbers.
#ifndef NEXA_WIN_H
#define NEXA_WIN_H

#include <nexa/base.h>
#include <nexa/kernel.h>  // PFN: the hooks
#include <nexa/gpi.h>     // FATTRS: the font dialog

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
#define PMERR_WINDOW_NOT_OWNED 0x100Bu     // the window belongs to another thread
#define PMERR_ID_NOT_FOUND 0x100Cu         // no child window has the id (the detail names it)
#define PMERR_RESOURCE_NOT_FOUND 0x100Au   // the module carries no such resource
#define PMERR_INVALID_HMQ 0x1020u           // no such message queue, or not the caller's
#define PMERR_INVALID_CLASS 0x1021u         // class not registered / no such predefined class
#define PMERR_INVALID_HENUM 0x1022u         // no such enumeration
#define PMERR_INVALID_INDEX 0x1023u         // window-word index outside the window's words
#define PMERR_CREATE_REFUSED 0x1024u        // the window answered WM_CREATE with TRUE
#define PMERR_QUEUE_BUSY 0x1025u            // queue destroyed while its thread waits on a send
#define PMERR_QUEUE_FULL 0x1029u            // the queue holds QUEUE_MAX_WAITING messages
#define PMERR_INVALID_HPS 0x1026u           // no such presentation space
#define PMERR_INVALID_COLOR_INDEX 0x1027u   // an index the colour table does not have
#define PMERR_INVALID_RGB 0x1028u           // not a value 0..0xFFFFFF
#define PMERR_INVALID_HRGN 0x1050u          // no such region
#define PMERR_REGION_IS_CLIP_REGION 0x1051u // the region is a space's clip region
#define PMERR_INVALID_MIX 0x1052u           // a mix mode the space does not know
#define PMERR_INVALID_HACCEL 0x1040u        // no such accelerator table
#define PMERR_INVALID_HPTR 0x1041u          // no such pointer, or a system pointer that cannot be destroyed
#define PMERR_INVALID_HBITMAP 0x1042u       // no such bitmap
#define PMERR_BITMAP_IS_SELECTED 0x1044u    // the bitmap is in use in a presentation space
#define PMERR_INVALID_RESOURCE 0x1045u      // a resource whose data is malformed
#define PMERR_INVALID_ATOM 0x1060u          // no such atom, or not an atom number
#define PMERR_INVALID_HATOMTBL 0x1061u      // no such atom table
#define PMERR_ATOM_TABLE_FULL 0x1062u       // every atom number is in use
#define PMERR_INVALID_ATOM_NAME 0x1063u     // a null or empty name
#define PMERR_DDE_NOT_INITIATING 0x1064u    // WinDdeRespond to a window that is not initiating
#define PMERR_DDE_RECORD_NOT_HELD 0x1065u   // a record the caller's process cannot access
#define PMERR_DDE_REFUSED 0x1066u           // the client answered WM_DDE_INITIATEACK with 0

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
#define WM_TIMER 0x0024u              // mp1: the timer's id (WinStartTimer)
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
#define WM_QUERYDLGCODE 0x003Au       // reply: DLGC_ bits of what kind of dialog item the window is
#define WM_INITDLG 0x003Bu
#define WM_MATCHMNEMONIC 0x003Du      // mp1: a character; reply TRUE when it is the window's mnemonic
#define WM_SAVEAPPLICATION 0x003Eu
#define WM_FORMATFRAME 0x0041u
#define WM_UPDATEFRAME 0x0042u
#define WM_SETBORDERSIZE 0x0044u
#define WM_TRACKFRAME 0x0046u         // mp1 TF_ flags: the sides to follow (frames, below)
#define WM_SETICON 0x0047u
#define WM_QUERYICON 0x0048u
#define WM_TRANSLATEACCEL 0x004Bu
#define WM_QUERYBORDERSIZE 0x004Du
#define WM_QUERYFOCUSCHAIN 0x0051u    // mp1 QFC_FRAME: WinDefWindowProc answers the nearest frame (the window or an ancestor)
#define QFC_FRAME 3u
#define WM_CALCFRAMERECT 0x0053u
#define WM_WINDOWPOSCHANGED 0x0055u
#define WM_QUERYFRAMECTLCOUNT 0x0059u
#define WM_MOUSEMOVE 0x0070u       // mp1: pointer x (low word), y (high word); mp2 high word: KC_ shift flags
#define WM_BUTTON1DOWN 0x0071u     // the mouse messages' mp1 and mp2 as WM_MOUSEMOVE's
#define WM_BUTTON1UP 0x0072u
#define WM_BUTTON1DBLCLK 0x0073u
#define WM_BUTTON2DOWN 0x0074u
#define WM_BUTTON2UP 0x0075u
#define WM_BUTTON2DBLCLK 0x0076u
#define WM_BUTTON3DOWN 0x0077u
#define WM_BUTTON3UP 0x0078u
#define WM_BUTTON3DBLCLK 0x0079u
#define WM_CHAR 0x007Au            // mp1: KC_ flags, repeat (bits 16-23), scan code (24-31); mp2: character (bits 0-15), virtual key (16-31)
#define WM_CHORD 0x0410u           // buttons 1 and 2 down together
#define WM_BUTTON1MOTIONSTART 0x0411u
#define WM_BUTTON1MOTIONEND 0x0412u
#define WM_BUTTON1CLICK 0x0413u    // after WM_BUTTON1UP when the pointer did not move since the down
#define WM_BUTTON2MOTIONSTART 0x0414u
#define WM_BUTTON2MOTIONEND 0x0415u
#define WM_BUTTON2CLICK 0x0416u
#define WM_BUTTON3MOTIONSTART 0x0417u
#define WM_BUTTON3MOTIONEND 0x0418u
#define WM_BUTTON3CLICK 0x0419u
#define WM_CONTEXTMENU 0x0424u
#define WM_USER 0x1000u               // first message number free for applications
// 0xFFE0..0xFFFF are private messages of the class library (0xFFE2, 0xFFE3,
// 0xFFE4, 0xFFE5); the platform gives them no meaning.

// WM_SYSCOMMAND codes (mp1), the items of a frame's system menu and buttons.
#define SC_SIZE 0x8000u
#define SC_MOVE 0x8001u
#define SC_MINIMIZE 0x8002u
#define SC_MAXIMIZE 0x8003u
#define SC_CLOSE 0x8004u
#define SC_SYSMENU 0x8007u      // the system menu's one item, holding the others
#define SC_RESTORE 0x8008u
#define SC_HIDE 0x8011u
#define SC_TASKMANAGER 0x802Au

// WM_COMMAND's mp2: the source (low word) and whether the pointer chose it
// (high word).
#define CMDSRC_PUSHBUTTON 1u
#define CMDSRC_MENU 2u
#define CMDSRC_ACCELERATOR 3u
#define CMDSRC_OTHER 0u

// WM_QUERYFOCUSCHAIN codes (low word of mp1). WinDefWindowProc answers
// QFC_FRAME with the window itself or its nearest ancestor whose class has
// CS_FRAME, 0 when there is none; other codes get 0 (the classes that know
// them answer for themselves).
#define QFC_FRAME 3u
#define QFC_PARTOFCHAIN 5u  // mp2: a window; reply TRUE when it is in the chain

// WM_COMMAND, WM_HELP and WM_SYSCOMMAND: mp1 low word the command (a push
// button's id), mp2 low word where it came from, high word TRUE when the
// pointer gave it.
#define CMDSRC_PUSHBUTTON 1u
#define CMDSRC_MENU 2u
#define CMDSRC_ACCELERATOR 3u
#define CMDSRC_OTHER 0u

// WM_QUERYDLGCODE's reply: what kind of dialog item a window is.
#define DLGC_ENTRYFIELD 0x0001u
#define DLGC_BUTTON 0x0002u
#define DLGC_RADIOBUTTON 0x0004u
#define DLGC_STATIC 0x0008u
#define DLGC_DEFAULT 0x0010u     // the default push button now
#define DLGC_PUSHBUTTON 0x0020u
#define DLGC_CHECKBOX 0x0040u
#define DLGC_SCROLLBAR 0x0080u
#define DLGC_MENU 0x0100u
#define DLGC_TABONCLICK 0x0200u
#define DLGC_MLE 0x0400u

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
// The calling thread's queue (one per thread). size 0 is the default size;
// a size above QUEUE_MAX_SIZE (or below 0) fails with PMERR_INVALID_PARAMETER.
// The size is what WinQueryQueueInfo reports: the queue's storage starts
// small and grows as it fills, whatever the size. A post fails with
// PMERR_QUEUE_FULL only while QUEUE_MAX_WAITING messages wait, so a thread
// that stops reading cannot take unbounded memory. WM_QUIT is never refused:
// a full queue keeps it and hands it out once it has been read down.
#define QUEUE_MAX_SIZE 65536
#define QUEUE_MAX_WAITING 65536u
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
// exception goes on in the receiving thread) or the window goes away
// (PMERR_INVALID_HWND). The error the procedure leaves pending is the
// caller's, as on one thread: across threads it comes back with the reply,
// and the receiving thread's own pending error stays as it was.
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

#define BMSG_POST 0x0000u
#define BMSG_SEND 0x0001u
#define BMSG_POSTQUEUE 0x0002u   // post (window 0) to every message queue; hwnd ignored
#define BMSG_DESCENDANTS 0x0004u // all descendants of hwnd, not only its children
#define BMSG_FRAMEONLY 0x0008u   // only windows whose class has CS_FRAME
// Posts or sends to the children of hwnd (HWND_DESKTOP: the top-level
// windows) in z-order, front first; hwnd itself gets nothing. The targets are
// taken when the call starts; one destroyed meanwhile is passed over. An
// exception of a procedure run on the calling thread ends the broadcast and
// passes.
BOOL WinBroadcastMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG flags);

// ---- Timers ------------------------------------------------------------------
// Time on the desktop is the simulation's own: it passes only while the
// scripted user waits (nexa::sim::passTime), so a timer comes due at the same
// point of a script on every run, however fast or loaded the machine is.
// A due timer is handed out by the window's thread's WinGetMsg and WinPeekMsg
// as WM_TIMER, after posted messages and input and before WM_PAINT; while
// one waits to be taken, the timer coming due again adds none.
#define TID_USERMAX 0x7FFFu  // the highest id an application gives; the controls' own timers use ids above it
// Starts (or starts again, with the new timeout) the timer `idTimer` (1 to
// 0xFFFF) of a window of the calling thread: it comes due every dtTimeout
// milliseconds (at least 1) from now until it is stopped or the window goes.
// Answers the id; 0 with PMERR_INVALID_HWND for a window that is not the
// caller's, PMERR_NO_MSG_QUEUE without a queue, PMERR_INVALID_PARAMETER for
// the id 0 or one above 0xFFFF.
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
// Stops the timer, with a WM_TIMER of it that waits; FALSE
// (PMERR_INVALID_PARAMETER) for a timer that is not running.
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);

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
#define WS_CLIPCHILDREN 0x20000000u  // its drawing leaves out its visible children
#define WS_CLIPSIBLINGS 0x10000000u  // ...the siblings in front of it (a top-level window always)
#define WS_PARENTCLIP 0x08000000u
#define WS_SAVEBITS 0x04000000u
#define WS_SYNCPAINT 0x02000000u
#define WS_GROUP 0x00010000u    // the first control of a group (dialog items)
#define WS_TABSTOP 0x00020000u  // the tab key stops at the control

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
// HWND_DESKTOP and HWND_OBJECT cannot be destroyed. A thread that ends
// without WinDestroyMsgQueue loses its windows without messages.
BOOL WinDestroyWindow(HWND hwnd);
// TRUE when hwnd names a window (also during its WM_DESTROY); FALSE sets
// PMERR_INVALID_HWND, so a caller can report it like any failed call.
BOOL WinIsWindow(HAB hab, HWND hwnd);
// Replaces the window procedure; answers the previous one (0 on failure).
PFNWP WinSubclassWindow(HWND hwnd, PFNWP proc);
// The default processing of a window system of this kind:
//  WM_CLOSE: posts WM_QUIT (0, 0) to the window's queue if its parent is the desktop; answers 0.
//  WM_SYSCOMMAND SC_CLOSE: posts WM_CLOSE (0, 0) to the window; answers 0.
//  WM_QUERYWINDOWPARAMS: fills WPM_TEXT / WPM_CCHTEXT from the stored text, sizes of the rest 0; answers TRUE.
//  WM_SETWINDOWPARAMS: stores WPM_TEXT (WPM_CCHTEXT characters, else up to the NUL); answers TRUE.
//  WM_QUERYFOCUSCHAIN QFC_FRAME: the window or its nearest ancestor of a CS_FRAME class, or 0.
//  WM_QUERYFOCUSCHAIN QFC_PARTOFCHAIN: TRUE when mp2 is the window or one of its ancestors.
//  WM_WINDOWPOSCHANGED: WM_SIZE (sent) when the size changed, then WM_SHOW (sent) when the
//    window's own visibility changed.
//  WM_HITTEST: HT_NORMAL. WM_QUERYDLGCODE, WM_MATCHMNEMONIC: 0.
//  WM_CHAR: sent on to the owner (a key a control does not use is its dialog's); its reply,
//    FALSE without an owner.
//  WM_HELP: sent on to the parent, up to a top-level window (a frame asks the help
//    manager for help on the focus when it comes from the help key, CMDSRC_ACCELERATOR,
//    or from a help push button, CMDSRC_PUSHBUTTON).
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
// The front-most child of parent with that id; 0 with PMERR_ID_NOT_FOUND
// (the detail names the id) when no child has it.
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

// ---- Positions, sizes, z-order and visibility ------------------------------
// One window's position request or report. No field holds an address, so the
// record keeps its 32-bit fields; take its size from sizeof(SWP).
struct SWP {
  ULONG fl;               // SWP_ flags: what is requested, or the state reported
  LONG cy;
  LONG cx;
  LONG y;                 // in the parent's coordinates, y growing upwards
  LONG x;
  HWND hwndInsertBehind;  // HWND_TOP, HWND_BOTTOM or a sibling
  HWND hwnd;
  ULONG ulReserved1;
  ULONG ulReserved2;
};
typedef SWP* PSWP;

#define SWP_SIZE 0x0001u
#define SWP_MOVE 0x0002u
#define SWP_ZORDER 0x0004u
#define SWP_SHOW 0x0008u
#define SWP_HIDE 0x0010u
#define SWP_NOADJUST 0x0040u  // do not send WM_ADJUSTWINDOWPOS first
#define SWP_ACTIVATE 0x0080u  // reported: the window became the active window
// WM_WINDOWPOSCHANGED's mp2 when a top-level window becomes the active one
// (WinSetActiveWindow, WinSetFocus, a click): sent after its WM_ACTIVATE,
// mp1 its position twice (new and old alike), fl SWP_ACTIVATE.
#define AWP_ACTIVATE 0x00080000u

// The desktop's size: the simulated screen.
#define NEXA_SCREEN_CX 1024
#define NEXA_SCREEN_CY 768

// Carries out the flags in that order: size, move, z-order, show or hide
// (both together are refused). Unless SWP_NOADJUST is given, a size or move
// first sends WM_ADJUSTWINDOWPOS (mp1: the SWP asked for, which the window
// may change). Then the window gets WM_WINDOWPOSCHANGED, mp1 pointing at two
// SWP records, the new position first (fl: the flags carried out) and the
// old one second (as WinQueryWindowPos reported it), mp2 0. It is sent
// whenever a flag is given, also when nothing changes. A window that moves,
// grows or appears while showing is invalidated whole; the part of the
// parent it leaves or uncovers is invalidated too.
BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
// Sets the positions of several windows in one call. Every record's window
// and sibling is checked first: if one is not a window, nothing changes and
// the call fails. Then WM_ADJUSTWINDOWPOS goes to each record without
// SWP_NOADJUST, all records are carried out, and then each window gets its
// WM_WINDOWPOSCHANGED, in the order of the array. Records are carried out in
// the order of the array too, except that a z-order record placing a window
// behind another window of the batch waits for that window's z-order record:
// a batch that describes a new order of siblings gives it in any order.
// WM_WINDOWPOSCHANGED's default processing sends WM_SIZE and WM_SHOW.
BOOL WinSetMultWindowPos(HAB hab, PSWP pswp, ULONG cswp);
// Reports the window's position and size; fl holds SWP_SHOW or SWP_HIDE (its
// own visibility bit) and hwndInsertBehind the sibling in front of it, or
// HWND_TOP when it is the front-most.
BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp);
// (0, 0) to (cx, cy): the window in its own coordinates.
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl);
// Maps cwpt points from the coordinates of hwndFrom to those of hwndTo
// (HWND_DESKTOP: screen coordinates; windows under HWND_OBJECT count from
// the object window's origin (0, 0)). A RECTL is two points.
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL pptl, LONG cwpt);
// WinSetWindowPos with SWP_SHOW or SWP_HIDE.
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
// TRUE when the window and all its ancestors have WS_VISIBLE.
BOOL WinIsWindowVisible(HWND hwnd);
// TRUE when the window is visible, lies under the desktop (not the object
// window) and some part of it lies inside each of its ancestors. Overlapping
// siblings are not considered.
BOOL WinIsWindowShowing(HWND hwnd);
// Clears (fEnable) or sets WS_DISABLED; no message.
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
// TRUE when the window does not have WS_DISABLED.
BOOL WinIsWindowEnabled(HWND hwnd);

// ---- Focus and activation --------------------------------------------------
// One focus window and one active window per desktop. The active window is
// the top-level window (a child of the desktop) that holds the focus.
#define WM_SETFOCUS 0x000Fu  // mp1: the other window; mp2: TRUE gaining, FALSE losing
// WM_ACTIVATE (above): mp1 TRUE activated, FALSE deactivated; mp2 the other window.

// Gives hwnd the focus (0 or HWND_DESKTOP: no window has it). In order: the
// window losing it gets WM_SETFOCUS (new, FALSE); if the top-level ancestor
// changes, the old active window gets WM_ACTIVATE (FALSE, new active) and
// the new one WM_ACTIVATE (TRUE, old active); then the window gaining it gets
// WM_SETFOCUS (old, TRUE). Nothing is sent when hwnd has the focus already.
BOOL WinSetFocus(HWND hwndDesktop, HWND hwnd);
// The focus window, or 0.
HWND WinQueryFocus(HWND hwndDesktop);
// Activates hwnd's top-level ancestor; a focus outside it goes where it was in it when it last lost
// the activation, else to it. It does not change the z-order.
// An active window hidden, minimized (a frame) or destroyed gives up the
// activation and the focus: to the next frame of the same thread in the
// z-order (behind it, then round from the front) that can take them (shows,
// is enabled, is not minimized); where there is none, to its owner's
// top-level window when that can; else no window has them.
// A person's hands: a mouse button going down on a frame or any window in it,
// as the thread reads it, brings the frame to the front of the frames and
// activates it (a frame that is disabled or minimized stays as it is).
// Alt+Tab brings the frame behind the active one (round to the front-most)
// to the front and activates it, restoring it first (WM_SYSCOMMAND
// SC_RESTORE) when it is minimized; Alt+Esc puts the active frame at the
// back of the z-order and activates the next one that can take the
// activation. Frames hidden or disabled are passed over. Both are the
// system's keys: they are taken as the thread reads them, before any
// window's translation, and also when no window has the focus.
BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
// The active top-level window, or 0.
HWND WinQueryActiveWindow(HWND hwndDesktop);

// ---- Painting --------------------------------------------------------------
// Each window keeps an update rectangle: the bounding box of what was
// invalidated and not yet validated. WinDefWindowProc validates it at
// WM_PAINT. WM_PAINT goes out through WinUpdateWindow.

// Adds the rectangle (null: the whole window) to the update rectangle of a
// visible window, clipped to the window; with fIncludeDescendants, or when the window
// lacks WS_CLIPCHILDREN (its painting covers them), the visible descendants get their part too.
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeDescendants);
// Removes the update rectangle when prcl is null or covers it whole (a
// smaller rectangle leaves it as it is); with fIncludeChildren the children's
// too.
BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
// TRUE when the window has an update rectangle; it is stored into *prcl
// (null accepted), else an empty rectangle.
BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl);
// Sends WM_PAINT at once to the window and to each of its descendants that
// has an update rectangle, parents before children.
BOOL WinUpdateWindow(HWND hwnd);
// FALSE clears WS_VISIBLE without any message, so nothing is drawn; TRUE
// sets it again and invalidates the window with its descendants.
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable);

// ---- Presentation parameters -----------------------------------------------
// Values a window keeps by id. Unless QPF_NOINHERIT is given, a window
// without a value of its own inherits the value of its owner, and so on up
// the owner chain.
#define PP_FOREGROUNDCOLOR 1u
#define PP_FOREGROUNDCOLORINDEX 2u
#define PP_BACKGROUNDCOLOR 3u
#define PP_BACKGROUNDCOLORINDEX 4u
#define PP_HILITEFOREGROUNDCOLOR 5u
#define PP_HILITEFOREGROUNDCOLORINDEX 6u
#define PP_HILITEBACKGROUNDCOLOR 7u
#define PP_HILITEBACKGROUNDCOLORINDEX 8u
#define PP_DISABLEDFOREGROUNDCOLOR 9u
#define PP_DISABLEDFOREGROUNDCOLORINDEX 10u
#define PP_DISABLEDBACKGROUNDCOLOR 11u
#define PP_DISABLEDBACKGROUNDCOLORINDEX 12u
#define PP_BORDERCOLOR 13u
#define PP_BORDERCOLORINDEX 14u
#define PP_FONTNAMESIZE 15u  // text: "size.name"
#define PP_FONTHANDLE 16u
#define PP_RESERVED 17u      // 0x11: not a colour or font
#define PP_ACTIVECOLOR 18u
#define PP_ACTIVECOLORINDEX 19u
#define PP_INACTIVECOLOR 20u
#define PP_INACTIVECOLORINDEX 21u
#define PP_ACTIVETEXTFGNDCOLOR 22u
#define PP_ACTIVETEXTFGNDCOLORINDEX 23u
#define PP_ACTIVETEXTBGNDCOLOR 24u
#define PP_ACTIVETEXTBGNDCOLORINDEX 25u
#define PP_INACTIVETEXTFGNDCOLOR 26u
#define PP_INACTIVETEXTFGNDCOLORINDEX 27u
#define PP_INACTIVETEXTBGNDCOLOR 28u
#define PP_INACTIVETEXTBGNDCOLORINDEX 29u
#define PP_USER 0x8000u      // the first id for applications

// WinQueryPresParam options.
#define QPF_NOINHERIT 0x0001u      // only the window's own values
#define QPF_ID1COLORINDEX 0x0002u  // id1 holds a colour index: answer its RGB value
#define QPF_ID2COLORINDEX 0x0004u  // id2 likewise
#define QPF_PURERGBCOLOR 0x0008u   // only pure colours: every RGB is one on this 32-bit display

// Stores cbParam bytes as the window's value of id; then WM_PRESPARAMCHANGED
// (mp1 id, mp2 0) is sent to the window and to every window it owns,
// directly or further down, that inherits the value (has none of its own).
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
// Looks for id1, then id2 (0: none), at the window and, unless QPF_NOINHERIT,
// up its owner chain; the first window holding either answers. Copies at
// most cbBuf bytes of the value (a colour index converted to 4 bytes of RGB
// under QPF_ID1COLORINDEX / QPF_ID2COLORINDEX) and stores the id found in
// *pulId (null accepted). Answers the bytes copied; 0 when none was found.
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                        ULONG fs);
// Removes the window's own value of id; when it had one, the window and the
// owned windows that inherit it get WM_PRESPARAMCHANGED as for a change.
BOOL WinRemovePresParam(HWND hwnd, ULONG id);

// ---- System colours and values ---------------------------------------------
// System colour indexes.
#define SYSCLR_SHADOWHILITEBGND (-50)
#define SYSCLR_SHADOWHILITEFGND (-49)
#define SYSCLR_SHADOWTEXT (-48)
#define SYSCLR_ENTRYFIELD (-47)
#define SYSCLR_MENUDISABLEDTEXT (-46)
#define SYSCLR_MENUHILITE (-45)
#define SYSCLR_MENUHILITEBGND (-44)
#define SYSCLR_PAGEBACKGROUND (-43)
#define SYSCLR_FIELDBACKGROUND (-42)
#define SYSCLR_BUTTONLIGHT (-41)
#define SYSCLR_BUTTONMIDDLE (-40)
#define SYSCLR_BUTTONDARK (-39)
#define SYSCLR_BUTTONDEFAULT (-38)
#define SYSCLR_TITLEBOTTOM (-37)
#define SYSCLR_SHADOW (-36)
#define SYSCLR_ICONTEXT (-35)
#define SYSCLR_DIALOGBACKGROUND (-34)
#define SYSCLR_HILITEFOREGROUND (-33)
#define SYSCLR_HILITEBACKGROUND (-32)
#define SYSCLR_INACTIVETITLETEXTBGND (-31)
#define SYSCLR_ACTIVETITLETEXTBGND (-30)
#define SYSCLR_INACTIVETITLETEXT (-29)
#define SYSCLR_ACTIVETITLETEXT (-28)
#define SYSCLR_OUTPUTTEXT (-27)
#define SYSCLR_WINDOWSTATICTEXT (-26)
#define SYSCLR_SCROLLBAR (-25)
#define SYSCLR_BACKGROUND (-24)
#define SYSCLR_ACTIVETITLE (-23)
#define SYSCLR_INACTIVETITLE (-22)
#define SYSCLR_MENU (-21)
#define SYSCLR_WINDOW (-20)
#define SYSCLR_WINDOWFRAME (-19)
#define SYSCLR_MENUTEXT (-18)
#define SYSCLR_WINDOWTEXT (-17)
#define SYSCLR_TITLETEXT (-16)
#define SYSCLR_ACTIVEBORDER (-15)
#define SYSCLR_INACTIVEBORDER (-14)
#define SYSCLR_APPWORKSPACE (-13)
#define SYSCLR_HELPBACKGROUND (-12)
#define SYSCLR_HELPTEXT (-11)
#define SYSCLR_HELPHILITE (-10)
#define SYSCLR_CSYSMIN SYSCLR_SHADOWHILITEBGND
#define SYSCLR_CSYSMAX SYSCLR_HELPHILITE

// The system colour's RGB value (red bits 16-23, green 8-15, blue 0-7);
// -1 for an index that names no system colour.
LONG WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);
// WinSetSysColors table formats.
#define LCOLF_INDRGB 1u  // pairs of LONGs: system colour index, RGB value
// Changes system colours for the whole desktop. flOptions must be 0; the
// table holds cclrTable LONGs (an even number) of index and RGB pairs, all
// checked before any is changed; clrFirst is not used by this format. Then
// every top-level window gets WM_SYSCOLORCHANGE (mp1 flOptions, mp2 0), sent.
BOOL WinSetSysColors(HWND hwndDesktop, ULONG flOptions, ULONG flFormat, LONG clrFirst,
                     ULONG cclrTable, const LONG* pclrTable);

// System values.
#define SV_CXSIZEBORDER 4   // width of a sizing border
#define SV_CXVSCROLL 22     // width of a vertical scroll bar
#define SV_CYHSCROLL 23     // height of a horizontal scroll bar
#define SV_CYVSCROLLARROW 24
#define SV_CXHSCROLLARROW 25
#define SV_CXBORDER 26      // width of a thin border
#define SV_CYBORDER 27      // height of a thin border
#define SV_CYVSLIDER 31     // length of the scroll box of a vertical bar
#define SV_CXHSLIDER 32     // length of the scroll box of a horizontal bar
#define SV_CYTITLEBAR 30    // height of a title bar, and width of the system menu and buttons
#define SV_CYMENU 33        // height of a menu bar
#define SV_CXDLGFRAME 34    // width of a dialog border
#define SV_FIRSTSCROLLRATE 35  // ms from pressing a scroll arrow or shaft, or a spin arrow, to its first repeat
#define SV_SCROLLRATE 36       // ms between the repeats of one held down
#define SV_KEYREPEATDELAY 40   // ms from pressing a key to its first repeat while it is held
#define SV_KEYREPEATRATE 41    // ms between its repeats
#define SV_CXICON 0x26
#define SV_CYICON 0x27
#define SV_CXPOINTER 0x28
#define SV_CYPOINTER 0x29
// The value, or 0 for a value the system does not have.
#define SV_CONTEXTMENU 88   // the context-menu key: KC_ flags high, virtual key low
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
// The window system's version number (45; nexa::sim::setWindowSystemVersion).
ULONG WinQueryVersion(HAB hab);
// The pointer position, in desktop coordinates, of the message the calling
// thread read last (WinGetMsg, WinPeekMsg).
BOOL WinQueryMsgPos(HAB hab, PPOINTL pptl);

// ---- Presentation spaces ---------------------------------------------------
// A presentation space for drawing into the window (the desktop included);
// release it with WinReleasePS. Its colour table is the device's.
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);

// ---- Painting: update regions, paint spaces, filling -------------------------
// Regions (GpiCreateRegion, gpi.h) report their complexity with these.
#define RGN_ERROR 0L
#define RGN_NULL 1L
#define RGN_RECT 2L
#define RGN_COMPLEX 3L

// A window of the calling thread with an update rectangle gets WM_PAINT from
// WinGetMsg / WinPeekMsg once no posted message or input is waiting; parents
// come before their children. The message stays until the update rectangle
// is validated (WinBeginPaint, WinValidateRect, WinDefWindowProc). A visible
// window is invalidated whole when it is created.

// Starts painting: answers a presentation space clipped to the update
// rectangle (hps 0: a new space that WinEndPaint releases; else hps itself,
// clipped until WinEndPaint), stores the update rectangle in *prclPaint
// (null accepted; empty when there is none) and validates the window.
HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
// Ends painting with a space of WinBeginPaint.
BOOL WinEndPaint(HPS hps);
// Sets the region (of any space) to the window's update rectangle; answers
// RGN_NULL or RGN_RECT, RGN_ERROR on failure.
LONG WinQueryUpdateRegion(HWND hwnd, HRGN hrgn);
// Fills the rectangle (window coordinates, right and top exclusive) with the
// colour index, within the space's clipping. An RGB value is taken only by
// a space in RGB mode (GpiCreateLogColorTable with LCOLF_RGB, nexa/gpi.h);
// until then one above 15 is refused: FALSE (PMERR_INVALID_COLOR_INDEX),
// nothing drawn.
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);
// The window at the point (hwnd's coordinates): with fChildren the deepest
// visible descendant holding it, front-most first, else the visible child
// holding it; hwnd itself when none does; 0 when the point lies outside hwnd.
// A window that answers WM_HITTEST with HT_TRANSPARENT is passed over (the
// pointer's input goes to what lies behind it), as the static class is.
HWND WinWindowFromPoint(HWND hwnd, const POINTL* pptl, BOOL fChildren);

// ---- Owner drawing and container notifications ---------------------------------
// WM_DRAWITEM's mp2: the item a control asks its owner to draw. The owner may
// clear fsState and fsStateOld to keep the control from adding emphasis.
struct OWNERITEM {
  HWND hwnd;            // the control
  HPS hps;              // the space to draw with
  ULONG fsState;
  ULONG fsAttribute;
  ULONG fsStateOld;
  ULONG fsAttributeOld;
  RECTL rclItem;        // the item's rectangle in the control
  LONG idItem;
  std::uintptr_t hItem; // the control's own value for the item: may be an address
};
typedef OWNERITEM* POWNERITEM;

// ---- Keyboard ---------------------------------------------------------------
// WM_CHAR flags (low word of mp1).
#define KC_CHAR 0x0001u
#define KC_VIRTUALKEY 0x0002u
#define KC_SCANCODE 0x0004u
#define KC_SHIFT 0x0008u
#define KC_CTRL 0x0010u
#define KC_ALT 0x0020u
#define KC_KEYUP 0x0040u
#define KC_PREVDOWN 0x0080u
#define KC_LONEKEY 0x0100u
#define KC_DEADKEY 0x0200u
#define KC_COMPOSITE 0x0400u
#define KC_INVALIDCOMP 0x0800u

// Virtual keys (high word of WM_CHAR's mp2).
#define VK_BUTTON1 0x01u
#define VK_BUTTON2 0x02u
#define VK_BUTTON3 0x03u
#define VK_BREAK 0x04u
#define VK_BACKSPACE 0x05u
#define VK_TAB 0x06u
#define VK_BACKTAB 0x07u
#define VK_NEWLINE 0x08u
#define VK_SHIFT 0x09u
#define VK_CTRL 0x0Au
#define VK_ALT 0x0Bu
#define VK_ALTGRAF 0x0Cu
#define VK_PAUSE 0x0Du
#define VK_CAPSLOCK 0x0Eu
#define VK_ESC 0x0Fu
#define VK_SPACE 0x10u
#define VK_PAGEUP 0x11u
#define VK_PAGEDOWN 0x12u
#define VK_END 0x13u
#define VK_HOME 0x14u
#define VK_LEFT 0x15u
#define VK_UP 0x16u
#define VK_RIGHT 0x17u
#define VK_DOWN 0x18u
#define VK_PRINTSCRN 0x19u
#define VK_INSERT 0x1Au
#define VK_DELETE 0x1Bu
#define VK_SCRLLOCK 0x1Cu
#define VK_NUMLOCK 0x1Du
#define VK_ENTER 0x1Eu
#define VK_SYSRQ 0x1Fu
// The function keys: VK_Fn is VK_F1 + n - 1.
#define VK_F1 0x20u
#define VK_F2 0x21u
#define VK_F3 0x22u
#define VK_F4 0x23u
#define VK_F5 0x24u
#define VK_F6 0x25u
#define VK_F7 0x26u
#define VK_F8 0x27u
#define VK_F9 0x28u
#define VK_F10 0x29u
#define VK_F11 0x2Au
#define VK_F12 0x2Bu
#define VK_F13 0x2Cu
#define VK_F14 0x2Du
#define VK_F15 0x2Eu
#define VK_F16 0x2Fu
#define VK_F17 0x30u
#define VK_F18 0x31u
#define VK_F19 0x32u
#define VK_F20 0x33u
#define VK_F21 0x34u
#define VK_F22 0x35u
#define VK_F23 0x36u
#define VK_F24 0x37u
#define VK_ENDDRAG 0x38u
#define VK_DBCSFIRST 0x80u
#define VK_DBCSLAST 0xFFu
#define VK_USERFIRST 0x100u
#define VK_USERLAST 0x1FFu

// ---- Visibility, size, hit testing and dialog navigation --------------------
#define WM_SHOW 0x0005u            // mp1 TRUE shown, FALSE hidden: the window's own WS_VISIBLE changed
#define WM_SIZE 0x0007u            // mp1 old cx (low word), cy (high word); mp2 the new size likewise
#define WM_HITTEST 0x000Cu         // mp1 the pointer (low word x, high word y, window coordinates)
#define WM_CONTROLPOINTER 0x0038u  // mp1 the control's id, mp2 the pointer it would show; reply the pointer
// WM_HITTEST replies. Mouse input and WinWindowFromPoint ask the window under
// the pointer, front-most and deepest first; HT_TRANSPARENT passes the point on
// to what lies beneath the window (its siblings behind it, then its parent).
// The static class is transparent.
#define HT_NORMAL 0
#define HT_TRANSPARENT (-1)

// The state of a key as of the input message the calling thread took last
// (WinGetMsg, WinPeekMsg with PM_REMOVE): bit 0x8000 while the scripted user
// held the virtual key down when that message was made. 0 before any input.
LONG WinGetKeyState(HWND hwndDesktop, LONG vkey);

// WinEnumDlgItem codes. The items are hwndDlg's children in z-order, front
// first; a hwnd inside a child stands for that child. Tab items are visible,
// enabled children with WS_TABSTOP; the next and previous ones wrap around.
// A group runs from a child with WS_GROUP (or the first child) to the child
// before the next one with WS_GROUP; its next and previous items (visible and
// enabled, and no static: the arrow keys pass over a group's labels and
// group boxes) wrap around inside it. Answers 0 when there is no such item.
// A group's radio buttons are one tab item, its checked one (else the one
// with WS_TABSTOP): the next and previous tab items from a radio button lie
// outside its group, and a tab item reached in a radio group is the group's
// checked button, so that moving through the group changes no choice.
#define EDI_FIRSTTABITEM 0u
#define EDI_LASTTABITEM 1u
#define EDI_NEXTTABITEM 2u
#define EDI_PREVTABITEM 3u
#define EDI_NEXTGROUPITEM 6u
#define EDI_PREVGROUPITEM 7u
HWND WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code);

// ---- Buttons (predefined class 3, WC_BUTTON) ------------------------------------
// The low four bits of the style are the kind. The automatic kinds change
// their own check state when clicked (an automatic radio button selects
// itself and clears the others of its group: its siblings from the nearest
// one at or before it with WS_GROUP to the next with WS_GROUP); the others
// only tell their owner. A click of a push button sends its owner
// WM_COMMAND (BS_HELP: WM_HELP; BS_SYSCOMMAND: WM_SYSCOMMAND) with its id and
// CMDSRC_PUSHBUTTON; every other kind sends WM_CONTROL (id, BN_CLICKED), or
// BN_DBLCLICKED for a double click. Pointer clicks arrive as WM_BUTTON1DOWN
// (press: highlight) and WM_BUTTON1UP (release inside: the click). The space
// bar presses a button the same way (down: highlight; up: the click), and
// Enter clicks a push button. A frame shows the default emphasis on one push
// button at a time: a push button that gets the focus takes it, and it goes
// back to the frame's QWL_DEFBUTTON when the focus leaves (in a frame that
// has recorded one).
#define BS_PUSHBUTTON 0x0u
#define BS_CHECKBOX 0x1u
#define BS_AUTOCHECKBOX 0x2u
#define BS_RADIOBUTTON 0x3u
#define BS_AUTORADIOBUTTON 0x4u
#define BS_3STATE 0x5u
#define BS_AUTO3STATE 0x6u
#define BS_PRIMARYSTYLES 0xFu
#define BS_BITMAP 0x0040u        // a push button that draws the bitmap of its control data
#define BS_ICON 0x0080u          // a push button that draws the icon of its control data
#define BS_HELP 0x0100u          // a help push button: its frame asks help on the focus (WM_HELP)
#define BS_SYSCOMMAND 0x0200u
#define BS_DEFAULT 0x0400u       // drawn as the default button (BM_SETDEFAULT)
#define BS_NOPOINTERFOCUS 0x0800u
#define BS_NOBORDER 0x1000u
#define BS_NOCURSORSELECT 0x2000u

#define BM_CLICK 0x0120u          // mp1 TRUE: pressed and released up; clicks the button
#define BM_QUERYCHECKINDEX 0x0121u  // reply: index of the checked radio button of the group, -1 for none
#define BM_QUERYHILITE 0x0122u
#define BM_SETHILITE 0x0123u      // mp1 TRUE/FALSE; reply: the state before
#define BM_QUERYCHECK 0x0124u     // reply: 0, 1, or 2 (indeterminate)
#define BM_SETCHECK 0x0125u       // mp1 0, 1 or 2; reply: the state before
#define BM_SETDEFAULT 0x0126u     // mp1 TRUE/FALSE: sets or clears BS_DEFAULT (TRUE: the frame's other push buttons lose it); reply TRUE

#define BN_CLICKED 1u
#define BN_DBLCLICKED 2u

// A button's control data (WinCreateWindow, WPM_CTLDATA): cb is
// sizeof(BTNCDATA); hImage the bitmap (BS_BITMAP) or pointer (BS_ICON) shown.
struct BTNCDATA {
  USHORT cb;
  USHORT fsCheckState;
  USHORT fsHiliteState;
  LHANDLE hImage;
};
typedef BTNCDATA* PBTNCDATA;

// ---- Static windows (predefined class 5, WC_STATIC) ----------------------------
// The low five bits of the style are the kind. A text is drawn with the
// DT_ flags of its style; the frames and rectangles fill or outline the
// window in the foreground (window frame), halftone or background colour.
// SS_HALFTONEFRAME | SS_BKGNDFRAME (0xB) draws the halftone frame.
#define SS_TEXT 0x1u
#define SS_GROUPBOX 0x2u
#define SS_ICON 0x3u
#define SS_BITMAP 0x4u
#define SS_FGNDRECT 0x5u
#define SS_HALFTONERECT 0x6u
#define SS_BKGNDRECT 0x7u
#define SS_FGNDFRAME 0x8u
#define SS_HALFTONEFRAME 0x9u
#define SS_BKGNDFRAME 0xAu
#define SS_KINDS 0x1Fu
#define SM_SETHANDLE 0x0100u    // mp1: the icon (SS_ICON) or bitmap (SS_BITMAP) shown; reply TRUE
#define SM_QUERYHANDLE 0x0101u  // reply: that handle

// ---- Drawing text ----------------------------------------------------------------
// WinDrawText draws one line of the text into the rectangle in the space's
// current font and answers how many bytes of the text it used up (0 on
// failure): the text up to its first line end, which it uses up too; with
// DT_WORDBREAK only the words that fit the width with the blanks after them,
// or as much of a longer first word as fits, at least one character while
// text is left. DT_QUERYEXTENT draws nothing and turns the rectangle into
// the box of what it would draw. "~" before a character with DT_MNEMONIC
// underlines it and is not drawn. The colours are as GpiSetColor takes them
// (RGB values in RGB mode); DT_TEXTATTRS takes the space's colours instead.
// DT_ERASERECT fills the rectangle with the background colour first; else
// only the glyphs and lines are drawn, within the rectangle.
#define DT_LEFT 0x0000u
#define DT_QUERYEXTENT 0x0002u
#define DT_UNDERSCORE 0x0010u
#define DT_STRIKEOUT 0x0020u
#define DT_TEXTATTRS 0x0040u
#define DT_EXTERNALLEADING 0x0080u
#define DT_CENTER 0x0100u
#define DT_RIGHT 0x0200u
#define DT_TOP 0x0000u
#define DT_VCENTER 0x0400u
#define DT_BOTTOM 0x0800u
#define DT_HALFTONE 0x1000u
#define DT_MNEMONIC 0x2000u
#define DT_WORDBREAK 0x4000u
#define DT_ERASERECT 0x8000u
LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore, LONG clrBack,
                 ULONG flCmd);
// ---- Notebooks (predefined class 40, WC_NOTEBOOK) ----------------------------
// A message whose page id names no page answers its failure reply with
// PMERR_INVALID_PAGE (the detail names the id); one whose other parameters
// the notebook cannot take, with PMERR_INVALID_PARAMETER.
#define PMERR_INVALID_PAGE 0x1034u
// A stack of pages, each with an id (never reused while the notebook lives),
// attribute bits, a user data word, a status text, a tab text or bitmap and
// a page window. The top page's window is shown in the page area, the other
// pages' windows are hidden. The page area is a window of its own, a child
// of the notebook: a page window is its child while it is a page's (so the
// notebook is the page's parent's parent) and goes back to the parent it
// had when it leaves its page. Around the page area lie fixed insets: a
// 2-pixel border, 4 pixels on each side with back pages, the major tabs'
// width (tabs left or right) or height (tabs top or bottom) on the major-tab
// side, the minor tabs' height below the page (major tabs left or right) or
// their width right of it (major tabs top or bottom), and one row of page
// buttons, which also holds the status line, below the page.
// The keys: with the focus on the notebook itself (its tabs) the arrows turn
// to the previous or next page that has a tab (Left and Up back, Right and
// Down on) and Tab goes into the top page's window, which passes the focus
// on to its first item (a canvas or a dialog does); back-tab that a page
// passes on comes back to the tabs; Alt with PageUp or PageDown turns to the
// previous or next page, from the tabs or from inside the page (whose focus
// then comes back to the tabs). Keys it does not use go on to its owner.
// Styles (the low byte: back pages and the major-tab edge; then the tabs'
// shape, the binding and the texts' alignment).
#define BKS_BACKPAGESBR 0x0001u
#define BKS_BACKPAGESBL 0x0002u
#define BKS_BACKPAGESTR 0x0004u
#define BKS_BACKPAGESTL 0x0008u
#define BKS_MAJORTABRIGHT 0x0010u
#define BKS_MAJORTABLEFT 0x0020u
#define BKS_MAJORTABTOP 0x0040u
#define BKS_MAJORTABBOTTOM 0x0080u
#define BKS_ROUNDEDTABS 0x0100u
#define BKS_POLYGONTABS 0x0200u
#define BKS_SPIRALBIND 0x0400u
#define BKS_STATUSTEXTRIGHT 0x1000u
#define BKS_STATUSTEXTCENTER 0x2000u
#define BKS_TABTEXTRIGHT 0x4000u
#define BKS_TABTEXTCENTER 0x8000u

// Messages. Failure replies: 0, or -1 (all bits) where noted.
#define BKM_CALCPAGERECT 0x0353u         // mp1 RECTL* converted in place; mp2 1: notebook -> page, 0: page -> notebook
#define BKM_DELETEPAGE 0x0354u           // mp1 page; mp2 BKA_ALL, BKA_SINGLE or BKA_TAB
#define BKM_INSERTPAGE 0x0355u           // mp1 reference page; mp2 attributes (low word), order (high word); reply: new page id
#define BKM_INVALIDATETABS 0x0356u
#define BKM_TURNTOPAGE 0x0357u           // mp1 page
#define BKM_QUERYPAGECOUNT 0x0358u       // mp1 page (0: the first); mp2 BKA_MAJOR, BKA_MINOR or BKA_END; reply: count (low word), -1 failure
#define BKM_QUERYPAGEID 0x0359u          // mp1 page or 0; mp2 BKA_LAST/FIRST/NEXT/PREV/TOP; reply: page, 0 none, -1 failure
#define BKM_QUERYPAGEDATA 0x035Au        // mp1 page; reply: the user data word
#define BKM_QUERYPAGEWINDOWHWND 0x035Bu  // mp1 page; reply: window, 0 none, -1 failure
#define BKM_QUERYTABBITMAP 0x035Cu       // mp1 page; reply: bitmap, 0 none
#define BKM_QUERYTABTEXT 0x035Du         // mp1 page; mp2 BOOKTEXT*; reply: length copied, 0 none
#define BKM_SETDIMENSIONS 0x035Eu        // mp1 width (low), height (high); mp2 BKA_MAJORTAB, BKA_MINORTAB or BKA_PAGEBUTTON
#define BKM_SETPAGEDATA 0x035Fu          // mp1 page; mp2 the word
#define BKM_SETPAGEWINDOWHWND 0x0360u    // mp1 page; mp2 window or 0
#define BKM_SETSTATUSLINETEXT 0x0361u    // mp1 page; mp2 text (null: none)
#define BKM_SETTABBITMAP 0x0362u         // mp1 page; mp2 bitmap or 0
#define BKM_SETTABTEXT 0x0363u           // mp1 page; mp2 text (null: none)
#define BKM_SETNOTEBOOKCOLORS 0x0364u    // mp1 RGB; mp2 BKA_BACKGROUNDPAGECOLOR ... BKA_FOREGROUNDMINORCOLOR
#define BKM_QUERYPAGESTYLE 0x0365u       // mp1 page; reply: attribute bits (low word)
#define BKM_QUERYSTATUSLINETEXT 0x0366u  // mp1 page; mp2 BOOKTEXT*; reply: length copied, 0 none

// Page attributes (BKM_INSERTPAGE, BKM_QUERYPAGESTYLE) and counting kinds.
#define BKA_STATUSTEXTON 0x0001u
#define BKA_MAJOR 0x0040u
#define BKA_MINOR 0x0080u
#define BKA_AUTOPAGESIZE 0x0100u
#define BKA_END 0x0200u
// Orders (BKM_INSERTPAGE, BKM_QUERYPAGEID).
#define BKA_LAST 0x0002u
#define BKA_FIRST 0x0004u
#define BKA_NEXT 0x0008u
#define BKA_PREV 0x0010u
#define BKA_TOP 0x0020u
// What BKM_DELETEPAGE deletes: every page, one page, or a page and the pages
// after it up to the next tab of its level or above.
#define BKA_ALL 0x0001u
#define BKA_SINGLE 0x0002u
#define BKA_TAB 0x0004u
// BKM_SETDIMENSIONS.
#define BKA_MAJORTAB 0x0001u
#define BKA_MINORTAB 0x0002u
#define BKA_PAGEBUTTON 0x0100u
// BKM_SETNOTEBOOKCOLORS.
#define BKA_BACKGROUNDPAGECOLOR 2u
#define BKA_BACKGROUNDMAJORCOLOR 4u
#define BKA_BACKGROUNDMINORCOLOR 6u
#define BKA_FOREGROUNDMAJORCOLOR 8u
#define BKA_FOREGROUNDMINORCOLOR 10u

// The text record of BKM_QUERYTABTEXT and BKM_QUERYSTATUSLINETEXT: at most
// textLen - 1 bytes and a zero are copied into pString.
struct BOOKTEXT {
  PSZ pString;
  ULONG textLen;
};
typedef BOOKTEXT* PBOOKTEXT;

// Notifications to the owner: WM_CONTROL, sent, mp1 = id (low word) and code.
#define BKN_PAGESELECTED 0x0082u  // mp2 PAGESELECTNOTIFY*, after every turn
#define BKN_NEWPAGESIZE 0x0083u   // mp2 the notebook: the page area changed size
#define BKN_HELP 0x0084u          // mp2 the top page: WM_HELP reached the focused notebook
#define BKN_PAGEDELETED 0x0085u   // mp2 DELETENOTIFY*, once for each deleted page
struct PAGESELECTNOTIFY {
  HWND hwndBook;
  ULONG ulPageIdCur;  // the page on top before the turn
  ULONG ulPageIdNew;
};
typedef PAGESELECTNOTIFY* PPAGESELECTNOTIFY;
struct DELETENOTIFY {
  HWND hwndBook;
  HWND hwndPage;       // the page's window, 0 for none
  ULONG ulAppPageData; // the page's user data word
  HBITMAP hbmTab;      // the page's tab bitmap, 0 for none
};
typedef DELETENOTIFY* PDELETENOTIFY;
// A tab with neither text nor bitmap is drawn by the owner: WM_DRAWITEM with
// mp1 the notebook's id and an OWNERITEM whose hItem is the page id and
// idItem the tab's position among the tabs drawn; a TRUE reply means drawn.

// ---- Scroll bars (predefined class 8, WC_SCROLLBAR) ---------------------------
// Styles. A horizontal bar has no bit: SBS_VERT clear.
#define SBS_HORZ 0x0000u
#define SBS_VERT 0x0001u
#define SBS_THUMBSIZE 0x0002u  // the scroll box's length follows visible / total
#define SBS_AUTOSIZE 0x2000u   // a thickness of 0 is replaced by the system's

// The control data of WinCreateWindow and of WM_QUERYWINDOWPARAMS /
// WM_SETWINDOWPARAMS (WPM_CTLDATA).
struct SBCDATA {
  USHORT cb;         // sizeof(SBCDATA)
  USHORT sHilite;    // 0
  SHORT posFirst;
  SHORT posLast;
  SHORT posThumb;
  SHORT cVisible;
  SHORT cTotal;
};
typedef SBCDATA* PSBCDATA;

// Messages to a scroll bar. The position is kept within first..last.
#define SBM_SETSCROLLBAR 0x01A0u  // mp1 position, mp2 first (low) and last (high); reply TRUE
#define SBM_SETPOS 0x01A1u        // mp1 position; reply TRUE
#define SBM_QUERYPOS 0x01A2u      // reply: the position
#define SBM_QUERYRANGE 0x01A3u    // reply: first (low word), last (high word)
#define SBM_SETTHUMBSIZE 0x01A6u  // mp1 visible (low), total (high); reply TRUE

// ---- Sliders (predefined class 38, WC_SLIDER) ----------------------------------
// A shaft with an arm, tick marks on two scales (texts on the primary one),
// arrow buttons and detents. Horizontal, shaft centred, home at the left or
// bottom, scale 1 primary and no buttons have no bit.
// The arrow keys along the shaft (Left and Right, or Down and Up) move the
// arm one tick as the buttons do, Home and End to the first and the last
// tick, with SLN_CHANGE, unless SLS_READONLY. An arm put on a tick (in
// ticks, by a key or a button, snapped) stays on it as the shaft's length
// changes; one put at a pixel stays at that pixel, within the shaft.
#define SLS_VERTICAL 0x0001u
#define SLS_LEFT 0x0002u           // vertical shaft at the left
#define SLS_BOTTOM 0x0002u         // horizontal shaft at the bottom
#define SLS_RIGHT 0x0004u
#define SLS_TOP 0x0004u
#define SLS_SNAPTOINCREMENT 0x0008u  // the arm goes to the nearest tick
#define SLS_BUTTONSBOTTOM 0x0010u
#define SLS_BUTTONSLEFT 0x0010u
#define SLS_BUTTONSTOP 0x0020u
#define SLS_BUTTONSRIGHT 0x0020u
#define SLS_OWNERDRAW 0x0040u      // WM_DRAWITEM asks the owner for each part
#define SLS_READONLY 0x0080u       // the user cannot move the arm
#define SLS_RIBBONSTRIP 0x0100u    // the shaft between home and arm is filled
#define SLS_HOMERIGHT 0x0200u
#define SLS_HOMETOP 0x0200u
#define SLS_PRIMARYSCALE2 0x0400u

// The control data of WinCreateWindow and of the window-parameter messages.
// A spacing of 0 spreads the ticks evenly over the shaft.
struct SLDCDATA {
  ULONG cbSize;  // sizeof(SLDCDATA), 12
  USHORT usScale1Increments;
  USHORT usScale1Spacing;
  USHORT usScale2Increments;
  USHORT usScale2Spacing;
};
typedef SLDCDATA* PSLDCDATA;

// Messages to a slider. Positions along the shaft are offsets from its home
// end; ticks are counted on the primary scale. A pair (low, high) is one
// MPARAM of two 16-bit halves.
#define SLM_ADDDETENT 0x0369u       // mp1 offset in pixels; reply the detent's id, 0 failure
#define SLM_QUERYDETENTPOS 0x036Au  // mp1 id; reply the offset, 0xFFFF failure
#define SLM_QUERYSCALETEXT 0x036Bu  // mp1 (tick, buffer size), mp2 buffer or 0; reply the length, 0xFFFF failure
#define SLM_QUERYSLIDERINFO 0x036Cu // mp1 (SMA_ selector, SMA_ value type); reply by selector
#define SLM_QUERYTICKPOS 0x036Du    // mp1 tick; reply (x, y) in the window, 0 failure
#define SLM_QUERYTICKSIZE 0x036Eu   // mp1 tick; reply its length, 0xFFFF failure
#define SLM_REMOVEDETENT 0x036Fu    // mp1 id; 0 failure
#define SLM_SETSCALETEXT 0x0370u    // mp1 tick, mp2 text; 0 failure
#define SLM_SETSLIDERINFO 0x0371u   // mp1 (selector, value type), mp2 by selector; 0 failure
#define SLM_SETTICKSIZE 0x0372u     // mp1 (tick or SMA_SETALLTICKS, length); 0 failure
// A failure reply comes with PMERR_INVALID_TICK for a tick the primary
// scale does not have, PMERR_INVALID_DETENT for an id no detent has (the
// detail names the number), PMERR_INVALID_PARAMETER for any other value the
// slider cannot take.
#define PMERR_INVALID_TICK 0x1035u
#define PMERR_INVALID_DETENT 0x1036u
// Slider-information selectors and value types.
#define SMA_SHAFTDIMENSIONS 0x0000u  // set: breadth; query: (length along the shaft, breadth)
#define SMA_SHAFTPOSITION 0x0001u    // (x, y) of the shaft's lower-left corner
#define SMA_SLIDERARMDIMENSIONS 0x0002u  // (length along the shaft, breadth)
#define SMA_SLIDERARMPOSITION 0x0003u    // pixels: (offset, range); ticks: the tick
#define SMA_RANGEVALUE 0x0000u
#define SMA_INCREMENTVALUE 0x0001u
#define SMA_SETALLTICKS 0xFFFFu
// WM_CONTROL codes to the owner; mp2 is the arm's offset in pixels.
#define SLN_CHANGE 1        // the user moved the arm
#define SLN_SLIDERTRACK 2   // the arm is being dragged
#define SLN_SETFOCUS 3
#define SLN_KILLFOCUS 4
// With SLS_OWNERDRAW the slider sends WM_DRAWITEM (mp1 its id, mp2 an
// OWNERITEM) for each part; a TRUE reply means the owner drew it.
#define SDA_RIBBONSTRIP 1
#define SDA_SLIDERSHAFT 2
#define SDA_BACKGROUND 3
#define SDA_SLIDERARM 4

// The bar's notifications to its owner: WM_VSCROLL (SBS_VERT) or WM_HSCROLL,
// sent, mp1 = the bar's id (low word), mp2 = position (low word) and command
// (high word). The bar never moves its own box for line and page commands:
// its owner answers them with SBM_SETPOS. While the box is dragged it is
// drawn where the pointer holds it; SB_SLIDERTRACK and SB_SLIDERPOSITION
// carry that position. With the focus, the arrows along the bar and the
// page keys send the line and page commands, Home and End SB_SLIDERPOSITION
// with the first or the last position, and each release SB_ENDSCROLL.
#define SB_LINEUP 1u          // also SB_LINELEFT: the arrow at the top / left
#define SB_LINEDOWN 2u        // also SB_LINERIGHT
#define SB_PAGEUP 3u          // also SB_PAGELEFT: between that arrow and the box
#define SB_PAGEDOWN 4u        // also SB_PAGERIGHT
#define SB_SLIDERTRACK 5u     // the box is being dragged
#define SB_SLIDERPOSITION 6u  // the box was dropped
#define SB_ENDSCROLL 7u       // the button went up
#define SB_LINELEFT SB_LINEUP
#define SB_LINERIGHT SB_LINEDOWN
#define SB_PAGELEFT SB_PAGEUP
#define SB_PAGERIGHT SB_PAGEDOWN

// ---- Entry fields (predefined class 6, WC_ENTRYFIELD) ---------------------------
// Styles.
#define ES_LEFT 0x0000u
#define ES_CENTER 0x0001u
#define ES_RIGHT 0x0002u
#define ES_AUTOSCROLL 0x0004u  // the text scrolls to keep the cursor in view
#define ES_MARGIN 0x0008u      // a border drawn around the text, inside a margin
#define ES_AUTOTAB 0x0010u     // full from typing, the field sends itself Tab (on to its owner)
#define ES_READONLY 0x0020u
#define ES_COMMAND 0x0040u
#define ES_UNREADABLE 0x0080u  // every character is shown as a placeholder ('*')
#define ES_SBCS 0x1000u
#define ES_DBCS 0x2000u
#define ES_MIXED 0x3000u

// A field starts with room for this many characters. A longer text, set by
// the program or pasted, is cut to the limit.
#define ENTRYFIELD_DEFAULT_LIMIT 32u

// The control data of WinCreateWindow and WM_QUERYWINDOWPARAMS (WPM_CTLDATA):
// four 16-bit words, the limit second.
struct ENTRYFDATA {
  USHORT cb;            // sizeof(ENTRYFDATA)
  USHORT cchEditLimit;
  USHORT ichMinSel;     // the selection: first selected position
  USHORT ichMaxSel;     // and the position after the last selected one
};
typedef ENTRYFDATA* PENTRYFDATA;

// Messages to an entry field. Positions are 0-based character offsets; a
// selection (first, after last) with first = after last is the cursor.
#define EM_QUERYCHANGED 0x0140u    // reply: TRUE when the text changed since the last query (which resets it)
#define EM_QUERYSEL 0x0141u        // reply: first (low word), after last (high word)
#define EM_SETSEL 0x0142u          // mp1: anchor (low word), cursor (high word), cut to the text; reply TRUE
#define EM_SETTEXTLIMIT 0x0143u    // mp1: the limit, at most 0xFFFF (a longer text is cut); reply TRUE
#define EM_CUT 0x0144u             // selection to the clipboard, then deleted; reply TRUE, 0 when nothing is selected
#define EM_COPY 0x0145u            // selection to the clipboard; reply TRUE, 0 when nothing is selected
#define EM_CLEAR 0x0146u           // deletes the selection, clipboard untouched; reply TRUE, 0 when nothing is selected
#define EM_PASTE 0x0147u           // clipboard text replaces the selection, up to the limit; reply TRUE, 0 without text
#define EM_QUERYFIRSTCHAR 0x0148u  // reply: the first visible character
#define EM_SETFIRSTCHAR 0x0149u    // mp1: the first visible character; reply TRUE, 0 beyond the text
#define EM_QUERYREADONLY 0x014Au   // reply: TRUE when read-only
#define EM_SETREADONLY 0x014Bu     // mp1: TRUE read-only, FALSE editable; reply: the previous state
#define EM_SETINSERTMODE 0x014Cu   // mp1: TRUE insert, FALSE overwrite; reply: the previous mode
// A clipboard message refused (of the entry field and of the multi-line
// edit) comes with the error that says why: nothing selected, a read-only
// text, no text on the clipboard.
#define PMERR_NO_SELECTION 0x1037u
#define PMERR_EDIT_READONLY 0x1038u
#define PMERR_NO_CLIPBOARD_TEXT 0x1039u

// Notification codes of WM_CONTROL (high word of mp1; mp2 the field), sent
// to the owner.
#define EN_SETFOCUS 0x0001u
#define EN_KILLFOCUS 0x0002u
#define EN_CHANGE 0x0004u

// ---- List boxes (predefined class 7, WC_LISTBOX) -------------------------------
// Items with a text and a handle word, numbered from 0, drawn one below the
// other from the top index on. Selection: one item, several (LS_MULTIPLESEL:
// each click toggles) or extended (LS_EXTENDEDSEL: a click selects one, Shift
// a range from the anchor, Ctrl toggles one). Indexes travel in 16 bits; a
// failure answers a negative 16-bit value in the low word (LIT_ERROR,
// LIT_MEMERROR), except LM_QUERYSELECTION and LM_QUERYTOPINDEX, which answer
// the whole 32-bit -1 for none. The keys move the cursor as they move it in
// every list (the arrows, the page keys, Home, End; with Shift an extended
// list selects from the anchor, with Ctrl only the cursor moves), Space
// selects the cursor's item, and Enter tells the owner (LN_ENTER) and then
// goes on to it, so that a dialog presses its default push button.
// Characters typed one after another, with no pause of
// LISTBOX_TYPEAHEAD_PAUSE between them, find the item that begins with all of
// them, whatever the case ("me" finds "Melon"); the same letter typed again
// moves to the next item that begins with it, and a character that finds
// nothing with those before it starts a new search. A character goes no
// further, whether an item begins with it or not.
#define LS_MULTIPLESEL 0x0001u
#define LS_OWNERDRAW 0x0002u    // the owner draws the items (WM_MEASUREITEM, WM_DRAWITEM)
#define LS_NOADJUSTPOS 0x0004u
#define LS_HORZSCROLL 0x0008u
#define LS_EXTENDEDSEL 0x0010u

// Special indexes: insertion at the end or in sorted order (LM_INSERTITEM),
// the start of a search or a selection query (LIT_FIRST), all items
// (LM_SELECTITEM), and the failure and none replies.
#define LIT_END (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_SORTDESCENDING (-3)
#define LIT_FIRST (-1)
#define LIT_NONE (-1)
#define LIT_MEMERROR (-2)
#define LIT_ERROR (-3)
// A list holds at most this many items; one more answers LIT_MEMERROR with
// PMERR_LISTBOX_FULL. An index that names no item answers its failure reply
// with PMERR_INVALID_ITEM (the detail names the index).
#define LISTBOX_MAX_ITEMS 32767u
#define PMERR_LISTBOX_FULL 0x1032u
#define PMERR_INVALID_ITEM 0x1033u
// Milliseconds of the desktop's time between two characters typed in a list
// after which the second starts a new search: the time between the keys as
// they were typed, however late the list reads them.
#define LISTBOX_TYPEAHEAD_PAUSE 1000u

#define LM_QUERYITEMCOUNT 0x0160u       // reply: the number of items
#define LM_INSERTITEM 0x0161u           // mp1 index or LIT_END/LIT_SORT*; mp2 text; reply: the new index
#define LM_SETTOPINDEX 0x0162u          // mp1 index; reply TRUE, 0 for a bad index
#define LM_DELETEITEM 0x0163u           // mp1 index; reply: the items left
#define LM_SELECTITEM 0x0164u           // mp1 index or LIT_NONE (all); mp2 TRUE select, FALSE deselect; reply TRUE
#define LM_QUERYSELECTION 0x0165u       // mp1 the index after which to look, LIT_FIRST: from the start; reply: the index or -1
#define LM_SETITEMTEXT 0x0166u          // mp1 index; mp2 text; reply TRUE
#define LM_QUERYITEMTEXTLENGTH 0x0167u  // mp1 index; reply: the length
#define LM_QUERYITEMTEXT 0x0168u        // mp1 index (low), buffer size (high); mp2 buffer: size - 1 bytes and a NUL; reply: bytes copied
#define LM_SETITEMHANDLE 0x0169u        // mp1 index; mp2 the handle word; reply TRUE
#define LM_QUERYITEMHANDLE 0x016Au      // mp1 index; reply: the handle word, 0 for a bad index
#define LM_SEARCHSTRING 0x016Bu         // mp1 LSS_ flags (low), start index (high); mp2 text; reply: the index or LIT_NONE
#define LM_SETITEMHEIGHT 0x016Cu        // mp1 height; reply TRUE, 0 for a height of 0
#define LM_QUERYTOPINDEX 0x016Du        // reply: the top item, -1 for an empty list
#define LM_DELETEALL 0x016Eu            // reply TRUE

// LM_SEARCHSTRING flags: neither LSS_SUBSTRING nor LSS_PREFIX matches the
// whole text. The search starts after the start item (0xFFFF: at the first)
// and wraps round to it.
#define LSS_SUBSTRING 0x0001u
#define LSS_PREFIX 0x0002u
#define LSS_CASESENSITIVE 0x0004u

// Notifications to the owner: WM_CONTROL, sent, mp1 = id (low word) and
// code, mp2 the list. The user's selections tell LN_SELECT, and so does
// LM_SELECTITEM; a double click or Enter tells LN_ENTER.
#define LN_SELECT 1u
#define LN_SETFOCUS 2u
#define LN_KILLFOCUS 3u
#define LN_ENTER 5u

// Owner drawing (LS_OWNERDRAW): the owner gets WM_MEASUREITEM (mp1 the id,
// mp2 0; reply the item height, 0 for the font's) before the first paint
// without LM_SETITEMHEIGHT, and WM_DRAWITEM (mp1 the id, mp2 an OWNERITEM:
// idItem the index, hItem the handle word) for each item painted, with
// fsState = fsStateOld = selected, and for each selection change, with the
// new and the old state. A reply of FALSE leaves the item to the list; after
// TRUE the list adds its selection emphasis (the item inverted) to a
// selected item unless the owner zeroed both state words.

// ---- Combo boxes (predefined class 2, WC_COMBOBOX) ------------------------------
// An entry part (an entry field, CBID_EDIT) above a list part (a list box,
// CBID_LIST). CBS_SIMPLE shows the list below the entry part; the drop-down
// kinds show a button at the entry part's right that drops the list down as
// a window of its own below the combo box. CBS_DROPDOWNLIST makes the entry
// part read-only: it shows the selected item, and letters typed in it, Home
// and End move the list's selection as in a list box (in the other kinds
// Home and End move in the text). The arrows move the list's selection; F4,
// Alt+Down and Alt+Up drop the list down or take it up (CBN_SHOWLIST first,
// as for a click on the button). Esc takes a dropped list up and puts back
// the choice and the text it had when it dropped down; Enter on it takes it
// up with the item chosen (CBN_ENTER). Enter on a closed list or a simple
// combo box tells the owner (CBN_ENTER) and then goes on to it, so that a
// dialog presses its default push button. A dropped list goes up when the
// focus leaves the combo box. The combo box takes the entry
// field's EM_ messages and window text and the list's LM_ messages; choosing
// an item puts its text into the entry part. ES_SBCS, ES_DBCS and ES_MIXED
// in its style pass to the entry part.
#define CBS_SIMPLE 0x0001u
#define CBS_DROPDOWN 0x0002u
#define CBS_DROPDOWNLIST 0x0004u
#define CBID_LIST 0x029Au
#define CBID_EDIT 0x029Bu

#define CBM_SHOWLIST 0x0170u       // mp1 TRUE show, FALSE hide (drop-down kinds); reply TRUE
#define CBM_ISLISTSHOWING 0x0172u  // reply TRUE while the list shows (always for CBS_SIMPLE)

// Notifications to the owner: WM_CONTROL, sent, mp2 the combo box.
#define CBN_EFCHANGE 1u   // the entry part's text changed
#define CBN_LBSELECT 4u   // an item was selected
#define CBN_SHOWLIST 6u   // the list is about to drop down
#define CBN_ENTER 7u      // a double click or Enter chose an item

// ---- Spin buttons (predefined class 32, WC_SPINBUTTON) ----------------------------
// An entry field child with the spin button's own id, and up and down
// arrows at its right (a servant, without SPBS_MASTER, has none). Numeric
// (SPBS_NUMERICONLY, read live from the style) it steps through the numbers
// between its limits; otherwise through a list of texts that SPBM_SETARRAY
// copies. Values wrap around at either end. The arrows (the pointer, or
// the Up and Down keys in the field) spin one step, and an arrow held down
// with the pointer on it spins a step more after SV_FIRSTSCROLLRATE and
// then every SV_SCROLLRATE (a key held repeats as keys do); a master's arrows spin
// the servant that has the focus, when one does, else the master itself.
// Clicking an arrow leaves the focus where it is. The field's text limit
// starts at 255. A numeric field takes only digits typed (and a minus sign
// when the lower limit is below 0); when the focus leaves it, an arrow
// spins or Enter is pressed, what was typed becomes the value (a number beyond a limit becomes
// that limit, a text that is no number gives way to the value) and the
// field shows the value.
#define SPBS_NUMERICONLY 0x0001u
#define SPBS_READONLY 0x0002u      // the field takes no typing
#define SPBS_JUSTRIGHT 0x0004u
#define SPBS_JUSTLEFT 0x0008u      // both: centred
#define SPBS_MASTER 0x0010u        // has arrows, and may drive servants
#define SPBS_NOBORDER 0x0020u
#define SPBS_PADWITHZEROS 0x0080u  // numbers as wide as the wider limit, with leading zeros
#define SPBS_FASTSPIN 0x0100u      // an arrow held down: the steps of each repeat double every 2 s it is held, up to 64

// A new numeric spin button's limits and value.
#define SPINBUTTON_DEFAULT_LOWER 0
#define SPINBUTTON_DEFAULT_UPPER 100

// Messages to a spin button. Values and limits are 32-bit signed numbers;
// a text spin button's value is the 0-based index of its text.
#define SPBM_OVERRIDESETLIMITS 0x0200u  // mp1 upper, mp2 lower; the value stays as it is; 0 for lower > upper
#define SPBM_QUERYLIMITS 0x0201u        // mp1, mp2: LONG* receiving upper, lower; 0 without both
#define SPBM_SETTEXTLIMIT 0x0202u       // mp1 the field's limit (low word); 0 for 0
#define SPBM_SPINUP 0x0203u             // mp1 steps; 0 when there is nothing to spin
#define SPBM_SPINDOWN 0x0204u
#define SPBM_QUERYVALUE 0x0205u         // mp1 LONG* (or 0), mp2 high word an SPBQ_ mode; reply TRUE when the field holds a valid value
#define SPBM_SETARRAY 0x0206u           // mp1 an array of text addresses (copied), mp2 the count (low word); value 0
#define SPBM_SETLIMITS 0x0207u          // as SPBM_OVERRIDESETLIMITS, then the value is brought into range
#define SPBM_SETCURRENTVALUE 0x0208u    // mp1 the value or index; 0 outside the limits or the list
#define SPBM_SETMASTER 0x0209u          // mp1 a master spin button (SPBS_MASTER), 0 for none
// SPBM_QUERYVALUE's modes: the field's valid text becomes the value, or it
// is only read. Either way the word receives the field's value when it is
// valid, else the current value.
#define SPBQ_ALWAYSUPDATE 1u
#define SPBQ_DONOTUPDATE 3u

// Notifications to the owner: WM_CONTROL, sent, mp1 id (low word) and
// code (high word), mp2 the spin button.
#define SPBN_UPARROW 0x020Au    // the up arrow went down, or repeats held down (it spins after this)
#define SPBN_DOWNARROW 0x020Bu
#define SPBN_ENDSPIN 0x020Cu    // the arrow went up
#define SPBN_CHANGE 0x020Du     // the field's text changed
#define SPBN_SETFOCUS 0x020Eu
#define SPBN_KILLFOCUS 0x020Fu

// ---- Clipboard ---------------------------------------------------------------
// One clipboard per desktop. The entry field's EM_CUT, EM_COPY and EM_PASTE
// use it, and the multi-line edit's MLM_CUT, MLM_COPY and MLM_PASTE; at the
// keyboard both cut with Ctrl+X or Shift+Delete, copy with Ctrl+C or
// Ctrl+Insert and paste with Ctrl+V or Shift+Insert (the letters in either
// case), each key after the frame's accelerator tables, which may take it
// first. nexa/sim.h puts text on it, reads it and empties it.
#define CF_TEXT 1u
#define CFI_POINTER 0x0400u  // the format's data is a pointer (text)
// TRUE when the clipboard holds data of the format, with the format's CFI_
// flags in *prgfFmtInfo (null accepted). FALSE without an error when it
// holds none: an empty clipboard is an answer, not a failure.
BOOL WinQueryClipbrdFmtInfo(HAB hab, ULONG fmt, PULONG prgfFmtInfo);

// ---- Multi-line edits (predefined class 10, WC_MLE) ------------------------------
// Styles.
#define MLS_WORDWRAP 0x0001u    // lines wrap at the format rectangle's width
#define MLS_BORDER 0x0002u
#define MLS_VSCROLL 0x0004u     // scroll bars are asked for; the window draws none
#define MLS_HSCROLL 0x0008u
#define MLS_READONLY 0x0010u
#define MLS_IGNORETAB 0x0020u   // Tab goes to the owner instead of into the text
// Page Up and Page Down move the cursor a window of rows at the same x, the
// text scrolling with it, no further than its last line at the bottom.

// The text is held as imported; offsets and lengths count held bytes. A line
// ends after each line feed (a carriage return before it is part of that
// line end); a line's length includes its line end, and there is one line
// more than there are line ends. Import and export pass through the
// import/export buffer. Export writes what is held, in the format in force:
// MLFIE_NOTRANS byte for byte, the other two with every line feed that no
// carriage return precedes written as CR LF; the formatted length is what
// an export writes.
#define MLFIE_CFTEXT 0u   // lines end with CR LF
#define MLFIE_NOTRANS 1u  // lines end with LF (the format at start)
#define MLFIE_WINFMT 2u   // lines end with CR LF

// The format rectangle record of MLM_SETFORMATRECT / MLM_QUERYFORMATRECT.
struct MLEFORMATRECT {
  LONG cxFormat;
  LONG cyFormat;
};
#define MLFFMTRECT_LIMITHORZ 0x0001u   // the width
#define MLFFMTRECT_LIMITVERT 0x0002u   // the height
// The window's own size, border included, followed as it changes; rows then
// wrap inside the border.
#define MLFFMTRECT_MATCHWINDOW 0x0004u

// MLM_QUERYSEL: which end.
#define MLFQS_MINSEL 1u
#define MLFQS_MAXSEL 2u
#define MLFQS_CURSORSEL 4u

// Messages to a multi-line edit. "(address)" is the address of a 32-bit
// variable of the sender.
#define MLM_SETTEXTLIMIT 0x01B0u      // mp1 the limit (0xFFFFFFFF: none); reply 0, non-zero refused (below the text's length)
#define MLM_QUERYTEXTLIMIT 0x01B1u    // reply: the limit; negative: none (at start)
#define MLM_SETFORMATRECT 0x01B2u     // mp1 MLEFORMATRECT*, mp2 MLFFMTRECT_; reply TRUE, 0 for a negative size or a missing record
#define MLM_QUERYFORMATRECT 0x01B3u   // mp1 MLEFORMATRECT*, mp2 (address) MLFFMTRECT_ of the sizes wanted; reply TRUE
#define MLM_SETWRAP 0x01B4u           // mp1 TRUE wrap, FALSE not; reply TRUE
#define MLM_QUERYWRAP 0x01B5u
#define MLM_SETTABSTOP 0x01B6u        // mp1 tab width in pixels; reply it, -1 for a negative width
#define MLM_SETREADONLY 0x01B8u       // mp1 TRUE read-only; reply: the previous state
#define MLM_QUERYREADONLY 0x01B9u
#define MLM_QUERYCHANGED 0x01BAu      // reply: TRUE after a change of the text (not reset by asking)
#define MLM_SETCHANGED 0x01BBu        // mp1 the changed flag; reply: the previous one
#define MLM_QUERYLINECOUNT 0x01BCu    // reply: line ends + 1
#define MLM_CHARFROMLINE 0x01BDu      // mp1 line; reply its first offset; at or past the count, the last line's
#define MLM_LINEFROMCHAR 0x01BEu      // mp1 offset (past the text: its end); reply the line
#define MLM_QUERYLINELENGTH 0x01BFu   // mp1 offset; reply the length of its line, line end included
#define MLM_QUERYTEXTLENGTH 0x01C0u   // reply: held bytes
#define MLM_FORMAT 0x01C1u            // mp1 MLFIE_ (other values change nothing); reply TRUE
#define MLM_SETIMPORTEXPORT 0x01C2u   // mp1 buffer, mp2 its size; reply TRUE
#define MLM_IMPORT 0x01C3u            // mp1 (address) offset, -1 the cursor, moved behind what went in; mp2 length; reply bytes imported (a zero byte is a character; as much as the limit leaves room for)
#define MLM_EXPORT 0x01C4u            // mp1 (address) start, advanced; mp2 (address) count, lowered by what was written; reply bytes written (never more than the buffer holds, never half a line end)
#define MLM_DELETE 0x01C6u            // mp1 offset, mp2 count; reply bytes deleted
#define MLM_QUERYFORMATTEXTLENGTH 0x01C8u  // mp1 offset, mp2 count (-1: to the end); reply the exported length
#define MLM_INSERT 0x01C9u            // mp1 zero-terminated text, replacing the selection; reply bytes inserted
#define MLM_SETSEL 0x01CAu            // mp1 anchor, mp2 cursor (kept within the text); reply TRUE
#define MLM_QUERYSEL 0x01CBu          // mp1 MLFQS_; reply the offset
#define MLM_QUERYSELTEXT 0x01CCu      // mp1 buffer: the selection as export writes it, and a zero; reply bytes written
#define MLM_QUERYUNDO 0x01CDu         // reply: TRUE when a change can be undone
#define MLM_UNDO 0x01CEu              // one level: the text and selection before the last change (undone again: redone); reply 0 when nothing
#define MLM_RESETUNDO 0x01CFu
#define MLM_QUERYFONT 0x01D0u         // mp1 FATTRS*: the font the text is drawn in; reply TRUE
#define MLM_SETFONT 0x01D1u           // mp1 const FATTRS*; reply TRUE, 0 for a record that makes no font
#define MLM_QUERYFIRSTCHAR 0x01D6u    // reply: the first visible character
#define MLM_SETFIRSTCHAR 0x01D7u      // mp1 offset: its line's start shows first; reply TRUE, 0 past the text
#define MLM_CUT 0x01D8u               // reply TRUE; 0 with nothing selected or read-only
#define MLM_COPY 0x01D9u              // reply TRUE; 0 with nothing selected
#define MLM_PASTE 0x01DAu             // clipboard text (as is) replaces the selection; 0 without text or read-only
#define MLM_CLEAR 0x01DBu             // deletes the selection; 0 with nothing selected or read-only
#define MLM_ENABLEREFRESH 0x01DCu     // reply TRUE; the window draws again
#define MLM_DISABLEREFRESH 0x01DDu    // reply TRUE; nothing is drawn until refresh is enabled
// A limit below the text's length is refused with PMERR_TEXT_TOO_LONG (the
// detail gives the length); other values the window cannot take, with
// PMERR_INVALID_PARAMETER.
#define PMERR_TEXT_TOO_LONG 0x103Au

// Notification codes of WM_CONTROL (high word of mp1; mp2 the window), sent
// to the owner.
#define MLN_CHANGE 0x0007u     // after every change of the text
#define MLN_SETFOCUS 0x0008u
#define MLN_KILLFOCUS 0x0009u

// ---- Resources: strings and messages ----------------------------------------
// Copies string (message) resource `id` of the module (0: the executable)
// into the buffer: at most cchMax - 1 bytes and a NUL, never ending inside a
// double-byte character. Answers the bytes copied; 0 (with
// PMERR_RESOURCE_NOT_FOUND, or PMERR_INVALID_PARAMETER for no buffer or
// cchMax below 1) on failure, so an empty text reads as a failure.
LONG WinLoadString(HAB hab, HMODULE module, ULONG id, LONG cchMax, PSZ buffer);
LONG WinLoadMessage(HAB hab, HMODULE module, ULONG id, LONG cchMax, PSZ buffer);

// ---- Accelerator tables ------------------------------------------------------
// Key flags of an accelerator.
#define AF_CHAR 0x0001u        // key is a character code
#define AF_VIRTUALKEY 0x0002u  // key is a virtual-key code
#define AF_SCANCODE 0x0004u    // key is a scan code
#define AF_SHIFT 0x0008u
#define AF_CONTROL 0x0010u
#define AF_ALT 0x0020u
#define AF_LONEKEY 0x0040u
#define AF_SYSCOMMAND 0x0100u  // the command goes as WM_SYSCOMMAND
#define AF_HELP 0x0200u        // the command goes as WM_HELP

struct ACCEL {
  USHORT fs;   // AF_ flags
  USHORT key;
  USHORT cmd;  // the command id sent when the key is pressed
};
typedef ACCEL* PACCEL;
// An accelerator table: cAccel entries follow the header. Its size is
// offsetof(ACCELTABLE, aaccel) + cAccel * sizeof(ACCEL).
struct ACCELTABLE {
  USHORT cAccel;
  USHORT codepage;
  ACCEL aaccel[1];
};
typedef ACCELTABLE* PACCELTABLE;

// Makes a table from the record (PMERR_INVALID_PARAMETER for a null one).
HACCEL WinCreateAccelTable(HAB hab, const ACCELTABLE* table);
// Makes a table from accelerator-table resource `id` of the module.
HACCEL WinLoadAccelTable(HAB hab, HMODULE module, ULONG id);
// Destroys a table; a window that has it set keeps its handle, which then
// names no table (WinQueryAccelTable still answers it).
BOOL WinDestroyAccelTable(HACCEL haccel);
// Sets the window's table (haccel 0 takes the window's table off); hwnd 0
// means the calling thread's message queue. PMERR_INVALID_HACCEL for a
// handle that names no table.
BOOL WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwnd);
// The window's (for hwnd 0 the queue's) table, 0 for none.
HACCEL WinQueryAccelTable(HAB hab, HWND hwnd);
// Copies at most cbCopy bytes of the table's record; answers the bytes
// copied, or for a null record the size of the whole record.
ULONG WinCopyAccelTable(HACCEL haccel, PACCELTABLE table, ULONG cbCopy);

// ---- Pointers and icons --------------------------------------------------------
// The system's pointers (WinQuerySysPointer).
#define SPTR_ARROW 1
#define SPTR_TEXT 2
#define SPTR_WAIT 3
#define SPTR_MOVE 5
#define SPTR_SIZENWSE 6
#define SPTR_SIZENESW 7
#define SPTR_SIZEWE 8
#define SPTR_SIZENS 9
#define SPTR_APPICON 10
#define SPTR_ICONINFORMATION 11
#define SPTR_ICONQUESTION 12
#define SPTR_ICONERROR 13
#define SPTR_ICONWARNING 14
#define SPTR_ILLEGAL 18
#define SPTR_FILE 19
#define SPTR_FOLDER 20
#define SPTR_MULTFILE 21
#define SPTR_PROGRAM 22

// Makes a pointer from pointer resource `id` of the module; the desktop
// argument must be HWND_DESKTOP.
HPOINTER WinLoadPointer(HWND hwndDesktop, HMODULE module, ULONG id);
// Destroys a loaded or copied pointer. The system's own pointers are
// shared and cannot be destroyed (PMERR_INVALID_HPTR).
BOOL WinDestroyPointer(HPOINTER hptr);
// A system pointer: with copy, a new pointer of the caller that it must
// destroy; without, the system's shared one.
HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG id, BOOL copy);

// What WinQueryPointerInfo tells of a pointer or icon. The mask bitmap is
// monochrome and twice the pointer's height: its upper half is the AND mask
// (1 where the pointer is transparent), its lower half the XOR mask (1
// where the screen is inverted, or, with no colour bitmap, where the
// pointer is white). The colour bitmap is the pointer's colours, black where
// it is transparent; a monochrome icon (docs/resource-scripts.md) has none. Both
// belong to the pointer and go with it; the mini bitmaps are always 0.
struct POINTERINFO {
  ULONG fPointer;  // TRUE for a pointer, FALSE for an icon (the system's icons, ICON resources)
  LONG xHotspot;
  LONG yHotspot;
  HBITMAP hbmPointer;
  HBITMAP hbmColor;
  HBITMAP hbmMiniPointer;
  HBITMAP hbmMiniColor;
};
typedef POINTERINFO* PPOINTERINFO;
// PMERR_INVALID_HPTR for a handle that names no pointer.
BOOL WinQueryPointerInfo(HPOINTER hptr, PPOINTERINFO pPointerInfo);

// ---- System bitmaps ---------------------------------------------------------------
#define SBMP_MENUCHECK 6
#define SBMP_BTNCORNERS 8
#define SBMP_DRIVE 15
#define SBMP_FILE 16
#define SBMP_FOLDER 17
#define SBMP_TREEPLUS 18
#define SBMP_TREEMINUS 19
#define SBMP_PROGRAM 22
#define SBMP_MENUATTACHED 23
#define SBMP_SIZEBOX 24
#define SBMP_SYSMENU 25
#define SBMP_MINBUTTON 26
#define SBMP_MAXBUTTON 27
#define SBMP_RESTOREBUTTON 28
#define SBMP_CHILDSYSMENU 29
#define SBMP_SYSMENUDEP 30
#define SBMP_MINBUTTONDEP 31
#define SBMP_MAXBUTTONDEP 32
#define SBMP_RESTOREBUTTONDEP 33
#define SBMP_CHILDSYSMENUDEP 34
#define SBMP_SBUPARROW 35
#define SBMP_SBDNARROW 36
#define SBMP_SBLFARROW 37
#define SBMP_SBRGARROW 38
#define SBMP_SBUPARROWDEP 39
#define SBMP_SBDNARROWDEP 40
#define SBMP_SBLFARROWDEP 41
#define SBMP_SBRGARROWDEP 42
#define SBMP_SBUPARROWDIS 43
#define SBMP_SBDNARROWDIS 44
#define SBMP_SBLFARROWDIS 45
#define SBMP_SBRGARROWDIS 46
#define SBMP_COMBODOWN 47
#define SBMP_CHECKBOXES 48
// A new bitmap with the system's image `id` (the ones above): the caller
// deletes it with GpiDeleteBitmap. 0 with PMERR_INVALID_PARAMETER for any
// other id.
HBITMAP WinGetSysBitmap(HWND hwndDesktop, ULONG id);

// ---- Frames (predefined class 1, WC_FRAME) ---------------------------------
// A frame is a top-level window with frame controls, children with fixed ids,
// and a client. The frame lays them out: WM_QUERYFRAMECTLCOUNT, then an
// array of exactly that many SWP records for WM_FORMATFRAME, then at most
// that many are carried out; all three go through the frame's procedure, so
// that a subclass may add windows of its own.
// A frame that gets the focus passes it on to its client, else to its first
// tab item; a top-level frame shown while no window has the focus gets it.
// The keys its client and items pass on: Tab and back-tab take the focus
// round its tab items (a client canvas reached again passes it to its first
// or last item); Esc in a dialog (FF_DIALOGBOX) or a frame run modally
// (FF_MODALLOOP) posts WM_COMMAND with DID_CANCEL.
#define FID_SYSMENU 0x8002u
#define FID_TITLEBAR 0x8003u
#define FID_MINMAX 0x8004u
#define FID_MENU 0x8005u
#define FID_VERTSCROLL 0x8006u
#define FID_HORZSCROLL 0x8007u
#define FID_CLIENT 0x8008u

// Frame-creation flags: the controls the frame makes at WM_CREATE.
#define FCF_TITLEBAR 0x00000001u
#define FCF_SYSMENU 0x00000002u
#define FCF_MENU 0x00000004u        // menu resource (hmodResources, idResources)
#define FCF_MINBUTTON 0x00000010u
#define FCF_MAXBUTTON 0x00000020u
#define FCF_VERTSCROLL 0x00000040u
#define FCF_HORZSCROLL 0x00000080u
#define FCF_HIDEBUTTON 0x01000000u
#define FCF_DLGBACKGROUND 0x40000000u  // passed on, not interpreted
#define FCF_DBCSSTATUS 0x80000000u     // passed on, not interpreted

// Frame styles (the low bits of the window style).
#define FS_ICON 0x00000001u        // the icon of (hmodResources, idResources)
#define FS_ACCELTABLE 0x00000002u  // the accelerator table of (hmodResources, idResources)
#define FS_TASKLIST 0x00000008u
#define FS_NOBYTEALIGN 0x00000010u
#define FS_NOMOVEWITHOWNER 0x00000020u
#define FS_SYSMODAL 0x00000040u
#define FS_DLGBORDER 0x00000080u   // a border of SV_CXDLGFRAME
#define FS_BORDER 0x00000100u      // a border of SV_CXBORDER
#define FS_SIZEBORDER 0x00000800u  // a border of SV_CXSIZEBORDER, or WM_SETBORDERSIZE's
#define FS_DBCSSTATUS 0x00008000u
#define WS_ANIMATE 0x00400000u
#define WS_MAXIMIZED 0x00800000u
#define WS_MINIMIZED 0x01000000u

// The frame's control data at WinCreateWindow: 10 bytes. A module handle
// fits the 16 bits here: the kernel gives out module handles below 0x10000.
#pragma pack(push, 2)
struct FRAMECDATA {
  USHORT cb;             // sizeof(FRAMECDATA), 10
  ULONG flCreateFlags;   // FCF_
  USHORT hmodResources;  // the module of the menu, icon and accelerator table
  USHORT idResources;
};
#pragma pack(pop)
typedef FRAMECDATA* PFRAMECDATA;

// The frame's window words (the class has QWL_FRAMEWORDS bytes of them).
#define QWS_FLAGS 8        // USHORT: FF_ flags
#define QWS_XRESTORE 12    // USHORT: where the frame goes back to at SC_RESTORE
#define QWS_YRESTORE 14
#define QWS_CXRESTORE 16
#define QWS_CYRESTORE 18
#define QWL_DLGRESULT 20   // ULONG: the result WinDismissDlg was given
#define QWL_CREATEFLAGS 40 // ULONG: the FCF_ flags the frame was made with
#define QWL_FORMATROOM 44  // ULONG: while the frame's WM_FORMATFRAME runs, the number of
                           // records its array has room for (its WM_QUERYFRAMECTLCOUNT
                           // answer); 0 otherwise
#define QWL_DEFBUTTON 64   // ULONG: the dialog's default push button, set by the buttons and canvases
#define QWL_FRAMEWORDS 72
// FF_ flags of QWS_FLAGS.
#define FF_FLASHWINDOW 0x0001u  // WinFlashWindow(TRUE) until WinFlashWindow(FALSE)
#define FF_DLGDISMISSED 0x0010u // WinDismissDlg ended the dialog's loop
#define FF_NOMOVE 0x0002u       // its title bar does not move it (a message box without MB_MOVEABLE)
#define FF_DIALOGBOX 0x0100u    // made by WinLoadDlg, or a standard dialog (WinFileDlg, WinFontDlg)
#define FF_MODALLOOP 0x8000u    // WinProcessDlg runs for the frame

// Frame messages (WinDefWindowProc's answers are the frame class's):
//  WM_QUERYFRAMECTLCOUNT: reply the number of frame controls and client.
//  WM_FORMATFRAME: mp1 PSWP array (room for the count), mp2 PRECTL or null:
//    lays out the frame's window rectangle, filling one record per control
//    and the client, front to back; a given rectangle receives the client's
//    (frame coordinates); reply the records filled.
//  WM_CALCFRAMERECT: mp1 PRECTL (parent coordinates), mp2 TRUE for the
//    client rectangle of that frame rectangle, FALSE for the frame rectangle
//    of that client rectangle; reply TRUE.
//  WM_UPDATEFRAME: mp1 FCF_ flags of the controls to look at again (the frame
//    finds them by id); lays the frame out; reply TRUE.
//  WM_SETBORDERSIZE: mp1 width, mp2 height of the sizing border; relays out.
//  WM_QUERYBORDERSIZE: mp1 PPOINTL: the border's width and height.
//  WM_SETICON: mp1 the icon (the caller keeps it); WM_QUERYICON: reply it.
//  WM_SYSCOMMAND SC_MINIMIZE / SC_MAXIMIZE / SC_RESTORE: the frame's state
//    with its style bits and restore words; while it is maximized its
//    maximize button is a restore button (SC_RESTORE); maximized or restored
//    from its menus or buttons (CMDSRC_MENU), the frame comes to the front
//    and is activated (WinSetActiveWindow below). A frame minimized
//    while it is the active window gives up the activation and the focus as
//    a hidden one does (WinSetActiveWindow). SC_HIDE hides the frame.
//    SC_CLOSE posts WM_CLOSE unless the system menu's close item is disabled.
//    SC_MOVE and SC_SIZE move or size the frame from the keyboard: until
//    Enter, Esc or a mouse button going down, the arrow keys the frame's
//    thread reads move the whole frame (SC_SIZE: its right and bottom sides)
//    8 pixels a press, within the least size below; Esc puts the frame back
//    where it was; the other keys go on to the focus window. A frame that
//    does not move or size (below) ignores the command.
//  WM_TRACKFRAME: mp1 the TF_ sides to follow; follows the person's pointer
//    and keys with WinTrackRect and then puts the frame where the tracking
//    ended (WinSetWindowPos: SWP_MOVE when its origin changed, SWP_SIZE when
//    its size did), within a least size that keeps its frame controls; at
//    Esc it stays where it was. A frame with FF_NOMOVE does not move, one
//    without FS_SIZEBORDER does not change its size, a maximized one does
//    neither. Reply TRUE when the frame was moved or sized.
// The pointer on a frame: button 1 down on the title bar tracks the frame's
// move (WM_TRACKFRAME with TF_MOVE), on a sizing border the sides it lies on.
// The system's keys of a frame, taken after the accelerator tables, the menu
// bar's keys and the help key: Alt+F4 is WM_SYSCOMMAND SC_CLOSE
// (CMDSRC_ACCELERATOR) for the top-level frame, so that a frame that asks
// before it closes asks; Alt+Space opens that frame's system menu, worked
// from the keyboard as any menu (the arrows, Enter, the items' mnemonics, Esc
// closing it).

// The rectangle the shell gives the next new frame, staggered: each call
// moves on. Answers 0.
ULONG WinQueryTaskSizePos(HAB hab, ULONG flags, PSWP pswp);
// The position of the frame maximized: its parent's area with the frame's
// border outside it.
BOOL WinGetMaxPosition(HWND hwnd, PSWP pswp);
// The position of the frame minimized (at pptl, or the next free icon place
// along the bottom of the screen when pptl is null); sets WS_MINIMIZED.
BOOL WinGetMinPosition(HWND hwnd, PSWP pswp, PPOINTL pptl);
// WM_CALCFRAMERECT sent to the frame.
BOOL WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient);
// Sets (TRUE) or clears FF_FLASHWINDOW and repaints the title bar.
BOOL WinFlashWindow(HWND hwndFrame, BOOL fFlash);

// ---- Menus (predefined class 4, WC_MENU) -------------------------------------
// Menu styles.
#define MS_ACTIONBAR 0x0001u          // a menu bar: items side by side
#define MS_TITLEBUTTON 0x0002u
#define MS_VERTICALFLIP 0x0004u       // opens upwards
#define MS_CONDITIONALCASCADE 0x0040u // a submenu with a default item
// Item styles and attributes.
#define MIS_TEXT 0x0001u
#define MIS_BITMAP 0x0002u         // hItem is a bitmap the item draws (it does not own it)
#define MIS_SEPARATOR 0x0004u
#define MIS_OWNERDRAW 0x0008u
#define MIS_SUBMENU 0x0010u
#define MIS_SYSCOMMAND 0x0040u     // choosing it sends WM_SYSCOMMAND, not WM_COMMAND
#define MIS_HELP 0x0080u           // choosing it sends WM_HELP
#define MIS_STATIC 0x0100u         // cannot be chosen
#define MIS_BUTTONSEPARATOR 0x0200u
#define MIS_BREAK 0x0400u
#define MIS_BREAKSEPARATOR 0x0800u
#define MIA_NODISMISS 0x0020u
#define MIA_FRAMED 0x1000u
#define MIA_CHECKED 0x2000u
#define MIA_DISABLED 0x4000u
#define MIA_HILITED 0x8000u
#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_ERROR (-1)
#define MID_NONE 0xFFFFu           // no item (MM_QUERYSELITEMID)

// One item as the menu messages exchange it.
struct MENUITEM {
  SHORT iPosition;    // MIT_END: after the last
  USHORT afStyle;     // MIS_
  USHORT afAttribute; // MIA_
  USHORT id;
  HWND hwndSubMenu;   // 0: none
  std::uintptr_t hItem;  // MIS_BITMAP: the bitmap
};
typedef MENUITEM* PMENUITEM;

// Menu colours: presentation parameters, each with its index form after it.
#define PP_MENUFOREGROUNDCOLOR 31u
#define PP_MENUBACKGROUNDCOLOR 33u
#define PP_MENUHILITEFGNDCOLOR 35u
#define PP_MENUHILITEBGNDCOLOR 37u
#define PP_MENUDISABLEDFGNDCOLOR 39u
#define PP_MENUDISABLEDBGNDCOLOR 41u

// Menu messages. "(id, search)" in mp1: the item id in the low word and, in
// the high word, TRUE to look in the submenus too (the item's submenu is
// found through the item that holds it). Replies of -1 are MIT_ERROR (the
// low 32 bits); an id 0xFFFF is answered as -1 too.
#define MM_INSERTITEM 0x0180u        // mp1 PMENUITEM (iPosition), mp2 text or 0; reply the position, MIT_ERROR
#define MM_DELETEITEM 0x0181u        // mp1 (id, search): the item goes and its submenu window is destroyed; reply the items left
#define MM_QUERYITEM 0x0182u         // mp1 (id, search), mp2 PMENUITEM filled (position in its own menu); reply TRUE/FALSE
#define MM_SETITEM 0x0183u           // mp1 (0, search), mp2 PMENUITEM: style, attribute, submenu and handle of the item with its id; reply TRUE/FALSE
#define MM_QUERYITEMCOUNT 0x0184u    // reply the number of items
#define MM_REMOVEITEM 0x0188u        // as MM_DELETEITEM, but the submenu window stays
#define MM_SELECTITEM 0x0189u        // mp1 (id, search), mp2 (0, dismiss): highlights the item; dismiss ends an open display; reply TRUE/FALSE
#define MM_QUERYSELITEMID 0x018Au    // mp1 (0, search): reply the highlighted item's id, MID_NONE
#define MM_QUERYITEMTEXT 0x018Bu     // mp1 (id, room), mp2 buffer: at most room - 1 bytes and a 0; reply the bytes copied
#define MM_QUERYITEMTEXTLENGTH 0x018Cu // mp1 id: reply the text's length
#define MM_SETITEMHANDLE 0x018Du     // mp1 id, mp2 the handle; reply TRUE/FALSE
#define MM_SETITEMTEXT 0x018Eu       // mp1 id, mp2 text; reply TRUE/FALSE
#define MM_ITEMPOSITIONFROMID 0x018Fu // mp1 (id, search): reply the position in its own menu, MIT_NONE
#define MM_ITEMIDFROMPOSITION 0x0190u // mp1 position: reply the id, MIT_ERROR
#define MM_QUERYITEMATTR 0x0191u     // mp1 (id, search), mp2 mask: reply the attribute & mask
#define MM_SETITEMATTR 0x0192u       // mp1 (id, search), mp2 (mask, data): attribute = (attribute & ~mask) | (data & mask); reply TRUE/FALSE
#define MM_QUERYITEMRECT 0x0194u     // mp1 (id, search), mp2 PRECTL: the item in its own menu window; reply TRUE/FALSE
#define MM_QUERYDEFAULTITEMID 0x0431u // reply the default item of a conditional cascade, 0 for none
#define MM_SETDEFAULTITEMID 0x0432u  // mp1 id; reply TRUE
// A failure reply comes with PMERR_INVALID_MENU_ITEM for an id no item has,
// PMERR_INVALID_ITEM for a position past the items (the detail names the
// value), PMERR_INVALID_PARAMETER for a missing record or buffer or an
// insert position below MIT_END.
#define PMERR_INVALID_MENU_ITEM 0x103Bu

// A menu bar (MS_ACTIONBAR, not on the desktop) shows its items side by
// side; another menu in a frame (the system menu, the frame's buttons)
// shows its items as square buttons; a menu on the desktop (a submenu or a
// pop-up menu while shown) lists its items downwards, with check marks, the
// disabled ones in their colour, and the highlighted one in its colours.
// Pressing an item with a submenu opens the submenu on the desktop beside
// the item (it is moved under the desktop for that); choosing an item posts
// WM_COMMAND (id, CMDSRC_MENU | pointer << 16) to the owner of the
// outermost menu (owners are followed while they are menus), WM_SYSCOMMAND
// for a MIS_SYSCOMMAND item, WM_HELP for MIS_HELP, and ends the display:
// open submenus and a shown pop-up menu are hidden again. Disabled, static
// and separator items are not chosen. The owner of the outermost menu is
// sent WM_INITMENU (item id, submenu) before a submenu or pop-up menu shows,
// WM_MENUSELECT (item id, menu) when an item is highlighted by the pointer
// or the keys, WM_MENUSELECT (MID_NONE, menu) when a submenu closes (the
// item that held it is still highlighted in the menu above) and when the
// display ends (the menu it began in), and WM_MENUEND (item id, menu) when
// a submenu or a pop-up menu is hidden again.
// The pointer moving over a listed menu of the open display highlights the
// item under it; over a bar whose submenu is open, another item opens its
// own. The keyboard: a frame's accelerator tables first, then F10, Alt
// pressed and released alone, or Alt with the mnemonic letter ("~") of an
// item of the frame's menu bar begin a display in the bar (its first item
// highlighted, or that item acted on). While a display is open, the
// keystrokes of the thread that owns its menus go to its innermost menu:
// the arrows move the highlight along a menu (round either end, past
// separators), Down on the bar and Enter open the highlighted item's
// submenu with its first item highlighted or choose the item (WM_COMMAND
// with pointer FALSE), a mnemonic letter does the same for its item, Right
// and Left open a cascade or move across the bar from its open submenu
// (Left closes a cascade), Esc closes the innermost level (the last one
// ends the display), F10 and Alt end it, F1 ends it and asks the help
// manager for help on the highlighted item; other keys do nothing meanwhile.
// A pop-up menu takes the keys alike; nothing is highlighted in it until
// an arrow moves.

// Makes a hidden menu bar (MS_ACTIONBAR, id FID_MENU) from menu resource
// `id` of the module, child and owned window of hwndFrame; its submenus are
// hidden menus on the desktop owned by the menu above. The frame shows its
// FID_MENU child when it lays itself out.
HWND WinLoadMenu(HWND hwndFrame, HMODULE module, ULONG id);

// Pop-up menu flags.
#define PU_HCONSTRAIN 0x0002u   // kept inside the screen across
#define PU_VCONSTRAIN 0x0004u   // and up and down
#define PU_MOUSEBUTTON1 0x0040u
#define PU_MOUSEBUTTON2 0x0080u
#define PU_KEYBOARD 0x0200u
// Shows the menu with its top-left corner at (x, y) of hwndParent, on the
// desktop, in front, as a display of its own (the owner is sent
// WM_INITMENU (menu id, menu) first); its choice reaches hwndOwner, which
// becomes the menu's owner. idItem and the button flags are kept for the
// input the simulation does not have. FALSE with PMERR_INVALID_HWND for a
// window that does not exist.
BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem,
                  ULONG fs);

// ---- Dialogs ------------------------------------------------------------------
#define DID_OK 1u
#define DID_CANCEL 2u
// Makes the window of dialog template `id` of the module with its children,
// each child behind the one before; a frame class window gets title bar,
// system menu and a dialog border, and FF_DIALOGBOX. Then it is subclassed
// with proc (null: none), gets WM_INITDLG (mp1 the window the focus goes
// to: its first tab item, else its first child; mp2 pCreateParams) and,
// when the template says WS_VISIBLE, is shown. The first child that is a
// push button with BS_DEFAULT becomes the dialog's QWL_DEFBUTTON.
// PMERR_RESOURCE_NOT_FOUND without template, PMERR_INVALID_RESOURCE for a
// malformed one; a child that cannot be made destroys the dialog again.
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP proc, HMODULE module, ULONG id,
                PVOID pCreateParams);
// The default processing of a dialog: WM_COMMAND ends the dialog with the
// command id (WinDismissDlg), WM_CLOSE with DID_CANCEL; the rest goes to the
// window's class procedure. The keys its items do not use are a dialog's
// keyboard interface, as a canvas's are: a mnemonic (a character, or one
// with Alt or Ctrl) gives its item the focus and clicks it (static texts
// passed over); Tab and back-tab move among the tab items, round from the
// last to the first; the arrows move within a group, choosing a radio
// button reached (unless BS_NOCURSORSELECT); Enter clicks the default push
// button (QWL_DEFBUTTON while it shows the emphasis, else the one that
// shows it); Esc posts WM_COMMAND with DID_CANCEL.
MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Shows the dialog and gets and dispatches messages until WinDismissDlg
// ends it (FF_DLGDISMISSED); answers the result. A WM_QUIT ends the loop too
// and is posted again for the loop outside. While the loop has nothing to
// read, the scripted user's modal steps run (nexa/sim.h queueModalStep);
// once a step was taken and none is left, the dialog is closed (WM_CLOSE)
// once rather than left waiting.
ULONG WinProcessDlg(HWND hwndDlg);
// Stores the result, sets FF_DLGDISMISSED and hides the dialog.
BOOL WinDismissDlg(HWND hwndDlg, ULONG result);

// ---- The window list (switch entries) -------------------------------------
#define SWL_VISIBLE 4u
#define SWL_JUMPABLE 2u
#define MAXNAMEL 60
struct SWCNTRL {
  HWND hwnd;
  HWND hwndIcon;
  LHANDLE hprog;
  PID idProcess;
  ULONG idSession;
  ULONG uchVisibility;
  ULONG fbJump;
  CHAR szSwtitle[MAXNAMEL + 4];  // 64 bytes, zero-terminated
  ULONG bProgType;
};
typedef SWCNTRL* PSWCNTRL;
// An entry for a window; 0 (PMERR_INVALID_PARAMETER) for a null record or a
// window that has one already. A window's entry goes with the window.
HSWITCH WinCreateSwitchEntry(HAB hab, const SWCNTRL* pswctl);
// The window's entry (pid 0: any process), 0 without an error when none.
HSWITCH WinQuerySwitchHandle(HWND hwnd, PID pid);
// These answer 0 on success, else an error code (also set as the error).
ULONG WinQuerySwitchEntry(HSWITCH hswitch, PSWCNTRL pswctl);
ULONG WinChangeSwitchEntry(HSWITCH hswitch, const SWCNTRL* pswctl);
ULONG WinRemoveSwitchEntry(HSWITCH hswitch);

// ---- Containers (predefined class 37, WC_CONTAINER) ---------------------------
// Styles.
#define CCS_EXTENDSEL 0x0001u
#define CCS_MULTIPLESEL 0x0002u
#define CCS_SINGLESEL 0x0004u
#define CCS_AUTOPOSITION 0x0008u
#define CCS_VERIFYPOINTERS 0x0010u
#define CCS_READONLY 0x0020u
#define CCS_MINIRECORDCORE 0x0040u  // records carry the short header below

// Record attribute bits (CRA_), kept per container and copied into the
// record's flRecordAttr by the queries below.
#define CRA_SELECTED 0x0001u
#define CRA_TARGET 0x0002u
#define CRA_CURSORED 0x0004u
#define CRA_INUSE 0x0008u
#define CRA_FILTERED 0x0010u  // hidden by CM_FILTER; lives in the record itself
#define CRA_DROPONABLE 0x0020u
#define CRA_RECORDREADONLY 0x0040u
#define CRA_EXPANDED 0x0080u
#define CRA_COLLAPSED 0x0100u
#define CRA_SOURCE 0x4000u

// The header of every record. The application's data follows it at
// CNR_RECORDHEADER_SIZE, the header rounded up to the alignment `new`
// promises, so data placed there is aligned like any new object.
struct MINIRECORDCORE {
  ULONG cb;                          // the header size: the data begins at record + cb
  ULONG flRecordAttr;                // CRA_ bits
  POINTL ptlIcon;                    // icon position in the icon view
  MINIRECORDCORE* preccNextRecord;   // next of the records allocated together
  PSZ pszIcon;                       // the record's text
  HPOINTER hptrIcon;
};
typedef MINIRECORDCORE* PMINIRECORDCORE;
#define CNR_RECORDHEADER_SIZE                                                        \
  ((sizeof(MINIRECORDCORE) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * \
   alignof(std::max_align_t))

// The container information record (CM_QUERYCNRINFO, CM_SETCNRINFO). The
// title is kept as a pointer, never copied: it must outlive its use.
struct CNRINFO {
  ULONG cb;
  void* pSortRecord;
  void* pFieldInfoLast;     // last column left of the split bar
  void* pFieldInfoObject;
  PSZ pszCnrTitle;
  ULONG flWindowAttr;       // CV_ and CA_ bits
  POINTL ptlOrigin;
  ULONG cDelta;
  ULONG cRecords;           // records in the container, at every level
  SIZEL slBitmapOrIcon;
  SIZEL slTreeBitmapOrIcon;
  HBITMAP hbmExpanded;
  HBITMAP hbmCollapsed;
  HPOINTER hptrExpanded;
  HPOINTER hptrCollapsed;
  LONG cyLineSpacing;
  LONG cxTreeIndent;
  LONG cxTreeLine;
  ULONG cFields;
  LONG xVertSplitbar;
};
typedef CNRINFO* PCNRINFO;

// CM_SETCNRINFO's mask of the fields to take.
#define CMA_PSZCNRTITLE 0x0001u
#define CMA_DELTA 0x0002u
#define CMA_FLWINDOWATTR 0x0004u
#define CMA_LINESPACING 0x0008u
#define CMA_PFIELDINFOLAST 0x0010u
#define CMA_PSORTRECORD 0x0020u
#define CMA_PTLORIGIN 0x0040u
#define CMA_SLBITMAPORICON 0x0080u
#define CMA_XVERTSPLITBAR 0x0100u
#define CMA_PFIELDINFOOBJECT 0x0200u
#define CMA_TREEICON 0x0400u
#define CMA_TREEBITMAP 0x0800u
#define CMA_CXTREEINDENT 0x1000u
#define CMA_CXTREELINE 0x2000u
#define CMA_SLTREEBITMAPORICON 0x4000u

// Where a record goes (CM_INSERTRECORD's pRecordOrder), and the z-order.
#define CMA_FIRST 0x0010u
#define CMA_END 0x0040u
#define CMA_TOP 0x0001u
#define CMA_BOTTOM 0x0002u

struct RECORDINSERT {
  ULONG cb;
  PMINIRECORDCORE pRecordOrder;   // the record to follow, or CMA_FIRST / CMA_END
  PMINIRECORDCORE pRecordParent;  // 0: top level
  ULONG fInvalidateRecord;        // TRUE: repaint at once
  ULONG zOrder;                   // CMA_TOP or CMA_BOTTOM
  ULONG cRecordsInsert;           // records chained by preccNextRecord
};
typedef RECORDINSERT* PRECORDINSERT;

// CM_QUERYRECORD: the command (low word) and the order (high word).
#define CMA_PARENT 0x0001u
#define CMA_FIRSTCHILD 0x0002u
#define CMA_LASTCHILD 0x0004u
#define CMA_LAST 0x0020u
#define CMA_PREV 0x0080u
#define CMA_NEXT 0x0100u
#define CMA_ITEMORDER 0x0001u
#define CMA_ZORDER 0x0008u  // top-level records, from the top of the z-order

// CM_REMOVERECORD and CM_INVALIDATERECORD flags (high word of mp2).
#define CMA_FREE 0x0001u
#define CMA_INVALIDATE 0x0002u
#define CMA_REPOSITION 0x0001u
#define CMA_NOREPOSITION 0x0002u
#define CMA_TEXTCHANGED 0x0004u
#define CMA_ERASE 0x0008u

// Callbacks of CM_FILTER (TRUE keeps the record shown) and CM_SORTRECORD
// (negative, 0 or positive). Both run inside the message, on the
// container's thread; an exception passes through it and changes nothing.
// A callback that takes records out or inserts any, itself or through a
// notification it sets off (or destroys the container), ends the message,
// which changes nothing more and fails (PMERR_INVALID_PARAMETER); what the
// callback inserted stays where it went.
typedef BOOL (*PFNCNRFILTER)(PMINIRECORDCORE record, void* storage);
typedef SHORT (*PFNCNRCOMPARE)(PMINIRECORDCORE first, PMINIRECORDCORE second, void* storage);

// Messages to a container. A record is either the address CM_ALLOCRECORD
// answered or 0; one that the container does not hold fails the message
// (PMERR_INVALID_PARAMETER) with the failure answer given.
//
// Records belong to the thread that allocated them: any container of that
// thread frees them, and a record still held by a container is not freed.
// A destroyed container frees none. Each container keeps its own tree of
// the records it holds and its own attribute word and icon position per
// record: a query (CM_QUERYRECORDINFO) copies that word and position into
// the shared record, an invalidation (CM_INVALIDATERECORD) reads them back,
// CM_SETRECORDEMPHASIS changes both. The filtered bit lives in the record.
#define CM_ALLOCRECORD 0x0331u    // mp1 data bytes, mp2 count; zero-filled records chained, cb set; 0 on failure
// CM_FILTER: mp1 PFNCNRFILTER (0: show all), mp2 storage; TRUE. A record
// the filter hides (it or a parent of it filtered) loses its selected
// emphasis, and the cursored emphasis on one moves to the next record that
// shows (else the last one before it): each change is told to the owner
// with CN_EMPHASIS, as any other change of emphasis is, once the filter is
// done. A record shown again comes back unselected.
#define CM_FILTER 0x0334u
#define CM_FREERECORD 0x0336u     // mp1 PMINIRECORDCORE[], mp2 count; TRUE, -1 (nothing freed) when one is not ours or still held
#define CM_INSERTRECORD 0x0339u   // mp1 first record, mp2 PRECORDINSERT; records held after, 0 on failure
#define CM_INVALIDATEDETAILFIELDINFO 0x033Au  // TRUE
#define CM_INVALIDATERECORD 0x033Bu  // mp1 PMINIRECORDCORE[] (0: all), mp2 count | flags << 16; TRUE
                                     // all records also ends the container's own source emphasis
#define CM_QUERYCNRINFO 0x033Du   // mp1 PCNRINFO, mp2 bytes; bytes copied
#define CM_QUERYRECORD 0x0340u    // mp1 record or 0, mp2 command | order << 16; the record or 0, -1 for a record not held
#define CM_QUERYRECORDEMPHASIS 0x0341u  // mp1 record to search after or CMA_FIRST, mp2 CRA_ mask (all bits); record or 0
#define CM_REMOVERECORD 0x0346u   // mp1 PMINIRECORDCORE[] (0: all), mp2 count | flags << 16; records left, -1 when one is not held
#define CM_SETCNRINFO 0x0349u     // mp1 PCNRINFO, mp2 CMA_ mask; TRUE
#define CM_SETRECORDEMPHASIS 0x034Au  // mp1 record (0: the container's own CRA_SOURCE), mp2 on | CRA_ bits << 16; TRUE
#define CM_SORTRECORD 0x034Bu     // mp1 PFNCNRCOMPARE, mp2 storage; TRUE. Stable, every sibling list
#define CM_QUERYRECORDINFO 0x0350u  // mp1 PMINIRECORDCORE[], mp2 count; TRUE, 0 when one is not held

// ---- Container columns (the details view) ----
// A column's description. Descriptions belong to the thread that allocated
// them, like records; a container holds each in one place of its column
// list, and one description is in at most one container.
struct FIELDINFO {
  ULONG cb;
  ULONG flData;             // CFA_ bits of the data
  ULONG flTitle;            // CFA_ bits of the heading
  void* pTitleData;         // the heading: a PSZ (CFA_STRING) or an HPOINTER (CFA_BITMAPORICON)
  ULONG offStruct;          // where in each record the column's word lies
  void* pUserData;
  FIELDINFO* pNextFieldInfo;  // next of those allocated together, then of the container's list
  ULONG cxWidth;            // display width; 0: as wide as its widest heading or datum
};
typedef FIELDINFO* PFIELDINFO;

// Heading and data attributes. The data kinds read at offStruct: CFA_STRING
// a PSZ, CFA_BITMAPORICON an HPOINTER, CFA_ULONG a ULONG, CFA_DATE a CDATE,
// CFA_TIME a CTIME.
#define CFA_LEFT 0x00000001u
#define CFA_RIGHT 0x00000002u
#define CFA_CENTER 0x00000004u
#define CFA_TOP 0x00000008u
#define CFA_VCENTER 0x00000010u
#define CFA_BOTTOM 0x00000020u
#define CFA_INVISIBLE 0x00000040u
#define CFA_BITMAPORICON 0x00000100u
#define CFA_SEPARATOR 0x00000200u
#define CFA_HORZSEPARATOR 0x00000400u
#define CFA_STRING 0x00000800u
#define CFA_OWNER 0x00001000u
#define CFA_DATE 0x00002000u
#define CFA_TIME 0x00004000u
#define CFA_FIREADONLY 0x00008000u
#define CFA_FITITLEREADONLY 0x00010000u
#define CFA_ULONG 0x00020000u

struct FIELDINFOINSERT {
  ULONG cb;
  PFIELDINFO pFieldInfoOrder;  // the column to follow, or CMA_FIRST / CMA_END
  ULONG fInvalidateFieldInfo;
  ULONG cFieldInfoInsert;      // descriptions chained by pNextFieldInfo
};
typedef FIELDINFOINSERT* PFIELDINFOINSERT;

// CM_QUERYDETAILFIELDINFO's width command: the width the container gives
// the column, cxWidth when set, else its widest heading or datum in the
// container's font (numbers in decimal, dates "MM-DD-YYYY", times
// "HH:MM:SS", icons CNR_ICONCOLUMN_WIDTH) plus CNR_COLUMN_MARGIN.
#define CMA_COLUMNWIDTH 0x0200u
#define CNR_ICONCOLUMN_WIDTH 32
#define CNR_COLUMN_MARGIN 8

#define CM_ALLOCDETAILFIELDINFO 0x0330u   // mp1 count; zero-filled descriptions chained, cb set; 0 on failure
#define CM_FREEDETAILFIELDINFO 0x0335u    // mp1 PFIELDINFO[], mp2 count; TRUE, -1 (nothing freed) when one is not ours or still held
#define CM_INSERTDETAILFIELDINFO 0x0338u  // mp1 first description, mp2 PFIELDINFOINSERT; columns after, 0 on failure
#define CM_QUERYDETAILFIELDINFO 0x033Eu   // mp1 column or 0, mp2 CMA_FIRST, CMA_LAST, CMA_PREV, CMA_NEXT
                                          // (the column or 0, -1 for one not held) or CMA_COLUMNWIDTH
#define CM_REMOVEDETAILFIELDINFO 0x0345u  // mp1 PFIELDINFO[] (0: all), mp2 count | flags << 16 (CMA_FREE,
                                          // CMA_INVALIDATE); columns left, -1 when one is not held
// The column count is the information record's cFields.

// CM_SEARCHSTRING: the first record after mp2 (a record, or CMA_FIRST) in
// item order, depth first, filtered records left out, whose text matches:
// the search text at its start (fsPrefix) or anywhere, with or without
// case (letters A to Z only), in the whole text (CV_WHOLETEXT) or its
// first line. The view's text is the record's; in the details view
// (CV_DETAIL) also the data of every string column. The record or 0; -1
// when mp2 is a record not held.
struct SEARCHSTRING {
  ULONG cb;
  PSZ pszSearch;
  ULONG fsPrefix;
  ULONG fsCaseSensitive;
  ULONG usView;  // CV_ view in the low 16 bits, plus CV_WHOLETEXT
};
typedef SEARCHSTRING* PSEARCHSTRING;
#define CV_TEXT 0x0001u
#define CV_NAME 0x0002u
#define CV_ICON 0x0004u
#define CV_DETAIL 0x0008u
#define CV_TREE 0x0040u
#define CV_WHOLETEXT 0x10000000u
#define CM_SEARCHSTRING 0x0348u

// Notifications to the owner: WM_CONTROL, mp1 id | code << 16, mp2 a record.
#define CN_ENTER 106u     // the user opened a record (Enter or a double click)
#define CN_EMPHASIS 108u  // NOTIFYRECORDEMPHASIS: a record's emphasis changed
struct NOTIFYRECORDEMPHASIS {
  HWND hwndCnr;
  PMINIRECORDCORE pRecord;
  ULONG fEmphasisMask;  // the bits that changed
};
typedef NOTIFYRECORDEMPHASIS* PNOTIFYRECORDEMPHASIS;

// ---- Container views ----
// Window attribute bits of the views and the title (CNRINFO flWindowAttr;
// the view bits are the CV_ ones).
#define CV_FLOW 0x0010u
#define CV_MINI 0x0020u
#define CA_CONTAINERTITLE 0x0200u
#define CA_TITLESEPARATOR 0x0400u
#define CA_TITLELEFT 0x0800u
#define CA_TITLERIGHT 0x1000u
#define CA_DETAILSVIEWTITLES 0x8000u
#define CA_TREELINE 0x400000u
// The record-rectangle query: the rectangle of a record's icon (CMA_ICON),
// text (CMA_TEXT), both, or the whole item (0; in the details view always
// the whole row of the split window named). Window coordinates; TRUE with
// an empty rectangle for a record not shown.
#define CMA_ICON 0x0800u
#define CMA_TEXT 0x1000u
struct QUERYRECORDRECT {
  ULONG cb;
  PMINIRECORDCORE pRecord;
  ULONG fRightSplitWindow;
  ULONG fsExtent;
};
#define CM_QUERYRECORDRECT 0x0343u  // mp1 PRECTL, mp2 QUERYRECORDRECT*; TRUE, 0 for a record not held
// The viewport: CMA_WINDOW the visible part of a split window in window
// coordinates, CMA_WORKSPACE the same part in workspace coordinates. In the
// details view with headings it is the rows' part below the heading row,
// over which no row shows.
#define CMA_WINDOW 0x0002u
#define CMA_WORKSPACE 0x0004u
#define CM_QUERYVIEWPORT 0x0344u    // mp1 PRECTL, mp2 indicator | right window << 16; TRUE
// The first shown record after mp1 (a record, or CMA_FIRST) whose item
// meets the rectangle: in the icon view in z-order from the bottom, else in
// item order. In the details view the rectangle's y is measured from the
// top of the horizontal scroll bar. Rows scrolled up under the title or the
// headings are not met. The record, 0 for none, -1 on error.
#define CMA_PARTIAL 0x0008u
#define CMA_ZORDERSEARCH 0x2000u
struct QUERYRECFROMRECT {
  ULONG cb;
  RECTL rect;
  ULONG fsSearch;
};
#define CM_QUERYRECORDFROMRECT 0x0342u
#define CM_ARRANGE 0x0332u          // mp1, mp2 0: the top-level records into the icon grid; TRUE
#define CM_ERASERECORD 0x0333u      // mp1 record: its area repainted; TRUE, 0 for a record not held
// Scrolling: CMA_VERTICAL or CMA_HORIZONTAL and the amount in pixels
// (positive: towards the end), kept within the workspace, as every change
// of the layout (a view, records taken out, filtered or inserted, the size)
// keeps it, so that what is left shows; CM_SCROLLSPLITWINDOW
// scrolls one split window (CMA_LEFT, CMA_RIGHT) horizontally. Each sends
// CN_SCROLL with a NOTIFYSCROLL holding the amount moved.
#define CMA_HORIZONTAL 0x0200u
#define CMA_VERTICAL 0x0400u
#define CMA_LEFT 0x0004u
#define CMA_RIGHT 0x0008u
#define CM_SCROLLWINDOW 0x0347u
#define CM_SCROLLSPLITWINDOW 0x0337u
#define CN_SCROLL 110u
struct NOTIFYSCROLL {
  HWND hwndCnr;
  LONG lScrollInc;
  ULONG fScroll;
};
typedef NOTIFYSCROLL* PNOTIFYSCROLL;
// Tree nodes (mp1 a record, 0 every node; mp2 0): CRA_EXPANDED or
// CRA_COLLAPSED set, CN_EXPANDTREE or CN_COLLAPSETREE (mp2 the record) to
// the owner for each node changed. TRUE, 0 for a record not held.
#define CM_COLLAPSETREE 0x034Eu
#define CM_EXPANDTREE 0x034Fu
#define CN_COLLAPSETREE 116u
#define CN_EXPANDTREE 117u
// Mouse and keys: a click on a record selects it (Ctrl toggles, Shift
// extends in the extended selection, a click toggles in the multiple
// selection) and makes it the cursored one; a click on an expand icon
// expands or collapses the node; the arrow keys move the cursor (selecting
// but for Ctrl and the multiple selection; in the details view Left and
// Right scroll the left window by a character's width), Home and End to
// the first and the last record, scrolling there, Page Up and Page Down a
// viewport's records on, scrolling by a viewport; the view follows the
// cursor. Under the extended selection Shift, with a click or with those
// keys, selects from the anchor (the record last clicked or moved to
// without Shift) to the cursor. Space selects the cursored record
// (Ctrl+Space and, in the multiple selection, Space select or deselect
// it). In the tree view Right expands the cursored node and Left collapses
// it, or goes to its parent.

// ---- Container notices of the user, and owner drawing ----
// Enter (fKey TRUE, the cursored record) or a double click (fKey FALSE, the
// record under the pointer) sends CN_ENTER with a NOTIFYRECORDENTER; pRecord
// is 0 on the background.
struct NOTIFYRECORDENTER {
  HWND hwndCnr;
  ULONG fKey;
  PMINIRECORDCORE pRecord;
};
typedef NOTIFYRECORDENTER* PNOTIFYRECORDENTER;
// With a caching delta set (CNRINFO cDelta), a vertical scroll that ends at
// the top or the bottom of the workspace sends CN_QUERYDELTA (CMA_DELTATOP,
// CMA_DELTABOT), and Home or End, which scroll there, CMA_DELTAHOME or
// CMA_DELTAEND.
#define CN_QUERYDELTA 111u
#define CMA_DELTATOP 0x0001u
#define CMA_DELTABOT 0x0002u
#define CMA_DELTAHOME 0x0004u
#define CMA_DELTAEND 0x0008u
struct NOTIFYDELTA {
  HWND hwndCnr;
  ULONG fDelta;
};
typedef NOTIFYDELTA* PNOTIFYDELTA;
// F1 sends CN_HELP, mp2 the cursored record or 0.
#define CN_HELP 118u
// WM_CONTEXTMENU (button 2, or the context-menu key) sends CN_CONTEXTMENU,
// mp2 the record under the pointer or 0; the pointer is where WinQueryMsgPos
// says it was.
#define CN_CONTEXTMENU 119u
// Owner drawing. With CA_OWNERDRAW every item drawn is first offered to the
// owner: WM_DRAWITEM, mp1 the container's id, mp2 an OWNERITEM whose idItem
// is the part (CMA_TEXT, CMA_ICON, CMA_TREEICON, CMA_CNRTITLE, or
// CMA_DETAILSFIELD for a details-view field) and whose hItem points at a
// CNRDRAWITEMINFO (pRecord 0 for the title); TRUE: the owner drew it and
// the container leaves it. With CA_OWNERPAINTBACKGROUND the container sends
// itself CM_PAINTBACKGROUND with an OWNERBACKGROUND before its fill; TRUE
// leaves the fill out.
#define CA_OWNERDRAW 0x4000u
#define CA_OWNERPAINTBACKGROUND 0x100000u
#define CMA_CNRTITLE 0x0001u
#define CMA_TREEICON 0x0400u
#define CMA_DETAILSFIELD 0x0000u
struct CNRDRAWITEMINFO {
  PMINIRECORDCORE pRecord;
  PFIELDINFO pFieldInfo;  // the details-view column, else 0
};
typedef CNRDRAWITEMINFO* PCNRDRAWITEMINFO;
#define CM_PAINTBACKGROUND 0x033Cu
struct OWNERBACKGROUND {
  HWND hwnd;
  HPS hps;
  RECTL rclBackground;  // window coordinates
  LONG idWindow;        // the container's id
};
typedef OWNERBACKGROUND* POWNERBACKGROUND;

// Drags (<nexa/drag.h>). Drag-over, drag-leave, drop and drop help reaching
// a container become WM_CONTROL notices to its owner, mp2 a CNRDRAGINFO
// with the DRAGINFO as it came (passed on, never read) and the record under
// the pointer or 0: CN_DRAGOVER, or CN_DRAGAFTER between records in the
// name, text and details views (the top and the bottom quarter of a
// record's row: after the record before, CNRDRAG_FIRSTPOSITION above the
// first, or after the record itself); the owner's reply to either is the
// drag-over reply (0 without an owner). CN_DRAGLEAVE names no record;
// CN_DROP and CN_DROPHELP name the place of the drag's last drag-over (0
// when there was none, or its record has been removed since, even when it
// was inserted again). They answer
// 0. WM_BEGINDRAG reaching the container's own procedure sends CN_INITDRAG
// with a CNRDRAGINIT: the container, the record under the pointer or 0,
// the pointer, and its offset from the bottom-left corner of the record's
// icon (of its item where the view shows no icon; 0 for no record); TRUE.

// Compares two texts for the country and code page (0, 0: the current
// ones): WCS_EQ, WCS_LT, WCS_GT, or WCS_ERROR (a null text, another
// country) with the error set.
#define WCS_ERROR 0u
#define WCS_EQ 1u
#define WCS_LT 2u
#define WCS_GT 3u
ULONG WinCompareStrings(HAB hab, ULONG idcp, ULONG idcc, PCSZ first, PCSZ second, ULONG reserved);

// ---- Container in-place editing ----
// The container draws its title, its details-view headings and its
// details-view data itself; these identifiers name those areas in an edit
// data block (an object's text outside the details view: the container's
// own identifier). CNRID_EDIT is the multi-line edit window (class 10) the
// container makes, as its child and owned by it, over the area edited.
#define CNRID_LEFTHEADING 0x7FF0u
#define CNRID_RIGHTHEADING 0x7FF1u
#define CNRID_TITLE 0x7FF5u
#define CNRID_LEFTDETAILS 0x7FF7u
#define CNRID_RIGHTDETAILS 0x7FF8u
#define CNRID_EDIT 0x7FFAu
#define CA_TITLEREADONLY 0x80000u
// The edit data block of CM_OPENEDIT and of the editing notifications. The
// container fills ppszText and cbText in the blocks it sends: the address
// of the text pointer edited (&pszIcon, the record's word at offStruct,
// &pTitleData, or its own copy of pszCnrTitle) and the text's size with its
// zero.
struct CNREDITDATA {
  ULONG cb;
  HWND hwndCnr;
  PMINIRECORDCORE pRecord;
  PFIELDINFO pFieldInfo;
  PSZ* ppszText;
  ULONG cbText;
  ULONG id;
};
typedef CNREDITDATA* PCNREDITDATA;
// mp1 PCNREDITDATA, mp2 0: ends an open edit, opens the edit window over
// the area holding the text, sends CN_BEGINEDIT, then gives the window the
// focus (what the owner does as its windows lose the focus comes after the
// begin). 0 (PMERR_INVALID_PARAMETER) for a block that names another
// container, a record or column not held, an area not shown or not text;
// 0 with PMERR_TEXT_READONLY for a read-only container (CCS_READONLY),
// record, column, heading or title. The open edit ends first, and its
// owner may change the container as it hears of the end: the edit then
// opens only on the record and the column found before (one freed
// meanwhile is not held, even when another is at its address now; one the
// owner took out and inserted again is the same, wherever it is), and not
// when the owner opened an edit of its own meanwhile (both
// PMERR_INVALID_PARAMETER). A record is one record from CM_ALLOCRECORD
// until it is freed, a column from CM_ALLOCDETAILFIELDINFO until it is
// freed.
// Inside an edit's CN_REALLOCTEXT and CN_ENDEDIT that edit is no longer
// the open one, and the owner may open its next edit: it opens at once and
// takes the focus, and its CN_BEGINEDIT follows the ending edit's
// CN_ENDEDIT, once that edit's window went. So does one opened as the
// owner hears an edit begin, after that CN_BEGINEDIT: edits begun and
// ended one after another, each from the last one's notices, are told
// in turn, not one inside another. Ended before then (by the owner), it
// ends without notifications and nothing is written; an exception out of
// the notifications ends it so too. 0 (PMERR_INVALID_PARAMETER) when the
// owner ended it already as its window took the focus.
#define CM_OPENEDIT 0x034Cu
#define PMERR_TEXT_READONLY 0x1030u
// Ends the open edit (TRUE also when none is open). So does a click of
// button 1 on the container outside the edit window. With the text
// changed: CN_REALLOCTEXT with cbText the new size; on a TRUE reply
// exactly cbText bytes (the size sent, whatever the owner writes back into
// the block) go to *ppszText as it then is, unless the owner took the
// record or the column the text lives in out meanwhile and did not insert
// it again. Then CN_ENDEDIT, whose block then names no such record or
// column and no text pointer, then the edit window is destroyed. F1 in the
// open edit's window sends CN_HELP with the record edited (0 for a heading
// or the title, and in an edit that is ending) to the owner; other keys
// the edit window does not use go to the container. CM_REMOVERECORD and
// CM_REMOVEDETAILFIELDINFO end the edit so first when they take out its
// record (or a parent of it) or its column, and so the next edit the owner
// opens as it hears of the end, while that is going too; then they take
// out only the records and columns named, wherever they are now: not
// another the owner allocated at the address of one it freed meanwhile.
#define CM_CLOSEEDIT 0x034Du
// Enter (either key), Tab and Shift+Tab (back-tab) in the open edit's window
// end the edit as CM_CLOSEEDIT does, and no tab or line end goes into the
// text; the focus goes back to the container. Esc ends it leaving the text
// as it was: CN_ENDEDIT, no CN_REALLOCTEXT, nothing copied, the edit
// window's text back as it began. An edit left open as the focus went to
// another window ends, keeping its text, once the container takes the
// focus back from a window other than the edit's (Tab from a control
// beside it), so that the container's own keys (Tab among them) are its
// own again.
// Notifications to the owner, mp2 the container's PCNREDITDATA.
#define CN_REALLOCTEXT 113u
#define CN_BEGINEDIT 114u
#define CN_ENDEDIT 115u

// ---- Atoms ---------------------------------------------------------------------
// One system atom table serves the desktop and every simulated process. An
// atom stands for a name (compared byte for byte, any length) and counts its
// uses: adding a present name adds a use, deleting drops one and the last
// removes the atom. Atoms are 0xC000 to 0xFFFF, so that one fits a 16-bit
// format word; the lowest free number is handed out.
HATOMTBL WinQuerySystemAtomTable();
// The atom of the name, 0 when absent (no error).
ATOM WinFindAtom(HATOMTBL table, PCSZ name);
// The name's atom, with one more use; 0 with PMERR_INVALID_ATOM_NAME (null
// or empty name), PMERR_ATOM_TABLE_FULL or PMERR_INVALID_HATOMTBL.
ATOM WinAddAtom(HATOMTBL table, PCSZ name);
// Drops one use: 0 on success, the atom itself (with PMERR_INVALID_ATOM)
// when it names nothing.
ATOM WinDeleteAtom(HATOMTBL table, ATOM atom);
// Copies the name, cut so that it and its zero fit `room` bytes, and
// answers the characters copied; 0 with PMERR_INVALID_ATOM for an unknown
// atom, or PMERR_INVALID_PARAMETER for no buffer.
ULONG WinQueryAtomName(HATOMTBL table, ATOM atom, PSZ buffer, ULONG room);

// ---- Dynamic data exchange -------------------------------------------------------
// Messages; mp1 is always the sender's conversation window.
#define WM_DDE_INITIATE 0x00A0u     // mp2 DDEINIT* (made by the platform, valid during the send)
#define WM_DDE_REQUEST 0x00A1u      // mp2 DDESTRUCT*
#define WM_DDE_ACK 0x00A2u          // mp2 DDESTRUCT*
#define WM_DDE_DATA 0x00A3u         // mp2 DDESTRUCT*
#define WM_DDE_ADVISE 0x00A4u       // mp2 DDESTRUCT*
#define WM_DDE_UNADVISE 0x00A5u     // mp2 DDESTRUCT*
#define WM_DDE_POKE 0x00A6u         // mp2 DDESTRUCT*
#define WM_DDE_EXECUTE 0x00A7u      // mp2 DDESTRUCT*
#define WM_DDE_TERMINATE 0x00A8u    // mp2 0
#define WM_DDE_INITIATEACK 0x00A9u  // mp2 DDEINIT* (made by the platform, valid during the send)

// The exchange record: a block of giveable shared memory, byte-exact (it
// holds no address); the item name and the data follow at their offsets.
struct _DDESTRUCT {
  ULONG cbData;          // data bytes
  USHORT fsStatus;       // DDE_F... bits
  USHORT usFormat;       // atom of the format name, 0 for none
  USHORT offszItemName;  // from the start of the record
  USHORT offabData;      // from the start of the record
};
static_assert(sizeof(_DDESTRUCT) == 12, "the exchange record's header is 12 bytes");
typedef _DDESTRUCT DDESTRUCT;
typedef _DDESTRUCT* PDDESTRUCT;
#define DDE_FACK 0x0001u
#define DDE_FBUSY 0x0002u
#define DDE_FNODATA 0x0004u
#define DDE_FACKREQ 0x0008u
#define DDE_FRESPONSE 0x0010u
#define DDE_NOTPROCESSED 0x0020u
#define DDE_FAPPSTATUS 0xFF00u

// The conversation context: 24 bytes.
struct CONVCONTEXT {
  ULONG cb;           // sizeof(CONVCONTEXT)
  ULONG fsContext;    // DDECTXT_CASESENSITIVE or 0
  ULONG idCountry;
  ULONG usCodepage;
  ULONG usLangID;
  ULONG usSubLangID;
};
typedef CONVCONTEXT* PCONVCONTEXT;
#define DDECTXT_CASESENSITIVE 0x0001u

// The initiate record of WM_DDE_INITIATE and WM_DDE_INITIATEACK, followed in
// its block by the two names and the context, which offConvContext locates.
struct DDEINIT {
  ULONG cb;             // sizeof(DDEINIT)
  PSZ pszAppName;
  PSZ pszTopic;
  ULONG offConvContext; // from the start of the record
};
typedef DDEINIT* PDDEINIT;

// Sends WM_DDE_INITIATE, each with a record of its own, to every window whose
// parent is the desktop (any thread, any simulated process, visible or not)
// but the client. TRUE exactly when a WinDdeRespond reached the client
// meanwhile; FALSE with PMERR_INVALID_HWND for a client that is no window.
BOOL WinDdeInitiate(HWND client, PCSZ appName, PCSZ topicName, const CONVCONTEXT* context);
// Sends WM_DDE_INITIATEACK from the server window to the client window:
// TRUE once the client took it (answered non-zero). Only a client inside
// WinDdeInitiate takes a respond: any other answers FALSE with
// PMERR_DDE_NOT_INITIATING (no window: PMERR_INVALID_HWND); a client that
// answers 0 refused it: FALSE with PMERR_DDE_REFUSED, and the respond does
// not count for WinDdeInitiate.
MRESULT WinDdeRespond(HWND client, HWND server, PCSZ appName, PCSZ topicName,
                      const CONVCONTEXT* context);
// Posts a DDE message from `from` (a window of the caller's process) to `to`
// with the record (or none), whose access moves to the receiver's process
// (within one process nothing changes). FALSE, the record left to the
// caller, when `to` is no window or `from` no window of the caller's process
// (PMERR_INVALID_HWND), or for a record the caller does not hold
// (PMERR_DDE_RECORD_NOT_HELD). With DDEPM_RETRY a post refused because the
// receiver's queue is full (PMERR_QUEUE_FULL) is tried again, ten times at
// the most, 10 ms apart. A record whose window is
// destroyed before the message is delivered is freed by the platform.
#define DDEPM_RETRY 0x0001u
BOOL WinDdePostMsg(HWND to, HWND from, ULONG msg, const DDESTRUCT* record, ULONG options);
// A window that goes (destroyed, or with its thread or its process) ends its
// DDE conversations: each partner to which it has posted no WM_DDE_TERMINATE
// gets one from it (mp1 the window that went), as from a partner that ends
// the conversation. A conversation counts from a respond the client took, or
// from the first other DDE post between two windows, until both have posted
// their terminate.

// ---- Message boxes ---------------------------------------------------------
// Styles: the buttons (one of MB_OK .. MB_ENTERCANCEL), the default button,
// the icon, the modality and MB_MOVEABLE; MB_HELP adds a Help button.
#define MB_OK 0x0000u
#define MB_OKCANCEL 0x0001u
#define MB_RETRYCANCEL 0x0002u
#define MB_ABORTRETRYIGNORE 0x0003u
#define MB_YESNO 0x0004u
#define MB_YESNOCANCEL 0x0005u
#define MB_CANCEL 0x0006u
#define MB_ENTER 0x0007u
#define MB_ENTERCANCEL 0x0008u
#define MB_BUTTONS 0x000Fu
#define MB_ICONQUESTION 0x0010u
#define MB_ICONEXCLAMATION 0x0020u  // the warning icon
#define MB_ICONASTERISK 0x0030u     // the information icon
#define MB_ICONHAND 0x0040u         // the error icon
#define MB_ICONS 0x00F0u
#define MB_DEFBUTTON1 0x0000u
#define MB_DEFBUTTON2 0x0100u
#define MB_DEFBUTTON3 0x0200u
#define MB_APPLMODAL 0x0000u
#define MB_SYSTEMMODAL 0x1000u
#define MB_HELP 0x2000u
#define MB_MOVEABLE 0x4000u
// Results: the button pressed (also the ids of the box's buttons).
#define MBID_OK 1u
#define MBID_CANCEL 2u
#define MBID_ABORT 3u
#define MBID_RETRY 4u
#define MBID_IGNORE 5u
#define MBID_YES 6u
#define MBID_NO 7u
#define MBID_HELP 8u   // Help pressed and no help hook took the request
#define MBID_ENTER 9u
#define MBID_ERROR 0xFFFFu
// Shows a box with the text, the caption as its title, the buttons and the
// icon of the style, owned by hwndOwner (0: none), and answers the button
// pressed. The box runs in the modal loop of dialogs (WinProcessDlg) and is
// worked from the keyboard as a dialog: the focus starts on the default
// button, which shows the default emphasis, and the emphasis goes with the
// focus; Tab, back-tab and the arrows move round the buttons; Enter and
// Space press the focused one; each button's label has its first letter as
// its mnemonic ("~Yes", "~No", "~Cancel", ...), which alone or with Alt
// presses it; Esc, like closing the box, presses Cancel where the box has
// one, OK or Enter where that is its only answer, and nothing in a box that
// asks Yes or No, or Abort, Retry or Ignore, which waits for an answer; F1
// (and an owner's help key) presses Help where the box has one. The box
// reads its keys from the desktop's line of keys one at a time and ends at
// the key that answers: the keys typed after that stay in the line for the
// window that has the focus after the box (the owner's window that had it,
// which is activated again; without an owner, the window that had it
// before). A key the box reads and has no use for (a letter that is no
// mnemonic, Esc in a box that waits) does nothing, as in a desktop's box.
// It never blocks: when its loop has nothing to read, the scripted user's
// modal steps run (nexa/sim.h queueModalStep), then its next answer for
// message boxes (answerMessageBox: a click on the button), and when none is
// left the default button answers. Without MB_MOVEABLE the box's frame has
// FF_NOMOVE. A Help press (MB_HELP) calls the HK_HELP
// hooks of the caller's queue with HLPM_WINDOW and the box's id as topic; when
// none takes it the box answers MBID_HELP. MBID_ERROR, with the error set,
// for an owner or parent that is no window (PMERR_INVALID_HWND) or a thread
// without a message queue (PMERR_NO_MSG_QUEUE). A null text or caption is
// empty. Exceptions from hooks pass through; the box is destroyed first.
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ text, PCSZ caption, ULONG id,
                    ULONG style);

// ---- Hooks -------------------------------------------------------------------
// Only the help hook on the caller's own queue (HMQ_CURRENT, or its handle)
// is kept; anything else fails with PMERR_INVALID_PARAMETER. Hooks are
// called the one set last first, until one answers TRUE.
#define HK_HELP 5
#define HLPM_FRAME (-1)   // help asked for in a frame
#define HLPM_WINDOW (-2)  // help asked for in a window (a message box's Help button)
#define HLPM_MENU (-3)    // help asked for in a menu
// The help hook: (anchor block, HLPM_ mode, topic, subtopic, the screen
// rectangle of what help is asked for) -> TRUE when it took the request.
typedef BOOL (*PFNHELPHOOK)(HAB hab, SHORT mode, USHORT topic, USHORT subtopic, PRECTL position);
BOOL WinSetHook(HAB hab, HMQ hmq, LONG hookType, PFN hook, HMODULE module);
// FALSE (PMERR_INVALID_PARAMETER) when the hook is not set.
BOOL WinReleaseHook(HAB hab, HMQ hmq, LONG hookType, PFN hook, HMODULE module);

// ---- The help manager (the module "helpmgr") --------------------------------------
// The module's entry points (found by name with DosQueryProcAddr):
//   HWND Win32CreateHelpInstance(HAB, PHELPINIT): the help instance, a hidden
//     window of the help manager's class under HWND_OBJECT, or 0 (error set,
//     ulReturnCode the HMERR_ code): a record shorter than HELPINIT
//     (PMERR_INVALID_PARAMETER), a help table that cannot be loaded, a
//     library list that is refused. phtHelpTable 0xFFFF0000 + id names help
//     table id of hmodHelpTableModule (id 0: none).
//   BOOL Win32AssociateHelpInstance(HWND instance, HWND window): help
//     requests of the window (and its descendants) go to the instance, and
//     its notifications to the window; window 0 removes every association of
//     the instance. A window has one instance at a time.
//   BOOL Win32LoadHelpTable(HWND instance, USHORT id, HMODULE module): the
//     module's RT_HELPTABLE id and the RT_HELPSUBTABLEs it names; FALSE when
//     one is missing (PMERR_RESOURCE_NOT_FOUND) or malformed
//     (PMERR_INVALID_RESOURCE).
//   BOOL Win32DestroyHelpInstance(HWND instance)
//   HWND Win32QueryHelpInstance(HWND window): the instance of the window or
//     of the nearest ancestor that has one; 0 when none.
// Help libraries are text files of panels (docs/help-libraries.md has the
// format). A name with a drive letter maps under the simulated drives, a
// name with "/" is a host path, a bare name is looked up in C:\NEXA\HELP.
struct HELPINIT {
  ULONG cb;                    // sizeof(HELPINIT)
  ULONG ulReturnCode;          // set by the help manager
  PSZ pszTutorialName;         // or null
  std::uintptr_t phtHelpTable; // 0xFFFF0000 + id: help table id of hmodHelpTableModule
  HMODULE hmodHelpTableModule;
  HMODULE hmodAccelActionBarModule;
  ULONG idAccelTable;
  ULONG idActionBar;
  PSZ pszHelpWindowTitle;      // or null
  ULONG fShowPanelId;          // CMIC_SHOW_PANEL_ID or CMIC_HIDE_PANEL_ID
  PSZ pszHelpLibraryName;      // names separated by blanks, or null
};
typedef HELPINIT* PHELPINIT;
#define CMIC_HIDE_PANEL_ID 0x0000u
#define CMIC_SHOW_PANEL_ID 0x0001u

// Messages to the help instance (sent; each answers 0 unless said):
#define HM_DISMISS_WINDOW 0x0221u        // hides the cover page
#define HM_DISPLAY_HELP 0x0222u          // mp2 HM_RESOURCEID: mp1 the panel number; HM_PANELNAME: mp1 the name; 0, 0: help for help
#define HM_EXT_HELP 0x0223u              // the extended help of the active window (help table)
#define HM_SET_ACTIVE_WINDOW 0x0224u     // mp1 the active window (0: none), mp2 the relative window
#define HM_SET_HELP_WINDOW_TITLE 0x0227u // mp1 the text
#define HM_SET_SHOW_PANEL_ID 0x0228u     // mp1 CMIC_SHOW_PANEL_ID / CMIC_HIDE_PANEL_ID
#define HM_REPLACE_HELP_FOR_HELP 0x0229u // mp1 the panel shown for help for help
#define HM_HELP_INDEX 0x022Au
#define HM_HELP_CONTENTS 0x022Bu
#define HM_KEYS_HELP 0x022Cu             // asks the frame (HM_QUERY_KEYS_HELP) and shows its panel
#define HM_SET_LIBRARY_NAME 0x022Du      // mp1 names separated by blanks ("0": none); reply 0, or the HMERR_ code of a refused list (the old list stays)
#define HM_QUERY 0x023Cu                 // mp1 high word HMQW_ code; reply the window (0 when there is none)
#define HM_SET_COVERPAGE_SIZE 0x023Du    // mp1 PRECTL, screen coordinates; copied; reply TRUE
#define HM_RESOURCEID 0u
#define HM_PANELNAME 1u
#define HMQW_COVERPAGE 1u   // the cover page: made when a panel is first shown
#define HMQW_INDEX 2u
#define HMQW_TOC 3u
#define HMQW_SEARCH 4u
#define HMQW_VIEWEDPAGES 5u
#define HMQW_OBJCOM_WINDOW 8u
#define HMQW_ACTIVEVIEWPORT 10u
// Notifications to the associated window (the active window when one is set):
#define HM_ERROR 0x022Eu                 // mp1 the HMERR_ code
#define HM_HELPSUBITEM_NOT_FOUND 0x022Fu // mp1 HLPM_ mode, mp2 topic | subtopic << 16; reply TRUE: handled
#define HM_QUERY_KEYS_HELP 0x0230u       // reply the keys-help panel
#define HM_TUTORIAL 0x0231u              // mp1 the tutorial's name
#define HM_EXT_HELP_UNDEFINED 0x0232u    // the active window has no extended help
#define HM_ACTIONBAR_COMMAND 0x0233u     // mp1 the command
#define HM_INFORM 0x0234u                // mp1 the panel's information id
#define HM_NOTIFY 0x0242u                // mp1 low word the code, mp2 the window concerned
// Help-manager error codes (HM_ERROR, HELPINIT.ulReturnCode, HM_SET_LIBRARY_NAME).
#define HMERR_LOAD_DLL 0x2013u
#define HMERR_NO_FRAME_WND_IN_CHAIN 0x1001u
#define HMERR_INVALID_ASSOC_APP_WND 0x1002u
#define HMERR_INVALID_ASSOC_HELP_INST 0x1003u
#define HMERR_INVALID_DESTROY_HELP_INST 0x1004u
#define HMERR_NO_HELP_INST_IN_CHAIN 0x1005u
#define HMERR_INVALID_HELP_INSTANCE_HDL 0x1006u
#define HMERR_INVALID_QUERY_APP_WND 0x1007u
#define HMERR_HELP_INST_CALLED_INVALID 0x1008u
#define HMERR_HELPTABLE_UNDEFINE 0x1009u
#define HMERR_HELP_INSTANCE_UNDEFINE 0x100Au
#define HMERR_HELPITEM_NOT_FOUND 0x100Bu
#define HMERR_INVALID_HELPSUBITEM_SIZE 0x100Cu
#define HMERR_HELPSUBITEM_NOT_FOUND 0x100Du
#define HMERR_INDEX_NOT_FOUND 0x2001u
#define HMERR_CONTENT_NOT_FOUND 0x2002u
#define HMERR_OPEN_LIB_FILE 0x2003u
#define HMERR_READ_LIB_FILE 0x2004u
#define HMERR_CLOSE_LIB_FILE 0x2005u
#define HMERR_INVALID_LIB_FILE 0x2006u
#define HMERR_NO_MEMORY 0x2007u
#define HMERR_ALLOCATE_SEGMENT 0x2008u
#define HMERR_FREE_MEMORY 0x2009u
#define HMERR_PANEL_NOT_FOUND 0x2010u
#define HMERR_DATABASE_NOT_OPEN 0x2011u
#define HMERR_LOAD_HELP_TABLE 0x2012u

// ---- The standard dialogs (the module "qwctls") ---------------------------------
// The module's entry points (found by name with DosQueryProcAddr):
//   HWND WinFileDlg(HWND parent, HWND owner, PFILEDLG): the open or save-as
//     dialog, a frame whose window word 0 (QWL_USER) holds the record and
//     whose procedure is the record's (WinDefFileDlgProc when null), holding
//     the items below (FDS_CUSTOM: the template's, those of these ids worked
//     alike). It starts in the folder of szFullFile ("C:\DATA\" of
//     "C:\DATA\*.TXT"; without a drive path, the boot drive's root "C:\"),
//     with the rest as its pattern when it holds "*" or "?" ("*" otherwise)
//     and in the name field, selected. It gets WM_INITDLG, then FDM_FILTER
//     with each file of the folder that matches the pattern, and lists those
//     not refused; folders are listed without FDM_FILTER, ".." first below a
//     drive's root. OK chooses the name in the name field: a folder (or ".."
//     or "X:\") changes the folder, a pattern the filter (a folder before it
//     as well), anything else names the file, in the folder unless it has a
//     drive or starts at "\". With FDS_MULTIPLESEL, OK with the files list's
//     selection and no other name typed chooses the files selected there. A
//     save-as dialog's files list is disabled unless FDS_ENABLEFILELB.
//     Its drive list offers the drives of papszIDriveList (entries "D",
//     "D:" or "D:\", each drive once; others left out) or, without one, the
//     simulated drives that exist, and shows the folder's drive (none when
//     it does not offer that drive): it opens on pszIDrive when the list
//     offers that drive, at the folder of szFullFile when that is on it,
//     else at its root. A drive selected there (the arrows, a letter, the
//     pointer) opens the same way: the folder of szFullFile on its drive,
//     any other drive's root. The dialog itself has the id FDID_DIALOG, for
//     a help table to name it; help asked in it (F1, FDS_HELPBUTTON's Help
//     button) is a frame's (WinDefWindowProc WM_HELP): it reaches the help
//     instance of the owner's chain. FDS_APPLYBUTTON's Apply button takes
//     the name as OK does (the folder or pattern opened, the refusals,
//     FDM_VALIDATE) but leaves the dialog up: the record holds szFullFile,
//     ulFQFCount, papszFQFilename and sEAType as at the end of OK, and the
//     procedure hears FDM_APPLY. A papszFQFilename that Apply set is freed by
//     the dialog when it sets the next or ends cancelled.
//     A chosen name is refused with a message box owned by the dialog
//     (WinMessageBox, caption the dialog's title), before FDM_VALIDATE sees
//     it, and the dialog stays up with the name field's text selected, when
//     a name in it holds a character the drives cannot hold (nexa/kernel.h
//     VrtFopen), when it is longer than CCHMAXPATH - 1, when its folder does
//     not exist, and in an open dialog when no file has the name. The others
//     go to FDM_VALIDATE with the full name (0 keeps the dialog up). At the
//     end the record holds lReturn (DID_OK, DID_CANCEL), lSRC, szFullFile,
//     papszFQFilename and ulFQFCount, sEAType, and the window is destroyed.
//     Modal: runs its modal loop and returns the (destroyed) dialog's handle;
//     FDS_MODELESS: returns the dialog at once. 0 (error set) for a wrong
//     cbSize or a template that cannot be loaded.
//     The scripted user's sessions (nexa/sim.h queueFileDialogSession) are
//     played when the loop has nothing to read, one press each; with neither
//     keys nor sessions left the dialog is cancelled. A session's names are
//     held to the rules above.
//   MRESULT WinDefFileDlgProc(HWND, ULONG, MPARAM, MPARAM): buttons
//     (WM_COMMAND DID_OK/DID_CANCEL), WM_CLOSE and WM_SYSCOMMAND SC_CLOSE end
//     the dialog, WM_COMMAND FDID_APPLY applies (a command of an id the
//     dialog has no item of does nothing); FDM_FILTER and FDM_VALIDATE
//     answer TRUE; the items' notices (WM_CONTROL) and the keys (WM_CHAR)
//     are the dialog's keyboard interface, as WinDefDlgProc's (a label's
//     mnemonic gives the focus to the item after it), and no key goes on to
//     the dialog's owner: Enter presses OK, Esc Cancel; an arrow in the
//     files list puts the file's name into the name field, Enter there
//     presses OK; Enter in the folders list opens the folder; a drive
//     selected in the drive list opens; WM_HELP asks for help as a frame
//     does.
//   BOOL WinFreeFileDlgList(PSZ* list): frees a papszFQFilename.
//   HWND WinFontDlg(HWND parent, HWND owner, PFONTDLG) and
//   MRESULT WinDefFontDlgProc(HWND, ULONG, MPARAM, MPARAM): alike, offering
//     the catalogue's faces that the FNTS_ filters let through, in a face
//     field and list, the sizes of pszPtSizeList (numbers apart, default
//     "8 10 12 14 18 24") in a size field and list, the emphasis as check
//     boxes and a sample in the font; it starts with the record's family,
//     size (10 when 0) and, with FNTS_INITFROMFATTRS, emphasis. OK takes the
//     face and size fields: on a face the dialog does not offer, or a size
//     that is no number of points above 0 and below 1000, the dialog stays
//     up with the focus in that field. OK fills pszFamilyname (at most
//     usFamilyBufLen bytes), fxPointSize, fAttrs, flType (FTYPE_SCREEN with
//     an hpsScreen, else FTYPE_PRINTER) and the metrics fields. Its sessions
//     are queueFontDialogSession's. The dialog has the id FNID_DIALOG. The
//     style's buttons after OK and Cancel: FNTS_APPLYBUTTON's Apply fills
//     the record as OK does and leaves the dialog up, the procedure hearing
//     FNTM_APPLY; FNTS_RESETBUTTON's Reset puts the face, the size and the
//     emphasis back to those the dialog opened with; FNTS_HELPBUTTON's Help
//     asks for help as the file dialog's does.
// The items of the standard dialogs, by id.
#define FDID_DIALOG 0x0F00u   // the file dialog itself (a help table's entry for it)
#define FDID_PLACE 0x0F01u    // static: the folder and the pattern ("C:\DATA\*.TXT")
#define FDID_NAME 0x0F02u     // entry field: the file name
#define FDID_TYPES 0x0F03u    // drop-down list: the types of papszITypeList (only with one)
#define FDID_FILES 0x0F04u    // list box: the files listed
#define FDID_FOLDERS 0x0F05u  // list box: ".." and the folders of the folder
#define FDID_DRIVES 0x0F06u   // drop-down list: the drives ("C:"), the folder's shown
#define FDID_HELP 0x0F07u     // push button (BS_HELP), with FDS_HELPBUTTON
#define FDID_APPLY 0x0F08u    // push button, with FDS_APPLYBUTTON
#define FNID_DIALOG 0x0F10u   // the font dialog itself
#define FNID_NAME 0x0F11u     // entry field: the face
#define FNID_NAMES 0x0F12u    // list box: the faces offered
#define FNID_SIZE 0x0F13u     // entry field: the size in points
#define FNID_SIZES 0x0F14u    // list box: the sizes offered
#define FNID_BOLD 0x0F15u     // check boxes: the emphasis
#define FNID_ITALIC 0x0F16u
#define FNID_UNDERSCORE 0x0F17u
#define FNID_STRIKEOUT 0x0F18u
#define FNID_SAMPLE 0x0F19u   // static: the sample text in the chosen font
#define FNID_HELP 0x0F1Au     // push button (BS_HELP), with FNTS_HELPBUTTON
#define FNID_APPLY 0x0F1Bu    // push button, with FNTS_APPLYBUTTON
#define FNID_RESET 0x0F1Cu    // push button, with FNTS_RESETBUTTON
#define FDS_CENTER 0x0001u
#define FDS_CUSTOM 0x0002u
#define FDS_FILTERUNION 0x0004u
#define FDS_HELPBUTTON 0x0008u
#define FDS_APPLYBUTTON 0x0010u
#define FDS_PRELOAD_VOLINFO 0x0020u
#define FDS_MODELESS 0x0040u
#define FDS_INCLUDE_EAS 0x0080u
#define FDS_OPEN_DIALOG 0x0100u
#define FDS_SAVEAS_DIALOG 0x0200u
#define FDS_MULTIPLESEL 0x0400u
#define FDS_ENABLEFILELB 0x0800u
#define FDM_FILTER 0x1028u    // mp1 the file's name (PSZ); reply FALSE: not listed
#define FDM_VALIDATE 0x1029u  // mp1 the full name (PSZ); reply FALSE: the dialog stays up
#define FDM_ERROR 0x102Au
#define FDM_APPLY 0x102Bu     // mp1 the full name (PSZ): Apply took it, the record holds it; reply unused
#define CCHMAXPATH 260

struct FILEDLG {
  ULONG cbSize;            // sizeof(FILEDLG)
  ULONG fl;                // FDS_ flags
  std::uintptr_t ulUser;
  LONG lReturn;            // set by the dialog: the ending button
  LONG lSRC;               // set by the dialog: 0
  PSZ pszTitle;            // or null
  PSZ pszOKButton;         // or null
  PFNWP pfnDlgProc;        // or null
  PSZ pszIType;            // the type selected at start, or null
  PSZ* papszITypeList;     // types offered, ending with a null entry; or null
  PSZ pszIDrive;           // or null
  PSZ* papszIDriveList;    // as the type list
  HMODULE hMod;            // FDS_CUSTOM: the template's module
  CHAR szFullFile[CCHMAXPATH];  // in: the name or pattern; out: the chosen name
  PSZ* papszFQFilename;    // set by the dialog for FDS_MULTIPLESEL (WinFreeFileDlgList)
  ULONG ulFQFCount;        // set by the dialog
  USHORT usDlgId;          // FDS_CUSTOM: the template's id
  SHORT x, y;              // where the dialog goes (without FDS_CENTER)
  SHORT sEAType;           // set by the dialog: the chosen type's index, -1 none
};
typedef FILEDLG* PFILEDLG;

#define FNTS_CENTER 0x0001u
#define FNTS_CUSTOM 0x0002u
#define FNTS_HELPBUTTON 0x0008u
#define FNTS_APPLYBUTTON 0x0010u
#define FNTS_RESETBUTTON 0x0020u
#define FNTS_MODELESS 0x0040u
#define FNTS_INITFROMFATTRS 0x0080u
#define FNTS_BITMAPONLY 0x0100u
#define FNTS_VECTORONLY 0x0200u
#define FNTS_FIXEDWIDTHONLY 0x0400u
#define FNTS_PROPORTIONALONLY 0x0800u
#define FNTS_NOSYNTHESIZEDFONTS 0x1000u
#define FNTM_APPLY 0x102Cu     // Apply took the font chosen, the record holds it; reply unused
#define FTYPE_SCREEN 0x0004u   // flType: a screen font was chosen
#define FTYPE_PRINTER 0x0008u  // flType: a printer font was chosen

struct FONTDLG {
  ULONG cbSize;             // sizeof(FONTDLG)
  HPS hpsScreen;
  HPS hpsPrinter;
  PSZ pszTitle;
  PSZ pszPreview;
  PSZ pszPtSizeList;
  PFNWP pfnDlgProc;
  PSZ pszFamilyname;        // a buffer of usFamilyBufLen bytes
  LONG fxPointSize;         // 16.16
  ULONG fl;                 // FNTS_ flags
  ULONG flFlags;
  ULONG flType;             // set by the dialog: FTYPE_
  ULONG flTypeMask;
  ULONG flStyle;
  ULONG flStyleMask;
  LONG clrFore;
  LONG clrBack;
  std::uintptr_t ulUser;
  LONG lReturn;
  LONG lSRC;
  LONG lEmHeight;
  LONG lXHeight;
  LONG lExternalLeading;
  HMODULE hMod;
  FATTRS fAttrs;
  SHORT sNominalPointSize;
  USHORT usWeight;
  USHORT usWidth;
  SHORT x, y;
  USHORT usDlgId;
  USHORT usFamilyBufLen;
  USHORT usReserved;
};
typedef FONTDLG* PFONTDLG;

typedef HWND(PFNWINFILEDLG)(HWND, HWND, PFILEDLG);
typedef HWND(PFNWINFONTDLG)(HWND, HWND, PFONTDLG);
typedef BOOL(PFNWINFREEFILEDLGLIST)(PSZ*);

// ---- Tracking rectangles, the message position and the mouse pointer -----------
// What WinTrackRect tracks: the rectangle in the window's coordinates, which
// sides follow the pointer, and the limits it keeps to.
#define TF_LEFT 0x0001
#define TF_TOP 0x0002
#define TF_RIGHT 0x0004
#define TF_BOTTOM 0x0008
#define TF_MOVE 0x000F            // every side: the rectangle moves whole
#define TF_ALLINBOUNDARY 0x0080   // the rectangle stays inside rclBoundary
struct TRACKINFO {
  LONG cxBorder;    // the width of the tracking border
  LONG cyBorder;    // its height
  LONG cxGrid;      // steps the sides move in; 0 or 1: every pixel
  LONG cyGrid;
  LONG cxKeyboard;  // what one arrow key moves the sides (0: one pixel)
  LONG cyKeyboard;
  RECTL rclTrack;     // in: the start; out: the final rectangle
  RECTL rclBoundary;  // with TF_ALLINBOUNDARY
  POINTL ptlMinTrackSize;
  POINTL ptlMaxTrackSize;
  ULONG fs;         // TF_ flags
};
typedef TRACKINFO* PTRACKINFO;
// A modal tracking loop over the thread's queued mouse and keyboard input
// (taken from the queue, not dispatched): the sides named in fs follow the
// pointer from where it was at the message last taken and the arrow keys
// (cxKeyboard, cyKeyboard a press), within the size
// limits and, with TF_ALLINBOUNDARY, inside the boundary. TRUE with the
// final rectangle when a mouse button goes up or at Enter; FALSE, rectangle
// unchanged, at Esc or when the queue holds no more input. It takes the
// keys it uses (the arrows, Enter, Esc going down) wherever they wait in the
// line of keys before the next mouse message; every other key stays there,
// in its order, for the window that has the focus after the loop. hps may
// be 0.
BOOL WinTrackRect(HWND hwnd, HPS hps, PTRACKINFO pti);
// The mouse pointer shown: a system pointer (WinQuerySysPointer) or a loaded
// one; 0 hides it. The desktop argument must be HWND_DESKTOP.
BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptr);
HPOINTER WinQueryPointer(HWND hwndDesktop);

#endif
