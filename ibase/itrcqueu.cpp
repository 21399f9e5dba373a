// The trace's writer to the debug monitor's queue.
//
// Each thread collects its line in a buffer of its own; a finished line goes
// to the monitor in a block of giveable shared memory, as the queue element
// {request: time of sending in seconds, length: characters including the
// "QARVO: " prefix plus 1 (negative when the line held a bell), data: the
// block with the line and its NUL}. The monitor frees the block.
//
// Nothing here raises or allocates through operator new: the writer also
// serves the trace of an exhausted-memory error.
#include "itrace.hpp"
#include "itrcintl.hpp"

#include <nexa/kernel.h>
#include <nexa/queues.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr const char* monitorQueueName = "\\QUEUES\\MONITR32";
constexpr const char* linePrefix = "QARVO: ";
constexpr unsigned long firstColumn = 7;     // columns 0 to 6 hold the prefix
constexpr unsigned long lineColumns = 1032;  // a line is split when it fills them
constexpr unsigned long bufferedThreads = 55;
constexpr int formattedLimit = 1024;

struct LineBuffer {
  unsigned long position;  // the next column to write
  unsigned long highest;   // the highest column written so far
  unsigned long bell;      // 1 when the line held a bell character
  char text[lineColumns + 1];

  void reset()
  {
    position = firstColumn;
    highest = firstColumn - 1;
    bell = 0;
  }
};

// Process-wide; the owner and handle are rewritten by every open.
std::atomic<PID> queueOwner{0};
std::atomic<HQUEUE> queueHandle{0};
std::atomic<PID> thisProcess{0};
// One buffer per thread id, made by its thread and never freed; a thread
// that reuses an id continues the line its predecessor left.
std::atomic<LineBuffer*> lineBuffers[bufferedThreads];

// The calling thread's buffer; null when none can be made.
LineBuffer* bufferOf(unsigned long thread)
{
  LineBuffer* buffer = lineBuffers[thread].load(std::memory_order_acquire);
  if (buffer)
    return buffer;
  buffer = static_cast<LineBuffer*>(std::malloc(sizeof(LineBuffer)));
  if (!buffer)
    return nullptr;
  std::memcpy(buffer->text, linePrefix, firstColumn);
  buffer->reset();
  lineBuffers[thread].store(buffer, std::memory_order_release);
  if (thisProcess.load() == 0)
    thisProcess.store(ITraceInternal::processId());
  return buffer;
}

APIRET allocateLineBlock(void** block, ULONG size)
{
  return DosAllocSharedMem(block, nullptr, size, OBJ_GIVEABLE | PAG_COMMIT | PAG_WRITE);
}

// Sends the buffered line; answers 0 or the negative error of queuePrintf.
int sendLine(LineBuffer& line)
{
  line.text[line.highest + 1] = '\0';
  ULONG size = static_cast<ULONG>(line.highest + 2);
  void* block = nullptr;
  if (allocateLineBlock(&block, size) != NO_ERROR) {
    DosSleep(200);
    if (allocateLineBlock(&block, size) != NO_ERROR)
      return -2;
  }
  std::memcpy(block, line.text, size);
  PID owner = queueOwner.load();
  bool foreignOwner = owner != thisProcess.load();
  if (foreignOwner && DosGiveSharedMem(block, owner, PAG_READ) != NO_ERROR) {
    DosFreeMem(block);  // nobody else holds it: do not leave it behind
    return -3;
  }
  LONG length = line.bell ? -static_cast<LONG>(size) : static_cast<LONG>(size);
  ULONG sent = static_cast<ULONG>(std::time(nullptr));
  if (DosWriteQueue(queueHandle.load(), sent, static_cast<ULONG>(length), block, 0) != NO_ERROR) {
    DosFreeMem(block);
    return -4;
  }
  if (foreignOwner && DosFreeMem(block) != NO_ERROR)
    return -5;
  return 0;
}

// Sends the buffered line and starts a fresh one. A line that cannot be sent
// stays for the next try, unless it is full: a full line is dropped, since
// the next character would go past the end of the buffer.
int queueSendLine(LineBuffer& line)
{
  int rc = sendLine(line);
  if (rc == 0 || line.position >= lineColumns)
    line.reset();
  return rc;
}

// Moves to the next tab stop (every 5 columns from column 7, at most the
// end of the line), blanking columns not written yet.
void tabulate(LineBuffer& line)
{
  unsigned long target = line.position + 5 - ((line.position - firstColumn) % 5);
  if (target > lineColumns)
    target = lineColumns;
  for (; line.position < target; ++line.position) {
    if (line.position > line.highest) {
      line.text[line.position] = ' ';
      line.highest = line.position;
    }
  }
}

// Feeds formatted text into the line; answers its length, or the first
// failure of sending a line.
int feed(LineBuffer& line, const char* text, int length)
{
  for (int i = 0; i < length; ++i) {
    char c = text[i];
    switch (c) {
    case '\a':
      line.bell = 1;
      break;
    case '\b':
      if (line.position > firstColumn)
        --line.position;
      break;
    case '\t':
      tabulate(line);
      break;
    case '\n':
    case '\f':
      if (int rc = queueSendLine(line))
        return rc;
      break;
    case '\v':
      break;
    case '\r':
      line.position = firstColumn;
      break;
    default:
      line.text[line.position] = c;
      if (line.highest < line.position)
        line.highest = line.position;
      ++line.position;
      break;
    }
    if (line.position >= lineColumns) {
      if (int rc = queueSendLine(line))
        return rc;
    }
  }
  return length;
}

}  // namespace

int queuePrintf(const char* format, ...)
{
  PID owner = 0;
  HQUEUE handle = 0;
  APIRET rc = DosOpenQueue(&owner, &handle, monitorQueueName);
  if (rc == ERROR_QUE_NAME_NOT_EXIST)
    return 0;
  if (rc != NO_ERROR)
    return -1;
  queueOwner.store(owner);
  queueHandle.store(handle);

  unsigned long thread = ITraceInternal::threadId();
  if (thread >= bufferedThreads)
    return 0;
  LineBuffer* line = bufferOf(thread);
  if (!line)
    return -1;

  // Bounded: a longer result is cut to the first 1024 characters.
  char text[formattedLimit + 1];
  va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(text, sizeof text, format ? format : "", arguments);
  va_end(arguments);
  if (length < 0)
    return length - 1000;
  if (length > formattedLimit)
    length = formattedLimit;
  // The text ends at its first NUL, as a C string does.
  length = static_cast<int>(strnlen(text, static_cast<std::size_t>(length)));
  return feed(*line, text, length);
}
