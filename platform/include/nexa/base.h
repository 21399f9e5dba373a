// nexa/base.h: the platform's fundamental types, handles and return codes.
//
// Widths follow the library's 64-bit rules: values the system calls 32-bit
// are 32 bits, message parameters and anything that can hold an address are
// pointer-wide, and handles are 32-bit numbers issued by the platform.
#ifndef NEXA_BASE_H
#define NEXA_BASE_H

#include <cstddef>
#include <cstdint>

typedef std::uint8_t BYTE;
typedef std::uint8_t UCHAR;
typedef char CHAR;
typedef std::int16_t SHORT;
typedef std::uint16_t USHORT;
typedef std::int32_t LONG;
typedef std::uint32_t ULONG;
typedef std::uint32_t BOOL;
typedef void VOID;
typedef void* PVOID;
typedef char* PSZ;
typedef const char* PCSZ;
typedef BYTE* PBYTE;
typedef CHAR* PCH;
typedef ULONG* PULONG;
typedef LONG* PLONG;
typedef PVOID* PPVOID;

typedef ULONG APIRET;   // return code of a Dos call: 0 is success
typedef ULONG PID;      // process id
typedef ULONG TID;      // thread id: small numbers from 1, reused
typedef ULONG LHANDLE;  // every platform handle is a 32-bit number
typedef ULONG ERRORID;  // window-system error: severity in the high word

typedef LHANDLE HAB;      // anchor block
typedef LHANDLE HMQ;      // message queue
typedef LHANDLE HWND;     // window
typedef LHANDLE HPS;      // presentation space
typedef LHANDLE HDC;      // device context
typedef LHANDLE HMODULE;  // module: 0 is the executable
typedef LHANDLE HBITMAP;
typedef LHANDLE HPOINTER;
typedef LHANDLE HACCEL;
typedef LHANDLE HRGN;
typedef LHANDLE HMTX;     // mutex semaphore
typedef LHANDLE HEV;      // event semaphore
typedef LHANDLE HQUEUE;
typedef LHANDLE HINI;
typedef LHANDLE HSWITCH;
typedef LHANDLE HATOMTBL;
typedef LHANDLE ATOM;
typedef LHANDLE HSTR;
typedef PID* PPID;
typedef HQUEUE* PHQUEUE;
typedef TID* PTID;
typedef HMTX* PHMTX;
typedef HEV* PHEV;

typedef std::uintptr_t MPARAM;   // message parameter: pointer-wide
typedef std::uintptr_t MRESULT;  // message reply: pointer-wide

// Window-system geometry records: y grows upwards, a rectangle's first
// corner is its bottom-left one and its second the top-right one.
struct POINTL {
  LONG x;
  LONG y;
};
typedef POINTL* PPOINTL;

struct SIZEL {
  LONG cx;
  LONG cy;
};
typedef SIZEL* PSIZEL;

struct RECTL {
  LONG xLeft;
  LONG yBottom;
  LONG xRight;
  LONG yTop;
};
typedef RECTL* PRECTL;

// The container's date and time records.
struct CDATE {
  UCHAR day;
  UCHAR month;
  USHORT year;
};
typedef CDATE* PCDATE;

struct CTIME {
  UCHAR hours;
  UCHAR minutes;
  UCHAR seconds;
  UCHAR ucReserved;
};
typedef CTIME* PCTIME;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULLHANDLE
#define NULLHANDLE 0u
#endif

// Return codes of Dos calls used by the platform and the library.
enum : APIRET {
  NO_ERROR = 0,
  ERROR_INVALID_FUNCTION = 1,
  ERROR_FILE_NOT_FOUND = 2,
  ERROR_PATH_NOT_FOUND = 3,
  ERROR_ACCESS_DENIED = 5,
  ERROR_INVALID_HANDLE = 6,
  ERROR_NOT_ENOUGH_MEMORY = 8,   // also: no OS thread could be started
  ERROR_BAD_FORMAT = 11,             // a module file that cannot be loaded
  ERROR_INVALID_DATA = 13,
  ERROR_BAD_LENGTH = 24,             // a buffer too small for the answer
  ERROR_INVALID_PARAMETER = 87,
  ERROR_NOT_FROZEN = 90,             // DosResumeThread of a thread not suspended
  ERROR_BUFFER_OVERFLOW = 111,
  ERROR_INSUFFICIENT_BUFFER = 122,
  ERROR_INVALID_NAME = 123,
  ERROR_MOD_NOT_FOUND = 126,         // no file of the module in the module path
  ERROR_PROC_NOT_FOUND = 127,        // the module has no such entry point
  ERROR_SEM_NOT_FOUND = 187,         // no semaphore of that name exists
  ERROR_DUPLICATE_NAME = 285,
  ERROR_NOT_OWNER = 288,             // a mutex released by a thread that does not own it
  ERROR_TOO_MANY_OPENS = 291,        // a named semaphore is open in too many processes
  ERROR_THREAD_NOT_TERMINATED = 294,
  ERROR_TOO_MANY_POSTS = 298,        // an event semaphore's post count is at its limit
  ERROR_ALREADY_POSTED = 299,        // posted again before a reset (the post still counts)
  ERROR_ALREADY_RESET = 300,         // reset while not posted
  ERROR_SEM_BUSY = 301,              // closed while owned or waited on
  ERROR_INVALID_PROCID = 303,        // no live process has this id
  ERROR_INVALID_PDELTA = 304,        // a priority delta outside -31..31
  ERROR_INVALID_PCLASS = 305,        // a priority class above 4
  ERROR_INVALID_SCOPE = 306,         // a priority scope above 2
  ERROR_INVALID_THREADID = 309,
  ERROR_CRITSEC_UNDERFLOW = 311,     // DosExitCritSec by a thread not inside it
  ERROR_MR_MSG_TOO_LONG = 316,
  ERROR_MR_MID_NOT_FOUND = 317,
  ERROR_MR_UN_ACC_MSGF = 318,
  ERROR_MR_INV_MSGF_FORMAT = 319,
  ERROR_MR_INV_IVCOUNT = 320,
  ERROR_MR_UN_PERFORM = 321,
  ERROR_QUE_PROC_NOT_OWNED = 330,    // only the owning process may read a queue
  ERROR_QUE_DUPLICATE = 332,         // a queue of that name exists already
  // A queue handle that names no open queue of the caller: never opened, or
  // closed, also while a reader waited on it. Readers test it to see the end.
  ERROR_QUE_NO_MEMORY = 337,
  ERROR_QUE_EMPTY = 342,             // a read without waiting found no element
  ERROR_QUE_NAME_NOT_EXIST = 343,
  ERROR_NLS_NO_COUNTRY = 396,        // a country or code page other than the current one
  ERROR_INVALID_ADDRESS = 487,       // the address is no shared block's base
  ERROR_TIMEOUT = 640,
  ERROR_RESOURCE_NOT_FOUND = 1812,   // the module carries no such resource
};

// Whether a call that can wait (DosWaitThread, DosReadQueue) waits.
enum : BOOL {
  DCWW_WAIT = 0,
  DCWW_NOWAIT = 1,
};

#endif
