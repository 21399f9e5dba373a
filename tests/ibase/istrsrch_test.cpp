// Searching, testing and wildcard matching of IString.
#include <gtest/gtest.h>
#include <istring.hpp>
#include <istrtest.hpp>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>

namespace {

// name() looks up its table by these values and the random test casts 0 to 6 to this type, so a
// new search needs an entry in names at the same place, a case in run() and in modelSearch(), and
// a larger divisor in that test.
enum class Search { indexOf, anyOf, anyBut, lastIndexOf, lastAnyOf, lastAnyBut, occurrences };

const char* name(Search search) {
  static const char* names[] = {"indexOf", "indexOfAnyOf", "indexOfAnyBut", "lastIndexOf",
                                "lastIndexOfAnyOf", "lastIndexOfAnyBut", "occurrencesOf"};
  return names[static_cast<int>(search)];
}

// The IString form; the char and const char* forms must agree with it.
template <class Arg>
unsigned run(Search search, const IString& text, const Arg& arg, unsigned start) {
  // Arg selects the overload: the table test passes an IString, a const char* and a char through
  // this one switch. The start is always given, so the default starts are covered only by the
  // tests that call the methods directly.
  switch (search) {
  case Search::indexOf: return text.indexOf(arg, start);
  case Search::anyOf: return text.indexOfAnyOf(arg, start);
  case Search::anyBut: return text.indexOfAnyBut(arg, start);
  case Search::lastIndexOf: return text.lastIndexOf(arg, start);
  case Search::lastAnyOf: return text.lastIndexOfAnyOf(arg, start);
  case Search::lastAnyBut: return text.lastIndexOfAnyBut(arg, start);
  case Search::occurrences: return text.occurrencesOf(arg, start);
  }
  // Reached only by a value outside the enumeration; it reads like "not found".
  return 0;
}

// Positions count from 1, and 0 in expected means nothing was found. For occurrences, expected is
// a count instead of a position.
struct SearchCase {
  const char* text;
  Search search;
  const char* arg;
  unsigned start;
  unsigned expected;
};

// The largest unsigned value. A backward search from here starts at the last character, while a
// forward search from here finds nothing.
const unsigned end = 0xFFFFFFFFu;

// For a backward search the start limits where a match begins, not where it ends: "abc" in
// "abcabc" from 5 gives 4 although that match runs to 6, and "bc" from 4 gives 2 because the match
// at 5 begins too late. An empty argument is never found as a substring, but as a set it holds no
// character, so anyBut stops at once at the start position.
const SearchCase searchCases[] = {
    // empty data and sets
    {"abc", Search::indexOf, "", 1, 0},
    {"abc", Search::lastIndexOf, "", end, 0},
    {"abc", Search::anyOf, "", 1, 0},
    {"abc", Search::anyBut, "", 1, 1},
    {"abc", Search::anyBut, "", 2, 2},
    {"abc", Search::lastAnyOf, "", end, 0},
    {"abc", Search::lastAnyBut, "", end, 3},
    {"", Search::anyBut, "", 1, 0},
    {"", Search::lastAnyBut, "", end, 0},
    // start positions
    {"abc", Search::indexOf, "a", 0, 1},
    {"abc", Search::indexOf, "c", 3, 3},
    {"abc", Search::indexOf, "c", 4, 0},
    {"abc", Search::indexOf, "a", end, 0},
    {"abca", Search::lastIndexOf, "a", 0, 0},
    {"abca", Search::lastIndexOf, "a", end, 4},
    {"abca", Search::lastIndexOf, "a", 3, 1},
    {"abca", Search::lastAnyBut, "a", 0, 0},
    // substrings must fit
    {"abcabc", Search::indexOf, "bc", 1, 2},
    {"abcabc", Search::indexOf, "bc", 3, 5},
    {"abcabc", Search::indexOf, "bc", 6, 0},
    {"abcabc", Search::lastIndexOf, "bc", end, 5},
    {"abcabc", Search::lastIndexOf, "bc", 4, 2},
    {"abcabc", Search::lastIndexOf, "abc", 5, 4},
    {"abcabc", Search::lastIndexOf, "abc", 3, 1},
    {"abcabc", Search::lastIndexOf, "cab", 2, 0},
    {"ab", Search::indexOf, "abc", 1, 0},
    {"ab", Search::lastIndexOf, "abc", end, 0},
    {"aab", Search::indexOf, "ab", 1, 2},
    // sets
    {"abcabc", Search::anyOf, "xc", 1, 3},
    {"abcabc", Search::anyOf, "xc", 4, 6},
    {"abcabc", Search::anyOf, "xyz", 1, 0},
    {"abcabc", Search::anyBut, "ab", 1, 3},
    {"abcabc", Search::anyBut, "abc", 1, 0},
    {"aaab", Search::anyBut, "a", 1, 4},
    {"abcabc", Search::lastAnyOf, "ab", end, 5},
    {"abcabc", Search::lastAnyOf, "ab", 3, 2},
    {"abcabc", Search::lastAnyBut, "c", end, 5},
    {"abcabc", Search::lastAnyBut, "abc", end, 0},
    {"x\xE9y", Search::indexOf, "\xE9", 1, 2},
    {"x\xE9y", Search::anyOf, "\xE9z", 1, 2},
    {"x\xE9y", Search::lastAnyBut, "y", end, 2},
    // occurrences never overlap
    {"aaaa", Search::occurrences, "aa", 1, 2},
    {"aaaaa", Search::occurrences, "aa", 1, 2},
    {"banana", Search::occurrences, "a", 1, 3},
    {"banana", Search::occurrences, "a", 3, 2},
    {"banana", Search::occurrences, "ana", 1, 1},
    {"banana", Search::occurrences, "", 1, 0},
};

} // namespace

TEST(IStringSearch, TableOfSearches) {
  for (const SearchCase& c : searchCases) {
    IString text(c.text);
    IString arg(c.arg);
    SCOPED_TRACE(std::string(name(c.search)) + " of \"" + c.arg + "\" in \"" + c.text + "\" from " +
                 std::to_string(c.start));
    EXPECT_EQ(run(c.search, text, arg, c.start), c.expected) << "IString form";
    EXPECT_EQ(run(c.search, text, c.arg, c.start), c.expected) << "const char* form";
    // The char form can express one character only. For an empty argument c.arg[0] would be the
    // terminating zero, which is a different search from the empty one.
    if (arg.length() == 1) {
      EXPECT_EQ(run(c.search, text, c.arg[0], c.start), c.expected) << "char form";
    }
  }
}

TEST(IStringSearch, StringFormsSeeInnerZeros) {
  // The length has to be given, since the literal would otherwise end at its first zero. The
  // characters are a at 1, zero at 2, b at 3, zero at 4 and c at 5.
  IString text("a\0b\0c", 5);
  IString zeroB("\0b", 2);
  EXPECT_EQ(text.indexOf(zeroB), 2u);
  EXPECT_EQ(text.lastIndexOf(IString("\0", 1)), 4u);
  EXPECT_EQ(text.indexOf('\0'), 2u);
  // The set holds a and the zero, so positions 1 and 2 are skipped and b at 3 is the first
  // character outside it.
  EXPECT_EQ(text.indexOfAnyBut(IString("a\0", 2)), 3u);
  EXPECT_EQ(text.occurrencesOf(IString("\0", 1)), 2u);
  // The text form stops at its zero byte: an empty text is never found.
  EXPECT_EQ(text.indexOf(static_cast<const char*>(nullptr)), 0u);
  // A null pointer acts as an empty set: no character belongs to it, so the first one already
  // counts as outside. The cast selects the const char* form.
  EXPECT_EQ(text.indexOfAnyBut(static_cast<const char*>(nullptr)), 1u);
}

TEST(IStringSearch, TestFormsAndIncludes) {
  IStringTest digit(isdigit);
  // The digits stand at 3, 4 and 6, the letters at 1, 2 and 5; the expected positions below follow
  // from that.
  IString text("ab12c3");
  EXPECT_EQ(text.indexOf(digit), 3u);
  EXPECT_EQ(text.indexOf(digit, 5), 6u);
  EXPECT_EQ(text.indexOfAnyOf(digit, 0), 3u);
  EXPECT_EQ(text.indexOfAnyBut(digit), 1u);
  EXPECT_EQ(text.indexOfAnyBut(digit, 3), 5u);
  EXPECT_EQ(text.lastIndexOf(digit), 6u);
  EXPECT_EQ(text.lastIndexOfAnyOf(digit, 5), 4u);
  EXPECT_EQ(text.lastIndexOfAnyBut(digit), 5u);
  // Start 0 means different things by direction: forward it acts as 1, as in the indexOfAnyOf call
  // above, but backward there is nothing left to look at.
  EXPECT_EQ(text.lastIndexOfAnyBut(digit, 0), 0u);
  EXPECT_EQ(text.occurrencesOf(digit), 3u);
  EXPECT_EQ(text.occurrencesOf(digit, 4), 2u);
  EXPECT_EQ(IString("123").indexOfAnyBut(digit), 0u);

  // includes() is checked for the position of the match, not just for true or false; 0 is the
  // answer for a missing text.
  EXPECT_EQ(text.includes("12"), 3u);
  EXPECT_EQ(text.includes('c'), 5u);
  EXPECT_EQ(text.includes(IString("x")), 0u);
  EXPECT_EQ(text.includes(digit), 3u);
}

namespace {

using Test = IBase::Boolean (IString::*)() const;

struct NamedTest {
  const char* name;
  Test test;
};

// The order is a contract with the expected strings in the test below: the character at index i
// there belongs to entry i here. Inserting or moving an entry means rewriting all of those
// strings.
const NamedTest tests[] = {
    {"isAlphanumeric", &IString::isAlphanumeric}, {"isAlphabetic", &IString::isAlphabetic},
    {"isASCII", &IString::isASCII},               {"isControl", &IString::isControl},
    {"isDigits", &IString::isDigits},             {"isGraphic", &IString::isGraphic},
    {"isHexDigits", &IString::isHexDigits},       {"isLowerCase", &IString::isLowerCase},
    {"isPrintable", &IString::isPrintable},       {"isPunctuation", &IString::isPunctuation},
    {"isUpperCase", &IString::isUpperCase},       {"isWhiteSpace", &IString::isWhiteSpace},
    {"isBinaryDigits", &IString::isBinaryDigits},
};

// Which tests pass, in the order of the list above, as a string of 0 and 1.
std::string passes(const IString& text) {
  std::string result;
  for (const NamedTest& t : tests)
    result += (text.*t.test)() ? '1' : '0';
  return result;
}

} // namespace

TEST(IStringSearch, CharacterTestsFollowTheCLocale) {
  // A test passes when no character fails it, so the empty text passes all thirteen. In "12a" the
  // letter costs isDigits but leaves isHexDigits true. In "a b" the blank is printable but not
  // graphic, which leaves only isASCII and isPrintable. The byte E9 belongs to no class in the C
  // locale.
  struct {
    IString text;
    const char* expected; // alnum alpha ascii cntrl digit graph xdigit lower print punct upper space binary
  } cases[] = {
      {"", "1111111111111"},
      {"0101", "1010111010001"},
      {"12a", "1010011010000"},
      {"abc", "1110011110000"},
      {"AbC", "1110011010000"},
      {"XYZ", "1110010010100"},
      {"0fA", "1010011010000"},
      {"!?", "0010010011000"},
      {"a b", "0010000010000"},
      {" \t\n", "0010000000010"},
      {"\x01\x7f", "0011000000000"},
      {"\t", "0011000000010"},
      {"\xE9", "0000000000000"},
      {IString("0\0", 2), "0010000000000"},
  };
  for (const auto& c : cases) {
    // The length is passed so that the case with an inner zero is traced whole.
    SCOPED_TRACE(std::string(c.text, c.text.length()));
    EXPECT_EQ(passes(c.text), c.expected);
  }
}

TEST(IStringSearch, IsLikeWithPercentAndQuestionMark) {
  // The pattern must cover the whole text. % takes any run, even an empty one, and ? takes exactly
  // one character, so "?%?" needs at least two. In "abcb" like "%b" the first b cannot end the
  // match; % has to grow to "abc" before the last b fits, and in "abcbd" no choice fits.
  struct {
    const char* text;
    const char* pattern;
    bool expected;
  } cases[] = {
      {"abc", "a%", true},     {"abc", "%c", true},     {"abc", "a?c", true},   {"abc", "%", true},
      {"abc", "abc", true},    {"abc", "ab", false},    {"abc", "a?", false},   {"abc", "%b", false},
      {"", "%", true},         {"", "", true},          {"", "?", false},       {"aXbXc", "a%c", true},
      {"aXbXc", "%X%c", true}, {"aXbXc", "%X%X", false}, {"abc", "%%c", true},  {"abc", "a%%", true},
      {"abab", "%ab", true},   {"abcb", "%b", true},    {"abcbd", "%b", false}, {"ab", "abc", false},
      {"abc", "?%?", true},    {"a", "?%?", false},     {"abc", "abc%", true},  {"xabcabd", "%abd", true},
      {"a%c", "a%c", true},    {"a?", "a?", true},      {"aa", "%a%a%", true},  {"ABC", "a%", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " like " + c.pattern);
    EXPECT_EQ(bool(IString(c.text).isLike(c.pattern, '%', '?')), c.expected);
    EXPECT_EQ(bool(IString(c.text).isLike(IString(c.pattern), '%', '?')), c.expected);
  }
}

TEST(IStringSearch, IsLikeWildcardDetails) {
  // The default wildcards are * and ?.
  EXPECT_TRUE(IString("abc").isLike("a*"));
  EXPECT_TRUE(IString("abc").isLike("?b?"));
  // A pattern equal to the string matches even though it holds wildcards
  // that would not match otherwise ("?" stands for one character only).
  EXPECT_TRUE(IString("a??").isLike("a??", '%', 'x'));
  EXPECT_TRUE(IString("x").isLike("x", 'x', 'x'));
  // Both wildcards the same character: it acts as zeroOrMore.
  EXPECT_TRUE(IString("abcd").isLike("a#", '#', '#'));
  // Inner zeros of a string pattern take part.
  EXPECT_TRUE(IString("a\0c", 3).isLike(IString("a\0%", 3), '%', '?'));
  // The zero is compared like any other character, and here it meets the b at position 2.
  EXPECT_FALSE(IString("abc").isLike(IString("a\0%", 3), '%', '?'));
}

namespace {

// Plain models of the searches over std::string, position by position.
unsigned modelSearch(Search search, const std::string& text, const std::string& arg, unsigned start) {
  std::size_t len = text.size(), n = arg.size();
  // Positions are 1-based as in IString, hence pos - 1; callers keep pos between 1 and len.
  auto in = [&](std::size_t pos) { return arg.find(text[pos - 1]) != std::string::npos; };
  // The fit is checked first, so for a non-empty arg compare() never begins past the end of the
  // text.
  auto at = [&](std::size_t pos) { return pos + n - 1 <= len && text.compare(pos - 1, n, arg) == 0; };
  std::size_t first = start == 0 ? 1 : start;
  std::size_t last = std::min<std::size_t>(start, len); // backward start, 0 finds nothing
  switch (search) {
  case Search::indexOf:
    // The test of n keeps an empty argument from matching at every position, as the table expects
    // 0 for it.
    for (std::size_t pos = first; n && pos <= len; ++pos)
      if (at(pos))
        return unsigned(pos);
    return 0;
  case Search::anyOf:
  case Search::anyBut:
    // There is no test of n here, because an empty set has a meaning: anyOf finds nothing and
    // anyBut takes the first position.
    for (std::size_t pos = first; pos <= len; ++pos)
      if (in(pos) == (search == Search::anyOf))
        return unsigned(pos);
    return 0;
  case Search::lastIndexOf:
    // pos is unsigned, so the loop must end at 0 and not below it. With start 0 or an empty text,
    // last is 0 and the body never runs.
    for (std::size_t pos = last; n && pos >= 1; --pos)
      if (at(pos))
        return unsigned(pos);
    return 0;
  case Search::lastAnyOf:
  case Search::lastAnyBut:
    for (std::size_t pos = last; pos >= 1; --pos)
      if (in(pos) == (search == Search::lastAnyOf))
        return unsigned(pos);
    return 0;
  case Search::occurrences: {
    unsigned count = 0;
    // A match moves pos past all its characters, so matches cannot overlap: "ana" in "banana"
    // matches at 2, resumes at 5 and counts 1. Without the test of n, an empty argument would add
    // 0 to pos and loop for ever.
    for (std::size_t pos = first; n && pos <= len;)
      if (at(pos)) {
        ++count;
        pos += n;
      } else {
        ++pos;
      }
    return count;
  }
  }
  return 0;
}

} // namespace

TEST(IStringSearch, RandomSearchesAgreeWithAModel) {
  // The fixed seed makes each run draw the same cases, so a failing one can be repeated.
  std::mt19937 random(1217);
  auto randomText = [&](std::size_t length) {
    std::string s;
    for (std::size_t i = 0; i < length; ++i)
      s += "ab\0c"[random() % 4];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    std::string t = randomText(random() % 12), a = randomText(random() % 4);
    // One start in five is the largest value; the others run from 0 to two past the end of the
    // text, which covers both borders.
    unsigned start = random() % 5 == 0 ? 0xFFFFFFFFu : unsigned(random() % (t.size() + 3));
    auto search = static_cast<Search>(random() % 7);
    // Built from pointer and length, because the random texts may hold zeros.
    IString text(t.data(), unsigned(t.size())), arg(a.data(), unsigned(a.size()));
    EXPECT_EQ(run(search, text, arg, start), modelSearch(search, t, a, start))
        << name(search) << " of [" << a << "] in [" << t << "] from " << start;
  }
}
