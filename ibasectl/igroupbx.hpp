// igroupbx.hpp: IGroupBox, a captioned frame around a group of controls,
// drawn by the window system as the static group-box kind.
#ifndef IGROUPBX_HPP
#define IGROUPBX_HPP

#include <itextctl.hpp>

class IGroupBox : public ITextControl {
public:
  static const Style classDefaultStyle;  // visible
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  enum ColorArea { foreground, border };

  // The window always gets the group-box kind 0x2.
  IGroupBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
            const Style& style = defaultStyle());
  IGroupBox(unsigned long id, IWindow* parentDialog);
  IGroupBox(const IWindowHandle& handle);
  ~IGroupBox() override;

  // Always flags the minimum size as changed.
  IGroupBox& setText(const char* text) override;
  IGroupBox& setText(const IResourceId& text) override;

  IColor color(ColorArea area) const;
  IGroupBox& setColor(ColorArea area, const IColor& color);

protected:
  // The text's size, two average characters wider.
  ISize calcMinimumSize() const override;
};

#endif
