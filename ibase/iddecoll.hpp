// iddecoll.hpp: the DDE collections that belong to the library's interface,
// because conversation operations fill and return them:
//   IDDEActiveServerSet                    a class of its own
//   IDDEClientConversation::HotLinkSet     (typedef IDDEClientConversationHotLinkSet HotLinkSet;)
// Their operations are compiled once, into the library (iddecoll.cpp).
#ifndef IDDECOLL_HPP
#define IDDECOLL_HPP

#include <iavlkss.hpp>

class IDDEActiveServer;
class IDDEClientHotLinkEvent;

// The servers and topics that answered a client's query, keyed by the
// record's address. The application makes the set; the library only adds
// to it. The set owns its records: destroying it destroys every record it
// still holds.
class IDDEActiveServerSet : public ISortedKeySet<IDDEActiveServer*, IDDEActiveServer*> {
public:
  explicit IDDEActiveServerSet(unsigned long expectedNumber = 10)
    : ISortedKeySet<IDDEActiveServer*, IDDEActiveServer*>(expectedNumber)
  {
  }
  // Destroys the records; defined beside IDDEActiveServer, which alone can
  // destroy one.
  ~IDDEActiveServerSet() override;

private:
  IDDEActiveServerSet(const IDDEActiveServerSet&) = delete;
};

// A client conversation's hot links, keyed by the record's address.
using IDDEClientConversationHotLinkSet =
  ISortedKeySet<IDDEClientHotLinkEvent*, IDDEClientHotLinkEvent*>;

extern template class ISortedKeySet<IDDEActiveServer*, IDDEActiveServer*>;
extern template class ISortedKeySet<IDDEClientHotLinkEvent*, IDDEClientHotLinkEvent*>;

#endif
