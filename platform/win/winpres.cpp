// Presentation parameters: values a window keeps by id, inherited along the
// owner chain.
#include "win/winstate.hpp"

#include <cstring>
#include <set>

namespace nexa::win {
namespace {

// Keeps byte values per window under numeric ids and tells windows when a value they use changes.
// A query climbs from the window through its owners to the nearest value; a set or removal goes
// down to the owned windows that take theirs from it. Both walks run under the desktop lock, which
// is released before the first WM_PRESPARAMCHANGED is sent.
constexpr ULONG kQueryFlags = QPF_NOINHERIT | QPF_ID1COLORINDEX | QPF_ID2COLORINDEX | QPF_PURERGBCOLOR;

// Under the desktop lock: the window and, depth first, every window it owns
// that inherits the value of id from it (has none of its own). An owner
// cycle is walked once.
void collectInheritors(Desktop& desk, Window& w, ULONG id, std::vector<HWND>& out,
                       std::set<const Window*>& seen)
{
  if (!seen.insert(&w).second)
    return;
  out.push_back(w.handle.load());
  std::vector<Window*> owned;
  forEachWindow(desk, [&](Window& other) {
    // A window with its own value ends the branch. If A owns B, B owns C and B has the id, a
    // change on A is told to A alone.
    if (other.owner == &w && !other.presParams.count(id))
      owned.push_back(&other);
  });
  for (Window* other : owned)
    collectInheritors(desk, *other, id, out, seen);
}

// Takes over the caller's held lock and returns with it released, so w must not be used
// afterwards. Handles are kept for the sending because a handler may destroy windows still on the
// list.
void tellInheritors(Window& w, ULONG id, std::unique_lock<std::mutex>& lock)
{
  std::vector<HWND> told;
  std::set<const Window*> seen;
  collectInheritors(desktop(), w, id, told, seen);
  lock.unlock();
  ThreadState& me = self();
  for (HWND h : told)
    sendMessage(me, h, WM_PRESPARAMCHANGED, id, 0);
}

}  // namespace
}  // namespace nexa::win

using namespace nexa::win;

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam)
{
  if (injectedFailure("WinSetPresParam"))
    return FALSE;
  // Id 0 cannot be stored: queries use it for an id not asked for.
  if (id == 0 || cbParam == 0 || !pbParam) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  auto locked = lockWindow(hwnd);
  if (!locked)
    return FALSE;
  if (!locked.window->thread.load()) {
    fail(PMERR_INVALID_HWND);
    return FALSE;
  }
  auto* bytes = static_cast<const BYTE*>(pbParam);
  locked.window->presParams[id].assign(bytes, bytes + cbParam);
  tellInheritors(*locked.window, id, locked.lock);
  return TRUE;
}

BOOL WinRemovePresParam(HWND hwnd, ULONG id)
{
  if (injectedFailure("WinRemovePresParam"))
    return FALSE;
  auto locked = lockWindow(hwnd);
  if (!locked)
    return FALSE;
  // Removing a value the window does not have still succeeds, but sends nothing.
  if (locked.window->presParams.erase(id))
    tellInheritors(*locked.window, id, locked.lock);
  return TRUE;
}

ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf, PVOID pbBuf,
                        ULONG fs)
{
  if (injectedFailure("WinQueryPresParam"))
    return 0;
  if (fs & ~kQueryFlags) {
    fail(PMERR_INVALID_FLAG);
    return 0;
  }
  if (cbBuf && !pbBuf) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  auto locked = lockWindow(hwnd);
  if (!locked)
    return 0;
  std::set<const Window*> seen;
  // Nearness beats id order: id2 on the window itself is found before id1 on its owner.
  for (Window* w = locked.window; w && seen.insert(w).second; w = w->owner) {
    const ULONG ids[2] = {id1, id2};
    const ULONG indexFlags[2] = {QPF_ID1COLORINDEX, QPF_ID2COLORINDEX};
    for (int k = 0; k < 2; ++k) {
      auto found = ids[k] ? w->presParams.find(ids[k]) : w->presParams.end();
      if (found == w->presParams.end())
        continue;
      std::vector<BYTE> value = found->second;
      if ((fs & indexFlags[k]) && value.size() >= sizeof(LONG)) {
        LONG index;
        std::memcpy(&index, value.data(), sizeof index);
        LONG rgb = rgbOfIndexLocked(index);
        value.assign(reinterpret_cast<const BYTE*>(&rgb), reinterpret_cast<const BYTE*>(&rgb) + sizeof rgb);
      }
      // A value too long for the buffer is cut, and the result counts only the bytes copied.
      ULONG copied = static_cast<ULONG>(std::min<size_t>(cbBuf, value.size()));
      if (copied)
        std::memcpy(pbBuf, value.data(), copied);
      if (pulId)
        *pulId = ids[k];
      return copied;
    }
    if (fs & QPF_NOINHERIT)
      break;
  }
  return 0;
}
