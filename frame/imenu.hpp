// imenu.hpp: IMenu, the base of every menu window the library manages (menu
// bars, submenus, pop-up menus, the system menu): one window of the window
// system's menu class with operations on its items by id. Unless said
// otherwise an item is found anywhere in the menu, its submenus included.
//
// The items live in the menu window; the object keeps only the bitmaps given
// to bitmap items, each held until the object goes (the list is never
// pruned, so a bitmap stays usable while any item may still show it).
#ifndef IMENU_HPP
#define IMENU_HPP

#include <icolor.hpp>
#include <icontrol.hpp>
#include <imenuitm.hpp>
#include <irect.hpp>
#include <ireshdl.hpp>
#include <ireslib.hpp>
#include <iwindow.hpp>

#include <nexa/win.h>

#include <cstdint>

class IMenu : public IWindow {
public:
  using Style = IControl::Style;
  static const Style verticalFlip;       // 0x4: the menu opens upwards
  static const Style noStyle;
  static const Style classDefaultStyle;  // 0
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  enum ColorArea {
    foreground,
    background,
    disabledForeground,
    disabledBackground,
    highlightForeground,
    highlightBackground,
    border
  };

  // Walks the items of the menu (submenu item id 0) or of an item's submenu
  // by position.
  class Cursor {
  public:
    // Raises 142 for a submenu item id that names no item.
    Cursor(const IMenu& menu, unsigned long submenuItemId = 0);
    Boolean setToFirst();
    Boolean setToNext();
    Boolean setToPrevious();
    Boolean setToLast();
    Boolean isValid() const;
    void invalidate();

  private:
    friend class IMenu;
    IWindowHandle walked() const;

    std::int32_t position;
    std::uint32_t submenuId;
    const IMenu* menu;
  };

  ~IMenu() override;

  // ---- Virtual operations (each returns the menu) ----
  // A separator with id 0 into the menu (0) or the submenu of the item.
  virtual IMenu& addSeparator(unsigned long intoSubmenuId = 0);
  // An empty submenu for the item (142 unknown, 148 it has one).
  virtual IMenu& addSubmenu(unsigned long itemId);
  virtual IMenu& addSubmenu(unsigned long itemId, const IResourceId& submenu);
  virtual IMenu& setItem(const IMenuItem& item);
  virtual IMenu& setText(unsigned long itemId, const char* text);
  virtual IMenu& setText(unsigned long itemId, const IResourceId& text);
  virtual IMenu& setBitmap(unsigned long itemId, const IBitmapHandle& bitmap);
  virtual IMenu& setBitmap(unsigned long itemId, const IResourceId& bitmap);
  virtual IMenu& setBitmap(unsigned long itemId, unsigned long bitmapId);
  // Replaces the item's submenu (destroyed) by one loaded from a resource.
  virtual IMenu& setSubmenu(unsigned long itemId, const IResourceId& submenu);
  virtual IMenu& deleteItem(unsigned long itemId);
  // Destroys the item's submenu window; nothing for an item without one.
  virtual IMenu& removeSubmenu(unsigned long itemId);
  virtual IMenu& checkItem(unsigned long itemId, Boolean check = true);
  virtual IMenu& uncheckItem(unsigned long itemId);
  virtual IMenu& enableItem(unsigned long itemId, Boolean enable = true);
  virtual IMenu& disableItem(unsigned long itemId);
  virtual IMenu& selectItem(unsigned long itemId);

  // ---- Items ----
  // Adds the item into the menu (0) or into the submenu of the item with
  // that id (152 when it has none); its index becomes the position.
  IMenu& addItem(IMenuItem& item, unsigned long intoSubmenuId = 0);
  IMenu& addText(unsigned long newItemId, const char* text, unsigned long intoSubmenuId = 0);
  IMenu& addText(unsigned long newItemId, const IResourceId& text, unsigned long intoSubmenuId = 0);
  IMenu& addBitmap(unsigned long newItemId, const IBitmapHandle& bitmap,
                   unsigned long intoSubmenuId = 0);
  IMenu& addBitmap(unsigned long newItemId, const IResourceId& bitmap,
                   unsigned long intoSubmenuId = 0);
  IMenu& addBitmap(unsigned long newItemId, unsigned long bitmapId, unsigned long intoSubmenuId = 0);
  IMenu& addSeparator(unsigned long newItemId, unsigned long intoSubmenuId);

  IMenuItem menuItem(unsigned long itemId) const;
  unsigned long numberOfItems(unsigned long submenuItemId = 0) const;
  IWindowHandle submenuHandle(unsigned long itemId) const;
  Boolean isItemChecked(unsigned long itemId) const;
  Boolean isItemDisabled(unsigned long itemId) const;
  IRectangle itemRect(unsigned long itemId) const;
  IMenu& setConditionalCascade(unsigned long itemId, unsigned long defaultItemId);
  IMenu& removeConditionalCascade(unsigned long itemId);
  IMenu& enableVerticalFlip(Boolean flip = true);
  Boolean isVerticalFlip() const;
  IMenu& setColor(ColorArea area, const IColor& color);
  IColor color(ColorArea area) const;

  // ---- Cursor operations ----
  Cursor cursor(unsigned long itemId, unsigned long submenuItemId = 0) const;
  unsigned long menuItemId(const Cursor& cursor) const;
  IMenuItem elementAt(const Cursor& cursor) const;
  IMenu& deleteAt(Cursor& cursor);
  IMenu& removeSubmenuAt(const Cursor& cursor);
  IMenu& addAt(IMenuItem& item, const Cursor& cursor);
  IMenu& addAsNext(IMenuItem& item, Cursor& cursor);

protected:
  // Bound to no window yet: the subclasses bind it.
  IMenu();

  // The handle of the menu window's owner: passed on where the owner has no
  // object in this thread; a menu without owner raises "owner != 0".
  IWindowHandle ownerHandle(const char* signature) const;
  // Loads menu resource `menu` for the owner window.
  static IWindowHandle loadMenu(const IResourceId& menu, const IWindowHandle& owner);

private:
  IMenu(const IMenu&) = delete;
  IMenu& operator=(const IMenu&) = delete;

  // Hands the item's bitmap to the window `target` or sets its text there.
  void setContent(const IWindowHandle& target, const IMenuItem& item, const char* signature);
  // Gives a submenu window the item's id and the submenu's style.
  static void adoptAsSubmenu(const IWindowHandle& submenu, unsigned long itemId);

  struct BitmapNode {
    IBitmapHandle bitmap;
    BitmapNode* next;
  };
  BitmapNode* bitmaps;
};

#endif
