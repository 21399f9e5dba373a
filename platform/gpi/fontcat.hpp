// The font catalogue: every font the system offers, with metrics computed
// from a few fixed rules so that every measurement is repeatable.
#ifndef NEXA_GPI_FONTCAT_HPP
#define NEXA_GPI_FONTCAT_HPP

#include <nexa/gpi.h>

#include <array>
#include <string_view>
#include <vector>

namespace nexa::gpi {

struct CatalogueFont {
  const char* face;
  bool fixedPitch;
  int widthPercent;  // proportional faces: widths relative to the common table
  bool outline;
  LONG points;       // bitmap fonts: the one size
  LONG xRes, yRes;   // bitmap fonts: the device resolution it is made for
};

// Every font, in the order GpiQueryFonts lists them; lMatch is index + 1.
const std::vector<CatalogueFont>& catalogue();

// Whether two face names are the same (case does not count).
bool sameFace(std::string_view a, std::string_view b);

// The display's font resolution (dots per inch), as DevQueryCaps reports it.
LONG displayXRes();
LONG displayYRes();

// The size a font draws at: bitmap fonts their own; outline fonts the em
// box in pixels (from a character box) at a device resolution.
struct DrawSize {
  LONG emWidth = 0;
  LONG emHeight = 0;
  LONG xRes = 96, yRes = 96;
};
DrawSize bitmapSize(const CatalogueFont& font);
// An outline font drawn with a character box in 16.16 device units.
DrawSize outlineSize(const SIZEF& box, LONG xRes, LONG yRes);

// The metrics of catalogue font `index` drawn at `size`.
FONTMETRICS metricsOf(size_t index, const DrawSize& size, USHORT selection);
// The advance widths of the 256 characters of the font drawn at `size`.
std::array<LONG, 256> widthsOf(const CatalogueFont& font, const DrawSize& size);

}  // namespace nexa::gpi

#endif
