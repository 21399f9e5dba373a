// The topic server: its records, the shared frame window, set-up and
// destruction, the conversations, every message handler with its reply, and
// the paced hot-link updates.
#include <iddetsvr.hpp>

#include <iapp.hpp>
#include <iexchelp.hpp>
#include <iframe.hpp>
#include <iobjwin.hpp>
#include <ireslock.hpp>
#include <ithread.hpp>

#include <nexa/kernel.h>
#include <nexa/win.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr const char* source = "iddetsvr";
constexpr IDDEConversationThread::Location threadLocation{
    source, "IDDETopicServer::IDDETopicServer(const char*,const char*,IFrameWindow*,Boolean)",
    "IDDETopicServer::dispatchHandlerEvent(IEvent&)"};

// The private message, posted to a shared frame that the last server left
// from another thread, that deletes the frame on its own thread.
constexpr unsigned long deleteFrameMessage = 0xFFE5;

unsigned long callingThread()
{
  return IThread::currentId().handleValue();
}

}  // namespace

// The shared frame's one handler, which finds the servers of the process in
// a list of its own. Every initiate reaches the frame on the thread that
// made it, while the servers come and go on their own threads; the frame's
// handler list may change only on the frame's thread, and a server of
// another thread must not be called once its destruction has begun. So
// each offer of an initiate holds a use of the server's listing, taken
// only while it is listed; a server leaves the list when its callbacks end
// and waits until no offer to it runs.
//
// For the same reason the frame is deleted only on its own thread: by the
// last server when that is the frame's thread, else by the relay when the
// message it is posted arrives. A frame whose window is destroyed (with its
// owner, or with its thread's queue) deletes itself once the destroy is
// dispatched. Only a frame whose thread ended without a destroy is deleted
// elsewhere: nothing can dispatch to it any more.
class IDDETopicServer::InitiateRelay : public IHandler {
public:
  // From now on the server is offered every initiate.
  void add(IDDETopicServer& server);
  // Takes the server off the list and returns once no initiate is being
  // offered to it, but for an offer on the calling thread (the server is
  // stopped from within it), which it cannot wait for.
  void remove(const IDDETopicServer& server);

  // Whether the servers have a frame: made by the first server and not yet
  // left by the last (its window may have gone with its owner meanwhile).
  Boolean hasFrame();
  // The frame that the first server made on the calling thread; its
  // initiates are offered from now on.
  void adopt(std::unique_ptr<IFrameWindow> made);
  // The last server went: the frame takes no initiate any more and is
  // deleted, at once on its own thread, else on its thread when that
  // dispatches the message posted to it. Never waits for another thread.
  void leaveFrame();

protected:
  // Offers an initiate that reached the servers' frame to every listed
  // server, the newest first; the servers set its result. Deletes a frame
  // that was left, on its thread.
  Boolean dispatchHandlerEvent(IEvent& event) override;

private:
  struct Listed {
    IDDETopicServer* server;
    unsigned long offers;  // initiates being offered to it
    std::thread::id offeringThread;
  };
  class Offer;
  // A frame, its handle and the thread it belongs to.
  struct Frame {
    IFrameWindow* window;  // null once it deletes itself with its window
    unsigned long handle;
    unsigned long thread;
  };

  Boolean offerInitiate(IEvent& event);
  // Makes a frame whose window is being destroyed delete itself after.
  void frameDestroyed(const IEvent& event);
  void deleteLeftFrame(const IEvent& event);
  void deleteFrame(IFrameWindow* window);
  // Takes the frame off the left ones (the lock held); null when it is none.
  IFrameWindow* takeLeft(unsigned long handle);

  std::mutex lock;
  std::condition_variable offerEnded;
  std::vector<std::shared_ptr<Listed>> servers;  // under the lock; the newest last
  std::optional<Frame> frame;                    // under the lock: the servers' frame
  std::vector<Frame> left;  // under the lock: frames to delete on their threads
};

// An initiate offered to one server: a use of its listing, taken only while
// the server is still listed.
class IDDETopicServer::InitiateRelay::Offer {
public:
  Offer(InitiateRelay& theRelay, const std::shared_ptr<Listed>& listed) : relay(theRelay)
  {
    std::lock_guard hold(relay.lock);
    if (std::find(relay.servers.begin(), relay.servers.end(), listed) == relay.servers.end())
      return;
    ++listed->offers;
    listed->offeringThread = std::this_thread::get_id();
    entry = listed;
  }
  ~Offer()
  {
    if (!entry)
      return;
    {
      std::lock_guard hold(relay.lock);
      --entry->offers;
    }
    relay.offerEnded.notify_all();
  }
  Offer(const Offer&) = delete;
  Offer& operator=(const Offer&) = delete;

  explicit operator bool() const { return entry != nullptr; }

private:
  InitiateRelay& relay;
  std::shared_ptr<Listed> entry;
};

void IDDETopicServer::InitiateRelay::add(IDDETopicServer& server)
{
  auto listed = std::make_shared<Listed>(Listed{&server, 0, {}});
  std::lock_guard hold(lock);
  servers.push_back(std::move(listed));
}

void IDDETopicServer::InitiateRelay::remove(const IDDETopicServer& server)
{
  std::unique_lock hold(lock);
  const auto found = std::find_if(servers.begin(), servers.end(),
                                  [&](const auto& listed) { return listed->server == &server; });
  if (found == servers.end())
    return;
  const std::shared_ptr<Listed> listed = *found;
  servers.erase(found);
  offerEnded.wait(hold, [&] {
    return listed->offers == 0 || listed->offeringThread == std::this_thread::get_id();
  });
}

IBase::Boolean IDDETopicServer::InitiateRelay::hasFrame()
{
  std::lock_guard hold(lock);
  return frame.has_value();
}

void IDDETopicServer::InitiateRelay::adopt(std::unique_ptr<IFrameWindow> made)
{
  handleEventsFor(made.get());
  const unsigned long handle = made->handle().handleValue();
  std::lock_guard hold(lock);
  frame = Frame{made.release(), handle, callingThread()};
}

void IDDETopicServer::InitiateRelay::leaveFrame()
{
  std::unique_lock hold(lock);
  if (!frame)
    return;
  const Frame leaving = *frame;
  frame.reset();
  if (!leaving.window)
    return;  // it deleted itself with its window
  if (leaving.thread != callingThread()) {
    // Listed before the post: a destroy of its window that comes first
    // finds it and makes the frame delete itself.
    left.push_back(leaving);
    if (WinPostMsg(leaving.handle, deleteFrameMessage, 0, 0) || WinIsWindow(0, leaving.handle))
      return;  // posted; or the queue is full, and it goes with its window
    left.pop_back();  // its window went with its thread, without a destroy
  }
  hold.unlock();
  deleteFrame(leaving.window);
}

void IDDETopicServer::InitiateRelay::deleteFrame(IFrameWindow* window)
{
  stopHandlingEventsFor(window);
  delete window;
}

IBase::Boolean IDDETopicServer::InitiateRelay::dispatchHandlerEvent(IEvent& event)
{
  switch (event.id()) {
  case WM_DDE_INITIATE:
    return offerInitiate(event);
  case WM_DESTROY:
    frameDestroyed(event);
    return false;
  case deleteFrameMessage:
    deleteLeftFrame(event);
    return true;
  default:
    return false;
  }
}

void IDDETopicServer::InitiateRelay::frameDestroyed(const IEvent& event)
{
  const unsigned long handle = event.handle().handleValue();
  IFrameWindow* window = nullptr;
  {
    std::lock_guard hold(lock);
    // The servers keep their frame, without a window, until the last goes.
    if (frame && frame->handle == handle)
      window = std::exchange(frame->window, nullptr);
    else
      window = takeLeft(handle);
  }
  if (window)
    window->setAutoDeleteObject(true);
}

void IDDETopicServer::InitiateRelay::deleteLeftFrame(const IEvent& event)
{
  IFrameWindow* window;
  {
    std::lock_guard hold(lock);
    window = takeLeft(event.handle().handleValue());
  }
  if (window)
    deleteFrame(window);
}

IFrameWindow* IDDETopicServer::InitiateRelay::takeLeft(unsigned long handle)
{
  const auto found =
      std::find_if(left.begin(), left.end(), [&](const Frame& f) { return f.handle == handle; });
  if (found == left.end())
    return nullptr;
  IFrameWindow* window = found->window;
  left.erase(found);
  return window;
}

IBase::Boolean IDDETopicServer::InitiateRelay::offerInitiate(IEvent& event)
{
  std::vector<std::shared_ptr<Listed>> listed;
  {
    std::lock_guard hold(lock);
    // A frame that was left takes no initiate: the servers made since have
    // a frame of their own.
    if (!frame || frame->handle != event.handle().handleValue())
      return false;
    listed.assign(servers.rbegin(), servers.rend());
  }
  // As when each server was a handler of the frame: one that raises keeps
  // no other from being offered the initiate, and what it raised leaves
  // dispatch once, for the window's exception function to drop or pass on.
  std::exception_ptr raised;
  for (const std::shared_ptr<Listed>& entry : listed) {
    const Offer offer(*this, entry);
    if (!offer)
      continue;
    try {
      entry->server->dispatchHandlerEvent(event);
    } catch (...) {
      if (!raised)
        raised = std::current_exception();
    }
  }
  if (raised)
    std::rethrow_exception(raised);
  return false;
}

namespace {

// The event semaphores of the process's topic servers, their count, and the
// relay that keeps the frame window they share: the frame and the set are
// made with the first server and left with the last (this record and its
// relay stay).
struct ServerKind {
  IDDEEventSemaphores semaphores;
  IDDETopicServer::InitiateRelay relay;  // the frame's handler
};

ServerKind& serverKind()
{
  static auto* kind = new ServerKind;
  return *kind;
}

IBase::Boolean sameName(const IString& a, const IString& b)
{
  return IString::upperCase(a) == IString::upperCase(b);
}

_DDESTRUCT* recordOf(const IEvent& event)
{
  return reinterpret_cast<_DDESTRUCT*>(event.parameter2().asULong());
}

std::uintptr_t parameterOf(const _DDESTRUCT* record)
{
  return reinterpret_cast<std::uintptr_t>(record);
}

unsigned long senderOf(const IEvent& event)
{
  return event.parameter1().asULong();
}

// The status of a hot-link update: acknowledgement requested when the link
// or the application asked for it; a notice without data marked so.
unsigned short updateStatus(const IDDETopicServer::HotLinkEntry& entry,
                            const IDDERequestDataEvent& data)
{
  unsigned short status =
      (entry.acknowledgeEachUpdate || (data.status() & DDE_FACKREQ)) ? DDE_FACKREQ : 0;
  if (!entry.sendData)
    status = static_cast<unsigned short>(
        (entry.acknowledgeEachUpdate ? DDE_FACKREQ : 0) | DDE_FNODATA);
  return status;
}

// A request event over a scratch record of the item and format, freed at once.
std::unique_ptr<IDDERequestDataEvent> scratchRequest(const IWindowHandle& server,
                                                     const IString& item, const IString& format)
{
  IBase::Boolean added = false;
  _DDESTRUCT* record = IDDEInfo__buildDDEStruct(item, nullptr, 0, nullptr, 0, &added);
  const IDDETakenRecord scratch(record);
  IEvent over(server, WM_DDE_REQUEST, server.handleValue(), parameterOf(record));
  auto event = std::make_unique<IDDERequestDataEvent>(over);
  if (format.length())
    event->setFormat(format);
  return event;
}

// Takes the client's record out of the set (the set's lock held); null
// when there is none. The key lives in the record, so it goes only after.
IDDETopicServer::Conversation* take(IDDETopicServer::ConversationSet& set, unsigned long client)
{
  if (!set.containsElementWithKey(client))
    return nullptr;
  IDDETopicServer::Conversation* record = set.elementWithKey(client);
  set.removeElementWithKey(client);
  return record;
}

}  // namespace

// ---- Records -----------------------------------------------------------------------

IDDETopicServer::Conversation::Conversation(unsigned long clientHandle) : client(clientHandle) {}

IDDETopicServer::Conversation::~Conversation()
{
  while (IDDEServerAcknowledgeEvent* event = takeFirstPendingEvent())
    delete event;
}

unsigned long IDDETopicServer::Conversation::clientHandle() const
{
  return client;
}

IDDETopicServer::Conversation&
IDDETopicServer::Conversation::addPendingEvent(IDDEServerAcknowledgeEvent* event)
{
  std::unique_ptr<IDDEServerAcknowledgeEvent> owned(event);
  if (!pending)
    pending = new IDDEPendingEventQueue(5);
  pending->addAsLast(event);
  owned.release();
  return *this;
}

IDDEServerAcknowledgeEvent* IDDETopicServer::Conversation::takeFirstPendingEvent()
{
  if (!pending)
    return nullptr;
  IDDEServerAcknowledgeEvent* first = pending->firstElement();
  pending->removeFirst();
  if (pending->isEmpty()) {
    delete pending;
    pending = nullptr;
  }
  return first;
}

unsigned long IDDETopicServer::Conversation::pendingEventCount() const
{
  return pending ? pending->numberOfElements() : 0;
}

IBase::Boolean IDDETopicServer::Conversation::hasPendingEvent(const IString& item,
                                                              const IString& format) const
{
  if (!pending)
    return false;
  IDDEPendingEventQueue::Cursor cursor(*pending);
  for (pending->setToFirst(cursor); cursor.isValid(); pending->setToNext(cursor)) {
    const IDDEServerAcknowledgeEvent* event = pending->elementAt(cursor);
    if (sameName(event->item(), item) && sameName(event->format(), format))
      return true;
  }
  return false;
}

const unsigned long& IDDETopicServer::ConversationKey::key(Conversation* const& conversation) noexcept
{
  return conversation->client;
}

IDDETopicServer::HotLinkItem::HotLinkItem(const IString& itemName, const IString& formatName)
  : item(itemName), format(formatName), links(new HotLinkSet(5))
{
}

IDDETopicServer::HotLinkItem::~HotLinkItem()
{
  links->removeAll([](HotLinkEntry*& entry, void*) {
    delete entry;
    return true;
  });
  delete links;
}

IString IDDETopicServer::HotLinkItem::itemName() const
{
  return item;
}

IString IDDETopicServer::HotLinkItem::formatName() const
{
  return format;
}

IDDETopicServer::HotLinkSet& IDDETopicServer::HotLinkItem::entries()
{
  return *links;
}

const IDDETopicServer::HotLinkSet& IDDETopicServer::HotLinkItem::entries() const
{
  return *links;
}

IDDETopicServer::HotLinkEntry* IDDETopicServer::HotLinkItem::entryOf(unsigned long client) const
{
  HotLinkSet::Cursor cursor(*links);
  for (links->setToFirst(cursor); cursor.isValid(); links->setToNext(cursor))
    if (links->elementAt(cursor)->client == client)
      return links->elementAt(cursor);
  return nullptr;
}

// ---- Construction and destruction ----------------------------------------------

IDDETopicServer::IDDETopicServer(const char* applicationName, const char* supportedTopic,
                                 IFrameWindow* owner, Boolean useThread)
{
  IASSERTPARM(applicationName != 0 && supportedTopic != 0, source, threadLocation.constructor);
  IASSERTPARM(applicationName[0] != '\0' && supportedTopic[0] != '\0', source,
              threadLocation.constructor);
  topic = supportedTopic;
  application = applicationName;

  ServerKind& kind = serverKind();
  {
    IResourceLock hold(kind.semaphores.lock());
    if (!kind.relay.hasFrame()) {
      auto made = std::make_unique<IFrameWindow>(
          IResourceId(999, IApplication::current().userResourceLibrary()), nullptr, owner,
          IRectangle(), IFrameWindow::Style(0));
      kind.semaphores.set = new IDDEEventSemaphoreSet(10);
      kind.relay.adopt(std::move(made));
    }
    ++kind.semaphores.liveObjects;
  }
  try {
    if (useThread)
      callbacks.start(*this, kind.semaphores, &IDDETopicServer::queueThread, threadLocation);
    conversationWindow = new IObjectWindow;
    conversationWindow->setParent(IWindow::objectWindow());
    handleEventsFor(conversationWindow);
    conversationSet = std::make_unique<Guarded<ConversationSet>>(5);
    closingSet = std::make_unique<Guarded<ConversationSet>>(5);
    itemSet = std::make_unique<Guarded<ObjectSet>>(5);
    atomList = std::make_unique<IDDEAtomList>();
    server = conversationWindow->handle();
    kind.relay.add(*this);
  } catch (...) {
    tearDown();
    throw;
  }
}

IDDETopicServer::~IDDETopicServer()
{
  tearDown();
}

void IDDETopicServer::stopCallbacks()
{
  ServerKind& kind = serverKind();
  kind.relay.remove(*this);
  callbacks.shutdown(this, kind.semaphores);
}

void IDDETopicServer::tearDown()
{
  stopCallbacks();
  ServerKind& kind = serverKind();
  if (conversationSet) {
    const unsigned long own = server.handleValue();
    conversationSet->items.removeAll(
        [](Conversation*& conversation, void* from) {
          WinDdePostMsg(conversation->clientHandle(), *static_cast<const unsigned long*>(from),
                        WM_DDE_TERMINATE, nullptr, DDEPM_RETRY);
          delete conversation;
          return true;
        },
        const_cast<unsigned long*>(&own));
  }
  if (closingSet) {
    closingSet->items.removeAll([](Conversation*& conversation, void*) {
      delete conversation;
      return true;
    });
  }
  if (itemSet) {
    itemSet->items.removeAll([](HotLinkItem*& item, void*) {
      delete item;
      return true;
    });
  }
  conversationSet.reset();
  closingSet.reset();
  itemSet.reset();
  atomList.reset();
  if (conversationWindow) {
    stopHandlingEventsFor(conversationWindow);
    delete conversationWindow;
    conversationWindow = nullptr;
  }
  IResourceLock hold(kind.semaphores.lock());
  if (--kind.semaphores.liveObjects == 0) {
    kind.relay.leaveFrame();
    delete kind.semaphores.set;
    kind.semaphores.set = nullptr;
  }
}

_DDESTRUCT* IDDETopicServer::buildDDEStruct(const char* item, const char* format,
                                            unsigned short status, const void* data,
                                            unsigned long dataLength)
{
  Boolean added = false;
  _DDESTRUCT* record = IDDEInfo__buildDDEStruct(item, format, status, data, dataLength, &added);
  if (added) {
    IResourceLock hold(atomLock);
    atomList->hold(record->usFormat);
  }
  return record;
}

// ---- Conversations -------------------------------------------------------------------

IBase::Boolean IDDETopicServer::inConversation(unsigned long client) const
{
  IResourceLock hold(conversationSet->lock);
  return conversationSet->items.containsElementWithKey(client);
}

IDDETopicServer& IDDETopicServer::beginConversation(const IWindowHandle& clientHandle)
{
  static const char signature[] = "IDDETopicServer::beginConversation(const IWindowHandle&)";
  IASSERTPARM(clientHandle.isValid(), source, signature);
  const unsigned long client = clientHandle.handleValue();
  {
    IResourceLock hold(closingSet->lock);
    delete take(closingSet->items, client);
  }
  auto record = std::make_unique<Conversation>(client);
  {
    IResourceLock hold(conversationSet->lock);
    if (conversationSet->items.add(record.get())) {
      record.release();
      return *this;
    }
  }
  ITHROWLIBRARYERROR(121, source, signature, IExceptionHelper::invalidRequest,
                     IException::recoverable);
  return *this;
}

IDDETopicServer& IDDETopicServer::endConversation(unsigned long client)
{
  if (inConversation(client))
    removeHotLinks(IString(), IString(), client);
  const Boolean afterFailure = ending.load() == client;
  std::unique_ptr<Conversation> record;
  {
    // Moved to the closing set at once, before the terminate is posted, so
    // the client's answer always finds one of the two records.
    IResourceLock hold(conversationSet->lock);
    record.reset(take(conversationSet->items, client));
  }
  if (!record)  // raised with no lock held
    ITHROWLIBRARYERROR(123, source, "IDDETopicServer::endConversation(unsigned long)",
                       IExceptionHelper::invalidRequest, IException::recoverable);
  // The pending events of an ended conversation are not kept.
  while (IDDEServerAcknowledgeEvent* event = record->takeFirstPendingEvent())
    delete event;
  Conversation* closing = nullptr;
  if (!afterFailure) {
    IResourceLock hold(closingSet->lock);
    if (closingSet->items.add(record.get()))
      closing = record.release();
  }
  if (!WinDdePostMsg(IWindowHandle(client), server, WM_DDE_TERMINATE, nullptr, DDEPM_RETRY) &&
      closing) {
    IResourceLock hold(closingSet->lock);
    if (closingSet->items.removeElementWithKey(client))
      delete closing;
  }
  return *this;
}

// A reply could not be posted: the server ends the conversation itself and
// tells the application once.
void IDDETopicServer::endAfterFailedPost(unsigned long client)
{
  ending = client;
  struct Clear {
    std::atomic<unsigned long>& flag;
    ~Clear() { flag = 0; }
  } clear{ending};
  IEvent ended(server, WM_DDE_TERMINATE, client, 0);
  IDDEEndEvent endEvent(ended, IDDEEndEvent::error);
  try {
    endConversation(client);
  } catch (const IInvalidRequest&) {
    return;  // ended meanwhile
  }
  conversationEnded(client, endEvent);
}

IBase::Boolean IDDETopicServer::reply(unsigned long client, unsigned long message,
                                      const char* item, const char* format,
                                      unsigned short status, const IString& data,
                                      unsigned long pendingAs)
{
  _DDESTRUCT* record =
      buildDDEStruct(item, format, status, static_cast<const char*>(data), data.length());
  std::unique_ptr<IDDEServerAcknowledgeEvent> pendingEvent;
  if (pendingAs) {
    try {
      IEvent sent(server, pendingAs, client, parameterOf(record));
      pendingEvent = std::make_unique<IDDEServerAcknowledgeEvent>(sent);
    } catch (...) {
      IDDEInfo__freeMemory(record);
      throw;
    }
  }
  {
    // Held across the post, so the acknowledgement finds the pending event.
    IResourceLock hold(conversationSet->lock);
    if (WinDdePostMsg(IWindowHandle(client), server, message, record, DDEPM_RETRY)) {
      if (pendingEvent && conversationSet->items.containsElementWithKey(client))
        conversationSet->items.elementWithKey(client)->addPendingEvent(pendingEvent.release());
      return true;
    }
  }
  IDDEConversation__freeHeldRecord(record);
  endAfterFailedPost(client);
  return false;
}

// ---- Peer values ----------------------------------------------------------------------

IBase::Boolean IDDETopicServer::refused(IEvent& event, IDDETakenRecord& received,
                                        const char* signature, Boolean answerNegatively)
{
  const unsigned long sender = senderOf(event);
  const Boolean partner = sender && inConversation(sender);
  const char* failed = received.failed();
  if (!failed && !partner)
    failed = "the sender is a client of the server";
  if (!failed)
    return false;
  received.free();
  try {
    IExceptionHelper::assertParameter(failed, IEXCEPTION_LOCATION(source, signature));
  } catch (const IInvalidParameter&) {
    // Logged; the message is refused and everything else stays as it was.
  }
  if (partner && answerNegatively)
    reply(sender, WM_DDE_ACK, nullptr, nullptr, 0, IString());
  return true;
}

// ---- Message handlers ------------------------------------------------------------------

IDDETopicServer& IDDETopicServer::handleInitiate(IEvent& event)
{
  const unsigned long client = senderOf(event);
  const auto* init = reinterpret_cast<const DDEINIT*>(event.parameter2().asULong());
  if (!client || !init || init->cb != sizeof(DDEINIT) || inConversation(client))
    return *this;
  IDDEBeginEvent begin(event);
  const IString askedApplication =
      begin.applicationName().length() ? begin.applicationName() : application;
  const IString askedTopic = begin.topicName().length() ? begin.topicName() : topic;
  if (!sameName(askedApplication, application) || !sameName(askedTopic, topic))
    return *this;
  {
    IResourceLock hold(closingSet->lock);
    delete take(closingSet->items, client);
  }
  if (!acceptConversation(client, begin))
    return *this;

  // Recorded before the respond, so nothing the client sends at once is
  // lost; taken back when the respond does not reach the client.
  {
    auto record = std::make_unique<Conversation>(client);
    IResourceLock hold(conversationSet->lock);
    if (!conversationSet->items.add(record.get()))
      return *this;
    record.release();
  }
  const CONVCONTEXT context{sizeof(CONVCONTEXT),
                            begin.isCaseSensitive() ? DDECTXT_CASESENSITIVE : 0u, 0, 0, 0, 0};
  if (!WinDdeRespond(IWindowHandle(client), server, askedApplication, askedTopic, &context)) {
    IResourceLock hold(conversationSet->lock);
    delete take(conversationSet->items, client);
  }
  return *this;
}

IDDETopicServer& IDDETopicServer::handleRequest(IEvent& event)
{
  IDDETakenRecord received(recordOf(event));
  if (refused(event, received, "IDDETopicServer::handleRequest(IEvent&)", true))
    return *this;
  const unsigned long client = senderOf(event);
  IDDERequestDataEvent request(event);
  if (requestData(client, request)) {
    const Boolean ackRequested = (request.status() & DDE_FACKREQ) != 0;
    const auto status = static_cast<unsigned short>(DDE_FRESPONSE | (ackRequested ? DDE_FACKREQ : 0));
    reply(client, WM_DDE_DATA, request.item(), request.format(), status, request.data(),
          ackRequested ? WM_DDE_REQUEST : 0);
  } else {
    reply(client, WM_DDE_ACK, request.item(), request.format(),
          IDDEInfo__acknowledgementStatus(request.status(), false), IString());
  }
  return *this;
}

IDDETopicServer& IDDETopicServer::handlePoke(IEvent& event)
{
  IDDETakenRecord received(recordOf(event));
  if (refused(event, received, "IDDETopicServer::handlePoke(IEvent&)", true))
    return *this;
  const unsigned long client = senderOf(event);
  IDDEPokeEvent poke(event);
  const Boolean accepted = pokeData(client, poke);
  reply(client, WM_DDE_ACK, poke.item(), poke.format(),
        IDDEInfo__acknowledgementStatus(poke.status(), accepted), poke.data());
  return *this;
}

IDDETopicServer& IDDETopicServer::handleExecute(IEvent& event)
{
  IDDETakenRecord received(recordOf(event));
  if (refused(event, received, "IDDETopicServer::handleExecute(IEvent&)", true))
    return *this;
  const unsigned long client = senderOf(event);
  IDDEExecuteEvent execute(event);
  const Boolean accepted = executeCommands(client, execute);
  reply(client, WM_DDE_ACK, nullptr, nullptr,
        IDDEInfo__acknowledgementStatus(execute.status(), accepted), execute.data());
  return *this;
}

IDDETopicServer& IDDETopicServer::handleAdvise(IEvent& event)
{
  IDDETakenRecord received(recordOf(event));
  if (refused(event, received, "IDDETopicServer::handleAdvise(IEvent&)", true))
    return *this;
  const unsigned long client = senderOf(event);
  IDDEServerHotLinkEvent link(event);
  Boolean exists;
  {
    IResourceLock hold(itemSet->lock);
    const HotLinkItem* record = itemRecord(link.item(), link.format());
    exists = record && record->entryOf(client);
  }
  const Boolean accepted = !exists && beginHotLink(client, link);
  if (!reply(client, WM_DDE_ACK, link.item(), link.format(),
             IDDEInfo__acknowledgementStatus(link.status(), accepted), IString()) ||
      !accepted)
    return *this;

  IResourceLock holdItems(itemSet->lock);
  IResourceLock holdConversations(conversationSet->lock);
  if (!conversationSet->items.containsElementWithKey(client))
    return *this;
  HotLinkItem* record = itemRecord(link.item(), link.format());
  if (record && record->entryOf(client))
    return *this;
  auto entry = std::make_unique<HotLinkEntry>(HotLinkEntry{
      link.isAckRequested() ? 1u : 0u, link.isDataWanted() ? 1u : 0u, 0u,
      static_cast<std::uint32_t>(client)});
  if (!record) {
    auto made = std::make_unique<HotLinkItem>(link.item(), link.format());
    itemSet->items.add(made.get());
    record = made.release();
  }
  record->entries().add(entry.release());
  return *this;
}

IDDETopicServer& IDDETopicServer::handleUnadvise(IEvent& event)
{
  IDDETakenRecord received(recordOf(event));
  if (refused(event, received, "IDDETopicServer::handleUnadvise(IEvent&)", true))
    return *this;
  const unsigned long client = senderOf(event);
  IDDEEvent unadvise(event);
  const Boolean removed = removeHotLinks(unadvise.item(), unadvise.format(), client);
  if (removed)
    hotLinkEnded(client, unadvise);
  reply(client, WM_DDE_ACK, unadvise.item(), unadvise.format(), removed ? DDE_FACK : 0,
        IString());
  return *this;
}

IDDETopicServer& IDDETopicServer::handleTerminate(IEvent& event)
{
  const unsigned long client = senderOf(event);
  IDDEConversation__freeHeldRecord(recordOf(event));  // a terminate carries none
  if (!client)
    return *this;
  removeHotLinks(IString(), IString(), client);
  std::unique_ptr<Conversation> record;
  {
    IResourceLock hold(conversationSet->lock);
    record.reset(take(conversationSet->items, client));
  }
  IEvent ended(server, WM_DDE_TERMINATE, client, 0);
  if (record) {
    WinDdePostMsg(IWindowHandle(client), server, WM_DDE_TERMINATE, nullptr, DDEPM_RETRY);
    record.reset();
    IDDEEndEvent endEvent(ended, IDDEEndEvent::client);
    conversationEnded(client, endEvent);
    return *this;
  }
  {
    IResourceLock hold(closingSet->lock);
    record.reset(take(closingSet->items, client));
  }
  if (!record)
    return *this;
  IDDEEndEvent endEvent(ended, IDDEEndEvent::server);
  conversationEnded(client, endEvent);
  return *this;
}

IDDETopicServer& IDDETopicServer::handleAck(IEvent& event)
{
  IDDETakenRecord received(recordOf(event));
  if (refused(event, received, "IDDETopicServer::handleAck(IEvent&)", false))
    return *this;
  const unsigned long client = senderOf(event);
  IDDEServerAcknowledgeEvent answer(event);
  unsigned long count;
  {
    IResourceLock hold(conversationSet->lock);
    if (!conversationSet->items.containsElementWithKey(client))
      return *this;
    count = conversationSet->items.elementWithKey(client)->pendingEventCount();
  }
  // The record is looked up again after every callback, which may have
  // ended the conversation.
  for (unsigned long taken = 0; taken < count; ++taken) {
    std::unique_ptr<IDDEServerAcknowledgeEvent> pendingEvent;
    {
      IResourceLock hold(conversationSet->lock);
      if (!conversationSet->items.containsElementWithKey(client))
        return *this;
      pendingEvent.reset(conversationSet->items.elementWithKey(client)->takeFirstPendingEvent());
    }
    if (!pendingEvent)
      return *this;
    const Boolean matches =
        sameName(pendingEvent->item(), answer.item()) &&
        (sameName(pendingEvent->format(), answer.format()) || answer.format().length() == 0);
    pendingEvent->setStatus(matches ? answer.status() : DDE_FACK);
    acknowledged(client, *pendingEvent);
    if (pendingEvent->isHotLinkUpdate() && !resendWaitingUpdate(client, *pendingEvent))
      return *this;
    if (matches)
      break;
  }
  return *this;
}

// ---- Hot links ---------------------------------------------------------------------------

IDDETopicServer::HotLinkItem* IDDETopicServer::itemRecord(const IString& item,
                                                          const IString& format) const
{
  ObjectSet::Cursor cursor(itemSet->items);
  for (itemSet->items.setToFirst(cursor); cursor.isValid(); itemSet->items.setToNext(cursor)) {
    HotLinkItem* record = itemSet->items.elementAt(cursor);
    if (sameName(record->itemName(), item) && sameName(record->formatName(), format))
      return record;
  }
  return nullptr;
}

IBase::Boolean IDDETopicServer::resendWaitingUpdate(unsigned long client,
                                                    const IDDEServerAcknowledgeEvent& update)
{
  std::optional<IResourceLock> holdItems(std::in_place, itemSet->lock);
  HotLinkItem* record = itemRecord(update.item(), update.format());
  HotLinkEntry* entry = record ? record->entryOf(client) : nullptr;
  if (!entry || !entry->updateWaiting)
    return true;
  entry->updateWaiting = 0;
  const HotLinkEntry link = *entry;
  const IString item = record->itemName(), format = record->formatName();
  std::unique_ptr<IDDERequestDataEvent> data = scratchRequest(server, item, format);
  if (link.sendData)
    supplyHotLinkData(*data);
  const unsigned short status = updateStatus(link, *data);
  const IString bytes = link.sendData ? data->data() : IString();
  holdItems.reset();
  return reply(client, WM_DDE_DATA, item, format, status, bytes,
               (status & DDE_FACKREQ) ? WM_DDE_ADVISE : 0);
}

unsigned long IDDETopicServer::hotLinkUpdate(const char* item)
{
  static const char signature[] = "IDDETopicServer::hotLinkUpdate(const char*)";
  IASSERTPARM(item != 0, source, signature);
  IASSERTPARM(item[0] != '\0', source, signature);
  const IString itemName(item);
  std::unique_ptr<IDDERequestDataEvent> data = scratchRequest(server, itemName, IString());
  unsigned long posted = 0;
  Boolean found = false;
  std::optional<IResourceLock> holdItems(std::in_place, itemSet->lock);
  ObjectSet::Cursor cursor(itemSet->items);
  for (itemSet->items.setToFirst(cursor); cursor.isValid(); itemSet->items.setToNext(cursor)) {
    HotLinkItem* record = itemSet->items.elementAt(cursor);
    if (!sameName(record->itemName(), itemName))
      continue;
    found = true;
    const IString format = record->formatName();
    data->setData(IString());
    Boolean supply = false;
    {
      IResourceLock hold(conversationSet->lock);
      HotLinkSet::Cursor links(record->entries());
      for (record->entries().setToFirst(links); links.isValid() && !supply;
           record->entries().setToNext(links)) {
        const HotLinkEntry* entry = record->entries().elementAt(links);
        if (!entry->sendData || !conversationSet->items.containsElementWithKey(entry->client))
          continue;
        supply = !conversationSet->items.elementWithKey(entry->client)
                      ->hasPendingEvent(itemName, format);
      }
    }
    if (supply) {
      data->setFormat(format);
      supplyHotLinkData(*data);
    }
    HotLinkSet::Cursor links(record->entries());
    for (record->entries().setToFirst(links); links.isValid(); record->entries().setToNext(links)) {
      HotLinkEntry* entry = record->entries().elementAt(links);
      std::optional<IResourceLock> hold(std::in_place, conversationSet->lock);
      if (!conversationSet->items.containsElementWithKey(entry->client))
        continue;
      Conversation* conversation = conversationSet->items.elementWithKey(entry->client);
      if (conversation->hasPendingEvent(itemName, format)) {
        entry->updateWaiting = 1;
        continue;
      }
      const unsigned short status = updateStatus(*entry, *data);
      const IString bytes = entry->sendData ? data->data() : IString();
      _DDESTRUCT* sent =
          buildDDEStruct(item, format, status, static_cast<const char*>(bytes), bytes.length());
      std::unique_ptr<IDDEServerAcknowledgeEvent> pendingEvent;
      if (status & DDE_FACKREQ) {
        IEvent update(server, WM_DDE_ADVISE, entry->client, parameterOf(sent));
        pendingEvent = std::make_unique<IDDEServerAcknowledgeEvent>(update);
      }
      if (!WinDdePostMsg(IWindowHandle(entry->client), server, WM_DDE_DATA, sent, DDEPM_RETRY)) {
        IDDEConversation__freeHeldRecord(sent);
        hold.reset();
        holdItems.reset();
        ITHROWLIBRARYERROR1(125, source, signature, IExceptionHelper::accessError,
                            IException::recoverable, "WinDdePostMsg (WM_DDE_DATA)");
      }
      ++posted;
      if (pendingEvent)
        conversation->addPendingEvent(pendingEvent.release());
    }
  }
  holdItems.reset();
  if (!found)
    ITHROWLIBRARYERROR1(130, source, signature, IExceptionHelper::invalidRequest,
                        IException::recoverable, "hotLinkUpdate()");
  return posted;
}

IBase::Boolean IDDETopicServer::removeHotLinks(const IString& item, const IString& format,
                                               unsigned long client)
{
  Boolean removed = false;
  IResourceLock hold(itemSet->lock);
  ObjectSet::Cursor cursor(itemSet->items);
  for (itemSet->items.setToFirst(cursor); cursor.isValid(); itemSet->items.setToNext(cursor)) {
    HotLinkItem* record = itemSet->items.elementAt(cursor);
    if (item.length() && !sameName(record->itemName(), item))
      continue;
    if (item.length() && format.length() && !sameName(record->formatName(), format))
      continue;
    while (HotLinkEntry* entry = record->entryOf(client)) {
      record->entries().removeElementWithKey(entry);
      delete entry;
      removed = true;
    }
  }
  itemSet->items.removeAll([](HotLinkItem*& record, void*) {
    if (!record->entries().isEmpty())
      return false;
    delete record;
    return true;
  });
  return removed;
}

// ---- Dispatch ------------------------------------------------------------------------------

IBase::Boolean IDDETopicServer::dispatchHandlerEvent(IEvent& event)
{
  switch (event.id()) {
  case WM_DDE_INITIATE:
    // A server whose callbacks ended takes no new client.
    if (!callbacks.hasEnded()) {
      handleInitiate(event);
      event.setResult(1);
    }
    return false;  // every server of the process sees it
  case WM_DDE_REQUEST:
  case WM_DDE_ACK:
  case WM_DDE_ADVISE:
  case WM_DDE_UNADVISE:
  case WM_DDE_POKE:
  case WM_DDE_EXECUTE:
  case WM_DDE_TERMINATE:
    // Conversations reach the server's own window; the shared frame is
    // only for initiates.
    if (event.handle() != server)
      return false;
    callbacks.dispatch(event, [&] { handleQueued(event); }, threadLocation);
    return true;
  case WM_DDE_DATA:
    // A server takes no data; a record handed over with it is freed.
    if (event.handle() == server)
      IDDEConversation__freeHeldRecord(recordOf(event));
    return false;
  default:
    return false;
  }
}

void IDDETopicServer::handleQueued(IEvent& event)
{
  switch (event.id()) {
  case WM_DDE_REQUEST:
    handleRequest(event);
    break;
  case WM_DDE_ACK:
    handleAck(event);
    break;
  case WM_DDE_ADVISE:
    handleAdvise(event);
    break;
  case WM_DDE_UNADVISE:
    handleUnadvise(event);
    break;
  case WM_DDE_POKE:
    handlePoke(event);
    break;
  case WM_DDE_EXECUTE:
    handleExecute(event);
    break;
  case WM_DDE_TERMINATE:
    handleTerminate(event);
    break;
  default:
    break;
  }
}

void IDDETopicServer::queueThread(IDDETopicServer* server, unsigned long queue)
{
  IDDEConversationThread::readQueue(server, serverKind().semaphores, queue,
                                    [server](IEvent& event) { server->handleQueued(event); });
}

// ---- Default callbacks -------------------------------------------------------------------

IBase::Boolean IDDETopicServer::pokeData(unsigned long, IDDEPokeEvent&)
{
  return false;
}

IBase::Boolean IDDETopicServer::beginHotLink(unsigned long, IDDEServerHotLinkEvent&)
{
  return false;
}

IBase::Boolean IDDETopicServer::executeCommands(unsigned long, IDDEExecuteEvent&)
{
  return false;
}

IBase::Boolean IDDETopicServer::acceptConversation(unsigned long, IDDEBeginEvent&)
{
  return true;
}

IDDETopicServer& IDDETopicServer::supplyHotLinkData(IDDERequestDataEvent&)
{
  return *this;
}

IDDETopicServer& IDDETopicServer::hotLinkEnded(unsigned long, IDDEEvent&)
{
  return *this;
}

IDDETopicServer& IDDETopicServer::acknowledged(unsigned long, IDDEServerAcknowledgeEvent&)
{
  return *this;
}

IDDETopicServer& IDDETopicServer::conversationEnded(unsigned long, IDDEEndEvent&)
{
  return *this;
}

// ---- Queries ----------------------------------------------------------------------------

unsigned long IDDETopicServer::conversationCount() const
{
  IResourceLock hold(conversationSet->lock);
  return conversationSet->items.numberOfElements();
}

unsigned long IDDETopicServer::hotLinkCount() const
{
  IResourceLock hold(itemSet->lock);
  unsigned long count = 0;
  ObjectSet::Cursor cursor(itemSet->items);
  for (itemSet->items.setToFirst(cursor); cursor.isValid(); itemSet->items.setToNext(cursor))
    count += itemSet->items.elementAt(cursor)->entries().numberOfElements();
  return count;
}

IString IDDETopicServer::applicationName() const
{
  return application;
}

IString IDDETopicServer::topicName() const
{
  return topic;
}

IWindowHandle IDDETopicServer::serverHandle() const
{
  return server;
}

const IDDETopicServer::ConversationSet& IDDETopicServer::conversations() const
{
  return conversationSet->items;
}

const IDDETopicServer::ObjectSet& IDDETopicServer::hotLinkItems() const
{
  return itemSet->items;
}

const IDDETopicServer::ConversationSet& IDDETopicServer::closingConversations() const
{
  return closingSet->items;
}

const IDDEAtomList& IDDETopicServer::atoms() const
{
  return *atomList;
}

unsigned long IDDETopicServer::queueHandle() const
{
  return callbacks.queueHandle();
}
