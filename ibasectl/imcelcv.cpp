// The multi-cell canvas.
#include <imcelcv.hpp>

#include <imcelhdr.hpp>
#include <iexchelp.hpp>
#include <ievent.hpp>
#include <ihandler.hpp>

#include <nexa/win.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr const char* source = "imcelcv";
// Shared by the whole class and changed by setDefaultStyle; classDefaultStyle starts with the same
// value but stays constant.
IMultiCellCanvas::Style currentDefault(0x80000000);
// Read afresh by each layout that gets past its first check, so a canvas keeps no copy of it.
ISize standardSize(10, 10);

// The two grid choices as one mask; the constructor keeps them in gridShown and linesDraggable
// instead of passing them on.
constexpr unsigned long gridBits = 0x3;  // never in the window's style
constexpr unsigned long canvasStyle = 0x00010007;

// Row in the high 16 bits, column in the low 16: column 3, row 2 gives 0x20003. A key with one
// half 0 names a whole column or row, which works because real columns and rows count from 1.
// Callers check the ranges first, as a column above 0xFFFF would spill into the row.
unsigned long packed(unsigned long column, unsigned long row)
{
  return (row << 16) | column;
}

// The records that lookups answer when they find nothing; never freed.
const IMultiCellCvCell& defaultCell()
{
  // Carries a null window and spans of 1, so callers can read the answer of a failed lookup
  // without testing for it.
  static const IMultiCellCvCell* cell = new IMultiCellCvCell(nullptr, 0, 0, 1, 1);
  return *cell;
}

const IRCHeader& defaultHeader()
{
  static const IRCHeader* header = new IRCHeader(0);
  return *header;
}

// A size for weighing: 0 counts as 1.
std::uint64_t weightOf(std::int32_t size)
{
  // Counting 0 as 1 lets an expandable record of size 0 grow at all and keeps the sums that are
  // divided by above 0.
  return size == 0 ? 1 : static_cast<std::uint32_t>(size);
}

// The columns (or rows) 1..n of one layout, index 0 unused.
using Line = std::vector<IRCHeader*>;

}  // namespace

// ---- Records -------------------------------------------------------------------

IMultiCellCvCell::IMultiCellCvCell(IWindow* window, unsigned long column, unsigned long row,
                                   unsigned long columnCount, unsigned long rowCount)
  : child(window),
    columns(static_cast<std::uint32_t>(columnCount)),
    rows(static_cast<std::uint32_t>(rowCount)),
    key(packed(column, row))
{
}

// The casts match each argument to its %lu or %ld, and snprintf cuts the text off at the buffer's
// size.
IString IMultiCellCvCell::asDebugInfo() const
{
  char text[160];
  std::snprintf(text, sizeof text, "IMultiCellCvCell(%lu,%lu,%lu,%lu) Minimum(%ld,%ld), pCtrl=%lu",
                column(), row(), static_cast<unsigned long>(columns),
                static_cast<unsigned long>(rows), static_cast<long>(minimumWidth),
                static_cast<long>(minimumHeight),
                static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(child)));
  return IString(text);
}

// Expand and Default show the masked flag bit itself, so a set flag prints as that bit's value and
// a clear one as 0.
IString IRCHeader::asDebugInfo() const
{
  char text[160];
  std::snprintf(text, sizeof text,
                "IRCHeader(%lu,%lu), Width/Height=%ld,ReqWidthHeight=%ld Offset=%ld, Expand=%lu, "
                "Default=%lu",
                column(), row(), static_cast<long>(current), static_cast<long>(requested),
                static_cast<long>(position), static_cast<unsigned long>(flags & expandable),
                static_cast<unsigned long>(flags & standardSize));
  return IString(text);
}

// ---- Styles --------------------------------------------------------------------

const IMultiCellCanvas::Style IMultiCellCanvas::showGrid(0x1);
const IMultiCellCanvas::Style IMultiCellCanvas::dragGrid(0x2);
const IMultiCellCanvas::Style IMultiCellCanvas::classDefaultStyle(0x80000000);

IMultiCellCanvas::Style IMultiCellCanvas::defaultStyle()
{
  return currentDefault;
}

// Works through currentDefault alone; a canvas that already exists keeps the style it was built
// with.
void IMultiCellCanvas::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

ISize IMultiCellCanvas::standardCellSize()
{
  return standardSize;
}

// No canvas is marked for layout here. The new size counts at a canvas's next layout, for records
// without a size of their own that no cell has filled.
void IMultiCellCanvas::setStandardCellSize(const ISize& size)
{
  standardSize = size;
}

// ---- Construction --------------------------------------------------------------

// The canvas's watch over its children: a child whose window is destroyed
// leaves its cells then, so that no cell names a window that is gone (nor,
// once an auto-delete object goes with it, an object that is gone).
class IMultiCellChildWatch : public IHandler {
public:
  // The canvas owns the watch through childWatch, so the reference stays good for as long as the
  // watch exists.
  explicit IMultiCellChildWatch(IMultiCellCanvas& canvas) : canvas(canvas) {}

protected:
  // Answers false in every case: the watch observes the event and leaves it to be processed
  // further.
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    if (event.id() == WM_DESTROY)
      if (IWindow* child = event.window()) {
        // The cells go first and the watch leaves afterwards. It has to leave here, since the
        // canvas's destructor detaches it only from windows that are still in a cell.
        canvas.forgetChild(child);
        stopHandlingEventsFor(child);
      }
    return false;
  }

private:
  IMultiCellCanvas& canvas;
};

// The base is built with its own default style, and the real style is set in the body. The watch
// takes a reference to the canvas during construction but only stores it.
IMultiCellCanvas::IMultiCellCanvas(unsigned long id, IWindow* parent, IWindow* owner,
                                   const IRectangle& initial, const Style& style)
  : ICanvas(id, parent, owner, initial, ICanvas::defaultStyle()),
    linesDraggable((style.asUnsignedLong() & dragGrid.asUnsignedLong()) ? 1 : 0),
    gridShown((style.asUnsignedLong() & showGrid.asUnsignedLong()) ? 1 : 0),
    cellTable(std::make_unique<CellSet>(100)),
    rowColumnTable(std::make_unique<RowColumnSet>(100)),
    handler(std::make_unique<IMultiCellCanvasHandler>()),
    childWatch(std::make_unique<IMultiCellChildWatch>(*this))
{
  // The caller's grid bits are masked out before canvasStyle is added, so the low bits of the
  // window's style come from canvasStyle and say nothing about the grid choices.
  IWindow::setStyle((style.asUnsignedLong() & ~gridBits) | canvasStyle);
  handler->handleEventsFor(this);
}

IMultiCellCanvas::~IMultiCellCanvas()
{
  // Every child in a cell is alive (each is forgotten as it goes): the
  // watch leaves them all.
  cellTable->removeAll(
    [](IMultiCellCvCell*& cell, void* watch) {
      // The tables hold plain pointers, so whoever takes a record out must delete it. The window
      // is read from the cell before the cell is deleted.
      static_cast<IMultiCellChildWatch*>(watch)->stopHandlingEventsFor(cell->window());
      delete cell;
      return true;
    },
    childWatch.get());
  rowColumnTable->removeAll(
    [](IRCHeader*& header, void*) {
      delete header;
      return true;
    },
    nullptr);
  handler->stopHandlingEventsFor(this);
}

// ---- Cells ---------------------------------------------------------------------

IMultiCellCanvas& IMultiCellCanvas::addToCell(IWindow* childWindow, unsigned long startingColumn,
                                              unsigned long startingRow,
                                              unsigned long numberOfColumns,
                                              unsigned long numberOfRows)
{
  constexpr const char* signature = "IMultiCellCanvas::addToCell(IWindow*,unsigned long,unsigned "
                                    "long,unsigned long,unsigned long)";
  // All arguments are checked before anything is changed, so a refused call leaves the cells,
  // records and counts as they were.
  IASSERTPARM(childWindow != 0, source, signature);
  IASSERTPARM(startingColumn != 0 && numberOfColumns != 0, source, signature);
  IASSERTPARM(startingRow != 0 && numberOfRows != 0, source, signature);
  // Column and row numbers are 16-bit; a span may not leave that range.
  IASSERTPARM(startingColumn + numberOfColumns - 1 <= 0xFFFF &&
                startingRow + numberOfRows - 1 <= 0xFFFF,
              source, signature);
  // The key is the starting position alone. A cell at (1,1) spanning two columns therefore does
  // not keep another from starting at (2,1); a second one starting at (1,1) raises the error.
  if (cellTable->containsElementWithKey(packed(startingColumn, startingRow)))
    ITHROWLIBRARYERROR(55, source, signature, IExceptionHelper::invalidRequest,
                       IException::recoverable);
  auto cell = std::make_unique<IMultiCellCvCell>(childWindow, startingColumn, startingRow,
                                                 numberOfColumns, numberOfRows);
  // Layout indexes its lines by the cell's first and last column and row, so records must reach
  // the end of the span: start 3 with 2 columns needs columns 1 to 4.
  ensureHeaders(startingColumn + numberOfColumns - 1, startingRow + numberOfRows - 1);
  // Asked before the new cell enters the table; afterwards the child would be found there each
  // time and would never get the watch. A child that is already in another cell is not attached a
  // second time.
  if (!holdsChild(childWindow))
    childWatch->handleEventsFor(childWindow);
  // The unique_ptr still owns the record while add runs, so an exception there frees it. Ownership
  // passes to the table with the release on the next step.
  cellTable->add(cell.get());
  countSpans(*cell.release(), 1);
  setLayoutDistorted(layoutNeeded, 0);
  return *this;
}

// Takes out the first cell found with this window and stops. The same child may sit in several
// cells, so the watch leaves it only when no cell holds it any more. Answers null when no cell has
// the window.
IWindow* IMultiCellCanvas::removeChild(IWindow* childWindow)
{
  CellSet::Cursor cursor(*cellTable);
  for (cellTable->setToFirst(cursor); cursor.isValid(); cellTable->setToNext(cursor)) {
    IMultiCellCvCell* cell = cellTable->elementAt(cursor);
    if (cell->window() != childWindow)
      continue;
    // Must come before the delete, because the spans are read from the record.
    countSpans(*cell, -1);
    cellTable->removeAt(cursor);
    delete cell;
    if (!holdsChild(childWindow))
      childWatch->stopHandlingEventsFor(childWindow);
    setLayoutDistorted(layoutNeeded, 0);
    return childWindow;
  }
  return nullptr;
}

// Collects first and removes afterwards, since forgetChild takes elements out of the table that
// the cursor is walking. A child in two cells is listed twice; the second call finds no cell left.
void IMultiCellCanvas::forgetDyingChildren()
{
  std::vector<const IWindow*> dying;
  CellSet::Cursor cursor(*cellTable);
  for (cellTable->setToFirst(cursor); cursor.isValid(); cellTable->setToNext(cursor))
    if (cellTable->elementAt(cursor)->window()->isLayoutDistorted(layoutDestroying))
      dying.push_back(cellTable->elementAt(cursor)->window());
  for (const IWindow* child : dying)
    forgetChild(child);
}

bool IMultiCellCanvas::holdsChild(const IWindow* childWindow) const
{
  CellSet::Cursor cursor(*cellTable);
  for (cellTable->setToFirst(cursor); cursor.isValid(); cellTable->setToNext(cursor))
    if (cellTable->elementAt(cursor)->window() == childWindow)
      return true;
  return false;
}

// Drops every cell of the child, unlike removeChild, and compares the pointer without following
// it, so the window may be half destroyed. Detaching the watch is left to the caller.
void IMultiCellCanvas::forgetChild(const IWindow* childWindow)
{
  struct Context {
    IMultiCellCanvas* canvas;
    const IWindow* child;
  } context{this, childWindow};
  cellTable->removeAll(
    [](IMultiCellCvCell*& cell, void* argument) {
      // Answering true makes the table drop the element, so the record is uncounted and deleted
      // just before; false keeps it.
      auto& c = *static_cast<Context*>(argument);
      if (cell->window() != c.child)
        return false;
      c.canvas->countSpans(*cell, -1);
      delete cell;
      return true;
    },
    &context);
  setLayoutDistorted(layoutNeeded, 0);
}

// For an empty position cellWindow gives the null of the default cell. No cell holds null, because
// addToCell refuses it, so the answer is null and nothing changes.
IWindow* IMultiCellCanvas::clearCell(unsigned long column, unsigned long row)
{
  return removeChild(cellWindow(column, row));
}

IWindow* IMultiCellCanvas::cellWindow(unsigned long column, unsigned long row) const
{
  return cellAt(column, row).window();
}

// Finds a cell by its starting position only; a position merely covered by a span answers the
// default cell.
const IMultiCellCvCell& IMultiCellCanvas::cellAt(unsigned long column, unsigned long row) const
{
  // Without this check a large column would run into the row half of the key: column 0x10001 with
  // row 0 packs to 0x10001, the key of column 1, row 1.
  if (column > 0xFFFF || row > 0xFFFF)
    return defaultCell();
  CellSet::Cursor cursor(*cellTable);
  if (cellTable->locateElementWithKey(packed(column, row), cursor))
    return *cellTable->elementAt(cursor);
  return defaultCell();
}

// Called with 1 when a cell enters the table and with -1 when it leaves. The counts must stay
// exact, as layout skips its spanning step when both are 0.
void IMultiCellCanvas::countSpans(const IMultiCellCvCell& cell, int by)
{
  if (cell.columnCount() > 1)
    columnSpanners = static_cast<std::uint16_t>(columnSpanners + by);
  if (cell.rowCount() > 1)
    rowSpanners = static_cast<std::uint16_t>(rowSpanners + by);
}

// A cell whose window object is gone (deleted while still in its cell) is
// dropped before the layout would reach it. Pointers are only compared.
void IMultiCellCanvas::dropDeadCells()
{
  // The list is built from the canvas's present child windows, so a cell whose window is not among
  // them is dropped as well. It is sorted because binary_search below depends on the order.
  std::vector<IWindow*> live;
  IWindow::ChildCursor children(*this);
  for (children.setToFirst(); children.isValid(); children.setToNext())
    if (IWindow* object = IWindow::windowWithHandle(childAt(children)))
      live.push_back(object);
  std::sort(live.begin(), live.end());
  struct Context {
    IMultiCellCanvas* canvas;
    const std::vector<IWindow*>* live;
  } context{this, &live};
  cellTable->removeAll(
    [](IMultiCellCvCell*& cell, void* argument) {
      auto& c = *static_cast<Context*>(argument);
      if (std::binary_search(c.live->begin(), c.live->end(), cell->window()))
        return false;
      c.canvas->countSpans(*cell, -1);
      delete cell;
      return true;
    },
    &context);
}

// ---- Rows and columns ------------------------------------------------------------

const IRCHeader& IMultiCellCanvas::header(unsigned long packedKey) const
{
  RowColumnSet::Cursor cursor(*rowColumnTable);
  if (rowColumnTable->locateElementWithKey(packedKey, cursor))
    return *rowColumnTable->elementAt(cursor);
  return defaultHeader();
}

const IRCHeader& IMultiCellCanvas::columnHeader(unsigned long column) const
{
  // The range is checked before packing: a 0 would form the key 0, and a number above 0xFFFF would
  // turn into the key of something else.
  return column == 0 || column > 0xFFFF ? defaultHeader() : header(packed(column, 0));
}

const IRCHeader& IMultiCellCanvas::rowHeader(unsigned long row) const
{
  return row == 0 || row > 0xFFFF ? defaultHeader() : header(packed(0, row));
}

// Makes records for every column up to `column` and every row up to `row`;
// answers the record of the last one asked for (the row when row != 0).
IRCHeader& IMultiCellCanvas::ensureHeaders(unsigned long column, unsigned long row)
{
  // The counter moves on only after the record is in the table, so records 1 to lastColumn exist
  // without gaps even if an add throws. With lastColumn 2, asking for 5 makes 3, 4 and 5; asking
  // for 1 makes none.
  for (; lastColumn < column; ++lastColumn) {
    auto made = std::make_unique<IRCHeader>(packed(lastColumn + 1, 0));
    rowColumnTable->add(made.get());
    made.release();
  }
  for (; lastRow < row; ++lastRow) {
    auto made = std::make_unique<IRCHeader>(packed(0, lastRow + 1));
    rowColumnTable->add(made.get());
    made.release();
  }
  // Relies on the record existing: the loops above have made it, or an earlier call did.
  return *rowColumnTable->elementWithKey(row ? packed(0, row) : packed(column, 0));
}

// The key names a column or a row, with the other half 0. Setting the size of a far column also
// creates all columns before it.
IRCHeader& IMultiCellCanvas::setSize(unsigned long packedKey, unsigned long size,
                                     Boolean expandable)
{
  const unsigned long column = packedKey & 0xFFFF, row = packedKey >> 16;
  IRCHeader& record = ensureHeaders(column, row);
  const bool was = (record.flags & IRCHeader::expandable) != 0;
  // The count and the flag change together and only on a real change, so setting the same column
  // twice does not count it twice. Since the two values differ here, flipping the bit gives the
  // wanted state.
  if (was != bool(expandable)) {
    std::uint16_t& count = row ? expandableRows : expandableColumns;
    count = static_cast<std::uint16_t>(count + (expandable ? 1 : -1));
    record.flags ^= IRCHeader::expandable;
  }
  // From now on the given size holds, even 0: layout replaces an empty size by the standard one
  // only while this flag is set.
  record.flags &= ~std::uint32_t(IRCHeader::standardSize);
  record.requested = static_cast<std::int32_t>(size);
  setLayoutDistorted(layoutNeeded, 0);
  return record;
}

IMultiCellCanvas& IMultiCellCanvas::setColumnSize(unsigned long column, unsigned long width,
                                                  Boolean expandable)
{
  IASSERTPARM(column != 0 && column <= 0xFFFF, source,
              "IMultiCellCanvas::setColumnSize(unsigned long,unsigned long,IBase::Boolean)");
  setSize(packed(column, 0), width, expandable);
  return *this;
}

IMultiCellCanvas& IMultiCellCanvas::setRowSize(unsigned long row, unsigned long height,
                                               Boolean expandable)
{
  IASSERTPARM(row != 0 && row <= 0xFFFF, source,
              "IMultiCellCanvas::setRowSize(unsigned long,unsigned long,IBase::Boolean)");
  setSize(packed(0, row), height, expandable);
  return *this;
}

// A column without a record answers the size of the default header instead of raising an error.
unsigned long IMultiCellCanvas::columnSize(unsigned long column) const
{
  return static_cast<unsigned long>(columnHeader(column).size());
}

unsigned long IMultiCellCanvas::rowSize(unsigned long row) const
{
  return static_cast<unsigned long>(rowHeader(row).size());
}

IBase::Boolean IMultiCellCanvas::columnExpands(unsigned long column) const
{
  return columnHeader(column).expands();
}

IBase::Boolean IMultiCellCanvas::rowExpands(unsigned long row) const
{
  return rowHeader(row).expands();
}

// ---- Grid lines and colour ---------------------------------------------------------

IMultiCellCanvas& IMultiCellCanvas::showGridLines(Boolean show)
{
  // The lines are only drawn differently, so a refresh is asked for and no layout.
  gridShown = show ? 1 : 0;
  refresh(false);
  return *this;
}

IMultiCellCanvas& IMultiCellCanvas::allowLineDrag(Boolean allow)
{
  linesDraggable = allow ? 1 : 0;
  refresh(false);
  return *this;
}

// The area argument is ignored: each area reads the canvas's background colour, and setColor
// writes that same one.
IColor IMultiCellCanvas::color(ColorArea) const
{
  return ICanvas::color(ICanvas::background);
}

IMultiCellCanvas& IMultiCellCanvas::setColor(ColorArea, const IColor& color)
{
  ICanvas::setColor(ICanvas::background, color);
  return *this;
}

// ---- Layout --------------------------------------------------------------------

IMultiCellCanvas& IMultiCellCanvas::setLayoutDistorted(unsigned long layoutAttributesOn,
                                                       unsigned long layoutAttributesOff)
{
  // Reports about children are taken out here and turned into the canvas's own attributes below,
  // so they are not passed on to ICanvas as they came.
  unsigned long on = layoutAttributesOn & ~(layoutChildBound | layoutChildDestroying |
                                            layoutChildMinimumSizeChanged | layoutSizeChanged);
  // A child object being deleted while its window lives says so while it
  // is still whole enough to be asked; it leaves its cells now.
  if (layoutAttributesOn & layoutChildDestroying)
    forgetDyingChildren();
  // A new canvas size asks for a layout at once. A child's new minimum size does so too, unless a
  // font change is reported in this call or already pending; then the layout is only marked as
  // needed.
  if (layoutAttributesOn & layoutSizeChanged) {
    on |= layoutNeeded | layoutImmediate;
  } else if (layoutAttributesOn & layoutChildMinimumSizeChanged) {
    on |= layoutNeeded;
    if (!(on & layoutChildFontChanged) && !isLayoutDistorted(layoutChildFontChanged))
      on |= layoutImmediate;
  }
  ICanvas::setLayoutDistorted(on, layoutAttributesOff);
  return *this;
}

namespace {

// The sizes of the columns (rows) a spanning cell covers: from `first`,
// `count` of them.
struct Span {
  // A reference to the layout's own line, so a Span must not outlive it.
  const Line& line;
  unsigned long first, count;
  template <class F>
  void each(F f) const
  {
    // The second test keeps a span from running past the last record.
    for (unsigned long i = first; i < first + count && i < line.size(); ++i)
      f(*line[i]);
  }
};

// Sizes are worked out in 64 bits and held at INT32_MAX here, where a plain cast could turn them
// negative.
std::int32_t narrow(std::uint64_t value)
{
  return static_cast<std::int32_t>(std::min<std::uint64_t>(value, INT32_MAX));
}

}  // namespace

// Spreads `spare` pixels over the expandable records of the line in
// proportion to their sizes (in 1/128 parts), then what those parts leave
// evenly, the first ones one pixel more.
void IMultiCellCanvas::distributeSpare(IRCHeader* const* line, std::size_t size, long spare)
{
  // A canvas smaller than its grid shrinks nothing; the grid then reaches beyond the window.
  if (spare <= 0)
    return;
  std::uint64_t weightSum = 0;
  unsigned long count = 0;
  for (size_t i = 1; i < size; ++i)
    if (line[i]->expands()) {
      weightSum += weightOf(line[i]->size());
      ++count;
    }
  if (count == 0)
    return;
  std::uint64_t added = 0;
  std::vector<IRCHeader*> expanding;
  for (size_t i = 1; i < size; ++i) {
    IRCHeader& record = *line[i];
    if (!record.expands())
      continue;
    // With spare 101 and sizes 30 and 60 the shares are 42 and 85 parts, giving 33 and 67 pixels.
    // One pixel is left and goes to the first, so the sizes end at 64 and 127. A weight below
    // 1/128 of the sum has share 0 and gets only from the even part.
    const std::uint64_t share = (weightOf(record.size()) * 128) / weightSum;
    const std::uint64_t more = (static_cast<std::uint64_t>(spare) * share) / 128;
    record.current = narrow(static_cast<std::uint64_t>(record.current) + more);
    added += more;
    expanding.push_back(&record);
  }
  // Cannot go below 0: the shares are rounded down and add up to at most 128, so no more than
  // spare has been given out.
  const std::uint64_t left = static_cast<std::uint64_t>(spare) - added;
  for (size_t i = 0; i < expanding.size(); ++i)
    expanding[i]->current = narrow(static_cast<std::uint64_t>(expanding[i]->current) + left / count +
                                   (i < left % count ? 1 : 0));
}

// Works out all sizes anew from the requested sizes and the children's minimum sizes, then places
// the children. The order matters: spans build on the single cells, the spare space on the
// finished grid, and the placement on the final offsets.
IMultiCellCanvas& IMultiCellCanvas::layout()
{
  if (!isLayoutDistorted(layoutNeeded))
    return *this;
  // Has to come before the cells are walked, since their windows are called through the stored
  // pointers, and before the spanner counts are tested.
  dropDeadCells();

  // The columns and rows as two lines of records, index 0 unused.
  Line columns(lastColumn + 1, nullptr), rows(lastRow + 1, nullptr);
  RowColumnSet::Cursor at(*rowColumnTable);
  for (rowColumnTable->setToFirst(at); at.isValid(); rowColumnTable->setToNext(at)) {
    // ensureHeaders leaves no gaps, so this walk fills every slot from 1 up and later steps use
    // them without a null test.
    IRCHeader* record = rowColumnTable->elementAt(at);
    if (record->row() == 0)
      columns[record->column()] = record;
    else
      rows[record->row()] = record;
    // Starting over from the request keeps growth from an earlier layout from piling up.
    record->current = (record->flags & IRCHeader::standardSize) ? 0 : record->requested;
  }

  // 1. Sizes from the cells that lie in one column (row), then the standard
  // size for what is still empty.
  CellSet::Cursor cursor(*cellTable);
  for (cellTable->setToFirst(cursor); cursor.isValid(); cellTable->setToNext(cursor)) {
    IMultiCellCvCell& cell = *cellTable->elementAt(cursor);
    // In the spanning step 0 means not settled yet, so values of the last layout must go.
    cell.allottedWidth = cell.allottedHeight = 0;
    const ISize minimum = cell.window()->minimumSize();
    cell.minimumWidth = static_cast<std::int32_t>(minimum.width());
    cell.minimumHeight = static_cast<std::int32_t>(minimum.height());
    // Each direction is judged by itself: a cell three columns wide and one row high still raises
    // its row here.
    if (cell.columns == 1)
      columns[cell.column()]->current = std::max(columns[cell.column()]->current, cell.minimumWidth);
    if (cell.rows == 1)
      rows[cell.row()]->current = std::max(rows[cell.row()]->current, cell.minimumHeight);
  }
  for (size_t i = 1; i < columns.size(); ++i)
    if (columns[i]->current == 0 && columns[i]->usesStandardSize())
      columns[i]->current = static_cast<std::int32_t>(standardSize.width());
  for (size_t i = 1; i < rows.size(); ++i)
    if (rows[i]->current == 0 && rows[i]->usesStandardSize())
      rows[i]->current = static_cast<std::int32_t>(standardSize.height());

  // 2. Spanning cells, one direction at a time.
  if (columnSpanners != 0 || rowSpanners != 0) {
    // The member pointers let one body of code serve both directions, with columns and rows
    // differing only in this table.
    struct Direction {
      Line& line;
      bool anyExpandable;
      unsigned long (IMultiCellCvCell::*first)() const;
      std::uint32_t IMultiCellCvCell::*count;
      std::int32_t IMultiCellCvCell::*minimum;
      std::int32_t IMultiCellCvCell::*allotted;
    } directions[] = {
      {columns, expandableColumns != 0, &IMultiCellCvCell::column, &IMultiCellCvCell::columns,
       &IMultiCellCvCell::minimumWidth, &IMultiCellCvCell::allottedWidth},
      {rows, expandableRows != 0, &IMultiCellCvCell::row, &IMultiCellCvCell::rows,
       &IMultiCellCvCell::minimumHeight, &IMultiCellCvCell::allottedHeight},
    };
    for (const Direction& d : directions) {
      // a. Without an expandable member, the first member takes the shortfall.
      for (cellTable->setToFirst(cursor); cursor.isValid(); cellTable->setToNext(cursor)) {
        IMultiCellCvCell& cell = *cellTable->elementAt(cursor);
        // A cell spanning in one direction only passes through the other one as well, as a span of
        // 1. If that member is not expandable it already has the cell's minimum from step 1 and
        // does not grow.
        if (cell.columns == 1 && cell.rows == 1)
          continue;
        const Span span{d.line, (cell.*d.first)(), cell.*d.count};
        std::uint32_t sum = 0;
        bool expandable = false;
        // The sum counts only if no member expands; after the first expandable one it is no longer
        // kept up.
        span.each([&](IRCHeader& r) {
          if (expandable || r.expands())
            expandable = true;
          else
            sum += static_cast<std::uint32_t>(r.current);
        });
        if (expandable)
          continue;
        const auto minimum = static_cast<std::uint32_t>(cell.*d.minimum);
        if (sum < minimum) {
          // Columns of 40 and 30 under a cell needing 100 fall short by 30, so the first becomes
          // 70 and the cell is allotted 100. Cells visited later see the grown column.
          d.line[span.first]->current += static_cast<std::int32_t>(minimum - sum);
          sum = minimum;
        }
        cell.*d.allotted = static_cast<std::int32_t>(sum);
      }
      if (!d.anyExpandable)
        continue;
      // b. The cell needing the most per unit of expandable size decides...
      std::uint64_t need = 0, weight = 1;
      for (cellTable->setToFirst(cursor); cursor.isValid(); cellTable->setToNext(cursor)) {
        IMultiCellCvCell& cell = *cellTable->elementAt(cursor);
        if ((cell.columns == 1 && cell.rows == 1) || cell.*d.allotted != 0)
          continue;
        const Span span{d.line, (cell.*d.first)(), cell.*d.count};
        std::uint32_t sum = 0;
        std::uint64_t cellWeight = 0;
        // Fixed members count toward the sum but not the weight, since only the expandable ones
        // can take up the shortfall.
        span.each([&](IRCHeader& r) {
          sum += static_cast<std::uint32_t>(r.current);
          if (r.expands())
            cellWeight += weightOf(r.current);
        });
        if (cellWeight == 0)
          continue;
        const auto minimum = static_cast<std::uint32_t>(cell.*d.minimum);
        const std::uint64_t cellNeed = sum < minimum ? minimum - sum : 0;
        // Compares cellNeed / cellWeight with need / weight by cross-multiplying, which loses no
        // fraction. Need 20 at weight 20 beats need 30 at weight 60, as 20 * 60 is more than 30 *
        // 20.
        if (cellNeed * weight > need * cellWeight) {
          need = cellNeed;
          weight = cellWeight;
        }
      }
      // c. ...and every expandable member of the canvas grows by its factor.
      if (need != 0)
        for (size_t i = 1; i < d.line.size(); ++i) {
          IRCHeader& r = *d.line[i];
          if (!r.expands())
            continue;
          const std::uint64_t s = weightOf(r.current);
          // The factor is (need + weight) / weight. A cell needing 80 over a fixed 20 and an
          // expandable 30 has need 30 and weight 30, so the 30 becomes 60 and the span fits. An
          // expandable 10 elsewhere on the canvas becomes 20.
          const std::uint64_t product = (need + weight) * s;
          r.current = narrow(product / weight + (product % weight > s / 2 ? 1 : 0));
        }
    }
  }

  // 3. Offsets: columns from the left, rows from the top downwards; then the
  // spare space for the expandable ones.
  const ISize canvasSize = size();
  auto placeColumns = [&] {
    long x = 0;
    for (size_t i = 1; i < columns.size(); ++i) {
      columns[i]->position = static_cast<std::int32_t>(x);
      x += columns[i]->current;
    }
    return x;
  };
  // The y axis points up, so rows are taken off the canvas height and each position is the row's
  // lower edge. Height 100 with rows of 30 and 20 gives 70 and 50, and the total 50.
  auto placeRows = [&] {
    long y = canvasSize.height(), total = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
      y -= rows[i]->current;
      total += rows[i]->current;
      rows[i]->position = static_cast<std::int32_t>(y);
    }
    return total;
  };
  // Read now because setLayoutSize overwrites it below, and the end of the method compares the
  // two.
  const ISize before = layoutSize();
  // Measured before the spare space is handed out, so the layout size tells what the contents need
  // and not how far the canvas has been stretched.
  const ISize grid(placeColumns(), placeRows());
  if (expandableColumns != 0) {
    distributeSpare(columns.data(), columns.size(), canvasSize.width() - grid.width());
    // The offsets are stale once the columns have grown, so they are set again; the returned total
    // is not needed this time.
    placeColumns();
  }
  if (expandableRows != 0) {
    distributeSpare(rows.data(), rows.size(), canvasSize.height() - grid.height());
    placeRows();
  }

  // 4. Placement, all children in one batch.
  {
    UpdateHold hold(*this);
    IWindowPosBuffer buffer = fixupChildren();
    for (cellTable->setToFirst(cursor); cursor.isValid(); cellTable->setToNext(cursor)) {
      const IMultiCellCvCell& cell = *cellTable->elementAt(cursor);
      const IRCHeader& first = *columns[cell.column()];
      const IRCHeader& last = *columns[cell.column() + cell.columns - 1];
      const IRCHeader& top = *rows[cell.row()];
      const IRCHeader& bottom = *rows[cell.row() + cell.rows - 1];
      // The left edge comes from the first column but the lower edge from the last row, because
      // rows run downwards. With the rows at 70 and 50 above, a cell over both reaches from 50 up
      // to 70 + 30 = 100.
      const long x = first.position, y = bottom.position;
      buffer.moveSizeTo(cell.window(), IRectangle(x, y, last.position + last.current,
                                                  top.position + top.current));
    }
    setLayoutSize(grid);
    buffer.apply();
    // Goes straight to IWindow's version, past the translation in this class, as there is only a
    // bit to clear.
    IWindow::setLayoutDistorted(0, layoutNeeded);
  }
  // Reported only when the needed size differs from the last one, so a layout that merely moves
  // children or hands out spare space does not announce a new minimum size.
  if (grid != before)
    setLayoutDistorted(layoutMinimumSizeChanged, 0);
  return *this;
}
