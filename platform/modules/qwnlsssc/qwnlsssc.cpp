// qwnlsssc: the input-method control of double-byte countries. Here its two
// entry points only record what they were asked, for the tests: the record
// is read through QWNLSCALLS (nexa/sim.h).
#include <nexa/sim.h>

#include <cstring>
#include <mutex>
#include <vector>

using QWNLSCALL = nexa::sim::InputMethodCall;

namespace {

std::mutex mutex;
std::vector<QWNLSCALL>& calls()
{
  static std::vector<QWNLSCALL> recorded;  // goes with the module when it is unloaded
  return recorded;
}

void record(const QWNLSCALL& call)
{
  std::lock_guard lock(mutex);
  calls().push_back(call);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) ULONG WIN32DBCSIMECONTROL(HAB hab, HWND hwnd,
                                                                          ULONG function, PVOID data)
{
  QWNLSCALL call{1, hab, hwnd, function, 0, {0, 0}};
  if (data)
    std::memcpy(call.data, data, sizeof call.data);
  record(call);
  return 0;
}

extern "C" __attribute__((visibility("default"))) ULONG WIN32DBCSMODECONTROL(HAB hab, HWND hwnd,
                                                                           ULONG function,
                                                                           ULONG mode, PVOID data)
{
  QWNLSCALL call{2, hab, hwnd, function, mode, {0, 0}};
  if (data) {
    USHORT word = 0;
    std::memcpy(&word, data, sizeof word);
    call.data[0] = word;
  }
  record(call);
  return 0;
}

// Copies at most `room` recorded calls, oldest first; answers how many were
// recorded in all.
extern "C" __attribute__((visibility("default"))) ULONG QWNLSCALLS(QWNLSCALL* into, ULONG room)
{
  std::lock_guard lock(mutex);
  const std::vector<QWNLSCALL>& all = calls();
  for (ULONG i = 0; i < room && i < all.size(); ++i)
    into[i] = all[i];
  return static_cast<ULONG>(all.size());
}
