// Destroying a client whose conversation thread is stuck in a callback.
// Its own executable: the thread is killed, which no other test should see.
#include "ddepeer.hpp"

#include <atomic>
#include <memory>

using namespace ddepeer;

namespace {

class ConversationThreadTest : public ::testing::Test {
protected:
  void SetUp() override { IThread::current().initializeQW(0); }
  void TearDown() override { nexa::sim::pumpMessages(); }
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
    client.reset();
    EXPECT_EQ(server.waitFor(2)[1].msg, WM_DDE_TERMINATE);
  }
  EXPECT_TRUE(eventually([&] { return nexa::sim::liveThreadCount() <= threads; }));
  ledger.expectBalanced();
}

}  // namespace
