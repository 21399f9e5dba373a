// IZeroBasedString: IString with positions that count from 0.
#include <gtest/gtest.h>
#include <iexchelp.hpp>
#include <istrtest.hpp>
#include <izbstr.hpp>

#include <cctype>
#include <string>

namespace {

// The tests compare what IZeroBasedString returns with values worked out by hand, mostly in tables
// whose entries are computed before a loop checks them. This helper turns a result into a
// std::string by its length, so that a null character inside would not cut the comparison short.
std::string text(const IString& s) {
  return std::string(s, s.length());
}

// What a one-based 0, meaning nothing found, becomes when 1 is taken from it in 32 bits. Passed in
// as a position it wraps back to 0.
const unsigned notFound = 0xFFFFFFFFu;

} // namespace

TEST(IZeroBasedString, SearchesAnswerZeroBasedPositions) {
  // The letters stand at a0 b1 c2 a3 b4 c5. Searching for "bc" from 2 therefore passes over the
  // match at 1 and answers 4, while the backward search from 3 answers 1.
  IZeroBasedString s("abcabc");
  IStringTest digit(isdigit);
  struct {
    unsigned result, expected;
  } cases[] = {
      {s.indexOf('a'), 0},
      {s.indexOf('x'), notFound},
      {s.indexOf("bc", 2), 4},
      {s.indexOf(IString("ca")), 2},
      {s.indexOf(digit), notFound},
      {s.indexOfAnyOf("cx"), 2},
      {s.indexOfAnyBut('a', 3), 4},
      {s.indexOfAnyBut(digit), 0},
      {s.lastIndexOf('a'), 3},
      {s.lastIndexOf("bc", 3), 1},
      {s.lastIndexOf('c', 5), 5},
      {s.lastIndexOf('c', 100), 5},            // beyond the end: from the end
      {s.lastIndexOf('a', notFound), notFound}, // one-based start 0: nothing
      {s.lastIndexOfAnyOf("ab", 1), 1},
      {s.lastIndexOfAnyBut(IString("c")), 4},
      {s.occurrencesOf('a'), 2},
      {s.occurrencesOf("a", 1), 1},
      {s.occurrencesOf(digit), 0},
      {IZeroBasedString("  ab").indexOfWord(1), 2},
      {IZeroBasedString("  ab").indexOfWord(2), notFound},
      {IZeroBasedString("a b c b").indexOfPhrase("b", 3), 6},
  };
  // The index in the message is the only clue to the row that failed, as the entries carry no
  // names.
  for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
    EXPECT_EQ(cases[i].result, cases[i].expected) << "case " << i;
}

TEST(IZeroBasedString, IndexingAndSubStrings) {
  IZeroBasedString s("abc");
  EXPECT_EQ(s[0], 'a');
  EXPECT_EQ(s[2], 'c');
  try {
    (void)static_cast<const IZeroBasedString&>(s)[3];
    FAIL() << "no exception";
  } catch (const IInvalidRequest& exception) {
    EXPECT_EQ(exception.errorId(), 52u);
  }
  // Indexing a string that is not const gives a place that can be assigned to.
  s[1] = 'B';
  EXPECT_EQ(text(s), "aBc");
  EXPECT_EQ(text(s.subString(0, 2)), "aB");
  EXPECT_EQ(text(s.subString(1)), "Bc");
  // Only one character is left from position 2, so the other two of the three asked for are filled
  // with the pad character.
  EXPECT_EQ(text(s.subString(2, 3, '.')), "c..");
  EXPECT_EQ(s.charType(0), IString::sbcs);
}

TEST(IZeroBasedString, EditsTakeZeroBasedPositions) {
  // Insertion goes behind the given position: 0 puts x after the a, and notFound puts it in front
  // of the whole string. Position 4 lies past the end of "abc", so two pad characters fill
  // positions 3 and 4 before the x.
  struct {
    IString result;
    const char* expected;
  } cases[] = {
      {IZeroBasedString::insert("abc", "x", 0), "axbc"},
      {IZeroBasedString::insert("abc", IString("x"), notFound), "xabc"},
      {IZeroBasedString::insert("abc", "x", 4, '.'), "abc..x"},
      {IZeroBasedString::overlay("abc", "xy", 2), "abxy"},
      {IZeroBasedString::overlay("abc", IString("x"), 0), "xbc"},
      {IZeroBasedString::remove("abcdef", 1, 3), "aef"},
      {IZeroBasedString::remove("abcdef", 4), "abcd"},
      {IZeroBasedString::change("aaaa", "a", "b", 2), "aabb"},
      {IZeroBasedString::change("aaaa", IString("a"), IString("bb"), 3, 1), "aaabb"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text(c.result), c.expected);

  IZeroBasedString s("abc");
  // Unlike the static forms above, these change s itself and return it, so each works on the
  // result of the one before.
  s.insert("-", 0).overlay("X", 3).remove(0, 1).change("c", "C");
  EXPECT_EQ(text(s), "-bX"); // "a-bc" -> "a-bX" -> "-bX"; no c is left to change
}

TEST(IZeroBasedString, KeepsTheBaseClassOverloadsAndConverts) {
  IZeroBasedString s("a b");
  // Members without positions are IString's own.
  EXPECT_EQ(s.numWords(), 2u);
  // upperCase() is applied to a copy, so s keeps its small letters for the checks that follow.
  EXPECT_EQ(text(IString(s).upperCase()), "A B");
  // The conversion shares the buffer both ways.
  IString plain(s);
  // Equal addresses mean that the conversion copied no characters.
  EXPECT_EQ(plain.buffer(), s.buffer());
  IZeroBasedString back(plain);
  EXPECT_EQ(back.buffer(), s.buffer());
  // The base class's static forms stay reachable by their own name.
  EXPECT_EQ(text(IString::remove(s, 1, 1)), " b");
  EXPECT_EQ(s.indexOf(' '), 1u);
}
