// ifrmhdr.hpp: IFrameHandler, the one handler every frame of the process
// shares. Binding a frame attaches it before the window is subclassed, so
// that every handler the application attaches later sees a message first.
#ifndef IFRMHDR_HPP
#define IFRMHDR_HPP

#include <ihandler.hpp>

class IFrameHandler : public IHandler {
public:
  IFrameHandler();
  ~IFrameHandler() override;

protected:
  // Takes no event yet: the frame's close, activation, command and layout
  // callbacks come with the frame events.
  Boolean dispatchHandlerEvent(IEvent& event) override;
};

#endif
