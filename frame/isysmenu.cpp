// The system menu.
#include <isysmenu.hpp>

#include <iexchelp.hpp>
#include <iframe.hpp>

// Attaches an object to the system menu that a frame already has, found by its id under the
// frame's window, and names the ids of that menu's items for use with the inherited menu
// operations.
const unsigned long ISystemMenu::sizeId = 0x8000;
const unsigned long ISystemMenu::moveId = 0x8001;
const unsigned long ISystemMenu::minimizeId = 0x8002;
const unsigned long ISystemMenu::maximizeId = 0x8003;
const unsigned long ISystemMenu::closeId = 0x8004;
const unsigned long ISystemMenu::systemMenuId = 0x8007;
const unsigned long ISystemMenu::restoreId = 0x8008;
const unsigned long ISystemMenu::windowListId = 0x8011;
const unsigned long ISystemMenu::hideId = 0x802A;

ISystemMenu::ISystemMenu(IFrameWindow* owner)
{
  const char* signature = "ISystemMenu::ISystemMenu(IFrameWindow*)";
  IASSERTPARM(owner != 0, "isysmenu", signature);
  const IWindowHandle menu = handleWithId(FID_SYSMENU, owner->handle());
  if (menu == 0)
    ITHROWLIBRARYERROR(143, "isysmenu", signature, IExceptionHelper::invalidRequest,
                       IException::recoverable);
  // The window belongs to the frame, so automatic destruction is turned off before the object
  // attaches.
  setAutoDestroyWindow(false);
  startHandlingEventsFor(menu);
}

ISystemMenu::~ISystemMenu() = default;
