// Resize events and the window-position records they read.
#include "evtfix.hpp"

#include <isizeevt.hpp>
#include <iswp.hpp>

using namespace evtfix;

namespace {

class Resizing : public EventTest {};

TEST_F(Resizing, TheDefaultProcedureRunsOnceAndBothRecordsAreRead)
{
  IWindow& window = makeWindow();
  struct Sizes : IResizeHandler {
    ISize newer, older;
    int calls = 0;
    Boolean answer = true;
    Boolean windowResize(IResizeEvent& event) override
    {
      ++calls;
      newer = event.newSize();
      older = event.oldSize();
      event.setResult(0x66);
      return answer;
    }
  } sizes;
  sizes.handleEventsFor(&window);
  WinSetWindowPos(window.handle(), 0, 0, 0, 100, 100, SWP_SIZE);  // the same size
  EXPECT_EQ(sizes.newer, ISize(100, 100));
  EXPECT_EQ(sizes.older, ISize(100, 100));
  WinSetWindowPos(window.handle(), 0, 0, 0, 40, 30, SWP_SIZE);
  EXPECT_EQ(sizes.newer, ISize(40, 30));
  EXPECT_EQ(sizes.older, ISize(100, 100));
  WinSetWindowPos(window.handle(), 0, 5, 5, 0, 0, SWP_MOVE);
  EXPECT_EQ(sizes.calls, 2) << "a pure move builds no resize event";

  // The reply is the resize event's result after the default procedure ran
  // once: the spy sees the message once, and the window procedure does not
  // call the default procedure again.
  SWP records[2] = {{SWP_SIZE, 1, 1, 0, 0, 0, 0, 0, 0}, {0, 2, 2, 0, 0, 0, 0, 0, 0}};
  EXPECT_EQ(WinSendMsg(window.handle(), WM_WINDOWPOSCHANGED, reinterpret_cast<MPARAM>(records), 0),
            0x66u);
  sizes.answer = false;
  EXPECT_EQ(WinSendMsg(window.handle(), WM_WINDOWPOSCHANGED, reinterpret_cast<MPARAM>(records), 0),
            0u)
      << "a false answer copies nothing";
  // A message without its records (posted by hand, or by another program)
  // is left to the default procedure, not read.
  const int before = sizes.calls;
  EXPECT_EQ(WinSendMsg(window.handle(), WM_WINDOWPOSCHANGED, 0, 0), 0u);
  EXPECT_EQ(sizes.calls, before);
  sizes.stopHandlingEventsFor(&window);
}

TEST_F(Resizing, PositionRecordViewsReadWriteAndFindByWindowId)
{
  IWindow& parent = makeWindow();
  HWND five = plainChild(parent.handle(), "EventTest", 5);
  HWND six = plainChild(parent.handle(), "EventTest", 6);
  SWP records[3] = {};
  records[0].hwnd = five;
  records[1].hwnd = six;
  records[2].hwnd = six;
  ISWPArray array(records, 3);
  array[1].setSize(ISize(7, 8)).setPosition(IPoint(1, 2));
  EXPECT_EQ(records[1].cx, 7);
  EXPECT_EQ(records[1].cy, 8);
  EXPECT_EQ(array[1].position(), IPoint(1, 2));
  EXPECT_EQ(array[1].windowHandle(), IWindowHandle(six));
  EXPECT_EQ(array.count(), 3u);
  EXPECT_EQ(array.indexOfId(6), 1u) << "the first record of that window";
  EXPECT_EQ(array.indexOfId(9), 3u) << "none: the count";
}

}  // namespace
