// The graphic push button and its two shared handlers.
#include <igraphbt.hpp>

#include <iexchelp.hpp>
#include <itrace.hpp>

#include <nexa/win.h>

#include <algorithm>
#include <exception>

namespace {

// Builds or adopts a push button, gives it a child icon control that holds the graphic, and
// registers two handler objects shared by these buttons. The child stores the current bitmap or
// icon even while the button window does the drawing, so changing the drawing mode and handing an
// adopted window its image back both read from it. In system mode setGraphic also updates the
// style bits and the control data. The handlers are attached after the child exists and detached
// before it is deleted, because both work on it.
constexpr const char* source = "igraphbt";
IGraphicPushButton::Style currentDefault(0x80000000);

constexpr unsigned long bitmapBit = BS_BITMAP;  // 0x40
constexpr unsigned long iconBit = BS_ICON;      // 0x80
constexpr unsigned long clipChildrenBit = WS_CLIPCHILDREN;

// The margins between the button's edges and its child.
ISize childMargins()
{
  return ISize(9 * WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER) + 2,
               9 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER));
}

}  // namespace

const IGraphicPushButton::Style IGraphicPushButton::systemGraphic(0x80);
const IGraphicPushButton::Style IGraphicPushButton::classDefaultStyle(0x80000000);

IGraphicPushButton::Style IGraphicPushButton::defaultStyle()
{
  return currentDefault;
}

// The constructors evaluate defaultStyle() as a default argument at each call, so a change here
// reaches only buttons built later.
void IGraphicPushButton::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

// The base gets an empty rectangle and no style, so the window stays hidden and without extent
// until create has the child and handlers in place. The next three constructors do the same.
IGraphicPushButton::IGraphicPushButton(unsigned long id, IWindow* parent, IWindow* owner,
                                       const IPointerHandle& icon, const IRectangle& initial,
                                       const Style& style)
    : IPushButton(id, parent, owner, IRectangle(), Style(IWindow::noStyle))
{
  create(initial, style, icon);
}

IGraphicPushButton::IGraphicPushButton(unsigned long id, IWindow* parent, IWindow* owner,
                                       const IBitmapHandle& bitmap, const IRectangle& initial,
                                       const Style& style)
    : IPushButton(id, parent, owner, IRectangle(), Style(IWindow::noStyle))
{
  create(initial, style, bitmap);
}

IGraphicPushButton::IGraphicPushButton(unsigned long id, IWindow* parent, IWindow* owner,
                                       unsigned long graphicId, const IRectangle& initial,
                                       const Style& style)
    : IPushButton(id, parent, owner, IRectangle(), Style(IWindow::noStyle))
{
  create(initial, style, IResourceId(graphicId));
}

IGraphicPushButton::IGraphicPushButton(unsigned long id, IWindow* parent, IWindow* owner,
                                       const IResourceId& graphic, const IRectangle& initial,
                                       const Style& style)
    : IPushButton(id, parent, owner, IRectangle(), Style(IWindow::noStyle))
{
  create(initial, style, graphic);
}

// The type of graphic selects the setGraphic overload. The template is defined only here, so code
// that instantiates it has to stay in this source file.
template <class Graphic>
void IGraphicPushButton::create(const IRectangle& initial, const Style& style,
                                const Graphic& graphic)
{
  makeChild();
  attachHandlers();
  try {
    // The handlers are already attached, so this size change lets the resize handler place the
    // child.
    moveSizeTo(initial);
    if (style.asUnsignedLong() & systemGraphic.asUnsignedLong()) {
      systemDrawn = true;
      child->sizeTo(ISize(0, 0));
    }
    // The button stays hidden until its graphic is set. A style of 0x80000080 becomes 0xC0 here;
    // in system mode setGraphic then reduces the two kind bits to 0x80 for an icon or 0x40 for a
    // bitmap, so it has to run after this line.
    setStyle((style.asUnsignedLong() | bitmapBit) & ~IWindow::visible);
    setGraphic(graphic);
    if (style.asUnsignedLong() & IWindow::visible) {
      show(true);
      refresh(true);
    }
  } catch (...) {
    // No destructor runs for a button whose construction failed.
    detachHandlers();
    // The base part is still destroyed as the exception leaves, but it knows nothing of the child
    // or the two handlers, so both are undone here.
    delete child;
    child = nullptr;
    throw;
  }
}

IGraphicPushButton::IGraphicPushButton(unsigned long id, IWindow* parentDialog)
    : IPushButton(id, parentDialog)
{
  adoptGraphic();
}

IGraphicPushButton::IGraphicPushButton(const IWindowHandle& handle) : IPushButton(handle)
{
  adoptGraphic();
}

// Marks the button as system drawn, so the child made here keeps its empty rectangle and serves
// only as the store for the image.
void IGraphicPushButton::adoptGraphic()
{
  systemDrawn = true;
  adopted = true;
  BTNCDATA data{sizeof(BTNCDATA), 0, 0, 0};
  WNDPARAMS params{};
  params.fsStatus = WPM_CTLDATA;
  params.cbCtlData = sizeof(BTNCDATA);
  params.pCtlData = &data;
  // The query runs before the child is made and the handlers attached, so a refusal leaves nothing
  // to undo.
  if (handle().sendEvent(WM_QUERYWINDOWPARAMS, reinterpret_cast<std::uintptr_t>(&params), 0)
          .asULong() == 0) {
    ITHROWGUIERROR("WM_QUERYWINDOWPARAMS", source, "IGraphicPushButton::adoptGraphic()",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  makeChild();
  if (style() & bitmapBit) {
    child->setBitmap(IBitmapHandle(data.hImage));
    iconShown = false;
  } else {
    child->setIcon(IPointerHandle(data.hImage));
    iconShown = true;
  }
  attachHandlers();
}

// Restoring the image may throw, so the exception is held until the handlers and the child are
// gone, and only then raised again.
IGraphicPushButton::~IGraphicPushButton() noexcept(false)
{
  std::exception_ptr failure;
  IString failureText;
  if (adopted) {
    try {
      // What goes back is the graphic held now, which is a later one if setGraphic replaced the
      // image found at adoption.
      setControlData((style() & bitmapBit) ? IHandle(bitmap()) : IHandle(icon()));
    } catch (const IException& exception) {
      failure = std::current_exception();
      // The text is saved now because an exception_ptr cannot be read without rethrowing it.
      failureText = IString(exception.name()) + ": " + exception.text();
    }
  }
  detachHandlers();
  delete child;
  if (!failure)
    return;
  // Throwing while another exception unwinds the stack could end the program, so in that case the
  // failure is only traced.
  if (std::uncaught_exceptions() == 0)
    std::rethrow_exception(failure);
  ITRACE_TEXT(IString("IGraphicPushButton::~IGraphicPushButton() while unwinding: ") + failureText);
}

void IGraphicPushButton::makeChild()
{
  child = new IIconControl(1, this, this, IPointerHandle(), IRectangle(),
                           IIconControl::defaultStyle());
}

void IGraphicPushButton::attachHandlers()
{
  IGraphicPushButtonResizeHandler::shared().handleEventsFor(this);
  IGraphicPushButtonHandler::shared().handleEventsFor(this);
}

void IGraphicPushButton::detachHandlers()
{
  IGraphicPushButtonResizeHandler::shared().stopHandlingEventsFor(this);
  IGraphicPushButtonHandler::shared().stopHandlingEventsFor(this);
}

// Clears both kind bits before setting one, so they are never both left on: 0xC0 becomes 0x80 for
// an icon and 0x40 for a bitmap. Other style bits are kept.
void IGraphicPushButton::setGraphicBits(Boolean icon)
{
  const unsigned long kept = style() & ~(bitmapBit | iconBit);
  setStyle(kept | (icon ? iconBit : bitmapBit));
}

IGraphicPushButton& IGraphicPushButton::setGraphic(const IPointerHandle& icon)
{
  child->setIcon(icon);
  iconShown = true;
  if (systemDrawn) {
    // The kind bits change before the handle is sent, so the window does not take an icon handle
    // for a bitmap.
    setGraphicBits(true);
    setControlData(icon);
  }
  refresh(false);
  return *this;
}

IGraphicPushButton& IGraphicPushButton::setGraphic(const IBitmapHandle& bitmap)
{
  child->setBitmap(bitmap);
  iconShown = false;
  if (systemDrawn) {
    setGraphicBits(false);
    setControlData(bitmap);
  }
  refresh(false);
  return *this;
}

IGraphicPushButton& IGraphicPushButton::setGraphic(unsigned long graphicId)
{
  return setGraphic(IResourceId(graphicId));
}

IGraphicPushButton& IGraphicPushButton::setGraphic(const IResourceId& graphic)
{
  IBitmapHandle loaded;
  try {
    // Only the load is inside the try block: an error while showing a loaded bitmap reaches the
    // caller instead of starting the icon fallback. If the icon cannot be loaded either, the
    // caller gets that second error.
    loaded = graphic.resourceLibrary().loadBitmap(graphic.id(), true);
  } catch (...) {
    return setGraphic(graphic.resourceLibrary().loadIcon(graphic.id(), true));
  }
  return setGraphic(loaded);
}

// Setting a bitmap does not clear the child's icon, so this may still return an earlier one;
// isIcon tells which kind is current.
IPointerHandle IGraphicPushButton::icon() const
{
  return child->icon();
}

// For an icon this is the colour or mask bitmap the child took from it, so a non-zero handle does
// not mean that a bitmap was set.
IBitmapHandle IGraphicPushButton::bitmap() const
{
  return child->bitmap();
}

IBase::Boolean IGraphicPushButton::isIcon() const
{
  return iconShown != 0;
}

IIconControl* IGraphicPushButton::graphicControl() const
{
  return child;
}

IBase::Boolean IGraphicPushButton::isSystemGraphic() const
{
  return systemDrawn != 0;
}

// Does nothing when the mode already matches. Turning it on shrinks the child to nothing and hands
// its graphic to the window; turning it off empties the control data and gives the child its room
// back.
IGraphicPushButton& IGraphicPushButton::enableSystemGraphic(Boolean enable)
{
  if (enable && !systemDrawn) {
    child->sizeTo(ISize(0, 0));
    systemDrawn = true;
    setGraphicBits(iconShown);
    setControlData(iconShown ? IHandle(icon()) : IHandle(bitmap()));
    refresh(false);
  } else if (!enable && systemDrawn) {
    // Cleared before the size changes below, because the resize handler skips buttons in system
    // mode.
    systemDrawn = false;
    const ISize extent = size();
    setGraphicBits(false);
    setControlData(IHandle(0));
    // A size change makes the resize handler lay the child out again.
    sizeTo(ISize(extent.width() - 1, extent.height()));
    sizeTo(extent);
    refresh(false);
  }
  return *this;
}

IGraphicPushButton& IGraphicPushButton::disableSystemGraphic()
{
  return enableSystemGraphic(false);
}

IGraphicPushButton& IGraphicPushButton::setControlData(IHandle image)
{
  BTNCDATA data{sizeof(BTNCDATA), 0, 0, static_cast<LHANDLE>(image.handleValue())};
  WNDPARAMS params{};
  params.fsStatus = WPM_CTLDATA;
  params.cbCtlData = sizeof(BTNCDATA);
  params.pCtlData = &data;
  if (handle().sendEvent(WM_SETWINDOWPARAMS, reinterpret_cast<std::uintptr_t>(&params), 0)
          .asULong() == 0) {
    ITHROWGUIERROR("WM_SETWINDOWPARAMS", source, "IGraphicPushButton::setControlData(IHandle)",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return *this;
}

ISize IGraphicPushButton::calcMinimumSize() const
{
  // Adds the child margins twice, so at this size the child gets exactly the graphic's size. With
  // borders of 1, a 32 by 32 graphic gives 54 by 50, and the resize handler puts the child from
  // (11, 9) to (43, 41).
  const ISize graphic = child->minimumSize();
  return ISize(graphic.width() + 18 * WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER) + 4,
               graphic.height() + 18 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER));
}

// ---- The resize handler ----

IGraphicPushButtonResizeHandler::IGraphicPushButtonResizeHandler() = default;

IGraphicPushButtonResizeHandler::~IGraphicPushButtonResizeHandler() = default;

IGraphicPushButtonResizeHandler& IGraphicPushButtonResizeHandler::shared()
{
  static auto* handler = new IGraphicPushButtonResizeHandler;  // never deleted: every button's
  return *handler;
}

IBase::Boolean IGraphicPushButtonResizeHandler::windowResize(IResizeEvent& event)
{
  auto* button = dynamic_cast<IGraphicPushButton*>(event.window());
  if (!button || event.newSize() == event.oldSize() || button->isSystemGraphic())
    return true;
  const ISize margin = childMargins();
  const long mx = margin.width(), my = margin.height();
  // With borders of 1, a 100 by 40 button puts the child from (11, 9) to (89, 31). If the button
  // is narrower than two margins the corners would cross, so min and max put them in order: a
  // width of 15 gives x from 4 to 11.
  const long w = std::max<long>(event.newSize().width() - mx, 0);
  const long h = std::max<long>(event.newSize().height() - my, 0);
  button->graphicControl()->moveSizeTo(IRectangle(IPoint(std::min(mx, w), std::min(my, h)),
                                                  IPoint(std::max(mx, w), std::max(my, h))));
  return true;
}

// ---- The private handler ----

IGraphicPushButtonHandler::IGraphicPushButtonHandler() = default;

IGraphicPushButtonHandler::~IGraphicPushButtonHandler() = default;

IGraphicPushButtonHandler& IGraphicPushButtonHandler::shared()
{
  static auto* handler = new IGraphicPushButtonHandler;  // never deleted: every button's
  return *handler;
}

IBase::Boolean IGraphicPushButtonHandler::dispatchHandlerEvent(IEvent& event)
{
  constexpr unsigned long enableMessage = 0x002D;
  auto* button = dynamic_cast<IGraphicPushButton*>(event.window());
  const unsigned long id = event.id();
  if (!button || (id != BM_SETHILITE && id != WM_SETWINDOWPARAMS && id != enableMessage &&
                  id != BM_SETDEFAULT))
    return false;
  if (id == BM_SETHILITE) {
    IIconControl* graphic = button->graphicControl();
    const IPoint at = graphic->position();
    const bool pressed = event.parameter1().asULong() != 0;
    // The shift is relative to the current position, so a press and its release must come in
    // pairs: (11, 9) goes to (12, 8) and back.
    graphic->moveTo(pressed ? IPoint(at.x() + 1, at.y() - 1) : IPoint(at.x() - 1, at.y() + 1));
  }
  // The default procedure may repaint the button at once; with the clip bit set that painting
  // leaves out the child's area. The event has then been processed, so true is returned.
  button->setStyle(button->style() | clipChildrenBit);
  defaultProcedure(event);
  button->setStyle(button->style() & ~clipChildrenBit);
  return true;
}
