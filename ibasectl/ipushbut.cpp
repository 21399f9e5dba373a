// The push button.
#include <ipushbut.hpp>

#include <nexa/win.h>

namespace {

// Provides a push button whose style bits are handed to the window unchanged, so the queries test
// the same constants against the live style. Help, system command and border are plain bit
// switches. The default button is different: its state lives both in the button and in its frame,
// and enableDefault updates the two together. Minimum size is worked out from the measured text
// plus room for borders.
constexpr const char* source = "ipushbut";
// Starts equal to classDefaultStyle. The constructor's default argument reads it at each call, so
// a change affects buttons created later, not existing ones.
IPushButton::Style currentDefault(0x80000000);

// The frame's window word that holds its default push button.
constexpr long defaultButtonWord = 64;

}  // namespace

const IPushButton::Style IPushButton::help(0x100);
const IPushButton::Style IPushButton::systemCommand(0x200);
const IPushButton::Style IPushButton::defaultButton(0x400);
const IPushButton::Style IPushButton::noBorder(0x1000);
const IPushButton::Style IPushButton::classDefaultStyle(0x80000000);

IPushButton::Style IPushButton::defaultStyle()
{
  return currentDefault;
}

void IPushButton::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

IPushButton::IPushButton(unsigned long id, IWindow* parent, IWindow* owner,
                         const IRectangle& initial, const Style& style)
{
  createControl(id, parent, owner, initial, style.asUnsignedLong(), 3, source,
                "IPushButton::IPushButton(unsigned long,IWindow*,IWindow*,const IRectangle&,"
                "const Style&)");
}

IPushButton::IPushButton(unsigned long id, IWindow* parentDialog)
{
  adoptControl(id, parentDialog);
}

IPushButton::IPushButton(const IWindowHandle& handle)
{
  adoptControl(handle);
}

IPushButton::~IPushButton() = default;

IBase::Boolean IPushButton::isHelp() const
{
  return (style() & help.asUnsignedLong()) != 0;
}

IPushButton& IPushButton::enableHelp(Boolean enable)
{
  setStyleBits(help.asUnsignedLong(), enable);
  return *this;
}

IPushButton& IPushButton::disableHelp()
{
  return enableHelp(false);
}

IBase::Boolean IPushButton::isSystemCommand() const
{
  return (style() & systemCommand.asUnsignedLong()) != 0;
}

IPushButton& IPushButton::enableSystemCommand(Boolean enable)
{
  setStyleBits(systemCommand.asUnsignedLong(), enable);
  return *this;
}

IPushButton& IPushButton::disableSystemCommand()
{
  return enableSystemCommand(false);
}

IBase::Boolean IPushButton::hasBorder() const
{
  return (style() & noBorder.asUnsignedLong()) == 0;
}

IPushButton& IPushButton::enableBorder(Boolean enable)
{
  // The bit means no border, so the flag is inverted: enabling the border clears 0x1000.
  setStyleBits(noBorder.asUnsignedLong(), !enable);
  refresh(false);
  return *this;
}

IPushButton& IPushButton::disableBorder()
{
  return enableBorder(false);
}

// Reads the button's own style bit and does not consult the frame's window word.
IBase::Boolean IPushButton::isDefault() const
{
  return (style() & defaultButton.asUnsignedLong()) != 0;
}

IPushButton& IPushButton::enableDefault(Boolean enable)
{
  const IWindowHandle button = handle();
  button.sendEvent(BM_SETDEFAULT, enable ? 1 : 0, 0);
  // The button is asked for its frame, so the caller need not know how deeply it is nested.
  const IWindowHandle frame(button.sendEvent(WM_QUERYFOCUSCHAIN, QFC_FRAME, 0).asULong());
  // Without a frame the emphasis has already been changed; just the bookkeeping is skipped.
  if (frame.handleValue() == 0)
    return *this;
  // Enabling overwrites whichever button was stored. Disabling button B while the word names A
  // leaves A in place, so the frame does not lose its default.
  if (enable)
    WinSetWindowULong(frame, defaultButtonWord, button);
  else if (WinQueryWindowULong(frame, defaultButtonWord) == button.handleValue())
    WinSetWindowULong(frame, defaultButtonWord, 0);
  return *this;
}

IPushButton& IPushButton::disableDefault()
{
  return enableDefault(false);
}

ISize IPushButton::calcMinimumSize() const
{
  const ISize t = displaySize();
  const long n = static_cast<long>(textLength());
  const long borderX = WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
  const long borderY = WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
  // The average character width serves as extra margin; the test avoids dividing by zero for empty
  // text.
  const long perCharacter = n > 0 ? t.width() / n : 0;
  // With a measured size of 60 by 16, 10 characters and borders of 1, the width is 60 + 2 + 9 + 6
  // = 77 and the height 16 + 9 = 25.
  return ISize(t.width() + 2 + 9 * borderX + perCharacter, t.height() + 9 * borderY);
}
