// The library's road of a message beside the window system's own: a
// same-thread WM_COMMAND send to a library window with three handlers, the
// third of which (the one attached first) takes it, and the same send to a
// plain window whose procedure returns at once.
#include <ievent.hpp>
#include <ihandler.hpp>
#include <ithread.hpp>
#include <iwindow.hpp>

#include <benchmark/benchmark.h>
#include <nexa/win.h>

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

HWND makeWindow()
{
  return WinCreateWindow(HWND_DESKTOP, "Bench", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr,
                         nullptr);
}

// The calling thread's queue and the two windows, made once; the objects
// live until the process ends.
struct Windows {
  HWND plain;
  HWND library;
};
const Windows& windows()
{
  static Windows made = [] {
    IThread::current().initializeQW(0);
    WinRegisterClass(static_cast<HAB>(IThread::current().anchorBlock()), "Bench", answerAtOnce,
                     0, 0);
    Windows w{makeWindow(), makeWindow()};
    auto* window = new IWindow(IWindowHandle(w.library));
    (new Taker)->handleEventsFor(window);
    (new Passer)->handleEventsFor(window);
    (new Passer)->handleEventsFor(window);
    return w;
  }();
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
  sendCommands(state, windows().library);
}
BENCHMARK(LibraryWindowSend);

}  // namespace
