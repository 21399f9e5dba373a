// icanvas.hpp: ICanvas, the base of every window that lays out its children.
//
// A canvas paints its background, keeps track of whether its children must
// be placed again and places them in one batch when they must; the shared
// canvas handler (icanvhdr.hpp) moves the focus among them as in a dialog.
//
// Layout is lazy. An operation that changes a layout parameter marks the
// canvas with layoutNeeded | layoutImmediate (0x180): a visible canvas of
// non-zero size then only invalidates itself and lays out at its next paint
// (the private message 0xFFE3), one of zero size lays out at once, a hidden
// one when it is shown. Children that are created or destroyed mark the
// layout as needed (0x80) without asking for it soon.
//
// The plain canvas does not move its children: it measures the extent they
// cover, puts their z-order into creation order once, sets its own tab stop
// from theirs and records the first default push button in its frame.
// Derived canvases override layout() and place the children themselves,
// starting from the child walk (fixupChildren).
#ifndef ICANVAS_HPP
#define ICANVAS_HPP

#include <icontrol.hpp>
#include <iwposbuf.hpp>

#include <cstdint>

class ICanvas : public IControl {
public:
  using Style = IControl::Style;
  static const Style classDefaultStyle;  // visible
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  enum ColorArea { background };

  // The window is of the static class with the group style and the
  // background-rectangle kind 7 added to the style.
  ICanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
          const Style& style = defaultStyle());
  ~ICanvas() override;

  // The background presentation parameter, else the default background of
  // controls.
  IColor color(ColorArea area) const;
  ICanvas& setColor(ColorArea area, const IColor& color);

  // The canvas folds a child's creation (0x200) and destruction (0x800)
  // into layoutNeeded; with layoutImmediate a visible canvas invalidates
  // itself (non-zero size) or lays out at once (zero size).
  ICanvas& setLayoutDistorted(unsigned long layoutAttributesOn,
                              unsigned long layoutAttributesOff) override;
  // True when any child is a tab stop; the canvas's own tab-stop style
  // follows the answer.
  Boolean isTabStop() const override;
  // The frame's default push button when it still is one; else the first
  // child that is the default push button; else the first answer of the
  // children's own defaultPushButton().
  IWindowHandle defaultPushButton() const override;
  // The first child, not a static, whose mnemonic is the character; else
  // the first answer of the children's own matchForMnemonic(). A static
  // text's mnemonic (a label's) is no child's here: unlike a dialog of the
  // window system, a canvas does not pass it on to the item after it.
  IWindowHandle matchForMnemonic(unsigned short character) const override;
  // Lays the canvas out and answers its layout size.
  ISize calcMinimumSize() const override;

  // Places the children when the layout is needed (0x80), and clears it.
  // The plain canvas only runs the child walk; the layout size is the extent
  // the children cover. A changed layout size marks the minimum size as
  // changed, which tells the parent.
  virtual ICanvas& layout();

  // The default push button recorded in the frame that holds the canvas
  // (its window word 64), 0 without a frame.
  IWindowHandle frameDefaultButton() const;

  // The size the last layout found necessary.
  const ISize& layoutSize() const { return sizeOfLayout; }
  // Stores a layout size; marks nothing.
  ICanvas& setLayoutSize(const ISize& size);
  // Whether the z-order of the children is their creation order already.
  Boolean areChildrenOrdered() const { return childrenOrdered != 0; }

protected:
  // Puts the window's updating off while it is visible and on again on every
  // way out, so that the children of one layout move in one repaint.
  class UpdateHold {
  public:
    explicit UpdateHold(IWindow& window);
    ~UpdateHold();
    UpdateHold(const UpdateHold&) = delete;
    UpdateHold& operator=(const UpdateHold&) = delete;

  private:
    IWindow& window;
    bool held;
  };

  // The child walk every layout begins with. Walks the children from the
  // top of the z-order down (children without a window object through a
  // temporary one), and answers a position buffer for the canvas that, the
  // first time, reverses their z-order so that the first-created child ends
  // on top. Records the first default push button met in the frame when the
  // frame has none, sets the canvas's tab stop from the children's and makes
  // the extent the children cover the layout size.
  IWindowPosBuffer fixupChildren();

private:
  ICanvas(const ICanvas&) = delete;
  ICanvas& operator=(const ICanvas&) = delete;

  ISize sizeOfLayout;
  std::uint32_t childrenOrdered = 0;
  std::uint32_t handlerAttached = 0;
};

#endif
