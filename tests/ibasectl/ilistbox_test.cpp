// The list box: styles and the selection-style toggles, selecting all, the
// draw-item handler's dispatch and measuring, the pictures of plain and
// owner-drawn items, and a scripted user selecting in each selection mode.
#include "ctlfix.hpp"
#include "evtfix.hpp"

#include <ilistbox.hpp>
#include <inotihdr.hpp>

#include <nexa/gpi.h>

#include <set>
#include <string>
#include <vector>

using namespace evtfix;

namespace {

// itemPoint and inkInItem work out positions from these two heights, so lists they are used on
// must keep this item height. The owner-drawn list has items of 16 and is checked by other means.
constexpr LONG itemHeight = 20;
constexpr LONG listHeight = 160;

// Makes lists on one shared frame, which is both their parent and their owner, so their notices
// arrive there. Lists live until TearDown unless a test clears them sooner.
class ListBoxTest : public EventTest {
protected:
  void TearDown() override
  {
    nexa::sim::stopSpy(0);
    // The lists go before the base fixture clears up, while the frame they stand on still exists.
    lists.clear();
    EventTest::TearDown();
  }
  IWindow& frame()
  {
    // Created on first use and then shared by all lists of the test.
    if (!owner)
      owner = &makeWindow(HWND_DESKTOP, 0, 0, 400, 300);
    return *owner;
  }
  IListBox& list(const IListBox::Style& style = IListBox::defaultStyle(),
                 std::initializer_list<const char*> items = {})
  {
    // The vector holds pointers, so references returned earlier stay valid when it grows; they end
    // with lists.clear().
    lists.push_back(std::make_unique<IListBox>(5, &frame(), &frame(),
                                               IRectangle(10, 10, 210, 10 + listHeight), style));
    IListBox& made = *lists.back();
    for (const char* item : items)
      made.addAsLast(item);
    // Fixes the row height whatever the font, which is what makes the computed click points hit
    // the right items.
    made.setHeight(itemHeight);
    return made;
  }
  // The screen point in the middle of item `index` (the list shows from its top).
  static POINTL itemPoint(const IListBox& list, unsigned long index)
  {
    // Window coordinates count upwards from the bottom, while items run down from the top, hence
    // the subtraction; the 1 is the border. For item 3: 160 - 1 - 60 - 10 = 89. It holds only
    // while the list is not scrolled.
    return nexa::sim::screenPoint(
        list.handle(), {50, listHeight - 1 - itemHeight * static_cast<LONG>(index) - itemHeight / 2});
  }
  static std::set<unsigned long> selected(const IListBox& list)
  {
    std::set<unsigned long> found;
    for (unsigned long i = 0; i < list.count(); ++i)
      if (list.isSelected(i))
        found.insert(i);
    return found;
  }

  // Not deleted here; the fixture keeps only the address of the window makeWindow returned.
  IWindow* owner = nullptr;
  std::vector<std::unique_ptr<IListBox>> lists;
};

TEST_F(ListBoxTest, TheStyleReachesTheWindowUnchanged)
{
  IListBox& plain = list(IListBox::classDefaultStyle);
  // The low digit C is LS_HORZSCROLL (8) plus LS_NOADJUSTPOS (4), and the top bit is WS_VISIBLE.
  // The queries below must agree with these bits.
  EXPECT_EQ(WinQueryWindowULong(plain.handle(), QWL_STYLE), 0x8000000Cu);
  EXPECT_TRUE(plain.isHorizontalScroll());
  EXPECT_TRUE(plain.isNoAdjustPosition());
  EXPECT_FALSE(plain.isMultipleSelect());
  plain.enableOwnerDraw();
  EXPECT_TRUE(plain.isOwnerDraw());
  plain.disableOwnerDraw();
  // Turning owner drawing on and off again must restore the exact style, touching no neighbouring
  // bit.
  EXPECT_EQ(WinQueryWindowULong(plain.handle(), QWL_STYLE), 0x8000000Cu);
  expectLibraryError([] { IListBox orphan(5, nullptr, nullptr, IRectangle()); }, 1, "ilistbox",
                     "IListBox::IListBox(unsigned long,IWindow*,IWindow*,const IRectangle&,"
                     "const Style&)");
  expectLibraryError([&] { plain.color(IListBox::ColorArea(5)); }, 39, "ilistbox",
                     "IListBox::color(ColorArea) const");
}

TEST_F(ListBoxTest, TurningExtendedSelectionOffDeselectsEverything)
{
  IListBox& extended = list(IListBox::extendedSelect, {"a", "b", "c"});
  extended.select(0).select(2);
  EXPECT_EQ(extended.numberOfSelections(), 2u);
  // Afterwards the list allows one selection at most, so the two items selected above cannot both
  // stay. Both the multiple and the extended bit are cleared, not just the latter.
  extended.disableExtendedSelect();
  EXPECT_EQ(extended.numberOfSelections(), 0u);
  EXPECT_EQ(WinQueryWindowULong(extended.handle(), QWL_STYLE) & (LS_MULTIPLESEL | LS_EXTENDEDSEL), 0u);
}

TEST_F(ListBoxTest, SelectAllSelectsEachItemAndSendsNothingForAnEmptyList)
{
  IListBox& empty = list(IListBox::multipleSelect);
  // Started after the list is filled and sized, so that only the messages of selectAll() are
  // looked at.
  nexa::sim::startSpy(empty.handle());
  empty.selectAll();
  for (const auto& m : nexa::sim::readSpy(empty.handle()))
    EXPECT_NE(m.msg, LM_SELECTITEM);
  empty.addAsLast("a");
  empty.addAsLast("b");
  empty.selectAll();
  EXPECT_EQ(selected(empty), (std::set<unsigned long>{0, 1}));
}

TEST_F(ListBoxTest, ARefusedItemHeightRaises)
{
  IListBox& plain = list();
  expectNamedError<IAccessError>([&] { plain.setHeight(0); }, "LM_SETITEMHEIGHT");
}

// ---- The draw-item handler ----

class RecordingDrawHandler : public IListBoxDrawItemHandler {
public:
  // What each callback returns, letting a test play a handler that did the work or one that
  // declined.
  Boolean answer = false;
  unsigned long flags = 0;
  // The last callback run; it stays empty when the dispatch calls none of the three drawing
  // callbacks.
  std::string called;
  unsigned short height = 1;

  // Lets a test pass in a hand-made event and see the answer directly, without attaching the
  // handler to a window.
  Boolean dispatch(IEvent& event) { return dispatchHandlerEvent(event); }

protected:
  Boolean setItemHeight(unsigned short& itemHeight) override
  {
    // Set even when the answer is false; the measuring test depends on this.
    itemHeight = height;
    return answer;
  }
  Boolean drawItem(IListBoxDrawItemEvent&, unsigned long& drawFlags) override
  {
    called = "draw";
    drawFlags = flags;
    return answer;
  }
  Boolean highlightItem(IListBoxDrawItemEvent&) override
  {
    called = "highlight";
    return answer;
  }
  Boolean unhighlightItem(IListBoxDrawItemEvent&) override
  {
    called = "unhighlight";
    return answer;
  }
};

TEST_F(ListBoxTest, TheDrawItemDispatchTellsRequestsApart)
{
  // One request and its outcome: the record's states going in, what the callback answers, then
  // which callback ran, whether the event counts as handled, and the states left for the list to
  // act on.
  struct Case {
    ULONG state, oldState;
    bool answer;
    unsigned long flags;
    const char* called;
    bool handled;
    ULONG stateAfter, oldStateAfter;
  };
  const unsigned long drawn = IListBoxDrawItemHandler::selectionDrawn;
  // Equal states ask for a full draw, 0 to 1 for a highlight and 1 to 0 for its removal; 2 after 1
  // fits none, so no callback runs. States cleared to 0 tell the list to add no emphasis of its
  // own. So a draw of {1, 1} with selectionDrawn ends as {0, 0}, but without the flag it stays {1,
  // 1} and the list still shows the selection.
  const Case cases[] = {
      {1, 1, true, drawn, "draw", true, 0, 0},   // selected, its selection drawn
      {1, 1, true, 0, "draw", true, 1, 1},       // the list adds the emphasis
      {0, 0, true, drawn, "draw", true, 0, 0},   // unselected: nothing to take away
      {1, 1, false, drawn, "draw", false, 1, 1},
      {2, 1, true, drawn, "", false, 2, 1},      // changed, yet neither a highlight nor the reverse
      {1, 0, true, 0, "highlight", true, 0, 0},
      {1, 0, false, 0, "highlight", false, 1, 0},
      {0, 1, true, 0, "unhighlight", true, 0, 0},
      {0, 1, false, 0, "unhighlight", false, 0, 1},
  };
  for (const Case& c : cases) {
    RecordingDrawHandler handler;
    handler.answer = c.answer;
    handler.flags = c.flags;
    // The event carries only the address of this record, and the dispatch writes the new states
    // back through it, so it has to outlive the call.
    OWNERITEM record{};
    record.fsState = c.state;
    record.fsStateOld = c.oldState;
    IEvent event(IWindowHandle(frame().handle()), WM_DRAWITEM, 5,
                 reinterpret_cast<std::uintptr_t>(&record));
    // A value the handler does not produce, so an untouched result can be told from an answer: 7
    // stays when the event is not handled, and 1 replaces it when it is.
    event.setResult(7);
    EXPECT_EQ(static_cast<bool>(handler.dispatch(event)), c.handled) << c.state << c.oldState;
    EXPECT_EQ(handler.called, c.called);
    EXPECT_EQ(event.result().asULong(), c.handled ? 1u : 7u);
    EXPECT_EQ(record.fsState, c.stateAfter) << c.state << c.oldState << c.answer;
    EXPECT_EQ(record.fsStateOld, c.oldStateAfter);
  }
}

TEST_F(ListBoxTest, MeasuringAnswersTheHeightWhateverTheCallbackAnswers)
{
  RecordingDrawHandler handler;
  IEvent measure(IWindowHandle(frame().handle()), WM_MEASUREITEM, 5, 0);
  // The callback answers false and the event goes on, yet the height of 1 it set is already the
  // result.
  EXPECT_FALSE(handler.dispatch(measure));
  EXPECT_EQ(measure.result().asULong(), 1u);
  handler.height = 24;
  handler.answer = true;
  // The same event is used again, so the 24 must overwrite the 1 from the first pass.
  EXPECT_TRUE(handler.dispatch(measure));
  EXPECT_EQ(measure.result().asULong(), 24u);
  // A message that is neither a draw nor a measure request passes through unhandled.
  IEvent other(IWindowHandle(frame().handle()), WM_PAINT, 0, 0);
  EXPECT_FALSE(handler.dispatch(other));
}

// ---- Pictures ----

ULONG sysRgb(LONG index)
{
  // Asks for the colour in use rather than assuming one, in the form the image's pixels have.
  return static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, index, 0));
}

// The pixels of colour `rgb` in the band of item `index` of the image of the list.
long inkInItem(const nexa::sim::Image& image, unsigned long index, ULONG rgb)
{
  long count = 0;
  // Item 1 starts at row 21 and its band ends before row 41.
  const ULONG top = 1 + itemHeight * index;  // below the border, rows top first
  // The second condition keeps the scan inside the image when a band reaches past its end.
  for (ULONG y = top; y < top + itemHeight && y < image.height; ++y)
    for (ULONG x = 1; x + 1 < image.width; ++x)
      count += image.at(x, y) == rgb;
  return count;
}

TEST_F(ListBoxTest, ItemsShowTheirTextAndTheSelectionItsHighlight)
{
  IListBox& plain = list(IListBox::defaultStyle(), {"first", "second", "third"});
  plain.select(1);
  const nexa::sim::Image image = ctlfix::shown(plain.handle());
  const ULONG text = sysRgb(SYSCLR_WINDOWTEXT), highlight = sysRgb(SYSCLR_HILITEBACKGROUND);
  const ULONG highlightText = sysRgb(SYSCLR_HILITEFOREGROUND);
  EXPECT_GT(inkInItem(image, 0, text), 10);
  EXPECT_EQ(inkInItem(image, 0, highlight), 0);
  EXPECT_GT(inkInItem(image, 1, highlight), 100);
  EXPECT_GT(inkInItem(image, 1, highlightText), 10);
  // Index 3 would be a fourth item: its band must hold no text at all.
  EXPECT_EQ(inkInItem(image, 3, text), 0);  // no fourth item
}

// Paints item n in colour n of the table; a selected item in green, with
// its selection drawn, except where `leaveEmphasis` asks the list for it.
class ColourDrawer : public IListBoxDrawItemHandler {
public:
  // When set, a selected item is painted in its normal colour and the flag is left off, so the
  // list adds its own emphasis.
  bool leaveEmphasis = false;
  std::vector<unsigned long> drawnItems;

protected:
  Boolean setItemHeight(unsigned short& height) override
  {
    height = 16;
    return true;
  }
  Boolean drawItem(IListBoxDrawItemEvent& event, unsigned long& drawFlags) override
  {
    static const LONG colours[] = {CLR_RED, CLR_BLUE, CLR_YELLOW};
    drawnItems.push_back(event.itemId());
    // A copy, because WinFillRect takes the address of a RECTL.
    RECTL rect = event.itemRect().asRECTL();
    const bool ownSelection = event.isSelected() && !leaveEmphasis;
    WinFillRect(event.itemPresSpaceHandle(), &rect,
                ownSelection ? CLR_GREEN : colours[event.itemId() % 3]);
    // Reported only when the green was really painted. Otherwise the list would either add its
    // emphasis on top of the green or leave a selection invisible.
    if (ownSelection)
      drawFlags |= selectionDrawn;
    return true;
  }
};

TEST_F(ListBoxTest, AnOwnerDrawnListIsPaintedByItsHandler)
{
  // Built without list(), which would set the height to 20; here the 16 the handler measures must
  // decide where the items go.
  lists.push_back(std::make_unique<IListBox>(5, &frame(), &frame(),
                                             IRectangle(10, 10, 210, 10 + listHeight),
                                             IListBox::defaultStyle() | IListBox::ownerDraw));
  IListBox& drawn = *lists.back();
  ColourDrawer drawer;
  // Attached before the first item is added, so it is there to answer when the list asks for the
  // height.
  drawer.handleEventsFor(&drawn);
  for (const char* item : {"a", "b", "c"})
    drawn.addAsLast(item);
  drawn.select(1);
  nexa::sim::Image image = ctlfix::shown(drawn.handle());
  // The measured height of 16 places the items.
  const ctlfix::Box red = ctlfix::inkBox(image, 0xFF0000), green = ctlfix::inkBox(image, 0x00FF00);
  const ctlfix::Box yellow = ctlfix::inkBox(image, 0xFFFF00);
  // Below the border of 1, items of 16 start at rows 1, 17 and 33.
  EXPECT_EQ(red.top, 1);
  EXPECT_EQ(red.bottom - red.top, 16);
  EXPECT_EQ(green.top, 17);
  EXPECT_EQ(yellow.top, 33);
  EXPECT_EQ(ctlfix::inkBox(image, 0x0000FF).count, 0);  // item 1 is selected: green

  // Left to the list, the selection emphasis inverts the item.
  drawn.deselect(1);
  // Switched while item 1 is deselected, so the next select() draws it under the new rule from the
  // start.
  drawer.leaveEmphasis = true;
  drawn.select(1);
  image = ctlfix::shown(drawn.handle());
  // Inverting blue (0x0000FF) gives 0xFFFF00, the same yellow as item 2. The yellow box therefore
  // spans both items, and its top moves from 33 up to 17.
  EXPECT_EQ(ctlfix::inkBox(image, 0xFFFF00).top, 17)  // blue inverted
      << ctlfix::inkBox(image, 0x0000FF).top << " " << ctlfix::inkBox(image, 0x00FF00).top;
  // The drawer is a local and ends with the test body, whereas the list lives until TearDown, so
  // it has to be detached here.
  drawer.stopHandlingEventsFor(&drawn);
}

// ---- The scripted user ----

class SelectRecorder : public ISelectHandler {
public:
  // Notification codes in order of arrival: 1 for a selection, 5 for Enter or a double click.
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

TEST_F(ListBoxTest, TheUserSelectsInEachSelectionMode)
{
  struct Click {
    unsigned long item;
    ULONG key;  // held down during the click: VK_SHIFT, VK_CTRL or 0
  };
  struct Case {
    const char* mode;
    IListBox::Style style;
    std::vector<Click> clicks;
    std::set<unsigned long> selected;
  };
  // Clicks run from left to right. With multiple selection each click toggles, so the two on item
  // 4 cancel out. With extended selection, Shift takes the range from the last plain click, 1 to
  // 3; Ctrl then removes 2 alone, while a plain click drops everything and starts anew with 4.
  const Case cases[] = {
      {"single", IListBox::Style(), {{1, 0}, {3, 0}}, {3}},
      {"multiple", IListBox::multipleSelect, {{1, 0}, {3, 0}, {4, 0}, {4, 0}}, {1, 3}},
      {"extended", IListBox::extendedSelect, {{1, 0}, {3, VK_SHIFT}}, {1, 2, 3}},
      {"extended toggle", IListBox::extendedSelect, {{1, 0}, {3, VK_SHIFT}, {2, VK_CTRL}}, {1, 3}},
      {"extended restart", IListBox::extendedSelect, {{1, 0}, {3, VK_SHIFT}, {4, 0}}, {4}},
  };
  for (const Case& c : cases) {
    // Visibility is added because IListBox::Style() has no bits set, and a hidden list would
    // receive no clicks.
    IListBox& chosen = list(c.style | IWindow::visible, {"a", "b", "c", "d", "e"});
    SelectRecorder recorder;
    // A list notifies its owner, so the recorder listens at the frame and not at the list.
    recorder.handleEventsFor(&frame());
    for (const Click& click : c.clicks) {
      if (click.key)
        nexa::sim::keyDown(click.key);
      nexa::sim::click(itemPoint(chosen, click.item));
      // Handled before the key is released, so the list still finds Shift or Ctrl down when it
      // processes the click.
      nexa::sim::pumpMessages();
      if (click.key)
        nexa::sim::keyUp(click.key);
    }
    nexa::sim::pressKey(VK_NEWLINE, '\r');
    nexa::sim::pumpMessages();
    EXPECT_EQ(selected(chosen), c.selected) << c.mode;
    // Stops before front() and back() are called on an empty vector.
    ASSERT_FALSE(recorder.codes.empty());
    EXPECT_EQ(recorder.codes.front(), 1u) << c.mode;
    EXPECT_EQ(recorder.codes.back(), 5u) << c.mode;
    recorder.stopHandlingEventsFor(&frame());
    // The next list takes the same rectangle; the old one would otherwise lie in the way of its
    // clicks.
    lists.clear();
  }
}

TEST_F(ListBoxTest, TheUsersKeysMoveTheSelectionAndChoose)
{
  IListBox& chosen = list(IListBox::defaultStyle(), {"a", "b", "c"});
  SelectRecorder recorder;
  recorder.handleEventsFor(&frame());
  // Selects item 0 and gives the list the focus, which the key presses need.
  nexa::sim::click(itemPoint(chosen, 0));
  nexa::sim::pumpMessages();
  nexa::sim::pressKey(VK_DOWN);
  nexa::sim::pressKey(VK_DOWN);
  nexa::sim::pressKey(VK_DOWN);  // stays on the last item
  nexa::sim::pressKey(VK_NEWLINE, '\r');
  nexa::sim::pumpMessages();
  // Three presses from item 0 go 1, 2, 2: no wrapping round to the top.
  EXPECT_EQ(selected(chosen), std::set<unsigned long>{2});
  EXPECT_EQ(recorder.codes.back(), 5u);
  // Leaves only the codes of the double click for the exact comparison below.
  recorder.codes.clear();
  nexa::sim::doubleClick(itemPoint(chosen, 1));
  nexa::sim::pumpMessages();
  EXPECT_EQ(selected(chosen), std::set<unsigned long>{1});
  // A double click reports one selection followed by one choice, and no second selection in
  // between.
  EXPECT_EQ(recorder.codes, (std::vector<unsigned long>{1, 5}));
  recorder.stopHandlingEventsFor(&frame());
}

}  // namespace
