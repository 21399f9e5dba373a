/*
 * Exercises the counted character buffer that strings are built on: joining segments, checked
 * length arithmetic, comparison, search positions, double-byte queries and debug text. Tests that
 * need a buffer get it from the shared null buffer, and a small holder gives the use back at the
 * end of the scope. The last test replaces the null buffer and leaves the new one in place, so a
 * test added after it would start from a different one.
 */
#include <gtest/gtest.h>
#include <ibuffer.hpp>
#include <iexchelp.hpp>
#include <istring.hpp>

#include <cstring>
#include <string>

namespace {
// Holds one use of a buffer for the length of a test.
struct Held {
  IBuffer* buffer;
  // Takes over the use that newBuffer hands out and adds none of its own. A holder must not be
  // copied, since both copies would release the same use.
  explicit Held(IBuffer* b) : buffer(b) {}
  ~Held() { buffer->removeRef(); }
  std::string text() const { return std::string(buffer->contents(), buffer->length()); }
};
}  // namespace

TEST(IBuffer, NewBufferJoinsSegmentsAndPads)
{
  IBuffer* null = IBuffer::nullBuffer();
  // The second segment has no data but a length of 3, so it is filled with the pad character. The
  // lengths 2, 3 and 1 make 6, and the terminator sits at index 6, outside the length.
  Held joined(null->newBuffer("ab", 2, 0, 3, "c", 1, '.'));
  EXPECT_EQ(joined.text(), "ab...c");
  EXPECT_EQ(joined.buffer->contents()[6], '\0');
  EXPECT_EQ(joined.buffer->useCount(), 1u);
  EXPECT_STREQ(joined.buffer->className(), "IBuffer");
  EXPECT_EQ(IBuffer::fromContents(joined.buffer->contents()), joined.buffer);

  unsigned before = null->useCount();
  // A total length of zero makes no new buffer: the null buffer is answered with one more use,
  // which the holder releases like any other.
  Held empty(joined.buffer->newBuffer(0, 0, 0, 0, 0, 0));
  EXPECT_EQ(empty.buffer, null);
  EXPECT_EQ(null->useCount(), before + 1);
}

TEST(IBuffer, LengthArithmeticStopsAt0xFFFFFFFE)
{
  EXPECT_EQ(IBuffer::checkAddition(0xFFFFFFF0u, 0xEu), 0xFFFFFFFEu);
  EXPECT_EQ(IBuffer::checkMultiplication(0, 0xFFFFFFFFu), 0u);
  EXPECT_EQ(IBuffer::checkMultiplication(3, 7), 21u);
  struct Overflow {
    unsigned a, b;
    bool multiply;
  };
  // The limit is 0xFFFFFFFE, so a sum of 0xFFFFFFFF is refused although it fits in 32 bits. The
  // other cases wrap: two halves of 0x80000000 give 0, and 0xFFFFFFFF times 2 gives 0xFFFFFFFE,
  // which would look like a permitted length if only the result were examined.
  const Overflow cases[] = {
      {0xFFFFFFF0u, 0xFu, false}, {0xFFFFFFFFu, 0, false}, {0x80000000u, 0x80000000u, false},
      {0x10000u, 0x10000u, true}, {0xFFFFFFFFu, 2, true},
  };
  for (const Overflow& c : cases) {
    try {
      c.multiply ? IBuffer::checkMultiplication(c.a, c.b) : IBuffer::checkAddition(c.a, c.b);
      ADD_FAILURE() << c.a << (c.multiply ? " * " : " + ") << c.b;
    } catch (const IInvalidRequest& exception) {
      EXPECT_EQ(exception.errorId(), 51u);
      EXPECT_TRUE(exception.isRecoverable());
      EXPECT_STREQ(exception.locationAtIndex(0)->fileName(), "ibuffer0");
      EXPECT_STREQ(exception.locationAtIndex(0)->functionName(), "IBuffer::overflow()");
    }
  }
}

TEST(IBuffer, CompareAnswersEqualGreaterOrLess)
{
  Held abc(IBuffer::nullBuffer()->newBuffer("abc", 3));
  EXPECT_EQ(abc.buffer->compare(abc.buffer->contents(), 3), IBuffer::equal);
  EXPECT_EQ(abc.buffer->compare("abc", 3), IBuffer::equal);
  EXPECT_EQ(abc.buffer->compare("abd", 3), IBuffer::lessThan);
  EXPECT_EQ(abc.buffer->compare("ab", 2), IBuffer::greaterThan);
  // When one text is the beginning of the other, the shorter one is less.
  EXPECT_EQ(abc.buffer->compare("abcd", 4), IBuffer::lessThan);
  EXPECT_EQ(abc.buffer->compare("", 0), IBuffer::greaterThan);
  EXPECT_EQ(IBuffer::nullBuffer()->compare("", 0), IBuffer::equal);
}

TEST(IBuffer, SearchStartPositions)
{
  Held text(IBuffer::nullBuffer()->newBuffer("abcdef", 6));
  struct Case {
    unsigned start, length, forward, backward;
  };
  // Positions count from 1, and 0 means that no match is possible. Forward, a start of 0 counts as
  // 1, and 5 with length 3 fails because it would need position 7 of 6. Backward, the start is
  // pulled down to the last place where the text fits: for length 3 that is 6 - 3 + 1 = 4.
  const Case cases[] = {
      {0, 1, 1, 0}, {1, 1, 1, 1}, {3, 2, 3, 3}, {6, 1, 6, 6}, {7, 1, 0, 6},
      {5, 3, 0, 4}, {100, 2, 0, 5}, {2, 6, 0, 1}, {1, 7, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "," + std::to_string(c.length));
    EXPECT_EQ(text.buffer->startSearch(c.start, c.length), c.forward);
    EXPECT_EQ(text.buffer->startBackSearch(c.start, c.length), c.backward);
  }
}

TEST(IBuffer, SingleByteAnswersToDoubleByteQueries)
{
  IBuffer* null = IBuffer::nullBuffer();
  EXPECT_EQ(null->charType(1), IBuffer::sbcs);
  EXPECT_FALSE(null->isDBCS());
  EXPECT_TRUE(null->isSBCS());
  EXPECT_TRUE(null->isValidDBCS());
  EXPECT_FALSE(null->includesDBCS());
  EXPECT_TRUE(null->includesSBCS());
  char text[] = "ab";
  EXPECT_EQ(null->next(text), text + 1);
  EXPECT_EQ(null->next(static_cast<const char*>(text)), text + 1);
}

TEST(IBuffer, DebugTextCutsLongData)
{
  Held shortText(IBuffer::nullBuffer()->newBuffer("short", 5));
  EXPECT_EQ(std::string(shortText.buffer->debugText()),
            "IBuffer(@" + std::to_string(reinterpret_cast<std::uintptr_t>(shortText.buffer)) +
                ",refs=1,len=5,data=[short])");
  Held thirty(IBuffer::nullBuffer()->newBuffer("0123456789abcdefghijKLMNOPQRST", 30));
  std::string text(thirty.buffer->debugText());
  // Of 30 characters the first ten and the last ten are shown, while len still gives the full
  // length.
  EXPECT_NE(text.find(",len=30,data=[0123456789...KLMNOPQRST])"), std::string::npos) << text;
}

TEST(IBuffer, SetNullBufferChangesTheBufferOfNewEmptyStrings)
{
  IString before;
  IBuffer* old = IBuffer::nullBuffer();
  IBuffer* fresh = old->allocate(0);
  IString::setNullBuffer(fresh);
  IString after;
  EXPECT_EQ(after.buffer(), fresh);
  // A string keeps the buffer it was made with; the exchange affects empty strings made
  // afterwards.
  EXPECT_EQ(before.buffer(), old);
  EXPECT_EQ(IString("").buffer(), fresh);
  EXPECT_EQ(static_cast<char*>(after), IString::nullCharacters());
}
