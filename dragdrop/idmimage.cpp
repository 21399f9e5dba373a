// idmimage.cpp: IDMImage.
#include "idmimage.hpp"

#include <idmintl.hpp>
#include <ireslib.hpp>

#include <nexa/drag.h>

// Holds one drag picture as a few fields plus a style word whose flags say which field counts, and
// turns it into a DRAGIMAGE record. The constructors and the handle setters add the matching flag
// whenever they store a handle, and among the setters only setStyle can take a flag away, because
// it replaces the whole word. fillDragImage reads the fields at the time it is called, so changes
// made after it do not reach a record already written.
const unsigned long IDMImage::pointerImage = DRG_ICON;
const unsigned long IDMImage::bitmapImage = DRG_BITMAP;
const unsigned long IDMImage::polygonImage = DRG_POLYGON;
const unsigned long IDMImage::stretchImage = DRG_STRETCH;
const unsigned long IDMImage::transparentImage = DRG_TRANSPARENT;
const unsigned long IDMImage::closedPolygon = DRG_CLOSED;

namespace {

unsigned long withStretch(unsigned long style, const ISize& stretchSize)
{
  // A size of (0, 0) stands for no stretching, but a stretch flag already in the given style is
  // kept. Style 0x02 with size (32, 32) becomes 0x0A; with (0, 0) it stays 0x02.
  return stretchSize == ISize(0, 0) ? style : style | IDMImage::stretchImage;
}

using IDMDragIntl::low16;

// The stacked-items icon in every stack-top record. The drag draws it after
// the record is made, so one handle holds it for the life of the process.
unsigned long stackedItemsIcon()
{
  static const auto* icon = new ISystemPointerHandle(ISystemPointerHandle::qarvoIcon);
  return icon->handleValue();
}

}  // namespace

IDMImage::IDMImage() = default;

IDMImage::IDMImage(const IPointerHandle& pointer, const IPoint& offset, const ISize& stretchSize,
                   unsigned long style)
  : imagePointer(pointer),
    imageOffset(offset),
    imageStretch(stretchSize),
    imageStyle(withStretch(style | pointerImage, stretchSize))
{
}

IDMImage::IDMImage(const IBitmapHandle& bitmap, const IPoint& offset, const ISize& stretchSize,
                   unsigned long style)
  : imageBitmap(bitmap),
    imageOffset(offset),
    imageStretch(stretchSize),
    imageStyle(withStretch(style | bitmapImage, stretchSize))
{
}

IDMImage::IDMImage(const IResourceId& resource, const IPoint& offset, const ISize& stretchSize,
                   unsigned long style, Boolean isPointer)
  : imageOffset(offset), imageStretch(stretchSize)
{
  // Only the handle of the chosen kind is loaded. The flag must match it, because fillDragImage
  // goes by the style and not by which handle is filled.
  if (isPointer) {
    imagePointer = resource.resourceLibrary().loadIcon(resource.id(), true);
    imageStyle = withStretch(style | pointerImage, stretchSize);
  } else {
    imageBitmap = resource.resourceLibrary().loadBitmap(resource.id(), true);
    imageStyle = withStretch(style | bitmapImage, stretchSize);
  }
}

// The points are held as a plain number and not copied, so the array must still exist when the
// record is used.
IDMImage::IDMImage(unsigned long points, const IPoint& offset, unsigned long style,
                   unsigned long numberOfPoints)
  : imagePoints(points),
    imageOffset(offset),
    imageStyle(style | polygonImage),
    imagePointCount(numberOfPoints)
{
}

IDMImage::~IDMImage() = default;

IDMImage& IDMImage::setPointer(const IPointerHandle& pointer)
{
  imagePointer = pointer;
  // The flag joins those already set: a bitmap image of style 0x02 becomes 0x03, and fillDragImage
  // then takes the pointer because it tests that flag first.
  imageStyle |= pointerImage;
  return *this;
}

IDMImage& IDMImage::setBitmap(const IBitmapHandle& bitmap)
{
  imageBitmap = bitmap;
  imageStyle |= bitmapImage;
  return *this;
}

IDMImage& IDMImage::setStretchSize(const ISize& size)
{
  imageStretch = size;
  imageStyle |= stretchImage;
  return *this;
}

IDMImage& IDMImage::setPolygonStyle()
{
  imageStyle |= polygonImage;
  return *this;
}

IPointerHandle IDMImage::pointer() const
{
  return imagePointer;
}

IBitmapHandle IDMImage::bitmap() const
{
  return imageBitmap;
}

unsigned long IDMImage::points() const
{
  return imagePoints;
}

unsigned long IDMImage::pointCount() const
{
  return imagePointCount;
}

IDMImage& IDMImage::setPointCount(unsigned long count)
{
  imagePointCount = count;
  return *this;
}

IPoint IDMImage::offset() const
{
  return imageOffset;
}

IDMImage& IDMImage::setOffset(const IPoint& offset)
{
  imageOffset = offset;
  return *this;
}

ISize IDMImage::stretchSize() const
{
  return imageStretch;
}

unsigned long IDMImage::style() const
{
  return imageStyle;
}

IDMImage& IDMImage::setStyle(unsigned long style)
{
  imageStyle = style;
  return *this;
}

IDMImage& IDMImage::fillDragImage(DRAGIMAGE* record, Boolean useDefault, Boolean stackTop)
{
  record->cb = sizeof(DRAGIMAGE);
  if (useDefault || stackTop) {
    // An icon at the pointer. A default record's icon is the caller's to put
    // in, even when it is the top of the stack.
    if (!useDefault)
      record->hImage = stackedItemsIcon();
    // None of this object's own offset, stretch or style goes into the record here, so the plain
    // icon is drawn without them.
    record->cptl = 0;
    record->sizlStretch = SIZEL{0, 0};
    record->fl = DRG_ICON;
    record->cxOffset = 0;
    record->cyOffset = 0;
    return *this;
  }
  // The record's count has 16 bits, so larger counts are cut: 5 stays 5, and 65541 also becomes 5.
  record->cptl = static_cast<USHORT>(imagePointCount & 0xFFFF);
  record->sizlStretch = SIZEL{static_cast<LONG>(imageStretch.width()),
                              static_cast<LONG>(imageStretch.height())};
  record->fl = static_cast<ULONG>(imageStyle);
  record->cxOffset = low16(imageOffset.x());
  record->cyOffset = low16(imageOffset.y());
  if (imageStyle & pointerImage)
    record->hImage = imagePointer.handleValue();
  else if (imageStyle & bitmapImage)
    record->hImage = imageBitmap.handleValue();
  else
    record->hImage = static_cast<std::uintptr_t>(imagePoints);
  return *this;
}
