// The window-system error of a send to a window of another thread: what the
// receiving procedure leaves pending goes back to the sender with the reply,
// as it would stay with the sender of a send on one thread; the receiving
// thread's own pending error is no business of the send.
#include "winfixture.hpp"

#include "win/winstate.hpp"

#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>

using namespace wintest;

namespace {

constexpr ULONG kRunHere = WM_USER + 100;  // mp1: a std::function<void()> to run

ERRORID errorOf(ULONG code)
{
  return NEXA_ERRORID(SEVERITY_ERROR, code);
}

// Fails a call on the calling thread, leaving its own error pending.
void failACall(ULONG code)
{
  if (code == PMERR_INVALID_HMQ)
    EXPECT_FALSE(WinPostQueueMsg(0xBAD0u, WM_NULL, 0, 0));
  else
    nexa::sim::setWinError(errorOf(code));
}

// The calling thread's pending error: its code and its first message, read
// (and so cleared) through WinGetErrorInfo.
struct Taken {
  ULONG code = 0;
  std::string text;
  bool operator==(const Taken&) const = default;
};

Taken takeError()
{
  PERRINFO info = WinGetErrorInfo(0);
  if (!info)
    return {};
  Taken taken{ERRORIDERROR(info->idError), {}};
  if (info->cDetailLevel) {
    ULONG offset;
    std::memcpy(&offset, reinterpret_cast<const char*>(info) + info->offaoffszMsg, sizeof offset);
    taken.text = reinterpret_cast<const char*>(info) + offset;
  }
  WinFreeErrorInfo(info);
  return taken;
}

std::ostream& operator<<(std::ostream& out, const Taken& taken)
{
  return out << std::hex << taken.code << std::dec << " \"" << taken.text << "\"";
}

// A thread of its own with a "Probe" window answered by `handler` and a list
// box of no items, running its message loop until the object goes.
class Receiver {
  WindowThread thread;  // first: `window` is its window

public:
  explicit Receiver(Handler handler = nullptr)
      : thread([handler](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
          if (msg == kRunHere) {
            (*reinterpret_cast<std::function<void()>*>(mp1))();
            return 0;
          }
          return handler ? handler(h, msg, mp1, mp2) : WinDefWindowProc(h, msg, mp1, mp2);
        }),
        window(thread.window)
  {
    runThere([this] {
      list = WinCreateWindow(window, WC_LISTBOX, "", 0, 0, 0, 50, 50, window, HWND_TOP, 1,
                             nullptr, nullptr);
    });
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  // Runs f on the receiver's thread as a posted message (not a send, which
  // would carry its errors back), and waits until it has run.
  void runThere(std::function<void()> f)
  {
    std::promise<void> ran;
    std::function<void()> job = [&] {
      f();
      ran.set_value();
    };
    ASSERT_TRUE(WinPostMsg(window, kRunHere, reinterpret_cast<MPARAM>(&job), 0));
    ran.get_future().get();
  }
  // The receiver thread's pending error, read there between messages
  // without clearing it.
  ULONG pendingCode()
  {
    ERRORID pending = 0;
    runThere([&] { pending = nexa::sim::pendingWinError(); });
    return ERRORIDERROR(pending);
  }

  // The exceptions of procedures served there.
  int exceptions() const { return thread.escaped.load(); }

  const HWND window;
  HWND list = 0;
};

class SendErrorTest : public WinTest {
protected:
  void SetUp() override { WinFreeErrorInfo(WinGetErrorInfo(0)); }

  // A window of this thread that answers WM_USER with 0, failing a call.
  HWND failingWindow()
  {
    const HWND made = make();
    Probe::on(made, [](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg != WM_USER)
        return WinDefWindowProc(h, msg, mp1, mp2);
      failACall(PMERR_INVALID_HMQ);
      return 0;
    });
    return made;
  }
};

// One send to the receiver, with errors pending on either side before it.
struct SendCase {
  const char* what;
  ULONG senderEarlier;    // error pending on the sender before, 0 for none
  ULONG receiverEarlier;  // ...on the receiver
  bool toList;            // to the list box (else to the Probe window, which answers 7)
  ULONG msg;
  MPARAM mp1;
  MRESULT reply;
  Taken sender;           // the sender's error after the send
};

}  // namespace

TEST_F(SendErrorTest, TheReceivingProceduresErrorIsTheSendersAndTheReceiversOwnStays)
{
  const Taken noItem{PMERR_INVALID_ITEM, "The control has no item at that index. Index: 5."};
  const Taken earlierOfSender{PMERR_INVALID_HAB, "The anchor block handle is not valid."};
  const SendCase cases[] = {
      {"a failing send", 0, 0, true, LM_SELECTITEM, 5, FALSE, noItem},
      {"a failing send to a thread with an error of its own", 0, PMERR_INVALID_HMQ, true,
       LM_SELECTITEM, 5, FALSE, noItem},
      {"a failing send from a thread with an earlier error", PMERR_INVALID_HAB, 0, true,
       LM_SELECTITEM, 5, FALSE, noItem},
      {"a send that succeeds, to a thread with an error of its own", 0, PMERR_INVALID_HMQ, false,
       WM_USER, 0, 7, {}},
      {"a send that succeeds, from a thread with an earlier error", PMERR_INVALID_HAB,
       PMERR_INVALID_HMQ, true, LM_QUERYITEMCOUNT, 0, 0, earlierOfSender},
  };
  Receiver receiver([](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT { return msg == WM_USER ? 7 : 0; });
  for (const SendCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.receiverEarlier)
      receiver.runThere([&] { failACall(c.receiverEarlier); });
    if (c.senderEarlier)
      failACall(c.senderEarlier);
    EXPECT_EQ(WinSendMsg(c.toList ? receiver.list : receiver.window, c.msg, c.mp1, 0), c.reply);
    EXPECT_EQ(takeError(), c.sender);
    EXPECT_EQ(receiver.pendingCode(), c.receiverEarlier) << "the receiver's own error";
    receiver.runThere([] { WinFreeErrorInfo(WinGetErrorInfo(0)); });
  }
}

TEST_F(SendErrorTest, NestedSendsHandEachErrorBackOneSendAtATime)
{
  // The first thread's window fails while the second thread's procedure
  // sends back to it; the third thread's window fails a send of the second.
  const HWND first = failingWindow();
  Receiver third([](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg == WM_USER)
      failACall(PMERR_INVALID_HAB);
    return 0;
  });
  ULONG afterFirst = 0, afterThird = 0;
  Receiver second([&](HWND, ULONG msg, MPARAM, MPARAM list) -> MRESULT {
    if (msg != WM_USER)
      return 0;
    WinSendMsg(first, WM_USER, 0, 0);
    afterFirst = ERRORIDERROR(nexa::sim::pendingWinError());
    WinSendMsg(third.window, WM_USER, 0, 0);
    afterThird = ERRORIDERROR(nexa::sim::pendingWinError());
    return WinSendMsg(static_cast<HWND>(list), LM_SELECTITEM, 5, 0);  // fails on this thread
  });
  EXPECT_EQ(WinSendMsg(second.window, WM_USER, 0, second.list), 0u);
  EXPECT_EQ(afterFirst, PMERR_INVALID_HMQ) << "the first thread's error, back on the second";
  EXPECT_EQ(afterThird, PMERR_INVALID_HAB) << "the third thread's error, back on the second";
  EXPECT_EQ(takeError().code, PMERR_INVALID_ITEM) << "the second thread's last error";
  EXPECT_EQ(second.pendingCode(), 0u);
  EXPECT_EQ(third.pendingCode(), 0u);
}

TEST_F(SendErrorTest, AThreadWaitingForAReplyKeepsNoErrorOfTheSendsItServes)
{
  // While this thread waits for the receiver, another thread sends to this
  // thread's window, which fails: that error is the other thread's.
  const HWND mine = failingWindow();
  Taken otherGot;
  Receiver receiver([&](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg != WM_USER)
      return 0;
    std::thread other([&] {
      WinSendMsg(mine, WM_USER, 0, 0);
      otherGot = takeError();
    });
    other.join();
    return 9;
  });
  EXPECT_EQ(WinSendMsg(receiver.window, WM_USER, 0, 0), 9u);
  EXPECT_EQ(takeError(), Taken{}) << "an error of a send this thread served";
  EXPECT_EQ(otherGot.code, PMERR_INVALID_HMQ);
}

TEST_F(SendErrorTest, AProcedureThatThrowsAnswersZeroWithTheErrorItSet)
{
  Receiver receiver([](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg == WM_USER) {
      failACall(PMERR_INVALID_HMQ);
      throw ReceiverFailure();
    }
    return 0;
  });
  receiver.runThere([] { failACall(PMERR_INVALID_HAB); });
  EXPECT_EQ(WinSendMsg(receiver.window, WM_USER, 0, 0), 0u);
  EXPECT_EQ(takeError().code, PMERR_INVALID_HMQ);
  EXPECT_EQ(receiver.pendingCode(), PMERR_INVALID_HAB) << "the receiver's own error";
  EXPECT_EQ(receiver.exceptions(), 1) << "the exception went on in the receiving thread";
}

TEST_F(SendErrorTest, ADestroyOfAnotherThreadsWindowBringsBackWhatItsProceduresSet)
{
  // As a destroy on one thread leaves what its WM_DESTROY procedures set.
  Receiver receiver;
  HWND child = 0;
  receiver.runThere([&] {
    child = WinCreateWindow(receiver.window, "Probe", "", 0, 0, 0, 5, 5, 0, HWND_TOP, 2, nullptr,
                            nullptr);
    Probe::on(child, [](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (msg == WM_DESTROY)
        failACall(PMERR_INVALID_HMQ);
      return WinDefWindowProc(h, msg, mp1, mp2);
    });
  });
  ASSERT_NE(child, 0u);
  EXPECT_TRUE(WinDestroyWindow(child));
  EXPECT_EQ(takeError().code, PMERR_INVALID_HMQ);
  EXPECT_EQ(receiver.pendingCode(), 0u);
}

TEST_F(SendErrorTest, ASendToAWindowThatWentBeforeItsTurnFailsWithItsOwnError)
{
  // The receiver is busy with a posted message while the send waits for
  // it; that message makes the window the send is for go.
  const std::pair<const char*, std::function<void(HWND)>> ways[] = {
      {"the window destroyed", [](HWND doomed) { WinDestroyWindow(doomed); }},
      {"the thread's queue destroyed, and its windows with it",
       [](HWND) { WinDestroyMsgQueue(HMQ_CURRENT); }},
  };
  for (const auto& [what, makeItGo] : ways) {
    SCOPED_TRACE(what);
    Receiver receiver;
    HWND doomed = 0;
    receiver.runThere([&] {
      doomed = WinCreateWindow(HWND_DESKTOP, "Probe", "", 0, 0, 0, 5, 5, 0, HWND_TOP, 0, nullptr,
                               nullptr);
    });
    std::promise<void> busy;
    std::function<void()> goOnceTheSendWaits = [&] {
      busy.set_value();
      nexa::win::ThreadState& me = nexa::win::self();
      for (;;) {
        {
          std::lock_guard lock(me.mutex);
          if (me.sendsHead)
            break;
        }
        std::this_thread::yield();
      }
      makeItGo(doomed);
    };
    ASSERT_TRUE(
        WinPostMsg(receiver.window, kRunHere, reinterpret_cast<MPARAM>(&goOnceTheSendWaits), 0));
    busy.get_future().get();  // sent earlier, the send would be served first
    EXPECT_EQ(WinSendMsg(doomed, WM_USER, 0, 0), 0u);
    EXPECT_EQ(takeError().code, PMERR_INVALID_HWND);
  }
}

TEST_F(SendErrorTest, APostCarriesNoError)
{
  Receiver receiver;
  failACall(PMERR_INVALID_HAB);
  ASSERT_TRUE(WinPostMsg(receiver.list, LM_SELECTITEM, 5, 0));
  EXPECT_EQ(receiver.pendingCode(), PMERR_INVALID_ITEM) << "dispatched there, the receiver's own";
  EXPECT_EQ(takeError().code, PMERR_INVALID_HAB);
}
