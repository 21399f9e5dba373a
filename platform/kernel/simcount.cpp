#include <nexa/sim.h>

#include "kernel/calls.hpp"
#include "kernel/drives.hpp"
#include "kernel/threadrec.hpp"

namespace nexa::sim {

ULONG liveThreadCount()
{
  return detail::liveThreadCount();
}

void setWinError(ERRORID error)
{
  detail::setWinError(error);
}

ERRORID pendingWinError()
{
  return detail::currentThread().lastError;
}

std::string hostPath(const char* path)
{
  return detail::hostPath(path ? path : "").value_or("");
}

}  // namespace nexa::sim
