// The view port and its view rectangle.
#include <ivport.hpp>

#include <iexchelp.hpp>
#include <ivporhdr.hpp>
#include <iwposbuf.hpp>

#include <nexa/win.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr const char* source = "ivport";
constexpr const char* constructorSignature =
  "IViewPort::IViewPort(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)";

// Repeats the value of classDefaultStyle instead of copying it: that constant is defined further
// down this file, so an initialiser here could read it before it has been set.
IViewPort::Style currentDefault(0x80000009);

constexpr unsigned long viewStyleMask = 0x7F;  // never in the window's style
constexpr unsigned long canvasStyle = 0x00010007;
// These masks must match the style constants defined below: 0x01, 0x02 and 0x04 make up the
// horizontal group, 0x08, 0x10 and 0x20 the vertical one.
constexpr unsigned long horizontalBits = 0x07, verticalBits = 0x38;
constexpr unsigned long verticalBarId = 0x8000, horizontalBarId = 0x8001, viewRectangleId = 0x8002;
constexpr long unscaledLimit = 0x7FFF;

// The attached-handler flags.
constexpr std::uint8_t constructed = 0x01, resizeAttached = 0x02, scrollAttached = 0x04,
                       keyboardAttached = 0x08, portPaintAttached = 0x10,
                       rectanglePaintAttached = 0x20, sizedViewWindow = 0x40;

// bits & (bits - 1) clears the lowest set bit, so something remains only if a second bit was set:
// 0x03 leaves 0x02, 0x04 leaves 0. Zero also gives false, so a group with no bit passes the
// constructor's check; placeChildren then treats that bar as not needed.
bool moreThanOneBit(unsigned long bits)
{
  return (bits & (bits - 1)) != 0;
}

// The divisor that brings an extent into a scroll bar's signed 16-bit range.
long scaleFor(long extent)
{
  // The quotient plus one keeps extent / scale below 0x8000. An extent of 0x7FFF stays unscaled,
  // 0x8000 gives 2, and 100000 gives 100000 / 32768 + 1 = 4, hence a range of 25000.
  return extent > unscaledLimit ? extent / 0x8000 + 1 : 1;
}

// A window's object, or a temporary one lent for the call.
template <class F>
auto withWindow(const IWindowHandle& handle, F f)
{
  if (IWindow* object = IWindow::windowWithHandle(handle))
    return f(*object);
  // The temporary ends with this call, so f must not keep the reference it is given.
  IWindow temporary(handle);
  return f(temporary);
}

// Sets one bar up for an extent seen through visible pixels and keeps the
// origin inside the extent; the bar's rectangle and visibility go into the
// buffer.
void fitBar(IScrollBar& bar, long extent, long visible, std::uint32_t& origin, bool needed,
            const IRectangle& where, IWindowPosBuffer& buffer)
{
  const long scale = scaleFor(extent);
  const long range = extent / scale;
  if (scale > 1) {
    // A scaled bar gets its page size here, in pixels: the visible part less one line, so that a
    // line of the old page stays in sight. If the visible part is smaller than a line, a page is
    // one line.
    const long line = static_cast<long>(bar.lineScrollIncrement());
    const long page = visible - line;
    bar.setPageScrollIncrement(static_cast<unsigned long>(page < 0 ? line : page));
  }
  // Positions count from 1, and the upper end is at least 1 so that an empty extent still makes a
  // valid range. With extent 100000 and 400 pixels visible, the range is 1 to 25000 with 100
  // visible, and an origin of 1000 puts the box at 251.
  bar.setScrollableRange(IRange(1, std::max(range, 1L)), static_cast<unsigned long>(visible / scale));
  // The view may have shrunk or the port grown since the origin was stored. With extent 1000,
  // visible 400 and origin 700, the origin drops to 600, so that no empty space shows past the end
  // of the view.
  if (static_cast<long>(origin) + visible > extent) {
    if (extent > visible) {
      origin = static_cast<std::uint32_t>(extent - visible);
    } else {
      origin = 0;
      bar.disable();
    }
  } else {
    bar.enable();
  }
  bar.moveScrollBoxTo(origin / scale + 1);
  if (needed) {
    buffer.moveSizeTo(&bar, where).show(&bar);
  } else {
    buffer.hide(&bar);
    // Without a bar the user could not scroll back, so the view returns to its start.
    origin = 0;
  }
}

// Stores an origin clamped to the scrollable pixels and moves the box to
// the position that shows it.
void scrollTo(IViewPort& port, const IWindow& rectangle, IScrollBar& bar, unsigned long wanted,
              long total, long visible, std::uint32_t& origin)
{
  if (static_cast<unsigned long>(visible) >= static_cast<unsigned long>(total))
    return;
  const unsigned long last = static_cast<unsigned long>(total - visible);
  // The origin refers to the port's own member and must be stored before placeViewWindow runs,
  // because that method reads the member to position the view. An offset beyond the end stops at
  // the last scrollable pixel.
  origin = static_cast<std::uint32_t>(std::min(wanted, last));
  if (const IWindowHandle view = port.viewWindow(); view.handleValue() != 0)
    port.placeViewWindow(view, rectangle.rect());
  unsigned long p = origin;
  // Division by the scale would merge the ends with their neighbours, so the box touches an end
  // only when the view is exactly there. With total 100000 and visible 398, f is 4 and last is
  // 99602: origin 3 gives p = 1 instead of 0, and origin 99601 gives 24899 instead of the 24900
  // kept for last.
  if (total > unscaledLimit) {
    const unsigned long f = static_cast<unsigned long>(scaleFor(total));
    p = origin / f;
    if (origin != 0 && p == 0)
      p = 1;
    else if (origin != last && p == last / f)
      p -= 1;
  }
  bar.moveScrollBoxTo(p + 1);
}

}  // namespace

// ---- The view rectangle ----------------------------------------------------------

IViewRectangle::IViewRectangle(unsigned long id, IWindow* parent, IWindow* owner,
                               const IRectangle& initial, const Style&)
  : ICanvas(id, parent, owner, initial, ICanvas::defaultStyle())
{
}

IViewRectangle::~IViewRectangle() = default;

IViewRectangle& IViewRectangle::setLayoutDistorted(unsigned long layoutAttributesOn,
                                                   unsigned long layoutAttributesOff)
{
  unsigned long on = layoutAttributesOn;
  // Replaces the child's bit with the rectangle's own instead of adding to it; bits not named
  // below pass through unchanged.
  const auto translate = [&on](unsigned long from, unsigned long to) {
    if (on & from)
      on = (on & ~from) | to;
  };
  translate(layoutChildMinimumSizeChanged, layoutMinimumSizeChanged);
  translate(layoutChildBound, layoutBound);
  translate(layoutChildDestroying, layoutDestroying);
  ICanvas::setLayoutDistorted(on, layoutAttributesOff);
  return *this;
}

// ---- Styles ----------------------------------------------------------------------

const IViewPort::Style IViewPort::hScrollAsNeeded(0x01);
const IViewPort::Style IViewPort::hScrollAlways(0x02);
const IViewPort::Style IViewPort::hScrollNever(0x04);
const IViewPort::Style IViewPort::vScrollAsNeeded(0x08);
const IViewPort::Style IViewPort::vScrollAlways(0x10);
const IViewPort::Style IViewPort::vScrollNever(0x20);
const IViewPort::Style IViewPort::fillAroundChildren(0x40);
const IViewPort::Style IViewPort::classDefaultStyle(0x80000009);

IViewPort::Style IViewPort::defaultStyle()
{
  return currentDefault;
}

// Affects view ports constructed later without an explicit style, since the constructor's default
// argument calls defaultStyle() anew each time. Existing ports keep theirs.
void IViewPort::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

// ---- Construction ----------------------------------------------------------------

IViewPort::IViewPort(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                     const Style& style)
  : ICanvas(id, parent, owner, initial, ICanvas::defaultStyle()),
    viewStyle(static_cast<std::uint32_t>(style.asUnsignedLong() & viewStyleMask))
{
  // Checked before any child window is made, so a refused style leaves only the canvas base to be
  // undone.
  if (moreThanOneBit(viewStyle & horizontalBits) || moreThanOneBit(viewStyle & verticalBits))
    ITHROWLIBRARYERROR(43, source, constructorSignature, IExceptionHelper::invalidParameter,
                       IException::recoverable);
  IWindow::setStyle((style.asUnsignedLong() & ~viewStyleMask) | canvasStyle);
  // The destructor does not run when a constructor throws, so the three controls stay in smart
  // pointers until all are made and set up. Only then do the raw members take over ownership.
  std::unique_ptr<IScrollBar> hbar = std::make_unique<IScrollBar>(
      horizontalBarId, this, this,
      IRectangle(0, 0, 0, static_cast<long>(IScrollBar::systemScrollBarWidth(false))),
      IScrollBar::horizontal);
  std::unique_ptr<IScrollBar> vbar = std::make_unique<IScrollBar>(
      verticalBarId, this, this,
      IRectangle(0, 0, static_cast<long>(IScrollBar::systemScrollBarWidth(true)), 0),
      IScrollBar::vertical);
  std::unique_ptr<IViewRectangle> rectangle = std::make_unique<IViewRectangle>(
      viewRectangleId, this, this, IRectangle(), ICanvas::defaultStyle());
  // Only the z-order flag is passed, so the zero position and size are ignored and the rectangle
  // just goes on top of its siblings.
  WinSetWindowPos(rectangle->handle(), HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  const ISize character = characterSize();
  // Half a character per line step. fitBar reads this increment back to work out the page size of
  // a scaled bar.
  hbar->setLineScrollIncrement(static_cast<unsigned long>(character.width() / 2));
  vbar->setLineScrollIncrement(static_cast<unsigned long>(character.height() / 2));
  horizontal = hbar.release();
  vertical = vbar.release();
  viewRectangle = rectangle.release();

  IViewPortResizeHandler::defaultHandler().handleEventsFor(this);
  // Each flag is set only after its handler is attached, and the destructor detaches just the
  // handlers whose flags are set.
  flags |= resizeAttached;
  IViewPortScrollHandler::defaultHandler().handleEventsFor(this);
  flags |= scrollAttached;
  IViewPortKeyboardHandler::defaultHandler().handleEventsFor(this);
  flags |= keyboardAttached;
  if (viewStyle & fillAroundChildren.asUnsignedLong()) {
    IViewPortPaintHandler::defaultHandler().handleEventsFor(this);
    flags |= portPaintAttached;
    IViewRectanglePaintHandler::defaultHandler().handleEventsFor(viewRectangle);
    flags |= rectanglePaintAttached;
  }
  // Set last, because layout() uses the bars and the rectangle. Until then it returns early and
  // leaves the layout marked as needed, so the request is not lost.
  flags |= constructed;
}

IViewPort::~IViewPort()
{
  delete vertical;
  delete horizontal;
  // Must come before the rectangle is deleted, as the handler is detached through that pointer.
  // The handlers are shared instances, so they are detached here, never deleted.
  if (flags & rectanglePaintAttached)
    IViewRectanglePaintHandler::defaultHandler().stopHandlingEventsFor(viewRectangle);
  delete viewRectangle;
  if (flags & resizeAttached)
    IViewPortResizeHandler::defaultHandler().stopHandlingEventsFor(this);
  if (flags & scrollAttached)
    IViewPortScrollHandler::defaultHandler().stopHandlingEventsFor(this);
  if (flags & keyboardAttached)
    IViewPortKeyboardHandler::defaultHandler().stopHandlingEventsFor(this);
  if (flags & portPaintAttached)
    IViewPortPaintHandler::defaultHandler().stopHandlingEventsFor(this);
}

// ---- The view window -------------------------------------------------------------

IWindowHandle IViewPort::viewWindow()
{
  constexpr const char* signature = "IViewPort::viewWindow()";
  IWindowHandle candidate(0);
  bool directChild = false;
  // Both searches below feed this check, so a second window is refused wherever it sits: two
  // direct children, two in the rectangle, or one in each. It throws before anything has been
  // moved.
  const auto consider = [&](const IWindowHandle& child) {
    if (candidate.handleValue() != 0)
      ITHROWLIBRARYERROR(50, source, signature, IExceptionHelper::invalidRequest,
                         IException::recoverable);
    candidate = child;
  };
  {
    // The braces end the cursor before setParent below changes the list of children it walks.
    IWindow::ChildCursor cursor(*this);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
      const IWindowHandle child = childAt(cursor);
      if (child == vertical->handle() || child == horizontal->handle() ||
          child == viewRectangle->handle())
        continue;
      consider(child);
      directChild = true;
    }
  }
  {
    IWindow::ChildCursor cursor(*viewRectangle);
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
      consider(viewRectangle->childAt(cursor));
  }
  // Only a window found directly under the port is moved. Later calls find it inside the rectangle
  // and change nothing, so scrolling can call this method every time.
  if (directChild) {
    // Read before the move: if the rectangle held the focus, it passes to the view window that now
    // fills it.
    const bool hadFocus = viewRectangle->hasFocus();
    withWindow(candidate, [&](IWindow& view) {
      view.setParent(viewRectangle);
      if (hadFocus)
        view.setFocus();
      return 0;
    });
  }
  return candidate;
}

// ---- Layout ----------------------------------------------------------------------

IViewPort& IViewPort::setLayoutDistorted(unsigned long layoutAttributesOn,
                                         unsigned long layoutAttributesOff)
{
  // Both bits are taken out of the mask and turned into a layout request where one is due. A
  // minimum-size change counts only while the port sizes the view window itself; otherwise it is
  // dropped, since the extent does not depend on it.
  const bool resized = (layoutAttributesOn & layoutSizeChanged) != 0;
  const bool childMinimum = (layoutAttributesOn & layoutChildMinimumSizeChanged) != 0;
  unsigned long on = layoutAttributesOn & ~(layoutSizeChanged | layoutChildMinimumSizeChanged);
  if (resized || (childMinimum && (flags & sizedViewWindow))) {
    on |= layoutNeeded;
    // An immediate layout is not requested while a child's font change is arriving or pending; the
    // layout is then only marked as needed.
    if (!(on & layoutChildFontChanged) && !isLayoutDistorted(layoutChildFontChanged))
      on |= layoutImmediate;
  }
  ICanvas::setLayoutDistorted(on, layoutAttributesOff);
  return *this;
}

IViewPort& IViewPort::layout()
{
  // The steps below depend on their order: find the view window, measure it, place the bars and
  // rectangle, which also corrects the origins, and only then move the view window by those
  // origins.
  if (!isLayoutDistorted(layoutNeeded) || !(flags & constructed))
    return *this;
  const IWindowHandle view = viewWindow();
  isTabStop();
  ISize extent(0, 0);
  if (view.handleValue() != 0) {
    if (IWindow* object = IWindow::windowWithHandle(view)) {
      // A set extent wins over the window's size, and clearing the flag stops minimum-size changes
      // from asking for layouts.
      if (setExtentWidth != -1 || setExtentHeight != -1) {
        extent = ISize(setExtentWidth, setExtentHeight);
        flags &= static_cast<std::uint8_t>(~sizedViewWindow);
      } else {
        extent = object->size();
        // Once the port has sized the window, it keeps doing so: each later layout goes back to
        // the minimum size, even if the window was resized meanwhile. Setting an extent ends this.
        if ((flags & sizedViewWindow) || extent == ISize(0, 0)) {
          extent = object->minimumSize();
          object->sizeTo(extent);
          flags |= sizedViewWindow;
        } else {
          flags &= static_cast<std::uint8_t>(~sizedViewWindow);
        }
      }
    } else {
      extent = IWindow(view).size();
    }
  }
  // Stored so that viewExtent() can return it without measuring again.
  setLayoutSize(extent);
  placeChildren(extent);
  if (view.handleValue() != 0)
    placeViewWindow(view, viewRectangle->rect());
  // Calls the IWindow version directly, which bypasses the overrides of this class and of ICanvas,
  // to clear the mark now that the work is done.
  IWindow::setLayoutDistorted(0, layoutNeeded);
  return *this;
}

void IViewPort::placeChildren(const ISize& extent)
{
  const ISize area = size();
  const long w = area.width(), h = area.height();
  const long ew = extent.width(), eh = extent.height();
  const unsigned long style = viewStyle;
  long barHeight = 0, barWidth = 0;
  // Each bar takes room from the other, so the horizontal bar is judged twice. For a 200 x 100
  // port, 16-pixel bars and a 190 x 120 view, the width fits at first; 100 < 120 then calls for
  // the vertical bar, which leaves 184 < 190, so the horizontal bar is needed too and 184 x 84
  // stays visible. No third pass is needed, as the vertical bar is already shown.
  bool needH = (style & hScrollAlways.asUnsignedLong()) ||
               ((style & hScrollAsNeeded.asUnsignedLong()) && ew > w);
  if (needH)
    barHeight = horizontal->size().height();
  // A bar larger than the view port leaves no room, not a wrapped size.
  const bool needV = (style & vScrollAlways.asUnsignedLong()) ||
                     ((style & vScrollAsNeeded.asUnsignedLong()) && std::max(h - barHeight, 0L) < eh);
  if (needV) {
    barWidth = vertical->size().width();
    if (!needH && (style & hScrollAsNeeded.asUnsignedLong()) && std::max(w - barWidth, 0L) < ew) {
      needH = true;
      barHeight = horizontal->size().height();
    }
  }
  const long visibleW = std::max(w - barWidth, 0L), visibleH = std::max(h - barHeight, 0L);
  IWindowPosBuffer buffer(this);
  // Coordinates start at the bottom left, so the rectangle begins above the horizontal bar.
  buffer.moveSizeTo(viewRectangle, IRectangle(0, barHeight, visibleW, barHeight + visibleH))
      .show(viewRectangle);
  fitBar(*horizontal, ew, visibleW, horizontalOrigin, needH,
         IRectangle(0, 0, visibleW, barHeight), buffer);
  fitBar(*vertical, eh, visibleH, verticalOrigin, needV,
         IRectangle(visibleW, barHeight, w, barHeight + visibleH), buffer);
  // The moves gathered above, fitBar's included, take effect here. layout() reads the rectangle's
  // new position right afterwards.
  buffer.apply();
}

IViewPort& IViewPort::placeViewWindow(const IWindowHandle& view, const IRectangle& viewRectangleArea)
{
  const long height = withWindow(view, [](IWindow& w) { return w.size().height(); });
  const long x = -static_cast<long>(horizontalOrigin);
  // Aligns the top edges, as y counts upwards from the bottom. With a rectangle 84 high and a view
  // 120 high, origin 0 gives y = -36, which puts the view's top at 84; origin 10 gives -26 and
  // moves the view up by 10.
  const long y = static_cast<long>(verticalOrigin) + viewRectangleArea.height() - height;
  IWindowPosBuffer buffer(viewRectangle);
  buffer.moveTo(view, IPoint(x, y));
  buffer.apply();
  return *this;
}

ISize IViewPort::calcMinimumSize() const
{
  const ISize v = vertical->minimumSize(), h = horizontal->minimumSize();
  return ISize(v.width() + h.width(), v.height() + h.height());
}

// ---- Extent and scrolling --------------------------------------------------------

IViewPort& IViewPort::setViewExtent(const ISize& extent)
{
  // Minus one in both fields stands for no set extent, so passing (-1, -1) returns to measuring
  // the view window.
  setExtentWidth = static_cast<std::int32_t>(extent.width());
  setExtentHeight = static_cast<std::int32_t>(extent.height());
  setLayoutSize(extent);
  setLayoutDistorted(layoutNeeded | layoutImmediate, 0);
  return *this;
}

ISize IViewPort::viewExtent() const
{
  if (setExtentWidth != -1 || setExtentHeight != -1)
    return ISize(setExtentWidth, setExtentHeight);
  // Although this method is const, a pending layout runs here and can move windows, change the
  // origins and reparent the view window.
  const_cast<IViewPort*>(this)->layout();
  return layoutSize();
}

long IViewPort::viewHeight() const
{
  return viewExtent().height();
}

IRectangle IViewPort::visibleViewArea() const
{
  const ISize visible = viewRectangle->size();
  // The origin counts down from the view's top while the result counts up from its bottom. With
  // height 1000, origins 50 across and 100 down, and 300 x 200 visible, top is 900 and the area
  // runs from (50, 700) to (350, 900).
  const long top = viewHeight() - static_cast<long>(verticalOrigin);
  const long left = static_cast<long>(horizontalOrigin);
  return IRectangle(left, top - visible.height(), left + visible.width(), top);
}

IPoint IViewPort::viewTopLeft() const
{
  return IPoint(static_cast<long>(horizontalOrigin),
                viewHeight() - static_cast<long>(verticalOrigin));
}

IViewPort& IViewPort::setViewTopLeft(const IPoint& topLeft)
{
  horizontalOrigin = static_cast<std::uint32_t>(topLeft.x());
  // The inverse of viewTopLeft(): for height 1000, a y of 900 stores 100. Nothing is clamped here;
  // an origin too far along is pulled back by fitBar at the next layout.
  verticalOrigin = static_cast<std::uint32_t>(viewHeight() - topLeft.y());
  return *this;
}

IViewPort& IViewPort::scrollVerticalTo(unsigned long topOffset)
{
  scrollTo(*this, *viewRectangle, *vertical, topOffset, viewExtent().height(), viewRectangle->size().height(),
           verticalOrigin);
  return *this;
}

IViewPort& IViewPort::scrollHorizontalTo(unsigned long leftOffset)
{
  // This also works when the horizontal bar is hidden but the view is wider than the visible area;
  // the next layout then sets the origin back to 0.
  scrollTo(*this, *viewRectangle, *horizontal, leftOffset, viewExtent().width(), viewRectangle->size().width(),
           horizontalOrigin);
  return *this;
}

// ---- Colour ----------------------------------------------------------------------

IColor IViewPort::color(ColorArea area) const
{
  IASSERTPARM(area == IViewPort::fillBackground, source, "IViewPort::color(ColorArea) const");
  return ICanvas::color(ICanvas::background);
}

IViewPort& IViewPort::setColor(ColorArea area, const IColor& color)
{
  IASSERTPARM(area == IViewPort::fillBackground, source,
              "IViewPort::setColor(ColorArea,const IColor&)");
  // Colours the port's own canvas only; nothing is passed on to the view rectangle, which is a
  // canvas of its own.
  ICanvas::setColor(ICanvas::background, color);
  return *this;
}
