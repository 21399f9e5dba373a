// Times of day: every value is brought into one day, arithmetic wraps at
// midnight, and the strftime texts.
#include <gtest/gtest.h>
#include <voskui.hpp>

#include <climits>
#include <ctime>
#include <sstream>

// Checks that a time of day is held as 0 to 86399 seconds whatever it is built from, that sums and
// differences wrap at midnight, and that texts and the current time agree with the C library.
// Values are cut to 32 bits and then reduced modulo 86400, with negatives moved up into the day,
// so -1 becomes 86399.
TEST(Time, EveryValueIsBroughtIntoOneDay)
{
  struct {
    long seconds;
    long expected;
  } const cases[] = {
    {0, 0},          {86399, 86399},     {86400, 0},         {90000, 3600},
    {-1, 86399},     {-86400, 0},        {-86401, 86399},    {-172800, 0},
    {2147483647L, 2147483647L % 86400},  {-2147483648L, 86400 - 2147483648L % 86400},
    // A long beyond 32 bits counts with its low 32 bits: 2^32 + 5 is 5.
    {4294967301L, 5},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ITime(c.seconds).asSeconds(), c.expected) << c.seconds;

  // Parts may be negative or too large because only their total is reduced: -1 hour is -3600
  // seconds, and 86400 more gives 82800.
  struct {
    long hours, minutes, seconds;
    long expected;
  } const parts[] = {
    {25, 0, 0, 3600}, {0, 0, -1, 86399}, {23, 59, 59, 86399}, {0, 90, 0, 5400}, {-1, 0, 0, 82800},
  };
  for (const auto& p : parts)
    EXPECT_EQ(ITime(p.hours, p.minutes, p.seconds).asSeconds(), p.expected)
      << p.hours << ":" << p.minutes << ":" << p.seconds;
}

TEST(Time, PartsAndContainerRecord)
{
  ITime time(13, 5, 9);
  EXPECT_EQ(time.hours(), 13);
  EXPECT_EQ(time.minutes(), 5);
  EXPECT_EQ(time.seconds(), 9);
  CTIME record = time.asCTIME();
  EXPECT_EQ(record.hours, 13);
  EXPECT_EQ(record.minutes, 5);
  EXPECT_EQ(record.seconds, 9);
  EXPECT_EQ(record.ucReserved, 0);
  EXPECT_EQ(ITime(CTIME{23, 59, 60, 0}).asSeconds(), 0);
  EXPECT_EQ(ITime(CTIME{255, 255, 255, 0}).asSeconds(), ((255 * 60 + 255) * 60 + 255) % 86400);
}

TEST(Time, ArithmeticWrapsAtMidnight)
{
  EXPECT_EQ((ITime(0, 0, 0) - ITime(0, 0, 1)).asSeconds(), 86399);
  EXPECT_EQ((ITime(23, 0, 0) + ITime(2, 0, 0)).asSeconds(), 3600);
  ITime time(12, 0, 0);
  // 43200 + 43201 is 86401, a whole day and 1 second; taking 2 off that 1 gives -1, which is
  // 86399.
  EXPECT_EQ(&(time += ITime(12, 0, 1)), &time);
  EXPECT_EQ(time.asSeconds(), 1);
  EXPECT_EQ(&(time -= ITime(0, 0, 2)), &time);
  EXPECT_EQ(time.asSeconds(), 86399);

  ITime early(1), late(2);
  EXPECT_TRUE(early < late);
  EXPECT_TRUE(early <= late);
  EXPECT_TRUE(late > early);
  EXPECT_TRUE(late >= late);
  EXPECT_TRUE(early != late);
  EXPECT_TRUE(ITime(86401) == ITime(1));
}

TEST(Time, TextsThroughStrftime)
{
  ITime time(9, 5, 7);
  EXPECT_STREQ(time.text("%H:%M:%S"), "09:05:07");
  EXPECT_STREQ(time.text("%I %p"), "09 AM");
  // Longer than the first buffer: it grows until the text fits.
  EXPECT_STREQ(time.text("%H%H%H%H%H%H%H%H"), "0909090909090909");
  // strftime answers 0 both when the buffer is too small and when the text is empty, so growing
  // the buffer until something fits would never end for an empty format.
  EXPECT_STREQ(time.text(""), "");
  EXPECT_STREQ(time.text(nullptr), "");
  std::ostringstream stream;
  stream << ITime(90000);
  EXPECT_EQ(stream.str(), "01:00:00");
}

TEST(Time, NowIsTheLocalTime)
{
  std::time_t before = std::time(nullptr);
  // This moment lies between the two readings; had it come out earlier than the first, the
  // difference would wrap to nearly a day and fail the check.
  ITime now = ITime::now();
  std::time_t after = std::time(nullptr);
  auto timeAt = [](std::time_t moment) {
    std::tm local;
    localtime_r(&moment, &local);
    return ITime(local.tm_hour, local.tm_min, local.tm_sec);
  };
  // Measured from the earlier reading, across midnight too.
  EXPECT_LE(((now - timeAt(before)).asSeconds()), after - before);
}
