// The scroll bars of the window system: the scroll bar class's own window
// (scrollbar.cpp), and the bars the list box, the multi-line edit and the
// container draw in strips of their own windows. One geometry, one picture
// and one way of taking the pointer for all of them: a press on an arrow
// scrolls a line, on the shaft a page, and each goes on, after
// SV_FIRSTSCROLLRATE and then every SV_SCROLLRATE, while the button stays
// down on it (on the shaft: until the box reaches the pointer); the box
// follows the pointer that drags it.
//
// Along a bar from its up end (the top of a vertical bar, the left end of a
// horizontal one): the up arrow, the shaft with the box, the down arrow.
#ifndef NEXA_WIN_CONTROLS_SCROLLBARS_HPP
#define NEXA_WIN_CONTROLS_SCROLLBARS_HPP

#include "win/controls/controls.hpp"

#include <nexa/win.h>

#include <optional>
#include <vector>

namespace nexa::win {

// What a bar stands for, in the units of its window (items, lines,
// pixels): how much lies before the part shown, the part shown, and how
// much after it.
struct BarSpan {
  LONG before = 0;
  LONG shown = 0;
  LONG after = 0;
};

// One bar in a window (window coordinates).
struct Bar {
  RECTL strip{};
  bool vertical = true;
  BarSpan span;
  bool enabled = true;  // a disabled bar's box is drawn light and takes no pointer
};

enum class BarPart { none, lineUp, pageUp, box, pageDown, lineDown };

// Lengths along the bar, from its up end.
struct BarGeometry {
  LONG length = 0;
  LONG arrow = 0;
  LONG track = 0;     // between the arrows
  LONG box = 0;       // 0 while nothing is before or after the part shown
  LONG boxStart = 0;  // from the up end of the bar
};
BarGeometry geometryOf(const Bar& bar);
// The part of the bar under a window point; none outside its strip.
BarPart partAt(const Bar& bar, POINTL point);
// What is before the part shown when the box's up end lies `start` from
// the bar's up end (kept on the shaft), to the nearest unit.
LONG beforeAt(const Bar& bar, LONG start);
// The bar's picture: the arrows with their marks on button faces, the shaft
// and the box.
void drawBar(HPS hps, const Bar& bar);

// The pointer on the bars of one window, kept with the window's state. Each
// call takes the window's bars as they are now (a scroll moves the box).
class BarTracking {
public:
  // A scroll the pointer asks of bar `bar`: a line or a page up or down,
  // or (part box) the box dragged so that `before` lies before the part
  // shown.
  struct Scroll {
    size_t bar = 0;
    BarPart part = BarPart::none;
    LONG before = 0;
  };
  // Button 1 went down at the point: on an arrow or the shaft of a bar, the
  // scroll to make now, with the repeat timer (kRepeatTimer) started; on the box, its drag
  // begins (nothing to scroll yet). None off the bars.
  std::optional<Scroll> press(HWND hwnd, const std::vector<Bar>& bars, POINTL point);
  // The pointer moved with the button down: where a dragged box goes.
  std::optional<Scroll> move(const std::vector<Bar>& bars, POINTL point);
  // The repeat timer came due: the pressed part's scroll again while the
  // pointer is on it (the repeat waits while it is off).
  std::optional<Scroll> repeat(HWND hwnd, const std::vector<Bar>& bars);
  // The button went up: the press ends; false when there was none.
  bool release(HWND hwnd);
  // The press is on the bars (button down there and not yet up).
  bool active() const { return pressed; }
  // Which bar and part are pressed.
  size_t bar() const { return pressedBar; }
  BarPart part() const { return pressedPart; }

private:
  bool pressed = false;
  size_t pressedBar = 0;
  BarPart pressedPart = BarPart::none;
  LONG grab = 0;  // the pointer's distance from the box's up end, as the box was grabbed
  POINTL pointer{};
};

}  // namespace nexa::win

#endif
