// ibuffer.hpp: the shared, use-counted character block behind every IString.
//
// One allocation holds the buffer's fields, then the characters, then a zero
// byte. A string stores the address of the characters; fromContents() and
// contents() convert between that address and the buffer.
//
// An operation that would change the text never changes a buffer that
// another user still holds: it returns a buffer carrying one use for the
// caller, either this one (nothing changed, or the caller is the only user
// and the change was made in place) or a new one made by newBuffer().
//
// Every buffer is made by allocate() of the buffer it derives from, and every
// string starts from the null buffer, so the null buffer's class (chosen once
// per process in nullBuffer(), see ibuffer.cpp) is the class of every buffer.
// IString's inline members reach into the buffer, so istring.hpp includes
// this header after declaring IString; starting from this header, IString
// must therefore be declared first.
#include <istring.hpp>

#ifndef IBUFFER_HPP
#define IBUFFER_HPP

#include <ibase.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>

class IStringTest;

class IBuffer : public IVBase {
public:
  // Character type of a byte: single-byte, first or second byte of a
  // double-byte character.
  enum CharType { sbcs = 0, dbcs1 = 1, dbcs2 = 2 };
  // Result of compare(): this buffer against the data.
  enum Comparison { equal = 0, greaterThan = 1, lessThan = 2 };

  // ---- Virtual operations, in slot order --------------------------------
  // (IVBase's destructor and shortText come first; shortText is kept.)
  IString debugText() const override;

  virtual CharType charType(unsigned position) const;
  virtual const char* next(const char* character) const;
  virtual char* next(char* character) const;
  virtual Comparison compare(const void* data, unsigned dataLength) const;

  // ---- Substring and character tests (ibuffer1.cpp, ibuffer2.cpp) --------
  // The meanings are those of the IString members of the same names.
  virtual IBuffer* subString(unsigned start, unsigned length, char padCharacter);
  // True when every character passes (also when empty). They search with
  // the virtual indexOfAnyBut, so a double-byte buffer steps by characters.
  virtual Boolean isAlphanumeric() const;
  virtual Boolean isAlphabetic() const;
  virtual Boolean isASCII() const;
  virtual Boolean isControl() const;
  virtual Boolean isDigits() const;
  virtual Boolean isGraphic() const;
  virtual Boolean isHexDigits() const;
  virtual Boolean isLowerCase() const;
  virtual Boolean isPrintable() const;
  virtual Boolean isPunctuation() const;
  virtual Boolean isUpperCase() const;
  virtual Boolean isWhiteSpace() const;

  virtual Boolean isDBCS() const;
  virtual Boolean isSBCS() const;
  virtual Boolean isValidDBCS() const;
  virtual Boolean includesDBCS() const;
  virtual Boolean includesSBCS() const;

  // ---- Searches (ibuffer1.cpp) --------------------------------------------
  // 1-based positions, 0 when nothing is found; forward searches start at
  // startSearch(start, n), backward ones at startBackSearch(start, n).
  virtual unsigned indexOf(const char* data, unsigned dataLength, unsigned start) const;
  virtual unsigned indexOf(const IStringTest& test, unsigned start) const;
  virtual unsigned indexOfAnyBut(const char* set, unsigned setLength, unsigned start) const;
  virtual unsigned indexOfAnyBut(const IStringTest& test, unsigned start) const;
  virtual unsigned indexOfAnyOf(const char* set, unsigned setLength, unsigned start) const;
  virtual unsigned indexOfAnyOf(const IStringTest& test, unsigned start) const;
  virtual unsigned lastIndexOf(const char* data, unsigned dataLength, unsigned start) const;
  virtual unsigned lastIndexOf(const IStringTest& test, unsigned start) const;
  virtual unsigned lastIndexOfAnyBut(const char* set, unsigned setLength, unsigned start) const;
  virtual unsigned lastIndexOfAnyBut(const IStringTest& test, unsigned start) const;
  virtual unsigned lastIndexOfAnyOf(const char* set, unsigned setLength, unsigned start) const;
  virtual unsigned lastIndexOfAnyOf(const IStringTest& test, unsigned start) const;

  // ---- Edits (ibuffer2.cpp) -----------------------------------------------
  // Each returns a buffer carrying one use for the caller (see above).
  virtual IBuffer* center(unsigned width, char padCharacter);
  virtual IBuffer* change(const char* pattern, unsigned patternLength, const char* replacement,
                          unsigned replacementLength, unsigned start, unsigned count);
  virtual IBuffer* copy(unsigned count);
  virtual IBuffer* insert(const char* data, unsigned dataLength, unsigned index, char padCharacter);
  virtual IBuffer* leftJustify(unsigned width, char padCharacter);
  virtual IBuffer* lowerCase();
  virtual IBuffer* overlay(const char* data, unsigned dataLength, unsigned position, char padCharacter);
  virtual IBuffer* remove(unsigned start, unsigned count);
  virtual IBuffer* reverse();
  virtual IBuffer* rightJustify(unsigned width, char padCharacter);
  virtual IBuffer* strip(const char* set, unsigned setLength, IString::StripMode mode);
  virtual IBuffer* strip(const IStringTest& test, IString::StripMode mode);
  virtual IBuffer* translate(const char* input, unsigned inputLength, const char* output,
                             unsigned outputLength, char padCharacter);
  virtual IBuffer* upperCase();

  // First position (1-based) from which a forward search for searchLength
  // characters starting at start can succeed, or 0.
  virtual unsigned startSearch(unsigned start, unsigned searchLength) const;
  // Last position from which a backward search can succeed, or 0.
  virtual unsigned startBackSearch(unsigned start, unsigned searchLength) const;

  // A new buffer of this buffer's class for length characters: use count 1,
  // the zero byte set, the characters not filled.
  virtual IBuffer* allocate(unsigned newLength) const;
  virtual const char* className() const;

  // ---- Sharing -----------------------------------------------------------
  IBuffer* addRef()
  {
    refs.fetch_add(1, std::memory_order_relaxed);
    return this;
  }
  // Drops one use; the last use deletes the buffer. A buffer with a single
  // use cannot gain another meanwhile (only a holder can add one), so that
  // case needs no atomic exchange.
  void removeRef()
  {
    if (refs.load(std::memory_order_acquire) == 1 || refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
      delete this;
  }
  unsigned useCount() const { return refs.load(std::memory_order_relaxed); }

  unsigned length() const { return len; }
  char* contents() { return data; }
  const char* contents() const { return data; }
  // The buffer whose characters start at the given address.
  static IBuffer* fromContents(char* characters)
  {
    return reinterpret_cast<IBuffer*>(characters - contentsOffset());
  }

  // A buffer holding three segments one after the other; a segment with a
  // null pointer is filled with that many pad characters. A total of 0
  // gives the null buffer with one use added. The result has this buffer's
  // class and carries one use for the caller.
  IBuffer* newBuffer(const void* segment1, unsigned length1,
                     const void* segment2 = 0, unsigned length2 = 0,
                     const void* segment3 = 0, unsigned length3 = 0,
                     char padCharacter = ' ') const;

  // The null buffer of the process, made on first call. The caller adds a
  // use if it keeps it.
  static IBuffer* nullBuffer()
  {
    IBuffer* buffer = theNullBuffer.load(std::memory_order_acquire);
    return buffer ? buffer : makeNullBuffer();
  }

  // ---- Length arithmetic -------------------------------------------------
  // Lengths are 32-bit: a + b must be at most 0xFFFFFFFE and a * b must fit
  // in 32 bits, else overflow() raises library error 51.
  static unsigned checkAddition(unsigned a, unsigned b);
  static unsigned checkMultiplication(unsigned a, unsigned b);
  [[noreturn]] static void overflow();

  // Allocates the object's size plus length bytes (the sum length-checked).
  void* operator new(std::size_t size, unsigned length);
  void operator delete(void* block);
  void operator delete(void* block, unsigned length);

protected:
  // ---- Helpers of the edits (ibuffer2.cpp) ----------------------------------
  // This buffer with a use added when the caller is its only user, else a
  // copy: the buffer an in-place edit may write.
  IBuffer* privateBuffer();
  // The null buffer with a use added: the result of an edit that empties.
  IBuffer* emptyBuffer();
  // The characters from first to last (1-based); empty when last < first or
  // first is 0, this buffer when that is all of it.
  IBuffer* keepRange(unsigned first, unsigned last);
  // Bytes from low to high moved by shift; this buffer when none is.
  IBuffer* changeCase(char low, char high, int shift);

  explicit IBuffer(unsigned length);
  ~IBuffer() override;

  // Flag v is 1 when byte value v is the first byte of a double-byte
  // character. Filled once, when the null buffer is made; read-only after.
  static unsigned char dbcsTable[256];

private:
  static constexpr std::size_t contentsOffset();

  IBuffer(const IBuffer&) = delete;
  IBuffer& operator=(const IBuffer&) = delete;

  friend class IString;  // IString::setNullBuffer installs another null buffer
  static IBuffer* makeNullBuffer();
  static IBuffer* createNullBuffer(bool doubleByte);
  static std::atomic<IBuffer*> theNullBuffer;

  std::atomic<std::uint32_t> refs;
  std::uint32_t len;
  char data[1];  // the characters and the zero byte run on past the object
};

// The buffer has a virtual table, so offsetof is only conditionally
// supported; g++ computes it for single, non-virtual inheritance.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
constexpr std::size_t IBuffer::contentsOffset()
{
  return offsetof(IBuffer, data);
}
#pragma GCC diagnostic pop

// ---- IString's members that reach the buffer ----------------------------

inline IBuffer* IString::buffer() const { return IBuffer::fromContents(pBuffer); }
inline unsigned IString::length() const { return buffer()->length(); }
inline unsigned IString::size() const { return length(); }
inline IString::operator char*() const { return pBuffer; }
inline IString::IString(const IString& other) : pBuffer(other.pBuffer) { buffer()->addRef(); }
inline IString::~IString() { buffer()->removeRef(); }

inline IString& IString::operator=(const IString& other)
{
  other.buffer()->addRef();  // first, so that s = s keeps the buffer alive
  buffer()->removeRef();
  pBuffer = other.pBuffer;
  return *this;
}

#endif
