// Queue state that the simulation interface reports.
#ifndef NEXA_KERNEL_QUEUES_HPP
#define NEXA_KERNEL_QUEUES_HPP

#include <nexa/base.h>

namespace nexa::detail {

// Queues that exist now.
ULONG liveQueueCount();

}  // namespace nexa::detail

#endif
