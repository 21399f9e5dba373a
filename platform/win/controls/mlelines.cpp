// The line model of the multi-line edit.
#include "win/controls/mlelines.hpp"

#include <algorithm>

namespace nexa::win::mle {

std::string_view lineEndOf(ULONG format)
{
  return format == MLFIE_NOTRANS ? "\n" : "\r\n";
}

namespace {

// Whether the held line feed at `at` is written with a carriage return added.
bool addsReturn(const Text& text, ULONG at, ULONG format)
{
  return format != MLFIE_NOTRANS && text[at] == '\n' && (at == 0 || text[at - 1] != '\r');
}

}  // namespace

ULONG formattedLength(const Text& text, ULONG start, ULONG count, ULONG format)
{
  start = std::min(start, text.size());
  count = std::min(count, text.size() - start);
  return count + (format != MLFIE_NOTRANS ? text.bareLineFeeds(start, count) : 0);
}

Exported exportText(const Text& text, ULONG start, ULONG end, ULONG room, ULONG format, char* into)
{
  Exported done;
  end = std::min(end, text.size());
  for (ULONG at = start; at < end; ++at) {
    const bool added = addsReturn(text, at, format);
    // A carriage return held before its line feed goes with it.
    const bool pair = text[at] == '\r' && at + 1 < end && text[at + 1] == '\n';
    const ULONG needed = (added || pair) ? 2 : 1;
    if (room - done.written < needed)
      break;
    if (added)
      into[done.written++] = '\r';
    into[done.written++] = text[at];
    if (pair)
      into[done.written++] = text[++at];
    done.consumed = at + 1 - start;
  }
  return done;
}

}  // namespace nexa::win::mle
