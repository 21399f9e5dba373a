// Exchange records and atoms.
#include <iddeinfo.hpp>

#include <iexchelp.hpp>

#include <nexa/kernel.h>

#include <cstring>
#include <vector>

namespace {

constexpr const char* source = "iddeinfo";
constexpr unsigned long recordFlags = OBJ_GIVEABLE | PAG_COMMIT | PAG_WRITE | PAG_READ;

}  // namespace

_DDESTRUCT* IDDEInfo__buildDDEStruct(const char* item, const char* format, unsigned short status,
                                     const void* data, unsigned long length,
                                     IBase::Boolean* atomAdded)
{
  const unsigned long itemBytes = item ? std::strlen(item) + 1 : 1;
  void* block = nullptr;
  const APIRET rc = DosAllocSharedMem(&block, nullptr,
                                      static_cast<ULONG>(sizeof(_DDESTRUCT) + itemBytes + length),
                                      recordFlags);
  if (rc != NO_ERROR)
    ITHROWSYSTEMERROR(rc, "DosAllocSharedMem", source,
                      "IDDEInfo__buildDDEStruct(const char*,const char*,unsigned short,const void*,"
                      "unsigned long,Boolean*)",
                      IExceptionHelper::outOfSystemResource, IException::recoverable);
  auto* record = static_cast<_DDESTRUCT*>(block);
  record->cbData = static_cast<ULONG>(length);
  record->fsStatus = status;
  record->usFormat = 0;
  if (format && *format) {
    try {
      record->usFormat = static_cast<USHORT>(IDDEInfo__atomFromString(format, atomAdded));
    } catch (...) {
      DosFreeMem(block);
      throw;
    }
  }
  record->offszItemName = sizeof(_DDESTRUCT);
  record->offabData = static_cast<USHORT>(sizeof(_DDESTRUCT) + itemBytes);
  char* bytes = static_cast<char*>(block);
  if (item)
    std::memcpy(bytes + record->offszItemName, item, itemBytes);
  else
    bytes[record->offszItemName] = '\0';
  if (data && length)
    std::memcpy(bytes + record->offabData, data, length);
  return record;
}

void IDDEInfo__freeMemory(_DDESTRUCT* record)
{
  if (const APIRET rc = DosFreeMem(record))
    ITHROWSYSTEMERROR(rc, "DosFreeMem", source, "IDDEInfo__freeMemory(_DDESTRUCT*)",
                      IExceptionHelper::accessError, IException::recoverable);
}

unsigned long IDDEInfo__atomFromString(const char* name, IBase::Boolean* atomAdded)
{
  const HATOMTBL table = WinQuerySystemAtomTable();
  if (const ATOM found = WinFindAtom(table, name)) {
    *atomAdded = false;
    return found;
  }
  *atomAdded = true;
  const ATOM added = WinAddAtom(table, name);
  if (!added)
    ITHROWGUIERROR("WinAddAtom", source, "IDDEInfo__atomFromString(const char*,Boolean*)",
                   IExceptionHelper::invalidParameter, IException::recoverable);
  return added;
}

IString IDDEInfo__stringFromAtom(unsigned long atom)
{
  char name[256];
  name[0] = '\0';
  if (WinQueryAtomName(WinQuerySystemAtomTable(), static_cast<ATOM>(atom), name, sizeof name) == 0)
    ITHROWGUIERROR("WinQueryAtomName", source, "IDDEInfo__stringFromAtom(unsigned long)",
                   IExceptionHelper::invalidParameter, IException::recoverable);
  return IString(name);
}

const char* IDDEInfo__checkRecord(const _DDESTRUCT* record)
{
  ULONG size = 0, flags = 0;
  if (!record || DosQueryMem(const_cast<_DDESTRUCT*>(record), &size, &flags) != NO_ERROR ||
      !(flags & (PAG_READ | PAG_WRITE)))
    return "the record is a block this process holds";
  if (size < sizeof(_DDESTRUCT))
    return "the record holds its header";
  const char* bytes = reinterpret_cast<const char*>(record);
  const std::uint64_t item = record->offszItemName;
  if (item < sizeof(_DDESTRUCT) || item >= size || !std::memchr(bytes + item, '\0', size - item))
    return "the item name lies terminated inside the record";
  const std::uint64_t data = record->offabData;
  if (data < sizeof(_DDESTRUCT) || data + record->cbData > size)
    return "the data lies inside the record";
  char name[2];
  if (record->usFormat &&
      WinQueryAtomName(WinQuerySystemAtomTable(), record->usFormat, name, sizeof name) == 0)
    return "the format atom is known";
  return nullptr;
}

IDDEAtomList::~IDDEAtomList()
{
  // Each node's successor goes before the node itself: last node first.
  std::vector<Node*> nodes;
  for (Node* node = head; node; node = node->next)
    nodes.push_back(node);
  const HATOMTBL table = WinQuerySystemAtomTable();
  for (auto node = nodes.rbegin(); node != nodes.rend(); ++node) {
    WinDeleteAtom(table, (*node)->atom);
    delete *node;
  }
}

IDDEAtomList& IDDEAtomList::add(unsigned long atom)
{
  Node* node = new Node{static_cast<std::uint32_t>(atom), nullptr};
  if (!head) {
    head = node;
    return *this;
  }
  Node* last = head;
  while (last->next)
    last = last->next;
  last->next = node;
  return *this;
}
