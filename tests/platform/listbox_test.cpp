// The list box and combo box classes: the replies of the list messages, the
// owner's measuring before the first paint, and a combo box passing the
// entry field's and the list's messages to its parts.
#include "winfixture.hpp"

#include <nexa/gpi.h>

#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace wintest;

namespace {

class ListClassTest : public WinTest {
protected:
  void SetUp() override
  {
    owner = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 0, 0, 400, 300, 0, HWND_TOP, 0,
                            nullptr, nullptr);
  }
  void TearDown() override
  {
    nexa::sim::stopSpy(0);
    WinDestroyWindow(owner);
  }
  HWND list(ULONG style = 0, std::initializer_list<const char*> items = {})
  {
    HWND h = WinCreateWindow(owner, WC_LISTBOX, "", WS_VISIBLE | style, 10, 10, 200, 150, owner,
                             HWND_TOP, 5, nullptr, nullptr);
    EXPECT_NE(h, 0u);
    for (const char* item : items)
      WinSendMsg(h, LM_INSERTITEM, static_cast<ULONG>(LIT_END), reinterpret_cast<MPARAM>(item));
    return h;
  }
  static MPARAM text(const char* t) { return reinterpret_cast<MPARAM>(t); }
  // The height of an item of a list that is not owner-drawn: a line of its
  // font and a pixel above and below.
  static LONG itemHeight(HWND h)
  {
    FONTMETRICS metrics{};
    HPS hps = WinGetPS(h);
    GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
    WinReleasePS(hps);
    return metrics.lMaxBaselineExt + 2;
  }

  HWND owner = 0;
};

TEST_F(ListClassTest, RepliesOfTheListMessages)
{
  HWND h = list(0, {"beta", "alpha", "Gamma"});
  const MRESULT error = static_cast<USHORT>(LIT_ERROR), none16 = static_cast<USHORT>(LIT_NONE);
  struct Case {
    const char* what;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    MRESULT reply;
  };
  const Case cases[] = {
      {"count", LM_QUERYITEMCOUNT, 0, 0, 3},
      {"no selection: the whole -1", LM_QUERYSELECTION, static_cast<USHORT>(LIT_FIRST), 0, 0xFFFFFFFFu},
      {"bad insertion index", LM_INSERTITEM, 9, text("x"), error},
      {"bad text length index", LM_QUERYITEMTEXTLENGTH, 7, 0, error},
      {"text length", LM_QUERYITEMTEXTLENGTH, 2, 0, 5},
      {"bad item text", LM_SETITEMTEXT, 3, text("x"), 0},
      {"bad selection", LM_SELECTITEM, 3, 1, 0},
      {"single selection cannot select all", LM_SELECTITEM, 0xFFFF, 1, 0},
      {"deselect all", LM_SELECTITEM, 0xFFFF, 0, TRUE},
      {"search from the first", LM_SEARCHSTRING, (0xFFFFu << 16) | LSS_PREFIX, text("al"), 1},
      {"search wraps round", LM_SEARCHSTRING, (1u << 16) | LSS_PREFIX, text("al"), 1},
      {"search after the start", LM_SEARCHSTRING, (0u << 16), text("GAMMA"), 2},
      {"case-sensitive", LM_SEARCHSTRING, (0xFFFFu << 16) | LSS_CASESENSITIVE, text("GAMMA"), none16},
      {"substring", LM_SEARCHSTRING, (0xFFFFu << 16) | LSS_SUBSTRING, text("mm"), 2},
      {"bad start", LM_SEARCHSTRING, (3u << 16), text("x"), error},
      {"zero height", LM_SETITEMHEIGHT, 0, 0, 0},
      {"bad top", LM_SETTOPINDEX, 3, 0, 0},
      {"top", LM_QUERYTOPINDEX, 0, 0, 0},
      {"sorted ascending", LM_INSERTITEM, static_cast<USHORT>(LIT_SORTASCENDING), text("b"), 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WinSendMsg(h, c.msg, c.mp1, c.mp2), c.reply) << c.what;

  // The text comes cut to the buffer, with its zero.
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(WinSendMsg(h, LM_QUERYITEMTEXT, 1 | (4u << 16), reinterpret_cast<MPARAM>(buffer)), 3u);
  EXPECT_STREQ(buffer, "bet");

  WinSendMsg(h, LM_DELETEALL, 0, 0);
  EXPECT_EQ(WinSendMsg(h, LM_QUERYTOPINDEX, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(WinSendMsg(h, LM_SEARCHSTRING, 0xFFFFu << 16, text("a")), none16);
}

TEST_F(ListClassTest, SelectionModesAnswerTheirSelections)
{
  for (ULONG style : {0u, LS_MULTIPLESEL, LS_EXTENDEDSEL}) {
    HWND h = list(style, {"a", "b", "c"});
    nexa::sim::startSpy(owner);
    WinSendMsg(h, LM_SELECTITEM, 0, TRUE);
    WinSendMsg(h, LM_SELECTITEM, 2, TRUE);
    const MRESULT first = WinSendMsg(h, LM_QUERYSELECTION, static_cast<USHORT>(LIT_FIRST), 0);
    const MRESULT next = WinSendMsg(h, LM_QUERYSELECTION, first, 0);
    if (style == 0) {
      // One selection, answered wherever the query starts.
      EXPECT_EQ(first, 2u);
      EXPECT_EQ(next, 2u);
    } else {
      EXPECT_EQ(first, 0u);
      EXPECT_EQ(next, 2u);
      EXPECT_EQ(WinSendMsg(h, LM_QUERYSELECTION, next, 0), 0xFFFFFFFFu);
    }
    // Every selection that changed something told the owner.
    int selects = 0;
    for (const auto& m : nexa::sim::readSpy(owner))
      selects += m.msg == WM_CONTROL && m.mp1 == (5u | (LN_SELECT << 16));
    EXPECT_EQ(selects, 2) << style;
    EXPECT_EQ(WinSendMsg(h, LM_SELECTITEM, 0xFFFF, FALSE), TRUE);
    EXPECT_EQ(WinSendMsg(h, LM_QUERYSELECTION, static_cast<USHORT>(LIT_FIRST), 0), 0xFFFFFFFFu);
    nexa::sim::stopSpy(owner);
    WinDestroyWindow(h);
  }
}

TEST_F(ListClassTest, SortedInsertionsAndSelectionsAfterDeletions)
{
  auto texts = [](HWND h) {
    std::vector<std::string> all;
    const auto n = static_cast<ULONG>(WinSendMsg(h, LM_QUERYITEMCOUNT, 0, 0));
    for (ULONG i = 0; i < n; ++i) {
      char buffer[16] = {};
      WinSendMsg(h, LM_QUERYITEMTEXT, i | (sizeof buffer << 16), reinterpret_cast<MPARAM>(buffer));
      all.push_back(buffer);
    }
    return all;
  };
  const MPARAM ascending = static_cast<USHORT>(LIT_SORTASCENDING);
  const MPARAM descending = static_cast<USHORT>(LIT_SORTDESCENDING);
  // A sorted list takes each text after the texts equal to it.
  HWND h = list();
  for (const char* t : {"m", "c", "x", "c", "a"})
    WinSendMsg(h, LM_INSERTITEM, ascending, text(t));
  EXPECT_EQ(texts(h), (std::vector<std::string>{"a", "c", "c", "m", "x"}));
  EXPECT_EQ(WinSendMsg(h, LM_INSERTITEM, ascending, text("c")), 3u);
  // Out of order, a sorted insertion goes before the first item that sorts
  // after it, as the list stands.
  WinSendMsg(h, LM_SETITEMTEXT, 0, text("z"));
  EXPECT_EQ(WinSendMsg(h, LM_INSERTITEM, ascending, text("b")), 0u);
  EXPECT_EQ(WinSendMsg(h, LM_INSERTITEM, descending, text("y")), 0u) << "\"b\" sorts after it";
  WinSendMsg(h, LM_DELETEALL, 0, 0);
  for (const char* t : {"b", "d", "a", "c"})
    WinSendMsg(h, LM_INSERTITEM, descending, text(t));
  EXPECT_EQ(texts(h), (std::vector<std::string>{"d", "c", "b", "a"})) << "in order again once emptied";

  // The one selection of a list follows its item when items come and go
  // before it, and goes with it.
  const MPARAM first = static_cast<USHORT>(LIT_FIRST);
  WinSendMsg(h, LM_SELECTITEM, 2, TRUE);                   // "b"
  WinSendMsg(h, LM_INSERTITEM, 0, text("e"));              // e d c b a
  EXPECT_EQ(WinSendMsg(h, LM_QUERYSELECTION, first, 0), 3u);
  WinSendMsg(h, LM_DELETEITEM, 0, 0);                      // d c b a
  EXPECT_EQ(WinSendMsg(h, LM_QUERYSELECTION, first, 0), 2u);
  WinSendMsg(h, LM_SELECTITEM, 0, TRUE);
  EXPECT_EQ(WinSendMsg(h, LM_QUERYSELECTION, first, 0), 0u);
  EXPECT_EQ(WinSendMsg(h, LM_QUERYSELECTION, 0, 0), 0u);
  WinSendMsg(h, LM_DELETEITEM, 0, 0);                      // c b a
  EXPECT_EQ(WinSendMsg(h, LM_QUERYSELECTION, first, 0), 0xFFFFFFFFu) << "went with its item";
  WinSendMsg(h, LM_SELECTITEM, 1, TRUE);
  WinSendMsg(h, LM_SELECTITEM, 2, TRUE);
  EXPECT_EQ(WinSendMsg(h, LM_QUERYSELECTION, first, 0), 2u) << "one at a time";

  // Several selected, one deselected: a click selects only its item.
  HWND several = list(LS_EXTENDEDSEL, {"a", "b", "c", "d"});
  for (ULONG i : {0u, 1u, 3u})
    WinSendMsg(several, LM_SELECTITEM, i, TRUE);
  WinSendMsg(several, LM_SELECTITEM, 3, FALSE);
  WinSendMsg(several, LM_SELECTITEM, static_cast<USHORT>(LIT_NONE), FALSE);
  EXPECT_EQ(WinSendMsg(several, LM_QUERYSELECTION, first, 0), 0xFFFFFFFFu);
  for (ULONG i : {0u, 2u})
    WinSendMsg(several, LM_SELECTITEM, i, TRUE);
  WinSendMsg(several, LM_SELECTITEM, 0, FALSE);
  const LONG height = itemHeight(several);
  nexa::sim::click(nexa::sim::screenPoint(several, {20, 149 - height - height / 2}));  // "b"
  nexa::sim::pumpMessages();
  EXPECT_EQ(WinSendMsg(several, LM_QUERYSELECTION, first, 0), 1u);
  EXPECT_EQ(WinSendMsg(several, LM_QUERYSELECTION, 1, 0), 0xFFFFFFFFu) << "the other one deselected";
}

TEST_F(ListClassTest, AnInsertionPaintsItsItemAndThoseBelowIt)
{
  HWND h = list(0, {"a", "b", "c"});
  WinUpdateWindow(h);  // the first paint measures the items
  const LONG height = itemHeight(h);
  const LONG rows = 148 / height;  // the items the 150-pixel list shows inside its border
  struct Case {
    const char* what;
    MPARAM at;
    bool painted;
    LONG top;  // of the update rectangle, when painted
  };
  const Case cases[] = {
      {"at the end, shown", static_cast<USHORT>(LIT_END), true, 149 - 3 * height},
      {"in the middle", 1, true, 149 - height},
      {"at the top", 0, true, 150},
  };
  for (const Case& c : cases) {
    WinUpdateWindow(h);
    WinSendMsg(h, LM_INSERTITEM, c.at, text("new"));
    RECTL update{};
    ASSERT_EQ(WinQueryUpdateRect(h, &update) != FALSE, c.painted) << c.what;
    EXPECT_EQ(update.yTop, c.top) << c.what;
    EXPECT_LE(update.yBottom, 1) << c.what << ": down to the bottom";
  }
  // Items below the window change no item shown: only the scroll bar's box
  // along the right, inside the border.
  while (static_cast<LONG>(WinSendMsg(h, LM_QUERYITEMCOUNT, 0, 0)) <= rows + 1)
    WinSendMsg(h, LM_INSERTITEM, static_cast<USHORT>(LIT_END), text("more"));
  const LONG bar = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  const RECTL strip{199 - bar, 1, 199, 149};
  WinUpdateWindow(h);
  WinSendMsg(h, LM_INSERTITEM, static_cast<USHORT>(LIT_END), text("below"));
  RECTL update{};
  ASSERT_TRUE(WinQueryUpdateRect(h, &update)) << "an item below the window";
  EXPECT_TRUE(update.xLeft == strip.xLeft && update.yBottom == strip.yBottom && update.xRight == strip.xRight &&
              update.yTop == strip.yTop)
      << "an item below the window: " << update.xLeft << "," << update.yBottom << " " << update.xRight << ","
      << update.yTop;
  WinUpdateWindow(h);
  WinSendMsg(h, LM_DELETEITEM, WinSendMsg(h, LM_QUERYITEMCOUNT, 0, 0) - 1, 0);
  ASSERT_TRUE(WinQueryUpdateRect(h, &update)) << "deleted below the window";
  EXPECT_TRUE(update.xLeft == strip.xLeft && update.yBottom == strip.yBottom && update.xRight == strip.xRight &&
              update.yTop == strip.yTop)
      << "deleted below the window";
}

TEST_F(ListClassTest, AnOwnerDrawnListIsMeasuredBeforeItsFirstPaint)
{
  std::vector<ULONG> asked;
  Probe::on(owner, [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_MEASUREITEM || msg == WM_DRAWITEM)
      asked.push_back(msg);
    if (msg == WM_MEASUREITEM)
      return 12;
    if (msg == WM_DRAWITEM) {
      auto* item = reinterpret_cast<OWNERITEM*>(mp2);
      EXPECT_EQ(item->rclItem.yTop - item->rclItem.yBottom, 12);
      return FALSE;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  });
  HWND h = list(LS_OWNERDRAW, {"a", "b"});
  EXPECT_TRUE(asked.empty());
  WinUpdateWindow(h);
  EXPECT_EQ(asked, (std::vector<ULONG>{WM_MEASUREITEM, WM_DRAWITEM, WM_DRAWITEM}));
  Probe::on(owner, nullptr);
}

TEST_F(ListClassTest, AComboBoxPassesMessagesToItsParts)
{
  HWND combo = WinCreateWindow(owner, WC_COMBOBOX, "start", WS_VISIBLE | CBS_DROPDOWN, 10, 10, 200,
                               150, owner, HWND_TOP, 7, nullptr, nullptr);
  ASSERT_NE(combo, 0u);
  HWND entry = WinWindowFromID(combo, CBID_EDIT);
  ASSERT_NE(entry, 0u);
  char shown[16] = {};
  WinQueryWindowText(combo, sizeof shown, shown);
  EXPECT_STREQ(shown, "start");
  EXPECT_EQ(WinSendMsg(combo, EM_QUERYSEL, 0, 0), WinSendMsg(entry, EM_QUERYSEL, 0, 0));
  WinSendMsg(combo, LM_INSERTITEM, static_cast<ULONG>(LIT_END), text("item"));
  EXPECT_EQ(WinSendMsg(combo, LM_QUERYITEMCOUNT, 0, 0), 1u);
  EXPECT_FALSE(WinSendMsg(combo, CBM_ISLISTSHOWING, 0, 0));
  WinSendMsg(combo, LM_SELECTITEM, 0, TRUE);
  WinQueryWindowText(combo, sizeof shown, shown);
  EXPECT_STREQ(shown, "item");
  WinSendMsg(combo, CBM_SHOWLIST, TRUE, 0);
  EXPECT_TRUE(WinSendMsg(combo, CBM_ISLISTSHOWING, 0, 0));
  const ULONG windows = nexa::sim::liveWindowCount();
  WinDestroyWindow(combo);
  EXPECT_EQ(nexa::sim::liveWindowCount(), windows - 3);  // the combo box and both parts
}

// A letter typed in a list moves to the next item that begins with it,
// whatever the case, and goes no further; in a drop-down list it moves the
// selection the entry part shows, where a drop-down combo box types it. A
// dropped list goes up when the focus leaves the combo box.
TEST_F(ListClassTest, ALetterTypedMovesToTheNextItemThatBeginsWithIt)
{
  HWND h = list(LS_EXTENDEDSEL, {"Apple", "avocado", "Banana", "Cherry"});
  WinSendMsg(h, LM_SELECTITEM, 3, TRUE);
  WinSetFocus(HWND_DESKTOP, h);
  nexa::sim::startSpy(owner);
  struct Step {
    const char* typed;
    LONG selected;
  } steps[] = {{"a", 0}, {"a", 1}, {"A", 0}, {"B", 2}, {"z", 2}, {"bB", 2}};
  for (const Step& step : steps) {
    nexa::sim::typeText(step.typed);
    nexa::sim::pumpMessages();
    EXPECT_EQ(static_cast<LONG>(WinSendMsg(h, LM_QUERYSELECTION, static_cast<USHORT>(LIT_FIRST), 0)),
              step.selected) << step.typed;
    EXPECT_EQ(WinSendMsg(h, LM_QUERYSELECTION, step.selected, 0), MRESULT(0xFFFFFFFFu))
        << step.typed << ": one item, Shift extends nothing";
  }
  for (const auto& m : nexa::sim::stopSpy(owner))
    EXPECT_FALSE(m.msg == WM_CHAR && !(m.mp1 & KC_KEYUP)) << "no letter went on to the owner";

  struct Combo {
    ULONG kind;
    const char* shows;
  } combos[] = {{CBS_DROPDOWNLIST, "Cherry"}, {CBS_DROPDOWN, "Applec"}};
  for (const Combo& c : combos) {
    HWND combo = WinCreateWindow(owner, WC_COMBOBOX, "", WS_VISIBLE | c.kind, 10, 10, 200, 30, owner,
                                 HWND_TOP, 7, nullptr, nullptr);
    for (const char* item : {"Apple", "Banana", "Cherry"})
      WinSendMsg(combo, LM_INSERTITEM, static_cast<ULONG>(LIT_END), text(item));
    WinSendMsg(combo, LM_SELECTITEM, 0, TRUE);
    WinSetFocus(HWND_DESKTOP, combo);
    nexa::sim::pressKey(VK_END);
    nexa::sim::typeText("c");
    nexa::sim::pumpMessages();
    char shown[16] = {};
    WinQueryWindowText(combo, sizeof shown, shown);
    EXPECT_STREQ(shown, c.shows);
    EXPECT_FALSE(WinSendMsg(combo, CBM_ISLISTSHOWING, 0, 0)) << "the list stays closed";
    // Dropped down with Alt+Down, the list goes up as the focus leaves.
    nexa::sim::pressKey(VK_DOWN, 0, 0, KC_ALT);
    nexa::sim::pumpMessages();
    EXPECT_TRUE(WinSendMsg(combo, CBM_ISLISTSHOWING, 0, 0));
    WinSetFocus(HWND_DESKTOP, owner);
    EXPECT_FALSE(WinSendMsg(combo, CBM_ISLISTSHOWING, 0, 0));
    WinDestroyWindow(combo);
  }
}

// Letters typed one after another find the item that begins with them all;
// a pause starts the search again, and the pause is the person's, between
// the keys as they were typed: keys that wait for a busy thread keep it.
TEST_F(ListClassTest, LettersTypedInARowFindAnItemAndAPauseAsTypedStartsAgain)
{
  std::promise<HWND> made;
  std::promise<void> go;
  std::promise<LONG> found;
  std::thread busy([&] {
    ThreadSetup thread;
    HWND h = WinCreateWindow(HWND_DESKTOP, WC_LISTBOX, "", WS_VISIBLE, 10, 10, 200, 150, 0, HWND_TOP, 5, nullptr,
                             nullptr);
    for (const char* item : {"Elder", "Mango", "Melon"})
      WinSendMsg(h, LM_INSERTITEM, static_cast<ULONG>(LIT_END), text(item));
    WinSetFocus(HWND_DESKTOP, h);
    made.set_value(h);
    go.get_future().wait();  // busy while the person types
    nexa::sim::pumpMessages();
    found.set_value(static_cast<LONG>(WinSendMsg(h, LM_QUERYSELECTION, static_cast<USHORT>(LIT_FIRST), 0)));
    WinDestroyWindow(h);
  });
  made.get_future().wait();
  nexa::sim::typeText("m");  // Mango
  nexa::sim::passTime(LISTBOX_TYPEAHEAD_PAUSE);
  nexa::sim::typeText("me");
  go.set_value();
  EXPECT_EQ(found.get_future().get(), 2) << "after the pause \"me\" finds Melon";
  busy.join();
}

// ---- The scroll bars, as a person uses them ----

TEST_F(ListClassTest, ItsScrollBarTakesThePointerAndNeverScrollsPastWhatItHolds)
{
  HWND h = list();
  for (int i = 0; i < 30; ++i)
    WinSendMsg(h, LM_INSERTITEM, static_cast<USHORT>(LIT_END), text(("item " + std::to_string(i)).c_str()));
  WinSendMsg(h, LM_SELECTITEM, 2, TRUE);
  WinUpdateWindow(h);
  const LONG rows = 148 / itemHeight(h);
  const LONG count = 30;
  const auto first = static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_FIRSTSCROLLRATE));
  const auto rate = static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE));
  // The bar along the right inside the border: x 183 to 199, y 1 to 149;
  // its arrows 16 long.
  auto at = [&](LONG y) { return nexa::sim::screenPoint(h, {191, y}); };
  const POINTL up = at(149 - 8), down = at(1 + 8), lowShaft = at(1 + 16 + 4);
  const struct {
    const char* what;
    std::function<void()> gesture;
    LONG top;
  } cases[] = {
      {"a click on the down arrow: a line", [&] { nexa::sim::click(down); }, 1},
      {"the down arrow held: a line, then one at the first delay and each rate after",
       [&] { holdButton(down, first + 2 * rate); }, 4},
      {"a click on the shaft below the box: a page", [&] { nexa::sim::click(lowShaft); }, rows},
      {"the box dragged to the bottom: the last page", [&] { nexa::sim::drag(at(149 - 20), at(1), 1, 4); },
       count - rows},
      {"the up arrow at the top: nothing above", [&] { nexa::sim::click(up); }, 0},
      {"the down arrow held long: no further than the last page", [&] { holdButton(down, first + 60 * rate); },
       count - rows},
  };
  for (const auto& c : cases) {
    WinSendMsg(h, LM_SETTOPINDEX, 0, 0);
    WinUpdateWindow(h);
    c.gesture();
    nexa::sim::pumpMessages();
    EXPECT_EQ(static_cast<LONG>(WinSendMsg(h, LM_QUERYTOPINDEX, 0, 0)), c.top) << c.what;
    EXPECT_EQ(WinSendMsg(h, LM_QUERYSELECTION, static_cast<USHORT>(LIT_FIRST), 0), 2u)
        << c.what << ": the selection stays";
  }
  // What a person sees at the last page: the box at the bottom of the shaft
  // (image rows count from the top).
  WinSendMsg(h, LM_SETTOPINDEX, 0, 0);
  WinUpdateWindow(h);
  nexa::sim::drag(at(149 - 20), at(1), 1, 2);
  nexa::sim::pumpMessages();
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(h, image));
  const auto dark = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0));
  const auto shaft = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_SCROLLBAR, 0));
  EXPECT_EQ(image.at(191, 149 - 125), shaft) << "the shaft below the up arrow";
  EXPECT_EQ(image.at(191, 149 - 20), dark) << "the box right above the down arrow";
}

TEST_F(ListClassTest, AWideListScrollsItsTextsWithItsHorizontalBarOnlyWhenTheyDoNotFit)
{
  HWND h = list(LS_HORZSCROLL, {"short"});
  WinUpdateWindow(h);
  nexa::sim::Image before, after;
  const auto shaft = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_SCROLLBAR, 0));
  ASSERT_TRUE(nexa::sim::windowPixels(h, before));
  EXPECT_NE(before.at(100, 148 - 4), shaft) << "no bar while every text fits";
  WinSendMsg(h, LM_INSERTITEM, static_cast<USHORT>(LIT_END),
             text("a text far wider than the list, so that it runs on and on past the right edge"));
  WinUpdateWindow(h);
  ASSERT_TRUE(nexa::sim::windowPixels(h, before));
  EXPECT_EQ(before.at(100, 148 - 4), shaft) << "the bar along the bottom";
  // A click on its right arrow moves the texts a character's width left.
  FONTMETRICS metrics{};
  HPS hps = WinGetPS(h);
  GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
  WinReleasePS(hps);
  nexa::sim::click(nexa::sim::screenPoint(h, {199 - 8, 1 + 8}));
  nexa::sim::pumpMessages();
  ASSERT_TRUE(nexa::sim::windowPixels(h, after));
  const LONG shift = metrics.lAveCharWidth;
  const auto row = static_cast<ULONG>(1 + itemHeight(h) + itemHeight(h) / 2);  // the second item
  int same = 0, moved = 0;
  for (ULONG x = 20; x < 150; ++x) {
    same += after.at(x, row) == before.at(x, row) ? 1 : 0;
    moved += after.at(x, row) == before.at(x + static_cast<ULONG>(shift), row) ? 1 : 0;
  }
  EXPECT_EQ(moved, 130) << "the text drawn " << shift << " pixels further left";
  EXPECT_LT(same, 130);
}

// A list whose font changes measures its items again: a click lands on the
// item drawn under the pointer, in the new font as in the old.
TEST_F(ListClassTest, AFontChangedMeasuresTheItemsAgain)
{
  HWND h = list(0, {"one", "two", "three", "four", "five"});
  nexa::sim::pumpMessages();
  const LONG before = itemHeight(h);
  const char* font = "18.Helv";
  ASSERT_TRUE(WinSetPresParam(h, PP_FONTNAMESIZE, std::strlen(font) + 1, const_cast<char*>(font)));
  nexa::sim::pumpMessages();
  const LONG after = itemHeight(h);
  ASSERT_GT(after, before);
  RECTL r{};
  WinQueryWindowRect(h, &r);
  // The middle of the fourth item, counted from the top inside the border.
  nexa::sim::click(nexa::sim::screenPoint(h, POINTL{40, r.yTop - 1 - 3 * after - after / 2}));
  nexa::sim::pumpMessages();
  EXPECT_EQ(WinSendMsg(h, LM_QUERYSELECTION, static_cast<ULONG>(LIT_FIRST), 0), 3u) << "four";
}

}  // namespace
