// Country settings without NEXA_COUNTRY and NEXA_DBCS: the United States,
// single-byte. The executables country_env and country_bad set them.
#include <gtest/gtest.h>
#include <nexa/kernel.h>
#include <nexa/sim.h>

#include <cstring>

TEST(Country, DefaultIsUnitedStatesSingleByte)
{
  // Country 0 with code page 0 selects the current settings, as a null pointer does.
  COUNTRYCODE current{0, 0};
  COUNTRYINFO info{};
  ULONG copied = 0;
  ASSERT_EQ(DosQueryCtryInfo(sizeof info, &current, &info, &copied), NO_ERROR);
  EXPECT_EQ(copied, sizeof info);
  EXPECT_EQ(info.country, 1u);
  EXPECT_EQ(info.codepage, 437u);
  EXPECT_EQ(info.dateFormat, 0u);
  EXPECT_STREQ(info.dateSeparator, "/");
  EXPECT_STREQ(info.thousandsSeparator, ",");
  EXPECT_STREQ(info.decimalSeparator, ".");
  EXPECT_STREQ(info.currency, "$");

  char ranges[12];
  // The filler makes sure that the zeros checked below were written by the call. A zero pair at
  // the start means there are no lead bytes.
  std::memset(ranges, 0x55, sizeof ranges);
  ASSERT_EQ(DosQueryDBCSEnv(sizeof ranges, &current, ranges), NO_ERROR);
  EXPECT_EQ(ranges[0], 0);
  EXPECT_EQ(ranges[1], 0);
}

TEST(Country, OtherCountriesShortAndNullBuffersAndInjectedFailures)
{
  COUNTRYCODE japan{81, 0};
  COUNTRYINFO info{};
  // Starting from 99 shows that the failing call itself resets the count to 0.
  ULONG copied = 99;
  EXPECT_EQ(DosQueryCtryInfo(sizeof info, &japan, &info, &copied), ERROR_NLS_NO_COUNTRY);
  EXPECT_EQ(copied, 0u);
  EXPECT_EQ(DosQueryCtryInfo(sizeof info, nullptr, nullptr, &copied), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQueryDBCSEnv(12, nullptr, nullptr), ERROR_INVALID_PARAMETER);

  COUNTRYINFO partial{};
  // A short buffer is no error here: the copy stops after 8 bytes, which still include codepage.
  ASSERT_EQ(DosQueryCtryInfo(8, nullptr, &partial, &copied), NO_ERROR);
  EXPECT_EQ(copied, 8u);
  EXPECT_EQ(partial.codepage, 437u);
  EXPECT_EQ(partial.dateFormat, 0u);

  // Even an empty list needs two bytes for its zero pair.
  char one[1];
  EXPECT_EQ(DosQueryDBCSEnv(sizeof one, nullptr, one), ERROR_BUFFER_OVERFLOW);

  // Must precede the call it is to fail, whose arguments are otherwise valid.
  nexa::sim::failNextCall("DosQueryDBCSEnv", ERROR_INVALID_FUNCTION);
  char ranges[12];
  EXPECT_EQ(DosQueryDBCSEnv(sizeof ranges, nullptr, ranges), ERROR_INVALID_FUNCTION);
}
