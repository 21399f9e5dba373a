// iddetsvr.hpp: the server side of dynamic data exchange.
//
// An IDDETopicServer serves one topic of one application name to any number
// of client conversations at once. An application derives from it, answers
// requests for items, accepts pokes, executes commands, accepts or refuses
// hot links and calls hotLinkUpdate() whenever an item changes; the server
// then sends the new data to every conversation that holds a hot link on
// the item, pacing each conversation that asked to acknowledge each update.
// The data of a hot link's updates comes from supplyHotLinkData(), which
// does nothing here: override it to set the event's data, or every update
// reaches the client empty.
//
// Clients find the servers of a process through one invisible frame window
// shared by all of them (id 999); each server talks to its clients through
// a hidden object window of its own. The callbacks run on the thread that
// made the server, or, when the constructor was asked for one, on a
// conversation thread of the server's own; a derived class then ends them
// with stopCallbacks() at the start of its destructor. An exception a
// callback lets out is handled as the client conversation's (iddeclnt.hpp):
// on a conversation thread anything but an IException ends the process, so
// such a callback catches it itself. A client that goes without ending its
// conversation (its window destroyed, its thread or its process ended) ends
// it as it goes: conversationEnded() follows with end source 0 and the
// conversation's hot links are gone.
//
// Every initiate reaches the shared frame on the thread that made the
// process's first server, which offers it to each server in turn: the
// acceptConversation() of a server made on another thread runs there.
// stopCallbacks() waits until such a call has returned, so that
// acceptConversation() must not wait for the thread that destroys its
// server. A server is offered initiates from the end of this class's
// constructor, before a derived class's constructor has run; where that
// matters, make the servers on the thread of the first.
//
// The shared frame is deleted on its own thread only. The last server
// destroyed there deletes it at once; one destroyed on another thread posts
// the frame a request to delete itself and returns without waiting. From
// then on the frame takes no initiate (a server made meanwhile makes a frame
// of its own, on its thread), and it goes when its thread next reads its
// messages or ends its message queue (terminateQW). So the thread of the
// first server goes on reading its messages, or ends its queue, while the
// frame may be there: every client's initiate waits for that thread. A
// thread that does neither keeps the frame as it keeps its other windows.
// A frame whose thread ended before the last server went is deleted by the
// last server at once. Destroying the owner given to the first server takes
// the frame with it: the servers then take no initiate until the last of
// them is gone and a new server makes a new frame.
#ifndef IDDETSVR_HPP
#define IDDETSVR_HPP

#include <iddeevt.hpp>
#include <iddeinfo.hpp>
#include <iddethrd.hpp>
#include <ihandle.hpp>
#include <ihandler.hpp>
#include <ilnseq.hpp>
#include <istring.hpp>

#include <atomic>
#include <cstdint>
#include <memory>

class IFrameWindow;
class IObjectWindow;

// The updates and replies a server sent with the acknowledgement-requested
// bit whose acknowledgement has not come, oldest first.
using IDDEPendingEventQueue = ILinkedList<IDDEServerAcknowledgeEvent*>;

class IDDETopicServer : public IHandler {
public:
  // One client conversation and its unacknowledged data messages.
  struct ConversationKey;
  class Conversation {
  public:
    explicit Conversation(unsigned long clientHandle);
    ~Conversation();
    Conversation(const Conversation&) = delete;
    Conversation& operator=(const Conversation&) = delete;

    unsigned long clientHandle() const;
    // Takes over the event.
    Conversation& addPendingEvent(IDDEServerAcknowledgeEvent* event);
    // The oldest pending event, now the caller's; null when there is none.
    IDDEServerAcknowledgeEvent* takeFirstPendingEvent();
    unsigned long pendingEventCount() const;
    // Whether an event of the item and format (in any letter case) is pending.
    Boolean hasPendingEvent(const IString& item, const IString& format) const;

  private:
    friend struct ConversationKey;
    unsigned long client;
    IDDEPendingEventQueue* pending = nullptr;
  };
  struct ConversationKey {
    static const unsigned long& key(Conversation* const& conversation) noexcept;
  };
  using ConversationSet = ISortedKeySet<Conversation*, unsigned long, ConversationKey>;

  // One conversation's hot link on an item and format.
  struct HotLinkEntry {
    std::uint32_t acknowledgeEachUpdate;
    std::uint32_t sendData;
    // An update was skipped because the previous one is unacknowledged.
    std::uint32_t updateWaiting;
    std::uint32_t client;
  };
  using HotLinkSet = ISortedKeySet<HotLinkEntry*, HotLinkEntry*>;

  // A hot-linked item and format with the entries of the conversations
  // that link it.
  class HotLinkItem {
  public:
    HotLinkItem(const IString& item, const IString& format);
    ~HotLinkItem();
    HotLinkItem(const HotLinkItem&) = delete;
    HotLinkItem& operator=(const HotLinkItem&) = delete;

    IString itemName() const;
    IString formatName() const;
    HotLinkSet& entries();
    const HotLinkSet& entries() const;
    // The entry of the conversation; null when it has none.
    HotLinkEntry* entryOf(unsigned long client) const;

  private:
    IString item;
    IString format;
    HotLinkSet* links;
  };
  using ObjectSet = ISortedKeySet<HotLinkItem*, HotLinkItem*>;
  using QueueThreadFn = IDDEQueueThreadFn<IDDETopicServer>;
  // The shared frame's handler, which offers each initiate to the servers.
  class InitiateRelay;

  // Serves the topic of the application. The shared frame window is made
  // by the first server of the process, owned by `owner`.
  IDDETopicServer(const char* applicationName, const char* supportedTopic,
                  IFrameWindow* owner = 0, Boolean useThread = false);
  // Posts a terminate to every client; no callback is called. Destroy the
  // server on the thread that made it.
  ~IDDETopicServer() override;
  IDDETopicServer(const IDDETopicServer&) = delete;
  IDDETopicServer& operator=(const IDDETopicServer&) = delete;

  // Ends the callbacks for good. With a conversation thread the callbacks
  // run on it until the thread ends, which the destructor of this class
  // would do only after a derived class's part is gone: so the destructor
  // of every class derived from this one calls stopCallbacks() first.
  // It closes the conversation thread's queue (the messages still in it
  // are dropped with their records), gives a callback in progress 3
  // seconds to return and then stops the thread, and returns when no
  // callback runs any more, on any thread (an initiate offered on the first
  // server's thread included). From then on nothing a client sends reaches a
  // callback or a message handler: a DDE message is dropped with its
  // record, an initiate is not answered. The application's own calls still
  // work (hotLinkUpdate() calls supplyHotLinkData() on the caller's
  // thread). Call it on the thread that made the server, never from a
  // callback; a second call does nothing.
  void stopCallbacks();

  // ---- Virtual operations, in their fixed order ----
  // Takes the window as a client without an exchange; error 121 when it is
  // one already.
  virtual IDDETopicServer& beginConversation(const IWindowHandle& clientHandle);
  // Ends the conversation with the client (error 123 when there is none);
  // conversationEnded() follows when the client answers.
  virtual IDDETopicServer& endConversation(unsigned long client);
  virtual Boolean requestData(unsigned long client, IDDERequestDataEvent& event) = 0;
  virtual Boolean pokeData(unsigned long client, IDDEPokeEvent& event);
  virtual Boolean beginHotLink(unsigned long client, IDDEServerHotLinkEvent& event);
  virtual Boolean executeCommands(unsigned long client, IDDEExecuteEvent& event);
  virtual Boolean acceptConversation(unsigned long client, IDDEBeginEvent& event);
  // Sets the event's data for the data messages of hot links that send
  // data (hotLinkUpdate). Does nothing: override it, or those messages
  // carry no data.
  virtual IDDETopicServer& supplyHotLinkData(IDDERequestDataEvent& event);
  virtual IDDETopicServer& hotLinkEnded(unsigned long client, IDDEEvent& event);
  virtual IDDETopicServer& acknowledged(unsigned long client, IDDEServerAcknowledgeEvent& event);
  virtual IDDETopicServer& conversationEnded(unsigned long client, IDDEEndEvent& event);

  // Sends the item's current data to every conversation that links it;
  // answers the number of data messages posted (a conversation still
  // waiting for the acknowledgement of its last update gets this one when
  // that arrives). Raises IInvalidRequest (library error 130) when no
  // conversation links the item, and IAccessError (library error 125) when
  // a data message could not be posted, the partner having gone: the
  // conversations not yet visited then get no update.
  unsigned long hotLinkUpdate(const char* item);

  // ---- Queries ----
  unsigned long conversationCount() const;
  unsigned long hotLinkCount() const;
  IString applicationName() const;
  IString topicName() const;
  IWindowHandle serverHandle() const;
  // The owned collections: walk them only on the thread that runs the
  // callbacks.
  const ConversationSet& conversations() const;
  const ObjectSet& hotLinkItems() const;
  const ConversationSet& closingConversations() const;
  const IDDEAtomList& atoms() const;
  unsigned long queueHandle() const;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override;

  // ---- Message handlers, in the fixed order after the callbacks ----
  virtual IDDETopicServer& handleAck(IEvent& event);
  virtual IDDETopicServer& handleAdvise(IEvent& event);
  virtual IDDETopicServer& handleExecute(IEvent& event);
  virtual IDDETopicServer& handleInitiate(IEvent& event);
  virtual IDDETopicServer& handlePoke(IEvent& event);
  virtual IDDETopicServer& handleRequest(IEvent& event);
  virtual IDDETopicServer& handleTerminate(IEvent& event);
  virtual IDDETopicServer& handleUnadvise(IEvent& event);
  // Deletes the client's entries of the item and format (every item when
  // the item is empty, every format when the format is empty); answers
  // whether one was deleted.
  virtual Boolean removeHotLinks(const IString& item, const IString& format,
                                 unsigned long client);

  // A new exchange record; a format atom it adds is deleted with the server.
  _DDESTRUCT* buildDDEStruct(const char* item, const char* format, unsigned short status,
                             const void* data, unsigned long dataLength);

private:
  template <class Collection>
  using Guarded = IDDEGuardedCollection<Collection>;

  void tearDown();
  static void queueThread(IDDETopicServer* server, unsigned long queue);
  void handleQueued(IEvent& event);
  Boolean inConversation(unsigned long client) const;
  // Whether the message is refused (a faulty record, or a sender that is
  // no client); a refused record is freed at once.
  Boolean refused(IEvent& event, IDDETakenRecord& received, const char* signature,
                  Boolean answerNegatively);
  // Posts a record to the client; a failed post ends the conversation and
  // answers false. With `pendingAs`, the record is also kept as a pending
  // event of that message once posted.
  Boolean reply(unsigned long client, unsigned long message, const char* item,
                const char* format, unsigned short status, const IString& data,
                unsigned long pendingAs = 0);
  void endAfterFailedPost(unsigned long client);
  // Sends the data a skipped update would have sent; false when the
  // conversation ended because the post failed.
  Boolean resendWaitingUpdate(unsigned long client, const IDDEServerAcknowledgeEvent& update);
  HotLinkItem* itemRecord(const IString& item, const IString& format) const;

  IDDEConversationThread callbacks;  // queue handle, conversation thread, guard
  // The client being ended after a failed post; 0 otherwise.
  std::atomic<unsigned long> ending{0};
  IWindowHandle server;
  IObjectWindow* conversationWindow = nullptr;
  IString topic;
  IString application;
  std::unique_ptr<Guarded<ConversationSet>> conversationSet;
  std::unique_ptr<Guarded<ObjectSet>> itemSet;
  std::unique_ptr<Guarded<ConversationSet>> closingSet;
  std::unique_ptr<IDDEAtomList> atomList;
  IPrivateResource atomLock;
};

#endif
