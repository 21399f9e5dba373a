// icmdhdr.hpp: ICommandHandler, the handler of commands and system commands.
//
// An application derives from it and overrides command (WM_COMMAND) or
// systemCommand (WM_SYSCOMMAND). A callback that takes the command returns
// true; the result it set on the command event then becomes the reply. A
// system command that no handler takes reaches the window's previous
// procedure, which carries out the system's action.
#ifndef ICMDHDR_HPP
#define ICMDHDR_HPP

#include <ihandler.hpp>

class ICommandEvent;

class ICommandHandler : public IHandler {
public:
  ICommandHandler();
  ~ICommandHandler() override;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;
  // False here.
  virtual Boolean command(ICommandEvent& event);
  // False here.
  virtual Boolean systemCommand(ICommandEvent& event);
};

#endif
