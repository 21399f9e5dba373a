// Anchor blocks, message queues and the roads of a message: post, get,
// peek, dispatch, send (same thread and across threads) and broadcast.
#include "win/controls/controls.hpp"
#include "win/winstate.hpp"

#include "drag/records.hpp"
#include "kernel/calls.hpp"
#include "kernel/process.hpp"
#include "kernel/threadrec.hpp"

#include <chrono>
#include <cstring>
#include <stop_token>
#include <thread>
#include <utility>

#include <cxxabi.h>
#include <sched.h>

namespace nexa::win {

bool inRange(ULONG msg, ULONG first, ULONG last)
{
  if (first == 0 && last == 0)
    return true;
  if (first <= last)
    return msg >= first && msg <= last;
  return msg >= first || msg <= last;
}

bool underFilter(HWND h, HWND filter)
{
  for (Window* w = findWindow(h); w; w = w->parent) {
    if (w->handle.load() == filter)
      return true;
  }
  return false;
}

namespace {

// Under the queue's lock: a WM_QUIT kept while the ring was full joins the
// end of the queue once there is room.
void admitKeptQuit(ThreadState& me)
{
  if (!me.keptQuit || me.ringCount >= QUEUE_MAX_WAITING || me.ringCount == me.ring.size())
    return;
  me.ring[(me.ringHead + me.ringCount) % me.ring.size()] = *me.keptQuit;
  ++me.ringCount;
  me.keptQuit.reset();
}

// Takes (or, without remove, copies) the first posted message that passes
// the filters. The window filter needs the tree, so it takes the desktop
// lock first (lock order).
bool takePosted(ThreadState& me, HWND hwndFilter, ULONG first, ULONG last, bool remove, QMSG& out)
{
  std::unique_lock<std::mutex> treeLock;
  if (hwndFilter)
    treeLock = std::unique_lock(desktop().lock);
  std::lock_guard lock(me.mutex);
  const size_t size = me.ring.size();
  for (size_t i = 0; i < me.ringCount; ++i) {
    PostedMessage& entry = me.ring[(me.ringHead + i) % size];
    if (!inRange(entry.qmsg.msg, first, last))
      continue;
    if (hwndFilter && !underFilter(entry.qmsg.hwnd, hwndFilter))
      continue;
    out = entry.qmsg;
    me.lastTaken = entry;
    if (remove) {
      for (size_t j = i; j > 0; --j)  // close the gap from the front
        me.ring[(me.ringHead + j) % size] = me.ring[(me.ringHead + j - 1) % size];
      me.ringHead = (me.ringHead + 1) % size;
      --me.ringCount;
      admitKeptQuit(me);
    }
    return true;
  }
  return false;
}

void answer(PendingSend& request, MRESULT reply)
{
  ThreadState& to = *request.replyTo;
  request.reply = reply;
  // Sequentially consistent with the sender's `sleeping` store and its
  // later load of `done` (sleepUntil): either the sender sees the answer
  // before it sleeps, or this sees it sleeping and wakes it. The mutex is
  // taken only then, so that the sender cannot be between its check and its
  // wait when notified.
  request.done.store(true);
  if (to.sleeping.load()) {
    { std::lock_guard lock(to.mutex); }
    to.wake.notify_all();
  }
  // The sender waits for this before it returns: request is gone after it.
  request.released.store(true, std::memory_order_release);
}

// The sender's side of answer(): once the reply is in, waits (briefly) until
// the answering thread has let go of this thread's state and the request.
void awaitRelease(PendingSend& request)
{
  while (!request.released.load(std::memory_order_acquire))
    std::this_thread::yield();
}

// Can a thread that waits for another one to act spin briefly before it
// sleeps? Only with another processor to run the other thread on.
bool spinningHelps()
{
  static const bool helps = [] {
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) != 0)
      return false;
    return CPU_COUNT(&cpus) > 1;
  }();
  return helps;
}

// How long a thread spins before it sleeps: the answer to a send, or the
// next request of a thread that sends in a loop, commonly comes within this,
// whereas sleeping and being woken costs two system calls and a context
// switch on each side.
constexpr std::chrono::microseconds kSpinLimit{5};
// After a spin that went unanswered, or that lost its processor to another
// thread meanwhile, this many waits and more (doubling up to the most) sleep
// at once: a thread that spins while others want its processor delays
// itself and them. Each answered spin halves the number again.
constexpr unsigned kFewestSkips = 8;
constexpr unsigned kMostSkips = 256;

// Tells the processor that this is a spin loop (saves power, and a
// hyper-thread's sibling runs on).
inline void spinPause()
{
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Spins until done() answers true (then true), until another thread asks
// this one to end or stop (a wait point must honour that), or for at most
// kSpinLimit (then false). Holds no lock.
template <class Done>
bool spinUntil(ThreadState& me, Done done)
{
  if (!spinningHelps())
    return done();
  if (me.spinsToSkip) {
    --me.spinsToSkip;
    return done();
  }
  const auto backOff = [&me] {
    me.spinBackOff = std::clamp(2 * me.spinBackOff, kFewestSkips, kMostSkips);
    me.spinsToSkip = me.spinBackOff;
  };
  const std::atomic<bool>& asked = detail::currentThread().requestPending;
  const auto limit = std::chrono::steady_clock::now() + kSpinLimit;
  for (;;) {
    for (int i = 0; i < 16; ++i) {
      if (done()) {
        // Far past the limit: the processor went to another thread.
        if (std::chrono::steady_clock::now() > limit + kSpinLimit)
          backOff();
        else
          me.spinBackOff /= 2;
        return true;
      }
      if (asked.load(std::memory_order_relaxed))
        return false;
      spinPause();
    }
    if (std::chrono::steady_clock::now() >= limit) {
      backOff();
      return done();
    }
  }
}

// Under me.mutex (lock): sleeps on the thread's wake until ready(). While
// it sleeps, whoever gives the thread work or answers its send wakes it.
template <class Ready>
void sleepUntil(ThreadState& me, std::unique_lock<std::mutex>& lock, Ready ready)
{
  me.sleeping.store(true);
  me.wake.wait(lock, ready);
  me.sleeping.store(false, std::memory_order_relaxed);
}

bool isLive(HWND h)
{
  std::lock_guard lock(desktop().lock);
  return findWindow(h) != nullptr;
}

// While a thread serves another thread's send, its error record is the
// sender's, as it would be for a send on one thread: it starts empty, and
// what the procedure leaves in it goes back with the reply. The thread's
// own pending error is set aside meanwhile and is pending again after.
class ErrorOfTheSend {
public:
  explicit ErrorOfTheSend(PendingSend& request)
      : request(request), record(detail::currentThread()),
        earlier(std::exchange(record.lastError, 0)),
        earlierDetail(std::exchange(record.lastErrorDetail, {}))
  {
  }
  ~ErrorOfTheSend()
  {
    request.error = std::exchange(record.lastError, earlier);
    request.errorDetail = std::exchange(record.lastErrorDetail, std::move(earlierDetail));
  }
  ErrorOfTheSend(const ErrorOfTheSend&) = delete;
  ErrorOfTheSend& operator=(const ErrorOfTheSend&) = delete;

private:
  PendingSend& request;
  detail::ThreadRecord& record;
  ERRORID earlier;
  std::string earlierDetail;
};

// Serves one send from another thread. The sender is answered on every way
// out (0 when the procedure throws, also when the thread is being ended),
// with the error the procedure left; then an exception of the window
// procedure goes on in this thread.
void serveOne(ThreadState& me, PendingSend& request)
{
  struct Answer {
    PendingSend& request;
    MRESULT reply = 0;
    ~Answer() { answer(request, reply); }
  } answerOnExit{request};
  ErrorOfTheSend errorOfTheSend(request);  // handed over before the answer
  if (request.kind == PendingSend::Destroy) {
    std::exception_ptr error;
    destroyAny(me, request.hwnd, error);
    answerOnExit.reply = isLive(request.hwnd) ? FALSE : TRUE;
    if (error)
      std::rethrow_exception(error);
  } else if (request.kind == PendingSend::Release) {
    answerOnExit.reply = releaseOwnWindow(me, request.hwnd) ? TRUE : FALSE;
  } else if (Window* w = findOwn(request.hwnd, me)) {
    answerOnExit.reply =
        deliver(*w, request.hwnd, request.msg, request.mp1, request.mp2, true, request.from);
  } else {
    fail(PMERR_INVALID_HWND);  // destroyed while the send waited
  }
}

// Serves every send waiting for this thread, oldest first.
void serveSends(ThreadState& me)
{
  for (;;) {
    PendingSend* request;
    {
      std::lock_guard lock(me.mutex);
      request = me.sendsHead;
      if (!request)
        return;
      me.sendsHead = request->next;
      if (!me.sendsHead)
        me.sendsTail = nullptr;
    }
    serveOne(me, *request);
  }
}

// Waits until a send or a post arrives after `seen` (the thread's count of
// arrivals before it last looked for work): first spinning briefly, then
// sleeping. This is the thread's wait point: a request from another thread
// to kill or suspend it is honoured here, before and during the wait
// (DosKillThread, DosSuspendThread).
void waitForWork(ThreadState& me, std::uint32_t seen)
{
  detail::honourRequests();
  if (spinUntil(me, [&] { return me.arrivals.load(std::memory_order_acquire) != seen; }))
    return;  // the caller looks again
  for (;;) {
    detail::honourRequests();
    auto token = detail::interruptToken();
    // Before the lock: a request that has already arrived runs the callback
    // at once, and the callback takes the mutex.
    std::stop_callback interrupt(token, [&me] {
      { std::lock_guard lock(me.mutex); }
      me.wake.notify_all();
    });
    std::unique_lock lock(me.mutex);
    detail::BlockedHere blocked;
    const auto ready = [&] {
      return me.sendsHead || me.ringCount || !me.input.empty() || me.keysOffered || !me.timers.waiting.empty();
    };
    sleepUntil(me, lock, [&] { return ready() || token.stop_requested(); });
    if (ready())
      return;
  }
}

// Does the message the thread handed out last equal this one? Then the spy
// can name its poster.
TID posterOf(ThreadState& me, const QMSG& q)
{
  const QMSG& last = me.lastTaken.qmsg;
  if (last.hwnd == q.hwnd && last.msg == q.msg && last.mp1 == q.mp1 && last.mp2 == q.mp2 &&
      last.time == q.time)
    return me.lastTaken.from;
  return me.tid;
}

HAB habOf(TID tid)
{
  return 0x10000u | tid;
}

}  // namespace

// ---- Shared with the other parts of the window system ----

ERRORID enqueue(ThreadState& target, const QMSG& qmsg, TID from, PID recordHolder)
{
  std::lock_guard lock(target.mutex);
  if (!target.hmq)
    return PMERR_NO_MSG_QUEUE;
  if (target.ringCount >= QUEUE_MAX_WAITING) {
    if (qmsg.msg != WM_QUIT)
      return PMERR_QUEUE_FULL;
    target.keptQuit = PostedMessage{qmsg, from};
    return 0;
  }
  if (target.ringCount == target.ring.size()) {
    std::vector<PostedMessage> bigger(std::min<size_t>(target.ring.size() * 2 + 1, QUEUE_MAX_WAITING));
    for (size_t i = 0; i < target.ringCount; ++i)
      bigger[i] = target.ring[(target.ringHead + i) % target.ring.size()];
    target.ring.swap(bigger);
    target.ringHead = 0;
  }
  target.ring[(target.ringHead + target.ringCount) % target.ring.size()] = {qmsg, from, recordHolder};
  ++target.ringCount;
  target.arrivals.fetch_add(1, std::memory_order_release);
  if (target.sleeping.load(std::memory_order_relaxed))
    target.wake.notify_all();
  return 0;
}

void purgePosted(ThreadState& owner, HWND h)
{
  std::vector<PostedMessage> undelivered;
  {
    std::lock_guard lock(owner.mutex);
    const size_t size = owner.ring.size();
    size_t kept = 0;
    for (size_t i = 0; i < owner.ringCount; ++i) {
      PostedMessage& entry = owner.ring[(owner.ringHead + i) % size];
      if (entry.qmsg.hwnd != h)
        owner.ring[(owner.ringHead + kept++) % size] = entry;
      else if (entry.recordHolder)
        undelivered.push_back(entry);
    }
    owner.ringCount = kept;
    admitKeptQuit(owner);
    std::erase_if(owner.input, [h](const InputMessage& m) { return m.qmsg.hwnd == h; });
  }
  for (const PostedMessage& message : undelivered)
    freeUndeliveredRecord(message);
}

void answerAllWithZero(ThreadState& me)
{
  PendingSend* request;
  {
    std::lock_guard lock(me.mutex);
    request = me.sendsHead;
    me.sendsHead = me.sendsTail = nullptr;
  }
  while (request) {
    PendingSend* next = request->next;  // read before the answer frees it
    request->error = NEXA_ERRORID(SEVERITY_ERROR, PMERR_INVALID_HWND);  // gone with the queue
    answer(*request, 0);
    request = next;
  }
}

MRESULT sendAcross(ThreadState& me, PendingSend& request, std::exception_ptr& error)
{
  request.replyTo = &me;
  request.from = me.tid;
  {
    Desktop& desk = desktop();
    std::lock_guard lock(desk.lock);
    Window* w = findWindow(request.hwnd);
    ThreadState* target = w ? w->thread.load() : nullptr;
    if (!target) {
      fail(PMERR_INVALID_HWND);
      return 0;
    }
    bool sleeping;
    {
      std::lock_guard targetLock(target->mutex);
      if (target->sendsTail)
        target->sendsTail->next = &request;
      else
        target->sendsHead = &request;
      target->sendsTail = &request;
      target->arrivals.fetch_add(1, std::memory_order_release);
      sleeping = target->sleeping.load(std::memory_order_relaxed);
    }
    // After the target's mutex, under the desktop lock: the target's state
    // goes only after its thread has taken the desktop lock. A target that
    // was not asleep looks at its sends before it sleeps.
    if (sleeping)
      target->wake.notify_all();
  }
  const auto answered = [&] { return request.done.load(); };
  ++me.waitingForReply;
  for (;;) {
    const std::uint32_t seen = me.arrivals.load(std::memory_order_acquire);
    try {
      serveSends(me);
    } catch (abi::__forced_unwind&) {
      // The thread is being ended: our request must be answered before the
      // stack that holds it goes.
      {
        std::unique_lock lock(me.mutex);
        sleepUntil(me, lock, answered);
      }
      awaitRelease(request);
      throw;
    } catch (...) {
      // Our request is still out: keep waiting, hand the exception on after.
      if (!error)
        error = std::current_exception();
      continue;
    }
    if (spinUntil(me, [&] {
          return answered() || me.arrivals.load(std::memory_order_acquire) != seen;
        }) && answered())
      break;
    std::unique_lock lock(me.mutex);
    if (answered())
      break;
    if (me.sendsHead)
      continue;
    sleepUntil(me, lock, [&] { return answered() || me.sendsHead; });
  }
  --me.waitingForReply;
  awaitRelease(request);
  if (request.error)
    detail::setWinError(request.error, std::move(request.errorDetail));
  return request.reply;
}

namespace {

// A drag message that another process sends or posts to window h reaches it
// only when its first parameter names a live record of the message's kind.
bool dragMessagePasses(HWND h, ULONG msg, MPARAM mp1)
{
  PID receiver = 0;
  {
    std::lock_guard lock(desktop().lock);
    Window* w = findWindow(h);
    if (!w)
      return true;  // the delivery reports the window
    receiver = w->pid;
  }
  if (receiver == nexa::detail::callingProcess() || nexa::drag::carriesLiveRecord(msg, mp1))
    return true;
  fail(msg >= DM_RENDERPREPARE && msg <= DM_RENDER ? PMERR_INVALID_DRAGTRANSFER
                                                   : PMERR_INVALID_DRAGINFO);
  return false;
}

}  // namespace

MRESULT sendMessage(ThreadState& me, HWND h, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (refusalsWaiting.load(std::memory_order_relaxed)) {
    if (std::optional<MRESULT> reply = takeRefusal(h, msg))
      return *reply;
  }
  if (nexa::drag::isCheckedDragMessage(msg)) [[unlikely]] {
    if (!dragMessagePasses(h, msg, mp1))
      return 0;
  }
  if (Window* w = findOwn(h, me))
    return deliver(*w, h, msg, mp1, mp2, true, me.tid);
  Window* system = nullptr;
  {
    std::lock_guard lock(desktop().lock);
    Window* w = findWindow(h);
    if (!w) {
      fail(PMERR_INVALID_HWND);
      return 0;
    }
    if (!w->thread.load())
      system = w;  // the desktop and object window answer on the caller's thread
  }
  if (system)
    return deliver(*system, h, msg, mp1, mp2, true, me.tid);
  PendingSend request;
  request.hwnd = h;
  request.msg = msg;
  request.mp1 = mp1;
  request.mp2 = mp2;
  std::exception_ptr error;
  MRESULT reply = sendAcross(me, request, error);
  if (error)
    std::rethrow_exception(error);
  return reply;
}

bool postMessage(ThreadState& me, HWND h, ULONG msg, MPARAM mp1, MPARAM mp2, PID recordHolder)
{
  if (h != 0 && nexa::drag::isCheckedDragMessage(msg)) [[unlikely]] {
    if (!dragMessagePasses(h, msg, mp1))
      return false;
  }
  QMSG qmsg{h, msg, mp1, mp2, messageTime(), {0, 0}, 0};
  if (h == 0 || findOwn(h, me)) {
    if (ERRORID error = enqueue(me, qmsg, me.tid, recordHolder)) {
      fail(error);
      return false;
    }
    return true;
  }
  std::lock_guard lock(desktop().lock);
  Window* w = findWindow(h);
  ThreadState* target = w ? w->thread.load() : nullptr;
  ERRORID error = target ? enqueue(*target, qmsg, me.tid, recordHolder) : PMERR_INVALID_HWND;
  if (error) {
    fail(error == PMERR_QUEUE_FULL ? error : PMERR_INVALID_HWND);
    return false;
  }
  return true;
}

}  // namespace nexa::win

void nexa::detail::endMessageLoopsOfProcess(PID pid)
{
  using namespace nexa::win;
  const QMSG quit{0, WM_QUIT, 0, 0, messageTime(), {0, 0}, 0};
  const TID from = self().tid;
  std::lock_guard lock(desktop().lock);
  for (auto& [hmq, queue] : desktop().queues)
    if (queue->pid == pid)
      enqueue(*queue, quit, from);  // a full queue keeps the quit until there is room
}

using namespace nexa::win;

// ---- Anchor blocks ----

HAB WinInitialize(ULONG)
{
  if (injectedFailure("WinInitialize"))
    return 0;
  auto& record = nexa::detail::currentThread();
  if (record.hab) {
    fail(PMERR_ALREADY_INITIALIZED);
    return 0;
  }
  record.hab = habOf(record.tid);
  return record.hab;
}

BOOL WinTerminate(HAB hab)
{
  if (injectedFailure("WinTerminate"))
    return FALSE;
  auto& record = nexa::detail::currentThread();
  if (!hab || hab != record.hab) {
    fail(PMERR_INVALID_HAB);
    return FALSE;
  }
  record.hab = 0;
  return TRUE;
}

// ---- Message queues ----

HMQ WinCreateMsgQueue(HAB hab, LONG size)
{
  if (injectedFailure("WinCreateMsgQueue"))
    return 0;
  auto& record = nexa::detail::currentThread();
  if (!record.hab) {
    fail(PMERR_NOT_INITIALIZED);
    return 0;
  }
  if (hab != record.hab) {
    fail(PMERR_INVALID_HAB);
    return 0;
  }
  if (size < 0 || size > QUEUE_MAX_SIZE) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  ThreadState& me = self();
  Desktop& desk = desktop();
  std::lock_guard lock(desk.lock);
  std::lock_guard own(me.mutex);
  if (me.hmq) {
    fail(PMERR_MSG_QUEUE_ALREADY_EXISTS);
    return 0;
  }
  me.pid = record.pid;  // a scripted peer's, while acting as one
  me.queueSize = size ? size : kDefaultQueueSize;
  me.ring.assign(static_cast<size_t>(kDefaultQueueSize), PostedMessage{});
  me.ringHead = me.ringCount = 0;
  me.keptQuit.reset();
  me.hmq = desk.nextQueue++;
  desk.queues[me.hmq] = &me;
  return me.hmq;
}

BOOL WinDestroyMsgQueue(HMQ hmq)
{
  if (injectedFailure("WinDestroyMsgQueue"))
    return FALSE;
  ThreadState& me = self();
  if (!me.hmq || (hmq != me.hmq && hmq != HMQ_CURRENT)) {
    fail(PMERR_INVALID_HMQ);
    return FALSE;
  }
  if (me.waitingForReply) {
    fail(PMERR_QUEUE_BUSY);
    return FALSE;
  }
  std::exception_ptr error;
  destroyWindowsOf(me, error);
  {
    Desktop& desk = desktop();
    std::lock_guard lock(desk.lock);
    desk.queues.erase(me.hmq);
    std::lock_guard own(me.mutex);
    me.hmq = 0;
    me.ringCount = 0;
    me.keptQuit.reset();
    me.input.clear();
    me.keysOffered = false;
    if (!findWindow(desk.focus))
      desk.keys.clear();  // its windows have gone, and with them the focus: no one reads these
    me.timers = Timers{};  // with their windows
  }
  forgetQueueAccelTable(me.tid);
  answerAllWithZero(me);
  if (error)
    std::rethrow_exception(error);
  return TRUE;
}

BOOL WinQueryQueueInfo(HMQ hmq, PMQINFO info, ULONG cbCopy)
{
  if (injectedFailure("WinQueryQueueInfo"))
    return FALSE;
  if (!info) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  ThreadState& me = self();
  MQINFO answer{sizeof(MQINFO), 0, 0, 0, nullptr};
  {
    Desktop& desk = desktop();
    std::lock_guard lock(desk.lock);
    ThreadState* queue = nullptr;
    if (hmq == HMQ_CURRENT)
      queue = me.hmq ? &me : nullptr;
    else if (auto it = desk.queues.find(hmq); it != desk.queues.end())
      queue = it->second;
    if (!queue) {
      fail(PMERR_INVALID_HMQ);
      return FALSE;
    }
    answer.pid = queue->pid;
    answer.tid = queue->tid;
    answer.cmsgs = static_cast<ULONG>(queue->queueSize);
  }
  std::memcpy(info, &answer, cbCopy < sizeof answer ? cbCopy : sizeof answer);
  return TRUE;
}

// ---- Messages ----

namespace {

// A keystroke being handed out is first offered to its window as
// WM_TRANSLATEACCEL (mp1: the message). An answer of TRUE means the message
// was rewritten in place (an accelerator's command, a context-menu
// request): that is what the loop gets. While a menu display of the
// thread is open, its menus take the keystrokes instead. Before either, a
// button going down activates its frame (the buttons of a frame that waits
// for its modal dialog bring the dialog forward instead, and the loop gets
// WM_NULL for them), the system's switch keys are carried out (WM_NULL
// too), and a frame moved or sized from the keyboard takes the keys it uses.
void offerForTranslation(ThreadState& me, QMSG& qmsg)
{
  noteMenuInput(qmsg);
  if (activateOnPress(qmsg) || switchKey(qmsg)) {
    qmsg = QMSG{0, WM_NULL, 0, 0, qmsg.time, qmsg.ptl, 0};
    return;
  }
  if (routeToKeyboardTracking(qmsg) || qmsg.msg != WM_CHAR || !qmsg.hwnd || routeToMenu(qmsg))
    return;
  QMSG offered = qmsg;
  if (sendMessage(me, qmsg.hwnd, WM_TRANSLATEACCEL, reinterpret_cast<MPARAM>(&offered), 0))
    qmsg = offered;
}

}  // namespace

BOOL WinGetMsg(HAB, PQMSG qmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast)
{
  if (injectedFailure("WinGetMsg"))
    return FALSE;
  ThreadState& me = self();
  if (!qmsg) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!me.hmq) {
    fail(PMERR_NO_MSG_QUEUE);
    return FALSE;
  }
  for (;;) {
    const std::uint32_t seen = me.arrivals.load(std::memory_order_acquire);
    serveSends(me);  // an exception of a served procedure leaves here
    if (takePosted(me, hwndFilter, msgFirst, msgLast, true, *qmsg) ||
        takeInput(me, hwndFilter, msgFirst, msgLast, true, *qmsg) ||
        takeTimer(me, hwndFilter, msgFirst, msgLast, true, *qmsg) ||
        takePaint(me, hwndFilter, msgFirst, msgLast, *qmsg))
      break;
    waitForWork(me, seen);  // the wait point of cooperative kill and suspend
  }
  offerForTranslation(me, *qmsg);
  return qmsg->msg != WM_QUIT;
}

BOOL WinPeekMsg(HAB, PQMSG qmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast, ULONG flags)
{
  if (injectedFailure("WinPeekMsg"))
    return FALSE;
  ThreadState& me = self();
  if (!qmsg || (flags & ~PM_REMOVE)) {
    fail(flags & ~PM_REMOVE ? PMERR_INVALID_FLAG : PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!me.hmq) {
    fail(PMERR_NO_MSG_QUEUE);
    return FALSE;
  }
  serveSends(me);
  // Posted messages first, then input, timers, WM_PAINT, as in WinGetMsg.
  const bool remove = flags & PM_REMOVE;
  if (!takePosted(me, hwndFilter, msgFirst, msgLast, remove, *qmsg) &&
      !takeInput(me, hwndFilter, msgFirst, msgLast, remove, *qmsg) &&
      !takeTimer(me, hwndFilter, msgFirst, msgLast, remove, *qmsg) &&
      !takePaint(me, hwndFilter, msgFirst, msgLast, *qmsg))
    return FALSE;
  if (remove)
    offerForTranslation(me, *qmsg);
  return TRUE;
}

BOOL WinQueryMsgPos(HAB, PPOINTL pptl)
{
  if (injectedFailure("WinQueryMsgPos"))
    return FALSE;
  if (!pptl) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  *pptl = self().lastTaken.qmsg.ptl;
  return TRUE;
}

MRESULT WinDispatchMsg(HAB, const QMSG* qmsg)
{
  if (injectedFailure("WinDispatchMsg"))
    return 0;
  if (!qmsg) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  if (!qmsg->hwnd)
    return 0;
  ThreadState& me = self();
  if (Window* w = findOwn(qmsg->hwnd, me))
    return deliver(*w, qmsg->hwnd, qmsg->msg, qmsg->mp1, qmsg->mp2, false, posterOf(me, *qmsg));
  return sendMessage(me, qmsg->hwnd, qmsg->msg, qmsg->mp1, qmsg->mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (injectedFailure("WinPostMsg"))
    return FALSE;
  return postMessage(self(), hwnd, msg, mp1, mp2);
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (injectedFailure("WinPostQueueMsg"))
    return FALSE;
  ThreadState& me = self();
  QMSG qmsg{0, msg, mp1, mp2, messageTime(), {0, 0}, 0};
  Desktop& desk = desktop();
  std::lock_guard lock(desk.lock);
  ThreadState* target = nullptr;
  if (hmq == HMQ_CURRENT)
    target = &me;
  else if (auto it = desk.queues.find(hmq); it != desk.queues.end())
    target = it->second;
  ERRORID error = target ? enqueue(*target, qmsg, me.tid) : PMERR_INVALID_HMQ;
  if (error) {
    fail(error == PMERR_QUEUE_FULL ? error : PMERR_INVALID_HMQ);
    return FALSE;
  }
  return TRUE;
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (injectedFailure("WinSendMsg"))
    return 0;
  return sendMessage(self(), hwnd, msg, mp1, mp2);
}

namespace {

bool isFrame(const Window& w)
{
  return w.wclass && (w.wclass->style & CS_FRAME);
}

// Under the desktop lock: the broadcast's targets, front first, pre-order.
void collectTargets(Window& parent, ULONG flags, std::vector<HWND>& out)
{
  for (Window* child = parent.firstChild; child; child = child->next) {
    if (!(flags & BMSG_FRAMEONLY) || isFrame(*child))
      out.push_back(child->handle.load());
    if (flags & BMSG_DESCENDANTS)
      collectTargets(*child, flags, out);
  }
}

}  // namespace

BOOL WinBroadcastMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG flags)
{
  if (injectedFailure("WinBroadcastMsg"))
    return FALSE;
  if (flags & ~(BMSG_SEND | BMSG_POSTQUEUE | BMSG_DESCENDANTS | BMSG_FRAMEONLY)) {
    fail(PMERR_INVALID_FLAG);
    return FALSE;
  }
  ThreadState& me = self();
  Desktop& desk = desktop();
  if (flags & BMSG_POSTQUEUE) {
    QMSG qmsg{0, msg, mp1, mp2, messageTime(), {0, 0}, 0};
    std::lock_guard lock(desk.lock);
    for (auto& [hmq, queue] : desk.queues)
      enqueue(*queue, qmsg, me.tid);  // a full queue is passed over
    return TRUE;
  }
  std::vector<HWND> targets;
  {
    std::lock_guard lock(desk.lock);
    Window* parent = findWindow(hwnd);
    if (!parent) {
      fail(PMERR_INVALID_HWND);
      return FALSE;
    }
    collectTargets(*parent, flags, targets);
  }
  // A target destroyed meanwhile is passed over.
  for (HWND target : targets) {
    if (flags & BMSG_SEND)
      sendMessage(me, target, msg, mp1, mp2);
    else
      postMessage(me, target, msg, mp1, mp2);
  }
  return TRUE;
}
