#include "kernel/threadrec.hpp"

#include <mutex>
#include <set>

#include <unistd.h>

namespace nexa::detail {
namespace {

struct ThreadIds {
  std::mutex mutex;
  std::set<TID> inUse;

  TID take()
  {
    std::lock_guard lock(mutex);
    TID tid = 1;
    for (TID used : inUse) {
      if (used != tid)
        break;
      ++tid;
    }
    inUse.insert(tid);
    return tid;
  }

  void give(TID tid)
  {
    std::lock_guard lock(mutex);
    inUse.erase(tid);
  }

  ULONG count()
  {
    std::lock_guard lock(mutex);
    return static_cast<ULONG>(inUse.size());
  }
};

// Never destroyed: threads may end after static destruction has begun.
ThreadIds& threadIds()
{
  static ThreadIds* ids = new ThreadIds;
  return *ids;
}

struct ThreadSlot {
  ThreadRecord record;
  ThreadSlot()
  {
    record.tid = threadIds().take();
    record.pid = currentProcessId();
    record.tib.tib_tid = record.tid;
  }
  ~ThreadSlot() { threadIds().give(record.tid); }
};

}  // namespace

ThreadRecord& currentThread()
{
  thread_local ThreadSlot slot;
  return slot.record;
}

PID currentProcessId()
{
  return static_cast<PID>(::getpid());
}

ULONG liveThreadCount()
{
  return threadIds().count();
}

}  // namespace nexa::detail
