/*
 * Turns scope entries, scope exits and text into indented trace lines and sends them to the debug
 * queue, standard error or standard output. Scopes and write() first make sure the settings are
 * set up, then test the enabled bit, and pass their text to writeTextLine, which builds the head,
 * hands the finished line to writeToDestination and keeps the thread's nesting level. The
 * settings, the line counter and the levels are atomics shared by the whole process. Exceptions
 * raised while a line is made are swallowed, so tracing does not disturb its caller.
 */
#include "itrace.hpp"
#include "itrcintl.hpp"

#include <istring.hpp>
#include <nexa/kernel.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr unsigned long notSetUp = 0x01;
constexpr unsigned long enabledBit = 0x02;
constexpr unsigned long lineNumbersBit = 0x04;
constexpr unsigned long prefixBit = 0x08;

// Threads with higher ids are not indented: the platform's ids are small
// numbers and none this high is expected.
constexpr unsigned long nestedThreads = 50;

std::atomic<unsigned long> sequenceNumber{0};
// Indentation in blanks, indexed by thread id: two for each scope whose entry line was written and
// whose exit line is still to come.
std::atomic<unsigned long> nestingLevels[nestedThreads];
std::atomic<unsigned long> lastProcessId{0};
std::atomic<bool> stackColumn{false};

// The environment variable's value, blanks stripped at both ends, in
// upper case; empty when it is not set.
std::string setting(const char* name)
{
  const char* value = std::getenv(name);
  std::string text = value ? value : "";
  std::size_t first = 0, end = text.size();
  while (first < end && std::isspace(static_cast<unsigned char>(text[first])))
    ++first;
  while (end > first && std::isspace(static_cast<unsigned char>(text[end - 1])))
    --end;
  text = text.substr(first, end - first);
  for (char& c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Sets the facility up from the environment once, unless a setting was
// changed before the first use (the flags word is no longer exactly
// "not yet set up").
void setUpIfNeeded(const std::atomic<unsigned long>& flags)
{
  // The flags are tested again under the lock because another thread may have finished the setup
  // while this one waited. Calling enable() first makes the word 0x03, so the environment is not
  // read and prefix and line numbers stay off until set.
  static std::mutex setUp;
  if (flags.load() != notSetUp)
    return;
  std::lock_guard lock(setUp);
  if (flags.load() == notSetUp)
    ITrace::initialize();
}

// The rightmost `width` decimal digits of `value`, filled with "0".
void appendNumber(std::string& text, unsigned long value, int width)
{
  // With width 2 the modulus is 100, so thread 123 prints as "23" and thread 5 as "05". This keeps
  // the columns aligned whatever the value.
  unsigned long modulus = 1;
  for (int i = 0; i < width; ++i)
    modulus *= 10;
  char digits[24];
  std::snprintf(digits, sizeof digits, "%0*lu", width, value % modulus);
  text += digits;
}

// The head of every physical line: prefix, indentation and marker.
std::string lineHead(unsigned long thread, unsigned long level, const char* marker)
{
  std::string head;
  if (ITrace::hasPrefix()) {
    appendNumber(head, sequenceNumber.load(), 8);
    head += ' ';
    appendNumber(head, lastProcessId.load(), 6);
    head += ':';
    appendNumber(head, thread, 2);
    head += ' ';
    if (stackColumn.load()) {
      head += ' ';
      appendNumber(head, ITrace::freeStack(), 7);
      head += ' ';
    }
  }
  head.append(level, ' ');
  head += marker;
  return head;
}

void writeTextLine(const char* text, std::size_t length, const char* marker)
{
  // Must come before lineHead: threadId() also stores the process id that the prefix prints.
  unsigned long thread = ITrace::threadId();
  std::atomic<unsigned long>* level = thread < nestedThreads ? &nestingLevels[thread] : nullptr;
  // An exit steps back before its head is built and an entry steps forward only after its line is
  // sent, so both stand in the same column: "+" at 0, text at 2, "-" at 0. The test for 2 keeps
  // the unsigned level from wrapping below zero.
  if (marker[0] == '-' && level && level->load() >= 2)
    level->fetch_sub(2);
  std::string head = lineHead(thread, level ? level->load() : 0, marker);
  std::string line = head;
  for (std::size_t i = 0; i < length; ++i) {
    line += text[i];
    // Each further physical line repeats the same head, sequence number included; the number
    // advances once per call.
    if (text[i] == '\n')
      line += head;
  }
  line += '\n';
  ITrace::writeToDestination(line.c_str());
  sequenceNumber.fetch_add(1);
  if (marker[0] == '+' && level)
    level->fetch_add(2);
}

// Tracing never lets a failure out: a line that cannot be made is dropped.
template <typename Work>
void neverFailing(Work work) noexcept
{
  try {
    work();
  } catch (...) {
  }
}

}  // namespace

// Both start from constants, before any dynamic initialisation, so a trace made in another file's
// static constructor finds them ready.
std::atomic<unsigned long> ITrace::flags{notSetUp};
std::atomic<ITrace::Destination> ITrace::traceDestination{ITrace::queue};

ITrace::ITrace(const char* name, long lineNumber) : scopeName(nullptr)
{
  neverFailing([&] {
    setUpIfNeeded(flags);
    if (!isEnabled() || !name)
      return;
    std::string text = name;
    if (hasLineNumbers() && lineNumber > 0)
      text += "(" + std::to_string(lineNumber) + ")";
    writeTextLine(text.data(), text.size(), "+");
    // Set only once the entry line is out; the destructor takes a null name to mean that no exit
    // line is due. The exit line shows the name without the line number.
    scopeName = name;
  });
}

ITrace::~ITrace()
{
  neverFailing([&] {
    setUpIfNeeded(flags);
    if (isEnabled() && scopeName)
      writeTextLine(scopeName, std::strlen(scopeName), "-");
  });
}

void ITrace::write(const char* text)
{
  // Building the IString may itself throw, so it happens inside the guard too.
  neverFailing([&] { write(IString(text ? text : "")); });
}

void ITrace::write(const IString& text)
{
  neverFailing([&] {
    setUpIfNeeded(flags);
    if (isEnabled())
      writeLine(text, ">");
  });
}

// Tests neither the enabled bit nor the setup; write() does both before calling. A marker
// beginning with "+" or "-" also moves the thread's nesting level.
void ITrace::writeLine(const IString& text, const char* marker)
{
  neverFailing([&] { writeTextLine(text, text.length(), marker ? marker : ""); });
}

void ITrace::writeToDestination(const char* line)
{
  switch (destination()) {
  case queue:
    // Passing the line as an argument keeps percent signs in it from being read as conversions;
    // the precision caps it at 1024 characters.
    queuePrintf("%.*s", 1024, line);
    break;
  case standardError:
    std::fputs(line, stderr);
    std::fflush(stderr);
    break;
  case standardOutput:
    std::fputs(line, stdout);
    break;
  }
}

void ITrace::initialize()
{
  // Replaces the whole word, which also clears the not-yet-set-up bit, so setUpIfNeeded will not
  // come here again.
  flags = lineNumbersBit | prefixBit;
  std::string trace = setting("QARVO TRACE");
  if (trace == "ON")
    flags |= enabledBit;
  else if (trace == "NOPREFIX")
    flags = (flags | enabledBit) & ~prefixBit;

  std::string target = setting("QARVO TRACETO");
  // Values of one or two characters are ignored. This comes after the trace setting, so NOPREFIX
  // combined with a target still leaves the prefix off.
  if (target.size() > 2) {
    flags |= enabledBit;
    if (target == "STDERR" || target == "ERR")
      sendToStandardError();
    else if (target == "STDOUT" || target == "OUT")
      sendToStandardOutput();
    else
      sendToQueue();
  }

  std::string checkStack = setting("QARVO CHECKSTACK");
  // Nothing resets the column once it is on, and it appears only in lines that have the prefix.
  if (checkStack.size() > 1 && (checkStack == "TRUE" || checkStack == "ON"))
    stackColumn = true;
}

unsigned long ITrace::threadId()
{
  lastProcessId = ITraceInternal::processId();
  return ITraceInternal::threadId();
}

unsigned long ITrace::freeStack()
{
  // The address of a local stands for the current stack position. The stack grows down towards its
  // base, so the difference is what is left: 0x21000 over a base of 0x20000 gives 4096.
  char here = 0;
  auto position = reinterpret_cast<std::uintptr_t>(&here);
  auto base = ITraceInternal::stackBase();
  return position > base ? static_cast<unsigned long>(position - base) : 0;
}

// Each setter is one atomic read-modify-write, so threads changing different bits at once do not
// lose each other's change.
void ITrace::enable() { flags |= enabledBit; }
void ITrace::disable() { flags &= ~enabledBit; }
IBase::Boolean ITrace::isEnabled() { return (flags.load() & enabledBit) != 0; }
void ITrace::enablePrefix() { flags |= prefixBit; }
void ITrace::disablePrefix() { flags &= ~prefixBit; }
IBase::Boolean ITrace::hasPrefix() { return (flags.load() & prefixBit) != 0; }
void ITrace::enableLineNumbers() { flags |= lineNumbersBit; }
void ITrace::disableLineNumbers() { flags &= ~lineNumbersBit; }
IBase::Boolean ITrace::hasLineNumbers() { return (flags.load() & lineNumbersBit) != 0; }

ITrace::Destination ITrace::destination() { return traceDestination.load(); }
// Choosing a destination does not switch tracing on; only initialize() ties the two together.
void ITrace::sendToQueue() { traceDestination = queue; }
void ITrace::sendToStandardError() { traceDestination = standardError; }
void ITrace::sendToStandardOutput() { traceDestination = standardOutput; }

// ---- Information blocks ----------------------------------------------------

unsigned long ITraceInternal::threadId()
{
  PTIB thread = nullptr;
  // 0 stands for a failed query; such lines then share nesting level 0.
  if (DosGetInfoBlocks(&thread, nullptr) != NO_ERROR || !thread)
    return 0;
  return thread->tib_tid;
}

PID ITraceInternal::processId()
{
  PPIB process = nullptr;
  if (DosGetInfoBlocks(nullptr, &process) != NO_ERROR || !process)
    return 0;
  return process->pib_pid;
}

std::uintptr_t ITraceInternal::stackBase()
{
  PTIB thread = nullptr;
  if (DosGetInfoBlocks(&thread, nullptr) != NO_ERROR || !thread)
    return 0;
  return reinterpret_cast<std::uintptr_t>(thread->tib_pstack);
}
