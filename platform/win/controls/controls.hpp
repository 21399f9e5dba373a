// The window procedures of the predefined classes, one file each in
// win/controls/; winclass.cpp puts them into the class table.
#ifndef NEXA_WIN_CONTROLS_HPP
#define NEXA_WIN_CONTROLS_HPP

#include <nexa/win.h>

namespace nexa::win {

MRESULT scrollBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT containerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace nexa::win

#endif
