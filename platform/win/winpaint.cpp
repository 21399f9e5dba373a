// Painting: WM_PAINT for windows with an update rectangle, the paint
// spaces of WinBeginPaint, the update region, and finding the window at a
// point.
#include "win/winstate.hpp"

#include <nexa/gpi.h>

#include <algorithm>

namespace nexa::win {

bool setRegionLocked(HRGN hrgn, const std::vector<RECTL>& rects, LONG& complexity);  // gpi/draw.cpp

namespace {

// Under the desktop lock: the first window of `me` in pre-order (parents
// before children, front first) with an update rectangle under the filter.
Window* firstToPaint(Window& parent, ThreadState& me, HWND filter)
{
  for (Window* child = parent.firstChild; child; child = child->next) {
    if (child->hasUpdate && child->thread.load() == &me &&
        (!filter || underFilter(child->handle.load(), filter)))
      return child;
    if (Window* found = firstToPaint(*child, me, filter))
      return found;
  }
  return nullptr;
}

}  // namespace

namespace {

// Under the desktop lock: takes the rectangle (screen coordinates) out of
// every rectangle of the region.
void subtract(std::vector<RECTL>& region, const RECTL& cut)
{
  // Most windows in front lie elsewhere: nothing to cut, nothing to make.
  if (isEmpty(cut) || std::none_of(region.begin(), region.end(), [&cut](const RECTL& r) {
        return !isEmpty(intersection(r, cut));
      }))
    return;
  std::vector<RECTL> rest;
  rest.reserve(region.size() + 3);
  for (const RECTL& r : region)
    appendDifference(r, cut, rest);
  region.swap(rest);
}

// Under the desktop lock: does a window's own drawing leave out the
// siblings in front of it? The desktop's children always do, so that no
// top-level window draws over another; a child window when its style says so.
bool clipsSiblings(const Window& w)
{
  return w.parent == desktop().desktopWindow || (w.style.load() & WS_CLIPSIBLINGS);
}

}  // namespace

std::vector<RECTL> visibleRegionLocked(const Window& w, RECTL seen)
{
  std::vector<RECTL> region;
  if (isEmpty(seen))
    return region;
  region.push_back(seen);
  Window* const desk = desktop().desktopWindow;
  for (const Window* level = &w; level != desk && level->parent; level = level->parent) {
    if (!clipsSiblings(*level))
      continue;
    const POINTL origin = screenOrigin(*level->parent);
    for (const Window* front = level->prev; front && !region.empty(); front = front->prev)
      if (front->style.load() & WS_VISIBLE)
        subtract(region, shifted(rectInParent(*front), origin.x, origin.y));
  }
  if (w.style.load() & WS_CLIPCHILDREN) {
    const POINTL origin = screenOrigin(w);
    for (const Window* child = w.firstChild; child && !region.empty(); child = child->next)
      if (child->style.load() & WS_VISIBLE)
        subtract(region, shifted(rectInParent(*child), origin.x, origin.y));
  }
  return region;
}

void exposeLocked(Window& parent, const RECTL& rect)
{
  Desktop& desk = desktop();
  if (&parent == desk.desktopWindow) {
    // The desktop paints itself at once: its background where no top-level
    // window is, then the top-level windows it uncovered paint theirs.
    std::vector<RECTL> bare{intersection(rect, wholeOf(parent))};
    for (const Window* child = parent.firstChild; child && !bare.empty(); child = child->next)
      if (child->style.load() & WS_VISIBLE)
        subtract(bare, rectInParent(*child));
    fillScreenLocked(bare, static_cast<ULONG>(rgbOfIndexLocked(SYSCLR_BACKGROUND)));
    for (Window* child = parent.firstChild; child; child = child->next)
      invalidateLocked(*child, shifted(rect, -child->x, -child->y), true);
    return;
  }
  if (parent.thread.load())
    invalidateLocked(parent, rect, true);
}

Window* childAt(Window& w, POINTL pt, const std::vector<HWND>& passedOver)
{
  for (Window* child = w.firstChild; child; child = child->next) {
    if (!(child->style.load() & WS_VISIBLE) ||
        std::find(passedOver.begin(), passedOver.end(), child->handle.load()) != passedOver.end())
      continue;
    if (pt.x >= child->x && pt.x < child->x + child->cx && pt.y >= child->y &&
        pt.y < child->y + child->cy)
      return child;
  }
  return nullptr;
}

HWND windowAtPoint(HWND start, POINTL pt, bool descend)
{
  ThreadState& me = self();
  std::vector<HWND> passedOver;
  for (;;) {
    HWND candidate = 0;
    POINTL local = pt;
    {
      std::lock_guard lock(desktop().lock);
      Window* w = findWindow(start);
      if (!w)
        return 0;
      while (Window* child = childAt(*w, local, passedOver)) {
        local = {local.x - child->x, local.y - child->y};
        w = child;
        if (!descend)
          break;
      }
      candidate = w->handle.load();
    }
    if (candidate == start)
      return start;
    const MPARAM where =
      (static_cast<ULONG>(local.x) & 0xFFFFu) | ((static_cast<ULONG>(local.y) & 0xFFFFu) << 16);
    if (static_cast<LONG>(sendMessage(me, candidate, WM_HITTEST, where, 0)) != HT_TRANSPARENT)
      return candidate;
    passedOver.push_back(candidate);
  }
}

bool takePaint(ThreadState& me, HWND hwndFilter, ULONG first, ULONG last, QMSG& out)
{
  if (!inRange(WM_PAINT, first, last))
    return false;
  Desktop& desk = desktop();
  std::lock_guard lock(desk.lock);
  Window* w = firstToPaint(*desk.desktopWindow, me, hwndFilter);
  if (!w)
    return false;
  out = QMSG{w->handle.load(), WM_PAINT, 0, 0, messageTime(), {0, 0}, 0};
  return true;
}

}  // namespace nexa::win

using namespace nexa::win;

HPS WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint)
{
  if (injectedFailure("WinBeginPaint"))
    return 0;
  Desktop& desk = desktop();
  auto locked = lockWindow(hwnd);
  if (!locked)
    return 0;
  Window& w = *locked.window;
  if (hps && !findSpaceLocked(hps))
    return 0;
  if (!hps) {
    hps = desk.nextPresSpace++;
    desk.presSpaces[hps] = PresSpace{};
    desk.presSpaces[hps].window = hwnd;
    desk.presSpaces[hps].madeForPaint = true;
  }
  PresSpace& ps = desk.presSpaces[hps];
  ps.paintClipped = true;
  ps.paintClip = w.hasUpdate ? w.update : RECTL{0, 0, 0, 0};
  ps.paintRegion = w.updateRects;
  if (prclPaint)
    *prclPaint = ps.paintClip;
  clearUpdateLocked(w);
  return hps;
}

BOOL WinEndPaint(HPS hps)
{
  if (injectedFailure("WinEndPaint"))
    return FALSE;
  Desktop& desk = desktop();
  std::lock_guard lock(desk.lock);
  PresSpace* ps = findSpaceLocked(hps);
  if (!ps)
    return FALSE;
  if (ps->madeForPaint)
    forgetSpaceLocked(desk, hps);
  else {
    ps->paintClipped = false;
    ps->paintRegion.clear();
  }
  return TRUE;
}

LONG WinQueryUpdateRegion(HWND hwnd, HRGN hrgn)
{
  if (injectedFailure("WinQueryUpdateRegion"))
    return RGN_ERROR;
  auto locked = lockWindow(hwnd);
  if (!locked)
    return RGN_ERROR;
  const Window& w = *locked.window;
  const std::vector<RECTL> rects = w.updateRects;
  LONG complexity = RGN_ERROR;
  return setRegionLocked(hrgn, rects, complexity) ? complexity : RGN_ERROR;
}

HWND WinWindowFromPoint(HWND hwnd, const POINTL* pptl, BOOL fChildren)
{
  if (injectedFailure("WinWindowFromPoint"))
    return 0;
  if (!pptl) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  {
    auto locked = lockWindow(hwnd);
    if (!locked)
      return 0;
    const Window* w = locked.window;
    const POINTL pt = *pptl;
    if (w != desktop().desktopWindow && (pt.x < 0 || pt.y < 0 || pt.x >= w->cx || pt.y >= w->cy))
      return 0;
  }
  return windowAtPoint(hwnd, *pptl, fChildren);
}
