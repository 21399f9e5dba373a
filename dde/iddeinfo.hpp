// iddeinfo.hpp: exchange records and atoms of dynamic data exchange.
//
// Every DDE message that carries an item, a format, a status or data carries
// an exchange record: a block of giveable shared memory that the sender
// builds and posts and that the receiver frees once it has handled the
// message. Format names travel as atoms of the system atom table.
#ifndef IDDEINFO_HPP
#define IDDEINFO_HPP

#include <ibase.hpp>
#include <istring.hpp>

#include <nexa/win.h>

#include <cstdint>

// The status word of an acknowledgement of a message whose event status is
// `status`. Positive: 0x0001 set, busy (0x0002) and not processed (0x0020)
// cleared; negative: 0x0001 cleared, busy and not processed as the
// application set them. Either way the message's own bits (no data 0x0004,
// acknowledgement requested 0x0008, response 0x0010), which mean nothing in
// an acknowledgement, are cleared, and the application's status byte kept.
unsigned short IDDEInfo__acknowledgementStatus(unsigned short status, IBase::Boolean positive);

// The longest item name a record carries: the data follows the name's zero
// byte at a 16-bit offset from the record's start.
constexpr unsigned long IDDEInfo__maximumItemLength = 0xFFFFu - sizeof(_DDESTRUCT) - 1;

// A new record: the item name (null: none), the format name (null or empty:
// none), the status word and the data (null or 0 bytes: none). *atomAdded
// becomes true when a use of the format's atom was taken for the caller,
// who holds it for as long as the record may name the format (a
// conversation's atom list) and then deletes it. An item name longer than
// IDDEInfo__maximumItemLength raises IInvalidParameter (library error 137);
// nothing is allocated then.
_DDESTRUCT* IDDEInfo__buildDDEStruct(const char* item, const char* format, unsigned short status,
                                     const void* data, unsigned long length,
                                     IBase::Boolean* atomAdded);
// Frees a record's shared memory.
void IDDEInfo__freeMemory(_DDESTRUCT* record);
// The atom of the name in the system atom table, added when absent; either
// way the caller gets a use of it (*atomAdded becomes true) and deletes the
// atom once it no longer names the format.
unsigned long IDDEInfo__atomFromString(const char* name, IBase::Boolean* atomAdded);
// The atom's name, at most 255 characters.
IString IDDEInfo__stringFromAtom(unsigned long atom);
// Checks a record before anything reads it: the block is one this process
// holds, the item name lies terminated inside it and fits a record, the
// data lies inside it and the format atom is known. Answers null for a
// sound record, else the name of the check it failed. It reads the record
// as IDDEInfo__readRecord does; since the partner may still write to its
// block, a sound answer says nothing about a later look at the block
// itself: a message handler keeps what it checked in an IDDETakenRecord.
const char* IDDEInfo__checkRecord(const _DDESTRUCT* record);

// What a record holds, copied out of it.
struct IDDERecordContents {
  unsigned short status = 0;
  IString item, format, data;
};
// Reads a record: copies its header, its item name and its data range out
// of the block, each byte once and nothing else of the block, so that a
// small record costs the same in a block of any size; checks only the
// copies, as IDDEInfo__checkRecord does. Answers null and fills `contents`
// for a sound record, else the name of the failed check and leaves
// `contents` alone. While an IDDETakenRecord of the record lives on the
// calling thread, answers what that one read instead. Every reader of a
// record goes through here.
const char* IDDEInfo__readRecord(const _DDESTRUCT* record, IDDERecordContents& contents);

// Frees a partner's exchange record that this process holds (posted to it);
// does nothing for an address it does not hold.
void IDDEConversation__freeHeldRecord(const void* record);

// A partner's record taken by a message handler: read and checked once
// when this is made, and freed (when this process holds it) when this
// goes, however the handler leaves. Meanwhile IDDEInfo__readRecord of the
// same record on the same thread, for every event the handler builds,
// answers what was read then and does not look at the block again: the
// handler sees the one version it checked of a block that its partner may
// still be writing, and a record is read once however many events it makes.
// Lives on the handler's stack; nested handlers may take records of their
// own meanwhile.
class IDDETakenRecord {
public:
  explicit IDDETakenRecord(const _DDESTRUCT* record);
  ~IDDETakenRecord();
  IDDETakenRecord(const IDDETakenRecord&) = delete;
  IDDETakenRecord& operator=(const IDDETakenRecord&) = delete;

  // Null for a sound record, else the name of the check it failed.
  const char* failed() const { return failure; }
  // The status word; 0 when not even the header could be read.
  unsigned short status() const { return read.status; }
  // Frees the record now (a refused one); a second free does nothing.
  void free();

private:
  friend const char* IDDEInfo__readRecord(const _DDESTRUCT*, IDDERecordContents&);
  const _DDESTRUCT* record;
  IDDERecordContents read;
  const char* failure;
  IDDETakenRecord* outer;  // the one taken before on this thread, still alive
};

// The uses of format atoms one conversation object holds, one per format
// its records name; they are deleted from the system atom table when the
// list is destroyed. A node's successor is destroyed before the node.
class IDDEAtomList {
public:
  using Boolean = IBase::Boolean;
  IDDEAtomList() = default;
  ~IDDEAtomList();
  IDDEAtomList(const IDDEAtomList&) = delete;
  IDDEAtomList& operator=(const IDDEAtomList&) = delete;

  // Appends the atom after the last node.
  IDDEAtomList& add(unsigned long atom);
  // Takes over the caller's use of the atom: appended when the list holds
  // none yet, else the extra use is deleted at once, so that the list keeps
  // one use per format however many records name it.
  IDDEAtomList& hold(unsigned long atom);
  Boolean contains(unsigned long atom) const;

private:
  struct Node {
    std::uint32_t atom;
    Node* next;
  };
  Node* head = nullptr;
};

#endif
