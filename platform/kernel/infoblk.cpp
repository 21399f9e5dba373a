// Thread and process information blocks, and the system values.
#include <nexa/kernel.h>

#include "kernel/calls.hpp"
#include "kernel/threadrec.hpp"

#include <fstream>
#include <iterator>
#include <string>

#include <pthread.h>
#include <unistd.h>

namespace nexa::detail {
namespace {

// Drives are numbered from 1 for A.
constexpr ULONG bootDrive = 3;  // C

// Stores the calling thread's own stack bounds. On failure the fields keep their values, so
// `tib_pstack` stays null and the next DosGetInfoBlocks tries again.
void fillStack(TIB& tib)
{
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0)
    return;
  void* lowest = nullptr;
  std::size_t size = 0;
  if (pthread_attr_getstack(&attributes, &lowest, &size) == 0) {
    tib.tib_pstack = lowest;
    // The limit is one past the highest byte: a stack at 0x10000 of size 0x2000 ends at 0x12000.
    tib.tib_pstacklimit = static_cast<char*>(lowest) + size;
  }
  // pthread_getattr_np may allocate inside the attributes, so they are destroyed even when the
  // stack query fails.
  pthread_attr_destroy(&attributes);
}

// The command line as the block holds it: the program name, NUL, the
// arguments separated by blanks, NUL, NUL.
std::string commandLine()
{
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string::size_type end = raw.find('\0');
  std::string program = raw.substr(0, end);
  std::string arguments;
  if (end != std::string::npos) {
    arguments = raw.substr(end + 1);
    // The closing NULs go first, or the loop below would turn them into trailing blanks.
    // "prog\0a\0b\0" leaves "a\0b" here and comes out as "prog\0a b\0\0".
    while (!arguments.empty() && arguments.back() == '\0')
      arguments.pop_back();
    for (char& c : arguments)
      if (c == '\0')
        c = ' ';
  }
  return program + '\0' + arguments + '\0' + '\0';
}

// `pib_cmdline` points into `command`, so the block must stay where it was built and `command`
// must not change afterwards.
struct ProcessBlock {
  std::string command = commandLine();
  PIB pib{};
  ProcessBlock()
  {
    pib.pib_pid = currentProcessId();
    // Read once, when the block is built; a later change of parent does not show.
    pib.pib_parentpid = static_cast<PID>(::getppid());
    pib.pib_cmdline = command.c_str();
    pib.pib_type = PT_WINDOWED;
  }
};

// Made once, never destroyed: callers keep the pointer for the process's life.
PIB& processBlock()
{
  static ProcessBlock* block = new ProcessBlock;
  return block->pib;
}

}  // namespace
}  // namespace nexa::detail

APIRET DosGetInfoBlocks(PTIB* thread, PPIB* process)
{
  if (auto injected = nexa::detail::enterCall("DosGetInfoBlocks"))
    return injected.rc;
  if (thread) {
    TIB& tib = nexa::detail::currentThread().tib;
    // A null `tib_pstack` marks a block not yet filled, so the stack is normally looked up once
    // per thread.
    if (!tib.tib_pstack)
      nexa::detail::fillStack(tib);
    *thread = &tib;
  }
  if (process)
    *process = &nexa::detail::processBlock();
  return NO_ERROR;
}

APIRET DosHoldInfoBlock(PTIB* thread)
{
  if (auto injected = nexa::detail::enterCall("DosHoldInfoBlock"))
    return injected.rc;
  // Checked before the hold is taken, so a refused call leaves no hold behind.
  if (!thread)
    return ERROR_INVALID_PARAMETER;
  nexa::detail::holdCurrentThreadRecord();
  return DosGetInfoBlocks(thread, nullptr);
}

APIRET DosReleaseInfoBlock(PTIB thread)
{
  if (auto injected = nexa::detail::enterCall("DosReleaseInfoBlock"))
    return injected.rc;
  return nexa::detail::releaseThreadRecord(thread) ? NO_ERROR : ERROR_INVALID_PARAMETER;
}

APIRET DosQuerySysInfo(ULONG first, ULONG last, PVOID buffer, ULONG bufferSize)
{
  if (auto injected = nexa::detail::enterCall("DosQuerySysInfo"))
    return injected.rc;
  if (!buffer || first < 1 || last > QSV_MAX || first > last)
    return ERROR_INVALID_PARAMETER;
  // The checks above keep `last - first + 1` from wrapping. Items 2 to 4 would need room for three
  // ULONGs.
  if (std::uint64_t(last - first + 1) * sizeof(ULONG) > bufferSize)
    return ERROR_BUFFER_OVERFLOW;
  ULONG* out = static_cast<ULONG*>(buffer);
  for (ULONG index = first; index <= last; ++index) {
    switch (index) {
    case QSV_BOOT_DRIVE:
      *out++ = nexa::detail::bootDrive;
      break;
    }
  }
  return NO_ERROR;
}
