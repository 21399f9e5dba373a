// The keyboard in dialogs and frames: the dialog procedure's keys, the
// focus a frame and a dialog pass on, a frame shown while nothing has the
// focus, a Tab the frame takes round and Esc in a frame run modally.
#include "winfixture.hpp"

#include <nexa/sim.h>

#include <vector>

using namespace wintest;

namespace {

class DialogKeys : public WinTest {
protected:
  // The commands that reach the dialog, which a dialog procedure answers.
  static inline std::vector<ULONG> commands;
  static MRESULT proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
  {
    if (msg == WM_COMMAND) {
      commands.push_back(static_cast<ULONG>(mp1 & 0xFFFFu));
      return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
  void TearDown() override { commands.clear(); }
  // A frame whose procedure ends its modal loop with a command's id, or
  // with 99 at an F12 that reaches it.
  static inline PFNWP framePrevious = nullptr;
  static MRESULT dismissingFrame(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
  {
    if (msg == WM_CHAR && ((mp2 >> 16) & 0xFFFFu) == VK_F12 && !(mp1 & KC_KEYUP))
      WinDismissDlg(hwnd, 99);
    if (msg != WM_COMMAND)
      return framePrevious(hwnd, msg, mp1, mp2);
    WinDismissDlg(hwnd, static_cast<ULONG>(mp1 & 0xFFFFu));
    return 0;
  }
  static HWND focusedId()
  {
    return static_cast<HWND>(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID));
  }
  static void press(ULONG vk, ULONG ch = 0, ULONG shift = 0)
  {
    nexa::sim::pressKey(vk, ch, 0, shift);
    nexa::sim::pumpMessages();
  }
  static bool checked(HWND dialog, ULONG id) { return WinSendMsg(WinWindowFromID(dialog, id), BM_QUERYCHECK, 0, 0) == 1; }
  // A frame with a client and a tab item beside it, or without the client.
  HWND frameWith(bool client, HWND& item)
  {
    HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 200, 100, 0, HWND_TOP, 0,
                                 nullptr, nullptr);
    item = WinCreateWindow(frame, "Probe", "", WS_VISIBLE | WS_TABSTOP, 0, 0, 20, 20, frame, HWND_TOP, 5,
                           nullptr, nullptr);
    if (client)
      WinCreateWindow(frame, "Probe", "", WS_VISIBLE, 30, 0, 50, 50, frame, HWND_TOP, FID_CLIENT, nullptr,
                      nullptr);
    return frame;
  }
};

// One table of what a person presses in a dialog of the window system's
// dialog procedure and what follows: where the focus is, the command that
// arrives and the choices.
TEST_F(DialogKeys, TheDialogProcedureIsTheDialogsKeyboardInterface)
{
  HWND dialog = WinLoadDlg(HWND_DESKTOP, 0, proc, 0, 53, nullptr);
  ASSERT_NE(dialog, 0u) << lastError();
  EXPECT_EQ(WinQueryWindowULong(dialog, QWL_DEFBUTTON), WinWindowFromID(dialog, DID_OK));
  WinSendMsg(WinWindowFromID(dialog, 15), BM_SETCHECK, 1, 0);
  WinShowWindow(dialog, TRUE);
  WinSetFocus(HWND_DESKTOP, dialog);
  nexa::sim::pumpMessages();
  EXPECT_EQ(focusedId(), 11u) << "the dialog passes the focus to its first tab item";
  struct Step {
    ULONG vk, ch, shift;
    ULONG focus;    // the item's id
    ULONG command;  // the command that arrives, 0 for none
    ULONG chosen;   // the checked radio button
    const char* what;
  } steps[] = {
      {VK_TAB, 0, 0, 12, 0, 15, "Tab"},
      {VK_TAB, 0, 0, 15, 0, 15, "into the radio group: its choice"},
      {VK_UP, 0, 0, 14, 0, 14, "an arrow chooses within the group"},
      {VK_TAB, 0, 0, DID_OK, 0, 14, "out of the group"},
      {VK_TAB, 0, 0, 16, 0, 14, "onto Cancel"},
      {VK_NEWLINE, '\r', 0, 16, 16, 14, "Enter presses the focused push button"},
      {VK_TAB, 0, 0, 11, 0, 14, "round to the first item"},
      {VK_BACKTAB, 0, KC_SHIFT, 16, 0, 14, "back round to the last"},
      {VK_BACKTAB, 0, KC_SHIFT, DID_OK, 0, 14, "back"},
      {VK_BACKTAB, 0, KC_SHIFT, 14, 0, 14, "back into the group: its choice"},
      {0, 'w', KC_ALT, 12, 0, 14, "Alt and a mnemonic"},
      {0, 'b', 0, 15, 0, 15, "a letter the focused item does not use is a mnemonic"},
      {0, 'n', 0, 11, 0, 15, "a static text's mnemonic leads to the item after it"},
      {VK_ENTER, 0, 0, 11, DID_OK, 15, "Enter presses the default push button"},
      {VK_ESC, 0, 0, 11, DID_CANCEL, 15, "Esc cancels"},
  };
  for (const Step& step : steps) {
    commands.clear();
    press(step.vk, step.ch, step.shift);
    EXPECT_EQ(focusedId(), step.focus) << step.what;
    EXPECT_EQ(commands, step.command ? std::vector<ULONG>{step.command} : std::vector<ULONG>{}) << step.what;
    EXPECT_TRUE(checked(dialog, step.chosen)) << step.what;
  }
  EXPECT_TRUE(checked(dialog, 12)) << "the mnemonic clicked the check box";
  WinDestroyWindow(dialog);
}

// A default push button the application has disabled (a form not yet
// complete) is not pressed by Enter, nor by a click message; a disabled
// check box's mnemonic neither ticks it nor takes the focus there.
TEST_F(DialogKeys, EnterAndMnemonicsDoNotPressDisabledButtons)
{
  HWND dialog = WinLoadDlg(HWND_DESKTOP, 0, proc, 0, 53, nullptr);
  ASSERT_NE(dialog, 0u) << lastError();
  WinShowWindow(dialog, TRUE);
  WinSetFocus(HWND_DESKTOP, dialog);
  nexa::sim::pumpMessages();
  const HWND ok = WinWindowFromID(dialog, DID_OK);
  WinEnableWindow(ok, FALSE);
  press(VK_ENTER);
  EXPECT_EQ(WinSendMsg(ok, BM_CLICK, FALSE, 0), static_cast<MRESULT>(FALSE));
  nexa::sim::pumpMessages();
  EXPECT_EQ(commands, std::vector<ULONG>{}) << "nothing is pressed";
  EXPECT_EQ(focusedId(), 11u);
  WinEnableWindow(WinWindowFromID(dialog, 12), FALSE);
  press(0, 'w', KC_ALT);
  EXPECT_EQ(focusedId(), 11u) << "the disabled check box's mnemonic";
  EXPECT_FALSE(checked(dialog, 12));
  WinEnableWindow(ok, TRUE);
  press(VK_ENTER);
  EXPECT_EQ(commands, std::vector<ULONG>{DID_OK}) << "enabled again, it is pressed";
  WinDestroyWindow(dialog);
}

TEST_F(DialogKeys, AFrameGivenTheFocusPassesItToItsClientElseItsFirstTabItem)
{
  HWND item = 0;
  HWND frame = frameWith(true, item);
  WinShowWindow(frame, TRUE);
  WinSetFocus(HWND_DESKTOP, frame);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(frame, FID_CLIENT));
  WinShowWindow(WinWindowFromID(frame, FID_CLIENT), FALSE);
  WinSetFocus(HWND_DESKTOP, frame);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item) << "a hidden client takes no focus";
  WinDestroyWindow(frame);
}

TEST_F(DialogKeys, AFrameShownWhileNothingHasTheFocusGetsIt)
{
  WinSetFocus(HWND_DESKTOP, 0);
  HWND item = 0;
  HWND first = frameWith(true, item);
  WinShowWindow(first, TRUE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(first, FID_CLIENT));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), first);
  HWND second = frameWith(true, item);
  WinShowWindow(second, TRUE);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(first, FID_CLIENT)) << "the focus stays where it is";
  WinDestroyWindow(second);
  WinDestroyWindow(first);
}

TEST_F(DialogKeys, AFrameTakesATabRoundAndEscCancelsOnlyWhenItRunsModally)
{
  HWND item = 0;
  HWND frame = frameWith(true, item);
  HWND client = WinWindowFromID(frame, FID_CLIENT);
  WinSetWindowBits(client, QWL_STYLE, WS_TABSTOP, WS_TABSTOP);
  WinShowWindow(frame, TRUE);
  WinSetFocus(HWND_DESKTOP, item);
  press(VK_TAB);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);
  press(VK_TAB);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), item) << "round from the last to the first";
  press(VK_BACKTAB, 0, KC_SHIFT);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client);

  nexa::sim::startSpy(frame);
  press(VK_ESC);
  for (const auto& m : nexa::sim::stopSpy(frame))
    EXPECT_NE(m.msg, WM_COMMAND) << "Esc in a frame that is no dialog";
  // Run modally, the frame hears Esc as DID_CANCEL; its procedure ends the loop.
  framePrevious = WinSubclassWindow(frame, dismissingFrame);
  nexa::sim::pressKey(VK_ESC);
  nexa::sim::pressKey(VK_F12);  // ends the loop should Esc not
  EXPECT_EQ(WinProcessDlg(frame), DID_CANCEL);
  nexa::sim::pumpMessages();
  WinDestroyWindow(frame);
}

// The scripted user acts inside a modal loop: each step runs when the loop
// has nothing to read, with the dialog up, and the loop reads what it typed
// before the next step runs.
TEST_F(DialogKeys, AScriptActsInsideAModalLoopWhenItHasNothingToRead)
{
  HWND dialog = WinLoadDlg(HWND_DESKTOP, 0, WinDefDlgProc, 0, 53, nullptr);
  ASSERT_NE(dialog, 0u) << lastError();
  std::vector<ULONG> seen;  // the focus at each step
  nexa::sim::queueModalStep([&](HWND up) {
    EXPECT_EQ(up, dialog);
    EXPECT_TRUE(WinIsWindowVisible(up)) << "the dialog is up while the step runs";
    seen.push_back(focusedId());
    nexa::sim::pressKey(VK_TAB);
  });
  nexa::sim::queueModalStep([&](HWND) {
    seen.push_back(focusedId());
    nexa::sim::typeText("b");  // the radio button's mnemonic
  });
  nexa::sim::queueModalStep([&](HWND) {
    seen.push_back(focusedId());
    nexa::sim::pressKey(VK_ESC);
  });
  EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL);
  EXPECT_EQ(seen, (std::vector<ULONG>{11, 12, 15}));
  EXPECT_TRUE(checked(dialog, 15));
  WinDestroyWindow(dialog);
}

// Shift held with Tab is the back-tab key, on its way down and up, however
// the keys are let go.
TEST_F(DialogKeys, TabWithShiftHeldGoesBack)
{
  HWND dialog = WinLoadDlg(HWND_DESKTOP, 0, proc, 0, 53, nullptr);
  ASSERT_NE(dialog, 0u) << lastError();
  WinShowWindow(dialog, TRUE);
  WinSetFocus(HWND_DESKTOP, dialog);
  nexa::sim::pumpMessages();
  ASSERT_EQ(focusedId(), 11u);
  nexa::sim::keyDown(VK_SHIFT);
  nexa::sim::pressKey(VK_TAB, '\t');
  nexa::sim::keyUp(VK_SHIFT);
  nexa::sim::pumpMessages();
  EXPECT_EQ(focusedId(), 16u) << "back round to the last item";
  nexa::sim::keyDown(VK_SHIFT);
  nexa::sim::keyDown(VK_TAB, '\t');
  nexa::sim::keyUp(VK_SHIFT);  // Shift let go first
  nexa::sim::keyUp(VK_TAB, '\t');
  nexa::sim::pumpMessages();
  EXPECT_EQ(focusedId(), DID_OK);
  EXPECT_EQ(WinGetKeyState(HWND_DESKTOP, VK_BACKTAB) & 0x8000, 0) << "the back-tab key is up again";
  nexa::sim::pressKey(VK_TAB, '\t');
  nexa::sim::pumpMessages();
  EXPECT_EQ(focusedId(), 16u) << "Tab alone goes on";
  WinDestroyWindow(dialog);
}

// The focus a frame gives back as it is activated again: a dialog's field
// has its text selected, so that a new search replaces the last one; the
// field of a frame that is no dialog goes on where typing stopped.
TEST_F(DialogKeys, AFieldGivenBackAsItsFrameIsActivatedAgain)
{
  HWND dialog = WinLoadDlg(HWND_DESKTOP, 0, proc, 0, 53, nullptr);
  ASSERT_NE(dialog, 0u) << lastError();
  WinShowWindow(dialog, TRUE);
  const HWND search = WinWindowFromID(dialog, 11);
  HWND item = 0;
  HWND editor = frameWith(false, item);
  const HWND note = WinCreateWindow(editor, WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP, 40, 10, 100, 20, editor,
                                    HWND_TOP, 6, nullptr, nullptr);
  WinShowWindow(editor, TRUE);
  const auto text = [](HWND field) {
    char buffer[32] = {};
    WinQueryWindowText(field, sizeof buffer, buffer);
    return std::string(buffer);
  };
  WinSetFocus(HWND_DESKTOP, note);
  nexa::sim::typeText("draft");
  nexa::sim::pumpMessages();
  WinSetFocus(HWND_DESKTOP, search);
  nexa::sim::typeText("LINE");
  nexa::sim::pumpMessages();
  WinSetActiveWindow(HWND_DESKTOP, editor);
  nexa::sim::typeText("ed");
  nexa::sim::pumpMessages();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), note);
  EXPECT_EQ(text(note), "drafted") << "the editor's field goes on where it stopped";
  WinSetActiveWindow(HWND_DESKTOP, dialog);
  nexa::sim::typeText("world");
  nexa::sim::pumpMessages();
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), search);
  EXPECT_EQ(text(search), "world") << "the dialog's field had its text selected";
  WinDestroyWindow(editor);
  WinDestroyWindow(dialog);
}

}  // namespace
