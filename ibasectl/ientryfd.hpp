// ientryfd.hpp: IEntryField, the window system's single-line text field
// (class 6).
//
// Positions are 0-based character offsets in the text. The field's raw
// selection (cursorInfo) runs from the first selected position to the one
// after the last; the selected range (selectedRange, selectRange) names the
// first and the last selected character.
//
// A field that disable() found editable is read-only while it is disabled;
// enable(true) makes editable again only a field that disable() made
// read-only.
//
// At the keyboard: the focus that comes to the field by any way but a click
// on it (Tab, Shift+Tab, a mnemonic, the first focus of a dialog or a form,
// the program's setFocus) selects its whole text, so that what is typed
// next replaces it; a click places the cursor and selects nothing. Left
// and Right without Shift, while text is selected, leave the cursor at the
// selection's start or end and take the selection away; with Shift they
// move the cursor and the selection follows it.
#ifndef IENTRYFD_HPP
#define IENTRYFD_HPP

#include <icolor.hpp>
#include <ipoint.hpp>
#include <irect.hpp>
#include <itextctl.hpp>

class IResourceId;

class IEntryField : public ITextControl {
public:
  static const Style leftAlign;    // 0x400: removed before the window sees it
  static const Style centerAlign;  // 0x1
  static const Style rightAlign;   // 0x2
  static const Style autoScroll;   // 0x4
  static const Style margin;       // 0x8: a border around the text
  static const Style autoTab;      // 0x10
  static const Style readOnly;     // 0x20
  static const Style command;      // 0x40
  static const Style unreadable;   // 0x80: placeholders in place of the characters
  static const Style anyData;      // 0x4000: removed before the window sees it
  static const Style sbcsData;     // 0x1000
  static const Style dbcsData;     // 0x2000
  static const Style mixedData;    // 0x8000: the window gets 0x3000 in its place
  static const Style classDefaultStyle;  // visible, anyData, leftAlign, margin, autoScroll
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  // As the upper bound of a range for selectRange: the end of the text.
  static const unsigned long endOfText;  // 0xFFFFFFFE

  enum Alignment { left, center, right };
  enum CharType { sbcs, dbcs, any, mixed };
  enum ColorArea { foreground, background, disabledForeground, highlightForeground, border };

  IEntryField(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
              const Style& style = defaultStyle());
  // The dialog child with the id. Under a spin button that has no child
  // with the spin button's own id, that id stands for its field, id 1.
  IEntryField(unsigned long id, IWindow* parent);
  IEntryField(const IWindowHandle& handle);
  ~IEntryField() override;

  // ---- Styles ----
  Alignment alignment() const;
  IEntryField& setAlignment(Alignment alignment);
  CharType charType() const;
  IEntryField& setCharType(CharType type);
  Boolean isAutoScroll() const;
  IEntryField& enableAutoScroll(Boolean enable = true);
  IEntryField& disableAutoScroll();
  Boolean hasMargin() const;
  IEntryField& enableMargin(Boolean enable = true);
  IEntryField& disableMargin();
  Boolean isAutoTab() const;
  IEntryField& enableAutoTab(Boolean enable = true);
  IEntryField& disableAutoTab();
  Boolean isCommand() const;
  IEntryField& enableCommand(Boolean enable = true);
  IEntryField& disableCommand();

  // ---- Text, limit and modes ----
  Boolean isEmpty() const;
  // Whether the text changed since the last time this was asked.
  Boolean isChanged() const;
  // The most characters the field takes: 32 until setLimit changes it. A
  // longer text, set or pasted, is cut to the limit and typing stops at it,
  // without a word: give a field that takes longer texts its limit.
  unsigned long limit() const;
  // Raises "EM_SETTEXTLIMIT" for a limit below the text's length, and
  // changes nothing then.
  IEntryField& setLimit(unsigned long limit);
  // The number in the string resource: leading blanks, a sign, decimal
  // digits up to the first other character; no digits is 0.
  IEntryField& setLimit(const IResourceId& limit);
  Boolean isReadOnly() const;
  IEntryField& enableEditing(Boolean enable = true);
  IEntryField& disableEditing();
  // Leaves the field in the mode it was in.
  Boolean isInsertMode() const;
  IEntryField& enableInsertMode(Boolean enable = true);
  IEntryField& disableInsertMode();
  unsigned long leftIndex() const;
  IEntryField& setLeftIndex(unsigned long index);

  // ---- Selection ----
  IRange cursorInfo() const;
  IEntryField& setCursorInfo(const IRange& range);
  Boolean hasSelectedText() const;
  IRange selectedRange() const;
  IEntryField& selectRange(const IRange& range);
  // With nothing selected: one zero character.
  IString selectedText() const;

  // ---- Colours ----
  IColor color(ColorArea area) const;
  IEntryField& setColor(ColorArea area, const IColor& color);

  // ---- Editing and the clipboard ----
  // At the keyboard the field cuts with Ctrl+X or Shift+Delete, copies with
  // Ctrl+C or Ctrl+Insert and pastes with Ctrl+V or Shift+Insert; a frame's
  // accelerator for one of these keys takes it first.
  // cut, copy, clear and discard raise IInvalidRequest when nothing is
  // selected (ask hasSelectedText() first); paste when the clipboard holds
  // no text.
  virtual IEntryField& cut();
  virtual IEntryField& copy();
  virtual IEntryField& paste();
  // Blanks over the selected characters; the text keeps its length.
  virtual IEntryField& clear();
  // Deletes the selected characters; the clipboard keeps what it holds.
  virtual IEntryField& discard();

  IEntryField& disable() override;
  IEntryField& enable(Boolean enable = true) override;
  // Keeps the selection the field had.
  IEntryField& setStyle(unsigned long style) override;

protected:
  // For the combo box, which makes its own window.
  IEntryField();
  // Room for the limit's characters: the limit times the average character
  // width, with some to spare for short limits (3 times for 1 or 2, 1.2
  // times above 16), at most 35 average characters, and the margin. So a
  // field of the default limit 32 is 35 characters wide in a canvas, and a
  // multi-cell canvas column set narrower (setColumnSize) widens to it:
  // narrow the field with setLimit, or with setMinimumSize.
  ISize calcMinimumSize() const override;

private:
  IEntryField& setStyleBits(unsigned long clear, unsigned long set);

  // Set while the field is read-only only because disable() made it so.
  Boolean readOnlyForDisable = false;
};

#endif
