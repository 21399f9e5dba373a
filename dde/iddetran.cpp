// Client transactions and hot links: the requests, the queue of pending
// transactions and how replies are matched to it, the hot-link records, and
// the acknowledgements the client sends back for data.
#include <iddeclnt.hpp>

#include <iexchelp.hpp>
#include <ireslock.hpp>

#include <nexa/kernel.h>
#include <nexa/win.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr const char* source = "iddetran";

// Names match without regard to case, so an item asked for as "Price" is matched by a reply naming
// it "PRICE".
IBase::Boolean sameName(const IString& a, const IString& b)
{
  return IString::upperCase(a) == IString::upperCase(b);
}

// A template because it serves three kinds of object that offer item() and format(): hot links,
// pending transactions and their base view in the searches below. Both names must match.
template <class Event>
IBase::Boolean sameItemAndFormat(const Event& event, const IString& item, const IString& format)
{
  return sameName(event.item(), item) && sameName(event.format(), format);
}

// The second message parameter carries the record's address as a number. parameterOf is the
// inverse, used to build an IEvent around a record of our own.
_DDESTRUCT* recordOf(const IEvent& event)
{
  return reinterpret_cast<_DDESTRUCT*>(event.parameter2().asULong());
}

std::uintptr_t parameterOf(const _DDESTRUCT* record)
{
  return reinterpret_cast<std::uintptr_t>(record);
}

// The transaction event of an outgoing message, read from its record.
IDDEClientAcknowledgeEvent* newTransaction(unsigned long message, IEvent& sent)
{
  // The class made here must fit the message: handleAck later switches on messageId() and
  // downcasts a poke or execute transaction without a check. A new message with an event class of
  // its own needs a case in both places. The caller owns the result.
  switch (message) {
  case WM_DDE_POKE:
    return new IDDEPokeAcknowledgeEvent(sent);
  case WM_DDE_EXECUTE:
    return new IDDEExecuteAcknowledgeEvent(sent);
  default:
    return new IDDEClientAcknowledgeEvent(sent);
  }
}

// The downcast holds for elements of links->items, because handleAck is where they are made and it
// adds IDDEClientHotLink objects. The copies that hotLinks() hands out are plain
// IDDEClientHotLinkEvent objects and must not be passed here.
IDDEClientHotLink* hotLinkOf(IDDEClientHotLinkEvent* element)
{
  return static_cast<IDDEClientHotLink*>(element);
}

}  // namespace

_DDESTRUCT* IDDEClientConversation::buildDDEStruct(const char* item, const char* format,
                                                   unsigned short status, const void* data,
                                                   unsigned long dataLength)
{
  // Set by the builder; when it is true, the record's format atom is entered in atomList. That
  // list is shared by the conversation's threads, hence the state lock.
  Boolean added = false;
  _DDESTRUCT* record = IDDEInfo__buildDDEStruct(item, format, status, data, dataLength, &added);
  if (added) {
    IResourceLock hold(state);
    atomList->hold(record->usFormat);
  }
  return record;
}

// ---- Requests ----------------------------------------------------------------------

template <class Undo>
void IDDEClientConversation::transact(unsigned long message, const char* item, const char* format,
                                      unsigned short status, const void* data,
                                      unsigned long dataLength, const char* postName,
                                      const char* signature, Undo undo)
{
  // Read once, so that the transaction's event and the post name the same window even if the
  // partner changes in between.
  const IWindowHandle partnerNow = serverHandle();
  _DDESTRUCT* record = buildDDEStruct(item, format, status, data, dataLength);
  IDDEClientAcknowledgeEvent* transaction = nullptr;
  try {
    // The transaction is read out of the record, so this has to happen while the record is still
    // ours, before the post. If it fails, nothing has been queued or sent and freeing the record
    // is the whole clean-up.
    IEvent sent(partnerNow, message, client.handleValue(), parameterOf(record));
    transaction = newTransaction(message, sent);
  } catch (...) {
    IDDEInfo__freeMemory(record);
    throw;
  }
  // Queued before the partner can answer it.
  {
    // The lock covers just the append. It is released before the post, so a reply handled on
    // another thread can get at the queue.
    IResourceLock hold(pending->lock);
    pending->items.addAsLast(transaction);
  }
  // After a successful post neither the transaction nor the record may be touched: the reply may
  // have been handled already and the transaction deleted, and the record has gone to the partner.
  if (WinDdePostMsg(partnerNow, client, message, record, DDEPM_RETRY))
    return;
  {
    // The failed transaction is looked up by address, not taken from the end, because other
    // threads may have queued behind it since. If it is no longer there, it is not deleted a
    // second time. The walk stops at the removal, so the cursor is not used afterwards.
    IResourceLock hold(pending->lock);
    TransactionQueue::Cursor cursor(pending->items);
    for (pending->items.setToFirst(cursor); cursor.isValid(); pending->items.setToNext(cursor)) {
      if (pending->items.elementAt(cursor) == transaction) {
        pending->items.removeAt(cursor);
        delete transaction;
        break;
      }
    }
  }
  // The post failed, so the record is still ours to free. The undo runs before the throw, which
  // leaves the method; the end marks of hot links depend on it.
  IDDEConversation__freeHeldRecord(record);
  undo();
  ITHROWLIBRARYERROR1(125, source, signature, IExceptionHelper::accessError,
                      IException::recoverable, postName);
}

IDDEClientConversation& IDDEClientConversation::requestData(const char* item, const char* format)
{
  static const char signature[] = "IDDEClientConversation::requestData(const char*,const char*)";
  IASSERTSTATE(inConversation(), source, signature);
  // The null checks come first because the next assertion reads the first character of both names.
  IASSERTPARM(item != 0 && format != 0, source, signature);
  IASSERTPARM(item[0] != '\0' && format[0] != '\0', source, signature);
  // The request stays in the pending queue until handleData receives the matching response or
  // handleAck an acknowledgement for it. It changes no other state, so there is nothing to undo.
  transact(WM_DDE_REQUEST, item, format, 0, nullptr, 0, "WinDdePostMsg (WM_DDE_REQUEST)",
           signature, [] {});
  return *this;
}

IDDEClientConversation& IDDEClientConversation::pokeData(const char* item, const void* data,
                                                         unsigned long dataLength,
                                                         const char* format)
{
  static const char signature[] =
      "IDDEClientConversation::pokeData(const char*,const void*,unsigned long,const char*)";
  IASSERTSTATE(inConversation(), source, signature);
  // The data pointer must not be null, but dataLength is passed on as given, zero included;
  // executeCommands, in contrast, refuses a zero length.
  IASSERTPARM(item != 0 && format != 0 && data != 0, source, signature);
  IASSERTPARM(item[0] != '\0' && format[0] != '\0', source, signature);
  transact(WM_DDE_POKE, item, format, 0, data, dataLength, "WinDdePostMsg (WM_DDE_POKE)",
           signature, [] {});
  return *this;
}

IDDEClientConversation& IDDEClientConversation::executeCommands(const void* commands,
                                                                unsigned long commandLength)
{
  static const char signature[] =
      "IDDEClientConversation::executeCommands(const void*,unsigned long)";
  IASSERTSTATE(inConversation(), source, signature);
  IASSERTPARM(commands != 0, source, signature);
  IASSERTPARM(commandLength != 0, source, signature);
  // Commands travel without item and format. The transaction is queued like the others, and its
  // acknowledgement reaches executeAcknowledged.
  transact(WM_DDE_EXECUTE, nullptr, nullptr, 0, commands, commandLength,
           "WinDdePostMsg (WM_DDE_EXECUTE)", signature, [] {});
  return *this;
}

IDDEClientConversation& IDDEClientConversation::beginHotLink(const char* item, const char* format,
                                                             Boolean sendData,
                                                             Boolean acknowledgeEachUpdate)
{
  static const char signature[] =
      "IDDEClientConversation::beginHotLink(const char*,const char*,Boolean,Boolean)";
  IASSERTSTATE(inConversation(), source, signature);
  IASSERTPARM(item != 0 && format != 0, source, signature);
  IASSERTPARM(item[0] != '\0' && format[0] != '\0', source, signature);
  {
    // A hot link enters this set once the server has agreed to it. A link that was asked for but
    // not yet answered exists just as a pending transaction, so two searches are needed: error 128
    // for an established link, 129 for one under way. A throw inside the block still releases the
    // lock.
    IResourceLock hold(links->lock);
    HotLinkSet::Cursor cursor(links->items);
    for (links->items.setToFirst(cursor); cursor.isValid(); links->items.setToNext(cursor))
      if (sameItemAndFormat(*links->items.elementAt(cursor), item, format))
        ITHROWLIBRARYERROR(128, source, signature, IExceptionHelper::invalidRequest,
                           IException::recoverable);
  }
  {
    IResourceLock hold(pending->lock);
    TransactionQueue::Cursor cursor(pending->items);
    for (pending->items.setToFirst(cursor); cursor.isValid(); pending->items.setToNext(cursor)) {
      const IDDEClientAcknowledgeEvent& transaction = *pending->items.elementAt(cursor);
      if (transaction.isBeginHotLink() && sameItemAndFormat(transaction, item, format))
        ITHROWLIBRARYERROR(129, source, signature, IExceptionHelper::invalidRequest,
                           IException::recoverable);
    }
  }
  // The first flag is inverted: sendData false sets DDE_FNODATA. With sendData false and
  // acknowledgeEachUpdate true the status is DDE_FNODATA | DDE_FACKREQ; with true and false it is
  // 0.
  const unsigned short status = static_cast<unsigned short>((sendData ? 0 : DDE_FNODATA) |
                                                            (acknowledgeEachUpdate ? DDE_FACKREQ : 0));
  transact(WM_DDE_ADVISE, item, format, status, nullptr, 0, "WinDdePostMsg (WM_DDE_ADVISE)",
           signature, [] {});
  return *this;
}

// Clears the end-pending marks of the hot links that are still there.
void IDDEClientConversation::clearEndMarks(const std::vector<IDDEClientHotLinkEvent*>& marked)
{
  IResourceLock hold(links->lock);
  for (IDDEClientHotLinkEvent* link : marked)
    if (links->items.containsElementWithKey(link))
      hotLinkOf(link)->setEndPending(false);
}

IDDEClientConversation& IDDEClientConversation::endHotLink(const char* item, const char* format)
{
  static const char signature[] = "IDDEClientConversation::endHotLink(const char*,const char*)";
  IASSERTSTATE(inConversation(), source, signature);
  IASSERTPARM(item != 0 && format != 0, source, signature);
  IASSERTPARM(item[0] != '\0' && format[0] != '\0', source, signature);
  // A vector although one link is ended, because clearEndMarks takes the same list for the single
  // and the multiple case.
  std::vector<IDDEClientHotLinkEvent*> marked;
  {
    IResourceLock hold(links->lock);
    HotLinkSet::Cursor cursor(links->items);
    for (links->items.setToFirst(cursor); cursor.isValid(); links->items.setToNext(cursor))
      if (sameItemAndFormat(*links->items.elementAt(cursor), item, format))
        marked.push_back(links->items.elementAt(cursor));
    // Error 130 means there is no such link, 133 that its end was already requested and the server
    // has not answered.
    if (marked.empty())
      ITHROWLIBRARYERROR1(130, source, signature, IExceptionHelper::invalidRequest,
                          IException::recoverable, "endHotLink()");
    if (hotLinkOf(marked.front())->isEndPending())
      ITHROWLIBRARYERROR(133, source, signature, IExceptionHelper::invalidRequest,
                         IException::recoverable);
    marked.resize(1);
    // The link is marked, not removed: it stays in the set until endedHotLinks sees the server's
    // answer. The mark is set before the post and under the same lock as the test, so two threads
    // cannot both ask to end this link.
    hotLinkOf(marked.front())->setEndPending();
  }
  transact(WM_DDE_UNADVISE, item, format, 0, nullptr, 0, "WinDdePostMsg (WM_DDE_UNADVISE)",
           signature, [&] { clearEndMarks(marked); });
  return *this;
}

IDDEClientConversation& IDDEClientConversation::endHotLinks(const char* item)
{
  IASSERTSTATE(inConversation(), source, "IDDEClientConversation::endHotLinks(const char*)");
  // A null item means every hot link. An empty one goes to the overload with an item, which
  // refuses it.
  return item ? endAllHotLinks(item) : endAllHotLinks();
}

IDDEClientConversation& IDDEClientConversation::endAllHotLinks(const char* item)
{
  static const char signature[] = "IDDEClientConversation::endAllHotLinks(const char*)";
  // An empty name must not get through: endedHotLinks reads a transaction without an item as
  // covering every hot link, so a positive answer would remove them all.
  if (!item || !std::strlen(item))
    IExceptionHelper::assertParameter("strlen(item)", IEXCEPTION_LOCATION(source, signature));
  markAndEnd(item, signature);
  return *this;
}

IDDEClientConversation& IDDEClientConversation::endAllHotLinks()
{
  markAndEnd(nullptr, "IDDEClientConversation::endAllHotLinks()");
  return *this;
}

// Marks every hot link of the item (null: every hot link) that is not
// ending yet, and asks the server to end them; the marks are cleared again
// when the post fails.
void IDDEClientConversation::markAndEnd(const char* item, const char* signature)
{
  // Holds just the links marked by this call. Links already ending are left out, so that undoing a
  // failed post does not clear the marks of an earlier request that is still under way.
  std::vector<IDDEClientHotLinkEvent*> marked;
  {
    IResourceLock hold(links->lock);
    if (links->items.isEmpty())
      ITHROWLIBRARYERROR(131, source, signature, IExceptionHelper::invalidRequest,
                         IException::recoverable);
    // Tells "no link of this item" (132) from "all of them are ending already" (134 with an item,
    // 135 without). For item "A" with one link ending and one active, any is true and marked holds
    // the active one; with both ending, any is true, marked is empty and 134 is raised.
    Boolean any = false;
    HotLinkSet::Cursor cursor(links->items);
    for (links->items.setToFirst(cursor); cursor.isValid(); links->items.setToNext(cursor)) {
      IDDEClientHotLink* link = hotLinkOf(links->items.elementAt(cursor));
      if (item && !sameName(link->item(), item))
        continue;
      any = true;
      if (!link->isEndPending())
        marked.push_back(link);
    }
    if (!any)
      ITHROWLIBRARYERROR(132, source, signature, IExceptionHelper::invalidRequest,
                         IException::recoverable);
    if (marked.empty())
      ITHROWLIBRARYERROR(item ? 134 : 135, source, signature, IExceptionHelper::invalidRequest,
                         IException::recoverable);
    // Marking waits until every check has passed, so a throw above leaves no link marked. The lock
    // is held from the search to here.
    for (IDDEClientHotLinkEvent* link : marked)
      hotLinkOf(link)->setEndPending();
  }
  // Posted without a format, which makes the answer cover the item's links in every format, or all
  // links when item is null too.
  transact(WM_DDE_UNADVISE, item, nullptr, 0, nullptr, 0, "WinDdePostMsg (WM_DDE_UNADVISE)",
           signature, [&] { clearEndMarks(marked); });
}

// ---- Queries -----------------------------------------------------------------------

IDDEClientConversation& IDDEClientConversation::hotLinks(HotLinkSet& copies)
{
  // Adds to whatever the caller's set already holds. The copies are new objects that this class
  // keeps no track of, so they stay valid when a link ends, and freeing them is left to the
  // caller.
  IResourceLock hold(links->lock);
  HotLinkSet::Cursor cursor(links->items);
  for (links->items.setToFirst(cursor); cursor.isValid(); links->items.setToNext(cursor))
    copies.add(new IDDEClientHotLinkEvent(*links->items.elementAt(cursor)));
  return *this;
}

// Counts links whose end is requested but unanswered, and leaves out links the server has not
// agreed to yet.
unsigned long IDDEClientConversation::hotLinkCount() const
{
  IResourceLock hold(links->lock);
  return links->items.numberOfElements();
}

// A transaction counts from just before its message is posted until a reply, explicit or implied
// by a later one, takes it out of the queue.
unsigned long IDDEClientConversation::outstandingTransactionCount() const
{
  IResourceLock hold(pending->lock);
  return pending->items.numberOfElements();
}

// ---- Replies -----------------------------------------------------------------------

IBase::Boolean IDDEClientConversation::refused(IEvent& event, IDDETakenRecord& received,
                                               const char* signature)
{
  // The sender's window comes in the first message parameter. A fault in the record is reported
  // ahead of a wrong sender, and without a partner every message is refused.
  const IWindowHandle sender(event.parameter1().asULong());
  const IWindowHandle partnerNow = serverHandle();
  const char* failed = received.failed();
  if (!failed && (!partnerNow || sender != partnerNow))
    failed = "the sender is the conversation's partner";
  if (!failed)
    return false;

  // A record this process holds goes, whatever else is wrong with it.
  const Boolean ackRequested = (received.status() & DDE_FACKREQ) != 0;
  // The acknowledgement flag was read first because the record is given up here.
  received.free();
  try {
    IExceptionHelper::assertParameter(failed, IEXCEPTION_LOCATION(source, signature));
  } catch (const IInvalidParameter&) {
    // Logged; the record is refused and everything else stays as it was.
  }
  // The negative answer (status 0, no names) goes out just for data that asked for one and came
  // from the current partner. Other senders get no reply.
  if (event.id() == WM_DDE_DATA && ackRequested && partnerNow && sender == partnerNow)
    postAcknowledgement(nullptr, nullptr, 0);
  return true;
}

// Answers data: a record {item, the data's format, status}; the format's
// atom is held like that of any record this conversation builds. A failed
// post ends the conversation.
void IDDEClientConversation::postAcknowledgement(const char* item, const char* format,
                                                 unsigned short status)
{
  // An acknowledgement gets no answer, so unlike the messages of transact it is not entered in the
  // pending queue.
  _DDESTRUCT* record = buildDDEStruct(item, format, status, nullptr, 0);
  if (!WinDdePostMsg(serverHandle(), client, WM_DDE_ACK, record, DDEPM_RETRY)) {
    IDDEConversation__freeHeldRecord(record);
    endAfterFailedPost();
  }
}

IDDEClientConversation& IDDEClientConversation::handleAck(IEvent& event)
{
  // Takes charge of the record for the whole method, including the records that matchTransaction
  // builds and passes in.
  IDDETakenRecord received(recordOf(event));
  if (refused(event, received, "IDDEClientConversation::handleAck(IEvent&)"))
    return *this;
  {
    IResourceLock hold(pending->lock);
    if (pending->items.isEmpty())
      return *this;
  }
  // Item, format and status are read out once here, outside the lock.
  const IDDEEvent acknowledgement(event);
  Boolean first;
  {
    IResourceLock hold(pending->lock);
    const IDDEClientAcknowledgeEvent& transaction = *pending->items.firstElement();
    // Normally the oldest transaction is the one answered. An acknowledgement without a format
    // matches on the item alone.
    first = sameName(transaction.item(), acknowledgement.item()) &&
            (sameName(transaction.format(), acknowledgement.format()) ||
             acknowledgement.format().length() == 0);
  }
  // The answer may belong to a later transaction. matchTransaction then acknowledges the ones
  // before it, which brings the answered one to the front, where the code below expects it.
  if (!first && !matchTransaction(event, false))
    return *this;

  // Out of the queue before the callback, which may end the conversation.
  std::unique_ptr<IDDEClientAcknowledgeEvent> transaction;
  {
    // Checked again because callbacks run by matchTransaction may have emptied the queue.
    IResourceLock hold(pending->lock);
    if (pending->items.isEmpty())
      return *this;
    transaction.reset(pending->items.firstElement());
    pending->items.removeFirst();
  }
  // The callbacks read the server's answer from the transaction, so the status is stored before
  // any of them runs. The transaction is freed on return.
  transaction->setStatus(acknowledgement.status());
  const Boolean positive = (acknowledgement.status() & DDE_FACK) != 0;
  switch (transaction->messageId()) {
  case WM_DDE_ADVISE:
    // The link is added before the callback, so that acknowledged() already finds it and may, for
    // example, end it. A negative answer adds nothing, and the same item and format can be asked
    // for again.
    if (positive) {
      auto* link = new IDDEClientHotLink(event);
      IResourceLock hold(links->lock);
      links->items.add(link);
    }
    acknowledged(*transaction);
    break;
  case WM_DDE_UNADVISE:
    // Links are removed or made active again before the callback, so that it sees the final set.
    endedHotLinks(*transaction, positive);
    acknowledged(*transaction);
    break;
  case WM_DDE_POKE:
    pokeAcknowledged(static_cast<IDDEPokeAcknowledgeEvent&>(*transaction));
    break;
  case WM_DDE_EXECUTE:
    executeAcknowledged(static_cast<IDDEExecuteAcknowledgeEvent&>(*transaction));
    break;
  // Reached by requests: the data itself arrives through handleData, so what comes here is an
  // acknowledgement sent in place of it.
  default:
    acknowledged(*transaction);
    break;
  }
  return *this;
}

// The server answered an end of hot links: a positive answer removes them,
// a negative one makes them active again. Which ones, the transaction's
// own item and format say (from endHotLink: that one; from
// endAllHotLinks(item): those of the item; from endAllHotLinks(): all).
void IDDEClientConversation::endedHotLinks(const IDDEClientAcknowledgeEvent& transaction,
                                           Boolean positive)
{
  const IString item = transaction.item(), format = transaction.format();
  IResourceLock hold(links->lock);
  // The links are collected first and removed afterwards, since removing them during the walk
  // would disturb the cursor.
  std::vector<IDDEClientHotLinkEvent*> ended;
  HotLinkSet::Cursor cursor(links->items);
  for (links->items.setToFirst(cursor); cursor.isValid(); links->items.setToNext(cursor)) {
    IDDEClientHotLinkEvent* link = links->items.elementAt(cursor);
    // A missing name acts as a wildcard, and the format counts just together with an item. Item
    // "A" without a format selects "A" in every format; no item selects all links.
    if (item.length() && !sameName(link->item(), item))
      continue;
    if (item.length() && format.length() && !sameName(link->format(), format))
      continue;
    ended.push_back(link);
  }
  for (IDDEClientHotLinkEvent* link : ended) {
    if (positive) {
      // Removal comes before the delete because the set looks the link up by the object itself.
      links->items.removeElementWithKey(link);
      delete link;
    } else {
      // Without this, a later endHotLink for the link would be refused with error 133.
      hotLinkOf(link)->setEndPending(false);
    }
  }
}

IDDEClientConversation& IDDEClientConversation::handleData(IEvent& event)
{
  IDDETakenRecord received(recordOf(event));
  if (refused(event, received, "IDDEClientConversation::handleData(IEvent&)"))
    return *this;
  const IDDEEvent incoming(event);
  // These defaults also serve data that matches nothing: it reaches no callback, but if it asks
  // for an acknowledgement it gets one built from status 0 and "not answered".
  Boolean answered = false;
  unsigned short reply = 0;
  // DDE_FRESPONSE marks the answer to a request; data without it is a hot-link update.
  if (incoming.status() & DDE_FRESPONSE) {
    Boolean queued, first = false;
    {
      IResourceLock hold(pending->lock);
      queued = !pending->items.isEmpty();
      if (queued) {
        const IDDEClientAcknowledgeEvent& transaction = *pending->items.firstElement();
        first = transaction.isRequestData() &&
                sameItemAndFormat(transaction, incoming.item(), incoming.format());
      }
    }
    // When the request is not the oldest transaction, matchTransaction acknowledges the earlier
    // ones and leaves the request itself at the front, to be removed here.
    if (queued && (first || matchTransaction(event, false))) {
      {
        // The request is finished before data() runs, so the callback may send new requests or
        // look at the outstanding count. Emptiness is tested again because callbacks for earlier
        // transactions may have changed the queue.
        IResourceLock hold(pending->lock);
        if (!pending->items.isEmpty()) {
          delete pending->items.firstElement();
          pending->items.removeFirst();
        }
      }
      IDDEClientDataEvent dataEvent(event);
      answered = data(dataEvent);
      reply = dataEvent.status();
    }
  } else {
    Boolean linked = false;
    {
      IResourceLock hold(links->lock);
      HotLinkSet::Cursor cursor(links->items);
      for (links->items.setToFirst(cursor); cursor.isValid() && !linked;
           links->items.setToNext(cursor))
        linked = sameItemAndFormat(*links->items.elementAt(cursor), incoming.item(),
                                   incoming.format());
    }
    // An update can arrive before the acknowledgement of its beginHotLink. With true,
    // matchTransaction also acknowledges the matching transaction itself; for a begin of a hot
    // link, handleAck then adds the link, and the update is delivered as usual.
    if (linked || matchTransaction(event, true)) {
      // A link begun without sendData gets notices that carry no data; these go to hotLinkInform
      // instead of data().
      if (incoming.status() & DDE_FNODATA) {
        IDDEClientHotLinkEvent notice(event);
        answered = hotLinkInform(notice);
        reply = notice.status();
      } else {
        IDDEClientDataEvent dataEvent(event);
        answered = data(dataEvent);
        reply = dataEvent.status();
      }
    }
  }
  // Sent after the callback, because its return value and the status it left in the event make up
  // the answer.
  if (incoming.status() & DDE_FACKREQ)
    postAcknowledgement(incoming.item(), incoming.format(),
                        IDDEInfo__acknowledgementStatus(reply, answered));
  return *this;
}

IBase::Boolean IDDEClientConversation::matchTransaction(IEvent& reply, Boolean hotLinkData)
{
  const IDDEEvent answer(reply);
  // Counts the transactions to acknowledge implicitly. With a poke of "X" queued ahead of a
  // hot-link begin for "A", an acknowledgement for "A" gives 1, the poke; an update for "A" gives
  // 2, the poke and the begin.
  unsigned long count = hotLinkData ? 1 : 0;
  Boolean found = false;
  {
    IResourceLock hold(pending->lock);
    TransactionQueue::Cursor cursor(pending->items);
    for (pending->items.setToFirst(cursor); cursor.isValid(); pending->items.setToNext(cursor)) {
      const IDDEClientAcknowledgeEvent& transaction = *pending->items.elementAt(cursor);
      if (sameItemAndFormat(transaction, answer.item(), answer.format())) {
        found = true;
        break;
      }
      ++count;
      // An unanswered request ends the search, since it waits for its data and cannot count as
      // acknowledged by a later reply. The test follows the comparison, so a request can itself be
      // the match.
      if (transaction.isRequestData())
        break;
    }
  }
  if (!found)
    return false;
  // The partner answered the earlier transactions implicitly: each is
  // acknowledged positively, through handleAck, with a record of our own.
  for (; count; --count) {
    // The names are copied under the lock and the lock is released before handleAck, whose
    // callbacks may use the queue. They may also empty it, which ends the loop early.
    IString item, format;
    {
      IResourceLock hold(pending->lock);
      if (pending->items.isEmpty())
        break;
      item = pending->items.firstElement()->item();
      format = pending->items.firstElement()->format();
    }
    _DDESTRUCT* record = buildDDEStruct(item, format, DDE_FACK, nullptr, 0);
    // The sender of the real reply is reused so that refused() accepts the message. Its names are
    // those of the front transaction, so handleAck takes its direct path and removes that one
    // without searching again.
    IEvent acknowledgement(reply.handle(), WM_DDE_ACK, reply.parameter1(), parameterOf(record));
    handleAck(acknowledgement);
  }
  // True means a match was found, not that the queue still holds it: callbacks may have changed
  // the queue, so the callers that go on to remove the front element test for an empty queue
  // first.
  return true;
}
