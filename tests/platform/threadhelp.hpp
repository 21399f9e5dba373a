// Helpers for tests that start platform threads and wait for them to reach
// a given state.
#ifndef NEXA_TESTS_THREADHELP_HPP
#define NEXA_TESTS_THREADHELP_HPP

#include <nexa/kernel.h>
#include <nexa/sim.h>

#include <chrono>
#include <functional>
#include <thread>

namespace threadhelp {

// Starts `body` on a platform thread; answers its id (0 when none started).
inline TID start(std::function<void()> body, ULONG flags = CREATE_READY)
{
  auto* owned = new std::function<void()>(std::move(body));
  TID tid = 0;
  APIRET rc = DosCreateThread(
      &tid,
      [](std::uintptr_t argument) {
        std::unique_ptr<std::function<void()>> run(reinterpret_cast<std::function<void()>*>(argument));
        (*run)();
      },
      reinterpret_cast<std::uintptr_t>(owned), flags, 65536);
  if (rc != NO_ERROR) {
    delete owned;
    return 0;
  }
  return tid;
}

// Polls until thread `tid` is in `state`; the caller's test time-out ends a
// wait that never succeeds.
inline void awaitState(TID tid, nexa::sim::ThreadState state)
{
  while (nexa::sim::threadState(tid) != state)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Waits until thread `tid` has ended, also when it ended already.
inline void join(TID tid)
{
  // NO_ERROR, or ERROR_INVALID_THREADID when it had ended already.
  DosWaitThread(&tid, DCWW_WAIT);
}

}  // namespace threadhelp

#endif
