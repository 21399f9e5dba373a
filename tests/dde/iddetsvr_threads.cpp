// The library's client and topic server in one process, with and without
// conversation threads: paced updates from the application's thread while
// acknowledgements arrive, the conversation ended meanwhile, a server of
// another thread destroyed while it is offered an initiate, and the shared
// frame of servers on several threads.
#include "ddepeer.hpp"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <semaphore>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace ddepeer;

namespace {

// A client that acknowledges every update it takes.
class CountingClient : public RecordingClient {
public:
  using RecordingClient::RecordingClient;
  ~CountingClient() override { stopCallbacks(); }
  std::atomic<int> updates{0};
  Boolean data(IDDEClientDataEvent& event) override
  {
    if (event.isHotLinkUpdate())
      ++updates;
    return true;
  }
};

class ClientAndServerTest : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override { IThread::current().initializeQW(0); }
};

TEST_P(ClientAndServerTest, UpdatesRaceAcknowledgementsAndTheEnd)
{
  const bool threads = GetParam();
  {
    RecordingServer first("Warm", "Up", 0, threads);  // what lives as long as the process
    RecordingClient warm(threads);
  }
  const Ledger ledger;
  {
    RecordingServer server("App", "Topic", 0, threads);
    CountingClient client("App", "Topic", threads);
    ASSERT_EQ(server.conversationCount(), 1u);
    client.beginHotLink("Price", "Text", true, true);
    ASSERT_TRUE(eventually([&] {
      nexa::sim::pumpMessages();
      return server.hotLinkCount() == 1 && client.hotLinkCount() == 1;
    }));

    // Each update posts to the client only while the previous one is
    // acknowledged; the others wait and are resent with the acknowledgement.
    unsigned long posted = 0;
    for (int i = 0; i < 300; ++i) {
      server.setValue(std::to_string(i));
      posted += server.hotLinkUpdate("Price");
      if (i % 7 == 0)
        nexa::sim::pumpMessages();
    }
    EXPECT_GE(posted, 1u);
    server.endConversation(client.clientHandle());
    EXPECT_TRUE(eventually([&] {
      nexa::sim::pumpMessages();
      const auto calls = server.calls();
      return !calls.empty() && calls.back() == "ended 1";
    }));
    EXPECT_EQ(server.conversationCount(), 0u);
    EXPECT_EQ(server.hotLinkCount(), 0u);
    EXPECT_THROW(server.hotLinkUpdate("Price"), IInvalidRequest);
    EXPECT_FALSE(client.inConversation());
  }
  nexa::sim::pumpMessages();
  ledger.expectBalanced();
}

TEST_P(ClientAndServerTest, ABroadcastListsTheServersTopicOnce)
{
  const bool threads = GetParam();
  RecordingServer server("App", "Topic", 0, threads);
  RecordingServer other("App", "Other", 0, threads);
  RecordingClient partner("App", "Topic", threads);
  IDDEActiveServerSet servers;
  partner.supportingTopics(servers, "App");
  std::vector<std::string> topics;
  IDDEActiveServerSet::Cursor cursor(servers);
  for (servers.setToFirst(cursor); cursor.isValid(); servers.setToNext(cursor))
    topics.emplace_back(servers.elementAt(cursor)->topicName());
  std::sort(topics.begin(), topics.end());
  EXPECT_EQ(topics, (std::vector<std::string>{"Other", "Topic"}));
  nexa::sim::pumpMessages();
  EXPECT_EQ(server.conversationCount(), 1u);
  EXPECT_TRUE(eventually([&] {
    nexa::sim::pumpMessages();
    return other.conversationCount() == 0;
  })) << "the broadcast's conversations are ended";

  // The objects go only once their threads are done with every message: the
  // answers to the broadcast's terminates come before the end of the
  // partner's own conversation, whose callbacks are the last on both sides.
  partner.end();
  const auto ended = [](CallLog& log) {
    const auto calls = log.calls();
    return !calls.empty() && calls.back().rfind("ended", 0) == 0;
  };
  EXPECT_TRUE(eventually([&] {
    nexa::sim::pumpMessages();
    return ended(partner) && ended(server);
  }));
}

// The order of a server's destruction on its own thread against an
// initiate offered to it on the thread of the process's first server.
struct Handshake {
  std::binary_semaphore accepting{0};  // acceptConversation runs
  std::binary_semaphore stopping{0};   // the destructor calls stopCallbacks()
  std::binary_semaphore stopped{0};    // stopCallbacks() returned
  std::binary_semaphore returned{0};   // acceptConversation returned
  std::atomic<bool> acceptedAfterStop{false};
};

// Its destructor starts only while acceptConversation runs; then
// acceptConversation waits a while for stopCallbacks() to return, which it
// must not do before acceptConversation has returned.
class SecondThreadServer : public IDDETopicServer {
public:
  SecondThreadServer(Handshake& handshake, Boolean useThread)
    : IDDETopicServer("App", "Second", 0, useThread), steps(handshake)
  {
  }
  ~SecondThreadServer() override
  {
    steps.accepting.acquire();
    steps.stopping.release();
    stopCallbacks();
    steps.stopped.release();
    steps.returned.acquire();  // a late callback ends before the rest goes
  }

  Boolean requestData(unsigned long, IDDERequestDataEvent&) override { return false; }
  Boolean acceptConversation(unsigned long, IDDEBeginEvent&) override
  {
    steps.accepting.release();
    steps.stopping.acquire();
    if (steps.stopped.try_acquire_for(std::chrono::milliseconds(500)))
      steps.acceptedAfterStop = true;
    const bool accept = !steps.acceptedAfterStop;  // a late callback touches nothing more
    steps.returned.release();
    return accept;
  }

private:
  Handshake& steps;
};

TEST_P(ClientAndServerTest, AServerOfAnotherThreadStopsOnlyOnceTheInitiateOfferedToItReturned)
{
  const bool threads = GetParam();
  const Ledger ledger;
  {
    RecordingServer first("App", "First");  // initiates reach this thread
    ServerPeer client("", "");
    Handshake steps;
    std::binary_semaphore made{0};
    std::thread second([&] {
      IThread::current().initializeQW(0);
      {
        SecondThreadServer server(steps, threads);
        made.release();
      }
      IThread::current().terminateQW();
    });
    made.acquire();
    const auto responds = client.initiate("App", "Second");
    second.join();
    EXPECT_FALSE(steps.acceptedAfterStop) << "acceptConversation ran after stopCallbacks()";
    ASSERT_EQ(responds.size(), 1u);
    EXPECT_EQ(client.waitFor(1),
              (std::vector<Received>{{WM_DDE_TERMINATE, responds[0].server, "", "", "", 0}}))
        << "the destructor ended the conversation";
  }
  nexa::sim::pumpMessages();
  ledger.expectBalanced();
}

// A server that stops its callbacks from within its own acceptConversation,
// on the thread that takes the initiates: the call cannot wait for itself.
class SelfStoppingServer : public RecordingServer {
public:
  using RecordingServer::RecordingServer;
  Boolean acceptConversation(unsigned long client, IDDEBeginEvent& event) override
  {
    stopCallbacks();
    return RecordingServer::acceptConversation(client, event);
  }
};

TEST_P(ClientAndServerTest, AServerStoppedFromItsAcceptConversationIsOfferedNoFurtherInitiate)
{
  const Ledger ledger;
  {
    SelfStoppingServer server("App", "Topic", 0, GetParam());
    ServerPeer client("", "");
    client.initiate("App", "Topic");
    EXPECT_EQ(server.calls(), std::vector<std::string>{"begin App/Topic"});
    ServerPeer other("", "");
    EXPECT_TRUE(other.initiate("App", "Topic").empty());
    EXPECT_EQ(server.calls().size(), 1u);
  }
  nexa::sim::pumpMessages();
  ledger.expectBalanced();
}

// A DDE object on a thread of its own: the thread makes it with `make`,
// runs its message loop until endQueue() or leave(), then ends its queue,
// which takes the object's windows with it, and only when told to leave
// drops the object with `drop`.
class PartnerThread {
public:
  PartnerThread(std::function<void()> make, std::function<void()> drop)
    : thread([this, make, drop] {
        IThread::current().initializeQW(0);
        queue = IThread::current().messageQueue().handleValue();
        make();
        made.release();
        QMSG message;
        while (WinGetMsg(0, &message, 0, 0, 0))
          WinDispatchMsg(0, &message);
        IThread::current().terminateQW();
        queueEnded.release();
        mayLeave.acquire();
        drop();
      })
  {
    while (!made.try_acquire())  // making it may send to this thread
      nexa::sim::pumpMessages();
  }
  ~PartnerThread() { leave(); }
  PartnerThread(const PartnerThread&) = delete;
  PartnerThread& operator=(const PartnerThread&) = delete;

  // Serves this thread's messages meanwhile: the end may send to it.
  void endQueue()
  {
    WinPostQueueMsg(queue, WM_QUIT, 0, 0);
    while (!queueEnded.try_acquire())
      nexa::sim::pumpMessages();
  }
  void leave()
  {
    if (!thread.joinable())
      return;
    WinPostQueueMsg(queue, WM_QUIT, 0, 0);  // refused once the queue ended
    mayLeave.release();
    thread.join();
  }

private:
  std::binary_semaphore made{0}, queueEnded{0}, mayLeave{0};
  std::atomic<HMQ> queue{0};
  std::thread thread;
};

// The ledger of a partner's end: its thread's message queue goes too. A
// conversation thread ends its own queue just after it let go of its object:
// the count is waited for (and one left from before may go meanwhile).
struct EndLedger : Ledger {
  ULONG messageQueues = nexa::sim::liveMessageQueueCount();
  void expectBalanced() const
  {
    Ledger::expectBalanced();
    EXPECT_TRUE(eventually([&] { return nexa::sim::liveMessageQueueCount() <= messageQueues; }))
        << nexa::sim::liveMessageQueueCount() << " message queues, " << messageQueues << " before";
  }
};

// Whether the last callback was the end of a conversation.
bool endedLast(CallLog& log)
{
  const auto calls = log.calls();
  return !calls.empty() && calls.back().rfind("ended", 0) == 0;
}

// What a client whose server went without ending the conversation sees:
// the end, from the server, with nothing of the conversation left.
void expectServerGone(RecordingClient& client)
{
  EXPECT_TRUE(eventually([&] {
    nexa::sim::pumpMessages();
    return endedLast(client);
  })) << "the client heard the end";
  EXPECT_EQ(client.calls().back(), "ended 1 Board/Prices");
  EXPECT_FALSE(client.inConversation());
  EXPECT_EQ(client.hotLinkCount(), 0u);
  EXPECT_EQ(client.outstandingTransactionCount(), 0u) << "nothing waits for a reply";
  EXPECT_THROW(client.requestData("Price", "Text"), IInvalidRequest) << "no conversation";
}

// What a server whose client went without ending the conversation sees.
void expectClientGone(RecordingServer& server)
{
  EXPECT_TRUE(eventually([&] {
    nexa::sim::pumpMessages();
    return endedLast(server);
  })) << "the server heard the end";
  EXPECT_EQ(server.calls().back(), "ended 0");
  EXPECT_EQ(server.conversationCount(), 0u);
  EXPECT_EQ(server.hotLinkCount(), 0u);
  EXPECT_THROW(server.hotLinkUpdate("Price"), IInvalidRequest) << "no hot link is left";
}

TEST_P(ClientAndServerTest, AClientHearsTheEndWhenItsServersThreadEndsItsQueue)
{
  const bool threads = GetParam();
  const EndLedger ledger;
  {
    std::unique_ptr<RecordingServer> server;
    PartnerThread serving([&] { server = std::make_unique<RecordingServer>("Board", "Prices", nullptr, threads); },
                          [&] { server.reset(); });
    RecordingClient client("Board", "Prices", threads);
    client.beginHotLink("Price", "Text");
    ASSERT_TRUE(eventually([&] {
      nexa::sim::pumpMessages();
      return client.hotLinkCount() == 1;
    }));
    client.requestData("Price", "Text");
    serving.endQueue();
    expectServerGone(client);
  }
  nexa::sim::pumpMessages();
  ledger.expectBalanced();
}

TEST_P(ClientAndServerTest, AServerHearsTheEndWhenItsClientsThreadEndsItsQueue)
{
  const bool threads = GetParam();
  const EndLedger ledger;
  {
    RecordingServer server("Board", "Prices", nullptr, threads);
    std::unique_ptr<RecordingClient> client;
    PartnerThread watching(
        [&] {
          client = std::make_unique<RecordingClient>("Board", "Prices", threads);
          client->beginHotLink("Price", "Text");
        },
        [&] { client.reset(); });
    ASSERT_TRUE(eventually([&] {
      nexa::sim::pumpMessages();
      return server.hotLinkCount() == 1;
    }));
    watching.endQueue();
    expectClientGone(server);
  }
  nexa::sim::pumpMessages();
  ledger.expectBalanced();
}

// The partner is a scripted peer of another process, which ends while its
// thread runs on.
TEST_P(ClientAndServerTest, AClientHearsTheEndWhenItsServersProcessEnds)
{
  const bool threads = GetParam();
  const EndLedger ledger;
  {
    ServerPeer server("Board", "Prices");
    RecordingClient client("Board", "Prices", threads);
    client.beginHotLink("Price", "Text");
    server.waitFor(1);
    server.post(client.clientHandle(), WM_DDE_ACK, "Price", "Text", DDE_FACK);
    ASSERT_TRUE(eventually([&] {
      nexa::sim::pumpMessages();
      return client.hotLinkCount() == 1;
    }));
    client.requestData("Price", "Text");  // never answered
    server.waitFor(2);
    nexa::sim::endProcess(server.pid());
    expectServerGone(client);
  }
  nexa::sim::pumpMessages();
  ledger.expectBalanced();
}

TEST_P(ClientAndServerTest, AServerHearsTheEndWhenItsClientsProcessEnds)
{
  const bool threads = GetParam();
  const EndLedger ledger;
  {
    RecordingServer server("Board", "Prices", nullptr, threads);
    ServerPeer client("", "");
    const auto responds = client.initiate("Board", "Prices");
    ASSERT_EQ(responds.size(), 1u);
    client.post(responds[0].server, WM_DDE_ADVISE, "Price", "Text", DDE_FACKREQ);
    ASSERT_TRUE(eventually([&] {
      nexa::sim::pumpMessages();
      return server.hotLinkCount() == 1;
    }));
    nexa::sim::endProcess(client.pid());
    expectClientGone(server);
  }
  nexa::sim::pumpMessages();
  ledger.expectBalanced();
}

INSTANTIATE_TEST_SUITE_P(Threads, ClientAndServerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "thread" : "direct"; });

// The shared frame belongs to the thread of the process's first server.
class SharedFrameTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    IThread::current().initializeQW(0);
    RecordingServer warm("Warm", "Up");  // what lives as long as the process
  }
};

// A server on a thread of its own. The thread makes it, destroys it when
// told, then serves sends only (a message posted to it waits) until it is
// told to finish: it then reads its messages and ends its queue, or ends
// without ending it.
class ServerThread {
public:
  explicit ServerThread(const char* topic, bool endQueue = true)
    : thread([this, topic, endQueue] { run(topic, endQueue); })
  {
    made.acquire();
  }
  ~ServerThread() { finish(); }
  ServerThread(const ServerThread&) = delete;
  ServerThread& operator=(const ServerThread&) = delete;

  void destroyServer() { destroy.release(); }
  bool serverDestroyed() const { return destroyed; }
  void finish()
  {
    if (!thread.joinable())
      return;
    destroy.release();
    WinPostQueueMsg(queue, finishMessage, 0, 0);
    thread.join();
  }

private:
  static constexpr ULONG finishMessage = WM_USER + 1;

  void run(const char* topic, bool endQueue)
  {
    {
#if defined(__SANITIZE_ADDRESS__)
      // A thread that never ends its queue keeps its record: no leak of the
      // servers'.
      std::optional<__lsan::ScopedDisabler> keptRecord;
      if (!endQueue)
        keptRecord.emplace();
#endif
      IThread::current().initializeQW(0);
    }
    queue = IThread::current().messageQueue().handleValue();
    {
      RecordingServer server("App", topic);
      made.release();
      destroy.acquire();
    }
    destroyed = true;
    QMSG message;
    WinGetMsg(0, &message, 0, finishMessage, finishMessage);
    nexa::sim::pumpMessages();
    if (endQueue)
      IThread::current().terminateQW();
  }

  std::binary_semaphore made{0}, destroy{0};
  std::atomic<bool> destroyed{false};
  HMQ queue = 0;
  std::thread thread;
};

TEST_F(SharedFrameTest, TheLastServerOfAnotherThreadLeavesTheFrameToItsThread)
{
  const Ledger ledger;
  {
    ServerPeer client("", "");
    for (int round = 0; round < 50; ++round) {
      auto first = std::make_unique<RecordingServer>("App", "First");  // the frame is ours
      ServerThread second("Second");
      first.reset();
      second.destroyServer();  // the last server
      // Initiates reach the frame here meanwhile.
      while (!second.serverDestroyed()) {
        client.initiate("App", "Second");
        nexa::sim::pumpMessages();
      }
      second.finish();
      nexa::sim::pumpMessages();
    }
  }
  nexa::sim::pumpMessages();
  ledger.expectBalanced();
}

// The frame's thread destroyed its server and ended, with its queue ended
// or not, before the last server went on this thread. The next server makes
// a frame here, and the initiates reach it.
class EndedFrameThreadTest : public SharedFrameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(EndedFrameThreadTest, TheNextServerMakesAFrameOfItsOwn)
{
  const Ledger ledger;
  {
    ServerThread first("First", GetParam());
    auto second = std::make_unique<RecordingServer>("App", "Second");
    first.destroyServer();
    first.finish();
    second.reset();
    RecordingServer third("App", "Third");
    ServerPeer client("", "");
    EXPECT_EQ(client.initiate("App", "Third").size(), 1u);
  }
  nexa::sim::pumpMessages();
  ledger.expectBalanced();
}

INSTANTIATE_TEST_SUITE_P(Queue, EndedFrameThreadTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ended" : "left"; });

// The last server went on another thread than the frame's, whose thread
// does not read its messages yet: the frame stays until it does, takes no
// initiate meanwhile, and a server made meanwhile is offered each initiate
// once, through a frame of its own.
TEST_F(SharedFrameTest, AFrameAwaitingDeletionTakesNoInitiate)
{
  const Ledger ledger;
  {
    ServerThread first("First");
    const HWND frame = WinWindowFromID(HWND_DESKTOP, 999);
    ASSERT_NE(frame, 0u);
    auto second = std::make_unique<RecordingServer>("App", "Second");
    first.destroyServer();
    ASSERT_TRUE(eventually([&] { return first.serverDestroyed(); }));
    second.reset();  // the last server
    RecordingServer third("App", "Third");
    third.accept = false;
    {
      ServerPeer client("", "");
      EXPECT_TRUE(client.initiate("App", "Third").empty());
    }
    EXPECT_EQ(third.calls(), std::vector<std::string>{"begin App/Third"});
    EXPECT_TRUE(WinIsWindow(0, frame)) << "deleted on its own thread only";
    first.finish();
    EXPECT_FALSE(WinIsWindow(0, frame));
  }
  nexa::sim::pumpMessages();
  ledger.expectBalanced();
}

}  // namespace
