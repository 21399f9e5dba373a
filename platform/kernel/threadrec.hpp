// The platform's record of every OS thread that has called it.
//
// A thread gets its record on its first platform call: the lowest thread id
// not in use (1 for the first thread of the process), reused after the thread
// ends. Threads started through DosCreateThread and plain std::threads are
// treated alike.
#ifndef NEXA_KERNEL_THREADREC_HPP
#define NEXA_KERNEL_THREADREC_HPP

#include <nexa/base.h>

namespace nexa::detail {

struct ThreadRecord {
  TID tid = 0;
  PID pid = 0;
  ERRORID lastError = 0;  // the window system's error record of this thread
  HAB hab = 0;            // the thread's anchor block: 0 until WinInitialize
};

// The calling thread's record, made on first use.
ThreadRecord& currentThread();

// The process id of this simulated process (the OS process id).
PID currentProcessId();

// The number of threads that hold a record now.
ULONG liveThreadCount();

}  // namespace nexa::detail

#endif
