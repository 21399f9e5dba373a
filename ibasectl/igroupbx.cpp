// The group box.
#include <igroupbx.hpp>

#include <ifont.hpp>

#include <nexa/win.h>

namespace {

// Wraps the window system's static group box as a text control, either newly created or adopted
// from a dialog or handle. Creation adds the group-box kind to the caller's style, while sizes
// come from the caption and font, and colours are kept as presentation parameters of the window.
constexpr const char* source = "igroupbx";
IGroupBox::Style currentDefault(0x80000000);

}  // namespace

const IGroupBox::Style IGroupBox::classDefaultStyle(0x80000000);

IGroupBox::Style IGroupBox::defaultStyle()
{
  return currentDefault;
}

// Affects only boxes built later without an explicit style.
void IGroupBox::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

IGroupBox::IGroupBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                     const Style& style)
{
  createControl(id, parent, owner, initial, style.asUnsignedLong() | SS_GROUPBOX, 5, source,
                "IGroupBox::IGroupBox(unsigned long,IWindow*,IWindow*,const IRectangle&,"
                "const Style&)");
}

IGroupBox::IGroupBox(unsigned long id, IWindow* parentDialog)
{
  adoptControl(id, parentDialog);
}

IGroupBox::IGroupBox(const IWindowHandle& handle)
{
  adoptControl(handle);
}

IGroupBox::~IGroupBox() = default;

IGroupBox& IGroupBox::setText(const char* text)
{
  ITextControl::setText(text);
  // The minimum size depends on the caption, so the layout has to be told that it is out of date.
  setLayoutDistorted(layoutMinimumSizeChanged, 0);
  return *this;
}

IGroupBox& IGroupBox::setText(const IResourceId& text)
{
  ITextControl::setText(text);
  return *this;
}

ISize IGroupBox::calcMinimumSize() const
{
  // Only the width grows: an 80 by 16 text with an average character width of 6 gives 92 by 16.
  const ISize text = displaySize();
  const IFont font(this);
  return ISize(text.width() + 2 * static_cast<long>(font.avgCharWidth()), text.height());
}

IColor IGroupBox::color(ColorArea area) const
{
  switch (area) {
    case foreground:
      return IWindow::color(PP_FOREGROUNDCOLOR, IGUIColor(IGUIColor::windowStaticText));
    case border:
      return IWindow::color(PP_BORDERCOLOR, IGUIColor(IGUIColor::windowFrame));
  }
  // Reached only when a value outside the enumeration was cast to ColorArea; the return below
  // gives that path a result.
  invalidColorArea(source, "IGroupBox::color(ColorArea) const");
  return IColor(0, 0, 0);
}

IGroupBox& IGroupBox::setColor(ColorArea area, const IColor& color)
{
  if (area != foreground && area != border)
    invalidColorArea(source, "IGroupBox::setColor(ColorArea,const IColor&)");
  IWindow::setColor(area == foreground ? PP_FOREGROUNDCOLOR : PP_BORDERCOLOR, color);
  return *this;
}
