// The events of a drag's target side.
#include <idmtgevt.hpp>

#include <icnrobj.hpp>
#include <idmintl.hpp>
#include <idmtgtop.hpp>
#include <iexchelp.hpp>
#include <iwindow.hpp>

#include <nexa/drag.h>
#include <nexa/win.h>

namespace {

// The container's drag-after notification names no record but its first
// position with this value.
const std::uintptr_t firstPositionMarker = reinterpret_cast<std::uintptr_t>(CNRDRAG_FIRSTPOSITION);

std::uintptr_t recordFieldOf(const IEvent& event)
{
  const CNRDRAGINFO* record = reinterpret_cast<const CNRDRAGINFO*>(event.parameter2().asULong());
  return record ? reinterpret_cast<std::uintptr_t>(record->pRecord) : 0;
}

// The object under the pointer that a container's notification names; none
// for a drag message, and none at the container's first position.
ICnrObj* objectUnderPointer(const IEvent& event)
{
  if (event.id() != WM_CONTROL)
    return 0;
  const std::uintptr_t field = recordFieldOf(event);
  if (!field || field == firstPositionMarker)
    return 0;
  return ICnrObj::objectOf(reinterpret_cast<const MINIRECORDCORE*>(field));
}

// Accesses the event's drag information for the caller, raising the window
// system's error when it names none.
DRAGINFO* accessed(const IEvent& event, const char* signature)
{
  DRAGINFO* info = IDMDragIntl::dragInfoOf(event);
  if (!DrgAccessDraginfo(info))
    ITHROWGUIERROR("DrgAccessDraginfo", "idmtgevt", signature, IExceptionHelper::accessError,
                   IException::recoverable);
  return info;
}

}  // namespace

// ---- IDMTargetEnterEvent -------------------------------------------------

IDMTargetEnterEvent::IDMTargetEnterEvent(IEvent& event)
    : IDMEvent(event), operationCode(static_cast<std::uint32_t>(IDMOperation::operationDefault))
{
}

IDMTargetEnterEvent::~IDMTargetEnterEvent() = default;

IPoint IDMTargetEnterEvent::position() const
{
  if (id() != WM_CONTROL)
    return IPoint(parameter2().lowNumber(), parameter2().highNumber());
  DRAGINFO* info = accessed(*this, "IDMTargetEnterEvent::position() const");
  IDMDragIntl::DragInfoAccess access(info);
  return IPoint(info->xDrop, info->yDrop);
}

unsigned char IDMTargetEnterEvent::dropIndicator() const
{
  return indicator;
}

unsigned long IDMTargetEnterEvent::defaultOperation() const
{
  return operationCode;
}

IBase::Boolean IDMTargetEnterEvent::isAfterNotification() const
{
  return id() == WM_CONTROL && parameter1().highNumber() == CN_DRAGAFTER;
}

IBase::Boolean IDMTargetEnterEvent::isFirstPosition() const
{
  return isAfterNotification() && recordFieldOf(*this) == firstPositionMarker;
}

unsigned long IDMTargetEnterEvent::containerId() const
{
  return IDMDragIntl::containerIdOf(*this);
}

ICnrObj* IDMTargetEnterEvent::containerObject() const
{
  return objectUnderPointer(*this);
}

ICnrCtl* IDMTargetEnterEvent::containerWindow() const
{
  return IDMDragIntl::notifyingContainer(*this);
}

IDMTargetEnterEvent& IDMTargetEnterEvent::setDropIndicator(unsigned char dropIndicator)
{
  indicator = dropIndicator;
  return *this;
}

IDMTargetEnterEvent& IDMTargetEnterEvent::setDefaultOperation(unsigned long operation)
{
  operationCode = static_cast<std::uint32_t>(operation);
  return *this;
}

// ---- IDMTargetLeaveEvent -------------------------------------------------

IDMTargetLeaveEvent::IDMTargetLeaveEvent(IEvent& event) : IDMEvent(event) {}
IDMTargetLeaveEvent::~IDMTargetLeaveEvent() = default;

// ---- IDMTargetDropEvent --------------------------------------------------

// The access taken here is the target operation's to release once the
// items are rendered.
IDMTargetDropEvent::IDMTargetDropEvent(IEvent& event) : IDMEvent(event)
{
  DRAGINFO* info = accessed(event, "IDMTargetDropEvent::IDMTargetDropEvent(IEvent&)");
  setDropPosition(IPoint(info->xDrop, info->yDrop));
}

IDMTargetDropEvent::~IDMTargetDropEvent() = default;

IPoint IDMTargetDropEvent::dropPosition() const
{
  return IPoint(xDrop, yDrop);
}

unsigned long IDMTargetDropEvent::targetInfo() const
{
  return information;
}

IDMTargetDropEvent& IDMTargetDropEvent::setDropPosition(const IPoint& position)
{
  xDrop = static_cast<std::int32_t>(position.x());
  yDrop = static_cast<std::int32_t>(position.y());
  return *this;
}

IDMTargetDropEvent& IDMTargetDropEvent::setTargetInfo(unsigned long targetInformation)
{
  information = targetInformation;
  return *this;
}

unsigned long IDMTargetDropEvent::containerId() const
{
  return IDMDragIntl::containerIdOf(*this);
}

ICnrObj* IDMTargetDropEvent::containerObject() const
{
  return objectUnderPointer(*this);
}

ICnrCtl* IDMTargetDropEvent::containerWindow() const
{
  return IDMDragIntl::notifyingContainer(*this);
}

// ---- IDMTargetHelpEvent --------------------------------------------------

IDMTargetHelpEvent::IDMTargetHelpEvent(IEvent& event) : IDMEvent(event) {}
IDMTargetHelpEvent::~IDMTargetHelpEvent() = default;

unsigned long IDMTargetHelpEvent::operation() const
{
  DRAGINFO* info = accessed(*this, "IDMTargetHelpEvent::operation() const");
  IDMDragIntl::DragInfoAccess access(info);
  return info->usOperation;
}

// ---- IDMTargetEndEvent ---------------------------------------------------

IDMTargetEndEvent::IDMTargetEndEvent(IEvent& event)
    : IDMEvent(event), flags(event.parameter2().lowNumber()),
      transfer(reinterpret_cast<DRAGTRANSFER*>(event.parameter1().asULong()))
{
  if (!transfer)
    ITHROWLIBRARYERROR(159, "idmtgevt", "IDMTargetEndEvent::IDMTargetEndEvent(IEvent&)",
                       IExceptionHelper::invalidRequest, IException::recoverable);
  targetItem = findItem(transfer->pditem);
  if (!targetItem)
    ITHROWLIBRARYERROR(163, "idmtgevt", "IDMTargetEndEvent::IDMTargetEndEvent(IEvent&)",
                       IExceptionHelper::invalidRequest, IException::recoverable);
}

IDMTargetEndEvent::~IDMTargetEndEvent() = default;

IDMItem::Handle IDMTargetEndEvent::findItem(DRAGITEM* record)
{
  IDMTargetOperation::Handle operation = IDMTargetOperation::currentTargetOperation();
  if (!operation || !record)
    return IDMItem::Handle();
  for (unsigned long position = 1; position <= operation->numberOfItems(); ++position) {
    IDMItem::Handle item = operation->item(static_cast<unsigned int>(position));
    if (item && item->dragItem() == record)
      return item;
  }
  return IDMItem::Handle();
}

IDMItem::Handle IDMTargetEndEvent::item() const
{
  return targetItem;
}

IWindow* IDMTargetEndEvent::sourceWindow() const
{
  return IWindow::windowWithHandle(sourceWindowHandle());
}

IWindowHandle IDMTargetEndEvent::sourceWindowHandle() const
{
  return transfer->pditem->hwndItem;
}

unsigned long IDMTargetEndEvent::targetInfo() const
{
  return transfer->ulTargetInfo;
}

DRAGTRANSFER* IDMTargetEndEvent::dragTransfer() const
{
  return transfer;
}

IBase::Boolean IDMTargetEndEvent::isRenderFailed() const
{
  return (flags & 0x20) != 0;
}

IBase::Boolean IDMTargetEndEvent::isRetryRequested() const
{
  return (flags & 0x08) != 0;
}
