// irect.cpp: IRectangle.
#include "irect.hpp"

#include "icoord.hpp"

#include <cstdio>
#include <ostream>

using namespace voskui;

// Does rectangle geometry on four 32-bit edges, read in pairs as an origin and a corner point. The
// constructors defined here reach setPoints and then normalize, while the changing methods compute
// new points, store them through setPoints and return the object so that calls chain. Moves come
// down to moveBy, shrinking to expandBy with a negated amount, and sizing to a move, a scale and a
// move back. Expansion and intersection end in emptyIfInverted; moves, scales and sizeTo leave the
// order of the points unchecked.
IRectangle::IRectangle(const IPoint& point1, const IPoint& point2)
{
  setPoints(point1, point2).normalize();
}

// A negative size is accepted: point (10,10) with size (-4,6) gives the second point (6,16), which
// normalize turns into (6,10)-(10,16).
IRectangle::IRectangle(const IPoint& point, const ISize& size)
{
  setPoints(point, point + size).normalize();
}

IRectangle::IRectangle(long point1X, long point1Y, long point2X, long point2Y)
{
  setPoints(IPair(point1X, point1Y), IPair(point2X, point2Y)).normalize();
}

IRectangle::IRectangle(const RECTL& rectangle)
  : IRectangle(rectangle.xLeft, rectangle.yBottom, rectangle.xRight, rectangle.yTop)
{
}

// The given point need not end up as the corner: (-5,3) gives (-5,0)-(0,3), because (0,0) is
// normalised along with it.
IRectangle::IRectangle(long cornerX, long cornerY) : IRectangle(0, 0, cornerX, cornerY) {}

IRectangle::IRectangle(const IPair& corner) : IRectangle(0, 0, corner.coord1(), corner.coord2())
{
}

// Stores the points as given, without ordering them, so a caller that needs an ordered or emptied
// rectangle must chain normalize or emptyIfInverted.
IRectangle& IRectangle::setPoints(const IPair& newOrigin, const IPair& newCorner)
{
  xLeft = coord::fromLong(newOrigin.coord1());
  yBottom = coord::fromLong(newOrigin.coord2());
  xRight = coord::fromLong(newCorner.coord1());
  yTop = coord::fromLong(newCorner.coord2());
  return *this;
}

IRectangle& IRectangle::normalize()
{
  // Both points are copied before setPoints overwrites the edges. Points (10,0) and (2,8) become
  // (2,0)-(10,8), since each coordinate is ordered on its own.
  IPoint first = origin(), second = corner();
  return setPoints(first.minimum(second), first.maximum(second));
}

IRectangle& IRectangle::emptyIfInverted()
{
  // Both coordinates must be strictly inverted: (6,6)-(4,4) is emptied, but (5,5)-(5,5) keeps its
  // place and (6,6)-(4,14) keeps its width of -2.
  if (corner() < origin())
    xLeft = yBottom = xRight = yTop = 0;
  return *this;
}

// Negative when the edges are inverted, which changes such as sizeTo or a negative scale factor
// can cause.
long IRectangle::width() const
{
  return coord::subtract(xRight, xLeft);
}

long IRectangle::height() const
{
  return coord::subtract(yTop, yBottom);
}

ISize IRectangle::size() const
{
  return ISize(width(), height());
}

long IRectangle::area() const
{
  // The sign follows the edges: inversion in one coordinate gives a negative area, and inversion
  // in both gives a positive one again.
  return coord::multiply(coord::subtract(xRight, xLeft), coord::subtract(yTop, yBottom));
}

// Sums wrap in 32 bits; the halves truncate toward zero.
static long halfway(std::int32_t low, std::int32_t high)
{
  // Edges 1 and 4 give 5 / 2 = 2, while -4 and -1 give -2, so an odd sum rounds up on the negative
  // side.
  return coord::add(low, high) / 2;
}

IPoint IRectangle::center() const
{
  return IPoint(halfway(xLeft, xRight), halfway(yBottom, yTop));
}

IPoint IRectangle::topLeft() const
{
  return IPoint(xLeft, yTop);
}

IPoint IRectangle::bottomRight() const
{
  return IPoint(xRight, yBottom);
}

IPoint IRectangle::topCenter() const
{
  return IPoint(halfway(xLeft, xRight), yTop);
}

IPoint IRectangle::bottomCenter() const
{
  return IPoint(halfway(xLeft, xRight), yBottom);
}

IPoint IRectangle::leftCenter() const
{
  return IPoint(xLeft, halfway(yBottom, yTop));
}

IPoint IRectangle::rightCenter() const
{
  return IPoint(xRight, halfway(yBottom, yTop));
}

IBase::Boolean IRectangle::contains(const IPoint& point) const
{
  // The half-open test lets two rectangles that share an edge never both claim a point on it. A
  // rectangle of zero width or height contains no point.
  return xLeft <= point.x() && point.x() < xRight && yBottom <= point.y() && point.y() < yTop;
}

IBase::Boolean IRectangle::contains(const IRectangle& rectangle) const
{
  // A rectangle therefore contains itself, and also a zero-size rectangle lying on its corner,
  // although the point test rejects that same position.
  return rectangle.origin() >= origin() && rectangle.corner() <= corner();
}

IBase::Boolean IRectangle::intersects(const IRectangle& rectangle) const
{
  // Both rectangles must start before the other ends, in x and in y. A zero-size rectangle
  // strictly inside the other still passes, though their intersection has no area.
  return xLeft < rectangle.xRight && yBottom < rectangle.yTop && rectangle.xLeft < xRight &&
         rectangle.yBottom < yTop;
}

RECTL IRectangle::asRECTL() const
{
  // The values are matched by position, so their order must stay that of the RECTL members.
  return RECTL{xLeft, yBottom, xRight, yTop};
}

IRectangle& IRectangle::moveBy(const IPair& amount)
{
  // Both points shift by the same amount, so the size is kept.
  return setPoints(origin() + amount, corner() + amount);
}

IRectangle& IRectangle::moveTo(const IPoint& newOrigin)
{
  return moveBy(newOrigin - origin());
}

IRectangle& IRectangle::centerAt(const IPoint& newCenter)
{
  // The shift is measured from the truncated center: (0,0)-(5,5) has center (2,2), so centering at
  // (10,10) moves it by 8 to (8,8)-(13,13).
  return moveBy(newCenter - center());
}

IRectangle& IRectangle::sizeTo(const ISize& newSize)
{
  // A negative size is not normalised here, unlike in the constructor that takes a size; the
  // origin stays and the corner lands below or left of it.
  return setPoints(origin(), origin() + newSize);
}

IRectangle& IRectangle::expandBy(const IPair& amount)
{
  // The amount applies on each side, so the size changes by twice as much: (10,10)-(20,20)
  // expanded by 5 becomes (5,5)-(25,25).
  return setPoints(origin() - amount, corner() + amount).emptyIfInverted();
}

IRectangle& IRectangle::expandBy(long amount)
{
  return expandBy(IPair(amount));
}

IRectangle& IRectangle::shrinkBy(const IPair& amount)
{
  // Going through expandBy brings the emptying along: (0,0)-(10,10) shrunk by 6 would be
  // (6,6)-(4,4) and becomes (0,0)-(0,0).
  return expandBy(-amount);
}

IRectangle& IRectangle::shrinkBy(long amount)
{
  return expandBy(-IPair(amount));
}

IRectangle& IRectangle::scaleBy(double xFactor, double yFactor)
{
  // The origin is scaled too, so the rectangle moves unless it starts at (0,0). Each edge
  // truncates separately: (1,1)-(2,2) by 1.5 gives (1,1)-(3,3). A negative factor inverts the
  // edges, and nothing reorders them.
  return setPoints(origin().scaledBy(xFactor, yFactor), corner().scaledBy(xFactor, yFactor));
}

IRectangle& IRectangle::scaleBy(double factor)
{
  return scaleBy(factor, factor);
}

IRectangle& IRectangle::scaleBy(const IPair& factors)
{
  return setPoints(origin() * factors, corner() * factors);
}

// A whole-number factor multiplies in integers, so the low 32 bits of a
// product that does not fit are exact.
IRectangle& IRectangle::scaleBy(long factor)
{
  return scaleBy(IPair(factor));
}

// Move to (0,0), scale, move back: the origin stays where it was.
template <typename... Factors>
static IRectangle& sizeAtOrigin(IRectangle& rectangle, Factors... factors)
{
  // Must be saved as a copy first, because moveTo changes the rectangle itself. With the origin at
  // (0,0) only the size is scaled: (1,1)-(2,2) by 1.5 stays (1,1)-(2,2), as 1.5 truncates to 1.
  // The type of the factors picks the scaleBy overload.
  IPoint oldOrigin = rectangle.origin();
  return rectangle.moveTo(IPoint()).scaleBy(factors...).moveTo(oldOrigin);
}

IRectangle& IRectangle::sizeBy(double factor)
{
  return sizeAtOrigin(*this, factor);
}

IRectangle& IRectangle::sizeBy(long factor)
{
  return sizeAtOrigin(*this, factor);
}

IRectangle& IRectangle::sizeBy(const IPair& factors)
{
  // The explicit template argument passes the pair by reference; deduction would choose IPair and
  // copy it.
  return sizeAtOrigin<const IPair&>(*this, factors);
}

IRectangle& IRectangle::sizeBy(double xFactor, double yFactor)
{
  return sizeAtOrigin(*this, xFactor, yFactor);
}

IRectangle& IRectangle::operator&=(const IRectangle& rectangle)
{
  // Disjoint rectangles are emptied only if the gap inverts both coordinates. (0,0)-(10,10) with
  // (20,0)-(30,10) leaves (20,0)-(10,10), so intersects is the test for an overlap.
  return setPoints(origin().maximum(rectangle.origin()), corner().minimum(rectangle.corner()))
    .emptyIfInverted();
}

IRectangle& IRectangle::operator|=(const IRectangle& rectangle)
{
  // Gives the smallest rectangle around both. An empty operand still counts as a point:
  // (0,0)-(0,0) joined with (20,20)-(30,30) gives (0,0)-(30,30).
  return setPoints(origin().minimum(rectangle.origin()), corner().maximum(rectangle.corner()));
}

// The copying forms apply the same change to a copy.
IRectangle IRectangle::movedBy(const IPair& amount) const
{
  // moveBy returns a reference to the temporary, and returning by value copies it out before the
  // temporary ends. The other copying forms rely on the same.
  return IRectangle(*this).moveBy(amount);
}

IRectangle IRectangle::movedTo(const IPoint& newOrigin) const
{
  return IRectangle(*this).moveTo(newOrigin);
}

IRectangle IRectangle::centeredAt(const IPoint& newCenter) const
{
  return IRectangle(*this).centerAt(newCenter);
}

IRectangle IRectangle::sizedTo(const ISize& newSize) const
{
  return IRectangle(*this).sizeTo(newSize);
}

IRectangle IRectangle::expandedBy(long amount) const
{
  return IRectangle(*this).expandBy(amount);
}

IRectangle IRectangle::expandedBy(const IPair& amount) const
{
  return IRectangle(*this).expandBy(amount);
}

IRectangle IRectangle::shrunkBy(long amount) const
{
  return IRectangle(*this).shrinkBy(amount);
}

IRectangle IRectangle::shrunkBy(const IPair& amount) const
{
  return IRectangle(*this).shrinkBy(amount);
}

IRectangle IRectangle::scaledBy(double factor) const
{
  return IRectangle(*this).scaleBy(factor);
}

IRectangle IRectangle::scaledBy(long factor) const
{
  return IRectangle(*this).scaleBy(factor);
}

IRectangle IRectangle::scaledBy(const IPair& factors) const
{
  return IRectangle(*this).scaleBy(factors);
}

IRectangle IRectangle::scaledBy(double xFactor, double yFactor) const
{
  return IRectangle(*this).scaleBy(xFactor, yFactor);
}

IRectangle IRectangle::sizedBy(double factor) const
{
  return IRectangle(*this).sizeBy(factor);
}

IRectangle IRectangle::sizedBy(long factor) const
{
  return IRectangle(*this).sizeBy(factor);
}

IRectangle IRectangle::sizedBy(const IPair& factors) const
{
  return IRectangle(*this).sizeBy(factors);
}

IRectangle IRectangle::sizedBy(double xFactor, double yFactor) const
{
  return IRectangle(*this).sizeBy(xFactor, yFactor);
}

IRectangle IRectangle::operator&(const IRectangle& rectangle) const
{
  return IRectangle(*this) &= rectangle;
}

IRectangle IRectangle::operator|(const IRectangle& rectangle) const
{
  return IRectangle(*this) |= rectangle;
}

bool IRectangle::operator==(const IRectangle& rectangle) const
{
  // Compares position as well as size, so two zero-size rectangles at different places are
  // unequal.
  return xLeft == rectangle.xLeft && yBottom == rectangle.yBottom && xRight == rectangle.xRight &&
         yTop == rectangle.yTop;
}

bool IRectangle::operator!=(const IRectangle& rectangle) const
{
  return !(*this == rectangle);
}

IString IRectangle::shortText() const
{
  // Four 32-bit values of at most 11 characters each, plus 15 of fixed text and the ending zero,
  // need 60 bytes, so the text is never cut.
  char text[64];
  std::snprintf(text, sizeof text, "IRectangle(%ld,%ld,%ld,%ld)", originX(), originY(), cornerX(),
                cornerY());
  return IString(text);
}

IString IRectangle::debugText() const
{
  // The base class name is required here: an unqualified debugText() would call this method again
  // without end.
  return IString("IRectangle(") + IBase::debugText() + "origin=" + origin().shortText() +
         "corner=" + corner().shortText();
}

std::ostream& operator<<(std::ostream& stream, const IRectangle& rectangle)
{
  return stream << rectangle.shortText();
}
