// Object windows: the class "ZULWC_OBJECT", registered once per process.
#include <iobjwin.hpp>

#include <iexchelp.hpp>
#include <irect.hpp>
#include <ithread.hpp>

#include <nexa/win.h>

#include <mutex>

namespace {

constexpr const char* objectClassName = "ZULWC_OBJECT";

// The registration is tried once per process, by the first object window of
// any thread; the others wait for it. A failed registration is not tried
// again: later object windows then fail in create.
std::once_flag registration;

}  // namespace

IObjectWindow::IObjectWindow()
{
  IThread::current().initializeQW(0);
  bool failed = false;
  std::call_once(registration, [&failed] {
    failed = !WinRegisterClass(0, objectClassName, WinDefWindowProc, 0, 0);
  });
  if (failed) {
    ITHROWGUIERROR("WinRegisterClass", "iobjwin", "IObjectWindow::IObjectWindow()",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  IWindowHandle handle = create(0, nullptr, 0, objectClassName, HWND_DESKTOP, 0,
                                IRectangle(0, 0, 0, 0), nullptr, nullptr, onTopOfSiblings);
  // Bound while still a child of the desktop without owner, so the object
  // is marked primary; the mark stays after the move.
  startHandlingEventsFor(handle);
  WinSetParent(handle, HWND_OBJECT, TRUE);
}

IObjectWindow::~IObjectWindow() = default;
