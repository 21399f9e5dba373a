// Client conversations whose callbacks run on a conversation thread of
// their own: order, exceptions, the queue's name and the shutdown.
#include "ddepeer.hpp"

#include <nexa/queues.h>

#include <atomic>
#include <memory>

using namespace ddepeer;

namespace {

using Calls = std::vector<std::string>;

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
  const Ledger ledger;
  const ULONG threads = nexa::sim::liveThreadCount();
  const ULONG semaphores = nexa::sim::openSemaphoreCount();
  {
    ServerPeer server("App", "Topic");
    RecordingClient client("App", "Topic", true);
    ASSERT_TRUE(client.inConversation()) << "the initiate is handled on the window's thread";
    ASSERT_NE(client.queueHandle(), 0u);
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
    server.waitFor(20);
    for (int i = 0; i < 20; ++i) {
      const std::string item = "I" + std::to_string(i);
      server.post(client.clientHandle(), WM_DDE_DATA, item.c_str(), "Text", DDE_FRESPONSE,
                  std::to_string(i));
    }
    server.post(client.clientHandle(), WM_DDE_TERMINATE);
    want.push_back("ended 1 App/Topic");
    nexa::sim::pumpMessages();
    EXPECT_EQ(client.waitFor(21), want) << "the terminate comes after the data before it";
    EXPECT_FALSE(onWindowThread);
  }
  EXPECT_TRUE(eventually([&] { return nexa::sim::liveThreadCount() <= threads; }))
      << "the conversation thread ended promptly with its queue";
  EXPECT_EQ(nexa::sim::openSemaphoreCount(), semaphores) << "the semaphore was closed";
  ledger.expectBalanced();
}

TEST_F(ConversationThreadTest, EachObjectHasAQueueNamedAfterItsAddressAndProcess)
{
  RecordingClient one(true), two(true);
  EXPECT_NE(one.queueHandle(), two.queueHandle());
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  DosGetInfoBlocks(&tib, &pib);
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
    DosWriteQueue(handle, 0, sizeof(IEvent), reinterpret_cast<PVOID>(0x1234), 0);
    DosCloseQueue(handle);
  });
}

TEST_F(ConversationThreadTest, AnExceptionInACallbackIsLoggedAndTheThreadGoesOn)
{
  LogRecorder log;
  ServerPeer server("App", "Topic");
  RecordingClient client("App", "Topic", true);
  std::atomic<int> acknowledgements{0};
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
  EXPECT_EQ(client.outstandingTransactionCount(), 0u);
}

}  // namespace
