// What canvases and dialogs ask of the window system: WM_SIZE and WM_SHOW
// from position changes, the focus chain, hit testing, the key state of the
// scripted user and WinEnumDlgItem.
#include "winfixture.hpp"

#include <nexa/sim.h>

#include <vector>

using namespace wintest;

namespace {

class Navigation : public WinTest {
 protected:
  // The parent is also the owner, and HWND_BOTTOM puts each new window behind its siblings, so the
  // order of creation is the order from front to back.
  HWND child(HWND parent, ULONG style, LONG x = 0, LONG y = 0, LONG cx = 10, LONG cy = 10)
  {
    HWND h = WinCreateWindow(parent, "Probe", "", style, x, y, cx, cy, parent, HWND_BOTTOM, 0,
                             nullptr, nullptr);
    EXPECT_NE(h, 0u);
    return h;
  }
  // The messages of one kind the window got.
  static std::vector<nexa::sim::SpiedMessage> only(HWND h, ULONG msg)
  {
    std::vector<nexa::sim::SpiedMessage> kept;
    // Uses readSpy, which leaves the recording running, so a test can ask for several kinds of
    // message before it calls stopSpy.
    for (const auto& m : nexa::sim::readSpy(h))
      if (m.msg == msg)
        kept.push_back(m);
    return kept;
  }
};

TEST_F(Navigation, PositionChangesReportSizeAndVisibility)
{
  HWND w = child(HWND_DESKTOP, 0, 0, 0, 30, 20);
  nexa::sim::startSpy(w);
  WinSetWindowPos(w, 0, 5, 5, 0, 0, SWP_MOVE);                 // moved only
  WinSetWindowPos(w, 0, 0, 0, 40, 25, SWP_SIZE);               // resized
  // The size equals the current one, so this call adds a WM_SHOW but no second WM_SIZE. The
  // WinShowWindow after it changes nothing and reports nothing.
  WinSetWindowPos(w, 0, 0, 0, 40, 25, SWP_SIZE | SWP_SHOW);    // same size, shown
  WinShowWindow(w, TRUE);                                      // shown already
  WinShowWindow(w, FALSE);
  // WM_SIZE carries the old size in mp1 and the new one in mp2, width in the low half and height
  // in the high half: 30 by 20 becomes 40 by 25. Five calls lead to just three messages.
  std::vector<Expect> want = {
      {w, WM_SIZE, MPARAM(30 | (20 << 16)), MPARAM(40 | (25 << 16))},
      {w, WM_SHOW, TRUE, 0},
      {w, WM_SHOW, FALSE, 0},
  };
  std::vector<nexa::sim::SpiedMessage> got;
  // Other messages that come with a position change are dropped, so the comparison is about these
  // two kinds alone.
  for (const auto& m : nexa::sim::stopSpy(w))
    if (m.msg == WM_SIZE || m.msg == WM_SHOW)
      got.push_back(m);
  expectSequence(got, want);
}

TEST_F(Navigation, FocusChainAnswersForTheWindowAndItsAncestors)
{
  HWND top = make();
  HWND middle = make(top);
  HWND inner = make(middle);
  HWND other = make(top);
  // The chain runs upward from the window asked: inner counts itself, middle and top. A window on
  // another branch is not in it, nor is a descendant, as the last two rows show.
  struct Case {
    HWND asked, candidate;
    MRESULT want;
  } cases[] = {{inner, inner, TRUE}, {inner, middle, TRUE}, {inner, top, TRUE},
               {inner, other, FALSE}, {middle, inner, FALSE}};
  for (const Case& c : cases)
    EXPECT_EQ(WinSendMsg(c.asked, WM_QUERYFOCUSCHAIN, QFC_PARTOFCHAIN, c.candidate), c.want);
}

TEST_F(Navigation, TransparentWindowsPassThePointerOnToWhatLiesBeneath)
{
  HWND top = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 0, 0, 100, 100, 0, HWND_TOP, 0,
                             nullptr, nullptr);
  HWND back = child(top, WS_VISIBLE, 0, 0, 50, 50);
  // Covers exactly the same area as back and stands in front of it, so the hit on back proves that
  // the search went on past the static window.
  HWND staticOver = WinCreateWindow(top, WC_STATIC, "", WS_VISIBLE | SS_BKGNDRECT, 0, 0, 50, 50,
                                    0, HWND_TOP, 0, nullptr, nullptr);
  HWND glass = child(top, WS_VISIBLE, 60, 60, 30, 30);
  WinSetWindowPos(glass, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  // Answers the hit test with HT_TRANSPARENT and leaves the rest to the default. The point 70,70
  // lies inside glass but outside back, so only top remains beneath it.
  Probe::on(glass, [](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    return msg == WM_HITTEST ? MRESULT(HT_TRANSPARENT) : WinDefWindowProc(h, msg, mp1, mp2);
  });
  (void)staticOver;
  const POINTL inBack{10, 10}, inGlass{70, 70};
  EXPECT_EQ(WinWindowFromPoint(top, &inBack, TRUE), back) << "the static window is passed over";
  EXPECT_EQ(WinWindowFromPoint(top, &inGlass, TRUE), top) << "a transparent window too";
  // Empties the queue first, so that what back's spy records comes from the click.
  nexa::sim::pumpMessages();
  nexa::sim::startSpy(back);
  nexa::sim::click(nexa::sim::screenPoint(top, inBack));
  nexa::sim::pumpMessages();
  EXPECT_EQ(only(back, WM_BUTTON1DOWN).size(), 1u);
  // mp1 of the hit test packs the pointer position, x in the low half and y in the high half.
  EXPECT_EQ(only(back, WM_HITTEST).front().mp1, MPARAM(10 | (10 << 16)));
  nexa::sim::stopSpy(back);
  Probe::on(glass, nullptr);
  WinDestroyWindow(top);
}

TEST_F(Navigation, KeyStateFollowsTheInputMessageTakenLast)
{
  HWND w = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 0, 0, 20, 20, 0, HWND_TOP, 0,
                           nullptr, nullptr);
  // Key messages go to the window with the focus; without this the handler would not see them.
  WinSetFocus(HWND_DESKTOP, w);
  std::vector<LONG> seen;
  Probe::on(w, [&seen](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    // Sampled while WM_CHAR is being handled, because the state changes with each key message
    // taken. After the pump both keys are past and the pressed state could no longer be seen. The
    // mask keeps only the bit for a key held down.
    if (msg == WM_CHAR)
      seen.push_back(WinGetKeyState(HWND_DESKTOP, VK_BACKTAB) & 0x8000);
    return WinDefWindowProc(h, msg, mp1, mp2);
  });
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_BACKTAB), 0);
  nexa::sim::keyDown(VK_BACKTAB, 0, 15, KC_SHIFT);
  nexa::sim::keyUp(VK_BACKTAB, 0, 15, KC_SHIFT);
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_BACKTAB), 0) << "nothing taken yet";
  nexa::sim::pumpMessages();
  // One entry per key message: down while the press is handled, up while the release is.
  EXPECT_EQ(seen, (std::vector<LONG>{0x8000, 0}));
  // The handler holds a reference to the local vector, so it is taken off before the test ends.
  Probe::on(w, nullptr);
  WinDestroyWindow(w);
}

TEST_F(Navigation, UnusedKeysGoOnToTheOwnerEvenRoundAnOwnerCycle)
{
  HWND owner = make();
  HWND control = make(HWND_DESKTOP, owner);
  nexa::sim::startSpy(owner);
  // FALSE says that nobody used the key, yet the owner has been asked once on the way.
  EXPECT_EQ(WinSendMsg(control, WM_CHAR, KC_CHAR, 'x'), FALSE);
  EXPECT_EQ(only(owner, WM_CHAR).size(), 1u);
  nexa::sim::stopSpy(owner);
  WinSetOwner(owner, control);  // a cycle: the key goes round a bounded number of times
  nexa::sim::startSpy(owner);
  EXPECT_EQ(WinSendMsg(control, WM_CHAR, KC_CHAR, 'x'), FALSE);
  // The exact number of rounds is left open: more than one shows that the cycle was followed, and
  // the send returning at all shows that it ends.
  EXPECT_GT(only(owner, WM_CHAR).size(), 1u);
  nexa::sim::stopSpy(owner);
}

TEST_F(Navigation, EnumDlgItemWalksTabItemsAndGroups)
{
  // WS_GROUP starts a group that lasts until the next window with the style, so there are three: a
  // and b; c, d, e, f and the label; g alone.
  HWND dialog = make();
  const ULONG tab = WS_VISIBLE | WS_TABSTOP;
  HWND a = child(dialog, tab | WS_GROUP);
  HWND b = child(dialog, tab | WS_DISABLED);  // passed over
  HWND c = child(dialog, WS_VISIBLE | WS_GROUP);
  HWND d = child(dialog, tab);
  HWND e = child(dialog, WS_TABSTOP);          // invisible
  HWND f = child(dialog, WS_VISIBLE);
  // A label in the group, the next field's, takes no focus: passed over.
  HWND label = WinCreateWindow(dialog, WC_STATIC, "~Next:", WS_VISIBLE | SS_TEXT, 0, 0, 10, 10, dialog,
                               HWND_BOTTOM, 0, nullptr, nullptr);
  HWND g = child(dialog, tab | WS_GROUP);
  // A child of d and not of the dialog: a search starting here must behave as if it started at d.
  HWND inner = child(d, WS_VISIBLE);          // stands for d
  (void)b;
  (void)e;
  (void)label;
  // From a the next tab item is d, as b is disabled and c is no tab stop; from g it wraps round to
  // a. Within the middle group the walk is c, d, f and back to c, passing e and the label. A group
  // with one usable item answers that item itself.
  struct Case {
    HWND from;
    ULONG code;
    HWND want;
  } cases[] = {
      {0, EDI_FIRSTTABITEM, a},  {0, EDI_LASTTABITEM, g},   {a, EDI_NEXTTABITEM, d},
      {inner, EDI_NEXTTABITEM, g}, {g, EDI_NEXTTABITEM, a}, {a, EDI_PREVTABITEM, g},
      {c, EDI_PREVTABITEM, a},   {c, EDI_NEXTGROUPITEM, d}, {d, EDI_NEXTGROUPITEM, f},
      {f, EDI_NEXTGROUPITEM, c}, {c, EDI_PREVGROUPITEM, f}, {inner, EDI_PREVGROUPITEM, c},
      {g, EDI_NEXTGROUPITEM, g}, {a, EDI_NEXTGROUPITEM, a},
  };
  for (const Case& k : cases)
    EXPECT_EQ(WinEnumDlgItem(dialog, k.from, k.code), k.want) << "code " << k.code;
  HWND empty = make();
  EXPECT_EQ(WinEnumDlgItem(empty, 0, EDI_FIRSTTABITEM), 0u);
  EXPECT_EQ(WinEnumDlgItem(empty, 0, EDI_NEXTTABITEM), 0u);
  // 4 is not a valid code. The answer is 0 as for an empty dialog, so the error has to tell the
  // two apart.
  EXPECT_EQ(WinEnumDlgItem(dialog, 0, 4), 0u);
  EXPECT_EQ(lastError(), PMERR_INVALID_FLAG);
}

// A group's radio buttons are one tab item, its checked button: tabbing
// into the group or past it changes no choice.
TEST_F(Navigation, ARadioGroupIsOneTabItemItsCheckedButton)
{
  HWND dialog = make();
  const auto button = [&](ULONG style) {
    HWND h = WinCreateWindow(dialog, WC_BUTTON, "", WS_VISIBLE | style, 0, 0, 10, 10, dialog, HWND_BOTTOM,
                             0, nullptr, nullptr);
    EXPECT_NE(h, 0u);
    return h;
  };
  // Only red of the three radio buttons gets these styles; it opens the group and is its tab stop,
  // while green and blue join it without a stop of their own.
  const ULONG tab = WS_TABSTOP | WS_GROUP;
  HWND before = button(BS_PUSHBUTTON | tab);
  HWND red = button(BS_AUTORADIOBUTTON | tab);
  HWND green = button(BS_AUTORADIOBUTTON);
  HWND blue = button(BS_AUTORADIOBUTTON);
  HWND after = button(BS_PUSHBUTTON | tab);
  // With green checked, tabbing in from either side lands on green although it has no WS_TABSTOP.
  // Leaving from any radio button skips the whole group: red goes back to before, blue on to
  // after. With none checked, red's tab stop decides.
  struct Case {
    HWND checked;  // 0: none
    HWND from;
    ULONG code;
    HWND want;
  } cases[] = {
      {green, before, EDI_NEXTTABITEM, green}, {green, after, EDI_PREVTABITEM, green},
      {green, green, EDI_NEXTTABITEM, after},  {green, green, EDI_PREVTABITEM, before},
      {green, red, EDI_PREVTABITEM, before},   {green, blue, EDI_NEXTTABITEM, after},
      {0, before, EDI_NEXTTABITEM, red},       {0, red, EDI_NEXTTABITEM, after},
      {blue, 0, EDI_FIRSTTABITEM, before},     {blue, after, EDI_NEXTTABITEM, before},
  };
  for (const Case& c : cases) {
    // Sets all three explicitly, on or off, so that no row depends on the choice left by the
    // previous one.
    for (HWND radio : {red, green, blue})
      WinSendMsg(radio, BM_SETCHECK, radio == c.checked, 0);
    EXPECT_EQ(WinEnumDlgItem(dialog, c.from, c.code), c.want) << "code " << c.code;
  }
  // The only tab items are the group's: the group's choice, from anywhere.
  WinDestroyWindow(before);
  WinDestroyWindow(after);
  WinSendMsg(blue, BM_SETCHECK, 1, 0);
  EXPECT_EQ(WinEnumDlgItem(dialog, 0, EDI_LASTTABITEM), blue);
  // With nothing else to go to, the walk comes round to where it began.
  EXPECT_EQ(WinEnumDlgItem(dialog, blue, EDI_NEXTTABITEM), blue);
  // A checked button that cannot take the focus leaves it to the tab stop.
  WinEnableWindow(blue, FALSE);
  // blue is still checked but disabled, so the group falls back on red, the button with
  // WS_TABSTOP.
  EXPECT_EQ(WinEnumDlgItem(dialog, 0, EDI_FIRSTTABITEM), red);
}

TEST_F(Navigation, ABatchOfZOrderRequestsGivesTheOrderItDescribes)
{
  HWND parent = make();
  HWND a = make(parent), b = make(parent), c = make(parent);  // a, b, c from the top
  // c to the top, b behind c, a behind b, listed in the least helpful order.
  SWP batch[] = {{SWP_ZORDER, 0, 0, 0, 0, b, a, 0, 0},
                 {SWP_ZORDER, 0, 0, 0, 0, c, b, 0, 0},
                 {SWP_ZORDER, 0, 0, 0, 0, HWND_TOP, c, 0, 0}};
  // Carried out one by one as listed, the requests would turn a, b, c into b, a, c, then a, c, b
  // and finally c, a, b. The expected c, b, a only comes out if the batch is taken as a whole.
  ASSERT_TRUE(WinSetMultWindowPos(setup.hab, batch, 3));
  EXPECT_EQ(WinQueryWindow(parent, QW_TOP), c);
  EXPECT_EQ(WinQueryWindow(c, QW_NEXT), b);
  EXPECT_EQ(WinQueryWindow(b, QW_NEXT), a);
}

}  // namespace
