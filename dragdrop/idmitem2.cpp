// idmitem2.cpp: IDMItem's ties to its operation (the counted reference,
// the source window, the generic generator, the source item in this
// process) and to its image.
#include <idmitem.hpp>

#include <idmimage.hpp>
#include <idmsrcop.hpp>
#include <idmtgtop.hpp>
#include <iexchelp.hpp>

#include <nexa/drag.h>
#include <nexa/win.h>

IDMItem::IDMItem(IDMSourceOperation* sourceOperation, const IString& typeNames,
                 unsigned long supportedOperations, unsigned long controlFlags)
  : supportedOps(supportedOperations), flags(controlFlags), types(typeNames),
    sourceOp(sourceOperation), targetOp(nullptr), renderer(0), indicator(0), itemObject(nullptr),
    record(nullptr)
{
  enterSourceItems();
  if (sourceOp)
    setSourceWindowHandle(sourceOp->sourceWindowHandle());
}

void IDMItem::countOperation()
{
  if (sourceOp)
    sourceOp->addRef();
  else if (targetOp)
    targetOp->addRef();
}

void IDMItem::releaseOperation()
{
  // Null first: releasing may end the operation, which releases its items.
  IDMSourceOperation* source = sourceOp;
  IDMTargetOperation* target = targetOp;
  sourceOp = nullptr;
  targetOp = nullptr;
  if (source)
    source->removeRef();
  else if (target)
    target->removeRef();
}

IDMItem::Handle IDMItem::sourceItemFor(const Handle& item)
{
  IDMItem& targetItem = *item;
  if (targetItem.sourceOp || !targetItem.targetOp)
    return Handle();
  PID sourceProcess = 0, targetProcess = 0;
  TID thread = 0;
  if (!WinQueryWindowProcess(targetItem.sourceWindowHandle(), &sourceProcess, &thread) ||
      !WinQueryWindowProcess(targetItem.targetOp->targetWindowHandle(), &targetProcess, &thread))
    ITHROWGUIERROR("WinQueryWindowProcess", "idmitem",
                   "IDMItem::sourceItemFor(const IDMItem::Handle&)",
                   IExceptionHelper::accessError, IException::recoverable);
  if (sourceProcess != targetProcess)
    return Handle();
  // The record's item id is trusted only when it names a live source item
  // of this process whose own record this is.
  return sourceItemOf(targetItem.record);
}

IBase::Boolean IDMItem::generateSourceItems(IDMSourceOperation* sourceOperation)
{
  if (!sourceOperation)
    return false;
  Handle item(new IDMItem(sourceOperation, IDM::typeUnknown, allowNone, controlNone));
  sourceOperation->addItem(item);
  return true;
}

IDMImage& IDMItem::image()
{
  if (!itemImage)
    itemImage = std::make_shared<IDMImage>();
  return *itemImage;
}

IDMItem& IDMItem::setImage(const IDMImage& newImage)
{
  image() = newImage;
  return *this;
}
