// ipoint.cpp: IPair, IPoint, ISize and IRange.
#include "ipoint.hpp"

#include "icoord.hpp"

#include <iexchelp.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

using namespace voskui;

IPair::IPair(long first, long second)
  : coordinate1(coord::fromLong(first)), coordinate2(coord::fromLong(second))
{
}

IPair::IPair(long both) : IPair(both, both) {}

IPair& IPair::setCoord1(long value)
{
  coordinate1 = coord::fromLong(value);
  return *this;
}

IPair& IPair::setCoord2(long value)
{
  coordinate2 = coord::fromLong(value);
  return *this;
}

// Taken coordinate by coordinate, so the result can equal neither operand: the minimum of (1,5)
// and (2,3) is (1,3), their maximum (2,5).
IPair IPair::minimum(const IPair& other) const
{
  return IPair(std::min(coordinate1, other.coordinate1), std::min(coordinate2, other.coordinate2));
}

IPair IPair::maximum(const IPair& other) const
{
  return IPair(std::max(coordinate1, other.coordinate1), std::max(coordinate2, other.coordinate2));
}

double IPair::distanceFrom(const IPair& other) const
{
  // Widened before subtracting: in 32 bits, 2147483647 - (-1) would overflow.
  double d1 = static_cast<double>(coordinate1) - other.coordinate1;
  double d2 = static_cast<double>(coordinate2) - other.coordinate2;
  return std::sqrt(d1 * d1 + d2 * d2);
}

long IPair::dotProduct(const IPair& other) const
{
  // Each product is at most 2^62 in size and fits a signed 64-bit integer. The sum may not, so it
  // is formed unsigned, where overflow is defined to wrap.
  std::uint64_t sum = static_cast<std::uint64_t>(std::int64_t{coordinate1} * other.coordinate1) +
                      static_cast<std::uint64_t>(std::int64_t{coordinate2} * other.coordinate2);
  return static_cast<long>(sum);
}

IPair& IPair::transpose()
{
  std::swap(coordinate1, coordinate2);
  return *this;
}

IPair IPair::transposed() const
{
  // Works on a copy, as scaledBy and the binary operators do, so the operand keeps its value.
  return IPair(*this).transpose();
}

IPair& IPair::scaleBy(double first, double second)
{
  coordinate1 = coord::scale(coordinate1, first);
  coordinate2 = coord::scale(coordinate2, second);
  return *this;
}

IPair IPair::scaledBy(double first, double second) const
{
  return IPair(*this).scaleBy(first, second);
}

IPair& IPair::operator+=(const IPair& other)
{
  // Each line reads only the coordinate it is about to replace, so other may be this same pair:
  // (3,4) += itself gives (6,8). The other compound operators keep to this pattern.
  coordinate1 = coord::add(coordinate1, other.coordinate1);
  coordinate2 = coord::add(coordinate2, other.coordinate2);
  return *this;
}

IPair& IPair::operator-=(const IPair& other)
{
  coordinate1 = coord::subtract(coordinate1, other.coordinate1);
  coordinate2 = coord::subtract(coordinate2, other.coordinate2);
  return *this;
}

IPair& IPair::operator*=(const IPair& other)
{
  coordinate1 = coord::multiply(coordinate1, other.coordinate1);
  coordinate2 = coord::multiply(coordinate2, other.coordinate2);
  return *this;
}

// A zero divisor would be undefined: it is refused before anything changes.
IPair& IPair::operator/=(const IPair& divisor)
{
  IASSERTPARM(divisor.coord1() != 0 && divisor.coord2() != 0, "ipoint",
              "IPair::operator/=(const IPair&)");
  coordinate1 = coord::divide(coordinate1, divisor.coordinate1);
  coordinate2 = coord::divide(coordinate2, divisor.coordinate2);
  return *this;
}

IPair& IPair::operator%=(const IPair& divisor)
{
  // Both divisors are tested before the first assignment, so a refused call leaves the pair
  // unchanged.
  IASSERTPARM(divisor.coord1() != 0 && divisor.coord2() != 0, "ipoint",
              "IPair::operator%=(const IPair&)");
  coordinate1 = coord::remainder(coordinate1, divisor.coordinate1);
  coordinate2 = coord::remainder(coordinate2, divisor.coordinate2);
  return *this;
}

IPair& IPair::operator*=(double factor)
{
  return scaleBy(factor, factor);
}

// Divided in floating point: a divisor of 0.0 gives an infinite or
// not-a-number quotient, which truncates to 0.
IPair& IPair::operator/=(double divisor)
{
  // The fraction is cut, not rounded: (7,-7) divided by 2.0 gives (3,-3).
  coordinate1 = coord::truncate(coordinate1 / divisor);
  coordinate2 = coord::truncate(coordinate2 / divisor);
  return *this;
}

IPair& IPair::operator%=(long divisor)
{
  // The divisor is narrowed first and the narrowed value is tested, since that is what divides.
  // Where long has 64 bits, 4294967296 is not 0 but its low 32 bits are, so it is refused.
  std::int32_t modulus = coord::fromLong(divisor);
  IASSERTPARM(modulus != 0, "ipoint", "IPair::operator%=(long)");
  coordinate1 = coord::remainder(coordinate1, modulus);
  coordinate2 = coord::remainder(coordinate2, modulus);
  return *this;
}

IString IPair::shortText() const
{
  // The longest coordinate, -2147483648, takes 11 characters, so the text needs at most 11 + 11 +
  // 3 and the ending zero: 26 bytes.
  char text[32];
  std::snprintf(text, sizeof text, "(%ld,%ld)", coord1(), coord2());
  return IString(text);
}

IString IPair::debugText() const
{
  char coordinates[48];
  std::snprintf(coordinates, sizeof coordinates, "coord1=%ldcoord2=%ld", coord1(), coord2());
  return IString("IPair(") + IBase::debugText() + coordinates;
}

IPair operator+(const IPair& first, const IPair& second)
{
  return IPair(first) += second;
}

IPair operator-(const IPair& first, const IPair& second)
{
  return IPair(first) -= second;
}

IPair operator*(const IPair& first, const IPair& second)
{
  return IPair(first) *= second;
}

IPair operator/(const IPair& dividend, const IPair& divisor)
{
  // The compound operator tests the divisor too; testing here first makes the error name the
  // operator that the caller used.
  IASSERTPARM(divisor.coord1() != 0 && divisor.coord2() != 0, "ipoint",
              "operator/(const IPair&,const IPair&)");
  return IPair(dividend) /= divisor;
}

IPair operator%(const IPair& dividend, const IPair& divisor)
{
  IASSERTPARM(divisor.coord1() != 0 && divisor.coord2() != 0, "ipoint",
              "operator%(const IPair&,const IPair&)");
  return IPair(dividend) %= divisor;
}

IPair operator*(const IPair& pair, double factor)
{
  return IPair(pair) *= factor;
}

IPair operator/(const IPair& pair, double divisor)
{
  return IPair(pair) /= divisor;
}

IPair operator%(const IPair& pair, long divisor)
{
  // Tested in narrowed form, as the compound operator does, but reported under this signature.
  IASSERTPARM(coord::fromLong(divisor) != 0, "ipoint", "operator%(const IPair&,long)");
  return IPair(pair) %= divisor;
}

// The result wraps like the others: -2147483648 has no positive counterpart in 32 bits and stays
// as it is.
IPair operator-(const IPair& pair)
{
  return IPair(coord::negate(coord::fromLong(pair.coord1())),
               coord::negate(coord::fromLong(pair.coord2())));
}

bool operator==(const IPair& first, const IPair& second)
{
  return first.coord1() == second.coord1() && first.coord2() == second.coord2();
}

bool operator!=(const IPair& first, const IPair& second)
{
  return !(first == second);
}

// Not an ordering for std::sort or std::map: (0,3) is unordered against both (1,1) and (2,2),
// although (1,1) < (2,2).
bool operator<(const IPair& first, const IPair& second)
{
  return first.coord1() < second.coord1() && first.coord2() < second.coord2();
}

bool operator>(const IPair& first, const IPair& second)
{
  return first.coord1() > second.coord1() && first.coord2() > second.coord2();
}

// Not the same as "less or equal" built from < and ==: (1,5) <= (1,6) holds, yet the two are
// neither < nor equal.
bool operator<=(const IPair& first, const IPair& second)
{
  return first.coord1() <= second.coord1() && first.coord2() <= second.coord2();
}

bool operator>=(const IPair& first, const IPair& second)
{
  return first.coord1() >= second.coord1() && first.coord2() >= second.coord2();
}

std::ostream& operator<<(std::ostream& stream, const IPair& pair)
{
  return stream << pair.shortText();
}

// Returns IPoint& where setCoord1 gives IPair&, so that calls can be chained without losing the
// type; the setters of ISize and IRange do the same.
IPoint& IPoint::setX(long x)
{
  setCoord1(x);
  return *this;
}

IPoint& IPoint::setY(long y)
{
  setCoord2(y);
  return *this;
}

POINTL IPoint::asPOINTL() const
{
  return POINTL{static_cast<LONG>(x()), static_cast<LONG>(y())};
}

// A record with left 10, bottom 20, right 110 and top 70 gives (100,50). Edges in reverse order
// give negative extents; they are not swapped.
ISize::ISize(const RECTL& rectangle)
  : IPair(coord::subtract(rectangle.xRight, rectangle.xLeft),
          coord::subtract(rectangle.yTop, rectangle.yBottom))
{
}

ISize& ISize::setWidth(long width)
{
  setCoord1(width);
  return *this;
}

ISize& ISize::setHeight(long height)
{
  setCoord2(height);
  return *this;
}

SIZEL ISize::asSIZEL() const
{
  return SIZEL{static_cast<LONG>(width()), static_cast<LONG>(height())};
}

// The bounds are not compared with each other, so they can be set in either order and may cross
// for a while.
IRange& IRange::setLowerBound(long lowerBound)
{
  setCoord1(lowerBound);
  return *this;
}

IRange& IRange::setUpperBound(long upperBound)
{
  setCoord2(upperBound);
  return *this;
}

IBase::Boolean IRange::includes(long value) const
{
  // A range whose lower bound exceeds its upper one includes nothing; 5 to 5 includes just 5. The
  // value is compared as a long, without being narrowed first.
  return lowerBound() <= value && value <= upperBound();
}
