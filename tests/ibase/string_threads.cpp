// Strings made and shared by several threads at once (run under tsan too).
#include <gtest/gtest.h>
#include <ibuffer.hpp>
#include <istring.hpp>

#include <atomic>
#include <thread>
#include <vector>

TEST(StringThreads, FirstStringsOnTwoThreadsShareOneNullBuffer)
{
  // Nothing in this process has made a string yet.
  std::atomic<bool> go{false};
  IBuffer* seen[4] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&, i] {
      while (!go.load())
        std::this_thread::yield();
      IString empty;
      seen[i] = empty.buffer();
    });
  go = true;
  for (std::thread& thread : threads)
    thread.join();
  for (IBuffer* buffer : seen)
    EXPECT_EQ(buffer, IBuffer::nullBuffer());
  EXPECT_EQ(IBuffer::nullBuffer()->useCount(), 1u);  // only the class's own use is left
}

TEST(StringThreads, CopiesOnManyThreadsKeepTheCountExact)
{
  IString shared("shared between threads");
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&shared] {
      for (int n = 0; n < 20000; ++n) {
        IString copy(shared);
        IString another;
        another = copy;
      }
    });
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_EQ(shared.buffer()->useCount(), 1u);
  EXPECT_EQ(shared, "shared between threads");
}
