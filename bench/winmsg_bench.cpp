// Message throughput of the window system: a same-thread send to a window
// whose procedure answers at once, and a post followed by get and dispatch.
#include <benchmark/benchmark.h>
#include <nexa/win.h>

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
