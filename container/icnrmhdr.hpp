// icnrmhdr.hpp: ICnrMenuHandler, context menus for a container. The
// container's context-menu notice becomes the menu handler's context-menu
// request at the pointer; the object the menu is for (none for the
// background) gets source emphasis while the menu is up, or every selected
// object when it is one of them, or the whole container; commands from the
// menu go on to the container's owner.
//
// An object removed from the container while its menu is up is forgotten:
// the handler asks the container whether it still holds the object's record
// before it touches the object.
#ifndef ICNRMHDR_HPP
#define ICNRMHDR_HPP

#include <ihandle.hpp>
#include <imenuhdr.hpp>

class ICnrCtl;
class ICnrObj;
struct MINIRECORDCORE;

class ICnrMenuHandler : public IMenuHandler {
public:
  ICnrMenuHandler();
  ~ICnrMenuHandler() override;

  // Refused (library error 2): use the container forms.
  IHandler& handleEventsFor(IWindow* window) override;
  IHandler& stopHandlingEventsFor(IWindow* window) override;
  virtual ICnrMenuHandler& handleEventsFor(ICnrCtl* container);
  virtual ICnrMenuHandler& stopHandlingEventsFor(ICnrCtl* container);

  // The object of the menu being shown, 0 for the container itself or when
  // the object has left the container.
  ICnrObj* popupMenuObject() const;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;
  // Removes the source emphasis and forgets the object, unless the menu
  // that ended is the frame's menu bar.
  Boolean menuClosed(IMenuEvent& event) override;
  Boolean setSourceEmphasis(IMenuEvent& event) override;
  Boolean clearSourceEmphasis(IMenuEvent& event) override;

private:
  Boolean contextMenuNotice(IEvent& event);
  Boolean forwardCommand(IEvent& event);
  void forgetPopupObject();

  ICnrObj* popupObject = 0;
  // Where the object was when its menu was asked for.
  MINIRECORDCORE* popupRecord = 0;
  IWindowHandle popupContainer;
};

#endif
