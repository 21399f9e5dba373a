// iwindisp.cpp: the library's window procedure, its routing cache, and the
// dispatch of an event to a window's handlers.
#include <iwindow.hpp>

#include <iexchelp.hpp>
#include <ihandler.hpp>
#include <ithread.hpp>
#include <iwincoll.hpp>

#include "iwinintl.hpp"

#include <nexa/win.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace {

// The result of the window procedure's last lookup on the calling thread.
// A plain entry (control id 0) names the object of the window `handle`; a
// control entry names the object of the notifying control (`window`, may be
// null) and of the window that received the notification (`owner`). Handle
// 0 matches nothing.
//
// A window's messages are dispatched on the window's own thread, so each
// thread keeps its own entry and a lookup takes no lock. An entry counts only
// while `generation` equals forgetCount: forgetting any object advances the
// count, so that no thread's entry names an object that has left its set or
// been destroyed, whichever thread forgot it.
struct RoutingCache {
  IWindow* window = nullptr;
  IWindow* owner = nullptr;
  HWND handle = 0;
  std::uint32_t controlId = 0;
  std::uint64_t generation = 0;
};
std::atomic<std::uint64_t> forgetCount{1};
constinit thread_local RoutingCache routingCache [[gnu::tls_model("initial-exec")]];

bool cached(const RoutingCache& entry, HWND hwnd, std::uint32_t controlId)
{
  return entry.handle == hwnd && entry.controlId == controlId &&
         entry.generation == forgetCount.load(std::memory_order_acquire);
}

// Where a control's notification goes: the control's object first, then the
// object of the window that received it.
struct ControlRoute {
  IWindow* control = nullptr;
  IWindow* owner = nullptr;
};

// The messages that processAfterHandlers acts on.
bool isProcessedAfterHandlers(unsigned long msg)
{
  return msg == WM_PRESPARAMCHANGED || msg == WM_SYSCOLORCHANGE || msg == WM_DESTROY;
}

bool isControlNotification(ULONG msg)
{
  return msg == WM_CONTROL || msg == WM_DRAWITEM || msg == WM_MEASUREITEM;
}

ControlRoute cachedControlRoute(HWND hwnd, std::uint32_t controlId, bool& hit)
{
  hit = controlId != 0 && cached(routingCache, hwnd, controlId);
  return hit ? ControlRoute{routingCache.window, routingCache.owner} : ControlRoute{};
}

ControlRoute lookUpControlRoute(HWND hwnd, std::uint32_t controlId)
{
  // Taken before the lookup: a forget meanwhile leaves the entry stale.
  const std::uint64_t generation = forgetCount.load(std::memory_order_acquire);
  ControlRoute route;
  const IWindowHandle controlHandle = IWindow::handleWithId(controlId, hwnd);
  route.owner = IWindow::windowWithHandle(hwnd);
  if (controlHandle != 0)
    route.control = IWindow::windowWithHandle(controlHandle);
  else if (route.owner)
    route.control = IWindow::windowWithId(controlId, route.owner);
  if (controlId != 0)
    routingCache = {route.control, route.owner, route.control ? hwnd : 0, controlId, generation};
  return route;
}

// Beside the one entry, each thread keeps the objects of the windows it
// looked up most recently, in a table indexed by the low bits of the handle
// and kept about twice as large as the thread's window set, so that a send
// to any of many windows seldom searches the set. The low bits of a handle
// number its slot among the windows, and windows made one after another
// have neighbouring slots: their entries are neighbours too, and going
// through them in turn reads the table in order rather than at random.
// Entries count under the same rule as the one entry; only objects found are
// entered.
struct PlainRoutes {
  struct Entry {
    IWindow* window;
    std::uint64_t generation;
    HWND handle;
  };
  Entry* entries = nullptr;
  std::uint32_t bits = 0;  // the table holds 1 << bits entries
  bool threadEnded = false;
};
constinit thread_local PlainRoutes plainRoutes [[gnu::tls_model("initial-exec")]];
constexpr std::uint32_t fewestRouteBits = 4;
constexpr std::uint32_t mostRouteBits = 17;

PlainRoutes::Entry* routeEntry(HWND hwnd)
{
  if (!plainRoutes.entries)
    return nullptr;
  return &plainRoutes.entries[hwnd & ((std::uint32_t{1} << plainRoutes.bits) - 1)];
}

// Frees the thread's table when the thread ends. Made on the thread's first
// table, so that threads that never look a window up pay nothing.
struct PlainRoutesOwner {
  ~PlainRoutesOwner()
  {
    delete[] plainRoutes.entries;
    plainRoutes = {nullptr, 0, true};
  }
};

// Makes the thread's table, or a larger one when an entry in use must give
// way and the table is not twice the size of the window set yet.
void sizeRoutes(PlainRoutes::Entry* displaced, std::uint64_t generation)
{
  std::uint32_t bits = fewestRouteBits;
  if (displaced) {
    if (displaced->generation != generation || plainRoutes.bits >= mostRouteBits)
      return;
    const IWindow::WindowSet* set = IThread::current().windowList();
    const unsigned long wanted = set ? 2 * set->numberOfElements() : 0;
    if ((std::uint64_t{1} << plainRoutes.bits) >= wanted)
      return;
    bits = plainRoutes.bits + 1;
  } else {
    if (plainRoutes.threadEnded)
      return;
    static thread_local PlainRoutesOwner owner;
    static_cast<void>(owner);
  }
  // Generation 0 never matches: forgetCount starts at 1. Without memory the
  // thread goes on with the table it has.
  auto* entries = new (std::nothrow) PlainRoutes::Entry[std::size_t{1} << bits]();
  if (!entries)
    return;
  delete[] plainRoutes.entries;
  plainRoutes.entries = entries;
  plainRoutes.bits = bits;
}

IWindow* plainRoute(HWND hwnd)
{
  if (cached(routingCache, hwnd, 0)) [[likely]]
    return routingCache.window;
  const std::uint64_t generation = forgetCount.load(std::memory_order_acquire);
  PlainRoutes::Entry* entry = routeEntry(hwnd);
  IWindow* window = nullptr;
  if (entry && entry->handle == hwnd && entry->generation == generation) {
    window = entry->window;
  } else {
    window = IWindow::windowWithHandle(hwnd);
    if (window) {
      if (!entry || (entry->handle != hwnd && entry->generation == generation)) {
        sizeRoutes(entry, generation);
        entry = routeEntry(hwnd);
      }
      if (entry)
        *entry = {window, generation, hwnd};
    }
  }
  routingCache = {window, nullptr, window ? hwnd : 0, 0, generation};
  return window;
}

}  // namespace

void windowprocedure::forget()
{
  // Every thread's entry goes stale, the calling thread's included.
  forgetCount.fetch_add(1, std::memory_order_acq_rel);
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

// Inline: the window procedure's road, and only this file calls it.
inline IBase::Boolean IWindow::dispatchEvent(IEvent& event, DispatchFrame& frame)
{
  DispatchScope scope(*this, frame);
  Boolean handled = walkHandlers(event, frame);
  if (!frame.objectDeleted && isProcessedAfterHandlers(event.id()))
    processAfterHandlers(event, handled);
  return handled;
}

void IWindow::endDispatch(DispatchFrame& frame, bool outermost)
{
  activeDispatch = frame.outer;
  if (!outermost)
    return;
  // One store of the flags, then the deletion: g++ 12 drops a store of the
  // flags followed by a second, conditional one when this runs inlined on the
  // unwinding path, and the window stayed marked inside a dispatch.
  const bool deleteNow = (flags & deletionPending) != 0;
  flags &= ~(insideDispatch | deletionPending);
  if (deleteNow) {
    setAutoDeleteObject(false);
    frame.objectDeleted = true;
    delete this;
  }
}

inline IBase::Boolean IWindow::walkHandlers(IEvent& event, DispatchFrame& frame)
{
  static const char* const signature = "IWindow::dispatch(IEvent&)";
  // The frame holds the node of the next handler to offer the event to,
  // moved on before each call: removeHandler moves it past a handler it
  // removes, a handler attached meanwhile goes before it, and the destructor
  // clears it.
  frame.nextHandler = handlers ? handlers->firstNode() : nullptr;
  Boolean handled = false;
  while (!handled && frame.nextHandler) {
    IHandler* handler = frame.nextHandler->element;
    frame.nextHandler = HandlerList::nodeAfter(frame.nextHandler);
    const std::int32_t state = static_cast<const IHandlerState&>(*handler).state;
    if (state == IHandler::enabledState) [[likely]] {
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
