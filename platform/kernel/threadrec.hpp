// The platform's record of every OS thread that has called it.
//
// A thread gets its record on its first platform call: the lowest thread id
// not in use (1 for the first thread of the process), reused after the thread
// ends. Threads started through DosCreateThread and plain std::threads are
// treated alike.
#ifndef NEXA_KERNEL_THREADREC_HPP
#define NEXA_KERNEL_THREADREC_HPP

#include <nexa/base.h>
#include <nexa/kernel.h>

namespace nexa::detail {

struct ThreadRecord {
  TID tid = 0;
  PID pid = 0;
  ERRORID lastError = 0;  // the window system's error record of this thread
  HAB hab = 0;            // the thread's anchor block: 0 until WinInitialize
  // What DosGetInfoBlocks hands out for this thread; its stack fields are
  // filled on the first call.
  TIB tib{};
  // The thread's current priority, NEXA_PRIORITY(class, level): the same
  // atomic as tib.tib_priority, so DosSetPriority from any thread shows at
  // once in the block the thread holds.
  std::atomic<ULONG>& priority = tib.tib_priority;

  ThreadRecord() { priority = NEXA_PRIORITY(PRTYC_REGULAR, 0); }
  ThreadRecord(const ThreadRecord&) = delete;
  ThreadRecord& operator=(const ThreadRecord&) = delete;
};

// The calling thread's record, made on first use.
ThreadRecord& currentThread();

// The process id of this simulated process (the OS process id).
PID currentProcessId();

// The number of threads that hold a record now.
ULONG liveThreadCount();

}  // namespace nexa::detail

#endif
