/*
 * Keeps an error's texts, id, severity and locations as owned values and turns them into log lines
 * for one writer shared by the whole program. appendLocation and writeToLog return the exception
 * itself, so a raiser can chain them; a location appended after writeToLog is missing from that
 * log output. The writer pointer is the only state that exceptions share, and it is exchanged
 * atomically. The subclasses add no data: they pass their arguments up to the parent and differ in
 * type and name().
 */
#include "iexcept.hpp"

#include <atomic>
#include <string>

// ---- IExceptionLocation --------------------------------------------------

IExceptionLocation::IExceptionLocation(const char* fileName,
                                       const char* functionName,
                                       unsigned long lineNumber)
    : fileNameText(fileName ? fileName : ""),
      functionNameText(functionName ? functionName : ""),
      line(lineNumber)
{
}

// The pointer leads into this object's own string, so it holds only until the location is assigned
// to or destroyed.
const char* IExceptionLocation::fileName() const { return fileNameText.c_str(); }
const char* IExceptionLocation::functionName() const { return functionNameText.c_str(); }
unsigned long IExceptionLocation::lineNumber() const { return line; }

// ---- IExceptionLogWriter -------------------------------------------------

IExceptionLogWriter::~IExceptionLogWriter() = default;

namespace {
// Read by every thread that raises an error; set once at initialisation.
std::atomic<IExceptionLogWriter*> registeredWriter{nullptr};
}  // namespace

// ---- IException ----------------------------------------------------------

IException::IException(const char* errorText, unsigned long errorId,
                       Severity severity)
    : texts{std::string(errorText ? errorText : "")},
      id(errorId),
      exceptionSeverity(severity)
{
}

// Declaring the copy operations and the destructor suppresses the implicit moves. An rvalue is
// therefore copied as well, and its source keeps the text 0 that what() needs.
IException::IException(const IException& exception) = default;
IException& IException::operator=(const IException& exception) = default;
IException::~IException() = default;

const char* IException::name() const { return "IException"; }

// front() needs no test for empty, because the constructor stores one text even for a null
// argument.
const char* IException::what() const noexcept { return texts.front().c_str(); }

IException& IException::appendLocation(const IExceptionLocation& location)
{
  // Growth can relocate the stored locations, so a pointer from an earlier locationAtIndex must
  // not be used after this call.
  locations.push_back(location);
  return *this;
}

const IException& IException::writeToLog() const
{
  // Loaded once, so that the null test and the whole output use the same writer even when
  // setLogWriter replaces it meanwhile. A replaced writer must therefore outlive the calls still
  // using it.
  IExceptionLogWriter* writer = registeredWriter.load(std::memory_order_acquire);
  if (!writer)
    return *this;
  // name() is virtual, so an unrecoverable IOutOfMemory with id 8 starts with "IOutOfMemory id 8,
  // unrecoverable".
  std::string line = std::string(name()) + " id " + std::to_string(id) +
                     (isRecoverable() ? ", recoverable" : ", unrecoverable");
  writer->write(line.c_str());
  for (const std::string& text : texts)
    writer->write(("  text: " + text).c_str());
  for (const IExceptionLocation& location : locations) {
    line = "  at " + std::string(location.fileName()) + " " +
           location.functionName() + " line " +
           std::to_string(location.lineNumber());
    writer->write(line.c_str());
  }
  return *this;
}

const char* IException::text(unsigned long index) const
{
  return index < texts.size() ? texts[index].c_str() : "";
}

unsigned long IException::textCount() const { return texts.size(); }
unsigned long IException::errorId() const { return id; }
IException::Severity IException::severity() const { return exceptionSeverity; }
bool IException::isRecoverable() const { return exceptionSeverity == recoverable; }
unsigned long IException::locationCount() const { return locations.size(); }

const IExceptionLocation* IException::locationAtIndex(unsigned long index) const
{
  return index < locations.size() ? &locations[index] : nullptr;
}

void IException::setLogWriter(IExceptionLogWriter* writer)
{
  // The release pairs with the acquire loads: a thread that sees the pointer also sees the writer
  // as it was set up before registration.
  registeredWriter.store(writer, std::memory_order_release);
}

IExceptionLogWriter* IException::logWriter()
{
  return registeredWriter.load(std::memory_order_acquire);
}

// ---- The subclasses ------------------------------------------------------

#define IEXCEPT_DEFINE_SUBCLASS(child, parent)                               \
  child::child(const char* errorText, unsigned long errorId,                 \
               Severity severity)                                            \
      : parent(errorText, errorId, severity)                                 \
  {                                                                          \
  }                                                                          \
  child::child(const child& exception) = default;                            \
  child::~child() = default;                                                 \
  const char* child::name() const { return #child; }

// Each line here needs its declaration in the header, with the same parent.
IEXCEPT_DEFINE_SUBCLASS(IAccessError, IException)
IEXCEPT_DEFINE_SUBCLASS(IDeviceError, IException)
IEXCEPT_DEFINE_SUBCLASS(IInvalidParameter, IException)
IEXCEPT_DEFINE_SUBCLASS(IInvalidRequest, IException)
IEXCEPT_DEFINE_SUBCLASS(IResourceExhausted, IException)
IEXCEPT_DEFINE_SUBCLASS(IOutOfSystemResource, IResourceExhausted)
IEXCEPT_DEFINE_SUBCLASS(IOutOfWindowResource, IResourceExhausted)
IEXCEPT_DEFINE_SUBCLASS(IOutOfMemory, IResourceExhausted)
