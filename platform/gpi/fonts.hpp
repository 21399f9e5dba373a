// What the rest of the platform needs of the font state of spaces.
#ifndef NEXA_GPI_FONTS_HPP
#define NEXA_GPI_FONTS_HPP

#include <nexa/base.h>

namespace nexa::gpi {

// Under the desktop lock: drops the font state of a space being released.
void forgetSpaceFonts(HPS hps);

}  // namespace nexa::gpi

#endif
