// Menus as a person uses them from the keyboard and with the pointer moving
// over them: the menu bar from F10, Alt and Alt with a letter, the arrows,
// Enter, mnemonic letters and Esc one level at a time, a pop-up menu from
// the context-menu key, and the items highlighted as the keys or the
// pointer move over them; the menu handler's events and the commands as
// they come from the pointer.
#include "evtfix.hpp"

#include <icmdevt.hpp>
#include <icmdhdr.hpp>
#include <iframe.hpp>
#include <imenubar.hpp>
#include <imenuhdr.hpp>
#include <ipopmenu.hpp>

#include <nexa/sim.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace evtfix;

namespace {

constexpr unsigned long kFile = 600, kNew = 601, kOpen = 602, kRecent = 603, kOne = 611, kExit = 609, kEdit = 620,
                        kCut = 621, kHelp = 630;

// The menu events as "name id", and the commands as they come.
class Recorder : public IMenuHandler {
public:
  std::vector<std::string> calls;

protected:
  Boolean itemHighlighted(IMenuEvent& event) override { return note("highlighted", event); }
  Boolean submenuOpening(IMenuEvent& event, ISubmenu&) override { return note("opening", event); }
  Boolean menuClosed(IMenuEvent& event) override
  {
    note("closed", event);
    return IMenuHandler::menuClosed(event);
  }
  Boolean note(const char* name, IMenuEvent& event)
  {
    calls.push_back(std::string(name) + " " + std::to_string(event.menuItemId()));
    return false;
  }
};

struct Command {
  unsigned long id;
  ICommandEvent::Source source;
  bool pointer;
  bool operator==(const Command&) const = default;
};

class Commands : public ICommandHandler {
public:
  std::vector<Command> got;

protected:
  Boolean command(ICommandEvent& event) override
  {
    got.push_back({event.commandId(), event.source(), event.parameter2().highNumber() != 0});
    return true;
  }
};

class MenuGestures : public EventTest {
protected:
  void SetUp() override
  {
    EventTest::SetUp();
    frame = std::make_unique<IFrameWindow>(IResourceId(60), nullptr, nullptr,
                                           IRectangle(IPoint(40, 300), ISize(400, 200)),
                                           IFrameWindow::titleBar | IFrameWindow::menuBar, "Keys");
    field = WinCreateWindow(frame->handle(), WC_ENTRYFIELD, "", WS_VISIBLE, 0, 0, 200, 24, frame->handle(),
                            HWND_TOP, FID_CLIENT, nullptr, nullptr);
    WinSendMsg(frame->handle(), WM_UPDATEFRAME, 0, 0);
    frame->show();
    bar = WinWindowFromID(frame->handle(), FID_MENU);
    recorder.handleEventsFor(frame.get());
    commands.handleEventsFor(frame.get());
    WinSetFocus(HWND_DESKTOP, field);
    nexa::sim::pumpMessages();
  }
  void TearDown() override
  {
    endMenuMode();
    recorder.stopHandlingEventsFor(frame.get());
    commands.stopHandlingEventsFor(frame.get());
    frame.reset();
    EventTest::TearDown();
  }

  // Esc as often as a display here can be deep: any left open ends.
  static void endMenuMode()
  {
    for (int i = 0; i < 3; ++i)
      press(VK_ESC);
  }
  static void press(ULONG vk, ULONG flags = 0)
  {
    nexa::sim::pressKey(vk, 0, 0, flags);
    nexa::sim::pumpMessages();
  }
  static void letter(char c, ULONG flags = 0)
  {
    nexa::sim::pressKey(0, static_cast<unsigned char>(c), 0, flags);
    nexa::sim::pumpMessages();
  }
  // Alt with a letter, as a person types it: Alt down, the letter, Alt up.
  static void alt(char c)
  {
    nexa::sim::keyDown(VK_ALT, 0, 0, KC_ALT);
    letter(c, KC_ALT);
    nexa::sim::keyUp(VK_ALT, 0, 0, KC_ALT);
    nexa::sim::pumpMessages();
  }
  // The highlighted item of a menu window, 0 for none.
  static unsigned long highlightedIn(HWND menu)
  {
    for (const auto& item : nexa::sim::menuItems(menu))
      if (item.attribute & MIA_HILITED)
        return item.id;
    return 0;
  }
  HWND submenuOf(unsigned long id) const
  {
    MENUITEM item{};
    WinSendMsg(bar, MM_QUERYITEM, id | (1u << 16), reinterpret_cast<MPARAM>(&item));
    return item.hwndSubMenu;
  }
  std::string fieldText() const
  {
    char text[32] = {};
    WinQueryWindowText(field, sizeof text, text);
    return text;
  }

  std::unique_ptr<IFrameWindow> frame;
  HWND field = 0, bar = 0;
  // Held apart: their destructors may raise, which a member's would pass on.
  std::unique_ptr<Recorder> recording = std::make_unique<Recorder>();
  std::unique_ptr<Commands> commanding = std::make_unique<Commands>();
  Recorder& recorder = *recording;
  Commands& commands = *commanding;
};

TEST_F(MenuGestures, TheMenuBarFromTheKeyboard)
{
  const HWND file = submenuOf(kFile), recent = submenuOf(kRecent), edit = submenuOf(kEdit);
  const auto menuCommand = [](unsigned long id) { return Command{id, ICommandEvent::menu, false}; };
  const struct {
    const char* what;
    std::function<void()> keys;
    HWND shown;                  // the innermost menu shown, 0 for none
    HWND where;                  // where an item is highlighted
    unsigned long highlighted;   // the item highlighted there, 0 for none
    std::vector<Command> chosen;
  } cases[] = {
      {"F10 highlights the bar's first item", [] { press(VK_F10); }, 0, bar, kFile, {}},
      {"Right moves across the bar", [] { press(VK_F10), press(VK_RIGHT); }, 0, bar, kEdit, {}},
      {"Left from the first goes round to the last", [] { press(VK_F10), press(VK_LEFT); }, 0, bar, kHelp, {}},
      {"Alt pressed and released alone: as F10", [] {
         nexa::sim::keyDown(VK_ALT, 0, 0, KC_ALT);
         nexa::sim::keyUp(VK_ALT, 0, 0, KC_ALT);
         nexa::sim::pumpMessages();
       }, 0, bar, kFile, {}},
      {"Down opens the submenu with its first item highlighted", [] { press(VK_F10), press(VK_DOWN); }, file, file,
       kNew, {}},
      {"Up goes round to the last item, passing the separator",
       [] { press(VK_F10), press(VK_DOWN), press(VK_UP); }, file, file, kExit, {}},
      {"Down, Down, Enter chooses the second item",
       [] { press(VK_F10), press(VK_DOWN), press(VK_DOWN), press(VK_ENTER); }, 0, bar, 0, {menuCommand(kOpen)}},
      {"Alt and a letter open that item's submenu", [] { alt('f'); }, file, file, kNew, {}},
      {"an item's letter chooses it", [] { alt('F'), letter('o'); }, 0, bar, 0, {menuCommand(kOpen)}},
      {"a cascade's letter opens it", [] { alt('f'), letter('r'); }, recent, recent, kOne, {}},
      {"Esc closes one level: the cascade", [] { alt('f'), letter('r'), press(VK_ESC); }, file, file, kRecent, {}},
      {"Esc again: the bar's submenu, its item still highlighted", [] { alt('f'), press(VK_ESC); }, 0, bar, kFile,
       {}},
      {"Esc once more ends menu mode", [] { alt('f'), press(VK_ESC), press(VK_ESC); }, 0, bar, 0, {}},
      {"Right from a submenu opens the next item's", [] { alt('f'), press(VK_RIGHT); }, edit, edit, kCut, {}},
      {"Left in a cascade closes it", [] { alt('f'), letter('r'), press(VK_LEFT); }, file, file, kRecent, {}},
      {"Enter on a disabled item chooses nothing", [] { alt('e'), press(VK_ENTER); }, edit, edit, kCut, {}},
      {"Alt and the letter of an item without a submenu choose it", [] { alt('h'); }, 0, bar, 0,
       {menuCommand(kHelp)}},
      {"Alt and a letter no item has: nothing opens", [] { alt('z'); }, 0, bar, 0, {}},
  };
  for (const auto& c : cases) {
    endMenuMode();
    commands.got.clear();
    c.keys();
    EXPECT_EQ(nexa::sim::shownMenu(), c.shown) << c.what;
    EXPECT_EQ(highlightedIn(c.where), c.highlighted) << c.what;
    EXPECT_EQ(commands.got, c.chosen) << c.what;
    EXPECT_EQ(fieldText(), "") << c.what << ": no key reached the field";
  }
  // Menu mode ended, keys reach the focus again.
  endMenuMode();
  letter('q');
  EXPECT_EQ(fieldText(), "q");
}

TEST_F(MenuGestures, TheEventsAndTheCommandComeAsFromThePointer)
{
  alt('f');
  letter('o');
  nexa::sim::pumpMessages();
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"highlighted 600", "opening 600", "highlighted 601",
                                                      "highlighted 602", "closed 600"}));
  ASSERT_EQ(commands.got.size(), 1u);
  EXPECT_EQ(commands.got[0], (Command{kOpen, ICommandEvent::menu, false})) << "from the keyboard: no pointer";

  // The same item with the pointer.
  recorder.calls.clear();
  commands.got.clear();
  RECTL r{};
  WinSendMsg(bar, MM_QUERYITEMRECT, kFile, reinterpret_cast<MPARAM>(&r));
  nexa::sim::click(nexa::sim::screenPoint(bar, POINTL{r.xLeft + 4, r.yBottom + 4}));
  nexa::sim::pumpMessages();
  const HWND file = submenuOf(kFile);
  WinSendMsg(file, MM_QUERYITEMRECT, kOpen, reinterpret_cast<MPARAM>(&r));
  nexa::sim::click(nexa::sim::screenPoint(file, POINTL{r.xLeft + 20, r.yBottom + 3}));
  nexa::sim::pumpMessages();
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"opening 600", "highlighted 602", "closed 600"}));
  ASSERT_EQ(commands.got.size(), 1u);
  EXPECT_EQ(commands.got[0], (Command{kOpen, ICommandEvent::menu, true}));
}

TEST_F(MenuGestures, ThePointerMovingOverTheItemsHighlightsThem)
{
  RECTL r{};
  WinSendMsg(bar, MM_QUERYITEMRECT, kFile, reinterpret_cast<MPARAM>(&r));
  const POINTL atFile = nexa::sim::screenPoint(bar, POINTL{r.xLeft + 4, r.yBottom + 4});
  nexa::sim::mouseMove(atFile);
  nexa::sim::pumpMessages();
  EXPECT_EQ(highlightedIn(bar), 0u) << "a bar outside a display highlights nothing";
  nexa::sim::click(atFile);
  nexa::sim::pumpMessages();
  const HWND file = submenuOf(kFile);
  auto itemPoint = [&](HWND menu, unsigned long id) {
    WinSendMsg(menu, MM_QUERYITEMRECT, id, reinterpret_cast<MPARAM>(&r));
    return nexa::sim::screenPoint(menu, POINTL{r.xLeft + 20, (r.yBottom + r.yTop) / 2});
  };
  recorder.calls.clear();
  nexa::sim::mouseMove(itemPoint(file, kExit));
  nexa::sim::pumpMessages();
  EXPECT_EQ(highlightedIn(file), kExit);
  EXPECT_EQ(recorder.calls, std::vector<std::string>{"highlighted 609"});

  // What a person sees: the item in the highlight colours, the one left not.
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(file, image));
  const auto hilite = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_MENUHILITEBGND, 0));
  auto pixelOf = [&](unsigned long id) {
    WinSendMsg(file, MM_QUERYITEMRECT, id, reinterpret_cast<MPARAM>(&r));
    return image.at(static_cast<ULONG>(r.xLeft + 3), image.height - 1 - static_cast<ULONG>((r.yBottom + r.yTop) / 2));
  };
  EXPECT_EQ(pixelOf(kExit), hilite);
  EXPECT_NE(pixelOf(kNew), hilite);

  // Over the bar's next item while a submenu is open: its own opens.
  WinSendMsg(bar, MM_QUERYITEMRECT, kEdit, reinterpret_cast<MPARAM>(&r));
  nexa::sim::mouseMove(nexa::sim::screenPoint(bar, POINTL{r.xLeft + 4, r.yBottom + 4}));
  nexa::sim::pumpMessages();
  EXPECT_EQ(nexa::sim::shownMenu(), submenuOf(kEdit));
  EXPECT_FALSE(WinIsWindowVisible(file));
}

// An application may destroy a submenu window while an item still names it.
// Opening that item opens nothing; a display whose innermost menu has gone
// (its window destroyed without the menu hearing of it) ends at the next
// key. Either way the keys stay with the menus that show and then with the
// field: Esc ends the display, and a letter typed after reaches the field,
// typed key by key or all ahead.
TEST_F(MenuGestures, AMenuWindowThatHasGoneTakesNoKeys)
{
  const HWND edit = submenuOf(kEdit);
  ASSERT_TRUE(WinDestroyWindow(edit));
  ASSERT_EQ(submenuOf(kEdit), edit) << "the item still names the window";
  RECTL r{};
  WinSendMsg(bar, MM_QUERYITEMRECT, kEdit, reinterpret_cast<MPARAM>(&r));
  const POINTL atEdit = nexa::sim::screenPoint(bar, POINTL{r.xLeft + 4, r.yBottom + 4});
  const struct {
    const char* what;
    std::function<void()> toTheItem;
  } cases[] = {
      {"Alt and the item's letter", [] { alt('e'); }},
      {"F10, Right to the item, Down", [] { press(VK_F10), press(VK_RIGHT), press(VK_DOWN); }},
      {"F10, Right to the item, Enter", [] { press(VK_F10), press(VK_RIGHT), press(VK_ENTER); }},
      {"the pointer on the item", [&] {
         nexa::sim::click(atEdit);
         nexa::sim::pumpMessages();
       }},
  };
  for (const auto& c : cases) {
    WinSetWindowText(field, "");
    c.toTheItem();
    EXPECT_EQ(nexa::sim::shownMenu(), 0u) << c.what << ": nothing opens";
    press(VK_ESC);
    EXPECT_EQ(highlightedIn(bar), 0u) << c.what << ": Esc ends the display";
    letter('q');
    EXPECT_EQ(fieldText(), "q") << c.what;
  }
  // The same keys typed ahead, read after.
  WinSetWindowText(field, "");
  nexa::sim::keyDown(VK_ALT, 0, 0, KC_ALT);
  nexa::sim::pressKey(0, 'e', 0, KC_ALT);
  nexa::sim::keyUp(VK_ALT, 0, 0, KC_ALT);
  nexa::sim::pressKey(VK_ESC);
  nexa::sim::typeText("ok");
  nexa::sim::pumpMessages();
  EXPECT_EQ(nexa::sim::shownMenu(), 0u);
  EXPECT_EQ(fieldText(), "ok") << "typed ahead";

  // The File submenu shows, and its window goes under it: an application's
  // own procedure on it keeps WM_DESTROY from the menu.
  static PFNWP menuProcedure = nullptr;
  const auto keepsDestroy = [](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    return msg == WM_DESTROY ? 0 : menuProcedure(h, msg, mp1, mp2);
  };
  for (const bool typedAhead : {false, true}) {
    SCOPED_TRACE(typedAhead ? "typed ahead" : "key by key");
    WinSetWindowText(field, "");
    alt('f');
    const HWND file = submenuOf(kFile);
    ASSERT_EQ(nexa::sim::shownMenu(), file);
    menuProcedure = WinSubclassWindow(file, keepsDestroy);
    ASSERT_TRUE(WinDestroyWindow(file));
    if (typedAhead) {
      nexa::sim::pressKey(VK_DOWN);
      nexa::sim::typeText("z");
      nexa::sim::pumpMessages();
    } else {
      press(VK_DOWN);
      letter('z');
    }
    EXPECT_EQ(nexa::sim::shownMenu(), 0u) << "the display ended";
    EXPECT_EQ(highlightedIn(bar), 0u);
    EXPECT_EQ(fieldText(), "z") << "the key after the display reached the field";
    // A new File submenu for the next round.
    IMenuBar(frame.get(), IMenuBar::wrapper).removeSubmenu(kFile).addSubmenu(kFile).addText(kNew, "~New", kFile);
  }
}

// The context-menu key asks for a pop-up menu, which the keys then use.
class PopUpFromKeys : public IMenuHandler {
public:
  explicit PopUpFromKeys(IWindow* owner) : menu(owner, 70)
  {
    menu.addText(1, "~First").addText(2, "~Second").addText(3, "T~hird").addText(4, "~More").addSubmenu(4);
    menu.addText(41, "~Inner", 4);
  }
  IPopUpMenu menu;

protected:
  Boolean contextMenuRequest(IMenuEvent&) override
  {
    menu.show(IPoint(20, 20));
    return true;
  }
};

TEST_F(MenuGestures, APopUpMenuFromTheContextMenuKey)
{
  auto held = std::make_unique<PopUpFromKeys>(frame.get());
  PopUpFromKeys& popUp = *held;
  popUp.handleEventsFor(frame.get());
  press(VK_F10, KC_SHIFT);
  const HWND menu = popUp.menu.handle();
  ASSERT_EQ(nexa::sim::shownMenu(), menu);
  EXPECT_EQ(highlightedIn(menu), 0u) << "nothing until a key moves";
  press(VK_DOWN);
  EXPECT_EQ(highlightedIn(menu), 1u);
  press(VK_UP);
  EXPECT_EQ(highlightedIn(menu), 4u) << "round the top";
  press(VK_RIGHT);
  const HWND more = nexa::sim::menuItems(menu)[3].submenu;
  EXPECT_EQ(nexa::sim::shownMenu(), more) << "Right opens the cascade";
  EXPECT_EQ(highlightedIn(more), 41u);
  press(VK_LEFT);
  EXPECT_EQ(nexa::sim::shownMenu(), menu) << "Left closes it again";
  EXPECT_EQ(highlightedIn(menu), 4u);
  letter('s');
  EXPECT_EQ(nexa::sim::shownMenu(), 0u);
  EXPECT_EQ(commands.got, (std::vector<Command>{{2, ICommandEvent::menu, false}}));
  // Esc leaves a pop-up menu without a choice.
  press(VK_F10, KC_SHIFT);
  press(VK_ESC);
  EXPECT_EQ(nexa::sim::shownMenu(), 0u);
  EXPECT_EQ(commands.got.size(), 1u);
  popUp.stopHandlingEventsFor(frame.get());
}

}  // namespace
