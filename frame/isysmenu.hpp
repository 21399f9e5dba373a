// isysmenu.hpp: ISystemMenu, the system menu of a frame (the frame's child
// with the id FID_SYSMENU). Deleting the object leaves the menu in place.
#ifndef ISYSMENU_HPP
#define ISYSMENU_HPP

#include <imenu.hpp>

class IFrameWindow;

class ISystemMenu : public IMenu {
public:
  static const unsigned long sizeId;        // 0x8000
  static const unsigned long moveId;        // 0x8001
  static const unsigned long minimizeId;    // 0x8002
  static const unsigned long maximizeId;    // 0x8003
  static const unsigned long closeId;       // 0x8004
  static const unsigned long systemMenuId;  // 0x8007: the item that holds the others
  static const unsigned long restoreId;     // 0x8008
  static const unsigned long windowListId;  // 0x8011
  static const unsigned long hideId;        // 0x802A

  // Library error 143 when the frame has no system menu.
  ISystemMenu(IFrameWindow* owner);
  ~ISystemMenu() override;
};

#endif
