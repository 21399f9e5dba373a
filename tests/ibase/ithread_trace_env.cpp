// A named value that finds no room is not stored, and the trace says so.
// Runs with tracing on, to standard error.
#include <gtest/gtest.h>

#include <ithread.hpp>

#include <string>

TEST(ThreadTrace, ThirdKeyIsTracedNotStored)
{
  ICurrentThread& me = IThread::current();
  me.setVariable("first", "1").setVariable("second", "2");
  testing::internal::CaptureStderr();
  me.setVariable("third", "3");
  std::string traced = testing::internal::GetCapturedStderr();
  EXPECT_NE(traced.find("no room for the key \"third\""), std::string::npos) << traced;
  EXPECT_EQ(std::string(me.variable("third")), "");
}
