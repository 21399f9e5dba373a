// The notebook class at the keyboard: the arrows among the tabs, Alt with
// PageUp and PageDown, Tab into the page and back-tab out of it; and where
// the page windows live.
#include "winfixture.hpp"

#include <nexa/sim.h>

#include <vector>

using namespace wintest;

namespace {

class NotebookKeys : public WinTest {};

TEST_F(NotebookKeys, TheKeysTurnThePagesAndLeadIntoThem)
{
  HWND owner = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 0, 0, 400, 300, 0, HWND_TOP, 0,
                               nullptr, nullptr);
  HWND book = WinCreateWindow(owner, WC_NOTEBOOK, "", WS_VISIBLE, 0, 0, 300, 250, owner, HWND_TOP, 7,
                              nullptr, nullptr);
  // Four pages, the second without a tab; each page window owned by the
  // notebook, so that the keys it does not use go on to it.
  std::vector<ULONG> pages;
  std::vector<HWND> windows;
  for (ULONG attributes : {BKA_MAJOR, 0u, BKA_MAJOR, BKA_MINOR}) {
    pages.push_back(static_cast<ULONG>(
        WinSendMsg(book, BKM_INSERTPAGE, 0, attributes | (static_cast<MPARAM>(BKA_LAST) << 16))));
    windows.push_back(WinCreateWindow(book, "Probe", "", 0, 0, 0, 50, 50, book, HWND_TOP, 0, nullptr, nullptr));
    WinSendMsg(book, BKM_SETPAGEWINDOWHWND, pages.back(), windows.back());
  }
  WinSetFocus(HWND_DESKTOP, book);
  nexa::sim::startSpy(owner);
  struct Step {
    ULONG vk, shift;
    size_t top;       // the top page's index
    long focus;       // -1: the tabs, else the page window's index
    const char* what;
  } steps[] = {
      {VK_RIGHT, 0, 2, -1, "an arrow: the next page with a tab"},
      {VK_DOWN, 0, 3, -1, "a minor tab is a tab too"},
      {VK_RIGHT, 0, 3, -1, "no page beyond the last"},
      {VK_LEFT, 0, 2, -1, "back"},
      {VK_UP, 0, 0, -1, "back past the page without a tab"},
      {VK_PAGEDOWN, KC_ALT, 1, -1, "Alt+PageDown: the next page, tab or no tab"},
      {VK_PAGEUP, KC_ALT, 0, -1, "Alt+PageUp"},
      {VK_TAB, 0, 0, 0, "Tab goes into the page"},
      {VK_PAGEDOWN, KC_ALT, 1, -1, "from inside the page the focus comes back to the tabs"},
      {VK_TAB, 0, 1, 1, "into the new page"},
      {VK_BACKTAB, KC_SHIFT, 1, -1, "back-tab out of the page comes back to the tabs"},
  };
  for (const Step& step : steps) {
    nexa::sim::pressKey(step.vk, 0, 0, step.shift);
    nexa::sim::pumpMessages();
    EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEID, 0, BKA_TOP), pages[step.top]) << step.what;
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), step.focus < 0 ? book : windows[step.focus]) << step.what;
  }
  for (const auto& m : nexa::sim::stopSpy(owner))
    EXPECT_FALSE(m.msg == WM_CHAR && !(m.mp1 & KC_KEYUP)) << "the notebook used every key";
  nexa::sim::startSpy(owner);
  nexa::sim::pressKey(VK_BACKTAB, 0, 0, KC_SHIFT);
  nexa::sim::pumpMessages();
  size_t passed = 0;
  for (const auto& m : nexa::sim::stopSpy(owner))
    passed += m.msg == WM_CHAR && !(m.mp1 & KC_KEYUP);
  EXPECT_EQ(passed, 1u) << "back-tab on the tabs goes on to the owner";
  WinDestroyWindow(owner);
}

// A page window lies in the notebook's page area, a window of its own inside
// the notebook, so that the page is its parent's parent; it goes back to the
// parent it had when it leaves its page, and until then lies where the page
// area shows it.
TEST_F(NotebookKeys, PageWindowsLieInThePageAreaAndGoBackWhenTheyLeave)
{
  HWND owner = WinCreateWindow(HWND_DESKTOP, "Probe", "", WS_VISIBLE, 0, 0, 400, 300, 0, HWND_TOP, 0,
                               nullptr, nullptr);
  HWND book = WinCreateWindow(owner, WC_NOTEBOOK, "", WS_VISIBLE, 0, 0, 300, 250, owner, HWND_TOP, 7,
                              nullptr, nullptr);
  const auto addPage = [book] {
    return static_cast<ULONG>(WinSendMsg(book, BKM_INSERTPAGE, 0, BKA_MAJOR | (static_cast<MPARAM>(BKA_LAST) << 16)));
  };
  const ULONG first = addPage(), second = addPage();
  HWND inOwner = WinCreateWindow(owner, "Probe", "", 0, 0, 0, 50, 50, book, HWND_TOP, 0, nullptr, nullptr);
  HWND inBook = WinCreateWindow(book, "Probe", "", 0, 0, 0, 50, 50, book, HWND_TOP, 0, nullptr, nullptr);
  HWND other = WinCreateWindow(owner, "Probe", "", 0, 0, 0, 50, 50, book, HWND_TOP, 0, nullptr, nullptr);
  WinSendMsg(book, BKM_SETPAGEWINDOWHWND, first, inOwner);
  WinSendMsg(book, BKM_SETPAGEWINDOWHWND, second, inBook);
  const HWND area = WinQueryWindow(inOwner, QW_PARENT);
  EXPECT_NE(area, owner);
  EXPECT_NE(area, book);
  EXPECT_EQ(WinQueryWindow(area, QW_PARENT), book) << "the page's parent's parent is the notebook";
  EXPECT_EQ(WinQueryWindow(inBook, QW_PARENT), area);
  RECTL page{0, 0, 300, 250};
  WinSendMsg(book, BKM_CALCPAGERECT, reinterpret_cast<MPARAM>(&page), TRUE);
  POINTL corner{0, 0};
  WinMapWindowPoints(inOwner, book, &corner, 1);
  EXPECT_EQ(corner.x, page.xLeft) << "the top page's window at the page area's corner";
  EXPECT_EQ(corner.y, page.yBottom);
  EXPECT_TRUE(WinIsWindowVisible(inOwner));
  EXPECT_EQ(WinWindowFromPoint(owner, &corner, TRUE), inOwner) << "the pointer finds it";

  WinSendMsg(book, BKM_SETPAGEWINDOWHWND, first, other);
  EXPECT_EQ(WinQueryWindow(inOwner, QW_PARENT), owner) << "replaced, the window goes back";
  EXPECT_FALSE(WinIsWindowVisible(inOwner));
  EXPECT_EQ(WinQueryWindow(other, QW_PARENT), area);
  WinSendMsg(book, BKM_DELETEPAGE, first, BKA_SINGLE);
  EXPECT_EQ(WinQueryWindow(other, QW_PARENT), owner) << "its page deleted, the window goes back";
  WinSendMsg(book, BKM_DELETEPAGE, 0, BKA_ALL);
  EXPECT_EQ(WinQueryWindow(inBook, QW_PARENT), book);
  WinDestroyWindow(owner);
}

}  // namespace
