// The ledger of shared memory blocks: who may access what.
#ifndef NEXA_KERNEL_SHAREDMEM_HPP
#define NEXA_KERNEL_SHAREDMEM_HPP

#include <nexa/base.h>

#include <map>
#include <string>

namespace nexa::detail {

struct SharedBlock {
  ULONG size = 0;
  ULONG flags = 0;                // allocation flags
  std::map<PID, ULONG> access;    // process -> PAG_READ | PAG_WRITE
};

// Copies the ledger (block base -> block) for the simulation interface.
std::map<std::uintptr_t, SharedBlock> sharedBlocks();

// The bytes of a live block that `pid` may read; false when there is no
// such block or `pid` has no access.
bool readSharedBlock(const void* base, PID pid, std::string& bytes);

// Moves the access `from` holds to the block at `base` over to `to` (nothing
// changes when they are one process); false when `from` holds none.
bool moveSharedAccess(const void* base, PID from, PID to);
// Ends `pid`'s access to the block at `base` (freeing it when nobody else
// has any); false when `pid` held none.
bool releaseSharedAccess(const void* base, PID pid);

}  // namespace nexa::detail

#endif
