// idmrendr.hpp: renderers, which carry out the data transfer of dropped
// items. A source renderer answers, in the source's process, the target's
// requests for an item (prepare, render, end of the conversation, discard,
// print); a target renderer drives the transfer from the target when the
// items are dropped. The drag handlers keep renderers in lists and choose
// one per item by its types and mechanism-format pairs.
//
// The library's own mechanism, "DRM_KovarUI", moves an item's contents
// text: inside one process straight from the source item ("DRF_PROCESS=id"),
// as the item's own source name ("DRF_TEXT"), and between processes through
// a block of giveable shared memory ("DRF_SHAREDMEM") that the target
// allocates at the size the source announced, contents length + 1, and
// gives to the source's process.
//
// Shared blocks and their addresses come from another process: a renderer
// writes only into a block this process holds for writing and that takes
// the contents and their zero byte, and reads only a block this process
// holds, never past its end. A size the source announces must be 1 to
// IDMTargetRenderer::maximumTransferSize bytes.
//
// The default renderers are made on first use and never deleted; handlers
// and applications share them.
#ifndef IDMRENDR_HPP
#define IDMRENDR_HPP

#include <ibase.hpp>
#include <idmitem.hpp>
#include <istring.hpp>

struct DRAGTRANSFER;

class IDMRenderer : public IVBase {
public:
  // Supported types "Any", no pairs.
  IDMRenderer();
  // The pairs (any form of pair list, kept expanded) and the types, a
  // comma-separated list kept as given.
  IDMRenderer(const char* rmfs, const char* types);
  ~IDMRenderer() override;

  // ---- Virtual operations, in their fixed order ----
  virtual IString supportedTypes() const;
  virtual IString supportedRMFs() const;
  virtual IDMRenderer& setSupportedTypes(const char* types);
  virtual IDMRenderer& setSupportedRMFs(const char* rmfs);

protected:
  // "Any" occurs in the supported types, or one of the comma-separated
  // entries of the types given does (substring tests, blanks kept).
  Boolean supportsTypeOf(const IString& types) const;

private:
  IString types;
  IString rmfs;
};

class IDMSourceRenderer : public IDMRenderer {
public:
  // Every type; <DRM_KovarUI> with the process format, "DRF_TEXT" and
  // "DRF_SHAREDMEM", <DRM_DISCARD,DRF_UNKNOWN>, <DRM_PRINT,DRF_UNKNOWN>,
  // <DRM_NEXAFILE,DRF_TEXT> and <DRM_OBJECT,DRF_OBJECT>.
  IDMSourceRenderer();
  IDMSourceRenderer(const char* rmfs, const char* types);
  ~IDMSourceRenderer() override;

  // The current default: the library's own renderer unless one was set.
  static IDMSourceRenderer* defaultRenderer();
  // 0 goes back to the library's own renderer. Nothing is deleted.
  static void setDefaultRenderer(IDMSourceRenderer* renderer);

  // ---- Virtual operations, in their fixed order ----
  virtual Boolean canRender(const IString& types);
  // Shared memory of the own mechanism: the item's hook, the copy into the
  // target's block, then the source's access to the transfer record is
  // released. A refused copy sets the event's result to 0. The file
  // mechanism: the item's hook and the render-complete message. Raises
  // library error 155 for the own mechanism without shared memory and 156
  // for any other mechanism.
  virtual IDMSourceRenderer& sourceRender(IDMSourceRenderEvent& event);
  // The item's hook, then the size the target must allocate.
  virtual IDMSourceRenderer& sourcePrepare(IDMSourceRenderEvent& event);
  // The item's hook; the item leaves its record and its operation.
  virtual IDMSourceRenderer& sourceEnd(IDMSourceEndEvent& event);
  // The hook of the operation's first item.
  virtual IDMSourceRenderer& sourceDiscard(IDMSourceDiscardEvent& event);
  virtual IDMSourceRenderer& sourcePrint(IDMSourcePrintEvent& event);
  // Posts the render-complete message; library error 159 without a
  // transfer record, "DrgPostTransferMsg" when the post fails.
  virtual IDMSourceRenderer& informTargetOfCompletion(IDMSourceRenderEvent& event);
  // Copies the contents and a zero byte into the block named by the
  // transfer record. False, with nothing written, when the address is no
  // block this process may write or the block is too small. The block is
  // then released unless the target is this process, which still reads it.
  virtual Boolean copyToSharedMemory(IDMSourceRenderEvent& event);

  // The record's target information becomes the contents length + 1.
  Boolean setTransferSize(IDMSourceRenderEvent& event);
};

class IDMTargetRenderer : public IDMRenderer {
public:
  // The largest shared-memory transfer a target allocates (16 MiB); a
  // source announcing more, or nothing, makes the drop fail with error 158.
  static const unsigned long maximumTransferSize;

  // Every type; the source's default pairs without those of "DRM_DISCARD"
  // and "DRM_PRINT".
  IDMTargetRenderer();
  IDMTargetRenderer(const char* rmfs, const char* types);
  // Leaves a transfer record it still has to the operation that uses it.
  ~IDMTargetRenderer() override;

  static IDMTargetRenderer* defaultRenderer();
  static void setDefaultRenderer(IDMTargetRenderer* renderer);

  // ---- Virtual operations, in their fixed order ----
  // 1 when the item's types fit and one of its pairs is supported (that
  // pair, the first in the item's order, becomes the item's selected
  // pair); else 3.
  virtual unsigned char canRender(const IDMItem::Handle& item);
  // Whether the item supports the operation of its target operation; the
  // default operation becomes move, else copy, else link, as the item
  // allows.
  virtual Boolean checkOperation(const IDMItem::Handle& item);
  // The whole target side of one item.
  virtual IDMTargetRenderer& targetRender(IDMTargetDropEvent& event, const IDMItem::Handle& item);
  virtual IDMTargetRenderer& targetPrepare(IDMTargetDropEvent& event, const IDMItem::Handle& item);
  // A render-complete message: the block's contents, the item's hook and
  // the end of the conversation.
  virtual IDMTargetRenderer& targetEnd(IDMTargetEndEvent& event);
  // Ends the conversation for the item and takes it out of the current
  // target operation; the last item ends the operation.
  virtual IDMTargetRenderer& informSourceOfCompletion(const IDMItem::Handle& item);
  // Shared memory: allocates the announced size, gives it to the source's
  // process and sends the render message. False, with nothing allocated,
  // for another pair or an announced size of 0 or above the maximum.
  virtual Boolean renderAtSource(IDMTargetDropEvent& event, const IDMItem::Handle& item);
  // Sends the render-prepare message; the announced size becomes the
  // event's target information.
  virtual Boolean prepareSource(IDMTargetDropEvent& event, const IDMItem::Handle& item);
  // Shared memory: the item's contents become the transferred bytes and the
  // block is released. False, with nothing read or released, for another
  // pair or a block this process cannot read or that is smaller than the
  // transfer.
  virtual Boolean takeFromSharedMemory(const IDMItem::Handle& item, void* block);
  virtual IString renderToName(const IDMItem::Handle& item);

  // The renderer's transfer record (made on first use), filled for the item.
  DRAGTRANSFER* allocDragTransfer(IDMTargetDropEvent& event, const IDMItem::Handle& item);
  DRAGTRANSFER* dragTransfer() const;

private:
  friend class IDMTargetHandler;
  // Deletes the record's string handles and releases it. After a failed
  // drop every use this process holds goes (a source of this process that
  // failed has kept its own).
  void freeDragTransfer(Boolean everyUse = false);

  DRAGTRANSFER* transfer;
};

#endif
