// Texts cut to a buffer never end inside a double-byte character.
#include <gtest/gtest.h>
#include <nexa/kernel.h>
#include <nexa/win.h>

#include <cstring>

// Loads a string of double-byte characters into buffers of several sizes: with cchMax 4, three
// bytes fit beside the terminator, but the third would be half a character, so the answer is 2.
TEST(WinLoadStringDoubleByte, CutsBeforeAHalfCharacter)
{
  HMODULE module = 0;
  ASSERT_EQ(DosLoadModule(nullptr, 0, "NXTESTMOD", &module), NO_ERROR);
  struct Case {
    LONG cchMax;
    LONG answer;
  } cases[] = {{3, 2}, {4, 2}, {5, 4}, {7, 6}};
  for (const Case& c : cases) {
    char buffer[16];
    EXPECT_EQ(WinLoadString(0, module, 6, c.cchMax, buffer), c.answer) << c.cchMax;
    EXPECT_EQ(std::strlen(buffer), size_t(c.answer));
  }
  EXPECT_EQ(DosFreeModule(module), NO_ERROR);
}
