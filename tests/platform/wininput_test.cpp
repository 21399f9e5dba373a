// The scripted user: keys to the focus window, mouse messages to the window
// under the pointer, and the scroll bar driven by clicks and drags.
#include "winfixture.hpp"

#include <nexa/gpi.h>

#include <algorithm>
#include <map>
#include <string>

using namespace wintest;

namespace {

// Base for the input tests. It adds visible windows and a filter over the spy's record to what
// WinTest sets up; the usual pattern is to create windows, pump, start the spy, act as the user,
// pump again and then compare what was received.
class Input : public WinTest {
 protected:
  // Each new window goes in at HWND_TOP, so where siblings overlap the last one made is the one
  // under the pointer. The handle is returned unchecked, and `owner` stays 0 unless given, even
  // for a child window.
  HWND visible(HWND parent, LONG x, LONG y, LONG cx, LONG cy, PCSZ cls = "Probe", ULONG style = 0,
               HWND owner = 0, ULONG id = 0, PVOID ctlData = nullptr)
  {
    return WinCreateWindow(parent, cls, "", WS_VISIBLE | style, x, y, cx, cy, owner, HWND_TOP, id,
                           ctlData, nullptr);
  }
  // The messages of one kind the window got during a pump.
  static std::vector<nexa::sim::SpiedMessage> received(HWND h, ULONG first, ULONG last)
  {
    // The range is inclusive at both ends and the order of arrival is kept. Tests call this more
    // than once for a window with different ranges, so they count on a read leaving the spy's
    // record in place.
    std::vector<nexa::sim::SpiedMessage> out;
    for (const auto& m : nexa::sim::readSpy(h))
      if (m.msg >= first && m.msg <= last)
        out.push_back(m);
    return out;
  }
};

TEST_F(Input, TypedTextReachesTheFocusWindowAsCharacterMessages)
{
  HWND other = visible(HWND_DESKTOP, 0, 0, 50, 50);
  HWND focus = visible(HWND_DESKTOP, 100, 0, 50, 50);
  WinSetFocus(HWND_DESKTOP, focus);
  nexa::sim::pumpMessages();
  // The spy starts after the pump so that the messages of creating the windows and moving the
  // focus stay out of the record.
  nexa::sim::startSpy(0);
  nexa::sim::typeText("aB\n");
  nexa::sim::keyDown(VK_LEFT, 0, 75);
  nexa::sim::keyDown(VK_LEFT, 0, 75);  // held: the repeat has KC_PREVDOWN
  nexa::sim::pumpMessages();
  // Builds the expected mp1: flags in the low word, a repeat count of 1 from bit 16 and the scan
  // code in the top byte. Scan code 30 gives 0x1E010000 plus the flags.
  auto flags = [](ULONG f, ULONG scan) { return MPARAM{f | (1u << 16) | (scan << 24)}; };
  const ULONG ch = KC_CHAR | KC_SCANCODE, vkch = ch | KC_VIRTUALKEY;
  // A release carries KC_PREVDOWN too, since the key was down before it. The same flag without
  // KC_KEYUP marks a repeat, as in the last row of the table.
  const ULONG up = KC_KEYUP | KC_PREVDOWN, vk = KC_VIRTUALKEY | KC_SCANCODE;
  // In mp2 the low word is the character and the high word the virtual key. So 'a' has no virtual
  // key, VK_LEFT has no character, and the newline has both, with '\r' as its character. Shift
  // shows up as a flag on the two 'B' messages, not as messages of its own.
  expectSequence(received(focus, WM_CHAR, WM_CHAR),
                 {{focus, WM_CHAR, flags(ch, 30), 'a'},
                  {focus, WM_CHAR, flags(ch | up, 30), 'a'},
                  {focus, WM_CHAR, flags(ch | KC_SHIFT, 48), 'B'},
                  {focus, WM_CHAR, flags(ch | KC_SHIFT | up, 48), 'B'},
                  {focus, WM_CHAR, flags(vkch, 28), '\r' | (MPARAM{VK_NEWLINE} << 16)},
                  {focus, WM_CHAR, flags(vkch | up, 28), '\r' | (MPARAM{VK_NEWLINE} << 16)},
                  {focus, WM_CHAR, flags(vk, 75), MPARAM{VK_LEFT} << 16},
                  {focus, WM_CHAR, flags(vk | KC_PREVDOWN, 75), MPARAM{VK_LEFT} << 16}});
  EXPECT_TRUE(received(other, WM_CHAR, WM_CHAR).empty());
  nexa::sim::stopSpy(0);
  // The two key-downs above had no release. This one balances them, after the sequence has been
  // checked and the spy stopped.
  nexa::sim::keyUp(VK_LEFT, 0, 75);
  nexa::sim::pumpMessages();
}

// Keys typed ahead are addressed as they are read: to the window that took
// the focus since (of this thread or another), and lost when none has it.
TEST_F(Input, KeysGoToTheWindowThatHasTheFocusWhenTheyAreRead)
{
  HWND typedAt = visible(HWND_DESKTOP, 0, 0, 50, 50);
  HWND field = visible(typedAt, 10, 10, 20, 20);
  // The handler below runs on the other thread, so `elsewhere` is read and written under this
  // mutex. Both are declared before `other`, whose destructor joins the thread, and so they
  // outlive the last call of the handler.
  std::mutex mutex;
  std::string elsewhere;  // the characters the other thread's window got, down and up
  WindowThread other([&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_CHAR)
      return WinDefWindowProc(h, msg, mp1, mp2);
    std::lock_guard lock(mutex);
    // Presses and releases are both added, so one key typed shows up as its character twice: "d"
    // gives "dd".
    elsewhere += static_cast<char>(mp2 & 0xFFu);
    return TRUE;
  });
  auto charsOf = [&](HWND h) {
    std::string got;
    for (const auto& m : received(h, WM_CHAR, WM_CHAR))
      got += static_cast<char>(m.mp2 & 0xFFu);
    return got;
  };
  WinSetFocus(HWND_DESKTOP, typedAt);
  nexa::sim::pumpMessages();
  nexa::sim::startSpy(0);

  nexa::sim::typeText("ab");
  // "ab" was typed while typedAt had the focus but is still unread, so the expected "aabb" at the
  // field shows that the window is chosen on reading, not on typing.
  WinSetFocus(HWND_DESKTOP, field);  // before the keys are read
  nexa::sim::pumpMessages();
  EXPECT_EQ(charsOf(field), "aabb") << "the field that took the focus";
  EXPECT_EQ(charsOf(typedAt), "") << "the field's owner saw none: it has no owner";

  nexa::sim::typeText("c");
  // Destroying the field would hand the waiting "c" to typedAt through the focus. Clearing the
  // focus next leaves "c" with no window when the pump reads it.
  WinDestroyWindow(field);  // the focus goes to its parent
  WinSetFocus(HWND_DESKTOP, 0);
  nexa::sim::typeText("x");  // typed with no focus: nothing
  nexa::sim::pumpMessages();
  EXPECT_EQ(charsOf(typedAt), "") << "a key read without a focus is lost";

  WinSetFocus(HWND_DESKTOP, typedAt);
  nexa::sim::typeText("de");
  // The focus moves between "de" and "f", so two keys are redirected and the third is typed
  // straight at the new window. The order check covers both kinds together.
  WinSetFocus(HWND_DESKTOP, other.window);
  nexa::sim::typeText("f");
  nexa::sim::pumpMessages();  // this thread reads the keys and hands them on
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Returns a copy made under the lock, so the comparison outside it doesn't race with the
  // handler.
  auto got = [&] {
    std::lock_guard lock(mutex);
    return elsewhere;
  };
  // The other thread handles its messages in its own time, so the test polls for them. Three keys,
  // down and up, make 6 characters; the five-second limit turns a lost key into a failed check
  // instead of a hang.
  while (got().size() < 6 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(got(), "ddeeff") << "in the order typed, to the other thread's window";
  EXPECT_EQ(charsOf(typedAt), "");
  nexa::sim::stopSpy(0);
  // Takes the focus off the other thread's window before `other` goes out of scope and ends that
  // thread.
  WinSetFocus(HWND_DESKTOP, 0);
}

// A window that has the focus destroys itself at Enter, in its own key
// handler: the focus goes to its parent, or to the owner of a top-level
// window, and so do the keys typed after Enter, ahead or one by one, and
// the key typed once they are read.
TEST_F(Input, TheFocusWindowGoneInItsKeyHandlerLeavesTheFocusToItsParentOrOwner)
{
  enum Heir { parent, grandparent, owner };
  const struct {
    const char* what;
    Heir heir;
  } cases[] = {
      {"a child window", parent},
      {"a child of a child", grandparent},
      {"an owned top-level window", owner},
  };
  for (const auto& c : cases) {
    for (const bool ahead : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (ahead ? ", typed ahead" : ", typed key by key"));
      std::map<HWND, std::string> typed;  // the characters each window got, keys going down
      // Runs on the test's own thread inside the pump, so `typed` needs no lock. The handler
      // destroys its own window at Enter and afterwards uses nothing but the handle's value.
      const auto recordKeys = [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
        if (msg != WM_CHAR)
          return WinDefWindowProc(h, msg, mp1, mp2);
        // Releases are skipped. That of Enter comes when the focused window is already gone, and
        // would otherwise put a '\r' among the heir's characters.
        if (!(mp1 & KC_KEYUP)) {
          typed[h] += static_cast<char>(mp2 & 0xFFu);
          if ((mp2 & 0xFFu) == '\r')
            WinDestroyWindow(h);
        }
        return TRUE;
      };
      const HWND top = visible(HWND_DESKTOP, 0, 0, 100, 100);
      const HWND middle = visible(top, 10, 10, 80, 80);
      HWND focused = 0, heir = 0;
      // The heir is the direct parent or the owner. For the child of a child that is `middle`, not
      // `top`, so a focus that jumped to the top-level window would fail the test.
      switch (c.heir) {
        case parent: focused = visible(top, 10, 10, 20, 20), heir = top; break;
        case grandparent: focused = visible(middle, 10, 10, 20, 20), heir = middle; break;
        case owner: focused = visible(HWND_DESKTOP, 200, 0, 50, 50, "Probe", 0, top), heir = top; break;
      }
      for (HWND h : {top, middle, focused})
        Probe::on(h, recordKeys);
      WinSetFocus(HWND_DESKTOP, top);
      WinSetFocus(HWND_DESKTOP, focused);
      nexa::sim::pumpMessages();
      // Typed ahead, "b" and "c" are already queued when Enter destroys the window. Typed key by
      // key, they are produced after the focus has moved. Both ways must give the same result.
      if (ahead) {
        nexa::sim::typeText("a\nbc");
        nexa::sim::pumpMessages();
      } else {
        for (const char* key : {"a", "\n", "b", "c"}) {
          nexa::sim::typeText(key);
          nexa::sim::pumpMessages();
        }
      }
      EXPECT_FALSE(WinIsWindow(0, focused));
      EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), heir);
      EXPECT_EQ(typed[focused], "a\r");
      nexa::sim::typeText("d");
      nexa::sim::pumpMessages();
      EXPECT_EQ(typed[heir], "bcd") << "no key was lost";
      // The handler table is static, while recordKeys refers to this round's `typed`. An empty
      // handler makes the procedure fall back to WinDefWindowProc, so destroying `top` no longer
      // reaches the lambda.
      for (HWND h : {top, middle, focused})
        Probe::on(h, nullptr);
      WinDestroyWindow(top);
    }
  }
}

TEST_F(Input, ClicksGoToTheWindowUnderThePointerInItsCoordinates)
{
  HWND top = visible(HWND_DESKTOP, 100, 100, 200, 200);
  HWND child = visible(top, 50, 50, 20, 20);
  nexa::sim::pumpMessages();
  nexa::sim::startSpy(0);
  nexa::sim::click({155, 156});                 // (5, 6) in the child
  nexa::sim::doubleClick({110, 120}, 2);       // (10, 20) in top
  nexa::sim::pumpMessages();
  // Mouse positions are packed with x in the low word and y in the high word: (5, 6) becomes
  // 0x00060005 and (10, 20) becomes 0x0014000A.
  const MPARAM inChild = 5 | (6u << 16), inTop = 10 | (20u << 16);
  expectSequence(received(child, WM_MOUSEMOVE, WM_BUTTON3DBLCLK),
                 {{child, WM_MOUSEMOVE, inChild}, {child, WM_BUTTON1DOWN, inChild},
                  {child, WM_BUTTON1UP, inChild}});
  // The click messages lie outside the range read above, so the child's record is read a second
  // time for them.
  expectSequence(received(child, WM_CHORD, WM_BUTTON3CLICK), {{child, WM_BUTTON1CLICK, inChild}});
  // The second press arrives as WM_BUTTON2DBLCLK in place of another WM_BUTTON2DOWN, and its
  // release brings no second WM_BUTTON2CLICK.
  std::vector<Expect> inTopWanted = {{top, WM_MOUSEMOVE, inTop},    {top, WM_BUTTON2DOWN, inTop},
                                     {top, WM_BUTTON2UP, inTop},    {top, WM_BUTTON2CLICK, inTop},
                                     {top, WM_BUTTON2DBLCLK, inTop}, {top, WM_BUTTON2UP, inTop}};
  // Both message ranges are gathered in one pass here, which keeps the order between them: the
  // click has to come after the first release and before the double click. Two calls of received()
  // would lose that.
  std::vector<nexa::sim::SpiedMessage> gotTop;
  for (const auto& m : nexa::sim::readSpy(top))
    if ((m.msg >= WM_MOUSEMOVE && m.msg <= WM_BUTTON3DBLCLK) || (m.msg >= WM_CHORD && m.msg <= WM_BUTTON3CLICK))
      gotTop.push_back(m);
  expectSequence(gotTop, inTopWanted);
  nexa::sim::stopSpy(0);
}

TEST_F(Input, ADraggedPointerStaysWithTheWindowThatGotTheButtonDown)
{
  HWND left = visible(HWND_DESKTOP, 0, 0, 50, 50);
  HWND right = visible(HWND_DESKTOP, 100, 0, 50, 50);
  nexa::sim::pumpMessages();
  nexa::sim::startSpy(0);
  nexa::sim::drag({10, 10}, {120, 10});
  nexa::sim::pumpMessages();
  // The release is at x = 120 in the left window's coordinates, though that window is 50 wide. The
  // range leaves out WM_MOUSEMOVE, so the number of moves along the way is not checked here.
  expectSequence(received(left, WM_BUTTON1DOWN, WM_BUTTON1UP),
                 {{left, WM_BUTTON1DOWN, 10 | (10u << 16)},
                  {left, WM_BUTTON1UP, 120 | (10u << 16)}});
  EXPECT_TRUE(received(right, WM_MOUSEMOVE, WM_BUTTON3DBLCLK).empty());
  EXPECT_TRUE(received(left, WM_BUTTON1CLICK, WM_BUTTON1CLICK).empty()) << "moved: no click";
  nexa::sim::stopSpy(0);
}

// ---- The scroll bar class ----

class ScrollBar : public Input {
 protected:
  HWND owner = 0;
  std::vector<std::pair<ULONG, ULONG>> notes;  // (command, position) of WM_VSCROLL / WM_HSCROLL

  // Makes a new owner on every call and stores it in `owner`; the owner is the bar's parent as
  // well. A test that calls this repeatedly has to clear and destroy the earlier owners itself.
  HWND bar(ULONG style, LONG cx, LONG cy, SHORT first = 1, SHORT last = 76, SHORT pos = 1)
  {
    owner = visible(HWND_DESKTOP, 0, 0, 400, 400);
    Probe::on(owner, [this](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg == WM_VSCROLL || msg == WM_HSCROLL) {
        EXPECT_EQ(mp1 & 0xFFFFu, 7u) << "the bar's id";
        notes.emplace_back(static_cast<ULONG>(mp2 >> 16), static_cast<ULONG>(mp2 & 0xFFFFu));
        return 0;
      }
      return WinDefWindowProc(h, msg, mp1, mp2);
    });
    // 25 of 100 units are visible, so the first visible unit runs from 1 to 100 - 25 + 1 = 76, the
    // default range.
    SBCDATA data{sizeof(SBCDATA), 0, first, last, pos, 25, 100};
    HWND h = visible(owner, 100, 100, cx, cy, WC_SCROLLBAR, style, owner, 7, &data);
    nexa::sim::pumpMessages();
    return h;
  }
  // The handler holds `this` in a static table. Clearing it here comes before `notes` is destroyed
  // and before the base fixture shuts down the queue.
  void TearDown() override { Probe::on(owner, nullptr); }
};

TEST_F(ScrollBar, MessagesKeepRangePositionAndBoxSize)
{
  HWND h = bar(SBS_VERT | SBS_THUMBSIZE, 16, 200);
  EXPECT_EQ(WinSendMsg(h, SBM_QUERYRANGE, 0, 0), 1u | (76u << 16));
  EXPECT_EQ(WinSendMsg(h, SBM_QUERYPOS, 0, 0), 1u);
  // The cases build on each other: each starts from the range and position the one before left,
  // and the last leaves -1 in -2..2 for the checks after the loop.
  struct Case {
    ULONG msg;
    MPARAM mp1, mp2;
    MRESULT pos, range;
  } cases[] = {
      {SBM_SETPOS, 40, 0, 40, 1u | (76u << 16)},
      {SBM_SETPOS, 500, 0, 76, 1u | (76u << 16)},         // kept within the range
      {SBM_SETSCROLLBAR, 3, 5 | (9u << 16), 5, 5u | (9u << 16)},
      {SBM_SETSCROLLBAR, 0xFFFF, 0xFFFE | (2u << 16), 0xFFFF, 0xFFFEu | (2u << 16)},  // -1 in -2..2
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WinSendMsg(h, c.msg, c.mp1, c.mp2), MRESULT{TRUE});
    EXPECT_EQ(WinSendMsg(h, SBM_QUERYPOS, 0, 0), c.pos);
    EXPECT_EQ(WinSendMsg(h, SBM_QUERYRANGE, 0, 0), c.range);
  }
  WinSendMsg(h, SBM_SETTHUMBSIZE, 6 | (16u << 16), 0);
  SBCDATA data{};
  WNDPARAMS params{WPM_CTLDATA | WPM_CBCTLDATA, 0, nullptr, 0, nullptr, sizeof data, &data};
  ASSERT_TRUE(WinSendMsg(h, WM_QUERYWINDOWPARAMS, reinterpret_cast<MPARAM>(&params), 0));
  EXPECT_EQ(params.cbCtlData, sizeof(SBCDATA));
  EXPECT_EQ(data.cb, sizeof(SBCDATA));
  // The messages return positions as unsigned 16-bit words, 0xFFFE for -2, while the control data
  // gives them back as signed numbers.
  EXPECT_EQ(data.posFirst, -2);
  EXPECT_EQ(data.posLast, 2);
  EXPECT_EQ(data.posThumb, -1);
  EXPECT_EQ(data.cVisible, 6);
  EXPECT_EQ(data.cTotal, 16);
  // A buffer of 2 bytes cannot hold an SBCDATA, and the query must answer 0.
  WNDPARAMS tooSmall{WPM_CTLDATA, 0, nullptr, 0, nullptr, 2, &data};
  EXPECT_EQ(WinSendMsg(h, WM_QUERYWINDOWPARAMS, reinterpret_cast<MPARAM>(&tooSmall), 0), 0u);
}

TEST_F(ScrollBar, ClicksOnArrowsAndPageAreasNotifyTheOwner)
{
  // 200 long: arrows 16 at each end, the box (25 of 100 visible) 42 long at
  // the top while the position is 1.
  HWND h = bar(SBS_VERT | SBS_THUMBSIZE, 16, 200, 1, 76, 1);
  struct Case {
    LONG yFromTop;
    ULONG command;
  } cases[] = {{5, SB_LINEUP}, {195, SB_LINEDOWN}, {150, SB_PAGEDOWN}};
  for (const Case& c : cases) {
    notes.clear();
    // Window coordinates count up from the bottom edge, so a distance from the top of a 200-pixel
    // bar becomes 199 minus it: 5 turns into y = 194, on the upper arrow.
    nexa::sim::click(nexa::sim::screenPoint(h, {8, 199 - c.yFromTop}));
    nexa::sim::pumpMessages();
    // One click gives two notes: the command when the button goes down and SB_ENDSCROLL when it is
    // released.
    ASSERT_EQ(notes.size(), 2u) << c.yFromTop;
    EXPECT_EQ(notes[0].first, c.command);
    EXPECT_EQ(notes[1].first, SB_ENDSCROLL);
    EXPECT_EQ(WinSendMsg(h, SBM_QUERYPOS, 0, 0), 1u) << "the owner moves the box, not the bar";
  }
  // At 76 the box sits at the lower end, from 142 to 184 from the top, which leaves the point 30
  // from the top in the shaft above it.
  WinSendMsg(h, SBM_SETPOS, 76, 0);
  notes.clear();
  nexa::sim::click(nexa::sim::screenPoint(h, {8, 199 - 30}));
  nexa::sim::pumpMessages();
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes[0].first, SB_PAGEUP);

  WinEnableWindow(h, FALSE);
  notes.clear();
  nexa::sim::click(nexa::sim::screenPoint(h, {8, 199 - 5}));
  nexa::sim::pumpMessages();
  EXPECT_TRUE(notes.empty()) << "a disabled bar ignores the mouse";
}

TEST_F(ScrollBar, AnArrowOrTheShaftHeldDownRepeatsWhileThePointerStaysOnIt)
{
  // As ClicksOnArrowsAndPageAreasNotifyTheOwner, with an owner that moves the
  // box as asked: a line is 1, a page 25.
  HWND h = bar(SBS_VERT | SBS_THUMBSIZE, 16, 200, 1, 76, 1);
  // Replaces the handler that bar() installed. It adds to the position without a check for the
  // end, because SBM_SETPOS keeps the result within the range.
  Probe::on(owner, [&](HWND w, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_VSCROLL)
      return WinDefWindowProc(w, msg, mp1, mp2);
    const ULONG command = static_cast<ULONG>(mp2 >> 16);
    notes.emplace_back(command, static_cast<ULONG>(mp2 & 0xFFFFu));
    const auto pos = static_cast<ULONG>(WinSendMsg(h, SBM_QUERYPOS, 0, 0));
    if (command == SB_LINEDOWN || command == SB_PAGEDOWN)
      WinSendMsg(h, SBM_SETPOS, pos + (command == SB_LINEDOWN ? 1 : 25), 0);
    return 0;
  });
  const auto first = static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_FIRSTSCROLLRATE));
  const auto rate = static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE));
  // Pumps before counting, so that notifications due from the time just passed are in `notes`. The
  // count runs on from the last clear().
  auto count = [&](ULONG command) {
    nexa::sim::pumpMessages();
    return std::count_if(notes.begin(), notes.end(), [&](const auto& n) { return n.first == command; });
  };
  const POINTL arrow = nexa::sim::screenPoint(h, {8, 4});
  nexa::sim::mouseMove(arrow);
  nexa::sim::buttonDown(arrow);
  EXPECT_EQ(count(SB_LINEDOWN), 1);
  nexa::sim::passTime(first - 1);
  EXPECT_EQ(count(SB_LINEDOWN), 1) << "no repeat before the first delay";
  // The time held is now the first delay plus two rates. Repeats fall due at first, first + rate
  // and first + 2 * rate, which with the press itself makes 4.
  nexa::sim::passTime(1 + 2 * rate);
  EXPECT_EQ(count(SB_LINEDOWN), 4) << "the first repeat, then one each rate";
  nexa::sim::mouseMove(nexa::sim::screenPoint(h, {8, 100}));
  nexa::sim::passTime(3 * rate);
  EXPECT_EQ(count(SB_LINEDOWN), 4) << "the pointer off the arrow: the repeat waits";
  nexa::sim::mouseMove(arrow);
  nexa::sim::passTime(rate);
  EXPECT_EQ(count(SB_LINEDOWN), 5) << "and goes on as it comes back";
  nexa::sim::buttonUp(arrow);
  nexa::sim::passTime(5 * rate);
  EXPECT_EQ(count(SB_LINEDOWN), 5) << "released, the arrow repeats no more";
  EXPECT_EQ(notes.back().first, SB_ENDSCROLL);

  // The shaft below the box, 150 from the top: pages until the box, 42
  // long on a shaft of 168, reaches the pointer (after three pages from
  // position 1).
  WinSendMsg(h, SBM_SETPOS, 1, 0);
  notes.clear();
  const POINTL shaft = nexa::sim::screenPoint(h, {8, 199 - 150});
  nexa::sim::mouseMove(shaft);
  nexa::sim::buttonDown(shaft);
  // Long enough for the press and eleven repeats, so the count of 3 comes from the box and not
  // from the clock. Each page moves the box 42 pixels: its top goes from 16 to 58, 100 and 142,
  // and there it covers the pointer at 150.
  nexa::sim::passTime(first + 10 * rate);
  nexa::sim::buttonUp(shaft);
  EXPECT_EQ(count(SB_PAGEDOWN), 3);
  EXPECT_EQ(WinSendMsg(h, SBM_QUERYPOS, 0, 0), 76u);
}

TEST_F(ScrollBar, DraggingTheBoxTracksAndDropsAtThePointersPosition)
{
  // Horizontal: 216 long, arrows 16, track 184, box 46, travel 138 over 75 steps.
  HWND h = bar(SBS_HORZ | SBS_THUMBSIZE, 216, 16, 1, 76, 1);
  // At position 1 the box covers x from 16 to 62, so 20 lies on it and not on the arrow.
  const POINTL grab = nexa::sim::screenPoint(h, {20, 8});
  nexa::sim::drag(grab, {grab.x + 69, grab.y}, 1, 3);
  nexa::sim::pumpMessages();
  // The checks below index from both ends, so a short list has to stop the test here.
  ASSERT_GE(notes.size(), 3u);
  EXPECT_EQ(notes[0].first, SB_SLIDERTRACK);
  // 69 of the 138 pixels of travel are 37.5 of the 75 steps; from position 1 that is 38.5,
  // reported as 39.
  EXPECT_EQ(notes[notes.size() - 2], std::make_pair(ULONG{SB_SLIDERPOSITION}, 39u)) << "half way";
  EXPECT_EQ(notes.back().first, SB_ENDSCROLL);
  EXPECT_EQ(WinSendMsg(h, SBM_QUERYPOS, 0, 0), 1u);
}

// A bar with the focus scrolls from the keyboard as it does under the
// pointer: the arrows along it and the page keys, each ended by its
// release, Home and End to either end; the arrows across it, and every key
// of a disabled bar, go on to the owner.
TEST_F(ScrollBar, KeysScrollABarWithTheFocus)
{
  struct Case {
    ULONG style, key;
    // Lines and pages report the position the bar has, 40, while Home and End report the one asked
    // for, 1 or 76. SB_ENDSCROLL still says 40, as this owner leaves the box where it is.
    std::vector<std::pair<ULONG, ULONG>> notes;  // (command, position)
  } cases[] = {
      {SBS_VERT, VK_UP, {{SB_LINEUP, 40}, {SB_ENDSCROLL, 40}}},
      {SBS_VERT, VK_DOWN, {{SB_LINEDOWN, 40}, {SB_ENDSCROLL, 40}}},
      {SBS_VERT, VK_PAGEUP, {{SB_PAGEUP, 40}, {SB_ENDSCROLL, 40}}},
      {SBS_VERT, VK_PAGEDOWN, {{SB_PAGEDOWN, 40}, {SB_ENDSCROLL, 40}}},
      {SBS_VERT, VK_HOME, {{SB_SLIDERPOSITION, 1}, {SB_ENDSCROLL, 40}}},
      {SBS_VERT, VK_END, {{SB_SLIDERPOSITION, 76}, {SB_ENDSCROLL, 40}}},
      {SBS_VERT, VK_LEFT, {}},
      {SBS_HORZ, VK_LEFT, {{SB_LINELEFT, 40}, {SB_ENDSCROLL, 40}}},
      {SBS_HORZ, VK_RIGHT, {{SB_LINERIGHT, 40}, {SB_ENDSCROLL, 40}}},
      {SBS_HORZ, VK_DOWN, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.style) + " key " + std::to_string(c.key));
    HWND h = bar(c.style, c.style == SBS_VERT ? 16 : 200, c.style == SBS_VERT ? 200 : 16, 1, 76, 40);
    WinSetFocus(HWND_DESKTOP, h);
    nexa::sim::startSpy(owner);
    nexa::sim::pressKey(c.key);
    nexa::sim::pumpMessages();
    EXPECT_EQ(notes, c.notes);
    size_t passedOn = 0;
    for (const auto& m : nexa::sim::stopSpy(owner))
      passedOn += m.msg == WM_CHAR;
    // An empty list of notes means that the bar did not use the key, so its press and its release
    // must both reach the owner. A key that scrolls must not reach it at all.
    EXPECT_EQ(passedOn, c.notes.empty() ? 2u : 0u) << "down and up at the owner";
    notes.clear();
    WinEnableWindow(h, FALSE);
    nexa::sim::pressKey(c.key);
    nexa::sim::pumpMessages();
    EXPECT_TRUE(notes.empty()) << "disabled";
    // TearDown clears the handler of the last owner alone, so each round clears its own.
    // Destroying the owner takes the bar, its child, along.
    Probe::on(owner, nullptr);
    WinDestroyWindow(owner);
  }
}

TEST_F(ScrollBar, AutoSizeGivesTheSystemThicknessAndThePictureShowsTheBox)
{
  // The width of 0 is there to be replaced by the system's thickness; the length of 120 has to
  // stay as given.
  HWND h = bar(SBS_VERT | SBS_AUTOSIZE, 0, 120);
  SWP swp{};
  WinQueryWindowPos(h, &swp);
  EXPECT_EQ(swp.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL));
  EXPECT_EQ(swp.cy, 120);
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(h, image));
  const ULONG box = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0));
  const ULONG track = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_SCROLLBAR, 0));
  // Image rows count from the top, unlike window coordinates. The bar is at its first position, so
  // row 20 falls on the box just past the arrow, and row 80 on the empty track.
  EXPECT_EQ(image.at(8, 20), box) << "the box right below the up arrow";
  EXPECT_EQ(image.at(8, 80), track);
}

}  // namespace
