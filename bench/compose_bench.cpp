// What composing the screen costs a drawing call: WinFillRect of a small and
// of a large rectangle into a window that is in front of everything, beside
// the same fill into a window with twenty top-level windows in front of it
// (beside it, not over it) and into one that five windows partly cover,
// whose drawing is cut round them; and a fill of the whole of a window that
// clips its children, with 1,000 and with 4,000 small children, once with
// its visible region kept from the fill before and once after a change
// elsewhere on the desktop that makes it build the region again.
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

// The children stand in a grid of 9 x 9 pixel cells, one 5 x 5 child in
// each; the window is as large as the grid, so that its pixels grow with
// the children and the time per child stays the same when the work does.
constexpr LONG kCell = 9, kChild = 5;

enum class Region { kept, madeAgain };

void fillOverChildren(benchmark::State& state, Region region)
{
  prepareThread();
  const LONG children = static_cast<LONG>(state.range(0));
  LONG columns = 1;
  while (columns * columns < children)
    ++columns;
  const LONG rows = (children + columns - 1) / columns;
  HWND parent = WinCreateWindow(HWND_DESKTOP, "Bench", "", WS_VISIBLE | WS_CLIPCHILDREN, 10, 10,
                                columns * kCell, rows * kCell, 0, HWND_TOP, 0, nullptr, nullptr);
  for (LONG i = 0; i < children; ++i)
    WinCreateWindow(parent, "Bench", "", WS_VISIBLE, (i % columns) * kCell + 2,
                    (i / columns) * kCell + 2, kChild, kChild, 0, HWND_TOP, 0, nullptr, nullptr);
  // A hidden window far away, enabled and disabled between fills: a change
  // that shows nothing but may have changed what is visible.
  HWND elsewhere = WinCreateWindow(HWND_DESKTOP, "Bench", "", 0, 900, 700, 10, 10, 0, HWND_TOP, 0,
                                   nullptr, nullptr);
  nexa::sim::pumpMessages();
  const RECTL all{0, 0, columns * kCell, rows * kCell};
  HPS hps = WinGetPS(parent);
  BOOL enable = FALSE;
  for (auto _ : state) {
    if (region == Region::madeAgain)
      WinEnableWindow(elsewhere, enable = !enable);
    benchmark::DoNotOptimize(WinFillRect(hps, &all, CLR_BLUE));
  }
  state.counters["per_child"] = benchmark::Counter(
      static_cast<double>(children), benchmark::Counter::kIsIterationInvariantRate |
                                         benchmark::Counter::kInvert);
  WinReleasePS(hps);
  WinDestroyWindow(elsewhere);
  WinDestroyWindow(parent);
  nexa::sim::pumpMessages();
}

void FrontMost(benchmark::State& state) { fill(state, Scene::frontMost); }
void BesideOthers(benchmark::State& state) { fill(state, Scene::besideOthers); }
void PartlyCovered(benchmark::State& state) { fill(state, Scene::partlyCovered); }
void OverChildren(benchmark::State& state) { fillOverChildren(state, Region::kept); }
void OverChildrenMadeAgain(benchmark::State& state) { fillOverChildren(state, Region::madeAgain); }

}  // namespace

BENCHMARK(FrontMost)->Arg(8)->Arg(280);
BENCHMARK(BesideOthers)->Arg(8)->Arg(280);
BENCHMARK(PartlyCovered)->Arg(8)->Arg(280);
BENCHMARK(OverChildren)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
BENCHMARK(OverChildrenMadeAgain)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);
