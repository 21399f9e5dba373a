// ibuffer2.cpp: the single-byte buffer's edits.
//
// Every edit returns a buffer that holds one use for the caller: this buffer
// again when nothing changes, or when this is the only user and the edit can
// be made in place; otherwise a new buffer built by newBuffer. A buffer that
// another string still uses is never written.
#include <ibuffer.hpp>
#include <istrtest.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

IBuffer* IBuffer::privateBuffer() {
  if (useCount() == 1)
    return addRef();
  return newBuffer(contents(), length(), nullptr, 0, nullptr, 0, ' ');
}

IBuffer* IBuffer::emptyBuffer() {
  return nullBuffer()->addRef();
}

IBuffer* IBuffer::subString(unsigned start, unsigned len, char pad) {
  if (start == 0)
    start = 1;
  unsigned have = length();
  unsigned kept = 0;
  if (start <= have)
    kept = std::min(len, have - start + 1);
  return newBuffer(contents() + (kept ? start - 1 : 0), kept, nullptr, len - kept, nullptr, 0, pad);
}

IBuffer* IBuffer::center(unsigned width, char pad) {
  unsigned len = length();
  if (width == len)
    return addRef();
  if (width < len)
    return newBuffer(contents() + (len - width) / 2, width, nullptr, 0, nullptr, 0, pad);
  unsigned left = (width - len) / 2;
  return newBuffer(nullptr, left, contents(), len, nullptr, width - len - left, pad);
}

IBuffer* IBuffer::change(const char* pattern, unsigned patternLength, const char* replacement,
                         unsigned replacementLength, unsigned start, unsigned count) {
  std::vector<unsigned> finds;
  if (patternLength != 0) {
    // indexOf is virtual, so a double-byte buffer finds only character starts.
    for (unsigned pos = indexOf(pattern, patternLength, start); pos != 0 && finds.size() < count;
         pos = indexOf(pattern, patternLength, pos + patternLength))
      finds.push_back(pos);
  }
  if (finds.empty())
    return addRef();

  if (patternLength == replacementLength) {
    IBuffer* result = privateBuffer();
    for (unsigned pos : finds)
      std::memcpy(result->contents() + pos - 1, replacement, replacementLength);
    return result;
  }

  unsigned len = length();
  unsigned found = static_cast<unsigned>(finds.size());
  unsigned newLength = replacementLength > patternLength
      ? checkAddition(len, checkMultiplication(found, replacementLength - patternLength))
      : len - found * (patternLength - replacementLength);
  if (newLength == 0)
    return emptyBuffer();

  IBuffer* result = allocate(newLength);
  const char* from = contents();
  char* to = result->contents();
  unsigned copied = 0; // characters of this buffer already handled
  for (unsigned pos : finds) {
    std::memcpy(to, from + copied, pos - 1 - copied);
    to += pos - 1 - copied;
    if (replacementLength != 0) // a null replacement text is empty
      std::memcpy(to, replacement, replacementLength);
    to += replacementLength;
    copied = pos - 1 + patternLength;
  }
  std::memcpy(to, from + copied, len - copied);
  return result;
}

IBuffer* IBuffer::copy(unsigned count) {
  unsigned len = length();
  if (len == 0 || count == 1)
    return addRef();
  if (count == 0)
    return emptyBuffer();
  unsigned total = checkMultiplication(len, count);
  IBuffer* result = allocate(total);
  char* to = result->contents();
  std::memcpy(to, contents(), len);
  // Double the part already written until the length is reached.
  for (unsigned written = len; written < total;) {
    unsigned step = std::min(written, total - written);
    std::memcpy(to + written, to, step);
    written += step;
  }
  return result;
}

IBuffer* IBuffer::insert(const char* data, unsigned dataLength, unsigned index, char pad) {
  unsigned len = length();
  if (index > len)
    return newBuffer(contents(), len, nullptr, index - len, data, dataLength, pad);
  if (dataLength == 0)
    return addRef();
  return newBuffer(contents(), index, data, dataLength, contents() + index, len - index, pad);
}

IBuffer* IBuffer::leftJustify(unsigned width, char pad) {
  unsigned len = length();
  if (width == len)
    return addRef();
  if (width < len)
    return newBuffer(contents(), width, nullptr, 0, nullptr, 0, pad);
  return newBuffer(contents(), len, nullptr, width - len, nullptr, 0, pad);
}

IBuffer* IBuffer::rightJustify(unsigned width, char pad) {
  unsigned len = length();
  if (width == len)
    return addRef();
  if (width < len)
    return newBuffer(contents() + len - width, width, nullptr, 0, nullptr, 0, pad);
  return newBuffer(nullptr, width - len, contents(), len, nullptr, 0, pad);
}

// The case change shared by upperCase and lowerCase: bytes from low to high
// move by shift; this buffer again when no byte qualifies.
IBuffer* IBuffer::changeCase(char low, char high, int shift) {
  const char* text = contents();
  unsigned len = length();
  unsigned first = 0;
  while (first < len && !(text[first] >= low && text[first] <= high))
    ++first;
  if (first == len)
    return addRef();
  IBuffer* result = privateBuffer();
  char* to = result->contents();
  for (unsigned i = first; i < len; ++i)
    if (to[i] >= low && to[i] <= high)
      to[i] = static_cast<char>(to[i] + shift);
  return result;
}

IBuffer* IBuffer::lowerCase() {
  return changeCase('A', 'Z', 'a' - 'A');
}

IBuffer* IBuffer::upperCase() {
  return changeCase('a', 'z', 'A' - 'a');
}

IBuffer* IBuffer::overlay(const char* data, unsigned dataLength, unsigned position, char pad) {
  if (position == 0)
    position = 1;
  unsigned len = length();
  if (position > len) {
    if (dataLength == 0 && position == len + 1)
      return addRef();
    return newBuffer(contents(), len, nullptr, position - 1 - len, data, dataLength, pad);
  }
  if (dataLength == 0)
    return addRef();
  std::uint64_t end = std::uint64_t(position) - 1 + dataLength; // characters up to the data's end
  unsigned tail = end < len ? len - static_cast<unsigned>(end) : 0;
  return newBuffer(contents(), position - 1, data, dataLength, contents() + len - tail, tail, pad);
}

IBuffer* IBuffer::remove(unsigned start, unsigned count) {
  if (start == 0)
    start = 1;
  unsigned len = length();
  if (count == 0 || start > len)
    return addRef();
  unsigned end = static_cast<unsigned>(std::min<std::uint64_t>(len, std::uint64_t(start) - 1 + count));
  return newBuffer(contents(), start - 1, contents() + end, len - end, nullptr, 0, ' ');
}

IBuffer* IBuffer::reverse() {
  if (length() < 2)
    return addRef();
  IBuffer* result = privateBuffer();
  std::reverse(result->contents(), result->contents() + result->length());
  return result;
}

// The result of a strip that keeps positions first to last (1-based): this
// buffer when that is all of it, the empty buffer when last < first.
IBuffer* IBuffer::keepRange(unsigned first, unsigned last) {
  if (first == 0 || last < first)
    return emptyBuffer();
  if (first == 1 && last == length())
    return addRef();
  return newBuffer(contents() + first - 1, last - first + 1, nullptr, 0, nullptr, 0, ' ');
}

IBuffer* IBuffer::strip(const char* set, unsigned setLength, IString::StripMode mode) {
  if (setLength == 0 || length() == 0)
    return addRef();
  unsigned first = mode == IString::trailing ? 1 : indexOfAnyBut(set, setLength, 1);
  unsigned last = mode == IString::leading ? length() : lastIndexOfAnyBut(set, setLength, length());
  return keepRange(first, last);
}

IBuffer* IBuffer::strip(const IStringTest& test, IString::StripMode mode) {
  if (length() == 0)
    return addRef();
  unsigned first = mode == IString::trailing ? 1 : indexOfAnyBut(test, 1);
  unsigned last = mode == IString::leading ? length() : lastIndexOfAnyBut(test, length());
  return keepRange(first, last);
}

IBuffer* IBuffer::translate(const char* input, unsigned inputLength, const char* output,
                            unsigned outputLength, char pad) {
  if (inputLength == 0 || indexOfAnyOf(input, inputLength, 1) == 0)
    return addRef();
  // Walk the input backwards so that a character's first occurrence decides.
  unsigned char table[256];
  for (unsigned c = 0; c < 256; ++c)
    table[c] = static_cast<unsigned char>(c);
  for (unsigned i = inputLength; i-- > 0;)
    table[static_cast<unsigned char>(input[i])] = static_cast<unsigned char>(i < outputLength ? output[i] : pad);
  IBuffer* result = privateBuffer();
  char* text = result->contents();
  for (unsigned i = 0, len = result->length(); i < len; ++i)
    text[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
  return result;
}
