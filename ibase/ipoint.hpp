// ipoint.hpp: pairs of signed 32-bit coordinates: IPair and its named forms
// IPoint (x, y), ISize (width, height) and IRange (lower and upper bound).
//
// Coordinates follow the window system: y grows upwards. Every integer
// result wraps in 32 bits; a coordinate multiplied or divided by a double is
// formed in floating point, truncated toward zero, and its low 32 bits kept
// (a result that is not a finite number gives 0).
//
// Divisors are the caller's responsibility: a pair or long divisor with a
// coordinate of 0 given to /, /=, % or %= raises IInvalidParameter.
#ifndef IPOINT_HPP
#define IPOINT_HPP

#include <ibase.hpp>
#include <istring.hpp>

#include <nexa/base.h>

#include <cstdint>
#include <iosfwd>

class IPair : public IBase {
public:
  IPair() = default;
  IPair(long first, long second);
  IPair(long both);

  long coord1() const { return coordinate1; }
  long coord2() const { return coordinate2; }
  IPair& setCoord1(long value);
  IPair& setCoord2(long value);

  IPair minimum(const IPair& other) const;
  IPair maximum(const IPair& other) const;
  // Computed in double precision, so that coordinates far apart still give
  // the true distance.
  double distanceFrom(const IPair& other) const;
  // Computed in 64 bits: exact for every pair of 32-bit coordinates except
  // the single sum 2 * (-2^31)^2, which wraps.
  long dotProduct(const IPair& other) const;

  IPair& transpose();
  IPair transposed() const;
  IPair& scaleBy(double first, double second);
  IPair scaledBy(double first, double second) const;

  IPair& operator+=(const IPair& other);
  IPair& operator-=(const IPair& other);
  IPair& operator*=(const IPair& other);
  IPair& operator/=(const IPair& divisor);
  IPair& operator%=(const IPair& divisor);
  IPair& operator*=(double factor);
  IPair& operator/=(double divisor);
  IPair& operator%=(long divisor);

  IString shortText() const;
  IString debugText() const;

private:
  std::int32_t coordinate1 = 0;
  std::int32_t coordinate2 = 0;
};

IPair operator+(const IPair& first, const IPair& second);
IPair operator-(const IPair& first, const IPair& second);
IPair operator*(const IPair& first, const IPair& second);
IPair operator/(const IPair& dividend, const IPair& divisor);
IPair operator%(const IPair& dividend, const IPair& divisor);
IPair operator*(const IPair& pair, double factor);
IPair operator/(const IPair& pair, double divisor);
IPair operator%(const IPair& pair, long divisor);
IPair operator-(const IPair& pair);

// Equality needs both coordinates equal. The order relations hold only when
// they hold for both coordinates at once, so (1,5) and (2,3) are neither
// < nor >= each other: >= is not the negation of <.
bool operator==(const IPair& first, const IPair& second);
bool operator!=(const IPair& first, const IPair& second);
bool operator<(const IPair& first, const IPair& second);
bool operator>(const IPair& first, const IPair& second);
bool operator<=(const IPair& first, const IPair& second);
bool operator>=(const IPair& first, const IPair& second);

std::ostream& operator<<(std::ostream& stream, const IPair& pair);

class IPoint : public IPair {
public:
  IPoint() = default;
  IPoint(long x, long y) : IPair(x, y) {}
  IPoint(const IPair& pair) : IPair(pair) {}
  IPoint(const POINTL& point) : IPair(point.x, point.y) {}

  long x() const { return coord1(); }
  long y() const { return coord2(); }
  IPoint& setX(long x);
  IPoint& setY(long y);

  POINTL asPOINTL() const;
};

class ISize : public IPair {
public:
  ISize() = default;
  ISize(long width, long height) : IPair(width, height) {}
  ISize(const IPair& pair) : IPair(pair) {}
  ISize(const SIZEL& size) : IPair(size.cx, size.cy) {}
  // The extent of the record: (xRight - xLeft, yTop - yBottom).
  ISize(const RECTL& rectangle);

  long width() const { return coord1(); }
  long height() const { return coord2(); }
  ISize& setWidth(long width);
  ISize& setHeight(long height);

  SIZEL asSIZEL() const;
};

class IRange : public IPair {
public:
  IRange() = default;
  IRange(long lowerBound, long upperBound) : IPair(lowerBound, upperBound) {}
  IRange(const IPair& pair) : IPair(pair) {}

  long lowerBound() const { return coord1(); }
  long upperBound() const { return coord2(); }
  IRange& setLowerBound(long lowerBound);
  IRange& setUpperBound(long upperBound);

  // Both ends are included.
  Boolean includes(long value) const;
};

#endif
