// idmcnrit.hpp: IDMCnrItem, a container object being dragged between or
// within containers.
//
// The object itself travels, within this process only: the item offers the
// one pair <DRM_KovarUI,DRF_PROCESS=pid>, and a container that receives it
// moves or copies the object with the container operations. A container of
// another process finds no pair it can use and refuses the drop
// (indicator 3).
//
// The library's container provider (IDMItemProviderFor<IDMCnrItem>) makes
// these items at both ends of a drag; the drag handlers register it for a
// container they are made for or enabled on.
#ifndef IDMCNRIT_HPP
#define IDMCNRIT_HPP

#include <idmitem.hpp>

class ICnrCtl;
class ICnrObj;

class IDMCnrItem : public IDMItem {
public:
  // Source form: the object of the container, of type "Container Object",
  // copied or moved, its icon as the drag image. The point is not used.
  IDMCnrItem(ICnrCtl* container, ICnrObj* object, IDMSourceOperation* sourceOperation,
             const IPoint& position);
  // Target form: a copy of the dropped item, keeping only the pair of this
  // process. The source container is known when it is a window of the
  // calling thread.
  IDMCnrItem(const IDMItem::Handle& item);
  ~IDMCnrItem() override;

  // ---- Virtual operations, in their fixed order ----
  // The source container's window identifier; 0 without one.
  virtual unsigned long sourceContainerId() const;
  virtual ICnrCtl* sourceContainer() const;

  // Moves (move or default operation) or copies the object into the target
  // container, at the place the drop names: under the object under the
  // pointer in a tree, after it in a drag-after, at the drop position in an
  // icon view of the same container, else first. A copy becomes the
  // item's object. False when nothing was done: the object dropped onto
  // itself, a link or other operation, a container not of this thread.
  // Library error 160 when the item has no object.
  Boolean targetDrop(IDMTargetDropEvent& event) override;

  // The items of a drag begun on a container object: that object, and when
  // it is selected the other selected objects after it, in the container's
  // order. One image per item. False when the drag began on no object.
  static Boolean generateSourceItems(IDMSourceOperation* sourceOperation);

private:
  ICnrCtl* container;
};

#endif
