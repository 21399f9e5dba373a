#include "iinit.hpp"

#include "iexchelp.hpp"
#include "itrace.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

// ---- The static-initialisation table's runner ----------------------------

namespace {

std::atomic<HMODULE> storedModule{0};

}  // namespace

void IStaticInit::runTable(IStaticInitRecord* table, std::size_t count)
{
  IStaticInitRecord* chain = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    IStaticInitRecord* record = &table[i];
    IStaticInitRecord** place = &chain;
    while (*place && (*place)->priority < record->priority)
      place = &(*place)->link;
    record->link = *place;
    *place = record;
  }
  for (IStaticInitRecord* record = chain; record; record = record->link) {
    if (record->initializer)
      record->initializer();
  }
}

unsigned long IStaticInit::moduleEntry(HMODULE module, unsigned long reason,
                                       int (*runtimeInitialize)(), IStaticInitRecord* table,
                                       std::size_t count)
{
  switch (reason) {
  case 0: {
    storedModule = module;
    int runtime = runtimeInitialize ? runtimeInitialize() : 0;
    runTable(table, count);
    return runtime == -1 ? 0 : 1;
  }
  case 1:
    return 1;
  default:
    return 0;
  }
}

HMODULE IStaticInit::libraryModule()
{
  return storedModule;
}

// ---- QARVO_Init ----------------------------------------------------------

namespace {

// Memory held back for raising error 4: when an allocation fails, this is
// freed first, so that building, logging and throwing the exception find
// room even when the heap is truly exhausted.
constexpr std::size_t reserveSize = 64 * 1024;
std::atomic<void*> reserve{nullptr};

void replenishReserve()
{
  if (reserve.load())
    return;
  void* memory = std::malloc(reserveSize);
  void* expected = nullptr;
  if (memory && !reserve.compare_exchange_strong(expected, memory))
    std::free(memory);
}

// Set while this thread raises error 4.
thread_local bool raisingOutOfMemory = false;

}  // namespace

QARVO_Init::QARVO_Init()
{
  IException::setLogWriter(this);
  replenishReserve();
  std::set_new_handler(&QARVO_Init::newHandler);
}

void QARVO_Init::newHandler()
{
  // The raise itself could not get memory: answer as the run-time does,
  // which needs no heap, instead of raising again from inside the raise.
  if (raisingOutOfMemory)
    throw std::bad_alloc();
  raisingOutOfMemory = true;
  struct EndOfRaise {
    ~EndOfRaise()
    {
      raisingOutOfMemory = false;
      replenishReserve();
    }
  } endOfRaise;
  std::free(reserve.exchange(nullptr));
  ITHROWLIBRARYERROR(4, "ibase", "QARVO_Init::newHandler()", IExceptionHelper::outOfMemory,
                     IException::unrecoverable);
}

void QARVO_Init::write(const char* text)
{
  ITrace scope;
  ITrace::write(text);
}
