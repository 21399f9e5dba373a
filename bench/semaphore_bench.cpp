// The cost of the platform's mutex semaphores, which stand behind every lock
// of the library, beside the standard library's recursive mutex.
#include <benchmark/benchmark.h>
#include <nexa/kernel.h>

#include <mutex>
#include <string>

#include <unistd.h>

namespace {

void privateMutexSem(benchmark::State& state)
{
  HMTX mutex;
  DosCreateMutexSem(nullptr, &mutex, 0, FALSE);
  for (auto _ : state) {
    DosRequestMutexSem(mutex, SEM_INDEFINITE_WAIT);
    DosReleaseMutexSem(mutex);
  }
  DosCloseMutexSem(mutex);
}
BENCHMARK(privateMutexSem);

void namedMutexSem(benchmark::State& state)
{
  std::string name = "\\SEM32\\NEXABENCH\\" + std::to_string(::getpid());
  HMTX mutex;
  DosCreateMutexSem(name.c_str(), &mutex, 0, FALSE);
  for (auto _ : state) {
    DosRequestMutexSem(mutex, SEM_INDEFINITE_WAIT);
    DosReleaseMutexSem(mutex);
  }
  DosCloseMutexSem(mutex);
}
BENCHMARK(namedMutexSem);

void stdRecursiveMutex(benchmark::State& state)
{
  std::recursive_mutex mutex;
  for (auto _ : state) {
    mutex.lock();
    mutex.unlock();
  }
}
BENCHMARK(stdRecursiveMutex);

// Two threads taking turns on one private semaphore.
void contendedPrivateMutexSem(benchmark::State& state)
{
  static const HMTX mutex = [] {
    HMTX made = 0;
    DosCreateMutexSem(nullptr, &made, 0, FALSE);
    return made;
  }();
  for (auto _ : state) {
    DosRequestMutexSem(mutex, SEM_INDEFINITE_WAIT);
    DosReleaseMutexSem(mutex);
  }
}
BENCHMARK(contendedPrivateMutexSem)->Threads(2)->UseRealTime();

}  // namespace
