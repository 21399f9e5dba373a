// IDMImage: the styles its forms make, and the image records it fills.
#include <gtest/gtest.h>

#include <iapp.hpp>
#include <idmimage.hpp>
#include <ireslib.hpp>

#include <nexa/drag.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <limits>

namespace {

// A record with every field set to a value no fill writes.
DRAGIMAGE poisoned()
{
  // 0x5555 fits a signed 16-bit field unchanged, so one value can mark the short and the long
  // fields alike.
  DRAGIMAGE record;
  record.cb = 0x5555;
  record.cptl = 0x5555;
  record.hImage = 0x5555;
  record.sizlStretch = SIZEL{0x5555, 0x5555};
  record.fl = 0x5555;
  record.cxOffset = 0x5555;
  record.cyOffset = 0x5555;
  return record;
}

// Starts from the poisoned record, so a field the fill skips still reads 0x5555 instead of passing
// for a written zero. The record size is checked here for each caller.
DRAGIMAGE filled(IDMImage& image, bool useDefault = false, bool stackTop = false)
{
  DRAGIMAGE record = poisoned();
  image.fillDragImage(&record, useDefault, stackTop);
  EXPECT_EQ(record.cb, sizeof(DRAGIMAGE));
  return record;
}

TEST(DragImage, EachFormAddsItsStyle)
{
  const IPointerHandle pointer(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  const IBitmapHandle bitmap(0x1234);
  struct Case {
    const char* name;
    IDMImage image;
    unsigned long style;
  };
  // The flags add up: a pointer (0x01) with a size gets the stretch flag 0x08, giving 0x09. One
  // dimension other than 0 is enough, as ISize(0, 5) shows, while ISize(0, 0) adds nothing. A
  // closed polygon is 0x04 and 0x20, so 0x24.
  const Case cases[] = {
      {"default", IDMImage(), 0},
      {"pointer", IDMImage(pointer, IPoint(), ISize(0, 0), 0), 0x01},
      {"stretched pointer", IDMImage(pointer, IPoint(), ISize(32, 32), 0), 0x09},
      {"transparent pointer", IDMImage(pointer, IPoint(), ISize(), 0x10), 0x11},
      {"bitmap", IDMImage(bitmap, IPoint(), ISize(), 0), 0x02},
      {"stretched bitmap", IDMImage(bitmap, IPoint(), ISize(0, 5), 0), 0x0A},
      {"polygon", IDMImage(16, IPoint(), IDMImage::closedPolygon, 4), 0x24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.image.style(), c.style);
  }
  // Together the six flags fill the six low bits, so no two of them share a bit.
  EXPECT_EQ(IDMImage::pointerImage | IDMImage::bitmapImage | IDMImage::polygonImage |
                IDMImage::stretchImage | IDMImage::transparentImage | IDMImage::closedPolygon,
            0x3Fu);

  IDMImage image(bitmap, IPoint(), ISize(), 0);
  image.setPointer(pointer);
  EXPECT_EQ(image.style(), 0x03u) << "the bitmap's flag stays";
  EXPECT_EQ(filled(image).hImage, pointer.handleValue()) << "the pointer is shown";
  // setStyle replaces the whole word and so drops the pointer flag. The image kept its bitmap
  // handle beside the pointer, and the fill picks that one again.
  image.setStyle(IDMImage::bitmapImage);
  EXPECT_EQ(filled(image).hImage, 0x1234u);
  // These two setters add to the style: 0x02, 0x08 and 0x04 make 0x0E.
  image.setStretchSize(ISize(3, 4)).setPolygonStyle();
  EXPECT_EQ(image.style(), 0x0Eu);
}

TEST(DragImage, ARecordCarriesTheImage)
{
  const IPointerHandle pointer(WinQuerySysPointer(HWND_DESKTOP, SPTR_FILE, FALSE));
  IDMImage image(pointer, IPoint(-7, 9), ISize(40, 30), IDMImage::transparentImage);
  // The record's count has 16 bits, so 0x10003 arrives as 3.
  image.setPointCount(0x10003);
  DRAGIMAGE record = filled(image);
  EXPECT_EQ(record.hImage, pointer.handleValue());
  EXPECT_EQ(record.cptl, 3u) << "the low 16 bits of the count";
  EXPECT_EQ(record.sizlStretch.cx, 40);
  EXPECT_EQ(record.sizlStretch.cy, 30);
  // Pointer 0x01, stretch 0x08 and transparent 0x10.
  EXPECT_EQ(record.fl, 0x19u);
  EXPECT_EQ(record.cxOffset, -7);
  EXPECT_EQ(record.cyOffset, 9);

  // 70000 becomes 4464 and -40000 becomes 25536, so an offset too large for the record can even
  // change its sign.
  image.setOffset(IPoint(70000, -40000));
  record = filled(image);
  EXPECT_EQ(record.cxOffset, SHORT(70000 - 65536)) << "offsets are cut to 16 bits";
  EXPECT_EQ(record.cyOffset, SHORT(-40000 + 65536));

  IDMImage none;
  // A default image still writes its 0 handle over the poison.
  record = filled(none);
  EXPECT_EQ(record.hImage, 0u) << "an image the source operation passes over";
  EXPECT_EQ(record.fl, 0u);

  // A polygon's points travel as their full address.
  static POINTL points[3];
  IDMImage polygon(reinterpret_cast<unsigned long>(points), IPoint(1, 2), 0, 3);
  record = filled(polygon);
  EXPECT_EQ(record.hImage, reinterpret_cast<std::uintptr_t>(points));
  EXPECT_EQ(record.cptl, 3u);
  EXPECT_EQ(record.fl, 0x04u);
}

TEST(DragImage, DefaultAndStackTopRecordsAreIconsAtThePointer)
{
  IPointerHandle pointer(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  // Offset, size and transparency are all set, so the zeros and the bare icon style below can't
  // come from an image that had nothing to say.
  IDMImage image(pointer, IPoint(5, 5), ISize(8, 8), 0x10);
  // Use-default leaves the image handle for the caller, whatever stack-top says.
  for (const bool stackTop : {false, true}) {
    SCOPED_TRACE(stackTop ? "stack top" : "not stack top");
    const DRAGIMAGE record = filled(image, true, stackTop);
    EXPECT_EQ(record.hImage, 0x5555u) << "left for the caller";
    EXPECT_EQ(record.cptl, 0u);
    EXPECT_EQ(record.sizlStretch.cx, 0);
    EXPECT_EQ(record.sizlStretch.cy, 0);
    EXPECT_EQ(record.fl, DRG_ICON);
    EXPECT_EQ(record.cxOffset, 0);
    EXPECT_EQ(record.cyOffset, 0);
  }

  DRAGIMAGE record;
  {
    // The image lives only in this block, so the icon is looked up below after the image is gone.
    IDMImage passing;
    record = filled(passing, false, true);
  }
  const ISystemPointerHandle stacked(ISystemPointerHandle::qarvoIcon);
  EXPECT_EQ(record.hImage, stacked.handleValue());
  EXPECT_EQ(record.fl, DRG_ICON);
  EXPECT_EQ(record.cxOffset, 0);
  POINTERINFO info{};
  EXPECT_TRUE(WinQueryPointerInfo(HPOINTER(record.hImage), &info))
      << "the stacked-items icon outlives the image that filled the record";
}

TEST(DragImage, ResourceImagesAndCopiesHoldCountedHandles)
{
  // The library's icon 200, pinned by a handle of its own while we count.
  const ISystemPointerHandle pinned(ISystemPointerHandle::qarvoIcon);
  // addRef returns the count including the use it has just added, which is taken back at once;
  // less one, that is the count before the call. A returned 4 thus means 3 uses.
  const auto uses = [&] {
    const unsigned long count = IResourceLibrary::addRef(pinned);
    IResourceLibrary::removeRef(pinned);
    return count - 1;
  };
  const unsigned long before = uses();
  {
    const IResourceId icon(200, IApplication::current().qarvoResourceLibrary());
    IDMImage image(icon, IPoint(), ISize(16, 16), 0, true);
    EXPECT_EQ(image.pointer().handleValue(), pinned.handleValue()) << "the shared load";
    EXPECT_EQ(image.style(), 0x09u);
    IDMImage copy(image);
    IDMImage assigned;
    assigned = copy;
    EXPECT_EQ(assigned.pointer().handleValue(), image.pointer().handleValue());
    // The three are the original, its copy and the default image that took the copy by assignment.
    EXPECT_EQ(uses(), before + 3) << "each image holds a use";
  }
  EXPECT_EQ(uses(), before) << "and releases it";
}

}  // namespace
