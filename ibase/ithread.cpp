// ithread.cpp: threads, starting them on function objects, the thread body,
// window-system set-up and the message loop.
#include <ithread.hpp>

#include <iexchelp.hpp>
#include <ireslock.hpp>
#include <istthrd.hpp>
#include <itrace.hpp>

#include <nexa/kernel.h>
#include <nexa/win.h>

#include <cstdint>

namespace {

// Class-wide settings for records made afterwards.
std::atomic<unsigned long> stackSizeDefault{32768};
std::atomic<long> queueSizeDefault{0};
std::atomic<int> autoInitQWDefault{-1};  // -1: not decided yet

const char sourceFile[] = "ithread";

// Raises a failed system call as IAccessError, recoverable, unless rc is 0.
void checkSystemCall(APIRET rc, const char* call, const char* signature)
{
  if (rc != NO_ERROR)
    ITHROWSYSTEMERROR(rc, call, sourceFile, signature, IExceptionHelper::accessError,
                      IException::recoverable);
}

// The stored level, 0 when none was requested (-1).
unsigned long storedLevel(std::int32_t level)
{
  return level < 0 ? 0 : static_cast<unsigned long>(level);
}

}  // namespace

// ---- Function objects --------------------------------------------------------

IThreadFn::IThreadFn() = default;
IThreadFn::~IThreadFn() = default;

IThreadSystemFn::IThreadSystemFn(FnType aFunction, unsigned long anArgument)
    : function(aFunction), argument(anArgument)
{
}

void IThreadSystemFn::run()
{
  function(argument);
}

IThreadCFn::IThreadCFn(FnType aFunction, void* anArgument) : function(aFunction), argument(anArgument)
{
}

void IThreadCFn::run()
{
  function(argument);
}

// ---- Construction ------------------------------------------------------------

IThread::IThread() : thread(new IStartedThread(IThreadId(0)))
{
}

IThread::IThread(const IThreadId& anId) : thread(IStartedThread::locate(anId))
{
}

IThread::IThread(SystemFnType function, unsigned long argument, IBase::Boolean autoInit)
    : IThread(IReference<IThreadFn>(new IThreadSystemFn(function, argument)), autoInit)
{
}

IThread::IThread(CFnType function, void* argument, IBase::Boolean autoInit)
    : IThread(IReference<IThreadFn>(new IThreadCFn(function, argument)), autoInit)
{
}

IThread::IThread(const IReference<IThreadFn>& function, IBase::Boolean autoInit)
    : thread(new IStartedThread(IThreadId(0)))
{
  try {
    start(function, autoInit);
  } catch (...) {
    thread->removeRef();
    throw;
  }
}

IThread::IThread(const IThread& other) : IVBase(other), thread(other.startedThread())
{
  thread->addRef();
}

IThread& IThread::operator=(const IThread& other)
{
  IStartedThread* record = other.startedThread();
  record->addRef();
  thread->removeRef();
  thread = record;
  return *this;
}

IThread::~IThread()
{
  thread->removeRef();
}

IString IThread::shortText() const
{
  return IString("IThread(") + IString(id().handleValue()) + ")";
}

IString IThread::debugText() const
{
  IStartedThread* record = startedThread();
  return IString("IThread(") + IVBase::debugText() + ",thread=" +
         IString(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(record))) + "->" +
         record->debugText() + ")";
}

// ---- Record access ---------------------------------------------------------

IStartedThread* IThread::startedThread() const
{
  return thread;
}

IThreadId IThread::id() const
{
  return IThreadId(startedThread()->id.load());
}

IBase::Boolean IThread::isStarted() const
{
  return startedThread()->isStarted();
}

unsigned long IThread::stackSize() const
{
  IStartedThread* record = startedThread();
  if (record->isStarted())
    if (TIB* block = record->tib())
      return static_cast<unsigned long>(static_cast<char*>(block->tib_pstacklimit) -
                                        static_cast<char*>(block->tib_pstack));
  return record->stkSize.load();
}

IThread& IThread::setStackSize(unsigned long bytes)
{
  startedThread()->stkSize = static_cast<std::uint32_t>(bytes);
  return *this;
}

IBase::Boolean IThread::autoInitQW() const
{
  return startedThread()->autoInitQW.load() ? true : false;
}

IThread& IThread::setAutoInitQW(IBase::Boolean initialize)
{
  startedThread()->autoInitQW = initialize ? 1 : 0;
  return *this;
}

long IThread::queueSize() const
{
  return startedThread()->queueSize.load();
}

IThread& IThread::setQueueSize(long size)
{
  startedThread()->queueSize = static_cast<std::int32_t>(size);
  return *this;
}

IBase::Boolean IThread::isInMsgLoop() const
{
  return startedThread()->inMsgLoop.load() ? true : false;
}

IWindowWindowSet* IThread::windowList() const
{
  return startedThread()->windowList.load();
}

IThread& IThread::setWindowList(IWindowWindowSet* windowSet)
{
  startedThread()->windowList = windowSet;
  return *this;
}

// ---- Named values ----------------------------------------------------------

IString IThread::variable(const IString& key) const
{
  // Under the table lock too: another thread may replace a value meanwhile,
  // and a string must not be read while it is being replaced.
  IStartedThread* record = startedThread();
  IResourceLock tableLock(IStartedThread::arrayLock());
  for (std::uint32_t index = 0; index < record->variableCount; ++index)
    if (record->variables[index].key == key)
      return record->variables[index].value;
  return IString();
}

IThread& IThread::setVariable(const IString& key, const IString& value)
{
  IStartedThread* record = startedThread();
  IResourceLock tableLock(IStartedThread::arrayLock());
  for (std::uint32_t index = 0; index < record->variableCount; ++index)
    if (record->variables[index].key == key) {
      record->variables[index].value = value;
      return *this;
    }
  if (record->variableCount < IStartedThread::maximumVariables) {
    IStartedThread::Variable& added = record->variables[record->variableCount];
    added.key = key;
    added.value = value;
    ++record->variableCount;
    return *this;
  }
  // A thread keeps two named values; a further key is not stored, and the
  // trace says so.
  ITRACE_TEXT(IString("IThread::setVariable: no room for the key \"") + key + "\" of thread " +
              IString(id().handleValue()) + "; the value is not stored.");
  return *this;
}

// ---- Priorities, stop, suspend, resume -------------------------------------

namespace {

// A running thread with a known information block answers its present
// priority; else null.
TIB* runningBlock(IStartedThread* record)
{
  return record->isStarted() ? record->tib() : nullptr;
}

bool runs(IStartedThread* record, unsigned long id)
{
  return id != 0 && record->isStarted();
}

}  // namespace

IApplication::PriorityClass IThread::priorityClass() const
{
  IStartedThread* record = startedThread();
  if (TIB* block = runningBlock(record))
    return static_cast<IApplication::PriorityClass>((block->tib_priority.load() >> 8) & 0xFFu);
  return record->priorityClass.load();
}

unsigned long IThread::priorityLevel() const
{
  IStartedThread* record = startedThread();
  if (TIB* block = runningBlock(record))
    return block->tib_priority.load() & 0xFFu;
  return storedLevel(record->priorityLevel.load());
}

IThread& IThread::setPriority(IApplication::PriorityClass newClass, unsigned long level)
{
  if (newClass == IApplication::noChange)
    newClass = priorityClass();
  IStartedThread* record = startedThread();
  record->priorityClass = newClass;
  record->priorityLevel = static_cast<std::int32_t>(level);
  unsigned long tid = record->id.load();
  if (runs(record, tid)) {
    checkSystemCall(DosSetPriority(PRTYS_THREAD, newClass, static_cast<LONG>(level), tid),
                    "DosSetPriority",
                    "IThread::setPriority(IApplication::PriorityClass,unsigned long)");
  }
  return *this;
}

IThread& IThread::adjustPriority(int delta)
{
  IStartedThread* record = startedThread();
  unsigned long tid = record->id.load();
  if (runs(record, tid)) {
    checkSystemCall(DosSetPriority(PRTYS_THREAD, PRTYC_NOCHANGE, delta, tid), "DosSetPriority",
                    "IThread::adjustPriority(int)");
  }
  return *this;
}

IThread& IThread::stop()
{
  IStartedThread* record = startedThread();
  unsigned long tid = record->id.load();
  // The kill takes effect at the thread's next wait point, and its stack
  // unwinds: the record stays findable for the destructors that run on the
  // way out and leaves the table when the thread has gone. A thread that
  // stops itself ends inside DosKillThread: it cleans up first.
  if (tid != 0 && tid == currentId().handleValue())
    record->threadEnding();
  checkSystemCall(DosKillThread(static_cast<TID>(tid)), "DosKillThread", "IThread::stop()");
  record->threadEnding();
  return *this;
}

IThread& IThread::suspend()
{
  checkSystemCall(DosSuspendThread(static_cast<TID>(id().handleValue())), "DosSuspendThread",
                  "IThread::suspend()");
  return *this;
}

IThread& IThread::resume()
{
  checkSystemCall(DosResumeThread(static_cast<TID>(id().handleValue())), "DosResumeThread",
                  "IThread::resume()");
  return *this;
}

IThread& IThread::stopProcessingMsgs()
{
  IStartedThread* record = startedThread();
  if (!record->inMsgLoop.load())
    ITHROWLIBRARYERROR(100, sourceFile, "IThread::stopProcessingMsgs()",
                       IExceptionHelper::invalidRequest, IException::recoverable);
  IMessageQueueHandle(record->hmq.load()).postEvent(WM_QUIT, 0, 0);
  return *this;
}

// ---- Starting --------------------------------------------------------------

IThread& IThread::start(SystemFnType function, unsigned long argument, IBase::Boolean autoInit)
{
  return start(IReference<IThreadFn>(new IThreadSystemFn(function, argument)), autoInit);
}

IThread& IThread::start(CFnType function, void* argument, IBase::Boolean autoInit)
{
  return start(IReference<IThreadFn>(new IThreadCFn(function, argument)), autoInit);
}

IThread& IThread::start(const IReference<IThreadFn>& function, IBase::Boolean autoInit)
{
  IStartedThread* record = prepareToStart(function, autoInit);
  // The body holds a use of its own, so that the record outlives every
  // other holder while the thread runs.
  record->addRef();
  int result = VrtBeginThread(&IThread::threadBody, nullptr, stackSize(), record);
  if (result == -1)
    record->removeRef();
  threadStarted(record, result);
  return *this;
}

IStartedThread* IThread::prepareToStart(const IReference<IThreadFn>& function,
                                        IBase::Boolean autoInit)
{
  IStartedThread* record = startedThread();
  IResourceLock tableLock(IStartedThread::arrayLock());
  if (record->isStarted())
    ITHROWLIBRARYERROR(47, sourceFile,
                       "IThread::prepareToStart(const IReference<IThreadFn>&,IBase::Boolean)",
                       IExceptionHelper::invalidRequest, IException::recoverable);
  record->addToArray();
  record->startedHere = 1;
  if (!function.valueOf()) {
    // Leave the record as a start that created no thread leaves it, so that
    // the thread can still be started; then raise as dereferencing does.
    record->threadEnded();
    (void)function.operator->();
  }
  record->fnObj = function;
  record->autoInitQW = autoInit ? 1 : 0;
  return record;
}

void IThread::threadStarted(IStartedThread* record, int result)
{
  if (result == -1) {
    record->threadEnded();
    ITHROWSYSTEMERROR(static_cast<std::uint32_t>(-1), "DosCreateThread", sourceFile,
                      "IThread::threadStarted(IStartedThread*,int)",
                      IExceptionHelper::outOfSystemResource, IException::recoverable);
  }
  record->id = static_cast<std::uint32_t>(result);
}

namespace {

// Releases the thread body's use of its record however the thread ends,
// also when it is stopped and its stack unwinds. A message queue the thread
// still has then ends with the thread: the use it held goes too, and a
// stopped thread's record leaves the table.
class BodyUse {
public:
  explicit BodyUse(IStartedThread* aRecord) : record(aRecord) {}
  ~BodyUse()
  {
    record->messageQueueEnded();
    record->bodyEnded(IThread::currentId().handleValue());
    record->removeRef();
  }
  BodyUse(const BodyUse&) = delete;
  BodyUse& operator=(const BodyUse&) = delete;

private:
  IStartedThread* record;
};

}  // namespace

void IThread::threadBody(void* argument)
{
  IStartedThread* record = static_cast<IStartedThread*>(argument);
  BodyUse use(record);
  record->threadBegins();

  record->qwStartedHere = record->autoInitQW.load();
  if (record->qwStartedHere.load())
    IThread::current().initializeQW(record->queueSize.load());

  IApplication::PriorityClass requestedClass = record->priorityClass.load();
  std::int32_t requestedLevel = record->priorityLevel.load();
  if (requestedClass != IApplication::noChange || requestedLevel != -1)
    IThread::current().setPriority(requestedClass, static_cast<unsigned long>(requestedLevel));

  // A copy, so that the function object lives while it runs even when
  // another thread stops this one and the record lets go of it.
  IReference<IThreadFn> function = record->function();
  if (function)
    function->run();

  if (record->qwStartedHere.load())
    IThread::current().terminateQW();
  record->threadEnded();
}

// ---- Current thread and class-wide settings ---------------------------------

ICurrentThread& IThread::current()
{
  // Made once and never freed: any thread may use it until the process ends.
  static ICurrentThread* instance = new ICurrentThread;
  return *instance;
}

IThreadId IThread::currentId()
{
  PTIB block = nullptr;
  DosGetInfoBlocks(&block, nullptr);
  return IThreadId(block ? block->tib_tid : 0);
}

unsigned long IThread::defaultStackSize()
{
  return stackSizeDefault.load();
}

void IThread::setDefaultStackSize(unsigned long bytes)
{
  stackSizeDefault = bytes;
}

long IThread::defaultQueueSize()
{
  return queueSizeDefault.load();
}

void IThread::setDefaultQueueSize(long size)
{
  queueSizeDefault = size;
}

IBase::Boolean IThread::defaultAutoInitQW()
{
  int value = autoInitQWDefault.load();
  if (value == -1) {
    int decided = isQWProcess() ? 1 : 0;
    autoInitQWDefault.compare_exchange_strong(value, decided);
    value = autoInitQWDefault.load();
  }
  return value ? true : false;
}

void IThread::setDefaultAutoInitQW(IBase::Boolean initialize)
{
  autoInitQWDefault = initialize ? 1 : 0;
}

IBase::Boolean IThread::isQWProcess()
{
  PPIB process = nullptr;
  DosGetInfoBlocks(nullptr, &process);
  return process && process->pib_type == PT_WINDOWED;
}

// ---- ICurrentThread ----------------------------------------------------------

ICurrentThread::ICurrentThread() : IThread(IThreadId(1))
{
}

ICurrentThread::~ICurrentThread() = default;

IThreadId ICurrentThread::id() const
{
  return IThread::currentId();
}

IStartedThread* ICurrentThread::startedThread() const
{
  // The table's use keeps the calling thread's record.
  return IStartedThread::current();
}

IThread& ICurrentThread::suspend()
{
  if (isQWInitialized())
    ITHROWLIBRARYERROR(48, sourceFile, "ICurrentThread::suspend()",
                       IExceptionHelper::invalidRequest, IException::recoverable);
  return IThread::suspend();
}

unsigned long ICurrentThread::anchorBlock() const
{
  return WinQueryAnchorBlock(HWND_DESKTOP);
}

IMessageQueueHandle ICurrentThread::queueOf(IBase::Boolean clearStale) const
{
  IStartedThread* record = startedThread();
  MQINFO info{};
  std::uint32_t own = record->hmq.load();
  if (own != 0) {
    if (WinQueryQueueInfo(own, &info, sizeof info))
      return IMessageQueueHandle(own);
    // The queue was destroyed behind the library's back: forget it and the
    // use held for it.
    if (clearStale)
      record->forgetMessageQueue(own);
  }
  if (WinQueryQueueInfo(HMQ_CURRENT, &info, sizeof info))
    return IMessageQueueHandle(HMQ_CURRENT);
  return IMessageQueueHandle(0);
}

IMessageQueueHandle ICurrentThread::messageQueue()
{
  return queueOf(true);
}

IMessageQueueHandle ICurrentThread::messageQueue() const
{
  return queueOf(false);
}

IBase::Boolean ICurrentThread::isQWInitialized() const
{
  return anchorBlock() != 0 && messageQueue().handleValue() != 0;
}

ICurrentThread& ICurrentThread::initializeQW(long size)
{
  HAB anchor = anchorBlock();
  if (anchor == 0) {
    anchor = WinInitialize(0);
    if (anchor == 0)
      ITHROWGUIERROR("WinInitialize", sourceFile, "ICurrentThread::initializeQW(long)",
                     IExceptionHelper::accessError, IException::unrecoverable);
  }
  if (messageQueue().handleValue() != 0)
    return *this;
  HMQ queue = WinCreateMsgQueue(anchor, static_cast<LONG>(size));
  if (queue == 0)
    ITHROWGUIERROR("WinCreateMsgQueue", sourceFile, "ICurrentThread::initializeQW(long)",
                   IExceptionHelper::accessError, IException::unrecoverable);
  IStartedThread* record = startedThread();
  record->hmq = queue;
  record->addRef();  // held while the queue exists
  return *this;
}

ICurrentThread& ICurrentThread::terminateQW()
{
  std::uint32_t queue = static_cast<std::uint32_t>(messageQueue().handleValue());
  if (queue != 0) {
    WinDestroyMsgQueue(queue);
    startedThread()->forgetMessageQueue(queue);
  }
  if (HAB anchor = anchorBlock())
    WinTerminate(anchor);
  return *this;
}

namespace {

// Marks the record inside the message loop, and clears the mark on every
// way out, also when a handler's exception ends the loop.
class LoopMark {
public:
  explicit LoopMark(IStartedThread* aRecord, std::atomic<std::int32_t>& aMark)
      : record(aRecord), mark(aMark)
  {
    record->addRef();
    mark = 1;
  }
  ~LoopMark()
  {
    mark = 0;
    record->removeRef();
  }
  LoopMark(const LoopMark&) = delete;
  LoopMark& operator=(const LoopMark&) = delete;

private:
  IStartedThread* record;
  std::atomic<std::int32_t>& mark;
};

}  // namespace

ICurrentThread& ICurrentThread::processMsgs()
{
  if (!isQWInitialized())
    initializeQW(0);
  IStartedThread* record = startedThread();
  LoopMark inLoop(record, record->inMsgLoop);
  HAB anchor = anchorBlock();
  for (;;) {
    QMSG message{};
    while (WinGetMsg(anchor, &message, 0, 0, 0)) {
      WinDispatchMsg(anchor, &message);
      message = QMSG{};
    }
    // WM_QUIT naming a window closes that window; the loop goes on.
    if (message.msg != WM_QUIT || message.mp2 == 0)
      break;
    IWindowHandle(static_cast<unsigned long>(message.mp2))
        .postEvent(WM_SYSCOMMAND, IEventParameter1(SC_CLOSE), IEventParameter2(0));
  }
  return *this;
}

unsigned long ICurrentThread::remainingStack() const
{
  char here = 0;
  PTIB block = nullptr;
  DosGetInfoBlocks(&block, nullptr);
  if (!block)
    return 0;
  return static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&here) -
                                    reinterpret_cast<std::uintptr_t>(block->tib_pstack));
}

ICurrentThread& ICurrentThread::sleep(unsigned long milliseconds)
{
  DosSleep(static_cast<ULONG>(milliseconds));
  return *this;
}

ICurrentThread& ICurrentThread::waitFor(const IThread& other)
{
  unsigned long tid = other.id().handleValue();
  IASSERTPARM(tid != 1, sourceFile, "ICurrentThread::waitFor(const IThread&)");
  IASSERTPARM(tid != IThread::current().id(), sourceFile, "ICurrentThread::waitFor(const IThread&)");
  if (tid == 0)
    return *this;
  TID waited = static_cast<TID>(tid);
  APIRET rc = DosWaitThread(&waited, DCWW_WAIT);
  // A thread that has ended already counts as waited for.
  if (rc != ERROR_INVALID_THREADID)
    checkSystemCall(rc, "DosWaitThread", "ICurrentThread::waitFor(const IThread&)");
  return *this;
}

IThreadId ICurrentThread::waitForAnyThread()
{
  TID ended = 0;
  checkSystemCall(DosWaitThread(&ended, DCWW_WAIT), "DosWaitThread",
                  "ICurrentThread::waitForAnyThread()");
  return IThreadId(ended);
}

ICurrentThread& ICurrentThread::waitForAllThreads()
{
  IASSERTPARM(this -> id() == 1, sourceFile, "ICurrentThread::waitForAllThreads()");
  try {
    for (;;)
      waitForAnyThread();
  } catch (const IAccessError&) {
    // No thread is left to wait for.
  }
  return *this;
}

void ICurrentThread::exit(unsigned long code)
{
  startedThread()->threadEnding();  // as for stop(): the stack unwinds
  DosExit(EXIT_THREAD, static_cast<ULONG>(code));
}
