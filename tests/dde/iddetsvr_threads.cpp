// The library's client and topic server in one process, with and without
// conversation threads: paced updates from the application's thread while
// acknowledgements arrive, and the conversation ended meanwhile.
#include "ddepeer.hpp"

#include <algorithm>
#include <memory>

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

INSTANTIATE_TEST_SUITE_P(Threads, ClientAndServerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "thread" : "direct"; });

}  // namespace
