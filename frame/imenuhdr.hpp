// imenuhdr.hpp: IMenuHandler, the handler of the menu notifications that
// reach the window owning a menu (a frame, or the owner of a pop-up menu),
// and IDeferredDestroyHandler, which destroys menus marked for automatic
// deletion once their display has ended.
//
// A submenu about to open is lent to the application as an ISubmenu; when
// the application keeps it (submenuOpening answers true), the changes it
// makes are undone as the submenu closes. The open submenus kept are listed
// process-wide. The system's context-menu key becomes a WM_CONTEXTMENU for
// the window that has the handler.
#ifndef IMENUHDR_HPP
#define IMENUHDR_HPP

#include <ihandle.hpp>
#include <ihandler.hpp>
#include <imenuevt.hpp>
#include <imnucoll.hpp>

class ISubmenu;

// One submenu kept by the application for one display.
struct IMenuHandlerSubmenuRecord {
  unsigned long id;           // the submenu's id (WM_INITMENU's first parameter)
  IWindowHandle owner;        // the window that got WM_INITMENU
  ISubmenu* submenu;          // lent to the application, owned here
  unsigned long nesting;      // further openings of the id before its end
};

class IMenuHandler : public IHandler {
public:
  typedef IMenuHandlerSubmenuRecord SubmenuRecord;
  typedef IMenuHandlerSubmenuList SubmenuList;

  IMenuHandler();
  ~IMenuHandler() override;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;

  // ---- Callbacks, in their fixed order; each answers false here ----
  virtual Boolean contextMenuRequest(IMenuEvent& event);
  // True keeps the submenu for this display: changes made through it are
  // undone when it closes. Changes made before answering false stay.
  virtual Boolean submenuOpening(IMenuEvent& event, ISubmenu& submenu);
  virtual Boolean itemHighlighted(IMenuEvent& event);
  // Clears the source emphasis unless the menu is a frame's menu bar.
  virtual Boolean menuClosed(IMenuEvent& event);
  virtual Boolean setSourceEmphasis(IMenuEvent& event);
  virtual Boolean clearSourceEmphasis(IMenuEvent& event);

private:
  Boolean initMenu(IEvent& event);
  Boolean menuEnd(IEvent& event);
  Boolean translateContextMenuKey(IEvent& event);
};

class IDeferredDestroyHandler : public IHandler {
public:
  // The one instance, made on first use and kept until the process ends.
  static IDeferredDestroyHandler& instance();

  IDeferredDestroyHandler();
  ~IDeferredDestroyHandler() override;

protected:
  // The private message 0xFFE4 destroys its window.
  Boolean dispatchHandlerEvent(IEvent& event) override;
};

#endif
