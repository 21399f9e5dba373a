// iwposcol.hpp: IWindowPosBuffer::RecordSet, the window-position buffer's
// pending requests, one record per child window, keyed by the child's
// window handle (the record's first field). IWindowPosBuffer names it:
//   typedef IWindowPosBufferRecordSet RecordSet;
#ifndef IWPOSCOL_HPP
#define IWPOSCOL_HPP

#include <iavlkss.hpp>

class IWindowHandle;
struct IWindowPosBufferRecord;

// The record's key is its child window handle, read in place. The record
// is the buffer's own: where it is defined (iwposbuf), this function is
// defined too, inline.
struct IWindowPosBufferRecordKey {
  static inline const IWindowHandle& key(IWindowPosBufferRecord* const& record);
};

// The buffer owns the records; the set only orders them.
using IWindowPosBufferRecordSet =
  ISortedKeySet<IWindowPosBufferRecord*, IWindowHandle, IWindowPosBufferRecordKey>;

#endif
