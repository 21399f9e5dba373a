// iwindisp.cpp: the library's window procedure, its routing cache, and the
// dispatch of an event to a window's handlers.
#include <iwindow.hpp>

#include <icritsec.hpp>
#include <iexchelp.hpp>
#include <ihandler.hpp>

#include "iwinintl.hpp"

#include <nexa/win.h>

#include <cstdint>

namespace {

// The result of the window procedure's last lookup, process-wide. A plain
// entry (control id 0) names the object of the window `handle`; a control
// entry names the object of the notifying control (`window`, may be null)
// and of the window that received the notification (`owner`). Handle 0
// matches nothing. Read and written only inside the process critical
// section, which is held for the compare or the store alone.
struct RoutingCache {
  IWindow* window = nullptr;
  IWindow* owner = nullptr;
  HWND handle = 0;
  std::uint32_t controlId = 0;
};
RoutingCache routingCache;

// Where a control's notification goes: the control's object first, then the
// object of the window that received it.
struct ControlRoute {
  IWindow* control = nullptr;
  IWindow* owner = nullptr;
};

bool isControlNotification(ULONG msg)
{
  return msg == WM_CONTROL || msg == WM_DRAWITEM || msg == WM_MEASUREITEM;
}

ControlRoute cachedControlRoute(HWND hwnd, std::uint32_t controlId, bool& hit)
{
  ICritSecLock lock;
  hit = routingCache.handle == hwnd && routingCache.controlId != 0 &&
        routingCache.controlId == controlId;
  return hit ? ControlRoute{routingCache.window, routingCache.owner} : ControlRoute{};
}

ControlRoute lookUpControlRoute(HWND hwnd, std::uint32_t controlId)
{
  ControlRoute route;
  const IWindowHandle controlHandle = IWindow::handleWithId(controlId, hwnd);
  route.owner = IWindow::windowWithHandle(hwnd);
  if (controlHandle != 0)
    route.control = IWindow::windowWithHandle(controlHandle);
  else if (route.owner)
    route.control = IWindow::windowWithId(controlId, route.owner);
  if (controlId != 0) {
    ICritSecLock lock;
    routingCache = {route.control, route.owner, route.control ? hwnd : 0, controlId};
  }
  return route;
}

IWindow* plainRoute(HWND hwnd)
{
  {
    ICritSecLock lock;
    if (routingCache.handle == hwnd && routingCache.controlId == 0)
      return routingCache.window;
  }
  IWindow* window = IWindow::windowWithHandle(hwnd);
  ICritSecLock lock;
  routingCache.window = window;
  routingCache.controlId = 0;
  routingCache.handle = window ? hwnd : 0;
  return window;
}

}  // namespace

void windowprocedure::forget(const IWindow* window, HWND handle)
{
  ICritSecLock lock;
  if ((window && (routingCache.window == window || routingCache.owner == window)) ||
      (handle != 0 && routingCache.handle == handle))
    routingCache = RoutingCache{};
}

MRESULT _pfnwpZUWinProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  IEvent event(IWindowHandle(hwnd), msg, IEventParameter1(mp1), IEventParameter2(mp2));
  IWindow* window = nullptr;
  if (isControlNotification(msg)) {
    const auto controlId = static_cast<std::uint32_t>(mp1 & 0xFFFFu);
    bool hit = false;
    ControlRoute route = cachedControlRoute(hwnd, controlId, hit);
    if (!hit)
      route = lookUpControlRoute(hwnd, controlId);
    if (route.control) {
      IWindow::DispatchFrame frame{};
      if (route.control->dispatchEvent(event, frame))
        return event.result().asULong();
      // The control's handlers may have deleted the owner's object: take it
      // again from the cache (cleared then) or the set.
      route = cachedControlRoute(hwnd, controlId, hit);
      if (!hit)
        route.owner = IWindow::windowWithHandle(hwnd);
    }
    window = route.owner;
  } else {
    window = plainRoute(hwnd);
  }
  if (window) {
    IWindow::DispatchFrame frame{};
    if (window->dispatchEvent(event, frame))
      return event.result().asULong();
    // The object is gone, and its window with it.
    if (frame.objectDeleted)
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    window->callDefaultProcedure(event);
    return event.result().asULong();
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// ---- Dispatch --------------------------------------------------------------

// Enters a dispatch on the window and ends it on every way out, also when an
// exception passes: the outermost dispatch clears the inside-dispatch mark and
// carries out a deletion that became pending meanwhile.
struct IWindow::DispatchScope {
  DispatchScope(IWindow& window, DispatchFrame& frame)
      : window(window), frame(frame), outermost(!(window.flags & insideDispatch))
  {
    window.flags |= insideDispatch;
    frame.outer = window.activeDispatch;
    window.activeDispatch = &frame;
  }
  ~DispatchScope() noexcept(false)
  {
    if (!frame.objectDeleted)
      window.endDispatch(frame, outermost);
  }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;

  IWindow& window;
  DispatchFrame& frame;
  const bool outermost;
};

IBase::Boolean IWindow::dispatch(IEvent& event)
{
  DispatchFrame frame{};
  return dispatchEvent(event, frame);
}

IBase::Boolean IWindow::dispatchEvent(IEvent& event, DispatchFrame& frame)
{
  DispatchScope scope(*this, frame);
  Boolean handled = walkHandlers(event, frame);
  if (!frame.objectDeleted)
    processAfterHandlers(event, handled);
  return handled;
}

void IWindow::endDispatch(DispatchFrame& frame, bool outermost)
{
  activeDispatch = frame.outer;
  if (!outermost)
    return;
  flags &= ~insideDispatch;
  if (flags & deletionPending) {
    flags &= ~deletionPending;
    setAutoDeleteObject(false);
    frame.objectDeleted = true;
    delete this;
  }
}

IBase::Boolean IWindow::walkHandlers(IEvent& event, DispatchFrame& frame)
{
  if (!handlers || handlers->isEmpty())
    return false;
  static const char* const signature = "IWindow::dispatch(IEvent&)";
  HandlerList& list = *handlers;
  // The cursor stands on the next handler to offer the event to, moved on
  // before each call: removeHandler moves it past a handler it removes, a
  // handler attached meanwhile goes before it, and the destructor
  // invalidates it.
  HandlerList::Cursor next(list);
  list.setToFirst(next);
  frame.nextHandler = &next;
  Boolean handled = false;
  while (!handled && next.isValid()) {
    IHandler* handler = list.elementAt(next);
    list.setToNext(next);
    const std::int32_t state = static_cast<const IHandlerState&>(*handler).state;
    if (state == IHandler::enabledState) {
      try {
        handled = handler->dispatchHandlerEvent(event);
      } catch (IException& exception) {
        if (frame.objectDeleted || !handleException(exception, event)) {
          exception.appendLocation(IEXCEPTION_LOCATION("iwindow", signature));
          exception.writeToLog();
          throw;
        }
      }
    } else if (state != IHandler::disabledState) {
      // A destroyed handler that a window of this thread still holds.
      IInvalidRequest dead(IBase::messageText(56), 56, IException::recoverable);
      if (!handleException(dead, event)) {
        dead.appendLocation(IEXCEPTION_LOCATION("iwindow", signature));
        dead.writeToLog();
        throw dead;
      }
    }
    if (frame.objectDeleted)
      return handled;
  }
  frame.nextHandler = nullptr;
  return handled;
}

void IWindow::processAfterHandlers(IEvent& event, Boolean& handled)
{
  switch (event.id()) {
  case WM_PRESPARAMCHANGED: {
    const unsigned long parameter = event.parameter1().asULong();
    if (parameter == 15 || parameter == 16)  // the two font parameters
      setLayoutDistorted(layoutFontChanged, 0);
    else if (parameter != 0x11 && parameter != 0x8000)
      setLayoutDistorted(layoutColorChanged, 0);
    break;
  }
  case WM_SYSCOLORCHANGE:
    setLayoutDistorted(layoutColorChanged, 0);
    break;
  case WM_DESTROY: {
    IWinProc* procedure = defaultProcedure ? defaultProcedure : &WinDefWindowProc;
    leaveWindowSet();
    if (!(flags & windowDestroyed) && (flags & autoDeleteObject))
      flags |= windowDestroyed | deletionPending;
    event.setResult(procedure(event.handle(), static_cast<ULONG>(event.id()),
                              event.parameter1().asULong(), event.parameter2().asULong()));
    handled = true;
    break;
  }
  default:
    break;
  }
}
