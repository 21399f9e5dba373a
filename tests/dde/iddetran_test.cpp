// Client transactions and hot links against a scripted server that answers
// in a chosen order; the checks of the server's records; re-entry.
#include "ddepeer.hpp"

#include <iddeinfo.hpp>

#include <memory>

using namespace ddepeer;

namespace {

using Calls = std::vector<std::string>;

// A client in conversation with a server of another process.
class TransactionTest : public ::testing::Test {
protected:
  // The server peer exists before the client begins, because begin() succeeds only when a server
  // answers for App and Topic. If it fails, the fatal assertion skips the test body.
  void SetUp() override
  {
    IThread::current().initializeQW(0);
    server = std::make_unique<ServerPeer>("App", "Topic");
    client = std::make_unique<RecordingClient>();
    ASSERT_TRUE(client->begin("App", "Topic"));
  }
  // The client goes first, while its partner still exists. The pump then handles what the two ends
  // left in the queue, so that the ledger is compared after those messages are dealt with.
  void TearDown() override
  {
    client.reset();
    server.reset();
    nexa::sim::pumpMessages();
    ledger.expectBalanced();
  }
  HWND clientWindow() const { return client->clientHandle(); }
  // The server answers; the client handles what arrived.
  Calls answer(ULONG msg, const char* item, const char* format, USHORT status,
               const std::string& data = "")
  {
    // calls() accumulates until forget() is called, so a test that answers more than once gets the
    // earlier entries too. That is why later checks look at back() or at the size.
    EXPECT_TRUE(server->post(clientWindow(), msg, item, format, status, data));
    nexa::sim::pumpMessages();
    return client->calls();
  }
  // A hot link the server accepted.
  void hotLink(const char* item, const char* format = "Text")
  {
    // The count of messages so far makes this work at any point in a test: waiting for one more
    // means the advise has reached the server before its acknowledgement is posted.
    const size_t before = server->received().size();
    client->beginHotLink(item, format);
    server->waitFor(before + 1);
    answer(WM_DDE_ACK, item, format, DDE_FACK);
  }

  // Built with the fixture, before SetUp() makes the two peers, so its starting point does not
  // include anything they allocate.
  const Ledger ledger;
  std::unique_ptr<ServerPeer> server;
  std::unique_ptr<RecordingClient> client;
};

TEST_F(TransactionTest, RequestsCarryTheirRecords)
{
  // The literal is split because "\03" would be read as a single octal escape. The four bytes are
  // '1', '2', a zero and '3', so the poke has to go by its length and not stop at the zero.
  client->requestData("Cell", "Text")
      .pokeData("Cell", "12\0" "3", 4, "Text")
      .executeCommands("[run]", 5)
      .beginHotLink("Price", "Text", false, true);
  const auto got = server->waitFor(4);
  // The records are expected in the order of the calls. The last two arguments of beginHotLink()
  // show up in the advise's status: false for data gives DDE_FNODATA, true for acknowledgements
  // gives DDE_FACKREQ.
  const std::vector<Received> want = {
      {WM_DDE_REQUEST, clientWindow(), "Cell", "Text", "", 0},
      {WM_DDE_POKE, clientWindow(), "Cell", "Text", std::string("12\0" "3", 4), 0},
      {WM_DDE_EXECUTE, clientWindow(), "", "", "[run]", 0},
      {WM_DDE_ADVISE, clientWindow(), "Price", "Text", "", DDE_FNODATA | DDE_FACKREQ},
  };
  EXPECT_EQ(got, want);
  // The server has answered nothing yet, so each of the four is still waiting.
  EXPECT_EQ(client->outstandingTransactionCount(), 4u);
}

TEST_F(TransactionTest, RepliesInReverseOrderDropTheLaterOne)
{
  client->requestData("A", "Text").requestData("B", "Text");
  server->waitFor(2);
  // A request is answered by data or a refusal of its own, so data for B cannot imply an answer to
  // A. The data is dropped and both requests stay pending.
  EXPECT_TRUE(answer(WM_DDE_DATA, "B", "Text", DDE_FRESPONSE, "b").empty())
      << "the first request is unanswered before it";
  EXPECT_EQ(answer(WM_DDE_DATA, "A", "Text", DDE_FRESPONSE, "a"),
            Calls{"data A/Text 0010 'a'"});
  // The one left is B: its early data was not kept for delivery once A was answered.
  EXPECT_EQ(client->outstandingTransactionCount(), 1u);
}

TEST_F(TransactionTest, DataForALaterRequestAcknowledgesThePokeAndExecuteBeforeIt)
{
  client->pokeData("P", "x", 1, "Text").executeCommands("cmd", 3).requestData("R", "Text");
  server->waitFor(3);
  // Unlike a request, a poke or an execute can be acknowledged implicitly. Both are reported as
  // positive (0001), in sending order, before the data. The names match without regard to case,
  // and the data event carries the server's spelling.
  EXPECT_EQ(answer(WM_DDE_DATA, "r", "TEXT", DDE_FRESPONSE, "r"),
            (Calls{"poke P/Text 0001", "execute / 0001 'cmd'", "data r/TEXT 0010 'r'"}));
  EXPECT_EQ(client->outstandingTransactionCount(), 0u);
}

TEST_F(TransactionTest, HotLinkDataBeforeTheAcknowledgementCreatesTheHotLink)
{
  client->beginHotLink("Price", "Text");
  server->waitFor(1);
  // The status lacks DDE_FRESPONSE, so this is hot link data and not the reply to a request. It
  // stands in for the missing acknowledgement: the begin is reported first, then the data as an
  // update.
  EXPECT_EQ(answer(WM_DDE_DATA, "Price", "Text", 0, "42"),
            (Calls{"ack begin Price/Text 0001", "data Price/Text 0000 '42' update"}));
  EXPECT_EQ(client->hotLinkCount(), 1u);
  // The size is still the two calls from before, so the late acknowledgement added none.
  EXPECT_EQ(answer(WM_DDE_ACK, "Price", "Text", DDE_FACK).size(), 2u)
      << "the late acknowledgement matches nothing";
  EXPECT_EQ(answer(WM_DDE_DATA, "PRICE", "text", 0, "43").back(),
            "data PRICE/text 0000 '43' update");
}

TEST_F(TransactionTest, HotLinkRefusalsAndNoticesWithoutData)
{
  client->beginHotLink("Price", "Text");
  // The same call fails with two different numbers: 129 while the begin waits for its answer, 128
  // once the hot link exists. Item and format are compared without regard to case in the pending
  // check.
  try {
    client->beginHotLink("PRICE", "text");
    ADD_FAILURE() << "no exception";
  } catch (const IInvalidRequest& e) {
    EXPECT_EQ(e.errorId(), 129u) << "still pending";
  }
  server->waitFor(1);
  EXPECT_EQ(answer(WM_DDE_ACK, "Price", "Text", DDE_FACK), Calls{"ack begin Price/Text 0001"});
  try {
    client->beginHotLink("Price", "Text");
    ADD_FAILURE() << "no exception";
  } catch (const IInvalidRequest& e) {
    EXPECT_EQ(e.errorId(), 128u) << "exists";
  }
  client->beginHotLink("Bell", "Text", false);
  server->waitFor(2);
  EXPECT_EQ(answer(WM_DDE_ACK, "Bell", "Text", 0).back(), "ack begin Bell/Text 0000");
  EXPECT_EQ(client->hotLinkCount(), 1u) << "a refused begin leaves no hot link";
  // After the refusal the same begin is allowed again: neither the pending mark nor a hot link is
  // left to raise 129 or 128.
  client->beginHotLink("Bell", "Text", false);
  server->waitFor(3);
  answer(WM_DDE_ACK, "Bell", "Text", DDE_FACK);
  // With DDE_FNODATA (0004) the client gets the inform callback instead of the data callback.
  EXPECT_EQ(answer(WM_DDE_DATA, "Bell", "Text", DDE_FNODATA).back(), "inform Bell/Text 0004");

  IDDEClientConversation::HotLinkSet copies;
  client->hotLinks(copies);
  EXPECT_EQ(copies.numberOfElements(), 2u);
  // The set holds pointers to copies that belong to the caller, so each is deleted here. Returning
  // true takes the element out of the set as well.
  copies.removeAll([](IDDEClientHotLinkEvent*& copy, void*) {
    delete copy;
    return true;
  });
}

TEST_F(TransactionTest, EndingHotLinksByAcknowledgement)
{
  hotLink("A");
  hotLink("A", "Rich");
  hotLink("B");
  // Drops the three "ack begin" entries, so that the next comparison sees only the end of A/Rich.
  client->forget();
  client->endHotLink("A", "Rich");
  server->waitFor(4);
  EXPECT_EQ(answer(WM_DDE_ACK, "A", "Rich", DDE_FACK), Calls{"ack end A/Rich 0001"});
  EXPECT_EQ(client->hotLinkCount(), 2u);

  // A negative answer to endAllHotLinks() leaves every hot link active.
  client->endHotLinks();
  // The first request to end everything is still unanswered, and a second one is refused with 135
  // until it is.
  try {
    client->endHotLinks();
    ADD_FAILURE() << "no exception";
  } catch (const IInvalidRequest& e) {
    EXPECT_EQ(e.errorId(), 135u);
  }
  const auto got = server->waitFor(5);
  EXPECT_EQ(got.back(), (Received{WM_DDE_UNADVISE, clientWindow(), "", "", "", 0}));
  answer(WM_DDE_ACK, "", "", 0);
  EXPECT_EQ(client->hotLinkCount(), 2u);
  // This covers the item in all its formats, here only A/Text since A/Rich has ended. It can be
  // sent because the refusal above cleared the ending marks. The event reports the client's own
  // spelling "a", though the server answered with "A".
  client->endHotLinks("a");
  server->waitFor(6);
  EXPECT_EQ(answer(WM_DDE_ACK, "A", "", DDE_FACK).back(), "ack end a/ 0001");
  EXPECT_EQ(client->hotLinkCount(), 1u) << "only B is left";
}

TEST_F(TransactionTest, AcknowledgementsCarryWhatTheDataCallbackLeft)
{
  // Accepted data is acknowledged with 0x0001 plus the application's status
  // byte; refused data with what the callback set. Neither carries the data
  // message's own bits (acknowledgement requested, response, no data).
  struct Case {
    const char* what;
    // The status word the server sends with the data.
    USHORT dataStatus;
    bool accept;
    std::function<void(IDDEDataEvent&)> callback;
    // The whole status word expected back, for example 0x42 in the high byte plus DDE_FACK giving
    // 0x4201.
    USHORT acknowledgement;
  };
  const Case cases[] = {
      {"accepted", DDE_FRESPONSE | DDE_FACKREQ, true,
       [](IDDEDataEvent& event) { event.setApplicationStatus(0x42); }, 0x4201},
      {"accepted, the sender's bits too", DDE_FRESPONSE | DDE_FACKREQ | DDE_FBUSY | DDE_NOTPROCESSED | 0x1100,
       true, [](IDDEDataEvent& event) { event.setApplicationStatus(0x5A); }, 0x5A01},
      {"accepted, the byte the data brought", DDE_FRESPONSE | DDE_FACKREQ | 0x3300, true, nullptr,
       0x3301},
      {"refused busy", DDE_FRESPONSE | DDE_FACKREQ, false,
       [](IDDEDataEvent& event) { event.setBusy(); }, DDE_FBUSY},
      {"refused, not processed", DDE_FRESPONSE | DDE_FACKREQ, false,
       [](IDDEDataEvent& event) { event.setNotProcessed().setApplicationStatus(0x07); }, 0x0720},
      {"refused as it came", DDE_FRESPONSE | DDE_FACKREQ | DDE_FNODATA, false, nullptr, 0},
      {"refused, the data's own 0x0001 no answer", DDE_FRESPONSE | DDE_FACKREQ | DDE_FACK, false,
       nullptr, 0},
  };
  // Counts the server's messages over the whole test. Each case adds two, the request and the
  // acknowledgement, so the seven cases end at 14 and the unrequested data below is answered by
  // the 15th.
  size_t received = 0;
  for (const Case& c : cases) {
    client->accept = c.accept;
    client->onData = c.callback;
    client->requestData("Cell", "Text");
    server->waitFor(++received);
    answer(WM_DDE_DATA, "Cell", "Text", c.dataStatus, "1");
    EXPECT_EQ(server->waitFor(++received).back(),
              (Received{WM_DDE_ACK, clientWindow(), "Cell", "Text", "", c.acknowledgement}))
        << c.what;
  }

  answer(WM_DDE_DATA, "Nothing", "Text", DDE_FACKREQ, "3");
  EXPECT_EQ(server->waitFor(++received).back(),
            (Received{WM_DDE_ACK, clientWindow(), "Nothing", "Text", "", 0}))
      << "data matching nothing: a negative acknowledgement";
}

TEST_F(TransactionTest, ErrorsAndAssertionsOfTheRequests)
{
  hotLink("A");
  hotLink("B");
  // Leaves B with its end unanswered while A stays active. The cases for 133 and 134 need a hot
  // link in that state.
  client->endHotLink("B", "Text");
  server->waitFor(3);
  struct Case {
    const char* what;
    std::function<void()> call;
    unsigned long id;
    const char* text;  // the assertion's expression, or null
  } cases[] = {
      {"no such hot link", [&] { client->endHotLink("C", "Text"); }, 130, "endHotLink()"},
      {"end pending", [&] { client->endHotLink("b", "TEXT"); }, 133, nullptr},
      {"no hot link of the item", [&] { client->endHotLinks("C"); }, 132, nullptr},
      {"every one of the item ending", [&] { client->endHotLinks("B"); }, 134, nullptr},
      {"null item", [&] { client->requestData(nullptr, "Text"); }, 1, "item != 0 && format != 0"},
      {"null data", [&] { client->pokeData("A", nullptr, 1, "Text"); }, 1,
       "item != 0 && format != 0 && data != 0"},
      {"empty format", [&] { client->beginHotLink("A", ""); }, 1,
       "item[0] != '\\0' && format[0] != '\\0'"},
      {"no commands", [&] { client->executeCommands(nullptr, 1); }, 1, "commands != 0"},
      {"no command length", [&] { client->executeCommands("x", 0); }, 1, "commandLength != 0"},
      {"empty item", [&] { client->endHotLinks(""); }, 1, "strlen(item)"},
  };
  for (const Case& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const IException& e) {
      EXPECT_EQ(e.errorId(), c.id) << c.what;
      if (c.text) {
        // Several cases share error number 1, so only the expression in the text tells which
        // assertion was raised.
        EXPECT_NE(std::string(e.text()).find(c.text), std::string::npos) << c.what << ": " << e.text();
      }
    }
  }
  client->end();
  try {
    client->endHotLinks("A");
    ADD_FAILURE() << "no exception";
  } catch (const IInvalidRequest& e) {
    EXPECT_NE(std::string(e.text()).find("inConversation()"), std::string::npos);
  }
  // A client that never began a conversation fails the same check as one whose conversation has
  // ended.
  RecordingClient idle;
  try {
    idle.requestData("A", "Text");
    ADD_FAILURE() << "no exception";
  } catch (const IInvalidRequest& e) {
    EXPECT_NE(std::string(e.text()).find("inConversation()"), std::string::npos);
  }
}

// An item name longer than a record carries (its data offset is 16 bits) is
// refused before anything is built or sent; the longest that fits arrives
// whole, with its data. Before, the offset wrapped and the data went over
// the item name or the record's header.
TEST_F(TransactionTest, AnItemNameNoRecordCarriesIsRefusedBeforeAnythingIsSent)
{
  const ULONG blocks = nexa::sim::liveSharedBlockCount();
  // The data starts after the header, the name and its zero byte. One character over the maximum
  // puts that offset at 0x10000, which 16 bits hold as 0; two over gives 1, thirteen over gives
  // 12, the end of the header, and 70000 lands inside the name.
  for (unsigned long length : {IDDEInfo__maximumItemLength + 1, IDDEInfo__maximumItemLength + 2,
                               IDDEInfo__maximumItemLength + 13, 70000ul}) {
    const std::string item(length, 'i');
    const std::function<void()> calls[] = {
        [&] { client->pokeData(item.c_str(), "data", 4, "Text"); },
        [&] { client->requestData(item.c_str(), "Text"); },
        [&] { client->beginHotLink(item.c_str(), "Text"); },
    };
    for (const auto& call : calls) {
      try {
        call();
        ADD_FAILURE() << length << ": no exception";
      } catch (const IInvalidParameter& e) {
        EXPECT_EQ(e.errorId(), 137u) << length;
        EXPECT_NE(std::string(e.text()).find("65522"), std::string::npos) << e.text();
      }
    }
  }
  EXPECT_EQ(client->outstandingTransactionCount(), 0u);
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), blocks) << "nothing allocated";

  const std::string longest(IDDEInfo__maximumItemLength, 'i');
  client->pokeData(longest.c_str(), "data", 4, "Text");
  // The first message the server ever gets is this poke, which also shows that none of the refused
  // calls sent anything.
  EXPECT_EQ(server->waitFor(1).at(0),
            (Received{WM_DDE_POKE, clientWindow(), longest, "Text", "data", 0}));
}

// Data from the partner whose item name no acknowledgement could carry is
// refused: a negative acknowledgement without an item, nothing raised.
TEST_F(TransactionTest, DataWithAnItemNameNoAcknowledgementCarriesIsRefused)
{
  LogRecorder log;
  const std::string item(IDDEInfo__maximumItemLength + 3, 'i');
  DDESTRUCT* record = server->makeRecord(item.c_str(), "Text", DDE_FACKREQ, "");
  // The offset makeRecord() would need does not fit in 16 bits for a name this long. The record
  // has no data, so an offset just past the header keeps it well formed, and the length of the
  // name is the only reason left to refuse it.
  record->offabData = sizeof(DDESTRUCT);
  server->forget();
  ASSERT_TRUE(server->postRecord(clientWindow(), WM_DDE_DATA, record));
  nexa::sim::pumpMessages();
  EXPECT_EQ(server->waitFor(1).at(0), (Received{WM_DDE_ACK, clientWindow(), "", "", "", 0}));
  EXPECT_TRUE(log.logged("the item name fits an exchange record"));
  EXPECT_TRUE(client->inConversation());
}

TEST_F(TransactionTest, AFailedPostRaises125AndUndoesItsMarks)
{
  // Two active hot links give the three ways of ending something to act on. A mark left behind by
  // one failed end would make a later one raise a different error.
  hotLink("A");
  hotLink("B");
  struct Case {
    std::function<void()> call;
    const char* insert;
  } cases[] = {
      {[&] { client->requestData("X", "Text"); }, "WinDdePostMsg (WM_DDE_REQUEST)"},
      {[&] { client->pokeData("X", "d", 1, "Text"); }, "WinDdePostMsg (WM_DDE_POKE)"},
      {[&] { client->executeCommands("c", 1); }, "WinDdePostMsg (WM_DDE_EXECUTE)"},
      {[&] { client->beginHotLink("X", "Text"); }, "WinDdePostMsg (WM_DDE_ADVISE)"},
      {[&] { client->endHotLink("A", "Text"); }, "WinDdePostMsg (WM_DDE_UNADVISE)"},
      {[&] { client->endHotLinks("B"); }, "WinDdePostMsg (WM_DDE_UNADVISE)"},
      {[&] { client->endHotLinks(); }, "WinDdePostMsg (WM_DDE_UNADVISE)"},
  };
  const ULONG blocks = nexa::sim::liveSharedBlockCount();
  for (const Case& c : cases) {
    // Armed anew for each case, since it fails a single call.
    nexa::sim::failNextCall("WinDdePostMsg", 0, PMERR_INVALID_HWND);
    try {
      c.call();
      ADD_FAILURE() << c.insert << ": no exception";
    } catch (const IAccessError& e) {
      EXPECT_EQ(e.errorId(), 125u);
      EXPECT_NE(std::string(e.text()).find(c.insert), std::string::npos) << e.text();
    }
    EXPECT_EQ(client->outstandingTransactionCount(), 0u) << c.insert;
    EXPECT_EQ(nexa::sim::liveSharedBlockCount(), blocks) << c.insert << ": the record is freed";
  }
  // No mark stayed set: every hot link can be ended again.
  client->endHotLinks();
  // Ending all hot links counts as one transaction, however many links it covers.
  EXPECT_EQ(client->outstandingTransactionCount(), 1u);
}

TEST_F(TransactionTest, ReEnteringDispatchFromAHandlerRaises136)
{
  client->requestData("A", "Text").requestData("B", "Text");
  server->waitFor(2);
  unsigned long innerError = 0;
  client->onAcknowledged = [&](IDDEClientAcknowledgeEvent&) {
    client->onAcknowledged = nullptr;
    try {
      nexa::sim::pumpMessages();  // a modal loop: the second acknowledgement arrives
    } catch (const IAccessError& e) {
      innerError = e.errorId();
    }
  };
  // Both acknowledgements are queued before the pump starts, so the second is waiting when the
  // handler for the first pumps again.
  server->post(clientWindow(), WM_DDE_ACK, "A", "Text", 0);
  server->post(clientWindow(), WM_DDE_ACK, "B", "Text", 0);
  nexa::sim::pumpMessages();
  EXPECT_EQ(innerError, 136u);
  EXPECT_EQ(client->calls(), Calls{"ack request A/Text 0000"}) << "the inner one was refused";

  // A handler that leaves by an exception clears the guard. (B is still
  // pending: its acknowledgement was refused.)
  client->requestData("C", "Text");
  server->waitFor(3);
  client->onAcknowledged = [&](IDDEClientAcknowledgeEvent&) {
    client->onAcknowledged = nullptr;
    throw IInvalidRequest("the application gives up");
  };
  server->post(clientWindow(), WM_DDE_ACK, "B", "Text", 0);
  EXPECT_THROW(nexa::sim::pumpMessages(), IInvalidRequest);
  // Had the guard stayed set after the exception, this acknowledgement would raise 136 instead of
  // reaching the handler.
  EXPECT_EQ(answer(WM_DDE_ACK, "C", "Text", 0).back(), "ack request C/Text 0000");
}

// ---- The server's records are checked before they are read --------------------

TEST_F(TransactionTest, FaultyRecordsAreRefusedLoggedAndFreed)
{
  LogRecorder log;
  // This request stays pending through the whole test. Each faulty record names it, so a record
  // that slipped through would settle it and show up in the count or the calls.
  client->requestData("Cell", "Text");
  server->waitFor(1);
  const USHORT asked = DDE_FRESPONSE | DDE_FACKREQ;
  struct Case {
    const char* what;
    // Damages one field of an otherwise sound record before it is posted. The name's zero byte
    // sits directly before the data, so overwriting the byte at offabData - 1 leaves the name
    // unterminated.
    std::function<void(DDESTRUCT*)> spoil;
    const char* check;
    bool held;  // the client holds the record, so it can answer negatively
  } cases[] = {
      {"data past the block", [](DDESTRUCT* r) { r->cbData = 0x7FFFFFF0; },
       "the data lies inside the record", true},
      {"item offset past the block", [](DDESTRUCT* r) { r->offszItemName = 900; },
       "the item name lies terminated inside the record", true},
      {"unterminated item", [](DDESTRUCT* r) { reinterpret_cast<char*>(r)[r->offabData - 1] = 'x'; },
       "the item name lies terminated inside the record", true},
      {"unknown format atom", [](DDESTRUCT* r) { r->usFormat = 0xFFF7; }, "the format atom is known",
       true},
  };
  // Starts at 1 for the request itself; each refused record adds one negative acknowledgement.
  size_t acknowledgements = 1;
  for (const Case& c : cases) {
    DDESTRUCT* record = server->makeRecord("Cell", "Text", asked, "");
    c.spoil(record);
    ASSERT_TRUE(server->postRecord(clientWindow(), WM_DDE_DATA, record)) << c.what;
    nexa::sim::pumpMessages();
    EXPECT_TRUE(client->calls().empty()) << c.what;
    EXPECT_EQ(client->outstandingTransactionCount(), 1u) << c.what << ": nothing else changed";
    EXPECT_TRUE(log.logged(c.check)) << c.what;
    const auto got = server->waitFor(++acknowledgements);
    EXPECT_EQ(got.back(), (Received{WM_DDE_ACK, clientWindow(), "", "", "", 0})) << c.what;
  }

  // Records the client does not hold: a block the server kept, and a block
  // already freed. Neither is read or answered.
  DDESTRUCT* kept = server->makeRecord("Cell", "Text", asked, "");
  DDESTRUCT* freed = server->makeRecord("Cell", "Text", asked, "");
  // Plain WinPostMsg passes only the pointer and does not give the client access to the block, as
  // WinDdePostMsg would.
  server->run([&] {
    DosFreeMem(freed);
    WinPostMsg(clientWindow(), WM_DDE_DATA, server->window, reinterpret_cast<MPARAM>(kept));
    WinPostMsg(clientWindow(), WM_DDE_ACK, server->window, reinterpret_cast<MPARAM>(freed));
  });
  nexa::sim::pumpMessages();
  EXPECT_TRUE(log.logged("the record is a block this process holds"));
  EXPECT_TRUE(client->calls().empty());
  // Both records asked for an acknowledgement, yet the count has not moved.
  EXPECT_EQ(server->received().size(), acknowledgements);
  // The client never took this block over, so the server's side still has to free it.
  server->run([&] { DosFreeMem(kept); });

  // A sound record from a window that is not the partner.
  ServerPeer stranger("Else", "Where");
  stranger.post(clientWindow(), WM_DDE_DATA, "Cell", "Text", DDE_FRESPONSE, "x");
  nexa::sim::pumpMessages();
  EXPECT_TRUE(log.logged("the sender is the conversation's partner"));
  EXPECT_TRUE(client->calls().empty());
  // The request from the start is answered normally at last, and this is the only call the client
  // has recorded.
  EXPECT_EQ(answer(WM_DDE_DATA, "Cell", "Text", DDE_FRESPONSE, "ok"), Calls{"data Cell/Text 0010 'ok'"});
}

}  // namespace
