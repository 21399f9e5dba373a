// ievtdata.hpp: the values an event carries: its two message parameters
// (IEventParameter1, IEventParameter2) and its reply (IEventResult).
//
// Each holds one pointer-wide number, so that an address passed in a message
// parameter or returned as a reply is never cut short. The halves and bytes
// read the low 32 bits of it: lowNumber is bits 0-15, highNumber bits 16-31,
// byte1 to byte4 are bits 0-7, 8-15, 16-23 and 24-31. Copied by value.
#ifndef IEVTDATA_HPP
#define IEVTDATA_HPP

#include <ibase.hpp>

#include <cstdint>

static_assert(sizeof(unsigned long) >= sizeof(std::uintptr_t),
              "asULong must hold the whole pointer-wide value");

// The common part of the three value classes.
class IEventData : public IBase {
public:
  unsigned long asULong() const { return static_cast<unsigned long>(value); }
  unsigned short lowNumber() const { return static_cast<unsigned short>(value & 0xFFFFu); }
  unsigned short highNumber() const { return static_cast<unsigned short>((value >> 16) & 0xFFFFu); }
  unsigned char byte1() const { return static_cast<unsigned char>(value & 0xFFu); }
  unsigned char byte2() const { return static_cast<unsigned char>((value >> 8) & 0xFFu); }
  unsigned char byte3() const { return static_cast<unsigned char>((value >> 16) & 0xFFu); }
  unsigned char byte4() const { return static_cast<unsigned char>((value >> 24) & 0xFFu); }

protected:
  explicit IEventData(std::uintptr_t whole = 0) : value(whole) {}
  // (high << 16) | low.
  IEventData(unsigned short low, unsigned short high)
      : value((static_cast<std::uintptr_t>(high) << 16) | low)
  {
  }
  // (byte4 << 24) | (byte3 << 16) | low.
  IEventData(unsigned short low, unsigned char byte3, unsigned char byte4)
      : value((static_cast<std::uintptr_t>(byte4) << 24) |
              (static_cast<std::uintptr_t>(byte3) << 16) | low)
  {
  }

private:
  std::uintptr_t value;
};

// The two message parameters: built whole, or from halves and bytes.
template <int which>
class IEventParameter : public IEventData {
public:
  IEventParameter(unsigned long whole = 0) : IEventData(whole) {}
  IEventParameter(unsigned short low, unsigned short high) : IEventData(low, high) {}
  IEventParameter(unsigned short low, unsigned char byte3, unsigned char byte4)
      : IEventData(low, byte3, byte4)
  {
  }
};

class IEventParameter1 : public IEventParameter<1> {
public:
  using IEventParameter<1>::IEventParameter;
};

class IEventParameter2 : public IEventParameter<2> {
public:
  using IEventParameter<2>::IEventParameter;
};

class IEventResult : public IEventData {
public:
  IEventResult(unsigned long whole = 0) : IEventData(whole) {}
};

#endif
