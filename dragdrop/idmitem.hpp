// idmitem.hpp: IDMItem, one thing being dragged, and the pair-list texts
// (rendering mechanisms and formats) that every part of drag and drop
// speaks.
//
// A source item describes an object of the window a drag starts from; the
// source operation fills a window-system drag-item record from it when the
// drag begins (fillDragItem) and attaches the record (setDragItem). While
// the record is the item's own (its item id is this item's address), every
// change of a flag, an operation bit, a type or pair list or a name is
// written through to it, so that the target sees the change. A target item
// is rebuilt from such a record on the target side and never writes to it.
//
// Items are counted and shared through IDMItem::Handle; each holds one
// counted reference to the operation it belongs to.
//
// Item ids in records come from other processes: the library takes one as
// an item of its own only when it names a live source item of this process
// whose record it is (sourceItemWithId, sourceItemOf); anything else is a
// foreign id and is never dereferenced.
//
// Pair lists. A pair is "<mechanism,format>"; a cross product
// "(m1,m2)x(f1,f2)" stands for every mechanism with every format; a list
// joins pairs and cross products with ",". Items and renderers keep their
// lists expanded (single pairs only); the records carry them compressed.
#ifndef IDMITEM_HPP
#define IDMITEM_HPP

#include <ihandle.hpp>
#include <ipoint.hpp>
#include <irefcnt.hpp>
#include <istring.hpp>

#include <nexa/base.h>

#include <memory>

class IDMImage;
class IDMSourceOperation;
class IDMTargetOperation;
class IDMSourceRenderEvent;
class IDMSourceEndEvent;
class IDMSourceDiscardEvent;
class IDMSourcePrintEvent;
class IDMTargetDropEvent;
class IDMTargetEndEvent;
class IWindow;
struct DRAGITEM;

// The names of types, mechanisms and formats the library knows.
class IDM {
public:
  static const char* const typeAny;              // "Any": renderers of every type
  static const char* const typeBinary;           // "Binary"
  static const char* const typeBinaryData;       // "Binary Data"
  static const char* const typeBitmap;           // "Bitmap"
  static const char* const typeContainer;        // "Container"
  static const char* const typeContainerObject;  // "Container Object"
  static const char* const typeFile;             // "File"
  static const char* const typeIcon;             // "Icon"
  static const char* const typePlainText;        // "Plain Text"
  static const char* const typeText;             // "Text"
  static const char* const typeUnknown;          // "Unknown": the generic item
  static const char* const mechanismFile;        // "DRM_NEXAFILE"
  static const char* const mechanismObject;      // "DRM_OBJECT"
  static const char* const mechanismDiscard;     // "DRM_DISCARD"
  static const char* const mechanismPrint;       // "DRM_PRINT"
  static const char* const mechanismLibrary;     // "DRM_KovarUI": the library's own transfer
  static const char* const formatUnknown;        // "DRF_UNKNOWN"
  static const char* const formatText;           // "DRF_TEXT"
  static const char* const formatProcess;        // "DRF_PROCESS": prefix of the process format
  static const char* const formatSharedMemory;   // "DRF_SHAREDMEM"
  // Two names of the group that nothing uses: empty.
  static const char* const typeReserved;
  static const char* const formatReserved;
  // Not 0: a drag is started with 0x80000000 as the window system's option.
  static unsigned long dragOption;
};

class IDMItem : public IRefCounted {
public:
  typedef IReference<IDMItem> Handle;

  // Supported-operation bits.
  static const unsigned long allowNone;  // 0
  static const unsigned long allowCopy;  // 1
  static const unsigned long allowMove;  // 2
  static const unsigned long allowLink;  // 4
  // The window system's item-control bits.
  static const unsigned long controlNone;            // 0
  static const unsigned long controlOpen;            // 0x01
  static const unsigned long controlReference;       // 0x02
  static const unsigned long controlGroup;           // 0x04
  static const unsigned long controlContainer;       // 0x08
  static const unsigned long controlPrepare;         // 0x10: prepare before rendering
  static const unsigned long controlRemovableMedia;  // 0x20

  // Source form: type list, supported operations, control flags. The
  // operation (may be null) is not counted here: adding the item to it
  // counts. The source window handle is the operation's.
  IDMItem(IDMSourceOperation* sourceOperation, const IString& types,
          unsigned long supportedOperations, unsigned long controlFlags);
  // Target form: rebuilt from a drag-item record of a drop; the operation
  // is not counted here.
  IDMItem(IDMTargetOperation* targetOperation, DRAGITEM* dragItem);
  // Copies share the image and the record, and count their own reference
  // on the operation. Copying from an empty handle raises error 58.
  IDMItem(const IDMItem& item);
  IDMItem(const Handle& item);
  IDMItem& operator=(const IDMItem& item);
  IDMItem& operator=(const Handle& item);
  ~IDMItem() override;

  // ---- Virtual operations, in their fixed order ----
  virtual IWindowHandle sourceWindowHandle() const;
  // The source window's object in the calling thread, or null.
  virtual IWindow* sourceWindow() const;
  virtual IString containerName() const;
  virtual IString sourceName() const;
  virtual IString targetName() const;
  virtual unsigned long controlFlags() const;
  virtual unsigned long supportedOperations() const;
  virtual IPoint offset() const;
  virtual Boolean isOpenItem() const;
  virtual Boolean isReferenceItem() const;
  virtual Boolean isGroupItem() const;
  virtual Boolean isContainerItem() const;
  virtual Boolean isOnRemovableMedia() const;
  virtual Boolean needsPrepare() const;
  virtual IDMItem& setNeedsPrepare(Boolean prepare = true);
  virtual IDMItem& setOpenItem(Boolean open = true);
  virtual IDMItem& setReferenceItem(Boolean reference = true);
  virtual IDMItem& setGroupItem(Boolean group = true);
  virtual IDMItem& setContainerItem(Boolean container = true);
  virtual IDMItem& setOnRemovableMedia(Boolean removable = true);
  virtual Boolean allowsCopy() const;
  virtual Boolean allowsLink() const;
  virtual Boolean allowsMove() const;
  virtual IDMItem& setAllowsCopy(Boolean allow = true);
  virtual IDMItem& setAllowsLink(Boolean allow = true);
  virtual IDMItem& setAllowsMove(Boolean allow = true);
  // The operations the item supports when rendered with the pair; here
  // supportedOperations().
  virtual unsigned long supportedOperationsFor(const IString& selectedRMF) const;
  // The type list up to its first ",".
  virtual IString primaryType() const;
  virtual IString typeList() const;
  // The text occurs anywhere in the type list ("Text" in "Plain Text").
  virtual Boolean hasType(const char* type) const;
  virtual IDMItem& setPrimaryType(const char* type);
  virtual IDMItem& setTypeList(const char* types);
  virtual IDMItem& addType(const char* type);
  virtual IDMItem& removeType(const char* type);
  virtual IString primaryRMF() const;
  virtual IString primaryMechanism() const;
  virtual IString primaryFormat() const;
  // The pair list, expanded.
  virtual IString rmfList() const;
  // Not 0 when one of the item's pairs is among the given ones (any form).
  virtual unsigned long supportsRMFs(const IString& rmfs) const;
  virtual unsigned long supportsRMF(const IString& mechanisms, const IString& formats) const;
  virtual IDMItem& setPrimaryRMF(const IString& rmf);
  virtual IDMItem& setPrimaryRMF(const IString& mechanism, const IString& format);
  virtual IDMItem& setRMFList(const IString& rmfs);
  virtual IDMItem& addRMFs(const IString& rmfs);
  virtual IDMItem& addRMF(const IString& mechanisms, const IString& formats);
  virtual IDMItem& removeRMFs(const IString& rmfs);
  virtual IDMItem& removeRMF(const IString& mechanism, const IString& format);
  // Hooks of the rendering conversation; false here.
  virtual Boolean sourceRender(IDMSourceRenderEvent& event);
  virtual Boolean sourcePrepare(IDMSourceRenderEvent& event);
  virtual Boolean sourceEnd(IDMSourceEndEvent& event);
  virtual Boolean sourceDiscard(IDMSourceDiscardEvent& event);
  virtual Boolean sourcePrint(IDMSourcePrintEvent& event);
  virtual Boolean targetDrop(IDMTargetDropEvent& event);
  virtual Boolean targetEnd(IDMTargetEndEvent& event);
  // The item's image, a default one made on first use and shared with
  // copies of the item.
  virtual IDMImage& image();
  virtual IDMItem& setImage(const IDMImage& image);
  virtual IDMSourceOperation* sourceOperation() const;
  virtual IDMTargetOperation* targetOperation() const;
  virtual IString contents() const;
  virtual unsigned long contentsSize() const;
  virtual Boolean setContents(const IString& contents);
  virtual void* object() const;
  virtual IDMItem& setObject(void* object);

  // ---- The record ----
  DRAGITEM* dragItem() const;
  // Stores the pointer only.
  IDMItem& setDragItem(DRAGITEM* dragItem);
  // Writes the item (through its virtual accessors) into the record, with
  // new string handles and this item's address as the item id.
  void fillDragItem(DRAGITEM* dragItem);
  IDMItem& setSourceWindowHandle(IWindowHandle handle);
  IDMItem& setContainerName(const char* name);
  IDMItem& setSourceName(const char* name);
  IDMItem& setTargetName(const char* name);
  IString selectedRMF() const;
  // Stores the pair, then the supported operations for it.
  IDMItem& setSelectedRMF(const IString& rmf);
  unsigned long rendererPosition() const;
  IDMItem& setRendererPosition(unsigned long position);
  unsigned char dropIndicator() const;
  IDMItem& setDropIndicator(unsigned char indicator);
  Boolean hasImage() const;
  // The contents when 1 to 255 characters long without a zero byte; else "".
  IString nameFromContents() const;

  // ---- String handles ----
  // 0 for ""; else a new handle of the text ("DrgAddStrHandle" on failure).
  static IStringHandle handleFromString(IString text);
  // Stores the handle in the field, then deletes the one it replaced.
  static void setHSTR(HSTR& field, const IStringHandle& handle);
  // The text of a handle, at most 255 characters; "" for an unknown one.
  static IString stringFromHandle(HSTR handle);

  // ---- Items of this process ----
  // The source item behind a target item when source and target are one
  // process; empty otherwise and for a source item.
  static Handle sourceItemFor(const Handle& item);
  // The live source item of this process at the address, counted, when its
  // record is its own; else empty. The id is never dereferenced otherwise.
  static Handle sourceItemWithId(std::uintptr_t itemId);
  // The live source item of this process whose own record is the one given,
  // counted; else empty. The record is compared, never read, unless it is
  // such an item's record.
  static Handle sourceItemOf(const DRAGITEM* dragItem);
  // The generic generator: one item of type "Unknown", added to the
  // operation. Answers true (false without an operation).
  static Boolean generateSourceItems(IDMSourceOperation* sourceOperation);

  // ---- Pair lists (pure functions of their arguments) ----
  static IString rmfFrom(const IString& mechanism, const IString& format);
  static IString rmfsFrom(const IString& mechanisms, const IString& formats);
  static IString expandRMFs(const IString& rmfs);
  static IString compressRMFs(const IString& rmfs);
  static IString matchingRMFs(const IString& rmfs, const IString& otherRMFs,
                              Boolean firstOnly = false);
  static IString rmFromRMF(const IString& rmf);
  static IString rfFromRMF(const IString& rmf);
  // The next comma-separated entry from the 1-based position, without
  // blanks, parentheses or angle brackets at its ends; moves the position
  // behind the comma.
  static IString nextToken(const IString& list, unsigned long& position);
  static void appendToList(IString& list, const IString& entry);
  static void removeFromList(IString& list, const IString& entry);
  // "DRF_PROCESS=<id of the calling process>".
  static IString processFormat();

protected:
  // The contents themselves, for items that answer their address as their
  // object.
  IString* contentsAddress() const { return const_cast<IString*>(&itemContents); }

private:
  // The record is attached and carries this item's address.
  Boolean ownsRecord() const;
  // Flag and operation bits: set or clear, then write the word through.
  IDMItem& changeControlFlag(unsigned long flag, Boolean set);
  IDMItem& changeSupportedOperation(unsigned long operation, Boolean set);
  // A text field of a source item whose record is its own: a new handle of
  // the text into the record field.
  void writeThrough(HSTR DRAGITEM::*field, const IString& text);
  void writeTypesThrough();
  void writeRMFsThrough();
  void copyFields(const IDMItem& item);
  // The reference on the operation held.
  void countOperation();
  void releaseOperation();
  // The process's set of live source items.
  void enterSourceItems();
  void leaveSourceItems();

  IString itemContents;
  unsigned long supportedOps;
  unsigned long flags;
  IWindowHandle sourceHandle;
  std::shared_ptr<IDMImage> itemImage;
  IPoint itemOffset;
  IString contName;
  IString srcName;
  IString tgtName;
  IString types;
  IString rmfs;
  IString selectedPair;
  IDMSourceOperation* sourceOp;
  IDMTargetOperation* targetOp;
  unsigned long renderer;
  unsigned char indicator;
  void* itemObject;
  DRAGITEM* record;
};

#endif
