/*
 * Keeps a text value as one pointer into a use-counted IBuffer, and builds, appends to, indexes,
 * converts, compares and streams it. The constructors that make new text first point at the null
 * buffer's characters without owning them, then let that buffer's newBuffer create the real one.
 * Changes to an existing string either build a new buffer from the old characters and swap it in
 * through setBuffer, or call unshare and write in place. Work between two strings goes by length,
 * so inner zero bytes count, whereas number conversions, stream output and char pointer operands
 * stop at the first zero byte.
 */
#include "istring.hpp"

#include <ibuffer.hpp>
#include <iexchelp.hpp>

#include <cctype>
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <ostream>

namespace {
const char* const stringFile = "istring5";

// Magnitude of a signed decimal text, read as strtol reads it: leading
// white space, an optional sign, the digits up to the first other character.
// Saturates at 2^32 so that every 32-bit limit can be told apart.
struct DecimalText {
  // Also set for "-0" or a lone "-", where it has no effect: both callers turn a magnitude of 0
  // into 0.
  bool negative = false;
  std::uint64_t magnitude = 0;
};

DecimalText readDecimal(const char* text)
{
  DecimalText result;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  // isspace accepts only EOF and unsigned char values, hence the unsigned pointer: where char is
  // signed, a byte such as 0xE9 would arrive negative.
  while (std::isspace(*p))
    ++p;
  // Takes one sign at most. from_chars accepts no sign for an unsigned result, so "+-5" reads as
  // 0.
  if (*p == '+' || *p == '-')
    result.negative = *p++ == '-';
  const char* digits = reinterpret_cast<const char*>(p);
  auto [stop, error] = std::from_chars(digits, digits + std::strlen(digits), result.magnitude);
  // from_chars leaves the magnitude untouched on overflow, so without this step a 30-digit number
  // would read as 0.
  if (error == std::errc::result_out_of_range || result.magnitude > 0x100000000ull)
    result.magnitude = 0x100000000ull;
  return result;
}

// The attribute lets the compiler check the arguments against the format, which it cannot do for a
// plain variadic function.
IString formatted(const char* format, ...) __attribute__((format(printf, 1, 2)));
IString formatted(const char* format, ...)
{
  char text[64];
  va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  // vsnprintf answers the length of the full text even when it had to cut it, and that length is
  // used as it is. A format used here must therefore yield at most 63 characters; the longest long
  // takes 20. A negative result, meaning failure, gives the empty string.
  return IString(text, length > 0 ? static_cast<unsigned>(length) : 0u);
}
}  // namespace

// ---- Construction --------------------------------------------------------

IString::IString() : pBuffer(nullCharacters())
{
  // The null buffer is shared by empty strings, so this one counts its own use, which the
  // destructor gives back.
  buffer()->addRef();
}

IString::IString(const char* text) : pBuffer(nullCharacters())
{
  initBuffer(text, lengthOf(text));
}

IString::IString(const unsigned char* text)
    : IString(reinterpret_cast<const char*>(text))
{
}

IString::IString(const signed char* text)
    : IString(reinterpret_cast<const char*>(text))
{
}

IString::IString(char character) : pBuffer(nullCharacters())
{
  initBuffer(&character, 1);
}

// The cast selects the char constructor; without it the call would choose this same constructor
// again and never end.
IString::IString(unsigned char character) : IString(static_cast<char>(character)) {}
IString::IString(signed char character) : IString(static_cast<char>(character)) {}

// Narrower integers widen to long or unsigned long first, which keeps their value and leaves one
// format for each signedness.
IString::IString(int value) : IString(static_cast<long>(value)) {}
IString::IString(short value) : IString(static_cast<long>(value)) {}
IString::IString(long value) : IString(formatted("%ld", value)) {}
IString::IString(unsigned value) : IString(static_cast<unsigned long>(value)) {}
IString::IString(unsigned short value) : IString(static_cast<unsigned long>(value)) {}
IString::IString(unsigned long value) : IString(formatted("%lu", value)) {}
// The 15 is the precision taken by the asterisk. %g drops trailing zeros, so 0.1 gives "0.1" and
// 1e20 gives "1e+20".
IString::IString(double value) : IString(formatted("%.*g", 15, value)) {}

IString::IString(const void* data, unsigned length, char padCharacter)
    : pBuffer(nullCharacters())
{
  initBuffer(data, length, 0, 0, 0, 0, padCharacter);
}

IString::IString(const void* data1, unsigned length1, const void* data2,
                 unsigned length2, char padCharacter)
    : pBuffer(nullCharacters())
{
  initBuffer(data1, length1, data2, length2, 0, 0, padCharacter);
}

IString::IString(const void* data1, unsigned length1, const void* data2,
                 unsigned length2, const void* data3, unsigned length3,
                 char padCharacter)
    : pBuffer(nullCharacters())
{
  initBuffer(data1, length1, data2, length2, data3, length3, padCharacter);
}

// There is no addRef: the caller's use becomes this string's. The pointer is followed at once, so
// it must not be null.
IString::IString(IBuffer* adopted) : pBuffer(adopted->contents()) {}

IString& IString::initBuffer(const void* data1, unsigned length1,
                             const void* data2, unsigned length2,
                             const void* data3, unsigned length3,
                             char padCharacter)
{
  // newBuffer is called on the buffer pointed to now, which for a constructor is the null buffer;
  // this is how setNullBuffer affects strings made later.
  pBuffer = buffer()->newBuffer(data1, length1, data2, length2, data3, length3, padCharacter)->contents();
  return *this;
}

IString& IString::setBuffer(IBuffer* newBuffer)
{
  // Callers pass a buffer already filled from the old characters. The old one is released only
  // when this local goes out of scope, after pBuffer has moved on.
  IString old(buffer());  // takes over this string's use; releases it last
  pBuffer = newBuffer->contents();
  return *this;
}

IString& IString::unshare()
{
  // A use count of 1 means no other string can see a change, so the copy is skipped. Any pointer
  // taken from pBuffer before this call may belong to the old buffer afterwards.
  if (buffer()->useCount() > 1)
    setBuffer(buffer()->newBuffer(pBuffer, length()));
  return *this;
}

// ---- Assignment and concatenation ----------------------------------------

IString& IString::operator+=(const char* text)
{
  unsigned textLength = lengthOf(text);
  // The new buffer is complete before the old one is released, so text may point into this string
  // itself. Empty or null text leaves the buffer shared as it was.
  if (textLength)
    setBuffer(buffer()->newBuffer(pBuffer, length(), text, textLength));
  return *this;
}

IString& IString::operator+=(const IString& other)
{
  if (other.length())
    setBuffer(buffer()->newBuffer(pBuffer, length(), other.pBuffer, other.length()));
  return *this;
}

IString IString::operator+(const char* text) const
{
  return IString(pBuffer, length(), text, lengthOf(text));
}

IString IString::operator+(const IString& other) const
{
  return IString(pBuffer, length(), other.pBuffer, other.length());
}

IString operator+(const char* text, const IString& string)
{
  return IString(text, IString::lengthOf(text), string.pBuffer, string.length());
}

// ---- Indexing --------------------------------------------------------------

char IString::operator[](unsigned int position) const
{
  if (position == 0)
    position = 1;
  if (position > length())
    IExceptionHelper::throwLibraryError(52, IExceptionLocation(stringFile, "IString::operator[](unsigned int) const", __LINE__),
                                        IExceptionHelper::invalidRequest, IException::recoverable);
  return pBuffer[position - 1];
}

// Being non-const, this overload is also chosen for mere reads of a non-const string, which then
// copy or extend. The reference holds until the buffer is replaced; copying the string afterwards
// shares the buffer, and a write through the old reference would show in both.
char& IString::operator[](unsigned int position)
{
  if (position == 0)
    position = 1;
  if (position > length())
    setBuffer(buffer()->newBuffer(pBuffer, length(), 0, position - length()));
  else
    unshare();
  return pBuffer[position - 1];
}

// ---- Access and conversion -------------------------------------------------

IString::operator unsigned char*() const { return reinterpret_cast<unsigned char*>(pBuffer); }
IString::operator signed char*() const { return reinterpret_cast<signed char*>(pBuffer); }
IString IString::shortText() const { return *this; }
char* IString::nullCharacters() { return IBuffer::nullBuffer()->contents(); }

unsigned IString::lengthOf(const char* text)
{
  if (!text)
    return 0;
  std::size_t length = std::strlen(text);
  // Capped before the cast, since a length of 2^32 + 5 would otherwise wrap to 5.
  return IBuffer::checkAddition(static_cast<unsigned>(length > 0xFFFFFFFFu ? 0xFFFFFFFFu : length), 0);
}

void IString::setNullBuffer(IBuffer* newNullBuffer)
{
  IBuffer* old = IBuffer::nullBuffer();
  // The new pointer is stored before the old use is dropped, so the static never names a buffer
  // whose use has been given up.
  IBuffer::theNullBuffer.store(newNullBuffer, std::memory_order_release);
  old->removeRef();
}

long IString::asInt() const
{
  DecimalText number = readDecimal(pBuffer);
  // The limit is returned directly because 2147483648 cannot be negated as a 32-bit long.
  // "-2147483648" and anything lower give INT32_MIN.
  if (number.negative)
    return number.magnitude >= 0x80000000ull ? INT32_MIN : -static_cast<long>(number.magnitude);
  return number.magnitude >= 0x7FFFFFFFull ? INT32_MAX : static_cast<long>(number.magnitude);
}

unsigned long IString::asUnsigned() const
{
  DecimalText number = readDecimal(pBuffer);
  if (number.magnitude > 0xFFFFFFFFull)
    return 0xFFFFFFFFul;
  std::uint32_t value = static_cast<std::uint32_t>(number.magnitude);
  // The subtraction wraps in 32 bits even where unsigned long has 64: "-1" gives 4294967295 and
  // "-4294967295" gives 1.
  return number.negative ? static_cast<std::uint32_t>(0u - value) : value;
}

double IString::asDouble() const
{
  return std::strtod(pBuffer, nullptr);
}

IBase::Boolean IString::isAbbreviationFor(const char* text, unsigned minimumLength) const
{
  unsigned textLength = lengthOf(text);
  // With no minimum given only the prefix test counts, so the empty string abbreviates any text.
  // With a minimum of 3, "ret" is accepted for "return" and "re" is not.
  if (minimumLength == 0)
    minimumLength = length();
  if (length() > textLength || length() < minimumLength)
    return false;
  return std::memcmp(pBuffer, text, length()) == 0;
}

IBase::Boolean IString::isAbbreviationFor(const IString& text, unsigned minimumLength) const
{
  if (minimumLength == 0)
    minimumLength = length();
  if (length() > text.length() || length() < minimumLength)
    return false;
  return std::memcmp(pBuffer, text.pBuffer, length()) == 0;
}

IString IString::debugText() const
{
  // The address appears in decimal, as the unsigned long constructor writes it.
  return IString("IString(@") + IString(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(this))) +
         ",pBuffer->" + buffer()->debugText() + ")";
}

// ---- Comparison ------------------------------------------------------------

namespace {
IBuffer::Comparison compared(const IString& left, const IString& right)
{
  return left.buffer()->compare(static_cast<char*>(right), right.length());
}

IBuffer::Comparison compared(const IString& left, const char* right)
{
  // Null is replaced by "" so that compare gets a valid pointer along with the length 0.
  return left.buffer()->compare(right ? right : "", IString::lengthOf(right));
}

// The same comparison seen from the other side.
IBuffer::Comparison reversed(IBuffer::Comparison comparison)
{
  return comparison == IBuffer::equal ? IBuffer::equal
         : comparison == IBuffer::lessThan ? IBuffer::greaterThan
                                           : IBuffer::lessThan;
}
}  // namespace

// The test argument is pasted into each body and must name the local c. A text on the left has no
// buffer to compare with, so the operands are swapped and the result reversed: for "abc" < s, s
// being greater than "abc" becomes lessThan, hence true.
#define ISTRING_COMPARISONS(op, test)                                                          \
  IBase::Boolean operator op(const IString& left, const IString& right)                         \
  {                                                                                             \
    IBuffer::Comparison c = compared(left, right);                                              \
    return test;                                                                                \
  }                                                                                             \
  IBase::Boolean operator op(const IString& left, const char* right)                            \
  {                                                                                             \
    IBuffer::Comparison c = compared(left, right);                                              \
    return test;                                                                                \
  }                                                                                             \
  IBase::Boolean operator op(const char* left, const IString& right)                            \
  {                                                                                             \
    IBuffer::Comparison c = reversed(compared(right, left));                                    \
    return test;                                                                                \
  }

ISTRING_COMPARISONS(==, c == IBuffer::equal)
ISTRING_COMPARISONS(!=, c != IBuffer::equal)
ISTRING_COMPARISONS(<, c == IBuffer::lessThan)
ISTRING_COMPARISONS(<=, c != IBuffer::greaterThan)
ISTRING_COMPARISONS(>, c == IBuffer::greaterThan)
ISTRING_COMPARISONS(>=, c != IBuffer::lessThan)

#undef ISTRING_COMPARISONS

// ---- Bit patterns ------------------------------------------------------------

IString& IString::applyBitOperation(BitOperation operation, const char* operand, unsigned operandLength)
{
  // An empty operand must leave here: the index j below would never wrap and would run past its
  // end.
  if (operandLength == 0 || length() == 0)
    return *this;
  // The operand may be this string's own characters: then keep them alive
  // and unchanged while a private copy is changed.
  std::uintptr_t first = reinterpret_cast<std::uintptr_t>(pBuffer);
  std::uintptr_t at = reinterpret_cast<std::uintptr_t>(operand);
  IString keep;
  // The extra use makes unshare copy, so the operand stays in the old buffer. Without it, "abc" ^=
  // its own tail "bc" would go wrong: the third byte needs the original b, which the second step
  // has already overwritten.
  if (at >= first && at <= first + length())
    keep = *this;
  unshare();
  // Taken after unshare, which may have moved pBuffer; the operand pointer deliberately still
  // refers to the old characters.
  unsigned char* target = reinterpret_cast<unsigned char*>(pBuffer);
  const unsigned char* source = reinterpret_cast<const unsigned char*>(operand);
  // j runs round the operand: 5 characters with an operand of 2 use its bytes 0, 1, 0, 1, 0.
  for (unsigned i = 0, j = 0, n = length(); i < n; ++i, j = j + 1 == operandLength ? 0 : j + 1) {
    switch (operation) {
    case bitAnd: target[i] &= source[j]; break;
    case bitOr: target[i] |= source[j]; break;
    case bitExclusiveOr: target[i] ^= source[j]; break;
    }
  }
  return *this;
}

IString& IString::operator&=(const char* operand) { return applyBitOperation(bitAnd, operand, lengthOf(operand)); }
IString& IString::operator&=(const IString& operand) { return applyBitOperation(bitAnd, operand.pBuffer, operand.length()); }
IString& IString::operator|=(const char* operand) { return applyBitOperation(bitOr, operand, lengthOf(operand)); }
IString& IString::operator|=(const IString& operand) { return applyBitOperation(bitOr, operand.pBuffer, operand.length()); }
IString& IString::operator^=(const char* operand) { return applyBitOperation(bitExclusiveOr, operand, lengthOf(operand)); }
IString& IString::operator^=(const IString& operand) { return applyBitOperation(bitExclusiveOr, operand.pBuffer, operand.length()); }

IString IString::operator~() const
{
  // Built from the characters, not copied from *this: a copy would share the buffer, and the loop
  // writes without calling unshare.
  IString result(pBuffer, length());
  for (unsigned i = 0, n = result.length(); i < n; ++i)
    result.pBuffer[i] = static_cast<char>(~result.pBuffer[i]);
  return result;
}

// The result starts as a copy of the left operand and keeps its length, so the order matters:
// "abc" & "x" has 3 characters, "x" & "abc" has 1.
#define ISTRING_BIT_OPERATORS(op)                                                             \
  IString operator op(const IString& left, const IString& right)                                \
  {                                                                                             \
    IString result(left);                                                                       \
    return result op## = right;                                                                 \
  }                                                                                             \
  IString operator op(const IString& left, const char* right)                                   \
  {                                                                                             \
    IString result(left);                                                                       \
    return result op## = right;                                                                 \
  }                                                                                             \
  IString operator op(const char* left, const IString& right)                                   \
  {                                                                                             \
    IString result(left);                                                                       \
    return result op## = right;                                                                 \
  }

ISTRING_BIT_OPERATORS(&)
ISTRING_BIT_OPERATORS(|)
ISTRING_BIT_OPERATORS(^)

#undef ISTRING_BIT_OPERATORS

// ---- Streams -----------------------------------------------------------------

std::ostream& operator<<(std::ostream& stream, const IString& string)
{
  // The casts lead to the stream's own text output; inserting the string itself would call this
  // operator again.
  return stream << static_cast<const char*>(static_cast<char*>(string));
}

namespace {
// Reads characters into the string until stop(character) or the stream
// fails, doubling the string's room as it fills, then cuts the string to
// what was stored. The character that stopped the read is consumed.
template <class Stop>
void readInto(std::istream& stream, IString& target, Stop stop)
{
  unsigned room = target.length();
  unsigned stored = 0;
  int character = stream.get();
  // get sets the fail state at the end of input, so the stream is tested before the character. A
  // stream that has already failed stores nothing and leaves the target empty.
  while (!stream.fail() && !stop(character)) {
    if (stored == room) {
      // The blanks only make room, for instance 128 to 256 when the 129th character arrives; the
      // final cut drops those left over.
      target += IString(0, room, ' ');
      room = target.length();
    }
    // Positions count from 1, hence the increment first. The indexing makes the buffer private, so
    // strings sharing the target's old characters keep them.
    target[++stored] = static_cast<char>(character);
    character = stream.get();
  }
  target = IString(static_cast<char*>(target), stored);
}
}  // namespace

std::istream& operator>>(std::istream& stream, IString& string)
{
  // Room of 0 cannot double, and the string would then grow by one character per read. A string
  // with text lends its length as the first room and is overwritten from the start.
  if (string.length() == 0)
    string = IString(0, 128, ' ');
  readInto(stream, string, [](int character) { return std::isspace(character) != 0; });
  return stream;
}

// A last line without a delimiter is returned with the stream already failed, so a reading loop
// should use the text before it stops on the stream's state.
IString IString::lineFrom(std::istream& stream, char delimiter)
{
  IString line(0, 128, ' ');
  // get delivers bytes as 0 to 255, so a delimiter of 0xFF held in a signed char would be -1 and
  // never match without the cast.
  readInto(stream, line, [delimiter](int character) { return character == static_cast<unsigned char>(delimiter); });
  return line;
}
