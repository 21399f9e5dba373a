// The window procedures of the predefined classes, one file each in
// win/controls/; winclass.cpp puts them into the class table.
#ifndef NEXA_WIN_CONTROLS_HPP
#define NEXA_WIN_CONTROLS_HPP

#include <nexa/win.h>

#include <map>
#include <mutex>

namespace nexa::win {

// The state a control class keeps for each of its windows. A control's own
// thread is the only one that changes its state; the lock keeps the table
// sound while windows of several threads come and go. Readers take a copy
// and store it back, so that a procedure may send messages (to its owner,
// which may send back) between the two.
template <class State>
class StateTable {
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

private:
  std::mutex mutex;
  std::map<HWND, State> states;
};

MRESULT scrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT entryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace nexa::win

#endif
