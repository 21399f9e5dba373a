// istrword.cpp: IString words and radix conversions.
//
// A word is a maximal run of characters outside the fixed white-space set
// below (not the locale's classes). Words are found with the buffer's
// searches, so a double-byte process steps over its double-byte characters.
// The radix conversions read a byte string as one unsigned big-endian number
// of any length.
#include <istring.hpp>
#include <ibuffer.hpp>

#include "ibignum.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

const char whiteSpace[] = "\t\n\v\f\r ";

// Start of the first word at or after the position, 0 when none.
unsigned wordStartFrom(const IString& text, unsigned position) {
  return text.indexOfAnyBut(whiteSpace, position);
}

// Last position of the word that starts at the position.
unsigned wordEnd(const IString& text, unsigned start) {
  unsigned blank = text.indexOfAnyOf(whiteSpace, start);
  return blank ? blank - 1 : text.length();
}

// Start of the word that comes `later` words after the word that starts at
// the position (0 later words: the position itself); 0 when there is none.
unsigned laterWord(const IString& text, unsigned start, unsigned later) {
  for (; start != 0 && later != 0; --later) {
    unsigned blank = text.indexOfAnyOf(whiteSpace, start);
    start = blank ? wordStartFrom(text, blank) : 0;
  }
  return start;
}

// Start of word n (n >= 1), 0 when there is none.
unsigned wordStart(const IString& text, unsigned n) {
  return laterWord(text, wordStartFrom(text, 1), n - 1);
}

struct Word {
  unsigned position;
  unsigned length;
};

std::vector<Word> wordList(const IString& text) {
  std::vector<Word> words;
  for (unsigned start = wordStartFrom(text, 1); start != 0;) {
    unsigned end = wordEnd(text, start);
    words.push_back({start, end - start + 1});
    start = end < text.length() ? wordStartFrom(text, end + 1) : 0;
  }
  return words;
}

bool sameWord(const IString& text, const Word& word, const IString& other, const Word& otherWord) {
  return word.length == otherWord.length &&
         std::memcmp(static_cast<const char*>(text) + word.position - 1,
                     static_cast<const char*>(other) + otherWord.position - 1, word.length) == 0;
}

// Word number of the first occurrence of the phrase at or after the start
// word, 0 when none; with the string's word list for the caller.
unsigned phraseWord(const IString& text, const IString& phrase, unsigned startWord, std::vector<Word>& words) {
  words = wordList(text);
  std::vector<Word> phraseWords = wordList(phrase);
  unsigned first = startWord == 0 ? 1 : startWord;
  std::uint64_t have = words.size();
  if (phraseWords.empty())
    return first <= have ? first : 0;
  for (std::uint64_t i = first; i + phraseWords.size() - 1 <= have; ++i) {
    bool all = true;
    for (std::size_t k = 0; all && k < phraseWords.size(); ++k)
      all = sameWord(text, words[i - 1 + k], phrase, phraseWords[k]);
    if (all)
      return static_cast<unsigned>(i);
  }
  return 0;
}

} // namespace

// ---- words ----

unsigned IString::numWords() const {
  return static_cast<unsigned>(wordList(*this).size());
}

IString IString::word(unsigned n) const {
  unsigned start = wordStart(*this, n == 0 ? 1 : n);
  if (start == 0)
    return IString();
  return subString(start, wordEnd(*this, start) - start + 1);
}

IString IString::words(unsigned first) const {
  return words(first, 0xFFFFFFFFu);
}

IString IString::words(unsigned first, unsigned count) const {
  unsigned start = count ? wordStart(*this, first == 0 ? 1 : first) : 0;
  if (start == 0)
    return IString();
  unsigned last = laterWord(*this, start, count - 1);
  unsigned end = last ? wordEnd(*this, last) : lastIndexOfAnyBut(whiteSpace, length());
  return subString(start, end - start + 1);
}

unsigned IString::lengthOfWord(unsigned n) const {
  unsigned start = n ? wordStart(*this, n) : 0;
  return start ? wordEnd(*this, start) - start + 1 : 0;
}

unsigned IString::indexOfWord(unsigned n) const {
  return n ? wordStart(*this, n) : 0;
}

IString& IString::removeWords(unsigned first) {
  return removeWords(first, 0xFFFFFFFFu);
}

IString& IString::removeWords(unsigned first, unsigned count) {
  unsigned start = (first && count) ? wordStart(*this, first) : 0;
  if (start == 0)
    return *this;
  unsigned next = laterWord(*this, start, count);
  return next ? remove(start, next - start) : remove(start);
}

IString IString::removeWords(const IString& string, unsigned first) {
  IString copy(string);
  copy.removeWords(first);
  return copy;
}

IString IString::removeWords(const IString& string, unsigned first, unsigned count) {
  IString copy(string);
  copy.removeWords(first, count);
  return copy;
}

IString& IString::space(unsigned n, char padCharacter) {
  if (length() == 0)
    return *this;
  std::vector<Word> words = wordList(*this);
  unsigned total = 0;
  for (std::size_t i = 0; i < words.size(); ++i)
    total = IBuffer::checkAddition(total, i == 0 ? words[i].length : IBuffer::checkAddition(n, words[i].length));
  // A buffer of this string's class, all pad characters, then the words.
  IBuffer* result = buffer()->newBuffer(nullptr, total, nullptr, 0, nullptr, 0, padCharacter);
  char* to = result->contents();
  for (const Word& w : words) {
    std::memcpy(to, static_cast<const char*>(*this) + w.position - 1, w.length);
    to += w.length + n;
  }
  return setBuffer(result);
}

IString IString::space(const IString& string, unsigned n, char padCharacter) {
  IString copy(string);
  copy.space(n, padCharacter);
  return copy;
}

unsigned IString::indexOfPhrase(const IString& phrase, unsigned startWord) const {
  std::vector<Word> words;
  unsigned found = phraseWord(*this, phrase, startWord, words);
  return found ? words[found - 1].position : 0;
}

unsigned IString::wordIndexOfPhrase(const IString& phrase, unsigned startWord) const {
  std::vector<Word> words;
  return phraseWord(*this, phrase, startWord, words);
}

// ---- radix conversions ----

namespace {

const char hexDigits[] = "0123456789ABCDEF";

unsigned hexValue(char digit) {
  if (digit >= '0' && digit <= '9')
    return unsigned(digit - '0');
  if (digit >= 'a' && digit <= 'f')
    return unsigned(digit - 'a' + 10);
  return unsigned(digit - 'A' + 10);
}

} // namespace

// The string's buffer replaced by a new buffer of its class, of the given
// length, for the caller to fill.
char* IString::replaceWithNew(unsigned newLength) {
  setBuffer(buffer()->newBuffer(nullptr, newLength, nullptr, 0, nullptr, 0, ' '));
  return *this;
}

IString& IString::charsToHex() {
  unsigned len = length();
  if (len == 0)
    return *this;
  IString bytes(*this); // keeps the bytes while the string takes its new buffer
  const unsigned char* from = reinterpret_cast<const unsigned char*>(static_cast<const char*>(bytes));
  char* to = replaceWithNew(IBuffer::checkMultiplication(len, 2));
  for (unsigned i = 0; i < len; ++i) {
    *to++ = hexDigits[from[i] / 16];
    *to++ = hexDigits[from[i] % 16];
  }
  return *this;
}

IString& IString::hexToChars() {
  unsigned len = length();
  if (len == 0)
    return *this;
  if (!isHexDigits())
    return setBuffer(buffer()->newBuffer(nullptr, 0));
  IString digits(*this);
  const char* from = digits;
  char* to = replaceWithNew((len + 1) / 2);
  unsigned i = 0;
  if (len % 2)
    *to++ = static_cast<char>(hexValue(from[i++])); // an odd count: a leading 0 digit
  for (; i < len; i += 2)
    *to++ = static_cast<char>(hexValue(from[i]) * 16 + hexValue(from[i + 1]));
  return *this;
}

IString& IString::charsToBinary() {
  unsigned len = length();
  if (len == 0)
    return *this;
  IString bytes(*this);
  const unsigned char* from = reinterpret_cast<const unsigned char*>(static_cast<const char*>(bytes));
  char* to = replaceWithNew(IBuffer::checkMultiplication(len, 8));
  for (unsigned i = 0; i < len; ++i)
    for (int bit = 7; bit >= 0; --bit)
      *to++ = (from[i] >> bit) & 1 ? '1' : '0';
  return *this;
}

IString& IString::binaryToChars() {
  unsigned len = length();
  if (len == 0)
    return *this;
  if (!isBinaryDigits())
    return setBuffer(buffer()->newBuffer(nullptr, 0));
  IString digits(*this);
  const char* from = digits;
  char* to = replaceWithNew(len / 8 + (len % 8 != 0));
  // The first byte takes ((len - 1) mod 8) + 1 digits, every further byte 8.
  unsigned take = (len - 1) % 8 + 1;
  for (unsigned i = 0; i < len; take = 8) {
    unsigned value = 0;
    for (unsigned k = 0; k < take; ++k)
      value = value * 2 + unsigned(from[i++] - '0');
    *to++ = static_cast<char>(value);
  }
  return *this;
}

IString& IString::decimalToChars() {
  unsigned len = length();
  if (len == 0)
    return *this;
  if (!isDigits())
    return setBuffer(buffer()->newBuffer(nullptr, 0));
  std::vector<unsigned char> bytes = ibignum::decimalToBytes(*this, len);
  return setBuffer(buffer()->newBuffer(bytes.data(), static_cast<unsigned>(bytes.size())));
}

IString& IString::charsToDecimal() {
  unsigned len = length();
  if (len == 0)
    return *this;
  IBuffer::checkMultiplication(len, 3); // the digits that the bytes can need
  std::string text =
      ibignum::bytesToDecimal(reinterpret_cast<const unsigned char*>(static_cast<const char*>(*this)), len);
  return setBuffer(buffer()->newBuffer(text.data(), static_cast<unsigned>(text.size())));
}

IString& IString::binaryToHex() { return binaryToChars().charsToHex(); }
IString& IString::binaryToDecimal() { return binaryToChars().charsToDecimal(); }
IString& IString::hexToBinary() { return hexToChars().charsToBinary(); }
IString& IString::hexToDecimal() { return hexToChars().charsToDecimal(); }
IString& IString::decimalToHex() { return decimalToChars().charsToHex(); }
IString& IString::decimalToBinary() { return decimalToChars().charsToBinary(); }

namespace {

IString converted(const IString& string, IString& (IString::*conversion)()) {
  IString copy(string);
  (copy.*conversion)();
  return copy;
}

} // namespace

IString IString::charsToHex(const IString& string) { return converted(string, &IString::charsToHex); }
IString IString::hexToChars(const IString& string) { return converted(string, &IString::hexToChars); }
IString IString::charsToBinary(const IString& string) { return converted(string, &IString::charsToBinary); }
IString IString::binaryToChars(const IString& string) { return converted(string, &IString::binaryToChars); }
IString IString::charsToDecimal(const IString& string) { return converted(string, &IString::charsToDecimal); }
IString IString::decimalToChars(const IString& string) { return converted(string, &IString::decimalToChars); }
IString IString::binaryToHex(const IString& string) { return converted(string, &IString::binaryToHex); }
IString IString::binaryToDecimal(const IString& string) { return converted(string, &IString::binaryToDecimal); }
IString IString::hexToBinary(const IString& string) { return converted(string, &IString::hexToBinary); }
IString IString::hexToDecimal(const IString& string) { return converted(string, &IString::hexToDecimal); }
IString IString::decimalToHex(const IString& string) { return converted(string, &IString::decimalToHex); }
IString IString::decimalToBinary(const IString& string) { return converted(string, &IString::decimalToBinary); }
