// The container's owner-draw events.
#include <icnrdevt.hpp>

#include <icnrctl.hpp>

#include <nexa/win.h>

#include <algorithm>

namespace {

// Gives a container's raw owner-draw messages typed accessors for the space to draw in, the
// rectangle, the object, the column and the part. The item event reads the owner item and, through
// its hItem, the container's own draw record; the background event reads a record whose address is
// the first message parameter. Nothing is cached: each accessor goes back to the message's
// records, and a missing record gives an empty or zero value.
const CNRDRAWITEMINFO* drawInfoOf(const OWNERITEM* item)
{
  return item ? reinterpret_cast<const CNRDRAWITEMINFO*>(item->hItem) : nullptr;
}

// Sorts each pair of corners, so xLeft 10, xRight 4, yBottom 20, yTop 5 becomes 4, 5, 10, 20.
IRectangle ordered(const RECTL& r)
{
  return IRectangle(std::min(r.xLeft, r.xRight), std::min(r.yBottom, r.yTop), std::max(r.xLeft, r.xRight),
                    std::max(r.yBottom, r.yTop));
}

const OWNERBACKGROUND* backgroundOf(const IEvent& event)
{
  return reinterpret_cast<const OWNERBACKGROUND*>(event.parameter1().asULong());
}

}  // namespace

// ---- ICnrDrawItemEvent ----

ICnrDrawItemEvent::ICnrDrawItemEvent(const IEvent& event) : IDrawItemEvent(event) {}
ICnrDrawItemEvent::~ICnrDrawItemEvent() = default;

IPresSpaceHandle ICnrDrawItemEvent::presSpace() const
{
  return IPresSpaceHandle(ownerItem() ? ownerItem()->hps : 0);
}

IRectangle ICnrDrawItemEvent::itemRect() const
{
  return ownerItem() ? ordered(ownerItem()->rclItem) : IRectangle();
}

ICnrObj* ICnrDrawItemEvent::object() const
{
  const CNRDRAWITEMINFO* info = drawInfoOf(ownerItem());
  return info ? ICnrObj::objectOf(info->pRecord) : nullptr;
}

IWindow* ICnrDrawItemEvent::itemWindow() const
{
  return controlWindow();
}

IContainerColumn* ICnrDrawItemEvent::column() const
{
  const CNRDRAWITEMINFO* info = drawInfoOf(ownerItem());
  // The field's pUserData must hold the IContainerColumn pointer, since it is cast back unchecked.
  // Parts without a field have no column.
  return info && info->pFieldInfo ? static_cast<IContainerColumn*>(info->pFieldInfo->pUserData) : nullptr;
}

ICnrDrawItemEvent::ItemKind ICnrDrawItemEvent::itemKind() const
{
  // A missing owner item is treated as a details field, the same answer that an unlisted id gets
  // from the default case.
  switch (ownerItem() ? static_cast<ULONG>(ownerItem()->idItem) : CMA_DETAILSFIELD) {
    case CMA_TEXT:
      return text;
    case CMA_ICON:
      return icon;
    case CMA_TREEICON:
      return treeIcon;
    case CMA_CNRTITLE:
      return title;
    default:
      return detailsField;
  }
}

// ---- ICnrDrawBackgroundEvent ----

ICnrDrawBackgroundEvent::ICnrDrawBackgroundEvent(const IEvent& event) : IEvent(event) {}
ICnrDrawBackgroundEvent::~ICnrDrawBackgroundEvent() = default;

ICnrCtl* ICnrDrawBackgroundEvent::container() const
{
  return ICnrCtl::containerWithHandle(handle());
}

IPresSpaceHandle ICnrDrawBackgroundEvent::presSpace() const
{
  const OWNERBACKGROUND* background = backgroundOf(*this);
  return IPresSpaceHandle(background ? background->hps : 0);
}

unsigned long ICnrDrawBackgroundEvent::windowId() const
{
  const OWNERBACKGROUND* background = backgroundOf(*this);
  return background ? static_cast<unsigned long>(background->idWindow) : 0;
}

IRectangle ICnrDrawBackgroundEvent::backgroundRect() const
{
  const OWNERBACKGROUND* background = backgroundOf(*this);
  return background ? ordered(background->rclBackground) : IRectangle();
}
