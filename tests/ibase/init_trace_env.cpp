// With tracing on, an exhausted-memory error reaches the trace as text
// lines before it is thrown. Runs with "QARVO TRACE=ON" and
// "QARVO TRACETO=STDOUT".
#include <gtest/gtest.h>
#include <iinit.hpp>

#include <new>
#include <regex>
#include <sstream>
#include <string>

TEST(LibraryInitTrace, RaisedErrorIsWrittenAsTextLines)
{
  ASSERT_EQ(std::get_new_handler(), &QARVO_Init::newHandler);
  testing::internal::CaptureStdout();
  EXPECT_THROW(std::get_new_handler()(), IOutOfMemory);
  std::string written = testing::internal::GetCapturedStdout();

  EXPECT_NE(written.find("IOutOfMemory"), std::string::npos) << written;
  EXPECT_NE(written.find("QARVO_Init::newHandler()"), std::string::npos) << written;
  std::istringstream lines(written);
  std::regex textLine(R"(\d{8} \d{6}:\d{2} >.*)");
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count)
    EXPECT_TRUE(std::regex_match(line, textLine)) << "no scope lines, only text: " << line;
  EXPECT_GT(count, 1);
}
