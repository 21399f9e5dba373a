#include "ibase.hpp"

#include <imsgtext.hpp>
#include <istring.hpp>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <ostream>
#include <string>

namespace {
// The object's address in upper-case hexadecimal, two digits per byte,
// leading zero bytes left out (at least one byte).
IString addressText(const void* object)
{
  static const char digits[] = "0123456789ABCDEF";
  std::uintptr_t address = reinterpret_cast<std::uintptr_t>(object);
  char text[2 * sizeof address];
  unsigned length = 0;
  bool leading = true;
  for (int shift = 8 * (sizeof address - 1); shift >= 0; shift -= 8) {
    unsigned byte = (address >> shift) & 0xFF;
    if (leading && byte == 0 && shift != 0)
      continue;
    leading = false;
    text[length++] = digits[byte >> 4];
    text[length++] = digits[byte & 0xF];
  }
  return IString(text, length);
}

// The message file name, fixed on first set or first use. Threads may raise
// their first errors at once: the first use settles the name under the lock,
// and a name once fixed is read without it.
struct MessageFileName {
  std::mutex settling;
  std::atomic<bool> fixed{false};
  std::string name;
};

MessageFileName& messageFileName()
{
  static MessageFileName* name = new MessageFileName;  // lives until the process ends
  return *name;
}
}  // namespace

IBase::Version IBase::version()
{
  return Version{201, 10};
}

IString IBase::shortText() const
{
  return "IBase object";
}

IString IBase::debugText() const
{
  return IString("IBase(@") + addressText(this) + ")";
}

IMessageText IBase::messageText(unsigned long messageId, const char* text1,
                                const char* text2, const char* text3,
                                const char* text4, const char* text5,
                                const char* text6, const char* text7,
                                const char* text8, const char* text9)
{
  return IMessageText(messageId, messageFile(), text1, text2, text3, text4,
                      text5, text6, text7, text8, text9);
}

void IBase::setMessageFile(const char* fileName)
{
  if (!fileName)
    return;
  MessageFileName& current = messageFileName();
  std::lock_guard lock(current.settling);
  current.name = fileName;
  current.fixed.store(true, std::memory_order_release);
}

const char* IBase::messageFile()
{
  MessageFileName& current = messageFileName();
  if (!current.fixed.load(std::memory_order_acquire)) {
    std::lock_guard lock(current.settling);
    if (!current.fixed.load(std::memory_order_relaxed)) {
      const char* fromEnvironment = std::getenv("QARVO MSGFILE");
      current.name = fromEnvironment && *fromEnvironment ? fromEnvironment : "KPT7UILE.MSG";
      current.fixed.store(true, std::memory_order_release);
    }
  }
  return current.name.c_str();
}

IVBase::~IVBase() noexcept(false) = default;

IString IVBase::shortText() const
{
  return "IVBase object";
}

IString IVBase::debugText() const
{
  return IString("IVBase(@") + addressText(this) + ")";
}

std::ostream& operator<<(std::ostream& stream, const IBase& object)
{
  return stream << object.shortText();
}

std::ostream& operator<<(std::ostream& stream, const IVBase& object)
{
  return stream << object.shortText();
}
