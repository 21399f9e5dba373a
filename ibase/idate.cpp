// idate.cpp: IDate, day numbers and the calendar change of 1752.
#include "idate.hpp"

#include "itmfmt.hpp"

#include <nexa/kernel.h>

#include <cstring>
#include <ctime>
#include <ostream>
#include <string>

using namespace voskui;

namespace {

// Days before each month, and the days of the whole year in the last entry.
const int commonYearDays[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
const int leapYearDays[13] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

// The calendar change: 2 September 1752 (Julian) is followed by
// 14 September 1752 (Gregorian).
const int changeYear = 1752;
const int changeMonth = 9;
const int lastJulianDay = 2;
const int daysLeftOut = 11;
const std::uint32_t lastJulianDayNumber = 2361221;
// Days of 1752 up to and including 2 September.
const int lastJulianDayOfYear = 246;

// Year -1 is 1 BC: counting from there, years run on without a gap.
int astronomicalYear(int year)
{
  return year < 0 ? year + 1 : year;
}

const int* cumulativeDays(int year)
{
  return IDate::isLeapYear(year) ? leapYearDays : commonYearDays;
}

bool isMonth(int month)
{
  return month >= IDate::January && month <= IDate::December;
}

// The day number of a valid date.
std::uint32_t dayNumberOf(int month, int day, int year)
{
  std::int64_t y = astronomicalYear(year);
  std::int64_t d = y + 4712;
  std::int64_t e = 365 * d + (d >> 2);
  const int* table = commonYearDays;
  if (d % 4 == 0) {
    e -= 1;
    table = leapYearDays;
  }
  std::int64_t n = e + table[month - 1] + day;
  if (n > lastJulianDayNumber) {
    std::int64_t g = y - (month <= IDate::February ? 301 : 300);
    n -= (g / 100) * 3 / 4 + 1;
  }
  return static_cast<std::uint32_t>(n);
}

}  // namespace

struct IDate::Parts {
  int day;
  int month;
  int year;
};

// The inverse of dayNumberOf: the Gregorian days are first folded into a
// plain four-year cycle, which then splits into years and days.
IDate::Parts IDate::parts() const
{
  std::int64_t n = dayNumber;
  if (n > lastJulianDayNumber) {
    std::int64_t q = static_cast<std::int64_t>((n - 1684595) / 36524.25);
    n = n + (3 * q) / 4 - 2;
  }
  std::int64_t cycle = n / 1461, rest = n % 1461;
  std::int64_t fullYear = 4 * cycle;
  int yearInCycle = rest <= 365 ? 0 : rest <= 730 ? 1 : rest <= 1095 ? 2 : 3;
  const int* table = leapYearDays;
  int dayOfYear = static_cast<int>(rest) + 1;
  if (yearInCycle != 0) {
    fullYear += yearInCycle;
    dayOfYear = static_cast<int>(rest) - 365 * yearInCycle;
    table = commonYearDays;
  }
  int month = 1;
  while (month < 12 && table[month] < dayOfYear)
    ++month;
  std::int64_t year = fullYear - 4712;
  if (year <= 0)
    year = fullYear - 4713;
  return Parts{dayOfYear - table[month - 1], month, static_cast<int>(year)};
}

IDate::IDate(Month month, int day, int year)
  : dayNumber(isValid(month, day, year) ? dayNumberOf(month, day, year) : 0)
{
}

IDate::IDate(int day, Month month, int year) : IDate(month, day, year) {}

IDate::IDate(int year, int dayOfYear) : dayNumber(0)
{
  if (!isValid(year, dayOfYear))
    return;
  if (year == changeYear && dayOfYear > lastJulianDayOfYear)
    dayOfYear += daysLeftOut;
  const int* table = cumulativeDays(year);
  int month = January;
  while (month < December && dayOfYear > table[month] - table[month - 1]) {
    dayOfYear -= table[month] - table[month - 1];
    ++month;
  }
  *this = IDate(Month(month), dayOfYear, year);
}

IDate::IDate(unsigned long julianDayNumber)
  : dayNumber(static_cast<std::uint32_t>(julianDayNumber))
{
}

IDate::IDate(const CDATE& date) : IDate(Month(date.month), date.day, date.year) {}

IDate IDate::today()
{
  std::time_t now = std::time(nullptr);
  std::tm local;
  localtime_r(&now, &local);
  return IDate(local.tm_year + 1900, local.tm_yday + 1);
}

IDate::DayOfWeek IDate::dayOfWeek() const
{
  return DayOfWeek(dayNumber % 7);
}

int IDate::dayOfMonth() const
{
  return parts().day;
}

IDate::Month IDate::monthOfYear() const
{
  return Month(parts().month);
}

int IDate::year() const
{
  return parts().year;
}

int IDate::dayOfYear() const
{
  Parts date = parts();
  int days = cumulativeDays(date.year)[date.month - 1] + date.day;
  if (date.year == changeYear && days > lastJulianDayOfYear)
    days -= daysLeftOut;
  return days;
}

IString IDate::dayName() const
{
  return dayName(dayOfWeek());
}

IString IDate::monthName() const
{
  return monthName(monthOfYear());
}

CDATE IDate::asCDATE() const
{
  Parts date = parts();
  return CDATE{static_cast<UCHAR>(date.day), static_cast<UCHAR>(date.month),
               static_cast<USHORT>(date.year)};
}

IString IDate::text(const char* format) const
{
  Parts date = parts();
  std::tm record = normalizedTimeRecord(date.year - 1900, date.month - 1, date.day, 0, 0, 0);
  // mktime counts every year in the Gregorian calendar: it would move a
  // Julian leap day such as 29 February 1700 to 1 March and give Julian dates
  // other week days. The date, its week day and its day of the year are this
  // calendar's.
  record.tm_year = date.year - 1900;
  record.tm_mon = date.month - 1;
  record.tm_mday = date.day;
  record.tm_wday = (dayOfWeek() + 1) % 7;  // the record counts from Sunday
  record.tm_yday = dayOfYear() - 1;
  std::size_t room = (format ? std::strlen(format) : 0) + 3;
  return IString(formatTimeRecord(format, record, room).c_str());
}

// The country's date order and separator. Without country information the
// order is month-day-year with "-" between.
IString IDate::countryText(char yearForm) const
{
  COUNTRYCODE current = {0, 0};
  COUNTRYINFO country;
  std::memset(&country, 0, sizeof country);
  if (DosQueryCtryInfo(sizeof country, &current, &country, nullptr) != NO_ERROR)
    std::memset(&country, 0, sizeof country);
  static const char* const orders[3][3] = {
    {"%m", "%d", "%y"}, {"%d", "%m", "%y"}, {"%y", "%m", "%d"}};
  const char* const* order = orders[country.dateFormat <= 2 ? country.dateFormat : 0];
  std::string separator(1, country.dateSeparator[0] ? country.dateSeparator[0] : '-');
  if (separator == "%")
    separator = "%%";  // a literal "%" in the format
  // Year form 1 writes four-digit years; the separator itself stays as it is.
  auto item = [yearForm](const char* field) {
    return std::string(yearForm == 1 && field[1] == 'y' ? "%Y" : field);
  };
  std::string format = item(order[0]) + separator + item(order[1]) + separator + item(order[2]);
  return text(format.c_str());
}

IBase::Boolean IDate::isLeapYear(int year)
{
  int y = astronomicalYear(year);
  if (y % 4 != 0)
    return false;
  if (year < changeYear)
    return true;
  return y % 100 != 0 || y % 400 == 0;
}

int IDate::daysInMonth(Month month, int year)
{
  if (!isMonth(month))
    return 0;
  const int* table = cumulativeDays(year);
  int days = table[month] - table[month - 1];
  if (year == changeYear && month == changeMonth)
    days -= daysLeftOut;
  return days;
}

int IDate::daysInYear(int year)
{
  int days = isLeapYear(year) ? 366 : 365;
  return year == changeYear ? days - daysLeftOut : days;
}

IBase::Boolean IDate::isValid(Month month, int day, int year)
{
  if (!isMonth(month) || day < 1 || year == 0)
    return false;
  if (year == changeYear && month == changeMonth)
    return day <= 30 && (day <= lastJulianDay || day > lastJulianDay + daysLeftOut);
  const int* table = cumulativeDays(year);
  return day <= table[month] - table[month - 1];
}

IBase::Boolean IDate::isValid(int day, Month month, int year)
{
  return isValid(month, day, year);
}

IBase::Boolean IDate::isValid(int year, int dayOfYear)
{
  return year != 0 && dayOfYear >= 1 && dayOfYear <= daysInYear(year);
}

IString IDate::dayName(DayOfWeek day)
{
  if (day < Monday || day > Sunday)
    return IString();
  std::tm record;
  std::memset(&record, 0, sizeof record);
  record.tm_wday = (day + 1) % 7;  // the record counts from Sunday
  return IString(formatTimeRecord("%A", record, 32).c_str());
}

IString IDate::monthName(Month month)
{
  if (!isMonth(month))
    return IString();
  std::tm record;
  std::memset(&record, 0, sizeof record);
  record.tm_mon = month - 1;
  return IString(formatTimeRecord("%B", record, 32).c_str());
}

IDate IDate::operator+(long days) const
{
  return IDate(*this) += days;
}

IDate IDate::operator-(long days) const
{
  return IDate(*this) -= days;
}

IDate& IDate::operator+=(long days)
{
  dayNumber += static_cast<std::uint32_t>(static_cast<unsigned long>(days));
  return *this;
}

IDate& IDate::operator-=(long days)
{
  dayNumber -= static_cast<std::uint32_t>(static_cast<unsigned long>(days));
  return *this;
}

long IDate::operator-(const IDate& other) const
{
  return static_cast<std::int32_t>(dayNumber - other.dayNumber);
}

std::ostream& operator<<(std::ostream& stream, const IDate& date)
{
  return stream << date.countryText(0);
}
