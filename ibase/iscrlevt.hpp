// iscrlevt.hpp: IScrollEvent, a scroll bar's notification (WM_VSCROLL,
// WM_HSCROLL), and IScrollHandler, one callback per scroll command.
//
// Parameter 1 holds the scroll bar's id (low word); parameter 2 the box
// position (low word) and the command (high word): 1 line up / left, 2 line
// down / right, 3 page up / left, 4 page down / right, 5 box dragged, 6 box
// dropped, 7 end of scrolling.
#ifndef ISCRLEVT_HPP
#define ISCRLEVT_HPP

#include <ievent.hpp>
#include <ihandler.hpp>

#include <cstdint>

class IScrollBar;

class IScrollEvent : public IEvent {
public:
  // Keeps the scroll bar's box position of this moment (0 without a scroll
  // bar object).
  IScrollEvent(const IEvent& event);
  ~IScrollEvent() override;

  // The window object of the notifying scroll bar, or null.
  IWindow* scrollBarWindow() const;
  // The box position the command carries; library error 36 unless the
  // command is 5 or 6.
  unsigned long newScrollBoxPosition() const;
  // How far the command asks the box to move, kept inside the bar's range;
  // 0 without a scroll bar object; library error 36 for command 0 or above 7.
  long scrollAmount() const;

private:
  friend class IScrollHandler;
  // The notifying window as a scroll bar: null when there is none or it is
  // not an IScrollBar.
  IScrollBar* scrollBar() const;
  unsigned long command() const;

  std::int32_t positionWhenBuilt;
};

class IScrollHandler : public IHandler {
public:
  IScrollHandler();
  ~IScrollHandler() override;

  // Moves the bar's box as the event asks: to the new position for commands
  // 5 and 6, by scrollAmount() for 1 to 4; nothing for other commands or
  // without a scroll bar object.
  void moveScrollBox(IScrollEvent& event);

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;

  // The first ten move the box (moveScrollBox) and answer true.
  virtual Boolean lineUp(IScrollEvent& event);
  virtual Boolean lineDown(IScrollEvent& event);
  virtual Boolean pageUp(IScrollEvent& event);
  virtual Boolean pageDown(IScrollEvent& event);
  virtual Boolean lineLeft(IScrollEvent& event);
  virtual Boolean lineRight(IScrollEvent& event);
  virtual Boolean pageLeft(IScrollEvent& event);
  virtual Boolean pageRight(IScrollEvent& event);
  virtual Boolean scrollBoxTrack(IScrollEvent& event);
  virtual Boolean scrollBoxPosition(IScrollEvent& event);
  // Answers false.
  virtual Boolean endScroll(IScrollEvent& event);
};

#endif
