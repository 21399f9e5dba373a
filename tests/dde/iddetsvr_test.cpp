// The topic server against scripted clients of another process: initiates,
// every transaction with its reply, paced hot-link updates, the ends of a
// conversation, peer values that must be refused, and destruction.
#include "ddepeer.hpp"

#include <iframe.hpp>
#include <iobjwin.hpp>
#include <iwindow.hpp>
#include <iddeinfo.hpp>
#include <iddetsvr.hpp>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace ddepeer;

namespace {

using Calls = std::vector<std::string>;

// The call raises the library error of the kind and number.
template <class Kind, class F>
void expectLibraryErrorLike(F f, unsigned long id)
{
  try {
    f();
    ADD_FAILURE() << "no error " << id;
  } catch (const Kind& error) {
    EXPECT_EQ(error.errorId(), id);
  }
}

class TopicServerTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    IThread::current().initializeQW(0);
    server = std::make_unique<RecordingServer>();
    client = std::make_unique<ServerPeer>("", "");
  }
  void TearDown() override
  {
    nexa::sim::clearInjectedFailures();
    server.reset();
    client.reset();
    nexa::sim::pumpMessages();
    ledger.expectBalanced();
  }
  HWND serverWindow() const { return server->serverHandle(); }
  // The peer begins a conversation with the server.
  void converse(ServerPeer& peer)
  {
    ASSERT_EQ(peer.initiate("App", "Topic").size(), 1u);
    ASSERT_EQ(server->conversationCount(), 1u + (&peer != client.get() ? 1u : 0u));
  }
  // The peer sends; the server handles it; answers what the peer received.
  // `replies` messages are waited for.
  std::vector<Received> send(ServerPeer& peer, ULONG msg, const char* item, const char* format,
                             USHORT status = 0, const std::string& data = "", size_t replies = 1)
  {
    peer.forget();
    EXPECT_TRUE(peer.post(serverWindow(), msg, item, format, status, data));
    nexa::sim::pumpMessages();
    return replies ? peer.waitFor(replies) : peer.received();
  }
  // A hot link of the peer on Price/Text.
  void link(ServerPeer& peer, USHORT status)
  {
    ASSERT_EQ(send(peer, WM_DDE_ADVISE, "Price", "Text", status).at(0).status, DDE_FACK)
        << "a positive acknowledgement carries none of the advise's own bits";
    peer.forget();
    server->forget();
  }

  const Ledger ledger;
  std::unique_ptr<RecordingServer> server;
  std::unique_ptr<ServerPeer> client;
};

TEST_F(TopicServerTest, InitiatesAreAnsweredByName)
{
  struct Case {
    const char* app;
    const char* topic;
    bool answered;
    const char* answerApp;
    const char* answerTopic;
  };
  const Case cases[] = {
      {"App", "Topic", true, "App", "Topic"},
      {"", "", true, "App", "Topic"},           // empty names: the server's own
      {"aPP", "", true, "aPP", "Topic"},        // another case: the client's text
      {"App", "TOPIC", true, "App", "TOPIC"},
      {"Other", "Topic", false, "", ""},
      {"App", "Other", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.app) + "/" + c.topic);
    ServerPeer peer("", "", client->pid());
    const auto responds = peer.initiate(c.app, c.topic, true);
    if (!c.answered) {
      EXPECT_TRUE(responds.empty());
      continue;
    }
    const std::vector<ServerPeer::Respond> want = {
        {serverWindow(), c.answerApp, c.answerTopic, true}};
    EXPECT_EQ(responds, want);
    EXPECT_EQ(server->conversations().numberOfElements(), 1u);
    server->endConversation(peer.window);
    nexa::sim::pumpMessages();
  }
}

TEST_F(TopicServerTest, ASecondInitiateFromAPartnerIsIgnored)
{
  converse(*client);
  EXPECT_TRUE(client->initiate("App", "Topic").empty());
  EXPECT_EQ(server->conversationCount(), 1u);
}

TEST_F(TopicServerTest, RefusedInitiatesLeaveNoConversation)
{
  server->accept = false;
  EXPECT_TRUE(client->initiate("App", "Topic").empty());
  EXPECT_EQ(server->calls(), Calls{"begin App/Topic"});
  EXPECT_EQ(server->conversationCount(), 0u);

  // A client that answers the respond with 0 gets no conversation either.
  server->accept = true;
  client->refuseResponds = true;
  client->initiate("App", "Topic");
  EXPECT_EQ(server->conversationCount(), 0u);
  EXPECT_THROW(server->hotLinkUpdate("Price"), IInvalidRequest);
}

TEST_F(TopicServerTest, EveryTransactionGetsItsReply)
{
  converse(*client);
  const HWND from = serverWindow();
  struct Case {
    const char* name;
    bool accept;
    ULONG msg;
    const char* item;
    const char* format;
    USHORT status;
    std::string data;
    Calls calls;
    std::vector<Received> replies;
    unsigned long links;
  };
  const Case cases[] = {
      {"request", true, WM_DDE_REQUEST, "Cell", "Text", 0, "", {"request Cell/Text 0000"},
       {{WM_DDE_DATA, from, "Cell", "Text", "42", DDE_FRESPONSE}}, 0},
      {"request refused", false, WM_DDE_REQUEST, "Cell", "Text", 0, "",
       {"request Cell/Text 0000"}, {{WM_DDE_ACK, from, "Cell", "Text", "", 0}}, 0},
      {"poke", true, WM_DDE_POKE, "Cell", "Text", DDE_FBUSY, "7", {"poke Cell/Text 0002 '7'"},
       {{WM_DDE_ACK, from, "Cell", "Text", "7", DDE_FACK}}, 0},
      {"poke refused", false, WM_DDE_POKE, "Cell", "Text", 0, "7", {"poke Cell/Text 0000 '7'"},
       {{WM_DDE_ACK, from, "Cell", "Text", "7", 0}}, 0},
      {"execute", true, WM_DDE_EXECUTE, "", "", 0, "[go]", {"execute '[go]'"},
       {{WM_DDE_ACK, from, "", "", "[go]", DDE_FACK}}, 0},
      {"execute refused", false, WM_DDE_EXECUTE, "", "", 0, "[go]", {"execute '[go]'"},
       {{WM_DDE_ACK, from, "", "", "[go]", 0}}, 0},
      {"advise refused", false, WM_DDE_ADVISE, "Price", "Text", 0, "", {"link Price/Text 0000"},
       {{WM_DDE_ACK, from, "Price", "Text", "", 0}}, 0},
      {"advise", true, WM_DDE_ADVISE, "Price", "Text", 0, "", {"link Price/Text 0000"},
       {{WM_DDE_ACK, from, "Price", "Text", "", DDE_FACK}}, 1},
      {"advise again", true, WM_DDE_ADVISE, "PRICE", "text", 0, "", {},
       {{WM_DDE_ACK, from, "PRICE", "text", "", 0}}, 1},
      {"unadvise", true, WM_DDE_UNADVISE, "price", "", 0, "", {"unlinked price/ 0000"},
       {{WM_DDE_ACK, from, "price", "", "", DDE_FACK}}, 0},
      {"unadvise absent", true, WM_DDE_UNADVISE, "Price", "Text", 0, "", {},
       {{WM_DDE_ACK, from, "Price", "Text", "", 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->forget();
    server->accept = c.accept;
    EXPECT_EQ(send(*client, c.msg, c.item, c.format, c.status, c.data), c.replies);
    EXPECT_EQ(server->calls(), c.calls);
    EXPECT_EQ(server->hotLinkCount(), c.links);
  }
}

TEST_F(TopicServerTest, AcknowledgedRepliesArePendingUntilTheirAcknowledgement)
{
  converse(*client);
  server->requestAcks = true;
  const auto replies = send(*client, WM_DDE_REQUEST, "A", "Text");
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].status, DDE_FRESPONSE | DDE_FACKREQ);
  send(*client, WM_DDE_REQUEST, "B", "Text");
  server->forget();
  // B's acknowledgement acknowledges A implicitly first.
  send(*client, WM_DDE_ACK, "B", "", DDE_FACK | 0x4200, "", 0);
  EXPECT_EQ(server->calls(), (Calls{"ack A/Text 0001", "ack B/Text 4201"}));
  server->forget();
  send(*client, WM_DDE_ACK, "B", "", DDE_FACK, "", 0);
  EXPECT_TRUE(server->calls().empty()) << "nothing is pending any more";
}

// Three quick updates: three to the conversation without acknowledgements,
// one to the one with them, whose acknowledgement sends the data of that
// moment once.
TEST_F(TopicServerTest, UpdatesArePacedByAcknowledgements)
{
  ServerPeer paced("", "", client->pid());
  converse(*client);
  converse(paced);
  link(*client, 0);
  link(paced, DDE_FACKREQ);

  for (const char* value : {"1", "2", "3"}) {
    server->setValue(value);
    EXPECT_EQ(server->hotLinkUpdate("Price"), value == std::string("1") ? 2u : 1u);
  }
  nexa::sim::pumpMessages();
  const HWND from = serverWindow();
  EXPECT_EQ(client->waitFor(3), (std::vector<Received>{{WM_DDE_DATA, from, "Price", "Text", "1", 0},
                                                      {WM_DDE_DATA, from, "Price", "Text", "2", 0},
                                                      {WM_DDE_DATA, from, "Price", "Text", "3", 0}}));
  EXPECT_EQ(paced.waitFor(1),
            (std::vector<Received>{{WM_DDE_DATA, from, "Price", "Text", "1", DDE_FACKREQ}}));
  EXPECT_EQ(server->calls(), (Calls{"supply Price/Text", "supply Price/Text", "supply Price/Text"}));

  server->forget();
  server->setValue("4");
  send(paced, WM_DDE_ACK, "Price", "Text", DDE_FACK);
  EXPECT_EQ(paced.waitFor(1),
            (std::vector<Received>{{WM_DDE_DATA, from, "Price", "Text", "4", DDE_FACKREQ}}));
  EXPECT_EQ(server->calls(), (Calls{"ack Price/Text 0001 update", "supply Price/Text"}));

  // Acknowledged with nothing waiting: no further update.
  server->forget();
  send(paced, WM_DDE_ACK, "Price", "Text", DDE_FACK, "", 0);
  EXPECT_TRUE(paced.received().empty());
  EXPECT_EQ(server->calls(), Calls{"ack Price/Text 0001 update"});
}

TEST_F(TopicServerTest, NoticeOnlyLinksGetNoData)
{
  converse(*client);
  link(*client, DDE_FNODATA);
  EXPECT_EQ(server->hotLinkUpdate("PRICE"), 1u);
  nexa::sim::pumpMessages();
  EXPECT_EQ(client->waitFor(1), (std::vector<Received>{{WM_DDE_DATA, serverWindow(), "PRICE",
                                                        "Text", "", DDE_FNODATA}}));
  EXPECT_TRUE(server->calls().empty()) << "supplyHotLinkData is not called";
}

TEST_F(TopicServerTest, RemoveHotLinksByItemAndFormat)
{
  converse(*client);
  for (const char* format : {"Text", "Link"})
    send(*client, WM_DDE_ADVISE, "Price", format);
  send(*client, WM_DDE_ADVISE, "Size", "Text");
  EXPECT_EQ(server->hotLinkCount(), 3u);
  EXPECT_FALSE(server->removeHotLinks("Price", "Other", client->window));
  EXPECT_TRUE(server->removeHotLinks("price", "LINK", client->window));
  EXPECT_EQ(server->hotLinkItems().numberOfElements(), 2u) << "emptied item records go";
  EXPECT_TRUE(server->removeHotLinks("", "", client->window));
  EXPECT_EQ(server->hotLinkCount(), 0u);
  EXPECT_TRUE(server->hotLinkItems().isEmpty());
}

TEST_F(TopicServerTest, ErrorsOfTheApplicationsCalls)
{
  converse(*client);
  expectLibraryErrorLike<IInvalidRequest>(
      [&] { server->beginConversation(client->window); }, 121);
  expectLibraryErrorLike<IInvalidRequest>([&] { server->endConversation(12345); }, 123);
  expectLibraryErrorLike<IInvalidRequest>([&] { server->hotLinkUpdate("Price"); }, 130);
  EXPECT_THROW(server->hotLinkUpdate(""), IInvalidParameter);
  EXPECT_THROW(server->beginConversation(IWindowHandle()), IInvalidParameter);
  EXPECT_THROW(RecordingServer("", "Topic"), IInvalidParameter);

  // A failed update post raises 125.
  link(*client, 0);
  nexa::sim::failNextCall("WinDdePostMsg", 0, PMERR_INVALID_HWND);
  expectLibraryErrorLike<IAccessError>([&] { server->hotLinkUpdate("Price"); }, 125);
  EXPECT_EQ(server->conversationCount(), 1u) << "the conversation is not ended there";
}

TEST_F(TopicServerTest, WhoEndedTheConversation)
{
  // The client: the server answers and reports source 0.
  converse(*client);
  link(*client, 0);
  EXPECT_EQ(send(*client, WM_DDE_TERMINATE, "", "", 0, ""),
            (std::vector<Received>{{WM_DDE_TERMINATE, serverWindow(), "", "", "", 0}}));
  EXPECT_EQ(server->calls(), Calls{"ended 0"});
  EXPECT_EQ(server->hotLinkCount(), 0u);

  // The server: a closing record until the client answers, then source 1.
  converse(*client);
  server->forget();
  client->forget();
  server->endConversation(client->window);
  EXPECT_EQ(server->closingConversations().numberOfElements(), 1u);
  EXPECT_EQ(client->waitFor(1).at(0).msg, WM_DDE_TERMINATE);
  nexa::sim::pumpMessages();
  EXPECT_EQ(server->calls(), Calls{"ended 1"});
  EXPECT_TRUE(server->closingConversations().isEmpty());

  // A reply that cannot be posted: the server ends it with source 2.
  converse(*client);
  server->forget();
  client->forget();
  EXPECT_TRUE(client->post(serverWindow(), WM_DDE_REQUEST, "Cell", "Text"));
  nexa::sim::failNextCall("WinDdePostMsg", 0, PMERR_INVALID_HWND);
  nexa::sim::pumpMessages();
  EXPECT_EQ(server->calls(), (Calls{"request Cell/Text 0000", "ended 2"}));
  EXPECT_EQ(server->conversationCount(), 0u);
  EXPECT_TRUE(server->closingConversations().isEmpty());
  EXPECT_EQ(client->waitFor(1).at(0).msg, WM_DDE_TERMINATE);
}

TEST_F(TopicServerTest, PeerValuesAreChecked)
{
  LogRecorder log;
  // From a window without a conversation: ignored, its record freed.
  for (ULONG msg : {WM_DDE_REQUEST, WM_DDE_POKE, WM_DDE_ADVISE, WM_DDE_ACK, WM_DDE_DATA})
    EXPECT_TRUE(send(*client, msg, "Cell", "Text", 0, "", 0).empty());
  EXPECT_TRUE(server->calls().empty());

  // A malformed record from the partner: a negative acknowledgement.
  converse(*client);
  server->forget();
  client->forget();
  DDESTRUCT* record = client->makeRecord("Cell", "Text", 0, "data");
  record->cbData = 100000;  // beyond its block
  ASSERT_TRUE(client->postRecord(serverWindow(), WM_DDE_POKE, record));
  nexa::sim::pumpMessages();
  EXPECT_EQ(client->waitFor(1),
            (std::vector<Received>{{WM_DDE_ACK, serverWindow(), "", "", "", 0}}));
  EXPECT_TRUE(server->calls().empty());
  EXPECT_TRUE(log.logged("iddetsvr"));

  // A stale client handle is refused.
  auto gone = std::make_unique<IObjectWindow>();
  const IWindowHandle stale = gone->handle();
  gone.reset();
  EXPECT_THROW(server->beginConversation(stale), IInvalidParameter);
  EXPECT_EQ(server->conversationCount(), 1u);

  // A terminate that cannot be posted leaves no closing record waiting.
  nexa::sim::failNextCall("WinDdePostMsg", 0, PMERR_INVALID_HWND);
  server->endConversation(client->window);
  EXPECT_TRUE(server->closingConversations().isEmpty());
  EXPECT_EQ(server->conversationCount(), 0u);
}

// A partner's well-formed request whose item name no reply could carry (the
// reply's data offset is 16 bits) is refused like a malformed record; one
// that fits comes back whole. Before, the reply's offset wrapped and its data
// went over the item name or the header.
TEST_F(TopicServerTest, ARequestWithAnItemNameNoReplyCarriesIsRefused)
{
  LogRecorder log;
  converse(*client);
  const HWND from = serverWindow();
  struct Case {
    unsigned long itemLength;
    bool answered;
  } cases[] = {
      {IDDEInfo__maximumItemLength, true},
      {IDDEInfo__maximumItemLength + 1, false},  // the reply's data offset would be 0x10000
      {IDDEInfo__maximumItemLength + 3, false},  // ... 2: the data over the header
      {70000, false},                            // ... inside the item name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.itemLength);
    server->forget();
    client->forget();
    const std::string item(c.itemLength, 'i');
    DDESTRUCT* record = client->makeRecord(item.c_str(), "Text", 0, "");
    record->offabData = sizeof(DDESTRUCT);  // no data: any offset inside the record will do
    ASSERT_TRUE(client->postRecord(serverWindow(), WM_DDE_REQUEST, record));
    nexa::sim::pumpMessages();
    const auto replies = client->waitFor(1);
    ASSERT_EQ(replies.size(), 1u);
    if (c.answered) {
      EXPECT_EQ(replies[0], (Received{WM_DDE_DATA, from, item, "Text", "42", DDE_FRESPONSE}));
      EXPECT_EQ(server->calls().size(), 1u);
    } else {
      EXPECT_EQ(replies[0], (Received{WM_DDE_ACK, from, "", "", "", 0}));
      EXPECT_TRUE(server->calls().empty()) << "the application never sees it";
    }
  }
  EXPECT_TRUE(log.logged("the item name fits an exchange record"));
  EXPECT_EQ(server->conversationCount(), 1u);
}

// A positive acknowledgement says the message was taken, nothing more: the
// message's own bits (no data, acknowledgement requested, response) never
// travel back in it; the application's status byte does.
TEST_F(TopicServerTest, AcknowledgementsCarryNoneOfTheMessagesOwnBits)
{
  converse(*client);
  constexpr USHORT ownBits = DDE_FNODATA | DDE_FACKREQ | DDE_FRESPONSE;
  struct Case {
    const char* name;
    ULONG msg;
    bool accept;
    USHORT sent, acknowledged;
  } cases[] = {
      {"poke taken", WM_DDE_POKE, true, 0xAB00 | ownBits, 0xAB00 | DDE_FACK},
      {"poke refused", WM_DDE_POKE, false, 0xAB00 | ownBits | DDE_FACK, 0xAB00},
      {"busy poke taken", WM_DDE_POKE, true, DDE_FBUSY | DDE_NOTPROCESSED | ownBits, DDE_FACK},
      {"busy poke refused", WM_DDE_POKE, false, DDE_FBUSY | DDE_NOTPROCESSED | ownBits,
       DDE_FBUSY | DDE_NOTPROCESSED},
      {"execute taken", WM_DDE_EXECUTE, true, ownBits, DDE_FACK},
      {"request refused", WM_DDE_REQUEST, false, DDE_FACKREQ | DDE_FACK, 0},
      {"advise taken", WM_DDE_ADVISE, true, DDE_FACKREQ | DDE_FNODATA, DDE_FACK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server->accept = c.accept;
    const auto replies = send(*client, c.msg, "Price", "Text", c.sent, "7");
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].msg, WM_DDE_ACK);
    EXPECT_EQ(replies[0].status, c.acknowledged);
  }
}

TEST_F(TopicServerTest, DestructionTerminatesEveryConversation)
{
  ServerPeer second("", "", client->pid());
  converse(*client);
  converse(second);
  link(*client, DDE_FACKREQ);
  server->hotLinkUpdate("Price");
  client->waitFor(1);
  server->forget();
  client->forget();
  const HWND from = serverWindow();
  server.reset();
  for (ServerPeer* peer : {client.get(), &second})
    EXPECT_EQ(peer->waitFor(1),
              (std::vector<Received>{{WM_DDE_TERMINATE, from, "", "", "", 0}}));
  EXPECT_FALSE(WinIsWindow(0, from));
  EXPECT_TRUE(client->initiate("App", "Topic").empty());
}

TEST_F(TopicServerTest, TheSharedFrameGoesWithTheLastServer)
{
  const ULONG windows = nexa::sim::liveWindowCount();
  {
    RecordingServer other("Other", "Topic");
    EXPECT_EQ(nexa::sim::liveWindowCount(), windows + 1) << "the frame is shared";
    EXPECT_EQ(client->initiate("", "Topic").size(), 2u);
  }
  server.reset();
  EXPECT_LT(nexa::sim::liveWindowCount(), windows - 1) << "the frame went with the last";
}

// Every server is offered every initiate: one that raises on it keeps no
// other from being offered it, and the windows' exception function is asked
// once about what it raised.
TEST_F(TopicServerTest, AServerThatRaisesOnAnInitiateLeavesTheOthersOfferedIt)
{
  class Raising : public RecordingServer {
  public:
    using RecordingServer::RecordingServer;

  protected:
    Boolean acceptConversation(unsigned long, IDDEBeginEvent&) override
    {
      throw IInvalidRequest("refused by raising");
    }
  };
  class Dropping : public IExceptionFunction {
  public:
    int asked = 0;
    Boolean handleException(IException&, IEvent&) override
    {
      ++asked;
      return true;
    }
  } dropping;
  IExceptionFunction* previous = IWindow::setExceptionFunction(&dropping);
  {
    Raising newer("App", "Topic");  // the newest is offered an initiate first
    EXPECT_EQ(client->initiate("App", "Topic").size(), 1u) << "the first server answered";
    EXPECT_EQ(server->calls(), Calls{"begin App/Topic"});
  }
  IWindow::setExceptionFunction(previous);
  EXPECT_EQ(dropping.asked, 1);
}

TEST(TopicServerFrame, TheFramesOwnerMayGoFirst)
{
  IThread::current().initializeQW(0);
  const Ledger ledger;
  {
    ServerPeer peer("", "");
    auto owner = std::make_unique<IFrameWindow>(IResourceId(1), nullptr, nullptr, IRectangle(),
                                                IFrameWindow::Style(0));
    RecordingServer server("App", "Topic", owner.get());
    EXPECT_EQ(peer.initiate("App", "Topic").size(), 1u);
    server.endConversation(peer.window);
    nexa::sim::pumpMessages();
    owner.reset();  // the shared frame goes with it
    EXPECT_TRUE(peer.initiate("App", "Topic").empty());
  }
  nexa::sim::pumpMessages();
  ledger.expectBalanced();
}

// A partner that keeps write access to the records it posts (a process of
// its own takes each gettable block again) rewrites them while the server's
// conversation thread reads them: the data length jumps far past the block,
// the item name's zero byte comes and goes. Each poke is refused or read
// whole as it was posted; nothing is read outside a block. The pokes go in
// batches, and only the batch in flight is rewritten, so that each record
// changes often while the server reads it.
TEST(TopicServerRecords, APartnerRewritingItsPostedRecordsGetsNothingReadOutsideThem)
{
  IThread::current().initializeQW(0);
  LogRecorder log;
  const Ledger ledger;
  {
    RecordingServer server("App", "Topic", 0, true);
    ServerPeer client("", "");
    ASSERT_EQ(client.initiate("App", "Topic").size(), 1u);
    server.forget();
    const PID accomplice = nexa::sim::startProcess();
    const std::string posted = "twelve bytes";  // no zero byte: a moved one ends nowhere
    constexpr size_t batches = 20, batchSize = 10;
    std::vector<DDESTRUCT*> records;
    for (size_t i = 0; i < batches * batchSize; ++i) {
      DDESTRUCT* record = client.makeRecord("Item", "Text", 0, posted, true);
      nexa::sim::ActingAs as(accomplice);
      ASSERT_EQ(DosGetSharedMem(record, PAG_READ | PAG_WRITE), NO_ERROR);
      records.push_back(record);
    }
    std::atomic<size_t> inFlight{0};
    std::atomic<bool> stop{false};
    std::thread rewriter([&] {
      nexa::sim::ActingAs as(accomplice);
      // Sound, length past the block, sound, item name unterminated.
      for (unsigned phase = 0; !stop; phase = (phase + 1) % 4) {
        const size_t first = inFlight * batchSize;
        for (size_t i = first; i < first + batchSize; ++i) {
          volatile ULONG& length = records[i]->cbData;
          volatile char& zero = reinterpret_cast<char*>(records[i])[sizeof(DDESTRUCT) + 4];
          length = phase == 1 ? 16u << 20 : static_cast<ULONG>(posted.size());
          zero = phase == 3 ? 'X' : '\0';
        }
      }
    });
    // Each batch ends with a sound poke; its answer says the batch was read.
    const auto batchDone = [&](size_t batch) {
      return eventually([&] {
        nexa::sim::pumpMessages();
        const auto replies = client.received();
        return !replies.empty() && replies.back().data == std::to_string(batch);
      });
    };
    bool answered = true;
    for (size_t batch = 0; batch < batches && answered; ++batch) {
      inFlight = batch;
      for (size_t i = 0; i < batchSize; ++i)
        client.postRecord(server.serverHandle(), WM_DDE_POKE, records[batch * batchSize + i]);
      client.post(server.serverHandle(), WM_DDE_POKE, "Last", "Text", 0, std::to_string(batch));
      answered = batchDone(batch);
    }
    stop = true;
    rewriter.join();
    EXPECT_TRUE(answered);
    for (const std::string& call : server.calls()) {
      if (call.rfind("poke Last/", 0) != 0) {
        EXPECT_EQ(call, "poke Item/Text 0000 '" + posted + "'");
      }
    }
    {
      nexa::sim::ActingAs as(accomplice);
      for (DDESTRUCT* record : records)
        EXPECT_EQ(DosFreeMem(record), NO_ERROR);
    }
    nexa::sim::endProcess(accomplice);
  }
  nexa::sim::pumpMessages();
  ledger.expectBalanced();
}

}  // namespace
