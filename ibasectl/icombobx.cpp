// The combo box and the handler of its list showing.
#include <icombobx.hpp>

#include <ictlintl.hpp>
#include <iexchelp.hpp>
#include <iwcname.hpp>

#include <nexa/win.h>

namespace {

// Wraps the combo box control and filters the notification that its list is being shown. A style
// passes a check of its type bits, then loses the bits known only to the library before the window
// is made. Later questions about type, list and selection are answered from the live window, not
// from stored copies. The handler class is separate: it picks one notification out of the control
// messages and hands it to listShown.
constexpr const char* source = "icombobx";
IComboBox::Style currentDefault(0x80000201);

// The library-only bits: anyData is removed, mixedData replaced by the
// window system's bits, before the window is created.
constexpr unsigned long anyDataBit = 0x200, mixedDataBit = 0x4000;
constexpr unsigned long typeBits = CBS_SIMPLE | CBS_DROPDOWN | CBS_DROPDOWNLIST;

// The default 0x80000201 becomes 0x80000001, as 0x200 is dropped. With 0x4000 set, that bit is
// exchanged for ES_MIXED.
constexpr unsigned long translated(unsigned long style)
{
  style &= ~anyDataBit;
  if (style & mixedDataBit)
    style = (style & ~mixedDataBit) | ES_MIXED;
  return style;
}

}  // namespace

const IComboBox::Style IComboBox::simpleType(CBS_SIMPLE);
const IComboBox::Style IComboBox::dropDownType(CBS_DROPDOWN);
const IComboBox::Style IComboBox::dropDownListType(CBS_DROPDOWNLIST);
const IComboBox::Style IComboBox::horizontalScroll(LS_HORZSCROLL);
const IComboBox::Style IComboBox::anyData(anyDataBit);
const IComboBox::Style IComboBox::sbcsData(ES_SBCS);
const IComboBox::Style IComboBox::dbcsData(ES_DBCS);
const IComboBox::Style IComboBox::mixedData(mixedDataBit);
const IComboBox::Style IComboBox::classDefaultStyle(0x80000201);

IComboBox::Style IComboBox::defaultStyle()
{
  return currentDefault;
}

void IComboBox::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

// ---- Construction ----

IComboBox::IComboBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                     const Style& style)
{
  constexpr const char* signature =
      "IComboBox::IComboBox(unsigned long,IWindow*,IWindow*,const IRectangle&,const Style&)";
  IWindow* const pParent = parent;
  IASSERTPARM(pParent!=0, source, signature);
  const unsigned long bits = style.asUnsignedLong();
  // The check looks at the caller's bits before translation and before any window exists.
  if ((bits & typeBits) == 0) {
    IExceptionHelper::assertParameter(
        "(style & (simpleType | dropDownType | dropDownListType)) !=0",
        IEXCEPTION_LOCATION(source, signature));
  }
  createControl(id, parent, owner, initial, translated(bits), 2, source, signature);
}

IComboBox::IComboBox(unsigned long id, IWindow* parent)
{
  adoptControl(id, parent);
}

IComboBox::IComboBox(const IWindowHandle& handle)
{
  adoptControl(handle);
}

IComboBox::~IComboBox() = default;

// ---- Kind and list ----

IComboBox::ControlType IComboBox::type() const
{
  // The match is on the exact value, so a style with two type bits set counts as simple.
  switch (style() & typeBits) {
    case CBS_DROPDOWN:
      return dropDown;
    case CBS_DROPDOWNLIST:
      return dropDownList;
    default:
      return simple;
  }
}

IComboBox& IComboBox::showList(Boolean show)
{
  // The list of a simple combo box is permanently visible, so there is nothing to show or hide;
  // isListShowing answers true for it without asking.
  if (type() != simple)
    handle().sendEvent(CBM_SHOWLIST, show ? 1 : 0, 0);
  return *this;
}

IComboBox& IComboBox::hideList()
{
  return showList(false);
}

IBase::Boolean IComboBox::isListShowing() const
{
  return type() == simple || handle().sendEvent(CBM_ISLISTSHOWING, 0, 0).asULong() != 0;
}

// ---- Selection ----

IComboBox& IComboBox::deselectAll()
{
  // The index 0xFFFFFFFF is -1, meaning no item, the same value numberOfSelections compares with.
  // A reply of 0 is taken as failure.
  if (handle().sendEvent(LM_SELECTITEM, 0xFFFFFFFFu, 0).asULong() == 0) {
    ITHROWGUIERROR("LM_SELECTITEM", "ilistbx2", "IComboBox::deselectAll()",
                   IExceptionHelper::accessError, IException::recoverable);
  }
  return *this;
}

unsigned long IComboBox::numberOfSelections() const
{
  return selection() == -1 ? 0 : 1;
}

// ---- Minimum size ----

ISize IComboBox::calcMinimumSize() const
{
  const ISize entry = IEntryField::calcMinimumSize();
  // The width is the entry field's and the height five times its own: an entry of 100 by 20 gives
  // 100 by 100.
  return ISize(entry.width(), entry.height() * 5);
}

// ---- The show-list handler ----

IShowListHandler::IShowListHandler() = default;

IShowListHandler::~IShowListHandler() = default;

IBase::Boolean IShowListHandler::dispatchHandlerEvent(IEvent& event)
{
  if (event.id() != WM_CONTROL)
    return false;
  IControlEvent notification(event);
  const IWindowHandle control = notifyingControl(notification);
  // The zero test precedes the class name query, and the class is checked because other controls
  // may use the same notification number.
  if (control == IWindowHandle(0) || !(IWindowClassName(control) == WC_COMBOBOX) ||
      notification.notifyCode() != CBN_SHOWLIST)
    return false;
  if (!listShown(notification))
    return false;
  // The notification is a separate object, so a result set in listShown must be copied to the
  // event.
  event.setResult(notification.result());
  return true;
}
