// ivporhdr.hpp: the handlers that make a view port (ivport.hpp) react to
// its messages. Each class has one shared instance, made on first request
// and never deleted; the view port attaches them itself.
//
// The resize handler re-lays the view port out when its size changes, the
// scroll handler scrolls the view for the bars' commands, the keyboard
// handler turns Page Up and Page Down into those commands, and the two
// paint handlers take the areas the children cover out of the update
// region, so that the canvas fills only around them.
#ifndef IVPORHDR_HPP
#define IVPORHDR_HPP

#include <ikeyevt.hpp>
#include <ipainevt.hpp>
#include <iscrlevt.hpp>
#include <isizeevt.hpp>

class IViewPort;
class IViewRectangle;

class IViewRectanglePaintHandler : public IPaintHandler {
public:
  static IViewRectanglePaintHandler& defaultHandler();
  IViewRectanglePaintHandler();
  ~IViewRectanglePaintHandler() override;

  // Refused with library error 2: the handler serves view rectangles only.
  IViewRectanglePaintHandler& handleEventsFor(IWindow* window) override;
  IViewRectanglePaintHandler& stopHandlingEventsFor(IWindow* window) override;
  virtual IViewRectanglePaintHandler& handleEventsFor(IViewRectangle* viewRect);
  virtual IViewRectanglePaintHandler& stopHandlingEventsFor(IViewRectangle* viewRect);

protected:
  // Validates the part of the view rectangle that the view covers; false.
  Boolean paintWindow(IPaintEvent& event) override;
};

class IViewPortPaintHandler : public IPaintHandler {
public:
  static IViewPortPaintHandler& defaultHandler();
  IViewPortPaintHandler();
  ~IViewPortPaintHandler() override;

  IViewPortPaintHandler& handleEventsFor(IWindow* window) override;
  IViewPortPaintHandler& stopHandlingEventsFor(IWindow* window) override;
  virtual IViewPortPaintHandler& handleEventsFor(IViewPort* viewport);
  virtual IViewPortPaintHandler& stopHandlingEventsFor(IViewPort* viewport);

protected:
  // Validates the shown scroll bars and the view rectangle; false.
  Boolean paintWindow(IPaintEvent& event) override;
};

class IViewPortKeyboardHandler : public IKeyboardHandler {
public:
  static IViewPortKeyboardHandler& defaultHandler();
  IViewPortKeyboardHandler();
  ~IViewPortKeyboardHandler() override;

  IViewPortKeyboardHandler& handleEventsFor(IWindow* window) override;
  IViewPortKeyboardHandler& stopHandlingEventsFor(IWindow* window) override;
  virtual IViewPortKeyboardHandler& handleEventsFor(IViewPort* viewport);
  virtual IViewPortKeyboardHandler& stopHandlingEventsFor(IViewPort* viewport);

protected:
  // Page Up and Page Down page the view up and down, with Ctrl left and
  // right; with Shift or Alt (and without Ctrl) they are left alone. They
  // are the only keys that scroll the view: the arrows, Home and End do
  // not (a keyboard handler of your own on the view port can send the
  // scroll bars' commands for them, as this one does).
  Boolean virtualKeyPress(IKeyboardEvent& event) override;
};

class IViewPortScrollHandler : public IScrollHandler {
public:
  static IViewPortScrollHandler& defaultHandler();
  IViewPortScrollHandler();
  ~IViewPortScrollHandler() override;

  IViewPortScrollHandler& handleEventsFor(IWindow* window) override;
  IViewPortScrollHandler& stopHandlingEventsFor(IWindow* window) override;
  virtual IViewPortScrollHandler& handleEventsFor(IViewPort* viewport);
  virtual IViewPortScrollHandler& stopHandlingEventsFor(IViewPort* viewport);

  // A line or page command of the view port's own vertical (horizontal)
  // bar scrolls the view; anything else is not handled.
  virtual Boolean scrollVertically(IScrollEvent& event);
  virtual Boolean scrollHorizontally(IScrollEvent& event);

protected:
  Boolean lineUp(IScrollEvent& event) override;
  Boolean lineDown(IScrollEvent& event) override;
  Boolean pageUp(IScrollEvent& event) override;
  Boolean pageDown(IScrollEvent& event) override;
  Boolean lineLeft(IScrollEvent& event) override;
  Boolean lineRight(IScrollEvent& event) override;
  Boolean pageLeft(IScrollEvent& event) override;
  Boolean pageRight(IScrollEvent& event) override;
  // The dragged box scrolls the view; at the end of a scaled bar exactly
  // to the end of the view.
  Boolean scrollBoxTrack(IScrollEvent& event) override;
};

class IViewPortResizeHandler : public IResizeHandler {
public:
  static IViewPortResizeHandler& defaultHandler();
  IViewPortResizeHandler();
  ~IViewPortResizeHandler() override;

  IViewPortResizeHandler& handleEventsFor(IWindow* window) override;
  IViewPortResizeHandler& stopHandlingEventsFor(IWindow* window) override;
  virtual IViewPortResizeHandler& handleEventsFor(IViewPort* viewport);
  virtual IViewPortResizeHandler& stopHandlingEventsFor(IViewPort* viewport);

protected:
  // A changed size marks the layout; a visible view port that grew wider
  // is invalidated whole. Always handled.
  Boolean windowResize(IResizeEvent& event) override;
};

#endif
