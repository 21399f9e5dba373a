// The entry field class: its messages, the scripted user typing and
// clicking, the clipboard, the notifications to its owner and its picture.
#include "winfixture.hpp"

#include <nexa/gpi.h>

#include <array>
#include <functional>
#include <string>

using namespace wintest;

namespace {

// Each test gets a fresh owner window to hold its fields and to receive their notifications. The
// clipboard outlives a window, so it is emptied before and after each test; otherwise text left by
// one test could be pasted in the next.
class EntryFieldTest : public WinTest {
protected:
  void SetUp() override
  {
    owner = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 0, 0, 400, 200, 0, HWND_TOP, 0,
                            nullptr, nullptr);
    nexa::sim::emptyClipboard();
  }
  void TearDown() override
  {
    nexa::sim::stopSpy(0);
    WinDestroyWindow(owner);
    nexa::sim::emptyClipboard();
  }

  // Fields of different ids lie one above the other.
  HWND field(const char* text = "", ULONG style = 0, LONG cx = 200, LONG cy = 30,
             const ENTRYFDATA* data = nullptr, ULONG id = 5)
  {
    // Ids count from 5: id 5 gives y 10 and id 6 gives y 50. At the default height of 30 that
    // leaves ten rows between them, so a click or a picture of one field does not touch the other.
    const LONG y = 10 + 40 * static_cast<LONG>(id - 5);
    HWND h = WinCreateWindow(owner, WC_ENTRYFIELD, text, WS_VISIBLE | style, 10, y, cx, cy, owner,
                             HWND_TOP, id, const_cast<ENTRYFDATA*>(data), nullptr);
    EXPECT_NE(h, 0u) << "error " << lastError();
    return h;
  }

  static std::string textOf(HWND h)
  {
    // Room for 65536 characters and the terminating zero.
    char buffer[0x10001];
    WinQueryWindowText(h, sizeof buffer, buffer);
    return buffer;
  }
  static MPARAM selectionOf(HWND h) { return WinSendMsg(h, EM_QUERYSEL, 0, 0); }
  // Packs two offsets as EM_SETSEL takes them and EM_QUERYSEL answers them, the first in the low
  // 16 bits and the second above: range(2, 5) is 0x50002. When sent, the first is the anchor and
  // the second the cursor; in the answer the smaller offset comes first.
  static MPARAM range(ULONG anchor, ULONG cursor) { return anchor | (cursor << 16); }

  // The notification codes the owner got from the field, in order.
  std::vector<ULONG> notifications(HWND from)
  {
    std::vector<ULONG> codes;
    // The owner also sees messages that are no notifications, and those of other fields, so both
    // the message and the sending window are compared. Reading leaves the record in place, which
    // lets a test ask for two fields in turn.
    for (const auto& m : nexa::sim::readSpy(owner)) {
      if (m.msg == WM_CONTROL && m.mp2 == from)
        codes.push_back(static_cast<ULONG>(m.mp1 >> 16));
    }
    return codes;
  }

  HWND owner = 0;
};

TEST_F(EntryFieldTest, MessagesKeepTextLimitSelectionAndModes)
{
  // Forty characters are more than the starting limit of 32, so the field has to cut them.
  const std::string longText(40, 'x');
  HWND h = field(longText.c_str());
  EXPECT_EQ(textOf(h), std::string(ENTRYFIELD_DEFAULT_LIMIT, 'x')) << "cut to the starting limit";
  EXPECT_EQ(WinSendMsg(h, EM_QUERYCHANGED, 0, 0), 0u) << "the creation text is no change";

  WinSetWindowText(h, "hello world");
  EXPECT_EQ(WinSendMsg(h, EM_QUERYCHANGED, 0, 0), 1u);
  EXPECT_EQ(WinSendMsg(h, EM_QUERYCHANGED, 0, 0), 0u) << "the query resets the flag";
  EXPECT_EQ(WinQueryWindowTextLength(h), 11);

  // The answer does not tell which end holds the cursor, as 5,2 and 2,5 read back alike. Offsets
  // past the 11 characters are pulled back to 11. The last row leaves the cursor at 4, which the
  // control data below must report as both ends.
  struct Selection {
    MPARAM sent;
    MPARAM answered;
  } selections[] = {
      {range(2, 5), range(2, 5)},
      {range(5, 2), range(2, 5)},      // the cursor before the anchor
      {range(3, 99), range(3, 11)},    // beyond the text: its end
      {range(0xFFFF, 0xFFFF), range(11, 11)},
      {range(4, 4), range(4, 4)},
  };
  for (const Selection& s : selections) {
    EXPECT_EQ(WinSendMsg(h, EM_SETSEL, s.sent, 0), 1u);
    EXPECT_EQ(selectionOf(h), s.answered) << std::hex << s.sent;
  }

  // The caller supplies the buffer and its size, and the field fills it. One byte less than the
  // structure, as tried below, makes the query fail instead of filling part of it.
  ENTRYFDATA data{};
  WNDPARAMS params{WPM_CTLDATA | WPM_CBCTLDATA, 0, nullptr, 0, nullptr, sizeof data, &data};
  EXPECT_EQ(WinSendMsg(h, WM_QUERYWINDOWPARAMS, reinterpret_cast<MPARAM>(&params), 0), 1u);
  EXPECT_EQ(params.cbCtlData, sizeof(ENTRYFDATA));
  EXPECT_EQ(data.cchEditLimit, ENTRYFIELD_DEFAULT_LIMIT);
  EXPECT_EQ(data.ichMinSel, 4);
  EXPECT_EQ(data.ichMaxSel, 4);
  params = {WPM_CTLDATA, 0, nullptr, 0, nullptr, sizeof data - 1, &data};
  EXPECT_EQ(WinSendMsg(h, WM_QUERYWINDOWPARAMS, reinterpret_cast<MPARAM>(&params), 0), 0u)
      << "no room for the control data";

  EXPECT_EQ(WinSendMsg(h, EM_SETTEXTLIMIT, 5, 0), 1u);
  EXPECT_EQ(textOf(h), "hello") << "a lower limit cuts the text";
  EXPECT_EQ(WinSendMsg(h, EM_SETFIRSTCHAR, 3, 0), 1u);
  EXPECT_EQ(WinSendMsg(h, EM_QUERYFIRSTCHAR, 0, 0), 3u);
  // The text is now "hello", so offset 6 lies past its length of 5; the refused call leaves the
  // first character at 3.
  EXPECT_EQ(WinSendMsg(h, EM_SETFIRSTCHAR, 6, 0), 0u) << "beyond the text";
  EXPECT_EQ(WinSendMsg(h, EM_QUERYFIRSTCHAR, 0, 0), 3u);
  // Clearing offsets 1 to 5 leaves just "h". The first visible character was 3 and has to fall
  // back to the new length, 1.
  WinSendMsg(h, EM_SETSEL, range(1, 5), 0);
  WinSendMsg(h, EM_CLEAR, 0, 0);
  EXPECT_EQ(WinSendMsg(h, EM_QUERYFIRSTCHAR, 0, 0), 1u) << "never beyond the text";
  WinSetWindowText(h, "hello");

  // EM_SETINSERTMODE answers with the mode before the call. The first call therefore reports 1 and
  // switches to overwriting, and the second reports 0 and switches back.
  EXPECT_EQ(WinSendMsg(h, EM_SETINSERTMODE, 0, 0), 1u) << "insert mode at start";
  EXPECT_EQ(WinSendMsg(h, EM_SETINSERTMODE, 1, 0), 0u);
  EXPECT_EQ(WinSendMsg(h, EM_QUERYREADONLY, 0, 0), 0u);
  WinSendMsg(h, EM_SETREADONLY, 1, 0);
  EXPECT_EQ(WinSendMsg(h, EM_QUERYREADONLY, 0, 0), 1u);
  EXPECT_EQ(WinSendMsg(field("", ES_READONLY), EM_QUERYREADONLY, 0, 0), 1u) << "from the style";

  // A limit of 4 and a selection from 1 to 3. The limit cuts the creation text to "abcd", but the
  // selection does not survive the setting of the text.
  const ENTRYFDATA given{sizeof(ENTRYFDATA), 4, 1, 3};
  HWND fromData = field("abcdefgh", 0, 200, 30, &given, 6);
  EXPECT_EQ(textOf(fromData), "abcd") << "the control data's limit";
  EXPECT_EQ(selectionOf(fromData), range(0, 0)) << "the text puts the cursor at its start";
}

TEST_F(EntryFieldTest, ClipboardCutCopyPasteAndClear)
{
  HWND from = field("copy me");
  HWND to = field("12", 0, 200, 30, nullptr, 6);
  nexa::sim::setWinError(0);  // what an earlier test left pending is not this call's
  EXPECT_FALSE(WinQueryClipbrdFmtInfo(setup.hab, CF_TEXT, nullptr));
  EXPECT_EQ(lastError(), 0u) << "an empty clipboard is no failure";
  EXPECT_EQ(WinSendMsg(to, EM_PASTE, 0, 0), 0u) << "nothing to paste";
  EXPECT_EQ(WinSendMsg(from, EM_COPY, 0, 0), 0u) << "nothing selected";

  WinSendMsg(from, EM_SETSEL, range(0, 4), 0);
  EXPECT_EQ(WinSendMsg(from, EM_COPY, 0, 0), 1u);
  ULONG info = 0;
  EXPECT_TRUE(WinQueryClipbrdFmtInfo(setup.hab, CF_TEXT, &info));
  EXPECT_EQ(info, CFI_POINTER);
  EXPECT_FALSE(WinQueryClipbrdFmtInfo(setup.hab, 2, nullptr)) << "text is the only format";
  // The cursor stands between the 1 and the 2. The four pasted characters move it from 1 to 5.
  WinSendMsg(to, EM_SETSEL, range(1, 1), 0);
  EXPECT_EQ(WinSendMsg(to, EM_PASTE, 0, 0), 1u);
  EXPECT_EQ(textOf(to), "1copy2");
  EXPECT_EQ(selectionOf(to), range(5, 5)) << "the cursor after what was pasted";

  // Offsets 4 to 7 are " me", with the blank, so the cut leaves "copy" and the clipboard holds the
  // three characters.
  WinSendMsg(from, EM_SETSEL, range(4, 7), 0);
  EXPECT_EQ(WinSendMsg(from, EM_CUT, 0, 0), 1u);
  EXPECT_EQ(textOf(from), "copy");
  EXPECT_EQ(nexa::sim::clipboardText(), " me");
  WinSendMsg(from, EM_SETSEL, range(0, 2), 0);
  EXPECT_EQ(WinSendMsg(from, EM_CLEAR, 0, 0), 1u);
  EXPECT_EQ(textOf(from), "py");
  EXPECT_EQ(nexa::sim::clipboardText(), " me") << "clear leaves the clipboard alone";

  // Pasting stops at the limit and at the end of the first line.
  WinSendMsg(to, EM_SETTEXTLIMIT, 8, 0);
  // The field holds six characters and may hold eight, so only "ab" fits. A paste cut short in
  // this way still answers 1.
  nexa::sim::putClipboardText("abcdef\nsecond");
  WinSendMsg(to, EM_SETSEL, range(0, 0), 0);
  EXPECT_EQ(WinSendMsg(to, EM_PASTE, 0, 0), 1u);
  EXPECT_EQ(textOf(to), "ab1copy2");

  // A read-only field copies but neither cuts, clears nor pastes.
  WinSendMsg(from, EM_SETREADONLY, 1, 0);
  WinSendMsg(from, EM_SETSEL, range(0, 2), 0);
  for (ULONG msg : {EM_CUT, EM_CLEAR, EM_PASTE})
    EXPECT_EQ(WinSendMsg(from, msg, 0, 0), 0u) << std::hex << msg;
  EXPECT_EQ(textOf(from), "py");
  // The clipboard still holds the two lines put there earlier, so finding "py" proves that this
  // copy took place.
  EXPECT_EQ(WinSendMsg(from, EM_COPY, 0, 0), 1u);
  EXPECT_EQ(nexa::sim::clipboardText(), "py");

  nexa::sim::emptyClipboard();
  EXPECT_FALSE(nexa::sim::clipboardText().has_value());
  EXPECT_FALSE(WinQueryClipbrdFmtInfo(setup.hab, CF_TEXT, nullptr));
}

TEST_F(EntryFieldTest, AScriptedUserTypesEditsAndMovesTheFocusOn)
{
  HWND h = field();
  // Scripted keys go to the window with the focus, so the field must have it before anything is
  // typed.
  WinSetFocus(HWND_DESKTOP, h);
  nexa::sim::startSpy(owner);
  // Typing only queues the keys; the pump delivers them, so the text may be checked as soon as the
  // helper returns.
  auto typing = [&](const char* text) {
    nexa::sim::typeText(text);
    nexa::sim::pumpMessages();
  };
  auto key = [&](ULONG vk, ULONG shift = 0) {
    nexa::sim::pressKey(vk, 0, 0, shift);
    nexa::sim::pumpMessages();
  };
  typing("abc");
  EXPECT_EQ(textOf(h), "abc");
  EXPECT_EQ(notifications(h), (std::vector<ULONG>{EN_CHANGE, EN_CHANGE, EN_CHANGE}));
  // Two steps left bring the cursor from 3 to 1, between a and b.
  key(VK_LEFT);
  key(VK_LEFT);
  typing("X");
  EXPECT_EQ(textOf(h), "aXbc") << "inserted at the cursor";
  key(VK_HOME);
  key(VK_RIGHT, KC_SHIFT);
  key(VK_RIGHT, KC_SHIFT);
  EXPECT_EQ(selectionOf(h), range(0, 2));
  typing("Y");
  EXPECT_EQ(textOf(h), "Ybc") << "a typed character replaces the selection";
  // The cursor stands after the Y: Delete removes the b that follows it, and the backspace typed
  // next removes the Y before it.
  key(VK_DELETE);
  EXPECT_EQ(textOf(h), "Yc");
  typing("\b");
  EXPECT_EQ(textOf(h), "c");
  key(VK_END, KC_SHIFT);
  EXPECT_EQ(selectionOf(h), range(0, 1));
  key(VK_END);
  key(VK_INSERT);  // overwrite mode
  // The answer 0 is the mode before the call, so Insert had switched to overwriting; sending 0
  // keeps it that way for the typing below.
  EXPECT_EQ(WinSendMsg(h, EM_SETINSERTMODE, 0, 0), 0u);
  key(VK_HOME);
  // The text is "c" with the cursor at 0: the a takes the place of the c, and the b finds nothing
  // to overwrite and is added.
  typing("ab");
  EXPECT_EQ(textOf(h), "ab") << "overwritten, then appended at the end";

  WinSendMsg(h, EM_SETINSERTMODE, 1, 0);
  WinSendMsg(h, EM_SETTEXTLIMIT, 4, 0);
  // The cursor is after "ab" and the limit is 4, so c and d go in while e and f are dropped.
  typing("cdef");
  EXPECT_EQ(textOf(h), "abcd") << "never beyond the limit";
  WinSendMsg(h, EM_SETREADONLY, 1, 0);
  key(VK_HOME);
  typing("z\b");
  key(VK_DELETE);
  EXPECT_EQ(textOf(h), "abcd") << "a read-only field takes no typing";

  nexa::sim::startSpy(owner);
  key(VK_TAB);
  typing("\n");
  std::vector<ULONG> keysAtOwner;
  for (const auto& m : nexa::sim::readSpy(owner)) {
    // A key press also brings a message for its release, which is skipped here so that each key
    // counts once. The virtual key is in the high half of mp2.
    if (m.msg == WM_CHAR && !(m.mp1 & KC_KEYUP))
      keysAtOwner.push_back(static_cast<ULONG>(m.mp2 >> 16));
  }
  EXPECT_EQ(keysAtOwner, (std::vector<ULONG>{VK_TAB, VK_NEWLINE})) << "unused keys go to the owner";

  WinEnableWindow(h, FALSE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), h) << "disabling leaves the focus where it is";
}

// The clipboard from the keyboard: Shift+Delete cuts, Ctrl+Insert copies,
// Shift+Insert pastes; Insert alone still switches to overwriting.
TEST_F(EntryFieldTest, ClipboardKeys)
{
  HWND h = field("hello world");
  WinSetFocus(HWND_DESKTOP, h);
  auto key = [](ULONG vk, ULONG shift) {
    nexa::sim::pressKey(vk, 0, 0, shift);
    nexa::sim::pumpMessages();
  };
  // The rows build on each other and must stay in this order: the cut takes " world" from the text
  // the copy left whole, and the paste puts it in front of the "hello" that remains.
  const struct {
    const char* what;
    MPARAM selection;
    ULONG vk, shift;
    const char* text;
    const char* clipboard;
  } cases[] = {
      {"Ctrl+Insert copies", range(0, 5), VK_INSERT, KC_CTRL, "hello world", "hello"},
      {"Shift+Delete cuts", range(5, 11), VK_DELETE, KC_SHIFT, "hello", " world"},
      {"Shift+Insert pastes", range(0, 0), VK_INSERT, KC_SHIFT, " worldhello", " world"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WinSendMsg(h, EM_SETSEL, c.selection, 0);
    key(c.vk, c.shift);
    EXPECT_EQ(textOf(h), c.text);
    EXPECT_EQ(nexa::sim::clipboardText(), c.clipboard);
  }
  // The answer is the mode before the call, so 1 shows that Ctrl+Insert and Shift+Insert did not
  // toggle it. Sending 1 keeps inserting on, and the plain Insert below then switches it off.
  EXPECT_EQ(WinSendMsg(h, EM_SETINSERTMODE, 1, 0), 1u) << "still inserting";
  key(VK_INSERT, 0);
  EXPECT_EQ(WinSendMsg(h, EM_SETINSERTMODE, 1, 0), 0u) << "Insert alone overwrites";
}

// Ctrl with Left or Right moves the cursor a word: to the start of the
// next word, or back to the start of this one; with Shift it selects.
TEST_F(EntryFieldTest, CtrlAndAnArrowMoveAWord)
{
  // The words start at 0, 4 and 11 and the text ends at 15. The underscore and the digit belong to
  // the second word, and the two blanks after it are crossed in one move.
  HWND h = field("one two_3  four");
  WinSetFocus(HWND_DESKTOP, h);
  WinSendMsg(h, EM_SETSEL, range(0, 0), 0);
  // Each step goes on from the cursor the last one left. A further move right at 15 stays there.
  // The step with Shift goes from 11 back to 4 and keeps 11 as the anchor; the next one, without
  // Shift, moves on from 4 to 0 and drops the selection.
  const struct {
    ULONG vk, shift;
    MPARAM selection;
  } steps[] = {
      {VK_RIGHT, KC_CTRL, range(4, 4)},   {VK_RIGHT, KC_CTRL, range(11, 11)},
      {VK_RIGHT, KC_CTRL, range(15, 15)}, {VK_RIGHT, KC_CTRL, range(15, 15)},
      {VK_LEFT, KC_CTRL, range(11, 11)},  {VK_LEFT, KC_CTRL | KC_SHIFT, range(4, 11)},
      {VK_LEFT, KC_CTRL, range(0, 0)},
  };
  for (const auto& step : steps) {
    nexa::sim::pressKey(step.vk, 0, 0, step.shift);
    nexa::sim::pumpMessages();
    EXPECT_EQ(selectionOf(h), step.selection) << "after step " << (&step - steps);
  }
  EXPECT_EQ(textOf(h), "one two_3  four");
}

// A field with ES_AUTOTAB moves the focus on as Tab does once typing fills
// it, and what is typed after goes to the next field, though typed before
// the first field was full.
TEST_F(EntryFieldTest, AFullAutoTabFieldPassesTheFocusAndTheKeysTypedAheadOn)
{
  // A limit of three characters, so the third one typed fills the field.
  const ENTRYFDATA three{sizeof(ENTRYFDATA), 3, 0, 0};
  HWND first = field("", ES_AUTOTAB, 200, 30, &three);
  HWND second = field("", 0, 200, 30, nullptr, 6);
  Probe::on(owner, [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    // Only the press of Tab counts; acting on its release as well would move the focus a second
    // time.
    if (msg == WM_CHAR && !(mp1 & KC_KEYUP) && (mp2 >> 16) == VK_TAB) {
      WinSetFocus(HWND_DESKTOP, second);  // as a dialog moves the focus on
      return TRUE;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  });
  WinSetFocus(HWND_DESKTOP, first);
  // Six keys are queued while the first field has the focus. It takes a, b and c, and the c fills
  // it, so the owner gets a Tab and moves the focus. The keys d, e and f must then go to the field
  // that has the focus when they are read, not to the one that had it when they were typed.
  nexa::sim::typeText("abcdef");  // all before either field reads a key
  nexa::sim::pumpMessages();
  EXPECT_EQ(textOf(first), "abc");
  EXPECT_EQ(textOf(second), "def");
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), second);
  // The handler refers to a local of this test, while the owner lives on until TearDown, so it is
  // taken off before the local goes away.
  Probe::on(owner, nullptr);
}

TEST_F(EntryFieldTest, FocusNotificationsAndAClickPlacingTheCursor)
{
  HWND first = field("abcdef");
  HWND second = field("", 0, 200, 30, nullptr, 6);
  nexa::sim::startSpy(owner);
  WinSetFocus(HWND_DESKTOP, second);
  WinSetFocus(HWND_DESKTOP, first);
  EXPECT_EQ(notifications(second), (std::vector<ULONG>{EN_SETFOCUS, EN_KILLFOCUS}));
  EXPECT_EQ(notifications(first), (std::vector<ULONG>{EN_SETFOCUS}));

  // Where the third character starts: the field's left inset and two widths.
  HPS hps = WinGetPS(first);
  // One width for each character code, so that offsets in the text can be turned into columns in
  // whatever font the field uses.
  std::array<LONG, 256> widths{};
  GpiQueryWidthTable(hps, 0, 256, widths.data());
  WinReleasePS(hps);
  const LONG third = 1 + widths['a'] + widths['b'];
  // The focus is moved away first, so that the click has to bring it back.
  WinSetFocus(HWND_DESKTOP, second);
  // One column inside the third character, in the middle of the height of 30. A hit near a
  // character's left edge puts the cursor before it, at offset 2.
  nexa::sim::click(nexa::sim::screenPoint(first, {third + 1, 15}));
  nexa::sim::pumpMessages();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), first) << "a click takes the focus";
  EXPECT_EQ(selectionOf(first), range(2, 2));

  WinEnableWindow(second, FALSE);
  nexa::sim::click(nexa::sim::screenPoint(second));
  nexa::sim::pumpMessages();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), first) << "a disabled field takes no click";
}

TEST_F(EntryFieldTest, ThePointerSelectsByDraggingAndAWordByADoubleClick)
{
  const std::string text = "hello big world";
  HWND h = field(text.c_str());
  HPS hps = WinGetPS(h);
  std::array<LONG, 256> widths{};
  GpiQueryWidthTable(hps, 0, 256, widths.data());
  WinReleasePS(hps);
  // The screen point where the character at `offset` starts (the text from x 1).
  auto at = [&](const std::string& shown, size_t offset) {
    LONG x = 1;
    for (size_t i = 0; i < offset; ++i)
      x += widths[static_cast<unsigned char>(shown[i])];
    return nexa::sim::screenPoint(h, {x, 15});
  };
  // "hello" fills offsets 0 to 5, "big" 6 to 9 and "world" 10 to 15. The drag from 15 back to 6
  // has its anchor at the right end, yet the answer is 6,15 because the smaller offset comes
  // first. Offset 9 is the blank after "big", and a double click there takes the word before it.
  const struct {
    const char* what;
    std::function<void()> gesture;
    MPARAM selection;
  } cases[] = {
      {"a drag over a word", [&] { nexa::sim::drag(at(text, 0), at(text, 5), 1, 3); }, range(0, 5)},
      {"a drag back from the end", [&] { nexa::sim::drag(at(text, 15), at(text, 6), 1, 2); }, range(6, 15)},
      {"a double click on a word", [&] { nexa::sim::doubleClick(at(text, 7)); }, range(6, 9)},
      {"a double click on a blank: the word before it", [&] { nexa::sim::doubleClick(at(text, 9)); },
       range(6, 9)},
      {"a click after a drag: only the cursor", [&] {
         nexa::sim::drag(at(text, 0), at(text, 5), 1, 3);
         nexa::sim::click(at(text, 3));
       }, range(3, 3)},
  };
  for (const auto& c : cases) {
    // Resets the selection, so that a gesture that did nothing could not pass with the result of
    // the one before.
    WinSendMsg(h, EM_SETSEL, range(0, 0), 0);
    c.gesture();
    nexa::sim::pumpMessages();
    EXPECT_EQ(selectionOf(h), c.selection) << c.what;
  }

  // Held past its right edge, the selection goes on a character at each
  // rate and a long text scrolls with it, to its end; held past its left
  // edge, back again.
  const std::string wide(30, 'w');  // within the default limit of 32
  // ES_AUTOSCROLL lets the text move when the cursor leaves the visible part; thirty wide letters
  // are meant to overrun the 200 columns.
  HWND scrolling = field(wide.c_str(), ES_AUTOSCROLL, 200, 30, nullptr, 6);
  const auto rate = static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE));
  const POINTL start = nexa::sim::screenPoint(scrolling, {1, 15});
  // The field is 200 wide, so x 205 lies just past its right edge.
  const POINTL right = nexa::sim::screenPoint(scrolling, {205, 15});
  nexa::sim::mouseMove(start);
  nexa::sim::buttonDown(start);
  nexa::sim::mouseMove(right);
  nexa::sim::pumpMessages();
  // The press anchored the selection at 0, so the high half of the answer is the cursor. Where it
  // stands before time passes depends on the font, so it is measured and not assumed.
  const MRESULT reached = selectionOf(scrolling) >> 16;
  nexa::sim::passTime(5 * rate);
  EXPECT_EQ(selectionOf(scrolling), range(0, static_cast<ULONG>(reached) + 5)) << "a character each rate";
  // Forty more rates are more than the thirty characters, so the cursor must reach the end and
  // stop at 30.
  nexa::sim::passTime(40 * rate);
  EXPECT_EQ(selectionOf(scrolling), range(0, 30)) << "and no further than the end";
  const MRESULT scrolled = WinSendMsg(scrolling, EM_QUERYFIRSTCHAR, 0, 0);
  EXPECT_GT(scrolled, 0u) << "the text scrolled along";
  const POINTL left = nexa::sim::screenPoint(scrolling, {-10, 15});
  nexa::sim::mouseMove(left);
  // The first visible character moves back from the first rate on: three rates take it three
  // characters back, although the cursor was at the end of the text.
  nexa::sim::passTime(3 * rate);
  EXPECT_EQ(WinSendMsg(scrolling, EM_QUERYFIRSTCHAR, 0, 0), scrolled - 3) << "back a character each rate";
  nexa::sim::buttonUp(left);
  // Ten rates with the button up would show at once if the scrolling still ran on.
  nexa::sim::passTime(10 * rate);
  EXPECT_EQ(WinSendMsg(scrolling, EM_QUERYFIRSTCHAR, 0, 0), scrolled - 3) << "released: no further";
}

// ---- The picture ----

class EntryFieldPicture : public EntryFieldTest {
protected:
  // Which columns of the field hold the colour, rows `from` to `to` (from the top).
  static std::vector<bool> columnsWith(HWND h, ULONG rgb, ULONG from, ULONG to)
  {
    // Delivers what is still queued, painting included, before the pixels are read.
    nexa::sim::pumpMessages();
    nexa::sim::Image image;
    EXPECT_TRUE(nexa::sim::windowPixels(h, image));
    std::vector<bool> columns(image.width, false);
    // Row `to` itself is left out, and rows below the picture are skipped. A column counts as soon
    // as one pixel matches the colour exactly.
    for (ULONG y = from; y < to && y < image.height; ++y) {
      for (ULONG x = 0; x < image.width; ++x) {
        if (image.at(x, y) == rgb)
          columns[x] = true;
      }
    }
    return columns;
  }
  static std::array<LONG, 256> widths(HWND h)
  {
    std::array<LONG, 256> table{};
    HPS hps = WinGetPS(h);
    GpiQueryWidthTable(hps, 0, 256, table.data());
    WinReleasePS(hps);
    return table;
  }
  // Looks at columns from `from` up to but not including `to`. The index is not checked, so
  // callers must stay within the width of the picture.
  static bool anyIn(const std::vector<bool>& columns, LONG from, LONG to)
  {
    for (LONG x = from; x < to; ++x) {
      if (columns[x])
        return true;
    }
    return false;
  }
  static ULONG sys(LONG index) { return static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, index, 0)); }
};

TEST_F(EntryFieldPicture, TextInkLiesInItsCharacterBoxes)
{
  HWND h = field("ab cd", ES_MARGIN, 200, 30);
  const auto w = widths(h);
  // With ES_MARGIN the text starts two border widths in, where a field without it starts at column
  // 1.
  const LONG start = 2 * WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER);
  // Rows 2 to 27 keep clear of the border at the top and the bottom, so that only the text is
  // looked at.
  const auto ink = columnsWith(h, sys(SYSCLR_WINDOWTEXT), 2, 28);
  LONG left = start;
  // Each character's box begins where the one before ends. The blank must have no ink in its box,
  // which also shows that its neighbours do not spill into it.
  for (char c : std::string("ab cd")) {
    const LONG right = left + w[static_cast<unsigned char>(c)];
    EXPECT_EQ(anyIn(ink, left, right), c != ' ') << "character '" << c << "'";
    left = right;
  }
  // Stops two columns short of the width of 200, which leaves out the border on the right.
  EXPECT_FALSE(anyIn(ink, left, 198)) << "nothing beyond the text";

  // Only the top row is read; the first, a middle and the last column stand for the whole line.
  const auto border = columnsWith(h, sys(SYSCLR_WINDOWFRAME), 0, 1);
  EXPECT_TRUE(border[0] && border[100] && border[199]) << "the margin's border along the top";
  HWND plain = field("ab", 0, 200, 30, nullptr, 6);
  const auto top = columnsWith(plain, sys(SYSCLR_WINDOWFRAME), 0, 1);
  EXPECT_FALSE(anyIn(top, 0, 200)) << "no border without a margin";
}

TEST_F(EntryFieldPicture, SelectionInvertedAndPlaceholdersForUnreadable)
{
  HWND h = field("abcd");
  // The highlight is drawn only with the focus, so without this call the colour checks below would
  // find nothing.
  WinSetFocus(HWND_DESKTOP, h);
  WinSendMsg(h, EM_SETSEL, range(1, 3), 0);
  const auto w = widths(h);
  // Offsets 1 to 3 select b and c: b is the column where the highlight starts, and d the first
  // column after it, where the unselected d begins.
  const LONG b = 1 + w['a'], d = b + w['b'] + w['c'];
  const auto background = columnsWith(h, sys(SYSCLR_HILITEBACKGROUND), 0, 30);
  const auto text = columnsWith(h, sys(SYSCLR_HILITEFOREGROUND), 0, 30);
  EXPECT_FALSE(anyIn(background, 0, b));
  EXPECT_TRUE(background[b] && background[d - 1]) << "the selected boxes";
  EXPECT_FALSE(anyIn(background, d, 200));
  EXPECT_TRUE(anyIn(text, b, d)) << "selected characters in the highlight colour";

  HWND secret = field("a b", ES_UNREADABLE, 200, 30, nullptr, 6);
  // Takes the focus from the field without giving it to another, so the highlight has to vanish
  // while the selection itself stays.
  WinSetFocus(HWND_DESKTOP, 0);
  EXPECT_FALSE(anyIn(columnsWith(h, sys(SYSCLR_HILITEBACKGROUND), 0, 30), 0, 200))
      << "the selection shows only while the field has the focus";
  EXPECT_EQ(WinSendMsg(h, EM_QUERYSEL, 0, 0), range(1, 3)) << "and is kept";
  const auto ink = columnsWith(secret, sys(SYSCLR_WINDOWTEXT), 0, 30);
  // The placeholder is '*', so the three characters of "a b" fill boxes of equal width. The
  // blank's box is the second and starts one such width after column 1; ink in it shows that the
  // blank is hidden as well.
  const LONG blank = 1 + widths(secret)['*'];
  EXPECT_TRUE(anyIn(ink, blank, blank + widths(secret)['*'])) << "a placeholder for the blank too";
}

}  // namespace
