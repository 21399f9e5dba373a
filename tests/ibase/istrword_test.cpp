// Words and radix conversions of IString.
#include <gtest/gtest.h>
#include <istring.hpp>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// The length is passed along, so bytes after an inner zero take part in the comparisons; a plain
// conversion to a C string would stop there.
std::string text(const IString& s) {
  return std::string(s, s.length());
}

IString bytes(const std::string& s) {
  return IString(s.data(), static_cast<unsigned>(s.size()));
}

// The words begin at 3, 7 and 11. The leading blanks, the tab and the trailing blanks are there to
// show which separators survive an operation.
const IString sample("  one two\tthree  ");

} // namespace

TEST(IStringWords, PickAndMeasure) {
  EXPECT_EQ(sample.numWords(), 3u);
  EXPECT_EQ(IString(" \t ").numWords(), 0u);
  EXPECT_EQ(IString().numWords(), 0u);
  // Word number 0 acts as 1 here, numbers past the last word give an empty text, and a count
  // beyond the end is cut to what is there. words() returns a stretch of the original, so the tab
  // between two and three stays.
  struct {
    IString result;
    const char* expected;
  } picks[] = {
      {sample.word(2), "two"},        {sample.word(0), "one"},       {sample.word(3), "three"},
      {sample.word(4), ""},           {sample.words(2, 2), "two\tthree"}, {sample.words(2), "two\tthree"},
      {sample.words(3, 5), "three"},  {sample.words(1, 0), ""},      {sample.words(0, 1), "one"},
      {sample.words(4), ""},          {sample.words(1), "one two\tthree"},
      {sample.words(2, 0xFFFFFFFFu), "two\tthree"}, {IString("a\vb\fc\rd\ne").word(5), "e"},
  };
  for (const auto& p : picks)
    EXPECT_EQ(text(p.result), p.expected);
  // Unlike word(0), which gives the first word, the measuring calls answer 0 for word number 0,
  // just as they do for the missing word 4.
  struct {
    unsigned n, length, index;
  } measures[] = {{0, 0, 0}, {1, 3, 3}, {2, 3, 7}, {3, 5, 11}, {4, 0, 0}};
  for (const auto& m : measures) {
    EXPECT_EQ(sample.lengthOfWord(m.n), m.length) << m.n;
    EXPECT_EQ(sample.indexOfWord(m.n), m.index) << m.n;
  }
}

TEST(IStringWords, RemoveAndSpace) {
  // A removed word takes the separators after it along, while those before it stay: removing word
  // 3 leaves "one two " with its blank, and removing word 1 of the sample keeps the two leading
  // blanks. Word number 0, a count of 0 and a number past the end leave the text as it was.
  struct {
    IString result;
    const char* expected;
  } cases[] = {
      {IString::removeWords("one two three", 2, 1), "one three"},
      {IString::removeWords("one two three", 3), "one two "},
      {IString::removeWords("one two three", 1, 9), ""},
      {IString::removeWords("one two three", 0, 1), "one two three"},
      {IString::removeWords("one two three", 2, 0), "one two three"},
      {IString::removeWords("one two three", 4), "one two three"},
      {IString::removeWords(sample, 1, 1), "  two\tthree  "},
      {IString::space("  a   b c  "), "a b c"},
      {IString::space("  a   b c  ", 0), "abc"},
      {IString::space("  a   b c  ", 2, '.'), "a..b..c"},
      {IString::space("   "), ""},
      {IString::space(""), ""},
      {IString::space("word"), "word"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text(c.result), c.expected);
  IString s("x  y");
  // The member forms change the string itself and return it, which is what makes the chain
  // possible; the static forms above return a new string.
  EXPECT_EQ(&s.removeWords(1, 1).space(), &s);
  EXPECT_EQ(text(s), "y");
}

TEST(IStringWords, Phrases) {
  IString s("a b c a b c");
  // start is a word number, index a character position. The words begin at 1, 3, 5, 7, 9 and 11,
  // so "b  c" from word 3 is found at character 9, word 5; the number of blanks in the phrase does
  // not matter. An empty phrase is found at the start word itself, unless that word does not
  // exist, as with 7.
  struct {
    const char* phrase;
    unsigned start, index, wordIndex;
  } cases[] = {
      {"b  c", 1, 3, 2}, {"b  c", 3, 9, 5}, {"b c", 6, 0, 0}, {"c a b c", 0, 5, 3},
      {"a b c a b c d", 1, 0, 0}, {"", 2, 3, 2}, {" ", 6, 11, 6}, {"", 7, 0, 0}, {"b", 1, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.phrase) + " from " + std::to_string(c.start));
    EXPECT_EQ(s.indexOfPhrase(c.phrase, c.start), c.index);
    EXPECT_EQ(s.wordIndexOfPhrase(c.phrase, c.start), c.wordIndex);
  }
}

TEST(IStringRadix, TableOfConversions) {
  using Conversion = IString (*)(const IString&);
  // The type of convert selects the static overload of each name. Incomplete leading groups are
  // filled with zeros on the left: nine binary ones become the bytes 01 FF. A text with a wrong
  // digit gives an empty result, whereas the number 0 gives one zero byte, so the two can be told
  // apart.
  struct {
    const char* name;
    Conversion convert;
    std::string input, expected;
  } cases[] = {
      {"charsToHex", IString::charsToHex, std::string("\x01\xAB", 2), "01AB"},
      {"charsToHex empty", IString::charsToHex, "", ""},
      {"hexToChars", IString::hexToChars, "1ab", std::string("\x01\xAB", 2)},
      {"hexToChars even", IString::hexToChars, "00fF", std::string("\x00\xFF", 2)},
      {"hexToChars bad", IString::hexToChars, "1g", ""},
      {"charsToBinary", IString::charsToBinary, "\x05", "00000101"},
      {"binaryToChars", IString::binaryToChars, "101", "\x05"},
      {"binaryToChars nine", IString::binaryToChars, "111111111", std::string("\x01\xFF", 2)},
      {"binaryToChars bad", IString::binaryToChars, "102", ""},
      {"decimalToChars 0", IString::decimalToChars, "0", std::string(1, '\0')},
      {"decimalToChars 000", IString::decimalToChars, "000", std::string(1, '\0')},
      {"decimalToChars 2^32", IString::decimalToChars, "4294967296", std::string("\x01\0\0\0\0", 5)},
      {"decimalToChars 256", IString::decimalToChars, "256", std::string("\x01\0", 2)},
      {"decimalToChars zeros", IString::decimalToChars, "0000000000255", "\xFF"},
      {"decimalToChars bad", IString::decimalToChars, "12x", ""},
      {"decimalToChars empty", IString::decimalToChars, "", ""},
      {"charsToDecimal zeros", IString::charsToDecimal, std::string(5, '\0'), "0"},
      {"charsToDecimal 2^32", IString::charsToDecimal, std::string("\x01\0\0\0\0", 5), "4294967296"},
      {"charsToDecimal 1", IString::charsToDecimal, std::string("\0\x01", 2), "1"},
      {"decimalToHex", IString::decimalToHex, "255", "FF"},
      {"hexToDecimal", IString::hexToDecimal, "100", "256"},
      {"binaryToHex", IString::binaryToHex, "11111111", "FF"},
      {"hexToBinary", IString::hexToBinary, "F", "00001111"},
      {"binaryToDecimal", IString::binaryToDecimal, "100", "4"},
      {"decimalToBinary", IString::decimalToBinary, "5", "00000101"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    IString input = bytes(c.input);
    EXPECT_EQ(text(c.convert(input)), c.expected);
    EXPECT_EQ(text(input), c.input); // the static form converts a copy
  }
}

namespace {

// A simple model of the numbers: big-endian bytes and digit texts converted
// by schoolbook arithmetic, one digit or byte at a time.
std::string modelBytesToDecimal(std::string number) {
  // Each pass divides the whole number by 10 in place, and the remainder is the next digit from
  // the right. For the bytes 01 00 the passes leave 25, 2 and 0 with remainders 6, 5 and 2, giving
  // "256". The parameter is a copy because the division uses it up.
  std::string digits;
  auto isZero = [&] { return std::all_of(number.begin(), number.end(), [](char c) { return c == 0; }); };
  while (!isZero()) {
    unsigned remainder = 0;
    for (char& byte : number) {
      // The remainder is at most 9, so value is at most 2559 and the quotient at most 255, which
      // fits the byte.
      unsigned value = remainder * 256 + static_cast<unsigned char>(byte);
      byte = static_cast<char>(value / 10);
      remainder = value % 10;
    }
    digits.insert(digits.begin(), static_cast<char>('0' + remainder));
  }
  // Zero never enters the loop. Empty input ends here too and gives "0", so the caller has to
  // treat it separately.
  return digits.empty() ? "0" : digits;
}

std::string modelDigitsToBytes(const std::string& digits, unsigned base) {
  // For each digit the number is multiplied by base and the digit added as the first carry. "256"
  // in base 10 goes from 02 to 19 (hexadecimal) and then to 01 00. The digits are not checked and
  // must be valid for base.
  std::string number;
  for (char d : digits) {
    // Setting bit 0x20 turns an upper-case letter into lower case, so F and f both give 15.
    unsigned carry = d <= '9' ? unsigned(d - '0') : unsigned((d | 0x20) - 'a' + 10);
    for (auto byte = number.rbegin(); byte != number.rend(); ++byte) {
      unsigned value = static_cast<unsigned char>(*byte) * base + carry;
      *byte = static_cast<char>(value % 256);
      carry = value / 256;
    }
    // With base up to 16 the last carry is below 16, so one new byte is enough. A zero carry adds
    // none, which is why leading zeros leave no trace and the number 0 gives an empty string.
    if (carry)
      number.insert(number.begin(), static_cast<char>(carry));
  }
  return number;
}

std::string leftPadded(const std::string& number, std::size_t length) {
  // std::min keeps the subtraction from wrapping around when the number is already longer than
  // length.
  return std::string(length - std::min(length, number.size()), '\0') + number;
}

std::string randomText(std::mt19937& random, const std::string& alphabet, std::size_t length) {
  std::string result;
  for (std::size_t i = 0; i < length; ++i)
    result += alphabet[random() % alphabet.size()];
  return result;
}

} // namespace

TEST(IStringRadix, RandomRoundTripsAgainstAModel) {
  std::mt19937 random(20261217);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::size_t length = random() % 40;
    // Bytes with leading zeros: hexadecimal and binary keep them, decimal
    // does not.
    std::string number = std::string(random() % 3, '\0') + randomText(random, std::string("\x01\x7F\x80\xFF\x10\x00z", 7), length);
    std::string decimal = modelBytesToDecimal(number);
    // The model answers "0" for no bytes at all, but the library is expected to give an empty
    // text.
    EXPECT_EQ(text(IString::charsToDecimal(bytes(number))), number.empty() ? "" : decimal);
    if (!number.empty()) {
      // Decimal drops leading zero bytes, so the way back is compared with the shortest form and
      // not with number. The model's form of 0 is empty, while the library is expected to return
      // one zero byte.
      std::string shortest = modelDigitsToBytes(decimal, 10);
      EXPECT_EQ(text(IString::decimalToChars(decimal.c_str())), shortest.empty() ? std::string(1, '\0') : shortest);
    }
    IString hex = IString::charsToHex(bytes(number));
    EXPECT_EQ(hex.length(), 2 * number.size());
    EXPECT_EQ(text(IString::hexToChars(hex)), number);
    IString binary = IString::charsToBinary(bytes(number));
    EXPECT_EQ(binary.length(), 8 * number.size());
    EXPECT_EQ(text(IString::binaryToChars(binary)), number);

    // Digit texts of odd lengths, with leading zeros.
    std::string hexDigits = "0" + randomText(random, "0123456789abcdefABCDEF", random() % 30);
    // The number of digits, leading zeros included, sets the number of bytes, rounded up: three
    // hexadecimal digits give 2 bytes, and below nine binary digits also give 2. The model drops
    // leading zeros, so they are padded back before comparing.
    EXPECT_EQ(text(IString::hexToChars(hexDigits.c_str())),
              leftPadded(modelDigitsToBytes(hexDigits, 16), (hexDigits.size() + 1) / 2));
    std::string binaryDigits = randomText(random, "01", 1 + random() % 70);
    EXPECT_EQ(text(IString::binaryToChars(binaryDigits.c_str())),
              leftPadded(modelDigitsToBytes(binaryDigits, 2), (binaryDigits.size() + 7) / 8));
    std::string decimalDigits = "00" + randomText(random, "0123456789", 1 + random() % 60);
    std::string value = modelDigitsToBytes(decimalDigits, 10);
    EXPECT_EQ(text(IString::decimalToChars(decimalDigits.c_str())), value.empty() ? std::string(1, '\0') : value);
    EXPECT_EQ(text(IString::decimalToHex(decimalDigits.c_str())),
              text(IString::charsToHex(bytes(value.empty() ? std::string(1, '\0') : value))));
  }
}

namespace {

// The decimal digits of big-endian bytes, one byte at a time: slow and plain.
std::string plainDecimal(const std::string& bytes) {
  // Starts with one zero digit so that the number 0 still has a digit to print.
  std::vector<int> digits{0}; // least significant first
  for (unsigned char byte : bytes) {
    // Appending a byte means multiplying by 256 and adding the byte, which enters as the first
    // carry. The carry stays at 255 or less, so the loop after this one adds at most three digits.
    int carry = byte;
    for (int& digit : digits) {
      int value = digit * 256 + carry;
      digit = value % 10;
      carry = value / 10;
    }
    for (; carry; carry /= 10)
      digits.push_back(carry % 10);
  }
  while (digits.size() > 1 && digits.back() == 0)
    digits.pop_back();
  std::string text;
  for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit)
    text += char('0' + *digit);
  return text;
}

} // namespace

// Long numbers go through the split conversion (and Karatsuba products):
// lengths around every threshold, against a plain conversion.
TEST(IStringRadix, LongNumbersConvertBothWays) {
  std::uint32_t seed = 12345;
  // The seed is captured by reference, so the sequence runs on from one length to the next. The
  // unsigned arithmetic wraps, and the top eight bits become the byte.
  auto nextByte = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return char(seed >> 24);
  };
  for (std::size_t length : {1u, 2u, 3u, 4u, 95u, 96u, 97u, 191u, 192u, 193u, 400u, 1000u, 2500u}) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i)
      bytes += nextByte();
    // The round trip below compares all bytes, and a leading zero byte would be lost in decimal.
    bytes[0] = char(bytes[0] | 1); // no leading zero byte
    std::string decimal = plainDecimal(bytes);
    SCOPED_TRACE(length);
    EXPECT_EQ(std::string(IString::charsToDecimal(IString(bytes.data(), unsigned(bytes.size())))), decimal);
    IString back = IString::decimalToChars(IString(decimal.c_str()));
    EXPECT_EQ(std::string(back, back.length()), bytes);
  }
  // A one followed by 700 zero bytes, so that long runs of zeros pass through the conversion.
  std::string powerOf256 = "\x01" + std::string(700, '\0');
  EXPECT_EQ(std::string(IString::charsToDecimal(IString(powerOf256.data(), 701u))), plainDecimal(powerOf256));
  // However many zero digits come in, the result is a single zero byte.
  IString zeros = IString::decimalToChars(IString(std::string(5000, '0').c_str()));
  EXPECT_EQ(std::string(zeros, zeros.length()), std::string(1, '\0'));
}
