// istring.hpp: the text value of the library.
//
// An IString is one pointer: the address of the characters of a shared
// IBuffer (ibuffer.hpp). Copying shares the buffer (one use-count
// increment); a change first makes sure it cannot be seen through another
// string. Positions count from 1, and a position of 0 acts as 1. The
// characters are always followed by a zero byte, so a string can be passed
// wherever zero-terminated text is expected; a string may hold zero bytes
// inside its text, which such callers then do not see.
#ifndef ISTRING_HPP
#define ISTRING_HPP

#include <ibase.hpp>

#include <iosfwd>

class IBuffer;
class IStringTest;

class IString : public IBase {
public:
  // ---- Construction ------------------------------------------------------
  IString();
  IString(const IString& other);
  // Text up to its zero byte; a null pointer gives the empty string.
  IString(const char* text);
  IString(const unsigned char* text);
  IString(const signed char* text);
  // A one-character string (a zero character gives length 1).
  IString(char character);
  IString(unsigned char character);
  IString(signed char character);
  // Decimal texts of numbers; a double with 15 significant digits.
  IString(int value);
  IString(long value);
  IString(short value);
  IString(unsigned value);
  IString(unsigned long value);
  IString(unsigned short value);
  IString(double value);
  // length bytes from data, or length pad characters when data is null.
  IString(const void* data, unsigned length, char padCharacter = ' ');
  // Two or three blocks one after the other, each copied or padded.
  IString(const void* data1, unsigned length1, const void* data2,
          unsigned length2, char padCharacter = ' ');
  IString(const void* data1, unsigned length1, const void* data2,
          unsigned length2, const void* data3, unsigned length3,
          char padCharacter = ' ');
  // Adopts the buffer, taking over one use of it.
  IString(IBuffer* buffer);
  ~IString();

  // ---- Assignment and concatenation --------------------------------------
  IString& operator=(const IString& other);
  IString& operator+=(const char* text);
  IString& operator+=(const IString& other);
  IString operator+(const char* text) const;
  IString operator+(const IString& other) const;
  friend IString operator+(const char* text, const IString& string);

  // ---- Indexing ----------------------------------------------------------
  // The character at the position; beyond the length raises library
  // error 52 (IInvalidRequest).
  char operator[](unsigned int position) const;
  // A reference to the character, after making the buffer private to this
  // string; a position beyond the length first extends the string with
  // blanks.
  char& operator[](unsigned int position);

  // ---- Access and conversion ---------------------------------------------
  unsigned length() const;
  unsigned size() const;
  operator char*() const;
  operator unsigned char*() const;
  operator signed char*() const;
  IString shortText() const;  // a copy of the string
  IString debugText() const;

  // Decimal conversions of the text up to its first zero byte, in 32 bits:
  // leading white space, an optional sign, digits; no digits give 0.
  // asInt saturates at the 32-bit limits; asUnsigned takes a negative value
  // modulo 2^32 ("-1" is 4294967295) and saturates at 0xFFFFFFFF.
  long asInt() const;
  unsigned long asUnsigned() const;
  double asDouble() const;

  // True when this string is a prefix of the text and at least
  // minimumLength characters long (0: this string's own length).
  Boolean isAbbreviationFor(const char* text, unsigned minimumLength = 0) const;
  Boolean isAbbreviationFor(const IString& text, unsigned minimumLength = 0) const;

  // Length of zero-terminated text, 0 for a null pointer.
  static unsigned lengthOf(const char* text);
  IBuffer* buffer() const;
  // The characters of the current null buffer.
  static char* nullCharacters();
  // Installs another null buffer, taking over one use of it; strings made
  // afterwards have its class, existing strings keep their buffers.
  static void setNullBuffer(IBuffer* newNullBuffer);

  // ---- Bit patterns --------------------------------------------------------
  // Byte i is combined with operand byte (i modulo the operand's length);
  // an empty operand changes nothing; the length stays.
  IString& operator&=(const char* operand);
  IString& operator&=(const IString& operand);
  IString& operator|=(const char* operand);
  IString& operator|=(const IString& operand);
  IString& operator^=(const char* operand);
  IString& operator^=(const IString& operand);
  IString operator~() const;
  friend IString operator&(const IString& left, const IString& right);
  friend IString operator&(const IString& left, const char* right);
  friend IString operator&(const char* left, const IString& right);
  friend IString operator|(const IString& left, const IString& right);
  friend IString operator|(const IString& left, const char* right);
  friend IString operator|(const char* left, const IString& right);
  friend IString operator^(const IString& left, const IString& right);
  friend IString operator^(const IString& left, const char* right);
  friend IString operator^(const char* left, const IString& right);

  // ---- Streams -----------------------------------------------------------
  // Reads a line up to the delimiter (consumed, not stored) or until the
  // stream fails.
  static IString lineFrom(std::istream& stream, char delimiter = '\n');

  // ==== Searching and testing (istrsrch.cpp) ================================
  // Positions are 1-based; 0 means not found. A start of 0 acts as 1; a
  // backward search from a start beyond the length starts at the end, and
  // from a start of 0 finds nothing. A set or data comes as a char, as text
  // up to its zero byte (null: empty) or as a string (inner zeros included).
  unsigned indexOf(const IString& data, unsigned start = 1) const;
  unsigned indexOf(const char* data, unsigned start = 1) const;
  unsigned indexOf(char data, unsigned start = 1) const;
  unsigned indexOf(const IStringTest& test, unsigned start = 1) const;
  unsigned indexOfAnyBut(const IString& set, unsigned start = 1) const;
  unsigned indexOfAnyBut(const char* set, unsigned start = 1) const;
  unsigned indexOfAnyBut(char set, unsigned start = 1) const;
  unsigned indexOfAnyBut(const IStringTest& test, unsigned start = 1) const;
  unsigned indexOfAnyOf(const IString& set, unsigned start = 1) const;
  unsigned indexOfAnyOf(const char* set, unsigned start = 1) const;
  unsigned indexOfAnyOf(char set, unsigned start = 1) const;
  unsigned indexOfAnyOf(const IStringTest& test, unsigned start = 1) const;
  unsigned lastIndexOf(const IString& data, unsigned start = 0xFFFFFFFFu) const;
  unsigned lastIndexOf(const char* data, unsigned start = 0xFFFFFFFFu) const;
  unsigned lastIndexOf(char data, unsigned start = 0xFFFFFFFFu) const;
  unsigned lastIndexOf(const IStringTest& test, unsigned start = 0xFFFFFFFFu) const;
  unsigned lastIndexOfAnyBut(const IString& set, unsigned start = 0xFFFFFFFFu) const;
  unsigned lastIndexOfAnyBut(const char* set, unsigned start = 0xFFFFFFFFu) const;
  unsigned lastIndexOfAnyBut(char set, unsigned start = 0xFFFFFFFFu) const;
  unsigned lastIndexOfAnyBut(const IStringTest& test, unsigned start = 0xFFFFFFFFu) const;
  unsigned lastIndexOfAnyOf(const IString& set, unsigned start = 0xFFFFFFFFu) const;
  unsigned lastIndexOfAnyOf(const char* set, unsigned start = 0xFFFFFFFFu) const;
  unsigned lastIndexOfAnyOf(char set, unsigned start = 0xFFFFFFFFu) const;
  unsigned lastIndexOfAnyOf(const IStringTest& test, unsigned start = 0xFFFFFFFFu) const;
  // Occurrences at or after the start; they never overlap ("aaaa" holds
  // "aa" twice), and empty data occurs 0 times.
  unsigned occurrencesOf(const IString& data, unsigned start = 1) const;
  unsigned occurrencesOf(const char* data, unsigned start = 1) const;
  unsigned occurrencesOf(char data, unsigned start = 1) const;
  unsigned occurrencesOf(const IStringTest& test, unsigned start = 1) const;
  // The position of the first occurrence (indexOf from 1), 0 when none.
  unsigned includes(const IString& data) const;
  unsigned includes(const char* data) const;
  unsigned includes(char data) const;
  unsigned includes(const IStringTest& test) const;

  // True when every character is of the C class (and for the empty string).
  Boolean isAlphanumeric() const;
  Boolean isAlphabetic() const;
  Boolean isASCII() const;  // below 0x80
  Boolean isControl() const;
  Boolean isDigits() const;
  Boolean isGraphic() const;
  Boolean isHexDigits() const;
  Boolean isLowerCase() const;
  Boolean isPrintable() const;
  Boolean isPunctuation() const;
  Boolean isUpperCase() const;
  Boolean isWhiteSpace() const;
  Boolean isBinaryDigits() const;  // only 0 and 1

  // Double-byte queries of the buffer; see idbcsbuf.hpp.
  enum CharType { sbcs = 0, dbcs1 = 1, dbcs2 = 2 };
  Boolean isDBCS() const;
  Boolean isSBCS() const;
  Boolean isValidDBCS() const;
  Boolean includesDBCS() const;
  Boolean includesSBCS() const;
  CharType charType(unsigned position) const;

  // Wildcard match, byte for byte and case-sensitive: zeroOrMore stands for
  // any run of characters, anyChar for exactly one. A pattern equal to the
  // string matches whatever wildcards it holds.
  Boolean isLike(const IString& pattern, char zeroOrMore = '*', char anyChar = '?') const;
  Boolean isLike(const char* pattern, char zeroOrMore = '*', char anyChar = '?') const;

  // ==== Editing (istredit.cpp) ==============================================
  // Each member changes this string and returns it; the static member of the
  // same name edits a copy of its first argument and returns the copy. A
  // buffer that another string shares is never changed.
  enum StripMode : unsigned char { leading = 0, trailing = 1, both = 2 };

  // From the start (0 acts as 1) to the end; empty beyond the length.
  IString subString(unsigned start) const;
  // Exactly length characters from the start; pad characters beyond the end.
  IString subString(unsigned start, unsigned length, char padCharacter = ' ') const;

  // Up to count non-overlapping occurrences of the pattern at or after the
  // start replaced; the replacement is never searched.
  IString& change(const IString& pattern, const IString& replacement, unsigned start = 1, unsigned count = 0xFFFFFFFFu);
  IString& change(const IString& pattern, const char* replacement, unsigned start = 1, unsigned count = 0xFFFFFFFFu);
  IString& change(const char* pattern, const IString& replacement, unsigned start = 1, unsigned count = 0xFFFFFFFFu);
  IString& change(const char* pattern, const char* replacement, unsigned start = 1, unsigned count = 0xFFFFFFFFu);
  static IString change(const IString& string, const IString& pattern, const IString& replacement,
                        unsigned start = 1, unsigned count = 0xFFFFFFFFu);
  static IString change(const IString& string, const IString& pattern, const char* replacement,
                        unsigned start = 1, unsigned count = 0xFFFFFFFFu);
  static IString change(const IString& string, const char* pattern, const IString& replacement,
                        unsigned start = 1, unsigned count = 0xFFFFFFFFu);
  static IString change(const IString& string, const char* pattern, const char* replacement,
                        unsigned start = 1, unsigned count = 0xFFFFFFFFu);

  // The text inserted after position index (0: before the first character);
  // an index beyond the length first pads up to it.
  IString& insert(const IString& text, unsigned index = 0, char padCharacter = ' ');
  IString& insert(const char* text, unsigned index = 0, char padCharacter = ' ');
  static IString insert(const IString& string, const IString& text, unsigned index, char padCharacter = ' ');
  static IString insert(const IString& string, const char* text, unsigned index, char padCharacter = ' ');

  // The characters from the position on replaced by the text; the string
  // grows as needed, a gap beyond its end is padded.
  IString& overlay(const IString& text, unsigned position = 1, char padCharacter = ' ');
  IString& overlay(const char* text, unsigned position = 1, char padCharacter = ' ');
  static IString overlay(const IString& string, const IString& text, unsigned position, char padCharacter = ' ');
  static IString overlay(const IString& string, const char* text, unsigned position, char padCharacter = ' ');

  // count characters (everything when left out) removed from the start on.
  IString& remove(unsigned start);
  IString& remove(unsigned start, unsigned count);
  static IString remove(const IString& string, unsigned start);
  static IString remove(const IString& string, unsigned start, unsigned count);

  // Leading and/or trailing characters in the set (passing the test; white
  // space of the C class when none is given) removed.
  IString& strip();
  IString& strip(char character);
  IString& strip(const char* set);
  IString& strip(const IString& set);
  IString& strip(const IStringTest& test);
  IString& stripLeading();
  IString& stripLeading(char character);
  IString& stripLeading(const char* set);
  IString& stripLeading(const IString& set);
  IString& stripLeading(const IStringTest& test);
  IString& stripTrailing();
  IString& stripTrailing(char character);
  IString& stripTrailing(const char* set);
  IString& stripTrailing(const IString& set);
  IString& stripTrailing(const IStringTest& test);
  // (A static strip(const IString&) would clash with the member taking a
  // set, so the static forms always name what to strip.)
  static IString strip(const IString& string, char character);
  static IString strip(const IString& string, const char* set);
  static IString strip(const IString& string, const IString& set);
  static IString strip(const IString& string, const IStringTest& test);
  static IString stripLeading(const IString& string, char character);
  static IString stripLeading(const IString& string, const char* set);
  static IString stripLeading(const IString& string, const IString& set);
  static IString stripLeading(const IString& string, const IStringTest& test);
  static IString stripTrailing(const IString& string, char character);
  static IString stripTrailing(const IString& string, const char* set);
  static IString stripTrailing(const IString& string, const IString& set);
  static IString stripTrailing(const IString& string, const IStringTest& test);

  // Each character found in the input replaced by the output character at
  // the same index (the pad character where the output is shorter); a
  // character's first occurrence in the input decides.
  IString& translate(const IString& input, const IString& output, char padCharacter = ' ');
  IString& translate(const IString& input, const char* output, char padCharacter = ' ');
  IString& translate(const char* input, const IString& output, char padCharacter = ' ');
  IString& translate(const char* input, const char* output, char padCharacter = ' ');
  static IString translate(const IString& string, const IString& input, const IString& output, char padCharacter = ' ');
  static IString translate(const IString& string, const IString& input, const char* output, char padCharacter = ' ');
  static IString translate(const IString& string, const char* input, const IString& output, char padCharacter = ' ');
  static IString translate(const IString& string, const char* input, const char* output, char padCharacter = ' ');

  // Exactly width characters: cut, or padded on the right, left or both
  // sides (centring puts the smaller half on the left).
  IString& leftJustify(unsigned width, char padCharacter = ' ');
  IString& rightJustify(unsigned width, char padCharacter = ' ');
  IString& center(unsigned width, char padCharacter = ' ');
  static IString leftJustify(const IString& string, unsigned width, char padCharacter = ' ');
  static IString rightJustify(const IString& string, unsigned width, char padCharacter = ' ');
  static IString center(const IString& string, unsigned width, char padCharacter = ' ');

  // The text repeated count times (0: empty).
  IString& copy(unsigned count);
  static IString copy(const IString& string, unsigned count);
  // a-z to A-Z and back; no other byte changes.
  IString& upperCase();
  IString& lowerCase();
  static IString upperCase(const IString& string);
  static IString lowerCase(const IString& string);
  // The characters in reverse order (double-byte characters stay whole).
  IString& reverse();
  static IString reverse(const IString& string);

  // ==== Words and radix conversions (istrword.cpp) ==========================
  // Words are runs of characters outside "\t\n\v\f\r ", numbered from 1.
  unsigned numWords() const;
  IString word(unsigned n) const;  // 0 acts as 1; empty when none
  // From word first to the end of word first + count - 1, or to the last
  // character that is not white space.
  IString words(unsigned first) const;
  IString words(unsigned first, unsigned count) const;
  unsigned lengthOfWord(unsigned n) const;  // 0 when none, also for 0
  unsigned indexOfWord(unsigned n) const;   // 0 when none, also for 0
  // Removes the words with the white space after them; the white space
  // before the first removed word stays.
  IString& removeWords(unsigned first);
  IString& removeWords(unsigned first, unsigned count);
  static IString removeWords(const IString& string, unsigned first);
  static IString removeWords(const IString& string, unsigned first, unsigned count);
  // The words joined by exactly n pad characters.
  IString& space(unsigned n = 1, char padCharacter = ' ');
  static IString space(const IString& string, unsigned n = 1, char padCharacter = ' ');
  // The first occurrence of the phrase's words starting at the start word or
  // later: its position, or its word number; 0 when none.
  unsigned indexOfPhrase(const IString& phrase, unsigned startWord = 1) const;
  unsigned wordIndexOfPhrase(const IString& phrase, unsigned startWord = 1) const;

  // Byte strings as unsigned big-endian numbers of any length, and their
  // hexadecimal, decimal and binary digit texts. A text with a character
  // outside its digits converts to the empty string.
  IString& charsToHex();
  IString& hexToChars();
  IString& charsToBinary();
  IString& binaryToChars();
  IString& charsToDecimal();
  IString& decimalToChars();
  IString& binaryToHex();
  IString& binaryToDecimal();
  IString& hexToBinary();
  IString& hexToDecimal();
  IString& decimalToHex();
  IString& decimalToBinary();
  static IString charsToHex(const IString& string);
  static IString hexToChars(const IString& string);
  static IString charsToBinary(const IString& string);
  static IString binaryToChars(const IString& string);
  static IString charsToDecimal(const IString& string);
  static IString decimalToChars(const IString& string);
  static IString binaryToHex(const IString& string);
  static IString binaryToDecimal(const IString& string);
  static IString hexToBinary(const IString& string);
  static IString hexToDecimal(const IString& string);
  static IString decimalToHex(const IString& string);
  static IString decimalToBinary(const IString& string);

protected:
  // Builds the string's buffer from three blocks with newBuffer on the
  // current buffer, storing it without releasing the old one: constructors
  // start from the unowned null characters, and editing members keep the
  // old buffer in a temporary string that releases it afterwards.
  IString& initBuffer(const void* data1, unsigned length1,
                      const void* data2 = 0, unsigned length2 = 0,
                      const void* data3 = 0, unsigned length3 = 0,
                      char padCharacter = ' ');
  // Replaces a buffer that others share by a private copy.
  IString& unshare();
  // Stores a buffer returned by a buffer operation and releases the old one.
  IString& setBuffer(IBuffer* newBuffer);

private:
  // ==== Helpers of searching, editing and conversion ========================
  unsigned occurrencesOfBlock(const char* data, unsigned dataLength, unsigned start) const;
  Boolean isLikeBlock(const char* pattern, unsigned patternLength, char zeroOrMore, char anyChar) const;
  IString& changeBlock(const char* pattern, unsigned patternLength, const char* replacement,
                       unsigned replacementLength, unsigned start, unsigned count);
  IString& stripBlock(const char* set, unsigned setLength, StripMode mode);
  IString& stripTest(const IStringTest& test, StripMode mode);
  IString& translateBlock(const char* input, unsigned inputLength, const char* output,
                          unsigned outputLength, char padCharacter);
  // Gives the string a new buffer of its class and length for the caller
  // to fill; answers its characters.
  char* replaceWithNew(unsigned newLength);

  enum BitOperation { bitAnd, bitOr, bitExclusiveOr };
  IString& applyBitOperation(BitOperation operation, const char* operand, unsigned operandLength);

  char* pBuffer;  // the characters of the buffer; the header lies before them
};

// Comparison of the bytes as unsigned values; a prefix is less than the
// longer text. A null const char* counts as empty.
IBase::Boolean operator==(const IString& left, const IString& right);
IBase::Boolean operator==(const IString& left, const char* right);
IBase::Boolean operator==(const char* left, const IString& right);
IBase::Boolean operator!=(const IString& left, const IString& right);
IBase::Boolean operator!=(const IString& left, const char* right);
IBase::Boolean operator!=(const char* left, const IString& right);
IBase::Boolean operator<(const IString& left, const IString& right);
IBase::Boolean operator<(const IString& left, const char* right);
IBase::Boolean operator<(const char* left, const IString& right);
IBase::Boolean operator<=(const IString& left, const IString& right);
IBase::Boolean operator<=(const IString& left, const char* right);
IBase::Boolean operator<=(const char* left, const IString& right);
IBase::Boolean operator>(const IString& left, const IString& right);
IBase::Boolean operator>(const IString& left, const char* right);
IBase::Boolean operator>(const char* left, const IString& right);
IBase::Boolean operator>=(const IString& left, const IString& right);
IBase::Boolean operator>=(const IString& left, const char* right);
IBase::Boolean operator>=(const char* left, const IString& right);

// Writes the characters as zero-terminated text.
std::ostream& operator<<(std::ostream& stream, const IString& string);
// Reads one word: characters up to white space, which is consumed but not
// stored. Leading white space is not skipped.
std::istream& operator>>(std::istream& stream, IString& string);

// The inline members that reach the buffer follow its class.
#include <ibuffer.hpp>

#endif
