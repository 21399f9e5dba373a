// ibignum.hpp: conversion of long numbers between radixes, for IString's
// radix conversions. Internal to the library.
#ifndef IBIGNUM_HPP
#define IBIGNUM_HPP

#include <cstdint>
#include <string>
#include <vector>

namespace ibignum {

// The bytes of a decimal digit string's value, big-endian, without leading
// zero bytes (one 0 byte for zero). `digits` holds only '0'..'9'.
std::vector<unsigned char> decimalToBytes(const char* digits, std::size_t length);

// The decimal digits of the value of big-endian bytes, without leading zeros
// ("0" for zero).
std::string bytesToDecimal(const unsigned char* bytes, std::size_t length);

} // namespace ibignum

#endif
