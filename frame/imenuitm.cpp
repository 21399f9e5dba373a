// The menu item value.
#include <imenuitm.hpp>

#include <iapp.hpp>

namespace {

// The item style bits that name what the item shows.
constexpr std::uint32_t textBit = 0x1;
constexpr std::uint32_t bitmapBit = 0x2;
constexpr std::uint32_t separatorBit = 0x4;
constexpr std::uint32_t ownerDrawBit = 0x8;
// The setters for text, bitmap, separator and owner draw leave this bit alone, so an item with a
// submenu keeps it when its content changes.
constexpr std::uint32_t submenuBit = 0x10;
constexpr std::uint32_t staticBit = 0x100;

// Indexed by LayoutType, so the order must follow that enum; entry 0, normalLayout, stands for
// none of the three bits.
constexpr std::uint32_t layoutBits[] = {0, 0x400, 0x800, 0x200};
// Indexed by CommandType in the same way; entry 0, commandEvent, has no bit of its own.
constexpr std::uint32_t commandBits[] = {0, 0x40, 0x80};

// Both defaults are process-wide and read through the constructor's default arguments, so a change
// reaches only items made later without an explicit style or attribute.
IMenuItem::Style currentStyle(0);
IMenuItem::Attribute currentAttribute(0);

}  // namespace

const IMenuItem::Style IMenuItem::columnBreak(0x400);
const IMenuItem::Style IMenuItem::columnBreakSeparator(0x800);
const IMenuItem::Style IMenuItem::buttonSeparator(0x200);
const IMenuItem::Style IMenuItem::postsSystemCommand(0x40);
const IMenuItem::Style IMenuItem::postsHelp(0x80);
const IMenuItem::Style IMenuItem::staticItem(0x100);
const IMenuItem::Style IMenuItem::ownerDraw(0x8);
const IMenuItem::Style IMenuItem::separator(0x4);
const IMenuItem::Style IMenuItem::noStyle(0);
// Separate from currentStyle, so passing it to setDefaultStyle puts the initial default back after
// a change.
const IMenuItem::Style IMenuItem::classDefaultStyle(0);

const IMenuItem::Attribute IMenuItem::noDismiss(0x20);
const IMenuItem::Attribute IMenuItem::framed(0x1000);
const IMenuItem::Attribute IMenuItem::checked(0x2000);
const IMenuItem::Attribute IMenuItem::disabled(0x4000);
const IMenuItem::Attribute IMenuItem::highlighted(0x8000);
const IMenuItem::Attribute IMenuItem::noAttribute(0);
const IMenuItem::Attribute IMenuItem::classDefaultAttribute(0);

// No content bit is added here: with style 0 the item is neither text, bitmap nor separator until
// a setter says so. Position -1 is the value of endIndex().
IMenuItem::IMenuItem(unsigned long id, const Style& style, const Attribute& attribute)
    : position(-1),
      styleWord(static_cast<std::uint32_t>(style.asUnsignedLong())),
      attributeWord(static_cast<std::uint32_t>(attribute.asUnsignedLong())),
      itemId(static_cast<std::uint32_t>(id)),
      submenu(0),
      itemBitmap(0)
{
}

IMenuItem::IMenuItem(const IMenuItem& other) = default;
IMenuItem& IMenuItem::operator=(const IMenuItem& other) = default;
IMenuItem::~IMenuItem() = default;

IMenuItem& IMenuItem::setIndex(long index)
{
  position = static_cast<std::int32_t>(index);
  return *this;
}

// Replaces the whole word, including the content and submenu bits that other setters keep there.
// Call it before setText, setBitmap or setSubmenuHandle, or include their bits; otherwise the text
// or handle stays stored while its bit is gone.
IMenuItem& IMenuItem::setStyle(const Style& style)
{
  styleWord = static_cast<std::uint32_t>(style.asUnsignedLong());
  return *this;
}

IMenuItem& IMenuItem::setAttribute(const Attribute& attribute)
{
  attributeWord = static_cast<std::uint32_t>(attribute.asUnsignedLong());
  return *this;
}

IMenuItem& IMenuItem::setSubmenuHandle(const IWindowHandle& handle)
{
  submenu = handle;
  // Added to the word, so content, layout and command bits stay. A later null handle does not take
  // the bit away; only setStyle can.
  styleWord |= submenuBit;
  return *this;
}

// Clears first and sets second, so a bit in both masks ends up set, and bits in neither survive.
// For example, setText on 0x44 clears 0xE and sets 0x1, which gives 0x41: the separator bit goes,
// the system command bit stays.
IMenuItem& IMenuItem::changeStyle(std::uint32_t clear, std::uint32_t set)
{
  styleWord = (styleWord & ~clear) | set;
  return *this;
}

IMenuItem& IMenuItem::setText(const char* text)
{
  changeStyle(ownerDrawBit | separatorBit | bitmapBit, textBit);
  itemText = text;
  // The null handle gives up the item's hold on an earlier bitmap, which would otherwise last as
  // long as the item.
  itemBitmap = IBitmapHandle(0);
  return *this;
}

IMenuItem& IMenuItem::setText(const IResourceId& text)
{
  // The string is loaded before the other overload touches the item, so a load that throws leaves
  // the item as it was.
  return setText(text.resourceLibrary().loadString(text.id()));
}

IMenuItem& IMenuItem::setBitmap(const IBitmapHandle& bitmap)
{
  changeStyle(ownerDrawBit | separatorBit | textBit, bitmapBit);
  itemText = IString();
  itemBitmap = bitmap;
  return *this;
}

IMenuItem& IMenuItem::setBitmap(const IResourceId& bitmap)
{
  return setBitmap(bitmap.resourceLibrary().loadBitmap(bitmap.id(), true));
}

IMenuItem& IMenuItem::setBitmap(unsigned long bitmapId)
{
  return setBitmap(IResourceId(bitmapId));
}

IMenuItem& IMenuItem::setSeparator()
{
  changeStyle(textBit | bitmapBit | ownerDrawBit, separatorBit);
  itemBitmap = IBitmapHandle(0);
  itemText = IString();
  return *this;
}

IMenuItem& IMenuItem::setOwnerDraw(Boolean on)
{
  // Switching off does not bring back the text or bitmap that switching on dropped; the item has
  // no content bit until a content setter is called.
  if (!on)
    return changeStyle(ownerDrawBit, 0);
  changeStyle(textBit | bitmapBit | separatorBit, ownerDrawBit);
  itemBitmap = IBitmapHandle(0);
  itemText = IString();
  return *this;
}

IBase::Boolean IMenuItem::isSeparator() const
{
  return (styleWord & separatorBit) != 0;
}

IBase::Boolean IMenuItem::isOwnerDraw() const
{
  return (styleWord & ownerDrawBit) != 0;
}

IBase::Boolean IMenuItem::isSelectable() const
{
  return (styleWord & staticBit) == 0;
}

IMenuItem& IMenuItem::setSelectable(Boolean selectable)
{
  // The bit means "static", so the sense is reversed: selectable clears it, not selectable sets
  // it.
  return selectable ? changeStyle(staticBit, 0) : changeStyle(0, staticBit);
}

// Touches one attribute and keeps the rest: 0x6000 (checked and disabled) with 0x4000 switched off
// becomes 0x2000.
IMenuItem& IMenuItem::changeAttribute(std::uint32_t bit, Boolean on)
{
  attributeWord = on ? (attributeWord | bit) : (attributeWord & ~bit);
  return *this;
}

IBase::Boolean IMenuItem::isHighlighted() const
{
  return (attributeWord & highlighted.asUnsignedLong()) != 0;
}

IBase::Boolean IMenuItem::isDisabled() const
{
  return (attributeWord & disabled.asUnsignedLong()) != 0;
}

IBase::Boolean IMenuItem::isChecked() const
{
  return (attributeWord & checked.asUnsignedLong()) != 0;
}

IBase::Boolean IMenuItem::isFramed() const
{
  return (attributeWord & framed.asUnsignedLong()) != 0;
}

IBase::Boolean IMenuItem::isNoDismiss() const
{
  return (attributeWord & noDismiss.asUnsignedLong()) != 0;
}

IMenuItem& IMenuItem::setHighlighted(Boolean on)
{
  return changeAttribute(static_cast<std::uint32_t>(highlighted.asUnsignedLong()), on);
}

IMenuItem& IMenuItem::setDisabled(Boolean on)
{
  return changeAttribute(static_cast<std::uint32_t>(disabled.asUnsignedLong()), on);
}

IMenuItem& IMenuItem::setChecked(Boolean on)
{
  return changeAttribute(static_cast<std::uint32_t>(checked.asUnsignedLong()), on);
}

IMenuItem& IMenuItem::setFramed(Boolean on)
{
  return changeAttribute(static_cast<std::uint32_t>(framed.asUnsignedLong()), on);
}

IMenuItem& IMenuItem::setNoDismiss(Boolean on)
{
  return changeAttribute(static_cast<std::uint32_t>(noDismiss.asUnsignedLong()), on);
}

IMenuItem::LayoutType IMenuItem::layoutType() const
{
  // Starts at 1 because entry 0 has no bit to test. Should several layout bits be set, the lowest
  // enum value wins: 0xC00 answers breakLayout.
  for (int type = breakLayout; type <= buttonSeparatorLayout; ++type)
    if (styleWord & layoutBits[type])
      return static_cast<LayoutType>(type);
  return normalLayout;
}

IMenuItem& IMenuItem::setLayoutType(LayoutType type)
{
  const unsigned n = static_cast<unsigned>(type);
  // All three bits are cleared first, so layouts never pile up: 0x401 set to breakSeparatorLayout
  // becomes 0x801. A value outside the enum, negative ones included once unsigned, falls back to
  // normalLayout instead of reading past the table.
  return changeStyle(0x400 | 0x800 | 0x200, n < 4 ? layoutBits[n] : 0);
}

IMenuItem::CommandType IMenuItem::commandType() const
{
  // As in layoutType, the first match wins, so a word with both bits reads as systemCommandEvent.
  for (int type = systemCommandEvent; type <= helpEvent; ++type)
    if (styleWord & commandBits[type])
      return static_cast<CommandType>(type);
  return commandEvent;
}

IMenuItem& IMenuItem::setCommandType(CommandType type)
{
  const unsigned n = static_cast<unsigned>(type);
  // Same scheme as setLayoutType: 0x41 set to helpEvent becomes 0x81, and an out-of-range type
  // leaves neither bit, which is commandEvent.
  return changeStyle(0x40 | 0x80, n < 3 ? commandBits[n] : 0);
}

IMenuItem::Style IMenuItem::defaultStyle()
{
  return currentStyle;
}

void IMenuItem::setDefaultStyle(const Style& style)
{
  currentStyle = style;
}

IMenuItem::Attribute IMenuItem::defaultAttribute()
{
  return currentAttribute;
}

void IMenuItem::setDefaultAttribute(const Attribute& attribute)
{
  currentAttribute = attribute;
}
