#include "ibuffer.hpp"

#include <iexchelp.hpp>
#include <idbcsbuf.hpp>
#include <istring.hpp>

#include <nexa/kernel.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

unsigned char IBuffer::dbcsTable[256];
std::atomic<IBuffer*> IBuffer::theNullBuffer{nullptr};

namespace {
const char* const bufferFile = "ibuffer0";
}  // namespace

// ---- Making buffers ----------------------------------------------------

IBuffer::IBuffer(unsigned length) : refs(1), len(length)
{
  contents()[length] = '\0';
}

IBuffer::~IBuffer() = default;

// Buffers come and go with every changed string. Their blocks are kept, a few
// of each size class per thread, for the next buffers of that class, so that
// making a string costs little more than its characters' copy: a block from
// the thread's own cache is cheaper than one from the C library's allocator,
// at every size up to the largest class. Each block starts with a header
// holding its size; the buffer follows.
namespace {
constexpr std::size_t blockHeader = 16;  // keeps the buffer 16-byte aligned
constexpr std::size_t classStep = 64;    // class c holds blocks of (c + 1) * 64 bytes
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::size_t cachedClasses = 0;  // exact blocks, so the sanitizers see every byte
#else
constexpr std::size_t cachedClasses = 64;  // blocks up to 4 KiB
#endif
constexpr unsigned char blocksPerClass = 4;

// Trivially destructible, so that it stays usable while the thread's other
// objects are destroyed at its end.
struct BlockCache {
  void* blocks[cachedClasses ? cachedClasses : 1][blocksPerClass];
  unsigned char counts[cachedClasses ? cachedClasses : 1];
  bool releaserRegistered;
  bool closed;  // the thread is ending: blocks go back at once
};
constinit thread_local BlockCache blockCache [[gnu::tls_model("initial-exec")]]{};

// Gives the thread's cached blocks back when the thread ends.
struct BlockCacheReleaser {
  ~BlockCacheReleaser()
  {
    blockCache.closed = true;
    for (std::size_t c = 0; c < cachedClasses; ++c)
      while (blockCache.counts[c])
        ::operator delete(blockCache.blocks[c][--blockCache.counts[c]]);
  }
};
thread_local BlockCacheReleaser blockCacheReleaser;

void* takeBlock(std::size_t size)
{
  std::size_t blockSize = size + blockHeader;
  std::size_t sizeClass = (blockSize - 1) / classStep;
  void* block;
  if (sizeClass < cachedClasses) {
    blockSize = (sizeClass + 1) * classStep;
    unsigned char& count = blockCache.counts[sizeClass];
    block = count ? blockCache.blocks[sizeClass][--count] : ::operator new(blockSize);
  } else {
    block = ::operator new(blockSize);
  }
  *static_cast<std::size_t*>(block) = blockSize;
  return static_cast<char*>(block) + blockHeader;
}

void giveBlock(void* object)
{
  void* block = static_cast<char*>(object) - blockHeader;
  std::size_t blockSize = *static_cast<std::size_t*>(block);
  std::size_t sizeClass = blockSize / classStep - 1;
  if (blockSize % classStep == 0 && sizeClass < cachedClasses && !blockCache.closed &&
      blockCache.counts[sizeClass] < blocksPerClass) {
    if (!blockCache.releaserRegistered) {
      blockCache.releaserRegistered = true;
      (void)&blockCacheReleaser;  // its first use registers its destructor
    }
    blockCache.blocks[sizeClass][blockCache.counts[sizeClass]++] = block;
    return;
  }
  ::operator delete(block);
}
}  // namespace

void* IBuffer::operator new(std::size_t size, unsigned length)
{
  // The object's size already covers the zero byte after the characters.
  return takeBlock(checkAddition(static_cast<unsigned>(size), length));
}

void IBuffer::operator delete(void* block) { giveBlock(block); }
void IBuffer::operator delete(void* block, unsigned) { giveBlock(block); }

IBuffer* IBuffer::allocate(unsigned newLength) const
{
  return new (newLength) IBuffer(newLength);
}

const char* IBuffer::className() const { return "IBuffer"; }

IBuffer* IBuffer::newBuffer(const void* segment1, unsigned length1,
                            const void* segment2, unsigned length2,
                            const void* segment3, unsigned length3,
                            char padCharacter) const
{
  unsigned total = checkAddition(checkAddition(length1, length2), length3);
  if (total == 0)
    return nullBuffer()->addRef();
  IBuffer* result = allocate(total);
  char* target = result->contents();
  const void* segments[3] = {segment1, segment2, segment3};
  const unsigned lengths[3] = {length1, length2, length3};
  for (int i = 0; i < 3; ++i) {
    if (lengths[i] == 0)
      continue;
    if (segments[i])
      std::memcpy(target, segments[i], lengths[i]);
    else
      std::memset(target, padCharacter, lengths[i]);
    target += lengths[i];
  }
  return result;
}

// ---- The null buffer ---------------------------------------------------

namespace {
// Fills the lead-byte table from the system's double-byte ranges of the
// current country and code page; answers whether there were any.
bool leadBytesFromSystem(unsigned char* table)
{
  COUNTRYCODE country = {0, 0};
  unsigned char ranges[DBCS_ENV_SIZE] = {};  // byte pairs {first, last}, ended by {0, 0}
  if (DosQueryDBCSEnv(sizeof ranges, &country, reinterpret_cast<PCH>(ranges)) != NO_ERROR)
    return false;
  if (ranges[0] == 0 && ranges[1] == 0)
    return false;
  const unsigned char* pair = ranges;
  const unsigned char* const lastPair = ranges + sizeof ranges - 2;
  for (unsigned value = 0; value < 256; ++value) {
    if (pair[0] <= value && value <= pair[1])
      table[value] = 1;
    if (value == pair[1] && pair < lastPair)
      pair += 2;
  }
  return true;
}

// Fills the lead-byte table from "IDBCSTABLE": every byte of a non-empty
// value is itself a lead-byte value.
bool leadBytesFromEnvironment(unsigned char* table)
{
  std::memset(table, 0, 256);
  const char* value = std::getenv("IDBCSTABLE");
  if (!value || !*value)
    return false;
  for (const unsigned char* byte = reinterpret_cast<const unsigned char*>(value); *byte; ++byte)
    table[*byte] = 1;
  return true;
}
}  // namespace

IBuffer* IBuffer::makeNullBuffer()
{
  // Two threads making their first strings at once must still get one null
  // buffer and one reading of the lead-byte table.
  static std::once_flag once;
  std::call_once(once, [] {
    bool doubleByte = leadBytesFromSystem(dbcsTable) || leadBytesFromEnvironment(dbcsTable);
    theNullBuffer.store(createNullBuffer(doubleByte), std::memory_order_release);
  });
  return theNullBuffer.load(std::memory_order_acquire);
}

// The one place that decides the class of every buffer of the process. The
// null buffer's use of 1 belongs to the class and is never given back while
// it is the null buffer; it is never freed (it may outlive every string).
IBuffer* IBuffer::createNullBuffer(bool doubleByte)
{
  if (doubleByte)
    return new (0) IDBCSBuffer(0);
  return new (0) IBuffer(0);
}

// ---- Length arithmetic -------------------------------------------------

unsigned IBuffer::checkAddition(unsigned a, unsigned b)
{
  if (a < ~b)
    return a + b;
  overflow();
}

unsigned IBuffer::checkMultiplication(unsigned a, unsigned b)
{
  if (a == 0 || b == 0)
    return 0;
  if (a < 0xFFFFFFFFu / b)
    return a * b;
  overflow();
}

void IBuffer::overflow()
{
  IExceptionHelper::throwLibraryError(51, IExceptionLocation(bufferFile, "IBuffer::overflow()", __LINE__),
                                      IExceptionHelper::invalidRequest, IException::recoverable);
  std::abort();  // not reached: kind invalidRequest always throws
}

// ---- Queries -----------------------------------------------------------

IBuffer::CharType IBuffer::charType(unsigned) const { return sbcs; }
const char* IBuffer::next(const char* character) const { return character + 1; }
char* IBuffer::next(char* character) const { return character + 1; }

IBuffer::Comparison IBuffer::compare(const void* other, unsigned otherLength) const
{
  if (other == data && otherLength == len)
    return equal;
  unsigned shorter = len < otherLength ? len : otherLength;
  int result = shorter ? std::memcmp(data, other, shorter) : 0;
  if (result == 0)
    result = len == otherLength ? 0 : (len < otherLength ? -1 : 1);
  return result == 0 ? equal : (result > 0 ? greaterThan : lessThan);
}

IBase::Boolean IBuffer::isDBCS() const { return false; }
IBase::Boolean IBuffer::isSBCS() const { return true; }
IBase::Boolean IBuffer::isValidDBCS() const { return true; }
IBase::Boolean IBuffer::includesDBCS() const { return false; }
IBase::Boolean IBuffer::includesSBCS() const { return true; }

unsigned IBuffer::startSearch(unsigned start, unsigned searchLength) const
{
  if (start == 0)
    start = 1;
  if (start > len || len - start + 1 < searchLength)
    return 0;
  return start;
}

unsigned IBuffer::startBackSearch(unsigned start, unsigned searchLength) const
{
  if (len < searchLength)
    return 0;
  if (start > len)
    start = len;
  if (len - searchLength + 1 < start)
    start = len - searchLength + 1;
  return start;
}

// ---- Debug text --------------------------------------------------------

IString IBuffer::debugText() const
{
  IString text = IString(className()) + "(@" +
                 IString(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(this))) +
                 ",refs=" + IString(useCount()) + ",len=" + IString(len) + ",data=[";
  if (len < 24)
    text += data;  // as zero-terminated text: stops at an inner zero byte
  else
    text += IString(data, 10) + "..." + IString(data + len - 10, 10);
  return text + "])";
}
