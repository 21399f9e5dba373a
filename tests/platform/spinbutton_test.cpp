// The spin button class: its entry field child and layout, numeric and text
// values with their limits and wrapping, the copied texts, the owner's
// notifications, the user's arrows and keys, and a master driving a servant.
#include "winfixture.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace wintest;

namespace {

// Gives each test an owner window that records the WM_CONTROL notifications it receives, and
// helpers to create spin buttons on it and read them back. A test sends messages or simulates
// input, then compares the field's text, the value and the recorded codes. Input is queued, so
// tests pump messages before looking at its results, and clear `notices` first when earlier
// notifications would blur the comparison.
class SpinClassTest : public WinTest {
protected:
  void SetUp() override
  {
    owner = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 0, 0, 400, 300, 0, HWND_TOP, 0,
                            nullptr, nullptr);
    Probe::on(owner, [this](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      // The upper 16 bits of mp1 hold the notification code and mp2 the window it comes from.
      if (msg == WM_CONTROL)
        notices.push_back({static_cast<HWND>(mp2), static_cast<ULONG>(mp1 >> 16)});
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    });
  }
  void TearDown() override
  {
    // The handler captures this fixture, so it is taken off before the destroy sends the window
    // its last messages.
    Probe::on(owner, nullptr);
    WinDestroyWindow(owner);
  }
  // The owner is parent as well, so x and y count from its lower left corner. The fixed size of
  // 120 by 24 is what the pointer positions in the tests below are chosen for.
  HWND spin(ULONG style, ULONG id = 5, LONG x = 10, LONG y = 10)
  {
    HWND h = WinCreateWindow(owner, WC_SPINBUTTON, "", WS_VISIBLE | style, x, y, 120, 24, owner,
                             HWND_TOP, id, nullptr, nullptr);
    EXPECT_NE(h, 0u);
    return h;
  }
  static std::string shown(HWND spinButton)
  {
    char text[64] = {};
    // The field carries the same id as its spin button, so the button's own id finds it among the
    // children.
    WinQueryWindowText(WinWindowFromID(spinButton, WinQueryWindowUShort(spinButton, QWS_ID)),
                       sizeof text, text);
    return text;
  }
  static LONG value(HWND spinButton, ULONG mode = SPBQ_DONOTUPDATE, MRESULT* valid = nullptr)
  {
    // A value no test expects, so a query that writes nothing shows up as a mismatch.
    LONG word = -999;
    // The update mode travels in the upper half of mp2.
    const MRESULT reply = WinSendMsg(spinButton, SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&word), mode << 16);
    if (valid)
      *valid = reply;
    return word;
  }
  // Keeps the order of arrival, since the tests compare whole sequences and not just which codes
  // came.
  std::vector<ULONG> codesOf(HWND from) const
  {
    std::vector<ULONG> codes;
    for (const auto& [window, code] : notices)
      if (window == from)
        codes.push_back(code);
    return codes;
  }

  struct Notice {
    HWND from;
    ULONG code;
  };
  HWND owner = 0;
  std::vector<Notice> notices;
};

TEST_F(SpinClassTest, TheFieldIsAChildWithTheSpinButtonsIdLaidOutBesideTheArrows)
{
  HWND master = spin(SPBS_MASTER | SPBS_NUMERICONLY, 5);
  HWND servant = spin(SPBS_NUMERICONLY, 6, 10, 50);
  HWND field = WinWindowFromID(master, 5);
  ASSERT_NE(field, 0u);
  char name[8] = {};
  WinQueryClassName(field, sizeof name, name);
  EXPECT_STREQ(name, "#6");
  SWP at{};
  WinQueryWindowPos(field, &at);
  EXPECT_EQ(at.cy, 24);
  EXPECT_LT(at.cx, 120) << "room for the arrows";
  WinQueryWindowPos(WinWindowFromID(servant, 6), &at);
  EXPECT_EQ(at.cx, 120) << "a servant has no arrows";

  // A size change asks the spin button to adjust: the field follows.
  WinSetWindowPos(servant, 0, 0, 0, 80, 30, SWP_SIZE);
  WinQueryWindowPos(WinWindowFromID(servant, 6), &at);
  EXPECT_EQ(at.cx, 80);
  EXPECT_EQ(at.cy, 30);
  // Without adjustment it keeps its size until told with WM_ADJUSTWINDOWPOS.
  WinSetWindowPos(servant, 0, 0, 0, 60, 20, SWP_SIZE | SWP_NOADJUST);
  WinQueryWindowPos(WinWindowFromID(servant, 6), &at);
  EXPECT_EQ(at.cx, 80);
  // The height comes before the width in SWP: this asks for 60 wide and 20 high, the size the
  // window already has.
  SWP asked{SWP_SIZE, 20, 60, 0, 0, 0, servant, 0, 0};
  WinSendMsg(servant, WM_ADJUSTWINDOWPOS, reinterpret_cast<MPARAM>(&asked), 0);
  WinQueryWindowPos(WinWindowFromID(servant, 6), &at);
  EXPECT_EQ(at.cx, 60);

  const ULONG windows = nexa::sim::liveWindowCount();
  WinDestroyWindow(master);
  EXPECT_EQ(nexa::sim::liveWindowCount(), windows - 2);  // the spin button and its field
}

TEST_F(SpinClassTest, NumbersWrapWithinTheirLimits)
{
  HWND h = spin(SPBS_MASTER | SPBS_NUMERICONLY);
  EXPECT_EQ(shown(h), std::to_string(SPINBUTTON_DEFAULT_LOWER));
  // mp1 is the upper limit and mp2 the lower. The cast keeps -3 as a 32-bit pattern instead of
  // widening it to the full MPARAM.
  EXPECT_TRUE(WinSendMsg(h, SPBM_SETLIMITS, 12, static_cast<ULONG>(-3)));
  LONG upper = 0, lower = 0;
  ASSERT_TRUE(WinSendMsg(h, SPBM_QUERYLIMITS, reinterpret_cast<MPARAM>(&upper), reinterpret_cast<MPARAM>(&lower)));
  EXPECT_EQ(upper, 12);
  EXPECT_EQ(lower, -3);
  EXPECT_FALSE(WinSendMsg(h, SPBM_SETLIMITS, 1, 2)) << "lower above upper";

  EXPECT_FALSE(WinSendMsg(h, SPBM_SETCURRENTVALUE, 13, 0));
  EXPECT_TRUE(WinSendMsg(h, SPBM_SETCURRENTVALUE, 11, 0));
  // Starting from 11 within -3 to 12, wrapping counts as one step: four up from 12 go -3, -2, -1,
  // 0, and four down from 0 go -1, -2, -3, 12.
  struct Step {
    ULONG msg;
    MPARAM steps;
    LONG expected;
  } steps[] = {
      {SPBM_SPINUP, 1, 12}, {SPBM_SPINUP, 1, -3}, {SPBM_SPINDOWN, 1, 12}, {SPBM_SPINUP, 4, 0},
      {SPBM_SPINDOWN, 4, 12},
  };
  for (const Step& step : steps) {
    EXPECT_TRUE(WinSendMsg(h, step.msg, step.steps, 0));
    EXPECT_EQ(value(h), step.expected);
    EXPECT_EQ(shown(h), std::to_string(step.expected));
  }

  // Override leaves the value outside; setting brings it in.
  WinSendMsg(h, SPBM_OVERRIDESETLIMITS, 5, 1);
  EXPECT_EQ(shown(h), "12");
  WinSendMsg(h, SPBM_SETLIMITS, 5, 1);
  EXPECT_EQ(shown(h), "5");

  // Typed text: valid within the limits; mode 1 takes it, mode 3 only reads it.
  HWND field = WinWindowFromID(h, 5);
  WinSetWindowText(field, "3");
  MRESULT valid = 0;
  EXPECT_EQ(value(h, SPBQ_DONOTUPDATE, &valid), 3);
  EXPECT_TRUE(valid);
  // 9 lies above the upper limit of 5, so even the updating mode rejects it and answers FALSE with
  // the value held before.
  WinSetWindowText(field, "9");
  EXPECT_EQ(value(h, SPBQ_ALWAYSUPDATE, &valid), 5) << "out of range: the current value";
  EXPECT_FALSE(valid);
  WinSetWindowText(field, "2");
  value(h, SPBQ_ALWAYSUPDATE);
  WinSendMsg(h, SPBM_SPINUP, 1, 0);
  EXPECT_EQ(shown(h), "3") << "spun on from the value taken";

  HWND padded = spin(SPBS_MASTER | SPBS_NUMERICONLY | SPBS_PADWITHZEROS, 7, 10, 50);
  WinSendMsg(padded, SPBM_SETLIMITS, 100, static_cast<ULONG>(-5));
  WinSendMsg(padded, SPBM_SETCURRENTVALUE, static_cast<ULONG>(-5), 0);
  // The sign stands in front of the zeros, not between them and the digit.
  EXPECT_EQ(shown(padded), "-005");
}

TEST_F(SpinClassTest, TheTextsAreCopiedAndTheModeIsTheLiveStyle)
{
  HWND h = spin(SPBS_MASTER);
  {
    // The strings are overwritten and then destroyed with this scope before any text is read back,
    // so a spin button that kept the addresses could not show "red" below.
    std::vector<std::string> texts{"red", "green", "blue"};
    std::vector<const char*> addresses;
    for (const std::string& text : texts)
      addresses.push_back(text.c_str());
    ASSERT_TRUE(WinSendMsg(h, SPBM_SETARRAY, reinterpret_cast<MPARAM>(addresses.data()), 3));
    texts.assign(3, std::string(40, 'x'));  // the caller's texts change and go
  }
  EXPECT_EQ(shown(h), "red");
  EXPECT_TRUE(WinSendMsg(h, SPBM_SPINDOWN, 1, 0));
  EXPECT_EQ(shown(h), "blue") << "wrapped";
  // With texts the value is a zero-based index: 1 is "green", and 3 is refused because the last of
  // three texts is 2.
  EXPECT_TRUE(WinSendMsg(h, SPBM_SETCURRENTVALUE, 1, 0));
  EXPECT_EQ(shown(h), "green");
  EXPECT_FALSE(WinSendMsg(h, SPBM_SETCURRENTVALUE, 3, 0));
  EXPECT_EQ(value(h), 1);

  // The two refusals differ: here one entry of the array is null, in the next call the array
  // itself is.
  const char* bad[] = {"one", nullptr};
  EXPECT_FALSE(WinSendMsg(h, SPBM_SETARRAY, reinterpret_cast<MPARAM>(bad), 2));
  EXPECT_FALSE(WinSendMsg(h, SPBM_SETARRAY, 0, 2));
  EXPECT_EQ(shown(h), "green") << "a refused array changes nothing";

  EXPECT_TRUE(WinSendMsg(h, SPBM_SETTEXTLIMIT, 3, 0));
  // A limit of 0 is refused and leaves the 3 in force, which is why "abcdef" is cut to "abc"
  // below.
  EXPECT_FALSE(WinSendMsg(h, SPBM_SETTEXTLIMIT, 0, 0));
  const char* longer[] = {"abcdef"};
  WinSendMsg(h, SPBM_SETARRAY, reinterpret_cast<MPARAM>(longer), 1);
  EXPECT_EQ(shown(h), "abc") << "the field's limit";

  // Changes the style bit of the existing window, with no message to tell the spin button; the
  // next spin must already count in numbers.
  WinSetWindowULong(h, QWL_STYLE, WinQueryWindowULong(h, QWL_STYLE) | SPBS_NUMERICONLY);
  WinSendMsg(h, SPBM_SPINUP, 1, 0);
  EXPECT_EQ(shown(h), std::to_string(SPINBUTTON_DEFAULT_LOWER + 1)) << "numeric now";
  const char* none[] = {nullptr};
  WinSetWindowULong(h, QWL_STYLE, WinQueryWindowULong(h, QWL_STYLE) & ~SPBS_NUMERICONLY);
  // The count of 0 empties the list; the array's address is valid, so this is not the refused null
  // array from above.
  WinSendMsg(h, SPBM_SETARRAY, reinterpret_cast<MPARAM>(none), 0);
  EXPECT_FALSE(WinSendMsg(h, SPBM_SPINUP, 1, 0)) << "no texts to spin through";
}

TEST_F(SpinClassTest, TheUserSpinsWithArrowsAndKeysAndTheOwnerHears)
{
  HWND h = spin(SPBS_MASTER | SPBS_NUMERICONLY);
  // Creating the spin button may already have notified the owner, so the record starts afresh once
  // the queue is empty.
  nexa::sim::pumpMessages();
  notices.clear();
  // Window coordinates grow upwards: in a button 24 high, y 18 falls on the up arrow and y 4 on
  // the down arrow, with x 115 in the strip at the right edge.
  const POINTL up = nexa::sim::screenPoint(h, {115, 18});
  const POINTL down = nexa::sim::screenPoint(h, {115, 4});
  nexa::sim::click(up);
  nexa::sim::pumpMessages();
  EXPECT_EQ(shown(h), "1");
  EXPECT_EQ(codesOf(h), (std::vector<ULONG>{SPBN_UPARROW, SPBN_CHANGE, SPBN_ENDSPIN}));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), 0u) << "an arrow takes no focus";
  nexa::sim::click(down);
  nexa::sim::click(down);
  nexa::sim::pumpMessages();
  // From 1 the first click goes down to the default lower limit and the second wraps to the upper
  // one.
  EXPECT_EQ(shown(h), std::to_string(SPINBUTTON_DEFAULT_UPPER));

  notices.clear();
  // The focus is given to the spin button, which passes it on to its field.
  WinSetFocus(HWND_DESKTOP, h);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(h, 5)) << "the field takes the focus";
  nexa::sim::pressKey(VK_UP);
  nexa::sim::pumpMessages();
  EXPECT_EQ(shown(h), std::to_string(SPINBUTTON_DEFAULT_LOWER));
  // A key reports the same three codes as a click, after the one for the focus gained.
  EXPECT_EQ(codesOf(h), (std::vector<ULONG>{SPBN_SETFOCUS, SPBN_UPARROW, SPBN_CHANGE, SPBN_ENDSPIN}));
  WinSetFocus(HWND_DESKTOP, owner);
  // No pumping is needed here: the notification has arrived by the time WinSetFocus returns.
  EXPECT_EQ(codesOf(h).back(), SPBN_KILLFOCUS);
}

// What a person types into a numeric field, and what the spin button shows
// and answers once the focus has left the field (or an arrow or Enter took
// what was typed).
TEST_F(SpinClassTest, ANumericFieldTakesNumbersAndTheirValueWhenTheFocusLeaves)
{
  // In the row "\b25", Backspace clears the 5 and the field shows 25 as typed while it has the
  // focus; on leaving, 25 is brought down to the limit 10. In the row with VK_UP, the typed 7 is
  // taken first and then spun to 8, not the start value 5 to 6.
  struct Case {
    LONG lower, upper, start;
    const char* typed;  // after End, so "\b" clears one digit of the start
    const char* shows;  // while the field has the focus
    LONG value;         // shown and answered after it lost it
    ULONG key = 0;      // an arrow or Enter pressed before the focus leaves
  } cases[] = {
      {1, 10, 5, "ab", "5", 5},        // letters go nowhere
      {1, 10, 5, "\b25", "25", 10},     // beyond the upper limit: the limit
      {1, 10, 5, "\b0", "0", 1},        // below the lower one
      {1, 10, 5, "\b7", "7", 7},
      {1, 10, 5, "\b", "", 5},          // no number: the value stays
      {1, 10, 5, "-", "5", 5},         // no minus sign without negative numbers
      {-5, 5, 0, "\b-3", "-3", -3},
      {1, 10, 5, "\b7", "7", 8, VK_UP},  // an arrow spins from what was typed
      {1, 10, 5, "\b25", "25", 10, VK_NEWLINE},  // Enter takes it for the owner
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    HWND h = spin(SPBS_MASTER | SPBS_NUMERICONLY);
    WinSendMsg(h, SPBM_SETLIMITS, static_cast<ULONG>(c.upper), static_cast<ULONG>(c.lower));
    WinSendMsg(h, SPBM_SETCURRENTVALUE, static_cast<ULONG>(c.start), 0);
    WinSetFocus(HWND_DESKTOP, h);
    // Puts the cursor behind the start value, so that Backspace removes its digit.
    nexa::sim::pressKey(VK_END);
    nexa::sim::typeText(c.typed);
    nexa::sim::pumpMessages();
    EXPECT_EQ(shown(h), c.shows);
    // A key must settle the value while the field still has the focus; without this check, the
    // focus change below could hide that it did not.
    if (c.key) {
      nexa::sim::pressKey(c.key);
      nexa::sim::pumpMessages();
      EXPECT_EQ(value(h), c.value) << "before the focus leaves";
    }
    WinSetFocus(HWND_DESKTOP, owner);
    EXPECT_EQ(shown(h), std::to_string(c.value));
    EXPECT_EQ(value(h), c.value);
    // The next case creates its spin button with the same id and place, so this one has to go
    // first.
    WinDestroyWindow(h);
  }
}

TEST_F(SpinClassTest, AMastersArrowsSpinTheFocusedServant)
{
  HWND master = spin(SPBS_MASTER | SPBS_NUMERICONLY, 5);
  HWND servant = spin(SPBS_NUMERICONLY, 6, 10, 50);
  EXPECT_FALSE(WinSendMsg(servant, SPBM_SETMASTER, servant, 0)) << "itself";
  EXPECT_FALSE(WinSendMsg(master, SPBM_SETMASTER, owner, 0)) << "not a spin button";
  HWND other = spin(SPBS_NUMERICONLY, 7, 10, 90);
  EXPECT_FALSE(WinSendMsg(servant, SPBM_SETMASTER, other, 0)) << "not a master";
  // The link is set on the servant, naming its master; `other` never gets one.
  ASSERT_TRUE(WinSendMsg(servant, SPBM_SETMASTER, master, 0));
  nexa::sim::pumpMessages();

  WinSetFocus(HWND_DESKTOP, servant);
  // Cleared after the focus change, so that SPBN_SETFOCUS is not part of the sequence compared
  // below.
  notices.clear();
  // The click lands on the master, but an arrow takes no focus, so the servant keeps it and is the
  // one that spins. The servant is also the one the owner hears from.
  nexa::sim::click(nexa::sim::screenPoint(master, {115, 18}));
  nexa::sim::pumpMessages();
  EXPECT_EQ(shown(servant), "1");
  EXPECT_EQ(shown(master), "0");
  EXPECT_EQ(codesOf(servant), (std::vector<ULONG>{SPBN_UPARROW, SPBN_CHANGE, SPBN_ENDSPIN}));
  EXPECT_TRUE(codesOf(master).empty());

  // `other` has the focus but no master, so the master's arrow falls back to spinning the master
  // itself.
  WinSetFocus(HWND_DESKTOP, other);
  nexa::sim::click(nexa::sim::screenPoint(master, {115, 18}));
  nexa::sim::pumpMessages();
  EXPECT_EQ(shown(master), "1") << "no servant of its own has the focus";
  EXPECT_EQ(shown(servant), "1");
}

TEST_F(SpinClassTest, AnArrowHeldDownRepeatsAndFastSpinSpeedsItUp)
{
  const auto first = static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_FIRSTSCROLLRATE));
  const auto rate = static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE));
  const auto keyDelay = static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_KEYREPEATDELAY));
  const auto keyRate = static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_KEYREPEATRATE));
  // Set anew for each case; the lambdas capture it by reference and work out their points only
  // when a gesture runs.
  HWND h = 0;
  auto up = [&] { return nexa::sim::screenPoint(h, {115, 18}); };
  auto down = [&] { return nexa::sim::screenPoint(h, {115, 4}); };
  // Held for 5 s from a press: repeats at 0.4 s and every 0.05 s after, 93
  // of them; with fast spin 32 of one step before 2 s, 40 of two before 4 s
  // and 21 of four.
  const struct {
    const char* what;
    ULONG style;
    std::function<void()> gesture;
    // The value expected after starting from 500. Held for first + 3 * rate, the press makes one
    // step, the first delay another and each rate one more, five in all: 505 going up, 495 going
    // down. Five seconds without fast spin make 594, with it 697.
    LONG value;
  } cases[] = {
      {"a click: a step", 0, [&] { nexa::sim::click(up()); }, 501},
      {"held, not yet repeating", 0, [&] { holdButton(up(), first - 1); }, 501},
      {"held: a step, then one at the first delay and one each rate after", 0,
       [&] { holdButton(up(), first + 3 * rate); }, 505},
      {"the down arrow held", 0, [&] { holdButton(down(), first + 3 * rate); }, 495},
      {"held with the pointer off the arrow for a while: it waits meanwhile", 0,
       [&] {
         nexa::sim::mouseMove(up());
         nexa::sim::buttonDown(up());
         // By now the press, the first repeat and one more have brought the value to 503. The five
         // rates spent off the arrow add nothing, and the single rate after the return makes it
         // 504.
         nexa::sim::passTime(first + rate);
         nexa::sim::mouseMove(nexa::sim::screenPoint(h, {40, 12}));
         nexa::sim::passTime(5 * rate);
         nexa::sim::mouseMove(up());
         nexa::sim::passTime(rate);
         nexa::sim::buttonUp(up());
       },
       504},
      {"held for 5 s", 0, [&] { holdButton(up(), 5000); }, 500 + 1 + 93},
      {"held for 5 s with fast spin", SPBS_FASTSPIN, [&] { holdButton(up(), 5000); }, 500 + 1 + 32 + 80 + 84},
      {"the Up key held in the field: it repeats as keys do", 0,
       [&] {
         // The key goes to the window with the focus, so the field needs it first. Pressing makes
         // one step, the key delay a second and the two key rates two more: 504.
         WinSetFocus(HWND_DESKTOP, h);
         nexa::sim::keyDown(VK_UP);
         nexa::sim::passTime(keyDelay + 2 * keyRate);
         nexa::sim::keyUp(VK_UP);
       },
       504},
  };
  for (const auto& c : cases) {
    h = spin(SPBS_MASTER | SPBS_NUMERICONLY | c.style);
    // Wide enough that no gesture reaches a limit, so wrapping can't disguise a wrong number of
    // steps.
    WinSendMsg(h, SPBM_SETLIMITS, 1000, 0);
    WinSendMsg(h, SPBM_SETCURRENTVALUE, 500, 0);
    nexa::sim::pumpMessages();
    notices.clear();
    c.gesture();
    nexa::sim::pumpMessages();
    EXPECT_EQ(shown(h), std::to_string(c.value)) << c.what;
    const std::vector<ULONG> codes = codesOf(h);
    // Either arrow counts, as one of the cases holds the down arrow. Only a minimum is asked for,
    // so the check does not tie the owner to one notification per repeat.
    const auto arrows = std::count_if(codes.begin(), codes.end(),
                                      [](ULONG code) { return code == SPBN_UPARROW || code == SPBN_DOWNARROW; });
    EXPECT_GE(arrows, 1) << c.what;
    EXPECT_EQ(codes.back(), static_cast<ULONG>(SPBN_ENDSPIN)) << c.what << ": the owner hears the end";
    // The case with the Up key leaves the focus in the field; it is moved to the owner before the
    // spin button goes.
    WinSetFocus(HWND_DESKTOP, owner);
    WinDestroyWindow(h);
  }
}

}  // namespace
