// Owner-draw events.
#include <idrawevt.hpp>

#include <algorithm>

// Keeps the second parameter as an OWNERITEM address without copying the structure; the accessors
// read through it, so it must outlive their calls.
IDrawItemEvent::IDrawItemEvent(const IEvent& event)
    : IControlEvent(event), item(reinterpret_cast<OWNERITEM*>(event.parameter2().asULong()))
{
}

IDrawItemEvent::~IDrawItemEvent() = default;

IPresSpaceHandle IDrawItemEvent::itemPresSpaceHandle() const
{
  return IPresSpaceHandle(item->hps);
}

unsigned long IDrawItemEvent::itemId() const
{
  return static_cast<unsigned long>(item->idItem);
}

IRectangle IDrawItemEvent::itemRect() const
{
  // Either edge of a pair may be the larger: xLeft 50 with xRight 10 gives 10, then 50.
  const RECTL& r = item->rclItem;
  return IRectangle(std::min(r.xLeft, r.xRight), std::min(r.yBottom, r.yTop),
                    std::max(r.xLeft, r.xRight), std::max(r.yBottom, r.yTop));
}
