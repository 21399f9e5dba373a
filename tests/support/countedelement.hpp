// An element that counts its live copies and can be told to refuse a copy,
// to show that a collection frees every node, also when copying fails.
#ifndef COUNTEDELEMENT_HPP
#define COUNTEDELEMENT_HPP

#include <stdexcept>

struct Counted {
  static inline int live = 0;
  // -1: copies never fail; n: the copy after the next n copies fails.
  static inline int copiesUntilFailure = -1;

  unsigned long key;
  explicit Counted(unsigned long value) : key(value) { ++live; }
  Counted(const Counted& other) : key(other.key)
  {
    if (copiesUntilFailure == 0)
      throw std::runtime_error("copy refused");
    if (copiesUntilFailure > 0)
      --copiesUntilFailure;
    ++live;
  }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --live; }
};

struct CountedKey {
  static const unsigned long& key(const Counted& element) { return element.key; }
};

#endif
