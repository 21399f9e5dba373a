// The text-control base.
#include <itextctl.hpp>

#include <iexchelp.hpp>
#include <ihandle.hpp>
#include <ireslib.hpp>
#include <ithread.hpp>

#include <nexa/gpi.h>
#include <nexa/win.h>

#include <algorithm>
#include <cstring>
#include <vector>

// Keeps a control's text in its window alone: nothing is cached here, so reading, comparing and
// measuring ask the window each time. Both setText() forms end in the string form, which writes
// only when text() differs. displaySize() measures a given text, or else text(), in a presentation
// space that it must give back on success and failure alike.
ITextControl::ITextControl() = default;

ITextControl::~ITextControl() = default;

ITextControl& ITextControl::setLayoutDistorted(unsigned long layoutAttributesOn,
                                               unsigned long layoutAttributesOff)
{
  constexpr unsigned long fontChanged = 0x20, minimumSizeChanged = 0x08;
  // Added before the base class sees the flags: 0x20 goes on as 0x28.
  if (layoutAttributesOn & fontChanged)
    layoutAttributesOn |= minimumSizeChanged;
  IWindow::setLayoutDistorted(layoutAttributesOn, layoutAttributesOff);
  return *this;
}

ITextControl& ITextControl::setText(const char* newText)
{
  const char* wanted = newText ? newText : "";
  const IString current = text();
  // Equal up to and with the terminating zero; the current text may be the
  // shorter one, so nothing is read past either end.
  if (std::strcmp(static_cast<const char*>(current), wanted) == 0)
    return *this;
  const ISize extent = size();
  // Remembered in a flag because isVisible() would answer false after hide(); a control that was
  // hidden already stays hidden.
  const bool hideWhileSetting = isVisible() && (extent.width() == 0 || extent.height() == 0);
  if (hideWhileSetting)
    hide();
  WinSetWindowText(handle(), wanted);
  if (hideWhileSetting)
    show(true);
  return *this;
}

ITextControl& ITextControl::setText(const IResourceId& text)
{
  const IString loaded = text.resourceLibrary().loadString(text.id());
  // A virtual call, so an override of the string form sees resource texts too.
  return setText(static_cast<const char*>(loaded));
}

IString ITextControl::text() const
{
  const LONG length = WinQueryWindowTextLength(handle());
  // One byte more than the length for the terminating zero: 5 characters need 6.
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  WinQueryWindowText(handle(), length + 1, buffer.data());
  return IString(buffer.data());
}

unsigned long ITextControl::textLength() const
{
  return static_cast<unsigned long>(WinQueryWindowTextLength(handle()));
}

ISize ITextControl::displaySize(const char* measured) const
{
  const IString own = measured ? IString() : text();
  const char* shown = measured ? measured : static_cast<const char*>(own);
  const IPresSpaceHandle space = presSpace();
  POINTL box[TXTBOX_COUNT]{};
  if (!GpiQueryTextBox(space, static_cast<LONG>(std::strlen(shown)), shown, TXTBOX_COUNT, box)) {
    releasePresSpace(space);
    ITHROWGUIERROR("GpiQueryTextBox", "itextctl", "ITextControl::displaySize(const char*) const",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  releasePresSpace(space);
  const auto corners = box + TXTBOX_CONCAT;  // the concatenation point is not part of the box
  // The extremes over the corners, whatever their order: x from 0 to 40 and y from -3 to 12 give
  // 45 by 20.
  auto [minX, maxX] = std::minmax_element(box, corners, [](auto& a, auto& b) { return a.x < b.x; });
  auto [minY, maxY] = std::minmax_element(box, corners, [](auto& a, auto& b) { return a.y < b.y; });
  return ISize(maxX->x - minX->x + 5, maxY->y - minY->y + 5);
}

IBase::Boolean ITextControl::clipboardHasTextFormat()
{
  ULONG info = 0;
  const auto hab = static_cast<HAB>(IThread::current().anchorBlock());
  return WinQueryClipbrdFmtInfo(hab, CF_TEXT, &info) != 0;
}
