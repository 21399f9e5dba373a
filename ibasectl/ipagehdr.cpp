// The page handler.
#include <ipagehdr.hpp>

#include <ictlintl.hpp>
#include <igenhdr.hpp>
#include <iwcname.hpp>

#include <nexa/win.h>

// Sorts a notebook's messages by kind, wraps each in its typed event and offers it to the matching
// virtual callback. Whatever is not a notebook's message is answered with false, as are the
// callbacks until a subclass overrides them.
IPageHandler::IPageHandler() = default;
IPageHandler::~IPageHandler() = default;

IBase::Boolean IPageHandler::dispatchHandlerEvent(IEvent& event)
{
  if (event.id() != WM_CONTROL && event.id() != WM_DRAWITEM)
    return false;
  const IControlEvent control(event);
  const IWindowHandle notebook = notifyingControl(control);
  // The zero test comes first so that no class name is asked of a null handle.
  if (notebook.handleValue() == 0 || !(IWindowClassName(notebook) == WC_NOTEBOOK))
    return false;
  // Drawing requests leave here because the code range below applies to WM_CONTROL alone.
  if (event.id() == WM_DRAWITEM)
    return offerTypedEvent<IPageTabDrawEvent>(event, [this](IPageTabDrawEvent& tab) { return drawTab(tab); });
  const auto parameter = static_cast<std::uint32_t>(event.parameter1().asULong());
  // The notification code is the high word and the control id the low word, so 0x00840065 is code
  // 0x84 from control 0x65.
  if (parameter < 0x00820000u || parameter > 0x0085FFFFu)
    return false;
  switch (parameter >> 16) {
    case BKN_PAGESELECTED:
      return offerTypedEvent<IPageSelectEvent>(event, [this](IPageSelectEvent& e) { return select(e); });
    case BKN_NEWPAGESIZE:
      return offerTypedEvent<IPageEvent>(event, [this](IPageEvent& e) { return pageResize(e); });
    case BKN_HELP:
      return offerTypedEvent<IPageHelpEvent>(event, [this](IPageHelpEvent& e) { return help(e); });
    // After the range check this can be code 0x85 alone; widening the range would send new codes
    // to remove.
    default:
      return offerTypedEvent<IPageDeleteEvent>(event, [this](IPageDeleteEvent& e) { return remove(e); });
  }
}

IBase::Boolean IPageHandler::pageResize(IPageEvent&)
{
  return false;
}

IBase::Boolean IPageHandler::select(IPageSelectEvent&)
{
  return false;
}

IBase::Boolean IPageHandler::remove(IPageDeleteEvent&)
{
  return false;
}

IBase::Boolean IPageHandler::help(IPageHelpEvent&)
{
  return false;
}

IBase::Boolean IPageHandler::drawTab(IPageTabDrawEvent&)
{
  return false;
}
