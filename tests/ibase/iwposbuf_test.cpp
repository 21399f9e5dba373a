// The window position buffer against the records WinSetMultWindowPos gets:
// each changed child receives WM_WINDOWPOSCHANGED with the record carried out.
#include "wincorefix.hpp"

#include <iexcept.hpp>
#include <iwposbuf.hpp>

#include <nexa/sim.h>

#include <algorithm>
#include <cstring>

using namespace wincore;

namespace {

// Each test starts with a parent and two hidden children, and collects position requests for them
// in an IWindowPosBuffer. The helper apply() carries a buffer out while logging calls and spying
// on messages, and returns how often the window system was called and which records the children
// were told. The tests check that a buffer sends only what differs from the present state, merges
// requests for one child into one record, and keeps its records when the call fails.
class PositionBuffer : public WindowCore {
protected:
  void SetUp() override
  {
    WindowCore::SetUp();
    parent = std::make_unique<IWindow>(makeWindow());
    // A new child goes on top of its siblings, so the order of these two lines decides that first
    // starts behind second. The ordering cases depend on it.
    first = std::make_unique<IWindow>(makeWindow(parent->handle()));   // behind second
    second = std::make_unique<IWindow>(makeWindow(parent->handle()));  // each at (0,0) 10x10
  }
  void TearDown() override
  {
    second.reset();
    first.reset();
    parent.reset();
  }

  // Calls and records are counted apart, because one call can carry records for several children
  // and a buffer without changes makes no call.
  struct Applied {
    long calls = 0;               // WinSetMultWindowPos calls
    std::vector<SWP> records;     // the new records the windows were told
  };
  // Applies the buffer and collects what the window system was asked to do.
  Applied apply(IWindowPosBuffer& buffer)
  {
    Applied applied;
    // Window 0 spies on all windows, since a buffer may change more than one child.
    nexa::sim::startSpy(0);
    nexa::sim::startCallLog();
    buffer.apply();
    auto calls = nexa::sim::stopCallLog();
    auto got = nexa::sim::stopSpy(0);
    applied.calls = std::count_if(calls.begin(), calls.end(),
                                  [](const auto& c) { return c.name == "WinSetMultWindowPos"; });
    for (const auto& m : got) {
      if (m.msg != WM_WINDOWPOSCHANGED || m.record.size() < sizeof(SWP))
        continue;
      SWP swp;
      // The message holds the new record followed by the old one; copying a single SWP takes the
      // new one.
      std::memcpy(&swp, m.record.data(), sizeof swp);
      applied.records.push_back(swp);
    }
    return applied;
  }

  std::unique_ptr<IWindow> parent, first, second;
};

TEST_F(PositionBuffer, OnlyTheChangingPartsOfEachRequestAreSent)
{
  struct Case {
    const char* what;
    std::function<void(IWindowPosBuffer&)> requests;
    // Also the number of records expected, as each row changes at most one child.
    long calls;
    ULONG flags;  // of the one record sent
  } cases[] = {
      {"empty", [](IWindowPosBuffer&) {}, 0, 0},
      {"unchanged", [&](IWindowPosBuffer& b) { b.moveTo(first.get(), IPoint(0, 0)).sizeTo(first.get(), ISize(10, 10)); }, 0, 0},
      {"move only", [&](IWindowPosBuffer& b) { b.moveTo(first.get(), IPoint(5, 5)).sizeTo(first.get(), ISize(10, 10)); },
       1, SWP_MOVE | SWP_NOADJUST},
      {"size only", [&](IWindowPosBuffer& b) { b.moveSizeTo(first.get(), IRectangle(5, 5, 25, 35)); },
       1, SWP_SIZE | SWP_NOADJUST},
      {"show then hide of a hidden child", [&](IWindowPosBuffer& b) { b.show(first.get()).hide(first.get()); }, 0, 0},
      {"hide then show", [&](IWindowPosBuffer& b) { b.hide(first->handle()).show(first->handle()); }, 1, SWP_SHOW},
      {"to the top", [&](IWindowPosBuffer& b) { b.orderAsFirst(first.get()); }, 1, SWP_ZORDER},
      {"already on top", [&](IWindowPosBuffer& b) { b.orderAsFirst(first.get()); }, 0, 0},
      {"behind a sibling", [&](IWindowPosBuffer& b) { b.orderAfter(first.get(), second.get()); }, 1, SWP_ZORDER},
  };
  // The children keep their state from row to row. The move leaves first at (5, 5), so the next
  // row's rectangle (5, 5, 25, 35) has the same origin and sends only a size, 20 by 30. In the
  // same way the second orderAsFirst() finds the child on top already and sends nothing.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    IWindowPosBuffer buffer(parent.get());
    k.requests(buffer);
    Applied applied = apply(buffer);
    EXPECT_EQ(applied.calls, k.calls);
    // Stops the test here when the count is wrong, before records[0] is read.
    ASSERT_EQ(applied.records.size(), size_t(k.calls));
    if (k.calls) {
      EXPECT_EQ(applied.records[0].fl, k.flags);
      EXPECT_EQ(applied.records[0].hwnd, first->handle());
    }
    EXPECT_EQ(apply(buffer).calls, 0) << "applied: the buffer is empty";
  }
  EXPECT_EQ(first->rect(), IRectangle(5, 5, 25, 35));
  EXPECT_EQ(WinQueryWindowULong(first->handle(), QWL_STYLE) & WS_VISIBLE, WS_VISIBLE);
  // The last row put first directly behind second, so it is the next window after it.
  EXPECT_EQ(WinQueryWindow(second->handle(), QW_NEXT), first->handle());
}

TEST_F(PositionBuffer, RequestsForOneChildAccumulate)
{
  IWindowPosBuffer sizedFirst(parent.get()), movedFirst(parent.get());
  sizedFirst.sizeTo(first.get(), ISize(4, 6)).moveTo(first.get(), IPoint(2, 3));
  movedFirst.moveTo(first.get(), IPoint(2, 3)).sizeTo(first.get(), ISize(4, 6));
  // The order of the two requests must not matter: either way origin (2, 3) and size 4 by 6 give
  // the corners (6, 9).
  for (IWindowPosBuffer* buffer : {&sizedFirst, &movedFirst}) {
    EXPECT_EQ(buffer->position(first.get()), IPoint(2, 3));
    EXPECT_EQ(buffer->size(first.get()), ISize(4, 6));
    EXPECT_EQ(buffer->rect(first.get()), IRectangle(2, 3, 6, 9));
  }
  IWindowPosBuffer sizedOnly(parent.get());
  sizedOnly.sizeTo(second->handle(), ISize(50, 60));
  EXPECT_EQ(sizedOnly.position(second.get()), IPoint(0, 0)) << "not moved: where it is now";
  EXPECT_EQ(sizedOnly.size(second.get()), ISize(50, 60));
  EXPECT_EQ(sizedOnly.size(first.get()), ISize(10, 10)) << "no record: its present size";

  // Copied before the original is applied, so it still holds the same requests. By the time it is
  // applied itself, the child is already where they want it, and no call is made.
  IWindowPosBuffer copy(sizedFirst);
  Applied applied = apply(sizedFirst);
  ASSERT_EQ(applied.records.size(), 1u);
  EXPECT_EQ(applied.records[0].x, 2);
  EXPECT_EQ(applied.records[0].cy, 6);
  EXPECT_EQ(apply(copy).calls, 0) << "the copy's records are its own; nothing left to change";

  IWindowPosBuffer both(parent.get());
  both.moveTo(first.get(), IPoint(30, 30)).moveTo(second.get(), IPoint(40, 40));
  applied = apply(both);
  EXPECT_EQ(applied.calls, 1) << "one call for all children";
  EXPECT_EQ(applied.records.size(), 2u);
}

TEST_F(PositionBuffer, AFailedApplicationKeepsTheRecords)
{
  IWindowPosBuffer buffer(parent.get());
  HWND gone = makeWindow(parent->handle());
  buffer.moveTo(first.get(), IPoint(9, 9)).moveTo(IWindowHandle(gone), IPoint(1, 1));
  // Destroyed only after its request was taken, so that the failure comes from apply() and not
  // from moveTo().
  WinDestroyWindow(gone);
  try {
    buffer.apply();
    ADD_FAILURE() << "a destroyed child makes the call fail";
  } catch (const IInvalidParameter& error) {
    EXPECT_EQ(error.severity(), IException::unrecoverable);
    EXPECT_NE(IString(error.text()).indexOf("WinSetMultWindowPos"), 0u);
  }
  // The good request for first is not carried out either: one bad child stops the whole call.
  EXPECT_EQ(first->position(), IPoint(0, 0)) << "nothing was moved";
  EXPECT_EQ(buffer.position(first.get()), IPoint(9, 9)) << "the records stay";
  // Because the records stay, a second attempt includes the destroyed child again and fails the
  // same way.
  EXPECT_THROW(buffer.apply(), IInvalidParameter);

  EXPECT_THROW(IWindowPosBuffer(nullptr), IInvalidParameter);
  // The cast is needed because moveTo() takes either a window or a handle.
  EXPECT_THROW(buffer.moveTo(static_cast<IWindow*>(nullptr), IPoint()), IInvalidParameter);
  EXPECT_THROW(buffer.orderAfter(first.get(), nullptr), IInvalidParameter);
  EXPECT_THROW(buffer.position(nullptr), IInvalidParameter);
}

}  // namespace
