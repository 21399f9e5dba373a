// The line ends of the multi-line edit, apart from any window: the export
// of a held text in a line-end format (the text and its lines are
// mletext.hpp's).
//
// A line ends after each line feed; a carriage return before it is part of
// that line end. A line's length includes its line end, and there is one
// line more than there are line ends, so a text ending in a line end has an
// empty last line. Export in MLFIE_NOTRANS writes the held bytes as they
// are; the other formats write every line feed that no carriage return
// precedes as CR LF.
#ifndef NEXA_WIN_CONTROLS_MLELINES_HPP
#define NEXA_WIN_CONTROLS_MLELINES_HPP

#include "win/controls/mletext.hpp"

#include <nexa/win.h>

#include <string_view>

namespace nexa::win::mle {

// The line end a format adds (typed Enter): CR LF for MLFIE_CFTEXT and
// MLFIE_WINFMT, LF for MLFIE_NOTRANS.
std::string_view lineEndOf(ULONG format);

// What export writes for `count` held bytes from `start` (both kept within
// the text); found from the text's line index, without reading the bytes.
ULONG formattedLength(const Text& text, ULONG start, ULONG count, ULONG format);

struct Exported {
  ULONG consumed = 0;  // held bytes read
  ULONG written = 0;   // bytes written
};
// Writes the held bytes from `start` up to `end` in the format into `into`:
// at most `room` bytes, never half of a line end.
Exported exportText(const Text& text, ULONG start, ULONG end, ULONG room, ULONG format, char* into);

}  // namespace nexa::win::mle

#endif
