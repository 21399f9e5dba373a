// ibase.hpp: the roots of the library's classes.
//
// Every class of the library descends from IBase; every class with virtual
// functions descends from IVBase. IBase also hosts the library's message
// file and message texts, which every error the library raises goes through.
#ifndef IBASE_HPP
#define IBASE_HPP

#include <iosfwd>

class IString;
class IMessageText;

class IBase {
public:
  // The one-byte truth value of the library: 0 false, 1 true.
  typedef unsigned char Boolean;

  // The library's version record.
  struct Version {
    unsigned short version;
    unsigned short release;
  };
  static Version version();

  IString shortText() const;  // "IBase object"
  IString debugText() const;  // "IBase(@<address in hexadecimal>)"

  // The message of the library's message file with the given id, with up to
  // nine insert texts (%1 to %9; null where none).
  static IMessageText messageText(unsigned long messageId,
                                  const char* text1 = 0, const char* text2 = 0,
                                  const char* text3 = 0, const char* text4 = 0,
                                  const char* text5 = 0, const char* text6 = 0,
                                  const char* text7 = 0, const char* text8 = 0,
                                  const char* text9 = 0);
  // Replaces the name of the library's message file for all later messages;
  // a null name changes nothing. Not guarded: set it before other threads
  // raise errors.
  static void setMessageFile(const char* messageFileName);
  // The message file name; on first use without setMessageFile, the value of
  // the environment variable "QARVO MSGFILE", else "KPT7UILE.MSG".
  static const char* messageFile();
};

class IVBase : public IBase {
public:
  // May raise: some of the library's destructors report failures (locks
  // that cannot be released). They raise only while no other exception is
  // in flight.
  virtual ~IVBase() noexcept(false);
  virtual IString shortText() const;  // "IVBase object"
  virtual IString debugText() const;  // "IVBase(@<address in hexadecimal>)"
};

// Writes IBase::shortText(); returns the stream.
std::ostream& operator<<(std::ostream& stream, const IBase& object);
// Writes the object's own (virtual) shortText(); returns the stream.
std::ostream& operator<<(std::ostream& stream, const IVBase& object);

#include <istring.hpp>
#include <imsgtext.hpp>

#endif
