// Simulated processes: this OS process is one, and tests add foreign ones
// (scripted peers) that act through platform calls only.
#ifndef NEXA_KERNEL_PROCESS_HPP
#define NEXA_KERNEL_PROCESS_HPP

#include <nexa/base.h>

namespace nexa::detail {

// The process the calling thread acts for: this process, or the foreign
// process a test made the thread act for.
PID callingProcess();

// True for this process and for foreign processes that have not ended.
bool processIsLive(PID pid);

// Issues the id of a new foreign process; never equal to this process's id.
PID startForeignProcess();

// Ends a foreign process: its windows go, it loses its access to every
// shared block and its queues close, as when a real process ends.
void endForeignProcess(PID pid);

// Clean-up of the areas that hold per-process state, called when a foreign
// process ends.
void releaseSharedMemoryOf(PID pid);
void closeQueuesOf(PID pid);
// The process's windows go without messages (no code of an ended process
// runs), each on the thread that owns it (see nexa/sim.h endProcess); their
// DDE partners hear the end of their conversations.
void releaseWindowsOfProcess(PID pid);
// The message loops of the process's threads end: each queue gets WM_QUIT
// with both parameters 0 (its windows have gone: there is no window to
// close, and none to post the quit when its last one goes).
void endMessageLoopsOfProcess(PID pid);

}  // namespace nexa::detail

#endif
