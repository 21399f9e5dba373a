// idmtgth.cpp: IDMTargetHandler, the target side of a drag: accepting it
// over the window, and the drop.
#include <idmtgth.hpp>

#include <ictlevt.hpp>
#include <idmintl.hpp>
#include <idmprov.hpp>
#include <idmtgevt.hpp>
#include <iexcept.hpp>
#include <iwindow.hpp>

#include <nexa/drag.h>
#include <nexa/win.h>

#include <algorithm>

namespace {

IDMItemProvider* providerOf(const IEvent& event)
{
  IWindow* window = IDMDragIntl::windowOf(event);
  return window ? window->itemProvider() : 0;
}

// The drop indicators of the items as one: 3 beats 2, 2 beats 0, 0 beats 1.
unsigned char combinedIndicator(IDMTargetOperation& operation)
{
  unsigned char combined = DOR_DROP;
  const unsigned long count = operation.numberOfItems();
  for (unsigned long position = 1; position <= count; ++position) {
    switch (operation.item(static_cast<unsigned>(position))->dropIndicator()) {
    case DOR_NODROP:
      if (combined != DOR_NODROPOP)
        combined = DOR_NODROP;
      break;
    case DOR_NODROPOP:
      combined = DOR_NODROPOP;
      break;
    case DOR_NEVERDROP:
      return DOR_NEVERDROP;
    default:
      break;
    }
  }
  return combined;
}

// A renderer's refusal `answer` (not 1) against the indicator the item kept
// from the renderers asked before it.
unsigned char refusalAfter(unsigned char kept, unsigned char answer)
{
  switch (kept) {
  case DOR_NODROP:
    return answer == DOR_NODROPOP || answer == DOR_NEVERDROP ? answer : DOR_NODROP;
  case DOR_NODROPOP:
    return answer == DOR_NEVERDROP ? DOR_NEVERDROP : DOR_NODROPOP;
  case DOR_NEVERDROP:
    return DOR_NEVERDROP;
  default:
    return answer;
  }
}

IEventResult dragOverReply(const IDMTargetEnterEvent& event)
{
  return IEventResult(((event.defaultOperation() & 0xFFFFu) << 16) |
                      (event.dropIndicator() & 0xFFu));
}

}  // namespace

IDMTargetHandler::IDMTargetHandler()
{
  addRenderer(IDMTargetRenderer::defaultRenderer());
}

IDMTargetHandler::IDMTargetHandler(IWindow* window) : IDMTargetHandler()
{
  handleEventsFor(window);
}

IDMTargetHandler::~IDMTargetHandler() = default;

// ---- The default handler ----

namespace {
IDMDragIntl::Default<IDMTargetHandler> defaultHandlers;
}

IDMTargetHandler* IDMTargetHandler::defaultHandler()
{
  return defaultHandlers.get();
}

void IDMTargetHandler::setDefaultHandler(IDMTargetHandler* handler)
{
  defaultHandlers.set(handler);
}

// ---- Renderer list ----

unsigned long IDMTargetHandler::numberOfRenderers()
{
  return IDMHandler::numberOfRenderers();
}

IDMTargetHandler& IDMTargetHandler::replaceRenderer(unsigned long, IDMRenderer*)
{
  return *this;
}

IDMTargetHandler& IDMTargetHandler::addRenderer(IDMRenderer*)
{
  return *this;
}

IDMTargetHandler& IDMTargetHandler::removeRenderer(IDMRenderer*)
{
  return *this;
}

IDMTargetHandler& IDMTargetHandler::setRenderer(IDMRenderer*)
{
  return *this;
}

IDMTargetRenderer* IDMTargetHandler::renderer(unsigned long position)
{
  // Only the typed forms below put renderers in the list.
  return static_cast<IDMTargetRenderer*>(IDMHandler::renderer(position));
}

IDMTargetHandler& IDMTargetHandler::replaceRenderer(unsigned long position,
                                                    IDMTargetRenderer* replacement)
{
  IDMHandler::replaceRenderer(position, replacement);
  return *this;
}

IDMTargetHandler& IDMTargetHandler::addRenderer(IDMTargetRenderer* newRenderer)
{
  IDMHandler::addRenderer(newRenderer);
  return *this;
}

IDMTargetHandler& IDMTargetHandler::removeRenderer(IDMTargetRenderer* oldRenderer)
{
  IDMHandler::removeRenderer(oldRenderer);
  return *this;
}

IDMTargetHandler& IDMTargetHandler::setRenderer(IDMTargetRenderer* newRenderer)
{
  IDMHandler::setRenderer(newRenderer);
  return *this;
}

IBase::Boolean IDMTargetHandler::isContainer(IWindow* window)
{
  return window && IDMDragIntl::isContainerWindow(window->handle());
}

// ---- Dispatch ----

IBase::Boolean IDMTargetHandler::dispatchHandlerEvent(IEvent& event)
{
  using IDMDragIntl::deliver;
  switch (event.id()) {
  case WM_CONTROL: {
    const IControlEvent control(event);
    if (!isContainer(control.controlWindow()))
      return false;
    switch (control.notifyCode()) {
    case CN_DRAGAFTER:
    case CN_DRAGOVER:
      return deliver(event, *this, &IDMTargetHandler::targetEnter);
    case CN_DRAGLEAVE:
      return deliver(event, *this, &IDMTargetHandler::targetLeave);
    case CN_DROP:
      return deliver(event, *this, &IDMTargetHandler::targetDrop);
    case CN_DROPHELP:
      return deliver(event, *this, &IDMTargetHandler::targetHelp);
    default:
      return false;
    }
  }
  case DM_RENDERCOMPLETE:
    return deliver(event, *this, &IDMTargetHandler::targetEnd);
  case DM_DROPHELP:
  case DM_DRAGLEAVE:
  case DM_DRAGOVER:
  case DM_DROP:
    // A container turns these into its notifications.
    if (IDMDragIntl::isContainerWindow(event.handle()))
      return false;
    switch (event.id()) {
    case DM_DROPHELP:
      return deliver(event, *this, &IDMTargetHandler::targetHelp);
    case DM_DRAGLEAVE:
      return deliver(event, *this, &IDMTargetHandler::targetLeave);
    case DM_DRAGOVER:
      return deliver(event, *this, &IDMTargetHandler::targetEnter);
    default:
      return deliver(event, *this, &IDMTargetHandler::targetDrop);
    }
  default:
    return false;
  }
}

// ---- Callbacks ----

IBase::Boolean IDMTargetHandler::targetEnter(IDMTargetEnterEvent& event)
{
  IDMItemProvider* provider = providerOf(event);
  if (!provider) {
    // Nothing here to drop on: no operation is made.
    event.setDropIndicator(DOR_NEVERDROP);
    event.setResult(dragOverReply(event));
    return true;
  }
  IDMTargetOperation::Handle operation = IDMTargetOperation::instanceFor(event);
  if (!operation)
    operation = makeTargetOperation(event);
  provider->checkEnter(event);
  const unsigned char indicator = event.dropIndicator();
  if (indicator != DOR_NEVERDROP && indicator != DOR_NODROP) {
    assignRenderers(operation);
    event.setDefaultOperation(operation->operation());
    event.setDropIndicator(combinedIndicator(*operation));
  }
  event.setResult(dragOverReply(event));
  return true;
}

IBase::Boolean IDMTargetHandler::targetLeave(IDMTargetLeaveEvent& event)
{
  if (IDMItemProvider* provider = providerOf(event))
    provider->checkLeave(event);
  if (IDMTargetOperation::Handle operation = IDMTargetOperation::currentTargetOperation()) {
    // The drag goes on elsewhere: its string handles stay the source's.
    operation->setDeleteHandles(false);
    IDMDragIntl::removeItems(*operation);
    IDMTargetOperation::setCurrentTargetOperation(IDMTargetOperation::Handle());
  }
  event.setResult(0);
  return true;
}

IBase::Boolean IDMTargetHandler::targetDrop(IDMTargetDropEvent& event)
{
  DRAGINFO* info = IDMDragIntl::dragInfoOf(event);
  IDMTargetOperation::Handle operation = IDMTargetOperation::currentTargetOperation();
  if (!operation || operation->dragInfo() != info) {
    // No drag over this window was accepted: give back the access the drop
    // event took, and render nothing.
    DrgFreeDraginfo(info);
    event.setResult(0);
    return true;
  }
  operation->setFreeDragInfo(true);
  try {
    // Each rendered item leaves the operation.
    for (unsigned long position = operation->numberOfItems(); position > 0;
         position = std::min(position - 1, operation->numberOfItems())) {
      IDMItem::Handle item = operation->item(static_cast<unsigned>(position));
      if (IDMTargetRenderer* itemRenderer = rendererOf(item))
        itemRenderer->targetRender(event, item);
    }
  } catch (...) {
    abandonDrop(*operation);
    throw;
  }
  event.setResult(0);
  return true;
}

IBase::Boolean IDMTargetHandler::targetHelp(IDMTargetHelpEvent& event)
{
  if (IDMItemProvider* provider = providerOf(event))
    provider->dropHelp(event);
  event.setResult(0);
  return true;
}

IBase::Boolean IDMTargetHandler::targetEnd(IDMTargetEndEvent& event)
{
  if (IDMTargetRenderer* itemRenderer = rendererOf(event.item()))
    itemRenderer->targetEnd(event);
  event.setResult(0);
  return true;
}

IDMTargetOperation::Handle IDMTargetHandler::makeTargetOperation(IDMTargetEnterEvent& event)
{
  IDMTargetOperation::Handle operation(new IDMTargetOperation(event));
  IDMTargetOperation::setCurrentTargetOperation(operation);
  return operation;
}

IBase::Boolean IDMTargetHandler::assignRenderers(IDMTargetOperation::Handle& targetOperation)
{
  const unsigned long count = targetOperation->numberOfItems();
  for (unsigned long position = 1; position <= count; ++position) {
    IDMItem::Handle item = targetOperation->item(static_cast<unsigned>(position));
    const unsigned long found = findRenderer(item);
    if (!found)
      return false;
    item->setRendererPosition(found);
  }
  return true;
}

unsigned long IDMTargetHandler::findRenderer(const IDMItem::Handle& item)
{
  const unsigned long count = numberOfRenderers();
  for (unsigned long position = 1; position <= count; ++position) {
    IDMTargetRenderer* candidate = renderer(position);
    if (!candidate)
      continue;
    const unsigned char answer = candidate->canRender(item);
    if (answer != DOR_DROP) {
      item->setDropIndicator(refusalAfter(item->dropIndicator(), answer));
      continue;
    }
    item->setDropIndicator(DOR_DROP);
    if (candidate->checkOperation(item))
      return position;
    item->setDropIndicator(DOR_NODROPOP);
  }
  return 0;
}

IDMTargetRenderer* IDMTargetHandler::rendererOf(const IDMItem::Handle& item)
{
  return renderer(item->rendererPosition());
}

void IDMTargetHandler::endFailedConversation(const IDMItem& item)
{
  const DRAGITEM* record = item.dragItem();
  if (!record)
    return;
  try {
    item.sourceWindowHandle().sendEvent(DM_ENDCONVERSATION, IEventParameter1(record->ulItemID),
                                        IEventParameter2(DMFL_TARGETFAIL));
  } catch (const IException&) {
    // A source of this thread that fails here too: the drop's own error is
    // the one that goes on.
  }
}

void IDMTargetHandler::abandonDrop(IDMTargetOperation& operation)
{
  // Every item left ends its conversation as failed, so that the source
  // lets go of it (and of its operation with the last) as for an item that
  // was rendered.
  while (const unsigned long count = operation.numberOfItems()) {
    IDMItem::Handle item = operation.item(static_cast<unsigned>(count));
    operation.removeItem(count);
    endFailedConversation(*item);
  }
  operation.resumeRefresh();
  const unsigned long count = numberOfRenderers();
  for (unsigned long position = 1; position <= count; ++position) {
    if (IDMTargetRenderer* candidate = renderer(position))
      candidate->freeDragTransfer(true);
  }
  if (IDMTargetOperation::currentTargetOperation().valueOf() == &operation)
    IDMTargetOperation::setCurrentTargetOperation(IDMTargetOperation::Handle());
}
