// nexa/kernel.h: the operating system's kernel services: the process
// critical section, thread and process information, system values, message
// files, country information and shared memory.
//
// Every call answers NO_ERROR (0) or a return code from nexa/base.h.
#ifndef NEXA_KERNEL_H
#define NEXA_KERNEL_H

#include <nexa/base.h>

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
// Reads message `number` from a message file (format: messages/README.md)
// into `buffer`, replacing %1..%9 with inserts[0..8].
// - `file` with a drive letter ("C:\NEXA\SYSTEM\KRM001.MSG") maps under
//   NEXA_ROOT; a bare name ("KPT7UILE.MSG") is searched in NEXA_LIBPATH, then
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
//     including 00. A malformed value is ignored as a whole (with a warning):
//     the code page is then single-byte. Default: single-byte.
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

#endif
