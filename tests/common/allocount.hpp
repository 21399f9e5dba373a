// allocount.hpp: counts every allocation of the test executable by
// replacing the global operator new. Include it in exactly one source file
// of an executable of its own (voskui_add_test), since the replacement holds
// for the whole program.
#ifndef TESTS_COMMON_ALLOCOUNT_HPP
#define TESTS_COMMON_ALLOCOUNT_HPP

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocount {
// Allocations made so far through operator new.
inline std::atomic<long> allocations{0};
// The largest single allocation since the test last set it to 0.
inline std::atomic<std::size_t> largest{0};

inline void note(std::size_t size)
{
  ++allocations;
  std::size_t seen = largest.load();
  while (size > seen && !largest.compare_exchange_weak(seen, size)) {
  }
}
}  // namespace allocount

void* operator new(std::size_t size)
{
  allocount::note(size);
  if (void* p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  allocount::note(size);
  return std::malloc(size ? size : 1);
}
// The replacement takes its memory from malloc: free is its release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p, const std::nothrow_t&) noexcept
{
  std::free(p);
}
void operator delete(void* p) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}
#pragma GCC diagnostic pop

#endif
