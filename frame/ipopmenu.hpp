// ipopmenu.hpp: IPopUpMenu, a menu window owned by some window and shown at
// a point of it (a context menu). It shows only through show(const IPoint&):
// the plain show and hide operations leave it as it is.
#ifndef IPOPMENU_HPP
#define IPOPMENU_HPP

#include <imenu.hpp>
#include <ipoint.hpp>

class IPopUpMenu : public IMenu {
public:
  // An empty menu on the desktop owned by the owner's window.
  IPopUpMenu(IWindow* owner, unsigned long id, const IMenu::Style& style = IMenu::defaultStyle());
  // A menu loaded from a resource; its window id is the resource id.
  IPopUpMenu(const IResourceId& menu, IWindow* owner);
  ~IPopUpMenu() override;

  // Does nothing.
  IPopUpMenu& show(Boolean show = true) override;
  // Shows the menu at the point (the owner window's coordinates); the
  // choice reaches the owner.
  IPopUpMenu& show(const IPoint& where);
};

#endif
