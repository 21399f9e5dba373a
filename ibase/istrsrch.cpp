// istrsrch.cpp: IString searching, testing and pattern matching.
//
// Every search is the buffer's, so a double-byte process steps over its
// double-byte characters here too. The char forms search a block of one
// character, the const char* forms the text up to its zero byte (a null
// pointer is empty), the IString forms the whole string, inner zeros too.
#include <istring.hpp>
#include <ibuffer.hpp>
#include <istrtest.hpp>

unsigned IString::indexOf(const IString& data, unsigned start) const {
  // The answer is a position counted from 1, which leaves 0 free to mean not found; the counting
  // loops and includes() below depend on that.
  return buffer()->indexOf(data, data.length(), start);
}
unsigned IString::indexOf(const char* data, unsigned start) const {
  return buffer()->indexOf(data, lengthOf(data), start);
}
unsigned IString::indexOf(char data, unsigned start) const {
  // The parameter's own address serves as the block. No zero byte follows it, so the length 1 must
  // go along, and a zero character can be searched for too.
  return buffer()->indexOf(&data, 1, start);
}
unsigned IString::indexOf(const IStringTest& test, unsigned start) const {
  // IStringTest's function constructor is implicit, so a caller may pass a plain int (*)(int)
  // function; the temporary made from it lives until the call ends.
  return buffer()->indexOf(test, start);
}

// Finds the first character outside the set: with a set of one blank, two blanks and then "7" give
// 3. An answer of 0 means no such character was found, which isBinaryDigits() takes as success.
unsigned IString::indexOfAnyBut(const IString& set, unsigned start) const {
  return buffer()->indexOfAnyBut(set, set.length(), start);
}
unsigned IString::indexOfAnyBut(const char* set, unsigned start) const {
  return buffer()->indexOfAnyBut(set, lengthOf(set), start);
}
unsigned IString::indexOfAnyBut(char set, unsigned start) const {
  return buffer()->indexOfAnyBut(&set, 1, start);
}
unsigned IString::indexOfAnyBut(const IStringTest& test, unsigned start) const {
  return buffer()->indexOfAnyBut(test, start);
}

unsigned IString::indexOfAnyOf(const IString& set, unsigned start) const {
  return buffer()->indexOfAnyOf(set, set.length(), start);
}
unsigned IString::indexOfAnyOf(const char* set, unsigned start) const {
  return buffer()->indexOfAnyOf(set, lengthOf(set), start);
}
unsigned IString::indexOfAnyOf(char set, unsigned start) const {
  return buffer()->indexOfAnyOf(&set, 1, start);
}
unsigned IString::indexOfAnyOf(const IStringTest& test, unsigned start) const {
  return buffer()->indexOfAnyOf(test, start);
}

unsigned IString::lastIndexOf(const IString& data, unsigned start) const {
  return buffer()->lastIndexOf(data, data.length(), start);
}
unsigned IString::lastIndexOf(const char* data, unsigned start) const {
  return buffer()->lastIndexOf(data, lengthOf(data), start);
}
unsigned IString::lastIndexOf(char data, unsigned start) const {
  return buffer()->lastIndexOf(&data, 1, start);
}
unsigned IString::lastIndexOf(const IStringTest& test, unsigned start) const {
  return buffer()->lastIndexOf(test, start);
}

// Here start is where the backward search begins, so a caller that wants the whole string passes
// length(), as words() does.
unsigned IString::lastIndexOfAnyBut(const IString& set, unsigned start) const {
  return buffer()->lastIndexOfAnyBut(set, set.length(), start);
}
unsigned IString::lastIndexOfAnyBut(const char* set, unsigned start) const {
  return buffer()->lastIndexOfAnyBut(set, lengthOf(set), start);
}
unsigned IString::lastIndexOfAnyBut(char set, unsigned start) const {
  return buffer()->lastIndexOfAnyBut(&set, 1, start);
}
unsigned IString::lastIndexOfAnyBut(const IStringTest& test, unsigned start) const {
  return buffer()->lastIndexOfAnyBut(test, start);
}

unsigned IString::lastIndexOfAnyOf(const IString& set, unsigned start) const {
  return buffer()->lastIndexOfAnyOf(set, set.length(), start);
}
unsigned IString::lastIndexOfAnyOf(const char* set, unsigned start) const {
  return buffer()->lastIndexOfAnyOf(set, lengthOf(set), start);
}
unsigned IString::lastIndexOfAnyOf(char set, unsigned start) const {
  return buffer()->lastIndexOfAnyOf(&set, 1, start);
}
unsigned IString::lastIndexOfAnyOf(const IStringTest& test, unsigned start) const {
  return buffer()->lastIndexOfAnyOf(test, start);
}

// Occurrences never overlap: the next search starts after the whole find.
unsigned IString::occurrencesOfBlock(const char* data, unsigned dataLength, unsigned start) const {
  unsigned count = 0;
  // With an empty block pos + dataLength would stay at pos, and the loop below could not move on.
  if (dataLength == 0)
    return 0;
  // Counting "aa" in "aaa" finds position 1 and goes on from 3, where a single "a" is left, so the
  // count is 1.
  for (unsigned pos = buffer()->indexOf(data, dataLength, start); pos != 0;
       pos = buffer()->indexOf(data, dataLength, pos + dataLength))
    ++count;
  return count;
}
unsigned IString::occurrencesOf(const IString& data, unsigned start) const {
  return occurrencesOfBlock(data, data.length(), start);
}
unsigned IString::occurrencesOf(const char* data, unsigned start) const {
  return occurrencesOfBlock(data, lengthOf(data), start);
}
unsigned IString::occurrencesOf(char data, unsigned start) const {
  return occurrencesOfBlock(&data, 1, start);
}
unsigned IString::occurrencesOf(const IStringTest& test, unsigned start) const {
  unsigned count = 0;
  // A test passes on one position, so the search resumes at the next one and neighbouring matches
  // each count.
  for (unsigned pos = buffer()->indexOf(test, start); pos != 0; pos = buffer()->indexOf(test, pos + 1))
    ++count;
  return count;
}

// Returns the position found, not a plain 1: a find at position 3 gives 3. Use it as a truth
// value, and do not compare it with true.
unsigned IString::includes(const IString& data) const { return indexOf(data, 1); }
unsigned IString::includes(const char* data) const { return indexOf(data, 1); }
unsigned IString::includes(char data) const { return indexOf(data, 1); }
unsigned IString::includes(const IStringTest& test) const { return indexOf(test, 1); }

IBase::Boolean IString::isAlphanumeric() const { return buffer()->isAlphanumeric(); }
IBase::Boolean IString::isAlphabetic() const { return buffer()->isAlphabetic(); }
IBase::Boolean IString::isASCII() const { return buffer()->isASCII(); }
IBase::Boolean IString::isControl() const { return buffer()->isControl(); }
IBase::Boolean IString::isDigits() const { return buffer()->isDigits(); }
IBase::Boolean IString::isGraphic() const { return buffer()->isGraphic(); }
// hexToChars() depends on this check, because hexValue() does none of its own and would turn 'G'
// into 16.
IBase::Boolean IString::isHexDigits() const { return buffer()->isHexDigits(); }
IBase::Boolean IString::isLowerCase() const { return buffer()->isLowerCase(); }
IBase::Boolean IString::isPrintable() const { return buffer()->isPrintable(); }
IBase::Boolean IString::isPunctuation() const { return buffer()->isPunctuation(); }
IBase::Boolean IString::isUpperCase() const { return buffer()->isUpperCase(); }
IBase::Boolean IString::isWhiteSpace() const { return buffer()->isWhiteSpace(); }

IBase::Boolean IString::isBinaryDigits() const {
  // True when no character other than 0 and 1 is found; "0120" fails at position 3.
  // binaryToChars() relies on this before it subtracts '0' from each digit.
  return indexOfAnyBut("01", 1) == 0;
}

IBase::Boolean IString::isDBCS() const { return buffer()->isDBCS(); }
IBase::Boolean IString::isSBCS() const { return buffer()->isSBCS(); }
IBase::Boolean IString::isValidDBCS() const { return buffer()->isValidDBCS(); }
IBase::Boolean IString::includesDBCS() const { return buffer()->includesDBCS(); }
IBase::Boolean IString::includesSBCS() const { return buffer()->includesSBCS(); }

IString::CharType IString::charType(unsigned position) const {
  // The cast keeps the number as it is, so CharType must give each number the same meaning as the
  // buffer does.
  return static_cast<CharType>(buffer()->charType(position));
}

IBase::Boolean IString::isLike(const IString& pattern, char zeroOrMore, char anyChar) const {
  return isLikeBlock(pattern, pattern.length(), zeroOrMore, anyChar);
}

// A null pattern counts as empty and so matches only an empty string.
IBase::Boolean IString::isLike(const char* pattern, char zeroOrMore, char anyChar) const {
  return isLikeBlock(pattern, lengthOf(pattern), zeroOrMore, anyChar);
}

// Matches byte for byte. A restart point r (the pattern index after the
// last zeroOrMore, 0 for none) lets a failed attempt begin again one string
// character later; zeroOrMore is tested first, so it wins when both
// wildcards are the same character.
IBase::Boolean IString::isLikeBlock(const char* pattern, unsigned patternLength, char zeroOrMore, char anyChar) const {
  // A shortcut: the loop would also accept a string equal to its pattern, since each wildcard can
  // stand for its own character.
  if (buffer()->compare(pattern, patternLength) == IBuffer::equal)
    return true;
  const char* text = *this;
  unsigned textLength = length();
  // i and j count the string and pattern characters used so far. The index after a zeroOrMore is
  // at least 1, so restart can use 0 for none.
  unsigned i = 0, j = 0, restart = 0;
  while (j < patternLength) {
    char c = pattern[j++];
    if (c == zeroOrMore) {
      // A trailing zeroOrMore takes whatever is left of the string, even nothing.
      if (j == patternLength)
        return true;
      // Only the latest zeroOrMore is kept: the part before it matched as early as possible, so
      // retrying an earlier one could not leave more of the string to work with.
      restart = j;
      continue;
    }
    // The pattern still needs a character and the string has none. A later restart would have even
    // fewer, so none is tried.
    if (i == textLength)
      return false;
    char s = text[i++];
    if (c == anyChar || c == s) {
      // A matching last pattern character only ends the match when the
      // string ends with it too; after a zeroOrMore, try further on.
      if (restart == 0 || j != patternLength || i == textLength)
        continue;
    }
    if (restart == 0)
      return false;
    // The attempt used j - restart characters of each, the failing one included. For "*ab" on
    // "aab" it fails with i = 2, j = 3, restart = 1, so i becomes 1 and the second try matches.
    i = i + restart + 1 - j; // one past where the failed attempt began
    j = restart;
  }
  // Without a zeroOrMore the pattern can run out first: "ab" on "abc" stops with i = 2 of 3 and
  // fails.
  return i >= textLength;
}
