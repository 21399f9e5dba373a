// The container class (predefined class 37): records that applications
// allocate from any container of their thread, a tree of those records per
// container, each container's own attribute word and icon position per
// record, the information record, emphasis with its notification to the
// owner, filtering and sorting through application callbacks.
//
// A record may sit in several containers at once; each container keeps a
// node for it (parent, children, siblings in item order, top-level z-order)
// and the record itself counts the containers that hold it.
#include "win/controls/controls.hpp"
#include "win/winstate.hpp"

#include <nexa/kernel.h>
#include <nexa/sim.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace nexa::win {
namespace {

// ---- The records of every thread ---------------------------------------------

struct RecordEntry {
  TID owner = 0;     // the thread that allocated it
  ULONG holders = 0; // containers that hold it
};

std::mutex recordMutex;
std::unordered_map<PMINIRECORDCORE, RecordEntry>& liveRecords()
{
  static auto* map = new std::unordered_map<PMINIRECORDCORE, RecordEntry>;  // never freed
  return *map;
}

PMINIRECORDCORE allocateRecords(ULONG dataBytes, ULONG count)
{
  if (count == 0 || dataBytes > 0x7FFFFFFFu) {
    fail(PMERR_INVALID_PARAMETER);
    return nullptr;
  }
  const size_t size = CNR_RECORDHEADER_SIZE + dataBytes;
  PMINIRECORDCORE first = nullptr;
  PMINIRECORDCORE* link = &first;
  for (ULONG i = 0; i < count; ++i) {
    // Aligned for any object, so the data after the header is too.
    auto* record = static_cast<PMINIRECORDCORE>(std::calloc(1, size));
    if (!record) {
      while (first) {
        PMINIRECORDCORE next = first->preccNextRecord;
        std::free(first);
        first = next;
      }
      fail(PMERR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    record->cb = CNR_RECORDHEADER_SIZE;
    *link = record;
    link = &record->preccNextRecord;
  }
  const TID tid = self().tid;
  std::lock_guard lock(recordMutex);
  for (PMINIRECORDCORE record = first; record; record = record->preccNextRecord)
    liveRecords()[record] = RecordEntry{tid, 0};
  return first;
}

MRESULT freeRecords(PMINIRECORDCORE* records, ULONG count)
{
  const MRESULT refused = static_cast<MRESULT>(-1);
  if (!records || count == 0) {
    fail(PMERR_INVALID_PARAMETER);
    return refused;
  }
  const TID tid = self().tid;
  std::lock_guard lock(recordMutex);
  auto& live = liveRecords();
  for (ULONG i = 0; i < count; ++i) {
    auto it = live.find(records[i]);
    if (it == live.end() || it->second.owner != tid || it->second.holders != 0) {
      fail(PMERR_INVALID_PARAMETER);
      return refused;
    }
  }
  for (ULONG i = 0; i < count; ++i) {
    if (live.erase(records[i]))
      std::free(records[i]);
  }
  return TRUE;
}

bool isLiveRecordOf(PMINIRECORDCORE record, TID tid)
{
  std::lock_guard lock(recordMutex);
  auto it = liveRecords().find(record);
  return it != liveRecords().end() && it->second.owner == tid;
}

void changeHolders(PMINIRECORDCORE record, int delta)
{
  std::lock_guard lock(recordMutex);
  auto it = liveRecords().find(record);
  if (it != liveRecords().end())
    it->second.holders += delta;
}

// ---- One container -----------------------------------------------------------

struct Node {
  PMINIRECORDCORE record = nullptr;
  Node* parent = nullptr;
  Node* firstChild = nullptr;
  Node* lastChild = nullptr;
  Node* prev = nullptr;   // siblings in item order
  Node* next = nullptr;
  Node* zAbove = nullptr; // top-level records only, from the top of the z-order
  Node* zBelow = nullptr;
  ULONG attributes = 0;   // this container's word
  POINTL icon{};
};

struct Container {
  std::unordered_map<PMINIRECORDCORE, Node> nodes;
  Node* first = nullptr;  // top level, item order
  Node* last = nullptr;
  Node* zTop = nullptr;
  Node* zBottom = nullptr;
  CNRINFO info{};
  bool sourceEmphasis = false;

  Node* find(PMINIRECORDCORE record)
  {
    auto it = nodes.find(record);
    return it == nodes.end() ? nullptr : &it->second;
  }
};

// Every container by window. The store holds the address of the
// container's state, which only the container's own thread reads and changes.
PerWindowState<Container*>& containers()
{
  static auto* store = new PerWindowState<Container*>;  // never freed: containers of any thread
  return *store;
}

Container* containerOf(HWND hwnd)
{
  return containers().read(hwnd, [](Container* const* c) { return c ? *c : nullptr; });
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
  std::vector<Node*> pending{node};
  while (!pending.empty()) {
    Node* n = pending.back();
    pending.pop_back();
    for (Node* child = n->firstChild; child; child = child->next)
      pending.push_back(child);
    removed.push_back(n->record);
  }
  for (size_t i = start; i < removed.size(); ++i) {
    changeHolders(removed[i], -1);
    c.nodes.erase(removed[i]);
  }
  c.info.cRecords = static_cast<ULONG>(c.nodes.size());
}

ULONG styleOf(HWND hwnd)
{
  return WinQueryWindowULong(hwnd, QWL_STYLE);
}

void notifyEmphasis(HWND hwnd, PMINIRECORDCORE record, ULONG changed)
{
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner || !changed)
    return;
  NOTIFYRECORDEMPHASIS notify{hwnd, record, changed};
  WinSendMsg(owner, WM_CONTROL, WinQueryWindowUShort(hwnd, QWS_ID) | (CN_EMPHASIS << 16),
             reinterpret_cast<MPARAM>(&notify));
}

// ---- Messages ----------------------------------------------------------------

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
  // Check the whole chain before anything changes.
  const TID tid = self().tid;
  std::vector<PMINIRECORDCORE> chain;
  chain.reserve(std::min<ULONG>(where->cRecordsInsert, 1024));
  for (PMINIRECORDCORE r = record; r && chain.size() < where->cRecordsInsert; r = r->preccNextRecord) {
    if (!isLiveRecordOf(r, tid) || c.find(r)) {
      fail(PMERR_INVALID_PARAMETER);
      return 0;
    }
    chain.push_back(r);
  }
  if (chain.size() != where->cRecordsInsert ||
      std::unordered_set<PMINIRECORDCORE>(chain.begin(), chain.end()).size() != chain.size()) {
    fail(PMERR_INVALID_PARAMETER);
    return 0;
  }
  for (PMINIRECORDCORE r : chain) {
    Node& node = c.nodes[r];
    node.record = r;
    node.attributes = r->flRecordAttr;  // the container's word starts as the record's
    node.icon = r->ptlIcon;
    linkAfter(c, parent, &node, after);
    if (!parent)
      linkZ(c, &node, where->zOrder != CMA_BOTTOM);
    after = &node;
    changeHolders(r, +1);
  }
  c.info.cRecords = static_cast<ULONG>(c.nodes.size());
  if (where->fInvalidateRecord)
    WinInvalidateRect(hwnd, nullptr, FALSE);
  return c.nodes.size();
}

MRESULT removeRecords(HWND hwnd, Container& c, PMINIRECORDCORE* records, ULONG count, ULONG flags)
{
  std::vector<PMINIRECORDCORE> removed;
  if (!records || count == 0) {
    while (c.first)
      removeSubtree(c, c.first, removed);
  } else {
    for (ULONG i = 0; i < count; ++i) {
      if (!c.find(records[i])) {
        fail(PMERR_INVALID_PARAMETER);
        return static_cast<MRESULT>(-1);
      }
    }
    for (ULONG i = 0; i < count; ++i) {
      if (Node* node = c.find(records[i]))  // an earlier one's subtree may have taken it
        removeSubtree(c, node, removed);
    }
  }
  if (flags & CMA_FREE) {
    std::lock_guard lock(recordMutex);
    for (PMINIRECORDCORE record : removed) {
      auto it = liveRecords().find(record);
      if (it != liveRecords().end() && it->second.holders == 0) {
        liveRecords().erase(it);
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
  auto answer = [](Node* node) { return node ? reinterpret_cast<MRESULT>(node->record) : 0; };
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

// Sets or clears emphasis bits on one node; under single selection a new
// selection takes it from the others, and one record at most is cursored.
// Answers the records whose word changed, with the changed bits.
std::vector<std::pair<PMINIRECORDCORE, ULONG>> setEmphasis(HWND hwnd, Container& c, Node& node,
                                                          ULONG bits, bool on)
{
  std::vector<std::pair<PMINIRECORDCORE, ULONG>> changed;
  const ULONG exclusive = ((styleOf(hwnd) & CCS_SINGLESEL) ? CRA_SELECTED : 0) | CRA_CURSORED;
  if (on && (bits & exclusive)) {
    forEachNode(c, [&](Node& other) {
      const ULONG lose = other.attributes & bits & exclusive;
      if (&other != &node && lose) {
        other.attributes &= ~lose;
        other.record->flRecordAttr &= ~lose;
        changed.emplace_back(other.record, lose);
      }
    });
  }
  const ULONG before = node.attributes;
  node.attributes = on ? before | bits : before & ~bits;
  node.record->flRecordAttr = on ? node.record->flRecordAttr | bits : node.record->flRecordAttr & ~bits;
  if (node.attributes != before)
    changed.emplace_back(node.record, node.attributes ^ before);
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
  // The owner hears of every change after the state is whole again.
  for (const auto& [changedRecord, changedBits] : changed) {
    notifyEmphasis(hwnd, changedRecord, changedBits);
  }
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

void readBack(Node& node)
{
  node.attributes = node.record->flRecordAttr;
  node.icon = node.record->ptlIcon;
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
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return TRUE;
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
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return TRUE;
}

// Asks the callback of every record first and changes the bits only when
// all answered, so an exception from the callback changes nothing.
MRESULT filterRecords(HWND hwnd, Container& c, PFNCNRFILTER filter, void* storage)
{
  std::vector<std::pair<Node*, bool>> shown;
  shown.reserve(c.nodes.size());
  for (Node* node = c.first; node; node = walkNext(node))
    shown.emplace_back(node, filter ? filter(node->record, storage) != FALSE : true);
  for (auto& [node, show] : shown) {
    const ULONG bit = show ? 0 : CRA_FILTERED;
    node->attributes = (node->attributes & ~CRA_FILTERED) | bit;
    node->record->flRecordAttr = (node->record->flRecordAttr & ~CRA_FILTERED) | bit;
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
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
  // relinked only when no callback threw.
  struct Sorted {
    Node* parent;
    std::vector<Node*> children;
  };
  std::vector<Sorted> lists;
  auto sortList = [&](Node* parent, Node* head) {
    std::vector<Node*> items;
    for (Node* n = head; n; n = n->next)
      items.push_back(n);
    mergeSort(items, [&](Node* a, Node* b) { return compare(a->record, b->record, storage) < 0; });
    lists.push_back(Sorted{parent, std::move(items)});
  };
  sortList(nullptr, c.first);
  for (Node* node = c.first; node; node = walkNext(node)) {
    if (node->firstChild)
      sortList(node, node->firstChild);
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
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return TRUE;
}

void paint(HWND hwnd, const Container& c)
{
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  if (!hps)
    return;
  RECTL all{};
  WinQueryWindowRect(hwnd, &all);
  WinFillRect(hps, &all, SYSCLR_WINDOW);
  if (c.sourceEmphasis) {
    // A frame one pixel wide round the whole window.
    const RECTL edges[] = {{all.xLeft, all.yBottom, all.xRight, all.yBottom + 1},
                           {all.xLeft, all.yTop - 1, all.xRight, all.yTop},
                           {all.xLeft, all.yBottom, all.xLeft + 1, all.yTop},
                           {all.xRight - 1, all.yBottom, all.xRight, all.yTop}};
    for (const RECTL& edge : edges)
      WinFillRect(hps, &edge, SYSCLR_WINDOWFRAME);
  }
  WinEndPaint(hps);
}

void destroy(HWND hwnd)
{
  Container* c = containerOf(hwnd);
  if (!c)
    return;
  containers().erase(hwnd);
  for (auto& [record, node] : c->nodes)
    changeHolders(record, -1);  // a destroyed container frees none
  delete c;
}

}  // namespace

MRESULT containerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg == WM_CREATE) {
    auto* c = new Container;
    c->info.cb = sizeof(CNRINFO);
    containers().put(hwnd, c);
    return 0;
  }
  if (msg == WM_DESTROY) {
    destroy(hwnd);
    return 0;
  }
  Container* c = containerOf(hwnd);
  if (!c)
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  auto* recordArray = reinterpret_cast<PMINIRECORDCORE*>(mp1);
  const auto count = static_cast<ULONG>(mp2 & 0xFFFFu);
  const auto flags = static_cast<ULONG>((mp2 >> 16) & 0xFFFFu);
  switch (msg) {
    case CM_ALLOCRECORD:
      return reinterpret_cast<MRESULT>(allocateRecords(static_cast<ULONG>(mp1), static_cast<ULONG>(mp2)));
    case CM_FREERECORD:
      return freeRecords(recordArray, static_cast<ULONG>(mp2));
    case CM_INSERTRECORD:
      return insertRecords(hwnd, *c, reinterpret_cast<PMINIRECORDCORE>(mp1),
                           reinterpret_cast<const RECORDINSERT*>(mp2));
    case CM_REMOVERECORD:
      return removeRecords(hwnd, *c, recordArray, count, flags);
    case CM_QUERYRECORD:
      return queryRecord(*c, reinterpret_cast<PMINIRECORDCORE>(mp1), count, flags);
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
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return TRUE;
    case CM_REMOVEDETAILFIELDINFO:
      return 0;
    case WM_PAINT:
      paint(hwnd, *c);
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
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
  win::Container* c = win::containerOf(container);
  if (!c)
    return out;
  for (win::Node* node = c->first; node; node = win::walkNext(node))
    out.push_back(ContainerRecord{node->record, node->parent ? node->parent->record : nullptr,
                                  node->attributes, node->icon});
  return out;
}

bool containerHasSourceEmphasis(HWND container)
{
  win::Container* c = win::containerOf(container);
  return c && c->sourceEmphasis;
}

}  // namespace nexa::sim
