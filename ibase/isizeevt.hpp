// isizeevt.hpp: IResizeEvent and IResizeHandler, for a window whose size
// changed (WM_WINDOWPOSCHANGED with SWP_SIZE in its new record).
#ifndef ISIZEEVT_HPP
#define ISIZEEVT_HPP

#include <ievent.hpp>
#include <ihandler.hpp>
#include <ipoint.hpp>

class IResizeEvent : public IEvent {
public:
  IResizeEvent(const IEvent& event);
  ~IResizeEvent() override;
  // The sizes of the new and the old record that parameter 1 points at.
  ISize newSize() const;
  ISize oldSize() const;
};

class IResizeHandler : public IHandler {
public:
  IResizeHandler();
  ~IResizeHandler() override;

protected:
  // After a true answer the window's default processing runs once here and
  // the resize event's result becomes the reply.
  Boolean dispatchHandlerEvent(IEvent& event) override;
  virtual Boolean windowResize(IResizeEvent& event) = 0;
};

#endif
