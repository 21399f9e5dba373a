// The client conversation: set-up and destruction, the initiate exchange
// with its broadcast queries, the two ways a conversation ends, and the
// dispatch of DDE messages directly or through the conversation thread.
#include <iddeclnt.hpp>

#include <iexchelp.hpp>
#include <iobjwin.hpp>
#include <ireslock.hpp>

#include <nexa/win.h>

namespace {

constexpr const char* source = "iddeclnt";
constexpr IDDEConversationThread::Location threadLocation{
    source, "IDDEClientConversation::IDDEClientConversation(Boolean)",
    "IDDEClientConversation::dispatchHandlerEvent(IEvent&)"};

// The event semaphores of the process's client conversations, made on first
// use and never freed; the set itself lives while client objects do.
IDDEEventSemaphores& clientKind()
{
  // Because this object is not destroyed at process exit, a client object that is itself static
  // still finds the lock and the count in tearDown().
  static auto* kind = new IDDEEventSemaphores;
  return *kind;
}

// Clears a flag under its lock when the scope ends, however it ends.
struct ClearedOnExit {
  IPrivateResource& lock;
  std::uint32_t& flag;
  // Takes the lock itself, so the scope that declares one must not rely on holding that lock at
  // its end. The members are references: both the lock and the flag have to outlive the guard.
  ~ClearedOnExit()
  {
    IResourceLock hold(lock);
    flag = 0;
  }
};

// Compares without regard to case by folding both sides, so "Calc" and "CALC" are the same name
// here.
IBase::Boolean sameNames(const IString& a, const IString& b)
{
  return IString::upperCase(a) == IString::upperCase(b);
}

}  // namespace

// ---- Active servers, closing records, hot-link records -------------------------

IDDEActiveServer::IDDEActiveServer(const char* applicationName, const char* topicName,
                                   Boolean isCaseSensitive)
  : application(applicationName), topic(topicName), caseSensitive(isCaseSensitive ? 1 : 0)
{
}

IDDEActiveServer::~IDDEActiveServer() = default;

IString IDDEActiveServer::applicationName() const
{
  return application;
}

IString IDDEActiveServer::topicName() const
{
  return topic;
}

IBase::Boolean IDDEActiveServer::isCaseSensitive() const
{
  return caseSensitive != 0;
}

IDDEActiveServerSet::~IDDEActiveServerSet()
{
  // The set owns its elements: servers added by a broadcast query are deleted with the caller's
  // set, so a pointer taken from it must not be used afterwards.
  removeAll([](IDDEActiveServer*& server, void*) {
    delete server;
    return true;
  });
}

IDDEClientConversation::ClosingConversation::ClosingConversation(const IString& applicationName,
                                                                 const IString& topicName,
                                                                 const IWindowHandle& window,
                                                                 Boolean endedByEndCall)
  : IDDEActiveServer(applicationName, topicName, false),
    server(static_cast<std::uint32_t>(window.handleValue())),
    endedByEnd(endedByEndCall ? 1 : 0)
{
}

IDDEClientConversation::ClosingConversation::~ClosingConversation() = default;

IWindowHandle IDDEClientConversation::ClosingConversation::serverHandle() const
{
  // Rebuilds the handle from the stored 32-bit value; handleTerminate() compares it with the
  // sender of a terminate to find the record.
  return IWindowHandle(server);
}

IBase::Boolean IDDEClientConversation::ClosingConversation::isEndedByEnd() const
{
  return endedByEnd != 0;
}

IDDEClientHotLink::IDDEClientHotLink(IEvent& acknowledgement)
  : IDDEClientHotLinkEvent(acknowledgement)
{
}

IDDEClientHotLink::~IDDEClientHotLink() = default;

IBase::Boolean IDDEClientHotLink::isEndPending() const
{
  return endPending != 0;
}

IDDEClientHotLink& IDDEClientHotLink::setEndPending(Boolean pending)
{
  endPending = pending ? 1 : 0;
  return *this;
}

// ---- Construction and destruction ----------------------------------------------

struct IDDEClientConversation::Partner {
  // The four fields are copied or cleared together under the state lock, so a handle is not paired
  // with the names of another conversation.
  IWindowHandle server;
  IString application;
  IString topic;
  Boolean caseSensitive;
};

// A begin() that returns false does not raise, so the object then exists without a partner;
// inConversation() tells the two outcomes apart. If begin() raises, the destructor will not run,
// and tearDown() has to undo setUp() here. Being called from a constructor, begin() is this
// class's own version, not an override.
IDDEClientConversation::IDDEClientConversation(const char* applicationName,
                                               const char* topicName, Boolean useThread)
{
  setUp(useThread);
  try {
    begin(applicationName, topicName);
  } catch (IException& exception) {
    tearDown();
    exception.appendLocation(IEXCEPTION_LOCATION(
        source, "IDDEClientConversation::IDDEClientConversation(const char*,const char*,Boolean)"));
    exception.writeToLog();
    throw;
  } catch (...) {
    tearDown();
    throw;
  }
}

IDDEClientConversation::IDDEClientConversation(Boolean useThread)
{
  setUp(useThread);
}

IDDEClientConversation::~IDDEClientConversation()
{
  // Only this class's end() can run here, since the derived part is already gone. The closing
  // record it makes is freed by tearDown() before the partner's answer could be reported, hence no
  // conversationEnded().
  if (inConversation()) {
    try {
      end();
    } catch (const IException&) {
      // Logged where it was raised; the object goes all the same.
    }
  }
  tearDown();
}

// Either completes or undoes itself and rethrows, so the constructors call tearDown() only for
// failures that come after it.
void IDDEClientConversation::setUp(Boolean useThread)
{
  IDDEEventSemaphores& kind = clientKind();
  {
    IResourceLock hold(kind.lock());
    // The first live object makes the shared set and the last one deletes it. With two clients the
    // count goes 0, 1, 2 and back 1, 0: the set is made at the first step and deleted at the last.
    // The increment stands before the try block so that the decrement in tearDown() always has its
    // match.
    if (kind.liveObjects == 0)
      kind.set = new IDDEEventSemaphoreSet(10);
    ++kind.liveObjects;
  }
  try {
    if (useThread)
      callbacks.start(*this, kind, &IDDEClientConversation::queueThread, threadLocation);
    conversationWindow = new IObjectWindow;
    closing = std::make_unique<Guarded<ClosingSet>>(10);
    links = std::make_unique<Guarded<HotLinkSet>>(3);
    pending = std::make_unique<Guarded<TransactionQueue>>(5);
    atomList = std::make_unique<IDDEAtomList>();
    client = conversationWindow->handle();
    // Messages can reach the handlers from here on, and these use the collections, the atom list
    // and the client handle without checking them, so all of them must be in place first.
    handleEventsFor(conversationWindow);
    conversationWindow->setParent(IWindow::objectWindow());
  } catch (...) {
    tearDown();
    throw;
  }
}

void IDDEClientConversation::stopCallbacks()
{
  callbacks.shutdown(this, clientKind());
}

// Also runs on a half-built object when setUp() fails, which is why the collections and the window
// are tested before use.
void IDDEClientConversation::tearDown()
{
  IDDEEventSemaphores& kind = clientKind();
  // Must come first: a callback still running on the conversation thread could otherwise touch the
  // collections freed below. It also needs the shared semaphores, so the live count is lowered
  // only at the very end.
  stopCallbacks();
  if (closing) {
    closing->items.removeAll([](ClosingConversation*& record, void*) {
      delete record;
      return true;
    });
  }
  dropHotLinksAndTransactions();
  closing.reset();
  links.reset();
  pending.reset();
  atomList.reset();
  if (conversationWindow) {
    // The handler is detached before the window is deleted, so the window's own destruction sends
    // no events into this half-dismantled object.
    stopHandlingEventsFor(conversationWindow);
    delete conversationWindow;
    conversationWindow = nullptr;
  }
  IResourceLock hold(kind.lock());
  if (--kind.liveObjects == 0) {
    delete kind.set;
    kind.set = nullptr;
  }
}

// ---- Beginning -------------------------------------------------------------------

IBase::Boolean IDDEClientConversation::begin(const char* applicationName, const char* topicName)
{
  static const char signature[] = "IDDEClientConversation::begin(const char*,const char*)";
  IASSERTPARM(applicationName != 0 && topicName != 0, source, signature);
  Boolean broadcast;
  {
    IResourceLock hold(state);
    // The flag is set by broadcastQuery() just before it calls here. It lifts the ban on empty
    // names and on an existing partner, and leaves the stored names of a running conversation
    // alone.
    broadcast = broadcasting;
  }
  if (!broadcast) {
    IASSERTPARM(applicationName[0] != '\0' && topicName[0] != '\0', source, signature);
    IASSERTSTATE(!inConversation(), source, signature);
    IResourceLock hold(state);
    // Stored before the initiate goes out, because handleInitiateAck() compares each answer with
    // these fields while WinDdeInitiate is still running.
    application = applicationName;
    topic = topicName;
  }
  // The broadcast flag ends with the call, also when it raises.
  const ClearedOnExit endBroadcast{state, broadcasting};

  // The servers' acknowledgements arrive, and are handled, before this
  // returns.
  const CONVCONTEXT context{sizeof(CONVCONTEXT), 0, 0, 0, 0, 0};
  const BOOL answered = WinDdeInitiate(client, applicationName, topicName, &context);
  Boolean partnered;
  {
    IResourceLock hold(state);
    // Without a partner the names stored above are cleared again, so a failed attempt leaves no
    // names behind. In a broadcast an existing partner keeps its names, and the result is then
    // true on its account.
    partnered = server != 0;
    if (!partnered) {
      application = IString();
      topic = IString();
    }
  }
  if (!answered && !partnered && !broadcast)
    ITHROWLIBRARYERROR(124, source, signature, IExceptionHelper::accessError,
                       IException::recoverable);
  // If servers answered but none matched, this is false; if nobody answered, error 124 was raised
  // above. A broadcast nobody answers raises nothing, since an empty result is a valid one.
  return partnered;
}

IDDEClientConversation& IDDEClientConversation::begin(const IWindowHandle& serverHandle)
{
  static const char signature[] = "IDDEClientConversation::begin(const IWindowHandle&)";
  IASSERTPARM(serverHandle.isValid(), source, signature);
  // Checked before the lock is taken, as inConversation() takes the same lock. The names are not
  // set here, so a conversation begun this way reports none.
  IASSERTSTATE(!inConversation(), source, signature);
  IResourceLock hold(state);
  server = serverHandle;
  return *this;
}

// Accepts at most one server. After begin("calc", "sheet1") an answer from "CALC" and "Sheet1"
// matches and becomes the partner; a second matching answer finds the server set and is
// terminated, as is any answer with other names. Broadcast answers are listed and terminated too,
// because a query wants no conversation.
IDDEClientConversation& IDDEClientConversation::handleInitiateAck(IEvent& event)
{
  IDDEBeginEvent acknowledgement(event);
  const IWindowHandle answering(event.parameter1().asULong());
  IDDEActiveServerSet* target = nullptr;
  Boolean terminate = true;
  {
    IResourceLock hold(state);
    if (broadcasting) {
      // The pointer is read only while the flag is set; it is not reset after a query, so it must
      // not be used without that test.
      target = broadcastTarget;
    } else if (!server && sameNames(application, acknowledgement.applicationName()) &&
               sameNames(topic, acknowledgement.topicName())) {
      server = answering;
      if (acknowledgement.isCaseSensitive())
        caseSensitive = 1;
      terminate = false;
    }
  }
  if (target) {
    target->add(new IDDEActiveServer(acknowledgement.applicationName(),
                                     acknowledgement.topicName(),
                                     acknowledgement.isCaseSensitive()));
  }
  if (terminate)
    postTerminate(answering, acknowledgement.applicationName(), acknowledgement.topicName(), false);
  return *this;
}

// Posts a terminate and keeps a closing record that absorbs the answering
// terminate (for end(): and reports it).
void IDDEClientConversation::postTerminate(const IWindowHandle& window,
                                           const IString& applicationName,
                                           const IString& topicName, Boolean endedByEnd)
{
  auto* record = new ClosingConversation(applicationName, topicName, window, endedByEnd);
  {
    IResourceLock hold(closing->lock);
    closing->items.add(record);
  }
  // Recorded before the post, so a conversation thread cannot see the
  // answer first.
  if (!WinDdePostMsg(window, client, WM_DDE_TERMINATE, nullptr, DDEPM_RETRY)) {
    {
      // No answer will follow a terminate that was not posted, so its record is taken back; left
      // in the set, it would swallow a later terminate from the same window.
      IResourceLock hold(closing->lock);
      closing->items.removeElementWithKey(record);
    }
    delete record;
  }
}

// ---- Broadcast queries ------------------------------------------------------------

IDDEClientConversation& IDDEClientConversation::supportingApplications(IDDEActiveServerSet& servers,
                                                                      const char* topicName)
{
  IASSERTPARM(topicName != 0, source,
              "IDDEClientConversation::supportingApplications(IDDEActiveServerSet&,const char*)");
  broadcastQuery(servers, "", topicName);
  return *this;
}

IDDEClientConversation& IDDEClientConversation::supportingTopics(IDDEActiveServerSet& servers,
                                                                const char* applicationName)
{
  // An empty name is the DDE wildcard: a null application asks every application for its topics.
  broadcastQuery(servers, applicationName ? applicationName : "", "");
  return *this;
}

IBase::Boolean IDDEClientConversation::broadcastQuery(IDDEActiveServerSet& servers,
                                                      const char* applicationName,
                                                      const char* topicName)
{
  {
    IResourceLock hold(state);
    broadcasting = 1;
    broadcastTarget = &servers;
  }
  begin(applicationName, topicName);
  // A server does not answer the client it converses with already: list
  // the partner itself when it is one of the servers asked for.
  const Partner own = partner();
  // An empty query name matches any partner. Asking for topic "System" with a partner on topic
  // "Prices" stops here; asking for all topics of the partner's application goes on to list it.
  if (!own.server || (*applicationName && !sameNames(own.application, applicationName)) ||
      (*topicName && !sameNames(own.topic, topicName)))
    return false;
  IDDEActiveServerSet::Cursor cursor(servers);
  for (servers.setToFirst(cursor); cursor.isValid(); servers.setToNext(cursor)) {
    const IDDEActiveServer* listed = servers.elementAt(cursor);
    if (listed->applicationName() == own.application && listed->topicName() == own.topic)
      return true;
  }
  servers.add(new IDDEActiveServer(own.application, own.topic, own.caseSensitive));
  return true;
}

// ---- Ending ------------------------------------------------------------------------

IDDEClientConversation& IDDEClientConversation::end()
{
  // The partner is copied and cleared in one locked step, so of two ends that meet only one finds
  // a server; the other raises the invalid request. Everything after works from the copy, without
  // the lock.
  Partner old;
  Boolean endingAfterFailure;
  {
    IResourceLock hold(state);
    old = {server, application, topic, caseSensitive != 0};
    endingAfterFailure = ending;
    if (old.server) {
      server = IWindowHandle();
      caseSensitive = 0;
      application = IString();
      topic = IString();
    }
  }
  if (!old.server)
    ITHROWLIBRARYERROR1(122, source, "IDDEClientConversation::end()",
                        IExceptionHelper::invalidRequest, IException::recoverable, "end()");
  dropHotLinksAndTransactions();
  // endAfterFailedPost() reports the end itself, so no closing record is kept that would lead to a
  // second conversationEnded(). An answering terminate then matches neither a record nor a partner
  // and is ignored.
  if (endingAfterFailure) {
    WinDdePostMsg(old.server, client, WM_DDE_TERMINATE, nullptr, DDEPM_RETRY);
    return *this;
  }
  postTerminate(old.server, old.application, old.topic, true);
  return *this;
}

IDDEClientConversation& IDDEClientConversation::handleTerminate(IEvent& event)
{
  const IWindowHandle sender(event.parameter1().asULong());
  std::unique_ptr<ClosingConversation> record;
  {
    // Closing records are searched before the partner. If end() is followed at once by a new
    // conversation with the same window, the first terminate answers the old one and must not end
    // the new. Each terminate uses up one record; those from refused or broadcast answers vanish
    // without a callback.
    IResourceLock hold(closing->lock);
    ClosingSet::Cursor cursor(closing->items);
    for (closing->items.setToFirst(cursor); cursor.isValid(); closing->items.setToNext(cursor)) {
      if (closing->items.elementAt(cursor)->serverHandle() == sender) {
        record.reset(closing->items.elementAt(cursor));
        closing->items.removeAt(cursor);
        break;
      }
    }
  }
  if (record) {
    if (record->isEndedByEnd()) {
      IEvent ended(client, WM_DDE_TERMINATE, client.handleValue(), 0);
      IDDEClientEndEvent endEvent(ended, IDDEEndEvent::client, record->applicationName(),
                                  record->topicName());
      conversationEnded(endEvent);
    }
    return *this;
  }

  Partner old;
  {
    IResourceLock hold(state);
    if (!server || sender != server)
      return *this;  // from a window this object does not converse with
    old = {server, application, topic, caseSensitive != 0};
    caseSensitive = 0;
    application = IString();
    topic = IString();
    server = IWindowHandle();
  }
  // The partner ended first, so its terminate is answered and no closing record is needed. Hot
  // links and transactions are gone before the callback, which may therefore begin a new
  // conversation.
  WinDdePostMsg(old.server, client, WM_DDE_TERMINATE, nullptr, DDEPM_RETRY);
  dropHotLinksAndTransactions();
  IEvent ended(client, WM_DDE_TERMINATE, client.handleValue(), 0);
  IDDEClientEndEvent endEvent(ended, IDDEEndEvent::server, old.application, old.topic);
  conversationEnded(endEvent);
  return *this;
}

// A message to the partner could not be posted: the library ends the
// conversation itself and tells the application once.
void IDDEClientConversation::endAfterFailedPost()
{
  IString applicationNow, topicNow;
  {
    IResourceLock hold(state);
    ending = 1;
    // Copied now because end() clears the names, and the end event still has to carry them.
    applicationNow = application;
    topicNow = topic;
  }
  const ClearedOnExit clearEnding{state, ending};
  IEvent ended(client, WM_DDE_TERMINATE, client.handleValue(), 0);
  IDDEClientEndEvent endEvent(ended, IDDEEndEvent::error, applicationNow, topicNow);
  try {
    end();
  } catch (const IInvalidRequest&) {
    return;  // ended meanwhile
  }
  conversationEnded(endEvent);
}

void IDDEClientConversation::dropHotLinksAndTransactions()
{
  if (links) {
    IResourceLock hold(links->lock);
    links->items.removeAll([](IDDEClientHotLinkEvent*& link, void*) {
      delete link;
      return true;
    });
  }
  if (pending) {
    IResourceLock hold(pending->lock);
    // The elements are deleted first and the list emptied afterwards, both under one hold of the
    // lock, so no other holder of it sees the dangling pointers.
    pending->items.applyToAll([](IDDEClientAcknowledgeEvent*& transaction, void*) {
      delete transaction;
      return true;
    });
    pending->items.removeAll();
  }
}

// ---- Dispatch ------------------------------------------------------------------------

IBase::Boolean IDDEClientConversation::dispatchHandlerEvent(IEvent& event)
{
  switch (event.id()) {
  case WM_DDE_ACK:
  case WM_DDE_DATA:
  case WM_DDE_TERMINATE:
    // Runs handleQueued() through the callbacks object, either directly or by way of the
    // conversation thread; after stopCallbacks() the message is dropped with its record.
    callbacks.dispatch(event, [&] { handleQueued(event); }, threadLocation);
    return true;
  case WM_DDE_INITIATEACK:
    // Handled at once and not queued, even with a conversation thread: begin() looks at the
    // partner as soon as WinDdeInitiate returns.
    handleInitiateAck(event);
    event.setResult(1);
    return true;
  default:
    return false;
  }
}

void IDDEClientConversation::handleQueued(IEvent& event)
{
  switch (event.id()) {
  case WM_DDE_ACK:
    handleAck(event);
    break;
  case WM_DDE_DATA:
    handleData(event);
    break;
  case WM_DDE_TERMINATE:
    handleTerminate(event);
    break;
  default:
    break;
  }
}

void IDDEClientConversation::queueThread(IDDEClientConversation* conversation,
                                         unsigned long queue)
{
  IDDEConversationThread::readQueue(conversation, clientKind(), queue,
                                    [conversation](IEvent& event) {
                                      conversation->handleQueued(event);
                                    });
}

// ---- Default callbacks ------------------------------------------------------------------

IBase::Boolean IDDEClientConversation::hotLinkInform(IDDEClientHotLinkEvent&)
{
  // Accepts the notice by default.
  return true;
}

IDDEClientConversation& IDDEClientConversation::acknowledged(IDDEClientAcknowledgeEvent&)
{
  return *this;
}

IDDEClientConversation& IDDEClientConversation::executeAcknowledged(IDDEExecuteAcknowledgeEvent&)
{
  return *this;
}

IDDEClientConversation& IDDEClientConversation::pokeAcknowledged(IDDEPokeAcknowledgeEvent&)
{
  return *this;
}

IDDEClientConversation& IDDEClientConversation::conversationEnded(IDDEClientEndEvent&)
{
  return *this;
}

// ---- Queries ----------------------------------------------------------------------------

IDDEClientConversation::Partner IDDEClientConversation::partner() const
{
  // One hold of the lock covers all four fields. The single-name queries below go through this
  // copy, but two separate calls may still straddle the end of a conversation.
  IResourceLock hold(state);
  return {server, application, topic, caseSensitive != 0};
}

IBase::Boolean IDDEClientConversation::inConversation() const
{
  return serverHandle() != 0;
}

IWindowHandle IDDEClientConversation::serverHandle() const
{
  IResourceLock hold(state);
  return server;
}

IWindowHandle IDDEClientConversation::clientHandle() const
{
  // Needs no lock: the handle is filled in by setUp() before messages arrive.
  return client;
}

IString IDDEClientConversation::applicationName() const
{
  return partner().application;
}

IString IDDEClientConversation::topicName() const
{
  return partner().topic;
}

IBase::Boolean IDDEClientConversation::isCaseSensitive() const
{
  return partner().caseSensitive;
}

const IDDEClientConversation::ClosingSet& IDDEClientConversation::closingConversations() const
{
  // Returns the live set without its lock; the reference is good only as long as this object.
  return closing->items;
}

const IDDEClientConversation::TransactionQueue& IDDEClientConversation::transactions() const
{
  return pending->items;
}

const IDDEClientConversation::HotLinkSet& IDDEClientConversation::hotLinks() const
{
  return links->items;
}

const IDDEAtomList& IDDEClientConversation::atoms() const
{
  return *atomList;
}

unsigned long IDDEClientConversation::queueHandle() const
{
  return callbacks.queueHandle();
}
