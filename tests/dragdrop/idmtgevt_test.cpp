// The drag events of the target side, decoded from records built by hand.
#include "opsfix.hpp"

#include <idmprov.hpp>
#include <iexcept.hpp>

using namespace opsfix;

namespace {

class TargetEventTest : public DragTest {
protected:
  // A container notification of the owner about its container.
  IEvent notification(ICnrCtl& container, unsigned long code, CNRDRAGINFO& record)
  {
    // The event carries the address of the record, so the caller has to keep the record alive for
    // as long as the event is used.
    return event(owner->handle(), WM_CONTROL, (code << 16) | container.id(),
                 reinterpret_cast<std::uintptr_t>(&record));
  }
};

TEST_F(TargetEventTest, DragOverTakesThePointerFromItsSecondParameter)
{
  // The drag information is never needed: the first parameter names nothing.
  IEvent message = event(target, DM_DRAGOVER, reinterpret_cast<std::uintptr_t>(nowhere<DRAGINFO>()),
                         (200u << 16) | 300u);
  // The low word 300 is x and the high word 200 is y. Reading the position from the first
  // parameter would raise an error here, as the access test below shows.
  IDMTargetEnterEvent enter(message);
  EXPECT_EQ(enter.position(), IPoint(300, 200));
  // An enter event starts out as accepting with indicator 1; a callback has to set another value
  // to refuse.
  EXPECT_EQ(enter.dropIndicator(), 1);
  EXPECT_EQ(enter.defaultOperation(), IDMOperation::operationDefault);
  EXPECT_FALSE(enter.isAfterNotification());
  EXPECT_FALSE(enter.isFirstPosition());
  EXPECT_EQ(enter.containerId(), 0u);
  EXPECT_EQ(enter.containerObject(), nullptr);
  EXPECT_EQ(enter.containerWindow(), nullptr);
  enter.setDropIndicator(3).setDefaultOperation(IDMOperation::operationCopy);
  EXPECT_EQ(enter.dropIndicator(), 3);
  // The literal pins the number behind operationCopy, since it travels to the source in the reply.
  EXPECT_EQ(enter.defaultOperation(), 0x10u);
}

TEST_F(TargetEventTest, ContainerNotificationsNameTheObjectUnlessAtTheFirstPosition)
{
  ICnrCtl& container = makeContainer();
  auto* object = new cnrfix::Tracked("a");
  container.addObject(object);
  PeerDrag peer(source, {1});
  // One notification and the values the event must report for it; object is null where no
  // container object may be named.
  struct Case {
    unsigned long code;
    MINIRECORDCORE* record;
    bool after, first;
    ICnrObj* object;
  };
  // The first-position marker counts as such with CN_DRAGAFTER alone. With CN_DRAGOVER it gives
  // neither a first position nor an object, the same result as a null record.
  const Case cases[] = {
      {CN_DRAGOVER, ICnrObj::recordOf(object), false, false, object},
      {CN_DRAGOVER, nullptr, false, false, nullptr},
      {CN_DRAGAFTER, ICnrObj::recordOf(object), true, false, object},
      {CN_DRAGAFTER, CNRDRAG_FIRSTPOSITION, true, true, nullptr},
      // The marker is never read as a record, whatever the notification.
      {CN_DRAGOVER, CNRDRAG_FIRSTPOSITION, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.record);
    CNRDRAGINFO record{peer.info, c.record};
    IEvent message = notification(container, c.code, record);
    IDMTargetEnterEvent enter(message);
    EXPECT_EQ(enter.isAfterNotification(), c.after);
    EXPECT_EQ(enter.isFirstPosition(), c.first);
    EXPECT_EQ(enter.containerObject(), c.object);
    EXPECT_EQ(enter.containerWindow(), &container);
    EXPECT_EQ(enter.containerId(), container.id());
    EXPECT_EQ(enter.position(), IPoint(-5, 7)) << "signed, from the drag information";
    // The count is checked after position() was called, because that call has to open the drag
    // information and close it again.
    EXPECT_EQ(ourUses(peer.info), 0u) << "the access is released";
  }
}

TEST_F(TargetEventTest, AccessOfADragInformationThatNamesNothingRaises)
{
  ICnrCtl& container = makeContainer();
  CNRDRAGINFO record{nowhere<DRAGINFO>(), nullptr};
  IEvent over = notification(container, CN_DRAGOVER, record);
  // Building the enter event does not touch the drag information, so the error comes with
  // position(). The drop event below already opens it in its constructor, and the help event waits
  // until operation() is called.
  IDMTargetEnterEvent enter(over);
  evtfix::expectNamedError<IAccessError>([&] { enter.position(); }, "DrgAccessDraginfo");
  IEvent drop = event(target, DM_DROP, reinterpret_cast<std::uintptr_t>(nowhere<DRAGINFO>()));
  evtfix::expectNamedError<IAccessError>([&] { IDMTargetDropEvent e(drop); }, "DrgAccessDraginfo");
  IEvent help = event(target, DM_DROPHELP, reinterpret_cast<std::uintptr_t>(nowhere<DRAGINFO>()));
  IDMTargetHelpEvent helpEvent(help);
  evtfix::expectNamedError<IAccessError>([&] { helpEvent.operation(); }, "DrgAccessDraginfo");
}

TEST_F(TargetEventTest, DropEventKeepsItsAccessAndReadsThePosition)
{
  PeerDrag peer(source, {1});
  IEvent message = event(target, DM_DROP, reinterpret_cast<std::uintptr_t>(peer.info));
  {
    // The inner block destroys the event before the uses are counted, which shows that its
    // destructor does not give the access back.
    IDMTargetDropEvent drop(message);
    EXPECT_EQ(drop.dropPosition(), IPoint(-5, 7));
    EXPECT_EQ(drop.targetInfo(), 0u);
    EXPECT_EQ(drop.containerId(), 0u);
    EXPECT_EQ(drop.containerObject(), nullptr);
    EXPECT_EQ(drop.containerWindow(), nullptr);
    drop.setTargetInfo(12).setDropPosition(IPoint(1, 2));
    EXPECT_EQ(drop.targetInfo(), 12u);
    EXPECT_EQ(drop.dropPosition(), IPoint(1, 2));
  }
  EXPECT_EQ(ourUses(peer.info), 1u) << "the target operation releases it after the drop";
  // No target operation exists in this test, so the access the drop event left open is closed by
  // hand.
  DrgFreeDraginfo(peer.info);
}

TEST_F(TargetEventTest, DropNotificationAtTheFirstPositionHasNoObject)
{
  ICnrCtl& container = makeContainer();
  auto* object = new cnrfix::Tracked("a");
  container.addObject(object);
  PeerDrag peer(source, {1});
  // The cast gives the null the type of the other two entries, which a braced list in a range loop
  // needs. Of the three values just the real record leads to an object.
  for (MINIRECORDCORE* field : {CNRDRAG_FIRSTPOSITION, static_cast<MINIRECORDCORE*>(nullptr),
                                ICnrObj::recordOf(object)}) {
    CNRDRAGINFO record{peer.info, field};
    IEvent message = notification(container, CN_DROP, record);
    IDMTargetDropEvent drop(message);
    EXPECT_EQ(drop.containerObject(), field == ICnrObj::recordOf(object) ? object : nullptr);
    EXPECT_EQ(drop.containerWindow(), &container);
    EXPECT_EQ(drop.containerId(), container.id());
    // Each drop event leaves one access open, so one is closed per round.
    DrgFreeDraginfo(peer.info);
  }
}

TEST_F(TargetEventTest, HelpEventReadsTheOperationAndReleasesTheAccess)
{
  PeerDrag peer(source, {1});
  IEvent message = event(target, DM_DROPHELP, reinterpret_cast<std::uintptr_t>(peer.info));
  IDMTargetHelpEvent help(message);
  // The operation comes from the drag information, which is opened for this call and closed again,
  // as the zero uses in the next check show.
  EXPECT_EQ(help.operation(), DO_COPY);
  EXPECT_EQ(ourUses(peer.info), 0u);
  // The leave event is a plain wrapper: it accepts the drop help message and keeps its id instead
  // of checking it.
  IDMTargetLeaveEvent leave(message);
  EXPECT_EQ(leave.id(), DM_DROPHELP);
}

// The render-complete message names a record of the current target
// operation's items; anything else is refused before a callback runs.
TEST_F(TargetEventTest, EndEventFindsTheItemOfTheCurrentOperation)
{
  IDMItemProvider provider;
  IWindow::windowWithHandle(target)->setItemProvider(&provider);
  PeerDrag peer(source, {1, 2});
  IEvent over = event(target, DM_DRAGOVER, reinterpret_cast<std::uintptr_t>(peer.info));
  IDMTargetEnterEvent enter(over);
  // The end event looks up its item in the current target operation, so one has to be in place
  // before the messages below are decoded.
  IDMTargetOperation::setCurrentTargetOperation(new IDMTargetOperation(enter));
  // This handle keeps the operation reachable for the comparison of items and for emptying the
  // list at the end.
  IDMTargetOperation::Handle operation = IDMTargetOperation::currentTargetOperation();

  // Record index 1 is the second record, so the event must find item 2; a lookup that merely took
  // the first item would fail here.
  DRAGTRANSFER transfer = transferFor(DrgQueryDragitemPtr(peer.info, 1), target);
  IEvent complete = event(target, DM_RENDERCOMPLETE, reinterpret_cast<std::uintptr_t>(&transfer),
                          DMFL_RENDERFAIL | DMFL_RENDERRETRY);
  {
    IDMTargetEndEvent end(complete);
    EXPECT_EQ(end.item(), operation->item(2));
    EXPECT_TRUE(end.isRenderFailed());
    EXPECT_TRUE(end.isRetryRequested());
    EXPECT_EQ(end.sourceWindowHandle(), IWindowHandle(source));
    EXPECT_EQ(end.targetInfo(), 77u);
    EXPECT_EQ(end.dragTransfer(), &transfer);
  }
  IEvent ok = event(target, DM_RENDERCOMPLETE, reinterpret_cast<std::uintptr_t>(&transfer),
                    DMFL_RENDEROK);
  EXPECT_FALSE(IDMTargetEndEvent(ok).isRenderFailed());

  // The transfer itself is there but its record belongs to none of the operation's items, which
  // raises 163. A null transfer, further down, has its own error 159.
  DRAGTRANSFER foreign = transferFor(nowhere<DRAGITEM>(), target);
  IEvent stranger = event(target, DM_RENDERCOMPLETE, reinterpret_cast<std::uintptr_t>(&foreign));
  evtfix::expectLibraryError([&] { IDMTargetEndEvent e(stranger); }, 163, "idmtgevt",
                             "IDMTargetEndEvent::IDMTargetEndEvent(IEvent&)");
  IEvent none = event(target, DM_RENDERCOMPLETE, 0);
  evtfix::expectLibraryError([&] { IDMTargetEndEvent e(none); }, 159, "idmtgevt",
                             "IDMTargetEndEvent::IDMTargetEndEvent(IEvent&)");

  while (operation->numberOfItems())
    operation->removeItem(operation->numberOfItems());
  IDMTargetOperation::setCurrentTargetOperation(IDMTargetOperation::Handle());
  // The message that was decoded without error at the start is now refused with 163, because there
  // is no current operation left to search.
  evtfix::expectLibraryError([&] { IDMTargetEndEvent e(complete); }, 163, "idmtgevt",
                             "IDMTargetEndEvent::IDMTargetEndEvent(IEvent&)");
}

}  // namespace
