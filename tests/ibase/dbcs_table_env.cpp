// Strings in a process whose code page reports no double-byte ranges but
// whose "IDBCSTABLE" names two lead bytes, '#' and '~' (set by CTest).
#include <gtest/gtest.h>
#include <ibuffer.hpp>
#include <idbcsbuf.hpp>
#include <istring.hpp>

TEST(DoubleByteTable, NamesExactlyItsLeadBytes) {
  EXPECT_STREQ(IString("x").buffer()->className(), "IDBCSBuffer");
  for (unsigned v = 1; v < 256; ++v)
    EXPECT_EQ(IDBCSBuffer::isLeadByte(static_cast<char>(v)), v == '#' || v == '~') << v;
  IString s("a#b~#c");
  EXPECT_EQ(s.indexOf('b'), 0u);  // the b is the second byte of #b
  EXPECT_EQ(s.indexOf('#', 3), 0u);  // nor is the # of ~# a character
  EXPECT_EQ(s.indexOf('c'), 6u);
  EXPECT_EQ(s.charType(5), IString::dbcs2);
}
