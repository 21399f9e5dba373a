// The frame's own controls at a person's keys and pointer: Alt+F4 and
// Alt+Space, the title bar and the sizing border, minimizing and hiding,
// clicks that activate and raise a frame, Alt+Tab and Alt+Esc. Every
// gesture runs twice: typed ahead (the whole script before the queue is
// read) and one by one (the queue read after each step); what a person sees
// is checked: the active frame, the focus, the text of the fields, places,
// sizes, the z-order and the picture.
#include "winfixture.hpp"

#include <paced.hpp>

#include <nexa/gpi.h>

#include <functional>
#include <string>
#include <vector>

using namespace wintest;
using paced::alt;
using paced::Pace;
using paced::press;
using paced::type;

namespace {

// Drives frame windows through scripts of keys and clicks and compares the window state that
// results. A test builds its frames with frame() or twoFrames(), hands its steps to play(), which
// runs them at the pace the test was instantiated with, then reads back the active window, focus,
// field texts, rectangles and z-order. The fixture's list of frames is what closeAll() destroys
// and what zOrder() filters by, so tests that loop over a table and build frames per row call
// closeAll() at the end of the row. Coordinates have their origin at the lower left, so a larger y
// is higher.
bool sameRect(const RECTL& a, const RECTL& b)
{
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

// The frame procedure under the test frames' own: a frame asked to close
// goes, as an application's does.
PFNWP frameDefault = nullptr;
// Takes over WM_CLOSE alone and passes the rest to frameDefault. One variable serves all the test
// frames because they share the class WC_FRAME, and frame() stores there the procedure that
// WinSubclassWindow replaced.
MRESULT closingFrame(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg == WM_CLOSE) {
    WinDestroyWindow(hwnd);
    return 0;
  }
  return frameDefault(hwnd, msg, mp1, mp2);
}

// A frame with an entry field in its client (a plain window).
struct Frame {
  // Plain handles, zero until frame() fills them. Copying a Frame copies no window, and its end
  // destroys none; the windows go through closeAll().
  HWND frame = 0, client = 0, field = 0;
};

// The sizing border is not among these flags: it comes from the style FS_SIZEBORDER, so a test can
// vary border and controls separately.
constexpr ULONG kControls = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON;

class FrameKeys : public WinTest, public ::testing::WithParamInterface<Pace> {
protected:
  // Runs after a failed ASSERT as well, so a test that stops halfway leaves none of its listed
  // frames on the desktop for the next.
  void TearDown() override { closeAll(); }

  // Destroys the test's frames (between the cases of a table too).
  void closeAll()
  {
    // A listed frame may be gone already, closed by Alt+F4 or destroyed by the test itself, hence
    // the check before destroying.
    for (HWND frame : frames)
      if (WinIsWindow(0, frame))
        WinDestroyWindow(frame);
    // Without this, zOrder() and the next closeAll() would go on looking for the handles of the
    // finished case.
    frames.clear();
    // Works off what the destruction left in the queue, so that the next case's script does not
    // start behind it.
    nexa::sim::pumpMessages();
  }

  // Builds a frame hidden, fills it, then shows it. The rectangle gives edges, the window call
  // wants a size: {100, 300, 500, 600} becomes position 100,300 and size 400 by 300. HWND_BOTTOM
  // puts a new frame behind the earlier ones, so frames stand front to back in the order of their
  // creation until a test changes that.
  Frame frame(RECTL at, ULONG flags = kControls, ULONG style = FS_SIZEBORDER, HWND owner = 0, PCSZ title = "Frame")
  {
    FRAMECDATA data{sizeof(FRAMECDATA), flags, 0, 0};
    Frame f;
    f.frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, title, style, at.xLeft, at.yBottom, at.xRight - at.xLeft,
                              at.yTop - at.yBottom, owner, HWND_BOTTOM, 1, &data, nullptr);
    EXPECT_NE(f.frame, 0u) << lastError();
    frameDefault = WinSubclassWindow(f.frame, closingFrame);
    // Created with no size: under the id FID_CLIENT the frame recognises it as its client and lays
    // it out on the WM_UPDATEFRAME below, which therefore has to come after this call.
    f.client = WinCreateWindow(f.frame, "Probe", "", WS_VISIBLE, 0, 0, 0, 0, f.frame, HWND_TOP, FID_CLIENT, nullptr,
                               nullptr);
    f.field = WinCreateWindow(f.client, WC_ENTRYFIELD, "", WS_VISIBLE, 10, 10, 150, 24, f.client, HWND_TOP, 5,
                              nullptr, nullptr);
    WinSendMsg(f.frame, WM_UPDATEFRAME, flags, 0);
    WinShowWindow(f.frame, TRUE);
    frames.push_back(f.frame);
    return f;
  }

  // A in front of B, overlapping; each field had the focus once, A's last.
  void twoFrames(ULONG flags = kControls)
  {
    // A covers B from 300 to 500 in both directions. B's left part, including the left of its
    // title bar, is hidden, while everything right of x 500 can be clicked; the tests that click
    // on B rely on that.
    a = frame({100, 300, 500, 600}, flags, FS_SIZEBORDER, 0, "A");
    b = frame({300, 200, 700, 500}, flags, FS_SIZEBORDER, 0, "B");
    // The order matters. B's field gets the focus first so that B has a focus to return to when it
    // is activated by something other than a click in the field; A's comes last, which leaves A
    // active.
    WinSetFocus(HWND_DESKTOP, b.field);
    WinSetFocus(HWND_DESKTOP, a.field);
    nexa::sim::pumpMessages();
  }

  // The queue has been worked through when this returns, at either pace, so a test that must check
  // something halfway splits its script into two calls.
  static void play(const std::vector<paced::Step>& steps) { paced::play(GetParam(), steps); }
  // The point is copied when the step is built, not when it runs: a step made before a frame moves
  // still clicks at the old place.
  static paced::Step click(POINTL at)
  {
    return [at] { nexa::sim::click(at); };
  }
  // The button is looked up when the step runs, so the frame may have moved since the step was
  // built.
  static paced::Step button(HWND frame, ULONG command)
  {
    return [frame, command] { EXPECT_TRUE(nexa::sim::clickFrameButton(frame, command)); };
  }

  // The buffer starts zeroed, so a query that writes nothing gives an empty string; a text longer
  // than 63 characters would be cut.
  static std::string textOf(HWND hwnd)
  {
    char text[64] = {};
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
  }
  // The position is relative to the parent, which for these frames is the desktop, so the result
  // is in screen coordinates. Right and top are exclusive: one past the last pixel.
  static RECTL rectOf(HWND hwnd)
  {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return {swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
  }
  // The point near the right end of the frame's title bar, its middle height.
  static POINTL titlePoint(HWND frame)
  {
    // The frame needs a title bar child. Its rectangle starts at its own 0,0, so the point is
    // computed there and mapped to the screen afterwards.
    const HWND title = WinWindowFromID(frame, FID_TITLEBAR);
    RECTL r{};
    WinQueryWindowRect(title, &r);
    return nexa::sim::screenPoint(title, POINTL{r.xRight - 20, r.yTop / 2});
  }
  // A point of the frame's right border, its middle height.
  static POINTL rightBorder(HWND frame)
  {
    // The right edge is exclusive, so the last column of the border is xRight - 1.
    RECTL r{};
    WinQueryWindowRect(frame, &r);
    return nexa::sim::screenPoint(frame, POINTL{r.xRight - 1, r.yTop / 2});
  }
  // The desktop's frames of the test, front first.
  std::vector<HWND> zOrder() const
  {
    // Walks the desktop's children from the top and skips windows the test did not make. Minimized
    // and hidden frames stay in the result.
    std::vector<HWND> order;
    for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT))
      if (std::find(frames.begin(), frames.end(), w) != frames.end())
        order.push_back(w);
    return order;
  }
  static HWND active() { return WinQueryActiveWindow(HWND_DESKTOP); }
  static HWND focus() { return WinQueryFocus(HWND_DESKTOP); }

  std::vector<HWND> frames;
  // Set by twoFrames(); after closeAll() they hold dead handles until the next call.
  Frame a, b;
};

INSTANTIATE_TEST_SUITE_P(Paces, FrameKeys, ::testing::Values(Pace::typedAhead, Pace::oneByOne), paced::paceName);

// ---- Alt+F4 and Alt+Space ----

TEST_P(FrameKeys, AltF4ClosesTheActiveFrameThroughItsCloseCommand)
{
  for (bool closeDisabled : {false, true}) {
    SCOPED_TRACE(closeDisabled ? "its close item disabled: it stays" : "it closes");
    twoFrames();
    // The close item sits in a submenu, so the high word of the first parameter is 1 to make the
    // search include submenus. The second parameter is the mask in its low word and the new value
    // in its high word.
    if (closeDisabled)
      WinSendMsg(WinWindowFromID(a.frame, FID_SYSMENU), MM_SETITEMATTR, SC_CLOSE | (1u << 16),
                 MIA_DISABLED | (MIA_DISABLED << 16));
    nexa::sim::startSpy(a.frame);
    play({alt(VK_F4), type("zz")});
    const auto spied = nexa::sim::stopSpy(a.frame);
    // Expected in both cases: a disabled item does not stop Alt+F4 from sending the command, it
    // stops the command from closing the frame. Comparing the whole second parameter also demands
    // a zero high word, the mark of a command not given by the pointer.
    const bool closeCommand = std::any_of(spied.begin(), spied.end(), [](const nexa::sim::SpiedMessage& m) {
      return m.msg == WM_SYSCOMMAND && m.mp1 == SC_CLOSE && m.mp2 == CMDSRC_ACCELERATOR;
    });
    EXPECT_TRUE(closeCommand) << "WM_SYSCOMMAND SC_CLOSE from the keyboard";
    EXPECT_EQ(WinIsWindow(0, a.frame) != FALSE, closeDisabled);
    // Typed ahead, the letters are already queued while A is still active, so they arrive at B
    // only if a key finds its window when it is read, not when it is typed.
    const Frame& now = closeDisabled ? a : b;
    EXPECT_EQ(active(), now.frame);
    EXPECT_EQ(textOf(now.field), "zz") << "the keys after it go to the frame that is active now";
    closeAll();
  }
}

TEST_P(FrameKeys, AltSpaceOpensTheSystemMenuWorkedFromTheKeyboard)
{
  const struct {
    const char* what;
    std::vector<paced::Step> keys;
    bool minimized;  // A, after the keys
  } cases[] = {
      {"Esc closes the menu", {alt(VK_SPACE, ' '), press(VK_ESC)}, false},
      {"a mnemonic chooses", {alt(VK_SPACE, ' '), type("n")}, true},
      {"the arrows and Enter choose",
       {alt(VK_SPACE, ' '), press(VK_DOWN), press(VK_DOWN), press(VK_DOWN), press(VK_NEWLINE)}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    twoFrames();
    // The menu as it opens: the system menu's submenu, its first item highlighted.
    play({alt(VK_SPACE, ' ')});
    const HWND shown = nexa::sim::shownMenu();
    ASSERT_NE(shown, 0u);
    const auto items = nexa::sim::menuItems(shown);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].id, SC_RESTORE);
    EXPECT_TRUE(items[0].attribute & MIA_HILITED);
    play({press(VK_ESC)});
    EXPECT_EQ(nexa::sim::shownMenu(), 0u) << "one Esc closes the system menu";

    // From the highlighted first item, three Downs have to land on the same item that the mnemonic
    // "n" chooses, the one that minimizes.
    std::vector<paced::Step> steps = c.keys;
    steps.push_back(type("zz"));
    play(steps);
    EXPECT_EQ(nexa::sim::shownMenu(), 0u);
    EXPECT_EQ((WinQueryWindowULong(a.frame, QWL_STYLE) & WS_MINIMIZED) != 0, c.minimized);
    EXPECT_EQ(textOf(c.minimized ? b.field : a.field), "zz") << "the keys after the menu";
    EXPECT_EQ(textOf(c.minimized ? a.field : b.field), "");
    closeAll();
  }
}

TEST_P(FrameKeys, TheSystemMenuMovesAndSizesTheFrameFromTheKeyboard)
{
  const struct {
    const char* what;
    std::vector<paced::Step> keys;
    LONG dx, dy, dcx, dcy;  // the frame's change
  } cases[] = {
      {"Move, the arrows, Enter", {alt(VK_SPACE, ' '), type("m"), press(VK_RIGHT), press(VK_RIGHT), press(VK_UP),
                                    press(VK_NEWLINE)}, 16, 8, 0, 0},
      {"Size, the arrows, Enter", {alt(VK_SPACE, ' '), type("s"), press(VK_RIGHT), press(VK_DOWN), press(VK_NEWLINE)},
       0, -8, 8, 8},
      {"Move, Esc puts it back", {alt(VK_SPACE, ' '), type("m"), press(VK_RIGHT), press(VK_ESC)}, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    twoFrames();
    const RECTL before = rectOf(a.frame);
    std::vector<paced::Step> steps = c.keys;
    steps.push_back(type("q"));
    play(steps);
    const RECTL after = rectOf(a.frame);
    // An arrow is worth 8 pixels: two Rights and an Up move the frame by 16 and 8. When sizing,
    // Down pulls the bottom edge lower, so the origin falls by 8 while the height grows by 8, and
    // the top edge stays.
    EXPECT_EQ(after.xLeft - before.xLeft, c.dx);
    EXPECT_EQ(after.yBottom - before.yBottom, c.dy);
    EXPECT_EQ((after.xRight - after.xLeft) - (before.xRight - before.xLeft), c.dcx);
    EXPECT_EQ((after.yTop - after.yBottom) - (before.yTop - before.yBottom), c.dcy);
    // Exactly "q" also shows that the mnemonic before it was used up by the menu and did not leak
    // into the field.
    EXPECT_EQ(textOf(a.field), "q") << "a key the tracking does not use reaches the field";
    closeAll();
  }
}

// ---- The title bar and the sizing border ----

TEST_P(FrameKeys, TheTitleBarMovesTheFrameAndTheSizingBorderSizesIt)
{
  // These frames live through all the rows, so one row starts where the last one ended: after the
  // first, A is at {130, 280, 530, 580}, and the second takes its right edge to 592.
  twoFrames();
  const Frame dialog = frame({600, 50, 900, 250}, FCF_TITLEBAR, FS_DLGBORDER, 0, "No sizing border");
  const Frame fixed = frame({20, 20, 280, 180}, FCF_TITLEBAR, FS_SIZEBORDER, 0, "Fixed");
  WinSetWindowUShort(fixed.frame, QWS_FLAGS, FF_NOMOVE);
  const struct {
    const char* what;
    HWND frame;
    // A function rather than a point, since an earlier row may have moved the frame; it is called
    // just before the drag.
    POINTL (*from)(HWND);
    POINTL by;
    bool escape;   // Esc during the drag
    // Added edge by edge: left, bottom, right, top. Four changed edges are a move, {0, 0, 62, 0} a
    // change of width; the 5 pixels upwards in that row must have no effect on a side border.
    RECTL change;  // of the frame's rectangle
  } cases[] = {
      {"the title bar moves it", a.frame, titlePoint, {30, -20}, false, {30, -20, 30, -20}},
      {"the right border widens it", a.frame, rightBorder, {62, 5}, false, {0, 0, 62, 0}},
      {"Esc during the drag puts it back", a.frame, titlePoint, {30, -20}, true, {0, 0, 0, 0}},
      {"a frame without a sizing border keeps its size", dialog.frame, rightBorder, {62, 0}, false, {0, 0, 0, 0}},
      {"a frame without a sizing border moves", dialog.frame, titlePoint, {-40, 10}, false, {-40, 10, -40, 10}},
      {"a frame that does not move", fixed.frame, titlePoint, {30, 30}, false, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Resets A between rows: it is active again and its text is empty, so the final check sees
    // this row's letters alone.
    WinSetFocus(HWND_DESKTOP, a.field);
    WinSetWindowText(a.field, "");
    nexa::sim::pumpMessages();
    const RECTL before = rectOf(c.frame);
    const POINTL from = c.from(c.frame);
    const POINTL to{from.x + c.by.x, from.y + c.by.y};
    // The drag is one gesture, with a key typed while the button is down.
    play({[&] {
            // All in one step, so that even one by one the queue is not read between press and
            // release. Esc comes before the last move, which proves that a cancelled drag does not
            // follow the pointer any more.
            nexa::sim::mouseMove(from);
            nexa::sim::buttonDown(from);
            nexa::sim::mouseMove({from.x + c.by.x / 2, from.y + c.by.y / 2});
            nexa::sim::typeText("q");
            if (c.escape)
              nexa::sim::pressKey(VK_ESC);
            nexa::sim::mouseMove(to);
            nexa::sim::buttonUp(to);
          },
          type("z")});
    const RECTL after = rectOf(c.frame);
    EXPECT_TRUE(sameRect(after, RECTL{before.xLeft + c.change.xLeft, before.yBottom + c.change.yBottom,
                                      before.xRight + c.change.xRight, before.yTop + c.change.yTop}))
        << after.xLeft << "," << after.yBottom << " " << after.xRight << "," << after.yTop;
    EXPECT_EQ(active(), c.frame) << "the press activated it";
    // For the other frames the press has taken the focus away from A before the letters are read,
    // so A's field stays empty.
    EXPECT_EQ(textOf(a.field), c.frame == a.frame ? "qz" : "") << "the key typed during the drag is kept";
  }
}

TEST_P(FrameKeys, AMessageBoxMovesByItsTitleBarOnlyWhenMoveable)
{
  for (ULONG style : {MB_OK, MB_OK | MB_MOVEABLE}) {
    SCOPED_TRACE(style);
    RECTL before{}, after{};
    // Registered before the box exists, since WinMessageBox does not return until it is answered.
    // The function runs while the box is up and writes to before and after by reference.
    nexa::sim::answerMessageBox(MBID_OK, [&](HWND box) {
      before = rectOf(box);
      const POINTL from = titlePoint(box);
      play({[&] { nexa::sim::drag(from, {from.x - 50, from.y + 40}, 1, 4); }});
      after = rectOf(box);
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, 0, "Text", "Caption", 1, style), MBID_OK);
    // Used as a factor: 1 expects the drag's full distance, 0 expects the box to stay where it
    // was.
    const LONG moved = (style & MB_MOVEABLE) ? 1 : 0;
    EXPECT_EQ(after.xLeft - before.xLeft, -50 * moved);
    EXPECT_EQ(after.yBottom - before.yBottom, 40 * moved);
    EXPECT_EQ(after.xRight - after.xLeft, before.xRight - before.xLeft);
  }
  // Answers and recorded boxes are kept by the simulator, not by the fixture, so closeAll() would
  // leave them for the next test.
  nexa::sim::clearMessageBoxAnswers();
  nexa::sim::clearMessageBoxes();
}

// ---- Minimizing and hiding ----

TEST_P(FrameKeys, AFrameMinimizedOrHiddenGivesUpTheKeyboard)
{
  const struct {
    const char* what;
    ULONG command;
  } cases[] = {
      {"minimized by its button", SC_MINIMIZE},
      {"hidden by its button", SC_HIDE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    twoFrames(kControls | FCF_HIDEBUTTON);
    // Enter adds no character to an entry field, so B's text is still "zz" afterwards.
    play({button(a.frame, c.command), type("zz"), press(VK_NEWLINE)});
    EXPECT_EQ(active(), b.frame);
    EXPECT_EQ(focus(), b.field);
    EXPECT_EQ(textOf(a.field), "") << "the hidden field took nothing";
    EXPECT_EQ(textOf(b.field), "zz");
    if (c.command == SC_HIDE) {
      EXPECT_FALSE(WinIsWindowVisible(a.frame));
    } else {
      EXPECT_TRUE(WinQueryWindowULong(a.frame, QWL_STYLE) & WS_MINIMIZED);
      // Restored from its system menu, it takes the keyboard back.
      play({button(a.frame, SC_RESTORE), type("y")});
      EXPECT_FALSE(WinQueryWindowULong(a.frame, QWL_STYLE) & WS_MINIMIZED);
      EXPECT_EQ(active(), a.frame);
      EXPECT_EQ(textOf(a.field), "y");
    }
    closeAll();
  }
}

TEST_P(FrameKeys, AMinimizedFrameHandsTheKeyboardToTheNextFrameInTheZOrder)
{
  // Front to back: the owned frame, another frame, the owner.
  const Frame owner = frame({300, 100, 700, 400}, kControls, FS_SIZEBORDER, 0, "Owner");
  const Frame owned = frame({200, 200, 600, 500}, kControls, FS_SIZEBORDER, owner.frame, "Owned");
  const Frame other = frame({250, 150, 650, 450}, kControls, FS_SIZEBORDER, 0, "Other");
  // Raising the other frame first and the owned one second gives the order owned, other, owner.
  // The owner is thus last, and a choice made by ownership instead of z-order would show.
  WinSetWindowPos(other.frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  WinSetWindowPos(owned.frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  WinSetFocus(HWND_DESKTOP, owner.field);
  WinSetFocus(HWND_DESKTOP, other.field);
  WinSetFocus(HWND_DESKTOP, owned.field);
  nexa::sim::pumpMessages();
  play({button(owned.frame, SC_MINIMIZE), type("zz")});
  EXPECT_EQ(active(), other.frame) << "the next frame in the z-order";
  EXPECT_EQ(textOf(other.field), "zz");
  // With no other frame left, the owner's.
  WinSendMsg(owned.frame, WM_SYSCOMMAND, SC_RESTORE, 0);
  // Leaves the owner as the one remaining candidate for the second half.
  WinDestroyWindow(other.frame);
  WinSetFocus(HWND_DESKTOP, owned.field);
  nexa::sim::pumpMessages();
  play({button(owned.frame, SC_MINIMIZE), type("y")});
  EXPECT_EQ(active(), owner.frame);
  EXPECT_EQ(textOf(owner.field), "y");
  EXPECT_EQ(textOf(owned.field), "");
}

TEST_P(FrameKeys, MinimizingTheLastFrameLeavesNoFocusAndAltTabBringsItBack)
{
  a = frame({100, 300, 500, 600});
  WinSetFocus(HWND_DESKTOP, a.field);
  nexa::sim::pumpMessages();
  play({button(a.frame, SC_MINIMIZE)});
  EXPECT_EQ(active(), 0u);
  EXPECT_EQ(focus(), 0u);
  // A separate script, so that the state without any focus is checked first at both paces. Alt+Tab
  // has to find a frame that is minimized and not active.
  play({alt(VK_TAB), type("zz")});
  EXPECT_FALSE(WinQueryWindowULong(a.frame, QWL_STYLE) & WS_MINIMIZED) << "restored";
  EXPECT_EQ(active(), a.frame);
  EXPECT_EQ(textOf(a.field), "zz");
}

// ---- Clicks, Alt+Tab and Alt+Esc ----

TEST_P(FrameKeys, AClickAnywhereOnAFrameActivatesItAndBringsItToTheFront)
{
  const struct {
    const char* what;
    // All three places lie right of x 500, where A does not cover B, so the click meets B itself.
    std::function<POINTL(const Frame&)> where;
  } cases[] = {
      {"its title bar", [](const Frame& f) { return titlePoint(f.frame); }},
      {"its border", [](const Frame& f) { return rightBorder(f.frame); }},
      {"its client's background",
       [](const Frame& f) {
         RECTL r{};
         WinQueryWindowRect(f.client, &r);
         return nexa::sim::screenPoint(f.client, POINTL{r.xRight - 20, r.yTop / 2});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    twoFrames(FCF_TITLEBAR);
    const RECTL before = rectOf(b.frame);
    play({click(c.where(b)), type("zz")});
    EXPECT_EQ(active(), b.frame);
    EXPECT_EQ(zOrder(), (std::vector<HWND>{b.frame, a.frame}));
    EXPECT_TRUE(sameRect(rectOf(b.frame), before)) << "a click moves and sizes nothing";
    EXPECT_EQ(textOf(b.field), "zz") << "the keys go where its focus was";
    EXPECT_EQ(textOf(a.field), "");
    // The picture: B's title bar in the active colours where A covered it.
    const HWND title = WinWindowFromID(b.frame, FID_TITLEBAR);
    nexa::sim::Image image;
    ASSERT_TRUE(nexa::sim::windowPixels(title, image));
    // Five pixels from the left end of B's title bar is a spot A covered, so the colour is right
    // only if B was repainted after coming forward.
    EXPECT_EQ(image.at(5, image.height / 2), static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0)));
    closeAll();
  }
}

TEST_P(FrameKeys, TheMaximizeAndRestoreButtonsOfAFrameBehindBringItToTheFront)
{
  twoFrames();
  const RECTL before = rectOf(b.frame);
  play({button(b.frame, SC_MAXIMIZE), type("zz")});
  EXPECT_TRUE(WinQueryWindowULong(b.frame, QWL_STYLE) & WS_MAXIMIZED);
  EXPECT_EQ(active(), b.frame);
  EXPECT_EQ(zOrder(), (std::vector<HWND>{b.frame, a.frame}));
  EXPECT_EQ(textOf(b.field), "zz");
  // Its maximize button is its restore button now; A in front again.
  play({alt(VK_TAB)});
  EXPECT_EQ(zOrder(), (std::vector<HWND>{a.frame, b.frame}));
  play({button(b.frame, SC_RESTORE), type("y")});
  EXPECT_FALSE(WinQueryWindowULong(b.frame, QWL_STYLE) & WS_MAXIMIZED);
  EXPECT_TRUE(sameRect(rectOf(b.frame), before));
  EXPECT_EQ(active(), b.frame);
  EXPECT_EQ(zOrder(), (std::vector<HWND>{b.frame, a.frame}));
  // The field kept its text and its focus through both changes of size, so the new letter is
  // appended.
  EXPECT_EQ(textOf(b.field), "zzy");
}

TEST_P(FrameKeys, AltTabAndAltEscGoToTheNextFrame)
{
  const struct {
    const char* what;
    ULONG key;
    int presses;
    // Alt+Esc twice goes A B C, then B C A, then C A B, which is {2, 0, 1}. Alt+Tab brings up the
    // second frame at each press, so a second press swaps A and B back.
    std::vector<int> order;  // front first, 0 A, 1 B, 2 C
  } cases[] = {
      {"Alt+Tab: the frame behind comes to the front", VK_TAB, 1, {1, 0, 2}},
      {"Alt+Tab twice: back to the first", VK_TAB, 2, {0, 1, 2}},
      {"Alt+Esc: the active frame goes to the back", VK_ESC, 1, {1, 2, 0}},
      {"Alt+Esc twice: round the frames", VK_ESC, 2, {2, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    twoFrames();
    const Frame third = frame({500, 100, 900, 400}, kControls, FS_SIZEBORDER, 0, "C");
    const Frame all[] = {a, b, third};
    // The focus visits the fields from back to front, so that each frame has one to return to and
    // A ends up active.
    for (HWND field : {third.field, b.field, a.field})
      WinSetFocus(HWND_DESKTOP, field);
    nexa::sim::pumpMessages();
    std::vector<paced::Step> steps(c.presses, alt(c.key));
    steps.push_back(type("zz"));
    play(steps);
    const std::vector<HWND> want = {all[c.order[0]].frame, all[c.order[1]].frame, all[c.order[2]].frame};
    EXPECT_EQ(zOrder(), want);
    EXPECT_EQ(active(), want[0]);
    EXPECT_EQ(textOf(all[c.order[0]].field), "zz");
    closeAll();
  }
}

// A frame that waits for the message box it owns takes no click: a press on
// it, or Alt+Tab to it, brings the box forward, and the keys go on to the
// box until it is answered; then they reach the frame's field again.
TEST_P(FrameKeys, AFrameThatWaitsForItsMessageBoxBringsTheBoxForward)
{
  twoFrames();
  // The points are taken before the box opens. The letter "x" chooses neither button, so the box
  // must still be there for the Alt+Tab.
  const std::vector<paced::Step> gestures{click(nexa::sim::screenPoint(a.field)), click(titlePoint(a.frame)),
                                          type("x"), alt(VK_TAB)};
  std::vector<std::string> seen;  // at each look: whether the box was active and the focus off the field
  // Finds which of the box and A comes first in the z-order, ignoring other windows. The text is
  // "in front, active" only if the box is first, is active and A's field does not have the focus.
  const auto look = [&](HWND box) {
    HWND front = 0;
    for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w && !front; w = WinQueryWindow(w, QW_NEXT))
      if (w == box || w == a.frame)
        front = w;
    seen.push_back(std::string(front == box ? "in front" : "behind") + (active() == box ? ", active" : ", inactive") +
                   (focus() == a.field ? ", field focused" : ""));
  };
  size_t looks = 0;
  // Typed ahead, all gestures go into one step and can be judged once, at the end. One by one, a
  // step first looks at the effect of the gesture before it, so four gestures give three looks
  // here and one more in the closing step.
  if (GetParam() == Pace::typedAhead) {
    nexa::sim::queueModalStep([&](HWND) {
      for (const paced::Step& gesture : gestures)
        gesture();
    });
  } else {
    for (size_t i = 0; i < gestures.size(); ++i)
      nexa::sim::queueModalStep([&, i](HWND box) {
        if (i > 0)
          look(box);
        gestures[i]();
      });
    looks = gestures.size() - 1;
  }
  nexa::sim::queueModalStep([&](HWND box) {
    look(box);
    nexa::sim::typeText("n");
  });
  ++looks;
  const ULONG answer = WinMessageBox(HWND_DESKTOP, a.frame, "Save the changes?", "A", 0, MB_YESNO);
  EXPECT_EQ(answer, static_cast<ULONG>(MBID_NO)) << "the box took the keys";
  // Comparing whole vectors checks the number of looks as well, so a step that was not run fails
  // the test.
  EXPECT_EQ(seen, std::vector<std::string>(looks, "in front, active"));
  play({type("zz")});
  EXPECT_EQ(active(), a.frame);
  EXPECT_EQ(textOf(a.field), "zz") << "no click reached the field, and the keys after the box do";
}

// A frame brought to the front brings the frames it owns with it, in front
// of it (a modeless dialog over its frame), by a click and by Alt+Tab.
TEST_P(FrameKeys, AFrameBroughtToTheFrontBringsTheFramesItOwns)
{
  const Frame main = frame({100, 100, 500, 400}, kControls, FS_SIZEBORDER, 0, "Main");
  const Frame find = frame({150, 150, 350, 250}, kControls, FS_SIZEBORDER, main.frame, "Find");
  const Frame other = frame({50, 50, 700, 500}, kControls, FS_SIZEBORDER, 0, "Other");
  // At its first place Other covers Main completely. Starting at x 550 it is clear of Main's right
  // edge at 500, so the title bar can be clicked.
  WinSetWindowPos(other.frame, 550, 50, 150, 450, 0, SWP_MOVE | SWP_SIZE);  // Main's title bar shows
  WinSetWindowPos(other.frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  WinSetFocus(HWND_DESKTOP, main.field);
  WinSetFocus(HWND_DESKTOP, other.field);
  nexa::sim::pumpMessages();
  // Find starts behind its own owner, so the later order can come about only if raising Main lifts
  // Find as well.
  ASSERT_EQ(zOrder(), (std::vector<HWND>{other.frame, main.frame, find.frame}));
  play({alt(VK_TAB), type("a")});
  EXPECT_EQ(active(), main.frame);
  EXPECT_EQ(zOrder(), (std::vector<HWND>{find.frame, main.frame, other.frame})) << "by Alt+Tab";
  EXPECT_EQ(textOf(main.field), "a");
  // The first click puts Other in front again; without it the second would find Main already there
  // and prove nothing.
  play({click(nexa::sim::screenPoint(other.field)), click(titlePoint(main.frame)), type("b")});
  EXPECT_EQ(active(), main.frame);
  EXPECT_EQ(zOrder(), (std::vector<HWND>{find.frame, main.frame, other.frame})) << "by a click";
  EXPECT_EQ(textOf(main.field), "ab");
}

}  // namespace
