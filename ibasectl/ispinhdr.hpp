// ispinhdr.hpp: ISpinHandler, the callbacks of a spin button's arrows, for
// the spin button's owner.
#ifndef ISPINHDR_HPP
#define ISPINHDR_HPP

#include <ictlevt.hpp>
#include <ihandler.hpp>

class ISpinHandler : public IHandler {
public:
  ISpinHandler();
  ~ISpinHandler() override;

protected:
  // Only notifications of spin buttons (class 32); a true answer makes the
  // control event's result the reply.
  Boolean dispatchHandlerEvent(IEvent& event) override;
  virtual Boolean arrowUp(IControlEvent& event);    // 522: the up arrow went down
  virtual Boolean arrowDown(IControlEvent& event);  // 523: the down arrow went down
  virtual Boolean spinEnded(IControlEvent& event);  // 524: the arrow went up
};

#endif
