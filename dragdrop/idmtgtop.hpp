// idmtgtop.hpp: IDMTargetOperation, a drag as a window it comes over sees
// it, with what a container needs to place the dropped objects.
//
// The target handler makes one at the first drag-over of a drag and makes
// it the process's current target operation; instanceFor refreshes it at
// every further drag-over of the same drag. Its items are rebuilt from the
// window system's drag information through the window's item provider.
#ifndef IDMTGTOP_HPP
#define IDMTGTOP_HPP

#include <idmoper.hpp>

class ICnrCtl;
class IDMTargetDropEvent;
class IDMTargetEnterEvent;

class IDMTargetOperation : public IDMOperation {
public:
  typedef IReference<IDMTargetOperation> Handle;

  // Placement bits of dropped container objects.
  //   0x01 each object at the pointer plus its own offset;
  //   0x02 a column (else a row); 0x04 wrap at the workspace edge;
  //   0x08 wrap back to the pointer's row or column instead.

  // Reads the drag information of a drag-over message or a container's
  // drag notification and rebuilds its items through the item provider of
  // the window (or container). A window without a provider, or a provider
  // that answers no item, raises library error 162.
  IDMTargetOperation(IDMTargetEnterEvent& event);
  // Deletes the drag's string handles unless the drag left without a drop,
  // and releases the drag information after a drop.
  ~IDMTargetOperation() override;

  // The current target operation refreshed from the event: empty when there
  // is none. When the event belongs to another drag than the current
  // operation, the current operation is emptied and the answer is empty.
  static Handle instanceFor(IDMTargetEnterEvent& event);
  static Handle currentTargetOperation();
  static void setCurrentTargetOperation(const Handle& operation);

  Boolean isDragAfter() const;
  unsigned char placement() const;
  IDMTargetOperation& setPlacement(unsigned char placement);
  // All the given bits set.
  Boolean hasPlacement(unsigned char bits) const;
  IPoint nextPosition() const;
  IDMTargetOperation& setNextPosition(const IPoint& position);

  // Holds off a container's refresh until resumeRefresh (two at most).
  IDMTargetOperation& suspendRefresh(ICnrCtl* container);
  IDMTargetOperation& resumeRefresh();

  // The drop position in the event's container's workspace, plus the
  // item's offset when the handle is not empty; (0, 0) without container.
  IPoint workspacePosition(const IReference<IDMItem>& item, IDMTargetDropEvent& event);
  // Where the next dropped object goes, by the placement bits.
  IPoint nextObjectPosition(const IReference<IDMItem>& item, IDMTargetDropEvent& event);

  // Whether the drag information's string handles go with the operation,
  // and whether it releases the drag information (the target handler sets
  // them when the drag leaves and at the drop).
  Boolean deletesHandles() const;
  IDMTargetOperation& setDeleteHandles(Boolean deleteHandles);
  Boolean freesDragInfo() const;
  IDMTargetOperation& setFreeDragInfo(Boolean freeInformation);

private:
  void readDragInfo(DRAGINFO* info);
  void takeNotification(IDMTargetEnterEvent& event);
  void buildItems(IWindow* window);

  Boolean dragAfter;
  Boolean deleteHandles;
  Boolean freeInformation;
  IPoint next;
  unsigned char placementBits;
  ICnrCtl* heldContainers[2];
};

#endif
