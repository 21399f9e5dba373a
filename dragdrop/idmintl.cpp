// What the drag sources share inside the library: where drag messages and
// container drag notifications keep their drag information and the window
// they are about, the predefined window classes, and the items of an
// operation.
#include <idmintl.hpp>

#include <icnrctl.hpp>
#include <ictlevt.hpp>
#include <idmitem.hpp>
#include <idmoper.hpp>
#include <ievent.hpp>

#include <nexa/drag.h>
#include <nexa/win.h>

// Finds the drag information, window and container an event is about, and adds helpers for window
// classes, items and pairs. The first four functions all branch on WM_CONTROL, so a change to that
// test in one must be made in the others. A notification without a record gives null drag
// information.
DRAGINFO* IDMDragIntl::dragInfoOf(const IEvent& event)
{
  if (event.id() != WM_CONTROL)
    return reinterpret_cast<DRAGINFO*>(event.parameter1().asULong());
  const CNRDRAGINFO* record = reinterpret_cast<const CNRDRAGINFO*>(event.parameter2().asULong());
  return record ? record->pDragInfo : 0;
}

IWindow* IDMDragIntl::windowOf(const IEvent& event)
{
  return event.id() == WM_CONTROL ? IControlEvent(event).controlWindow() : event.window();
}

ICnrCtl* IDMDragIntl::notifyingContainer(const IEvent& event)
{
  return event.id() == WM_CONTROL ? dynamic_cast<ICnrCtl*>(IControlEvent(event).controlWindow())
                                  : 0;
}

unsigned long IDMDragIntl::containerIdOf(const IEvent& event)
{
  return event.id() == WM_CONTROL ? event.parameter1().lowNumber() : 0;
}

unsigned long IDMDragIntl::predefinedClassNumber(const IWindowHandle& window)
{
  char name[10] = {};
  const LONG length = WinQueryClassName(window, sizeof name, name);
  // At most five digits can follow the '#', so the number cannot overflow. A bare "#" passes this
  // test and ends as 0.
  if (length < 1 || length > 6 || name[0] != '#')
    return 0;
  unsigned long number = 0;
  for (LONG i = 1; i < length; ++i) {
    if (name[i] < '0' || name[i] > '9')
      return 0;
    // For "#37" the value goes from 3 to 3 * 10 + 7 = 37.
    number = number * 10 + static_cast<unsigned long>(name[i] - '0');
  }
  return number;
}

void IDMDragIntl::removeItems(IDMOperation& operation)
{
  while (const unsigned long count = operation.numberOfItems())
    operation.removeItem(count);
}

IString IDMDragIntl::pairsAmong(const IDMItem& item, const IString& pairs)
{
  // Blanks are removed before expanding, so the offered pairs are in plain form when matched.
  const IString offered = IDMItem::expandRMFs(IString::change(item.rmfList(), " ", ""));
  return IDMItem::matchingRMFs(offered, pairs);
}
