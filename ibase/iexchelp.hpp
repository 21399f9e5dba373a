// iexchelp.hpp: the one way the library raises errors.
//
// Every helper builds the exception of the class that the kind code names,
// with its text, error id, severity and the location of the throw, hands it
// to the exception log and throws a copy. A kind code whose low byte is
// above 7 raises nothing: the helper returns to its caller.
//
// Throw sites use the macros at the end, which fill in the line:
//   ITHROWLIBRARYERROR(52, "istring5", "IString::operator[](unsigned int) const",
//                      IExceptionHelper::invalidRequest, IException::recoverable);
//   IASSERTPARM(pwndParent!=0, "iwindow", "IWindow::setParent(const IWindow*)");
//   ITHROWGUIERROR("WinSubclassWindow", "iwindow", "IWindow::startHandlingEventsFor(...)",
//                  IExceptionHelper::accessError, IException::recoverable);
#ifndef IEXCHELP_HPP
#define IEXCHELP_HPP

#include <ibase.hpp>
#include <iexcept.hpp>

class IErrorInfo;

class IExceptionHelper : public IBase {
public:
  // The class to throw; only the low byte of a value counts.
  enum ExceptionType : unsigned long {
    accessError = 0,          // IAccessError
    deviceError = 1,          // IDeviceError
    invalidParameter = 2,     // IInvalidParameter
    invalidRequest = 3,       // IInvalidRequest
    outOfSystemResource = 4,  // IOutOfSystemResource
    outOfWindowResource = 5,  // IOutOfWindowResource
    outOfMemory = 6,          // IOutOfMemory
    resourceExhausted = 7     // IResourceExhausted
  };

  // The message of the library's message file with the id, with insert as
  // %1 (null for none).
  static void throwLibraryError(unsigned long messageId,
                                const IExceptionLocation& location,
                                ExceptionType kind = invalidRequest,
                                IException::Severity severity = IException::recoverable,
                                const char* insert = 0);
  // Message 1 with the failed expression: IInvalidRequest, recoverable.
  static void assertState(const char* expression, const IExceptionLocation& location);
  // Message 1 with the failed expression: IInvalidParameter, recoverable.
  static void assertParameter(const char* expression, const IExceptionLocation& location);
  // A failed system call: the system's message for the return code, after
  // the call's name and ":".
  static void throwSystemError(unsigned long returnCode, const char* callName,
                               const IExceptionLocation& location,
                               ExceptionType kind = accessError,
                               IException::Severity severity = IException::recoverable);
  // A failed window-system call: the window system's last error.
  static void throwGUIError(const char* callName, const IExceptionLocation& location,
                            ExceptionType kind = accessError,
                            IException::Severity severity = IException::recoverable);
  static void throwErrorInfo(const IErrorInfo& errorInfo, const IExceptionLocation& location,
                             ExceptionType kind = accessError,
                             IException::Severity severity = IException::recoverable);
};

// ---- Throw-site macros -----------------------------------------------------
// file: the source's name as the library's locations give it ("istring5");
// signature: the raising function's signature as text. The line is filled in.
#define IEXCEPTION_LOCATION(file, signature) IExceptionLocation((file), (signature), __LINE__)

#define ITHROWLIBRARYERROR(id, file, signature, kind, severity)                          \
  IExceptionHelper::throwLibraryError((id), IEXCEPTION_LOCATION(file, signature), (kind), \
                                      (severity))
#define ITHROWLIBRARYERROR1(id, file, signature, kind, severity, insert)                 \
  IExceptionHelper::throwLibraryError((id), IEXCEPTION_LOCATION(file, signature), (kind), \
                                      (severity), (insert))
// Raise when the expression is false; the text names the expression as written.
#define IASSERTSTATE(expression, file, signature)                                        \
  do {                                                                                   \
    if (!(expression))                                                                   \
      IExceptionHelper::assertState(#expression, IEXCEPTION_LOCATION(file, signature));  \
  } while (0)
#define IASSERTPARM(expression, file, signature)                                         \
  do {                                                                                   \
    if (!(expression))                                                                   \
      IExceptionHelper::assertParameter(#expression, IEXCEPTION_LOCATION(file, signature)); \
  } while (0)
#define ITHROWSYSTEMERROR(returnCode, callName, file, signature, kind, severity)         \
  IExceptionHelper::throwSystemError((returnCode), (callName),                           \
                                     IEXCEPTION_LOCATION(file, signature), (kind), (severity))
#define ITHROWGUIERROR(callName, file, signature, kind, severity)                         \
  IExceptionHelper::throwGUIError((callName), IEXCEPTION_LOCATION(file, signature), (kind), \
                                  (severity))

#endif
