// ifrmevt.hpp: IFrameEvent, an event of a frame window, and
// IFrameFormatEvent, the frame's WM_FORMATFRAME with its client rectangle.
#ifndef IFRMEVT_HPP
#define IFRMEVT_HPP

#include <ievent.hpp>
#include <irect.hpp>

class IFrameWindow;

class IFrameEvent : public IEvent {
public:
  // A copy of the event; the frame is the event's window object when that
  // is a frame window, else null.
  IFrameEvent(const IEvent& event);
  IFrameEvent(const IFrameEvent& event) = default;
  ~IFrameEvent() override;

  IFrameWindow* frameWindow() const { return frame; }
  // The first parameter; for WM_FORMATFRAME the address of the window
  // system's array of window-position records.
  void* positionArray() const { return reinterpret_cast<void*>(parameter1().asULong()); }

private:
  IFrameWindow* frame;
};

class IFrameFormatEvent : public IFrameEvent {
public:
  IFrameFormatEvent(const IEvent& event);
  IFrameFormatEvent(const IFrameFormatEvent& event) = default;
  ~IFrameFormatEvent() override;

  // The rectangle of the window system's client record (the second
  // parameter), normalised; (0, 0, 0, 0) when there is none.
  IRectangle clientRect() const;
  // Writes the rectangle into the client record, when there is one.
  IFrameFormatEvent& setClientRect(const IRectangle& rectangle);
};

#endif
