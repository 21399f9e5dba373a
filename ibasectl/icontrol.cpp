// The control base.
#include <icontrol.hpp>

#include <iexchelp.hpp>
#include <ifont.hpp>

#include <nexa/win.h>

namespace {

constexpr unsigned long fontChanged = 0x20;  // layout bit: the window's font changed

}  // namespace

const unsigned long IControl::group = 0x10000;
const unsigned long IControl::tabStop = 0x20000;

IControl::IControl() = default;

IControl::~IControl() = default;

// Reads the whole style word, changes the one bit and writes the word back, so the other styles
// stay as they were. The write goes through the virtual setStyle(), so a class that overrides it,
// as the entry field does to keep its selection, has its own steps run for tab-stop and group
// changes too.
IControl& IControl::setStyleBit(unsigned long bit, Boolean on)
{
  const unsigned long current = style();
  setStyle(on ? current | bit : current & ~bit);
  return *this;
}

IBase::Boolean IControl::isTabStop() const
{
  return (style() & tabStop) != 0;
}

IControl& IControl::enableTabStop(Boolean enable)
{
  return setStyleBit(tabStop, enable);
}

IControl& IControl::disableTabStop()
{
  return enableTabStop(false);
}

IBase::Boolean IControl::isGroup() const
{
  return (style() & group) != 0;
}

IControl& IControl::enableGroup(Boolean enable)
{
  return setStyleBit(group, enable);
}

IControl& IControl::disableGroup()
{
  return enableGroup(false);
}

ISize IControl::characterSize() const
{
  // A width of 0 stands for "not measured yet", so the first call measures whatever the layout
  // bits say. The bit must be cleared after measuring, or each later call would build an IFont
  // again; the const_cast is there because this const method changes that bit.
  if (averageCharWidth == 0 || isLayoutDistorted(fontChanged)) {
    const IFont font(this);
    averageCharWidth = static_cast<std::int32_t>(font.avgCharWidth());
    maximumCharHeight = static_cast<std::int32_t>(font.maxCharHeight());
    const_cast<IControl*>(this)->setLayoutDistorted(0, fontChanged);
  }
  return ISize(averageCharWidth, maximumCharHeight);
}

IControl& IControl::setFont(const IFont& font)
{
  font.setWindowFont(this);
  averageCharWidth = static_cast<std::int32_t>(font.avgCharWidth());
  maximumCharHeight = static_cast<std::int32_t>(font.maxCharHeight());
  // The change of the font presentation parameter marked the font as
  // changed; the size kept here is already the new font's, so the next
  // characterSize() need not measure it again.
  setLayoutDistorted(0, fontChanged);
  return *this;
}

void IControl::createControl(unsigned long id, IWindow* pwndParent, IWindow* owner,
                             const IRectangle& initial, unsigned long style,
                             unsigned long classNumber, const char* file, const char* signature)
{
  // Has to come before pwndParent->handle() below, which needs a real parent. The owner, by
  // contrast, may be null and then becomes window handle 0.
  IASSERTPARM(pwndParent!=0, file, signature);
  const IWindowHandle ownerHandle = owner ? owner->handle() : IWindowHandle(0);
  // A predefined class is named by a number in the place of the name's pointer: class 2 gives
  // 0xFFFF0002. The value must never be read as a string.
  const auto windowClass = reinterpret_cast<const char*>(std::uintptr_t{0xFFFF0000u} + classNumber);
  startHandlingEventsFor(create(id, nullptr, style, windowClass, pwndParent->handle(), ownerHandle,
                                initial, nullptr, nullptr, defaultOrdering()));
}

void IControl::adoptControl(const IWindowHandle& handle)
{
  // Set before the binding, which raises when the window already has an object.
  setAutoDestroyWindow(false);
  startHandlingEventsFor(handle);
}

void IControl::adoptControl(unsigned long id, IWindow* parentDialog)
{
  setAutoDestroyWindow(false);
  startHandlingEventsFor(id, parentDialog);
}

void IControl::invalidColorArea(const char* file, const char* signature)
{
  ITHROWLIBRARYERROR(39, file, signature, IExceptionHelper::invalidParameter,
                     IException::recoverable);
}

IColor controlBackgroundColor(const IWindowHandle& control)
{
  constexpr unsigned long dialogFrame = 0x0100;  // frame word 8: the frame is a dialog
  const IWindowHandle frame(
      control.sendEvent(WM_QUERYFOCUSCHAIN, QFC_FRAME, 0).asULong());
  // A control without a frame gets handle 0 and takes the window background.
  if (frame.handleValue() != 0 && (WinQueryWindowUShort(frame, 8) & dialogFrame))
    return IGUIColor(IGUIColor::dialogBackground);
  return IGUIColor(IGUIColor::windowBackground);
}
