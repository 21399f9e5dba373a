// idmtgevt.hpp: the drag events of the target side: a drag comes over a
// window or leaves it, is dropped, asks for help, or an item's rendering is
// complete. The drag-over message and the container's drag notifications
// (101 to 105) give the same events; the container's ones add the
// container and the object under the pointer.
#ifndef IDMTGEVT_HPP
#define IDMTGEVT_HPP

#include <idmevent.hpp>

// A drag over the window: the drag-over message, container notifications
// 101 (drag after) and 103 (drag over). The target handler builds the reply
// from the drop indicator and the default operation.
class IDMTargetEnterEvent : public IDMEvent {
public:
  IDMTargetEnterEvent(IEvent& event);
  ~IDMTargetEnterEvent() override;

  // The pointer, in desktop coordinates (as dropPosition below): from the
  // drag-over message's second parameter, else from the drag information
  // (raising "DrgAccessDraginfo" when it is none).
  virtual IPoint position() const;
  virtual unsigned char dropIndicator() const;
  virtual unsigned long defaultOperation() const;
  virtual Boolean isAfterNotification() const;
  // A drag-after notification at the container's first position.
  virtual Boolean isFirstPosition() const;
  virtual unsigned long containerId() const;
  virtual ICnrObj* containerObject() const;
  virtual ICnrCtl* containerWindow() const;

  IDMTargetEnterEvent& setDropIndicator(unsigned char indicator);
  IDMTargetEnterEvent& setDefaultOperation(unsigned long operation);

private:
  unsigned char indicator = 1;
  std::uint32_t operationCode;
};

// The drag left the window: the drag-leave message, notification 102.
class IDMTargetLeaveEvent : public IDMEvent {
public:
  IDMTargetLeaveEvent(IEvent& event);
  ~IDMTargetLeaveEvent() override;
};

// The items were dropped: the drop message, notification 104. The drag
// information is accessed here and released by the target operation.
class IDMTargetDropEvent : public IDMEvent {
public:
  IDMTargetDropEvent(IEvent& event);
  ~IDMTargetDropEvent() override;

  // Where the pointer was at the drop, in desktop coordinates, not the
  // window's: IWindow::mapPoint(dropPosition(),
  // IWindow::desktopWindow()->handle(), window) gives the window's own.
  virtual IPoint dropPosition() const;
  // The target renderer's word: a shared-memory rendering's size, then the
  // block's address.
  virtual unsigned long targetInfo() const;
  virtual IDMTargetDropEvent& setDropPosition(const IPoint& position);
  virtual IDMTargetDropEvent& setTargetInfo(unsigned long information);
  virtual unsigned long containerId() const;
  virtual ICnrObj* containerObject() const;
  virtual ICnrCtl* containerWindow() const;

private:
  std::int32_t xDrop = 0;
  std::int32_t yDrop = 0;
  std::uintptr_t information = 0;
};

// The user asked for help on a drop: the drop-help message, notification 105.
class IDMTargetHelpEvent : public IDMEvent {
public:
  IDMTargetHelpEvent(IEvent& event);
  ~IDMTargetHelpEvent() override;

  // The drag's operation code, read from the drag information.
  virtual unsigned long operation() const;
};

// The source has rendered an item (render-complete message).
class IDMTargetEndEvent : public IDMEvent {
public:
  // A transfer record of 0 raises library error 159; a drag-item record
  // that no item of the current target operation has raises error 163.
  IDMTargetEndEvent(IEvent& event);
  ~IDMTargetEndEvent() override;

  virtual IDMItem::Handle item() const;
  virtual IWindow* sourceWindow() const;
  virtual IWindowHandle sourceWindowHandle() const;
  virtual unsigned long targetInfo() const;

  DRAGTRANSFER* dragTransfer() const;
  Boolean isRenderFailed() const;    // flag 0x20
  Boolean isRetryRequested() const;  // flag 0x08
  // The item of the current target operation with this record; empty when
  // there is none.
  static IDMItem::Handle findItem(DRAGITEM* record);

private:
  IDMItem::Handle targetItem;
  std::uint16_t flags;
  DRAGTRANSFER* transfer;
};

#endif
