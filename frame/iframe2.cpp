// The frame window's operations: states and rectangles, modal showing,
// the icon, colours, border, client, frame controls, window list, flashing
// and the input method.
#include <iframe.hpp>

#include <iapp.hpp>
#include <iexchelp.hpp>
#include <ierrinfo.hpp>

#include <nexa/kernel.h>
#include <nexa/win.h>

#include <cstring>

namespace {

// Frame-window operations that send or post messages to the window, read and write its window
// words, or call the window system on its handle. Most take effect directly, whereas setClient()
// marks the layout as pending in flags and shows a visible frame again. Modal showing is split
// between showModally(), which runs the dialog loop, and dismiss(), which stores the result and
// ends that loop; the modal bit in flags tells dismiss() whether there is a loop to end. Where the
// outcome of a window-system call is checked, failure raises a recoverable exception.
constexpr const char* source = "iframe2";

// SWP holds an origin and a size while IRectangle takes two corners: x 10, y 20, cx 100, cy 50
// becomes (10, 20) to (110, 70).
IRectangle rectangleOf(const SWP& swp)
{
  return IRectangle(IPoint(swp.x, swp.y), IPoint(swp.x + swp.cx, swp.y + swp.cy));
}

struct AreaInfo {
  unsigned long presParam;
  long defaultColor;  // an IGUIColor value; -1: the background's rule
};

// Indexed by the ColorArea value, so the entries must keep the order of that enumeration: area 1
// takes PP_FOREGROUNDCOLOR with default 36. The last index is written into the test in areaInfo(),
// so a longer table needs a change there too.
constexpr AreaInfo kAreas[] = {
    {PP_BACKGROUNDCOLOR, -1},         {PP_FOREGROUNDCOLOR, 36},    {30, 17},
    {PP_DISABLEDBACKGROUNDCOLOR, -1}, {PP_ACTIVECOLOR, 40},        {PP_INACTIVECOLOR, 41},
    {PP_BORDERCOLOR, 34},  // the window frame's colour
};

const AreaInfo& areaInfo(unsigned long area, const char* signature)
{
  if (area > 6)
    ITHROWLIBRARYERROR(39, source, signature, IExceptionHelper::invalidParameter,
                       IException::recoverable);
  return kAreas[area];
}

}  // namespace

IFrameWindow& IFrameWindow::close()
{
  // Posted, so the call returns before the frame has handled WM_CLOSE.
  postEvent(WM_CLOSE);
  return *this;
}

IFrameWindow& IFrameWindow::maximize()
{
  // Sent, so the frame has handled the command by the time the call returns.
  sendEvent(WM_SYSCOMMAND, IEventParameter1(SC_MAXIMIZE), IEventParameter2(0ul));
  return *this;
}

IFrameWindow& IFrameWindow::minimize()
{
  sendEvent(WM_SYSCOMMAND, IEventParameter1(SC_MINIMIZE), IEventParameter2(0ul));
  return *this;
}

IFrameWindow& IFrameWindow::restore()
{
  // Posted, unlike maximize() and minimize(): isMinimized() and isMaximized() can still report the
  // old state right after this call.
  postEvent(WM_SYSCOMMAND, IEventParameter1(SC_RESTORE), IEventParameter2(0ul));
  return *this;
}

IBase::Boolean IFrameWindow::isMinimized() const
{
  return (style() & minimized.asUnsignedLong()) != 0;
}

IBase::Boolean IFrameWindow::isMaximized() const
{
  return (style() & maximized.asUnsignedLong()) != 0;
}

unsigned short IFrameWindow::frameWord(long index) const
{
  return windowUShort(index);
}

// The window words hold an origin and a size, not two corners, each in 16 bits: (10, 20) to (110,
// 70) is stored as 10, 20, 100, 50, and restoreRect() adds the size back to the origin.
IFrameWindow& IFrameWindow::setRestoreRect(const IRectangle& r)
{
  setWindowData(QWS_XRESTORE, static_cast<unsigned short>(r.originX()));
  setWindowData(QWS_YRESTORE, static_cast<unsigned short>(r.originY()));
  setWindowData(QWS_CXRESTORE, static_cast<unsigned short>(r.cornerX() - r.originX()));
  setWindowData(QWS_CYRESTORE, static_cast<unsigned short>(r.cornerY() - r.originY()));
  return *this;
}

IRectangle IFrameWindow::restoreRect() const
{
  const long x = frameWord(QWS_XRESTORE), y = frameWord(QWS_YRESTORE);
  return IRectangle(IPoint(x, y), IPoint(x + frameWord(QWS_CXRESTORE), y + frameWord(QWS_CYRESTORE)));
}

IRectangle IFrameWindow::maximizeRect() const
{
  SWP swp{};
  if (!WinGetMaxPosition(handle(), &swp))
    ITHROWGUIERROR("WinGetMaxPosition", source, "IFrameWindow::maximizeRect() const",
                   IExceptionHelper::accessError, IException::recoverable);
  return rectangleOf(swp);
}

IRectangle IFrameWindow::minimizeRect() const
{
  // Taken before the query, because the style is compared with it afterwards: a frame that was not
  // minimized gets the minimized bit cleared, so that asking for the rectangle does not change
  // what isMinimized() says.
  const bool wasMinimized = isMinimized();
  SWP swp{};
  if (!WinGetMinPosition(handle(), &swp, nullptr))
    ITHROWGUIERROR("WinGetMinPosition", source, "IFrameWindow::minimizeRect() const",
                   IExceptionHelper::accessError, IException::recoverable);
  if (!wasMinimized)
    const_cast<IFrameWindow*>(this)->setStyle(style() & ~minimized.asUnsignedLong());
  return rectangleOf(swp);
}

namespace {

IRectangle calcFrameRect(HWND frame, const IRectangle& r, bool client, const char* signature)
{
  RECTL rect{static_cast<LONG>(r.originX()), static_cast<LONG>(r.originY()),
             static_cast<LONG>(r.cornerX()), static_cast<LONG>(r.cornerY())};
  // The rectangle is converted in place. TRUE means that it is a frame rectangle and the client's
  // is wanted; FALSE goes the other way.
  if (!WinCalcFrameRect(frame, &rect, client ? TRUE : FALSE))
    ITHROWGUIERROR("WinCalcFrameRect", source, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  return IRectangle(IPoint(rect.xLeft, rect.yBottom), IPoint(rect.xRight, rect.yTop));
}

}  // namespace

IRectangle IFrameWindow::frameRectFor(const IRectangle& clientRect) const
{
  return calcFrameRect(handle(), clientRect, false,
                       "IFrameWindow::frameRectFor(const IRectangle&) const");
}

IRectangle IFrameWindow::clientRectFor(const IRectangle& frameRect) const
{
  return calcFrameRect(handle(), frameRect, true,
                       "IFrameWindow::clientRectFor(const IRectangle&) const");
}

IFrameWindow& IFrameWindow::moveSizeToClient(const IRectangle& clientRect)
{
  moveSizeTo(frameRectFor(clientRect));
  return *this;
}

// ---- Modal showing ----

unsigned long IFrameWindow::showModally()
{
  // A frame whose parent is also its owner is refused, and that includes a frame that has neither.
  if (!(parent() != owner()))
    IExceptionHelper::assertParameter("this->parent() != this->owner()",
                                      IEXCEPTION_LOCATION(source, "IFrameWindow::showModally()"));
  update();
  // Must be set before the loop starts, since dismiss() tests it: without it a dismissal would
  // just hide the frame and leave the loop running.
  flags |= modal;
  const IWindowHandle frame = handle();
  // A frame that was dismissed earlier still carries this mark, and WinProcessDlg would take it as
  // the end of the new showing too.
  setWindowData(QWS_FLAGS, static_cast<unsigned short>(frameWord(QWS_FLAGS) & ~FF_DLGDISMISSED));
  // This record lives on the stack, so it can still be read when the frame object is deleted
  // inside the loop. It links to the outer record, which lets showings of the same frame nest.
  ModalWatch watch{modalWatch, false, 0};
  modalWatch = &watch;
  struct Unwatch {
    IFrameWindow* frame;
    ModalWatch& watch;
    ~Unwatch()
    {
      // Runs on an exception as well. The outer record is put back only while the object exists;
      // otherwise this would write into a deleted frame.
      if (!watch.objectDeleted)
        frame->modalWatch = watch.outer;
    }
  } unwatch{this, watch};
  WinProcessDlg(frame);
  // A destroyed window closed the frame (result 2 unless a handler says
  // otherwise); an auto-delete object went with it and left its result.
  if (watch.objectDeleted)
    return watch.result;
  flags &= ~modal;
  return result();
}

unsigned long IFrameWindow::result() const
{
  return modalResult;
}

IFrameWindow& IFrameWindow::setResult(unsigned long value)
{
  modalResult = static_cast<std::uint32_t>(value);
  return *this;
}

IFrameWindow& IFrameWindow::dismiss(unsigned long value)
{
  // Stored before the loop is ended, because WinDismissDlg gets just the low 16 bits:
  // dismiss(70000) passes 4464 there, yet showModally() returns 70000 through result().
  setResult(value);
  if (flags & modal) {
    WinDismissDlg(handle(), static_cast<ULONG>(value & 0xFFFF));
    return *this;
  }
  // Without a modal loop, dismissing means hiding. If the hidden frame is still the active window,
  // the focus is handed on so that keyboard input does not stay with it.
  hide();
  if (WinQueryActiveWindow(HWND_DESKTOP) == handle()) {
    // The owner, else the parent, gets the focus: when it has an object.
    if (IWindow* next = owner())
      next->setFocus();
    else if (IWindow* up = parent())
      up->setFocus();
  }
  return *this;
}

IFrameWindow& IFrameWindow::postCommandToOwner(unsigned long id, unsigned char source,
                                               IBase::Boolean pointer)
{
  // The second parameter packs the pointer flag into the high word and the source into the low
  // one: source 1 with pointer true gives 65537. Without an owner object nothing is posted. The
  // parameter named source hides the file's constant here.
  if (IWindow* target = owner())
    target->postEvent(WM_COMMAND, IEventParameter1(id & 0xFFFF),
                      IEventParameter2(((pointer & 0xFFFFul) << 16) + (source & 0xFFul)));
  return *this;
}

// ---- Icon ----

IPointerHandle IFrameWindow::icon() const
{
  return IPointerHandle(sendEvent(WM_QUERYICON).asULong());
}

IFrameWindow& IFrameWindow::setIcon(const IPointerHandle& newIcon)
{
  sendEvent(WM_SETICON, IEventParameter1(newIcon.handleValue()), IEventParameter2(0ul));
  // The resource overloads also end in this method, so the window's icon and this member change
  // together.
  iconHandle = newIcon;
  return *this;
}

IFrameWindow& IFrameWindow::setIcon(const IResourceId& id)
{
  const IPointerHandle loaded =
      id.resourceLibrary().loadIcon(id.id(), (style() & frameIcon.asUnsignedLong()) == 0);
  setIcon(loaded);
  return *this;
}

IFrameWindow& IFrameWindow::setIcon(unsigned long id)
{
  return setIcon(IResourceId(id, IApplication::current().userResourceLibrary()));
}

// ---- Colours ----

IFrameWindow& IFrameWindow::setColor(ColorArea area, const IColor& color)
{
  const AreaInfo& info =
      areaInfo(area, "IFrameWindow::setColor(IFrameWindow::ColorArea,const IColor&)");
  // Qualified because the setColor() of this class hides the base one, which takes a presentation
  // parameter instead of an area.
  IWindow::setColor(info.presParam, color);
  return *this;
}

IColor IFrameWindow::color(ColorArea area) const
{
  const AreaInfo& info = areaInfo(area, "IFrameWindow::color(IFrameWindow::ColorArea) const");
  // The default is what IWindow::color() gets to fall back on. A value of -1 is resolved at each
  // call: a frame without a client, or a dialog frame, uses the dialog background, any other the
  // window background.
  long fallback = info.defaultColor;
  if (fallback < 0)
    fallback = ((flags & noClient) || isDialogFrame()) ? IGUIColor::dialogBackground
                                                       : IGUIColor::windowBackground;
  return IWindow::color(info.presParam, IGUIColor(IGUIColor::SysColor(fallback)));
}

// ---- Border ----

IFrameWindow& IFrameWindow::sendBorderSize(unsigned long width, unsigned long height)
{
  // Every border setter passes through here, so a frame without a sizing border is refused in one
  // place, and the message names setBorderSize() whichever setter was called.
  if (!(style() & sizingBorder.asUnsignedLong()))
    IExceptionHelper::assertParameter(
        "this->style() & IFrameWindow::sizingBorder.asUnsignedLong()",
        IEXCEPTION_LOCATION(source, "IFrameWindow::setBorderSize(unsigned short,unsigned short)"));
  sendEvent(WM_SETBORDERSIZE, IEventParameter1(width), IEventParameter2(height));
  return *this;
}

IFrameWindow& IFrameWindow::setBorderSize(unsigned short width, unsigned short height)
{
  return sendBorderSize(width, height);
}

IFrameWindow& IFrameWindow::setBorderSize(unsigned short size)
{
  return sendBorderSize(size, size);
}

IFrameWindow& IFrameWindow::setBorderSize(const ISize& size)
{
  return sendBorderSize(static_cast<unsigned long>(size.width()),
                        static_cast<unsigned long>(size.height()));
}

IFrameWindow& IFrameWindow::setBorderWidth(unsigned short width)
{
  // The message carries both dimensions, so the height in force is queried and sent back
  // unchanged; setBorderHeight() does the same with the width.
  return sendBorderSize(width, borderHeight());
}

IFrameWindow& IFrameWindow::setBorderHeight(unsigned short height)
{
  return sendBorderSize(borderWidth(), height);
}

ISize IFrameWindow::borderSize() const
{
  POINTL size{0, 0};
  // The frame writes its answer through the address in the first parameter. It has to be sent, not
  // posted, as size exists just for this call; if nothing is written the result is 0 by 0.
  sendEvent(WM_QUERYBORDERSIZE, IEventParameter1(reinterpret_cast<MPARAM>(&size)),
            IEventParameter2(0ul));
  return ISize(size.x, size.y);
}

unsigned long IFrameWindow::borderWidth() const
{
  return static_cast<unsigned short>(borderSize().width());
}

unsigned long IFrameWindow::borderHeight() const
{
  return static_cast<unsigned short>(borderSize().height());
}

// ---- Client and frame controls ----

IWindowHandle IFrameWindow::clientHandle() const
{
  // The client is found by its identifier among the frame's children, not through a stored
  // pointer, which is why setClient() has to give a new client FID_CLIENT.
  return IWindow::handleWithId(FID_CLIENT, handle());
}

IWindow* IFrameWindow::client() const
{
  return IWindow::windowWithHandle(clientHandle());
}

IFrameWindow& IFrameWindow::setClient(IWindow* newClient)
{
  const IWindowHandle old = clientHandle();
  // Noted before any change, since moving the old client away would lose the answer.
  const bool hadFocus = old && WinQueryFocus(HWND_DESKTOP) == HWND(old);
  const IWindowHandle replacement = newClient ? newClient->handle() : IWindowHandle(0);
  // Setting the same client again, or none where there is none, ends here without a repaint.
  if (replacement == old)
    return *this;
  // Read before updates are turned off; the same answer decides at the end whether the frame is
  // shown again.
  const bool wasVisible = isVisible();
  if (wasVisible)
    WinEnableWindowUpdate(handle(), FALSE);
  // The frame takes the focus first, so that it does not leave with the old client; the new client
  // then receives it.
  if (hadFocus)
    setFocus();
  // The old client is parked under the object window, not destroyed. It has to go before the new
  // one takes FID_CLIENT, or two children would answer to that identifier.
  if (old)
    WinSetParent(old, IWindow::objectWindow()->handle(), FALSE);
  if (newClient) {
    newClient->setParent(this);
    newClient->setWindowData(QWS_ID, static_cast<unsigned short>(FID_CLIENT));
    if (hadFocus)
      newClient->setFocus();
  }
  flags |= updatePending;
  if (wasVisible)
    show(true);
  return *this;
}

IWindowHandle IFrameWindow::frameControlHandle(const Style& style) const
{
  // Holds the addresses of the style constants, not copies, so their values are read when
  // compared. The three button styles share one control, FID_MINMAX, and a style that is not
  // listed, or a combination, gives a zero handle.
  static const struct {
    const Style* style;
    unsigned long id;
  } table[] = {{&hideButton, FID_MINMAX},         {&minimizeButton, FID_MINMAX},
               {&maximizeButton, FID_MINMAX},     {&horizontalScrollBar, FID_HORZSCROLL},
               {&verticalScrollBar, FID_VERTSCROLL}, {&menuBar, FID_MENU},
               {&titleBar, FID_TITLEBAR},         {&systemMenu, FID_SYSMENU}};
  for (const auto& entry : table)
    if (style == *entry.style)
      return IWindow::handleWithId(entry.id, handle());
  return IWindowHandle(0);
}

// ---- Window list ----

IFrameWindow& IFrameWindow::addToWindowList()
{
  // The frame must have a title bar; one without it is refused, even if it already has an entry.
  const IWindowHandle titleBarHandle = frameControlHandle(titleBar);
  if (!titleBarHandle)
    ITHROWGUIERROR("", source, "IFrameWindow::addToWindowList()", IExceptionHelper::accessError,
                   IException::recoverable);
  char title[MAXNAMEL + 2];
  // Filled with blanks so that a frame with an empty title bar gets a blank name. Otherwise the
  // frame's text replaces them, cut to MAXNAMEL characters and a terminator.
  std::memset(title, ' ', MAXNAMEL + 1);
  title[MAXNAMEL + 1] = '\0';
  if (WinQueryWindowTextLength(titleBarHandle) >= 1)
    WinQueryWindowText(handle(), MAXNAMEL + 1, title);

  const HSWITCH existing = WinQuerySwitchHandle(handle(), 0);
  if (existing) {
    // The present entry is read back first, so that changing it replaces the title and keeps the
    // other fields.
    SWCNTRL entry{};
    WinQuerySwitchEntry(existing, &entry);
    std::strcpy(entry.szSwtitle, title);
    if (WinChangeSwitchEntry(existing, &entry) != 0)
      ITHROWGUIERROR("WinChangeSwitchEntry", source, "IFrameWindow::addToWindowList()",
                     IExceptionHelper::accessError, IException::recoverable);
    return *this;
  }
  SWCNTRL entry{};
  entry.hwnd = handle();
  entry.hwndIcon = icon();
  entry.idProcess = IApplication::current().id();
  entry.uchVisibility = SWL_VISIBLE;
  entry.fbJump = SWL_JUMPABLE;
  std::strcpy(entry.szSwtitle, title);
  // A zero handle means failure here, whereas WinChangeSwitchEntry reports failure with a nonzero
  // value.
  if (!WinCreateSwitchEntry(WinQueryAnchorBlock(HWND_DESKTOP), &entry))
    ITHROWGUIERROR("WinCreateSwitchEntry", source, "IFrameWindow::addToWindowList()",
                   IExceptionHelper::accessError, IException::recoverable);
  return *this;
}

IFrameWindow& IFrameWindow::removeFromWindowList()
{
  // A frame that is not in the list is left as it is, so a second removal does nothing.
  if (const HSWITCH entry = WinQuerySwitchHandle(handle(), 0))
    if (WinRemoveSwitchEntry(entry) != 0)
      ITHROWGUIERROR("WinRemoveSwitchEntry", source, "IFrameWindow::removeFromWindowList()",
                     IExceptionHelper::accessError, IException::recoverable);
  return *this;
}

// ---- Flashing ----

IFrameWindow& IFrameWindow::beginFlashing()
{
  if (!WinFlashWindow(handle(), TRUE))
    ITHROWGUIERROR("WinFlashWindow", source, "IFrameWindow::beginFlashing()",
                   IExceptionHelper::accessError, IException::recoverable);
  return *this;
}

IFrameWindow& IFrameWindow::endFlashing()
{
  if (!WinFlashWindow(handle(), FALSE))
    ITHROWGUIERROR("WinFlashWindow", source, "IFrameWindow::endFlashing()",
                   IExceptionHelper::accessError, IException::recoverable);
  return *this;
}

IBase::Boolean IFrameWindow::isFlashing() const
{
  // Read from the window's own flag word, so there is no separate copy for beginFlashing() and
  // endFlashing() to maintain.
  return (frameWord(QWS_FLAGS) & FF_FLASHWINDOW) != 0;
}

IBase::Boolean IFrameWindow::isDialogFrame() const
{
  return (frameWord(QWS_FLAGS) & FF_DIALOGBOX) != 0;
}

// ---- Input method ----

IFrameWindow& IFrameWindow::enableInputMethod()
{
  CHAR ranges[12] = {};
  COUNTRYCODE country{};
  DosQueryDBCSEnv(sizeof ranges, &country, ranges);
  // The ranges come as pairs of lead-byte limits ended by two zeros. A zero first pair means that
  // the code page has no double-byte characters, so the module is not loaded.
  if (ranges[0] == 0 && ranges[1] == 0)
    return *this;
  IDynamicLinkLibrary module("qwnlsssc");
  auto bind = [&](const char* name) -> void* {
    try {
      IDynamicProcedure procedure(name, module);
      return procedure.address();
    } catch (const IException&) {
      return nullptr;  // an entry point that is not there is passed over
    }
  };
  typedef ULONG ImeControl(HAB, HWND, ULONG, PVOID);
  typedef ULONG ModeControl(HAB, HWND, ULONG, ULONG, PVOID);
  const HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
  // The entry points are looked up one by one, so a module that has just one of them still gets
  // that call.
  if (auto* ime = reinterpret_cast<ImeControl*>(bind("WIN32DBCSIMECONTROL"))) {
    ULONG record[2] = {16, 256};
    ime(hab, handle(), 2, record);
  }
  if (auto* mode = reinterpret_cast<ModeControl*>(bind("WIN32DBCSMODECONTROL"))) {
    USHORT word = 256;
    mode(hab, handle(), 2, 1, &word);
  }
  return *this;
}
