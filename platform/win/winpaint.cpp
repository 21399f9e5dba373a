// Painting: WM_PAINT for windows with an update rectangle, the paint
// spaces of WinBeginPaint, the update region, and finding the window at a
// point.
#include "win/winstate.hpp"

#include <nexa/gpi.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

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

// Horizontal runs [first, second) of one band.
using Spans = std::vector<std::pair<LONG, LONG>>;

// The runs of [left, right) that none of the covered runs (each inside it,
// in any order; sorted here) touches, left to right.
void uncoveredSpans(LONG left, LONG right, Spans& covered, Spans& out)
{
  std::sort(covered.begin(), covered.end());
  out.clear();
  LONG from = left;
  for (const auto& [coverLeft, coverRight] : covered) {
    if (coverLeft > from)
      out.emplace_back(from, coverLeft);
    from = std::max(from, coverRight);
  }
  if (from < right)
    out.emplace_back(from, right);
}

// Under the desktop lock: what of `whole` none of the cuts covers, in one
// sweep from the bottom up. The cuts' bottom and top edges divide it into
// bands; in each band the cuts that span it cover runs, and the runs between
// them are the band's rectangles. A band whose runs are those of the band
// below it widens that band's rectangles instead, which keeps the region
// small. The cost grows with the bands times the cuts that span each, not
// with the fragments earlier cuts left, as cutting one rectangle after
// another would.
std::vector<RECTL> remainderOf(const RECTL& whole, std::vector<RECTL> cuts)
{
  std::vector<RECTL> region;
  if (isEmpty(whole))
    return region;
  for (RECTL& cut : cuts)
    cut = intersection(cut, whole);
  std::erase_if(cuts, [](const RECTL& cut) { return isEmpty(cut); });
  std::vector<LONG> edges{whole.yBottom, whole.yTop};
  for (const RECTL& cut : cuts)
    edges.insert(edges.end(), {cut.yBottom, cut.yTop});
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::sort(cuts.begin(), cuts.end(),
            [](const RECTL& a, const RECTL& b) { return a.yBottom < b.yBottom; });
  std::vector<const RECTL*> spanning;
  size_t nextCut = 0, bandStart = 0;
  Spans covered, runs, below;
  for (size_t band = 0; band + 1 < edges.size(); ++band) {
    const LONG bottom = edges[band], top = edges[band + 1];
    std::erase_if(spanning, [bottom](const RECTL* cut) { return cut->yTop <= bottom; });
    for (; nextCut < cuts.size() && cuts[nextCut].yBottom <= bottom; ++nextCut)
      spanning.push_back(&cuts[nextCut]);
    covered.clear();
    for (const RECTL* cut : spanning)
      covered.emplace_back(cut->xLeft, cut->xRight);
    uncoveredSpans(whole.xLeft, whole.xRight, covered, runs);
    if (!runs.empty() && runs == below) {
      for (size_t i = bandStart; i < region.size(); ++i)
        region[i].yTop = top;
    } else {
      bandStart = region.size();
      for (const auto& [left, right] : runs)
        region.push_back({left, bottom, right, top});
    }
    below.swap(runs);
  }
  return region;
}

// Under the desktop lock: does a window's own drawing leave out the
// siblings in front of it? The desktop's children always do, so that no
// top-level window draws over another; a child window when its style says so.
bool clipsSiblings(const Window& w)
{
  return w.parent == desktop().desktopWindow || (w.style.load() & WS_CLIPSIBLINGS);
}

// Under the desktop lock: appends the rectangles (screen coordinates) of
// the visible windows from `first` on through the sibling list that `step`
// follows, in the coordinates of their parent at `origin`.
void appendShown(const Window* first, Window* Window::*step, POINTL origin,
                 std::vector<RECTL>& out)
{
  for (const Window* w = first; w; w = w->*step)
    if (w->style.load() & WS_VISIBLE)
      out.push_back(shifted(rectInParent(*w), origin.x, origin.y));
}

// Under the desktop lock: the visible region of w made afresh.
std::vector<RECTL> makeVisibleRegion(const Window& w, const RECTL& seen)
{
  std::vector<RECTL> covering;
  Window* const desk = desktop().desktopWindow;
  for (const Window* level = &w; level != desk && level->parent; level = level->parent)
    if (clipsSiblings(*level))
      appendShown(level->prev, &Window::prev, screenOrigin(*level->parent), covering);
  if (w.style.load() & WS_CLIPCHILDREN)
    appendShown(w.firstChild, &Window::next, screenOrigin(w), covering);
  return remainderOf(seen, std::move(covering));
}

}  // namespace

const std::vector<RECTL>& visibleRegionLocked(Window& w, RECTL seen)
{
  // Read before the region is made: a change counted after this read drops
  // what is made now.
  const std::uint64_t now = compositionCount.load(std::memory_order_acquire);
  KeptRegion& kept = w.visible;
  if (kept.madeAt != now || !(kept.seen == seen)) {
    kept.rects = makeVisibleRegion(w, seen);
    kept.seen = seen;
    kept.madeAt = now;
  }
  return kept.rects;
}

void exposeLocked(Window& parent, const RECTL& rect)
{
  Desktop& desk = desktop();
  if (&parent == desk.desktopWindow) {
    // The desktop paints itself at once: its background where no top-level
    // window is, then the top-level windows it uncovered paint theirs.
    std::vector<RECTL> covering;
    appendShown(parent.firstChild, &Window::next, {0, 0}, covering);
    fillScreenLocked(remainderOf(intersection(rect, wholeOf(parent)), std::move(covering)),
                     static_cast<ULONG>(rgbOfIndexLocked(SYSCLR_BACKGROUND)));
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
