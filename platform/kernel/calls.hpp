// The entry of every platform call: the call log and fault injection.
#ifndef NEXA_KERNEL_CALLS_HPP
#define NEXA_KERNEL_CALLS_HPP

#include <nexa/base.h>

#include <string>

namespace nexa::detail {

// What a call must do instead of its work, when a test asked it to fail.
struct Injected {
  bool fail = false;
  APIRET rc = 0;       // for Dos calls: the return code to answer
  ERRORID error = 0;   // for Win calls: the error id to set
  explicit operator bool() const { return fail; }
};

// Called first by every platform call with its own name ("DosGetMessage"):
// records the call in the log while logging is on, and answers the failure
// injected for it, if any (each injection is used once).
Injected enterCall(const char* name);

// Sets the calling thread's window-system error record; every failing Win
// call uses this. An id of 0 clears it. The detail, when given, follows the
// code's text in the record's message (WinGetErrorInfo).
void setWinError(ERRORID error, std::string detail = {});

}  // namespace nexa::detail

#endif
