// idmhtext.cpp: drag and drop for entry fields and multi-line edits with no
// application code: the library's providers of the two kinds, the handler
// constructors that take such a control, and IDMHandler's enabling forms.
#include <idmhandl.hpp>

#include <idmprov.hpp>
#include <idmsrch.hpp>
#include <idmtgth.hpp>
#include <idmtxtit.hpp>
#include <ientryfd.hpp>
#include <imle.hpp>

namespace {

// The library's own provider of the item class: made on first use and kept
// until the process ends, since registered windows may point to it then.
template <class Item>
IDMItemProvider* libraryProvider()
{
  static IDMItemProvider* const provider = new IDMItemProviderFor<Item>();
  return provider;
}

template <class Item, class Control>
Control* ensureProviderOf(Control* control)
{
  if (control && !control->itemProvider())
    control->setItemProvider(libraryProvider<Item>());
  return control;
}

template <class Control>
Control* enableSource(Control* control)
{
  IDMHandler::enableSourceFor(static_cast<IWindow*>(control));
  return IDMHandler::ensureProvider(control);
}

template <class Control>
Control* enableTarget(Control* control)
{
  IDMHandler::enableTargetFor(static_cast<IWindow*>(control));
  return IDMHandler::ensureProvider(control);
}

template <class Control>
Control* enableBoth(Control* control)
{
  IDMHandler::enableSourceAndTargetFor(static_cast<IWindow*>(control));
  return IDMHandler::ensureProvider(control);
}

}  // namespace

// ---- IDMHandler ----------------------------------------------------------------------------

IEntryField* IDMHandler::ensureProvider(IEntryField* entryField)
{
  return ensureProviderOf<IDMEntryFieldItem>(entryField);
}

IMultiLineEdit* IDMHandler::ensureProvider(IMultiLineEdit* multiLineEdit)
{
  return ensureProviderOf<IDMMultiLineEditItem>(multiLineEdit);
}

IEntryField* IDMHandler::enableSourceFor(IEntryField* entryField)
{
  return enableSource(entryField);
}

IMultiLineEdit* IDMHandler::enableSourceFor(IMultiLineEdit* multiLineEdit)
{
  return enableSource(multiLineEdit);
}

IEntryField* IDMHandler::enableTargetFor(IEntryField* entryField)
{
  return enableTarget(entryField);
}

IMultiLineEdit* IDMHandler::enableTargetFor(IMultiLineEdit* multiLineEdit)
{
  return enableTarget(multiLineEdit);
}

IEntryField* IDMHandler::enableSourceAndTargetFor(IEntryField* entryField)
{
  return enableBoth(entryField);
}

IMultiLineEdit* IDMHandler::enableSourceAndTargetFor(IMultiLineEdit* multiLineEdit)
{
  return enableBoth(multiLineEdit);
}

// ---- The handlers' constructors -----------------------------------------------------------

IDMSourceHandler::IDMSourceHandler(IEntryField* entryField) : IDMSourceHandler()
{
  ensureProvider(entryField);
  handleEventsFor(entryField);
}

IDMSourceHandler::IDMSourceHandler(IMultiLineEdit* multiLineEdit) : IDMSourceHandler()
{
  ensureProvider(multiLineEdit);
  handleEventsFor(multiLineEdit);
}

IDMTargetHandler::IDMTargetHandler(IEntryField* entryField) : IDMTargetHandler()
{
  ensureProvider(entryField);
  handleEventsFor(entryField);
}

IDMTargetHandler::IDMTargetHandler(IMultiLineEdit* multiLineEdit) : IDMTargetHandler()
{
  ensureProvider(multiLineEdit);
  handleEventsFor(multiLineEdit);
}
