// Exchange records and atoms.
#include <iddeinfo.hpp>

#include <iexchelp.hpp>

#include <nexa/kernel.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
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

namespace {

// The atom's name, at most 255 characters; false for an unknown atom.
bool atomName(unsigned long atom, IString& name)
{
  char buffer[256];
  buffer[0] = '\0';
  if (WinQueryAtomName(WinQuerySystemAtomTable(), static_cast<ATOM>(atom), buffer, sizeof buffer) == 0)
    return false;
  name = IString(buffer);
  return true;
}

}  // namespace

IString IDDEInfo__stringFromAtom(unsigned long atom)
{
  IString name;
  if (!atomName(atom, name))
    ITHROWGUIERROR("WinQueryAtomName", source, "IDDEInfo__stringFromAtom(unsigned long)",
                   IExceptionHelper::invalidParameter, IException::recoverable);
  return name;
}

namespace {

// The records taken by the message handlers running on this thread, the
// innermost first.
thread_local IDDETakenRecord* innermostTaken = nullptr;

// The item name at `at`, copied a piece at a time up to its zero byte:
// never past the block's end, nor past the longest name a record carries.
const char* readItem(const char* block, std::size_t size, std::size_t at, IString& item)
{
  if (at < sizeof(_DDESTRUCT) || at >= size)
    return "the item name lies terminated inside the record";
  constexpr std::size_t piece = 256;
  const std::size_t limit = std::min<std::size_t>(size - at, IDDEInfo__maximumItemLength + 1);
  std::string name;
  for (std::size_t done = 0; done < limit; done = name.size()) {
    const std::size_t length = std::min(piece, limit - done);
    name.append(block + at + done, length);
    if (const void* zero = std::memchr(name.data() + done, '\0', length)) {
      item = IString(name.data(), static_cast<unsigned>(static_cast<const char*>(zero) - name.data()));
      return nullptr;
    }
  }
  return limit < size - at ? "the item name fits an exchange record"
                           : "the item name lies terminated inside the record";
}

// Reads a partner's record out of its block. The partner may keep write
// access to the block it posted (a process of its own can take a gettable
// block again) and the block may be far larger than the record, so only
// the header, the item name and the data range are copied, each byte once,
// and every check looks at the copies. `read` is filled as far as it got.
const char* readOnce(const _DDESTRUCT* record, IDDERecordContents& read)
{
  ULONG size = 0, flags = 0;
  if (!record || DosQueryMem(const_cast<_DDESTRUCT*>(record), &size, &flags) != NO_ERROR ||
      !(flags & (PAG_READ | PAG_WRITE)))
    return "the record is a block this process holds";
  if (size < sizeof(_DDESTRUCT))
    return "the record holds its header";
  _DDESTRUCT header;
  std::memcpy(&header, record, sizeof header);
  read.status = header.fsStatus;
  const char* block = reinterpret_cast<const char*>(record);
  if (const char* failed = readItem(block, size, header.offszItemName, read.item))
    return failed;
  const std::uint64_t data = header.offabData;
  if (data < sizeof(_DDESTRUCT) || data + header.cbData > size)
    return "the data lies inside the record";
  if (header.usFormat && !atomName(header.usFormat, read.format))
    return "the format atom is known";
  if (header.cbData)
    read.data = IString(block + data, header.cbData);
  return nullptr;
}

}  // namespace

const char* IDDEInfo__checkRecord(const _DDESTRUCT* record)
{
  IDDERecordContents contents;
  return IDDEInfo__readRecord(record, contents);
}

const char* IDDEInfo__readRecord(const _DDESTRUCT* record, IDDERecordContents& contents)
{
  for (const IDDETakenRecord* taken = innermostTaken; taken; taken = taken->outer) {
    if (record && taken->record == record) {
      if (!taken->failure)
        contents = taken->read;
      return taken->failure;
    }
  }
  IDDERecordContents read;
  if (const char* failed = readOnce(record, read))
    return failed;
  contents = read;
  return nullptr;
}

void IDDEConversation__freeHeldRecord(const void* record)
{
  ULONG size = 0, flags = 0;
  if (record && DosQueryMem(const_cast<void*>(record), &size, &flags) == NO_ERROR)
    DosFreeMem(const_cast<void*>(record));
}

IDDETakenRecord::IDDETakenRecord(const _DDESTRUCT* aRecord)
  : record(aRecord), failure(readOnce(aRecord, read)), outer(innermostTaken)
{
  innermostTaken = this;
}

IDDETakenRecord::~IDDETakenRecord()
{
  free();
  innermostTaken = outer;
}

void IDDETakenRecord::free()
{
  // Forgotten first: a record built later may get the same address.
  const _DDESTRUCT* freed = record;
  record = nullptr;
  IDDEConversation__freeHeldRecord(freed);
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
