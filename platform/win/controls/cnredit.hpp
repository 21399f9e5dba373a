// In-place editing in the container (class 37): the multi-line edit window
// the container opens over a text it shows, and the notifications that hand
// the edited text back to the owner. The container resolves what an edit
// data block names (container.cpp); this file runs the edit itself.
#ifndef NEXA_WIN_CONTROLS_CNREDIT_HPP
#define NEXA_WIN_CONTROLS_CNREDIT_HPP

#include <nexa/win.h>

namespace nexa::win {

// What an edit data block names: the area in the container's window
// coordinates and the address of the text pointer edited.
struct EditTarget {
  RECTL area;
  PSZ* text;
};

// Ends an open edit, then opens one over the target (CM_OPENEDIT).
MRESULT openContainerEdit(HWND container, const CNREDITDATA& request, const EditTarget& target);
// Ends the open edit, if any (CM_CLOSEEDIT, a click elsewhere); TRUE.
MRESULT closeContainerEdit(HWND container);
bool isContainerEditOpen(HWND container);
// The record and the column that the open edit writes into as it ends
// (either may be null); false when no edit is open or its end has begun.
bool openEditTarget(HWND container, PMINIRECORDCORE& record, PFIELDINFO& column);
// The container is being destroyed: its edit goes with it, unannounced.
void forgetContainerEdit(HWND container);

}  // namespace nexa::win

#endif
