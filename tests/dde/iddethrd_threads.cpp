// Client conversations whose callbacks run on a conversation thread of
// their own: order, exceptions, the queue's name and the shutdown.
#include "ddepeer.hpp"

#include <nexa/queues.h>

#include <atomic>
#include <memory>

using namespace ddepeer;

namespace {

using Calls = std::vector<std::string>;

// The client windows need a message queue on the test's thread. Pumping at the end delivers what
// is still posted, so it cannot reach the next test.
class ConversationThreadTest : public ::testing::Test {
protected:
  void SetUp() override { IThread::current().initializeQW(0); }
  void TearDown() override { nexa::sim::pumpMessages(); }
};

TEST_F(ConversationThreadTest, RepliesAreHandledInArrivalOrderOffTheWindowThread)
{
  {
    RecordingClient first(true);  // makes what lives as long as the process
  }
  // The baselines are taken after the first client has come and gone; what it leaves for the life
  // of the process would otherwise count as a leak.
  const Ledger ledger;
  const ULONG threads = nexa::sim::liveThreadCount();
  const ULONG semaphores = nexa::sim::openSemaphoreCount();
  {
    ServerPeer server("App", "Topic");
    RecordingClient client("App", "Topic", true);
    ASSERT_TRUE(client.inConversation()) << "the initiate is handled on the window's thread";
    ASSERT_NE(client.queueHandle(), 0u);
    // Atomic because the callback sets it on the conversation thread while the test reads it on
    // the window's thread.
    std::atomic<bool> onWindowThread{false};
    const TID windowThread = IThread::current().id().handleValue();
    client.onData = [&](IDDEDataEvent&) {
      if (IThread::current().id().handleValue() == windowThread)
        onWindowThread = true;
    };
    Calls want;
    for (int i = 0; i < 20; ++i) {
      const std::string item = "I" + std::to_string(i);
      client.requestData(item.c_str(), "Text");
      want.push_back("data " + item + "/Text 0010 '" + std::to_string(i) + "'");
    }
    // The replies start once all twenty requests have arrived, so each one meets an outstanding
    // request.
    server.waitFor(20);
    for (int i = 0; i < 20; ++i) {
      const std::string item = "I" + std::to_string(i);
      server.post(client.clientHandle(), WM_DDE_DATA, item.c_str(), "Text", DDE_FRESPONSE,
                  std::to_string(i));
    }
    server.post(client.clientHandle(), WM_DDE_TERMINATE);
    want.push_back("ended 1 App/Topic");
    // The posted messages reach the client's window on this thread, and the pump hands them on;
    // the callbacks then run on their own, so the log is waited for: 20 data entries and one end.
    nexa::sim::pumpMessages();
    EXPECT_EQ(client.waitFor(21), want) << "the terminate comes after the data before it";
    EXPECT_FALSE(onWindowThread);
  }
  // The thread may need a moment to leave the system's count, so the test polls instead of
  // comparing once.
  EXPECT_TRUE(eventually([&] { return nexa::sim::liveThreadCount() <= threads; }))
      << "the conversation thread ended promptly with its queue";
  EXPECT_EQ(nexa::sim::openSemaphoreCount(), semaphores) << "the semaphore was closed";
  ledger.expectBalanced();
}

// A member of a derived server that notes when it is destroyed, and what
// the server's slow callback saw.
std::atomic<bool> memberGone{false};
// Tells the test that the callback has begun, so the server is destroyed in the middle of it.
std::atomic<bool> insidePoke{false};
std::atomic<bool> lateCallback{false};
struct Witness {
  ~Witness() { memberGone = true; }
};

// A server whose poke callback is slow and then uses a member.
class SlowServer : public IDDETopicServer {
public:
  SlowServer() : IDDETopicServer("App", "Slow", 0, true) {}
  // The callbacks must be stopped here, while the members still exist. Left to the base class's
  // destructor this would come too late, because witness and pokes are destroyed before it runs.
  ~SlowServer() override { stopCallbacks(); }

  Boolean requestData(unsigned long, IDDERequestDataEvent&) override { return false; }
  Boolean pokeData(unsigned long, IDDEPokeEvent& event) override
  {
    insidePoke = true;
    // Holds the callback open long enough for the destruction to start; the check and the use of
    // pokes come after it.
    DosSleep(200);
    if (memberGone)
      lateCallback = true;
    pokes.emplace_back(event.data());
    return true;
  }

private:
  // Destroyed after the destructor's body has returned, so memberGone turns true only once
  // stopCallbacks is done.
  Witness witness;
  std::vector<std::string> pokes;
};

TEST_F(ConversationThreadTest, ADerivedServerIsDestroyedOnlyOnceItsCallbackReturned)
{
  const Ledger ledger;
  {
    // The peer plays the client here and needs no names of its own.
    ServerPeer client("", "");
    auto server = std::make_unique<SlowServer>();
    ASSERT_EQ(client.initiate("App", "Slow").size(), 1u);
    client.post(server->serverHandle(), WM_DDE_POKE, "Item", "Text", 0, "data");
    // The poke arrives at a window of this thread, so waiting without pumping would never let the
    // callback start.
    ASSERT_TRUE(eventually([&] {
      nexa::sim::pumpMessages();
      return insidePoke.load();
    }));
    server.reset();
    EXPECT_FALSE(lateCallback) << "the callback ran on a server whose derived part was gone";
  }
  nexa::sim::pumpMessages();
  ledger.expectBalanced();
}

// Once the callbacks ended, what the partner sends is dropped with its
// records, and a server answers no initiate.
TEST_F(ConversationThreadTest, AfterStopCallbacksMessagesAreDroppedWithTheirRecords)
{
  const Ledger ledger;
  // The rule must hold both with a conversation thread and with callbacks run directly.
  for (const bool thread : {true, false}) {
    SCOPED_TRACE(thread ? "thread" : "direct");
    ServerPeer server("App", "Topic");
    RecordingClient client("App", "Topic", thread);
    client.requestData("Item", "Text");
    server.waitFor(1);
    client.stopCallbacks();
    // A second call must do no harm, since a derived destructor may call it after the application
    // already did.
    client.stopCallbacks();
    EXPECT_EQ(client.queueHandle(), 0u);
    server.post(client.clientHandle(), WM_DDE_DATA, "Item", "Text", DDE_FRESPONSE, "x");
    server.post(client.clientHandle(), WM_DDE_ACK, "Item", "Text", 0);
    server.post(client.clientHandle(), WM_DDE_TERMINATE);
    nexa::sim::pumpMessages();
    EXPECT_TRUE(client.calls().empty());

    RecordingServer topicServer("App", "Stopped", 0, thread);
    topicServer.stopCallbacks();
    // An empty result means that no server answered the initiate.
    EXPECT_TRUE(server.initiate("App", "Stopped").empty());
    EXPECT_TRUE(topicServer.calls().empty());
  }
  nexa::sim::pumpMessages();
  ledger.expectBalanced();
}

TEST_F(ConversationThreadTest, EachObjectHasAQueueNamedAfterItsAddressAndProcess)
{
  RecordingClient one(true), two(true);
  EXPECT_NE(one.queueHandle(), two.queueHandle());
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  DosGetInfoBlocks(&tib, &pib);
  // The name is built from the decimal address of the IDDEClientConversation part, hence the cast:
  // in a class with several bases that address can differ from the whole object's. The process id
  // keeps equal addresses in two processes apart.
  const std::string name = "\\QUEUES\\" +
                           std::to_string(reinterpret_cast<std::uintptr_t>(
                               static_cast<IDDEClientConversation*>(&one))) +
                           "\\" + std::to_string(pib->pib_pid) + "\\.QUE";
  PID owner = 0;
  HQUEUE opened = 0;
  EXPECT_EQ(DosOpenQueue(&owner, &opened, name.c_str()), NO_ERROR) << name;
  EXPECT_EQ(opened, one.queueHandle());

  // What another writer puts into the queue is not taken for an event.
  ServerPeer writer("", "");
  writer.run([&] {
    PID queueOwner = 0;
    HQUEUE handle = 0;
    ASSERT_EQ(DosOpenQueue(&queueOwner, &handle, name.c_str()), NO_ERROR);
    // The element has the size of a real event but a pointer to nothing. The conversation thread
    // must discard it without following the pointer, so the size alone cannot be the proof.
    DosWriteQueue(handle, 0, sizeof(IEvent), reinterpret_cast<PVOID>(0x1234), 0);
    DosCloseQueue(handle);
  });
}

TEST_F(ConversationThreadTest, AnExceptionInACallbackIsLoggedAndTheThreadGoesOn)
{
  // Declared before the client, so it is destroyed after it and still records while the
  // conversation thread is running.
  LogRecorder log;
  ServerPeer server("App", "Topic");
  RecordingClient client("App", "Topic", true);
  std::atomic<int> acknowledgements{0};
  // Throws for the first acknowledgement only. The second must still be handled, in order, which
  // shows that the thread survived.
  client.onAcknowledged = [&](IDDEClientAcknowledgeEvent&) {
    if (++acknowledgements == 1)
      throw IInvalidRequest("the application gives up");
  };
  client.requestData("A", "Text").requestData("B", "Text");
  server.waitFor(2);
  server.post(client.clientHandle(), WM_DDE_ACK, "A", "Text", 0);
  server.post(client.clientHandle(), WM_DDE_ACK, "B", "Text", 0);
  nexa::sim::pumpMessages();
  EXPECT_EQ(client.waitFor(2), (Calls{"ack request A/Text 0000", "ack request B/Text 0000"}));
  EXPECT_TRUE(log.logged("the application gives up"));
  // The transaction whose callback threw must be finished too, or it would stay outstanding for
  // good.
  EXPECT_EQ(client.outstandingTransactionCount(), 0u);
}

}  // namespace
