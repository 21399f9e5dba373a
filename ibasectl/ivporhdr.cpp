// The view-port handlers.
#include <ivporhdr.hpp>

#include <iexchelp.hpp>
#include <iscroll.hpp>
#include <ivport.hpp>

#include <nexa/win.h>

#include <algorithm>

namespace {

// Turns scrolling, page keys, painting and resizing of a view port into calls on the port. A
// scroll event is checked against the port's own bars, measured as an Axis and converted to an
// origin in view pixels, to which the port then scrolls. Page keys are sent to the port as scroll
// messages and so take the same path. The paint handlers paint nothing themselves: they take
// covered areas out of the update region and pass the event on. A resize only marks the layout and
// may ask for a repaint.
constexpr const char* source = "ivporhdr";
// The longest view whose bar counts in pixels; past 32767 scrolledOrigin() and trackedOrigin()
// convert between bar units and pixels.
constexpr long unscaledLimit = 0x7FFF;
constexpr unsigned long viewRectangleId = 0x8002;
// The command sits in the high 16 bits, where commandOf() looks for it: 0x00030000 gives 3.
constexpr unsigned long pageLeftOrUp = 0x00030000, pageRightOrDown = 0x00040000;

// Throws, so the return statements after its calls only satisfy the signatures. Overloads are
// chosen by static type: even a port is refused when it is passed as an IWindow*.
void refuse(const char* signature)
{
  ITHROWLIBRARYERROR(2, source, signature, IExceptionHelper::invalidRequest,
                     IException::recoverable);
}

// Made on first request and never deleted: windows may use them until the
// process ends.
template <class Handler>
Handler& sharedInstance()
{
  static Handler* instance = new Handler;
  return *instance;
}

// Takes the area out of the window's update region, so that the painting that follows leaves it
// alone.
void validate(const IWindowHandle& window, const IRectangle& area)
{
  const RECTL r = area.asRECTL();
  WinValidateRect(window, &r, FALSE);
}

unsigned long commandOf(const IScrollEvent& event)
{
  return event.parameter2().asULong() >> 16;
}

// One axis of the view port, so that both directions share the arithmetic.
struct Axis {
  IScrollBar* bar;
  long total;          // the view's extent along the axis
  long visible;        // the visible pixels along the axis
  unsigned long origin;  // the pixels scrolled past
  long pixelsLeft;     // the pixels past the visible area's far end
};

// The window system counts y upwards, while scrolling counts from the top. A view 1000 high seen
// from y 700 to 900 has 100 pixels scrolled past above and 700 left below. pixelsLeft is negative
// when the visible area reaches below the view.
Axis verticalAxis(IViewPort& port)
{
  const IRectangle seen = port.visibleViewArea();
  const long total = port.viewExtent().height();
  return {port.verticalScrollBar(), total, seen.height(),
          static_cast<unsigned long>(total - seen.cornerY()), seen.originY()};
}

Axis horizontalAxis(IViewPort& port)
{
  const IRectangle seen = port.visibleViewArea();
  const long total = port.viewExtent().width();
  return {port.horizontalScrollBar(), total, seen.width(),
          static_cast<unsigned long>(seen.originX()), total - seen.cornerX()};
}

// The origin a line or page command asks for, for an axis whose bar the
// command came from.
unsigned long scrolledOrigin(IViewPortScrollHandler& handler, IScrollEvent& event, const Axis& axis)
{
  if (axis.total <= unscaledLimit) {
    // The box must move first, because its new position is the answer. Positions start at 1 and
    // origins at 0: a box at 1 means nothing is scrolled past.
    handler.moveScrollBox(event);
    return axis.bar->scrollBoxPosition() - 1;
  }
  // A scaled bar: work in pixels of the view.
  long position = static_cast<long>(axis.origin) + 1;
  long amount = event.scrollAmount();
  const unsigned long command = commandOf(event);
  const bool page = command == SB_PAGEUP || command == SB_PAGEDOWN;
  const long step = static_cast<long>(page ? axis.bar->pageScrollIncrement()
                                           : axis.bar->lineScrollIncrement());
  if (command == SB_LINEUP || command == SB_PAGEUP) {
    // An amount short of a step becomes a full step, or as much as there is. With a step of 200,
    // position 501 goes to 301, but position 51 goes only to 1.
    if (-amount < step)
      amount = step < position - 1 ? -step : 1 - position;
  } else if (amount < step) {
    // Forward likewise: 120 pixels left limit a step of 200 to 120, and a negative pixelsLeft
    // counts as 0.
    amount = std::min(std::max(axis.pixelsLeft, 0L), step);
  }
  position += amount;
  // Brings positions in the view under 0x8000: a view of 100000 pixels has scale 4, so position
  // 40001 puts the box at 10000.
  const long scale = axis.total / 0x8000 + 1;
  // At the end the box goes to its upper bound, which the division could miss; trackedOrigin()
  // takes that bound for the end as well.
  if (position - 1 >= axis.total - axis.visible)
    axis.bar->moveScrollBoxTo(axis.bar->scrollBoxRange().upperBound());
  else
    axis.bar->moveScrollBoxTo(static_cast<unsigned long>(position / scale));
  // An event's own amount may reach back past the start; without the limit the cast would turn a
  // negative origin into a huge one.
  return static_cast<unsigned long>(std::max(position - 1, 0L));
}

// The origin a dragged box stands for.
unsigned long trackedOrigin(IScrollEvent& event, const Axis& axis)
{
  const unsigned long position = event.newScrollBoxPosition();
  unsigned long origin = position - 1;
  if (axis.total >= 0x8000) {
    const long hi = axis.bar->scrollBoxRange().upperBound();
    // The last position, counted from 1: 100000 pixels with 500 visible give 99501. If the bar
    // ends at 24876, a box at 10001 stands for 10000 * 99500 / 24875 = 40000. A bar that ends at 1
    // would mean a division by zero and is left out.
    const long last = axis.total - axis.visible + 1;
    // Answered without the division, so that rounding can't leave a box dragged to the end short
    // of the last pixel.
    if (static_cast<long>(position) == hi)
      origin = static_cast<unsigned long>(last - 1);
    else if (hi > 1)
      origin = static_cast<unsigned long>(static_cast<double>(origin) *
                                          (static_cast<double>(last - 1) / (hi - 1)));
  }
  return origin;
}

}  // namespace

// ---- View-rectangle paint handler --------------------------------------------------

IViewRectanglePaintHandler& IViewRectanglePaintHandler::defaultHandler()
{
  return sharedInstance<IViewRectanglePaintHandler>();
}

IViewRectanglePaintHandler::IViewRectanglePaintHandler() = default;
IViewRectanglePaintHandler::~IViewRectanglePaintHandler() = default;

IViewRectanglePaintHandler& IViewRectanglePaintHandler::handleEventsFor(IWindow*)
{
  refuse("IViewRectanglePaintHandler::handleEventsFor(IWindow*)");
  return *this;
}

IViewRectanglePaintHandler& IViewRectanglePaintHandler::stopHandlingEventsFor(IWindow*)
{
  refuse("IViewRectanglePaintHandler::stopHandlingEventsFor(IWindow*)");
  return *this;
}

// The call names IHandler because an unqualified one would pick this same overload and recurse
// without end. The matching pairs in the other handlers follow the same rule.
IViewRectanglePaintHandler& IViewRectanglePaintHandler::handleEventsFor(IViewRectangle* viewRect)
{
  IASSERTPARM(viewRect != 0, source,
              "IViewRectanglePaintHandler::handleEventsFor(IViewRectangle*)");
  IHandler::handleEventsFor(viewRect);
  return *this;
}

IViewRectanglePaintHandler& IViewRectanglePaintHandler::stopHandlingEventsFor(
    IViewRectangle* viewRect)
{
  IASSERTPARM(viewRect != 0, source,
              "IViewRectanglePaintHandler::stopHandlingEventsFor(IViewRectangle*)");
  IHandler::stopHandlingEventsFor(viewRect);
  return *this;
}

// Validates the part of the view rectangle that the view covers, so only the margin is left to
// paint. A view 300 by 200 seen from (0, -100) to (400, 200) covers (0, 100) to (300, 300): the
// strip below it and the one to its right remain.
IBase::Boolean IViewRectanglePaintHandler::paintWindow(IPaintEvent& event)
{
  IWindow* rectangle = event.window();
  auto* port = rectangle ? dynamic_cast<IViewPort*>(rectangle->parent()) : nullptr;
  if (!port || port->viewWindow().handleValue() == 0)
    return false;
  const ISize extent = port->viewExtent();
  const IRectangle seen = port->visibleViewArea();
  const long shiftX = seen.originX() < 0 ? -seen.originX() : 0;
  const long shiftY = seen.originY() < 0 ? -seen.originY() : 0;
  const long width = std::min(extent.width(), seen.cornerX()) - std::max(0L, seen.originX());
  const long height = std::min(extent.height(), seen.cornerY()) - std::max(0L, seen.originY());
  if (width > 0 && height > 0)
    validate(rectangle->handle(), IRectangle(shiftX, shiftY, shiftX + width, shiftY + height));
  // False although work was done: the event must go on to whatever paints the rest.
  return false;
}

// ---- View-port paint handler -------------------------------------------------------

IViewPortPaintHandler& IViewPortPaintHandler::defaultHandler()
{
  return sharedInstance<IViewPortPaintHandler>();
}

IViewPortPaintHandler::IViewPortPaintHandler() = default;
IViewPortPaintHandler::~IViewPortPaintHandler() = default;

IViewPortPaintHandler& IViewPortPaintHandler::handleEventsFor(IWindow*)
{
  refuse("IViewPortPaintHandler::handleEventsFor(IWindow*)");
  return *this;
}

IViewPortPaintHandler& IViewPortPaintHandler::stopHandlingEventsFor(IWindow*)
{
  refuse("IViewPortPaintHandler::stopHandlingEventsFor(IWindow*)");
  return *this;
}

IViewPortPaintHandler& IViewPortPaintHandler::handleEventsFor(IViewPort* viewport)
{
  IASSERTPARM(viewport != 0, source, "IViewPortPaintHandler::handleEventsFor(IViewPort*)");
  IHandler::handleEventsFor(viewport);
  return *this;
}

IViewPortPaintHandler& IViewPortPaintHandler::stopHandlingEventsFor(IViewPort* viewport)
{
  IASSERTPARM(viewport != 0, source, "IViewPortPaintHandler::stopHandlingEventsFor(IViewPort*)");
  IHandler::stopHandlingEventsFor(viewport);
  return *this;
}

// Leaves for painting only what no visible bar and no view rectangle covers. Their positions are
// relative to the port, whose update region is the one trimmed.
IBase::Boolean IViewPortPaintHandler::paintWindow(IPaintEvent& event)
{
  auto* port = dynamic_cast<IViewPort*>(event.window());
  if (!port)
    return false;
  for (IScrollBar* bar : {port->verticalScrollBar(), port->horizontalScrollBar()})
    if (bar->isVisible())
      validate(port->handle(), bar->rect());
  const IWindowHandle rectangle = IWindow::handleWithId(viewRectangleId, port->handle());
  if (rectangle.handleValue() != 0) {
    SWP swp{};
    WinQueryWindowPos(rectangle, &swp);
    validate(port->handle(), IRectangle(swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy));
  }
  return false;
}

// ---- Keyboard handler --------------------------------------------------------------

IViewPortKeyboardHandler& IViewPortKeyboardHandler::defaultHandler()
{
  return sharedInstance<IViewPortKeyboardHandler>();
}

IViewPortKeyboardHandler::IViewPortKeyboardHandler() = default;
IViewPortKeyboardHandler::~IViewPortKeyboardHandler() = default;

IViewPortKeyboardHandler& IViewPortKeyboardHandler::handleEventsFor(IWindow*)
{
  refuse("IViewPortKeyboardHandler::handleEventsFor(IWindow*)");
  return *this;
}

IViewPortKeyboardHandler& IViewPortKeyboardHandler::stopHandlingEventsFor(IWindow*)
{
  refuse("IViewPortKeyboardHandler::stopHandlingEventsFor(IWindow*)");
  return *this;
}

IViewPortKeyboardHandler& IViewPortKeyboardHandler::handleEventsFor(IViewPort* viewport)
{
  IASSERTPARM(viewport != 0, source, "IViewPortKeyboardHandler::handleEventsFor(IViewPort*)");
  IHandler::handleEventsFor(viewport);
  return *this;
}

IViewPortKeyboardHandler& IViewPortKeyboardHandler::stopHandlingEventsFor(IViewPort* viewport)
{
  IASSERTPARM(viewport != 0, source,
              "IViewPortKeyboardHandler::stopHandlingEventsFor(IViewPort*)");
  IHandler::stopHandlingEventsFor(viewport);
  return *this;
}

// Page keys become the messages a scroll bar would send, with the bar's id, so that the scroll
// handler finds the bar it compares with the port's own.
IBase::Boolean IViewPortKeyboardHandler::virtualKeyPress(IKeyboardEvent& event)
{
  auto* port = dynamic_cast<IViewPort*>(event.window());
  if (!port)
    return false;
  const IKeyboardEvent::VirtualKey key = event.virtualKey();
  if (key != IKeyboardEvent::pageUp && key != IKeyboardEvent::pageDown)
    return false;
  const unsigned long command = key == IKeyboardEvent::pageUp ? pageLeftOrUp : pageRightOrDown;
  // Tested first, so Ctrl wins: Ctrl with Shift still scrolls sideways, while Shift or Alt without
  // Ctrl leaves the key unhandled.
  if (event.isCtrlDown()) {
    port->sendEvent(WM_HSCROLL, port->horizontalScrollBar()->id(), command);
    return true;
  }
  if (event.isShiftDown() || event.isAltDown())
    return false;
  port->sendEvent(WM_VSCROLL, port->verticalScrollBar()->id(), command);
  return true;
}

// ---- Scroll handler ----------------------------------------------------------------

IViewPortScrollHandler& IViewPortScrollHandler::defaultHandler()
{
  return sharedInstance<IViewPortScrollHandler>();
}

IViewPortScrollHandler::IViewPortScrollHandler() = default;
IViewPortScrollHandler::~IViewPortScrollHandler() = default;

IViewPortScrollHandler& IViewPortScrollHandler::handleEventsFor(IWindow*)
{
  refuse("IViewPortScrollHandler::handleEventsFor(IWindow*)");
  return *this;
}

IViewPortScrollHandler& IViewPortScrollHandler::stopHandlingEventsFor(IWindow*)
{
  refuse("IViewPortScrollHandler::stopHandlingEventsFor(IWindow*)");
  return *this;
}

IViewPortScrollHandler& IViewPortScrollHandler::handleEventsFor(IViewPort* viewport)
{
  IASSERTPARM(viewport != 0, source, "IViewPortScrollHandler::handleEventsFor(IViewPort*)");
  IHandler::handleEventsFor(viewport);
  return *this;
}

IViewPortScrollHandler& IViewPortScrollHandler::stopHandlingEventsFor(IViewPort* viewport)
{
  IASSERTPARM(viewport != 0, source, "IViewPortScrollHandler::stopHandlingEventsFor(IViewPort*)");
  IHandler::stopHandlingEventsFor(viewport);
  return *this;
}

// A scroll event from a bar other than the port's vertical one is left unhandled. The axis is
// measured before scrolledOrigin() moves the box, so it describes the state before the command.
IBase::Boolean IViewPortScrollHandler::scrollVertically(IScrollEvent& event)
{
  auto* port = dynamic_cast<IViewPort*>(event.window());
  if (!port || event.scrollBarWindow() != port->verticalScrollBar())
    return false;
  port->scrollVerticalTo(scrolledOrigin(*this, event, verticalAxis(*port)));
  return true;
}

IBase::Boolean IViewPortScrollHandler::scrollHorizontally(IScrollEvent& event)
{
  auto* port = dynamic_cast<IViewPort*>(event.window());
  if (!port || event.scrollBarWindow() != port->horizontalScrollBar())
    return false;
  port->scrollHorizontalTo(scrolledOrigin(*this, event, horizontalAxis(*port)));
  return true;
}

IBase::Boolean IViewPortScrollHandler::lineUp(IScrollEvent& event) { return scrollVertically(event); }
IBase::Boolean IViewPortScrollHandler::lineDown(IScrollEvent& event) { return scrollVertically(event); }
IBase::Boolean IViewPortScrollHandler::pageUp(IScrollEvent& event) { return scrollVertically(event); }
IBase::Boolean IViewPortScrollHandler::pageDown(IScrollEvent& event) { return scrollVertically(event); }
// Left and right use the command codes of up and down, which is why scrolledOrigin() tests just
// the one set of names.
IBase::Boolean IViewPortScrollHandler::lineLeft(IScrollEvent& event) { return scrollHorizontally(event); }
IBase::Boolean IViewPortScrollHandler::lineRight(IScrollEvent& event) { return scrollHorizontally(event); }
IBase::Boolean IViewPortScrollHandler::pageLeft(IScrollEvent& event) { return scrollHorizontally(event); }
IBase::Boolean IViewPortScrollHandler::pageRight(IScrollEvent& event) { return scrollHorizontally(event); }

// One entry for both axes, told apart by the bar. Unlike the line and page commands it moves no
// box: it reads where the drag has put it.
IBase::Boolean IViewPortScrollHandler::scrollBoxTrack(IScrollEvent& event)
{
  auto* port = dynamic_cast<IViewPort*>(event.window());
  if (!port)
    return false;
  IWindow* bar = event.scrollBarWindow();
  if (bar == port->horizontalScrollBar()) {
    port->scrollHorizontalTo(trackedOrigin(event, horizontalAxis(*port)));
    return true;
  }
  if (bar == port->verticalScrollBar()) {
    port->scrollVerticalTo(trackedOrigin(event, verticalAxis(*port)));
    return true;
  }
  return false;
}

// ---- Resize handler ----------------------------------------------------------------

IViewPortResizeHandler& IViewPortResizeHandler::defaultHandler()
{
  return sharedInstance<IViewPortResizeHandler>();
}

IViewPortResizeHandler::IViewPortResizeHandler() = default;
IViewPortResizeHandler::~IViewPortResizeHandler() = default;

IViewPortResizeHandler& IViewPortResizeHandler::handleEventsFor(IWindow*)
{
  refuse("IViewPortResizeHandler::handleEventsFor(IWindow*)");
  return *this;
}

IViewPortResizeHandler& IViewPortResizeHandler::stopHandlingEventsFor(IWindow*)
{
  refuse("IViewPortResizeHandler::stopHandlingEventsFor(IWindow*)");
  return *this;
}

IViewPortResizeHandler& IViewPortResizeHandler::handleEventsFor(IViewPort* viewport)
{
  IASSERTPARM(viewport != 0, source, "IViewPortResizeHandler::handleEventsFor(IViewPort*)");
  IHandler::handleEventsFor(viewport);
  return *this;
}

IViewPortResizeHandler& IViewPortResizeHandler::stopHandlingEventsFor(IViewPort* viewport)
{
  IASSERTPARM(viewport != 0, source, "IViewPortResizeHandler::stopHandlingEventsFor(IViewPort*)");
  IHandler::stopHandlingEventsFor(viewport);
  return *this;
}

// Marks the layout only when the size really changed, and moves no child itself. The answer is
// true even for a window that is not a port.
IBase::Boolean IViewPortResizeHandler::windowResize(IResizeEvent& event)
{
  auto* port = dynamic_cast<IViewPort*>(event.window());
  const ISize now = event.newSize(), before = event.oldSize();
  if (!port || now == before)
    return true;
  port->setLayoutDistorted(IWindow::layoutSizeChanged, 0);
  // Only growth in width asks for a repaint here: 200 by 100 to 250 by 100 does, to 200 by 150
  // does not.
  if (port->isVisible() && now.width() > before.width())
    port->refresh();
  return true;
}
