// Message throughput of the window system: a same-thread send to a window
// whose procedure answers at once, and a post followed by get and dispatch.
#include <benchmark/benchmark.h>
#include <nexa/win.h>

#include <condition_variable>
#include <mutex>
#include <thread>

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

// A thread with a queue and a window, serving messages until WM_QUIT.
class Server {
public:
  Server()
  {
    thread = std::thread([this] {
      HAB hab = WinInitialize(0);
      HMQ hmq = WinCreateMsgQueue(hab, 0);
      WinRegisterClass(hab, "Served", answerAtOnce, 0, 0);
      HWND made = WinCreateWindow(HWND_DESKTOP, "Served", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                                  nullptr, nullptr);
      {
        std::lock_guard lock(mutex);
        window = made;
      }
      ready.notify_all();
      QMSG qmsg;
      while (WinGetMsg(hab, &qmsg, 0, 0, 0))
        WinDispatchMsg(hab, &qmsg);
      WinDestroyWindow(made);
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
