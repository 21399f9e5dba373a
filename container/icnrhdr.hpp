// icnrhdr.hpp: ICnrHandler, the handler of a container's notifications
// about objects: opening, emphasis changes, scrolling, the request for more
// records, tree expansion and help. Its default callbacks call the hooks of
// the object concerned (ICnrObj::handleOpen and the rest), so an application
// can react in a handler or in its object class. A notice without an object
// calls no hook.
//
// Attach it to the container (handleEventsFor(ICnrCtl*)): the container's
// handlers see its notifications before its owner's.
#ifndef ICNRHDR_HPP
#define ICNRHDR_HPP

#include <icnrevt.hpp>
#include <ihandler.hpp>

class ICnrCtl;
class ICnrObj;

class ICnrHandler : public IHandler {
public:
  ICnrHandler();
  ~ICnrHandler() override;

  // Refused (library error 2): use the container forms.
  IHandler& handleEventsFor(IWindow* window) override;
  IHandler& stopHandlingEventsFor(IWindow* window) override;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;

  // ---- Callbacks: true when handled ----
  virtual Boolean queryDelta(ICnrQueryDeltaEvent& event);
  virtual Boolean treeCollapsed(ICnrObj* object, ICnrCtl* container);
  virtual Boolean treeExpanded(ICnrObj* object, ICnrCtl* container);
  virtual Boolean enter(ICnrEnterEvent& event);
  // The emphasis callbacks run for one notice in the order cursored, in
  // use, selected; the notice is never reported handled, whatever they
  // answer.
  virtual Boolean selectedChanged(ICnrEmphasisEvent& event);
  virtual Boolean inUseChanged(ICnrEmphasisEvent& event);
  virtual Boolean cursoredChanged(ICnrEmphasisEvent& event);
  virtual Boolean scrolled(ICnrScrollEvent& event);
  // Shows the help panel of the column being edited, else of the object,
  // from the user resource library, through the container's help window.
  virtual Boolean help(ICnrHelpEvent& event);

public:
  virtual ICnrHandler& handleEventsFor(ICnrCtl* container);
  virtual ICnrHandler& stopHandlingEventsFor(ICnrCtl* container);

private:
  Boolean emphasisChanged(IEvent& event);
};

#endif
