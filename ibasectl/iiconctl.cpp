// The icon control and its painter.
#include <iiconctl.hpp>

#include <iexchelp.hpp>

#include <nexa/gpi.h>
#include <nexa/win.h>

#include <algorithm>

namespace {

// Shows an icon by giving the underlying bitmap control one of the icon's own bitmaps and painting
// the masks and colours through a shared handler. setIcon is where the paths meet: constructors,
// adoption and the other overloads all end there, and it records the icon, picks the bitmap and
// resizes if asked. Because a caller can later set an unrelated bitmap, both measuring and
// painting first check that the bitmap shown still belongs to the icon.
constexpr const char* source = "iiconctl";
IIconControl::Style currentDefault(0x80000000);

// The icon's pointer information; all zero for a null icon or one the
// window system does not know.
POINTERINFO pointerInfo(const IPointerHandle& icon)
{
  POINTERINFO info{};
  // The structure is cleared again after a failed query, so callers can rely on zero handles
  // instead of checking a result.
  if (icon.handleValue() == 0 || !WinQueryPointerInfo(icon, &info))
    info = POINTERINFO{};
  return info;
}

}  // namespace

const IIconControl::Style IIconControl::sizeToIcon(0x4);
const IIconControl::Style IIconControl::classDefaultStyle(0x80000000);

IIconControl::Style IIconControl::defaultStyle()
{
  return currentDefault;
}

void IIconControl::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

IIconControl::IIconControl(unsigned long id, IWindow* parent, IWindow* owner,
                           const IResourceId& icon, const IRectangle& initial, const Style& style)
    : IBitmapControl(id, parent, owner, IBitmapHandle(), initial, Style(IWindow::noStyle))
{
  createWith(icon.resourceLibrary().loadIcon(icon.id(), true), style);
}

IIconControl::IIconControl(unsigned long id, IWindow* parent, IWindow* owner,
                           const unsigned long iconId, const IRectangle& initial,
                           const Style& style)
    : IIconControl(id, parent, owner, IResourceId(iconId), initial, style)
{
}

IIconControl::IIconControl(unsigned long id, IWindow* parent, IWindow* owner,
                           const IPointerHandle& icon, const IRectangle& initial,
                           const Style& style)
    : IBitmapControl(id, parent, owner, IBitmapHandle(), initial, Style(IWindow::noStyle))
{
  createWith(icon, style);
}

IIconControl::IIconControl(unsigned long id, IWindow* parent, IWindow* owner,
                           ISystemPointerHandle::Identifier icon, const IRectangle& initial,
                           const Style& style)
    : IIconControl(id, parent, owner, IPointerHandle(ISystemPointerHandle(icon, false)), initial,
                   style)
{
}

// The style is applied first because setIcon tests iconAutoSize. The painter is attached only
// after setIcon succeeds, so a failure there leaves no registration behind, and the control is
// shown last, when it can be painted.
void IIconControl::createWith(const IPointerHandle& icon, const Style& style)
{
  applyCreationStyle(style, iconAutoSize, false);
  setIcon(icon);
  IIconControlPaintHandler::shared().handleEventsFor(this);
  showWhenVisible(style);
}

IIconControl::IIconControl(unsigned long id, IWindow* parentDialog)
    : IBitmapControl(id, parentDialog)
{
  adoptIcon(true);
}

IIconControl::IIconControl(const IWindowHandle& handle) : IBitmapControl(handle)
{
  adoptIcon((style() & 0x2) != 0);
}

void IIconControl::adoptIcon(Boolean readHandle)
{
  iconAutoSize = true;
  iconAdopted = true;
  maskOnly = false;
  leaveRestoreToIcon();
  // The handle is read before the style is changed and before setIcon replaces the content.
  // Without readHandle nothing is sent and the control starts with a null icon.
  const IPointerHandle found(readHandle ? handle().sendEvent(SM_QUERYHANDLE, 0, 0).asULong() : 0);
  setStyle(style() & ~0x2ul);
  setIcon(found);
  IIconControlPaintHandler::shared().handleEventsFor(this);
}

IIconControl::~IIconControl()
{
  if (iconAdopted) {
    try {
      // The window's kind is put back before the handle is sent, so that the handle meets a window
      // of the kind it had at adoption. The icon returned is the current one, which setIcon may
      // have changed.
      setStyle((style() & ~static_cast<unsigned long>(SS_KINDS)) | adoptedKind());
      handle().sendEvent(SM_SETHANDLE, shownIcon.handleValue(), 0);
    } catch (const IException&) {
      // The window keeps what it has; the control goes anyway.
    }
  }
  IIconControlPaintHandler::shared().stopHandlingEventsFor(this);
}

IPointerHandle IIconControl::icon() const
{
  return shownIcon;
}

IIconControl& IIconControl::setIcon(const IPointerHandle& icon)
{
  // Stored before the bitmap and the size, because calcMinimumSize reads it.
  shownIcon = icon;
  IBitmapHandle shown;
  if (icon.handleValue() != 0) {
    const POINTERINFO info = pointerInfo(icon);
    // An icon without a colour bitmap shows its mask bitmap instead. An icon the system does not
    // know gives zero for both, so the control ends up with a null bitmap.
    maskOnly = info.hbmColor == 0;
    shown = IBitmapHandle(maskOnly ? info.hbmPointer : info.hbmColor);
  }
  IBitmapControl::setBitmap(shown);
  if (iconAutoSize)
    sizeTo(calcMinimumSize());
  refresh(false);
  return *this;
}

IIconControl& IIconControl::setIcon(const IResourceId& icon)
{
  return setIcon(icon.resourceLibrary().loadIcon(icon.id(), true));
}

IIconControl& IIconControl::setIcon(unsigned long iconId)
{
  return setIcon(IResourceId(iconId));
}

IIconControl& IIconControl::setIcon(ISystemPointerHandle::Identifier icon)
{
  return setIcon(IPointerHandle(ISystemPointerHandle(icon, false)));
}

ISize IIconControl::calcMinimumSize() const
{
  if (shownIcon.handleValue() == 0)
    return IBitmapControl::calcMinimumSize();
  const POINTERINFO info = pointerInfo(shownIcon);
  const unsigned long shown = bitmap().handleValue();
  // The icon's measurements count only while one of its own bitmaps is shown; otherwise the bitmap
  // control measures what is there.
  if (shown == 0 || (shown != info.hbmColor && shown != info.hbmPointer))
    return IBitmapControl::calcMinimumSize();
  const ISize s = IStaticText::calcMinimumSize();
  BITMAPINFOHEADER header{sizeof header, 0, 0, 0, 0};
  if (!GpiQueryBitmapParameters(shown, &header)) {
    ITHROWGUIERROR("GpiQueryBitmapParameters", source, "IIconControl::calcMinimumSize() const",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  long cx = header.cx, cy = header.cy;
  // The mask bitmap holds two images one above the other, so only half its height counts: 32 by 64
  // measures as 32 by 32. With a text of 50 by 14 the result is 50 by 32.
  if (maskOnly) {
    cx = static_cast<long>(cx * 1.0);
    cy = static_cast<long>(cy * 0.5);
  }
  return ISize(std::max<long>(s.width(), cx), std::max<long>(s.height(), cy));
}

// ---- The painter ----

IIconControlPaintHandler::IIconControlPaintHandler() = default;

IIconControlPaintHandler::~IIconControlPaintHandler() = default;

IIconControlPaintHandler& IIconControlPaintHandler::shared()
{
  static auto* painter = new IIconControlPaintHandler;  // never deleted: serves every control
  return *painter;
}

IBase::Boolean IIconControlPaintHandler::paintWindow(IPaintEvent& event)
{
  auto* w = dynamic_cast<IIconControl*>(event.window());
  if (!w || w->icon().handleValue() == 0)
    return false;
  const POINTERINFO info = pointerInfo(w->icon());
  const unsigned long shown = w->bitmap().handleValue();
  if (shown == 0 || (shown != info.hbmColor && shown != info.hbmPointer))
    return false;
  BITMAPINFOHEADER header{sizeof header, 0, 0, 0, 0};
  GpiQueryBitmapParameters(info.hbmColor ? info.hbmColor : info.hbmPointer, &header);
  const LONG cx = header.cx;
  const LONG cy = info.hbmColor ? header.cy : static_cast<LONG>(header.cy * 0.5);
  const HPS hps = event.presSpaceHandle();
  const ISize extent = w->size();
  // The target corners are inclusive while the source's upper corner is exclusive, hence the 1
  // taken off here but not in copy. A 32 by 32 control is filled from (0, 0) to (31, 31).
  const POINTL target[] = {{0, 0},
                           {static_cast<LONG>(extent.width()) - 1,
                            static_cast<LONG>(extent.height()) - 1}};
  const auto copy = [&](HBITMAP from, LONG sourceBottom, LONG rop) {
    const POINTL points[] = {target[0], target[1], {0, sourceBottom}, {cx, sourceBottom + cy}};
    GpiWCBitBlt(hps, from, 4, points, rop, BBO_IGNORE);
  };
  // The masks copy their 1 bits as the foreground and their 0 bits as the
  // background colour: white and black.
  const auto withMaskColors = [&](auto draw) {
    // The previous colours are put back after each mask, so the text drawn afterwards does not
    // start with the mask's white and black.
    const LONG foreground = GpiQueryColor(hps), background = GpiQueryBackColor(hps);
    GpiSetColor(hps, CLR_WHITE);
    GpiSetBackColor(hps, CLR_BLACK);
    draw();
    GpiSetColor(hps, foreground);
    GpiSetBackColor(hps, background);
  };
  // The order of the three copies matters. The mask's upper half is ANDed: white keeps the
  // background and black clears it. The colours are then ORed into the cleared parts, and the
  // lower half is XORed, where white inverts. A pixel with white, no colour and white thus ends as
  // the inverse of what lay below; black, a colour and black ends as that colour.
  withMaskColors([&] { copy(info.hbmPointer, cy, ROP_SRCAND); });
  if (info.hbmColor)
    copy(info.hbmColor, 0, ROP_SRCPAINT);
  withMaskColors([&] { copy(info.hbmPointer, 0, ROP_SRCINVERT); });
  // The text goes on last so that it lies over the icon.
  if (w->textLength() != 0)
    return IStaticTextPaintHandler::paintWindow(event);
  return true;
}
