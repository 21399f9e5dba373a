// The multi-cell canvas handler.
#include <imcelhdr.hpp>

#include <imcelcv.hpp>
#include <iexchelp.hpp>
#include <ievent.hpp>

#include <nexa/gpi.h>
#include <nexa/win.h>

namespace {

// Passed to the throw and assertion macros below as the place an error comes from.
constexpr const char* source = "imcelhdr";

RECTL rectl(long left, long bottom, long right, long top)
{
  return RECTL{static_cast<LONG>(left), static_cast<LONG>(bottom), static_cast<LONG>(right),
               static_cast<LONG>(top)};
}
// The style bit dragLine() takes off the canvas while the user moves a line.
constexpr unsigned long clipChildren = 0x20000000;

// A column's line: the pixel right of it.
long columnLine(const IRCHeader& column)
{
  // A column at offset 20 with size 30 covers pixels 20 to 49, so its line lies on 50.
  return column.offset() + column.size();
}

// A row's line: the pixel below it.
long rowLine(const IRCHeader& row)
{
  // The offset is the row's bottom edge and y grows upwards: a row at offset 40 has its line on
  // 39.
  return row.offset() - 1;
}

// The line under a point: the column (first) or row it belongs to, from the
// hit areas one pixel either side of each line.
struct LineHit {
  // Columns and rows count from 1, so 0 in both fields means no line; lineAt() sets at most one of
  // them.
  unsigned long column = 0, row = 0;
};

// Columns are searched before rows, so a column's line wins where the two cross, and the lowest
// number wins where hit areas overlap.
LineHit lineAt(const IMultiCellCanvas& canvas, long x, long y)
{
  const ISize size = canvas.size();
  LineHit hit;
  if (y >= 0 && y < size.height())
    for (unsigned long i = 1; i <= canvas.highestColumn(); ++i) {
      const long line = columnLine(canvas.columnHeader(i));
      // The range is half open: for a line on 50, x 49 and 50 hit and 51 does not.
      if (x >= line - 1 && x < line + 1) {
        hit.column = i;
        return hit;
      }
    }
  if (x >= 0 && x < size.width())
    for (unsigned long i = 1; i <= canvas.highestRow(); ++i) {
      const long line = rowLine(canvas.rowHeader(i));
      if (y >= line - 1 && y < line + 1) {
        hit.row = i;
        return hit;
      }
    }
  return hit;
}

}  // namespace

IMultiCellCanvasHandler::IMultiCellCanvasHandler() = default;
IMultiCellCanvasHandler::~IMultiCellCanvasHandler() = default;

IMultiCellCanvasHandler& IMultiCellCanvasHandler::handleEventsFor(IWindow*)
{
  ITHROWLIBRARYERROR(2, source, "IMultiCellCanvasHandler::handleEventsFor(IWindow*)",
                     IExceptionHelper::invalidRequest, IException::recoverable);
  return *this;
}

IMultiCellCanvasHandler& IMultiCellCanvasHandler::stopHandlingEventsFor(IWindow*)
{
  ITHROWLIBRARYERROR(2, source, "IMultiCellCanvasHandler::stopHandlingEventsFor(IWindow*)",
                     IExceptionHelper::invalidRequest, IException::recoverable);
  return *this;
}

IMultiCellCanvasHandler& IMultiCellCanvasHandler::handleEventsFor(IMultiCellCanvas* canvas)
{
  IASSERTPARM(canvas != 0, source,
              "IMultiCellCanvasHandler::handleEventsFor(IMultiCellCanvas*)");
  // The qualified name reaches the base class; an unqualified call would choose this overload
  // again and recurse without end.
  IHandler::handleEventsFor(canvas);
  return *this;
}

IMultiCellCanvasHandler& IMultiCellCanvasHandler::stopHandlingEventsFor(IMultiCellCanvas* canvas)
{
  IASSERTPARM(canvas != 0, source,
              "IMultiCellCanvasHandler::stopHandlingEventsFor(IMultiCellCanvas*)");
  IHandler::stopHandlingEventsFor(canvas);
  return *this;
}

IBase::Boolean IMultiCellCanvasHandler::dispatchHandlerEvent(IEvent& event)
{
  auto* canvas = dynamic_cast<IMultiCellCanvas*>(event.window());
  if (!canvas)
    return false;
  switch (event.id()) {
    case WM_SIZE:
      // The mark goes first so that layout() finds work to do; answering false lets the event
      // travel on.
      canvas->setLayoutDistorted(IWindow::layoutSizeChanged, 0);
      canvas->layout();
      return false;
    case WM_PAINT:
      if (!canvas->gridLinesShown() && !canvas->lineDragAllowed())
        return false;
      return paint(*canvas, event);
    case WM_MOUSEMOVE:
      if (!canvas->lineDragAllowed())
        return false;
      return setPointer(*canvas, event);
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
      // Any of the three buttons can start a drag, and the press is passed on even after one.
      if (canvas->lineDragAllowed())
        dragLine(*canvas);
      return false;
    default:
      return false;
  }
}

IBase::Boolean IMultiCellCanvasHandler::paint(IMultiCellCanvas& canvas, IEvent& event)
{
  // Lines are drawn from the column and row records, so a pending layout has to be done first.
  canvas.layout();
  const HPS space = WinBeginPaint(event.handle(), 0, nullptr);
  if (space) {
    const ISize size = canvas.size();
    // In RGB mode the fill below takes a colour value instead of an index into a colour table.
    GpiCreateLogColorTable(space, 0, LCOLF_RGB, 0, 0, nullptr);
    const RECTL whole = rectl(0, 0, size.width(), size.height());
    WinFillRect(space, &whole, static_cast<LONG>(canvas.color(IMultiCellCanvas::background).rgbValue()));
    // Inverting makes the lines show on any background colour. Where a column's and a row's line
    // cross, the pixel is inverted twice and shows the background again.
    GpiSetMix(space, FM_INVERT);
    auto line = [space](long x0, long y0, long x1, long y1) {
      const POINTL from{static_cast<LONG>(x0), static_cast<LONG>(y0)},
        to{static_cast<LONG>(x1), static_cast<LONG>(y1)};
      GpiMove(space, &from);
      GpiLine(space, &to);
    };
    for (unsigned long i = 1; i <= canvas.highestColumn(); ++i) {
      const long x = columnLine(canvas.columnHeader(i));
      line(x, 0, x, size.height());
    }
    for (unsigned long i = 1; i <= canvas.highestRow(); ++i) {
      const long y = rowLine(canvas.rowHeader(i));
      line(0, y, size.width(), y);
    }
    WinEndPaint(space);
  }
  event.setResult(0);
  return true;
}

IBase::Boolean IMultiCellCanvasHandler::setPointer(IMultiCellCanvas& canvas, IEvent& event)
{
  const unsigned long at = event.parameter1().asULong();
  // The position is packed, x in the low 16 bits and y in the high 16: 0x00140032 is x 50, y 20.
  const long x = static_cast<long>(at & 0xFFFF), y = static_cast<long>((at >> 16) & 0xFFFF);
  const LineHit hit = lineAt(canvas, x, y);
  if (hit.column == 0 && hit.row == 0) {
    event.setResult(0);
    return false;
  }
  WinSetPointer(HWND_DESKTOP,
                WinQuerySysPointer(HWND_DESKTOP, hit.column ? SPTR_SIZEWE : SPTR_SIZENS, FALSE));
  // Answering true with result 1 ends the event here, so later processing does not replace the
  // sizing pointer.
  event.setResult(1);
  return true;
}

void IMultiCellCanvasHandler::dragLine(IMultiCellCanvas& canvas)
{
  POINTL at{};
  // The position of the button message is in desktop coordinates and must be mapped to the canvas
  // before lineAt() can use it.
  WinQueryMsgPos(0, &at);
  WinMapWindowPoints(HWND_DESKTOP, canvas.handle(), &at, 1);
  const LineHit hit = lineAt(canvas, at.x, at.y);
  if (hit.column == 0 && hit.row == 0)
    return;
  const ISize size = canvas.size();
  TRACKINFO track{};
  track.fs = TF_MOVE | TF_ALLINBOUNDARY;
  long oldSize;
  if (hit.column) {
    const IRCHeader& column = canvas.columnHeader(hit.column);
    const long x = columnLine(column);
    oldSize = column.size();
    track.rclTrack = rectl(x, 0, x + 1, size.height());
    track.cxBorder = 1;
    track.cyBorder = static_cast<LONG>(size.height());
    // The left bound is the column's left edge, so the new width cannot fall below 0.
    track.rclBoundary = rectl(x - oldSize, 0, size.width(), size.height());
  } else {
    const IRCHeader& row = canvas.rowHeader(hit.row);
    const long y = rowLine(row);
    oldSize = row.size();
    track.rclTrack = rectl(0, y, size.width(), y + 1);
    track.cxBorder = static_cast<LONG>(size.width());
    track.cyBorder = 1;
    // The upper bound is the row's top edge, as a row shrinks when its bottom line moves up.
    track.rclBoundary = rectl(0, 0, size.width(), y + 1 + oldSize);
  }
  // Equal minimum and maximum keep the rectangle's size fixed; it can only move.
  track.ptlMinTrackSize = track.ptlMaxTrackSize = POINTL{track.cxBorder, track.cyBorder};
  const RECTL before = track.rclTrack;

  const unsigned long style = canvas.style();
  canvas.setStyle(style & ~clipChildren);
  const BOOL moved = WinTrackRect(canvas.handle(), 0, &track);
  // Just the one bit is restored, so other style changes made during the tracking survive.
  canvas.setStyle((canvas.style() & ~clipChildren) | (style & clipChildren));
  if (!moved)
    return;
  // A column grows as its line moves right: size 30, line from 50 to 65, gives 45. A row grows as
  // its line moves down, hence the reversed difference.
  if (hit.column)
    canvas.setColumnSize(hit.column,
                         static_cast<unsigned long>(oldSize + (track.rclTrack.xLeft - before.xLeft)),
                         false);
  else
    canvas.setRowSize(hit.row,
                      static_cast<unsigned long>(oldSize + (before.yTop - track.rclTrack.yTop)),
                      false);
  canvas.setLayoutDistorted(IWindow::layoutNeeded | IWindow::layoutImmediate, 0);
}
