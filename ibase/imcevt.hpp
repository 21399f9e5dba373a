// imcevt.hpp: IMouseClickEvent, a mouse-button message taken apart, and
// IMouseClickHandler, which hands every button message to mouseClicked.
//
// Of the pointer, the library makes events of the buttons only. Its moves
// come as WM_MOUSEMOVE to the window under the pointer (while a button is
// held, to the window that got the button down): the pointer in the
// window's coordinates in the first parameter (x in the low 16 bits, y in
// the high), the KC_ shift flags in the high 16 bits of the second. A
// handler of your own takes it in dispatchHandlerEvent.
#ifndef IMCEVT_HPP
#define IMCEVT_HPP

#include <ievent.hpp>
#include <ihandler.hpp>
#include <ipoint.hpp>

class IMouseClickEvent : public IEvent {
public:
  enum MouseAction { click, doubleClick, down, up };
  enum MouseNumber { button1, button2, button3, chord };

  IMouseClickEvent(const IEvent& event);
  ~IMouseClickEvent() override;

  // Library error 36 for an event that is not a button message.
  MouseAction mouseAction() const;
  MouseNumber mouseNumber() const;
  // The pointer in the window's coordinates, each half unsigned (x -1 is
  // 65535).
  IPoint mousePosition() const;
  // The deepest window at the pointer.
  IWindowHandle windowUnderPointer() const;
};

class IMouseClickHandler : public IHandler {
public:
  IMouseClickHandler();
  ~IMouseClickHandler() override;

protected:
  // Button down, up, double-click and click of buttons 1-3 and the chord;
  // not the motion messages, not WM_MOUSEMOVE.
  Boolean dispatchHandlerEvent(IEvent& event) override;
  virtual Boolean mouseClicked(IMouseClickEvent& event) = 0;
};

#endif
