// ibuffer1.cpp: the single-byte buffer's searches and character tests.
//
// Positions are 1-based; 0 answers "not found". Every forward search starts
// from startSearch and every backward search from startBackSearch (ibuffer.cpp),
// so that the rules for a start of 0 or beyond the text live in one place.
#include <ibuffer.hpp>
#include <istrtest.hpp>

#include <cctype>
#include <cstring>

namespace {

// A character set given as a block, as a table of 256 membership flags.
struct ByteSet {
  bool member[256] = {};
  ByteSet(const char* set, unsigned length) {
    for (unsigned i = 0; i < length; ++i)
      member[static_cast<unsigned char>(set[i])] = true;
  }
  bool has(char c) const { return member[static_cast<unsigned char>(c)]; }
};

unsigned char byteAt(const char* text, unsigned position) {
  return static_cast<unsigned char>(text[position - 1]);
}

// The character classes of the twelve tests, as plain functions so that an
// IStringTest can hold them. They take the character as a value 0-255.
int alnumChar(int c) { return std::isalnum(c); }
int alphaChar(int c) { return std::isalpha(c); }
int asciiChar(int c) { return c < 0x80; }
int cntrlChar(int c) { return std::iscntrl(c); }
int digitChar(int c) { return std::isdigit(c); }
int graphChar(int c) { return std::isgraph(c); }
int xdigitChar(int c) { return std::isxdigit(c); }
int lowerChar(int c) { return std::islower(c); }
int printChar(int c) { return std::isprint(c); }
int punctChar(int c) { return std::ispunct(c); }
int upperChar(int c) { return std::isupper(c); }
int spaceChar(int c) { return std::isspace(c); }


// The first position from `from` (0: none) to len, and the last from `from`
// down to 1, at which hit(position) holds; 0 when there is none.
template <class Hit>
unsigned firstHit(unsigned from, unsigned len, Hit hit) {
  for (unsigned pos = from; pos != 0 && pos <= len; ++pos)
    if (hit(pos))
      return pos;
  return 0;
}

template <class Hit>
unsigned lastHit(unsigned from, Hit hit) {
  for (unsigned pos = from; pos >= 1; --pos)
    if (hit(pos))
      return pos;
  return 0;
}

unsigned offsetOf(const void* hit, const char* text) {
  return hit ? static_cast<unsigned>(static_cast<const char*>(hit) - text) + 1 : 0;
}

} // namespace

unsigned IBuffer::indexOf(const char* data, unsigned dataLength, unsigned start) const {
  if (dataLength == 0)
    return 0;
  if (dataLength == 1)
    return IBuffer::indexOfAnyOf(data, 1, start);
  unsigned from = IBuffer::startSearch(start, dataLength);
  if (from == 0)
    return 0;
  const char* text = contents();
  return offsetOf(memmem(text + from - 1, length() - from + 1, data, dataLength), text);
}

unsigned IBuffer::indexOf(const IStringTest& test, unsigned start) const {
  return indexOfAnyOf(test, start);
}

unsigned IBuffer::indexOfAnyOf(const char* set, unsigned setLength, unsigned start) const {
  unsigned from = IBuffer::startSearch(start, 1);
  if (from == 0 || setLength == 0)
    return 0;
  const char* text = contents();
  if (setLength == 1)
    return offsetOf(std::memchr(text + from - 1, set[0], length() - from + 1), text);
  ByteSet members(set, setLength);
  return firstHit(from, length(), [&](unsigned pos) { return members.has(text[pos - 1]); });
}

unsigned IBuffer::indexOfAnyOf(const IStringTest& test, unsigned start) const {
  const char* text = contents();
  return firstHit(IBuffer::startSearch(start, 1), length(), [&](unsigned pos) { return test.test(byteAt(text, pos)); });
}

unsigned IBuffer::indexOfAnyBut(const char* set, unsigned setLength, unsigned start) const {
  unsigned from = IBuffer::startSearch(start, 1);
  if (from == 0 || setLength == 0)
    return from; // no character is in an empty set
  const char* text = contents();
  ByteSet members(set, setLength);
  return firstHit(from, length(), [&](unsigned pos) { return !members.has(text[pos - 1]); });
}

unsigned IBuffer::indexOfAnyBut(const IStringTest& test, unsigned start) const {
  const char* text = contents();
  return firstHit(IBuffer::startSearch(start, 1), length(), [&](unsigned pos) { return !test.test(byteAt(text, pos)); });
}

unsigned IBuffer::lastIndexOf(const char* data, unsigned dataLength, unsigned start) const {
  if (dataLength == 0)
    return 0;
  if (dataLength == 1)
    return IBuffer::lastIndexOfAnyOf(data, 1, start);
  // startBackSearch keeps the data within the text from every earlier start.
  const char* text = contents();
  return lastHit(IBuffer::startBackSearch(start, dataLength),
                 [&](unsigned pos) { return std::memcmp(text + pos - 1, data, dataLength) == 0; });
}

unsigned IBuffer::lastIndexOf(const IStringTest& test, unsigned start) const {
  return lastIndexOfAnyOf(test, start);
}

unsigned IBuffer::lastIndexOfAnyOf(const char* set, unsigned setLength, unsigned start) const {
  unsigned from = IBuffer::startBackSearch(start, 1);
  if (from == 0 || setLength == 0)
    return 0;
  const char* text = contents();
  if (setLength == 1)
    return offsetOf(memrchr(text, set[0], from), text);
  ByteSet members(set, setLength);
  return lastHit(from, [&](unsigned pos) { return members.has(text[pos - 1]); });
}

unsigned IBuffer::lastIndexOfAnyOf(const IStringTest& test, unsigned start) const {
  const char* text = contents();
  return lastHit(IBuffer::startBackSearch(start, 1), [&](unsigned pos) { return test.test(byteAt(text, pos)); });
}

unsigned IBuffer::lastIndexOfAnyBut(const char* set, unsigned setLength, unsigned start) const {
  unsigned from = IBuffer::startBackSearch(start, 1);
  if (from == 0 || setLength == 0)
    return from;
  const char* text = contents();
  ByteSet members(set, setLength);
  return lastHit(from, [&](unsigned pos) { return !members.has(text[pos - 1]); });
}

unsigned IBuffer::lastIndexOfAnyBut(const IStringTest& test, unsigned start) const {
  const char* text = contents();
  return lastHit(IBuffer::startBackSearch(start, 1), [&](unsigned pos) { return !test.test(byteAt(text, pos)); });
}

// The character tests: every character passes, found through the virtual
// indexOfAnyBut so that a double-byte buffer steps by characters.
IBase::Boolean IBuffer::isAlphanumeric() const { return indexOfAnyBut(IStringTest(alnumChar), 1) == 0; }
IBase::Boolean IBuffer::isAlphabetic() const { return indexOfAnyBut(IStringTest(alphaChar), 1) == 0; }
IBase::Boolean IBuffer::isASCII() const { return indexOfAnyBut(IStringTest(asciiChar), 1) == 0; }
IBase::Boolean IBuffer::isControl() const { return indexOfAnyBut(IStringTest(cntrlChar), 1) == 0; }
IBase::Boolean IBuffer::isDigits() const { return indexOfAnyBut(IStringTest(digitChar), 1) == 0; }
IBase::Boolean IBuffer::isGraphic() const { return indexOfAnyBut(IStringTest(graphChar), 1) == 0; }
IBase::Boolean IBuffer::isHexDigits() const { return indexOfAnyBut(IStringTest(xdigitChar), 1) == 0; }
IBase::Boolean IBuffer::isLowerCase() const { return indexOfAnyBut(IStringTest(lowerChar), 1) == 0; }
IBase::Boolean IBuffer::isPrintable() const { return indexOfAnyBut(IStringTest(printChar), 1) == 0; }
IBase::Boolean IBuffer::isPunctuation() const { return indexOfAnyBut(IStringTest(punctChar), 1) == 0; }
IBase::Boolean IBuffer::isUpperCase() const { return indexOfAnyBut(IStringTest(upperChar), 1) == 0; }
IBase::Boolean IBuffer::isWhiteSpace() const { return indexOfAnyBut(IStringTest(spaceChar), 1) == 0; }
