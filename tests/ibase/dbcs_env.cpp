// Strings in a double-byte process: run with the code page's lead bytes
// 0x81-0x9F and 0xE0-0xFC (NEXA_DBCS), so every buffer is an IDBCSBuffer.
// In the texts below, 0x81 and 0x82 are lead bytes; 0x40, 0x41, 0x61 ('a')
// and 0x81 itself also appear as second bytes.
#include <gtest/gtest.h>
#include <ibuffer.hpp>
#include <idbcsbuf.hpp>
#include <istring.hpp>
#include <istrtest.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// Passes the length along, so a zero byte inside the string does not cut the text short.
std::string text(const IString& s) {
  return std::string(s, s.length());
}

// The way in that matches text(): the size is given, so zero bytes and lone lead bytes arrive
// unchanged.
IString bytes(const std::string& s) {
  return IString(s.data(), static_cast<unsigned>(s.size()));
}

} // namespace

TEST(DoubleByteString, EveryBufferIsDoubleByte) {
  // The empty string, a string from a literal and the result of a static edit must all get the
  // double-byte buffer.
  EXPECT_STREQ(IString().buffer()->className(), "IDBCSBuffer");
  EXPECT_STREQ(IString("abc").buffer()->className(), "IDBCSBuffer");
  EXPECT_STREQ(IString::upperCase("abc").buffer()->className(), "IDBCSBuffer");
  // The first and last byte of both lead ranges; the list below holds their outer neighbours 0x80,
  // 0xA0, 0xDF and 0xFD, which must not count as lead bytes.
  const unsigned char lead[] = {0x81, 0x9F, 0xE0, 0xFC};
  const unsigned char single[] = {0x00, 0x40, 0x80, 0xA0, 0xDF, 0xFD, 0xFF};
  for (unsigned char b : lead)
    EXPECT_TRUE(IDBCSBuffer::isLeadByte(static_cast<char>(b))) << int(b);
  for (unsigned char b : single)
    EXPECT_FALSE(IDBCSBuffer::isLeadByte(static_cast<char>(b))) << int(b);
}

TEST(DoubleByteString, CharacterTypesScanFromTheFirstByte) {
  // a | 81 40 | 81 81 | b : the second 0x81 is a second byte.
  IString s = bytes("a\x81\x40\x81\x81" "b");
  // Indexed by position, which counts from 1. The text has 6 bytes, so 0 and 7 lie outside it and
  // must answer sbcs.
  const IString::CharType expected[] = {IString::sbcs, IString::sbcs,  IString::dbcs1, IString::dbcs2,
                                        IString::dbcs1, IString::dbcs2, IString::sbcs,  IString::sbcs};
  for (unsigned pos = 0; pos <= 7; ++pos)
    EXPECT_EQ(s.charType(pos), expected[pos]) << pos;
  auto* buffer = static_cast<IDBCSBuffer*>(s.buffer());
  // Looks at the byte's value alone: position 5 holds 0x81 and answers true, although charType
  // calls it a second byte.
  EXPECT_TRUE(buffer->isLeadByteAt(5));
  EXPECT_FALSE(buffer->isLeadByteAt(6));
  // True when the byte before the position ends a double-byte character: 3 and 5 are second bytes,
  // so 4 and 6 qualify, while 3 follows a first byte and 2 follows the "a".
  EXPECT_TRUE(buffer->isAfterDBCS(4));
  EXPECT_FALSE(buffer->isAfterDBCS(3));
  EXPECT_TRUE(buffer->isAfterDBCS(6));
  EXPECT_FALSE(buffer->isAfterDBCS(2));
}

TEST(DoubleByteString, Queries) {
  struct {
    std::string text;
    // One digit per query, in the order named. The empty string passes the first three and
    // includes nothing. A lone lead byte at the end, or one followed by a zero byte, still counts
    // as double-byte but is not valid.
    const char* expected; // isSBCS isDBCS isValidDBCS includesDBCS includesSBCS
  } cases[] = {
      {"", "11100"},
      {"ab", "10101"},
      {"\x81\x40\x82\x40", "01110"},
      {"a\x81\x40", "00111"},
      {"\x81", "01010"},
      {"\x81\x40\x81", "01010"},
      {std::string("\x81\0", 2), "01010"},
  };
  for (const auto& c : cases) {
    IString s = bytes(c.text);
    // Collects the answers in the column order of the table, so a mismatch shows at once which
    // query differs.
    std::string got;
    for (bool b : {bool(s.isSBCS()), bool(s.isDBCS()), bool(s.isValidDBCS()), bool(s.includesDBCS()),
                   bool(s.includesSBCS())})
      got += b ? '1' : '0';
    EXPECT_EQ(got, c.expected) << c.text.size();
  }
}

TEST(DoubleByteString, SearchesNeverAnswerASecondByte) {
  // Characters: a | 81 61 | b | 81 81 | a, at positions 1, 2, 4, 5, 7.
  IString s = bytes("a\x81" "ab\x81\x81" "a");
  IStringTest alpha(isalpha);
  // A start far beyond the text; the backward searches then begin at its last character.
  const unsigned end = 0xFFFFFFFFu;
  // Results are 1-based, and 0 means not found. The bytes "ab" do stand at 3 and 4, but 3 is a
  // second byte, so the search answers 0. A forward search from a second byte goes on with the
  // next character. Given one lead byte, the anyOf searches match a character by its first byte (5
  // when starting at 3), yet lastIndexOfAnyBut still takes the whole character at 5 as different.
  struct {
    const char* what;
    unsigned result, expected;
  } cases[] = {
      {"indexOf a", s.indexOf('a'), 1},
      {"indexOf a from 2", s.indexOf('a', 2), 7},
      {"indexOf a from a second byte", s.indexOf("a", 3), 7},
      {"indexOf ab across a seam", s.indexOf("ab"), 0},
      {"indexOf 81 81", s.indexOf(bytes("\x81\x81")), 5},
      {"lastIndexOf a before the end", s.lastIndexOf('a', 6), 1},
      {"lastIndexOf a", s.lastIndexOf('a', end), 7},
      {"lastIndexOf 81 61", s.lastIndexOf(bytes("\x81" "a")), 2},
      {"lastIndexOf 61 62 across a seam", s.lastIndexOf("ab", end), 0},
      {"anyOf lead byte", s.indexOfAnyOf('\x81', 3), 5},
      {"anyOf characters", s.indexOfAnyOf(bytes("\x81\x81" "b")), 4},
      {"anyOf single bytes from 2", s.indexOfAnyOf("xa", 2), 7},
      {"anyBut lead byte", s.indexOfAnyBut('\x81', 1), 1},
      {"anyBut lead byte from a second byte", s.indexOfAnyBut("\x81", 3), 4},
      {"anyBut a", s.indexOfAnyBut('a'), 2},
      {"anyBut characters", s.indexOfAnyBut(bytes("a\x81" "a")), 4},
      {"lastAnyBut lead byte", s.lastIndexOfAnyBut('\x81', end), 7},
      {"lastAnyBut lead byte from a second byte", s.lastIndexOfAnyBut('\x81', 6), 5},
      {"lastAnyOf characters", s.lastIndexOfAnyOf(bytes("\x81" "a")), 2},
      {"lastAnyOf lead byte", s.lastIndexOfAnyOf('\x81', 4), 2},
      {"lastAnyBut characters", s.lastIndexOfAnyBut(bytes("a\x81\x81")), 4},
      {"occurrences of a", s.occurrencesOf('a'), 2},
      {"test from 2", s.indexOf(alpha, 2), 4},
      {"test backwards", s.lastIndexOf(alpha, 6), 4},
      {"test anyBut", s.indexOfAnyBut(alpha), 2},
      {"test lastAnyBut", s.lastIndexOfAnyBut(alpha), 5},
      {"test occurrences", s.occurrencesOf(alpha), 3},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.result, c.expected) << c.what;
  EXPECT_FALSE(bytes("\x81" "a").isAlphabetic()); // the test sees the lead byte only
  EXPECT_TRUE(bytes("ab").isAlphabetic());
  EXPECT_EQ(bytes("a\x81\x20" "b").numWords(), 1u); // 0x20 after a lead byte is no blank
  // Only the "a" at 1 and the one at 4 are replaced; the one at 3 belongs to the character before
  // it, and the length stays 4.
  EXPECT_EQ(IString::change(bytes("a\x81" "aa"), "a", "X").length(), 4u);
  EXPECT_EQ(text(IString::change(bytes("a\x81" "aa"), "a", "X")), "X\x81" "aX");
}

namespace {

// One edit with its input and the exact bytes expected. The edit gets the input as const and
// returns a new string, which lets the test check that the input kept its text.
struct EditCase {
  const char* name;
  std::string input;
  // Each lambda has a type of its own; std::function lets them all stand in one table.
  std::function<IString(const IString&)> edit;
  std::string expected;
};

} // namespace

TEST(DoubleByteString, EditsRepairTheSeams) {
  // Where an edit splits a character, the half left over is replaced by one byte, so the length
  // still fits: remove puts a blank there, while subString, overlay and the justifying edits use
  // the pad character. Removing byte 3 of a 81 40 b leaves a lone 81, which becomes the blank in
  // "a b". Two edits move instead of cutting: insert steps back to before the character, and
  // center with width 2 on 81 40 82 40 would start at byte 2 and takes 81 40 whole. A lone lead
  // byte already in the input stays as it is.
  const EditCase cases[] = {
      {"remove the second byte", "a\x81\x40" "b", [](const IString& s) { return IString::remove(s, 3, 1); }, "a b"},
      {"remove the first byte", "a\x81\x40" "b", [](const IString& s) { return IString::remove(s, 2, 1); }, "a b"},
      {"remove to the end", "a\x81\x40", [](const IString& s) { return IString::remove(s, 3); }, "a "},
      {"remove a whole character", "a\x81\x40" "b", [](const IString& s) { return IString::remove(s, 2, 2); }, "ab"},
      {"subString from a second byte", "\x81\x40" "abc", [](const IString& s) { return s.subString(2, 4, '.'); }, ".abc"},
      {"subString from byte 10", "abcdefgh\x81\x40" "xy", [](const IString& s) { return s.subString(10, 2, '.'); }, ".x"},
      {"subString beyond the end", "ab\x81\x40", [](const IString& s) { return s.subString(9, 3, '.'); }, "..."},
      {"subString cutting a character", "a\x81\x40", [](const IString& s) { return s.subString(1, 2, '.'); }, "a."},
      {"subString whole characters", "a\x81\x40" "b", [](const IString& s) { return s.subString(2, 2, '.'); }, "\x81\x40"},
      {"overlay up to a second byte", "ab\x81\x40", [](const IString& s) { return IString::overlay(s, "xy", 2, '.'); }, "axy."},
      {"overlay after a first byte", "ab\x81\x40", [](const IString& s) { return IString::overlay(s, "Z", 4, '.'); }, "ab.Z"},
      {"overlay beyond the end", "a\x81", [](const IString& s) { return IString::overlay(s, "Z", 4, '.'); }, "a\x81.Z"},
      {"insert inside a character", "a\x81\x40" "b", [](const IString& s) { return IString::insert(s, "x", 2); }, "ax\x81\x40" "b"},
      {"insert after a character", "a\x81\x40" "b", [](const IString& s) { return IString::insert(s, "x", 3); }, "a\x81\x40x" "b"},
      {"leftJustify cutting", "a\x81\x40", [](const IString& s) { return IString::leftJustify(s, 2, '.'); }, "a."},
      {"leftJustify filling", "a\x81\x40", [](const IString& s) { return IString::leftJustify(s, 4, '.'); }, "a\x81\x40."},
      {"rightJustify cutting", "\x81\x40" "a", [](const IString& s) { return IString::rightJustify(s, 2, '.'); }, ".a"},
      {"rightJustify whole", "a\x81\x40", [](const IString& s) { return IString::rightJustify(s, 2, '.'); }, "\x81\x40"},
      {"center moves back", "\x81\x40\x82\x40", [](const IString& s) { return IString::center(s, 2, '.'); }, "\x81\x40"},
      {"center cuts the end", "ab\x81\x40", [](const IString& s) { return IString::center(s, 2, '.'); }, "b."},
      {"center filling", "\x81\x40", [](const IString& s) { return IString::center(s, 4, '.'); }, ".\x81\x40."},
      {"stripTrailing keeps a character", "\x81\x40@@", [](const IString& s) { return IString::stripTrailing(s, '@'); }, "\x81\x40"},
      {"strip blanks after a character", " \x81\x40  ", [](const IString& s) { return IString(s).strip(); }, "\x81\x40"},
      {"strip a lead byte", "\x81\x40\x81", [](const IString& s) { return IString::strip(s, '\x81'); }, "\x81\x40\x81"},
      {"strip characters", "\x81\x40" "a\x81\x40", [](const IString& s) { return IString::strip(s, bytes("\x81\x40")); }, "a"},
      {"upperCase", "a\x81" "a" "b", [](const IString& s) { return IString::upperCase(s); }, "A\x81" "aB"},
      {"lowerCase", "A\x81" "A" "B", [](const IString& s) { return IString::lowerCase(s); }, "a\x81" "Ab"},
      {"reverse", "a\x81\x40" "b\x82\x41", [](const IString& s) { return IString::reverse(s); }, "\x82\x41" "b\x81\x40" "a"},
      {"reverse lead-valued second byte", "\x81\x81" "x", [](const IString& s) { return IString::reverse(s); }, "x\x81\x81"},
      {"reverse lone lead byte", "ab\x81", [](const IString& s) { return IString::reverse(s); }, "\x81" "ba"},
      {"translate to two bytes", "ab", [](const IString& s) { return IString::translate(s, "b", "\x82\x41"); }, "a\x82\x41"},
      {"translate characters", "a\x81\x40" "b", [](const IString& s) { return IString::translate(s, bytes("\x81\x40" "b"), bytes("Z\x82\x41")); }, "aZ\x82\x41"},
      {"translate to pad", "a\x81\x40", [](const IString& s) { return IString::translate(s, bytes("\x81\x40" "a"), "b", '-'); }, "-b"},
      {"translate lead byte alone", "a\x81\x40", [](const IString& s) { return IString::translate(s, "\x81", "x"); }, "a\x81\x40"},
      {"change skips second bytes", "a\x81" "aa", [](const IString& s) { return IString::change(s, "a", "XY"); }, "XY\x81" "aXY"},
  };
  for (const EditCase& c : cases) {
    // Names the case in the failure output, since the expected bytes are often unreadable there.
    SCOPED_TRACE(c.name);
    IString input = bytes(c.input);
    IString result = c.edit(input);
    EXPECT_EQ(text(result), c.expected);
    // Edits may change the length, so the terminating zero has to stand right after the new end.
    EXPECT_EQ(static_cast<const char*>(result)[result.length()], '\0');
    // The edits may share the input's buffer but must not write to it.
    EXPECT_EQ(text(input), c.input);
  }
}

TEST(DoubleByteString, TranslateAlwaysMakesANewBuffer) {
  IString s("abc");
  IBuffer* before = s.buffer();
  IString keep(s); // holds the old buffer so its address cannot be reused
  s.translate("x", "y");
  // Nothing in "abc" matches "x", yet translate must still have moved to a new buffer of the same
  // kind.
  EXPECT_NE(s.buffer(), before);
  EXPECT_EQ(text(s), "abc");
  EXPECT_STREQ(s.buffer()->className(), "IDBCSBuffer");
}

TEST(DoubleByteString, SharingRuleHoldsForDoubleByteEdits) {
  IString s = bytes("ab\x81\x40" "c");
  IBuffer* before = s.buffer();
  // ab 81 40 c becomes C 81 40 B A: the letters change and reverse, while the character 81 40
  // keeps its byte order.
  s.upperCase().reverse(); // sole user: changed in place
  EXPECT_EQ(s.buffer(), before);
  EXPECT_EQ(text(s), "C\x81\x40" "BA");
  // The copy shares the buffer, so the next edit of s may no longer work in place.
  IString other(s);
  s.lowerCase(); // shared: the other string keeps its text
  EXPECT_NE(s.buffer(), before);
  EXPECT_EQ(text(other), "C\x81\x40" "BA");
  EXPECT_EQ(text(s), "c\x81\x40" "ba");
  IBuffer* unchanged = s.buffer();
  // No end of the text is a lone 0x81, the text is already 5 bytes long, position 9 lies beyond it
  // and the inserted text is empty, so each step must keep the buffer.
  s.strip('\x81').center(5).remove(9).insert("", 2);
  EXPECT_EQ(s.buffer(), unchanged); // none of these changes anything

  const char* characters = s;
  // The text starts with c 81 40: next steps one byte over "c" and two over the double-byte
  // character.
  EXPECT_EQ(s.buffer()->next(characters), characters + 1);
  EXPECT_EQ(s.buffer()->next(characters + 1), characters + 3);
}

TEST(DoubleByteString, RandomSearchesFindOnlyCharacterStarts) {
  // A fixed seed gives the same texts in every run, so a failure can be repeated.
  std::mt19937 random(81);
  // Few values, two of them lead bytes, make split characters, lead-valued second bytes and lone
  // lead bytes at the end frequent.
  const char alphabet[] = {'a', 'b', '\x81', '\x40', '\xE0', ' '};
  auto randomText = [&](std::size_t length) {
    std::string s;
    for (std::size_t i = 0; i < length; ++i)
      s += alphabet[random() % sizeof alphabet];
    return s;
  };
  for (int round = 0; round < 3000; ++round) {
    // Texts have 0 to 11 bytes and arguments 1 to 3, so empty texts and arguments longer than the
    // text occur as well.
    std::string t = randomText(random() % 12), a = randomText(1 + random() % 3);
    IString text = bytes(t), arg = bytes(a);
    // One start in five lies far beyond the text; the others run from 0 to two past its end.
    unsigned start = random() % 5 == 0 ? 0xFFFFFFFFu : unsigned(random() % (t.size() + 3));
    // The character starts of the text, found by a plain walk.
    std::vector<unsigned> starts;
    // A lead byte takes the next byte with it, whatever its value; one that ends the text stands
    // alone and counts as one.
    for (unsigned pos = 1; pos <= t.size(); pos += (IDBCSBuffer::isLeadByte(t[pos - 1]) && pos < t.size()) ? 2 : 1)
      starts.push_back(pos);
    auto isStart = [&](unsigned pos) { return std::find(starts.begin(), starts.end(), pos) != starts.end(); };
    // Compares plain bytes, so a match may end inside a character: the argument a 81 matches at 1
    // in a 81 40. Only its start has to be a character start, which the callers ensure by walking
    // the starts.
    auto matchesAt = [&](unsigned pos) { return pos + a.size() - 1 <= t.size() && t.compare(pos - 1, a.size(), a) == 0; };
    const unsigned results[] = {text.indexOf(arg, start),       text.lastIndexOf(arg, start),
                                text.indexOfAnyOf(arg, start),  text.indexOfAnyBut(arg, start),
                                text.lastIndexOfAnyOf(arg, start), text.lastIndexOfAnyBut(arg, start)};
    // Holds for all six searches and any argument: the answer is 0 or a character start, never a
    // second byte.
    for (unsigned result : results)
      EXPECT_TRUE(result == 0 || isStart(result)) << result << " in [" << t << "] for [" << a << "] from " << start;
    // Arguments of one byte get only the check above.
    if (a.size() < 2)
      continue;
    // Data of two or more bytes: the first (last) character start at or
    // after (before) the start where the data lies whole in the text.
    unsigned first = 0, last = 0;
    for (unsigned pos : starts) {
      // A forward search treats start 0 as 1. The backward condition below needs no such step: no
      // position is at or below 0, so last stays 0.
      unsigned from = start == 0 ? 1 : start;
      // Keeps the first hit, while the test for last overwrites earlier hits and so ends with the
      // rightmost one.
      if (!first && pos >= from && matchesAt(pos))
        first = pos;
      if (pos <= start && matchesAt(pos))
        last = pos;
    }
    EXPECT_EQ(text.indexOf(arg, start), first) << "[" << t << "] [" << a << "] " << start;
    EXPECT_EQ(text.lastIndexOf(arg, start), last) << "[" << t << "] [" << a << "] " << start;
  }
}
