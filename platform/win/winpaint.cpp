// Painting: WM_PAINT for windows with an update rectangle, the paint
// spaces of WinBeginPaint, the update region, and finding the window at a
// point.
#include "win/winstate.hpp"

#include <nexa/gpi.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace nexa::win {

bool setRegionLocked(HRGN hrgn, const std::vector<RECTL>& rects, LONG& complexity);  // gpi/draw.cpp

namespace {

// Under the desktop lock: appends the windows of `me` under `parent` that
// have an update rectangle, in pre-order (parents before children, front
// first).
void collectToPaint(const Window& parent, const ThreadState& me, std::vector<HWND>& out)
{
  for (const Window* child = parent.firstChild; child; child = child->next) {
    if (child->hasUpdate && child->thread.load() == &me)
      out.push_back(child->handle.load());
    collectToPaint(*child, me, out);
  }
}

// Under the desktop lock: the window h names if it still waits for a paint
// of `me`, else null.
Window* stillToPaint(HWND h, const ThreadState& me)
{
  Window* w = findWindow(h);
  return w && w->hasUpdate && w->thread.load() == &me ? w : nullptr;
}

// Under the desktop lock: makes the thread's paint order again when it may
// be wrong (see PaintOrder); one walk of the tree.
void refreshPaintOrder(ThreadState& me)
{
  Desktop& desk = desktop();
  PaintOrder& order = me.paintOrder;
  if (!order.grown && order.madeAt == desk.treeChanges)
    return;
  order.windows.clear();
  collectToPaint(*desk.desktopWindow, me, order.windows);
  order.first = 0;
  order.grown = false;
  order.madeAt = desk.treeChanges;
}

// Under the desktop lock: the first window of `me` in the paint order with
// an update rectangle under the filter. The painted windows at the order's
// front go, so that a thread that paints k windows looks at each once.
Window* firstToPaint(ThreadState& me, HWND filter)
{
  refreshPaintOrder(me);
  PaintOrder& order = me.paintOrder;
  while (order.first < order.windows.size() && !stillToPaint(order.windows[order.first], me))
    ++order.first;
  for (size_t i = order.first; i < order.windows.size(); ++i) {
    Window* w = stillToPaint(order.windows[i], me);
    if (w && (!filter || underFilter(order.windows[i], filter)))
      return w;
  }
  return nullptr;
}

}  // namespace

namespace {

// A region of the screen held as bands from the bottom up, each a run of
// rows and the spans of them the region holds. Cutting a rectangle out
// finds the bands and spans it meets by halves and changes only those, so a
// cut that meets nothing costs a search and no allocation, and the cost of
// a cut grows with what it touches, never with what earlier cuts left
// elsewhere. Bands stay canonical: none is empty, spans are left to right
// and never touch, and two bands that touch differ, so the rectangles are as
// few as the region's outline needs.
class BandedRegion {
public:
  explicit BandedRegion(const RECTL& whole)
  {
    if (!isEmpty(whole))
      bands.push_back({whole.yBottom, whole.yTop, {{whole.xLeft, whole.xRight}}});
  }

  bool empty() const { return bands.empty(); }

  void cut(const RECTL& rect);

  // The region's rectangles: bands from the bottom up, left to right within
  // a band, the rectangles of a band sharing its bottom and top edges.
  std::vector<RECTL> rectangles() const
  {
    std::vector<RECTL> out;
    for (const Band& band : bands)
      for (const auto& [left, right] : band.spans)
        out.push_back({left, band.bottom, right, band.top});
    return out;
  }

private:
  // A horizontal run [left, right); plain data, so that spans move as bytes.
  struct Span {
    LONG left, right;
    bool operator==(const Span&) const = default;
  };
  using Spans = std::vector<Span>;
  struct Band {
    LONG bottom, top;
    Spans spans;
  };

  // The spans that meet [left, right), as the pair of iterators [first, last).
  template <class SpanList>
  static auto spansMeeting(SpanList& spans, LONG left, LONG right)
  {
    const auto first = std::partition_point(spans.begin(), spans.end(),
                                            [left](const Span& span) { return span.right <= left; });
    return std::pair{first, std::partition_point(first, spans.end(), [right](const Span& span) {
                       return span.left < right;
                     })};
  }

  static bool meets(const Band& band, const RECTL& rect)
  {
    const auto [first, last] = spansMeeting(band.spans, rect.xLeft, rect.xRight);
    return first != last;
  }

  static void cutSpans(Spans& spans, LONG left, LONG right);
  void split(size_t band, LONG at);
  void tidy(size_t from, size_t to);

  std::vector<Band>::iterator bandAt(size_t band)
  {
    return bands.begin() + static_cast<std::ptrdiff_t>(band);
  }

  std::vector<Band> bands;
};

void BandedRegion::cut(const RECTL& rect)
{
  if (isEmpty(rect))
    return;
  const auto inRows = [this, &rect](size_t band) {
    return band < bands.size() && bands[band].bottom < rect.yTop;
  };
  const auto below = [&rect](const Band& band) { return band.top <= rect.yBottom; };
  size_t from = static_cast<size_t>(
    std::partition_point(bands.begin(), bands.end(), below) - bands.begin());
  while (inRows(from) && !meets(bands[from], rect))
    ++from;
  if (!inRows(from))
    return;  // meets nothing
  size_t to = from + 1;
  for (size_t band = to; inRows(band); ++band)
    if (meets(bands[band], rect))
      to = band + 1;
  // Only the bands the rectangle meets change, and only in its rows.
  if (bands[from].bottom < rect.yBottom) {
    split(from, rect.yBottom);
    ++from, ++to;
  }
  if (bands[to - 1].top > rect.yTop)
    split(to - 1, rect.yTop);
  for (size_t band = from; band < to; ++band)
    cutSpans(bands[band].spans, rect.xLeft, rect.xRight);
  tidy(from, to);
}

// Takes [left, right) out of the spans; what is left of the spans it meets
// at either end stays.
void BandedRegion::cutSpans(Spans& spans, LONG left, LONG right)
{
  auto [first, last] = spansMeeting(spans, left, right);
  if (first == last)
    return;
  Span kept[2];
  Span* end = kept;
  if (first->left < left)
    *end++ = {first->left, left};
  if (std::prev(last)->right > right)
    *end++ = {right, std::prev(last)->right};
  // In place where the kept pieces fit, so that the spans after them move
  // at most once.
  Span* from = kept;
  for (; from != end && first != last; ++from)
    *first++ = *from;
  if (from != end)
    spans.insert(first, from, end);
  else
    spans.erase(first, last);
}

// Makes two bands of one at a row inside it.
void BandedRegion::split(size_t band, LONG at)
{
  Band lower = bands[band];
  lower.top = at;
  bands[band].bottom = at;
  bands.insert(bandAt(band), std::move(lower));
}

// After bands [from, to) changed: drops those left empty and joins bands
// that touch and hold the same spans, from the band below `from` to the
// one above `to`; the bands outside are as they were, so the region is
// canonical again.
void BandedRegion::tidy(size_t from, size_t to)
{
  const size_t first = from > 0 ? from - 1 : 0;
  const size_t last = std::min(to + 1, bands.size());
  size_t out = first;
  for (size_t band = first; band < last; ++band) {
    Band& here = bands[band];
    if (here.spans.empty())
      continue;
    if (out > first && bands[out - 1].top == here.bottom && bands[out - 1].spans == here.spans) {
      bands[out - 1].top = here.top;
      continue;
    }
    if (out != band)
      bands[out] = std::move(here);
    ++out;
  }
  bands.erase(bandAt(out), bandAt(last));
}

// Under the desktop lock: does a window's own drawing leave out the
// siblings in front of it? The desktop's children always do, so that no
// top-level window draws over another; a child window when its style says so.
bool clipsSiblings(const Window& w)
{
  return w.parent == desktop().desktopWindow || (w.style.load() & WS_CLIPSIBLINGS);
}

// Under the desktop lock: cuts out of the region the rectangles (screen
// coordinates) of the visible windows from `first` on through the sibling
// list that `step` follows, in the coordinates of their parent at
// `origin`. Stops once nothing is left, so a window soon covered whole
// never looks at the rest of a long list.
void cutShown(const Window* first, Window* Window::*step, POINTL origin, BandedRegion& region)
{
  for (const Window* w = first; w && !region.empty(); w = w->*step)
    if (w->style.load() & WS_VISIBLE)
      region.cut(shifted(rectInParent(*w), origin.x, origin.y));
}

// Under the desktop lock: the visible region of w made afresh, cut by the
// windows in front of it nearest first, then by those in front of each
// ancestor, then by its children.
std::vector<RECTL> makeVisibleRegion(const Window& w, const RECTL& seen)
{
  BandedRegion shown(seen);
  Window* const desk = desktop().desktopWindow;
  for (const Window* level = &w; level != desk && level->parent; level = level->parent)
    if (clipsSiblings(*level))
      cutShown(level->prev, &Window::prev, screenOrigin(*level->parent), shown);
  if (w.style.load() & WS_CLIPCHILDREN)
    cutShown(w.firstChild, &Window::next, screenOrigin(w), shown);
  return shown.rectangles();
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
    BandedRegion bare(intersection(rect, wholeOf(parent)));
    cutShown(parent.firstChild, &Window::next, {0, 0}, bare);
    fillScreenLocked(bare.rectangles(), static_cast<ULONG>(rgbOfIndexLocked(SYSCLR_BACKGROUND)));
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
  Window* w = firstToPaint(me, hwndFilter);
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
