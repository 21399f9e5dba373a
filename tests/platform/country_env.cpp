// Run with NEXA_COUNTRY and NEXA_DBCS set to a double-byte country (see
// CMakeLists.txt).
#include <gtest/gtest.h>
#include <nexa/kernel.h>

#include <vector>

TEST(CountryFromEnvironment, SettingsAreRead)
{
  COUNTRYINFO info{};
  ASSERT_EQ(DosQueryCtryInfo(sizeof info, nullptr, &info, nullptr), NO_ERROR);
  EXPECT_EQ(info.country, 81u);
  EXPECT_EQ(info.codepage, 932u);
  EXPECT_EQ(info.dateFormat, 2u);
  EXPECT_STREQ(info.dateSeparator, ".");
  EXPECT_STREQ(info.thousandsSeparator, ",") << "a value may be a comma";
  EXPECT_STREQ(info.currency, "YEN");
  EXPECT_EQ(info.timeFormat, 1);
  EXPECT_STREQ(info.decimalSeparator, ".") << "keys not given keep the default";

  // Naming the country in force by number must succeed just as the null pointer above does; under
  // the default United States settings, country 81 gets ERROR_NLS_NO_COUNTRY.
  COUNTRYCODE byNumber{81, 932};
  EXPECT_EQ(DosQueryCtryInfo(sizeof info, &byNumber, &info, nullptr), NO_ERROR);
}

TEST(CountryFromEnvironment, LeadByteRangesEndWithAZeroPair)
{
  unsigned char ranges[12] = {};
  ASSERT_EQ(DosQueryDBCSEnv(sizeof ranges, nullptr, reinterpret_cast<PCH>(ranges)), NO_ERROR);
  // Three ranges of first and last byte plus the closing zero pair take 3 * 2 + 2 = 8 bytes. FD,
  // FD is a range of one byte.
  std::vector<unsigned char> got(ranges, ranges + 8);
  std::vector<unsigned char> expected{0x81, 0x9F, 0xE0, 0xFC, 0xFD, 0xFD, 0, 0};
  EXPECT_EQ(got, expected);

  // Six bytes would hold the three ranges but not the zero pair. The ones would reveal a partial
  // copy.
  unsigned char tooSmall[6] = {1, 1, 1, 1, 1, 1};
  EXPECT_EQ(DosQueryDBCSEnv(sizeof tooSmall, nullptr, reinterpret_cast<PCH>(tooSmall)),
            ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(tooSmall[0], 1) << "nothing is written when the list does not fit";
}
