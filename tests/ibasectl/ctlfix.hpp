// ctlfix.hpp: what the tests of the buttons, statics and graphic controls
// share: a frame-class window standing in for a dialog or a plain frame,
// the pixels of a window, and the box of the pixels of one colour.
#ifndef TESTS_IBASECTL_CTLFIX_HPP
#define TESTS_IBASECTL_CTLFIX_HPP

#include "evtfix.hpp"

#include <nexa/sim.h>
#include <nexa/win.h>

#include <algorithm>
#include <vector>

namespace ctlfix {

// A window of the frame class; frame word 8 with 0x0100 makes it a dialog.
inline HWND makeFrame(bool dialog, LONG cx = 300, LONG cy = 200)
{
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE, 0, 0, cx, cy, 0, HWND_TOP, 0,
                               nullptr, nullptr);
  EXPECT_NE(frame, 0u);
  WinSetWindowUShort(frame, 8, dialog ? 0x0100 : 0);
  return frame;
}

// What the window shows now, after every paint that waits.
inline nexa::sim::Image shown(HWND hwnd)
{
  nexa::sim::pumpMessages();
  nexa::sim::Image image;
  EXPECT_TRUE(nexa::sim::windowPixels(hwnd, image));
  return image;
}

// The box of the pixels of one colour (image coordinates, top row 0; right
// and bottom exclusive); all zero when there is none.
struct Box {
  long left = 0, top = 0, right = 0, bottom = 0;
  long count = 0;
  bool empty() const { return count == 0; }
};

inline Box inkBox(const nexa::sim::Image& image, ULONG rgb)
{
  Box box;
  box.left = box.top = 1 << 30;
  for (ULONG y = 0; y < image.height; ++y)
    for (ULONG x = 0; x < image.width; ++x)
      if (image.at(x, y) == rgb) {
        box.left = std::min<long>(box.left, x);
        box.top = std::min<long>(box.top, y);
        box.right = std::max<long>(box.right, x + 1);
        box.bottom = std::max<long>(box.bottom, y + 1);
        ++box.count;
      }
  if (box.count == 0)
    box = Box{};
  return box;
}

// Controls made on an owner window; message refusals end with the test.
class OwnedControlTest : public evtfix::EventTest {
protected:
  void SetUp() override
  {
    evtfix::EventTest::SetUp();
    owner = &makeWindow(HWND_DESKTOP, 0, 0, 400, 300);
  }
  void TearDown() override
  {
    nexa::sim::clearRefusals();
    evtfix::EventTest::TearDown();
  }
  static ULONG windowStyle(const IWindow& window)
  {
    return WinQueryWindowULong(window.handle(), QWL_STYLE);
  }
  // The messages the window received while f ran.
  template <class F>
  static std::vector<nexa::sim::SpiedMessage> spied(const IWindow& window, F f)
  {
    nexa::sim::startSpy(window.handle());
    f();
    return nexa::sim::stopSpy(window.handle());
  }

  IWindow* owner = nullptr;
};

}  // namespace ctlfix

#endif
