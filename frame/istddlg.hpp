// istddlg.hpp: the standard-dialogs module's entry points, bound by name in
// the module "qwctls" on their first use and kept (ifiledlg.cpp). Internal
// to the library.
#ifndef ISTDDLG_HPP
#define ISTDDLG_HPP

#include <nexa/win.h>

#include <functional>

class IWindow;

namespace IStandardDialogs {

HWND fileDialog(HWND parent, HWND owner, PFILEDLG record);
MRESULT defaultFileDialogProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL freeFileDialogList(PSZ* list);
HWND fontDialog(HWND parent, HWND owner, PFONTDLG record);
MRESULT defaultFontDialogProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// A heap copy (new[]) of a text with its zero; 0 for 0.
PSZ heapText(const char* text);

// The procedure of both dialogs for the object `dialog` (0 when the window
// has none): the buttons, WM_SYSCOMMAND and WM_CLOSE go straight to the
// module's default procedure; WM_INITDLG first calls started; every other
// message goes to the object's handlers, the default procedure answering
// what none took; after WM_DESTROY, ended.
MRESULT dialogProcedure(IWindow* dialog, PFNWP defaultProcedure, HWND window, ULONG eventId,
                        MPARAM parameter1, MPARAM parameter2, const std::function<void()>& started,
                        const std::function<void()>& ended);

}  // namespace IStandardDialogs

#endif
