// Editing members of IString and the sharing rule of their buffers.
#include <gtest/gtest.h>
#include <ibuffer.hpp>
#include <iexchelp.hpp>
#include <istring.hpp>
#include <istrtest.hpp>

#include <cctype>
#include <functional>
#include <string>

namespace {

// The length is passed along with the pointer, so bytes after an inner zero take part in the
// comparisons. A construction from the pointer alone would stop at the first zero byte.
std::string text(const IString& s) {
  return std::string(s, s.length());
}

// One row of an edit table. The edit works on the string it is handed and its return value is
// dropped, so expected describes the string itself. Input is an IString rather than a plain text
// so that a row can give a length and hold inner zero bytes, as IString("a\0b", 3) does.
struct EditCase {
  const char* name;
  IString input;
  std::function<void(IString&)> edit;
  IString expected;
};

// Each edit runs on a copy of the input, so the table stays untouched and the edit starts from a
// string that shares its buffer with the row.
void runEdits(const std::vector<EditCase>& cases) {
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    IString s(c.input);
    c.edit(s);
    EXPECT_EQ(text(s), text(c.expected));
    // Edits that shorten or lengthen a string must also move the closing zero byte. The length
    // comparison above would not notice if it were left behind.
    EXPECT_EQ(static_cast<const char*>(s)[s.length()], '\0');
  }
}

} // namespace

// Positions count from 1, and 0 is taken as 1. With a length the result has exactly that many
// characters: from "abc", subString(2, 4, '.') takes "bc" and adds two pads. Without a length the
// rest of the string is taken and nothing is padded, so a start beyond the end, even 0xFFFFFFFF,
// gives an empty string.
TEST(IStringEdit, SubStrings) {
  IString abc("abc");
  struct {
    IString result;
    const char* expected;
  } cases[] = {
      {abc.subString(2, 4, '.'), "bc.."}, {abc.subString(0, 2), "ab"},  {abc.subString(5, 2, '.'), ".."},
      {abc.subString(4, 1, '.'), "."},    {abc.subString(2, 0), ""},    {abc.subString(0), "abc"},
      {abc.subString(1), "abc"},          {abc.subString(3), "c"},      {abc.subString(4), ""},
      {abc.subString(0xFFFFFFFFu), ""},   {IString().subString(1, 2, '-'), "--"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text(c.result), c.expected);
}

// The position means different things here: insert puts text after it, so 0 is the front and 3 is
// the end of "abc", while change, overlay and remove count the first character as 1 and take 0 as
// 1, where a row passes it. Hence insert after 5 and overlay at 6 both give "abc..xy": each fills
// places 4 and 5 with pads.
TEST(IStringEdit, ChangeInsertOverlayRemove) {
  // A change scans from left to right and goes on behind what it has replaced: "aa" to "b" in
  // "aaa" uses up the first two characters and leaves "ba", and "a" to "aa" ends instead of
  // finding its own output. An empty or null pattern matches nothing, while a null replacement
  // deletes the match. Inserting an empty text beyond the end still pads up to the position. A
  // remove count that runs past the end is cut to what is there.
  runEdits({
      {"change a to bb", "aaa", [](IString& s) { s.change("a", "bb"); }, "bbbbbb"},
      {"change aa to b", "aaa", [](IString& s) { s.change("aa", "b"); }, "ba"},
      {"change from 2 once", "aaa", [](IString& s) { s.change("a", "b", 2, 1); }, "aba"},
      {"change to empty", "abcabc", [](IString& s) { s.change("bc", ""); }, "aa"},
      {"change everything away", "abab", [](IString& s) { s.change("ab", ""); }, ""},
      {"change to a null text", "abcb", [](IString& s) { s.change("b", static_cast<const char*>(nullptr)); }, "ac"},
      {"change a null pattern", "abc", [](IString& s) { s.change(static_cast<const char*>(nullptr), "x"); }, "abc"},
      {"change same length", "abab", [](IString& s) { s.change("ab", "ba"); }, "baba"},
      {"replacement not searched", "aa", [](IString& s) { s.change("a", "aa"); }, "aaaa"},
      {"change not found", "abc", [](IString& s) { s.change("x", "y"); }, "abc"},
      {"change empty pattern", "abc", [](IString& s) { s.change("", "y"); }, "abc"},
      {"change count 0", "abc", [](IString& s) { s.change("a", "y", 1, 0); }, "abc"},
      {"change string forms", IString("a\0b", 3), [](IString& s) { s.change(IString("\0", 1), IString("-")); }, "a-b"},
      {"insert after 0", "abc", [](IString& s) { s.insert("xy", 0); }, "xyabc"},
      {"insert after 1", "abc", [](IString& s) { s.insert("xy", 1); }, "axybc"},
      {"insert after 3", "abc", [](IString& s) { s.insert("xy", 3); }, "abcxy"},
      {"insert after 5", "abc", [](IString& s) { s.insert(IString("xy"), 5, '.'); }, "abc..xy"},
      {"insert empty beyond", "abc", [](IString& s) { s.insert("", 5, '.'); }, "abc.."},
      {"insert empty inside", "abc", [](IString& s) { s.insert(static_cast<const char*>(nullptr), 2); }, "abc"},
      {"overlay at 3", "abc", [](IString& s) { s.overlay("xy", 3); }, "abxy"},
      {"overlay at 6", "abc", [](IString& s) { s.overlay(IString("xy"), 6, '.'); }, "abc..xy"},
      {"overlay at 0", "abc", [](IString& s) { s.overlay("xy", 0); }, "xyc"},
      {"overlay at 4", "abc", [](IString& s) { s.overlay("xy", 4); }, "abcxy"},
      {"overlay inside", "abcd", [](IString& s) { s.overlay("x", 2); }, "axcd"},
      {"overlay empty", "abc", [](IString& s) { s.overlay("", 2); }, "abc"},
      {"remove 2 for 3", "abcdef", [](IString& s) { s.remove(2, 3); }, "aef"},
      {"remove 0 for 1", "abcdef", [](IString& s) { s.remove(0, 1); }, "bcdef"},
      {"remove from 7", "abcdef", [](IString& s) { s.remove(7); }, "abcdef"},
      {"remove from 3", "abcdef", [](IString& s) { s.remove(3); }, "ab"},
      {"remove past end", "abcdef", [](IString& s) { s.remove(5, 100); }, "abcd"},
      {"remove all", "abcdef", [](IString& s) { s.remove(1, 0xFFFFFFFFu); }, ""},
      {"remove none", "abcdef", [](IString& s) { s.remove(2, 0); }, "abcdef"},
  });
}

// The characters given to strip form a set, not a sequence: "xy" takes "yx" off both ends of
// "yxabyx". Translate pairs the two lists by place and falls back to the pad when the second is
// shorter: with "lo" and "L", l becomes L and o becomes '*'. If a character is listed twice, its
// first place decides, so "aa" to "xy" gives x.
TEST(IStringEdit, StripAndTranslate) {
  // The lambdas capture this test object by reference. That holds because runEdits calls them
  // before it returns, while digit still exists.
  IStringTest digit(isdigit);
  runEdits({
      {"strip blanks", "  a b  ", [](IString& s) { s.strip(); }, "a b"},
      {"strip leading blanks", "\t a ", [](IString& s) { s.stripLeading(); }, "a "},
      {"strip trailing blanks", "\t a \n", [](IString& s) { s.stripTrailing(); }, "\t a"},
      {"strip leading x", "xxaxx", [](IString& s) { s.stripLeading('x'); }, "axx"},
      {"strip trailing x", "xxaxx", [](IString& s) { s.stripTrailing('x'); }, "xxa"},
      {"strip all", "xxx", [](IString& s) { s.strip("x"); }, ""},
      {"strip trailing all", "xxx", [](IString& s) { s.stripTrailing("x"); }, ""},
      {"strip set", "yxabyx", [](IString& s) { s.strip("xy"); }, "ab"},
      {"strip empty set", " a ", [](IString& s) { s.strip(""); }, " a "},
      {"strip test", "12ab34", [&](IString& s) { s.strip(digit); }, "ab"},
      {"strip leading test", "12ab34", [&](IString& s) { s.stripLeading(digit); }, "ab34"},
      {"strip trailing test", "12ab34", [&](IString& s) { s.stripTrailing(digit); }, "12ab"},
      {"strip zeros", IString("\0a\0", 3), [](IString& s) { s.strip(IString("\0", 1)); }, "a"},
      {"strip empty string", "", [](IString& s) { s.strip('x'); }, ""},
      {"translate with pad", "hello", [](IString& s) { s.translate("lo", "L", '*'); }, "heLL*"},
      {"translate swap", "abc", [](IString& s) { s.translate("ab", "ba"); }, "bac"},
      {"translate first occurrence", "aaa", [](IString& s) { s.translate("aa", "xy"); }, "xxx"},
      {"translate empty input", "abc", [](IString& s) { s.translate("", "x"); }, "abc"},
      {"translate high bytes", "a\xE9", [](IString& s) { s.translate(IString("\xE9"), IString("e")); }, "ae"},
  });
}

// When the space cannot be split evenly, center puts the smaller half on the left: "abc" in 6 has
// three pads, one before and two after. Cutting follows the same split: "abcde" to 2 drops one
// character in front and two behind, which leaves "bc". The case changes leave bytes such as 0xE9
// alone.
TEST(IStringEdit, WidthsCopiesCaseAndOrder) {
  runEdits({
      {"leftJustify 5", "abc", [](IString& s) { s.leftJustify(5, '.'); }, "abc.."},
      {"leftJustify 2", "abc", [](IString& s) { s.leftJustify(2); }, "ab"},
      {"rightJustify 2", "abc", [](IString& s) { s.rightJustify(2); }, "bc"},
      {"rightJustify 5", "abc", [](IString& s) { s.rightJustify(5, '.'); }, "..abc"},
      {"center 7", "abc", [](IString& s) { s.center(7, '.'); }, "..abc.."},
      {"center 6", "abc", [](IString& s) { s.center(6, '.'); }, ".abc.."},
      {"center 1", "abcd", [](IString& s) { s.center(1); }, "b"},
      {"center 2 of 5", "abcde", [](IString& s) { s.center(2); }, "bc"},
      {"center 0", "abc", [](IString& s) { s.center(0); }, ""},
      {"copy 3", "ab", [](IString& s) { s.copy(3); }, "ababab"},
      {"copy 5", "abc", [](IString& s) { s.copy(5); }, "abcabcabcabcabc"},
      {"copy 0", "ab", [](IString& s) { s.copy(0); }, ""},
      {"copy 1", "ab", [](IString& s) { s.copy(1); }, "ab"},
      {"copy empty", "", [](IString& s) { s.copy(4); }, ""},
      {"upperCase", "a1b\xE9z", [](IString& s) { s.upperCase(); }, "A1B\xE9Z"},
      {"lowerCase", "A1B\xC9Z", [](IString& s) { s.lowerCase(); }, "a1b\xC9z"},
      {"reverse", "abc", [](IString& s) { s.reverse(); }, "cba"},
      {"reverse even", "abcd", [](IString& s) { s.reverse(); }, "dcba"},
      {"reverse one", "a", [](IString& s) { s.reverse(); }, "a"},
      {"chained", "  ab  ", [](IString& s) { s.strip().upperCase().center(4, '*'); }, "*AB*"},
  });
}

// The static forms take the source first and return the edited string. The rows all start from the
// same original, so a form that edited its argument would also spoil the rows after it.
TEST(IStringEdit, StaticFormsEditACopy) {
  IString original("xAbx");
  struct {
    IString result;
    const char* expected;
  } cases[] = {
      {IString::change(original, "b", "BB"), "xABBx"},
      {IString::change(original, IString("x"), "", 1, 1), "Abx"},
      {IString::insert(original, "-", 2), "xA-bx"},
      {IString::overlay(original, IString("--"), 3), "xA--"},
      {IString::remove(original, 2), "x"},
      {IString::remove(original, 2, 2), "xx"},
      {IString::strip(original, 'x'), "Ab"},
      {IString::stripLeading(original, "x"), "Abx"},
      {IString::stripTrailing(original, IString("x")), "xAb"},
      {IString::strip(original, IStringTest(islower)), "A"},
      {IString::translate(original, "x", "y"), "yAby"},
      {IString::leftJustify(original, 2), "xA"},
      {IString::rightJustify(original, 2), "bx"},
      {IString::center(original, 6, '.'), ".xAbx."},
      {IString::copy(original, 2), "xAbxxAbx"},
      {IString::upperCase(original), "XABX"},
      {IString::lowerCase(original), "xabx"},
      {IString::reverse(original), "xbAx"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(text(c.result), c.expected);
  // Checked last, when the whole table has been built.
  EXPECT_EQ(text(original), "xAbx");
}

namespace {

// The flag tells whether the edit must move a shared string to another buffer. It speaks of the
// buffer, not of the text.
struct SharingCase {
  const char* name;
  std::function<void(IString&)> edit;
  bool changes;
};

// Every edit on "abcb": those that change nothing keep the buffer.
const SharingCase sharingCases[] = {
    {"remove count 0", [](IString& s) { s.remove(2, 0); }, false},
    {"remove beyond", [](IString& s) { s.remove(5); }, false},
    {"insert empty", [](IString& s) { s.insert("", 4); }, false},
    {"overlay empty", [](IString& s) { s.overlay("", 5); }, false},
    {"leftJustify same", [](IString& s) { s.leftJustify(4); }, false},
    {"rightJustify same", [](IString& s) { s.rightJustify(4); }, false},
    {"center same", [](IString& s) { s.center(4); }, false},
    {"strip nothing", [](IString& s) { s.strip("x"); }, false},
    {"copy 1", [](IString& s) { s.copy(1); }, false},
    {"upperCase of none", [](IString& s) { s.lowerCase(); }, false},
    {"translate of none", [](IString& s) { s.translate("xy", "z"); }, false},
    {"change not found", [](IString& s) { s.change("x", "y"); }, false},
    {"upperCase", [](IString& s) { s.upperCase(); }, true},
    {"lowerCase", [](IString& s) { s.change("a", "A").lowerCase(); }, true},
    {"reverse", [](IString& s) { s.reverse(); }, true},
    {"translate", [](IString& s) { s.translate("b", "x"); }, true},
    {"change same length", [](IString& s) { s.change("b", "x"); }, true},
    {"change other length", [](IString& s) { s.change("b", "xx"); }, true},
    {"remove", [](IString& s) { s.remove(1, 1); }, true},
    {"strip", [](IString& s) { s.strip('a'); }, true},
};

} // namespace

// Two strings share one buffer and only one of them is edited. Whatever the edit does, the other
// must keep its text and its buffer. The rows with an empty insert or overlay use positions 4 and
// 5 because these need no pads on four characters; a position further out would lengthen the
// string.
TEST(IStringEdit, SharedBufferIsNeverChanged) {
  for (const SharingCase& c : sharingCases) {
    SCOPED_TRACE(c.name);
    IString s("abcb");
    IString other(s);
    // This pointer stays valid after the edit, since other keeps its use of the buffer even when s
    // moves away.
    IBuffer* before = s.buffer();
    c.edit(s);
    EXPECT_EQ(text(other), "abcb");
    EXPECT_EQ(other.buffer(), before);
    // The buffers are compared because the text can come out the same: the "lowerCase" row turns
    // "abcb" into "Abcb" and back, yet s must no longer sit in the shared buffer.
    EXPECT_EQ(s.buffer() == before, !c.changes);
    // Two uses remain if s stayed. One remains if it left, and a higher count would mean that the
    // edit had failed to give up its use.
    EXPECT_EQ(before->useCount(), c.changes ? 1u : 2u);
  }
}

// The counterpart of the sharing test: with no second user and an unchanged length, an edit must
// write into the buffer it has and not allocate another.
TEST(IStringEdit, SoleUserIsChangedInPlace) {
  const SharingCase inPlace[] = {
      {"upperCase", [](IString& s) { s.upperCase(); }, true},
      {"lowerCase", [](IString& s) { s.lowerCase(); }, true},
      {"reverse", [](IString& s) { s.reverse(); }, true},
      {"translate", [](IString& s) { s.translate("b", "x"); }, true},
      {"change same length", [](IString& s) { s.change("b", "x"); }, true},
  };
  for (const SharingCase& c : inPlace) {
    SCOPED_TRACE(c.name);
    // The mixed case gives both upperCase and lowerCase something to change.
    IString s("aBcb");
    IBuffer* before = s.buffer();
    c.edit(s);
    EXPECT_EQ(s.buffer(), before);
    EXPECT_EQ(before->useCount(), 1u);
    // Without this, an edit that did nothing would pass the two buffer checks.
    EXPECT_NE(text(s), "aBcb");
  }
}

TEST(IStringEdit, LengthOverflowRaises51AndKeepsTheString) {
  IString s("ab");
  // The second user makes the use count part of the test: a failed copy must neither drop nor add
  // a use.
  IString other(s);
  try {
    s.copy(0x80000000u); // 2 * 0x80000000 does not fit in 32 bits
    FAIL() << "no exception";
  } catch (const IInvalidRequest& exception) {
    EXPECT_EQ(exception.errorId(), 51u);
  }
  EXPECT_EQ(text(s), "ab");
  EXPECT_EQ(s.buffer(), other.buffer());
  EXPECT_EQ(s.buffer()->useCount(), 2u);
  // Both sums go past 32 bits. One character after position 0xFFFFFFFF needs 0x100000000 in all,
  // and so do two characters laid from that position on. Computed in 32 bits, the length would
  // wrap to 0.
  EXPECT_THROW(s.insert("x", 0xFFFFFFFFu), IInvalidRequest);
  EXPECT_THROW(s.overlay("xy", 0xFFFFFFFFu), IInvalidRequest);
  EXPECT_EQ(text(s), "ab");
}
