/*
 * Turns a failed call into the text and id that the library's exceptions report. ISystemErrorInfo
 * looks its return code up in the system's message file, while IGUIErrorInfo takes the window
 * system's pending error record and owns it until destruction. Both build their text once, in the
 * constructor, through composedText, so text() hands out a pointer that lasts no longer than the
 * object. When no message is found, a fixed sentence stands in and the caller still gets a usable
 * text.
 */
#include "ierrinfo.hpp"
#include "ierrintl.hpp"

#include <nexa/kernel.h>
#include <nexa/win.h>

#include <cstring>

namespace {
const char* const noErrorText = "No error text is available.";

// The system's message file on the boot drive: "C:\NEXA\SYSTEM\KRM001.MSG".
std::string systemMessageFile()
{
  ULONG bootDrive = 3;  // C:, should the system not say
  DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &bootDrive, sizeof bootDrive);
  // Drives count from 1, so the default 3 gives 'A' + 3 - 1 = 'C'.
  std::string path(1, static_cast<char>('A' + bootDrive - 1));
  return path + ":\\NEXA\\SYSTEM\\KRM001.MSG";
}
}  // namespace

// Done before every control message: one call, and a second only when an
// error was pending. The pending error is the calling thread's, whatever
// anchor block is named.
void voskui::detail::discardPendingGUIError()
{
  if (PERRINFO pending = WinGetErrorInfo(NULLHANDLE))
    WinFreeErrorInfo(pending);
}

// ---- IErrorInfo --------------------------------------------------------------

IErrorInfo::~IErrorInfo() = default;

std::string IErrorInfo::composedText(const char* callName, const char* message, unsigned length)
{
  std::string text = callName ? std::string(callName) + ":" : std::string();
  // Stops at length or at an earlier null, so the message buffer need not be terminated.
  return text.append(message, strnlen(message, length));
}

// ---- ISystemErrorInfo --------------------------------------------------------

ISystemErrorInfo::ISystemErrorInfo(unsigned long code, const char* callName)
    : available(1), returnCode(code)
{
  char message[255];
  ULONG messageLength = 0;
  std::string file = systemMessageFile();
  if (DosGetMessage(nullptr, 0, message, sizeof message, static_cast<ULONG>(code), file.c_str(),
                    &messageLength) != NO_ERROR) {
    available = 0;
    errorText = composedText(callName, noErrorText, std::strlen(noErrorText));
    return;
  }
  // Keeps the index in the next test, and the copy, inside the 255-byte buffer.
  if (messageLength > sizeof message)
    messageLength = sizeof message;
  // The line end is cut so that the text can be used within a longer line.
  if (messageLength >= 2 && message[messageLength - 2] == '\r' && message[messageLength - 1] == '\n')
    messageLength -= 2;
  errorText = composedText(callName, message, messageLength);
}

ISystemErrorInfo::~ISystemErrorInfo() = default;

ISystemErrorInfo::operator const char*() const { return text(); }
const char* ISystemErrorInfo::text() const { return errorText.c_str(); }
unsigned long ISystemErrorInfo::errorId() const { return returnCode; }
IBase::Boolean ISystemErrorInfo::isAvailable() const { return available != 0; }

// ---- IGUIErrorInfo -----------------------------------------------------------

IGUIErrorInfo::IGUIErrorInfo(const char* callName)
    : errorRecord(WinGetErrorInfo(WinQueryAnchorBlock(HWND_DESKTOP)))
{
  const ERRINFO* record = errorRecord;
  const char* message = noErrorText;
  if (record && record->cDetailLevel != 0) {
    // The record's message-offset table holds offsets from the record's start.
    const char* base = reinterpret_cast<const char*>(record);
    ULONG firstOffset;
    std::memcpy(&firstOffset, base + record->offaoffszMsg, sizeof firstOffset);
    message = base + firstOffset;
  }
  errorText = composedText(callName, message, static_cast<unsigned>(std::strlen(message)));
}

IGUIErrorInfo::~IGUIErrorInfo()
{
  // Copying is deleted in the class, so the record is freed once.
  if (errorRecord)
    WinFreeErrorInfo(errorRecord);
}

IGUIErrorInfo::operator const char*() const { return text(); }
const char* IGUIErrorInfo::text() const { return errorText.c_str(); }

unsigned long IGUIErrorInfo::errorId() const
{
  const ERRINFO* record = errorRecord;
  // An id of 0x00081001, for example, gives 0x1001; the upper half is the severity.
  return record ? (record->idError & 0xFFFF) : 0;
}

IBase::Boolean IGUIErrorInfo::isAvailable() const
{
  const ERRINFO* record = errorRecord;
  // Tests the whole id, unlike errorId(), so a record whose low half is 0 can still count as
  // available.
  return record && record->idError != 0;
}
