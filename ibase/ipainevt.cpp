// Paint events and the paint handler.
#include <ipainevt.hpp>

#include <icolor.hpp>
#include <idtorerr.hpp>
#include <iexchelp.hpp>
#include <iwindow.hpp>

#include <nexa/gpi.h>
#include <nexa/win.h>

#include <algorithm>
#include <cstring>
#include <exception>

namespace {

constexpr const char* source = "ipainevt";

[[noreturn]] void raise(const char* call, const char* signature)
{
  ITHROWGUIERROR(call, source, signature, IExceptionHelper::accessError, IException::recoverable);
  std::terminate();  // not reached: the helper raises
}

constexpr const char* constructor = "IPaintEvent::IPaintEvent(IEvent&)";
constexpr const char* destructor = "IPaintEvent::~IPaintEvent()";

}  // namespace

// An empty update rectangle leaves space 0, which the destructor and IPaintHandler both test for.
// Otherwise the event takes a space from the owner window or, without one, straight from the
// window system, and selects the update region into it as clip region.
IPaintEvent::IPaintEvent(IEvent& event) : IEvent(event)
{
  RECTL update{0, 0, 0, 0};
  WinQueryUpdateRect(handle(), &update);
  if (update.xLeft == update.xRight || update.yBottom == update.yTop)
    return;
  IWindow* owner = window();
  space = owner ? owner->presSpace() : IPresSpaceHandle(WinGetPS(handle()));
  // From here on the space goes back on every way out of the constructor.
  try {
    const HRGN region = GpiCreateRegion(space, 0, nullptr);
    if (!region)
      raise("GpiCreateRegion", constructor);
    // Until it is selected into the space, the region belongs to this constructor, so each of the
    // next two failures destroys it before raising.
    if (WinQueryUpdateRegion(handle(), region) == RGN_ERROR) {
      GpiDestroyRegion(space, region);
      raise("WinQueryUpdateRegion", constructor);
    }
    HRGN previous = 0;
    if (GpiSetClipRegion(space, region, &previous) == RGN_ERROR) {
      GpiDestroyRegion(space, region);
      raise("GpiSetClipRegion", constructor);
    }
    // The new region is already selected here, so a failure has only the space left to give back.
    // A region that was selected before is no longer held by the space and must be destroyed.
    if (previous == HRGN_ERROR)
      raise("GpiSetClipRegion", constructor);
    if (previous && !GpiDestroyRegion(space, previous))
      raise("GpiDestroyRegion", constructor);
  } catch (...) {
    // The clip region, when set, goes with the space.
    releaseSpace();
    // The destructor does not run for an object whose constructor throws, which is why the space
    // had to be released here.
    throw;
  }
  updateRect = IRectangle(std::min(update.xLeft, update.xRight), std::min(update.yBottom, update.yTop),
                          std::max(update.xLeft, update.xRight), std::max(update.yBottom, update.yTop));
}

void IPaintEvent::releaseSpace()
{
  const IPresSpaceHandle held = space;
  // Zeroed before the release, so that a release that throws cannot be repeated on the same
  // handle.
  space = IPresSpaceHandle(0);
  if (IWindow* owner = window())
    owner->releasePresSpace(held);
  else
    WinReleasePS(held);
}

IPaintEvent::~IPaintEvent() noexcept(false)
{
  if (!space)
    return;
  std::exception_ptr failure;
  try {
    HRGN clip = 0;
    // Region 0 takes the clip region out of the space and hands it back in clip; only then can it
    // be destroyed.
    if (GpiSetClipRegion(space, 0, &clip) == RGN_ERROR)
      raise("GpiSetClipRegion", destructor);
    if (clip && !GpiDestroyRegion(space, clip))
      raise("GpiDestroyRegion", destructor);
  } catch (const IException&) {
    // Held back until the space is released; raised from here it would skip that step.
    failure = std::current_exception();
  }
  runDestructorStep([this] { releaseSpace(); });
  if (failure)
    runDestructorStep([&failure] { std::rethrow_exception(failure); });
}

IPaintEvent& IPaintEvent::drawText(const char* text, const IPoint& at, const IColor& color)
{
  GpiSetMix(space, FM_OVERPAINT);
  GpiSetColor(space, color.index());
  const POINTL point{static_cast<LONG>(at.x()), static_cast<LONG>(at.y())};
  // A null text is drawn with length 0, so strlen never sees it.
  GpiCharStringAt(space, &point, text ? static_cast<LONG>(std::strlen(text)) : 0, text);
  return *this;
}

IPaintEvent& IPaintEvent::clearBackground(const IRectangle& area, const IColor& color)
{
  GpiErase(space);
  const RECTL rectangle{static_cast<LONG>(area.originX()), static_cast<LONG>(area.originY()),
                        static_cast<LONG>(area.cornerX()), static_cast<LONG>(area.cornerY())};
  WinFillRect(space, &rectangle, color.index());
  return *this;
}

IPaintEvent& IPaintEvent::clearBackground(const IColor& color)
{
  return clearBackground(updateRect, color);
}

// ---- IPaintHandler ----

IPaintHandler::IPaintHandler() = default;

IPaintHandler::~IPaintHandler() = default;

IBase::Boolean IPaintHandler::dispatchHandlerEvent(IEvent& event)
{
  if (event.id() != WM_PAINT)
    return false;
  IPaintEvent paint(event);
  if (!paint.presSpaceHandle()) {
    // Beginning and ending the paint without drawing validates the update region; left invalid, it
    // would bring WM_PAINT again.
    WinEndPaint(WinBeginPaint(event.handle(), 0, nullptr));
    return false;
  }
  if (!paintWindow(paint))
    return false;
  const IRectangle& r = paint.rect();
  const RECTL validated{static_cast<LONG>(r.originX()), static_cast<LONG>(r.originY()),
                        static_cast<LONG>(r.cornerX()), static_cast<LONG>(r.cornerY())};
  WinValidateRect(event.handle(), &validated, FALSE);
  // paint is an event of its own, so a result set in paintWindow must be carried back to the
  // caller's event.
  event.setResult(paint.result());
  return true;
}
