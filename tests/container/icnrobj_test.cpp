// Container objects: their records, the derived flag, the hidden
// container, and deletion of an object with its descendants.
#include "cnrfix.hpp"

#include <cstdint>

using namespace cnrfix;

namespace {

// Reads flags() in a member initialiser, when the ICnrObj part is complete but the constructor's
// body has not run. The payload makes the class larger than a plain ICnrObj.
class Bigger : public ICnrObj {
public:
  Bigger() : flagsAtConstruction(flags()) {}
  std::uint32_t flagsAtConstruction;
  double payload[4] = {1, 2, 3, 4};
};

class ObjectTest : public ContainerTest {};

TEST_F(ObjectTest, RecordsHoldTheObjectAlignedAfterTheirHeader)
{
  // One allocation holds both parts: the record comes first and the object starts headerSize()
  // bytes after it. As that size is a multiple of the strictest fundamental alignment, an aligned
  // record gives an aligned object, and objectOf finds the object from the record alone.
  auto* object = new ICnrObj(IString("text"), IPointerHandle(7));
  MINIRECORDCORE* record = object->record();
  EXPECT_EQ(record->cb, ICnrCtl::headerSize());
  EXPECT_EQ(ICnrCtl::headerSize() % alignof(std::max_align_t), 0u);
  EXPECT_EQ(reinterpret_cast<char*>(object) - reinterpret_cast<char*>(record),
            static_cast<std::ptrdiff_t>(ICnrCtl::headerSize()));
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(object) % alignof(std::max_align_t), 0u);
  EXPECT_EQ(ICnrObj::objectOf(record), object);
  EXPECT_STREQ(record->pszIcon, "text") << "the window system reads the text in place";
  EXPECT_EQ(record->hptrIcon, 7u);
  EXPECT_EQ(record->flRecordAttr, CRA_RECORDREADONLY | CRA_DROPONABLE);
  EXPECT_EQ(object->flags(), ICnrObj::initialised);
  EXPECT_EQ(object->containerCount(), 0u);
  EXPECT_EQ(nexa::sim::liveContainerRecordCount(), recordsBefore + 1);
  delete object;
  EXPECT_EQ(nexa::sim::liveContainerRecordCount(), recordsBefore);
}

TEST_F(ObjectTest, DerivedIsKnownBeforeTheConstructorRunsAndRefusesTheCopy)
{
  auto* bigger = new Bigger;
  EXPECT_TRUE(bigger->flagsAtConstruction & ICnrObj::derived);
  // The class does not override objectCopy(), and the inherited one raises error 53 for an object
  // with the derived flag. The plain object below is copied, and its copy is not marked derived.
  evtfix::expectLibraryError([&] { bigger->objectCopy(); }, 53, "icnrobj", "ICnrObj::objectCopy()");
  delete bigger;

  auto* plain = new ICnrObj(IString("plain"), IPointerHandle());
  ICnrObj* copy = plain->objectCopy();
  EXPECT_FALSE(copy->flags() & ICnrObj::derived);
  EXPECT_EQ(copy->iconText(), "plain");
  delete copy;
  delete plain;
}

TEST_F(ObjectTest, AnObjectNotMadeByNewIsRefusedWithoutReadingOutsideIt)
{
  // A local object has no record in front of it, so the constructor itself must raise the error.
  evtfix::expectLibraryError([] { ICnrObj onStack; }, 54, "icnrobj", "ICnrObj::initialize()");
  // Nor can a live object be bound to its record a second time.
  auto* object = new ICnrObj;
  evtfix::expectLibraryError([&] { object->initialize(); }, 54, "icnrobj", "ICnrObj::initialize()");
  delete object;
}

TEST_F(ObjectTest, TheHiddenContainerIsMadeAgainAfterItWasDestroyed)
{
  const IWindowHandle first = ICnrCtl::hiddenContainer();
  auto* early = new ICnrObj;
  // The window is destroyed without going through the class, which therefore has to notice that
  // its handle is stale at the next allocation.
  ASSERT_TRUE(WinDestroyWindow(first));
  auto* late = new ICnrObj;  // records belong to the thread: both free through the new one
  const IWindowHandle second = ICnrCtl::hiddenContainer();
  EXPECT_NE(second, first);
  EXPECT_TRUE(WinIsWindow(hab, second));
  delete early;
  delete late;
  EXPECT_EQ(ICnrCtl::hiddenContainer(), second) << "one hidden container, not one per allocation";
}

TEST_F(ObjectTest, AFailedAllocationRaisesAndAFailedFreeOnlyTraces)
{
  // Having the hidden container ready beforehand leaves the record's allocation as the step of new
  // that meets the refusal.
  ICnrCtl::hiddenContainer();
  nexa::sim::refuseNextMessage(0xFFFF0025u, CM_ALLOCRECORD, 0, PMERR_NOT_ENOUGH_MEMORY);
  try {
    new ICnrObj;
    ADD_FAILURE() << "no exception";
  } catch (const IOutOfMemory& e) {
    EXPECT_EQ(e.errorId(), PMERR_NOT_ENOUGH_MEMORY);
  }
  auto* object = new ICnrObj;
  // The refused message answers -1. A destructor must not throw, so delete has to return normally
  // although the record was not freed.
  nexa::sim::refuseNextMessage(0xFFFF0025u, CM_FREERECORD, static_cast<MRESULT>(-1),
                               PMERR_INVALID_PARAMETER);
  EXPECT_NO_THROW(delete object);
  // The record stayed; free it as the window system would have.
  MINIRECORDCORE* record = reinterpret_cast<MINIRECORDCORE*>(
      reinterpret_cast<char*>(object) - ICnrCtl::headerSize());
  EXPECT_EQ(WinSendMsg(ICnrCtl::hiddenContainer(), CM_FREERECORD,
                       reinterpret_cast<MPARAM>(&record), 1),
            static_cast<MRESULT>(TRUE));
}

TEST_F(ObjectTest, DeletingAParentDeletesItsTreeInEveryContainerAndRepaintsEachOnce)
{
  ICnrCtl& a = makeContainer();
  ICnrCtl& b = makeContainer();
  // Each Tracked given the set enters its address there when it is destroyed, so the set shows
  // exactly which objects went.
  auto* root = new Tracked("root", &deleted);
  auto* child = new Tracked("child", &deleted);
  auto* grandchild = new Tracked("grandchild", &deleted);
  auto* other = new Tracked("other", &deleted);
  // Both containers get the same tree, root over child over grandchild, with other beside it. Each
  // object is thus in two containers, and deleting root has to clear three objects out of both.
  for (ICnrCtl* c : {&a, &b}) {
    c->addObject(root);
    c->addObject(child, root);
    c->addObject(grandchild, child);
    c->addObject(other);
  }
  EXPECT_EQ(child->containerCount(), 2u);
  nexa::sim::startSpy(a.handle());
  nexa::sim::startSpy(b.handle());
  delete root;
  for (ICnrCtl* c : {&a, &b}) {
    const auto log = nexa::sim::stopSpy(c->handle());
    EXPECT_EQ(countOf(log, CM_INVALIDATERECORD, 0x00010000u), 1u) << "one repaint per container";
    EXPECT_EQ(shape(*c), std::vector<std::string>{"other"});
    EXPECT_FALSE(c->isRefreshPending());
  }
  // The three pointers are dangling by now; they are compared as addresses and not followed.
  EXPECT_EQ(deleted, (std::set<const void*>{root, child, grandchild}));
  EXPECT_EQ(other->containerCount(), 2u);
}

TEST_F(ObjectTest, AnObjectInNoContainerOnlyFreesItsRecord)
{
  ICnrCtl& container = makeContainer();
  auto* object = new ICnrObj;
  // The container never held the object, so the spy should see no removal and no repaint.
  nexa::sim::startSpy(container.handle());
  delete object;
  EXPECT_TRUE(nexa::sim::stopSpy(container.handle()).size() <= 1u)
      << "at most the question whether it holds the object";
}

TEST_F(ObjectTest, TextAndIconWithRefreshOffChangeTheRecordOnly)
{
  ICnrCtl& container = makeContainer();
  auto* object = new Tracked("old");
  container.addObject(object);
  // While refresh is off, the new text reaches the record but no message reaches the container.
  // The explicit refresh() after enabling it again then sends a single CM_INVALIDATERECORD.
  object->disableRefresh();
  nexa::sim::startSpy(container.handle());
  object->setIconText("new");
  EXPECT_TRUE(nexa::sim::stopSpy(container.handle()).empty());
  EXPECT_STREQ(object->record()->pszIcon, "new");
  object->enableRefresh();
  nexa::sim::startSpy(container.handle());
  object->refresh();
  EXPECT_EQ(countOf(nexa::sim::stopSpy(container.handle()), CM_INVALIDATERECORD, 0x000C0001u), 1u);
}

}  // namespace
