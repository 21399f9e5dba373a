// imcelhdr.hpp: IMultiCellCanvasHandler, the handler each multi-cell canvas
// owns. It lays the canvas out when its size changes, paints the grid lines
// when they are shown or draggable, shows a sizing pointer over a line and
// lets the user drag a column's right edge or a row's bottom edge.
//
// Lines, in the canvas's coordinates: a column's line lies on the pixel just
// right of it, a row's on the pixel just below it.
#ifndef IMCELHDR_HPP
#define IMCELHDR_HPP

#include <ihandler.hpp>

class IMultiCellCanvas;

class IMultiCellCanvasHandler : public IHandler {
public:
  IMultiCellCanvasHandler();
  ~IMultiCellCanvasHandler() override;

  // Refused with library error 2: the handler serves multi-cell canvases.
  IMultiCellCanvasHandler& handleEventsFor(IWindow* window) override;
  IMultiCellCanvasHandler& stopHandlingEventsFor(IWindow* window) override;

  virtual IMultiCellCanvasHandler& handleEventsFor(IMultiCellCanvas* canvas);
  virtual IMultiCellCanvasHandler& stopHandlingEventsFor(IMultiCellCanvas* canvas);

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;

private:
  Boolean paint(IMultiCellCanvas& canvas, IEvent& event);
  Boolean setPointer(IMultiCellCanvas& canvas, IEvent& event);
  void dragLine(IMultiCellCanvas& canvas);
};

#endif
