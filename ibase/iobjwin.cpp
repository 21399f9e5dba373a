// Object windows: the class "ZULWC_OBJECT", registered once per process.
#include <iobjwin.hpp>

#include <iexchelp.hpp>
#include <irect.hpp>
#include <ithread.hpp>

#include <nexa/win.h>

namespace {

// Null until the first object window is made. Set before the registration
// is tried, so that a failed registration is not tried again (later object
// windows then fail in create). Tested and set without a lock: make the
// first object window before other threads make theirs.
const char* objectClassName = nullptr;

}  // namespace

IObjectWindow::IObjectWindow()
{
  IThread::current().initializeQW(0);
  if (!objectClassName) {
    objectClassName = "ZULWC_OBJECT";
    if (!WinRegisterClass(0, objectClassName, WinDefWindowProc, 0, 0)) {
      ITHROWGUIERROR("WinRegisterClass", "iobjwin", "IObjectWindow::IObjectWindow()",
                     IExceptionHelper::accessError, IException::recoverable);
    }
  }
  IWindowHandle handle = create(0, nullptr, 0, objectClassName, HWND_DESKTOP, 0,
                                IRectangle(0, 0, 0, 0), nullptr, nullptr, onTopOfSiblings);
  // Bound while still a child of the desktop without owner, so the object
  // is marked primary; the mark stays after the move.
  startHandlingEventsFor(handle);
  WinSetParent(handle, HWND_OBJECT, TRUE);
}

IObjectWindow::~IObjectWindow() = default;
