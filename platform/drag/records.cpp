// Drag information blocks and transfer records. Both live in a ledger keyed
// by their address: a pointer is looked up before anything is read through
// it, so a stale or forged pointer is refused, never dereferenced. Uses are
// counted per process; the block goes with its last use.
#include "drag/records.hpp"

#include "kernel/process.hpp"
#include "win/winstate.hpp"

#include <nexa/drag.h>
#include <nexa/sim.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace nexa::drag {
namespace {

// The DRAGINFO header, then the items, each at its alignment.
constexpr size_t kItemsAt =
    (sizeof(DRAGINFO) + alignof(DRAGITEM) - 1) / alignof(DRAGITEM) * alignof(DRAGITEM);
constexpr size_t kBlockAlign = alignof(DRAGINFO) > alignof(DRAGITEM) ? alignof(DRAGINFO)
                                                                       : alignof(DRAGITEM);

struct FreeBlock {
  void operator()(std::byte* p) const { ::operator delete[](p, std::align_val_t(kBlockAlign)); }
};
using Block = std::unique_ptr<std::byte[], FreeBlock>;

struct InfoRecord {
  Block block;
  ULONG items = 0;
  std::map<PID, ULONG> uses;
};

struct TransferRecord {
  std::unique_ptr<DRAGTRANSFER[]> block;
  ULONG count = 0;
  std::map<PID, ULONG> allocation;  // uses from DrgAllocDragtransfer
  std::map<PID, bool> receiver;     // a use from a transfer message received
  bool unused() const { return allocation.empty() && receiver.empty(); }
};

struct Ledger {
  std::mutex mutex;
  std::map<std::uintptr_t, InfoRecord> infos;
  std::map<std::uintptr_t, TransferRecord> transfers;
};

Ledger& ledger()
{
  static auto* state = new Ledger;  // never freed: any thread may use it
  return *state;
}

std::uintptr_t addressOf(const void* p)
{
  return reinterpret_cast<std::uintptr_t>(p);
}

DRAGINFO* headerOf(InfoRecord& record)
{
  return reinterpret_cast<DRAGINFO*>(record.block.get());
}

DRAGITEM* itemOf(InfoRecord& record, ULONG index)
{
  return reinterpret_cast<DRAGITEM*>(record.block.get() + kItemsAt) + index;
}

// Under the ledger lock: the live DRAGINFO at exactly this address.
InfoRecord* findInfo(Ledger& state, const void* info)
{
  auto found = state.infos.find(addressOf(info));
  return found == state.infos.end() ? nullptr : &found->second;
}

// The same with PMERR_INVALID_DRAGINFO set when there is none.
InfoRecord* liveInfo(Ledger& state, const void* info)
{
  InfoRecord* record = findInfo(state, info);
  if (!record)
    nexa::win::fail(PMERR_INVALID_DRAGINFO);
  return record;
}

// Under the ledger lock: the transfer block that holds a record starting at
// this address (an element of the block, not a place inside one).
std::map<std::uintptr_t, TransferRecord>::iterator findTransfer(Ledger& state, const void* p)
{
  const std::uintptr_t at = addressOf(p);
  auto found = state.transfers.upper_bound(at);
  if (found == state.transfers.begin())
    return state.transfers.end();
  --found;
  const std::uintptr_t offset = at - found->first;
  if (offset >= found->second.count * sizeof(DRAGTRANSFER) || offset % sizeof(DRAGTRANSFER))
    return state.transfers.end();
  return found;
}

// Under the ledger lock: is this address an item record of a live DRAGINFO?
bool isLiveItem(Ledger& state, const void* p)
{
  const std::uintptr_t at = addressOf(p);
  auto found = state.infos.upper_bound(at);
  if (found == state.infos.begin())
    return false;
  --found;
  const std::uintptr_t itemsAt = found->first + kItemsAt;
  return at >= itemsAt && at < itemsAt + found->second.items * sizeof(DRAGITEM) &&
         (at - itemsAt) % sizeof(DRAGITEM) == 0;
}

}  // namespace

bool carriesLiveRecord(ULONG msg, MPARAM mp1)
{
  Ledger& state = ledger();
  const void* record = reinterpret_cast<const void*>(mp1);
  std::lock_guard lock(state.mutex);
  switch (msg) {
  case DM_DISCARDOBJECT:
  case DM_DROPHELP:
  case DM_DRAGOVER:
  case DM_DROP:
    return findInfo(state, record);
  case DM_PRINTOBJECT:
    return isLiveItem(state, record);
  case DM_RENDERPREPARE:
  case DM_RENDERCOMPLETE:
  case DM_RENDER:
    return findTransfer(state, record) != state.transfers.end();
  default:
    return true;  // end conversation, drag leave and the rest carry no record
  }
}

// Copies of a live DRAGINFO and its items for the drag recorder; false for
// a pointer that names none.
bool copyDraginfo(const DRAGINFO* info, DRAGINFO& header, std::vector<DRAGITEM>& items)
{
  Ledger& state = ledger();
  std::lock_guard lock(state.mutex);
  InfoRecord* record = findInfo(state, info);
  if (!record)
    return false;
  header = *headerOf(*record);
  items.assign(itemOf(*record, 0), itemOf(*record, record->items));
  return true;
}

// Writes the pointer position and the user's operation into a live DRAGINFO.
bool updateDraginfo(DRAGINFO* info, POINTL at, USHORT operation)
{
  Ledger& state = ledger();
  std::lock_guard lock(state.mutex);
  InfoRecord* record = findInfo(state, info);
  if (!record)
    return false;
  DRAGINFO* header = headerOf(*record);
  header->xDrop = SHORT(at.x);
  header->yDrop = SHORT(at.y);
  header->usOperation = operation;
  return true;
}

}  // namespace nexa::drag

using namespace nexa::drag;
using nexa::detail::callingProcess;
using nexa::win::fail;
using nexa::win::injectedFailure;

PDRAGINFO DrgAllocDraginfo(ULONG cditem)
{
  if (injectedFailure("DrgAllocDraginfo"))
    return nullptr;
  if (cditem == 0 || cditem > 0xFFFF) {
    fail(PMERR_INVALID_PARAMETER);
    return nullptr;
  }
  const size_t size = kItemsAt + size_t(cditem) * sizeof(DRAGITEM);
  InfoRecord record;
  record.block.reset(new (std::align_val_t(kBlockAlign)) std::byte[size]());
  record.items = cditem;
  record.uses[callingProcess()] = 1;
  DRAGINFO* header = headerOf(record);
  header->cbDraginfo = ULONG(size);
  header->cbDragitem = USHORT(sizeof(DRAGITEM));
  header->usOperation = USHORT(DO_DEFAULT);
  header->cditem = USHORT(cditem);
  Ledger& state = ledger();
  std::lock_guard lock(state.mutex);
  state.infos.emplace(addressOf(header), std::move(record));
  return header;
}

BOOL DrgAccessDraginfo(PDRAGINFO info)
{
  if (injectedFailure("DrgAccessDraginfo"))
    return FALSE;
  Ledger& state = ledger();
  std::lock_guard lock(state.mutex);
  InfoRecord* record = liveInfo(state, info);
  if (!record)
    return FALSE;
  ++record->uses[callingProcess()];
  return TRUE;
}

BOOL DrgFreeDraginfo(PDRAGINFO info)
{
  if (injectedFailure("DrgFreeDraginfo"))
    return FALSE;
  Ledger& state = ledger();
  Block freed;  // released after the lock
  std::lock_guard lock(state.mutex);
  auto found = state.infos.find(addressOf(info));
  if (found == state.infos.end()) {
    fail(PMERR_INVALID_DRAGINFO);
    return FALSE;
  }
  auto uses = found->second.uses.find(callingProcess());
  if (uses == found->second.uses.end()) {
    fail(PMERR_DRAG_NOT_HELD);
    return FALSE;
  }
  if (--uses->second == 0)
    found->second.uses.erase(uses);
  if (found->second.uses.empty()) {
    freed = std::move(found->second.block);
    state.infos.erase(found);
  }
  return TRUE;
}

BOOL DrgSetDragitem(PDRAGINFO info, const DRAGITEM* item, ULONG cbBuffer, ULONG iItem)
{
  if (injectedFailure("DrgSetDragitem"))
    return FALSE;
  if (!item || cbBuffer != sizeof(DRAGITEM)) {
    fail(PMERR_INVALID_PARAMETER);
    return FALSE;
  }
  Ledger& state = ledger();
  std::lock_guard lock(state.mutex);
  InfoRecord* record = liveInfo(state, info);
  if (!record)
    return FALSE;
  if (iItem >= record->items) {
    fail(PMERR_INVALID_ITEM_INDEX);
    return FALSE;
  }
  std::memcpy(itemOf(*record, iItem), item, sizeof(DRAGITEM));
  return TRUE;
}

PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO info, ULONG iItem)
{
  if (injectedFailure("DrgQueryDragitemPtr"))
    return nullptr;
  Ledger& state = ledger();
  std::lock_guard lock(state.mutex);
  InfoRecord* record = liveInfo(state, info);
  if (!record)
    return nullptr;
  if (iItem >= record->items) {
    fail(PMERR_INVALID_ITEM_INDEX);
    return nullptr;
  }
  return itemOf(*record, iItem);
}

ULONG DrgQueryDragitemCount(PDRAGINFO info)
{
  if (injectedFailure("DrgQueryDragitemCount"))
    return 0;
  Ledger& state = ledger();
  std::lock_guard lock(state.mutex);
  InfoRecord* record = liveInfo(state, info);
  if (!record)
    return 0;
  return record->items;
}

BOOL DrgDeleteDraginfoStrHandles(PDRAGINFO info)
{
  if (injectedFailure("DrgDeleteDraginfoStrHandles"))
    return FALSE;
  std::vector<DRAGITEM> items;
  DRAGINFO header;
  if (!copyDraginfo(info, header, items)) {
    fail(PMERR_INVALID_DRAGINFO);
    return FALSE;
  }
  // Handles that name nothing (0, or deleted already) are passed over.
  for (const DRAGITEM& item : items)
    for (HSTR hstr : {item.hstrType, item.hstrRMF, item.hstrContainerName, item.hstrSourceName,
                      item.hstrTargetName})
      if (hstr)
        deleteString(hstr);
  return TRUE;
}

// ---- Transfer records ----

PDRAGTRANSFER DrgAllocDragtransfer(ULONG cdxfer)
{
  if (injectedFailure("DrgAllocDragtransfer"))
    return nullptr;
  if (cdxfer == 0 || cdxfer > 0xFFFF) {
    fail(PMERR_INVALID_PARAMETER);
    return nullptr;
  }
  TransferRecord record;
  record.block.reset(new DRAGTRANSFER[cdxfer]());
  record.count = cdxfer;
  record.allocation[callingProcess()] = 1;
  for (ULONG i = 0; i < cdxfer; ++i)
    record.block[i].cb = sizeof(DRAGTRANSFER);
  DRAGTRANSFER* made = record.block.get();
  Ledger& state = ledger();
  std::lock_guard lock(state.mutex);
  state.transfers.emplace(addressOf(made), std::move(record));
  return made;
}

BOOL DrgFreeDragtransfer(PDRAGTRANSFER transfer)
{
  if (injectedFailure("DrgFreeDragtransfer"))
    return FALSE;
  Ledger& state = ledger();
  std::unique_ptr<DRAGTRANSFER[]> freed;  // released after the lock
  std::lock_guard lock(state.mutex);
  auto found = findTransfer(state, transfer);
  if (found == state.transfers.end()) {
    fail(PMERR_INVALID_DRAGTRANSFER);
    return FALSE;
  }
  TransferRecord& record = found->second;
  const PID caller = callingProcess();
  if (record.receiver.erase(caller) == 0) {
    auto uses = record.allocation.find(caller);
    if (uses == record.allocation.end()) {
      fail(PMERR_DRAG_NOT_HELD);
      return FALSE;
    }
    if (--uses->second == 0)
      record.allocation.erase(uses);
  }
  if (record.unused()) {
    freed = std::move(record.block);
    state.transfers.erase(found);
  }
  return TRUE;
}

namespace nexa::drag {

// Gives process `pid` a receiver use of the transfer block that holds the
// record, unless it holds one; false for no live transfer record.
bool giveReceiverUse(const void* transfer, PID pid)
{
  Ledger& state = ledger();
  std::lock_guard lock(state.mutex);
  auto found = findTransfer(state, transfer);
  if (found == state.transfers.end())
    return false;
  found->second.receiver[pid] = true;
  return true;
}

}  // namespace nexa::drag

namespace nexa::sim {

ULONG liveDraginfoCount()
{
  auto& state = nexa::drag::ledger();
  std::lock_guard lock(state.mutex);
  return ULONG(state.infos.size());
}

ULONG draginfoUses(const DRAGINFO* info, PID pid)
{
  auto& state = nexa::drag::ledger();
  std::lock_guard lock(state.mutex);
  auto found = state.infos.find(nexa::drag::addressOf(info));
  if (found == state.infos.end())
    return 0;
  auto uses = found->second.uses.find(pid);
  return uses == found->second.uses.end() ? 0 : uses->second;
}

ULONG liveDragtransferCount()
{
  auto& state = nexa::drag::ledger();
  std::lock_guard lock(state.mutex);
  return ULONG(state.transfers.size());
}

TransferUses dragtransferUses(const DRAGTRANSFER* transfer, PID pid)
{
  auto& state = nexa::drag::ledger();
  std::lock_guard lock(state.mutex);
  auto found = nexa::drag::findTransfer(state, transfer);
  if (found == state.transfers.end())
    return {};
  TransferUses uses;
  if (auto a = found->second.allocation.find(pid); a != found->second.allocation.end())
    uses.allocation = a->second;
  uses.receiver = found->second.receiver.count(pid) ? 1 : 0;
  return uses;
}

}  // namespace nexa::sim
