// The trace settings read from the environment at the first trace use. One
// executable per environment (tests/ibase/CMakeLists.txt): the expected
// settings come in as TRACE_* definitions.
#include <gtest/gtest.h>
#include <itrace.hpp>

#include <cstdio>
#include <regex>
#include <string>

TEST(TRACE_SUITE, ComeFromTheEnvironment)
{
  if (TRACE_ENABLE_FIRST)
    ITrace::enable();
  { ITrace firstUse; }
  EXPECT_EQ(bool(ITrace::isEnabled()), bool(TRACE_ENABLED));
  EXPECT_EQ(bool(ITrace::hasPrefix()), bool(TRACE_PREFIX));
  EXPECT_EQ(bool(ITrace::hasLineNumbers()), bool(TRACE_LINE_NUMBERS));
  EXPECT_EQ(ITrace::destination(), ITrace::Destination(TRACE_DESTINATION));
}

// With the stack column, the prefix carries a blank, the free stack in 7
// digits and a blank after the thread id.
TEST(TRACE_SUITE, LineShape)
{
  if (TRACE_ENABLE_FIRST)
    ITrace::enable();
  ITrace::write("probe");  // the first use reads the environment
  ITrace::enable();
  ITrace::sendToStandardOutput();
  testing::internal::CaptureStdout();
  { ITrace scope("Shape", 3); }
  std::fflush(stdout);
  std::string written = testing::internal::GetCapturedStdout();
  std::regex expected(TRACE_LINE_SHAPE);
  EXPECT_TRUE(std::regex_match(written, expected)) << written;
}
