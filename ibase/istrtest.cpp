/*
 * Stores a plain function as a pointer-wide integer and casts it back to call it; in the base
 * test() a null function fails every character.
 */
#include "istrtest.hpp"

IStringTest::IStringTest(int (*testFunction)(int))
    : kind(cFunction), value(reinterpret_cast<std::uintptr_t>(testFunction))
{
}

IStringTest::IStringTest(unsigned char aKind, std::uintptr_t aValue) : kind(aKind), value(aValue) {}

IStringTest::~IStringTest() = default;

IBase::Boolean IStringTest::test(int character) const
{
  if (kind != cFunction || value == 0)
    return false;
  return reinterpret_cast<int (*)(int)>(value)(character) != 0;
}
