// The menu handler against displays the scripted user drives: submenus lent
// and undone, highlighted items, ends, context-menu requests from button 2
// and the keyboard, deferred destruction of pop-up menus; and owner-drawn
// menu items, by their records and their pixels.
#include "evtfix.hpp"

#include <iaccel.hpp>
#include <iframe.hpp>
#include <imdihdr.hpp>
#include <imenubar.hpp>
#include <imenuhdr.hpp>
#include <ipopmenu.hpp>
#include <isubmenu.hpp>

#include <nexa/sim.h>

#include <memory>
#include <string>
#include <vector>

using namespace evtfix;

namespace {

// Drives menus through real messages and simulated input, then checks which callbacks came, in
// what order, and what was left in the menus. A fixture lends one owner window with a recording
// handler attached. Tests either play a gesture and pump the queue, or send the menu messages
// straight to the owner to reach sequences a gesture would not produce. The owner-drawn part first
// feeds bare item records to a handler without a window, then shows a menu and reads its pixels.
// The last test checks accelerator keys by the commands a frame receives.
constexpr unsigned long kPopUp = 7, kHolder = 1, kFirst = 11, kSecond = 12, kAdded = 99;

// Records each callback as "name id"; the answers are set by the test.
class RecordingHandler : public IMenuHandler {
public:
  // Tests compare the whole list, so a callback too many or out of order fails as surely as a
  // missing one. They clear it between steps.
  std::vector<std::string> calls;
  // With the defaults a submenu change is accepted, so it is undone at the end, while highlights
  // and context requests count as unhandled.
  bool keepSubmenus = true, answerHighlight = false, answerContext = false;
  IEventParameter2 contextParameter2;
  IPoint contextPosition;

protected:
  void note(const char* name, IMenuEvent& event)
  {
    calls.push_back(std::string(name) + " " + std::to_string(event.menuItemId()));
  }
  Boolean contextMenuRequest(IMenuEvent& event) override
  {
    note("context", event);
    contextParameter2 = event.parameter2();
    contextPosition = event.mousePosition();
    return answerContext;
  }
  // The item is added before the answer is given, whichever answer that is. So the presence of
  // kAdded tells whether the change was undone, not whether it was accepted.
  Boolean submenuOpening(IMenuEvent& event, ISubmenu& submenu) override
  {
    note("opening", event);
    submenu.addText(kAdded, "Added");
    return keepSubmenus;
  }
  Boolean itemHighlighted(IMenuEvent& event) override
  {
    note("highlighted", event);
    return answerHighlight;
  }
  // This and the two emphasis callbacks pass on the base class's answer, so recording them does
  // not change how the handler goes on.
  Boolean menuClosed(IMenuEvent& event) override
  {
    note("closed", event);
    return IMenuHandler::menuClosed(event);
  }
  Boolean setSourceEmphasis(IMenuEvent& event) override
  {
    note("setEmphasis", event);
    return IMenuHandler::setSourceEmphasis(event);
  }
  Boolean clearSourceEmphasis(IMenuEvent& event) override
  {
    note("clearEmphasis", event);
    return IMenuHandler::clearSourceEmphasis(event);
  }
};

// Counts instead of stopping at the first match, because two handlers may each have added an item
// with the same id to one submenu.
int countOf(HWND menu, USHORT id)
{
  int count = 0;
  for (const auto& item : nexa::sim::menuItems(menu))
    count += item.id == id;
  return count;
}

bool holds(HWND menu, USHORT id)
{
  return countOf(menu, id) != 0;
}

class MenuHandlerTest : public EventTest {
protected:
  void SetUp() override
  {
    EventTest::SetUp();
    owner = &makeWindow(HWND_DESKTOP, 100, 100, 200, 200);
    handler.handleEventsFor(owner);
  }
  // Takes things down in reverse: the handler leaves the owner while that window still exists, and
  // the menus made for the owner go before the base fixture cleans up. The context-menu key is put
  // back to Shift+F10, since a test here changes it.
  void TearDown() override
  {
    handler.stopHandlingEventsFor(owner);
    menus.clear();
    nexa::sim::setContextMenuKey(((KC_VIRTUALKEY | KC_SHIFT) << 16) | VK_F10);
    EventTest::TearDown();
  }

  // A pop-up menu of the owner: item 1 holds a submenu of 11 and 12.
  IPopUpMenu& popUp()
  {
    menus.push_back(std::make_unique<IPopUpMenu>(owner, kPopUp));
    IPopUpMenu& menu = *menus.back();
    // The submenu must exist under item 1 before the next line can add 11 and 12 to it by naming
    // that item.
    menu.addText(kHolder, "Holder").addSubmenu(kHolder);
    menu.addText(kFirst, "First", kHolder).addText(kSecond, "Second", kHolder);
    return menu;
  }
  // Relies on the holder being the first item added, as popUp() does; a menu built in another
  // order needs another index.
  HWND submenuOf(IPopUpMenu& menu) { return nexa::sim::menuItems(menu.handle())[0].submenu; }

  MRESULT send(ULONG msg, MPARAM mp1, MPARAM mp2) { return WinSendMsg(owner->handle(), msg, mp1, mp2); }

  IWindow* owner = nullptr;
  std::unique_ptr<RecordingHandler> recorder = std::make_unique<RecordingHandler>();
  // Bound to the object above, so the two members must stay in this order: members are initialized
  // as they are declared.
  RecordingHandler& handler = *recorder;
  std::vector<std::unique_ptr<IPopUpMenu>> menus;
};

using Calls = std::vector<std::string>;

TEST_F(MenuHandlerTest, AKeptSubmenuIsUndoneAsItCloses)
{
  IPopUpMenu& menu = popUp();
  const HWND submenu = submenuOf(menu);
  menu.show(IPoint(10, 150));
  RECTL holder{};
  WinSendMsg(menu.handle(), MM_QUERYITEMRECT, kHolder, reinterpret_cast<MPARAM>(&holder));
  // The rectangle is in the menu's own coordinates, which grow upwards, so the point lies 20 to
  // the right of and 3 above the item's lower left corner before it is turned into a screen point.
  nexa::sim::click(nexa::sim::screenPoint(menu.handle(), POINTL{holder.xLeft + 20, holder.yBottom + 3}));
  nexa::sim::pumpMessages();
  ASSERT_EQ(nexa::sim::shownMenu(), submenu);
  EXPECT_TRUE(holds(submenu, kAdded));
  ASSERT_TRUE(nexa::sim::chooseMenuItem(submenu, kFirst));
  nexa::sim::pumpMessages();
  // The pop-up itself opens, its holder item is highlighted as the pointer
  // comes onto it, and its submenu opens; the submenu closes, then the
  // pop-up: each change through a lent submenu is undone at its end. The
  // submenu has no window object, so only the pop-up clears the emphasis.
  EXPECT_EQ(handler.calls,
            (Calls{"opening 7", "highlighted 1", "opening 1", "closed 1", "closed 7", "clearEmphasis 7"}));
  EXPECT_FALSE(holds(submenu, kAdded));
  EXPECT_FALSE(holds(menu.handle(), kAdded));
}

// Two openings of the same submenu followed by two ends give one "opening" and one "closed": the
// inner pair is only counted. Undoing at the first end would take the added item away from a
// display still open.
TEST_F(MenuHandlerTest, NestedOpeningsAreSeenOnceAndUndoneAtTheLastEnd)
{
  IPopUpMenu& menu = popUp();
  const HWND submenu = submenuOf(menu);
  EXPECT_TRUE(send(WM_INITMENU, kHolder, submenu) == 0);
  EXPECT_TRUE(holds(submenu, kAdded));
  send(WM_INITMENU, kHolder, submenu);
  send(WM_MENUEND, kHolder, submenu);
  EXPECT_TRUE(holds(submenu, kAdded)) << "still open once";
  send(WM_MENUEND, kHolder, submenu);
  EXPECT_FALSE(holds(submenu, kAdded));
  EXPECT_EQ(handler.calls, (Calls{"opening 1", "closed 1"}));

  // Refused: the change made before answering stays, and nothing is undone.
  handler.keepSubmenus = false;
  handler.calls.clear();
  send(WM_INITMENU, kHolder, submenu);
  send(WM_INITMENU, kHolder, submenu);
  send(WM_MENUEND, kHolder, submenu);
  // A refused opening leaves no record, so the second one is offered again instead of being
  // counted as nested, and the first end is already reported.
  EXPECT_EQ(handler.calls, (Calls{"opening 1", "opening 1", "closed 1"}));
  EXPECT_TRUE(holds(submenu, kAdded));
}

// Two handlers change the same submenu, the first on behalf of a window that is destroyed before
// any end arrives. If its record still counted, the owner's opening would look nested and not be
// reported.
TEST_F(MenuHandlerTest, ARecordOfAWindowGoneSwallowsNothing)
{
  IPopUpMenu& menu = popUp();
  const HWND submenu = submenuOf(menu);
  IWindow& other = makeWindow();
  auto second = std::make_unique<RecordingHandler>();
  second->handleEventsFor(&other);
  WinSendMsg(other.handle(), WM_INITMENU, kHolder, submenu);  // its end never comes
  second->stopHandlingEventsFor(&other);
  WinDestroyWindow(other.handle());
  send(WM_INITMENU, kHolder, submenu);
  EXPECT_EQ(handler.calls, (Calls{"opening 1"}));
  send(WM_MENUEND, kHolder, submenu);
  // Two items 99 were added, one by each handler. The owner's end removes one, which leaves 1.
  EXPECT_EQ(countOf(submenu, kAdded), 1) << "its own change undone; the dropped record's stays";
}

TEST_F(MenuHandlerTest, HighlightedItemsAndTheirResult)
{
  IPopUpMenu& menu = popUp();
  const HWND submenu = submenuOf(menu);
  EXPECT_EQ(send(WM_MENUSELECT, 0xFFFF, submenu), 0u);
  EXPECT_TRUE(handler.calls.empty()) << "no item: not offered";
  EXPECT_EQ(send(WM_MENUSELECT, kSecond, submenu), 0u);
  handler.answerHighlight = true;
  // The callback's answer becomes the message result: false gave 0 above, true gives 1.
  EXPECT_EQ(send(WM_MENUSELECT, kSecond, submenu), 1u);
  EXPECT_EQ(handler.calls, (Calls{"highlighted 12", "highlighted 12"}));

  // The item is read through the menu window of the event.
  const IMenuEvent select(IEvent(owner->handle(), WM_MENUSELECT, (5u << 16) | kSecond, submenu));
  // The first parameter is (5 << 16) | 12; only its low word is the id, so the 5 must not show up
  // in it.
  EXPECT_EQ(select.menuItemId(), kSecond);
  EXPECT_EQ(select.menuItem().id(), kSecond);
  EXPECT_EQ(std::string(select.menuItem().text()), "Second");
  // With no menu window to read from, the event yields an item with id 0.
  EXPECT_EQ(IMenuEvent(IEvent(owner->handle(), WM_MENUEND, 0, 0)).menuItem().id(), 0u);
}

// The opening and end messages carry the id in the whole parameter, so 0x50010 comes back
// unchanged. A selection uses the low word, 0x10, and messages that name no menu item give 0.
TEST(MenuEvent, ItemIdByMessage)
{
  const struct {
    ULONG msg;
    MPARAM mp1;
    unsigned long id;
  } cases[] = {{WM_INITMENU, 0x50010, 0x50010}, {WM_MENUEND, 0x50010, 0x50010},
               {WM_MENUSELECT, 0x50010, 0x10},  {WM_COMMAND, 0x50010, 0},
               {WM_CONTEXTMENU, 0x50010, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(IMenuEvent(IEvent(IWindowHandle(0), c.msg, c.mp1, 0)).menuItemId(), c.id) << c.msg;
}

TEST_F(MenuHandlerTest, TheMenuBarKeepsItsEmphasisAPopUpClearsIt)
{
  IFrameWindow frame(IResourceId(30), nullptr, nullptr, IRectangle(IPoint(40, 300), ISize(400, 200)),
                     IFrameWindow::titleBar, "Menus");
  IMenuBar bar(&frame);
  IPopUpMenu& menu = popUp();
  // 0x8005 is 32773 in the recorded text. The end is reported for the bar as for the pop-up, but
  // only the pop-up's is followed by clearing the emphasis.
  send(WM_MENUEND, 0x8005, bar.handle());
  EXPECT_EQ(handler.calls, (Calls{"closed 32773"}));
  handler.calls.clear();
  send(WM_MENUEND, kPopUp, menu.handle());
  EXPECT_EQ(handler.calls, (Calls{"closed 7", "clearEmphasis 7"}));
}

TEST_F(MenuHandlerTest, AnAutomaticallyDeletedPopUpGoesOnlyWithItsPrivateMessage)
{
  // Kept out of the fixture's list on purpose: this object deletes itself, and a unique_ptr would
  // delete it a second time.
  auto* menu = new IPopUpMenu(owner, kPopUp);
  menu->addText(kFirst, "First");
  menu->setAutoDeleteObject();
  // Copied while the object lives, because the checks after its deletion can go only by the
  // handle.
  const IWindowHandle handle = menu->handle();
  menu->show(IPoint(10, 150));
  nexa::sim::startSpy(handle);
  ASSERT_TRUE(nexa::sim::chooseMenuItem(handle, kFirst));
  EXPECT_EQ(handler.calls.back(), "clearEmphasis 7") << "the display has ended";
  // Choosing the item has ended the display, but the object must outlast that message, since its
  // callbacks are still using it. It goes only when the queue is pumped below.
  EXPECT_EQ(IWindow::windowWithHandle(handle), menu) << "alive after WM_MENUEND";
  nexa::sim::pumpMessages();
  EXPECT_FALSE(WinIsWindow(0, handle));
  EXPECT_EQ(IWindow::windowWithHandle(handle), nullptr);
  bool privateMessage = false;
  for (const auto& m : nexa::sim::readSpy(handle))
    privateMessage |= m.msg == 0xFFE4;
  EXPECT_TRUE(privateMessage);
  nexa::sim::stopSpy(handle);
}

TEST_F(MenuHandlerTest, ButtonTwoAsksForAContextMenuAtThePointer)
{
  nexa::sim::click(nexa::sim::screenPoint(owner->handle(), POINTL{30, 40}), 2);
  nexa::sim::pumpMessages();
  EXPECT_EQ(handler.calls, (Calls{"context 0"}));
  EXPECT_EQ(handler.contextPosition, IPoint(30, 40));
  // 0 marks a request from the pointer; one from the keyboard carries 0x10000 here.
  EXPECT_EQ(handler.contextParameter2.asULong(), 0u);

  handler.answerContext = true;
  handler.calls.clear();
  // An accepted request returns 1 and goes on to set the emphasis. The refused one above recorded
  // the request alone.
  EXPECT_EQ(send(WM_CONTEXTMENU, 0, 0x10000), 1u);
  EXPECT_EQ(handler.calls, (Calls{"context 0", "setEmphasis 0"}));
}

// The setting holds the key's kind and shift flags in its high word and the key code in its low
// word. Each case after the first breaks one part of the match: an additional shift, another code,
// or a kind the key press does not have.
TEST_F(MenuHandlerTest, TheContextMenuKeyThroughMessageRetrieval)
{
  const LONG shiftF10 = ((KC_VIRTUALKEY | KC_SHIFT) << 16) | VK_F10;
  const struct {
    const char* what;
    LONG key;
    ULONG vk, flags;
    bool translated;
  } cases[] = {
      {"the key", shiftF10, VK_F10, KC_SHIFT, true},
      {"an extra shift", shiftF10, VK_F10, KC_SHIFT | KC_CTRL, false},
      {"another key", shiftF10, VK_F1, KC_SHIFT, false},
      {"no shared kind", ((KC_CHAR | KC_SHIFT) << 16) | VK_F10, VK_F10, KC_SHIFT, false},
  };
  // Keys go to the window with the focus, so without this the owner would see none of them.
  WinSetFocus(HWND_DESKTOP, owner->handle());
  for (const auto& c : cases) {
    nexa::sim::setContextMenuKey(c.key);
    handler.calls.clear();
    nexa::sim::keyDown(c.vk, 0, 0, c.flags);
    nexa::sim::pumpMessages();
    EXPECT_EQ(handler.calls.size(), c.translated ? 1u : 0u) << c.what;
    if (c.translated) {
      EXPECT_EQ(handler.contextParameter2.asULong(), 0x10000u) << "from the keyboard";
    }
    // Drops what the press recorded, so that the release is judged alone: it must ask for nothing,
    // even for the matching key.
    handler.calls.clear();
    nexa::sim::keyUp(c.vk, 0, 0, c.flags);
    nexa::sim::pumpMessages();
    EXPECT_TRUE(handler.calls.empty()) << c.what << ": a key release";
  }
}

// ---- Owner-drawn items ----

class DrawHandler : public IMenuDrawItemHandler {
public:
  using IMenuDrawItemHandler::dispatchHandlerEvent;
  bool answer = true;
  DrawFlag flags = 0;
  std::vector<std::string> calls;
  ISize size{60, 20};
  long color = 0xFF0000;

protected:
  // The size arrives as 1 by 1 whatever the record's rectangle holds. A refusal leaves it so, and
  // the caller must then not write it to the record.
  Boolean measureItem(IMenuDrawItemEvent&, ISize& measured) override
  {
    calls.push_back("measure");
    EXPECT_EQ(measured, ISize(1, 1));
    if (answer)
      measured = size;
    return answer;
  }
  Boolean drawItem(IMenuDrawItemEvent& event, DrawFlag& drawn) override
  {
    calls.push_back("draw");
    EXPECT_EQ(drawn, 0u);
    if (answer) {
      RECTL r = event.ownerItem()->rclItem;
      WinFillRect(event.ownerItem()->hps, &r, color);
    }
    // Set even when the answer is false, which lets the "draw refused" case show that the flags
    // are ignored then.
    drawn = flags;
    return answer;
  }
  Boolean drawHighlighted(IMenuDrawItemEvent&) override
  {
    calls.push_back("highlight");
    return answer;
  }
  Boolean drawUnhighlighted(IMenuDrawItemEvent&) override
  {
    calls.push_back("unhighlight");
    return answer;
  }
};

// The attributes left in the record tell the menu what it still has to draw. Flag 1 removes the
// check mark, 2 the disabled look and 4 the highlight from both fields, so 7 leaves just
// MIA_FRAMED, which no flag covers. A highlight or unhighlight that was handled clears MIA_HILITED
// from both; a refusal changes neither.
TEST(MenuDrawItem, RequestsAndWhatTheOwnerLeavesToTheMenu)
{
  // Given as both old and new attributes, so the highlight bit does not differ between them and
  // the request counts as a full drawing, not as a change of highlight.
  const ULONG all = MIA_CHECKED | MIA_HILITED | MIA_DISABLED | MIA_FRAMED;
  const struct {
    const char* what;
    ULONG msg, attribute, oldAttribute;
    bool answer;
    IMenuDrawItemHandler::DrawFlag flags;
    const char* call;
    ULONG attributeAfter, oldAttributeAfter;
    MRESULT result;
  } cases[] = {
      {"measure refused", WM_MEASUREITEM, 0, 0, false, 0, "measure", 0, 0, 0},
      {"draw refused", WM_DRAWITEM, all, all, false, 7, "draw", all, all, 0},
      {"draw, nothing else", WM_DRAWITEM, all, all, true, 0, "draw", all, all, 1},
      {"draw with check", WM_DRAWITEM, all, all, true, 1, "draw", all & ~MIA_CHECKED, all & ~MIA_CHECKED, 1},
      {"draw with disabled", WM_DRAWITEM, all, all, true, 2, "draw", all & ~MIA_DISABLED,
       all & ~MIA_DISABLED, 1},
      {"draw with highlight", WM_DRAWITEM, all, all, true, 4, "draw", all & ~MIA_HILITED,
       all & ~MIA_HILITED, 1},
      {"draw with all", WM_DRAWITEM, all, all, true, 7, "draw", MIA_FRAMED, MIA_FRAMED, 1},
      {"highlight", WM_DRAWITEM, MIA_HILITED | MIA_CHECKED, MIA_CHECKED, true, 0, "highlight",
       MIA_CHECKED, MIA_CHECKED, 1},
      {"unhighlight", WM_DRAWITEM, MIA_CHECKED, MIA_HILITED | MIA_CHECKED, true, 0, "unhighlight",
       MIA_CHECKED, MIA_CHECKED, 1},
      {"unhighlight refused", WM_DRAWITEM, 0, MIA_HILITED, false, 0, "unhighlight", 0, MIA_HILITED, 0},
  };
  for (const auto& c : cases) {
    DrawHandler handler;
    handler.answer = c.answer;
    handler.flags = c.flags;
    OWNERITEM record{};
    record.fsAttribute = c.attribute;
    record.fsAttributeOld = c.oldAttribute;
    // Four different values, so that a refused measuring that still wrote to the rectangle would
    // show: the right edge must stay 3.
    record.rclItem = {1, 2, 3, 4};
    IEvent event(IWindowHandle(0), c.msg, 0, reinterpret_cast<MPARAM>(&record));
    EXPECT_EQ(handler.dispatchHandlerEvent(event), c.answer) << c.what;
    EXPECT_EQ(handler.calls, (std::vector<std::string>{c.call})) << c.what;
    EXPECT_EQ(record.fsAttribute, c.attributeAfter) << c.what;
    EXPECT_EQ(record.fsAttributeOld, c.oldAttributeAfter) << c.what;
    EXPECT_EQ(event.result().asULong(), c.result) << c.what;
    if (c.msg == WM_MEASUREITEM) {
      EXPECT_EQ(record.rclItem.xRight, 3) << "untouched";
    }
  }

  DrawHandler handler;
  OWNERITEM record{};
  IEvent measure(IWindowHandle(0), WM_MEASUREITEM, 0, reinterpret_cast<MPARAM>(&record));
  EXPECT_TRUE(handler.dispatchHandlerEvent(measure));
  // The rectangle starts at 0, 0, so the size of 60 by 20 appears directly as its right and top
  // edges.
  EXPECT_EQ(record.rclItem.xRight, 60);
  EXPECT_EQ(record.rclItem.yTop, 20);

  record.fsAttribute = record.fsAttributeOld = MIA_DISABLED | MIA_CHECKED | MIA_FRAMED;
  const IMenuDrawItemEvent event(IEvent(IWindowHandle(0), WM_DRAWITEM, 0, reinterpret_cast<MPARAM>(&record)));
  EXPECT_TRUE(event.isItemDisabled() && event.isItemChecked() && event.isItemFramed());
  EXPECT_TRUE(event.isFullDraw());
  EXPECT_FALSE(event.isHighlighting() || event.isUnhighlighting());
}

TEST_F(MenuHandlerTest, AnOwnerDrawnItemIsMeasuredAndDrawnByItsOwner)
{
  DrawHandler drawer;
  // The handler is attached to the owner, not to the menu, because the requests to measure and
  // draw an item go to the menu's owner.
  drawer.handleEventsFor(owner);
  menus.push_back(std::make_unique<IPopUpMenu>(owner, kPopUp));
  IPopUpMenu& menu = *menus.back();
  IMenuItem item(kFirst);
  item.setOwnerDraw();
  menu.addItem(item).addText(kSecond, "Second");
  menu.show(IPoint(10, 150));
  nexa::sim::pumpMessages();
  ASSERT_FALSE(drawer.calls.empty());
  EXPECT_EQ(drawer.calls.front(), "measure") << "measured before the first drawing";

  RECTL r{};
  WinSendMsg(menu.handle(), MM_QUERYITEMRECT, kFirst, reinterpret_cast<MPARAM>(&r));
  // The owner asked for 20 and the menu adds 3 above and below, so the row is 26 high.
  EXPECT_EQ(r.yTop - r.yBottom, 20 + 2 * 3) << "the measured height and the row's padding";
  EXPECT_GE(r.xRight - r.xLeft, 60);
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(menu.handle(), image));
  const std::string png = testing::TempDir() + "menu_ownerdrawn.png";
  EXPECT_TRUE(nexa::sim::writeWindowPng(menu.handle(), png.c_str()));
  long red = 0;
  // Window coordinates count up from the bottom and image rows down from the top, so row y is read
  // at height - 1 - y.
  for (LONG y = r.yBottom; y < r.yTop; ++y)
    for (LONG x = r.xLeft; x < r.xRight; ++x)
      red += image.at(static_cast<ULONG>(x), image.height - 1 - static_cast<ULONG>(y)) == 0xFF0000u;
  // More than 80 percent must be red: for an item 60 wide and 26 high, over 1248 of its 1560
  // pixels. This leaves room for edges the owner does not paint.
  EXPECT_GT(red, (r.xRight - r.xLeft) * (r.yTop - r.yBottom) * 8 / 10) << "the owner's drawing";
  drawer.stopHandlingEventsFor(owner);
}

// ---- Accelerators ----

TEST_F(MenuHandlerTest, AnAcceleratorTableTurnsAKeyIntoACommand)
{
  IFrameWindow frame(IResourceId(30), nullptr, nullptr, IRectangle(IPoint(40, 300), ISize(400, 200)),
                     IFrameWindow::titleBar, "Keys");
  frame.show();
  // ACCELTABLE ends in an array of one entry, so the second entry is placed right behind it. The
  // count of 2 makes the system read on into it; the two members must stay adjacent and in this
  // order.
  struct {
    ACCELTABLE head;
    ACCEL more;
  } table{{2, 0, {{AF_VIRTUALKEY | AF_CONTROL, VK_F1, 301}}}, {AF_CHAR, 'q', 302}};
  IAccelerator accelerator(IAccelTblHandle(WinCreateAccelTable(hab, &table.head)), &frame);
  WinSetFocus(HWND_DESKTOP, frame.handle());
  nexa::sim::startSpy(frame.handle());
  nexa::sim::keyDown(VK_F1, 0, 0, KC_CTRL);
  nexa::sim::keyUp(VK_F1, 0, 0, KC_CTRL);
  // The capital letter must match the entry for 'q'. The next line presses F1 without Ctrl, which
  // matches no entry and must add no command.
  nexa::sim::keyDown(0, 'Q', 0, 0);
  nexa::sim::keyDown(VK_F1, 0, 0, 0);
  nexa::sim::pumpMessages();
  std::vector<std::pair<MPARAM, MPARAM>> commands;
  for (const auto& m : nexa::sim::readSpy(frame.handle()))
    if (m.msg == WM_COMMAND)
      commands.push_back({m.mp1, m.mp2});
  nexa::sim::stopSpy(frame.handle());
  // Exactly two commands: 301 from Ctrl+F1 and 302 from the letter, in the order typed. The key
  // release and the plain F1 yield none.
  EXPECT_EQ(commands, (std::vector<std::pair<MPARAM, MPARAM>>{{301, 3}, {302, 3}}));
}

}  // namespace
