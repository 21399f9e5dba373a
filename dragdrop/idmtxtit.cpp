// idmtxtit.cpp: the drag items of entry fields and multi-line edits.
#include <idmtxtit.hpp>

#include <idmimage.hpp>
#include <idmintl.hpp>
#include <idmsrcop.hpp>
#include <idmtgtop.hpp>
#include <ientryfd.hpp>
#include <imle.hpp>
#include <ireshdl.hpp>

namespace {

// One image per item when a text drag starts.
const unsigned char imagePerItem = 1;

// The library's pairs with the process format of this process and the
// formats given ("DRF_TEXT", or several separated by ",").
IString libraryPairs(const IString& formats)
{
  return IDMItem::rmfsFrom(IDM::mechanismLibrary, IDMItem::processFormat() + "," + formats);
}

// The source form's contents, pairs and image.
void describeText(IDMItem& item, const IString& text)
{
  item.setContents(text);
  const IString name = item.nameFromContents();
  if (name.length()) {
    item.setSourceName(name);
    item.setRMFList(libraryPairs(IDM::formatText));
  } else {
    // Empty, longer than a string handle holds, or with a zero byte.
    item.setRMFList(libraryPairs(IDM::formatSharedMemory));
    item.setNeedsPrepare(true);
  }
  item.setImage(IDMImage(ISystemPointerHandle(ISystemPointerHandle::text), IPoint(0, 0),
                         ISize(0, 0), 0));
}

// The target form keeps the dropped pairs it can render here.
void keepRenderablePairs(IDMItem& item)
{
  item.setRMFList(IDMDragIntl::pairsAmong(
      item, libraryPairs(IString(IDM::formatText) + "," + IDM::formatSharedMemory)));
}

// The text without one zero byte at its end.
IString withoutEndingZero(IString text)
{
  const unsigned length = text.length();
  if (length && text[length] == '\0')
    text.remove(length);
  return text;
}

// The dropped text as the control takes it: text rendered through shared
// memory ends with the block's zero byte, which is no part of it.
IString droppedText(const IDMItem& item)
{
  if (item.selectedRMF() == IDMItem::rmfFrom(IDM::mechanismLibrary, IDM::formatSharedMemory))
    return withoutEndingZero(item.contents());
  return item.contents();
}

// The text a drag from an entry field carries.
IString textOf(const IEntryField& field)
{
  return field.hasSelectedText() ? field.selectedText() : field.text();
}

IBase::Boolean hasNoText(const IEntryField& field)
{
  return field.isEmpty();
}

// The multi-line edit answers its selection with a zero byte as the last
// character; the zero is no part of the text dragged.
IString textOf(const IMultiLineEdit& editor)
{
  return editor.hasSelectedText() ? withoutEndingZero(editor.selectedText()) : editor.text();
}

IBase::Boolean hasNoText(const IMultiLineEdit& editor)
{
  return editor.textLength() == 0;
}

// The text of the operation's control; none for a window of another kind.
template <class Control>
IString sourceText(IDMSourceOperation* sourceOperation)
{
  Control* control =
      sourceOperation ? dynamic_cast<Control*>(sourceOperation->sourceWindow()) : nullptr;
  return control ? textOf(*control) : IString();
}

// One item of the class for the operation's control; none for a control
// without text, or a window of another kind.
template <class Item, class Control>
IBase::Boolean generateTextItem(IDMSourceOperation* sourceOperation)
{
  if (!sourceOperation)
    return false;
  Control* control = dynamic_cast<Control*>(sourceOperation->sourceWindow());
  if (!control || hasNoText(*control))
    return false;
  sourceOperation->addItem(IDMItem::Handle(new Item(sourceOperation)));
  sourceOperation->setImageMode(imagePerItem);
  return true;
}

// The control of the drop's target window, when it is one of that kind and
// the item carries text; none for an item of another type (a container
// object, say), whose empty contents must not reach the control.
template <class Control>
Control* targetControl(const IDMItem& item)
{
  IDMTargetOperation* operation = item.targetOperation();
  if (!operation || !item.hasType(IDM::typeText))
    return nullptr;
  return dynamic_cast<Control*>(operation->targetWindow());
}

}  // namespace

// ---- IDMEntryFieldItem -------------------------------------------------------------------

IDMEntryFieldItem::IDMEntryFieldItem(IDMSourceOperation* sourceOperation)
    : IDMItem(sourceOperation, IDM::typeText, allowCopy | allowMove, controlNone)
{
  describeText(*this, sourceText<IEntryField>(sourceOperation));
}

IDMEntryFieldItem::IDMEntryFieldItem(const IDMItem::Handle& item) : IDMItem(item)
{
  keepRenderablePairs(*this);
}

IDMEntryFieldItem::~IDMEntryFieldItem() = default;

void* IDMEntryFieldItem::object() const
{
  return contentsAddress();
}

IBase::Boolean IDMEntryFieldItem::targetDrop(IDMTargetDropEvent&)
{
  IEntryField* field = targetControl<IEntryField>(*this);
  if (!field)
    return false;
  field->setText(droppedText(*this));
  return true;
}

IBase::Boolean IDMEntryFieldItem::generateSourceItems(IDMSourceOperation* sourceOperation)
{
  return generateTextItem<IDMEntryFieldItem, IEntryField>(sourceOperation);
}

// ---- IDMMultiLineEditItem ----------------------------------------------------------------

IDMMultiLineEditItem::IDMMultiLineEditItem(IDMSourceOperation* sourceOperation)
    : IDMItem(sourceOperation, IDM::typeText, allowCopy | allowMove, controlNone)
{
  describeText(*this, sourceText<IMultiLineEdit>(sourceOperation));
}

IDMMultiLineEditItem::IDMMultiLineEditItem(const IDMItem::Handle& item) : IDMItem(item)
{
  keepRenderablePairs(*this);
}

IDMMultiLineEditItem::~IDMMultiLineEditItem() = default;

void* IDMMultiLineEditItem::object() const
{
  return contentsAddress();
}

IBase::Boolean IDMMultiLineEditItem::targetDrop(IDMTargetDropEvent&)
{
  IMultiLineEdit* editor = targetControl<IMultiLineEdit>(*this);
  if (!editor)
    return false;
  const IString text = droppedText(*this);
  // Length 0 would read up to a zero byte: empty text inserts nothing.
  if (text.length())
    editor->insert(text, text.length(), IMultiLineEdit::crLf);
  return true;
}

IBase::Boolean IDMMultiLineEditItem::generateSourceItems(IDMSourceOperation* sourceOperation)
{
  return generateTextItem<IDMMultiLineEditItem, IMultiLineEdit>(sourceOperation);
}
