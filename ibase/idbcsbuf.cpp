// idbcsbuf.cpp: the double-byte string buffer.
//
// Character types: scanning from the first byte, a lead byte that is not the
// second byte of a character is type 1, the byte after it type 2, every other
// byte type 0. The scan always starts at the first byte, because a second
// byte may have any value, lead values included.
#include <idbcsbuf.hpp>
#include <istrtest.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace {

bool leadByte(char byte) {
  return IDBCSBuffer::isLeadByte(byte);
}

// The type of the byte at the 1-based position of a text of len bytes.
int typeAt(const char* text, unsigned len, unsigned position) {
  if (position == 0 || position > len)
    return 0;
  unsigned pos = 1;
  while (pos < position)
    pos += leadByte(text[pos - 1]) ? 2 : 1;
  if (pos > position)
    return 2;
  return leadByte(text[position - 1]) ? 1 : 0;
}

// Bytes in the character at the 0-based index of a block of len bytes: a
// lead byte with no byte after it in the block stands alone, so that nothing
// is read beyond the block.
unsigned lengthAt(const char* block, unsigned len, unsigned index) {
  return (leadByte(block[index]) && index + 1 < len) ? 2 : 1;
}

// A character set read as characters: single bytes and two-byte characters.
class CharacterSet {
public:
  CharacterSet(const char* set, unsigned len) {
    for (unsigned i = 0; i < len;) {
      unsigned n = lengthAt(set, len, i);
      if (n == 1)
        single_[static_cast<unsigned char>(set[i])] = true;
      else
        pairs_.emplace_back(set[i], set[i + 1]);
      i += n;
    }
  }
  // Whether the character of n bytes at the address is in the set.
  bool has(const char* character, unsigned n) const {
    if (n == 1)
      return single_[static_cast<unsigned char>(character[0])];
    return std::find(pairs_.begin(), pairs_.end(), std::pair(character[0], character[1])) != pairs_.end();
  }

private:
  bool single_[256] = {};
  std::vector<std::pair<char, char>> pairs_;
};

unsigned char byteAt(const char* text, unsigned position) {
  return static_cast<unsigned char>(text[position - 1]);
}

} // namespace

IDBCSBuffer::IDBCSBuffer(unsigned length) : IBuffer(length) {}

bool IDBCSBuffer::isLeadByte(char byte) {
  return dbcsTable[static_cast<unsigned char>(byte)] != 0;
}

unsigned IDBCSBuffer::charLength(unsigned index) const {
  return lengthAt(contents(), length(), index);
}

std::vector<unsigned> IDBCSBuffer::charStarts(unsigned upTo) const {
  std::vector<unsigned> starts;
  for (unsigned pos = 1; pos <= upTo; pos += charLength(pos - 1))
    starts.push_back(pos);
  return starts;
}

IBase::Boolean IDBCSBuffer::isLeadByteAt(unsigned position) const {
  return position >= 1 && position <= length() && leadByte(contents()[position - 1]);
}

IBase::Boolean IDBCSBuffer::isAfterDBCS(unsigned position) const {
  return position >= 3 && charType(position - 1) == 2;
}

IBuffer::CharType IDBCSBuffer::charType(unsigned position) const {
  return static_cast<CharType>(typeAt(contents(), length(), position));
}

const char* IDBCSBuffer::next(const char* character) const {
  return character + (leadByte(*character) ? 2 : 1);
}

char* IDBCSBuffer::next(char* character) const {
  return character + (leadByte(*character) ? 2 : 1);
}

// ---- double-byte queries ----

IBase::Boolean IDBCSBuffer::isSBCS() const {
  const char* text = contents();
  return std::none_of(text, text + length(), [](char c) { return leadByte(c); });
}

IBase::Boolean IDBCSBuffer::isDBCS() const {
  const char* text = contents();
  for (unsigned i = 0, len = length(); i < len; i += 2)
    if (!leadByte(text[i]))
      return false;
  return true;
}

IBase::Boolean IDBCSBuffer::isValidDBCS() const {
  // The byte after a lead byte in the last position is the terminating zero.
  const char* text = contents();
  for (unsigned i = 0, len = length(); i < len;) {
    if (!leadByte(text[i])) {
      ++i;
      continue;
    }
    if (text[i + 1] == '\0')
      return false;
    i += 2;
  }
  return true;
}

IBase::Boolean IDBCSBuffer::includesDBCS() const { return !isSBCS(); }
IBase::Boolean IDBCSBuffer::includesSBCS() const { return !isDBCS(); }

// ---- where searches start ----

unsigned IDBCSBuffer::startSearch(unsigned start, unsigned searchLength) const {
  unsigned pos = IBuffer::startSearch(start, searchLength);
  if (pos != 0 && charType(pos) == 2 && ++pos > length())
    return 0;
  return pos;
}

unsigned IDBCSBuffer::startBackSearch(unsigned start, unsigned searchLength) const {
  unsigned pos = IBuffer::startBackSearch(start, searchLength);
  if (pos != 0 && charType(pos) == 2)
    --pos;
  return pos;
}

// ---- forward searches: from character start to character start ----

namespace {

// The first character start at or after from (a character start) for which
// hit(position, bytes) holds; 0 when none.
template <class Hit>
unsigned scanForward(const IBuffer& buffer, unsigned from, Hit hit) {
  const char* text = buffer.contents();
  unsigned len = buffer.length();
  for (unsigned pos = from; pos != 0 && pos <= len;) {
    unsigned n = lengthAt(text, len, pos - 1);
    if (hit(pos, n))
      return pos;
    pos += n;
  }
  return 0;
}

} // namespace

unsigned IDBCSBuffer::indexOf(const char* data, unsigned dataLength, unsigned start) const {
  if (dataLength == 0)
    return 0;
  if (dataLength == 1)
    return indexOfAnyOf(data, 1, start);
  const char* text = contents();
  unsigned len = length();
  return scanForward(*this, startSearch(start, dataLength), [&](unsigned pos, unsigned) {
    return std::uint64_t(pos) - 1 + dataLength <= len && std::memcmp(text + pos - 1, data, dataLength) == 0;
  });
}

unsigned IDBCSBuffer::indexOfAnyOf(const char* set, unsigned setLength, unsigned start) const {
  if (setLength == 0)
    return 0;
  const char* text = contents();
  if (setLength == 1)
    return scanForward(*this, startSearch(start, 1), [&](unsigned pos, unsigned) { return text[pos - 1] == set[0]; });
  CharacterSet members(set, setLength);
  return scanForward(*this, startSearch(start, 1),
                     [&](unsigned pos, unsigned n) { return members.has(text + pos - 1, n); });
}

unsigned IDBCSBuffer::indexOfAnyOf(const IStringTest& test, unsigned start) const {
  const char* text = contents();
  return scanForward(*this, startSearch(start, 1),
                     [&](unsigned pos, unsigned) { return test.test(byteAt(text, pos)) != 0; });
}

unsigned IDBCSBuffer::indexOfAnyBut(const char* set, unsigned setLength, unsigned start) const {
  unsigned from = startSearch(start, 1);
  // No character is in an empty set, and none is only the lead byte of a set
  // of one byte: the first character answers at once.
  if (from == 0 || setLength == 0 || (setLength == 1 && leadByte(set[0])))
    return from;
  const char* text = contents();
  if (setLength == 1)
    return scanForward(*this, from, [&](unsigned pos, unsigned) { return text[pos - 1] != set[0]; });
  CharacterSet members(set, setLength);
  return scanForward(*this, from, [&](unsigned pos, unsigned n) { return !members.has(text + pos - 1, n); });
}

unsigned IDBCSBuffer::indexOfAnyBut(const IStringTest& test, unsigned start) const {
  const char* text = contents();
  return scanForward(*this, startSearch(start, 1),
                     [&](unsigned pos, unsigned) { return test.test(byteAt(text, pos)) == 0; });
}

// ---- backward searches: from character start back to character start ----

namespace {

// The last character start at or before from (a character start) for which
// hit(position, bytes) holds; 0 when none.
template <class Hit>
unsigned scanBackward(const std::vector<unsigned>& starts, const IBuffer& buffer, Hit hit) {
  const char* text = buffer.contents();
  unsigned len = buffer.length();
  for (auto it = starts.rbegin(); it != starts.rend(); ++it)
    if (hit(*it, lengthAt(text, len, *it - 1)))
      return *it;
  return 0;
}

} // namespace

unsigned IDBCSBuffer::lastIndexOf(const char* data, unsigned dataLength, unsigned start) const {
  if (dataLength == 0)
    return 0;
  if (dataLength == 1)
    return lastIndexOfAnyOf(data, 1, start);
  const char* text = contents();
  // startBackSearch keeps the data within the text from every earlier start.
  return scanBackward(charStarts(startBackSearch(start, dataLength)), *this, [&](unsigned pos, unsigned) {
    return std::memcmp(text + pos - 1, data, dataLength) == 0;
  });
}

unsigned IDBCSBuffer::lastIndexOf(const IStringTest& test, unsigned start) const {
  return lastIndexOfAnyOf(test, start);
}

unsigned IDBCSBuffer::lastIndexOfAnyOf(const char* set, unsigned setLength, unsigned start) const {
  if (setLength == 0)
    return 0;
  const char* text = contents();
  auto starts = charStarts(startBackSearch(start, 1));
  if (setLength == 1)
    return scanBackward(starts, *this, [&](unsigned pos, unsigned) { return text[pos - 1] == set[0]; });
  CharacterSet members(set, setLength);
  return scanBackward(starts, *this, [&](unsigned pos, unsigned n) { return members.has(text + pos - 1, n); });
}

unsigned IDBCSBuffer::lastIndexOfAnyOf(const IStringTest& test, unsigned start) const {
  const char* text = contents();
  return scanBackward(charStarts(startBackSearch(start, 1)), *this,
                      [&](unsigned pos, unsigned) { return test.test(byteAt(text, pos)) != 0; });
}

unsigned IDBCSBuffer::lastIndexOfAnyBut(const char* set, unsigned setLength, unsigned start) const {
  unsigned from = startBackSearch(start, 1);
  if (from == 0 || setLength == 0 || (setLength == 1 && leadByte(set[0])))
    return from;
  const char* text = contents();
  auto starts = charStarts(from);
  if (setLength == 1)
    return scanBackward(starts, *this, [&](unsigned pos, unsigned) { return text[pos - 1] != set[0]; });
  CharacterSet members(set, setLength);
  return scanBackward(starts, *this, [&](unsigned pos, unsigned n) { return !members.has(text + pos - 1, n); });
}

unsigned IDBCSBuffer::lastIndexOfAnyBut(const IStringTest& test, unsigned start) const {
  const char* text = contents();
  return scanBackward(charStarts(startBackSearch(start, 1)), *this,
                      [&](unsigned pos, unsigned) { return test.test(byteAt(text, pos)) == 0; });
}

// ---- edits: the single-byte edit, then the seams repaired ----

namespace {

// Puts the pad in place of the result's last byte when that byte is the
// first byte of a character cut in two. The result is a new buffer.
void padCutEnd(IBuffer* result, char pad) {
  unsigned len = result->length();
  if (len != 0 && typeAt(result->contents(), len, len) == 1)
    result->contents()[len - 1] = pad;
}

} // namespace

IBuffer* IDBCSBuffer::subString(unsigned start, unsigned len, char pad) {
  IBuffer* result = IBuffer::subString(start, len, pad);
  if (result->length() == 0)
    return result;
  if (start == 0)
    start = 1;
  if (start <= length() && charType(start) == 2)
    result->contents()[0] = pad;
  padCutEnd(result, pad);
  return result;
}

IBuffer* IDBCSBuffer::remove(unsigned start, unsigned count) {
  unsigned from = start == 0 ? 1 : start;
  unsigned len = length();
  if (count == 0 || from > len)
    return addRef();
  unsigned end = static_cast<unsigned>(std::min<std::uint64_t>(len, std::uint64_t(from) - 1 + count));
  bool blankBefore = from > 1 && charType(from - 1) == 1;
  bool blankAfter = end < len && charType(end + 1) == 2;
  IBuffer* result = IBuffer::remove(start, count);
  if (blankBefore)
    result->contents()[from - 2] = ' ';
  if (blankAfter)
    result->contents()[from - 1] = ' ';
  return result;
}

IBuffer* IDBCSBuffer::overlay(const char* data, unsigned dataLength, unsigned position, char pad) {
  unsigned pos = position == 0 ? 1 : position;
  unsigned len = length();
  if (dataLength == 0 && pos <= len + 1)
    return addRef(); // an empty overlay within the text changes nothing
  bool padBefore = pos <= len + 1 && pos > 1 && charType(pos - 1) == 1;
  std::uint64_t after = std::uint64_t(pos) + dataLength; // first byte after the overlaid range
  bool padAfter = after <= len && charType(static_cast<unsigned>(after)) == 2;
  IBuffer* result = IBuffer::overlay(data, dataLength, position, pad);
  if (padBefore)
    result->contents()[pos - 2] = pad;
  if (padAfter)
    result->contents()[after - 1] = pad;
  return result;
}

IBuffer* IDBCSBuffer::insert(const char* data, unsigned dataLength, unsigned index, char pad) {
  // Never insert between the two bytes of a character: go before it.
  if (index >= 1 && index <= length() && charType(index) == 1)
    --index;
  return IBuffer::insert(data, dataLength, index, pad);
}

IBuffer* IDBCSBuffer::leftJustify(unsigned width, char pad) {
  if (width == length())
    return addRef();
  IBuffer* result = IBuffer::leftJustify(width, pad);
  padCutEnd(result, pad);
  return result;
}

IBuffer* IDBCSBuffer::rightJustify(unsigned width, char pad) {
  unsigned len = length();
  IBuffer* result = IBuffer::rightJustify(width, pad);
  if (width > 0 && width < len && charType(len - width + 1) == 2)
    result->contents()[0] = pad;
  return result;
}

IBuffer* IDBCSBuffer::center(unsigned width, char pad) {
  unsigned len = length();
  if (width == len)
    return addRef();
  IBuffer* result;
  if (width > len) {
    result = IBuffer::center(width, pad);
  } else {
    unsigned first = (len - width) / 2 + 1;
    if (charType(first) == 2)
      --first; // keep the character whose second byte it is whole
    result = newBuffer(contents() + first - 1, width, nullptr, 0, nullptr, 0, pad);
  }
  padCutEnd(result, pad);
  return result;
}

// The result of a strip: a double-byte character whose first byte is the
// last one kept by a strip of trailing characters stays whole.
IBuffer* IDBCSBuffer::keepWhole(unsigned first, unsigned last, IString::StripMode mode) {
  if (mode != IString::leading && last != 0 && last < length() && isLeadByteAt(last))
    ++last;
  return keepRange(first, last);
}

IBuffer* IDBCSBuffer::strip(const char* set, unsigned setLength, IString::StripMode mode) {
  if (setLength == 0 || length() == 0)
    return addRef();
  unsigned first = mode == IString::trailing ? 1 : indexOfAnyBut(set, setLength, 1);
  unsigned last = mode == IString::leading ? length() : lastIndexOfAnyBut(set, setLength, length());
  return keepWhole(first, last, mode);
}

IBuffer* IDBCSBuffer::strip(const IStringTest& test, IString::StripMode mode) {
  if (length() == 0)
    return addRef();
  unsigned first = mode == IString::trailing ? 1 : indexOfAnyBut(test, 1);
  unsigned last = mode == IString::leading ? length() : lastIndexOfAnyBut(test, length());
  return keepWhole(first, last, mode);
}

// Case change of the single-byte characters only: a second byte in a-z or
// A-Z is part of a double-byte character and stays.
IBuffer* IDBCSBuffer::changeSingleByteCase(char low, char high, int shift) {
  auto qualifies = [&](char c) { return c >= low && c <= high; };
  const char* text = contents();
  unsigned len = length();
  unsigned first = 0;
  while (first < len && !(lengthAt(text, len, first) == 1 && qualifies(text[first])))
    first += lengthAt(text, len, first);
  if (first >= len)
    return addRef();
  IBuffer* result = privateBuffer();
  char* to = result->contents();
  for (unsigned i = first; i < len;) {
    unsigned n = lengthAt(to, len, i);
    if (n == 1 && qualifies(to[i]))
      to[i] = static_cast<char>(to[i] + shift);
    i += n;
  }
  return result;
}

IBuffer* IDBCSBuffer::upperCase() {
  return changeSingleByteCase('a', 'z', 'A' - 'a');
}

IBuffer* IDBCSBuffer::lowerCase() {
  return changeSingleByteCase('A', 'Z', 'a' - 'A');
}

IBuffer* IDBCSBuffer::reverse() {
  unsigned len = length();
  if (len < 2)
    return addRef();
  IBuffer* result = privateBuffer();
  char* text = result->contents();
  // Exchange the two bytes of every double-byte character, then reverse all
  // bytes: each character comes out whole and in order.
  for (unsigned i = 0; i < len;) {
    unsigned n = lengthAt(text, len, i);
    if (n == 2)
      std::swap(text[i], text[i + 1]);
    i += n;
  }
  std::reverse(text, text + len);
  return result;
}

IBuffer* IDBCSBuffer::translate(const char* input, unsigned inputLength, const char* output,
                                unsigned outputLength, char pad) {
  struct Entry {
    const char* from;
    unsigned fromLength;
    const char* to;
    unsigned toLength;
  };
  std::vector<Entry> entries;
  for (unsigned i = 0, o = 0; i < inputLength;) {
    Entry entry{input + i, lengthAt(input, inputLength, i), &pad, 1};
    if (o < outputLength) {
      entry.to = output + o;
      entry.toLength = lengthAt(output, outputLength, o);
      o += entry.toLength;
    }
    entries.push_back(entry);
    i += entry.fromLength;
  }

  struct Find {
    unsigned position;
    const Entry* entry;
  };
  std::vector<Find> finds;
  std::int64_t growth = 0;
  const char* text = contents();
  for (unsigned pos = indexOfAnyOf(input, inputLength, 1); pos != 0; pos = indexOfAnyOf(input, inputLength, pos + 1)) {
    unsigned n = charLength(pos - 1);
    auto entry = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) {
      return e.fromLength == n && std::memcmp(e.from, text + pos - 1, n) == 0;
    });
    if (entry == entries.end())
      continue;
    finds.push_back({pos, &*entry});
    growth += std::int64_t(entry->toLength) - entry->fromLength;
  }

  unsigned len = length();
  unsigned newLength = growth >= 0 ? checkAddition(len, static_cast<unsigned>(growth))
                                   : len - static_cast<unsigned>(-growth);
  if (newLength == 0)
    return emptyBuffer();
  IBuffer* result = allocate(newLength);
  char* to = result->contents();
  unsigned copied = 0; // bytes of this text already handled
  for (const Find& find : finds) {
    std::memcpy(to, text + copied, find.position - 1 - copied);
    to += find.position - 1 - copied;
    std::memcpy(to, find.entry->to, find.entry->toLength);
    to += find.entry->toLength;
    copied = find.position - 1 + find.entry->fromLength;
  }
  std::memcpy(to, text + copied, len - copied);
  return result;
}

IBuffer* IDBCSBuffer::allocate(unsigned length) const {
  return new (length) IDBCSBuffer(length);
}

const char* IDBCSBuffer::className() const {
  return "IDBCSBuffer";
}
