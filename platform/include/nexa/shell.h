// nexa/shell.h: the shell's services: profiles.
//
// A profile holds applications, each with keys, each key with a value of any
// bytes. Profiles are files in a text format of our own (see
// platform/shell/profile.cpp) that keeps every byte; each change writes a new
// file beside the old one, flushes it to disk and renames it over the old
// one, so that a crash leaves either the old or the new profile, never a
// half-written one.
//
// The Prf calls fail like Win calls: they set the calling thread's error
// record and answer FALSE, 0 or NULLHANDLE. The anchor block argument is not
// consulted (a profile does not belong to a thread).
#ifndef NEXA_SHELL_H
#define NEXA_SHELL_H

#include <nexa/base.h>

// The profiles every process can use without opening them: C:\NEXA\USER.INI
// and C:\NEXA\SYSTEM.INI on the drives. Without NEXA_ROOT they are read from
// the user's area, or from the installation's copy while the user has none,
// and always written to the user's area, made by their first write.
#define HINI_PROFILE ((HINI)0)                // no profile
#define HINI_USERPROFILE ((HINI)0xFFFFFFFFu)  // -1
#define HINI_SYSTEMPROFILE ((HINI)0xFFFFFFFEu)  // -2

// Error codes of the profile calls (low word of the error id).
#define PMERR_INVALID_INI_FILE_HANDLE 0x1301u  // the handle names no open profile
#define PMERR_NOT_IN_INI 0x1302u               // no such application or key
#define PMERR_INI_FILE_CORRUPT 0x1303u         // the file is not a profile
#define PMERR_CAN_NOT_READ_INI 0x1304u         // the file or its folder cannot be read
#define PMERR_CAN_NOT_WRITE_INI 0x1305u        // the new profile could not be written
#define PMERR_INVALID_ASCIIZ 0x130Cu           // the value is not a zero-terminated text

// The names of the user and system profile files. Lengths count the
// terminating zero.
struct PRFPROFILE {
  ULONG cchUserName;
  PSZ pszUserName;
  ULONG cchSysName;
  PSZ pszSysName;
};
typedef PRFPROFILE* PPRFPROFILE;

// Opens a profile file: a host path, or a drive path ("C:\DATA\APP.INI"),
// read and written as the user and system profiles are. A file that does
// not exist yet is made by the first write; its folder must exist (for a
// drive path, in the user's area or the installation's). A file that exists
// but is not a profile is refused (PMERR_INI_FILE_CORRUPT), the error's text
// naming the file, the line and what was expected there, and is never
// overwritten. Each open answers a handle of its own; handles of one file
// see each other's changes.
HINI PrfOpenProfile(HAB hab, PCSZ pszFileName);
// Closes a handle from PrfOpenProfile. The user and system profiles are
// never closed.
BOOL PrfCloseProfile(HINI hini);
// Answers the names of the user and system profile files ("C:\NEXA\USER.INI")
// into the buffers given, and in the lengths the room each name needs. A
// buffer of length 0 (or a null one) is not written; a shorter one gets the
// name cut to fit with its terminating zero.
BOOL PrfQueryProfile(HAB hab, PPRFPROFILE pPrfProfile);

// Lists and values. With pszApp null the subject is the list of application
// names; with pszKey null, the list of key names of pszApp. A list is each
// name followed by a zero byte, the whole followed by one more zero byte (a
// profile without applications answers the single zero). An application
// exists while it has keys.

// The bytes of the value, or of the list. An application or key that does
// not exist fails with PMERR_NOT_IN_INI and a size of 0.
BOOL PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);
// Copies a value stored as zero-terminated text (PrfWriteProfileString),
// cut to cchBufferMax bytes with its terminating zero, or a list, cut to
// cchBufferMax bytes; answers the bytes copied. A missing application or key
// copies pszDefault (null: an empty text) without an error. A value that
// does not end in a zero byte copies pszDefault too and sets
// PMERR_INVALID_ASCIIZ.
ULONG PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                            ULONG cchBufferMax);
// Copies the bytes of a value, or of a list, cut to *pulBufferLength bytes,
// and answers in *pulBufferLength the bytes copied.
BOOL PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                         PULONG pulBufferLength);
// Stores pszData with its terminating zero. pszData null deletes the key;
// pszKey null (with pszData null) deletes the whole application. Deleting
// what does not exist fails with PMERR_NOT_IN_INI. Application and key
// names must not be empty (an empty name could not be told from the end of
// a list).
BOOL PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);
// Stores ulDataLen bytes as they are. pData null deletes as above.
BOOL PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, const void* pData, ULONG ulDataLen);

#endif
