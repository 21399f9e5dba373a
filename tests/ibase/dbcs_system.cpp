// Runs with the system's lead-byte ranges 81-9F and E0-FC, and IDBCSTABLE
// set, which the system's ranges override.
#include <gtest/gtest.h>
#include <ibuffer.hpp>
#include <istring.hpp>

namespace {
struct LeadBytes : IBuffer {
  static bool isLeadByte(unsigned value) { return dbcsTable[value] != 0; }
};
}  // namespace

TEST(DBCSTable, TheSystemsRangesAreLeadBytes)
{
  IString first("made after the table was read");
  for (unsigned value = 0; value < 256; ++value) {
    bool inRange = (value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFC);
    EXPECT_EQ(LeadBytes::isLeadByte(value), inRange) << value;
  }
}
