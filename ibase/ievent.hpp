// ievent.hpp: IEvent, one window message as the library hands it to the
// application's handlers.
//
// An event carries the window the message was sent to, the message id, the
// two parameters and the reply that goes back to the window system (0 until
// a handler or the default procedure sets it). Every event class of the
// library derives from IEvent and is built as a copy of the offered event;
// none changes the message. The event a handler is offered lives on the
// stack of the window procedure: a handler must not keep a pointer to it.
#ifndef IEVENT_HPP
#define IEVENT_HPP

#include <ibase.hpp>
#include <ievtdata.hpp>
#include <ihandle.hpp>

#include <cstdint>

class IWindow;

class IEvent : public IVBase {
public:
  // The event of a message; its result is 0.
  IEvent(const IWindowHandle& handle, unsigned long eventId,
         const IEventParameter1& parameter1, const IEventParameter2& parameter2)
      : eventHandle(handle), eventId(static_cast<std::uint32_t>(eventId)),
        eventParameter1(parameter1), eventParameter2(parameter2)
  {
  }
  // The same for a window object: its handle(), or 0 for a null window
  // (no window-system call then).
  IEvent(IWindow* window, unsigned long eventId, const IEventParameter1& parameter1,
         const IEventParameter2& parameter2);
  IEvent(const IEvent& event) = default;
  IEvent& operator=(const IEvent& event) = default;
  ~IEvent() override;

  IWindowHandle handle() const { return eventHandle; }
  unsigned long id() const { return eventId; }
  IEventParameter1 parameter1() const { return eventParameter1; }
  IEventParameter2 parameter2() const { return eventParameter2; }
  IEventResult result() const { return eventResult; }

  // The reply to be returned to the window system.
  IEvent& setResult(const IEventResult& result)
  {
    eventResult = result;
    return *this;
  }

  // The object of the event's window in the calling thread, or null (also
  // for a window of another thread).
  IWindow* window() const;

private:
  IWindowHandle eventHandle;
  std::uint32_t eventId;
  IEventParameter1 eventParameter1;
  IEventParameter2 eventParameter2;
  IEventResult eventResult;
};

#endif
