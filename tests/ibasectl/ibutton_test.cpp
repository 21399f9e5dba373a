// Push buttons, check boxes, radio buttons and three-state boxes.
#include "ctlfix.hpp"

#include <icheckbx.hpp>
#include <icmdevt.hpp>
#include <icmdhdr.hpp>
#include <inotihdr.hpp>
#include <ipushbut.hpp>
#include <iradiobt.hpp>

#include <nexa/gpi.h>

#include <cstring>

using namespace evtfix;
using namespace ctlfix;

namespace {

// Fixture for the button tests, which drive each control through its class and then compare it
// with what the window system holds: style bits, spied messages, the frame's window word. The
// controls are locals, so they go away in reverse order of declaration at the end of a test, while
// the windows from makeWindow belong to the fixture and outlive them.
class ButtonTest : public EventTest {};

// Reads the style word from the window itself and not from the object, so a test can tell a style
// that was really applied from one that the object merely reports.
ULONG windowStyle(const IWindow& w)
{
  return WinQueryWindowULong(w.handle(), QWL_STYLE);
}

// The style values of the library are not the ones the window receives. A three-state style of 0x2
// arrives as 0x7, which is the 0x5 of an empty style with 0x2 added, while 0x6 arrives unchanged.
TEST_F(ButtonTest, CreationTranslatesTheLibraryStyles)
{
  IWindow& parent = makeWindow();
  const IRectangle r(0, 0, 80, 20);
  struct Case {
    const char* what;
    // The factories return the base type, so that four different classes can run through one loop.
    // They capture parent and r by reference, and both must outlive the table.
    std::function<std::unique_ptr<IWindow>()> make;
    // The complete word that is expected. For the radio button that is 0x80000000 for visible,
    // 0x00010000 for the group and 4 for the automatic kind, together 0x80010004.
    ULONG style;
  } cases[] = {
      {"three-state 0x2", [&] { return std::make_unique<I3StateCheckBox>(1, &parent, &parent, r, I3StateCheckBox::Style(0x2)); }, 0x7},
      {"three-state 0x6", [&] { return std::make_unique<I3StateCheckBox>(1, &parent, &parent, r, I3StateCheckBox::autoSelect); }, 0x6},
      {"three-state none", [&] { return std::make_unique<I3StateCheckBox>(1, &parent, &parent, r, I3StateCheckBox::Style()); }, 0x5},
      {"check box", [&] { return std::make_unique<ICheckBox>(1, &parent, &parent, r); }, 0x80000002},
      {"manual check box", [&] { return std::make_unique<ICheckBox>(1, &parent, &parent, r, ICheckBox::Style()); }, 0x1},
      {"radio button", [&] { return std::make_unique<IRadioButton>(1, &parent, &parent, r, IWindow::visible | IControl::group | IRadioButton::autoSelect); }, 0x80010004},
      {"manual radio button", [&] { return std::make_unique<IRadioButton>(1, &parent, &parent, r, IRadioButton::noCursorSelect); }, 0x2003},
      {"push button", [&] { return std::make_unique<IPushButton>(1, &parent, &parent, r, IPushButton::defaultButton | IPushButton::help); }, 0x500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The button lives for one pass of the loop, so the id 1 that the cases share does not belong
    // to two siblings at once.
    auto button = c.make();
    // The whole 32-bit word is compared and not just the expected bits, so a stray extra bit fails
    // the case as well.
    EXPECT_EQ(windowStyle(*button) & 0xFFFFFFFFu, c.style);
  }
}

TEST_F(ButtonTest, NullParentsRaiseBeforeAnyWindowExists)
{
  // Taken once before the loop and not refreshed, so a window left behind by one constructor also
  // shows up in the cases after it.
  const ULONG before = nexa::sim::liveWindowCount();
  const IRectangle r(0, 0, 10, 10);
  struct Case {
    std::function<void()> make;
    const char* file;
    const char* signature;
  } cases[] = {
      {[&] { IPushButton b(1, nullptr, nullptr, r); }, "ipushbut",
       "IPushButton::IPushButton(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)"},
      {[&] { ICheckBox b(1, nullptr, nullptr, r); }, "icheckbx",
       "ICheckBox::ICheckBox(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)"},
      {[&] { I3StateCheckBox b(1, nullptr, nullptr, r); }, "icheckbx",
       "I3StateCheckBox::I3StateCheckBox(unsigned long,IWindow*,IWindow*,const IRectangle&,"
       "const Style&)"},
      {[&] { IRadioButton b(1, nullptr, nullptr, r); }, "iradiobt",
       "IRadioButton::IRadioButton(unsigned long,IWindow*,IWindow*,const IRectangle&,"
       "const Style&)"},
  };
  for (const Case& c : cases) {
    // Only the expected exception type is caught. Another type would leave the loop, and the
    // remaining constructors would not be tried.
    try {
      c.make();
      ADD_FAILURE() << "no assertion for " << c.signature;
    } catch (const IInvalidParameter& e) {
      EXPECT_STREQ(e.text(), "The following assertion failed: pwndParent!=0");
      EXPECT_STREQ(e.locationAtIndex(0)->fileName(), c.file);
      EXPECT_STREQ(e.locationAtIndex(0)->functionName(), c.signature);
    }
    EXPECT_EQ(nexa::sim::liveWindowCount(), before);
  }
}

TEST_F(ButtonTest, AutoSelectAndCursorSelect)
{
  IWindow& parent = makeWindow();
  const IRectangle r(0, 0, 80, 20);
  ICheckBox check(1, &parent, &parent, r);
  IRadioButton radio(2, &parent, &parent, r);
  I3StateCheckBox three(3, &parent, &parent, r);
  // Manual and automatic kinds come in pairs: 1 and 2 for the check box, 3 and 4 for the radio
  // button, 5 and 6 for the three-state box. A new row needs the kind that belongs to its class.
  struct Case {
    ISettingButton& button;
    bool on;
    ULONG kind;
  } cases[] = {
      {check, false, 1}, {check, true, 2}, {radio, false, 3},
      {radio, true, 4},  {three, false, 5}, {three, true, 6},
  };
  for (const Case& c : cases) {
    c.button.enableAutoSelect(c.on);
    // The low four bits hold the kind. The mask keeps visibility, group and cursor bits out of the
    // comparison.
    EXPECT_EQ(windowStyle(c.button) & 0xF, c.kind);
    EXPECT_EQ(c.button.isAutoSelect(), c.on);
    // Puts the button back to its manual kind, so that the row with true which follows has a real
    // change to make: the check box goes 1, 1, 2 and back to 1.
    c.button.disableAutoSelect();
    EXPECT_FALSE(c.button.isAutoSelect());
  }
  // Cursor select is off only for an automatic radio button with 0x2000.
  struct Cursor {
    bool automatic, noCursorSelect, expected;
  } cursors[] = {{true, true, false}, {true, false, true}, {false, true, true}, {false, false, true}};
  for (const Cursor& c : cursors) {
    radio.enableAutoSelect(c.automatic);
    // The argument is the inverse of the style bit: enabling cursor select clears 0x2000, and
    // disabling it sets the bit.
    radio.enableCursorSelect(!c.noCursorSelect);
    EXPECT_EQ(radio.isCursorSelect(), c.expected);
    // The bit is kept even while it has no effect. In the row {false, true, true} the button is
    // manual, 0x2000 is set, and isCursorSelect still answers true.
    EXPECT_EQ((windowStyle(radio) & 0x2000) != 0, c.noCursorSelect);
  }
}

TEST_F(ButtonTest, CheckStatesAndTheZeroSizePrecaution)
{
  IWindow& parent = makeWindow();
  // Zero width with a height of 20: one empty dimension is enough to bring on the extra messages
  // checked below.
  I3StateCheckBox three(1, &parent, &parent, IRectangle(0, 0, 0, 20));
  nexa::sim::startSpy(three.handle());
  three.select();
  EXPECT_TRUE(three.isSelected());
  three.setIndeterminate();
  EXPECT_TRUE(three.isSelected()) << "indeterminate counts as selected";
  EXPECT_TRUE(three.isIndeterminate());
  three.deselect();
  EXPECT_FALSE(three.isSelected());
  EXPECT_FALSE(three.isIndeterminate());
  // select hid the zero-width box around its 0x0125; setIndeterminate did not.
  std::vector<ULONG> around;
  // The spy has also seen the queries made by isSelected and isIndeterminate, so just the two
  // message kinds of interest are kept, in their order of arrival.
  for (const auto& m : nexa::sim::stopSpy(three.handle()))
    if (m.msg == BM_SETCHECK || m.msg == WM_WINDOWPOSCHANGED)
      around.push_back(m.msg);
  // Seven messages in three runs: select gives position, check, position; setIndeterminate gives a
  // single check; deselect gives position, check, position again.
  const std::vector<ULONG> expected = {WM_WINDOWPOSCHANGED, BM_SETCHECK, WM_WINDOWPOSCHANGED,
                                       BM_SETCHECK,         WM_WINDOWPOSCHANGED, BM_SETCHECK,
                                       WM_WINDOWPOSCHANGED};
  EXPECT_EQ(around, expected);
  // The box has to be visible again at the end, so each hiding around a check must be matched by a
  // showing.
  EXPECT_TRUE(three.isVisible());
}

TEST_F(ButtonTest, SetTextAlwaysFlagsTheMinimumSize)
{
  IWindow& parent = makeWindow();
  IPushButton button(1, &parent, &parent, IRectangle(0, 0, 80, 20));
  button.setText("Same");
  // The first argument names flags to set and the second flags to clear. This clears the flag left
  // by the first setText, so that the second call, with an unchanged text, must raise it by
  // itself.
  button.setLayoutDistorted(0, IWindow::layoutMinimumSizeChanged);
  button.setText("Same");
  EXPECT_TRUE(button.isLayoutDistorted(IWindow::layoutMinimumSizeChanged));
}

TEST_F(ButtonTest, MinimumSizes)
{
  IWindow& parent = makeWindow();
  const long bx = WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
  const long by = WinQuerySysValue(HWND_DESKTOP, SV_CYBORDER);
  const HBITMAP boxes = WinGetSysBitmap(HWND_DESKTOP, SBMP_CHECKBOXES);
  // The structure's own size goes in first, because the query uses it to know how much it may fill
  // in.
  BITMAPINFOHEADER header{sizeof header, 0, 0, 0, 0};
  GpiQueryBitmapParameters(boxes, &header);
  GpiDeleteBitmap(boxes);
  for (const char* text : {"", "Abc", "A longer text"}) {
    SCOPED_TRACE(text);
    IPushButton push(1, &parent, &parent, IRectangle(0, 0, 80, 20));
    ICheckBox check(2, &parent, &parent, IRectangle(0, 0, 80, 20));
    push.setText(text);
    check.setText(text);
    // Measured with the push button and used for the check box too, so the expectation for the
    // check box holds only while both use the same font.
    const ISize t = push.displaySize(text);
    const long n = static_cast<long>(std::strlen(text));
    // The average width of a character, rounded down by the integer division: a width of 100 for
    // 13 characters gives 7. The empty text takes 0, which avoids a division by zero.
    const long perCharacter = n ? t.width() / n : 0;
    // With a text 24 wide, 3 characters and borders of 1, the width is 24 + 2 + 9 + 8 = 43, and
    // the height is that of the text plus 9.
    EXPECT_EQ(push.minimumSize(), ISize(t.width() + 2 + 9 * bx + perCharacter, t.height() + 9 * by));
    // A check box has two borders where the push button has nine, and adds the width of one box, a
    // quarter of the system bitmap's width. A bitmap 52 wide adds 13.
    EXPECT_EQ(check.minimumSize(),
              ISize(t.width() + header.cx / 4 + 2 + 2 * bx + perCharacter, t.height() + 2 * by));
  }
}

TEST_F(ButtonTest, ColourAreasInADialogAndAPlainFrame)
{
  const IColor dialog = IGUIColor(IGUIColor::dialogBackground);
  const IColor window = IGUIColor(IGUIColor::windowBackground);
  // If both system colours were equal, the loop could not tell a dialog from a plain frame, so the
  // test stops here.
  ASSERT_NE(dialog.rgbValue(), window.rgbValue());
  for (bool isDialog : {true, false}) {
    HWND frameHandle = makeFrame(isDialog);
    IWindow frame{IWindowHandle(frameHandle)};
    ICheckBox check(1, &frame, &frame, IRectangle(0, 0, 80, 20));
    IPushButton push(2, &frame, &frame, IRectangle(0, 30, 80, 20));
    EXPECT_EQ(check.color(IButton::background).rgbValue(),
              (isDialog ? dialog : window).rgbValue());
    // Unlike the check box, the push button has the same background in both kinds of frame.
    EXPECT_EQ(push.color(IButton::background).rgbValue(),
              IGUIColor(IGUIColor::buttonMiddle).rgbValue());
    EXPECT_EQ(controlBackgroundColor(check.handle()).rgbValue(),
              (isDialog ? dialog : window).rgbValue());
    check.setColor(IButton::background, IColor(1, 2, 3));
    EXPECT_EQ(check.color(IButton::background).rgbValue(), 0x010203u);
    // The frame is destroyed by its handle while the objects made for this pass are still in
    // scope, so their destructors run after the windows have gone.
    WinDestroyWindow(frameHandle);
  }
  IWindow& parent = makeWindow();
  IPushButton push(1, &parent, &parent, IRectangle(0, 0, 80, 20));
  EXPECT_EQ(controlBackgroundColor(push.handle()).rgbValue(), window.rgbValue()) << "no frame";
  // The getter and the setter both refuse area 5 with error 39, and each reports its own signature
  // as the location.
  expectLibraryError([&] { push.color(IButton::ColorArea(5)); }, 39, "ibutton",
                     "IButton::color(ColorArea) const");
  expectLibraryError([&] { push.setColor(IButton::ColorArea(5), IColor(0, 0, 0)); }, 39,
                     "ibutton", "IButton::setColor(ColorArea,const IColor&)");
}

TEST_F(ButtonTest, TheDefaultButtonProtocolKeepsTheFrameWord)
{
  HWND frameHandle = makeFrame(true);
  IWindow frame{IWindowHandle(frameHandle)};
  IPushButton ok(1, &frame, &frame, IRectangle(0, 0, 80, 20));
  IPushButton cancel(2, &frame, &frame, IRectangle(100, 0, 80, 20));
  // The spy watches ok alone, so the messages that the call on cancel may cause do not appear in
  // the list compared below.
  nexa::sim::startSpy(ok.handle());
  ok.enableDefault();
  EXPECT_TRUE(ok.isDefault());
  // The frame's window word at offset 64 holds the handle of the current default button, and 0
  // when there is none.
  EXPECT_EQ(WinQueryWindowULong(frameHandle, 64), ok.handle().handleValue());
  EXPECT_EQ(ok.sendEvent(WM_QUERYDLGCODE).asULong() & (DLGC_DEFAULT | DLGC_PUSHBUTTON),
            DLGC_DEFAULT | DLGC_PUSHBUTTON);
  cancel.disableDefault();  // not the default button: the word stays
  EXPECT_EQ(WinQueryWindowULong(frameHandle, 64), ok.handle().handleValue());
  ok.disableDefault();
  EXPECT_FALSE(ok.isDefault());
  EXPECT_EQ(WinQueryWindowULong(frameHandle, 64), 0u);
  std::vector<std::pair<ULONG, MPARAM>> sent;
  for (const auto& m : nexa::sim::stopSpy(ok.handle()))
    if (m.msg == BM_SETDEFAULT || m.msg == WM_QUERYFOCUSCHAIN)
      sent.emplace_back(m.msg, m.mp1);
  // Enabling and disabling each send the new emphasis first and the focus query second. They
  // differ in the 1 or 0 that goes with BM_SETDEFAULT.
  const std::vector<std::pair<ULONG, MPARAM>> expected = {
      {BM_SETDEFAULT, 1}, {WM_QUERYFOCUSCHAIN, 3}, {BM_SETDEFAULT, 0}, {WM_QUERYFOCUSCHAIN, 3}};
  EXPECT_EQ(sent, expected);
  // Without a frame only the emphasis changes.
  IWindow& plain = makeWindow();
  IPushButton alone(3, &plain, &plain, IRectangle(0, 0, 80, 20));
  alone.enableDefault();
  EXPECT_TRUE(alone.isDefault());
  WinDestroyWindow(frameHandle);
}

TEST_F(ButtonTest, StyleSwitchesOfPushButtons)
{
  IWindow& parent = makeWindow();
  IPushButton button(1, &parent, &parent, IRectangle(0, 0, 80, 20));
  // The rows run in order on one button, and the second row of a pair undoes the first. Reordered,
  // a row could pass without having changed anything.
  struct Case {
    std::function<void()> change;
    std::function<bool()> test;
    ULONG bit;
    // The expected state of the bit. 0x1000 and 0x800 stand for something missing, the border and
    // the pointer focus, so their queries are negated and one value serves both checks.
    bool set;
  } cases[] = {
      {[&] { button.enableHelp(); }, [&] { return button.isHelp(); }, 0x100, true},
      {[&] { button.disableHelp(); }, [&] { return button.isHelp(); }, 0x100, false},
      {[&] { button.enableSystemCommand(); }, [&] { return button.isSystemCommand(); }, 0x200, true},
      {[&] { button.disableSystemCommand(); }, [&] { return button.isSystemCommand(); }, 0x200, false},
      {[&] { button.disableBorder(); }, [&] { return !button.hasBorder(); }, 0x1000, true},
      {[&] { button.enableBorder(); }, [&] { return !button.hasBorder(); }, 0x1000, false},
      {[&] { button.disablePointerFocus(); }, [&] { return !button.allowsPointerFocus(); }, 0x800, true},
      {[&] { button.enablePointerFocus(); }, [&] { return !button.allowsPointerFocus(); }, 0x800, false},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(c.test(), c.set);
    EXPECT_EQ((windowStyle(button) & c.bit) != 0, c.set);
  }
}

// ---- The scripted user ----

class CommandRecorder : public ICommandHandler {
public:
  std::vector<unsigned long> commands;

protected:
  // Returning true marks the command as handled, so it is not passed on after it has been
  // recorded.
  Boolean command(ICommandEvent& event) override
  {
    commands.push_back(event.commandId());
    return true;
  }
};

class SelectRecorder : public ISelectHandler {
public:
  std::vector<unsigned long> selections;

protected:
  Boolean selected(IControlEvent& event) override
  {
    selections.push_back(event.controlId());
    return true;
  }
};

TEST_F(ButtonTest, AClickedPushButtonsCommandReachesTheCommandHandler)
{
  IWindow& owner = makeWindow(HWND_DESKTOP, 10, 10, 200, 100);
  IPushButton button(7, &owner, &owner, IRectangle(10, 10, 90, 40));
  button.setText("~OK");
  CommandRecorder recorder;
  recorder.handleEventsFor(&owner);
  // Deals with the messages left from creation first, so that the click meets a window that is
  // ready for it.
  nexa::sim::pumpMessages();
  nexa::sim::click(nexa::sim::screenPoint(button.handle()));
  nexa::sim::pumpMessages();
  button.click();  // BM_CLICK
  nexa::sim::pumpMessages();
  // One command for the simulated mouse click and one for click(), both with the id of the button.
  EXPECT_EQ(recorder.commands, (std::vector<unsigned long>{7, 7}));
  // The tilde marks the O of the text. The lower-case letter matches it, and k does not match
  // although it occurs in the text.
  EXPECT_EQ(button.sendEvent(WM_MATCHMNEMONIC, 'o').asULong(), 1u);
  EXPECT_EQ(button.sendEvent(WM_MATCHMNEMONIC, 'k').asULong(), 0u);
  // The owner belongs to the fixture and outlives the recorder, so the handler has to be detached
  // before the recorder goes out of scope.
  recorder.stopHandlingEventsFor(&owner);
}

TEST_F(ButtonTest, ARadioButtonClearsItsGroupAndACheckBoxIsSelected)
{
  IWindow& owner = makeWindow(HWND_DESKTOP, 10, 10, 300, 200);
  // The group style opens a group that runs up to the next control with that style: first, second
  // and third belong together, and nextGroup starts another one.
  IRadioButton first(1, &owner, &owner, IRectangle(10, 10, 90, 30),
                     IRadioButton::defaultStyle() | IControl::group);
  IRadioButton second(2, &owner, &owner, IRectangle(10, 40, 90, 60));
  IRadioButton third(3, &owner, &owner, IRectangle(10, 70, 90, 90));
  IRadioButton nextGroup(4, &owner, &owner, IRectangle(10, 100, 90, 120),
                         IRadioButton::defaultStyle() | IControl::group);
  ICheckBox check(5, &owner, &owner, IRectangle(100, 10, 190, 30));
  // Selected before the recorder is attached, so this id is not among the recorded selections.
  nextGroup.select();
  SelectRecorder recorder;
  recorder.handleEventsFor(&owner);
  EXPECT_EQ(first.selectedIndex(), -1);
  EXPECT_EQ(nextGroup.selectedIndex(), 0);
  nexa::sim::pumpMessages();
  // The third button is clicked before the second, so that the second click has a selected
  // neighbour to clear.
  for (IRadioButton* clicked : {&third, &second}) {
    nexa::sim::click(nexa::sim::screenPoint(clicked->handle()));
    nexa::sim::pumpMessages();
  }
  // The index is that of the selected button within the group, counted from 0, whichever member is
  // asked: first reports 1 for second.
  EXPECT_EQ(first.selectedIndex(), 1);
  EXPECT_FALSE(third.isSelected()) << "cleared by its group";
  EXPECT_TRUE(second.isSelected());
  EXPECT_TRUE(nextGroup.isSelected()) << "another group";
  nexa::sim::click(nexa::sim::screenPoint(check.handle()));
  nexa::sim::pumpMessages();
  EXPECT_TRUE(check.isSelected());
  EXPECT_EQ(recorder.selections, (std::vector<unsigned long>{3, 2, 5}));
  EXPECT_EQ(second.sendEvent(WM_QUERYDLGCODE).asULong() & DLGC_RADIOBUTTON, DLGC_RADIOBUTTON);
  // select() sets the one button; click() chooses within the group.
  third.select();
  // Two buttons of one group are on at the same time here, which gives the click() below something
  // to clear.
  EXPECT_TRUE(second.isSelected() && third.isSelected());
  first.click();
  EXPECT_TRUE(first.isSelected());
  EXPECT_FALSE(second.isSelected() || third.isSelected());
  recorder.stopHandlingEventsFor(&owner);
}

}  // namespace
