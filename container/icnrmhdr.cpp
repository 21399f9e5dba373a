// ICnrMenuHandler.
#include <icnrmhdr.hpp>

#include <icnrctl.hpp>
#include <icnrint.hpp>
#include <iexchelp.hpp>
#include <ictlevt.hpp>
#include <ithread.hpp>

#include <nexa/win.h>

namespace {

// Turns a container's context-menu notice into a menu request for the object under the pointer,
// and passes menu commands on to the container's owner. dispatchHandlerEvent sorts the events:
// contextMenuNotice stores the object, its record and the window, calls contextMenuRequest and, if
// that accepts, setSourceEmphasis. When the menu ends, menuClosed undoes the emphasis and forgets
// what was stored. The stored pointer may outlive its object, so the emphasis methods get it
// through popupMenuObject, which checks it first.
constexpr const char* source = "icnrmhdr";
// The command source bit of a command a frame's client passed to the frame.
constexpr unsigned long passedByClient = 0x8000;

// Changes the source emphasis of every selected object of the container.
void emphasizeSelected(ICnrCtl& container, IBase::Boolean show)
{
  ICnrCtl::ObjectCursor selected(container, ICnrCtl::ObjectCursor::selected);
  for (selected.setToFirst(); selected.isValid(); selected.setToNext())
    container.showSourceEmphasis(selected.current(), show);
}

}  // namespace

ICnrMenuHandler::ICnrMenuHandler() = default;
ICnrMenuHandler::~ICnrMenuHandler() = default;

IHandler& ICnrMenuHandler::handleEventsFor(IWindow*)
{
  ITHROWLIBRARYERROR(2, source, "ICnrMenuHandler::handleEventsFor(IWindow*)", IExceptionHelper::invalidRequest,
                     IException::recoverable);
  return *this;
}

IHandler& ICnrMenuHandler::stopHandlingEventsFor(IWindow*)
{
  ITHROWLIBRARYERROR(2, source, "ICnrMenuHandler::stopHandlingEventsFor(IWindow*)",
                     IExceptionHelper::invalidRequest, IException::recoverable);
  return *this;
}

ICnrMenuHandler& ICnrMenuHandler::handleEventsFor(ICnrCtl* container)
{
  IASSERTPARM(container != 0, source, "ICnrMenuHandler::handleEventsFor(ICnrCtl*)");
  // The qualified call runs the base version; an unqualified one with an IWindow* would reach the
  // override above, which raises.
  IHandler::handleEventsFor(static_cast<IWindow*>(container));
  return *this;
}

ICnrMenuHandler& ICnrMenuHandler::stopHandlingEventsFor(ICnrCtl* container)
{
  IASSERTPARM(container != 0, source, "ICnrMenuHandler::stopHandlingEventsFor(ICnrCtl*)");
  IHandler::stopHandlingEventsFor(static_cast<IWindow*>(container));
  return *this;
}

// The record is asked for by address only: the object may be gone.
ICnrObj* ICnrMenuHandler::popupMenuObject() const
{
  if (!popupObject || !WinIsWindow(0, popupContainer))
    return nullptr;
  const MRESULT parent = WinSendMsg(popupContainer, CM_QUERYRECORD, reinterpret_cast<MPARAM>(popupRecord),
                                    CMA_PARENT | (CMA_ITEMORDER << 16));
  // -1 means that the container does not know the record. A reply of 0 only means that the record
  // has no parent, so a top-level object still counts as held.
  return parent == static_cast<MRESULT>(-1) ? nullptr : popupObject;
}

void ICnrMenuHandler::forgetPopupObject()
{
  popupObject = nullptr;
  popupRecord = nullptr;
  popupContainer = IWindowHandle();
}

IBase::Boolean ICnrMenuHandler::dispatchHandlerEvent(IEvent& event)
{
  switch (event.id()) {
    case WM_CONTROL:
      return contextMenuNotice(event);
    case WM_CONTEXTMENU:
      return false;  // the container's own notice asks for its menu
    case WM_COMMAND:
    case WM_SYSCOMMAND:
      if (forwardCommand(event))
        return true;
      break;
    default:
      break;
  }
  return IMenuHandler::dispatchHandlerEvent(event);
}

// The container's context-menu notice: the request at the pointer, for the
// object under it or for the container.
IBase::Boolean ICnrMenuHandler::contextMenuNotice(IEvent& event)
{
  const IControlEvent control(event);
  const IWindow* window = control.controlWindow();
  if (control.notifyCode() != CN_CONTEXTMENU || !window || window->handle() == 0 ||
      !icnr::isContainerWindow(window->handle()))
    return false;
  const IWindowHandle container = window->handle();
  POINTL pointer{};
  WinQueryMsgPos(static_cast<HAB>(IThread::current().anchorBlock()), &pointer);
  WinMapWindowPoints(HWND_DESKTOP, container, &pointer, 1);
  // Packs x into the low 16 bits and y into the high ones: 10 and 20 give 0x0014000A. The masks
  // keep a negative x out of y's half: -1 becomes 0xFFFF.
  const unsigned long where = (static_cast<unsigned long>(pointer.x) & 0xFFFFu) |
                              ((static_cast<unsigned long>(pointer.y) & 0xFFFFu) << 16);
  IMenuEvent request(IEvent(container, WM_CONTEXTMENU, IEventParameter1(where), IEventParameter2(1)));
  // Stored before the request is made, so that an override of contextMenuRequest can call
  // popupMenuObject. A null record, for the background, gives a null object.
  popupRecord = reinterpret_cast<MINIRECORDCORE*>(event.parameter2().asULong());
  popupObject = ICnrObj::objectOf(popupRecord);
  popupContainer = container;
  if (!contextMenuRequest(request))
    return false;
  setSourceEmphasis(request);
  event.setResult(true);
  return true;
}

// A command from the container's menu goes on to its owner; a frame's
// client marks what it passes to the frame, and passes no marked command
// again.
IBase::Boolean ICnrMenuHandler::forwardCommand(IEvent& event)
{
  const IWindowHandle window = event.handle();
  const HWND owner = WinQueryWindow(window, QW_OWNER);
  if (!owner || owner == HWND_DESKTOP || owner == HWND_OBJECT)
    return false;
  const bool clientOfFrame = WinQueryWindowUShort(window, QWS_ID) == FID_CLIENT &&
                             icnr::isOfClass(IWindowHandle(owner), "#1");
  unsigned long mp2 = event.parameter2().asULong();
  if (clientOfFrame) {
    // A marked command has been through here already. Without this stop, frame and client could
    // hand it back and forth without end. An mp2 of 2 goes up as 0x8002 and is declined if it
    // comes back.
    if (mp2 & passedByClient)
      return false;
    mp2 |= passedByClient;
  }
  event.setResult(WinSendMsg(owner, event.id(), event.parameter1().asULong(), mp2));
  return true;
}

IBase::Boolean ICnrMenuHandler::menuClosed(IMenuEvent& event)
{
  // The ended menu's id is the notice's first parameter.
  if (event.parameter1().asULong() != FID_MENU) {
    // Must come before the forgetting: clearSourceEmphasis needs the stored object, and without it
    // would clear the container's own emphasis instead.
    clearSourceEmphasis(event);
    forgetPopupObject();
  }
  return false;
}

IBase::Boolean ICnrMenuHandler::setSourceEmphasis(IMenuEvent& event)
{
  ICnrCtl* container = ICnrCtl::containerWithHandle(event.handle());
  if (!container)
    return false;
  ICnrObj* object = popupMenuObject();
  // With three objects selected, a menu on one of them marks all three; a menu on a fourth,
  // unselected one marks only that one.
  if (object && container->isSelected(object))
    emphasizeSelected(*container, true);
  else if (object)
    container->showSourceEmphasis(object);
  else
    container->showSourceEmphasis();
  return false;
}

IBase::Boolean ICnrMenuHandler::clearSourceEmphasis(IMenuEvent& event)
{
  ICnrCtl* container = ICnrCtl::containerWithHandle(event.handle());
  if (!container)
    return false;
  // Asked again, not remembered from setSourceEmphasis: an object that has left the container
  // meanwhile comes back as null and is not touched.
  ICnrObj* object = popupMenuObject();
  if (object && container->isSelected(object)) {
    // One repaint for the whole selection.
    if (container->isRefreshOn()) {
      // Refresh is switched only where it was on, so a container that a caller had paused stays
      // paused.
      container->disableRefresh();
      emphasizeSelected(*container, false);
      container->enableRefresh();
      container->refresh();
    } else {
      emphasizeSelected(*container, false);
    }
  } else if (object) {
    container->hideSourceEmphasis(object);
  } else {
    container->hideSourceEmphasis();
  }
  return false;
}
