// iwposbuf.hpp: IWindowPosBuffer, position, size, order and visibility
// requests for the children of one window, carried out together by apply().
//
// Requests for one child accumulate in one record; apply() drops every part
// of a request that would not change the child, leaves out the children that
// would not change at all, makes one window-system call for the rest and
// empties the buffer. A layout pass that changes nothing thus makes no call.
#ifndef IWPOSBUF_HPP
#define IWPOSBUF_HPP

#include <ibase.hpp>
#include <ihandle.hpp>
#include <ipoint.hpp>
#include <irect.hpp>
#include <iwposcol.hpp>

#include <cstdint>

class IWindow;

// One child's pending request. The first field is the record's key.
struct IWindowPosBufferRecord {
  IWindowHandle window;
  std::uint32_t flags = 0;        // SWP_ flags requested so far
  IWindowHandle behind;           // sibling, HWND_TOP or HWND_BOTTOM
  std::int32_t originX = 0, originY = 0, cornerX = 0, cornerY = 0;  // in the parent's coordinates
};

inline const IWindowHandle& IWindowPosBufferRecordKey::key(IWindowPosBufferRecord* const& record)
{
  return record->window;
}

class IWindowPosBuffer {
public:
  typedef IWindowPosBufferRecordSet RecordSet;

  // The buffer for the children of parent (not null).
  IWindowPosBuffer(IWindow* parent);
  // The same parent and a copy of every record.
  IWindowPosBuffer(const IWindowPosBuffer& other);
  ~IWindowPosBuffer();

  // Requests. A later request of one kind replaces the earlier one; a move
  // and a size combine in either order. The object forms assert the child
  // (and the sibling) are not null.
  IWindowPosBuffer& moveTo(IWindow* child, const IPoint& position);
  IWindowPosBuffer& moveTo(const IWindowHandle& child, const IPoint& position);
  IWindowPosBuffer& sizeTo(IWindow* child, const ISize& size);
  IWindowPosBuffer& sizeTo(const IWindowHandle& child, const ISize& size);
  IWindowPosBuffer& moveSizeTo(IWindow* child, const IRectangle& rectangle);
  IWindowPosBuffer& moveSizeTo(const IWindowHandle& child, const IRectangle& rectangle);
  IWindowPosBuffer& show(IWindow* child);
  IWindowPosBuffer& show(const IWindowHandle& child);
  IWindowPosBuffer& hide(IWindow* child);
  IWindowPosBuffer& hide(const IWindowHandle& child);
  IWindowPosBuffer& orderAsFirst(IWindow* child);
  IWindowPosBuffer& orderAsFirst(const IWindowHandle& child);
  IWindowPosBuffer& orderAsLast(IWindow* child);
  IWindowPosBuffer& orderAsLast(const IWindowHandle& child);
  IWindowPosBuffer& orderAfter(IWindow* child, IWindow* sibling);
  IWindowPosBuffer& orderAfter(const IWindowHandle& child, const IWindowHandle& sibling);

  // Where the child will be once the buffer is applied: the requested
  // origin and size, else the child's present ones.
  IPoint position(const IWindow* child) const;
  ISize size(const IWindow* child) const;
  IRectangle rect(const IWindow* child) const;

  // Carries out the requests with one WinSetMultWindowPos and empties the
  // buffer. If the call fails, the error is raised and the records stay.
  IWindowPosBuffer& apply();

private:
  IWindowPosBuffer& operator=(const IWindowPosBuffer&) = delete;

  IWindowPosBufferRecord& recordFor(const IWindowHandle& child);
  const IWindowPosBufferRecord* findRecord(const IWindow* child, const char* signature) const;
  void deleteRecords();

  IWindow* parent;
  RecordSet* records;
};

#endif
