// The frame handler: its dispatch and its defaults.
#include <ifrmhdr.hpp>

#include <icmdevt.hpp>
#include <iexchelp.hpp>
#include <iframe.hpp>
#include <ifrmevt.hpp>
#include <ifrmext.hpp>
#include <isysmenu.hpp>

#include <nexa/win.h>

#include <algorithm>
#include <memory>

namespace {

// Sorts a frame's window messages into typed events, runs the matching overridable callback and
// copies the callback's result back into the dispatched event. Layout runs through several
// messages that depend on one another: the control count includes the extensions, formatFrame then
// fills records for them behind the frame's own controls, and drawSeparators relies on the places
// that layout gave them. Closing shares the frame's closing bit: closeRequested sets it before
// closed runs, and WM_DESTROY tests it to learn whether closed still has to run.
constexpr const char* source = "ifrmhdr";

// Bit 0x8000 of a command's source word: a command the frame passed on.
constexpr unsigned long passedOn = 0x8000;
// WM_WINDOWPOSCHANGED's second parameter: the window becomes active.
constexpr unsigned long becomesActive = AWP_ACTIVATE;

// A callback's answer; when it took the event, its result is the reply.
IBase::Boolean answer(IEvent& dispatched, const IEvent& given, IBase::Boolean handled)
{
  // The callback's event comes in by reference and its result is read here, after the callback has
  // run. An unhandled event leaves the dispatched result untouched.
  if (handled)
    dispatched.setResult(given.result());
  return handled;
}

// Applies `step` to each extension whose neighbour is the client, in list
// order or backwards.
template <class Step>
void forClientExtensions(IFrameWindow::ExtensionList& list, bool backwards, Step step)
{
  IFrameWindow::ExtensionList::Cursor cursor(list);
  if (backwards)
    list.setToLast(cursor);
  else
    list.setToFirst(cursor);
  for (; cursor.isValid(); backwards ? list.setToPrevious(cursor) : list.setToNext(cursor))
    if (list.elementAt(cursor)->neighbourId() == FID_CLIENT)
      step(*list.elementAt(cursor));
}

// The corner is origin plus size: a record with x 10 and cx 200 gives a rectangle from 10 to 210.
IRectangle rectangleOf(const SWP& record)
{
  return IRectangle(IPoint(record.x, record.y), IPoint(record.x + record.cx, record.y + record.cy));
}

}  // namespace

IFrameHandler::IFrameHandler() = default;

IFrameHandler::~IFrameHandler() = default;

// Answers true when the message is finished with and false to let it go on. The callbacks reached
// from here use the frame without testing it again, so the type check below must stay ahead of the
// switch.
IBase::Boolean IFrameHandler::dispatchHandlerEvent(IEvent& event)
{
  // A frame handler attached to another kind of window has nothing to do.
  auto* frame = dynamic_cast<IFrameWindow*>(event.window());
  if (!frame)
    return false;
  switch (event.id()) {
    case WM_DESTROY: {
      if (!(frame->frameFlags() & IFrameWindow::closing)) {
        // Destroyed without a close request: closed runs now, once, and
        // must not destroy the frame a second time.
        IFrameEvent frameEvent(event);
        frame->setDestroyOnClose(false);
        closed(frameEvent);
      }
      frame->removeFromWindowList();
      return false;
    }
    case WM_ACTIVATE: {
      IFrameEvent frameEvent(event);
      // A nonzero first parameter means the frame gains activation; it is then brought up to date
      // before the application's callback sees it.
      if (event.parameter1().asULong()) {
        frame->update();
        return answer(event, frameEvent, activated(frameEvent));
      }
      return answer(event, frameEvent, deactivated(frameEvent));
    }
    case WM_COMMAND: {
      ICommandEvent commandEvent(event);
      return answer(event, commandEvent, forwardCommand(commandEvent));
    }
    case WM_SYSCOMMAND:
      // The id is compared first, so the menu is not looked up, or a temporary menu object built,
      // for other system commands. WM_CLOSE below goes to closeRequested without asking about the
      // menu item.
      if (event.parameter1().lowNumber() != ISystemMenu::closeId || closeItemDisabled(*frame))
        return false;  // the frame's own procedure takes it
      return closeRequested(event);
    case WM_CLOSE:
      return closeRequested(event);
    case WM_PAINT: {
      IFrameEvent frameEvent(event);
      return answer(event, frameEvent, drawSeparators(frameEvent));
    }
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      // An item of the client's: not the frame's to draw or measure.
      return event.parameter1().asULong() == FID_CLIENT;
    case WM_SAVEAPPLICATION: {
      IFrameEvent frameEvent(event);
      return answer(event, frameEvent, saveApplication(frameEvent));
    }
    case WM_FORMATFRAME: {
      IFrameFormatEvent formatEvent(event);
      return answer(event, formatEvent, formatFrame(formatEvent));
    }
    case WM_CALCFRAMERECT: {
      IFrameEvent frameEvent(event);
      return answer(event, frameEvent, calcFrameRect(frameEvent));
    }
    case WM_WINDOWPOSCHANGED:
      // A window that becomes active brings its minimized owner frame back. The cast gives null
      // when there is no owner or the owner is no frame, and the message still goes on afterwards.
      if (event.parameter2().asULong() & becomesActive)
        if (auto* owner = dynamic_cast<IFrameWindow*>(frame->owner()); owner && owner->isMinimized())
          owner->restore();
      return false;
    case WM_QUERYFRAMECTLCOUNT:
      // Five controls counted by the default procedure and two extensions give 7. formatFrame
      // needs this larger count, since it puts the extensions' records after those of the
      // controls.
      event.setResult(defaultProcedure(event).asULong() + extensionCount(frame));
      return true;
    default:
      return false;
  }
}

IBase::Boolean IFrameHandler::closeRequested(IEvent& event)
{
  IFrameEvent frameEvent(event);
  // Set before the callback, because closed may destroy the window and so bring on WM_DESTROY
  // while this call is still running; with the bit set, that case does not call closed again.
  // Nothing below touches the frame, which may be gone by then.
  frameEvent.frameWindow()->flags |= IFrameWindow::closing;
  return answer(event, frameEvent, closed(frameEvent));
}

IBase::Boolean IFrameHandler::closeItemDisabled(IFrameWindow& frame)
{
  const IWindowHandle menuHandle = frame.frameControlHandle(IFrameWindow::systemMenu);
  if (!menuHandle)
    return false;
  IWindow* known = IWindow::windowWithHandle(menuHandle);
  // The state comes from an existing menu object if the handle has one; a temporary object is made
  // just for a handle that no object is bound to.
  if (auto* menu = dynamic_cast<IMenu*>(known))
    return menu->isItemDisabled(ISystemMenu::closeId);
  if (known)
    return false;  // bound to an object that is no menu: nothing to ask
  // Deleted on every way out, also when the query raises.
  const auto temporary = std::make_unique<ISystemMenu>(&frame);
  return temporary->isItemDisabled(ISystemMenu::closeId);
}

unsigned long IFrameHandler::extensionCount(const IFrameWindow* frame)
{
  return frame && frame->extensions ? frame->extensions->numberOfElements() : 0;
}

IBase::Boolean IFrameHandler::formatFrame(IFrameFormatEvent& event)
{
  IFrameWindow* frame = event.frameWindow();
  // Stands in when the message brings no client rectangle, so that the default procedure has
  // somewhere to write it and the loop below can read it back. It must live as long as `work`,
  // which holds its address.
  RECTL localClient{};
  IFrameFormatEvent work(
      event.parameter2().asULong()
          ? IEvent(event)
          : IEvent(event.handle(), event.id(), event.parameter1(),
                   IEventParameter2(reinterpret_cast<unsigned long>(&localClient))));
  const unsigned long controls = defaultProcedure(work).asULong();
  // Set at once, so that the early return below already carries the right count for a frame
  // without extensions or without an array.
  event.setResult(controls);
  auto* records = static_cast<SWP*>(event.positionArray());
  if (!frame || !frame->extensions || !records)
    return true;
  // The array has room for as many records as the frame counted when it
  // made it, whatever a handler answered since: nothing goes beyond.
  const unsigned long room = WinQueryWindowULong(event.handle(), QWL_FORMATROOM);
  const unsigned long filled = std::min(controls, room);
  // With 5 controls, 2 extensions and room for 6, filled is 5 and total is 6: the first extension
  // gets record 5 and the second gets none.
  const unsigned long total = std::min(filled + frame->extensions->numberOfElements(), room);
  const ISWPArray array(records, total);
  IFrameWindow::ExtensionList::Cursor cursor(*frame->extensions);
  unsigned long index = filled;
  for (frame->extensions->setToFirst(cursor); cursor.isValid() && index < total;
       frame->extensions->setToNext(cursor), ++index) {
    IFrameExtension& extension = *frame->extensions->elementAt(cursor);
    ISWP& entry = array[index];
    const unsigned long id = extension.neighbourId();
    // An index equal to total means that no record has this id.
    const unsigned long neighbourIndex = array.indexOfId(id);
    if (id != FID_CLIENT && neighbourIndex == total) {
      entry.cx = entry.cy = 0;  // its title bar or menu bar is not there
    } else {
      // Without a client record, a neighbour is made up from the client rectangle, so client
      // extensions can still be placed.
      ISWP madeUp{};
      if (neighbourIndex == total) {
        const IRectangle client = work.clientRect();
        madeUp.x = client.originX(), madeUp.y = client.originY();
        madeUp.cx = client.width(), madeUp.cy = client.height();
      }
      ISWP& neighbour = neighbourIndex == total ? madeUp : array[neighbourIndex];
      // Replaces the whole record, so the window, flags and order have to be filled in after it.
      entry = extension.positionBeside(neighbour);
      // positionBeside has taken the extension's room from the neighbour, and the smaller
      // rectangle is stored for the next round. Without separators, a client 400 wide and a left
      // extension of 100 leave 300, of which a following left extension of one half gets 150.
      if (id == FID_CLIENT)
        work.setClientRect(rectangleOf(neighbour));
    }
    entry.hwnd = extension.window() ? HWND(extension.window()->handle()) : HWND(0);
    entry.fl = SWP_SIZE | SWP_MOVE | SWP_NOADJUST;
    entry.hwndInsertBehind = HWND_TOP;
  }
  // The reply is the number of records in use, controls and extensions together.
  event.setResult(index);
  return true;
}

IBase::Boolean IFrameHandler::closed(IFrameEvent& event)
{
  IFrameWindow* frame = event.frameWindow();
  if (frame->isModal())
    frame->dismiss(2);
  if (const IWindowHandle client = frame->clientHandle()) {
    // Just a system command carries a source word to pass on; for WM_CLOSE or a destruction it is
    // 0, and the client receives 0x8000.
    const unsigned long sourceWord =
        event.id() == WM_SYSCOMMAND ? event.parameter2().asULong() : 0;
    client.sendEvent(WM_SYSCOMMAND, IEventParameter1(ISystemMenu::closeId),
                     IEventParameter2((sourceWord | passedOn) & 0xFFFF));
  }
  // Asked after the client has had its message. During WM_DESTROY the dispatcher has already
  // turned this off, so the window is not destroyed again from within its own destruction.
  if (frame->willDestroyOnClose() && !WinDestroyWindow(event.handle()))
    ITHROWGUIERROR("WinDestroyWindow", source, "IFrameHandler::closed(IFrameEvent&)",
                   IExceptionHelper::accessError, IException::recoverable);
  return true;
}

// False makes the dispatcher copy no result and lets the message go on; deactivated and
// saveApplication do the same by default.
IBase::Boolean IFrameHandler::activated(IFrameEvent&)
{
  return false;
}

IBase::Boolean IFrameHandler::deactivated(IFrameEvent&)
{
  return false;
}

IBase::Boolean IFrameHandler::saveApplication(IFrameEvent&)
{
  return false;
}

IBase::Boolean IFrameHandler::drawSeparators(IFrameEvent& event)
{
  // The frame paints itself first, so the separators land on top. As that painting is done here,
  // the answer is true even without extensions.
  defaultProcedure(event);
  IFrameWindow* frame = event.frameWindow();
  if (!frame || !frame->extensions)
    return true;
  const IPresSpaceHandle presSpace = frame->presSpace();
  // Gives the presentation space back on every way out, also when drawing a separator raises. It
  // keeps a reference, so presSpace must be declared before it.
  struct Release {
    IFrameWindow* frame;
    const IPresSpaceHandle& presSpace;
    ~Release() { frame->releasePresSpace(presSpace); }
  } release{frame, presSpace};
  IFrameWindow::ExtensionList::Cursor cursor(*frame->extensions);
  for (frame->extensions->setToFirst(cursor); cursor.isValid(); frame->extensions->setToNext(cursor))
    frame->extensions->elementAt(cursor)->drawSeparator(presSpace);
  return true;
}

IBase::Boolean IFrameHandler::forwardCommand(ICommandEvent& event)
{
  // The mask keeps the low word alone: a second parameter of 0x10001 reaches the client as 0x8001.
  if (const HWND client = WinWindowFromID(event.handle(), FID_CLIENT))
    event.setResult(IEventResult(WinSendMsg(
        client, WM_COMMAND, event.parameter1().asULong(),
        (event.parameter2().asULong() | passedOn) & 0xFFFF)));
  return true;
}

IBase::Boolean IFrameHandler::calcFrameRect(IFrameEvent& event)
{
  auto* record = reinterpret_cast<RECTL*>(event.parameter1().asULong());
  // Nonzero asks for the client rectangle inside a given frame, zero for the frame rectangle
  // around a given client. The record is read and rewritten in place.
  const bool clientWanted = event.parameter2().lowNumber() != 0;
  // The default procedure has to take off the frame's own controls first, as the extensions share
  // what is left.
  if (clientWanted)
    defaultProcedure(event);
  IFrameWindow* frame = event.frameWindow();
  if (record && frame && frame->extensions) {
    IRectangle rectangle(*record);
    forClientExtensions(*frame->extensions, clientWanted, [&](const IFrameExtension& extension) {
      rectangle = clientWanted ? extension.shrinkRect(rectangle) : extension.expandRect(rectangle);
    });
    *record = RECTL{static_cast<LONG>(rectangle.originX()), static_cast<LONG>(rectangle.originY()),
                    static_cast<LONG>(rectangle.cornerX()), static_cast<LONG>(rectangle.cornerY())};
  }
  // For the frame rectangle, the frame's own procedure adds its controls
  // around the grown rectangle afterwards.
  return clientWanted;
}
