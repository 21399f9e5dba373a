#include <gtest/gtest.h>
#include <nexa/sim.h>

#include "kernel/calls.hpp"
#include "kernel/threadrec.hpp"

#include <thread>

using nexa::detail::currentThread;

TEST(ThreadRecord, IdsAreSmallAndReusedAfterAThreadEnds)
{
  TID first = currentThread().tid;
  EXPECT_EQ(first, 1u);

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
  TID first = 0;
  std::thread([&] { first = currentThread().tid; }).join();
  EXPECT_EQ(first, 2u);
  EXPECT_EQ(currentThread().tid, 1u);
}

TEST(CallLog, RecordsCallsAndInjectsOneFailure)
{
  using nexa::detail::enterCall;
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
