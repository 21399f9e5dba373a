// Conversation threads and queues of dynamic data exchange.
#include <iddethrd.hpp>

#include <nexa/kernel.h>
#include <nexa/queues.h>
#include <nexa/win.h>

#include <cstdint>
#include <memory>

namespace {

constexpr unsigned long shutdownWait = 3000;  // ms the destructor waits for the thread

// The process id: the first word of the process information block.
PID processId()
{
  PTIB thread = nullptr;
  PPIB process = nullptr;
  DosGetInfoBlocks(&thread, &process);
  return process ? process->pib_pid : 0;
}

// "\QUEUES\<object address>\<process id>\.QUE"; both numbers in decimal,
// the address at its full width.
IString queueName(const void* conversation)
{
  return IString("\\QUEUES\\") + IString(reinterpret_cast<std::uintptr_t>(conversation)) + "\\" +
         IString(static_cast<unsigned long>(processId())) + "\\.QUE";
}

}  // namespace

void IDDEConversation__postSemaphore(unsigned long semaphore)
{
  DosPostEventSem(static_cast<HEV>(semaphore));
}

unsigned long IDDEEventSemaphores::semaphoreOf(const void* conversation)
{
  IResourceLock hold(resource);
  if (!set || !set->containsElementWithKey(conversation))
    return 0;
  return set->elementWithKey(conversation)->semaphore;
}

IDDEConversationThread::EventCopy::~EventCopy()
{
  delete event;
}

unsigned long IDDEConversationThread::prepare(const void* conversation, IDDEEventSemaphores& kind,
                                              const Location& where)
{
  HEV semaphore = 0;
  if (const APIRET rc = DosCreateEventSem(nullptr, &semaphore, 0, FALSE))
    ITHROWSYSTEMERROR(rc, "DosCreateEventSem", where.file, where.constructor,
                      IExceptionHelper::outOfSystemResource, IException::recoverable);
  {
    std::unique_ptr<IDDEEventSemaphore> record(new IDDEEventSemaphore{conversation, semaphore});
    IResourceLock hold(kind.lock());
    kind.set->add(record.get());
    record.release();
  }
  HQUEUE handle = 0;
  if (const APIRET rc = DosCreateQueue(&handle, QUE_FIFO, queueName(conversation))) {
    release(conversation, kind);
    ITHROWSYSTEMERROR(rc, "DosCreateQueue", where.file, where.constructor,
                      IExceptionHelper::outOfSystemResource, IException::recoverable);
  }
  queue = handle;
  return semaphore;
}

void IDDEConversationThread::launch(const IReference<IThreadFn>& function)
{
  thread = new IThread(function, IThread::defaultAutoInitQW());
}

// Undoes the set-up: the queue, the record and the semaphore.
void IDDEConversationThread::release(const void* conversation, IDDEEventSemaphores& kind)
{
  if (queue) {
    DosCloseQueue(static_cast<HQUEUE>(queue));
    queue = 0;
  }
  IDDEEventSemaphore* record = nullptr;
  {
    IResourceLock hold(kind.lock());
    if (kind.set && kind.set->containsElementWithKey(conversation)) {
      record = kind.set->elementWithKey(conversation);
      kind.set->removeElementWithKey(conversation);
    }
  }
  if (record) {
    DosCloseEventSem(static_cast<HEV>(record->semaphore));
    delete record;
  }
}

void IDDEConversationThread::enqueue(const IEvent& event, const Location& where)
{
  auto* copy = new IEvent(event);
  if (const APIRET rc = DosWriteQueue(static_cast<HQUEUE>(queue), 0, sizeof(IEvent), copy, 0)) {
    delete copy;
    freeRecordOf(event);
    ITHROWSYSTEMERROR(rc, "DosWriteQueue", where.file, where.dispatch,
                      IExceptionHelper::outOfSystemResource, IException::recoverable);
  }
}

void IDDEConversationThread::raiseReentry(const IEvent& event, const Location& where)
{
  freeRecordOf(event);
  ITHROWLIBRARYERROR(136, where.file, where.dispatch, IExceptionHelper::accessError,
                     IException::unrecoverable);
}

void IDDEConversationThread::freeRecordOf(const IEvent& event)
{
  IDDEConversation__freeHeldRecord(reinterpret_cast<const void*>(event.parameter2().asULong()));
}

unsigned long IDDEConversationThread::beginReading(const void* conversation,
                                                   IDDEEventSemaphores& kind)
{
  // Set up already when the thread was started with the window system's
  // set-up; then this only refuses harmlessly.
  WinInitialize(0);
  return kind.semaphoreOf(conversation);
}

bool IDDEConversationThread::nextEvent(unsigned long queue, IEvent*& event)
{
  REQUESTDATA request{};
  ULONG length = 0;
  PVOID data = nullptr;
  BYTE priority = 0;
  const APIRET rc = DosReadQueue(static_cast<HQUEUE>(queue), &request, &length, &data, 0,
                                 DCWW_WAIT, &priority);
  if (rc == ERROR_QUE_NO_MEMORY)
    return false;
  // The queue's name is no secret: only what this process's dispatch wrote
  // is an event copy.
  event = rc == NO_ERROR && request.pid == processId() && request.ulData == 0 &&
                  length == sizeof(IEvent)
              ? static_cast<IEvent*>(data)
              : nullptr;
  return true;
}

void IDDEConversationThread::endReading(unsigned long semaphore)
{
  DosPostEventSem(static_cast<HEV>(semaphore));
}

// The copies still queued are dropped with the queue: free them and the
// partner's records they carry.
void IDDEConversationThread::discardQueued()
{
  const PID self = processId();
  for (;;) {
    REQUESTDATA request{};
    ULONG length = 0;
    PVOID data = nullptr;
    if (DosReadQueue(static_cast<HQUEUE>(queue), &request, &length, &data, 0, DCWW_NOWAIT,
                     nullptr) != NO_ERROR)
      return;
    if (request.pid != self || length != sizeof(IEvent))
      continue;
    std::unique_ptr<IEvent> copy(static_cast<IEvent*>(data));
    freeRecordOf(*copy);
  }
}

void IDDEConversationThread::shutdown(const void* conversation, IDDEEventSemaphores& kind)
{
  ended = true;
  if (!thread)
    return;
  const HEV semaphore = static_cast<HEV>(kind.semaphoreOf(conversation));
  discardQueued();
  DosCloseQueue(static_cast<HQUEUE>(queue));
  queue = 0;
  if (DosWaitEventSem(semaphore, shutdownWait) == ERROR_TIMEOUT) {
    // Killing is cooperative: the thread ends at its next wait point. Until
    // it has let go of the object (its function object posts the semaphore
    // then), nothing it uses may go.
    try {
      thread->stop();
    } catch (const IException&) {
      // It ended by itself meanwhile.
    }
    DosWaitEventSem(semaphore, SEM_INDEFINITE_WAIT);
  }
  release(conversation, kind);
  delete thread;
  thread = nullptr;
}
