/*
 * Checks what the platform keeps for each thread and for the process: small thread ids, logged
 * calls with an injected failure, info blocks, system values and the critical section. The other
 * threads are plain std::thread objects, which get a platform id when they ask for their record or
 * make a platform call. Ids are expected as exact numbers, so the tests rely on no stray platform
 * thread being alive when they start.
 */
#include <gtest/gtest.h>
#include <nexa/kernel.h>
#include <nexa/sim.h>

#include "kernel/calls.hpp"
#include "kernel/threadrec.hpp"

#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

using nexa::detail::currentThread;

TEST(ThreadRecord, IdsAreSmallAndReusedAfterAThreadEnds)
{
  TID first = currentThread().tid;
  EXPECT_EQ(first, 1u);

  // The second thread can get 2 again only if the first one's id is given back before join()
  // returns.
  TID second = 0;
  std::thread([&] { second = currentThread().tid; }).join();
  EXPECT_EQ(second, 2u);

  TID again = 0;
  std::thread([&] { again = currentThread().tid; }).join();
  EXPECT_EQ(again, 2u) << "the id of an ended thread is free again";
  EXPECT_EQ(nexa::sim::liveThreadCount(), 1u);
}

TEST(ThreadRecord, TheMainThreadIsThreadOneWhicheverCallsFirst)
{
  // The other thread asks first and still gets 2, because 1 is kept for the main thread.
  TID first = 0;
  std::thread([&] { first = currentThread().tid; }).join();
  EXPECT_EQ(first, 2u);
  EXPECT_EQ(currentThread().tid, 1u);
}

TEST(CallLog, RecordsCallsAndInjectsOneFailure)
{
  using nexa::detail::enterCall;
  // The first enterCall uses up the armed failure: it converts to true and carries the code in rc.
  // The second converts to false. Both are logged, the failed one too.
  nexa::sim::startCallLog();
  nexa::sim::failNextCall("DosSomething", 87);
  auto first = enterCall("DosSomething");
  auto second = enterCall("DosSomething");
  auto log = nexa::sim::stopCallLog();

  EXPECT_TRUE(first);
  EXPECT_EQ(first.rc, 87u);
  EXPECT_FALSE(second) << "an injection is used once";
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].name, "DosSomething");
  EXPECT_EQ(log[0].thread, currentThread().tid);
}

TEST(InfoBlocks, ThreadBlockCarriesTheSmallIdStackAndPriority)
{
  PTIB tib = nullptr;
  ASSERT_EQ(DosGetInfoBlocks(&tib, nullptr), NO_ERROR);
  ASSERT_NE(tib, nullptr);
  EXPECT_EQ(tib->tib_tid, 1u);
  int local = 0;
  EXPECT_LT(tib->tib_pstack, static_cast<void*>(&local)) << "the base is the lowest address";
  EXPECT_GT(tib->tib_pstacklimit, static_cast<void*>(&local));
  // The class is in the high byte and the level in the low byte, so class 3 with level 5 reads
  // 0x0305 below.
  EXPECT_EQ(tib->tib_priority >> 8, PRTYC_REGULAR);
  EXPECT_EQ(tib->tib_priority & 0xFF, 0u);

  // A priority set through the thread record shows in the block at once.
  currentThread().priority = NEXA_PRIORITY(PRTYC_TIMECRITICAL, 5);
  EXPECT_EQ(tib->tib_priority, 0x0305u);

  // Joining inside the loop frees id 2 before the next thread starts.
  TID ids[2] = {};
  for (int i = 0; i < 2; ++i) {
    std::thread([&, i] {
      PTIB own = nullptr;
      DosGetInfoBlocks(&own, nullptr);
      ids[i] = own->tib_tid;
      EXPECT_NE(own, tib);
    }).join();
  }
  EXPECT_EQ(ids[0], 2u);
  EXPECT_EQ(ids[1], 2u) << "an ended thread's id is given to the next thread";
}

TEST(InfoBlocks, ProcessBlockCarriesIdCommandLineAndType)
{
  PPIB pib = nullptr;
  ASSERT_EQ(DosGetInfoBlocks(nullptr, &pib), NO_ERROR);
  ASSERT_NE(pib, nullptr);
  PID first = 0;
  std::memcpy(&first, pib, sizeof first);
  EXPECT_EQ(first, static_cast<PID>(getpid())) << "the process id is the block's first word";
  EXPECT_EQ(pib->pib_type, PT_WINDOWED);

  // Two strings lie one after the other. The std::string stops at the first NUL, so size() + 1
  // steps over the name and its NUL.
  std::string program = pib->pib_cmdline;
  EXPECT_NE(program.find("platform_tests"), std::string::npos) << program;
  // The arguments follow the name's NUL (the test runner passes a filter).
  std::string arguments = pib->pib_cmdline + program.size() + 1;
  EXPECT_NE(arguments.find("--gtest_filter="), std::string::npos) << arguments;
}

TEST(SystemValues, BootDriveIsCAndBadRequestsFail)
{
  ULONG drive = 0;
  EXPECT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &drive, sizeof drive), NO_ERROR);
  // Drives count from A as 1, so C is 3.
  EXPECT_EQ(drive, 3u);

  EXPECT_EQ(DosQuerySysInfo(0, QSV_BOOT_DRIVE, &drive, sizeof drive), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_MAX + 1, &drive, 64), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosQuerySysInfo(QSV_BOOT_DRIVE, QSV_BOOT_DRIVE, &drive, 3), ERROR_BUFFER_OVERFLOW);
}

TEST(CriticalSection, NestsOnOneThreadAndExcludesOthers)
{
  ASSERT_EQ(DosEnterCritSec(), NO_ERROR);
  ASSERT_EQ(DosEnterCritSec(), NO_ERROR);

  std::atomic<bool> otherInside{false};
  APIRET otherExit = 0;
  std::thread other([&] {
    otherExit = DosExitCritSec();  // not the holder: refused, no harm done
    DosEnterCritSec();
    otherInside = true;
    DosExitCritSec();
  });
  // The checks hold whether or not the other thread has run by now, since one of the two enters is
  // still open after the first exit.
  std::this_thread::yield();
  EXPECT_EQ(DosExitCritSec(), NO_ERROR);
  EXPECT_FALSE(otherInside) << "still held once by this thread";
  EXPECT_EQ(DosExitCritSec(), NO_ERROR);
  other.join();
  EXPECT_TRUE(otherInside);
  EXPECT_EQ(otherExit, ERROR_CRITSEC_UNDERFLOW);
  EXPECT_EQ(DosExitCritSec(), ERROR_CRITSEC_UNDERFLOW);
}
