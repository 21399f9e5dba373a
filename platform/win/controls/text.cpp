// Widths of texts the controls lay out, measured as the one text routine of
// the display draws them.
#include "win/controls/controls.hpp"

#include <nexa/gpi.h>

namespace nexa::win {

LONG textWidth(HWND hwnd, const std::string& text)
{
  HPS hps = WinGetPS(hwnd);
  if (!hps)
    return 0;
  POINTL box[TXTBOX_COUNT] = {};
  LONG width = 0;
  if (GpiQueryTextBox(hps, static_cast<LONG>(text.size()), text.c_str(), TXTBOX_COUNT, box))
    width = box[TXTBOX_CONCAT].x;
  WinReleasePS(hps);
  return width;
}

}  // namespace nexa::win
