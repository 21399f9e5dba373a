// itime.cpp: ITime.
#include "itime.hpp"

#include "icoord.hpp"
#include "itmfmt.hpp"

#include <cstring>
#include <ctime>
#include <ostream>

using namespace voskui;

static const std::int32_t secondsPerDay = 86400;

// A count of seconds brought into one day. A negative count counts back
// from midnight; computed in 64 bits so that -2^31 is no special case.
static std::int32_t intoOneDay(std::int32_t seconds)
{
  std::int64_t s = seconds;
  if (s >= 0)
    return static_cast<std::int32_t>(s % secondsPerDay);
  std::int64_t back = (-s) % secondsPerDay;
  // For -1, back is 1 and the result 86399. A whole number of days back, such as -86400, leaves
  // back at 0; without that case the result would be 86400, one past the last second of the day.
  return back == 0 ? 0 : static_cast<std::int32_t>(secondsPerDay - back);
}

ITime::ITime(long seconds) : secondsSinceMidnight(intoOneDay(coord::fromLong(seconds))) {}

// The parts may lie outside their usual ranges, since only the total is wrapped: 25, -30, 0 gives
// 90000 - 1800 = 88200 seconds, which becomes 1800, or 00:30.
ITime::ITime(long hours, long minutes, long seconds)
  : secondsSinceMidnight(intoOneDay(
      coord::add(coord::add(coord::multiply(coord::fromLong(hours), 3600),
                            coord::multiply(coord::fromLong(minutes), 60)),
                 coord::fromLong(seconds))))
{
}

ITime::ITime(const CTIME& time) : ITime((time.hours * 60 + time.minutes) * 60 + time.seconds) {}

ITime ITime::now()
{
  std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  return ITime(local.tm_hour, local.tm_min, local.tm_sec);
}

long ITime::hours() const
{
  return secondsSinceMidnight / 3600;
}

long ITime::minutes() const
{
  return secondsSinceMidnight % 3600 / 60;
}

long ITime::seconds() const
{
  return secondsSinceMidnight % 60;
}

CTIME ITime::asCTIME() const
{
  return CTIME{static_cast<UCHAR>(hours()), static_cast<UCHAR>(minutes()),
               static_cast<UCHAR>(seconds()), 0};
}

IString ITime::text(const char* format) const
{
  std::tm record = normalizedTimeRecord(0, 0, 0, hours(), minutes(), seconds());
  // A first guess that formatTimeRecord doubles as needed. "%X" gives 8, hence a buffer of 9; a
  // text like 12:34:56 needs 10 with the marker and the closing null, so it fits on the second
  // pass.
  std::size_t room = (format ? std::strlen(format) : 0) + 6;
  return IString(formatTimeRecord(format, record, room).c_str());
}

ITime ITime::operator+(const ITime& other) const
{
  return ITime(secondsSinceMidnight + other.secondsSinceMidnight);
}

ITime ITime::operator-(const ITime& other) const
{
  // 01:00 minus 02:00 is -3600, which the constructor turns into 82800, or 23:00.
  return ITime(secondsSinceMidnight - other.secondsSinceMidnight);
}

ITime& ITime::operator+=(const ITime& other)
{
  return *this = *this + other;
}

ITime& ITime::operator-=(const ITime& other)
{
  return *this = *this - other;
}

bool ITime::operator==(const ITime& other) const
{
  return secondsSinceMidnight == other.secondsSinceMidnight;
}

bool ITime::operator!=(const ITime& other) const
{
  return secondsSinceMidnight != other.secondsSinceMidnight;
}

bool ITime::operator<(const ITime& other) const
{
  // Order holds within one day only, so a sum that passed midnight sorts early: 23:00 plus two
  // hours is 01:00, which is less than 23:00.
  return secondsSinceMidnight < other.secondsSinceMidnight;
}

bool ITime::operator<=(const ITime& other) const
{
  return secondsSinceMidnight <= other.secondsSinceMidnight;
}

bool ITime::operator>(const ITime& other) const
{
  return secondsSinceMidnight > other.secondsSinceMidnight;
}

bool ITime::operator>=(const ITime& other) const
{
  return secondsSinceMidnight >= other.secondsSinceMidnight;
}

std::ostream& operator<<(std::ostream& stream, const ITime& time)
{
  return stream << time.text("%X");
}
