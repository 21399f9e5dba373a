// nexa/kernel.h: the operating system's kernel services: the process
// critical section, thread and process information, system values, message
// files, country information and shared memory.
//
// Every call answers NO_ERROR (0) or a return code from nexa/base.h.
#ifndef NEXA_KERNEL_H
#define NEXA_KERNEL_H

#include <nexa/base.h>

#include <cstdint>
#include <cstdio>
#include <atomic>

// ---- Process critical section --------------------------------------------
// One recursive lock for the whole process. Entering it does NOT stop other
// threads: it only excludes other holders. Never block while holding it (no
// resource lock, no wait, no send to another thread).
APIRET DosEnterCritSec();
// ERROR_CRITSEC_UNDERFLOW when the calling thread does not hold it.
APIRET DosExitCritSec();

// ---- Thread and process information blocks --------------------------------
// Thread priority: the class in bits 8..15, the level in bits 0..7.
enum : ULONG {
  PRTYC_NOCHANGE = 0,
  PRTYC_IDLETIME = 1,
  PRTYC_REGULAR = 2,
  PRTYC_TIMECRITICAL = 3,
  PRTYC_FOREGROUNDSERVER = 4,
};
#define NEXA_PRIORITY(priorityClass, level) ((((priorityClass) & 0xFFu) << 8) | ((level) & 0xFFu))

// The thread information block. It belongs to its thread and stays valid
// until that thread ends; the priority changes while the thread runs
// (DosSetPriority), so it is read atomically.
struct TIB {
  PVOID tib_pstack;       // lowest address of the thread's stack
  PVOID tib_pstacklimit;  // one past its highest address
  TID tib_tid;            // the thread's small id
  std::atomic<ULONG> tib_priority;  // NEXA_PRIORITY(class, level)
};
typedef TIB* PTIB;

// Process types (pib_type).
enum : ULONG {
  PT_WINDOWED = 3,  // a window-system program: every nexa process is one
};

// The process information block: one per process, valid until it ends.
struct PIB {
  PID pib_pid;          // first word: the process id
  PID pib_parentpid;
  PCSZ pib_cmdline;     // the program name, NUL, the arguments separated by
                        // blanks, NUL, NUL
  ULONG pib_type;       // PT_WINDOWED
};
typedef PIB* PPIB;

// Answers the calling thread's and the process's blocks; either pointer may
// be null when the caller wants only the other block.
APIRET DosGetInfoBlocks(PTIB* thread, PPIB* process);
// A thread's block is freed when the thread ends. DosHoldInfoBlock keeps the
// calling thread's block readable past its end, for holders on other
// threads, until as many DosReleaseInfoBlock calls as holds; it answers the
// block in `*thread`. Releasing a block that is not held answers
// ERROR_INVALID_PARAMETER.
APIRET DosHoldInfoBlock(PTIB* thread);
APIRET DosReleaseInfoBlock(PTIB thread);

// ---- System values -------------------------------------------------------
enum : ULONG {
  QSV_BOOT_DRIVE = 1,  // the drive the system started from: 1 = A, 3 = C
  QSV_MAX = QSV_BOOT_DRIVE,
};

// Writes the 32-bit values first..last (inclusive) to `buffer`, one ULONG
// each. ERROR_INVALID_PARAMETER for an unknown index or a null buffer,
// ERROR_BUFFER_OVERFLOW when `bufferSize` cannot hold them all.
APIRET DosQuerySysInfo(ULONG first, ULONG last, PVOID buffer, ULONG bufferSize);

// ---- Message files -------------------------------------------------------
// Reads message `number` from a message file (format: docs/message-files.md)
// into `buffer`, replacing %1..%9 with inserts[0..8].
// - `file` with a drive letter ("C:\NEXA\SYSTEM\KRM001.MSG") maps onto the
//   drives (NEXA_ROOT, else the user's area over the installation's); a bare
//   name ("KPT7UILE.MSG") is searched in NEXA_LIBPATH, then
//   beside the nexa library, then in C:\NEXA\SYSTEM; any other name is a host
//   path.
// - %n with n above `insertCount` stays as written; a null insert is empty.
//   insertCount above 9 is ERROR_MR_INV_IVCOUNT.
// - *messageLength is the number of bytes written. A NUL follows the text
//   when the buffer has room for it; it is never counted.
// - A message longer than the buffer fills the buffer, reports bufferSize and
//   answers ERROR_MR_MSG_TOO_LONG.
// Failures: ERROR_INVALID_PARAMETER (null buffer, length pointer or file
// name), ERROR_FILE_NOT_FOUND (no such file), ERROR_MR_UN_ACC_MSGF (file not
// readable, or a drive path leaving its drive), ERROR_MR_INV_MSGF_FORMAT (a
// malformed file), ERROR_MR_MID_NOT_FOUND (no such message). After a failure
// other than ERROR_MR_MSG_TOO_LONG, *messageLength is 0 and the buffer holds
// nothing.
APIRET DosGetMessage(PCSZ const* inserts, ULONG insertCount, PCH buffer, ULONG bufferSize,
                     ULONG number, PCSZ file, PULONG messageLength);

// ---- Files ---------------------------------------------------------------
// The run-time's fopen on the system's files: `fileName` with a drive letter
// ("C:\NOTES\A.TXT", as the file dialog answers) maps onto the drives like
// every file the system opens; any other name is a host path. Reading finds
// the user's file, else the installation's; writing (modes with 'w', 'a' or
// '+') goes to the user's area, whose copy of the folder is made when the
// folder exists on the drive, and an installed file opened for appending or
// updating is first copied there. `mode` is fopen's. Answers null with
// errno set on failure: EINVAL for a null argument, EACCES for a drive path
// whose ".." leaves its drive or that holds a name the drives cannot hold.
// A name on the drives (a folder's or a file's, between the backslashes)
// holds none of the characters " * / : < > ? \ | and no control character
// (below 0x20).
std::FILE* VrtFopen(const char* fileName, const char* mode);

// ---- Country information -------------------------------------------------
// The current country comes from the environment, read once per process:
//
//   NEXA_COUNTRY="country=81,codepage=932,date=2,datesep=.,thousands=,,currency=YEN"
//     Items KEY=VALUE separated by ",". Numbers are decimal. The value of a
//     separator key (thousands, decimal, datesep, timesep, listsep) is
//     exactly one byte, which may be "," itself (as in "thousands=,," above);
//     the currency is up to 4 bytes without ",". Keys: country, codepage,
//     date (0 month-day-year, 1 day-month-year, 2 year-month-day), currency,
//     thousands, decimal, datesep, timesep, listsep, currfmt (0 or 1),
//     decimals, time (0 12-hour, 1 24-hour clock). Keys not given keep the
//     default. A malformed item (unknown key, bad number, value too long)
//     makes the whole variable ignored, with a warning on standard error.
//   Default: country 1, code page 437, date 0, currency "$", thousands ",",
//     decimal ".", date "/", time ":", list ",", currfmt 0, decimals 2, 12-hour.
//
//   NEXA_DBCS="81-9F,E0-FC"
//     The lead-byte ranges of the code page: hexadecimal FIRST-LAST or a
//     single byte, separated by ",", ascending, not overlapping, none
//     including 00, at most DBCS_MAX_RANGES of them. A malformed value is
//     ignored as a whole (with a warning): the code page is then single-byte.
//     Default: single-byte.
struct COUNTRYCODE {
  ULONG country;   // 0: the current country
  ULONG codepage;  // 0: the current code page
};
typedef COUNTRYCODE* PCOUNTRYCODE;

struct COUNTRYINFO {
  ULONG country;
  ULONG codepage;
  ULONG dateFormat;           // 0 month-day-year, 1 day-month-year, 2 year-month-day
  CHAR currency[5];           // NUL-terminated
  CHAR thousandsSeparator[2]; // one character and NUL
  CHAR decimalSeparator[2];
  CHAR dateSeparator[2];
  CHAR timeSeparator[2];
  UCHAR currencyFormat;       // 0 symbol before the amount, 1 after it
  UCHAR decimalPlaces;        // of currency amounts
  UCHAR timeFormat;           // 0 12-hour, 1 24-hour clock
  CHAR listSeparator[2];
  UCHAR reserved[14];         // 0
};
typedef COUNTRYINFO* PCOUNTRYINFO;
static_assert(sizeof(COUNTRYINFO) == 44, "the record is 44 bytes on every build");

// Copies up to `size` bytes of the country's record to `info` and reports
// the number copied in *copied (may be null). `code` null or {0, 0} means
// the current country and code page; another country or code page answers
// ERROR_NLS_NO_COUNTRY. A null `info` is ERROR_INVALID_PARAMETER.
APIRET DosQueryCtryInfo(ULONG size, const COUNTRYCODE* code, COUNTRYINFO* info, PULONG copied);

// Writes the lead-byte ranges as pairs {first, last} ending with the pair
// {0, 0} into `buffer` (`size` bytes): a single-byte code page answers just
// {0, 0}. ERROR_BUFFER_OVERFLOW (nothing written) when the list does not
// fit; the country code as for DosQueryCtryInfo.
// The ranges never fill more than DBCS_ENV_SIZE bytes, so a buffer of that
// size always takes them.
#define DBCS_MAX_RANGES 5
#define DBCS_ENV_SIZE (2 * DBCS_MAX_RANGES + 2)
APIRET DosQueryDBCSEnv(ULONG size, const COUNTRYCODE* code, PCH buffer);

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
// access (write access includes reading); a size of 0 or an unknown flag answers ERROR_INVALID_PARAMETER.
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
// The size of the shared block at `base` and the calling process's access
// to it (PAG_READ / PAG_WRITE, with PAG_COMMIT and the block's OBJ_ flags),
// so that a value handed over by a peer can be checked before it is read.
// ERROR_INVALID_ADDRESS when no block starts there, ERROR_ACCESS_DENIED when
// the caller has no access, ERROR_INVALID_PARAMETER for a null result.
APIRET DosQueryMem(PVOID base, PULONG size, PULONG flags);
// The access process `pid` holds to the shared block at `base` (PAG_READ /
// PAG_WRITE; 0 for none), so that a peer naming a block can be held to one
// it shares. Only a process with access to the block may ask:
// ERROR_INVALID_ADDRESS when no block starts there, ERROR_ACCESS_DENIED
// when the caller has no access, ERROR_INVALID_PARAMETER for a null result.
APIRET DosQueryMemAccess(PVOID base, PID pid, PULONG flags);

// ---- Threads -----------------------------------------------------------
// Thread ids are small numbers: 1 is the process's main thread, every other
// thread takes the lowest free id from 2, and an ended thread's id is free
// for the next thread. Every OS thread that calls the platform is a thread
// here, also one the platform did not start.

// A thread's entry: one pointer-wide argument (an address fits).
typedef void (*PFNTHREAD)(std::uintptr_t argument);

// Flags of DosCreateThread.
enum : ULONG {
  CREATE_READY = 0,      // the thread runs at once
  CREATE_SUSPENDED = 1,  // the thread waits for DosResumeThread before it runs
};

// Starts a thread on `entry(argument)` and answers its id in `*tid` before
// the thread runs. `stackSize` is the least stack it gets (the platform
// gives at least 1 MiB, since sanitizer builds need deep stacks). The thread
// ends when `entry` returns, or through DosExit or DosKillThread.
// ERROR_INVALID_PARAMETER for a null pointer or an unknown flag,
// ERROR_NOT_ENOUGH_MEMORY when no OS thread could be started.
APIRET DosCreateThread(PTID tid, PFNTHREAD entry, std::uintptr_t argument, ULONG flags,
                       ULONG stackSize);

// The run-time's thread start: starts `entry(argument)` on a new thread with
// at least `stackSize` bytes of stack, as DosCreateThread. `stack` is the
// stack address, which the system chooses: it must be null. Answers the new
// thread's id, or -1 when no thread was started.
int VrtBeginThread(void (*entry)(void* argument), void* stack, unsigned long stackSize,
                   void* argument);

// Waits for a thread to end. `*tid` names the thread, or is 0 for any thread;
// `option` is DCWW_WAIT or DCWW_NOWAIT.
// One thread: NO_ERROR when it ended while the caller waited;
// ERROR_THREAD_NOT_TERMINATED when it is alive and the caller does not wait
// (also for the caller's own id); ERROR_INVALID_THREADID when no live thread
// has the id (it has ended, or never existed) or a thread would wait for
// itself.
// Any thread: each thread is told of every thread end after its record was
// made, once, oldest first, in `*tid`; so two threads waiting at once are
// both told of the same end, and no end is lost between two calls (of the
// last 65536 ends: a thread that falls further behind misses the oldest).
// A wait for one thread by its id does not count as being told of its end.
// With none to tell: ERROR_THREAD_NOT_TERMINATED for DCWW_NOWAIT while
// another thread can still end, else a wait; ERROR_INVALID_THREADID when no
// other thread can end by itself (there is none, or every other one is
// waiting for any thread too, which then also answers ERROR_INVALID_THREADID).
// A waiting call is a wait point (see DosKillThread).
APIRET DosWaitThread(PTID tid, ULONG option);

// Lets the calling thread sleep `milliseconds`; 0 only yields. A wait point.
APIRET DosSleep(ULONG milliseconds);

// What DosExit ends.
enum : ULONG {
  EXIT_THREAD = 0,
  EXIT_PROCESS = 1,
};
// Ends the calling thread, or the process with `result` as its exit code.
// Thread 1 ending ends the process. The thread's stack unwinds, so its
// destructors run; the calling thread must not be inside a noexcept
// function.
[[noreturn]] void DosExit(ULONG action, ULONG result);

// Kill, suspend and resume are cooperative for another thread: the request
// is marked at once and takes effect at the thread's next wait point (a
// platform call that can wait: DosSleep, DosWaitThread, waiting on a
// semaphore or a queue, getting a message), also when it is waiting there
// already. A thread that never reaches a wait point runs on. For the calling
// thread they act at once.
// DosKillThread: the thread ends as with DosExit. Thread 1 cannot be killed
// (it is the process); ERROR_INVALID_THREADID for it and for an id with no
// live thread. A kill acts once: as the killed thread's stack unwinds, the
// destructors on it may wait, send and post as at any other time, and a
// further kill of a thread that is ending changes nothing (NO_ERROR).
APIRET DosKillThread(TID tid);
// DosSuspendThread: the thread stops until DosResumeThread; suspending a
// suspended thread changes nothing (one resume ends any number of
// suspends). A killed thread that is suspended still ends.
APIRET DosSuspendThread(TID tid);
// ERROR_NOT_FROZEN when the thread is not suspended.
APIRET DosResumeThread(TID tid);

// Priority: a class (PRTYC_...) and a level, 0 to 31, kept in the thread
// information block as NEXA_PRIORITY(class, level). New threads start at
// PRTYC_REGULAR, level 0.
enum : ULONG {
  PRTYS_PROCESS = 0,      // every thread of the process `id` (0: the caller's)
  PRTYS_PROCESSTREE = 1,  // the same: the platform has no child processes
  PRTYS_THREAD = 2,       // the thread `id` of the calling process (0: the caller)
};
constexpr LONG PRTYD_MINIMUM = -31;
constexpr LONG PRTYD_MAXIMUM = 31;
// How the delta combines: a class other than PRTYC_NOCHANGE sets that class
// and the level to `delta` (from 0); PRTYC_NOCHANGE keeps the class and adds
// `delta` to the present level. The level is held within 0..31.
// ERROR_INVALID_SCOPE, ERROR_INVALID_PCLASS, ERROR_INVALID_PDELTA for values
// out of range; ERROR_INVALID_THREADID, ERROR_INVALID_PROCID for an unknown
// id. The platform records the priority; it does not schedule by it.
APIRET DosSetPriority(ULONG scope, ULONG priorityClass, LONG delta, ULONG id);

// ---- Semaphores ----------------------------------------------------------
// Time-outs of the semaphore waits, in milliseconds.
constexpr ULONG SEM_IMMEDIATE_RETURN = 0;
constexpr ULONG SEM_INDEFINITE_WAIT = 0xFFFFFFFFu;

// Semaphore names begin with "\SEM32\" (compared without regard to case, as
// the whole name is); a null name makes a private semaphore. Other names
// answer ERROR_INVALID_NAME. Handles are numbers never used again in the
// process. Each create and each open of a handle needs its own close: a name
// opened again in the same process answers the handle it already has.
// Creating a name that exists answers ERROR_DUPLICATE_NAME; opening one that
// does not answers ERROR_SEM_NOT_FOUND. A name whose system object is not a
// semaphore of this platform's layout (spoilt, or left by another program)
// answers ERROR_DUPLICATE_NAME to a create and ERROR_INVALID_HANDLE to an
// open, and other names go on working. Opening with a null name opens the
// handle given in `*handle` once more. `attributes` must be 0. A forked
// child starts with no semaphore handles: it opens names itself.

// Mutex semaphores. A named mutex is one object for every OS process of the
// user that opens the name. The owner may request it again; each request
// needs its own release. A thread that ends while it owns a mutex gives it
// up: the next request gets it and answers NO_ERROR (the owner's work under
// the mutex may be unfinished). For a named mutex the same holds when the
// owning process dies.
APIRET DosCreateMutexSem(PCSZ name, PHMTX handle, ULONG attributes, BOOL owned);
APIRET DosOpenMutexSem(PCSZ name, PHMTX handle);
// Waits at most `timeout` ms (SEM_IMMEDIATE_RETURN, SEM_INDEFINITE_WAIT) for
// ownership: ERROR_TIMEOUT when it did not come. A wait point.
APIRET DosRequestMutexSem(HMTX handle, ULONG timeout);
// ERROR_NOT_OWNER when the caller does not own it.
APIRET DosReleaseMutexSem(HMTX handle);
// ERROR_SEM_BUSY when the last close finds it owned or waited for.
APIRET DosCloseMutexSem(HMTX handle);

// Event semaphores: posted or reset, with a count of posts since the last
// reset. Named event semaphores are shared among the threads of this
// process only. `posted` makes it start posted (count 1).
APIRET DosCreateEventSem(PCSZ name, PHEV handle, ULONG attributes, BOOL posted);
APIRET DosOpenEventSem(PCSZ name, PHEV handle);
// Adds a post and wakes every waiter; ERROR_ALREADY_POSTED when it was posted
// already (the post still counts), ERROR_TOO_MANY_POSTS at 65535 posts.
APIRET DosPostEventSem(HEV handle);
// Answers the post count in `*count` and resets it; ERROR_ALREADY_RESET when
// it was not posted.
APIRET DosResetEventSem(HEV handle, PULONG count);
// Waits at most `timeout` ms until it is posted (it stays posted):
// ERROR_TIMEOUT when it was not. A wait point.
APIRET DosWaitEventSem(HEV handle, ULONG timeout);
// ERROR_SEM_BUSY when the last close finds a thread waiting on it.
APIRET DosCloseEventSem(HEV handle);

// ---- Modules -------------------------------------------------------------
// A module is a shared library loaded by name. The name is a module name,
// never a path: "KPT7U001" is the host file libkpt7u001.so (the name in
// lower case with "lib" before it) or else KPT7U001.so (the name as given),
// looked for in the folder NEXA_LIBPATH names (when it is set and not
// empty), then in the folder the nexa library was loaded from, so that a
// folder holding only the application's modules still lets the library find
// its own. A module loaded again, also under a name that differs in case,
// shares the first load and counts one more use; DosFreeModule drops one use
// and unloads at the last. Handle 0 is the executable, which is always loaded
// and never freed. A module's handle is not given to a later load once the
// module is unloaded.
typedef void (*PFN)();

// Loads the module and answers its handle in *module. ERROR_INVALID_NAME
// for an empty name or one holding "/", "\", ":" or "..";
// ERROR_MOD_NOT_FOUND when no file of the module exists; ERROR_BAD_FORMAT
// when the file cannot be loaded (the loader's reason, cut to
// failNameSize - 1 bytes, goes to failName when it is not null; the module's
// name goes there for ERROR_MOD_NOT_FOUND).
APIRET DosLoadModule(PSZ failName, ULONG failNameSize, PCSZ moduleName, HMODULE* module);
// ERROR_INVALID_HANDLE for 0 and for a handle that names no loaded module.
APIRET DosFreeModule(HMODULE module);
// The full host path of the module's file (the executable's for 0), NUL
// terminated; ERROR_BAD_LENGTH when it does not fit in `size` bytes.
APIRET DosQueryModuleName(HMODULE module, ULONG size, PCH buffer);

// Entry points are found by name (exactly, case included) or by ordinal. A
// module exports ordinals through a table named NEXA_ORDINALS_SYMBOL: an
// array of NEXA_ORDINAL records ending with ordinal 0; an ordinal stands for
// the entry point of that name. A module without the table has no ordinals.
struct NEXA_ORDINAL {
  ULONG ordinal;
  PCSZ name;
};
#define NEXA_ORDINALS_SYMBOL "nexa_ordinals"
// Answers the entry point of `name`, or, for a null name, of `ordinal`.
// ERROR_PROC_NOT_FOUND when the module has none; ERROR_INVALID_HANDLE for
// an unknown module.
APIRET DosQueryProcAddr(HMODULE module, ULONG ordinal, PCSZ name, PFN* address);
// Every entry point of the platform is of the 32-bit type.
enum : ULONG {
  PT_16BIT = 0,
  PT_32BIT = 1,
};
APIRET DosQueryProcType(HMODULE module, ULONG ordinal, PCSZ name, PULONG type);

// ---- Resources -----------------------------------------------------------
// A module carries its resources as a table of records that the resource
// compiler (tools/rc) makes from a script (docs/resource-scripts.md: the
// script language; resources/README.md: the layout of each type's data). The platform finds the table
// through the symbol NEXA_RESOURCES_SYMBOL of the module (of the main
// program for module 0, which must export it: voskui_add_resources does).
enum : ULONG {
  RT_POINTER = 1,     // a pointer or icon: NEXA_IMAGE
  RT_BITMAP = 2,      // NEXA_IMAGE
  RT_MENU = 3,        // menu template
  RT_DIALOG = 4,      // dialog template
  RT_STRING = 5,      // the text's bytes, no NUL
  RT_ACCELTABLE = 8,  // ACCELTABLE (nexa/win.h)
  RT_MESSAGE = 12,    // the text's bytes, no NUL
  RT_HELPTABLE = 18,  // help table
  RT_HELPSUBTABLE = 19,
};

struct NEXA_RESOURCE {
  ULONG type;
  ULONG id;
  ULONG size;        // bytes of data
  const void* data;  // aligned for its type's record
};
struct NEXA_RESOURCE_TABLE {
  ULONG count;
  const NEXA_RESOURCE* resources;
};
#define NEXA_RESOURCES_SYMBOL "nexa_resource_table"

// Bitmaps and pointers in a table: the size, the hot spot (pointers; 0 for
// bitmaps), then cx * cy pixels 0xAARRGGBB, the bottom row first (alpha 0 is
// transparent in a pointer and ignored in a bitmap).
struct NEXA_IMAGE {
  ULONG cx;
  ULONG cy;
  LONG xHotspot;
  LONG yHotspot;
  ULONG flags;      // NEXA_IMAGE_MONOCHROME, NEXA_IMAGE_ICON
  ULONG pixels[1];  // cx * cy of them
};
// A two-colour icon: it has no colour bitmap, its mask alone draws it
// (WinQueryPointerInfo); opaque pixels lighter than half are white.
#define NEXA_IMAGE_MONOCHROME 0x1u
// Made by the ICON statement: WinQueryPointerInfo tells an icon.
#define NEXA_IMAGE_ICON 0x2u

// Answers the address of resource (type, id) of the module; the data stays
// valid while the module is loaded. Release it with DosFreeResource.
// ERROR_RESOURCE_NOT_FOUND when the module has no such resource;
// ERROR_INVALID_HANDLE for an unknown module.
APIRET DosGetResource(HMODULE module, ULONG type, ULONG id, PPVOID data);
// The size of a resource in bytes.
APIRET DosQueryResourceSize(HMODULE module, ULONG type, ULONG id, PULONG size);
// Ends one use of an address DosGetResource answered; ERROR_INVALID_ADDRESS
// for any other address.
APIRET DosFreeResource(PVOID data);

#endif
