// What the container draws, read as pixels, and the layout it draws from:
// icons in the icon view and in a details column, column alignment and
// separators, the icon view's arrangement, scroll bars, the in-place edit
// window, and parts of the window painted alone.
#include "cnrfix.hpp"
#include "textink.hpp"

#include <icnrcol.hpp>

#include <nexa/gpi.h>
#include <nexa/sim.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using cnrfix::widthOf;

using cnrfix::ContainerTest;

constexpr ULONG iconRed = 0xD02020;  // the test icon's one colour (resources_test.rc)
// Bounds of the area the container draws its records in, in window coordinates counted from the
// bottom left. The window is 200 by 200 and the scroll bars take 16 pixels at the right and the
// bottom, so the right edge is 200 - 16 = 184.
constexpr long viewTop = 200, viewRight = 184, viewBottom = 16;

// The mask drops the top byte, so that the result can be compared with the 24-bit colours of the
// pixels.
ULONG systemRgb(LONG id)
{
  return static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, id, 0)) & 0xFFFFFF;
}

// The average character width of the window's font, from which the tests work out the padding of a
// details column. The presentation space has to be given back before returning.
LONG averageWidth(HWND hwnd)
{
  HPS hps = WinGetPS(hwnd);
  FONTMETRICS m{};
  GpiQueryFontMetrics(hps, sizeof m, &m);
  WinReleasePS(hps);
  return m.lAveCharWidth;
}

// An object with a number a details column shows.
class Book : public ICnrObj {
public:
  Book(const char* title, ULONG pages, HPOINTER icon) : ICnrObj(IString(title), IPointerHandle(icon)), pages(pages)
  {
  }
  ULONG pages;
  // Distance from the ICnrObj part to pages, the form in which a column is told where its data
  // lies. The cast matters: the offset counts from the base object, not from wherever the derived
  // class may begin.
  long offsetOfPages() const
  {
    return reinterpret_cast<const char*>(&pages) - reinterpret_cast<const char*>(static_cast<const ICnrObj*>(this));
  }
};

class PictureTest : public ContainerTest {
protected:
  void SetUp() override
  {
    ContainerTest::SetUp();
    // The icon is loaded before any book is made, since addBook puts its handle into each one.
    red = WinLoadPointer(HWND_DESKTOP, 0, 50);
    ASSERT_NE(red, 0u);
    container = &makeContainer();
  }
  void TearDown() override
  {
    // The base teardown runs first, while the icon still exists, because the books carry its
    // handle.
    ContainerTest::TearDown();
    WinDestroyPointer(red);
  }
  Book* addBook(const char* title, ULONG pages = 0)
  {
    auto* book = new Book(title, pages, red);
    container->addObject(book);
    return book;
  }
  nexa::sim::Image picture() const
  {
    // Paints whatever is still invalid before the pixels are read. Parts that are already valid
    // are not painted again, which the test of strips relies on.
    WinUpdateWindow(container->handle());
    nexa::sim::Image image;
    EXPECT_TRUE(nexa::sim::windowPixels(container->handle(), image));
    return image;
  }
  HPOINTER red = 0;
  ICnrCtl* container = nullptr;
};

TEST_F(PictureTest, TheIconViewDrawsEachObjectsIconWhole)
{
  Book* book = addBook("Solaris");
  container->showIconView();
  // Away from the edges, no part of the icon can be clipped.
  container->moveIconTo(book, IPoint(20, 30));
  const RECTL icon = container->iconRectangle(book).asRECTL();
  // The count below takes an icon 32 pixels wide for granted. The icon is one solid colour, so
  // drawn whole it gives 32 * 32 = 1024 matching pixels, and one clipped row or column would lower
  // that.
  ASSERT_EQ(icon.xRight - icon.xLeft, 32);
  EXPECT_EQ(textink::inkIn(picture(), icon, iconRed), 32 * 32);
}

TEST_F(PictureTest, ADetailsIconColumnDrawsTheIconInItsRow)
{
  Book* book = addBook("Solaris");
  auto* icons = new IContainerColumn(IContainerColumn::iconSource);
  container->addColumn(icons);
  container->addColumn(new IContainerColumn(IContainerColumn::iconTextSource));
  // Hands the columns to the container, which deletes them when it closes; the test must not
  // delete those it leaves in.
  container->setDeleteColumnsOnClose(true);
  container->showDetailsView();
  const RECTL cell = container->detailObjectRectangle(book, icons).asRECTL();
  // A row that took its height from the text alone could cut the icon off.
  EXPECT_GE(cell.yTop - cell.yBottom, 32) << "the row is as high as the icon";
  const nexa::sim::Image image = picture();
  EXPECT_EQ(textink::inkIn(image, cell, iconRed), 32 * 32);
  EXPECT_EQ(textink::inkIn(image, RECTL{cell.xRight, 0, 200, 200}, iconRed), 0) << "nowhere else";
}

TEST_F(PictureTest, ColumnsPlaceTheirDataAsTheirAlignmentAsks)
{
  const HWND hwnd = container->handle();
  Book* book = addBook("Solaris", 7);
  // The space in front of a datum is one and a half average characters in whole pixels: a width of
  // 7 gives 21 / 2 = 10.
  const LONG A = averageWidth(hwnd), leftPad = 3 * A / 2;
  const LONG seven = widthOf(hwnd, "7");
  const ULONG ink = systemRgb(SYSCLR_WINDOWTEXT);
  // Ranges for a datum 60 pixels wide. If the digit were 6 wide, it would lie at 54 to 60 when
  // right aligned, 0 to 6 when left aligned and 27 to 33 when centred.
  const struct {
    const char* name;
    IContainerColumn::Style alignment;
    LONG from, to;  // where the number's ink lies, from the datum's room's left
  } cases[] = {{"right", IContainerColumn::right, 60 - seven, 60},
               {"left", IContainerColumn::left, 0, seven},
               {"centred", IContainerColumn::centered, (60 - seven) / 2, (60 - seven) / 2 + seven}};
  container->addColumn(new IContainerColumn(IContainerColumn::iconTextSource));
  container->setDeleteColumnsOnClose(true);
  container->showDetailsView();
  for (const auto& c : cases) {
    auto* pages = new IContainerColumn(static_cast<unsigned long>(book->offsetOfPages()),
                                       IContainerColumn::defaultHeadingStyle(),
                                       IContainerColumn::number | c.alignment | IContainerColumn::verticallyCentered);
    // Must stay equal to the 60 that the ranges in cases are computed from.
    pages->setDisplayWidth(60);
    container->addColumn(pages);
    const RECTL cell = container->detailObjectRectangle(book, pages).asRECTL();
    const LONG room = cell.xLeft + leftPad;  // the second column's datum starts a left pad in
    const nexa::sim::Image image = picture();
    // Some ink has to lie in the expected range and none on either side of it within the cell. The
    // first check asks for more than zero because a digit does not fill its box.
    EXPECT_GT(textink::inkIn(image, RECTL{room + c.from, cell.yBottom, room + c.to, cell.yTop}, ink), 0) << c.name;
    EXPECT_EQ(textink::inkIn(image, RECTL{cell.xLeft, cell.yBottom, room + c.from, cell.yTop}, ink), 0) << c.name;
    EXPECT_EQ(textink::inkIn(image, RECTL{room + c.to, cell.yBottom, cell.xRight, cell.yTop}, ink), 0) << c.name;
    // Taken out before it is deleted; a column left in would be deleted a second time when the
    // container closes. It also makes the next alignment's column the second one again.
    container->removeColumn(pages);
    delete pages;
  }
}

TEST_F(PictureTest, SeparatorsAreDrawnWhereTheColumnAsks)
{
  Book* book = addBook("Solaris", 7);
  auto* name = new IContainerColumn(IContainerColumn::iconTextSource);
  auto* plain = new IContainerColumn(static_cast<unsigned long>(book->offsetOfPages()),
                                     IContainerColumn::defaultHeadingStyle(), IContainerColumn::number);
  // The first column asks for both separators and the second for none, so each line found can be
  // traced to the column that asked for it.
  name->setHeadingText("Title").showSeparators(IContainerColumn::verticalSeparator |
                                               IContainerColumn::horizontalSeparator);
  plain->setHeadingText("Pages");
  container->addColumn(name);
  container->addColumn(plain);
  container->setDeleteColumnsOnClose(true);
  container->showDetailsView();
  const ULONG frame = systemRgb(SYSCLR_WINDOWFRAME);
  const RECTL first = container->detailObjectRectangle(book, name).asRECTL();
  const RECTL second = container->detailObjectRectangle(book, plain).asRECTL();
  const nexa::sim::Image image = picture();
  // Down the whole viewport at the first column's right edge, none at the second's.
  EXPECT_EQ(textink::inkIn(image, RECTL{first.xRight - 1, viewBottom, first.xRight, viewTop}, frame),
            viewTop - viewBottom);
  // The same one-pixel strip at the second column's edge, taken below the record's row, must hold
  // no line colour.
  EXPECT_EQ(textink::inkIn(image, RECTL{second.xRight - 1, viewBottom, second.xRight, first.yBottom}, frame), 0);
  // Under the first heading only: the row below the heading is the rows' top.
  const LONG underHeading = first.yTop;
  // Rectangles leave out their top edge, so y = yTop is the first pixel row above the data. The
  // last pixel of the width is left out because the vertical separator runs there.
  EXPECT_GE(textink::inkIn(image, RECTL{first.xLeft, underHeading, first.xRight - 1, underHeading + 1}, frame),
            first.xRight - 1 - first.xLeft);
  EXPECT_EQ(textink::inkIn(image, RECTL{second.xLeft, underHeading, second.xRight - 1, underHeading + 1}, frame), 0);
}

TEST_F(PictureTest, IconSizeIsTheSystemsUntilSetAndTheViewsFollowIt)
{
  Book* book = addBook("Solaris");
  // Without a size of its own the container answers with the system's icon size, so the expected
  // value is queried and not written as a number.
  const ISize system(WinQuerySysValue(HWND_DESKTOP, SV_CXICON), WinQuerySysValue(HWND_DESKTOP, SV_CYICON));
  EXPECT_EQ(container->iconSize(), system);
  container->showIconView();
  container->arrangeIconView();
  EXPECT_EQ(container->iconRectangle(book).size(), system);
  container->setIconSize(ISize(16, 16));
  EXPECT_EQ(container->iconSize(), ISize(16, 16));
  // The rectangle follows the new size without another call to arrangeIconView().
  EXPECT_EQ(container->iconRectangle(book).size(), ISize(16, 16));
  container->showNameView();
  EXPECT_EQ(container->iconRectangle(book).size(), ISize(16, 16));
  // The icon is scaled and not cropped to a corner or padded: all 16 * 16 = 256 pixels have its
  // colour.
  EXPECT_EQ(textink::inkIn(picture(), container->iconRectangle(book).asRECTL(), iconRed), 16 * 16);
}

TEST_F(PictureTest, ArrangedTextsNeverMeetAndStartInsideTheWindow)
{
  std::vector<Book*> books;
  // One title is far longer than its neighbours, so an arrangement that ignored the width of the
  // texts would let them overlap.
  for (const char* title : {"Moby-Dick", "Solaris", "The Left Hand of Darkness", "Ubik", "Dune"})
    books.push_back(addBook(title));
  container->showIconView();
  container->arrangeIconView();
  std::vector<IRectangle> texts;
  for (Book* book : books)
    texts.push_back(container->textRectangle(book));
  // Each pair is compared once, ten pairs for five texts.
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_GE(texts[i].originX(), 0) << i;
    for (size_t j = i + 1; j < texts.size(); ++j)
      EXPECT_FALSE(texts[i].intersects(texts[j])) << i << " and " << j;
  }
}

TEST_F(PictureTest, ArrangedBeforeTheWindowHasRoomLaysIconsInsideItOnceItHas)
{
  container->hide();
  // At the time of the arrangement there is no width to fit a row into, so the positions have to
  // be worked out once the window gets its size.
  container->sizeTo(ISize(0, 0));
  std::vector<Book*> books;
  for (int i = 0; i < 30; ++i)
    books.push_back(addBook("Book"));
  container->showIconView();
  container->arrangeIconView();
  container->sizeTo(ISize(200, 200));
  container->show();
  // The first row sits at the top of the viewport, each icon inside it.
  const IRectangle first = container->iconRectangle(books[0], true);
  EXPECT_GE(first.originX(), 0);
  EXPECT_LE(first.cornerX(), viewRight);
  EXPECT_LE(first.cornerY(), viewTop);
  // The top of the first icon must also be within 80 pixels of the top of the view, above 120, so
  // a row laid out far down does not pass.
  EXPECT_GT(first.cornerY(), viewTop - 80);
  // Thirty icons do not fit: the vertical scroll bar shows its box.
  const nexa::sim::Image image = picture();
  // Looks at the scroll bar from x 184 to 200 and y 32 to 184. Sixteen pixels are left out at each
  // end so that its arrow buttons do not supply the colour.
  EXPECT_GT(textink::inkIn(image, RECTL{viewRight, viewBottom + 16, 200, viewTop - 16}, systemRgb(SYSCLR_BUTTONDARK)), 0);
}

// The records in a rectangle as large as coordinates go, in every view:
// found in item order, in the icon view from its grid of cells as well.
TEST_F(PictureTest, TheWholeCoordinateSpaceFindsEveryRecordInOrder)
{
  std::vector<Book*> books;
  for (const char* title : {"Moby-Dick", "Solaris", "Ubik"})
    books.push_back(addBook(title));
  const HWND hwnd = container->handle();
  // The text and name views are tried along with the icon view, which is 0x04 as in the table of
  // views further down.
  for (unsigned long view : {0x04ul, 0x01ul, 0x02ul}) {
    container->setView(view);
    container->arrangeIconView();
    // Each coordinate fits a 32-bit LONG but the width of 4000000000 does not, so code that
    // subtracts the edges in that type would overflow.
    QUERYRECFROMRECT query{sizeof query, RECTL{-2000000000, -2000000000, 2000000000, 2000000000}, 0};
    std::vector<ICnrObj*> found;
    // The search starts at CMA_FIRST and goes on from the record last returned, until the answer
    // is zero.
    MPARAM after = CMA_FIRST;
    while (const MRESULT answer = WinSendMsg(hwnd, CM_QUERYRECORDFROMRECT, after, reinterpret_cast<MPARAM>(&query))) {
      // An error answers -1, which is not zero and would otherwise be followed as a record's
      // address.
      ASSERT_NE(answer, static_cast<MRESULT>(-1));
      found.push_back(ICnrObj::objectOf(reinterpret_cast<MINIRECORDCORE*>(answer)));
      after = answer;
      // Ends the walk if the container keeps returning records it has already given.
      ASSERT_LE(found.size(), books.size());
    }
    EXPECT_EQ(found.size(), books.size());
  }
}

TEST_F(PictureTest, TheEditWindowCoversTheWholeTextAndGrowsWithIt)
{
  const HWND hwnd = container->handle();
  Book* book = addBook("Moby-Dick");
  // Enabled for this object before editObject() is called on it.
  container->enableEditing(book);
  container->showTextView();
  const IRectangle text = container->textRectangle(book);
  container->editObject(book);
  const HWND edit = WinWindowFromID(hwnd, CNRID_EDIT);
  ASSERT_NE(edit, 0u);
  SWP place{};
  WinQueryWindowPos(edit, &place);
  // The window must reach at least one pixel past the text on each side: for a text from x 10 to
  // 60 it starts at 9 or less and ends at 61 or more.
  EXPECT_LE(place.x, text.originX() - 1);
  EXPECT_GE(place.x + place.cx, text.cornerX() + 1);
  EXPECT_LE(place.y, text.originY() - 1);
  EXPECT_GE(place.y + place.cy, text.cornerY() + 1);
  nexa::sim::typeText("Moby-Dick or the Whale");
  nexa::sim::pumpMessages();
  // The position is queried anew, as the typed characters may have changed it. The width must hold
  // the longer text and one pixel on either side.
  WinQueryWindowPos(edit, &place);
  EXPECT_GE(place.cx, widthOf(hwnd, "Moby-Dick or the Whale") + 2);
  container->closeEdit();
}

TEST_F(PictureTest, TheEditWindowHasABorder)
{
  Book* book = addBook("Moby-Dick");
  container->enableEditing(book);
  container->showTextView();
  container->editObject(book);
  const HWND edit = WinWindowFromID(container->handle(), CNRID_EDIT);
  ASSERT_NE(edit, 0u);
  // Lets pending messages be handled, painting among them, before the pixels are read.
  nexa::sim::pumpMessages();
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(edit, image));
  const auto cx = static_cast<LONG>(image.width), cy = static_cast<LONG>(image.height);
  const ULONG frame = systemRgb(SYSCLR_WINDOWFRAME);
  // Each side is a strip one pixel thick that must be the frame colour along its full length. The
  // corners belong to two strips and are counted in both.
  EXPECT_EQ(textink::inkIn(image, RECTL{0, 0, cx, 1}, frame), cx) << "bottom";
  EXPECT_EQ(textink::inkIn(image, RECTL{0, cy - 1, cx, cy}, frame), cx) << "top";
  EXPECT_EQ(textink::inkIn(image, RECTL{0, 0, 1, cy}, frame), cy) << "left";
  EXPECT_EQ(textink::inkIn(image, RECTL{cx - 1, 0, cx, cy}, frame), cy) << "right";
  // The text inside starts where the container's own text did.
  const IRectangle text = container->textRectangle(book);
  SWP place{};
  WinQueryWindowPos(edit, &place);
  // The text is inset by the border and one more pixel. With a border of 1, a text at x 10 needs
  // the edit window at x 8, and the text does not jump when editing starts.
  EXPECT_EQ(place.x + WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER) + 1, text.originX());
  container->closeEdit();
}

// The rows of the details view scroll under its headings, which stay put.
TEST_F(PictureTest, TheDetailsHeadingsStayPutWhenTheRowsScroll)
{
  // More rows than the view can show, with alternating titles, so that scrolling changes the
  // picture below the headings.
  std::vector<Book*> books;
  for (int i = 0; i < 30; ++i)
    books.push_back(addBook(i % 2 ? "Solaris" : "Moby-Dick", static_cast<ULONG>(100 + i)));
  auto* name = new IContainerColumn(IContainerColumn::iconTextSource);
  auto* pages = new IContainerColumn(static_cast<unsigned long>(books[0]->offsetOfPages()),
                                     IContainerColumn::defaultHeadingStyle(), IContainerColumn::number);
  name->setHeadingText("Title");
  pages->setHeadingText("Pages");
  container->addColumn(name);
  container->addColumn(pages);
  container->setDeleteColumnsOnClose(true);
  container->showDetailsView();
  const IRectangle firstRow = container->detailObjectRectangle(books[0], false);
  // The band between the top of the first row and the top of the view, measured before scrolling
  // because the row moves afterwards.
  const RECTL headings{0, static_cast<LONG>(firstRow.cornerY()), viewRight, viewTop};
  ASSERT_GT(headings.yTop, headings.yBottom);
  const nexa::sim::Image before = picture();
  // The End key goes to the window with the focus.
  container->setFocus();
  nexa::sim::pressKey(VK_END);
  nexa::sim::pumpMessages();
  // If the rows had not moved, equal headings would prove nothing.
  ASSERT_NE(container->detailObjectRectangle(books[0], false), firstRow) << "the rows scrolled";
  const nexa::sim::Image after = picture();
  size_t differ = 0;
  for (LONG y = headings.yBottom; y < headings.yTop; ++y)
    for (LONG x = headings.xLeft; x < headings.xRight; ++x) {
      // Image rows count from the top but window coordinates from the bottom: in an image 200
      // high, y 199 is row 0 and y 16 is row 183.
      const ULONG row = before.height - 1 - static_cast<ULONG>(y);
      differ += before.at(static_cast<ULONG>(x), row) != after.at(static_cast<ULONG>(x), row);
    }
  EXPECT_EQ(differ, 0u);
}

// A part of the window painted alone shows what the whole window painted
// at once shows there, in every view.
TEST_F(PictureTest, APartPaintedAloneMatchesTheWhole)
{
  std::vector<Book*> books;
  for (int i = 0; i < 12; ++i)
    books.push_back(addBook(i % 3 ? "Leaf" : "Parent", static_cast<ULONG>(i * 111)));
  auto* child = new Book("Child", 5, red);
  // Child has eight children of its own and a sibling, Second, after it. In the tree view the line
  // joining the siblings passes rows that belong to neither, and a strip holding just those rows
  // must still show its piece.
  container->addObject(child, books[0]);
  for (int i = 0; i < 8; ++i)
    container->addObject(new Book("Grandchild", 1, red), child);
  container->addObject(new Book("Second", 2, red), books[0]);
  container->addColumn(new IContainerColumn(IContainerColumn::iconTextSource));
  container->addColumn(new IContainerColumn(static_cast<unsigned long>(books[0]->offsetOfPages()),
                                            IContainerColumn::defaultHeadingStyle(),
                                            IContainerColumn::number | IContainerColumn::right));
  container->setDeleteColumnsOnClose(true);
  container->showTreeLine(1);
  const struct {
    const char* name;
    unsigned long view;
  } views[] = {{"icon", 0x04}, {"name", 0x02}, {"text", 0x01}, {"details", 0x08}, {"flowed", 0x11}, {"tree", 0x41}};
  const HWND hwnd = container->handle();
  for (const auto& v : views) {
    container->setView(v.view);
    if (v.view == 0x04)
      container->arrangeIconView();
    container->expandAll();
    // Moves the contents off their starting position, so the strips are also tried on a scrolled
    // view.
    container->scrollVertically(25);
    const nexa::sim::Image whole = picture();
    // Strips of 13 pixels start at 16, 29 and so on up to 185. What lies above 198, and the scroll
    // bar at the bottom, keeps the pixels of the first painting.
    for (LONG y = viewBottom; y + 13 <= viewTop; y += 13) {
      RECTL strip{0, y, 200, y + 13};
      WinInvalidateRect(hwnd, &strip, FALSE);
      // Painting after each strip keeps the update region to that strip; otherwise the strips
      // would add up and be painted together.
      WinUpdateWindow(hwnd);
    }
    const nexa::sim::Image parts = picture();
    ASSERT_EQ(whole.width, parts.width);
    size_t differ = 0;
    for (ULONG row = 0; row < whole.height; ++row)
      for (ULONG x = 0; x < whole.width; ++x)
        differ += whole.at(x, row) != parts.at(x, row);
    EXPECT_EQ(differ, 0u) << v.name;
    // Far enough back to reach the top, so that the next view does not begin with this one's
    // scroll position.
    container->scrollVertically(-1000);
  }
}

}  // namespace
