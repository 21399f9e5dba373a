#include <nexa/sim.h>

#include "kernel/threadrec.hpp"

namespace nexa::sim {

ULONG liveThreadCount()
{
  return detail::liveThreadCount();
}

}  // namespace nexa::sim
