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
