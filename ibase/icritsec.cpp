/*
 * Ties the process critical section to an object's lifetime and keeps an atomic tally of the lock
 * objects for count().
 */
#include "icritsec.hpp"

#include <nexa/kernel.h>

#include <atomic>
#include <cstdint>

namespace {
std::atomic<std::int32_t> lockCount{0};
}

ICritSecLock::ICritSecLock()
{
  DosEnterCritSec();
  lockCount.fetch_add(1, std::memory_order_relaxed);
}

ICritSecLock::~ICritSecLock()
{
  DosExitCritSec();
  lockCount.fetch_sub(1, std::memory_order_relaxed);
}

long ICritSecLock::count()
{
  return lockCount.load(std::memory_order_relaxed);
}
