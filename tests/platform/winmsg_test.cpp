// Message order on one thread: create, destroy, send, post, broadcast,
// subclassing, and exceptions passing through the window system.
#include "winfixture.hpp"

#include <stdexcept>

using namespace wintest;
using nexa::sim::readSpy;
using nexa::sim::startSpy;
using nexa::sim::stopSpy;

namespace {

class Messages : public WinTest {};

// The handler goes on window 0, which stands for any Probe window here, because WM_CREATE arrives
// inside WinCreateWindow, before the test has a handle to attach a handler to.
TEST_F(Messages, CreateSendsCreateWithTheArgumentsAndTheWindowAlreadyLinked)
{
  HWND parent = make();
  int controlData = 5;
  CREATESTRUCT seen{};
  HWND parentDuringCreate = 0;
  Probe::on(0, [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_CREATE) {
      // Copied while the message is being handled, because the expectations run only after
      // WinCreateWindow has returned.
      seen = *reinterpret_cast<CREATESTRUCT*>(mp2);
      // Asked from inside WM_CREATE, so a parent linked only after the message returned would show
      // up as a mismatch.
      parentDuringCreate = WinQueryWindow(h, QW_PARENT);
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
  });
  startSpy(0);
  HWND child = WinCreateWindow(parent, "Probe", "text", WS_VISIBLE, 1, 2, 3, 4, 0, HWND_TOP, 7,
                               &controlData, nullptr);
  auto log = stopSpy(0);

  // The control data pointer comes through as mp1; the creation arguments come through mp2 and are
  // checked by way of the copy.
  expectSequence(log, {{child, WM_CREATE, reinterpret_cast<MPARAM>(&controlData)}});
  EXPECT_TRUE(log[0].sent);
  EXPECT_EQ(parentDuringCreate, parent);
  EXPECT_EQ(seen.id, 7u);
  EXPECT_EQ(seen.hwndParent, parent);
  EXPECT_EQ(seen.flStyle, WS_VISIBLE);
  EXPECT_EQ(seen.x, 1);
  EXPECT_EQ(seen.cy, 4);
  EXPECT_STREQ(seen.pszText, "text");
  EXPECT_EQ(WinQueryWindowUShort(child, QWS_ID), 7u);
}

TEST_F(Messages, CreateRefusedByTheWindowDestroysItAndFails)
{
  // Answers 1 to WM_CREATE, which refuses the window, and 0 to everything else, WM_DESTROY
  // included.
  Probe::on(0, [](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT { return msg == WM_CREATE; });
  ULONG before = nexa::sim::liveWindowCount();
  startSpy(0);
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "Probe", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr,
                            nullptr),
            0u);
  auto log = stopSpy(0);

  // The size must hold before log[0] is read. The failed call returned 0, so the log is the only
  // place where the short-lived window's handle can be found.
  ASSERT_EQ(log.size(), 2u);
  expectSequence(log, {{log[0].window, WM_CREATE}, {log[0].window, WM_DESTROY, 0, 0}});
  EXPECT_EQ(lastError(), PMERR_CREATE_REFUSED);
  EXPECT_EQ(nexa::sim::liveWindowCount(), before);
  EXPECT_FALSE(WinIsWindow(0, log[0].window));
}

// Owned windows go first, while their owner and its children are whole;
// then the window hears of its end, and its children go after it.
TEST_F(Messages, DestroyTellsOwnedWindowsFirstThenTheWindowThenItsChildren)
{
  HWND parent = make();
  HWND first = make(parent);
  HWND grandchild = make(first);
  HWND second = make(parent);
  // The second argument is the owner: this window is a child of the desktop and hangs on parent by
  // ownership alone.
  HWND owned = make(HWND_DESKTOP, parent);
  // Neither child nor owned, so it has to outlive the destruction of parent.
  HWND stranger = make();
  bool parentStillAWindow = false;
  HWND frontChildDuringDestroy = 0;
  Probe::on(parent, [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_DESTROY) {
      parentStillAWindow = WinIsWindow(0, h);
      // Asked during parent's own WM_DESTROY: the front child must still be linked, which shows
      // that the children go after the message and not before it.
      frontChildDuringDestroy = WinQueryWindow(h, QW_TOP);
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
  });

  startSpy(0);
  EXPECT_TRUE(WinDestroyWindow(parent));
  // Children follow depth first and front to back: first, then its own child grandchild, then
  // second. make() puts later siblings behind earlier ones, so first is the front child.
  expectSequence(stopSpy(0), {{owned, WM_DESTROY, 0, 0},
                              {parent, WM_DESTROY, 0, 0},
                              {first, WM_DESTROY, 0, 0},
                              {grandchild, WM_DESTROY, 0, 0},
                              {second, WM_DESTROY, 0, 0}});
  EXPECT_TRUE(parentStillAWindow);
  EXPECT_EQ(frontChildDuringDestroy, first);
  for (HWND h : {parent, first, grandchild, second, owned})
    EXPECT_FALSE(WinIsWindow(0, h));
  EXPECT_TRUE(WinIsWindow(0, stranger));
  // Five of the six windows are gone and stranger is the one left; the desktop is not counted.
  EXPECT_EQ(nexa::sim::liveWindowCount(), 1u);
}

TEST_F(Messages, SendCallsTheProcedureAtOnceAndNestedSendsFollowInOrder)
{
  HWND a = make();
  HWND b = make();
  // With mp1 = 1, a sends 2 to b, b answers 2 * 2 = 4, and a adds 100, giving 104. The sum only
  // comes out if the inner send has finished before the outer one returns.
  Probe::on(a, [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_USER)
      return WinSendMsg(b, WM_USER + 1, mp1 + 1, 0) + 100;
    return WinDefWindowProc(h, msg, mp1, mp2);
  });
  Probe::on(b, [](HWND, ULONG, MPARAM mp1, MPARAM) -> MRESULT { return mp1 * 2; });

  startSpy(0);
  EXPECT_EQ(WinSendMsg(a, WM_USER, 1, 2), 104u);
  auto log = stopSpy(0);
  // Entries stand in the order the messages arrived, not the order in which the calls finished: a
  // is listed first although b answers first. The reply of each entry is that of its own call.
  expectSequence(log, {{a, WM_USER, 1, 2}, {b, WM_USER + 1, 2, 0}});
  EXPECT_EQ(log[0].reply, 104u);
  EXPECT_EQ(log[1].reply, 4u);
  EXPECT_TRUE(log[0].sent);
  EXPECT_EQ(log[0].from, nexa::detail::currentThread().tid);
}

TEST_F(Messages, PostsArriveInOrderThroughGetAndDispatch)
{
  HWND a = make();
  HWND b = make();
  // Each window has its own recording, so the checks show the order within a and the delivery to
  // b, but not how the two interleave.
  startSpy(a);
  startSpy(b);
  ASSERT_TRUE(WinPostMsg(a, WM_USER, 1, 0));
  ASSERT_TRUE(WinPostMsg(b, WM_USER, 2, 0));
  ASSERT_TRUE(WinPostMsg(a, WM_USER, 3, 0));
  EXPECT_TRUE(readSpy(a).empty()) << "nothing arrives before the loop runs";

  // The count is of messages taken from the queue: two for a and one for b.
  EXPECT_EQ(nexa::sim::pumpMessages(), 3u);
  auto log = stopSpy(a);
  expectSequence(log, {{a, WM_USER, 1, 0}, {a, WM_USER, 3, 0}});
  // The sent flag tells a message dispatched from the queue from one passed directly by
  // WinSendMsg.
  EXPECT_FALSE(log[0].sent);
  expectSequence(stopSpy(b), {{b, WM_USER, 2, 0}});
}

TEST_F(Messages, GetMsgAnswersFalseForQuitAndFillsItIn)
{
  // Window 0 puts the message into the calling thread's queue without a window. It is posted ahead
  // of WM_QUIT, so the first WinGetMsg has an ordinary message to answer TRUE for.
  WinPostMsg(0, WM_USER, 0, 0);
  WinPostQueueMsg(setup.hmq, WM_QUIT, 0, 42);
  QMSG qmsg{};
  EXPECT_TRUE(WinGetMsg(setup.hab, &qmsg, 0, 0, 0));
  EXPECT_EQ(qmsg.msg, WM_USER);
  // FALSE means that WM_QUIT was taken, not that nothing was read: qmsg is filled in as for other
  // messages, with the 42 in mp2.
  EXPECT_FALSE(WinGetMsg(setup.hab, &qmsg, 0, 0, 0));
  EXPECT_EQ(qmsg.msg, WM_QUIT);
  EXPECT_EQ(qmsg.mp2, 42u);
  EXPECT_EQ(qmsg.hwnd, 0u);
}

TEST_F(Messages, PeekAndGetFilterByWindowAndMessageRange)
{
  HWND parent = make();
  HWND child = make(parent);
  HWND other = make();
  // The mp1 values 1, 2 and 3 number the messages in posting order, so each check below can tell
  // which one was picked.
  WinPostMsg(other, WM_USER, 1, 0);
  WinPostMsg(child, WM_USER + 5, 2, 0);
  WinPostMsg(parent, WM_USER + 9, 3, 0);
  QMSG qmsg{};

  // Window filter: the window and its descendants.
  ASSERT_TRUE(WinPeekMsg(0, &qmsg, parent, 0, 0, PM_NOREMOVE));
  // The message for other is the oldest but lies outside parent's tree; of the remaining two, the
  // child's was posted first. PM_NOREMOVE leaves all three queued for the next steps.
  EXPECT_EQ(qmsg.hwnd, child);
  // Range, and "outside a range" when first > last.
  ASSERT_TRUE(WinPeekMsg(0, &qmsg, 0, WM_USER + 9, WM_USER + 9, PM_NOREMOVE));
  EXPECT_EQ(qmsg.mp1, 3u);
  // With first = WM_USER+6 above last = WM_USER+4, messages up to +4 or from +6 on are accepted
  // and only +5 is left out. WM_USER and WM_USER+9 are therefore taken in turn, and the third peek
  // finds nothing.
  ASSERT_TRUE(WinPeekMsg(0, &qmsg, 0, WM_USER + 6, WM_USER + 4, PM_REMOVE));
  EXPECT_EQ(qmsg.mp1, 1u) << "WM_USER lies outside WM_USER+5..WM_USER+5";
  ASSERT_TRUE(WinPeekMsg(0, &qmsg, 0, WM_USER + 6, WM_USER + 4, PM_REMOVE));
  EXPECT_EQ(qmsg.mp1, 3u);
  EXPECT_FALSE(WinPeekMsg(0, &qmsg, 0, WM_USER + 6, WM_USER + 4, PM_REMOVE));
  // Without a filter, the child's WM_USER+5 that the peeks passed over comes out: filtering does
  // not drop messages.
  EXPECT_TRUE(WinGetMsg(0, &qmsg, 0, 0, 0));
  EXPECT_EQ(qmsg.mp1, 2u);
}

TEST_F(Messages, BroadcastReachesChildrenDescendantsOrFramesAsAsked)
{
  HWND parent = make();
  HWND first = make(parent);
  HWND grandchild = make(first);
  // Placed behind first, so the walk from front to back reaches first and everything below it
  // before this frame.
  HWND frame = make(parent, 0, 0, HWND_BOTTOM, WC_FRAME);
  HWND frameGrandchild = make(first, 0, 0, HWND_BOTTOM, WC_FRAME);

  // The parent itself is in none of the lists. With frames and descendants combined,
  // frameGrandchild is reached although first, its parent, is not a frame: a window left out does
  // not cut off its children.
  struct Case {
    ULONG flags;
    std::vector<HWND> reached;
  } cases[] = {
      {BMSG_SEND, {first, frame}},
      {BMSG_SEND | BMSG_DESCENDANTS, {first, grandchild, frameGrandchild, frame}},
      {BMSG_SEND | BMSG_FRAMEONLY, {frame}},
      {BMSG_SEND | BMSG_FRAMEONLY | BMSG_DESCENDANTS, {frameGrandchild, frame}},
      {BMSG_POST | BMSG_DESCENDANTS, {first, grandchild, frameGrandchild, frame}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("flags " + std::to_string(c.flags));
    startSpy(0);
    ASSERT_TRUE(WinBroadcastMsg(parent, WM_USER, 1, 2, c.flags));
    // Posted messages reach the windows only when the queue is run, so this must happen before the
    // log is read.
    if (!(c.flags & BMSG_SEND))
      nexa::sim::pumpMessages();
    std::vector<Expect> want;
    for (HWND h : c.reached)
      want.push_back({h, WM_USER, 1, 2});
    auto log = stopSpy(0);
    expectSequence(log, want);
    for (auto& m : log)
      EXPECT_EQ(m.sent, (c.flags & BMSG_SEND) != 0);
  }
}

TEST_F(Messages, BroadcastToAllQueuesPostsAWindowlessMessage)
{
  // Posted to queues and not to a window: the calling thread's own queue gets a copy, with hwnd 0.
  ASSERT_TRUE(WinBroadcastMsg(0, WM_USER + 3, 7, 8, BMSG_POSTQUEUE));
  QMSG qmsg{};
  ASSERT_TRUE(WinPeekMsg(0, &qmsg, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(qmsg.hwnd, 0u);
  EXPECT_EQ(qmsg.msg, WM_USER + 3);
  EXPECT_EQ(qmsg.mp1, 7u);
}

MRESULT doubling(HWND, ULONG, MPARAM mp1, MPARAM)
{
  return mp1 * 2;
}

// A window procedure is a plain function pointer and cannot capture, so addingOne finds the
// procedure it replaced here. It must be set before the subclassed window gets a message, or the
// call goes through null.
PFNWP previousProc = nullptr;
MRESULT addingOne(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return previousProc(h, msg, mp1, mp2) + 1;
}

TEST_F(Messages, SubclassingReplacesTheProcedureAndRestoringBringsItBack)
{
  ASSERT_TRUE(WinRegisterClass(0, "Doubling", doubling, 0, 0));
  HWND h = make(HWND_DESKTOP, 0, 0, HWND_TOP, "Doubling");
  startSpy(h);
  previousProc = WinSubclassWindow(h, addingOne);
  EXPECT_EQ(previousProc, &doubling);
  EXPECT_EQ(WinQueryWindowPtr(h, QWP_PFNWP), reinterpret_cast<PVOID>(&addingOne));
  // addingOne calls doubling first: 5 * 2 = 10, then adds 1. Once doubling is restored, the same
  // send answers 10.
  EXPECT_EQ(WinSendMsg(h, WM_USER, 5, 0), 11u);
  // The answer is the procedure just replaced, which makes subclassing undoable in reverse order.
  EXPECT_EQ(WinSubclassWindow(h, previousProc), &addingOne);
  EXPECT_EQ(WinSendMsg(h, WM_USER, 5, 0), 10u);
  auto log = stopSpy(h);
  // One entry for each send, even though two procedures ran for the first: the spy records
  // messages to the window, not calls down the chain.
  expectSequence(log, {{h, WM_USER, 5, 0}, {h, WM_USER, 5, 0}});
  EXPECT_EQ(log[0].reply, 11u);
  EXPECT_EQ(log[1].reply, 10u);
  EXPECT_EQ(WinSubclassWindow(h, nullptr), nullptr);
  EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER);
}

TEST_F(Messages, DefaultCloseOfATopLevelWindowPostsQuit)
{
  HWND top = make();
  HWND child = make(top);
  WinSendMsg(child, WM_CLOSE, 0, 0);
  QMSG qmsg{};
  EXPECT_FALSE(WinPeekMsg(0, &qmsg, 0, 0, 0, PM_NOREMOVE)) << "a child's close posts nothing";
  // The default answer to SC_CLOSE posts WM_CLOSE rather than sending it, so the message has to be
  // fetched and dispatched before the window can react.
  WinSendMsg(top, WM_SYSCOMMAND, SC_CLOSE, 0);
  ASSERT_TRUE(WinGetMsg(0, &qmsg, 0, 0, 0));
  EXPECT_EQ(qmsg.msg, WM_CLOSE);
  EXPECT_EQ(qmsg.hwnd, top);
  // Runs the default handling of WM_CLOSE, which for a top-level window posts WM_QUIT; the next
  // WinGetMsg therefore answers FALSE.
  WinDispatchMsg(0, &qmsg);
  EXPECT_FALSE(WinGetMsg(0, &qmsg, 0, 0, 0));
  EXPECT_EQ(qmsg.msg, WM_QUIT);
  EXPECT_EQ(qmsg.mp2, 0u);
}

// ---- Exceptions pass through ----

struct ProcFailure : std::runtime_error {
  // A type of its own lets EXPECT_THROW tell this exception from one that was wrapped or replaced
  // on the way out.
  ProcFailure() : std::runtime_error("from a window procedure") {}
};

TEST_F(Messages, ExceptionsPassUnchangedThroughSendAndDispatch)
{
  HWND h = make();
  // Throws for WM_USER alone; the 7 for other messages shows later that the procedure is still
  // being called.
  Probe::on(h, [](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg == WM_USER)
      throw ProcFailure();
    return 7;
  });
  startSpy(h);
  EXPECT_THROW(WinSendMsg(h, WM_USER, 0, 0), ProcFailure);
  WinPostMsg(h, WM_USER, 0, 0);
  QMSG qmsg{};
  ASSERT_TRUE(WinGetMsg(0, &qmsg, 0, 0, 0));
  EXPECT_THROW(WinDispatchMsg(0, &qmsg), ProcFailure);
  EXPECT_EQ(WinSendMsg(h, WM_USER + 1, 0, 0), 7u) << "the window works on";
  auto log = stopSpy(h);
  // Three entries in order: the send that threw, the dispatch that threw and the send that
  // answered 7. A call left by an exception is still logged, with threw set.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_TRUE(log[0].threw);
  EXPECT_TRUE(log[1].threw);
  EXPECT_FALSE(log[2].threw);
}

TEST_F(Messages, AnExceptionFromCreateLeavesNoWindow)
{
  Probe::on(0, [](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg == WM_CREATE)
      throw ProcFailure();
    return 0;
  });
  ULONG before = nexa::sim::liveWindowCount();
  // Unlike a refusal, which returns 0, the exception reaches the caller itself, so no handle is
  // returned; the window count has to show that nothing stayed behind.
  EXPECT_THROW(WinCreateWindow(HWND_DESKTOP, "Probe", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr,
                               nullptr),
               ProcFailure);
  EXPECT_EQ(nexa::sim::liveWindowCount(), before);
}

TEST_F(Messages, AnExceptionFromDestroyPassesAfterTheWholeTreeIsGone)
{
  HWND parent = make();
  HWND child = make(parent);
  HWND owned = make(HWND_DESKTOP, parent);
  Probe::on(parent, [](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg == WM_DESTROY)
      throw ProcFailure();
    return 0;
  });
  startSpy(0);
  EXPECT_THROW(WinDestroyWindow(parent), ProcFailure);
  // The order is the same as without an exception. The child gets its WM_DESTROY after parent's
  // handler has thrown, so the exception is held back until the tree is finished.
  expectSequence(stopSpy(0), {{owned, WM_DESTROY}, {parent, WM_DESTROY}, {child, WM_DESTROY}});
  for (HWND h : {parent, child, owned})
    EXPECT_FALSE(WinIsWindow(0, h));
  EXPECT_EQ(nexa::sim::liveWindowCount(), 0u);
}

}  // namespace

namespace {

class RefusedMessages : public WinTest {
protected:
  HWND scrollBar()
  {
    HWND h = WinCreateWindow(HWND_DESKTOP, WC_SCROLLBAR, "", 0, 0, 0, 100, 20, 0, HWND_TOP, 1,
                             nullptr, nullptr);
    EXPECT_NE(h, 0u);
    // Position 7 in the range 0 to 100: mp2 carries the lower limit in its low half and the upper
    // limit in its high half. The tests recognise a real answer from the scroll bar by the 7.
    WinSendMsg(h, SBM_SETSCROLLBAR, MPARAM{7}, MPARAM{100} << 16);
    return h;
  }
  // The WC_ constants are numbers carried in a pointer type, not text to be read. Going through
  // uintptr_t allows the narrowing to ULONG where pointers are wider.
  static ULONG classId(PCSZ cls) { return static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(cls)); }
};

TEST_F(RefusedMessages, TheNextMatchingSendAnswersTheReplyAndErrorWithoutReachingTheClass)
{
  HWND h = scrollBar();
  // The reply has all bits set, which the scroll bar's own answer of 7 cannot be mistaken for.
  nexa::sim::refuseNextMessage(classId(WC_SCROLLBAR), SBM_QUERYPOS, ~MRESULT{0},
                               PMERR_INVALID_PARAMETER);
  startSpy(h);
  EXPECT_EQ(WinSendMsg(h, SBM_QUERYPOS, 0, 0), ~MRESULT{0});
  EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER & 0xFFFFu);
  // The refused message is not logged at all, so after the second query the log holds one entry,
  // not two.
  EXPECT_TRUE(readSpy(h).empty());
  // Used once: the next query reaches the scroll bar again.
  EXPECT_EQ(WinSendMsg(h, SBM_QUERYPOS, 0, 0), 7u);
  EXPECT_EQ(stopSpy(h).size(), 1u);
}

TEST_F(RefusedMessages, OtherClassesAndMessagesAreNotRefused)
{
  HWND h = scrollBar();
  // One refusal matches the message but not the class, the other the class but not the message.
  // The query must pass both.
  nexa::sim::refuseNextMessage(classId(WC_BUTTON), SBM_QUERYPOS, 0, PMERR_INVALID_PARAMETER);
  nexa::sim::refuseNextMessage(classId(WC_SCROLLBAR), SBM_SETPOS, 0, PMERR_INVALID_PARAMETER);
  EXPECT_EQ(WinSendMsg(h, SBM_QUERYPOS, 0, 0), 7u);
  // The SBM_SETPOS refusal has not been used up by the query; left in place, it would answer the
  // next send with 0.
  nexa::sim::clearRefusals();
  EXPECT_NE(WinSendMsg(h, SBM_SETPOS, MPARAM{3}, 0), 0u);
  EXPECT_EQ(WinSendMsg(h, SBM_QUERYPOS, 0, 0), 3u);
}

}  // namespace
