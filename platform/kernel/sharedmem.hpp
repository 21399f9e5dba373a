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

}  // namespace nexa::detail

#endif
