/*
 * Checks how a shared memory block is handed between simulated processes and when it goes. A test
 * plays several processes from one thread: startProcess makes a second one, and an ActingAs object
 * makes the Dos calls count as that process's until its scope ends. Blocks change hands either by
 * the holder giving them or by another process getting them. The outcome is read back per process
 * through sharedBlockAccess and for the whole simulation through liveSharedBlockCount.
 */
#include <gtest/gtest.h>
#include <nexa/kernel.h>
#include <nexa/sim.h>

#include "kernel/process.hpp"

#include <cstring>

using nexa::sim::ActingAs;
using nexa::sim::sharedBlockAccess;

namespace {

// A foreign process for the length of one test.
struct Peer {
  // The process starts when a Peer is constructed. Declared before any ActingAs in the same test,
  // a Peer is destroyed after it, so the process ends only once nobody acts as it.
  PID pid = nexa::sim::startProcess();
  ~Peer() { nexa::sim::endProcess(pid); }
};

// EXPECT and not ASSERT, as a fatal assertion needs a function returning void; a failed allocation
// hands the caller nullptr.
void* allocate(ULONG flags, ULONG size = 16)
{
  void* block = nullptr;
  EXPECT_EQ(DosAllocSharedMem(&block, nullptr, size, flags), NO_ERROR);
  return block;
}

}  // namespace

TEST(SharedMemory, GivenBlockLivesUntilTheLastProcessFreesIt)
{
  Peer peer;
  PID self = nexa::detail::callingProcess();
  void* block = allocate(OBJ_GIVEABLE | PAG_COMMIT | PAG_WRITE | PAG_READ);
  // Six bytes take the terminating zero along, which the peer's string comparison below relies on.
  std::memcpy(block, "hello", 6);
  EXPECT_EQ(sharedBlockAccess(block, self), ULONG(PAG_READ | PAG_WRITE));

  ASSERT_EQ(DosGiveSharedMem(block, peer.pid, PAG_READ), NO_ERROR);
  EXPECT_EQ(sharedBlockAccess(block, peer.pid), ULONG(PAG_READ));
  ASSERT_EQ(DosFreeMem(block), NO_ERROR);
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), 1u) << "the peer still has access";
  EXPECT_EQ(sharedBlockAccess(block, self), 0u);
  // The refusal depends on whether the block still exists: access denied while the peer keeps it
  // alive, invalid address once the last holder has freed it.
  EXPECT_EQ(DosFreeMem(block), ERROR_ACCESS_DENIED) << "this process let go already";

  {
    ActingAs as(peer.pid);
    EXPECT_STREQ(static_cast<const char*>(block), "hello");
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
  }
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), 0u);
  EXPECT_EQ(DosFreeMem(block), ERROR_INVALID_ADDRESS);
}

TEST(SharedMemory, EndedProcessLosesItsAccess)
{
  PID pid = nexa::sim::startProcess();
  void* block = allocate(OBJ_GIVEABLE | PAG_COMMIT | PAG_WRITE);
  ASSERT_EQ(DosGiveSharedMem(block, pid, PAG_READ), NO_ERROR);
  // Leaves the started process as the only holder, so ending it must free the block.
  ASSERT_EQ(DosFreeMem(block), NO_ERROR);
  nexa::sim::endProcess(pid);
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), 0u);
  EXPECT_EQ(DosGiveSharedMem(allocate(OBJ_GIVEABLE | PAG_WRITE), pid, PAG_READ),
            ERROR_INVALID_PROCID)
      << "an ended process takes nothing";
}

TEST(SharedMemory, GettableBlockIsTakenByAnotherProcess)
{
  Peer peer;
  void* block = allocate(OBJ_GETTABLE | PAG_COMMIT | PAG_WRITE);
  {
    ActingAs as(peer.pid);
    EXPECT_EQ(DosGetSharedMem(block, PAG_READ), NO_ERROR);
  }
  EXPECT_EQ(sharedBlockAccess(block, peer.pid), ULONG(PAG_READ));
  // Giveable but not gettable: another process can't help itself to it.
  void* private_ = allocate(OBJ_GIVEABLE | PAG_WRITE);
  {
    ActingAs as(peer.pid);
    EXPECT_EQ(DosGetSharedMem(private_, PAG_READ), ERROR_ACCESS_DENIED);
  }
}

TEST(SharedMemory, RefusesBadRequests)
{
  Peer peer, other;
  void* giveable = allocate(OBJ_GIVEABLE | PAG_WRITE);
  void* plain = allocate(PAG_WRITE);
  void* none = nullptr;
  int local = 0;
  // The calls run while the array is being initialised, in the order listed; the loop afterwards
  // only compares the stored codes.
  struct Case {
    const char* what;
    APIRET rc;
    APIRET expected;
  } cases[] = {
      {"a name", DosAllocSharedMem(&none, "\\SHAREMEM\\X", 8, PAG_WRITE), ERROR_INVALID_NAME},
      {"size 0", DosAllocSharedMem(&none, nullptr, 0, PAG_WRITE), ERROR_INVALID_PARAMETER},
      {"no access", DosAllocSharedMem(&none, nullptr, 8, PAG_COMMIT), ERROR_INVALID_PARAMETER},
      {"unknown flag", DosAllocSharedMem(&none, nullptr, 8, PAG_WRITE | 0x8000),
       ERROR_INVALID_PARAMETER},
      {"give a block that is not giveable", DosGiveSharedMem(plain, peer.pid, PAG_READ),
       ERROR_ACCESS_DENIED},
      {"give to no process", DosGiveSharedMem(giveable, 0x7FFFFFF0, PAG_READ),
       ERROR_INVALID_PROCID},
      {"give without access flags", DosGiveSharedMem(giveable, peer.pid, PAG_COMMIT),
       ERROR_INVALID_PARAMETER},
      {"give what is no block", DosGiveSharedMem(&local, peer.pid, PAG_READ),
       ERROR_INVALID_ADDRESS},
      {"free what is no block", DosFreeMem(&local), ERROR_INVALID_ADDRESS},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.rc, c.expected) << c.what;
  EXPECT_EQ(none, nullptr);

  // From here to the end of the test the calls are the peer's, which was never successfully given
  // the block.
  ActingAs as(peer.pid);
  EXPECT_EQ(DosGiveSharedMem(giveable, other.pid, PAG_READ), ERROR_ACCESS_DENIED)
      << "a process without access gives nothing";
  EXPECT_EQ(DosFreeMem(giveable), ERROR_ACCESS_DENIED);
}

TEST(SharedMemory, InjectedFailureDoesNoWork)
{
  nexa::sim::failNextCall("DosAllocSharedMem", ERROR_NOT_ENOUGH_MEMORY);
  void* block = nullptr;
  EXPECT_EQ(DosAllocSharedMem(&block, nullptr, 8, PAG_WRITE), ERROR_NOT_ENOUGH_MEMORY);
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), 0u);

  // Succeeds because the injected failure was used up by the one call above.
  block = allocate(PAG_WRITE);
  nexa::sim::failNextCall("DosFreeMem", ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosFreeMem(block), ERROR_ACCESS_DENIED);
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), 1u);
  // The block outlived the injected failure, so a second free still finds it.
  EXPECT_EQ(DosFreeMem(block), NO_ERROR);
}
