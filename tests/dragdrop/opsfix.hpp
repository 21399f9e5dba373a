// opsfix.hpp: windows, source operations whose items are attached to drag
// information, a peer process's drag information and the drag ledgers, for
// the tests of drag operations, drag events, renderers and handlers.
#ifndef TESTS_DRAGDROP_OPSFIX_HPP
#define TESTS_DRAGDROP_OPSFIX_HPP

#include "../container/cnrfix.hpp"

#include <iapp.hpp>
#include <idmevent.hpp>
#include <idmitem.hpp>
#include <idmsrcop.hpp>
#include <idmtgevt.hpp>
#include <idmtgtop.hpp>

#include <nexa/drag.h>
#include <nexa/kernel.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace opsfix {

inline std::string text(const IString& s)
{
  return std::string(static_cast<const char*>(s), s.length());
}

inline MPARAM mp(const void* address)
{
  return reinterpret_cast<MPARAM>(const_cast<void*>(address));
}

inline std::uintptr_t reply(MRESULT result)
{
  return reinterpret_cast<std::uintptr_t>(result);
}

inline PID ownProcess()
{
  return IApplication::currentId().handleValue();
}

// The uses this process holds of a drag information.
inline ULONG ourUses(const DRAGINFO* info)
{
  return nexa::sim::draginfoUses(info, ownProcess());
}

// A free-standing item with the types and the pairs given.
inline IDMItem::Handle looseItem(const char* types, const char* rmfs)
{
  IDMItem::Handle item(new IDMItem(static_cast<IDMSourceOperation*>(nullptr), types,
                                   IDMItem::allowCopy, IDMItem::controlNone));
  item->setRMFList(rmfs);
  return item;
}

// Removes every item of the operation: items and operation hold each other
// until the items go.
inline void removeItems(IDMOperation& operation)
{
  while (const unsigned long count = operation.numberOfItems())
    operation.removeItem(count);
}

// The drag ledgers of every process as the object is made: drag
// information, transfer records, shared blocks and string handles.
struct Ledgers {
  ULONG infos = nexa::sim::liveDraginfoCount();
  ULONG transfers = nexa::sim::liveDragtransferCount();
  ULONG blocks = nexa::sim::liveSharedBlockCount();
  ULONG handles = nexa::sim::liveStrHandleCount();

  // Every one is as it was, and no target operation is left.
  void expectBack(const std::string& what = "") const
  {
    EXPECT_FALSE(IDMTargetOperation::currentTargetOperation()) << what;
    EXPECT_EQ(nexa::sim::liveDraginfoCount(), infos) << what << " drag information balanced";
    EXPECT_EQ(nexa::sim::liveDragtransferCount(), transfers) << what << " transfer records balanced";
    EXPECT_EQ(nexa::sim::liveSharedBlockCount(), blocks) << what << " shared blocks balanced";
    EXPECT_EQ(nexa::sim::liveStrHandleCount(), handles) << what << " string handles balanced";
  }
};

// An address where no record lives: the library must refuse it without
// reading it (a read faults).
template <class Record>
Record* nowhere()
{
  return reinterpret_cast<Record*>(std::uintptr_t{0xDEAD0000u});
}

// An event of a message to a window, as a handler is offered it.
inline IEvent event(HWND window, ULONG message, std::uintptr_t parameter1,
                    std::uintptr_t parameter2 = 0)
{
  return IEvent(IWindowHandle(window), message, IEventParameter1(parameter1),
                IEventParameter2(parameter2));
}

// A source operation of `count` items started from a begin-drag message,
// each item attached to its own record of a drag information of this
// process, as begin() leaves them before the drag runs. The items are
// removed again at the end, which ends the operation.
class AttachedDrag {
public:
  AttachedDrag(HWND source, unsigned long count, const char* types = "Plain Text")
  {
    IEvent begin = event(source, WM_BEGINDRAG, 0x00C8012C);
    IDMSourceBeginEvent beginEvent(begin);
    operation = new IDMSourceOperation(beginEvent, 2);
    for (unsigned long i = 0; i < count; ++i)
      operation->addItem(IDMItem::Handle(
          new IDMItem(operation.valueOf(), types, IDMItem::allowCopy, IDMItem::controlNone)));
    info = DrgAllocDraginfo(count);
    info->hwndSource = source;
    operation->setDragInfo(info);
    for (unsigned long i = 0; i < count; ++i) {
      IDMItem::Handle item = operation->item(static_cast<unsigned int>(i + 1));
      DRAGITEM record{};
      item->fillDragItem(&record);
      DrgSetDragitem(info, &record, sizeof record, i);
      item->setDragItem(DrgQueryDragitemPtr(info, i));
    }
  }
  ~AttachedDrag()
  {
    if (operation) {
      DrgDeleteDraginfoStrHandles(info);
      removeItems(*operation);
    }
  }
  IDMItem::Handle item(unsigned int position) const { return operation->item(position); }
  DRAGITEM* record(unsigned long index) const { return DrgQueryDragitemPtr(info, index); }

  IDMSourceOperation::Handle operation;
  DRAGINFO* info = nullptr;
};

// A transfer record as a target fills it for the render messages.
inline DRAGTRANSFER transferFor(DRAGITEM* record, HWND target, const char* pair = "",
                                const char* renderTo = "")
{
  DRAGTRANSFER transfer{};
  transfer.cb = sizeof transfer;
  transfer.hwndClient = target;
  transfer.pditem = record;
  transfer.hstrSelectedRMF = *pair ? DrgAddStrHandle(pair) : 0;
  transfer.hstrRenderToName = *renderTo ? DrgAddStrHandle(renderTo) : 0;
  transfer.ulTargetInfo = 77;
  return transfer;
}

// A drag information of another process, whose items carry ids that the
// test chooses (addresses of nothing, or of our own items) and string
// handles that name no text.
class PeerDrag {
public:
  PeerDrag(HWND sourceWindow, const std::vector<std::uintptr_t>& itemIds)
      : pid(nexa::sim::startProcess())
  {
    nexa::sim::ActingAs as(pid);
    info = DrgAllocDraginfo(static_cast<ULONG>(itemIds.size()));
    info->hwndSource = sourceWindow;
    info->usOperation = DO_COPY;
    info->xDrop = -5;
    info->yDrop = 7;
    for (ULONG i = 0; i < itemIds.size(); ++i) {
      DRAGITEM record{};
      record.hwndItem = sourceWindow;
      record.ulItemID = itemIds[i];
      record.hstrType = unknownHandle + i;
      record.hstrRMF = unknownHandle + 10 + i;
      record.hstrSourceName = unknownHandle + 20 + i;
      record.cxOffset = -3;
      record.cyOffset = 4;
      record.fsSupportedOps = DO_COPYABLE;
      DrgSetDragitem(info, &record, sizeof record, i);
    }
  }
  ~PeerDrag()
  {
    {
      nexa::sim::ActingAs as(pid);
      DrgFreeDraginfo(info);
    }
    nexa::sim::endProcess(pid);
  }

  static constexpr HSTR unknownHandle = 0x7FFF0000;
  PID pid;
  DRAGINFO* info = nullptr;
};

class DragTest : public cnrfix::ContainerTest {
protected:
  void SetUp() override
  {
    ContainerTest::SetUp();
    source = makeWindow(HWND_DESKTOP, 0, 0, 100, 100).handle();
    target = makeWindow(HWND_DESKTOP, 200, 0, 100, 100).handle();
  }
  void TearDown() override
  {
    IDMTargetOperation::setCurrentTargetOperation(IDMTargetOperation::Handle());
    ContainerTest::TearDown();
  }

  HWND source = 0;
  HWND target = 0;
};

}  // namespace opsfix

#endif
