// The events of in-place editing.
#include <icnredit.hpp>

#include "icnrint.hpp"

#include <iexchelp.hpp>
#include <itextctl.hpp>

namespace {

// Gives callbacks typed access to the edit data block that an editing notification carries in its
// second parameter. The accessors go through editData() and read the block afresh on each call, so
// they hold only while the notification is dispatched. Without a block the lookups give 0 or null,
// but textRef() and text() fail their state check instead. The end event also copies the edit
// window's text when it is built.
constexpr const char* source = "icnredit";

// The text of the container's edit window; empty without one.
IString editWindowTextOf(const ICnrCtl* container)
{
  auto* editWindow = container ? dynamic_cast<ITextControl*>(container->editWindow()) : nullptr;
  return editWindow ? editWindow->text() : IString();
}

}  // namespace

ICnrEditEvent::ICnrEditEvent(const IEvent& event) : ICnrEvent(event) {}
ICnrEditEvent::ICnrEditEvent(const ICnrEditEvent& event) = default;
ICnrEditEvent::~ICnrEditEvent() = default;

CNREDITDATA* ICnrEditEvent::editData() const
{
  return reinterpret_cast<CNREDITDATA*>(parameter2().asULong());
}

unsigned long ICnrEditEvent::areaId() const
{
  const CNREDITDATA* block = editData();
  return block ? block->id : 0;
}

// Takes the handle from the block. It hides ICnrEvent::container() and does not override it, so
// the static type of the event decides which one runs.
ICnrCtl* ICnrEditEvent::container() const
{
  const CNREDITDATA* block = editData();
  return block ? ICnrCtl::containerWithHandle(block->hwndCnr) : nullptr;
}

IContainerColumn* ICnrEditEvent::column() const
{
  const CNREDITDATA* block = editData();
  ICnrCtl* edited = container();
  // Field info alone is not enough: the container must be in its details view before the user data
  // is taken as a column.
  if (!block || !block->pFieldInfo || !edited || !edited->isDetailsView())
    return nullptr;
  return static_cast<IContainerColumn*>(block->pFieldInfo->pUserData);
}

ICnrObj* ICnrEditEvent::object() const
{
  const CNREDITDATA* block = editData();
  return block && block->pRecord ? ICnrObj::objectOf(block->pRecord) : nullptr;
}

char*& ICnrEditEvent::textRef() const
{
  CNREDITDATA* editData = this->editData();
  IASSERTSTATE(editData != 0 && editData->ppszText != 0, source, "ICnrEditEvent::textRef() const");
  return *editData->ppszText;
}

IString ICnrEditEvent::text() const
{
  return IString(textRef());
}

unsigned long ICnrEditEvent::textLength() const
{
  const CNREDITDATA* block = editData();
  // A cbText of 6 gives 5; the test for 0 keeps the unsigned subtraction from wrapping round.
  return block && block->cbText ? block->cbText - 1 : 0;
}

IBase::Boolean ICnrEditEvent::isLeftColumnHeading() const
{
  return areaId() == CNRID_LEFTHEADING;
}

IBase::Boolean ICnrEditEvent::isRightColumnHeading() const
{
  return areaId() == CNRID_RIGHTHEADING;
}

IBase::Boolean ICnrEditEvent::isContainerTitle() const
{
  return areaId() == CNRID_TITLE;
}

IBase::Boolean ICnrEditEvent::isLeftDetailsData() const
{
  return areaId() == CNRID_LEFTDETAILS;
}

IBase::Boolean ICnrEditEvent::isRightDetailsData() const
{
  return areaId() == CNRID_RIGHTDETAILS;
}

IBase::Boolean ICnrEditEvent::isDetailsData() const
{
  // A heading can have a column too, so both heading areas are excluded by id.
  const CNREDITDATA* block = editData();
  ICnrCtl* edited = container();
  return block && block->pFieldInfo && edited && edited->isDetailsView() && !isLeftColumnHeading() &&
         !isRightColumnHeading();
}

ICnrBeginEditEvent::ICnrBeginEditEvent(const IEvent& event) : ICnrEditEvent(event) {}
ICnrBeginEditEvent::~ICnrBeginEditEvent() = default;

ICnrReallocStringEvent::ICnrReallocStringEvent(const IEvent& event) : ICnrEditEvent(event) {}
ICnrReallocStringEvent::~ICnrReallocStringEvent() = default;

IString ICnrReallocStringEvent::editWindowText() const
{
  return editWindowTextOf(container());
}

// The base is built first because container() reads through it. The text is a copy, so newText()
// still answers after endEdit() has deleted the edit window object.
ICnrEndEditEvent::ICnrEndEditEvent(const IEvent& event)
    : ICnrEditEvent(event), editedText(editWindowTextOf(container()))
{
}

ICnrEndEditEvent::~ICnrEndEditEvent() = default;
