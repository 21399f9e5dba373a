// The outline box.
#include <ioutlbox.hpp>

#include <iexchelp.hpp>

#include <nexa/win.h>

namespace {

// Wraps the window system's static control as a frame of one of three kinds. The class numbers its
// own frame styles differently from the window's SS_ kinds, so the constructor translates them
// once at creation. After that, outlineType and setOutlineType work directly on the window's style
// word, and color picks its fallback from the kind found there.
constexpr const char* source = "ioutlbox";
IOutlineBox::Style currentDefault(0x80000002);

// The kinds 0x8, 0x9 and 0xA share bit 0x8, so all three bits must be cleared before another kind
// is put in.
constexpr unsigned long frameKindBits = 0x1 | 0x2 | 0x8;

}  // namespace

const IOutlineBox::Style IOutlineBox::backgroundFrame(0x1);
const IOutlineBox::Style IOutlineBox::foregroundFrame(0x2);
const IOutlineBox::Style IOutlineBox::halftoneFrame(0x4);
const IOutlineBox::Style IOutlineBox::classDefaultStyle(0x80000002);

IOutlineBox::Style IOutlineBox::defaultStyle()
{
  return currentDefault;
}

void IOutlineBox::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

IOutlineBox::IOutlineBox(unsigned long id, IWindow* pwndParent, IWindow* owner,
                         const IRectangle& initial, const Style& style)
{
  constexpr const char* signature =
      "IOutlineBox::IOutlineBox(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)";
  IASSERTPARM(pwndParent!=0, source, signature);
  const unsigned long obsStyle = style.asUnsignedLong();
  const unsigned long backgroundFrame = IOutlineBox::backgroundFrame.asUnsignedLong();
  const unsigned long foregroundFrame = IOutlineBox::foregroundFrame.asUnsignedLong();
  const unsigned long halftoneFrame = IOutlineBox::halftoneFrame.asUnsignedLong();
  // The default 0x80000002 passes through its 0x2 bit; a bare 0x80000000 fails.
  IASSERTPARM((obsStyle & (backgroundFrame | foregroundFrame | halftoneFrame))!=0, source,
              signature);
  // Each frame bit tested in the given style, replaced in the running one.
  unsigned long s = obsStyle;
  // The tests read obsStyle because the window kinds reuse the same bits. Style 0x1 becomes 0xA,
  // which contains 0x2, and testing s next would take it for foregroundFrame.
  if (obsStyle & backgroundFrame)
    s = (s & ~backgroundFrame) | SS_BKGNDFRAME;
  if (obsStyle & foregroundFrame)
    s = (s & ~foregroundFrame) | SS_FGNDFRAME;
  if (obsStyle & halftoneFrame)
    s = (s & ~halftoneFrame) | SS_HALFTONEFRAME;
  createControl(id, pwndParent, owner, initial, s, 5, source, signature);
}

IOutlineBox::IOutlineBox(unsigned long id, IWindow* parentDialog)
{
  adoptControl(id, parentDialog);
}

IOutlineBox::IOutlineBox(const IWindowHandle& handle)
{
  adoptControl(handle);
}

IOutlineBox::~IOutlineBox() = default;

IOutlineBox::OutlineType IOutlineBox::outlineType() const
{
  // Kind 0xA has bit 0x2, 0x9 has bit 0x1 and 0x8 has neither, so a style with neither bit reads
  // as foreground.
  const unsigned long s = style();
  if (s & 0x2)
    return backgroundOutline;
  if (s & 0x1)
    return halftoneOutline;
  return foregroundOutline;
}

IOutlineBox& IOutlineBox::setOutlineType(OutlineType type)
{
  // Indexed by OutlineType, so the order must follow the enum.
  static constexpr unsigned long kinds[] = {SS_FGNDFRAME, SS_BKGNDFRAME, SS_HALFTONEFRAME};
  // The unsigned cast makes a negative value large, so this one test guards both ends of the
  // table.
  if (static_cast<unsigned long>(type) > halftoneOutline) {
    ITHROWLIBRARYERROR(39, source, "IOutlineBox::setOutlineType(OutlineType)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  }
  // Going from foreground to halftone, 0x80000008 loses 0xB and gains 0x9, giving 0x80000009.
  setStyle((style() & ~frameKindBits) | kinds[type]);
  refresh(false);
  return *this;
}

IColor IOutlineBox::color(ColorArea area) const
{
  if (area != foreground)
    invalidColorArea(source, "IOutlineBox::color(ColorArea) const");
  switch (outlineType()) {
    case backgroundOutline:
      // The qualified call is needed because this class's color hides the inherited one.
      return IWindow::color(PP_FOREGROUNDCOLOR, controlBackgroundColor(handle()));
    case halftoneOutline:
      return IWindow::color(PP_FOREGROUNDCOLOR, IGUIColor(IGUIColor::desktopBackground));
    default:
      return IWindow::color(PP_FOREGROUNDCOLOR, IGUIColor(IGUIColor::windowFrame));
  }
}

IOutlineBox& IOutlineBox::setColor(ColorArea area, const IColor& color)
{
  if (area != foreground)
    invalidColorArea(source, "IOutlineBox::setColor(ColorArea,const IColor&)");
  IWindow::setColor(PP_FOREGROUNDCOLOR, color);
  return *this;
}
