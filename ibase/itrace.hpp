// itrace.hpp: the library's trace of its own work, for developers.
//
// A trace scope (an ITrace object) writes an entry line when it is made and
// an exit line when it goes, and the lines written in between are indented
// by two further blanks per open scope of the thread. Text lines carry the
// marker ">". Tracing is off unless the environment switches it on:
//   "QARVO TRACE"       ON (with the line prefix) or NOPREFIX
//   "QARVO TRACETO"     STDOUT/OUT, STDERR/ERR, or anything longer than two
//                       characters for the debug monitor's queue; any such
//                       value also switches tracing on
//   "QARVO CHECKSTACK"  ON or TRUE adds the free-stack column to the prefix
// The environment is read at the first trace use, unless the program changed
// a setting before: then its own settings stand.
//
// A line with the prefix: sequence number (8 digits), blank, process id (6
// digits), ":", thread id (2 digits), blank, [blank, free stack bytes (7
// digits), blank,] indentation, marker, text. Numbers wider than their
// column keep their rightmost digits.
//
// Tracing never raises an exception and never reports a failure.
#ifndef ITRACE_HPP
#define ITRACE_HPP

#include <ibase.hpp>

#include <atomic>

class IString;

class ITrace : public IVBase {
public:
  enum Destination : unsigned char {
    queue = 0,           // the debug monitor's queue "\QUEUES\MONITR32"
    standardError = 1,
    standardOutput = 2,
  };

  // The name is not copied: pass a literal. A null name, or tracing off at
  // construction, makes a scope that writes neither line.
  ITrace(const char* name = 0, long lineNumber = 0);
  ~ITrace() override;

  // A text line (marker ">"); a null text counts as empty.
  static void write(const char* text);
  static void write(const IString& text);

  // Formats one line (prefix, indentation, marker, text; a line feed inside
  // the text starts a further line with the same head) and sends it.
  static void writeLine(const IString& text, const char* marker);
  static void writeToDestination(const char* line);

  // Reads the settings from the environment (see above).
  static void initialize();

  // The calling thread's id; also notes the process id for the prefix.
  static unsigned long threadId();
  // Bytes left between the current stack position and the lowest address
  // of the calling thread's stack.
  static unsigned long freeStack();

  // The setters and testers never read the environment.
  static void enable();
  static void disable();
  static IBase::Boolean isEnabled();
  static void enablePrefix();
  static void disablePrefix();
  static IBase::Boolean hasPrefix();
  static void enableLineNumbers();
  static void disableLineNumbers();
  static IBase::Boolean hasLineNumbers();

  static Destination destination();
  static void sendToQueue();
  static void sendToStandardError();
  static void sendToStandardOutput();

private:
  // Bits of the flags word: 0x01 not yet set up, 0x02 enabled, 0x04 line
  // numbers after entry names, 0x08 line prefix.
  static std::atomic<unsigned long> flags;
  static std::atomic<Destination> traceDestination;

  ITrace(const ITrace&) = delete;
  ITrace& operator=(const ITrace&) = delete;

  const char* scopeName;
};

// Printf-like writer into the calling thread's line buffer for the debug
// monitor's queue; each line feed or form feed sends the buffered line.
// Answers the number of characters formatted (at most 1024), 0 when nothing
// can be written (no monitor queue; a thread id above 54), or a negative
// error: -1 the queue cannot be opened or no buffer made, -2 no shared
// memory, -3 the block cannot be given to the monitor, -4 the queue refused
// the element, -5 the block cannot be let go, r - 1000 formatting failed
// with r.
int queuePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Trace macros for the library's code. ITRACE_ENTRY writes the entry line
// now and the exit line when the enclosing scope ends; the name must be a
// literal.
#define ITRACE_ENTRY(name) ITrace ITRACE_JOIN_(itraceScope, __LINE__)(name, __LINE__)
#define ITRACE_TEXT(text) ITrace::write(text)
#define ITRACE_JOIN_(a, b) ITRACE_JOIN2_(a, b)
#define ITRACE_JOIN2_(a, b) a##b

#endif
