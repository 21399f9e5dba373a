// IDMOperation's item list, and the source operation's drag against the
// platform's recorder of DrgDrag calls.
#include "opsfix.hpp"

#include <idmimage.hpp>
#include <iexcept.hpp>
#include <ireshdl.hpp>

#include <memory>

using namespace opsfix;

namespace {

// A source operation that reports its destruction.
class WatchedOperation : public IDMSourceOperation {
public:
  WatchedOperation(IDMSourceBeginEvent& event, unsigned char mode, bool* gone)
      : IDMSourceOperation(event, mode), gone(gone)
  {
  }
  // The flag is written through a pointer, so the variable it names must outlive the last handle
  // to the operation.
  ~WatchedOperation() override { *gone = true; }

private:
  bool* gone;
};

// Takes counts of live string handles and drag informations at the start of a test, so a test can
// compare against them instead of expecting zero.
class SourceOperationTest : public DragTest {
protected:
  void SetUp() override
  {
    // The base set-up runs first, so whatever handles it makes are part of the counts taken below
    // and do not look like leaks of the test.
    DragTest::SetUp();
    nexa::sim::clearDragCalls();
    nexa::sim::clearDragScripts();
    handlesBefore = nexa::sim::liveStrHandleCount();
    infosBefore = nexa::sim::liveDraginfoCount();
  }
  void TearDown() override
  {
    // A script the test queued but did not use up would otherwise drive the first drag of the next
    // test.
    nexa::sim::clearDragScripts();
    DragTest::TearDown();
  }
  // An operation begun from the source window, `count` items of "Plain Text".
  IDMSourceOperation::Handle operation(unsigned char mode, unsigned long count,
                                       bool* gone = nullptr)
  {
    // The zero parameter packs the pointer position as two words, so these operations begin at (0,
    // 0).
    IEvent begin = event(source, WM_BEGINDRAG, 0);
    IDMSourceBeginEvent beginEvent(begin);
    // From here the handle owns the operation; it is deleted with its last handle, which is what
    // the flag of WatchedOperation makes visible.
    IDMSourceOperation::Handle made(gone ? new WatchedOperation(beginEvent, mode, gone)
                                         : new IDMSourceOperation(beginEvent, mode));
    // The items take the plain pointer of the operation, not a handle. Both allow copy and move
    // but not link, which DropKeepsTheItemsWritingThrough relies on when it adds link later.
    for (unsigned long i = 0; i < count; ++i)
      made->addItem(IDMItem::Handle(new IDMItem(made.valueOf(), "Plain Text",
                                                IDMItem::allowCopy | IDMItem::allowMove,
                                                IDMItem::controlPrepare)));
    return made;
  }
  // Empties the list from its end. Positions count from 1, so the number of items is also the last
  // position, and the loop stops when the count reaches 0.
  static void removeItems(IDMOperation& operation)
  {
    while (operation.numberOfItems())
      operation.removeItem(operation.numberOfItems());
  }
  // FALSE asks for the system's own handle rather than a copy, so the result can be compared for
  // equality with the handle in an image record.
  static HPOINTER systemPointer(LONG id) { return WinQuerySysPointer(HWND_DESKTOP, id, FALSE); }
  // The check is an EXPECT because a fatal assertion cannot be used in a function that returns a
  // value. If the query fails, the test is marked as failed and goes on with a size of zero.
  static SIZEL dimension(const IBitmapHandle& bitmap)
  {
    SIZEL size{};
    EXPECT_TRUE(GpiQueryBitmapDimension(bitmap.handleValue(), &size));
    return size;
  }

  ULONG handlesBefore = 0;
  ULONG infosBefore = 0;
};

// ---- The item list -----------------------------------------------------------

TEST_F(SourceOperationTest, ItemPositionsOutsideTheListRaise161)
{
  // With two items the valid positions are 1 and 2, so 0 and 3 are the nearest wrong ones on
  // either side.
  IDMSourceOperation::Handle made = operation(2, 2);
  for (unsigned int position : {0u, 3u}) {
    evtfix::expectLibraryError([&] { made->item(position); }, 161, "idmoper",
                               "IDMOperation::item(unsigned int) const");
    // The inner item(1) is valid, so the error can come from the position given to replaceItem
    // alone; the expected function name confirms it.
    evtfix::expectLibraryError([&] { made->replaceItem(position, made->item(1)); }, 161,
                               "idmoper",
                               "IDMOperation::replaceItem(unsigned int,const IDMItem::Handle&)");
  }
  IDMItem::Handle first = made->item(1);
  IDMItem::Handle stranger(new IDMItem(static_cast<IDMSourceOperation*>(nullptr), "Text", 0, 0));
  made->removeItem(stranger);
  EXPECT_EQ(made->numberOfItems(), 2u) << "an item not in the list changes nothing";
  // The list now holds the same item twice, as [first, first]. Removing it by handle takes out one
  // entry and leaves the other at position 1, which is then removed by position.
  made->replaceItem(2, first);
  EXPECT_EQ(made->item(2), first);
  made->removeItem(first);
  EXPECT_EQ(made->numberOfItems(), 1u);
  EXPECT_EQ(made->item(1), first) << "only the first handle to the item goes";
  made->removeItem(1);
  EXPECT_EQ(made->numberOfItems(), 0u);
}

TEST_F(SourceOperationTest, OperationStartsAsTheBeginEventSays)
{
  // The position is packed with x in the low word and y in the high word: (20 << 16) | 10 is read
  // back as IPoint(10, 20).
  IEvent begin = event(source, WM_BEGINDRAG, (20u << 16) | 10u);
  IDMSourceBeginEvent beginEvent(begin);
  IDMSourceOperation::Handle made(new IDMSourceOperation(beginEvent, 1));
  EXPECT_EQ(made->operation(), IDMOperation::operationDefault);
  EXPECT_EQ(made->position(), IPoint(10, 20));
  EXPECT_EQ(made->sourceWindowHandle(), IWindowHandle(source));
  EXPECT_EQ(made->sourceWindow(), IWindow::windowWithHandle(source));
  EXPECT_EQ(made->targetWindowHandle(), IWindowHandle());
  EXPECT_EQ(made->imageMode(), 1);
  EXPECT_EQ(made->offset(), IPoint(0, 0));
  EXPECT_EQ(made->imageOffset(), IPoint(0, 0));
  EXPECT_EQ(made->dragInfo(), nullptr);
  EXPECT_EQ(made->numberOfItems(), 0u);
}

TEST_F(SourceOperationTest, OperationFromAContainerStartsAtTheContainer)
{
  ICnrCtl& container = makeContainer();
  // The record gives the pointer position as 30, 40 and the offset as 1, 2. The operation takes
  // over the position, while its own offset stays at (0, 0).
  CNRDRAGINIT start{HWND(container.handle()), nullptr, 30, 40, 1, 2};
  // The notification goes to the owner, with its code in the high word and the container's id in
  // the low word. The operation must still name the container as its source, not the owner that
  // received the message.
  IEvent notification = event(owner->handle(), WM_CONTROL, (CN_INITDRAG << 16) | container.id(),
                              reinterpret_cast<std::uintptr_t>(&start));
  IDMSourceBeginEvent beginEvent(notification);
  IDMSourceOperation::Handle made(new IDMSourceOperation(beginEvent, 2));
  EXPECT_EQ(made->sourceWindowHandle(), container.handle());
  EXPECT_EQ(made->position(), IPoint(30, 40));
  EXPECT_EQ(made->offset(), IPoint(0, 0)) << "the source handler sets it";
}

// ---- begin() -----------------------------------------------------------------

TEST_F(SourceOperationTest, BeginWithoutItemsCallsNothing)
{
  // With an empty list, begin() has to return without a DrgDrag call and without leaving a drag
  // information behind.
  IDMSourceOperation::Handle made = operation(0, 0);
  made->begin();
  EXPECT_TRUE(nexa::sim::dragCalls().empty());
  EXPECT_EQ(nexa::sim::liveDraginfoCount(), infosBefore);
  EXPECT_EQ(made->dragInfo(), nullptr);
}

TEST_F(SourceOperationTest, BeginWritesItemsToRecordsAndAttachesThem)
{
  IDMSourceOperation::Handle made = operation(2, 2);
  // One item alone gets a container name, so the two records show both cases: a string that was
  // set has a handle, one that was not set has 0.
  made->item(2)->setContainerName("folder");
  made->begin();  // no script: the drag ends at once, as cancelled
  // The records are read from the recorder's copy, because the cancelled drag has already taken
  // the items out of the operation.
  const std::vector<nexa::sim::DragCall> calls = nexa::sim::dragCalls();
  ASSERT_EQ(calls.size(), 1u);
  const nexa::sim::DragCall& call = calls[0];
  EXPECT_EQ(call.source, source);
  EXPECT_EQ(call.infoSource, source);
  EXPECT_EQ(call.vkTerminate, VK_ENDDRAG);
  EXPECT_EQ(call.flags, 0u);
  ASSERT_EQ(call.items.size(), 2u);
  for (const DRAGITEM& record : call.items) {
    EXPECT_EQ(record.hwndItem, source);
    EXPECT_EQ(record.fsControl, IDMItem::controlPrepare);
    EXPECT_EQ(record.fsSupportedOps, IDMItem::allowCopy | IDMItem::allowMove);
    EXPECT_NE(record.hstrType, 0u);
  }
  // Both items were made with the same arguments, so the differing ids must come from the
  // operation or the items themselves.
  EXPECT_NE(call.items[0].ulItemID, call.items[1].ulItemID);
  EXPECT_EQ(call.items[0].hstrContainerName, 0u);
  EXPECT_NE(call.items[1].hstrContainerName, 0u);
}

TEST_F(SourceOperationTest, DragOptionIsPassedAsTheLastArgument)
{
  IDMSourceOperation::Handle made = operation(2, 1);
  // The option is static and shared by all operations. It goes back to 0 right after begin() and
  // before the assertions, since a failing ASSERT returns at once and would leave it set for later
  // tests.
  IDM::dragOption = 1;
  made->begin();
  IDM::dragOption = 0;
  ASSERT_EQ(nexa::sim::dragCalls().size(), 1u);
  // The option value 1 is not handed on as it is: it arrives as a flag word with just the top bit
  // set.
  EXPECT_EQ(nexa::sim::dragCalls()[0].flags, 0x80000000u);
}

// What the image records of a drag are, by mode and by the items' images.
TEST_F(SourceOperationTest, ImageRecordsByMode)
{
  const ISystemBitmapHandle bitmap(ISystemBitmapHandle::systemMenu);
  // Zero stretch size means the record carries DRG_BITMAP without DRG_STRETCH, which the check of
  // the flags below depends on.
  const IDMImage withImage(bitmap, IPoint(0, 0), ISize(0, 0), 0);
  struct Case {
    const char* what;
    unsigned char mode;
    // The length of this vector is also the number of items the case creates.
    std::vector<bool> images;  // per item: has an image
    size_t records;
    HPOINTER pointer;  // the one system pointer, or 0 when the items' images show
  };
  // Mode 2 shows one system pointer even if the items have images: the file pointer for one item,
  // the multiple-file pointer for more. Modes 0 and 1 fall back to the same pointers when no item
  // has an image. Otherwise an item without an image adds no record, so {true, false, true} gives
  // 2, and mode 0 stops at 4 records, so six images give 4.
  const Case cases[] = {
      {"mode 2, one item", 2, {true}, 1, systemPointer(SPTR_FILE)},
      {"mode 2, three items", 2, {true, true, true}, 1, systemPointer(SPTR_MULTFILE)},
      {"mode 7 as mode 2", 7, {true, true}, 1, systemPointer(SPTR_MULTFILE)},
      {"mode 0 without images, one item", 0, {false}, 1, systemPointer(SPTR_FILE)},
      {"mode 0 without images, six items", 0, std::vector<bool>(6, false), 1,
       systemPointer(SPTR_MULTFILE)},
      {"mode 1 without images", 1, {false, false}, 1, systemPointer(SPTR_MULTFILE)},
      {"mode 1, the second item without image", 1, {true, false, true}, 2, 0},
      {"mode 0, two images", 0, {true, true}, 2, 0},
      {"mode 0, six images", 0, std::vector<bool>(6, true), 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that the single call expected below, and index 0, belong to this
    // case.
    nexa::sim::clearDragCalls();
    IDMSourceOperation::Handle made = operation(c.mode, c.images.size());
    for (size_t i = 0; i < c.images.size(); ++i)
      if (c.images[i])
        made->item(static_cast<unsigned int>(i + 1))->setImage(withImage);
    made->begin();
    ASSERT_EQ(nexa::sim::dragCalls().size(), 1u);
    const std::vector<DRAGIMAGE> records = nexa::sim::dragCalls()[0].images;
    ASSERT_EQ(records.size(), c.records);
    if (c.pointer) {
      EXPECT_EQ(records[0].hImage, c.pointer);
      EXPECT_EQ(records[0].fl, DRG_ICON);
    } else {
      // In the cases without a system pointer the first item has an image, so the first record
      // must show it.
      EXPECT_EQ(records[0].hImage, bitmap.handleValue());
      EXPECT_EQ(records[0].fl, DRG_BITMAP);
    }
  }
}

// Images without an offset of their own follow each other by half their
// size; the fourth record of a stack is the stacked-items icon where the
// fourth image would have gone.
TEST_F(SourceOperationTest, StackedImagesMoveOnByHalfTheirSize)
{
  const ISystemBitmapHandle bitmap(ISystemBitmapHandle::systemMenu);
  const SIZEL size = dimension(bitmap);
  const ISize stretch(10, 20);
  // The step is half of the stretch size plus the bitmap size, in whole numbers. A bitmap of 20 by
  // 20 would give (10 + 20) / 2 = 15 across and (20 + 20) / 2 = 20 up.
  const IPoint step((stretch.width() + size.cx) / 2, (stretch.height() + size.cy) / 2);
  IDMSourceOperation::Handle made = operation(0, 6);
  for (unsigned int i = 1; i <= 6; ++i)
    made->item(i)->setImage(IDMImage(bitmap, IPoint(0, 0), stretch, 0));
  made->item(2)->image().setOffset(IPoint(-7, 9));  // its own offset: the stack stays
  made->begin();
  const std::vector<DRAGIMAGE> records = nexa::sim::dragCalls().at(0).images;
  ASSERT_EQ(records.size(), 4u);
  // The first image sits at the origin and moves the stack on by one step. The second uses its own
  // offset and moves nothing, so the third comes at one step, not two, and the fourth record at
  // two steps.
  const IPoint expected[] = {IPoint(0, 0), IPoint(-7, 9), step, IPoint(2 * step.x(), 2 * step.y())};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(IPoint(records[i].cxOffset, records[i].cyOffset), expected[i]);
  }
  EXPECT_EQ(records[1].sizlStretch.cx, 10);
  EXPECT_EQ(records[1].fl, DRG_BITMAP | DRG_STRETCH);
  const ISystemPointerHandle stacked(ISystemPointerHandle::qarvoIcon);
  EXPECT_EQ(records[3].hImage, stacked.handleValue());
  EXPECT_EQ(records[3].fl, DRG_ICON);
  // The operation is left with the offset of the last record placed, not with that of the first
  // image.
  EXPECT_EQ(made->imageOffset(), IPoint(2 * step.x(), 2 * step.y()));
}

// A pointer image moves the stack on by half the pointer size, an icon by
// half the icon size (each with the stretch size added).
TEST_F(SourceOperationTest, PointerAndIconImagesMoveOnByHalfTheirSystemSize)
{
  const ISystemPointerHandle pointer(ISystemPointerHandle::arrow);
  const ISystemPointerHandle icon(ISystemPointerHandle::qarvoIcon);
  std::vector<ULONG> kinds;
  for (const IPointerHandle* handle : {static_cast<const IPointerHandle*>(&pointer),
                                       static_cast<const IPointerHandle*>(&icon)}) {
    // The pointer information tells whether the handle is a pointer or an icon, and so which pair
    // of system values gives its size.
    POINTERINFO information{};
    ASSERT_TRUE(WinQueryPointerInfo(handle->handleValue(), &information));
    kinds.push_back(information.fPointer);
    const LONG across =
        WinQuerySysValue(HWND_DESKTOP, information.fPointer ? SV_CXPOINTER : SV_CXICON);
    const LONG up = WinQuerySysValue(HWND_DESKTOP, information.fPointer ? SV_CYPOINTER : SV_CYICON);
    nexa::sim::clearDragCalls();
    IDMSourceOperation::Handle made = operation(1, 2);
    for (unsigned int i = 1; i <= 2; ++i)
      made->item(i)->setImage(IDMImage(*handle, IPoint(0, 0), ISize(4, 6), 0));
    made->begin();
    const std::vector<DRAGIMAGE> records = nexa::sim::dragCalls().at(0).images;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].hImage, handle->handleValue());
    EXPECT_EQ(records[0].fl, DRG_ICON | DRG_STRETCH);
    // The first image is at the origin, so the second record's offset is exactly one step. With a
    // system size of 32 by 32 it would be (4 + 32) / 2 = 18 across and (6 + 32) / 2 = 19 up.
    EXPECT_EQ(IPoint(records[1].cxOffset, records[1].cyOffset),
              IPoint((4 + across) / 2, (6 + up) / 2));
  }
  // If both handles were of one kind, the loop would have tried the same size rule twice and left
  // the other untested.
  EXPECT_NE(kinds[0], kinds[1]) << "a pointer and an icon";
}

// A cancelled drag leaves nothing: no item, no string handle, no drag
// information, and the operation goes with its last handle.
TEST_F(SourceOperationTest, CancelLeavesNoItemsOrStringHandles)
{
  // Declared before the handle, so that the flag still exists when the operation is destroyed.
  bool gone = false;
  IDMSourceOperation::Handle made = operation(2, 3, &gone);
  // Two more strings on one item give the cancel more string handles to release than the type
  // alone.
  made->item(1)->setSourceName("a.txt");
  made->item(1)->setRMFList("<DRM_NEXAFILE,DRF_TEXT>");
  nexa::sim::queueDragScript({{nexa::sim::DragStep::over, {250, 50}},
                              {nexa::sim::DragStep::cancel, {250, 50}}});
  made->begin();
  ASSERT_EQ(nexa::sim::dragCalls().size(), 1u);
  EXPECT_EQ(nexa::sim::dragCalls()[0].result, 0u);
  EXPECT_EQ(made->numberOfItems(), 0u);
  EXPECT_EQ(nexa::sim::liveStrHandleCount(), handlesBefore);
  // The test's own handle still holds the operation. Giving it up in the next step must destroy
  // it, which shows that neither the items nor the drag kept another handle.
  EXPECT_FALSE(gone);
  made = IDMSourceOperation::Handle();
  EXPECT_TRUE(gone);
  EXPECT_EQ(nexa::sim::liveDraginfoCount(), infosBefore);
}

// A drop keeps the items attached: their changes reach the records.
TEST_F(SourceOperationTest, DropKeepsTheItemsWritingThrough)
{
  // Accepts a drag with a copy and leaves the other messages to the default procedure, so nothing
  // here renders the items or ends their conversation.
  static constexpr auto accepting = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    if (msg == DM_DRAGOVER)
      return MRFROMDRAGOVER(DOR_DROP, DO_COPY);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  };
  ASSERT_TRUE(WinRegisterClass(hab, "AcceptingTarget", accepting, 0, 0));
  // The window covers 500 to 550 across and 0 to 50 up, so the script's point (510, 10) falls
  // inside it.
  const HWND taker = WinCreateWindow(HWND_DESKTOP, "AcceptingTarget", "", WS_VISIBLE, 500, 0,
                                     50, 50, 0, HWND_TOP, 0, nullptr, nullptr);
  IDMSourceOperation::Handle made = operation(2, 2);
  nexa::sim::queueDragScript({{nexa::sim::DragStep::over, {510, 10}},
                              {nexa::sim::DragStep::drop, {510, 10}}});
  made->begin();
  EXPECT_EQ(nexa::sim::dragCalls().at(0).result, taker);
  ASSERT_EQ(made->numberOfItems(), 2u);
  DRAGITEM* record = made->item(1)->dragItem();
  // Item positions count from 1 and record indexes from 0, so item 1 belongs to record 0. The
  // pointers must be equal: the item works on the record itself, not on a copy.
  ASSERT_EQ(record, DrgQueryDragitemPtr(made->dragInfo(), 0));
  made->item(1)->setAllowsLink(true);
  EXPECT_EQ(record->fsSupportedOps, IDMItem::allowCopy | IDMItem::allowMove | IDMItem::allowLink);
  // The operation can be found again from the drag information alone.
  EXPECT_EQ(IDMSourceOperation::operationFrom(made->dragInfo()), made);
  // The target ends no conversation, so the test clears up in its place: first the strings of the
  // records, then the items.
  DrgDeleteDraginfoStrHandles(made->dragInfo());
  removeItems(*made);
  WinDestroyWindow(taker);
}

}  // namespace
