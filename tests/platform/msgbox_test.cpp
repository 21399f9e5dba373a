// Message boxes, the help hook, help libraries and the help manager's
// instances, reached through the module's entry points as a program would.
#include "docexample.hpp"
#include "win/helplib.hpp"
#include "winfixture.hpp"

#include <textink.hpp>

#include <nexa/kernel.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using nexa::sim::Image;

// Dark pixels (the ink of text on the light backgrounds) in the middle of a
// window, away from its border.
int darkInk(HWND window, LONG inset = 3)
{
  Image image;
  // -1 tells a window whose pixels could not be read from one that was read and has no ink, which
  // gives 0.
  if (!nexa::sim::windowPixels(window, image))
    return -1;
  int count = 0;
  // The inset is added to the position rather than taken from the size, because the size is
  // unsigned and would wrap in a small window. With height 2 and inset 3 the test is 6 < 2, and
  // the loop does not run.
  for (ULONG y = inset; y + inset < image.height; ++y)
    for (ULONG x = inset; x + inset < image.width; ++x) {
      const ULONG p = image.at(x, y);
      // The three channels together must stay below 288, an average under 96. Black gives 0 and
      // counts, while mid grey 0x808080 gives 384 and does not.
      if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 0x60)
        ++count;
    }
  return count;
}

// Queued answers and the record of shown boxes are kept by the simulator, not by the fixture, so
// they are cleared here or they would reach the next test.
class MessageBoxTest : public wintest::WinTest {
protected:
  void TearDown() override
  {
    nexa::sim::clearMessageBoxAnswers();
    nexa::sim::clearMessageBoxes();
    wintest::WinTest::TearDown();
  }
};

// No answer is queued, so the box ends with its default button. That is the first one unless the
// style names another: MB_OKCANCEL with MB_DEFBUTTON2 answers Cancel.
TEST_F(MessageBoxTest, EachStyleHasItsButtonsAndTheDefaultAnswersWhenNobodyPresses)
{
  const struct {
    ULONG style;
    std::vector<ULONG> buttons;
    ULONG answer;
  } cases[] = {
      {MB_OK, {MBID_OK}, MBID_OK},
      {MB_OKCANCEL | MB_DEFBUTTON2, {MBID_OK, MBID_CANCEL}, MBID_CANCEL},
      {MB_RETRYCANCEL, {MBID_RETRY, MBID_CANCEL}, MBID_RETRY},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {MBID_ABORT, MBID_RETRY, MBID_IGNORE}, MBID_IGNORE},
      {MB_YESNO, {MBID_YES, MBID_NO}, MBID_YES},
      {MB_YESNOCANCEL, {MBID_YES, MBID_NO, MBID_CANCEL}, MBID_YES},
      {MB_CANCEL, {MBID_CANCEL}, MBID_CANCEL},
      {MB_ENTER | MB_HELP, {MBID_ENTER, MBID_HELP}, MBID_ENTER},
      {MB_ENTERCANCEL, {MBID_ENTER, MBID_CANCEL}, MBID_ENTER},
  };
  const ULONG windowsBefore = nexa::sim::liveWindowCount();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    // Emptied in each turn so that the one recorded box below belongs to this case.
    nexa::sim::clearMessageBoxes();
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "Text", "Caption", 7, c.style), c.answer);
    auto boxes = nexa::sim::messageBoxes();
    // Stops here when no box was recorded, since the lines below read boxes[0].
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].buttons, c.buttons);
    EXPECT_EQ(boxes[0].result, c.answer);
    EXPECT_EQ(boxes[0].text, "Text");
    EXPECT_EQ(boxes[0].caption, "Caption");
    EXPECT_EQ(boxes[0].id, 7u);
  }
  EXPECT_EQ(nexa::sim::liveWindowCount(), windowsBefore);  // every box went
}

// The callback runs while the box is up, which is the one time its windows can be read. It stores
// what it sees in locals, and the checks follow once WinMessageBox has returned.
TEST_F(MessageBoxTest, TheScriptedUserPressesAButtonAndSeesTheBoxDrawn)
{
  int textInk = -1, clientInk = -1;
  std::string title;
  std::vector<int> buttonInk;
  nexa::sim::answerMessageBox(MBID_NO, [&](HWND box) {
    char text[64] = {};
    WinQueryWindowText(WinWindowFromID(box, FID_TITLEBAR), sizeof text, text);
    title = text;
    HWND client = WinWindowFromID(box, FID_CLIENT);
    for (ULONG id : {MBID_YES, MBID_NO, MBID_CANCEL})
      buttonInk.push_back(darkInk(WinWindowFromID(client, id)));
    // The text static: the one static with text.
    HENUM children = WinBeginEnumWindows(client);
    while (HWND child = WinGetNextWindow(children)) {
      char cls[16] = {};
      WinQueryClassName(child, sizeof cls, cls);
      if (WinQueryWindowTextLength(child) > 0 && std::string(cls) == "#5")
        textInk = darkInk(child);
    }
    WinEndEnumWindows(children);
    clientInk = darkInk(client, 0);
  });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "Save the changes?", "Editor", 1,
                          MB_YESNOCANCEL | MB_ICONQUESTION),
            MBID_NO);
  EXPECT_EQ(title, "Editor");
  EXPECT_GT(textInk, 20);
  ASSERT_EQ(buttonInk.size(), 3u);
  for (int ink : buttonInk)
    EXPECT_GT(ink, 5);
  EXPECT_GT(clientInk, textInk);  // the icon, the text and the labels together
}

// Ink starts at -1, so a final 0 shows both that a static was found and read and that nothing dark
// was drawn in it.
TEST_F(MessageBoxTest, AnEmptyTextDrawsNoInkInTheTextArea)
{
  int ink = -1;
  // Answer 0 presses no button. The callback just looks, and the box then ends with its default.
  nexa::sim::answerMessageBox(0, [&](HWND box) {
    HWND client = WinWindowFromID(box, FID_CLIENT);
    HENUM children = WinBeginEnumWindows(client);
    while (HWND child = WinGetNextWindow(children)) {
      char cls[16] = {};
      WinQueryClassName(child, sizeof cls, cls);
      if (std::string(cls) == "#5")
        ink = darkInk(child);
    }
    WinEndEnumWindows(children);
  });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "", "", 0, MB_OK), MBID_OK);
  EXPECT_EQ(ink, 0);
}

// The box's icon, as a person sees it: the picture of the style's sign,
// read at a point on its face and a point of its mark (32 by 32, top row
// first), with the box's background around it.
TEST_F(MessageBoxTest, EachIconStyleShowsItsSign)
{
  const ULONG background = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0));
  // The shift picks the channel: 16 is red, 8 is green and 0 is blue.
  auto channel = [](ULONG p, int shift) { return static_cast<int>((p >> shift) & 0xFF); };
  // `leading` is the shift of the strongest channel, and the others must stay more than `over`
  // below it. An `over` of 0 selects the separate test for yellow, where two channels are strong
  // together.
  const struct {
    const char* what;
    ULONG style;
    // The face's colour: which channel leads, by how much.
    int leading, over;
    POINTL faceAt;
    ULONG mark;
    POINTL markAt;
  } cases[] = {
      {"information", MB_ICONASTERISK, 0, 60, {6, 14}, 0xFFFFFF, {16, 18}},
      {"query", MB_ICONQUESTION, 0, 60, {6, 14}, 0xFFFFFF, {16, 25}},
      {"warning", MB_ICONEXCLAMATION, 8, 0, {10, 24}, 0x000000, {16, 16}},
      {"error", MB_ICONHAND, 16, 80, {6, 14}, 0xFFFFFF, {16, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Image icon;
    // The picture is written for a person to look at, and no check reads it back.
    std::string png = testing::TempDir() + "msgbox_" + c.what + ".png";
    nexa::sim::answerMessageBox(0, [&](HWND box) {
      HWND client = WinWindowFromID(box, FID_CLIENT);
      HENUM children = WinBeginEnumWindows(client);
      // The icon is found by the kind bits of its style. If no child matches, the image keeps its
      // initial size, and the width check after the box stops the case before a pixel is read.
      while (HWND child = WinGetNextWindow(children))
        if ((WinQueryWindowULong(child, QWL_STYLE) & SS_KINDS) == SS_ICON)
          nexa::sim::windowPixels(child, icon);
      WinEndEnumWindows(children);
      nexa::sim::writeWindowPng(box, png.c_str());
    });
    WinMessageBox(HWND_DESKTOP, 0, "Something happened.", "Box", 1, MB_OK | c.style);
    ASSERT_EQ(icon.width, 32u);
    EXPECT_EQ(icon.at(0, 0), background) << "no hollow square: the corner is the box's";
    const ULONG face = icon.at(static_cast<ULONG>(c.faceAt.x), static_cast<ULONG>(c.faceAt.y));
    if (c.over) {
      // For the information sign blue must beat both green and red by more than 60. The leading
      // channel itself is skipped, as it could not exceed itself.
      for (int other : {0, 8, 16}) {
        if (other != c.leading) {
          EXPECT_GT(channel(face, c.leading), channel(face, other) + c.over) << std::hex << face;
        }
      }
    } else {
      // Yellow has no single leading channel: red and green are both high and blue is low.
      EXPECT_GT(channel(face, 16), 0xC0) << "yellow " << std::hex << face;
      EXPECT_GT(channel(face, 8), 0x90) << "yellow " << std::hex << face;
      EXPECT_LT(channel(face, 0), 0x70) << "yellow " << std::hex << face;
    }
    EXPECT_EQ(icon.at(static_cast<ULONG>(c.markAt.x), static_cast<ULONG>(c.markAt.y)), c.mark);
  }
}

// The hook is installed as a bare function address with no pointer to test data, so it reports
// through these globals. The test sets `takeHelp` beforehand to choose whether the hook claims the
// request.
int hookCalls = 0;
SHORT hookMode = 0;
USHORT hookTopic = 0;
BOOL takeHelp = FALSE;
// Returning TRUE tells the box that help was given and it stays up. FALSE lets the Help button end
// it.
BOOL recordingHook(HAB, SHORT mode, USHORT topic, USHORT, PRECTL)
{
  ++hookCalls;
  hookMode = mode;
  hookTopic = topic;
  return takeHelp;
}

// The same hook serves both halves, so the call count runs on from 1 to 2. The topic it receives
// is the id passed to WinMessageBox.
TEST_F(MessageBoxTest, HelpGoesToTheHooksAndEndsTheBoxOnlyWhenNoneTakesIt)
{
  ASSERT_TRUE(WinSetHook(setup.hab, HMQ_CURRENT, HK_HELP, reinterpret_cast<PFN>(recordingHook), 0));
  EXPECT_EQ(nexa::sim::helpHookCount(), 1u);

  hookCalls = 0;
  takeHelp = TRUE;
  // Two answers are needed. Help goes to the hook, which takes it, so the box is still waiting and
  // Cancel is what ends it.
  nexa::sim::answerMessageBox(MBID_HELP);
  nexa::sim::answerMessageBox(MBID_CANCEL);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "t", "c", 0x1234, MB_OKCANCEL | MB_HELP), MBID_CANCEL);
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(hookMode, HLPM_WINDOW);
  EXPECT_EQ(hookTopic, 0x1234);

  // With the hook declining, a single Help answer ends the box and becomes its result.
  takeHelp = FALSE;
  nexa::sim::answerMessageBox(MBID_HELP);
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "t", "c", 3, MB_OK | MB_HELP), MBID_HELP);
  EXPECT_EQ(hookCalls, 2);

  ASSERT_TRUE(WinReleaseHook(setup.hab, HMQ_CURRENT, HK_HELP, reinterpret_cast<PFN>(recordingHook), 0));
  EXPECT_EQ(nexa::sim::helpHookCount(), 0u);
  // The hook is already out, so a second release has nothing to find and fails.
  EXPECT_FALSE(WinReleaseHook(setup.hab, HMQ_CURRENT, HK_HELP, reinterpret_cast<PFN>(recordingHook), 0));
  EXPECT_FALSE(WinSetHook(setup.hab, HMQ_CURRENT, 4, reinterpret_cast<PFN>(recordingHook), 0));
}

// A bad owner is caught before a box is made: the call gives MBID_ERROR, leaves an error code
// behind, and nothing is recorded as shown.
TEST_F(MessageBoxTest, AnOwnerThatIsNoWindowIsAnError)
{
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0x7777, "t", "c", 0, MB_OK), MBID_ERROR);
  EXPECT_EQ(ERRORIDERROR(nexa::sim::pendingWinError()), PMERR_INVALID_HWND);
  EXPECT_TRUE(nexa::sim::messageBoxes().empty());
}

// ---- Message boxes at the keyboard ----

// An owner frame with an entry field that has the focus: the window below a
// box, where the keys the box does not read arrive after it.
class MessageBoxKeys : public MessageBoxTest {
protected:
  void SetUp() override
  {
    // The base class goes first, because the windows below need the session it sets up.
    MessageBoxTest::SetUp();
    FRAMECDATA data{sizeof(FRAMECDATA), FCF_TITLEBAR, 0, 0};
    owner = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Editor", WS_VISIBLE, 20, 20, 500, 300, 0,
                            HWND_TOP, 1, &data, nullptr);
    field = WinCreateWindow(owner, WC_ENTRYFIELD, "", WS_VISIBLE, 20, 20, 300, 24, owner, HWND_TOP, 5,
                            nullptr, nullptr);
    // The field gets the focus so that keys the box leaves unread have a visible place to land.
    WinSetFocus(HWND_DESKTOP, field);
    // Messages from creating the windows and moving the focus are worked off now, so that they do
    // not mix with the keys of a test.
    nexa::sim::pumpMessages();
  }
  void TearDown() override
  {
    // Steps left by a failed test are dropped, or they would run in the next box shown.
    nexa::sim::clearModalSteps();
    WinDestroyWindow(owner);
    MessageBoxTest::TearDown();
  }

  // A key a person presses, by name: Esc, Tab, Shift+Tab, Enter, Space,
  // Right, Left, Up, Down, F1, Alt+x; anything else is typed as it stands.
  static void press(const std::string& key)
  {
    static const std::map<std::string, ULONG> named{{"Esc", VK_ESC},   {"Right", VK_RIGHT}, {"Left", VK_LEFT},
                                                    {"Up", VK_UP},     {"Down", VK_DOWN},   {"F1", VK_F1},
                                                    {"Tab", VK_TAB}};
    if (key == "Enter") {
      nexa::sim::typeText("\n");
    } else if (key == "Space") {
      nexa::sim::typeText(" ");
    } else if (key == "Shift+Tab") {
      // Shift is held around the key and released again. Left down, it would change the meaning of
      // the keys that follow.
      nexa::sim::keyDown(VK_SHIFT);
      nexa::sim::pressKey(VK_BACKTAB, 0, 15);
      nexa::sim::keyUp(VK_SHIFT);
    } else if (key.rfind("Alt+", 0) == 0) {
      nexa::sim::keyDown(VK_ALT);
      // Cuts off the four characters of "Alt+", so "Alt+n" types n while Alt is down.
      nexa::sim::typeText(key.substr(4).c_str());
      nexa::sim::keyUp(VK_ALT);
    } else if (auto found = named.find(key); found != named.end()) {
      nexa::sim::pressKey(found->second);
    } else {
      nexa::sim::typeText(key.c_str());
    }
  }
  // Splits at blanks, which is why the space bar has to be written as the word Space in a
  // sequence.
  static std::vector<std::string> keysOf(const std::string& keys)
  {
    std::istringstream words(keys);
    std::vector<std::string> each;
    for (std::string key; words >> key;)
      each.push_back(key);
    return each;
  }

  // Returns when the box has ended, so steps, answers and keys typed ahead must be queued before
  // this call.
  ULONG show(ULONG style, const char* text = "Save the changes?")
  {
    return WinMessageBox(HWND_DESKTOP, owner, text, "Editor", 1, style);
  }
  std::string fieldText()
  {
    char text[64] = {};
    WinQueryWindowText(field, sizeof text, text);
    return text;
  }
  // The focused window's id while it is a button of the box.
  static ULONG focusedButton(HWND box)
  {
    // The focus counts as a button just when its parent is the box's client window. Anything else
    // gives 0, so a focus that strayed to the field below shows up as a wrong id.
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    return WinQueryWindow(focus, QW_PARENT) == WinWindowFromID(box, FID_CLIENT)
               ? WinQueryWindowUShort(focus, QWS_ID)
               : 0;
  }

  HWND owner = 0, field = 0;
};

// Each sequence ends with the key that answers; "zed" typed after it goes
// to the entry field below the box, whether the keys were typed ahead of
// the box or one by one while it is up.
TEST_F(MessageBoxKeys, EachKeySequenceGivesItsAnswerAndTheKeysAfterItReachTheWindowBelow)
{
  // Three buttons let the cases show the order and the wrap. From Yes, three Tabs pass No and
  // Cancel and return to Yes, Left or Shift+Tab goes straight to Cancel, and Right then Up ends on
  // Yes again.
  const ULONG yesNoCancel = MB_YESNOCANCEL | MB_ICONQUESTION;
  const struct {
    ULONG style;
    const char* keys;
    ULONG answer;
  } cases[] = {
      {yesNoCancel, "Esc", MBID_CANCEL},
      {yesNoCancel, "n", MBID_NO},
      {yesNoCancel, "N", MBID_NO},
      {yesNoCancel, "Alt+n", MBID_NO},
      {yesNoCancel, "c", MBID_CANCEL},
      {yesNoCancel, "Tab Enter", MBID_NO},
      {yesNoCancel, "Tab Tab Space", MBID_CANCEL},
      {yesNoCancel, "Tab Tab Tab Enter", MBID_YES},  // round to the first
      {yesNoCancel, "Shift+Tab Enter", MBID_CANCEL},
      {yesNoCancel, "Right Enter", MBID_NO},
      {yesNoCancel, "Down Down Space", MBID_CANCEL},
      {yesNoCancel, "Left Enter", MBID_CANCEL},
      {yesNoCancel, "Right Up Space", MBID_YES},
      {yesNoCancel, "Space", MBID_YES},
      {yesNoCancel, "Enter", MBID_YES},
      {yesNoCancel, "x q n", MBID_NO},  // letters that are no mnemonic do nothing
      {yesNoCancel, "F1 n", MBID_NO},   // no Help button: F1 does nothing
      {yesNoCancel | MB_DEFBUTTON2, "Enter", MBID_NO},  // the focus starts on the default
      {yesNoCancel | MB_DEFBUTTON3, "Space", MBID_CANCEL},
      {MB_YESNO, "Esc n", MBID_NO},  // Esc waits for an answer
      {MB_YESNO, "Esc Esc Enter", MBID_YES},
      {MB_ABORTRETRYIGNORE, "Esc i", MBID_IGNORE},
      {MB_ABORTRETRYIGNORE, "a", MBID_ABORT},
      {MB_ABORTRETRYIGNORE, "Alt+r", MBID_RETRY},
      {MB_OK, "Esc", MBID_OK},
      {MB_OK, "Enter", MBID_OK},
      {MB_OK, "o", MBID_OK},
      {MB_OK, "F1 Space", MBID_OK},
      {MB_OK | MB_HELP, "F1", MBID_HELP},  // no help hook takes it: Help answers
      {MB_OK | MB_HELP, "h", MBID_HELP},
      {MB_OK | MB_HELP, "Tab Enter", MBID_HELP},
      {MB_OK | MB_HELP, "Esc", MBID_OK},
      {MB_RETRYCANCEL, "Esc", MBID_CANCEL},
      {MB_RETRYCANCEL, "r", MBID_RETRY},
      {MB_RETRYCANCEL, "Enter", MBID_RETRY},
      {MB_RETRYCANCEL, "Tab Space", MBID_CANCEL},
      {MB_RETRYCANCEL, "Right Enter", MBID_CANCEL},
      {MB_OKCANCEL, "Esc", MBID_CANCEL},
      {MB_CANCEL, "Esc", MBID_CANCEL},
      {MB_ENTER, "Esc", MBID_ENTER},
      {MB_ENTERCANCEL, "Esc", MBID_CANCEL},
      {MB_ENTERCANCEL, "e", MBID_ENTER},
  };
  for (const auto& c : cases) {
    // The two ways differ in when the box meets the keys: typed ahead they are waiting before it
    // exists, one by one they arrive while it is running.
    for (bool typedAhead : {true, false}) {
      SCOPED_TRACE(std::string(c.keys) + (typedAhead ? ", typed ahead" : ", one by one") + ", style " +
                   std::to_string(c.style));
      // Emptied for each run, because the check below compares the whole text of the field.
      WinSetWindowText(field, "");
      const std::vector<std::string> keys = keysOf(c.keys);
      if (typedAhead) {
        for (const std::string& key : keys)
          press(key);
        // Typed behind the answering key before the box exists. A box that read on after its
        // answer would swallow these letters, and the field would stay empty.
        press("zed");
      } else {
        for (size_t i = 0; i < keys.size(); ++i) {
          // The index is captured by value, since the step runs inside show(), after this loop has
          // ended. The key list may be held by reference because it lives until the end of the
          // run.
          nexa::sim::queueModalStep([&, i](HWND box) {
            EXPECT_TRUE(WinIsWindowVisible(box)) << "up before " << keys[i];
            press(keys[i]);
            // Sent in the same step as the answering key, as no further step runs once the box has
            // its answer.
            if (i + 1 == keys.size())
              press("zed");
          });
        }
      }
      EXPECT_EQ(show(c.style), c.answer);
      // The letters are still queued when the box returns. Pumping delivers them to the field,
      // which must have the focus back by then.
      nexa::sim::pumpMessages();
      EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field);
      EXPECT_EQ(fieldText(), "zed");
      // A case that ended too early leaves steps behind, and they must not run in the next one.
      nexa::sim::clearModalSteps();
    }
  }
}

// Whether a button shows the default emphasis: its border two pixels wide.
bool emphasised(HWND button)
{
  Image image;
  if (!nexa::sim::windowPixels(button, image))
    return false;
  const ULONG dark = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_BUTTONDARK, 0));
  // Looks one pixel in from the left edge at half height. With a two-pixel border that column is
  // still dark, while a border of one pixel would show the button's face there.
  return image.at(1, image.height / 2) == dark;
}

// Whether the button's label has its first letter underlined: the lowest
// row of the label's ink runs under that letter and nowhere else.
bool firstLetterUnderlined(HWND button)
{
  Image image;
  if (!nexa::sim::windowPixels(button, image))
    return false;
  const auto ink = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_MENUTEXT, 0));
  // Bounds of the pixels in exactly the label's colour, in image coordinates, so the last inked
  // row is where the underline has to be.
  const RECTL text = textink::inkBounds(image, ink);
  char label[16] = {};
  WinQueryWindowText(button, sizeof label, label);
  HPS hps = WinGetPS(button);
  LONG width = 0;
  // label[0] is the tilde that marks the mnemonic, so the underlined letter is label[1]. Its width
  // is taken from the button's own presentation space, to match the font it is drawn with.
  GpiQueryWidthTable(hps, static_cast<unsigned char>(label[1]), 1, &width);
  WinReleasePS(hps);
  const LONG line = text.yBottom;
  // The lowest inked row is split at the letter's width. The first part must be inked without a
  // gap, so a letter 8 pixels wide needs 8 pixels, and the rest up to the right edge of the label
  // must hold none.
  return label[0] == '~' && textink::inkIn(image, {text.xLeft, line, text.xLeft + width, line + 1}, ink) == width &&
         textink::inkIn(image, {text.xLeft + width, line, text.xRight, line + 1}, ink) == 0;
}

// What a person sees: the focus on the default button, which shows the
// default emphasis; the emphasis goes with the focus; each label shows its
// mnemonic underlined.
TEST_F(MessageBoxKeys, TheFocusStartsOnTheDefaultButtonAndTheEmphasisGoesWithIt)
{
  const std::string png = testing::TempDir() + "msgbox_keys.png";
  std::vector<ULONG> focused;
  std::vector<std::vector<bool>> emphasis;  // Yes, No, Cancel at each step
  // Records the focus and the emphasis on arrival, before the step presses its own keys, so each
  // entry shows the effect of the step before it.
  const auto look = [&](HWND box) {
    focused.push_back(focusedButton(box));
    std::vector<bool> shown;
    for (ULONG id : {MBID_YES, MBID_NO, MBID_CANCEL})
      shown.push_back(emphasised(WinWindowFromID(WinWindowFromID(box, FID_CLIENT), id)));
    emphasis.push_back(shown);
  };
  // MB_DEFBUTTON2 puts the focus on No at first, and this Tab moves it to Cancel for the next
  // look.
  nexa::sim::queueModalStep([&](HWND box) {
    look(box);
    for (ULONG id : {MBID_YES, MBID_NO, MBID_CANCEL})
      EXPECT_TRUE(firstLetterUnderlined(WinWindowFromID(WinWindowFromID(box, FID_CLIENT), id))) << id;
    press("Tab");
  });
  nexa::sim::queueModalStep([&](HWND box) {
    look(box);
    EXPECT_TRUE(nexa::sim::writeWindowPng(box, png.c_str()));
    // Two presses go back from Cancel through No to Yes.
    press("Shift+Tab");
    press("Shift+Tab");
  });
  nexa::sim::queueModalStep([&](HWND box) {
    look(box);
    // The focus is on Yes here, yet Esc answers Cancel: it does not press the focused button.
    press("Esc");
  });
  EXPECT_EQ(show(MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2), MBID_CANCEL);
  // One entry for each step: No, then Cancel, then Yes. The emphasis table must have its single
  // true in the matching column.
  EXPECT_EQ(focused, (std::vector<ULONG>{MBID_NO, MBID_CANCEL, MBID_YES}));
  EXPECT_EQ(emphasis, (std::vector<std::vector<bool>>{{false, true, false}, {false, false, true}, {true, false, false}}));
}

// A step that answers nothing (a slip in a script) leaves no test waiting:
// the box reads the key, has no use for it, and with no step and no answer
// left ends with its default. The scripted answers' `whileShown` types into
// the box as a step does.
TEST_F(MessageBoxKeys, AStepThatAnswersNothingLeavesTheBoxToItsDefault)
{
  nexa::sim::queueModalStep([](HWND) { press("q"); });
  EXPECT_EQ(show(MB_YESNOCANCEL | MB_DEFBUTTON2), MBID_NO);
  nexa::sim::pumpMessages();
  // An empty field shows that the letter was used up by the box even though it meant nothing to
  // it. Passed on, it would appear here after the pump.
  EXPECT_EQ(fieldText(), "") << "the box read the key";

  // Answer 0 presses no button, so the result comes from the typed c, which is the mnemonic of
  // Cancel.
  nexa::sim::answerMessageBox(0, [](HWND) { press("c"); });
  EXPECT_EQ(show(MB_YESNOCANCEL), MBID_CANCEL);

  // Steps come before answers.
  ULONG focusAtAnswer = 0;
  // The step moves the focus from Yes to No, and the answer's callback then finds it there. The
  // answer still gives Yes, since it names its button and does not depend on the focus.
  nexa::sim::queueModalStep([](HWND) { press("Right"); });
  nexa::sim::answerMessageBox(MBID_YES, [&](HWND box) { focusAtAnswer = focusedButton(box); });
  EXPECT_EQ(show(MB_YESNO), MBID_YES);
  EXPECT_EQ(focusAtAnswer, MBID_NO);
}

// Closing the box (the system's close command) is Esc: a box that asks Yes
// or No stays up until it is answered, and the program goes on.
TEST_F(MessageBoxKeys, ClosingTheBoxIsEsc)
{
  // An answer of 0 marks the box that must survive the close. It is then ended by the third queued
  // answer, MBID_YES, which also differs from its default, No.
  const struct {
    ULONG style;
    ULONG answer;
  } cases[] = {{MB_OKCANCEL, MBID_CANCEL}, {MB_OK, MBID_OK}, {MB_YESNO | MB_DEFBUTTON2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.style);
    bool upAfterClose = false;
    // Posted rather than sent, so the close reaches the box after this callback has returned.
    nexa::sim::answerMessageBox(0, [](HWND box) { WinPostMsg(box, WM_CLOSE, 0, 0); });
    // Runs just when the box is still waiting after the close. For the other two styles it stays
    // unused and `upAfterClose` keeps its false.
    nexa::sim::answerMessageBox(0, [&](HWND box) { upAfterClose = WinIsWindowVisible(box); });
    nexa::sim::answerMessageBox(MBID_YES);
    EXPECT_EQ(show(c.style), c.answer ? c.answer : MBID_YES);
    EXPECT_EQ(upAfterClose, c.answer == 0);
    // Boxes that ended at the close leave two answers behind, which would otherwise answer the box
    // of the next case.
    nexa::sim::clearMessageBoxAnswers();
    // A close that fell through to the usual handling of a main window could leave WM_QUIT in the
    // queue and end the program's message loop. PM_NOREMOVE looks without taking anything out.
    QMSG quit{};
    EXPECT_FALSE(WinPeekMsg(setup.hab, &quit, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the program goes on";
  }
}

// A box moves only with MB_MOVEABLE: without it its frame stays where it is
// put (FF_NOMOVE), for a drag of its title bar.
TEST_F(MessageBoxKeys, OnlyAMoveableBoxMayBeMoved)
{
  for (ULONG style : {MB_OK, MB_OK | MB_MOVEABLE}) {
    bool fixed = false;
    // Read in the callback because the window is gone once show() returns.
    nexa::sim::answerMessageBox(MBID_OK, [&](HWND box) { fixed = WinQueryWindowUShort(box, QWS_FLAGS) & FF_NOMOVE; });
    show(style);
    EXPECT_EQ(fixed, !(style & MB_MOVEABLE)) << style;
  }
}

// ---- Help libraries ----

TEST(HelpLibrary, ParsesPanelsWithTheirTexts)
{
  // Both kinds of line end are mixed on purpose. The carriage returns vanish, line breaks inside a
  // panel's text are kept, and the one at its end is dropped. The second panel shows that title
  // and text may be missing.
  auto panels = nexa::help::parseLibrary(
      ".HELPLIBRARY 1\r\n:panel 100 intro Introduction\r\nFirst line.\nSecond line.\n"
      ":panel 7 a.b-c_d\n");
  ASSERT_TRUE(panels);
  ASSERT_EQ(panels->size(), 2u);
  EXPECT_EQ((*panels)[0].number, 100u);
  EXPECT_EQ((*panels)[0].name, "intro");
  EXPECT_EQ((*panels)[0].title, "Introduction");
  EXPECT_EQ((*panels)[0].text, "First line.\nSecond line.");
  EXPECT_EQ((*panels)[1].name, "a.b-c_d");
  EXPECT_EQ((*panels)[1].title, "");
}

TEST(HelpLibrary, RefusesWhatIsNotALibrary)
{
  const std::string head = ".HELPLIBRARY 1\n";
  // Several entries stand one past a limit: number 65536, a name of 33 characters, a title of 80
  // bytes, a line of 1025. The NUL is added as a string of length 1, because inside a literal it
  // would end the text early.
  const std::string refused[] = {
      "",
      ".HELPLIBRARY 2\n:panel 1 a\n",
      head,                                              // no panel
      head + "text before\n:panel 1 a\n",
      head + ":panel 0 a\n",
      head + ":panel 65536 a\n",
      head + ":panel 1x a\n",
      head + ":panel 1\n",                               // no name
      head + ":panel 1 a/b\n",
      head + ":panel 1 " + std::string(33, 'n') + "\n",
      head + ":panel 1 a " + std::string(80, 't') + "\n",
      head + ":panel 1 a\n:panel 1 b\n",                 // number twice
      head + ":panel 1 a\n:panel 2 a\n",                 // name twice
      head + ":panel 1 a\n" + std::string(1025, 'x') + "\n",
      head + ":panel 1 a\nnul" + std::string(1, '\0') + "\n",
      head + ":panel 1 a\n" + std::string(nexa::help::kMaxLibraryBytes, 'x'),
  };
  // The message shows just the first 60 bytes, since the largest entry is longer than a whole
  // library may be.
  for (const std::string& contents : refused)
    EXPECT_FALSE(nexa::help::parseLibrary(contents)) << contents.substr(0, 60);
}

TEST(HelpLibrary, SaysWhyAndOnWhichLineItRefuses)
{
  const std::string head = ".HELPLIBRARY 1\n";
  const struct {
    std::string contents;
    std::string fault;
  } cases[] = {
      {"", "a help library starts with the line \".HELPLIBRARY 1\""},
      {"\n.HELPLIBRARY 1\n", "line 1: a help library starts with the line \".HELPLIBRARY 1\""},
      {head, "a help library has at least one panel"},
      {head + "\ntext before\n", "line 3: text stands before the first \":panel\" line"},
      {head + ":panels 1 a\n", "line 2: \":panel\" must be followed by a blank"},
      {head + ":panel intro Introduction\n",
       "line 2: a panel line needs a panel number from 1 to 65535 after \":panel\""},
      {head + ":panel 1\n", "line 2: a panel line needs a name of 1 to 32 letters, digits, '_', '.' or '-' "
                            "after its number"},
      {head + ":panel 1 a " + std::string(80, 't') + "\n", "line 2: a panel's title is at most 79 bytes"},
      {head + ":panel 1 a\n:panel 1 b\n", "line 3: panel number 1 is used twice"},
      {head + ":panel 1 a\n:panel 2 a\n", "line 3: panel name a is used twice"},
      {head + ":panel 1 a\n" + std::string(1025, 'x') + "\n", "line 3: a line is at most 1024 bytes"},
      {head + ":panel 1 a\nnul" + std::string(1, '\0') + "\n", "line 3: a help library holds no NUL byte"},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so that a parser that set nothing would leave it empty instead of
    // showing the message of the case before.
    std::string fault;
    EXPECT_FALSE(nexa::help::parseLibrary(c.contents, &fault));
    EXPECT_EQ(fault, c.fault) << c.contents.substr(0, 60);
  }
}

// Parses the example straight from the reference page, so changing either the page or the parser
// without the other fails here. On a refusal the parser's own message is printed.
TEST(HelpLibrary, TheReferencesExampleLoadsWithWholeTitles)
{
  const std::string contents = docExample(VOSKUI_DOCS_DIR "/help-libraries.md");
  std::string fault;
  auto panels = nexa::help::parseLibrary(contents, &fault);
  ASSERT_TRUE(panels) << fault;
  ASSERT_EQ(panels->size(), 4u);
  EXPECT_EQ((*panels)[0].name, "notes.main");
  EXPECT_EQ((*panels)[0].title, "Notes: writing and keeping notes");
  EXPECT_EQ((*panels)[0].text,
            "Notes keeps one text at a time.\nOpen a file with File, Open; save it with File, Save or F2.");
  EXPECT_EQ((*panels)[3].number, 120u);
}

// ---- The help manager ----

class HelpManagerTest : public wintest::WinTest {
protected:
  void SetUp() override
  {
    wintest::WinTest::SetUp();
    // The help manager is reached through DosLoadModule and its entry points, not linked, so the
    // pointers bound below are good for as long as this load is held.
    ASSERT_EQ(DosLoadModule(nullptr, 0, "helpmgr", &module), 0u);
    bind("Win32CreateHelpInstance", create);
    bind("Win32AssociateHelpInstance", associate);
    bind("Win32LoadHelpTable", loadTable);
    bind("Win32DestroyHelpInstance", destroy);
    bind("Win32QueryHelpInstance", query);
    // Process id and test name together give a folder of its own to each test, even when several
    // runs share the temporary folder.
    dir = std::filesystem::temp_directory_path() /
          ("nexa-help-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    library = write("a.hlp", ".HELPLIBRARY 1\n:panel 100 intro Introduction\nHello.\n");
    frame = makeFrame();
  }
  void TearDown() override
  {
    // The windows go first, while the module that made the help instances is still loaded. The
    // folder is removed last.
    wintest::WinTest::TearDown();
    DosFreeModule(module);
    std::filesystem::remove_all(dir);
  }
  // The function type is deduced from the member passed in. Nothing checks it against the entry
  // point, so the members' declarations must match the module's real signatures.
  template <class F>
  void bind(const char* name, F& f)
  {
    PFN address = nullptr;
    ASSERT_EQ(DosQueryProcAddr(module, 0, name, &address), 0u) << name;
    f = reinterpret_cast<F>(address);
  }
  std::string write(const char* name, const std::string& contents)
  {
    // Opened in binary so that line ends arrive as written. The stream is a temporary and closes
    // at the end of this statement, so the file is complete before its path is handed out.
    std::ofstream(dir / name, std::ios::binary) << contents;
    return (dir / name).string();
  }
  HWND makeFrame()
  {
    FRAMECDATA data{sizeof(FRAMECDATA), FCF_TITLEBAR, 0, 0};
    return WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Frame", WS_VISIBLE, 10, 10, 300, 200, 0,
                           HWND_TOP, 30, &data, nullptr);
  }
  // Makes an instance and ties it to the fixture's frame, which gives its notifications somewhere
  // to go. Passing null creates it without a library.
  HWND instance(const char* libraries = nullptr)
  {
    HELPINIT init{};
    init.cb = sizeof init;
    // The record's field is not const, hence the cast. The caller's text has to last through the
    // create call.
    init.pszHelpLibraryName = const_cast<PSZ>(libraries);
    HWND made = create(setup.hab, &init);
    EXPECT_NE(made, 0u);
    EXPECT_TRUE(associate(made, frame));
    return made;
  }

  HMODULE module = 0;
  HWND (*create)(HAB, PHELPINIT) = nullptr;
  BOOL (*associate)(HWND, HWND) = nullptr;
  BOOL (*loadTable)(HWND, USHORT, HMODULE) = nullptr;
  BOOL (*destroy)(HWND) = nullptr;
  HWND (*query)(HWND) = nullptr;
  std::filesystem::path dir;
  std::string library;
  HWND frame = 0;
};

TEST_F(HelpManagerTest, AnInstanceKeepsItsRecordAndAnswersForTheFrameAndItsChildren)
{
  HELPINIT init{};
  init.cb = sizeof init;
  init.pszHelpWindowTitle = const_cast<PSZ>("Title");
  init.pszHelpLibraryName = const_cast<PSZ>(library.c_str());
  init.idActionBar = 5;
  HWND help = create(setup.hab, &init);
  ASSERT_NE(help, 0u);
  // The instance is a hidden window below HWND_OBJECT, so it takes no place on the desktop.
  EXPECT_EQ(WinQueryWindow(help, QW_PARENT), HWND_OBJECT);
  EXPECT_FALSE(WinIsWindowVisible(help));
  auto state = nexa::sim::helpInstance(help);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->created.idActionBar, 5u);
  EXPECT_EQ(state->createdTitle, "Title");
  EXPECT_EQ(state->libraries, library);

  HWND child = WinCreateWindow(frame, WC_STATIC, "", 0, 0, 0, 5, 5, frame, HWND_TOP, 1, nullptr,
                               nullptr);
  // The child has no answer of its own. It gives 0 until its frame is associated, and then the
  // frame's instance.
  EXPECT_EQ(query(child), 0u);
  ASSERT_TRUE(associate(help, frame));
  EXPECT_EQ(query(frame), help);
  EXPECT_EQ(query(child), help);
  // Associating with window 0 undoes the link, while a handle that is no window is refused.
  ASSERT_TRUE(associate(help, 0));
  EXPECT_EQ(query(frame), 0u);
  EXPECT_FALSE(associate(help, 0x7777));
  ASSERT_TRUE(destroy(help));
  EXPECT_FALSE(nexa::sim::helpInstance(help));
}

TEST_F(HelpManagerTest, CreationFailsForAMissingTableOrLibrary)
{
  // The window system's error record says what was missing or malformed.
  auto errorText = [] {
    // Takes the error record, copies the message out and then frees the record, in that order
    // because the text lies inside it.
    PERRINFO info = WinGetErrorInfo(0);
    std::string text;
    if (info && info->cDetailLevel) {
      ULONG offset = 0;
      // Two offsets, both counted from the start of the record: the first leads to an array of
      // offsets, and the first entry there leads to the message text.
      std::memcpy(&offset, reinterpret_cast<const char*>(info) + info->offaoffszMsg, sizeof offset);
      text = reinterpret_cast<const char*>(info) + offset;
    }
    WinFreeErrorInfo(info);
    return text;
  };
  HELPINIT init{};
  init.cb = sizeof init;
  // A high word of all ones means that the low word is a resource id, here 999, and not the
  // address of a table in memory.
  init.phtHelpTable = 0xFFFF0000u | 999;
  EXPECT_EQ(create(setup.hab, &init), 0u);
  EXPECT_EQ(init.ulReturnCode, HMERR_LOAD_HELP_TABLE);
  EXPECT_EQ(errorText(), "The resource was not found. The help table 999 is not among the module's resources.");
  // Set back so that the next failure can come from the library alone.
  init.phtHelpTable = 0;
  init.pszHelpLibraryName = const_cast<PSZ>("nosuch.hlp");
  EXPECT_EQ(create(setup.hab, &init), 0u);
  EXPECT_EQ(init.ulReturnCode, HMERR_OPEN_LIB_FILE);
  // A name without a folder is looked for in C:\NEXA\HELP, and the message quotes the host's path
  // for it. The file written next is given by its full path, so the message repeats that path as
  // it is.
  EXPECT_EQ(errorText(), "A parameter is not valid. The help library \"nosuch.hlp\" cannot be opened: " +
                             nexa::sim::hostPath("C:\\NEXA\\HELP\\nosuch.hlp") + ": No such file or directory.");
  const std::string malformed = write("bad.hlp", ".HELPLIBRARY 1\n:panel 5\n");
  init.pszHelpLibraryName = const_cast<PSZ>(malformed.c_str());
  EXPECT_EQ(create(setup.hab, &init), 0u);
  EXPECT_EQ(init.ulReturnCode, HMERR_INVALID_LIB_FILE);
  EXPECT_EQ(errorText(), "A parameter is not valid. The help library \"" + malformed + "\" (" + malformed +
                             ") is malformed: line 2: a panel line needs a name of 1 to 32 letters, digits, '_', "
                             "'.' or '-' after its number.");
  // Too small for the record, so creation is refused before anything else counts. The check below
  // shows that none of the failed attempts left an instance behind.
  init.cb = 8;
  EXPECT_EQ(create(setup.hab, &init), 0u);
  EXPECT_TRUE(nexa::sim::helpInstances().empty());
  EXPECT_FALSE(loadTable(0x7777, 1, 0));
}

TEST_F(HelpManagerTest, PanelsShowOnTheCoverPageAndAMissingPanelIsReported)
{
  HWND help = instance(library.c_str());
  // The kind of query sits in the upper 16 bits of the first parameter. The cover page does not
  // exist until a panel has been shown, so the answer is 0 at first.
  EXPECT_EQ(WinSendMsg(help, HM_QUERY, HMQW_COVERPAGE << 16, 0), 0u);
  // Started before the successful display, so the single message expected below also proves that
  // showing a panel that exists sends the frame nothing.
  nexa::sim::startSpy(frame);
  EXPECT_EQ(WinSendMsg(help, HM_DISPLAY_HELP, 100, HM_RESOURCEID), 0u);
  HWND cover = static_cast<HWND>(WinSendMsg(help, HM_QUERY, HMQW_COVERPAGE << 16, 0));
  ASSERT_NE(cover, 0u);
  EXPECT_TRUE(WinIsWindowVisible(cover));
  char text[32] = {};
  WinQueryWindowText(WinWindowFromID(cover, FID_CLIENT), sizeof text, text);
  EXPECT_STREQ(text, "Hello.");
  EXPECT_EQ(nexa::sim::helpInstance(help)->panelName, "intro");

  // The failure is told twice: the call returns a nonzero code and the frame gets HM_ERROR.
  EXPECT_NE(WinSendMsg(help, HM_DISPLAY_HELP, reinterpret_cast<MPARAM>("other"), HM_PANELNAME), 0u);
  auto spied = nexa::sim::stopSpy(frame);
  ASSERT_EQ(spied.size(), 1u);
  EXPECT_EQ(spied[0].msg, HM_ERROR);
  EXPECT_EQ(spied[0].mp1, HMERR_PANEL_NOT_FOUND);

  // The rectangle holds edges, not sizes: the page starts at x 20 and is 180 - 30 = 150 high.
  RECTL place{20, 30, 220, 180};
  EXPECT_TRUE(WinSendMsg(help, HM_SET_COVERPAGE_SIZE, reinterpret_cast<MPARAM>(&place), 0));
  place = {};  // copied
  SWP swp{};
  WinQueryWindowPos(cover, &swp);
  EXPECT_EQ(swp.x, 20);
  EXPECT_EQ(swp.cy, 150);
  // Dismissing hides the cover page but keeps the window. It goes when the instance is destroyed.
  WinSendMsg(help, HM_DISMISS_WINDOW, 0, 0);
  EXPECT_FALSE(WinIsWindowVisible(cover));
  destroy(help);
  EXPECT_FALSE(WinIsWindow(0, cover));
}

TEST_F(HelpManagerTest, ARefusedLibraryListLeavesTheOldOneAndZeroMeansNone)
{
  HWND help = instance(library.c_str());
  const std::string bad = write("bad.hlp", "not a library\n");
  EXPECT_EQ(WinSendMsg(help, HM_SET_LIBRARY_NAME, reinterpret_cast<MPARAM>(bad.c_str()), 0),
            HMERR_INVALID_LIB_FILE);
  EXPECT_EQ(nexa::sim::helpInstance(help)->libraries, library);
  // The text "0", not a null pointer, clears the list.
  EXPECT_EQ(WinSendMsg(help, HM_SET_LIBRARY_NAME, reinterpret_cast<MPARAM>("0"), 0), 0u);
  EXPECT_EQ(nexa::sim::helpInstance(help)->libraries, "");
  // Panel 100 was in the dropped library, so asking for it now fails.
  EXPECT_NE(WinSendMsg(help, HM_DISPLAY_HELP, 100, HM_RESOURCEID), 0u);
}

TEST_F(HelpManagerTest, NotificationsGoToTheActiveWindowElseTheAssociatedFrame)
{
  HWND help = instance();
  HWND other = makeFrame();
  // Window 0 makes the spy listen to more than one window, which is needed because the two
  // notifications go to different frames.
  nexa::sim::startSpy(0);
  EXPECT_TRUE(nexa::sim::sendHelpNotification(help, HM_INFORM, 5, 0));
  WinSendMsg(help, HM_SET_ACTIVE_WINDOW, other, 0);
  nexa::sim::sendHelpNotification(help, HM_NOTIFY, 1, 0);
  auto spied = nexa::sim::stopSpy(0);
  std::vector<std::pair<HWND, ULONG>> got;
  // Other traffic is recorded too, so just the two help messages are kept, in the order they came.
  for (const auto& m : spied)
    if (m.msg == HM_INFORM || m.msg == HM_NOTIFY)
      got.emplace_back(m.window, m.msg);
  // Before an active window is named, the message goes to the associated frame. After that, it
  // goes to the named window, although the association still stands.
  EXPECT_EQ(got, (std::vector<std::pair<HWND, ULONG>>{{frame, HM_INFORM}, {other, HM_NOTIFY}}));
}

}  // namespace
