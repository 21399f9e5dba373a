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

// ---- Window-system errors ----------------------------------------------
// Sets the calling thread's pending error (0 clears it), as a failing Win
// call would.
void setWinError(ERRORID error);
// The calling thread's pending error, without clearing it.
ERRORID pendingWinError();

// ---- Drives ------------------------------------------------------------
// The host path behind a path with a drive letter ("C:\NEXA\SYSTEM\X.MSG"
// under NEXA_ROOT), the path itself when it has no drive letter, or an empty
// string when it would leave its drive's folder.
std::string hostPath(const char* path);

// ---- Counts ------------------------------------------------------------
// Threads that hold a platform record now.
ULONG liveThreadCount();

}  // namespace nexa::sim

#endif
