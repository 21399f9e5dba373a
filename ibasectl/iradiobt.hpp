// iradiobt.hpp: IRadioButton, a radio button of the window system's button
// class. A group runs from a button with the group style to the next one.
//
// At the keyboard a group's radio buttons are one tab item, its selected
// button: Tab and back-tab into the group land on it and change no choice,
// and leave the group at once; the arrow keys move within the group, round
// from its last button to its first and back, passing over its labels and
// group boxes, and select the button they reach (unless noCursorSelect);
// the space bar selects the button that has the focus.
#ifndef IRADIOBT_HPP
#define IRADIOBT_HPP

#include <ibutton.hpp>

class IRadioButton : public ISettingButton {
public:
  static const Style autoSelect;         // 0x4: the automatic kind
  static const Style noCursorSelect;     // 0x2000
  static const Style classDefaultStyle;  // visible, auto-select
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  // Without autoSelect the window gets the manual kind 0x3.
  IRadioButton(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
               const Style& style = defaultStyle());
  IRadioButton(unsigned long id, IWindow* parentDialog);
  IRadioButton(const IWindowHandle& handle);
  ~IRadioButton() override;

  IRadioButton& enableAutoSelect(Boolean enable = true) override;
  IRadioButton& disableAutoSelect() override;
  Boolean isAutoSelect() const override;

  // The index of the selected button of this button's group, -1 for none.
  long selectedIndex() const;
  // False only for an automatic radio button with noCursorSelect.
  Boolean isCursorSelect() const;
  IRadioButton& enableCursorSelect(Boolean enable = true);
  IRadioButton& disableCursorSelect();

protected:
  ISize calcMinimumSize() const override;
};

#endif
