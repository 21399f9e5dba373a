// IDMOperation: the items, windows, code and position of a drag.
#include <idmoper.hpp>

#include <idmevent.hpp>
#include <idmitem.hpp>
#include <iexchelp.hpp>
#include <iwindow.hpp>

// Keeps what one side knows of a drag: the operation code, the window handles, the pointer
// position and a list of item handles made on first use. Positions in that list count from 1. The
// list and the items refer to each other, because addItem counts a reference on the operation for
// the item it appends. An operation that still has items therefore stays alive until they are
// removed, even when its other users have let go.
const unsigned long IDMOperation::operationDefault = 0xBFFE;
const unsigned long IDMOperation::operationMove = 0x20;
const unsigned long IDMOperation::operationCopy = 0x10;
const unsigned long IDMOperation::operationLink = 0x18;
const unsigned long IDMOperation::operationUnknown = 0xBFFF;

IDMOperation::IDMOperation()
    : operationCode(static_cast<std::uint32_t>(operationDefault)), begin(false), object(0),
      information(0)
{
}

// Delegates first, so that the code, the container object and the drag information have their
// defaults before the event's two values are stored.
IDMOperation::IDMOperation(IDMSourceBeginEvent& event) : IDMOperation()
{
  begin = event.beginFlag();
  pointerPosition = event.position();
}

// The item list releases its handles; each item still alive then releases
// its reference on an operation that is gone only if somebody else held it.
IDMOperation::~IDMOperation() = default;

unsigned long IDMOperation::operation() const
{
  return operationCode;
}

IDMOperation& IDMOperation::setOperation(unsigned long operation)
{
  // Only the low 32 bits are kept.
  operationCode = static_cast<std::uint32_t>(operation);
  return *this;
}

IPoint IDMOperation::position() const
{
  return pointerPosition;
}

IBase::Boolean IDMOperation::beginFlag() const
{
  return begin;
}

IWindowHandle IDMOperation::sourceWindowHandle() const
{
  return sourceHandle;
}

IWindowHandle IDMOperation::targetWindowHandle() const
{
  return targetHandle;
}

IWindow* IDMOperation::sourceWindow() const
{
  return IWindow::windowWithHandle(sourceWindowHandle());
}

IWindow* IDMOperation::targetWindow() const
{
  return IWindow::windowWithHandle(targetWindowHandle());
}

IDMOperation& IDMOperation::setBeginFlag(Boolean flag)
{
  begin = flag;
  return *this;
}

IDMOperation& IDMOperation::setPosition(IPoint position)
{
  pointerPosition = position;
  return *this;
}

IDMOperation& IDMOperation::setSourceWindowHandle(IWindowHandle handle)
{
  sourceHandle = handle;
  return *this;
}

IDMOperation& IDMOperation::setTargetWindowHandle(IWindowHandle handle)
{
  targetHandle = handle;
  return *this;
}

IDMOperation::ItemList& IDMOperation::items()
{
  // Changing calls come through here; numberOfItems() reads the pointer itself, so that counting
  // never creates a list.
  if (!itemList)
    itemList = std::make_unique<ItemList>();
  return *itemList;
}

unsigned long IDMOperation::numberOfItems() const
{
  return itemList ? itemList->numberOfElements() : 0;
}

void IDMOperation::checkPosition(unsigned long position, const char* signature) const
{
  // Without a list the count is 0 and every position fails, which is why item() may use the list
  // pointer straight after this check.
  if (position == 0 || position > numberOfItems())
    ITHROWLIBRARYERROR(161, "idmoper", signature, IExceptionHelper::invalidRequest,
                       IException::recoverable);
}

IDMItem::Handle IDMOperation::item(unsigned int position) const
{
  checkPosition(position, "IDMOperation::item(unsigned int) const");
  return itemList->elementAtPosition(position);
}

IDMOperation& IDMOperation::addItem(const IDMItem::Handle& item)
{
  items().addAsLast(item);
  // Counted only once the item is in the list, so a failed append leaves the count as it was.
  addRef();
  return *this;
}

IDMOperation& IDMOperation::replaceItem(unsigned int position, const IDMItem::Handle& item)
{
  checkPosition(position, "IDMOperation::replaceItem(unsigned int,const IDMItem::Handle&)");
  // The new handle goes in first, so that replacing an item by itself never
  // lets its last use go.
  items().addAtPosition(position, item);
  // The insertion moved the old item one place on: replacing position 2 of 3 gives four items with
  // the old one at 3, and removing that restores the count and the other positions.
  items().removeAtPosition(position + 1);
  return *this;
}

// Dropping the last handle to an item destroys it and releases its reference on this operation, so
// the caller needs a handle of its own for the returned reference to stay valid.
IDMOperation& IDMOperation::removeItem(unsigned long position)
{
  items().removeAtPosition(position);
  return *this;
}

IDMOperation& IDMOperation::removeItem(const IDMItem::Handle& item)
{
  ItemList& list = items();
  for (unsigned long position = 1; position <= list.numberOfElements(); ++position) {
    if (list.elementAtPosition(position) == item) {
      // Later items move down one position; the loop stops here, so a second handle to the same
      // item stays.
      list.removeAtPosition(position);
      break;
    }
  }
  return *this;
}

ICnrObj* IDMOperation::containerObject() const
{
  return object;
}

IDMOperation& IDMOperation::setContainerObject(ICnrObj* containerObject)
{
  object = containerObject;
  return *this;
}

DRAGINFO* IDMOperation::dragInfo() const
{
  return information;
}

IDMOperation& IDMOperation::setDragInfo(DRAGINFO* info)
{
  // The pointer alone is stored; the destructor does not free the information.
  information = info;
  return *this;
}
