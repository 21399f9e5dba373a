// iscroll.hpp: IScrollBar, the window system's scroll bar (class 8).
//
// It shows a range of items of which a number are visible at once: the box
// moves over the positions at which a window of that many items starts, and
// its position is the first visible item. The line and page increments are
// what the scroll handlers move the box by.
#ifndef ISCROLL_HPP
#define ISCROLL_HPP

#include <icolor.hpp>
#include <icontrol.hpp>
#include <ipoint.hpp>
#include <irect.hpp>

#include <nexa/win.h>

#include <cstdint>

class IScrollBar : public IControl {
public:
  static const Style horizontal;         // 0x1000: removed before the window sees it
  static const Style vertical;           // 0x1
  static const Style autoSize;           // 0x2000
  static const Style classDefaultStyle;  // visible, vertical
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  enum ColorArea { foreground, highlightForeground, border };

  // Range (1, 100), 25 visible, position 1.
  IScrollBar(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
             const Style& style = defaultStyle());
  IScrollBar(unsigned long id, IWindow* parent, IWindow* owner, const IRange& range,
             unsigned long visibleCount, unsigned long initialPosition, const IRectangle& initial,
             const Style& style = defaultStyle());
  IScrollBar(unsigned long id, IWindow* parentDialog);
  IScrollBar(const IWindowHandle& handle);
  ~IScrollBar() override;

  Boolean isVertical() const;
  Boolean isHorizontal() const;

  IScrollBar& setScrollableRange(const IRange& range, unsigned long visibleCount);
  IScrollBar& setScrollableRange(const IRange& range);
  IScrollBar& setVisibleCount(unsigned long visibleCount);
  IRange scrollableRange() const;
  unsigned long visibleCount() const;
  IRange scrollBoxRange() const;
  unsigned long scrollBoxPosition() const;
  IScrollBar& moveScrollBoxTo(unsigned long position);

  unsigned long lineScrollIncrement() const;
  IScrollBar& setLineScrollIncrement(unsigned long increment);
  // 0 returns to the derived value: visible count minus the line
  // increment, or the line increment when that is 0 or less.
  unsigned long pageScrollIncrement() const;
  IScrollBar& setPageScrollIncrement(unsigned long increment);

  static unsigned long systemScrollBarWidth(Boolean vertical = true);
  static unsigned long systemArrowLength(Boolean vertical = true);
  static unsigned long systemScrollBoxLength(Boolean vertical = true);

  IColor color(ColorArea area) const;
  IScrollBar& setColor(ColorArea area, const IColor& color);

  // Completes the record's flags from the addresses it holds and asks the
  // window for them; "WM_QUERYWINDOWPARAMS" when the window refuses.
  const IScrollBar& windowData(WNDPARAMS* params) const;

protected:
  ISize calcMinimumSize() const override;

private:
  void create(unsigned long id, IWindow* parent, IWindow* owner, const IRange& range,
              unsigned long visibleCount, unsigned long initialPosition,
              const IRectangle& initial, const Style& style);
  SBCDATA controlData() const;

  std::uint32_t lineIncrement = 1;
  std::uint32_t pageIncrement = 0;
};

// The scroll-bar control data of a range and a visible count (first, last,
// visible, total), with highlight 0 and the given box position.
SBCDATA scrollBarControlData(const IRange& range, unsigned long visibleCount,
                             unsigned long position);

#endif
