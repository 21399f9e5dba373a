// The message file name settled by threads that raise their first errors at
// once (run under tsan too).
#include <gtest/gtest.h>
#include <ibase.hpp>
#include <iexchelp.hpp>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

TEST(MessageFileThreads, FirstErrorsOnSeveralThreadsAgreeOnOneName)
{
  // Nothing in this process has asked for the name yet.
  std::atomic<bool> go{false};
  std::string seen[4];
  std::atomic<int> raised{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      while (!go.load())
        std::this_thread::yield();
      try {
        IExceptionHelper::assertParameter("false", IEXCEPTION_LOCATION("msgfile", "first()"));
      } catch (const IInvalidParameter&) {
        ++raised;
      }
      seen[i] = IBase::messageFile();
    });
  go = true;
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(raised.load(), 4);
  for (const std::string& name : seen)
    EXPECT_EQ(name, "KPT7UILE.MSG");
}
