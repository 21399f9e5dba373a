// The country form of a date, run once per country: the executable's
// environment sets NEXA_COUNTRY and its build gives the texts expected for
// 29 February 2000 with two-digit (TWO_DIGIT_YEAR) and four-digit
// (FOUR_DIGIT_YEAR) years, and the test suite's name (COUNTRY_SUITE).
#include <gtest/gtest.h>
#include <voskui.hpp>

#include <sstream>

TEST(COUNTRY_SUITE, OrderSeparatorAndYearForm)
{
  IDate leapDay(IDate::February, 29, 2000);
  EXPECT_STREQ(leapDay.countryText(0), TWO_DIGIT_YEAR);
  EXPECT_STREQ(leapDay.countryText(1), FOUR_DIGIT_YEAR);
  // Only a year form of 1 writes four digits.
  EXPECT_STREQ(leapDay.countryText(2), TWO_DIGIT_YEAR);
  std::ostringstream stream;
  stream << leapDay;
  EXPECT_EQ(stream.str(), TWO_DIGIT_YEAR);
}
