// iddeclnt.hpp: the client side of a DDE conversation.
//
// An IDDEClientConversation begins a conversation with the server of an
// application name and a topic, asks for data, pokes data, sends commands,
// keeps hot links and ends the conversation; the server's answers arrive
// through the virtual callbacks, which an application overrides. All DDE
// messages pass through a hidden object window of the object's own. The
// callbacks run on the thread that made the object, or, when the
// constructor was asked for one, on a conversation thread of the object's
// own while the application's requests run on its thread; a derived class
// then ends them with stopCallbacks() at the start of its destructor.
//
// An exception a callback lets out: without a conversation thread it leaves
// the dispatch of the message and the thread's message loop, as from any
// handler. On a conversation thread an IException is written to the log and
// the next message follows, but any other exception (std::bad_alloc, the
// application's own) ends the process, as one leaving any thread's function
// does: a callback on a conversation thread catches what is not an
// IException itself.
//
// A partner that goes without ending the conversation (its window destroyed,
// its thread or its process ended) ends it as the window goes:
// conversationEnded() follows with end source 1, and its hot links and
// pending transactions are gone.
#ifndef IDDECLNT_HPP
#define IDDECLNT_HPP

#include <iddecoll.hpp>
#include <iddeevt.hpp>
#include <iddeinfo.hpp>
#include <iddethrd.hpp>
#include <ihandle.hpp>
#include <ihandler.hpp>
#include <ilnseq.hpp>
#include <istring.hpp>

#include <cstdint>
#include <memory>
#include <vector>

class IObjectWindow;

// A server and topic that answered a client's broadcast query.
class IDDEActiveServer : public IVBase {
public:
  IDDEActiveServer(const char* applicationName, const char* topicName, Boolean caseSensitive);
  ~IDDEActiveServer() override;

  IString applicationName() const;
  IString topicName() const;
  Boolean isCaseSensitive() const;

private:
  IString application;
  IString topic;
  std::uint32_t caseSensitive;
};

// A hot link the server accepted: the item, format and status of its
// acknowledgement, and whether an end of it awaits its acknowledgement.
class IDDEClientHotLink : public IDDEClientHotLinkEvent {
public:
  IDDEClientHotLink(IEvent& acknowledgement);
  ~IDDEClientHotLink() override;

  Boolean isEndPending() const;
  IDDEClientHotLink& setEndPending(Boolean pending = true);

private:
  std::uint32_t endPending = 0;
};

class IDDEClientConversation : public IHandler {
public:
  // A terminate this object posted whose answering terminate has not come.
  class ClosingConversation : public IDDEActiveServer {
  public:
    ClosingConversation(const IString& applicationName, const IString& topicName,
                        const IWindowHandle& server, Boolean endedByEnd);
    ~ClosingConversation() override;
    IWindowHandle serverHandle() const;
    Boolean isEndedByEnd() const;

  private:
    std::uint32_t server;
    std::uint32_t endedByEnd;
  };
  using ClosingSet = ISortedKeySet<ClosingConversation*, ClosingConversation*>;
  using HotLinkSet = IDDEClientConversationHotLinkSet;
  // Pending transactions, oldest first.
  using TransactionQueue = ILinkedList<IDDEClientAcknowledgeEvent*>;
  using QueueThreadFn = IDDEQueueThreadFn<IDDEClientConversation>;

  // Sets up and begins a conversation with the server of the names.
  IDDEClientConversation(const char* applicationName, const char* topicName,
                         Boolean useThread = false);
  // Sets up without a conversation.
  explicit IDDEClientConversation(Boolean useThread = false);
  // Ends a conversation in progress (no callback) and stops the thread.
  // Destroy the object on the thread that made it.
  ~IDDEClientConversation() override;

  // Ends the callbacks for good. With a conversation thread the callbacks
  // run on it until the thread ends, which the destructor of this class
  // would do only after a derived class's part is gone: so the destructor
  // of every class derived from this one calls stopCallbacks() first.
  // It closes the conversation thread's queue (the messages still in it
  // are dropped with their records), gives a callback in progress 3
  // seconds to return and then stops the thread, and returns when no
  // callback runs any more. From then on the partner's acknowledgements,
  // data and terminates reach no callback and no message handler: they
  // are dropped with their records. The conversation itself goes on until
  // end() or the destructor ends it. Call it on the thread that made the
  // object, never from a callback; a second call does nothing.
  void stopCallbacks();

  // ---- Virtual operations, in their fixed order ----
  // True when a server with these names took the conversation; false when
  // servers answered but none with these names (those conversations are
  // ended). Raises IAccessError (library error 124) when no server answered
  // at all: none runs, or none serves the application and topic;
  // IInvalidRequest when in a conversation already, IInvalidParameter for
  // a null or empty name.
  virtual Boolean begin(const char* applicationName, const char* topicName);
  // Takes the window as the partner; nothing is exchanged.
  virtual IDDEClientConversation& begin(const IWindowHandle& serverHandle);
  virtual IDDEClientConversation& end();
  // An item name longer than IDDEInfo__maximumItemLength (65522 bytes) fits
  // no exchange record: the requests raise IInvalidParameter (library error
  // 137) and send nothing.
  virtual IDDEClientConversation& requestData(const char* item, const char* format);
  virtual IDDEClientConversation& pokeData(const char* item, const void* data,
                                           unsigned long dataLength, const char* format);
  // Beginning a hot link brings no data: the item's data (or, with
  // sendData false, hotLinkInform) comes when the server next reports a
  // change of it (IDDETopicServer::hotLinkUpdate). Ask for the present value
  // with requestData.
  virtual IDDEClientConversation& beginHotLink(const char* item, const char* format,
                                               Boolean sendData = true,
                                               Boolean acknowledgeEachUpdate = false);
  virtual IDDEClientConversation& endHotLink(const char* item, const char* format);
  // Ends the hot links of the item, or every hot link for a null item.
  virtual IDDEClientConversation& endHotLinks(const char* item = 0);
  virtual IDDEClientConversation& executeCommands(const void* commands,
                                                  unsigned long commandLength);
  // Data arrived: true accepts it, false refuses it (the acknowledgement
  // carries the event's status as the callback left it).
  virtual Boolean data(IDDEClientDataEvent& event) = 0;
  virtual Boolean hotLinkInform(IDDEClientHotLinkEvent& event);
  virtual IDDEClientConversation& acknowledged(IDDEClientAcknowledgeEvent& event);
  virtual IDDEClientConversation& executeAcknowledged(IDDEExecuteAcknowledgeEvent& event);
  virtual IDDEClientConversation& pokeAcknowledged(IDDEPokeAcknowledgeEvent& event);
  virtual IDDEClientConversation& conversationEnded(IDDEClientEndEvent& event);
  // Broadcast queries: every server that answers is added to the set.
  virtual IDDEClientConversation& supportingTopics(IDDEActiveServerSet& servers,
                                                   const char* applicationName = 0);
  virtual IDDEClientConversation& supportingApplications(IDDEActiveServerSet& servers,
                                                         const char* topicName);

  // ---- Queries ----
  Boolean inConversation() const;
  IWindowHandle serverHandle() const;
  IWindowHandle clientHandle() const;
  IString applicationName() const;
  IString topicName() const;
  Boolean isCaseSensitive() const;
  // The owned collections: walk them only on the thread that runs the
  // callbacks, or take a copy (hotLinks(HotLinkSet&)).
  const ClosingSet& closingConversations() const;
  const TransactionQueue& transactions() const;
  const HotLinkSet& hotLinks() const;
  const IDDEAtomList& atoms() const;
  unsigned long queueHandle() const;
  // Adds a copy of every hot link to the caller's set; the caller owns them.
  IDDEClientConversation& hotLinks(HotLinkSet& copies);
  unsigned long hotLinkCount() const;
  unsigned long outstandingTransactionCount() const;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;

  // ---- Message handlers, in the fixed order after the callbacks ----
  virtual IDDEClientConversation& handleAck(IEvent& event);
  virtual IDDEClientConversation& handleData(IEvent& event);
  virtual IDDEClientConversation& handleInitiateAck(IEvent& event);
  virtual IDDEClientConversation& handleTerminate(IEvent& event);
  virtual IDDEClientConversation& endAllHotLinks(const char* item);
  virtual IDDEClientConversation& endAllHotLinks();
  // A reply that does not answer the first transaction may answer a later
  // one: the earlier ones are then acknowledged positively and removed.
  virtual Boolean matchTransaction(IEvent& reply, Boolean hotLinkData);

  // A new exchange record; a format atom it adds is deleted with the object.
  _DDESTRUCT* buildDDEStruct(const char* item, const char* format, unsigned short status,
                             const void* data, unsigned long dataLength);

private:
  struct Partner;  // a consistent copy of the partner fields
  template <class Collection>
  using Guarded = IDDEGuardedCollection<Collection>;

  void setUp(Boolean useThread);
  void tearDown();
  static void queueThread(IDDEClientConversation* conversation, unsigned long queue);
  void handleQueued(IEvent& event);
  Partner partner() const;
  Boolean broadcastQuery(IDDEActiveServerSet& servers, const char* application, const char* topic);
  void postTerminate(const IWindowHandle& window, const IString& application,
                     const IString& topic, Boolean endedByEnd);
  void dropHotLinksAndTransactions();
  void endAfterFailedPost();
  // Posts a transaction; on a failed post `undo` runs and error 125 is raised.
  template <class Undo>
  void transact(unsigned long message, const char* item, const char* format,
                unsigned short status, const void* data, unsigned long dataLength,
                const char* postName, const char* signature, Undo undo);
  // Refuses a partner's record that fails its checks (or comes from a
  // window that is not the partner), freeing it at once: answers whether
  // it was refused.
  Boolean refused(IEvent& event, IDDETakenRecord& received, const char* signature);
  void postAcknowledgement(const char* item, const char* format, unsigned short status);
  void markAndEnd(const char* item, const char* signature);
  void clearEndMarks(const std::vector<IDDEClientHotLinkEvent*>& marked);
  void endedHotLinks(const IDDEClientAcknowledgeEvent& transaction, Boolean positive);

  IDDEConversationThread callbacks;  // queue handle, conversation thread, guard
  IWindowHandle server;
  IWindowHandle client;
  IObjectWindow* conversationWindow = nullptr;
  std::uint32_t broadcasting = 0;
  std::uint32_t ending = 0;
  std::uint32_t caseSensitive = 0;
  IString topic;
  IString application;
  IDDEActiveServerSet* broadcastTarget = nullptr;
  std::unique_ptr<Guarded<ClosingSet>> closing;
  std::unique_ptr<Guarded<HotLinkSet>> links;
  std::unique_ptr<Guarded<TransactionQueue>> pending;
  std::unique_ptr<IDDEAtomList> atomList;
  // Guards the partner handle, the names, the flags and the atom list:
  // never held across a callback or a send.
  mutable IPrivateResource state;
};

#endif
