// The frame extension record: its size, where it goes beside its
// neighbour, the rectangle arithmetic between frame and client, and the
// separator.
#include <ifrmext.hpp>

#include <nexa/gpi.h>
#include <nexa/win.h>

#include <cmath>
#include <limits>

namespace {

// Works out the room an extension takes beside its neighbour, as a pixel count or a fraction.
// sideOf() reduces the location to a side, and the geometry methods branch on it. positionBeside()
// places the extension, cuts the neighbour down and remembers the placement, which drawSeparator()
// needs later. shrinkRect() and expandRect() do the same arithmetic on whole rectangles, from
// frame to client and back.
enum Side { start, end, top, bottom, none };

// Title bar, menu bar and client locations alike: which side of the
// neighbour the extension takes.
Side sideOf(IFrameWindow::Location location)
{
  switch (location) {
    case IFrameWindow::leftOfTitleBar:
    case IFrameWindow::leftOfMenuBar:
    case IFrameWindow::leftOfClient:
      return start;
    case IFrameWindow::rightOfTitleBar:
    case IFrameWindow::rightOfMenuBar:
    case IFrameWindow::rightOfClient:
      return end;
    case IFrameWindow::aboveClient:
      return top;
    case IFrameWindow::belowClient:
      return bottom;
  }
  return none;  // a location above belowClient takes no room
}

bool isHorizontal(Side side)
{
  return side == start || side == end;
}

// A whole number of pixels from the fraction arithmetic, kept within what a
// coordinate can hold (a fraction near 1 can ask for more).
long wholePixels(double value)
{
  constexpr double low = std::numeric_limits<std::int32_t>::min();
  constexpr double high = std::numeric_limits<std::int32_t>::max();
  // NaN passes both limit comparisons unchanged, and converting it to an integer is undefined, so
  // it is caught first.
  if (std::isnan(value))
    return 0;
  return static_cast<long>(value < low ? low : value > high ? high : value);
}

// A fraction the arithmetic can take: 0 <= f < 1. The frame refuses others;
// a record changed directly counts as taking nothing.
double usableFraction(double fraction)
{
  return fraction >= 0.0 && fraction < 1.0 ? fraction : 0.0;
}

}  // namespace

IFrameExtension& IFrameExtension::setSize(unsigned long pixels)
{
  // The flag tells which member of extent is in use, so the two are changed together.
  extent.pixels = static_cast<std::uint32_t>(pixels);
  fractionFlag = 0;
  return *this;
}

IFrameExtension& IFrameExtension::setSize(double fraction)
{
  extent.fraction = fraction;
  fractionFlag = 1;
  return *this;
}

unsigned long IFrameExtension::separatorWidth() const
{
  switch (separatorByte) {
    case IFrameWindow::thinSeparator:
      return 1;
    case IFrameWindow::thickSeparator:
      return 3;
    default:
      return 0;
  }
}

double IFrameExtension::fractionSize() const
{
  return isFraction() ? extent.fraction : 0.0;
}

unsigned long IFrameExtension::pixelSize() const
{
  // Gives 0 for a fraction, as fractionSize() does for pixels, so callers can read both without
  // asking which applies.
  return isFraction() ? 0 : extent.pixels;
}

unsigned long IFrameExtension::neighbourId() const
{
  switch (locationByte) {
    case IFrameWindow::leftOfTitleBar:
    case IFrameWindow::rightOfTitleBar:
      return FID_TITLEBAR;
    case IFrameWindow::leftOfMenuBar:
    case IFrameWindow::rightOfMenuBar:
      return FID_MENU;
    // All locations not tied to the title bar or menu bar fall here, including those that take no
    // room.
    default:
      return FID_CLIENT;
  }
}

ISize IFrameExtension::sizeFor(const ISize& available) const
{
  const Side side = sideOf(location());
  if (side == none)
    return ISize(0, 0);
  // Only the extent along the side is computed; the other dimension is the neighbour's. A fraction
  // is cut to whole pixels, 0.25 of 101 giving 25, and a pixel size is limited to what is there,
  // 300 of 200 giving 200.
  const long along = isHorizontal(side) ? available.width() : available.height();
  long extentAlong = 0;
  if (isFraction())
    extentAlong = wholePixels(std::trunc(usableFraction(extent.fraction) * along));
  else
    extentAlong = extent.pixels < static_cast<unsigned long>(along) ? long(extent.pixels) : along;
  return isHorizontal(side) ? ISize(extentAlong, available.height())
                            : ISize(available.width(), extentAlong);
}

ISWP IFrameExtension::positionBeside(ISWP& neighbour)
{
  const Side side = sideOf(location());
  const ISize size = side == none ? ISize(0, 0) : sizeFor(ISize(neighbour.cx, neighbour.cy));
  const LONG w = static_cast<LONG>(size.width()), h = static_cast<LONG>(size.height());
  const LONG s = static_cast<LONG>(separatorWidth());
  const bool atOrigin = side == start || side == bottom || side == none;
  // Computed before the neighbour is changed below. With a neighbour at x 0, 200 wide, and 50
  // pixels plus a thin separator, a left extension sits at 0 and leaves the neighbour at 51, 149
  // wide. A right one sits at 150, with column 149 left for the separator.
  placedX = atOrigin ? neighbour.x : neighbour.x + neighbour.cx - w;
  placedY = atOrigin ? neighbour.y : neighbour.y + neighbour.cy - h;
  placedWidth = w;
  placedHeight = h;
  switch (side) {
    case start:
      neighbour.x += w + s;
      neighbour.cx -= w + s;
      break;
    case end:
      neighbour.cx -= w + s;
      break;
    case top:
      neighbour.cy -= h + s;
      break;
    case bottom:
      neighbour.y += h + s;
      neighbour.cy -= h + s;
      break;
    case none:
      break;
  }
  // Only position and size are filled in; the other fields stay zero.
  ISWP placed{};
  placed.cy = h;
  placed.cx = w;
  placed.y = placedY;
  placed.x = placedX;
  return placed;
}

IRectangle IFrameExtension::shrinkRect(const IRectangle& rectangle) const
{
  long x1 = rectangle.originX(), y1 = rectangle.originY(), x2 = rectangle.cornerX(), y2 = rectangle.cornerY();
  const long w = x2 - x1, h = y2 - y1, s = static_cast<long>(separatorWidth());
  const unsigned long p = pixelSize();
  const double f = usableFraction(fractionSize());
  const Side side = sideOf(location());
  const long across = isHorizontal(side) ? w : h;
  // An extension in pixels that does not fit leaves no room at all; the
  // separator does not count in that test.
  if (side != none && !isFraction() && p > static_cast<unsigned long>(across))
    return isHorizontal(side) ? IRectangle(IPoint(x1, y1), IPoint(x1, y2))
                              : IRectangle(IPoint(x1, y1), IPoint(x2, y1));
  // Rounded down here and up in expandRect(), so that a client rectangle survives the round trip:
  // with 0.25 and a thin separator, a width of 75 expands to 101, and shrinking that takes 25 + 1
  // and gives 75 again.
  const long taken = isFraction() ? wholePixels(std::floor(f * across)) : long(p);
  switch (side) {
    case start:
      x1 += taken + s;
      break;
    case end:
      x2 = isFraction() ? x1 + w - taken - s : x2 - taken - s;
      break;
    case top:
      y2 = isFraction() ? y1 + h - taken - s : y2 - taken - s;
      break;
    case bottom:
      y1 += taken + s;
      break;
    case none:
      break;
  }
  return IRectangle(IPoint(x1, y1), IPoint(x2, y2));
}

IRectangle IFrameExtension::expandRect(const IRectangle& rectangle) const
{
  long x1 = rectangle.originX(), y1 = rectangle.originY(), x2 = rectangle.cornerX(), y2 = rectangle.cornerY();
  const long w = x2 - x1, h = y2 - y1, s = static_cast<long>(separatorWidth());
  const long p = static_cast<long>(pixelSize());
  const double f = usableFraction(fractionSize());
  const bool fraction = isFraction();
  // The client keeps 1 - f of the extent that it and the extension share.
  auto share = [&](long extent) { return wholePixels(std::ceil(f * extent / (1.0 - f))); };
  // share() is the extension's part and whole() the extent of both together: for a client of 75
  // and a fraction of 0.25 they are 25 and 100. Left and bottom move the origin out by the share;
  // right and top set the far edge from the whole.
  auto whole = [&](long extent) { return wholePixels(std::ceil(extent / (1.0 - f))); };
  switch (sideOf(location())) {
    case start:
      x1 -= fraction ? s + share(w) : p + s;
      break;
    case end:
      x2 = fraction ? x1 + s + whole(w) : x2 + p + s;
      break;
    case top:
      y2 = fraction ? y1 + s + whole(h) : y2 + p + s;
      break;
    case bottom:
      y1 -= fraction ? s + share(h) : p + s;
      break;
    case none:
      break;
  }
  return IRectangle(IPoint(x1, y1), IPoint(x2, y2));
}

IFrameExtension& IFrameExtension::drawSeparator(const IPresSpaceHandle& presSpace)
{
  const long lines = static_cast<long>(separatorWidth());
  const Side side = sideOf(location());
  if (lines == 0 || side == none)
    return *this;
  // Dark, middle, dark: the button shades.
  static constexpr LONG shades[] = {SYSCLR_BUTTONDARK, SYSCLR_BUTTONMIDDLE, SYSCLR_BUTTONDARK};
  const HPS hps = presSpace;
  // The placement left by the last positionBeside(), which therefore has to run before the
  // separator is drawn.
  const LONG x = placedX, y = placedY, w = placedWidth, h = placedHeight;
  // Drawn from the line farthest from the extension inwards: a left extension at 0, 50 wide, with
  // a thick separator gets lines at x 52, 51 and 50. A thin separator uses the first shade alone.
  for (LONG i = lines - 1; i >= 0; --i) {
    // The system colour comes as an RGB value, while GpiSetColor takes an index into the colour
    // table, hence the lookup.
    GpiSetColor(hps, GpiQueryColorIndex(hps, 0, WinQuerySysColor(HWND_DESKTOP, shades[i], 0)));
    POINTL from{}, to{};
    switch (side) {
      case start:
        from = {x + w + i, y}, to = {x + w + i, y + h};
        break;
      case end:
        from = {x - 1 - i, y}, to = {x - 1 - i, y + h};
        break;
      case top:
        from = {x, y - 1 - i}, to = {x + w, y - 1 - i};
        break;
      case bottom:
        from = {x, y + h + i}, to = {x + w, y + h + i};
        break;
      case none:
        break;
    }
    GpiMove(hps, &from);
    GpiLine(hps, &to);
  }
  return *this;
}
