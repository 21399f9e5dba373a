// The container with 100,000 objects beside the standard library with as
// many plain objects of the same data: inserting them, sorting them by a
// number, filtering half of them out, and walking them with a cursor. And
// the container's picture: a full repaint and a scroll by one line in each
// view, with 1,000 and with 100,000 objects.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include <icnrcol.hpp>
#include <icnrctl.hpp>
#include <ithread.hpp>

#include <nexa/win.h>

namespace {

// Measures an ICnrCtl against a std::vector of Plain, and then the painting of the container
// alone. Both sides take their values from numbers(), so they handle the same data in the same
// order. filledContainer supplies the insert, sort, filter and walk runs; shownContainer supplies
// the repaint and scroll runs with a container already set to a view and painted. All containers
// hang on the one window that ownerWindow makes on first use, which also sets up the thread's
// queue.
constexpr int objectCount = 100000;

// The numbers in a fixed shuffled order.
const std::vector<long>& numbers()
{
  // Holds each value from 0 to 99,999 exactly once, so the even filter keeps 50,000 of them. The
  // index into it must stay below objectCount, which also limits the count shownContainer can
  // take.
  static const std::vector<long> made = [] {
    std::vector<long> values(objectCount);
    for (int i = 0; i < objectCount; ++i)
      values[i] = i;
    std::shuffle(values.begin(), values.end(), std::mt19937(42));
    return values;
  }();
  return made;
}

// The one object type put into these containers; the static_casts from ICnrObj* in ByNumber,
// EvenOnly and the cursor walk depend on that.
class Numbered : public ICnrObj {
public:
  explicit Numbered(long number) : ICnrObj(IString("object"), IPointerHandle()), number(number) {}
  long number;
  // Initialized from the member number, not the constructor's parameter, so number has to stay
  // declared before it. It is a copy: a later change to number would not reach it.
  ULONG shownNumber = static_cast<ULONG>(number);  // what a details column shows

  // Distance in bytes from the ICnrObj part of the object to shownNumber. It is measured from the
  // base and not from Numbered because the container knows its objects as ICnrObj pointers. The
  // result is the same for every Numbered.
  long offsetOfShownNumber() const
  {
    return reinterpret_cast<const char*>(&shownNumber) - reinterpret_cast<const char*>(static_cast<const ICnrObj*>(this));
  }
};

struct Plain {
  Plain(long number) : text("object"), number(number) {}
  IString text;
  long number;
};

// A three-way order despite the method's name: 3 against 7 gives -1, 7 against 3 gives 1, and
// equal numbers give 0. Comparing instead of subtracting leaves no difference that could overflow.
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
  // The order matters: the thread's queue comes first, then the anchor block is read for
  // registering the class, and the class must exist before the window is created. The IWindow is
  // not deleted, so it outlasts every container that uses it as parent and owner.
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
  // Hands the objects made with new below to the container, so resetting the pointer is all the
  // cleanup a benchmark needs.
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
    // No reserve is made, so the time includes the vector's regrowth and the moving of its
    // elements. The heap allocation lets the vector be freed below with the clock stopped.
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
    // Each iteration needs a fresh container, since a second sort of the same one would start from
    // ordered data. Building it is kept off the clock.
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
    // Rebuilt for each iteration so that the filter always starts from a container with every
    // object unfiltered.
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
    // Moves the even numbers to the front, keeping the order within both halves; the returned
    // iterator marks where the hidden half would begin.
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

// ---- The picture ----

enum View { iconView, nameView, textView, detailsView, treeView };

// A container of `count` objects in a view, shown and painted once. The
// tree view holds them as 100-object families under expanded parents; the
// icon view arranged; the details view with the text and a number column.
std::unique_ptr<ICnrCtl> shownContainer(int view, int count)
{
  auto container = std::make_unique<ICnrCtl>(11, &ownerWindow(), &ownerWindow(), IRectangle(0, 0, 300, 250));
  container->setDeleteObjectsOnClose(true);
  container->setDeleteColumnsOnClose(true);
  container->disableRefresh();
  // The latest top-level object, under which the tree view puts the ones that follow.
  Numbered* parent = nullptr;
  long numberOffset = 0;
  for (int i = 0; i < count; ++i) {
    auto* object = new Numbered(numbers()[static_cast<size_t>(i)]);
    numberOffset = object->offsetOfShownNumber();
    // In the tree view every hundredth object starts a family: object 0 is a parent, 1 to 99 go
    // under it, and 100 is the next parent. A count of 1,000 gives 10 parents with 99 children
    // each. In the other views all objects are top-level.
    if (view == treeView && i % 100 != 0 && parent) {
      container->addObject(object, parent);
    } else {
      container->addObject(object);
      parent = object;
    }
  }
  if (view == detailsView) {
    container->addColumn(new IContainerColumn(IContainerColumn::iconTextSource));
    // The column finds its number through the byte offset into each object, so it relies on all
    // objects having the layout of Numbered.
    container->addColumn(new IContainerColumn(static_cast<unsigned long>(numberOffset),
                                              IContainerColumn::defaultHeadingStyle(),
                                              IContainerColumn::number | IContainerColumn::right));
  }
  container->enableRefresh();
  switch (view) {
    case iconView:
      container->showIconView();
      container->arrangeIconView();
      break;
    case nameView:
      container->showNameView();
      break;
    case textView:
      container->showTextView();
      break;
    case detailsView:
      container->showDetailsView();
      break;
    // Takes the tree view. Expanding all parents makes the children part of what is shown.
    default:
      container->showTreeTextView();
      container->expandAll();
  }
  container->refresh();
  // Paints now, so that the first paint of the new view does not fall into the caller's timed
  // loop.
  WinUpdateWindow(container->handle());
  return container;
}

void BM_Repaint(benchmark::State& state)
{
  auto container = shownContainer(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const HWND hwnd = container->handle();
  for (auto _ : state) {
    // Marks the whole window for painting; the update that follows paints it at once instead of
    // leaving the message to the queue.
    WinInvalidateRect(hwnd, nullptr, FALSE);
    WinUpdateWindow(hwnd);
  }
}

// One line down and back up, then the repaint of each.
void BM_ScrollLine(benchmark::State& state)
{
  auto container = shownContainer(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const HWND hwnd = container->handle();
  for (auto _ : state) {
    // Painting after each scroll keeps the two from being merged into one repaint. The second
    // scroll undoes the first, so every iteration starts from the same position and its time
    // covers two scrolls and two paints.
    container->scrollVertically(20);
    WinUpdateWindow(hwnd);
    container->scrollVertically(-20);
    WinUpdateWindow(hwnd);
  }
}

// Registers 10 runs for a benchmark, five views by two counts. The view arrives as range(0) and
// the count as range(1), the order in which BM_Repaint and BM_ScrollLine read them.
void viewsAndCounts(benchmark::internal::Benchmark* b)
{
  for (int view : {iconView, nameView, textView, detailsView, treeView})
    for (int count : {1000, objectCount})
      b->Args({view, count});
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
BENCHMARK(BM_Repaint)->Apply(viewsAndCounts)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollLine)->Apply(viewsAndCounts)->Unit(benchmark::kMicrosecond);
