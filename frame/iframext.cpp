// The frame window's extensions: adding, removing, resizing and finding
// them. Their layout is the frame handler's.
#include <iframe.hpp>

#include <iexchelp.hpp>
#include <ifrmext.hpp>

#include <nexa/win.h>

#include <memory>

namespace {

// Keeps the frame's list of extension records and the parentage of their windows in step. Adding
// puts the record in the list before its window becomes a child of the frame; removing deletes the
// record and parks the window under the object window. Each change sets updatePending in flags,
// and a visible frame is shown again or updated at once. Lookups go by window through
// findExtension(), whose positions count from 1.
constexpr const char* source = "iframext";

void checkFraction(double fraction, const char* signature)
{
  // Written as a negated range test so that a NaN, for which both comparisons are false, is
  // refused as well.
  if (!(fraction >= 0.0 && fraction < 1.0))
    IExceptionHelper::assertParameter("fraction >= 0.0 && fraction < 1.0",
                                      IEXCEPTION_LOCATION(source, signature));
}

}  // namespace

IFrameWindow& IFrameWindow::addExtension(IFrameExtension* extension)
{
  const char* signature = "IFrameWindow::addExtension(IFrameExtension*)";
  // The list takes over the record: removeExtension() deletes it, so it must come from new.
  IASSERTPARM(extension != 0, source, signature);
  if (!extensions) {
    extensions = new ExtensionList(100);
  } else {
    ExtensionList::Cursor cursor(*extensions);
    // A window can be listed once. Two records without a window also count as duplicates, since
    // their null pointers compare equal.
    for (extensions->setToLast(cursor); cursor.isValid(); extensions->setToPrevious(cursor))
      if (extensions->elementAt(cursor)->window() == extension->window())
        ITHROWLIBRARYERROR(101, source, signature, IExceptionHelper::invalidParameter,
                           IException::recoverable);
  }
  IWindow* window = extension->window();
  // The client cannot be its own neighbour, so its window is refused as an extension.
  if (window && window->handle() == clientHandle())
    ITHROWLIBRARYERROR(101, source, signature, IExceptionHelper::invalidParameter,
                       IException::recoverable);
  extensions->addAsLast(extension);
  const bool wasVisible = isVisible();
  if (wasVisible)
    WinEnableWindowUpdate(handle(), FALSE);
  if (window)
    window->setParent(this);
  extensionsChanged(wasVisible);
  return *this;
}

IFrameWindow& IFrameWindow::addExtension(IWindow* window, Location location, unsigned long pixels,
                                         SeparatorType separator)
{
  auto record = std::make_unique<IFrameExtension>(window, location, pixels, separator);
  addExtension(record.get());
  // Given up only after addExtension() returns, so that a record refused by its checks is still
  // freed here.
  record.release();
  return *this;
}

IFrameWindow& IFrameWindow::addExtension(IWindow* window, Location location, double fraction,
                                         SeparatorType separator)
{
  checkFraction(fraction, "IFrameWindow::addExtension(IWindow*,IFrameWindow::Location,double,"
                          "IFrameWindow::SeparatorType)");
  auto record = std::make_unique<IFrameExtension>(window, location, fraction, separator);
  addExtension(record.get());
  record.release();
  return *this;
}

IFrameWindow& IFrameWindow::removeExtension(IWindow* window)
{
  // Throws for a window that is not an extension, so the list exists and the position is valid in
  // the lines below.
  const unsigned long position = findExtension(window);
  delete extensions->elementAtPosition(position);
  extensions->removeAtPosition(position);
  const bool wasVisible = isVisible();
  if (wasVisible)
    WinEnableWindowUpdate(handle(), FALSE);
  // The window may already have been destroyed, and then just the record goes. A live one gives up
  // the focus to the frame before it is moved away.
  if (window->isValid()) {
    if (window->hasFocus())
      setFocus();
    window->setParent(IWindow::objectWindow());
  }
  extensionsChanged(wasVisible);
  return *this;
}

IFrameWindow& IFrameWindow::setExtensionSize(IWindow* window, unsigned long pixels)
{
  extensions->elementAtPosition(findExtension(window))->setSize(pixels);
  // A hidden frame keeps this mark and is not updated now.
  flags |= updatePending;
  if (isVisible())
    update();
  return *this;
}

IFrameWindow& IFrameWindow::setExtensionSize(IWindow* window, double fraction)
{
  checkFraction(fraction, "IFrameWindow::setExtensionSize(IWindow*,double)");
  extensions->elementAtPosition(findExtension(window))->setSize(fraction);
  flags |= updatePending;
  if (isVisible())
    update();
  return *this;
}

unsigned long IFrameWindow::findExtension(IWindow* window) const
{
  if (extensions) {
    ExtensionList::Cursor cursor(*extensions);
    // Counts down together with the cursor: of three extensions the last is 3 and the first is 1,
    // as elementAtPosition() expects.
    unsigned long position = extensions->numberOfElements();
    for (extensions->setToLast(cursor); cursor.isValid(); extensions->setToPrevious(cursor), --position)
      if (extensions->elementAt(cursor)->window() == window)
        return position;
  }
  ITHROWLIBRARYERROR(45, source, "IFrameWindow::findExtension(IWindow*)",
                     IExceptionHelper::invalidParameter, IException::recoverable);
  return 0;
}

void IFrameWindow::extensionsChanged(bool wasVisible)
{
  flags |= updatePending;
  if (wasVisible)
    show(true);
}
