// Control notification events.
#include <ictlevt.hpp>
#include <ictlintl.hpp>

#include <iwindow.hpp>

#include <nexa/win.h>

IControlEvent::IControlEvent(const IEvent& event) : IEvent(event) {}

IControlEvent::IControlEvent(const IControlEvent& event) : IEvent(event) {}

IControlEvent::~IControlEvent() = default;

unsigned long IControlEvent::controlId() const
{
  return parameter1().lowNumber();
}

unsigned long IControlEvent::notifyCode() const
{
  return parameter1().highNumber();
}

IWindow* IControlEvent::controlWindow() const
{
  // The same search as the routing of notifications: a child first, then a
  // window that is only owned by the notified one.
  HWND child = WinWindowFromID(handle(), controlId());
  if (child)
    return IWindow::windowWithHandle(IWindowHandle(child));
  IWindow* owner = IWindow::windowWithHandle(handle());
  return owner ? IWindow::windowWithId(controlId(), owner) : nullptr;
}

IWindowHandle notifyingControl(const IControlEvent& event)
{
  if (IWindow* control = event.controlWindow())
    return control->handle();
  return IWindow::handleWithId(event.controlId(), event.handle());
}
