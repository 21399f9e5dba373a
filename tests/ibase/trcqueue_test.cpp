// The trace's queue writer against a scripted debug monitor.
#include <gtest/gtest.h>
#include <itrace.hpp>

#include <nexa/kernel.h>
#include <nexa/queues.h>
#include <nexa/sim.h>

#include <string>
#include <vector>

using nexa::sim::QueuePeer;

namespace {

// The queue that queuePrintf writes to. A test must make its QueuePeer under this name before it
// prints, or the call finds no monitor and returns 0.
constexpr const char* monitorName = "\\QUEUES\\MONITR32";

PID ownProcess()
{
  PPIB process = nullptr;
  DosGetInfoBlocks(nullptr, &process);
  return process->pib_pid;
}

// The lines a monitor holds, as their text without the NUL.
std::vector<std::string> linesOf(const std::vector<QueuePeer::Element>& elements)
{
  std::vector<std::string> lines;
  for (const auto& element : elements) {
    EXPECT_TRUE(element.readable);
    EXPECT_FALSE(element.contents.empty());
    EXPECT_EQ(element.contents.back(), '\0');
    // Drops the closing NUL, which is part of the element: "QARVO: ding" arrives as 12 bytes and
    // is compared as 11 characters.
    lines.push_back(element.contents.substr(0, element.contents.size() - 1));
  }
  return lines;
}

}  // namespace

TEST(TraceQueue, ControlCharactersMoveTheColumn)
{
  // Columns count from 0 and include the 7 of "QARVO: ". A tab from column 7 or 9 leads to column
  // 12. A carriage return goes back to column 7, and a backspace stops there. Moving back erases
  // nothing, and the line is sent up to its furthest column: "abc\b\bX" puts X over b and keeps c.
  // A vertical tab is dropped, and a form feed ends the line as a newline does.
  struct Case {
    const char* input;
    std::vector<std::string> lines;
  } cases[] = {
      {"ab\tc\n", {"QARVO: ab   c"}},
      {"\tx\n", {"QARVO:      x"}},
      {"abcdefgh\r\tX\n", {"QARVO: abcdeXgh"}},  // a tab over written columns keeps them
      {"abc\b\bX\n", {"QARVO: aXc"}},
      {"\b\bz\n", {"QARVO: z"}},
      {"hello\rJ\n", {"QARVO: Jello"}},
      {"ab\vc\n", {"QARVO: abc"}},
      {"one\ftwo\n", {"QARVO: one", "QARVO: two"}},
      {"\n", {"QARVO: "}},
  };
  QueuePeer monitor(monitorName);
  for (const auto& c : cases) {
    // The result counts the formatted characters, control characters included, not the columns
    // sent: "ab\tc\n" gives 5.
    EXPECT_EQ(queuePrintf("%s", c.input), int(std::string(c.input).size())) << c.input;
    auto elements = monitor.readAll();
    EXPECT_EQ(linesOf(elements), c.lines) << c.input;
    for (const auto& element : elements) {
      EXPECT_EQ(LONG(element.length), LONG(element.contents.size()));
      EXPECT_EQ(element.writer, ownProcess());
      EXPECT_EQ(element.priority, 0);
    }
  }
}

TEST(TraceQueue, BellMakesTheLengthNegative)
{
  QueuePeer monitor(monitorName);
  queuePrintf("ding\a\n");
  queuePrintf("dong\n");
  auto elements = monitor.readAll();
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(linesOf(elements), (std::vector<std::string>{"QARVO: ding", "QARVO: dong"}));
  // 7 columns of prefix, 4 of text and the NUL make 12. The bell takes no column; only the sign of
  // the length carries it.
  EXPECT_EQ(LONG(elements[0].length), -12);
  EXPECT_EQ(LONG(elements[1].length), 12) << "the next line starts without the bell";
}

TEST(TraceQueue, LongLinesSplitAfterColumn1031)
{
  QueuePeer monitor(monitorName);
  // One call formats at most 1024 characters: the line comes in two.
  queuePrintf("%s", std::string(1000, 'x').c_str());
  // The prefix and 1030 characters need 1037 columns, but a line has 1032 (0 to 1031). It goes out
  // with 1025 of the characters, and the other 5 start a new line under a prefix of their own.
  queuePrintf("%s\n", std::string(30, 'x').c_str());
  auto lines = linesOf(monitor.readAll());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "QARVO: " + std::string(1025, 'x'));
  EXPECT_EQ(lines[1], "QARVO: xxxxx");

  // A tab at column 1030 fills columns 1030 and 1031 and sends the line.
  queuePrintf("%s\t", std::string(1023, 'y').c_str());
  lines = linesOf(monitor.readAll());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "QARVO: " + std::string(1023, 'y') + "  ");
}

TEST(TraceQueue, FormattedTextIsCutTo1024Characters)
{
  QueuePeer monitor(monitorName);
  std::string text(3000, 'z');
  // The result is the count after the cut. With the prefix, 1031 columns are taken, one short of a
  // full line, so nothing is sent until the newline.
  EXPECT_EQ(queuePrintf("%s", text.c_str()), 1024);
  EXPECT_TRUE(monitor.readAll().empty()) << "1024 characters do not fill a line";
  queuePrintf("\n");
  EXPECT_EQ(linesOf(monitor.readAll()), std::vector<std::string>{"QARVO: " + std::string(1024, 'z')});
}

TEST(TraceQueue, AbsentMonitorTakesNothing)
{
  EXPECT_EQ(queuePrintf("nobody listens\n"), 0);
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), 0u);
}

TEST(TraceQueue, ForeignMonitorIsGivenTheBlockAndWriterLetsGo)
{
  QueuePeer monitor(monitorName);
  queuePrintf("given\n");
  // The blocks must be looked at before readAll, since reading frees them.
  auto blocks = nexa::sim::sharedBlocks();
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].access, (std::vector<std::pair<PID, ULONG>>{{monitor.pid(), PAG_READ}}))
      << "only the monitor holds the block";
  EXPECT_EQ(blocks[0].flags & OBJ_GIVEABLE, ULONG(OBJ_GIVEABLE));
  EXPECT_EQ(linesOf(monitor.readAll()), std::vector<std::string>{"QARVO: given"});
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), 0u);
}

TEST(TraceQueue, MonitorInThisProcessGetsTheBlockAsItIs)
{
  QueuePeer monitor(monitorName, QUE_FIFO, ownProcess());
  nexa::sim::startCallLog();
  // With the monitor in the same process there is nobody to give the block to. After a successful
  // write it belongs to the reader, so the writer must not free it.
  queuePrintf("local\n");
  auto log = nexa::sim::stopCallLog();
  for (const auto& call : log)
    EXPECT_NE(call.name, "DosGiveSharedMem");
  EXPECT_EQ(linesOf(monitor.readAll()), std::vector<std::string>{"QARVO: local"});
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), 0u) << "the reader freed it";
}

TEST(TraceQueue, FailedAllocationIsRetriedOnce)
{
  QueuePeer monitor(monitorName);
  nexa::sim::failNextCall("DosAllocSharedMem", ERROR_NOT_ENOUGH_MEMORY);
  nexa::sim::startCallLog();
  // One injected failure uses up the first try only. The second succeeds, and the result is the
  // full count: 10 characters and the newline.
  EXPECT_EQ(queuePrintf("second try\n"), 11);
  std::vector<std::string> calls;
  for (const auto& call : nexa::sim::stopCallLog())
    if (call.name == "DosAllocSharedMem" || call.name == "DosSleep")
      calls.push_back(call.name);
  EXPECT_EQ(calls, (std::vector<std::string>{"DosAllocSharedMem", "DosSleep", "DosAllocSharedMem"}))
      << "a pause between the two tries";
  EXPECT_EQ(linesOf(monitor.readAll()), std::vector<std::string>{"QARVO: second try"});

  nexa::sim::failNextCall("DosAllocSharedMem", ERROR_NOT_ENOUGH_MEMORY);
  nexa::sim::failNextCall("DosAllocSharedMem", ERROR_NOT_ENOUGH_MEMORY);
  // Two failures use up both tries, and the result is -2. The line is not cleared, so the next
  // call goes on after "kept" and its newline sends both texts together.
  EXPECT_EQ(queuePrintf("kept\n"), -2);
  EXPECT_TRUE(monitor.readAll().empty());
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), 0u);
  queuePrintf(" later\n");
  EXPECT_EQ(linesOf(monitor.readAll()), std::vector<std::string>{"QARVO: kept later"})
      << "the unsent line stays in the thread's buffer";
}

TEST(TraceQueue, FailuresLeaveNoBlockBehind)
{
  struct Case {
    const char* call;
    int expected;
  } cases[] = {
      {"DosGiveSharedMem", -3},
      {"DosWriteQueue", -4},
  };
  for (const auto& c : cases) {
    // A new monitor for each case: when it ends, the blocks it was given go with it, which the
    // count after the loop relies on.
    QueuePeer monitor(monitorName);
    nexa::sim::failNextCall(c.call, ERROR_ACCESS_DENIED);
    EXPECT_EQ(queuePrintf("lost\n"), c.expected) << c.call;
    EXPECT_TRUE(monitor.readAll().empty());
    // A foreign monitor keeps what it was given before a write failed (it
    // goes when the monitor ends); this process holds nothing.
    for (const auto& block : nexa::sim::sharedBlocks())
      EXPECT_EQ(block.access, (std::vector<std::pair<PID, ULONG>>{{monitor.pid(), PAG_READ}}))
          << c.call;
  }
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), 0u);

  // Here no block is given away, so after a failed write this process is its only holder and the
  // writer has to free it.
  QueuePeer local(monitorName, QUE_FIFO, ownProcess());
  nexa::sim::failNextCall("DosWriteQueue", ERROR_QUE_NO_MEMORY);
  EXPECT_EQ(queuePrintf("lost\n"), -4);
  EXPECT_EQ(nexa::sim::liveSharedBlockCount(), 0u) << "the failed write freed the block";
}

TEST(TraceQueue, TraceLinesReachTheMonitorAsData)
{
  QueuePeer monitor(monitorName);
  ITrace::enable();
  ITrace::sendToQueue();
  // The text passes through two writers, the trace and the queue's, and neither may take its
  // percent signs as a format. The trace adds ">", the queue writer "QARVO: ".
  ITrace::write("%s%n 100%");
  EXPECT_EQ(linesOf(monitor.readAll()), std::vector<std::string>{"QARVO: >%s%n 100%"});
}

TEST(TraceQueue, RepeatedlyFailingWritesStayInsideTheLine)
{
  QueuePeer monitor(monitorName);
  for (int i = 0; i < 40; ++i)
    nexa::sim::failNextCall("DosWriteQueue", ERROR_QUE_NO_MEMORY);
  std::string text(1000, 'w');
  // No newline is written, so only a full line sets off a send. The first call reaches column
  // 1007, and the second fills the line and meets the failure. From then on, text keeps arriving
  // for a line that cannot leave, and it must not run past the last column.
  for (int i = 0; i < 40; ++i)
    queuePrintf("%s", text.c_str());
  // Failures that no write used up would otherwise hit the send below.
  nexa::sim::clearInjectedFailures();
  EXPECT_TRUE(monitor.readAll().empty());
  EXPECT_EQ(queuePrintf("fresh\n"), 6);
  auto lines = linesOf(monitor.readAll());
  ASSERT_FALSE(lines.empty());
  // Only the end is compared, as characters left from the failed sends may stand before "fresh".
  EXPECT_EQ(lines.back().substr(lines.back().size() - 5), "fresh");
  for (const auto& line : lines)
    EXPECT_LE(line.size(), 1032u) << "no line holds more than its columns";
}
