// isubmenu.hpp: ISubmenu, a temporary object over the window of a submenu
// while it is shown. It is not bound to the window (not in the window set,
// not subclassed): it addresses the window through the handle it keeps. It
// records every change made through it, so that undo() can restore the
// submenu as it was; deleting the object undoes nothing.
#ifndef ISUBMENU_HPP
#define ISUBMENU_HPP

#include <imenu.hpp>

class ISubmenu : public IMenu {
public:
  // Walks the submenu's own items by position.
  class Cursor {
  public:
    Cursor(const ISubmenu& menu);
    Boolean setToFirst();
    Boolean setToNext();
    Boolean setToPrevious();
    Boolean setToLast();
    Boolean isValid() const;
    void invalidate();

  private:
    friend class ISubmenu;
    std::int32_t position;
    const ISubmenu* submenu;
  };

  ISubmenu(const IWindowHandle& submenu);
  ~ISubmenu() override;

  // The submenu's window, not checked.
  IWindowHandle handle() const override;

  // ---- Recorded changes ----
  // A separator with the given new item id, into the submenu itself.
  ISubmenu& addSeparator(unsigned long newItemId) override;
  ISubmenu& setItem(const IMenuItem& item) override;
  ISubmenu& setText(unsigned long itemId, const char* text) override;
  ISubmenu& setText(unsigned long itemId, const IResourceId& text) override;
  ISubmenu& setBitmap(unsigned long itemId, const IBitmapHandle& bitmap) override;
  ISubmenu& setBitmap(unsigned long itemId, const IResourceId& bitmap) override;
  ISubmenu& setBitmap(unsigned long itemId, unsigned long bitmapId) override;
  // Only a direct item of the submenu (142 otherwise); its submenu window
  // stays, so that undo can put the item back with it.
  ISubmenu& deleteItem(unsigned long itemId) override;
  // Takes the submenu off the item without destroying its window.
  ISubmenu& removeSubmenu(unsigned long itemId) override;
  ISubmenu& checkItem(unsigned long itemId, Boolean check = true) override;
  ISubmenu& uncheckItem(unsigned long itemId) override;
  ISubmenu& enableItem(unsigned long itemId, Boolean enable = true) override;
  ISubmenu& disableItem(unsigned long itemId) override;

  // Additions into the submenu itself.
  ISubmenu& addItem(IMenuItem& item);
  ISubmenu& addText(unsigned long newItemId, const char* text);
  ISubmenu& addText(unsigned long newItemId, const IResourceId& text);
  ISubmenu& addBitmap(unsigned long newItemId, const IBitmapHandle& bitmap);
  ISubmenu& addBitmap(unsigned long newItemId, const IResourceId& bitmap);
  ISubmenu& addBitmap(unsigned long newItemId, unsigned long bitmapId);
  // At the cursor's position, resp. after it; the cursor stays.
  ISubmenu& addAt(IMenuItem& item, const Cursor& cursor);
  ISubmenu& addAsNext(IMenuItem& item, const Cursor& cursor);

  // Undoes every recorded change, newest first, and forgets them.
  ISubmenu& undo();

  // ---- Cursor operations ----
  Cursor cursor(unsigned long itemId) const;
  unsigned long menuItemId(const Cursor& cursor) const;
  IMenuItem elementAt(const Cursor& cursor) const;
  ISubmenu& deleteAt(const Cursor& cursor);
  ISubmenu& removeSubmenuAt(const Cursor& cursor);

  struct ItemChange {
    enum Kind : unsigned char { deleted, added, changed };
    Kind kind;
    IMenuItem* item;
    ItemChange* next;
  };

private:
  void push(ItemChange::Kind kind, const IMenuItem& item);
  // A changed item, unless the list knows its older state already.
  void recordChange(const IMenuItem& before);
  // Reads the item, runs the change, then records the item as it was.
  template <class Change>
  ISubmenu& changing(unsigned long itemId, Change change);
  ISubmenu& added(unsigned long itemId);
  void discard();

  IWindowHandle submenuWindow;
  ItemChange* changes;
};

#endif
