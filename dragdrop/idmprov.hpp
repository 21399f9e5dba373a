// idmprov.hpp: IDMItemProvider, a window's policy for drag and drop: it
// makes the items of a drag that starts from the window, decides whether a
// drag over the window may drop, and makes the target items of a drop.
//
// A window finds its provider in the process's registry
// (IWindow::setItemProvider, IWindow::itemProvider). The registry points to
// providers and does not own them; a window's element leaves it with the
// window object.
#ifndef IDMPROV_HPP
#define IDMPROV_HPP

#include <ibase.hpp>
#include <idmitem.hpp>
#include <irefcnt.hpp>

class IDMSourceOperation;
class IDMTargetEnterEvent;
class IDMTargetLeaveEvent;
class IDMTargetHelpEvent;

class IDMItemProvider : public IVBase {
public:
  IDMItemProvider();
  ~IDMItemProvider() override;

  // ---- Virtual operations, in their fixed order ----
  // Adds the items of a starting drag to the operation: here the generic
  // item (IDMItem::generateSourceItems). Answers true.
  virtual Boolean makeSourceItems(IReference<IDMSourceOperation>& sourceOperation);
  // Decides whether the drag over the window may drop, leaving the answer
  // in the event's drop indicator. Over an entry field or a multi-line
  // edit: text dragged from that very window never drops there (indicator
  // 3), and a drag none of whose items is of the type "Text" (container
  // objects, say) does not drop there (indicator 0): the control keeps
  // its text. Over a container: an object under the pointer that takes no
  // drop, or a move the source container refuses, does not drop (0).
  virtual Boolean checkEnter(IDMTargetEnterEvent& event);
  // False and nothing done.
  virtual Boolean checkLeave(IDMTargetLeaveEvent& event);
  virtual Boolean dropHelp(IDMTargetHelpEvent& event);
  // The target item for the generic item the target operation rebuilt from
  // a record: here the generic item itself. An empty answer makes the
  // target operation raise error 162.
  virtual IDMItem::Handle makeTargetItem(const IDMItem::Handle& item);
};

// The provider bound to one item class T: T's generator makes the source
// items, and T's target constructor the target item. T needs
//   static Boolean T::generateSourceItems(IDMSourceOperation*);
//   T::T(const IDMItem::Handle&);
template <class T>
class IDMItemProviderFor : public IDMItemProvider {
public:
  Boolean makeSourceItems(IReference<IDMSourceOperation>& sourceOperation) override
  {
    return T::generateSourceItems(&*sourceOperation);
  }

  IDMItem::Handle makeTargetItem(const IDMItem::Handle& item) override
  {
    return IDMItem::Handle(new T(item));
  }
};

#endif
