// The submenu lent for one display, with its change list and undo.
#include <isubmenu.hpp>

#include <iexchelp.hpp>
#include <ithread.hpp>

#include <memory>

namespace {

// Edits a submenu through the base menu operations and keeps a singly linked list of what was
// done, newest record first. A change reads the item beforehand and is recorded after it succeeds,
// while an addition records just the new id. undo() pops the records and replays the opposite of
// each; the destructor frees them without touching the menu. Cursors hold a zero-based position,
// which the cursor operations turn into an item id before using the same recorded paths.
constexpr const char* source = "isubmenu";
constexpr unsigned long submenuBit = 0x10;

unsigned long address(const void* pointer)
{
  return reinterpret_cast<std::uintptr_t>(pointer);
}

// Narrows the answer to 32 bits and then reads it as signed, so that 0xFFFFFFFF compares equal to
// -1 even where unsigned long is wider.
std::int32_t number(const IEventResult& result)
{
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(result.asULong()));
}

void raise142(const char* signature)
{
  ITHROWLIBRARYERROR(142, source, signature, IExceptionHelper::invalidRequest,
                     IException::recoverable);
}

}  // namespace

ISubmenu::ISubmenu(const IWindowHandle& submenu) : submenuWindow(submenu), changes(nullptr) {}

ISubmenu::~ISubmenu()
{
  discard();
}

IWindowHandle ISubmenu::handle() const
{
  return submenuWindow;
}

// Frees the records and their item copies without replaying them. Each record is unlinked before
// it is deleted, as its next pointer is gone afterwards.
void ISubmenu::discard()
{
  while (ItemChange* record = changes) {
    changes = record->next;
    delete record->item;
    delete record;
  }
}

void ISubmenu::push(ItemChange::Kind kind, const IMenuItem& item)
{
  changes = new ItemChange{kind, new IMenuItem(item), changes};
}

// Only the oldest state matters to undo: if text A becomes B and then C, the record with A is
// enough. An item added earlier needs no record either, since undo deletes it. Deleted records are
// passed over because they don't cover an item that now exists under the same id.
void ISubmenu::recordChange(const IMenuItem& before)
{
  for (ItemChange* record = changes; record; record = record->next)
    if (record->item->id() == before.id() && record->kind != ItemChange::deleted)
      return;
  push(ItemChange::changed, before);
}

template <class Change>
ISubmenu& ISubmenu::changing(unsigned long itemId, Change change)
{
  const IMenuItem before = menuItem(itemId);
  // If the change throws, recordChange is not reached and the list stays as it was.
  change();
  recordChange(before);
  return *this;
}

ISubmenu& ISubmenu::added(unsigned long itemId)
{
  // The id alone is enough here, because undoing an addition is a deletion by id.
  push(ItemChange::added, IMenuItem(itemId));
  return *this;
}

// ---- Recorded changes ----

ISubmenu& ISubmenu::addSeparator(unsigned long newItemId)
{
  // The 0 stands for the submenu itself rather than a submenu of one of its items; the additions
  // below pass it for the same reason.
  IMenu::addSeparator(newItemId, 0);
  return added(newItemId);
}

ISubmenu& ISubmenu::setItem(const IMenuItem& item)
{
  return changing(item.id(), [&] { IMenu::setItem(item); });
}

ISubmenu& ISubmenu::setText(unsigned long itemId, const char* text)
{
  return changing(itemId, [&] { IMenu::setText(itemId, text); });
}

ISubmenu& ISubmenu::setText(unsigned long itemId, const IResourceId& text)
{
  return changing(itemId, [&] { IMenu::setText(itemId, text); });
}

ISubmenu& ISubmenu::setBitmap(unsigned long itemId, const IBitmapHandle& bitmap)
{
  return changing(itemId, [&] { IMenu::setBitmap(itemId, bitmap); });
}

ISubmenu& ISubmenu::setBitmap(unsigned long itemId, const IResourceId& bitmap)
{
  return changing(itemId, [&] { IMenu::setBitmap(itemId, bitmap); });
}

ISubmenu& ISubmenu::setBitmap(unsigned long itemId, unsigned long bitmapId)
{
  return changing(itemId, [&] { IMenu::setBitmap(itemId, bitmapId); });
}

ISubmenu& ISubmenu::checkItem(unsigned long itemId, Boolean check)
{
  return changing(itemId, [&] { IMenu::checkItem(itemId, check); });
}

ISubmenu& ISubmenu::uncheckItem(unsigned long itemId)
{
  return changing(itemId, [&] { IMenu::uncheckItem(itemId); });
}

ISubmenu& ISubmenu::enableItem(unsigned long itemId, Boolean enable)
{
  return changing(itemId, [&] { IMenu::enableItem(itemId, enable); });
}

ISubmenu& ISubmenu::disableItem(unsigned long itemId)
{
  return changing(itemId, [&] { IMenu::disableItem(itemId); });
}

ISubmenu& ISubmenu::removeSubmenu(unsigned long itemId)
{
  return changing(itemId, [&] {
    IMenuItem without = menuItem(itemId);
    without.setSubmenuHandle(0);
    // The handle and the style bit must go together, or the item would still claim a submenu. A
    // style of 0x11 becomes 0x01.
    without.setStyle(without.style() & ~IMenuItem::Style(submenuBit));
    IMenu::setItem(without);
  });
}

ISubmenu& ISubmenu::deleteItem(unsigned long itemId)
{
  MENUITEM record{};
  // The second half, 0, tells the menu not to search nested submenus, so an id found only deeper
  // down raises 142 before anything is removed.
  const IEventParameter1 direct(static_cast<unsigned short>(itemId), 0);
  if (!handle().sendEvent(MM_QUERYITEM, direct, address(&record)).asULong())
    raise142("ISubmenu::deleteItem(unsigned long)");
  const IMenuItem before = menuItem(itemId);
  // MM_REMOVEITEM, unlike MM_DELETEITEM, leaves the item's submenu window alive. The item has to
  // be read before this, since the record needs its full state.
  handle().sendEvent(MM_REMOVEITEM, direct);
  push(ItemChange::deleted, before);
  return *this;
}

// ---- Additions ----

ISubmenu& ISubmenu::addItem(IMenuItem& item)
{
  IMenu::addItem(item, 0);
  return added(item.id());
}

ISubmenu& ISubmenu::addText(unsigned long newItemId, const char* text)
{
  IMenu::addText(newItemId, text, 0);
  return added(newItemId);
}

ISubmenu& ISubmenu::addText(unsigned long newItemId, const IResourceId& text)
{
  IMenu::addText(newItemId, text, 0);
  return added(newItemId);
}

ISubmenu& ISubmenu::addBitmap(unsigned long newItemId, const IBitmapHandle& bitmap)
{
  IMenu::addBitmap(newItemId, bitmap, 0);
  return added(newItemId);
}

ISubmenu& ISubmenu::addBitmap(unsigned long newItemId, const IResourceId& bitmap)
{
  IMenu::addBitmap(newItemId, bitmap, 0);
  return added(newItemId);
}

ISubmenu& ISubmenu::addBitmap(unsigned long newItemId, unsigned long bitmapId)
{
  IMenu::addBitmap(newItemId, bitmapId, 0);
  return added(newItemId);
}

ISubmenu& ISubmenu::addAt(IMenuItem& item, const Cursor& cursor)
{
  item.setIndex(cursor.position);
  return addItem(item);
}

ISubmenu& ISubmenu::addAsNext(IMenuItem& item, const Cursor& cursor)
{
  // With the cursor at 2 the item gets index 3.
  item.setIndex(cursor.position + 1);
  return addItem(item);
}

// Newest first matters: an item changed and then deleted must be put back before its older state
// can be set. The calls name IMenu explicitly, because the overrides here would push new records
// while the list is being emptied. If a replay throws, the older records stay for another call.
ISubmenu& ISubmenu::undo()
{
  while (ItemChange* record = changes) {
    changes = record->next;
    // The record goes whether or not its replay succeeds.
    std::unique_ptr<IMenuItem> item(record->item);
    const ItemChange::Kind kind = record->kind;
    delete record;
    switch (kind) {
      case ItemChange::deleted: IMenu::addItem(*item, 0); break;
      case ItemChange::added: IMenu::deleteItem(item->id()); break;
      case ItemChange::changed: IMenu::setItem(*item); break;
    }
  }
  return *this;
}

// ---- Cursor ----

ISubmenu::Cursor::Cursor(const ISubmenu& menu) : position(0), submenu(&menu)
{
  IASSERTSTATE(WinIsWindow(IThread::current().anchorBlock(), menu.handle() ), source,
               "ISubmenu::Cursor::Cursor(const ISubmenu&)");
}

IBase::Boolean ISubmenu::Cursor::setToFirst()
{
  position = 0;
  return true;
}

IBase::Boolean ISubmenu::Cursor::setToNext()
{
  const auto count = static_cast<std::int32_t>(submenu->numberOfItems(0));
  // With three items, position 1 moves to 2, and a further step makes the cursor invalid. An
  // invalid cursor stays so instead of starting over.
  if (isValid() && position + 1 < count) {
    ++position;
    return true;
  }
  invalidate();
  return false;
}

IBase::Boolean ISubmenu::Cursor::setToPrevious()
{
  // Compares the old position, then decrements: from 1 it moves to 0 and answers true, from 0 it
  // drops to -1, which is invalid, and answers false.
  return position-- > 0;
}

IBase::Boolean ISubmenu::Cursor::setToLast()
{
  const auto count = static_cast<std::int32_t>(submenu->numberOfItems(0));
  // An empty submenu gives -1, so the cursor is then invalid.
  position = count - 1;
  return count > 0;
}

IBase::Boolean ISubmenu::Cursor::isValid() const
{
  return position >= 0;
}

void ISubmenu::Cursor::invalidate()
{
  position = -1;
}

ISubmenu::Cursor ISubmenu::cursor(unsigned long itemId) const
{
  const IEventParameter1 direct(static_cast<unsigned short>(itemId), 0);
  const std::int32_t at = number(handle().sendEvent(MM_ITEMPOSITIONFROMID, direct));
  if (at == -1)
    raise142("ISubmenu::cursor(unsigned long) const");
  Cursor made(*this);
  made.position = at;
  return made;
}

unsigned long ISubmenu::menuItemId(const Cursor& cursor) const
{
  IASSERTSTATE(cursor.isValid(), source, "ISubmenu::menuItemId(const Cursor&) const");
  const std::int32_t id = number(handle().sendEvent(MM_ITEMIDFROMPOSITION, cursor.position));
  if (id == -1)
    raise142("ISubmenu::menuItemId(const Cursor&) const");
  return static_cast<std::uint32_t>(id);
}

IMenuItem ISubmenu::elementAt(const Cursor& cursor) const
{
  return menuItem(menuItemId(cursor));
}

// The cursor isn't moved: after deleting at 1, it denotes the item that was at 2, if there was
// one.
ISubmenu& ISubmenu::deleteAt(const Cursor& cursor)
{
  return deleteItem(menuItemId(cursor));
}

ISubmenu& ISubmenu::removeSubmenuAt(const Cursor& cursor)
{
  return removeSubmenu(menuItemId(cursor));
}
