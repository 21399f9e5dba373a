// Run with malformed NEXA_COUNTRY and NEXA_DBCS (see CMakeLists.txt): each is
// ignored as a whole.
#include <gtest/gtest.h>
#include <nexa/kernel.h>

TEST(CountryFromEnvironment, MalformedSettingsAreIgnoredAsAWhole)
{
  COUNTRYINFO info{};
  ASSERT_EQ(DosQueryCtryInfo(sizeof info, nullptr, &info, nullptr), NO_ERROR);
  EXPECT_EQ(info.country, 1u) << "the good item before the bad one is not applied either";
  EXPECT_EQ(info.dateFormat, 0u);

  char ranges[12];
  ASSERT_EQ(DosQueryDBCSEnv(sizeof ranges, nullptr, ranges), NO_ERROR);
  EXPECT_EQ(ranges[0], 0);
  EXPECT_EQ(ranges[1], 0);
}
