// idmimage.hpp: IDMImage, the image the window system draws under the
// pointer for one dragged item: a pointer (icon), a bitmap or a polygon,
// optionally stretched and offset from the pointer.
//
// Every drag item owns one, made on first use and shared with the item's
// copies; the source operation turns the items' images into the window
// system's image records when the drag begins (fillDragImage).
#ifndef IDMIMAGE_HPP
#define IDMIMAGE_HPP

#include <ibase.hpp>
#include <ipoint.hpp>
#include <ireshdl.hpp>

struct DRAGIMAGE;
class IResourceId;

class IDMImage : public IVBase {
public:
  // The style flags: the window system's image flags.
  static const unsigned long pointerImage;      // 0x01: the image is the pointer (icon)
  static const unsigned long bitmapImage;       // 0x02: the image is the bitmap
  static const unsigned long polygonImage;      // 0x04: a polygon of the points
  static const unsigned long stretchImage;      // 0x08: stretched to the stretch size
  static const unsigned long transparentImage;  // 0x10: drawn transparently
  static const unsigned long closedPolygon;     // 0x20: the polygon is closed

  // No pointer, no bitmap, no points, offset and stretch size (0, 0),
  // style 0.
  IDMImage();
  // The pointer; style = the given style with pointerImage added, and
  // stretchImage when the stretch size is not (0, 0).
  IDMImage(const IPointerHandle& pointer, const IPoint& offset, const ISize& stretchSize,
           unsigned long style);
  // The same with the bitmap and bitmapImage.
  IDMImage(const IBitmapHandle& bitmap, const IPoint& offset, const ISize& stretchSize,
           unsigned long style);
  // The icon (isPointer) or bitmap of a resource, loaded from its resource
  // library, then as the pointer or bitmap form.
  IDMImage(const IResourceId& resource, const IPoint& offset, const ISize& stretchSize,
           unsigned long style, Boolean isPointer);
  // A polygon: the application's array of points (its address, passed to
  // the window system unchanged) and their number; style with
  // polygonImage added.
  IDMImage(unsigned long points, const IPoint& offset, unsigned long style,
           unsigned long numberOfPoints);
  IDMImage(const IDMImage& other) = default;
  IDMImage& operator=(const IDMImage& other) = default;
  ~IDMImage() override;

  // Replace the handle and add pointerImage or bitmapImage to the style
  // (the other kind's flag stays).
  IDMImage& setPointer(const IPointerHandle& pointer);
  IDMImage& setBitmap(const IBitmapHandle& bitmap);
  // Replaces the size and adds stretchImage.
  IDMImage& setStretchSize(const ISize& size);
  // Adds polygonImage.
  IDMImage& setPolygonStyle();

  IPointerHandle pointer() const;
  IBitmapHandle bitmap() const;
  unsigned long points() const;
  unsigned long pointCount() const;
  IDMImage& setPointCount(unsigned long count);
  IPoint offset() const;
  IDMImage& setOffset(const IPoint& offset);
  ISize stretchSize() const;
  unsigned long style() const;
  IDMImage& setStyle(unsigned long style);  // replaces the whole style

  // Writes one image record. useDefault: an icon record without offsets
  // whose image handle the caller fills, whatever stackTop says; else
  // stackTop: the library's stacked-items icon; otherwise this image (the pointer when the style
  // has pointerImage, else the bitmap when it has bitmapImage, else the
  // points).
  IDMImage& fillDragImage(DRAGIMAGE* record, Boolean useDefault = false,
                          Boolean stackTop = false);

private:
  IPointerHandle imagePointer;
  IBitmapHandle imageBitmap;
  unsigned long imagePoints = 0;
  IPoint imageOffset;
  ISize imageStretch;
  unsigned long imageStyle = 0;
  unsigned long imagePointCount = 0;
};

#endif
