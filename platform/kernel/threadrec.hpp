// The platform's record of every OS thread that has called it, the registry
// of live threads behind DosWaitThread, and the wait points where a thread
// honours another thread's request to end or to suspend it.
//
// A thread gets its record on its first platform call, or from
// DosCreateThread before it runs: the lowest thread id not in use, reused
// after the thread ends. Id 1 belongs to the process's main OS thread (the
// one whose OS thread id is the process id), so thread 1 is the process
// however the threads are ordered. Threads started through DosCreateThread
// and plain std::threads are treated alike: either kind ends, for
// DosWaitThread, when its OS thread ends.
#ifndef NEXA_KERNEL_THREADREC_HPP
#define NEXA_KERNEL_THREADREC_HPP

#include <nexa/base.h>
#include <nexa/kernel.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

namespace nexa::detail {

struct ThreadRecord {
  TID tid = 0;
  PID pid = 0;            // the process the thread acts for
  ERRORID lastError = 0;  // the window system's error record of this thread
  // What the record adds to the text of its code, such as which file and
  // line made a call fail and why; empty for the code's text alone.
  std::string lastErrorDetail;
  HAB hab = 0;            // the thread's anchor block: 0 until WinInitialize
  // What DosGetInfoBlocks hands out for this thread; its stack fields are
  // filled on the first call.
  TIB tib{};
  // The thread's current priority, NEXA_PRIORITY(class, level): the same
  // atomic as tib.tib_priority, so DosSetPriority from any thread shows at
  // once in the block the thread holds.
  std::atomic<ULONG>& priority = tib.tib_priority;

  // Unique for the life of the process, unlike the id: the owner of a
  // private mutex semaphore is known by it.
  std::uint64_t serial = 0;
  int osThread = 0;  // the OS thread id, once the thread has run

  // ---- Requests from other threads (guarded by `control`) ----
  std::mutex control;
  bool killRequested = false;
  // The thread is ending (killed, or DosExit): its stack unwinds. A kill
  // acts once: from here on a kill asks nothing more of it, so the
  // destructors that run on the way out may wait, send and post.
  bool ending = false;
  bool suspended = false;
  // Set with either request, cleared once the thread has honoured them all:
  // lets a wait point skip the lock while nothing is asked of the thread.
  std::atomic<bool> requestPending{false};
  // Stop is requested on it whenever a kill or suspend request arrives, so
  // that a wait in progress wakes. The thread replaces it once it has
  // honoured the requests (honourRequests).
  std::stop_source interrupt;
  std::condition_variable_any wake;  // suspension and DosSleep wait here

  // What the thread is doing, for tests (nexa::sim::threadState): blocked at
  // a wait point, or stopped by a suspension.
  std::atomic<int> blocked{0};
  std::atomic<bool> inSuspension{false};

  // ---- Kept by the registry, under its lock ----
  std::uint64_t endsSeen = 0;  // the next thread end DosWaitThread(0) reports
  bool inAnyWait = false;      // blocked in DosWaitThread for any thread
  bool anyWaitRefused = false; // released from that wait: no thread can end
  bool ended = false;

  ThreadRecord() { priority = NEXA_PRIORITY(PRTYC_REGULAR, 0); }
  ThreadRecord(const ThreadRecord&) = delete;
  ThreadRecord& operator=(const ThreadRecord&) = delete;
};

// The calling thread's record once it has one. The initial-exec model
// reaches it at a fixed offset from the thread pointer, without a call into
// the dynamic linker: the platform library is loaded with the program, never
// by dlopen.
#define NEXA_INITIAL_EXEC_TLS __attribute__((tls_model("initial-exec")))
extern constinit thread_local ThreadRecord* currentRecord NEXA_INITIAL_EXEC_TLS;

// Makes the calling thread's record (its first platform call).
ThreadRecord& makeCurrentThread();

// The calling thread's record, made on first use.
inline ThreadRecord& currentThread()
{
  if (ThreadRecord* record = currentRecord) [[likely]]
    return *record;
  return makeCurrentThread();
}

// The process id of this simulated process (the OS process id, kept so
// that asking costs no system call).
PID currentProcessId();

// The number of threads that hold a record now.
ULONG liveThreadCount();

// ---- Starting threads ----
// Makes the record of a thread that the caller is about to start, with its
// id taken now; `suspended` makes it wait for DosResumeThread before it
// runs anything.
std::shared_ptr<ThreadRecord> makeThreadRecord(bool suspended);
// Gives a record made by makeThreadRecord back when its thread could not be
// started: the id is free again and no waiter hears of it.
void discardThreadRecord(const std::shared_ptr<ThreadRecord>& record);
// Run first by a started thread: the record becomes the calling thread's.
void adoptThreadRecord(std::shared_ptr<ThreadRecord> record);

// The live record of thread `tid`, or none.
std::shared_ptr<ThreadRecord> findThread(TID tid);
// The records of every live thread.
std::vector<std::shared_ptr<ThreadRecord>> liveThreads();
// Adds a hold on the calling thread's record, which then outlives the thread
// until every hold is released; releasing answers false for a block no hold
// names.
void holdCurrentThreadRecord();
bool releaseThreadRecord(const TIB* block);

// DosWaitThread's work (see nexa/kernel.h for the rules): `*tid` is the
// thread to wait for, 0 for any (then set to the thread that ended).
APIRET waitForThread(TID* tid, bool wait);

// ---- Wait points ----
// Every platform call that can wait (sleeping, waiting for a thread, a
// semaphore, a queue, a message) is a wait point: killing or suspending
// another thread takes effect there. Such a call:
//   1. calls honourRequests() first, holding no lock of its own;
//   2. takes interruptToken() and waits on a std::condition_variable_any
//      with that token (the overloads taking a std::stop_token), so that a
//      request arriving during the wait wakes it;
//   3. when the wait returns because stop was requested, releases its own
//      locks and goes back to step 1, keeping its original deadline.
//
//     for (;;) {
//       nexa::detail::honourRequests();
//       auto token = nexa::detail::interruptToken();
//       std::unique_lock lock(queue.mutex);
//       if (queue.changed.wait(lock, token, [&] { return !queue.empty(); }))
//         return takeFirst(queue);
//     }
//
// honourRequests ends the calling thread when it was killed (its stack
// unwinds as for pthread_exit, so destructors run; a wait point must not be
// reached inside a noexcept function) and blocks it while it is suspended.
// The kill is taken as it acts: the wait points that the destructors reach
// as the stack unwinds wait as at any other time.
void honourRequests();
std::stop_token interruptToken();

// Marks the calling thread as blocked at a wait point for its lifetime, so
// that tests can see it (nexa::sim::threadState). Put one around the
// blocking wait of step 2.
class BlockedHere {
public:
  BlockedHere() : record(currentThread()) { ++record.blocked; }
  ~BlockedHere() { --record.blocked; }
  BlockedHere(const BlockedHere&) = delete;
  BlockedHere& operator=(const BlockedHere&) = delete;

private:
  ThreadRecord& record;
};

// Ends the calling thread now, as DosExit does; thread 1 ends the process
// with `code`. The thread counts as ending from here on (ThreadRecord::ending).
[[noreturn]] void endCallingThread(ULONG code);
// Whether the calling thread is ending (its stack unwinding).
bool callingThreadIsEnding();

// Called on a thread that is ending, before any waiter hears of it: the
// mutex semaphores it owns become free.
void releaseMutexSemsOf(std::uint64_t serial);

}  // namespace nexa::detail

#endif
