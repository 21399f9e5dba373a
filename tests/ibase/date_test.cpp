// Dates: day numbers across the calendar change of 1752, leap years in
// both calendars and before year 1, the round trip between day numbers and
// dates, days of the year, arithmetic and the strftime texts.
// (The country form is tested in date_country.cpp, with a country set.)
#include <gtest/gtest.h>
#include <voskui.hpp>

#include <ctime>
#include <string>

namespace {

// One date and its day number, counted from 1 January -4713 as day 0.
struct KnownDay {
  IDate::Month month;
  int day;
  int year;
  unsigned long dayNumber;
};

// Neighbouring rows pin the gaps. 31 December -1 and 1 January 1 are consecutive (1721423,
// 1721424), so there is no year 0. 2 and 14 September 1752 are consecutive too, as are 28 February
// and 1 March 1900.
const KnownDay knownDays[] = {
  {IDate::January, 1, -4713, 0},
  {IDate::January, 2, -4713, 1},
  {IDate::December, 31, -1, 1721423},
  {IDate::January, 1, 1, 1721424},
  {IDate::October, 4, 1582, 2299160},  // still Julian here
  {IDate::September, 2, 1752, 2361221},
  {IDate::September, 14, 1752, 2361222},
  {IDate::January, 1, 1900, 2415021},
  {IDate::February, 28, 1900, 2415079},
  {IDate::March, 1, 1900, 2415080},
  {IDate::January, 1, 2000, 2451545},
  {IDate::February, 29, 2000, 2451604},
  {IDate::December, 31, 9999, 5373484},
};

}  // namespace

TEST(Date, KnownDayNumbersConvertBothWays)
{
  for (const KnownDay& known : knownDays) {
    IDate date(known.month, known.day, known.year);
    EXPECT_EQ(date.julianDate(), known.dayNumber) << known.year << "-" << known.month << "-" << known.day;
    // The constructor also takes the day before the month; both orders must give the same date.
    EXPECT_EQ(IDate(known.day, known.month, known.year), date);
    IDate back(known.dayNumber);
    EXPECT_EQ(back.monthOfYear(), known.month) << known.dayNumber;
    EXPECT_EQ(back.dayOfMonth(), known.day) << known.dayNumber;
    EXPECT_EQ(back.year(), known.year) << known.dayNumber;
  }
  EXPECT_EQ(IDate(IDate::January, 1, 1900).dayOfWeek(), IDate::Monday);
  EXPECT_EQ(IDate(IDate::January, 1, 2000).dayOfWeek(), IDate::Saturday);
  // The week runs on over the dropped days: Wednesday the 2nd is followed by Thursday the 14th.
  EXPECT_EQ(IDate(IDate::September, 14, 1752).dayOfWeek(), IDate::Thursday);
  EXPECT_EQ(IDate(IDate::September, 2, 1752).dayOfWeek(), IDate::Wednesday);
}

TEST(Date, DatesThatDoNotExistAreDayZero)
{
  // Covers both ends of the gap of 1752 (3 and 13 September), days past the end of a month, 29
  // February in the common year 1900, year 0, and months and days out of range.
  struct {
    int month, day, year;
  } const cases[] = {
    {9, 3, 1752}, {9, 13, 1752}, {9, 31, 1752}, {2, 29, 1900}, {2, 30, 2000}, {4, 31, 2024},
    {1, 1, 0},    {1, 0, 2000},  {0, 1, 2000},  {13, 1, 2000}, {200, 1, 2000}, {1, -5, 2000},
  };
  for (const auto& c : cases) {
    // Day 0 is also the real date 1 January -4713, so the number alone does not mark a bad date;
    // isValid has to be asked as well.
    EXPECT_FALSE(IDate::isValid(IDate::Month(c.month), c.day, c.year))
      << c.year << "-" << c.month << "-" << c.day;
    EXPECT_EQ(IDate(IDate::Month(c.month), c.day, c.year).julianDate(), 0u)
      << c.year << "-" << c.month << "-" << c.day;
  }
  EXPECT_TRUE(IDate::isValid(2, IDate::September, 1752));
  EXPECT_TRUE(IDate::isValid(14, IDate::September, 1752));
  EXPECT_EQ(IDate(CDATE{31, 2, 2001}).julianDate(), 0u);
}

TEST(Date, LeapYearsAndLengths)
{
  // Up to 1752 every fourth year is leap, so 1700 is while 1800 is not. With no year 0, year -1
  // takes its place in the cycle: -1 and -5 are leap, -4 is not. 1752 is leap but loses 11 days:
  // 366 - 11 = 355.
  struct {
    int year;
    bool leap;
    int length;
  } const years[] = {
    {1700, true, 366}, {1800, false, 365}, {1900, false, 365}, {2000, true, 366},
    {2023, false, 365}, {2024, true, 366}, {1752, true, 355}, {1600, true, 366},
    {1500, true, 366},  {4, true, 366},    {1, false, 365},   {-1, true, 366},
    {-5, true, 366},    {-4, false, 365},  {-2, false, 365},
  };
  for (const auto& y : years) {
    EXPECT_EQ(IDate::isLeapYear(y.year), y.leap) << y.year;
    EXPECT_EQ(IDate::daysInYear(y.year), y.length) << y.year;
  }
  // September 1752 keeps 30 - 11 = 19 days. A month outside 1 to 12 has length 0.
  struct {
    IDate::Month month;
    int year;
    int days;
  } const months[] = {
    {IDate::February, 1900, 28}, {IDate::February, 2000, 29}, {IDate::February, 1700, 29},
    {IDate::September, 1752, 19}, {IDate::September, 1753, 30}, {IDate::December, 2023, 31},
    {IDate::Month(0), 2000, 0},   {IDate::Month(13), 2000, 0},
  };
  for (const auto& m : months)
    EXPECT_EQ(IDate::daysInMonth(m.month, m.year), m.days) << m.year << "-" << m.month;
}

TEST(Date, DayOfYearWithinTheYearOfTheChange)
{
  // January to August 1752 have 244 days, so 2 September is day 246 and the 14th is day 247. From
  // there the count runs on without a gap: the 30th is 247 + 16 = 263.
  struct {
    int dayOfYear;
    IDate::Month month;
    int day;
  } const cases[] = {
    {1, IDate::January, 1},       {246, IDate::September, 2}, {247, IDate::September, 14},
    {263, IDate::September, 30}, {264, IDate::October, 1},    {355, IDate::December, 31},
  };
  for (const auto& c : cases) {
    IDate date(1752, c.dayOfYear);
    EXPECT_EQ(date, IDate(c.month, c.day, 1752)) << c.dayOfYear;
    EXPECT_EQ(date.dayOfYear(), c.dayOfYear);
  }
  // 1752 ends at day 355, so 356 is already past the year and gives day 0, as does day 400 of
  // 1999.
  EXPECT_EQ(IDate(1752, 356).julianDate(), 0u);
  EXPECT_EQ(IDate(1999, 400).julianDate(), 0u);
  // 31 days of January and 29 of February make 60.
  EXPECT_EQ(IDate(2000, 60), IDate(IDate::February, 29, 2000));
  EXPECT_EQ(IDate(2000, 0).julianDate(), 0u);
  EXPECT_FALSE(IDate::isValid(2000, 0));
  EXPECT_FALSE(IDate::isValid(0, 1));
  EXPECT_TRUE(IDate::isValid(2000, 366));
  EXPECT_FALSE(IDate::isValid(2001, 366));
  // Outside 1752 the days of the year are plain counts.
  EXPECT_EQ(IDate(IDate::December, 31, 2000).dayOfYear(), 366);
  // 273 days lie before 1 October in a common year, so it is day 274; in 1752 the same date is day
  // 264.
  EXPECT_EQ(IDate(IDate::October, 1, 1753).dayOfYear(), 274);
}

// Every day number from 1 up to beyond the year 3000 is one date, which
// converts back to the same number, and so does its day of the year; further
// on, every 997th day up to the year 11000000.
TEST(Date, RoundTripFromDayNumberToDateAndBack)
{
  // Returns false at the first failure so that the loops stop there instead of reporting every
  // later day too.
  auto check = [](unsigned long dayNumber) {
    IDate date(dayNumber);
    IDate::Month month = date.monthOfYear();
    int day = date.dayOfMonth(), year = date.year();
    // The order matters: the fields are checked for validity first, then rebuilt through month and
    // day, then through the day of the year.
    if (!IDate::isValid(month, day, year) || IDate(month, day, year) != date ||
        IDate(year, date.dayOfYear()) != date) {
      ADD_FAILURE() << "day " << dayNumber << " gives " << year << "-" << month << "-" << day
                    << ", day of year " << date.dayOfYear();
      return false;
    }
    return true;
  };
  // Starts at 1 because dates that do not exist also give day 0.
  for (unsigned long n = 1; n < 2900000; ++n)
    if (!check(n))
      return;
  // Samples blocks that begin 997000 days apart, with eight days 997 apart in each: 2900000,
  // 2900997 and so on to 2906979, then 3897000.
  for (unsigned long n = 2900000; n < 4000000000UL; n += 997 * 1000)
    for (unsigned long m = n; m < n + 997 * 8; m += 997)
      if (!check(m))
        return;
}

TEST(Date, ArithmeticAndComparisons)
{
  IDate newYear2000(IDate::January, 1, 2000), newYear2001(IDate::January, 1, 2001);
  EXPECT_EQ(newYear2001 - newYear2000, 366);
  EXPECT_EQ(newYear2000 - newYear2001, -366);
  EXPECT_EQ(newYear2000 + 366L, newYear2001);
  EXPECT_EQ(newYear2001 - 366L, newYear2000);
  IDate date = newYear2000;
  EXPECT_EQ(&(date += 59L), &date);
  // 1 January plus 59 days: 31 lead to 1 February and 28 more to the 29th. Taking 60 off again
  // lands one day before the start.
  EXPECT_EQ(date, IDate(IDate::February, 29, 2000));
  date -= 60L;
  EXPECT_EQ(date, IDate(IDate::December, 31, 1999));
  // Unchecked: stepping below day 0 wraps in 32 bits.
  EXPECT_EQ((IDate(0UL) - 1L).julianDate(), 4294967295u);

  // An invalid date holds day 0, so it sorts before day 1 and any later date.
  IDate invalid(IDate::February, 30, 2000);
  EXPECT_TRUE(invalid < IDate(IDate::January, 1, -4713) + 1L);
  EXPECT_TRUE(invalid <= newYear2000);
  EXPECT_TRUE(newYear2001 > newYear2000);
  EXPECT_TRUE(newYear2001 >= newYear2001);
  EXPECT_TRUE(newYear2001 != newYear2000);
  EXPECT_FALSE(newYear2001 < newYear2000);
}

TEST(Date, ContainerRecord)
{
  CDATE record = IDate(IDate::February, 29, 2000).asCDATE();
  EXPECT_EQ(record.day, 29);
  EXPECT_EQ(record.month, 2);
  EXPECT_EQ(record.year, 2000);
  EXPECT_EQ(IDate(CDATE{14, 9, 1752}).julianDate(), 2361222u);
}

TEST(Date, TextsThroughStrftime)
{
  IDate leapDay(IDate::February, 29, 2000);
  EXPECT_STREQ(leapDay.text("%d.%m.%Y"), "29.02.2000");
  EXPECT_STREQ(leapDay.text("%A, %B %d %y"), "Tuesday, February 29 00");
  // Longer than the first buffer: it grows until the text fits.
  EXPECT_STREQ(leapDay.text("%B%B%B%B"), "FebruaryFebruaryFebruaryFebruary");
  // An empty result is the empty string, whatever the format.
  EXPECT_STREQ(leapDay.text(""), "");
  // A null format is accepted and gives the same empty text as "".
  EXPECT_STREQ(leapDay.text(nullptr), "");
  EXPECT_STREQ(IDate(IDate::January, 1, 1900).text("%Y-%m-%d"), "1900-01-01");
  // Julian dates keep their day and week day, and 1752 its short count.
  EXPECT_STREQ(IDate(IDate::February, 29, 1700).text("%d.%m.%Y %A"), "29.02.1700 Thursday");
  // %j counts from 1 and follows the shortened year: 246 for the 2nd, 247 for the 14th.
  EXPECT_STREQ(IDate(IDate::September, 2, 1752).text("%d %A %j"), "02 Wednesday 246");
  EXPECT_STREQ(IDate(IDate::September, 14, 1752).text("%d %A %j"), "14 Thursday 247");

  EXPECT_STREQ(leapDay.monthName(), "February");
  EXPECT_STREQ(leapDay.dayName(), "Tuesday");
  EXPECT_STREQ(IDate::monthName(IDate::January), "January");
  EXPECT_STREQ(IDate::dayName(IDate::Sunday), "Sunday");
  EXPECT_STREQ(IDate::dayName(IDate::Monday), "Monday");
  // Numbers outside the months or week days give an empty name, not a null pointer.
  EXPECT_STREQ(IDate::monthName(IDate::Month(13)), "");
  EXPECT_STREQ(IDate::dayName(IDate::DayOfWeek(7)), "");
}

TEST(Date, TodayIsTheLocalDate)
{
  // The clock is read on both sides of today(), so a midnight passing in between does not fail the
  // test.
  std::time_t before = std::time(nullptr);
  IDate today = IDate::today();
  std::time_t after = std::time(nullptr);
  auto dateAt = [](std::time_t moment) {
    std::tm local;
    localtime_r(&moment, &local);
    // tm_mon counts from 0 and tm_year from 1900, hence the two corrections.
    return IDate(IDate::Month(local.tm_mon + 1), local.tm_mday, local.tm_year + 1900);
  };
  EXPECT_TRUE(today == dateAt(before) || today == dateAt(after));
}
