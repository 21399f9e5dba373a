// A DDE exchange record as a partner process hands it over: the input is
// the whole shared block. The record's checks must refuse whatever would
// lead a reader outside the block; a record they pass is read into an
// event, whose fields then lie within what the block held.
#include <iddeevt.hpp>
#include <iddeinfo.hpp>

#include <nexa/kernel.h>
#include <nexa/win.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // One format name the records may name (the atom numbers start at 0xC000).
  static const ATOM known = WinAddAtom(WinQuerySystemAtomTable(), "Text");
  static_cast<void>(known);
  void* block = nullptr;
  if (DosAllocSharedMem(&block, nullptr, static_cast<ULONG>(size ? size : 1),
                        OBJ_GIVEABLE | PAG_COMMIT | PAG_READ | PAG_WRITE) != NO_ERROR)
    return 0;
  std::memcpy(block, data, size);
  const auto* record = static_cast<const _DDESTRUCT*>(block);
  if (!IDDEInfo__checkRecord(record)) {
    IEvent message(IWindowHandle(0), WM_DDE_DATA, 0, reinterpret_cast<std::uintptr_t>(block));
    const IDDEEvent event(message);
    if (event.data().length() > size || event.item().length() > size)
      std::abort();
  }
  DosFreeMem(block);
  return 0;
}
