// Client conversations against scripted servers of another process:
// beginning, the broadcast queries, the two ways a conversation ends, and
// what the client does with terminates it did not expect.
#include "ddepeer.hpp"

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>

using namespace ddepeer;

namespace {

// Drives a client on the test's own thread against peers that each run on a thread of their own. A
// test acts on the client, waits on the peer's log for the message to arrive, posts a scripted
// reply and pumps, then compares the client's recorded callback lines. Replies stay queued until
// this thread pumps, so the state before and after a reply can be checked separately. Waiting on a
// peer needs no pumping here, because the peer reads its messages itself.
class ClientTest : public ::testing::Test {
protected:
  void SetUp() override { IThread::current().initializeQW(0); }
  // Runs after the test body's locals are destroyed, so messages still queued for this thread are
  // dispatched before the next test starts.
  void TearDown() override { nexa::sim::pumpMessages(); }
};

// The set's entries as "application/topic", sorted.
std::vector<std::string> listed(const IDDEActiveServerSet& servers)
{
  std::vector<std::string> names;
  IDDEActiveServerSet::Cursor cursor(servers);
  for (servers.setToFirst(cursor); cursor.isValid(); servers.setToNext(cursor))
    names.push_back(std::string(servers.elementAt(cursor)->applicationName()) + "/" +
                    std::string(servers.elementAt(cursor)->topicName()));
  // Sorting makes the comparison independent of the order in which the set holds the servers.
  std::sort(names.begin(), names.end());
  return names;
}

// Passes only if f throws Kind with error id 1 and a text that contains the expression. An
// exception of another type is not caught here, so it leaves the function and fails the test.
template <class Kind, class F>
void expectAssertion(F f, const char* expression)
{
  try {
    f();
    ADD_FAILURE() << "no exception, wanted the assertion " << expression;
  } catch (const Kind& e) {
    EXPECT_EQ(e.errorId(), 1u) << expression;
    EXPECT_NE(std::string(e.text()).find(expression), std::string::npos) << e.text();
  }
}

TEST_F(ClientTest, BeginTakesTheServerWhoseNamesDifferOnlyInCase)
{
  // Taken outside the inner block, so that the client and the peer are both gone when the counts
  // are compared. The peer's destructor joins its thread, which first destroys its window and
  // queue and deletes its atoms.
  const Ledger ledger;
  {
    // Declared before the client and so destroyed after it: the peer's window still exists while
    // the client closes its conversation.
    ServerPeer server("SHEET", "PRICES");
    // This only sets the flag in the context the peer responds with. The peer itself compares
    // names without regard to case, so it still answers "Sheet" and "Prices".
    server.caseSensitive = true;
    RecordingClient client;
    EXPECT_FALSE(client.inConversation());
    EXPECT_TRUE(client.begin("Sheet", "Prices"));
    EXPECT_EQ(client.serverHandle(), IWindowHandle(server.window));
    EXPECT_EQ(client.applicationName(), IString("Sheet")) << "the names asked for";
    EXPECT_EQ(client.topicName(), IString("Prices"));
    EXPECT_TRUE(client.isCaseSensitive());
    EXPECT_TRUE(client.closingConversations().isEmpty());
  }
  ledger.expectBalanced();
}

TEST_F(ClientTest, OfTwoServersTheFirstIsThePartnerAndTheSecondIsTerminatedQuietly)
{
  const Ledger ledger;
  {
    ServerPeer one("App", "Topic"), two("App", "Topic");
    RecordingClient client;
    ASSERT_TRUE(client.begin("App", "Topic"));
    // Either peer may respond first, so the partner is found by its window handle and not by the
    // order of declaration.
    ServerPeer& partner = client.serverHandle() == IWindowHandle(one.window) ? one : two;
    ServerPeer& other = &partner == &one ? two : one;
    const auto got = other.waitFor(1);
    EXPECT_EQ(got[0].msg, WM_DDE_TERMINATE);
    EXPECT_EQ(got[0].from, client.clientHandle());
    // The peer posts its answering terminate before it logs the one it received, so the answer is
    // already queued here. The closing entry is still present because this thread has not pumped
    // yet.
    EXPECT_EQ(client.closingConversations().numberOfElements(), 1u);
    // The comma expression pumps on each try and then tests the set; without the pump the answer
    // would never be dispatched and the wait would run out.
    ASSERT_TRUE(eventually([&] { return nexa::sim::pumpMessages(), client.closingConversations().isEmpty(); }))
        << "the answering terminate is absorbed";
    EXPECT_TRUE(client.calls().empty());
    EXPECT_TRUE(partner.received().empty());
    EXPECT_TRUE(client.inConversation());
  }
  ledger.expectBalanced();
}

TEST_F(ClientTest, AServerThatAnswersOtherNamesIsTerminatedAndBeginAnswersFalse)
{
  ServerPeer stranger("Other", "Things");
  // Makes the peer respond to App/Topic with its own names, Other/Things, so begin() gets an
  // answer that does not match what it asked.
  stranger.answerEveryone = true;
  RecordingClient client;
  // A mismatched answer gives false, whereas no answer at all raises error 124, as the next test
  // shows.
  EXPECT_FALSE(client.begin("App", "Topic")) << "no error: the window system reached a server";
  EXPECT_FALSE(client.inConversation());
  EXPECT_EQ(client.applicationName(), IString(""));
  EXPECT_EQ(stranger.waitFor(1)[0].msg, WM_DDE_TERMINATE);
}

TEST_F(ClientTest, NobodyAnsweringRaises124AndLeavesNoNames)
{
  const Ledger ledger;
  LogRecorder log;
  RecordingClient client;
  try {
    client.begin("Nobody", "Here");
    ADD_FAILURE() << "no exception";
  } catch (const IAccessError& e) {
    EXPECT_EQ(e.errorId(), 124u);
    EXPECT_STREQ(e.text(), "No server answered the request to begin a conversation: none is running, "
                           "or none serves that application and topic.");
    EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "iddeclnt");
  }
  EXPECT_FALSE(client.inConversation());
  EXPECT_EQ(client.applicationName(), IString(""));
  EXPECT_EQ(client.topicName(), IString(""));

  // The constructor that begins adds its own location and logs again.
  try {
    RecordingClient failing("Nobody", "Here");
    ADD_FAILURE() << "no exception";
  } catch (const IAccessError& e) {
    EXPECT_EQ(e.errorId(), 124u);
    // Must not be null, because the next check reads through it; hence ASSERT and not EXPECT.
    ASSERT_NE(e.locationAtIndex(1), nullptr);
    EXPECT_STREQ(e.locationAtIndex(1)->functionName(),
                 "IDDEClientConversation::IDDEClientConversation(const char*,const char*,Boolean)");
  }
}

TEST_F(ClientTest, AssertionsAndErrorsOfBeginAndEnd)
{
  ServerPeer server("App", "Topic");
  RecordingClient client;
  expectAssertion<IInvalidParameter>([&] { client.begin(nullptr, "Topic"); },
                                     "applicationName != 0 && topicName != 0");
  expectAssertion<IInvalidParameter>([&] { client.begin("App", ""); },
                                     "applicationName[0] != '\\0' && topicName[0] != '\\0'");
  expectAssertion<IInvalidParameter>([&] { client.begin(IWindowHandle(0)); },
                                     "serverHandle.isValid()");
  // Ending without a conversation raises error 122 and not an assertion with id 1, so
  // expectAssertion cannot be used here.
  try {
    client.end();
    ADD_FAILURE() << "no exception";
  } catch (const IInvalidRequest& e) {
    EXPECT_EQ(e.errorId(), 122u);
    EXPECT_NE(std::string(e.text()).find("end()"), std::string::npos);
  }
  ASSERT_TRUE(client.begin("App", "Topic"));
  // Both overloads get valid arguments, so that only the running conversation can be the reason
  // for the refusal.
  expectAssertion<IInvalidRequest>([&] { client.begin("App", "Topic"); }, "!inConversation()");
  expectAssertion<IInvalidRequest>([&] { client.begin(IWindowHandle(server.window)); },
                                   "!inConversation()");
  IDDEActiveServerSet servers;
  expectAssertion<IInvalidParameter>([&] { client.supportingApplications(servers, nullptr); },
                                     "topicName != 0");

  // A partner taken by its handle: no message, no names.
  RecordingClient byHandle;
  byHandle.begin(IWindowHandle(server.window));
  EXPECT_TRUE(byHandle.inConversation());
  EXPECT_EQ(byHandle.applicationName(), IString(""));
}

TEST_F(ClientTest, EndThenBeginAgainBeforeTheAnsweringTerminate)
{
  const Ledger ledger;
  {
    ServerPeer server("App", "Topic");
    // Set before end(), or the peer would answer the terminate by itself and the test could not
    // choose when the answer arrives.
    server.answerTerminates = false;
    RecordingClient client;
    ASSERT_TRUE(client.begin("App", "Topic"));
    client.end();
    EXPECT_FALSE(client.inConversation());
    EXPECT_EQ(client.applicationName(), IString(""));
    // This wait also orders the next begin(): the peer ignores an initiate from its current
    // partner, and it clears the partner before it logs the terminate.
    EXPECT_EQ(server.waitFor(1)[0].msg, WM_DDE_TERMINATE);

    ASSERT_TRUE(client.begin("app", "topic")) << "at once, before the terminate arrives";
    ASSERT_TRUE(server.post(client.clientHandle(), WM_DDE_TERMINATE));
    nexa::sim::pumpMessages();
    // The one line comes from end(), with source 0 and the old names. A second line with source 1
    // would mean that the late terminate had been taken for the new conversation's.
    EXPECT_EQ(client.calls(), std::vector<std::string>{"ended 0 App/Topic"});
    EXPECT_TRUE(client.inConversation()) << "the closing record absorbed it";
    EXPECT_EQ(client.applicationName(), IString("app"));
  }
  ledger.expectBalanced();
}

TEST_F(ClientTest, AServerTerminateEndsWithSourceOneAndIsAnswered)
{
  const Ledger ledger;
  {
    ServerPeer server("App", "Topic");
    RecordingClient client;
    ASSERT_TRUE(client.begin("App", "Topic"));
    client.beginHotLink("Price", "Text");
    server.waitFor(1);
    server.post(client.clientHandle(), WM_DDE_ACK, "Price", "Text", DDE_FACK);
    nexa::sim::pumpMessages();
    ASSERT_EQ(client.hotLinkCount(), 1u);
    // Left unanswered on purpose, so that a transaction is outstanding when the server's terminate
    // arrives.
    client.requestData("Volume", "Text");
    // Waits for both the link and the request before the logs are cleared; otherwise the request
    // could land after forget() and be taken for the answer to the terminate.
    server.waitFor(2);
    client.forget();
    server.forget();

    server.post(client.clientHandle(), WM_DDE_TERMINATE);
    nexa::sim::pumpMessages();
    // The link and the open request are dropped without callbacks of their own; the end is the
    // only line.
    EXPECT_EQ(client.calls(), std::vector<std::string>{"ended 1 App/Topic"});
    EXPECT_FALSE(client.inConversation());
    EXPECT_EQ(client.hotLinkCount(), 0u);
    EXPECT_EQ(client.outstandingTransactionCount(), 0u);
    const auto got = server.waitFor(1);
    EXPECT_EQ(got[0].msg, WM_DDE_TERMINATE) << "answered";
  }
  ledger.expectBalanced();
}

TEST_F(ClientTest, AFailedAcknowledgementEndsTheConversationWithSourceTwo)
{
  ServerPeer server("App", "Topic");
  RecordingClient client;
  ASSERT_TRUE(client.begin("App", "Topic"));
  client.requestData("Item", "Text");
  server.waitFor(1);
  server.post(client.clientHandle(), WM_DDE_DATA, "Item", "Text", DDE_FRESPONSE | DDE_FACKREQ, "d");
  // Armed only after post() has returned, because the peer posts through WinDdePostMsg too. The
  // next such call is then the client's acknowledgement, made while pumping.
  nexa::sim::failNextCall("WinDdePostMsg", 0, PMERR_INVALID_HWND);
  nexa::sim::pumpMessages();
  // The data callback runs before the acknowledgement is posted, so its line comes first. Status
  // 0018 is DDE_FRESPONSE and DDE_FACKREQ combined.
  EXPECT_EQ(client.calls(),
            (std::vector<std::string>{"data Item/Text 0018 'd'", "ended 2 App/Topic"}));
  EXPECT_FALSE(client.inConversation());
  EXPECT_TRUE(client.closingConversations().isEmpty()) << "no closing record after a failure";
  // Entry 0 is the request and entry 1 the terminate, which gets through because only one call was
  // made to fail.
  EXPECT_EQ(server.waitFor(2)[1].msg, WM_DDE_TERMINATE) << "the terminate is still attempted";
}

TEST_F(ClientTest, TerminatesFromOtherWindowsAreIgnored)
{
  ServerPeer server("App", "Topic"), third("Else", "Where");
  RecordingClient client;
  ASSERT_TRUE(client.begin("App", "Topic"));
  // The third peer posts from its own window, which is neither the client's partner nor one it is
  // closing with.
  third.post(client.clientHandle(), WM_DDE_TERMINATE);
  nexa::sim::pumpMessages();
  EXPECT_TRUE(client.inConversation());
  EXPECT_TRUE(client.calls().empty());
  EXPECT_TRUE(server.received().empty());
}

TEST_F(ClientTest, DestroyingInAConversationTerminatesWithoutACallback)
{
  const Ledger ledger;
  {
    ServerPeer server("App", "Topic");
    std::vector<std::string> calls;
    {
      RecordingClient client("App", "Topic");
      ASSERT_TRUE(client.inConversation());
      client.requestData("Item", "Text");
      server.waitFor(1);
      calls = client.calls();
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(server.waitFor(2)[1].msg, WM_DDE_TERMINATE);
  }
  ledger.expectBalanced();
}

TEST_F(ClientTest, FormatAtomsTheObjectAddedGoWithItAndOthersStay)
{
  const HATOMTBL table = WinQuerySystemAtomTable();
  // The test holds one use of this atom itself, so the client finds the format already present.
  const ATOM kept = WinAddAtom(table, "Kept/Format");
  {
    ServerPeer server("App", "Topic");
    RecordingClient client("App", "Topic");
    // Two requests with one new format: if each added a use of the atom, a single delete at the
    // end would leave it in the table.
    client.requestData("A", "New/Format").requestData("B", "New/Format");
    client.requestData("C", "Kept/Format");
    server.waitFor(3);
    EXPECT_NE(WinFindAtom(table, "New/Format"), 0u);
    client.end();
    // The fourth message is the terminate after three requests. Once it is logged the peer has
    // dropped its partner and will answer the next initiate.
    server.waitFor(4);
    ASSERT_TRUE(client.begin("App", "Topic"));
    client.requestData("D", "New/Format");
    server.waitFor(5);
  }
  EXPECT_EQ(WinFindAtom(table, "New/Format"), 0u) << "added once, deleted with the object";
  EXPECT_EQ(WinFindAtom(table, "Kept/Format"), kept) << "a present atom is only used";
  // Zero means the delete succeeded. It gives back the test's single use, so the atom must be gone
  // afterwards unless the client had added another.
  EXPECT_EQ(WinDeleteAtom(table, kept), 0u);
  EXPECT_EQ(WinFindAtom(table, "Kept/Format"), 0u) << "and gained no use";
}

// Two conversations name one format; the one that added its atom goes
// first. Data the other posted before must still arrive under the format's
// name: each conversation holds a use of the atom while its records may
// name it, not only the one that added it.
TEST_F(ClientTest, EveryConversationThatNamesAFormatHoldsItsAtom)
{
  const Ledger ledger;
  const HATOMTBL table = WinQuerySystemAtomTable();
  {
    ServerPeer first("First", "Topic"), second("Second", "Topic");
    // Held by pointer so that it can be destroyed in mid-test, while the other conversation is
    // still running.
    auto adding = std::make_unique<RecordingClient>("First", "Topic");
    RecordingClient naming("Second", "Topic");
    adding->pokeData("Cell", "1", 1, "Shared/Format");
    first.waitFor(1);
    // The second server is busy while the poke waits in its queue.
    std::promise<void> free;
    std::shared_future<void> freed = free.get_future().share();
    std::atomic<bool> busy{false};
    // run() sends and blocks until the peer has finished, so it needs another thread, with a
    // message queue of its own, while this one goes on.
    auto running = std::async(std::launch::async, [&] {
      const HAB hab = WinInitialize(0);
      const HMQ hmq = WinCreateMsgQueue(hab, 0);
      second.run([&] {
        busy = true;
        freed.wait();
      });
      WinDestroyMsgQueue(hmq);
      WinTerminate(hab);
    });
    // Without this wait the poke could be read before the peer's thread is blocked, and the atom
    // would not be tested while its record is queued.
    ASSERT_TRUE(eventually([&] { return busy.load(); }));
    naming.pokeData("Cell", "2", 1, "Shared/Format");
    adding->end();
    first.waitFor(2);
    adding.reset();
    nexa::sim::pumpMessages();
    EXPECT_NE(WinFindAtom(table, "Shared/Format"), 0u) << "the second conversation holds it";
    // Another format takes whatever atom number came free.
    const ATOM other = WinAddAtom(table, "Other/Format");
    free.set_value();
    running.get();
    // The peer looks up the format's name only when it reads the record. Had the atom been
    // released and its number reused, the name read here would be "Other/Format".
    EXPECT_EQ(second.waitFor(1).at(0),
              (Received{WM_DDE_POKE, HWND(naming.clientHandle()), "Cell", "Shared/Format", "2", 0}));
    WinDeleteAtom(table, other);
  }
  EXPECT_EQ(WinFindAtom(table, "Shared/Format"), 0u) << "released with the last holder";
  ledger.expectBalanced();
}

TEST_F(ClientTest, BroadcastQueriesListTheServersAndLeaveTheConversationAlone)
{
  const Ledger ledger;
  {
    ServerPeer prices("Sheet", "Prices"), orders("Sheet", "Orders"), letters("Words", "Letters");
    RecordingClient client;
    ASSERT_TRUE(client.begin("Sheet", "Prices"));
    const IWindowHandle partner = client.serverHandle();

    IDDEActiveServerSet topics;
    client.supportingTopics(topics);
    // The Prices peer does not respond to a window that is already its partner, so its entry
    // cannot come from a second respond to that window.
    EXPECT_EQ(listed(topics),
              (std::vector<std::string>{"Sheet/Orders", "Sheet/Prices", "Words/Letters"}))
        << "every topic of every server, the own partner once";
    EXPECT_EQ(client.serverHandle(), partner);
    EXPECT_EQ(client.topicName(), IString("Prices"));

    IDDEActiveServerSet sheets;
    // The application name is matched without regard to case, and Words/Letters drops out.
    client.supportingTopics(sheets, "SHEET");
    EXPECT_EQ(listed(sheets), (std::vector<std::string>{"Sheet/Orders", "Sheet/Prices"}));

    IDDEActiveServerSet applications;
    client.supportingApplications(applications, "Letters");
    EXPECT_EQ(listed(applications), (std::vector<std::string>{"Words/Letters"}));

    // Every answering server was terminated; their answers are absorbed.
    ASSERT_TRUE(eventually([&] {
      // Up to four answers are due: from Orders and Letters after the first query, Orders after
      // the second and Letters after the third.
      nexa::sim::pumpMessages();
      return client.closingConversations().isEmpty();
    }));
    EXPECT_TRUE(client.calls().empty());
    EXPECT_TRUE(prices.received().empty()) << "the partner was not asked";
  }
  ledger.expectBalanced();
}

}  // namespace
