// inotihdr.hpp: the handlers of control notifications (WM_CONTROL) that
// several control classes share: ISelectHandler (an item was selected or
// chosen), IEditHandler (text was changed), IFocusHandler (the control got
// or lost the focus). Each knows which class sends which code; a code from
// another class calls nothing. Attach them to the control or to its owner.
#ifndef INOTIHDR_HPP
#define INOTIHDR_HPP

#include <ictlevt.hpp>
#include <ihandle.hpp>
#include <ihandler.hpp>

class ISelectHandler : public IHandler {
public:
  ISelectHandler();
  ~ISelectHandler() override;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;
  // Chosen (a double-click, Enter). For buttons it answers selected(event);
  // for any other class false.
  virtual Boolean enter(IControlEvent& event);
  virtual Boolean selected(IControlEvent& event);
  // The notifying control's window: its object's handle, else the child
  // with the control's id of the notified window; 0 when there is none.
  IWindowHandle controlHandle(const IControlEvent& event);
};

class IEditHandler : public IHandler {
public:
  IEditHandler();
  ~IEditHandler() override;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;
  virtual Boolean edit(IControlEvent& event) = 0;
};

class IFocusHandler : public IHandler {
public:
  IFocusHandler();
  ~IFocusHandler() override;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;
  virtual Boolean gotFocus(IControlEvent& event);
  virtual Boolean lostFocus(IControlEvent& event);
};

#endif
