// The split canvas and its handler.
#include <isplitcv.hpp>

#include <iexchelp.hpp>
#include <ievent.hpp>

#include <nexa/gpi.h>
#include <nexa/win.h>

#include <algorithm>

namespace {

// Divides a canvas among its child windows by weight and lets the user move the bars between them.
// Weights live in a table of records keyed by window; normalize derives percentages from them,
// while layout works from the weights themselves to place the panes. The handler drives this: a
// size message stores the pending size, marks the layout and runs it, painting lays out first and
// then draws bars in the gaps, and a button press tracks a bar and turns the resulting pane sizes
// into new weights. Coordinates run from the bottom left, which is why stacked panes are handled
// in reverse.
constexpr const char* source = "isplitcv";
// The number is repeated rather than copied from classDefaultStyle, because that object is
// initialized further down and would not be ready yet.
ISplitCanvas::Style currentDefault(0x80000001);

constexpr unsigned long splitBits = 0x7;  // never in the window's style
constexpr unsigned long canvasStyle = 0x00010007;
constexpr unsigned long clipChildren = 0x20000000;
constexpr std::uint32_t defaultWeight = 10;

RECTL rectl(long left, long bottom, long right, long top)
{
  return RECTL{static_cast<LONG>(left), static_cast<LONG>(bottom), static_cast<LONG>(right),
               static_cast<LONG>(top)};
}

// The position is relative to the parent, so the rectangles of sibling panes can be compared with
// each other and with points mapped to the canvas.
IRectangle placedRect(const IWindow& window)
{
  SWP swp{};
  WinQueryWindowPos(window.handle(), &swp);
  return IRectangle(IPoint(swp.x, swp.y), ISize(swp.cx, swp.cy));
}

}  // namespace

const ISplitCanvas::Style ISplitCanvas::sideBySidePanes(0x1);
const ISplitCanvas::Style ISplitCanvas::stackedPanes(0x2);
const ISplitCanvas::Style ISplitCanvas::noSplitBars(0x4);
const ISplitCanvas::Style ISplitCanvas::classDefaultStyle(0x80000001);

ISplitCanvas::Style ISplitCanvas::defaultStyle()
{
  return currentDefault;
}

void ISplitCanvas::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

// The layout is side by side unless the 0x2 bit is given, so stackedPanes wins when both layout
// bits are set. For example, 0x80000006 makes a stacked canvas without bars.
ISplitCanvas::ISplitCanvas(unsigned long id, IWindow* parent, IWindow* owner,
                           const IRectangle& initial, const Style& style)
  : ICanvas(id, parent, owner, initial, ICanvas::defaultStyle()),
    sideBySideFlag((style.asUnsignedLong() & 0x2) ? 0 : 1),
    noBars((style.asUnsignedLong() & 0x4) ? 1 : 0),
    edgeThickness(static_cast<std::int32_t>(WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER))),
    middleColor(IColor::paleGray),
    edgeColor(IColor::darkGray),
    paneTable(std::make_unique<ChildSet>(100)),
    handler(std::make_unique<ISplitCanvasHandler>())
{
  // Computed in the body because middleThickness is declared before edgeThickness, so an
  // initializer would read the edge before it is set. The total bar then equals the system's
  // sizing border: with a border of 4 and an edge of 1 the middle is 2.
  middleThickness = static_cast<std::int32_t>(WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER)) -
                    2 * edgeThickness;
  // The low three bits come out the same for every split canvas, so the choice of layout and bars
  // is held in sideBySideFlag and noBars, not in the window.
  IWindow::setStyle((style.asUnsignedLong() & ~splitBits) | canvasStyle);
  handler->handleEventsFor(this);
}

ISplitCanvas::~ISplitCanvas()
{
  // The table holds plain pointers and its unique_ptr frees only the table, so each record has to
  // be deleted here.
  paneTable->removeAll(
    [](PaneRecord*& record, void*) {
      delete record;
      return true;
    },
    nullptr);
  // Detach while this is still a whole ISplitCanvas; the handler itself is destroyed afterwards
  // with the members.
  handler->stopHandlingEventsFor(this);
}

// ---- Panes ---------------------------------------------------------------------

ISplitCanvas::PaneRecord* ISplitCanvas::record(IWindow* pane) const
{
  // Null means that no weight was ever given to this window; callers use that to tell a missing
  // record from a weight of 0.
  ChildSet::Cursor cursor(*paneTable);
  return paneTable->locateElementWithKey(pane, cursor) ? paneTable->elementAt(cursor) : nullptr;
}

// Writes both fields, so any earlier weight is lost; normalize has to save and restore the weight
// around its own call. The value is cut to 32 bits.
ISplitCanvas& ISplitCanvas::setPaneShare(IWindow* pane, unsigned long share)
{
  const auto value = static_cast<std::uint32_t>(share);
  if (PaneRecord* found = record(pane)) {
    found->share = found->weight = value;
  } else {
    // The unique_ptr owns the record until add has succeeded, so a throwing add does not leak it;
    // after release the table's copy is the owner and the destructor frees it.
    auto made = std::make_unique<PaneRecord>(PaneRecord{pane, value, value});
    paneTable->add(made.get());
    made.release();
  }
  weightsDirty = 1;
  setLayoutDistorted(layoutNeeded, 0);
  return *this;
}

// Not const, because stale shares are recomputed first, and that may create records for panes that
// had none.
unsigned long ISplitCanvas::paneShare(IWindow* pane)
{
  if (weightsDirty)
    normalize();
  const PaneRecord* found = record(pane);
  return found ? found->share : 0;
}

// A pane without a record is ignored, and neither the weights nor the layout is marked. A caller
// that wants new shares must call normalize itself, as dragBar does.
ISplitCanvas& ISplitCanvas::setPaneWeight(IWindow* pane, unsigned long weight)
{
  if (PaneRecord* found = record(pane))
    found->weight = static_cast<std::uint32_t>(weight);
  return *this;
}

unsigned long ISplitCanvas::paneWeight(IWindow* pane) const
{
  const PaneRecord* found = record(pane);
  return found ? found->weight : 0;
}

std::vector<IWindow*> ISplitCanvas::panes() const
{
  // Children whose handle has no IWindow object are left out, so they get neither space nor a bar.
  std::vector<IWindow*> found;
  IWindow::ChildCursor cursor(const_cast<ISplitCanvas&>(*this));
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
    if (IWindow* object = IWindow::windowWithHandle(childAt(cursor)))
      found.push_back(object);
  // Until the first layout orders them, the z-order runs from the last-created.
  if (!areChildrenOrdered())
    std::reverse(found.begin(), found.end());
  return found;
}

// Gives a record to each pane that lacks one, then rounds every share down and hands the missing
// percent to the last pane with a share. Weights 30, 10 and none: the third pane gets the mean 20,
// the sum is 60, the shares are 50, 16 and 33, and the last becomes 34 to reach 100.
ISplitCanvas& ISplitCanvas::normalize()
{
  const std::vector<IWindow*> list = panes();
  std::uint64_t sum = 0, n = 0;
  for (IWindow* pane : list)
    if (const PaneRecord* found = record(pane)) {
      sum += found->weight;
      ++n;
    }
  for (IWindow* pane : list)
    if (!record(pane)) {
      // Sum and count grow with each pane added, so later panes get the mean as well. With no
      // weights, or only zeros, the first new pane gets 10.
      const std::uint64_t weight = (n == 0 || sum == 0) ? defaultWeight : sum / n;
      setPaneShare(pane, static_cast<unsigned long>(weight));
      ++n;
      sum += weight;
    }
  // Every weight 0: each pane counts as 1.
  const bool even = sum == 0;
  // An empty list leaves the sum at 0, but then the loop below does not run and nothing is divided
  // by it.
  if (even)
    sum = list.size();
  IWindow* last = nullptr;
  std::uint64_t total = 0;
  for (IWindow* pane : list) {
    // Dereferencing is sound because the loop above made a record for every pane in the list.
    PaneRecord& r = *record(pane);
    const std::uint32_t weight = r.weight;
    // The 64-bit factor keeps a large 32-bit weight times 100 from overflowing.
    const std::uint64_t share = (even ? 1 : weight) * std::uint64_t(100) / sum;
    r.share = static_cast<std::uint32_t>(share);
    if (share != 0)
      last = pane;
    total += share;
  }
  weightsDirty = 0;
  if (last) {
    PaneRecord& r = *record(last);
    // Saved because setPaneShare overwrites the weight with the percentage, which would coarsen
    // the proportions. That call also marks the layout as needed, so layout and dragBar clear the
    // mark after their work.
    const std::uint32_t weight = r.weight;
    setPaneShare(last, static_cast<unsigned long>(r.share + 100 - total));
    setPaneWeight(last, weight);
  }
  return *this;
}

// ---- Settings ------------------------------------------------------------------

ISplitCanvas& ISplitCanvas::setPaneLayout(PaneLayout layout)
{
  // A value outside the enumeration is ignored without an error, unlike in setColor.
  if (layout != sideBySide && layout != stacked)
    return *this;
  const std::uint32_t flag = layout == sideBySide ? 1 : 0;
  if (flag != sideBySideFlag) {
    sideBySideFlag = flag;
    setLayoutDistorted(layoutNeeded | layoutImmediate, 0);
  }
  return *this;
}

ISplitCanvas::PaneLayout ISplitCanvas::paneLayout() const
{
  return sideBySideFlag ? sideBySide : stacked;
}

// Anything but barMiddle counts as the edge. A bar has two edges, so raising the edge by 1 widens
// the bar by 2.
ISplitCanvas& ISplitCanvas::setBarThickness(SplitBarArea area, unsigned long thickness)
{
  (area == barMiddle ? middleThickness : edgeThickness) = static_cast<std::int32_t>(thickness);
  setLayoutDistorted(layoutNeeded | layoutImmediate, 0);
  return *this;
}

unsigned long ISplitCanvas::barThickness(SplitBarArea area) const
{
  return static_cast<unsigned long>(area == barMiddle ? middleThickness : edgeThickness);
}

ISplitCanvas& ISplitCanvas::setColor(SplitBarArea area, const IColor& color)
{
  if (area == barEdge)
    edgeColor = color;
  else if (area == barMiddle)
    middleColor = color;
  else
    ITHROWLIBRARYERROR(39, source, "ISplitCanvas::setColor(SplitBarArea,const IColor&)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  // Colours move no pane, so a repaint is enough and the layout is not marked.
  refresh(false);
  return *this;
}

IColor ISplitCanvas::color(SplitBarArea area) const
{
  if (area == barEdge)
    return edgeColor;
  if (area != barMiddle)
    ITHROWLIBRARYERROR(39, source, "ISplitCanvas::color(SplitBarArea) const",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  return middleColor;
}

long ISplitCanvas::barWidth() const
{
  return noBars ? 0 : 2L * edgeThickness + middleThickness;
}

ISplitCanvas& ISplitCanvas::setPendingSize(const ISize& size)
{
  pendingWidth = static_cast<std::int32_t>(size.width());
  pendingHeight = static_cast<std::int32_t>(size.height());
  return *this;
}

// ---- Layout --------------------------------------------------------------------

ISplitCanvas& ISplitCanvas::setLayoutDistorted(unsigned long layoutAttributesOn,
                                               unsigned long layoutAttributesOff)
{
  // A size change is translated to layoutNeeded because that is the one mark layout tests; passed
  // on as it is, it would not cause a layout here.
  unsigned long on = layoutAttributesOn;
  if (on & layoutSizeChanged)
    on = (on & ~layoutSizeChanged) | layoutNeeded;
  ICanvas::setLayoutDistorted(on, layoutAttributesOff);
  return *this;
}

// Shares the length left after the bars by weight, rounding down, and gives the rest to the last
// pane with a weight. Width 108, bars of 4 and three equal panes: the length is 100, the sizes 33,
// 33 and 34, and the panes start at 0, 37 and 74, ending exactly at 108.
ISplitCanvas& ISplitCanvas::layout()
{
  if (!isLayoutDistorted(layoutNeeded))
    return *this;
  // The size announced by the last size message wins; -1 means none is waiting and the window is
  // asked.
  const ISize area = pendingWidth >= 0 ? pendingSize() : size();
  // Returning before the mark is cleared keeps the layout due, so a canvas that is still empty is
  // laid out once it has an area.
  if (area.width() == 0 || area.height() == 0)
    return *this;
  if (weightsDirty)
    normalize();
  struct Node {
    IWindow* window;
    std::uint64_t weight, size;
  };
  std::vector<Node> nodes;
  std::uint64_t sum = 0;
  for (IWindow* pane : panes()) {
    const PaneRecord* found = record(pane);
    nodes.push_back(Node{pane, found ? found->weight : defaultWeight, 0});
    sum += nodes.back().weight;
  }
  paneCount = static_cast<std::uint32_t>(nodes.size());
  if (nodes.empty()) {
    // The layout mark stays set too, so panes added later are normalized and placed by the next
    // layout.
    weightsDirty = 1;
    return *this;
  }
  // Every weight 0: each pane counts as 1.
  if (sum == 0) {
    for (Node& node : nodes)
      node.weight = 1;
    sum = nodes.size();
  }
  const long bar = barWidth();
  // The floor of 0 matters when the bars alone need more than the area: a negative length would
  // turn into a huge number in the unsigned arithmetic below.
  const long length = std::max(
    0L, (sideBySideFlag ? area.width() : area.height()) - static_cast<long>(nodes.size() - 1) * bar);
  std::uint64_t total = 0;
  for (Node& node : nodes)
    total += node.size = static_cast<std::uint64_t>(length) * node.weight / sum;
  // Rounding loses less than one pixel per pane, so more than 4 are left only with six or more
  // panes. Those are first spread by weight; what still remains goes to one pane.
  const std::uint64_t left = static_cast<std::uint64_t>(length) - total;
  if (left > 4)
    for (Node& node : nodes)
      total += node.weight * left / sum, node.size += node.weight * left / sum;
  // Searching from the end for a weight keeps a pane of weight 0 at size 0 instead of giving it
  // stray pixels.
  for (auto node = nodes.rbegin(); node != nodes.rend(); ++node)
    if (node->weight != 0) {
      node->size += static_cast<std::uint64_t>(length) - total;
      break;
    }

  {
    UpdateHold hold(*this);
    IWindowPosBuffer buffer = fixupChildren();
    // Stacked, the first-created pane ends at the top.
    if (!sideBySideFlag)
      std::reverse(nodes.begin(), nodes.end());
    // Positions grow from the left or from the bottom, hence the reversed order when stacked.
    long position = 0;
    for (const Node& node : nodes) {
      const long extent = static_cast<long>(node.size);
      buffer.moveSizeTo(node.window, sideBySideFlag
                                       ? IRectangle(position, 0, position + extent, area.height())
                                       : IRectangle(0, position, area.width(), position + extent));
      position += extent + bar;
    }
    buffer.apply();
    // The announced size is used up, so the next layout asks the window again unless another size
    // message comes first.
    pendingWidth = pendingHeight = -1;
    IWindow::setLayoutDistorted(0, layoutNeeded);
  }
  return *this;
}

// ---- The handler -----------------------------------------------------------------

ISplitCanvasHandler::ISplitCanvasHandler() = default;
ISplitCanvasHandler::~ISplitCanvasHandler() = default;

ISplitCanvasHandler& ISplitCanvasHandler::handleEventsFor(IWindow*)
{
  ITHROWLIBRARYERROR(2, source, "ISplitCanvasHandler::handleEventsFor(IWindow*)",
                     IExceptionHelper::invalidRequest, IException::recoverable);
  return *this;
}

ISplitCanvasHandler& ISplitCanvasHandler::stopHandlingEventsFor(IWindow*)
{
  ITHROWLIBRARYERROR(2, source, "ISplitCanvasHandler::stopHandlingEventsFor(IWindow*)",
                     IExceptionHelper::invalidRequest, IException::recoverable);
  return *this;
}

ISplitCanvasHandler& ISplitCanvasHandler::handleEventsFor(ISplitCanvas* canvas)
{
  IASSERTPARM(canvas != 0, source, "ISplitCanvasHandler::handleEventsFor(ISplitCanvas*)");
  IHandler::handleEventsFor(canvas);
  return *this;
}

ISplitCanvasHandler& ISplitCanvasHandler::stopHandlingEventsFor(ISplitCanvas* canvas)
{
  IASSERTPARM(canvas != 0, source, "ISplitCanvasHandler::stopHandlingEventsFor(ISplitCanvas*)");
  IHandler::stopHandlingEventsFor(canvas);
  return *this;
}

IBase::Boolean ISplitCanvasHandler::dispatchHandlerEvent(IEvent& event)
{
  auto* canvas = dynamic_cast<ISplitCanvas*>(event.window());
  if (!canvas)
    return false;
  switch (event.id()) {
    case WM_SIZE: {
      const unsigned long mp2 = event.parameter2().asULong();
      // The width is in the low 16 bits and the height in the high ones: 0x00C80140 is 320 by 200.
      // The size must be stored before the layout runs, as layout reads it; the false answer lets
      // the message go on.
      canvas->setPendingSize(ISize(mp2 & 0xFFFF, (mp2 >> 16) & 0xFFFF));
      canvas->setLayoutDistorted(IWindow::layoutSizeChanged, 0);
      canvas->layout();
      return false;
    }
    case WM_PAINT:
      return paint(*canvas, event);
    case WM_MOUSEMOVE:
      WinSetPointer(HWND_DESKTOP,
                    WinQuerySysPointer(HWND_DESKTOP,
                                       canvas->paneLayout() == ISplitCanvas::sideBySide
                                         ? SPTR_SIZEWE
                                         : SPTR_SIZENS,
                                       FALSE));
      // Answering true ends the handling here, so that later processing does not replace the
      // pointer just set.
      event.setResult(1);
      return true;
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
      dragBar(*canvas);
      event.setResult(1);
      return true;
    default:
      return false;
  }
}

IBase::Boolean ISplitCanvasHandler::paint(ISplitCanvas& canvas, IEvent& event)
{
  // Panes must be in place first, since the bars are drawn from their actual positions.
  canvas.layout();
  RECTL update{};
  // Begun even when there are no bars, because this is what validates the update region; without
  // it WM_PAINT would keep coming.
  const HPS space = WinBeginPaint(event.handle(), 0, &update);
  if (space && canvas.hasSplitBars()) {
    GpiCreateLogColorTable(space, 0, LCOLF_RGB, 0, 0, nullptr);
    const ISize size = canvas.size();
    const long bar = canvas.barWidth();
    const long edge = static_cast<long>(canvas.barThickness(ISplitCanvas::barEdge));
    const long middle = static_cast<long>(canvas.barThickness(ISplitCanvas::barMiddle));
    const bool across = canvas.paneLayout() == ISplitCanvas::sideBySide;
    const std::vector<IWindow*> panes = canvas.panes();
    for (size_t i = 1; i < panes.size(); ++i) {
      // Side by side the bar starts at the right edge of the previous pane. Stacked, the previous
      // pane lies above, so the bar starts at the top of the current one. With edge 1 and middle
      // 2, a bar at 33 is edge 33 to 34, middle 34 to 36, edge 36 to 37.
      const long at = across ? placedRect(*panes[i - 1]).cornerX() : placedRect(*panes[i]).cornerY();
      auto band = [&](long from, long to) {
        return across ? rectl(from, 0, to, size.height()) : rectl(0, from, size.width(), to);
      };
      RECTL whole = band(at, at + bar);
      // Bars wholly outside the update rectangle are skipped; touching sides do not count as
      // overlap.
      if (whole.xLeft >= update.xRight || update.xLeft >= whole.xRight ||
          whole.yBottom >= update.yTop || update.yBottom >= whole.yTop)
        continue;
      WinFillRect(space, &whole, SYSCLR_WINDOW);
      const LONG edgeRgb = static_cast<LONG>(canvas.color(ISplitCanvas::barEdge).rgbValue());
      const LONG middleRgb = static_cast<LONG>(canvas.color(ISplitCanvas::barMiddle).rgbValue());
      RECTL first = band(at, at + edge), centre = band(at + edge, at + edge + middle),
            last = band(at + edge + middle, at + bar);
      WinFillRect(space, &first, edgeRgb);
      WinFillRect(space, &centre, middleRgb);
      WinFillRect(space, &last, edgeRgb);
    }
  }
  if (space)
    WinEndPaint(space);
  event.setResult(0);
  return true;
}

void ISplitCanvasHandler::dragBar(ISplitCanvas& canvas)
{
  // The position belongs to the button message, not to where the pointer has moved since, and is
  // mapped to the canvas to match the pane rectangles.
  POINTL at{};
  WinQueryMsgPos(0, &at);
  WinMapWindowPoints(HWND_DESKTOP, canvas.handle(), &at, 1);
  const bool across = canvas.paneLayout() == ISplitCanvas::sideBySide;
  const std::vector<IWindow*> panes = canvas.panes();
  for (size_t i = 1; i < panes.size(); ++i) {
    const IRectangle p = placedRect(*panes[i - 1]), c = placedRect(*panes[i]);
    // The gap is taken from the panes as placed. Where neighbours touch, as without bars, it is
    // empty, the test below fails for every point and nothing is dragged.
    const IRectangle gap = across ? IRectangle(p.cornerX(), p.originY(), c.originX(), p.cornerY())
                                  : IRectangle(c.originX(), c.cornerY(), c.cornerX(), p.originY());
    if (at.x < gap.originX() || at.x >= gap.cornerX() || at.y < gap.originY() ||
        at.y >= gap.cornerY())
      continue;
    TRACKINFO track{};
    track.fs = TF_MOVE | TF_ALLINBOUNDARY;
    track.rclTrack = rectl(gap.originX(), gap.originY(), gap.cornerX(), gap.cornerY());
    const long bar = canvas.barWidth();
    if (across) {
      track.cxBorder = static_cast<LONG>(bar);
      track.cyBorder = static_cast<LONG>(p.cornerY());
      // The boundary is the two neighbours together, so the bar cannot pass either of them and the
      // other panes keep their sizes.
      track.rclBoundary = rectl(p.originX(), c.originY(), c.cornerX(), p.cornerY());
    } else {
      track.cxBorder = static_cast<LONG>(c.cornerX());
      track.cyBorder = static_cast<LONG>(bar);
      track.rclBoundary = rectl(c.originX(), c.originY(), c.cornerX(), p.cornerY());
    }
    // Equal minimum and maximum sizes let the bar move but not change its thickness.
    track.ptlMinTrackSize = track.ptlMaxTrackSize = POINTL{track.cxBorder, track.cyBorder};
    const unsigned long style = canvas.style();
    // With children clipped, the tracking rectangle could not be drawn over the panes. The bit is
    // put back before the result is tested, so a cancelled drag restores it too.
    canvas.setStyle(style & ~clipChildren);
    const BOOL moved = WinTrackRect(canvas.handle(), 0, &track);
    canvas.setStyle((canvas.style() & ~clipChildren) | (style & clipChildren));
    if (!moved)
      return;
    const RECTL& r = track.rclTrack;
    if (across) {
      panes[i - 1]->moveSizeTo(IRectangle(p.originX(), p.originY(), r.xLeft, p.cornerY()));
      panes[i]->moveSizeTo(IRectangle(r.xRight, c.originY(), c.cornerX(), c.cornerY()));
    } else {
      panes[i]->moveSizeTo(IRectangle(c.originX(), c.originY(), c.cornerX(), r.yBottom));
      panes[i - 1]->moveSizeTo(IRectangle(p.originX(), r.yTop, p.cornerX(), p.cornerY()));
    }
    // All panes get pixel weights, not just the two moved, since old weights and pixels would not
    // be comparable. Sizes 33, 33 and 34 with the first bar moved right by 10 give weights 43, 23
    // and 34.
    for (IWindow* pane : panes) {
      const IRectangle now = placedRect(*pane);
      canvas.setPaneWeight(pane, static_cast<unsigned long>(across ? now.width() : now.height()));
    }
    canvas.normalize();
    // normalize has marked the layout through setPaneShare, but the panes are already where the
    // user put them, so the mark is dropped.
    canvas.IWindow::setLayoutDistorted(0, IWindow::layoutNeeded);
    WinInvalidateRect(canvas.handle(), &r, TRUE);
    return;
  }
}
