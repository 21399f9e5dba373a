// ihandler.hpp: IHandler, the base of every object that reacts to events.
//
// A handler is attached to one or more windows (handleEventsFor); the
// window's dispatch offers it every event of those windows, the handler
// attached last first, and its dispatchHandlerEvent decides whether it takes
// the event, usually by building a typed event and calling one of its own
// virtual callbacks. Windows neither own nor delete their handlers: a
// handler lives as long as the application keeps it, and when it is
// destroyed it detaches itself from the windows of the destroying thread.
// A handler that still serves windows of other threads must be detached on
// those threads first; dispatch reports a destroyed handler it still finds
// in a list as an error.
//
// Attach, detach, enable and disable on the thread of the windows served
// while events flow: dispatch reads the lists and states without a lock.
#ifndef IHANDLER_HPP
#define IHANDLER_HPP

#include <ibase.hpp>
#include <ievtdata.hpp>

#include <cstdint>

class IEvent;
class IWindow;

// The handler's two words. They sit in a base of their own so that
// dispatch can read the state that a handler's destructor left behind
// without treating the remains as a live IHandler.
struct IHandlerState {
  // 1 enabled, 0 disabled, 0x0FFFFFFF dead (the destructor has run).
  std::int32_t state;
  // The handler lists that hold this handler; 0 means none. Destroying a
  // window leaves it unchanged, so a count above 0 may overstate.
  std::uint32_t windowCount;
};

class IHandler : public IVBase, private IHandlerState {
public:
  IHandler();
  // Marks the handler dead and detaches it from every window of the
  // calling thread's window set that holds it.
  ~IHandler() override;

  // "IHandler(enabled)" or "IHandler(disabled)".
  IString shortText() const override;
  // "IHandler(" + IVBase debug text + ",active=true|false,windows=<n>)".
  IString debugText() const override;

  virtual IHandler& enable(Boolean enable = true);
  virtual IHandler& disable();
  // Attaches the handler to the window (once: a second attach keeps the one
  // entry); a null window raises IInvalidParameter.
  virtual IHandler& handleEventsFor(IWindow* window);
  virtual IHandler& stopHandlingEventsFor(IWindow* window);

  Boolean isEnabled() const { return state != disabledState; }

protected:
  // True when the handler took the event; its result is then the reply.
  virtual Boolean dispatchHandlerEvent(IEvent& event) = 0;
  // Runs the previous window procedure of the event's window object (or
  // the window system's default procedure when the window has no object
  // in the calling thread), stores its reply in the event and returns it.
  virtual IEventResult defaultProcedure(IEvent& event);

private:
  friend class IWindow;
  static constexpr std::int32_t disabledState = 0;
  static constexpr std::int32_t enabledState = 1;
  static constexpr std::int32_t deadState = 0x0FFFFFFF;

  IHandler(const IHandler&) = delete;
  IHandler& operator=(const IHandler&) = delete;
};

#endif
