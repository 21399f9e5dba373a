// istthrd.hpp: the record behind every IThread and the process-wide table
// of records.
//
// Every thread that uses the library has one record in the table: threads
// the library started, and threads it adopted when they first asked for
// their IThread (plain std::threads, the process's first thread). Threads
// the library started remove their own record when their function returns;
// a watcher thread removes the records of adopted threads when they end.
//
// Locks: the table's private resource (arrayLock) guards the table, the
// decision to fill the lookup cache, the watcher flag, the named values and
// the debug text. The process critical section guards cursor steps. The
// table's resource is always taken before the critical section, never inside
// it. The lookup cache is each thread's own and needs no lock: it holds the
// calling thread's record with the stamp it was found under, and counts only
// while the stamp is unchanged (every removal from the table advances it).
#ifndef ISTTHRD_HPP
#define ISTTHRD_HPP

#include <iapp.hpp>
#include <ihandle.hpp>
#include <irefcnt.hpp>
#include <istring.hpp>
#include <iwincoll.hpp>

#include <atomic>
#include <cstdint>

class IPrivateResource;
class IThreadFn;
struct TIB;

class IStartedThread : public IRefCounted {
public:
  // One named per-thread value.
  struct Variable {
    IString key;
    IString value;
  };
  enum { maximumVariables = 2 };

  // A record with the class-wide defaults of IThread; one use, the creator's.
  explicit IStartedThread(const IThreadId& id);
  ~IStartedThread() override;

  IString debugText() const override;

  // The record of a thread, with one use added for the caller: from the
  // one-entry cache, else from the table, else a new record for a live
  // thread the library adopts. Library error 46 when no such thread lives.
  static IStartedThread* locate(const IThreadId& id);
  // The calling thread's record, without a use for the caller (the table's
  // keeps it): from the calling thread's cache, else as locate finds it.
  static IStartedThread* current();
  // Thread 1 and the calling thread are alive; another while the system
  // says it has not ended.
  static IBase::Boolean isAlive(const IThreadId& id);
  // Started here, or adopted and still alive (asked anew on every call).
  IBase::Boolean isStarted();
  // Enters the record in the first free slot, growing the table when full.
  void addToArray();
  // The end-of-thread clean-up: the record loses its function and leaves
  // the table; id, settings, window set and named values stay.
  void threadEnded();
  // The clean-up of a thread made to end (IThread::stop, ICurrentThread::
  // exit), whose stack may still unwind: as threadEnded, but the record
  // stays in the table, so that the destructors the thread runs on its way
  // out still find their thread's record and window set. It leaves the
  // table once the thread has gone: the thread body's end takes it out
  // (bodyEnded), or, for a thread the library did not start, the watcher.
  void threadEnding();
  // Run by the thread body as it goes, however it goes: a record that
  // threadEnding left in the table for the thread `ownId` leaves it now,
  // unless the record was started again meanwhile.
  void bodyEnded(unsigned long ownId);
  // The use held for the message queue `queue` goes, if the record still
  // holds that queue (0 holds none): the queue was destroyed, or ends with
  // the thread.
  void forgetMessageQueue(std::uint32_t queue);
  // The thread's message queue ends with the thread.
  void messageQueueEnded() { forgetMessageQueue(hmq.load()); }
  // The thread's information block, once the thread itself asked for it;
  // the record keeps it readable for its own life.
  struct TIB* tib();

  // Advances the stamp, which empties every thread's lookup cache and
  // invalidates every cursor.
  static void invalidateCache();
  // Starts the watcher thread unless it runs.
  static void watch();
  // The table's lock, made on first use and never freed.
  static IPrivateResource& arrayLock();

  // Advanced by every clean-up; cursors compare against it.
  static std::atomic<std::uint32_t> stamp;

private:
  friend class IThread;
  friend class ICurrentThread;

  static void watcher(std::uintptr_t);
  static IStartedThread* findInTable(unsigned long id);
  // Caches the calling thread's record found under `stampBefore`.
  static void setCache(unsigned long id, IStartedThread* record, std::uint32_t stampBefore);
  static IBase::Boolean adoptedThreadsLeft();
  static void cleanUpEndedThread(unsigned long id);
  void removeFromArray();
  // Under the table lock: the record runs no thread any more; answers the
  // function it held, for the caller to let go after the lock.
  IReference<IThreadFn> endRun();
  // Run by the thread body on the new thread: stores the thread's id and
  // information block, and cleans up any record left by an ended thread
  // that had the same id (ids are reused).
  void threadBegins();
  // The function to run, taken under the table lock.
  IReference<IThreadFn> function();

  // Flags and settings are written by the thread that owns the operation
  // and read from any thread, hence atomic; the rest is under the table lock.
  std::atomic<std::uint32_t> id;
  std::atomic<std::uint32_t> hmq;
  std::atomic<std::int32_t> autoInitQW;
  std::atomic<std::int32_t> started;
  std::atomic<std::int32_t> startedHere;
  std::atomic<std::int32_t> qwStartedHere;
  std::atomic<std::int32_t> inMsgLoop;
  std::atomic<std::int32_t> inArray;
  std::atomic<std::int32_t> queueSize;
  std::atomic<std::uint32_t> stkSize;
  std::atomic<IApplication::PriorityClass> priorityClass;
  std::atomic<std::int32_t> priorityLevel;
  IReference<IThreadFn> fnObj;
  std::uint32_t slot;
  std::atomic<IWindowWindowSet*> windowList;
  std::atomic<struct TIB*> pTIB;
  // The block the record holds, so that it stays readable by any thread
  // until the record goes, even after the thread ended.
  struct TIB* heldTIB = nullptr;
  std::uint32_t variableCount;
  Variable variables[maximumVariables];
};

#endif
