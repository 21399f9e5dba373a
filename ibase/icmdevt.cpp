// Command events and the command handler.
#include <icmdevt.hpp>
#include <icmdhdr.hpp>

#include <nexa/win.h>

ICommandEvent::ICommandEvent(const IEvent& event) : IEvent(event) {}

ICommandEvent::~ICommandEvent() = default;

unsigned long ICommandEvent::commandId() const
{
  // The mark tested by isSourceMarked shares this word, so it is masked off before the comparison:
  // 0x8002 gives 2 and thus menu. The codes are not the enumerator values, since code 1 becomes
  // pushButton, which is 0.
  return parameter1().lowNumber();
}

ICommandEvent::Source ICommandEvent::source() const
{
  switch (parameter2().lowNumber() & 0x7FFFu) {
    case 1: return pushButton;
    case 2: return menu;
    case 3: return accelerator;
    default: return other;
  }
}

IBase::Boolean ICommandEvent::isSourceMarked() const
{
  return (parameter2().lowNumber() & 0x8000u) != 0;
}

ICommandHandler::ICommandHandler() = default;

ICommandHandler::~ICommandHandler() = default;

IBase::Boolean ICommandHandler::dispatchHandlerEvent(IEvent& event)
{
  if (event.id() != WM_COMMAND && event.id() != WM_SYSCOMMAND)
    return false;
  // The callbacks work on this copy, so a result they set doesn't reach the caller's event by
  // itself. It is carried back below only when the callback returned true; otherwise the event
  // keeps the result it had.
  ICommandEvent commandEvent(event);
  const Boolean handled =
      event.id() == WM_COMMAND ? command(commandEvent) : systemCommand(commandEvent);
  if (handled)
    event.setResult(commandEvent.result());
  return handled;
}

IBase::Boolean ICommandHandler::command(ICommandEvent&)
{
  return false;
}

IBase::Boolean ICommandHandler::systemCommand(ICommandEvent&)
{
  return false;
}
