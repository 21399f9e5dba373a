// idbcsbuf.hpp: IDBCSBuffer, the string buffer of a double-byte process.
//
// A character is one byte, or a lead byte (flagged in the process's lead-byte
// table) followed by a second byte. Searches step from character to
// character, so no search reports a second byte; edits that would leave half
// a character at a seam put a blank or the pad character in its place.
// Every buffer of a process whose null buffer is an IDBCSBuffer is one, since
// buffers are made by allocate of the buffer they derive from.
#ifndef IDBCSBUF_HPP
#define IDBCSBUF_HPP

#include <ibuffer.hpp>

#include <vector>

class IDBCSBuffer : public IBuffer {
public:
  // The lead-byte flag of the byte at the 1-based position.
  Boolean isLeadByteAt(unsigned position) const;
  // True when a whole double-byte character ends just before the position.
  Boolean isAfterDBCS(unsigned position) const;
  // The process's lead-byte flag of a byte value.
  static bool isLeadByte(char byte);

  // Scans from the first byte; position 0 and positions beyond the text are
  // single-byte.
  CharType charType(unsigned position) const override;
  const char* next(const char* character) const override;
  char* next(char* character) const override;
  IBuffer* subString(unsigned start, unsigned length, char pad) override;

  Boolean isDBCS() const override;
  Boolean isSBCS() const override;
  Boolean isValidDBCS() const override;
  Boolean includesDBCS() const override;
  Boolean includesSBCS() const override;

  unsigned indexOf(const char* data, unsigned dataLength, unsigned start) const override;
  unsigned indexOfAnyBut(const char* set, unsigned setLength, unsigned start) const override;
  unsigned indexOfAnyBut(const IStringTest& test, unsigned start) const override;
  unsigned indexOfAnyOf(const char* set, unsigned setLength, unsigned start) const override;
  unsigned indexOfAnyOf(const IStringTest& test, unsigned start) const override;
  unsigned lastIndexOf(const char* data, unsigned dataLength, unsigned start) const override;
  unsigned lastIndexOf(const IStringTest& test, unsigned start) const override;
  unsigned lastIndexOfAnyBut(const char* set, unsigned setLength, unsigned start) const override;
  unsigned lastIndexOfAnyBut(const IStringTest& test, unsigned start) const override;
  unsigned lastIndexOfAnyOf(const char* set, unsigned setLength, unsigned start) const override;
  unsigned lastIndexOfAnyOf(const IStringTest& test, unsigned start) const override;

  IBuffer* center(unsigned width, char pad) override;
  IBuffer* insert(const char* data, unsigned dataLength, unsigned index, char pad) override;
  IBuffer* leftJustify(unsigned width, char pad) override;
  IBuffer* lowerCase() override;
  IBuffer* overlay(const char* data, unsigned dataLength, unsigned position, char pad) override;
  IBuffer* remove(unsigned start, unsigned count) override;
  IBuffer* reverse() override;
  IBuffer* rightJustify(unsigned width, char pad) override;
  IBuffer* strip(const char* set, unsigned setLength, IString::StripMode mode) override;
  IBuffer* strip(const IStringTest& test, IString::StripMode mode) override;
  IBuffer* translate(const char* input, unsigned inputLength, const char* output,
                     unsigned outputLength, char pad) override;
  IBuffer* upperCase() override;

  unsigned startSearch(unsigned start, unsigned searchLength) const override;
  unsigned startBackSearch(unsigned start, unsigned searchLength) const override;
  IBuffer* allocate(unsigned length) const override;
  const char* className() const override;

protected:
  // Buffers are made by allocate (and the null buffer by IBuffer), with the
  // room for their characters after the object.
  explicit IDBCSBuffer(unsigned length);
  friend class IBuffer;

private:
  // keepRange, keeping whole a character cut by a strip of trailing ones.
  IBuffer* keepWhole(unsigned first, unsigned last, IString::StripMode mode);
  // Case change of the single-byte characters between low and high.
  IBuffer* changeSingleByteCase(char low, char high, int shift);
  // Length in bytes of the character that starts at the 0-based index: 2 at
  // a lead byte that has a byte of the text after it, else 1.
  unsigned charLength(unsigned index) const;
  // The start positions of the characters that begin at or before the
  // position, in text order: the stops of a backward search.
  std::vector<unsigned> charStarts(unsigned upTo) const;
};

#endif
