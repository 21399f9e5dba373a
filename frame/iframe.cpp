// The frame window: styles, construction, binding and destruction.
#include <iframe.hpp>

#include <iapp.hpp>
#include <iexchelp.hpp>
#include <ierrinfo.hpp>
#include <ifrmext.hpp>
#include <ifrmhdr.hpp>
#include <ithread.hpp>
#include <ititle.hpp>

#include <nexa/win.h>

#include <cstring>

namespace {

// Builds frame windows and binds each to its object, whether the window is made from a style,
// loaded from a dialog template or adopted by handle. New frames go through createFrame and
// create, templates through tryToLoadDialog, and all three paths meet in bindFrame, which attaches
// one shared handler before events start to flow. The flags word carries the state between these
// steps: handler attached, client known or absent, layout still owed. Layout is put off until the
// first show, so visibility is held back at creation and applied last.
constexpr const char* source = "iframe";

// The same bits as classDefaultStyle, kept as a separate number, so a change to one needs the
// other changed too. 0x6E808 is minimizeButton, maximizeButton, dbcsStatus, titleBar, systemMenu,
// sizingBorder and windowListEntry. The constexpr constructor lets it be set before dynamic
// initialization, so a static frame elsewhere can already read it.
IFrameWindow::Style currentDefault(0x6E808);
IWindow::SiblingOrder creationOrder = IWindow::SiblingOrder(0);

// Titles this long or longer go to the title bar after creation.
constexpr std::size_t kLongTitle = 60;

}  // namespace

const IFrameWindow::Style IFrameWindow::frameIcon(0x00000001);
const IFrameWindow::Style IFrameWindow::acceleratorTable(0x00000002);
const IFrameWindow::Style IFrameWindow::shellPosition(0x00000004);
const IFrameWindow::Style IFrameWindow::windowListEntry(0x00000008);
const IFrameWindow::Style IFrameWindow::noByteAlignment(0x00000010);
const IFrameWindow::Style IFrameWindow::noMoveWithOwner(0x00000020);
const IFrameWindow::Style IFrameWindow::systemModal(0x00000040);
const IFrameWindow::Style IFrameWindow::dialogBorder(0x00000080);
const IFrameWindow::Style IFrameWindow::border(0x00000100);
const IFrameWindow::Style IFrameWindow::menuBar(0x00000200);
const IFrameWindow::Style IFrameWindow::hideButton(0x00000400);
const IFrameWindow::Style IFrameWindow::sizingBorder(0x00000800);
const IFrameWindow::Style IFrameWindow::dialogBackground(0x00001000);
const IFrameWindow::Style IFrameWindow::systemMenu(0x00002000);
const IFrameWindow::Style IFrameWindow::titleBar(0x00004000);
const IFrameWindow::Style IFrameWindow::dbcsStatus(0x00008000);
const IFrameWindow::Style IFrameWindow::horizontalScrollBar(0x00010000);
const IFrameWindow::Style IFrameWindow::maximizeButton(0x00020000);
const IFrameWindow::Style IFrameWindow::minimizeButton(0x00040000);
const IFrameWindow::Style IFrameWindow::noWindow(0x00100000);
const IFrameWindow::Style IFrameWindow::verticalScrollBar(0x00200000);
const IFrameWindow::Style IFrameWindow::animate(0x00400000);
const IFrameWindow::Style IFrameWindow::maximized(0x00800000);
const IFrameWindow::Style IFrameWindow::minimized(0x01000000);
const IFrameWindow::Style IFrameWindow::classDefaultStyle(0x6E808);
// Drops the bits that travel as creation flags instead (title bar, menus, buttons, scroll bars,
// dialog background) and noWindow. dbcsStatus goes both ways: createFrame looks for it in the
// style word of an enclosing frame. The default 0x6E808 masks to 0x8808.
const unsigned long IFrameWindow::styleMask = 0xFFC889FF;

const unsigned long IFrameWindow::destroyOnClose = 0x01;
const unsigned long IFrameWindow::handlerAttached = 0x02;
const unsigned long IFrameWindow::modal = 0x04;
const unsigned long IFrameWindow::updatePending = 0x08;
// noClient and hasClient are a pair: neither set means not yet known, and code that sets one
// clears the other or first checks that both are off.
const unsigned long IFrameWindow::noClient = 0x10;
const unsigned long IFrameWindow::hasClient = 0x20;
const unsigned long IFrameWindow::closing = 0x40;

IFrameWindow::Style IFrameWindow::defaultStyle()
{
  return currentDefault;
}

// Default arguments are evaluated at each call, so this reaches later frames built without a
// style, and also the frame made when a dialog template is missing. Existing frames keep theirs.
void IFrameWindow::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

IWindow::SiblingOrder IFrameWindow::siblingCreateOrder()
{
  return creationOrder;
}

void IFrameWindow::setSiblingCreateOrder(SiblingOrder order)
{
  creationOrder = order;
}

// Made on the first call and then shared by the frames, so a frame may detach it but must not
// delete it.
IFrameHandler* IFrameWindow::defaultFrameHandler()
{
  static IFrameHandler* shared = new IFrameHandler;  // lives as long as the process
  return shared;
}

unsigned long IFrameWindow::frameCreationFlags(const Style& style)
{
  // Styles missing from this table, such as sizingBorder, yield no creation flag and act only
  // through the style word. The default style gives the title bar, system menu, minimize, maximize
  // and double-byte flags.
  static const struct {
    const Style* style;
    unsigned long flag;
  } table[] = {{&titleBar, FCF_TITLEBAR},           {&systemMenu, FCF_SYSMENU},
               {&menuBar, FCF_MENU},                {&minimizeButton, FCF_MINBUTTON},
               {&maximizeButton, FCF_MAXBUTTON},    {&verticalScrollBar, FCF_VERTSCROLL},
               {&horizontalScrollBar, FCF_HORZSCROLL}, {&hideButton, FCF_HIDEBUTTON},
               {&dialogBackground, FCF_DLGBACKGROUND}, {&dbcsStatus, FCF_DBCSSTATUS}};
  unsigned long flags = 0;
  for (const auto& entry : table)
    if (style.has(*entry.style))
      flags |= entry.flag;
  return flags;
}

IRectangle IFrameWindow::nextShellRect()
{
  SWP swp{};
  const ULONG rc = WinQueryTaskSizePos(WinQueryAnchorBlock(HWND_DESKTOP), 0, &swp);
  // 0x120B is let through like success; swp starts zeroed, so its fields are defined even if the
  // call filled in nothing.
  if (rc != 0 && rc != 0x120B)
    ITHROWGUIERROR("WinQueryTaskSizePos", source, "IFrameWindow::nextShellRect()",
                   IExceptionHelper::accessError, IException::recoverable);
  // Position and size become two corners: x 10, y 20, cx 300, cy 200 gives (10,20) and (310,220).
  return IRectangle(IPoint(swp.x, swp.y), IPoint(swp.x + swp.cx, swp.y + swp.cy));
}

// ---- Construction ----

IFrameWindow::IFrameWindow(const IResourceId& id, IWindow* parent, IWindow* owner,
                           const IRectangle& rect, const Style& style, const char* title)
{
  createFrame(id, style, parent, owner, rect, title);
}

IFrameWindow::IFrameWindow(const Style& style, const IResourceId& id)
{
  createFrame(id, style, nullptr, nullptr, nextShellRect(), nullptr);
}

IFrameWindow::IFrameWindow(const char* title, const IResourceId& id, const Style& style)
{
  createFrame(id, style, nullptr, nullptr, nextShellRect(), title);
}

IFrameWindow::IFrameWindow(const IResourceId& id, const Style& style)
{
  createFrame(id, style, nullptr, nullptr, nextShellRect(), nullptr);
}

IFrameWindow::IFrameWindow(const IWindowHandle& handle)
{
  // The window existed before this object. No client flag is set on this path, so bindFrame has to
  // ask for the client.
  setAutoDestroyWindow(false);
  bindFrame(handle);
}

IFrameWindow::IFrameWindow(const IResourceId& id, IWindow* parent, IWindow* owner)
{
  tryToLoadDialog(id, parent, owner);
}

IFrameWindow::IFrameWindow(const IResourceId& id, IWindow* owner)
{
  tryToLoadDialog(id, nullptr, owner);
}

IFrameWindow::IFrameWindow(unsigned long id)
{
  tryToLoadDialog(IResourceId(id, IApplication::current().userResourceLibrary()), nullptr, nullptr);
}

IFrameWindow::~IFrameWindow()
{
  // A modal loop still running on this object reads nothing of it again.
  for (ModalWatch* watch = modalWatch; watch; watch = watch->outer) {
    // Each enclosing loop has its own watch, so the whole chain is told, and the result is copied
    // out because modalResult dies with the object.
    watch->objectDeleted = true;
    watch->result = modalResult;
  }
  modalWatch = nullptr;
  // A noWindow frame returned from createFrame before any handler was attached, so the flag
  // decides whether there is one to remove.
  if (flags & handlerAttached) {
    removeHandler(defaultFrameHandler());
    flags &= ~handlerAttached;
  }
  // The records are the frame's; their windows are not.
  if (extensions) {
    ExtensionList::Cursor cursor(*extensions);
    for (extensions->setToFirst(cursor); cursor.isValid(); extensions->setToNext(cursor))
      delete extensions->elementAt(cursor);
    delete extensions;
  }
}

// Runs inside constructors, where virtual calls such as create and show resolve to this class; an
// override in a derived class is not reached.
void IFrameWindow::createFrame(const IResourceId& id, const Style& style, IWindow* parent,
                               IWindow* owner, const IRectangle& rect, const char* title)
{
  if (style.has(noWindow))
    return;
  const unsigned long frameStyle = style.asUnsignedLong() & styleMask;
  const IWindowHandle desktop = IWindow::desktopWindow()->handle();
  const IWindowHandle parentHandle = parent ? parent->handle() : desktop;
  const IWindowHandle ownerHandle = owner ? owner->handle() : IWindowHandle(0);
  const bool nested = parentHandle != desktop;

  FRAMECDATA data{sizeof(FRAMECDATA), static_cast<ULONG>(frameCreationFlags(style)),
                  static_cast<USHORT>(id.resourceLibrary().handle().handleValue()),
                  static_cast<USHORT>(id.id())};
  // Only the outermost frame gets the double-byte status area.
  for (IWindow* outer = parent; outer; outer = outer->parent())
    if (outer->isFrameWindow()) {
      // The walk ends at the nearest enclosing frame, whether or not it has the bit.
      if (nested && (outer->windowULong(QWL_STYLE) & dbcsStatus.asUnsignedLong()))
        data.flCreateFlags &= ~FCF_DBCSSTATUS;
      break;
    }

  // Room for a 256-character title and its terminating zero.
  char loaded[257];
  // The buffer is local, but title may point into it because it is used only until this method
  // returns. A title from the caller, even an empty one, skips the lookup; a failed lookup leaves
  // title null.
  std::memset(loaded, ' ', 256);
  loaded[256] = '\0';
  if (style.has(titleBar) && !title &&
      WinLoadString(WinQueryAnchorBlock(HWND_DESKTOP), id.resourceLibrary().handle(), id.id(),
                    sizeof loaded, loaded) > 0)
    title = loaded;

  // shellPosition overrides the caller's rectangle.
  const IRectangle where = style.has(shellPosition) ? nextShellRect() : rect;
  // The visible bit is withheld so that colours, pending layout and minimizing or maximizing are
  // settled before the show at the end.
  create(id.id(), title, frameStyle & ~(IWindow::visible | shellPosition.asUnsignedLong()),
         reinterpret_cast<const char*>(WC_FRAME), parentHandle, ownerHandle, where, &data, nullptr,
         siblingCreateOrder());

  if (style.has(dialogBackground)) {
    const IGUIColor dialog(IGUIColor::dialogBackground);
    setColor(background, dialog);
    setColor(disabledBackground, dialog);
  }
  // Makes the first show send WM_UPDATEFRAME.
  flags |= updatePending;
  if (nested && style.has(dbcsStatus))
    enableInputMethod();
  if (style.has(minimized))
    minimize();
  else if (style.has(maximized))
    maximize();
  if (style.asUnsignedLong() & IWindow::visible)
    show(true);
}

IWindowHandle IFrameWindow::create(unsigned long id, const char* text, unsigned long style,
                                   const char* windowClass, const IWindowHandle& parent,
                                   const IWindowHandle& owner, const IRectangle& initRect,
                                   const void* controlData, const void* presParams,
                                   SiblingOrder ordering)
{
  IThread::current().initializeQW(0);
  // A title of 59 characters is passed at creation; one of 60 is set afterwards.
  const bool passTitle = text && std::strlen(text) < kLongTitle;
  const IWindowHandle made = IWindow::create(id, passTitle ? text : nullptr, style, windowClass,
                                             parent, owner, initRect, controlData, presParams,
                                             ordering);
  // Settled before bindFrame, which then does not look for a client that has not been set yet.
  flags = (flags | hasClient) & ~noClient;
  bindFrame(made);
  if (text && !passTitle) {
    // The window system takes shorter titles at creation; the title object
    // sets this one and the window-list entry's.
    ITitle title(this);
    title.setTitleText(text, nullptr, 0);
  }
  return made;
}

// The flag is what makes the destructor detach the handler again, so the two are changed together.
void IFrameWindow::attachFrameHandler()
{
  addHandler(defaultFrameHandler());
  flags |= handlerAttached;
}

void IFrameWindow::bindFrame(const IWindowHandle& handle)
{
  // Attached before the object starts receiving events, so the frame handler misses none of them.
  attachFrameHandler();
  IWindow::startHandlingEventsFor(handle);
  if (!(flags & (noClient | hasClient)))
    flags |= clientHandle() ? hasClient : noClient;
}

// Only a missing template falls back to an ordinary frame, built with the current default style at
// the next shell position; other failures raise. A null parent means the desktop.
void IFrameWindow::tryToLoadDialog(const IResourceId& id, IWindow* parent, IWindow* owner)
{
  IThread::current().initializeQW(0);
  const HWND ownerHandle = owner ? HWND(owner->handle()) : HWND(0);
  const HWND parentHandle = parent ? HWND(parent->handle()) : HWND_DESKTOP;
  const HWND dialog = WinLoadDlg(parentHandle, ownerHandle, WinDefDlgProc,
                                 id.resourceLibrary().handle(), id.id(), nullptr);
  if (dialog) {
    flags = (flags | noClient) & ~hasClient;
    bindFrame(dialog);
    return;
  }
  // Read straight after the failed load, before another call can replace the error.
  IGUIErrorInfo error("WinLoadDlg");
  if (error.errorId() == PMERR_RESOURCE_NOT_FOUND) {
    createFrame(id, defaultStyle(), parent, owner, nextShellRect(), nullptr);
    return;
  }
  IExceptionHelper::throwErrorInfo(
      error,
      IEXCEPTION_LOCATION(source, "IFrameWindow::tryToLoadDialog(const IResourceId&,IWindow*,IWindow*)"),
      IExceptionHelper::accessError, IException::recoverable);
}

// ---- Showing and layout ----

IFrameWindow& IFrameWindow::show(Boolean show)
{
  if (show)
    update();
  IWindow::show(show);
  return *this;
}

IFrameWindow& IFrameWindow::update()
{
  if (flags & updatePending) {
    // Cleared before sending, so an update() called while the message is handled does not send it
    // again.
    flags &= ~updatePending;
    sendEvent(WM_UPDATEFRAME, IEventParameter1(0xFFFFFFFFul), IEventParameter2(0ul));
  }
  return *this;
}

// The bit is on in a new object, so only a call with false changes a fresh frame.
IFrameWindow& IFrameWindow::setDestroyOnClose(Boolean destroy)
{
  flags = destroy ? (flags | destroyOnClose) : (flags & ~destroyOnClose);
  return *this;
}

IBase::Boolean IFrameWindow::willDestroyOnClose() const
{
  return (flags & destroyOnClose) != 0;
}

IBase::Boolean IFrameWindow::isModal() const
{
  return (flags & modal) != 0;
}
