// The multi-line edit class: the line model, import and export through the
// buffer, the limit, undo and the notifications to its owner, the scripted
// user typing and clicking, and its picture (lines, selection, wrapping).
#include "winfixture.hpp"

#include "../common/textink.hpp"

#include <nexa/gpi.h>

#include <cstring>
#include <functional>
#include <string>

using namespace wintest;

namespace {

// Gives a test an owner window to hold its edits and to receive their notifications. The helpers
// wrap the message protocol of the edit, so that a test can state text, offsets and replies as
// plain values. The clipboard is emptied before and after, because its contents would otherwise
// carry over from one test to the next.
class MleTest : public WinTest {
protected:
  void SetUp() override
  {
    owner = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 0, 0, 500, 300, 0, HWND_TOP, 0,
                            nullptr, nullptr);
    nexa::sim::emptyClipboard();
  }
  void TearDown() override
  {
    // Spying ends while the owner still exists, before the next line destroys it.
    nexa::sim::stopSpy(0);
    WinDestroyWindow(owner);
    nexa::sim::emptyClipboard();
  }

  HWND mle(const char* text = "", ULONG style = 0, LONG cx = 200, LONG cy = 100, ULONG id = 5)
  {
    // Windows of different ids lie side by side.
    const LONG x = 10 + 220 * static_cast<LONG>(id - 5);
    // The owner serves as parent and as owner, so positions count from its corner and
    // notifications go to it. Id 5 starts at x 10 and id 6 at 230, which leaves 20 pixels between
    // two edits of the default width.
    HWND h = WinCreateWindow(owner, WC_MLE, text, WS_VISIBLE | style, x, 10, cx, cy, owner,
                             HWND_TOP, id, nullptr, nullptr);
    EXPECT_NE(h, 0u) << "error " << lastError();
    return h;
  }

  static std::string held(HWND h)
  {
    // The extra byte takes the terminating zero, which is dropped again below. Going by the length
    // instead of the first zero keeps zero bytes inside the text, which the import test compares.
    std::string text(WinQueryWindowTextLength(h) + 1, '\0');
    WinQueryWindowText(h, static_cast<LONG>(text.size()), text.data());
    text.pop_back();
    return text;
  }
  // Imports the bytes at the offset (-1: the cursor); answers the reply and
  // the offset afterwards.
  static std::pair<MRESULT, LONG> import(HWND h, const std::string& bytes, LONG offset = -1)
  {
    // The edit gets a writable copy, and the offset travels by address so that the message can
    // update it. The buffer is taken away again before returning, since it dies with this function
    // and the edit must not keep a pointer to it.
    std::string buffer = bytes;
    WinSendMsg(h, MLM_SETIMPORTEXPORT, reinterpret_cast<MPARAM>(buffer.data()), buffer.size());
    const MRESULT reply = WinSendMsg(h, MLM_IMPORT, reinterpret_cast<MPARAM>(&offset), buffer.size());
    WinSendMsg(h, MLM_SETIMPORTEXPORT, 0, 0);
    return {reply, offset};
  }
  // Exports with a buffer of `room` bytes.
  struct Export {
    std::string bytes;
    ULONG start;
    ULONG count;
  };
  // Start and count go in by address and come back changed: start has moved over the held bytes
  // taken, count is what remains of the bytes asked for. Room is separate from count, so a test
  // can make either of them the tighter bound. The text is cut at the reply, so filler in it means
  // that the reply was too large.
  static Export exportFrom(HWND h, ULONG start, ULONG count, ULONG room)
  {
    std::string buffer(room, '#');
    WinSendMsg(h, MLM_SETIMPORTEXPORT, reinterpret_cast<MPARAM>(buffer.data()), room);
    const MRESULT written = WinSendMsg(h, MLM_EXPORT, reinterpret_cast<MPARAM>(&start),
                                       reinterpret_cast<MPARAM>(&count));
    WinSendMsg(h, MLM_SETIMPORTEXPORT, 0, 0);
    return {buffer.substr(0, written), start, count};
  }
  // The cursor may lie before the anchor: select(h, 6, 2) gives a selection from 2 to 6 with the
  // cursor at 2.
  static void select(HWND h, ULONG anchor, ULONG cursor) { WinSendMsg(h, MLM_SETSEL, anchor, cursor); }
  static MRESULT query(HWND h, ULONG which) { return WinSendMsg(h, MLM_QUERYSEL, which, 0); }

  // The notification codes the owner got from the window, in order.
  std::vector<ULONG> notifications(HWND from)
  {
    std::vector<ULONG> codes;
    for (const auto& m : nexa::sim::readSpy(owner)) {
      if (m.msg == WM_CONTROL && m.mp2 == from)
        codes.push_back(static_cast<ULONG>(m.mp1 >> 16));
    }
    return codes;
  }
  // Pumping right after the input makes the edit handle it before the caller's next check; without
  // it the keys would still be waiting.
  static void typing(const char* text)
  {
    nexa::sim::typeText(text);
    nexa::sim::pumpMessages();
  }
  static void key(ULONG virtualKey, ULONG shift = 0)
  {
    nexa::sim::pressKey(virtualKey, 0, 0, shift);
    nexa::sim::pumpMessages();
  }

  HWND owner = 0;
};

// ---- The line model ----

TEST_F(MleTest, LinesOfTheHeldText)
{
  // Line lengths include the line end, and a line end at the very end of the text opens one more,
  // empty line. So "ab\r\ncd\r\n" has three lines starting at 0, 4 and 8, with lengths 4, 4 and 0.
  struct Case {
    const char* text;
    ULONG count;
    std::vector<ULONG> starts;   // MLM_CHARFROMLINE of 0 .. count (at or past the count: the last line's)
    std::vector<ULONG> lengths;  // MLM_QUERYLINELENGTH at each start
    ULONG lineOfEnd;             // MLM_LINEFROMCHAR past the text
  } cases[] = {
      {"", 1, {0, 0}, {0, 0}, 0},
      {"a", 1, {0, 0}, {1, 1}, 0},
      {"a\nb", 2, {0, 2, 2}, {2, 1, 1}, 1},
      {"a\n", 2, {0, 2, 2}, {2, 0, 0}, 1},
      {"ab\r\ncd\r\n", 3, {0, 4, 8, 8}, {4, 4, 0, 0}, 2},
  };
  HWND h = mle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WinSetWindowText(h, c.text);
    EXPECT_EQ(WinSendMsg(h, MLM_QUERYLINECOUNT, 0, 0), c.count);
    EXPECT_EQ(WinSendMsg(h, MLM_QUERYTEXTLENGTH, 0, 0), std::string(c.text).size());
    // The list of starts has one entry more than there are lines, so the last round asks for a
    // line that does not exist and expects the last line's start.
    for (ULONG line = 0; line < c.starts.size(); ++line) {
      EXPECT_EQ(WinSendMsg(h, MLM_CHARFROMLINE, line, 0), c.starts[line]) << "line " << line;
      EXPECT_EQ(WinSendMsg(h, MLM_QUERYLINELENGTH, c.starts[line], 0), c.lengths[line]) << "line " << line;
    }
    EXPECT_EQ(WinSendMsg(h, MLM_CHARFROMLINE, 0xFFFFFFFFu, 0), c.starts.back());
    EXPECT_EQ(WinSendMsg(h, MLM_LINEFROMCHAR, 1000, 0), c.lineOfEnd);
  }
  WinSetWindowText(h, "ab\ncd");
  EXPECT_EQ(WinSendMsg(h, MLM_LINEFROMCHAR, 2, 0), 0u) << "the line end belongs to its line";
  EXPECT_EQ(WinSendMsg(h, MLM_LINEFROMCHAR, 3, 0), 1u);
  EXPECT_EQ(WinSendMsg(h, MLM_QUERYLINELENGTH, 4, 0), 2u) << "from inside the line";
}

TEST_F(MleTest, ImportAndExportThroughTheBuffer)
{
  HWND h = mle();
  // The import uses the default offset of -1. Three bytes go into an empty edit, so both the reply
  // and the new offset are 3.
  EXPECT_EQ(import(h, std::string("a\0b", 3)), (std::pair<MRESULT, LONG>{3, 3}))
      << "a zero byte is a character; the offset moves behind the text";
  select(h, 1, 1);
  EXPECT_EQ(import(h, "XY"), (std::pair<MRESULT, LONG>{2, 3})) << "at the cursor";
  EXPECT_EQ(held(h), std::string("aXY\0b", 5));
  EXPECT_EQ(query(h, MLFQS_CURSORSEL), 1u) << "the cursor stays";
  // The text is 5 bytes long by now, so offset 99 becomes 5, and one byte further gives 6.
  EXPECT_EQ(import(h, "!", 99), (std::pair<MRESULT, LONG>{1, 6})) << "past the end: at the end";

  // Holds 15 bytes with both kinds of line end: two bare LFs and one CR LF. Only the bare ones
  // grow when exported with CR LF, so that form has 17 bytes.
  WinSetWindowText(h, "one\ntwo\r\nthree\n");
  struct Case {
    ULONG format;
    ULONG start, count, room;
    // In the wanted result start counts held bytes and count counts written ones. The second case
    // therefore ends at 15 but leaves 100 - 17 = 83. In the sixth, "wo" and the CR LF would need 4
    // bytes and the room is 3, so the export stops before the CR at 7 and leaves 98.
    Export want;
  } cases[] = {
      {MLFIE_NOTRANS, 0, 100, 100, {"one\ntwo\r\nthree\n", 15, 85}},
      {MLFIE_CFTEXT, 0, 100, 100, {"one\r\ntwo\r\nthree\r\n", 15, 83}},
      {MLFIE_WINFMT, 4, 100, 100, {"two\r\nthree\r\n", 15, 88}},
      {MLFIE_CFTEXT, 0, 4, 100, {"one", 3, 1}},     // no half line end
      {MLFIE_CFTEXT, 0, 100, 4, {"one", 3, 97}},    // nor beyond the buffer
      {MLFIE_NOTRANS, 5, 100, 3, {"wo", 7, 98}},    // the held CR LF goes whole
      {MLFIE_NOTRANS, 20, 100, 100, {"", 20, 100}},
  };
  for (const Case& c : cases) {
    WinSendMsg(h, MLM_FORMAT, c.format, 0);
    const Export got = exportFrom(h, c.start, c.count, c.room);
    EXPECT_EQ(got.bytes, c.want.bytes) << c.format << " from " << c.start;
    EXPECT_EQ(got.start, c.want.start) << c.format << " from " << c.start;
    EXPECT_EQ(got.count, c.want.count) << c.format << " from " << c.start;
  }
  WinSendMsg(h, MLM_FORMAT, MLFIE_CFTEXT, 0);
  // An unknown format must leave the one set before in force; the 17 below would be 15 if it fell
  // back to the untranslated form.
  WinSendMsg(h, MLM_FORMAT, 7, 0);  // no format: CR LF stays
  EXPECT_EQ(WinSendMsg(h, MLM_QUERYFORMATTEXTLENGTH, 0, 0xFFFFFFFFu), 17u);
  // The three held characters from 2 are "e", LF and "t"; the LF counts twice, which makes 4.
  EXPECT_EQ(WinSendMsg(h, MLM_QUERYFORMATTEXTLENGTH, 2, 3), 4u);
  WinSendMsg(h, MLM_FORMAT, MLFIE_NOTRANS, 0);
  EXPECT_EQ(WinSendMsg(h, MLM_QUERYFORMATTEXTLENGTH, 0, 0xFFFFFFFFu), 15u);

  WinSendMsg(h, MLM_FORMAT, MLFIE_CFTEXT, 0);
  // Selected backwards, so the cursor is at the lower end. The four held characters "e", LF, "t"
  // and "w" come out as five bytes, and the filler in the buffer shows whether the zero behind
  // them was really written.
  select(h, 6, 2);
  EXPECT_EQ(query(h, MLFQS_MINSEL), 2u);
  EXPECT_EQ(query(h, MLFQS_MAXSEL), 6u);
  EXPECT_EQ(query(h, MLFQS_CURSORSEL), 2u);
  char selected[8];
  std::memset(selected, '#', sizeof selected);
  EXPECT_EQ(WinSendMsg(h, MLM_QUERYSELTEXT, reinterpret_cast<MPARAM>(selected), 0), 5u);
  EXPECT_EQ(std::string(selected, 6), std::string("e\r\ntw\0", 6)) << "as export writes it, and a zero";
  WinSendMsg(h, MLM_SETIMPORTEXPORT, 0, 0);
  LONG offset = 0;
  EXPECT_EQ(WinSendMsg(h, MLM_IMPORT, reinterpret_cast<MPARAM>(&offset), 5), 0u) << "no buffer";
  EXPECT_EQ(offset, 0);
}

TEST_F(MleTest, LimitDeleteUndoAndTheOwnersNotifications)
{
  HWND h = mle("abcdef");
  EXPECT_EQ(static_cast<LONG>(WinSendMsg(h, MLM_QUERYTEXTLIMIT, 0, 0)), -1) << "no limit";
  EXPECT_EQ(WinSendMsg(h, MLM_QUERYCHANGED, 0, 0), 0u) << "the creation text is no change";
  EXPECT_NE(WinSendMsg(h, MLM_SETTEXTLIMIT, 5, 0), 0u) << "below the text's length";
  EXPECT_EQ(WinSendMsg(h, MLM_SETTEXTLIMIT, 8, 0), 0u);
  EXPECT_EQ(WinSendMsg(h, MLM_QUERYTEXTLIMIT, 0, 0), 8u);
  nexa::sim::startSpy(owner);
  // The limit of 8 less the 6 characters held leaves room for two, so "12" goes in and the rest is
  // dropped without the message failing.
  EXPECT_EQ(import(h, "12345", 0).first, 2u) << "as much as the limit leaves room for";
  EXPECT_EQ(held(h), "12abcdef");
  EXPECT_EQ(WinSendMsg(h, MLM_DELETE, 1, 3), 3u);
  EXPECT_EQ(held(h), "1cdef");
  // A count reaching beyond the text is cut to what is there: only the "f" at offset 4 goes.
  EXPECT_EQ(WinSendMsg(h, MLM_DELETE, 4, 99), 1u);
  EXPECT_EQ(WinSendMsg(h, MLM_DELETE, 9, 1), 0u) << "past the text";
  EXPECT_EQ(held(h), "1cde");
  // Three notifications for four deletes and imports: the delete past the text removed nothing and
  // so must not report a change.
  EXPECT_EQ(notifications(h), (std::vector<ULONG>{MLN_CHANGE, MLN_CHANGE, MLN_CHANGE}));
  EXPECT_EQ(WinSendMsg(h, MLM_QUERYCHANGED, 0, 0), 1u);
  EXPECT_EQ(WinSendMsg(h, MLM_QUERYCHANGED, 0, 0), 1u) << "asking does not reset it";
  EXPECT_EQ(WinSendMsg(h, MLM_SETCHANGED, 0, 0), 1u);
  EXPECT_EQ(WinSendMsg(h, MLM_QUERYCHANGED, 0, 0), 0u);

  EXPECT_EQ(WinSendMsg(h, MLM_QUERYUNDO, 0, 0), 1u);
  // There is one step of undo. The first call brings back the "f" that the last effective delete
  // took, the second takes it away again, and resetting leaves nothing to undo.
  EXPECT_NE(WinSendMsg(h, MLM_UNDO, 0, 0), 0u);
  EXPECT_EQ(held(h), "1cdef");
  EXPECT_NE(WinSendMsg(h, MLM_UNDO, 0, 0), 0u);
  EXPECT_EQ(held(h), "1cde") << "undone again: redone";
  WinSendMsg(h, MLM_RESETUNDO, 0, 0);
  EXPECT_EQ(WinSendMsg(h, MLM_UNDO, 0, 0), 0u);

  select(h, 1, 3);
  EXPECT_NE(WinSendMsg(h, MLM_INSERT, reinterpret_cast<MPARAM>("XYZ"), 0), 0u);
  EXPECT_EQ(held(h), "1XYZe") << "replacing the selection";
  // The cursor ends behind the inserted text: it began at 1 and three characters went in.
  EXPECT_EQ(query(h, MLFQS_CURSORSEL), 4u);
  EXPECT_EQ(WinSendMsg(h, MLM_SETTABSTOP, static_cast<MPARAM>(-5), 0), static_cast<MRESULT>(-1));
  EXPECT_EQ(WinSendMsg(h, MLM_SETFIRSTCHAR, 6, 0), 0u) << "past the text";
  // The text has 5 characters now; the offset just behind the last one is still accepted, one
  // further is not.
  EXPECT_NE(WinSendMsg(h, MLM_SETFIRSTCHAR, 5, 0), 0u);
}

TEST_F(MleTest, UndoThatNoLongerFitsTheLimitChangesNothing)
{
  HWND h = mle("abcdef");
  EXPECT_EQ(WinSendMsg(h, MLM_DELETE, 2, 2), 2u);
  // Deleting "cd" left 4 characters, so a limit of 5 is allowed, yet undoing needs 6.
  EXPECT_EQ(WinSendMsg(h, MLM_SETTEXTLIMIT, 5, 0), 0u);
  // The change flag is cleared, a selection is set and spying starts only now, so that any trace
  // the refused undo leaves in flag, selection or notifications would be seen.
  WinSendMsg(h, MLM_SETCHANGED, 0, 0);
  select(h, 1, 3);
  nexa::sim::startSpy(owner);
  EXPECT_EQ(WinSendMsg(h, MLM_UNDO, 0, 0), 0u) << "the deleted bytes no longer fit";
  EXPECT_EQ(held(h), "abef");
  EXPECT_EQ(query(h, MLFQS_MINSEL), 1u);
  EXPECT_EQ(query(h, MLFQS_CURSORSEL), 3u);
  EXPECT_EQ(WinSendMsg(h, MLM_QUERYCHANGED, 0, 0), 0u);
  EXPECT_TRUE(notifications(h).empty());
  EXPECT_EQ(WinSendMsg(h, MLM_QUERYUNDO, 0, 0), 1u) << "kept for a larger limit";
  EXPECT_EQ(WinSendMsg(h, MLM_SETTEXTLIMIT, 6, 0), 0u);
  EXPECT_NE(WinSendMsg(h, MLM_UNDO, 0, 0), 0u);
  EXPECT_EQ(held(h), "abcdef");
}

TEST_F(MleTest, AnEmptyEditsTextIsEmpty)
{
  HWND h = mle();
  // The marks make sure that the empty text is actually written as a zero and not just reported as
  // length 0.
  char text[4] = "###";
  EXPECT_EQ(WinQueryWindowText(h, sizeof text, text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(WinQueryWindowTextLength(h), 0);
}

TEST_F(MleTest, ClipboardFocusAndReadOnly)
{
  HWND h = mle("copy me", 0, 200, 100);
  HWND other = mle("", 0, 200, 100, 6);
  EXPECT_EQ(WinSendMsg(h, MLM_COPY, 0, 0), 0u) << "nothing selected";
  EXPECT_EQ(WinSendMsg(h, MLM_PASTE, 0, 0), 0u) << "nothing on the clipboard";
  select(h, 0, 4);
  EXPECT_NE(WinSendMsg(h, MLM_COPY, 0, 0), 0u);
  EXPECT_EQ(nexa::sim::clipboardText(), "copy");
  // "copy" is still selected and on the clipboard, so cut, clear and paste have something to work
  // with and their zero replies come from the read-only state alone.
  WinSendMsg(h, MLM_SETREADONLY, 1, 0);
  EXPECT_EQ(WinSendMsg(h, MLM_CUT, 0, 0), 0u) << "read-only";
  EXPECT_EQ(WinSendMsg(h, MLM_CLEAR, 0, 0), 0u);
  EXPECT_EQ(WinSendMsg(h, MLM_PASTE, 0, 0), 0u);
  WinSendMsg(h, MLM_SETREADONLY, 0, 0);
  nexa::sim::putClipboardText("a\nb");
  // Selects " me", which the paste replaces; the LF of the clipboard text goes in as a line end.
  select(h, 4, 7);
  EXPECT_NE(WinSendMsg(h, MLM_PASTE, 0, 0), 0u);
  EXPECT_EQ(held(h), "copya\nb") << "every line of the clipboard";
  select(h, 0, 2);
  EXPECT_NE(WinSendMsg(h, MLM_CLEAR, 0, 0), 0u);
  EXPECT_EQ(held(h), "pya\nb");
  EXPECT_EQ(nexa::sim::clipboardText(), "a\nb") << "MLM_CLEAR leaves the clipboard alone";

  // Started after the edits were changed, so the list holds just the focus changes, in the order
  // in which they happened.
  nexa::sim::startSpy(owner);
  WinSetFocus(HWND_DESKTOP, h);
  WinSetFocus(HWND_DESKTOP, other);
  EXPECT_EQ(notifications(h), (std::vector<ULONG>{MLN_SETFOCUS, MLN_KILLFOCUS}));
}

// ---- The scripted user ----

TEST_F(MleTest, TypingMovingAndSelectingWithTheKeys)
{
  HWND h = mle();
  WinSetFocus(HWND_DESKTOP, h);
  typing("ab\ncd");
  EXPECT_EQ(held(h), "ab\ncd") << "Enter: LF in the format at start";
  // The format set for export also decides which line end Enter puts in; text typed earlier keeps
  // its bare LF.
  WinSendMsg(h, MLM_FORMAT, MLFIE_CFTEXT, 0);
  typing("\nef");
  EXPECT_EQ(held(h), "ab\ncd\r\nef") << "Enter: CR LF in that format";
  // The cursor goes from 9 to 8, to 7 and then to 5, because the CR at 5 and the LF at 6 count as
  // one step.
  key(VK_LEFT);
  key(VK_LEFT);
  key(VK_LEFT);
  EXPECT_EQ(query(h, MLFQS_CURSORSEL), 5u) << "over the CR LF at once";
  key(VK_RIGHT, KC_SHIFT);
  EXPECT_EQ(query(h, MLFQS_MINSEL), 5u);
  EXPECT_EQ(query(h, MLFQS_MAXSEL), 7u) << "the selection takes the line end whole";
  // With a selection Backspace deletes just that, which joins the lines; the next one, without a
  // selection, takes the character before the cursor.
  key(VK_BACKSPACE);
  EXPECT_EQ(held(h), "ab\ncdef");
  key(VK_BACKSPACE);
  EXPECT_EQ(held(h), "ab\ncef");
  // The cursor was at 4, one character into the second line, so it lands one character into the
  // first.
  key(VK_UP);
  EXPECT_EQ(query(h, MLFQS_CURSORSEL), 1u) << "the same column a line up";
  key(VK_END, KC_SHIFT);
  EXPECT_EQ(query(h, MLFQS_MAXSEL), 2u) << "the end of the line, before its line end";
  // Without Shift the selection is dropped and the cursor moves from column 2 of the first line to
  // column 2 of the second: 3 + 2 = 5.
  key(VK_DOWN);
  EXPECT_EQ(query(h, MLFQS_CURSORSEL), 5u);
  key(VK_HOME);
  EXPECT_EQ(query(h, MLFQS_CURSORSEL), 3u);
  key(VK_DELETE);
  EXPECT_EQ(held(h), "ab\nef");
  typing("\t");
  EXPECT_EQ(held(h), "ab\n\tef") << "Tab: a tab";
  key(VK_END, KC_CTRL);
  EXPECT_EQ(query(h, MLFQS_CURSORSEL), 6u);

  // A click puts the cursor at the character under the pointer.
  WinSetWindowText(h, "first\nsecond");
  HPS hps = WinGetPS(h);
  FONTMETRICS metrics{};
  GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
  WinReleasePS(hps);
  // Window y counts from the bottom. The text starts at 99, below a margin of one pixel, so one
  // row height and 2 pixels less falls just inside the second row whatever the font's size. Its
  // text starts at offset 6, behind "first" and the LF.
  nexa::sim::click(nexa::sim::screenPoint(h, {2, 99 - metrics.lMaxBaselineExt - 2}));
  nexa::sim::pumpMessages();
  EXPECT_EQ(query(h, MLFQS_CURSORSEL), 6u) << "the start of the second line";

  WinSendMsg(h, MLM_SETREADONLY, 1, 0);
  typing("zz");
  EXPECT_EQ(held(h), "first\nsecond") << "read-only";
}

// Ctrl with Left or Right moves a word, over line ends as over spaces;
// with Shift it selects.
TEST_F(MleTest, CtrlAndAnArrowMoveAWord)
{
  HWND h = mle();
  WinSetFocus(HWND_DESKTOP, h);
  WinSendMsg(h, MLM_FORMAT, MLFIE_CFTEXT, 0);
  WinSetWindowText(h, "ab, cd\r\nef");
  select(h, 0, 0);
  // The steps build on one another, each starting from the cursor the last one left. Word starts
  // are at 0, 4 and 8, and the text ends at 10: the comma, the blank and the CR LF are passed
  // over. Shift keeps the anchor at 8, which gives 4 to 8.
  const struct {
    ULONG vk, shift;
    ULONG minimum, maximum;
  } steps[] = {
      {VK_RIGHT, KC_CTRL, 4, 4}, {VK_RIGHT, KC_CTRL, 8, 8},           {VK_RIGHT, KC_CTRL, 10, 10},
      {VK_LEFT, KC_CTRL, 8, 8},  {VK_LEFT, KC_CTRL | KC_SHIFT, 4, 8}, {VK_LEFT, KC_CTRL, 0, 0},
  };
  for (const auto& step : steps) {
    key(step.vk, step.shift);
    EXPECT_EQ(query(h, MLFQS_MINSEL), step.minimum) << "after step " << (&step - steps);
    EXPECT_EQ(query(h, MLFQS_MAXSEL), step.maximum) << "after step " << (&step - steps);
  }
}

// Page Down and Page Up move the cursor a window of rows at the same
// column, the text scrolling with it, never past its last line; Shift
// selects as they go.
TEST_F(MleTest, PageKeysMoveTheCursorAWindowOfRows)
{
  HWND h = mle();
  std::string text;
  // Counting from 10 gives lines of equal length, so the cursor can keep its column on each page.
  // The LF behind the last one adds an empty line, hence 41 rows.
  for (int line = 0; line < 40; ++line)
    text += "line " + std::to_string(line + 10) + "\n";
  WinSetWindowText(h, text.c_str());
  WinSetFocus(HWND_DESKTOP, h);
  const auto rows = static_cast<ULONG>(WinSendMsg(h, MLM_QUERYLINECOUNT, 0, 0));
  ASSERT_EQ(rows, 41u);
  // The window's rows: the line at the bottom of a window from the top.
  HPS hps = WinGetPS(h);
  FONTMETRICS metrics{};
  GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
  WinReleasePS(hps);
  SWP place{};
  WinQueryWindowPos(h, &place);
  // Whole rows only: a row cut off at the window's edge does not count towards a page.
  const ULONG perPage = static_cast<ULONG>((place.cy - 2) / metrics.lMaxBaselineExt);  // inside a pixel each side
  auto lineOf = [&](MRESULT offset) { return WinSendMsg(h, MLM_LINEFROMCHAR, offset, 0); };
  auto firstShown = [&] { return lineOf(WinSendMsg(h, MLM_QUERYFIRSTCHAR, 0, 0)); };
  select(h, 2, 2);  // in "line 10"
  key(VK_PAGEDOWN);
  EXPECT_EQ(lineOf(query(h, MLFQS_CURSORSEL)), perPage);
  EXPECT_EQ(query(h, MLFQS_CURSORSEL) - WinSendMsg(h, MLM_CHARFROMLINE, perPage, 0), 2u) << "the same column";
  EXPECT_EQ(firstShown(), perPage) << "scrolled a window";
  key(VK_PAGEDOWN, KC_SHIFT);
  EXPECT_EQ(lineOf(query(h, MLFQS_CURSORSEL)), 2 * perPage);
  EXPECT_EQ(lineOf(query(h, MLFQS_MINSEL)), perPage) << "selected from where it was";
  // More pages than the text has, so that the cursor must be stopped at the last line and the
  // scrolling at the last full window.
  for (int i = 0; i < 10; ++i)
    key(VK_PAGEDOWN);
  EXPECT_EQ(lineOf(query(h, MLFQS_CURSORSEL)), rows - 1);
  EXPECT_EQ(firstShown(), rows - perPage) << "the last line at the bottom, not higher";
  key(VK_PAGEUP);
  EXPECT_EQ(lineOf(query(h, MLFQS_CURSORSEL)), rows - 1 - perPage);
  for (int i = 0; i < 10; ++i)
    key(VK_PAGEUP);
  EXPECT_EQ(query(h, MLFQS_CURSORSEL), 0u) << "the first line, its start: line 40's end column was 0";
  EXPECT_EQ(firstShown(), 0u);
}

TEST_F(MleTest, TabGoesToTheOwnerWithIgnoreTab)
{
  HWND h = mle("", MLS_IGNORETAB);
  WinSetFocus(HWND_DESKTOP, h);
  nexa::sim::startSpy(owner);
  typing("a\tb");
  EXPECT_EQ(held(h), "ab");
  bool tab = false;
  // The virtual key is in the upper 16 bits of the second parameter. The Tab has to show up among
  // the owner's messages, as being absent from the text would not prove that it was passed on.
  for (const auto& m : nexa::sim::readSpy(owner))
    tab |= m.msg == WM_CHAR && ((m.mp2 >> 16) & 0xFFFF) == VK_TAB;
  EXPECT_TRUE(tab);
}

// ---- What a change paints again ----

TEST_F(MleTest, AChangeWithinALinePaintsThatLineAloneAndUndoTakesItBack)
{
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "line " + std::to_string(i) + "\n";
  HWND h = mle(text.c_str(), 0, 200, 100);
  HPS hps = WinGetPS(h);
  FONTMETRICS metrics{};
  GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
  WinReleasePS(hps);
  const LONG row = metrics.lMaxBaselineExt;
  const LONG top = 99;  // the text area's top, inside the one-pixel margin
  // Line index 2, the third row shown. The changes below happen within or after this line, so the
  // offset stays valid to the end of the test.
  const ULONG third = static_cast<ULONG>(WinSendMsg(h, MLM_CHARFROMLINE, 2, 0));
  select(h, third + 3, third + 3);
  WinUpdateWindow(h);
  // Sends the key straight to the window instead of through the queue, so no messages are pumped
  // and the area to be painted can still be read after the change.
  auto typed = [&](ULONG character, ULONG virtualKey) {
    const ULONG flags = virtualKey ? KC_VIRTUALKEY : KC_CHAR;
    WinSendMsg(h, WM_CHAR, flags | (1u << 16), character | (virtualKey << 16));
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    bool painted;
    RECTL expected;  // when painted
  };
  // The cases run in order on the same text, each from the cursor the last one left. Rectangles
  // count from the bottom and stay inside the margin: with rows of 16 pixels the third row would
  // reach from 99 - 48 = 51 to 99 - 32 = 67. A split moves the rows below it, so that area goes
  // down to 1. Scrolling is expected to repaint the whole window, margin included.
  const Case cases[] = {
      {"a character typed: its row", [&] { typed('x', 0); }, true, {1, top - 3 * row, 199, top - 2 * row}},
      {"the cursor moved along the row", [&] { typed(0, VK_LEFT); }, true, {1, top - 3 * row, 199, top - 2 * row}},
      {"a line split: from its row down", [&] { typed(0, VK_NEWLINE); }, true, {1, 1, 199, top - 2 * row}},
      {"a change below the rows shown",
       [&] { WinSendMsg(h, MLM_DELETE, WinSendMsg(h, MLM_CHARFROMLINE, 30, 0), 2); }, false, {}},
      {"scrolled: the window", [&] { WinSendMsg(h, MLM_SETSEL, 300, 300); typed(0, VK_DOWN); }, true,
       {0, 0, 200, 100}},
  };
  for (const Case& c : cases) {
    // Paints what is outstanding first, so the rectangle read afterwards belongs to this change
    // alone.
    WinUpdateWindow(h);
    c.change();
    RECTL update{};
    EXPECT_EQ(WinQueryUpdateRect(h, &update) != FALSE, c.painted) << c.what;
    if (c.painted) {
      EXPECT_EQ(update.xLeft, c.expected.xLeft) << c.what;
      EXPECT_EQ(update.yBottom, c.expected.yBottom) << c.what;
      EXPECT_EQ(update.xRight, c.expected.xRight) << c.what;
      EXPECT_EQ(update.yTop, c.expected.yTop) << c.what;
    }
  }

  // Undo takes back the last change alone, and undoing again brings it back.
  const std::string before = held(h);
  // The split left "lin" on this line, so the selection is "in" and the LF. Typing over it is one
  // change: a single undo must bring back all three characters and remove the "Q", and restore the
  // selection too.
  select(h, third + 1, third + 4);
  typed('Q', 0);
  const std::string after = held(h);
  EXPECT_EQ(after, before.substr(0, third + 1) + "Q" + before.substr(third + 4));
  EXPECT_NE(WinSendMsg(h, MLM_UNDO, 0, 0), 0u);
  EXPECT_EQ(held(h), before);
  EXPECT_EQ(query(h, MLFQS_MINSEL), third + 1) << "the selection before the change";
  EXPECT_EQ(query(h, MLFQS_MAXSEL), third + 4);
  EXPECT_NE(WinSendMsg(h, MLM_UNDO, 0, 0), 0u);
  EXPECT_EQ(held(h), after);
}

// ---- The pointer: dragging, double clicks and the scroll bars ----

class MleGestures : public MleTest {
protected:
  // 40 lines, the first wider than the window, in a window of 200 by 100
  // with both bars: the text shows from x 1 to 183 and from y 17 to 99.
  void SetUp() override
  {
    MleTest::SetUp();
    std::string text = "alpha beta gamma and a tail of words that runs on past the right edge";
    // Adding 100 and dropping the first digit gives two-digit numbers, 1 becoming "01". The line
    // end comes before each line, so there is no empty line at the end and the count is exactly
    // 40.
    for (int i = 1; i < 40; ++i)
      text += "\nline " + std::to_string(100 + i).substr(1);
    h = mle(text.c_str(), MLS_VSCROLL | MLS_HSCROLL);
    HPS hps = WinGetPS(h);
    FONTMETRICS metrics{};
    GpiQueryFontMetrics(hps, sizeof metrics, &metrics);
    // The widths let a test aim at a given character without assuming a font.
    GpiQueryWidthTable(hps, 0, 256, widths);
    WinReleasePS(hps);
    lineHeight = metrics.lMaxBaselineExt;
    // Rows that fit whole above the horizontal bar; with a height of 16 it would be 82 / 16 = 5.
    // The scrolling tests take this as a page.
    rows = (99 - 17) / lineHeight;
    nexa::sim::pumpMessages();
  }
  // A screen point x pixels into row `row` (from the top) of the text.
  POINTL rowPoint(LONG row, LONG x = 0) const
  {
    // Aims at the middle of the row's height, so that rounding cannot move the point into a
    // neighbouring row.
    return nexa::sim::screenPoint(h, {1 + x, 99 - row * lineHeight - lineHeight / 2});
  }
  LONG width(std::string_view text) const
  {
    LONG w = 0;
    for (char c : text)
      w += widths[static_cast<unsigned char>(c)];
    return w;
  }
  ULONG firstLine() const
  {
    return static_cast<ULONG>(WinSendMsg(h, MLM_LINEFROMCHAR, WinSendMsg(h, MLM_QUERYFIRSTCHAR, 0, 0), 0));
  }
  std::string selected() const
  {
    // One byte more than selected, for the zero that the message writes behind the text; an empty
    // selection gives an empty string.
    std::string text(static_cast<size_t>(query(h, MLFQS_MAXSEL) - query(h, MLFQS_MINSEL)) + 1, '\0');
    WinSendMsg(h, MLM_QUERYSELTEXT, reinterpret_cast<MPARAM>(text.data()), 0);
    text.pop_back();
    return text;
  }
  HWND h = 0;
  LONG widths[256] = {};
  LONG lineHeight = 1;
  LONG rows = 1;
};

TEST_F(MleGestures, AsAPersonPointsDragsAndScrolls)
{
  const auto first = static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_FIRSTSCROLLRATE));
  const auto rate = static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE));
  const LONG lines = 40;
  // The vertical bar: x 183 to 199, y 17 to 99, arrows 16 long.
  auto bar = [&](LONG y) { return nexa::sim::screenPoint(h, {191, y}); };
  // The middles of the two arrows: each is 16 long, so 8 in from its end of the bar.
  const POINTL up = bar(99 - 8), down = bar(17 + 8);
  // Each gesture is judged by the first line shown and the text selected. For the held arrow the
  // press itself counts too: one row at once, one after the first delay and two at the rate make
  // 4. Dragging the box to y 0 and holding for 80 rates both ask for more than there is, so they
  // must stop at 40 less the rows of a page.
  const struct {
    const char* what;
    std::function<void()> gesture;
    LONG firstLine;
    std::string selected;
  } cases[] = {
      {"a drag from a row's start to the start of the row two below selects the rows between",
       [&] { nexa::sim::drag(rowPoint(1), rowPoint(3), 1, 3); }, 0, "line 01\nline 02\n"},
      {"a drag back up selects backwards from where it began",
       [&] { nexa::sim::drag(rowPoint(2, width("line 0")), rowPoint(1, width("li")), 1, 2); }, 0,
       "ne 01\nline 0"},
      {"a double click selects the word under the pointer",
       [&] { nexa::sim::doubleClick(rowPoint(0, width("alpha be"))); }, 0, "beta"},
      {"a double click just past a word's end selects that word",
       [&] { nexa::sim::doubleClick(rowPoint(0, width("alpha beta gamma"))); }, 0, "gamma"},
      {"a click on the down arrow: a row further, the selection kept", [&] { nexa::sim::click(down); }, 1,
       ""},
      {"the down arrow held: a row, one at the first delay and one each rate after",
       [&] { holdButton(down, first + 2 * rate); }, 4, ""},
      {"the shaft below the box: a page", [&] { nexa::sim::click(bar(17 + 16 + 2)); }, rows, ""},
      {"the box dragged to the bottom: the last page", [&] { nexa::sim::drag(bar(99 - 20), bar(0), 1, 4); },
       lines - rows, ""},
      {"the up arrow at the top: nothing above", [&] { nexa::sim::click(up); }, 0, ""},
      {"the down arrow held long: no further than the last page", [&] { holdButton(down, first + 80 * rate); },
       lines - rows, ""},
  };
  for (const auto& c : cases) {
    // Scrolling and selecting outlast a gesture, so both are put back before the next case;
    // otherwise its result would depend on the order of the table.
    WinSendMsg(h, MLM_SETFIRSTCHAR, 0, 0);
    select(h, 0, 0);
    nexa::sim::pumpMessages();
    c.gesture();
    nexa::sim::pumpMessages();
    EXPECT_EQ(firstLine(), static_cast<ULONG>(c.firstLine)) << c.what;
    EXPECT_EQ(selected(), c.selected) << c.what;
  }
}

TEST_F(MleGestures, ADragHeldOutOfTheWindowScrollsOnAndTheHorizontalBarMovesTheRows)
{
  // Held below the text: a row further, scrolling, at each rate.
  const auto rate = static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_SCROLLRATE));
  auto cursorLine = [&] { return static_cast<LONG>(WinSendMsg(h, MLM_LINEFROMCHAR, query(h, MLFQS_CURSORSEL), 0)); };
  // Lies under y 17, where the text ends, but still inside the window's frame, on the height of
  // the horizontal bar.
  const POINTL below = nexa::sim::screenPoint(h, {20, 5});
  nexa::sim::mouseMove(rowPoint(0));
  nexa::sim::buttonDown(rowPoint(0));
  nexa::sim::mouseMove(below);
  nexa::sim::pumpMessages();
  // Rows count from 0, so the first hidden one has the number of rows shown. Bringing it into view
  // moves the first line from 0 to 1.
  EXPECT_EQ(cursorLine(), rows) << "the row below those shown";
  EXPECT_EQ(firstLine(), 1u) << "scrolled to show it";
  // No pointer event follows: the time passing alone drives the scrolling, four rates giving four
  // rows.
  nexa::sim::passTime(4 * rate);
  EXPECT_EQ(cursorLine(), rows + 4);
  EXPECT_EQ(firstLine(), 5u);
  nexa::sim::passTime(100 * rate);
  EXPECT_EQ(cursorLine(), 39) << "no further than the last line";
  // Ends the drag; with the button still down the clicks below would not start afresh.
  nexa::sim::buttonUp(below);
  EXPECT_EQ(query(h, MLFQS_MINSEL), 0u) << "selected from where the drag began";

  // What a click finds after the right arrow scrolled the rows: what it found
  // a character's width further right before.
  WinSendMsg(h, MLM_SETFIRSTCHAR, 0, 0);
  // The expected answer is taken from the unscrolled text, a width of "n" to the right of the
  // point clicked later. Comparing the two offsets avoids naming a character, which would depend
  // on the font.
  nexa::sim::click(rowPoint(0, 10 + widths[static_cast<unsigned char>('n')]));
  nexa::sim::pumpMessages();
  const MRESULT further = query(h, MLFQS_CURSORSEL);
  nexa::sim::click(nexa::sim::screenPoint(h, {183 - 8, 1 + 8}));
  nexa::sim::click(rowPoint(0, 10));
  nexa::sim::pumpMessages();
  EXPECT_EQ(query(h, MLFQS_CURSORSEL), further);
  // Keeps the comparison from passing with both clicks at the start of the text.
  EXPECT_GT(further, 0u);
}

// ---- The picture ----

class MlePicture : public MleTest {
protected:
  static ULONG sys(LONG index) { return static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, index, 0)); }
  static nexa::sim::Image shown(HWND h)
  {
    // Lets the waiting paint happen first; otherwise the pixels would show the state before the
    // last change.
    nexa::sim::pumpMessages();
    nexa::sim::Image image;
    EXPECT_TRUE(nexa::sim::windowPixels(h, image));
    return image;
  }
  // The character boxes of row `row` (from the top) of a window without a
  // border, drawn from x = 1.
  static std::vector<RECTL> rowBoxes(HWND h, LONG cy, int row, std::string_view text)
  {
    HPS hps = WinGetPS(h);
    FONTMETRICS m{};
    GpiQueryFontMetrics(hps, sizeof m, &m);
    // Works down from the text area's top, one pixel below the window's. With a height of 100 and
    // rows of 16, row 1 has its bottom at 99 - 32 = 67. The boxes are then placed from the
    // baseline, which is the descender's height above that.
    const LONG bottom = cy - 1 - (row + 1) * m.lMaxBaselineExt;
    auto boxes = textink::characterBoxes(hps, {1, bottom + m.lMaxDescender}, text);
    WinReleasePS(hps);
    return boxes;
  }
};

TEST_F(MlePicture, LinesInTheirCharacterBoxesAndTheSelectionInverted)
{
  HWND h = mle("ab\ncd", 0, 200, 100);
  // Colours whose inverses are neither of them.
  ULONG ink = 0x101010, background = 0x336699;
  WinSetPresParam(h, PP_FOREGROUNDCOLOR, sizeof ink, &ink);
  WinSetPresParam(h, PP_BACKGROUNDCOLOR, sizeof background, &background);
  nexa::sim::Image image = shown(h);
  const auto first = rowBoxes(h, 100, 0, "ab"), second = rowBoxes(h, 100, 1, "cd");
  for (const auto& box : first)
    EXPECT_GT(textink::inkIn(image, box, ink), 0) << "line 0";
  for (const auto& box : second)
    EXPECT_GT(textink::inkIn(image, box, ink), 0) << "line 1";
  // Stops a pixel short of the second row, so that its own ink is not counted.
  const RECTL below = {0, 0, 200, second[0].yBottom - 1};
  EXPECT_EQ(textink::inkIn(image, below, ink), 0) << "nothing below the last line";

  select(h, 1, 4);  // "b", the line end and "c"
  image = shown(h);
  // The inversion also sets the bits above the 24 of the colour; the mask removes them so that the
  // value can match a pixel.
  const ULONG inverted = ~background & 0xFFFFFFu;
  EXPECT_EQ(textink::inkIn(image, first[0], inverted), 0) << "'a' not selected";
  EXPECT_GT(textink::inkIn(image, first[1], inverted), 0) << "'b' selected";
  EXPECT_GT(textink::inkIn(image, second[0], inverted), 0) << "'c' selected";
  EXPECT_EQ(textink::inkIn(image, second[1], inverted), 0) << "'d' not selected";
  EXPECT_EQ(textink::inkIn(image, first[1], ink), 0) << "its ink inverted too";

  ASSERT_TRUE(nexa::sim::writeWindowPng(h, (::testing::TempDir() + "mle_selection.png").c_str()));
}

TEST_F(MlePicture, TheScrollBarsItsStylesAskForShowHowMuchIsHidden)
{
  HWND h = mle("one\ntwo", MLS_VSCROLL, 200, 100);
  // Taken from the system instead of fixed values, so the test follows whatever colours are set.
  const ULONG shaft = sys(SYSCLR_SCROLLBAR), box = sys(SYSCLR_BUTTONDARK);
  // The bar along the right, x 183 to 199 (image rows count from the top).
  nexa::sim::Image image = shown(h);
  EXPECT_EQ(image.at(191, 30), shaft) << "a bar, with no box while everything shows";
  EXPECT_EQ(image.at(191, 60), shaft);
  std::string many;
  for (int i = 0; i < 40; ++i)
    many += "row\n";
  WinSetWindowText(h, many.c_str());
  image = shown(h);
  // Counted from the top: 1 for the margin, 16 for the arrow and 2 into the shaft, which is where
  // the box starts while the first line is shown.
  EXPECT_EQ(image.at(191, 1 + 16 + 2), box) << "the box at the top of the shaft";
  EXPECT_EQ(image.at(191, 80), shaft) << "a short box: little of the text shows";
  // The same text in an edit without the style shows that the box found above comes from the bar
  // and not from the text.
  HWND plain = mle(many.c_str(), 0, 200, 100, 6);
  EXPECT_NE(shown(plain).at(191, 1 + 16 + 2), box) << "no bar without the style";
}

TEST_F(MlePicture, WordWrapAndNothingWhileRefreshIsOff)
{
  const std::string words = "alpha beta gamma delta epsilon";
  HWND wrapped = mle(words.c_str(), MLS_WORDWRAP, 100, 100);
  HWND plain = mle(words.c_str(), 0, 100, 100, 6);
  const ULONG ink = sys(SYSCLR_WINDOWTEXT);
  const auto secondRow = rowBoxes(wrapped, 100, 1, "x");
  // The whole second row across the window. It is taken from the wrapped edit but used for both,
  // as they have the same size.
  const RECTL rowTwo = {0, secondRow[0].yBottom, 100, secondRow[0].yTop};
  EXPECT_GT(textink::inkIn(shown(wrapped), rowTwo, ink), 0) << "wrapped onto a second row";
  EXPECT_EQ(textink::inkIn(shown(plain), rowTwo, ink), 0) << "one row without wrapping";

  // The first row ends at a blank: its last box holds a word that fits.
  HPS hps = WinGetPS(wrapped);
  LONG widths[256] = {};
  GpiQueryWidthTable(hps, 0, 256, widths);
  WinReleasePS(hps);
  LONG fits = 0;
  size_t breakAt = 0;
  // Works out where the row must break: add up the widths until they pass 98, the 100 of the
  // window less a pixel each side, and remember the last blank that still fitted. The second row
  // then starts behind that blank.
  for (size_t i = 0, x = 0; i < words.size(); ++i) {
    x += widths[static_cast<unsigned char>(words[i])];
    if (static_cast<LONG>(x) > 98)
      break;
    if (words[i] == ' ')
      breakAt = i + 1, fits = static_cast<LONG>(x);
  }
  // Without a blank that fits there would be no second word, and the checks below would look at
  // the first one.
  ASSERT_GT(breakAt, 0u);
  const auto secondWord = rowBoxes(wrapped, 100, 1, words.substr(breakAt, 1));
  EXPECT_GT(textink::inkIn(shown(wrapped), secondWord[0], ink), 0) << "the next word starts row 2";
  // From behind the last blank that fitted to the right margin. Ink here would mean that the start
  // of the next word was drawn on the first row as well.
  const RECTL restOfRowOne = {1 + fits, rowBoxes(wrapped, 100, 0, "x")[0].yBottom, 99,
                              rowBoxes(wrapped, 100, 0, "x")[0].yTop};
  EXPECT_EQ(textink::inkIn(shown(wrapped), restOfRowOne, ink), 0) << "no word cut at the edge";

  EXPECT_NE(WinSendMsg(plain, MLM_SETWRAP, TRUE, 0), 0u);
  EXPECT_GT(textink::inkIn(shown(plain), rowTwo, ink), 0) << "wrapping switched on";

  EXPECT_NE(WinSendMsg(plain, MLM_DISABLEREFRESH, 0, 0), 0u);
  WinSetWindowText(plain, "");
  // Asks for a repaint explicitly, so the old text staying visible shows that drawing is held back
  // and not merely that nobody requested it. The emptied text appears once refresh is on again.
  WinInvalidateRect(plain, nullptr, FALSE);
  EXPECT_GT(textink::inkIn(shown(plain), rowTwo, ink), 0) << "nothing drawn while refresh is off";
  EXPECT_NE(WinSendMsg(plain, MLM_ENABLEREFRESH, 0, 0), 0u);
  EXPECT_EQ(textink::inkIn(shown(plain), rowTwo, ink), 0) << "drawn again";
}

}  // namespace
