// nexa/drag.h: direct manipulation. String handles, the drag information
// with its items, image records, the modal drag, and the transfer records of
// the rendering exchange between a target and a source.
//
// Records keep the window system's field order; fields that hold an address
// (an item id, an image handle that may be a points array, a DRAGITEM
// pointer, a transfer's target information word) are pointer-wide.
#ifndef NEXA_DRAG_H
#define NEXA_DRAG_H

#include <nexa/base.h>
#include <nexa/win.h>

#include <cstdint>

// ---- Messages ------------------------------------------------------------------
// First parameter and second parameter as noted. Drag messages that another
// process sends or posts reach a window only when their first parameter names
// a live record of its kind (DRAGINFO, DRAGITEM, DRAGTRANSFER); otherwise a
// send answers 0 and a post fails. End conversation and drag leave carry no
// record and pass.
#define DM_DISCARDOBJECT 0x031Fu    // mp1 DRAGINFO*
#define DM_PRINTOBJECT 0x0320u      // mp1 DRAGITEM*, mp2 the print destination
#define DM_RENDERPREPARE 0x0327u    // mp1 DRAGTRANSFER*
#define DM_RENDERCOMPLETE 0x0328u   // mp1 DRAGTRANSFER*, mp2 DMFL_ completion flags
#define DM_RENDER 0x0329u           // mp1 DRAGTRANSFER*
#define DM_ENDCONVERSATION 0x032Bu  // mp1 the item id, mp2 DMFL_TARGETSUCCESSFUL or DMFL_TARGETFAIL
#define DM_DROPHELP 0x032Cu         // mp1 DRAGINFO*
#define DM_DRAGLEAVE 0x032Du        // mp1 DRAGINFO*, not needed
#define DM_DRAGOVER 0x032Eu         // mp1 DRAGINFO*, mp2 pointer x (low word), y (high word)
#define DM_DROP 0x032Fu             // mp1 DRAGINFO*
// The scripted user holds button 2 down and moves: sent to the window under
// the pointer, mp1 the pointer in that window, x low word, y high word.
#define WM_BEGINDRAG 0x0420u

// The drag-over reply: a DOR_ indicator in the low word and the DO_
// operation the target would carry out in the high word.
#define DOR_NODROP 0u
#define DOR_DROP 1u
#define DOR_NODROPOP 2u
#define DOR_NEVERDROP 3u
inline constexpr MRESULT MRFROMDRAGOVER(USHORT indicator, USHORT operation)
{
  return static_cast<MRESULT>(static_cast<ULONG>(indicator) | static_cast<ULONG>(operation) << 16);
}

// Operations (DRAGINFO.usOperation, DRAGTRANSFER.usOperation).
#define DO_DEFAULT 0xBFFEu
#define DO_UNKNOWN 0xBFFFu
#define DO_COPY 0x0010u
#define DO_LINK 0x0018u
#define DO_MOVE 0x0020u
// Operations an item allows (DRAGITEM.fsSupportedOps).
#define DO_COPYABLE 0x0001u
#define DO_MOVEABLE 0x0002u
#define DO_LINKABLE 0x0004u
// Item control bits (DRAGITEM.fsControl).
#define DC_OPEN 0x0001u
#define DC_REF 0x0002u
#define DC_GROUP 0x0004u
#define DC_CONTAINER 0x0008u
#define DC_PREPARE 0x0010u
#define DC_REMOVEABLEMEDIA 0x0020u
// Image flags (DRAGIMAGE.fl).
#define DRG_ICON 0x0001u
#define DRG_BITMAP 0x0002u
#define DRG_POLYGON 0x0004u
#define DRG_STRETCH 0x0008u
#define DRG_TRANSPARENT 0x0010u
#define DRG_CLOSED 0x0020u
// End-conversation results.
#define DMFL_TARGETSUCCESSFUL 0x0001u
#define DMFL_TARGETFAIL 0x0002u
// Render-complete flags, and the reply flags of a transfer.
#define DMFL_NATIVERENDER 0x0004u
#define DMFL_RENDERRETRY 0x0008u
#define DMFL_RENDEROK 0x0010u
#define DMFL_RENDERFAIL 0x0020u
// The last argument of DrgDrag: with it the user may also drag with
// button 1 (accepted and recorded; the scripted user decides the moves).
#define DGS_DRAGINPROGRESS 0x80000000u

// Errors of the drag calls.
#define PMERR_INVALID_DRAGINFO 0x1070u    // a pointer that names no live DRAGINFO
#define PMERR_INVALID_DRAGTRANSFER 0x1071u // a pointer that names no live DRAGTRANSFER
#define PMERR_INVALID_HSTR 0x1072u        // a string handle that names no text
#define PMERR_INVALID_ITEM_INDEX 0x1073u  // an item index at or past cditem
#define PMERR_DRAG_NOT_HELD 0x1074u       // the caller's process holds no use of the record
#define PMERR_ALREADY_DRAGGING 0x1075u    // DrgDrag while a drag is running

// ---- Records ----------------------------------------------------------------------
struct DRAGITEM {
  HWND hwndItem;               // the source window
  std::uintptr_t ulItemID;     // the source's own value (the library: its item's address)
  HSTR hstrType;               // type list
  HSTR hstrRMF;                // mechanism-format pairs
  HSTR hstrContainerName;
  HSTR hstrSourceName;
  HSTR hstrTargetName;
  SHORT cxOffset;              // the item's offset from the pointer
  SHORT cyOffset;
  USHORT fsControl;            // DC_ bits
  USHORT fsSupportedOps;       // DO_COPYABLE, DO_MOVEABLE, DO_LINKABLE
};
typedef DRAGITEM* PDRAGITEM;

// The drag information: this header, then cditem DRAGITEM records in the
// same block (reached with DrgQueryDragitemPtr).
struct DRAGINFO {
  ULONG cbDraginfo;    // size of the header and the items
  USHORT cbDragitem;   // size of one item record
  USHORT usOperation;  // the user's operation (DO_DEFAULT, DO_COPY, ...)
  HWND hwndSource;
  SHORT xDrop;         // the pointer, desktop coordinates
  SHORT yDrop;
  USHORT cditem;
  USHORT usReserved;
};
typedef DRAGINFO* PDRAGINFO;

struct DRAGIMAGE {
  USHORT cb;                // sizeof(DRAGIMAGE)
  USHORT cptl;              // points of a polygon image
  std::uintptr_t hImage;    // pointer, bitmap, or the address of the points
  SIZEL sizlStretch;
  ULONG fl;                 // DRG_ flags
  SHORT cxOffset;           // offset from the pointer
  SHORT cyOffset;
};
typedef DRAGIMAGE* PDRAGIMAGE;

struct DRAGTRANSFER {
  ULONG cb;                      // sizeof(DRAGTRANSFER)
  HWND hwndClient;               // the target window
  DRAGITEM* pditem;              // the item being rendered
  HSTR hstrSelectedRMF;
  HSTR hstrRenderToName;
  std::uintptr_t ulTargetInfo;   // the target's word: a size or a block address
  USHORT usOperation;
  USHORT fsReply;                // DMFL_ reply flags
};
typedef DRAGTRANSFER* PDRAGTRANSFER;

// ---- String handles ---------------------------------------------------------------
// One table for the desktop, shared by every process. Every add makes a new
// handle (never 0, never reused), also for a text that has one already.
HSTR DrgAddStrHandle(PCSZ text);
// FALSE (PMERR_INVALID_HSTR) for a handle that names no text.
BOOL DrgDeleteStrHandle(HSTR hstr);
// Copies the text into the buffer, cut to cbBuffer - 1 bytes and terminated;
// answers the bytes copied without the terminator. An unknown handle, and 0,
// give the empty text (answer 0).
ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, PSZ buffer);
// The length of the text (0 for an unknown handle).
ULONG DrgQueryStrNameLen(HSTR hstr);

// ---- Drag information ----------------------------------------------------------------
// A zero-filled DRAGINFO with room for cditem items (1 to 0xFFFF), its sizes,
// cditem and DO_DEFAULT set; the calling process holds one use. Null with
// PMERR_INVALID_PARAMETER for 0 items.
PDRAGINFO DrgAllocDraginfo(ULONG cditem);
// Adds a use of the calling process. FALSE for a pointer that names no live
// DRAGINFO: the pointer is looked up, never read.
BOOL DrgAccessDraginfo(PDRAGINFO info);
// Drops one use of the calling process (FALSE when it holds none); the block
// is freed with its last use.
BOOL DrgFreeDraginfo(PDRAGINFO info);
// Copies an item record (cbBuffer must be sizeof(DRAGITEM)) into position
// iItem (below cditem).
BOOL DrgSetDragitem(PDRAGINFO info, const DRAGITEM* item, ULONG cbBuffer, ULONG iItem);
// The item at position iItem; null past cditem or for no live DRAGINFO.
PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO info, ULONG iItem);
// The number of items; 0 for no live DRAGINFO.
ULONG DrgQueryDragitemCount(PDRAGINFO info);
// Deletes the five string handles of every item (and sets them to 0).
BOOL DrgDeleteDraginfoStrHandles(PDRAGINFO info);

// Runs a drag of the items from hwndSource, modally, and answers the window
// that took the drop, or 0 when the drag was cancelled or no window accepted
// it. While it runs the calling thread's sends and posted messages are
// served; an exception from a window procedure ends the drag and passes on.
// The scripted user plays the drag (nexa/sim.h queueDragScript); with no
// script queued the drag ends at once with 0.
HWND DrgDrag(HWND hwndSource, PDRAGINFO info, const DRAGIMAGE* images, ULONG cdimg,
             LONG vkTerminate, ULONG flags);

// ---- Transfer records --------------------------------------------------------------
// cdxfer zero-filled records in one block; the calling process holds one
// allocation use. Null for 0.
PDRAGTRANSFER DrgAllocDragtransfer(ULONG cdxfer);
// Drops the calling process's receiver use if it holds one, else its
// allocation use; FALSE when it holds neither. The block is freed with its
// last use.
BOOL DrgFreeDragtransfer(PDRAGTRANSFER transfer);
// Sends msg with the transfer record in mp1 and waits for the reply (also to
// a window of another thread); a receiving process that holds no use of the
// record gets a receiver use. Answers the reply, 0 when it cannot be sent.
MRESULT DrgSendTransferMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Posts msg with the transfer record in mp1 and flags in mp2; gives no use.
// With fRetry a full queue is tried again a few times.
BOOL DrgPostTransferMsg(HWND hwnd, ULONG msg, PDRAGTRANSFER transfer, ULONG flags,
                        ULONG reserved, BOOL fRetry);

// ---- Container drag notifications ------------------------------------------------
// WM_CONTROL codes (high word of mp1) the container control sends its owner
// for drags over it and from it. mp2 of codes 101 to 105 points to a
// CNRDRAGINFO, that of 107 to a CNRDRAGINIT.
#define CN_DRAGAFTER 101u  // over a place between records (ordered views)
#define CN_DRAGLEAVE 102u
#define CN_DRAGOVER 103u
#define CN_DROP 104u
#define CN_DROPHELP 105u
#define CN_INITDRAG 107u   // the user starts dragging from the container
// The record under the pointer, or 0; in CN_DRAGAFTER (and its drop) this
// value names the container's first position rather than a record.
#define CNRDRAG_FIRSTPOSITION ((MINIRECORDCORE*)16)
struct CNRDRAGINFO {
  DRAGINFO* pDragInfo;
  MINIRECORDCORE* pRecord;
};
struct CNRDRAGINIT {
  HWND hwndCnr;
  MINIRECORDCORE* pRecord;  // the record the drag starts on, or 0
  LONG x;                   // the pointer, in the container
  LONG y;
  LONG cx;                  // the pointer's offset in the record
  LONG cy;
};

#endif
