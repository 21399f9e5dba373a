// The process critical section: one recursive lock for the whole process.
#include <nexa/kernel.h>

#include "kernel/calls.hpp"

#include <atomic>
#include <mutex>
#include <thread>

namespace nexa::detail {
namespace {

struct CriticalSection {
  std::recursive_mutex mutex;
  // The holder, so that a thread that does not hold the lock cannot release
  // it: unlocking a mutex one does not own is undefined behaviour.
  std::atomic<std::thread::id> owner{};
  ULONG depth = 0;  // touched only by the holder
};

// Never destroyed: threads may still leave it while the process exits.
CriticalSection& criticalSection()
{
  static CriticalSection* section = new CriticalSection;
  return *section;
}

}  // namespace
}  // namespace nexa::detail

APIRET DosEnterCritSec()
{
  if (auto injected = nexa::detail::enterCall("DosEnterCritSec"))
    return injected.rc;
  auto& section = nexa::detail::criticalSection();
  section.mutex.lock();
  section.owner = std::this_thread::get_id();
  ++section.depth;
  return NO_ERROR;
}

APIRET DosExitCritSec()
{
  if (auto injected = nexa::detail::enterCall("DosExitCritSec"))
    return injected.rc;
  auto& section = nexa::detail::criticalSection();
  if (section.owner.load() != std::this_thread::get_id())
    return ERROR_CRITSEC_UNDERFLOW;
  if (--section.depth == 0)
    section.owner = std::thread::id{};
  section.mutex.unlock();
  return NO_ERROR;
}
