// The operations of IWindow on its bound window: position, size, order,
// visibility, enabling, focus, style, window words, presentation spaces,
// colours, events, and the cursor over a window's children. Each reaches the
// window through the virtual handle(), so a window whose object outlived it
// raises "WinIsWindow" first.
#include <iwindow.hpp>

#include <idtorerr.hpp>
#include <iexchelp.hpp>
#include <iwcname.hpp>

#include <nexa/win.h>

namespace {

// Handed to the error and assertion macros of this file as the source name.
const char* const sourceName = "iwindow";

// The message of a typed event; a value outside the table raises.
unsigned long messageOf(IWindow::EventType eventType, const char* signature)
{
  // The order must follow EventType, since the value less one is the index: command (1) picks
  // WM_COMMAND at 0, character (4) picks WM_CHAR at 3.
  static constexpr unsigned long messages[] = {WM_COMMAND, WM_SYSCOMMAND, WM_HELP, WM_CHAR};
  const unsigned char type = eventType;
  // The check must precede the lookup: a cast value of 0 would index at -1, and 5 at 4, one past
  // the end.
  IASSERTPARM(type >= IWindow::command && type <= IWindow::character, sourceName, signature);
  return messages[type - IWindow::command];
}

// The reply of the calls below is ignored, as the window system's callers
// of these operations expect.
void setPosition(IWindow& window, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags)
{
  // The flags decide which arguments the window system reads, so callers pass 0 for the others.
  WinSetWindowPos(window.handle(), behind, x, y, cx, cy, flags);
}

}  // namespace

// These are the window system's own bits, so they combine with | and match what style() returns.
const unsigned long IWindow::noStyle = 0;
const unsigned long IWindow::visible = WS_VISIBLE;
const unsigned long IWindow::disabled = WS_DISABLED;
const unsigned long IWindow::clipChildren = WS_CLIPCHILDREN;
const unsigned long IWindow::clipSiblings = WS_CLIPSIBLINGS;
const unsigned long IWindow::parentClip = WS_PARENTCLIP;
const unsigned long IWindow::saveBits = WS_SAVEBITS;
const unsigned long IWindow::synchPaint = WS_SYNCPAINT;

// ---- Position, size and order ----

IWindow& IWindow::moveTo(const IPoint& position)
{
  // Without SWP_SIZE and SWP_ZORDER, the zeros for size and sibling are ignored, and the window
  // keeps both.
  setPosition(*this, 0, static_cast<LONG>(position.x()), static_cast<LONG>(position.y()), 0, 0,
              SWP_MOVE | SWP_NOADJUST);
  return *this;
}

IWindow& IWindow::sizeTo(const ISize& size)
{
  setPosition(*this, 0, 0, 0, static_cast<LONG>(size.width()), static_cast<LONG>(size.height()),
              SWP_SIZE | SWP_NOADJUST);
  return *this;
}

IWindow& IWindow::moveSizeTo(const IRectangle& rectangle)
{
  // The size is corner minus origin: (10, 20) to (110, 70) gives position (10, 20) and size 100 by
  // 50. Both flags in one call move and size the window in a single step.
  setPosition(*this, 0, static_cast<LONG>(rectangle.originX()),
              static_cast<LONG>(rectangle.originY()),
              static_cast<LONG>(rectangle.cornerX() - rectangle.originX()),
              static_cast<LONG>(rectangle.cornerY() - rectangle.originY()),
              SWP_MOVE | SWP_SIZE | SWP_NOADJUST);
  return *this;
}

IWindow& IWindow::positionBehindSiblings()
{
  setPosition(*this, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
  return *this;
}

IWindow& IWindow::positionOnSiblings()
{
  setPosition(*this, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  return *this;
}

IWindow& IWindow::positionBehindSibling(const IWindowHandle& sibling)
{
  // SWP_ZORDER alone changes only the order; the window lands directly behind the given sibling.
  setPosition(*this, sibling, 0, 0, 0, 0, SWP_ZORDER);
  return *this;
}

IPoint IWindow::position() const
{
  // Cleared first, so a query that fills nothing in yields (0, 0).
  SWP swp{};
  WinQueryWindowPos(handle(), &swp);
  return IPoint(swp.x, swp.y);
}

ISize IWindow::size() const
{
  SWP swp{};
  WinQueryWindowPos(handle(), &swp);
  return ISize(swp.cx, swp.cy);
}

IRectangle IWindow::rect() const
{
  SWP swp{};
  WinQueryWindowPos(handle(), &swp);
  // Adds the size to the position, the reverse of moveSizeTo: x 10 and cx 100 give corner 110. The
  // result can therefore be passed back to moveSizeTo.
  return IRectangle(swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy);
}

IPoint IWindow::mapPoint(const IPoint& point, const IWindowHandle& from, const IWindowHandle& to)
{
  // The mapping overwrites its input, so it works on a copy and the caller's point stays as it
  // was.
  POINTL mapped = point.asPOINTL();
  WinMapWindowPoints(from, to, &mapped, 1);
  return IPoint(mapped);
}

// ---- Visibility, enabling, focus, painting ----

IWindow& IWindow::show(Boolean show)
{
  WinShowWindow(handle(), show);
  return *this;
}

IWindow& IWindow::hide()
{
  // Goes through the virtual show, so a subclass that overrides show(Boolean) also gets the
  // hiding. disable() and disableUpdate() forward in the same way.
  return show(false);
}

IBase::Boolean IWindow::isVisible() const
{
  return WinIsWindowVisible(handle()) ? true : false;
}

IBase::Boolean IWindow::isShowing() const
{
  // Asks whether part of the window can be seen on the screen; a visible window wholly covered by
  // others is not showing.
  return WinIsWindowShowing(handle()) ? true : false;
}

IWindow& IWindow::enable(Boolean enable)
{
  WinEnableWindow(handle(), enable);
  return *this;
}

IWindow& IWindow::disable()
{
  return enable(false);
}

IBase::Boolean IWindow::isDisabled() const
{
  return WinIsWindowEnabled(handle()) != TRUE;
}

IWindow& IWindow::setFocus()
{
  WinSetFocus(HWND_DESKTOP, handle());
  return *this;
}

IBase::Boolean IWindow::hasFocus() const
{
  // Only the window itself counts: when one of its children has the focus, the answer is false.
  return WinQueryFocus(HWND_DESKTOP) == handle();
}

IWindow& IWindow::enableUpdate(Boolean enable)
{
  // This call repaints nothing itself. Changes made while updates were off appear once the window
  // is shown or painted again.
  WinEnableWindowUpdate(handle(), enable);
  return *this;
}

IWindow& IWindow::disableUpdate()
{
  return enableUpdate(false);
}

IWindow& IWindow::refresh(Boolean immediate)
{
  // The immediate form invalidates nothing, so it paints only areas already waiting. To repaint
  // everything at once, call refresh() and then refresh(true).
  if (immediate)
    WinUpdateWindow(handle());
  else
    WinInvalidateRect(handle(), nullptr, TRUE);
  return *this;
}

IWindow& IWindow::refresh(const IRectangle& area)
{
  const RECTL rectangle{static_cast<LONG>(area.originX()), static_cast<LONG>(area.originY()),
                        static_cast<LONG>(area.cornerX()), static_cast<LONG>(area.cornerY())};
  WinInvalidateRect(handle(), &rectangle, TRUE);
  return *this;
}

IWindow& IWindow::setSourceEmphasis(Boolean)
{
  return *this;
}

IWindow& IWindow::clearSourceEmphasis()
{
  return *this;
}

IBase::Boolean IWindow::isTabStop() const
{
  return false;
}

IWindowHandle IWindow::defaultPushButton() const
{
  return IWindowHandle(0);
}

IWindowHandle IWindow::matchForMnemonic(unsigned short) const
{
  return IWindowHandle(0);
}

// ---- Style and window words ----

IWindow& IWindow::setStyle(unsigned long style)
{
  // Replaces the whole style word. To change one bit, start from the present value, as in
  // setStyle(style() | clipChildren), or the other bits are lost.
  WinSetWindowULong(handle(), QWL_STYLE, static_cast<ULONG>(style));
  return *this;
}

unsigned long IWindow::style() const
{
  return WinQueryWindowULong(handle(), QWL_STYLE);
}

IBase::Boolean IWindow::isFrameWindow() const
{
  // Decided by the window's class name, not by the C++ type of its object.
  return IWindowClassName(handle()) == WC_FRAME;
}

IMessageQueueHandle IWindow::messageQueue() const
{
  // The queue the window belongs to, which need not be that of the calling thread.
  return IMessageQueueHandle(WinQueryWindowULong(handle(), QWL_HMQ));
}

unsigned long IWindow::windowULong(long index) const
{
  // Negative indexes such as QWL_STYLE name the system's words; others are byte offsets into the
  // window's extra data. A reply of 0 may be a stored 0 or a failed query.
  return WinQueryWindowULong(handle(), static_cast<LONG>(index));
}

unsigned short IWindow::windowUShort(long index) const
{
  return WinQueryWindowUShort(handle(), static_cast<LONG>(index));
}

IWindow& IWindow::setWindowData(long index, unsigned long value)
{
  // The type of the value picks the width written. A plain int such as 5 fits both overloads
  // equally and does not compile, so callers must pass an unsigned long or unsigned short.
  if (!WinSetWindowULong(handle(), static_cast<LONG>(index), static_cast<ULONG>(value))) {
    ITHROWGUIERROR("WinSetWindowULong", sourceName, "IWindow::setWindowData(long,unsigned long)",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return *this;
}

IWindow& IWindow::setWindowData(long index, unsigned short value)
{
  if (!WinSetWindowUShort(handle(), static_cast<LONG>(index), value)) {
    ITHROWGUIERROR("WinSetWindowUShort", sourceName, "IWindow::setWindowData(long,unsigned short)",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return *this;
}

// ---- Presentation spaces and colours ----

IPresSpaceHandle IWindow::presSpace() const
{
  HPS space = WinGetPS(handle());
  if (!space) {
    ITHROWGUIERROR("WinGetPS", sourceName, "IWindow::presSpace() const",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return IPresSpaceHandle(space);
}

const IWindow& IWindow::releasePresSpace(const IPresSpaceHandle& presSpace) const
{
  // Called only for its check: a window that is gone raises here, before the release is tried.
  handle();
  if (!WinReleasePS(presSpace)) {
    ITHROWLIBRARYERROR(30, sourceName, "IWindow::releasePresSpace(const IPresSpaceHandle&) const",
                       IExceptionHelper::invalidRequest, IException::recoverable);
  }
  return *this;
}

IColor IWindow::color(unsigned long id) const
{
  LONG rgb = 0;
  // The reply is the length found, so 0 means that neither the window nor its owners have the
  // parameter. Passing no flags leaves the inheritance on.
  if (!WinQueryPresParam(handle(), static_cast<ULONG>(id), 0, nullptr, sizeof rgb, &rgb, 0)) {
    ITHROWLIBRARYERROR(34, sourceName, "IWindow::color(unsigned long) const",
                       IExceptionHelper::invalidRequest, IException::recoverable);
  }
  // The value is packed with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8000
  // gives (255, 128, 0).
  return IColor(static_cast<unsigned char>((rgb >> 16) & 0xFF),
                static_cast<unsigned char>((rgb >> 8) & 0xFF), static_cast<unsigned char>(rgb & 0xFF));
}

IColor IWindow::color(unsigned long id, const IColor& defaultColor) const
{
  LONG rgb = 0;
  // A missing parameter is no error here, but a window that is gone still raises from handle().
  if (!WinQueryPresParam(handle(), static_cast<ULONG>(id), 0, nullptr, sizeof rgb, &rgb, 0))
    return defaultColor;
  return IColor(static_cast<unsigned char>((rgb >> 16) & 0xFF),
                static_cast<unsigned char>((rgb >> 8) & 0xFF), static_cast<unsigned char>(rgb & 0xFF));
}

IWindow& IWindow::setColor(unsigned long id, const IColor& color)
{
  LONG rgb = static_cast<LONG>(color.rgbValue());
  WinSetPresParam(handle(), static_cast<ULONG>(id), sizeof rgb, &rgb);
  return *this;
}

// ---- Events ----

IBase::Boolean IWindow::postEvent(unsigned long eventId, const IEventParameter1& parameter1,
                                  const IEventParameter2& parameter2) const
{
  // The true returned below tells nothing about the outcome of the post.
  handle().postEvent(eventId, parameter1, parameter2);
  return true;
}

IEventResult IWindow::sendEvent(unsigned long eventId, const IEventParameter1& parameter1,
                                const IEventParameter2& parameter2) const
{
  return handle().sendEvent(eventId, parameter1, parameter2);
}

IBase::Boolean IWindow::postEvent(const IEvent& event) const
{
  return postEvent(event.id(), event.parameter1(), event.parameter2());
}

IEventResult IWindow::sendEvent(const IEvent& event) const
{
  // The reply comes back only as the return value; the event passed in is not changed.
  return sendEvent(event.id(), event.parameter1(), event.parameter2());
}

IBase::Boolean IWindow::postEvent(EventType eventType, const IEventParameter1& parameter1,
                                  const IEventParameter2& parameter2) const
{
  // Checked first, so a window that is gone raises before a bad event type does.
  handle();
  return postEvent(
      messageOf(eventType, "IWindow::postEvent(EventType,const IEventParameter1&,const IEventParameter2&) const"),
      parameter1, parameter2);
}

IEventResult IWindow::sendEvent(EventType eventType, const IEventParameter1& parameter1,
                                const IEventParameter2& parameter2) const
{
  handle();
  return sendEvent(
      messageOf(eventType, "IWindow::sendEvent(EventType,const IEventParameter1&,const IEventParameter2&) const"),
      parameter1, parameter2);
}

// ---- Children ----

IWindowHandle IWindow::childAt(const ChildCursor& cursor) const
{
  // Reads only the cursor, not this window, so the answer belongs to the parent the cursor was
  // built with, and is 0 when it stands on no child.
  return cursor.child;
}

// Keeps the parent's handle, not its object, and opens nothing yet: the enumeration begins with
// setToFirst().
IWindow::ChildCursor::ChildCursor(IWindow& parent)
    : enumeration(0), child(0), parentHandle(parent.handle())
{
}

IWindow::ChildCursor::~ChildCursor() noexcept(false)
{
  // Inside a destructor the virtual call reaches this class's invalidate(), not a subclass's
  // override.
  runDestructorStep([this] { invalidate(); });
}

// An open enumeration whose cursor stands on a child is ended and begun
// again; one that ran past its last child only moves on (and so yields
// nothing until invalidate()).
IBase::Boolean IWindow::ChildCursor::setToFirst()
{
  // An enumeration cannot be rewound, so a cursor on, say, the second child must close it and open
  // a new one to reach the first again.
  if (enumeration && child)
    invalidate();
  if (!enumeration) {
    enumeration = WinBeginEnumWindows(parentHandle);
    if (!enumeration) {
      ITHROWGUIERROR("WinBeginEnumWindows", sourceName, "IWindow::ChildCursor::setToFirst()",
                     IExceptionHelper::accessError, IException::recoverable);
    }
  }
  // A new enumeration stands before its first child, so one step reaches the topmost one. With no
  // children this returns false and leaves the enumeration open.
  return setToNext();
}

IBase::Boolean IWindow::ChildCursor::setToNext()
{
  // Does not open an enumeration by itself: setToFirst() must come first, also after invalidate().
  if (!enumeration)
    return false;
  // Past the last child this stores 0, which makes isValid() false while the enumeration stays
  // open.
  child = WinGetNextWindow(enumeration);
  return child != 0;
}

IBase::Boolean IWindow::ChildCursor::isValid() const
{
  return child != 0;
}

void IWindow::ChildCursor::invalidate()
{
  // Makes repeated calls harmless, such as the destructor's after an explicit invalidate().
  if (!enumeration)
    return;
  if (!WinEndEnumWindows(enumeration)) {
    ITHROWGUIERROR("WinEndEnumWindows", sourceName, "IWindow::ChildCursor::invalidate()",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  // Cleared only after the end succeeded; when it raises, the cursor keeps its enumeration and a
  // later invalidate() tries again.
  enumeration = 0;
  child = 0;
}
