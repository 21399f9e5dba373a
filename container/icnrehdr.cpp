// The in-place edit handler of containers.
#include <icnrehdr.hpp>

#include "icnrint.hpp"

#include <ictlintl.hpp>
#include <iexchelp.hpp>
#include <imle.hpp>
#include <iwcname.hpp>

#include <cstdlib>
#include <new>

namespace {

// Turns a container's editing notifications into three callbacks and keeps the container's record
// of the open edit. beginEdit() wraps the edit window and stores it with its column and object,
// reallocateText() makes room for changed text, and endEdit() deletes the wrapper and clears the
// record. The edit window stored in the container marks an edit as open: the key filter and
// endEdit() both test it.
constexpr const char* source = "icnrehdr";

// An IString of `length` blanks: the room the window system copies the
// edited text into.
IString blanks(unsigned long length)
{
  return IString(static_cast<const void*>(nullptr), static_cast<unsigned>(length));
}

}  // namespace

ICnrEditHandler::ICnrEditHandler(Boolean plainCharBuffers) : plainBuffers(plainCharBuffers) {}

ICnrEditHandler::~ICnrEditHandler() = default;

IHandler& ICnrEditHandler::handleEventsFor(IWindow*)
{
  ITHROWLIBRARYERROR(2, source, "ICnrEditHandler::handleEventsFor(IWindow*)",
                     IExceptionHelper::invalidRequest, IException::recoverable);
  return *this;
}

IHandler& ICnrEditHandler::stopHandlingEventsFor(IWindow*)
{
  ITHROWLIBRARYERROR(2, source, "ICnrEditHandler::stopHandlingEventsFor(IWindow*)",
                     IExceptionHelper::invalidRequest, IException::recoverable);
  return *this;
}

ICnrEditHandler& ICnrEditHandler::handleEventsFor(ICnrCtl* container)
{
  IASSERTPARM(container != 0, source, "ICnrEditHandler::handleEventsFor(ICnrCtl*)");
  // The qualified call goes past this class's own IWindow override, which throws.
  IHandler::handleEventsFor(static_cast<IWindow*>(container));
  return *this;
}

ICnrEditHandler& ICnrEditHandler::stopHandlingEventsFor(ICnrCtl* container)
{
  IASSERTPARM(container != 0, source, "ICnrEditHandler::stopHandlingEventsFor(ICnrCtl*)");
  IHandler::stopHandlingEventsFor(static_cast<IWindow*>(container));
  return *this;
}

ICnrEditHandler& ICnrEditHandler::setEditWindowHandler(IHandler* handler)
{
  editHandler = handler;
  return *this;
}

IBase::Boolean ICnrEditHandler::dispatchHandlerEvent(IEvent& event)
{
  if (event.id() == WM_CHAR) {
    auto* container = dynamic_cast<ICnrCtl*>(event.window());
    // With no edit window recorded, the key is left to other handlers.
    if (!container || !container->editWindow())
      return false;
    event.setResult(true);
    return true;
  }
  if (event.id() != WM_CONTROL)
    return false;
  const IControlEvent control(event);
  const IWindowHandle notifier = notifyingControl(control);
  if (!notifier || IWindowClassName(notifier) != WC_CONTAINER)
    return false;
  // The callbacks get a typed event built from this one, so the result they set has to be carried
  // back. For CN_REALLOCTEXT that result decides whether the container copies the text.
  auto run = [&event](auto&& typed, auto callback) {
    const Boolean answer = callback(typed);
    event.setResult(typed.result());
    return answer;
  };
  switch (control.notifyCode()) {
    case CN_REALLOCTEXT:
      return run(ICnrReallocStringEvent(event), [this](auto& typed) { return reallocateText(typed); });
    case CN_BEGINEDIT:
      return run(ICnrBeginEditEvent(event), [this](auto& typed) { return beginEdit(typed); });
    case CN_ENDEDIT:
      return run(ICnrEndEditEvent(event), [this](auto& typed) { return endEdit(typed); });
    default:
      return false;
  }
}

IMultiLineEdit* ICnrEditHandler::createEditWindow(const IWindowHandle& editWindow)
{
  return new IMultiLineEdit(editWindow);
}

IBase::Boolean ICnrEditHandler::beginEdit(ICnrBeginEditEvent& event)
{
  ICnrCtl* container = event.container();
  if (!container)
    return true;
  const IWindowHandle edit = WinWindowFromID(container->handle(), CNRID_EDIT);
  // When there is no window, or an override of createEditWindow() returns null, nothing is
  // recorded, and endEdit() later finds nothing to undo.
  IMultiLineEdit* editWindow = edit ? createEditWindow(edit) : nullptr;
  if (!editWindow)
    return true;
  container->setEditWindow(editWindow);
  container->setEditColumn(event.column());
  container->setEditObject(event.object());
  if (editHandler)
    editHandler->handleEventsFor(editWindow);
  return true;
}

// The last branch takes the address of the text pointer as that of an IString, so an IString must
// really live there. A plain buffer datum therefore needs plainBuffers set, or it would be treated
// as an IString too.
IBase::Boolean ICnrEditHandler::reallocateText(ICnrReallocStringEvent& event)
{
  // Tested before the text is read, because event.text() follows a pointer that may lead into the
  // object.
  const ICnrObj* object = event.object();
  if (object && (object->flags() & ICnrObj::destructionInProgress))
    return true;  // its derived part, where a datum may live, is gone
  // Unchanged text needs no room: the event is handled, but its result is left as it came.
  if (event.editWindowText() == event.text())
    return true;
  // textLength() leaves out the closing zero. A block size of 6 gives 5, so malloc gets 6 bytes,
  // while the IString branches ask for 5 blanks and have their own closing zero.
  const unsigned long size = event.textLength() + 1;
  if (event.isLeftColumnHeading() || event.isRightColumnHeading()) {
    IContainerColumn* column = event.column();
    if (!column)
      return true;
    column->setHeadingText(static_cast<const char*>(blanks(size - 1)));
  } else if (event.isContainerTitle()) {
    // The window system's title pointer is its copy of the container's:
    // the container's own title takes the room and hands on its pointer.
    ICnrCtl* container = event.container();
    if (!container)
      return true;
    container->setTitle(static_cast<const char*>(blanks(size - 1)));
  } else if (event.isDetailsData() && plainBuffers) {
    char*& buffer = event.textRef();
    std::free(buffer);
    // The reference is assigned before the check, so a failed allocation leaves null there and not
    // the freed pointer.
    buffer = static_cast<char*>(std::malloc(size));
    if (!buffer)
      throw std::bad_alloc();
  } else {
    *std::launder(reinterpret_cast<IString*>(&event.textRef())) = blanks(size - 1);
  }
  event.setResult(true);
  return true;
}

IBase::Boolean ICnrEditHandler::endEdit(ICnrEndEditEvent& event)
{
  ICnrCtl* container = event.container();
  IWindow* editWindow = container ? container->editWindow() : nullptr;
  if (!editWindow)
    return true;
  // Detached while the window object still exists, as the handler outlives this edit and may serve
  // the next one.
  if (editHandler)
    editHandler->stopHandlingEventsFor(editWindow);
  delete editWindow;
  container->setEditWindow(nullptr);
  container->setEditColumn(nullptr);
  container->setEditObject(nullptr);
  return true;
}
