// Destroying a client whose conversation thread is stuck in a callback, and
// stopping the thread of a topic server. Its own executable: threads are
// killed, which no other test should see.
#include "ddepeer.hpp"

#include <ireslock.hpp>

#include <atomic>
#include <memory>

using namespace ddepeer;

namespace {

class ConversationThreadTest : public ::testing::Test {
protected:
  void SetUp() override { IThread::current().initializeQW(0); }
  void TearDown() override { nexa::sim::pumpMessages(); }
};

// What a stopped thread's stack holds: an object whose destructor waits
// (sleeps, locks a resource, waits on a semaphore) and notes that it ran to
// its end.
std::atomic<int> destructorsFinished{0};

struct WaitsInItsDestructor {
  ~WaitsInItsDestructor()
  {
    DosSleep(1);
    static IPrivateResource resource;
    IResourceLock hold(resource);
    HEV event = 0;
    DosCreateEventSem(nullptr, &event, 0, TRUE);
    DosWaitEventSem(event, SEM_INDEFINITE_WAIT);
    DosCloseEventSem(event);
    ++destructorsFinished;
  }
};

// A client whose data callback never returns, though it waits now and then.
// Its callback uses nothing of the object, so it leaves the end of its
// thread to the base class's destructor, whose own shutdown is tested here.
std::atomic<bool> insideCallback{false};

class StuckClient : public IDDEClientConversation {
public:
  StuckClient() : IDDEClientConversation(true) {}
  Boolean data(IDDEClientDataEvent&) override
  {
    WaitsInItsDestructor waits;
    insideCallback = true;
    for (;;)
      DosSleep(20);
  }
};

TEST_F(ConversationThreadTest, DestroyingDuringALongCallbackKillsTheThreadAfterThreeSeconds)
{
  const Ledger ledger;
  const ULONG threads = nexa::sim::liveThreadCount();
  {
    ServerPeer server("App", "Topic");
    auto client = std::make_unique<StuckClient>();
    ASSERT_TRUE(client->begin("App", "Topic"));
    client->requestData("Item", "Text");
    server.waitFor(1);
    server.post(client->clientHandle(), WM_DDE_DATA, "Item", "Text", DDE_FRESPONSE, "x");
    server.post(client->clientHandle(), WM_DDE_ACK, "Item", "Text", 0);
    nexa::sim::pumpMessages();
    ASSERT_TRUE(eventually([] { return insideCallback.load(); }));
    const int finished = destructorsFinished;
    client.reset();
    EXPECT_EQ(destructorsFinished, finished + 1) << "the stopped callback's destructors ran to their end";
    EXPECT_EQ(server.waitFor(2)[1].msg, WM_DDE_TERMINATE);
  }
  EXPECT_TRUE(eventually([&] { return nexa::sim::liveThreadCount() <= threads; }));
  ledger.expectBalanced();
}

// A thread whose stack holds a topic server, which its message loop serves
// until the thread is stopped.
class ServingThread : public IThreadFn {
public:
  void run() override
  {
    WaitsInItsDestructor waits;
    RecordingServer server("Board", "Prices");
    serving = true;
    IThread::current().processMsgs();
  }
  std::atomic<bool> serving{false};
};

TEST_F(ConversationThreadTest, StoppingTheThreadOfATopicServerEndsItsConversations)
{
  const Ledger ledger;
  for (const bool threads : {false, true}) {
    SCOPED_TRACE(threads ? "a client with a thread" : "a client without one");
    IReference<IThreadFn> keep(new ServingThread);
    auto& body = static_cast<ServingThread&>(*keep);
    IThread thread(keep, true);
    ASSERT_TRUE(eventually([&] { return body.serving.load(); }));
    RecordingClient client("Board", "Prices", threads);
    client.beginHotLink("Price", "Text");
    ASSERT_TRUE(eventually([&] {
      nexa::sim::pumpMessages();
      return client.hotLinkCount() == 1;
    }));
    const int finished = destructorsFinished;
    thread.stop();
    EXPECT_TRUE(eventually([&] {
      nexa::sim::pumpMessages();
      const auto calls = client.calls();
      return !calls.empty() && calls.back() == "ended 1 Board/Prices";
    })) << "the server's destructor ended the conversation";
    EXPECT_EQ(client.hotLinkCount(), 0u);
    IThread::current().waitFor(thread);
    EXPECT_EQ(destructorsFinished, finished + 1) << "the destructors ran to their end";
  }
  nexa::sim::pumpMessages();
  ledger.expectBalanced();
}

}  // namespace
