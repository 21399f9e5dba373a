// The button and static classes, and the drawing they rest on: text in a
// rectangle, one-pixel lines, RGB colours, blits into windows, pointer
// information.
#include "win/controls/controls.hpp"
#include "winfixture.hpp"

#include <nexa/gpi.h>
#include <textink.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace wintest;

namespace {

// Colours are 0xRRGGBB, the form in which `windowPixels` hands pixels back, so a constant drawn
// with can be compared directly with a pixel read. This holds for drawing only once a space is in
// RGB mode; before that the same number is taken as a colour index.
constexpr ULONG red = 0xFF0000, white = 0xFFFFFF;

// Tests of this fixture make windows, draw or send messages, and then judge the result by the
// pixels read back or the messages a spy on the owner recorded. Painting that a control does for
// itself shows up after `pumpMessages`, so such tests pump before they look; drawing through
// `whiteSpace` goes to the window at once and can be counted without pumping.
class Controls : public WinTest {
protected:
  HWND visible(HWND parent, LONG cx, LONG cy, PCSZ cls = "Probe", ULONG style = 0, HWND owner = 0,
               ULONG id = 0)
  {
    // The window lands at (0, 0) and behind its existing siblings. Two children made here under
    // one parent therefore overlap, with the later one hidden, until a test moves one of them.
    return WinCreateWindow(parent, cls, "", WS_VISIBLE | style, 0, 0, cx, cy, owner, HWND_BOTTOM,
                           id, nullptr, nullptr);
  }
  // A button "~Go" in a row of its own: row `id`, 30 pixels apart.
  static HWND button(HWND parent, HWND owner, ULONG style, ULONG id)
  {
    // The id sets the row: id 2 stands at y 60 to 80, leaving 10 free pixels before id 3 at 90. An
    // owner must be high enough for its largest id, or presses aimed at the button miss it. The
    // "~" makes G the mnemonic that the tests ask for.
    return WinCreateWindow(parent, WC_BUTTON, "~Go", WS_VISIBLE | style, 0, LONG(id) * 30, 60, 20, owner,
                           HWND_BOTTOM, id, nullptr, nullptr);
  }
  // Counts exact matches over the whole picture of the window, so a pixel that is even slightly
  // off the colour is left out.
  static LONG count(HWND hwnd, ULONG rgb)
  {
    nexa::sim::Image image;
    EXPECT_TRUE(nexa::sim::windowPixels(hwnd, image));
    return static_cast<LONG>(std::count(image.pixels.begin(), image.pixels.end(), rgb));
  }
  // A space on the window in RGB mode, its whole area white.
  static HPS whiteSpace(HWND hwnd)
  {
    // The caller owns the space and must release it. The fill is far larger than the windows used
    // here and is cut to them, which wipes whatever an earlier step drew; tests call this again
    // when they need a fresh count.
    HPS hps = WinGetPS(hwnd);
    EXPECT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr));
    RECTL all{0, 0, 1000, 1000};
    WinFillRect(hps, &all, white);
    return hps;
  }
};

TEST_F(Controls, DrawTextBreaksAtWordsAndMeasures)
{
  HWND w = visible(HWND_DESKTOP, 200, 100);
  HPS hps = whiteSpace(w);
  // Widths come from the font in use, so the expected breaks below hold whatever size that font
  // has.
  LONG space = 0, letter = 0;
  GpiQueryWidthTable(hps, ' ', 1, &space);
  GpiQueryWidthTable(hps, 'a', 1, &letter);
  const char* text = "aa aa aaaaaaaa";
  // `used` is the number of characters the call takes from the text, including the blank at a
  // break. With room for three letters and a blank, "aa " fits but the second "aa" would need four
  // letters, so 3 are used. With room for four letters and two blanks, "aa aa " gives 6. Even a
  // width of 1 takes one character, so a caller that loops over the rest of a text gets on.
  struct Case {
    const char* what;
    LONG width;
    ULONG flags;
    LONG used;
  } cases[] = {
      {"one line", 200, DT_LEFT, 14},
      {"the first word and its blank", 3 * letter + space, DT_WORDBREAK, 3},
      {"two words and the blank", 4 * letter + 2 * space, DT_WORDBREAK, 6},
      {"never nothing", 1, DT_WORDBREAK, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rectangle is built anew for each case because DT_QUERYEXTENT writes the measured extent
    // back into it.
    RECTL r{0, 0, c.width, 100};
    EXPECT_EQ(WinDrawText(hps, -1, text, &r, 0, 0, c.flags | DT_QUERYEXTENT), c.used);
  }
  RECTL line{0, 0, 200, 100};
  EXPECT_EQ(WinDrawText(hps, -1, "first\nsecond", &line, 0, 0, DT_QUERYEXTENT), 6)
      << "up to and with the line end";
  // Right alignment keeps the right edge at 200 and pulls the left one in from 10 to two letters
  // short of 200; bottom alignment keeps the lower edge at 0.
  RECTL box{10, 0, 200, 100};
  WinDrawText(hps, 2, "aa", &box, 0, 0, DT_QUERYEXTENT | DT_RIGHT | DT_BOTTOM);
  EXPECT_EQ(box.xRight, 200);
  EXPECT_EQ(box.xLeft, 200 - 2 * letter);
  EXPECT_EQ(box.yBottom, 0);
  // A null text with a count of 3 must come back as 0 with an error set, without the text being
  // read.
  RECTL none{0, 0, 10, 10};
  EXPECT_EQ(WinDrawText(hps, 3, nullptr, &none, 0, 0, 0), 0);
  EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER);
  WinReleasePS(hps);
}

TEST_F(Controls, DrawTextInkHalftoneAndTheMnemonicLine)
{
  HWND w = visible(HWND_DESKTOP, 200, 40);
  HPS hps = whiteSpace(w);
  RECTL r{0, 0, 200, 40};
  EXPECT_EQ(WinDrawText(hps, -1, "xyz", &r, red, white, DT_LEFT), 3);
  // The ink of plain "xyz" is the measure for both later drawings, so all three must use the same
  // text, font and rectangle.
  const LONG solid = count(w, red);
  EXPECT_GT(solid, 0);
  // The comma puts the release before the new space is made, and the white fill removes the last
  // drawing, so that the next count holds one drawing alone.
  hps = (WinReleasePS(hps), whiteSpace(w));
  WinDrawText(hps, -1, "xyz", &r, red, white, DT_HALFTONE);
  const LONG halftone = count(w, red);
  EXPECT_GT(halftone, 0);
  // Halftone may keep at most two thirds of the solid ink: of 90 red pixels no more than 60 may
  // remain. Written as a product, the comparison loses nothing to integer division.
  EXPECT_LE(halftone * 3, solid * 2);
  // "~" is not drawn; the character after it gets a line under it.
  hps = (WinReleasePS(hps), whiteSpace(w));
  // The answer is 4 although three characters are drawn, because the "~" counts as taken from the
  // text.
  EXPECT_EQ(WinDrawText(hps, -1, "~xyz", &r, red, white, DT_MNEMONIC), 4);
  LONG x = 0;
  GpiQueryWidthTable(hps, 'x', 1, &x);
  EXPECT_EQ(count(w, red), solid + x) << "one line of the first character's width";
  WinReleasePS(hps);
}

TEST_F(Controls, LinesAndTheInvertMix)
{
  HWND w = visible(HWND_DESKTOP, 50, 50);
  HPS hps = whiteSpace(w);
  EXPECT_TRUE(GpiSetColor(hps, red));
  // The first line covers x 5 to 14, which is 10 pixels. The second starts where the first ended
  // and covers y 5 to 24, 20 pixels of which the corner is already red, so it adds 19.
  POINTL from{5, 5}, to{14, 5}, down{14, 24};
  EXPECT_TRUE(GpiMove(hps, &from));
  EXPECT_EQ(GpiLine(hps, &to), GPI_OK);
  EXPECT_EQ(GpiLine(hps, &down), GPI_OK);
  EXPECT_EQ(count(w, red), 10 + 19) << "both ends included, the corner once";
  // Drawing the first line again turns its 10 pixels, the corner among them, from 0xFF0000 to
  // 0x00FFFF, and the 19 of the upright line stay red.
  EXPECT_TRUE(GpiSetMix(hps, FM_INVERT));
  EXPECT_TRUE(GpiMove(hps, &from));
  EXPECT_EQ(GpiLine(hps, &to), GPI_OK);
  EXPECT_EQ(count(w, red), 19);
  EXPECT_EQ(count(w, 0x00FFFF), 10) << "red inverted";
  // 0x1000000 is one more than the largest 24-bit colour, so RGB mode must refuse it.
  EXPECT_FALSE(GpiSetBackColor(hps, 0x1000000));
  EXPECT_EQ(lastError(), PMERR_INVALID_COLOR_INDEX);
  EXPECT_TRUE(GpiCreateLogColorTable(hps, 0, LCOLF_INDRGB, 0, 0, nullptr));
  EXPECT_FALSE(GpiSetColor(hps, red)) << "an index again";
  WinReleasePS(hps);
}

TEST_F(Controls, BlitsIntoWindowsWithRasterOperations)
{
  HWND w = visible(HWND_DESKTOP, 20, 20);
  HBITMAP sys = WinGetSysBitmap(HWND_DESKTOP, SBMP_CHECKBOXES);
  HPS hps = whiteSpace(w);
  // The first pair is the target with both corners included, 10 by 10 pixels; the second is the
  // source with its far corner left out, 16 by 16. Taking column i * 16 / 10 rounded down meets 0,
  // 1, 3, 4, 6, 8, 9, 11, 12 and 14, so the frame's far edge at 15 is skipped. What is left of the
  // frame is 10 + 10 - 1 = 19 pixels.
  const POINTL points[] = {{0, 0}, {9, 9}, {0, 0}, {16, 16}};
  // The system image is a coloured frame around a white field: and-ed with
  // white it shows as it is; inverted twice it leaves white again.
  EXPECT_EQ(GpiWCBitBlt(hps, sys, 4, points, ROP_SRCAND, BBO_IGNORE), GPI_OK);
  // Nearest-pixel sampling of 16 columns into 10 meets the source's left
  // and bottom edges only.
  EXPECT_EQ(count(w, white), 400 - 19) << "the 10 x 10 target, inclusive corners";
  // Each blit works on what the one before left. Exclusive-or with the same source twice gives
  // back the earlier pixels, so the target still holds the image when the or-blit follows, and
  // or-ing equal values changes nothing.
  EXPECT_EQ(GpiWCBitBlt(hps, sys, 4, points, ROP_SRCINVERT, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(GpiWCBitBlt(hps, sys, 4, points, ROP_SRCINVERT, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(count(w, white), 400 - 19);
  EXPECT_EQ(GpiWCBitBlt(hps, sys, 4, points, ROP_SRCPAINT, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(count(w, white), 400 - 19) << "or-ed with itself";
  // The two refusals differ in their cause: first an unknown raster operation with a good bitmap,
  // then a good operation with a handle that names no bitmap. They must run before the bitmap is
  // deleted, or the first would fail for the wrong reason.
  EXPECT_EQ(GpiWCBitBlt(hps, sys, 4, points, 0x1234, BBO_IGNORE), GPI_ERROR);
  EXPECT_EQ(GpiWCBitBlt(hps, 0x7777, 4, points, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
  EXPECT_EQ(lastError(), PMERR_INVALID_HBITMAP);
  WinReleasePS(hps);
  GpiDeleteBitmap(sys);
  // An icon's masks: white with a transparent part leaves the screen there.
  HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  POINTERINFO info{};
  ASSERT_TRUE(WinQueryPointerInfo(arrow, &info));
  POINTERINFO again{};
  WinQueryPointerInfo(arrow, &again);
  EXPECT_EQ(info.hbmPointer, again.hbmPointer) << "the pointer's own bitmaps";
  EXPECT_NE(info.hbmColor, 0u);
  // The size field has to be filled in before the query, which then supplies the dimensions. The
  // mask bitmap is twice as high as the colour one because it holds the and-mask and the xor-mask
  // stacked in one picture.
  BITMAPINFOHEADER mask{sizeof mask, 0, 0, 0, 0}, color{sizeof color, 0, 0, 0, 0};
  GpiQueryBitmapParameters(info.hbmPointer, &mask);
  GpiQueryBitmapParameters(info.hbmColor, &color);
  EXPECT_EQ(mask.cy, 2 * color.cy);
  EXPECT_FALSE(WinQueryPointerInfo(0x1234, &info));
  EXPECT_EQ(lastError(), PMERR_INVALID_HPTR);
  BITMAPINFOHEADER header{sizeof header, 0, 0, 0, 0};
  EXPECT_FALSE(GpiQueryBitmapParameters(arrow, &header)) << "a pointer is no bitmap";
}

TEST_F(Controls, ButtonMessagesAndNotifications)
{
  HWND owner = visible(HWND_DESKTOP, 300, 200);
  // BS_HELP makes the push button report WM_HELP in place of WM_COMMAND.
  HWND push = button(owner, owner, BS_PUSHBUTTON | BS_HELP, 1);
  HWND check = button(owner, owner, BS_AUTOCHECKBOX, 2);
  HWND manual = button(owner, owner, BS_3STATE, 3);
  nexa::sim::startSpy(owner);
  for (HWND b : {push, check, manual})
    WinSendMsg(b, BM_CLICK, 0, 0);
  nexa::sim::pumpMessages();
  // The push button is clicked first, yet its WM_HELP is expected last: it is posted and arrives
  // when the queue is pumped, while WM_CONTROL is sent during the click. In WM_CONTROL the first
  // parameter carries the button's id in the low 16 bits and the notification code above them.
  std::vector<Expect> expected = {{owner, WM_CONTROL, 2 | (BN_CLICKED << 16), check},
                                  {owner, WM_CONTROL, 3 | (BN_CLICKED << 16), manual},
                                  {owner, WM_HELP, 1, CMDSRC_PUSHBUTTON}};
  std::vector<nexa::sim::SpiedMessage> got;
  for (const auto& m : nexa::sim::stopSpy(owner))
    if (m.msg == WM_CONTROL || m.msg == WM_HELP)
      got.push_back(m);
  expectSequence(got, expected);
  // The automatic check box changes its own state on a click. The manual one merely notifies its
  // owner and stays at 0 until BM_SETCHECK, which answers the state before the change.
  EXPECT_EQ(WinSendMsg(check, BM_QUERYCHECK, 0, 0), 1u) << "automatic";
  EXPECT_EQ(WinSendMsg(manual, BM_QUERYCHECK, 0, 0), 0u) << "manual";
  EXPECT_EQ(WinSendMsg(manual, BM_SETCHECK, 2, 0), 0u);
  EXPECT_EQ(WinSendMsg(manual, BM_QUERYCHECK, 0, 0), 2u);
  EXPECT_EQ(WinSendMsg(push, WM_MATCHMNEMONIC, 'G', 0), 1u);
  EXPECT_EQ(WinSendMsg(push, WM_QUERYDLGCODE, 0, 0), DLGC_BUTTON | DLGC_PUSHBUTTON);
  EXPECT_EQ(WinSendMsg(push, BM_SETDEFAULT, 1, 0), 1u);
  EXPECT_EQ(WinQueryWindowULong(push, QWL_STYLE) & BS_DEFAULT, BS_DEFAULT);
  EXPECT_EQ(WinSendMsg(push, WM_QUERYDLGCODE, 0, 0) & DLGC_DEFAULT, DLGC_DEFAULT);
  // A press released outside the button is no click.
  nexa::sim::startSpy(owner);
  nexa::sim::buttonDown(nexa::sim::screenPoint(check));
  nexa::sim::pumpMessages();
  EXPECT_EQ(WinSendMsg(check, BM_QUERYHILITE, 0, 0), 1u);
  // The point (250, 150) lies right of the buttons, which are 60 wide. Letting go there must drop
  // the highlight and leave the check at 1, the state the earlier BM_CLICK gave it.
  nexa::sim::buttonUp(nexa::sim::screenPoint(owner, {250, 150}));
  nexa::sim::pumpMessages();
  EXPECT_EQ(WinSendMsg(check, BM_QUERYHILITE, 0, 0), 0u);
  EXPECT_EQ(WinSendMsg(check, BM_QUERYCHECK, 0, 0), 1u);
  // A double click on a check box: a click, then BN_DBLCLICKED.
  nexa::sim::doubleClick(nexa::sim::screenPoint(check));
  nexa::sim::pumpMessages();
  // The spy has been running since before the press that was released outside, so this exact list
  // also proves that the abandoned press sent no notification.
  std::vector<MPARAM> codes;
  for (const auto& m : nexa::sim::stopSpy(owner))
    if (m.msg == WM_CONTROL)
      codes.push_back(m.mp1 >> 16);
  EXPECT_EQ(codes, (std::vector<MPARAM>{BN_CLICKED, BN_DBLCLICKED}));
}

// The space bar presses a button as button 1 does, Enter a push button; a
// frame shows the default emphasis on one push button, the focused one, and
// gives it back to its default push button when the focus leaves.
TEST_F(Controls, ButtonsTakeTheSpaceBarAndEnterAndTheFocusedPushButtonIsTheDefault)
{
  HWND frame = visible(HWND_DESKTOP, 300, 200, WC_FRAME);
  // The buttons are children of the frame but report to this separate window, so the spy hears
  // their notifications apart from the frame's own traffic.
  HWND owner = visible(frame, 10, 10);
  HWND ok = button(frame, owner, BS_PUSHBUTTON | BS_DEFAULT, 1);
  HWND cancel = button(frame, owner, BS_PUSHBUTTON, 2);
  HWND check = button(frame, owner, BS_AUTOCHECKBOX, 3);
  HWND radio = button(frame, owner, BS_AUTORADIOBUTTON | WS_GROUP, 4);
  HWND other = button(frame, owner, BS_AUTORADIOBUTTON, 5);
  WinSetWindowULong(frame, QWL_DEFBUTTON, ok);
  // The second radio button starts out checked so that choosing the first one has something to
  // clear; the check after the loop depends on it.
  WinSendMsg(other, BM_SETCHECK, 1, 0);
  const auto isDefault = [](HWND b) { return (WinQueryWindowULong(b, QWL_STYLE) & BS_DEFAULT) != 0; };
  // The steps share the same buttons, so their order matters: the first leaves the check box at 1,
  // and the last, Enter on that check box, must not change it. A push button is heard through
  // WM_COMMAND, whose first parameter is just its id, while the others report an id with
  // BN_CLICKED above it.
  struct Step {
    HWND focus;
    ULONG vk, ch;
    MPARAM heard;  // the command or notification's first parameter, 0 for none
    HWND checked;  // a button checked afterwards, 0 for none
    HWND emphasis;
  } steps[] = {
      {check, VK_SPACE, ' ', 3 | (BN_CLICKED << 16), check, ok},
      {radio, VK_SPACE, ' ', 4 | (BN_CLICKED << 16), radio, ok},
      {cancel, VK_SPACE, ' ', 2, 0, cancel},
      {cancel, VK_NEWLINE, '\r', 2, 0, cancel},
      {ok, VK_ENTER, 0, 1, 0, ok},
      {check, VK_NEWLINE, '\r', 0, 0, ok},  // a check box leaves Enter to its owner
  };
  for (const Step& step : steps) {
    WinSetFocus(HWND_DESKTOP, step.focus);
    nexa::sim::startSpy(owner);
    nexa::sim::pressKey(step.vk, step.ch);
    nexa::sim::pumpMessages();
    std::vector<MPARAM> heard;
    for (const auto& m : nexa::sim::stopSpy(owner))
      if (m.msg == WM_COMMAND || m.msg == WM_CONTROL)
        heard.push_back(m.mp1);
    // Comparing whole lists also catches a key press that is reported twice.
    EXPECT_EQ(heard, step.heard ? std::vector<MPARAM>{step.heard} : std::vector<MPARAM>{}) << step.vk;
    if (step.checked) {
      EXPECT_EQ(WinSendMsg(step.checked, BM_QUERYCHECK, 0, 0), 1u) << step.vk;
    }
    EXPECT_TRUE(isDefault(step.emphasis)) << step.vk;
    // Both flags are added as numbers, so 1 means that exactly one of the two push buttons carries
    // the emphasis; 0 or 2 would fail.
    EXPECT_EQ(isDefault(ok) + isDefault(cancel), 1) << "one emphasis";
  }
  EXPECT_EQ(WinSendMsg(other, BM_QUERYCHECK, 0, 0), 0u) << "Space chose the radio button within its group";
  // Held down, the space bar shows the button pressed; the click comes as it is let go.
  WinSetFocus(HWND_DESKTOP, check);
  // The check box is still at 1 from the first step. While the key is down it is highlighted and
  // stays at 1; letting go clicks it and turns it to 0.
  nexa::sim::keyDown(VK_SPACE, ' ');
  nexa::sim::pumpMessages();
  EXPECT_EQ(WinSendMsg(check, BM_QUERYHILITE, 0, 0), 1u);
  EXPECT_EQ(WinSendMsg(check, BM_QUERYCHECK, 0, 0), 1u);
  nexa::sim::keyUp(VK_SPACE, ' ');
  nexa::sim::pumpMessages();
  EXPECT_EQ(WinSendMsg(check, BM_QUERYHILITE, 0, 0), 0u);
  EXPECT_EQ(WinSendMsg(check, BM_QUERYCHECK, 0, 0), 0u);
  // A button that cannot take the focus has no mnemonic.
  EXPECT_EQ(WinSendMsg(cancel, WM_MATCHMNEMONIC, 'g', 0), 1u);
  // Each obstacle is tried alone: the button is enabled again before it is hidden, so the second
  // refusal can come from its being invisible and from nothing else.
  WinEnableWindow(cancel, FALSE);
  EXPECT_EQ(WinSendMsg(cancel, WM_MATCHMNEMONIC, 'g', 0), 0u);
  WinEnableWindow(cancel, TRUE);
  WinShowWindow(cancel, FALSE);
  EXPECT_EQ(WinSendMsg(cancel, WM_MATCHMNEMONIC, 'g', 0), 0u);
  WinDestroyWindow(frame);
}

// Setting buttons without text, coloured so that each part shows apart:
// white paper, a red mark, a blue outline. `picture` is what one shows with
// the check state; `outline` the box of its outline, in window coordinates.
class SettingButtons : public Controls {
protected:
  static constexpr ULONG blue = 0x0000FF;

  // Makes a button that fills its parent, gives it the three colours, sets its state and returns a
  // copy of its pixels. The windows are gone on return, so each call starts afresh. The PNG in the
  // temporary folder is for a person to look at.
  nexa::sim::Image picture(ULONG kind, USHORT check, const std::string& name)
  {
    HWND parent = visible(HWND_DESKTOP, 40, 20);
    HWND button = WinCreateWindow(parent, WC_BUTTON, "", WS_VISIBLE | kind, 0, 0, 40, 20, parent,
                                  HWND_TOP, 1, nullptr, nullptr);
    // The colours are set on this button alone, so each part can be told by an exact colour
    // whatever the system colours are.
    for (auto [id, rgb] : {std::pair{PP_BACKGROUNDCOLOR, white}, {PP_FOREGROUNDCOLOR, red}, {PP_BORDERCOLOR, blue}})
      WinSetPresParam(button, id, sizeof rgb, &rgb);
    WinSendMsg(button, BM_SETCHECK, check, 0);
    nexa::sim::pumpMessages();
    nexa::sim::Image image;
    EXPECT_TRUE(nexa::sim::windowPixels(button, image));
    EXPECT_TRUE(nexa::sim::writeWindowPng(button, (testing::TempDir() + name + ".png").c_str()));
    WinDestroyWindow(parent);
    return image;
  }
  // The box leaves out its right and upper edge, as rectangles here do: the last outlined column
  // is `xRight - 1`. Callers depend on that when they probe corners and sides.
  static RECTL outline(const nexa::sim::Image& image)
  {
    const RECTL box = textink::inkBounds(image, blue);
    EXPECT_GT(box.xRight - box.xLeft, 8);
    EXPECT_EQ(box.xRight - box.xLeft, box.yTop - box.yBottom) << "as wide as high";
    return box;
  }
  // Takes one pixel off each side, which removes exactly an outline one pixel thick.
  static RECTL inside(const RECTL& box) { return {box.xLeft + 1, box.yBottom + 1, box.xRight - 1, box.yTop - 1}; }
  static ULONG at(const nexa::sim::Image& image, LONG x, LONG y)
  {
    // The image has its top row first while window coordinates count from the bottom, so in a
    // picture 20 high y 0 is row 19.
    return image.at(static_cast<ULONG>(x), image.height - 1 - static_cast<ULONG>(y));
  }
  static LONG area(const RECTL& r) { return (r.xRight - r.xLeft) * (r.yTop - r.yBottom); }
};

// A radio button is round: the corners of its outline's box are paper, the
// middles of the box's sides outline. Selected, it holds a round dot in its
// middle, with paper all around it.
TEST_F(SettingButtons, RadioButtonsAreRoundWithADotWhenSelected)
{
  for (USHORT check : {0, 1}) {
    SCOPED_TRACE(check ? "selected" : "not selected");
    const nexa::sim::Image image = picture(BS_AUTORADIOBUTTON, check, check ? "radio_selected" : "radio");
    const RECTL box = outline(image);
    const LONG midX = (box.xLeft + box.xRight) / 2, midY = (box.yBottom + box.yTop) / 2;
    for (POINTL corner : {POINTL{box.xLeft, box.yBottom}, POINTL{box.xLeft, box.yTop - 1},
                          POINTL{box.xRight - 1, box.yBottom}, POINTL{box.xRight - 1, box.yTop - 1}})
      EXPECT_EQ(at(image, corner.x, corner.y), white) << "corner " << corner.x << "," << corner.y;
    for (POINTL side : {POINTL{box.xLeft, midY}, POINTL{box.xRight - 1, midY}, POINTL{midX, box.yBottom},
                        POINTL{midX, box.yTop - 1}})
      EXPECT_EQ(at(image, side.x, side.y), blue) << "side " << side.x << "," << side.y;
    if (!check) {
      EXPECT_EQ(textink::inkIn(image, box, red), 0) << "no dot";
      continue;
    }
    const RECTL dot = textink::inkBounds(image, red);
    // The count inside the box equals the count over the whole 40 by 20 button, so no part of the
    // dot lies outside.
    EXPECT_EQ(textink::inkIn(image, box, red), textink::inkIn(image, {0, 0, 40, 20}, red)) << "inside the circle";
    EXPECT_EQ(at(image, midX, midY), red);
    EXPECT_GE(dot.xRight - dot.xLeft, 4);
    EXPECT_EQ(dot.xLeft - box.xLeft, box.xRight - dot.xRight) << "in the middle";
    EXPECT_EQ(dot.yBottom - box.yBottom, box.yTop - dot.yTop) << "in the middle";
    // A distance of 3 means the outline's own column, then at least two columns of paper before
    // the dot begins.
    EXPECT_GE(dot.xLeft - box.xLeft, 3) << "paper between the dot and the outline";
    EXPECT_EQ(at(image, dot.xLeft, dot.yBottom), white) << "a round dot";
    EXPECT_EQ(at(image, dot.xRight - 1, dot.yTop - 1), white) << "a round dot";
  }
}

// A check box is square. Checked, it shows a tick: ink low in the middle and
// up to the right, none in the upper left corner, far from filling its box; the
// three-state box's indeterminate state shows no tick but a grey fill.
TEST_F(SettingButtons, CheckBoxesShowATickAndTheIndeterminateStateApart)
{
  const nexa::sim::Image empty = picture(BS_AUTOCHECKBOX, 0, "checkbox");
  const RECTL emptyBox = outline(empty);
  EXPECT_EQ(at(empty, emptyBox.xLeft, emptyBox.yBottom), blue) << "square";
  EXPECT_EQ(textink::inkIn(empty, inside(emptyBox), white), area(inside(emptyBox))) << "paper inside";

  const nexa::sim::Image checked = picture(BS_AUTOCHECKBOX, 1, "checkbox_checked");
  const RECTL box = inside(outline(checked));
  const LONG midX = (box.xLeft + box.xRight) / 2, midY = (box.yBottom + box.yTop) / 2;
  const LONG ink = textink::inkIn(checked, box, red);
  // The two bounds keep out both a stray speck and a filled box. For an inside of 11 by 11, 121
  // pixels, the ink must be more than 15 and less than 60.
  EXPECT_GT(ink, area(box) / 8) << "a mark";
  EXPECT_LT(ink, area(box) / 2) << "not a filled square";
  const RECTL tick = textink::inkBounds(checked, red);
  // A small solid square could pass the bounds above; it fails here, since a thin slanting mark
  // covers less than half of the rectangle around it.
  EXPECT_LT(ink * 2, area(tick)) << "paper within the mark's own box";
  // The regions keep a pixel or more away from the middle lines, so the thickness of the strokes
  // does not decide the result. y counts upwards, so `midY + 2` to `yTop` is the upper part.
  EXPECT_EQ(textink::inkIn(checked, {box.xLeft, midY + 2, midX - 1, box.yTop}, red), 0) << "upper left";
  EXPECT_GT(textink::inkIn(checked, {midX + 1, midY + 1, box.xRight, box.yTop}, red), 0) << "upper right";
  EXPECT_GT(textink::inkIn(checked, {box.xLeft, box.yBottom, box.xRight, midY - 1}, red), 0) << "low";

  const nexa::sim::Image indeterminate = picture(BS_AUTO3STATE, 2, "checkbox_indeterminate");
  const RECTL third = inside(outline(indeterminate));
  EXPECT_EQ(textink::inkIn(indeterminate, third, red), 0) << "no tick";
  const ULONG middle = at(indeterminate, (third.xLeft + third.xRight) / 2, (third.yBottom + third.yTop) / 2);
  EXPECT_NE(middle, white) << "a grey square";
  EXPECT_NE(middle, red) << "a grey square";
}

TEST_F(Controls, StaticKindsAndHandles)
{
  HWND parent = visible(HWND_DESKTOP, 100, 100);
  HWND frame = visible(parent, 20, 20, WC_STATIC, SS_FGNDFRAME);
  HWND text = visible(parent, 20, 20, WC_STATIC, SS_TEXT | DT_MNEMONIC);
  // Both statics were made at (0, 0) with the text one behind, so it is moved clear of the frame.
  WinSetWindowPos(text, 0, 50, 50, 0, 0, SWP_MOVE);
  WinSetWindowText(text, "~Name");
  EXPECT_EQ(WinSendMsg(frame, WM_QUERYDLGCODE, 0, 0), DLGC_STATIC);
  EXPECT_EQ(WinSendMsg(text, WM_MATCHMNEMONIC, 'n', 0), 1u);
  EXPECT_EQ(WinSendMsg(frame, WM_MATCHMNEMONIC, 'n', 0), 0u);
  // The handle is merely kept and given back: a frame static accepts a number that names no
  // picture.
  EXPECT_EQ(WinSendMsg(frame, SM_SETHANDLE, 0x1234, 0), 1u);
  EXPECT_EQ(WinSendMsg(frame, SM_QUERYHANDLE, 0, 0), 0x1234u);
  nexa::sim::pumpMessages();
  const LONG outline = count(frame, static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWFRAME, 0)));
  // Four sides of 20 pixels count each corner twice, so 80 - 4 = 76 pixels remain.
  EXPECT_EQ(outline, 4 * 20 - 4) << "a one-pixel frame";
}

// What an icon static shows, top row first.
nexa::sim::Image iconShown(HWND parent, HPOINTER icon, LONG x = 0)
{
  // The static is left in place for as long as its parent lives. Callers pass a different `x` for
  // each icon so that they stand side by side, which also lets one picture of the parent show them
  // all.
  HWND image = WinCreateWindow(parent, WC_STATIC, "", WS_VISIBLE | SS_ICON, x, 0, 32, 32, 0, HWND_TOP, 0,
                               nullptr, nullptr);
  WinSendMsg(image, SM_SETHANDLE, icon, 0);
  nexa::sim::pumpMessages();
  nexa::sim::Image shown;
  EXPECT_TRUE(nexa::sim::windowPixels(image, shown));
  return shown;
}

TEST_F(Controls, IconStaticsDrawColourAndTwoColourIconsOverTheirBackground)
{
  HWND parent = visible(HWND_DESKTOP, 100, 40);
  const ULONG background = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0));
  // Each icon pixel is 8 by 8 on the screen.
  const nexa::sim::Image colour = iconShown(parent, WinLoadPointer(HWND_DESKTOP, 0, 80));
  ASSERT_EQ(colour.width, 32u);
  // Sample points translate by dividing by 8: (2, 2) is the icon's pixel (0, 0), (28, 12) its
  // pixel (3, 1) and (16, 16) its pixel (2, 2), counted from the top left.
  EXPECT_EQ(colour.at(2, 2), 0xC02020u) << "an opaque pixel in its colour";
  EXPECT_EQ(colour.at(28, 12), 0xC02020u);
  EXPECT_EQ(colour.at(16, 16), background) << "a transparent one shows the background";
  const nexa::sim::Image twoColour = iconShown(parent, WinLoadPointer(HWND_DESKTOP, 0, 81), 40);
  EXPECT_EQ(twoColour.at(4, 4), white);
  EXPECT_EQ(twoColour.at(28, 12), 0x000000u);
  EXPECT_EQ(twoColour.at(16, 28), background);
}

// The system's icons are pictures of what they name: sample points on the
// 32 by 32 picture (top row first) and what each must show there.
TEST_F(Controls, SystemIconsArePicturesOfWhatTheyName)
{
  // There is room for 18 icons, 6 with sample points and 12 compared by picture alone, each 32
  // wide in a step of 36. The last one starts at 17 * 36 = 612 and ends at 644, within 648.
  // Another icon needs a wider parent.
  HWND parent = visible(HWND_DESKTOP, 18 * 36, 32);
  LONG next = 0;  // side by side, for a picture of them all
  auto shownAlone = [&](LONG id) { return iconShown(parent, WinQuerySysPointer(HWND_DESKTOP, id, FALSE), 36 * next++); };
  const ULONG background = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0));
  // The tests for a colour accept a range, so shading may vary: 0xC02020 counts as red because 192
  // exceeds 32 + 80. Within this test the name `red` means this check and hides the constant,
  // while `white` is still the constant.
  auto red = [](ULONG p) { return (p >> 16 & 0xFF) > (p >> 8 & 0xFF) + 80 && (p >> 16 & 0xFF) > (p & 0xFF) + 80; };
  auto blue = [](ULONG p) { return (p & 0xFF) > (p >> 16 & 0xFF) + 60 && (p & 0xFF) > (p >> 8 & 0xFF) + 40; };
  auto yellow = [](ULONG p) { return (p >> 16 & 0xFF) > 0xC0 && (p >> 8 & 0xFF) > 0x90 && (p & 0xFF) < 0x70; };
  auto isWhite = [](ULONG p) { return p == white; };
  auto dark = [](ULONG p) { return (p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF) < 0x100; };
  auto clear = [&](ULONG p) { return p == background; };
  auto grey = [](ULONG p) { return (p >> 16 & 0xFF) == (p & 0xFF) && (p >> 8 & 0xFF) == (p & 0xFF) && (p & 0xFF) < 0xC0; };
  using Test = std::function<bool(ULONG)>;
  const struct {
    const char* what;
    LONG id;
    std::vector<std::tuple<ULONG, ULONG, Test>> points;
  } cases[] = {
      {"information: a white i on a blue disc", SPTR_ICONINFORMATION,
       {{1, 1, clear}, {6, 16, blue}, {16, 9, isWhite}, {16, 18, isWhite}, {16, 12, blue}}},
      {"question: a white question mark on a disc", SPTR_ICONQUESTION,
       {{1, 1, clear}, {6, 16, blue}, {16, 25, isWhite}, {20, 11, isWhite}, {16, 12, blue}}},
      {"warning: a black ! on a yellow triangle", SPTR_ICONWARNING,
       {{2, 4, clear}, {16, 16, dark}, {16, 25, dark}, {10, 24, yellow}, {16, 9, yellow}}},
      {"error: a white cross on a red disc", SPTR_ICONERROR,
       {{1, 1, clear}, {6, 16, red}, {16, 16, isWhite}, {11, 11, isWhite}, {16, 8, red}}},
      {"folder: a yellow folder with a tab", SPTR_FOLDER,
       {{1, 1, clear}, {16, 20, yellow}, {7, 8, yellow}, {24, 7, clear}}},
      {"file: a white page with lines", SPTR_FILE, {{1, 1, clear}, {10, 6, isWhite}, {12, 13, grey}}},
  };
  std::vector<std::vector<ULONG>> pictures;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const nexa::sim::Image shown = shownAlone(c.id);
    ASSERT_EQ(shown.width, 32u);
    for (const auto& [x, y, test] : c.points)
      EXPECT_TRUE(test(shown.at(x, y))) << "at " << x << "," << y << ": " << std::hex << shown.at(x, y);
    pictures.push_back(shown.pixels);
  }
  // Every other system icon and pointer has a picture of its own.
  for (LONG id : {SPTR_ARROW, SPTR_TEXT, SPTR_WAIT, SPTR_MOVE, SPTR_SIZENWSE, SPTR_SIZENESW, SPTR_SIZEWE,
                  SPTR_SIZENS, SPTR_APPICON, SPTR_ILLEGAL, SPTR_MULTFILE, SPTR_PROGRAM})
    pictures.push_back(shownAlone(id).pixels);
  WinInvalidateRect(parent, nullptr, TRUE);
  nexa::sim::pumpMessages();
  EXPECT_TRUE(nexa::sim::writeWindowPng(parent, (testing::TempDir() + "system_icons.png").c_str()));
  // Compares each picture with those after it, 153 pairs for 18 icons, so two names that share one
  // drawing are found.
  for (size_t i = 0; i < pictures.size(); ++i)
    for (size_t j = i + 1; j < pictures.size(); ++j)
      EXPECT_NE(pictures[i], pictures[j]) << i << " and " << j << " look the same";
}

// Ending a menu display by message: the one open now, or only the display
// the serial names, so that a message late for an ended display ends none.
TEST_F(Controls, AMenuDisplayEndsByMessageOnlyWhenItIsTheOneMeant)
{
  HWND owner = visible(HWND_DESKTOP, 100, 100);
  HWND menu = WinCreateWindow(HWND_DESKTOP, WC_MENU, nullptr, 0, 0, 0, 0, 0, owner, HWND_TOP, 5, nullptr, nullptr);
  MENUITEM item{MIT_END, MIS_TEXT, 0, 51, 0, 0};
  WinSendMsg(menu, MM_INSERTITEM, reinterpret_cast<MPARAM>(&item), reinterpret_cast<MPARAM>("Item"));
  EXPECT_EQ(WinSendMsg(menu, nexa::win::MM_ENDMENUMODE, 0, 0), 0u) << "none open";
  ASSERT_TRUE(WinPopupMenu(owner, owner, menu, 10, 90, 0, 0));
  // A nonzero first parameter names one display. As it does not match the open one, the menu
  // answers 0 and stays visible; the 0 sent next means whichever display is open and closes it.
  EXPECT_EQ(WinSendMsg(menu, nexa::win::MM_ENDMENUMODE, 0xFFFFFFF0u, 0), 0u) << "another display's serial";
  EXPECT_TRUE(WinIsWindowVisible(menu));
  EXPECT_EQ(WinSendMsg(menu, nexa::win::MM_ENDMENUMODE, 0, 0), 1u);
  EXPECT_FALSE(WinIsWindowVisible(menu));
  EXPECT_EQ(nexa::sim::shownMenu(), 0u);
  WinDestroyWindow(menu);
}

// A menu bar's mnemonic line lies under its letter with a row of paper
// between them, so that "~File" reads "File" with its "F" underlined.
TEST_F(Controls, AMenuMnemonicLineLeavesAClearRowUnderItsLetter)
{
  HWND parent = visible(HWND_DESKTOP, 120, 40);
  HWND bar = WinCreateWindow(parent, WC_MENU, nullptr, WS_VISIBLE | MS_ACTIONBAR, 0, 0, 120, 40, parent,
                             HWND_TOP, 5, nullptr, nullptr);
  MENUITEM item{MIT_END, MIS_TEXT, 0, 51, 0, 0};
  WinSendMsg(bar, MM_INSERTITEM, reinterpret_cast<MPARAM>(&item), reinterpret_cast<MPARAM>("~File"));
  nexa::sim::pumpMessages();
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(bar, image));
  EXPECT_TRUE(nexa::sim::writeWindowPng(bar, (testing::TempDir() + "menu_mnemonic.png").c_str()));
  const auto ink = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_MENUTEXT, 0));
  const auto paper = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_MENU, 0));
  // The bounds take in the letters and the mnemonic line together. The lowest ink is the line
  // because none of the letters in "File" reaches below the baseline; a text with a "g" or "p"
  // would break this.
  const RECTL text = textink::inkBounds(image, ink);
  ASSERT_LT(text.xLeft, text.xRight);
  // The line: the lowest row of ink, as wide as the "F" and under it.
  const LONG line = text.yBottom;
  LONG from = text.xLeft, to = text.xLeft;
  // Walks right along the lowest row, one pixel at a time, and stops at the first without ink, so
  // `to` ends just past the line.
  while (to < text.xRight && textink::inkIn(image, {to, line, to + 1, line + 1}, ink))
    ++to;
  HPS hps = WinGetPS(bar);
  LONG width = 0;
  GpiQueryWidthTable(hps, 'F', 1, &width);
  WinReleasePS(hps);
  EXPECT_EQ(to - from, width) << "the line spans the letter";
  EXPECT_EQ(textink::inkIn(image, {to, line, text.xRight, line + 1}, ink), 0) << "under the first letter only";
  // From the bottom up the rows must be the line, one row of paper across the line's full width,
  // and then a row that holds ink of the letter.
  const RECTL clear{from, line + 1, to, line + 2};
  EXPECT_EQ(textink::inkIn(image, clear, paper), to - from) << "paper only between the letter and its line";
  EXPECT_GT(textink::inkIn(image, {from, line + 2, to, line + 3}, ink), 0) << "the letter's foot right above";
  WinDestroyWindow(parent);
}

TEST_F(Controls, AStaticTextShowsANewTextAtOnce)
{
  HWND parent = visible(HWND_DESKTOP, 200, 40);
  HWND text = visible(parent, 200, 40, WC_STATIC, SS_TEXT);
  const ULONG ink = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWSTATICTEXT, 0));
  nexa::sim::pumpMessages();
  EXPECT_EQ(count(text, ink), 0);
  WinSetWindowText(text, "Shown");
  nexa::sim::pumpMessages();
  const LONG shown = count(text, ink);
  EXPECT_GT(shown, 10);
  WinSetWindowText(text, "Shown, and longer");
  nexa::sim::pumpMessages();
  // The longer text begins with the shorter one, so it must show more ink.
  EXPECT_GT(count(text, ink), shown);
  WinSetWindowText(text, "");
  nexa::sim::pumpMessages();
  // Getting back to no ink at all proves that the old letters are erased when the text changes,
  // not just drawn over.
  EXPECT_EQ(count(text, ink), 0);
}

TEST_F(Controls, TheFocusChainAnswersTheNearestFrame)
{
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 100, 100, 0, HWND_TOP, 0,
                               nullptr, nullptr);
  HWND inner = make(frame);
  HWND deeper = make(inner);
  // The question climbs from the innermost window through its parent to the frame, a frame answers
  // with itself, and a window with no frame above it answers 0.
  EXPECT_EQ(WinSendMsg(deeper, WM_QUERYFOCUSCHAIN, QFC_FRAME, 0), frame);
  EXPECT_EQ(WinSendMsg(frame, WM_QUERYFOCUSCHAIN, QFC_FRAME, 0), frame);
  EXPECT_EQ(WinSendMsg(make(), WM_QUERYFOCUSCHAIN, QFC_FRAME, 0), 0u);
  EXPECT_TRUE(WinSetWindowULong(frame, 64, 0xABCD)) << "room for the default button";
  EXPECT_EQ(WinQueryWindowULong(frame, 64), 0xABCDu);
}

}  // namespace

// The window-parameter messages of the controls refuse a missing record, and
// control data that does not fit its room, with an error of their own.
TEST_F(Controls, WindowParameterRefusalsLeaveAnErrorOfTheirOwn)
{
  const struct {
    const char* what;
    PCSZ cls;
    bool withParams;  // else no record at all
  } cases[] = {{"a button's small record", WC_BUTTON, true},
               {"a scroll bar's small record", WC_SCROLLBAR, true},
               {"a slider's small record", WC_SLIDER, true},
               {"a button without a record", WC_BUTTON, false},
               {"a slider without a record", WC_SLIDER, false},
               {"a multi-line edit without a record", WC_MLE, false}};
  for (const auto& c : cases) {
    const HWND control = visible(HWND_DESKTOP, 100, 40, c.cls);
    ASSERT_NE(control, 0u);
    // The two bytes offered for control data are too few for the button, scroll bar and slider
    // records, which must refuse them. The cases without a record send 0 in place of the parameter
    // block.
    USHORT tooSmall = 0;
    WNDPARAMS params{WPM_CTLDATA, 0, nullptr, 0, nullptr, sizeof tooSmall, &tooSmall};
    // Fetching and freeing the pending error empties it, so the code read afterwards comes from
    // this message and not from creating the control or from an earlier case.
    WinFreeErrorInfo(WinGetErrorInfo(WinQueryAnchorBlock(HWND_DESKTOP)));
    EXPECT_EQ(WinSendMsg(control, WM_QUERYWINDOWPARAMS,
                         c.withParams ? reinterpret_cast<MPARAM>(&params) : 0, 0),
              0u);
    EXPECT_EQ(ERRORIDERROR(nexa::sim::pendingWinError()), PMERR_INVALID_PARAMETER)
        << c.what;
    WinDestroyWindow(control);
  }
}
