// idmprov.cpp: the process's item-provider registry (IWindow's
// setItemProvider and itemProvider) and the generic provider.
#include <idmprov.hpp>

#include <icnrctl.hpp>
#include <icnrobj.hpp>
#include <idmintl.hpp>
#include <idmsrcop.hpp>
#include <idmtgevt.hpp>
#include <idmtgtop.hpp>
#include <iwindow.hpp>

#include <nexa/drag.h>
#include <nexa/win.h>

#include <map>
#include <mutex>

namespace {

// Window object -> its provider. Neither is owned; a window's element
// leaves with the window object (IWindow's destructor).
struct ProviderRegistry {
  std::mutex lock;
  std::map<const IWindow*, IDMItemProvider*> providers;
};

ProviderRegistry& registry()
{
  // Never deleted: windows may be destroyed during the process's end.
  static ProviderRegistry* const providers = new ProviderRegistry;
  return *providers;
}

}  // namespace

IWindow& IWindow::setItemProvider(IDMItemProvider* provider)
{
  ProviderRegistry& providers = registry();
  std::lock_guard<std::mutex> guard(providers.lock);
  providers.providers[this] = provider;
  return *this;
}

IDMItemProvider* IWindow::itemProvider() const
{
  ProviderRegistry& providers = registry();
  std::lock_guard<std::mutex> guard(providers.lock);
  auto found = providers.providers.find(this);
  return found == providers.providers.end() ? nullptr : found->second;
}

void IWindow::forgetItemProvider() noexcept
{
  ProviderRegistry& providers = registry();
  std::lock_guard<std::mutex> guard(providers.lock);
  providers.providers.erase(this);
}

// ---- The generic provider ----

using IDMDragIntl::containerClass;
using IDMDragIntl::entryFieldClass;
using IDMDragIntl::multiLineEditClass;
using IDMDragIntl::predefinedClassNumber;

namespace {

// Whether any item of the drag is of the type "Text".
bool carriesText(const IDMTargetOperation& operation)
{
  for (unsigned long i = 1; i <= operation.numberOfItems(); ++i)
    if (operation.item(static_cast<unsigned>(i))->hasType(IDM::typeText))
      return true;
  return false;
}

}  // namespace

IDMItemProvider::IDMItemProvider() {}

IDMItemProvider::~IDMItemProvider() {}

IBase::Boolean IDMItemProvider::makeSourceItems(IReference<IDMSourceOperation>& sourceOperation)
{
  return IDMItem::generateSourceItems(&*sourceOperation);
}

IBase::Boolean IDMItemProvider::checkEnter(IDMTargetEnterEvent& event)
{
  ICnrCtl* container = event.containerWindow();
  IWindowHandle window = container ? container->handle() : event.handle();
  unsigned long classNumber = predefinedClassNumber(window);
  if (classNumber == 0)
    return true;
  IDMTargetOperation::Handle operation = IDMTargetOperation::currentTargetOperation();
  if (classNumber == entryFieldClass || classNumber == multiLineEditClass) {
    // Text dragged onto the window it comes from.
    if (operation->sourceWindowHandle() == operation->targetWindowHandle()) {
      event.setDropIndicator(DOR_NEVERDROP);
      return false;
    }
    // A text control takes text alone: a drag none of whose items carries
    // any would empty an entry field.
    if (!carriesText(*operation)) {
      event.setDropIndicator(DOR_NODROP);
      return false;
    }
    return true;
  }
  if (classNumber != containerClass)
    return true;

  ICnrObj* underPointer = event.containerObject();
  if (underPointer && !event.isAfterNotification() && !underPointer->isDropOnAble(container)) {
    event.setDropIndicator(DOR_NODROP);
    return false;
  }
  unsigned long code = operation->operation();
  if (code != IDMOperation::operationMove && code != IDMOperation::operationDefault)
    return true;
  // Items of other processes have no source item here and pass unchecked;
  // so do items whose source container is no object of this thread.
  ICnrCtl* sourceContainer = dynamic_cast<ICnrCtl*>(operation->sourceWindow());
  ICnrCtl* targetContainer = dynamic_cast<ICnrCtl*>(operation->targetWindow());
  if (!sourceContainer)
    return true;
  ICnrObj* newParent = targetContainer && targetContainer->isTreeView()
                           ? operation->containerObject() : nullptr;
  ICnrObj* after = event.isAfterNotification() ? operation->containerObject() : nullptr;
  for (unsigned long i = 1; i <= operation->numberOfItems(); ++i) {
    IDMItem::Handle sourceItem = IDMItem::sourceItemFor(operation->item(static_cast<unsigned>(i)));
    if (!sourceItem)
      continue;
    if (!sourceContainer->isMoveValid(static_cast<ICnrObj*>(sourceItem->object()), newParent,
                                      targetContainer, after)) {
      event.setDropIndicator(DOR_NODROP);
      return false;
    }
  }
  return true;
}

IBase::Boolean IDMItemProvider::checkLeave(IDMTargetLeaveEvent&)
{
  return false;
}

IBase::Boolean IDMItemProvider::dropHelp(IDMTargetHelpEvent&)
{
  return false;
}

IDMItem::Handle IDMItemProvider::makeTargetItem(const IDMItem::Handle& item)
{
  return item;
}
