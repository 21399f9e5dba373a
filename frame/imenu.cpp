// Menus: item operations by id through the menu messages, colours and the
// cursor.
#include <imenu.hpp>

#include <iapp.hpp>
#include <iexchelp.hpp>

#include <nexa/win.h>

#include <algorithm>
#include <memory>

namespace {

// Works on a menu window and its submenus by item id, using MM_ messages and MENUITEM records.
// Changes to an item's bitmap or submenu read it with menuItem, alter that copy and write it back
// with setItem, whose setContent step sends the text or bitmap separately. New items go through
// addItem, which also finds the menu to insert into. A Cursor holds a position and a submenu id,
// not a window handle, so changes to the menu can alter which item it stands for.
constexpr const char* source = "imenu";

// One value for the whole process, replaced by setDefaultStyle; defaultStyle hands out a copy.
IMenu::Style currentDefault(0);

// The style bits an item record and an item share.
constexpr unsigned long textBit = 0x1;
constexpr unsigned long bitmapBit = 0x2;
// menuItem removes this bit from the style it reads, and removeSubmenu clears it when the submenu
// window goes.
constexpr unsigned long submenuBit = 0x10;
constexpr ULONG checkedBit = 0x2000;
constexpr ULONG disabledBit = 0x4000;
// An item with this attribute keeps its menu open when selected; selectItem reads it for that.
constexpr ULONG noDismissBit = 0x20;
// The menu-window style bits a window loses when it becomes a submenu:
// action bar, opening upwards, conditional cascade.
constexpr ULONG submenuStyleMask = 0x45;

// (id, search submenus) as a first parameter.
IEventParameter1 item(unsigned long itemId, bool search = true)
{
  // The id is cut to 16 bits, so 65537 would address item 1. With search false only the menu that
  // gets the message is looked through.
  return IEventParameter1(static_cast<unsigned short>(itemId), static_cast<unsigned short>(search));
}

unsigned long address(const void* pointer)
{
  return reinterpret_cast<std::uintptr_t>(pointer);
}

// A reply as the 32-bit number it stands for (-1 is the failure answer).
std::int32_t number(const IEventResult& result)
{
  // Narrowing to 32 bits first matters where unsigned long is wider: 0xFFFFFFFF would otherwise be
  // read as 4294967295 and not as -1.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(result.asULong()));
}

// Callers count on this not returning: they go on as if the checked condition held. The signature
// names the method to be reported.
void raise(unsigned long id, const char* signature)
{
  ITHROWLIBRARYERROR(id, source, signature, IExceptionHelper::invalidRequest,
                     IException::recoverable);
}

// The window system's record of an item; 142 for an unknown id.
MENUITEM queryItem(const IWindowHandle& menu, unsigned long itemId)
{
  // The record is filled through its address. The search flag is on by default, so items in
  // submenus are found too.
  MENUITEM record{};
  if (!menu.sendEvent(MM_QUERYITEM, item(itemId), address(&record)).asULong())
    raise(142, "queryItem(const IWindowHandle&,unsigned long)");
  return record;
}

// The record of an item; ids and styles cut to the record's 16 bits.
MENUITEM recordOf(const IMenuItem& from)
{
  // The values are given by position, so their order must match the fields of MENUITEM. The index
  // becomes the position asked for when the record is inserted.
  return MENUITEM{static_cast<SHORT>(from.index()),
                  static_cast<USHORT>(from.style().asUnsignedLong()),
                  static_cast<USHORT>(from.attribute().asUnsignedLong()),
                  static_cast<USHORT>(from.id()),
                  static_cast<HWND>(from.submenuHandle().handleValue()),
                  from.bitmap().handleValue()};
}

// The presentation parameter and default system colour of each area.
struct AreaColor {
  unsigned long parameter;
  IGUIColor::SysColor fallback;
};
// The value of a ColorArea is the index into this table, so the rows must keep the order of that
// enumeration.
constexpr AreaColor areaColors[] = {
    {PP_MENUFOREGROUNDCOLOR, IGUIColor::menuText},
    {PP_MENUBACKGROUNDCOLOR, IGUIColor::menuBackground},
    {PP_MENUDISABLEDFGNDCOLOR, IGUIColor::menuDisabledText},
    {PP_MENUDISABLEDBGNDCOLOR, IGUIColor::menuBackground},
    {PP_MENUHILITEFGNDCOLOR, IGUIColor::menuHiliteForeground},
    {PP_MENUHILITEBGNDCOLOR, IGUIColor::menuHiliteBackground},
    {PP_BORDERCOLOR, IGUIColor::shadow}};

const AreaColor& areaColor(IMenu::ColorArea area, const char* signature)
{
  // As an unsigned number a negative area is large too, so the one comparison below catches both
  // ends and raises error 39.
  const auto n = static_cast<unsigned>(area);
  if (n >= std::size(areaColors))
    raise(39, signature);
  return areaColors[n];
}

}  // namespace

// This bit is part of submenuStyleMask (0x45 is 0x40 + 0x4 + 0x1), so a menu that becomes a
// submenu loses it.
const IMenu::Style IMenu::verticalFlip(0x4);
const IMenu::Style IMenu::noStyle(0);
const IMenu::Style IMenu::classDefaultStyle(0);

IMenu::Style IMenu::defaultStyle()
{
  return currentDefault;
}

void IMenu::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

IMenu::IMenu() : bitmaps(nullptr) {}

IMenu::~IMenu()
{
  // Frees the list that setContent builds. The head moves on before its node is deleted, because
  // next is read from that node.
  while (BitmapNode* node = bitmaps) {
    bitmaps = node->next;
    delete node;
  }
}

IWindowHandle IMenu::ownerHandle(const char* signature) const
{
  // A loaded submenu gets the same owner as this menu. A menu without an owner fails the assertion
  // before anything is loaded.
  const IWindowHandle owner = WinQueryWindow(handle(), QW_OWNER);
  IASSERTSTATE(owner != 0, source, signature);
  return owner;
}

IWindowHandle IMenu::loadMenu(const IResourceId& menu, const IWindowHandle& owner)
{
  return menu.resourceLibrary().loadMenu(menu.id(), owner);
}

void IMenu::adoptAsSubmenu(const IWindowHandle& submenu, unsigned long itemId)
{
  // The submenu window takes the id of its item as its window id.
  WinSetWindowUShort(submenu, QWS_ID, static_cast<USHORT>(itemId));
  // Value 0 under the mask clears just the masked bits: style 0x47 becomes 0x02.
  WinSetWindowBits(submenu, QWL_STYLE, 0, submenuStyleMask);
}

// ---- Adding and setting ----

void IMenu::setContent(const IWindowHandle& target, const IMenuItem& from, const char* signature)
{
  const unsigned long style = from.style().asUnsignedLong();
  // The bitmap is tested first, so an item with both bits set gets its bitmap only. An item with
  // neither, such as a separator, needs no further message.
  if (style & bitmapBit) {
    const IBitmapHandle bitmap = from.bitmap();
    if (bitmap == 0)
      raise(145, signature);
    if (!target.sendEvent(MM_SETITEMHANDLE, item(from.id(), false), bitmap.handleValue()).asULong())
      raise(141, signature);
    // Keeps the handle in a list for as long as the menu object exists, and only once the menu has
    // accepted the bitmap. A later bitmap for the same item adds a node and leaves the earlier
    // one.
    bitmaps = new BitmapNode{bitmap, bitmaps};
  } else if (style & textBit) {
    // The qualified name bypasses an override in a derived class.
    IMenu::setText(from.id(), from.text());
  }
}

IMenu& IMenu::addItem(IMenuItem& newItem, unsigned long intoSubmenuId)
{
  const char* signature = "IMenu::addItem(IMenuItem&,unsigned long)";
  MENUITEM record = recordOf(newItem);
  // Submenu id 0 stands for this menu itself. An unknown id raises 142 in submenuHandle, and a
  // known item without a submenu gives 0, caught below.
  const IWindowHandle target = intoSubmenuId == 0 ? handle() : submenuHandle(intoSubmenuId);
  // An item without a submenu has nothing to add into.
  if (target == 0)
    raise(152, signature);
  const IString text = newItem.text();
  // An empty text is passed as null.
  const char* textArgument = text.length() ? static_cast<char*>(text) : nullptr;
  const std::int32_t position =
      number(target.sendEvent(MM_INSERTITEM, address(&record), address(textArgument)));
  if (position == -1)
    ITHROWGUIERROR("MM_INSERTITEM", source, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  // The reply is the position the item really got, which can differ from the index asked for, so
  // it is written back for the caller.
  newItem.setIndex(position);
  setContent(target, newItem, signature);
  return *this;
}

IMenu& IMenu::addText(unsigned long newItemId, const char* text, unsigned long intoSubmenuId)
{
  // This item is a local, so the position that addItem stores in it does not reach the caller; use
  // addItem directly when it is needed.
  IMenuItem made(newItemId);
  made.setText(text);
  return addItem(made, intoSubmenuId);
}

IMenu& IMenu::addText(unsigned long newItemId, const IResourceId& text, unsigned long intoSubmenuId)
{
  IMenuItem made(newItemId);
  made.setText(text);
  return addItem(made, intoSubmenuId);
}

IMenu& IMenu::addBitmap(unsigned long newItemId, const IBitmapHandle& bitmap,
                        unsigned long intoSubmenuId)
{
  IMenuItem made(newItemId);
  made.setBitmap(bitmap);
  return addItem(made, intoSubmenuId);
}

IMenu& IMenu::addBitmap(unsigned long newItemId, const IResourceId& bitmap,
                        unsigned long intoSubmenuId)
{
  IMenuItem made(newItemId);
  made.setBitmap(bitmap);
  return addItem(made, intoSubmenuId);
}

IMenu& IMenu::addBitmap(unsigned long newItemId, unsigned long bitmapId, unsigned long intoSubmenuId)
{
  return addBitmap(newItemId, IResourceId(bitmapId), intoSubmenuId);
}

IMenu& IMenu::addSeparator(unsigned long newItemId, unsigned long intoSubmenuId)
{
  IMenuItem made(newItemId, IMenuItem::separator);
  made.setSeparator();
  return addItem(made, intoSubmenuId);
}

IMenu& IMenu::addSeparator(unsigned long intoSubmenuId)
{
  // The single argument is the submenu to add into, not an id for the separator. Separators made
  // this way share id 0, so an operation by id cannot tell them apart.
  return addSeparator(0, intoSubmenuId);
}

IMenu& IMenu::setItem(const IMenuItem& changed)
{
  const char* signature = "IMenu::setItem(const IMenuItem&)";
  MENUITEM record = recordOf(changed);
  // The record itself names the item, so the first parameter carries id 0 and serves only to
  // switch on the search through submenus.
  if (!handle().sendEvent(MM_SETITEM, item(0), address(&record)).asULong())
    raise(141, signature);
  setContent(handle(), changed, signature);
  return *this;
}

IMenu& IMenu::setText(unsigned long itemId, const char* text)
{
  // A null text is sent as an empty string.
  if (!handle().sendEvent(MM_SETITEMTEXT, item(itemId, false), address(text ? text : "")).asULong())
    raise(141, "IMenu::setText(unsigned long,const char*)");
  return *this;
}

IMenu& IMenu::setText(unsigned long itemId, const IResourceId& text)
{
  return IMenu::setText(itemId, text.resourceLibrary().loadString(text.id()));
}

IMenu& IMenu::setBitmap(unsigned long itemId, const IBitmapHandle& bitmap)
{
  // The item is read first so that writing it back keeps its attributes, position and submenu.
  IMenuItem changed = menuItem(itemId);
  changed.setBitmap(bitmap);
  return IMenu::setItem(changed);
}

IMenu& IMenu::setBitmap(unsigned long itemId, const IResourceId& bitmap)
{
  return IMenu::setBitmap(itemId, bitmap.resourceLibrary().loadBitmap(bitmap.id(), true));
}

IMenu& IMenu::setBitmap(unsigned long itemId, unsigned long bitmapId)
{
  return IMenu::setBitmap(itemId, IResourceId(bitmapId));
}

// ---- Submenus ----

IMenu& IMenu::setSubmenu(unsigned long itemId, const IResourceId& submenu)
{
  // The submenu takes the item's id as its window id, and FID_MENU is the id under which a frame
  // finds its own menu.
  IASSERTPARM(itemId != FID_MENU, source, "IMenu::setSubmenu(unsigned long,const IResourceId&)");
  IMenuItem changed = menuItem(itemId);
  // Replaces what is there: a former submenu window is destroyed, whereas addSubmenu refuses such
  // an item with error 148.
  if (changed.submenuHandle() != 0)
    WinDestroyWindow(changed.submenuHandle());
  const IWindowHandle loaded =
      loadMenu(submenu, ownerHandle("IMenu::setSubmenu(unsigned long,const IResourceId&)"));
  changed.setSubmenuHandle(loaded);
  // The window's id and style are put right before setItem links it to the item.
  adoptAsSubmenu(loaded, itemId);
  return IMenu::setItem(changed);
}

IMenu& IMenu::addSubmenu(unsigned long itemId, const IResourceId& submenu)
{
  const char* signature = "IMenu::addSubmenu(unsigned long,const IResourceId&)";
  IASSERTPARM(itemId != FID_MENU, source, signature);
  IMenuItem changed = menuItem(itemId);
  if (changed.submenuHandle() != 0)
    raise(148, signature);
  const IWindowHandle loaded = loadMenu(submenu, ownerHandle(signature));
  // Submenus pop up outside the menu that opens them, so the desktop must be the parent; a child
  // window would be clipped to its parent. FALSE asks for no redraw.
  WinSetParent(loaded, HWND_DESKTOP, FALSE);
  changed.setSubmenuHandle(loaded);
  adoptAsSubmenu(loaded, itemId);
  return IMenu::setItem(changed);
}

IMenu& IMenu::addSubmenu(unsigned long itemId)
{
  const char* signature = "IMenu::addSubmenu(unsigned long)";
  IASSERTSTATE(itemId != FID_MENU, source, signature);
  IMenuItem changed = menuItem(itemId);
  if (changed.submenuHandle() != 0)
    raise(148, signature);
  // create raises when no window can be made.
  const IWindowHandle made = create(itemId, nullptr, 0, WC_MENU, HWND_DESKTOP, handle(),
                                    IRectangle(), nullptr, nullptr, defaultOrdering());
  changed.setSubmenuHandle(made);
  // create has already given the window its id, so only the style bits are left to clear, without
  // adoptAsSubmenu.
  WinSetWindowBits(made, QWL_STYLE, 0, submenuStyleMask);
  return IMenu::setItem(changed);
}

IMenu& IMenu::removeSubmenu(unsigned long itemId)
{
  IMenuItem changed = menuItem(itemId);
  const IWindowHandle submenu = changed.submenuHandle();
  // An item without a submenu is left as it is, so removing twice does no harm. An unknown id has
  // already raised 142 in menuItem.
  if (submenu == 0)
    return *this;
  WinDestroyWindow(submenu);
  changed.setSubmenuHandle(0);
  // setItem writes the style back, so the submenu bit must go together with the window it
  // announces.
  changed.setStyle(changed.style() & ~IMenuItem::Style(submenuBit));
  return IMenu::setItem(changed);
}

IMenu& IMenu::deleteItem(unsigned long itemId)
{
  // Called only for its error 142 on an unknown id; the record is not used.
  queryItem(handle(), itemId);
  handle().sendEvent(MM_DELETEITEM, item(itemId));
  return *this;
}

// ---- Attributes ----

IMenu& IMenu::checkItem(unsigned long itemId, Boolean check)
{
  const MENUITEM record = queryItem(handle(), itemId);
  // Both sides are reduced to true or false before comparing, and nothing is sent when the item is
  // already in the wanted state.
  if (((record.afAttribute & checkedBit) != 0) != (check != 0)) {
    // The first half selects the bit and the second gives its new value: (0x2000, 0x2000) checks
    // the item, (0x2000, 0) unchecks it. The other attributes stay untouched.
    const IEventParameter2 change(static_cast<unsigned short>(checkedBit),
                                  static_cast<unsigned short>(check ? checkedBit : 0));
    if (!handle().sendEvent(MM_SETITEMATTR, item(itemId), change).asULong())
      raise(141, "IMenu::checkItem(unsigned long,IBase::Boolean)");
  }
  return *this;
}

IMenu& IMenu::uncheckItem(unsigned long itemId)
{
  return checkItem(itemId, false);
}

IMenu& IMenu::enableItem(unsigned long itemId, Boolean enable)
{
  const MENUITEM record = queryItem(handle(), itemId);
  // The bit means disabled, so the test is the reverse of the one in checkItem, and enabling sends
  // (0x4000, 0).
  if (((record.afAttribute & disabledBit) == 0) != (enable != 0)) {
    const IEventParameter2 change(static_cast<unsigned short>(disabledBit),
                                  static_cast<unsigned short>(enable ? 0 : disabledBit));
    if (!handle().sendEvent(MM_SETITEMATTR, item(itemId), change).asULong())
      raise(141, "IMenu::enableItem(unsigned long,IBase::Boolean)");
  }
  return *this;
}

IMenu& IMenu::disableItem(unsigned long itemId)
{
  return enableItem(itemId, false);
}

IMenu& IMenu::selectItem(unsigned long itemId)
{
  const MENUITEM record = queryItem(handle(), itemId);
  const unsigned short dismiss = (record.afAttribute & noDismissBit) ? 0 : 1;
  handle().sendEvent(MM_SELECTITEM, item(itemId), IEventParameter2(0, dismiss));
  return *this;
}

// ---- Reading ----

IMenuItem IMenu::menuItem(unsigned long itemId) const
{
  const MENUITEM record = queryItem(handle(), itemId);
  IMenuItem read(itemId);
  read.setIndex(record.iPosition);
  // The submenu bit only with a submenu window.
  read.setStyle(IMenuItem::Style(record.afStyle & ~submenuBit));
  read.setAttribute(IMenuItem::Attribute(record.afAttribute));
  if (record.hwndSubMenu)
    read.setSubmenuHandle(record.hwndSubMenu);
  if (record.afStyle & textBit) {
    const auto length = handle().sendEvent(MM_QUERYITEMTEXTLENGTH, item(itemId, false)).asULong();
    // One byte more than the length for the terminator: "Open" has length 4 and gets 5 bytes. The
    // buffer starts zeroed, so it is a proper string even if nothing is copied into it.
    std::unique_ptr<char[]> text(new char[length + 1]());
    handle().sendEvent(MM_QUERYITEMTEXT,
                       IEventParameter1(static_cast<unsigned short>(itemId),
                                        static_cast<unsigned short>(length + 1)),
                       address(text.get()));
    read.setText(text.get());
  } else if (record.afStyle & bitmapBit) {
    read.setBitmap(IBitmapHandle(record.hItem));
  }
  return read;
}

unsigned long IMenu::numberOfItems(unsigned long submenuItemId) const
{
  const IWindowHandle menu = submenuItemId == 0 ? handle() : submenuHandle(submenuItemId);
  return menu.sendEvent(MM_QUERYITEMCOUNT).asULong();
}

IWindowHandle IMenu::submenuHandle(unsigned long itemId) const
{
  // An unknown id raises 142, while a known item without a submenu gives 0. Callers that need a
  // submenu test for 0 themselves.
  return queryItem(handle(), itemId).hwndSubMenu;
}

IBase::Boolean IMenu::isItemChecked(unsigned long itemId) const
{
  return handle().sendEvent(MM_QUERYITEMATTR, item(itemId), checkedBit).asULong() != 0;
}

IBase::Boolean IMenu::isItemDisabled(unsigned long itemId) const
{
  return handle().sendEvent(MM_QUERYITEMATTR, item(itemId), disabledBit).asULong() != 0;
}

IRectangle IMenu::itemRect(unsigned long itemId) const
{
  RECTL rect{};
  handle().sendEvent(MM_QUERYITEMRECT, item(itemId), address(&rect));
  // Puts the edges in ascending order whichever way they come: xLeft 50 and xRight 10 give a
  // rectangle from 10 to 50. If the message fills in nothing, the zeroed rect gives an empty
  // rectangle at the origin.
  return IRectangle(IPoint(std::min(rect.xLeft, rect.xRight), std::min(rect.yBottom, rect.yTop)),
                    IPoint(std::max(rect.xLeft, rect.xRight), std::max(rect.yBottom, rect.yTop)));
}

// ---- Conditional cascades, style and colours ----

IMenu& IMenu::setConditionalCascade(unsigned long itemId, unsigned long defaultItemId)
{
  // Both ids are checked before the submenu is touched, so an unknown one raises 142 with nothing
  // changed.
  queryItem(handle(), itemId);
  queryItem(handle(), defaultItemId);
  const IWindowHandle submenu = menuItem(itemId).submenuHandle();
  if (submenu == 0)
    raise(152, "IMenu::setConditionalCascade(unsigned long,unsigned long)");
  // The bit stands both as value and as mask, which sets it and leaves the rest of the style
  // alone. Removing uses value 0 under the same mask.
  WinSetWindowBits(submenu, QWL_STYLE, MS_CONDITIONALCASCADE, MS_CONDITIONALCASCADE);
  submenu.sendEvent(MM_SETDEFAULTITEMID, defaultItemId);
  return *this;
}

IMenu& IMenu::removeConditionalCascade(unsigned long itemId)
{
  queryItem(handle(), itemId);
  const IWindowHandle submenu = menuItem(itemId).submenuHandle();
  if (submenu == 0)
    raise(152, "IMenu::removeConditionalCascade(unsigned long)");
  const std::int32_t defaultItem = number(submenu.sendEvent(MM_QUERYDEFAULTITEMID));
  // The default item's check mark is taken off while the submenu still is a conditional cascade.
  // The answers -1 and 0 name no item to uncheck.
  if (defaultItem != -1 && defaultItem != 0)
    uncheckItem(static_cast<std::uint32_t>(defaultItem));
  WinSetWindowBits(submenu, QWL_STYLE, 0, MS_CONDITIONALCASCADE);
  return *this;
}

IMenu& IMenu::enableVerticalFlip(Boolean flip)
{
  const unsigned long bit = verticalFlip.asUnsignedLong();
  setStyle(flip ? (style() | bit) : (style() & ~bit));
  return *this;
}

IBase::Boolean IMenu::isVerticalFlip() const
{
  return (style() & verticalFlip.asUnsignedLong()) != 0;
}

IMenu& IMenu::setColor(ColorArea area, const IColor& color)
{
  // The base class must be named: this class's own setColor hides the inherited one, and it takes
  // a ColorArea, not a parameter number.
  IWindow::setColor(areaColor(area, "IMenu::setColor(ColorArea,const IColor&)").parameter, color);
  return *this;
}

IColor IMenu::color(ColorArea area) const
{
  const AreaColor& which = areaColor(area, "IMenu::color(ColorArea) const");
  // The system colour of the table row goes along as the default for a menu without a colour of
  // its own.
  return IWindow::color(which.parameter, IGUIColor(which.fallback));
}

// ---- Cursor ----

IMenu::Cursor::Cursor(const IMenu& walkedMenu, unsigned long submenuItemId)
    : position(0), submenuId(static_cast<std::uint32_t>(submenuItemId)), menu(&walkedMenu)
{
  if (!walkedMenu.isValid())
    IExceptionHelper::assertState(
        "menu.isValid()",
        IEXCEPTION_LOCATION(source, "IMenu::Cursor::Cursor(const IMenu&,unsigned long)"));
  // Checks the submenu id at once, so a wrong one raises 142 here and not on the first step. The
  // position starts at 0 without a look at the count, so on an empty menu isValid is true and
  // menuItemId raises 142.
  if (submenuItemId != 0)
    queryItem(walkedMenu.handle(), submenuItemId);
}

IWindowHandle IMenu::Cursor::walked() const
{
  // Looked up on each use, so a submenu that has been replaced in the meantime is followed to its
  // new window.
  return submenuId == 0 ? menu->handle() : menu->submenuHandle(submenuId);
}

IBase::Boolean IMenu::Cursor::setToFirst()
{
  position = 0;
  return true;
}

IBase::Boolean IMenu::Cursor::setToNext()
{
  const auto count = static_cast<std::int32_t>(menu->numberOfItems(submenuId));
  // The count is read anew on each step. With three items the position goes from 0 to 1 to 2; the
  // next call sets it to -1 and answers false.
  if (isValid() && position + 1 < count) {
    ++position;
    return true;
  }
  invalidate();
  return false;
}

IBase::Boolean IMenu::Cursor::setToPrevious()
{
  // Compares first and then steps: from 2 it moves to 1 and answers true, from 0 it answers false
  // and leaves -1, which isValid reports as invalid.
  return position-- > 0;
}

IBase::Boolean IMenu::Cursor::setToLast()
{
  // An empty menu gives 0 - 1 = -1, an invalid cursor, and the answer false.
  position = static_cast<std::int32_t>(menu->numberOfItems(submenuId)) - 1;
  return position >= 0;
}

IBase::Boolean IMenu::Cursor::isValid() const
{
  return position >= 0;
}

void IMenu::Cursor::invalidate()
{
  position = -1;
}

IMenu::Cursor IMenu::cursor(unsigned long itemId, unsigned long submenuItemId) const
{
  const IWindowHandle walked = submenuItemId == 0 ? handle() : submenuHandle(submenuItemId);
  // Searches only the walked menu, because a position found in a deeper submenu would mean nothing
  // to this cursor.
  const std::int32_t at = number(walked.sendEvent(MM_ITEMPOSITIONFROMID, item(itemId, false)));
  if (at == -1)
    raise(142, "IMenu::cursor(unsigned long,unsigned long) const");
  Cursor made(*this, submenuItemId);
  // The constructor leaves the cursor at 0, so the position found is set afterwards.
  made.position = at;
  return made;
}

unsigned long IMenu::menuItemId(const Cursor& cursor) const
{
  IASSERTSTATE(cursor.isValid(), source, "IMenu::menuItemId(const Cursor&) const");
  const IWindowHandle walked = cursor.walked();
  const std::int32_t id = number(walked.sendEvent(MM_ITEMIDFROMPOSITION, cursor.position));
  if (id != -1)
    return static_cast<std::uint32_t>(id);
  // -1 is an item whose id reads as -1, or no item at all.
  const auto count = static_cast<std::int32_t>(walked.sendEvent(MM_QUERYITEMCOUNT).asULong());
  // The count settles which case it is: position 3 in a menu of three items is past the end and
  // raises 142.
  if (cursor.position >= count)
    raise(142, "IMenu::menuItemId(const Cursor&) const");
  return static_cast<std::uint32_t>(-1);
}

IMenuItem IMenu::elementAt(const Cursor& cursor) const
{
  return menuItem(menuItemId(cursor));
}

IMenu& IMenu::deleteAt(Cursor& cursor)
{
  deleteItem(menuItemId(cursor));
  // Steps back so that setToNext reaches the item after the deleted one: with A, B, C and the
  // cursor on B, C moves to position 1 and the cursor to 0. A cursor at 0 stays there and already
  // stands on the item that followed.
  if (cursor.position > 0)
    --cursor.position;
  return *this;
}

IMenu& IMenu::removeSubmenuAt(const Cursor& cursor)
{
  return removeSubmenu(menuItemId(cursor));
}

IMenu& IMenu::addAt(IMenuItem& added, const Cursor& cursor)
{
  // Asks for the cursor's own place, in the menu the cursor walks. The cursor is not moved, so it
  // then stands for the new item if that got the place.
  added.setIndex(cursor.position);
  return addItem(added, cursor.submenuId);
}

IMenu& IMenu::addAsNext(IMenuItem& added, Cursor& cursor)
{
  added.setIndex(cursor.position + 1);
  addItem(added, cursor.submenuId);
  // Moves on to the new item, and only after addItem has succeeded; if it throws, the cursor stays
  // where it was. A cursor at -1 inserts at position 0 and becomes valid again.
  ++cursor.position;
  return *this;
}
