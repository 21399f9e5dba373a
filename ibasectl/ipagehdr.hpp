// ipagehdr.hpp: IPageHandler, which turns a notebook's notifications and
// tab-drawing requests into page events. Attach it to the notebook or to its
// owner; notifications of other controls pass on untouched.
#ifndef IPAGEHDR_HPP
#define IPAGEHDR_HPP

#include <ihandler.hpp>
#include <ipageevt.hpp>

class IPageHandler : public IHandler {
public:
  IPageHandler();
  ~IPageHandler() override;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;

  // Each answers whether it handled the event; none does unless overridden.
  virtual Boolean pageResize(IPageEvent& event);
  virtual Boolean select(IPageSelectEvent& event);
  virtual Boolean remove(IPageDeleteEvent& event);
  virtual Boolean help(IPageHelpEvent& event);
  virtual Boolean drawTab(IPageTabDrawEvent& event);
};

#endif
