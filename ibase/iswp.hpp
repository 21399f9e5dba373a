// iswp.hpp: ISWP, one window-position record of the window system with
// accessors, and ISWPArray, a view over an array of them (the records of
// WM_WINDOWPOSCHANGED and of the frame layout). Neither owns the records.
#ifndef ISWP_HPP
#define ISWP_HPP

#include <ihandle.hpp>
#include <ipoint.hpp>

#include <nexa/win.h>

// Laid out exactly as SWP, so that a pointer to records can be read as
// ISWP records.
class ISWP : public SWP {
public:
  ISize size() const { return ISize(cx, cy); }
  ISWP& setSize(const ISize& size);
  IPoint position() const { return IPoint(x, y); }
  ISWP& setPosition(const IPoint& position);
  IWindowHandle windowHandle() const { return IWindowHandle(hwnd); }
};
static_assert(sizeof(ISWP) == sizeof(SWP), "ISWP must overlay SWP records");

class ISWPArray : public IBase {
public:
  ISWPArray(SWP* first, unsigned long count) : first(first), records(count) {}

  unsigned long count() const { return records; }
  // No bounds check: the caller keeps index below count().
  ISWP& operator[](unsigned long index) const { return static_cast<ISWP&>(first[index]); }
  // The index of the first record whose window has the id; count() when
  // none has.
  unsigned long indexOfId(unsigned long id) const;

private:
  SWP* first;
  unsigned long records;
};

#endif
