// In-place editing in the container (class 37): the multi-line edit window
// the container opens over a text it shows, and the notifications that hand
// the edited text back to the owner. The container resolves what an edit
// data block names (container.cpp); this file runs the edit itself.
#ifndef NEXA_WIN_CONTROLS_CNREDIT_HPP
#define NEXA_WIN_CONTROLS_CNREDIT_HPP

#include <nexa/win.h>

#include <optional>

namespace nexa::win {

// What an edit data block names: the area in the container's window
// coordinates and the address of the text pointer edited, and what that
// pointer lives in: the record and the column (null for what the text is
// not part of), each with its stamp, which tells it from another allocated
// at its address since (container.cpp).
struct EditTarget {
  RECTL area{};
  // Where the edit window is kept (the container's coordinates): a record's
  // text or datum within the rows' part of its split window, below the
  // title and the headings; empty for the whole window.
  RECTL shownIn{};
  PSZ* text = nullptr;
  PMINIRECORDCORE record = nullptr;
  ULONG serial = 0;
  PFIELDINFO column = nullptr;
  ULONG columnSerial = 0;
};

// The target as far as the container still holds it (container.cpp): that
// very record and column, wherever they are now, each null once it went,
// and the text pointer null when either went or the container is gone.
EditTarget heldPartOf(HWND container, const EditTarget& target);

// Opens an edit over the target (CM_OPENEDIT, which ends the open edit
// first). One opened while another edit's end notifications are on their
// way tells its owner that it began once that end is over. 0 while an
// edit is open.
MRESULT openContainerEdit(HWND container, const CNREDITDATA& request, const EditTarget& target);
// Ends the open edit, if any (CM_CLOSEEDIT, a click elsewhere, Enter); TRUE.
// Without `keepText` (Esc) the text stays as it was: nothing is copied, and
// the end (CN_ENDEDIT) is still told.
MRESULT closeContainerEdit(HWND container, bool keepText = true);
bool isContainerEditOpen(HWND container);
// What the open edit's text lives in; nothing when no edit is open (an
// edit whose end has begun is no longer open).
std::optional<EditTarget> openEditTarget(HWND container);
// The container itself took the focus from `from`, another window than its
// begun edit's (Tab brought the person back to it from a window beside
// it): that edit ends as a click on the container ends it, keeping its
// text, so that the container's keys are its own again. Not while an
// edit's end or begin is being told.
void containerFocused(HWND container, HWND from);
// The container is being destroyed: its edit goes with it, unannounced.
void forgetContainerEdit(HWND container);

}  // namespace nexa::win

#endif
