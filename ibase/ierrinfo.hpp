// ierrinfo.hpp: the text and error id of a failed system or window-system
// call, as the library's exceptions report them.
#ifndef IERRINFO_HPP
#define IERRINFO_HPP

#include <ibase.hpp>

#include <string>

struct ERRINFO;  // the window system's error record (nexa/win.h)

class IErrorInfo : public IVBase {
public:
  ~IErrorInfo() override;
  virtual operator const char*() const = 0;  // the same text as text()
  virtual const char* text() const = 0;
  virtual unsigned long errorId() const = 0;
  // Whether real error information was found.
  virtual Boolean isAvailable() const = 0;

protected:
  // "callName:message", or the message alone without a call name.
  static std::string composedText(const char* callName, const char* message, unsigned length);
};

// The window system's last error of the calling thread; an error that the
// procedure of another thread's window sets while it serves a send of this
// thread comes back with the reply and is this thread's.
class IGUIErrorInfo : public IErrorInfo {
public:
  // Fetches the error record; the text is the call name, ":" and the
  // record's first message, or "No error text is available.".
  explicit IGUIErrorInfo(const char* callName = 0);
  ~IGUIErrorInfo() override;  // frees the error record

  operator const char*() const override;
  const char* text() const override;
  // The error code without the window system's severity (low 16 bits of
  // the record's id), 0 without a record.
  unsigned long errorId() const override;
  // A record exists and its whole id is not 0.
  Boolean isAvailable() const override;

private:
  IGUIErrorInfo(const IGUIErrorInfo&) = delete;
  IGUIErrorInfo& operator=(const IGUIErrorInfo&) = delete;

  ERRINFO* errorRecord;  // null when no error was pending
  std::string errorText;
};

// A failed system call: its return code and the system's message for it.
class ISystemErrorInfo : public IErrorInfo {
public:
  // The text is the call name, ":" and the message of the system's message
  // file for the return code, or "No error text is available.".
  ISystemErrorInfo(unsigned long returnCode, const char* callName = 0);
  ~ISystemErrorInfo() override;

  operator const char*() const override;
  const char* text() const override;
  unsigned long errorId() const override;  // the return code
  Boolean isAvailable() const override;    // the message was found

private:
  unsigned long available;
  unsigned long returnCode;
  std::string errorText;
};

#endif
