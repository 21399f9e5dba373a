// ihandler.cpp: the base of the handlers: states, attaching and detaching,
// the default procedure.
#include <ihandler.hpp>

#include <ievent.hpp>
#include <iexchelp.hpp>
#include <iwindow.hpp>

#include <nexa/win.h>

IHandler::IHandler() : IHandlerState{enabledState, 0} {}

IHandler::~IHandler()
{
  // Dead first: a window of another thread that still holds the handler
  // reports it instead of calling into a destroyed object.
  state = deadState;
  if (windowCount != 0)
    IWindow::removeHandlerFromAllWindows(this);
}

IString IHandler::shortText() const
{
  return IString("IHandler(") + (state != disabledState ? "enabled)" : "disabled)");
}

IString IHandler::debugText() const
{
  return IString("IHandler(") + IVBase::debugText() +
         ",active=" + (state != disabledState ? "true" : "false") +
         ",windows=" + IString(static_cast<unsigned long>(windowCount)) + ")";
}

IHandler& IHandler::enable(Boolean enable)
{
  state = enable ? enabledState : disabledState;
  return *this;
}

IHandler& IHandler::disable()
{
  return enable(false);
}

IHandler& IHandler::handleEventsFor(IWindow* window)
{
  IASSERTPARM(window, "ihandler", "IHandler::handleEventsFor(IWindow*)");
  window->addHandler(this);
  return *this;
}

IHandler& IHandler::stopHandlingEventsFor(IWindow* window)
{
  IASSERTPARM(window, "ihandler", "IHandler::stopHandlingEventsFor(IWindow*)");
  window->removeHandler(this);
  return *this;
}

IEventResult IHandler::defaultProcedure(IEvent& event)
{
  if (IWindow* window = event.window())
    window->callDefaultProcedure(event);
  else
    event.setResult(WinDefWindowProc(event.handle(), event.id(), event.parameter1().asULong(),
                                     event.parameter2().asULong()));
  return event.result();
}
