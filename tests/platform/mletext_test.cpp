// The multi-line edit's text in gap buffers: after any mix of edits, here
// and there, with and without line feeds and carriage returns, its bytes,
// its line index and its count of line feeds without a carriage return
// answer what a plain string scanned from the start answers.
#include "win/controls/mletext.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

using nexa::win::mle::Text;

// The same questions answered by scanning a plain string.
struct Scanned {
  std::string text;

  ULONG lineCount() const { return static_cast<ULONG>(std::count(text.begin(), text.end(), '\n')) + 1; }
  ULONG lineStart(ULONG line) const
  {
    ULONG start = 0;
    for (ULONG passed = 0; passed < line; ++passed) {
      const size_t end = text.find('\n', start);
      if (end == std::string::npos)
        break;
      start = static_cast<ULONG>(end + 1);
    }
    return start;
  }
  ULONG lineEnd(ULONG offset) const
  {
    const size_t end = text.find('\n', std::min<size_t>(offset, text.size()));
    return static_cast<ULONG>(end == std::string::npos ? text.size() : end + 1);
  }
  ULONG bareLineFeeds(ULONG start, ULONG count) const
  {
    ULONG found = 0;
    for (size_t at = start; at < size_t{start} + count && at < text.size(); ++at)
      found += text[at] == '\n' && (at == 0 || text[at - 1] != '\r');
    return found;
  }
};

void expectSame(const Text& text, const Scanned& scanned)
{
  ASSERT_EQ(text.size(), scanned.text.size());
  ASSERT_EQ(text.substr(0), scanned.text);
  ASSERT_EQ(text.lineCount(), scanned.lineCount());
  for (ULONG line = 0; line <= scanned.lineCount(); ++line)
    ASSERT_EQ(text.lineStart(line), scanned.lineStart(line)) << "line " << line;
  ULONG line = 0;  // the line feeds before `at`
  for (ULONG at = 0; at <= scanned.text.size() + 1; ++at) {
    if (at > 0 && at <= scanned.text.size() && scanned.text[at - 1] == '\n')
      ++line;
    ASSERT_EQ(text.lineOf(at), line) << "offset " << at;
    ASSERT_EQ(text.lineEnd(at), scanned.lineEnd(at)) << "offset " << at;
    for (ULONG count : {0u, 1u, 2u, 5u, 0xFFFFFFFFu - at})
      ASSERT_EQ(text.bareLineFeeds(at, count), scanned.bareLineFeeds(at, count))
          << "offset " << at << " count " << count;
  }
}

TEST(MleText, EditsAnywhereKeepTheBytesAndTheLines)
{
  std::mt19937 random(7);
  const std::string pieces[] = {"",    "a",   "\n",  "ab\ncd", "\r\n", "\n\n\n", "xyz",
                                "\r",  "\r\r", "\n\r", "a\r",   "long line of text\n"};
  for (int round = 0; round < 20; ++round) {
    Text text;
    Scanned scanned;
    const std::string start = round % 2 ? "first\nsecond\r\nthird\r\n\n" : "";
    text.assign(start);
    scanned.text = start;
    for (int step = 0; step < 60; ++step) {
      const auto size = static_cast<ULONG>(scanned.text.size());
      const ULONG at = static_cast<ULONG>(random() % (size + 1));
      const ULONG count = static_cast<ULONG>(random() % 4 == 0 ? random() % 6 : 0);
      const std::string& with = pieces[random() % std::size(pieces)];
      text.replace(at, count, with);
      scanned.text.replace(at, std::min<size_t>(count, size - at), with);
      SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step));
      expectSame(text, scanned);
    }
    // Seen in one piece, it is the same text, and edits go on from there.
    EXPECT_EQ(text.view(), scanned.text);
    EXPECT_TRUE(text == scanned.text);
    text.replace(0, 0, "\n");
    scanned.text.insert(0, "\n");
    expectSame(text, scanned);
  }
}

TEST(MleText, ReplacingPastTheEndKeepsWithinTheText)
{
  Text text;
  text.assign("ab\ncd");
  text.replace(4, 100, "X\n");
  EXPECT_EQ(text.substr(0), "ab\ncX\n");
  text.replace(100, 0, "!");
  EXPECT_EQ(text.substr(0), "ab\ncX\n!");
  EXPECT_EQ(text.lineCount(), 3u);
  EXPECT_EQ(text.substr(2, 100), "\ncX\n!");
}

}  // namespace
