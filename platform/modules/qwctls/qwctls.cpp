// qwctls: the standard-dialogs module. Programs bind its five entry points
// by name; the dialogs are windows of the window system
// (platform/win/stddlg.cpp), where the simulation plays the user.
#include "win/stddlg.hpp"

#define QWCTLS_ENTRY extern "C" __attribute__((visibility("default")))

QWCTLS_ENTRY HWND WinFileDlg(HWND parent, HWND owner, PFILEDLG record)
{
  return nexa::stddlg::fileDialog(parent, owner, record);
}

QWCTLS_ENTRY MRESULT WinDefFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return nexa::stddlg::defaultFileDialogProc(hwnd, msg, mp1, mp2);
}

QWCTLS_ENTRY BOOL WinFreeFileDlgList(PSZ* list)
{
  return nexa::stddlg::freeFileDialogList(list);
}

QWCTLS_ENTRY HWND WinFontDlg(HWND parent, HWND owner, PFONTDLG record)
{
  return nexa::stddlg::fontDialog(parent, owner, record);
}

QWCTLS_ENTRY MRESULT WinDefFontDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return nexa::stddlg::defaultFontDialogProc(hwnd, msg, mp1, mp2);
}
