// Positions, sizes, z-order, visibility and enabling of windows, mapping
// points between windows, and the update rectangles that painting clears.
#include "win/winstate.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace nexa::win {
namespace {

constexpr ULONG kPositionFlags = SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_HIDE | SWP_NOADJUST;

// Under the desktop lock: what WinQueryWindowPos reports.
SWP reportLocked(const Window& w)
{
  SWP swp{};
  swp.fl = (w.style.load() & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE;
  swp.cx = w.cx;
  swp.cy = w.cy;
  swp.x = w.x;
  swp.y = w.y;
  swp.hwndInsertBehind = w.prev ? w.prev->handle.load() : HWND_TOP;
  swp.hwnd = w.handle.load();
  return swp;
}

// Under the desktop lock: the sibling a z-order request names, or null for
// HWND_TOP; sets `valid` false when it names nothing usable.
Window* inFrontFor(const Window& w, HWND behind, bool& valid)
{
  valid = true;
  if (behind == HWND_TOP)
    return nullptr;
  if (behind == HWND_BOTTOM)
    return w.parent->lastChild == &w ? w.prev : w.parent->lastChild;
  Window* sibling = findWindow(behind);
  valid = sibling && sibling->parent == w.parent;
  return sibling == &w ? w.prev : sibling;
}

// Under the desktop lock: whether the window's rectangle after the request
// has its edges within the 32-bit range.
bool fitsLocked(const Window& w, const SWP& swp)
{
  const bool move = swp.fl & SWP_MOVE, size = swp.fl & SWP_SIZE;
  return edgeFits(move ? swp.x : w.x, size ? swp.cx : w.cx) &&
         edgeFits(move ? swp.y : w.y, size ? swp.cy : w.cy);
}

// Under the desktop lock: a request names a window of an application thread,
// known flags and, for z-order, a sibling.
bool checkLocked(const SWP& swp)
{
  Window* w = findWindow(swp.hwnd);
  if (!w || !w->thread.load()) {
    fail(PMERR_INVALID_HWND);
    return false;
  }
  if ((swp.fl & ~kPositionFlags) || ((swp.fl & SWP_SHOW) && (swp.fl & SWP_HIDE))) {
    fail(PMERR_INVALID_FLAG);
    return false;
  }
  if (!fitsLocked(*w, swp)) {
    fail(PMERR_INVALID_PARAMETER, "The window's far edge would lie beyond the 32-bit range.");
    return false;
  }
  bool valid = true;
  if (swp.fl & SWP_ZORDER)
    inFrontFor(*w, swp.hwndInsertBehind, valid);
  if (!valid)
    fail(PMERR_INVALID_HWND);
  return valid;
}

// Under the desktop lock: does w now stand in front of the sibling that was
// in front of it (null: it was the front-most)?
bool wentForward(const Window& w, const Window* oldInFront)
{
  if (!oldInFront)
    return false;
  for (const Window* behind = w.next; behind; behind = behind->next)
    if (behind == oldInFront)
      return true;
  return false;
}

// Under the desktop lock: a window that went back in the z-order uncovers
// the parts of the siblings now in front of it that it covered.
void exposeSiblingsInFront(Window& w, const RECTL& covered)
{
  for (Window* front = w.prev; front; front = front->prev)
    invalidateLocked(*front, shifted(intersection(covered, rectInParent(*front)), -front->x, -front->y),
                     true);
}

// Under the desktop lock: carries out one checked request and invalidates
// what it changes on the screen.
void applyLocked(Window& w, const SWP& swp)
{
  const bool wasVisible = isVisible(w);
  const RECTL before = rectInParent(w);
  Window* const oldInFront = w.prev;
  if (swp.fl & SWP_SIZE) {
    // A window is never smaller than empty: its rectangle (0, 0, cx, cy)
    // is what every class lays itself out in.
    w.cx = std::max<LONG>(swp.cx, 0);
    w.cy = std::max<LONG>(swp.cy, 0);
  }
  if (swp.fl & SWP_MOVE) {
    w.x = swp.x;
    w.y = swp.y;
  }
  if (swp.fl & (SWP_SIZE | SWP_MOVE))
    compositionChanged();
  if (swp.fl & SWP_ZORDER) {
    bool valid;
    Window* inFront = inFrontFor(w, swp.hwndInsertBehind, valid);
    if (valid && inFront != w.prev) {
      Window& parent = *w.parent;
      unlink(w);
      linkBehind(parent, w, inFront);
    }
  }
  if (swp.fl & SWP_SHOW)
    w.style.fetch_or(WS_VISIBLE);
  if (swp.fl & SWP_HIDE)
    w.style.fetch_and(~WS_VISIBLE);

  const bool visible = isVisible(w);
  const bool moved = !(before == rectInParent(w));
  const bool sank = visible && wasVisible && !moved && oldInFront != w.prev && !wentForward(w, oldInFront);
  if (visible && (moved || !wasVisible || oldInFront != w.prev))
    invalidateLocked(w, wholeOf(w), true);
  if (wasVisible && (moved || !visible))
    exposeLocked(*w.parent, before);
  else if (sank)
    exposeSiblingsInFront(w, before);
}

// The order in which a batch is carried out: the order of the array, except
// that a z-order request placing a window behind another window of the
// batch comes after that window's own z-order request, so that a batch that
// describes a new order of siblings gives that order whatever the order of
// its records (a cycle is carried out in array order).
std::vector<size_t> applicationOrder(const std::vector<SWP>& todo)
{
  std::map<HWND, size_t> zorderRequest;  // window -> its z-order record
  for (size_t i = 0; i < todo.size(); ++i)
    if (todo[i].fl & SWP_ZORDER)
      zorderRequest.emplace(todo[i].hwnd, i);
  enum Mark : char { unvisited, visiting, placed };
  std::vector<Mark> marks(todo.size(), unvisited);
  std::vector<size_t> order;
  order.reserve(todo.size());
  for (size_t first = 0; first < todo.size(); ++first) {
    // Follows the chain of windows this record must go behind, then places
    // the chain from its far end back to this record.
    std::vector<size_t> chain;
    for (size_t i = first; marks[i] == unvisited;) {
      marks[i] = visiting;
      chain.push_back(i);
      if (!(todo[i].fl & SWP_ZORDER))
        break;
      auto ahead = zorderRequest.find(todo[i].hwndInsertBehind);
      if (ahead == zorderRequest.end())
        break;
      i = ahead->second;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      marks[*it] = placed;
      order.push_back(*it);
    }
  }
  return order;
}

// Carries out position requests: the common road of WinSetWindowPos,
// WinSetMultWindowPos and WinShowWindow.
BOOL setPositions(const SWP* requests, ULONG count)
{
  if (!requests && count) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<SWP> todo(requests, requests + count);
  {
    std::lock_guard lock(desktop().lock);
    for (const SWP& swp : todo) {
      if (!checkLocked(swp))
        return FALSE;
    }
  }
  ThreadState& me = self();
  for (SWP& swp : todo) {
    if ((swp.fl & (SWP_SIZE | SWP_MOVE)) && !(swp.fl & SWP_NOADJUST))
      sendMessage(me, swp.hwnd, WM_ADJUSTWINDOWPOS, reinterpret_cast<MPARAM>(&swp), 0);
  }
  // Each window's pair: the new position first, the old one second; the
  // messages go out in the order of the array.
  std::vector<std::array<SWP, 2>> changed(todo.size());
  std::vector<bool> done(todo.size(), false);
  std::vector<HWND> successors;  // activated in place of the hidden active window (0: none)
  {
    std::lock_guard lock(desktop().lock);
    for (size_t i : applicationOrder(todo)) {
      const SWP& swp = todo[i];
      Window* w = findWindow(swp.hwnd);
      if (!w || !fitsLocked(*w, swp))
        continue;  // destroyed, or adjusted beyond the range, meanwhile
      changed[i] = {swp, reportLocked(*w)};
      applyLocked(*w, swp);
      done[i] = true;
      if (swp.fl & SWP_HIDE)
        if (std::optional<HWND> successor = successorLocked(*w))
          successors.push_back(*successor);
    }
  }
  for (size_t i = 0; i < changed.size(); ++i) {
    if (!done[i])
      continue;
    SpyRecord record(changed[i].data(), sizeof changed[i]);
    sendMessage(me, changed[i][0].hwnd, WM_WINDOWPOSCHANGED,
                reinterpret_cast<MPARAM>(changed[i].data()), 0);
  }
  for (HWND successor : successors)
    activateSuccessor(successor);
  return TRUE;
}

// Under the desktop lock: the window is a descendant of the desktop (not of
// the object window) and each ancestor leaves some of it to see.
bool isShowingLocked(const Window& w)
{
  if (!isVisible(w))
    return false;
  RECTL seen = wholeOf(w);
  const Window* child = &w;
  for (const Window* p = w.parent; p; child = p, p = p->parent) {
    seen = intersection(shifted(seen, child->x, child->y), wholeOf(*p));
    if (isEmpty(seen))
      return false;
    if (p == desktop().desktopWindow)
      return true;
  }
  return false;
}

void validateLocked(Window& w, const RECTL* rect, bool children)
{
  if (!rect)
    clearUpdateLocked(w);
  else if (w.hasUpdate)
    removeFromUpdateLocked(w, *rect);
  if (!children)
    return;
  for (Window* child = w.firstChild; child; child = child->next) {
    if (rect) {
      RECTL mine = shifted(*rect, -1ll * child->x, -1ll * child->y);
      validateLocked(*child, &mine, true);
    } else {
      validateLocked(*child, nullptr, true);
    }
  }
}

void collectUpdates(Window& w, std::vector<HWND>& out)
{
  if (w.hasUpdate)
    out.push_back(w.handle.load());
  for (Window* child = w.firstChild; child; child = child->next)
    collectUpdates(*child, out);
}

// The window of a Win call that changes an application window: live, not
// the desktop or object window; null with the error set.
Window* applicationWindow(LockedWindow& locked)
{
  if (locked && !locked.window->thread.load()) {
    fail(PMERR_INVALID_HWND);
    return nullptr;
  }
  return locked.window;
}

// A query that fills one record from the window's state.
template <class Record, class Fill>
BOOL queryInto(HWND hwnd, Record* out, Fill fill)
{
  if (!out) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  auto locked = lockWindow(hwnd);
  if (!locked)
    return FALSE;
  *out = fill(*locked.window);
  return TRUE;
}

}  // namespace

namespace {

void boundUpdate(Window& w)
{
  const bool had = w.hasUpdate;
  w.hasUpdate = !w.updateRects.empty();
  // Every way a window comes to wait for WM_PAINT passes here. A window's
  // thread is set before it can have an update region and never changes.
  if (w.hasUpdate && !had)
    if (ThreadState* owner = w.thread.load())
      owner->paintOrder.grown = true;
  if (!w.hasUpdate) {
    w.update = {0, 0, 0, 0};
    return;
  }
  w.update = w.updateRects.front();
  for (const RECTL& r : w.updateRects)
    w.update = {std::min(w.update.xLeft, r.xLeft), std::min(w.update.yBottom, r.yBottom),
                std::max(w.update.xRight, r.xRight), std::max(w.update.yTop, r.yTop)};
}

}  // namespace

void addToUpdateLocked(Window& w, const RECTL& rect)
{
  if (isEmpty(rect))
    return;
  // Rectangles the new one covers go; of the new one only what the others
  // leave uncovered is added.
  std::erase_if(w.updateRects, [&rect](const RECTL& r) { return intersection(r, rect) == r; });
  std::vector<RECTL> pieces{rect}, rest;
  for (const RECTL& r : w.updateRects) {
    rest.clear();
    for (const RECTL& piece : pieces)
      appendDifference(piece, r, rest);
    pieces.swap(rest);
  }
  w.updateRects.insert(w.updateRects.end(), pieces.begin(), pieces.end());
  boundUpdate(w);
}

void removeFromUpdateLocked(Window& w, const RECTL& rect)
{
  std::vector<RECTL> rest;
  for (const RECTL& r : w.updateRects)
    appendDifference(r, rect, rest);
  w.updateRects.swap(rest);
  boundUpdate(w);
}

void clearUpdateLocked(Window& w)
{
  w.updateRects.clear();
  boundUpdate(w);
}

POINTL screenOrigin(const Window& w)
{
  POINTL origin{0, 0};
  for (const Window* p = &w; p; p = p->parent) {
    origin.x += p->x;
    origin.y += p->y;
  }
  return origin;
}

bool isVisible(const Window& w)
{
  const Window* p = &w;
  for (; p && p != desktop().desktopWindow; p = p->parent) {
    if (!(p->style.load() & WS_VISIBLE) || p == desktop().objectWindow)
      return false;
  }
  return p != nullptr;
}

void invalidateLocked(Window& w, RECTL rect, bool descendants)
{
  if (!isVisible(w))
    return;
  rect = intersection(rect, wholeOf(w));
  if (isEmpty(rect))
    return;
  addToUpdateLocked(w, rect);
  if (!descendants)
    return;
  for (Window* child = w.firstChild; child; child = child->next)
    invalidateLocked(*child, shifted(rect, -1ll * child->x, -1ll * child->y), true);
}

void validateDefault(HWND hwnd)
{
  std::lock_guard lock(desktop().lock);
  if (Window* w = findWindow(hwnd))
    clearUpdateLocked(*w);
}

}  // namespace nexa::win

using namespace nexa::win;

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl)
{
  if (injectedFailure("WinSetWindowPos"))
    return FALSE;
  SWP swp{fl, cy, cx, y, x, hwndInsertBehind, hwnd, 0, 0};
  return setPositions(&swp, 1);
}

BOOL WinSetMultWindowPos(HAB, PSWP pswp, ULONG cswp)
{
  if (injectedFailure("WinSetMultWindowPos"))
    return FALSE;
  return setPositions(pswp, cswp);
}

BOOL WinShowWindow(HWND hwnd, BOOL fShow)
{
  if (injectedFailure("WinShowWindow"))
    return FALSE;
  SWP swp{fShow ? SWP_SHOW : SWP_HIDE, 0, 0, 0, 0, 0, hwnd, 0, 0};
  return setPositions(&swp, 1);
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp)
{
  if (injectedFailure("WinQueryWindowPos"))
    return FALSE;
  return queryInto(hwnd, pswp, reportLocked);
}

BOOL WinQueryWindowRect(HWND hwnd, PRECTL prcl)
{
  if (injectedFailure("WinQueryWindowRect"))
    return FALSE;
  return queryInto(hwnd, prcl, wholeOf);
}

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL pptl, LONG cwpt)
{
  if (injectedFailure("WinMapWindowPoints"))
    return FALSE;
  if (cwpt < 0 || (cwpt > 0 && !pptl)) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard lock(desktop().lock);
  Window* from = findWindow(hwndFrom);
  Window* to = findWindow(hwndTo);
  if (!from || !to) {
    fail(PMERR_INVALID_HWND);
    return FALSE;
  }
  POINTL a = screenOrigin(*from);
  POINTL b = screenOrigin(*to);
  for (LONG i = 0; i < cwpt; ++i) {
    pptl[i].x += a.x - b.x;
    pptl[i].y += a.y - b.y;
  }
  return TRUE;
}

BOOL WinIsWindowVisible(HWND hwnd)
{
  if (injectedFailure("WinIsWindowVisible"))
    return FALSE;
  auto locked = lockWindow(hwnd);
  return locked && isVisible(*locked.window) ? TRUE : FALSE;
}

BOOL WinIsWindowShowing(HWND hwnd)
{
  if (injectedFailure("WinIsWindowShowing"))
    return FALSE;
  auto locked = lockWindow(hwnd);
  return locked && isShowingLocked(*locked.window) ? TRUE : FALSE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable)
{
  if (injectedFailure("WinEnableWindow"))
    return FALSE;
  auto locked = lockWindow(hwnd);
  Window* w = applicationWindow(locked);
  if (!w)
    return FALSE;
  if (fEnable)
    w->style.fetch_and(~WS_DISABLED);
  else
    w->style.fetch_or(WS_DISABLED);
  return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd)
{
  if (injectedFailure("WinIsWindowEnabled"))
    return FALSE;
  auto locked = lockWindow(hwnd);
  return locked && !(locked.window->style.load() & WS_DISABLED) ? TRUE : FALSE;
}

// ---- Painting ----

bool nexa::win::invalidate(HWND hwnd, const RECTL* rect, bool descendants, bool& shows)
{
  auto locked = lockWindow(hwnd);
  Window* w = applicationWindow(locked);
  if (!w)
    return false;
  // A window that does not clip its children paints over them: they are
  // painted again after it, whatever the caller asked.
  descendants = descendants || !(w->style.load() & WS_CLIPCHILDREN);
  shows = isVisible(*w);
  invalidateLocked(*w, rect ? *rect : wholeOf(*w), descendants);
  return true;
}

BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeDescendants)
{
  if (injectedFailure("WinInvalidateRect"))
    return FALSE;
  bool shows = false;
  return invalidate(hwnd, prcl, fIncludeDescendants, shows);
}

BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren)
{
  if (injectedFailure("WinValidateRect"))
    return FALSE;
  auto locked = lockWindow(hwnd);
  Window* w = applicationWindow(locked);
  if (!w)
    return FALSE;
  validateLocked(*w, prcl, fIncludeChildren);
  return TRUE;
}

BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl)
{
  if (injectedFailure("WinQueryUpdateRect"))
    return FALSE;
  auto locked = lockWindow(hwnd);
  if (!locked)
    return FALSE;
  const Window& w = *locked.window;
  if (prcl)
    *prcl = w.hasUpdate ? w.update : RECTL{0, 0, 0, 0};
  return w.hasUpdate ? TRUE : FALSE;
}

BOOL WinUpdateWindow(HWND hwnd)
{
  if (injectedFailure("WinUpdateWindow"))
    return FALSE;
  std::vector<HWND> painted;
  {
    auto locked = lockWindow(hwnd);
    Window* w = applicationWindow(locked);
    if (!w)
      return FALSE;
    collectUpdates(*w, painted);
  }
  ThreadState& me = self();
  for (HWND h : painted)
    sendMessage(me, h, WM_PAINT, 0, 0);
  return TRUE;
}

BOOL WinEnableWindowUpdate(HWND hwnd, BOOL fEnable)
{
  if (injectedFailure("WinEnableWindowUpdate"))
    return FALSE;
  auto locked = lockWindow(hwnd);
  Window* w = applicationWindow(locked);
  if (!w)
    return FALSE;
  if (!fEnable) {
    w->style.fetch_and(~WS_VISIBLE);
    return TRUE;
  }
  w->style.fetch_or(WS_VISIBLE);
  invalidateLocked(*w, wholeOf(*w), true);
  return TRUE;
}
