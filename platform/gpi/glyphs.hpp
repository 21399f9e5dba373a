// The built-in text face: fixed cells, one solid block per visible byte.
// The font catalogue replaces these metrics and shapes with its own.
#ifndef NEXA_GPI_GLYPHS_HPP
#define NEXA_GPI_GLYPHS_HPP

#include <nexa/base.h>

namespace nexa::win {

struct GlyphCell {
  LONG width;    // advance of every byte
  LONG ascent;   // above the baseline
  LONG descent;  // below it
};

constexpr GlyphCell builtinCell()
{
  return {8, 12, 4};
}

// The block a byte draws, relative to its cell's baseline start; false for
// a blank or a control character, which draw nothing.
inline bool glyphBlock(unsigned char byte, RECTL& block)
{
  if (byte <= 0x20 || byte == 0x7F)
    return false;
  block = {1, 0, 7, 10};
  return true;
}

}  // namespace nexa::win

#endif
