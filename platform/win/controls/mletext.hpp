// The text of a multi-line edit: its bytes in a gap buffer and the starts of
// its lines in a second one, so that an edit costs what it changes plus the
// distance from the previous edit, never the length of the text. Typing at
// one place, however long the text, moves nothing but the typed bytes.
//
// A line ends after each line feed; there is one line more than there are
// line feeds (see mlelines.hpp). A third gap buffer holds the line ends
// whose line feed follows a carriage return, so that the line feeds that
// export writes with a carriage return added are counted in any part of the
// text without reading it.
#ifndef NEXA_WIN_CONTROLS_MLETEXT_HPP
#define NEXA_WIN_CONTROLS_MLETEXT_HPP

#include <nexa/win.h>

#include <string>
#include <string_view>
#include <vector>

namespace nexa::win::mle {

// Offsets into a text, in order, with a gap: those before it are held as
// offsets, those after it as distances from the end of the text, so that an
// edit at the gap changes none of them. Each call is given the text's
// length.
class OffsetIndex {
public:
  size_t size() const { return items.size() - (gapEnd - gapStart); }
  void clear();
  // The k-th offset.
  ULONG at(size_t k, ULONG length) const
  {
    return k < gapStart ? items[k] : length - items[k + (gapEnd - gapStart)];
  }
  // How many offsets are at or before `offset`.
  size_t countThrough(ULONG offset, ULONG length) const;
  // The offsets at or before `offset` before the gap, the rest after it.
  void moveGap(ULONG offset, ULONG length);
  // Drops the offsets after the gap up to and with `offset`.
  void dropThrough(ULONG offset, ULONG length);
  // An offset put in at the gap: after every offset before it, before
  // every offset after it.
  void insert(ULONG offset);

private:
  std::vector<ULONG> items;
  size_t gapStart = 0;
  size_t gapEnd = 0;
};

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

  ULONG lineCount() const { return static_cast<ULONG>(lineStarts.size()) + 1; }
  // The offset of the line's first byte; at or past the count, the last
  // line's.
  ULONG lineStart(ULONG line) const;
  // The line that holds the offset (past the text: the last line).
  ULONG lineOf(ULONG offset) const;
  // Where the line that holds the offset ends: after its line feed, or at
  // the end of the text.
  ULONG lineEnd(ULONG offset) const;
  // The line feeds among the `count` bytes from `start` (kept within the
  // text) that no carriage return precedes.
  ULONG bareLineFeeds(ULONG start, ULONG count) const;

private:
  void moveGap(ULONG to) const;
  // Whether the byte at `at` is a line feed that follows a carriage return.
  bool pairedLineFeed(ULONG at) const;
  // The line ends of `with`, just put in at `start`, entered in the
  // indexes.
  void indexAdded(ULONG start, size_t added);

  // The bytes, with the gap between gapStart and gapEnd; mutable because
  // view() moves the gap without changing the text.
  mutable std::vector<char> bytes;
  mutable size_t gapStart = 0;
  mutable size_t gapEnd = 0;
  // The offset after each line feed; and after each line feed that follows
  // a carriage return.
  OffsetIndex lineStarts;
  OffsetIndex pairedStarts;
};

}  // namespace nexa::win::mle

#endif
