// idmsrch.cpp: IDMSourceHandler, the source side of a drag: starting it and
// answering the target's requests for its items.
#include <idmsrch.hpp>

#include <ictlevt.hpp>
#include <idmevent.hpp>
#include <idmintl.hpp>
#include <idmprov.hpp>
#include <iexcept.hpp>
#include <iwindow.hpp>

#include <nexa/drag.h>
#include <nexa/win.h>

namespace {

// One system pointer stands for the whole drag.
const unsigned char pointerImageMode = 2;

// "Any" occurs in the renderer's types, or one of their comma-separated
// entries (blanks kept) occurs in the item's type list.
IBase::Boolean typesMatch(const IString& rendererTypes, const IDMItem& item)
{
  return rendererTypes.indexOf(IDM::typeAny) ||
         IDMDragIntl::anyEntry(rendererTypes,
                               [&](const IString& entry) { return item.hasType(entry); });
}

// A discard or print message goes to the renderer of the operation's first
// item; without one the reply code is 3. The reply is the reply code.
template <class Event>
IBase::Boolean answerByFirstItem(IDMSourceRenderer* itemRenderer, Event& event,
                                 IDMSourceRenderer& (IDMSourceRenderer::*call)(Event&))
{
  if (itemRenderer)
    (itemRenderer->*call)(event);
  else
    event.setReplyCode(3);
  event.setResult(event.replyCode());
  return true;
}

// Removes the items of an operation whose drag did not start.
class UnstartedItems {
public:
  explicit UnstartedItems(IDMSourceOperation& operation) : operation(operation) {}
  ~UnstartedItems()
  {
    if (!started)
      IDMDragIntl::removeItems(operation);
  }
  UnstartedItems(const UnstartedItems&) = delete;
  UnstartedItems& operator=(const UnstartedItems&) = delete;

  IBase::Boolean started = false;

private:
  IDMSourceOperation& operation;
};

}  // namespace

IDMSourceHandler::IDMSourceHandler()
{
  addRenderer(IDMSourceRenderer::defaultRenderer());
}

IDMSourceHandler::IDMSourceHandler(IWindow* window) : IDMSourceHandler()
{
  handleEventsFor(window);
}

IDMSourceHandler::~IDMSourceHandler() = default;

// ---- The default handler ----

namespace {
IDMDragIntl::Default<IDMSourceHandler> defaultHandlers;
}

IDMSourceHandler* IDMSourceHandler::defaultHandler()
{
  return defaultHandlers.get();
}

void IDMSourceHandler::setDefaultHandler(IDMSourceHandler* handler)
{
  defaultHandlers.set(handler);
}

// ---- Renderer list ----

unsigned long IDMSourceHandler::numberOfRenderers()
{
  return IDMHandler::numberOfRenderers();
}

IDMSourceHandler& IDMSourceHandler::replaceRenderer(unsigned long, IDMRenderer*)
{
  return *this;
}

IDMSourceHandler& IDMSourceHandler::addRenderer(IDMRenderer*)
{
  return *this;
}

IDMSourceHandler& IDMSourceHandler::removeRenderer(IDMRenderer*)
{
  return *this;
}

IDMSourceHandler& IDMSourceHandler::setRenderer(IDMRenderer*)
{
  return *this;
}

IDMSourceRenderer* IDMSourceHandler::renderer(unsigned long position)
{
  // Only the typed forms below put renderers in the list.
  return static_cast<IDMSourceRenderer*>(IDMHandler::renderer(position));
}

IDMSourceHandler& IDMSourceHandler::replaceRenderer(unsigned long position,
                                                    IDMSourceRenderer* replacement)
{
  IDMHandler::replaceRenderer(position, replacement);
  return *this;
}

IDMSourceHandler& IDMSourceHandler::addRenderer(IDMSourceRenderer* newRenderer)
{
  IDMHandler::addRenderer(newRenderer);
  return *this;
}

IDMSourceHandler& IDMSourceHandler::removeRenderer(IDMSourceRenderer* oldRenderer)
{
  IDMHandler::removeRenderer(oldRenderer);
  return *this;
}

IDMSourceHandler& IDMSourceHandler::setRenderer(IDMSourceRenderer* newRenderer)
{
  IDMHandler::setRenderer(newRenderer);
  return *this;
}

// ---- Dispatch ----

IBase::Boolean IDMSourceHandler::dispatchHandlerEvent(IEvent& event)
{
  using IDMDragIntl::deliver;
  switch (event.id()) {
  case WM_CONTROL: {
    const IControlEvent control(event);
    IWindow* notifier = control.controlWindow();
    if (!notifier || !IDMDragIntl::isContainerWindow(notifier->handle()) ||
        control.notifyCode() != CN_INITDRAG)
      return false;
    return deliver(event, *this, &IDMSourceHandler::sourceBegin);
  }
  case WM_BEGINDRAG:
    // A container reports its drags as notification 107.
    if (IDMDragIntl::isContainerWindow(event.handle()))
      return false;
    return deliver(event, *this, &IDMSourceHandler::sourceBegin);
  case DM_RENDERPREPARE:
    return refusingLetsGo(event, &IDMSourceHandler::sourcePrepare);
  case DM_RENDER:
    return refusingLetsGo(event, &IDMSourceHandler::sourceRender);
  case DM_ENDCONVERSATION:
    return deliver(event, *this, &IDMSourceHandler::sourceEnd);
  case DM_DISCARDOBJECT:
    return deliver(event, *this, &IDMSourceHandler::sourceDiscard);
  case DM_PRINTOBJECT:
    return deliver(event, *this, &IDMSourceHandler::sourcePrint);
  default:
    return false;
  }
}

// ---- Callbacks ----

IBase::Boolean IDMSourceHandler::sourceBegin(IDMSourceBeginEvent& event)
{
  IDMSourceOperation::Handle operation = makeSourceOperation(event);
  IWindow* window = IDMDragIntl::windowOf(event);
  if (event.id() == WM_CONTROL) {
    operation->setContainerObject(event.containerObject());
    operation->setOffset(event.offset());
  }
  // A window without a provider has nothing to drag.
  if (IDMItemProvider* provider = window ? window->itemProvider() : 0) {
    UnstartedItems items(*operation);
    if (provider->makeSourceItems(operation) && assignRenderers(operation)) {
      items.started = true;
      operation->begin();
    }
  }
  event.setResult(1);
  return true;
}

IBase::Boolean IDMSourceHandler::sourcePrepare(IDMSourcePrepareEvent& event)
{
  IDMSourceRenderer* itemRenderer = rendererOf(event.item());
  event.setResult(itemRenderer ? 1 : 0);
  if (itemRenderer)
    itemRenderer->sourcePrepare(event);
  return true;
}

IBase::Boolean IDMSourceHandler::sourceRender(IDMSourceRenderEvent& event)
{
  // Set first: the renderer answers a refused copy with 0.
  IDMSourceRenderer* itemRenderer = rendererOf(event.item());
  event.setResult(itemRenderer ? 1 : 0);
  if (itemRenderer)
    itemRenderer->sourceRender(event);
  return true;
}

IBase::Boolean IDMSourceHandler::sourceEnd(IDMSourceEndEvent& event)
{
  // The id comes from the target: one that names no live item of ours ends
  // nothing.
  if (IDMItem::Handle item = event.item()) {
    if (IDMSourceRenderer* itemRenderer = rendererOf(item))
      itemRenderer->sourceEnd(event);
  }
  event.setResult(0);
  return true;
}

IBase::Boolean IDMSourceHandler::sourceDiscard(IDMSourceDiscardEvent& event)
{
  return answerByFirstItem(rendererOfFirstItem(event.sourceOperation()), event,
                           &IDMSourceRenderer::sourceDiscard);
}

IBase::Boolean IDMSourceHandler::sourcePrint(IDMSourcePrintEvent& event)
{
  return answerByFirstItem(rendererOfFirstItem(event.sourceOperation()), event,
                           &IDMSourceRenderer::sourcePrint);
}

IDMSourceOperation::Handle IDMSourceHandler::makeSourceOperation(IDMSourceBeginEvent& event)
{
  return IDMSourceOperation::Handle(new IDMSourceOperation(event, pointerImageMode));
}

IBase::Boolean IDMSourceHandler::assignRenderers(IDMSourceOperation::Handle& sourceOperation)
{
  const unsigned long count = sourceOperation->numberOfItems();
  for (unsigned long position = 1; position <= count; ++position) {
    IDMItem::Handle item = sourceOperation->item(static_cast<unsigned>(position));
    const unsigned long found = findRenderer(item);
    if (!found)
      return false;
    item->setRendererPosition(found);
    setItemRMFs(item);
  }
  return true;
}

unsigned long IDMSourceHandler::findRenderer(const IDMItem::Handle& item)
{
  const unsigned long count = numberOfRenderers();
  for (unsigned long position = 1; position <= count; ++position) {
    const IDMSourceRenderer* candidate = renderer(position);
    if (candidate && typesMatch(candidate->supportedTypes(), *item) &&
        IDMItem::matchingRMFs(item->rmfList(), candidate->supportedRMFs(), true).length())
      return position;
  }
  return 0;
}

void IDMSourceHandler::setItemRMFs(const IDMItem::Handle& item)
{
  const IString ownText = IDMItem::rmfFrom(IDM::mechanismLibrary, IDM::formatText);
  const IString filePrefix = IString("<") + IDM::mechanismFile + ",";
  const IString offered = item->rmfList();
  IString result;
  const unsigned long count = numberOfRenderers();
  for (unsigned long position = 1; position <= count; ++position) {
    const IDMSourceRenderer* candidate = renderer(position);
    if (!candidate)
      continue;
    IString supported = IDMItem::matchingRMFs(offered, candidate->supportedRMFs(), false);
    if (!supported.length())
      continue;
    if (supported.indexOf(ownText) && supported.indexOf(filePrefix))
      IDMItem::removeFromList(supported, ownText);
    if (result.length())
      result += ",";
    result += supported;
  }
  if (result.length())
    item->setRMFList(result);
}

template <class Event>
IBase::Boolean IDMSourceHandler::refusingLetsGo(IEvent& event,
                                                Boolean (IDMSourceHandler::*callback)(Event&))
{
  try {
    return IDMDragIntl::deliver(event, *this, callback);
  } catch (const IException&) {
    // A request refused with an error (a transfer naming no item of ours)
    // still gives back the use of the transfer that its sending gave this
    // process. The transfer is looked up, never read; another use comes
    // with the next request.
    DrgFreeDragtransfer(reinterpret_cast<DRAGTRANSFER*>(event.parameter1().asULong()));
    throw;
  }
}

IDMSourceRenderer* IDMSourceHandler::rendererOf(const IDMItem::Handle& item)
{
  return renderer(item->rendererPosition());
}

IDMSourceRenderer* IDMSourceHandler::rendererOfFirstItem(
    const IDMSourceOperation::Handle& operation)
{
  // The drag of a discard or print message is none of ours when no live
  // item of ours is in it.
  return operation ? rendererOf(operation->item(1)) : 0;
}
