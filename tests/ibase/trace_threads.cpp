// The trace used by many threads at once (run under the thread sanitizer).
#include <gtest/gtest.h>
#include <itrace.hpp>
#include <tracecapture.hpp>

#include <nexa/sim.h>

#include <cstdio>
#include <latch>
#include <map>
#include <string>
#include <thread>
#include <vector>

// Threads with ids beyond the nesting table are traced without indentation,
// and beyond the queue writer's buffers write nothing to the monitor.
TEST(TraceThreads, HighThreadIdsAreNotIndented)
{
  constexpr int others = 60;
  std::latch started(others + 1), done(1);
  std::vector<std::thread> threads;
  for (int i = 0; i < others; ++i) {
    threads.emplace_back([&] {
      ITrace::threadId();  // takes a platform thread id
      started.count_down();
      done.wait();
    });
  }
  started.arrive_and_wait();
  nexa::sim::QueuePeer monitor("\\QUEUES\\MONITR32");
  unsigned long highId = 0;
  int queued = -1;
  std::string written = traced([&] {
    std::thread([&] {
      highId = ITrace::threadId();
      ITrace scope("High");
      ITrace::write("text");
      queued = queuePrintf("text\n");
    }).join();
  });
  done.count_down();
  for (auto& thread : threads)
    thread.join();
  EXPECT_GT(highId, 54u);
  EXPECT_EQ(written, "+High\n>text\n-High\n");
  EXPECT_EQ(queued, 0);
  EXPECT_TRUE(monitor.readAll().empty());
}

// Each thread builds its lines in a buffer of its own: lines never mix.
TEST(TraceThreads, ConcurrentLinesReachTheMonitorWhole)
{
  constexpr int writers = 6, linesEach = 50;
  nexa::sim::QueuePeer monitor("\\QUEUES\\MONITR32");
  ITrace::enable();
  ITrace::disablePrefix();
  ITrace::sendToQueue();
  std::vector<std::thread> threads;
  for (int w = 0; w < writers; ++w) {
    threads.emplace_back([w] {
      ITrace scope("Writer");
      for (int i = 0; i < linesEach; ++i)
        ITrace::write(std::string(20, char('a' + w)).c_str());
    });
  }
  for (auto& thread : threads)
    thread.join();

  std::map<std::string, int> counts;
  for (const auto& element : monitor.readAll())
    ++counts[element.contents];
  std::map<std::string, int> expected;
  for (int w = 0; w < writers; ++w)
    expected[std::string("QARVO:   >") + std::string(20, char('a' + w)) + '\0'] = linesEach;
  expected[std::string("QARVO: +Writer") + '\0'] = writers;
  expected[std::string("QARVO: -Writer") + '\0'] = writers;
  EXPECT_EQ(counts, expected);
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), 0u);
}
