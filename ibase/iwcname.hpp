// iwcname.hpp: IWindowClassName, the class name of a window as the window
// system reports it.
//
// Predefined classes are named "#" followed by their number in decimal and
// are passed to window-system calls as the value 0xFFFF0000 + n in place of a
// pointer; a class name compares equal to both forms.
#ifndef IWCNAME_HPP
#define IWCNAME_HPP

#include <ibase.hpp>
#include <istring.hpp>

#include <iosfwd>

class IWindowHandle;

class IWindowClassName : public IVBase {
public:
  // The class of the window; the handle must name a window.
  IWindowClassName(const IWindowHandle& handle);
  // A class as window-system calls take it: a name, or 0xFFFF0000 + n,
  // stored as "#n".
  IWindowClassName(const char* windowClass);
  IWindowClassName(const IWindowClassName& other);
  ~IWindowClassName() override;

  IWindowClassName& operator=(const char* windowClass);
  IWindowClassName& operator=(const IWindowClassName& other) = default;

  // The name.
  IString shortText() const override;

  // The class as window-system calls take it: 0xFFFF0000 + n for "#n", else
  // a pointer to the name's characters (valid while this object lives and
  // is not changed).
  const char* windowClass() const;

  // A predefined value compares with windowClass(), anything else as text
  // (null as the empty text).
  Boolean operator==(const char* windowClass) const;
  Boolean operator!=(const char* windowClass) const;
  Boolean operator==(const IWindowClassName& other) const;
  Boolean operator!=(const IWindowClassName& other) const;

private:
  IString name;
};

IBase::Boolean operator==(const char* windowClass, const IWindowClassName& name);
IBase::Boolean operator!=(const char* windowClass, const IWindowClassName& name);
// Writes the name.
std::ostream& operator<<(std::ostream& stream, const IWindowClassName& name);

#endif
