// idmrendr.cpp: IDMRenderer, the renderers' types and pairs, and
// IDMSourceRenderer, the source's side of the rendering conversation.
#include <idmrendr.hpp>

#include <iapp.hpp>
#include <idmevent.hpp>
#include <idmintl.hpp>
#include <idmsrcop.hpp>
#include <iexchelp.hpp>

#include <nexa/drag.h>
#include <nexa/kernel.h>
#include <nexa/win.h>

#include <cstring>

namespace {

// Matches item types against a renderer's own and answers a target's requests for the source. A
// request goes to the item's hook first, and the renderer then does the common part. Preparing
// reports the size needed; rendering either copies the contents into the target's shared block or
// posts a completion message, and frees the transfer record afterwards. Ending takes the item out
// of its record and its operation. Discard and print events go to the operation's first item only.
const char* const sourceFile = "idmrendr";

IDMDragIntl::Default<IDMSourceRenderer> defaultRenderers;

}  // namespace

// ---- IDMRenderer ---------------------------------------------------------------------

IDMRenderer::IDMRenderer() : types(IDM::typeAny) {}

IDMRenderer::IDMRenderer(const char* rmfs, const char* types)
    : types(types), rmfs(IDMItem::expandRMFs(rmfs))
{
}

IDMRenderer::~IDMRenderer() = default;

IString IDMRenderer::supportedTypes() const
{
  return types;
}

IString IDMRenderer::supportedRMFs() const
{
  return rmfs;
}

IDMRenderer& IDMRenderer::setSupportedTypes(const char* types)
{
  this->types = types;
  return *this;
}

IDMRenderer& IDMRenderer::setSupportedRMFs(const char* rmfs)
{
  // Stored expanded, so a cross product such as (m1,m2)x(f1,f2) is kept as four single pairs.
  this->rmfs = IDMItem::expandRMFs(rmfs);
  return *this;
}

// Compares by substring: an entry fits when it occurs anywhere in the supported text, and "Any" in
// that text accepts every list, even an empty one. With "Plain Text" supported, the entry "Text"
// is found at 7 and fits.
IBase::Boolean IDMRenderer::supportsTypeOf(const IString& typeList) const
{
  const IString supported = supportedTypes();
  if (supported.indexOf(IDM::typeAny))
    return true;
  // Entries keep their blanks: "Plain Text" fits "Text", not the reverse.
  return IDMDragIntl::anyEntry(typeList,
                               [&](const IString& entry) { return supported.indexOf(entry) != 0; });
}

// ---- IDMSourceRenderer -----------------------------------------------------------------

IDMSourceRenderer::IDMSourceRenderer()
{
  // Expands to seven pairs: three for the library's mechanism, one each for discard and print, and
  // the two single ones. The process format contains this process's id, so the same format built
  // in another process is a different text. The types stay "Any" from the base constructor.
  setSupportedRMFs(IString("(") + IDM::mechanismLibrary + ")x(" + IDMItem::processFormat() + "," +
                   IDM::formatText + "," + IDM::formatSharedMemory + "),(" +
                   IDM::mechanismDiscard + "," + IDM::mechanismPrint + ")x(" +
                   IDM::formatUnknown + "),<" + IDM::mechanismFile + "," + IDM::formatText +
                   ">,<" + IDM::mechanismObject + "," + "DRF_OBJECT" + ">");
}

IDMSourceRenderer::IDMSourceRenderer(const char* rmfs, const char* types)
    : IDMRenderer(rmfs, types)
{
}

IDMSourceRenderer::~IDMSourceRenderer() = default;

IDMSourceRenderer* IDMSourceRenderer::defaultRenderer()
{
  return defaultRenderers.get();
}

void IDMSourceRenderer::setDefaultRenderer(IDMSourceRenderer* renderer)
{
  defaultRenderers.set(renderer);
}

// Weighs the types alone; the mechanism and format are looked at in sourceRender().
IBase::Boolean IDMSourceRenderer::canRender(const IString& types)
{
  return supportsTypeOf(types);
}

IDMSourceRenderer& IDMSourceRenderer::sourceRender(IDMSourceRenderEvent& event)
{
  static const char* const signature = "IDMSourceRenderer::sourceRender(IDMSourceRenderEvent&)";
  const IString mechanism = event.selectedMechanism();
  if (mechanism == IDM::mechanismLibrary) {
    // Checked before the item's hook runs, so a refused request leaves the item untouched.
    if (!event.selectedFormat().indexOf(IDM::formatSharedMemory))
      ITHROWLIBRARYERROR(155, sourceFile, signature, IExceptionHelper::invalidRequest,
                         IException::recoverable);
    // The hook comes before the copy, so contents it sets are the ones copied; its answer is not
    // used.
    event.item()->sourceRender(event);
    const Boolean copied = copyToSharedMemory(event);
    // Freed only now, because copyToSharedMemory() reads the block's address from this record.
    DrgFreeDragtransfer(event.dragTransfer());
    if (!copied)
      event.setResult(0);
  } else if (mechanism == IDM::mechanismFile) {
    event.item()->sourceRender(event);
    // This call also frees the transfer record, so this branch must not free it again.
    informTargetOfCompletion(event);
  } else {
    // Discard and print end here too if they come as render requests; they have sourceDiscard()
    // and sourcePrint().
    ITHROWLIBRARYERROR(156, sourceFile, signature, IExceptionHelper::invalidRequest,
                       IException::recoverable);
  }
  return *this;
}

IDMSourceRenderer& IDMSourceRenderer::sourcePrepare(IDMSourceRenderEvent& event)
{
  // The item prepares first, since that may change the contents whose size is reported next.
  event.item()->sourcePrepare(event);
  setTransferSize(event);
  return *this;
}

IDMSourceRenderer& IDMSourceRenderer::sourceEnd(IDMSourceEndEvent& event)
{
  // An id that names no live item of ours leaves nothing to end.
  IDMItem::Handle item = event.item();
  if (!item)
    return *this;
  item->sourceEnd(event);
  // With the id cleared the record is no longer the item's own: later changes are not written to
  // it, and a lookup by that id finds nothing.
  if (DRAGITEM* record = item->dragItem())
    record->ulItemID = 0;
  // The local handle keeps the item, and through it the operation, alive while the list drops its
  // own handle.
  if (IDMSourceOperation* operation = item->sourceOperation())
    operation->removeItem(item);
  return *this;
}

IDMSourceRenderer& IDMSourceRenderer::sourceDiscard(IDMSourceDiscardEvent& event)
{
  // An operation without items makes item(1) raise error 161.
  if (IDMSourceOperation::Handle operation = event.sourceOperation())
    operation->item(1)->sourceDiscard(event);
  return *this;
}

IDMSourceRenderer& IDMSourceRenderer::sourcePrint(IDMSourcePrintEvent& event)
{
  if (IDMSourceOperation::Handle operation = event.sourceOperation())
    operation->item(1)->sourcePrint(event);
  return *this;
}

IDMSourceRenderer& IDMSourceRenderer::informTargetOfCompletion(IDMSourceRenderEvent& event)
{
  static const char* const signature =
      "IDMSourceRenderer::informTargetOfCompletion(IDMSourceRenderEvent&)";
  DRAGTRANSFER* record = event.dragTransfer();
  if (!record)
    ITHROWLIBRARYERROR(159, sourceFile, signature, IExceptionHelper::invalidRequest,
                       IException::recoverable);
  if (!DrgPostTransferMsg(event.targetWindowHandle(), DM_RENDERCOMPLETE, record,
                          event.completionFlags(), 0, static_cast<BOOL>(event.retry())))
    ITHROWGUIERROR("DrgPostTransferMsg", sourceFile, signature, IExceptionHelper::accessError,
                   IException::recoverable);
  // Freed after the post, which still needs the record.
  DrgFreeDragtransfer(record);
  return *this;
}

IBase::Boolean IDMSourceRenderer::copyToSharedMemory(IDMSourceRenderEvent& event)
{
  // The address comes from the target: write only into a block of ours
  // that we may write, that takes the contents and the zero byte, and that
  // the target's process holds too (a peer may not have us write into a
  // block of ours it cannot reach itself).
  void* block = reinterpret_cast<void*>(event.dragTransfer()->ulTargetInfo);
  // Taken once, so that the length checked below is the length copied.
  const IString contents = event.item()->contents();
  PID target = 0;
  TID thread = 0;
  if (!WinQueryWindowProcess(event.targetWindowHandle(), &target, &thread))
    return false;
  ULONG size = 0;
  ULONG access = 0;
  ULONG targetAccess = 0;
  // The extra byte is for the terminator: contents of 3 characters need a block of at least 4.
  if (DosQueryMem(block, &size, &access) != NO_ERROR || !(access & PAG_WRITE) ||
      size < contents.length() + 1UL ||
      DosQueryMemAccess(block, target, &targetAccess) != NO_ERROR || !targetAccess)
    return false;
  // Copies by length, so zero bytes inside the contents do not cut them short.
  std::memcpy(block, static_cast<const char*>(contents), contents.length());
  static_cast<char*>(block)[contents.length()] = '\0';
  // A block given inside one process adds no access: releasing ours would
  // free it before the target reads it.
  if (target != IApplication::currentId().handleValue())
    DosFreeMem(block);
  return true;
}

IBase::Boolean IDMSourceRenderer::setTransferSize(IDMSourceRenderEvent& event)
{
  // Adds the terminator that copyToSharedMemory() writes, so a contents size of 3 is reported as
  // 4; reporting less would make its size check fail.
  event.setTargetInfo(event.item()->contentsSize() + 1);
  return true;
}
