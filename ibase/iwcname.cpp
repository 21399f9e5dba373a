// Window class names: read from a window, or given as a name or a predefined
// class number.
#include <iwcname.hpp>

#include <iexchelp.hpp>
#include <ihandle.hpp>

#include <nexa/win.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

namespace {

constexpr std::uintptr_t firstPredefined = 0xFFFF0000u;
// The upper bound matters where pointers are wider than 32 bits: an ordinary address above 4 GB
// stays a name.
constexpr std::uintptr_t lastPredefined = 0xFFFFFFFFu;

// Looks at the pointer's value and never follows it, since a predefined value addresses no
// characters. Null is 0 and so counts as a name.
bool isPredefined(const char* windowClass)
{
  auto value = reinterpret_cast<std::uintptr_t>(windowClass);
  return value >= firstPredefined && value <= lastPredefined;
}

// The stored form of a class argument.
IString nameOf(const char* windowClass)
{
  // The low 16 bits are the number: 0xFFFF0003 is stored as "#3".
  if (isPredefined(windowClass))
    return IString("#") + IString(static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(windowClass) & 0xFFFFu));
  return IString(windowClass);
}

}  // namespace

IWindowClassName::IWindowClassName(const IWindowHandle& handle)
{
  IASSERTPARM(handle.isValid(), "iwcname", "IWindowClassName::IWindowClassName(const IWindowHandle&)");
  // A name that fills the buffer may have been cut: ask again with more room.
  LONG capacity = 16;
  std::vector<char> buffer;
  LONG length;
  for (;;) {
    buffer.assign(static_cast<size_t>(capacity) + 1, '\0');
    length = WinQueryClassName(handle, capacity + 1, buffer.data());
    // An answer of 16 to the first capacity of 16 leads to a second round with 32; a shorter one
    // ends the loop. A name of exactly 16 characters thus costs one extra call.
    if (length != capacity)
      break;
    capacity = length + 16;
  }
  name = IString(buffer.data(), static_cast<unsigned>(length));
}

IWindowClassName::IWindowClassName(const char* windowClass) : name(nameOf(windowClass)) {}

IWindowClassName::IWindowClassName(const IWindowClassName& other) : IVBase(), name(other.name) {}

IWindowClassName::~IWindowClassName() = default;

IWindowClassName& IWindowClassName::operator=(const char* windowClass)
{
  name = nameOf(windowClass);
  return *this;
}

IString IWindowClassName::shortText() const
{
  return name;
}

const char* IWindowClassName::windowClass() const
{
  const char* text = name;
  // The first character alone decides, so an object made from the text "#3" answers the same value
  // as one made from 0xFFFF0003.
  if (text[0] != '#')
    return text;
  // The number is built in 16 bits from the low four bits of each character.
  std::uint16_t number = 0;
  // For "#12" the number goes from 1 to 1 * 10 + 2 = 12, and the result is 0xFFFF000C. The cast
  // after each step keeps the result inside the predefined range.
  for (const char* c = text + 1; *c; ++c)
    number = static_cast<std::uint16_t>(number * 10 + (*c & 0x0F));
  return reinterpret_cast<const char*>(firstPredefined + number);
}

IBase::Boolean IWindowClassName::operator==(const char* windowClass) const
{
  // Must come before the text comparison: strlen would read from an address that holds no text.
  if (isPredefined(windowClass))
    return this->windowClass() == windowClass;
  const char* text = windowClass ? windowClass : "";
  const size_t length = std::strlen(text);
  return name.length() == length && std::memcmp(static_cast<const char*>(name), text, length) == 0;
}

IBase::Boolean IWindowClassName::operator!=(const char* windowClass) const
{
  return !(*this == windowClass);
}

IBase::Boolean IWindowClassName::operator==(const IWindowClassName& other) const
{
  return name == other.name;
}

IBase::Boolean IWindowClassName::operator!=(const IWindowClassName& other) const
{
  return !(*this == other);
}

IBase::Boolean operator==(const char* windowClass, const IWindowClassName& name)
{
  return name == windowClass;
}

IBase::Boolean operator!=(const char* windowClass, const IWindowClassName& name)
{
  return name != windowClass;
}

std::ostream& operator<<(std::ostream& stream, const IWindowClassName& name)
{
  return stream << name.shortText();
}
