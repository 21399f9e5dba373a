// idmcnrit.cpp: IDMCnrItem, container objects dragged and dropped.
#include <idmcnrit.hpp>

#include <icnrctl.hpp>
#include <icnrobj.hpp>
#include <idmimage.hpp>
#include <idmintl.hpp>
#include <idmsrcop.hpp>
#include <idmtgevt.hpp>
#include <idmtgtop.hpp>
#include <iexchelp.hpp>

namespace {

// Carries container objects through a drag within one process. At the source, generateSourceItems
// wraps the object the drag began on, and perhaps the other selected ones, in items and adds them
// to the source operation. At the target, an item built from the dropped handle finds its source
// container again, and targetDrop then moves or copies the object between the two containers. The
// pair built by processPair ties the ends together: the source offers it and the target keeps
// nothing else.
const char* const sourceFile = "idmcnrit";

IString processPair()
{
  return IDMItem::rmfFrom(IDM::mechanismLibrary, IDMItem::processFormat());
}

}  // namespace

IDMCnrItem::IDMCnrItem(ICnrCtl* container, ICnrObj* object, IDMSourceOperation* sourceOperation,
                       const IPoint&)
    : IDMItem(sourceOperation, IDM::typeContainerObject, allowCopy | allowMove, controlNone),
      container(container)
{
  setObject(object);
  setRMFList(processPair());
  // An item without an object gets no image here; targetDrop later refuses it with an error.
  if (object)
    setImage(IDMImage(object->icon(), IPoint(0, 0), ISize(0, 0), 0));
}

IDMCnrItem::IDMCnrItem(const IDMItem::Handle& item)
    : IDMItem(item), container(dynamic_cast<ICnrCtl*>(item->sourceWindow()))
{
  // Only this process can take the object itself: an item of another
  // process keeps no pair.
  setRMFList(IDMDragIntl::pairsAmong(*item, processPair()));
}

IDMCnrItem::~IDMCnrItem() = default;

unsigned long IDMCnrItem::sourceContainerId() const
{
  return container ? container->id() : 0;
}

ICnrCtl* IDMCnrItem::sourceContainer() const
{
  return container;
}

IBase::Boolean IDMCnrItem::generateSourceItems(IDMSourceOperation* sourceOperation)
{
  if (!sourceOperation)
    return false;
  ICnrCtl* container = dynamic_cast<ICnrCtl*>(sourceOperation->sourceWindow());
  ICnrObj* first = sourceOperation->containerObject();
  if (!container || !first)
    return false;
  const IPoint offset = sourceOperation->offset();
  auto add = [&](ICnrObj* object) {
    sourceOperation->addItem(
        IDMItem::Handle(new IDMCnrItem(container, object, sourceOperation, offset)));
  };
  add(first);
  // An unselected object is dragged alone. With A, B and C selected and the drag begun on B, the
  // items come out as B, A, C; the test against first keeps B from being added twice.
  if (container->isSelected(first)) {
    ICnrCtl::ObjectCursor selected(*container, ICnrCtl::ObjectCursor::selected);
    for (selected.setToFirst(); selected.isValid(); selected.setToNext()) {
      if (selected.current() != first)
        add(selected.current());
    }
  }
  sourceOperation->setImageMode(1);
  return true;
}

IBase::Boolean IDMCnrItem::targetDrop(IDMTargetDropEvent& event)
{
  if (!object())
    ITHROWLIBRARYERROR(160, sourceFile, "IDMCnrItem::targetDrop(IDMTargetDropEvent&)",
                       IExceptionHelper::invalidRequest, IException::recoverable);
  IDMTargetOperation* operation = targetOperation();
  if (!operation)
    return false;
  const unsigned long code = operation->operation();
  // The default operation counts as a move, so only an explicit copy takes the copying branches
  // below.
  const Boolean move =
      code == IDMOperation::operationMove || code == IDMOperation::operationDefault;
  if (!move && code != IDMOperation::operationCopy)
    return false;

  ICnrCtl* from = sourceContainer();
  ICnrCtl* to = dynamic_cast<ICnrCtl*>(operation->targetWindow());
  // Both containers must be windows of this thread: the object is moved
  // with their operations.
  if (!from || !to)
    return false;
  // The target operation resumes both when the whole drop is done.
  operation->suspendRefresh(from);
  operation->suspendRefresh(to);
  ICnrObj* dropped = static_cast<ICnrObj*>(object());
  ICnrObj* underPointer = operation->containerObject();
  if (dropped == underPointer)
    return false;

  const IPoint position =
      operation->nextObjectPosition(IDMDragIntl::counted<IDMItem>(this), event);
  // Both stay null unless the view uses them: a tree sets only the parent, a drag-after in a name,
  // text or details view only the predecessor.
  ICnrObj* newParent = 0;
  ICnrObj* after = 0;
  if (to->isTreeView())
    newParent = underPointer;
  else if ((to->isNameView() || to->isTextView() || to->isDetailsView()) &&
           operation->isDragAfter())
    after = underPointer;
  else if (to == from && to->isIconView()) {
    // A move inside one icon view needs only a new position, with no parent or predecessor; a copy
    // there still makes a new object.
    if (move)
      to->moveIconTo(dropped, position);
    else
      setObject(from->copyObjectTo(dropped, 0, to, 0, position));
    return true;
  }
  if (move)
    from->moveObjectTo(dropped, newParent, to, after, position);
  else
    setObject(from->copyObjectTo(dropped, newParent, to, after, position));
  return true;
}
