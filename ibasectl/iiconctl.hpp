// iiconctl.hpp: IIconControl, a bitmap control that shows an icon
// stretched to the whole control (IIconControlPaintHandler): its
// transparent parts show what lies below, its inverting parts invert it.
// The control's bitmap is the icon's colour bitmap, or its mask bitmap (two
// images one above the other) for an icon that has none.
#ifndef IICONCTL_HPP
#define IICONCTL_HPP

#include <ibmpctl.hpp>

class IIconControl : public IBitmapControl {
public:
  static const Style sizeToIcon;         // 0x4: the control takes its minimum size with each icon
  static const Style classDefaultStyle;  // visible
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  IIconControl(unsigned long id, IWindow* parent, IWindow* owner, const IResourceId& icon,
               const IRectangle& initial, const Style& style = defaultStyle());
  IIconControl(unsigned long id, IWindow* parent, IWindow* owner, const unsigned long iconId,
               const IRectangle& initial, const Style& style = defaultStyle());
  IIconControl(unsigned long id, IWindow* parent, IWindow* owner, const IPointerHandle& icon,
               const IRectangle& initial, const Style& style = defaultStyle());
  IIconControl(unsigned long id, IWindow* parent, IWindow* owner,
               ISystemPointerHandle::Identifier icon, const IRectangle& initial,
               const Style& style = defaultStyle());
  // Adopted: shows the window's icon (read with 0x0101: by handle only from
  // an icon window) and gives it back, with the window's kind, at
  // destruction.
  IIconControl(unsigned long id, IWindow* parentDialog);
  IIconControl(const IWindowHandle& handle);
  ~IIconControl() override;

  IPointerHandle icon() const;
  IIconControl& setIcon(const IPointerHandle& icon);
  IIconControl& setIcon(const IResourceId& icon);
  IIconControl& setIcon(unsigned long iconId);
  IIconControl& setIcon(ISystemPointerHandle::Identifier icon);

protected:
  // With the icon shown: the larger of the text's size and the icon's (half
  // the mask's height for an icon without colours). "GpiQueryBitmapParameters"
  // when the bitmap cannot be measured.
  ISize calcMinimumSize() const override;

private:
  void createWith(const IPointerHandle& icon, const Style& style);
  void adoptIcon(Boolean readHandle);

  IPointerHandle shownIcon;
  std::uint32_t iconAutoSize = 0;
  std::uint32_t iconAdopted = 0;
  std::uint32_t maskOnly = 0;
};

class IIconControlPaintHandler : public IStaticTextPaintHandler {
public:
  IIconControlPaintHandler();
  ~IIconControlPaintHandler() override;
  static IIconControlPaintHandler& shared();

protected:
  // Draws the icon through its masks, then the text; false when the control
  // shows no icon (or a bitmap set in its place).
  Boolean paintWindow(IPaintEvent& event) override;
};

#endif
