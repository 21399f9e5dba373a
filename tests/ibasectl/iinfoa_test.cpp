// The info area: its place below a frame's client, the texts it shows for
// the menu items the user moves through (by string offset, disabled and
// missing), closing submenus, its resource library and its end.
#include "ctlfix.hpp"

#include <iapp.hpp>
#include <iframe.hpp>
#include <iinfoa.hpp>
#include <ireslib.hpp>

#include <nexa/sim.h>

#include <functional>
#include <memory>
#include <string>

using namespace evtfix;
using namespace ctlfix;

namespace {

// The frame's id names its menu bar in the test resources: items 5 (Open),
// 6 (Save, disabled) and 7 (Edit), whose submenu holds 8, 9 (no string),
// and the submenus 10 (with 11) and 12 (with 13).
constexpr unsigned long kFrame = 3900, kOffset = 1000;
// String ids in the test resources: they load "Ready", "Not available now" and "No help for this
// item". The texts of the menu items are numbered apart from these, at the item's id plus kOffset,
// so item 5 has string 1005.
constexpr unsigned long kDefaultText = 3901, kDisabledText = 3902, kMissingText = 3903;
// Pixel values as 0xRRGGBB, the form inkBox compares; red matches IColor(0xFF, 0, 0) set on the
// area in the drawing test.
constexpr ULONG red = 0xFF0000, white = 0xFFFFFF;

// Gives each test a fresh frame with a menu bar. Tests drive the info area in two ways: select()
// sends the frame a bare WM_MENUSELECT, which changes no selection in the menus, while press() and
// the simulated pointer work the menus themselves and let them send their own notices.
class InfoAreaTest : public EventTest {
protected:
  void SetUp() override
  {
    EventTest::SetUp();
    frame = std::make_unique<IFrameWindow>(IResourceId(kFrame), nullptr, nullptr,
                                           IRectangle(IPoint(40, 300), ISize(400, 200)),
                                           IFrameWindow::titleBar | IFrameWindow::menuBar, "Info");
    bar = WinWindowFromID(frame->handle(), FID_MENU);
    // The helpers query this handle, so a frame without its menu bar ends the test here.
    ASSERT_NE(bar, 0u);
  }
  void TearDown() override
  {
    // The frame's window goes while the base fixture still stands. The areas are locals of the
    // test bodies, so they are gone before this, except where a test destroys the frame itself;
    // then this reset finds an empty pointer and does nothing.
    frame.reset();
    EventTest::TearDown();
  }

  // An info area with the test's texts and offset.
  std::unique_ptr<IInfoArea> makeArea()
  {
    auto area = std::make_unique<IInfoArea>(frame.get(), 1);
    area->setStringOffset(kOffset);
    // Both arguments are unsigned long, which picks the overloads that load a string resource
    // rather than take a text. The default text comes last and leaves the area showing "Ready",
    // the starting point the tests rely on.
    area->setMissingText(kMissingText).setDefaultText(kDefaultText);
    return area;
  }
  // Sent, not posted, so the area has already reacted when this returns and its text can be
  // checked without pumping messages. An id of 0xFFFF in place of an item reports that the menu is
  // closing.
  MRESULT select(ULONG id, HWND menu) { return WinSendMsg(frame->handle(), WM_MENUSELECT, id, menu); }
  HWND submenuOf(HWND menu, USHORT id)
  {
    // Zeroed first, so that an item that is not found gives a submenu handle of 0 and not a stray
    // value.
    MENUITEM item{};
    // The TRUE in the high word makes the search go into submenus. That is how items 10 and 12,
    // which sit inside Edit, are found starting from the bar.
    WinSendMsg(menu, MM_QUERYITEM, (TRUE << 16) | id, reinterpret_cast<MPARAM>(&item));
    return item.hwndSubMenu;
  }
  // The pointer pressed on a listed menu's item, as the user highlights it.
  void press(HWND menu, USHORT id)
  {
    RECTL r{};
    // An ASSERT in a helper returns from the helper only; a caller that must not go on has to
    // check for the failure itself.
    ASSERT_TRUE(WinSendMsg(menu, MM_QUERYITEMRECT, id, reinterpret_cast<MPARAM>(&r)));
    // The position is packed with y in the high word and x in the low word, in the menu's own
    // coordinates. Only the button-down is sent: the item is highlighted, or its submenu opened,
    // without being chosen.
    WinSendMsg(menu, WM_BUTTON1DOWN, ((r.yBottom + 3) << 16) | (r.xLeft + 20), 0);
  }
  static std::string shownText(const IInfoArea& area) { return std::string(area.text()); }
  // The screen point on the bar's item Edit.
  POINTL onEditItem()
  {
    RECTL editItem{};
    WinSendMsg(bar, MM_QUERYITEMRECT, 7, reinterpret_cast<MPARAM>(&editItem));
    return nexa::sim::screenPoint(bar, POINTL{editItem.xLeft + 4, editItem.yBottom + 4});
  }
  // The user clicks Edit on the bar, then opens Deeper and highlights its item.
  void openToTheDeepest()
  {
    nexa::sim::click(onEditItem());
    // The click is queued input and opens the menu only once the messages are pumped. The presses
    // below are sent directly and need no pumping.
    nexa::sim::pumpMessages();
    const HWND edit = nexa::sim::shownMenu();
    ASSERT_EQ(edit, submenuOf(bar, 7));
    press(edit, 10);
    const HWND deeper = nexa::sim::shownMenu();
    ASSERT_EQ(deeper, submenuOf(bar, 10));
    press(deeper, 11);
  }

  std::unique_ptr<IFrameWindow> frame;
  // Belongs to the frame and is destroyed with it, so it must not be used after frame.reset().
  HWND bar = 0;
};

TEST_F(InfoAreaTest, ABelowTheClientExtensionThatWatchesTheFramesMenus)
{
  IInfoArea area(frame.get(), 17);
  EXPECT_EQ(area.id(), 17u);
  EXPECT_EQ(area.style(), 0x80008001u) << "visible and fillBackground; left and top are no bits";
  EXPECT_EQ(WinQueryWindow(area.handle(), QW_PARENT), HWND(frame->handle()));
  EXPECT_EQ(area.stringOffset(), 0u);
  EXPECT_TRUE(area.defaultText().length() == 0 && area.disabledText().length() == 0 &&
              area.missingText().length() == 0);
  EXPECT_EQ(&area.resourceLibrary(), &ICurrentApplication::current().userResourceLibrary());
  EXPECT_EQ(std::string(area.shortText()), std::string(area.IStaticText::shortText()))
      << "it answers as its window";

  // The frame gives its extensions their place when it lays itself out, so positions are read only
  // after it is shown and the messages are handled.
  frame->show();
  nexa::sim::pumpMessages();
  SWP own{}, menuBar{};
  WinQueryWindowPos(area.handle(), &own);
  WinQueryWindowPos(bar, &menuBar);
  EXPECT_EQ(own.cy, 44);
  EXPECT_GT(own.cx, 300);
  // Window positions count upwards from the bottom: y + cy is the area's top edge, which must lie
  // under the bar's bottom edge.
  EXPECT_LT(own.y + own.cy, menuBar.y) << "at the frame's bottom, below the menu bar";
  EXPECT_LT(own.y, 10);

  // The handler part is attached: a highlighted item shows its text.
  area.setStringOffset(kOffset);
  EXPECT_EQ(select(5, bar), 0u) << "the event goes on to the frame";
  EXPECT_EQ(shownText(area), "Opens a file");
}

TEST_F(InfoAreaTest, TheTextOfEachHighlightedItem)
{
  auto area = makeArea();
  EXPECT_EQ(shownText(*area), "Ready") << "setting a text shows the default text";
  const HWND edit = submenuOf(bar, 7);
  // Each row sets an offset and a disabled text, highlights one item and names the text expected.
  // Item 77 shows how the disabled text changes the path: without one, the missing string 1077
  // simply gives the missing text; with one, the item's state has to be read from the menu first,
  // and that fails.
  const struct {
    const char* what;
    unsigned long offset;
    const char* disabledText;
    ULONG item;
    HWND menu;
    const char* shown;
  } cases[] = {
      {"item 5 + offset 1000: string 1005", kOffset, "", 5, bar, "Opens a file"},
      {"an item of a submenu", kOffset, "", 8, edit, "Cuts the selection"},
      {"an item without a string", kOffset, "", 9, edit, "No help for this item"},
      {"no offset: string 5 is none", 0, "", 5, bar, "No help for this item"},
      {"disabled, no disabled text: its own string", kOffset, "", 6, bar, "Saves the file"},
      {"disabled with a disabled text", kOffset, "Not now", 6, bar, "Not now"},
      {"enabled with a disabled text", kOffset, "Not now", 5, bar, "Opens a file"},
      {"no such item in the menu, no disabled text", kOffset, "", 77, bar, "No help for this item"},
      // The item cannot be read, so nothing changes (the default text stays).
      {"no such item in the menu, a disabled text", kOffset, "Not now", 77, bar, "Ready"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    area->setStringOffset(c.offset);
    area->setDisabledText(IString(c.disabledText));
    // Confirms that the settings have brought the default text back, so each row starts from
    // "Ready". Without this the last row, which expects no change, could pass or fail on the text
    // of the row before.
    EXPECT_EQ(shownText(*area), "Ready");
    select(c.item, c.menu);
    EXPECT_EQ(shownText(*area), c.shown);
  }
}

TEST_F(InfoAreaTest, TextsFromResourcesAndTheirErrors)
{
  auto area = makeArea();
  area->setDisabledText(kDisabledText);
  EXPECT_EQ(std::string(area->disabledText()), "Not available now");
  EXPECT_EQ(std::string(area->missingText()), "No help for this item");
  // Puts "Opens a file" on display first, so that the return to "Ready" below is a visible change.
  select(5, bar);
  area->setMissingText(IString("Nothing"));
  EXPECT_EQ(shownText(*area), "Ready") << "the default text at once, not the missing one";
  // The offset is added here too: item 8 reads string 1008.
  EXPECT_EQ(std::string(area->menuItemText(8)), "Cuts the selection");
  // Asked directly, an item without a string raises an error; when the same item 9 is highlighted,
  // the area shows the missing text instead.
  expectNamedError<IAccessError>([&] { area->menuItemText(9); }, "WinLoadString");
  // The ul suffix selects the overload taking a resource id. The load fails before the stored text
  // is replaced, as the next check shows.
  expectNamedError<IAccessError>([&] { area->setDefaultText(3999ul); }, "WinLoadString");
  EXPECT_EQ(std::string(area->defaultText()), "Ready") << "unchanged";
}

TEST_F(InfoAreaTest, AClosingSubmenuGivesBackItsParentItemsText)
{
  auto area = makeArea();
  const HWND edit = submenuOf(bar, 7), deeper = submenuOf(bar, 10);
  select(5, bar);
  select(0xFFFF, bar);
  EXPECT_EQ(shownText(*area), "Ready") << "the menu bar's owner is no menu";
  // States the condition for the next step: select() has only notified the frame, so the bar
  // itself still has no selected item.
  ASSERT_EQ(WinSendMsg(bar, MM_QUERYSELITEMID, 0, 0), 0xFFFFu);
  select(5, bar);
  select(0xFFFF, edit);
  EXPECT_EQ(shownText(*area), "Ready") << "none selected above: one level up, the frame";

  // This time the bar really selects item 7. When Edit closes, the area looks for the selected
  // item in the menu above, finds 7 and shows string 1007, "Edits the text".
  WinSendMsg(bar, MM_SELECTITEM, 7, 0);
  select(8, edit);
  EXPECT_EQ(shownText(*area), "Cuts the selection");
  select(0xFFFF, edit);
  EXPECT_EQ(shownText(*area), "Edits the text") << "the item selected in the menu above";
  select(11, deeper);
  // Deeper's owner is Edit, where nothing is selected, so the search climbs one more level to the
  // bar and ends at item 7 again.
  select(0xFFFF, deeper);
  EXPECT_EQ(shownText(*area), "Edits the text") << "nothing selected in Edit: the bar's item";
}

TEST_F(InfoAreaTest, TheUserMovingThroughTheMenus)
{
  auto area = makeArea();
  frame->show();
  nexa::sim::pumpMessages();
  const HWND edit = submenuOf(bar, 7);
  ASSERT_NO_FATAL_FAILURE(openToTheDeepest());
  EXPECT_EQ(shownText(*area), "The deepest");
  press(edit, 12);  // "Deeper" closes as "Other" opens
  ASSERT_EQ(nexa::sim::shownMenu(), submenuOf(bar, 12));
  // Item 10, which opened Deeper, supplies the text (string 1010), not item 12, although 12 is the
  // one just pressed.
  EXPECT_EQ(shownText(*area), "Goes deeper") << "the closed submenu's own item in Edit";
  ASSERT_TRUE(nexa::sim::chooseMenuItem(bar, 13));
  nexa::sim::pumpMessages();
  EXPECT_EQ(shownText(*area), "Ready") << "the display has ended";
}

// A menu opened with the pointer closes when the user presses the pointer
// elsewhere; the info area then shows its default text again.
TEST_F(InfoAreaTest, AClickElsewhereClosesTheMenusAndTheDefaultTextReturns)
{
  auto area = makeArea();
  frame->show();
  nexa::sim::pumpMessages();
  const HWND edit = submenuOf(bar, 7), deeper = submenuOf(bar, 10);
  ASSERT_NO_FATAL_FAILURE(openToTheDeepest());
  ASSERT_EQ(shownText(*area), "The deepest");

  // A press in the menus goes on: the open submenu stays.
  RECTL inside{};
  WinSendMsg(deeper, MM_QUERYITEMRECT, 11, reinterpret_cast<MPARAM>(&inside));
  // The point is 3 left of the item's right edge and 2 below its top, so still within the item and
  // therefore within the menus.
  nexa::sim::click(nexa::sim::screenPoint(deeper, POINTL{inside.xRight - 3, inside.yTop - 2}), 2);
  nexa::sim::pumpMessages();
  EXPECT_TRUE(WinIsWindowVisible(deeper));

  // The info area itself is outside the menus.
  nexa::sim::click(nexa::sim::screenPoint(area->handle()));
  nexa::sim::pumpMessages();
  EXPECT_EQ(nexa::sim::shownMenu(), 0u);
  EXPECT_FALSE(WinIsWindowVisible(edit));
  EXPECT_FALSE(WinIsWindowVisible(deeper));
  // Closing has to clear the bar's highlight as well as hide the submenus. A leftover selection
  // would make the bar's item look active while no menu is open.
  EXPECT_EQ(WinSendMsg(bar, MM_QUERYSELITEMID, 0, 0), static_cast<MRESULT>(MID_NONE)) << "nothing highlighted";
  EXPECT_EQ(shownText(*area), "Ready");

  // Opened again, the bar's item takes the pointer as before.
  nexa::sim::click(onEditItem());
  nexa::sim::pumpMessages();
  EXPECT_EQ(nexa::sim::shownMenu(), edit);
  nexa::sim::click(nexa::sim::screenPoint(frame->handle(), POINTL{200, 20}));
  nexa::sim::pumpMessages();
  EXPECT_EQ(nexa::sim::shownMenu(), 0u);
  EXPECT_EQ(shownText(*area), "Ready");
}

TEST_F(InfoAreaTest, TheTextIsDrawnInTheArea)
{
  auto area = makeArea();
  // The text is drawn in a colour that neither the fill nor the background uses, so the red pixels
  // are exactly the text and inkBox gives its extent.
  area->setColor(IStaticText::foreground, IColor(0xFF, 0, 0));
  area->setColor(IStaticText::fill, IColor(0xFF, 0xFF, 0xFF));
  area->setColor(IStaticText::background, IColor(0xFF, 0xFF, 0xFF));
  frame->show();
  const Box ready = inkBox(shown(area->handle()), red);
  ASSERT_FALSE(ready.empty());
  EXPECT_LT(ready.left, 10) << "at the left";
  // The area is 44 high, so a top below 22 puts the text in the upper half; rows of the image
  // count from the top.
  EXPECT_LT(ready.top, 22) << "at the top";
  select(5, bar);
  const Box opens = inkBox(shown(area->handle()), red);
  EXPECT_GT(opens.right, ready.right) << "\"Opens a file\" is wider than \"Ready\"";
  area->setDefaultText(IString(""));
  const auto blank = shown(area->handle());
  EXPECT_TRUE(inkBox(blank, red).empty());
  // White pixels equal to width times height mean that nothing of the former text, and no border,
  // is left.
  EXPECT_EQ(inkBox(blank, white).count, long(blank.width * blank.height)) << "only the fill";
}

TEST_F(InfoAreaTest, ItServesFramesOnly)
{
  auto area = makeArea();
  // The same frame seen as a plain IWindow. The static type picks the refusing overload, so it is
  // the form of the call that is rejected, not this window.
  IWindow* window = frame.get();
  expectLibraryError([&] { area->handleEventsFor(window); }, 2, "iinfoa",
                     "IInfoArea::handleEventsFor(IWindow*)");
  expectLibraryError([&] { area->stopHandlingEventsFor(window); }, 2, "iinfoa",
                     "IInfoArea::stopHandlingEventsFor(IWindow*)");
  // Code holding only an IHandler reference must meet the same refusal, or the frame-only rule
  // could be passed by.
  IHandler& handler = *area;
  EXPECT_THROW(handler.handleEventsFor(window), IInvalidRequest) << "through the handler base";
  EXPECT_THROW(handler.stopHandlingEventsFor(window), IInvalidRequest);
  try {
    area->handleEventsFor(static_cast<IFrameWindow*>(nullptr));
    ADD_FAILURE() << "no assertion";
  } catch (const IInvalidParameter& e) {
    EXPECT_STREQ(e.text(), "The following assertion failed: frame != 0");
  }
  EXPECT_THROW(area->stopHandlingEventsFor(static_cast<IFrameWindow*>(nullptr)), IInvalidParameter);

  // The typed forms detach and attach again.
  area->stopHandlingEventsFor(frame.get());
  // The notice still reaches the frame, but with the handler detached the text stays as it was.
  select(5, bar);
  EXPECT_EQ(shownText(*area), "Ready");
  area->handleEventsFor(frame.get());
  select(5, bar);
  EXPECT_EQ(shownText(*area), "Opens a file");

  try {
    IInfoArea none(static_cast<IFrameWindow*>(nullptr), 1);
    ADD_FAILURE() << "no assertion";
  } catch (const IInvalidParameter& e) {
    EXPECT_STREQ(e.text(), "The following assertion failed: pwndParent!=0");
  }
}

TEST_F(InfoAreaTest, ResourceLibraries)
{
  auto area = makeArea();
  area->setResourceLibrary("nxtestmod");
  EXPECT_NE(dynamic_cast<IDynamicLinkLibrary*>(&area->resourceLibrary()), nullptr);
  // With an offset of 0 the item id is the string id itself, so 1 reads the module's string 1, and
  // 1005 further down has to be given in full.
  area->setStringOffset(0);
  EXPECT_EQ(std::string(area->menuItemText(1)), "from the module");

  // A default library of its own, not the user resource library.
  area->setResourceLibrary(static_cast<const char*>(nullptr));
  IResourceLibrary& own = area->resourceLibrary();
  EXPECT_NE(&own, &ICurrentApplication::current().userResourceLibrary());
  EXPECT_EQ(dynamic_cast<IDynamicLinkLibrary*>(&own), nullptr);
  EXPECT_EQ(std::string(area->menuItemText(1005)), "Opens a file") << "the executable's strings";
  area->setResourceLibrary(IModuleHandle(0));
  EXPECT_EQ(dynamic_cast<IDynamicLinkLibrary*>(&area->resourceLibrary()), nullptr);

  // A module that cannot be loaded leaves no library behind: the user's
  // library serves, and nothing is deleted twice at the end.
  EXPECT_THROW(area->setResourceLibrary("nosuchmod"), IException);
  EXPECT_EQ(&area->resourceLibrary(), &ICurrentApplication::current().userResourceLibrary());
  // Repeated from the state the first failure left, where there is no earlier library to give up.
  EXPECT_THROW(area->setResourceLibrary("nosuchmod"), IException);

  // The constructors' library forms.
  IDynamicLinkLibrary module("nxtestmod");
  const struct {
    const char* what;
    // Returns a new area that the caller owns; the loop puts it in a unique_ptr at once.
    std::function<IInfoArea*()> make;
  } forms[] = {
      {"name, id", [&] { return new IInfoArea(frame.get(), "nxtestmod", 2); }},
      {"id, name", [&] { return new IInfoArea(frame.get(), 2, "nxtestmod"); }},
      {"module handle", [&] { return new IInfoArea(frame.get(), module.handle(), 2); }},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.what);
    std::unique_ptr<IInfoArea> made(form.make());
    EXPECT_EQ(std::string(made->menuItemText(1)), "from the module");
  }
  const ULONG windows = nexa::sim::liveWindowCount();
  EXPECT_THROW(IInfoArea(frame.get(), "nosuchmod", 2), IException);
  // The load fails after the area's window has been created, so the constructor has to destroy
  // that window on its way out. An equal count proves it.
  EXPECT_EQ(nexa::sim::liveWindowCount(), windows) << "the window made went again";
}

TEST_F(InfoAreaTest, DestructionLeavesTheFrameAsItWas)
{
  SWP first{};
  {
    auto area = makeArea();
    frame->show();
    nexa::sim::pumpMessages();
    WinQueryWindowPos(area->handle(), &first);
  }
  // The extension and the handler are gone: menu events reach no dead
  // handler, and a new info area takes the same place.
  select(5, bar);
  auto second = makeArea();
  nexa::sim::pumpMessages();
  SWP now{};
  WinQueryWindowPos(second->handle(), &now);
  // The same height and position show that the first extension was taken off the frame; had it
  // stayed, the second area would have to share the space with it.
  EXPECT_EQ(now.y, first.y);
  EXPECT_EQ(now.cy, first.cy);
}

TEST_F(InfoAreaTest, DestructionAfterTheFrameIsGone)
{
  auto area = makeArea();
  // Gives the area a library of its own, so that its destruction has something to release besides
  // the window.
  area->setResourceLibrary("nxtestmod");
  const IWindowHandle handle = area->handle();
  // Destroys the area's window as a child of the frame, while the C++ object lives on with a
  // handle that is no longer valid. Its destructor must then cope with neither window nor frame.
  frame.reset();
  EXPECT_FALSE(WinIsWindow(0, handle));
  EXPECT_FALSE(area->isValid());
  EXPECT_NO_THROW(area.reset());
}

}  // namespace
