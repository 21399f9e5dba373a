// ifontspc.hpp: presentation spaces the font classes borrow for a call.
// Internal to the library.
#ifndef IFONTSPC_HPP
#define IFONTSPC_HPP

#include <ihandle.hpp>

#include <nexa/win.h>

namespace ifont_detail {

// The space a call works in: the caller's, or when the caller gives 0 a
// space of `window` (the desktop by default), which is released on every
// way out of the call, also when it raises. A space that cannot be had
// raises the window-system error for "WinGetPS", located under
// `signature`.
class SpaceInUse {
public:
  explicit SpaceInUse(const IPresSpaceHandle& hps, HWND window = HWND_DESKTOP,
                      const char* signature = "IFont");
  ~SpaceInUse();
  SpaceInUse(const SpaceInUse&) = delete;
  SpaceInUse& operator=(const SpaceInUse&) = delete;

  HPS handle() const { return space; }

private:
  HPS space;
  bool owned;
};

// One font resolution (CAPS_HORIZONTAL_FONT_RES or CAPS_VERTICAL_FONT_RES)
// of the space's device; 0 when the device does not tell.
LONG fontResolution(HPS space, LONG capability);

}  // namespace ifont_detail

#endif
