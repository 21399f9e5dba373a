// The trace's line format, checked on standard output. Every test runs in a
// process of its own, and each calls a setter first, so the environment is
// never read.
#include <gtest/gtest.h>
#include <itrace.hpp>
#include <tracecapture.hpp>
#include <istring.hpp>

#include <nexa/kernel.h>

#include <cstdio>
#include <string>

namespace {

// The prefix of the next line: sequence, process and thread ids.
std::string prefix(unsigned long sequence)
{
  PPIB process = nullptr;
  DosGetInfoBlocks(nullptr, &process);
  char text[32];
  // Each id keeps only its rightmost digits, so process 1234567 shows as 234567. The fields and
  // separators take 19 characters, which fit the 32. The thread id is the caller's, so this must
  // run on the thread that wrote the line.
  std::snprintf(text, sizeof text, "%08lu %06lu:%02lu ", sequence % 100000000,
                static_cast<unsigned long>(process->pib_pid % 1000000), ITrace::threadId() % 100);
  return text;
}

// Uses six sequence numbers: two entries, two writes and two exits. Inner is destroyed at the end
// of its block, so its exit line comes before Outer's. Its line number 0 stands for none and is
// not shown even when line numbers are on.
void nestedScopes()
{
  ITrace outer("Outer", 12);
  ITrace::write("first\nsecond");
  {
    ITrace inner("Inner", 0);
    ITrace::write(IString("deep"));
  }
}

}  // namespace

TEST(TraceFormat, ScopesIndentAndTextsRepeatTheHeadOnEachLine)
{
  struct Case {
    bool prefix;
    bool lineNumbers;
    const char* outerEntry;
  } cases[] = {
      {false, false, "+Outer"},
      {false, true, "+Outer(12)"},
      {true, true, "+Outer(12)"},
  };
  unsigned long sequence = 0;  // numbers go on from case to case
  for (const auto& c : cases) {
    c.prefix ? ITrace::enablePrefix() : ITrace::disablePrefix();
    c.lineNumbers ? ITrace::enableLineNumbers() : ITrace::disableLineNumbers();
    std::string written = traced(nestedScopes);

    std::string expected;
    auto line = [&](unsigned long number, const std::string& body) {
      expected += (c.prefix ? prefix(number) : "") + body;
    };
    line(sequence, std::string(c.outerEntry) + "\n");
    line(sequence + 1, "  >first\n");
    // Both lines come from one write and so share its number; each repeats the indentation and the
    // marker.
    line(sequence + 1, "  >second\n");
    line(sequence + 2, "  +Inner\n");
    line(sequence + 3, "    >deep\n");
    line(sequence + 4, "  -Inner\n");
    line(sequence + 5, "-Outer\n");
    // Numbers are used up even while the prefix is hidden, so the third case, the first to show
    // them, starts at 12.
    sequence += 6;
    EXPECT_EQ(written, expected) << "prefix " << c.prefix << ", line numbers " << c.lineNumbers;
  }
}

TEST(TraceFormat, NumbersKeepTheirRightmostDigitsAndAnEmptyTextIsAMarker)
{
  ITrace::enablePrefix();
  std::string written = traced([] {
    ITrace::write(static_cast<const char*>(nullptr));
    ITrace::write("");
  });
  // A null pointer and an empty text each use a number and write a bare marker.
  EXPECT_EQ(written, prefix(0) + ">\n" + prefix(1) + ">\n");
}

TEST(TraceFormat, ExitLineNeverLowersTheLevelBelowZero)
{
  std::string written = traced([] {
    ITrace::writeLine("lone exit", "-");
    ITrace::write("after");
    ITrace scope("Scope");
    // An exit line lowers the level before it is written, so it stands at the margin. The scope's
    // own exit then finds the level at 0 already and is not indented either.
    ITrace::writeLine("one", "-");  // level 2 back to 0
    ITrace::writeLine("two", "-");  // stays 0
  });
  EXPECT_EQ(written, "-lone exit\n>after\n+Scope\n-one\n-two\n-Scope\n");
}

TEST(TraceFormat, ScopeMadeWhileDisabledWritesNoExitLine)
{
  // Disabling alone would bring the flags back to "not yet set up".
  ITrace::enableLineNumbers();
  std::string written = traced([] {
    ITrace::disable();
    // The scope is silent for good, although the trace is on again when it ends. It does not raise
    // the level either: "inside" is not indented.
    ITrace scope("Quiet");
    ITrace::enable();
    ITrace::write("inside");
  });
  EXPECT_EQ(written, ">inside\n");
}

TEST(TraceFormat, DisabledTraceAndNullNameWriteNothing)
{
  ITrace::enableLineNumbers();
  std::string written = traced([] {
    ITrace::disable();
    ITrace::write("hidden");
    ITrace::enable();
    ITrace nameless;
    ITrace::write("shown");
  });
  EXPECT_EQ(written, ">shown\n");
}

TEST(TraceFormat, TextIsWrittenAsDataNeverAsAFormat)
{
  // Read as a format, this text would make printf fetch arguments that were never passed, and %n
  // would write through one.
  std::string written = traced([] { ITrace::write("%s%n%x %%"); });
  EXPECT_EQ(written, ">%s%n%x %%\n");
}

TEST(TraceFormat, StandardErrorIsADestination)
{
  ITrace::enable();
  ITrace::sendToStandardError();
  EXPECT_EQ(ITrace::destination(), ITrace::standardError);
  testing::internal::CaptureStderr();
  ITrace::write("to stderr");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), ">to stderr\n");
}

TEST(TraceFormat, SettingsBeforeFirstUseStand)
{
  ITrace::enable();
  ITrace scope("First");
  EXPECT_TRUE(ITrace::isEnabled());
  EXPECT_FALSE(ITrace::hasPrefix()) << "set-up from the environment never ran";
  EXPECT_FALSE(ITrace::hasLineNumbers());
  EXPECT_EQ(ITrace::destination(), ITrace::queue);
}
