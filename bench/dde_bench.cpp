// Reading a partner's exchange record: a 4-byte poke at the start of a
// 64 MB shared block against the same poke in a block of its own size. The
// partner chooses the block; the poke should cost the same in either.
#include <benchmark/benchmark.h>

#include <iddeevt.hpp>
#include <iddeinfo.hpp>

#include <nexa/kernel.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <cstdint>
#include <cstring>

namespace {

constexpr char item[] = "Item";  // with its zero byte: 5 bytes
constexpr char data[] = {'d', 'a', 't', 'a'};
constexpr ULONG pokeSize = sizeof(_DDESTRUCT) + sizeof item + sizeof data;

// A block of `size` bytes whose start holds the poke {Item, Text, "data"}.
_DDESTRUCT* pokeIn(ULONG size)
{
  void* block = nullptr;
  if (DosAllocSharedMem(&block, nullptr, size, OBJ_GIVEABLE | PAG_COMMIT | PAG_READ | PAG_WRITE))
    return nullptr;
  auto* record = static_cast<_DDESTRUCT*>(block);
  record->cbData = sizeof data;
  record->fsStatus = 0;
  record->usFormat = WinAddAtom(WinQuerySystemAtomTable(), "Text");
  record->offszItemName = sizeof(_DDESTRUCT);
  record->offabData = sizeof(_DDESTRUCT) + sizeof item;
  std::memcpy(static_cast<char*>(block) + record->offszItemName, item, sizeof item);
  std::memcpy(static_cast<char*>(block) + record->offabData, data, sizeof data);
  return record;
}

void freePoke(_DDESTRUCT* record)
{
  WinDeleteAtom(WinQuerySystemAtomTable(), record->usFormat);
  DosFreeMem(record);
}

IEvent pokeMessage(_DDESTRUCT* record)
{
  return IEvent(IWindowHandle(0), WM_DDE_POKE, 0, reinterpret_cast<std::uintptr_t>(record));
}

// The event any reader of a record builds.
void BM_PokeEvent(benchmark::State& state)
{
  _DDESTRUCT* record = pokeIn(static_cast<ULONG>(state.range(0)));
  IEvent message = pokeMessage(record);
  for (auto _ : state) {
    IDDEPokeEvent poke(message);
    benchmark::DoNotOptimize(poke.data().length());
  }
  freePoke(record);
}
BENCHMARK(BM_PokeEvent)->ArgName("block")->Arg(pokeSize)->Arg(64 << 20)->Unit(benchmark::kMicrosecond);

// A check of the record, then the event: two reads of the record.
void BM_CheckedPokeEvent(benchmark::State& state)
{
  _DDESTRUCT* record = pokeIn(static_cast<ULONG>(state.range(0)));
  IEvent message = pokeMessage(record);
  for (auto _ : state) {
    benchmark::DoNotOptimize(IDDEInfo__checkRecord(record));
    IDDEPokeEvent poke(message);
    benchmark::DoNotOptimize(poke.data().length());
  }
  freePoke(record);
}
BENCHMARK(BM_CheckedPokeEvent)
    ->ArgName("block")
    ->Arg(pokeSize)
    ->Arg(64 << 20)
    ->Unit(benchmark::kMicrosecond);

// A server's handler: takes the record (read and checked once, freed at
// the end) and builds the event from what it read. The partner keeps the
// block and gives it again for every round.
void BM_TakenPokeEvent(benchmark::State& state)
{
  PTIB thread = nullptr;
  PPIB process = nullptr;
  DosGetInfoBlocks(&thread, &process);
  const PID self = process->pib_pid;
  const PID partner = nexa::sim::startProcess();
  _DDESTRUCT* record = nullptr;
  {
    nexa::sim::ActingAs as(partner);
    record = pokeIn(static_cast<ULONG>(state.range(0)));
  }
  IEvent message = pokeMessage(record);
  for (auto _ : state) {
    {
      nexa::sim::ActingAs as(partner);
      DosGiveSharedMem(record, self, PAG_READ | PAG_WRITE);
    }
    IDDETakenRecord taken(record);
    IDDEPokeEvent poke(message);
    benchmark::DoNotOptimize(poke.data().length());
  }
  {
    nexa::sim::ActingAs as(partner);
    freePoke(record);
  }
  nexa::sim::endProcess(partner);
}
BENCHMARK(BM_TakenPokeEvent)
    ->ArgName("block")
    ->Arg(pokeSize)
    ->Arg(64 << 20)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
