// Runs with IDBCSTABLE=AZ and no double-byte ranges from the system.
#include <gtest/gtest.h>
#include <ibuffer.hpp>
#include <istring.hpp>

namespace {
struct LeadBytes : IBuffer {
  static bool isLeadByte(unsigned value) { return dbcsTable[value] != 0; }
};
}  // namespace

TEST(DBCSTable, EveryByteOfTheVariableIsALeadByte)
{
  IString first("made after the table was read");
  for (unsigned value = 0; value < 256; ++value)
    EXPECT_EQ(LeadBytes::isLeadByte(value), value == 'A' || value == 'Z') << value;
}
