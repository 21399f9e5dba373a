// ICnrDrawHandler.
#include <icnrdhdr.hpp>

#include <icnrctl.hpp>
#include <iexchelp.hpp>

#include <nexa/win.h>

namespace {

// Routes a container's draw messages to one virtual method per part, so that a subclass overrides
// only the parts it wants to paint. Attaching goes through the ICnrCtl overloads, and
// dispatchHandlerEvent() then wraps the message in a typed event, calls the matching method and
// copies the result back.
constexpr const char* source = "icnrdhdr";

}  // namespace

ICnrDrawHandler::ICnrDrawHandler() = default;
ICnrDrawHandler::~ICnrDrawHandler() = default;

IHandler& ICnrDrawHandler::handleEventsFor(IWindow*)
{
  // Only containers may be attached, so the general overload always throws; the return merely
  // satisfies the signature.
  ITHROWLIBRARYERROR(2, source, "ICnrDrawHandler::handleEventsFor(IWindow*)", IExceptionHelper::invalidRequest,
                     IException::recoverable);
  return *this;
}

IHandler& ICnrDrawHandler::stopHandlingEventsFor(IWindow*)
{
  ITHROWLIBRARYERROR(2, source, "ICnrDrawHandler::stopHandlingEventsFor(IWindow*)",
                     IExceptionHelper::invalidRequest, IException::recoverable);
  return *this;
}

ICnrDrawHandler& ICnrDrawHandler::handleEventsFor(ICnrCtl* container)
{
  IASSERTPARM(container != 0, source, "ICnrDrawHandler::handleEventsFor(ICnrCtl*)");
  // The explicit IHandler:: is needed: an unqualified call with an IWindow pointer would choose
  // this class's own overload, which throws.
  IHandler::handleEventsFor(static_cast<IWindow*>(container));
  return *this;
}

ICnrDrawHandler& ICnrDrawHandler::stopHandlingEventsFor(ICnrCtl* container)
{
  IASSERTPARM(container != 0, source, "ICnrDrawHandler::stopHandlingEventsFor(ICnrCtl*)");
  IHandler::stopHandlingEventsFor(static_cast<IWindow*>(container));
  return *this;
}

IBase::Boolean ICnrDrawHandler::dispatchHandlerEvent(IEvent& event)
{
  Boolean drawn = false;
  if (event.id() == WM_DRAWITEM) {
    ICnrDrawItemEvent item(event);
    switch (item.itemKind()) {
      case ICnrDrawItemEvent::text:
        drawn = drawText(item);
        break;
      case ICnrDrawItemEvent::icon:
        drawn = drawIcon(item);
        break;
      case ICnrDrawItemEvent::treeIcon:
        drawn = drawTreeIcon(item);
        break;
      case ICnrDrawItemEvent::title:
        drawn = drawTitle(item);
        break;
      default:
        drawn = drawDetailsItem(item);
        break;
    }
    // The drawing method sets its result on the wrapper, so it must be copied to the event that
    // was dispatched, even when nothing was drawn.
    event.setResult(item.result());
  } else if (event.id() == CM_PAINTBACKGROUND) {
    ICnrDrawBackgroundEvent background(event);
    drawn = drawBackground(background);
    event.setResult(background.result());
  }
  // A part drawn is a true reply, so that the container leaves it.
  if (drawn && event.result().asULong() == 0)
    event.setResult(1);
  // With drawn true, a result of 0 has become 1 while a result of 5 stays 5. Other messages leave
  // drawn false and their result untouched.
  return drawn;
}

// This default and those below return false, so a part that is not overridden is reported as not
// drawn.
IBase::Boolean ICnrDrawHandler::drawText(ICnrDrawItemEvent&)
{
  return false;
}

IBase::Boolean ICnrDrawHandler::drawIcon(ICnrDrawItemEvent&)
{
  return false;
}

IBase::Boolean ICnrDrawHandler::drawTreeIcon(ICnrDrawItemEvent&)
{
  return false;
}

IBase::Boolean ICnrDrawHandler::drawDetailsItem(ICnrDrawItemEvent&)
{
  return false;
}

IBase::Boolean ICnrDrawHandler::drawTitle(ICnrDrawItemEvent&)
{
  return false;
}

IBase::Boolean ICnrDrawHandler::drawBackground(ICnrDrawBackgroundEvent&)
{
  return false;
}
