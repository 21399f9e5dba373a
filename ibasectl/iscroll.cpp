// The scroll bar.
#include <iscroll.hpp>

#include <iexchelp.hpp>
#include <irect.hpp>

namespace {

// Wraps a window-system scroll bar, translating a range of items and a visible count into the
// control's own box positions and box size. Creation and later range changes both go through
// scrollBarControlData, so they agree on the arithmetic. Range, visible count and box position
// live in the window and are queried by message on each call, while the object stores just the two
// increments. An instance must therefore be attached to a window, new or existing, before these
// queries mean anything.
constexpr const char* source = "iscroll";
// Read when a constructor's default argument is evaluated, so a change reaches later scroll bars
// and not existing ones.
IScrollBar::Style currentDefault(0x80000001);

// The window-system bit that sizes the box in proportion to the visible part.
constexpr unsigned long proportionalBox = SBS_THUMBSIZE;

}  // namespace

const IScrollBar::Style IScrollBar::horizontal(0x1000);
const IScrollBar::Style IScrollBar::vertical(0x1);
const IScrollBar::Style IScrollBar::autoSize(0x2000);
const IScrollBar::Style IScrollBar::classDefaultStyle(0x80000001);

IScrollBar::Style IScrollBar::defaultStyle()
{
  return currentDefault;
}

void IScrollBar::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

// The bounds may come in either order, as the smaller becomes the start. For 1 to 100 with 25
// visible, total is 100 and the last position is 100 - 25 + 1 = 76, where items 76 to 100 show.
// The position is not clamped, and the values must fit the record's SHORT fields.
SBCDATA scrollBarControlData(const IRange& range, unsigned long visibleCount, unsigned long position)
{
  const auto a = static_cast<std::uint32_t>(range.lowerBound());
  const auto b = static_cast<std::uint32_t>(range.upperBound());
  const std::uint32_t low = a < b ? a : b, high = a < b ? b : a;
  const std::uint32_t total = high - low + 1;
  const auto visible = static_cast<std::uint32_t>(visibleCount);
  // With 10 items and 25 visible the subtraction would land before the start, so the box gets the
  // single position low.
  const std::uint32_t last = total < visible ? low : high - visible + 1;
  return SBCDATA{sizeof(SBCDATA), 0, static_cast<SHORT>(low), static_cast<SHORT>(last),
                 static_cast<SHORT>(position), static_cast<SHORT>(visible),
                 static_cast<SHORT>(total)};
}

IScrollBar::IScrollBar(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                       const Style& style)
{
  create(id, parent, owner, IRange(1, 100), 25, 1, initial, style);
}

IScrollBar::IScrollBar(unsigned long id, IWindow* parent, IWindow* owner, const IRange& range,
                       unsigned long visibleCount, unsigned long initialPosition,
                       const IRectangle& initial, const Style& style)
{
  create(id, parent, owner, range, visibleCount, initialPosition, initial, style);
}

IScrollBar::IScrollBar(unsigned long id, IWindow* parentDialog)
{
  // The dialog's window existed before this object, so it must not be destroyed along with it.
  setAutoDestroyWindow(false);
  startHandlingEventsFor(id, parentDialog);
}

IScrollBar::IScrollBar(const IWindowHandle& handle)
{
  setAutoDestroyWindow(false);
  startHandlingEventsFor(handle);
}

IScrollBar::~IScrollBar() = default;

void IScrollBar::create(unsigned long id, IWindow* parent, IWindow* owner, const IRange& range,
                        unsigned long visibleCount, unsigned long initialPosition,
                        const IRectangle& initial, const Style& style)
{
  IASSERTPARM(parent != 0, source,
              "IScrollBar::IScrollBar(unsigned long,IWindow*,IWindow*,const IRange&,unsigned long,"
              "unsigned long,const IRectangle&,const Style&)");
  // A bar without the vertical bit is horizontal, so the horizontal bit tells the window nothing;
  // given both, the bar is vertical.
  unsigned long bits = style.asUnsignedLong() & ~horizontal.asUnsignedLong();
  IRectangle rectangle = initial;
  // The thickness is passed as zero while origin and length stay: a vertical bar asked for at 20
  // by 200 goes out as 0 by 200, with the autoSize bit still in its style.
  if (bits & autoSize.asUnsignedLong()) {
    const bool isVerticalBar = bits & vertical.asUnsignedLong();
    const ISize extent = initial.size();
    rectangle = IRectangle(initial.originX(), initial.originY(),
                           initial.originX() + (isVerticalBar ? 0 : extent.width()),
                           initial.originY() + (isVerticalBar ? extent.height() : 0));
  }
  SBCDATA data = scrollBarControlData(range, visibleCount, initialPosition);
  const IWindowHandle made =
      IWindow::create(id, nullptr, bits | proportionalBox, WC_SCROLLBAR, parent->handle(),
                      owner ? owner->handle() : IWindowHandle(0), rectangle, &data, nullptr,
                      IWindow::defaultOrdering());
  startHandlingEventsFor(made);
}

IBase::Boolean IScrollBar::isVertical() const
{
  return (style() & vertical.asUnsignedLong()) != 0;
}

IBase::Boolean IScrollBar::isHorizontal() const
{
  return !isVertical();
}

// The caller fills in buffer addresses and lengths first. A null address has its length zeroed,
// and fsStatus is overwritten, so flags set by the caller are lost.
const IScrollBar& IScrollBar::windowData(WNDPARAMS* params) const
{
  if (params->pszText) {
    params->fsStatus = WPM_TEXT | WPM_CCHTEXT;
  } else {
    params->fsStatus = 0;
    params->cchText = 0;
  }
  if (params->pPresParams)
    params->fsStatus |= WPM_PRESPARAMS | WPM_CBPRESPARAMS;
  else
    params->cbPresParams = 0;
  if (params->pCtlData)
    params->fsStatus |= WPM_CTLDATA | WPM_CBCTLDATA;
  else
    params->cbCtlData = 0;
  if (handle().sendEvent(WM_QUERYWINDOWPARAMS, reinterpret_cast<std::uintptr_t>(params), 0)
          .asULong() == 0) {
    ITHROWGUIERROR("WM_QUERYWINDOWPARAMS", source, "IScrollBar::windowData(_WNDPARAMS*) const",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return *this;
}

SBCDATA IScrollBar::controlData() const
{
  SBCDATA data{};
  // Text and presentation-parameter addresses are null, so windowData asks for the control data
  // alone.
  WNDPARAMS params{0, 0, nullptr, 0, nullptr, sizeof data, &data};
  windowData(&params);
  return data;
}

IScrollBar& IScrollBar::setScrollableRange(const IRange& range, unsigned long visibleCount)
{
  const SBCDATA data = scrollBarControlData(range, visibleCount, 0);
  // Read before the new limits are sent, so that the box is asked to stay where it was; the 0
  // above is a filler that goes unused.
  const unsigned long position = scrollBoxPosition();
  handle().sendEvent(SBM_SETSCROLLBAR, position,
                     IEventParameter2(static_cast<unsigned short>(data.posFirst),
                                      static_cast<unsigned short>(data.posLast)));
  handle().sendEvent(SBM_SETTHUMBSIZE,
                     IEventParameter1(static_cast<unsigned short>(data.cVisible),
                                      static_cast<unsigned short>(data.cTotal)),
                     0);
  // The bar ends up enabled even if it was disabled before the call.
  enable(true);
  return *this;
}

IScrollBar& IScrollBar::setScrollableRange(const IRange& range)
{
  return setScrollableRange(range, visibleCount());
}

IScrollBar& IScrollBar::setVisibleCount(unsigned long count)
{
  return setScrollableRange(scrollableRange(), count);
}

IRange IScrollBar::scrollableRange() const
{
  const SBCDATA data = controlData();
  // posLast is the last box position, not the last item, so the upper bound comes from the total:
  // 1 + 100 - 1 = 100, where posLast is 76.
  return IRange(data.posFirst, data.posFirst + data.cTotal - 1);
}

unsigned long IScrollBar::visibleCount() const
{
  return static_cast<unsigned long>(static_cast<long>(controlData().cVisible));
}

IRange IScrollBar::scrollBoxRange() const
{
  const IEventResult reply = handle().sendEvent(SBM_QUERYRANGE, 0, 0);
  return IRange(reply.lowNumber(), reply.highNumber());
}

unsigned long IScrollBar::scrollBoxPosition() const
{
  return handle().sendEvent(SBM_QUERYPOS, 0, 0).asULong();
}

IScrollBar& IScrollBar::moveScrollBoxTo(unsigned long position)
{
  handle().sendEvent(SBM_SETPOS, position, 0);
  return *this;
}

unsigned long IScrollBar::lineScrollIncrement() const
{
  return lineIncrement;
}

// Kept in the object and not sent to the window; while the page increment is 0 it also shifts the
// derived page.
IScrollBar& IScrollBar::setLineScrollIncrement(unsigned long increment)
{
  lineIncrement = static_cast<std::uint32_t>(increment);
  return *this;
}

unsigned long IScrollBar::pageScrollIncrement() const
{
  if (pageIncrement != 0)
    return pageIncrement;
  // Worked out at each call, so it follows the visible count: 25 visible and a line of 1 give 24.
  // The subtraction is signed, so a line increment above the visible count goes negative and falls
  // back instead of wrapping to a huge page.
  const std::int32_t derived =
      static_cast<std::int32_t>(visibleCount()) - static_cast<std::int32_t>(lineIncrement);
  return derived > 0 ? static_cast<unsigned long>(derived) : lineIncrement;
}

IScrollBar& IScrollBar::setPageScrollIncrement(unsigned long increment)
{
  pageIncrement = static_cast<std::uint32_t>(increment);
  return *this;
}

unsigned long IScrollBar::systemScrollBarWidth(Boolean verticalBar)
{
  return WinQuerySysValue(HWND_DESKTOP, verticalBar ? SV_CXVSCROLL : SV_CYHSCROLL);
}

unsigned long IScrollBar::systemArrowLength(Boolean verticalBar)
{
  return WinQuerySysValue(HWND_DESKTOP, verticalBar ? SV_CYVSCROLLARROW : SV_CXHSCROLLARROW);
}

unsigned long IScrollBar::systemScrollBoxLength(Boolean verticalBar)
{
  return WinQuerySysValue(HWND_DESKTOP, verticalBar ? SV_CYVSLIDER : SV_CXHSLIDER);
}

// Leaves room for both arrows and a track three boxes long, plus a border on each side. A box of
// 10 and arrows of 16 give 3 * 10 + 2 * 16 = 62 before borders.
ISize IScrollBar::calcMinimumSize() const
{
  const Boolean v = isVertical();
  const long length = 3 * static_cast<long>(systemScrollBoxLength(v)) +
                      2 * static_cast<long>(systemArrowLength(v));
  const long thickness = static_cast<long>(systemScrollBarWidth(v));
  const long borderX = 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
  const long borderY = 2 * WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
  return v ? ISize(thickness + borderX, length + borderY) : ISize(length + borderX, thickness + borderY);
}

IColor IScrollBar::color(ColorArea area) const
{
  // Border colours can be set but not read back.
  if (area != foreground && area != highlightForeground) {
    ITHROWLIBRARYERROR(39, source, "IScrollBar::color(ColorArea) const",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  }
  return area == foreground
             ? IWindow::color(PP_FOREGROUNDCOLOR, IGUIColor(IGUIColor::SysColor(10)))
             : IWindow::color(PP_HILITEFOREGROUNDCOLOR, IGUIColor(IGUIColor::SysColor(12)));
}

IScrollBar& IScrollBar::setColor(ColorArea area, const IColor& color)
{
  // Indexed by ColorArea, so the order must follow the enum.
  static constexpr unsigned long ids[] = {PP_FOREGROUNDCOLOR, PP_HILITEFOREGROUNDCOLOR,
                                          PP_BORDERCOLOR};
  // The unsigned cast makes a negative value huge, so one comparison keeps the index inside the
  // table.
  if (static_cast<unsigned long>(area) > border) {
    ITHROWLIBRARYERROR(39, source, "IScrollBar::setColor(ColorArea,const IColor&)",
                       IExceptionHelper::invalidParameter, IException::recoverable);
  }
  IWindow::setColor(ids[area], color);
  return *this;
}
