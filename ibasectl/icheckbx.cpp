// The check boxes.
#include <icheckbx.hpp>

#include <nexa/win.h>

namespace {

// Both check box classes are thin layers over the setting button: they turn a style into one of
// the window system's button kinds and leave creation, adoption and sizing to inherited methods.
// Each class has its own default style, shared by the whole process and read when a constructor is
// called without one. The kind in the window's style is the only record of auto-select, so it is
// read back from there.
constexpr const char* source = "icheckbx";
ICheckBox::Style currentCheckBoxDefault(0x80000002);
I3StateCheckBox::Style current3StateDefault(0x80000006);

}  // namespace

const ICheckBox::Style ICheckBox::autoSelect(0x2);
const ICheckBox::Style ICheckBox::classDefaultStyle(0x80000002);

ICheckBox::Style ICheckBox::defaultStyle()
{
  return currentCheckBoxDefault;
}

void ICheckBox::setDefaultStyle(const Style& style)
{
  currentCheckBoxDefault = style;
}

ICheckBox::ICheckBox(unsigned long id, IWindow* parent, IWindow* owner, const IRectangle& initial,
                     const Style& style)
{
  unsigned long bits = style.asUnsignedLong();
  // The default 0x80000002 has the automatic bit and passes unchanged; a bare 0x80000000 becomes
  // 0x80000001.
  if (!(bits & autoSelect.asUnsignedLong()))
    bits |= BS_CHECKBOX;
  createControl(id, parent, owner, initial, bits, 3, source,
                "ICheckBox::ICheckBox(unsigned long,IWindow*,IWindow*,const IRectangle&,"
                "const Style&)");
}

ICheckBox::ICheckBox(unsigned long id, IWindow* parentDialog)
{
  adoptControl(id, parentDialog);
}

ICheckBox::ICheckBox(const IWindowHandle& handle)
{
  adoptControl(handle);
}

ICheckBox::~ICheckBox() = default;

ICheckBox& ICheckBox::enableAutoSelect(Boolean enable)
{
  setKind(enable ? BS_AUTOCHECKBOX : BS_CHECKBOX);
  return *this;
}

ICheckBox& ICheckBox::disableAutoSelect()
{
  // This goes through the virtual enableAutoSelect, so an override of that one governs both calls.
  return enableAutoSelect(false);
}

IBase::Boolean ICheckBox::isAutoSelect() const
{
  return (style() & 0x2) != 0;
}

ISize ICheckBox::calcMinimumSize() const
{
  return settingButtonMinimumSize();
}

// ---- I3StateCheckBox ----

const I3StateCheckBox::Style I3StateCheckBox::autoSelect(0x6);
const I3StateCheckBox::Style I3StateCheckBox::classDefaultStyle(0x80000006);

I3StateCheckBox::Style I3StateCheckBox::defaultStyle()
{
  return current3StateDefault;
}

void I3StateCheckBox::setDefaultStyle(const Style& style)
{
  current3StateDefault = style;
}

I3StateCheckBox::I3StateCheckBox(unsigned long id, IWindow* parent, IWindow* owner,
                                 const IRectangle& initial, const Style& style)
{
  unsigned long bits = style.asUnsignedLong();
  const unsigned long automatic = autoSelect.asUnsignedLong();
  // The automatic value 0x6 has two bits, so the whole mask is compared. A mere nonzero test would
  // take 0x80000004 for automatic; here it becomes 0x80000005.
  if ((bits & automatic) != automatic)
    bits |= BS_3STATE;
  createControl(id, parent, owner, initial, bits, 3, source,
                "I3StateCheckBox::I3StateCheckBox(unsigned long,IWindow*,IWindow*,"
                "const IRectangle&,const Style&)");
}

I3StateCheckBox::I3StateCheckBox(unsigned long id, IWindow* parentDialog)
{
  adoptControl(id, parentDialog);
}

I3StateCheckBox::I3StateCheckBox(const IWindowHandle& handle)
{
  adoptControl(handle);
}

I3StateCheckBox::~I3StateCheckBox() = default;

I3StateCheckBox& I3StateCheckBox::enableAutoSelect(Boolean enable)
{
  setKind(enable ? BS_AUTO3STATE : BS_3STATE);
  return *this;
}

I3StateCheckBox& I3StateCheckBox::disableAutoSelect()
{
  return enableAutoSelect(false);
}

IBase::Boolean I3StateCheckBox::isAutoSelect() const
{
  return (style() & 0x2) != 0;
}

I3StateCheckBox& I3StateCheckBox::setIndeterminate()
{
  handle().sendEvent(BM_SETCHECK, 2, 0);
  return *this;
}

IBase::Boolean I3StateCheckBox::isIndeterminate() const
{
  // The comparison is with exactly 2, because an ordinary checked box answers 1.
  return handle().sendEvent(BM_QUERYCHECK, 0, 0).asULong() == 2;
}

ISize I3StateCheckBox::calcMinimumSize() const
{
  return settingButtonMinimumSize();
}
