// itime.hpp: ITime, a time of day held as seconds since midnight.
//
// Every value is brought into one day (0 to 86399 seconds), so arithmetic
// wraps around midnight: one second before midnight is 23:59:59. Values the
// constructors are given are taken in 32 bits, and hours and minutes are
// turned into seconds in 32 bits, before they are brought into the day.
#ifndef ITIME_HPP
#define ITIME_HPP

#include <ibase.hpp>
#include <istring.hpp>

#include <nexa/base.h>

#include <cstdint>
#include <iosfwd>

class ITime : public IBase {
public:
  ITime(long seconds);
  ITime(long hours, long minutes, long seconds);
  ITime(const CTIME& time);

  static ITime now();

  long asSeconds() const { return secondsSinceMidnight; }
  long hours() const;
  long minutes() const;
  long seconds() const;
  CTIME asCTIME() const;

  // The time formatted by strftime; an empty result is the empty string.
  IString text(const char* format) const;

  ITime operator+(const ITime& other) const;
  ITime operator-(const ITime& other) const;
  ITime& operator+=(const ITime& other);
  ITime& operator-=(const ITime& other);

  bool operator==(const ITime& other) const;
  bool operator!=(const ITime& other) const;
  bool operator<(const ITime& other) const;
  bool operator<=(const ITime& other) const;
  bool operator>(const ITime& other) const;
  bool operator>=(const ITime& other) const;

private:
  std::int32_t secondsSinceMidnight;
};

// Writes text("%X").
std::ostream& operator<<(std::ostream& stream, const ITime& time);

#endif
