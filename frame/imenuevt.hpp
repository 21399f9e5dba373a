// imenuevt.hpp: IMenuEvent, a menu notification to the window that owns the
// menu (WM_INITMENU, WM_MENUSELECT, WM_MENUEND, WM_CONTEXTMENU), as the menu
// handler hands it to its callbacks.
#ifndef IMENUEVT_HPP
#define IMENUEVT_HPP

#include <ievent.hpp>
#include <imenuitm.hpp>
#include <ipoint.hpp>

class IMenuEvent : public IEvent {
public:
  IMenuEvent(const IEvent& event);
  ~IMenuEvent() override;

  // WM_INITMENU and WM_MENUEND: the whole first parameter; WM_MENUSELECT:
  // its low half; any other event: 0.
  unsigned long menuItemId() const;
  // WM_MENUSELECT: the highlighted item, read from the menu window in the
  // second parameter; any other event: an item with id 0.
  IMenuItem menuItem() const;
  // Where the pointer was when the last message was read, in the
  // coordinates of the event's window.
  IPoint mousePosition() const;
};

#endif
