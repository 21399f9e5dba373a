// Widths and heights of texts the controls lay out, measured as the one text
// routine of the display draws them.
#include "win/controls/controls.hpp"

#include <nexa/gpi.h>

namespace nexa::win {
namespace {

// A space on the window to measure with, released at the end of the scope.
class MeasuringSpace {
public:
  explicit MeasuringSpace(HWND hwnd) : hps(WinGetPS(hwnd)) {}
  ~MeasuringSpace()
  {
    if (hps)
      WinReleasePS(hps);
  }
  MeasuringSpace(const MeasuringSpace&) = delete;
  MeasuringSpace& operator=(const MeasuringSpace&) = delete;

  const HPS hps;
};

}  // namespace

LONG textWidth(HWND hwnd, const std::string& text)
{
  MeasuringSpace space(hwnd);
  POINTL box[TXTBOX_COUNT] = {};
  if (!space.hps || !GpiQueryTextBox(space.hps, static_cast<LONG>(text.size()), text.c_str(), TXTBOX_COUNT, box))
    return 0;
  return box[TXTBOX_CONCAT].x;
}

LONG textHeight(HWND hwnd)
{
  MeasuringSpace space(hwnd);
  FONTMETRICS metrics{};
  if (!space.hps || !GpiQueryFontMetrics(space.hps, sizeof metrics, &metrics))
    return 0;
  return metrics.lMaxBaselineExt;
}

}  // namespace nexa::win
