// The frame events.
#include <ifrmevt.hpp>

#include <iframe.hpp>

#include <nexa/win.h>

#include <algorithm>

// Frame events are copies of a general event with the frame window looked up once, by a cast that
// gives null for other windows. The format event reads and writes the window system's own client
// record through the second parameter.
IFrameEvent::IFrameEvent(const IEvent& event)
    : IEvent(event), frame(dynamic_cast<IFrameWindow*>(IEvent::window()))
{
}

IFrameEvent::~IFrameEvent() = default;

IFrameFormatEvent::IFrameFormatEvent(const IEvent& event) : IFrameEvent(event) {}

IFrameFormatEvent::~IFrameFormatEvent() = default;

IRectangle IFrameFormatEvent::clientRect() const
{
  const auto* record = reinterpret_cast<const RECTL*>(parameter2().asULong());
  if (!record)
    return IRectangle();
  // Each pair is sorted, so left 50 and right 10 give 10 to 50.
  return IRectangle(IPoint(std::min(record->xLeft, record->xRight),
                           std::min(record->yBottom, record->yTop)),
                    IPoint(std::max(record->xLeft, record->xRight),
                           std::max(record->yBottom, record->yTop)));
}

IFrameFormatEvent& IFrameFormatEvent::setClientRect(const IRectangle& rectangle)
{
  // The corners are written as given, without sorting; a null record is left alone.
  if (auto* record = reinterpret_cast<RECTL*>(parameter2().asULong()))
    *record = RECTL{static_cast<LONG>(rectangle.originX()), static_cast<LONG>(rectangle.originY()),
                    static_cast<LONG>(rectangle.cornerX()), static_cast<LONG>(rectangle.cornerY())};
  return *this;
}
