// The bitmap control and its painter.
#include <ibmpctl.hpp>

#include <iexchelp.hpp>

#include <nexa/gpi.h>
#include <nexa/win.h>

#include <algorithm>

namespace {

// Turns a static-text window into a control that paints a bitmap over its whole area. The creating
// constructors set the style and the bitmap before showing the window, while the adopting ones
// take over an existing window and remember its kind for the destructor. The setBitmap overloads
// all end in the one taking an IBitmapHandle, which stores the handle, resizes the control when
// autoSize is set and asks for a repaint. One painter serves all controls and fetches the stored
// handle through bitmap() at each paint, so replacing the handle is enough to change the picture.
IBitmapControl::Style currentDefault(0x80000000);

constexpr unsigned long staticKinds = SS_KINDS;

// The bitmap's width and height, or nothing when it is not a bitmap.
bool bitmapSize(const IBitmapHandle& bitmap, long& cx, long& cy)
{
  // The structure's own size has to be filled in before the query, which uses it to tell how many
  // fields it may write.
  BITMAPINFOHEADER header{sizeof header, 0, 0, 0, 0};
  if (!GpiQueryBitmapParameters(bitmap, &header))
    return false;
  cx = header.cx;
  cy = header.cy;
  return true;
}

}  // namespace

const IBitmapControl::Style IBitmapControl::sizeToBitmap(0x4);
const IBitmapControl::Style IBitmapControl::classDefaultStyle(0x80000000);

IBitmapControl::Style IBitmapControl::defaultStyle()
{
  return currentDefault;
}

void IBitmapControl::setDefaultStyle(const Style& style)
{
  // Affects only controls constructed later: the default argument defaultStyle() is evaluated anew
  // at each construction.
  currentDefault = style;
}

IBitmapControl::IBitmapControl(unsigned long id, IWindow* parent, IWindow* owner,
                               const IResourceId& bitmap, const IRectangle& initial,
                               const Style& style)
    : IStaticText(id, parent, owner, initial, Style(IWindow::noStyle))
{
  // The base was created with noStyle, so nothing appears while the style is set and setBitmap()
  // possibly resizes the window; showWhenVisible() has to stay last.
  applyCreationStyle(style, autoSize, true);
  setBitmap(bitmap);
  showWhenVisible(style);
}

IBitmapControl::IBitmapControl(unsigned long id, IWindow* parent, IWindow* owner,
                               const unsigned long bitmapId, const IRectangle& initial,
                               const Style& style)
    : IBitmapControl(id, parent, owner, IResourceId(bitmapId), initial, style)
{
}

IBitmapControl::IBitmapControl(unsigned long id, IWindow* parent, IWindow* owner,
                               const IBitmapHandle& bitmap, const IRectangle& initial,
                               const Style& style)
    : IStaticText(id, parent, owner, initial, Style(IWindow::noStyle))
{
  applyCreationStyle(style, autoSize, true);
  setBitmap(bitmap);
  showWhenVisible(style);
}

IBitmapControl::IBitmapControl(unsigned long id, IWindow* parent, IWindow* owner,
                               ISystemBitmapHandle::Identifier bitmap, const IRectangle& initial,
                               const Style& style)
    : IBitmapControl(id, parent, owner, IBitmapHandle(ISystemBitmapHandle(bitmap)), initial, style)
{
}

IBitmapControl::IBitmapControl(unsigned long id, IWindow* parentDialog)
    : IStaticText(id, parentDialog)
{
  adoptWindow(true);
}

IBitmapControl::IBitmapControl(const IWindowHandle& handle) : IStaticText(handle)
{
  adoptWindow((style() & SS_BITMAP) != 0);
}

void IBitmapControl::adoptWindow(Boolean readHandle)
{
  autoSize = true;
  // From here on the destructor owes the window its old kind and bitmap, unless
  // leaveRestoreToIcon() clears the flag.
  adopted = true;
  disableFillBackground();
  // Must be read before setStyle() below changes the kind bits, or the destructor would give back
  // the wrong kind.
  kindWhenAdopted = static_cast<std::uint32_t>(style() & staticKinds);
  // The handle is also fetched before the kind changes, while the window is still the bitmap
  // window that holds it. Without readHandle it is 0, and the control starts with no bitmap.
  const IBitmapHandle found(readHandle ? handle().sendEvent(SM_QUERYHANDLE, 0, 0).asULong() : 0);
  setStyle((style() & ~static_cast<unsigned long>(SS_BITMAP)) | SS_TEXT);
  IBitmapControlPaintHandler::shared().handleEventsFor(this);
  setBitmap(found);
}

IBitmapControl::~IBitmapControl()
{
  if (adopted) {
    try {
      // The kind goes back first, so the window is already of its old kind when the handle reaches
      // it.
      setStyle((style() & ~staticKinds) | kindWhenAdopted);
      handle().sendEvent(SM_SETHANDLE, shownBitmap.handleValue(), 0);
    } catch (const IException&) {
      // The window keeps what it has; the control goes anyway.
    }
  }
  // Runs for created and adopted controls alike, because the shared painter outlives them and must
  // not keep a control that is gone.
  IBitmapControlPaintHandler::shared().stopHandlingEventsFor(this);
}

IBase::Boolean IBitmapControl::applyCreationStyle(const Style& style, std::uint32_t& autoSizeFlag,
                                                  Boolean withPainter)
{
  if (withPainter)
    IBitmapControlPaintHandler::shared().handleEventsFor(this);
  unsigned long s = style.asUnsignedLong() | SS_TEXT;
  // sizeToBitmap (0x4) lies within the low five bits that hold the window kind, so it is turned
  // into the flag and removed; left in, it would change the kind.
  if (s & sizeToBitmap.asUnsignedLong()) {
    autoSizeFlag = true;
    s &= ~sizeToBitmap.asUnsignedLong();
  }
  s &= ~fillBackground.asUnsignedLong();
  s &= ~IWindow::visible;
  setStyle(s);
  return (style.asUnsignedLong() & IWindow::visible) != 0;
}

void IBitmapControl::showWhenVisible(const Style& style)
{
  if (style.asUnsignedLong() & IWindow::visible) {
    show(true);
    refresh(true);
  }
}

IBitmapHandle IBitmapControl::bitmap() const
{
  return shownBitmap;
}

IBitmapControl& IBitmapControl::setBitmap(const IBitmapHandle& bitmap)
{
  shownBitmap = bitmap;
  // The minimum size also covers the text, so with no bitmap the control shrinks or grows to its
  // text alone.
  if (autoSize)
    sizeTo(calcMinimumSize());
  refresh(false);
  return *this;
}

IBitmapControl& IBitmapControl::setBitmap(const IResourceId& bitmap)
{
  return setBitmap(bitmap.resourceLibrary().loadBitmap(bitmap.id(), true));
}

IBitmapControl& IBitmapControl::setBitmap(unsigned long bitmapId)
{
  return setBitmap(IResourceId(bitmapId));
}

IBitmapControl& IBitmapControl::setBitmap(ISystemBitmapHandle::Identifier bitmap)
{
  return setBitmap(IBitmapHandle(ISystemBitmapHandle(bitmap)));
}

ISize IBitmapControl::calcMinimumSize() const
{
  const ISize text = IStaticText::calcMinimumSize();
  long cx = 0, cy = 0;
  if (shownBitmap.handleValue() == 0 || !bitmapSize(shownBitmap, cx, cy))
    return text;
  // Each dimension takes the larger value on its own: text of 80 by 16 and a bitmap of 32 by 32
  // give 80 by 32, and the painter then stretches the bitmap to that size.
  return ISize(std::max<long>(text.width(), cx), std::max<long>(text.height(), cy));
}

// ---- The painter ----

IBitmapControlPaintHandler::IBitmapControlPaintHandler() = default;

IBitmapControlPaintHandler::~IBitmapControlPaintHandler() = default;

IBitmapControlPaintHandler& IBitmapControlPaintHandler::shared()
{
  // As it is never destroyed, a control that is destroyed late in program exit can still detach
  // from it.
  static auto* painter = new IBitmapControlPaintHandler;  // never deleted: serves every control
  return *painter;
}

IBase::Boolean IBitmapControlPaintHandler::paintWindow(IPaintEvent& event)
{
  auto* w = dynamic_cast<IBitmapControl*>(event.window());
  if (!w)
    return false;
  const HPS hps = event.presSpaceHandle();
  const IBitmapHandle shown = w->bitmap();
  long cx = 0, cy = 0;
  if (shown.handleValue() != 0 && bitmapSize(shown, cx, cy)) {
    const ISize extent = w->size();
    // The target rectangle comes first and includes its upper corner, hence the - 1; the source
    // rectangle excludes its corner. A control of 100 by 50 gives the target corner (99, 49),
    // while a bitmap of 32 by 32 keeps (32, 32).
    const POINTL points[] = {{0, 0},
                             {static_cast<LONG>(extent.width()) - 1,
                              static_cast<LONG>(extent.height()) - 1},
                             {0, 0},
                             {static_cast<LONG>(cx), static_cast<LONG>(cy)}};
    GpiWCBitBlt(hps, shown, 4, points, ROP_SRCCOPY, BBO_IGNORE);
  } else {
    GpiErase(hps);
  }
  // False lets the static-text painter run next and draw the text over the bitmap; with no text
  // the painting is finished here.
  return w->textLength() == 0;
}
