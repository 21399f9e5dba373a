// ivport.hpp: IViewPort, a part of one larger child window (the view
// window) seen through a visible area with a horizontal and a vertical
// scroll bar, and IViewRectangle, that visible area.
//
// The view port owns its two scroll bars (ids 0x8000 vertical, 0x8001
// horizontal) and the view rectangle (id 0x8002), a plain canvas that
// becomes the view window's parent: scrolling moves the view window inside
// it. The view's extent is the view window's own size (made at least its
// minimum size when it has none) or an extent the application sets, which
// may be larger than any window; extents above 0x7FFF are shown through
// scaled scroll-bar ranges. The handlers of ivporhdr.hpp turn scroll-bar,
// key, size and paint messages into the operations here.
#ifndef IVPORT_HPP
#define IVPORT_HPP

#include <icanvas.hpp>
#include <iscroll.hpp>

#include <cstdint>

class IViewRectangle : public ICanvas {
public:
  IViewRectangle(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                 const Style& style = ICanvas::defaultStyle());
  ~IViewRectangle() override;

  // A child's minimum-size change, creation and destruction become the
  // rectangle's own (0x08, 0x01, 0x400), so that they reach the view port.
  IViewRectangle& setLayoutDistorted(unsigned long layoutAttributesOn,
                                     unsigned long layoutAttributesOff) override;
};

class IViewPort : public ICanvas {
public:
  // The view-port bits of the style (mask 0x7F) are the library's own: the
  // window never carries them. At most one bit of each group of three.
  static const Style hScrollAsNeeded;     // 0x01
  static const Style hScrollAlways;       // 0x02
  static const Style hScrollNever;        // 0x04
  static const Style vScrollAsNeeded;     // 0x08
  static const Style vScrollAlways;       // 0x10
  static const Style vScrollNever;        // 0x20
  static const Style fillAroundChildren;  // 0x40: the background misses the children
  static const Style classDefaultStyle;   // visible, both bars as needed
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  enum ColorArea { fillBackground };

  // Library error 43 for two bits of one group.
  IViewPort(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
            const Style& style = defaultStyle());
  ~IViewPort() override;

  // The one window shown through the view port: a child of the view port
  // other than its bars and view rectangle (which it is then moved into),
  // or the child of the view rectangle; 0 for none. Library error 50 when
  // more than one window qualifies.
  virtual IWindowHandle viewWindow();
  // Scroll so that the view's top (left) edge lies the given number of
  // pixels above (left of) the visible area, kept inside the extent;
  // nothing when the view fits.
  virtual IViewPort& scrollVerticalTo(unsigned long topOffset);
  virtual IViewPort& scrollHorizontalTo(unsigned long leftOffset);
  // An extent in place of the view window's size; marks the layout.
  virtual IViewPort& setViewExtent(const ISize& size);
  // The set extent, else the extent of a fresh layout.
  virtual ISize viewExtent() const;
  // The visible part of the view, in the view's coordinates (origin bottom left).
  virtual IRectangle visibleViewArea() const;
  // A resize (0x04) and, while the view port sizes the view window itself,
  // the view rectangle's minimum-size change (0x10) ask for a layout.
  IViewPort& setLayoutDistorted(unsigned long layoutAttributesOn,
                                unsigned long layoutAttributesOff) override;
  // Measures the view, places the bars and the view rectangle and moves
  // the view window; only when the layout is needed.
  IViewPort& layout() override;
  // Moves the view window to the origins inside the view rectangle, whose
  // rectangle is given.
  virtual IViewPort& placeViewWindow(const IWindowHandle& view, const IRectangle& viewRectangle);

  // The top left corner of the visible area in the view's coordinates.
  IPoint viewTopLeft() const;
  // Stores the origins for that top left corner; moves nothing.
  IViewPort& setViewTopLeft(const IPoint& topLeft);

  IColor color(ColorArea area) const;
  IViewPort& setColor(ColorArea area, const IColor& color);

  // The two scroll bars' minimum sizes added.
  ISize calcMinimumSize() const override;

  IScrollBar* verticalScrollBar() const { return vertical; }
  IScrollBar* horizontalScrollBar() const { return horizontal; }

private:
  IViewPort(const IViewPort&) = delete;
  IViewPort& operator=(const IViewPort&) = delete;

  void placeChildren(const ISize& extent);
  long viewHeight() const;

  std::uint32_t viewStyle;
  std::uint32_t horizontalOrigin = 0;
  std::uint32_t verticalOrigin = 0;
  IScrollBar* vertical = nullptr;
  IScrollBar* horizontal = nullptr;
  IViewRectangle* viewRectangle = nullptr;
  std::int32_t setExtentWidth = -1;
  std::int32_t setExtentHeight = -1;
  std::uint8_t flags = 0;
};

#endif
