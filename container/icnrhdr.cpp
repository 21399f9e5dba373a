// ICnrHandler.
#include <icnrhdr.hpp>

#include <icnrctl.hpp>
#include <icnrint.hpp>
#include <iexchelp.hpp>
#include <iapp.hpp>
#include <ihelpwin.hpp>
#include <ireslib.hpp>

#include <nexa/win.h>

namespace {

// Sorts a container's WM_CONTROL notifications by code and passes each to a virtual callback, in a
// typed event where the notice has one. The default callbacks find the object concerned and call
// its hook, then answer false so that the notice travels on to other handlers. Emphasis notices
// take a path of their own, since one of them may lead to several callbacks. Help is the default
// that can answer true, once it has shown a panel.
constexpr const char* source = "icnrhdr";

// The window system's answer to an emphasis query, or true when the query
// fails: the object's hook is told the emphasis is there.
template <class Query>
IBase::Boolean emphasisOr(Query query)
{
  // Only library exceptions are turned into true; others pass through to the caller.
  try {
    return query();
  } catch (const IException&) {
    return true;
  }
}

}  // namespace

ICnrHandler::ICnrHandler() = default;
ICnrHandler::~ICnrHandler() = default;

IHandler& ICnrHandler::handleEventsFor(IWindow*)
{
  // An arbitrary window is refused because the dispatcher serves container notifications alone.
  // The exception is recoverable, and the return only satisfies the signature.
  ITHROWLIBRARYERROR(2, source, "ICnrHandler::handleEventsFor(IWindow*)", IExceptionHelper::invalidRequest,
                     IException::recoverable);
  return *this;
}

IHandler& ICnrHandler::stopHandlingEventsFor(IWindow*)
{
  ITHROWLIBRARYERROR(2, source, "ICnrHandler::stopHandlingEventsFor(IWindow*)",
                     IExceptionHelper::invalidRequest, IException::recoverable);
  return *this;
}

ICnrHandler& ICnrHandler::handleEventsFor(ICnrCtl* container)
{
  IASSERTPARM(container != 0, source, "ICnrHandler::handleEventsFor(ICnrCtl*)");
  // The cast and the qualified name reach the base class version; an unqualified call with an
  // IWindow pointer would come back to the override above, which throws.
  IHandler::handleEventsFor(static_cast<IWindow*>(container));
  return *this;
}

ICnrHandler& ICnrHandler::stopHandlingEventsFor(ICnrCtl* container)
{
  IASSERTPARM(container != 0, source, "ICnrHandler::stopHandlingEventsFor(ICnrCtl*)");
  IHandler::stopHandlingEventsFor(static_cast<IWindow*>(container));
  return *this;
}

IBase::Boolean ICnrHandler::dispatchHandlerEvent(IEvent& event)
{
  if (event.id() != WM_CONTROL)
    return false;
  const IControlEvent control(event);
  const IWindow* window = control.controlWindow();
  // The sender needs a window object with a live handle before its class can be tested.
  // Notifications from other kinds of control are left for other handlers.
  if (!window || window->handle() == 0 || !icnr::isContainerWindow(window->handle()))
    return false;
  // Runs a callback on its typed event and takes the event's result back.
  auto run = [&event](auto&& typed, auto callback) {
    const Boolean handled = callback(typed);
    event.setResult(typed.result());
    return handled;
  };
  switch (control.notifyCode()) {
    case CN_ENTER:
      return run(ICnrEnterEvent(event), [this](ICnrEnterEvent& e) { return enter(e); });
    case CN_EMPHASIS:
      // Not sent through run: emphasisChanged() builds its own event and copies the result back
      // itself.
      return emphasisChanged(event);
    case CN_SCROLL:
      return run(ICnrScrollEvent(event), [this](ICnrScrollEvent& e) { return scrolled(e); });
    case CN_QUERYDELTA:
      return run(ICnrQueryDeltaEvent(event), [this](ICnrQueryDeltaEvent& e) { return queryDelta(e); });
    case CN_COLLAPSETREE:
    case CN_EXPANDTREE: {
      // For the tree notices the second parameter is the record itself, not a pointer to a notice.
      // The callbacks get object and container directly, with no event, so they have no result to
      // set.
      ICnrObj* object = ICnrObj::objectOf(reinterpret_cast<const MINIRECORDCORE*>(event.parameter2().asULong()));
      ICnrCtl* container = ICnrCtl::containerWithHandle(window->handle());
      return control.notifyCode() == CN_COLLAPSETREE ? treeCollapsed(object, container)
                                                     : treeExpanded(object, container);
    }
    case CN_HELP:
      return run(ICnrHelpEvent(event), [this](ICnrHelpEvent& e) { return help(e); });
    default:
      return false;
  }
}

// One notice may change several emphases; each changed one has its
// callback, and the notice stays unhandled so other handlers see it too.
IBase::Boolean ICnrHandler::emphasisChanged(IEvent& event)
{
  // The three callbacks share this event, so a result set by one is seen by the next, and the last
  // one set is what goes back. A notice with the cursored and selected bits calls
  // cursoredChanged() and then selectedChanged().
  ICnrEmphasisEvent emphasis(event);
  if (emphasis.emphasisChanged(ICnrEmphasisEvent::cursored))
    cursoredChanged(emphasis);
  if (emphasis.emphasisChanged(ICnrEmphasisEvent::inUse))
    inUseChanged(emphasis);
  if (emphasis.emphasisChanged(ICnrEmphasisEvent::selected))
    selectedChanged(emphasis);
  event.setResult(emphasis.result());
  return false;
}

// ---- Default callbacks ----

IBase::Boolean ICnrHandler::queryDelta(ICnrQueryDeltaEvent&)
{
  return false;
}

IBase::Boolean ICnrHandler::treeCollapsed(ICnrObj* object, ICnrCtl* container)
{
  // A null object is possible here and means that no hook runs.
  if (object)
    object->handleCollapsed(container);
  return false;
}

IBase::Boolean ICnrHandler::treeExpanded(ICnrObj* object, ICnrCtl* container)
{
  if (object)
    object->handleExpanded(container);
  return false;
}

IBase::Boolean ICnrHandler::enter(ICnrEnterEvent& event)
{
  // Opening the container's background gives no object, so nothing is called. The false answer
  // lets other handlers act on the same notice even after the hook has run.
  if (ICnrObj* object = event.object())
    object->handleOpen(event.container());
  return false;
}

IBase::Boolean ICnrHandler::selectedChanged(ICnrEmphasisEvent& event)
{
  ICnrObj* object = event.object();
  ICnrCtl* container = event.container();
  // The notice says only that the selection changed, so the container is asked for the present
  // state, which the hook receives. Both pointers are needed: one to ask and one to tell.
  if (object && container)
    object->handleSelectedChange(container, emphasisOr([&] { return container->isSelected(object); }));
  return false;
}

IBase::Boolean ICnrHandler::inUseChanged(ICnrEmphasisEvent& event)
{
  ICnrObj* object = event.object();
  ICnrCtl* container = event.container();
  // As with selection, the hook gets the state the container reports now, since the mask does not
  // hold it.
  if (object && container)
    object->handleInUseChange(container, container->isInUse(object));
  return false;
}

IBase::Boolean ICnrHandler::cursoredChanged(ICnrEmphasisEvent& event)
{
  ICnrObj* object = event.object();
  ICnrCtl* container = event.container();
  if (object && container)
    object->handleCursoredChange(container, emphasisOr([&] { return container->isCursored(object); }));
  return false;
}

IBase::Boolean ICnrHandler::scrolled(ICnrScrollEvent&)
{
  return false;
}

IBase::Boolean ICnrHandler::help(ICnrHelpEvent& event)
{
  // A container without a help window leaves the request unhandled, so a handler further on can
  // answer it.
  IHelpWindow* helpWindow = IHelpWindow::helpWindow(event.controlWindow());
  if (!helpWindow)
    return false;
  const IContainerColumn* column = event.column();
  const ICnrObj* object = event.object();
  // A column being edited takes precedence even when it has no panel: with a column help id of 0
  // and an object help id of 120, panel is 0 and the request stays unhandled. The object's id
  // counts only when there is no column.
  const unsigned long panel = column ? column->helpId() : object ? object->helpId() : 0;
  if (panel == 0)
    return false;
  // True is answered only here, after the panel has been requested, so that no other handler shows
  // help for the same notice.
  helpWindow->show(IResourceId(panel, IApplication::current().userResourceLibrary()));
  return true;
}
