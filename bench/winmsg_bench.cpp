// Message throughput of the window system: a same-thread send to a window
// whose procedure answers at once, and a post followed by get and dispatch;
// a send across threads; and what looking for WM_PAINT costs: an idle
// WinPeekMsg while another thread holds many windows, and a thread that
// repaints many windows of its own from the queue; a key read, and a
// moment at which one timer of many comes due.
#include <benchmark/benchmark.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

MRESULT answerAtOnce(HWND, ULONG, MPARAM mp1, MPARAM)
{
  return mp1;
}

// The calling thread's anchor block, queue and one window, made once.
HWND benchWindow()
{
  static HWND window = [] {
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Bench", answerAtOnce, 0, 0);
    return WinCreateWindow(HWND_DESKTOP, "Bench", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr,
                           nullptr);
  }();
  return window;
}

void SameThreadSend(benchmark::State& state)
{
  HWND window = benchWindow();
  MPARAM i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(WinSendMsg(window, WM_USER, ++i, 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(SameThreadSend);

void PostGetDispatch(benchmark::State& state)
{
  HWND window = benchWindow();
  QMSG qmsg;
  for (auto _ : state) {
    WinPostMsg(window, WM_USER, 1, 0);
    WinGetMsg(0, &qmsg, 0, 0, 0);
    benchmark::DoNotOptimize(WinDispatchMsg(0, &qmsg));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(PostGetDispatch);

}  // namespace

// ---- Across threads: a send to a window of another thread, beside a
// std::mutex and std::condition_variable ping-pong between two threads.

namespace {

// A thread with a queue and `windows` hidden top-level windows, serving
// messages until WM_QUIT; `window` is the first of them.
class Server {
public:
  explicit Server(long windows = 1)
  {
    thread = std::thread([this, windows] {
      HAB hab = WinInitialize(0);
      HMQ hmq = WinCreateMsgQueue(hab, 0);
      WinRegisterClass(hab, "Served", answerAtOnce, 0, 0);
      std::vector<HWND> made;
      for (long i = 0; i < windows; ++i)
        made.push_back(WinCreateWindow(HWND_DESKTOP, "Served", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                                       nullptr, nullptr));
      {
        std::lock_guard lock(mutex);
        window = made.front();
      }
      ready.notify_all();
      QMSG qmsg;
      while (WinGetMsg(hab, &qmsg, 0, 0, 0))
        WinDispatchMsg(hab, &qmsg);
      for (HWND h : made)
        WinDestroyWindow(h);
      WinDestroyMsgQueue(hmq);
      WinTerminate(hab);
    });
    std::unique_lock lock(mutex);
    ready.wait(lock, [this] { return window != 0; });
  }
  ~Server()
  {
    WinPostMsg(window, WM_QUIT, 0, 0);
    thread.join();
  }
  HWND window = 0;

private:
  std::mutex mutex;
  std::condition_variable ready;
  std::thread thread;
};

void CrossThreadSend(benchmark::State& state)
{
  benchWindow();  // the sender's own queue
  Server server;
  MPARAM i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(WinSendMsg(server.window, WM_USER, ++i, 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(CrossThreadSend)->UseRealTime();

// The same round trip in plain C++: a request and its answer handed over
// under one mutex, each side waiting on its own condition variable.
void ConditionVariablePingPong(benchmark::State& state)
{
  std::mutex mutex;
  std::condition_variable toServer, toClient;
  unsigned long request = 0, answered = 0;
  bool quit = false;
  std::thread server([&] {
    std::unique_lock lock(mutex);
    for (;;) {
      toServer.wait(lock, [&] { return quit || request != answered; });
      if (quit)
        return;
      answered = request;
      lock.unlock();
      toClient.notify_one();
      lock.lock();
    }
  });
  for (auto _ : state) {
    std::unique_lock lock(mutex);
    ++request;
    lock.unlock();
    toServer.notify_one();
    lock.lock();
    toClient.wait(lock, [&] { return answered == request; });
  }
  {
    std::lock_guard lock(mutex);
    quit = true;
  }
  toServer.notify_one();
  server.join();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ConditionVariablePingPong)->UseRealTime();

}  // namespace

// ---- Looking for WM_PAINT

namespace {

// A WinPeekMsg that finds nothing, while another thread holds n windows.
void IdlePeek(benchmark::State& state)
{
  benchWindow();  // the caller's own queue and a hidden window
  Server server(state.range(0));
  QMSG qmsg;
  for (auto _ : state)
    benchmark::DoNotOptimize(WinPeekMsg(0, &qmsg, 0, 0, 0, PM_REMOVE));
}
BENCHMARK(IdlePeek)->Arg(125)->Arg(1000)->Arg(4000);

// A visible window with n children of one pixel each (64 to a row), all
// invalidated and repainted from the queue in each iteration; the figure
// that counts is the time per window repainted (`per_window`).
void QueuedRepaint(benchmark::State& state)
{
  benchWindow();
  static bool registered = WinRegisterClass(0, "Painted", WinDefWindowProc, 0, 0);
  benchmark::DoNotOptimize(registered);
  const LONG children = static_cast<LONG>(state.range(0));
  HWND parent = WinCreateWindow(HWND_DESKTOP, "Painted", "", WS_VISIBLE, 0, 0, 64,
                                (children + 63) / 64, 0, HWND_TOP, 0, nullptr, nullptr);
  for (LONG i = 0; i < children; ++i)
    WinCreateWindow(parent, "Painted", "", WS_VISIBLE, i % 64, i / 64, 1, 1, 0, HWND_TOP, 0,
                    nullptr, nullptr);
  nexa::sim::pumpMessages();
  for (auto _ : state) {
    WinInvalidateRect(parent, nullptr, TRUE);
    benchmark::DoNotOptimize(nexa::sim::pumpMessages());
  }
  state.counters["per_window"] =
    benchmark::Counter(static_cast<double>(children + 1),
                       benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  WinDestroyWindow(parent);
  nexa::sim::pumpMessages();
}
BENCHMARK(QueuedRepaint)->Arg(125)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

// ---- Keys and timers

namespace {

// A key of the scripted user, made and read by WinGetMsg and dispatched to
// the window that has the focus, while no menu is open; PostGetDispatch is
// the baseline of the same run. callgrind's counts of WinGetMsg for it are
// the figures to compare (bench/README.md).
HWND focusedWindow()
{
  static HWND window = [] {
    benchWindow();
    WinRegisterClass(0, "Typed", WinDefWindowProc, 0, 0);
    const HWND typed = WinCreateWindow(HWND_DESKTOP, "Typed", "", WS_VISIBLE, 0, 0, 10, 10, 0, HWND_TOP, 0,
                                       nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, typed);
    nexa::sim::pumpMessages();
    return typed;
  }();
  return window;
}

void KeyRead(benchmark::State& state)
{
  focusedWindow();
  QMSG qmsg;
  for (auto _ : state) {
    nexa::sim::keyDown(0, 'a', 30);
    WinGetMsg(0, &qmsg, 0, 0, 0);
    benchmark::DoNotOptimize(WinDispatchMsg(0, &qmsg));
  }
  nexa::sim::keyUp(0, 'a', 30);
  nexa::sim::pumpMessages();
}
BENCHMARK(KeyRead);

// A moment of the desktop's time at which one timer comes due, with
// n - 1 further timers of the same thread that do not come due in the run:
// its WM_TIMER is taken and dispatched (nexa::sim::passTime pumps). The
// ratio of n = 1,000 to n = 10 shows what the timers that are not due cost.
void TimerTick(benchmark::State& state)
{
  benchWindow();
  static bool registered = WinRegisterClass(0, "Ticked", WinDefWindowProc, 0, 0);
  benchmark::DoNotOptimize(registered);
  const HWND window = WinCreateWindow(HWND_DESKTOP, "Ticked", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
  const auto timers = static_cast<ULONG>(state.range(0));
  WinStartTimer(0, window, 1, 1);
  for (ULONG id = 2; id <= timers; ++id)
    WinStartTimer(0, window, id, 0xFFFFFFFFu);
  for (auto _ : state)
    nexa::sim::passTime(1);
  WinDestroyWindow(window);
  nexa::sim::pumpMessages();
}
BENCHMARK(TimerTick)->Arg(10)->Arg(1000)->Arg(2000);

}  // namespace
