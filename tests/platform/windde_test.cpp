// The system atom table, the DDE initiate broadcast with its responds, DDE
// posts that move an exchange record to the receiver's process, the end of
// a window's conversations as it goes, and the kernel's query of a shared
// block.
#include "threadhelp.hpp"
#include "winfixture.hpp"

#include "kernel/process.hpp"

#include <nexa/kernel.h>

#include <atomic>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace wintest;
using nexa::sim::ActingAs;
using nexa::sim::sharedBlockAccess;

namespace {

// Traces one name's use count: two adds make it 2, the first delete leaves 1 so the name is still
// found, and the second takes it to 0 and the name goes.
TEST(Atoms, NamesCountTheirUsesAndTheLastDeleteRemovesThem)
{
  const HATOMTBL table = WinQuerySystemAtomTable();
  // The table belongs to the system, not to this test, so the final check compares with this count
  // instead of with zero.
  const ULONG before = nexa::sim::atomCount();
  EXPECT_EQ(WinFindAtom(table, "Text/Plain"), 0u);
  const ATOM atom = WinAddAtom(table, "Text/Plain");
  EXPECT_GE(atom, 0xC000u);
  EXPECT_LE(atom, 0xFFFFu);
  EXPECT_EQ(WinAddAtom(table, "Text/Plain"), atom) << "a present name adds a use";
  EXPECT_EQ(WinFindAtom(table, "Text/Plain"), atom);
  EXPECT_EQ(WinFindAtom(table, "text/plain"), 0u) << "names compare byte for byte";
  EXPECT_EQ(WinDeleteAtom(table, atom), 0u);
  EXPECT_EQ(WinFindAtom(table, "Text/Plain"), atom) << "one use left";
  EXPECT_EQ(WinDeleteAtom(table, atom), 0u);
  EXPECT_EQ(WinFindAtom(table, "Text/Plain"), 0u);
  EXPECT_EQ(nexa::sim::atomCount(), before);
  // A delete answers 0 when it succeeds and the atom itself when it fails, the reverse of the
  // other atom calls, where 0 means failure.
  EXPECT_EQ(WinDeleteAtom(table, atom), atom);
  EXPECT_EQ(lastError(), PMERR_INVALID_ATOM);
}

TEST(Atoms, NamesComeBackCutAndTerminated)
{
  const HATOMTBL table = WinQuerySystemAtomTable();
  const std::string longName(300, 'x');
  const ATOM atom = WinAddAtom(table, longName.c_str());
  ASSERT_NE(atom, 0u) << "long names are accepted";
  char buffer[256];
  // The fill leaves no zero byte in the buffer, so the terminator that std::string stops at
  // further down has to come from the query.
  std::memset(buffer, '?', sizeof buffer);
  // Of the 300 characters, 255 fit beside the terminator in 256 bytes, and the answer counts the
  // characters without the terminator.
  EXPECT_EQ(WinQueryAtomName(table, atom, buffer, sizeof buffer), 255u);
  EXPECT_EQ(std::string(buffer), std::string(255, 'x'));
  EXPECT_EQ(WinQueryAtomName(table, 0xFFFF, buffer, sizeof buffer), 0u);
  EXPECT_EQ(lastError(), PMERR_INVALID_ATOM);
  EXPECT_EQ(WinAddAtom(table, ""), 0u);
  EXPECT_EQ(lastError(), PMERR_INVALID_ATOM_NAME);
  EXPECT_EQ(WinAddAtom(7, "x"), 0u);
  EXPECT_EQ(lastError(), PMERR_INVALID_HATOMTBL);
  WinDeleteAtom(table, atom);
}

// A server of another process: its window answers initiates for the topic
// "Sheet".
MRESULT sheetServer(HWND self, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg != WM_DDE_INITIATE)
    return WinDefWindowProc(self, msg, mp1, mp2);
  auto* init = reinterpret_cast<const DDEINIT*>(mp2);
  // The offset counts bytes from the start of the DDEINIT, so the pointer becomes a char pointer
  // before the addition; adding to the DDEINIT pointer would step in whole structures.
  auto* context = reinterpret_cast<const CONVCONTEXT*>(reinterpret_cast<const char*>(init) +
                                                       init->offConvContext);
  // Just the topic decides. The application name is handed back as it came, so an initiate for
  // another application with this topic is answered too.
  if (std::string(init->pszTopic) == "Sheet")
    WinDdeRespond(static_cast<HWND>(mp1), self, init->pszAppName, "Sheet", context);
  // This is returned whether or not a respond was made, so an initiate's result can't be read from
  // it.
  return TRUE;
}

class Dde : public WinTest {};

TEST_F(Dde, InitiateReachesTopLevelWindowsAndRespondsCountOnlyDuringIt)
{
  Peer peer;
  PeerWindow server(peer.pid, 0, 0, 0, 10, sheetServer);
  HWND client = make();
  HWND child = make(client);
  // The fields start with values that the checks below would fail on, so an acknowledgement that
  // doesn't arrive shows up.
  struct Ack {
    HWND from = 0;
    std::string app, topic;
    ULONG flags = 99;
  } ack;
  Probe::on(client, [&](HWND self, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_DDE_INITIATEACK) {
      // The names are copied into strings within the handler, so the later checks don't depend on
      // how long the message's memory lives.
      auto* init = reinterpret_cast<const DDEINIT*>(mp2);
      ack = {static_cast<HWND>(mp1), init->pszAppName, init->pszTopic,
             reinterpret_cast<const CONVCONTEXT*>(reinterpret_cast<const char*>(init) +
                                                  init->offConvContext)
                 ->fsContext};
      return TRUE;
    }
    return WinDefWindowProc(self, msg, mp1, mp2);
  });
  nexa::sim::startSpy(child);
  const CONVCONTEXT context{sizeof(CONVCONTEXT), DDECTXT_CASESENSITIVE, 0, 0, 0, 0};
  EXPECT_TRUE(WinDdeInitiate(client, "App", "Sheet", &context));
  EXPECT_EQ(ack.from, server.window);
  EXPECT_EQ(ack.app, "App");
  EXPECT_EQ(ack.topic, "Sheet");
  EXPECT_EQ(ack.flags, DDECTXT_CASESENSITIVE);
  EXPECT_TRUE(nexa::sim::stopSpy(child).empty()) << "only windows whose parent is the desktop";

  // The server's procedure still receives this initiate and returns TRUE, but makes no respond for
  // "Other", and the result follows the responds.
  EXPECT_FALSE(WinDdeInitiate(client, "App", "Other", nullptr)) << "nobody responded";
  // Both windows are valid and the names are those that worked before; the respond fails because
  // no initiate of this client is under way.
  EXPECT_FALSE(WinDdeRespond(client, server.window, "App", "Sheet", nullptr));
  EXPECT_EQ(lastError(), PMERR_DDE_NOT_INITIATING);
  EXPECT_FALSE(WinDdeInitiate(0x7777, "App", "Sheet", nullptr));
  EXPECT_EQ(lastError(), PMERR_INVALID_HWND);
}

// The calls nest: the initiate runs the server's procedure, whose respond runs the client's. The
// client's 0 travels back out, making first the respond and then the initiate answer FALSE.
TEST_F(Dde, ARespondTheClientRefusesAnswersFalseAndDoesNotCount)
{
  HWND client = make();
  HWND server = make();
  // Starting at TRUE makes the later FALSE prove that the respond was really called.
  BOOL responded = TRUE;
  ULONG error = 0;
  Probe::on(client, [](HWND self, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    return msg == WM_DDE_INITIATEACK ? 0 : WinDefWindowProc(self, msg, mp1, mp2);
  });
  Probe::on(server, [&](HWND self, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg != WM_DDE_INITIATE)
      return WinDefWindowProc(self, msg, mp1, mp2);
    responded = WinDdeRespond(static_cast<HWND>(mp1), self, "App", "Topic", nullptr);
    // The error is taken here, before the return to the initiate gives other calls a chance to
    // replace it.
    error = lastError();
    return TRUE;
  });
  EXPECT_FALSE(WinDdeInitiate(client, "App", "Topic", nullptr));
  EXPECT_FALSE(responded);
  EXPECT_EQ(error, PMERR_DDE_REFUSED);
}

// Allocates a shared block holding a record, which the caller then owns. The default flags make it
// giveable because the tests post it across processes.
DDESTRUCT* newRecord(ULONG flags = OBJ_GIVEABLE | PAG_COMMIT | PAG_READ | PAG_WRITE)
{
  void* block = nullptr;
  // EXPECT is used since the ASSERT macros return without a value, which a function with a result
  // can't do.
  EXPECT_EQ(DosAllocSharedMem(&block, nullptr, sizeof(DDESTRUCT) + 4, flags), NO_ERROR);
  auto* record = static_cast<DDESTRUCT*>(block);
  // With a structure of n bytes, the item name starts at n and the data at n + 1, both within the
  // four extra bytes.
  record->offszItemName = sizeof(DDESTRUCT);
  record->offabData = sizeof(DDESTRUCT) + 1;
  return record;
}

TEST_F(Dde, PostMovesTheRecordToTheReceiversProcess)
{
  Peer peer;
  const PID self = nexa::detail::callingProcess();
  HWND client = make();
  HWND server;
  {
    // A window belongs to the process that creates it, so this one is the peer's although the same
    // thread makes both windows.
    ActingAs as(peer.pid);
    server = make();
  }
  DDESTRUCT* received = nullptr;
  Probe::on(server, [&](HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == WM_DDE_DATA) {
      received = reinterpret_cast<DDESTRUCT*>(mp2);
      // After the post the test's own process has no access to the record, so the handler has to
      // free it as the peer.
      ActingAs as(peer.pid);
      EXPECT_EQ(DosFreeMem(received), NO_ERROR) << "the receiver holds it";
      return 0;
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
  });
  const ULONG blocks = nexa::sim::liveSharedBlockCount();
  DDESTRUCT* record = newRecord();
  ASSERT_TRUE(WinDdePostMsg(server, client, WM_DDE_DATA, record, DDEPM_RETRY));
  // Checked before the messages are pumped: the access moves with the post itself, not with the
  // delivery.
  EXPECT_EQ(sharedBlockAccess(record, self), 0u);
  EXPECT_EQ(sharedBlockAccess(record, peer.pid), ULONG(PAG_READ | PAG_WRITE));
  nexa::sim::pumpMessages();
  EXPECT_EQ(received, record);
  // The post took the caller's hold and the handler gave up the peer's, so nobody holds the block
  // and it is gone.
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), blocks);

  // Within one process nothing changes.
  DDESTRUCT* local = newRecord();
  HWND other = make();
  ASSERT_TRUE(WinDdePostMsg(other, client, WM_DDE_DATA, local, 0));
  EXPECT_EQ(sharedBlockAccess(local, self), ULONG(PAG_READ | PAG_WRITE));
  DosFreeMem(local);
}

TEST_F(Dde, RefusedPostsLeaveTheRecordWithTheCaller)
{
  Peer peer;
  const PID self = nexa::detail::callingProcess();
  HWND client = make();
  HWND foreign;
  DDESTRUCT* peersRecord;
  {
    ActingAs as(peer.pid);
    foreign = make();
    peersRecord = newRecord();
  }
  DDESTRUCT* record = newRecord();
  // Each row spoils one argument and keeps the others valid, so the error it expects can come from
  // that argument alone.
  struct Case {
    const char* what;
    HWND to, from;
    DDESTRUCT* record;
    ULONG error;
  } cases[] = {
      {"receiver is no window", 0x7777, client, record, PMERR_INVALID_HWND},
      {"sender of another process", client, foreign, record, PMERR_INVALID_HWND},
      {"a record the caller does not hold", foreign, client, peersRecord, PMERR_DDE_RECORD_NOT_HELD},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WinDdePostMsg(c.to, c.from, WM_DDE_DATA, c.record, DDEPM_RETRY)) << c.what;
    EXPECT_EQ(lastError(), c.error) << c.what;
  }
  // A refused post takes nothing away: the caller can still use its record and still has to free
  // it.
  EXPECT_EQ(sharedBlockAccess(record, self), ULONG(PAG_READ | PAG_WRITE));
  EXPECT_EQ(sharedBlockAccess(peersRecord, peer.pid), ULONG(PAG_READ | PAG_WRITE));
  EXPECT_EQ(sharedBlockAccess(peersRecord, self), 0u);
  EXPECT_TRUE(WinDdePostMsg(foreign, client, WM_DDE_TERMINATE, nullptr, 0)) << "no record";
  DosFreeMem(record);
}

TEST_F(Dde, ARecordWhoseWindowGoesUndeliveredIsFreed)
{
  Peer peer;
  HWND client = make();
  HWND server;
  {
    ActingAs as(peer.pid);
    server = make();
  }
  const ULONG blocks = nexa::sim::liveSharedBlockCount();
  const ULONG freed = nexa::sim::ddeRecordsFreedUndelivered();
  // The pointer isn't kept, because a successful post to another process ends the caller's hold on
  // the record.
  ASSERT_TRUE(WinDdePostMsg(server, client, WM_DDE_POKE, newRecord(), 0));
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), blocks + 1);
  // The window goes while the message still waits in the queue, as nothing has pumped it. The
  // receiver therefore never gets to free the record, and the block count falls back from blocks +
  // 1 to blocks.
  WinDestroyWindow(server);
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), blocks);
  EXPECT_EQ(nexa::sim::ddeRecordsFreedUndelivered(), freed + 1);
}

// ---- A window that goes ends its conversations ----

// The sheet server's window, of a process of its own, on a thread of its
// own; once its message loop ends the thread destroys the window and the
// queue, only the queue, or nothing before it ends.
class ServerThread {
public:
  enum Leaving { destroysItsWindow, destroysItsQueue, justEnds };
  // Returns once the window exists. The thread stores queue and tid before it fulfils the promise,
  // so quit and kill can use them as soon as the constructor is done.
  ServerThread(PID pid, Leaving leaving)
  {
    std::promise<HWND> made;
    auto ready = made.get_future();
    thread = std::thread([=, this, &made] {
      // Held for the thread's whole run, so the window, the queue and any cleanup after the loop
      // count as the given process's.
      ActingAs as(pid);
      const HAB hab = WinInitialize(0);
      queue = WinCreateMsgQueue(hab, 0);
      tid = nexa::detail::currentThread().tid;
      const HWND h = WinCreateWindow(HWND_DESKTOP, "Probe", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 0,
                                     nullptr, nullptr);
      Probe::on(h, sheetServer);
      made.set_value(h);
      QMSG qmsg;
      // WM_QUIT makes WinGetMsg answer FALSE, which ends the loop and leads to the chosen way of
      // leaving.
      while (WinGetMsg(hab, &qmsg, 0, 0, 0))
        WinDispatchMsg(hab, &qmsg);
      if (leaving == destroysItsWindow)
        WinDestroyWindow(h);
      // For destroysItsQueue the window still exists when its queue is destroyed; for justEnds
      // both are left behind as the thread returns.
      if (leaving != justEnds) {
        WinDestroyMsgQueue(queue);
        WinTerminate(hab);
      }
    });
    window = ready.get();
  }
  // A std::thread destroyed while joinable ends the whole program, so the destructor makes sure of
  // the join.
  ~ServerThread() { quit(); }
  void quit()
  {
    // After a kill or an earlier quit the thread is already joined, which makes a second call,
    // such as the destructor's, do nothing.
    if (!thread.joinable())
      return;
    WinPostQueueMsg(queue, WM_QUIT, 0, 0);
    thread.join();
  }
  void kill()
  {
    // Waits until the thread is blocked, so that the kill doesn't strike while it is still
    // starting or dispatching a message.
    threadhelp::awaitState(tid, nexa::sim::ThreadState::waiting);
    EXPECT_EQ(DosKillThread(tid), NO_ERROR);
    thread.join();
  }

  // Keeps its value after the window is gone, so tests can compare it with the sender of a
  // terminate.
  HWND window = 0;

private:
  // Atomic, as the server thread writes these and the test's thread reads them.
  std::atomic<HMQ> queue{0};
  std::atomic<TID> tid{0};
  std::thread thread;
};

class DdeEnd : public WinTest {
protected:
  // A client window of this thread that takes every respond (or refuses
  // them) and keeps the senders of the terminates it receives.
  HWND recordingClient(std::vector<HWND>& terminates, MRESULT takesResponds = TRUE)
  {
    const HWND client = make();
    // The vector is captured by reference, so it has to outlive the window; the tests declare it
    // before they create the client.
    Probe::on(client, [&terminates, takesResponds](HWND self, ULONG msg, MPARAM mp1, MPARAM mp2) {
      if (msg == WM_DDE_INITIATEACK)
        return takesResponds;
      if (msg == WM_DDE_TERMINATE)
        terminates.push_back(static_cast<HWND>(mp1));
      return WinDefWindowProc(self, msg, mp1, mp2);
    });
    return client;
  }
};

TEST_F(DdeEnd, APartnerHearsTheEndWhicheverWayAWindowGoes)
{
  enum Way { destroyed, queueDestroyed, threadEnds, threadKilled, processEnds };
  const struct {
    const char* what;
    Way way;
  } cases[] = {
      {"the window is destroyed", destroyed},
      {"its thread destroys its queue", queueDestroyed},
      {"its thread ends", threadEnds},
      {"its thread is killed", threadKilled},
      {"its process ends", processEnds},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Window and queue counts are taken before anything is created, and each way of going has to
    // bring them back to the same numbers.
    const ULONG windows = nexa::sim::liveWindowCount();
    const ULONG queues = nexa::sim::liveMessageQueueCount();
    std::vector<HWND> terminates;
    const HWND client = recordingClient(terminates);
    const PID pid = nexa::sim::startProcess();
    {
      // A killed thread and an ended process take the default here, since what those cases examine
      // is the cut from outside, not the thread's own leaving.
      const auto leaving = c.way == queueDestroyed ? ServerThread::destroysItsQueue
                           : c.way == threadEnds   ? ServerThread::justEnds
                                                   : ServerThread::destroysItsWindow;
      ServerThread server(pid, leaving);
      ASSERT_TRUE(WinDdeInitiate(client, "App", "Sheet", nullptr));
      if (c.way == processEnds) {
        nexa::sim::endProcess(pid);
        EXPECT_FALSE(WinIsWindow(0, server.window)) << "the process's window went with it";
      } else if (c.way == threadKilled) {
        server.kill();
      } else {
        server.quit();
      }
      // The terminate reaches the client's procedure only when this thread pumps its messages, so
      // the vector is checked afterwards.
      nexa::sim::pumpMessages();
      EXPECT_EQ(terminates, std::vector<HWND>{server.window}) << "one terminate, from the window that went";
    }
    if (c.way != processEnds)
      nexa::sim::endProcess(pid);
    WinDestroyWindow(client);
    EXPECT_EQ(nexa::sim::liveWindowCount(), windows);
    EXPECT_EQ(nexa::sim::liveMessageQueueCount(), queues);
  }
}

// The client should count one terminate in every row. In the first it is the going window's
// answer; in the other two it is the one posted beforehand, and a second on the window's
// destruction would make the count 2.
TEST_F(DdeEnd, OnlyAPartnerOwedATerminateGetsOne)
{
  const struct {
    const char* what;
    // The lambdas capture nothing, so they convert to plain function pointers and get the windows
    // and the process as arguments.
    void (*before)(HWND client, HWND server, PID pid);
    size_t terminates;  // that the client received in all
  } cases[] = {
      {"the client ended first: the going window answers",
       [](HWND client, HWND server, PID) { WinDdePostMsg(server, client, WM_DDE_TERMINATE, nullptr, 0); },
       1},
      {"the going window had ended",
       [](HWND client, HWND server, PID pid) {
         // A post is refused when its sender belongs to another process, so the server's terminate
         // has to be posted as the peer.
         ActingAs as(pid);
         WinDdePostMsg(client, server, WM_DDE_TERMINATE, nullptr, 0);
       },
       1},
      {"both had ended",
       [](HWND client, HWND server, PID pid) {
         WinDdePostMsg(server, client, WM_DDE_TERMINATE, nullptr, 0);
         ActingAs as(pid);
         WinDdePostMsg(client, server, WM_DDE_TERMINATE, nullptr, 0);
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<HWND> terminates;
    const HWND client = recordingClient(terminates);
    Peer peer;
    {
      ServerThread server(peer.pid, ServerThread::destroysItsWindow);
      ASSERT_TRUE(WinDdeInitiate(client, "App", "Sheet", nullptr));
      c.before(client, server.window, peer.pid);
      server.quit();
      nexa::sim::pumpMessages();
      EXPECT_EQ(terminates.size(), c.terminates);
    }
    WinDestroyWindow(client);
  }
}

// Two clients face the same server. One initiates but refuses the respond, the other posts without
// any initiate, and only the second hears the server's end.
TEST_F(DdeEnd, AConversationIsARespondTakenOrAPost)
{
  Peer peer;
  std::vector<HWND> refusedTerminates, postedTerminates;
  const HWND refusing = recordingClient(refusedTerminates, FALSE);
  const HWND posting = recordingClient(postedTerminates);
  {
    ServerThread server(peer.pid, ServerThread::destroysItsWindow);
    EXPECT_FALSE(WinDdeInitiate(refusing, "App", "Sheet", nullptr));
    ASSERT_TRUE(WinDdePostMsg(server.window, posting, WM_DDE_EXECUTE, nullptr, 0));
    server.quit();
    nexa::sim::pumpMessages();
    EXPECT_TRUE(refusedTerminates.empty()) << "a refused respond begins no conversation";
    EXPECT_EQ(postedTerminates, std::vector<HWND>{server.window});
  }
  WinDestroyWindow(refusing);
  WinDestroyWindow(posting);
}

TEST(SharedMemoryQuery, AnswersTheSizeAndTheAccessOfTheCallerOrAnotherProcess)
{
  Peer peer;
  void* block = nullptr;
  // Allocated with read access only, so that the write access given to the peer later can be told
  // apart from the owner's.
  ASSERT_EQ(DosAllocSharedMem(&block, nullptr, 40, OBJ_GIVEABLE | PAG_COMMIT | PAG_READ), NO_ERROR);
  ULONG size = 0, flags = 0;
  ASSERT_EQ(DosQueryMem(block, &size, &flags), NO_ERROR);
  EXPECT_EQ(size, 40u);
  // This query reports the commit and giveable flags along with the access; DosQueryMemAccess
  // below answers the access bits alone.
  EXPECT_EQ(flags, ULONG(PAG_READ | PAG_COMMIT | OBJ_GIVEABLE));
  {
    ActingAs as(peer.pid);
    EXPECT_EQ(DosQueryMem(block, &size, &flags), ERROR_ACCESS_DENIED);
  }
  int notShared = 0;
  EXPECT_EQ(DosQueryMem(&notShared, &size, &flags), ERROR_INVALID_ADDRESS);
  EXPECT_EQ(DosQueryMem(block, nullptr, &flags), ERROR_INVALID_PARAMETER);

  // Another process's access, asked by a holder only.
  ASSERT_EQ(DosQueryMemAccess(block, peer.pid, &flags), NO_ERROR);
  // Having no access is a valid answer of 0, not an error, as long as the asker holds the block.
  EXPECT_EQ(flags, 0u);
  // Access is kept per process: the peer gets read and write while the owner stays at read, as the
  // next two queries show.
  ASSERT_EQ(DosGiveSharedMem(block, peer.pid, PAG_READ | PAG_WRITE), NO_ERROR);
  ASSERT_EQ(DosQueryMemAccess(block, peer.pid, &flags), NO_ERROR);
  EXPECT_EQ(flags, ULONG(PAG_READ | PAG_WRITE));
  PTIB thread = nullptr;
  PPIB process = nullptr;
  DosGetInfoBlocks(&thread, &process);
  ASSERT_EQ(DosQueryMemAccess(block, process->pib_pid, &flags), NO_ERROR);
  EXPECT_EQ(flags, ULONG(PAG_READ));
  EXPECT_EQ(DosQueryMemAccess(&notShared, peer.pid, &flags), ERROR_INVALID_ADDRESS);
  EXPECT_EQ(DosQueryMemAccess(block, peer.pid, nullptr), ERROR_INVALID_PARAMETER);
  // Ends only the owner's hold. The peer was given the block, so its query below still works, and
  // its own free then ends the last hold.
  DosFreeMem(block);
  {
    ActingAs as(peer.pid);
    ASSERT_EQ(DosQueryMemAccess(block, peer.pid, &flags), NO_ERROR);
    DosFreeMem(block);
  }
  void* other = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&other, nullptr, 8, PAG_COMMIT | PAG_READ), NO_ERROR);
  {
    ActingAs as(peer.pid);
    // Even a question about itself is denied to a process that doesn't hold the block, unlike the
    // peer's query above, made while it held one.
    EXPECT_EQ(DosQueryMemAccess(other, peer.pid, &flags), ERROR_ACCESS_DENIED);
  }
  DosFreeMem(other);
}

}  // namespace
