// The text of a multi-line edit in gap buffers.
#include "win/controls/mletext.hpp"

#include <algorithm>
#include <cstring>

namespace nexa::win::mle {

std::string Text::substr(ULONG start, ULONG count) const
{
  start = std::min(start, size());
  count = std::min(count, size() - start);
  std::string out(count, '\0');
  for (ULONG i = 0; i < count; ++i)
    out[i] = (*this)[start + i];
  return out;
}

std::string_view Text::view() const
{
  moveGap(size());
  return {bytes.data(), size()};
}

bool Text::operator==(std::string_view other) const
{
  return other.size() == size() && view() == other;
}

void Text::moveGap(ULONG to) const
{
  const size_t gap = gapEnd - gapStart;
  if (to < gapStart)
    std::memmove(bytes.data() + to + gap, bytes.data() + to, gapStart - to);
  else if (to > gapStart)
    std::memmove(bytes.data() + gapStart, bytes.data() + gapEnd, to - gapStart);
  gapStart = to;
  gapEnd = to + gap;
}

namespace {

// Widens the gap between gapStart and gapEnd to at least `count` elements,
// to twice the size at the least, so that growing costs constant time per
// element put in.
template <class T>
void widenGap(std::vector<T>& items, size_t gapStart, size_t& gapEnd, size_t count)
{
  if (gapEnd - gapStart >= count)
    return;
  const size_t after = items.size() - gapEnd;
  const size_t grown = std::max(items.size() * 2, items.size() + count + 16);
  std::vector<T> larger(grown);
  std::copy_n(items.begin(), gapStart, larger.begin());
  std::copy_n(items.begin() + static_cast<std::ptrdiff_t>(gapEnd), after,
              larger.end() - static_cast<std::ptrdiff_t>(after));
  items.swap(larger);
  gapEnd = grown - after;
}

}  // namespace

ULONG Text::startAfter(size_t k) const
{
  return k < linesGapStart ? starts[k] : size() - starts[k + (linesGapEnd - linesGapStart)];
}

void Text::moveLinesGap(ULONG offset)
{
  const size_t low = lineOf(offset);  // the line starts at or before it
  const ULONG length = size();
  while (linesGapStart > low) {
    const ULONG start = starts[--linesGapStart];
    starts[--linesGapEnd] = length - start;
  }
  while (linesGapStart < low) {
    const ULONG fromEnd = starts[linesGapEnd++];
    starts[linesGapStart++] = length - fromEnd;
  }
}

void Text::assign(std::string_view text)
{
  bytes.assign(text.begin(), text.end());
  gapStart = gapEnd = bytes.size();
  starts.clear();
  for (size_t at = 0; at < text.size(); ++at)
    if (text[at] == '\n')
      starts.push_back(static_cast<ULONG>(at + 1));
  linesGapStart = linesGapEnd = starts.size();
}

void Text::replace(ULONG start, ULONG count, std::string_view with)
{
  start = std::min(start, size());
  count = std::min(count, size() - start);
  // Line starts after the removed bytes' line feeds go; those after the
  // replaced bytes keep their distance from the end.
  moveLinesGap(start);
  while (linesGapEnd < starts.size() && size() - starts[linesGapEnd] <= start + count)
    ++linesGapEnd;
  moveGap(start);
  gapEnd += count;
  widenGap(bytes, gapStart, gapEnd, with.size());
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(gapStart));
  gapStart += with.size();
  for (size_t at = 0; at < with.size(); ++at) {
    if (with[at] != '\n')
      continue;
    widenGap(starts, linesGapStart, linesGapEnd, 1);
    starts[linesGapStart++] = static_cast<ULONG>(start + at + 1);
  }
}

ULONG Text::lineStart(ULONG line) const
{
  const size_t last = std::min<size_t>(line, lineCount() - 1);
  return last == 0 ? 0 : startAfter(last - 1);
}

ULONG Text::lineOf(ULONG offset) const
{
  // The number of line starts at or before the offset.
  size_t low = 0, high = lineCount() - 1;
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (startAfter(middle) <= offset)
      low = middle + 1;
    else
      high = middle;
  }
  return static_cast<ULONG>(low);
}

ULONG Text::lineEnd(ULONG offset) const
{
  const ULONG line = lineOf(std::min(offset, size()));
  return line + 1 < lineCount() ? startAfter(line) : size();
}

}  // namespace nexa::win::mle
