// The simulation interface's scripted processes and the shared-memory ledger.
#include <nexa/kernel.h>
#include <nexa/queues.h>
#include <nexa/sim.h>

#include "kernel/process.hpp"
#include "kernel/queues.hpp"
#include "kernel/sharedmem.hpp"
#include "kernel/threadrec.hpp"

#include <stdexcept>

namespace nexa::sim {

ULONG liveQueueCount()
{
  return detail::liveQueueCount();
}

PID startProcess()
{
  return detail::startForeignProcess();
}

void endProcess(PID pid)
{
  detail::endForeignProcess(pid);
}

// Changes the process of the calling thread only, so it must be destroyed on the same thread. Each
// object restores the pid it found, which lets them nest.
ActingAs::ActingAs(PID pid) : previous(detail::currentThread().pid)
{
  detail::currentThread().pid = pid;
}

ActingAs::~ActingAs()
{
  detail::currentThread().pid = previous;
}

QueuePeer::QueuePeer(const char* name, ULONG type, PID process)
    : owner(process ? process : startProcess()), startedOwner(process == 0)
{
  ActingAs as(owner);
  if (APIRET rc = DosCreateQueue(&queue, type, name)) {
    // The destructor does not run when a constructor throws, so a process started here has to be
    // ended here.
    if (startedOwner)
      endProcess(owner);
    throw std::runtime_error("QueuePeer: DosCreateQueue answered " + std::to_string(rc));
  }
}

QueuePeer::~QueuePeer()
{
  {
    // The inner scope closes the queue as its owner and gives the thread its own pid back before
    // that owner is ended.
    ActingAs as(owner);
    DosCloseQueue(queue);
  }
  if (startedOwner)
    endProcess(owner);
}

std::optional<QueuePeer::Element> QueuePeer::read()
{
  ActingAs as(owner);
  REQUESTDATA request{};
  ULONG length = 0;
  PVOID data = nullptr;
  BYTE priority = 0;
  // DCWW_NOWAIT makes an empty queue answer at once. Any other error also comes back as no
  // element, which ends readAll too.
  if (DosReadQueue(queue, &request, &length, &data, 0, DCWW_NOWAIT, &priority) != NO_ERROR)
    return std::nullopt;
  Element element;
  element.writer = request.pid;
  element.request = request.ulData;
  element.length = length;
  element.address = reinterpret_cast<std::uintptr_t>(data);
  element.priority = priority;
  // The bytes are copied before DosFreeMem ends the owner's access. Data counts as readable only
  // if it is the exact base of a block the owner may read; otherwise just the address is reported
  // and nothing is freed.
  element.readable = detail::readSharedBlock(data, owner, element.contents);
  if (element.readable)
    DosFreeMem(data);
  return element;
}

std::vector<QueuePeer::Element> QueuePeer::readAll()
{
  std::vector<Element> elements;
  while (auto element = read())
    elements.push_back(std::move(*element));
  return elements;
}

std::vector<SharedBlockRecord> sharedBlocks()
{
  std::vector<SharedBlockRecord> records;
  for (const auto& [address, block] : detail::sharedBlocks()) {
    SharedBlockRecord record{address, block.size, block.flags, {}};
    record.access.assign(block.access.begin(), block.access.end());
    records.push_back(std::move(record));
  }
  return records;
}

ULONG liveSharedBlockCount()
{
  return static_cast<ULONG>(detail::sharedBlocks().size());
}

ULONG sharedBlockAccess(const void* address, PID pid)
{
  // Searches a copy of the ledger. An unknown block and a process without access both answer 0.
  auto blocks = detail::sharedBlocks();
  auto block = blocks.find(reinterpret_cast<std::uintptr_t>(address));
  if (block == blocks.end())
    return 0;
  auto access = block->second.access.find(pid);
  return access == block->second.access.end() ? 0 : access->second;
}

}  // namespace nexa::sim
