// IDMTargetOperation: a drag over a window of ours, its items rebuilt
// through the window's item provider, and where dropped objects go.
#include <idmtgtop.hpp>

#include <icnrctl.hpp>
#include <idmintl.hpp>
#include <idmitem.hpp>
#include <idmprov.hpp>
#include <idmtgevt.hpp>
#include <iexchelp.hpp>
#include <iwindow.hpp>

#include <nexa/drag.h>
#include <nexa/win.h>

#include <mutex>

namespace {

// Builds the target's picture of a drag and works out where dropped container objects land. The
// constructor fixes the target window, gains access to the drag information, then reads position
// and operation and rebuilds the items; instanceFor later repeats only the reading, for the same
// drag information. One operation per process is current, and its handle is read and replaced
// under a lock. The placement bits and the running next position, an offset from the drop point,
// steer nextObjectPosition, so its calls must follow the order in which the objects are to be laid
// out.
enum Placement : unsigned char {
  atOwnOffset = 0x01,
  inColumn = 0x02,
  wrapAtEdge = 0x04,
  wrapToPointer = 0x08
};

// The process's current target operation. The handle is shared by the
// windows of every thread, so it is read and replaced under a lock.
std::mutex& currentLock()
{
  // Allocated once and never deleted, so the lock stays usable while static objects are being
  // destroyed at process end.
  static std::mutex* lock = new std::mutex;
  return *lock;
}

// Hands out the shared handle itself, not a copy, so callers must hold currentLock for as long as
// they use the reference.
IDMTargetOperation::Handle& current()
{
  static auto* handle = new IDMTargetOperation::Handle;
  return *handle;
}

// An after-notification gives a row that wraps at the workspace edge, since the column bit stays
// clear. Other events place each object by its own offset, which bypasses the running position.
unsigned char placementFor(IDMTargetEnterEvent& event)
{
  return event.isAfterNotification() ? wrapAtEdge : atOwnOffset;
}

}  // namespace

IDMTargetOperation::IDMTargetOperation(IDMTargetEnterEvent& event)
    : dragAfter(false), deleteHandles(true), freeInformation(false), placementBits(0),
      heldContainers{0, 0}
{
  IWindow* window = event.window();
  // For a container's notification the provider comes from the container, not from the window that
  // received the message. If the event has no container, window is 0 and buildItems raises error
  // 162.
  if (event.id() == WM_CONTROL) {
    window = event.containerWindow();
    setTargetWindowHandle(window ? window->handle() : IWindowHandle());
    takeNotification(event);
  } else {
    setTargetWindowHandle(event.handle());
  }
  DRAGINFO* info = IDMDragIntl::dragInfoOf(event);
  // Access has to be gained before the first field is read: drag information belongs to the
  // process that started the drag.
  if (!DrgAccessDraginfo(info))
    ITHROWGUIERROR("DrgAccessDraginfo", "idmtgtop",
                   "IDMTargetOperation::IDMTargetOperation(IDMTargetEnterEvent&)",
                   IExceptionHelper::accessError, IException::recoverable);
  IDMDragIntl::DragInfoAccess access(info);
  setDragInfo(info);
  setSourceWindowHandle(info->hwndSource);
  readDragInfo(info);
  buildItems(window);
}

IDMTargetOperation::~IDMTargetOperation()
{
  if (!dragInfo())
    return;
  // The string handles go first, because they are found through the drag information that the next
  // step may release.
  if (deleteHandles)
    DrgDeleteDraginfoStrHandles(dragInfo());
  if (freeInformation)
    DrgFreeDraginfo(dragInfo());
}

// Runs at every drag-over, so the operation set here replaces one that
// IDMTargetRenderer::checkOperation chose for a default drag.
void IDMTargetOperation::readDragInfo(DRAGINFO* info)
{
  setPosition(IPoint(info->xDrop, info->yDrop));
  setOperation(info->usOperation);
}

// Sets the placement bits afresh, so a value given with setPlacement lasts only until the next
// container notification. The next position is left as it is.
void IDMTargetOperation::takeNotification(IDMTargetEnterEvent& event)
{
  dragAfter = event.isAfterNotification();
  placementBits = placementFor(event);
  setContainerObject(event.containerObject());
}

// Every record of the drag becomes a generic item, which the provider turns
// into the item the window keeps. Should that fail, the items made so far
// go again, and the operation (which may count no use of its own yet)
// survives their references on it until the error leaves the constructor.
void IDMTargetOperation::buildItems(IWindow* window)
{
  IDMItemProvider* provider = window ? window->itemProvider() : 0;
  addRef();
  try {
    DRAGINFO* info = dragInfo();
    // The index runs from 0 until the query answers null, which marks the end of the drag's items.
    for (unsigned long index = 0;; ++index) {
      DRAGITEM* record = DrgQueryDragitemPtr(info, index);
      if (!record)
        break;
      IDMItem::Handle generic(new IDMItem(this, record));
      IDMItem::Handle target = provider ? provider->makeTargetItem(generic) : IDMItem::Handle();
      if (!target)
        ITHROWLIBRARYERROR(162, "idmtgtop",
                           "IDMTargetOperation::IDMTargetOperation(IDMTargetEnterEvent&)",
                           IExceptionHelper::invalidRequest, IException::recoverable);
      addItem(target);
    }
  } catch (...) {
    IDMDragIntl::removeItems(*this);
    throw;
  }
  removeRef();
}

IDMTargetOperation::Handle IDMTargetOperation::instanceFor(IDMTargetEnterEvent& event)
{
  // This handle counts as a use, so the operation stays alive through the refresh even if another
  // thread replaces the current one.
  Handle operation = currentTargetOperation();
  if (!operation)
    return operation;
  DRAGINFO* info = IDMDragIntl::dragInfoOf(event);
  // The current operation may be left from an earlier drag: it answers only
  // for its own drag information (compared, not read).
  if (operation->dragInfo() != info) {
    setCurrentTargetOperation(Handle());
    return Handle();
  }
  if (event.id() == WM_CONTROL)
    operation->takeNotification(event);
  if (!DrgAccessDraginfo(info))
    ITHROWGUIERROR("DrgAccessDraginfo", "idmtgtop",
                   "IDMTargetOperation::instanceFor(IDMTargetEnterEvent&)",
                   IExceptionHelper::accessError, IException::recoverable);
  IDMDragIntl::DragInfoAccess access(info);
  operation->readDragInfo(info);
  return operation;
}

IDMTargetOperation::Handle IDMTargetOperation::currentTargetOperation()
{
  // The returned handle is copied before the lock is released, so no replacement can come between
  // reading and counting.
  std::lock_guard<std::mutex> hold(currentLock());
  return current();
}

void IDMTargetOperation::setCurrentTargetOperation(const Handle& operation)
{
  Handle previous;
  {
    std::lock_guard<std::mutex> hold(currentLock());
    previous = current();
    current() = operation;
  }
  // The previous operation may die here, outside the lock: its destructor
  // calls the window system.
}

IBase::Boolean IDMTargetOperation::isDragAfter() const
{
  return dragAfter;
}

unsigned char IDMTargetOperation::placement() const
{
  return placementBits;
}

IDMTargetOperation& IDMTargetOperation::setPlacement(unsigned char placement)
{
  placementBits = placement;
  return *this;
}

// With only 0x04 set, asking for 0x06 answers false, as both bits are required; asking for 0
// answers true.
IBase::Boolean IDMTargetOperation::hasPlacement(unsigned char bits) const
{
  return (placementBits & bits) == bits;
}

IPoint IDMTargetOperation::nextPosition() const
{
  return next;
}

// The position is relative to the drop point: (0, 0) puts the next object at the pointer, as
// nextObjectPosition adds the drop point itself.
IDMTargetOperation& IDMTargetOperation::setNextPosition(const IPoint& position)
{
  next = position;
  return *this;
}

IBase::Boolean IDMTargetOperation::deletesHandles() const
{
  return deleteHandles;
}

IDMTargetOperation& IDMTargetOperation::setDeleteHandles(Boolean deletes)
{
  deleteHandles = deletes;
  return *this;
}

IBase::Boolean IDMTargetOperation::freesDragInfo() const
{
  return freeInformation;
}

IDMTargetOperation& IDMTargetOperation::setFreeDragInfo(Boolean frees)
{
  freeInformation = frees;
  return *this;
}

IDMTargetOperation& IDMTargetOperation::suspendRefresh(ICnrCtl* container)
{
  if (!container || container == heldContainers[0] || container == heldContainers[1])
    return *this;
  // A container whose refresh is already off is not recorded, so resumeRefresh will not turn on
  // what someone else turned off.
  if (!container->isRefreshOn())
    return *this;
  container->disableRefresh();
  heldContainers[heldContainers[0] ? 1 : 0] = container;
  return *this;
}

IDMTargetOperation& IDMTargetOperation::resumeRefresh()
{
  for (ICnrCtl*& container : heldContainers) {
    if (container) {
      container->enableRefresh(true);
      container->refresh();
      // Emptying the slot makes a second call do nothing and frees the slot for another
      // suspendRefresh.
      container = 0;
    }
  }
  return *this;
}

IPoint IDMTargetOperation::workspacePosition(const IDMItem::Handle& item,
                                             IDMTargetDropEvent& event)
{
  ICnrCtl* container = event.containerWindow();
  if (!container)
    return IPoint(0, 0);
  // With the pointer at (50, 40) in the window, workspace origin (0, -300) and viewport origin
  // (10, 20), the result is (40, -280); an item offset of (5, 5) makes it (45, -275).
  const IPoint inWindow =
      IWindow::mapPoint(event.dropPosition(), IWindowHandle(HWND_DESKTOP), container->handle());
  const IPoint workspace = container->workspaceRectangle().origin();
  const IPoint viewport = container->viewportRectangle().origin();
  IPoint result(inWindow.x() + workspace.x() - viewport.x(),
                inWindow.y() + workspace.y() - viewport.y());
  if (item) {
    const IPoint offset = item->offset();
    result = IPoint(result.x() + offset.x(), result.y() + offset.y());
  }
  return result;
}

IPoint IDMTargetOperation::nextObjectPosition(const IDMItem::Handle& item,
                                              IDMTargetDropEvent& event)
{
  if (hasPlacement(atOwnOffset))
    return workspacePosition(item, event);
  const IPoint base = workspacePosition(IDMItem::Handle(), event);
  IPoint position = next;
  IPoint result(position.x() + base.x(), position.y() + base.y());

  ICnrCtl* container = event.containerWindow();
  IRectangle object;
  // The step is the size of the icon rectangle of the event's own container object, not of the
  // item being placed.
  if (container && event.containerObject())
    object = container->iconRectangle(event.containerObject(), true);
  const long width = object.width();
  const long height = object.height();
  const Boolean column = hasPlacement(inColumn);

  if (hasPlacement(wrapAtEdge) && container) {
    const IRectangle workspace = container->workspaceRectangle();
    // Y grows upward, so a column is full once the result falls below the workspace's lower edge.
    // It then moves one width right and restarts at the top, or at the pointer's height with
    // wrapToPointer.
    if (column && workspace.originY() > result.y()) {
      position = IPoint(position.x() + width,
                        hasPlacement(wrapToPointer) ? 0 : workspace.cornerY() - height - base.y());
      result = IPoint(position.x() + base.x(), position.y() + base.y());
    } else if (!column && result.x() + width > workspace.cornerX()) {
      position = IPoint(hasPlacement(wrapToPointer) ? 0 : workspace.originX() - base.x(),
                        position.y() - height);
      result = IPoint(position.x() + base.x(), position.y() + base.y());
    }
  }
  // The step is taken after the result is fixed, and from the wrapped position, so the following
  // object continues the new row or column.
  if (column)
    position.setY(position.y() - height);
  else
    position.setX(position.x() + width);
  next = position;
  return result;
}
