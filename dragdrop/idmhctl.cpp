// idmhctl.cpp: drag and drop for the library's containers, entry fields and
// multi-line edits with no application code: the library's provider of each
// kind, IDMHandler's forms that give it and enable the default handlers,
// and the handler constructors that take such a control.
#include <idmhandl.hpp>

#include <icnrctl.hpp>
#include <idmcnrit.hpp>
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

// The plain-window forms attach the default handlers; the control also gets
// its provider.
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

ICnrCtl* IDMHandler::ensureProvider(ICnrCtl* container)
{
  return ensureProviderOf<IDMCnrItem>(container);
}

IEntryField* IDMHandler::ensureProvider(IEntryField* entryField)
{
  return ensureProviderOf<IDMEntryFieldItem>(entryField);
}

IMultiLineEdit* IDMHandler::ensureProvider(IMultiLineEdit* multiLineEdit)
{
  return ensureProviderOf<IDMMultiLineEditItem>(multiLineEdit);
}

ICnrCtl* IDMHandler::enableSourceFor(ICnrCtl* container)
{
  return enableSource(container);
}

IEntryField* IDMHandler::enableSourceFor(IEntryField* entryField)
{
  return enableSource(entryField);
}

IMultiLineEdit* IDMHandler::enableSourceFor(IMultiLineEdit* multiLineEdit)
{
  return enableSource(multiLineEdit);
}

ICnrCtl* IDMHandler::enableTargetFor(ICnrCtl* container)
{
  return enableTarget(container);
}

IEntryField* IDMHandler::enableTargetFor(IEntryField* entryField)
{
  return enableTarget(entryField);
}

IMultiLineEdit* IDMHandler::enableTargetFor(IMultiLineEdit* multiLineEdit)
{
  return enableTarget(multiLineEdit);
}

ICnrCtl* IDMHandler::enableSourceAndTargetFor(ICnrCtl* container)
{
  return enableBoth(container);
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

IDMSourceHandler::IDMSourceHandler(ICnrCtl* container) : IDMSourceHandler()
{
  ensureProvider(container);
  handleEventsFor(container);
}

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

IDMTargetHandler::IDMTargetHandler(ICnrCtl* container) : IDMTargetHandler()
{
  ensureProvider(container);
  handleEventsFor(container);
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
