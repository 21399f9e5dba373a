// icheckbx.hpp: ICheckBox and I3StateCheckBox, the check boxes of the
// window system's button class.
#ifndef ICHECKBX_HPP
#define ICHECKBX_HPP

#include <ibutton.hpp>

class ICheckBox : public ISettingButton {
public:
  static const Style autoSelect;         // 0x2: the automatic kind
  static const Style classDefaultStyle;  // visible, auto-select
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  // Without autoSelect the window gets the manual kind 0x1.
  ICheckBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
            const Style& style = defaultStyle());
  ICheckBox(unsigned long id, IWindow* parentDialog);
  ICheckBox(const IWindowHandle& handle);
  ~ICheckBox() override;

  ICheckBox& enableAutoSelect(Boolean enable = true) override;
  ICheckBox& disableAutoSelect() override;
  Boolean isAutoSelect() const override;

protected:
  ISize calcMinimumSize() const override;
};

class I3StateCheckBox : public ISettingButton {
public:
  static const Style autoSelect;         // 0x6: the automatic kind
  static const Style classDefaultStyle;  // visible, auto-select
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  // Unless both bits of autoSelect are set, the style is or-ed with 0x5.
  I3StateCheckBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                  const Style& style = defaultStyle());
  I3StateCheckBox(unsigned long id, IWindow* parentDialog);
  I3StateCheckBox(const IWindowHandle& handle);
  ~I3StateCheckBox() override;

  I3StateCheckBox& enableAutoSelect(Boolean enable = true) override;
  I3StateCheckBox& disableAutoSelect() override;
  // Bit 0x2: true for kind 6, false for kind 5.
  Boolean isAutoSelect() const override;

  // Check state 2, sent directly (never hides the box).
  I3StateCheckBox& setIndeterminate();
  Boolean isIndeterminate() const;

protected:
  ISize calcMinimumSize() const override;
};

#endif
