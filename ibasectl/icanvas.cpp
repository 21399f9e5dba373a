// The canvas base.
#include <icanvas.hpp>

#include <icanvhdr.hpp>
#include <iexchelp.hpp>

#include <nexa/win.h>

#include <memory>

namespace {

// Provides a window that holds child controls, keeps their z-order, tab stop and default button in
// step, and works out the extent they cover. Changes arrive as flags through setLayoutDistorted(),
// and layout() does the work only while layoutNeeded is set: fixupChildren() examines the children
// and fills a position buffer, which layout() applies. The dialog queries, for the default button
// and for mnemonics, ask the direct children first and then let child objects search further down.
// These walks go through the children from the top of the z-order, so that order decides which
// child wins.
constexpr const char* source = "icanvas";
ICanvas::Style currentDefault(0x80000000);

constexpr unsigned long canvasStyle = 0x00010007;  // the group style and the background kind
constexpr long defaultButtonWord = QWL_DEFBUTTON;  // the frame's default push button

unsigned long dialogCode(const IWindowHandle& window)
{
  return window.sendEvent(WM_QUERYDLGCODE, 0, 0).asULong();
}

IWindowHandle frameOf(const IWindowHandle& window)
{
  return IWindowHandle(window.sendEvent(WM_QUERYFOCUSCHAIN, QFC_FRAME, 0).asULong());
}

// Calls f(child handle, child object) for every child of the canvas from the
// top of the z-order down, until f answers true; a child without an object
// is lent a temporary one. Answers whether f stopped the walk.
template <class F>
bool forEachChild(const ICanvas& canvas, F f)
{
  IWindow::ChildCursor cursor(const_cast<ICanvas&>(canvas));
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
    const IWindowHandle child = canvas.childAt(cursor);
    IWindow* object = IWindow::windowWithHandle(child);
    // Lives for one pass of the loop, so f must not keep the object's address.
    std::unique_ptr<IWindow> temporary;
    if (!object) {
      temporary = std::make_unique<IWindow>(child);
      object = temporary.get();
    }
    if (f(child, *object))
      return true;
  }
  return false;
}

// Calls f(child handle, child object) for every child that has a window
// object, top of the z-order first, until f answers a non-zero handle.
template <class F>
IWindowHandle firstAnswerOfChildren(const ICanvas& canvas, F f)
{
  IWindow::ChildCursor cursor(const_cast<ICanvas&>(canvas));
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
    // f is given the object alone. Children without one are skipped, since the question is put
    // through a member function of IWindow.
    if (const IWindow* object = IWindow::windowWithHandle(canvas.childAt(cursor))) {
      const IWindowHandle answer = f(*object);
      if (answer.handleValue() != 0)
        return answer;
    }
  }
  return IWindowHandle(0);
}

// The first child in z-order whose dialog code passes the test, or 0.
template <class Test>
IWindowHandle firstChildWithCode(const ICanvas& canvas, Test test)
{
  IWindow::ChildCursor cursor(const_cast<ICanvas&>(canvas));
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
    const IWindowHandle child = canvas.childAt(cursor);
    if (test(child))
      return child;
  }
  return IWindowHandle(0);
}

}  // namespace

const ICanvas::Style ICanvas::classDefaultStyle(0x80000000);

ICanvas::Style ICanvas::defaultStyle()
{
  return currentDefault;
}

void ICanvas::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

ICanvas::ICanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                 const Style& style)
{
  IASSERTPARM(parent != 0, source,
              "ICanvas::ICanvas(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)");
  // With this ordering each new child already goes behind the earlier ones, so the z-order matches
  // creation order and fixupChildren() must not reverse it.
  if (defaultOrdering() == behindSiblings)
    childrenOrdered = 1;
  const IWindowHandle ownerHandle = owner ? owner->handle() : IWindowHandle(0);
  const IWindowHandle made =
    create(id, nullptr, style.asUnsignedLong() | canvasStyle, WC_STATIC, parent->handle(),
           ownerHandle, initial, nullptr, nullptr, defaultOrdering());
  ICanvasHandler::defaultHandler().handleEventsFor(this);
  // The destructor reads this flag and detaches the shared handler only if it was attached.
  handlerAttached = 1;
  startHandlingEventsFor(made);
}

ICanvas::~ICanvas()
{
  if (handlerAttached)
    ICanvasHandler::defaultHandler().stopHandlingEventsFor(this);
}

IColor ICanvas::color(ColorArea area) const
{
  IASSERTPARM(area == ICanvas::background, source, "ICanvas::color(ColorArea) const");
  return IWindow::color(PP_BACKGROUNDCOLOR, controlBackgroundColor(handle()));
}

ICanvas& ICanvas::setColor(ColorArea area, const IColor& color)
{
  IASSERTPARM(area == ICanvas::background, source, "ICanvas::setColor(ColorArea,const IColor&)");
  IWindow::setColor(PP_BACKGROUNDCOLOR, color);
  return *this;
}

ICanvas& ICanvas::setLayoutDistorted(unsigned long layoutAttributesOn,
                                     unsigned long layoutAttributesOff)
{
  unsigned long on = layoutAttributesOn;
  // A child coming or going is not kept as such; it only means that the layout has to be redone.
  if (on & (layoutChildBound | layoutChildDestroying))
    on = (on & ~(layoutChildBound | layoutChildDestroying)) | layoutNeeded;
  IWindow::setLayoutDistorted(on, layoutAttributesOff);
  // The immediate flag is looked up in the accumulated state, not in the argument. Set while the
  // canvas is hidden, it stays pending until a later call with some flag on finds the canvas
  // visible.
  if (on == 0 || !isLayoutDistorted(layoutImmediate) || !isVisible())
    return *this;
  // Cleared before acting, because layout() can call this method again through
  // layoutMinimumSizeChanged and would otherwise start another immediate round.
  IWindow::setLayoutDistorted(0, layoutImmediate);
  const ISize extent = size();
  // A canvas without area has nothing to repaint, so its layout is run directly.
  if (extent.width() > 0 && extent.height() > 0)
    refresh(false);
  else
    layout();
  return *this;
}

ICanvas& ICanvas::layout()
{
  if (!isLayoutDistorted(layoutNeeded))
    return *this;
  // Taken before fixupChildren(), which overwrites the layout size; the comparison below needs the
  // old value.
  const ISize before = layoutSize();
  fixupChildren().apply();
  // Cleared only after the buffer is applied, so an exception on the way leaves the layout still
  // marked as needed.
  IWindow::setLayoutDistorted(0, layoutNeeded);
  // Reported only on a real change, so a layout that gives the same size does not set off further
  // work.
  if (layoutSize() != before)
    setLayoutDistorted(layoutMinimumSizeChanged, 0);
  return *this;
}

// Collects everything about the children in one walk and returns the z-order changes unapplied.
// Since childrenOrdered is set here already, the reordering is queued only once and the caller has
// to apply the buffer for it to take effect.
IWindowPosBuffer ICanvas::fixupChildren()
{
  IWindowPosBuffer buffer(this);
  const bool reorder = childrenOrdered == 0;
  bool anyTabStop = false;
  bool frameHasDefault = frameDefaultButton().handleValue() != 0;
  ISize extent(0, 0);
  IWindowHandle previous(0);
  forEachChild(*this, [&](const IWindowHandle& child, IWindow& object) {
    const IRectangle r = object.rect();
    // The extent runs from the origin to the farthest corner in each direction: children reaching
    // (50, 20) and (30, 60) give 50 by 60.
    extent = extent.maximum(ISize(r.cornerX(), r.cornerY()));
    // Once a tab stop is found the rest are not asked, which spares nested canvases a walk through
    // their own children.
    if (!anyTabStop)
      anyTabStop = object.isTabStop();
    if (reorder && previous.handleValue() != 0)
      buffer.orderAfter(previous, child);
    previous = child;
    // Only a frame with no recorded default gets one, and the first default child in the walk is
    // taken; later ones leave it alone.
    if (!frameHasDefault && (dialogCode(child) & DLGC_DEFAULT)) {
      if (const IWindowHandle frame = frameOf(handle()); frame.handleValue() != 0) {
        WinSetWindowULong(frame, defaultButtonWord, child);
        frameHasDefault = true;
      }
    }
    // Never stops early, as the extent and the reordering need every child.
    return false;
  });
  if (reorder) {
    if (previous.handleValue() != 0)
      buffer.orderAsFirst(previous);
    childrenOrdered = 1;
  }
  // The canvas is a tab stop exactly when some child is; otherwise tabbing would enter a canvas
  // with nowhere to go.
  enableTabStop(anyTabStop);
  sizeOfLayout = extent;
  return buffer;
}

IBase::Boolean ICanvas::isTabStop() const
{
  const bool any =
    forEachChild(*this, [](const IWindowHandle&, IWindow& object) { return object.isTabStop(); });
  // The answer is worked out afresh and also written to the window's own style, hence the cast in
  // a const method.
  const_cast<ICanvas*>(this)->enableTabStop(any);
  return any;
}

IWindowHandle ICanvas::frameDefaultButton() const
{
  const IWindowHandle frame = frameOf(handle());
  if (frame.handleValue() == 0)
    return IWindowHandle(0);
  return IWindowHandle(WinQueryWindowULong(frame, defaultButtonWord));
}

IWindowHandle ICanvas::defaultPushButton() const
{
  const IWindowHandle recorded = frameDefaultButton();
  // The frame stores a bare handle that can outlive its button or name one that is no longer the
  // default, so both are checked before it is believed.
  if (recorded.handleValue() != 0 && WinIsWindow(0, recorded) &&
      (dialogCode(recorded) & DLGC_DEFAULT))
    return recorded;
  const IWindowHandle child = firstChildWithCode(
      *this, [](const IWindowHandle& c) { return (dialogCode(c) & DLGC_DEFAULT) != 0; });
  if (child.handleValue() != 0)
    return child;
  // The call is virtual, so a nested canvas searches its own children in turn.
  return firstAnswerOfChildren(*this,
                               [](const IWindow& object) { return object.defaultPushButton(); });
}

IWindowHandle ICanvas::matchForMnemonic(unsigned short character) const
{
  const IWindowHandle child = firstChildWithCode(*this, [character](const IWindowHandle& c) {
    return c.sendEvent(WM_MATCHMNEMONIC, character, 0).asULong() == 1 &&
           !(dialogCode(c) & DLGC_STATIC);
  });
  if (child.handleValue() != 0)
    return child;
  return firstAnswerOfChildren(*this, [character](const IWindow& object) {
    return object.matchForMnemonic(character);
  });
}

ISize ICanvas::calcMinimumSize() const
{
  // The stored size is current only after any pending layout has run; with none pending this call
  // does nothing.
  const_cast<ICanvas*>(this)->layout();
  return layoutSize();
}

ICanvas& ICanvas::setLayoutSize(const ISize& size)
{
  // Only stores the value, without flagging a layout; the next run of fixupChildren() replaces it
  // with the extent of the children.
  sizeOfLayout = size;
  return *this;
}

ICanvas::UpdateHold::UpdateHold(IWindow& window)
  : window(window), held((window.style() & IWindow::visible) != 0)
{
  if (held)
    window.disableUpdate();
}

ICanvas::UpdateHold::~UpdateHold()
{
  if (held)
    window.enableUpdate(true);
}
