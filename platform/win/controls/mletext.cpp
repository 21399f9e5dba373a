// The text of a multi-line edit in gap buffers.
#include "win/controls/mletext.hpp"

#include <algorithm>
#include <cstring>

namespace nexa::win::mle {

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

// ---- OffsetIndex ----

void OffsetIndex::clear()
{
  items.clear();
  gapStart = gapEnd = 0;
}

size_t OffsetIndex::countThrough(ULONG offset, ULONG length) const
{
  size_t low = 0, high = size();
  while (low < high) {
    const size_t middle = (low + high) / 2;
    if (at(middle, length) <= offset)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

void OffsetIndex::moveGap(ULONG offset, ULONG length)
{
  const size_t low = countThrough(offset, length);
  while (gapStart > low) {
    const ULONG start = items[--gapStart];
    items[--gapEnd] = length - start;
  }
  while (gapStart < low) {
    const ULONG fromEnd = items[gapEnd++];
    items[gapStart++] = length - fromEnd;
  }
}

void OffsetIndex::dropThrough(ULONG offset, ULONG length)
{
  while (gapEnd < items.size() && length - items[gapEnd] <= offset)
    ++gapEnd;
}

void OffsetIndex::insert(ULONG offset)
{
  widenGap(items, gapStart, gapEnd, 1);
  items[gapStart++] = offset;
}

// ---- Text ----

std::string Text::substr(ULONG start, ULONG count) const
{
  start = std::min(start, size());
  count = std::min(count, size() - start);
  std::string out(count, '\0');
  // The part before the gap, then the part after it.
  const size_t before = start < gapStart ? std::min<size_t>(gapStart - start, count) : 0;
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), before, out.begin());
  const size_t after = start + before + (gapEnd - gapStart);
  std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(after), count - before,
              out.begin() + static_cast<std::ptrdiff_t>(before));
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

bool Text::pairedLineFeed(ULONG at) const
{
  return at > 0 && at < size() && (*this)[at] == '\n' && (*this)[at - 1] == '\r';
}

void Text::assign(std::string_view text)
{
  bytes.clear();
  gapStart = gapEnd = 0;
  lineStarts.clear();
  pairedStarts.clear();
  replace(0, 0, text);
}

void Text::replace(ULONG start, ULONG count, std::string_view with)
{
  const ULONG length = size();
  start = std::min(start, length);
  count = std::min(count, length - start);
  const ULONG end = start + count;
  // The line ends of the removed bytes go; those after them keep their
  // distance from the end. So does the line feed just after them, unless it
  // follows a carriage return: what stands before it is about to change, so
  // it is entered again below if it still does.
  lineStarts.moveGap(start, length);
  lineStarts.dropThrough(end, length);
  pairedStarts.moveGap(start, length);
  pairedStarts.dropThrough(end + 1, length);
  moveGap(start);
  gapEnd += count;
  widenGap(bytes, gapStart, gapEnd, with.size());
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(gapStart));
  gapStart += with.size();
  indexAdded(start, with.size());
}

void Text::indexAdded(ULONG start, size_t added)
{
  const auto after = static_cast<ULONG>(start + added);
  for (ULONG at = start; at < after; ++at) {
    if ((*this)[at] != '\n')
      continue;
    lineStarts.insert(at + 1);
    if (pairedLineFeed(at))
      pairedStarts.insert(at + 1);
  }
  if (pairedLineFeed(after))
    pairedStarts.insert(after + 1);
}

ULONG Text::lineStart(ULONG line) const
{
  const size_t last = std::min<size_t>(line, lineCount() - 1);
  return last == 0 ? 0 : lineStarts.at(last - 1, size());
}

ULONG Text::lineOf(ULONG offset) const
{
  return static_cast<ULONG>(lineStarts.countThrough(offset, size()));
}

ULONG Text::lineEnd(ULONG offset) const
{
  const ULONG line = lineOf(std::min(offset, size()));
  return line + 1 < lineCount() ? lineStarts.at(line, size()) : size();
}

ULONG Text::bareLineFeeds(ULONG start, ULONG count) const
{
  start = std::min(start, size());
  const ULONG end = start + std::min(count, size() - start);
  // A line feed at `at` is entered as at + 1.
  auto within = [&](const OffsetIndex& index) {
    return index.countThrough(end, size()) - index.countThrough(start, size());
  };
  return static_cast<ULONG>(within(lineStarts) - within(pairedStarts));
}

}  // namespace nexa::win::mle
