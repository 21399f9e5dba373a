// Runs trace work with tracing on and sent to standard output, and answers
// what it wrote.
#ifndef TRACECAPTURE_HPP
#define TRACECAPTURE_HPP

#include <gtest/gtest.h>
#include <itrace.hpp>

#include <cstdio>
#include <string>

template <typename Work>
std::string traced(Work work)
{
  ITrace::enable();
  ITrace::sendToStandardOutput();
  testing::internal::CaptureStdout();
  work();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

#endif
