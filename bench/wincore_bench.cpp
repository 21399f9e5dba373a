// The library's road of a message beside the window system's own: same-
// thread WM_COMMAND sends to library windows (one handler that takes the
// event; three handlers, the third of which, the one attached first, takes
// it) and the same send to a plain window whose procedure returns at once;
// sends that miss the routing cache (library windows in turn) beside sends
// that hit it; and the entry of a platform call that fails nothing beside a
// plain exported function doing the same lookup.
#include <ievent.hpp>
#include <ihandler.hpp>
#include <ithread.hpp>
#include <iwindow.hpp>

#include <benchmark/benchmark.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <vector>

namespace {

MRESULT answerAtOnce(HWND, ULONG, MPARAM mp1, MPARAM)
{
  return mp1;
}

class Passer : public IHandler {
protected:
  Boolean dispatchHandlerEvent(IEvent&) override { return false; }
};

class Taker : public IHandler {
protected:
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    if (event.id() != WM_COMMAND)
      return false;
    event.setResult(event.parameter1().asULong());
    return true;
  }
};

void prepareThread()
{
  static bool prepared = [] {
    IThread::current().initializeQW(0);
    WinRegisterClass(static_cast<HAB>(IThread::current().anchorBlock()), "Bench", answerAtOnce,
                     0, 0);
    return true;
  }();
  benchmark::DoNotOptimize(prepared);
}

HWND makeWindow()
{
  prepareThread();
  return WinCreateWindow(HWND_DESKTOP, "Bench", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr,
                         nullptr);
}

// A library window whose handlers are `passers` that pass and, attached
// first, one that takes WM_COMMAND. Lives until the process ends.
HWND makeLibraryWindow(int passers)
{
  HWND h = makeWindow();
  auto* window = new IWindow(IWindowHandle(h));
  (new Taker)->handleEventsFor(window);
  for (int i = 0; i < passers; ++i)
    (new Passer)->handleEventsFor(window);
  return h;
}

// The windows, made once.
struct Windows {
  HWND plain;
  HWND oneHandler;
  HWND threeHandlers;
};
const Windows& windows()
{
  static Windows made{makeWindow(), makeLibraryWindow(0), makeLibraryWindow(2)};
  return made;
}

// Same-thread sends of WM_COMMAND to the window, each with a new parameter.
void sendCommands(benchmark::State& state, HWND window)
{
  MPARAM i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(WinSendMsg(window, WM_COMMAND, ++i, 0));
  state.SetItemsProcessed(state.iterations());
}

void PlainWindowSend(benchmark::State& state)
{
  sendCommands(state, windows().plain);
}
BENCHMARK(PlainWindowSend);

void LibraryWindowSend(benchmark::State& state)
{
  sendCommands(state, windows().oneHandler);
}
BENCHMARK(LibraryWindowSend);

void LibraryWindowSendThreeHandlers(benchmark::State& state)
{
  sendCommands(state, windows().threeHandlers);
}
BENCHMARK(LibraryWindowSendThreeHandlers);

// A pool of at least `count` windows, made as runs ask for more.
const std::vector<HWND>& windowPool(size_t count)
{
  static std::vector<HWND> pool;
  while (pool.size() < count)
    pool.push_back(makeWindow());
  return pool;
}

// The first `count` windows of the pool, each bound to a library object with
// one handler (one taker for all). Only these objects stand in the window
// set, so that every run searches a set of its own size: objects are made as
// a run asks for more and deleted (the windows stay, plain again) when it
// asks for fewer.
const std::vector<HWND>& manyWindows(size_t count)
{
  static IHandler* const taker = new Taker;
  static std::vector<IWindow*> objects;
  const std::vector<HWND>& pool = windowPool(count);
  while (objects.size() < count) {
    objects.push_back(new IWindow(IWindowHandle(pool[objects.size()])));
    taker->handleEventsFor(objects.back());
  }
  while (objects.size() > count) {
    delete objects.back();
    objects.pop_back();
  }
  return pool;
}

// Sends to the first `count` of `windows` in turn.
void sendInTurn(benchmark::State& state, const std::vector<HWND>& windows, size_t count)
{
  size_t next = 0;
  MPARAM i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(WinSendMsg(windows[next], WM_COMMAND, ++i, 0));
    if (++next == count)
      next = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

// Sends to `range(0)` library windows in turn: every send misses the
// routing cache.
void RoutingCacheMiss(benchmark::State& state)
{
  const auto count = static_cast<size_t>(state.range(0));
  const std::vector<HWND>& all = manyWindows(count);
  sendInTurn(state, all, count);
}
BENCHMARK(RoutingCacheMiss)->Arg(10)->Arg(1000)->Arg(60000);

// The same number of windows, every send to one of them: every send hits.
void RoutingCacheHit(benchmark::State& state)
{
  const auto count = static_cast<size_t>(state.range(0));
  const std::vector<HWND>& all = manyWindows(count);
  MPARAM i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(WinSendMsg(all[count / 2], WM_COMMAND, ++i, 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RoutingCacheHit)->Arg(10)->Arg(1000)->Arg(60000);

// The floor under a miss: the same sends to `range(0)` plain windows in turn
// (the pool's, with no library object bound). At 60,000 windows the
// platform's own slots no longer stay in the caches.
void PlainWindowsInTurn(benchmark::State& state)
{
  const auto count = static_cast<size_t>(state.range(0));
  manyWindows(0);
  sendInTurn(state, windowPool(count), count);
}
BENCHMARK(PlainWindowsInTurn)->Arg(60000);

// A platform call that fails nothing, beside the same lookup without the
// call entry.
void PlatformCall(benchmark::State& state)
{
  HWND window = windows().plain;
  for (auto _ : state)
    benchmark::DoNotOptimize(WinQueryWindowULong(window, QWL_STYLE));
}
BENCHMARK(PlatformCall);

void PlainExportedCall(benchmark::State& state)
{
  HWND window = windows().plain;
  for (auto _ : state)
    benchmark::DoNotOptimize(nexa::sim::readWindowULong(window, QWL_STYLE));
}
BENCHMARK(PlainExportedCall);

}  // namespace
