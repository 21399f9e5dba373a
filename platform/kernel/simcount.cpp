#include <nexa/sim.h>

#include "kernel/threadrec.hpp"

namespace nexa::sim {

ULONG liveThreadCount()
{
  return detail::liveThreadCount();
}

ThreadState threadState(TID tid)
{
  auto record = detail::findThread(tid);
  if (!record)
    return ThreadState::ended;
  if (record->inSuspension)
    return ThreadState::suspended;
  return record->blocked != 0 ? ThreadState::waiting : ThreadState::running;
}

}  // namespace nexa::sim
