// The lookup behind every call on IThread::current(): answered from the
// one-entry cache, and after a clean-up through the table's lock and scan.
#include <benchmark/benchmark.h>

#include <istthrd.hpp>
#include <ithread.hpp>

namespace {

void BM_CurrentThreadRecordFromCache(benchmark::State& state)
{
  IThread::current().isInMsgLoop();
  for (auto _ : state)
    benchmark::DoNotOptimize(IThread::current().isInMsgLoop());
}
BENCHMARK(BM_CurrentThreadRecordFromCache);

void BM_CurrentThreadRecordAfterCleanUp(benchmark::State& state)
{
  IThread::current().isInMsgLoop();
  for (auto _ : state) {
    IStartedThread::invalidateCache();
    benchmark::DoNotOptimize(IThread::current().isInMsgLoop());
  }
}
BENCHMARK(BM_CurrentThreadRecordAfterCleanUp);

}  // namespace
