// iwindow.cpp: the window object: binding, the per-thread window set, the
// handler list, the primary-window rule, layout bits, the end of the window
// and of the object, the desktop and object-window objects.
#include <iwindow.hpp>

#include <iexchelp.hpp>
#include <ihandler.hpp>
#include <irect.hpp>
#include <ireslock.hpp>
#include <ithread.hpp>
#include <itrace.hpp>

#include "iwinintl.hpp"

#include <nexa/win.h>

#include <cstdio>
#include <exception>

namespace {

const char* const sourceName = "iwindow";

// One function for the windows of all threads; null means that no exception is handled here.
IExceptionFunction* installedExceptionFunction = nullptr;
IWindow::SiblingOrder siblingOrder = IWindow::behindSiblings;

// A number as its bytes, most significant first, without leading zero bytes
// but at least one, two upper-case hexadecimal digits per byte.
IString hexBytes(std::uint64_t value)
{
  char digits[2 * sizeof value + 1];
  int width = 2;
  // 0x1234 gives width 4 and "1234", 0x123 gives "0123", and 0 stays at width 2 and gives "00".
  // The width is tested before the shift, because shifting a 64-bit value by 64 would be
  // undefined.
  while (width < 16 && (value >> (4 * width)) != 0)
    width += 2;
  std::snprintf(digits, sizeof digits, "%0*llX", width, static_cast<unsigned long long>(value));
  return IString(digits);
}

// The name and text of the exception being handled, for the trace.
IString failureText()
{
  // Rethrows the current exception to sort it by type. Call it only from inside a catch block:
  // with no exception being handled, the bare throw ends the process.
  try {
    throw;
  } catch (const IException& exception) {
    return IString(exception.name()) + ": " + exception.text();
  } catch (...) {
    return "an exception that is no IException";
  }
}

HAB currentAnchorBlock()
{
  return static_cast<HAB>(IThread::current().anchorBlock());
}

}  // namespace

// ---- Construction and binding ------------------------------------------

IWindow::IWindow()
    : defaultProcedure(&WinDefWindowProc), boundHandle(0), windowId(0), flags(autoDestroyWindow),
      layoutBits(0), handlers(nullptr), fixedMinimumSize(-1, -1), activeDispatch(nullptr)
{
}

IWindow::IWindow(const IWindowHandle& hwnd) : IWindow()
{
  IASSERTPARM(hwnd!=0, sourceName, "IWindow::IWindow(const IWindowHandle&)");
  // Cleared before the binding is tried. The delegated constructor has already completed, so an
  // exception from adopt also runs the destructor, and that must not destroy a window the object
  // did not create.
  flags &= ~autoDestroyWindow;
  adopt(hwnd);
}

IWindow::IWindow(unsigned long id, IWindow* parentDialog) : IWindow()
{
  flags &= ~autoDestroyWindow;
  try {
    // Binding enters the object in the window set before steps that can still throw, so a failure
    // has to undo the entry before it is passed on.
    startHandlingEventsFor(id, parentDialog);
  } catch (...) {
    abandonBinding();
    throw;
  }
}

void IWindow::adopt(const IWindowHandle& windowHandle)
{
  try {
    startHandlingEventsFor(windowHandle);
  } catch (...) {
    abandonBinding();
    throw;
  }
}

void IWindow::abandonBinding()
{
  // The object never came to be: it must not stay findable, and losing it
  // must not end the thread's message loop.
  flags &= ~primaryWindow;
  // With the mark cleared, leaveWindowSet returns before it looks for other primary windows and
  // posts WM_QUIT.
  leaveAndDropEmptySet();
}

// Binds in a fixed order: handle, set entry, window data, and the window procedure last. The
// handle must not be bound to another object in the calling thread's set.
IWindow& IWindow::startHandlingEventsFor(const IWindowHandle& windowHandle)
{
  IASSERTPARM((windowHandle!=0 && windowWithHandle(windowHandle)==0), sourceName,
              "IWindow::startHandlingEventsFor(const IWindowHandle&)");
  // The set reads its key from this field in place, so the handle must be stored before the object
  // is added.
  boundHandle = windowHandle;
  windowSet()->add(this);
  flags |= inWindowSet;
  // A handle that names no window leaves the object findable in the set, but nothing is subclassed
  // and the default procedure stays as it was.
  if (!WinIsWindow(currentAnchorBlock(), windowHandle))
    return *this;
  windowId = WinQueryWindowUShort(windowHandle, QWS_ID);
  applyPrimaryRule(WinQueryWindow(windowHandle, QW_PARENT), WinQueryWindow(windowHandle, QW_OWNER));
  setLayoutDistorted(layoutBound | layoutColorChanged | layoutFontChanged, 0);
  // From here on messages arrive at the library's procedure, which finds the object through the
  // set; that is why the entry was made earlier.
  IWinProc* pfnwpDefault = WinSubclassWindow(windowHandle, &_pfnwpZUWinProc);
  // If the previous procedure were the library's own, callDefaultProcedure would call back into it
  // without end.
  IASSERTSTATE(pfnwpDefault && pfnwpDefault!=_pfnwpZUWinProc, sourceName,
               "IWindow::startHandlingEventsFor(const IWindowHandle&)");
  defaultProcedure = pfnwpDefault;
  return *this;
}

IWindow& IWindow::startHandlingEventsFor(unsigned long id, IWindow* parentDialog)
{
  IASSERTPARM(id!=0 && parentDialog!=0, sourceName,
              "IWindow::startHandlingEventsFor(unsigned long,IWindow*)");
  IWindowHandle item = handleWithId(id, parentDialog->handle());
  if (item == 0)
    ITHROWGUIERROR("WinWindowFromID", sourceName,
                   "IWindow::startHandlingEventsFor(unsigned long,IWindow*)",
                   IExceptionHelper::accessError, IException::recoverable);
  return startHandlingEventsFor(item);
}

// Makes the window only; no object is bound to it here. The rectangle's corners are turned into a
// size: from (10, 20) to (110, 70) the window is 100 wide and 50 high.
IWindowHandle IWindow::create(unsigned long id, const char* text, unsigned long style,
                              const char* windowClass, const IWindowHandle& parent,
                              const IWindowHandle& owner, const IRectangle& initRect,
                              const void* controlData, const void* presParams,
                              SiblingOrder ordering)
{
  HWND created = WinCreateWindow(
    parent, windowClass, text, static_cast<ULONG>(style), initRect.originX(), initRect.originY(),
    initRect.cornerX() - initRect.originX(), initRect.cornerY() - initRect.originY(), owner,
    ordering == behindSiblings ? HWND_BOTTOM : HWND_TOP, static_cast<ULONG>(id),
    const_cast<void*>(controlData), const_cast<void*>(presParams));
  if (created == 0) {
    // The error text shows the low 16 bits of the class argument: 0xFFFF0003 appears as Class=3.
    // For a class given by name they are merely part of the name's address.
    const auto classNumber = static_cast<unsigned long>(
      reinterpret_cast<std::uintptr_t>(windowClass) & 0xFFFFu);
    IString callName = IString("WinCreateWindow: Id=") + IString(id) + " Class=" +
                       IString(classNumber);
    ITHROWGUIERROR(static_cast<const char*>(callName), sourceName,
                   "IWindow::create(unsigned long,const char*,unsigned long,const char*,const "
                   "IWindowHandle&,const IWindowHandle&,const IRectangle&,const void*,const "
                   "void*,IWindow::SiblingOrder)",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return created;
}

// ---- The end -----------------------------------------------------------

IWindow::~IWindow() noexcept(false)
{
  // A handler may delete the object while dispatches on it are running:
  // they must not touch it again.
  for (DispatchFrame* frame = activeDispatch; frame; frame = frame->outer) {
    // DispatchScope and walkHandlers test this mark before they use the window again.
    frame->objectDeleted = true;
    frame->nextHandler = nullptr;
  }
  activeDispatch = nullptr;
  forgetItemProvider();
  try {
    if (handlers) {
      IResourceLock lock(windowSetLock());
      handlers->removeAll();
      delete handlers;
      handlers = nullptr;
    }
    if (WinIsWindow(currentAnchorBlock(), boundHandle)) {
      // Has to come while the window still exists: setLayoutDistorted asks for the parent through
      // handle(), which throws once the window is gone.
      IWindow::setLayoutDistorted(layoutDestroying, 0);
      if (flags & autoDestroyWindow) {
        if (!(flags & windowDestroyed)) {
          // Set before the call, since WM_DESTROY is dispatched to this object while
          // WinDestroyWindow runs. With the mark up, processAfterHandlers does not schedule a
          // second deletion. An object deleted because of WM_DESTROY arrives here already marked
          // and skips the call.
          flags |= windowDestroyed;
          WinDestroyWindow(boundHandle);
        }
      } else if (defaultProcedure && defaultProcedure != &_pfnwpZUWinProc) {
        // The window outlives the object, so it gets its former procedure back and its messages no
        // longer pass through the library.
        if (!WinSubclassWindow(boundHandle, defaultProcedure))
          ITHROWGUIERROR("WinSubclassWindow", sourceName, "IWindow::~IWindow()",
                         IExceptionHelper::accessError, IException::recoverable);
      }
    }
  } catch (...) {
    // The object is gone whatever failed (also an exception that a window
    // procedure let out of WinDestroyWindow): it must not stay findable.
    leaveAndDropEmptySet();
    // The exception caught here is no longer counted, so a number above 0 means that another one
    // is unwinding the stack. Letting a second one out of the destructor then would end the
    // process.
    if (std::uncaught_exceptions() == 0)
      throw;
    ITRACE_TEXT(IString("IWindow::~IWindow() while unwinding: ") + failureText());
    return;
  }
  leaveAndDropEmptySet();
}

// Works on the calling thread's set, so an object has to be given up on the thread that bound it.
void IWindow::leaveAndDropEmptySet()
{
  leaveWindowSet();
  // An object made findable by addToWindowSet is not marked as in the set;
  // the routing cache must forget it all the same.
  windowprocedure::forget();
  IThread& thread = IThread::current();
  WindowSet* set = thread.windowList();
  if (set && set->isEmpty()) {
    // The thread lets go of the set before it is deleted; the next binding makes a new one through
    // windowSet().
    thread.setWindowList(nullptr);
    delete set;
  }
}

void IWindow::leaveWindowSet()
{
  // Makes a second call harmless: WM_DESTROY takes the object out of the set, and the destructor
  // comes here again later.
  if (!(flags & inWindowSet))
    return;
  try {
    // Searches by the bound handle, which must therefore not have changed since the object was
    // added.
    windowSet()->removeElementWithKey(boundHandle);
    flags &= ~inWindowSet;
  } catch (const IException&) {
    ITRACE_TEXT("Attempt to destroy window not in set.");
  }
  windowprocedure::forget();
  // Only the loss of a primary window can end the message loop, and only on a thread that is
  // running one.
  if (!isPrimaryWindow() || !IThread::current().isInMsgLoop())
    return;
  WindowSet& set = *windowSet();
  WindowSet::Cursor cursor(set);
  // This object is out of the set by now, so the walk meets only the others. With two primary
  // windows, the first to go finds the second and nothing is posted; when the second goes, WM_QUIT
  // follows.
  for (set.setToFirst(cursor); cursor.isValid(); set.setToNext(cursor))
    if (set.elementAt(cursor)->isPrimaryWindow())
      return;
  IThread::current().messageQueue().postEvent(WM_QUIT, 0, 0);
}

// ---- Flags, default procedure -----------------------------------------

IWindow& IWindow::setAutoDeleteObject(Boolean autoDelete)
{
  // Read when WM_DESTROY has passed the handlers. The deletion itself waits for the end of the
  // outermost dispatch on the object.
  flags = autoDelete ? (flags | autoDeleteObject) : (flags & ~autoDeleteObject);
  return *this;
}

IWindow& IWindow::setAutoDestroyWindow(Boolean autoDestroy)
{
  // Read by the destructor: when on, it destroys the window; when off, the window stays and gets
  // its default procedure back.
  flags = autoDestroy ? (flags | autoDestroyWindow) : (flags & ~autoDestroyWindow);
  return *this;
}

IWinProc* IWindow::setDefaultProcedure(IWinProc* procedure)
{
  IWinProc* previous = defaultProcedure;
  // Null is accepted: callDefaultProcedure then falls back on WinDefWindowProc. The destructor
  // also uses this value when it restores the procedure of a window that stays.
  defaultProcedure = procedure;
  return previous;
}

IWindow& IWindow::callDefaultProcedure(IEvent& event)
{
  IWinProc* procedure = defaultProcedure ? defaultProcedure : &WinDefWindowProc;
  event.setResult(procedure(event.handle(), static_cast<ULONG>(event.id()),
                            event.parameter1().asULong(), event.parameter2().asULong()));
  return *this;
}

// ---- Handler list --------------------------------------------------------

IWindow& IWindow::addHandler(IHandler* pshNew)
{
  IASSERTPARM(pshNew != 0, sourceName, "IWindow::addHandler(IHandler*)");
  IResourceLock lock(windowSetLock());
  if (!handlers)
    handlers = new HandlerList(10);
  // A count of 0 means that no window holds the handler, which saves the search. A handler already
  // in this list keeps its place and is not counted again.
  if (pshNew->windowCount != 0) {
    HandlerList::Cursor cursor(*handlers);
    for (handlers->setToFirst(cursor); cursor.isValid(); handlers->setToNext(cursor))
      if (handlers->elementAt(cursor) == pshNew)
        return *this;
  }
  handlers->addAsFirst(pshNew);
  // Counted after the insertion, so that an exception from adding leaves the count right.
  ++pshNew->windowCount;
  return *this;
}

IWindow& IWindow::removeHandler(IHandler* handler)
{
  // The list is made under the window-set lock: read it under it too.
  IResourceLock lock(windowSetLock());
  if (!handlers)
    return *this;
  HandlerList::Cursor cursor(*handlers);
  for (handlers->setToFirst(cursor); cursor.isValid(); handlers->setToNext(cursor)) {
    if (handlers->elementAt(cursor) != handler)
      continue;
    // A walk about to offer the event to this handler moves on past it.
    for (DispatchFrame* frame = activeDispatch; frame; frame = frame->outer) {
      // Nested dispatches each have a position of their own, so all frames are checked. This must
      // precede removeAt, because nodeAfter reads the node that is about to go.
      if (frame->nextHandler && frame->nextHandler->element == handler)
        frame->nextHandler = HandlerList::nodeAfter(frame->nextHandler);
    }
    handlers->removeAt(cursor);
    --handler->windowCount;
    // addHandler keeps a handler from standing twice in a list, so one removal is enough, and the
    // cursor is not used after it.
    break;
  }
  return *this;
}

void IWindow::removeHandlerFromAllWindows(IHandler* handler)
{
  // The thread's own set only, and none is made for a thread without one.
  WindowSet* set = IThread::current().windowList();
  if (!set || set->isEmpty())
    return;
  WindowSet::Cursor cursor(*set);
  // The handler's count ends the walk as soon as no window holds it any more. Removing handlers
  // leaves the window set itself unchanged, so the cursor stays usable.
  for (set->setToFirst(cursor); cursor.isValid() && handler->windowCount != 0;
       set->setToNext(cursor))
    set->elementAt(cursor)->removeHandler(handler);
}

// ---- Relatives, primary rule ---------------------------------------------

unsigned long IWindow::id() const
{
  // Asks the window for its present id; windowId keeps the one read at binding.
  return WinQueryWindowUShort(handle(), QWS_ID);
}

// The desktop and object-window objects are compared first because they are made without entering
// a window set. Any other window yields null unless it has an object in the calling thread's set.
IWindow* IWindow::relative(HWND relativeHandle)
{
  if (relativeHandle == 0)
    return nullptr;
  if (relativeHandle == desktopWindow()->handle())
    return desktopWindow();
  if (relativeHandle == objectWindow()->handle())
    return objectWindow();
  return windowWithHandle(relativeHandle);
}

IWindow* IWindow::parent() const
{
  return relative(WinQueryWindow(handle(), QW_PARENT));
}

IWindow* IWindow::owner() const
{
  return relative(WinQueryWindow(handle(), QW_OWNER));
}

void IWindow::applyPrimaryRule(HWND parentHandle, HWND ownerHandle)
{
  const HWND desktop = desktopWindow()->handle();
  // A top-level window owned by another application window is not primary, so closing it does not
  // count towards ending the message loop.
  if (parentHandle == desktop && (ownerHandle == 0 || ownerHandle == desktop))
    flags |= primaryWindow;
  else
    flags &= ~primaryWindow;
}

IWindow& IWindow::setParent(const IWindow* newParent)
{
  IASSERTPARM(newParent != 0, sourceName, "IWindow::setParent(const IWindow*)");
  const IWindowHandle window = handle();
  const IWindowHandle parentHandle = newParent->handle();
  WinSetParent(window, parentHandle, TRUE);
  // The mark depends on parent and owner together, so changing either one means judging both
  // again.
  applyPrimaryRule(parentHandle, WinQueryWindow(window, QW_OWNER));
  return *this;
}

IWindow& IWindow::setOwner(const IWindow* newOwner)
{
  const IWindowHandle window = handle();
  // Unlike the parent, the owner may be null: handle 0 leaves the window without one.
  const HWND ownerHandle = newOwner ? static_cast<HWND>(newOwner->handle()) : 0;
  WinSetOwner(window, ownerHandle);
  applyPrimaryRule(WinQueryWindow(window, QW_PARENT), ownerHandle);
  return *this;
}

// ---- Handle, texts -------------------------------------------------------

IWindowHandle IWindow::handle() const
{
  // Checked at every call, since the window can vanish while the object lives. isValid answers the
  // same question without throwing.
  if (!WinIsWindow(currentAnchorBlock(), boundHandle))
    ITHROWGUIERROR("WinIsWindow", sourceName, "IWindow::handle() const",
                   IExceptionHelper::accessError, IException::recoverable);
  return boundHandle;
}

IBase::Boolean IWindow::isValid() const
{
  return WinIsWindow(currentAnchorBlock(), boundHandle) ? true : false;
}

IString IWindow::shortText() const
{
  // Uses the stored handle and id, not handle() and id(), so the text can also be made for an
  // object whose window is gone.
  return IString("IWindowHandle(") + hexBytes(boundHandle.handleValue()) + "), Id(" +
         IString(static_cast<unsigned long>(windowId)) + ")";
}

IString IWindow::debugText() const
{
  return shortText() + ", IHandler(" + hexBytes(reinterpret_cast<std::uintptr_t>(handlers)) +
         "), SubclassProc(" + hexBytes(reinterpret_cast<std::uintptr_t>(defaultProcedure)) + ")";
}

// ---- Layout ----------------------------------------------------------------

IWindow& IWindow::setLayoutDistorted(unsigned long layoutAttributesOn,
                                     unsigned long layoutAttributesOff)
{
  const auto on = static_cast<std::uint32_t>(layoutAttributesOn);
  // Bits are switched off first and on second, so a bit named in both arguments ends up set.
  layoutBits = (layoutBits & ~static_cast<std::uint32_t>(layoutAttributesOff)) | on;
  std::uint32_t toParent = 0;
  if (on & layoutBound)
    toParent |= layoutChildBound;
  if (on & layoutDestroying)
    toParent |= layoutChildDestroying;
  IWindow* parentWindow = parent();
  // The desktop and object windows take no layout bits, which ends the climb at a top-level
  // window.
  const bool parentTakesBits =
    parentWindow && parentWindow != desktopWindow() && parentWindow != objectWindow();
  // During binding the parent already learns of the child through layoutChildBound, so the font
  // change is not reported as well.
  if ((on & layoutFontChanged) && !(on & layoutBound)) {
    if (parentTakesBits && owner() == parentWindow) {
      char font[16];
      // With inheritance off, an answer of 0 means that the window has no font of its own. Only
      // that matters; the font text is not used.
      if (WinQueryPresParam(handle(), PP_FONTNAMESIZE, 0, nullptr, sizeof font, font,
                            QPF_NOINHERIT) == 0)
        toParent |= layoutChildFontChanged;
    }
    layoutBits &= ~static_cast<std::uint32_t>(layoutChildFontChanged);
  }
  if (on & layoutMinimumSizeChanged)
    toParent |= layoutChildMinimumSizeChanged;
  // The parent's bits are set by the same method, so it decides in turn what its own parent hears.
  if (toParent != 0 && parentTakesBits)
    parentWindow->setLayoutDistorted(toParent, 0);
  return *this;
}

IBase::Boolean IWindow::isLayoutDistorted(unsigned long layoutAttribute) const
{
  // Given several bits, answers true when at least one of them is set.
  return (layoutBits & static_cast<std::uint32_t>(layoutAttribute)) != 0;
}

IWindow& IWindow::setMinimumSize(const ISize& size)
{
  fixedMinimumSize = size;
  return setLayoutDistorted(layoutMinimumSizeChanged, 0);
}

ISize IWindow::minimumSize() const
{
  // The constructor's (-1, -1) stands for no fixed size. Both values must be -1; setting that pair
  // again returns to the calculated size.
  if (fixedMinimumSize.width() == -1 && fixedMinimumSize.height() == -1)
    return calcMinimumSize();
  return fixedMinimumSize;
}

ISize IWindow::calcMinimumSize() const
{
  return ISize(100, 100);
}

// ---- Exceptions ------------------------------------------------------------

IBase::Boolean IWindow::handleException(IException& exception, IEvent& event)
{
  // True lets the walk go on with the next handler; false makes walkHandlers log the exception and
  // throw it.
  if (installedExceptionFunction)
    return installedExceptionFunction->handleException(exception, event);
  return false;
}

IExceptionFunction* IWindow::setExceptionFunction(IExceptionFunction* function)
{
  IExceptionFunction* previous = installedExceptionFunction;
  // The function is not owned: the former one is handed back undeleted, and the new one must live
  // as long as it is installed.
  installedExceptionFunction = function;
  return previous;
}

IExceptionFunction* IWindow::exceptionFunction()
{
  return installedExceptionFunction;
}

IWindow::SiblingOrder IWindow::defaultOrdering()
{
  return siblingOrder;
}

void IWindow::setDefaultOrdering(SiblingOrder ordering)
{
  siblingOrder = ordering;
}

// ---- The window set ----------------------------------------------------

IWindow::WindowSet* IWindow::windowSet()
{
  // Makes the set on first use, so it is meant for entering and removing objects; searches read
  // windowList() and leave a thread without a set as it is.
  IThread& thread = IThread::current();
  WindowSet* set = thread.windowList();
  if (!set) {
    set = new WindowSet(300);
    thread.setWindowList(set);
  }
  return set;
}

IPrivateResource& IWindow::windowSetLock()
{
  // Held through a pointer, so no destructor runs for it at exit and windows destroyed that late
  // can still take the lock.
  static IPrivateResource* lock = new IPrivateResource;
  return *lock;
}

// A thread without a set has no objects: a lookup makes none, since only the
// destructor of a thread's last window object frees it.
IWindow* IWindow::windowWithHandle(const IWindowHandle& handle)
{
  WindowSet* set = IThread::current().windowList();
  if (!set)
    return nullptr;
  WindowSet::Cursor cursor(*set);
  return set->locateElementWithKey(handle, cursor) ? set->elementAt(cursor) : nullptr;
}

// A null owner matches a window without an owner and also one whose owner has no object on this
// thread, since owner() answers null for both. Among several matches the lowest handle wins.
IWindow* IWindow::windowWithId(unsigned long id, const IWindow* owner)
{
  WindowSet* existing = IThread::current().windowList();
  if (!existing)
    return nullptr;
  WindowSet& set = *existing;
  WindowSet::Cursor cursor(set);
  for (set.setToFirst(cursor); cursor.isValid(); set.setToNext(cursor)) {
    IWindow* window = set.elementAt(cursor);
    // An object may stand in the set for a handle that names no window
    // (adopted so, or its window destroyed): it has no id to compare.
    if (window->isValid() && window->id() == id && window->owner() == owner)
      return window;
  }
  return nullptr;
}

IWindowHandle IWindow::handleWithId(unsigned long id, const IWindowHandle& parent)
{
  IASSERTPARM(parent!=0, sourceName, "IWindow::handleWithId(unsigned long,const IWindowHandle&)");
  return WinWindowFromID(parent, static_cast<ULONG>(id));
}

void IWindow::addToWindowSet(IWindow* window, const IWindowHandle& handle)
{
  IASSERTPARM(window!=0, sourceName, "IWindow::addToWindowSet(IWindow*,const IWindowHandle&)");
  if (!WinIsWindow(currentAnchorBlock(), handle))
    ITHROWGUIERROR("WinIsWindow", sourceName,
                   "IWindow::addToWindowSet(IWindow*,const IWindowHandle&)",
                   IExceptionHelper::accessError, IException::recoverable);
  IResourceLock lock(windowSetLock());
  // The set is ordered by this field, so an object already entered under another handle has to be
  // removed before it comes here.
  window->boundHandle = handle;
  // An object entered earlier for the same handle gives way. The inWindowSet mark is not set, so
  // leaveWindowSet does nothing for this object and removeFromWindowSet has to take it out.
  windowSet()->addOrReplaceElementWithKey(window);
}

void IWindow::removeFromWindowSet(IWindow* window)
{
  IASSERTPARM(window!=0, sourceName, "IWindow::removeFromWindowSet(IWindow*)");
  {
    IResourceLock lock(windowSetLock());
    windowSet()->removeElementWithKey(window->boundHandle);
  }
  // Without this a cached route could still lead messages to the object just removed.
  windowprocedure::forget();
}

IWindow* IWindow::desktopWindow()
{
  static IWindow* desktop = new ISystemDesktopWindow;
  return desktop;
}

IWindow* IWindow::objectWindow()
{
  // The constructor asks for the desktop's handle, so the desktop object is made first if it does
  // not exist yet.
  static IWindow* object = new ISystemObjectWindow;
  return object;
}

// ---- The desktop and object-window objects -----------------------------

ISystemDesktopWindow::ISystemDesktopWindow()
    : desktopHandle(WinQueryDesktopWindow(currentAnchorBlock(), 0))
{
}

ISystemDesktopWindow::~ISystemDesktopWindow() = default;

// The bound handle of this object stays 0, so the inherited handle() would throw. The handle
// obtained at construction is answered unchecked.
IWindowHandle ISystemDesktopWindow::handle() const
{
  return desktopHandle;
}

ISystemObjectWindow::ISystemObjectWindow()
    : objectHandle(WinQueryObjectWindow(IWindow::desktopWindow()->handle()))
{
}

ISystemObjectWindow::~ISystemObjectWindow() = default;

// Answers its own stored handle for the same reason as the desktop object.
IWindowHandle ISystemObjectWindow::handle() const
{
  return objectHandle;
}
