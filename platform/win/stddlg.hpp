// The standard file and font dialogs. Their windows and the scripted user's
// choices live in the window system, where the simulation reads and queues
// them; the module "qwctls" (platform/modules/qwctls) is their door.
#ifndef NEXA_WIN_STDDLG_HPP
#define NEXA_WIN_STDDLG_HPP

#include <nexa/win.h>

namespace nexa::stddlg {

HWND fileDialog(HWND parent, HWND owner, PFILEDLG record);
MRESULT defaultFileDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL freeFileDialogList(PSZ* list);
HWND fontDialog(HWND parent, HWND owner, PFONTDLG record);
MRESULT defaultFontDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace nexa::stddlg

#endif
