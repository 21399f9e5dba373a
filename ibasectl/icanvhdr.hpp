// icanvhdr.hpp: ICanvasHandler, the one handler every canvas of the process
// shares. It turns the canvas's messages into layout (at a paint, when
// shown, at 0xFFE3), background painting, focus forwarding (0xFFE2) and the
// keyboard navigation of a dialog: Tab and back-tab among the tab items,
// the arrow keys within a group, mnemonics, Enter on the default push button.
// Keys a child uses are its own (the space bar and Enter on a focused push
// button, letters in a list); a radio group's tab item is its selected
// button; a frame takes a Tab that wraps round to the first tab item.
// Commands of the canvas's children go on to the canvas's owner; a frame's
// client forwards them once, marked with 0x8000.
#ifndef ICANVHDR_HPP
#define ICANVHDR_HPP

#include <ihandler.hpp>
#include <ihandle.hpp>

class ICanvas;
class IKeyboardEvent;

class ICanvasHandler : public IHandler {
public:
  // What the focus is doing, for buttonSetup.
  enum State {
    focusGained,  // a child gets the focus: passed on by the canvas, or its mnemonic
    focusMoved,   // the keyboard moves the focus from one child to another
    focusLeaving  // the focus is about to leave the canvas
  };

  // The shared instance, made on first use and never deleted.
  static ICanvasHandler& defaultHandler();

  ICanvasHandler();
  ~ICanvasHandler() override;

  // Refused with library error 2: the handler serves canvases only.
  ICanvasHandler& handleEventsFor(IWindow* window) override;
  ICanvasHandler& stopHandlingEventsFor(IWindow* window) override;

  virtual ICanvasHandler& handleEventsFor(ICanvas* canvas);
  virtual ICanvasHandler& stopHandlingEventsFor(ICanvas* canvas);

  // The emphasis of the default push button as the focus reaches, moves
  // within or leaves the canvas; a radio button is selected as the focus
  // reaches it, unless its style has 0x2000. Library error 39 (severity 0)
  // for a state outside the enumeration.
  void buttonSetup(const ICanvas* pcvCanvas, const IWindowHandle& window, State state);

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;

  // The focus reached the canvas: it goes on to the canvas's first (with
  // back-tab held, last) tab item, else to the next (previous) tab item
  // after the canvas in its parent.
  virtual Boolean forwardFocus(IEvent& event);
  // Mnemonics, then Tab, back-tab, the arrow keys, Enter and Newline.
  virtual Boolean handleKey(IKeyboardEvent& event);
  // Lays the canvas out when its layout is needed; always handled.
  virtual Boolean layoutIfNeeded(IEvent& event);

  // Tab, back-tab and the arrow keys while the focus lies inside the
  // canvas. A Tab that wraps around is left to the owner, except on a
  // notebook page; so is a Tab from the only tab item, whose move to itself
  // went all the way round.
  Boolean handleCursorMovement(IKeyboardEvent& event);

private:
  Boolean pressDefaultButton(ICanvas& canvas);
  Boolean paint(ICanvas& canvas, IEvent& event);
  Boolean forwardToOwner(ICanvas& canvas, IEvent& event, bool frameClient);
};

// The owner of the shared canvas handler: its destructor deletes the
// handler and lets a later request make a new one. The library makes no
// static object of it, so the shared handler lives until the process ends.
class ICanvasHandlerHolder {
public:
  ~ICanvasHandlerHolder();
};

#endif
