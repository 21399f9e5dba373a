// The info area.
#include <iinfoa.hpp>

#include <iapp.hpp>
#include <idtorerr.hpp>
#include <iexchelp.hpp>
#include <iframe.hpp>
#include <ireslib.hpp>
#include <iwcname.hpp>

#include <nexa/win.h>

#include <exception>

namespace {

// Keeps a line of help text under a frame in step with the frame's menus. Construction settles the
// resource library, makes the text window an extension of the frame, then attaches the handler
// half of the same object to that frame. After that, menu messages enter through
// dispatchHandlerEvent and highlighted items through itemHighlighted, and both put their text out
// through show. The library is looked up again at each load, so a replaced library or a new offset
// takes effect with the next item. Destruction detaches from the frame first and deletes the
// library last.
constexpr const char* source = "iinfoa";

// Visible, left, top and fillBackground.
const IStaticText::Style infoAreaStyle(0x80008082);
// Below the client, 44 pixels high, set off by one line.
constexpr IFrameWindow::Location extensionLocation = IFrameWindow::belowClient;
constexpr unsigned long extensionSize = 44;
constexpr IFrameWindow::SeparatorType extensionSeparator = IFrameWindow::thinSeparator;

// The menu message that answers the id of a menu's highlighted item.
constexpr ULONG queryHighlightedItem = 0x018A;
constexpr unsigned long noItem = 0xFFFF;

}  // namespace

// The window starts with an empty rectangle; its place and height come from the extension added in
// joinFrame.
IInfoArea::IInfoArea(IFrameWindow* frame, unsigned long id)
    : IStaticText(id, frame, nullptr, IRectangle(), infoAreaStyle)
{
  joinFrame(frame);
}

// The library is set before joinFrame because menu messages can arrive once the handler part is
// attached. If making the library raises, neither the extension nor the handler has been added
// yet.
IInfoArea::IInfoArea(IFrameWindow* frame, const char* resourceModule, unsigned long id)
    : IStaticText(id, frame, nullptr, IRectangle(), infoAreaStyle)
{
  setResourceLibrary(resourceModule);
  joinFrame(frame);
}

IInfoArea::IInfoArea(IFrameWindow* frame, unsigned long id, const char* resourceModule)
    : IInfoArea(frame, resourceModule, id)
{
}

IInfoArea::IInfoArea(IFrameWindow* frame, const IModuleHandle& resourceModule, unsigned long id)
    : IStaticText(id, frame, nullptr, IRectangle(), infoAreaStyle)
{
  setResourceLibrary(resourceModule);
  joinFrame(frame);
}

void IInfoArea::joinFrame(IFrameWindow* frame)
{
  try {
    frame->addExtension(this, extensionLocation, extensionSize, extensionSeparator);
    handleEventsFor(frame);
  } catch (...) {
    deleteLibrary();  // no destructor runs for a constructor that raised
    throw;
  }
}

IInfoArea::~IInfoArea() noexcept(false)
{
  // Every step runs; the first failure is raised at the end (or traced
  // while another exception is on its way).
  std::exception_ptr failure;
  // Holds back an IException, so that a failure to leave the frame does not keep the library from
  // being deleted. A second failure is dropped in favour of the first.
  const auto attempt = [&failure](auto step) {
    try {
      step();
    } catch (const IException&) {
      if (!failure)
        failure = std::current_exception();
    }
  };
  attempt([this] { leaveFrame(); });
  attempt([this] { deleteLibrary(); });
  if (failure)
    runDestructorStep([&failure] { std::rethrow_exception(failure); });
}

void IInfoArea::leaveFrame()
{
  if (!isValid())
    return;  // the frame, and this window with it, are gone
  IWindow* parentWindow = parent();
  if (!parentWindow || !parentWindow->isFrameWindow())
    return;
  // The test above asks the window, this one asks the C++ object: a frame window may be
  // represented by an object that is not an IFrameWindow. Such a parent has no extension list to
  // leave, so only the handler is detached.
  if (auto* frame = dynamic_cast<IFrameWindow*>(parentWindow)) {
    frame->removeExtension(this);
    stopHandlingEventsFor(frame);
  } else {
    // Called on IHandler by name, because this class's own IWindow form raises.
    IHandler::stopHandlingEventsFor(parentWindow);
  }
}

IString IInfoArea::shortText() const
{
  return IStaticText::shortText();
}

IString IInfoArea::debugText() const
{
  return IStaticText::debugText();
}

// ---- The library ----

IResourceLibrary& IInfoArea::resourceLibrary() const
{
  return library ? *library : ICurrentApplication::current().userResourceLibrary();
}

template <class Make>
void IInfoArea::replaceLibrary(Make make)
{
  // If make raises, library stays null and resourceLibrary() falls back to the application's
  // library.
  deleteLibrary();
  library = make();
}

void IInfoArea::deleteLibrary()
{
  IResourceLibrary* owned = library;
  library = nullptr;
  delete owned;  // a module's release may raise; the pointer is already clear
}

IInfoArea& IInfoArea::setResourceLibrary(const IModuleHandle& resourceModule)
{
  replaceLibrary([&]() -> IResourceLibrary* {
    if (static_cast<unsigned long>(resourceModule) == 0)
      return new IResourceLibrary;
    return new IDynamicLinkLibrary(resourceModule);
  });
  return *this;
}

IInfoArea& IInfoArea::setResourceLibrary(const char* resourceModule)
{
  replaceLibrary([&]() -> IResourceLibrary* {
    if (!resourceModule)
      return new IResourceLibrary;
    return new IDynamicLinkLibrary(resourceModule);
  });
  return *this;
}

// ---- The texts ----

unsigned long IInfoArea::stringOffset() const
{
  return offset;
}

IInfoArea& IInfoArea::setStringOffset(unsigned long newOffset)
{
  // Kept in 32 bits, and menuItemText wraps its sum to 32 bits too, so an offset can count
  // downwards: item 300 with offset 0xFFFFFF9C (-100) loads string 200.
  offset = static_cast<std::uint32_t>(newOffset);
  return *this;
}

IString IInfoArea::defaultText() const
{
  return defaultString;
}

IString IInfoArea::disabledText() const
{
  return disabledString;
}

IString IInfoArea::missingText() const
{
  return missingString;
}

IInfoArea& IInfoArea::setDefaultText(unsigned long stringId)
{
  // The string is loaded before anything is stored, so a failed load leaves the old text and the
  // display as they were.
  return setDefaultText(resourceLibrary().loadString(stringId));
}

IInfoArea& IInfoArea::setDefaultText(const IString& text)
{
  defaultString = text;
  show(defaultString);
  return *this;
}

IInfoArea& IInfoArea::setDisabledText(unsigned long stringId)
{
  return setDisabledText(resourceLibrary().loadString(stringId));
}

IInfoArea& IInfoArea::setDisabledText(const IString& text)
{
  disabledString = text;
  // The new text is only kept for itemHighlighted; what shows now goes back to the default text,
  // even if an item's help was on display.
  show(defaultString);
  return *this;
}

IInfoArea& IInfoArea::setMissingText(unsigned long stringId)
{
  return setMissingText(resourceLibrary().loadString(stringId));
}

IInfoArea& IInfoArea::setMissingText(const IString& text)
{
  missingString = text;
  show(defaultString);
  return *this;
}

IString IInfoArea::menuItemText(unsigned long menuItemId) const
{
  return resourceLibrary().loadString(static_cast<std::uint32_t>(menuItemId + offset));
}

void IInfoArea::show(const IString& text)
{
  setText(static_cast<const char*>(text));
}

// ---- Attaching ----

IInfoArea& IInfoArea::handleEventsFor(IFrameWindow* frame)
{
  IASSERTPARM(frame != 0, source, "IInfoArea::handleEventsFor(IFrameWindow*)");
  IHandler::handleEventsFor(frame);
  return *this;
}

IInfoArea& IInfoArea::stopHandlingEventsFor(IFrameWindow* frame)
{
  IASSERTPARM(frame != 0, source, "IInfoArea::stopHandlingEventsFor(IFrameWindow*)");
  IHandler::stopHandlingEventsFor(frame);
  return *this;
}

// Overload choice goes by the pointer's static type: a frame passed as an IWindow* lands here and
// raises, while an IFrameWindow* takes the form above.
IInfoArea& IInfoArea::handleEventsFor(IWindow*)
{
  ITHROWLIBRARYERROR(2, source, "IInfoArea::handleEventsFor(IWindow*)",
                     IExceptionHelper::invalidRequest, IException::recoverable);
  return *this;
}

IInfoArea& IInfoArea::stopHandlingEventsFor(IWindow*)
{
  ITHROWLIBRARYERROR(2, source, "IInfoArea::stopHandlingEventsFor(IWindow*)",
                     IExceptionHelper::invalidRequest, IException::recoverable);
  return *this;
}

// ---- The menu-handler part ----

IBase::Boolean IInfoArea::dispatchHandlerEvent(IEvent& event)
{
  // The second parameter carries the menu that lost its selection; its owner is another menu when
  // it was a submenu, and something else when it was the top one.
  if (event.id() == WM_MENUSELECT && event.parameter1().lowNumber() == noItem) {
    const HWND menu = static_cast<HWND>(event.parameter2().asULong());
    const HWND above = WinQueryWindow(menu, QW_OWNER);
    if (above && IWindowClassName(IWindowHandle(above)) == WC_MENU) {
      const unsigned long selected = WinSendMsg(above, queryHighlightedItem, 0, 0) & 0xFFFF;
      // Sent, not posted, so the parent item's text is up before this call goes on. If the menu
      // above has no highlighted item either, the new message carries 0xFFFF with that menu and
      // the same branch climbs one level further.
      WinSendMsg(event.handle(), WM_MENUSELECT, selected, above);
    } else {
      show(defaultString);
    }
  }
  return IMenuHandler::dispatchHandlerEvent(event);
}

IBase::Boolean IInfoArea::itemHighlighted(IMenuEvent& event)
{
  const unsigned long id = event.menuItemId();
  // Without a disabled text the item's state is not asked for, and a disabled item shows its
  // ordinary help.
  if (disabledString.length() != 0) {
    Boolean disabled = false;
    try {
      disabled = event.menuItem().isDisabled();
    } catch (...) {
      // The item could not be examined, so the text on display is left alone.
      return false;
    }
    if (disabled) {
      show(disabledString);
      return false;
    }
  }
  IString text;
  try {
    // Only a missing string is replaced by the missing text; other exceptions go on to the caller.
    text = menuItemText(id);
  } catch (const IAccessError&) {
    text = missingString;
  }
  show(text);
  return false;
}

// The return to the default text is handled in dispatchHandlerEvent, when the selection is lost.
IBase::Boolean IInfoArea::menuClosed(IMenuEvent&)
{
  return false;
}
