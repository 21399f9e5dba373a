/*
 * Checks the queue calls from both sides inside one test process: a simulated foreign process
 * creates and reads a queue, while the test's own process opens it by name and writes to it.
 * ActingAs switches which process a thread's calls count for, and queue handles belong to the
 * process that got them. The tests share one queue name, so the owner of one test must end before
 * the next creates its queue. Reading order, wake-ups on close, the end of a process and the
 * passing of shared memory are covered.
 */
#include <gtest/gtest.h>
#include <nexa/kernel.h>
#include <nexa/queues.h>
#include <nexa/sim.h>

#include "kernel/process.hpp"

#include <cstring>
#include <thread>
#include <vector>

using nexa::sim::ActingAs;

namespace {

constexpr const char* queueName = "\\QUEUES\\TEST\\ONE";

// A foreign process that owns a queue for the length of one test.
struct OwnedQueue {
  // Declared before the constructor uses it: the process has to exist before the queue can be
  // created in its name.
  PID pid = nexa::sim::startProcess();
  HQUEUE handle = 0;
  explicit OwnedQueue(ULONG type = QUE_FIFO)
  {
    ActingAs as(pid);
    EXPECT_EQ(DosCreateQueue(&handle, type, queueName), NO_ERROR);
  }
  // The queue is not closed but goes with its process, which frees the name even when a test stops
  // early.
  ~OwnedQueue() { nexa::sim::endProcess(pid); }

  struct Read {
    APIRET rc;
    REQUESTDATA request;
    ULONG length;
    PVOID data;
    BYTE priority;
  };
  // Switches to the owner inside the call, so it works from any thread, including the reader
  // threads below. The default returns at once on an empty queue.
  Read read(BOOL wait = DCWW_NOWAIT)
  {
    ActingAs as(pid);
    Read r{};
    r.rc = DosReadQueue(handle, &r.request, &r.length, &r.data, 0, wait, &r.priority);
    return r;
  }
};

// Opens the queue as the test's own process, so the handle is a writer's and not the owner's.
HQUEUE openQueue(PID* owner = nullptr)
{
  PID ownerPid = 0;
  HQUEUE handle = 0;
  EXPECT_EQ(DosOpenQueue(&ownerPid, &handle, queueName), NO_ERROR);
  if (owner)
    *owner = ownerPid;
  return handle;
}

}  // namespace

TEST(Queues, WriterReachesTheOwnerWithItsProcessAndRequest)
{
  OwnedQueue owner;
  PID ownerPid = 0;
  HQUEUE handle = openQueue(&ownerPid);
  EXPECT_EQ(ownerPid, owner.pid);
  int payload = 0;
  // The data pointer and the length are passed on as plain values: the queue does not follow the
  // pointer, and -12 comes out as it went in.
  ASSERT_EQ(DosWriteQueue(handle, 77, ULONG(-12), &payload, 0), NO_ERROR);

  auto got = owner.read();
  ASSERT_EQ(got.rc, NO_ERROR);
  EXPECT_EQ(got.request.pid, nexa::detail::callingProcess());
  EXPECT_EQ(got.request.ulData, 77u);
  EXPECT_EQ(LONG(got.length), -12) << "the length passes unchanged, sign and all";
  EXPECT_EQ(got.data, &payload);
  EXPECT_EQ(owner.read().rc, ERROR_QUE_EMPTY);
}

TEST(Queues, ReadOrderFollowsTheQueueType)
{
  struct Case {
    ULONG type;
    std::vector<ULONG> expected;  // request words in reading order
  } cases[] = {
      {QUE_FIFO, {1, 2, 3, 4}},
      {QUE_LIFO, {4, 3, 2, 1}},
      {QUE_PRIORITY, {3, 2, 4, 1}},  // priorities 0, 5, 9, 5
  };
  // Elements 1 to 4 get these in turn. By priority, 3 (9) comes first, then 2 and 4 (both 5, in
  // the order written), then 1 (0). The other two types ignore them.
  const ULONG priorities[] = {0, 5, 9, 5};
  for (const auto& c : cases) {
    // Made anew for each type; its destructor frees the name before the next round creates the
    // queue again.
    OwnedQueue owner(c.type);
    HQUEUE handle = openQueue();
    for (ULONG i = 0; i < 4; ++i)
      ASSERT_EQ(DosWriteQueue(handle, i + 1, 0, nullptr, priorities[i]), NO_ERROR);
    std::vector<ULONG> order;
    // The reads do not wait, so the loop ends with the first one that finds the queue empty.
    for (auto got = owner.read(); got.rc == NO_ERROR; got = owner.read())
      order.push_back(got.request.ulData);
    EXPECT_EQ(order, c.expected) << "type " << c.type;
  }
}

TEST(Queues, NamesAndHandles)
{
  PID pid = 0;
  HQUEUE handle = 0;
  EXPECT_EQ(DosOpenQueue(&pid, &handle, queueName), ERROR_QUE_NAME_NOT_EXIST);
  EXPECT_EQ(DosCreateQueue(&handle, QUE_FIFO, "\\PIPES\\X"), ERROR_INVALID_NAME);
  EXPECT_EQ(DosCreateQueue(&handle, 7, queueName), ERROR_INVALID_PARAMETER);

  OwnedQueue owner;
  EXPECT_EQ(DosCreateQueue(&handle, QUE_FIFO, "\\queues\\test\\one"), ERROR_QUE_DUPLICATE)
      << "names compare without regard to case";
  HQUEUE first = openQueue();
  EXPECT_EQ(openQueue(), first) << "a process has one handle per queue";
  EXPECT_EQ(nexa::sim::liveQueueCount(), 1u);

  EXPECT_EQ(DosWriteQueue(first, 0, 0, nullptr, 16), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosCloseQueue(first), NO_ERROR);
  // Writing to a closed, foreign or ended queue gives this same code, so it does not tell the
  // three apart.
  EXPECT_EQ(DosWriteQueue(first, 0, 0, nullptr, 0), ERROR_QUE_NO_MEMORY)
      << "a closed handle names no queue";
  EXPECT_EQ(nexa::sim::liveQueueCount(), 1u) << "a writer's close leaves the queue";

  HQUEUE again = openQueue();
  EXPECT_NE(again, first) << "handles are never used again";
  REQUESTDATA request;
  ULONG length;
  PVOID data;
  // An open handle is enough for writing; reading is reserved for the process that created the
  // queue.
  EXPECT_EQ(DosReadQueue(again, &request, &length, &data, 0, DCWW_NOWAIT, nullptr),
            ERROR_QUE_PROC_NOT_OWNED);
  EXPECT_EQ(DosWriteQueue(owner.handle, 0, 0, nullptr, 0), ERROR_QUE_NO_MEMORY)
      << "another process's handle is no handle of ours";
}

TEST(Queues, OwnerCloseEndsTheQueueAndWakesItsReader)
{
  OwnedQueue owner;
  HQUEUE writer = openQueue();
  OwnedQueue::Read got{};
  std::thread reader([&] { got = owner.read(DCWW_WAIT); });
  // May run before or after the reader begins to wait; the reader gets the element either way.
  ASSERT_EQ(DosWriteQueue(writer, 5, 0, nullptr, 0), NO_ERROR);
  reader.join();
  EXPECT_EQ(got.rc, NO_ERROR);
  EXPECT_EQ(got.request.ulData, 5u);

  // Uses the same result again, which is possible because the first reader has been joined.
  std::thread waiting([&] { got = owner.read(DCWW_WAIT); });
  {
    // Whether or not the reader waits yet, it sees the end.
    ActingAs as(owner.pid);
    EXPECT_EQ(DosCloseQueue(owner.handle), NO_ERROR);
  }
  waiting.join();
  EXPECT_EQ(got.rc, ERROR_QUE_NO_MEMORY);
  EXPECT_EQ(nexa::sim::liveQueueCount(), 0u);
  EXPECT_EQ(DosWriteQueue(writer, 0, 0, nullptr, 0), ERROR_QUE_NO_MEMORY);
  PID pid;
  HQUEUE handle;
  EXPECT_EQ(DosOpenQueue(&pid, &handle, queueName), ERROR_QUE_NAME_NOT_EXIST);
}

TEST(Queues, EndedProcessTakesItsQueuesAlong)
{
  PID pid = nexa::sim::startProcess();
  HQUEUE handle = 0;
  {
    ActingAs as(pid);
    ASSERT_EQ(DosCreateQueue(&handle, QUE_FIFO, queueName), NO_ERROR);
  }
  // Nobody closed the queue, so the count can reach 0 only if ending the process removes it.
  nexa::sim::endProcess(pid);
  EXPECT_EQ(nexa::sim::liveQueueCount(), 0u);
}

TEST(QueuePeer, ReadsTheElementAndTheBlockItWasGiven)
{
  nexa::sim::QueuePeer monitor(queueName);
  HQUEUE handle = openQueue();
  void* block = nullptr;
  ASSERT_EQ(DosAllocSharedMem(&block, nullptr, 4, OBJ_GIVEABLE | PAG_COMMIT | PAG_WRITE),
            NO_ERROR);
  std::memcpy(block, "abc", 4);
  // Giving must come before freeing: the peer's own hold keeps the block alive once the writer
  // lets go of it.
  ASSERT_EQ(DosGiveSharedMem(block, monitor.pid(), PAG_READ), NO_ERROR);
  ASSERT_EQ(DosFreeMem(block), NO_ERROR);
  ASSERT_EQ(DosWriteQueue(handle, 9, 4, block, 0), NO_ERROR);
  ASSERT_EQ(DosWriteQueue(handle, 10, 0, nullptr, 0), NO_ERROR);

  auto elements = monitor.readAll();
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0].request, 9u);
  EXPECT_TRUE(elements[0].readable);
  EXPECT_EQ(elements[0].contents, std::string("abc", 4));
  EXPECT_FALSE(elements[1].readable) << "no block: nothing is read or freed";
  // Both holds are gone: the writer freed its own before writing, and readAll() let go of the
  // peer's.
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), 0u) << "the reader freed the block";
}

TEST(Queues, InjectedFailureDoesNoWork)
{
  OwnedQueue owner;
  HQUEUE handle = openQueue();
  nexa::sim::failNextCall("DosWriteQueue", ERROR_QUE_NO_MEMORY);
  EXPECT_EQ(DosWriteQueue(handle, 1, 0, nullptr, 0), ERROR_QUE_NO_MEMORY);
  // The injected code alone would not prove it; the empty queue shows that nothing was stored
  // before the failure.
  EXPECT_EQ(owner.read().rc, ERROR_QUE_EMPTY);
}
