// IMenuEvent.
#include <imenuevt.hpp>

#include <isubmenu.hpp>
#include <ithread.hpp>
#include <iwindow.hpp>

#include <nexa/win.h>

// Decodes a menu notification's parameters on demand, by message id; menuItem takes the id from
// menuItemId and looks it up in the menu window named by the second parameter.
IMenuEvent::IMenuEvent(const IEvent& event) : IEvent(event) {}
IMenuEvent::~IMenuEvent() = default;

unsigned long IMenuEvent::menuItemId() const
{
  switch (id()) {
    case WM_INITMENU:
    case WM_MENUEND:
      return parameter1().asULong();
    case WM_MENUSELECT:
      return parameter1().lowNumber();
    default:
      return 0;
  }
}

IMenuItem IMenuEvent::menuItem() const
{
  if (id() != WM_MENUSELECT)
    return IMenuItem(0);
  const ISubmenu menu(IWindowHandle(static_cast<HWND>(parameter2().asULong())));
  return menu.menuItem(menuItemId());
}

IPoint IMenuEvent::mousePosition() const
{
  POINTL position{};
  // The system reports this position in desktop coordinates, hence the mapping from HWND_DESKTOP
  // to the event's window.
  WinQueryMsgPos(static_cast<HAB>(IThread::current().anchorBlock()), &position);
  return IWindow::mapPoint(IPoint(position), IWindowHandle(HWND_DESKTOP), handle());
}
