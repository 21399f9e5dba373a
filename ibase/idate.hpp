// idate.hpp: IDate, a calendar date held as its Julian day number.
//
// Day 0 is 1 January 4713 BC; 1 January 2000 is day 2451545. The calendar
// is the Julian one up to 2 September 1752 and the Gregorian one from
// 14 September 1752 (3 to 13 September 1752 do not exist). Years before
// year 1 are negative: -1 is 1 BC, and there is no year 0.
//
// Day 0 also stands for an invalid date: the month, day and year
// constructors give it for a date that does not exist. Nothing here raises;
// day arithmetic is unchecked and wraps in 32 bits. Day numbers run from
// 4713 BC to 13 December 11754508; years outside that span wrap.
#ifndef IDATE_HPP
#define IDATE_HPP

#include <ibase.hpp>
#include <istring.hpp>

#include <nexa/base.h>

#include <cstdint>
#include <iosfwd>

class IDate : public IBase {
public:
  // A fixed underlying type: any number read from a record converts safely
  // and is then refused as invalid.
  enum Month : int {
    January = 1, February, March, April, May, June,
    July, August, September, October, November, December
  };
  // The day number modulo 7: day 0 was a Monday.
  enum DayOfWeek : int { Monday = 0, Tuesday, Wednesday, Thursday, Friday, Saturday, Sunday };

  IDate(Month month, int day, int year);
  IDate(int day, Month month, int year);
  // Year and day of the year (1 to daysInYear(year)).
  IDate(int year, int dayOfYear);
  // The day number as given, unchecked.
  IDate(unsigned long julianDayNumber);
  IDate(const CDATE& date);

  static IDate today();

  unsigned long julianDate() const { return dayNumber; }
  DayOfWeek dayOfWeek() const;
  int dayOfMonth() const;
  Month monthOfYear() const;
  int year() const;
  // The days of 1752 run from 1 to 355 without a gap (14 September is
  // day 247); IDate(year(), dayOfYear()) gives this date again.
  int dayOfYear() const;
  IString dayName() const;
  IString monthName() const;
  CDATE asCDATE() const;

  // The date formatted by strftime; an empty result is the empty string.
  IString text(const char* format) const;
  // The country's order and separator; a year form of 1 writes four-digit
  // years, any other value two digits.
  IString countryText(char yearForm) const;

  static Boolean isLeapYear(int year);
  static int daysInMonth(Month month, int year);
  static int daysInYear(int year);
  static Boolean isValid(Month month, int day, int year);
  static Boolean isValid(int day, Month month, int year);
  static Boolean isValid(int year, int dayOfYear);
  // The local names; an argument outside its enumeration gives the empty
  // string.
  static IString dayName(DayOfWeek day);
  static IString monthName(Month month);

  IDate operator+(long days) const;
  IDate operator-(long days) const;
  IDate& operator+=(long days);
  IDate& operator-=(long days);
  long operator-(const IDate& other) const;

  // The day numbers compared as unsigned numbers: an invalid date sorts
  // before all others.
  bool operator==(const IDate& other) const { return dayNumber == other.dayNumber; }
  bool operator!=(const IDate& other) const { return dayNumber != other.dayNumber; }
  bool operator<(const IDate& other) const { return dayNumber < other.dayNumber; }
  bool operator<=(const IDate& other) const { return dayNumber <= other.dayNumber; }
  bool operator>(const IDate& other) const { return dayNumber > other.dayNumber; }
  bool operator>=(const IDate& other) const { return dayNumber >= other.dayNumber; }

private:
  struct Parts;
  Parts parts() const;

  std::uint32_t dayNumber;
};

// Writes countryText with year form 0.
std::ostream& operator<<(std::ostream& stream, const IDate& date);

#endif
