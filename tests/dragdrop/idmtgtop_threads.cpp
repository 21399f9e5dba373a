// The process's current target operation, replaced and read by the
// windows of several threads at once.
#include "opsfix.hpp"

#include <idmprov.hpp>

#include <thread>

using namespace opsfix;

namespace {

using CurrentOperationTest = DragTest;

TEST_F(CurrentOperationTest, ThreadsReplaceAndReadTheCurrentOperation)
{
  IDMItemProvider provider;
  IWindow::windowWithHandle(target)->setItemProvider(&provider);
  PeerDrag first(source, {1});
  PeerDrag second(source, {2});
  IDMTargetOperation::Handle operations[2];
  PeerDrag* drags[2] = {&first, &second};
  for (int i = 0; i < 2; ++i) {
    IEvent over = event(target, DM_DRAGOVER, reinterpret_cast<std::uintptr_t>(drags[i]->info));
    IDMTargetEnterEvent enter(over);
    operations[i] = new IDMTargetOperation(enter);
    operations[i]->setDeleteHandles(false);
    operations[i]->removeItem(1);
  }
  // Taken after the items are removed and before any thread runs. Both operations were set up
  // alike, so one number serves for both.
  const long uses = operations[0]->useCount();

  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      for (int round = 0; round < 2000; ++round) {
        IDMTargetOperation::setCurrentTargetOperation(operations[i % 2]);
        // Another thread may have replaced the operation since the line above, so either one is a
        // correct answer; an empty handle is not.
        IDMTargetOperation::Handle seen = IDMTargetOperation::currentTargetOperation();
        EXPECT_TRUE(seen == operations[0] || seen == operations[1]);
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  // The current operation holds a reference of its own, which must go before the counts are
  // compared. A reference lost or leaked in the 8000 rounds would show up as a difference.
  IDMTargetOperation::setCurrentTargetOperation(IDMTargetOperation::Handle());
  EXPECT_EQ(operations[0]->useCount(), uses);
  EXPECT_EQ(operations[1]->useCount(), uses);
}

}  // namespace
