// Windows: creation and destruction, the tree of parents, owners and
// siblings, window words, texts and enumeration.
#include "win/winstate.hpp"

#include "kernel/calls.hpp"
#include "kernel/process.hpp"
#include "kernel/threadrec.hpp"
#include <nexa/sim.h>

#include <cstring>

#include <cxxabi.h>

namespace nexa::win {
namespace {

void keepFirst(std::exception_ptr& error)
{
  if (!error)
    error = std::current_exception();
}

bool isAncestorOrSelf(const Window& candidate, const Window* w)
{
  for (; w; w = w->parent) {
    if (w == &candidate)
      return true;
  }
  return false;
}

Window* allocateSlot(Desktop& desk, HWND& h)
{
  ULONG slot;
  if (!desk.freeSlots.empty()) {
    slot = desk.freeSlots.front();
    desk.freeSlots.pop_front();
  } else if (desk.nextUnusedSlot < 0x10000u) {
    slot = desk.nextUnusedSlot++;
    auto& chunk = desk.chunks[slot >> kChunkBits];
    if (!chunk.load())
      chunk.store(new Window[kChunkSize], std::memory_order_release);
  } else {
    return nullptr;
  }
  Window* w = slotOf(slot);
  h = (static_cast<HWND>(w->generation) << 16) | slot;
  return w;
}

// Frees the window's slot. Children still linked (made while it was being
// destroyed, or of a thread that ended) move to the desktop; windows it
// still owns lose their owner.
void releaseLocked(Desktop& desk, Window& w)
{
  HWND h = w.handle.load();
  endConversationsOfLocked(w);
  unlink(w);
  while (Window* child = w.firstChild) {
    unlink(*child);
    linkBehind(*desk.desktopWindow, *child, nullptr);
  }
  forEachWindow(desk, [&](Window& other) {
    if (other.owner == &w)
      other.owner = nullptr;
  });
  if (ThreadState* owner = w.thread.load()) {
    purgePosted(*owner, h);
    forgetTimersLocked(*owner, h);
  }
  forgetWindowAccelTable(h);
  w.handle.store(0);
  w.thread.store(nullptr);
  w.proc.store(nullptr);
  w.destroying.store(false);
  w.spied.store(false);
  w.style.store(0);
  w.id.store(0);
  w.wclass = nullptr;
  w.owner = nullptr;
  w.text.clear();
  w.words.clear();
  clearUpdateLocked(w);
  w.presParams.clear();
  w.focusSave = 0;
  w.visible = {};
  --desk.liveWindows;
  // A slot whose generations are used up is never used again, so an old
  // handle can never name a later window.
  if (++w.generation != 0)
    desk.freeSlots.push_back(static_cast<USHORT>(h & 0xFFFFu));
}

// Under the desktop lock, as window w goes: the window that takes the
// focus from it when it has the focus, 0 for none. A child window's focus
// goes to its parent, and the keys that wait with it; a parent that is
// going itself holds it meanwhile and hands it on as it goes. A top-level
// window's focus goes with the activation (successorLocked).
HWND focusHeirLocked(Desktop& desk, const Window& w)
{
  Window* parent = w.parent;
  if (desk.focus != w.handle.load() || !parent || parent == desk.desktopWindow || parent == desk.objectWindow)
    return 0;
  if (parent->destroying.load()) {
    desk.focus = parent->handle.load();
    return 0;
  }
  return parent->handle.load();
}

// Under the desktop lock: the windows w owns that are not its children.
void appendOwnedLocked(Desktop& desk, const Window& w, std::vector<HWND>& out)
{
  forEachWindow(desk, [&](Window& other) {
    if (other.owner == &w && other.parent != &w)
      out.push_back(other.handle.load());
  });
}

// Destroys a window of the calling thread. The windows it owns go first,
// while it and its controls are whole for them to look at as they go; its
// children go after it has heard of its end.
void destroyHere(ThreadState& me, Window& w, HWND h, std::exception_ptr& error)
{
  if (w.destroying.exchange(true))
    return;  // already under way further up this thread's stack
  Desktop& desk = desktop();
  std::vector<HWND> owned;
  {
    std::lock_guard lock(desk.lock);
    appendOwnedLocked(desk, w, owned);
  }
  for (HWND victim : owned)
    destroyAny(me, victim, error);
  try {
    deliver(w, h, WM_DESTROY, 0, 0, true, me.tid);
  } catch (abi::__forced_unwind&) {
    throw;  // the thread is being ended; its windows go when it has
  } catch (...) {
    keepFirst(error);
  }
  std::vector<HWND> victims;
  {
    std::lock_guard lock(desk.lock);
    for (Window* child = w.firstChild; child; child = child->next)
      victims.push_back(child->handle.load());
    appendOwnedLocked(desk, w, victims);  // owned windows made since
  }
  for (HWND victim : victims)
    destroyAny(me, victim, error);
  // A loop waiting for a message on this thread would not see that its
  // window is gone: it looks again once this destroy is over.
  if (runsModalLoop(h))
    WinPostQueueMsg(me.hmq, WM_NULL, 0, 0);
  std::optional<HWND> successor;
  HWND heir = 0;
  {
    std::lock_guard lock(desk.lock);
    if (findWindow(h) != &w)
      return;
    // What it covered shows again, unless its parent goes with it.
    Window* parent = w.parent;
    const bool uncovers = parent && isVisible(w) && !parent->destroying.load();
    const RECTL covered = rectInParent(w);
    successor = successorLocked(w);
    heir = focusHeirLocked(desk, w);
    releaseLocked(desk, w);
    if (uncovers)
      exposeLocked(*parent, covered);
  }
  if (successor)
    activateSuccessor(*successor);
  if (heir)
    WinSetFocus(HWND_DESKTOP, heir);
}

}  // namespace

void unlink(Window& w)
{
  Window* parent = w.parent;
  if (!parent)
    return;
  (w.prev ? w.prev->next : parent->firstChild) = w.next;
  (w.next ? w.next->prev : parent->lastChild) = w.prev;
  w.parent = w.next = w.prev = nullptr;
  compositionChanged();
  ++desktop().treeChanges;
}

void linkBehind(Window& parent, Window& w, Window* inFront)
{
  w.parent = &parent;
  w.prev = inFront;
  w.next = inFront ? inFront->next : parent.firstChild;
  (w.next ? w.next->prev : parent.lastChild) = &w;
  (inFront ? inFront->next : parent.firstChild) = &w;
  compositionChanged();
  ++desktop().treeChanges;
}

bool destroyAny(ThreadState& me, HWND h, std::exception_ptr& error)
{
  if (Window* w = findOwn(h, me)) {
    destroyHere(me, *w, h, error);
    return true;
  }
  {
    std::lock_guard lock(desktop().lock);
    Window* w = findWindow(h);
    if (!w || !w->thread.load()) {
      fail(PMERR_INVALID_HWND);  // no window, or the desktop or object window
      return false;
    }
  }
  PendingSend request;
  request.kind = PendingSend::Destroy;
  request.hwnd = h;
  return sendAcross(me, request, error) != 0;
}

void releaseWindowsOf(ThreadState& thread)
{
  Desktop& desk = desktop();
  forEachWindow(desk, [&](Window& w) {
    if (w.thread.load() == &thread)
      releaseLocked(desk, w);
  });
}

bool releaseOwnWindow(ThreadState& me, HWND h)
{
  Desktop& desk = desktop();
  std::lock_guard lock(desk.lock);
  Window* w = findWindow(h);
  if (!w || w->thread.load() != &me)
    return false;
  releaseLocked(desk, *w);
  return true;
}

void destroyWindowsOf(ThreadState& me, std::exception_ptr& error)
{
  Desktop& desk = desktop();
  for (;;) {
    std::vector<HWND> roots;
    {
      std::lock_guard lock(desk.lock);
      forEachWindow(desk, [&](Window& w) {
        bool parentIsOurs = w.parent && w.parent->thread.load() == &me;
        if (w.thread.load() == &me && !parentIsOurs && !w.destroying.load())
          roots.push_back(w.handle.load());
      });
    }
    if (roots.empty())
      return;
    for (HWND root : roots)
      destroyAny(me, root, error);
  }
}

}  // namespace nexa::win

// The windows of the calling thread go here at once; those of another
// thread go on that thread, which serves the request as it serves a send
// (the owner alone changes its windows without the lock), while this one
// waits. A window made for the process meanwhile is not looked for.
void nexa::detail::releaseWindowsOfProcess(PID pid)
{
  using namespace nexa::win;
  Desktop& desk = desktop();
  ThreadState* me = selfState;
  std::vector<HWND> others;
  {
    std::lock_guard lock(desk.lock);
    forEachWindow(desk, [&](Window& w) {
      ThreadState* owner = w.thread.load();
      if (w.pid != pid || !owner)
        return;
      if (owner == me)
        releaseLocked(desk, w);
      else
        others.push_back(w.handle.load());
    });
  }
  if (others.empty())
    return;
  ThreadState& caller = self();
  std::exception_ptr error;  // of a send this thread serves meanwhile: it goes on here
  for (HWND h : others) {
    PendingSend request;
    request.kind = PendingSend::Release;
    request.hwnd = h;
    sendAcross(caller, request, error);
  }
  if (error)
    std::rethrow_exception(error);
}

using namespace nexa::win;

HWND WinCreateWindow(HWND parent, PCSZ windowClass, PCSZ text, ULONG style, LONG x, LONG y,
                     LONG cx, LONG cy, HWND owner, HWND insertBehind, ULONG id, PVOID ctlData,
                     PVOID presParams)
{
  if (injectedFailure("WinCreateWindow"))
    return 0;
  ThreadState& me = self();
  if (!me.hmq) {
    fail(PMERR_NO_MSG_QUEUE);
    return 0;
  }
  Desktop& desk = desktop();
  Window* w;
  HWND h = 0;
  {
    std::lock_guard lock(desk.lock);
    const WindowClass* wclass = findClass(windowClass);
    if (!wclass) {
      fail(PMERR_INVALID_CLASS);
      return 0;
    }
    Window* parentWindow = findWindow(parent);
    Window* ownerWindow = owner ? findWindow(owner) : nullptr;
    Window* inFront = nullptr;
    if (insertBehind == HWND_BOTTOM && parentWindow)
      inFront = parentWindow->lastChild;
    else if (insertBehind != HWND_TOP)
      inFront = findWindow(insertBehind);
    bool siblingOk = insertBehind == HWND_TOP || insertBehind == HWND_BOTTOM ||
                     (inFront && inFront->parent == parentWindow);
    if (!parentWindow || (owner && !ownerWindow) || !siblingOk) {
      fail(PMERR_INVALID_HWND);
      return 0;
    }
    w = allocateSlot(desk, h);
    if (!w) {
      fail(PMERR_INVALID_PARAMETER);  // every window slot is in use
      return 0;
    }
    w->wclass = wclass;
    w->proc.store(wclass->proc);
    w->style.store(style);
    w->id.store(static_cast<USHORT>(id));
    w->owner = ownerWindow;
    w->tid = me.tid;
    w->pid = nexa::detail::currentThread().pid;  // a scripted peer's, while acting as one
    w->x = x, w->y = y, w->cx = std::max<LONG>(cx, 0), w->cy = std::max<LONG>(cy, 0);
    if (text)
      w->text = text;
    w->words.assign(wclass->wordBytes, 0);
    linkBehind(*parentWindow, *w, inFront);
    w->thread.store(&me);
    w->spied.store(false);
    ++desk.liveWindows;
    w->handle.store(h);  // published last: from here on h names the window
  }
  CREATESTRUCT create{presParams, ctlData, id, insertBehind, owner, cy, cx, y, x, style, text,
                      windowClass, parent};
  MRESULT refused;
  try {
    refused = deliver(*w, h, WM_CREATE, reinterpret_cast<MPARAM>(ctlData),
                      reinterpret_cast<MPARAM>(&create), true, me.tid);
  } catch (...) {
    // The handle was never handed out: remove the window without messages.
    std::lock_guard lock(desk.lock);
    if (findWindow(h) == w)
      releaseLocked(desk, *w);
    throw;
  }
  if (refused) {
    std::exception_ptr error;
    destroyAny(me, h, error);
    if (error)
      std::rethrow_exception(error);
    fail(PMERR_CREATE_REFUSED);
    return 0;
  }
  // Sizing, positioning and showing messages follow WM_CREATE here once
  // windows have positions.
  if (!findOwn(h, me)) {
    fail(PMERR_INVALID_HWND);  // the window destroyed itself during WM_CREATE
    return 0;
  }
  {
    std::lock_guard lock(desk.lock);
    invalidateLocked(*w, wholeOf(*w), false);  // nothing happens unless it shows
  }
  return h;
}

BOOL WinDestroyWindow(HWND hwnd)
{
  if (injectedFailure("WinDestroyWindow"))
    return FALSE;
  std::exception_ptr error;
  bool destroyed = destroyAny(self(), hwnd, error);
  if (error)
    std::rethrow_exception(error);
  return destroyed;
}

BOOL WinIsWindow(HAB, HWND hwnd)
{
  if (injectedFailure("WinIsWindow"))
    return FALSE;
  return lockWindow(hwnd) ? TRUE : FALSE;
}

PFNWP WinSubclassWindow(HWND hwnd, PFNWP proc)
{
  if (injectedFailure("WinSubclassWindow"))
    return nullptr;
  if (!proc) {
    fail(PMERR_INVALID_PARAMETER);
    return nullptr;
  }
  auto locked = lockWindow(hwnd);
  if (!locked)
    return nullptr;
  return locked.window->proc.exchange(proc);
}

HWND WinQueryDesktopWindow(HAB, HDC)
{
  if (injectedFailure("WinQueryDesktopWindow"))
    return 0;
  return HWND_DESKTOP;
}

HWND WinQueryObjectWindow(HWND)
{
  if (injectedFailure("WinQueryObjectWindow"))
    return 0;
  return HWND_OBJECT;
}

HWND WinQueryWindow(HWND hwnd, LONG code)
{
  if (injectedFailure("WinQueryWindow"))
    return 0;
  auto locked = lockWindow(hwnd);
  if (!locked)
    return 0;
  Window& w = *locked.window;
  Window* answer;
  switch (code) {
    case QW_NEXT: answer = w.next; break;
    case QW_PREV: answer = w.prev; break;
    case QW_TOP: answer = w.firstChild; break;
    case QW_BOTTOM: answer = w.lastChild; break;
    case QW_OWNER: answer = w.owner; break;
    case QW_PARENT: answer = w.parent; break;
    default: fail(PMERR_INVALID_PARAMETER); return 0;
  }
  return answer ? answer->handle.load() : 0;
}

BOOL WinSetParent(HWND hwnd, HWND newParent, BOOL)
{
  if (injectedFailure("WinSetParent"))
    return FALSE;
  auto locked = lockWindow(hwnd);
  if (!locked)
    return FALSE;
  Window& w = *locked.window;
  Window* parent = findWindow(newParent);
  if (!parent || !w.thread.load()) {
    fail(PMERR_INVALID_HWND);
    return FALSE;
  }
  if (isAncestorOrSelf(w, parent)) {
    fail(PMERR_INVALID_PARAMETER);  // would make a loop
    return FALSE;
  }
  // Repositioning and redrawing come here once windows have positions.
  unlink(w);
  linkBehind(*parent, w, nullptr);
  return TRUE;
}

BOOL WinSetOwner(HWND hwnd, HWND newOwner)
{
  if (injectedFailure("WinSetOwner"))
    return FALSE;
  auto locked = lockWindow(hwnd);
  if (!locked)
    return FALSE;
  Window* owner = newOwner ? findWindow(newOwner) : nullptr;
  if ((newOwner && !owner) || owner == locked.window || !locked.window->thread.load()) {
    fail(PMERR_INVALID_HWND);
    return FALSE;
  }
  locked.window->owner = owner;
  return TRUE;
}

HWND WinWindowFromID(HWND parent, ULONG id)
{
  if (injectedFailure("WinWindowFromID"))
    return 0;
  auto locked = lockWindow(parent);
  if (!locked)
    return 0;
  for (Window* child = locked.window->firstChild; child; child = child->next) {
    if (child->id.load() == static_cast<USHORT>(id))
      return child->handle.load();
  }
  fail(PMERR_ID_NOT_FOUND, "Id: " + std::to_string(static_cast<USHORT>(id)) + ".");
  return 0;
}

BOOL WinQueryWindowProcess(HWND hwnd, PID* pid, TID* tid)
{
  if (injectedFailure("WinQueryWindowProcess"))
    return FALSE;
  auto locked = lockWindow(hwnd);
  if (!locked)
    return FALSE;
  if (pid)
    *pid = locked.window->pid;
  if (tid)
    *tid = locked.window->tid;
  return TRUE;
}

// ---- Window words ----

namespace {

// The bytes of a window word at a non-negative index, or null (error set).
BYTE* wordAt(Window& w, LONG index, size_t size)
{
  if (index < 0 || static_cast<size_t>(index) + size > w.words.size()) {
    fail(PMERR_INVALID_INDEX);
    return nullptr;
  }
  return w.words.data() + index;
}

template <class T>
bool readWord(HWND hwnd, LONG index, T& value)
{
  auto locked = lockWindow(hwnd);
  if (!locked)
    return false;
  Window& w = *locked.window;
  if constexpr (sizeof(T) == sizeof(USHORT)) {
    if (index == QWS_ID) {
      value = w.id.load();
      return true;
    }
  } else if constexpr (sizeof(T) == sizeof(ULONG)) {
    if (index == QWL_STYLE) {
      value = w.style.load();
      return true;
    }
    if (index == QWL_HMQ) {
      ThreadState* owner = w.thread.load();
      value = owner ? owner->hmq : 0;
      return true;
    }
  } else {
    if (index == QWP_PFNWP) {
      value = reinterpret_cast<T>(w.proc.load());
      return true;
    }
  }
  BYTE* bytes = wordAt(w, index, sizeof(T));
  if (!bytes)
    return false;
  std::memcpy(&value, bytes, sizeof(T));
  return true;
}

template <class T>
bool writeWord(HWND hwnd, LONG index, T value)
{
  auto locked = lockWindow(hwnd);
  if (!locked)
    return false;
  Window& w = *locked.window;
  if constexpr (sizeof(T) == sizeof(USHORT)) {
    if (index == QWS_ID) {
      w.id.store(value);
      return true;
    }
  } else if constexpr (sizeof(T) == sizeof(ULONG)) {
    if (index == QWL_STYLE) {
      w.style.store(value);
      return true;
    }
  } else {
    if (index == QWP_PFNWP) {
      if (!value) {
        fail(PMERR_INVALID_PARAMETER);
        return false;
      }
      w.proc.store(reinterpret_cast<PFNWP>(value));
      return true;
    }
  }
  BYTE* bytes = wordAt(w, index, sizeof(T));
  if (!bytes)
    return false;
  std::memcpy(bytes, &value, sizeof(T));
  return true;
}

}  // namespace

ULONG WinQueryWindowULong(HWND hwnd, LONG index)
{
  if (injectedFailure("WinQueryWindowULong"))
    return 0;
  ULONG value = 0;
  return readWord(hwnd, index, value) ? value : 0;
}

ULONG nexa::sim::readWindowULong(HWND hwnd, LONG index)
{
  ULONG value = 0;
  return readWord(hwnd, index, value) ? value : 0;
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index)
{
  if (injectedFailure("WinQueryWindowUShort"))
    return 0;
  USHORT value = 0;
  return readWord(hwnd, index, value) ? value : 0;
}

PVOID WinQueryWindowPtr(HWND hwnd, LONG index)
{
  if (injectedFailure("WinQueryWindowPtr"))
    return nullptr;
  PVOID value = nullptr;
  return readWord(hwnd, index, value) ? value : nullptr;
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG value)
{
  if (injectedFailure("WinSetWindowULong"))
    return FALSE;
  return writeWord(hwnd, index, value);
}

BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT value)
{
  if (injectedFailure("WinSetWindowUShort"))
    return FALSE;
  return writeWord(hwnd, index, value);
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID value)
{
  if (injectedFailure("WinSetWindowPtr"))
    return FALSE;
  return writeWord(hwnd, index, value);
}

BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG data, ULONG mask)
{
  if (injectedFailure("WinSetWindowBits"))
    return FALSE;
  auto locked = lockWindow(hwnd);
  if (!locked)
    return FALSE;
  Window& w = *locked.window;
  if (index == QWL_STYLE) {
    w.style.store((w.style.load() & ~mask) | (data & mask));
    return TRUE;
  }
  BYTE* bytes = wordAt(w, index, sizeof(ULONG));
  if (!bytes)
    return FALSE;
  ULONG value;
  std::memcpy(&value, bytes, sizeof value);
  value = (value & ~mask) | (data & mask);
  std::memcpy(bytes, &value, sizeof value);
  return TRUE;
}

// ---- Window text ----

LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH buffer)
{
  if (injectedFailure("WinQueryWindowText"))
    return 0;
  if (cchBufferMax <= 0 || !buffer) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  buffer[0] = '\0';
  WNDPARAMS params{WPM_TEXT, static_cast<ULONG>(cchBufferMax), buffer, 0, nullptr, 0, nullptr};
  if (!sendMessage(self(), hwnd, WM_QUERYWINDOWPARAMS, reinterpret_cast<MPARAM>(&params), 0))
    return 0;
  return static_cast<LONG>(params.cchText);
}

LONG WinQueryWindowTextLength(HWND hwnd)
{
  if (injectedFailure("WinQueryWindowTextLength"))
    return 0;
  WNDPARAMS params{WPM_CCHTEXT, 0, nullptr, 0, nullptr, 0, nullptr};
  if (!sendMessage(self(), hwnd, WM_QUERYWINDOWPARAMS, reinterpret_cast<MPARAM>(&params), 0))
    return 0;
  return static_cast<LONG>(params.cchText);
}

BOOL WinSetWindowText(HWND hwnd, PCSZ text)
{
  if (injectedFailure("WinSetWindowText"))
    return FALSE;
  if (!text)
    text = "";
  WNDPARAMS params{WPM_TEXT | WPM_CCHTEXT, static_cast<ULONG>(std::strlen(text)),
                   const_cast<PSZ>(text), 0, nullptr, 0, nullptr};
  return sendMessage(self(), hwnd, WM_SETWINDOWPARAMS, reinterpret_cast<MPARAM>(&params), 0)
             ? TRUE
             : FALSE;
}

// The default processing of the window parameters: the platform keeps the
// text of every window.
MRESULT nexa::win::defaultWindowParams(HWND hwnd, ULONG msg, WNDPARAMS* params)
{
  if (!params) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  auto locked = lockWindow(hwnd);
  if (!locked)
    return 0;
  std::string& text = locked.window->text;
  if (msg == WM_SETWINDOWPARAMS) {
    if (params->fsStatus & WPM_TEXT) {
      // The length counts only with a text to read it from.
      const char* from = params->pszText;
      if (!from)
        text.clear();
      else
        text.assign(from, (params->fsStatus & WPM_CCHTEXT) ? params->cchText : std::strlen(from));
    }
    return TRUE;
  }
  if (params->fsStatus & WPM_TEXT) {
    params->cchText = static_cast<ULONG>(copyCut(text, params->pszText, params->cchText));
  } else if (params->fsStatus & WPM_CCHTEXT) {
    params->cchText = static_cast<ULONG>(text.size());
  }
  if (params->fsStatus & WPM_CBPRESPARAMS)
    params->cbPresParams = 0;
  if (params->fsStatus & WPM_CBCTLDATA)
    params->cbCtlData = 0;
  return TRUE;
}

// ---- Enumeration ----

HENUM WinBeginEnumWindows(HWND parent)
{
  if (injectedFailure("WinBeginEnumWindows"))
    return 0;
  auto locked = lockWindow(parent);
  if (!locked)
    return 0;
  Desktop& desk = desktop();
  HENUM henum = desk.nextEnumeration++;
  Enumeration& list = desk.enumerations[henum];
  for (Window* child = locked.window->firstChild; child; child = child->next)
    list.windows.push_back(child->handle.load());
  return henum;
}

HWND WinGetNextWindow(HENUM henum)
{
  if (injectedFailure("WinGetNextWindow"))
    return 0;
  Desktop& desk = desktop();
  std::lock_guard lock(desk.lock);
  auto it = desk.enumerations.find(henum);
  if (it == desk.enumerations.end()) {
    fail(PMERR_INVALID_HENUM);
    return 0;
  }
  Enumeration& list = it->second;
  while (list.next < list.windows.size()) {
    HWND h = list.windows[list.next++];
    if (findWindow(h))
      return h;
  }
  return 0;
}

BOOL WinEndEnumWindows(HENUM henum)
{
  if (injectedFailure("WinEndEnumWindows"))
    return FALSE;
  Desktop& desk = desktop();
  std::lock_guard lock(desk.lock);
  if (!desk.enumerations.erase(henum)) {
    fail(PMERR_INVALID_HENUM);
    return FALSE;
  }
  return TRUE;
}
