// ispinszh.hpp: ISpinButtonSizeHandler, the one handler every spin button
// of the process shares, so that a spin button lays its field and arrows
// out again after a size change made without adjustment.
#ifndef ISPINSZH_HPP
#define ISPINSZH_HPP

#include <isizeevt.hpp>

class ISpinButton;

class ISpinButtonSizeHandler : public IResizeHandler {
public:
  ISpinButtonSizeHandler();
  ~ISpinButtonSizeHandler() override;

  virtual ISpinButtonSizeHandler& handleEventsFor(ISpinButton* spinButton);
  virtual ISpinButtonSizeHandler& stopHandlingEventsFor(ISpinButton* spinButton);
  // Refused (library error 2): the handler serves spin buttons only.
  IHandler& handleEventsFor(IWindow* window) override;
  IHandler& stopHandlingEventsFor(IWindow* window) override;

protected:
  // Sends the spin button WM_ADJUSTWINDOWPOS with the new position; always
  // false, so that the size change goes on.
  Boolean windowResize(IResizeEvent& event) override;
};

#endif
