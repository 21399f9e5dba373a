// The button bases.
#include <ibutton.hpp>

#include <iexchelp.hpp>
#include <ireslib.hpp>

#include <nexa/gpi.h>
#include <nexa/win.h>

namespace {

// Implements what the buttons share by sending window messages and rewriting style bits, keeping
// no state of its own: highlight, check state and kind are read back from the window each time.
// Colours go through IWindow under a presentation parameter chosen by area. ISettingButton adds
// the check state and a minimum size that leaves room for a box beside the text.
constexpr const char* source = "ibutton";
constexpr unsigned long kindBits = 0xF;
constexpr unsigned long minimumSizeChanged = 0x08;

}  // namespace

const IButton::Style IButton::noPointerFocus(0x800);

IButton::IButton() = default;

IButton::~IButton() = default;

IButton& IButton::setText(const char* text)
{
  ITextControl::setText(text);
  // New text can need another width, so the minimum size is flagged after the text is in place.
  setLayoutDistorted(minimumSizeChanged, 0);
  return *this;
}

IButton& IButton::setText(const IResourceId& text)
{
  ITextControl::setText(text);
  return *this;
}

IButton& IButton::highlight()
{
  handle().sendEvent(BM_SETHILITE, 1, 0);
  return *this;
}

IButton& IButton::unhighlight()
{
  handle().sendEvent(BM_SETHILITE, 0, 0);
  return *this;
}

IButton& IButton::click()
{
  handle().sendEvent(BM_CLICK, 0, 0);
  return *this;
}

IBase::Boolean IButton::isHighlighted() const
{
  return handle().sendEvent(BM_QUERYHILITE, 0, 0).asULong() != 0;
}

IBase::Boolean IButton::allowsPointerFocus() const
{
  return (style() & noPointerFocus.asUnsignedLong()) == 0;
}

IButton& IButton::enablePointerFocus(Boolean enable)
{
  // The style bit means the opposite of the argument: enabling pointer focus clears
  // noPointerFocus, disabling sets it.
  setStyleBits(noPointerFocus.asUnsignedLong(), !enable);
  return *this;
}

IButton& IButton::disablePointerFocus()
{
  return enablePointerFocus(false);
}

void IButton::setStyleBits(unsigned long bits, Boolean on)
{
  const unsigned long current = style();
  setStyle(on ? current | bits : current & ~bits);
}

void IButton::setKind(unsigned long kind)
{
  // The new kind is ORed in unmasked, so it must fit in the low four bits. A style ending in 0x801
  // given kind 2 becomes 0x802, with noPointerFocus kept.
  setStyle((style() & ~kindBits) | kind);
  refresh(false);
}

IColor IButton::color(ColorArea area) const
{
  switch (area) {
    case foreground:
      return IWindow::color(PP_FOREGROUNDCOLOR, IGUIColor(IGUIColor::menuText));
    case background:
      // A setting button stands on its dialog's background, a push button
      // has its own face.
      return IWindow::color(PP_BACKGROUNDCOLOR, (style() & kindBits)
                                                    ? controlBackgroundColor(handle())
                                                    : IColor(IGUIColor(IGUIColor::buttonMiddle)));
    case disabledForeground:
      return IWindow::color(PP_DISABLEDFOREGROUNDCOLOR, IGUIColor(IGUIColor::menuText));
    case highlightForeground:
      return IWindow::color(PP_HILITEFOREGROUNDCOLOR, IGUIColor(IGUIColor::menuText));
    case border:
      return IWindow::color(PP_BORDERCOLOR, IGUIColor(IGUIColor::windowFrame));
  }
  // Each enumerator returns from the switch, so only a value cast from outside ColorArea gets
  // here.
  invalidColorArea(source, "IButton::color(ColorArea) const");
  return IColor(0, 0, 0);
}

IButton& IButton::setColor(ColorArea area, const IColor& color)
{
  // Indexed by ColorArea, so the order must follow the enumeration, from foreground at 0 to border
  // at 4. A new area needs an entry here, a case in color() and a new upper limit in the check
  // below.
  static constexpr unsigned long ids[] = {PP_FOREGROUNDCOLOR, PP_BACKGROUNDCOLOR,
                                          PP_DISABLEDFOREGROUNDCOLOR, PP_HILITEFOREGROUNDCOLOR,
                                          PP_BORDERCOLOR};
  // The cast to unsigned turns a negative value into a huge one, so this one comparison covers
  // both ends of the range; it has to come before the indexing.
  if (static_cast<unsigned long>(area) > border)
    invalidColorArea(source, "IButton::setColor(ColorArea,const IColor&)");
  IWindow::setColor(ids[area], color);
  return *this;
}

// ---- ISettingButton ----

ISettingButton::ISettingButton() = default;

ISettingButton::~ISettingButton() = default;

void ISettingButton::setCheckState(unsigned long state)
{
  const ISize extent = size();
  // Remembered in a variable because hide() changes what isVisible() answers; a button that was
  // already hidden must not be shown at the end.
  const bool hideWhileSetting = isVisible() && (extent.width() == 0 || extent.height() == 0);
  if (hideWhileSetting)
    hide();
  handle().sendEvent(BM_SETCHECK, state, 0);
  if (hideWhileSetting)
    show(true);
}

ISettingButton& ISettingButton::select()
{
  setCheckState(1);
  return *this;
}

ISettingButton& ISettingButton::deselect()
{
  setCheckState(0);
  return *this;
}

IBase::Boolean ISettingButton::isSelected() const
{
  return handle().sendEvent(BM_QUERYCHECK, 0, 0).asULong() != 0;
}

ISettingButton& ISettingButton::disableAutoSelect()
{
  return enableAutoSelect(false);
}

ISize ISettingButton::settingButtonMinimumSize() const
{
  const HBITMAP boxes = WinGetSysBitmap(HWND_DESKTOP, SBMP_CHECKBOXES);
  BITMAPINFOHEADER header{sizeof header, 0, 0, 0, 0};
  GpiQueryBitmapParameters(boxes, &header);
  // The system bitmap was fetched only to be measured, and the caller of WinGetSysBitmap has to
  // delete its copy.
  GpiDeleteBitmap(boxes);
  const ISize t = displaySize();
  const long n = static_cast<long>(textLength());
  const long borderX = WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
  const long borderY = WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
  // The average character width, used as spare room; the test keeps an empty text from dividing by
  // zero.
  const long perCharacter = n > 0 ? t.width() / n : 0;
  // One box is taken as a quarter of the bitmap's width. Text 60 wide with 10 characters, a bitmap
  // 52 wide and borders of 1 give 60 + 13 + 2 + 2 + 6 = 83.
  return ISize(t.width() + header.cx / 4 + 2 + 2 * borderX + perCharacter,
               t.height() + 2 * borderY);
}
