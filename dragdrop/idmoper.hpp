// idmoper.hpp: IDMOperation, one drag as one side of it sees it: the items
// being dragged, the operation code, the source and target windows and the
// pointer position.
//
// The source side uses IDMSourceOperation (idmsrcop.hpp), the target side
// IDMTargetOperation (idmtgtop.hpp). Operations are use-counted and shared
// through their Handle types. An operation holds a counted handle to each of
// its items, and each item holds one counted reference back to its
// operation: addItem counts it, the item's destructor releases it. The cycle
// ends when the items are removed.
#ifndef IDMOPER_HPP
#define IDMOPER_HPP

#include <idmcoll.hpp>
#include <ihandle.hpp>
#include <ipoint.hpp>
#include <irefcnt.hpp>

#include <cstdint>
#include <memory>

class ICnrObj;
class IDMItem;
class IDMSourceBeginEvent;
class IWindow;
struct DRAGINFO;
struct DRAGITEM;
struct DRAGTRANSFER;

class IDMOperation : public IRefCounted {
public:
  typedef IDMOperationItemList ItemList;
  typedef IReference<IDMOperation> Handle;

  // Operation codes, as the window system carries them in its drag records.
  static const unsigned long operationDefault;  // 0xBFFE: none chosen; the library moves
  static const unsigned long operationMove;     // 0x20
  static const unsigned long operationCopy;     // 0x10
  static const unsigned long operationLink;     // 0x18
  static const unsigned long operationUnknown;  // 0xBFFF

  // The default operation, no windows, no items, position (0, 0).
  IDMOperation();
  // The same, with the begin flag and the position of the event.
  IDMOperation(IDMSourceBeginEvent& event);
  ~IDMOperation() override;

  virtual unsigned long operation() const;
  virtual IDMOperation& setOperation(unsigned long operation);
  virtual IPoint position() const;
  virtual Boolean beginFlag() const;
  virtual IWindowHandle sourceWindowHandle() const;
  virtual IWindowHandle targetWindowHandle() const;
  // The objects of the two windows in the calling thread; null when the
  // window is not one of its windows.
  virtual IWindow* sourceWindow() const;
  virtual IWindow* targetWindow() const;
  virtual IDMOperation& setBeginFlag(Boolean flag);
  virtual IDMOperation& setPosition(IPoint position);
  virtual IDMOperation& setSourceWindowHandle(IWindowHandle handle);
  virtual IDMOperation& setTargetWindowHandle(IWindowHandle handle);

  unsigned long numberOfItems() const;
  // The item at a position from 1; 0 or a position past the last item
  // raises library error 161.
  IReference<IDMItem> item(unsigned int position) const;
  // Appends the item and counts one reference on this operation for it.
  IDMOperation& addItem(const IReference<IDMItem>& item);
  // Puts the item in place of the one at the position (error 161 as for
  // item()); counts no reference on the operation.
  IDMOperation& replaceItem(unsigned int position, const IReference<IDMItem>& item);
  // Releases the handle at the position (1 to numberOfItems()).
  IDMOperation& removeItem(unsigned long position);
  // Removes the first handle to the same item; nothing when there is none.
  IDMOperation& removeItem(const IReference<IDMItem>& item);

  // The container object under the pointer, or null.
  ICnrObj* containerObject() const;
  IDMOperation& setContainerObject(ICnrObj* object);
  // The window system's drag information of the drag, null until known.
  DRAGINFO* dragInfo() const;
  IDMOperation& setDragInfo(DRAGINFO* info);

private:
  IDMOperation(const IDMOperation&) = delete;
  IDMOperation& operator=(const IDMOperation&) = delete;
  ItemList& items();
  void checkPosition(unsigned long position, const char* signature) const;

  std::uint32_t operationCode;
  IWindowHandle sourceHandle;
  IWindowHandle targetHandle;
  Boolean begin;
  IPoint pointerPosition;
  ICnrObj* object;
  DRAGINFO* information;
  std::unique_ptr<ItemList> itemList;
};

#endif
