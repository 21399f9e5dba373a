// idmtgtrn.cpp: IDMTargetRenderer, the target's side of the rendering
// conversation.
#include <idmrendr.hpp>

#include <idmintl.hpp>
#include <idmoper.hpp>
#include <idmtgevt.hpp>
#include <idmtgtop.hpp>
#include <iexchelp.hpp>

#include <nexa/drag.h>
#include <nexa/kernel.h>
#include <nexa/win.h>

namespace {

// Carries out the target's half of a rendering: it picks a mechanism and format for an item,
// obtains the contents, hands the item its drop and tells the source that it succeeded. canRender
// stores the selected pair in the item, and targetRender later branches on it. Shared memory takes
// a longer path: the source states a size, a block of that size is given to it, and the filled
// block is read back. One transfer record serves the items in turn and is let go when the current
// operation has no items left.
const char* const sourceFile = "idmtgtrn";

IDMDragIntl::Default<IDMTargetRenderer> defaultRenderers;

// The selected pair must equal this one for renderAtSource and takeFromSharedMemory to act; with
// other pairs both answer false and change nothing.
IString sharedMemoryPair()
{
  return IDMItem::rmfFrom(IDM::mechanismLibrary, IDM::formatSharedMemory);
}

}  // namespace

// The limit of 16,777,216 bytes is itself allowed; renderAtSource refuses only larger sizes.
const unsigned long IDMTargetRenderer::maximumTransferSize = 16UL * 1024 * 1024;

IDMTargetRenderer::IDMTargetRenderer() : transfer(nullptr)
{
  // The cross product gives three library pairs (process, text, shared memory); the file and
  // object pairs follow singly. Each pair needs a branch in targetRender, so a mechanism or format
  // added here must be handled there too.
  setSupportedRMFs(IString("(") + IDM::mechanismLibrary + ")x(" + IDMItem::processFormat() + "," +
                   IDM::formatText + "," + IDM::formatSharedMemory + "),<" +
                   IDM::mechanismFile + "," + IDM::formatText + ">,<" + IDM::mechanismObject +
                   "," + "DRF_OBJECT" + ">");
}

IDMTargetRenderer::IDMTargetRenderer(const char* rmfs, const char* types)
    : IDMRenderer(rmfs, types), transfer(nullptr)
{
}

IDMTargetRenderer::~IDMTargetRenderer() = default;

IDMTargetRenderer* IDMTargetRenderer::defaultRenderer()
{
  return defaultRenderers.get();
}

void IDMTargetRenderer::setDefaultRenderer(IDMTargetRenderer* renderer)
{
  defaultRenderers.set(renderer);
}

// The type is tested before the pair, and the item's selected pair changes only on success.
// targetRender depends on that selection, so this must have answered DOR_DROP for the item first.
unsigned char IDMTargetRenderer::canRender(const IDMItem::Handle& item)
{
  if (!supportsTypeOf(item->typeList()))
    return DOR_NEVERDROP;
  const IString pair = IDMItem::matchingRMFs(item->rmfList(), supportedRMFs(), true);
  if (!pair.length())
    return DOR_NEVERDROP;
  item->setSelectedRMF(pair);
  return DOR_DROP;
}

IBase::Boolean IDMTargetRenderer::checkOperation(const IDMItem::Handle& item)
{
  IDMOperation* operation = item->targetOperation();
  if (!operation)
    return false;
  const unsigned long code = operation->operation();
  const unsigned long supported = item->supportedOperations();
  if (code >= IDMOperation::operationUnknown)
    return false;
  // A default drag is settled by the first item checked, in the order move, copy, link, and the
  // choice is written to the shared operation. If the first item allows copy and link, the drag
  // becomes a copy, and a second item that allows only link then fails the test below.
  if (code == IDMOperation::operationDefault) {
    if (supported & IDMItem::allowMove)
      operation->setOperation(IDMOperation::operationMove);
    else if (supported & IDMItem::allowCopy)
      operation->setOperation(IDMOperation::operationCopy);
    else if (supported & IDMItem::allowLink)
      operation->setOperation(IDMOperation::operationLink);
    else
      return false;
    return true;
  }
  return (code == IDMOperation::operationCopy && (supported & IDMItem::allowCopy)) ||
         (code == IDMOperation::operationMove && (supported & IDMItem::allowMove)) ||
         (code == IDMOperation::operationLink && (supported & IDMItem::allowLink));
}

// The contents are set first, then the item gets its drop, then the source is told. File and
// object pairs skip the first step and leave the work to the item's targetDrop. An error in an
// earlier step leaves before success is reported.
IDMTargetRenderer& IDMTargetRenderer::targetRender(IDMTargetDropEvent& event,
                                                   const IDMItem::Handle& item)
{
  static const char* const signature =
      "IDMTargetRenderer::targetRender(IDMTargetDropEvent&,const IDMItem::Handle&)";
  const IString pair = item->selectedRMF();
  const IString mechanism = IDMItem::rmFromRMF(pair);
  const IString format = IDMItem::rfFromRMF(pair);
  if (mechanism == IDM::mechanismLibrary) {
    // indexOf answers a position from 1, or 0 for none, so a format that merely contains the
    // process format's name enters here. Only an exact match with this process's own format looks
    // for the source item; otherwise error 157 follows.
    if (format.indexOf(IDM::formatProcess)) {
      // Only an item of this process's own drag can be taken over; a peer
      // may name this process's format for an item of its own.
      IDMItem::Handle source;
      if (format == IDMItem::processFormat())
        source = IDMItem::sourceItemFor(item);
      if (!source)
        ITHROWLIBRARYERROR(157, sourceFile, signature, IExceptionHelper::invalidRequest,
                           IException::recoverable);
      item->setContents(source->contents());
      item->setObject(source->object());
    } else if (format == IDM::formatText) {
      item->setContents(item->sourceName());
    } else if (format == IDM::formatSharedMemory) {
      // The event's target information changes meaning along these steps: after targetPrepare it
      // is the size the source asks for, after renderAtSource the address of the block. The order
      // cannot be changed.
      targetPrepare(event, item);
      if (!renderAtSource(event, item))
        ITHROWLIBRARYERROR(158, sourceFile, signature, IExceptionHelper::invalidRequest,
                           IException::recoverable);
      takeFromSharedMemory(item, reinterpret_cast<void*>(event.targetInfo()));
    } else {
      ITHROWLIBRARYERROR(155, sourceFile, signature, IExceptionHelper::invalidRequest,
                         IException::recoverable);
    }
  } else if (mechanism != IDM::mechanismFile && mechanism != IDM::mechanismObject) {
    ITHROWLIBRARYERROR(156, sourceFile, signature, IExceptionHelper::invalidRequest,
                       IException::recoverable);
  }
  item->targetDrop(event);
  informSourceOfCompletion(item);
  return *this;
}

IDMTargetRenderer& IDMTargetRenderer::targetPrepare(IDMTargetDropEvent& event,
                                                    const IDMItem::Handle& item)
{
  prepareSource(event, item);
  return *this;
}

// The event brings the address of the block, while the byte count comes from the transfer record
// kept since the drop. The contents are taken before the item's targetEnd runs, so it can use
// them.
IDMTargetRenderer& IDMTargetRenderer::targetEnd(IDMTargetEndEvent& event)
{
  IDMItem::Handle item = event.item();
  takeFromSharedMemory(item, reinterpret_cast<void*>(event.targetInfo()));
  item->targetEnd(event);
  informSourceOfCompletion(item);
  return *this;
}

IDMTargetRenderer& IDMTargetRenderer::informSourceOfCompletion(const IDMItem::Handle& item)
{
  DRAGITEM* record = item->dragItem();
  if (!record)
    ITHROWLIBRARYERROR(163, sourceFile,
                       "IDMTargetRenderer::informSourceOfCompletion(const IDMItem::Handle&)",
                       IExceptionHelper::invalidRequest, IException::recoverable);
  // The source knows the item by the ID in its drag record, which is why an item without a record
  // raises error 163.
  item->sourceWindowHandle().sendEvent(DM_ENDCONVERSATION, IEventParameter1(record->ulItemID),
                                       IEventParameter2(DMFL_TARGETSUCCESSFUL));
  IDMTargetOperation::Handle operation = IDMTargetOperation::currentTargetOperation();
  if (operation) {
    operation->removeItem(item);
    // While items remain, the transfer record and the held refreshes are kept for them. Only the
    // last item resumes the refreshes, empties the current operation and frees the record.
    if (operation->numberOfItems())
      return *this;
    operation->resumeRefresh();
    IDMTargetOperation::setCurrentTargetOperation(IDMTargetOperation::Handle());
  }
  freeDragTransfer();
  return *this;
}

IBase::Boolean IDMTargetRenderer::renderAtSource(IDMTargetDropEvent& event, const IDMItem::Handle& item)
{
  static const char* const signature =
      "IDMTargetRenderer::renderAtSource(IDMTargetDropEvent&,const IDMItem::Handle&)";
  if (item->selectedRMF() != sharedMemoryPair())
    return false;
  // The size comes from the source: nothing is allocated for 0 or more than
  // the maximum.
  const unsigned long size = event.targetInfo();
  if (!size || size > maximumTransferSize)
    return false;
  PID source = 0;
  TID thread = 0;
  if (!WinQueryWindowProcess(item->sourceWindowHandle(), &source, &thread))
    ITHROWGUIERROR("WinQueryWindowProcess", sourceFile, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  void* block = nullptr;
  // The block has no name, so the source can reach it only by being given it; OBJ_GIVEABLE is what
  // allows DosGiveSharedMem to do that.
  if (APIRET rc = DosAllocSharedMem(&block, nullptr, static_cast<ULONG>(size),
                                    PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE))
    ITHROWSYSTEMERROR(rc, "DosAllocSharedMem", sourceFile, signature,
                      IExceptionHelper::outOfMemory, IException::recoverable);
  if (APIRET rc = DosGiveSharedMem(block, source, PAG_READ | PAG_WRITE)) {
    DosFreeMem(block);
    ITHROWSYSTEMERROR(rc, "DosGiveSharedMem", sourceFile, signature,
                      IExceptionHelper::accessError, IException::recoverable);
  }
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(block);
  event.setTargetInfo(address);
  DRAGTRANSFER* record = allocDragTransfer(event, item);
  // Must follow allocDragTransfer, which clears this field; the source finds the block's address
  // here when DM_RENDER arrives.
  record->ulTargetInfo = address;
  MRESULT rendered = 0;
  try {
    rendered = DrgSendTransferMsg(item->sourceWindowHandle(), DM_RENDER,
                                  reinterpret_cast<MPARAM>(record), 0);
  } catch (...) {
    // A source window of this thread failed: the block is ours alone.
    DosFreeMem(block);
    throw;
  }
  if (!rendered) {
    // Nothing holds the block for us any more: release it here.
    DosFreeMem(block);
    event.setTargetInfo(size);
    record->ulTargetInfo = size;
    ITHROWGUIERROR("DrgSendTransferMsg", sourceFile, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  }
  // The field goes back from address to size, because takeFromSharedMemory uses it as the byte
  // count. The address stays in the event.
  record->ulTargetInfo = size;
  return true;
}

IBase::Boolean IDMTargetRenderer::prepareSource(IDMTargetDropEvent& event, const IDMItem::Handle& item)
{
  DRAGTRANSFER* record = allocDragTransfer(event, item);
  DrgSendTransferMsg(item->sourceWindowHandle(), DM_RENDERPREPARE,
                     reinterpret_cast<MPARAM>(record), 0);
  // The source answers by writing its size into the record. If it writes nothing, the 0 from
  // allocDragTransfer is passed on, and renderAtSource refuses it.
  event.setTargetInfo(record->ulTargetInfo);
  return true;
}

IBase::Boolean IDMTargetRenderer::takeFromSharedMemory(const IDMItem::Handle& item, void* block)
{
  if (item->selectedRMF() != sharedMemoryPair() || !transfer)
    return false;
  // The address may come from the source: read only a block we can read,
  // and no further than its end.
  const std::uintptr_t count = transfer->ulTargetInfo;
  ULONG size = 0;
  ULONG access = 0;
  // With a reported size of 4096, a count of 100 is read and a count of 5000 is refused, leaving
  // the item's contents unchanged.
  if (DosQueryMem(block, &size, &access) != NO_ERROR || !(access & PAG_READ) || count > size)
    return false;
  // The string copies the bytes, so the block can be freed straight after; in the other order the
  // copy would read released memory.
  item->setContents(IString(block, static_cast<unsigned>(count)));
  DosFreeMem(block);
  return true;
}

IString IDMTargetRenderer::renderToName(const IDMItem::Handle& item)
{
  return item->targetName();
}

// One record is made on first use and refilled for each later call, so a caller must finish with
// its values before asking again. The pointer stays owned by the renderer.
DRAGTRANSFER* IDMTargetRenderer::allocDragTransfer(IDMTargetDropEvent& event,
                                                    const IDMItem::Handle& item)
{
  if (!transfer) {
    transfer = DrgAllocDragtransfer(1);
    if (!transfer)
      ITHROWGUIERROR("DrgAllocDragtransfer", sourceFile,
                     "IDMTargetRenderer::allocDragTransfer(IDMTargetDropEvent&,const "
                     "IDMItem::Handle&)",
                     IExceptionHelper::accessError, IException::recoverable);
  }
  transfer->cb = sizeof(DRAGTRANSFER);
  transfer->hwndClient = event.handle();
  transfer->pditem = item->dragItem();
  IDMItem::setHSTR(transfer->hstrSelectedRMF, IDMItem::handleFromString(item->selectedRMF()));
  IDMItem::setHSTR(transfer->hstrRenderToName, IDMItem::handleFromString(renderToName(item)));
  // Cleared so that a size or address left by the previous item is not taken for this one's.
  transfer->ulTargetInfo = 0;
  const IDMOperation* operation = item->targetOperation();
  // An item without a target operation is sent with operation code 0.
  transfer->usOperation = static_cast<USHORT>(operation ? operation->operation() : 0);
  transfer->fsReply = 0;
  return transfer;
}

DRAGTRANSFER* IDMTargetRenderer::dragTransfer() const
{
  return transfer;
}

// Does nothing without a record, so repeated calls are harmless. Both string handles are emptied
// while the record can still be written.
void IDMTargetRenderer::freeDragTransfer(Boolean everyUse)
{
  if (!transfer)
    return;
  IDMItem::setHSTR(transfer->hstrSelectedRMF, IStringHandle());
  IDMItem::setHSTR(transfer->hstrRenderToName, IStringHandle());
  // The free answers false once this process holds no use, or the record
  // is gone.
  while (DrgFreeDragtransfer(transfer) && everyUse)
    ;
  // With the pointer cleared, the next allocDragTransfer makes a new record, and
  // takeFromSharedMemory answers false until then.
  transfer = nullptr;
}
