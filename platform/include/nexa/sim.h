// nexa/sim.h: the simulation interface. Tests and example programs use it to
// act as the person at the screen and as other processes, and to look inside
// the platform. No library code calls it.
#ifndef NEXA_SIM_H
#define NEXA_SIM_H

#include <nexa/base.h>

#include <string>
#include <vector>

namespace nexa::sim {

// ---- Call log ----------------------------------------------------------
struct LoggedCall {
  std::string name;  // "DosGetMessage", "WinSendMsg", ...
  TID thread;        // the thread that made the call
};

// Starts a fresh log of every platform call made from now on.
void startCallLog();
// Stops logging and hands over what was logged.
std::vector<LoggedCall> stopCallLog();

// ---- Fault injection ---------------------------------------------------
// Makes the next call named `call` fail: a Dos call answers `rc`, a Win call
// sets `error` in the caller's error record and answers its failure value.
// Injections queue up; each is used once.
void failNextCall(const char* call, APIRET rc, ERRORID error = 0);
void clearInjectedFailures();

// ---- Counts ------------------------------------------------------------
// Threads that hold a platform record now.
ULONG liveThreadCount();
// Windows that exist now (the desktop and the object window not counted).
ULONG liveWindowCount();
// Message queues that exist now.
ULONG liveQueueCount();

// ---- Message spy ---------------------------------------------------------
// One message as a window procedure received it.
struct SpiedMessage {
  HWND window;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  MRESULT reply;  // 0 while the procedure runs, and when it threw
  bool sent;      // sent (WinSendMsg, and what the system sends) or posted (dispatched)
  TID from;       // the sending or posting thread
  bool threw;     // the procedure let an exception out
};

// Starts recording the messages of one window (its earlier record is
// dropped). Window 0 records every window, those created later included.
void startSpy(HWND window);
// What was recorded for the window so far, in arrival order (a message is
// recorded when its procedure is called, so a message sent during another
// comes after it). Window 0: every record, of all windows.
std::vector<SpiedMessage> readSpy(HWND window);
// Stops recording the window and hands over its record. Window 0 stops all
// recording and hands over everything.
std::vector<SpiedMessage> stopSpy(HWND window);

// ---- Message loop helpers --------------------------------------------------
// Gets and dispatches the calling thread's messages (serving sends) until
// none is left; a WM_QUIT stops it and stays in the queue. Answers the number
// of messages dispatched.
ULONG pumpMessages();

}  // namespace nexa::sim

#endif
