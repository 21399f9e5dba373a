// Presentation spaces and their colour table.
#include "win/winstate.hpp"

#include <nexa/gpi.h>
#include <nexa/sim.h>

using namespace nexa::win;

namespace {

// Under the desktop lock: is hps a space not yet released?
bool isLiveSpace(HPS hps)
{
  return desktop().presSpaces.count(hps) != 0;
}

// Under the desktop lock: the space and the options of a colour query are
// good; else false with the error set.
bool checkColorQuery(HPS hps, ULONG flOptions)
{
  if (!isLiveSpace(hps)) {
    fail(PMERR_INVALID_HPS);
    return false;
  }
  // LCOLOPT_REALIZED is accepted but changes nothing in the result; any other bit fails the query.
  if (flOptions & ~LCOLOPT_REALIZED) {
    fail(PMERR_INVALID_FLAG);
    return false;
  }
  return true;
}

}  // namespace

HPS WinGetPS(HWND hwnd)
{
  if (injectedFailure("WinGetPS"))
    return 0;
  // Tested before the desktop is touched, so a failed call uses up no handle.
  auto locked = lockWindow(hwnd);
  if (!locked)
    return 0;
  Desktop& desk = desktop();
  HPS hps = desk.nextPresSpace++;
  // Indexing the map creates the entry, and from then on isLiveSpace accepts the handle.
  desk.presSpaces[hps].window = hwnd;
  return hps;
}

BOOL WinReleasePS(HPS hps)
{
  if (injectedFailure("WinReleasePS"))
    return FALSE;
  std::lock_guard lock(desktop().lock);
  // Lookup and removal share one lock, so two threads can't both release the same space.
  if (!findSpaceLocked(hps))
    return FALSE;
  forgetSpaceLocked(desktop(), hps);
  return TRUE;
}

LONG GpiQueryRGBColor(HPS hps, ULONG flOptions, LONG lColor)
{
  if (injectedFailure("GpiQueryRGBColor"))
    return GPI_ALTERROR;
  std::lock_guard lock(desktop().lock);
  if (!checkColorQuery(hps, flOptions))
    return GPI_ALTERROR;
  LONG rgb = rgbOfIndexLocked(lColor);
  if (rgb < 0)
    fail(PMERR_INVALID_COLOR_INDEX);
  return rgb < 0 ? GPI_ALTERROR : rgb;
}

LONG GpiQueryColorIndex(HPS hps, ULONG flOptions, LONG lRgbColor)
{
  if (injectedFailure("GpiQueryColorIndex"))
    return GPI_ALTERROR;
  std::lock_guard lock(desktop().lock);
  if (!checkColorQuery(hps, flOptions))
    return GPI_ALTERROR;
  // The distance below reads only the low three bytes, so without this check 0x1000000 would pass
  // as black.
  if (lRgbColor < 0 || lRgbColor > 0xFFFFFF) {
    fail(PMERR_INVALID_RGB);
    return GPI_ALTERROR;
  }
  // Sum of the squared differences of the three colour bytes: 0xFF0000 against 0xFE0002 gives 1 +
  // 0 + 4 = 5.
  auto distance = [](LONG a, LONG b) {
    long long d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
      long long c = ((a >> shift) & 0xFF) - ((b >> shift) & 0xFF);
      d += c * c;
    }
    return d;
  };
  const auto& palette = desktop().palette;
  LONG best = 0;
  for (LONG i = 1; i < static_cast<LONG>(palette.size()); ++i) {
    // Strictly less, so on a tie or a duplicate colour the lowest index wins.
    if (distance(palette[i], lRgbColor) < distance(palette[best], lRgbColor))
      best = i;
  }
  return best;
}

namespace nexa::sim {

ULONG livePresSpaceCount()
{
  std::lock_guard lock(desktop().lock);
  return static_cast<ULONG>(desktop().presSpaces.size());
}

void setDisplayColor(LONG index, LONG rgb)
{
  std::lock_guard lock(desktop().lock);
  // An index outside the table is ignored; the mask keeps entries within 0 to 0xFFFFFF, so -1 is
  // stored as 0xFFFFFF.
  if (index >= 0 && index < static_cast<LONG>(desktop().palette.size()))
    desktop().palette[index] = rgb & 0xFFFFFF;
}

}  // namespace nexa::sim
