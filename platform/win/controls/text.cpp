// Labels of the controls: every text a control draws goes through
// GpiCharStringAt, the one text routine of the display.
#include "win/controls/controls.hpp"

#include <nexa/gpi.h>

#include <algorithm>

namespace nexa::win {
namespace {

std::string withoutMnemonic(const std::string& label)
{
  std::string shown;
  shown.reserve(label.size());
  for (char c : label)
    if (c != '~')
      shown += c;
  return shown;
}

struct Extent {
  LONG width = 0;
  LONG ascender = 0;
  LONG descender = 0;
};

Extent extentOf(HPS hps, const std::string& text)
{
  POINTL box[TXTBOX_COUNT] = {};
  Extent extent;
  if (GpiQueryTextBox(hps, static_cast<LONG>(text.size()), text.c_str(), TXTBOX_COUNT, box)) {
    extent.width = box[TXTBOX_CONCAT].x;
    extent.ascender = box[TXTBOX_TOPLEFT].y;
    extent.descender = -box[TXTBOX_BOTTOMLEFT].y;
  }
  return extent;
}

}  // namespace

LONG drawLabel(HPS hps, const RECTL& box, const std::string& label, LONG color, bool centred,
               LONG indent)
{
  const std::string shown = withoutMnemonic(label);
  const Extent extent = extentOf(hps, shown);
  const LONG height = box.yTop - box.yBottom;
  POINTL at{centred ? box.xLeft + std::max<LONG>((box.xRight - box.xLeft - extent.width) / 2, 0)
                    : box.xLeft + indent,
            box.yBottom + (height - extent.ascender - extent.descender) / 2 + extent.descender};
  GpiSetColor(hps, color);
  if (!shown.empty())
    GpiCharStringAt(hps, &at, static_cast<LONG>(shown.size()), shown.c_str());
  return extent.width;
}

LONG labelWidth(HWND hwnd, const std::string& label)
{
  return textWidth(hwnd, withoutMnemonic(label));
}

LONG textWidth(HWND hwnd, const std::string& text)
{
  HPS hps = WinGetPS(hwnd);
  if (!hps)
    return 0;
  const LONG width = extentOf(hps, text).width;
  WinReleasePS(hps);
  return width;
}

}  // namespace nexa::win
