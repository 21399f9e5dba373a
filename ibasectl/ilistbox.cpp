// The list box and the owner drawing of its items.
#include <ilistbox.hpp>

#include <iexchelp.hpp>

#include <nexa/win.h>

namespace {

// Implements the parts of the list box that its shared item family does not cover, and the drawing
// of items by their owner. Selection and style calls meet in setStyleBit and deselectAll, which
// call each other: dropping a selection style deselects first, and deselecting an extended list
// switches a style on and off again. For owner drawing, a handler's dispatchHandlerEvent wraps the
// message in an IListBoxDrawItemEvent, sorts it by the old and new state words and calls one
// virtual callback. What the callback answers decides whether those state words are cleared and
// whether the message counts as handled.
constexpr const char* source = "ilistbox";
constexpr const char* sharedSource = "ilistbx2";  // the shared operations' file
// Holds the same bits as classDefaultStyle until setDefaultStyle changes it; keep the two literals
// equal. It is shared by all list boxes of the process.
IListBox::Style currentDefault(0x8000000C);

// Answers the first selected index beyond after, or noneFound. Passing noneFound as after starts
// from the top of the list.
std::uint32_t selectedAfter(const IWindowHandle& list, std::uint32_t after)
{
  return static_cast<std::uint32_t>(list.sendEvent(LM_QUERYSELECTION, after, 0).asULong());
}

constexpr std::uint32_t noneFound = 0xFFFFFFFFu;

}  // namespace

const IListBox::Style IListBox::multipleSelect(LS_MULTIPLESEL);
const IListBox::Style IListBox::ownerDraw(LS_OWNERDRAW);
const IListBox::Style IListBox::noAdjustPosition(LS_NOADJUSTPOS);
const IListBox::Style IListBox::horizontalScroll(LS_HORZSCROLL);
const IListBox::Style IListBox::extendedSelect(LS_EXTENDEDSEL);
const IListBox::Style IListBox::classDefaultStyle(0x8000000C);

IListBox::Style IListBox::defaultStyle()
{
  return currentDefault;
}

void IListBox::setDefaultStyle(const Style& style)
{
  // Affects list boxes constructed later without a style of their own, since the default argument
  // is evaluated at each construction.
  currentDefault = style;
}

// ---- Construction ----

IListBox::IListBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                   const Style& style)
{
  constexpr const char* signature =
      "IListBox::IListBox(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)";
  IWindow* const pParent = parent;
  IASSERTPARM(pParent!=0, source, signature);
  createControl(id, parent, owner, initial, style.asUnsignedLong(), 7, source, signature);
}

IListBox::IListBox(unsigned long id, IWindow* parent)
{
  adoptControl(id, parent);
}

IListBox::IListBox(const IWindowHandle& handle)
{
  adoptControl(handle);
}

IListBox::~IListBox() = default;

// ---- Selection ----

IListBox& IListBox::deselectAll()
{
  const unsigned long bits = style();
  // With style bits 0x10, enabling gives 0x11; disabling then calls deselectAll again, which now
  // sees both bits, skips this branch and sends the message. After that setStyleBit writes 0x10
  // back, so the style ends as it began and the recursion is one level deep.
  if ((bits & LS_EXTENDEDSEL) && !(bits & LS_MULTIPLESEL)) {
    // An extended list deselects all only while it also has multiple
    // selection: turning that off again runs deselectAll once more.
    enableMultipleSelect(true);
    return disableMultipleSelect();
  }
  // An index of all ones addresses every item at once.
  if (handle().sendEvent(LM_SELECTITEM, 0xFFFFFFFFu, 0).asULong() == 0) {
    ITHROWGUIERROR("LM_SELECTITEM", sharedSource, "IListBox::deselectAll()",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return *this;
}

unsigned long IListBox::numberOfSelections() const
{
  // A single-selection list needs one query: it either has a selected item or not.
  if (!(style() & (LS_MULTIPLESEL | LS_EXTENDEDSEL)))
    return selectedAfter(handle(), noneFound) == noneFound ? 0 : 1;
  // With items 2 and 5 selected the replies are 2, 5 and noneFound, which counts 2. The test for a
  // growing index keeps a list that repeats an answer from looping forever.
  unsigned long selections = 0;
  // Each answer lies after the one before; anything else ends the walk.
  for (std::uint32_t at = selectedAfter(handle(), noneFound), before = noneFound;
       at != noneFound && (before == noneFound || at > before);
       before = at, at = selectedAfter(handle(), at))
    ++selections;
  return selections;
}

IListBox& IListBox::selectAll()
{
  // The count is read once, before the loop. select raises at an index the list refuses, and the
  // items before it stay selected.
  for (unsigned long index = 0, items = count(); index < items; ++index)
    select(index, true);
  return *this;
}

// ---- Styles ----

IListBox& IListBox::setStyleBit(unsigned long bit, Boolean on, Boolean deselectFirst)
{
  // The word written is the one read before deselecting.
  const unsigned long bits = style();
  // Deselecting has to come before the style changes, because deselectAll chooses its way by the
  // current style bits.
  if (!on && deselectFirst)
    deselectAll();
  IWindow::setStyle(on ? bits | bit : bits & ~bit);
  refresh(false);
  return *this;
}

IBase::Boolean IListBox::isMultipleSelect() const
{
  return (style() & LS_MULTIPLESEL) != 0;
}

IListBox& IListBox::enableMultipleSelect(Boolean enable)
{
  return setStyleBit(LS_MULTIPLESEL, enable, true);
}

IListBox& IListBox::disableMultipleSelect()
{
  return enableMultipleSelect(false);
}

IBase::Boolean IListBox::isOwnerDraw() const
{
  return (style() & LS_OWNERDRAW) != 0;
}

IListBox& IListBox::enableOwnerDraw(Boolean enable)
{
  return setStyleBit(LS_OWNERDRAW, enable, false);
}

IListBox& IListBox::disableOwnerDraw()
{
  return enableOwnerDraw(false);
}

IBase::Boolean IListBox::isNoAdjustPosition() const
{
  return (style() & LS_NOADJUSTPOS) != 0;
}

IListBox& IListBox::enableNoAdjustPosition(Boolean enable)
{
  return setStyleBit(LS_NOADJUSTPOS, enable, false);
}

IListBox& IListBox::disableNoAdjustPosition()
{
  return enableNoAdjustPosition(false);
}

IBase::Boolean IListBox::isExtendedSelect() const
{
  return (style() & LS_EXTENDEDSEL) != 0;
}

IListBox& IListBox::enableExtendedSelect(Boolean enable)
{
  return setStyleBit(LS_EXTENDEDSEL, enable, true);
}

IListBox& IListBox::disableExtendedSelect()
{
  return enableExtendedSelect(false);
}

IListBox& IListBox::setHeight(long height)
{
  if (handle().sendEvent(LM_SETITEMHEIGHT, static_cast<std::uint32_t>(height), 0).asULong() == 0) {
    ITHROWGUIERROR("LM_SETITEMHEIGHT", source, "IListBox::setHeight(long)",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return *this;
}

// ---- Colours ----

namespace {

// One row for each ColorArea, in the order of the enumerators, because the area itself is the
// index: border is 3 and gives PP_BORDERCOLOR with system colour 34. A new area needs a row in the
// same position, and the range checks below rely on background being the last.
struct Area {
  unsigned long presParam;
  IGUIColor::SysColor defaultColor;
};
// By ColorArea.
constexpr Area areas[] = {
    {PP_FOREGROUNDCOLOR, IGUIColor::SysColor(36)},
    {PP_DISABLEDFOREGROUNDCOLOR, IGUIColor::SysColor(10)},
    {PP_HILITEFOREGROUNDCOLOR, IGUIColor::SysColor(20)},
    {PP_BORDERCOLOR, IGUIColor::SysColor(34)},
    {PP_BACKGROUNDCOLOR, IGUIColor::SysColor(4)},
};

}  // namespace

IColor IListBox::color(ColorArea area) const
{
  // The unsigned cast turns a negative value into a very large one, so this one comparison covers
  // both ends of the table.
  if (static_cast<unsigned long>(area) > background)
    invalidColorArea(source, "IListBox::color(ColorArea) const");
  return IWindow::color(areas[area].presParam, IGUIColor(areas[area].defaultColor));
}

IListBox& IListBox::setColor(ColorArea area, const IColor& color)
{
  if (static_cast<unsigned long>(area) > background)
    invalidColorArea(source, "IListBox::setColor(ColorArea,const IColor&)");
  IWindow::setColor(areas[area].presParam, color);
  return *this;
}

// ---- Owner drawing ----

IListBoxDrawItemEvent::IListBoxDrawItemEvent(const IEvent& event) : IDrawItemEvent(event) {}

IListBoxDrawItemEvent::~IListBoxDrawItemEvent() = default;

// Of the state pairs (new, old), 0,0 and 1,1 are drawings, 1,0 is a highlight and 0,1 an
// unhighlight. Two different nonzero states match none of the three tests.
IBase::Boolean IListBoxDrawItemEvent::isDrawRequest() const
{
  return ownerItem()->fsState == ownerItem()->fsStateOld;
}

IBase::Boolean IListBoxDrawItemEvent::isHighlightRequest() const
{
  return ownerItem()->fsState != 0 && ownerItem()->fsStateOld == 0;
}

IBase::Boolean IListBoxDrawItemEvent::isUnhighlightRequest() const
{
  return ownerItem()->fsState == 0 && ownerItem()->fsStateOld != 0;
}

IBase::Boolean IListBoxDrawItemEvent::isSelected() const
{
  return ownerItem()->fsState != 0;
}

const unsigned long IListBoxDrawItemHandler::selectionDrawn = 1;

IListBoxDrawItemHandler::IListBoxDrawItemHandler() = default;

IListBoxDrawItemHandler::~IListBoxDrawItemHandler() = default;

namespace {

// The owner drew the item's emphasis: the list adds none.
void emphasisDrawn(IListBoxDrawItemEvent& event)
{
  // This writes to the record behind the event, so the state tests answer differently afterwards:
  // the item reads as an unselected plain drawing. Call it after the last use of those tests.
  event.ownerItem()->fsState = 0;
  event.ownerItem()->fsStateOld = 0;
}

}  // namespace

IBase::Boolean IListBoxDrawItemHandler::dispatchHandlerEvent(IEvent& event)
{
  if (event.id() == WM_MEASUREITEM) {
    unsigned short height = 1;
    const Boolean answered = setItemHeight(height);
    // The reply is set even when the callback declines, so the list gets a height of 1 rather than
    // none.
    event.setResult(height);
    return answered;
  }
  if (event.id() != WM_DRAWITEM)
    return false;
  IListBoxDrawItemEvent item(event);
  Boolean drawn = false;
  if (item.isDrawRequest()) {
    unsigned long flags = 0;
    drawn = drawItem(item, flags);
    // A handler that drew the item but not its selected look leaves the flag unset; the state
    // words then stay as they are and the emphasis is left to the list.
    if (drawn && (flags & selectionDrawn) && item.isSelected())
      emphasisDrawn(item);
  } else if (item.isHighlightRequest()) {
    drawn = highlightItem(item);
    if (drawn)
      emphasisDrawn(item);
  } else if (item.isUnhighlightRequest()) {
    drawn = unhighlightItem(item);
    if (drawn)
      emphasisDrawn(item);
  }
  // The result goes into the event that was passed in, since item is a separate object built from
  // it. A declined drawing leaves the result untouched and answers false.
  if (drawn)
    event.setResult(1);
  return drawn;
}

// The default leaves the height at the 1 it came in with and declines; the drawing callbacks below
// decline in the same way, so a subclass overrides just the ones it needs.
IBase::Boolean IListBoxDrawItemHandler::setItemHeight(unsigned short&)
{
  return false;
}

IBase::Boolean IListBoxDrawItemHandler::drawItem(IListBoxDrawItemEvent&, unsigned long&)
{
  return false;
}

IBase::Boolean IListBoxDrawItemHandler::highlightItem(IListBoxDrawItemEvent&)
{
  return false;
}

IBase::Boolean IListBoxDrawItemHandler::unhighlightItem(IListBoxDrawItemEvent&)
{
  return false;
}
