// The container with 100,000 objects beside the standard library with as
// many plain objects of the same data: inserting them, sorting them by a
// number, filtering half of them out, and walking them with a cursor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <icnrctl.hpp>
#include <ithread.hpp>

#include <nexa/win.h>

namespace {

constexpr int objectCount = 100000;

// The numbers in a fixed shuffled order.
const std::vector<long>& numbers()
{
  static const std::vector<long> made = [] {
    std::vector<long> values(objectCount);
    for (int i = 0; i < objectCount; ++i)
      values[i] = i;
    std::shuffle(values.begin(), values.end(), std::mt19937(42));
    return values;
  }();
  return made;
}

class Numbered : public ICnrObj {
public:
  explicit Numbered(long number) : ICnrObj(IString("object"), IPointerHandle()), number(number) {}
  long number;
};

struct Plain {
  Plain(long number) : text("object"), number(number) {}
  IString text;
  long number;
};

class ByNumber : public ICnrCtl::CompareFn {
public:
  int isEqual(ICnrObj* first, ICnrObj* second, ICnrCtl&) const override
  {
    const long a = static_cast<Numbered*>(first)->number, b = static_cast<Numbered*>(second)->number;
    return a < b ? -1 : a > b ? 1 : 0;
  }
};

class EvenOnly : public ICnrCtl::FilterFn {
public:
  Boolean isMemberOf(ICnrObj* object, ICnrCtl&) const override
  {
    return static_cast<Numbered*>(object)->number % 2 == 0;
  }
};

MRESULT plainProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

IWindow& ownerWindow()
{
  static IWindow* owner = [] {
    IThread::current().initializeQW(0);
    const HAB hab = static_cast<HAB>(IThread::current().anchorBlock());
    WinRegisterClass(hab, "Bench", plainProcedure, 0, 0);
    const HWND made = WinCreateWindow(HWND_DESKTOP, "Bench", "", WS_VISIBLE, 0, 0, 400, 300, 0,
                                      HWND_TOP, 1, nullptr, nullptr);
    return new IWindow(IWindowHandle(made));
  }();
  return *owner;
}

// A container that deletes its objects when it goes. Filling it as an
// application fills one in bulk: with refresh off, then one refresh.
std::unique_ptr<ICnrCtl> filledContainer()
{
  auto container = std::make_unique<ICnrCtl>(10, &ownerWindow(), &ownerWindow(),
                                             IRectangle(0, 0, 200, 200));
  container->setDeleteObjectsOnClose(true);
  container->disableRefresh();
  for (long number : numbers())
    container->addObject(new Numbered(number));
  container->enableRefresh();
  return container;
}

void BM_Insert_Container(benchmark::State& state)
{
  for (auto _ : state) {
    auto container = filledContainer();
    state.PauseTiming();
    container.reset();
    state.ResumeTiming();
  }
}

void BM_Insert_Vector(benchmark::State& state)
{
  for (auto _ : state) {
    auto objects = std::make_unique<std::vector<Plain>>();
    for (long number : numbers())
      objects->emplace_back(number);
    benchmark::DoNotOptimize(objects->data());
    state.PauseTiming();
    objects.reset();
    state.ResumeTiming();
  }
}

void BM_Sort_Container(benchmark::State& state)
{
  for (auto _ : state) {
    state.PauseTiming();
    auto container = filledContainer();
    state.ResumeTiming();
    container->sort(ByNumber());
    state.PauseTiming();
    container.reset();
    state.ResumeTiming();
  }
}

void BM_Sort_Vector(benchmark::State& state)
{
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Plain> objects(numbers().begin(), numbers().end());
    state.ResumeTiming();
    std::sort(objects.begin(), objects.end(),
              [](const Plain& a, const Plain& b) { return a.number < b.number; });
    benchmark::DoNotOptimize(objects.data());
  }
}

void BM_Filter_Container(benchmark::State& state)
{
  for (auto _ : state) {
    state.PauseTiming();
    auto container = filledContainer();
    state.ResumeTiming();
    container->filter(EvenOnly());
    state.PauseTiming();
    container.reset();
    state.ResumeTiming();
  }
}

void BM_Filter_Vector(benchmark::State& state)
{
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<Plain> objects(numbers().begin(), numbers().end());
    state.ResumeTiming();
    auto shown = std::stable_partition(objects.begin(), objects.end(),
                                       [](const Plain& p) { return p.number % 2 == 0; });
    benchmark::DoNotOptimize(shown);
  }
}

void BM_Walk_Container(benchmark::State& state)
{
  auto container = filledContainer();
  for (auto _ : state) {
    long sum = 0;
    ICnrCtl::ObjectCursor cursor(*container);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
      sum += static_cast<Numbered*>(cursor.current())->number;
    benchmark::DoNotOptimize(sum);
  }
}

void BM_Walk_Vector(benchmark::State& state)
{
  std::vector<Plain> objects(numbers().begin(), numbers().end());
  for (auto _ : state) {
    long sum = 0;
    for (const Plain& p : objects)
      sum += p.number;
    benchmark::DoNotOptimize(sum);
  }
}

}  // namespace

BENCHMARK(BM_Insert_Container)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_Container)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sort_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_Container)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk_Container)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk_Vector)->Unit(benchmark::kMillisecond);
