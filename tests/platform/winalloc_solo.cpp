// The path of an ordinary message allocates nothing: a same-thread send and
// a post followed by get and dispatch, once the queue has its size. Its own
// executable, as it replaces the global operator new to count allocations.
#include <gtest/gtest.h>
#include <nexa/win.h>

#include <allocount.hpp>

using allocount::allocations;

namespace {

MRESULT answerAtOnce(HWND, ULONG, MPARAM mp1, MPARAM)
{
  return mp1;
}

TEST(MessagePath, SendPostGetAndDispatchAllocateNothing)
{
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_TRUE(WinRegisterClass(hab, "Quick", answerAtOnce, 0, 0));
  HWND window = WinCreateWindow(HWND_DESKTOP, "Quick", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                                nullptr, nullptr);
  ASSERT_NE(window, 0u);
  QMSG qmsg;

  long before = allocations.load();
  for (MPARAM i = 0; i < 1000; ++i) {
    ASSERT_EQ(WinSendMsg(window, WM_USER, i, 0), i);
    ASSERT_TRUE(WinPostMsg(window, WM_USER, i, 0));
    ASSERT_TRUE(WinGetMsg(hab, &qmsg, 0, 0, 0));
    ASSERT_EQ(WinDispatchMsg(hab, &qmsg), i);
  }
  EXPECT_EQ(allocations.load() - before, 0);

  WinDestroyWindow(window);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

}  // namespace
