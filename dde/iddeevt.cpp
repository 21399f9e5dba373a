// The DDE events.
#include <iddeevt.hpp>

#include <iddeinfo.hpp>
#include <iexchelp.hpp>

#include <nexa/win.h>

#include <cstring>

namespace {

// Turns a DDE message into an event object that owns its contents. The record's address travels as
// a number in the event's second parameter, and the cast below turns it back into a typed pointer.
// For the exchange events, the IDDEEvent constructor has the record read and checked, then keeps
// status, item, format and data in its own fields. The acknowledgement and data classes mostly
// test or change bits of that one status word, so their setters act on shared state. Begin events
// read an initiate record instead, and end events take what they need from constructor arguments.
template <class Record>
const Record* recordOf(const IEvent& event)
{
  return reinterpret_cast<const Record*>(event.parameter2().asULong());
}

}  // namespace

// ---- IDDEEvent -----------------------------------------------------------------

IDDEEvent::IDDEEvent(IEvent& event) : IEvent(event)
{
  IDDERecordContents contents;
  // A null answer means the record passed its checks; otherwise the text names the failed check.
  // While an IDDETakenRecord for the same record lives on this thread, the answer comes from its
  // copy, so several events built for one message agree even if the partner rewrites the block.
  if (const char* failed = IDDEInfo__readRecord(recordOf<_DDESTRUCT>(event), contents))
    IExceptionHelper::assertParameter(
        failed, IEXCEPTION_LOCATION("iddeevt", "IDDEEvent::IDDEEvent(IEvent&)"));
  statusWord = contents.status;
  itemName = contents.item;
  formatName = contents.format;
  dataBytes = contents.data;
}

// Copies the fields already read, without going back to the record, so a copy may be made after
// the record is freed.
IDDEEvent::IDDEEvent(const IDDEEvent& event) = default;
IDDEEvent::~IDDEEvent() = default;

IString IDDEEvent::item() const
{
  return itemName;
}

IString IDDEEvent::format() const
{
  return formatName;
}

IString IDDEEvent::data() const
{
  return dataBytes;
}

unsigned short IDDEEvent::status() const
{
  return statusWord;
}

// Replaces the whole word. To change one flag, combine it with status() first, as the setters of
// IDDEDataEvent do.
IDDEEvent& IDDEEvent::setStatus(unsigned short status)
{
  statusWord = status;
  return *this;
}

unsigned short IDDEEvent::messageId() const
{
  return static_cast<unsigned short>(id() & 0xFFFFu);
}

IDDEEvent& IDDEEvent::setDataBytes(const IString& bytes)
{
  dataBytes = bytes;
  return *this;
}

IDDEEvent& IDDEEvent::setFormatName(const IString& name)
{
  formatName = name;
  return *this;
}

// ---- Acknowledgements ------------------------------------------------------------

IDDEAcknowledgeEvent::IDDEAcknowledgeEvent(IEvent& event) : IDDEEvent(event) {}
IDDEAcknowledgeEvent::~IDDEAcknowledgeEvent() = default;

IBase::Boolean IDDEAcknowledgeEvent::isPositive() const
{
  return (status() & DDE_FACK) != 0;
}

IBase::Boolean IDDEAcknowledgeEvent::isBusy() const
{
  return (status() & DDE_FBUSY) != 0;
}

// The flag is inverted: a status of 0 counts as processed, although isPositive() is false for it.
IBase::Boolean IDDEAcknowledgeEvent::isProcessed() const
{
  return (status() & DDE_NOTPROCESSED) == 0;
}

// For status 0x1202 this gives 0x12; the flags in the low byte are dropped.
unsigned char IDDEAcknowledgeEvent::applicationStatus() const
{
  return static_cast<unsigned char>(status() >> 8);
}

IDDEClientAcknowledgeEvent::IDDEClientAcknowledgeEvent(IEvent& event) : IDDEAcknowledgeEvent(event) {}
IDDEClientAcknowledgeEvent::~IDDEClientAcknowledgeEvent() = default;

// This test and the two after it look at the event id, not the status, so the event must carry the
// id of the transaction being acknowledged.
IBase::Boolean IDDEClientAcknowledgeEvent::isRequestData() const
{
  return messageId() == WM_DDE_REQUEST;
}

IBase::Boolean IDDEClientAcknowledgeEvent::isBeginHotLink() const
{
  return messageId() == WM_DDE_ADVISE;
}

IBase::Boolean IDDEClientAcknowledgeEvent::isEndHotLink() const
{
  return messageId() == WM_DDE_UNADVISE;
}

IDDEPokeAcknowledgeEvent::IDDEPokeAcknowledgeEvent(IEvent& event) : IDDEClientAcknowledgeEvent(event) {}
IDDEPokeAcknowledgeEvent::~IDDEPokeAcknowledgeEvent() = default;

IDDEExecuteAcknowledgeEvent::IDDEExecuteAcknowledgeEvent(IEvent& event)
    : IDDEClientAcknowledgeEvent(event)
{
}
IDDEExecuteAcknowledgeEvent::~IDDEExecuteAcknowledgeEvent() = default;

IDDEServerAcknowledgeEvent::IDDEServerAcknowledgeEvent(IEvent& event) : IDDEAcknowledgeEvent(event) {}
IDDEServerAcknowledgeEvent::~IDDEServerAcknowledgeEvent() = default;

// Tests the same id as isBeginHotLink(), but on the server side it marks an update that was sent,
// so the event's class decides the meaning.
IBase::Boolean IDDEServerAcknowledgeEvent::isHotLinkUpdate() const
{
  return messageId() == WM_DDE_ADVISE;
}

// ---- Data events -------------------------------------------------------------------

IDDEDataEvent::IDDEDataEvent(IEvent& event) : IDDEEvent(event) {}
IDDEDataEvent::IDDEDataEvent(const IDDEDataEvent& event) = default;
IDDEDataEvent::~IDDEDataEvent() = default;

// Hides the base method of the same name; without the qualifier the call would recurse into
// itself.
IString IDDEDataEvent::data() const
{
  return IDDEEvent::data();
}

// ORs the flag in, so earlier flags survive and repeated calls change nothing. A positive
// acknowledgement clears it again in IDDEInfo__acknowledgementStatus.
IDDEDataEvent& IDDEDataEvent::setBusy()
{
  setStatus(status() | DDE_FBUSY);
  return *this;
}

IDDEDataEvent& IDDEDataEvent::setNotProcessed()
{
  setStatus(status() | DDE_NOTPROCESSED);
  return *this;
}

// Replaces the high byte and keeps the flags: status 0x1202 with 0x34 becomes 0x0002 | 0x3400 =
// 0x3402.
IDDEDataEvent& IDDEDataEvent::setApplicationStatus(unsigned char applicationStatus)
{
  setStatus(static_cast<unsigned short>((status() & 0x00FFu) | (applicationStatus << 8)));
  return *this;
}

IDDEClientDataEvent::IDDEClientDataEvent(IEvent& event) : IDDEDataEvent(event) {}
IDDEClientDataEvent::~IDDEClientDataEvent() = default;

IBase::Boolean IDDEClientDataEvent::isAckRequested() const
{
  return (status() & DDE_FACKREQ) != 0;
}

// Status 0x0018 is a reply that wants an acknowledgement; 0x0008 is an update that wants one.
IBase::Boolean IDDEClientDataEvent::isHotLinkUpdate() const
{
  return (status() & DDE_FRESPONSE) == 0;
}

IDDEClientHotLinkEvent::IDDEClientHotLinkEvent(IEvent& event) : IDDEDataEvent(event) {}
IDDEClientHotLinkEvent::IDDEClientHotLinkEvent(const IDDEClientHotLinkEvent& event) = default;
IDDEClientHotLinkEvent::~IDDEClientHotLinkEvent() = default;

IBase::Boolean IDDEClientHotLinkEvent::isAckRequested() const
{
  return (status() & DDE_FACKREQ) != 0;
}

IBase::Boolean IDDEClientHotLinkEvent::isDataWanted() const
{
  return (status() & DDE_FNODATA) == 0;
}

IDDERequestDataEvent::IDDERequestDataEvent(IEvent& event) : IDDEDataEvent(event) {}
IDDERequestDataEvent::~IDDERequestDataEvent() = default;

IDDERequestDataEvent& IDDERequestDataEvent::setAckRequested()
{
  setStatus(status() | DDE_FACKREQ);
  return *this;
}

// Use this overload for binary data: the extent comes from the length, whereas the text overload
// gets none.
IDDERequestDataEvent& IDDERequestDataEvent::setData(const void* data, unsigned long length)
{
  setDataBytes(IString(data, static_cast<unsigned>(length)));
  return *this;
}

IDDERequestDataEvent& IDDERequestDataEvent::setData(const char* text)
{
  setDataBytes(IString(text));
  return *this;
}

IDDERequestDataEvent& IDDERequestDataEvent::setData(const IString& data)
{
  setDataBytes(data);
  return *this;
}

// Stores just the name; an atom for it is taken when IDDEInfo__buildDDEStruct builds a record.
IDDERequestDataEvent& IDDERequestDataEvent::setFormat(const IString& format)
{
  setFormatName(format);
  return *this;
}

IDDEPokeEvent::IDDEPokeEvent(IEvent& event) : IDDEDataEvent(event) {}
IDDEPokeEvent::~IDDEPokeEvent() = default;

IDDEExecuteEvent::IDDEExecuteEvent(IEvent& event) : IDDEDataEvent(event) {}
IDDEExecuteEvent::~IDDEExecuteEvent() = default;

IDDEServerHotLinkEvent::IDDEServerHotLinkEvent(IEvent& event) : IDDEDataEvent(event) {}
IDDEServerHotLinkEvent::~IDDEServerHotLinkEvent() = default;

IBase::Boolean IDDEServerHotLinkEvent::isAckRequested() const
{
  return (status() & DDE_FACKREQ) != 0;
}

IBase::Boolean IDDEServerHotLinkEvent::isDataWanted() const
{
  return (status() & DDE_FNODATA) == 0;
}

// ---- End and begin events ------------------------------------------------------------

IDDEEndEvent::IDDEEndEvent(IEvent& event, unsigned char endSource)
    : IEvent(event), source(endSource)
{
}

IDDEEndEvent::~IDDEEndEvent() = default;

IDDEEndEvent::EndSource IDDEEndEvent::endSource() const
{
  return static_cast<EndSource>(source);
}

// The names come from the caller, not from the message as in IDDEBeginEvent.
IDDEClientEndEvent::IDDEClientEndEvent(IEvent& event, unsigned char endSource,
                                       const IString& applicationName, const IString& topicName)
    : IDDEEndEvent(event, endSource), application(applicationName), topic(topicName)
{
}

IDDEClientEndEvent::~IDDEClientEndEvent() = default;

IString IDDEClientEndEvent::applicationName() const
{
  return application;
}

IString IDDEClientEndEvent::topicName() const
{
  return topic;
}

IDDEBeginEvent::IDDEBeginEvent(IEvent& event) : IEvent(event)
{
  const DDEINIT* init = recordOf<DDEINIT>(event);
  // A null name pointer becomes an empty string, here and for the topic.
  application = IString(init->pszAppName ? init->pszAppName : "");
  topic = IString(init->pszTopic ? init->pszTopic : "");
  CONVCONTEXT context;
  // The offset counts bytes from the start of the initiate record, hence the char cast. Copying
  // into a local needs no particular alignment at that address.
  std::memcpy(&context, reinterpret_cast<const char*>(init) + init->offConvContext, sizeof context);
  caseSensitive = context.fsContext == DDECTXT_CASESENSITIVE ? 1 : 0;
}

IDDEBeginEvent::~IDDEBeginEvent() = default;

IString IDDEBeginEvent::applicationName() const
{
  return application;
}

IString IDDEBeginEvent::topicName() const
{
  return topic;
}

IBase::Boolean IDDEBeginEvent::isCaseSensitive() const
{
  return caseSensitive == 1;
}

// Stores exactly 1 or 0, because isCaseSensitive() compares with 1.
IDDEBeginEvent& IDDEBeginEvent::setCaseSensitive(Boolean sensitive)
{
  caseSensitive = sensitive ? 1 : 0;
  return *this;
}
