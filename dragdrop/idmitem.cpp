// idmitem.cpp: IDMItem's fields, write-through to its record, the target
// form, string handles and the process's set of live items.
//
// The members that reach the item's operation or image are in idmitem2.cpp.
#include <idmitem.hpp>

#include <idmintl.hpp>
#include <iexchelp.hpp>
#include <iwindow.hpp>

#include <nexa/drag.h>
#include <nexa/win.h>

#include <cstring>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace {

// Keeps an item's data in members and, while the item owns a drag record, copies changes into that
// DRAGITEM too. Text goes through writeThrough, which swaps string handles; flags, operations and
// the window handle are stored directly once ownsRecord() agrees. The target form runs the other
// way and reads a record into the members. A process-wide set of live items under one lock lets an
// id or record that arrives with a drag be recognised before it is used as an item.
const char* const sourceFile = "idmitem";

// Every item alive in this process. An item id or record from a drag is
// taken as one of ours only when it names an item of this set.
struct LiveItems {
  // Held for every insert, erase and search of the set, so a look-up never runs while the set is
  // changing.
  std::mutex lock;
  // Plain addresses without a counted use: being in the set does not keep an item alive.
  std::unordered_set<const IDMItem*> items;
};

LiveItems& liveItems()
{
  // Never deleted: items may die during the process's end.
  static LiveItems* const set = new LiveItems;
  return *set;
}

using IDMDragIntl::low16;

}  // namespace

// The operations are single bits and combine by OR, so copy and link together are 5. allowNone is
// the absence of bits and cannot be tested with a mask.
const unsigned long IDMItem::allowNone = 0;
const unsigned long IDMItem::allowCopy = 1;
const unsigned long IDMItem::allowMove = 2;
const unsigned long IDMItem::allowLink = 4;
const unsigned long IDMItem::controlNone = 0;
const unsigned long IDMItem::controlOpen = 0x01;
const unsigned long IDMItem::controlReference = 0x02;
const unsigned long IDMItem::controlGroup = 0x04;
const unsigned long IDMItem::controlContainer = 0x08;
const unsigned long IDMItem::controlPrepare = 0x10;
const unsigned long IDMItem::controlRemovableMedia = 0x20;

// ---- Construction ----

IDMItem::IDMItem(IDMTargetOperation* targetOperation, DRAGITEM* dragItem)
  : IDMItem(static_cast<IDMSourceOperation*>(nullptr), IString(), allowNone, controlNone)
{
  // Setting a target operation before the setters run makes ownsRecord() false, so they fill the
  // members without writing back into the record they are reading from.
  targetOp = targetOperation;
  record = dragItem;
  if (!dragItem)
    return;
  setTypeList(stringFromHandle(dragItem->hstrType));
  supportedOps = dragItem->fsSupportedOps;
  flags = dragItem->fsControl;
  setSourceWindowHandle(dragItem->hwndItem);
  setContainerName(stringFromHandle(dragItem->hstrContainerName));
  setSourceName(stringFromHandle(dragItem->hstrSourceName));
  setTargetName(stringFromHandle(dragItem->hstrTargetName));
  itemOffset = IPoint(dragItem->cxOffset, dragItem->cyOffset);
  setRMFList(expandRMFs(stringFromHandle(dragItem->hstrRMF)));
}

// The counting base is built afresh, so the copy starts with its own use count and not the
// original's. copyFields must run before countOperation, which needs the copied operation
// pointers, and the item enters the live set last, when its fields are complete.
IDMItem::IDMItem(const IDMItem& item)
  : IRefCounted(), supportedOps(0), flags(0), sourceOp(nullptr), targetOp(nullptr), renderer(0),
    indicator(0), itemObject(nullptr), record(nullptr)
{
  copyFields(item);
  countOperation();
  enterSourceItems();
}

// Dereferencing the handle first raises error 58 before any field exists.
IDMItem::IDMItem(const Handle& item) : IDMItem(*item) {}

IDMItem& IDMItem::operator=(const IDMItem& item)
{
  // Without this test, assigning an item to itself would release its operation and then copy the
  // same pointers back.
  if (&item == this)
    return *this;
  // The old operation has to be released while its pointer is still here; copyFields overwrites
  // it, and countOperation then deals with the new one.
  releaseOperation();
  copyFields(item);
  countOperation();
  return *this;
}

IDMItem& IDMItem::operator=(const Handle& item)
{
  return *this = *item;
}

IDMItem::~IDMItem()
{
  // Leaving the set comes first, so the look-ups no longer return this address once the operation
  // is being released.
  leaveSourceItems();
  releaseOperation();
}

void IDMItem::copyFields(const IDMItem& item)
{
  itemContents = item.itemContents;
  supportedOps = item.supportedOps;
  flags = item.flags;
  sourceHandle = item.sourceHandle;
  itemImage = item.itemImage;
  itemOffset = item.itemOffset;
  contName = item.contName;
  srcName = item.srcName;
  tgtName = item.tgtName;
  types = item.types;
  rmfs = item.rmfs;
  selectedPair = item.selectedPair;
  sourceOp = item.sourceOp;
  targetOp = item.targetOp;
  renderer = item.renderer;
  indicator = item.indicator;
  itemObject = item.itemObject;
  // A copy gets the same record pointer but does not own the record: its ulItemID still holds the
  // original's address, so setters on the copy leave the record alone.
  record = item.record;
}

// ---- The process's items ----

void IDMItem::enterSourceItems()
{
  LiveItems& live = liveItems();
  std::lock_guard<std::mutex> guard(live.lock);
  live.items.insert(this);
}

void IDMItem::leaveSourceItems()
{
  LiveItems& live = liveItems();
  std::lock_guard<std::mutex> guard(live.lock);
  live.items.erase(this);
}

IDMItem::Handle IDMItem::sourceItemWithId(std::uintptr_t itemId)
{
  LiveItems& live = liveItems();
  std::lock_guard<std::mutex> guard(live.lock);
  // The id serves only as a search key here. It is not followed as a pointer until it is found in
  // the set, so a number from another process or a dead item normally ends in an empty handle.
  auto found = live.items.find(reinterpret_cast<const IDMItem*>(itemId));
  if (found == live.items.end())
    return Handle();
  IDMItem* item = const_cast<IDMItem*>(*found);
  // Being alive is not enough: the item must belong to a source operation and its record must
  // carry its own address. Target items and copies that merely share a record are turned away.
  if (!item->sourceOp || !item->ownsRecord())
    return Handle();
  // The use is added while the lock is still held, so the item cannot leave the set between being
  // found and being counted.
  return IDMDragIntl::counted(item);
}

IDMItem::Handle IDMItem::sourceItemOf(const DRAGITEM* dragItem)
{
  if (!dragItem)
    return Handle();
  LiveItems& live = liveItems();
  std::lock_guard<std::mutex> guard(live.lock);
  // The set is keyed by item address, so finding a record means walking through it. Several items
  // may point at the same record after copying; ownsRecord() picks the one whose address the
  // record holds.
  for (const IDMItem* candidate : live.items) {
    if (candidate->record == dragItem && candidate->sourceOp && candidate->ownsRecord())
      return IDMDragIntl::counted(const_cast<IDMItem*>(candidate));
  }
  return Handle();
}

// ---- The record ----

IBase::Boolean IDMItem::ownsRecord() const
{
  // An item owns a record when the record's id is the item's own address, as fillDragItem writes
  // it. The record is read here, so a pointer to a record that has been freed must be replaced
  // through setDragItem before any setter runs.
  return record && !targetOp && record->ulItemID == reinterpret_cast<std::uintptr_t>(this);
}

DRAGITEM* IDMItem::dragItem() const
{
  return record;
}

IDMItem& IDMItem::setDragItem(DRAGITEM* dragItem)
{
  // Only the pointer changes; no field is copied in either direction. Setters begin to reach the
  // record once its id names this item.
  record = dragItem;
  return *this;
}

void IDMItem::fillDragItem(DRAGITEM* dragItem)
{
  dragItem->hwndItem = sourceWindowHandle();
  // This address is what later makes ownsRecord() true and lets sourceItemWithId find the item
  // again.
  dragItem->ulItemID = reinterpret_cast<std::uintptr_t>(this);
  // The string handles are assigned without deleting what the fields held before, so this is for a
  // fresh record. Later changes go through writeThrough, which deletes the replaced handle.
  dragItem->hstrType = handleFromString(typeList());
  dragItem->hstrRMF = handleFromString(compressRMFs(rmfList()));
  dragItem->hstrContainerName = handleFromString(containerName());
  dragItem->hstrSourceName = handleFromString(sourceName());
  dragItem->hstrTargetName = handleFromString(targetName());
  IPoint itemOffsetNow = offset();
  // Small negative offsets survive the cut to 16 bits: -5 becomes 0xFFFB, which reads as -5 in a
  // SHORT.
  dragItem->cxOffset = low16(itemOffsetNow.x());
  dragItem->cyOffset = low16(itemOffsetNow.y());
  dragItem->fsControl = static_cast<USHORT>(controlFlags() & 0xFFFFu);
  dragItem->fsSupportedOps = static_cast<USHORT>(supportedOperations() & 0xFFFFu);
}

void IDMItem::writeThrough(HSTR DRAGITEM::*field, const IString& text)
{
  // Tested before any handle is made, so an item without a record of its own registers no string
  // that nobody would delete.
  if (!sourceOp || !ownsRecord())
    return;
  // The new handle is made before setHSTR is entered. If that fails, the exception leaves the
  // record with its old handle intact.
  setHSTR(record->*field, handleFromString(text));
}

void IDMItem::writeTypesThrough()
{
  writeThrough(&DRAGITEM::hstrType, types);
}

void IDMItem::writeRMFsThrough()
{
  // writeThrough makes the same test, but asking here first saves compressing the list when there
  // is no record to update.
  if (sourceOp && ownsRecord())
    writeThrough(&DRAGITEM::hstrRMF, compressRMFs(rmfs));
}

// ---- String handles ----

IStringHandle IDMItem::handleFromString(IString text)
{
  // Empty text is represented by handle 0 with no string registered, and setHSTR knows not to
  // delete a 0.
  if (text.length() == 0)
    return IStringHandle(0);
  HSTR handle = DrgAddStrHandle(text);
  if (!handle)
    ITHROWGUIERROR("DrgAddStrHandle", sourceFile, "IDMItem::handleFromString(IString)",
                   IExceptionHelper::accessError, IException::recoverable);
  return IStringHandle(handle);
}

void IDMItem::setHSTR(HSTR& field, const IStringHandle& handle)
{
  HSTR replaced = field;
  // The field takes the new handle before the old one is deleted, so the record does not name a
  // deleted string even when the deletion fails and throws.
  field = static_cast<HSTR>(handle.handleValue());
  if (replaced && !DrgDeleteStrHandle(replaced))
    ITHROWGUIERROR("DrgDeleteStrHandle", sourceFile,
                   "IDMItem::setHSTR(unsigned long&,const IStringHandle&)",
                   IExceptionHelper::accessError, IException::recoverable);
}

IString IDMItem::stringFromHandle(HSTR handle)
{
  // Whole, however long: a path or a list of pairs may pass any fixed size.
  const ULONG length = DrgQueryStrNameLen(handle);
  if (length == 0)
    return IString();
  // One character more than the length leaves room for the terminating zero: a name of 5 needs 6.
  std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
  const ULONG copied = DrgQueryStrName(handle, length + 1, buffer.data());
  // The smaller of the two counts is used, so the result never takes in more characters than were
  // reported or copied.
  return IString(buffer.data(), static_cast<unsigned>(copied < length ? copied : length));
}

// ---- Fields ----

IWindowHandle IDMItem::sourceWindowHandle() const { return sourceHandle; }
IWindow* IDMItem::sourceWindow() const { return IWindow::windowWithHandle(sourceWindowHandle()); }
IString IDMItem::containerName() const { return contName; }
IString IDMItem::sourceName() const { return srcName; }
IString IDMItem::targetName() const { return tgtName; }
unsigned long IDMItem::controlFlags() const { return flags; }
unsigned long IDMItem::supportedOperations() const { return supportedOps; }
IPoint IDMItem::offset() const { return itemOffset; }

IDMItem& IDMItem::setSourceWindowHandle(IWindowHandle handle)
{
  sourceHandle = handle;
  if (ownsRecord())
    record->hwndItem = sourceHandle;
  return *this;
}

IDMItem& IDMItem::setContainerName(const char* name)
{
  contName = name;
  writeThrough(&DRAGITEM::hstrContainerName, contName);
  return *this;
}

IDMItem& IDMItem::setSourceName(const char* name)
{
  srcName = name;
  writeThrough(&DRAGITEM::hstrSourceName, srcName);
  return *this;
}

IDMItem& IDMItem::setTargetName(const char* name)
{
  tgtName = name;
  writeThrough(&DRAGITEM::hstrTargetName, tgtName);
  return *this;
}

// ---- Control flags and operations ----

IDMItem& IDMItem::changeControlFlag(unsigned long flag, Boolean set)
{
  // Clearing masks out just the one bit: 0x11 without controlPrepare (0x10) is 0x01. The member
  // changes even when there is no record, and fillDragItem carries it over later.
  flags = set ? flags | flag : flags & ~flag;
  if (ownsRecord())
    record->fsControl = static_cast<USHORT>(flags & 0xFFFFu);
  return *this;
}

IDMItem& IDMItem::changeSupportedOperation(unsigned long operation, Boolean set)
{
  // Works as for the control flags: copy and move (3) without move (2) leaves copy (1).
  supportedOps = set ? supportedOps | operation : supportedOps & ~operation;
  if (ownsRecord())
    record->fsSupportedOps = static_cast<USHORT>(supportedOps & 0xFFFFu);
  return *this;
}

IBase::Boolean IDMItem::isOpenItem() const { return (controlFlags() & controlOpen) != 0; }
IBase::Boolean IDMItem::isReferenceItem() const { return (controlFlags() & controlReference) != 0; }
IBase::Boolean IDMItem::isGroupItem() const { return (controlFlags() & controlGroup) != 0; }
IBase::Boolean IDMItem::isContainerItem() const { return (controlFlags() & controlContainer) != 0; }
IBase::Boolean IDMItem::isOnRemovableMedia() const { return (controlFlags() & controlRemovableMedia) != 0; }
IBase::Boolean IDMItem::needsPrepare() const { return (controlFlags() & controlPrepare) != 0; }

IDMItem& IDMItem::setNeedsPrepare(Boolean prepare) { return changeControlFlag(controlPrepare, prepare); }
IDMItem& IDMItem::setOpenItem(Boolean open) { return changeControlFlag(controlOpen, open); }
IDMItem& IDMItem::setReferenceItem(Boolean reference)
{
  return changeControlFlag(controlReference, reference);
}
IDMItem& IDMItem::setGroupItem(Boolean group) { return changeControlFlag(controlGroup, group); }
IDMItem& IDMItem::setContainerItem(Boolean container)
{
  return changeControlFlag(controlContainer, container);
}
IDMItem& IDMItem::setOnRemovableMedia(Boolean removable)
{
  return changeControlFlag(controlRemovableMedia, removable);
}

IBase::Boolean IDMItem::allowsCopy() const { return (supportedOperations() & allowCopy) != 0; }
IBase::Boolean IDMItem::allowsLink() const { return (supportedOperations() & allowLink) != 0; }
IBase::Boolean IDMItem::allowsMove() const { return (supportedOperations() & allowMove) != 0; }
IDMItem& IDMItem::setAllowsCopy(Boolean allow) { return changeSupportedOperation(allowCopy, allow); }
IDMItem& IDMItem::setAllowsLink(Boolean allow) { return changeSupportedOperation(allowLink, allow); }
IDMItem& IDMItem::setAllowsMove(Boolean allow) { return changeSupportedOperation(allowMove, allow); }

unsigned long IDMItem::supportedOperationsFor(const IString&) const
{
  // The pair is ignored here, so with this version setSelectedRMF leaves the supported operations
  // as they were.
  return supportedOperations();
}

// ---- Types ----

IString IDMItem::primaryType() const
{
  IString list = typeList();
  // String positions start at 1 and 0 means not found. In "Text,Bitmap" the comma is at 5, so the
  // first 4 characters are the primary type; a list without a comma is returned whole.
  unsigned comma = list.indexOf(',');
  return comma ? list.subString(1, comma - 1) : list;
}

IString IDMItem::typeList() const { return types; }

IBase::Boolean IDMItem::hasType(const char* type) const
{
  return typeList().indexOf(type) != 0;
}

IDMItem& IDMItem::setPrimaryType(const char* type)
{
  // An empty list has no first entry to replace, so the type becomes the list. Otherwise a single
  // change from position 1 leaves the later entries alone: "Text,Bitmap" with "File" becomes
  // "File,Bitmap".
  if (types.length() == 0)
    types = type;
  else
    types.change(primaryType(), IString(type), 1, 1);
  writeTypesThrough();
  return *this;
}

IDMItem& IDMItem::setTypeList(const char* typeNames)
{
  types = typeNames;
  writeTypesThrough();
  return *this;
}

IDMItem& IDMItem::addType(const char* type)
{
  appendToList(types, type);
  writeTypesThrough();
  return *this;
}

IDMItem& IDMItem::removeType(const char* type)
{
  // Works on a copy and hands it to setTypeList, so the member and the record are updated in one
  // step.
  IString list = typeList();
  removeFromList(list, type);
  return setTypeList(list);
}

// ---- Pairs ----

IString IDMItem::primaryRMF() const { return rmfFrom(primaryMechanism(), primaryFormat()); }
IString IDMItem::primaryMechanism() const { return rmFromRMF(rmfList()); }
IString IDMItem::primaryFormat() const { return rfFromRMF(rmfList()); }
IString IDMItem::rmfList() const { return rmfs; }

unsigned long IDMItem::supportsRMFs(const IString& otherRMFs) const
{
  // The result is the length of the matching text and not a number of pairs: 0 means no match, and
  // any other value should be read only as true. The other list is expanded first because this
  // item's list is kept expanded.
  return matchingRMFs(rmfList(), expandRMFs(otherRMFs), true).length();
}

unsigned long IDMItem::supportsRMF(const IString& mechanisms, const IString& formats) const
{
  return matchingRMFs(rmfList(), rmfsFrom(mechanisms, formats), true).length();
}

IDMItem& IDMItem::setPrimaryRMF(const IString& rmf)
{
  // An empty pair leaves the list unchanged, so it cannot be used to remove the primary pair.
  if (rmf.length() != 0) {
    // An empty list has no primary pair (primaryRMF() would be "<,>").
    if (rmfList().length() == 0)
      rmfs = rmf;
    else
      rmfs.change(primaryRMF(), rmf, 1, 1);
  }
  writeRMFsThrough();
  return *this;
}

IDMItem& IDMItem::setPrimaryRMF(const IString& mechanism, const IString& format)
{
  return setPrimaryRMF(rmfFrom(mechanism, format));
}

IDMItem& IDMItem::setRMFList(const IString& newRMFs)
{
  // Members hold the expanded form, which the matching functions work on; writeRMFsThrough
  // compresses it again for the record.
  rmfs = expandRMFs(newRMFs);
  writeRMFsThrough();
  return *this;
}

IDMItem& IDMItem::addRMFs(const IString& newRMFs)
{
  // Nothing to add must not leave an empty entry in the list.
  IString expanded = expandRMFs(newRMFs);
  if (expanded.length() != 0)
    appendToList(rmfs, expanded);
  writeRMFsThrough();
  return *this;
}

IDMItem& IDMItem::addRMF(const IString& mechanisms, const IString& formats)
{
  return addRMFs(rmfsFrom(mechanisms, formats));
}

IDMItem& IDMItem::removeRMFs(const IString& oldRMFs)
{
  IString list = rmfList();
  removeFromList(list, oldRMFs);
  // Going through setRMFList stores the shortened list and writes it to the record once.
  return setRMFList(list);
}

IDMItem& IDMItem::removeRMF(const IString& mechanism, const IString& format)
{
  return removeRMFs(rmfFrom(mechanism, format));
}

IString IDMItem::selectedRMF() const { return selectedPair; }

IDMItem& IDMItem::setSelectedRMF(const IString& rmf)
{
  selectedPair = rmf;
  // Selecting a pair also replaces the supported operations. The member is assigned directly, so
  // unlike changeSupportedOperation this does not touch the record.
  supportedOps = supportedOperationsFor(rmf);
  return *this;
}

// ---- Hooks of the rendering conversation ----

IBase::Boolean IDMItem::sourceRender(IDMSourceRenderEvent&) { return false; }
IBase::Boolean IDMItem::sourcePrepare(IDMSourceRenderEvent&) { return false; }
IBase::Boolean IDMItem::sourceEnd(IDMSourceEndEvent&) { return false; }
IBase::Boolean IDMItem::sourceDiscard(IDMSourceDiscardEvent&) { return false; }
IBase::Boolean IDMItem::sourcePrint(IDMSourcePrintEvent&) { return false; }
IBase::Boolean IDMItem::targetDrop(IDMTargetDropEvent&) { return false; }
IBase::Boolean IDMItem::targetEnd(IDMTargetEndEvent&) { return false; }

// ---- Contents and the rest ----

IDMSourceOperation* IDMItem::sourceOperation() const { return sourceOp; }
IDMTargetOperation* IDMItem::targetOperation() const { return targetOp; }
IString IDMItem::contents() const { return itemContents; }
unsigned long IDMItem::contentsSize() const { return contents().length(); }

IBase::Boolean IDMItem::setContents(const IString& newContents)
{
  itemContents = newContents;
  return true;
}

void* IDMItem::object() const { return itemObject; }

IDMItem& IDMItem::setObject(void* newObject)
{
  // The pointer is stored as it is: copies of the item share it and the destructor does not delete
  // it, so whoever set it must keep the object alive and free it.
  itemObject = newObject;
  return *this;
}

unsigned long IDMItem::rendererPosition() const { return renderer; }

IDMItem& IDMItem::setRendererPosition(unsigned long position)
{
  renderer = position;
  return *this;
}

unsigned char IDMItem::dropIndicator() const { return indicator; }

IDMItem& IDMItem::setDropIndicator(unsigned char newIndicator)
{
  indicator = newIndicator;
  return *this;
}

// Only looks at the handle, so asking does not cause an image to be made.
IBase::Boolean IDMItem::hasImage() const { return itemImage != nullptr; }

IString IDMItem::nameFromContents() const
{
  IString text = contents();
  unsigned length = text.length();
  // Contents serve as a name only with 1 to 255 characters: 255 passes, 256 gives an empty string.
  // A zero byte inside also rules them out, since a C string would end there and the name would be
  // cut short.
  if (length == 0 || length > 255 || std::memchr(static_cast<const char*>(text), 0, length))
    return IString();
  return text;
}
