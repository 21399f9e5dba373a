// Resize events and the resize handler.
#include <isizeevt.hpp>

#include <igenhdr.hpp>
#include <iswp.hpp>

namespace {

// Reads the sizes from the array of ISWP records that parameter 1 points at, index 0 being the new
// record and 1 the old, and offers real size changes to windowResize. The index is not checked,
// and parameter 1 must not be 0.
const ISWP& record(const IEvent& event, unsigned long index)
{
  return reinterpret_cast<const ISWP*>(event.parameter1().asULong())[index];
}

}  // namespace

IResizeEvent::IResizeEvent(const IEvent& event) : IEvent(event) {}

IResizeEvent::~IResizeEvent() = default;

ISize IResizeEvent::newSize() const
{
  return record(*this, 0).size();
}

ISize IResizeEvent::oldSize() const
{
  return record(*this, 1).size();
}

IResizeHandler::IResizeHandler() = default;

IResizeHandler::~IResizeHandler() = default;

IBase::Boolean IResizeHandler::dispatchHandlerEvent(IEvent& event)
{
  // A message without its records has nothing to read.
  if (event.id() != WM_WINDOWPOSCHANGED || !event.parameter1().asULong() ||
      !(record(event, 0).fl & SWP_SIZE))
    return false;
  IResizeEvent resize(event);
  if (!windowResize(resize))
    return false;
  // Default processing comes before setResult, so the handler's result is the one left in the
  // event.
  defaultProcedure(event);
  event.setResult(resize.result());
  return true;
}
