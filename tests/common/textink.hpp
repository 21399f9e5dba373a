// Checking drawn text by its character boxes: where each character of a text
// lies (its advance, from the font's descender to its ascender) and how much
// ink of a colour a box of a window's image holds. Glyph shapes are the font
// files' business; tests look for ink inside the boxes and for none between
// them.
#ifndef TESTS_COMMON_TEXTINK_HPP
#define TESTS_COMMON_TEXTINK_HPP

#include <nexa/gpi.h>
#include <nexa/sim.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace textink {

// The boxes of the characters of a single-byte text drawn with its baseline
// at `start` in the space's current font, in window coordinates.
inline std::vector<RECTL> characterBoxes(HPS hps, POINTL start, std::string_view text)
{
  FONTMETRICS m{};
  GpiQueryFontMetrics(hps, sizeof m, &m);
  LONG widths[256] = {};
  GpiQueryWidthTable(hps, 0, 256, widths);
  std::vector<RECTL> boxes;
  LONG x = start.x;
  for (char c : text) {
    const LONG width = widths[static_cast<unsigned char>(c)];
    boxes.push_back({x, start.y - m.lMaxDescender, x + width, start.y + m.lMaxAscender});
    x += width;
  }
  return boxes;
}

// The number of pixels of colour `rgb` inside a rectangle given in window
// coordinates (y up) of an image of that window (rows top first).
inline int inkIn(const nexa::sim::Image& image, RECTL box, ULONG rgb)
{
  int count = 0;
  for (LONG y = box.yBottom; y < box.yTop; ++y) {
    for (LONG x = box.xLeft; x < box.xRight; ++x) {
      if (x < 0 || y < 0 || x >= static_cast<LONG>(image.width) || y >= static_cast<LONG>(image.height))
        continue;
      count += image.at(static_cast<ULONG>(x), image.height - 1 - static_cast<ULONG>(y)) == rgb;
    }
  }
  return count;
}

// The smallest box holding every pixel of colour `rgb` in the image, in
// window coordinates; empty when there is none.
inline RECTL inkBounds(const nexa::sim::Image& image, ULONG rgb)
{
  RECTL bounds{0, 0, 0, 0};
  bool any = false;
  for (ULONG row = 0; row < image.height; ++row) {
    for (ULONG x = 0; x < image.width; ++x) {
      if (image.at(x, row) != rgb)
        continue;
      const LONG y = static_cast<LONG>(image.height - 1 - row);
      const LONG col = static_cast<LONG>(x);
      if (!any)
        bounds = {col, y, col + 1, y + 1};
      bounds = {std::min(bounds.xLeft, col), std::min(bounds.yBottom, y),
                std::max(bounds.xRight, col + 1), std::max(bounds.yTop, y + 1)};
      any = true;
    }
  }
  return bounds;
}

}  // namespace textink

#endif
