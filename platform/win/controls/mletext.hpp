// The text of a multi-line edit: its bytes in a gap buffer and the starts of
// its lines in a second one, so that an edit costs what it changes plus the
// distance from the previous edit, never the length of the text. Typing at
// one place, however long the text, moves nothing but the typed bytes.
//
// A line ends after each line feed; there is one line more than there are
// line feeds (see mlelines.hpp).
#ifndef NEXA_WIN_CONTROLS_MLETEXT_HPP
#define NEXA_WIN_CONTROLS_MLETEXT_HPP

#include <nexa/win.h>

#include <string>
#include <string_view>
#include <vector>

namespace nexa::win::mle {

class Text {
public:
  ULONG size() const { return static_cast<ULONG>(bytes.size() - (gapEnd - gapStart)); }
  bool empty() const { return size() == 0; }
  char operator[](ULONG at) const { return bytes[at < gapStart ? at : at + (gapEnd - gapStart)]; }
  std::string substr(ULONG start, ULONG count = 0xFFFFFFFFu) const;
  // The whole text in one piece: the gap goes to the end (a cost of the
  // distance it moves, once; edits at the end keep it there).
  std::string_view view() const;
  bool operator==(std::string_view other) const;

  void assign(std::string_view text);
  // The `count` bytes from `start` replaced by `with` (both kept within the
  // text, as std::string::replace does).
  void replace(ULONG start, ULONG count, std::string_view with);

  ULONG lineCount() const { return static_cast<ULONG>(starts.size() - (linesGapEnd - linesGapStart)) + 1; }
  // The offset of the line's first byte; at or past the count, the last
  // line's.
  ULONG lineStart(ULONG line) const;
  // The line that holds the offset (past the text: the last line).
  ULONG lineOf(ULONG offset) const;
  // Where the line that holds the offset ends: after its line feed, or at
  // the end of the text.
  ULONG lineEnd(ULONG offset) const;

private:
  void moveGap(ULONG to) const;
  // The start of line k + 1 (after the k-th line feed), wherever it is held.
  ULONG startAfter(size_t k) const;
  // The line starts up to `offset` before the gap of the line index, the
  // rest after it.
  void moveLinesGap(ULONG offset);

  // The bytes, with the gap between gapStart and gapEnd; mutable because
  // view() moves the gap without changing the text.
  mutable std::vector<char> bytes;
  mutable size_t gapStart = 0;
  mutable size_t gapEnd = 0;
  // The offsets after each line feed, in order, with a gap: those before it
  // are held as offsets, those after it as distances from the end of the
  // text, so that an edit at the gap changes none of them.
  std::vector<ULONG> starts;
  size_t linesGapStart = 0;
  size_t linesGapEnd = 0;
};

}  // namespace nexa::win::mle

#endif
