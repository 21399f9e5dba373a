/*
 * Raises the library's exceptions from four kinds of source: a message id, a failed assertion, a
 * system return code and a window-system error record. The public helpers first obtain a text and
 * an id, then raise() picks the class from the kind code and raiseAs builds the object. Assertions
 * skip raise(), as their class is fixed. Both routes end in locateLogAndThrow, so location and
 * logging are handled alike for every class.
 */
#include "iexchelp.hpp"

#include <ierrinfo.hpp>
#include <imsgtext.hpp>

namespace {
// The last steps of every throw: locate, log, throw a copy.
template <class Exception>
[[noreturn]] void locateLogAndThrow(Exception& exception, const IExceptionLocation& location)
{
  // The location goes in before the log is written, so that the log entry can include it.
  exception.appendLocation(location);
  exception.writeToLog();
  // Exception is the concrete class here, so the copy thrown keeps its full type and a handler for
  // that class catches it.
  throw Exception(exception);
}

template <class Exception>
[[noreturn]] void raiseAs(const char* text, unsigned long id, IException::Severity severity,
                          const IExceptionLocation& location)
{
  Exception exception(text, id, severity);
  locateLogAndThrow(exception, location);
}

// A failed assertion: message 1 with the expression, always recoverable.
// The message text goes before the location is appended.
template <class Exception>
[[noreturn]] void raiseAssertion(const char* expression, const IExceptionLocation& location)
{
  const unsigned long assertionMessage = 1;
  Exception exception(IBase::messageText(assertionMessage, expression), assertionMessage,
                      IException::recoverable);
  locateLogAndThrow(exception, location);
}

// Raises the class that the low byte of the kind names; returns for a kind
// above 7.
void raise(unsigned long kind, const char* text, unsigned long id,
           IException::Severity severity, const IExceptionLocation& location)
{
  // A kind of 0x103 is masked to 3 and raises IInvalidRequest. The cases need no break because
  // raiseAs does not return.
  switch (kind & 0xFF) {
  case IExceptionHelper::accessError: raiseAs<IAccessError>(text, id, severity, location);
  case IExceptionHelper::deviceError: raiseAs<IDeviceError>(text, id, severity, location);
  case IExceptionHelper::invalidParameter: raiseAs<IInvalidParameter>(text, id, severity, location);
  case IExceptionHelper::invalidRequest: raiseAs<IInvalidRequest>(text, id, severity, location);
  case IExceptionHelper::outOfSystemResource: raiseAs<IOutOfSystemResource>(text, id, severity, location);
  case IExceptionHelper::outOfWindowResource: raiseAs<IOutOfWindowResource>(text, id, severity, location);
  case IExceptionHelper::outOfMemory: raiseAs<IOutOfMemory>(text, id, severity, location);
  case IExceptionHelper::resourceExhausted: raiseAs<IResourceExhausted>(text, id, severity, location);
  default: return;
  }
}
}  // namespace

void IExceptionHelper::throwLibraryError(unsigned long messageId, const IExceptionLocation& location,
                                         ExceptionType kind, IException::Severity severity,
                                         const char* insert)
{
  // Held in a named object so that the text pointer given to raise() stays valid for the whole
  // call.
  IMessageText text = IBase::messageText(messageId, insert);
  raise(kind, text, messageId, severity, location);
}

void IExceptionHelper::assertState(const char* expression, const IExceptionLocation& location)
{
  raiseAssertion<IInvalidRequest>(expression, location);
}

void IExceptionHelper::assertParameter(const char* expression, const IExceptionLocation& location)
{
  raiseAssertion<IInvalidParameter>(expression, location);
}

void IExceptionHelper::throwSystemError(unsigned long returnCode, const char* callName,
                                        const IExceptionLocation& location, ExceptionType kind,
                                        IException::Severity severity)
{
  // The object must outlive the raise() call, which reads its text; unwinding destroys it
  // afterwards.
  ISystemErrorInfo errorInfo(returnCode, callName);
  raise(kind, errorInfo.text(), errorInfo.errorId(), severity, location);
}

void IExceptionHelper::throwGUIError(const char* callName, const IExceptionLocation& location,
                                     ExceptionType kind, IException::Severity severity)
{
  // Takes the pending error out of the window system at once, before another call can replace it.
  // The destructor frees the record, whether raise() throws or returns.
  IGUIErrorInfo errorInfo(callName);
  throwErrorInfo(errorInfo, location, kind, severity);
}

void IExceptionHelper::throwErrorInfo(const IErrorInfo& errorInfo, const IExceptionLocation& location,
                                      ExceptionType kind, IException::Severity severity)
{
  raise(kind, errorInfo.text(), errorInfo.errorId(), severity, location);
}
