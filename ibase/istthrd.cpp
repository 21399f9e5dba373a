// istthrd.cpp: the started-thread records, their table with its one-entry
// lookup cache, the watcher thread and the cursor over the table.
#include <istthrd.hpp>

#include <icritsec.hpp>
#include <iexchelp.hpp>
#include <ireslock.hpp>
#include <ithread.hpp>

#include <nexa/kernel.h>

#include <cstring>

namespace {

// The table: a heap array of record pointers, null for an empty slot. It
// grows to 2n+1 slots when full and never shrinks. Changed under the table
// lock and, so that cursors may read it, inside the critical section too.
IStartedThread** threads = nullptr;
std::uint32_t arraySize = 0;

// The calling thread's lookup cache: its own record, and the stamp read
// before the record was found in the table. Only the thread's own record is
// cached, since another thread's may be removed and deleted at any time.
struct LookupCache {
  unsigned long id = 0;
  IStartedThread* record = nullptr;
  std::uint32_t stamp = 0;
};
constinit thread_local LookupCache lookupCache [[gnu::tls_model("initial-exec")]];

IStartedThread* cachedRecord()
{
  return lookupCache.record && lookupCache.stamp == IStartedThread::stamp.load(std::memory_order_acquire)
             ? lookupCache.record
             : nullptr;
}

// Whether the watcher thread runs; under the table lock.
bool watcherStarted = false;

constexpr ULONG watcherStackSize = 16384;

}  // namespace

std::atomic<std::uint32_t> IStartedThread::stamp{1};

IStartedThread::IStartedThread(const IThreadId& anId)
    : id(anId.handleValue()),
      hmq(0),
      autoInitQW(IThread::defaultAutoInitQW()),
      started(anId.handleValue() != 0 ? 1 : 0),
      startedHere(0),
      qwStartedHere(0),
      inMsgLoop(0),
      inArray(0),
      queueSize(static_cast<std::int32_t>(IThread::defaultQueueSize())),
      stkSize(static_cast<std::uint32_t>(IThread::defaultStackSize())),
      priorityClass(IApplication::noChange),
      priorityLevel(-1),
      slot(0),
      windowList(nullptr),
      pTIB(nullptr),
      variableCount(0)
{
}

IStartedThread::~IStartedThread()
{
  if (heldTIB)
    DosReleaseInfoBlock(heldTIB);
}

IPrivateResource& IStartedThread::arrayLock()
{
  // Made once, safely, and never freed: threads may use it until the
  // process ends.
  static IPrivateResource* lock = new IPrivateResource;
  return *lock;
}

// ---- Lookup ----------------------------------------------------------------

IStartedThread* IStartedThread::findInTable(unsigned long anId)
{
  for (std::uint32_t index = 0; index < arraySize; ++index)
    if (threads[index] && threads[index]->id.load() == anId)
      return threads[index];
  return nullptr;
}

void IStartedThread::setCache(unsigned long anId, IStartedThread* record, std::uint32_t stampBefore)
{
  if (anId == IThread::currentId().handleValue())
    lookupCache = {anId, record, stampBefore};
}

IStartedThread* IStartedThread::current()
{
  if (IStartedThread* record = cachedRecord()) [[likely]]
    return record;
  IStartedThread* record = locate(IThread::currentId());
  record->removeRef();
  return record;
}

IStartedThread* IStartedThread::locate(const IThreadId& anId)
{
  unsigned long wanted = anId.handleValue();
  if (IStartedThread* record = cachedRecord(); record && lookupCache.id == wanted) {
    record->addRef();
    return record;
  }

  IResourceLock tableLock(arrayLock());
  const std::uint32_t stampBefore = stamp.load();
  if (IStartedThread* found = findInTable(wanted)) {
    found->addRef();
    setCache(wanted, found, stampBefore);
    return found;
  }
  if (!isAlive(anId))
    ITHROWLIBRARYERROR(46, "ithread", "IStartedThread::locate(const IThreadId&)",
                       IExceptionHelper::invalidParameter, IException::recoverable);

  // A live thread the library did not start: adopt it.
  IStartedThread* record = new IStartedThread(anId);
  record->addToArray();
  setCache(wanted, record, stampBefore);
  if (wanted != 1) {
    try {
      watch();
    } catch (...) {
      record->removeRef();  // the table keeps the record
      throw;
    }
  }
  return record;
}

IBase::Boolean IStartedThread::isAlive(const IThreadId& anId)
{
  TID wanted = static_cast<TID>(anId.handleValue());
  if (wanted == 0)
    return false;
  if (wanted == 1 || wanted == IThread::currentId().handleValue())
    return true;
  return DosWaitThread(&wanted, DCWW_NOWAIT) == ERROR_THREAD_NOT_TERMINATED;
}

IBase::Boolean IStartedThread::isStarted()
{
  if (startedHere.load())
    return true;
  if (started.load()) {
    IBase::Boolean alive = isAlive(IThreadId(id.load()));
    started = alive ? 1 : 0;
    return alive;
  }
  return false;
}

struct TIB* IStartedThread::tib()
{
  if (!pTIB.load()) {
    // Only the thread itself can give its block; it is held for the record.
    PTIB callers = nullptr;
    if (DosGetInfoBlocks(&callers, nullptr) == NO_ERROR && callers &&
        callers->tib_tid == id.load()) {
      if (!heldTIB && DosHoldInfoBlock(&callers) == NO_ERROR)
        heldTIB = callers;
      if (heldTIB == callers)
        pTIB = callers;
    }
  }
  return pTIB.load();
}

// ---- Entering and removing -------------------------------------------------

void IStartedThread::addToArray()
{
  IResourceLock tableLock(arrayLock());
  if (inArray.load())
    return;

  std::uint32_t free = 0;
  while (free < arraySize && threads[free])
    ++free;
  IStartedThread** grown = nullptr;
  std::uint32_t grownSize = arraySize;
  if (free == arraySize) {
    grownSize = 2 * arraySize + 1;
    grown = new IStartedThread*[grownSize]();
    if (arraySize)
      std::memcpy(grown, threads, arraySize * sizeof(IStartedThread*));
  }

  addRef();  // the table's use
  IStartedThread** old = nullptr;
  {
    ICritSecLock inside;
    if (grown) {
      old = threads;
      threads = grown;
      arraySize = grownSize;
    }
    threads[free] = this;
  }
  delete[] old;
  slot = free;
  inArray = 1;
  started = 1;
}

void IStartedThread::removeFromArray()
{
  IResourceLock tableLock(arrayLock());
  if (!inArray.load())
    return;
  {
    ICritSecLock inside;
    threads[slot] = nullptr;
  }
  inArray = 0;
  slot = 0;
  // Before the table's use goes, so that the cache never names a deleted
  // record.
  invalidateCache();
  removeRef();  // the table's use: may delete this record
}

void IStartedThread::invalidateCache()
{
  ++stamp;
}

IReference<IThreadFn> IStartedThread::endRun()
{
  started = 0;
  startedHere = 0;
  IReference<IThreadFn> function = fnObj;
  fnObj = IReference<IThreadFn>();
  pTIB = nullptr;
  return function;
}

void IStartedThread::threadEnded()
{
  // The function object is let go after the table lock, so that its
  // destructor may use the table.
  IReference<IThreadFn> function;
  invalidateCache();
  IResourceLock tableLock(arrayLock());
  function = endRun();
  removeFromArray();  // may delete this record: the last step
}

void IStartedThread::threadEnding()
{
  IReference<IThreadFn> function;  // let go after the table lock, as above
  invalidateCache();
  IResourceLock tableLock(arrayLock());
  function = endRun();
}

void IStartedThread::bodyEnded(unsigned long ownId)
{
  IResourceLock tableLock(arrayLock());
  if (inArray && !startedHere.load() && id.load() == ownId)
    threadEnded();
}

void IStartedThread::forgetMessageQueue(std::uint32_t queue)
{
  if (queue != 0 && hmq.compare_exchange_strong(queue, 0))
    removeRef();
}

void IStartedThread::threadBegins()
{
  unsigned long own = IThread::currentId().handleValue();
  IResourceLock tableLock(arrayLock());
  id = static_cast<std::uint32_t>(own);
  tib();
  for (std::uint32_t index = 0; index < arraySize; ++index) {
    IStartedThread* record = threads[index];
    if (record && record != this && record->id.load() == own)
      record->threadEnded();
  }
}

IReference<IThreadFn> IStartedThread::function()
{
  IResourceLock tableLock(arrayLock());
  return fnObj;
}

// ---- The watcher -----------------------------------------------------------

void IStartedThread::watch()
{
  IResourceLock tableLock(arrayLock());
  if (watcherStarted)
    return;
  TID watcherId = 0;
  APIRET rc = DosCreateThread(&watcherId, &IStartedThread::watcher, 0, CREATE_READY,
                              watcherStackSize);
  if (rc != NO_ERROR)
    ITHROWSYSTEMERROR(rc, "DosCreateThread", "ithread", "IStartedThread::watch()",
                      IExceptionHelper::accessError, IException::unrecoverable);
  watcherStarted = true;
}

IBase::Boolean IStartedThread::adoptedThreadsLeft()
{
  // Thread 1 is the process: the watcher does not wait for it.
  for (std::uint32_t index = 0; index < arraySize; ++index) {
    IStartedThread* record = threads[index];
    if (record && !record->startedHere.load() && record->id.load() != 1)
      return true;
  }
  return false;
}

void IStartedThread::cleanUpEndedThread(unsigned long endedId)
{
  // A record whose id a new thread has taken meanwhile belongs to that
  // thread now: only a record of a thread that is gone is cleaned up.
  if (isAlive(IThreadId(endedId)))
    return;
  for (std::uint32_t index = 0; index < arraySize; ++index) {
    IStartedThread* record = threads[index];
    if (record && record->id.load() == endedId)
      record->threadEnded();
  }
}

void IStartedThread::watcher(std::uintptr_t)
{
  for (;;) {
    TID ended = 0;
    bool waited = DosWaitThread(&ended, DCWW_WAIT) == NO_ERROR;
    IResourceLock tableLock(arrayLock());
    if (waited)
      cleanUpEndedThread(ended);
    // Deciding to leave and clearing the flag happen under the table lock,
    // so a thread adopted meanwhile is either seen here or starts a new
    // watcher.
    if (!waited || !adoptedThreadsLeft()) {
      watcherStarted = false;
      return;
    }
  }
}

// ---- Debug text ------------------------------------------------------------

namespace {

IString signedText(long value)
{
  return IString(value);
}

IString addressText(const void* address)
{
  return IString(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(address)));
}

}  // namespace

IString IStartedThread::debugText() const
{
  IResourceLock tableLock(arrayLock());
  return IString("IStartedThread(") + IVBase::debugText() +
         ",useCount=" + IString(static_cast<unsigned long>(useCount())) +
         ",id=" + IThreadId(id.load()).debugText() +
         ",hmq=" + IMessageQueueHandle(hmq.load()).debugText() +
         ",inArray=" + signedText(inArray.load()) +
         ",started=" + signedText(started.load()) +
         ",startedHere=" + signedText(startedHere.load()) +
         ",qwStartedHere=" + signedText(qwStartedHere.load()) +
         ",autoInitQW=" + signedText(autoInitQW.load()) +
         ",slot=" + IString(static_cast<unsigned long>(slot)) +
         ",pTIB=" + addressText(pTIB.load()) +
         ",queueSize=" + signedText(queueSize.load()) +
         ",stkSize=" + IString(static_cast<unsigned long>(stkSize.load())) +
         ",priorityClass=" + signedText(priorityClass.load()) +
         ",priorityLevel=" + signedText(priorityLevel.load()) +
         ",fnObj=" + addressText(fnObj.valueOf()) +
         ",windowList=" + addressText(windowList.load()) + ")";
}

// ---- IThread::Cursor -------------------------------------------------------

IThread::Cursor::Cursor(IBase::Boolean all) : allThreads(all ? 1 : 0), index(-1), cursorStamp(0)
{
}

IThread::Cursor::~Cursor() = default;

IBase::Boolean IThread::Cursor::setToFirst()
{
  index = -1;
  cursorStamp = IStartedThread::stamp.load();
  return setToNext();
}

IBase::Boolean IThread::Cursor::setToNext()
{
  ICritSecLock inside;
  if (!isValid())
    return false;
  for (std::uint32_t next = static_cast<std::uint32_t>(index + 1); next < arraySize; ++next) {
    IStartedThread* record = threads[next];
    if (record && record->id.load() != 0 && (allThreads || record->windowList.load())) {
      index = static_cast<std::int32_t>(next);
      return true;
    }
  }
  invalidate();
  return false;
}

IBase::Boolean IThread::Cursor::isValid() const
{
  return cursorStamp == IStartedThread::stamp.load();
}

void IThread::Cursor::invalidate()
{
  cursorStamp = 0;
}

IThreadId IThread::Cursor::threadId() const
{
  // Read inside the critical section; raised outside it.
  unsigned long result = 0;
  bool found = false;
  {
    ICritSecLock inside;
    if (isValid() && index >= 0 && static_cast<std::uint32_t>(index) < arraySize && threads[index]) {
      result = threads[index]->id.load();
      found = true;
    }
  }
  if (!found)
    IExceptionHelper::assertParameter("this->isValid()",
                                      IEXCEPTION_LOCATION("ithread", "IThread::Cursor::threadId() const"));
  return IThreadId(result);
}
