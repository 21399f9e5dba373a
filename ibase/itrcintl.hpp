// What the trace scope and the queue writer share inside the library.
#ifndef ITRCINTL_HPP
#define ITRCINTL_HPP

#include <nexa/base.h>

#include <cstdint>

namespace ITraceInternal {

// The calling thread's id and the process id, from the information blocks.
unsigned long threadId();
PID processId();
// The lowest address of the calling thread's stack.
std::uintptr_t stackBase();

}  // namespace ITraceInternal

#endif
