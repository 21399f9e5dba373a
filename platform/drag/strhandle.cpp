// String handles: one table for the desktop. Every add issues a new handle;
// a handle is never issued twice, so a stale handle names nothing.
#include "drag/records.hpp"
#include "win/winstate.hpp"

#include <nexa/drag.h>
#include <nexa/sim.h>

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

struct StringTable {
  std::mutex mutex;
  std::unordered_map<HSTR, std::string> texts;
  HSTR next = 1;
};

StringTable& table()
{
  static auto* state = new StringTable;  // never freed: any thread may use it
  return *state;
}

}  // namespace

namespace nexa::drag {

bool deleteString(HSTR hstr)
{
  StringTable& strings = table();
  std::lock_guard lock(strings.mutex);
  return strings.texts.erase(hstr) != 0;
}

}  // namespace nexa::drag

using nexa::win::fail;
using nexa::win::injectedFailure;

HSTR DrgAddStrHandle(PCSZ text)
{
  if (injectedFailure("DrgAddStrHandle"))
    return 0;
  if (!text) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  StringTable& strings = table();
  std::lock_guard lock(strings.mutex);
  if (strings.next == 0) {  // every handle has been issued once
    fail(PMERR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  const HSTR made = strings.next++;
  strings.texts.emplace(made, text);
  return made;
}

BOOL DrgDeleteStrHandle(HSTR hstr)
{
  if (injectedFailure("DrgDeleteStrHandle"))
    return FALSE;
  if (!nexa::drag::deleteString(hstr)) {
    fail(PMERR_INVALID_HSTR);
    return FALSE;
  }
  return TRUE;
}

ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ buffer)
{
  if (injectedFailure("DrgQueryStrName"))
    return 0;
  if (!buffer || cbBuffer == 0) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  StringTable& strings = table();
  std::lock_guard lock(strings.mutex);
  auto found = strings.texts.find(hstr);
  if (found == strings.texts.end()) {
    buffer[0] = '\0';
    return 0;
  }
  return ULONG(nexa::win::copyCut(found->second, buffer, cbBuffer));
}

ULONG DrgQueryStrNameLen(HSTR hstr)
{
  if (injectedFailure("DrgQueryStrNameLen"))
    return 0;
  StringTable& strings = table();
  std::lock_guard lock(strings.mutex);
  auto found = strings.texts.find(hstr);
  return found == strings.texts.end() ? 0 : ULONG(found->second.size());
}

namespace nexa::sim {

ULONG liveStrHandleCount()
{
  StringTable& strings = table();
  std::lock_guard lock(strings.mutex);
  return ULONG(strings.texts.size());
}

}  // namespace nexa::sim
