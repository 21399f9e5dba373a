// The radio button.
#include <iradiobt.hpp>

#include <nexa/win.h>

#include <cstdint>

namespace {

// Provides a radio button that is either automatic or plain, a choice held as the button kind in
// the style word. The constructor supplies the plain kind when automatic selection is not
// requested, and enableAutoSelect swaps kinds later. Cursor selection is a separate bit that
// counts only in combination with the automatic kind.
constexpr const char* source = "iradiobt";
IRadioButton::Style currentDefault(0x80000004);

}  // namespace

const IRadioButton::Style IRadioButton::autoSelect(0x4);
const IRadioButton::Style IRadioButton::noCursorSelect(0x2000);
const IRadioButton::Style IRadioButton::classDefaultStyle(0x80000004);

IRadioButton::Style IRadioButton::defaultStyle()
{
  return currentDefault;
}

void IRadioButton::setDefaultStyle(const Style& style)
{
  currentDefault = style;
}

IRadioButton::IRadioButton(unsigned long id, IWindow* parent, IWindow* owner,
                           const IRectangle& initial, const Style& style)
{
  unsigned long bits = style.asUnsignedLong();
  // The plain kind is added just when autoSelect is absent, since combining both would form a
  // different kind number.
  if (!(bits & autoSelect.asUnsignedLong()))
    bits |= BS_RADIOBUTTON;
  createControl(id, parent, owner, initial, bits, 3, source,
                "IRadioButton::IRadioButton(unsigned long,IWindow*,IWindow*,const IRectangle&,"
                "const Style&)");
}

IRadioButton::IRadioButton(unsigned long id, IWindow* parentDialog)
{
  adoptControl(id, parentDialog);
}

IRadioButton::IRadioButton(const IWindowHandle& handle)
{
  adoptControl(handle);
}

IRadioButton::~IRadioButton() = default;

IRadioButton& IRadioButton::enableAutoSelect(Boolean enable)
{
  // A kind is a number, not a flag, so it is replaced as a whole. isAutoSelect relies on 0x4 being
  // present in the automatic kind and absent from the plain one.
  setKind(enable ? BS_AUTORADIOBUTTON : BS_RADIOBUTTON);
  return *this;
}

IRadioButton& IRadioButton::disableAutoSelect()
{
  return enableAutoSelect(false);
}

IBase::Boolean IRadioButton::isAutoSelect() const
{
  return (style() & autoSelect.asUnsignedLong()) != 0;
}

long IRadioButton::selectedIndex() const
{
  // The reply as a 32-bit value: -1 for none.
  return static_cast<std::int32_t>(handle().sendEvent(BM_QUERYCHECKINDEX, 0, 0).asULong());
}

IBase::Boolean IRadioButton::isCursorSelect() const
{
  const unsigned long both = autoSelect.asUnsignedLong() | noCursorSelect.asUnsignedLong();
  // False needs both bits: 0x80002004 gives false, while 0x80000004 and 0x80002000 give true. On a
  // plain button, disableCursorSelect therefore leaves this answer true.
  return (style() & both) != both;
}

IRadioButton& IRadioButton::enableCursorSelect(Boolean enable)
{
  // The bit means no cursor selection, so enabling clears it.
  setStyleBits(noCursorSelect.asUnsignedLong(), !enable);
  return *this;
}

IRadioButton& IRadioButton::disableCursorSelect()
{
  return enableCursorSelect(false);
}

ISize IRadioButton::calcMinimumSize() const
{
  return settingButtonMinimumSize();
}
