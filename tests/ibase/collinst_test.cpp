// The collection instances of the library: their element and key types, and
// the exported instances used the way their owners and applications use
// them, through the library's compiled copies.
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include <icnrcoll.hpp>
#include <iddecoll.hpp>
#include <ifdlcoll.hpp>
#include <idmcoll.hpp>
#include <ifrmcoll.hpp>
#include <imnucoll.hpp>
#include <ireslcol.hpp>
#include <iwincoll.hpp>
#include <iwposcol.hpp>

namespace {

// Asks only for the base class, so a set passes whether it is a plain alias or a class derived
// from the operations. A wrong element or key type names another base and stops the build.
template <class Set, class Element, class Key>
constexpr bool isSetOf = std::is_base_of_v<ISortedKeySetOperations<Element, Key>, Set>;
template <class List, class Element>
constexpr bool isListOf = std::is_base_of_v<ILinkedListOperations<Element>, List>;

static_assert(isSetOf<IWindowWindowSet, IWindow*, IWindowHandle>);
static_assert(isListOf<IWindowHandlerList, IHandler*>);
static_assert(isSetOf<IWindowPosBufferRecordSet, IWindowPosBufferRecord*, IWindowHandle>);
// Here the key type is the element pointer itself, unlike the window sets above, which are keyed
// by handle.
static_assert(isSetOf<IDynamicLinkLibraryModuleSet, IDLLModule*, IDLLModule*>);
static_assert(isSetOf<IResourceLibraryBitmapSet, IResourceLibraryBitmapEntry*,
                      IResourceLibraryBitmapEntry*>);
static_assert(isSetOf<IResourceLibraryPointerSet, IResourceLibraryPointerEntry*,
                      IResourceLibraryPointerEntry*>);
static_assert(isListOf<IFrameWindowExtensionList, IFrameExtension*>);
static_assert(isListOf<IDMOperationItemList, IReference<IDMItem>>);
static_assert(isListOf<IMenuHandlerSubmenuList, IMenuHandlerSubmenuRecord*>);
static_assert(isListOf<IFileDialogStringList, IString*>);
static_assert(isSetOf<ICnrCtlContainerSet, ICnrCtl*, ICnrCtl*>);
static_assert(isListOf<ICnrCtlObjectList, ICnrObj*>);
static_assert(isSetOf<IDDEActiveServerSet, IDDEActiveServer*, IDDEActiveServer*>);
static_assert(isSetOf<IDDEClientConversationHotLinkSet, IDDEClientHotLinkEvent*,
                      IDDEClientHotLinkEvent*>);

// Addresses that stand for objects the collections only hold, never reach.
template <class T>
T* objectAt(std::size_t index)
{
  // Each T gets its own static array. Addresses rise with the index, so objectAt(0) sorts before
  // objectAt(1); the index must stay below 16. The pointers may be compared but not dereferenced,
  // since no T lives there.
  static long storage[16];
  return reinterpret_cast<T*>(&storage[index]);
}

TEST(CollectionInstances, ContainerSetWalksACopyWhileTheOriginalChanges)
{
  ICnrCtlContainerSet containers(100);
  // Added out of order, so that the ascending walk expected below can only come from the set's
  // sorting.
  for (std::size_t i : {3u, 1u, 2u, 0u})
    containers.add(objectAt<ICnrCtl>(i));

  // The owners walk a copy while they change the set itself.
  ICnrCtlContainerSet snapshot(containers);
  std::vector<ICnrCtl*> walked;
  ICnrCtlContainerSet::Cursor cursor(snapshot);
  for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext()) {
    walked.push_back(snapshot.elementAt(cursor));
    // A cursor belongs to one collection, so the element found in the copy is located again by key
    // in the original before it is removed there. The walking cursor stays valid because the copy
    // itself never changes.
    ICnrCtlContainerSet::Cursor inOriginal(containers);
    ASSERT_TRUE(containers.locateElementWithKey(snapshot.elementAt(cursor), inOriginal));
    containers.removeAt(inOriginal);
  }
  // Added as 3, 1, 2, 0 and walked as 0, 1, 2, 3.
  EXPECT_EQ(walked, (std::vector<ICnrCtl*>{objectAt<ICnrCtl>(0), objectAt<ICnrCtl>(1),
                                           objectAt<ICnrCtl>(2), objectAt<ICnrCtl>(3)}));
  EXPECT_TRUE(containers.isEmpty());
  EXPECT_EQ(snapshot.numberOfElements(), 4u);
}

TEST(CollectionInstances, ObjectListCopiesAssignsAndReachesByPosition)
{
  ICnrCtlObjectList objects;
  for (std::size_t i = 0; i < 3; ++i)
    objects.addAsLast(objectAt<ICnrObj>(i));
  ICnrCtlObjectList result(objects);
  ICnrCtlObjectList assigned;
  assigned = result;
  // Emptying the source after both the copy and the assignment shows that neither shares its list:
  // each must still hold 3 elements.
  objects.removeAll();
  ASSERT_EQ(assigned.numberOfElements(), 3u);
  // Positions count from 1 and storage indexes from 0, so position 3 must hold objectAt(2).
  for (unsigned long position = 1; position <= 3; ++position)
    EXPECT_EQ(assigned.elementAtPosition(position), objectAt<ICnrObj>(position - 1));
  EXPECT_EQ(result.numberOfElements(), 3u);
}

TEST(CollectionInstances, HotLinkSetRemovesWhatThePredicateChooses)
{
  IDDEClientConversationHotLinkSet hotLinks(3);
  for (std::size_t i = 0; i < 5; ++i)
    hotLinks.add(objectAt<IDDEClientHotLinkEvent>(i));
  // Chooses by address: of the elements 0 to 4, those at 0 and 1 lie below element 2, so two are
  // removed and 2, 3 and 4 stay. The second parameter receives the nullptr given to removeAll and
  // is not used.
  auto beforeThird = [](IDDEClientHotLinkEvent*& link, void*) {
    return link < objectAt<IDDEClientHotLinkEvent>(2);
  };
  EXPECT_EQ(hotLinks.removeAll(beforeThird, nullptr), 2u);
  EXPECT_FALSE(hotLinks.containsElementWithKey(objectAt<IDDEClientHotLinkEvent>(1)));
  EXPECT_TRUE(hotLinks.containsElementWithKey(objectAt<IDDEClientHotLinkEvent>(2)));
}

} // namespace
