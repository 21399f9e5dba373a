// idmintl.hpp: what the drag operations and events share inside the
// library: where a message keeps its drag information, and a scope that
// holds an access of it.
#ifndef IDMINTL_HPP
#define IDMINTL_HPP

#include <nexa/drag.h>

class IEvent;

namespace IDMDragIntl {

// The drag information of a drag message (its first parameter) or of a
// container's drag notification (the first word of its drag record, the
// second parameter).
DRAGINFO* dragInfoOf(const IEvent& event);

// Releases one access of a drag information that the caller has taken.
class DragInfoAccess {
public:
  explicit DragInfoAccess(DRAGINFO* info) : info(info) {}
  ~DragInfoAccess() { DrgFreeDraginfo(info); }
  DragInfoAccess(const DragInfoAccess&) = delete;
  DragInfoAccess& operator=(const DragInfoAccess&) = delete;

private:
  DRAGINFO* info;
};

}  // namespace IDMDragIntl

#endif
