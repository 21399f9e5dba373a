/*
 * Checks what IString builds, shares, compares, converts and reads. Many tests run a table of
 * cases through one loop, and bytes() turns results into std::string where inner zero bytes
 * matter. The sharing rule is observed from outside, by comparing buffer() pointers and use counts
 * before and after a step, so the order of statements in those tests is part of what they check.
 * Refused requests are expected as IInvalidRequest, and the string involved must come out
 * unchanged.
 */
#include <gtest/gtest.h>
#include <ibuffer.hpp>
#include <iexchelp.hpp>
#include <istring.hpp>

#include <cstring>
#include <sstream>
#include <string>

namespace {
// Copies by length, so zero bytes inside the string are kept.
std::string bytes(const IString& string)
{
  return std::string(static_cast<char*>(string), string.length());
}
}  // namespace

// A null text gives an empty string, but a null text with a length gives that many pads, blanks
// unless another pad is named. The forms with two or three parts join them in order and pad each
// null part: IString(0, 1, "x", 1, 0, 1, '.') is ".x.". A single '\0' is a string of length 1, not
// an empty one. Doubles show up to 15 significant digits.
TEST(IString, ConstructsFromTextCharactersAndNumbers)
{
  struct Case {
    IString string;
    std::string expected;
  };
  const Case cases[] = {
      {IString(), ""},
      {IString(static_cast<const char*>(0)), ""},
      {IString(static_cast<const unsigned char*>(0)), ""},
      {IString("text"), "text"},
      {IString(reinterpret_cast<const signed char*>("signed")), "signed"},
      {IString('\0'), std::string(1, '\0')},
      {IString('x'), "x"},
      {IString(static_cast<unsigned char>(0xE9)), "\xE9"},
      {IString(-5), "-5"},
      {IString(static_cast<short>(-32768)), "-32768"},
      {IString(2147483647L), "2147483647"},
      {IString(0xFFFFFFFFu), "4294967295"},
      {IString(static_cast<unsigned short>(65535)), "65535"},
      {IString(0.1), "0.1"},
      {IString(1e20), "1e+20"},
      {IString(1.0 / 3), "0.333333333333333"},
      {IString("abcdef", 3), "abc"},
      {IString(0, 3, '*'), "***"},
      {IString(0, 2), "  "},
      {IString("ab", 2, 0, 2, '-'), "ab--"},
      {IString("ab", 2, "cd", 1, "ef", 2), "abcef"},
      {IString(0, 1, "x", 1, 0, 1, '.'), ".x."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bytes(c.string), c.expected);
}

// Default, null and "" must all end in the one null buffer, so empty strings can be recognised by
// pointer.
TEST(IString, EmptyStringsShareTheNullBuffer)
{
  IString a, b(static_cast<const char*>(0)), c("");
  EXPECT_EQ(a.buffer(), IBuffer::nullBuffer());
  EXPECT_EQ(b.buffer(), a.buffer());
  EXPECT_EQ(c.buffer(), a.buffer());
  EXPECT_EQ(static_cast<char*>(a), IString::nullCharacters());
}

// Copy on write, seen through buffer identity and use counts.
TEST(IString, CopySharesAndChangeCopiesFirst)
{
  IString original("shared text");
  IBuffer* buffer = original.buffer();
  EXPECT_EQ(buffer->useCount(), 1u);

  IString copy(original);
  EXPECT_EQ(copy.buffer(), buffer);
  EXPECT_EQ(buffer->useCount(), 2u);

  IString assigned;
  assigned = original;
  EXPECT_EQ(assigned.buffer(), buffer);
  EXPECT_EQ(buffer->useCount(), 3u);

  copy[1] = 'S';  // a change to a shared string copies first
  EXPECT_NE(copy.buffer(), buffer);
  EXPECT_EQ(copy.buffer()->useCount(), 1u);
  // Back from 3 to 2: copy has given up its use, while original and assigned still share.
  EXPECT_EQ(buffer->useCount(), 2u);
  EXPECT_EQ(original, "shared text");
  EXPECT_EQ(copy, "Shared text");

  IBuffer* privateBuffer = copy.buffer();
  copy[2] = 'H';  // the only user changes in place
  EXPECT_EQ(copy.buffer(), privateBuffer);
  EXPECT_EQ(copy, "SHared text");

  // What changes nothing keeps the same buffer.
  original += "";
  // Appending nothing must not count as a change, or original would leave the buffer it shares
  // with assigned.
  original += static_cast<const char*>(0);
  original += IString();
  original ^= "";
  original &= IString();
  EXPECT_EQ(original.buffer(), buffer);
  EXPECT_EQ(buffer->useCount(), 2u);

  original += "!";
  EXPECT_NE(original.buffer(), buffer);
  EXPECT_EQ(assigned.buffer(), buffer);
  // Only assigned is left on the old buffer.
  EXPECT_EQ(buffer->useCount(), 1u);
  EXPECT_EQ(assigned, "shared text");
}

TEST(IString, SelfAssignmentAndSelfAppend)
{
  IString s("ab");
  IString& alias = s;
  s = alias;
  EXPECT_EQ(s, "ab");
  EXPECT_EQ(s.buffer()->useCount(), 1u);
  // The operand is the string being extended, so its characters must be read before the old buffer
  // is given up.
  s += alias;
  EXPECT_EQ(s, "abab");
  s ^= alias;  // the operand is the string's own characters
  // A byte XORed with itself is 0, and the length stays 4.
  EXPECT_EQ(bytes(s), std::string(4, '\0'));
}

TEST(IString, Concatenation)
{
  IString a("left"), b("right");
  EXPECT_EQ(a + b, "leftright");
  EXPECT_EQ(a + "+", "left+");
  EXPECT_EQ("<" + b, "<right");
  EXPECT_EQ(a + static_cast<const char*>(0), "left");
  EXPECT_EQ(static_cast<const char*>(0) + b, "right");
  EXPECT_EQ(a, "left");
  IString withZero("a\0b", 3);
  EXPECT_EQ((withZero + withZero).length(), 6u);
}

TEST(IString, ConstantIndexBeyondTheEndRaises52)
{
  // The const selects the reading operator, which cannot extend the string. Index 0 reads the
  // first character, as 1 does.
  const IString s("abc");
  EXPECT_EQ(s[0], 'a');
  EXPECT_EQ(s[1], 'a');
  EXPECT_EQ(s[3], 'c');
  try {
    (void)s[4];
    FAIL() << "no exception";
  } catch (const IInvalidRequest& exception) {
    EXPECT_EQ(exception.errorId(), 52u);
    EXPECT_EQ(exception.severity(), IException::recoverable);
    ASSERT_EQ(exception.locationCount(), 1u);
    EXPECT_STREQ(exception.locationAtIndex(0)->fileName(), "istring5");
    EXPECT_STREQ(exception.locationAtIndex(0)->functionName(), "IString::operator[](unsigned int) const");
  }
  EXPECT_EQ(s, "abc");
  const IString empty;
  // Index 0 stands for 1, which is already beyond the end of an empty string.
  EXPECT_THROW((void)empty[0], IInvalidRequest);
}

TEST(IString, VariableIndexBeyondTheEndExtendsWithBlanks)
{
  IString s("ab");
  // The blanks are added when the index is taken, before anything is assigned: length 2 grows to
  // 5. The reference can be used below because s is not changed in between.
  char& fifth = s[5];
  EXPECT_EQ(bytes(s), "ab   ");
  fifth = 'e';
  EXPECT_EQ(s, "ab  e");
  IString empty;
  // The string has to leave the shared null buffer first, otherwise the write would show in other
  // empty strings.
  empty[0] = 'z';
  EXPECT_EQ(empty, "z");
}

TEST(IString, ComparesBytesAsUnsignedValues)
{
  struct Case {
    IString left;
    const char* right;
    int expected;  // sign of left - right
  };
  // 0xE9 is 233 and ranks above 'z' at 122; as a signed char it would be negative and rank below.
  // A null text equals the empty string.
  const Case cases[] = {
      {"abc", "abd", -1}, {"ab", "abc", -1}, {"", "a", -1}, {"abc", "abc", 0},
      {"\xE9", "z", 1},   {"", 0, 0},        {"b", "abc", 1},
  };
  // The comparisons alternate between IString and const char* operands on either side to reach the
  // different overloads. With the sides swapped the sign turns: right < left holds when expected
  // is above 0.
  for (const Case& c : cases) {
    IString right(c.right);
    SCOPED_TRACE(bytes(c.left) + " vs " + bytes(right));
    EXPECT_EQ(c.left == c.right, c.expected == 0);
    EXPECT_EQ(c.left != right, c.expected != 0);
    EXPECT_EQ(c.left < right, c.expected < 0);
    EXPECT_EQ(c.left <= c.right, c.expected <= 0);
    EXPECT_EQ(c.left > c.right, c.expected > 0);
    EXPECT_EQ(c.left >= right, c.expected >= 0);
    EXPECT_EQ(c.right < c.left, c.expected > 0);
    EXPECT_EQ(c.right == c.left, c.expected == 0);
    EXPECT_EQ(c.right >= c.left, c.expected <= 0);
  }
  // Inner zero bytes take part; a const char* stops at its zero byte.
  IString withZero("ab\0c", 4);
  EXPECT_TRUE(withZero > "ab");
  EXPECT_TRUE(withZero != IString("ab\0d", 4));
}

TEST(IString, BitwiseOperatorsRepeatTheOperand)
{
  // 0x31 and 0x41 XOR 0x20 give 0x11 and 0x61. The expected text is split because "\x11a" would be
  // read as one hex escape. A short operand is repeated, and a long one is used only up to the
  // string's length.
  EXPECT_EQ(IString("1A") ^ " ", "\x11" "a");
  IString six("\xFF\xFF\xFF\xFF\xFF\xFF", 6);
  six &= IString("\x0F\xF0", 2);
  EXPECT_EQ(bytes(six), "\x0F\xF0\x0F\xF0\x0F\xF0");
  EXPECT_EQ(bytes(IString("abc") | "\x20\x20\x20\x20\x20"), "abc");
  EXPECT_EQ(bytes("ABC" | IString(" ")), "abc");
  EXPECT_EQ(bytes(IString("ab") & static_cast<const char*>(0)), "ab");
  EXPECT_EQ(bytes(~IString("\x0F\xF0", 2)), "\xF0\x0F");
  EXPECT_EQ((~IString()).length(), 0u);

  IString left("xy");
  IString result = left ^ IString("\x01", 1);
  EXPECT_EQ(left, "xy");
  EXPECT_EQ(result, "yx");
}

TEST(IString, NumericConversionsAre32Bit)
{
  struct Case {
    const char* text;
    long asInt;
    unsigned long asUnsigned;
  };
  // Values out of range stop at the nearest limit, so "2147483648" gives 2147483647 as a signed
  // number. An unsigned conversion accepts a minus sign and wraps: "-1" becomes 4294967295.
  // Leading white space is skipped, but a blank after the sign ends the number, so "- 5" is 0.
  const Case cases[] = {
      {" 42abc", 42, 42},
      {"abc", 0, 0},
      {"", 0, 0},
      {"-1", -1, 4294967295ul},
      {"+7", 7, 7},
      {"\t-2147483648", -2147483647L - 1, 2147483648ul},
      {"2147483648", 2147483647L, 2147483648ul},
      {"-99999999999", -2147483647L - 1, 4294967295ul},
      {"4294967296", 2147483647L, 4294967295ul},
      {"- 5", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IString(c.text).asInt(), c.asInt);
    EXPECT_EQ(IString(c.text).asUnsigned(), c.asUnsigned);
  }
  EXPECT_DOUBLE_EQ(IString(" 2.5e3x").asDouble(), 2500.0);
  // The literal is split so that "\034" is not taken as an octal escape. The digits after the zero
  // byte do not count.
  EXPECT_EQ(IString("12\0" "34", 5).asInt(), 12);
}

TEST(IString, IsAbbreviationFor)
{
  struct Case {
    const char* abbreviation;
    unsigned minimum;
    bool expected;
  };
  // An abbreviation must be a prefix, no longer than the full word and at least minimum characters
  // long. With minimum 0 even the empty string passes.
  const Case cases[] = {
      {"DIS", 3, true}, {"DISP", 3, true}, {"DI", 3, false}, {"DISPLAYS", 3, false},
      {"DISPLAY", 0, true}, {"DSP", 0, false}, {"", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.abbreviation);
    EXPECT_EQ(IString(c.abbreviation).isAbbreviationFor("DISPLAY", c.minimum), c.expected);
    EXPECT_EQ(IString(c.abbreviation).isAbbreviationFor(IString("DISPLAY"), c.minimum), c.expected);
  }
  EXPECT_FALSE(IString("A").isAbbreviationFor(static_cast<const char*>(0)));
}

TEST(IString, StreamsWordsAndLines)
{
  std::istringstream twoBlanks("  word");
  IString word("old");
  // A leading blank ends the word at once, so the old value is replaced by an empty string.
  twoBlanks >> word;
  EXPECT_EQ(word, "");
  EXPECT_EQ(twoBlanks.get(), ' ');  // only one blank was consumed

  std::istringstream words("word next");
  IString first;
  words >> first;
  EXPECT_EQ(first, "word");
  // The blank that ended the word has been consumed as well.
  EXPECT_EQ(words.get(), 'n');

  std::string longWord(300, 'w');
  std::istringstream longInput(longWord + " tail");
  IString grown;
  longInput >> grown;
  EXPECT_EQ(bytes(grown), longWord);

  std::istringstream lines("first line\nsecond");
  EXPECT_EQ(IString::lineFrom(lines), "first line");
  EXPECT_EQ(IString::lineFrom(lines, '\n'), "second");
  // At the end of the input the result is an empty string, not an exception.
  EXPECT_EQ(IString::lineFrom(lines), "");

  std::ostringstream out;
  out << IString("ab\0cd", 5) << IString("|");
  // Output stops at the inner zero byte, although the length is 5.
  EXPECT_EQ(out.str(), "ab|");
}

TEST(IString, DebugTextShowsTheBuffer)
{
  IString s("abc");
  // The addresses are printed in decimal and differ from run to run, so the expected text is built
  // from the live objects.
  std::string expected = "IString(@" + std::to_string(reinterpret_cast<std::uintptr_t>(&s)) +
                         ",pBuffer->IBuffer(@" +
                         std::to_string(reinterpret_cast<std::uintptr_t>(s.buffer())) +
                         ",refs=1,len=3,data=[abc]))";
  EXPECT_EQ(bytes(s.debugText()), expected);
  EXPECT_EQ(s.shortText().buffer(), s.buffer());
}

TEST(IString, LengthsAreGuardedWithoutAllocating)
{
  // 0xFFFFFFFF characters, or any sum reaching it, raise error 51 before
  // anything is allocated.
  EXPECT_THROW(IString(0, 0xFFFFFFFFu), IInvalidRequest);
  IString s("abc");
  // 3 + (0xFFFFFFFF - 3) is exactly 0xFFFFFFFF, the smallest sum that is refused.
  EXPECT_THROW(IString(static_cast<char*>(s), s.length(), 0, 0xFFFFFFFFu - 3), IInvalidRequest);
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(s.buffer()->useCount(), 1u);
}

TEST(IString, BitwiseChangesAnUnsharedBufferInPlace)
{
  IString s("abc");
  IBuffer* buffer = s.buffer();
  s |= " ";
  EXPECT_EQ(s.buffer(), buffer);
  IString copy(s);
  // The copy has made the buffer shared, so the same kind of operator must now move s away. XOR
  // with 0x20 turns 0x61 into 0x41, 'a' into 'A'.
  s ^= " ";
  EXPECT_NE(s.buffer(), buffer);
  EXPECT_EQ(copy, "abc");
  EXPECT_EQ(s, "ABC");
}
