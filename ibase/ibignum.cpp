// ibignum.cpp: conversion of long numbers between radixes.
//
// Both directions evaluate the number in the target radix: the source is cut
// into chunks (nine decimal digits, or three bytes), and a run of chunks is
// split in two, each half evaluated, and the high half multiplied by a power
// of the chunk's radix (kept from the split before) and added to the low
// half. With Karatsuba multiplication this takes O(n^1.6 log n) rather than
// the O(n^2) of feeding one chunk at a time.
#include "ibignum.hpp"

#include <algorithm>
#include <cstdio>

namespace ibignum {
namespace {

// A number as 32-bit limbs in radix `base` (2^32 or 10^9), least significant
// first; no leading zero limbs (zero is empty).
using Limbs = std::vector<std::uint32_t>;

class Arithmetic {
public:
  explicit Arithmetic(std::uint64_t base) : base(base) {}

  static void trim(Limbs& a)
  {
    while (!a.empty() && a.back() == 0)
      a.pop_back();
  }

  // a += b * base^shift
  void addShifted(Limbs& a, const Limbs& b, std::size_t shift) const
  {
    if (a.size() < b.size() + shift)
      a.resize(b.size() + shift, 0);
    std::uint64_t carry = 0;
    std::size_t i = shift;
    for (std::size_t j = 0; j < b.size(); ++i, ++j) {
      std::uint64_t sum = std::uint64_t(a[i]) + b[j] + carry;
      a[i] = static_cast<std::uint32_t>(sum % base);
      carry = sum / base;
    }
    for (; carry != 0; ++i) {
      if (i == a.size())
        a.push_back(0);
      std::uint64_t sum = std::uint64_t(a[i]) + carry;
      a[i] = static_cast<std::uint32_t>(sum % base);
      carry = sum / base;
    }
  }

  // a -= b, where a >= b
  void subtract(Limbs& a, const Limbs& b) const
  {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      std::int64_t value = std::int64_t(a[i]) - (i < b.size() ? b[i] : 0) - borrow;
      borrow = value < 0;
      a[i] = static_cast<std::uint32_t>(value < 0 ? value + std::int64_t(base) : value);
    }
    trim(a);
  }

  Limbs multiply(const Limbs& a, const Limbs& b) const
  {
    if (a.empty() || b.empty())
      return {};
    if (std::min(a.size(), b.size()) < karatsubaThreshold)
      return schoolbook(a, b);
    std::size_t half = std::max(a.size(), b.size()) / 2;
    auto low = [half](const Limbs& x) {
      Limbs part(x.begin(), x.begin() + std::min(half, x.size()));
      trim(part);
      return part;
    };
    auto high = [half](const Limbs& x) {
      return x.size() > half ? Limbs(x.begin() + half, x.end()) : Limbs();
    };
    Limbs a0 = low(a), a1 = high(a), b0 = low(b), b1 = high(b);
    Limbs z0 = multiply(a0, b0);
    Limbs z2 = multiply(a1, b1);
    addShifted(a0, a1, 0);
    addShifted(b0, b1, 0);
    Limbs z1 = multiply(a0, b0);
    subtract(z1, z0);
    subtract(z1, z2);
    Limbs result = z0;
    addShifted(result, z1, half);
    addShifted(result, z2, 2 * half);
    trim(result);
    return result;
  }

  // a = a * factor + addend, for factor and addend below the base
  void multiplyAdd(Limbs& a, std::uint32_t factor, std::uint32_t addend) const
  {
    std::uint64_t carry = addend;
    for (std::uint32_t& limb : a) {
      std::uint64_t value = std::uint64_t(limb) * factor + carry;
      limb = static_cast<std::uint32_t>(value % base);
      carry = value / base;
    }
    for (; carry != 0; carry /= base)
      a.push_back(static_cast<std::uint32_t>(carry % base));
  }

private:
  static constexpr std::size_t karatsubaThreshold = 32;

  Limbs schoolbook(const Limbs& a, const Limbs& b) const
  {
    Limbs result(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.size(); ++j) {
        // At most (2^32-1)^2 + 2 (2^32-1): it fits 64 bits.
        std::uint64_t value = std::uint64_t(a[i]) * b[j] + result[i + j] + carry;
        result[i + j] = static_cast<std::uint32_t>(value % base);
        carry = value / base;
      }
      for (std::size_t k = i + b.size(); carry != 0; ++k) {
        std::uint64_t value = result[k] + carry;
        result[k] = static_cast<std::uint32_t>(value % base);
        carry = value / base;
      }
    }
    trim(result);
    return result;
  }

  std::uint64_t base;
};

// Evaluates chunks (most significant first, each below chunkRadix) in the
// arithmetic's radix.
class Evaluator {
public:
  Evaluator(const Arithmetic& arithmetic, const std::vector<std::uint32_t>& chunks, std::uint32_t chunkRadix)
    : arithmetic(arithmetic), chunks(chunks), chunkRadix(chunkRadix)
  {
  }

  Limbs evaluate() { return evaluate(0, chunks.size()); }

private:
  static constexpr std::size_t directChunks = 64;

  // The value of chunks[from, to).
  Limbs evaluate(std::size_t from, std::size_t to)
  {
    std::size_t count = to - from;
    if (count <= directChunks) {
      Limbs value;
      for (std::size_t i = from; i < to; ++i)
        arithmetic.multiplyAdd(value, chunkRadix, chunks[i]);
      return value;
    }
    // The low part holds the largest power of two of chunks below count.
    std::size_t level = 0;
    while ((std::size_t(2) << level) < count)
      ++level;
    std::size_t lowCount = std::size_t(1) << level;
    Limbs value = arithmetic.multiply(evaluate(from, to - lowCount), power(level));
    arithmetic.addShifted(value, evaluate(to - lowCount, to), 0);
    Arithmetic::trim(value);
    return value;
  }

  // chunkRadix^(2^level)
  const Limbs& power(std::size_t level)
  {
    if (powers.empty()) {
      Limbs first;
      arithmetic.multiplyAdd(first, 1, chunkRadix);
      powers.push_back(first);
    }
    while (powers.size() <= level)
      powers.push_back(arithmetic.multiply(powers.back(), powers.back()));
    return powers[level];
  }

  const Arithmetic& arithmetic;
  const std::vector<std::uint32_t>& chunks;
  std::uint32_t chunkRadix;
  std::vector<Limbs> powers;
};

} // namespace

std::vector<unsigned char> decimalToBytes(const char* digits, std::size_t length)
{
  std::vector<std::uint32_t> chunks;
  std::size_t take = length % 9 ? length % 9 : 9;
  for (std::size_t i = 0; i < length; take = 9) {
    std::uint32_t chunk = 0;
    for (std::size_t k = 0; k < take; ++k)
      chunk = chunk * 10 + std::uint32_t(digits[i++] - '0');
    chunks.push_back(chunk);
  }
  Arithmetic binary(std::uint64_t(1) << 32);
  Limbs value = Evaluator(binary, chunks, 1000000000u).evaluate();
  std::vector<unsigned char> bytes;
  for (auto limb = value.rbegin(); limb != value.rend(); ++limb)
    for (int shift = 24; shift >= 0; shift -= 8)
      bytes.push_back(static_cast<unsigned char>(*limb >> shift));
  std::size_t zeros = 0;
  while (zeros < bytes.size() && bytes[zeros] == 0)
    ++zeros;
  bytes.erase(bytes.begin(), bytes.begin() + zeros);
  if (bytes.empty())
    bytes.push_back(0);
  return bytes;
}

std::string bytesToDecimal(const unsigned char* bytes, std::size_t length)
{
  std::vector<std::uint32_t> chunks;
  std::size_t take = length % 3 ? length % 3 : 3;
  for (std::size_t i = 0; i < length; take = 3) {
    std::uint32_t chunk = 0;
    for (std::size_t k = 0; k < take; ++k)
      chunk = chunk * 256 + bytes[i++];
    chunks.push_back(chunk);
  }
  Arithmetic decimal(1000000000u);
  Limbs value = Evaluator(decimal, chunks, 1u << 24).evaluate();
  if (value.empty())
    return "0";
  std::string text = std::to_string(value.back());
  for (std::size_t i = value.size() - 1; i-- > 0;) {
    char chunk[16];
    std::snprintf(chunk, sizeof chunk, "%09u", static_cast<unsigned>(value[i]));
    text += chunk;
  }
  return text;
}

} // namespace ibignum
