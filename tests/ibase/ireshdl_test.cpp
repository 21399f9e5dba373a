// Bitmap and pointer handles shared by use count.
#include <gtest/gtest.h>

#include <iapp.hpp>
#include <iexcept.hpp>
#include <ireshdl.hpp>
#include <ireslib.hpp>

#include <nexa/gpi.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <string>

namespace {

// The present use count of a recorded handle (0: not recorded).
template <class Handle>
unsigned long uses(const Handle& handle)
{
  // addRef answers the new count, or 0 for a handle that is not recorded. With two holders it
  // answers 3, the extra use is taken back, and the result is 2. An unrecorded handle gained no
  // use, so nothing may be removed.
  unsigned long count = IResourceLibrary::addRef(handle);
  if (count)
    IResourceLibrary::removeRef(handle);
  return count ? count - 1 : 0;
}

size_t callsNamed(const std::vector<nexa::sim::LoggedCall>& log, const char* name)
{
  size_t count = 0;
  for (const auto& call : log)
    count += call.name == name;
  return count;
}

class Handles : public ::testing::Test {
protected:
  IResourceLibrary& library = IApplication::current().userResourceLibrary();

  void TearDown() override
  {
    // Nothing is left once the handle objects are gone.
    EXPECT_EQ(nexa::sim::liveBitmapCount(), 0u);
    EXPECT_EQ(nexa::sim::livePointerCount(), 0u);
    // These checks also follow the failed loads, so a load that breaks off halfway must release
    // its memory space and its unfinished bitmap as well.
    EXPECT_EQ(nexa::sim::liveMemorySpaceCount(), 0u);
  }
};

TEST_F(Handles, SharedBitmapsLoadOncePerIdAndSize)
{
  nexa::sim::startCallLog();
  {
    IBitmapHandle first = library.loadBitmap(20, true);
    IBitmapHandle second = library.loadBitmap(20, true);
    EXPECT_EQ(first.handleValue(), second.handleValue());
    EXPECT_EQ(uses(first), 2u);
    // The requested size is part of what identifies a shared image, so the same id at another size
    // is loaded and counted separately.
    IBitmapHandle larger = library.loadBitmap(20, ISize(4, 4), true);
    EXPECT_NE(larger.handleValue(), first.handleValue());
    EXPECT_EQ(nexa::sim::bitmapPixels(larger.handleValue())->cx, 4u);
    EXPECT_EQ(nexa::sim::liveBitmapCount(), 2u);
    IBitmapHandle copy(first);
    EXPECT_EQ(uses(first), 3u);
    // Assignment moves one use from the old image to the new one: first falls from 3 to 2 and
    // larger rises from 1 to 2.
    copy = larger;
    EXPECT_EQ(uses(first), 2u);
    EXPECT_EQ(uses(larger), 2u);
    // Self-assignment must leave the count as it is, and must not let the image go before taking
    // it up again.
    copy = copy;
    EXPECT_EQ(uses(larger), 2u);
  }
  auto log = nexa::sim::stopCallLog();
  // Three requests were made, but the second found the recorded image, so only two reached the
  // system.
  EXPECT_EQ(callsNamed(log, "GpiLoadBitmap"), 2u);
  EXPECT_EQ(callsNamed(log, "GpiDeleteBitmap"), 4u);  // two loaded images, two shared copies
}

TEST_F(Handles, UnsharedAndRawHandlesAreNotCounted)
{
  HBITMAP raw = 0;
  {
    IBitmapHandle unshared = library.loadBitmap(20, false);
    raw = unshared.handleValue();
    // Copying an uncounted handle copies just the value and does not start a count.
    IBitmapHandle copy(unshared);
    EXPECT_EQ(uses(copy), 0u);
  }
  EXPECT_EQ(nexa::sim::liveBitmapCount(), 1u);  // the library never deletes it
  // The test owns the unshared bitmap and deletes it here, or the check in TearDown would find it
  // still alive.
  EXPECT_TRUE(GpiDeleteBitmap(raw));
  // The value was never recorded by the library, so adding and removing a use both answer 0 and
  // change nothing.
  IBitmapHandle made(0x1234);
  EXPECT_EQ(IResourceLibrary::addRef(made), 0u);
  EXPECT_EQ(IResourceLibrary::removeRef(made), 0u);
  IPointerHandle pointer(0x5678);
  EXPECT_EQ(IResourceLibrary::removeRef(pointer), 0u);
}

TEST_F(Handles, FailedLoadsNameTheCallAndKeepNothing)
{
  // Without an injected call, the failure comes from the id, 999, which cannot be loaded. The
  // other cases use an id that loads and break one later step each.
  struct Case {
    const char* injected;
    unsigned long id;
    const char* text;
  } cases[] = {{nullptr, 999, "GpiLoadBitmapId: 999 "},
               {"DevOpenDC", 20, "DevOpenDCId: 20 "},
               {"GpiCreateBitmap", 20, "GpiCreateBitmapId: 20 "},
               {"GpiWCBitBlt", 20, "GpiWCBitBltId: 20 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.injected)
      nexa::sim::failNextCall(c.injected, 0, 0x1007);
    try {
      // Several cases ask for id 20 as a shared bitmap. Had a failed load stayed recorded, the
      // next case would find it and raise nothing.
      library.loadBitmap(c.id, true);
      ADD_FAILURE() << "nothing raised";
    } catch (const IAccessError& error) {
      // Searching backwards from position 0 can match only at the start, so this is a test for the
      // prefix.
      EXPECT_EQ(std::string(error.text()).rfind(c.text, 0), 0u) << error.text();
    }
  }
}

TEST_F(Handles, SharedIconsLoadOnce)
{
  nexa::sim::startCallLog();
  {
    IPointerHandle first = library.loadIcon(30, true);
    // Icons and pointers share one record, so the same id asked for through the other method gives
    // the same handle without a second load.
    IPointerHandle second = library.loadPointer(30, true);
    EXPECT_EQ(first.handleValue(), second.handleValue());
    EXPECT_EQ(uses(first), 2u);
    EXPECT_EQ(nexa::sim::livePointerCount(), 1u);
  }
  auto log = nexa::sim::stopCallLog();
  EXPECT_EQ(callsNamed(log, "WinLoadPointer"), 1u);
  EXPECT_EQ(callsNamed(log, "WinDestroyPointer"), 1u);
  try {
    library.loadIcon(31, true);
    ADD_FAILURE() << "nothing raised";
  } catch (const IAccessError& error) {
    EXPECT_EQ(std::string(error.text()).rfind("WinLoadPointer(IResourceId:31)", 0), 0u);
  }
}

TEST_F(Handles, SystemPointersWithAndWithoutACopy)
{
  {
    // Without a copy, the object holds the system's own pointer. It is not counted, and the object
    // must not destroy it.
    ISystemPointerHandle shared(ISystemPointerHandle::arrow);
    EXPECT_EQ(shared.handleValue(), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    EXPECT_EQ(uses(shared), 0u);
    EXPECT_EQ(nexa::sim::livePointerCount(), 0u);
    // With a copy, the object owns a new pointer that is counted once and is destroyed with its
    // last holder.
    ISystemPointerHandle copy(ISystemPointerHandle::questionIcon, true);
    EXPECT_NE(copy.handleValue(), WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONQUESTION, FALSE));
    EXPECT_EQ(uses(copy), 1u);
    EXPECT_EQ(nexa::sim::livePointerCount(), 1u);
  }
  EXPECT_EQ(nexa::sim::livePointerCount(), 0u);
}

TEST_F(Handles, TheLibrarysIconIsLoadedOnceAndShared)
{
  nexa::sim::startCallLog();
  {
    ISystemPointerHandle first(ISystemPointerHandle::qarvoIcon);
    // Asking for a copy makes no difference for this icon: both objects hold the one loaded image,
    // and the count is 2.
    ISystemPointerHandle second(ISystemPointerHandle::qarvoIcon, true);
    EXPECT_EQ(first.handleValue(), second.handleValue());
    EXPECT_EQ(uses(first), 2u);
    auto image = nexa::sim::pointerPixels(first.handleValue());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->cx, 16u);
  }
  EXPECT_EQ(callsNamed(nexa::sim::stopCallLog(), "WinLoadPointer"), 1u);
}

TEST_F(Handles, SystemBitmapsAreCopiesHeldByTheirObject)
{
  {
    ISystemBitmapHandle first(ISystemBitmapHandle::checkBoxes);
    ISystemBitmapHandle second(ISystemBitmapHandle::checkBoxes);
    EXPECT_NE(first.handleValue(), second.handleValue());  // one copy per object
    EXPECT_EQ(uses(first), 1u);
    EXPECT_EQ(nexa::sim::liveBitmapCount(), 2u);
    // The copy made through the base type joins the count of the same bitmap; only constructing by
    // identifier makes a new one.
    IBitmapHandle shared = first;
    EXPECT_EQ(uses(first), 2u);
  }
  EXPECT_THROW(ISystemBitmapHandle(static_cast<ISystemBitmapHandle::Identifier>(40)), IAccessError);
}

}  // namespace
