// icnrdhdr.hpp: ICnrDrawHandler, owner drawing for a container. It sorts the
// container's requests to draw an item by the part asked for, and offers the
// request to paint the background. A callback that answers true has drawn
// the part itself: the container leaves it. The container asks only while
// its drawing attributes are on (ICnrCtl::enableDrawItem,
// ICnrCtl::enableDrawBackground).
#ifndef ICNRDHDR_HPP
#define ICNRDHDR_HPP

#include <icnrdevt.hpp>
#include <ihandler.hpp>

class ICnrCtl;

class ICnrDrawHandler : public IHandler {
public:
  ICnrDrawHandler();
  ~ICnrDrawHandler() override;

  // Refused (library error 2): use the container forms.
  IHandler& handleEventsFor(IWindow* window) override;
  IHandler& stopHandlingEventsFor(IWindow* window) override;
  virtual ICnrDrawHandler& handleEventsFor(ICnrCtl* container);
  virtual ICnrDrawHandler& stopHandlingEventsFor(ICnrCtl* container);

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;

  // ---- Callbacks: true when drawn; each answers false here ----
  virtual Boolean drawText(ICnrDrawItemEvent& event);
  virtual Boolean drawIcon(ICnrDrawItemEvent& event);
  virtual Boolean drawTreeIcon(ICnrDrawItemEvent& event);
  virtual Boolean drawDetailsItem(ICnrDrawItemEvent& event);
  virtual Boolean drawTitle(ICnrDrawItemEvent& event);
  virtual Boolean drawBackground(ICnrDrawBackgroundEvent& event);
};

#endif
