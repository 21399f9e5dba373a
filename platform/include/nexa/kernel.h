// nexa/kernel.h: the operating system's kernel services.
#ifndef NEXA_KERNEL_H
#define NEXA_KERNEL_H

#include <nexa/base.h>

// ---- Shared memory -----------------------------------------------------
// Access and allocation flags of memory blocks.
enum : ULONG {
  PAG_READ = 0x0001,
  PAG_WRITE = 0x0002,
  PAG_EXECUTE = 0x0004,
  PAG_COMMIT = 0x0010,
  OBJ_GETTABLE = 0x0100,  // any process may take access with DosGetSharedMem
  OBJ_GIVEABLE = 0x0200,  // a process with access may give it to another
};

// Allocates a shared block of `size` bytes, zero-filled, for the calling
// process, and answers its base address in `*base`. Blocks are unnamed (a
// name answers ERROR_INVALID_NAME) and always committed at once. The flags
// take at least one of PAG_READ and PAG_WRITE, which become the caller's
// access; a size of 0 or an unknown flag answers ERROR_INVALID_PARAMETER.
APIRET DosAllocSharedMem(PPVOID base, PCSZ name, ULONG size, ULONG flags);

// Gives process `pid` access (PAG_READ and/or PAG_WRITE) to the giveable
// block at `base`, which the caller must be able to access. Answers
// ERROR_INVALID_ADDRESS for an address that is no block's base,
// ERROR_ACCESS_DENIED when the caller has no access or the block is not
// giveable, ERROR_INVALID_PROCID for a process that does not exist.
APIRET DosGiveSharedMem(PVOID base, PID pid, ULONG flags);

// Takes access for the calling process to the gettable block at `base`
// (ERROR_ACCESS_DENIED when it is not gettable).
APIRET DosGetSharedMem(PVOID base, ULONG flags);

// Ends the calling process's access to the block at `base`; the block is
// freed when the last process with access ends its access. Answers
// ERROR_INVALID_ADDRESS for an unknown address and ERROR_ACCESS_DENIED when
// the caller had no access.
APIRET DosFreeMem(PVOID base);

#endif
