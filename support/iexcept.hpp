// iexcept.hpp: the exception classes of the library, the place of a throw
// (IExceptionLocation) and the log that every exception passes through
// before it is thrown (IExceptionLogWriter).
//
// Hierarchy:
//   IException
//     IAccessError, IDeviceError, IInvalidParameter, IInvalidRequest,
//     IResourceExhausted
//       IOutOfSystemResource, IOutOfWindowResource, IOutOfMemory
//
// Nothing here throws by itself: the library raises through IExceptionHelper,
// which builds the exception, appends the location, logs it and throws a copy.
#ifndef IEXCEPT_HPP
#define IEXCEPT_HPP

#include <exception>
#include <string>
#include <vector>

// Where an exception was raised: the source file's name without directory
// ("istring5"), the function's signature as text and the line number.
class IExceptionLocation {
public:
  IExceptionLocation(const char* fileName = 0, const char* functionName = 0,
                     unsigned long lineNumber = 0);

  const char* fileName() const;
  const char* functionName() const;
  unsigned long lineNumber() const;

private:
  std::string fileNameText;
  std::string functionNameText;
  unsigned long line;
};

// Receives the log text of every exception logged through
// IException::writeToLog, one call per line of text. The library registers
// one writer at initialisation; it must not throw.
class IExceptionLogWriter {
public:
  virtual ~IExceptionLogWriter();
  virtual void write(const char* text) = 0;
};

// A std::exception, so that what() (the message, text 0) reaches the
// run-time's message for an uncaught exception, `catch (const
// std::exception&)` and test frameworks.
class IException : public std::exception {
public:
  // One byte; the library passes only these two values.
  enum Severity : unsigned char { unrecoverable = 0, recoverable = 1 };

  // The exception keeps its own copy of the text (a null text counts as
  // empty).
  IException(const char* errorText, unsigned long errorId = 0,
             Severity severity = unrecoverable);
  IException(const IException& exception);
  IException& operator=(const IException& exception);
  virtual ~IException();

  // The class name of the exception, "IInvalidRequest" and so on.
  virtual const char* name() const;

  // The message, as text(0).
  const char* what() const noexcept override;

  IException& appendLocation(const IExceptionLocation& location);
  // Hands the exception's log text to the registered writer, one line per
  // call: the class, id and severity, then each text, then each location.
  const IException& writeToLog() const;

  // Text 0 is the message; further texts are numbered in the order added.
  // An index without a text gives an empty text, never a null pointer.
  const char* text(unsigned long index = 0) const;
  unsigned long textCount() const;

  unsigned long errorId() const;
  Severity severity() const;
  bool isRecoverable() const;

  unsigned long locationCount() const;
  // The location at the index (0 is the first appended), or null.
  const IExceptionLocation* locationAtIndex(unsigned long index) const;

  // Registers the writer that writeToLog uses (null: none, nothing logged).
  // The writer must outlive every later throw.
  static void setLogWriter(IExceptionLogWriter* writer);
  static IExceptionLogWriter* logWriter();

private:
  std::vector<std::string> texts;
  std::vector<IExceptionLocation> locations;
  unsigned long id;
  Severity exceptionSeverity;
};

// Each subclass has the constructor of IException, a copy constructor and a
// destructor, and answers its own name.
#define IEXCEPT_DECLARE_SUBCLASS(child, parent)                              \
  class child : public parent {                                              \
  public:                                                                    \
    child(const char* errorText, unsigned long errorId = 0,                  \
          Severity severity = unrecoverable);                                \
    child(const child& exception);                                           \
    child& operator=(const child& exception) = default;                      \
    ~child() override;                                                       \
    const char* name() const override;                                       \
  }

IEXCEPT_DECLARE_SUBCLASS(IAccessError, IException);
IEXCEPT_DECLARE_SUBCLASS(IDeviceError, IException);
IEXCEPT_DECLARE_SUBCLASS(IInvalidParameter, IException);
IEXCEPT_DECLARE_SUBCLASS(IInvalidRequest, IException);
IEXCEPT_DECLARE_SUBCLASS(IResourceExhausted, IException);
IEXCEPT_DECLARE_SUBCLASS(IOutOfSystemResource, IResourceExhausted);
IEXCEPT_DECLARE_SUBCLASS(IOutOfWindowResource, IResourceExhausted);
IEXCEPT_DECLARE_SUBCLASS(IOutOfMemory, IResourceExhausted);

#undef IEXCEPT_DECLARE_SUBCLASS

#endif
