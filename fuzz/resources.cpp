// Compiled resources fed to the loaders as a module carries them: menu and
// dialog templates, help tables with their subtables, string, message and
// accelerator tables. The first byte chooses the kind; the rest is the
// resource's data. A loader loads the data or refuses it; nothing else may
// come of it (no crash, no read beyond it, no unbounded recursion or
// allocation).
#include "win/helpmgr.hpp"

#include <nexa/win.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The program's resources (module 0): the one record each input fills, and
// a help subtable for help tables that name one.
NEXA_RESOURCE fuzzedRecords[2]{};
extern "C" {
NEXA_RESOURCE_TABLE nexa_resource_table{2, fuzzedRecords};
}

namespace {

void loadOne(BYTE kind, ULONG size, const void* data)
{
  static const HAB hab = WinInitialize(0);
  static const HMQ queue = WinCreateMsgQueue(hab, 0);
  (void)queue;
  switch (kind % 6) {
  case 0:
    fuzzedRecords[0] = {RT_MENU, 1, size, data};
    if (HWND menu = WinLoadMenu(HWND_DESKTOP, 0, 1))
      WinDestroyWindow(menu);
    break;
  case 1:
    fuzzedRecords[0] = {RT_DIALOG, 1, size, data};
    if (HWND dialog = WinLoadDlg(HWND_DESKTOP, 0, nullptr, 0, 1, nullptr))
      WinDestroyWindow(dialog);
    break;
  case 2: {
    // The same bytes as the table and as its subtable 1.
    fuzzedRecords[0] = {RT_HELPTABLE, 1, size, data};
    fuzzedRecords[1] = {RT_HELPSUBTABLE, 1, size, data};
    HELPINIT init{};
    init.cb = sizeof init;
    init.phtHelpTable = 0xFFFF0001u;
    if (HWND instance = nexa::help::createInstance(hab, &init))
      nexa::help::destroyInstance(instance);
    break;
  }
  case 3: {
    fuzzedRecords[0] = {RT_STRING, 1, size, data};
    char text[300];
    WinLoadString(hab, 0, 1, sizeof text, text);
    break;
  }
  case 4: {
    fuzzedRecords[0] = {RT_MESSAGE, 1, size, data};
    char text[300];
    WinLoadMessage(hab, 0, 1, sizeof text, text);
    break;
  }
  default:
    fuzzedRecords[0] = {RT_ACCELTABLE, 1, size, data};
    if (HACCEL table = WinLoadAccelTable(hab, 0, 1))
      WinDestroyAccelTable(table);
    break;
  }
  fuzzedRecords[0] = fuzzedRecords[1] = NEXA_RESOURCE{};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  if (size == 0)
    return 0;
  // A copy of its own (aligned as a module's records are), exactly as long
  // as the data, so that a read beyond it is seen.
  const std::vector<BYTE> resource(data + 1, data + size);
  loadOne(data[0], static_cast<ULONG>(resource.size()), resource.data());
  return 0;
}
