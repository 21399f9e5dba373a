// dragfix.hpp: a thread with windows for the drag tests, a source operation
// started on one of them, and helpers for texts and records.
#ifndef TESTS_DRAGDROP_DRAGFIX_HPP
#define TESTS_DRAGDROP_DRAGFIX_HPP

#include <idmitem.hpp>
#include <idmprov.hpp>
#include <idmsrcop.hpp>
#include <idmtgtop.hpp>
#include <iexcept.hpp>

#include "evtfix.hpp"

#include <nexa/drag.h>
#include <nexa/sim.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dragfix {

inline std::string text(const IString& s)
{
  return std::string(static_cast<const char*>(s), s.length());
}

// Deletes the string handles of a record the test filled.
inline void deleteHandles(DRAGITEM& record)
{
  for (HSTR* field : {&record.hstrType, &record.hstrRMF, &record.hstrContainerName,
                      &record.hstrSourceName, &record.hstrTargetName}) {
    if (*field)
      DrgDeleteStrHandle(*field);
    *field = 0;
  }
}

// A drag information block of this process, freed with the object.
struct DragInfo {
  explicit DragInfo(ULONG items) : info(DrgAllocDraginfo(items)) { EXPECT_NE(info, nullptr); }
  ~DragInfo() { DrgFreeDraginfo(info); }
  DragInfo(const DragInfo&) = delete;
  DragInfo& operator=(const DragInfo&) = delete;
  DRAGITEM* item(ULONG index) { return DrgQueryDragitemPtr(info, index); }

  DRAGINFO* info;
};

// A scripted peer process with a window, and the drag information blocks it
// allocates, freed as the peer before it ends.
struct Peer {
  Peer() : process(nexa::sim::startProcess())
  {
    nexa::sim::ActingAs as(process);
    window = WinCreateWindow(HWND_DESKTOP, "EventTest", "", 0, 500, 0, 50, 50, 0, HWND_TOP, 0,
                             nullptr, nullptr);
    EXPECT_NE(window, 0u);
  }
  ~Peer()
  {
    {
      nexa::sim::ActingAs as(process);
      for (DRAGINFO* info : infos)
        DrgFreeDraginfo(info);
      WinDestroyWindow(window);
    }
    nexa::sim::endProcess(process);
  }
  Peer(const Peer&) = delete;
  Peer& operator=(const Peer&) = delete;

  DRAGINFO* dragInfo(ULONG items)
  {
    nexa::sim::ActingAs as(process);
    DRAGINFO* info = DrgAllocDraginfo(items);
    EXPECT_NE(info, nullptr);
    info->hwndSource = window;
    infos.push_back(info);
    return info;
  }
  void setItem(DRAGINFO* info, const DRAGITEM& record, ULONG index)
  {
    nexa::sim::ActingAs as(process);
    EXPECT_TRUE(DrgSetDragitem(info, &record, sizeof record, index));
  }

  PID process;
  HWND window = 0;
  std::vector<DRAGINFO*> infos;
};

// The target operation of a drag over the window, as its first drag-over
// message builds it.
IDMTargetOperation::Handle targetOperation(IWindow& window, DRAGINFO* info);

class DragTest : public evtfix::EventTest {
protected:
  void SetUp() override
  {
    evtfix::EventTest::SetUp();
    source = &makeWindow(HWND_DESKTOP, 0, 0, 200, 200);
  }
  void TearDown() override;
  // The source operation of a drag begun on the source window, made on
  // first use; its items are removed when the test ends.
  IDMSourceOperation::Handle sourceOperation();
  // A new source item of that operation, added to it.
  IDMItem::Handle sourceItem(const char* types, unsigned long operations = 0,
                             unsigned long flags = 0);

  IWindow* source = nullptr;
  IDMSourceOperation::Handle drag;
  // The generic provider (providers may raise on the way out, so it is no
  // member of the fixture).
  IDMItemProvider& provider = genericProvider();

private:
  static IDMItemProvider& genericProvider()
  {
    static IDMItemProvider* const shared = new IDMItemProvider;
    return *shared;
  }
};

}  // namespace dragfix

#endif
