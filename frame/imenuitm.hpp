// imenuitm.hpp: IMenuItem, the value that describes one item of a menu: its
// text or bitmap, its style and attribute words, its id, the position it is
// inserted at and the window of its submenu. IMenu turns it into the window
// system's item record and back; the item holds nothing of the window system
// but a counted bitmap handle.
#ifndef IMENUITM_HPP
#define IMENUITM_HPP

#include <icontrol.hpp>
#include <ihandle.hpp>
#include <ireshdl.hpp>
#include <ireslib.hpp>
#include <istring.hpp>

#include <cstdint>

class IMenuItem {
public:
  using Boolean = IBase::Boolean;
  using Style = IControl::Style;

  // The attribute word of an item (a type of its own, so that a style and an
  // attribute cannot be passed for each other).
  class Attribute {
  public:
    constexpr Attribute() = default;
    constexpr explicit Attribute(unsigned long value) : word(static_cast<std::uint32_t>(value)) {}
    constexpr unsigned long asUnsignedLong() const { return word; }
    constexpr Attribute operator|(const Attribute& other) const { return Attribute(word | other.word); }
    constexpr Attribute operator&(const Attribute& other) const { return Attribute(word & other.word); }
    constexpr Attribute operator~() const { return Attribute(~word); }
    constexpr bool operator==(const Attribute&) const = default;

  private:
    std::uint32_t word = 0;
  };

  static const Style columnBreak;           // 0x400: starts a new row or column
  static const Style columnBreakSeparator;  // 0x800: the same, with a separator line
  static const Style buttonSeparator;       // 0x200: a button after a separator at the end
  static const Style postsSystemCommand;    // 0x40: choosing sends a system command
  static const Style postsHelp;             // 0x80: choosing sends a help request
  static const Style staticItem;            // 0x100: cannot be selected
  static const Style ownerDraw;             // 0x8: drawn by its owner
  static const Style separator;             // 0x4: a separator line
  static const Style noStyle;
  static const Style classDefaultStyle;

  static const Attribute noDismiss;    // 0x20: choosing it leaves the menu open
  static const Attribute framed;       // 0x1000
  static const Attribute checked;      // 0x2000
  static const Attribute disabled;     // 0x4000
  static const Attribute highlighted;  // 0x8000
  static const Attribute noAttribute;
  static const Attribute classDefaultAttribute;

  enum LayoutType { normalLayout, breakLayout, breakSeparatorLayout, buttonSeparatorLayout };
  enum CommandType { commandEvent, systemCommandEvent, helpEvent };

  // Empty text, index -1 (appended), no submenu, no bitmap.
  IMenuItem(unsigned long id, const Style& style = defaultStyle(),
            const Attribute& attribute = defaultAttribute());
  // Shares the text and holds the bitmap once more.
  IMenuItem(const IMenuItem& other);
  IMenuItem& operator=(const IMenuItem& other);
  ~IMenuItem();

  unsigned long id() const { return itemId; }
  long index() const { return position; }
  IMenuItem& setIndex(long index);
  Style style() const { return Style(styleWord); }
  IMenuItem& setStyle(const Style& style);
  Attribute attribute() const { return Attribute(attributeWord); }
  IMenuItem& setAttribute(const Attribute& attribute);
  IString text() const { return itemText; }
  IBitmapHandle bitmap() const { return itemBitmap; }
  IWindowHandle submenuHandle() const { return submenu; }
  // Sets the submenu bit whatever the handle.
  IMenuItem& setSubmenuHandle(const IWindowHandle& submenu);

  // A text item (no bitmap, not a separator, not drawn by its owner).
  IMenuItem& setText(const char* text);
  IMenuItem& setText(const IResourceId& text);
  // A bitmap item (no text).
  IMenuItem& setBitmap(const IBitmapHandle& bitmap);
  IMenuItem& setBitmap(const IResourceId& bitmap);
  IMenuItem& setBitmap(unsigned long bitmapId);
  IMenuItem& setSeparator();
  // True: drawn by its owner, without text or bitmap; false only clears the
  // owner-draw bit.
  IMenuItem& setOwnerDraw(Boolean ownerDraw = true);

  Boolean isSeparator() const;
  Boolean isOwnerDraw() const;
  Boolean isSelectable() const;
  IMenuItem& setSelectable(Boolean selectable = true);
  Boolean isHighlighted() const;
  Boolean isDisabled() const;
  Boolean isChecked() const;
  Boolean isFramed() const;
  Boolean isNoDismiss() const;
  IMenuItem& setHighlighted(Boolean on = true);
  IMenuItem& setDisabled(Boolean on = true);
  IMenuItem& setChecked(Boolean on = true);
  IMenuItem& setFramed(Boolean on = true);
  IMenuItem& setNoDismiss(Boolean on = true);

  LayoutType layoutType() const;
  IMenuItem& setLayoutType(LayoutType type);
  CommandType commandType() const;
  IMenuItem& setCommandType(CommandType type);

  static long endIndex() { return -1; }
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);
  static Attribute defaultAttribute();
  static void setDefaultAttribute(const Attribute& attribute);

private:
  IMenuItem& changeStyle(std::uint32_t clear, std::uint32_t set);
  IMenuItem& changeAttribute(std::uint32_t bit, Boolean on);

  IString itemText;
  std::int32_t position;
  std::uint32_t styleWord;
  std::uint32_t attributeWord;
  std::uint32_t itemId;
  IWindowHandle submenu;
  IBitmapHandle itemBitmap;
};

#endif
