// isplitcv.hpp: ISplitCanvas, a canvas that divides its area among its
// children (panes), side by side or stacked, with a split bar between
// neighbours; and ISplitCanvasHandler, the handler each split canvas owns,
// which lays it out when its size changes, paints the bars and lets the user
// drag them.
//
// Each pane has a weight; the panes share the length of the split direction
// in proportion to their weights. A pane without a weight gets the mean of
// the others'. Side by side the first-created pane lies at the left;
// stacked it lies at the top. After the user drags a bar, every pane's
// weight is its size in pixels, so a later resize keeps the proportions.
#ifndef ISPLITCV_HPP
#define ISPLITCV_HPP

#include <iavlkss.hpp>
#include <icanvas.hpp>
#include <ihandler.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class ISplitCanvasHandler;

class ISplitCanvas : public ICanvas {
public:
  // One pane: its share of the length in percent and its weight.
  struct PaneRecord {
    IWindow* window;
    std::uint32_t share;
    std::uint32_t weight;
  };
  struct PaneKey {
    static IWindow* const& key(PaneRecord* const& record) { return record->window; }
  };
  typedef ISortedKeySet<PaneRecord*, IWindow*, PaneKey> ChildSet;

  // The bits are the library's own: the window never carries them.
  static const Style sideBySidePanes;  // 0x1
  static const Style stackedPanes;     // 0x2
  static const Style noSplitBars;      // 0x4
  static const Style classDefaultStyle;  // visible, side by side
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  enum SplitBarArea { barEdge, barMiddle };
  enum PaneLayout { stacked, sideBySide };

  ISplitCanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
               const Style& style = defaultStyle());
  ~ISplitCanvas() override;

  // Gives the pane its weight (and, until the shares are next computed, its
  // share); makes the pane's record when it has none.
  ISplitCanvas& setPaneShare(IWindow* pane, unsigned long share);
  // The pane's percentage of the length; 0 for a window without a record.
  unsigned long paneShare(IWindow* pane);
  // Changes the weight of a pane that has a record; marks nothing.
  ISplitCanvas& setPaneWeight(IWindow* pane, unsigned long weight);
  unsigned long paneWeight(IWindow* pane) const;

  ISplitCanvas& setPaneLayout(PaneLayout layout);
  PaneLayout paneLayout() const;
  ISplitCanvas& setBarThickness(SplitBarArea area, unsigned long thickness);
  unsigned long barThickness(SplitBarArea area) const;
  // Library error 39 for an area outside the enumeration.
  ISplitCanvas& setColor(SplitBarArea area, const IColor& color);
  IColor color(SplitBarArea area) const;

  // The canvas's own size change (from its handler) marks the layout.
  ISplitCanvas& setLayoutDistorted(unsigned long layoutAttributesOn,
                                   unsigned long layoutAttributesOff) override;
  ISplitCanvas& layout() override;

  // The width of one bar: 0 with noSplitBars.
  long barWidth() const;
  Boolean hasSplitBars() const { return noBars == 0; }
  // The children with window objects, the first-created first.
  std::vector<IWindow*> panes() const;
  // The size a size-change message announced and no layout used yet, or
  // (-1, -1).
  ISize pendingSize() const { return ISize(pendingWidth, pendingHeight); }
  ISplitCanvas& setPendingSize(const ISize& size);
  // Recomputes the shares from the weights.
  ISplitCanvas& normalize();

private:
  ISplitCanvas(const ISplitCanvas&) = delete;
  ISplitCanvas& operator=(const ISplitCanvas&) = delete;
  PaneRecord* record(IWindow* pane) const;

  std::uint32_t sideBySideFlag;
  std::uint32_t weightsDirty = 1;
  std::uint32_t noBars;
  std::int32_t middleThickness;
  std::int32_t edgeThickness;
  std::uint32_t paneCount = 0;
  IColor middleColor;
  IColor edgeColor;
  std::int32_t pendingWidth = -1, pendingHeight = -1;
  std::unique_ptr<ChildSet> paneTable;
  std::unique_ptr<ISplitCanvasHandler> handler;
};

class ISplitCanvasHandler : public IHandler {
public:
  ISplitCanvasHandler();
  ~ISplitCanvasHandler() override;

  // Refused with library error 2: the handler serves split canvases.
  ISplitCanvasHandler& handleEventsFor(IWindow* window) override;
  ISplitCanvasHandler& stopHandlingEventsFor(IWindow* window) override;

  virtual ISplitCanvasHandler& handleEventsFor(ISplitCanvas* canvas);
  virtual ISplitCanvasHandler& stopHandlingEventsFor(ISplitCanvas* canvas);

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;

private:
  Boolean paint(ISplitCanvas& canvas, IEvent& event);
  void dragBar(ISplitCanvas& canvas);
};

#endif
