// Keyboard and mouse-click events: decoding tables, the callbacks the
// handlers choose, and a scripted user typing and clicking.
#include "evtfix.hpp"

#include <ikeyevt.hpp>
#include <imcevt.hpp>

#include <functional>
#include <string>
#include <vector>

using namespace evtfix;

namespace {

IEvent charEvent(ULONG flags, ULONG scan, ULONG ch, ULONG vk, ULONG repeat = 1)
{
  return IEvent(IWindowHandle(0), WM_CHAR,
                IEventParameter1(flags | (repeat << 16) | (scan << 24)),
                IEventParameter2(ch | (vk << 16)));
}

// Records the keyboard callbacks in order; each answers what `answers`
// names (by the callback's first letter: s, v, c, k).
class KeyRecorder : public IKeyboardHandler {
public:
  std::string calls;
  std::string answers;
  std::vector<std::string> seen;  // the typed characters, for the scripted user
  using IKeyboardHandler::dispatchHandlerEvent;

protected:
  Boolean note(char which, IKeyboardEvent& event)
  {
    calls += which;
    if (which == 'c' && !event.isUpTransition())
      seen.push_back(std::string(event.mixedCharacter()));
    if (answers.find(which) == std::string::npos)
      return false;
    event.setResult(0x77);
    return true;
  }
  Boolean scanCodeKeyPress(IKeyboardEvent& e) override { return note('s', e); }
  Boolean virtualKeyPress(IKeyboardEvent& e) override { return note('v', e); }
  Boolean characterKeyPress(IKeyboardEvent& e) override { return note('c', e); }
  Boolean key(IKeyboardEvent& e) override { return note('k', e); }
};

TEST(KeyboardHandler, ChoosesCallbacksByTheFlags)
{
  const ULONG S = KC_SCANCODE, V = KC_VIRTUALKEY, C = KC_CHAR, UP = KC_KEYUP;
  struct Case {
    const char* what;
    ULONG flags, ch, vk;
    const char* answers;
    const char* calls;
    bool handled;
  } cases[] = {
      {"key up calls only key", S | V | C | UP, 'a', VK_SPACE, "svck", "k", true},
      {"Enter: character skipped", S | V | C, '\r', VK_NEWLINE, "", "svk", false},
      {"keypad 7 with Num Lock: virtual key skipped", S | V | C, '7', VK_HOME, "", "sck", false},
      {"space: virtual, then character", V | C, ' ', VK_SPACE, "", "vck", false},
      {"scan code answer ends it", S | V | C, 'a', VK_SPACE, "s", "s", true},
      {"character answer skips key", C, 'x', 0, "c", "c", true},
      {"virtual key only", V, 0, VK_F1, "k", "vk", true},
      {"no flags: key", 0, 0, 0, "", "k", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyRecorder handler;
    handler.answers = c.answers;
    IEvent event = charEvent(c.flags, 30, c.ch, c.vk);
    EXPECT_EQ(handler.dispatchHandlerEvent(event), c.handled);
    EXPECT_EQ(handler.calls, c.calls);
    EXPECT_EQ(event.result().asULong(), c.handled ? 0x77u : 0u) << "result copied only when handled";
  }
  KeyRecorder handler;
  IEvent other(IWindowHandle(0), WM_BUTTON1DOWN, 0, 0);
  EXPECT_FALSE(handler.dispatchHandlerEvent(other));
  EXPECT_EQ(handler.calls, "");
}

TEST(KeyboardEvent, VirtualKeysMapByTheTable)
{
  struct Case {
    ULONG code;
    IKeyboardEvent::VirtualKey key;
  } cases[] = {
      {VK_ESC, IKeyboardEvent::esc},       {VK_TAB, IKeyboardEvent::tab},
      {VK_BACKTAB, IKeyboardEvent::backTab}, {VK_NEWLINE, IKeyboardEvent::newLine},
      {VK_ENTER, IKeyboardEvent::enter},   {VK_ALTGRAF, IKeyboardEvent::altGraf},
      {VK_HOME, IKeyboardEvent::home},     {VK_END, IKeyboardEvent::end},
      {VK_UP, IKeyboardEvent::up},         {VK_RIGHT, IKeyboardEvent::right},
      {VK_BREAK, IKeyboardEvent::breakKey}, {VK_SYSRQ, IKeyboardEvent::sysRq},
      {VK_F1 + 1, IKeyboardEvent::f2},     {VK_F1 + 8, IKeyboardEvent::f9},
      {VK_F1 + 10, IKeyboardEvent::f11},   {VK_F24, IKeyboardEvent::f24},
      {VK_BUTTON3, IKeyboardEvent::button3}, {VK_ENDDRAG, IKeyboardEvent::endDrag},
      {VK_DBCSFIRST, IKeyboardEvent::dbcsFirst}, {VK_USERLAST, IKeyboardEvent::userLast},
      {VK_F1, IKeyboardEvent::other},      {VK_F10, IKeyboardEvent::other},
      {VK_ALT, IKeyboardEvent::other},     {VK_PRINTSCRN, IKeyboardEvent::other},
      {0x39, IKeyboardEvent::other},       {0x7F, IKeyboardEvent::other},
      {0x81, IKeyboardEvent::other},       {0x200, IKeyboardEvent::other},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IKeyboardEvent(charEvent(KC_VIRTUALKEY, 0, 0, c.code)).virtualKey(), c.key)
        << std::hex << c.code;
  EXPECT_EQ(IKeyboardEvent::other, 56);
}

TEST(KeyboardEvent, AccessorsDecodeAndRefuseWhatTheMessageLacks)
{
  const IKeyboardEvent plain(charEvent(KC_CHAR | KC_SCANCODE | KC_SHIFT | KC_PREVDOWN, 0x1E, 'A', 0, 3));
  EXPECT_EQ(plain.character(), 'A');
  EXPECT_EQ(plain.scanCode(), 0x1Eu);
  EXPECT_EQ(plain.repeatCount(), 3u);
  EXPECT_TRUE(plain.isShiftDown());
  EXPECT_TRUE(plain.isRepeat());
  EXPECT_FALSE(plain.isCtrlDown());
  EXPECT_FALSE(plain.isUpTransition());

  const IKeyboardEvent dbcs(charEvent(KC_CHAR | KC_SCANCODE, 5, 0x81 | (0x40 << 8), 0));
  EXPECT_EQ(std::string(dbcs.mixedCharacter()), "\x81\x40");
  const IKeyboardEvent none(charEvent(0, 0, 0, 0));
  const char* file = "ikeyevt";
  struct Case {
    std::function<void()> ask;
    unsigned long id;
    const char* signature;
  } cases[] = {
      {[&] { none.character(); }, 31, "IKeyboardEvent::character() const"},
      {[&] { none.mixedCharacter(); }, 31, "IKeyboardEvent::mixedCharacter() const"},
      {[&] { none.scanCode(); }, 32, "IKeyboardEvent::scanCode() const"},
      {[&] { none.virtualKey(); }, 33, "IKeyboardEvent::virtualKey() const"},
      {[&] { dbcs.character(); }, 37, "IKeyboardEvent::character() const"},
      {[&] { dbcs.scanCode(); }, 38, "IKeyboardEvent::scanCode() const"},
  };
  for (const Case& c : cases)
    expectLibraryError(c.ask, c.id, file, c.signature);
  // A scan code with a double-byte second byte but no character is fine.
  EXPECT_EQ(IKeyboardEvent(charEvent(KC_SCANCODE, 7, 0x4000, 0)).scanCode(), 7u);
}

TEST(MouseClickEvent, IdsDecodeByTheTable)
{
  using M = IMouseClickEvent;
  struct Case {
    ULONG id;
    M::MouseAction action;
    M::MouseNumber number;
  } cases[] = {
      {WM_BUTTON1DOWN, M::down, M::button1},     {WM_BUTTON2DOWN, M::down, M::button2},
      {WM_BUTTON3DOWN, M::down, M::button3},     {WM_BUTTON1UP, M::up, M::button1},
      {WM_BUTTON2UP, M::up, M::button2},         {WM_BUTTON3UP, M::up, M::button3},
      {WM_BUTTON1DBLCLK, M::doubleClick, M::button1}, {WM_BUTTON2DBLCLK, M::doubleClick, M::button2},
      {WM_BUTTON3DBLCLK, M::doubleClick, M::button3}, {WM_CHORD, M::down, M::chord},
      {WM_BUTTON1CLICK, M::click, M::button1},   {WM_BUTTON2CLICK, M::click, M::button2},
      {WM_BUTTON3CLICK, M::click, M::button3},
  };
  for (const Case& c : cases) {
    const M event(IEvent(IWindowHandle(0), c.id, 0, 0));
    EXPECT_EQ(event.mouseAction(), c.action) << std::hex << c.id;
    EXPECT_EQ(event.mouseNumber(), c.number) << std::hex << c.id;
  }
  for (ULONG notTaken : {ULONG{WM_MOUSEMOVE}, ULONG{WM_BUTTON1MOTIONSTART}, ULONG{WM_BUTTON3MOTIONEND}}) {
    const M event(IEvent(IWindowHandle(0), notTaken, 0, 0));
    expectLibraryError([&] { event.mouseAction(); }, 36, "imcevt", "IMouseClickEvent::mouseAction() const");
    expectLibraryError([&] { event.mouseNumber(); }, 36, "imcevt", "IMouseClickEvent::mouseNumber() const");
  }
  const M negative(IEvent(IWindowHandle(0), WM_BUTTON1DOWN, IEventParameter1(0xFFFF, 7), 0));
  EXPECT_EQ(negative.mousePosition().x(), 65535);
  EXPECT_EQ(negative.mousePosition().y(), 7);
}

// ---- The scripted user ----

class MouseRecorder : public IMouseClickHandler {
public:
  std::vector<std::string> seen;  // "action number x,y under"
  IWindowHandle under;

protected:
  Boolean mouseClicked(IMouseClickEvent& event) override
  {
    static const char* const actions[] = {"click", "double", "down", "up"};
    const IPoint at = event.mousePosition();
    seen.push_back(std::string(actions[event.mouseAction()]) + " " +
                   std::to_string(event.mouseNumber() + 1) + " " + std::to_string(at.x()) + "," +
                   std::to_string(at.y()));
    under = event.windowUnderPointer();
    return event.mouseAction() == IMouseClickEvent::click;
  }
};

class ScriptedUser : public EventTest {};

TEST_F(ScriptedUser, TypesIntoAndClicksOnAWindowWhoseHandlersRecord)
{
  IWindow& window = makeWindow(HWND_DESKTOP, 300, 200, 120, 80);
  HWND inner = plainChild(window.handle(), "EventTest", 5, WS_VISIBLE);
  WinSetWindowPos(inner, 0, 40, 30, 20, 20, SWP_MOVE | SWP_SIZE);
  KeyRecorder keys;
  MouseRecorder mouse;
  keys.handleEventsFor(&window);
  mouse.handleEventsFor(&window);
  WinSetFocus(HWND_DESKTOP, window.handle());
  nexa::sim::typeText("Hi!\n");
  nexa::sim::click({300 + 10, 200 + 20});
  nexa::sim::doubleClick({300 + 11, 200 + 21}, 2);
  nexa::sim::pumpMessages();
  EXPECT_EQ(keys.seen, (std::vector<std::string>{"H", "i", "!"})) << "Enter is no character";
  EXPECT_EQ(keys.calls.substr(0, 4), "sckk") << "scan code, character, key going down; key going up";
  EXPECT_EQ(mouse.seen, (std::vector<std::string>{"down 1 10,20", "up 1 10,20", "click 1 10,20",
                                                  "down 2 11,21", "up 2 11,21", "click 2 11,21",
                                                  "double 2 11,21", "up 2 11,21"}));
  EXPECT_EQ(mouse.under, window.handle());

  nexa::sim::click({300 + 45, 200 + 35});  // on the child: its own messages, not ours
  nexa::sim::pumpMessages();
  EXPECT_EQ(mouse.seen.size(), 8u);
  keys.stopHandlingEventsFor(&window);
  mouse.stopHandlingEventsFor(&window);
}

}  // namespace
