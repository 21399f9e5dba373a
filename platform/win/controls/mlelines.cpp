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
bool addsReturn(std::string_view text, size_t at, ULONG format)
{
  return format != MLFIE_NOTRANS && text[at] == '\n' && (at == 0 || text[at - 1] != '\r');
}

}  // namespace

ULONG formattedLength(std::string_view text, ULONG start, ULONG count, ULONG format)
{
  const size_t from = std::min<size_t>(start, text.size());
  const size_t to = from + std::min<size_t>(count, text.size() - from);
  size_t length = to - from;
  for (size_t at = from; at < to; ++at)
    length += addsReturn(text, at, format);
  return static_cast<ULONG>(length);
}

Exported exportText(std::string_view text, ULONG start, ULONG room, ULONG format, char* into)
{
  Exported done;
  for (size_t at = start; at < text.size(); ++at) {
    const bool added = addsReturn(text, at, format);
    // A carriage return held before its line feed goes with it.
    const bool pair = text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n';
    const ULONG needed = (added || pair) ? 2 : 1;
    if (room - done.written < needed)
      break;
    if (added)
      into[done.written++] = '\r';
    into[done.written++] = text[at];
    if (pair)
      into[done.written++] = text[++at];
    done.consumed = static_cast<ULONG>(at + 1 - start);
  }
  return done;
}

}  // namespace nexa::win::mle
