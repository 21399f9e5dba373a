// A DDE round trip: a record built from a fuzzed item name, format name,
// status and data is posted to a partner process's window, read back there
// as an event and compared with what went in. An item name too long for a
// record must be refused with library error 137 and nothing else; every
// other record must arrive exactly as built.
//
// The input: two bytes of status, three bytes of item length (big-endian,
// up to 131072), then the item's pattern up to a zero byte, the format name up to a zero
// byte, and the data. The item is the pattern repeated to the length, so
// that the limits of a record's 16-bit offsets are within a short input.
#include <iddeevt.hpp>
#include <iddeinfo.hpp>
#include <iexcept.hpp>

#include <nexa/kernel.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Partners {
  PID partnerProcess = nexa::sim::startProcess();
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  HWND sender = 0, receiver = 0;
  Partners()
  {
    WinRegisterClass(hab, "FuzzDdeRound", WinDefWindowProc, 0, 0);
    sender = WinCreateWindow(HWND_DESKTOP, "FuzzDdeRound", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0,
                             nullptr, nullptr);
    nexa::sim::ActingAs as(partnerProcess);
    receiver = WinCreateWindow(HWND_DESKTOP, "FuzzDdeRound", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0,
                               nullptr, nullptr);
  }
};

std::string take(const std::uint8_t*& at, const std::uint8_t* end)
{
  const std::uint8_t* zero = static_cast<const std::uint8_t*>(std::memchr(at, 0, end - at));
  const std::uint8_t* stop = zero ? zero : end;
  std::string text(reinterpret_cast<const char*>(at), stop - at);
  at = zero ? zero + 1 : end;
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t size)
{
  static Partners partners;
  if (size < 5)
    return 0;
  const auto status = static_cast<unsigned short>(input[0] | input[1] << 8);
  const unsigned long itemLength =
      (static_cast<unsigned long>(input[2]) << 16 | input[3] << 8 | input[4]) % 131073;
  const std::uint8_t* at = input + 5;
  const std::uint8_t* end = input + size;
  const std::string pattern = take(at, end);
  const std::string format = take(at, end).substr(0, 255);  // atom names come back at 255
  const std::string data(reinterpret_cast<const char*>(at), end - at);
  std::string item;
  if (!pattern.empty()) {
    while (item.size() < itemLength)
      item += pattern;
    item.resize(itemLength);
  }

  IBase::Boolean added = false;
  _DDESTRUCT* record = nullptr;
  try {
    record = IDDEInfo__buildDDEStruct(item.c_str(), format.c_str(), status, data.data(),
                                      data.size(), &added);
  } catch (const IInvalidParameter& refused) {
    if (refused.errorId() != 137 || item.size() <= IDDEInfo__maximumItemLength)
      std::abort();
    return 0;
  }
  if (item.size() > IDDEInfo__maximumItemLength)
    std::abort();
  const ATOM atom = record->usFormat;
  if (!WinDdePostMsg(partners.receiver, partners.sender, WM_DDE_DATA, record, 0))
    std::abort();
  QMSG qmsg{};
  if (!WinPeekMsg(partners.hab, &qmsg, partners.receiver, WM_DDE_DATA, WM_DDE_DATA, PM_REMOVE))
    std::abort();
  {
    nexa::sim::ActingAs as(partners.partnerProcess);
    IEvent message(IWindowHandle(qmsg.hwnd), qmsg.msg, reinterpret_cast<std::uintptr_t>(qmsg.mp1),
                   reinterpret_cast<std::uintptr_t>(qmsg.mp2));
    const IDDEEvent event(message);
    if (std::string(event.item(), event.item().length()) != item ||
        std::string(event.format(), event.format().length()) != format ||
        std::string(event.data(), event.data().length()) != data || event.status() != status)
      std::abort();
    if (DosFreeMem(reinterpret_cast<PVOID>(qmsg.mp2)) != NO_ERROR)
      std::abort();
  }
  if (added)
    WinDeleteAtom(WinQuerySystemAtomTable(), atom);
  return 0;
}
