// Where drag messages and container drag notifications keep their drag
// information, and the predefined window classes.
#include <idmintl.hpp>

#include <ievent.hpp>

#include <nexa/drag.h>
#include <nexa/win.h>

DRAGINFO* IDMDragIntl::dragInfoOf(const IEvent& event)
{
  if (event.id() != WM_CONTROL)
    return reinterpret_cast<DRAGINFO*>(event.parameter1().asULong());
  const CNRDRAGINFO* record = reinterpret_cast<const CNRDRAGINFO*>(event.parameter2().asULong());
  return record ? record->pDragInfo : 0;
}

unsigned long IDMDragIntl::predefinedClassNumber(const IWindowHandle& window)
{
  char name[10] = {};
  const LONG length = WinQueryClassName(window, sizeof name, name);
  if (length < 1 || length > 6 || name[0] != '#')
    return 0;
  unsigned long number = 0;
  for (LONG i = 1; i < length; ++i) {
    if (name[i] < '0' || name[i] > '9')
      return 0;
    number = number * 10 + static_cast<unsigned long>(name[i] - '0');
  }
  return number;
}
