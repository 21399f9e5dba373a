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

// A new record: the item name (null: none), the format name (null or empty:
// none), the status word and the data (null or 0 bytes: none). *atomAdded
// becomes true when a new atom was added for the format.
_DDESTRUCT* IDDEInfo__buildDDEStruct(const char* item, const char* format, unsigned short status,
                                     const void* data, unsigned long length,
                                     IBase::Boolean* atomAdded);
// Frees a record's shared memory.
void IDDEInfo__freeMemory(_DDESTRUCT* record);
// The atom of the name in the system atom table, added when absent
// (*atomAdded tells which).
unsigned long IDDEInfo__atomFromString(const char* name, IBase::Boolean* atomAdded);
// The atom's name, at most 255 characters.
IString IDDEInfo__stringFromAtom(unsigned long atom);
// Checks a record that a partner handed over before anything reads it: the
// block is one this process holds, the item name lies terminated inside it,
// the data lies inside it and the format atom is known. Answers null for a
// sound record, else the name of the check it failed.
const char* IDDEInfo__checkRecord(const _DDESTRUCT* record);

// The atoms one conversation object added to the system atom table; they
// are deleted from it when the list is destroyed. A node's successor is
// destroyed before the node.
class IDDEAtomList {
public:
  IDDEAtomList() = default;
  ~IDDEAtomList();
  IDDEAtomList(const IDDEAtomList&) = delete;
  IDDEAtomList& operator=(const IDDEAtomList&) = delete;

  // Appends the atom after the last node.
  IDDEAtomList& add(unsigned long atom);

private:
  struct Node {
    std::uint32_t atom;
    Node* next;
  };
  Node* head = nullptr;
};

#endif
