// Window-position records.
#include <iswp.hpp>

// Changes only the extent; the record's position and other fields stay as they were.
ISWP& ISWP::setSize(const ISize& size)
{
  cx = static_cast<LONG>(size.width());
  cy = static_cast<LONG>(size.height());
  return *this;
}

ISWP& ISWP::setPosition(const IPoint& position)
{
  x = static_cast<LONG>(position.x());
  y = static_cast<LONG>(position.y());
  return *this;
}

unsigned long ISWPArray::indexOfId(unsigned long id) const
{
  for (unsigned long index = 0; index < records; ++index) {
    // The id is asked of the live window, as a 16-bit value, so an id above 65535 matches no
    // record.
    if (WinQueryWindowUShort(first[index].hwnd, QWS_ID) == id)
      return index;
  }
  // An empty view gives 0 here, so compare with count() before indexing.
  return records;
}
