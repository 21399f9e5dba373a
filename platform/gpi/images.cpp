#include "gpi/images.hpp"

#include "kernel/modules.hpp"
#include "win/winstate.hpp"

#include <nexa/win.h>

#include <cstddef>

namespace nexa::gpi {

ImageStore& store()
{
  static ImageStore* images = new ImageStore;
  return *images;
}

bool imageFromResource(HMODULE module, ULONG type, ULONG id, Image& image)
{
  APIRET rc = NO_ERROR;
  auto resource = detail::findResource(module, type, id, &rc);
  if (!resource) {
    win::fail(PMERR_RESOURCE_NOT_FOUND);
    return false;
  }
  constexpr std::size_t header = offsetof(NEXA_IMAGE, pixels);
  auto* record = static_cast<const NEXA_IMAGE*>(resource->data);
  // The compiler writes these records; a hand-made table may still lie about
  // its size, so nothing is read beyond what the record says it holds.
  if (resource->size < header || record->cx == 0 || record->cy == 0 || record->cx > kMaxImageSide ||
      record->cy > kMaxImageSide ||
      resource->size < header + std::size_t(record->cx) * record->cy * sizeof(ULONG)) {
    win::fail(PMERR_INVALID_RESOURCE);
    return false;
  }
  image.cx = record->cx;
  image.cy = record->cy;
  image.xHotspot = record->xHotspot;
  image.yHotspot = record->yHotspot;
  image.monochrome = (record->flags & NEXA_IMAGE_MONOCHROME) != 0;
  image.icon = (record->flags & NEXA_IMAGE_ICON) != 0;
  image.pixels.assign(record->pixels, record->pixels + std::size_t(record->cx) * record->cy);
  return true;
}

Image systemImage(ULONG number, bool pointer)
{
  Image image;
  image.cx = image.cy = pointer ? 32 : 16;
  image.pixels.resize(image.cx * image.cy);
  if (pointer && drawSystemPointer(number, image)) {
    image.yHotspot = static_cast<LONG>(image.cy) - 1;  // arrows point from the top-left
    return image;
  }
  // A frame in a colour made from the number around a white field, so that
  // two system images can be told apart in a picture.
  ULONG colour = (number * 0x3A5F17u) & 0xFFFFFFu;
  for (ULONG y = 0; y < image.cy; ++y)
    for (ULONG x = 0; x < image.cx; ++x) {
      bool edge = x == 0 || y == 0 || x + 1 == image.cx || y + 1 == image.cy;
      image.pixels[y * image.cx + x] = (edge ? colour : 0xFFFFFFu) | (pointer ? 0xFF000000u : 0);
    }
  if (pointer)
    image.yHotspot = static_cast<LONG>(image.cy) - 1;  // arrows point from the top-left
  return image;
}

}  // namespace nexa::gpi
