// istrtest.hpp: a character test for the string's test, search and strip
// operations.
#ifndef ISTRTEST_HPP
#define ISTRTEST_HPP

#include <ibase.hpp>

#include <cstdint>

class IStringTest : public IVBase {
public:
  // What the value holds. Derived classes define their own kinds and
  // override test().
  enum FnType : unsigned char { user = 0, cFunction = 1 };

  // A plain function taking a character as an unsigned value 0-255 and
  // answering nonzero when the character passes (such as isdigit).
  IStringTest(int (*testFunction)(int));
  // Any kind and a pointer-wide value, for derived classes.
  IStringTest(unsigned char kind, std::uintptr_t value);
  ~IStringTest() override;

  // Calls the function for kind cFunction; any other kind fails every character.
  virtual Boolean test(int character) const;

protected:
  unsigned char kind;
  std::uintptr_t value;  // for kind cFunction, the function's address
};

#endif
