// irect.hpp: IRectangle, an origin (bottom-left) point and a corner
// (top-right) point of signed 32-bit coordinates.
//
// Every constructor but the default one normalises: the origin becomes the
// coordinate-wise minimum and the corner the maximum of the two points given.
// Changes made afterwards keep whatever they compute, except that expandBy,
// shrinkBy and intersection empty the rectangle to (0,0)-(0,0) when the
// corner ends up below and to the left of the origin in both coordinates.
// A rectangle inverted in one coordinate only stays as it is.
//
// Integer results wrap in 32 bits; double and long scale factors truncate
// toward zero (see ipoint.hpp).
#ifndef IRECT_HPP
#define IRECT_HPP

#include <ipoint.hpp>

class IRectangle : public IBase {
public:
  IRectangle() = default;
  IRectangle(const IPoint& point1, const IPoint& point2);
  IRectangle(const IPoint& point, const ISize& size);
  IRectangle(long point1X, long point1Y, long point2X, long point2Y);
  IRectangle(const RECTL& rectangle);
  IRectangle(long cornerX, long cornerY);
  IRectangle(const IPair& corner);

  long originX() const { return xLeft; }
  long originY() const { return yBottom; }
  long cornerX() const { return xRight; }
  long cornerY() const { return yTop; }
  IPoint origin() const { return IPoint(xLeft, yBottom); }
  IPoint corner() const { return IPoint(xRight, yTop); }

  long width() const;
  long height() const;
  ISize size() const;
  long area() const;
  IPoint center() const;
  IPoint topLeft() const;
  IPoint bottomRight() const;
  IPoint topCenter() const;
  IPoint bottomCenter() const;
  IPoint leftCenter() const;
  IPoint rightCenter() const;

  // Origin edges included, corner edges excluded.
  Boolean contains(const IPoint& point) const;
  // All edges included.
  Boolean contains(const IRectangle& rectangle) const;
  // Rectangles that only touch do not intersect.
  Boolean intersects(const IRectangle& rectangle) const;

  RECTL asRECTL() const;

  IRectangle& moveBy(const IPair& amount);
  IRectangle movedBy(const IPair& amount) const;
  IRectangle& moveTo(const IPoint& newOrigin);
  IRectangle movedTo(const IPoint& newOrigin) const;
  IRectangle& centerAt(const IPoint& newCenter);
  IRectangle centeredAt(const IPoint& newCenter) const;
  IRectangle& sizeTo(const ISize& newSize);
  IRectangle sizedTo(const ISize& newSize) const;

  IRectangle& expandBy(long amount);
  IRectangle& expandBy(const IPair& amount);
  IRectangle expandedBy(long amount) const;
  IRectangle expandedBy(const IPair& amount) const;
  IRectangle& shrinkBy(long amount);
  IRectangle& shrinkBy(const IPair& amount);
  IRectangle shrunkBy(long amount) const;
  IRectangle shrunkBy(const IPair& amount) const;

  // x coordinates by the first factor, y coordinates by the second.
  IRectangle& scaleBy(double factor);
  IRectangle& scaleBy(long factor);
  IRectangle& scaleBy(const IPair& factors);
  IRectangle& scaleBy(double xFactor, double yFactor);
  IRectangle scaledBy(double factor) const;
  IRectangle scaledBy(long factor) const;
  IRectangle scaledBy(const IPair& factors) const;
  IRectangle scaledBy(double xFactor, double yFactor) const;

  // The origin stays; the size is scaled as scaleBy scales.
  IRectangle& sizeBy(double factor);
  IRectangle& sizeBy(long factor);
  IRectangle& sizeBy(const IPair& factors);
  IRectangle& sizeBy(double xFactor, double yFactor);
  IRectangle sizedBy(double factor) const;
  IRectangle sizedBy(long factor) const;
  IRectangle sizedBy(const IPair& factors) const;
  IRectangle sizedBy(double xFactor, double yFactor) const;

  IRectangle& operator&=(const IRectangle& rectangle);
  IRectangle operator&(const IRectangle& rectangle) const;
  IRectangle& operator|=(const IRectangle& rectangle);
  IRectangle operator|(const IRectangle& rectangle) const;

  bool operator==(const IRectangle& rectangle) const;
  bool operator!=(const IRectangle& rectangle) const;

  IString shortText() const;
  IString debugText() const;

private:
  IRectangle& setPoints(const IPair& newOrigin, const IPair& newCorner);
  IRectangle& normalize();
  IRectangle& emptyIfInverted();

  std::int32_t xLeft = 0;
  std::int32_t yBottom = 0;
  std::int32_t xRight = 0;
  std::int32_t yTop = 0;
};

std::ostream& operator<<(std::ostream& stream, const IRectangle& rectangle);

#endif
