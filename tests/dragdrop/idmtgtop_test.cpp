// The target operation: items rebuilt from another process's drag
// information through the window's provider, the current operation of a
// drag, and where dropped container objects go.
#include "opsfix.hpp"

#include <idmprov.hpp>
#include <iexcept.hpp>

#include <memory>

using namespace opsfix;

namespace {

// Answers the generic item for the first `good` records, then nothing.
class FailingProvider : public IDMItemProvider {
public:
  explicit FailingProvider(int good) : good(good) {}
  IDMItem::Handle makeTargetItem(const IDMItem::Handle& item) override
  {
    // The old count is compared: with good = 2, the first two calls see 2 and 1 and return the
    // item, the third sees 0 and returns an empty handle, as do later calls.
    return good-- > 0 ? item : IDMItem::Handle();
  }

private:
  int good;
};

class TargetOperationTest : public DragTest {
protected:
  void SetUp() override
  {
    DragTest::SetUp();
    IWindow::windowWithHandle(target)->setItemProvider(&provider);
  }
  void TearDown() override
  {
    // The window was given a bare pointer to a provider the fixture owns, so it is cleared before
    // the base fixture tears down and the members are destroyed.
    IWindow::windowWithHandle(target)->setItemProvider(nullptr);
    DragTest::TearDown();
  }
  static IEvent dragOver(HWND window, DRAGINFO* info)
  {
    return event(window, DM_DRAGOVER, reinterpret_cast<std::uintptr_t>(info), 0);
  }
  static void removeItems(IDMOperation& operation)
  {
    // Items are numbered from 1, so the count is also the index of the last one; taking that one
    // leaves the other indexes alone.
    while (operation.numberOfItems())
      operation.removeItem(operation.numberOfItems());
  }

  // Must stay declared before provider: members are initialised in declaration order, and the
  // reference binds to *owned.
  std::unique_ptr<IDMItemProvider> owned = std::make_unique<IDMItemProvider>();
  IDMItemProvider& provider = *owned;
};

// A peer's drag: ids that are no addresses of ours (one is even our own
// item's), string handles that name nothing. Everything is rebuilt from
// the records, nothing is taken as ours, and the access is given back.
TEST_F(TargetOperationTest, PeerDragIsRebuiltWithoutTrustingItsValues)
{
  // Keeps a real item alive in this process, so that the third id below is a valid address here
  // and still must not be taken for the peer's item.
  AttachedDrag ours(source, 1);
  PeerDrag peer(source, {0xDEAD0000DEAD0000u, 1,
                         reinterpret_cast<std::uintptr_t>(ours.item(1).valueOf())});
  // Counted once both drags exist, so that only handles the operation adds or deletes can change
  // the number.
  const ULONG handles = nexa::sim::liveStrHandleCount();
  IEvent over = dragOver(target, peer.info);
  IDMTargetEnterEvent enter(over);
  {
    IDMTargetOperation::Handle operation(new IDMTargetOperation(enter));
    EXPECT_EQ(ourUses(peer.info), 0u) << "accesses balanced";
    EXPECT_EQ(operation->dragInfo(), peer.info);
    EXPECT_EQ(operation->operation(), DO_COPY);
    EXPECT_EQ(operation->position(), IPoint(-5, 7));
    EXPECT_EQ(operation->sourceWindowHandle(), IWindowHandle(source));
    EXPECT_EQ(operation->targetWindowHandle(), IWindowHandle(target));
    EXPECT_EQ(operation->targetWindow(), IWindow::windowWithHandle(target));
    EXPECT_FALSE(operation->isDragAfter());
    EXPECT_EQ(operation->placement(), 0);
    EXPECT_EQ(operation->containerObject(), nullptr);
    ASSERT_EQ(operation->numberOfItems(), 3u);
    for (unsigned int i = 1; i <= 3; ++i) {
      SCOPED_TRACE(i);
      IDMItem::Handle item = operation->item(i);
      EXPECT_EQ(item->targetOperation(), operation.valueOf());
      // item() counts from 1 and DrgQueryDragitemPtr from 0: item 3 belongs to record 2.
      EXPECT_EQ(item->dragItem(), DrgQueryDragitemPtr(peer.info, i - 1));
      EXPECT_EQ(item->typeList(), IString());
      EXPECT_EQ(item->sourceName(), IString());
      EXPECT_EQ(item->rmfList(), IString());
      EXPECT_EQ(item->offset(), IPoint(-3, 4));
      EXPECT_FALSE(IDMItem::sourceItemFor(item)) << "no item of ours";
    }
    operation->setDeleteHandles(false);
    removeItems(*operation);
  }
  EXPECT_EQ(nexa::sim::liveStrHandleCount(), handles);
  EXPECT_EQ(ourUses(peer.info), 0u);
}

TEST_F(TargetOperationTest, SameProcessDragFindsTheSourceItems)
{
  AttachedDrag drag(source, 2);
  IEvent over = dragOver(target, drag.info);
  IDMTargetEnterEvent enter(over);
  const ULONG uses = ourUses(drag.info);
  IDMTargetOperation::Handle operation(new IDMTargetOperation(enter));
  EXPECT_EQ(ourUses(drag.info), uses);
  ASSERT_EQ(operation->numberOfItems(), 2u);
  EXPECT_EQ(operation->item(2)->typeList(), IString("Plain Text"));
  EXPECT_EQ(IDMItem::sourceItemFor(operation->item(2)), drag.item(2));
  operation->setDeleteHandles(false);  // the source's drag deletes them
  removeItems(*operation);
}

TEST_F(TargetOperationTest, WindowWithoutProviderRaises162)
{
  PeerDrag peer(source, {1, 2});
  IEvent over = dragOver(source, peer.info);  // the source window has no provider
  IDMTargetEnterEvent enter(over);
  // The error leaves the constructor, so the operation's destructor does not run; the constructor
  // itself has to give back the access that is checked below.
  evtfix::expectLibraryError([&] { IDMTargetOperation operation(enter); }, 162, "idmtgtop",
                             "IDMTargetOperation::IDMTargetOperation(IDMTargetEnterEvent&)");
  EXPECT_EQ(ourUses(peer.info), 0u);
}

// A provider that gives up halfway: the items made so far go again (the
// sanitizers see no leak and no use of the dead operation).
TEST_F(TargetOperationTest, ProviderWithoutItemRaises162AndLeavesNothing)
{
  auto failing = std::make_unique<FailingProvider>(2);
  IWindow::windowWithHandle(target)->setItemProvider(failing.get());
  PeerDrag peer(source, {1, 2, 3});
  IEvent over = dragOver(target, peer.info);
  IDMTargetEnterEvent enter(over);
  // The throw comes at the third record, with two items already built. Since made never receives a
  // pointer, undoing them falls to the constructor.
  evtfix::expectLibraryError([&] { IDMTargetOperation::Handle made(new IDMTargetOperation(enter)); },
                             162, "idmtgtop",
                             "IDMTargetOperation::IDMTargetOperation(IDMTargetEnterEvent&)");
  EXPECT_EQ(ourUses(peer.info), 0u);
  // failing is destroyed when the test body returns, which is before TearDown, so the window must
  // stop pointing at it here.
  IWindow::windowWithHandle(target)->setItemProvider(&provider);
}

TEST_F(TargetOperationTest, DragInformationThatNamesNothingRaises)
{
  IEvent over = dragOver(target, nowhere<DRAGINFO>());
  IDMTargetEnterEvent enter(over);
  evtfix::expectNamedError<IAccessError>([&] { IDMTargetOperation operation(enter); },
                                         "DrgAccessDraginfo");
}

TEST_F(TargetOperationTest, ContainerNotificationsSetThePlacement)
{
  ICnrCtl& container = makeContainer();
  container.setItemProvider(&provider);
  auto* object = new cnrfix::Tracked("a");
  container.addObject(object);
  PeerDrag peer(source, {1});
  struct Case {
    unsigned long code;
    MINIRECORDCORE* record;
    bool after;
    unsigned char placement;
    ICnrObj* object;
  };
  // CNRDRAG_FIRSTPOSITION is a marker for the place before the first record, not the address of
  // one, so the second case must report no object instead of looking one up.
  const Case cases[] = {{CN_DRAGOVER, ICnrObj::recordOf(object), false, 0x01, object},
                        {CN_DRAGAFTER, CNRDRAG_FIRSTPOSITION, true, 0x04, nullptr}};
  for (const Case& c : cases) {
    CNRDRAGINFO record{peer.info, c.record};
    // The notification goes to the owner, with its code in the upper 16 bits and the container's
    // id in the lower 16. The second parameter points at record, which must outlive the events
    // that read it.
    IEvent message = event(owner->handle(), WM_CONTROL, (c.code << 16) | container.id(),
                           reinterpret_cast<std::uintptr_t>(&record));
    IDMTargetEnterEvent enter(message);
    IDMTargetOperation::Handle operation(new IDMTargetOperation(enter));
    EXPECT_EQ(operation->targetWindowHandle(), container.handle());
    EXPECT_EQ(operation->isDragAfter(), c.after);
    EXPECT_EQ(operation->placement(), c.placement);
    EXPECT_EQ(operation->containerObject(), c.object);
    EXPECT_EQ(operation->numberOfItems(), 1u);
    removeItems(*operation);
  }
}

// The current operation answers only for its own drag: a drag-over of
// another drag empties it.
TEST_F(TargetOperationTest, InstanceForAnswersOnlyTheCurrentDrag)
{
  // Needs a start with no current operation. An instanceFor that asked for access to the drag
  // information first would raise here, as the constructor does for the same kind of pointer.
  IEvent unread = dragOver(target, nowhere<DRAGINFO>());
  IDMTargetEnterEvent none(unread);
  EXPECT_FALSE(IDMTargetOperation::instanceFor(none)) << "none: the information is not read";

  PeerDrag peer(source, {1});
  IEvent over = dragOver(target, peer.info);
  IDMTargetEnterEvent enter(over);
  IDMTargetOperation::setCurrentTargetOperation(new IDMTargetOperation(enter));
  // This second handle keeps the operation alive after it stops being the current one, so its
  // items can still be removed at the end.
  IDMTargetOperation::Handle current = IDMTargetOperation::currentTargetOperation();

  // The same DRAGINFO is changed in place, as during a moving drag: instanceFor must return the
  // same object with position and operation read anew.
  peer.info->xDrop = 40;
  peer.info->yDrop = -41;
  peer.info->usOperation = DO_MOVE;
  IDMTargetOperation::Handle same = IDMTargetOperation::instanceFor(enter);
  EXPECT_EQ(same, current);
  EXPECT_EQ(same->position(), IPoint(40, -41));
  EXPECT_EQ(same->operation(), DO_MOVE);
  EXPECT_EQ(ourUses(peer.info), 0u);

  // Same source window and same item id, but another DRAGINFO: that alone makes it a different
  // drag.
  PeerDrag later(source, {1});
  IEvent laterOver = dragOver(target, later.info);
  IDMTargetEnterEvent stale(laterOver);
  EXPECT_FALSE(IDMTargetOperation::instanceFor(stale));
  EXPECT_FALSE(IDMTargetOperation::currentTargetOperation()) << "the stale operation is let go";
  EXPECT_EQ(ourUses(later.info), 0u);
  removeItems(*current);
}

TEST_F(TargetOperationTest, DestructorDeletesHandlesAndFreesAfterADrop)
{
  PeerDrag peer(source, {1});
  IEvent over = dragOver(target, peer.info);
  IDMTargetEnterEvent enter(over);
  IDMTargetOperation::Handle operation(new IDMTargetOperation(enter));
  EXPECT_TRUE(operation->deletesHandles());
  EXPECT_FALSE(operation->freesDragInfo());
  IEvent dropMessage = event(target, DM_DROP, reinterpret_cast<std::uintptr_t>(peer.info));
  IDMTargetDropEvent drop(dropMessage);
  // The drop event takes an access and keeps it. setFreeDragInfo(true) makes the operation
  // responsible for giving it back, which happens when the last handle is released below, so the
  // count goes from 1 to 0.
  EXPECT_EQ(ourUses(peer.info), 1u);
  operation->setFreeDragInfo(true);
  removeItems(*operation);
  operation = IDMTargetOperation::Handle();
  EXPECT_EQ(ourUses(peer.info), 0u) << "the drop's access goes with the operation";
}

// ---- Where dropped objects go ----------------------------------------------

class PlacementTest : public TargetOperationTest {
protected:
  void SetUp() override
  {
    TargetOperationTest::SetUp();
    container = &makeContainer();
    container->setItemProvider(&provider);
    object = new cnrfix::Tracked("object");
    container->addObject(object);
    workspace = container->workspaceRectangle();
    const IRectangle icon = container->iconRectangle(object, true);
    width = icon.width();
    height = icon.height();
  }
  // The drop notification with the pointer at a workspace position.
  IPoint dropAt(const IPoint& inWorkspace, DRAGINFO* info)
  {
    // Workspace to window to desktop, since the drag information holds desktop coordinates. With a
    // workspace origin of (-10, 0) and a viewport origin of (5, 8), the workspace point (20, 30)
    // becomes (35, 38) in the window. The workspace rectangle dates from SetUp, so the container
    // must not scroll in between.
    const IPoint viewport = container->viewportRectangle().origin();
    const IPoint inWindow(inWorkspace.x() - workspace.originX() + viewport.x(),
                          inWorkspace.y() - workspace.originY() + viewport.y());
    const IPoint onDesktop =
        IWindow::mapPoint(inWindow, container->handle(), IWindowHandle(HWND_DESKTOP));
    info->xDrop = static_cast<SHORT>(onDesktop.x());
    info->yDrop = static_cast<SHORT>(onDesktop.y());
    return inWorkspace;
  }

  ICnrCtl* container = nullptr;
  cnrfix::Tracked* object = nullptr;
  IRectangle workspace;
  long width = 0;
  long height = 0;
};

TEST_F(PlacementTest, NextObjectPositionFollowsThePlacement)
{
  // The pointers below lie 10 units off an edge, which forces a wrap only if an icon is larger
  // than that; the width check leaves room for a second column.
  ASSERT_GT(width, 10);
  ASSERT_GT(height, 10);
  ASSERT_LT(2 * width, workspace.width());
  PeerDrag peer(source, {1});
  // Near the right edge: the first object fits, the second does not (the
  // row wrap). Near the bottom: the second object falls below the
  // workspace (the column wrap).
  const IPoint nearRight(workspace.cornerX() - width - 10, workspace.originY() + 3 * height);
  // With a workspace bottom of 0 and a height of 30 this is y = 20, so the next object down would
  // start at -10 and has to wrap.
  const IPoint nearBottom(workspace.originX() + width, workspace.originY() + height - 10);
  const IPoint r = nearRight;
  const IPoint b = nearBottom;
  const long left = workspace.originX();
  // The y axis points up, so cornerY is the top edge and moving down a row subtracts the height.
  const long top = workspace.cornerY();
  struct Case {
    const char* what;
    unsigned char placement;
    IPoint pointer;
    // The results of three successive calls on one operation, which remembers how far it has got.
    IPoint expected[3];
  };
  // Each step is one icon width or height. For a workspace from 0 to 300 and a width of 40, r.x is
  // 250: the first object ends at 290, the second would end at 330. Placement 0x00 lets it run
  // over, 0x04 starts the next row at the left edge, 0x0C starts it under the pointer. Own offsets
  // do not advance, so all three positions are equal.
  const Case cases[] = {
      {"own offsets", 0x01, r, {r + IPoint(-3, 4), r + IPoint(-3, 4), r + IPoint(-3, 4)}},
      {"row", 0x00, r, {r, IPoint(r.x() + width, r.y()), IPoint(r.x() + 2 * width, r.y())}},
      {"row, wrapped at the edge", 0x04, r,
       {r, IPoint(left, r.y() - height), IPoint(left + width, r.y() - height)}},
      {"row, wrapped to the pointer", 0x0C, r,
       {r, IPoint(r.x(), r.y() - height), IPoint(r.x(), r.y() - 2 * height)}},
      {"column", 0x02, b, {b, IPoint(b.x(), b.y() - height), IPoint(b.x(), b.y() - 2 * height)}},
      {"column, wrapped at the edge", 0x06, b,
       {b, IPoint(b.x() + width, top - height), IPoint(b.x() + width, top - 2 * height)}},
      {"column, wrapped to the pointer", 0x0E, b,
       {b, IPoint(b.x() + width, b.y()), IPoint(b.x() + 2 * width, b.y())}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The position has to be in the drag information before the events and the operation are made
    // from it.
    dropAt(c.pointer, peer.info);
    CNRDRAGINFO record{peer.info, ICnrObj::recordOf(object)};
    IEvent message = event(owner->handle(), WM_CONTROL, (CN_DROP << 16) | container->id(),
                           reinterpret_cast<std::uintptr_t>(&record));
    IDMTargetEnterEvent enter(message);
    IDMTargetOperation::Handle operation(new IDMTargetOperation(enter));
    IDMTargetDropEvent drop(message);
    DrgFreeDraginfo(peer.info);  // the drop event's access
    // Replaces the placement taken from the notification, so that one kind of message can run
    // every row of the table.
    operation->setPlacement(c.placement);
    IDMItem::Handle item = operation->item(1);
    for (const IPoint& expected : c.expected)
      EXPECT_EQ(operation->nextObjectPosition(item, drop), expected);
    operation->setDeleteHandles(false);
    removeItems(*operation);
  }
}

TEST_F(PlacementTest, WorkspacePositionOfTheDropMessageIsTheOrigin)
{
  PeerDrag peer(source, {1});
  IEvent dropMessage = event(target, DM_DROP, reinterpret_cast<std::uintptr_t>(peer.info));
  IDMTargetEnterEvent enter(dropMessage);
  IDMTargetOperation::Handle operation(new IDMTargetOperation(enter));
  IDMTargetDropEvent drop(dropMessage);
  DrgFreeDraginfo(peer.info);
  // The target here is a plain window without a workspace, so the result does not follow the
  // pointer position in the drag information.
  EXPECT_EQ(operation->workspacePosition(operation->item(1), drop), IPoint(0, 0));
  removeItems(*operation);
}

}  // namespace
