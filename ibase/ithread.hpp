// ithread.hpp: threads and the message loop.
//
// IThread is a handle on any thread of the process: found by its id, or
// started by the library on a function object (IThreadFn). ICurrentThread,
// reached through IThread::current(), is the calling thread and adds what a
// thread can only do to itself: set up its window-system anchor block and
// message queue, run the message loop, wait for other threads, sleep, end.
//
// Behind every IThread stands the thread's record in the started-thread
// table (istthrd.hpp); copies of an IThread share it.
#ifndef ITHREAD_HPP
#define ITHREAD_HPP

#include <iapp.hpp>
#include <ihandle.hpp>
#include <irefcnt.hpp>
#include <istring.hpp>
#include <iwincoll.hpp>

#include <atomic>
#include <cstdint>

class IStartedThread;
class ICurrentThread;

// What a thread started by IThread runs. Derive and override run(); hand a
// new object to an IReference, which keeps it alive while the thread runs.
class IThreadFn : public IRefCounted {
public:
  IThreadFn();
  ~IThreadFn() override;
  virtual void run() = 0;
};

// Runs a function of the system's linkage with its one unsigned argument.
class IThreadSystemFn : public IThreadFn {
public:
  typedef void (*FnType)(unsigned long argument);
  IThreadSystemFn(FnType function, unsigned long argument);
  void run() override;

private:
  FnType function;
  unsigned long argument;
};

// Runs a plain function with its one untyped pointer.
class IThreadCFn : public IThreadFn {
public:
  typedef void (*FnType)(void* argument);
  IThreadCFn(FnType function, void* argument);
  void run() override;

private:
  FnType function;
  void* argument;
};

// Runs a member function without arguments on an object, through its
// virtual table when the member is virtual. The object is not owned.
template <class T>
class IThreadMemberFn : public IThreadFn {
public:
  typedef void (T::*MemberFn)();
  IThreadMemberFn(T& anObject, MemberFn aMember) : object(&anObject), member(aMember) {}
  void run() override { (object->*member)(); }

private:
  T* object;
  MemberFn member;
};

class IThread : public IVBase {
public:
  typedef IThreadSystemFn::FnType SystemFnType;
  typedef IThreadCFn::FnType CFnType;

  // An unstarted thread: a fresh record for id 0, not yet in the table.
  IThread();
  // The thread with that id; library error 46 when no such thread lives.
  IThread(const IThreadId& id);
  // These three start the thread at once (see start).
  IThread(SystemFnType function, unsigned long argument,
          IBase::Boolean autoInitQW = IThread::defaultAutoInitQW());
  IThread(CFnType function, void* argument,
          IBase::Boolean autoInitQW = IThread::defaultAutoInitQW());
  IThread(const IReference<IThreadFn>& function,
          IBase::Boolean autoInitQW = IThread::defaultAutoInitQW());
  // Shares the other thread's record; a copy of IThread::current() is a
  // handle on the calling thread.
  IThread(const IThread& other);
  IThread& operator=(const IThread& other);
  ~IThread() override;

  IString shortText() const override;  // "IThread(" + id + ")"
  IString debugText() const override;

  // ---- Virtual operations, in their fixed order ----
  // Kills the thread. The kill acts once, at the thread's next wait point:
  // the thread's stack unwinds, and the destructors on it may wait, send
  // and post; the rest of the program goes on. isStarted() is false at once;
  // the record leaves the table only when the thread has gone, so that
  // those destructors still find their thread's record and window set.
  virtual IThread& stop();
  virtual IThread& suspend();
  virtual IThread& resume();
  virtual IThreadId id() const;
  virtual unsigned long stackSize() const;
  virtual IThread& setStackSize(unsigned long bytes);
  virtual IBase::Boolean autoInitQW() const;
  virtual IThread& setAutoInitQW(IBase::Boolean initialize);
  // Ends the thread's message loop; library error 100 outside the loop.
  virtual IThread& stopProcessingMsgs();
  virtual long queueSize() const;
  virtual IThread& setQueueSize(long size);
  virtual unsigned long priorityLevel() const;
  virtual IApplication::PriorityClass priorityClass() const;
  // Stored before the start, which applies them; applied at once to a
  // running thread. noChange keeps the present class.
  virtual IThread& setPriority(IApplication::PriorityClass priorityClass, unsigned long level);
  // Changes a running thread's level; nothing before the start.
  virtual IThread& adjustPriority(int delta);
  virtual IBase::Boolean isStarted() const;
  virtual IStartedThread* startedThread() const;

  // Starts the thread: library error 47 when it runs already, 58 for an
  // empty function reference. The thread runs the function, with its
  // anchor block and message queue set up first when autoInitQW is true.
  IThread& start(SystemFnType function, unsigned long argument,
                 IBase::Boolean autoInitQW = IThread::defaultAutoInitQW());
  IThread& start(CFnType function, void* argument,
                 IBase::Boolean autoInitQW = IThread::defaultAutoInitQW());
  IThread& start(const IReference<IThreadFn>& function,
                 IBase::Boolean autoInitQW = IThread::defaultAutoInitQW());

  static ICurrentThread& current();
  static IThreadId currentId();

  IBase::Boolean isInMsgLoop() const;
  // The thread's window set, kept for the window core; not owned.
  IWindowWindowSet* windowList() const;
  IThread& setWindowList(IWindowWindowSet* windowSet);

  // Named per-thread values: at most two keys per thread. The value of an
  // absent key is empty. A further key is not stored: it is traced.
  IString variable(const IString& key) const;
  IThread& setVariable(const IString& key, const IString& value);

  // ---- Class-wide settings for records made afterwards ----
  static unsigned long defaultStackSize();      // 32768 bytes
  static void setDefaultStackSize(unsigned long bytes);
  static long defaultQueueSize();               // 0: the system's default
  static void setDefaultQueueSize(long size);
  // Decided on first use: true for a window-system process.
  static IBase::Boolean defaultAutoInitQW();
  static void setDefaultAutoInitQW(IBase::Boolean initialize);
  static IBase::Boolean isQWProcess();

  // The threads of the table: all, or only those with a window set. Any
  // thread's end invalidates every cursor.
  class Cursor : public IVBase {
  public:
    explicit Cursor(IBase::Boolean allThreads = true);
    ~Cursor() override;
    IBase::Boolean setToFirst();
    IBase::Boolean setToNext();
    IBase::Boolean isValid() const;
    void invalidate();
    // Asserts isValid().
    IThreadId threadId() const;

  private:
    std::int32_t allThreads;
    std::int32_t index;
    std::uint32_t cursorStamp;
  };

protected:
  // The two halves of start around the run-time's thread start.
  IStartedThread* prepareToStart(const IReference<IThreadFn>& function,
                                 IBase::Boolean autoInitQW);
  void threadStarted(IStartedThread* record, int result);

private:
  friend class ICurrentThread;
  static void threadBody(void* record);

  IStartedThread* thread;  // one use held
};

class ICurrentThread : public IThread {
public:
  ~ICurrentThread() override;

  IThread& suspend() override;  // library error 48 for a thread with a queue
  IThreadId id() const override;
  IStartedThread* startedThread() const override;

  // ---- Added operations, in their fixed order ----
  // Sets up the anchor block and, unless the thread has one, a message
  // queue of that size (0: the system's default).
  virtual ICurrentThread& initializeQW(long queueSize);
  // Runs the message loop until WM_QUIT without a window; a WM_QUIT that
  // names a window in its second parameter closes that window instead.
  virtual ICurrentThread& processMsgs();
  virtual ICurrentThread& terminateQW();
  virtual IBase::Boolean isQWInitialized() const;
  virtual unsigned long anchorBlock() const;
  virtual IMessageQueueHandle messageQueue();
  virtual IMessageQueueHandle messageQueue() const;
  virtual unsigned long remainingStack() const;
  virtual ICurrentThread& sleep(unsigned long milliseconds);
  virtual ICurrentThread& waitFor(const IThread& thread);
  virtual IThreadId waitForAnyThread();
  // On thread 1: returns once no other thread is left.
  virtual ICurrentThread& waitForAllThreads();
  // Ends the calling thread; its record stays findable while the stack
  // unwinds, as for stop().
  [[noreturn]] virtual void exit(unsigned long code);

private:
  friend class IThread;
  ICurrentThread();
  ICurrentThread(const ICurrentThread&) = delete;
  ICurrentThread& operator=(const ICurrentThread&) = delete;
  IMessageQueueHandle queueOf(IBase::Boolean clearStale) const;
};

#endif
