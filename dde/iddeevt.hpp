// iddeevt.hpp: the events of dynamic data exchange.
//
// A conversation object turns each DDE message into one of these before it
// calls the application. An event copies the message and reads the exchange
// record (or initiate record) into fields of its own, so the application
// never touches shared memory and the record can be freed once the handler
// has returned. The setters change only the event: the conversation reads
// the status, format and data back to build its reply.
#ifndef IDDEEVT_HPP
#define IDDEEVT_HPP

#include <ievent.hpp>
#include <istring.hpp>

#include <cstdint>

// An event with an exchange record: its status, item, format and data.
class IDDEEvent : public IEvent {
public:
  // Reads the exchange record that parameter 2 points to.
  IDDEEvent(IEvent& event);
  IDDEEvent(const IDDEEvent& event);
  ~IDDEEvent() override;

  IString item() const;
  IString format() const;
  IString data() const;
  unsigned short status() const;
  IDDEEvent& setStatus(unsigned short status);
  // The low 16 bits of the event id.
  unsigned short messageId() const;

protected:
  IDDEEvent& setDataBytes(const IString& bytes);
  IDDEEvent& setFormatName(const IString& name);

private:
  std::uint16_t statusWord = 0;
  IString itemName;
  IString formatName;
  IString dataBytes;
};

class IDDEAcknowledgeEvent : public IDDEEvent {
public:
  IDDEAcknowledgeEvent(IEvent& event);
  ~IDDEAcknowledgeEvent() override;

  Boolean isPositive() const;         // 0x0001 set
  Boolean isBusy() const;             // 0x0002 set
  Boolean isProcessed() const;        // 0x0020 clear
  unsigned char applicationStatus() const;  // the high byte
};

// A client transaction (request, begin or end hot link) and its acknowledgement.
class IDDEClientAcknowledgeEvent : public IDDEAcknowledgeEvent {
public:
  IDDEClientAcknowledgeEvent(IEvent& event);
  ~IDDEClientAcknowledgeEvent() override;

  Boolean isRequestData() const;   // WM_DDE_REQUEST
  Boolean isBeginHotLink() const;  // WM_DDE_ADVISE
  Boolean isEndHotLink() const;    // WM_DDE_UNADVISE
};

class IDDEPokeAcknowledgeEvent : public IDDEClientAcknowledgeEvent {
public:
  IDDEPokeAcknowledgeEvent(IEvent& event);
  ~IDDEPokeAcknowledgeEvent() override;
};

class IDDEExecuteAcknowledgeEvent : public IDDEClientAcknowledgeEvent {
public:
  IDDEExecuteAcknowledgeEvent(IEvent& event);
  ~IDDEExecuteAcknowledgeEvent() override;
};

// Data a topic server sent, and its acknowledgement.
class IDDEServerAcknowledgeEvent : public IDDEAcknowledgeEvent {
public:
  IDDEServerAcknowledgeEvent(IEvent& event);
  ~IDDEServerAcknowledgeEvent() override;

  // A hot-link update (WM_DDE_ADVISE) rather than a reply to a request.
  Boolean isHotLinkUpdate() const;
};

// The base of the events that carry or ask for data.
class IDDEDataEvent : public IDDEEvent {
public:
  IDDEDataEvent(IEvent& event);
  IDDEDataEvent(const IDDEDataEvent& event);
  ~IDDEDataEvent() override;

  IString data() const;
  IDDEDataEvent& setBusy();                // 0x0002
  IDDEDataEvent& setNotProcessed();        // 0x0020
  IDDEDataEvent& setApplicationStatus(unsigned char status);  // the high byte
};

// Data arriving at a client: a request's reply or a hot-link update.
class IDDEClientDataEvent : public IDDEDataEvent {
public:
  IDDEClientDataEvent(IEvent& event);
  ~IDDEClientDataEvent() override;

  Boolean isAckRequested() const;   // 0x0008 set
  Boolean isHotLinkUpdate() const;  // 0x0010 clear: not a response
};

// A hot-link notice without data arriving at a client.
class IDDEClientHotLinkEvent : public IDDEDataEvent {
public:
  IDDEClientHotLinkEvent(IEvent& event);
  IDDEClientHotLinkEvent(const IDDEClientHotLinkEvent& event);
  ~IDDEClientHotLinkEvent() override;

  Boolean isAckRequested() const;  // 0x0008 set
  Boolean isDataWanted() const;    // 0x0004 clear
};

// Server side: a request for an item; also the event a server fills for a
// hot-link update.
class IDDERequestDataEvent : public IDDEDataEvent {
public:
  IDDERequestDataEvent(IEvent& event);
  ~IDDERequestDataEvent() override;

  IDDERequestDataEvent& setAckRequested();  // 0x0008
  // A null block gives `length` blanks.
  IDDERequestDataEvent& setData(const void* data, unsigned long length);
  IDDERequestDataEvent& setData(const char* text);
  IDDERequestDataEvent& setData(const IString& data);
  IDDERequestDataEvent& setFormat(const IString& format);
};

class IDDEPokeEvent : public IDDEDataEvent {
public:
  IDDEPokeEvent(IEvent& event);
  ~IDDEPokeEvent() override;
};

// Server side: commands to execute; the commands are the data.
class IDDEExecuteEvent : public IDDEDataEvent {
public:
  IDDEExecuteEvent(IEvent& event);
  ~IDDEExecuteEvent() override;
};

// Server side: a request to begin a hot link.
class IDDEServerHotLinkEvent : public IDDEDataEvent {
public:
  IDDEServerHotLinkEvent(IEvent& event);
  ~IDDEServerHotLinkEvent() override;

  Boolean isAckRequested() const;  // 0x0008 set
  Boolean isDataWanted() const;    // 0x0004 clear
};

// The end of a conversation.
class IDDEEndEvent : public IEvent {
public:
  // Who ended it: the client, the server, or the library because a message
  // to the partner could not be posted.
  enum EndSource : unsigned char { client = 0, server = 1, error = 2 };

  IDDEEndEvent(IEvent& event, unsigned char source);
  ~IDDEEndEvent() override;

  EndSource endSource() const;

private:
  std::uint8_t source;
};

class IDDEClientEndEvent : public IDDEEndEvent {
public:
  IDDEClientEndEvent(IEvent& event, unsigned char source, const IString& applicationName,
                     const IString& topicName);
  ~IDDEClientEndEvent() override;

  IString applicationName() const;
  IString topicName() const;

private:
  IString application;
  IString topic;
};

// An initiate or initiate acknowledgement.
class IDDEBeginEvent : public IEvent {
public:
  // Reads the initiate record that parameter 2 points to.
  IDDEBeginEvent(IEvent& event);
  ~IDDEBeginEvent() override;

  IString applicationName() const;
  IString topicName() const;
  Boolean isCaseSensitive() const;
  IDDEBeginEvent& setCaseSensitive(Boolean caseSensitive);

private:
  IString application;
  IString topic;
  std::uint32_t caseSensitive = 0;
};

#endif
