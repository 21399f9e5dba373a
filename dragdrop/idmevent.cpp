// IDMEvent and the events of a drag's source side.
#include <idmevent.hpp>

#include <icnrobj.hpp>
#include <idmintl.hpp>
#include <iexchelp.hpp>
#include <iwindow.hpp>

#include <nexa/drag.h>
#include <nexa/win.h>

namespace {

// Turns the messages of a drag's source side into event objects with typed accessors. Each event
// first copies the raw message into its IEvent base. The render, end, discard and print events
// then look up the item or operation concerned while being constructed, whereas the begin event
// decodes its parameters at each call. Render events keep a pointer to the transfer record, so
// some accessors read or write that record directly, while the strings and the target handle are
// copies. Replies set on discard and print events stay in the event itself.
const CNRDRAGINIT& dragStartOf(const IEvent& event)
{
  return *reinterpret_cast<const CNRDRAGINIT*>(event.parameter2().asULong());
}

}  // namespace

// ---- IDMEvent ------------------------------------------------------------

IDMEvent::IDMEvent(const IEvent& event)
    : IEvent(event.handle(), event.id(), event.parameter1(), event.parameter2())
{
}

IDMEvent::~IDMEvent() = default;

// ---- IDMSourceBeginEvent -------------------------------------------------

IDMSourceBeginEvent::IDMSourceBeginEvent(IEvent& event) : IDMEvent(event) {}
IDMSourceBeginEvent::~IDMSourceBeginEvent() = default;

IBase::Boolean IDMSourceBeginEvent::isNotification() const
{
  // Tells the two forms of drag start apart. What the parameters mean depends on it, so the
  // accessors that read a CNRDRAGINIT check it first.
  return id() == WM_CONTROL;
}

IBase::Boolean IDMSourceBeginEvent::beginFlag() const
{
  return flag;
}

IPoint IDMSourceBeginEvent::position() const
{
  // The plain message packs the point into parameter 1, x in the low half and y in the high half:
  // 0x00140005 gives (5, 20).
  if (!isNotification())
    return IPoint(parameter1().lowNumber(), parameter1().highNumber());
  const CNRDRAGINIT& start = dragStartOf(*this);
  return IPoint(start.x, start.y);
}

unsigned long IDMSourceBeginEvent::containerId() const
{
  return IDMDragIntl::containerIdOf(*this);
}

ICnrObj* IDMSourceBeginEvent::containerObject() const
{
  // Parameter 2 is taken as a drag-start record only for a notification, so the plain message must
  // answer 0 without reading through it.
  return isNotification() ? ICnrObj::objectOf(dragStartOf(*this).pRecord) : 0;
}

ICnrCtl* IDMSourceBeginEvent::containerWindow() const
{
  return IDMDragIntl::notifyingContainer(*this);
}

IPoint IDMSourceBeginEvent::offset() const
{
  if (!isNotification())
    return IPoint(0, 0);
  const CNRDRAGINIT& start = dragStartOf(*this);
  return IPoint(start.cx, start.cy);
}

// ---- IDMSourceRenderEvent ------------------------------------------------

IDMSourceRenderEvent::IDMSourceRenderEvent(IEvent& event)
    : IDMEvent(event),
      transfer(reinterpret_cast<DRAGTRANSFER*>(event.parameter1().asULong()))
{
  // The order of the tests matters: pditem can be read only once transfer is known to be non-null,
  // and the code below relies on both.
  if (!transfer || !transfer->pditem)
    ITHROWLIBRARYERROR(159, "idmevent", "IDMSourceRenderEvent::IDMSourceRenderEvent(IEvent&)",
                       IExceptionHelper::invalidRequest, IException::recoverable);
  sourceItem = IDMItem::sourceItemOf(transfer->pditem);
  if (!sourceItem)
    ITHROWLIBRARYERROR(163, "idmevent", "IDMSourceRenderEvent::IDMSourceRenderEvent(IEvent&)",
                       IExceptionHelper::invalidRequest, IException::recoverable);
  // The selected pair arrives as one string handle and is split here into mechanism and format;
  // these copies do not follow later changes to the record.
  const IString pair = IDMItem::stringFromHandle(transfer->hstrSelectedRMF);
  mechanism = IDMItem::rmFromRMF(pair);
  format = IDMItem::rfFromRMF(pair);
  renderTo = IDMItem::stringFromHandle(transfer->hstrRenderToName);
  targetHandle = transfer->hwndClient;
}

IDMSourceRenderEvent::~IDMSourceRenderEvent() = default;

IDMItem::Handle IDMSourceRenderEvent::item() const
{
  return sourceItem;
}

IWindow* IDMSourceRenderEvent::sourceWindow() const
{
  return IWindow::windowWithHandle(sourceWindowHandle());
}

IWindow* IDMSourceRenderEvent::targetWindow() const
{
  return IWindow::windowWithHandle(targetWindowHandle());
}

IWindowHandle IDMSourceRenderEvent::sourceWindowHandle() const
{
  // Read from the record at each call, so a handle stored by setSourceWindowHandle shows up here
  // and in sourceWindow, unlike the target handle, which was copied at construction.
  return transfer->pditem->hwndItem;
}

IWindowHandle IDMSourceRenderEvent::targetWindowHandle() const
{
  return targetHandle;
}

IString IDMSourceRenderEvent::selectedMechanism() const
{
  return mechanism;
}

IString IDMSourceRenderEvent::selectedFormat() const
{
  return format;
}

IString IDMSourceRenderEvent::renderToName() const
{
  return renderTo;
}

unsigned long IDMSourceRenderEvent::targetInfo() const
{
  return transfer->ulTargetInfo;
}

unsigned long IDMSourceRenderEvent::retry() const
{
  return retryWord;
}

IDMSourceRenderEvent& IDMSourceRenderEvent::setTargetInfo(unsigned long information)
{
  // Writes through to the transfer record, so other holders of that record see the new value.
  transfer->ulTargetInfo = information;
  return *this;
}

IDMSourceRenderEvent& IDMSourceRenderEvent::setRetry(unsigned long retry)
{
  // Only the low 32 bits are kept: where unsigned long has 64, 0x100000001 is stored as 1. The
  // transfer record is not touched.
  retryWord = static_cast<std::uint32_t>(retry);
  return *this;
}

IDMSourceRenderEvent& IDMSourceRenderEvent::setCompletionFlags(unsigned char completion)
{
  flags = completion;
  return *this;
}

unsigned char IDMSourceRenderEvent::completionFlags() const
{
  return flags;
}

DRAGTRANSFER* IDMSourceRenderEvent::dragTransfer() const
{
  // The event does not own the record, so the pointer is good only as long as the record itself
  // lasts.
  return transfer;
}

IDMSourceRenderEvent& IDMSourceRenderEvent::setSourceWindowHandle(const IWindowHandle& handle)
{
  transfer->pditem->hwndItem = handle;
  return *this;
}

// ---- IDMSourcePrepareEvent -----------------------------------------------

IDMSourcePrepareEvent::IDMSourcePrepareEvent(IEvent& event) : IDMSourceRenderEvent(event) {}
IDMSourcePrepareEvent::~IDMSourcePrepareEvent() = default;

unsigned long IDMSourcePrepareEvent::firstWord() const
{
  return first;
}

IDMSourcePrepareEvent& IDMSourcePrepareEvent::setFirstWord(unsigned long word)
{
  first = static_cast<std::uint32_t>(word);
  return *this;
}

unsigned long IDMSourcePrepareEvent::secondWord() const
{
  return second;
}

IDMSourcePrepareEvent& IDMSourcePrepareEvent::setSecondWord(unsigned long word)
{
  second = static_cast<std::uint32_t>(word);
  return *this;
}

// ---- IDMSourceEndEvent ---------------------------------------------------

IDMSourceEndEvent::IDMSourceEndEvent(IEvent& event)
    : IDMEvent(event), success(event.parameter2().asULong() & 1u),
      sourceItem(IDMItem::sourceItemWithId(event.parameter1().asULong()))
{
}

IDMSourceEndEvent::~IDMSourceEndEvent() = default;

IDMItem::Handle IDMSourceEndEvent::item() const
{
  return sourceItem;
}

IBase::Boolean IDMSourceEndEvent::wasTargetSuccessful() const
{
  // success holds just bit 0 of parameter 2, so a value of 3 counts as success and 2 does not.
  return success != 0;
}

// ---- IDMSourceDiscardEvent -----------------------------------------------

IDMSourceDiscardEvent::IDMSourceDiscardEvent(IEvent& event)
    : IDMEvent(event),
      operationHandle(IDMSourceOperation::operationFrom(
          reinterpret_cast<DRAGINFO*>(event.parameter1().asULong())))
{
}

IDMSourceDiscardEvent::~IDMSourceDiscardEvent() = default;

unsigned char IDMSourceDiscardEvent::replyCode() const
{
  return reply;
}

IDMSourceOperation::Handle IDMSourceDiscardEvent::sourceOperation() const
{
  // Unlike the print event, whose constructor raises an error for an unknown item, the discard
  // event is built even when no operation was found, so the handle needs a test before use.
  return operationHandle;
}

IDMSourceDiscardEvent& IDMSourceDiscardEvent::setSourceOperation(
    const IDMSourceOperation::Handle& operation)
{
  operationHandle = operation;
  return *this;
}

IDMSourceDiscardEvent& IDMSourceDiscardEvent::setReplyCode(unsigned char code)
{
  reply = code;
  return *this;
}

// ---- IDMSourcePrintEvent -------------------------------------------------

IDMSourcePrintEvent::IDMSourcePrintEvent(IEvent& event) : IDMEvent(event)
{
  const IDMItem::Handle item =
      IDMItem::sourceItemOf(reinterpret_cast<const DRAGITEM*>(event.parameter1().asULong()));
  if (!item)
    ITHROWLIBRARYERROR(163, "idmevent", "IDMSourcePrintEvent::IDMSourcePrintEvent(IEvent&)",
                       IExceptionHelper::invalidRequest, IException::recoverable);
  // Reached only with a valid item, since the operation is fetched through it. The event keeps its
  // own counted handle because the local item handle is gone once the constructor returns.
  operationHandle = IDMDragIntl::counted(item->sourceOperation());
}

IDMSourcePrintEvent::~IDMSourcePrintEvent() = default;

unsigned char IDMSourcePrintEvent::replyCode() const
{
  return reply;
}

IDMSourceOperation::Handle IDMSourcePrintEvent::sourceOperation() const
{
  return operationHandle;
}

IDMSourcePrintEvent& IDMSourcePrintEvent::setSourceOperation(
    const IDMSourceOperation::Handle& operation)
{
  operationHandle = operation;
  return *this;
}

IDMSourcePrintEvent& IDMSourcePrintEvent::setReplyCode(unsigned char code)
{
  reply = code;
  return *this;
}

IEventParameter2 IDMSourcePrintEvent::printDestination() const
{
  return parameter2();
}
