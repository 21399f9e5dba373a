// idmsrcop.hpp: IDMSourceOperation, a drag as the window it starts from
// sees it.
//
// The source handler makes one when a drag starts, the window's item
// provider adds the items, and begin() hands the items and their images to
// the window system and runs the drag. After a cancelled drag the operation
// has no items left and dies with its last handle; after a drop each item
// leaves it when the target ends the conversation for that item.
#ifndef IDMSRCOP_HPP
#define IDMSRCOP_HPP

#include <idmoper.hpp>

class IDMImage;
struct DRAGIMAGE;

class IDMSourceOperation : public IDMOperation {
public:
  typedef IReference<IDMSourceOperation> Handle;

  // An operation for the drag the event starts. The source window is the
  // event's window for the begin-drag message, else the notifying control.
  // Image modes: 0 a stack of at most four images, 1 one image per item,
  // 2 (and any other value) one system pointer for the whole drag.
  IDMSourceOperation(IDMSourceBeginEvent& event, unsigned char imageMode);
  // Releases this process's use of the drag information.
  ~IDMSourceOperation() override;

  virtual unsigned char imageMode() const;
  virtual IPoint offset() const;
  virtual IDMSourceOperation& setImageMode(unsigned char mode);
  virtual IDMSourceOperation& setOffset(const IPoint& offset);

  // Runs the drag: fills the window system's drag information from the
  // items and their images and returns when the user drops or cancels.
  // Nothing happens without items. After a cancel the drag's string handles
  // are deleted and every item is removed.
  void begin();

  // The source operation of a drag in this process: that of the first item
  // record whose id names a live source item of ours, and which is that
  // item's own record; empty when none does. The drag information is
  // accessed for the reading and released after it.
  static Handle operationFrom(DRAGINFO* info);

  // Moves the running offset of stacked images on by half the image's size.
  IDMSourceOperation& storeImageOffset(IDMImage* image);
  IPoint imageOffset() const;

private:
  IPoint pointerOffset;
  IPoint stackOffset;
  unsigned char mode;
};

#endif
