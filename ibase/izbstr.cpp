// izbstr.cpp: IZeroBasedString, the zero-based face of IString.
#include <izbstr.hpp>
#include <istrtest.hpp>

// Lets callers count characters from 0 on a string whose base class counts them from 1. Each
// method that takes a character position converts it, calls the IString method of the same name,
// and converts the result back if that is a position too. Lengths, counts, pad characters and word
// numbers are not positions and pass through unchanged. Editing methods change the object in
// place, while the static forms work on a copy and leave their argument alone.
IZeroBasedString::IZeroBasedString(const IString& string) : IString(string) {}

// ---- searches ----
unsigned IZeroBasedString::indexOf(const IString& data, unsigned start) const {
  // The result is converted whether or not there was a match, so callers see the converted form of
  // IString's not-found value, not that value itself.
  return oneToZeroBased(IString::indexOf(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::indexOf(const char* data, unsigned start) const {
  return oneToZeroBased(IString::indexOf(data, zeroToOneBased(start)));
}
// In "banana", a search for 'n' from 0 starts at IString's position 1, finds 3 and returns 2. To
// go on, pass the last result plus one: from 3 the search starts at 4, finds 5 and returns 4.
unsigned IZeroBasedString::indexOf(char data, unsigned start) const {
  return oneToZeroBased(IString::indexOf(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::indexOf(const IStringTest& test, unsigned start) const {
  return oneToZeroBased(IString::indexOf(test, zeroToOneBased(start)));
}
// Finds the first character that is not in data; the positions are converted as in indexOf.
// Skipping 'a' in "aab" finds IString's position 3 and returns 2.
unsigned IZeroBasedString::indexOfAnyBut(const IString& data, unsigned start) const {
  return oneToZeroBased(IString::indexOfAnyBut(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::indexOfAnyBut(const char* data, unsigned start) const {
  return oneToZeroBased(IString::indexOfAnyBut(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::indexOfAnyBut(char data, unsigned start) const {
  return oneToZeroBased(IString::indexOfAnyBut(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::indexOfAnyBut(const IStringTest& test, unsigned start) const {
  return oneToZeroBased(IString::indexOfAnyBut(test, zeroToOneBased(start)));
}
// Here data is a set of characters, not a sequence to match. Looking for any of "nb" in "banana"
// matches the first character and returns 0, so a result of 0 is a hit and must not be tested as
// false.
unsigned IZeroBasedString::indexOfAnyOf(const IString& data, unsigned start) const {
  return oneToZeroBased(IString::indexOfAnyOf(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::indexOfAnyOf(const char* data, unsigned start) const {
  return oneToZeroBased(IString::indexOfAnyOf(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::indexOfAnyOf(char data, unsigned start) const {
  return oneToZeroBased(IString::indexOfAnyOf(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::indexOfAnyOf(const IStringTest& test, unsigned start) const {
  return oneToZeroBased(IString::indexOfAnyOf(test, zeroToOneBased(start)));
}
// The search runs backward, and start is converted in the same way. In "banana", looking for 'a'
// from 4 starts at IString's position 5, finds 4 and returns 3.
unsigned IZeroBasedString::lastIndexOf(const IString& data, unsigned start) const {
  return oneToZeroBased(IString::lastIndexOf(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::lastIndexOf(const char* data, unsigned start) const {
  return oneToZeroBased(IString::lastIndexOf(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::lastIndexOf(char data, unsigned start) const {
  return oneToZeroBased(IString::lastIndexOf(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::lastIndexOf(const IStringTest& test, unsigned start) const {
  return oneToZeroBased(IString::lastIndexOf(test, zeroToOneBased(start)));
}
unsigned IZeroBasedString::lastIndexOfAnyBut(const IString& data, unsigned start) const {
  return oneToZeroBased(IString::lastIndexOfAnyBut(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::lastIndexOfAnyBut(const char* data, unsigned start) const {
  return oneToZeroBased(IString::lastIndexOfAnyBut(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::lastIndexOfAnyBut(char data, unsigned start) const {
  return oneToZeroBased(IString::lastIndexOfAnyBut(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::lastIndexOfAnyBut(const IStringTest& test, unsigned start) const {
  return oneToZeroBased(IString::lastIndexOfAnyBut(test, zeroToOneBased(start)));
}
unsigned IZeroBasedString::lastIndexOfAnyOf(const IString& data, unsigned start) const {
  return oneToZeroBased(IString::lastIndexOfAnyOf(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::lastIndexOfAnyOf(const char* data, unsigned start) const {
  return oneToZeroBased(IString::lastIndexOfAnyOf(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::lastIndexOfAnyOf(char data, unsigned start) const {
  return oneToZeroBased(IString::lastIndexOfAnyOf(data, zeroToOneBased(start)));
}
unsigned IZeroBasedString::lastIndexOfAnyOf(const IStringTest& test, unsigned start) const {
  return oneToZeroBased(IString::lastIndexOfAnyOf(test, zeroToOneBased(start)));
}
// Only start is converted. The result is a number of matches, and shifting it would turn two
// matches into one.
unsigned IZeroBasedString::occurrencesOf(const IString& data, unsigned start) const {
  return IString::occurrencesOf(data, zeroToOneBased(start));
}
unsigned IZeroBasedString::occurrencesOf(const char* data, unsigned start) const {
  return IString::occurrencesOf(data, zeroToOneBased(start));
}
unsigned IZeroBasedString::occurrencesOf(char data, unsigned start) const {
  return IString::occurrencesOf(data, zeroToOneBased(start));
}
unsigned IZeroBasedString::occurrencesOf(const IStringTest& test, unsigned start) const {
  return IString::occurrencesOf(test, zeroToOneBased(start));
}

// ---- indexing ----

char IZeroBasedString::operator[](unsigned int index) const {
  // The IString qualifier is essential here and in the other forwarding methods: without it the
  // call would come back to this class, converting the index again each time.
  return IString::operator[](zeroToOneBased(index));
}

// Returns the base's reference rather than a copy, so that an assignment through the index changes
// this string.
char& IZeroBasedString::operator[](unsigned int index) {
  return IString::operator[](zeroToOneBased(index));
}

// The result describes the character and is no position, so it is not converted back.
IString::CharType IZeroBasedString::charType(unsigned index) const {
  return IString::charType(zeroToOneBased(index));
}

// ---- editing ----

IZeroBasedString IZeroBasedString::subString(unsigned start) const {
  // The base's result is turned into an IZeroBasedString on return, so that further calls on it
  // still count from 0.
  return IString::subString(zeroToOneBased(start));
}

// length is a number of characters and stays as it is. subString(2, 3) of "abcdef" asks IString
// for three characters from position 3 and gives "cde".
IZeroBasedString IZeroBasedString::subString(unsigned start, unsigned length, char padCharacter) const {
  return IString::subString(zeroToOneBased(start), length, padCharacter);
}

// Returns *this, not the base's result, so that chained calls keep counting from 0; an IString
// reference would switch the chain to counting from 1.
IZeroBasedString& IZeroBasedString::remove(unsigned start) {
  IString::remove(zeroToOneBased(start));
  return *this;
}

// remove(1, 2) on "abcd" becomes a removal of two characters from IString's position 2 and leaves
// "ad".
IZeroBasedString& IZeroBasedString::remove(unsigned start, unsigned count) {
  IString::remove(zeroToOneBased(start), count);
  return *this;
}

IZeroBasedString& IZeroBasedString::insert(const IString& text, unsigned index, char padCharacter) {
  IString::insert(text, zeroToOneBased(index), padCharacter);
  return *this;
}

// Replaces characters rather than pushing them along: "XY" laid over "abcd" at 1 goes to IString's
// position 2 and gives "aXYd".
IZeroBasedString& IZeroBasedString::overlay(const IString& text, unsigned position, char padCharacter) {
  IString::overlay(text, zeroToOneBased(position), padCharacter);
  return *this;
}

IZeroBasedString& IZeroBasedString::insert(const char* text, unsigned index, char padCharacter) {
  IString::insert(text, zeroToOneBased(index), padCharacter);
  return *this;
}

IZeroBasedString& IZeroBasedString::overlay(const char* text, unsigned position, char padCharacter) {
  IString::overlay(text, zeroToOneBased(position), padCharacter);
  return *this;
}

// count is passed on unshifted, since only start is a position. The four forms differ just in
// which arguments are char pointers, each going to IString as it came.
IZeroBasedString& IZeroBasedString::change(const IString& pattern, const IString& replacement, unsigned start, unsigned count) {
  IString::change(pattern, replacement, zeroToOneBased(start), count);
  return *this;
}

IZeroBasedString& IZeroBasedString::change(const IString& pattern, const char* replacement, unsigned start, unsigned count) {
  IString::change(pattern, replacement, zeroToOneBased(start), count);
  return *this;
}

IZeroBasedString& IZeroBasedString::change(const char* pattern, const IString& replacement, unsigned start, unsigned count) {
  IString::change(pattern, replacement, zeroToOneBased(start), count);
  return *this;
}

IZeroBasedString& IZeroBasedString::change(const char* pattern, const char* replacement, unsigned start, unsigned count) {
  IString::change(pattern, replacement, zeroToOneBased(start), count);
  return *this;
}

// ---- static forms ----

IZeroBasedString IZeroBasedString::remove(const IString& string, unsigned start) {
  // The static forms pass start on unconverted, because the member they call converts it.
  // Converting here as well would turn a start of 0 into 2 instead of 1.
  IZeroBasedString copy(string);
  return copy.remove(start);
}

IZeroBasedString IZeroBasedString::remove(const IString& string, unsigned start, unsigned count) {
  IZeroBasedString copy(string);
  return copy.remove(start, count);
}

IZeroBasedString IZeroBasedString::insert(const IString& string, const IString& text, unsigned index, char padCharacter) {
  IZeroBasedString copy(string);
  // The member returns a reference to the local copy; returning by value copies the string out
  // before that local is destroyed.
  return copy.insert(text, index, padCharacter);
}

IZeroBasedString IZeroBasedString::overlay(const IString& string, const IString& text, unsigned position, char padCharacter) {
  IZeroBasedString copy(string);
  return copy.overlay(text, position, padCharacter);
}

IZeroBasedString IZeroBasedString::insert(const IString& string, const char* text, unsigned index, char padCharacter) {
  IZeroBasedString copy(string);
  return copy.insert(text, index, padCharacter);
}

IZeroBasedString IZeroBasedString::overlay(const IString& string, const char* text, unsigned position, char padCharacter) {
  IZeroBasedString copy(string);
  return copy.overlay(text, position, padCharacter);
}

IZeroBasedString IZeroBasedString::change(const IString& string, const IString& pattern, const IString& replacement, unsigned start,
                                          unsigned count) {
  IZeroBasedString copy(string);
  return copy.change(pattern, replacement, start, count);
}

IZeroBasedString IZeroBasedString::change(const IString& string, const IString& pattern, const char* replacement, unsigned start,
                                          unsigned count) {
  IZeroBasedString copy(string);
  return copy.change(pattern, replacement, start, count);
}

IZeroBasedString IZeroBasedString::change(const IString& string, const char* pattern, const IString& replacement, unsigned start,
                                          unsigned count) {
  IZeroBasedString copy(string);
  return copy.change(pattern, replacement, start, count);
}

IZeroBasedString IZeroBasedString::change(const IString& string, const char* pattern, const char* replacement, unsigned start,
                                          unsigned count) {
  IZeroBasedString copy(string);
  return copy.change(pattern, replacement, start, count);
}

// ---- words ----

unsigned IZeroBasedString::indexOfWord(unsigned n) const {
  // n numbers a word, so it keeps IString's own counting, while the result is a character
  // position. For the second word of "ab cd", IString gives 4 and this returns 3, which subString
  // here can take directly.
  return oneToZeroBased(IString::indexOfWord(n));
}

// startWord is a word number like n above and is not shifted; only the position found is
// converted.
unsigned IZeroBasedString::indexOfPhrase(const IString& phrase, unsigned startWord) const {
  return oneToZeroBased(IString::indexOfPhrase(phrase, startWord));
}
