// The drag events, decoded from records built by hand: the source side's.
#include "opsfix.hpp"

#include <iexcept.hpp>

#include <memory>

using namespace opsfix;

namespace {

using SourceEventTest = DragTest;

TEST_F(SourceEventTest, BeginMessageGivesThePointerAndNoContainer)
{
  // The pointer position comes packed in one parameter, x in the low 16 bits and y in the high
  // ones, so (200 << 16) | 300 decodes to IPoint(300, 200).
  IEvent message = event(source, WM_BEGINDRAG, (200u << 16) | 300u);
  IDMSourceBeginEvent begin(message);
  EXPECT_EQ(begin.position(), IPoint(300, 200));
  EXPECT_EQ(begin.offset(), IPoint(0, 0));
  EXPECT_EQ(begin.containerId(), 0u);
  EXPECT_EQ(begin.containerObject(), nullptr);
  EXPECT_EQ(begin.containerWindow(), nullptr);
  // Decoding alone answers nothing: the flag starts false and the result zero.
  EXPECT_FALSE(begin.beginFlag());
  EXPECT_EQ(begin.result().asULong(), 0u);
}

TEST_F(SourceEventTest, BeginNotificationReadsTheDragStartRecord)
{
  ICnrCtl& container = makeContainer();
  auto* object = new cnrfix::Tracked("a");
  container.addObject(object);
  // The four numbers all differ and one is negative, so a swapped field or a lost sign would show.
  // They decode as position (5, -6) and offset (7, 8).
  CNRDRAGINIT start{HWND(container.handle()), ICnrObj::recordOf(object), 5, -6, 7, 8};
  // The first parameter holds the notification code in its high 16 bits and the container's id in
  // the low ones. The second is the address of start, which therefore has to outlive the message.
  IEvent notification = event(owner->handle(), WM_CONTROL,
                              (CN_INITDRAG << 16) | container.id(), reinterpret_cast<std::uintptr_t>(&start));
  IDMSourceBeginEvent begin(notification);
  EXPECT_EQ(begin.position(), IPoint(5, -6));
  EXPECT_EQ(begin.offset(), IPoint(7, 8));
  EXPECT_EQ(begin.containerId(), container.id());
  EXPECT_EQ(begin.containerObject(), object);
  EXPECT_EQ(begin.containerWindow(), &container);

  // With a null record the drag began over no object. The second event is built from the same
  // notification, so it reads the changed record, and it must give a null object instead of
  // converting the null.
  start.pRecord = nullptr;
  EXPECT_EQ(IDMSourceBeginEvent(notification).containerObject(), nullptr);
}

TEST_F(SourceEventTest, RenderEventReadsTheTransferOfOurOwnItem)
{
  // Records count from 0 and items from 1, so record(1) belongs to item(2) throughout this test.
  AttachedDrag drag(source, 2);
  DRAGTRANSFER transfer = transferFor(drag.record(1), target, "<DRM_NEXAFILE,DRF_TEXT>", "out.txt");
  // Taken once the drag stands, so the checks below compare with whatever uses the operation and
  // the handles already hold, not with a fixed number.
  const long usesBefore = drag.item(2)->useCount();
  {
    // The inner block ends the event's life before the last use count is read: one use more inside
    // it, back to usesBefore after it.
    IEvent message = event(source, DM_RENDER, reinterpret_cast<std::uintptr_t>(&transfer));
    IDMSourceRenderEvent render(message);
    EXPECT_EQ(render.item(), drag.item(2));
    EXPECT_EQ(drag.item(2)->useCount(), usesBefore + 1) << "the event holds one use";
    // The selected pair is split at its comma and loses its angle brackets.
    EXPECT_EQ(render.selectedMechanism(), IString("DRM_NEXAFILE"));
    EXPECT_EQ(render.selectedFormat(), IString("DRF_TEXT"));
    EXPECT_EQ(render.renderToName(), IString("out.txt"));
    EXPECT_EQ(render.targetWindowHandle(), IWindowHandle(target));
    EXPECT_EQ(render.sourceWindowHandle(), IWindowHandle(source));
    EXPECT_EQ(render.sourceWindow(), IWindow::windowWithHandle(source));
    EXPECT_EQ(render.completionFlags(), 0x10);
    EXPECT_EQ(render.retry(), 0u);
    EXPECT_EQ(render.targetInfo(), 77u);
    // The value is not copied into the event: 99 set here appears in the transfer, and 5 put
    // straight into the transfer is what the event returns next.
    render.setTargetInfo(99);
    EXPECT_EQ(transfer.ulTargetInfo, 99u) << "written to the transfer";
    transfer.ulTargetInfo = 5;
    EXPECT_EQ(render.targetInfo(), 5u) << "read at each call";
    // The source window lives in the item's record, which the transfer merely points to, so the
    // change shows in record(1).
    render.setSourceWindowHandle(IWindowHandle(target));
    EXPECT_EQ(drag.record(1)->hwndItem, target);
    EXPECT_EQ(render.dragTransfer(), &transfer);
  }
  EXPECT_EQ(drag.item(2)->useCount(), usesBefore);
  // The test frees the transfer's two string handles itself, after the event that reads them is
  // gone.
  DrgDeleteStrHandle(transfer.hstrSelectedRMF);
  DrgDeleteStrHandle(transfer.hstrRenderToName);
}

TEST_F(SourceEventTest, RenderEventReadsLongPairsAndNamesWhole)
{
  AttachedDrag drag(source, 1);
  // The format has 4 + 300 = 304 characters, and the whole pair with mechanism, comma and brackets
  // 319. Both it and the name pass 255 bytes, so reading them through a short fixed buffer would
  // cut them.
  const std::string format = "DRF_" + std::string(300, 'F');
  const std::string renderTo = "C:\\" + std::string(249, 'd') + "\\a.txt";  // 258 bytes
  DRAGTRANSFER transfer =
      transferFor(drag.record(0), target, ("<DRM_NEXAFILE," + format + ">").c_str(), renderTo.c_str());
  {
    IEvent message = event(source, DM_RENDER, reinterpret_cast<std::uintptr_t>(&transfer));
    IDMSourceRenderEvent render(message);
    EXPECT_EQ(render.selectedMechanism(), IString("DRM_NEXAFILE"));
    EXPECT_EQ(render.selectedFormat(), IString(format.c_str()));
    EXPECT_EQ(render.renderToName(), IString(renderTo.c_str()));
  }
  DrgDeleteStrHandle(transfer.hstrSelectedRMF);
  DrgDeleteStrHandle(transfer.hstrRenderToName);
}

TEST_F(SourceEventTest, PrepareEventIsARenderEventWithTwoWords)
{
  AttachedDrag drag(source, 1);
  // No pair is given here, so the selected mechanism has to read as an empty string, not raise.
  DRAGTRANSFER transfer = transferFor(drag.record(0), target);
  IEvent message = event(source, DM_RENDERPREPARE, reinterpret_cast<std::uintptr_t>(&transfer));
  IDMSourcePrepareEvent prepare(message);
  EXPECT_EQ(prepare.item(), drag.item(1));
  EXPECT_EQ(prepare.selectedMechanism(), IString());
  EXPECT_EQ(prepare.firstWord(), 0u);
  EXPECT_EQ(prepare.secondWord(), 0u);
  // Both setters return the event and can be chained; the two words start at zero.
  prepare.setFirstWord(1).setSecondWord(2);
  EXPECT_EQ(prepare.firstWord() + prepare.secondWord(), 3u);
}

// Records a render, prepare or print message names that are not one of
// our live source items' own: refused before any callback could see them.
TEST_F(SourceEventTest, RenderPrepareAndPrintRefuseRecordsThatAreNotOurItems)
{
  // A live item whose address the two forged ids below borrow.
  AttachedDrag drag(source, 1);
  // A record of ours whose item id was changed: no longer the item's own.
  AttachedDrag changed(source, 1);
  // An item's record carries the item's address as its id. This id names a live item, yet that
  // item's own record is a different one, so checking the id alone would let it through.
  changed.record(0)->ulItemID = reinterpret_cast<std::uintptr_t>(drag.item(1).valueOf());
  // A peer's record that claims our item.
  PeerDrag peer(source, {reinterpret_cast<std::uintptr_t>(drag.item(1).valueOf())});
  DRAGITEM* peerRecord = DrgQueryDragitemPtr(peer.info, 0);

  struct Case {
    const char* what;
    DRAGITEM* record;
  };
  // The first address holds no record at all: the constructors must refuse it with the library
  // error and not crash on reading it.
  const Case cases[] = {{"an address of nothing", nowhere<DRAGITEM>()},
                        {"a record of ours with another id", changed.record(0)},
                        {"a peer's record with our item's id", peerRecord}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DRAGTRANSFER transfer = transferFor(c.record, target);
    IEvent render = event(source, DM_RENDER, reinterpret_cast<std::uintptr_t>(&transfer));
    evtfix::expectLibraryError([&] { IDMSourceRenderEvent e(render); }, 163, "idmevent",
                               "IDMSourceRenderEvent::IDMSourceRenderEvent(IEvent&)");
    IEvent prepare = event(source, DM_RENDERPREPARE, reinterpret_cast<std::uintptr_t>(&transfer));
    // The prepare event is built on the render event, so the refusal comes from the render
    // constructor and carries its name.
    evtfix::expectLibraryError([&] { IDMSourcePrepareEvent e(prepare); }, 163, "idmevent",
                               "IDMSourceRenderEvent::IDMSourceRenderEvent(IEvent&)");
    // A print message passes the record itself, where render and prepare pass a transfer that
    // points to it.
    IEvent print = event(source, DM_PRINTOBJECT, reinterpret_cast<std::uintptr_t>(c.record));
    evtfix::expectLibraryError([&] { IDMSourcePrintEvent e(print); }, 163, "idmevent",
                               "IDMSourcePrintEvent::IDMSourcePrintEvent(IEvent&)");
  }
  // The record gets its own id back before changed is torn down, so the teardown finds what it set
  // up.
  changed.record(0)->ulItemID = reinterpret_cast<std::uintptr_t>(changed.item(1).valueOf());
}

TEST_F(SourceEventTest, RenderWithoutTransferOrRecordRaises159)
{
  DRAGTRANSFER empty = transferFor(nullptr, target);
  // Two ways to have no record: a zero parameter, meaning no transfer, and a transfer whose record
  // is null. Both raise 159, while a record that is present but not ours raises 163.
  for (std::uintptr_t parameter : {std::uintptr_t(0), reinterpret_cast<std::uintptr_t>(&empty)}) {
    IEvent render = event(source, DM_RENDER, parameter);
    evtfix::expectLibraryError([&] { IDMSourceRenderEvent e(render); }, 159, "idmevent",
                               "IDMSourceRenderEvent::IDMSourceRenderEvent(IEvent&)");
    IEvent prepare = event(source, DM_RENDERPREPARE, parameter);
    evtfix::expectLibraryError([&] { IDMSourcePrepareEvent e(prepare); }, 159, "idmevent",
                               "IDMSourceRenderEvent::IDMSourceRenderEvent(IEvent&)");
  }
}

TEST_F(SourceEventTest, PrintEventTakesTheOperationOfOurItem)
{
  AttachedDrag drag(source, 2);
  // The print destination is just carried through as a number, so 1234 will do and nothing has to
  // exist at that address.
  IEvent message = event(source, DM_PRINTOBJECT, reinterpret_cast<std::uintptr_t>(drag.record(1)), 1234);
  IDMSourcePrintEvent print(message);
  EXPECT_EQ(print.sourceOperation(), drag.operation);
  EXPECT_EQ(print.replyCode(), 1);
  EXPECT_EQ(print.printDestination().asULong(), 1234u);
  print.setReplyCode(3);
  EXPECT_EQ(print.replyCode(), 3);
}

TEST_F(SourceEventTest, PrintOfARecordWithItemIdZeroRaises163)
{
  AttachedDrag drag(source, 1);
  // Kept so that the record can be restored before the drag is torn down.
  const std::uintptr_t id = drag.record(0)->ulItemID;
  drag.record(0)->ulItemID = 0;
  IEvent message = event(source, DM_PRINTOBJECT, reinterpret_cast<std::uintptr_t>(drag.record(0)));
  evtfix::expectLibraryError([&] { IDMSourcePrintEvent e(message); }, 163, "idmevent",
                             "IDMSourcePrintEvent::IDMSourcePrintEvent(IEvent&)");
  // A missing record is refused with 163 here too, unlike the render events, which raise 159 for
  // it.
  IEvent none = event(source, DM_PRINTOBJECT, 0);
  evtfix::expectLibraryError([&] { IDMSourcePrintEvent e(none); }, 163, "idmevent",
                             "IDMSourcePrintEvent::IDMSourcePrintEvent(IEvent&)");
  drag.record(0)->ulItemID = id;
}

TEST_F(SourceEventTest, EndEventTakesOnlyIdsOfOurLiveItems)
{
  AttachedDrag drag(source, 1);
  IDMItem::Handle detached(new IDMItem(drag.operation.valueOf(), "Text", 0, 0));
  drag.operation->addItem(detached);  // a live item without a record
  std::uintptr_t freedItem = 0;
  {
    AttachedDrag gone(source, 1);
    // Just the number outlives the block. The event has to find out that no live item stands
    // behind it without relying on what the memory holds.
    freedItem = reinterpret_cast<std::uintptr_t>(gone.item(1).valueOf());
  }
  struct Case {
    const char* what;
    std::uintptr_t id;
    std::uintptr_t flags;
    IDMItem* item;
    bool success;
  };
  // Success follows the lowest bit of the flags: 1 and 3 give true, 2 and 0 give false. It does
  // not depend on the item, so a message with an unknown id still reports it.
  const Case cases[] = {
      {"our item, success", reinterpret_cast<std::uintptr_t>(drag.item(1).valueOf()), 1,
       drag.item(1).valueOf(), true},
      {"our item, failure", reinterpret_cast<std::uintptr_t>(drag.item(1).valueOf()), 2,
       drag.item(1).valueOf(), false},
      {"no id", 0, 1, nullptr, true},
      {"an address of nothing", 0xDEAD0000DEAD0000u, 3, nullptr, true},
      {"a freed item", freedItem, 0, nullptr, false},
      {"our item without a record", reinterpret_cast<std::uintptr_t>(detached.valueOf()), 1,
       nullptr, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IEvent message = event(source, DM_ENDCONVERSATION, c.id, c.flags);
    IDMSourceEndEvent end(message);
    // An id that names no item of ours with a record gives a null item and no error, in contrast
    // to the render and print events.
    EXPECT_EQ(end.item().valueOf(), c.item);
    EXPECT_EQ(end.wasTargetSuccessful(), c.success);
  }
}

TEST_F(SourceEventTest, DiscardEventFindsOurOperationAndReleasesItsAccess)
{
  AttachedDrag drag(source, 2);
  // Reading the drag information takes an access to it; the count after the block must equal this
  // one, or each discard would leave one behind.
  const ULONG uses = ourUses(drag.info);
  IEvent message = event(source, DM_DISCARDOBJECT, reinterpret_cast<std::uintptr_t>(drag.info));
  {
    IDMSourceDiscardEvent discard(message);
    EXPECT_EQ(discard.sourceOperation(), drag.operation);
    EXPECT_EQ(discard.replyCode(), 1);
    // An empty handle takes the operation out of the event again.
    discard.setSourceOperation(IDMSourceOperation::Handle());
    EXPECT_FALSE(discard.sourceOperation());
  }
  EXPECT_EQ(ourUses(drag.info), uses);
}

TEST_F(SourceEventTest, DiscardOfAPeersDragFindsNoOperation)
{
  AttachedDrag drag(source, 1);
  // Neither the bad address, nor zero, nor even the address of our live item may lead to an
  // operation, since this drag information is not the one our operation belongs to.
  PeerDrag peer(source, {0xDEAD0000DEAD0000u, 0,
                         reinterpret_cast<std::uintptr_t>(drag.item(1).valueOf())});
  IEvent message = event(source, DM_DISCARDOBJECT, reinterpret_cast<std::uintptr_t>(peer.info));
  IDMSourceDiscardEvent discard(message);
  EXPECT_FALSE(discard.sourceOperation());
  // The event still exists at this point, so the access was given back while it was constructed,
  // not when it is destroyed.
  EXPECT_EQ(ourUses(peer.info), 0u) << "the access is released after reading";
}

TEST_F(SourceEventTest, DiscardOfADragInformationThatNamesNothingRaises)
{
  IEvent message = event(source, DM_DISCARDOBJECT,
                        reinterpret_cast<std::uintptr_t>(nowhere<DRAGINFO>()));
  // Here the access itself fails, and the error names that call. A peer's readable drag merely
  // yields no operation.
  evtfix::expectNamedError<IAccessError>([&] { IDMSourceDiscardEvent e(message); },
                                         "DrgAccessDraginfo");
}

}  // namespace
