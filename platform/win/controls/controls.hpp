// The window procedures of the predefined classes, one file each in
// win/controls/; winclass.cpp puts them into the class table.
#ifndef NEXA_WIN_CONTROLS_HPP
#define NEXA_WIN_CONTROLS_HPP

#include "win/winstate.hpp"

#include <nexa/win.h>

#include <map>
#include <mutex>
#include <string>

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

MRESULT buttonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT staticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT scrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT notebookProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT entryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The RGB value of the window's colour presentation parameter (inherited),
// else of the system colour.
LONG presColor(HWND hwnd, ULONG id, LONG systemColor);

// Draws a bitmap or an icon (pointer) stretched over the rectangle; an icon
// leaves its transparent parts alone. Nothing for a handle of neither.
void drawImage(HPS hps, ULONG image, const RECTL& rect, bool icon);
// Outlines the rectangle with one-pixel lines in the RGB colour.
void drawFrame(HPS hps, const RECTL& rect, LONG rgb);

// The window's text.
std::string windowText(HWND hwnd);

// The character after the first "~" of the window's text (0 for none), and
// whether a WM_MATCHMNEMONIC character is it, whatever the case.
char mnemonicOf(HWND hwnd);
bool matchesMnemonic(HWND hwnd, MPARAM character);

// WM_SETWINDOWPARAMS and WM_QUERYWINDOWPARAMS for a class whose control data
// is the record `Data` (its first USHORT its size): setting reads a record
// of at least that size into `set`; querying fills it from `get`. Text goes
// to the default processing.
template <class Data, class Set, class Get>
MRESULT controlDataParams(HWND hwnd, ULONG msg, WNDPARAMS* params, Set set, Get get)
{
  if (!params)
    return 0;
  if (msg == WM_SETWINDOWPARAMS) {
    if ((params->fsStatus & WPM_CTLDATA) && params->pCtlData && params->cbCtlData >= sizeof(Data))
      set(*static_cast<const Data*>(params->pCtlData));
    return defaultWindowParams(hwnd, msg, params);
  }
  const ULONG wanted = params->fsStatus;
  const ULONG room = params->cbCtlData;
  if (!defaultWindowParams(hwnd, msg, params))
    return 0;
  if (wanted & WPM_CTLDATA) {
    if (!params->pCtlData || room < sizeof(Data))
      return 0;
    *static_cast<Data*>(params->pCtlData) = get();
  }
  if (wanted & WPM_CBCTLDATA)
    params->cbCtlData = sizeof(Data);
  return TRUE;
}

}  // namespace nexa::win

#endif
