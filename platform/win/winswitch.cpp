// The window list: one switch entry per window at most, in the order made.
#include "win/controls/controls.hpp"
#include "win/winstate.hpp"

#include <nexa/sim.h>

#include <map>
#include <mutex>

using namespace nexa::win;

namespace {

struct SwitchList {
  std::mutex mutex;
  std::map<HSWITCH, SWCNTRL> entries;
  HSWITCH next = 1;
};

SwitchList& switchList()
{
  static auto* list = new SwitchList;  // never freed: entries of every thread
  return *list;
}

// The record with its title cut to the field and terminated.
SWCNTRL terminated(const SWCNTRL& entry)
{
  SWCNTRL copy = entry;
  copy.szSwtitle[sizeof copy.szSwtitle - 1] = '\0';
  return copy;
}

}  // namespace

namespace nexa::win {

void forgetSwitchEntry(HWND hwnd)
{
  SwitchList& list = switchList();
  std::lock_guard lock(list.mutex);
  std::erase_if(list.entries, [&](const auto& entry) { return entry.second.hwnd == hwnd; });
}

}  // namespace nexa::win

HSWITCH WinCreateSwitchEntry(HAB, const SWCNTRL* pswctl)
{
  if (injectedFailure("WinCreateSwitchEntry"))
    return 0;
  if (!pswctl || WinQuerySwitchHandle(pswctl->hwnd, 0)) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  SwitchList& list = switchList();
  std::lock_guard lock(list.mutex);
  HSWITCH handle = list.next++;
  list.entries[handle] = terminated(*pswctl);
  return handle;
}

HSWITCH WinQuerySwitchHandle(HWND hwnd, PID pid)
{
  if (injectedFailure("WinQuerySwitchHandle"))
    return 0;
  SwitchList& list = switchList();
  std::lock_guard lock(list.mutex);
  for (const auto& [handle, entry] : list.entries)
    if (entry.hwnd == hwnd && (pid == 0 || entry.idProcess == pid))
      return handle;
  return 0;
}

namespace {

// Runs f on the entry under the list's lock; 0, or the error code (also
// set as the error) for an injected failure, no entry or no record.
template <class F>
ULONG withEntry(const char* call, HSWITCH handle, const void* record, F f)
{
  if (injectedFailure(call))
    return PMERR_INVALID_PARAMETER;
  SwitchList& list = switchList();
  std::lock_guard lock(list.mutex);
  auto it = list.entries.find(handle);
  if (it == list.entries.end() || !record) {
    fail(PMERR_INVALID_PARAMETER);
    return PMERR_INVALID_PARAMETER;
  }
  f(it->second);
  return 0;
}

}  // namespace

ULONG WinQuerySwitchEntry(HSWITCH hswitch, PSWCNTRL pswctl)
{
  return withEntry("WinQuerySwitchEntry", hswitch, pswctl, [&](SWCNTRL& entry) { *pswctl = entry; });
}

ULONG WinChangeSwitchEntry(HSWITCH hswitch, const SWCNTRL* pswctl)
{
  return withEntry("WinChangeSwitchEntry", hswitch, pswctl,
                   [&](SWCNTRL& entry) { entry = terminated(*pswctl); });
}

ULONG WinRemoveSwitchEntry(HSWITCH hswitch)
{
  if (injectedFailure("WinRemoveSwitchEntry"))
    return PMERR_INVALID_PARAMETER;
  SwitchList& list = switchList();
  std::lock_guard lock(list.mutex);
  if (!list.entries.erase(hswitch)) {
    fail(PMERR_INVALID_PARAMETER);
    return PMERR_INVALID_PARAMETER;
  }
  return 0;
}

std::vector<SWCNTRL> nexa::sim::windowList()
{
  SwitchList& list = switchList();
  std::lock_guard lock(list.mutex);
  std::vector<SWCNTRL> entries;
  for (const auto& [handle, entry] : list.entries)
    entries.push_back(entry);
  return entries;
}
