// The desktop's drag records: string handles, drag information blocks and
// transfer records, found by address and counted per process.
#ifndef NEXA_DRAG_RECORDS_HPP
#define NEXA_DRAG_RECORDS_HPP

#include <nexa/drag.h>

#include <vector>

namespace nexa::drag {

// Is mp1 of a drag message from another process a live record of the kind
// the message carries (DRAGINFO, DRAGITEM for DM_PRINTOBJECT, DRAGTRANSFER
// for the render messages)? Messages without a record answer true. Only the
// address is looked up; nothing is read through it.
bool carriesLiveRecord(ULONG msg, MPARAM mp1);

// Is msg one of the drag messages whose first parameter is checked?
inline bool isCheckedDragMessage(ULONG msg)
{
  return msg >= DM_DISCARDOBJECT && msg <= DM_DROP;
}

// Copies of a live DRAGINFO and its items; false for a pointer that names
// none.
bool copyDraginfo(const DRAGINFO* info, DRAGINFO& header, std::vector<DRAGITEM>& items);
// Writes the pointer position and the user's operation into a live DRAGINFO.
bool updateDraginfo(DRAGINFO* info, POINTL at, USHORT operation);
// Gives process `pid` a receiver use of the transfer block that holds the
// record, unless it holds one; false for no live transfer record.
bool giveReceiverUse(const void* transfer, PID pid);
// Deletes a string handle without the call's entry or error; false when it
// named no text.
bool deleteString(HSTR hstr);

}  // namespace nexa::drag

#endif
