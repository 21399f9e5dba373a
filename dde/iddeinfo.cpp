// Exchange records and atoms.
#include <iddeinfo.hpp>

#include <iexchelp.hpp>

#include <nexa/kernel.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

constexpr const char* source = "iddeinfo";
constexpr unsigned long recordFlags = OBJ_GIVEABLE | PAG_COMMIT | PAG_WRITE | PAG_READ;

}  // namespace

unsigned short IDDEInfo__acknowledgementStatus(unsigned short status, IBase::Boolean positive)
{
  const unsigned answer =
      positive ? (status | DDE_FACK) & ~(DDE_FBUSY | DDE_NOTPROCESSED) : status & ~DDE_FACK;
  return static_cast<unsigned short>(answer & ~(DDE_FNODATA | DDE_FACKREQ | DDE_FRESPONSE));
}

_DDESTRUCT* IDDEInfo__buildDDEStruct(const char* item, const char* format, unsigned short status,
                                     const void* data, unsigned long length,
                                     IBase::Boolean* atomAdded)
{
  static const char signature[] =
      "IDDEInfo__buildDDEStruct(const char*,const char*,unsigned short,const void*,unsigned long,"
      "Boolean*)";
  // The layout: the header, the item name and its zero byte at offset 12,
  // the data right after it. Both offsets are 16 bits; the data length 32.
  const unsigned long itemLength = item ? std::strlen(item) : 0;
  if (itemLength > IDDEInfo__maximumItemLength)
    ITHROWLIBRARYERROR1(137, source, signature, IExceptionHelper::invalidParameter,
                        IException::recoverable,
                        IString(static_cast<unsigned long>(IDDEInfo__maximumItemLength)));
  const std::uint64_t dataAt = sizeof(_DDESTRUCT) + itemLength + 1;
  if (dataAt + length > 0xFFFFFFFFu)
    IExceptionHelper::assertParameter("the data fits an exchange record",
                                      IEXCEPTION_LOCATION(source, signature));
  void* block = nullptr;
  const APIRET rc =
      DosAllocSharedMem(&block, nullptr, static_cast<ULONG>(dataAt + length), recordFlags);
  if (rc != NO_ERROR)
    ITHROWSYSTEMERROR(rc, "DosAllocSharedMem", source, signature,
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
  record->offabData = static_cast<USHORT>(dataAt);
  char* bytes = static_cast<char*>(block);
  if (itemLength)
    std::memcpy(bytes + record->offszItemName, item, itemLength);
  bytes[record->offszItemName + itemLength] = '\0';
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
  // Adding a present name takes a use of its atom: finding it would take
  // none, and its last holder could delete it under records naming it.
  const ATOM added = WinAddAtom(WinQuerySystemAtomTable(), name);
  if (!added)
    ITHROWGUIERROR("WinAddAtom", source, "IDDEInfo__atomFromString(const char*,Boolean*)",
                   IExceptionHelper::invalidParameter, IException::recoverable);
  *atomAdded = true;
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

namespace {

// A partner's record as copied out of its block, and where its parts lie in
// the copy once checked. The partner may keep write access to the block it
// posted (a process of its own can take a gettable block again), so the
// block is read exactly once: every check and every read after that look at
// the copy.
struct RecordCopy {
  std::vector<char> bytes;
  _DDESTRUCT header{};
  std::size_t item = 0, itemLength = 0, data = 0;
};

const char* copyRecord(const _DDESTRUCT* record, RecordCopy& copy)
{
  ULONG size = 0, flags = 0;
  if (!record || DosQueryMem(const_cast<_DDESTRUCT*>(record), &size, &flags) != NO_ERROR ||
      !(flags & (PAG_READ | PAG_WRITE)))
    return "the record is a block this process holds";
  if (size < sizeof(_DDESTRUCT))
    return "the record holds its header";
  const char* block = reinterpret_cast<const char*>(record);
  copy.bytes.assign(block, block + size);
  std::memcpy(&copy.header, copy.bytes.data(), sizeof(_DDESTRUCT));
  return nullptr;
}

// Checks the copy and notes where its item name and data lie.
const char* checkCopy(RecordCopy& copy)
{
  const char* bytes = copy.bytes.data();
  const std::size_t size = copy.bytes.size();
  const std::size_t item = copy.header.offszItemName;
  const void* zero = nullptr;
  if (item < sizeof(_DDESTRUCT) || item >= size ||
      !(zero = std::memchr(bytes + item, '\0', size - item)))
    return "the item name lies terminated inside the record";
  const std::size_t itemLength = static_cast<const char*>(zero) - (bytes + item);
  if (itemLength > IDDEInfo__maximumItemLength)
    return "the item name fits an exchange record";
  const std::uint64_t data = copy.header.offabData;
  if (data < sizeof(_DDESTRUCT) || data + copy.header.cbData > size)
    return "the data lies inside the record";
  char name[2];
  if (copy.header.usFormat &&
      WinQueryAtomName(WinQuerySystemAtomTable(), copy.header.usFormat, name, sizeof name) == 0)
    return "the format atom is known";
  copy.item = item;
  copy.itemLength = itemLength;
  copy.data = static_cast<std::size_t>(data);
  return nullptr;
}

const char* takeRecord(const _DDESTRUCT* record, RecordCopy& copy)
{
  if (const char* failed = copyRecord(record, copy))
    return failed;
  return checkCopy(copy);
}

}  // namespace

const char* IDDEInfo__checkRecord(const _DDESTRUCT* record)
{
  RecordCopy copy;
  return takeRecord(record, copy);
}

const char* IDDEInfo__readRecord(const _DDESTRUCT* record, IDDERecordContents& contents)
{
  RecordCopy copy;
  if (const char* failed = takeRecord(record, copy))
    return failed;
  const char* bytes = copy.bytes.data();
  IDDERecordContents read;
  read.status = copy.header.fsStatus;
  read.item = IString(bytes + copy.item, static_cast<unsigned>(copy.itemLength));
  if (copy.header.usFormat)
    read.format = IDDEInfo__stringFromAtom(copy.header.usFormat);
  if (copy.header.cbData)
    read.data = IString(bytes + copy.data, copy.header.cbData);
  contents = read;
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

IBase::Boolean IDDEAtomList::contains(unsigned long atom) const
{
  for (const Node* node = head; node; node = node->next)
    if (node->atom == atom)
      return true;
  return false;
}

IDDEAtomList& IDDEAtomList::hold(unsigned long atom)
{
  if (contains(atom)) {
    WinDeleteAtom(WinQuerySystemAtomTable(), static_cast<ATOM>(atom));
    return *this;
  }
  return add(atom);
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
