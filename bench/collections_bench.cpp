// The key-sorted set beside std::set: inserting 100,000 random keys,
// looking up 100,000 keys, and walking every element with a cursor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include <iavlkss.hpp>

namespace {

// Times a key-sorted set and std::set over the same unsigned long keys, so that each pair of
// functions differs in the container alone. randomKeys and lookupKeys build their vectors on first
// use and hand out references to them afterwards. The insert pair fills a new set in each
// iteration, while the lookup and walk pairs fill one set before the loop and then just read it.
constexpr int elementCount = 100000;
using KeySet = ISortedKeySet<unsigned long, unsigned long>;

const std::vector<unsigned long>& randomKeys()
{
  // The fixed seed gives the same keys in every run. A key drawn twice stays in the vector twice,
  // so a set may end up with slightly fewer than elementCount elements.
  static const std::vector<unsigned long> keys = [] {
    std::mt19937 random(42);
    std::vector<unsigned long> made(elementCount);
    for (unsigned long& key : made)
      key = random();
    return made;
  }();
  return keys;
}

// Half the looked-up keys are present, half are not.
const std::vector<unsigned long>& lookupKeys()
{
  // A seed other than that of randomKeys keeps the odd entries from replaying its sequence. Even
  // entries pick a stored key by an index from 0 to 99,999, and may pick one twice.
  static const std::vector<unsigned long> keys = [] {
    std::mt19937 random(7);
    std::vector<unsigned long> made(elementCount);
    for (int i = 0; i < elementCount; ++i)
      made[i] = (i % 2 == 0) ? randomKeys()[random() % elementCount] : random();
    return made;
  }();
  return keys;
}

void BM_Insert_SortedKeySet(benchmark::State& state)
{
  for (auto _ : state) {
    // Freeing the set is left out of the measure.
    auto* set = new KeySet;
    for (unsigned long key : randomKeys())
      set->add(key);
    benchmark::DoNotOptimize(set->numberOfElements());
    // The set is on the heap so that its destructor can run here with the clock stopped; a local
    // one would be destroyed after the clock resumed.
    state.PauseTiming();
    delete set;
    state.ResumeTiming();
  }
}

void BM_Insert_StdSet(benchmark::State& state)
{
  for (auto _ : state) {
    auto* set = new std::set<unsigned long>;
    for (unsigned long key : randomKeys())
      set->insert(key);
    benchmark::DoNotOptimize(set->size());
    state.PauseTiming();
    delete set;
    state.ResumeTiming();
  }
}

void BM_Lookup_SortedKeySet(benchmark::State& state)
{
  KeySet set;
  for (unsigned long key : randomKeys())
    set.add(key);
  for (auto _ : state) {
    // Counts the hits, as each bool adds 0 or 1. Handing the count to DoNotOptimize keeps the
    // lookups from being dropped as unused.
    unsigned long found = 0;
    for (unsigned long key : lookupKeys())
      found += set.containsElementWithKey(key);
    benchmark::DoNotOptimize(found);
  }
}

void BM_Lookup_StdSet(benchmark::State& state)
{
  std::set<unsigned long> set(randomKeys().begin(), randomKeys().end());
  for (auto _ : state) {
    unsigned long found = 0;
    for (unsigned long key : lookupKeys())
      found += set.find(key) != set.end();
    benchmark::DoNotOptimize(found);
  }
}

void BM_Walk_SortedKeySet(benchmark::State& state)
{
  KeySet set;
  for (unsigned long key : randomKeys())
    set.add(key);
  for (auto _ : state) {
    unsigned long sum = 0;
    KeySet::Cursor cursor(set);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
      sum += set.elementAt(cursor);
    benchmark::DoNotOptimize(sum);
  }
}

void BM_Walk_StdSet(benchmark::State& state)
{
  std::set<unsigned long> set(randomKeys().begin(), randomKeys().end());
  for (auto _ : state) {
    unsigned long sum = 0;
    for (unsigned long key : set)
      sum += key;
    benchmark::DoNotOptimize(sum);
  }
}

} // namespace

BENCHMARK(BM_Insert_SortedKeySet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert_StdSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup_SortedKeySet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup_StdSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Walk_SortedKeySet)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Walk_StdSet)->Unit(benchmark::kMicrosecond);
