// Shared memory: one address space holds every simulated process, so a block
// is ordinary heap memory; the ledger records which processes may access it
// and frees it when the last of them lets go.
#include <nexa/kernel.h>

#include "kernel/calls.hpp"
#include "kernel/process.hpp"
#include "kernel/sharedmem.hpp"

#include <cstdlib>
#include <mutex>

namespace nexa::detail {
namespace {

constexpr ULONG accessFlags = PAG_READ | PAG_WRITE | PAG_EXECUTE;
constexpr ULONG allocationFlags = accessFlags | PAG_COMMIT | OBJ_GETTABLE | OBJ_GIVEABLE;

// Maps each block's base address to its record. Neither find nor release takes the mutex: the
// caller holds it for as long as it uses the pointer or iterator, because another thread's release
// could erase the record.
struct Ledger {
  std::mutex mutex;
  std::map<std::uintptr_t, SharedBlock> blocks;

  SharedBlock* find(const void* base)
  {
    auto it = blocks.find(reinterpret_cast<std::uintptr_t>(base));
    return it == blocks.end() ? nullptr : &it->second;
  }

  // Ends `pid`'s access; frees the block when nobody has access any more.
  void release(std::map<std::uintptr_t, SharedBlock>::iterator it, PID pid)
  {
    it->second.access.erase(pid);
    if (it->second.access.empty()) {
      // The address to free is the map key, so the memory goes first and the entry after it. Once
      // this branch has run, `it` is no longer valid.
      std::free(reinterpret_cast<void*>(it->first));
      blocks.erase(it);
    }
  }
};

// Never destroyed: peers and threads may free blocks during static destruction.
Ledger& ledger()
{
  static Ledger* theLedger = new Ledger;
  return *theLedger;
}

// Checks a request for access flags: at least one access bit, nothing else.
bool validAccess(ULONG flags)
{
  // PAG_READ | OBJ_GIVEABLE fails the second test and 0 fails the first; PAG_EXECUTE alone passes
  // here, though DosAllocSharedMem refuses it.
  return (flags & accessFlags) != 0 && (flags & ~accessFlags) == 0;
}

// The common checks of giving and getting: the block exists, and the
// grant's flags are plain access flags.
APIRET checkGrant(Ledger& memory, PVOID base, ULONG flags, SharedBlock*& block)
{
  // The address is checked before the flags, so an unknown block with bad flags answers
  // ERROR_INVALID_ADDRESS.
  block = memory.find(base);
  if (!block)
    return ERROR_INVALID_ADDRESS;
  if (!validAccess(flags))
    return ERROR_INVALID_PARAMETER;
  return NO_ERROR;
}

// The common checks of the queries: the block exists, and the calling
// process has access to it; `held` is then that access.
APIRET checkQuery(Ledger& memory, PVOID base, SharedBlock*& block, ULONG& held)
{
  block = memory.find(base);
  if (!block)
    return ERROR_INVALID_ADDRESS;
  // The process is the one the calling thread acts for. `held` is set only on success, so callers
  // must not read it after an error.
  auto access = block->access.find(callingProcess());
  if (access == block->access.end())
    return ERROR_ACCESS_DENIED;
  held = access->second;
  return NO_ERROR;
}

}  // namespace

std::map<std::uintptr_t, SharedBlock> sharedBlocks()
{
  auto& memory = ledger();
  std::lock_guard lock(memory.mutex);
  // The copy is made while the lock is still held, so the caller can walk it without locking and
  // later changes to the ledger do not show in it.
  return memory.blocks;
}

bool readSharedBlock(const void* base, PID pid, std::string& bytes)
{
  auto& memory = ledger();
  std::lock_guard lock(memory.mutex);
  SharedBlock* block = memory.find(base);
  if (!block)
    return false;
  auto access = block->access.find(pid);
  // Write access includes reading.
  if (access == block->access.end() || !(access->second & (PAG_READ | PAG_WRITE)))
    return false;
  // Copying under the lock keeps a release on another thread from freeing the block midway. The
  // whole block is copied, not just the part a sender filled.
  bytes.assign(static_cast<const char*>(base), block->size);
  return true;
}

bool moveSharedAccess(const void* base, PID from, PID to)
{
  auto& memory = ledger();
  std::lock_guard lock(memory.mutex);
  SharedBlock* block = memory.find(base);
  if (!block)
    return false;
  auto held = block->access.find(from);
  if (held == block->access.end())
    return false;
  // Without this test, a move from a process to itself would erase the very access it should keep.
  if (from != to) {
    // The rights are merged: if `from` holds PAG_READ and `to` holds PAG_WRITE, `to` ends with
    // both. Adding `to` before erasing `from` leaves `held` valid, as inserting into a map does
    // not disturb its iterators.
    block->access[to] |= held->second;
    block->access.erase(from);
  }
  return true;
}

bool releaseSharedAccess(const void* base, PID pid)
{
  auto& memory = ledger();
  std::lock_guard lock(memory.mutex);
  auto it = memory.blocks.find(reinterpret_cast<std::uintptr_t>(base));
  if (it == memory.blocks.end() || !it->second.access.count(pid))
    return false;
  memory.release(it, pid);
  return true;
}

void releaseSharedMemoryOf(PID pid)
{
  auto& memory = ledger();
  std::lock_guard lock(memory.mutex);
  for (auto it = memory.blocks.begin(); it != memory.blocks.end();) {
    // The successor is taken first because release may erase the entry `it` points to.
    auto next = std::next(it);
    if (it->second.access.count(pid))
      memory.release(it, pid);
    it = next;
  }
}

}  // namespace nexa::detail

using namespace nexa::detail;

APIRET DosAllocSharedMem(PPVOID base, PCSZ name, ULONG size, ULONG flags)
{
  if (auto injected = enterCall("DosAllocSharedMem"))
    return injected.rc;
  if (!base)
    return ERROR_INVALID_PARAMETER;
  *base = nullptr;
  if (name)
    return ERROR_INVALID_NAME;
  // At least PAG_READ or PAG_WRITE is required: PAG_EXECUTE | PAG_COMMIT is refused, PAG_READ |
  // OBJ_GIVEABLE is accepted.
  if (size == 0 || (flags & ~allocationFlags) != 0 || !(flags & (PAG_READ | PAG_WRITE)))
    return ERROR_INVALID_PARAMETER;
  // calloc hands the block out zeroed. It is allocated before the lock is taken, and no other
  // process can find it until it is in the ledger.
  void* memory = std::calloc(1, size);
  if (!memory)
    return ERROR_NOT_ENOUGH_MEMORY;
  auto& theLedger = ledger();
  std::lock_guard lock(theLedger.mutex);
  SharedBlock& block = theLedger.blocks[reinterpret_cast<std::uintptr_t>(memory)];
  block.size = size;
  block.flags = flags;
  // The creator is the first holder and gets only the access bits. PAG_COMMIT and the OBJ_ bits
  // stay in block.flags, where giving, getting and querying look for them.
  block.access[callingProcess()] = flags & accessFlags;
  *base = memory;
  return NO_ERROR;
}

APIRET DosGiveSharedMem(PVOID base, PID pid, ULONG flags)
{
  if (auto injected = enterCall("DosGiveSharedMem"))
    return injected.rc;
  auto& memory = ledger();
  std::lock_guard lock(memory.mutex);
  SharedBlock* block = nullptr;
  if (APIRET rc = checkGrant(memory, base, flags, block))
    return rc;
  // Two conditions share one answer: the block was allocated with OBJ_GIVEABLE, and the caller
  // still has access itself.
  if (!(block->flags & OBJ_GIVEABLE) || !block->access.count(callingProcess()))
    return ERROR_ACCESS_DENIED;
  if (!processIsLive(pid))
    return ERROR_INVALID_PROCID;
  // Grants add up but are not counted: PAG_READ followed by PAG_WRITE leaves both, and a single
  // DosFreeMem by that process ends them together.
  block->access[pid] |= flags;
  return NO_ERROR;
}

APIRET DosGetSharedMem(PVOID base, ULONG flags)
{
  if (auto injected = enterCall("DosGetSharedMem"))
    return injected.rc;
  auto& memory = ledger();
  std::lock_guard lock(memory.mutex);
  SharedBlock* block = nullptr;
  if (APIRET rc = checkGrant(memory, base, flags, block))
    return rc;
  // Unlike giving, getting needs no earlier access; the allocation flag alone decides.
  if (!(block->flags & OBJ_GETTABLE))
    return ERROR_ACCESS_DENIED;
  block->access[callingProcess()] |= flags;
  return NO_ERROR;
}

APIRET DosFreeMem(PVOID base)
{
  if (auto injected = enterCall("DosFreeMem"))
    return injected.rc;
  auto& memory = ledger();
  std::lock_guard lock(memory.mutex);
  auto it = memory.blocks.find(reinterpret_cast<std::uintptr_t>(base));
  if (it == memory.blocks.end())
    return ERROR_INVALID_ADDRESS;
  PID pid = callingProcess();
  if (!it->second.access.count(pid))
    return ERROR_ACCESS_DENIED;
  // This ends the caller's access only. With two processes holding the block, the first DosFreeMem
  // leaves the memory in place and the second frees it.
  memory.release(it, pid);
  return NO_ERROR;
}

// Reports the caller's own access rather than the access bits of the allocation. A process given
// PAG_READ on a block allocated with PAG_READ | PAG_WRITE sees PAG_READ | PAG_COMMIT, plus the
// block's OBJ_ bits.
APIRET DosQueryMem(PVOID base, PULONG size, PULONG flags)
{
  if (auto injected = enterCall("DosQueryMem"))
    return injected.rc;
  if (!size || !flags)
    return ERROR_INVALID_PARAMETER;
  auto& memory = ledger();
  std::lock_guard lock(memory.mutex);
  SharedBlock* block;
  ULONG held;
  if (APIRET rc = checkQuery(memory, base, block, held))
    return rc;
  *size = block->size;
  *flags = held | PAG_COMMIT | (block->flags & (OBJ_GIVEABLE | OBJ_GETTABLE));
  return NO_ERROR;
}

// The caller must have access to the block itself, but `pid` need not: a process without access,
// or one that does not exist, answers NO_ERROR with flags 0.
APIRET DosQueryMemAccess(PVOID base, PID pid, PULONG flags)
{
  if (auto injected = enterCall("DosQueryMemAccess"))
    return injected.rc;
  if (!flags)
    return ERROR_INVALID_PARAMETER;
  auto& memory = ledger();
  std::lock_guard lock(memory.mutex);
  SharedBlock* block;
  ULONG held;
  if (APIRET rc = checkQuery(memory, base, block, held))
    return rc;
  auto access = block->access.find(pid);
  *flags = access == block->access.end() ? 0 : access->second;
  return NO_ERROR;
}
