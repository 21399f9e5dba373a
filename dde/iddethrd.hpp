// iddethrd.hpp: what client conversations and topic servers share to run
// their callbacks on a conversation thread of their own, and the guarded
// collections they keep.
//
// A conversation object that asked for a thread owns a private system queue
// and a thread that reads it. The object's handler copies each DDE message
// that needs real work into the queue and returns at once; the thread takes
// the copies in arrival order and calls the object's message handlers. The
// process keeps one record {object, event semaphore} per such object, in a
// set of its kind (client conversations, topic servers); the thread posts
// the semaphore when it ends, and the object's destructor waits for it.
#ifndef IDDETHRD_HPP
#define IDDETHRD_HPP

#include <iavlkss.hpp>
#include <ibase.hpp>
#include <iddeinfo.hpp>
#include <ievent.hpp>
#include <iexchelp.hpp>
#include <ireslock.hpp>
#include <ithread.hpp>

#include <atomic>
#include <cstdint>

// Posts an event semaphore; a closed one is left alone.
void IDDEConversation__postSemaphore(unsigned long semaphore);

// One conversation object's event semaphore.
struct IDDEEventSemaphore {
  const void* conversation;
  unsigned long semaphore;
};

struct IDDEEventSemaphoreKey {
  static const void* const& key(IDDEEventSemaphore* const& record) noexcept
  {
    return record->conversation;
  }
};

// The event semaphores of one kind of conversation object, keyed by the
// object's address.
using IDDEEventSemaphoreSet =
  ISortedKeySet<IDDEEventSemaphore*, const void*, IDDEEventSemaphoreKey>;

// The semaphore records of one kind of conversation object, the lock that
// guards them and the count of live objects of the kind. One per kind,
// made on first use and never freed.
class IDDEEventSemaphores {
public:
  IDDEEventSemaphores() = default;
  IDDEEventSemaphores(const IDDEEventSemaphores&) = delete;
  IDDEEventSemaphores& operator=(const IDDEEventSemaphores&) = delete;

  // Every use of the set and the count is made under this lock.
  IPrivateResource& lock() { return resource; }
  // Under the lock: the set (null while it does not exist), made and
  // deleted as the kind decides.
  IDDEEventSemaphoreSet* set = nullptr;
  unsigned long liveObjects = 0;

  // The semaphore of the object's record; 0 when it has none.
  unsigned long semaphoreOf(const void* conversation);

private:
  IPrivateResource resource;
};

// The conversation thread's function object: the conversation object, the
// thread body to run with it and the queue the body reads (handed over at
// the start: the object's own copy goes at its shutdown, which may come
// before the thread has begun). When the thread no longer runs the body,
// however it ended (returned, or killed and unwound), the function object
// goes and posts the object's semaphore, so a destructor that killed the
// thread knows when the thread has let go of the object.
template <class Conversation>
class IDDEQueueThreadFn : public IThreadFn {
public:
  using Body = void (*)(Conversation* conversation, unsigned long queue);
  IDDEQueueThreadFn(Conversation& aConversation, Body aBody, unsigned long aQueue,
                    unsigned long aSemaphore)
    : conversation(&aConversation), body(aBody), queue(aQueue), semaphore(aSemaphore)
  {
  }
  ~IDDEQueueThreadFn() override;
  void run() override { body(conversation, queue); }

private:
  Conversation* conversation;
  Body body;
  unsigned long queue;
  unsigned long semaphore;
};

// A conversation object's thread, its queue and the re-entrancy guard of
// the handlers called directly by dispatch.
class IDDEConversationThread {
public:
  // Where an error of the set-up or of dispatch is located.
  struct Location {
    const char* file;
    const char* constructor;  // the signature of the object's constructor
    const char* dispatch;     // the signature of its dispatch operation
  };

  IDDEConversationThread() = default;
  IDDEConversationThread(const IDDEConversationThread&) = delete;
  IDDEConversationThread& operator=(const IDDEConversationThread&) = delete;

  // The set-up: the event semaphore and its record, the queue named after
  // the object and the process, and the thread running `body`. The kind's
  // count of live objects is the caller's. On failure nothing is left.
  template <class Conversation>
  void start(Conversation& conversation, IDDEEventSemaphores& kind,
             typename IDDEQueueThreadFn<Conversation>::Body body, const Location& where)
  {
    const unsigned long semaphore = prepare(&conversation, kind, where);
    try {
      launch(IReference<IThreadFn>(
        new IDDEQueueThreadFn<Conversation>(conversation, body, queue, semaphore)));
    } catch (...) {
      release(&conversation, kind);
      throw;
    }
  }

  // Whether the object has a conversation thread (queued dispatch).
  IBase::Boolean isRunning() const { return thread != nullptr; }
  // Whether the callbacks ended (shutdown): no handler is called any more.
  IBase::Boolean hasEnded() const { return ended; }
  unsigned long queueHandle() const { return queue; }

  // Dispatch of a message that needs real work: to the queue with a
  // thread, else a guarded call of the handler; once the callbacks ended,
  // dropped with the partner's record it carries.
  template <class Handler>
  void dispatch(const IEvent& event, Handler&& handler, const Location& where)
  {
    if (isRunning())
      enqueue(event, where);
    else if (hasEnded())
      freeRecordOf(event);
    else
      guardedCall(event, handler, where);
  }

  // Dispatch with a thread: a heap copy of the event goes to the queue.
  // A failed write frees the copy and the partner's record, and raises.
  void enqueue(const IEvent& event, const Location& where);

  // Dispatch without a thread: calls the handler with the guard set;
  // library error 136 when a guarded handler runs already (the refused
  // message's record is freed). The guard is cleared however the handler
  // leaves.
  template <class Handler>
  void guardedCall(const IEvent& event, Handler&& handler, const Location& where)
  {
    if (guard)
      raiseReentry(event, where);
    guard = 1;
    struct Clear {
      std::uint32_t& flag;
      ~Clear() { flag = 0; }
    } clear{guard};
    handler();
  }

  // The thread body: reads the queue until it is closed and hands each
  // copied event to `handle` (void(IEvent&)), then posts the semaphore. An
  // IException from a handler is logged and the next message follows; any
  // other unwinding (the platform's kill) passes.
  template <class Handle>
  static void readQueue(const void* conversation, IDDEEventSemaphores& kind,
                        unsigned long queue, Handle&& handle)
  {
    const unsigned long semaphore = beginReading(conversation, kind);
    for (IEvent* event = nullptr; nextEvent(queue, event);) {
      if (!event)
        continue;
      EventCopy copy{event};
      try {
        handle(*event);
      } catch (const IException& exception) {
        exception.writeToLog();
      }
    }
    endReading(semaphore);
  }

  // The shutdown, before a derived part of the object goes or at the start
  // of the object's destructor: the callbacks end for good; with a thread,
  // closes the queue (freeing the copies still in it), waits 3 seconds for
  // the thread to end, else stops it and waits for it to let go of the
  // object; then the record, the semaphore and the thread object go. A
  // second shutdown does nothing.
  void shutdown(const void* conversation, IDDEEventSemaphores& kind);

private:
  struct EventCopy {
    IEvent* event;
    ~EventCopy();
  };
  unsigned long prepare(const void* conversation, IDDEEventSemaphores& kind,
                        const Location& where);
  void launch(const IReference<IThreadFn>& function);
  void release(const void* conversation, IDDEEventSemaphores& kind);
  void discardQueued();
  static void raiseReentry(const IEvent& event, const Location& where);
  // Frees the partner's record the message carries, when this process holds it.
  static void freeRecordOf(const IEvent& event);
  static unsigned long beginReading(const void* conversation, IDDEEventSemaphores& kind);
  // False once the queue is closed; else the next copy, or null for an
  // element to skip.
  static bool nextEvent(unsigned long queue, IEvent*& event);
  static void endReading(unsigned long semaphore);

  unsigned long queue = 0;
  IThread* thread = nullptr;
  std::uint32_t guard = 0;
  std::atomic<bool> ended{false};
};

template <class Conversation>
IDDEQueueThreadFn<Conversation>::~IDDEQueueThreadFn()
{
  IDDEConversation__postSemaphore(semaphore);
}

// A collection of a conversation object together with the private resource
// that guards every walk and change of it.
template <class Collection>
struct IDDEGuardedCollection {
  explicit IDDEGuardedCollection(unsigned long expectedNumber) : items(expectedNumber) {}
  Collection items;
  IPrivateResource lock;
};

#endif
