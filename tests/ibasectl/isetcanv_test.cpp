// The set canvas: decks, packings, alignments, margins and pads, its text,
// the settings that mark its layout and what it shows.
#include "ctlfix.hpp"

#include <ifont.hpp>
#include <isetcanv.hpp>

#include <nexa/gpi.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace evtfix;
using namespace ctlfix;

namespace {

// Lays out real canvases holding bare child windows and compares the resulting rectangles, flags
// and pixels with exact numbers. A test adds children through child(), sets margins, pads and
// decks, and calls layout(); placed() then reads back where the window system put each child. The
// child wrappers live in the inherited windows vector, so references to them hold until a test
// shrinks it.
class SetCanvasTest : public EventTest {
 protected:
  // A child with a window object and a fixed minimum size, created behind
  // its siblings (creation order is z-order).
  IWindow& child(ISetCanvas& canvas, const ISize& minimum)
  {
    // The window starts as 1 by 1 at the origin, so a rectangle found later at its minimum size
    // and in a deck comes from the layout and not from creation.
    HWND made = WinCreateWindow(canvas.handle(), "EventTest", "", WS_VISIBLE, 0, 0, 1, 1, 0,
                                HWND_BOTTOM, 0, nullptr, nullptr);
    // This is EXPECT and not ASSERT because the method returns a reference, and a fatal assertion
    // needs a function returning void.
    EXPECT_NE(made, 0u);
    windows.push_back(std::make_unique<IWindow>(IWindowHandle(made)));
    windows.back()->setMinimumSize(minimum);
    // The wrapper sits on the heap behind a unique_ptr, so the reference stays good when windows
    // grows, but dangles once windows.resize() drops the entry.
    return *windows.back();
  }
  static IRectangle placed(const IWindow& w)
  {
    // SWP holds the lower-left corner relative to the parent plus a size, so the rectangle is
    // built from a point and a size. The expected values elsewhere give left, bottom, right and
    // top instead.
    SWP swp{};
    WinQueryWindowPos(w.handle(), &swp);
    return IRectangle(IPoint(swp.x, swp.y), ISize(swp.cx, swp.cy));
  }
};

TEST_F(SetCanvasTest, ChildrenArePlacedInDecks)
{
  using C = ISetCanvas;
  // One layout with its expected result. With margin (5, 4) and pad (3, 2), the first case is 5 +
  // 4 * 10 + 3 * 3 + 5 = 59 wide and 4 + 8 + 2 + 8 + 4 = 26 high. An empty canvas counts its
  // margin once along the deck and twice across it, hence 5 by 8 for rows and 10 by 4 for columns.
  struct Case {
    const char* what;
    C::DeckOrientation orientation;
    unsigned long decks;
    C::PackType pack;
    C::Alignment alignment;
    std::vector<ISize> sizes;
    std::vector<IRectangle> want;  // each child's rectangle, bottom-up
    ISize layoutSize;
  } cases[] = {
      {"seven children in two row decks: four, then three", C::rows, 2, C::natural, C::upperLeft,
       {{10, 8}, {10, 8}, {10, 8}, {10, 8}, {10, 8}, {10, 8}, {10, 8}},
       {{5, 14, 15, 22}, {18, 14, 28, 22}, {31, 14, 41, 22}, {44, 14, 54, 22},
        {5, 4, 15, 12}, {18, 4, 28, 12}, {31, 4, 41, 12}},
       {59, 26}},
      {"three children, five decks: a deck each", C::rows, 5, C::natural, C::upperLeft,
       {{10, 8}, {10, 8}, {10, 8}},
       {{5, 24, 15, 32}, {5, 14, 15, 22}, {5, 4, 15, 12}},
       {20, 36}},
      {"a row centred across its deck", C::rows, 1, C::natural, C::middle,
       {{10, 8}, {20, 4}},
       {{5, 4, 15, 12}, {18, 6, 38, 10}},
       {43, 16}},
      {"grid: the second column as wide as the widest second child", C::rows, 2, C::grid,
       C::upperLeft, {{10, 8}, {20, 6}, {30, 8}, {6, 10}},
       {{5, 16, 15, 24}, {38, 18, 58, 24}, {5, 6, 35, 14}, {38, 4, 44, 14}},
       {63, 28}},
      {"grid aligned lower right in its slots", C::rows, 2, C::grid, C::lowerRight,
       {{10, 8}, {20, 6}, {30, 8}, {6, 10}},
       {{25, 16, 35, 24}, {38, 16, 58, 22}, {5, 4, 35, 12}, {52, 4, 58, 14}},
       {63, 28}},
      {"uniform: the largest width of one child, the largest height of another", C::rows, 1,
       C::uniform, C::upperLeft, {{30, 6}, {10, 12}},
       {{5, 4, 35, 16}, {38, 4, 68, 16}},
       {73, 20}},
      {"a column deck", C::columns, 1, C::natural, C::upperLeft,
       {{10, 8}, {20, 6}},
       {{5, 12, 15, 20}, {5, 4, 25, 10}},
       {30, 24}},
      {"a column deck aligned right", C::columns, 1, C::natural, C::upperRight,
       {{10, 8}, {20, 6}},
       {{15, 12, 25, 20}, {5, 4, 25, 10}},
       {30, 24}},
      {"empty, row decks", C::rows, 1, C::natural, C::upperLeft, {}, {}, {5, 8}},
      {"empty, column decks", C::columns, 1, C::natural, C::upperLeft, {}, {}, {10, 4}},
  };
  IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 300, 200);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The window keeps this size in every case; the expected sizes come from the children, the
    // margins and the pads, not from these 120 by 90.
    ISetCanvas canvas(1, &top, &top, IRectangle(0, 0, 120, 90));
    std::vector<IWindow*> children;
    for (const ISize& s : c.sizes)
      children.push_back(&child(canvas, s));
    // The setters can come in any order before layout(), which places the children from the final
    // settings.
    canvas.setMargin(ISize(5, 4)).setPad(ISize(3, 2)).setDeckCount(c.decks);
    canvas.setDeckOrientation(c.orientation).setPackType(c.pack).setAlignment(c.alignment);
    canvas.layout();
    EXPECT_EQ(canvas.layoutSize(), c.layoutSize);
    // After a layout the canvas reports the laid-out size as its own minimum too, which is what a
    // canvas around it would ask for.
    EXPECT_EQ(canvas.minimumSize(), c.layoutSize);
    for (size_t i = 0; i < children.size(); ++i)
      EXPECT_EQ(placed(*children[i]), c.want[i]) << "child " << i;
    // Keeps the first entry and drops this case's child wrappers while their canvas still exists.
    // Without it, children of earlier cases would pile up in the vector; the pointers in children
    // must not be used after this.
    windows.resize(1);
  }
}

TEST_F(SetCanvasTest, TheCanvasSizeDoesNotMoveTheChildren)
{
  IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 300, 200);
  // Larger: the extra space stays above and to the right. Smaller: the
  // children nearest the top lie above the window and are cut off.
  for (const ISize& size : {ISize(200, 150), ISize(12, 10)}) {
    // The same layout is run in a window with room to spare and in one 10 high. The first child's
    // bottom is 4 + 8 + 2 = 14 both times, which in the small window is already above its top
    // edge.
    ISetCanvas canvas(1, &top, &top, IRectangle(IPoint(0, 0), size));
    IWindow& first = child(canvas, ISize(10, 8));
    IWindow& second = child(canvas, ISize(10, 8));
    canvas.setMargin(ISize(5, 4)).setPad(ISize(3, 2)).setDeckCount(2);
    canvas.layout();
    // Messages still waiting after the layout are handled first, so the rectangles checked are the
    // ones that last.
    nexa::sim::pumpMessages();
    EXPECT_EQ(placed(first), IRectangle(5, 14, 15, 22));
    EXPECT_EQ(placed(second), IRectangle(5, 4, 15, 12));
    // Drops both child wrappers before their canvas goes at the end of the loop body.
    windows.resize(1);
  }
}

TEST_F(SetCanvasTest, ATextMakesAGroupBoxAndWidensTheMargins)
{
  IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 300, 200);
  ISetCanvas canvas(1, &top, &top, IRectangle(0, 0, 200, 100));
  // A single child keeps the sums short: without a text the canvas needs 5 + 10 + 5 = 20 by 4 + 8
  // + 4 = 16.
  IWindow& only = child(canvas, ISize(10, 8));
  canvas.setMargin(ISize(5, 4)).setPad(ISize(3, 2));
  canvas.setText("Group of settings");
  EXPECT_EQ(canvas.text(), IString("Group of settings"));
  // The low four bits of the style hold the kind of static control, so the mask leaves the other
  // style bits out of the comparison.
  EXPECT_EQ(canvas.style() & 0xF, 2u) << "the group-box kind";
  canvas.layout();
  EXPECT_EQ(placed(only), IRectangle(6, 6, 16, 14)) << "margins (5 + 1, 4 + 2)";
  // The font is taken from the canvas itself, so the text is measured as the group box would show
  // it.
  const IFont font(&canvas);
  const long textWidth = static_cast<long>(font.textWidth("Group of settings"));
  const long average = static_cast<long>(font.avgCharWidth());
  // The width is the larger of what the child needs, 6 + 10 + 6 = 22, and what the title needs:
  // its text plus two and a half average characters. The half is an integer division, so an
  // average of 5 adds 10 + 2. The expected height is 6 + 8 + 6 = 20, one more, and one line of the
  // font for the title.
  const long wide = std::max(22L, textWidth + 2 * average + average / 2);
  EXPECT_EQ(canvas.layoutSize(),
            ISize(wide + 1, 20 + 1 + static_cast<long>(font.maxCharHeight())));

  // The cast makes this a null const char*. A null text takes the title away, and with it the
  // wider margins, so the size returns to 20 by 16.
  canvas.setText(static_cast<const char*>(nullptr));
  EXPECT_EQ(canvas.style() & 0xF, 7u) << "the background kind again";
  canvas.layout();
  EXPECT_EQ(canvas.layoutSize(), ISize(20, 16));
}

TEST_F(SetCanvasTest, EqualSettingsDoNotMarkTheLayout)
{
  IWindow& top = makeWindow();
  // This style names no orientation, packing or alignment, so the queries below have to fall back
  // to the first value of each group.
  ISetCanvas canvas(1, &top, &top, IRectangle(0, 0, 100, 100), ISetCanvas::Style(0x80000000));
  EXPECT_EQ(canvas.deckOrientation(), ISetCanvas::rows) << "a group without a bit: its first";
  EXPECT_EQ(canvas.packType(), ISetCanvas::natural);
  EXPECT_EQ(canvas.alignment(), ISetCanvas::upperLeft);
  EXPECT_EQ(canvas.style() & 0x7FFu, 7u) << "the set-canvas bits stay off the window";
  // Marks the layout by hand so that the layout() after it has something to clear; the loop below
  // needs to start from an unmarked canvas.
  canvas.setLayoutDistorted(IWindow::layoutNeeded, 0);
  canvas.layout();
  // Neither was set, so these are the defaults: one character wide and half a character high.
  const ISize margin = canvas.margin(), pad = canvas.pad();
  const ISize character = canvas.characterSize();
  EXPECT_EQ(margin, ISize(character.width(), character.height() / 2));
  EXPECT_EQ(pad, margin);
  // Each entry sets a value the canvas already has. The lambdas refer to canvas, margin and pad,
  // so they must run while those are in scope.
  const std::function<void()> sameAgain[] = {
      [&] { canvas.setMargin(margin); },
      [&] { canvas.setPad(pad); },
      [&] { canvas.setDeckCount(1); },
      [&] { canvas.setDeckOrientation(ISetCanvas::rows); },
      [&] { canvas.setPackType(ISetCanvas::natural); },
      [&] { canvas.setAlignment(ISetCanvas::upperLeft); },
      [&] { canvas.setText(""); },
  };
  // The first setting of a group without a bit sets its bit: once.
  canvas.setDeckOrientation(ISetCanvas::rows).setPackType(ISetCanvas::natural);
  // The layout() here clears whatever mark those first settings left, so a mark seen in the loop
  // comes from the loop's own calls.
  canvas.setAlignment(ISetCanvas::upperLeft).layout();
  // No layout runs between the entries, so a mark left by one setter also fails the checks of
  // those after it; the first failure is the one to look at.
  for (const auto& set : sameAgain) {
    set();
    EXPECT_FALSE(canvas.isLayoutDistorted(IWindow::layoutNeeded));
  }
  // The counterpart: a value that differs does mark the layout, which shows that the checks above
  // can fail.
  canvas.setAlignment(ISetCanvas::lowerMiddle);
  EXPECT_TRUE(canvas.isLayoutDistorted(IWindow::layoutNeeded));
  EXPECT_EQ(canvas.alignment(), ISetCanvas::lowerMiddle);
}

TEST_F(SetCanvasTest, ConflictingStylesAndValuesOutOfRangeAreRefused)
{
  IWindow& top = makeWindow();
  // Counted after the top window is made, so a difference later on can only come from the canvases
  // refused in the loop.
  const ULONG before = nexa::sim::liveWindowCount();
  // Each value sets two bits that exclude each other; 0x0A0, for instance, is 0x080 with 0x020.
  for (unsigned long bits : {0x003ul, 0x00Cul, 0x018ul, 0x060ul, 0x0A0ul, 0x300ul, 0x500ul}) {
    SCOPED_TRACE(bits);
    expectLibraryError(
        [&] { ISetCanvas c(1, &top, &top, IRectangle(), ISetCanvas::Style(0x80000000 | bits)); },
        43, "isetcanv",
        "ISetCanvas::ISetCanvas(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)");
  }
  EXPECT_EQ(nexa::sim::liveWindowCount(), before) << "the refused canvases' windows are gone";
  ISetCanvas canvas(1, &top, &top, IRectangle());
  // The cast yields a value the enumeration does not name; the setter has to check it at run time.
  expectLibraryError([&] { canvas.setPackType(static_cast<ISetCanvas::PackType>(3)); }, 39,
                     "isetcanv", "ISetCanvas::setPackType(PackType)");
  expectLibraryError([&] { canvas.setAlignment(static_cast<ISetCanvas::Alignment>(9)); }, 39,
                     "isetcanv", "ISetCanvas::setAlignment(Alignment)");
  expectLibraryError([&] { canvas.setDeckCount(0); }, 1, "isetcanv",
                     "ISetCanvas::setDeckCount(unsigned long)");
  // The same call as above, seen from the other side: here the exception's type and the text of
  // the failed condition are checked, not its number and place.
  expectFailedAssertion<IInvalidParameter>([&] { canvas.setDeckCount(0); }, "decks > 0");
  // One negative part is enough for a refusal, even though the height of 0 is allowed.
  expectLibraryError([&] { canvas.setPad(ISize(-1, 0)); }, 1, "isetcanv",
                     "ISetCanvas::setPad(const ISize&)");
}

TEST_F(SetCanvasTest, AFailingChildLeavesUpdatingOnAndFreesTheRecords)
{
  IWindow& top = makeWindow(HWND_DESKTOP, 0, 0, 200, 100);
  ISetCanvas canvas(1, &top, &top, IRectangle(0, 0, 100, 80));
  child(canvas, ISize(10, 8));
  child(canvas, ISize(10, 8));
  // Lays out once without trouble, so the canvas is unmarked and the failure set up next is not
  // used up here.
  canvas.layout();
  nexa::sim::failNextCall("WinSetMultWindowPos", 0, NEXA_ERRORID(SEVERITY_ERROR, PMERR_INVALID_HWND));
  // The new pad marks the layout again. The failing run must leave that mark in place, or the
  // children would never be placed with the new pad.
  canvas.setPad(ISize(9, 9));
  EXPECT_THROW(canvas.layout(), IException);
  // While updating is off the window lacks WS_VISIBLE, so finding the bit shows that the way out
  // through the exception turned it on again.
  EXPECT_TRUE(WinQueryWindowULong(canvas.handle(), QWL_STYLE) & WS_VISIBLE)
      << "updating is on again";
  EXPECT_TRUE(canvas.isLayoutDistorted(IWindow::layoutNeeded)) << "still to be laid out";
  // The failure was good for one call, so this second attempt goes through and clears the mark.
  canvas.layout();
  EXPECT_FALSE(canvas.isLayoutDistorted(IWindow::layoutNeeded));
}

TEST_F(SetCanvasTest, AGroupBoxOfColouredChildrenIsPainted)
{
  IWindow& top = makeWindow(HWND_DESKTOP, 20, 20, 300, 200);
  ISetCanvas canvas(1, &top, &top, IRectangle(10, 10, 290, 190));
  canvas.setColor(ISetCanvas::background, IColor(0xF0, 0xE0, 0xA0));
  canvas.setMargin(ISize(8, 6)).setPad(ISize(4, 4)).setDeckCount(2);
  const ULONG colours[] = {0xC02020, 0x20A020, 0x2040C0, 0xA020A0};
  std::vector<IWindow*> children;
  for (ULONG rgb : colours) {
    // These children are made directly and not through child(), because they have to paint: a
    // static of this kind fills its whole rectangle with its foreground colour.
    HWND made = WinCreateWindow(canvas.handle(), WC_STATIC, "", WS_VISIBLE | SS_FGNDRECT, 0, 0,
                                1, 1, 0, HWND_BOTTOM, 0, nullptr, nullptr);
    LONG value = static_cast<LONG>(rgb);
    WinSetPresParam(made, PP_FOREGROUNDCOLOR, sizeof value, &value);
    windows.push_back(std::make_unique<IWindow>(IWindowHandle(made)));
    windows.back()->setMinimumSize(ISize(40, 20));
    children.push_back(windows.back().get());
  }
  canvas.setText("Colours");
  const nexa::sim::Image image = shown(canvas.handle());
  const std::string png = ::testing::TempDir() + "setcanvas.png";
  EXPECT_TRUE(nexa::sim::writeWindowPng(canvas.handle(), png.c_str()));
  // The picture serves just to check that writing works; the pixel checks below use the image in
  // memory.
  std::remove(png.c_str());

  const long height = 180;  // the canvas's; image rows count from its top
  for (size_t i = 0; i < children.size(); ++i) {
    SCOPED_TRACE(i);
    // Window coordinates count up from the bottom, image rows down from the top. For a child
    // reaching from 8 to 28, the lowest row is 180 - 8 - 1 = 171 and the highest 180 - 28 = 152,
    // since the upper corner lies just outside.
    const IRectangle r = placed(*children[i]);
    EXPECT_EQ(image.at(r.originX(), height - r.originY() - 1), colours[i]) << "lower left";
    EXPECT_EQ(image.at(r.cornerX() - 1, height - r.cornerY()), colours[i]) << "upper right";
  }
  const IRectangle last = placed(*children.back());
  // A point 20 to the right of the last child and two rows above the bottom row, clear of the
  // children and of the frame line.
  EXPECT_EQ(image.at(last.cornerX() + 20, height - 3), 0xF0E0A0u) << "the background";
  // The group box's frame runs along the left and bottom edges.
  EXPECT_EQ(image.at(0, height / 2), static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWFRAME, 0)));
  // The canvas is 280 wide, so this is the middle of its bottom row.
  EXPECT_EQ(image.at(140, height - 1), static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWFRAME, 0)));
}

}  // namespace
