#include "irefcnt.hpp"

#include <iexchelp.hpp>

#include <cstdlib>
#include <cstring>
#include <string>

IRefCounted::IRefCounted() : count(1) {}
IRefCounted::~IRefCounted() = default;

void IRefCounted::addRef()
{
  count.fetch_add(1, std::memory_order_relaxed);
}

void IRefCounted::removeRef()
{
  if (count.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete this;
}

long IRefCounted::useCount() const
{
  return count.load(std::memory_order_relaxed);
}

namespace {
// The element class in the compiler's signature of a member of
// IReference<T>: g++ writes "... [with T = IThreadFn]", clang "... [T = IThreadFn]".
std::string elementClass(const char* compilerSignature)
{
  for (const char* marker : {"[with T = ", "[T = "}) {
    const char* start = std::strstr(compilerSignature, marker);
    if (start) {
      start += std::strlen(marker);
      return std::string(start, std::strcspn(start, ";]"));
    }
  }
  return "T";
}
}  // namespace

void IReferenceBase::throwEmptyReference(const char* compilerSignature, const char* member,
                                         unsigned long line)
{
  std::string signature = "IReference<" + elementClass(compilerSignature) + ">::" + member;
  IExceptionHelper::throwLibraryError(58, IExceptionLocation("irefcnt", signature.c_str(), line),
                                      IExceptionHelper::invalidRequest, IException::recoverable);
  std::abort();  // not reached: kind invalidRequest always throws
}
