// The entry of every platform call: the call log and fault injection.
#ifndef NEXA_KERNEL_CALLS_HPP
#define NEXA_KERNEL_CALLS_HPP

#include "kernel/threadrec.hpp"
#include <nexa/base.h>

#include <atomic>
#include <string>

namespace nexa::detail {

// What a call must do instead of its work, when a test asked it to fail.
struct Injected {
  bool fail = false;
  APIRET rc = 0;       // for Dos calls: the return code to answer
  ERRORID error = 0;   // for Win calls: the error id to set
  explicit operator bool() const { return fail; }
};

// Set while calls are logged or failures are queued: without it a call
// passes the entry with this one load (every message send comes through).
extern std::atomic<bool> callsWatched;

// The entry's work while calls are watched: logging and injected failures.
Injected enterWatchedCall(const char* name);

// Called first by every platform call with its own name ("DosGetMessage"):
// records the call in the log while logging is on, and answers the failure
// injected for it, if any (each injection is used once). Every platform call
// makes the calling thread's record, so that the thread counts as live (and,
// for DosWaitThread, ends) from its first call.
inline Injected enterCall(const char* name)
{
  currentThread();
  // Relaxed: whoever starts watching does so before the calls it watches
  // (a test, on this thread or ordered with it); the slow path takes the
  // state's mutex.
  if (!callsWatched.load(std::memory_order_relaxed)) [[likely]]
    return {};
  return enterWatchedCall(name);
}

// Sets the calling thread's window-system error record; every failing Win
// call uses this. An id of 0 clears it. The detail, when given, follows the
// code's text in the record's message (WinGetErrorInfo).
void setWinError(ERRORID error, std::string detail = {});

}  // namespace nexa::detail

#endif
