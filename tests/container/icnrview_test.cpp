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

struct Font {
  LONG H = 0, A = 0;
};

Font fontOf(HWND hwnd)
{
  Font f;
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

class ViewTest : public ContainerTest {
protected:
  void SetUp() override
  {
    ContainerTest::SetUp();
    container = &makeContainer();
    font = fontOf(container->handle());
    for (const char* text : {"alpha", "beta", "gamma"}) {
      objects.push_back(new Tracked(text, &deleted));
      container->addObject(objects.back());
    }
  }
  void TearDown() override
  {
    nexa::sim::setWindowSystemVersion(45);
    ContainerTest::TearDown();
  }
  // The notices of one code the owner received.
  std::vector<MPARAM> notices(const std::vector<nexa::sim::SpiedMessage>& log, ULONG code) const
  {
    std::vector<MPARAM> out;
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
  container->setContainerAttributes(0, 0x20);
  const struct {
    ICnrCtl& (ICnrCtl::*show)();
    unsigned long bits;
  } cases[] = {{&ICnrCtl::showTextView, 0x01},       {&ICnrCtl::showNameView, 0x02},
               {&ICnrCtl::showIconView, 0x04},       {&ICnrCtl::showDetailsView, 0x08},
               {&ICnrCtl::showTreeTextView, 0x41},   {&ICnrCtl::showTreeNameView, 0x42},
               {&ICnrCtl::showTreeIconView, 0x44},   {&ICnrCtl::showFlowedTextView, 0x11},
               {&ICnrCtl::showFlowedNameView, 0x12}};
  for (const auto& c : cases) {
    (container->*c.show)();
    EXPECT_EQ(container->containerAttributes() & 0x7F, c.bits | 0x20) << c.bits;
  }
  EXPECT_TRUE(container->isFlowedView() && container->isNameView() && !container->isTreeView());
  container->setView(0x08);
  EXPECT_TRUE(container->isDetailsView() && !container->isFlowedView());
}

TEST_F(ViewTest, RowRectanglesFollowTheWrittenGeometry)
{
  const HWND hwnd = container->handle();
  const LONG H = font.H, A = font.A;
  container->showTextView();
  const LONG row = H + 2;
  for (int i = 0; i < 3; ++i) {
    const LONG tw = widthOf(hwnd, objects[i]->iconText());
    EXPECT_EQ(container->textRectangle(objects[i]),
              IRectangle(A, viewTop - (i + 1) * row + 1, A + tw, viewTop - i * row - 1))
        << i;
  }
  // The name view: the icon first, the text A after it, rows as high as the icon.
  container->showNameView();
  const LONG nameRow = std::max<LONG>(H, 32) + 2;
  EXPECT_EQ(container->iconRectangle(objects[1]),
            IRectangle(A, viewTop - 2 * nameRow + 1, A + 32, viewTop - 2 * nameRow + 33));
  EXPECT_EQ(container->textRectangle(objects[1]).originX(), A + 32 + A);
  // The icon view: the icon H above the position, the text centred under it.
  container->showIconView();
  container->moveIconTo(objects[0], IPoint(10, 20));
  const LONG tw = widthOf(hwnd, "alpha");
  EXPECT_EQ(container->iconRectangle(objects[0]), IRectangle(10, 20 + H, 42, 20 + H + 32));
  EXPECT_EQ(container->textRectangle(objects[0]), IRectangle(10 + (32 - tw) / 2, 20, 10 + (32 - tw) / 2 + tw, 20 + H));
  EXPECT_EQ(container->iconRectangle(objects[0], true),
            container->iconRectangle(objects[0]) | container->textRectangle(objects[0]));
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
  const LONG cell = 32 + 4 * font.A;
  const LONG cellHeight = 32 + font.H + font.A;
  const LONG perRow = viewRight / cell;
  for (LONG i = 0; i < 3; ++i)
    EXPECT_EQ(container->iconRectangle(objects[i]).origin(),
              IPoint(i % perRow * cell + 2 * font.A, viewTop - (i / perRow + 1) * cellHeight + font.H))
        << i;

  auto* loose = new Tracked("loose", &deleted);
  container->moveIconTo(loose, IPoint(7, 9));
  EXPECT_EQ(loose->record()->ptlIcon.x, 7);
  EXPECT_EQ(loose->record()->ptlIcon.y, 9);
  EXPECT_FALSE(container->containsObject(loose));
  delete loose;

  auto* child = new Tracked("child", &deleted);
  container->addObject(child, objects[0]);
  expectAssertion<IInvalidRequest>([&] { container->moveIconTo(child, IPoint(1, 1)); },
                                            "parentObject(object)==0");
  expectAssertion<IInvalidParameter>([&] { container->moveIconTo(0, IPoint(1, 1)); }, "object!=0");
}

class DetailsTest : public ViewTest {
protected:
  void SetUp() override
  {
    ViewTest::SetUp();
    for (unsigned long width : {50, 60, 70}) {
      columns.push_back(new IContainerColumn(IContainerColumn::iconTextSource));
      columns.back()->setDisplayWidth(width);
      container->addColumn(columns.back());
    }
    container->setDeleteColumnsOnClose(true);
    container->showDetailsView();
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
  const LONG firstEnd = 50 + rightPad + A;
  const LONG secondEnd = firstEnd + 60 + leftPad + rightPad;
  const struct {
    long x;
    int column;
  } cases[] = {{0, 0}, {firstEnd, 0}, {firstEnd + 1, 1}, {secondEnd, 1}, {secondEnd + 1, 2}, {viewRight, 2}};
  for (int version : {45, 20}) {
    nexa::sim::setWindowSystemVersion(version);
    for (const auto& c : cases)
      EXPECT_EQ(container->columnUnderPoint(IPoint(c.x, 50)), columns[c.column]) << c.x << " v" << version;
  }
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
  const LONG thirdEnd = secondEnd + 70 + leftPad + rightPad + (A - rightPad);  // the last one's extension
  for (int version : {45, 20}) {
    nexa::sim::setWindowSystemVersion(version);
    EXPECT_EQ(container->detailObjectRectangle(objects[1], columns[0]),
              IRectangle(0, rowTop(2), firstEnd, rowTop(1)));
    EXPECT_EQ(container->detailObjectRectangle(objects[1], columns[1]),
              IRectangle(firstEnd, rowTop(2), secondEnd, rowTop(1)));
    EXPECT_EQ(container->detailObjectRectangle(objects[1], columns[2]),
              IRectangle(secondEnd, rowTop(2), thirdEnd, rowTop(1)));
    EXPECT_EQ(container->detailObjectRectangle(objects[1], false), IRectangle(0, rowTop(2), thirdEnd, rowTop(1)));
  }
  columns[1]->hide();
  EXPECT_EQ(container->detailObjectRectangle(objects[1], columns[1]).width(), 0);
  EXPECT_EQ(container->detailObjectRectangle(objects[1], columns[2]).originX(), firstEnd);
  expectAssertion<IInvalidParameter>(
      [&] { container->detailObjectRectangle(objects[0], static_cast<const IContainerColumn*>(0)); },
      "column!=0 && object!=0");
}

TEST_F(DetailsTest, ViewportsOfANewAndAnOldWindowSystem)
{
  container->setDetailsViewSplit(columns[0], 100);
  const IRectangle left(0, viewBottom, 100, viewTop), right(102, viewBottom, viewRight, viewTop);
  EXPECT_EQ(container->viewportRectangle(), left);
  EXPECT_EQ(container->viewport(2, true), right);
  container->scrollDetailsHorizontally(30, true);
  EXPECT_EQ(container->viewport(4, true).origin(), IPoint(30, viewBottom));
  const IRectangle newAnswer = container->workspaceToWindow(IRectangle(0, 0, 10, 10), true);
  // Measured from the viewport's bottom, above the horizontal bar.
  EXPECT_EQ(newAnswer, IRectangle(102 - 30, -viewBottom, 112 - 30, 10 - viewBottom));
  const IRectangle column = container->detailObjectRectangle(objects[0], columns[1]);
  nexa::sim::setWindowSystemVersion(20);
  EXPECT_EQ(container->viewportRectangle(), IRectangle(0, 0, 100, viewTop - viewBottom));  // as answered
  EXPECT_EQ(container->workspaceToWindow(IRectangle(0, 0, 10, 10), true), newAnswer);
  EXPECT_EQ(container->detailObjectRectangle(objects[0], columns[1]), column);
  EXPECT_EQ(container->columnUnderPoint(IPoint(column.cornerX() - 1, 50)), columns[1]);
}

TEST_F(DetailsTest, ObjectUnderPointOnEveryRowOfBothWindows)
{
  container->setDetailsViewSplit(columns[0], 100);
  for (int i = 0; i < 3; ++i) {
    const long y = (rowTop(i) + rowTop(i + 1)) / 2;
    EXPECT_EQ(container->objectUnderPoint(IPoint(20, y)), objects[i]) << i;
    EXPECT_EQ(container->objectUnderPoint(IPoint(120, y)), objects[i]) << i;
  }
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
  const IPoint shared(30, 20 + font.H + 20);
  EXPECT_EQ(autoPlaced.objectUnderPoint(shared), over);
  // Without the style the first found is the answer.
  container->moveIconTo(objects[0], IPoint(10, 10));
  container->moveIconTo(objects[1], IPoint(20, 20));
  container->moveIconTo(objects[2], IPoint(120, 120));
  EXPECT_EQ(container->objectUnderPoint(shared), objects[0]);
}

TEST_F(ViewTest, ScrollingNotifiesAndBringsObjectsIntoView)
{
  container->showTextView();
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
  ASSERT_EQ(scrolled.size(), 1u);
  const auto* notice = reinterpret_cast<const NOTIFYSCROLL*>(scrolled[0]);
  (void)notice;  // the record lived only during the call
  const IRectangle after = container->textRectangle(last);
  EXPECT_EQ(after.originY(), viewBottom);  // its row's bottom on the viewport's

  container->scrollVertically(-1000);  // back to the top, and no further
  EXPECT_EQ(container->textRectangle(objects[0]).cornerY(), viewTop - 1);
  container->scrollToIcon(objects[5]);
  EXPECT_EQ(container->textRectangle(objects[5]).cornerY(), viewTop - 4);
}

TEST_F(DetailsTest, HorizontalScrollingWithAndWithoutASplit)
{
  const IRectangle whole = container->detailObjectRectangle(objects[0], columns[2]);
  container->scrollHorizontally(40);
  EXPECT_EQ(container->detailObjectRectangle(objects[0], columns[2]), whole.movedBy(IPair(-40, 0)));
  container->scrollHorizontally(-40);
  container->setDetailsViewSplit(columns[0], 80);
  const IRectangle first = container->detailObjectRectangle(objects[0], columns[0]);
  const IRectangle right = container->detailObjectRectangle(objects[0], columns[2]);
  nexa::sim::startSpy(container->handle());
  container->scroll(0, 25, true);  // goes to the right window alone
  const auto log = nexa::sim::stopSpy(container->handle());
  EXPECT_EQ(cnrfix::ContainerTest::countOf(log, CM_SCROLLSPLITWINDOW, 25), 1u);
  EXPECT_EQ(container->detailObjectRectangle(objects[0], columns[2]), right.movedBy(IPair(-25, 0)));
  EXPECT_EQ(container->detailObjectRectangle(objects[0], columns[0]), first);
}

TEST_F(ViewTest, TreeNodesExpandAndCollapseWithTheirNotices)
{
  auto* child = new Tracked("child", &deleted);
  container->addObject(child, objects[0]);
  container->showTreeTextView();
  container->setTreeViewIndent(6);
  container->setTreeExpandIconSize(ISize(9, 9));
  EXPECT_EQ(container->textRectangle(child), IRectangle(0, 0, 0, 0));  // under a collapsed node
  nexa::sim::startSpy(owner->handle());
  container->expand(objects[0]);
  auto log = nexa::sim::stopSpy(owner->handle());
  EXPECT_EQ(notices(log, CN_EXPANDTREE), std::vector<MPARAM>{reinterpret_cast<MPARAM>(objects[0]->record())});
  EXPECT_TRUE(container->isExpanded(objects[0]));
  const LONG A = font.A, row = font.H + 2;
  // Depth 1: one indent and one expand icon in, then the expand icon's room and A.
  EXPECT_EQ(container->textRectangle(child).originX(), A + (6 + 9) + 9 + A);
  EXPECT_EQ(container->textRectangle(child).cornerY(), viewTop - row - 1);
  EXPECT_EQ(container->textRectangle(objects[1]).cornerY(), viewTop - 2 * row - 1);
  nexa::sim::startSpy(owner->handle());
  container->collapseAll();
  log = nexa::sim::stopSpy(owner->handle());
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
  nexa::sim::keyDown(VK_SHIFT);
  clickOn(items[1]);
  nexa::sim::keyUp(VK_SHIFT);
  EXPECT_EQ(selected(), (std::vector<ICnrObj*>{items[1], items[2]}));  // from the cursored one
  EXPECT_TRUE(list.isCursored(items[1]));

  nexa::sim::pressKey(VK_DOWN);
  nexa::sim::pumpMessages();
  EXPECT_EQ(selected(), std::vector<ICnrObj*>{items[2]});
  EXPECT_TRUE(list.isCursored(items[2]));

  for (int i = 0; i < 20; ++i) {
    items.push_back(new Tracked("more", &deleted));
    list.addObject(items.back());
  }
  const IRectangle before = list.textRectangle(items[0]);
  nexa::sim::startSpy(owner->handle());
  nexa::sim::pressKey(VK_PAGEDOWN);
  nexa::sim::pumpMessages();
  EXPECT_EQ(notices(nexa::sim::stopSpy(owner->handle()), CN_SCROLL).size(), 1u);
  EXPECT_EQ(list.textRectangle(items[0]).originY() - before.originY(), viewTop - viewBottom);

  // An expand icon: depth 0, A in, centred in its row.
  auto* child = new Tracked("child", &deleted);
  list.addObject(child, items[0]);
  list.scrollVertically(-1000);
  list.showTreeTextView();
  list.setTreeExpandIconSize(ISize(9, 9));
  const LONG row = font.H + 2;
  nexa::sim::startSpy(owner->handle());
  nexa::sim::click(nexa::sim::screenPoint(hwnd, POINTL{font.A + 4, static_cast<LONG>(viewTop - row / 2)}));
  nexa::sim::pumpMessages();
  EXPECT_EQ(notices(nexa::sim::stopSpy(owner->handle()), CN_EXPANDTREE).size(), 1u);
  EXPECT_TRUE(list.isExpanded(items[0]));
  EXPECT_NE(list.textRectangle(child), IRectangle(0, 0, 0, 0));
}

// ---- Pictures ----

TEST_F(ViewTest, TextViewShowsTheSelectionInHighlightColours)
{
  container->showTextView();
  container->setSelected(objects[1]);
  WinUpdateWindow(container->handle());
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(container->handle(), image));
  const ULONG highlight = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEBACKGROUND, 0)) & 0xFFFFFF;
  const ULONG ink = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0)) & 0xFFFFFF;
  const RECTL selected = container->textRectangle(objects[1]).asRECTL();
  const RECTL plain = container->textRectangle(objects[0]).asRECTL();
  EXPECT_GT(textink::inkIn(image, selected, highlight), 0);
  EXPECT_EQ(textink::inkIn(image, plain, highlight), 0);
  EXPECT_GT(textink::inkIn(image, plain, ink), 0);
}

TEST_F(DetailsTest, DetailsViewDrawsHeadingsAndTheSplitBar)
{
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
  EXPECT_EQ(textink::inkIn(image, RECTL{100, 40, 102, 60}, frame), 2 * 20);
}

TEST_F(ViewTest, TreeLinesJoinAChildToItsParent)
{
  auto* child = new Tracked("child", &deleted);
  container->addObject(child, objects[0]);
  container->showTreeTextView();
  container->showTreeLine(1);
  container->expand(objects[0]);
  WinUpdateWindow(container->handle());
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(container->handle(), image));
  const ULONG frame = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWFRAME, 0)) & 0xFFFFFF;
  // The horizontal part runs at the middle of the child's row, left of its text.
  const IRectangle text = container->textRectangle(child);
  const LONG middle = (text.originY() - 1 + text.cornerY() + 1) / 2;
  EXPECT_GT(textink::inkIn(image, RECTL{static_cast<LONG>(text.originX() - 4), middle, static_cast<LONG>(text.originX() - 1), middle + 1}, frame), 0);
}

}  // namespace
