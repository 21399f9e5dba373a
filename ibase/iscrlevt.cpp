// Scroll events and the scroll handler.
#include <iscrlevt.hpp>

#include <ictlevt.hpp>
#include <iexchelp.hpp>
#include <igenhdr.hpp>
#include <iscroll.hpp>

#include <nexa/win.h>

namespace {

// Turns a WM_VSCROLL or WM_HSCROLL message into one callback per scroll command and, by default,
// moves the scroll bar's box to match. The dispatcher filters the message and has it wrapped in a
// scroll event, which remembers the box position at that moment; the command then selects the
// callback. The default callbacks, except the one for the end of scrolling, hand the same event to
// moveScrollBox, which takes from it either an absolute position or a distance limited to the
// bar's range.
constexpr const char* source = "iscrlevt";

void refuseCommand(const char* signature)
{
  ITHROWLIBRARYERROR(36, source, signature, IExceptionHelper::invalidRequest,
                     IException::recoverable);
}

}  // namespace

IScrollEvent::IScrollEvent(const IEvent& event) : IEvent(event), positionWhenBuilt(0)
{
  // The bar can be looked up here because the IEvent base, which holds the message parameters, is
  // already built.
  if (IScrollBar* bar = scrollBar())
    positionWhenBuilt = static_cast<std::int32_t>(bar->scrollBoxPosition());
}

IScrollEvent::~IScrollEvent() = default;

IWindow* IScrollEvent::scrollBarWindow() const
{
  return IControlEvent(*this).controlWindow();
}

IScrollBar* IScrollEvent::scrollBar() const
{
  return dynamic_cast<IScrollBar*>(scrollBarWindow());
}

unsigned long IScrollEvent::command() const
{
  return parameter2().highNumber();
}

unsigned long IScrollEvent::newScrollBoxPosition() const
{
  if (command() != SB_SLIDERTRACK && command() != SB_SLIDERPOSITION)
    refuseCommand("IScrollEvent::newScrollBoxPosition() const");
  return parameter2().lowNumber();
}

long IScrollEvent::scrollAmount() const
{
  // The bar is checked before the command, so without a bar even an unknown command gives 0 and
  // raises nothing.
  IScrollBar* bar = scrollBar();
  if (!bar)
    return 0;
  std::int32_t amount = 0;
  switch (command()) {
    // The increment is made signed before the minus, so that moving up or left gives a negative
    // distance.
    case SB_LINEUP: amount = -static_cast<std::int32_t>(bar->lineScrollIncrement()); break;
    case SB_LINEDOWN: amount = static_cast<std::int32_t>(bar->lineScrollIncrement()); break;
    case SB_PAGEUP: amount = -static_cast<std::int32_t>(bar->pageScrollIncrement()); break;
    case SB_PAGEDOWN: amount = static_cast<std::int32_t>(bar->pageScrollIncrement()); break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION:
      // A slider command carries a position, not a distance: dragged to 40 with the box at 25 when
      // the event was built, the amount is 15.
      amount = static_cast<std::int32_t>(newScrollBoxPosition()) - positionWhenBuilt;
      break;
    case SB_ENDSCROLL: amount = 0; break;
    default: refuseCommand("IScrollEvent::scrollAmount() const");
  }
  // The range is turned into distances from the remembered position. With range 0 to 100, position
  // 95 and a page of 10, the limits are -95 and 5, so a page down yields 5.
  const IRange range = bar->scrollBoxRange();
  const auto low = static_cast<std::int32_t>(range.lowerBound()) - positionWhenBuilt;
  const auto high = static_cast<std::int32_t>(range.upperBound()) - positionWhenBuilt;
  if (amount < low)
    amount = low;
  else if (amount > high)
    amount = high;
  return amount;
}

// ---- IScrollHandler ----

IScrollHandler::IScrollHandler() = default;

IScrollHandler::~IScrollHandler() = default;

void IScrollHandler::moveScrollBox(IScrollEvent& event)
{
  IScrollBar* bar = event.scrollBar();
  // Commands outside 1 to 6 leave here, so neither call below can raise error 36.
  const unsigned long command = event.command();
  if (!bar || command == 0 || command >= SB_ENDSCROLL)
    return;
  if (command == SB_SLIDERTRACK || command == SB_SLIDERPOSITION)
    bar->moveScrollBoxTo(event.newScrollBoxPosition());
  else
    bar->moveScrollBoxTo(static_cast<unsigned long>(event.scrollAmount() +
                                                    static_cast<long>(bar->scrollBoxPosition())));
}

IBase::Boolean IScrollHandler::dispatchHandlerEvent(IEvent& event)
{
  if (event.id() != WM_VSCROLL && event.id() != WM_HSCROLL)
    return false;
  // Commands 1 to 4 have the same numbers for both directions; only the message id tells up from
  // left.
  const bool vertical = event.id() == WM_VSCROLL;
  return offerTypedEvent<IScrollEvent>(event, [this, vertical](IScrollEvent& scroll) -> Boolean {
    switch (scroll.command()) {
      case SB_LINEUP: return vertical ? lineUp(scroll) : lineLeft(scroll);
      case SB_LINEDOWN: return vertical ? lineDown(scroll) : lineRight(scroll);
      case SB_PAGEUP: return vertical ? pageUp(scroll) : pageLeft(scroll);
      case SB_PAGEDOWN: return vertical ? pageDown(scroll) : pageRight(scroll);
      case SB_SLIDERTRACK: return scrollBoxTrack(scroll);
      case SB_SLIDERPOSITION: return scrollBoxPosition(scroll);
      case SB_ENDSCROLL: return endScroll(scroll);
      default: return false;
    }
  });
}

// The callbacks differ only in name, so each expansion defines one of them.
#define ISCROLL_MOVES_BOX(callback)                              \
  IBase::Boolean IScrollHandler::callback(IScrollEvent& event) \
  {                                                            \
    moveScrollBox(event);                                      \
    return true;                                               \
  }
ISCROLL_MOVES_BOX(lineUp)
ISCROLL_MOVES_BOX(lineDown)
ISCROLL_MOVES_BOX(pageUp)
ISCROLL_MOVES_BOX(pageDown)
ISCROLL_MOVES_BOX(lineLeft)
ISCROLL_MOVES_BOX(lineRight)
ISCROLL_MOVES_BOX(pageLeft)
ISCROLL_MOVES_BOX(pageRight)
ISCROLL_MOVES_BOX(scrollBoxTrack)
ISCROLL_MOVES_BOX(scrollBoxPosition)
#undef ISCROLL_MOVES_BOX

IBase::Boolean IScrollHandler::endScroll(IScrollEvent&)
{
  return false;
}
