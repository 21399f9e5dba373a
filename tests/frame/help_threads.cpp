// The help manager's binding made by two threads at once: one module, and
// entry points that work from both.
#include <ihelpbnd.hpp>

#include <nexa/sim.h>

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>

TEST(HelpBinding, TwoThreadsMakingTheFirstHelpCallsTogetherShareOneModule)
{
  const ULONG before = nexa::sim::loadedModuleCount();
  std::latch start(2);
  std::atomic<int> answered{0};
  auto firstCalls = [&] {
    start.arrive_and_wait();
    if (IHelpManager::queryHelpInstance(0) == 0 && !IHelpManager::loadHelpTable(0, 1, 0) &&
        !IHelpManager::destroyHelpInstance(0))
      ++answered;
  };
  std::thread one(firstCalls), two(firstCalls);
  one.join();
  two.join();
  EXPECT_EQ(answered, 2);
  EXPECT_EQ(nexa::sim::loadedModuleCount(), before + 1);
}
