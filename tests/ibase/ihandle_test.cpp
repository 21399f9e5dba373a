// Event parameters and results, handle texts, and sending, posting and
// broadcasting through window handles.
#include <gtest/gtest.h>

#include "recwin.hpp"

#include <iexcept.hpp>
#include <ievtdata.hpp>
#include <ihandle.hpp>
#include <ithread.hpp>

#include <nexa/win.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

namespace {

struct ParameterCase {
  const char* name;
  IEventParameter1 value;
  unsigned long whole;
  unsigned short low, high;
  unsigned char byte1, byte2, byte3, byte4;
};

TEST(EventParameter, WholeHalvesAndBytes)
{
  const ParameterCase cases[] = {
      {"default", IEventParameter1(), 0, 0, 0, 0, 0, 0, 0},
      {"32-bit", IEventParameter1(0x12345678ul), 0x12345678ul, 0x5678, 0x1234, 0x78, 0x56, 0x34, 0x12},
      // A pointer-wide value is kept whole; halves and bytes read its low 32 bits.
      {"pointer-wide", IEventParameter1(0x123456789ABCDEF0ul), 0x123456789ABCDEF0ul, 0xDEF0, 0x9ABC,
       0xF0, 0xDE, 0xBC, 0x9A},
      {"from halves", IEventParameter1(0x1234, 0xABCD), 0xABCD1234ul, 0x1234, 0xABCD, 0x34, 0x12,
       0xCD, 0xAB},
      {"from low and two bytes", IEventParameter1(0x1234, 0x56, 0xF8), 0xF8561234ul, 0x1234, 0xF856,
       0x34, 0x12, 0x56, 0xF8},
  };
  for (const ParameterCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.value.asULong(), c.whole);
    EXPECT_EQ(c.value.lowNumber(), c.low);
    EXPECT_EQ(c.value.highNumber(), c.high);
    EXPECT_EQ(c.value.byte1(), c.byte1);
    EXPECT_EQ(c.value.byte2(), c.byte2);
    EXPECT_EQ(c.value.byte3(), c.byte3);
    EXPECT_EQ(c.value.byte4(), c.byte4);
  }
}

TEST(EventParameter, SecondParameterAndResultKeepAnAddress)
{
  int object = 0;
  auto address = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(&object));
  EXPECT_EQ(IEventParameter2(address).asULong(), address);
  EXPECT_EQ(IEventResult(address).asULong(), address);
  EXPECT_EQ(IEventParameter2(0xFFFF, 0x0001).asULong(), 0x1FFFFul);
  EXPECT_EQ(IEventResult().asULong(), 0ul);
}

TEST(Handle, Texts)
{
  EXPECT_EQ(std::string(IHandle(0).shortText()), "0");
  EXPECT_EQ(std::string(IWindowHandle(0xFFFFFFFFul).shortText()), "4294967295");
  std::string debug(IThreadId(42).debugText());
  EXPECT_EQ(debug.rfind("IHandle(", 0), 0u) << debug;
  EXPECT_NE(debug.find(",handle=42)"), std::string::npos) << debug;
  std::ostringstream stream;
  stream << IMessageQueueHandle(7);
  EXPECT_EQ(stream.str(), "7");
}

TEST(Handle, ProcessIdsCompareByValue)
{
  EXPECT_TRUE(IProcessId(5) == IProcessId(5));
  EXPECT_FALSE(IProcessId(5) != IProcessId(5));
  EXPECT_TRUE(IProcessId(5) != IProcessId(6));
}

class WindowHandleTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    IThread::current().initializeQW(0);
    recwin::registerClasses(IThread::current().anchorBlock());
    recwin::log().clear();
  }
  void TearDown() override { IThread::current().terminateQW(); }

  // Takes every message waiting in the queue and dispatches it.
  static void pump()
  {
    HAB hab = IThread::current().anchorBlock();
    QMSG message{};
    while (WinPeekMsg(hab, &message, 0, 0, 0, PM_REMOVE))
      WinDispatchMsg(hab, &message);
  }
};

TEST_F(WindowHandleTest, ValidityOfLiveDestroyedAndNullWindows)
{
  IWindowHandle window(recwin::create(HWND_DESKTOP));
  EXPECT_TRUE(window.isValid());
  WinDestroyWindow(window);
  EXPECT_FALSE(window.isValid());
  EXPECT_FALSE(IWindowHandle(0).isValid());
}

TEST_F(WindowHandleTest, SendReturnsThePointerWideReply)
{
  IWindowHandle window(recwin::create(HWND_DESKTOP));
  IEventResult reply = window.sendEvent(WM_USER + 99, 0x100000000ul, 0x23ul);
  EXPECT_EQ(reply.asULong(), 0x100000023ul);
  // A window that does not exist answers 0, and nothing is raised.
  WinDestroyWindow(window);
  EXPECT_EQ(window.sendEvent(WM_USER + 99, 1, 2).asULong(), 0ul);
}

TEST_F(WindowHandleTest, PostArrivesWithBothParameters)
{
  HWND hwnd = recwin::create(HWND_DESKTOP);
  IWindowHandle(hwnd).postEvent(WM_USER + 1, IEventParameter1(3, 4), 0x123456789ul);
  pump();
  const std::vector<recwin::Received> expected = {{hwnd, WM_USER + 1, 0x40003, 0x123456789ul}};
  EXPECT_EQ(recwin::taken(), expected);
}

TEST_F(WindowHandleTest, PostToADestroyedWindowRaisesWithTheWindowSystemsError)
{
  IWindowHandle window(recwin::create(HWND_DESKTOP));
  WinDestroyWindow(window);
  try {
    window.postEvent(WM_USER);
    FAIL() << "no exception";
  } catch (const IInvalidParameter& error) {
    EXPECT_EQ(error.errorId(), PMERR_INVALID_HWND);
    EXPECT_EQ(error.severity(), IException::recoverable);
    EXPECT_NE(std::string(error.text()).find("WinPostMsg"), std::string::npos) << error.text();
    ASSERT_EQ(error.locationCount(), 1u);
    EXPECT_STREQ(error.locationAtIndex(0)->fileName(), "ihandle");
  }
}

TEST_F(WindowHandleTest, BroadcastReachesTheSelectedWindows)
{
  // parent -> frame, plain -> frameBelowPlain
  HWND parent = recwin::create(HWND_DESKTOP);
  HWND frame = recwin::create(parent, recwin::frameClassName);
  HWND plain = recwin::create(parent);
  HWND frameBelowPlain = recwin::create(plain, recwin::frameClassName);

  struct Case {
    IWindowHandle::BroadcastTo to;
    std::vector<HWND> reached;
  };
  const Case cases[] = {
      {IWindowHandle::allDescendants, {frame, plain, frameBelowPlain}},
      {IWindowHandle::frameWindowsOnly, {frame}},
      {IWindowHandle::descendantFrames, {frame, frameBelowPlain}},
  };
  auto reachedWindows = [] {
    std::vector<HWND> windows;
    for (const recwin::Received& received : recwin::taken())
      windows.push_back(received.hwnd);
    std::sort(windows.begin(), windows.end());
    recwin::log().clear();
    return windows;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.to));
    std::vector<HWND> expected = c.reached;
    std::sort(expected.begin(), expected.end());

    IWindowHandle(parent).sendEvents(WM_USER + 2, 1, 2, c.to);
    EXPECT_EQ(reachedWindows(), expected) << "sent";

    IWindowHandle(parent).postEvents(WM_USER + 3, 1, 2, c.to);
    pump();
    EXPECT_EQ(reachedWindows(), expected) << "posted";
  }
}

TEST_F(WindowHandleTest, BroadcastFromADestroyedWindowRaises)
{
  IWindowHandle window(recwin::create(HWND_DESKTOP));
  WinDestroyWindow(window);
  EXPECT_THROW(window.sendEvents(WM_USER), IInvalidParameter);
  EXPECT_THROW(window.postEvents(WM_USER), IInvalidParameter);
}

TEST_F(WindowHandleTest, QueuePostArrivesWithoutAWindow)
{
  IMessageQueueHandle queue = IThread::current().messageQueue();
  queue.postEvent(WM_USER + 5, 1, 2);
  IMessageQueueHandle::postEvent(queue, WM_USER + 6, 3, 4);
  HAB hab = IThread::current().anchorBlock();
  QMSG message{};
  ASSERT_TRUE(WinPeekMsg(hab, &message, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.hwnd, 0u);
  EXPECT_EQ(message.msg, WM_USER + 5);
  ASSERT_TRUE(WinPeekMsg(hab, &message, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.msg, WM_USER + 6);
  EXPECT_EQ(message.mp2, 4u);
}

TEST_F(WindowHandleTest, QueuePostToAnUnknownQueueRaises)
{
  EXPECT_THROW(IMessageQueueHandle(0x7777).postEvent(WM_USER), IInvalidParameter);
}

}  // namespace
