// ioutlbox.hpp: IOutlineBox, a plain frame of one of three kinds, drawn by
// the window system's static class.
#ifndef IOUTLBOX_HPP
#define IOUTLBOX_HPP

#include <icontrol.hpp>

class IOutlineBox : public IControl {
public:
  static const Style backgroundFrame;    // 0x1: the window gets kind 0xA
  static const Style foregroundFrame;    // 0x2: kind 0x8
  static const Style halftoneFrame;      // 0x4: kind 0x9
  static const Style classDefaultStyle;  // visible, foregroundFrame
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  enum OutlineType { foregroundOutline, backgroundOutline, halftoneOutline };
  enum ColorArea { foreground };

  // A style without any frame bit raises a parameter assertion before any
  // window exists.
  IOutlineBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
              const Style& style = defaultStyle());
  IOutlineBox(unsigned long id, IWindow* parentDialog);
  IOutlineBox(const IWindowHandle& handle);
  ~IOutlineBox() override;

  OutlineType outlineType() const;
  IOutlineBox& setOutlineType(OutlineType type);

  // The default follows the outline type.
  IColor color(ColorArea area) const;
  IOutlineBox& setColor(ColorArea area, const IColor& color);
};

#endif
