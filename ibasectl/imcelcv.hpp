// imcelcv.hpp: IMultiCellCanvas, a canvas that places its children in a
// grid of cells.
//
// Each child goes into a cell addressed by a 1-based column and row (column
// 1 at the left, row 1 at the top) and may span several columns and rows.
// A column is as wide as the widest child that lies in it alone, or as the
// application asked, or the standard cell width when neither says; rows
// likewise. A cell spanning several columns widens the first of them, or,
// when one of them is expandable, all expandable columns of the canvas by
// one factor. When the canvas is larger than its grid, the expandable
// columns and rows share the spare space in proportion to their sizes.
//
// A child gets the rectangle of its cells, which are sized from the
// children's minimum sizes (calcMinimumSize(), or the size given to
// setMinimumSize()): the rectangle a child was made with is not used.
//
// The grid lines can be shown, and can be made draggable so that the user
// resizes columns and rows with the mouse (imcelhdr.hpp).
#ifndef IMCELCV_HPP
#define IMCELCV_HPP

#include <iavlkss.hpp>
#include <icanvas.hpp>
#include <istring.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>

class IMultiCellCanvasHandler;
class IMultiCellChildWatch;

// One child of the grid: its window, the cells it spans from its starting
// cell, and the working values of a layout.
class IMultiCellCvCell {
public:
  IMultiCellCvCell(IWindow* window, unsigned long column, unsigned long row,
                   unsigned long columns, unsigned long rows);

  IWindow* window() const { return child; }
  unsigned long column() const { return key & 0xFFFF; }
  unsigned long row() const { return key >> 16; }
  unsigned long columnCount() const { return columns; }
  unsigned long rowCount() const { return rows; }
  // Column in the low 16 bits, row in the high 16 bits.
  const unsigned long& packedKey() const { return key; }

  // "IMultiCellCvCell(c,r,columns,rows) Minimum(w,h), pCtrl=address"
  IString asDebugInfo() const;

private:
  friend class IMultiCellCanvas;
  IWindow* child;
  std::uint32_t columns, rows;
  unsigned long key;
  std::int32_t allottedWidth = 0, allottedHeight = 0;
  std::int32_t minimumWidth = 0, minimumHeight = 0;
};

// The record of one column (row 0) or one row (column 0).
class IRCHeader {
public:
  enum Flags : std::uint32_t {
    standardSize = 0x1,  // no size requested yet: the standard cell size
    expandable = 0x2
  };
  explicit IRCHeader(unsigned long packedKey) : key(packedKey) {}

  unsigned long column() const { return key & 0xFFFF; }
  unsigned long row() const { return key >> 16; }
  const unsigned long& packedKey() const { return key; }
  // The width of a column, the height of a row, from the last layout.
  long size() const { return current; }
  long requestedSize() const { return requested; }
  // A column's left edge; a row's bottom edge.
  long offset() const { return position; }
  bool expands() const { return (flags & expandable) != 0; }
  bool usesStandardSize() const { return (flags & standardSize) != 0; }

  // "IRCHeader(c,r), Width/Height=size,ReqWidthHeight=requested Offset=offset,
  // Expand=e, Default=d"
  IString asDebugInfo() const;

private:
  friend class IMultiCellCanvas;
  unsigned long key;
  std::int32_t current = 0, requested = 0, position = 0;
  std::uint32_t flags = standardSize;
};

struct IMultiCellCvCellKey {
  static const unsigned long& key(IMultiCellCvCell* const& cell) { return cell->packedKey(); }
};
struct IRCHeaderKey {
  static const unsigned long& key(IRCHeader* const& header) { return header->packedKey(); }
};

class IMultiCellCanvas : public ICanvas {
public:
  typedef ISortedKeySet<IMultiCellCvCell*, unsigned long, IMultiCellCvCellKey> CellSet;
  typedef ISortedKeySet<IRCHeader*, unsigned long, IRCHeaderKey> RowColumnSet;

  // The two bits are the library's own: the window never carries them.
  static const Style showGrid;  // 0x1: grid lines shown
  static const Style dragGrid;  // 0x2: grid lines draggable (and shown)
  static const Style classDefaultStyle;  // visible
  static Style defaultStyle();
  static void setDefaultStyle(const Style& style);

  enum ColorArea { background };

  IMultiCellCanvas(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                   const Style& style = defaultStyle());
  ~IMultiCellCanvas() override;

  // Puts the child into the cell that starts at (column, row) and spans the
  // given numbers of columns and rows. Library error 55 when a window
  // already starts in that cell.
  virtual IMultiCellCanvas& addToCell(IWindow* childWindow, unsigned long startingColumn,
                                      unsigned long startingRow, unsigned long numberOfColumns = 1,
                                      unsigned long numberOfRows = 1);
  // Takes the window out of its cell; answers it, or 0 when it is in none.
  virtual IWindow* removeChild(IWindow* childWindow);
  virtual IWindow* clearCell(unsigned long column, unsigned long row);
  // The window of the cell that starts there, else 0.
  virtual IWindow* cellWindow(unsigned long column, unsigned long row) const;

  // A child's minimum-size change marks the layout; the canvas's own size
  // change (from its handler) marks it to be done soon.
  IMultiCellCanvas& setLayoutDistorted(unsigned long layoutAttributesOn,
                                       unsigned long layoutAttributesOff) override;
  IMultiCellCanvas& layout() override;

  // A requested size replaces the standard cell size and the sizes of the
  // children in the column (row); they can still widen it.
  IMultiCellCanvas& setColumnSize(unsigned long column, unsigned long width,
                                  Boolean expandable = false);
  IMultiCellCanvas& setRowSize(unsigned long row, unsigned long height,
                               Boolean expandable = false);
  // The size from the last layout, 0 for a column (row) without a record.
  unsigned long columnSize(unsigned long column) const;
  unsigned long rowSize(unsigned long row) const;
  Boolean columnExpands(unsigned long column) const;
  Boolean rowExpands(unsigned long row) const;

  IMultiCellCanvas& showGridLines(Boolean show = true);
  IMultiCellCanvas& hideGridLines() { return showGridLines(false); }
  Boolean gridLinesShown() const { return gridShown != 0; }
  IMultiCellCanvas& allowLineDrag(Boolean allow = true);
  IMultiCellCanvas& disallowLineDrag() { return allowLineDrag(false); }
  Boolean lineDragAllowed() const { return linesDraggable != 0; }

  // One size for the whole process, (10, 10) at first.
  static ISize standardCellSize();
  static void setStandardCellSize(const ISize& size);

  IColor color(ColorArea area) const;
  IMultiCellCanvas& setColor(ColorArea area, const IColor& color);

  // The tables, for the handler and for inspection. Lookups of records that
  // do not exist answer shared default records.
  const CellSet& cells() const { return *cellTable; }
  const RowColumnSet& rowsAndColumns() const { return *rowColumnTable; }
  unsigned long highestColumn() const { return lastColumn; }
  unsigned long highestRow() const { return lastRow; }
  const IRCHeader& columnHeader(unsigned long column) const;
  const IRCHeader& rowHeader(unsigned long row) const;
  const IMultiCellCvCell& cellAt(unsigned long column, unsigned long row) const;

private:
  IMultiCellCanvas(const IMultiCellCanvas&) = delete;
  IMultiCellCanvas& operator=(const IMultiCellCanvas&) = delete;

  const IRCHeader& header(unsigned long packedKey) const;
  IRCHeader& ensureHeaders(unsigned long column, unsigned long row);
  IRCHeader& setSize(unsigned long packedKey, unsigned long size, Boolean expandable);
  void countSpans(const IMultiCellCvCell& cell, int by);
  void dropDeadCells();
  // Whether a cell holds the window; pointers are only compared.
  bool holdsChild(const IWindow* childWindow) const;
  // Takes the window out of every cell it is in, as it goes: its window
  // destroyed, or its object being deleted. Touches nothing of the window.
  void forgetChild(const IWindow* childWindow);
  // Forgets the children whose objects are being deleted now.
  void forgetDyingChildren();
  friend class IMultiCellChildWatch;
  // Spreads spare pixels over the expandable ones of lines 1..count-1.
  static void distributeSpare(IRCHeader* const* line, std::size_t count, long spare);

  std::uint16_t rowSpanners = 0, columnSpanners = 0;
  std::uint16_t expandableRows = 0, expandableColumns = 0;
  std::uint32_t linesDraggable, gridShown;
  std::unique_ptr<CellSet> cellTable;
  std::unique_ptr<RowColumnSet> rowColumnTable;
  std::uint32_t lastColumn = 0, lastRow = 0;
  std::unique_ptr<IMultiCellCanvasHandler> handler;
  // Attached to each child in a cell: tells the canvas when the child's
  // window is destroyed.
  std::unique_ptr<IMultiCellChildWatch> childWatch;
};

#endif
