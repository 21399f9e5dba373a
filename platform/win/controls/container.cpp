// The container class (predefined class 37): records that applications
// allocate from any container of their thread, a tree of those records per
// container, each container's own attribute word and icon position per
// record, the information record, emphasis with its notification to the
// owner, filtering and sorting through application callbacks.
//
// A record may sit in several containers at once; each container keeps a
// node for it (parent, children, siblings in item order, top-level z-order)
// and the record itself counts the containers that hold it.
#include "win/controls/cnredit.hpp"
#include "win/controls/cnrtable.hpp"
#include "win/controls/controls.hpp"
#include "win/controls/scrollbars.hpp"
#include "win/winstate.hpp"

#include <nexa/drag.h>
#include <nexa/gpi.h>
#include <nexa/kernel.h>
#include <nexa/sim.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace nexa::win {
namespace {

// ---- The records and column descriptions of every thread ------------------------

struct RecordEntry {
  TID owner = 0;     // the thread that allocated it
  ULONG holders = 0; // containers that hold it
  ULONG bytes = 0;   // its size, header included
  // Which record or column lives at the address: stamped as it is
  // allocated. Taken out of a container and inserted again it is the same
  // one; freed, its address may go to another, with a stamp of its own.
  ULONG serial = 0;
};

// Records and column descriptions by address, each in its own ledger.
using Ledger = AddressTable<RecordEntry>;

std::mutex recordMutex;
// The stamp given last, under recordMutex; never 0. It comes round again
// only after 2^32 allocations, far more than any batch of notices sees.
ULONG lastAllocation = 0;

Ledger& liveRecords()
{
  static auto* map = new Ledger;  // never freed
  return *map;
}

Ledger& liveFields()
{
  static auto* map = new Ledger;  // never freed
  return *map;
}

// Allocates `count` zero-filled blocks of `size` bytes chained through
// `next`, enters them in the ledger and answers the first; 0 on failure.
template <class T, class Next>
T* allocateChain(Ledger& ledger, size_t size, ULONG count, Next next)
{
  T* first = nullptr;
  T** link = &first;
  for (ULONG i = 0; i < count; ++i) {
    // Aligned for any object, so the data after a record's header is too.
    auto* block = static_cast<T*>(std::calloc(1, size));
    if (!block) {
      while (first) {
        T* following = next(first);
        std::free(first);
        first = following;
      }
      fail(PMERR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    *link = block;
    link = &next(block);
  }
  const TID tid = self().tid;
  std::lock_guard lock(recordMutex);
  for (T* block = first; block; block = next(block)) {
    if (++lastAllocation == 0)
      ++lastAllocation;
    ledger.insert(block, RecordEntry{tid, 0, static_cast<ULONG>(size), lastAllocation});
  }
  return first;
}

PMINIRECORDCORE allocateRecords(ULONG dataBytes, ULONG count)
{
  if (count == 0 || dataBytes > 0x7FFFFFFFu) {
    fail(PMERR_INVALID_PARAMETER);
    return nullptr;
  }
  PMINIRECORDCORE first = allocateChain<MINIRECORDCORE>(
      liveRecords(), CNR_RECORDHEADER_SIZE + dataBytes, count,
      [](PMINIRECORDCORE r) -> PMINIRECORDCORE& { return r->preccNextRecord; });
  for (PMINIRECORDCORE record = first; record; record = record->preccNextRecord)
    record->cb = CNR_RECORDHEADER_SIZE;
  return first;
}

PFIELDINFO allocateFields(ULONG count)
{
  if (count == 0 || count > 0xFFFFu) {
    fail(PMERR_INVALID_PARAMETER);
    return nullptr;
  }
  PFIELDINFO first = allocateChain<FIELDINFO>(
      liveFields(), sizeof(FIELDINFO), count,
      [](PFIELDINFO f) -> PFIELDINFO& { return f->pNextFieldInfo; });
  for (PFIELDINFO field = first; field; field = field->pNextFieldInfo)
    field->cb = sizeof(FIELDINFO);
  return first;
}

// Frees the blocks when every one is in the ledger, the caller's and held
// by no container; else frees none.
MRESULT freeBlocks(Ledger& ledger, void* const* blocks, ULONG count)
{
  const MRESULT refused = static_cast<MRESULT>(-1);
  if (!blocks || count == 0) {
    fail(PMERR_INVALID_PARAMETER);
    return refused;
  }
  const TID tid = self().tid;
  std::lock_guard lock(recordMutex);
  for (ULONG i = 0; i < count; ++i) {
    const RecordEntry* entry = ledger.find(blocks[i]);
    if (!entry || entry->owner != tid || entry->holders != 0) {
      fail(PMERR_INVALID_PARAMETER);
      return refused;
    }
  }
  for (ULONG i = 0; i < count; ++i) {
    if (ledger.erase(blocks[i]))
      std::free(blocks[i]);
  }
  return TRUE;
}

// Under recordMutex: the ledger's entry of a block of the thread, if it is one.
const RecordEntry* entryOfLocked(Ledger& ledger, const void* block, TID tid)
{
  const RecordEntry* entry = ledger.find(block);
  return entry && entry->owner == tid ? entry : nullptr;
}

std::optional<RecordEntry> entryOf(Ledger& ledger, const void* block, TID tid)
{
  std::lock_guard lock(recordMutex);
  const RecordEntry* entry = entryOfLocked(ledger, block, tid);
  return entry ? std::optional<RecordEntry>(*entry) : std::nullopt;
}

void changeHoldersLocked(Ledger& ledger, const void* block, int delta)
{
  if (RecordEntry* entry = ledger.find(block))
    entry->holders += delta;
}

void changeHolders(Ledger& ledger, const void* block, int delta)
{
  std::lock_guard lock(recordMutex);
  changeHoldersLocked(ledger, block, delta);
}

// ---- One container -----------------------------------------------------------

struct Node {
  // The record and the next sibling side by side, in one cache line: a
  // walk reads both of every node.
  PMINIRECORDCORE record = nullptr;
  Node* next = nullptr;   // siblings in item order
  Node* prev = nullptr;
  Node* parent = nullptr;
  Node* firstChild = nullptr;
  Node* lastChild = nullptr;
  Node* zAbove = nullptr; // top-level records only, from the top of the z-order
  Node* zBelow = nullptr;
  ULONG attributes = 0;   // this container's word
  POINTL icon{};
  // Which insertion of a record the node holds: stamped when the record
  // goes in, 0 once the node is given back to the pool. What is laid out
  // where (an item, the place of a drag) goes by it.
  ULONG serial = 0;
  // The width of the record's text, measured for the text and the font of
  // that stamp (0: never).
  const char* measuredText = nullptr;
  ULONG measuredLength = 0;
  LONG textWidth = 0;
  ULONG widthStamp = 0;
  // The node's place among the laid-out items, while the layout of that
  // stamp holds; a node laid out by no layout of the stamp is not shown.
  ULONG layoutStamp = 0;
  ULONG item = 0;
  // The record's own stamp (RecordEntry): which record it is.
  ULONG identity = 0;
};

// Where a drag over the container is: over a record or the background
// (CN_DRAGOVER), or between records (CN_DRAGAFTER).
struct DragPlace {
  ULONG code = CN_DRAGOVER;
  PMINIRECORDCORE record = nullptr;  // CNRDRAG_FIRSTPOSITION: before the first
};

// A record as a message found it before it began to tell the owner of
// anything: any notification may let the owner remove, free or insert
// records, and the allocator may then hand a freed record's address to
// another. Ask stillHeld before each notice that names it. A record the
// owner took out and inserted again (moving it to its place in a list of
// its own, say) is still the same record, wherever it is now.
struct HeldNode {
  PMINIRECORDCORE record = nullptr;
  ULONG identity = 0;
};

// A node where a message found it laid out: ask stillPlaced before taking
// it for the one found there. A record taken out and inserted again is
// somewhere else.
struct PlacedNode {
  Node* node = nullptr;
  ULONG serial = 0;
};

// A column as a message found it, likewise: a column freed may leave its
// address to another. Ask heldIndex before taking it for the one found.
struct HeldColumn {
  PFIELDINFO field = nullptr;
  ULONG serial = 0;
};

struct Layout;

struct Container {
  AddressTable<Node*> nodes;  // by record
  BlockPool<Node> pool;
  Node* first = nullptr;  // top level, item order
  Node* last = nullptr;
  Node* zTop = nullptr;
  Node* zBottom = nullptr;
  CNRINFO info{};
  bool sourceEmphasis = false;
  LONG scrollX[2] = {};  // the left and right window's horizontal scroll amount
  LONG scrollY = 0;
  BarTracking barPointer;  // button 1 on the scroll bars
  // Button 1 on the details view's split bar: the pointer's distance from
  // the bar's left edge as it went down, while the bar follows it.
  std::optional<LONG> splitGrab;
  std::vector<PFIELDINFO> columns;  // the details view's, left to right
  // Beside each column, its stamp (RecordEntry): the pool of descriptions
  // hands an address back once a column is freed.
  std::vector<ULONG> columnSerials;
  // The drag of the last drag-over and where it was, for its drop and
  // drop help; the address is only compared, never read. The record's
  // node as that drag-over found it: the drop names the record only while
  // the node holds that insertion.
  const DRAGINFO* dragInfo = nullptr;
  DragPlace dragPlace;
  PlacedNode dragNode;
  // Where an extended selection made by the user starts: the record of the
  // item last clicked or moved to without Shift (see pick).
  HeldNode anchor;
  // Where everything shown lies: made again after a change of the records,
  // the view, the columns, the font or the window's size (layoutOf), never
  // at every paint or query.
  std::shared_ptr<const Layout> layout;
  bool layoutStale = true;
  ULONG layoutStamp = 0;
  ULONG fontStamp = 1;  // a change of font measures every text again
  // A CM_ARRANGE that came while the window had no room: done when it has.
  bool arrangePending = false;
  // The window went while a procedure call still holds this state (its
  // owner destroyed it in a notification): the records are no longer this
  // container's, so the call touches none of them and tells no one more.
  bool destroyed = false;
  // The serial stamped last on a record's node. It comes round again only
  // after 2^32 insertions, far more than any batch of notices sees.
  ULONG lastSerial = 0;
  // Counts the removals of records and columns: a paint, a filter or a
  // sort, which find their nodes and columns before they offer each to the
  // owner or a callback, stop when any is taken out meanwhile (tookOut).
  ULONG removals = 0;
  // Counts the insertions of records: a filter or a sort, which relink or
  // mark only the nodes they found, stop too when a callback inserts.
  ULONG insertions = 0;

  // The node found or answered last: a walk asks next of the record it was
  // given last, and finds it here without the table. Forgotten when any
  // node goes.
  Node* recent = nullptr;

  Node* find(PMINIRECORDCORE record)
  {
    if (recent && recent->record == record)
      return recent;
    Node* const* node = nodes.find(record);
    return node ? (recent = *node) : nullptr;
  }
  // Something the layout depends on changed.
  void relayout() { layoutStale = true; }
  // The serial of an insertion; never 0, which is a node given back.
  ULONG stamp()
  {
    if (++lastSerial == 0)
      ++lastSerial;
    return lastSerial;
  }
};

HeldNode hold(const Node* node)
{
  return {node->record, node->identity};
}

// The record's node while the container holds that very record and is
// still the window's; null otherwise.
Node* stillHeld(Container& c, const HeldNode& held)
{
  Node* node = held.record && !c.destroyed ? c.find(held.record) : nullptr;
  return node && node->identity == held.identity ? node : nullptr;
}

PlacedNode placed(Node* node)
{
  return {node, node->serial};
}

// The node while it holds the very insertion that was found there and the
// container is still the window's; null otherwise. A node given back stays
// in the pool, which lives as long as the container, so reading it is safe.
Node* stillPlaced(const Container& c, const PlacedNode& at)
{
  return at.node && !c.destroyed && at.node->serial == at.serial ? at.node : nullptr;
}

// Every container by window. Only the container's own thread reads and
// changes a container's state.
PerWindowState<Container>& containers()
{
  static auto* store = new PerWindowState<Container>;  // never freed: containers of any thread
  return *store;
}

std::shared_ptr<Container> containerOf(HWND hwnd)
{
  return containers().find(hwnd);
}

// The two containers a procedure call of this thread used last: a
// container's messages come one after another, often in turn with the
// thread's hidden container's (a record allocated there, then inserted
// here), and only its own thread runs its procedure and destroys it (which
// forgets it here). Plain addresses, valid while the table holds the
// states: a message costs no change of a shared count.
constinit thread_local HWND lastWindows[2] NEXA_INITIAL_EXEC_TLS = {};
constinit thread_local Container* lastContainers[2] NEXA_INITIAL_EXEC_TLS = {};
constinit thread_local unsigned lastReplaced NEXA_INITIAL_EXEC_TLS = 0;
// The container procedure calls of this thread in progress, and whether
// a container destroyed in one of them waits for the outermost to end.
constinit thread_local unsigned callsInProgress NEXA_INITIAL_EXEC_TLS = 0;
constinit thread_local bool anyRetired NEXA_INITIAL_EXEC_TLS = false;

// The states of the thread's containers destroyed while a procedure call
// was in progress: the owner may destroy a container in any notification a
// call sends, and every call that holds its state goes on with it.
std::vector<std::shared_ptr<Container>>& retired()
{
  static thread_local std::vector<std::shared_ptr<Container>> states;
  return states;
}

// While alive: a container procedure call of this thread. The states
// destroyed during the calls end when the outermost one does.
class ProcedureCall {
public:
  ProcedureCall() { ++callsInProgress; }
  ProcedureCall(const ProcedureCall&) = delete;
  ProcedureCall& operator=(const ProcedureCall&) = delete;
  ~ProcedureCall()
  {
    if (--callsInProgress == 0 && anyRetired) {
      anyRetired = false;
      std::vector<std::shared_ptr<Container>> ending;
      ending.swap(retired());
    }
  }
};

// The container state of a window that is not among the two served last.
[[gnu::noinline]] Container* lookUpOwnContainer(HWND hwnd)
{
  lastReplaced ^= 1u;
  lastContainers[lastReplaced] = containerOf(hwnd).get();  // the table holds it
  lastWindows[lastReplaced] = hwnd;
  return lastContainers[lastReplaced];
}

[[gnu::always_inline]] inline Container* ownContainer(HWND hwnd)
{
  for (unsigned i = 0; i < 2; ++i) {
    if (lastWindows[i] == hwnd && lastContainers[i])
      return lastContainers[i];
  }
  return lookUpOwnContainer(hwnd);
}

void forgetOwnContainer(HWND hwnd)
{
  for (unsigned i = 0; i < 2; ++i) {
    if (lastWindows[i] == hwnd)
      lastContainers[i] = nullptr;
  }
}

// The sibling list a node belongs to: its parent's children or the top level.
Node*& headOf(Container& c, Node* parent)
{
  return parent ? parent->firstChild : c.first;
}
Node*& tailOf(Container& c, Node* parent)
{
  return parent ? parent->lastChild : c.last;
}

void linkAfter(Container& c, Node* parent, Node* node, Node* after)
{
  node->parent = parent;
  node->prev = after;
  node->next = after ? after->next : headOf(c, parent);
  (node->prev ? node->prev->next : headOf(c, parent)) = node;
  (node->next ? node->next->prev : tailOf(c, parent)) = node;
}

void unlinkSibling(Container& c, Node* node)
{
  (node->prev ? node->prev->next : headOf(c, node->parent)) = node->next;
  (node->next ? node->next->prev : tailOf(c, node->parent)) = node->prev;
  node->prev = node->next = nullptr;
}

void linkZ(Container& c, Node* node, bool top)
{
  if (top) {
    node->zBelow = c.zTop;
    (c.zTop ? c.zTop->zAbove : c.zBottom) = node;
    c.zTop = node;
  } else {
    node->zAbove = c.zBottom;
    (c.zBottom ? c.zBottom->zBelow : c.zTop) = node;
    c.zBottom = node;
  }
}

void unlinkZ(Container& c, Node* node)
{
  (node->zAbove ? node->zAbove->zBelow : c.zTop) = node->zBelow;
  (node->zBelow ? node->zBelow->zAbove : c.zBottom) = node->zAbove;
  node->zAbove = node->zBelow = nullptr;
}

// The next node of a depth-first walk in item order, staying inside `root`'s
// subtree when root is given.
Node* walkNext(Node* node, const Node* root = nullptr)
{
  if (node->firstChild)
    return node->firstChild;
  for (; node && node != root; node = node->parent) {
    if (node->next)
      return node->next;
    if (node->parent == root)
      return nullptr;
  }
  return nullptr;
}

template <class F>
void forEachNode(Container& c, F f)
{
  for (Node* node = c.first; node; node = walkNext(node))
    f(*node);
}

// Removes a node with its subtree, adding their records to `removed`;
// each record loses this holder.
void removeSubtree(Container& c, Node* node, std::vector<PMINIRECORDCORE>& removed)
{
  unlinkSibling(c, node);
  if (!node->parent)
    unlinkZ(c, node);
  const size_t start = removed.size();
  c.recent = nullptr;
  ++c.removals;
  std::vector<Node*> pending{node};
  while (!pending.empty()) {
    Node* n = pending.back();
    pending.pop_back();
    for (Node* child = n->firstChild; child; child = child->next)
      pending.push_back(child);
    removed.push_back(n->record);
    c.nodes.erase(n->record);
    n->serial = 0;
    c.pool.give(n);
  }
  {
    std::lock_guard lock(recordMutex);
    for (size_t i = start; i < removed.size(); ++i)
      changeHoldersLocked(liveRecords(), removed[i], -1);
  }
  c.info.cRecords = static_cast<ULONG>(c.nodes.size());
  c.relayout();
}

// A point packed into a message parameter: x the low word, y the high word.
POINTL pointOf(MPARAM mp)
{
  return {static_cast<SHORT>(mp & 0xFFFFu), static_cast<SHORT>((mp >> 16) & 0xFFFFu)};
}

// Sends the owner a notification (WM_CONTROL) and answers its reply, 0
// without an owner.
MRESULT notifyOwner(HWND hwnd, ULONG code, const void* data)
{
  if (HWND owner = WinQueryWindow(hwnd, QW_OWNER))
    return WinSendMsg(owner, WM_CONTROL, WinQueryWindowUShort(hwnd, QWS_ID) | (code << 16),
                      reinterpret_cast<MPARAM>(data));
  return 0;
}

void notifyEmphasis(HWND hwnd, PMINIRECORDCORE record, ULONG changed)
{
  if (!changed)
    return;
  NOTIFYRECORDEMPHASIS notify{hwnd, record, changed};
  notifyOwner(hwnd, CN_EMPHASIS, &notify);
}

// ---- Messages ----------------------------------------------------------------

// Whether a record occurs twice in the list.
bool hasRepeats(const std::vector<HeldNode>& list)
{
  if (list.size() < 2)
    return false;
  std::vector<PMINIRECORDCORE> sorted;
  sorted.reserve(list.size());
  for (const HeldNode& r : list)
    sorted.push_back(r.record);
  std::sort(sorted.begin(), sorted.end());
  return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

MRESULT insertRecords(HWND hwnd, Container& c, PMINIRECORDCORE record, const RECORDINSERT* where)
{
  if (!record || !where || where->cb < sizeof(RECORDINSERT) || where->cRecordsInsert == 0) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  const auto order = reinterpret_cast<std::uintptr_t>(where->pRecordOrder);
  Node* parent = nullptr;
  if (where->pRecordParent && !(parent = c.find(where->pRecordParent))) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  Node* after = nullptr;  // null: first
  if (order == CMA_END) {
    after = tailOf(c, parent);
  } else if (order != CMA_FIRST) {
    after = c.find(where->pRecordOrder);
    if (!after || (where->pRecordParent && after->parent != parent)) {
      fail(PMERR_INVALID_PARAMETER);
      return 0;
    }
    parent = after->parent;
  }
  // Check the whole chain before anything changes: live records of the
  // thread, none held here already, none twice. One record (the usual
  // insertion) needs no list.
  const TID tid = self().tid;
  HeldNode one[1] = {{record}};
  std::vector<HeldNode> many;
  {
    std::lock_guard lock(recordMutex);
    // The record's entry while it may go in: a record no container holds
    // needs no look in this one's index.
    auto holdable = [&](PMINIRECORDCORE r) {
      RecordEntry* entry = r ? liveRecords().find(r) : nullptr;
      return entry && entry->owner == tid && (entry->holders == 0 || !c.find(r)) ? entry : nullptr;
    };
    if (where->cRecordsInsert == 1) {
      RecordEntry* entry = holdable(record);
      if (!entry) {
        fail(PMERR_INVALID_PARAMETER);
        return 0;
      }
      one[0].identity = entry->serial;
      ++entry->holders;
    } else {
      many.reserve(std::min<ULONG>(where->cRecordsInsert, 1024));
      for (PMINIRECORDCORE r = record; r && many.size() < where->cRecordsInsert; r = r->preccNextRecord) {
        const RecordEntry* entry = holdable(r);
        if (!entry) {
          fail(PMERR_INVALID_PARAMETER);
          return 0;
        }
        many.push_back({r, entry->serial});
      }
      if (many.size() != where->cRecordsInsert || hasRepeats(many)) {
        fail(PMERR_INVALID_PARAMETER);
        return 0;
      }
      for (const HeldNode& r : many)
        changeHoldersLocked(liveRecords(), r.record, +1);
    }
  }
  for (const auto& [r, identity] : where->cRecordsInsert == 1 ? std::span(one) : std::span(many)) {
    Node* node = c.pool.make();
    c.nodes.insert(r, node);
    node->record = r;
    node->identity = identity;
    node->serial = c.stamp();
    node->attributes = r->flRecordAttr;  // the container's word starts as the record's
    node->icon = r->ptlIcon;
    linkAfter(c, parent, node, after);
    if (!parent)
      linkZ(c, node, where->zOrder != CMA_BOTTOM);
    after = node;
  }
  ++c.insertions;
  c.info.cRecords = static_cast<ULONG>(c.nodes.size());
  c.relayout();
  if (where->fInvalidateRecord)
    WinInvalidateRect(hwnd, nullptr, FALSE);
  return c.nodes.size();
}

// An open edit writes its text through a pointer into what it edits as it
// ends, and names its record and column to the owner: it ends, as a click
// elsewhere would end it, before either leaves the container. The owner
// may open its next edit as it hears of the end, on what is going as well:
// that one ends too. `leaves` tells whether an edit's text lives in what
// is going.
template <class Leaves>
void endEditBeforeRemoval(HWND hwnd, const Container& c, Leaves leaves)
{
  for (auto edited = openEditTarget(hwnd); !c.destroyed && edited && leaves(*edited);
       edited = openEditTarget(hwnd))
    closeContainerEdit(hwnd);
}

// Whether the edited record, or one of its parents, is one of the nodes.
bool inSubtreeOf(Container& c, const EditTarget& edited, const std::vector<HeldNode>& nodes)
{
  for (const Node* node = stillHeld(c, {edited.record, edited.serial}); node; node = node->parent) {
    if (std::any_of(nodes.begin(), nodes.end(), [&](const HeldNode& held) { return stillHeld(c, held) == node; }))
      return true;
  }
  return false;
}

MRESULT removeRecords(HWND hwnd, Container& c, PMINIRECORDCORE* records, ULONG count, ULONG flags)
{
  const bool all = !records || count == 0;
  // The records named: the owner, as it hears of an edit's end, may free
  // them and insert others at their addresses, or move them.
  std::vector<HeldNode> named;
  if (!all) {
    named.reserve(count);
    for (ULONG i = 0; i < count; ++i) {
      Node* node = c.find(records[i]);
      if (!node) {
        fail(PMERR_INVALID_PARAMETER);
        return static_cast<MRESULT>(-1);
      }
      named.push_back(hold(node));
    }
  }
  endEditBeforeRemoval(hwnd, c, [&](const EditTarget& edited) {
    return edited.record && (all || inSubtreeOf(c, edited, named));
  });
  if (c.destroyed)
    return 0;  // by the owner, as it heard of the edit's end
  std::vector<PMINIRECORDCORE> removed;
  if (all) {
    while (c.first)
      removeSubtree(c, c.first, removed);
  } else {
    // An earlier one's subtree, or the owner as an edit ended, may have
    // taken a record already.
    for (const HeldNode& held : named) {
      if (Node* node = stillHeld(c, held))
        removeSubtree(c, node, removed);
    }
  }
  if (flags & CMA_FREE) {
    std::lock_guard lock(recordMutex);
    for (PMINIRECORDCORE record : removed) {
      const RecordEntry* entry = liveRecords().find(record);
      if (entry && entry->holders == 0) {
        liveRecords().erase(record);
        std::free(record);
      }
    }
  }
  if (flags & CMA_INVALIDATE)
    WinInvalidateRect(hwnd, nullptr, FALSE);
  return c.nodes.size();
}

MRESULT queryRecord(Container& c, PMINIRECORDCORE record, ULONG command, ULONG order)
{
  const bool zOrder = order == CMA_ZORDER;
  auto answer = [&c](Node* node) {
    if (!node)
      return MRESULT(0);
    c.recent = node;
    return reinterpret_cast<MRESULT>(node->record);
  };
  if (command == CMA_FIRST)
    return answer(zOrder ? c.zTop : c.first);
  if (command == CMA_LAST)
    return answer(zOrder ? c.zBottom : c.last);
  Node* node = c.find(record);
  if (!node) {
    fail(PMERR_INVALID_PARAMETER);
    return static_cast<MRESULT>(-1);
  }
  const bool topZ = zOrder && !node->parent;
  switch (command) {
    case CMA_PARENT:
      return answer(node->parent);
    case CMA_FIRSTCHILD:
      return answer(node->firstChild);
    case CMA_LASTCHILD:
      return answer(node->lastChild);
    case CMA_NEXT:
      return answer(topZ ? node->zBelow : node->next);
    case CMA_PREV:
      return answer(topZ ? node->zAbove : node->prev);
    default:
      fail(PMERR_INVALID_FLAG);
      return 0;
  }
}

MRESULT queryEmphasis(Container& c, MPARAM after, ULONG mask)
{
  Node* node;
  if (after == CMA_FIRST) {
    node = c.first;
  } else {
    Node* from = c.find(reinterpret_cast<PMINIRECORDCORE>(after));
    if (!from) {
      fail(PMERR_INVALID_PARAMETER);
      return static_cast<MRESULT>(-1);
    }
    node = walkNext(from);
  }
  for (; node; node = walkNext(node)) {
    if ((node->attributes & mask) == mask)
      return reinterpret_cast<MRESULT>(node->record);
  }
  return 0;
}

// The records whose emphasis changed, with the bits that changed.
using EmphasisChanges = std::vector<std::pair<HeldNode, ULONG>>;

// The owner hears of every change after the state is whole again, of those
// records only that it has not removed meanwhile.
void notifyEmphasisChanges(HWND hwnd, Container& c, const EmphasisChanges& changed)
{
  for (const auto& [held, changedBits] : changed) {
    if (Node* still = stillHeld(c, held))
      notifyEmphasis(hwnd, still->record, changedBits);
  }
}

// Sets or clears emphasis bits on one node; under single selection a new
// selection takes it from the others, and one record at most is cursored.
// Answers the nodes whose word changed, with the changed bits.
EmphasisChanges setEmphasis(HWND hwnd, Container& c, Node& node, ULONG bits, bool on)
{
  EmphasisChanges changed;
  const ULONG exclusive = ((styleOf(hwnd) & CCS_SINGLESEL) ? CRA_SELECTED : 0) | CRA_CURSORED;
  if (on && (bits & exclusive)) {
    forEachNode(c, [&](Node& other) {
      const ULONG lose = other.attributes & bits & exclusive;
      if (&other != &node && lose) {
        other.attributes &= ~lose;
        other.record->flRecordAttr &= ~lose;
        changed.emplace_back(hold(&other), lose);
      }
    });
  }
  const ULONG before = node.attributes;
  node.attributes = on ? before | bits : before & ~bits;
  node.record->flRecordAttr = on ? node.record->flRecordAttr | bits : node.record->flRecordAttr & ~bits;
  if (node.attributes != before)
    changed.emplace_back(hold(&node), node.attributes ^ before);
  return changed;
}

MRESULT setRecordEmphasis(HWND hwnd, Container& c, PMINIRECORDCORE record, MPARAM mp2)
{
  const bool on = (mp2 & 0xFFFFu) != 0;
  const ULONG bits = static_cast<ULONG>((mp2 >> 16) & 0xFFFFu);
  if (!record) {
    if (bits & CRA_SOURCE) {
      c.sourceEmphasis = on;
      WinInvalidateRect(hwnd, nullptr, FALSE);
    }
    return TRUE;
  }
  Node* node = c.find(record);
  if (!node) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  const auto changed = setEmphasis(hwnd, c, *node, bits, on);
  if (!changed.empty())
    WinInvalidateRect(hwnd, nullptr, FALSE);
  notifyEmphasisChanges(hwnd, c, changed);
  return TRUE;
}

MRESULT queryRecordInfo(Container& c, PMINIRECORDCORE* records, ULONG count)
{
  if (!records || count == 0) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  for (ULONG i = 0; i < count; ++i) {
    Node* node = c.find(records[i]);
    if (!node) {
      fail(PMERR_INVALID_PARAMETER);
      return 0;
    }
    // The filtered bit is the record's own.
    node->record->flRecordAttr = (node->attributes & ~CRA_FILTERED) |
                                 (node->record->flRecordAttr & CRA_FILTERED);
    node->record->ptlIcon = node->icon;
  }
  return TRUE;
}

// Takes over what the application wrote into the record. Its text may have
// changed in place (the same address and length), so its width is measured
// again.
void readBack(Node& node)
{
  node.attributes = node.record->flRecordAttr;
  node.icon = node.record->ptlIcon;
  node.widthStamp = 0;
}

MRESULT invalidateRecords(HWND hwnd, Container& c, PMINIRECORDCORE* records, ULONG count)
{
  if (!records || count == 0) {
    forEachNode(c, readBack);
    c.sourceEmphasis = false;  // repainting the whole container takes its own emphasis away
  } else {
    for (ULONG i = 0; i < count; ++i) {
      if (!c.find(records[i])) {
        fail(PMERR_INVALID_PARAMETER);
        return 0;
      }
    }
    for (ULONG i = 0; i < count; ++i)
      readBack(*c.find(records[i]));
  }
  c.relayout();
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return TRUE;
}

// ---- Columns -------------------------------------------------------------------

void relinkColumns(Container& c)
{
  for (size_t i = 0; i < c.columns.size(); ++i)
    c.columns[i]->pNextFieldInfo = i + 1 < c.columns.size() ? c.columns[i + 1] : nullptr;
  c.info.cFields = static_cast<ULONG>(c.columns.size());
}

// The column's place in the list, or columns.size() when not held.
size_t columnIndex(const Container& c, const FIELDINFO* field)
{
  return static_cast<size_t>(std::find(c.columns.begin(), c.columns.end(), field) - c.columns.begin());
}

HeldColumn holdColumn(const Container& c, size_t at)
{
  return {c.columns[at], c.columnSerials[at]};
}

// The column's place while the container holds the very column that was
// found, or columns.size().
size_t heldIndex(const Container& c, const HeldColumn& held)
{
  const size_t at = columnIndex(c, held.field);
  return !c.destroyed && at < c.columns.size() && c.columnSerials[at] == held.serial ? at : c.columns.size();
}

MRESULT insertColumns(HWND hwnd, Container& c, PFIELDINFO first, const FIELDINFOINSERT* where)
{
  if (!first || !where || where->cb < sizeof(FIELDINFOINSERT) || where->cFieldInfoInsert == 0) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  const auto order = reinterpret_cast<std::uintptr_t>(where->pFieldInfoOrder);
  size_t at;  // the place of the first new column
  if (order == CMA_FIRST) {
    at = 0;
  } else if (order == CMA_END) {
    at = c.columns.size();
  } else if ((at = columnIndex(c, where->pFieldInfoOrder)) < c.columns.size()) {
    ++at;
  } else {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  // Check the whole chain before anything changes: the thread's own
  // descriptions, none held anywhere, none twice.
  const TID tid = self().tid;
  std::vector<PFIELDINFO> chain;
  std::vector<ULONG> stamps;
  for (PFIELDINFO f = first; f && chain.size() < where->cFieldInfoInsert; f = f->pNextFieldInfo) {
    const auto entry = entryOf(liveFields(), f, tid);
    if (!entry || entry->holders != 0 || std::find(chain.begin(), chain.end(), f) != chain.end()) {
      fail(PMERR_INVALID_PARAMETER);
      return 0;
    }
    chain.push_back(f);
    stamps.push_back(entry->serial);
  }
  if (chain.size() != where->cFieldInfoInsert) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  c.columns.insert(c.columns.begin() + static_cast<std::ptrdiff_t>(at), chain.begin(), chain.end());
  c.columnSerials.insert(c.columnSerials.begin() + static_cast<std::ptrdiff_t>(at), stamps.begin(), stamps.end());
  for (PFIELDINFO f : chain)
    changeHolders(liveFields(), f, +1);
  relinkColumns(c);
  c.relayout();
  if (where->fInvalidateFieldInfo)
    WinInvalidateRect(hwnd, nullptr, FALSE);
  return c.columns.size();
}

MRESULT removeColumns(HWND hwnd, Container& c, PFIELDINFO* fields, ULONG count, ULONG flags)
{
  const bool all = !fields || count == 0;
  // The columns named, as held now: the owner, as it hears of an edit's
  // end, may free them and insert others at their addresses.
  std::vector<HeldColumn> named;
  if (!all) {
    for (ULONG i = 0; i < count; ++i) {
      const size_t at = columnIndex(c, fields[i]);
      if (at == c.columns.size()) {
        fail(PMERR_INVALID_PARAMETER);
        return static_cast<MRESULT>(-1);
      }
      named.push_back(holdColumn(c, at));
    }
  }
  endEditBeforeRemoval(hwnd, c, [&](const EditTarget& edited) {
    return edited.column && (all || std::any_of(named.begin(), named.end(), [&](const HeldColumn& held) {
                               return held.field == edited.column && held.serial == edited.columnSerial;
                             }));
  });
  if (c.destroyed)
    return 0;
  std::vector<PFIELDINFO> removed;
  if (all) {
    removed.swap(c.columns);
    c.columnSerials.clear();
  } else {
    for (const HeldColumn& held : named) {
      const size_t at = heldIndex(c, held);
      if (at < c.columns.size()) {  // named twice, or taken out as the edit ended: removed once
        c.columns.erase(c.columns.begin() + static_cast<std::ptrdiff_t>(at));
        c.columnSerials.erase(c.columnSerials.begin() + static_cast<std::ptrdiff_t>(at));
        removed.push_back(held.field);
      }
    }
  }
  relinkColumns(c);
  if (!removed.empty())
    ++c.removals;
  for (PFIELDINFO f : removed) {
    f->pNextFieldInfo = nullptr;
    if (c.info.pFieldInfoLast == f)
      c.info.pFieldInfoLast = nullptr;  // the split bar loses its column
    changeHolders(liveFields(), f, -1);
  }
  if (flags & CMA_FREE)
    freeBlocks(liveFields(), reinterpret_cast<void* const*>(removed.data()),
               static_cast<ULONG>(removed.size()));
  c.relayout();
  if (flags & CMA_INVALIDATE)
    WinInvalidateRect(hwnd, nullptr, FALSE);
  return c.columns.size();
}

// The column's word in a record of `bytes` bytes, read only inside the
// record; nothing for an offset beyond it.
template <class Word>
std::optional<Word> wordIn(PMINIRECORDCORE record, size_t bytes, ULONG offset)
{
  if (offset > bytes || bytes - offset < sizeof(Word))
    return std::nullopt;
  Word word;
  std::memcpy(&word, reinterpret_cast<const char*>(record) + offset, sizeof word);
  return word;
}

// The size of a live record of the thread, 0 for anything else.
size_t recordBytes(PMINIRECORDCORE record)
{
  const auto entry = entryOf(liveRecords(), record, self().tid);
  return entry ? entry->bytes : 0;
}

template <class Word>
std::optional<Word> wordOf(PMINIRECORDCORE record, ULONG offset)
{
  return wordIn<Word>(record, recordBytes(record), offset);
}

std::string twoDigits(unsigned value)
{
  return std::string(1, static_cast<char>('0' + value / 10 % 10)) + static_cast<char>('0' + value % 10);
}

// A datum of the column as the container shows it, from a record of
// `bytes` bytes; nothing for an icon or a kind it does not show as text.
std::optional<std::string> datumText(const FIELDINFO& field, PMINIRECORDCORE record, size_t bytes)
{
  if (field.flData & CFA_STRING) {
    const auto text = wordIn<const char*>(record, bytes, field.offStruct);
    return text ? std::optional<std::string>(*text ? *text : "") : std::nullopt;
  }
  if (field.flData & CFA_ULONG) {
    const auto number = wordIn<ULONG>(record, bytes, field.offStruct);
    return number ? std::optional<std::string>(std::to_string(*number)) : std::nullopt;
  }
  if (field.flData & CFA_DATE) {
    const auto date = wordIn<CDATE>(record, bytes, field.offStruct);
    if (!date)
      return std::nullopt;
    return twoDigits(date->month) + "-" + twoDigits(date->day) + "-" + twoDigits(date->year / 100) +
           twoDigits(date->year);
  }
  if (field.flData & CFA_TIME) {
    const auto time = wordIn<CTIME>(record, bytes, field.offStruct);
    if (!time)
      return std::nullopt;
    return twoDigits(time->hours) + ":" + twoDigits(time->minutes) + ":" + twoDigits(time->seconds);
  }
  return std::nullopt;
}

std::optional<std::string> datumText(const FIELDINFO& field, PMINIRECORDCORE record)
{
  return datumText(field, record, recordBytes(record));
}

// The advance of each character in the window's font: a text's width is
// the sum over its characters, as the display measures it.
using Widths = std::array<LONG, 256>;

Widths widthsOf(HWND hwnd)
{
  Widths widths{};
  if (HPS hps = WinGetPS(hwnd)) {
    GpiQueryWidthTable(hps, 0, 256, widths.data());
    WinReleasePS(hps);
  }
  return widths;
}

LONG widthIn(const Widths& widths, const char* text, size_t length)
{
  LONG width = 0;
  for (size_t i = 0; i < length; ++i)
    width += widths[static_cast<unsigned char>(text[i])];
  return width;
}

LONG widthIn(const Widths& widths, const std::string& text)
{
  return widthIn(widths, text.data(), text.size());
}

SIZEL systemIconSize()
{
  return {WinQuerySysValue(HWND_DESKTOP, SV_CXICON), WinQuerySysValue(HWND_DESKTOP, SV_CYICON)};
}

// The icon size S: the information record's, else the system's.
SIZEL iconSizeOf(const Container& c)
{
  const SIZEL own = c.info.slBitmapOrIcon;
  return own.cx > 0 && own.cy > 0 ? own : systemIconSize();
}

// The width of an icon in the details view: the icon size, at least the
// column's usual room for one.
LONG iconColumnWidth(SIZEL icon)
{
  return std::max<LONG>(CNR_ICONCOLUMN_WIDTH, icon.cx);
}

// A column's display width: its own, else its widest heading or datum
// (every record's, shown or not) and a margin.
LONG columnWidth(Container& c, const FIELDINFO& field, const Widths& widths, SIZEL icon)
{
  if (field.cxWidth)
    return static_cast<LONG>(field.cxWidth);
  LONG widest = 0;
  if (field.flTitle & CFA_BITMAPORICON)
    widest = iconColumnWidth(icon);
  else if ((field.flTitle & CFA_STRING) && field.pTitleData)
    widest = widthIn(widths, static_cast<const char*>(field.pTitleData),
                     std::strlen(static_cast<const char*>(field.pTitleData)));
  if (field.flData & CFA_BITMAPORICON)
    return std::max(widest, c.first ? iconColumnWidth(icon) : 0) + CNR_COLUMN_MARGIN;
  const TID tid = self().tid;
  std::lock_guard lock(recordMutex);  // one lock for the whole walk: nothing here sends
  for (Node* node = c.first; node; node = walkNext(node)) {
    const RecordEntry* entry = entryOfLocked(liveRecords(), node->record, tid);
    if (const auto text = datumText(field, node->record, entry ? entry->bytes : 0))
      widest = std::max(widest, widthIn(widths, *text));
  }
  return widest + CNR_COLUMN_MARGIN;
}

MRESULT queryColumn(HWND hwnd, Container& c, PFIELDINFO field, ULONG command)
{
  auto answer = [&](size_t at) { return at < c.columns.size() ? reinterpret_cast<MRESULT>(c.columns[at]) : 0; };
  if (command == CMA_FIRST)
    return answer(0);
  if (command == CMA_LAST)
    return c.columns.empty() ? 0 : answer(c.columns.size() - 1);
  const size_t at = columnIndex(c, field);
  if (at == c.columns.size()) {
    fail(PMERR_INVALID_PARAMETER);
    return static_cast<MRESULT>(-1);
  }
  switch (command) {
    case CMA_NEXT:
      return answer(at + 1);
    case CMA_PREV:
      return at == 0 ? 0 : answer(at - 1);
    case CMA_COLUMNWIDTH:
      return static_cast<MRESULT>(columnWidth(c, *field, widthsOf(hwnd), iconSizeOf(c)));
    default:
      fail(PMERR_INVALID_FLAG);
      return 0;
  }
}

// ---- Searching ---------------------------------------------------------------------

bool textMatches(std::string text, std::string wanted, const SEARCHSTRING& search)
{
  if (!(search.usView & CV_WHOLETEXT)) {
    const size_t end = text.find_first_of("\r\n");
    if (end != std::string::npos)
      text.resize(end);
  }
  if (!search.fsCaseSensitive) {
    auto upper = [](std::string& s) {
      for (char& ch : s)
        if (ch >= 'a' && ch <= 'z')
          ch = static_cast<char>(ch - 'a' + 'A');
    };
    upper(text);
    upper(wanted);
  }
  return search.fsPrefix ? text.compare(0, wanted.size(), wanted) == 0 : text.find(wanted) != std::string::npos;
}

bool recordMatches(const Container& c, PMINIRECORDCORE record, const SEARCHSTRING& search)
{
  const std::string wanted = search.pszSearch;
  if (textMatches(record->pszIcon ? record->pszIcon : "", wanted, search))
    return true;
  if (!(search.usView & CV_DETAIL))
    return false;
  for (PFIELDINFO field : c.columns) {
    if (field->flData & CFA_STRING) {
      const auto text = datumText(*field, record);
      if (text && textMatches(*text, wanted, search))
        return true;
    }
  }
  return false;
}

MRESULT searchString(Container& c, const SEARCHSTRING* search, MPARAM after)
{
  if (!search || search->cb < sizeof(SEARCHSTRING) || !search->pszSearch) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  Node* node = c.first;
  if (after != CMA_FIRST) {
    Node* from = c.find(reinterpret_cast<PMINIRECORDCORE>(after));
    if (!from) {
      fail(PMERR_INVALID_PARAMETER);
      return static_cast<MRESULT>(-1);
    }
    node = walkNext(from);
  }
  for (; node; node = walkNext(node)) {
    if (!(node->record->flRecordAttr & CRA_FILTERED) && recordMatches(c, node->record, *search))
      return reinterpret_cast<MRESULT>(node->record);
  }
  return 0;
}

MRESULT queryInfo(Container& c, CNRINFO* info, ULONG bytes)
{
  if (!info) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  c.info.cb = sizeof(CNRINFO);
  const ULONG count = std::min<ULONG>(bytes, sizeof(CNRINFO));
  std::memcpy(info, &c.info, count);
  return count;
}

MRESULT setInfo(HWND hwnd, Container& c, const CNRINFO* info, ULONG mask)
{
  if (!info) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  CNRINFO& own = c.info;
  if (mask & CMA_PSZCNRTITLE)
    own.pszCnrTitle = info->pszCnrTitle;  // kept, not copied
  if (mask & CMA_DELTA)
    own.cDelta = info->cDelta;
  if (mask & CMA_FLWINDOWATTR)
    own.flWindowAttr = info->flWindowAttr;
  if (mask & CMA_LINESPACING)
    own.cyLineSpacing = info->cyLineSpacing;
  if (mask & CMA_PFIELDINFOLAST)
    own.pFieldInfoLast = info->pFieldInfoLast;
  if (mask & CMA_PSORTRECORD)
    own.pSortRecord = info->pSortRecord;
  if (mask & CMA_PTLORIGIN)
    own.ptlOrigin = info->ptlOrigin;
  if (mask & CMA_SLBITMAPORICON)
    own.slBitmapOrIcon = info->slBitmapOrIcon;
  if (mask & CMA_XVERTSPLITBAR)
    own.xVertSplitbar = info->xVertSplitbar;
  if (mask & CMA_PFIELDINFOOBJECT)
    own.pFieldInfoObject = info->pFieldInfoObject;
  if (mask & CMA_TREEICON) {
    own.hptrExpanded = info->hptrExpanded;
    own.hptrCollapsed = info->hptrCollapsed;
  }
  if (mask & CMA_TREEBITMAP) {
    own.hbmExpanded = info->hbmExpanded;
    own.hbmCollapsed = info->hbmCollapsed;
  }
  if (mask & CMA_CXTREEINDENT)
    own.cxTreeIndent = info->cxTreeIndent;
  if (mask & CMA_CXTREELINE)
    own.cxTreeLine = info->cxTreeLine;
  if (mask & CMA_SLTREEBITMAPORICON)
    own.slTreeBitmapOrIcon = info->slTreeBitmapOrIcon;
  c.relayout();
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return TRUE;
}

// Whether a callback or notification took records or columns out of the
// container (or destroyed it) since `removals` was read: the nodes and
// columns a walk found may be gone or hold others now, so the walk ends.
bool tookOut(const Container& c, ULONG removals)
{
  return c.destroyed || c.removals != removals;
}

// The records a filter or a sort found, as it began to call back: a
// callback that takes records out or inserts any (directly, or through a
// notice it sets off) ends the message, which then changes nothing. The
// records it inserted stay where they went.
class CallbackWalk {
public:
  explicit CallbackWalk(const Container& c) : c(c), removals(c.removals), insertions(c.insertions) {}
  bool ended() const { return tookOut(c, removals) || c.insertions != insertions; }

private:
  const Container& c;
  ULONG removals;
  ULONG insertions;
};

EmphasisChanges unselectHidden(Container& c);

// Asks the callback of every record first and changes the bits only when
// all answered, so an exception from the callback changes nothing; nor
// does a callback that takes records out or inserts any, which fails the
// message.
MRESULT filterRecords(HWND hwnd, Container& c, PFNCNRFILTER filter, void* storage)
{
  const CallbackWalk walk(c);
  std::vector<std::pair<Node*, bool>> shown;
  shown.reserve(c.nodes.size());
  for (Node* node = c.first; node; node = walk.ended() ? nullptr : walkNext(node))
    shown.emplace_back(node, filter ? filter(node->record, storage) != FALSE : true);
  if (walk.ended()) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  for (auto& [node, show] : shown) {
    const ULONG bit = show ? 0 : CRA_FILTERED;
    node->attributes = (node->attributes & ~CRA_FILTERED) | bit;
    node->record->flRecordAttr = (node->record->flRecordAttr & ~CRA_FILTERED) | bit;
  }
  const EmphasisChanges changed = unselectHidden(c);
  c.relayout();
  WinInvalidateRect(hwnd, nullptr, FALSE);
  notifyEmphasisChanges(hwnd, c, changed);
  return TRUE;
}

// A stable merge sort that compares only two elements it holds, so a
// comparator that contradicts itself yields some order but never reads
// outside the list.
template <class Less>
void mergeSort(std::vector<Node*>& items, Less comesBefore)
{
  std::vector<Node*> buffer(items.size());
  for (size_t width = 1; width < items.size(); width *= 2) {
    for (size_t start = 0; start < items.size(); start += 2 * width) {
      const size_t middle = std::min(start + width, items.size());
      const size_t end = std::min(start + 2 * width, items.size());
      size_t left = start, right = middle, out = start;
      while (left < middle && right < end)
        buffer[out++] = comesBefore(items[right], items[left]) ? items[right++] : items[left++];
      while (left < middle)
        buffer[out++] = items[left++];
      while (right < end)
        buffer[out++] = items[right++];
    }
    items.swap(buffer);
  }
}

MRESULT sortRecords(HWND hwnd, Container& c, PFNCNRCOMPARE compare, void* storage)
{
  if (!compare) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  // Every sibling list is sorted into a new order first; the tree is
  // relinked only when no callback threw, took records out or inserted any.
  const CallbackWalk walk(c);
  struct Sorted {
    Node* parent;
    std::vector<Node*> children;
  };
  std::vector<Sorted> lists;
  auto sortList = [&](Node* parent, Node* head) {
    std::vector<Node*> items;
    for (Node* n = head; n; n = n->next)
      items.push_back(n);
    mergeSort(items, [&](Node* a, Node* b) {
      return !walk.ended() && compare(a->record, b->record, storage) < 0;
    });
    lists.push_back(Sorted{parent, std::move(items)});
  };
  sortList(nullptr, c.first);
  for (Node* node = c.first; node; node = walk.ended() ? nullptr : walkNext(node)) {
    if (node->firstChild)
      sortList(node, node->firstChild);
  }
  if (walk.ended()) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  for (Sorted& list : lists) {
    headOf(c, list.parent) = tailOf(c, list.parent) = nullptr;
    Node* after = nullptr;
    for (Node* n : list.children) {
      n->prev = n->next = nullptr;
      linkAfter(c, list.parent, n, after);
      after = n;
    }
  }
  c.relayout();
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return TRUE;
}

// ---- Views ---------------------------------------------------------------------
//
// Every view is laid out from the window's font (H its line height, A its
// average character width) and the icon size S (the information record's
// slBitmapOrIcon, else the system icon size):
// - the title, with CA_CONTAINERTITLE: a band H + 4 high at the top, 2 more
//   with the separator (a line along its bottom);
// - the scroll bars: the horizontal one SV_CYHSCROLL high along the bottom,
//   the vertical one SV_CXVSCROLL wide along the right; the left window's
//   viewport is the rest;
// - the details view: a heading row H + 4 high at the top of the viewport
//   (CA_DETAILSVIEWTITLES), over which rows never show: the viewport is the
//   rows' part below it; with a split column (pFieldInfoLast) and a split
//   position (xVertSplitbar) not negative, the left window ends at the split
//   position, a bar 2 wide follows and the right window has the rest. Each
//   window lays its visible columns from its own workspace x 0: the first
//   column spans its width + right pad + A, each next one its width + left
//   pad + right pad (left pad 3A/2, right pad 3A - left pad), the last one
//   A - right pad more; a row spans all columns of its window; an icon
//   column (S wide at least) makes the rows max(H, S high) + 2 high; a datum
//   and a heading are placed in their column as its alignment bits ask;
// - rows (text, name, tree and details views): from the top of the viewport
//   (below the heading) down, H + 2 high, max(H, S high) + 2 in the name and
//   tree icon and name views; the text begins at A, after the icon and A in
//   the name view; flowed views start a new column of rows, 2A right of the
//   widest item, when a row would pass the viewport's bottom;
// - the tree: a node of depth d begins at A + d (indent + E), E the expand
//   icon size (slTreeBitmapOrIcon, else H - 2 square; indent cxTreeIndent,
//   else A); nodes with children have their expand icon there, the item
//   follows E + A on; the children of a collapsed node are not shown;
// - the icon view: each top-level record at its icon position (workspace
//   coordinates = window coordinates unscrolled), the icon H above it, the
//   text under the icon, centred on it; CM_ARRANGE places them in a grid of
//   cells max(S + 4A, the widest text + A) wide and S + H + A high from the
//   viewport's top-left, each icon in the middle of its cell's width, so
//   that no two texts meet; a window with no room yet arranges when it
//   first has some.
// Only top-level records are shown outside the tree view; filtered records
// are never shown. Window coordinates are workspace ones moved by the
// window's scroll amounts (x - scroll x, y + scroll y).

struct Metrics {
  LONG H = 0;
  LONG A = 0;
  LONG descender = 0;
  SIZEL icon{};
};

struct Item {
  Node* node = nullptr;
  int depth = 0;
  ULONG serial = 0;  // the node's when laid out: see placeOf
  RECTL icon{};    // empty in the text and details views
  RECTL text{};
  RECTL expand{};  // a tree node with children only
  LONG rowBottom = 0, rowTop = 0;  // the item's row (the views with rows)
};

struct ColumnSpan {
  PFIELDINFO field;
  LONG left, right;  // workspace x of the window
  LONG width;        // the display width
};

// A column of rows: a flowed view has several side by side, the other
// views with rows one.
struct Flow {
  size_t first = 0;  // its first item
  LONG left = 0, right = 0;
};

// What the layout was made for besides the container's own state: when
// one of these changes, it is made again.
struct LayoutKey {
  RECTL window{};
  SIZEL systemIcon{};
  LONG vScroll = 0, hScroll = 0;
  bool operator==(const LayoutKey& other) const
  {
    return window == other.window && systemIcon.cx == other.systemIcon.cx &&
           systemIcon.cy == other.systemIcon.cy && vScroll == other.vScroll && hScroll == other.hScroll;
  }
};

struct Layout {
  LayoutKey key;
  ULONG stamp = 0;
  Metrics m;
  Widths widths{};
  ULONG view = CV_ICON;  // the view bits of flWindowAttr
  RECTL window{};
  RECTL title{};         // empty without a title
  RECTL viewport[2]{};   // left and right window
  bool split = false;
  RECTL heading{};       // the details view's heading row (full width), above the viewports
  LONG rowHeight = 0;
  LONG rowsTop = 0;
  size_t rowsPerFlow = 0;  // the views with rows
  std::vector<Flow> flows;
  // The tree's expand icons: a node of depth d has its icon at
  // treeLeft + d * treeStep, `expand` in size.
  LONG treeLeft = 0, treeStep = 0;
  SIZEL expand{};
  std::vector<Item> items;
  std::vector<ColumnSpan> columns[2];
  RECTL extent[2]{};  // everything each window lays out, in its workspace
  // The icon view's items by the cells of a grid they meet, to find those
  // that meet a rectangle without looking at every one.
  LONG cellWidth = 1, cellHeight = 1;
  std::unordered_map<std::uint64_t, std::vector<ULONG>> cells;
};

bool isEmpty(const RECTL& r)
{
  return r.xRight <= r.xLeft || r.yTop <= r.yBottom;
}

RECTL unite(const RECTL& a, const RECTL& b)
{
  if (isEmpty(a))
    return b;
  if (isEmpty(b))
    return a;
  return {std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
          std::max(a.yTop, b.yTop)};
}

bool meets(const RECTL& a, const RECTL& b)
{
  return a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
}

RECTL moved(RECTL r, LONG dx, LONG dy)
{
  r.xLeft += dx;
  r.xRight += dx;
  r.yBottom += dy;
  r.yTop += dy;
  return r;
}

// The font's metrics and widths, from one presentation space.
void measureFont(HWND hwnd, Layout& l)
{
  if (HPS hps = WinGetPS(hwnd)) {
    FONTMETRICS metrics{};
    if (GpiQueryFontMetrics(hps, sizeof metrics, &metrics)) {
      l.m.H = metrics.lMaxBaselineExt;
      l.m.A = metrics.lAveCharWidth;
      l.m.descender = metrics.lMaxDescender;
    }
    GpiQueryWidthTable(hps, 0, 256, l.widths.data());
    WinReleasePS(hps);
  }
}

ULONG viewOf(const Container& c)
{
  const ULONG attr = c.info.flWindowAttr;
  if (attr & CV_TREE)
    return CV_TREE;
  for (ULONG view : {CV_DETAIL, CV_ICON, CV_NAME, CV_TEXT}) {
    if (attr & view)
      return view;
  }
  return CV_ICON;
}

bool isShown(const Node* node, bool tree)
{
  if (node->record->flRecordAttr & CRA_FILTERED)
    return false;
  if (!tree)
    return node->parent == nullptr;
  for (const Node* up = node->parent; up; up = up->parent) {
    if (!(up->attributes & CRA_EXPANDED) || (up->record->flRecordAttr & CRA_FILTERED))
      return false;
  }
  return true;
}

// Whether a filter hides the node: it or one of its parents is filtered.
bool isFilteredOut(const Node* node)
{
  for (; node; node = node->parent) {
    if (node->record->flRecordAttr & CRA_FILTERED)
      return true;
  }
  return false;
}

// After a filter: a record it hides is no longer selected, and the cursor
// on one moves to the next record that shows (else the one before it), as
// a desktop's list views do, so that nothing the user cannot see is
// selected, cursored or taken with the selection. A record shown again
// comes back unselected. Answers the records whose emphasis changed.
EmphasisChanges unselectHidden(Container& c)
{
  EmphasisChanges changed;
  const bool tree = viewOf(c) == CV_TREE;
  Node* cursorLost = nullptr;
  Node* shownBefore = nullptr;  // the last record that shows before the cursor's
  Node* shownAfter = nullptr;
  for (Node* node = c.first; node; node = walkNext(node)) {
    const ULONG lose = isFilteredOut(node) ? node->attributes & (CRA_SELECTED | CRA_CURSORED) : 0;
    if (lose) {
      node->attributes &= ~lose;
      node->record->flRecordAttr &= ~lose;
      changed.emplace_back(hold(node), lose);
      if (lose & CRA_CURSORED)
        cursorLost = node;
    } else if (!isShown(node, tree)) {
      continue;
    } else if (!cursorLost) {
      shownBefore = node;
    } else if (!shownAfter) {
      shownAfter = node;
    }
  }
  if (Node* to = shownAfter ? shownAfter : shownBefore; cursorLost && to) {
    to->attributes |= CRA_CURSORED;
    to->record->flRecordAttr |= CRA_CURSORED;
    changed.emplace_back(hold(to), CRA_CURSORED);
  }
  return changed;
}

int depthOf(const Node* node)
{
  int depth = 0;
  for (const Node* up = node->parent; up; up = up->parent)
    ++depth;
  return depth;
}

std::string recordText(const Node* node)
{
  return node->record->pszIcon ? node->record->pszIcon : "";
}

// Whether the width kept for the node's text still holds.
bool widthHolds(const Node& node, ULONG fontStamp)
{
  const char* text = node.record->pszIcon;
  return node.widthStamp == fontStamp && node.measuredText == text &&
         node.measuredLength == (text ? std::strlen(text) : 0);
}

// The width of the node's text, measured again only when the text or the
// font changed since.
LONG textWidthOf(Node& node, const Widths& widths, ULONG fontStamp)
{
  if (!widthHolds(node, fontStamp)) {
    const char* text = node.record->pszIcon;
    node.measuredText = text;
    node.measuredLength = text ? std::strlen(text) : 0;
    node.textWidth = text ? widthIn(widths, text, node.measuredLength) : 0;
    node.widthStamp = fontStamp;
  }
  return node.textWidth;
}

bool hasIconColumn(const Container& c)
{
  return std::any_of(c.columns.begin(), c.columns.end(), [](const FIELDINFO* f) {
    return !(f->flData & CFA_INVISIBLE) && (f->flData & CFA_BITMAPORICON);
  });
}

void layColumns(Container& c, Layout& l)
{
  const LONG A = l.m.A;
  const LONG leftPad = 3 * A / 2, rightPad = 3 * A - leftPad;
  int window = 0;
  for (PFIELDINFO field : c.columns) {
    if (!(field->flData & CFA_INVISIBLE)) {
      auto& list = l.columns[window];
      const LONG width = columnWidth(c, *field, l.widths, l.m.icon);
      const LONG start = list.empty() ? 0 : list.back().right;
      const LONG span = list.empty() ? width + rightPad + A : width + leftPad + rightPad;
      list.push_back({field, start, start + span, width});
    }
    if (l.split && field == c.info.pFieldInfoLast)
      window = 1;
  }
  for (auto& list : l.columns) {
    if (!list.empty())
      list.back().right += A - rightPad;
  }
}

// The frame of the layout: title, viewports, heading, rows and the tree's
// measures.
void layFrame(HWND hwnd, Container& c, Layout& l)
{
  const LONG H = l.m.H, A = l.m.A;
  l.window = l.key.window;
  LONG top = l.window.yTop;
  if (c.info.flWindowAttr & CA_CONTAINERTITLE) {
    const LONG band = H + 4 + ((c.info.flWindowAttr & CA_TITLESEPARATOR) ? 2 : 0);
    l.title = {l.window.xLeft, top - band, l.window.xRight, top};
    top -= band;
  }
  const LONG right = l.window.xRight - l.key.vScroll;
  const LONG bottom = l.window.yBottom + l.key.hScroll;
  l.viewport[0] = {l.window.xLeft, bottom, right, top};
  l.viewport[1] = l.viewport[0];
  l.rowsTop = top;
  if (l.view == CV_DETAIL) {
    if ((c.info.flWindowAttr & CA_DETAILSVIEWTITLES) && !c.columns.empty()) {
      l.heading = {l.window.xLeft, top - H - 4, right, top};
      l.rowsTop -= H + 4;
      l.viewport[0].yTop = l.viewport[1].yTop = l.rowsTop;
    }
    l.split = c.info.pFieldInfoLast && c.info.xVertSplitbar >= 0 &&
              columnIndex(c, static_cast<const FIELDINFO*>(c.info.pFieldInfoLast)) < c.columns.size();
    if (l.split) {
      l.viewport[0].xRight = std::min(right, l.window.xLeft + c.info.xVertSplitbar);
      l.viewport[1].xLeft = std::min(right, l.viewport[0].xRight + 2);
    }
    layColumns(c, l);
  }
  const bool tree = l.view == CV_TREE;
  const bool withIcon = l.view == CV_NAME || (tree && (c.info.flWindowAttr & (CV_ICON | CV_NAME))) ||
                        (l.view == CV_DETAIL && hasIconColumn(c));
  l.rowHeight = (withIcon ? std::max(H, l.m.icon.cy) : H) + 2;
  l.expand = c.info.slTreeBitmapOrIcon;
  if (l.expand.cx <= 0 || l.expand.cy <= 0)
    l.expand = {std::max<LONG>(H - 2, 1), std::max<LONG>(H - 2, 1)};
  const LONG indent = c.info.cxTreeIndent > 0 ? c.info.cxTreeIndent : A;
  l.treeLeft = l.window.xLeft + A;
  l.treeStep = indent + l.expand.cx;
  (void)hwnd;
}

std::uint64_t cellKey(LONG column, LONG row)
{
  return (static_cast<std::uint64_t>(static_cast<ULONG>(column)) << 32) | static_cast<ULONG>(row);
}

// Calls f(column, row) for every grid cell the rectangle meets.
template <class F>
void forCells(const Layout& l, const RECTL& r, F f)
{
  auto cellOf = [](LONG v, LONG size) { return v >= 0 ? v / size : -((-v + size - 1) / size); };
  const LONG left = cellOf(r.xLeft, l.cellWidth), right = cellOf(r.xRight - 1, l.cellWidth);
  const LONG low = cellOf(r.yBottom, l.cellHeight), high = cellOf(r.yTop - 1, l.cellHeight);
  for (LONG row = low; row <= high; ++row)
    for (LONG column = left; column <= right; ++column)
      f(column, row);
}

void layIcons(Container& c, Layout& l, const std::vector<Node*>& shown)
{
  const LONG H = l.m.H;
  l.cellWidth = std::max<LONG>(l.m.icon.cx + 4 * l.m.A, 8);
  l.cellHeight = std::max<LONG>(l.m.icon.cy + H + l.m.A, 8);
  l.items.reserve(shown.size());
  for (Node* node : shown) {
    Item item;
    item.node = node;
    item.serial = node->serial;
    const LONG tw = textWidthOf(*node, l.widths, c.fontStamp);
    const POINTL p = node->icon;
    item.icon = {p.x, p.y + H, p.x + l.m.icon.cx, p.y + H + l.m.icon.cy};
    const LONG textLeft = p.x + (l.m.icon.cx - tw) / 2;
    item.text = {textLeft, p.y, textLeft + tw, p.y + H};
    l.items.push_back(item);
  }
  for (ULONG i = 0; i < l.items.size(); ++i) {
    const Item& item = l.items[i];
    const RECTL box = unite(item.icon, item.text);
    if (isEmpty(box))
      continue;
    forCells(l, box, [&](LONG column, LONG row) { l.cells[cellKey(column, row)].push_back(i); });
  }
}

void layRows(Container& c, Layout& l, const std::vector<Node*>& shown)
{
  const bool tree = l.view == CV_TREE;
  const bool withIcon = l.view == CV_NAME || (tree && (c.info.flWindowAttr & (CV_ICON | CV_NAME)));
  const bool flowed = (c.info.flWindowAttr & CV_FLOW) && (l.view == CV_TEXT || l.view == CV_NAME);
  const LONG A = l.m.A, bottom = l.viewport[0].yBottom;
  // A flowed view starts a new column when a row would pass the bottom
  // (but never before its first row).
  l.rowsPerFlow = shown.size();
  if (flowed)
    l.rowsPerFlow = static_cast<size_t>(std::max<LONG>(1, (l.rowsTop - bottom) / std::max<LONG>(l.rowHeight, 1)));
  l.items.reserve(shown.size());
  LONG columnLeft = l.window.xLeft, widest = 0;
  size_t row = 0;
  for (Node* node : shown) {
    Item item;
    item.node = node;
    item.serial = node->serial;
    if (row == l.rowsPerFlow && l.rowsPerFlow > 0) {
      l.flows.back().right = columnLeft + widest;
      columnLeft += widest + 2 * A;
      widest = 0;
      row = 0;
    }
    if (row == 0)
      l.flows.push_back({l.items.size(), columnLeft, columnLeft});
    const LONG rowTop = l.rowsTop - static_cast<LONG>(row) * l.rowHeight;
    const LONG rowBottom = rowTop - l.rowHeight;
    item.rowBottom = rowBottom;
    item.rowTop = rowTop;
    if (l.view == CV_DETAIL) {
      const LONG end = l.columns[0].empty() ? 0 : l.columns[0].back().right;
      item.text = {0, rowBottom, end, rowTop};
    } else {
      LONG x = columnLeft + A;
      if (tree) {
        item.depth = depthOf(node);
        x += item.depth * l.treeStep;
        if (node->firstChild) {
          const LONG y = rowBottom + (l.rowHeight - l.expand.cy) / 2;
          item.expand = {x, y, x + l.expand.cx, y + l.expand.cy};
        }
        x += l.expand.cx + A;
      }
      if (withIcon) {
        const LONG y = rowBottom + (l.rowHeight - l.m.icon.cy) / 2;
        item.icon = {x, y, x + l.m.icon.cx, y + l.m.icon.cy};
        x += l.m.icon.cx + A;
      }
      const LONG tw = textWidthOf(*node, l.widths, c.fontStamp);
      item.text = {x, rowBottom + 1, x + tw, rowTop - 1};
      widest = std::max(widest, item.text.xRight - columnLeft);
    }
    l.items.push_back(item);
    ++row;
  }
  if (!l.flows.empty())
    l.flows.back().right = columnLeft + widest;
}

// The bounds of everything a window lays out, in workspace coordinates.
RECTL extentOfItems(const Layout& l, int window)
{
  RECTL all{};
  if (l.view == CV_DETAIL) {
    const auto& cols = l.columns[window];
    if (!cols.empty() && !l.items.empty())
      all = {cols.front().left, l.items.back().text.yBottom, cols.back().right, l.items.front().text.yTop};
    return all;
  }
  if (l.view != CV_ICON) {
    // Rows: the flows side by side, each from the top row down.
    for (const Flow& flow : l.flows) {
      const size_t end = std::min(l.items.size(), flow.first + l.rowsPerFlow);
      for (size_t i = flow.first; i < end; ++i) {
        const Item& item = l.items[i];
        all = unite(all, unite(item.icon, unite(item.text, item.expand)));
      }
    }
    return all;
  }
  for (const Item& item : l.items)
    all = unite(all, unite(item.icon, item.text));
  return all;
}

std::shared_ptr<const Layout> makeLayout(HWND hwnd, Container& c, const LayoutKey& key)
{
  auto l = std::make_shared<Layout>();
  l->key = key;
  l->stamp = ++c.layoutStamp;
  measureFont(hwnd, *l);
  l->m.icon = iconSizeOf(c);
  if (c.layout && (c.layout->m.H != l->m.H || c.layout->m.A != l->m.A || c.layout->widths != l->widths))
    ++c.fontStamp;  // another font: every text is measured again
  l->view = viewOf(c);
  layFrame(hwnd, c, *l);
  const bool tree = l->view == CV_TREE;
  std::vector<Node*> shown;
  shown.reserve(c.nodes.size());
  if (l->view == CV_ICON) {
    for (Node* node = c.zBottom; node; node = node->zAbove)
      if (isShown(node, false))
        shown.push_back(node);
    layIcons(c, *l, shown);
  } else {
    for (Node* node = c.first; node; node = walkNext(node))
      if (isShown(node, tree))
        shown.push_back(node);
    layRows(c, *l, shown);
  }
  for (ULONG i = 0; i < l->items.size(); ++i) {
    l->items[i].node->layoutStamp = l->stamp;
    l->items[i].node->item = i;
  }
  for (int w = 0; w < 2; ++w)
    l->extent[w] = extentOfItems(*l, w);
  return l;
}

MRESULT arrange(HWND hwnd, Container& c);

// How far a split window's workspace may be scrolled, in one direction:
// from `low` to `high`, so that no scroll shows less than the workspace
// leaves room for, and the origin (0) always among them. The vertical
// scroll is the left window's and serves both.
struct ScrollRange {
  LONG low = 0, high = 0;
};

ScrollRange scrollRange(const Layout& l, int window, ULONG direction)
{
  const RECTL all = l.extent[window];
  const RECTL vp = l.viewport[window];
  if (isEmpty(all))
    return {};
  if (direction == CMA_VERTICAL)
    return {std::min<LONG>(0, vp.yTop - all.yTop), std::max<LONG>(0, vp.yBottom - all.yBottom)};
  return {std::min<LONG>(0, all.xLeft), std::max<LONG>(0, all.xRight - (vp.xRight - vp.xLeft))};
}

// After any change of the layout (a view switched, records removed,
// filtered or inserted, another size): the scroll stays within what the
// workspace now holds, so what is left shows, from the top when it fits.
void keepOriginInside(HWND hwnd, Container& c, const Layout& l)
{
  bool moved = false;
  auto keep = [&](LONG& scroll, const ScrollRange& range) {
    const LONG inside = std::clamp(scroll, range.low, range.high);
    moved |= inside != scroll;
    scroll = inside;
  };
  keep(c.scrollY, scrollRange(l, 0, CMA_VERTICAL));
  for (int w = 0; w < 2; ++w)
    keep(c.scrollX[w], w == 0 || l.split ? scrollRange(l, w, CMA_HORIZONTAL) : ScrollRange{});
  if (moved)
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

// The container's layout, made again when anything it depends on changed.
// Callers hold the answer: a message sent meanwhile may make a new one.
std::shared_ptr<const Layout> layoutOf(HWND hwnd, Container& c)
{
  LayoutKey key;
  WinQueryWindowRect(hwnd, &key.window);
  key.systemIcon = systemIconSize();
  key.vScroll = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  key.hScroll = WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  if (!c.layoutStale && c.layout && c.layout->key == key)
    return c.layout;
  c.layoutStale = false;
  c.layout = makeLayout(hwnd, c, key);
  keepOriginInside(hwnd, c, *c.layout);
  if (c.arrangePending) {
    const RECTL vp = c.layout->viewport[0];
    if (vp.xRight > vp.xLeft && vp.yTop > vp.yBottom) {
      c.arrangePending = false;
      arrange(hwnd, c);
      return layoutOf(hwnd, c);
    }
  }
  return c.layout;
}

// The workspace-to-window move of a split window.
POINTL scrollOf(const Container& c, const Layout& l, int window)
{
  const LONG dx = l.viewport[window].xLeft - c.scrollX[window];
  return {dx, c.scrollY};
}

// The item's node as the layout found it. A caller that holds a layout
// while the owner hears of one item after another asks stillPlaced of it.
PlacedNode placeOf(const Item& item)
{
  return {item.node, item.serial};
}

// The record of the item, to be found again wherever it goes; none once
// the item's node holds another insertion than the layout found there.
HeldNode heldOf(const Item& item)
{
  return item.node->serial == item.serial ? hold(item.node) : HeldNode{};
}

// The node's item in the layout; null when the layout does not show it.
const Item* itemOf(const Layout& l, const Node* node)
{
  if (!node || node->layoutStamp != l.stamp || node->item >= l.items.size())
    return nullptr;
  return &l.items[node->item];
}

// A rectangle of a split window's coordinates in its workspace.
RECTL toWorkspace(const Container& c, const Layout& l, int window, const RECTL& r)
{
  const POINTL by = scrollOf(c, l, window);
  return moved(r, -by.x, -by.y);
}

// Calls f with the index of every item that may meet the rectangle
// (workspace coordinates), in item order, at most once each; callers test
// the exact geometry. In the details view the rows meeting it in height.
template <class F>
void forItemsMeeting(const Layout& l, const RECTL& ws, F f)
{
  if (isEmpty(ws) || l.items.empty())
    return;
  if (l.view == CV_ICON) {
    // A rectangle of more cells than there are items (a query's, say) is
    // looked at item by item.
    const auto cellsAcross = (static_cast<long long>(ws.xRight) - ws.xLeft) / l.cellWidth + 2;
    const auto cellsUp = (static_cast<long long>(ws.yTop) - ws.yBottom) / l.cellHeight + 2;
    if (cellsAcross * cellsUp > static_cast<long long>(l.items.size())) {
      for (size_t i = 0; i < l.items.size(); ++i)
        f(i);
      return;
    }
    std::vector<ULONG> found;
    forCells(l, ws, [&](LONG column, LONG row) {
      const auto cell = l.cells.find(cellKey(column, row));
      if (cell != l.cells.end())
        found.insert(found.end(), cell->second.begin(), cell->second.end());
    });
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (ULONG i : found)
      f(static_cast<size_t>(i));
    return;
  }
  const long long h = std::max<LONG>(l.rowHeight, 1);
  // One row more on either side: the division rounds towards zero.
  const long long firstRow = std::max<long long>(0, (static_cast<long long>(l.rowsTop) - ws.yTop) / h - 1);
  const long long lastRow = (static_cast<long long>(l.rowsTop) - ws.yBottom) / h + 1;
  if (lastRow < firstRow)
    return;
  const auto rows = static_cast<long long>(l.items.size());
  for (const Flow& flow : l.flows) {
    if (l.view != CV_DETAIL && (flow.right < ws.xLeft || flow.left >= ws.xRight))
      continue;
    const size_t end = std::min(l.items.size(), flow.first + l.rowsPerFlow);
    const size_t from = flow.first + static_cast<size_t>(std::min(firstRow, rows));
    const size_t to = std::min(end, flow.first + static_cast<size_t>(std::min(lastRow + 1, rows)));
    for (size_t i = from; i < to; ++i)
      f(i);
  }
}

// An item's rectangle in window coordinates: the whole row of the window
// in the details view, else the extent asked for.
RECTL itemRect(const Container& c, const Layout& l, const Item& item, int window, ULONG extent)
{
  if (l.view == CV_DETAIL) {
    const auto& cols = l.columns[window];
    const POINTL by = scrollOf(c, l, window);
    const RECTL row{cols.empty() ? 0 : cols.front().left, item.text.yBottom,
                    cols.empty() ? 0 : cols.back().right, item.text.yTop};
    return moved(row, by.x, by.y);
  }
  RECTL r{};
  if (extent & CMA_ICON)
    r = unite(r, item.icon);
  if (extent & CMA_TEXT)
    r = unite(r, item.text);
  if (!(extent & (CMA_ICON | CMA_TEXT)) || (isEmpty(r) && !(extent & CMA_TEXT)))
    r = unite(item.icon, item.text);
  const POINTL by = scrollOf(c, l, 0);
  return moved(r, by.x, by.y);
}

// Whether items show at a height of the window: rows scroll out of sight
// under the title and the details view's headings, which are drawn over
// them.
bool showsItemsAt(const Layout& l, LONG y)
{
  return y < l.rowsTop;
}

// The last item drawn under a point of the window (window coordinates),
// and the split window it is in; l.items.size() for the background.
size_t itemUnder(const Container& c, const Layout& l, POINTL p, int* in = nullptr)
{
  const RECTL point{p.x, p.y, p.x + 1, p.y + 1};
  size_t under = l.items.size();
  if (!showsItemsAt(l, p.y))
    return under;
  for (int window = 0; window < (l.split ? 2 : 1); ++window) {
    forItemsMeeting(l, toWorkspace(c, l, window, point), [&](size_t i) {
      if ((under == l.items.size() || i > under) && meets(point, itemRect(c, l, l.items[i], window, 0))) {
        under = i;
        if (in)
          *in = window;
      }
    });
  }
  return under;
}

MRESULT queryRecordRect(HWND hwnd, Container& c, RECTL* answer, const QUERYRECORDRECT* query)
{
  if (!answer || !query || query->cb < sizeof(QUERYRECORDRECT) || !c.find(query->pRecord)) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  const auto held = layoutOf(hwnd, c);
  const Layout& l = *held;
  *answer = RECTL{};
  if (const Item* item = itemOf(l, c.find(query->pRecord)))
    *answer = itemRect(c, l, *item, (query->fRightSplitWindow && l.split) ? 1 : 0, query->fsExtent);
  return TRUE;
}

// ---- In-place editing: what an edit data block names --------------------------

// The area and text pointer of the block's title, heading, details datum or
// record text; nothing when it names none shown here. `readOnly` tells
// whether the user may change it.
std::optional<EditTarget> editTarget(HWND hwnd, Container& c, const CNREDITDATA& block, bool& readOnly)
{
  const auto held = layoutOf(hwnd, c);
  const Layout& l = *held;
  const ULONG id = block.id;
  if (id == CNRID_TITLE) {
    readOnly = c.info.flWindowAttr & CA_TITLEREADONLY;
    if (isEmpty(l.title))
      return std::nullopt;
    return EditTarget{.area = l.title, .text = &c.info.pszCnrTitle};
  }
  Node* node = c.find(block.pRecord);
  const Item* item = node ? itemOf(l, node) : nullptr;
  const bool heading = id == CNRID_LEFTHEADING || id == CNRID_RIGHTHEADING;
  if (heading || id == CNRID_LEFTDETAILS || id == CNRID_RIGHTDETAILS) {
    const PFIELDINFO field = block.pFieldInfo;
    if (l.view != CV_DETAIL || !field)
      return std::nullopt;
    for (int w = 0; w < 2; ++w) {
      for (const ColumnSpan& col : l.columns[w]) {
        if (col.field != field)
          continue;
        const POINTL by = scrollOf(c, l, w);
        const LONG left = col.left + by.x, right = col.right + by.x;
        const ULONG columnSerial = c.columnSerials[columnIndex(c, field)];
        if (heading) {
          readOnly = field->flTitle & CFA_FITITLEREADONLY;
          if (isEmpty(l.heading) || !(field->flTitle & CFA_STRING))
            return std::nullopt;
          return EditTarget{.area = {left, l.heading.yBottom, right, l.heading.yTop},
                            .text = reinterpret_cast<PSZ*>(&field->pTitleData),
                            .column = field,
                            .columnSerial = columnSerial};
        }
        if (!item || !(field->flData & CFA_STRING) || !wordOf<PSZ>(block.pRecord, field->offStruct))
          return std::nullopt;
        readOnly = (field->flData & CFA_FIREADONLY) || (node->attributes & CRA_RECORDREADONLY);
        return EditTarget{.area = {left, item->text.yBottom + by.y, right, item->text.yTop + by.y},
                          .shownIn = l.viewport[w],
                          .text = reinterpret_cast<PSZ*>(reinterpret_cast<char*>(block.pRecord) + field->offStruct),
                          .record = block.pRecord,
                          .serial = node->identity,
                          .column = field,
                          .columnSerial = columnSerial};
      }
    }
    return std::nullopt;
  }
  if (id != WinQueryWindowUShort(hwnd, QWS_ID) || l.view == CV_DETAIL || !item)
    return std::nullopt;
  readOnly = node->attributes & CRA_RECORDREADONLY;
  // Room for a few characters more than an empty or short text takes.
  RECTL area = itemRect(c, l, *item, 0, CMA_TEXT);
  area.xRight = std::max(area.xRight, area.xLeft + 8 * l.m.A);
  return EditTarget{.area = area,
                    .shownIn = l.viewport[0],
                    .text = &block.pRecord->pszIcon,
                    .record = block.pRecord,
                    .serial = node->identity};
}

// What the block names, when the user may change it and, with `found`
// given, it is what was found there before: the same record and column,
// wherever they are now. Else nothing, with the error that says why.
std::optional<EditTarget> editableTarget(HWND hwnd, Container& c, const CNREDITDATA& block,
                                         const EditTarget* found = nullptr)
{
  bool readOnly = false;
  auto target = block.cb >= sizeof(CNREDITDATA) && block.hwndCnr == hwnd ? editTarget(hwnd, c, block, readOnly)
                                                                           : std::nullopt;
  if (target && found && (target->serial != found->serial || target->columnSerial != found->columnSerial))
    target.reset();
  if (!target) {
    fail(PMERR_INVALID_PARAMETER);
    return std::nullopt;
  }
  if (readOnly || (styleOf(hwnd) & CCS_READONLY)) {
    fail(PMERR_TEXT_READONLY);
    return std::nullopt;
  }
  return target;
}

MRESULT openEdit(HWND hwnd, Container& c, const CNREDITDATA* block)
{
  if (!block)
    return refuse(0, PMERR_INVALID_PARAMETER);
  const CNREDITDATA request = *block;  // as the caller asked, whatever the owner writes into it meanwhile
  const auto found = editableTarget(hwnd, c, request);
  if (!found || !isContainerEditOpen(hwnd))
    return found ? openContainerEdit(hwnd, request, *found) : 0;
  // The open edit ends first. Its owner hears of the end and may take out
  // or free what the new edit is for, and insert others that the allocator
  // gives the same addresses: the edit opens only on what was found.
  closeContainerEdit(hwnd);
  if (c.destroyed)
    return 0;
  const auto target = editableTarget(hwnd, c, request, &*found);
  return target ? openContainerEdit(hwnd, request, *target) : 0;
}

}  // namespace

EditTarget heldPartOf(HWND hwnd, const EditTarget& target)
{
  const std::shared_ptr<Container> c = containerOf(hwnd);
  if (!c || c->destroyed)
    return {};
  EditTarget held = target;
  if (target.record && !stillHeld(*c, HeldNode{target.record, target.serial}))
    held.record = nullptr;
  if (target.column && heldIndex(*c, HeldColumn{target.column, target.columnSerial}) == c->columns.size())
    held.column = nullptr;
  if (held.record != target.record || held.column != target.column)
    held.text = nullptr;
  return held;
}

namespace {

MRESULT queryViewport(HWND hwnd, Container& c, RECTL* answer, ULONG indicator, bool right)
{
  if (!answer || (indicator != CMA_WINDOW && indicator != CMA_WORKSPACE)) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  const auto held = layoutOf(hwnd, c);
  const Layout& l = *held;
  const int window = right && l.split ? 1 : 0;
  RECTL vp = l.viewport[window];
  const bool old = WinQueryVersion(0) <= 20;
  if (indicator == CMA_WINDOW) {
    *answer = old ? moved(vp, 0, -WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL)) : vp;
    return TRUE;
  }
  const POINTL by = scrollOf(c, l, window);
  RECTL ws = moved(vp, -by.x, -by.y);
  if (old) {
    // The older window system answered the origin negated, the right
    // window's also moved by that window's left edge.
    const LONG x = (window ? vp.xLeft : 0) - ws.xLeft, y = -ws.yBottom;
    ws = moved(ws, x - ws.xLeft, y - ws.yBottom);
  }
  *answer = ws;
  return TRUE;
}

MRESULT recordFromRect(HWND hwnd, Container& c, MPARAM after, const QUERYRECFROMRECT* query)
{
  const MRESULT refused = static_cast<MRESULT>(-1);
  if (!query || query->cb < sizeof(QUERYRECFROMRECT)) {
    fail(PMERR_INVALID_PARAMETER);
    return refused;
  }
  const auto held = layoutOf(hwnd, c);
  const Layout& l = *held;
  size_t at = 0;
  if (after != CMA_FIRST) {
    Node* from = c.find(reinterpret_cast<PMINIRECORDCORE>(after));
    if (!from) {
      fail(PMERR_INVALID_PARAMETER);
      return refused;
    }
    const Item* item = itemOf(l, from);
    if (!item)
      return 0;
    at = static_cast<size_t>(item - l.items.data()) + 1;
  }
  RECTL search = query->rect;
  if (l.view == CV_DETAIL)
    search = moved(search, 0, WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL));
  search.yTop = std::min(search.yTop, l.rowsTop);  // nothing is found where nothing shows
  // The first item from `at` on that meets the rectangle in either window.
  size_t found = l.items.size();
  for (int window = 0; window < (l.split ? 2 : 1); ++window) {
    forItemsMeeting(l, toWorkspace(c, l, window, search), [&](size_t i) {
      if (i >= at && i < found && meets(search, itemRect(c, l, l.items[i], window, 0)))
        found = i;
    });
  }
  return found < l.items.size() ? reinterpret_cast<MRESULT>(l.items[found].node->record) : 0;
}

// The icon view's grid: as many cells a row as the viewport takes, each
// wide enough for the widest text, and each icon in the middle of its
// cell, so that its text, centred under it, starts inside the cell. In a window with no room yet, the arrangement waits until it has.
MRESULT arrange(HWND hwnd, Container& c)
{
  const auto held = layoutOf(hwnd, c);
  const Layout& l = *held;
  const LONG A = l.m.A;
  const RECTL vp = l.viewport[0];
  if (vp.xRight <= vp.xLeft || vp.yTop <= vp.yBottom) {
    c.arrangePending = true;
    return TRUE;
  }
  LONG widest = 0;
  for (Node* node = c.first; node; node = node->next) {
    if (!(node->record->flRecordAttr & CRA_FILTERED))
      widest = std::max(widest, textWidthOf(*node, l.widths, c.fontStamp));
  }
  // Texts at least A apart, icons at least 4A.
  const LONG cellWidth = std::max(l.m.icon.cx + 4 * A, widest + A);
  const LONG cellHeight = l.m.icon.cy + l.m.H + A;
  const LONG iconLeft = (cellWidth - l.m.icon.cx) / 2;
  const LONG perRow = std::max<LONG>(1, (vp.xRight - vp.xLeft) / std::max<LONG>(cellWidth, 1));
  LONG index = 0;
  for (Node* node = c.first; node; node = node->next) {
    if (node->record->flRecordAttr & CRA_FILTERED)
      continue;
    const LONG col = index % perRow, row = index / perRow;
    node->icon = {vp.xLeft + col * cellWidth + iconLeft, vp.yTop - (row + 1) * cellHeight};
    node->record->ptlIcon = node->icon;
    ++index;
  }
  c.arrangePending = false;
  c.relayout();
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return TRUE;
}

void notifyScroll(HWND hwnd, LONG amount, ULONG flags)
{
  NOTIFYSCROLL notify{hwnd, amount, flags};
  notifyOwner(hwnd, CN_SCROLL, &notify);
}

// Scrolls within the workspace (scrollRange): never past its far edge,
// nor back past its near one (or the origin, whichever is further).
// A vertical scroll that ends at the top or the bottom asks for more records
// (CN_QUERYDELTA) with the edge's flag, or with `homeOrEnd` when given.
void noticeDelta(HWND hwnd, const Container& c, ULONG edge);

MRESULT scrollWindow(HWND hwnd, Container& c, ULONG direction, LONG amount, int window, ULONG flags,
                     ULONG homeOrEnd = 0)
{
  ULONG edge = 0;
  const auto held = layoutOf(hwnd, c);  // the scroll is inside the range now
  const Layout& l = *held;
  const int w = window && l.split ? 1 : 0;
  const ScrollRange range = scrollRange(l, direction == CMA_VERTICAL ? 0 : w, direction);
  LONG& scroll = direction == CMA_VERTICAL ? c.scrollY : c.scrollX[w];
  const LONG target = std::clamp(scroll + amount, range.low, range.high);
  const LONG moved = target - scroll;
  scroll = target;
  const bool atEdge = (amount < 0 && target <= range.low) || (amount > 0 && target >= range.high);
  if (direction == CMA_VERTICAL && atEdge)
    edge = homeOrEnd ? homeOrEnd : amount < 0 ? CMA_DELTATOP : CMA_DELTABOT;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  notifyScroll(hwnd, moved, flags);
  noticeDelta(hwnd, c, edge);
  return TRUE;
}


MRESULT expandTree(HWND hwnd, Container& c, PMINIRECORDCORE record, bool expand)
{
  std::vector<HeldNode> nodes;
  if (record) {
    Node* node = c.find(record);
    if (!node) {
      fail(PMERR_INVALID_PARAMETER);
      return 0;
    }
    nodes.push_back(hold(node));
  } else {
    for (Node* node = c.first; node; node = walkNext(node))
      if (node->firstChild)
        nodes.push_back(hold(node));
  }
  const ULONG on = expand ? CRA_EXPANDED : CRA_COLLAPSED, off = expand ? CRA_COLLAPSED : CRA_EXPANDED;
  for (const HeldNode& held : nodes) {
    Node* node = c.find(held.record);
    node->attributes = (node->attributes & ~off) | on;
    node->record->flRecordAttr = (node->record->flRecordAttr & ~off) | on;
  }
  c.relayout();
  WinInvalidateRect(hwnd, nullptr, FALSE);
  // A tree filled as it opens removes and adds children as it hears of
  // their parents: the later notices name only the records still there.
  for (const HeldNode& held : nodes) {
    if (Node* node = stillHeld(c, held))
      notifyOwner(hwnd, expand ? CN_EXPANDTREE : CN_COLLAPSETREE, node->record);
  }
  return TRUE;
}


// ---- The user ------------------------------------------------------------------

// Sets or clears one emphasis bit of an item's node, unless the owner has
// removed its record since the item was found.
void emphasize(HWND hwnd, Container& c, const Item& item, ULONG bit, bool on)
{
  Node* node = stillPlaced(c, placeOf(item));
  if (node && ((node->attributes & bit) != 0) != on)
    setRecordEmphasis(hwnd, c, node->record, (on ? 1u : 0u) | (bit << 16));
}

// The index of the cursored item among those shown; items.size() for none.
size_t cursoredItem(const Layout& l)
{
  for (size_t i = 0; i < l.items.size(); ++i)
    if (l.items[i].node->attributes & CRA_CURSORED)
      return i;
  return l.items.size();
}

// A click on (or the cursor moved onto) a shown item; shift flags as in
// WM_CHAR. Under the extended selection Shift selects from the anchor to
// the item, and any other pick makes the item the anchor, as in a list
// box: a Shift pick while the anchor is gone or not shown starts from the
// cursored item, which becomes the anchor. Each change is told to the
// owner at once, so every item is looked at again after the last notice.
void pick(HWND hwnd, Container& c, const Layout& l, size_t at, ULONG shift, bool toggle)
{
  const Item& item = l.items[at];
  const ULONG style = styleOf(hwnd);
  const bool extended = style & CCS_EXTENDSEL;
  auto selectOnly = [&](size_t from, size_t to) {
    for (size_t i = 0; i < l.items.size(); ++i)
      emphasize(hwnd, c, l.items[i], CRA_SELECTED, i >= from && i <= to);
  };
  if (style & CCS_MULTIPLESEL) {
    if (toggle)
      emphasize(hwnd, c, item, CRA_SELECTED, !(item.node->attributes & CRA_SELECTED));
  } else if (extended && (shift & KC_SHIFT)) {
    const Item* anchor = itemOf(l, stillHeld(c, c.anchor));
    if (!anchor) {
      const size_t cursored = cursoredItem(l);
      anchor = &l.items[cursored < l.items.size() ? cursored : at];
      c.anchor = heldOf(*anchor);
    }
    const size_t from = static_cast<size_t>(anchor - l.items.data());
    selectOnly(std::min(from, at), std::max(from, at));
  } else {
    if (extended && (shift & KC_CTRL)) {
      if (toggle)
        emphasize(hwnd, c, item, CRA_SELECTED, !(item.node->attributes & CRA_SELECTED));
    } else {
      selectOnly(at, at);
    }
    c.anchor = heldOf(item);
  }
  emphasize(hwnd, c, item, CRA_CURSORED, true);
}

// A scroll bar of the container: one where a window's workspace reaches
// beyond its viewport that way (scrollbars.hpp), in pixels of the
// workspace: the horizontal one of each split window along the bottom, the
// vertical one along the right.
struct ScrollBar {
  Bar bar;
  int window = 0;
};

// The top of the panes: the headings' top in the details view.
LONG topOfPanes(const Layout& l)
{
  return isEmpty(l.heading) ? l.viewport[0].yTop : l.heading.yTop;
}

std::vector<ScrollBar> scrollBarsOf(const Container& c, const Layout& l)
{
  std::vector<ScrollBar> bars;
  const LONG right = l.window.xRight - l.key.vScroll, bottom = l.window.yBottom + l.key.hScroll;
  auto add = [&](const RECTL& strip, bool vertical, LONG before, LONG shown, LONG after, int window) {
    if (!isEmpty(strip) && (before > 0 || after > 0) && before + shown + after > 0)
      bars.push_back({Bar{strip, vertical, {before, shown, after}, true}, window});
  };
  for (int w = 0; w < (l.split ? 2 : 1); ++w) {
    const RECTL shown = toWorkspace(c, l, w, l.viewport[w]);
    const RECTL all = unite(l.extent[w], shown);
    add({l.viewport[w].xLeft, l.window.yBottom, l.viewport[w].xRight, bottom}, false, shown.xLeft - all.xLeft,
        shown.xRight - shown.xLeft, all.xRight - shown.xRight, w);
    if (w == 0)
      add({right, bottom, l.window.xRight, topOfPanes(l)}, true, all.yTop - shown.yTop,
          shown.yTop - shown.yBottom, shown.yBottom - all.yBottom, 0);
  }
  return bars;
}

// Scrolls as the pointer on a scroll bar asks: a line is a row (a
// character's width sideways), a page the viewport; never past the
// workspace (scrollWindow).
void scrollByBar(HWND hwnd, Container& c, const std::optional<BarTracking::Scroll>& scroll)
{
  if (!scroll || c.destroyed)
    return;
  const auto held = layoutOf(hwnd, c);
  const Layout& l = *held;
  const std::vector<ScrollBar> bars = scrollBarsOf(c, l);
  if (scroll->bar >= bars.size())
    return;
  const ScrollBar& bar = bars[scroll->bar];
  const bool vertical = bar.bar.vertical;
  const RECTL vp = l.viewport[bar.window];
  const LONG line = std::max<LONG>(vertical ? l.rowHeight : l.m.A, 1);
  const LONG page = vertical ? vp.yTop - vp.yBottom : vp.xRight - vp.xLeft;
  LONG amount = scroll->before - bar.bar.span.before;
  switch (scroll->part) {
    case BarPart::lineUp: amount = -line; break;
    case BarPart::lineDown: amount = line; break;
    case BarPart::pageUp: amount = -page; break;
    case BarPart::pageDown: amount = page; break;
    default: break;
  }
  if (amount == 0)
    return;
  if (vertical)
    scrollWindow(hwnd, c, CMA_VERTICAL, amount, 0, CMA_VERTICAL);
  else
    scrollWindow(hwnd, c, CMA_HORIZONTAL, amount, bar.window,
                 l.split ? CMA_HORIZONTAL | (bar.window ? CMA_RIGHT : CMA_LEFT) : CMA_HORIZONTAL);
}

template <class F>
void followBars(HWND hwnd, Container& c, F step)
{
  if (!c.barPointer.active() || c.destroyed)
    return;
  const auto held = layoutOf(hwnd, c);
  std::vector<Bar> bars;
  for (const ScrollBar& bar : scrollBarsOf(c, *held))
    bars.push_back(bar.bar);
  scrollByBar(hwnd, c, step(c.barPointer, bars));
}

// Button 1 on a scroll bar: true when it went down on one.
bool pressBars(HWND hwnd, Container& c, POINTL p)
{
  const auto held = layoutOf(hwnd, c);
  std::vector<Bar> bars;
  for (const ScrollBar& bar : scrollBarsOf(c, *held))
    bars.push_back(bar.bar);
  const auto scroll = c.barPointer.press(hwnd, bars, p);
  if (!c.barPointer.active())
    return false;
  scrollByBar(hwnd, c, scroll);
  return true;
}

// The details view's split bar (a split window's coordinates): 2 pixels
// wide between the split windows, from the window's bottom up through the
// headings; the pointer takes it within kSplitGrip pixels on either side.
constexpr LONG kSplitGrip = 2;

bool onSplitBar(const Layout& l, POINTL p)
{
  return l.view == CV_DETAIL && l.split && p.x >= l.viewport[0].xRight - kSplitGrip &&
         p.x < l.viewport[1].xLeft + kSplitGrip && p.y >= l.window.yBottom && p.y < topOfPanes(l);
}

// The split bar follows the pointer (window coordinates), within the
// window's room left of the vertical scroll bar; the split windows lay
// out again.
void moveSplitBar(HWND hwnd, Container& c, POINTL p)
{
  if (!c.splitGrab || c.destroyed)
    return;
  const auto held = layoutOf(hwnd, c);
  const Layout& l = *held;
  if (!l.split)
    return;
  const LONG room = l.window.xRight - l.key.vScroll - l.window.xLeft - 2;
  const LONG position = std::clamp<LONG>(p.x - *c.splitGrab - l.window.xLeft, 0, std::max<LONG>(room, 0));
  if (position == c.info.xVertSplitbar)
    return;
  c.info.xVertSplitbar = position;
  c.relayout();
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

void buttonDown(HWND hwnd, Container& c, MPARAM mp1, MPARAM mp2)
{
  if (!WinIsWindowEnabled(hwnd) || (!c.destroyed && pressBars(hwnd, c, pointOf(mp1))))
    return;
  WinSetFocus(HWND_DESKTOP, hwnd);
  if (c.destroyed)
    return;
  const POINTL p = pointOf(mp1);
  if (const auto held = layoutOf(hwnd, c); onSplitBar(*held, p)) {
    c.splitGrab = p.x - held->viewport[0].xRight;
    return;
  }
  const RECTL point{p.x, p.y, p.x + 1, p.y + 1};
  const auto held = layoutOf(hwnd, c);
  const Layout& l = *held;
  const POINTL by = scrollOf(c, l, 0);
  if (!showsItemsAt(l, p.y))
    return;
  const Item* toggled = nullptr;
  forItemsMeeting(l, toWorkspace(c, l, 0, point), [&](size_t i) {
    const Item& item = l.items[i];
    if (!toggled && !isEmpty(item.expand) && meets(point, moved(item.expand, by.x, by.y)))
      toggled = &item;
  });
  if (toggled) {
    expandTree(hwnd, c, toggled->node->record, !(toggled->node->attributes & CRA_EXPANDED));
    return;
  }
  const size_t at = itemUnder(c, l, p);
  if (at < l.items.size())
    pick(hwnd, c, l, at, (mp2 >> 16) & 0xFFFFu, true);
}

// Moves the cursor to a shown item from the keyboard: it selects the item
// too, but for Ctrl and the multiple selection.
void moveCursor(HWND hwnd, Container& c, const Layout& l, size_t at, ULONG flags)
{
  if ((styleOf(hwnd) & CCS_MULTIPLESEL) || (flags & KC_CTRL))
    emphasize(hwnd, c, l.items[at], CRA_CURSORED, true);
  else
    pick(hwnd, c, l, at, flags & ~KC_CTRL, false);
}

// How far a span from `low` to `high` is to scroll to lie within the
// view's span: its start first when it is longer.
LONG intoView(LONG low, LONG high, LONG viewLow, LONG viewHigh)
{
  if (low < viewLow || high - low > viewHigh - viewLow)
    return low - viewLow;
  return high > viewHigh ? high - viewHigh : 0;
}

// Scrolls so that the node's item shows whole in the viewport (its top
// left first, when it is larger), as far as the workspace goes.
void keepInView(HWND hwnd, Container& c, const HeldNode& held)
{
  const auto layout = layoutOf(hwnd, c);
  const Layout& l = *layout;
  const Item* item = itemOf(l, stillHeld(c, held));
  if (!item)
    return;
  const RECTL r = itemRect(c, l, *item, 0, CMA_ICON | CMA_TEXT);
  const RECTL vp = l.viewport[0];
  // Downward a scroll shows what lies lower: measured from the top.
  const LONG down = intoView(-r.yTop, -r.yBottom, -vp.yTop, -vp.yBottom);
  // A details row spans every column: it scrolls only up and down.
  const LONG right = l.view == CV_DETAIL ? 0 : intoView(r.xLeft, r.xRight, vp.xLeft, vp.xRight);
  if (down)
    scrollWindow(hwnd, c, CMA_VERTICAL, down, 0, CMA_VERTICAL);
  if (right && !c.destroyed)
    scrollWindow(hwnd, c, CMA_HORIZONTAL, right, 0, CMA_HORIZONTAL);
}

// Moves the cursor from the keyboard, and the view after it.
void moveCursorByKey(HWND hwnd, Container& c, const Layout& l, size_t at, ULONG flags)
{
  const HeldNode to = heldOf(l.items[at]);
  moveCursor(hwnd, c, l, at, flags);
  if (!c.destroyed)
    keepInView(hwnd, c, to);
}

// How many items a page key moves the cursor by: as many as the viewport
// shows, at least one.
size_t itemsPerPage(const Layout& l)
{
  const RECTL vp = l.viewport[0];
  const LONG height = vp.yTop - vp.yBottom;
  if (l.view == CV_ICON)
    return static_cast<size_t>(std::max<LONG>(1, (vp.xRight - vp.xLeft) / l.cellWidth) *
                               std::max<LONG>(1, height / l.cellHeight));
  return static_cast<size_t>(std::max<LONG>(1, height / std::max<LONG>(l.rowHeight, 1)));
}

// The item a key moves the cursor to from the cursored one: the next or
// previous (arrows), a page on or back, the first or the last; the first
// while none is cursored.
size_t keyTarget(const Layout& l, ULONG key)
{
  const size_t n = l.items.size(), at = cursoredItem(l);
  if (key == VK_HOME || key == VK_END)
    return key == VK_HOME ? 0 : n - 1;
  if (at == n)
    return 0;
  const size_t step = key == VK_PAGEUP || key == VK_PAGEDOWN ? itemsPerPage(l) : 1;
  const bool forward = key == VK_DOWN || key == VK_RIGHT || key == VK_PAGEDOWN;
  return forward ? std::min(at + step, n - 1) : at - std::min(at, step);
}

// In the tree view Right expands the cursored node and Left collapses it,
// or from a node that shows no children goes to its parent; true when the
// key did so.
bool useTreeKey(HWND hwnd, Container& c, const Layout& l, ULONG flags, ULONG key)
{
  const size_t at = cursoredItem(l);
  if (l.view != CV_TREE || at == l.items.size() || (key != VK_LEFT && key != VK_RIGHT))
    return false;
  const Node* node = l.items[at].node;
  const bool expanded = node->attributes & CRA_EXPANDED;
  if (node->firstChild && expanded == (key == VK_LEFT)) {
    expandTree(hwnd, c, node->record, !expanded);
    return true;
  }
  const Item* parent = key == VK_LEFT ? itemOf(l, node->parent) : nullptr;
  if (!parent)
    return false;
  moveCursorByKey(hwnd, c, l, static_cast<size_t>(parent - l.items.data()), flags);
  return true;
}

// The keys of the cursor: the arrows move it to the next or previous
// item (in the details view Left and Right scroll the columns instead),
// the page keys a page on or back, scrolling by the viewport's height,
// Home and End to the first or last, scrolling to the top or the bottom;
// the view follows the cursor. Shift extends an extended selection
// from its anchor; Space selects the cursored item (Ctrl+Space and Space
// under the multiple selection select or deselect it).
bool useKey(HWND hwnd, Container& c, ULONG flags, ULONG key)
{
  if (flags & KC_KEYUP || !(flags & KC_VIRTUALKEY))
    return false;
  const auto held = layoutOf(hwnd, c);
  const Layout& l = *held;
  const bool none = l.items.empty();
  switch (key) {
    case VK_SPACE:
      if (const size_t at = cursoredItem(l); at < l.items.size())
        pick(hwnd, c, l, at, flags, true);
      return true;
    case VK_PAGEUP:
    case VK_PAGEDOWN: {
      const LONG page = l.viewport[0].yTop - l.viewport[0].yBottom;
      scrollWindow(hwnd, c, CMA_VERTICAL, key == VK_PAGEDOWN ? page : -page, 0, CMA_VERTICAL);
      if (!none && !c.destroyed)
        moveCursorByKey(hwnd, c, l, keyTarget(l, key), flags);
      return true;
    }
    case VK_HOME:
    case VK_END: {
      if (!none)
        moveCursor(hwnd, c, l, keyTarget(l, key), flags);
      const LONG far = std::numeric_limits<LONG>::max() / 2;
      if (!c.destroyed)
        scrollWindow(hwnd, c, CMA_VERTICAL, key == VK_HOME ? -far : far, 0, CMA_VERTICAL,
                     key == VK_HOME ? CMA_DELTAHOME : CMA_DELTAEND);
      return true;
    }
    case VK_LEFT:
    case VK_RIGHT:
      if (l.view == CV_DETAIL) {  // rows go up and down: the columns scroll
        scrollWindow(hwnd, c, CMA_HORIZONTAL, key == VK_RIGHT ? l.m.A : -l.m.A, 0, CMA_HORIZONTAL);
        return true;
      }
      [[fallthrough]];
    case VK_UP:
    case VK_DOWN:
      if (none || useTreeKey(hwnd, c, l, flags, key))
        return true;
      moveCursorByKey(hwnd, c, l, keyTarget(l, key), flags);
      return true;
    default:
      return false;
  }
}

// ---- The user's notices to the owner ----------------------------------------------

PMINIRECORDCORE cursoredRecord(const Container& c)
{
  for (Node* node = c.first; node; node = walkNext(node))
    if (node->attributes & CRA_CURSORED)
      return node->record;
  return nullptr;
}

// The record of the last item drawn under a point of the window, 0 for the
// background.
PMINIRECORDCORE recordUnder(HWND hwnd, Container& c, POINTL p)
{
  const auto held = layoutOf(hwnd, c);
  const Layout& l = *held;
  const size_t at = itemUnder(c, l, p);
  return at < l.items.size() ? l.items[at].node->record : nullptr;
}

void noticeEnter(HWND hwnd, PMINIRECORDCORE record, bool fromKey)
{
  NOTIFYRECORDENTER notify{hwnd, fromKey ? 1u : 0u, record};
  notifyOwner(hwnd, CN_ENTER, &notify);
}

// A scroll that ended at an edge asks for more records when caching is on.
void noticeDelta(HWND hwnd, const Container& c, ULONG edge)
{
  if (!edge || !c.info.cDelta || c.destroyed)
    return;
  NOTIFYDELTA notify{hwnd, edge};
  notifyOwner(hwnd, CN_QUERYDELTA, &notify);
}

// The context-menu key as WinQuerySysValue(SV_CONTEXTMENU) gives it.
bool isContextMenuKey(ULONG flags, ULONG key)
{
  const auto value = static_cast<ULONG>(WinQuerySysValue(HWND_DESKTOP, SV_CONTEXTMENU));
  const ULONG keyFlags = (value >> 16) & 0xFFFFu;
  return (flags & keyFlags & 0x7u) != 0 && (flags & 0xF8u) == (keyFlags & 0xF8u) && key == (value & 0xFFFFu);
}

// Enter opens the cursored record, F1 asks for its help, the context-menu
// key asks for the context menu.
bool noticeKey(HWND hwnd, Container& c, ULONG flags, ULONG key)
{
  if (flags & KC_KEYUP || !(flags & KC_VIRTUALKEY))
    return false;
  if (isContextMenuKey(flags, key)) {
    WinSendMsg(hwnd, WM_CONTEXTMENU, 0, 0x10000);  // raised from the keyboard
    return true;
  }
  switch (key) {
    case VK_ENTER:
    case VK_NEWLINE:
      noticeEnter(hwnd, cursoredRecord(c), true);
      return true;
    case VK_F1:
      notifyOwner(hwnd, CN_HELP, cursoredRecord(c));
      return true;
    default:
      return false;
  }
}

// Button 2 (mp1 the point) or the keyboard (mp2 high word 1: the pointer's
// position when the message was read).
void noticeContextMenu(HWND hwnd, Container& c, MPARAM mp1, MPARAM mp2)
{
  POINTL p = pointOf(mp1);
  if ((mp2 >> 16) & 0xFFFFu) {
    WinQueryMsgPos(0, &p);
    WinMapWindowPoints(HWND_DESKTOP, hwnd, &p, 1);
  }
  notifyOwner(hwnd, CN_CONTEXTMENU, recordUnder(hwnd, c, p));
}

// ---- Drags over and from the container ---------------------------------------------
//
// The drag messages reaching the container become notifications to its
// owner. The DRAGINFO they carry is passed on as it came, never read.

// Where a point of the window is for a drag. In the name, text and details
// views the top and the bottom quarter of a record's row are the places
// between it and its neighbours: a drag after the record before (the first
// position above the first record) or after the record itself.
DragPlace dragPlaceAt(HWND hwnd, Container& c, POINTL p)
{
  const auto held = layoutOf(hwnd, c);
  const Layout& l = *held;
  const bool rows = l.view == CV_NAME || l.view == CV_TEXT || l.view == CV_DETAIL;
  if (!rows) {
    const size_t at = itemUnder(c, l, p);
    return {CN_DRAGOVER, at < l.items.size() ? l.items[at].node->record : nullptr};
  }
  const RECTL point{p.x, p.y, p.x + 1, p.y + 1};
  const LONG edge = std::max<LONG>(1, l.rowHeight / 4);
  if (!showsItemsAt(l, p.y))
    return DragPlace{};
  std::optional<DragPlace> place;
  for (int window = 0; window < (l.split ? 2 : 1) && !place; ++window) {
    forItemsMeeting(l, toWorkspace(c, l, window, point), [&](size_t i) {
      const Item& item = l.items[i];
      const LONG dy = scrollOf(c, l, window).y;
      RECTL row = itemRect(c, l, item, window, 0);
      row.yBottom = item.rowBottom + dy;
      row.yTop = item.rowTop + dy;
      if (place || !meets(point, row))
        return;
      if (p.y >= row.yTop - edge)
        place = DragPlace{CN_DRAGAFTER, i == 0 ? CNRDRAG_FIRSTPOSITION : l.items[i - 1].node->record};
      else if (p.y < row.yBottom + edge)
        place = DragPlace{CN_DRAGAFTER, item.node->record};
      else
        place = DragPlace{CN_DRAGOVER, item.node->record};
    });
  }
  return place.value_or(DragPlace{});
}

// Drag-over, drag-leave, drop and drop help: CN_DRAGOVER or CN_DRAGAFTER
// (the owner's reply is the drag-over reply), CN_DRAGLEAVE, CN_DROP and
// CN_DROPHELP with a CNRDRAGINFO. The drop and the drop help are where the
// last drag-over of their drag was; a drag-leave names no record.
MRESULT noticeDrag(HWND hwnd, Container& c, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  auto* info = reinterpret_cast<DRAGINFO*>(mp1);
  DragPlace place;
  switch (msg) {
    case DM_DRAGOVER: {
      POINTL p = pointOf(mp2);
      WinMapWindowPoints(HWND_DESKTOP, hwnd, &p, 1);
      place = dragPlaceAt(hwnd, c, p);
      c.dragInfo = info;
      c.dragPlace = place;
      Node* over = place.record && place.record != CNRDRAG_FIRSTPOSITION ? c.find(place.record) : nullptr;
      c.dragNode = over ? placed(over) : PlacedNode{};
      break;
    }
    case DM_DRAGLEAVE:
      place.code = CN_DRAGLEAVE;
      break;
    default: {
      PMINIRECORDCORE record = c.dragInfo == info ? c.dragPlace.record : nullptr;
      if (record && record != CNRDRAG_FIRSTPOSITION && !stillPlaced(c, c.dragNode))
        record = nullptr;  // taken out since, though the address may hold a record again
      place = {msg == DM_DROP ? CN_DROP : CN_DROPHELP, record};
    }
  }
  if (msg == DM_DRAGLEAVE || msg == DM_DROP) {
    c.dragInfo = nullptr;
    c.dragPlace = {};
    c.dragNode = {};
  }
  const CNRDRAGINFO notice{info, place.record};
  const MRESULT reply = notifyOwner(hwnd, place.code, &notice);
  return msg == DM_DRAGOVER ? reply : 0;
}

// The drag gesture (mp1 the pointer): CN_INITDRAG with a CNRDRAGINIT whose
// offset is the pointer's in the record's icon, or in its item where the
// view shows no icon.
MRESULT noticeBeginDrag(HWND hwnd, Container& c, MPARAM mp1)
{
  const POINTL p = pointOf(mp1);
  CNRDRAGINIT init{hwnd, nullptr, p.x, p.y, 0, 0};
  const auto held = layoutOf(hwnd, c);
  const Layout& l = *held;
  int window = 0;
  const size_t at = itemUnder(c, l, p, &window);
  if (at < l.items.size()) {
    const RECTL icon = itemRect(c, l, l.items[at], window, CMA_ICON);
    init.pRecord = l.items[at].node->record;
    init.cx = p.x - icon.xLeft;
    init.cy = p.y - icon.yBottom;
  }
  notifyOwner(hwnd, CN_INITDRAG, &init);
  return TRUE;
}

// ---- Owner drawing -----------------------------------------------------------------

// With CA_OWNERDRAW, offers one part of an item to the owner to draw; true
// when the owner drew it.
bool ownerDrew(HWND hwnd, HPS hps, const Container& c, ULONG kind, const Node* node, PFIELDINFO field,
               const RECTL& box)
{
  if (!(c.info.flWindowAttr & CA_OWNERDRAW))
    return false;
  const HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner)
    return false;
  CNRDRAWITEMINFO info{node ? node->record : nullptr, field};
  const ULONG attributes = node ? node->attributes : 0;
  const ULONG emphasis = attributes & (CRA_SELECTED | CRA_TARGET | CRA_CURSORED | CRA_INUSE | CRA_SOURCE);
  OWNERITEM item{hwnd, hps, emphasis, attributes, emphasis, attributes, box, static_cast<LONG>(kind),
                 reinterpret_cast<std::uintptr_t>(&info)};
  return WinSendMsg(owner, WM_DRAWITEM, WinQueryWindowUShort(hwnd, QWS_ID), reinterpret_cast<MPARAM>(&item)) != 0;
}

// With CA_OWNERPAINTBACKGROUND, lets the container's own window (and so its
// handlers) paint the background; true when it did.
bool ownerPaintedBackground(HWND hwnd, HPS hps, const Container& c, const RECTL& area)
{
  if (!(c.info.flWindowAttr & CA_OWNERPAINTBACKGROUND))
    return false;
  OWNERBACKGROUND background{hwnd, hps, area, static_cast<LONG>(WinQueryWindowUShort(hwnd, QWS_ID))};
  return WinSendMsg(hwnd, CM_PAINTBACKGROUND, reinterpret_cast<MPARAM>(&background), 0) != 0;
}

// ---- Picture -------------------------------------------------------------------

ULONG rgbOf(HWND hwnd, ULONG id, LONG system)
{
  return static_cast<ULONG>(presColor(hwnd, id, system)) & 0xFFFFFFu;
}

ULONG systemRgb(LONG system)
{
  return static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, system, 0)) & 0xFFFFFFu;
}

// Where a content `size` wide (or high) goes in a room from `low` to
// `high`, as the column's alignment bits ask: the start.
LONG alignIn(LONG low, LONG high, LONG size, ULONG attributes, bool horizontal)
{
  const ULONG far = horizontal ? CFA_RIGHT : CFA_TOP;
  const ULONG middle = horizontal ? CFA_CENTER : CFA_VCENTER;
  const ULONG near = horizontal ? CFA_LEFT : CFA_BOTTOM;
  if (attributes & far)
    return high - size;
  if ((attributes & middle) || (!horizontal && !(attributes & near)))
    return low + (high - low - size) / 2;
  return low;
}

// Clips what a space draws to a rectangle (the space's coordinates) for
// the scope's life, then gives the space its own clipping back.
class ClipTo {
public:
  ClipTo(HPS hps, const RECTL& area) : hps(hps)
  {
    const HRGN region = GpiCreateRegion(hps, 1, &area);
    if (!region)
      return;
    set = GpiSetClipRegion(hps, region, &previous) != RGN_ERROR;
    if (!set)
      GpiDestroyRegion(hps, region);
  }
  ClipTo(const ClipTo&) = delete;
  ClipTo& operator=(const ClipTo&) = delete;
  ~ClipTo()
  {
    HRGN own = 0;
    if (set && GpiSetClipRegion(hps, previous, &own) != RGN_ERROR && own)
      GpiDestroyRegion(hps, own);
  }

private:
  HPS hps;
  HRGN previous = 0;
  bool set = false;
};

// Paints the items that meet the update rectangle, and what surrounds them.
struct Painter {
  HWND hwnd;
  HPS hps;
  const Container& c;
  const Layout& l;
  RECTL update;  // window coordinates
  ULONG ink = rgbOf(hwnd, PP_FOREGROUNDCOLOR, SYSCLR_WINDOWTEXT);
  ULONG paper = rgbOf(hwnd, PP_BACKGROUNDCOLOR, SYSCLR_WINDOW);
  ULONG frame = rgbOf(hwnd, PP_BORDERCOLOR, SYSCLR_WINDOWFRAME);
  ULONG hiliteInk = rgbOf(hwnd, PP_HILITEFOREGROUNDCOLOR, SYSCLR_HILITEFOREGROUND);
  ULONG hilitePaper = rgbOf(hwnd, PP_HILITEBACKGROUNDCOLOR, SYSCLR_HILITEBACKGROUND);
  ULONG removalsFound = c.removals;
  // The owner took records or columns out, or destroyed the container, as
  // it drew or painted the background: what this paint found may be gone,
  // so it draws and offers nothing more (the removal invalidates what it
  // asks to be painted again).
  mutable bool stopped = false;

  // Offers a part of an item to the owner (ownerDrew); true when nothing
  // more is to be drawn of it. Whatever the owner answers, it may have
  // taken records or columns out as it drew.
  bool offered(ULONG kind, const Node* node, PFIELDINFO field, const RECTL& box) const
  {
    if (stopped)
      return true;
    const bool drew = ownerDrew(hwnd, hps, c, kind, node, field, box);
    return stoppedNow() || drew;
  }
  bool stoppedNow() const
  {
    stopped = stopped || tookOut(c, removalsFound);
    return stopped;
  }

  // Text one line high, vertically as the bits ask (centred by default).
  void text(const RECTL& box, const std::string& s, ULONG rgb, ULONG attributes = 0) const
  {
    const LONG bottom = alignIn(box.yBottom, box.yTop, l.m.H, attributes, false);
    drawTextRgb(hps, {box.xLeft, bottom + l.m.descender}, s.data(), static_cast<LONG>(s.size()), rgb);
  }

  // A record's text on the highlight colours when selected, framed when
  // it holds the cursor.
  void label(const Node& node, const RECTL& box, const std::string& s, ULONG attributes = 0) const
  {
    const bool selected = node.attributes & CRA_SELECTED;
    if (selected)
      fillRgb(hps, box, hilitePaper);
    text(box, s, selected ? hiliteInk : ink, attributes);
    if (node.attributes & CRA_CURSORED)
      drawFrame(hps, box, static_cast<LONG>(frame));
  }

  void icon(const Node& node, const RECTL& box) const
  {
    if (isEmpty(box) || offered(CMA_ICON, &node, nullptr, box))
      return;
    if (node.record->hptrIcon)
      drawImage(hps, node.record->hptrIcon, box, true);
    else
      drawFrame(hps, box, static_cast<LONG>(ink));
  }

  // Whether a later sibling of the node is shown: its line goes on down.
  static bool continues(const Node* node)
  {
    for (const Node* after = node->next; after; after = after->next)
      if (!(after->record->flRecordAttr & CRA_FILTERED))
        return true;
    return false;
  }

  // The tree's lines through one row, so that each row draws its own share
  // and rows painted alone still join up: the line of each ancestor whose
  // later siblings are still to come, the item's own line from its parent
  // (down on when siblings follow) and across to its content, and the line
  // down from its expand icon to its first child.
  void treeLines(const Item& item, POINTL by) const
  {
    if (!(c.info.flWindowAttr & CA_TREELINE))
      return;
    const LONG width = std::max<LONG>(c.info.cxTreeLine, 1);
    const RECTL row{0, item.rowBottom + by.y, 0, item.rowTop + by.y};
    const LONG middle = (row.yBottom + row.yTop) / 2;
    auto lineX = [&](int depth) { return l.treeLeft + depth * l.treeStep + l.expand.cx / 2 + by.x; };
    auto vertical = [&](LONG x, LONG low, LONG high) { fillRgb(hps, {x, low, x + width, high}, frame); };
    if (item.depth > 0) {
      int depth = item.depth - 1;
      for (const Node* up = item.node->parent; up && up->parent; up = up->parent, --depth) {
        if (continues(up))
          vertical(lineX(depth - 1), row.yBottom, row.yTop);
      }
      const LONG x = lineX(item.depth - 1);
      vertical(x, middle, row.yTop);
      if (continues(item.node))
        vertical(x, row.yBottom, middle);
      const LONG right = (isEmpty(item.expand) ? (isEmpty(item.icon) ? item.text.xLeft : item.icon.xLeft)
                                               : item.expand.xLeft) + by.x;
      fillRgb(hps, {x, middle, right, middle + width}, frame);
    }
    if (!isEmpty(item.expand) && (item.node->attributes & CRA_EXPANDED))
      vertical(lineX(item.depth), row.yBottom, item.expand.yBottom + by.y);
  }

  void expandIcon(const Item& item, POINTL by) const
  {
    if (isEmpty(item.expand))
      return;
    const RECTL box = moved(item.expand, by.x, by.y);
    if (offered(CMA_TREEICON, item.node, nullptr, box))
      return;
    const bool expanded = item.node->attributes & CRA_EXPANDED;
    const HPOINTER image = expanded ? c.info.hptrExpanded : c.info.hptrCollapsed;
    if (image) {
      drawImage(hps, image, box, true);
      return;
    }
    drawFrame(hps, box, static_cast<LONG>(ink));
    const LONG mx = (box.xLeft + box.xRight) / 2, my = (box.yBottom + box.yTop) / 2;
    fillRgb(hps, {box.xLeft + 2, my, box.xRight - 2, my + 1}, ink);
    if (!expanded)
      fillRgb(hps, {mx, box.yBottom + 2, mx + 1, box.yTop - 2}, ink);
  }

  // One datum in its cell: text or icon, placed as the column's data
  // bits ask.
  void datum(const Item& item, const ColumnSpan& col, LONG left, const RECTL& row) const
  {
    const FIELDINFO& field = *col.field;
    const RECTL cell{left, row.yBottom, left + col.width, row.yTop};
    if (offered(CMA_DETAILSFIELD, item.node, col.field, cell))
      return;
    if (field.flData & CFA_BITMAPORICON) {
      const auto image = wordOf<HPOINTER>(item.node->record, field.offStruct);
      if (!image || !*image)
        return;
      const LONG x = alignIn(cell.xLeft, cell.xRight, l.m.icon.cx, field.flData, true);
      const LONG y = alignIn(row.yBottom + 1, row.yTop - 1, l.m.icon.cy, field.flData, false);
      drawImage(hps, *image, {x, y, x + l.m.icon.cx, y + l.m.icon.cy}, true);
      return;
    }
    const auto shown = datumText(field, item.node->record);
    if (!shown)
      return;
    const LONG tw = widthIn(l.widths, *shown);
    const LONG x = alignIn(cell.xLeft, cell.xRight, tw, field.flData, true);
    label(*item.node, {x, row.yBottom, x + tw, row.yTop}, *shown, field.flData);
  }

  void heading(const ColumnSpan& col, LONG left) const
  {
    const FIELDINFO& field = *col.field;
    const RECTL cell{left, l.heading.yBottom, left + col.width, l.heading.yTop};
    if ((field.flTitle & CFA_BITMAPORICON) && field.pTitleData) {
      const auto image = static_cast<HPOINTER>(reinterpret_cast<std::uintptr_t>(field.pTitleData));
      const SIZEL size{std::min(l.m.icon.cx, cell.xRight - cell.xLeft), std::min(l.m.icon.cy, l.m.H)};
      const LONG x = alignIn(cell.xLeft, cell.xRight, size.cx, field.flTitle, true);
      const LONG y = alignIn(cell.yBottom, cell.yTop, size.cy, field.flTitle, false);
      drawImage(hps, image, {x, y, x + size.cx, y + size.cy}, true);
    } else if ((field.flTitle & CFA_STRING) && field.pTitleData) {
      const std::string s = static_cast<const char*>(field.pTitleData);
      const LONG tw = widthIn(l.widths, s);
      const LONG x = alignIn(cell.xLeft, cell.xRight, tw, field.flTitle, true);
      text({x, cell.yBottom, x + tw, cell.yTop}, s, ink, field.flTitle);
    }
  }

  // Where a column's content starts in a split window's coordinates.
  LONG contentLeft(const ColumnSpan& col, int window, POINTL by) const
  {
    const LONG A = l.m.A, leftPad = 3 * A / 2;
    return col.left + by.x + (&col == &l.columns[window].front() ? A : leftPad);
  }

  // The data of a split window's rows. The rows scroll under the headings,
  // which stay put: nothing of a row is drawn above the headings' bottom,
  // nor past its split window's sides into the split bar or the other
  // window.
  void detailRows(int w, POINTL by) const
  {
    const RECTL& vp = l.viewport[w];
    std::vector<const Item*> rows;
    forItemsMeeting(l, toWorkspace(c, l, w, update), [&](size_t i) { rows.push_back(&l.items[i]); });
    const LONG right = l.split && w == 0 ? vp.xRight : l.window.xRight;
    const ClipTo underHeadings(hps, {vp.xLeft, l.window.yBottom, right, vp.yTop});
    for (const ColumnSpan& col : l.columns[w]) {
      for (const Item* item : rows) {
        if (stopped)
          return;
        const RECTL row = moved(item->text, 0, by.y);
        if (row.yTop <= vp.yBottom || row.yBottom >= vp.yTop)
          continue;
        datum(*item, col, contentLeft(col, w, by), row);
      }
    }
  }

  // The top of the panes: the headings' top in the details view.
  LONG panesTop() const { return topOfPanes(l); }

  void details() const
  {
    for (int w = 0; w < (l.split ? 2 : 1); ++w) {
      const POINTL by = scrollOf(c, l, w);
      const RECTL& vp = l.viewport[w];
      detailRows(w, by);
      if (stopped)
        return;
      for (const ColumnSpan& col : l.columns[w]) {
        if (!isEmpty(l.heading))
          heading(col, contentLeft(col, w, by));
        // Separators: a line right of the column down the whole window,
        // and one under its heading.
        const LONG right = col.right + by.x;
        if (col.field->flData & CFA_SEPARATOR)
          fillRgb(hps, {right - 1, vp.yBottom, right, panesTop()}, frame);
        if (!isEmpty(l.heading) && ((col.field->flData | col.field->flTitle) & CFA_HORZSEPARATOR))
          fillRgb(hps, {col.left + by.x, l.heading.yBottom, right, l.heading.yBottom + 1}, frame);
      }
    }
    if (l.split)
      fillRgb(hps, {l.viewport[0].xRight, l.window.yBottom, l.viewport[1].xLeft, panesTop()}, frame);
  }

  void title() const
  {
    if (isEmpty(l.title) || offered(CMA_CNRTITLE, nullptr, nullptr, l.title))
      return;
    fillRgb(hps, l.title, paper);
    const std::string s = c.info.pszCnrTitle ? c.info.pszCnrTitle : "";
    const LONG width = widthIn(l.widths, s);
    const ULONG attr = c.info.flWindowAttr;
    const LONG x = (attr & CA_TITLELEFT)    ? l.title.xLeft + l.m.A
                   : (attr & CA_TITLERIGHT) ? l.title.xRight - l.m.A - width
                                            : (l.title.xLeft + l.title.xRight - width) / 2;
    const LONG bottom = l.title.yBottom + ((attr & CA_TITLESEPARATOR) ? 2 : 0);
    text({x, bottom, x + width, l.title.yTop}, s, ink);
    if (attr & CA_TITLESEPARATOR)
      fillRgb(hps, {l.title.xLeft, l.title.yBottom, l.title.xRight, l.title.yBottom + 1}, frame);
  }

  // The scroll bars, and the corner between them.
  void scrollBars() const
  {
    const std::vector<ScrollBar> bars = scrollBarsOf(c, l);
    for (const ScrollBar& bar : bars)
      drawBar(hps, bar.bar);
    if (!bars.empty())
      fillRgb(hps, {l.window.xRight - l.key.vScroll, l.window.yBottom, l.window.xRight, l.window.yBottom + l.key.hScroll},
              systemRgb(SYSCLR_BUTTONMIDDLE));
  }

  void run() const
  {
    if (!ownerPaintedBackground(hwnd, hps, c, l.window))
      fillRgb(hps, l.window, paper);
    if (stoppedNow())
      return;
    if (l.view == CV_DETAIL) {
      details();
    } else {
      const POINTL by = scrollOf(c, l, 0);
      forItemsMeeting(l, toWorkspace(c, l, 0, update), [&](size_t i) {
        if (stopped)
          return;
        const Item& item = l.items[i];
        const RECTL box = moved(item.text, by.x, by.y);
        if (l.view == CV_TREE)
          treeLines(item, by);
        expandIcon(item, by);
        icon(*item.node, moved(item.icon, by.x, by.y));
        if (!offered(CMA_TEXT, item.node, nullptr, box))
          label(*item.node, box, recordText(item.node));
      });
    }
    title();
    scrollBars();
  }
};

// Whether the layout was made for the font the space draws in.
bool fontHolds(HPS hps, const Layout& l)
{
  FONTMETRICS metrics{};
  return !GpiQueryFontMetrics(hps, sizeof metrics, &metrics) ||
         (metrics.lMaxBaselineExt == l.m.H && metrics.lAveCharWidth == l.m.A);
}

// Whether the widths kept for the texts of the items in the rectangle
// (window coordinates) still hold.
bool widthsHold(const Container& c, const Layout& l, const RECTL& update)
{
  bool hold = true;
  for (int w = 0; w < (l.split ? 2 : 1) && l.view != CV_DETAIL; ++w)
    forItemsMeeting(l, toWorkspace(c, l, w, update),
                    [&](size_t i) { hold = hold && widthHolds(*l.items[i].node, c.fontStamp); });
  return hold;
}

void paint(HWND hwnd, Container& c)
{
  RECTL update{};
  const PaintScope painting(hwnd, &update);
  const HPS hps = painting.space();
  if (!hps)
    return;
  auto held = layoutOf(hwnd, c);
  // A text or font changed without a word to the container: lay out again.
  if (!fontHolds(hps, *held) || !widthsHold(c, *held, update)) {
    c.relayout();
    held = layoutOf(hwnd, c);
  }
  const Layout& l = *held;
  Painter{hwnd, hps, c, l, update}.run();
  if (c.sourceEmphasis) {
    // A frame one pixel wide round the whole window.
    drawFrame(hps, l.window, static_cast<LONG>(rgbOf(hwnd, PP_BORDERCOLOR, SYSCLR_WINDOWFRAME)));
  }
}

// The state itself ends with the outermost procedure call in progress.
void destroy(HWND hwnd, Container& c)
{
  if (auto state = containers().take(hwnd)) {
    retired().push_back(std::move(state));
    anyRetired = true;
  }
  forgetOwnContainer(hwnd);
  forgetContainerEdit(hwnd);
  c.destroyed = true;
  {
    std::lock_guard lock(recordMutex);
    c.nodes.forEach([](const void* record, Node*) {
      changeHoldersLocked(liveRecords(), record, -1);  // a destroyed container frees none
    });
  }
  for (PFIELDINFO field : c.columns) {
    field->pNextFieldInfo = nullptr;
    changeHolders(liveFields(), field, -1);
  }
}

// Every message but those containerProc answers at once (before
// WM_CREATE, a container has no state). The state lives
// for the whole call: the owner may destroy the container in any
// notification the call sends. Out of line, so that the quick answers
// need none of its frame.
[[gnu::noinline]] MRESULT heldCall(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg == WM_CREATE) {
    containers().reset(hwnd)->info.cb = sizeof(CNRINFO);
    forgetOwnContainer(hwnd);
    return 0;
  }
  const ProcedureCall call;
  Container* const c = ownContainer(hwnd);
  if (msg == WM_DESTROY) {
    if (c)
      destroy(hwnd, *c);
    return 0;
  }
  if (!c)
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  using Bars = const std::vector<Bar>&;
  if (auto reply = followPress(
          hwnd, msg, mp1, mp2,
          [&] {
            moveSplitBar(hwnd, *c, pointOf(mp1));
            followBars(hwnd, *c, [&](BarTracking& t, Bars bars) { return t.move(bars, pointOf(mp1)); });
          },
          [&] {
            c->splitGrab.reset();
            c->barPointer.release(hwnd);
          },
          [&] { followBars(hwnd, *c, [&](BarTracking& t, Bars bars) { return t.repeat(hwnd, bars); }); }))
    return *reply;
  auto* recordArray = reinterpret_cast<PMINIRECORDCORE*>(mp1);
  const auto count = static_cast<ULONG>(mp2 & 0xFFFFu);
  const auto flags = static_cast<ULONG>((mp2 >> 16) & 0xFFFFu);
  switch (msg) {
    case CM_FREERECORD:
      return freeBlocks(liveRecords(), reinterpret_cast<void* const*>(mp1), static_cast<ULONG>(mp2));
    case CM_REMOVERECORD:
      return removeRecords(hwnd, *c, recordArray, count, flags);
    case CM_QUERYRECORDEMPHASIS:
      return queryEmphasis(*c, mp1, static_cast<ULONG>(mp2 & 0xFFFFu));
    case CM_SETRECORDEMPHASIS:
      return setRecordEmphasis(hwnd, *c, reinterpret_cast<PMINIRECORDCORE>(mp1), mp2);
    case CM_QUERYRECORDINFO:
      return queryRecordInfo(*c, recordArray, static_cast<ULONG>(mp2));
    case CM_INVALIDATERECORD:
      return invalidateRecords(hwnd, *c, recordArray, count);
    case CM_QUERYCNRINFO:
      return queryInfo(*c, reinterpret_cast<CNRINFO*>(mp1), static_cast<ULONG>(mp2));
    case CM_SETCNRINFO:
      return setInfo(hwnd, *c, reinterpret_cast<const CNRINFO*>(mp1), static_cast<ULONG>(mp2));
    case CM_FILTER:
      return filterRecords(hwnd, *c, reinterpret_cast<PFNCNRFILTER>(mp1), reinterpret_cast<void*>(mp2));
    case CM_SORTRECORD:
      return sortRecords(hwnd, *c, reinterpret_cast<PFNCNRCOMPARE>(mp1), reinterpret_cast<void*>(mp2));
    case CM_INVALIDATEDETAILFIELDINFO:
      c->relayout();
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case CM_ALLOCDETAILFIELDINFO:
      return reinterpret_cast<MRESULT>(allocateFields(static_cast<ULONG>(mp1)));
    case CM_FREEDETAILFIELDINFO:
      return freeBlocks(liveFields(), reinterpret_cast<void* const*>(mp1), static_cast<ULONG>(mp2));
    case CM_INSERTDETAILFIELDINFO:
      return insertColumns(hwnd, *c, reinterpret_cast<PFIELDINFO>(mp1),
                           reinterpret_cast<const FIELDINFOINSERT*>(mp2));
    case CM_REMOVEDETAILFIELDINFO:
      return removeColumns(hwnd, *c, reinterpret_cast<PFIELDINFO*>(mp1), count, flags);
    case CM_QUERYDETAILFIELDINFO:
      return queryColumn(hwnd, *c, reinterpret_cast<PFIELDINFO>(mp1), static_cast<ULONG>(mp2));
    case CM_SEARCHSTRING:
      return searchString(*c, reinterpret_cast<const SEARCHSTRING*>(mp1), mp2);
    case CM_QUERYRECORDRECT:
      return queryRecordRect(hwnd, *c, reinterpret_cast<RECTL*>(mp1), reinterpret_cast<const QUERYRECORDRECT*>(mp2));
    case CM_QUERYVIEWPORT:
      return queryViewport(hwnd, *c, reinterpret_cast<RECTL*>(mp1), count, flags != 0);
    case CM_QUERYRECORDFROMRECT:
      return recordFromRect(hwnd, *c, mp1, reinterpret_cast<const QUERYRECFROMRECT*>(mp2));
    case CM_ARRANGE:
      return arrange(hwnd, *c);
    case CM_ERASERECORD:
      if (!c->find(reinterpret_cast<PMINIRECORDCORE>(mp1))) {
        fail(PMERR_INVALID_PARAMETER);
        return 0;
      }
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case CM_SCROLLWINDOW:
      if (mp1 != CMA_VERTICAL && mp1 != CMA_HORIZONTAL) {
        fail(PMERR_INVALID_PARAMETER);
        return 0;
      }
      return scrollWindow(hwnd, *c, static_cast<ULONG>(mp1), static_cast<LONG>(mp2), 0, static_cast<ULONG>(mp1));
    case CM_SCROLLSPLITWINDOW:
      if (mp1 != CMA_LEFT && mp1 != CMA_RIGHT) {
        fail(PMERR_INVALID_PARAMETER);
        return 0;
      }
      return scrollWindow(hwnd, *c, CMA_HORIZONTAL, static_cast<LONG>(mp2), mp1 == CMA_RIGHT ? 1 : 0,
                          CMA_HORIZONTAL | static_cast<ULONG>(mp1));
    case CM_EXPANDTREE:
    case CM_COLLAPSETREE:
      return expandTree(hwnd, *c, reinterpret_cast<PMINIRECORDCORE>(mp1), msg == CM_EXPANDTREE);
    case CM_OPENEDIT:
      return openEdit(hwnd, *c, reinterpret_cast<const CNREDITDATA*>(mp1));
    case CM_CLOSEEDIT:
      return closeContainerEdit(hwnd);
    case WM_BUTTON1DOWN:
      if (isContainerEditOpen(hwnd))
        return closeContainerEdit(hwnd);  // the click that ends an edit does nothing more
      buttonDown(hwnd, *c, mp1, mp2);
      return TRUE;
    case WM_CHAR:
      if (WinIsWindowEnabled(hwnd) && (useKey(hwnd, *c, mp1 & 0xFFFFu, (mp2 >> 16) & 0xFFFFu) ||
                                       noticeKey(hwnd, *c, mp1 & 0xFFFFu, (mp2 >> 16) & 0xFFFFu)))
        return TRUE;
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_PAINT:
      paint(hwnd, *c);
      return 0;
    case WM_PRESPARAMCHANGED:
      c->relayout();  // another font, say
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DBLCLK:
      if (WinIsWindowEnabled(hwnd))
        noticeEnter(hwnd, recordUnder(hwnd, *c, pointOf(mp1)), false);
      return TRUE;
    case WM_CONTEXTMENU:
      noticeContextMenu(hwnd, *c, mp1, mp2);
      return TRUE;
    case WM_SETFOCUS:
      if (mp2)
        containerFocused(hwnd, static_cast<HWND>(mp1));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_HELP:  // F1 in a frame with help: as the key
      notifyOwner(hwnd, CN_HELP, cursoredRecord(*c));
      return 0;
    case DM_DRAGOVER:
    case DM_DRAGLEAVE:
    case DM_DROP:
    case DM_DROPHELP:
      return noticeDrag(hwnd, *c, msg, mp1, mp2);
    case WM_BEGINDRAG:
      return noticeBeginDrag(hwnd, *c, mp1);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// CM_ALLOCRECORD and CM_INSERTRECORD, among containerProc's quick answers:
// out of line, so that a cursor's step needs none of their frame.
[[gnu::noinline]] MRESULT allocateOrInsert(HWND hwnd, Container& c, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg == CM_ALLOCRECORD)
    return reinterpret_cast<MRESULT>(allocateRecords(static_cast<ULONG>(mp1), static_cast<ULONG>(mp2)));
  return insertRecords(hwnd, c, reinterpret_cast<PMINIRECORDCORE>(mp1), reinterpret_cast<const RECORDINSERT*>(mp2));
}

}  // namespace

MRESULT containerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  // A cursor's step, a record's allocation and its insertion call no one
  // (no notice, callback or other window runs meanwhile, so nothing can
  // destroy the container during them): they go without the watch of
  // heldCall, which a walk or a fill would pay at every step.
  if (msg == CM_QUERYRECORD || msg == CM_ALLOCRECORD || msg == CM_INSERTRECORD) {
    if (Container* const c = ownContainer(hwnd)) {
      if (msg == CM_QUERYRECORD)
        return queryRecord(*c, reinterpret_cast<PMINIRECORDCORE>(mp1), static_cast<ULONG>(mp2 & 0xFFFFu),
                           static_cast<ULONG>((mp2 >> 16) & 0xFFFFu));
      return allocateOrInsert(hwnd, *c, msg, mp1, mp2);
    }
  }
  return heldCall(hwnd, msg, mp1, mp2);
}

}  // namespace nexa::win

ULONG WinCompareStrings(HAB, ULONG idcp, ULONG idcc, PCSZ first, PCSZ second, ULONG)
{
  using namespace nexa::win;
  if (injectedFailure("WinCompareStrings"))
    return WCS_ERROR;
  COUNTRYINFO info{};
  const COUNTRYCODE code{idcc, idcp};
  if (!first || !second || DosQueryCtryInfo(sizeof info, &code, &info, nullptr) != NO_ERROR) {
    fail(PMERR_INVALID_PARAMETER);
    return WCS_ERROR;
  }
  // Letters collate without regard to case; the bytes break a tie.
  auto upper = [](unsigned char ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; };
  const auto* a = reinterpret_cast<const unsigned char*>(first);
  const auto* b = reinterpret_cast<const unsigned char*>(second);
  for (size_t i = 0;; ++i) {
    if (upper(a[i]) != upper(b[i]))
      return upper(a[i]) < upper(b[i]) ? WCS_LT : WCS_GT;
    if (!a[i])
      break;
  }
  const int bytes = std::strcmp(first, second);
  return bytes == 0 ? WCS_EQ : bytes < 0 ? WCS_LT : WCS_GT;
}

// ---- The simulation's view -------------------------------------------------------

namespace nexa::sim {

ULONG liveContainerRecordCount()
{
  std::lock_guard lock(win::recordMutex);
  return static_cast<ULONG>(win::liveRecords().size());
}

std::vector<ContainerRecord> containerRecords(HWND container)
{
  std::vector<ContainerRecord> out;
  const auto c = win::containerOf(container);
  if (!c)
    return out;
  for (win::Node* node = c->first; node; node = win::walkNext(node))
    out.push_back(ContainerRecord{node->record, node->parent ? node->parent->record : nullptr,
                                  node->attributes, node->icon});
  return out;
}

ULONG liveContainerFieldCount()
{
  std::lock_guard lock(win::recordMutex);
  return static_cast<ULONG>(win::liveFields().size());
}

bool containerHasSourceEmphasis(HWND container)
{
  const auto c = win::containerOf(container);
  return c && c->sourceEmphasis;
}

}  // namespace nexa::sim
