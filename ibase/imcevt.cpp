// Mouse-click events and the mouse-click handler.
#include <imcevt.hpp>

#include <iexchelp.hpp>
#include <igenhdr.hpp>

#include <nexa/win.h>

namespace {

struct ButtonMessage {
  unsigned long id;
  IMouseClickEvent::MouseAction action;
  IMouseClickEvent::MouseNumber number;
};

constexpr ButtonMessage buttonMessages[] = {
    {WM_BUTTON1DOWN, IMouseClickEvent::down, IMouseClickEvent::button1},
    {WM_BUTTON2DOWN, IMouseClickEvent::down, IMouseClickEvent::button2},
    {WM_BUTTON3DOWN, IMouseClickEvent::down, IMouseClickEvent::button3},
    {WM_BUTTON1UP, IMouseClickEvent::up, IMouseClickEvent::button1},
    {WM_BUTTON2UP, IMouseClickEvent::up, IMouseClickEvent::button2},
    {WM_BUTTON3UP, IMouseClickEvent::up, IMouseClickEvent::button3},
    {WM_BUTTON1DBLCLK, IMouseClickEvent::doubleClick, IMouseClickEvent::button1},
    {WM_BUTTON2DBLCLK, IMouseClickEvent::doubleClick, IMouseClickEvent::button2},
    {WM_BUTTON3DBLCLK, IMouseClickEvent::doubleClick, IMouseClickEvent::button3},
    {WM_CHORD, IMouseClickEvent::down, IMouseClickEvent::chord},
    {WM_BUTTON1CLICK, IMouseClickEvent::click, IMouseClickEvent::button1},
    {WM_BUTTON2CLICK, IMouseClickEvent::click, IMouseClickEvent::button2},
    {WM_BUTTON3CLICK, IMouseClickEvent::click, IMouseClickEvent::button3},
};

const ButtonMessage* find(unsigned long id)
{
  for (const ButtonMessage& entry : buttonMessages)
    if (entry.id == id)
      return &entry;
  return nullptr;
}

const ButtonMessage& knownOrRefused(unsigned long id, const char* signature)
{
  const ButtonMessage* entry = find(id);
  if (!entry)
    ITHROWLIBRARYERROR(36, "imcevt", signature, IExceptionHelper::invalidRequest,
                       IException::recoverable);
  return *entry;
}

}  // namespace

IMouseClickEvent::IMouseClickEvent(const IEvent& event) : IEvent(event) {}

IMouseClickEvent::~IMouseClickEvent() = default;

IMouseClickEvent::MouseAction IMouseClickEvent::mouseAction() const
{
  return knownOrRefused(id(), "IMouseClickEvent::mouseAction() const").action;
}

IMouseClickEvent::MouseNumber IMouseClickEvent::mouseNumber() const
{
  return knownOrRefused(id(), "IMouseClickEvent::mouseNumber() const").number;
}

IPoint IMouseClickEvent::mousePosition() const
{
  return IPoint(parameter1().lowNumber(), parameter1().highNumber());
}

IWindowHandle IMouseClickEvent::windowUnderPointer() const
{
  const IPoint at = mousePosition();
  const POINTL point{static_cast<LONG>(at.x()), static_cast<LONG>(at.y())};
  return IWindowHandle(WinWindowFromPoint(handle(), &point, TRUE));
}

// ---- IMouseClickHandler ----

IMouseClickHandler::IMouseClickHandler() = default;

IMouseClickHandler::~IMouseClickHandler() = default;

IBase::Boolean IMouseClickHandler::dispatchHandlerEvent(IEvent& event)
{
  if (!find(event.id()))
    return false;
  return offerTypedEvent<IMouseClickEvent>(
      event, [this](IMouseClickEvent& mouse) { return mouseClicked(mouse); });
}
