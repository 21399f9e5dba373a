// icoord.hpp: 32-bit coordinate arithmetic shared by the geometry classes.
// Internal to the library: not part of voskui.hpp.
//
// Every operation wraps in 32 bits the way the window system's coordinates
// do, without undefined behaviour: sums, differences and products are formed
// in unsigned 32 bits and converted back.
#ifndef ICOORD_HPP
#define ICOORD_HPP

#include <cmath>
#include <cstdint>

namespace voskui::coord {

// The low 32 bits of a long, as a signed coordinate.
inline std::int32_t fromLong(long value)
{
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned long>(value)));
}

inline std::int32_t add(std::int32_t a, std::int32_t b)
{
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

inline std::int32_t subtract(std::int32_t a, std::int32_t b)
{
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

inline std::int32_t multiply(std::int32_t a, std::int32_t b)
{
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

inline std::int32_t negate(std::int32_t a)
{
  return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
}

// Quotient truncated toward zero; the divisor must not be 0. The one
// quotient that does not fit, -2^31 / -1, wraps to -2^31.
inline std::int32_t divide(std::int32_t a, std::int32_t b)
{
  if (b == -1)
    return negate(a);
  return a / b;
}

// Remainder with the sign of the dividend; the divisor must not be 0.
inline std::int32_t remainder(std::int32_t a, std::int32_t b)
{
  if (b == -1)
    return 0;
  return a % b;
}

// A floating-point coordinate truncated toward zero, keeping the low 32
// bits of the truncated value. Infinite and not-a-number values give 0.
inline std::int32_t truncate(double value)
{
  if (!std::isfinite(value))
    return 0;
  double low = std::fmod(std::trunc(value), 4294967296.0);  // exact, in (-2^32, 2^32)
  if (low < 0)
    low += 4294967296.0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
}

inline std::int32_t scale(std::int32_t coordinate, double factor)
{
  return truncate(static_cast<double>(coordinate) * factor);
}

}  // namespace voskui::coord

#endif
