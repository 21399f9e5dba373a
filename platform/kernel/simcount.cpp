/*
 * Passes a test's questions about threads, modules, window errors and host paths on to the
 * kernel's internals.
 */
#include <nexa/sim.h>

#include "kernel/calls.hpp"
#include "kernel/drives.hpp"
#include "kernel/modules.hpp"
#include "kernel/threadrec.hpp"

namespace nexa::sim {

ULONG liveThreadCount()
{
  return detail::liveThreadCount();
}

ULONG loadedModuleCount()
{
  return detail::loadedModuleCount();
}

ThreadState threadState(TID tid)
{
  auto record = detail::findThread(tid);
  if (!record)
    return ThreadState::ended;
  // Both fields are atomics read without a lock, so the answer is a snapshot the thread may
  // already have left. Suspension wins over waiting.
  if (record->inSuspension)
    return ThreadState::suspended;
  return record->blocked != 0 ? ThreadState::waiting : ThreadState::running;
}

void setWinError(ERRORID error)
{
  detail::setWinError(error);
}

ERRORID pendingWinError()
{
  return detail::currentThread().lastError;
}

std::string hostPath(const char* path)
{
  return detail::hostPath(path ? path : "").value_or("");
}

}  // namespace nexa::sim
