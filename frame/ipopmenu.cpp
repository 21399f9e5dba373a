// The pop-up menu.
#include <ipopmenu.hpp>

#include <iexchelp.hpp>

namespace {

// Makes a menu window whose parent is the desktop, by creating it or loading it from a resource,
// attaches the object to its events, and pops it up later with the owner taking part in the call.
constexpr const char* source = "ipopmenu";

// Kept inside the screen, chosen with either button or the keyboard.
constexpr ULONG popUpFlags = PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 |
                             PU_KEYBOARD;

}  // namespace

IPopUpMenu::IPopUpMenu(IWindow* owner, unsigned long id, const IMenu::Style& style)
{
  IASSERTPARM(owner != 0, source, "IPopUpMenu::IPopUpMenu(IWindow*,unsigned long,const IMenu::Style&)");
  const IWindowHandle made = create(id, nullptr, style.asUnsignedLong(), WC_MENU, HWND_DESKTOP,
                                    owner->handle(), IRectangle(), nullptr, nullptr,
                                    defaultOrdering());
  startHandlingEventsFor(made);
}

IPopUpMenu::IPopUpMenu(const IResourceId& menu, IWindow* owner)
{
  const IWindowHandle loaded = menu.resourceLibrary().loadMenu(menu.id(), owner);
  // A menu left as a child of the owner would be clipped to it, so the desktop becomes its parent;
  // FALSE asks for no redraw.
  WinSetParent(loaded, HWND_DESKTOP, FALSE);
  WinSetWindowUShort(loaded, QWS_ID, static_cast<USHORT>(menu.id()));
  startHandlingEventsFor(loaded);
}

IPopUpMenu::~IPopUpMenu() = default;

IPopUpMenu& IPopUpMenu::show(Boolean)
{
  return *this;
}

IPopUpMenu& IPopUpMenu::show(const IPoint& where)
{
  const IWindowHandle owner = ownerHandle("IPopUpMenu::show(const IPoint&)");
  // The owner also serves as parent, so the point is relative to it. The 0 names no item, since
  // popUpFlags asks for none to be positioned or selected.
  if (!WinPopupMenu(owner, owner, handle(), where.x(), where.y(), 0, popUpFlags))
    ITHROWGUIERROR("WinPopUpMenu", source, "IPopUpMenu::show(const IPoint&)",
                   IExceptionHelper::accessError, IException::recoverable);
  return *this;
}
