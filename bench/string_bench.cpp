// IString against std::string on 1 KiB texts: copying, constructing from
// zero-terminated text, comparing equal texts and concatenating.
#include <benchmark/benchmark.h>
#include <istring.hpp>

#include <string>

namespace {
const std::string kibibyte(1024, 'k');
const char* const text = kibibyte.c_str();

void IStringCopy(benchmark::State& state)
{
  IString source(text);
  for (auto _ : state) {
    IString copy(source);
    benchmark::DoNotOptimize(copy);
  }
}

void StdStringCopy(benchmark::State& state)
{
  std::string source(text);
  for (auto _ : state) {
    std::string copy(source);
    benchmark::DoNotOptimize(copy);
  }
}

void IStringFromText(benchmark::State& state)
{
  for (auto _ : state) {
    IString made(text);
    benchmark::DoNotOptimize(made);
  }
}

void StdStringFromText(benchmark::State& state)
{
  for (auto _ : state) {
    std::string made(text);
    benchmark::DoNotOptimize(made);
  }
}

void IStringCompareEqual(benchmark::State& state)
{
  IString left(text), right(text);
  for (auto _ : state) {
    bool equal = left == right;
    benchmark::DoNotOptimize(equal);
  }
}

void StdStringCompareEqual(benchmark::State& state)
{
  std::string left(text), right(text);
  for (auto _ : state) {
    bool equal = left == right;
    benchmark::DoNotOptimize(equal);
  }
}

void IStringConcatenate(benchmark::State& state)
{
  IString left(text), right(text);
  for (auto _ : state) {
    IString joined = left + right;
    benchmark::DoNotOptimize(joined);
  }
}

void StdStringConcatenate(benchmark::State& state)
{
  std::string left(text), right(text);
  for (auto _ : state) {
    std::string joined = left + right;
    benchmark::DoNotOptimize(joined);
  }
}
}  // namespace

BENCHMARK(IStringCopy);
BENCHMARK(StdStringCopy);
BENCHMARK(IStringFromText);
BENCHMARK(StdStringFromText);
BENCHMARK(IStringCompareEqual);
BENCHMARK(StdStringCompareEqual);
BENCHMARK(IStringConcatenate);
BENCHMARK(StdStringConcatenate);
