// IDMSourceOperation: starting a drag and finding it again from its
// drag information.
#include <idmsrcop.hpp>

#include <ictlevt.hpp>
#include <idmevent.hpp>
#include <idmimage.hpp>
#include <idmintl.hpp>
#include <idmitem.hpp>
#include <iexchelp.hpp>
#include <ireshdl.hpp>
#include <iwindow.hpp>

#include <nexa/drag.h>
#include <nexa/gpi.h>
#include <nexa/win.h>

#include <vector>

namespace {

// Records of the stacked image (mode 0): three images, then the
// stacked-items icon on top.
constexpr unsigned long stackedRecords = 4;
constexpr unsigned char stackMode = 0;
constexpr unsigned char imagePerItemMode = 1;

using IDMDragIntl::low16;

}  // namespace

IDMSourceOperation::IDMSourceOperation(IDMSourceBeginEvent& event, unsigned char imageMode)
    : IDMOperation(event), mode(imageMode)
{
  if (event.id() == WM_BEGINDRAG)
    setSourceWindowHandle(event.handle());
  else if (IWindow* control = IControlEvent(event).controlWindow())
    setSourceWindowHandle(control->handle());
}

IDMSourceOperation::~IDMSourceOperation()
{
  if (dragInfo())
    DrgFreeDraginfo(dragInfo());
}

unsigned char IDMSourceOperation::imageMode() const
{
  return mode;
}

IPoint IDMSourceOperation::offset() const
{
  return pointerOffset;
}

IDMSourceOperation& IDMSourceOperation::setImageMode(unsigned char imageMode)
{
  mode = imageMode;
  return *this;
}

IDMSourceOperation& IDMSourceOperation::setOffset(const IPoint& offset)
{
  pointerOffset = offset;
  return *this;
}

IPoint IDMSourceOperation::imageOffset() const
{
  return stackOffset;
}

void IDMSourceOperation::begin()
{
  const unsigned long count = numberOfItems();
  if (count == 0)
    return;
  // Whoever began the drag may hold the operation only through its items,
  // which a cancel removes: keep it alive to the end of the drag.
  addRef();
  Handle self(this);

  DRAGINFO* info = DrgAllocDraginfo(count);
  if (!info)
    ITHROWGUIERROR("DrgAllocDraginfo", "idmsrcop", "IDMSourceOperation::begin()",
                   IExceptionHelper::accessError, IException::recoverable);
  info->hwndSource = sourceWindowHandle();
  setDragInfo(info);

  // Room for the records the mode makes, and always for the one default
  // record made when no item gave an image.
  unsigned long room = 1;
  if (mode == stackMode)
    room = stackedRecords;
  else if (mode == imagePerItemMode)
    room = count;
  std::vector<DRAGIMAGE> images(room);
  unsigned long imageCount = 0;
  Boolean stackComplete = mode != stackMode && mode != imagePerItemMode;

  for (unsigned long index = 0; index < count; ++index) {
    IDMItem::Handle item = this->item(static_cast<unsigned int>(index + 1));
    DRAGITEM record{};
    item->fillDragItem(&record);
    if (!DrgSetDragitem(info, &record, sizeof record, index))
      ITHROWGUIERROR("DrgSetDragitem", "idmsrcop", "IDMSourceOperation::begin()",
                     IExceptionHelper::accessError, IException::recoverable);
    DRAGITEM* attached = DrgQueryDragitemPtr(info, index);
    if (!attached)
      ITHROWGUIERROR("DrgQueryDragitemPtr", "idmsrcop", "IDMSourceOperation::begin()",
                     IExceptionHelper::accessError, IException::recoverable);
    item->setDragItem(attached);
    if (stackComplete)
      continue;

    IDMImage& image = item->image();
    DRAGIMAGE& next = images[imageCount];
    if (mode == stackMode && imageCount == stackedRecords - 1) {
      image.fillDragImage(&next, false, true);
      next.cxOffset = low16(stackOffset.x());
      next.cyOffset = low16(stackOffset.y());
      ++imageCount;
      stackComplete = true;
      continue;
    }
    image.fillDragImage(&next, false, false);
    if (next.hImage == 0)
      continue;  // an item without an image
    ++imageCount;
    if (image.offset() == IPoint(0, 0)) {
      next.cxOffset = low16(stackOffset.x());
      next.cyOffset = low16(stackOffset.y());
      storeImageOffset(&image);
    }
    if (imageCount == images.size())
      stackComplete = true;
  }

  if (imageCount == 0) {
    IDMImage().fillDragImage(&images[0], true, false);
    ISystemPointerHandle pointer(count > 1 ? ISystemPointerHandle::multipleFiles
                                           : ISystemPointerHandle::file);
    images[0].hImage = pointer.handleValue();
    imageCount = 1;
  }

  // Nobody else deletes the string handles of a drag that ended without a
  // drop; they go before the items that hold them in their records. A drag
  // that an error ended (a window of this thread failed while it ran) ends
  // the same way: no conversation of its items can follow. A target whose
  // drop failed may have ended some conversations already (their items are
  // gone), so what is still there goes.
  const auto endWithoutDrop = [&] {
    DrgDeleteDraginfoStrHandles(info);
    IDMDragIntl::removeItems(*this);
  };
  HWND target = 0;
  try {
    target = DrgDrag(info->hwndSource, info, images.data(), imageCount, VK_ENDDRAG,
                     IDM::dragOption ? 0x80000000u : 0);
  } catch (...) {
    endWithoutDrop();
    throw;
  }
  if (target == 0)
    endWithoutDrop();
}

IDMSourceOperation::Handle IDMSourceOperation::operationFrom(DRAGINFO* info)
{
  if (!DrgAccessDraginfo(info))
    ITHROWGUIERROR("DrgAccessDraginfo", "idmsrcop",
                   "IDMSourceOperation::operationFrom(DRAGINFO*)",
                   IExceptionHelper::accessError, IException::recoverable);
  IDMDragIntl::DragInfoAccess access(info);
  for (unsigned long index = 0; index < info->cditem; ++index) {
    DRAGITEM* record = DrgQueryDragitemPtr(info, index);
    if (!record || record->ulItemID == 0)
      continue;
    if (const IDMItem::Handle item = IDMItem::sourceItemOf(record)) {
      if (IDMSourceOperation* operation = item->sourceOperation())
        return IDMDragIntl::counted(operation);
    }
  }
  return Handle();
}

IDMSourceOperation& IDMSourceOperation::storeImageOffset(IDMImage* image)
{
  const ISize stretch = image->stretchSize();
  IPoint half;
  if (image->style() & IDMImage::pointerImage) {
    const IPointerHandle pointer = image->pointer();
    if (pointer.handleValue() == 0)
      return *this;
    POINTERINFO information{};
    if (!WinQueryPointerInfo(pointer.handleValue(), &information))
      ITHROWGUIERROR("WinQueryPointerInfo", "idmsrcop",
                     "IDMSourceOperation::storeImageOffset(IDMImage*)",
                     IExceptionHelper::accessError, IException::recoverable);
    const LONG across = WinQuerySysValue(HWND_DESKTOP,
                                         information.fPointer ? SV_CXPOINTER : SV_CXICON);
    const LONG up = WinQuerySysValue(HWND_DESKTOP,
                                     information.fPointer ? SV_CYPOINTER : SV_CYICON);
    if (across == 0 || up == 0)
      ITHROWGUIERROR("WinQuerySysValue", "idmsrcop",
                     "IDMSourceOperation::storeImageOffset(IDMImage*)",
                     IExceptionHelper::accessError, IException::recoverable);
    // Halves of unsigned sums, as the window system computes them.
    half = IPoint(static_cast<std::uint32_t>(stretch.width() + across) / 2,
                  static_cast<std::uint32_t>(stretch.height() + up) / 2);
  } else {
    const IBitmapHandle bitmap = image->bitmap();
    if (bitmap.handleValue() == 0)
      return *this;
    SIZEL size{};
    if (!GpiQueryBitmapDimension(bitmap.handleValue(), &size))
      ITHROWGUIERROR("GpiQueryBitmapDimension", "idmsrcop",
                     "IDMSourceOperation::storeImageOffset(IDMImage*)",
                     IExceptionHelper::accessError, IException::recoverable);
    half = IPoint((stretch.width() + size.cx) / 2, (stretch.height() + size.cy) / 2);
  }
  stackOffset += half;
  return *this;
}
