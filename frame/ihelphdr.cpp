// IHelpHandler.
#include <ihelphdr.hpp>

#include <iexchelp.hpp>
#include <iframe.hpp>
#include <imsgbox.hpp>

#include <nexa/win.h>

namespace {

// Hands the help manager's messages to overridable callbacks, with typed copies of the event where
// the message has its own event class. Whether a result set on such a copy reaches the help
// manager is settled per message in the dispatcher, not by the callback's answer. The handler
// attaches to frames alone, and by default it acts just on errors, which it shows in a message
// box.
const char* const source = "ihelphdr";

// The library message that tells of each kind of help error.
unsigned long errorMessage(IHelpManagerErrorEvent::ErrorKind kind)
{
  // Indexed by the kind's value, so the order must follow ErrorKind: invalidHelpInstance is 4 and
  // gives 87, invalidQueryWindow is 5 and gives 85.
  static const unsigned long messages[] = {81, 82, 83, 84, 87, 85, 86, 88, 89,
                                           90, 91, 92, 93, 94, 95, 96, 97, 98};
  // The 18 entries cover values 0 to 17. otherError is 18 and gets 99, as does a negative value,
  // which turns large in the unsigned cast.
  return static_cast<unsigned>(kind) < std::size(messages) ? messages[kind] : 99;
}

// Calls the callback with a typed copy of the event; with `copyResult` the
// copy's result becomes the reply, whatever the callback answered.
template <class Event, class Callback>
IBase::Boolean callWith(IEvent& event, Callback callback, bool copyResult)
{
  Event typed(event);
  const IBase::Boolean handled = callback(typed);
  // Without this copy, a result the callback sets would be lost with the local event.
  if (copyResult)
    event.setResult(typed.result());
  return handled;
}

}  // namespace

IHelpHandler::IHelpHandler() = default;
IHelpHandler::~IHelpHandler() = default;

// Turns down windows in general. The overload follows the pointer's declared type, so a frame
// passed as IWindow* is refused too; callers need an IFrameWindow*.
IHandler& IHelpHandler::handleEventsFor(IWindow*)
{
  ITHROWLIBRARYERROR(2, source, "IHelpHandler::handleEventsFor(IWindow*)",
                     IExceptionHelper::invalidRequest, IException::recoverable);
  return *this;
}

IHandler& IHelpHandler::stopHandlingEventsFor(IWindow*)
{
  ITHROWLIBRARYERROR(2, source, "IHelpHandler::stopHandlingEventsFor(IWindow*)",
                     IExceptionHelper::invalidRequest, IException::recoverable);
  return *this;
}

IHelpHandler& IHelpHandler::handleEventsFor(IFrameWindow* frame)
{
  if (!frame)
    IExceptionHelper::assertParameter(
        "applicationWindow != 0",
        IEXCEPTION_LOCATION(source, "IHelpHandler::handleEventsFor(IFrameWindow*)"));
  // The qualified name is needed: an unqualified call with a frame pointer would pick this same
  // overload again and never end.
  IHandler::handleEventsFor(frame);
  return *this;
}

IHelpHandler& IHelpHandler::stopHandlingEventsFor(IFrameWindow* frame)
{
  if (!frame)
    IExceptionHelper::assertParameter(
        "applicationWindow != 0",
        IEXCEPTION_LOCATION(source, "IHelpHandler::stopHandlingEventsFor(IFrameWindow*)"));
  IHandler::stopHandlingEventsFor(frame);
  return *this;
}

// The last argument of callWith says whether the result goes back: true for a missing subitem,
// false for the other typed messages here. A new message needs that choice made as well.
IBase::Boolean IHelpHandler::dispatchHandlerEvent(IEvent& event)
{
  switch (event.id()) {
    case HM_ERROR:
      return callWith<IHelpManagerErrorEvent>(
          event, [this](auto& e) { return helpManagerError(e); }, false);
    case HM_HELPSUBITEM_NOT_FOUND:
      return callWith<IHelpSubitemNotFoundEvent>(
          event, [this](auto& e) { return subitemNotFound(e); }, true);
    case HM_QUERY_KEYS_HELP:
      // Gets the dispatched event itself, as extendedHelpUndefined does, so a result set in the
      // callback is in place without copying.
      return keysHelpId(event);
    case HM_TUTORIAL:
      return callWith<IHelpTutorialEvent>(event, [this](auto& e) { return tutorial(e); }, false);
    case HM_EXT_HELP_UNDEFINED:
      return extendedHelpUndefined(event);
    case HM_ACTIONBAR_COMMAND:
      return callWith<IHelpCommandEvent>(
          event, [this](auto& e) { return menuBarCommand(e); }, false);
    case HM_INFORM:
      return callWith<IHelpInformEvent>(event, [this](auto& e) { return inform(e); }, false);
    case HM_NOTIFY:
      return dispatchNotify(event);
    default:
      return false;
  }
}

IBase::Boolean IHelpHandler::dispatchNotify(IEvent& event)
{
  IHelpNotifyEvent notify(event);
  Boolean handled = false;
  // The low word holds the code. Codes such as 9 and 10 have no callback and stay unhandled.
  switch (event.parameter1().lowNumber()) {
    case 1: handled = notifyCode1(notify); break;
    case 2: handled = notifyCode2(notify); break;
    case 3: handled = notifyCode3(notify); break;
    case 4: handled = notifyCode4(notify); break;
    case 5: handled = notifyCode5(notify); break;
    case 6: handled = notifyCode6(notify); break;
    case 7: handled = notifyCode7(notify); break;
    case 8: handled = notifyCode8(notify); break;
    case 11: handled = notifyCode11(notify); break;
    default: break;
  }
  // Copied also for codes without a callback.
  event.setResult(notify.result());
  return handled;
}

IBase::Boolean IHelpHandler::helpManagerError(IHelpManagerErrorEvent& event)
{
  IMessageBox box(event.window());
  box.setTitle(IBase::messageText(80));
  // Running out of memory, for example, is kind 14 and shows message 95. The true answer below
  // marks the error as dealt with; an override that wants no box replaces this whole method.
  box.show(IBase::messageText(errorMessage(event.error())), IMessageBox::information, 0);
  return true;
}

// The defaults from here on answer false, which leaves the message unhandled, so a derived class
// overrides just those it serves.
IBase::Boolean IHelpHandler::inform(IHelpInformEvent&) { return false; }
IBase::Boolean IHelpHandler::subitemNotFound(IHelpSubitemNotFoundEvent&) { return false; }
IBase::Boolean IHelpHandler::menuBarCommand(IHelpCommandEvent&) { return false; }
IBase::Boolean IHelpHandler::extendedHelpUndefined(IEvent&) { return false; }
IBase::Boolean IHelpHandler::tutorial(IHelpTutorialEvent&) { return false; }
IBase::Boolean IHelpHandler::keysHelpId(IEvent&) { return false; }
IBase::Boolean IHelpHandler::notifyCode4(IHelpNotifyEvent&) { return false; }
IBase::Boolean IHelpHandler::notifyCode1(IHelpNotifyEvent&) { return false; }
IBase::Boolean IHelpHandler::notifyCode2(IHelpNotifyEvent&) { return false; }
IBase::Boolean IHelpHandler::notifyCode3(IHelpNotifyEvent&) { return false; }
IBase::Boolean IHelpHandler::notifyCode5(IHelpNotifyEvent&) { return false; }
IBase::Boolean IHelpHandler::notifyCode6(IHelpNotifyEvent&) { return false; }
IBase::Boolean IHelpHandler::notifyCode7(IHelpNotifyEvent&) { return false; }
IBase::Boolean IHelpHandler::notifyCode8(IHelpNotifyEvent&) { return false; }
IBase::Boolean IHelpHandler::notifyCode11(IHelpNotifyEvent&) { return false; }
