// The combo box: creation and style translation, its kinds and showing the
// list, IShowListHandler, the minimum size, and a scripted user choosing
// from a drop-down list and typing into the entry part.
#include "ctlfix.hpp"
#include "evtfix.hpp"

#include <icombobx.hpp>
#include <ilistbox.hpp>
#include <inotihdr.hpp>
#include <iwcname.hpp>

#include <string>
#include <vector>

using namespace evtfix;

namespace {

constexpr const char* signatureOfCreate =
    "IComboBox::IComboBox(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)";

class ComboBoxTest : public EventTest {
protected:
  // The vector is emptied by hand because, as a member, it would outlive this call: the combo
  // boxes have to be destroyed before the base class does its own clearing up, since they hold the
  // frame as parent and owner.
  void TearDown() override
  {
    nexa::sim::stopSpy(0);
    combos.clear();
    EventTest::TearDown();
  }
  IWindow& frame()
  {
    if (!owner)
      owner = &makeWindow(HWND_DESKTOP, 0, 300, 400, 300);
    return *owner;
  }
  IComboBox& combo(const IComboBox::Style& style = IComboBox::defaultStyle(), unsigned long id = 5)
  {
    // The elements are pointers so that a returned reference stays good when the vector grows; it
    // ends with combos.clear(). When the constructor throws, nothing has been pushed yet and the
    // vector is as before.
    combos.push_back(std::make_unique<IComboBox>(id, &frame(), &frame(),
                                                 IRectangle(10, 10, 210, 210), style));
    return *combos.back();
  }
  // Needs a spy already started on the window. Reading does not use the records up, so one run can
  // be asked about several messages.
  static bool received(const IWindow& window, ULONG msg)
  {
    for (const auto& m : nexa::sim::readSpy(window.handle()))
      if (m.msg == msg)
        return true;
    return false;
  }
  // The dropped-down list: a list-box window owned by the combo box.
  static HWND listOf(const IComboBox& box)
  {
    HWND found = 0;
    // The list is looked for among the desktop's children because it is not a child of the combo
    // box; the owner is what connects the two. Zero means that no such window was found.
    HENUM windows = WinBeginEnumWindows(HWND_DESKTOP);
    while (HWND next = WinGetNextWindow(windows))
      if (WinQueryWindow(next, QW_OWNER) == box.handle() &&
          IWindowClassName(next) == WC_LISTBOX)
        found = next;
    WinEndEnumWindows(windows);
    return found;
  }

  IWindow* owner = nullptr;
  std::vector<std::unique_ptr<IComboBox>> combos;
};

TEST_F(ComboBoxTest, CreationTranslatesTheStyleAndWantsAType)
{
  EXPECT_EQ(WinQueryWindowULong(combo(IComboBox::classDefaultStyle).handle(), QWL_STYLE),
            0x80000001u);
  const ULONG mixed = WinQueryWindowULong(
      combo(IComboBox::dropDownType | IComboBox::mixedData).handle(), QWL_STYLE);
  EXPECT_EQ(mixed & 0x7000u, 0x3000u);

  // Counted after the two creations above, which have already made the frame; made later, it would
  // look like a window left over from a refused creation.
  const ULONG windows = nexa::sim::liveWindowCount();
  expectLibraryError([&] { combo(IComboBox::Style(IComboBox::anyData)); }, 1, "icombobx",
                     signatureOfCreate);
  expectLibraryError([] { IComboBox orphan(5, nullptr, nullptr, IRectangle()); }, 1, "icombobx",
                     signatureOfCreate);
  EXPECT_EQ(nexa::sim::liveWindowCount(), windows);
  try {
    combo(IComboBox::Style(IComboBox::anyData));
  } catch (const IInvalidParameter& e) {
    EXPECT_NE(std::string(e.text()).find("(style & (simpleType | dropDownType | dropDownListType)) !=0"),
              std::string::npos);
  }
}

TEST_F(ComboBoxTest, TheTypeDecidesWhetherTheListIsShownOnRequest)
{
  struct Case {
    unsigned long bits;
    IComboBox::ControlType type;
  };
  // Two type bits together count as simple for both pairs given here: 0x2 | 0x4 does not include
  // the simple bit 0x1 and still gives simple.
  const Case cases[] = {
      {0x1, IComboBox::simple},
      {0x2, IComboBox::dropDown},
      {0x4, IComboBox::dropDownList},
      {0x2 | 0x4, IComboBox::simple},
      {0x1 | 0x2, IComboBox::simple},
  };
  for (const Case& c : cases) {
    IComboBox& box = combo(IComboBox::Style(c.bits) | IWindow::visible);
    EXPECT_EQ(box.type(), c.type) << c.bits;
    nexa::sim::startSpy(box.handle());
    // A simple box answers for its list without asking the window: showList and isListShowing send
    // neither message, and hideList leaves the list showing. The two drop-down kinds send both.
    const bool showsAlways = c.type == IComboBox::simple;
    EXPECT_EQ(static_cast<bool>(box.isListShowing()), showsAlways) << c.bits;
    box.showList();
    EXPECT_TRUE(box.isListShowing()) << c.bits;
    EXPECT_EQ(received(box, CBM_SHOWLIST), !showsAlways) << c.bits;
    EXPECT_EQ(received(box, CBM_ISLISTSHOWING), !showsAlways) << c.bits;
    box.hideList();
    EXPECT_EQ(static_cast<bool>(box.isListShowing()), showsAlways) << c.bits;
    nexa::sim::stopSpy(box.handle());
    combos.clear();
  }
}

class ShowListRecorder : public IShowListHandler {
public:
  bool answer = true;
  std::vector<unsigned long> shown;

protected:
  Boolean listShown(IControlEvent& event) override
  {
    shown.push_back(event.controlId());
    // The result is set in both cases, but it becomes the reply to the message just when the
    // handler returns true: 7 with answer true, 0 with answer false.
    event.setResult(7);
    return answer;
  }
};

TEST_F(ComboBoxTest, TheShowListHandlerHearsOnlyComboBoxes)
{
  IComboBox& box = combo(IComboBox::dropDownType | IWindow::visible, 5);
  IListBox list(6, &frame(), &frame(), IRectangle(220, 10, 300, 100));
  ShowListRecorder recorder;
  // The handler sits on the frame, not on the combo box, because a control sends WM_CONTROL to its
  // owner.
  recorder.handleEventsFor(&frame());
  const HWND owner = frame().handle();
  // The first parameter carries the control id in its low half and the notification code in its
  // high half. The list box's message and the one with another code get 0 and leave no record,
  // which is why a single 5 is expected.
  EXPECT_EQ(WinSendMsg(owner, WM_CONTROL, 5 | (CBN_SHOWLIST << 16), box.handle()), 7u);
  EXPECT_EQ(WinSendMsg(owner, WM_CONTROL, 6 | (CBN_SHOWLIST << 16), list.handle()), 0u);
  EXPECT_EQ(WinSendMsg(owner, WM_CONTROL, 5 | (CBN_LBSELECT << 16), box.handle()), 0u);
  EXPECT_EQ(recorder.shown, std::vector<unsigned long>{5});
  recorder.answer = false;
  EXPECT_EQ(WinSendMsg(owner, WM_CONTROL, 5 | (CBN_SHOWLIST << 16), box.handle()), 0u);
  // The combo box tells its owner before its list drops down.
  recorder.answer = true;
  recorder.shown.clear();
  box.showList();
  EXPECT_EQ(recorder.shown, std::vector<unsigned long>{5});
  // The recorder is a local that dies before the frame, so it has to be detached first.
  recorder.stopHandlingEventsFor(&frame());
}

TEST_F(ComboBoxTest, TheMinimumSizeIsFiveEntryFieldsTall)
{
  IComboBox& box = combo(IComboBox::simpleType | IWindow::visible);
  IEntryField field(7, &frame(), &frame(), IRectangle(220, 10, 300, 40),
                    IEntryField::Style(IEntryField::autoScroll));
  const ISize entry = field.minimumSize();
  // The limits are compared first because an entry field's minimum width follows its limit; with
  // unequal limits the size comparison would mean nothing.
  EXPECT_EQ(box.limit(), field.limit());
  EXPECT_EQ(box.minimumSize(), ISize(entry.width(), entry.height() * 5));
}

class Recorder : public ISelectHandler {
public:
  std::vector<unsigned long> codes;

protected:
  Boolean selected(IControlEvent& event) override
  {
    codes.push_back(event.notifyCode());
    return true;
  }
  Boolean enter(IControlEvent& event) override
  {
    codes.push_back(event.notifyCode());
    return true;
  }
};

class EditRecorder : public IEditHandler {
public:
  int edits = 0;

protected:
  Boolean edit(IControlEvent& event) override
  {
    edits += event.notifyCode() == CBN_EFCHANGE;
    return true;
  }
};

TEST_F(ComboBoxTest, TheUserChoosesFromADropDownList)
{
  IComboBox& box = combo(IComboBox::dropDownListType | IWindow::visible);
  for (const char* item : {"red", "green", "blue"})
    box.addAsLast(item);
  WinSendMsg(box.handle(), LM_SETITEMHEIGHT, 20, 0);
  Recorder selections;
  selections.handleEventsFor(&frame());
  ShowListRecorder shows;
  shows.handleEventsFor(&frame());

  const RECTL rect = IRectangle(0, 0, 200, 200).asRECTL();
  // The box is 200 by 200 and y grows upwards, so this is (196, 196), in the top right corner
  // where the drop-down button is.
  nexa::sim::click(nexa::sim::screenPoint(box.handle(), {rect.xRight - 4, rect.yTop - 4}));
  nexa::sim::pumpMessages();
  ASSERT_TRUE(box.isListShowing());
  EXPECT_EQ(shows.shown.size(), 1u);
  const HWND list = listOf(box);
  ASSERT_NE(list, 0u);
  RECTL listRect{};
  WinQueryWindowRect(list, &listRect);
  // Down from the top: 1 for the edge, 20 for item 0, 10 to the middle of item 1. With a top of
  // 100 that is y = 69, inside item 1's 59 to 79.
  nexa::sim::click(nexa::sim::screenPoint(list, {20, listRect.yTop - 1 - 20 - 10}));  // item 1
  nexa::sim::pumpMessages();

  EXPECT_EQ(std::string(box.text()), "green");
  EXPECT_EQ(box.selection(), 1);
  EXPECT_FALSE(box.isListShowing());
  EXPECT_EQ(selections.codes, std::vector<unsigned long>{CBN_LBSELECT});
  EXPECT_TRUE(box.isReadOnly());  // the entry part shows the selection only
  selections.stopHandlingEventsFor(&frame());
  shows.stopHandlingEventsFor(&frame());
}

TEST_F(ComboBoxTest, TheUserTypesIntoTheEntryPartAndChoosesWithEnter)
{
  IComboBox& box = combo(IComboBox::dropDownType | IWindow::visible);
  box.addAsLast("one");
  box.addAsLast("two");
  EditRecorder edits;
  edits.handleEventsFor(&frame());
  Recorder selections;
  selections.handleEventsFor(&frame());
  // A height of 190 out of 200 falls in the entry part at the top; the click gives it the focus
  // that the typed text needs.
  nexa::sim::click(nexa::sim::screenPoint(box.handle(), {20, 190}));
  nexa::sim::pumpMessages();
  nexa::sim::typeText("ab");
  nexa::sim::pumpMessages();
  EXPECT_EQ(std::string(box.text()), "ab");
  EXPECT_EQ(edits.edits, 2);
  EXPECT_FALSE(box.IEntryField::isEmpty());
  EXPECT_FALSE(box.isEmpty());

  nexa::sim::pressKey(VK_DOWN);  // the arrows walk the list
  nexa::sim::pressKey(VK_NEWLINE, '\r');
  nexa::sim::pumpMessages();
  EXPECT_EQ(std::string(box.text()), "one");
  // Nothing was selected, so Down takes item 0 and reports CBN_LBSELECT; Enter then confirms it
  // with CBN_ENTER. The item's text has replaced the typed one.
  EXPECT_EQ(selections.codes, (std::vector<unsigned long>{CBN_LBSELECT, CBN_ENTER}));
  edits.stopHandlingEventsFor(&frame());
  selections.stopHandlingEventsFor(&frame());
}

TEST_F(ComboBoxTest, ASimpleComboBoxShowsItsItemsBelowTheEntryPart)
{
  IComboBox& box = combo(IComboBox::simpleType | IWindow::visible);
  box.addAsLast("first");
  box.select(0);
  const nexa::sim::Image image = ctlfix::shown(box.handle());
  // The selected item is found by its highlight colour, so it has to be selected before the
  // picture is taken.
  const ULONG highlight = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_HILITEBACKGROUND, 0));
  const ctlfix::Box selected = ctlfix::inkBox(image, highlight);
  ASSERT_FALSE(selected.empty());
  EXPECT_GT(selected.top, 15);  // below the entry part
  EXPECT_EQ(std::string(box.text()), "first");
}

}  // namespace
