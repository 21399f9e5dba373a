// ibutton.hpp: IButton, the base of the window system's buttons (class 3),
// with highlighting, clicking, pointer focus and the button colour areas;
// ISettingButton, the base of the buttons with a check state.
//
// The low four bits of a button's style are its window-system kind: 0 push
// button, 1 check box, 2 automatic check box, 3 radio button, 4 automatic
// radio button, 5 three-state box, 6 automatic three-state box.
//
// At the keyboard the space bar presses the button that has the focus as
// button 1 does (held down, it shows the button pressed; the click comes as
// it is let go): a check box ticks, a radio button is chosen, a push button
// is pressed. Enter presses a push button that has the focus.
#ifndef IBUTTON_HPP
#define IBUTTON_HPP

#include <itextctl.hpp>

class IButton : public ITextControl {
public:
  static const Style noPointerFocus;  // 0x800

  enum ColorArea { foreground, background, disabledForeground, highlightForeground, border };

  ~IButton() override;

  // Also flags the minimum size as changed, even for the same text.
  IButton& setText(const char* text) override;
  IButton& setText(const IResourceId& text) override;
  virtual IButton& highlight();
  virtual IButton& unhighlight();
  virtual IButton& click();

  Boolean isHighlighted() const;
  Boolean allowsPointerFocus() const;
  IButton& enablePointerFocus(Boolean enable = true);
  IButton& disablePointerFocus();

  IColor color(ColorArea area) const;
  IButton& setColor(ColorArea area, const IColor& color);

protected:
  IButton();

  // Sets or clears style bits without repainting.
  void setStyleBits(unsigned long bits, Boolean on);
  // The kind bits (the low four) replaced, then repainted.
  void setKind(unsigned long kind);
};

class ISettingButton : public IButton {
public:
  ~ISettingButton() override;

  // The check state 1 or 0 of this one button; a visible button of width or
  // height 0 is hidden while it changes. select() sets only the button it is
  // called on: the other radio buttons of its group keep their states. A
  // click (the pointer, the space bar or click()) of an automatic radio
  // button chooses within the group: it is selected, the others cleared.
  ISettingButton& select();
  ISettingButton& deselect();
  // A three-state box in the indeterminate state counts as selected.
  Boolean isSelected() const;

  virtual ISettingButton& enableAutoSelect(Boolean enable = true) = 0;
  virtual ISettingButton& disableAutoSelect();
  virtual Boolean isAutoSelect() const = 0;

protected:
  ISettingButton();

  // The minimum size every setting button has: its text beside a check box.
  ISize settingButtonMinimumSize() const;

private:
  void setCheckState(unsigned long state);
};

#endif
