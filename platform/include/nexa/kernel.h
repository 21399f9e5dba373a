// nexa/kernel.h: the operating system's kernel services.
#ifndef NEXA_KERNEL_H
#define NEXA_KERNEL_H

#include <nexa/base.h>

#include <cstdint>

// ---- Shared memory -----------------------------------------------------
// Access and allocation flags of memory blocks.
enum : ULONG {
  PAG_READ = 0x0001,
  PAG_WRITE = 0x0002,
  PAG_EXECUTE = 0x0004,
  PAG_COMMIT = 0x0010,
  OBJ_GETTABLE = 0x0100,  // any process may take access with DosGetSharedMem
  OBJ_GIVEABLE = 0x0200,  // a process with access may give it to another
};

// Allocates a shared block of `size` bytes, zero-filled, for the calling
// process, and answers its base address in `*base`. Blocks are unnamed (a
// name answers ERROR_INVALID_NAME) and always committed at once. The flags
// take at least one of PAG_READ and PAG_WRITE, which become the caller's
// access; a size of 0 or an unknown flag answers ERROR_INVALID_PARAMETER.
APIRET DosAllocSharedMem(PPVOID base, PCSZ name, ULONG size, ULONG flags);

// Gives process `pid` access (PAG_READ and/or PAG_WRITE) to the giveable
// block at `base`, which the caller must be able to access. Answers
// ERROR_INVALID_ADDRESS for an address that is no block's base,
// ERROR_ACCESS_DENIED when the caller has no access or the block is not
// giveable, ERROR_INVALID_PROCID for a process that does not exist.
APIRET DosGiveSharedMem(PVOID base, PID pid, ULONG flags);

// Takes access for the calling process to the gettable block at `base`
// (ERROR_ACCESS_DENIED when it is not gettable).
APIRET DosGetSharedMem(PVOID base, ULONG flags);

// Ends the calling process's access to the block at `base`; the block is
// freed when the last process with access ends its access. Answers
// ERROR_INVALID_ADDRESS for an unknown address and ERROR_ACCESS_DENIED when
// the caller had no access.
APIRET DosFreeMem(PVOID base);

// ---- Threads -----------------------------------------------------------
// Thread ids are small numbers: 1 is the process's main thread, every other
// thread takes the lowest free id from 2, and an ended thread's id is free
// for the next thread. Every OS thread that calls the platform is a thread
// here, also one the platform did not start.

// A thread's entry: one pointer-wide argument (an address fits).
typedef void (*PFNTHREAD)(std::uintptr_t argument);

// Flags of DosCreateThread.
enum : ULONG {
  CREATE_READY = 0,      // the thread runs at once
  CREATE_SUSPENDED = 1,  // the thread waits for DosResumeThread before it runs
};

// Starts a thread on `entry(argument)` and answers its id in `*tid` before
// the thread runs. `stackSize` is the least stack it gets (the platform
// gives at least 1 MiB, since sanitizer builds need deep stacks). The thread
// ends when `entry` returns, or through DosExit or DosKillThread.
// ERROR_INVALID_PARAMETER for a null pointer or an unknown flag,
// ERROR_NOT_ENOUGH_MEMORY when no OS thread could be started.
APIRET DosCreateThread(PTID tid, PFNTHREAD entry, std::uintptr_t argument, ULONG flags,
                       ULONG stackSize);

// The run-time's thread start: starts `entry(argument)` on a new thread with
// at least `stackSize` bytes of stack, as DosCreateThread. `stack` is the
// stack address, which the system chooses: it must be null. Answers the new
// thread's id, or -1 when no thread was started.
int VrtBeginThread(void (*entry)(void* argument), void* stack, unsigned long stackSize,
                   void* argument);

// Waits for a thread to end. `*tid` names the thread, or is 0 for any thread;
// `option` is DCWW_WAIT or DCWW_NOWAIT.
// One thread: NO_ERROR when it ended while the caller waited;
// ERROR_THREAD_NOT_TERMINATED when it is alive and the caller does not wait
// (also for the caller's own id); ERROR_INVALID_THREADID when no live thread
// has the id (it has ended, or never existed) or a thread would wait for
// itself.
// Any thread: each thread is told of every thread end after its record was
// made, once, oldest first, in `*tid`; so two threads waiting at once are
// both told of the same end, and no end is lost between two calls (of the
// last 65536 ends: a thread that falls further behind misses the oldest).
// With none to tell: ERROR_THREAD_NOT_TERMINATED for DCWW_NOWAIT while
// another thread can still end, else a wait; ERROR_INVALID_THREADID when no
// other thread can end by itself (there is none, or every other one is
// waiting for any thread too, which then also answers ERROR_INVALID_THREADID).
// A waiting call is a wait point (see DosKillThread).
APIRET DosWaitThread(PTID tid, ULONG option);

// Lets the calling thread sleep `milliseconds`; 0 only yields. A wait point.
APIRET DosSleep(ULONG milliseconds);

// What DosExit ends.
enum : ULONG {
  EXIT_THREAD = 0,
  EXIT_PROCESS = 1,
};
// Ends the calling thread, or the process with `result` as its exit code.
// Thread 1 ending ends the process. The thread's stack unwinds, so its
// destructors run; the calling thread must not be inside a noexcept
// function.
[[noreturn]] void DosExit(ULONG action, ULONG result);

// Kill, suspend and resume are cooperative for another thread: the request
// is marked at once and takes effect at the thread's next wait point (a
// platform call that can wait: DosSleep, DosWaitThread, waiting on a
// semaphore or a queue, getting a message), also when it is waiting there
// already. A thread that never reaches a wait point runs on. For the calling
// thread they act at once.
// DosKillThread: the thread ends as with DosExit. Thread 1 cannot be killed
// (it is the process); ERROR_INVALID_THREADID for it and for an id with no
// live thread.
APIRET DosKillThread(TID tid);
// DosSuspendThread: the thread stops until DosResumeThread; suspending a
// suspended thread changes nothing (one resume ends any number of
// suspends). A killed thread that is suspended still ends.
APIRET DosSuspendThread(TID tid);
// ERROR_NOT_FROZEN when the thread is not suspended.
APIRET DosResumeThread(TID tid);

// Priority: a class and a level. A thread's priority word (in its thread
// information block) holds the class in the high byte and the level, 0 to
// 31, in the low byte. New threads start at PRTYC_REGULAR, level 0.
enum : ULONG {
  PRTYS_PROCESS = 0,      // every thread of the process `id` (0: the caller's)
  PRTYS_PROCESSTREE = 1,  // the same: the platform has no child processes
  PRTYS_THREAD = 2,       // the thread `id` of the calling process (0: the caller)
};
enum : ULONG {
  PRTYC_NOCHANGE = 0,
  PRTYC_IDLETIME = 1,
  PRTYC_REGULAR = 2,
  PRTYC_TIMECRITICAL = 3,
  PRTYC_FOREGROUNDSERVER = 4,
};
constexpr LONG PRTYD_MINIMUM = -31;
constexpr LONG PRTYD_MAXIMUM = 31;
// How the delta combines: a class other than PRTYC_NOCHANGE sets that class
// and the level to `delta` (from 0); PRTYC_NOCHANGE keeps the class and adds
// `delta` to the present level. The level is held within 0..31.
// ERROR_INVALID_SCOPE, ERROR_INVALID_PCLASS, ERROR_INVALID_PDELTA for values
// out of range; ERROR_INVALID_THREADID, ERROR_INVALID_PROCID for an unknown
// id. The platform records the priority; it does not schedule by it.
APIRET DosSetPriority(ULONG scope, ULONG priorityClass, LONG delta, ULONG id);

// ---- Semaphores ----------------------------------------------------------
// Time-outs of the semaphore waits, in milliseconds.
constexpr ULONG SEM_IMMEDIATE_RETURN = 0;
constexpr ULONG SEM_INDEFINITE_WAIT = 0xFFFFFFFFu;

// Semaphore names begin with "\SEM32\" (compared without regard to case, as
// the whole name is); a null name makes a private semaphore. Other names
// answer ERROR_INVALID_NAME. Handles are numbers never used again in the
// process. Each create and each open of a handle needs its own close: a name
// opened again in the same process answers the handle it already has.
// Creating a name that exists answers ERROR_DUPLICATE_NAME; opening one that
// does not answers ERROR_SEM_NOT_FOUND. Opening with a null name opens the
// handle given in `*handle` once more. `attributes` must be 0. A forked
// child starts with no semaphore handles: it opens names itself.

// Mutex semaphores. A named mutex is one object for every OS process of the
// user that opens the name. The owner may request it again; each request
// needs its own release. A thread that ends while it owns a mutex gives it
// up: the next request gets it and answers NO_ERROR (the owner's work under
// the mutex may be unfinished). For a named mutex the same holds when the
// owning process dies.
APIRET DosCreateMutexSem(PCSZ name, PHMTX handle, ULONG attributes, BOOL owned);
APIRET DosOpenMutexSem(PCSZ name, PHMTX handle);
// Waits at most `timeout` ms (SEM_IMMEDIATE_RETURN, SEM_INDEFINITE_WAIT) for
// ownership: ERROR_TIMEOUT when it did not come. A wait point.
APIRET DosRequestMutexSem(HMTX handle, ULONG timeout);
// ERROR_NOT_OWNER when the caller does not own it.
APIRET DosReleaseMutexSem(HMTX handle);
// ERROR_SEM_BUSY when the last close finds it owned or waited for.
APIRET DosCloseMutexSem(HMTX handle);

// Event semaphores: posted or reset, with a count of posts since the last
// reset. Named event semaphores are shared among the threads of this
// process only. `posted` makes it start posted (count 1).
APIRET DosCreateEventSem(PCSZ name, PHEV handle, ULONG attributes, BOOL posted);
APIRET DosOpenEventSem(PCSZ name, PHEV handle);
// Adds a post and wakes every waiter; ERROR_ALREADY_POSTED when it was posted
// already (the post still counts), ERROR_TOO_MANY_POSTS at 65535 posts.
APIRET DosPostEventSem(HEV handle);
// Answers the post count in `*count` and resets it; ERROR_ALREADY_RESET when
// it was not posted.
APIRET DosResetEventSem(HEV handle, PULONG count);
// Waits at most `timeout` ms until it is posted (it stays posted):
// ERROR_TIMEOUT when it was not. A wait point.
APIRET DosWaitEventSem(HEV handle, ULONG timeout);
// ERROR_SEM_BUSY when the last close finds a thread waiting on it.
APIRET DosCloseEventSem(HEV handle);

#endif
