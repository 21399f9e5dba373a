// The frame, title bar and menu classes, dialog templates and the window
// list.
#include "winfixture.hpp"

#include <nexa/gpi.h>

#include <algorithm>
#include <cstring>

using namespace wintest;

// Found by argument lookup: RECTL lives in the global namespace.
static bool operator==(const RECTL& a, const RECTL& b)
{
  return a.xLeft == b.xLeft && a.yBottom == b.yBottom && a.xRight == b.xRight && a.yTop == b.yTop;
}

namespace {

bool isEmptyIntersection(const RECTL& a, const RECTL& b)
{
  // Along one axis the overlap runs from the larger low edge to the smaller high edge. No length
  // on either axis means no overlap: 0..10 and 10..20 give 10 >= 10, so rectangles that merely
  // touch count as apart.
  return std::max(a.xLeft, b.xLeft) >= std::min(a.xRight, b.xRight) ||
         std::max(a.yBottom, b.yBottom) >= std::min(a.yTop, b.yTop);
}

// Seven flags make six controls, because the minimize and maximize buttons share the FID_MINMAX
// menu.
constexpr ULONG kAllControls = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON |
                               FCF_MAXBUTTON | FCF_VERTSCROLL | FCF_HORZSCROLL;

class FrameTest : public WinTest {
 protected:
  // The id names the frame's resources and goes into the creation data; the window's own
  // identifier is 1. The default rectangle makes the frame 400 wide and 300 high, the size the
  // layout test counts from.
  HWND makeFrame(ULONG flags, ULONG style = FS_SIZEBORDER, USHORT id = 70, PCSZ title = "Frame",
                 RECTL at = {100, 100, 500, 400})
  {
    FRAMECDATA data{sizeof(FRAMECDATA), flags, 0, id};
    return WinCreateWindow(HWND_DESKTOP, WC_FRAME, title, style, at.xLeft, at.yBottom,
                           at.xRight - at.xLeft, at.yTop - at.yBottom, 0, HWND_TOP, 1, &data,
                           nullptr);
  }

  // The position is relative to the parent, so the rectangles of two children of one frame can be
  // compared directly.
  static RECTL rectOf(HWND hwnd)
  {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return {swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
  }

  static std::string classOf(HWND hwnd)
  {
    char name[32] = {};
    WinQueryClassName(hwnd, sizeof name, name);
    return name;
  }

  static std::string textOf(HWND hwnd)
  {
    char text[128] = {};
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
  }
};

TEST_F(FrameTest, CreationDataMakesTheControlsAndTheTitleBarHoldsTheText)
{
  // The live counts are taken before the frame exists, so the checks below look at differences and
  // do not depend on what else is loaded.
  const ULONG pointers = nexa::sim::livePointerCount(), tables = nexa::sim::liveAccelTableCount();
  HWND frame = makeFrame(kAllControls | FCF_HIDEBUTTON, FS_SIZEBORDER | FS_ICON | FS_ACCELTABLE);
  ASSERT_NE(frame, 0u) << lastError();
  const struct {
    ULONG id;
    const char* cls;
  } controls[] = {{FID_SYSMENU, "#4"},    {FID_TITLEBAR, "#9"},   {FID_MINMAX, "#4"},
                  {FID_MENU, "#4"},       {FID_VERTSCROLL, "#8"}, {FID_HORZSCROLL, "#8"}};
  for (const auto& c : controls) {
    SCOPED_TRACE(c.id);
    HWND hwnd = WinWindowFromID(frame, c.id);
    ASSERT_NE(hwnd, 0u);
    EXPECT_EQ(classOf(hwnd), c.cls);
    EXPECT_EQ(WinQueryWindow(hwnd, QW_OWNER), frame);
  }
  EXPECT_EQ(WinSendMsg(frame, WM_QUERYFRAMECTLCOUNT, 0, 0), 6u);
  EXPECT_EQ(textOf(WinWindowFromID(frame, FID_TITLEBAR)), "Frame");
  EXPECT_TRUE(WinSetWindowText(frame, "Other"));
  EXPECT_EQ(textOf(WinWindowFromID(frame, FID_TITLEBAR)), "Other");
  EXPECT_EQ(textOf(frame), "Other");

  // Icon and accelerator table of the frame's resource id, gone with the frame.
  EXPECT_NE(WinSendMsg(frame, WM_QUERYICON, 0, 0), 0u);
  EXPECT_NE(WinQueryAccelTable(setup.hab, frame), 0u);
  EXPECT_EQ(nexa::sim::livePointerCount(), pointers + 1);
  EXPECT_EQ(nexa::sim::liveAccelTableCount(), tables + 1);
  EXPECT_TRUE(WinDestroyWindow(frame));
  EXPECT_EQ(nexa::sim::livePointerCount(), pointers);
  EXPECT_EQ(nexa::sim::liveAccelTableCount(), tables);
}

TEST_F(FrameTest, AMissingMenuRefusesTheFrameAMissingIconOrTableDoesNot)
{
  // Id 99 has no menu, so creation fails as a whole. Id 71 has one but neither an icon nor an
  // accelerator table, and that frame comes up and answers 0 for both.
  EXPECT_EQ(makeFrame(FCF_MENU, 0, 99), 0u);
  HWND frame = makeFrame(FCF_MENU, FS_ICON | FS_ACCELTABLE, 71);
  ASSERT_NE(frame, 0u);
  EXPECT_EQ(WinSendMsg(frame, WM_QUERYICON, 0, 0), 0u);
  EXPECT_EQ(WinQueryAccelTable(setup.hab, frame), 0u);
  WinDestroyWindow(frame);
}

TEST_F(FrameTest, LayoutPutsTheClientInsideTheControls)
{
  HWND frame = makeFrame(kAllControls);
  HWND client = make(frame, frame, FID_CLIENT);
  // The client joins after the frame was created, so the frame has to be told to lay out again
  // before the client's rectangle means anything.
  EXPECT_TRUE(WinSendMsg(frame, WM_UPDATEFRAME, ~0u, 0));
  const RECTL clientRect = rectOf(client);
  RECTL expected{0, 0, 400, 300};
  // TRUE turns a frame rectangle into its client rectangle, FALSE goes the other way. The
  // rectangle starts at 0,0 because the client's position is relative to the frame.
  ASSERT_TRUE(WinCalcFrameRect(frame, &expected, TRUE));
  EXPECT_EQ(clientRect, expected);
  const LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
  const LONG title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  const LONG menu = WinQuerySysValue(HWND_DESKTOP, SV_CYMENU);
  // The heights come off the top, since y grows upwards: border, title bar and menu lie above the
  // client.
  EXPECT_EQ(expected.yTop, 300 - border - title - menu);
  EXPECT_EQ(expected.xLeft, border);
  // And back: the frame rectangle of that client rectangle.
  ASSERT_TRUE(WinCalcFrameRect(frame, &expected, FALSE));
  EXPECT_EQ(expected, (RECTL{0, 0, 400, 300}));
  // No control overlaps the client.
  for (ULONG id = FID_SYSMENU; id < FID_CLIENT; ++id) {
    const RECTL r = rectOf(WinWindowFromID(frame, id));
    EXPECT_TRUE(isEmptyIntersection(r, clientRect)) << id;
  }
  // A new size lays the frame out again.
  WinSetWindowPos(frame, 0, 0, 0, 300, 200, SWP_SIZE);
  // The vertical scroll bar stands between the client and the right border, so both widths come
  // off 300.
  EXPECT_EQ(rectOf(client).xRight, 300 - border - WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL));
  WinDestroyWindow(frame);
}

TEST_F(FrameTest, LayoutGoesThroughTheFramesProcedure)
{
  // A subclass adds a window of its own to the count and the records.
  static HWND extra = 0;
  // A window procedure is a plain function pointer and its lambda can capture nothing, so what it
  // needs is kept in static variables.
  static PFNWP frameDefault = nullptr;
  HWND frame = makeFrame(FCF_TITLEBAR);
  extra = make(frame, frame, 77);
  frameDefault = WinSubclassWindow(frame, [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    // The count decides the size of the record array, so it has to grow by one before
    // WM_FORMATFRAME may write an additional record.
    if (msg == WM_QUERYFRAMECTLCOUNT)
      return frameDefault(hwnd, msg, mp1, mp2) + 1;
    if (msg == WM_FORMATFRAME) {
      const MRESULT count = frameDefault(hwnd, msg, mp1, mp2);
      // The default processing fills records 0 to count - 1, so index count is the first free one.
      // The fields run fl, cy, cx, y, x: height 7 and width 9 at 5,3 give the rectangle from 5,3
      // to 14,10 expected below.
      reinterpret_cast<SWP*>(mp1)[count] = SWP{SWP_SIZE | SWP_MOVE, 7, 9, 3, 5, HWND_TOP, extra, 0, 0};
      return count + 5;  // more than the count: only as many as counted are carried out
    }
    return frameDefault(hwnd, msg, mp1, mp2);
  });
  nexa::sim::startSpy(frame);
  WinSendMsg(frame, WM_UPDATEFRAME, ~0u, 0);
  const auto spied = nexa::sim::stopSpy(frame);
  // Entry 0 is the WM_UPDATEFRAME sent here. The count has to come before the format, as it sizes
  // the array.
  ASSERT_GE(spied.size(), 3u);
  EXPECT_EQ(spied[1].msg, WM_QUERYFRAMECTLCOUNT);
  EXPECT_EQ(spied[2].msg, WM_FORMATFRAME);
  EXPECT_EQ(rectOf(extra), (RECTL{5, 3, 14, 10}));
  WinDestroyWindow(frame);
}

TEST_F(FrameTest, LayoutFillsNoMoreRecordsThanTheArrayHolds)
{
  // A subclass counts fewer records than the frame has controls: the frame's
  // own processing fills only the room the array was made for.
  static PFNWP frameDefault = nullptr;
  static ULONG filledRecords = 0;
  HWND frame = makeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_VERTSCROLL);
  make(frame, frame, FID_CLIENT);
  frameDefault = WinSubclassWindow(frame, [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    // The frame has four controls and a client, so an answer of 1 is less than it needs.
    if (msg == WM_QUERYFRAMECTLCOUNT)
      return 1;
    const MRESULT answer = frameDefault(hwnd, msg, mp1, mp2);
    if (msg == WM_FORMATFRAME)
      filledRecords = static_cast<ULONG>(answer);
    return answer;
  });
  EXPECT_TRUE(WinSendMsg(frame, WM_UPDATEFRAME, ~0u, 0));
  EXPECT_EQ(filledRecords, 1u);
  // Sent outside a layout, the array is the size the count gives.
  SWP one{};
  // The message still passes through the subclass, whose count of 1 limits the frame to the single
  // record in one. The system menu comes first in the order.
  EXPECT_EQ(WinSendMsg(frame, WM_FORMATFRAME, reinterpret_cast<MPARAM>(&one), 0), 1u);
  EXPECT_EQ(one.hwnd, WinWindowFromID(frame, FID_SYSMENU));
  WinSetWindowPos(frame, 0, 0, 0, 300, 200, SWP_SIZE);
  EXPECT_EQ(filledRecords, 1u);
  WinDestroyWindow(frame);
}

TEST_F(FrameTest, FrameWordsAndTheFocusChainsFrame)
{
  HWND frame = makeFrame(FCF_TITLEBAR);
  HWND inner = make(make(frame, frame, FID_CLIENT));
  EXPECT_TRUE(WinSetWindowULong(frame, QWL_DEFBUTTON, inner));
  EXPECT_EQ(WinQueryWindowULong(frame, QWL_DEFBUTTON), inner);
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_FLAGS), 0u);
  // The question climbs from the window through the client to its frame. A frame answers with
  // itself, and a window without a frame above it gets 0.
  EXPECT_EQ(WinSendMsg(inner, WM_QUERYFOCUSCHAIN, QFC_FRAME, 0), frame);
  EXPECT_EQ(WinSendMsg(frame, WM_QUERYFOCUSCHAIN, QFC_FRAME, 0), frame);
  HWND alone = make();
  EXPECT_EQ(WinSendMsg(alone, WM_QUERYFOCUSCHAIN, QFC_FRAME, 0), 0u);
  EXPECT_EQ(WinSendMsg(inner, WM_QUERYFOCUSCHAIN, QFC_PARTOFCHAIN, 0), 0u);
  WinDestroyWindow(alone);
  WinDestroyWindow(frame);
}

TEST_F(FrameTest, MinimizeMaximizeRestoreAndClose)
{
  HWND frame = makeFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON);
  const RECTL start = rectOf(frame);
  WinSendMsg(frame, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED);
  SWP max{};
  WinGetMaxPosition(frame, &max);
  EXPECT_EQ(rectOf(frame), (RECTL{max.x, max.y, max.x + max.cx, max.y + max.cy}));
  EXPECT_EQ(max.x, -WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER));
  WinSendMsg(frame, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  const ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZED);
  EXPECT_FALSE(style & WS_MAXIMIZED);
  // The restore words still hold the frame before it was maximized.
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_XRESTORE), start.xLeft);
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_CXRESTORE), start.xRight - start.xLeft);
  // Minimizing dropped the maximized style, so one restore leads straight to the original
  // rectangle and not back to the maximized one.
  WinSendMsg(frame, WM_SYSCOMMAND, SC_RESTORE, 0);
  EXPECT_EQ(WinQueryWindowULong(frame, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED), 0u);
  EXPECT_EQ(rectOf(frame), start);

  nexa::sim::startSpy(frame);
  WinSendMsg(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
  QMSG qmsg{};
  // SC_CLOSE posts WM_CLOSE and does not destroy the frame itself. Taking the message off the
  // queue here proves that and keeps it from being dispatched, so the frame still exists for the
  // explicit destroy below.
  ASSERT_TRUE(WinPeekMsg(setup.hab, &qmsg, frame, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  nexa::sim::stopSpy(frame);
  WinDestroyWindow(frame);
}

TEST_F(FrameTest, ScriptedUserUsesTheButtonsAndMenus)
{
  HWND frame = makeFrame(kAllControls);
  WinShowWindow(frame, TRUE);
  nexa::sim::pumpMessages();
  // A scripted click queues input, so its effect can be checked once the messages have been
  // pumped.
  ASSERT_TRUE(nexa::sim::clickFrameButton(frame, SC_MINIMIZE));
  nexa::sim::pumpMessages();
  EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED);
  ASSERT_TRUE(nexa::sim::clickFrameButton(frame, SC_RESTORE));  // from the system menu
  nexa::sim::pumpMessages();
  EXPECT_FALSE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED);
  EXPECT_FALSE(nexa::sim::clickFrameButton(frame, 0x1234));

  HWND menu = WinWindowFromID(frame, FID_MENU);
  nexa::sim::startSpy(frame);
  // The search goes down into submenus, so the bar's handle is enough to reach 704. An item that
  // is disabled, holds a submenu or does not exist is refused.
  EXPECT_TRUE(nexa::sim::chooseMenuItem(menu, 704));   // in the submenu
  EXPECT_FALSE(nexa::sim::chooseMenuItem(menu, 702));  // disabled
  EXPECT_FALSE(nexa::sim::chooseMenuItem(menu, 703));  // holds a submenu
  EXPECT_FALSE(nexa::sim::chooseMenuItem(menu, 999));
  // The pointer on the menu bar's first item.
  nexa::sim::click(nexa::sim::screenPoint(menu, POINTL{8, 5}));
  nexa::sim::pumpMessages();
  const auto spied = nexa::sim::stopSpy(frame);
  std::vector<std::pair<MPARAM, MPARAM>> commands;
  for (const auto& m : spied)
    if (m.msg == WM_COMMAND)
      commands.emplace_back(m.mp1, m.mp2);
  // The refused choices leave no WM_COMMAND behind: what remains is 704 from chooseMenuItem and
  // then 701 from the click, in that order.
  const std::vector<std::pair<MPARAM, MPARAM>> want = {{704, CMDSRC_MENU | 0x10000u},
                                                      {701, CMDSRC_MENU | 0x10000u}};
  EXPECT_EQ(commands, want);
  WinDestroyWindow(frame);
}

TEST_F(FrameTest, ClosingMenusTellTheOwnerNoItemIsSelected)
{
  HWND frame = makeFrame(kAllControls);
  WinShowWindow(frame, TRUE);
  nexa::sim::pumpMessages();
  HWND bar = WinWindowFromID(frame, FID_MENU);
  RECTL view{};
  // The item's rectangle is relative to the bar. A point 4 in from its lower left corner is turned
  // into a screen position and hits item 703, which opens the submenu.
  ASSERT_TRUE(WinSendMsg(bar, MM_QUERYITEMRECT, 703, reinterpret_cast<MPARAM>(&view)));
  nexa::sim::startSpy(frame);
  nexa::sim::click(nexa::sim::screenPoint(bar, POINTL{view.xLeft + 4, view.yBottom + 4}));
  nexa::sim::pumpMessages();
  const HWND submenu = nexa::sim::shownMenu();
  ASSERT_NE(submenu, 0u);
  EXPECT_EQ(WinSendMsg(bar, MM_QUERYSELITEMID, 0, 0), 703u) << "the open submenu's item";
  EXPECT_EQ(WinSendMsg(submenu, MM_QUERYSELITEMID, 0, 0), MID_NONE);
  ASSERT_TRUE(nexa::sim::chooseMenuItem(bar, 704));
  nexa::sim::pumpMessages();
  struct Message {
    ULONG msg;
    MPARAM mp1, mp2;
    bool operator==(const Message&) const = default;
  };
  std::vector<Message> menuMessages;
  // The spy records other messages as well; keeping these four kinds leaves a sequence that can be
  // compared as a whole.
  for (const auto& m : nexa::sim::stopSpy(frame))
    if (m.msg == WM_INITMENU || m.msg == WM_MENUSELECT || m.msg == WM_MENUEND || m.msg == WM_COMMAND)
      menuMessages.push_back({m.msg, m.mp1, m.mp2});
  // The submenu closes first, then the display that began in the bar ends.
  const std::vector<Message> want = {{WM_INITMENU, 703, submenu},
                                     {WM_MENUSELECT, MID_NONE, submenu},
                                     {WM_MENUEND, 703, submenu},
                                     {WM_MENUSELECT, MID_NONE, bar},
                                     {WM_COMMAND, 704, CMDSRC_MENU | 0x10000u}};
  EXPECT_EQ(menuMessages, want);
  EXPECT_EQ(WinSendMsg(bar, MM_QUERYSELITEMID, 0, 0), MID_NONE);
  WinDestroyWindow(frame);
}

TEST_F(FrameTest, TitleBarShowsTheTextInTheActiveColours)
{
  HWND frame = makeFrame(FCF_TITLEBAR, FS_SIZEBORDER, 70, "MMMMMMMM");
  WinShowWindow(frame, TRUE);
  // The colours compared below are those of an active title bar, so the frame has to be made
  // active before its pixels are read.
  WinSetActiveWindow(HWND_DESKTOP, frame);
  nexa::sim::pumpMessages();
  HWND title = WinWindowFromID(frame, FID_TITLEBAR);
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::windowPixels(title, image));
  const auto background = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLE, 0));
  const auto ink = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLETEXT, 0));
  EXPECT_EQ(image.at(1, 1), background);
  ULONG inked = 0;
  // Counts pixels of exactly the text colour over the full height of the middle third; in a bar
  // 300 wide that is columns 100 to 199.
  for (ULONG y = 0; y < image.height; ++y)
    for (ULONG x = image.width / 3; x < image.width * 2 / 3; ++x)
      inked += image.at(x, y) == ink;
  EXPECT_GT(inked, 20u) << "the title's text in the middle of the bar";
  // Column 2 has to be background in all rows, so text drawn from the left edge instead of the
  // middle would show up here.
  for (ULONG y = 0; y < image.height; ++y)
    EXPECT_EQ(image.at(2, y), background) << "nothing drawn at the bar's left end";
  WinDestroyWindow(frame);
}

TEST_F(FrameTest, PositionsFlashingAndTheShellsRectangles)
{
  SWP first{}, second{};
  // 0 is the success code. The shell moves on from one request to the next, so two calls give
  // different left edges.
  EXPECT_EQ(WinQueryTaskSizePos(setup.hab, 0, &first), 0u);
  EXPECT_EQ(WinQueryTaskSizePos(setup.hab, 0, &second), 0u);
  EXPECT_NE(first.x, second.x);
  EXPECT_GT(first.cx, 0);

  HWND frame = makeFrame(FCF_TITLEBAR);
  SWP min{};
  // Asking for the minimized position is not a pure query: the frame has the minimized style
  // afterwards, as the next check shows.
  ASSERT_TRUE(WinGetMinPosition(frame, &min, nullptr));
  EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED);
  EXPECT_GT(min.cx, 0);
  EXPECT_TRUE(WinFlashWindow(frame, TRUE));
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_FLAGS) & FF_FLASHWINDOW, FF_FLASHWINDOW);
  EXPECT_TRUE(WinFlashWindow(frame, FALSE));
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_FLAGS) & FF_FLASHWINDOW, 0u);
  HWND notFrame = make();
  EXPECT_FALSE(WinFlashWindow(notFrame, TRUE));
  EXPECT_FALSE(WinGetMaxPosition(notFrame, &min));
  WinDestroyWindow(notFrame);
  WinDestroyWindow(frame);
}

// Dialog procedure that notes what WM_INITDLG brings and leaves the rest to WinDefDlgProc. The
// notes are static because a window procedure has no object to keep them in.
struct DialogRecord {
  static inline MPARAM initFocus = 0;
  static inline MPARAM initParams = 0;
  static MRESULT proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
  {
    if (msg == WM_INITDLG) {
      initFocus = mp1;
      initParams = mp2;
      // Posted, not sent: the command waits in the queue until WinProcessDlg reads it, so the
      // dialog is still open for the checks made after loading.
      WinPostMsg(hwnd, WM_COMMAND, 7, CMDSRC_PUSHBUTTON);
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
};

TEST_F(FrameTest, DialogTemplatesMakeAFrameWithItsChildren)
{
  int data = 0;
  HWND dialog = WinLoadDlg(HWND_DESKTOP, 0, DialogRecord::proc, 0, 51, &data);
  ASSERT_NE(dialog, 0u) << lastError();
  EXPECT_EQ(classOf(dialog), "#1");
  EXPECT_EQ(WinQueryWindowUShort(dialog, QWS_FLAGS), FF_DIALOGBOX);
  EXPECT_TRUE(WinQueryWindowULong(dialog, QWL_STYLE) & FS_DLGBORDER);
  EXPECT_EQ(textOf(WinWindowFromID(dialog, FID_TITLEBAR)), "Dialog");
  EXPECT_NE(WinWindowFromID(dialog, FID_SYSMENU), 0u);
  HWND ok = WinWindowFromID(dialog, 1);
  ASSERT_NE(ok, 0u);
  EXPECT_EQ(classOf(ok), "#3");
  EXPECT_EQ(textOf(ok), "OK");
  EXPECT_EQ(WinQueryWindow(ok, QW_OWNER), dialog);
  EXPECT_EQ(WinQueryWindow(ok, QW_NEXT), WinWindowFromID(dialog, 2)) << "in template order";
  EXPECT_NE(WinWindowFromID(WinWindowFromID(dialog, 9), 10), 0u);
  // mp1 of WM_INITDLG is the control about to get the focus, here the first button; mp2 is the
  // caller's pointer passed through.
  EXPECT_EQ(DialogRecord::initFocus, ok);
  EXPECT_EQ(DialogRecord::initParams, reinterpret_cast<MPARAM>(&data));
  EXPECT_TRUE(WinIsWindowVisible(dialog));

  // The loop runs until the dialog procedure's command dismisses it.
  EXPECT_EQ(WinProcessDlg(dialog), 7u);
  // The posted command 7 reached WinDefDlgProc, which dismissed the dialog with the command's
  // identifier as the result. Dismissing hides the dialog but keeps the window, so it can still be
  // queried and has to be destroyed.
  EXPECT_TRUE(WinQueryWindowUShort(dialog, QWS_FLAGS) & FF_DLGDISMISSED);
  EXPECT_FALSE(WinIsWindowVisible(dialog));
  WinDestroyWindow(dialog);
}

TEST_F(FrameTest, DialogLoadingFailures)
{
  const ULONG windows = nexa::sim::liveWindowCount();
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, 0, WinDefDlgProc, 0, 99, nullptr), 0u);
  EXPECT_EQ(lastError(), PMERR_RESOURCE_NOT_FOUND);
  // Template 52 is found but fails on a window class while being built, unlike 99, which has no
  // template. The window count shows that nothing stays behind.
  EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, 0, WinDefDlgProc, 0, 52, nullptr), 0u);
  EXPECT_EQ(lastError(), PMERR_INVALID_CLASS);
  EXPECT_EQ(nexa::sim::liveWindowCount(), windows) << "the half-made dialog is gone";
}

TEST_F(FrameTest, ClosingAFrameInItsModalLoopEndsTheLoop)
{
  HWND frame = makeFrame(FCF_TITLEBAR | FCF_SYSMENU);
  // The close is queued before the loop starts. It ends the loop with DID_CANCEL and leaves no
  // WM_QUIT, which would have ended the program's main loop as well.
  WinPostMsg(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(WinProcessDlg(frame), DID_CANCEL);
  QMSG qmsg{};
  EXPECT_FALSE(WinPeekMsg(setup.hab, &qmsg, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the program goes on";
  WinDestroyWindow(frame);
}

TEST_F(FrameTest, WindowList)
{
  HWND frame = makeFrame(FCF_TITLEBAR);
  EXPECT_EQ(WinQuerySwitchHandle(frame, 0), 0u);
  SWCNTRL entry{};
  entry.hwnd = frame;
  entry.uchVisibility = SWL_VISIBLE;
  std::memset(entry.szSwtitle, 'x', sizeof entry.szSwtitle);  // not terminated: cut
  HSWITCH handle = WinCreateSwitchEntry(setup.hab, &entry);
  ASSERT_NE(handle, 0u);
  EXPECT_EQ(WinCreateSwitchEntry(setup.hab, &entry), 0u) << "one entry per window";
  EXPECT_EQ(WinQuerySwitchHandle(frame, 0), handle);
  SWCNTRL read{};
  EXPECT_EQ(WinQuerySwitchEntry(handle, &read), 0u);
  EXPECT_EQ(std::strlen(read.szSwtitle), sizeof read.szSwtitle - 1);
  std::strcpy(read.szSwtitle, "Changed");
  EXPECT_EQ(WinChangeSwitchEntry(handle, &read), 0u);
  auto list = nexa::sim::windowList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_STREQ(list[0].szSwtitle, "Changed");
  // These calls answer 0 for success, so the second removal, with the entry already gone, must
  // give something else.
  EXPECT_EQ(WinRemoveSwitchEntry(handle), 0u);
  EXPECT_NE(WinRemoveSwitchEntry(handle), 0u);
  EXPECT_TRUE(nexa::sim::windowList().empty());
  // An entry goes with its frame.
  WinCreateSwitchEntry(setup.hab, &entry);
  WinDestroyWindow(frame);
  EXPECT_TRUE(nexa::sim::windowList().empty());
}

}  // namespace
