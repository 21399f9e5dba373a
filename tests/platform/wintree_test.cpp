// Windows, classes, queues and handles: the tree, window words, texts,
// enumeration, stale handles and the errors of failing calls.
#include "winfixture.hpp"

#include <nexa/sim.h>

#include <cstring>
#include <set>

using namespace wintest;

namespace {

class Windows : public WinTest {};

TEST_F(Windows, AStaleHandleNeverNamesALaterWindow)
{
  std::set<HWND> seen;
  HWND first = make();
  seen.insert(first);
  // Left in the queue on purpose, so the peek after the destroy can show that it was removed.
  WinPostMsg(first, WM_USER, 0, 0);
  ASSERT_TRUE(WinDestroyWindow(first));
  QMSG qmsg{};
  EXPECT_FALSE(WinPeekMsg(0, &qmsg, 0, 0, 0, PM_NOREMOVE)) << "its posted message went with it";

  for (int i = 0; i < 2000; ++i) {  // slots are reused: generations keep handles apart
    HWND h = make();
    // The set remembers each handle given out so far, and insert reports false for one it already
    // holds.
    EXPECT_TRUE(seen.insert(h).second) << "handle reused: " << h;
    EXPECT_TRUE(WinDestroyWindow(h));
  }
  // This window stays alive during the stale calls below, so a call that took the old handle for a
  // current one could be caught changing it.
  HWND later = make();
  EXPECT_NE(later, first);
  EXPECT_FALSE(WinIsWindow(0, first));
  EXPECT_EQ(lastError(), PMERR_INVALID_HWND);

  struct Call {
    const char* name;
    bool failed;
  } calls[] = {
      {"WinPostMsg", !WinPostMsg(first, WM_USER, 0, 0)},
      {"WinSendMsg", WinSendMsg(first, WM_USER, 0, 0) == 0},
      {"WinDestroyWindow", !WinDestroyWindow(first)},
      {"WinSetWindowText", !WinSetWindowText(first, "x")},
      {"WinQueryWindow", WinQueryWindow(first, QW_PARENT) == 0},
      {"WinSubclassWindow", WinSubclassWindow(first, WinDefWindowProc) == nullptr},
      {"WinSetWindowULong", !WinSetWindowULong(first, QWL_STYLE, 1)},
  };
  for (const Call& call : calls)
    EXPECT_TRUE(call.failed) << call.name;
  // Posts once more so that the error checked next comes from a known call, not from whichever of
  // the calls above set it last.
  WinPostMsg(first, WM_USER, 0, 0);
  EXPECT_EQ(lastError(), PMERR_INVALID_HWND);
  // WinSetWindowULong above tried to set the style to 1 through the stale handle.
  EXPECT_EQ(WinQueryWindowULong(later, QWL_STYLE), 0u) << "the later window is untouched";
}

TEST_F(Windows, TreeLinksFollowTheZOrderPositionsGiven)
{
  HWND parent = make();
  HWND a = make(parent, 0, 1, HWND_TOP);
  HWND b = make(parent, 0, 2, HWND_TOP);     // in front of a
  HWND c = make(parent, 0, 3, HWND_BOTTOM);  // behind all
  HWND d = make(parent, 0, 2, b);            // right behind b
  // Front to back the children now stand b, d, a, c. First a, then b in front of it, c behind
  // both, and d put in directly behind b. The links below walk this order, with 0 at either end.
  struct Link {
    HWND from;
    LONG code;
    HWND to;
  } links[] = {
      {parent, QW_TOP, b},    {parent, QW_BOTTOM, c}, {b, QW_NEXT, d},     {d, QW_NEXT, a},
      {a, QW_NEXT, c},        {c, QW_NEXT, 0},        {b, QW_PREV, 0},     {a, QW_PREV, d},
      {a, QW_PARENT, parent}, {parent, QW_PARENT, HWND_DESKTOP},         {a, QW_OWNER, 0},
  };
  for (const Link& link : links)
    EXPECT_EQ(WinQueryWindow(link.from, link.code), link.to) << link.from << " code " << link.code;
  EXPECT_EQ(WinWindowFromID(parent, 2), b) << "the front-most of two with the same id";
  EXPECT_EQ(WinWindowFromID(parent, 9), 0u);
  // The error record also carries a severity, so ERRORIDERROR takes out the error number before
  // comparing.
  EXPECT_EQ(ERRORIDERROR(nexa::sim::pendingWinError()), PMERR_ID_NOT_FOUND) << "an id no child has";

  HENUM henum = WinBeginEnumWindows(parent);
  ASSERT_NE(henum, 0u);
  // Destroyed between the start of the enumeration and its first step, so the enumeration must
  // cope with a child that is gone before its turn.
  WinDestroyWindow(a);
  std::vector<HWND> order;
  while (HWND h = WinGetNextWindow(henum))
    order.push_back(h);
  EXPECT_EQ(order, (std::vector<HWND>{b, d, c})) << "front first, destroyed windows skipped";
  EXPECT_TRUE(WinEndEnumWindows(henum));
  // Ending it made the handle invalid, so a second end is refused.
  EXPECT_FALSE(WinEndEnumWindows(henum));
  EXPECT_EQ(lastError(), PMERR_INVALID_HENUM);
}

TEST_F(Windows, ParentAndOwnerChangeWithoutLoops)
{
  HWND a = make();
  HWND b = make(a);
  HWND c = make(b);
  // The chain is a over b over c; putting a under c would close it into a ring that no walk up the
  // parents could leave.
  EXPECT_FALSE(WinSetParent(a, c, FALSE)) << "a window cannot go under its own descendant";
  EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER);
  EXPECT_TRUE(WinSetParent(c, HWND_OBJECT, FALSE));
  EXPECT_EQ(WinQueryWindow(c, QW_PARENT), HWND_OBJECT);
  // c was the only child of b, so its move must also have unlinked it from the old parent's list.
  EXPECT_EQ(WinQueryWindow(b, QW_TOP), 0u);

  EXPECT_TRUE(WinSetOwner(c, a));
  EXPECT_EQ(WinQueryWindow(c, QW_OWNER), a);
  EXPECT_TRUE(WinSetOwner(c, HWND_DESKTOP));
  EXPECT_EQ(WinQueryWindow(c, QW_OWNER), HWND_DESKTOP);
  EXPECT_TRUE(WinSetOwner(c, 0));
  EXPECT_EQ(WinQueryWindow(c, QW_OWNER), 0u);
  // The desktop and the object window are the fixed roots of the tree: the desktop cannot be moved
  // under another window, and neither can be destroyed.
  EXPECT_FALSE(WinSetParent(HWND_DESKTOP, a, FALSE));
  EXPECT_FALSE(WinDestroyWindow(HWND_DESKTOP));
  EXPECT_FALSE(WinDestroyWindow(HWND_OBJECT));
  EXPECT_TRUE(WinIsWindow(0, HWND_DESKTOP));
}

TEST_F(Windows, WindowWordsKeepFullPointersAndRefuseIndicesOutside)
{
  HWND h = make(HWND_DESKTOP, 0, 0x1234);
  // Uses the upper 32 bits as well, so a window word that kept only a ULONG would give back a
  // different pointer.
  void* pointer = reinterpret_cast<void*>(std::uintptr_t{0x123456789ABCDEF0});
  EXPECT_TRUE(WinSetWindowPtr(h, QWL_USER + sizeof(void*), pointer));
  EXPECT_EQ(WinQueryWindowPtr(h, QWL_USER + sizeof(void*)), pointer);
  EXPECT_TRUE(WinSetWindowULong(h, 0, 0xFFFFFFFFu));
  EXPECT_EQ(WinQueryWindowULong(h, 0), 0xFFFFFFFFu);
  // The last argument is a mask and the one before it the new bits: only bits in the mask change.
  // Clearing 0x0000FF00 in 0xFFFFFFFF leaves 0xFFFF00FF.
  EXPECT_TRUE(WinSetWindowBits(h, 0, 0, 0x0000FF00u));
  EXPECT_EQ(WinQueryWindowULong(h, 0), 0xFFFF00FFu);

  EXPECT_EQ(WinQueryWindowUShort(h, QWS_ID), 0x1234u);
  EXPECT_TRUE(WinSetWindowUShort(h, QWS_ID, 0x55));
  EXPECT_EQ(WinQueryWindowUShort(h, QWS_ID), 0x55u);
  EXPECT_TRUE(WinSetWindowULong(h, QWL_STYLE, WS_VISIBLE));
  // WS_VISIBLE is outside the mask and so survives, as the next check shows.
  EXPECT_TRUE(WinSetWindowBits(h, QWL_STYLE, WS_DISABLED, WS_DISABLED));
  EXPECT_EQ(WinQueryWindowULong(h, QWL_STYLE), WS_VISIBLE | WS_DISABLED);
  EXPECT_EQ(WinQueryWindowULong(h, QWL_HMQ), setup.hmq);

  // The window has room for two pointers, so with pointers of 8 bytes index 16 is the first one
  // outside.
  EXPECT_EQ(WinQueryWindowPtr(h, 2 * sizeof(void*)), nullptr);
  EXPECT_EQ(lastError(), PMERR_INVALID_INDEX);
  // Starts inside but ends outside: four bytes from index 14 would reach 17, past the last valid
  // byte 15. The check must cover the whole value, not just its start.
  EXPECT_FALSE(WinSetWindowULong(h, 2 * sizeof(void*) - 2, 1));
  EXPECT_FALSE(WinSetWindowULong(h, -7, 1));
}

TEST_F(Windows, TextIsStoredCutToTheBufferAndMeasured)
{
  HWND h = WinCreateWindow(HWND_DESKTOP, "Probe", "initial", 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                           nullptr, nullptr);
  char buffer[32];
  EXPECT_EQ(WinQueryWindowText(h, sizeof buffer, buffer), 7);
  EXPECT_STREQ(buffer, "initial");
  ASSERT_TRUE(WinSetWindowText(h, "a longer text"));
  EXPECT_EQ(WinQueryWindowTextLength(h), 13);
  // The size includes the terminator: 5 leaves four characters, and the answer counts those
  // without the zero.
  EXPECT_EQ(WinQueryWindowText(h, 5, buffer), 4);
  EXPECT_STREQ(buffer, "a lo");
  EXPECT_EQ(WinQueryWindowText(h, 0, buffer), 0);
  EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER);
  // A length given without a text sets the empty text: nothing is read.
  WNDPARAMS params{WPM_TEXT | WPM_CCHTEXT, 40, nullptr, 0, nullptr, 0, nullptr};
  // The message is sent directly, since WinSetWindowText has no argument for a length.
  EXPECT_TRUE(WinSendMsg(h, WM_SETWINDOWPARAMS, reinterpret_cast<MPARAM>(&params), 0));
  EXPECT_EQ(WinQueryWindowTextLength(h), 0);
}

TEST_F(Windows, ClassNamesOfRegisteredAndPredefinedClasses)
{
  HWND frame = make(HWND_DESKTOP, 0, 0, HWND_TOP, WC_FRAME);
  HWND container = make(HWND_DESKTOP, 0, 0, HWND_TOP, WC_CONTAINER);
  HWND probe = make();
  char name[16];
  struct Case {
    // A predefined class answers "#" and its number, while a registered one answers the name it
    // was registered with.
    HWND window;
    const char* name;
  } cases[] = {{frame, "#1"}, {container, "#37"}, {probe, "Probe"}};
  for (const Case& c : cases) {
    EXPECT_EQ(WinQueryClassName(c.window, sizeof name, name), LONG(std::strlen(c.name)));
    EXPECT_STREQ(name, c.name);
  }
  // Cut like any text: three bytes hold two characters and the terminator.
  EXPECT_EQ(WinQueryClassName(probe, 3, name), 2);
  EXPECT_STREQ(name, "Pr");

  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, WC_PREDEFINED(0xFFFF), "", 0, 0, 0, 0, 0, 0, HWND_TOP,
                            0, nullptr, nullptr),
            0u);
  EXPECT_EQ(lastError(), PMERR_INVALID_CLASS);
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                            nullptr, nullptr),
            0u);
  EXPECT_EQ(lastError(), PMERR_INVALID_CLASS);
  // A class without a window procedure is refused.
  EXPECT_FALSE(WinRegisterClass(0, "Nothing", nullptr, 0, 0));
}

TEST_F(Windows, CreateRefusesBadParentsOwnersAndSiblings)
{
  HWND parent = make();
  HWND elsewhere = make();
  HWND gone = make();
  // Destroyed at once: the cases need a handle that was valid and no longer is.
  WinDestroyWindow(gone);
  struct Case {
    const char* what;
    HWND parent, owner, behind;
  } cases[] = {
      {"dead parent", gone, 0, HWND_TOP},
      {"dead owner", parent, gone, HWND_TOP},
      {"sibling of another parent", parent, 0, elsewhere},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WinCreateWindow(c.parent, "Probe", "", 0, 0, 0, 0, 0, c.owner, c.behind, 0, nullptr,
                              nullptr),
              0u)
        << c.what;
    EXPECT_EQ(lastError(), PMERR_INVALID_HWND) << c.what;
  }
}

TEST_F(Windows, InjectedFailuresSetTheErrorRecord)
{
  // The arguments of the create are valid, so the failure can only come from the injection: the
  // call answers the given 0 and sets the given error.
  nexa::sim::failNextCall("WinCreateWindow", 0, NEXA_ERRORID(SEVERITY_ERROR, PMERR_INVALID_PARAMETER));
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "Probe", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr,
                            nullptr),
            0u);
  EXPECT_EQ(lastError(), PMERR_INVALID_PARAMETER);
  HWND h = make();
  nexa::sim::failNextCall("WinPostMsg", 0, NEXA_ERRORID(SEVERITY_ERROR, PMERR_INVALID_HWND));
  EXPECT_FALSE(WinPostMsg(h, WM_USER, 0, 0));
  // The same call with the same arguments now works, because an injected failure is used up by one
  // call.
  EXPECT_TRUE(WinPostMsg(h, WM_USER, 0, 0));
}

// Uses no fixture, because the thread must start without anchor block and queue. The order is
// fixed: WinInitialize, then the queue, then windows, and back down the same way. Each step is
// also tried too early or twice to see its error.
TEST(Queues, AnchorBlockAndQueueLifecycle)
{
  QMSG qmsg{};
  EXPECT_EQ(WinQueryAnchorBlock(HWND_DESKTOP), 0u);
  EXPECT_EQ(WinCreateMsgQueue(0, 0), 0u);
  EXPECT_EQ(lastError(), PMERR_NOT_INITIALIZED);
  EXPECT_FALSE(WinGetMsg(0, &qmsg, 0, 0, 0));
  EXPECT_EQ(lastError(), PMERR_NO_MSG_QUEUE);

  HAB hab = WinInitialize(0);
  ASSERT_NE(hab, 0u);
  EXPECT_EQ(WinQueryAnchorBlock(HWND_DESKTOP), hab);
  EXPECT_EQ(WinInitialize(0), 0u);
  EXPECT_EQ(lastError(), PMERR_ALREADY_INITIALIZED);

  HMQ hmq = WinCreateMsgQueue(hab, 0);
  ASSERT_NE(hmq, 0u);
  // A thread has one queue at most; the refused call leaves the first in place, as the count
  // shows.
  EXPECT_EQ(WinCreateMsgQueue(hab, 0), 0u);
  EXPECT_EQ(lastError(), PMERR_MSG_QUEUE_ALREADY_EXISTS);
  EXPECT_EQ(nexa::sim::liveMessageQueueCount(), 1u);

  MQINFO info{};
  ASSERT_TRUE(WinQueryQueueInfo(HMQ_CURRENT, &info, sizeof info));
  EXPECT_EQ(info.cb, sizeof(MQINFO));
  EXPECT_EQ(info.tid, nexa::detail::currentThread().tid);
  EXPECT_EQ(info.pid, nexa::detail::currentThread().pid);
  // The queue was created with size 0, which stands for a default and not for a queue without
  // room.
  EXPECT_GT(info.cmsgs, 0u);
  MQINFO byHandle{};
  ASSERT_TRUE(WinQueryQueueInfo(hmq, &byHandle, sizeof byHandle));
  EXPECT_EQ(byHandle.tid, info.tid);

  // Destroying the queue destroys the thread's windows, with messages.
  WinRegisterClass(hab, "Probe", Probe::proc, 0, 0);
  HWND h = WinCreateWindow(HWND_DESKTOP, "Probe", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr,
                           nullptr);
  // Watches the window before the queue goes, since its WM_DESTROY arrives during
  // WinDestroyMsgQueue.
  nexa::sim::startSpy(h);
  EXPECT_TRUE(WinDestroyMsgQueue(hmq));
  expectSequence(nexa::sim::stopSpy(h), {{h, WM_DESTROY, 0, 0}});
  EXPECT_EQ(nexa::sim::liveWindowCount(), 0u);
  EXPECT_EQ(nexa::sim::liveMessageQueueCount(), 0u);
  // The handle is dead from here on, for queries and for posts.
  EXPECT_FALSE(WinQueryQueueInfo(hmq, &info, sizeof info));
  EXPECT_EQ(lastError(), PMERR_INVALID_HMQ);
  EXPECT_FALSE(WinPostQueueMsg(hmq, WM_USER, 0, 0));
  // Gives the anchor block back, so the thread ends the test as it began.
  EXPECT_TRUE(WinTerminate(hab));
  EXPECT_EQ(WinQueryAnchorBlock(HWND_DESKTOP), 0u);
}

TEST(Queues, WindowsNeedAQueue)
{
  // The class is registered without an anchor block, and that has to work: otherwise the create
  // would fail for an unknown class and not for the queue it lacks.
  WinRegisterClass(0, "Probe", Probe::proc, 0, 0);
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "Probe", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr,
                            nullptr),
            0u);
  EXPECT_EQ(lastError(), PMERR_NO_MSG_QUEUE);
}

}  // namespace
