// The multi-cell canvas: cell geometry after layout, the cell and size
// operations, and its handler's grid lines, sizing pointers and line drags.
#include "ctlfix.hpp"

#include <imcelcv.hpp>
#include <imcelhdr.hpp>

#include <nexa/gpi.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace evtfix;
using namespace ctlfix;

namespace {

// Holds the helpers for the canvas tests. Child objects join the fixture's windows vector behind
// the top window, so windows.back() is the child made last, which several tests rely on.
class MultiCellTest : public EventTest {
 protected:
  // A child with a window object and a fixed minimum size.
  IWindow& child(IMultiCellCanvas& canvas, const ISize& minimum)
  {
    // The window starts as one pixel at the origin, so a later position and size can come from the
    // canvas alone.
    HWND made = WinCreateWindow(canvas.handle(), "EventTest", "", WS_VISIBLE, 0, 0, 1, 1, 0,
                                HWND_BOTTOM, 0, nullptr, nullptr);
    EXPECT_NE(made, 0u);
    // The vector owns the object; callers get a reference that dies when the entry is popped or
    // the vector is cut.
    windows.push_back(std::make_unique<IWindow>(IWindowHandle(made)));
    windows.back()->setMinimumSize(minimum);
    return *windows.back();
  }
  // Answers in the canvas's coordinates, whose origin is at the bottom left. Rows are numbered
  // from the top, so a higher row number means a smaller y.
  static IRectangle placed(const IWindow& w)
  {
    SWP swp{};
    WinQueryWindowPos(w.handle(), &swp);
    return IRectangle(IPoint(swp.x, swp.y), ISize(swp.cx, swp.cy));
  }
};

TEST_F(MultiCellTest, CellsArePlacedInTheGrid)
{
  using C = IMultiCellCanvas;
  // want is given as left, bottom, right, top: {0, 80, 30, 100} is a child 30 wide and 20 high at
  // the top of a canvas 100 high.
  struct Cell {
    unsigned long column, row, columns, rows;
    ISize minimum;
    IRectangle want;
  };
  // In the first case the columns are 30, 10, 0 and 5, so column 4 starts at 40. In the second,
  // column 2 is 10 wide by its own child, and the spanning child's 50 leaves 40 to column 1. In
  // the third, columns 1 and 2 ask for 30 together but must hold 60, so all three expandables
  // double to 40, 20 and 20.
  struct Case {
    const char* what;
    ISize canvas;
    // Runs after the children are added and before layout(), so requested sizes and minimum sizes
    // are both known when the grid is computed.
    std::function<void(C&)> sizes;
    std::vector<Cell> cells;
    std::vector<unsigned long> columnSizes;
    // The size the grid needs before spare room is handed out. With 10 and 30 requested it is 40
    // wide, although the spare 100 then grows the columns by 25 and 75 to 35 and 105.
    ISize layoutSize;
  } cases[] = {
      {"the standard cell size for an empty column, 0 for one requested as 0; row 1 at the top",
       {200, 100}, [](C& c) { c.setColumnSize(3, 0); },
       {{1, 1, 1, 1, {30, 20}, {0, 80, 30, 100}}, {4, 2, 1, 1, {5, 5}, {40, 75, 45, 80}}},
       {30, 10, 0, 5}, {45, 25}},
      {"a spanning cell widens its first column", {200, 100}, [](C&) {},
       {{1, 1, 2, 1, {50, 10}, {0, 90, 50, 100}}, {2, 2, 1, 1, {10, 10}, {40, 80, 50, 90}}},
       {40, 10}, {50, 20}},
      {"a spanning cell over expandables grows them all by one factor", {60, 100},
       [](C& c) { c.setColumnSize(1, 20, true).setColumnSize(2, 10, true).setColumnSize(3, 10, true); },
       {{1, 1, 2, 1, {60, 10}, {0, 90, 60, 100}}},
       {40, 20, 20}, {80, 10}},
      {"spare 100 over expandables 10 and 30", {140, 100},
       [](C& c) { c.setColumnSize(1, 10, true).setColumnSize(2, 30, true); },
       {{1, 1, 1, 1, {5, 5}, {0, 95, 35, 100}}, {2, 1, 1, 1, {5, 5}, {35, 95, 140, 100}}},
       {35, 105}, {40, 5}},
      {"an uneven spare's leftover goes one pixel each to the first columns", {140, 100},
       [](C& c) { c.setColumnSize(1, 10, true).setColumnSize(2, 10, true).setColumnSize(3, 10, true); },
       {{3, 1, 1, 1, {5, 5}, {94, 95, 140, 100}}},
       {47, 47, 46}, {30, 5}},
      {"a canvas smaller than its grid shrinks nothing", {50, 100},
       [](C& c) { c.setRowSize(1, 60, true).setColumnSize(1, 40, true); },
       {{1, 2, 2, 1, {60, 60}, {0, -20, 60, 40}}},
       {50, 10}, {60, 120}},
  };
  // Becomes the first entry of windows, the one kept by the resize at the end of each case.
  IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 300, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In the uneven case 140 - 30 leaves 110 to share: 36 each with 2 over, so the columns are 47,
    // 47 and 46 and the third starts at 94. In the last case the rows need 120 of 100, and the
    // child in row 2 reaches down to -20.
    C canvas(1, &top, &top, IRectangle(IPoint(0, 0), c.canvas));
    std::vector<IWindow*> children;
    for (const Cell& cell : c.cells) {
      children.push_back(&child(canvas, cell.minimum));
      canvas.addToCell(children.back(), cell.column, cell.row, cell.columns, cell.rows);
    }
    c.sizes(canvas);
    canvas.layout();
    nexa::sim::pumpMessages();
    EXPECT_EQ(canvas.layoutSize(), c.layoutSize);
    for (size_t i = 0; i < children.size(); ++i)
      EXPECT_EQ(placed(*children[i]), c.cells[i].want) << "cell " << i;
    // Columns are numbered from 1, the vector from 0.
    for (size_t i = 0; i < c.columnSizes.size(); ++i)
      EXPECT_EQ(canvas.columnSize(i + 1), c.columnSizes[i]) << "column " << i + 1;
    // Drops this case's children and keeps the top window. Without it they would pile up from case
    // to case.
    windows.resize(1);
  }
}

TEST_F(MultiCellTest, CellOperationsAndTheirErrors)
{
  IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 300, 200);
  IMultiCellCanvas canvas(1, &top, &top, IRectangle(0, 0, 200, 100));
  IWindow& first = child(canvas, ISize(30, 20));
  IWindow& second = child(canvas, ISize(10, 10));
  // The arguments are column, row, columns and rows: the child starts in column 2 of row 3 and
  // also covers column 3. The highest column is therefore 3, though no child starts there.
  canvas.addToCell(&first, 2, 3, 2, 1);
  EXPECT_EQ(canvas.cellWindow(2, 3), &first);
  EXPECT_EQ(canvas.cellWindow(3, 3), nullptr) << "only the starting cell names the window";
  EXPECT_EQ(canvas.highestColumn(), 3u);
  EXPECT_EQ(canvas.highestRow(), 3u);

  // The spans are left out and default to one cell. The exception must come before anything is
  // stored, so the count and the first child are checked afterwards.
  expectLibraryError([&] { canvas.addToCell(&second, 2, 3); }, 55, "imcelcv",
                     "IMultiCellCanvas::addToCell(IWindow*,unsigned long,unsigned long,unsigned "
                     "long,unsigned long)");
  EXPECT_EQ(canvas.cells().numberOfElements(), 1u) << "the occupied cell added nothing";
  EXPECT_EQ(canvas.cellWindow(2, 3), &first);

  // second is a child window of the canvas but sits in no cell, so there is nothing to remove and
  // the answer is null.
  EXPECT_EQ(canvas.removeChild(&second), nullptr) << "a stranger";
  EXPECT_EQ(canvas.cells().numberOfElements(), 1u);
  // Clearing hands back the window that was there, and a second clearing finds an empty cell and
  // answers null.
  EXPECT_EQ(canvas.clearCell(2, 3), &first);
  EXPECT_EQ(canvas.cellWindow(2, 3), nullptr);
  EXPECT_EQ(canvas.clearCell(2, 3), nullptr);

  canvas.setRowSize(2, 7, true);
  EXPECT_TRUE(canvas.rowExpands(2));
  EXPECT_FALSE(canvas.columnExpands(9)) << "no record: the default one";
  EXPECT_EQ(canvas.columnSize(9), 0u);
  // No layout has run yet, so the height is still 0 while the requested 7 is already recorded.
  EXPECT_EQ(canvas.rowHeader(2).asDebugInfo(),
            IString("IRCHeader(0,2), Width/Height=0,ReqWidthHeight=7 Offset=0, Expand=2, Default=0"));
  canvas.addToCell(&second, 1, 1);
  canvas.layout();
  // The text ends in the child's address as a decimal number, so the expected string has to be
  // built at run time.
  char want[120];
  std::snprintf(want, sizeof want, "IMultiCellCvCell(1,1,1,1) Minimum(10,10), pCtrl=%lu",
                static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&second)));
  EXPECT_EQ(canvas.cellAt(1, 1).asDebugInfo(), IString(want));
  EXPECT_EQ(IMultiCellCanvas::standardCellSize(), ISize(10, 10));
}

TEST_F(MultiCellTest, AChildDeletedInItsCellIsDroppedAtTheNextLayout)
{
  IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 300, 200);
  IMultiCellCanvas canvas(1, &top, &top, IRectangle(0, 0, 200, 100));
  IWindow& kept = child(canvas, ISize(30, 20));
  IWindow& doomed = child(canvas, ISize(40, 20));
  canvas.addToCell(&kept, 1, 1).addToCell(&doomed, 2, 1, 2, 1);
  canvas.layout();
  // The handle must be read first, since popping the entry deletes the object that doomed refers
  // to.
  const HWND gone = doomed.handle();
  windows.pop_back();  // the object goes, its window stays a child
  WinDestroyWindow(gone);
  // Gives the second layout a result that can be told from the first: the remaining child is
  // widened from 30 to 35.
  canvas.setColumnSize(1, 35);
  canvas.layout();
  EXPECT_EQ(canvas.cells().numberOfElements(), 1u);
  EXPECT_EQ(canvas.cellWindow(2, 1), nullptr);
  EXPECT_EQ(placed(kept), IRectangle(0, 80, 35, 100));
}

TEST_F(MultiCellTest, AChildLeavesItsCellWhenItGoesNotAtTheNextLayout)
{
  // Every way a child goes: its object deleted (its window with it, or
  // left behind), its window destroyed with the object going too
  // (auto-delete) or staying. No layout runs in between.
  enum class Way { objectDeleted, objectDeletedWindowKept, windowDestroyedAutoDelete, windowDestroyed };
  const struct {
    const char* what;
    Way way;
  } cases[] = {
      {"object deleted", Way::objectDeleted},
      {"object deleted, window kept", Way::objectDeletedWindowKept},
      {"window destroyed, auto-delete object", Way::windowDestroyedAutoDelete},
      {"window destroyed, object kept", Way::windowDestroyed},
  };
  IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 300, 200);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    IMultiCellCanvas canvas(1, &top, &top, IRectangle(0, 0, 200, 100));
    IWindow& kept = child(canvas, ISize(30, 20));
    IWindow& going = child(canvas, ISize(40, 20));
    // The child sits in two cells, one of them spanning, so its leaving has to empty both and not
    // stop at the first one found.
    canvas.addToCell(&kept, 1, 1).addToCell(&going, 2, 1, 2, 1).addToCell(&going, 1, 2);
    const HWND goingHandle = going.handle();
    switch (c.way) {
    case Way::objectDeleted:
      // Ties the window to the object, so popping the entry destroys both.
      going.setAutoDestroyWindow(true);
      windows.pop_back();
      break;
    case Way::objectDeletedWindowKept:
      windows.pop_back();
      break;
    case Way::windowDestroyedAutoDelete:
      // release() comes first because the object will delete itself when its window is destroyed;
      // a pointer still owning it would delete it a second time. The pop then removes an empty
      // entry.
      windows.back().release()->setAutoDeleteObject(true);
      windows.pop_back();
      WinDestroyWindow(goingHandle);
      break;
    case Way::windowDestroyed:
      // The C++ object stays alive in windows, so it is the end of the window that has to empty
      // the cells.
      WinDestroyWindow(goingHandle);
      break;
    }
    EXPECT_EQ(canvas.cellWindow(2, 1), nullptr);
    EXPECT_EQ(canvas.cellWindow(1, 2), nullptr);
    EXPECT_EQ(canvas.cellWindow(1, 1), &kept);
    // Checked before layout(), which shows that the cells were emptied by the child's going
    // itself.
    EXPECT_EQ(canvas.cells().numberOfElements(), 1u);
    canvas.layout();
    EXPECT_EQ(placed(kept).width(), 30);
    // Needed for the case that kept its window; in the others the window is already gone.
    WinDestroyWindow(goingHandle);
  }
}

// A visible canvas with three columns of 30 and two rows of 20, its lines
// draggable and shown, one child in the last cell.
class GridTest : public MultiCellTest {
 protected:
  // The canvas is 200 by 100. The base class is set up first, and the canvas is built under a top
  // window it owns.
  void SetUp() override
  {
    MultiCellTest::SetUp();
    IWindow& top = makeWindow(HWND_DESKTOP, 20, 20, 300, 200);
    canvas = std::make_unique<IMultiCellCanvas>(
        1, &top, &top, IRectangle(10, 10, 210, 110),
        IMultiCellCanvas::classDefaultStyle | IMultiCellCanvas::dragGrid |
          IMultiCellCanvas::showGrid);
    // Column 1 alone expands. The three columns ask for 90 of 200, so it takes the spare 110 and
    // becomes 140 wide.
    for (unsigned long i = 1; i <= 3; ++i)
      canvas->setColumnSize(i, 30, i == 1);
    canvas->setRowSize(1, 20).setRowSize(2, 20);
    // On white the inverted grid lines come out black, which the pixel checks count on.
    canvas->setColor(IMultiCellCanvas::background, IColor(0xFF, 0xFF, 0xFF));
    // Added last, so windows.back() is this child when the drag test asks for its place.
    canvas->addToCell(&child(*canvas, ISize(5, 5)), 3, 2);
    // No test calls layout() itself; handling the pending messages brings the grid to its first
    // layout.
    nexa::sim::pumpMessages();
  }
  void TearDown() override
  {
    // The canvas has to go while its top window still exists.
    canvas.reset();
    MultiCellTest::TearDown();
  }
  // Turns canvas coordinates into the screen coordinates that the simulated mouse takes.
  POINTL at(LONG x, LONG y) { return nexa::sim::screenPoint(canvas->handle(), POINTL{x, y}); }
  std::unique_ptr<IMultiCellCanvas> canvas;
};

TEST_F(GridTest, TheGridLinesAreInvertedAtTheLinesOfTheLayout)
{
  // Column 1 expands over the spare 110: lines at x 140, 170, 200; rows of 20
  // from the top: lines at y 79 and 59.
  ASSERT_EQ(canvas->columnSize(1), 140u);
  const nexa::sim::Image image = shown(canvas->handle());
  const std::string png = ::testing::TempDir() + "multicell.png";
  EXPECT_TRUE(nexa::sim::writeWindowPng(canvas->handle(), png.c_str()));
  // The file is a by-product: the test checks that it can be written, then removes it.
  std::remove(png.c_str());
  const long height = 100;  // image rows count from the top
  // Turns a y counted from the bottom into an image row: y 79 is row 20.
  auto pixel = [&](long x, long y) { return image.at(x, height - 1 - y); };
  EXPECT_EQ(pixel(140, 90), 0x000000u) << "column 1's line";
  EXPECT_EQ(pixel(170, 30), 0x000000u) << "column 2's line";
  EXPECT_EQ(pixel(20, 79), 0x000000u) << "row 1's line";
  EXPECT_EQ(pixel(20, 59), 0x000000u) << "row 2's line";
  // The neighbours must stay white, so each line is pinned to its side of the border: column 1
  // covers x 0 to 139 and its line is the first pixel behind it; row 1 covers y 80 to 99 and its
  // line is the first pixel below.
  EXPECT_EQ(pixel(139, 90), 0xFFFFFFu);
  EXPECT_EQ(pixel(20, 80), 0xFFFFFFu);
}

TEST_F(GridTest, TheSizingPointerShowsOverALineOnly)
{
  const HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  // A pointer of 0 stands for no change, so the arrow must still be there. In the last case x 139
  // is one pixel beside column 1's line while y 79 is on row 1's line: the column line is caught
  // from there too, and wins.
  struct Case {
    POINTL where;
    LONG pointer;
  } cases[] = {{{140, 30}, SPTR_SIZEWE}, {{50, 79}, SPTR_SIZENS}, {{50, 30}, 0}, {{139, 79}, SPTR_SIZEWE}};
  for (const Case& c : cases) {
    // Packs the point into one number for the failure trace: 140030 means x 140, y 30.
    SCOPED_TRACE(c.where.x * 1000 + c.where.y);
    // Put back for each case, or a sizing pointer left from the one before could pass for a fresh
    // one.
    WinSetPointer(HWND_DESKTOP, arrow);
    nexa::sim::mouseMove(at(c.where.x, c.where.y));
    nexa::sim::pumpMessages();
    EXPECT_EQ(WinQueryPointer(HWND_DESKTOP),
              c.pointer ? WinQuerySysPointer(HWND_DESKTOP, c.pointer, FALSE) : arrow);
  }
}

TEST_F(GridTest, TheUserDragsLinesToNewSizes)
{
  // The column line dragged right by 15: column 1 loses its expandable flag.
  nexa::sim::drag(at(140, 30), at(155, 30));
  nexa::sim::pumpMessages();
  // 140 + 15. If the column stayed expandable, the next layout would hand out the spare room again
  // and undo the user's size.
  EXPECT_EQ(canvas->columnSize(1), 155u);
  EXPECT_FALSE(canvas->columnExpands(1));

  // A row line dragged down by 10 makes the row taller.
  nexa::sim::drag(at(50, 59), at(50, 49));
  nexa::sim::pumpMessages();
  EXPECT_EQ(canvas->rowSize(2), 30u);
  // Columns of 155 and 30 put the child's left edge at 185. Rows of 20 and 30 below the top at 100
  // put its bottom at 50.
  EXPECT_EQ(placed(*windows.back()), IRectangle(185, 50, 215, 80));

  // A column line held at its own left edge.
  nexa::sim::drag(at(185, 30), at(20, 30));
  nexa::sim::pumpMessages();
  EXPECT_EQ(canvas->columnSize(2), 0u);

  // A press off the lines changes nothing.
  nexa::sim::drag(at(50, 30), at(90, 10));
  nexa::sim::pumpMessages();
  EXPECT_EQ(canvas->columnSize(1), 155u);
  EXPECT_EQ(canvas->rowSize(1), 20u);
  EXPECT_EQ(canvas->rowSize(2), 30u);
}

TEST_F(GridTest, TheHandlerServesMultiCellCanvasesOnly)
{
  IMultiCellCanvasHandler handler;
  // The cast selects the overload for plain windows, which raises even though the object behind
  // the pointer is a multi-cell canvas.
  expectLibraryError([&] { handler.handleEventsFor(static_cast<IWindow*>(canvas.get())); }, 2,
                     "imcelhdr", "IMultiCellCanvasHandler::handleEventsFor(IWindow*)");
}

}  // namespace
