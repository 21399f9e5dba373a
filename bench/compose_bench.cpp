// What composing the screen costs a drawing call: WinFillRect of a small and
// of a large rectangle into a window that is in front of everything, beside
// the same fill into a window with twenty top-level windows in front of it
// (beside it, not over it) and into one that five windows partly cover,
// whose drawing is cut round them.
#include <benchmark/benchmark.h>
#include <nexa/gpi.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <vector>

namespace {

MRESULT plainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg == WM_PAINT) {
    WinValidateRect(hwnd, nullptr, FALSE);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void prepareThread()
{
  static bool prepared = [] {
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Bench", plainProc, 0, 0);
    return true;
  }();
  benchmark::DoNotOptimize(prepared);
}

HWND topWindow(LONG x, LONG y, LONG cx, LONG cy)
{
  return WinCreateWindow(HWND_DESKTOP, "Bench", "", WS_VISIBLE, x, y, cx, cy, 0, HWND_TOP, 0,
                         nullptr, nullptr);
}

enum class Scene { frontMost, besideOthers, partlyCovered };

// Fills a side x side rectangle of a 300 x 300 window again and again.
void fill(benchmark::State& state, Scene scene)
{
  prepareThread();
  HWND target = topWindow(100, 100, 300, 300);
  std::vector<HWND> others;
  if (scene == Scene::besideOthers)
    for (LONG i = 0; i < 20; ++i)
      others.push_back(topWindow(450 + (i % 5) * 30, 100 + (i / 5) * 30, 25, 25));
  if (scene == Scene::partlyCovered)
    for (LONG i = 0; i < 5; ++i)
      others.push_back(topWindow(120 + i * 50, 380, 30, 40));
  nexa::sim::pumpMessages();
  const LONG side = static_cast<LONG>(state.range(0));
  const RECTL rect{10, 10, 10 + side, 10 + side};
  HPS hps = WinGetPS(target);
  for (auto _ : state)
    benchmark::DoNotOptimize(WinFillRect(hps, &rect, CLR_BLUE));
  WinReleasePS(hps);
  for (HWND other : others)
    WinDestroyWindow(other);
  WinDestroyWindow(target);
  nexa::sim::pumpMessages();
}

void FrontMost(benchmark::State& state) { fill(state, Scene::frontMost); }
void BesideOthers(benchmark::State& state) { fill(state, Scene::besideOthers); }
void PartlyCovered(benchmark::State& state) { fill(state, Scene::partlyCovered); }

}  // namespace

BENCHMARK(FrontMost)->Arg(8)->Arg(280);
BENCHMARK(BesideOthers)->Arg(8)->Arg(280);
BENCHMARK(PartlyCovered)->Arg(8)->Arg(280);
