// The menu bar.
#include <imenubar.hpp>

#include <iexchelp.hpp>
#include <iframe.hpp>

namespace {

// Binds a menu object to a frame's bar window, which is made empty, loaded from a resource or
// taken over as it stands. The constructors look up the present bar by FID_MENU before a new one
// is made, so the handle they later destroy is the old bar's and not the new one's. setMenu also
// loads first, then has rebind move the object from the old window to the new.
constexpr const char* source = "imenubar";

// Visible, synchronous paint, action bar.
constexpr unsigned long barWindowStyle = 0x82000001;
// WM_UPDATEFRAME's first parameter: the frame's menu part.
constexpr unsigned long menuPart = FCF_MENU;

IMenuBar::Style currentDefault(0x1);

void updateFrame(const IWindowHandle& frame)
{
  // Posting returns at once, so callers go on to bind the new window without waiting for the frame
  // to handle the message.
  frame.postEvent(WM_UPDATEFRAME, menuPart);
}

}  // namespace

const IMenuBar::Style IMenuBar::emptyMenu(0x1);
const IMenuBar::Style IMenuBar::wrapper(0x2);
const IMenuBar::Style IMenuBar::classDefaultStyle(0x1);

IMenuBar::Style IMenuBar::defaultStyle()
{
  return currentDefault;
}

void IMenuBar::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

IMenuBar::IMenuBar(IFrameWindow* owner, const Style& style)
{
  const char* signature = "IMenuBar::IMenuBar(IFrameWindow*,const Style&)";
  IASSERTPARM(owner != 0, source, signature);
  const bool empty = (style & emptyMenu) == emptyMenu;
  // The two tests are equal when both flags are set or both are missing: 0x3 and 0x0 raise 43,
  // while 0x1 and 0x2 pass.
  if (empty == ((style & wrapper) == wrapper))
    ITHROWLIBRARYERROR(43, source, signature, IExceptionHelper::invalidRequest,
                       IException::recoverable);
  const IWindowHandle frame = owner->handle();
  const IWindowHandle present = handleWithId(FID_MENU, frame);
  if (!empty) {
    if (present == 0)
      ITHROWLIBRARYERROR(144, source, signature, IExceptionHelper::invalidRequest,
                         IException::recoverable);
    setAutoDestroyWindow(false);
    startHandlingEventsFor(present);
    return;
  }
  const IWindowHandle made =
      create(FID_MENU, nullptr, style.asUnsignedLong() | barWindowStyle, WC_MENU, frame, frame,
             IRectangle(), nullptr, nullptr, defaultOrdering());
  if (present != 0)
    WinDestroyWindow(present);
  updateFrame(frame);
  startHandlingEventsFor(made);
}

IMenuBar::IMenuBar(const IResourceId& menu, IFrameWindow* owner)
{
  IASSERTPARM(owner != 0, source, "IMenuBar::IMenuBar(const IResourceId&,IFrameWindow*)");
  const IWindowHandle frame = owner->handle();
  const IWindowHandle present = handleWithId(FID_MENU, frame);
  // Loaded before the present bar is destroyed: if loading raises, the frame keeps the bar it has.
  const IWindowHandle loaded = loadMenu(menu, frame);
  if (present != 0)
    WinDestroyWindow(present);
  updateFrame(frame);
  startHandlingEventsFor(loaded);
}

IMenuBar::~IMenuBar() = default;

IMenuBar& IMenuBar::setMenu(const IResourceId& menu)
{
  const IWindowHandle owner = ownerHandle("IMenuBar::setMenu(const IResourceId&)");
  const IWindowHandle loaded = loadMenu(menu, owner);
  if (id() == FID_MENU) {
    if (isValid())
      WinDestroyWindow(handle());
    updateFrame(owner);
  } else {
    WinSetWindowUShort(loaded, QWS_ID, static_cast<USHORT>(id()));
  }
  rebind(loaded);
  return *this;
}

void IMenuBar::rebind(const IWindowHandle& window)
{
  // A destroyed window has taken the object out of the window set already;
  // one left alone gets its own procedure back.
  if (isValid()) {
    // Takes the saved procedure out of the object and puts it back into the window; null means
    // there is none to restore.
    IWinProc* previous = setDefaultProcedure(nullptr);
    if (previous)
      WinSubclassWindow(handle(), previous);
    leaveWindowSet();
  }
  startHandlingEventsFor(window);
}
