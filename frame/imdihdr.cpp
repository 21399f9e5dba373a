// IMenuDrawItemEvent and IMenuDrawItemHandler.
#include <imdihdr.hpp>

#include <nexa/win.h>

// Decodes the OWNERITEM record of an owner-drawn menu item and passes measure and draw requests on
// to overridable callbacks. The dispatcher wraps the event, chooses one callback and writes the
// outcome into the same record, from which the menu learns the item's size or what is already
// drawn. Comparing the record's present and old attributes separates a full draw from a change of
// highlight. A callback that answers false leaves the record and the result as they were.
IMenuDrawItemEvent::IMenuDrawItemEvent(const IEvent& event) : IDrawItemEvent(event) {}
IMenuDrawItemEvent::~IMenuDrawItemEvent() = default;

IBase::Boolean IMenuDrawItemEvent::isItemDisabled() const
{
  return (ownerItem()->fsAttribute & MIA_DISABLED) != 0;
}

IBase::Boolean IMenuDrawItemEvent::isItemChecked() const
{
  return (ownerItem()->fsAttribute & MIA_CHECKED) != 0;
}

IBase::Boolean IMenuDrawItemEvent::isItemFramed() const
{
  return (ownerItem()->fsAttribute & MIA_FRAMED) != 0;
}

IBase::Boolean IMenuDrawItemEvent::isHighlighting() const
{
  const OWNERITEM& item = *ownerItem();
  // Any difference between the two attribute words counts as a change; the highlight bit of the
  // present word then tells the direction.
  return item.fsAttribute != item.fsAttributeOld && (item.fsAttribute & MIA_HILITED);
}

IBase::Boolean IMenuDrawItemEvent::isUnhighlighting() const
{
  const OWNERITEM& item = *ownerItem();
  return item.fsAttribute != item.fsAttributeOld && !(item.fsAttribute & MIA_HILITED);
}

IBase::Boolean IMenuDrawItemEvent::isFullDraw() const
{
  const OWNERITEM& item = *ownerItem();
  return item.fsAttribute == item.fsAttributeOld;
}

const IMenuDrawItemHandler::DrawFlag IMenuDrawItemHandler::checkDrawn = 1;
const IMenuDrawItemHandler::DrawFlag IMenuDrawItemHandler::disabledDrawn = 2;
const IMenuDrawItemHandler::DrawFlag IMenuDrawItemHandler::highlightDrawn = 4;

IMenuDrawItemHandler::IMenuDrawItemHandler() = default;
IMenuDrawItemHandler::~IMenuDrawItemHandler() = default;

IBase::Boolean IMenuDrawItemHandler::dispatchHandlerEvent(IEvent& event)
{
  // Parameter 2 is the address of the OWNERITEM record; without one there is nothing to read, and
  // the event is left unhandled.
  if ((event.id() != WM_MEASUREITEM && event.id() != WM_DRAWITEM) || !event.parameter2().asULong())
    return false;
  IMenuDrawItemEvent item(event);
  OWNERITEM& record = *item.ownerItem();
  if (event.id() == WM_MEASUREITEM) {
    ISize size(1, 1);
    if (!measureItem(item, size))
      return false;
    record.rclItem.xRight = size.width();
    record.rclItem.yTop = size.height();
    return true;
  }
  if (item.isFullDraw()) {
    DrawFlag flags = 0;
    if (!drawItem(item, flags))
      return false;
    event.setResult(1);
    // What the owner drew, the menu leaves out.
    static const struct {
      const DrawFlag& flag;
      ULONG attribute;
    } drawnParts[] = {{checkDrawn, MIA_CHECKED}, {highlightDrawn, MIA_HILITED}, {disabledDrawn, MIA_DISABLED}};
    for (const auto& part : drawnParts)
      if (flags & part.flag) {
        // The bit is cleared in the old word, which is then copied, so both end up equal and
        // without it. With flags 5 the check and highlight bits go while MIA_DISABLED stays.
        record.fsAttributeOld &= ~part.attribute;
        record.fsAttribute = record.fsAttributeOld;
      }
    return true;
  }
  // The attributes differ here, so exactly one of the two cases applies.
  const Boolean drawn = item.isHighlighting() ? drawHighlighted(item) : drawUnhighlighted(item);
  if (!drawn)
    return false;
  event.setResult(1);
  // Cleared in both words, so the menu sees no highlight left to draw.
  record.fsAttribute &= ~MIA_HILITED;
  record.fsAttributeOld &= ~MIA_HILITED;
  return true;
}

IBase::Boolean IMenuDrawItemHandler::measureItem(IMenuDrawItemEvent&, ISize&)
{
  return false;
}

IBase::Boolean IMenuDrawItemHandler::drawItem(IMenuDrawItemEvent&, DrawFlag&)
{
  return false;
}

IBase::Boolean IMenuDrawItemHandler::drawHighlighted(IMenuDrawItemEvent&)
{
  return false;
}

IBase::Boolean IMenuDrawItemHandler::drawUnhighlighted(IMenuDrawItemEvent&)
{
  return false;
}
