// The glyph renderer: the ink of a run of text in a catalogue font, from the
// outlines of font files on the host, one colour per pixel.
//
// Each catalogue face draws with a font file of a metric-compatible family:
// proportional faces with a sans face, Tms Rmn and Times New Roman with a
// serif face, fixed-pitch faces with a monospaced face (bold and italic
// emphasis pick the family's bold and italic files). A character the file
// lacks comes from a fallback face; one no face has is a hollow box.
//
// Placement keeps the catalogue's metrics: every character advances by its
// catalogue width, its glyph is drawn within that advance (narrowed when the
// face's own advance is wider, centred when it is narrower) and between the
// font's descender and ascender, so that text measures as before.
#ifndef NEXA_GPI_GLYPHS_HPP
#define NEXA_GPI_GLYPHS_HPP

#include "gpi/fontcat.hpp"

#include <array>
#include <string>
#include <vector>

namespace nexa::gpi {

// The font a space draws text in.
struct TextFont {
  size_t index = 0;        // into the catalogue
  DrawSize size;
  USHORT selection = 0;    // FATTR_SEL_ emphasis bits
  FONTMETRICS metrics{};
  std::array<LONG, 256> widths{};
};

// What a run of text covers, one cell per pixel, in coordinates relative to
// the start point (x to the right, y up from the baseline). Only the part
// inside the window asked for is kept.
struct TextInk {
  LONG advance = 0;           // where the next text starts, from the start point
  RECTL area{0, 0, 0, 0};     // the cells kept
  std::vector<unsigned char> cells;  // area's rows, bottom row first; 1 is ink

  bool at(LONG x, LONG y) const;
  void set(LONG x, LONG y);  // ignored outside the area
  // Sets the cells of a rectangle (exclusive right and top).
  void fill(RECTL rect);
};

// The ink of `count` bytes of `text` in `font`, the bytes read as characters
// of the process's code page (a lead byte of a double-byte code page and its
// trail byte as one character). Never reads past `count` bytes. `window` is
// the part of the plane to keep. `mnemonic` is the byte index of a character
// to underline (the mnemonic of a control's text), or -1; its line lies at
// least two rows under the baseline, a row of paper between it and the
// character.
TextInk inkOfText(const TextFont& font, const char* text, LONG count, RECTL window,
                  LONG mnemonic = -1);

// The font folder each file is read from: NEXA_FONTS when set, else the folder
// its Debian package installs it in.
std::string fontFilePath(const char* file);

}  // namespace nexa::gpi

#endif
