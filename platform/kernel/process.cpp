#include "kernel/process.hpp"

#include "kernel/threadrec.hpp"

#include <mutex>
#include <set>

namespace nexa::detail {
namespace {

// Foreign ids start far above any id the host gives its processes, so a
// peer never shares an id with this process.
constexpr PID firstForeignProcess = 0x10000000u;

struct ForeignProcesses {
  std::mutex mutex;
  std::set<PID> live;
  PID next = firstForeignProcess;
};

// Never destroyed: peers may end while static destruction runs.
ForeignProcesses& foreign()
{
  static ForeignProcesses* processes = new ForeignProcesses;
  return *processes;
}

}  // namespace

PID callingProcess()
{
  return currentThread().pid;
}

bool processIsLive(PID pid)
{
  if (pid == currentProcessId())
    return true;
  auto& processes = foreign();
  std::lock_guard lock(processes.mutex);
  return processes.live.count(pid) != 0;
}

PID startForeignProcess()
{
  auto& processes = foreign();
  std::lock_guard lock(processes.mutex);
  PID pid = processes.next++;
  processes.live.insert(pid);
  return pid;
}

void endForeignProcess(PID pid)
{
  {
    auto& processes = foreign();
    std::lock_guard lock(processes.mutex);
    if (processes.live.erase(pid) == 0)
      return;
  }
  releaseWindowsOfProcess(pid);
  endMessageLoopsOfProcess(pid);
  closeQueuesOf(pid);
  releaseSharedMemoryOf(pid);
}

}  // namespace nexa::detail
