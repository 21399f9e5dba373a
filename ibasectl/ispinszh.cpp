// The spin buttons' shared size handler.
#include <ispinszh.hpp>

#include <iexchelp.hpp>
#include <ispinbt.hpp>
#include <iswp.hpp>

#include <nexa/win.h>

namespace {

// Makes a spin button rearrange its parts after a size change that came without adjustment. The
// typed attach and detach methods check for null and go through IHandler, while the IWindow*
// overrides throw; once attached, windowResize does the work.
constexpr const char* source = "ispinszh";

void refuseWindow(const char* signature)
{
  ITHROWLIBRARYERROR(2, source, signature, IExceptionHelper::invalidRequest, IException::recoverable);
}

}  // namespace

ISpinButtonSizeHandler::ISpinButtonSizeHandler() = default;

ISpinButtonSizeHandler::~ISpinButtonSizeHandler() = default;

// The typed forms attach through IHandler itself: the IWindow* overrides
// of this class refuse.
ISpinButtonSizeHandler& ISpinButtonSizeHandler::handleEventsFor(ISpinButton* spinButton)
{
  IASSERTPARM(spinButton != 0, source, "ISpinButtonSizeHandler::handleEventsFor(ISpinButton*)");
  // The qualified name is needed: an unqualified call with an ISpinButton* would choose this same
  // overload and recurse.
  IHandler::handleEventsFor(spinButton);
  return *this;
}

ISpinButtonSizeHandler& ISpinButtonSizeHandler::stopHandlingEventsFor(ISpinButton* spinButton)
{
  IASSERTPARM(spinButton != 0, source, "ISpinButtonSizeHandler::stopHandlingEventsFor(ISpinButton*)");
  IHandler::stopHandlingEventsFor(spinButton);
  return *this;
}

IHandler& ISpinButtonSizeHandler::handleEventsFor(IWindow*)
{
  refuseWindow("ISpinButtonSizeHandler::handleEventsFor(IWindow*)");
  return *this;
}

IHandler& ISpinButtonSizeHandler::stopHandlingEventsFor(IWindow*)
{
  refuseWindow("ISpinButtonSizeHandler::stopHandlingEventsFor(IWindow*)");
  return *this;
}

IBase::Boolean ISpinButtonSizeHandler::windowResize(IResizeEvent& event)
{
  // Parameter 1 carries the address of an SWP; its flags tell whether the adjustment was skipped,
  // and the same address is passed on in the message sent below.
  const auto* position = reinterpret_cast<const SWP*>(event.parameter1().asULong());
  if ((position->fl & SWP_NOADJUST) || event.parameter2().asULong() == 0)
    event.handle().sendEvent(WM_ADJUSTWINDOWPOS, event.parameter1(), 0);
  return false;
}
