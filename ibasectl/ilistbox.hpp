// ilistbox.hpp: IListBox, the window system's list (class 7), with its
// items, cursor and search from the shared item family (ilistbx2.hpp); and
// the owner drawing of its items: IListBoxDrawItemEvent and
// IListBoxDrawItemHandler, which a list box with the ownerDraw style
// carries to draw and measure its items.
//
// A list box holds at most 32,767 items; adding one more raises
// IAccessError saying the list box is full and giving that limit.
//
// At the keyboard the arrows, the page keys, Home and End move the cursor
// and select as they go (Shift: an extended list selects from the anchor;
// Ctrl: only the cursor moves), the space bar selects the cursor's item and
// Enter is the enter event (ISelectHandler::enter) and then goes on to the
// owner, so that a dialog or canvas presses its default push button.
// Characters typed one after another find the item that begins with all of
// them, whatever the case ("me" finds "Melon"); a pause of the desktop's
// LISTBOX_TYPEAHEAD_PAUSE (<nexa/win.h>: a second) between two of them
// starts the search again, the same letter typed again moves to the next
// item that begins with it, and a character that finds nothing with those
// before it searches on its own. The list uses every character, so none
// goes on to a canvas as a mnemonic.
#ifndef ILISTBOX_HPP
#define ILISTBOX_HPP

#include <icolor.hpp>
#include <icontrol.hpp>
#include <idrawevt.hpp>
#include <ihandler.hpp>
#include <ilistbx2.hpp>

class IListBox : public IListFamily<IListBox, IControl> {
public:
  using Style = IControl::Style;
  static const Style multipleSelect;    // 0x1: each click toggles an item
  static const Style ownerDraw;         // 0x2: the items are drawn by a handler
  static const Style noAdjustPosition;  // 0x4
  static const Style horizontalScroll;  // 0x8
  static const Style extendedSelect;    // 0x10: Shift selects a range, Ctrl toggles
  static const Style classDefaultStyle;  // visible, horizontalScroll, noAdjustPosition
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  enum ColorArea { foreground, disabledForeground, highlightForeground, border, background };

  IListBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
           const Style& style = defaultStyle());
  IListBox(unsigned long id, IWindow* parent);
  IListBox(const IWindowHandle& handle);
  ~IListBox() override;

  // ---- Selection ----
  IListBox& deselectAll();
  // Counts every selected item of a multiple or extended list; else 0 or 1.
  unsigned long numberOfSelections() const;
  IListBox& selectAll();

  // ---- Styles: turning a selection style off deselects every item first ----
  Boolean isMultipleSelect() const;
  IListBox& enableMultipleSelect(Boolean enable = true);
  IListBox& disableMultipleSelect();
  Boolean isOwnerDraw() const;
  IListBox& enableOwnerDraw(Boolean enable = true);
  IListBox& disableOwnerDraw();
  Boolean isNoAdjustPosition() const;
  IListBox& enableNoAdjustPosition(Boolean enable = true);
  IListBox& disableNoAdjustPosition();
  Boolean isExtendedSelect() const;
  IListBox& enableExtendedSelect(Boolean enable = true);
  IListBox& disableExtendedSelect();

  // The height of every item; raises "LM_SETITEMHEIGHT" when refused.
  IListBox& setHeight(long height);

  IColor color(ColorArea area) const;
  IListBox& setColor(ColorArea area, const IColor& color);

private:
  friend class IListFamily<IListBox, IControl>;
  static constexpr const char* familyName = "IListBox";

  IListBox& setStyleBit(unsigned long bit, Boolean on, Boolean deselectFirst);
};

extern template class IListFamily<IListBox, IControl>;

// A list item to be drawn: the owner-item record's state words tell a
// plain drawing (state unchanged) from a change of its selection.
class IListBoxDrawItemEvent : public IDrawItemEvent {
public:
  IListBoxDrawItemEvent(const IEvent& event);
  ~IListBoxDrawItemEvent() override;

  IBase::Boolean isDrawRequest() const;
  IBase::Boolean isHighlightRequest() const;
  IBase::Boolean isUnhighlightRequest() const;
  IBase::Boolean isSelected() const;
};

// Draws and measures the items of an owner-drawn list box; attach it to the
// list box itself. Each callback answers whether it did the work.
class IListBoxDrawItemHandler : public IHandler {
public:
  // Set by drawItem in its flags word when it drew the selected state too.
  static const unsigned long selectionDrawn;  // 1

  IListBoxDrawItemHandler();
  ~IListBoxDrawItemHandler() override;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;
  // The height comes in as 1; the reply is the height however this answers.
  virtual Boolean setItemHeight(unsigned short& height);
  virtual Boolean drawItem(IListBoxDrawItemEvent& event, unsigned long& drawFlags);
  virtual Boolean highlightItem(IListBoxDrawItemEvent& event);
  virtual Boolean unhighlightItem(IListBoxDrawItemEvent& event);
};

#endif
