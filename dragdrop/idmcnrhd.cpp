// idmcnrhd.cpp: the drag handlers' container forms, and the library's
// container provider they register.
#include <idmcnrit.hpp>
#include <idmhandl.hpp>
#include <idmprov.hpp>
#include <idmsrch.hpp>
#include <idmtgth.hpp>

#include <icnrctl.hpp>

namespace {

// Made on first use and never deleted: the registry keeps pointing to it
// for every container it was given to.
IDMItemProvider* containerProvider()
{
  static IDMItemProvider* const own = new IDMItemProviderFor<IDMCnrItem>;
  return own;
}

}  // namespace

ICnrCtl* IDMHandler::ensureProvider(ICnrCtl* container)
{
  if (container && !container->itemProvider())
    container->setItemProvider(containerProvider());
  return container;
}

// The plain-window forms attach the handlers; a container also gets its
// provider.
ICnrCtl* IDMHandler::enableSourceFor(ICnrCtl* container)
{
  enableSourceFor(static_cast<IWindow*>(container));
  return ensureProvider(container);
}

ICnrCtl* IDMHandler::enableTargetFor(ICnrCtl* container)
{
  enableTargetFor(static_cast<IWindow*>(container));
  return ensureProvider(container);
}

ICnrCtl* IDMHandler::enableSourceAndTargetFor(ICnrCtl* container)
{
  enableSourceAndTargetFor(static_cast<IWindow*>(container));
  return ensureProvider(container);
}

IDMSourceHandler::IDMSourceHandler(ICnrCtl* container) : IDMSourceHandler()
{
  ensureProvider(container);
  handleEventsFor(container);
}

IDMTargetHandler::IDMTargetHandler(ICnrCtl* container) : IDMTargetHandler()
{
  ensureProvider(container);
  handleEventsFor(container);
}
