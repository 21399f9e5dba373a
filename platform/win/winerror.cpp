/*
 * Turns the error id of a failed window call into an English sentence. A fixed table pairs each
 * code with its text, and the single lookup function reduces the id to its code and walks the
 * table until a pair matches. The table is built at compile time and is never written afterwards,
 * so lookups share no changing state, need no lock and may come in any order or from several
 * threads at once. A new code needs only a new line in the table; the lookup itself stays as it
 * is.
 */
#include "win/winerror.hpp"

#include <nexa/drag.h>
#include <nexa/gpi.h>
#include <nexa/shell.h>
#include <nexa/win.h>

namespace nexa::detail {
namespace {

// One pair of the table. It stays a plain aggregate of constants so that the whole array can be
// constexpr and needs no construction at program start.
struct ErrorText {
  // Holds the code alone, without severity, in 16 bits. The braces of the table refuse narrowing,
  // so a constant above 0xFFFF stops the build instead of being cut down to some other code.
  USHORT code;
  // Points to a string literal, which lives as long as the program. The lookup can therefore hand
  // the pointer out without a copy, and the caller must not free it.
  const char* text;
};

// One line per error code of the nexa headers: every code the window system
// answers has its text.
constexpr ErrorText errorTexts[] = {
  {PMERR_INVALID_HWND, "The window handle does not name a window."},
  {PMERR_INVALID_HAB, "The anchor block handle is not valid."},
  {PMERR_NOT_INITIALIZED, "The thread has not initialized the window system."},
  {PMERR_ALREADY_INITIALIZED, "The thread has already initialized the window system."},
  {PMERR_NO_MSG_QUEUE, "The thread has no message queue."},
  {PMERR_MSG_QUEUE_ALREADY_EXISTS, "The thread already has a message queue."},
  {PMERR_INVALID_PARAMETER, "A parameter is not valid."},
  {PMERR_INVALID_FLAG, "A flag is not valid for this call."},
  {PMERR_NOT_ENOUGH_MEMORY, "There is not enough memory for the window system."},
  {PMERR_WINDOW_NOT_OWNED, "The window belongs to another thread."},
  {PMERR_ID_NOT_FOUND, "The window has no child window with that id."},
  {PMERR_RESOURCE_NOT_FOUND, "The resource was not found."},
  {PMERR_INVALID_HMQ, "The message queue handle is not valid."},
  {PMERR_INVALID_CLASS, "The window class is not registered."},
  {PMERR_INVALID_HENUM, "The enumeration handle is not valid."},
  {PMERR_INVALID_INDEX, "The window-word index lies outside the window's words."},
  {PMERR_CREATE_REFUSED, "The window refused its creation."},
  {PMERR_QUEUE_BUSY, "The message queue's thread is waiting for a reply."},
  {PMERR_QUEUE_FULL, "The message queue is full."},
  {PMERR_INVALID_HPS, "The presentation space handle is not valid."},
  {PMERR_INVALID_COLOR_INDEX, "The colour index is not in the colour table."},
  {PMERR_INVALID_RGB, "The value is not an RGB colour."},
  {PMERR_TEXT_READONLY,
   "The text is read-only: its container, record, column, heading or title is not editable."},
  {PMERR_LISTBOX_FULL, "The list box is full."},
  {PMERR_INVALID_ITEM, "The control has no item at that index."},
  {PMERR_INVALID_PAGE, "The notebook has no page with that id."},
  {PMERR_INVALID_TICK, "The slider has no tick with that number."},
  {PMERR_INVALID_DETENT, "The slider has no detent with that id."},
  {PMERR_NO_SELECTION, "The control has no selected text."},
  {PMERR_EDIT_READONLY, "The control's text is read-only."},
  {PMERR_NO_CLIPBOARD_TEXT, "The clipboard holds no text."},
  {PMERR_TEXT_TOO_LONG, "The text is longer than the limit."},
  {PMERR_INVALID_MENU_ITEM, "The menu has no item with that id."},
  {PMERR_INVALID_HRGN, "The region handle is not valid."},
  {PMERR_REGION_IS_CLIP_REGION, "The region is in use as a clip region."},
  {PMERR_INVALID_MIX, "The mix mode is not valid."},
  {PMERR_INVALID_SETID, "The local identifier names no logical font."},
  {PMERR_SETID_IN_USE, "The local identifier is in use."},
  {PMERR_INVALID_HDC, "The device context handle is not valid."},
  {PMERR_INVALID_LENGTH, "A length or count is not valid."},
  {PMERR_INVALID_CHAR_MODE, "The character mode is not valid."},
  {PMERR_INVALID_DIRECTION, "The character direction is not valid."},
  {PMERR_INVALID_INI_FILE_HANDLE, "The profile handle is not valid."},
  {PMERR_NOT_IN_INI, "The application or key is not in the profile."},
  {PMERR_INI_FILE_CORRUPT, "The file is not a profile."},
  {PMERR_CAN_NOT_READ_INI, "The profile cannot be read."},
  {PMERR_CAN_NOT_WRITE_INI, "The profile cannot be written."},
  {PMERR_INVALID_ASCIIZ, "The value is not a zero-terminated string."},
  {PMERR_INVALID_HACCEL, "The accelerator table handle is not valid."},
  {PMERR_INVALID_HPTR, "The pointer handle is not valid or names a system pointer."},
  {PMERR_INVALID_HBITMAP, "The bitmap handle is not valid."},
  {PMERR_BITMAP_IS_SELECTED, "The bitmap is selected into a presentation space."},
  {PMERR_INVALID_RESOURCE, "The resource data is not valid."},
  {PMERR_INVALID_ATOM, "The atom is not valid."},
  {PMERR_INVALID_HATOMTBL, "The atom table handle is not valid."},
  {PMERR_ATOM_TABLE_FULL, "The atom table is full."},
  {PMERR_INVALID_ATOM_NAME, "The atom name is not valid."},
  {PMERR_DDE_NOT_INITIATING, "The window is not initiating a conversation."},
  {PMERR_DDE_RECORD_NOT_HELD, "The exchange record is not accessible to the process."},
  {PMERR_DDE_REFUSED, "The client refused the conversation."},
  {PMERR_INVALID_DRAGINFO, "The pointer does not name live drag information."},
  {PMERR_INVALID_DRAGTRANSFER, "The pointer does not name a live drag transfer record."},
  {PMERR_INVALID_HSTR, "The string handle does not name a text."},
  {PMERR_INVALID_ITEM_INDEX, "The item index lies past the drag information's items."},
  {PMERR_DRAG_NOT_HELD, "The process holds no use of the drag record."},
  {PMERR_ALREADY_DRAGGING, "A drag is already running."},
};

}  // namespace

const char* winErrorText(ERRORID error)
{
  // The severity in the high word has to go before the comparison: an id of 0x00081234 is looked
  // up as 0x1234. Compared whole, it would match no entry, since the table holds bare codes.
  USHORT code = ERRORIDERROR(error);
  // A linear search from the top, so the entries need no sorting. If a code were listed twice, the
  // first line would win and the second would never be reached.
  for (const ErrorText& entry : errorTexts)
    if (entry.code == code)
      return entry.text;
  // A code without an entry ends here, with no substitute text and no error set, so a caller must
  // test for null before using the result as a string.
  return nullptr;
}

}  // namespace nexa::detail
