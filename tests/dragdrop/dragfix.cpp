// dragfix.cpp: operations for the drag tests, made as the drag messages
// make them.
#include "dragfix.hpp"

#include <idmevent.hpp>
#include <idmtgevt.hpp>

namespace dragfix {

IDMSourceOperation::Handle DragTest::sourceOperation()
{
  if (!drag) {
    IEvent event(source, WM_BEGINDRAG, IEventParameter1(10, 20), IEventParameter2(0));
    IDMSourceBeginEvent begin(event);
    drag = IDMSourceOperation::Handle(new IDMSourceOperation(begin, 2));
  }
  return drag;
}

IDMItem::Handle DragTest::sourceItem(const char* types, unsigned long operations,
                                     unsigned long flags)
{
  IDMItem::Handle item(new IDMItem(sourceOperation().valueOf(), types, operations, flags));
  drag->addItem(item);
  return item;
}

void DragTest::TearDown()
{
  // The items and the operation hold each other until the items go.
  if (drag) {
    for (unsigned long n = drag->numberOfItems(); n > 0; --n)
      drag->removeItem(n);
    drag = IDMSourceOperation::Handle();
  }
  evtfix::EventTest::TearDown();
}

IDMTargetOperation::Handle targetOperation(IWindow& window, DRAGINFO* info)
{
  IEvent event(&window, DM_DRAGOVER, IEventParameter1(reinterpret_cast<std::uintptr_t>(info)),
               IEventParameter2(30, 40));
  IDMTargetEnterEvent enter(event);
  return IDMTargetOperation::Handle(new IDMTargetOperation(enter));
}

}  // namespace dragfix
