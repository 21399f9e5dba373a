// The window procedures of the predefined classes, one file each in
// win/controls/; winclass.cpp puts them into the class table.
#ifndef NEXA_WIN_CONTROLS_HPP
#define NEXA_WIN_CONTROLS_HPP

#include <nexa/win.h>

#include <map>
#include <mutex>

namespace nexa::win {

// The state a control class keeps for each of its windows. A control's own
// thread is the only one that changes its state; the lock only keeps the map
// sound across the threads of several controls. Callers copy the state out,
// change the copy and store it back, so that no message is sent while the
// lock is held. Made once per class and never freed (controls of any thread
// may use it until the process ends).
template <class State>
class PerWindowState {
public:
  State get(HWND hwnd)
  {
    std::lock_guard lock(mutex);
    return states[hwnd];
  }
  void put(HWND hwnd, const State& state)
  {
    std::lock_guard lock(mutex);
    states[hwnd] = state;
  }
  void erase(HWND hwnd)
  {
    std::lock_guard lock(mutex);
    states.erase(hwnd);
  }
  // Calls f with the window's state, or with null when it has none, under
  // the lock: f must not send messages.
  template <class F>
  auto read(HWND hwnd, F f)
  {
    std::lock_guard lock(mutex);
    auto found = states.find(hwnd);
    return f(found == states.end() ? nullptr : &found->second);
  }

private:
  std::mutex mutex;
  std::map<HWND, State> states;
};

MRESULT scrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT containerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT notebookProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace nexa::win

#endif
