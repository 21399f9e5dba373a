// What composing the screen costs a drawing call: WinFillRect of a small and
// of a large rectangle into a window that is in front of everything, beside
// the same fill into a window with twenty top-level windows in front of it
// (beside it, not over it) and into one that five windows partly cover,
// whose drawing is cut round them; and a fill of the whole of a window that
// clips its children, with 1,000 and with 4,000 small children, once with
// its visible region kept from the fill before and once after a change
// elsewhere on the desktop that makes it build the region again. Then a
// cascade of 125 and of 1,000 overlapping children that clip their
// siblings: moving the bottom one while it and the others that met its old
// place repaint, and one fill into the bottom one after a change elsewhere.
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

// Fills its update rectangle, so that each paint makes its visible region.
MRESULT fillingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg == WM_PAINT) {
    RECTL update{};
    HPS hps = WinBeginPaint(hwnd, 0, &update);
    WinFillRect(hps, &update, CLR_BLUE);
    WinEndPaint(hps);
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
    WinRegisterClass(hab, "Filling", fillingProc, 0, 0);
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

// Reports the time of an iteration divided by `count` (of children,
// windows) as the counter `name`.
void timePerEach(benchmark::State& state, const char* name, LONG count)
{
  state.counters[name] = benchmark::Counter(
      static_cast<double>(count),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
  timePerEach(state, "per_child", children);
  WinReleasePS(hps);
  WinDestroyWindow(elsewhere);
  WinDestroyWindow(parent);
  nexa::sim::pumpMessages();
}

// n children of one top-level window, 200 x 150 each and clipping their
// siblings, each 3 pixels right of and 2 above the one behind it, starting
// again at the corner after 150: the one 150 in front of a window covers it
// whole. Made back to front; the first is the bottom one.
constexpr LONG kCascadeWrap = 150, kCascadeCx = 200, kCascadeCy = 150;

struct Cascade {
  HWND parent = 0;
  HWND bottom = 0;
  HWND elsewhere = 0;  // hidden and far away, see fillOverChildren

  explicit Cascade(LONG windows)
  {
    parent = WinCreateWindow(HWND_DESKTOP, "Filling", "", WS_VISIBLE, 10, 10,
                             (kCascadeWrap - 1) * 3 + kCascadeCx + 1,
                             (kCascadeWrap - 1) * 2 + kCascadeCy + 1, 0, HWND_TOP, 0, nullptr,
                             nullptr);
    for (LONG i = 0; i < windows; ++i) {
      HWND h = WinCreateWindow(parent, "Filling", "", WS_VISIBLE | WS_CLIPSIBLINGS,
                               (i % kCascadeWrap) * 3, (i % kCascadeWrap) * 2, kCascadeCx,
                               kCascadeCy, 0, HWND_TOP, 0, nullptr, nullptr);
      if (i == 0)
        bottom = h;
    }
    elsewhere = WinCreateWindow(HWND_DESKTOP, "Bench", "", 0, 900, 700, 10, 10, 0, HWND_TOP, 0,
                                nullptr, nullptr);
    nexa::sim::pumpMessages();
  }
  ~Cascade()
  {
    WinDestroyWindow(elsewhere);
    WinDestroyWindow(parent);
    nexa::sim::pumpMessages();
  }
};

enum class Repaint { updateWindow, queue };

// Moves the bottom window one pixel to and fro; each move has it and every
// sibling that met its old place repaint, sent WM_PAINT by WinUpdateWindow
// of their parent or taken from the queue one after another.
void moveCascadeBottom(benchmark::State& state, Repaint repaint)
{
  prepareThread();
  const LONG windows = static_cast<LONG>(state.range(0));
  Cascade cascade(windows);
  LONG x = 0;
  for (auto _ : state) {
    x = 1 - x;
    WinSetWindowPos(cascade.bottom, 0, x, 0, 0, 0, SWP_MOVE);
    if (repaint == Repaint::updateWindow)
      WinUpdateWindow(cascade.parent);
    benchmark::DoNotOptimize(nexa::sim::pumpMessages());
  }
  timePerEach(state, "per_window", windows);
}

// Fills the whole bottom window after a change elsewhere, which makes its
// visible region again.
void FillCascadeBottom(benchmark::State& state)
{
  prepareThread();
  const LONG windows = static_cast<LONG>(state.range(0));
  Cascade cascade(windows);
  const RECTL all{0, 0, kCascadeCx, kCascadeCy};
  HPS hps = WinGetPS(cascade.bottom);
  BOOL enable = FALSE;
  for (auto _ : state) {
    WinEnableWindow(cascade.elsewhere, enable = !enable);
    benchmark::DoNotOptimize(WinFillRect(hps, &all, CLR_BLUE));
  }
  WinReleasePS(hps);
}

void MoveCascadeBottom(benchmark::State& state) { moveCascadeBottom(state, Repaint::updateWindow); }
void MoveCascadeBottomQueued(benchmark::State& state) { moveCascadeBottom(state, Repaint::queue); }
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
BENCHMARK(MoveCascadeBottom)->Arg(125)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MoveCascadeBottomQueued)->Arg(125)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FillCascadeBottom)->Arg(125)->Arg(1000)->Unit(benchmark::kMicrosecond);
