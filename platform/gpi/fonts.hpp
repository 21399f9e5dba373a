// What the rest of the platform needs of the font state of spaces.
#ifndef NEXA_GPI_FONTS_HPP
#define NEXA_GPI_FONTS_HPP

#include "gpi/glyphs.hpp"

#include <nexa/base.h>

#include <array>

namespace nexa::gpi {

// Under the desktop lock: drops the font state of a space being released.
void forgetSpaceFonts(HPS hps);
// Under the desktop lock: the advance widths of the bytes and the x height
// in the space's current font, for drawing text; false with
// PMERR_INVALID_HPS for a space that does not exist.
bool textMetricsLocked(HPS hps, std::array<LONG, 256>& widths, LONG& xHeight);
// Under the desktop lock: the space's current font with its size, emphasis,
// metrics and widths, for drawing text; false with PMERR_INVALID_HPS for a
// space that does not exist.
bool textFontLocked(HPS hps, TextFont& font);

}  // namespace nexa::gpi

#endif
