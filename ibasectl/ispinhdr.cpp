// The spin handler: a spin button's arrow notifications as callbacks.
#include <ispinhdr.hpp>

#include <ictlintl.hpp>
#include <ihandle.hpp>
#include <iwcname.hpp>
#include <iwindow.hpp>

#include <nexa/win.h>

// Turns the WM_CONTROL messages of spin buttons into overridable callbacks. dispatchHandlerEvent
// filters by message, then by the notifying control's window class, and routes by notification
// code. The callbacks here answer false, so an event counts as unhandled until a derived class
// overrides one.
ISpinHandler::ISpinHandler() = default;

ISpinHandler::~ISpinHandler() = default;

IBase::Boolean ISpinHandler::dispatchHandlerEvent(IEvent& event)
{
  if (event.id() != WM_CONTROL)
    return false;
  IControlEvent notification(event);
  const IWindowHandle control = notifyingControl(notification);
  if (control == IWindowHandle(0) || !(IWindowClassName(control) == WC_SPINBUTTON))
    return false;
  Boolean handled = false;
  switch (notification.notifyCode()) {
    case SPBN_UPARROW:
      handled = arrowUp(notification);
      break;
    case SPBN_DOWNARROW:
      handled = arrowDown(notification);
      break;
    case SPBN_ENDSPIN:
      handled = spinEnded(notification);
      break;
    default:
      return false;
  }
  // The callbacks see the IControlEvent made here, not the original event, so its result must be
  // carried back.
  if (handled)
    event.setResult(notification.result());
  return handled;
}

IBase::Boolean ISpinHandler::arrowUp(IControlEvent&)
{
  return false;
}

IBase::Boolean ISpinHandler::arrowDown(IControlEvent&)
{
  return false;
}

IBase::Boolean ISpinHandler::spinEnded(IControlEvent&)
{
  return false;
}
