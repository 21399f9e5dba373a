// ievent.cpp: the event of one window message.
#include <ievent.hpp>

#include <iwindow.hpp>

IEvent::IEvent(IWindow* window, unsigned long eventId, const IEventParameter1& parameter1,
               const IEventParameter2& parameter2)
    : eventHandle(window ? window->handle() : IWindowHandle(0)),
      eventId(static_cast<std::uint32_t>(eventId)), eventParameter1(parameter1),
      eventParameter2(parameter2)
{
}

IEvent::~IEvent() = default;

IWindow* IEvent::window() const
{
  // Looked up by handle on every call; the event keeps no window pointer, so it cannot hold one to
  // an object deleted meanwhile.
  return IWindow::windowWithHandle(eventHandle);
}
