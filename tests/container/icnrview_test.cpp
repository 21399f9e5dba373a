// The container's views: rectangles from the written geometry, the column
// and object under a point, scrolling, the tree, and what is drawn.
#include "cnrfix.hpp"
#include "textink.hpp"

#include <icnrcol.hpp>
#include <iexcept.hpp>

#include <nexa/gpi.h>
#include <nexa/sim.h>

#include <gtest/gtest.h>

#include <cstring>

using cnrfix::expectAssertion;

namespace {

using cnrfix::widthOf;

using cnrfix::ContainerTest;
using cnrfix::Tracked;

// The two measures the expected geometry below is built from: H is the font's lMaxBaselineExt, the
// height of a line, and A its lAveCharWidth, used as the unit of the horizontal gaps.
struct Font {
  LONG H = 0, A = 0;
};

Font fontOf(HWND hwnd)
{
  Font f;
  // The presentation space is borrowed from the window and must go back through WinReleasePS, so
  // both metrics are copied out first.
  HPS hps = WinGetPS(hwnd);
  FONTMETRICS m{};
  GpiQueryFontMetrics(hps, sizeof m, &m);
  f.H = m.lMaxBaselineExt;
  f.A = m.lAveCharWidth;
  WinReleasePS(hps);
  return f;
}

// The container is 200 by 200: its viewport leaves the vertical bar (16)
// on the right and the horizontal one (16) at the bottom.
constexpr long viewTop = 200, viewRight = 184, viewBottom = 16;

// Gives each test a container holding three root objects, "alpha", "beta" and "gamma", in that
// order. The expected rectangles are computed from the font of the container's own window, so no
// test depends on a particular font size.
class ViewTest : public ContainerTest {
protected:
  void SetUp() override
  {
    ContainerTest::SetUp();
    // The container has to exist before the font is read, because fontOf asks the container's
    // window for its metrics.
    container = &makeContainer();
    font = fontOf(container->handle());
    for (const char* text : {"alpha", "beta", "gamma"}) {
      objects.push_back(new Tracked(text, &deleted));
      container->addObject(objects.back());
    }
  }
  void TearDown() override
  {
    // Some tests end with the window system version still at 20. Setting it back here, and not in
    // those tests, also covers a test left early, and the base class then tears down under 45.
    nexa::sim::setWindowSystemVersion(45);
    ContainerTest::TearDown();
  }
  // The notices of one code the owner received.
  std::vector<MPARAM> notices(const std::vector<nexa::sim::SpiedMessage>& log, ULONG code) const
  {
    std::vector<MPARAM> out;
    // WM_CONTROL carries the notification code in the upper 16 bits of mp1. mp2 is handed on as it
    // came; where it is a pointer, what it points to may be gone once the spied call has returned.
    for (const auto& m : log)
      if (m.msg == WM_CONTROL && (m.mp1 >> 16) == code)
        out.push_back(m.mp2);
    return out;
  }
  ICnrCtl* container = nullptr;
  Font font;
  std::vector<ICnrObj*> objects;
};

TEST_F(ViewTest, EveryViewOperationSetsItsBitsAndKeepsMiniIcons)
{
  // The bit 0x20 is set before any view is chosen, so each operation below has to leave it alone
  // while replacing the view bits.
  container->setContainerAttributes(0, 0x20);
  const struct {
    ICnrCtl& (ICnrCtl::*show)();
    unsigned long bits;
  } cases[] = {{&ICnrCtl::showTextView, 0x01},       {&ICnrCtl::showNameView, 0x02},
               {&ICnrCtl::showIconView, 0x04},       {&ICnrCtl::showDetailsView, 0x08},
               {&ICnrCtl::showTreeTextView, 0x41},   {&ICnrCtl::showTreeNameView, 0x42},
               {&ICnrCtl::showTreeIconView, 0x44},   {&ICnrCtl::showFlowedTextView, 0x11},
               {&ICnrCtl::showFlowedNameView, 0x12}};
  // The cases run one after another on the same container, so each must also clear what the one
  // before it set. From showTreeIconView (0x44) to showFlowedTextView (0x11) the bits 0x40 and
  // 0x04 must go, and the masked answer is 0x31.
  for (const auto& c : cases) {
    (container->*c.show)();
    EXPECT_EQ(container->containerAttributes() & 0x7F, c.bits | 0x20) << c.bits;
  }
  // The last case of the table, 0x12, is still in force here.
  EXPECT_TRUE(container->isFlowedView() && container->isNameView() && !container->isTreeView());
  // Setting 0x08 directly has to replace 0x12 as a whole; were the bits only added, the flowed bit
  // 0x10 would survive.
  container->setView(0x08);
  EXPECT_TRUE(container->isDetailsView() && !container->isFlowedView());
}

TEST_F(ViewTest, RowRectanglesFollowTheWrittenGeometry)
{
  const HWND hwnd = container->handle();
  const LONG H = font.H, A = font.A;
  container->showTextView();
  // Each text row has one pixel above the text and one below it. With H at 16 a row is 18 high,
  // and object 1 has its text from 200 - 36 + 1 = 165 up to 200 - 18 - 1 = 181, which is H again.
  const LONG row = H + 2;
  for (int i = 0; i < 3; ++i) {
    const LONG tw = widthOf(hwnd, objects[i]->iconText());
    EXPECT_EQ(container->textRectangle(objects[i]),
              IRectangle(A, viewTop - (i + 1) * row + 1, A + tw, viewTop - i * row - 1))
        << i;
  }
  // The name view: the icon first, the text A after it, rows as high as the icon.
  container->showNameView();
  // The taller of text and icon decides the row's height. With H at 32 or less a row is 34 high,
  // so the icon of object 1 stands from 200 - 68 + 1 = 133 to 165.
  const LONG nameRow = std::max<LONG>(H, 32) + 2;
  EXPECT_EQ(container->iconRectangle(objects[1]),
            IRectangle(A, viewTop - 2 * nameRow + 1, A + 32, viewTop - 2 * nameRow + 33));
  EXPECT_EQ(container->textRectangle(objects[1]).originX(), A + 32 + A);
  // The icon view: the icon H above the position, the text centred under it.
  container->showIconView();
  // The position given is the lower left corner of the icon and text together: the text takes the
  // H pixels from y = 20 upwards and the icon starts on top of it.
  container->moveIconTo(objects[0], IPoint(10, 20));
  // The text is centred on the icon's 32 pixels, and a text wider than the icon reaches out to the
  // left of it. With tw at 45, (32 - 45) / 2 is -6 since the division rounds toward zero, and the
  // text starts at x = 4.
  const LONG tw = widthOf(hwnd, "alpha");
  EXPECT_EQ(container->iconRectangle(objects[0]), IRectangle(10, 20 + H, 42, 20 + H + 32));
  EXPECT_EQ(container->textRectangle(objects[0]), IRectangle(10 + (32 - tw) / 2, 20, 10 + (32 - tw) / 2 + tw, 20 + H));
  // With true as its second argument iconRectangle answers the smallest rectangle around both the
  // icon and its text.
  EXPECT_EQ(container->iconRectangle(objects[0], true),
            container->iconRectangle(objects[0]) | container->textRectangle(objects[0]));
  // A new icon size moves only the upper right corner: the object's position stays, so the
  // rectangle still begins at (10, 20 + H).
  container->setIconSize(ISize(16, 24));
  EXPECT_EQ(container->iconSize(), ISize(16, 24));
  EXPECT_EQ(container->iconRectangle(objects[0]), IRectangle(10, 20 + H, 26, 20 + H + 24));
  // Filtered objects are not shown: an empty rectangle.
  container->hideObject(objects[2]);
  EXPECT_EQ(container->textRectangle(objects[2]), IRectangle(0, 0, 0, 0));
}

TEST_F(ViewTest, ArrangePlacesIconsInAGridAndMoveIconToStoresUnheldPositions)
{
  container->showIconView();
  container->arrangeIconView();
  // Each grid cell leaves 2 A free on either side of the 32 pixel icon.
  const LONG cell = 32 + 4 * font.A;
  // A cell holds the icon, the text line of H under it and a gap of A, so the icon's origin lies H
  // above the cell's bottom.
  const LONG cellHeight = 32 + font.H + font.A;
  // Whole cells only. With A at 8 a cell is 64 wide and 184 / 64 gives two to a row, so the third
  // object begins the second row at x = 16. The loop divides by this count, so a cell must not be
  // wider than the viewport.
  const LONG perRow = viewRight / cell;
  for (LONG i = 0; i < 3; ++i)
    EXPECT_EQ(container->iconRectangle(objects[i]).origin(),
              IPoint(i % perRow * cell + 2 * font.A, viewTop - (i / perRow + 1) * cellHeight + font.H))
        << i;

  // An object outside the container can be moved as well: the position is written to its record,
  // and moving it does not add it.
  auto* loose = new Tracked("loose", &deleted);
  container->moveIconTo(loose, IPoint(7, 9));
  EXPECT_EQ(loose->record()->ptlIcon.x, 7);
  EXPECT_EQ(loose->record()->ptlIcon.y, 9);
  EXPECT_FALSE(container->containsObject(loose));
  // The container never held this one, so the test has to delete it.
  delete loose;

  // Only root objects have a position of their own in the icon view. Moving a child is refused as
  // an invalid request, and a null object as an invalid parameter.
  auto* child = new Tracked("child", &deleted);
  container->addObject(child, objects[0]);
  expectAssertion<IInvalidRequest>([&] { container->moveIconTo(child, IPoint(1, 1)); },
                                            "parentObject(object)==0");
  expectAssertion<IInvalidParameter>([&] { container->moveIconTo(0, IPoint(1, 1)); }, "object!=0");
}

// Adds three columns of different widths and switches to the details view. The widths differ so
// that a mix-up of two columns shows in the numbers.
class DetailsTest : public ViewTest {
protected:
  void SetUp() override
  {
    // The base fixture makes the container that the columns are added to, and the font the
    // paddings are computed from.
    ViewTest::SetUp();
    for (unsigned long width : {50, 60, 70}) {
      columns.push_back(new IContainerColumn(IContainerColumn::iconTextSource));
      columns.back()->setDisplayWidth(width);
      container->addColumn(columns.back());
    }
    // The columns are allocated here and no test deletes them; their deletion is left to the
    // container.
    container->setDeleteColumnsOnClose(true);
    container->showDetailsView();
    // Together the two paddings make exactly 3 A. The left one is rounded down and the right one
    // takes the rest, so an odd A gives 7 and 8 for A = 5.
    leftPad = 3 * font.A / 2;
    rightPad = 3 * font.A - leftPad;
  }
  // The rows lie under the heading row, H + 2 each.
  LONG rowTop(int i) const { return viewTop - (font.H + 4) - i * (font.H + 2); }
  std::vector<IContainerColumn*> columns;
  LONG leftPad = 0, rightPad = 0;
};

TEST_F(DetailsTest, ColumnUnderPointAtItsBoundaries)
{
  const LONG A = font.A;
  // The first column has only A on its left instead of leftPad. With A at 5 it ends at 50 + 8 + 5
  // = 63, and the second at 63 + 60 + 15 = 138.
  const LONG firstEnd = 50 + rightPad + A;
  const LONG secondEnd = firstEnd + 60 + leftPad + rightPad;
  // A point exactly on a boundary belongs to the column on its left, and the next column starts
  // one pixel further. The viewport's right edge itself is still a valid point.
  const struct {
    long x;
    int column;
  } cases[] = {{0, 0}, {firstEnd, 0}, {firstEnd + 1, 1}, {secondEnd, 1}, {secondEnd + 1, 2}, {viewRight, 2}};
  // The answers must not depend on the version of the window system, so the same table is run
  // under both numbers.
  for (int version : {45, 20}) {
    nexa::sim::setWindowSystemVersion(version);
    for (const auto& c : cases)
      EXPECT_EQ(container->columnUnderPoint(IPoint(c.x, 50)), columns[c.column]) << c.x << " v" << version;
  }
  // One pixel past the right edge breaks the precondition, whose text is the second argument here;
  // viewRight itself passed in the table above.
  expectAssertion<IInvalidParameter>([&] { container->columnUnderPoint(IPoint(viewRight + 1, 50)); },
                                              "(point.x() >= lRectLeftViewportWindow.left()) && "
                                              "(point.x() <= lRectLeftViewportWindow.right())");
  container->showTextView();
  expectAssertion<IInvalidRequest>([&] { container->columnUnderPoint(IPoint(5, 50)); },
                                            "isDetailsView()");
}

TEST_F(DetailsTest, ObjectRectanglesInColumnsOnEveryVersion)
{
  const LONG A = font.A;
  const LONG firstEnd = 50 + rightPad + A;
  const LONG secondEnd = firstEnd + 60 + leftPad + rightPad;
  // After the last column A takes the place of the right padding. With A at 5 that makes 138 + 70
  // + 15 + (5 - 8) = 220.
  const LONG thirdEnd = secondEnd + 70 + leftPad + rightPad + (A - rightPad);  // the last one's extension
  for (int version : {45, 20}) {
    nexa::sim::setWindowSystemVersion(version);
    // Rows meet without a gap: a row reaches from the top of the next row up to its own top, and
    // the first column includes everything from x = 0.
    EXPECT_EQ(container->detailObjectRectangle(objects[1], columns[0]),
              IRectangle(0, rowTop(2), firstEnd, rowTop(1)));
    EXPECT_EQ(container->detailObjectRectangle(objects[1], columns[1]),
              IRectangle(firstEnd, rowTop(2), secondEnd, rowTop(1)));
    EXPECT_EQ(container->detailObjectRectangle(objects[1], columns[2]),
              IRectangle(secondEnd, rowTop(2), thirdEnd, rowTop(1)));
    // With a bool in place of a column the rectangle spans the whole row, from the first column's
    // start to the last one's end.
    EXPECT_EQ(container->detailObjectRectangle(objects[1], false), IRectangle(0, rowTop(2), thirdEnd, rowTop(1)));
  }
  // A hidden column keeps no room: its rectangle has no width, and the third column moves up to
  // where the first one ends.
  columns[1]->hide();
  EXPECT_EQ(container->detailObjectRectangle(objects[1], columns[1]).width(), 0);
  EXPECT_EQ(container->detailObjectRectangle(objects[1], columns[2]).originX(), firstEnd);
  // The cast picks the overload that takes a column. A bare 0 would fit the one with the bool
  // equally well.
  expectAssertion<IInvalidParameter>(
      [&] { container->detailObjectRectangle(objects[0], static_cast<const IContainerColumn*>(0)); },
      "column!=0 && object!=0");
}

TEST_F(DetailsTest, ViewportsOfANewAndAnOldWindowSystem)
{
  // The split gives two windows side by side. The left one ends at x = 100 and the right one
  // begins at 102, after a bar two pixels wide.
  container->setDetailsViewSplit(columns[0], 100);
  // Below the heading row, which no row shows through.
  const IRectangle left(0, viewBottom, 100, rowTop(0)), right(102, viewBottom, viewRight, rowTop(0));
  EXPECT_EQ(container->viewportRectangle(), left);
  EXPECT_EQ(container->viewport(2, true), right);
  // Only the right window is scrolled, so the left one's viewport is not touched by the 30.
  container->scrollDetailsHorizontally(30, true);
  EXPECT_EQ(container->viewport(4, true).origin(), IPoint(30, viewBottom));
  // The right window begins at 102 and is scrolled by 30, so workspace x = 0 lands on 72 and x =
  // 10 on 82. In y, 0 becomes -16 and 10 becomes -6.
  const IRectangle newAnswer = container->workspaceToWindow(IRectangle(0, 0, 10, 10), true);
  // Measured from the viewport's bottom, above the horizontal bar.
  EXPECT_EQ(newAnswer, IRectangle(102 - 30, -viewBottom, 112 - 30, 10 - viewBottom));
  // Taken under version 45 so that the same question under 20 can be compared with it.
  const IRectangle column = container->detailObjectRectangle(objects[0], columns[1]);
  // Under 20 the viewport is answered 16 lower, from 0 instead of viewBottom. The conversions and
  // searches built on it must make up for that and give the same results as before.
  nexa::sim::setWindowSystemVersion(20);
  EXPECT_EQ(container->viewportRectangle(), IRectangle(0, 0, 100, rowTop(0) - viewBottom));  // as answered
  EXPECT_EQ(container->workspaceToWindow(IRectangle(0, 0, 10, 10), true), newAnswer);
  EXPECT_EQ(container->detailObjectRectangle(objects[0], columns[1]), column);
  EXPECT_EQ(container->columnUnderPoint(IPoint(column.cornerX() - 1, 50)), columns[1]);
}

TEST_F(DetailsTest, ObjectUnderPointOnEveryRowOfBothWindows)
{
  container->setDetailsViewSplit(columns[0], 100);
  for (int i = 0; i < 3; ++i) {
    // Halfway between two row tops, so the point lies well inside row i whatever the font's
    // height.
    const long y = (rowTop(i) + rowTop(i + 1)) / 2;
    EXPECT_EQ(container->objectUnderPoint(IPoint(20, y)), objects[i]) << i;
    // The same row is hit through the right window, since x = 120 lies beyond the split bar at 100
    // to 102.
    EXPECT_EQ(container->objectUnderPoint(IPoint(120, y)), objects[i]) << i;
  }
  // Below the last of the three rows there is no object, and the answer is null.
  EXPECT_EQ(container->objectUnderPoint(IPoint(20, rowTop(3) - 5)), nullptr);
}

TEST_F(ViewTest, OverlappingIconsFindTheLastInAnAutoPositionedView)
{
  ICnrCtl& autoPlaced = makeContainer(ICnrCtl::classDefaultStyle | ICnrCtl::autoPosition);
  auto* under = new Tracked("under", &deleted);
  auto* over = new Tracked("over", &deleted);
  autoPlaced.addObject(under);
  autoPlaced.addObject(over);
  autoPlaced.moveIconTo(under, IPoint(10, 10));
  autoPlaced.moveIconTo(over, IPoint(20, 20));
  // A point within both icons. They cover x from 10 to 42 and from 20 to 52, and y from 10 + H and
  // 20 + H upwards for 32 pixels, so (30, 40 + H) lies in each.
  const IPoint shared(30, 20 + font.H + 20);
  EXPECT_EQ(autoPlaced.objectUnderPoint(shared), over);
  // Without the style the first found is the answer.
  container->moveIconTo(objects[0], IPoint(10, 10));
  container->moveIconTo(objects[1], IPoint(20, 20));
  // The third object is put out of the way, so that only the first two lie under the point.
  container->moveIconTo(objects[2], IPoint(120, 120));
  EXPECT_EQ(container->objectUnderPoint(shared), objects[0]);
}

TEST_F(ViewTest, ScrollingNotifiesAndBringsObjectsIntoView)
{
  container->showTextView();
  // With these there are 23 rows, more than the 184 pixels of the viewport can show, so the last
  // one begins out of sight.
  for (int i = 0; i < 20; ++i) {
    objects.push_back(new Tracked("more", &deleted));
    container->addObject(objects.back());
  }
  ICnrObj* last = objects.back();
  const IRectangle before = container->textRectangle(last);
  EXPECT_LT(before.originY(), viewBottom);
  nexa::sim::startSpy(owner->handle());
  container->scrollToObject(last);
  const auto log = nexa::sim::stopSpy(owner->handle());
  const auto scrolled = notices(log, CN_SCROLL);
  // An ASSERT, because the next line reads the first element. One call that scrolls must send
  // exactly one notice.
  ASSERT_EQ(scrolled.size(), 1u);
  const auto* notice = reinterpret_cast<const NOTIFYSCROLL*>(scrolled[0]);
  (void)notice;  // the record lived only during the call
  const IRectangle after = container->textRectangle(last);
  EXPECT_EQ(after.originY(), viewBottom);  // its row's bottom on the viewport's

  // A request far past the start stops there, so the first text is back at its unscrolled place,
  // 199.
  container->scrollVertically(-1000);  // back to the top, and no further
  EXPECT_EQ(container->textRectangle(objects[0]).cornerY(), viewTop - 1);
  // Scrolling to the icon leaves a little room above the object: its text ends at 196, three
  // pixels lower than that of the first row when nothing is scrolled.
  container->scrollToIcon(objects[5]);
  EXPECT_EQ(container->textRectangle(objects[5]).cornerY(), viewTop - 4);
}

TEST_F(DetailsTest, HorizontalScrollingWithAndWithoutASplit)
{
  const IRectangle whole = container->detailObjectRectangle(objects[0], columns[2]);
  // Scrolling needs columns wider than the viewport. Together they take 180 + 8 A, for example 228
  // with A at 6, against 184.
  container->scrollHorizontally(40);
  EXPECT_EQ(container->detailObjectRectangle(objects[0], columns[2]), whole.movedBy(IPair(-40, 0)));
  // Scrolled back before the split is set, so both windows start from an unscrolled workspace.
  container->scrollHorizontally(-40);
  container->setDetailsViewSplit(columns[0], 80);
  const IRectangle first = container->detailObjectRectangle(objects[0], columns[0]);
  const IRectangle right = container->detailObjectRectangle(objects[0], columns[2]);
  // The spy sits on the container and not on the owner, because CM_SCROLLSPLITWINDOW is a message
  // to the container.
  nexa::sim::startSpy(container->handle());
  container->scroll(0, 25, true);  // goes to the right window alone
  const auto log = nexa::sim::stopSpy(container->handle());
  EXPECT_EQ(cnrfix::ContainerTest::countOf(log, CM_SCROLLSPLITWINDOW, 25), 1u);
  EXPECT_EQ(container->detailObjectRectangle(objects[0], columns[2]), right.movedBy(IPair(-25, 0)));
  // The left window keeps its place while the right one moves by 25.
  EXPECT_EQ(container->detailObjectRectangle(objects[0], columns[0]), first);
}

TEST_F(ViewTest, TreeNodesExpandAndCollapseWithTheirNotices)
{
  auto* child = new Tracked("child", &deleted);
  container->addObject(child, objects[0]);
  container->showTreeTextView();
  // Indent and expand icon get fixed sizes, so the child's expected x can be written out below.
  // With A at 6 it is 6 + 15 + 9 + 6 = 36.
  container->setTreeViewIndent(6);
  container->setTreeExpandIconSize(ISize(9, 9));
  EXPECT_EQ(container->textRectangle(child), IRectangle(0, 0, 0, 0));  // under a collapsed node
  nexa::sim::startSpy(owner->handle());
  container->expand(objects[0]);
  auto log = nexa::sim::stopSpy(owner->handle());
  // The notice names the node through its record, the one that belongs to the expanded object and
  // not to its child.
  EXPECT_EQ(notices(log, CN_EXPANDTREE), std::vector<MPARAM>{reinterpret_cast<MPARAM>(objects[0]->record())});
  EXPECT_TRUE(container->isExpanded(objects[0]));
  const LONG A = font.A, row = font.H + 2;
  // Depth 1: one indent and one expand icon in, then the expand icon's room and A.
  EXPECT_EQ(container->textRectangle(child).originX(), A + (6 + 9) + 9 + A);
  // The expanded child takes the second row, and "beta" moves from the second to the third.
  EXPECT_EQ(container->textRectangle(child).cornerY(), viewTop - row - 1);
  EXPECT_EQ(container->textRectangle(objects[1]).cornerY(), viewTop - 2 * row - 1);
  nexa::sim::startSpy(owner->handle());
  container->collapseAll();
  log = nexa::sim::stopSpy(owner->handle());
  // Only one node was open, so collapsing all of them sends a single notice.
  EXPECT_EQ(notices(log, CN_COLLAPSETREE).size(), 1u);
  EXPECT_TRUE(container->isCollapsed(objects[0]));
  EXPECT_EQ(container->textRectangle(child), IRectangle(0, 0, 0, 0));
}

// ---- The user ----

TEST_F(ViewTest, AScriptedUserSelectsMovesTheCursorScrollsAndExpands)
{
  container->hide();  // the new one lies where it did
  ICnrCtl& list = makeContainer(IWindow::visible | ICnrCtl::extendedSelection);
  std::vector<ICnrObj*> items;
  for (const char* text : {"one", "two", "three"}) {
    items.push_back(new Tracked(text, &deleted));
    list.addObject(items.back());
  }
  list.showTextView();
  const HWND hwnd = list.handle();
  // Clicks two pixels into the text at half its height. The point is turned into screen
  // coordinates for the simulated mouse, and the messages are pumped so that the click has been
  // handled when the call returns.
  auto clickOn = [&](ICnrObj* object) {
    const IRectangle r = list.textRectangle(object);
    nexa::sim::click(nexa::sim::screenPoint(hwnd, POINTL{static_cast<LONG>(r.originX() + 2),
                                                         static_cast<LONG>((r.originY() + r.cornerY()) / 2)}));
    nexa::sim::pumpMessages();
  };
  auto selected = [&] {
    std::vector<ICnrObj*> out;
    for (ICnrObj* object : items)
      if (list.isSelected(object))
        out.push_back(object);
    return out;
  };
  nexa::sim::startSpy(owner->handle());
  clickOn(items[0]);
  EXPECT_EQ(selected(), std::vector<ICnrObj*>{items[0]});
  EXPECT_TRUE(list.isCursored(items[0]));
  EXPECT_EQ(notices(nexa::sim::stopSpy(owner->handle()), CN_EMPHASIS).size(), 2u);  // selected, cursored

  nexa::sim::keyDown(VK_CTRL);
  clickOn(items[2]);
  nexa::sim::keyUp(VK_CTRL);
  EXPECT_EQ(selected(), (std::vector<ICnrObj*>{items[0], items[2]}));
  // The Shift click replaces the selection with the range between the cursored "three" and the
  // clicked "two", so "one" drops out although it was selected before.
  nexa::sim::keyDown(VK_SHIFT);
  clickOn(items[1]);
  nexa::sim::keyUp(VK_SHIFT);
  EXPECT_EQ(selected(), (std::vector<ICnrObj*>{items[1], items[2]}));  // from the cursored one
  EXPECT_TRUE(list.isCursored(items[1]));

  // An unshifted arrow moves the cursor one row down and leaves only that row selected.
  nexa::sim::pressKey(VK_DOWN);
  nexa::sim::pumpMessages();
  EXPECT_EQ(selected(), std::vector<ICnrObj*>{items[2]});
  EXPECT_TRUE(list.isCursored(items[2]));

  // Page Down needs something to scroll to, so the list is filled well beyond its viewport.
  for (int i = 0; i < 20; ++i) {
    items.push_back(new Tracked("more", &deleted));
    list.addObject(items.back());
  }
  const IRectangle before = list.textRectangle(items[0]);
  nexa::sim::startSpy(owner->handle());
  nexa::sim::pressKey(VK_PAGEDOWN);
  nexa::sim::pumpMessages();
  EXPECT_EQ(notices(nexa::sim::stopSpy(owner->handle()), CN_SCROLL).size(), 1u);
  // One page is the viewport's whole height, 200 - 16 = 184. Since y grows upwards, scrolling down
  // raises the first row.
  EXPECT_EQ(list.textRectangle(items[0]).originY() - before.originY(), viewTop - viewBottom);

  // An expand icon: depth 0, A in, centred in its row.
  auto* child = new Tracked("child", &deleted);
  list.addObject(child, items[0]);
  // The click below aims at the first row, so the page scrolled before has to be undone first.
  list.scrollVertically(-1000);
  list.showTreeTextView();
  list.setTreeExpandIconSize(ISize(9, 9));
  const LONG row = font.H + 2;
  nexa::sim::startSpy(owner->handle());
  // The expand icon covers the 9 pixels from x = A, so A + 4 is its middle, and half a row below
  // the viewport's top is the middle of the first row.
  nexa::sim::click(nexa::sim::screenPoint(hwnd, POINTL{font.A + 4, static_cast<LONG>(viewTop - row / 2)}));
  nexa::sim::pumpMessages();
  EXPECT_EQ(notices(nexa::sim::stopSpy(owner->handle()), CN_EXPANDTREE).size(), 1u);
  EXPECT_TRUE(list.isExpanded(items[0]));
  EXPECT_NE(list.textRectangle(child), IRectangle(0, 0, 0, 0));
}

// A container of the scripted user's: `count` objects in the text view,
// with the selection style asked for, and the gestures a person makes on
// it.
class UserTest : public ViewTest {
protected:
  // Appends the new objects to items, and the other helpers use the index in items as the object's
  // number. A test that makes a second list must therefore clear items first, or its numbers would
  // still mean the old objects.
  ICnrCtl& makeList(const ICnrCtl::Style& selection, int count)
  {
    container->hide();  // the new one lies where it did
    ICnrCtl& made = makeContainer(IWindow::visible | selection);
    for (int i = 0; i < count; ++i) {
      items.push_back(new Tracked(("item" + std::to_string(i)).c_str(), &deleted));
      made.addObject(items.back());
    }
    made.showTextView();
    list = &made;
    return made;
  }
  // A click near the start of the object's text, with the keys held.
  void clickOn(int item, ULONG held = 0) const
  {
    const IRectangle r = list->textRectangle(items[item]);
    // The keys go down before the click and come up before the messages are pumped, so what is
    // handled in the pump has to know the keys from the moment of the click.
    hold(held, true);
    nexa::sim::click(nexa::sim::screenPoint(list->handle(), POINTL{static_cast<LONG>(r.originX() + 2),
                                                                   static_cast<LONG>((r.originY() + r.cornerY()) / 2)}));
    hold(held, false);
    nexa::sim::pumpMessages();
  }
  void press(ULONG key, ULONG held = 0) const
  {
    hold(held, true);
    nexa::sim::pressKey(key);
    hold(held, false);
    nexa::sim::pumpMessages();
  }
  static void hold(ULONG held, bool down)
  {
    // The mask uses the KC_ flags while the simulator takes virtual keys, so each flag is
    // translated here. A mask of 0 touches no key.
    for (ULONG key : {VK_SHIFT, VK_CTRL}) {
      if (held & (key == VK_SHIFT ? KC_SHIFT : KC_CTRL))
        down ? nexa::sim::keyDown(key) : nexa::sim::keyUp(key);
    }
  }
  std::vector<int> selected() const
  {
    // Filled in the order of items, so the result is ascending whatever the order of the gestures,
    // and can be compared with a plain list.
    std::vector<int> out;
    for (size_t i = 0; i < items.size(); ++i)
      if (list->isSelected(items[i]))
        out.push_back(static_cast<int>(i));
    return out;
  }
  int cursored() const
  {
    for (size_t i = 0; i < items.size(); ++i)
      if (list->isCursored(items[i]))
        return static_cast<int>(i);
    // Also the answer when the cursor is on an object that is not in items, such as a child added
    // by a test.
    return -1;
  }
  // The object's text, or its row in the details view.
  IRectangle rectangleOf(int item) const
  {
    return list->isDetailsView() ? list->detailObjectRectangle(items[item], false)
                                 : list->textRectangle(items[item]);
  }
  // Whether the object shows whole in the viewport, found at its centre.
  bool shows(int item) const
  {
    // Only the vertical extent is compared with the viewport, since a row may well be wider than
    // it. Hit testing the centre then makes sure that this object, and no other, is found there.
    const IRectangle r = rectangleOf(item);
    const IRectangle view = list->viewportRectangle();
    const IPoint centre((r.originX() + r.cornerX()) / 2, (r.originY() + r.cornerY()) / 2);
    return r.originY() >= view.originY() && r.cornerY() <= view.cornerY() &&
           list->objectUnderPoint(centre) == items[item];
  }

  ICnrCtl* list = nullptr;
  std::vector<ICnrObj*> items;
};

// Shift extends an extended selection from its anchor, the item last
// clicked or moved to without Shift, with the arrows, Home, End and clicks
// alike; Ctrl moves only the cursor, and Space selects where it is.
TEST_F(UserTest, ShiftExtendsTheSelectionFromItsAnchor)
{
  makeList(ICnrCtl::extendedSelection, 8);
  // One step of a scripted user: a click when the item number is 0 or more, otherwise a key press,
  // each with the keys held during it.
  struct Gesture {
    int click = -1;  // else a key
    ULONG key = 0;
    ULONG held = 0;
  };
  auto click = [](int item, ULONG held = 0) { return Gesture{item, 0, held}; };
  auto key = [](ULONG vk, ULONG held = 0) { return Gesture{-1, vk, held}; };
  // In the second case the click sets the anchor at 2, two Shift+Down move the cursor to 4, and
  // three Shift+Up take it back over 3 and 2 to 1. The selection shrinks, then grows on the other
  // side, and ends as 1 and 2.
  const struct {
    const char* what;
    std::vector<Gesture> gestures;
    std::vector<int> selected;
    int cursored;
  } cases[] = {
      {"Shift+Down twice", {click(2), key(VK_DOWN, KC_SHIFT), key(VK_DOWN, KC_SHIFT)}, {2, 3, 4}, 4},
      {"Shift+Up back past the anchor",
       {click(2), key(VK_DOWN, KC_SHIFT), key(VK_DOWN, KC_SHIFT), key(VK_UP, KC_SHIFT), key(VK_UP, KC_SHIFT),
        key(VK_UP, KC_SHIFT)},
       {1, 2},
       1},
      {"Shift+Home", {click(3), key(VK_HOME, KC_SHIFT)}, {0, 1, 2, 3}, 0},
      {"Shift+End", {click(3), key(VK_END, KC_SHIFT)}, {3, 4, 5, 6, 7}, 7},
      {"Shift+click either way", {click(2), click(5, KC_SHIFT), click(0, KC_SHIFT)}, {0, 1, 2}, 0},
      {"Shift+click, then Shift+Down", {click(1), click(3, KC_SHIFT), key(VK_DOWN, KC_SHIFT)}, {1, 2, 3, 4}, 4},
      {"an unshifted move sets the anchor", {click(5), key(VK_DOWN), key(VK_UP, KC_SHIFT)}, {5, 6}, 5},
      {"Ctrl moves the cursor, not the anchor",
       {click(2), key(VK_DOWN, KC_CTRL), key(VK_DOWN, KC_CTRL), key(VK_DOWN, KC_SHIFT)},
       {2, 3, 4, 5},
       5},
      {"Ctrl+Space adds the cursored one", {click(1), key(VK_DOWN, KC_CTRL), key(VK_SPACE, KC_CTRL)}, {1, 2}, 2},
      {"Space selects only the cursored one", {click(1), key(VK_DOWN, KC_CTRL), key(VK_SPACE)}, {2}, 2},
  };
  // The cases share one list. That works because each begins with a click without keys, which
  // selects just that item and sets the anchor anew.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Gesture& g : c.gestures) {
      if (g.click >= 0)
        clickOn(g.click, g.held);
      else
        press(g.key, g.held);
    }
    EXPECT_EQ(selected(), c.selected);
    EXPECT_EQ(cursored(), c.cursored);
  }
}

// Under the multiple selection the arrows move the cursor only and Space
// selects or deselects where it is.
TEST_F(UserTest, SpaceTogglesUnderTheMultipleSelection)
{
  makeList(ICnrCtl::multipleSelection, 4);
  clickOn(0);
  // Two steps take the cursor from 0 to 2 without changing the selection, so only Space adds 2,
  // and a second Space takes it out again while 0 stays.
  press(VK_DOWN);
  press(VK_DOWN);
  press(VK_SPACE);
  EXPECT_EQ(selected(), (std::vector<int>{0, 2}));
  press(VK_SPACE);
  EXPECT_EQ(selected(), (std::vector<int>{0}));
  EXPECT_EQ(cursored(), 2);
}

// The keys move the cursor and the view follows it: an arrow past the
// last row shown scrolls that row into view, the page keys move a page,
// Home and End to either end; in the tree Right and Left open and close a
// node and go back to its parent.
TEST_F(UserTest, TheViewFollowsTheCursorMovedByKeys)
{
  makeList(ICnrCtl::singleSelection, 40);
  const IRectangle view = list->viewportRectangle();
  // Whole rows only. With H at 16 this is 184 / 18 = 10: the arrows then reach row 12, Page Down
  // row 22, and two Page Up row 2. The list must hold at least 2 * perPage + 3 objects for these
  // numbers to come out.
  const int perPage = static_cast<int>((view.cornerY() - view.originY()) / (font.H + 2));
  clickOn(0);
  for (int i = 0; i < perPage + 2; ++i)
    press(VK_DOWN);
  EXPECT_EQ(cursored(), perPage + 2);
  EXPECT_TRUE(shows(perPage + 2)) << "an arrow scrolls the cursor into view";
  press(VK_PAGEDOWN);
  EXPECT_EQ(cursored(), 2 * perPage + 2);
  EXPECT_TRUE(shows(2 * perPage + 2));
  press(VK_PAGEUP);
  press(VK_PAGEUP);
  EXPECT_EQ(cursored(), 2);
  EXPECT_TRUE(shows(2));
  press(VK_END);
  EXPECT_EQ(cursored(), 39);
  EXPECT_TRUE(shows(39));
  press(VK_UP);
  EXPECT_TRUE(shows(38));
  press(VK_HOME);
  EXPECT_EQ(cursored(), 0);
  EXPECT_TRUE(shows(0));

  // Home has left the cursor on the first object, so Right acts on the node that has just been
  // given a child.
  auto* child = new Tracked("child", &deleted);
  list->addObject(child, items[0]);
  list->showTreeTextView();
  press(VK_RIGHT);
  EXPECT_TRUE(list->isExpanded(items[0]));
  press(VK_DOWN);
  // Asked of the list directly, because the child is not in items and cursored() would answer -1.
  EXPECT_TRUE(list->isCursored(child));
  press(VK_LEFT);
  EXPECT_EQ(cursored(), 0) << "from the child back to its parent";
  // The first Left only moved to the parent; from there, with the node open, a second one closes
  // it.
  press(VK_LEFT);
  EXPECT_FALSE(list->isExpanded(items[0]));

  // The details view's rows go up and down: Left and Right scroll its
  // columns, no further back than their start.
  auto* wide = new IContainerColumn(IContainerColumn::iconTextSource);
  // Wider than the viewport, so there is something to scroll to sideways.
  wide->setDisplayWidth(400);
  list->addColumn(wide);
  list->setDeleteColumnsOnClose(true);
  list->showDetailsView();
  const long left = list->detailObjectRectangle(items[0], false).originX();
  press(VK_RIGHT);
  press(VK_RIGHT);
  // Each Right scrolls by A, so the row's start lies 2 A further left after two.
  EXPECT_EQ(left - list->detailObjectRectangle(items[0], false).originX(), 2 * font.A);
  EXPECT_EQ(cursored(), 0) << "the cursor stays";
  // One Left more than there were Rights: the third must not push the columns past their start.
  for (int i = 0; i < 3; ++i)
    press(VK_LEFT);
  EXPECT_EQ(list->detailObjectRectangle(items[0], false).originX(), left);
}

// A view keeps its origin inside what it holds on every change of its
// layout: scrolled to the end of the details view, then another view with
// lower rows, most records taken out or filtered out, or a window made
// large enough for all, it shows what is left (from the top when all of
// it fits), each object found at its own centre.
TEST_F(UserTest, AViewNeverStaysScrolledPastWhatItHolds)
{
  // Lets through only the first three objects of the list. It keeps a reference to the vector,
  // which must outlive it and hold at least three elements, since the search ends at begin() + 3.
  class FirstThree : public ICnrCtl::FilterFn {
  public:
    explicit FirstThree(const std::vector<ICnrObj*>& items) : items(items) {}
    Boolean isMemberOf(ICnrObj* object, ICnrCtl&) const override
    {
      return std::find(items.begin(), items.begin() + 3, object) != items.begin() + 3;
    }

  private:
    const std::vector<ICnrObj*>& items;
  };
  // The changes capture by reference, so they read list and items when they are called. At the
  // time the table is built no list has been made yet.
  const struct {
    const char* what;
    int count;
    std::function<void()> change;
    bool allFit;
  } cases[] = {
      {"the tree view, its rows lower than the icons' rows", 50, [&] { list->showTreeTextView(); }, false},
      {"all but three taken out", 50,
       [&] {
         // Each object is taken out of the container before it is deleted, and its pointer leaves
         // items last, since back() is read by both steps.
         while (items.size() > 3) {
           list->removeObject(items.back());
           delete items.back();
           items.pop_back();
         }
       },
       true},
      {"all but three filtered out", 50, [&] { list->filter(FirstThree(items)); }, true},
      {"room for all", 12, [&] { list->sizeTo(ISize(200, 600)); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    makeList(ICnrCtl::singleSelection, c.count);
    // The icon column makes the details rows as high as icons, so the change to the tree's text
    // rows shortens the workspace and the old scroll position would lie beyond its end.
    for (auto source : {IContainerColumn::iconSource, IContainerColumn::iconTextSource})
      list->addColumn(new IContainerColumn(source));
    list->setDeleteColumnsOnClose(true);
    list->showDetailsView();
    // Far more than the workspace holds, so the view stops at its end.
    list->scrollVertically(100000);
    // Without this check a list that never scrolled would pass the cases below. The point lies two
    // pixels under the viewport's top, where the first row would be.
    ASSERT_NE(list->objectUnderPoint(IPoint(20, list->viewportRectangle().cornerY() - 2)), items[0])
        << "scrolled away from the first";
    c.change();
    if (c.allFit) {
      EXPECT_TRUE(shows(0)) << "from the top";
      EXPECT_TRUE(shows(2));
      // When all of it fits, the first row must touch the viewport's top, with no gap and no part
      // cut off.
      EXPECT_EQ(rectangleOf(0).cornerY(), list->viewportRectangle().cornerY());
    } else {
      EXPECT_TRUE(shows(c.count - 1)) << "the view ends where its workspace does";
    }
    // Hidden so that it does not cover the next list, which is made in the same place. Clearing
    // items only forgets the pointers, and the next list's numbers start at 0 again.
    list->hide();
    items.clear();
  }
}

// In the details view the viewport is the rows' part below the headings:
// an object scrolled to, from above or below, to the top or just into
// view, shows whole there, found at its centre.
TEST_F(UserTest, AnObjectScrolledToInTheDetailsViewShowsBelowTheHeadings)
{
  makeList(ICnrCtl::singleSelection, 40);
  auto* column = new IContainerColumn(IContainerColumn::iconTextSource);
  list->addColumn(column);
  list->setDeleteColumnsOnClose(true);
  list->showDetailsView();
  const IRectangle view = list->viewportRectangle();
  EXPECT_EQ(view.cornerY(), viewTop - (font.H + 4)) << "the heading row is not part of it";
  // Each target is reached from either end of the list, once asked to the top left and once just
  // into view, because coming from above and from below a row first meets opposite edges of the
  // viewport.
  const struct {
    const char* what;
    bool fromEnd;
    int item;
    bool toTopLeft;
  } cases[] = {
      {"from above, to the top", false, 30, true},
      {"from above, into view", false, 30, false},
      {"from below, to the top", true, 3, true},
      {"from below, into view", true, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    list->scrollVertically(c.fromEnd ? 100000 : -100000);
    // The odd item, 3, is scrolled to with a column and the even one, 30, with none, so the same
    // table covers both forms of the call.
    list->scrollToObject(items[c.item], c.item % 2 ? column : nullptr, c.toTopLeft);
    EXPECT_TRUE(shows(c.item));
    const IRectangle row = rectangleOf(c.item);
    // Asked again near the left edge, as shows() looks only at the centre of the row.
    EXPECT_EQ(list->objectUnderPoint(IPoint(20, (row.originY() + row.cornerY()) / 2)), items[c.item]);
  }
}

// ---- Pictures ----

TEST_F(ViewTest, TextViewShowsTheSelectionInHighlightColours)
{
  container->showTextView();
  container->setSelected(objects[1]);
  // Has the pending painting done now; the pixels read next would otherwise lack the change.
  WinUpdateWindow(container->handle());
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(container->handle(), image));
  // The mask leaves the three colour bytes, the form in which the image's pixels are compared.
  const ULONG highlight = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEBACKGROUND, 0)) & 0xFFFFFF;
  const ULONG ink = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0)) & 0xFFFFFF;
  const RECTL selected = container->textRectangle(objects[1]).asRECTL();
  const RECTL plain = container->textRectangle(objects[0]).asRECTL();
  EXPECT_GT(textink::inkIn(image, selected, highlight), 0);
  // The row above the selected one must stay free of the highlight, which would show a background
  // painted beyond its own row.
  EXPECT_EQ(textink::inkIn(image, plain, highlight), 0);
  EXPECT_GT(textink::inkIn(image, plain, ink), 0);
}

TEST_F(DetailsTest, DetailsViewDrawsHeadingsAndTheSplitBar)
{
  // The second column is the first one of the right window once the split is set after column 0,
  // so its heading is looked for just right of the bar.
  columns[1]->setHeadingText("Size");
  container->setDetailsViewSplit(columns[0], 100);
  WinUpdateWindow(container->handle());
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(container->handle(), image));
  const ULONG ink = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0)) & 0xFFFFFF;
  const ULONG frame = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWFRAME, 0)) & 0xFFFFFF;
  // The heading of the first column of the right window begins A in.
  const RECTL heading{102 + font.A, static_cast<LONG>(viewTop - font.H - 4), 102 + font.A + widthOf(container->handle(), "Size"),
                      viewTop};
  EXPECT_GT(textink::inkIn(image, heading, ink), 0);
  // The bar is filled solidly: in a piece 2 wide and 20 high each of the 40 pixels has the frame
  // colour.
  EXPECT_EQ(textink::inkIn(image, RECTL{100, 40, 102, 60}, frame), 2 * 20);
}

TEST_F(ViewTest, TreeLinesJoinAChildToItsParent)
{
  auto* child = new Tracked("child", &deleted);
  container->addObject(child, objects[0]);
  container->showTreeTextView();
  container->showTreeLine(1);
  // The child has to be on view, or it would have neither a row nor a line leading to it.
  container->expand(objects[0]);
  WinUpdateWindow(container->handle());
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(container->handle(), image));
  const ULONG frame = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWFRAME, 0)) & 0xFFFFFF;
  // The horizontal part runs at the middle of the child's row, left of its text.
  const IRectangle text = container->textRectangle(child);
  // The row reaches one pixel beyond the text on either side. With H at 16 the child's text runs
  // from 165 to 181 and the middle is (164 + 182) / 2 = 173.
  const LONG middle = (text.originY() - 1 + text.cornerY() + 1) / 2;
  // A strip one pixel high and three wide that stops short of the text, so that only the line can
  // put frame-coloured pixels into it.
  EXPECT_GT(textink::inkIn(image, RECTL{static_cast<LONG>(text.originX() - 4), middle, static_cast<LONG>(text.originX() - 1), middle + 1}, frame), 0);
}

}  // namespace
