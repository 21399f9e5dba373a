// idmevent.hpp: IDMEvent, the base of the drag events, and the events of
// the source side of a drag.
//
// The drag handlers turn every drag message and container drag notification
// into one of these before they call a callback. An event decodes the
// message's parameters and the drag records they point to while it is
// built, so that a bad record raises its error before any callback runs,
// and holds counted handles to the items and operations involved, released
// with the event.
//
// An item id or a drag-item record in a message names an item of ours only
// when it is a live source item of this process whose own record it is:
// anything else (another process's id, a stale address, a record of nobody)
// is refused without being read.
#ifndef IDMEVENT_HPP
#define IDMEVENT_HPP

#include <idmitem.hpp>
#include <idmsrcop.hpp>
#include <ievent.hpp>
#include <ipoint.hpp>
#include <istring.hpp>

#include <cstdint>

class ICnrCtl;
class ICnrObj;

class IDMEvent : public IEvent {
public:
  // The event's window, id and parameters; result 0.
  IDMEvent(const IEvent& event);
  ~IDMEvent() override;
};

// A drag starts: the begin-drag message, or a container's notification 107.
class IDMSourceBeginEvent : public IDMEvent {
public:
  IDMSourceBeginEvent(IEvent& event);
  ~IDMSourceBeginEvent() override;

  // Copied by the source operation; nothing in the library sets it.
  virtual Boolean beginFlag() const;
  virtual IPoint position() const;
  virtual unsigned long containerId() const;
  virtual ICnrObj* containerObject() const;
  virtual ICnrCtl* containerWindow() const;
  // The pointer's offset the container reports with the drag start.
  virtual IPoint offset() const;

private:
  Boolean isNotification() const;
  Boolean flag = false;
};

// The target asks for an item's data (render message).
class IDMSourceRenderEvent : public IDMEvent {
public:
  // A transfer record or drag-item record of 0 raises library error 159; a
  // drag-item record that is no live source item's own raises error 163.
  IDMSourceRenderEvent(IEvent& event);
  ~IDMSourceRenderEvent() override;

  virtual IDMItem::Handle item() const;
  virtual IWindow* sourceWindow() const;
  virtual IWindow* targetWindow() const;
  virtual IWindowHandle sourceWindowHandle() const;
  virtual IWindowHandle targetWindowHandle() const;
  virtual IString selectedMechanism() const;
  virtual IString selectedFormat() const;
  virtual IString renderToName() const;
  // The transfer record's target information word, read at each call.
  virtual unsigned long targetInfo() const;
  virtual unsigned long retry() const;
  virtual IDMSourceRenderEvent& setTargetInfo(unsigned long information);
  virtual IDMSourceRenderEvent& setRetry(unsigned long retry);
  // Sent back with the render-complete message.
  virtual IDMSourceRenderEvent& setCompletionFlags(unsigned char flags);
  virtual unsigned char completionFlags() const;

  DRAGTRANSFER* dragTransfer() const;
  IDMSourceRenderEvent& setSourceWindowHandle(const IWindowHandle& handle);

private:
  IDMItem::Handle sourceItem;
  IString mechanism;
  IString format;
  IString renderTo;
  std::uint32_t retryWord = 0;
  unsigned char flags = 0x10;
  DRAGTRANSFER* transfer;
  IWindowHandle targetHandle;
};

// The target asks the source to prepare an item before it renders.
class IDMSourcePrepareEvent : public IDMSourceRenderEvent {
public:
  IDMSourcePrepareEvent(IEvent& event);
  ~IDMSourcePrepareEvent() override;

  // Two words for the application; the library does not use them.
  unsigned long firstWord() const;
  IDMSourcePrepareEvent& setFirstWord(unsigned long word);
  unsigned long secondWord() const;
  IDMSourcePrepareEvent& setSecondWord(unsigned long word);

private:
  std::uint32_t first = 0;
  std::uint32_t second = 0;
};

// The target has ended the conversation for an item.
class IDMSourceEndEvent : public IDMEvent {
public:
  // The item is empty when the id names no live source item of ours.
  IDMSourceEndEvent(IEvent& event);
  ~IDMSourceEndEvent() override;

  virtual IDMItem::Handle item() const;
  virtual Boolean wasTargetSuccessful() const;

private:
  std::uint32_t success;
  IDMItem::Handle sourceItem;
};

// The user dropped the source's items on a shredder.
class IDMSourceDiscardEvent : public IDMEvent {
public:
  // The operation is empty when the drag is none of ours.
  IDMSourceDiscardEvent(IEvent& event);
  ~IDMSourceDiscardEvent() override;

  virtual unsigned char replyCode() const;

  IDMSourceOperation::Handle sourceOperation() const;
  IDMSourceDiscardEvent& setSourceOperation(const IDMSourceOperation::Handle& operation);
  IDMSourceDiscardEvent& setReplyCode(unsigned char code);

private:
  IDMSourceOperation::Handle operationHandle;
  unsigned char reply = 1;
};

// The user dropped an item on a printer.
class IDMSourcePrintEvent : public IDMEvent {
public:
  // A drag-item record that is no live source item's own raises error 163.
  IDMSourcePrintEvent(IEvent& event);
  ~IDMSourcePrintEvent() override;

  virtual unsigned char replyCode() const;

  IDMSourceOperation::Handle sourceOperation() const;
  IDMSourcePrintEvent& setSourceOperation(const IDMSourceOperation::Handle& operation);
  IDMSourcePrintEvent& setReplyCode(unsigned char code);
  // The window system's print destination record, unchanged.
  IEventParameter2 printDestination() const;

private:
  IDMSourceOperation::Handle operationHandle;
  unsigned char reply = 1;
};

#endif
