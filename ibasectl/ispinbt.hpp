// ispinbt.hpp: ISpinButton, the window system's spin button (class 32), and
// its Cursor over the list of texts.
//
// A spin button is an entry field with up and down arrows. Numeric (style
// bit 0x1, numericOnly) it steps through a range of numbers; alphanumeric
// through a list of texts that the spin button keeps itself and hands to the window, which
// copies them, either at once or when next needed (the refresh argument of
// the list operations). A master's arrows may drive servant spin buttons.
//
// The class default style is alphanumeric: for numbers give numericOnly
// (defaultStyle() | numericOnly) or call setInputType(numeric). On an
// alphanumeric spin button setRange fails its assertion
// "inputTypeAllowed() == numeric" and the other numeric operations raise
// library error 138; on a numeric one the text operations raise 139.
//
// At the keyboard: Up and Down in the field spin. A numeric field takes only
// the digits typed, and a minus sign when the range reaches below 0. While
// the field has the focus, value() answers what was typed if it is a number
// in the range, else the value before the typing; once the focus leaves the
// field (or an arrow spins, or Enter is pressed), what was typed is the value, a number beyond
// the range taken as its nearer limit and a text that is no number giving
// way to the value, so that what the field shows and what value() answers
// agree.
#ifndef ISPINBT_HPP
#define ISPINBT_HPP

#include <icolor.hpp>
#include <icontrol.hpp>
#include <ipoint.hpp>
#include <irect.hpp>
#include <ireslib.hpp>
#include <istring.hpp>

#include <cstdint>

class ISpinButton : public IControl {
public:
  static const Style master;         // 0x10: its arrows may drive servants
  static const Style servant;        // 0x4000, removed with 0x10: no arrows of its own
  static const Style allCharacters;  // 0x8000, removed with 0x1: alphanumeric
  static const Style numericOnly;    // 0x1
  static const Style readOnly;       // 0x2
  static const Style leftAlign;      // 0x8
  static const Style centerAlign;    // 0x2000, sent as 0xC
  static const Style rightAlign;     // 0x4
  static const Style noBorder;       // 0x20
  static const Style fastSpin;       // 0x100
  static const Style padWithZeros;   // 0x80
  static const Style classDefaultStyle;
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  enum InputType { alphanumeric, numeric };
  enum Alignment { left, right, center };
  enum ColorArea { foreground, disabledForeground, highlightForeground, border };

  // Walks the list of texts, counting from 1 (0: on no element). A cursor
  // goes stale when the list's length changes through another cursor.
  class Cursor : public IVBase {
  public:
    Cursor(const ISpinButton& spinButton);
    ~Cursor() override;
    Boolean setToFirst();
    Boolean setToLast();
    Boolean setToNext();
    Boolean setToPrevious();
    Boolean isValid() const;
    void invalidate();

  private:
    friend class ISpinButton;
    std::uint32_t index = 0;
    std::uint32_t snapshot = 0;  // the element count when last set
    const ISpinButton* spinButton;
  };

  ISpinButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
              const Style& style = defaultStyle());
  ISpinButton(unsigned long id, IWindow* parentDialog);
  ISpinButton(const IWindowHandle& handle);
  ~ISpinButton() override;

  ISpinButton& enable(Boolean enable = true) override;

  InputType inputTypeAllowed() const;
  ISpinButton& setInputType(InputType type);
  Boolean isMaster() const;
  Boolean isServant() const;
  Alignment alignment() const;
  ISpinButton& setAlignment(Alignment alignment);
  Boolean hasBorder() const;
  ISpinButton& enableBorder(Boolean enable = true);
  ISpinButton& disableBorder();
  Boolean isFastSpinEnabled() const;
  ISpinButton& enableFastSpin(Boolean enable = true);
  Boolean isReadOnly() const;
  ISpinButton& enableReadOnly(Boolean enable = true);

  ISpinButton& setLimit(unsigned long limit);
  unsigned long limit() const;
  ISpinButton& spinUp(unsigned long steps = 1);
  ISpinButton& spinDown(unsigned long steps = 1);
  ISpinButton& setMaster(const ISpinButton& master);
  // Whether the field holds a valid value; true takes it as the new value.
  Boolean hasValidValue(Boolean update = true);

  IColor color(ColorArea area) const;
  ISpinButton& setColor(ColorArea area, const IColor& color);

  // Numeric mode.
  ISpinButton& setCurrent(long value);
  ISpinButton& spinTo(long value);
  long value() const;
  IRange range() const;
  // True: the value stays as it is; false: it is brought into the range.
  ISpinButton& setRange(const IRange& aNewRange, Boolean overrideValue = false);
  // Writes the value into the field only, as if typed: value() answers it
  // while it lies in the range, the arrows spin from it, and it becomes the
  // value when the focus leaves the field or hasValidValue takes it; spinTo
  // sets both.
  ISpinButton& setValue(long value);

  // Alphanumeric mode.
  ISpinButton& setText(const char* text);
  ISpinButton& setText(const IResourceId& text);
  IString text() const;
  ISpinButton& add(const char* text, Cursor& cursor, Boolean refresh = true);
  ISpinButton& add(const IResourceId& text, Cursor& cursor, Boolean refresh = true);
  ISpinButton& addAsNext(const char* text, Cursor& cursor, Boolean refresh = true);
  ISpinButton& addAsNext(const IResourceId& text, Cursor& cursor, Boolean refresh = true);
  ISpinButton& addAsFirst(const char* text, Cursor& cursor, Boolean refresh = true);
  ISpinButton& addAsFirst(const IResourceId& text, Cursor& cursor, Boolean refresh = true);
  ISpinButton& addAsLast(const char* text, Cursor& cursor, Boolean refresh = true);
  ISpinButton& addAsLast(const IResourceId& text, Cursor& cursor, Boolean refresh = true);
  ISpinButton& replaceAt(const char* text, Cursor& cursor, Boolean refresh = true);
  ISpinButton& replaceAt(const IResourceId& text, Cursor& cursor, Boolean refresh = true);
  ISpinButton& removeAt(Cursor& cursor, Boolean refresh = true);
  IString elementAt(const Cursor& cursor) const;
  // Hands a pending list to the window first.
  ISpinButton& setCurrent(const Cursor& cursor);
  ISpinButton& spinTo(const Cursor& cursor);
  ISpinButton& refreshText();
  ISpinButton& removeAll();

protected:
  ISize calcMinimumSize() const override;

private:
  ISpinButton(const ISpinButton&) = delete;
  ISpinButton& operator=(const ISpinButton&) = delete;

  void attachSizeHandler();
  IWindowHandle entryField() const;
  // The 1-based position of the element's first byte in the texts.
  unsigned elementStart(std::uint32_t index) const;
  // The list changed: hand it over now or mark it pending.
  void listChanged(Boolean refresh);
  void freeAddresses();
  void setStyleBits(unsigned long clear, unsigned long set, Boolean refresh);
  void requireNumeric(const char* signature) const;
  void requireAlphanumeric(const char* signature) const;

  std::uint32_t arrayPending = 0;
  IString texts;  // every element followed by a byte 0
  std::uint32_t elementCount = 0;
  std::uint32_t textLimit = 255;
  const char** addresses = nullptr;  // into texts; the window copies what they point at
};

#endif
