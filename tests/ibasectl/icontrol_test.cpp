// The control and text-control bases on a static-text window.
#include "evtfix.hpp"

#include <irect.hpp>
#include <ifont.hpp>
#include <ireslib.hpp>
#include <iscroll.hpp>
#include <itextctl.hpp>

#include <type_traits>

#include <nexa/gpi.h>

using namespace evtfix;

namespace {

// A text control on the window system's static class.
class Label : public ITextControl {
public:
  Label(IWindow* parent, const IRectangle& rect, unsigned long style = 0x80000001)
  {
    // The window is made here and its handle goes straight to startHandlingEventsFor. The owner
    // handle is 0, so the label has a parent and no owner.
    startHandlingEventsFor(create(1, nullptr, style, WC_STATIC, parent->handle(), IWindowHandle(0),
                                  rect, nullptr, nullptr, IWindow::defaultOrdering()));
  }
};

class ControlTest : public EventTest {};

TEST_F(ControlTest, GroupAndTabStopAreStyleBits)
{
  IWindow& parent = makeWindow();
  Label label(&parent, IRectangle(0, 0, 50, 20));
  // The cases build on each other: each starts from the bits the one before it left, 0 to 0x20000
  // to 0x30000 to 0x10000 to 0, so their order matters.
  struct Case {
    std::function<void()> change;
    unsigned long bits;  // group and tab stop afterwards
  } cases[] = {
      {[&] { label.enableTabStop(); }, IControl::tabStop},
      {[&] { label.enableGroup(); }, IControl::tabStop | IControl::group},
      {[&] { label.disableTabStop(); }, IControl::group},
      {[&] { label.enableGroup(false); }, 0},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(label.style() & (IControl::tabStop | IControl::group), c.bits);
    EXPECT_EQ(label.isTabStop(), (c.bits & IControl::tabStop) != 0);
    EXPECT_EQ(label.isGroup(), (c.bits & IControl::group) != 0);
    EXPECT_EQ(label.style() & 0x80000001u, 0x80000001u) << "other bits kept";
  }
  EXPECT_EQ(IControl::group, 0x10000u);
  EXPECT_EQ(IControl::tabStop, 0x20000u);
}

TEST_F(ControlTest, SetTextSkipsTheSameTextAndHidesAZeroSizedControlMeanwhile)
{
  IWindow& parent = makeWindow();
  // The prefix case catches a comparison that stops at the end of the new text, for which "abc"
  // and "ab" would be the same. The zero-sized cases differ in visibility: a control that was
  // hidden is not hidden again, nor shown afterwards.
  struct Case {
    const char* what;
    IRectangle rect;
    bool visible;
    const char* before;
    const char* text;
    bool textSet;
    bool hiddenMeanwhile;
  } cases[] = {
      {"same text", IRectangle(0, 0, 50, 20), true, "abc", "abc", false, false},
      {"null on empty", IRectangle(0, 0, 50, 20), true, "", nullptr, false, false},
      {"prefix of the current text is new", IRectangle(0, 0, 50, 20), true, "abc", "ab", true, false},
      {"longer than the current text", IRectangle(0, 0, 50, 20), true, "ab",
       "ab, and then a good deal more than the short text the control shows now", true, false},
      {"zero width, visible", IRectangle(0, 0, 0, 20), true, "", "x", true, true},
      {"zero height, visible", IRectangle(0, 0, 50, 0), true, "", "x", true, true},
      {"zero width, hidden", IRectangle(0, 0, 0, 20), false, "", "x", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 0x1 is the same style without the visible bit 0x80000000.
    Label label(&parent, c.rect, c.visible ? 0x80000001 : 0x1);
    // The starting text is set before the spy starts; otherwise its own WM_SETWINDOWPARAMS would
    // count as a text set by setText.
    WinSetWindowText(label.handle(), c.before);
    nexa::sim::startSpy(label.handle());
    label.setText(c.text);
    bool set = false, hidden = false;
    for (const auto& m : nexa::sim::stopSpy(label.handle())) {
      set |= m.msg == WM_SETWINDOWPARAMS;
      // The record is read as an SWP only after its size has been checked, and the SWP_HIDE flag
      // tells a hiding from a mere move.
      hidden |= m.msg == WM_WINDOWPOSCHANGED && m.record.size() >= sizeof(SWP) &&
                (reinterpret_cast<const SWP*>(m.record.data())->fl & SWP_HIDE);
    }
    EXPECT_EQ(set, c.textSet);
    EXPECT_EQ(hidden, c.hiddenMeanwhile);
    EXPECT_EQ(label.isVisible(), c.visible) << "visibility restored";
    EXPECT_EQ(std::string(label.text()), c.text ? c.text : "");
    EXPECT_EQ(label.textLength(), std::string(c.text ? c.text : "").size());
  }
}

TEST_F(ControlTest, TextFromAMissingStringResourceRaisesAndLeavesTheText)
{
  IWindow& parent = makeWindow();
  Label label(&parent, IRectangle(0, 0, 50, 20));
  label.setText("kept");
  IResourceLibrary library;
  // The id names no string in the library, so the load fails before the control's text is touched.
  EXPECT_THROW(label.setText(IResourceId(54321, library)), IAccessError);
  EXPECT_EQ(std::string(label.text()), "kept");
}

TEST_F(ControlTest, DisplaySizeIsTheTextBoxAndFive)
{
  IWindow& parent = makeWindow();
  Label label(&parent, IRectangle(0, 0, 50, 20));
  label.setText("Hello");
  HPS hps = WinGetPS(label.handle());
  POINTL box[TXTBOX_COUNT];
  // The expected size is measured here independently, in the label's own presentation space; 5 is
  // the length of "Hello". The 5 added to each side below is a fixed extra, which the empty text
  // shows alone.
  GpiQueryTextBox(hps, 5, "Hello", TXTBOX_COUNT, box);
  WinReleasePS(hps);
  const ISize want(box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x + 5,
                   box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y + 5);
  EXPECT_EQ(label.displaySize(), want) << "null measures the control's own text";
  EXPECT_EQ(label.displaySize("Hello"), want);
  EXPECT_EQ(label.displaySize("").width(), 5);

  // Armed for one call, which displaySize makes while it holds a presentation space; the count at
  // the end shows that the error path gave it back.
  nexa::sim::failNextCall("GpiQueryTextBox", 0, PMERR_INVALID_PARAMETER);
  try {
    label.displaySize("x");
    ADD_FAILURE() << "no exception";
  } catch (const IException& e) {
    EXPECT_NE(std::string(e.text()).find("GpiQueryTextBox"), std::string::npos);
    EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "itextctl");
  }
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), 0u) << "the space went back before the throw";
}

TEST_F(ControlTest, CharacterSizeIsKeptUntilTheFontChanges)
{
  IWindow& parent = makeWindow();
  Label label(&parent, IRectangle(0, 0, 50, 20));
  const IFont own(&label);
  EXPECT_EQ(label.characterSize(), ISize(own.avgCharWidth(), own.maxCharHeight()));

  const IFont courier("Courier", 12);
  // Without a difference between the two fonts, the checks below could not tell a kept size from a
  // newly measured one.
  ASSERT_NE(ISize(courier.avgCharWidth(), courier.maxCharHeight()),
            ISize(own.avgCharWidth(), own.maxCharHeight()));
  label.setFont(courier);
  // The log starts after setFont, so it covers characterSize alone; an entry named WinGetPS or
  // beginning with Gpi would mean that the size was measured again.
  nexa::sim::startCallLog();
  EXPECT_EQ(label.characterSize(), ISize(courier.avgCharWidth(), courier.maxCharHeight()));
  for (const auto& call : nexa::sim::stopCallLog())
    EXPECT_TRUE(call.name != "WinGetPS" && call.name.rfind("Gpi", 0) != 0)
        << call.name << ": no font is built for a kept size";

  // Another font by other means: the layout bit says so, and the next call
  // measures again and clears it.
  WinRemovePresParam(label.handle(), PP_FONTNAMESIZE);
  // The first argument holds the bits to set, the second those to clear. This bit is what makes
  // characterSize drop the Courier size it has kept.
  label.setLayoutDistorted(0x20, 0);
  EXPECT_EQ(label.characterSize(), ISize(own.avgCharWidth(), own.maxCharHeight()));
  EXPECT_FALSE(label.isLayoutDistorted(0x20));
}

TEST_F(ControlTest, AFontChangeIsAlsoAMinimumSizeChange)
{
  IWindow& parent = makeWindow();
  Label label(&parent, IRectangle(0, 0, 50, 20));
  // 0x28 is 0x20 and 0x08 together, both cleared first so that an 0x08 found afterwards comes from
  // setting 0x20.
  label.setLayoutDistorted(0, 0x28);
  label.setLayoutDistorted(0x20, 0);
  EXPECT_TRUE(label.isLayoutDistorted(0x08));
  // Cleared again, or the 0x08 of the first half would still be there; setting 0x01 must not bring
  // it.
  label.setLayoutDistorted(0, 0x28);
  label.setLayoutDistorted(0x01, 0);
  EXPECT_FALSE(label.isLayoutDistorted(0x08));
}

}  // namespace

TEST(ControlStyle, CombinesWithWindowAndControlConstantsInEitherOrder)
{
  using Style = IControl::Style;
  const Style kind(0x4);
  // The words add up bit by bit: 0x10000 for group, 0x20000 for tab stop and 0x4 give 0x30004, and
  // removing 0x4 from a visible kind leaves 0x80000000.
  struct Case {
    Style combined;
    unsigned long word;
  } cases[] = {
      {kind | IWindow::visible, 0x80000004},
      {IWindow::visible | kind, 0x80000004},
      {IControl::group | kind | IControl::tabStop, 0x30004},
      {kind | Style(0x2000), 0x2004},
      {(IWindow::visible | kind) & ~Style(0x4), 0x80000000},
      {Style(), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.combined.asUnsignedLong(), c.word);
  Style running;
  running |= kind;
  running |= IWindow::disabled;
  EXPECT_EQ(running, kind | IWindow::disabled);
  // A derived control's nested Style is this one word type.
  static_assert(std::is_same_v<IScrollBar::Style, IControl::Style>);
  EXPECT_EQ((IScrollBar::vertical | IWindow::visible).asUnsignedLong(),
            IScrollBar::classDefaultStyle.asUnsignedLong());
}
