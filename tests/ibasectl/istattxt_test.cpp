// Static texts, group boxes and outline boxes: styles, sizes, colours and
// what the static-text painter draws.
#include "ctlfix.hpp"

#include <ifont.hpp>
#include <igroupbx.hpp>
#include <ioutlbox.hpp>
#include <istattxt.hpp>

#include <nexa/gpi.h>

using namespace evtfix;
using namespace ctlfix;

namespace {

// Checks three kinds of static control by creating each under a window or frame from the fixture,
// changing it through its setters and reading back the style bits, sizes, colours and layout
// flags. Refused values go through expectLibraryError with the expected error number, source file
// name and function signature. The derived fixture PaintedText builds a text in three distinct
// colours, and its tests take an image of the window and look for those colours, so that each
// pixel can be traced to ink, text background or fill. Many tests change one control step by step,
// so a check often relies on the state left by the lines before it.
class StaticTest : public EventTest {};

// Image pixels compare as 0xRRGGBB, so IColor(0xFF, 0xFF, 0) is found as yellow, 0xFFFF00.
constexpr ULONG red = 0xFF0000, white = 0xFFFFFF, yellow = 0xFFFF00;

TEST_F(StaticTest, CreationStyles)
{
  IWindow& parent = makeWindow();
  const IRectangle r(0, 0, 50, 20);
  IStaticText text(1, &parent, &parent, r);
  EXPECT_EQ(text.style(), 0x80008001u) << "left and top removed, the text kind added";
  IGroupBox group(2, &parent, &parent, r);
  EXPECT_EQ(group.style(), 0x80000002u);
  // When frame bits are combined, the outline type is chosen in the order foreground, background,
  // halftone. The window style of background with halftone is the union of both single values, 0xA
  // | 0x9 = 0xB. The top bit 0x80000000 comes with the default style, so rows that name just frame
  // bits do not have it.
  struct Case {
    IOutlineBox::Style style;
    unsigned long window;
    IOutlineBox::OutlineType type;
  } cases[] = {
      {IOutlineBox::defaultStyle(), 0x80000008, IOutlineBox::foregroundOutline},
      {IOutlineBox::backgroundFrame | IOutlineBox::foregroundFrame, 0x8,
       IOutlineBox::foregroundOutline},
      {IOutlineBox::backgroundFrame | IOutlineBox::halftoneFrame, 0xB,
       IOutlineBox::backgroundOutline},
      {IOutlineBox::backgroundFrame, 0xA, IOutlineBox::backgroundOutline},
      {IOutlineBox::halftoneFrame, 0x9, IOutlineBox::halftoneOutline},
  };
  for (const Case& c : cases) {
    IOutlineBox box(3, &parent, &parent, r, c.style);
    EXPECT_EQ(box.style(), c.window);
    EXPECT_EQ(box.outlineType(), c.type);
  }
  IOutlineBox box(4, &parent, &parent, r);
  box.setOutlineType(IOutlineBox::halftoneOutline);
  // The mask keeps the four bits that hold the outline kind, so the expected 0x9 matches the
  // halftoneFrame row above.
  EXPECT_EQ(box.style() & 0xF, 0x9u);
  expectLibraryError([&] { box.setOutlineType(IOutlineBox::OutlineType(3)); }, 39, "ioutlbox",
                     "IOutlineBox::setOutlineType(OutlineType)");
  EXPECT_EQ(box.style() & 0xF, 0x9u) << "nothing changed";
}

TEST_F(StaticTest, AssertionsComeBeforeAnyWindow)
{
  IWindow& parent = makeWindow();
  // Counted after the parent exists, so a difference later can come only from a control whose
  // constructor failed.
  const ULONG before = nexa::sim::liveWindowCount();
  // The last row passes a valid parent, so that the parent assertion holds and the style assertion
  // is the one reached. Its style has no frame bit at all.
  struct Case {
    std::function<void()> make;
    const char* text;
    const char* file;
  } cases[] = {
      {[] { IStaticText t(1, nullptr, nullptr, IRectangle()); },
       "The following assertion failed: pwndParent!=0", "istattxt"},
      {[] { IGroupBox t(1, nullptr, nullptr, IRectangle()); },
       "The following assertion failed: pwndParent!=0", "igroupbx"},
      {[] { IOutlineBox t(1, nullptr, nullptr, IRectangle()); },
       "The following assertion failed: pwndParent!=0", "ioutlbox"},
      {[&] { IOutlineBox t(1, &parent, &parent, IRectangle(), IOutlineBox::Style(0x80000000)); },
       "The following assertion failed: "
       "(obsStyle & (backgroundFrame | foregroundFrame | halftoneFrame))!=0",
       "ioutlbox"},
  };
  for (const Case& c : cases) {
    try {
      c.make();
      // A non-fatal failure, so the window count below is still compared and the remaining rows
      // still run.
      ADD_FAILURE() << "no assertion: " << c.text;
    } catch (const IInvalidParameter& e) {
      EXPECT_STREQ(e.text(), c.text);
      EXPECT_STREQ(e.locationAtIndex(0)->fileName(), c.file);
    }
    EXPECT_EQ(nexa::sim::liveWindowCount(), before);
  }
}

TEST_F(StaticTest, AlignmentReadsAndWritesTheStyle)
{
  IWindow& parent = makeWindow();
  IStaticText text(1, &parent, &parent, IRectangle(0, 0, 50, 20));
  // Counting with an int relies on the enumerators from topLeft to bottomRight having consecutive
  // values.
  for (int a = IStaticText::topLeft; a <= IStaticText::bottomRight; ++a) {
    text.setAlignment(IStaticText::Alignment(a));
    EXPECT_EQ(text.alignment(), a);
    EXPECT_EQ(text.style() & 0x80008001u, 0x80008001u) << "other bits kept";
  }
  // The loop ended at bottomRight, so the vertical part is already bottom. Setting both horizontal
  // bits, 0x100 and 0x200, then shows which of them the reader prefers.
  text.setStyle(text.style() | 0x300);
  EXPECT_EQ(text.alignment(), IStaticText::bottomRight) << "right wins over centre";
  expectLibraryError([&] { text.setAlignment(IStaticText::Alignment(10)); }, 39, "istattxt",
                     "IStaticText::setAlignment(Alignment)");
}

TEST_F(StaticTest, LimitSizeAndMinimumSize)
{
  IWindow& parent = makeWindow();
  IStaticText text(1, &parent, &parent, IRectangle(0, 0, 50, 20));
  const ISize c = text.characterSize();
  // The limit's height does not depend on the limit: it is the character height or the height of a
  // displayed blank, whichever is greater.
  const long height = std::max<long>(c.height(), text.displaySize(" ").height());
  // Short limits get a larger allowance per character, and the factor falls in steps to 1.0. The
  // rows 48 and 49 stand on either side of the last step.
  struct Case {
    unsigned long limit;
    double factor;
  } cases[] = {{1, 3.0},  {2, 3.0},  {4, 2.5},  {5, 2.0},  {10, 1.6},
               {16, 1.4}, {32, 1.2}, {48, 1.1}, {49, 1.0}, {100, 1.0}};
  for (const Case& k : cases) {
    text.setLimit(k.limit);
    // The product is a double and the cast cuts its fraction off: a limit of 48 with characters 7
    // wide gives 48 * 7 * 1.1 = 369.6, so 369.
    EXPECT_EQ(text.limitSize(), ISize(static_cast<long>(k.limit * c.width() * k.factor), height))
        << k.limit;
  }
  // The second argument names the flags to clear, here both 0x100 and 0x08. The loop left the
  // limit at 100, so the next call sets the value already in force.
  text.setLayoutDistorted(0, 0x108);
  text.setLimit(100);
  EXPECT_FALSE(text.isLayoutDistorted(0x100)) << "the same limit changes nothing";
  // A limit of 0 switches the limit off: limitSize becomes empty and the minimum size falls back
  // to the extent of the text itself.
  text.setLimit(0);
  EXPECT_TRUE(text.isLayoutDistorted(0x100));
  EXPECT_TRUE(text.isLayoutDistorted(0x08));
  EXPECT_EQ(text.limitSize(), ISize(0, 0));
  text.setText("Hello");
  EXPECT_EQ(text.minimumSize(), text.displaySize());
  text.setLimit(20);
  EXPECT_EQ(text.minimumSize().width(), text.limitSize().width());
  // setText flags the minimum size only when it changed.
  text.setLayoutDistorted(0, 0x08);
  // The limit of 20 still decides the minimum size here, so another text of the same length leaves
  // it as it was.
  text.setText("Hellp");
  EXPECT_FALSE(text.isLayoutDistorted(0x08));
  // Changing the limit sets the flag too, so it is cleared afterwards; otherwise the final check
  // would pass without setText doing anything.
  text.setLimit(0);
  text.setLayoutDistorted(0, 0x08);
  text.setText("A much longer text");
  EXPECT_TRUE(text.isLayoutDistorted(0x08));
}

TEST_F(StaticTest, ColourAreas)
{
  HWND frameHandle = makeFrame(true);
  IWindow frame{IWindowHandle(frameHandle)};
  IStaticText text(1, &frame, &frame, IRectangle(0, 0, 50, 20));
  const unsigned long dialog = IGUIColor(IGUIColor::dialogBackground).rgbValue();
  EXPECT_EQ(text.color(IStaticText::background).rgbValue(), dialog);
  EXPECT_EQ(text.color(IStaticText::fill).rgbValue(), dialog) << "fill follows the background";
  // The fill is set before the background on purpose of the check: were it still following, it
  // would read 0x040506 after the next line.
  text.setColor(IStaticText::fill, IColor(1, 2, 3));
  text.setColor(IStaticText::background, IColor(4, 5, 6));
  EXPECT_EQ(text.color(IStaticText::fill).rgbValue(), 0x010203u) << "kept once set";
  EXPECT_EQ(text.color(IStaticText::foreground).rgbValue(),
            IGUIColor(IGUIColor::windowStaticText).rgbValue());
  IOutlineBox outline(2, &frame, &frame, IRectangle(0, 0, 50, 20), IOutlineBox::backgroundFrame);
  // The default colour of an outline box depends on its current outline type, so the same query
  // gives another colour after setOutlineType.
  EXPECT_EQ(outline.color(IOutlineBox::foreground).rgbValue(), dialog);
  outline.setOutlineType(IOutlineBox::halftoneOutline);
  EXPECT_EQ(outline.color(IOutlineBox::foreground).rgbValue(),
            IGUIColor(IGUIColor::desktopBackground).rgbValue());
  IGroupBox group(3, &frame, &frame, IRectangle(0, 0, 50, 20));
  EXPECT_EQ(group.color(IGroupBox::border).rgbValue(), IGUIColor(IGUIColor::windowFrame).rgbValue());
  expectLibraryError([&] { text.color(IStaticText::ColorArea(3)); }, 39, "istattxt",
                     "IStaticText::color(ColorArea) const");
  expectLibraryError([&] { text.setColor(IStaticText::ColorArea(3), IColor()); }, 39, "istattxt",
                     "IStaticText::setColor(ColorArea,const IColor&)");
  expectLibraryError([&] { outline.color(IOutlineBox::ColorArea(1)); }, 39, "ioutlbox",
                     "IOutlineBox::color(ColorArea) const");
  expectLibraryError([&] { group.setColor(IGroupBox::ColorArea(2), IColor()); }, 39, "igroupbx",
                     "IGroupBox::setColor(ColorArea,const IColor&)");
  // The frame was made as a raw handle and is destroyed through it, while the wrapper objects
  // above are still in scope.
  WinDestroyWindow(frameHandle);
}

TEST_F(StaticTest, GroupBoxSizeAndText)
{
  IWindow& parent = makeWindow();
  IGroupBox group(1, &parent, &parent, IRectangle(0, 0, 100, 50));
  group.setText("Choice");
  // Taken from the group box itself, so the average width belongs to the font its text is measured
  // in. The minimum width adds two such characters to the text's extent.
  const IFont font(&group);
  EXPECT_EQ(group.minimumSize(),
            ISize(group.displaySize().width() + 2 * static_cast<long>(font.avgCharWidth()),
                  group.displaySize().height()));
  // Cleared first, so the flag seen below must come from the second setText. A static text behaves
  // differently and sets it only when its minimum size changes.
  group.setLayoutDistorted(0, 0x08);
  group.setText("Choice");
  EXPECT_TRUE(group.isLayoutDistorted(0x08)) << "even for the same text";
  EXPECT_EQ(group.sendEvent(WM_QUERYDLGCODE).asULong(), DLGC_STATIC);
}

TEST_F(StaticTest, FillBackgroundAndTheStyleSwitches)
{
  IWindow& parent = makeWindow();
  IStaticText text(1, &parent, &parent, IRectangle(0, 0, 50, 20));
  struct Case {
    std::function<void(bool)> enable;
    std::function<bool()> test;
    unsigned long bit;
  } cases[] = {
      {[&](bool b) { text.enableFillBackground(b); }, [&] { return text.isFillBackground(); }, 0x8000},
      {[&](bool b) { text.enableHalftone(b); }, [&] { return text.isHalftone(); }, 0x1000},
      {[&](bool b) { text.enableUnderscore(b); }, [&] { return text.isUnderscore(); }, 0x40000},
      {[&](bool b) { text.enableStrikeout(b); }, [&] { return text.isStrikeout(); }, 0x400000},
  };
  for (const Case& c : cases) {
    for (bool on : {true, false}) {
      // Handles paint messages still waiting from the creation or the previous switch; without
      // this, the check for "off" would find the paint that "on" had caused.
      nexa::sim::pumpMessages();
      c.enable(on);
      EXPECT_EQ(c.test(), on);
      EXPECT_EQ((text.style() & c.bit) != 0, on);
      // Enabling repaints, disabling does not.
      QMSG msg{};
      // PM_NOREMOVE leaves the paint message in the queue, to be handled by the pump of the next
      // round.
      EXPECT_EQ(WinPeekMsg(hab, &msg, text.handle(), WM_PAINT, WM_PAINT, PM_NOREMOVE) != 0, on);
    }
  }
}

// ---- What the painter draws ----

class PaintedText : public StaticTest {
protected:
  // A static text of red ink on white fill.
  std::unique_ptr<IStaticText> make(IWindow& parent, const IRectangle& r, const char* text,
                                    IStaticText::Style style = IStaticText::defaultStyle())
  {
    // The caller owns the text, and its window must not outlive the parent passed in.
    auto t = std::make_unique<IStaticText>(1, &parent, &parent, r, style);
    t->setColor(IStaticText::foreground, IColor(0xFF, 0, 0));
    t->setColor(IStaticText::background, IColor(0xFF, 0xFF, 0));
    t->setColor(IStaticText::fill, IColor(0xFF, 0xFF, 0xFF));
    t->setText(text);
    return t;
  }
};

TEST_F(PaintedText, AlignmentsPlaceTheInk)
{
  IWindow& parent = makeWindow(HWND_DESKTOP, 0, 0, 300, 100);
  const long w = 200, h = 60;
  struct Case {
    IStaticText::Alignment alignment;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 top, 1 centre, 2 bottom
  } cases[] = {{IStaticText::topLeft, 0, 0},      {IStaticText::topCenter, 1, 0},
               {IStaticText::topRight, 2, 0},     {IStaticText::centerCenter, 1, 1},
               {IStaticText::bottomLeft, 0, 2},   {IStaticText::bottomRight, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.alignment);
    // Each row gets its own text, which is destroyed at the end of the round, so no ink of an
    // earlier alignment is left in the picture.
    auto text = make(parent, IRectangle(0, 0, w, h), "Wide");
    text->setAlignment(c.alignment);
    const Box ink = inkBox(shown(text->handle()), red);
    // Fatal, because the centre of an empty box would mean nothing.
    ASSERT_FALSE(ink.empty());
    const long inkCentreX = (ink.left + ink.right) / 2, inkCentreY = (ink.top + ink.bottom) / 2;
    // Integer division sorts the centre into thirds: in a width of 200, a centre at 20 gives 60 /
    // 200 = 0, at 100 gives 1 and at 180 gives 2. Rows count down from the top of the image.
    EXPECT_EQ(inkCentreX * 3 / w, c.column) << ink.left << ".." << ink.right;
    EXPECT_EQ(inkCentreY * 3 / h, c.row) << ink.top << ".." << ink.bottom;
    // The text's own extent is filled with the background, the rest with
    // the fill colour.
    const auto image = shown(text->handle());
    EXPECT_FALSE(inkBox(image, yellow).empty());
    EXPECT_FALSE(inkBox(image, white).empty());
  }
}

TEST_F(PaintedText, HalftoneWhenDisabled)
{
  IWindow& parent = makeWindow(HWND_DESKTOP, 0, 0, 300, 100);
  auto text = make(parent, IRectangle(0, 0, 200, 40), "Halftone");
  const long solid = inkBox(shown(text->handle()), red).count;
  text->disable();
  text->refresh();
  const long halftone = inkBox(shown(text->handle()), red).count;
  EXPECT_GT(halftone, 0);
  // Less than two thirds may remain: with 300 solid pixels, the halftone must stay below 200,
  // which leaves room around the expected 150.
  EXPECT_LT(halftone * 3, solid * 2) << "about half of the ink is left";
}

TEST_F(PaintedText, WordBreakDrawsLinesUntilTheBottom)
{
  IWindow& parent = makeWindow(HWND_DESKTOP, 0, 0, 300, 200);
  const char* words = "one two three four five six seven eight nine ten eleven twelve";
  auto text = make(parent, IRectangle(0, 0, 60, 150), words,
                   IStaticText::defaultStyle() | IStaticText::wordBreak);
  const ISize c = text->characterSize();
  const auto image = shown(text->handle());
  // Count the bands of rows that hold ink: one per line drawn.
  auto linesIn = [&](const nexa::sim::Image& picture) {
    int lines = 0;
    bool inLine = false;
    for (ULONG y = 0; y < picture.height; ++y) {
      bool ink = false;
      for (ULONG x = 0; x < picture.width; ++x)
        ink = ink || picture.at(x, y) == red;
      // A line is counted where an inked row follows a blank one, so rows with ink no, yes, yes,
      // no, yes give 2. Lines must have a blank row between them to be told apart.
      lines += ink && !inLine;
      inLine = ink;
    }
    return lines;
  };
  const int tall = linesIn(image);
  EXPECT_GE(tall, 4);
  // Allows one line cut by the bottom edge: with characters 16 high, (150 + 16) / 16 permits 10
  // lines.
  EXPECT_LE(tall * c.height(), 150 + c.height());
  // A shorter window stops at its bottom edge.
  text->sizeTo(ISize(60, 2 * c.height()));
  text->refresh();
  EXPECT_EQ(linesIn(shown(text->handle())), 2);
}

TEST_F(PaintedText, EmptyTextPaintsOnlyTheFill)
{
  IWindow& parent = makeWindow(HWND_DESKTOP, 0, 0, 300, 100);
  auto text = make(parent, IRectangle(0, 0, 50, 20), "");
  const auto image = shown(text->handle());
  // All 1000 pixels are white, so an empty text has no extent in the background colour either.
  EXPECT_EQ(inkBox(image, white).count, 50 * 20);
  // With the fill off, a paint no longer covers the whole window, so this part checks just that no
  // ink of the replaced "x" appears.
  text->disableFillBackground();
  text->setText("x");
  text->setText("");
  text->refresh();
  EXPECT_EQ(inkBox(shown(text->handle()), red).count, 0);
}

}  // namespace
