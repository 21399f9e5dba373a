// NEXA_DBCS with six ranges, one more than the twelve-byte area of the
// double-byte environment holds: refused whole, so that every reader of the
// ranges sees a single-byte code page alike.
#include <gtest/gtest.h>
#include <nexa/kernel.h>

#include "kernel/country.hpp"

TEST(CountryManyRanges, SixRangesAreIgnoredForEveryReader)
{
  char ranges[DBCS_ENV_SIZE];
  ASSERT_EQ(DosQueryDBCSEnv(sizeof ranges, nullptr, ranges), NO_ERROR);
  EXPECT_EQ(ranges[0], 0);
  EXPECT_EQ(ranges[1], 0);
  for (unsigned c = 0; c < 256; ++c)
    EXPECT_FALSE(nexa::detail::isLeadByte(static_cast<unsigned char>(c))) << c;
}

TEST(CountryManyRanges, FiveRangesFillTheAreaExactly)
{
  auto five = nexa::detail::parseRanges("81,83,85,87,89-8A");
  ASSERT_TRUE(five);
  EXPECT_EQ(five->size(), std::size_t(DBCS_ENV_SIZE));
  EXPECT_FALSE(nexa::detail::parseRanges("81,83,85,87,89,8B"));
}
