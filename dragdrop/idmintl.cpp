// Where drag messages and container drag notifications keep their drag
// information.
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
