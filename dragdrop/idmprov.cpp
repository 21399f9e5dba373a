// idmprov.cpp: the process's item-provider registry (IWindow's
// setItemProvider and itemProvider) and the generic provider.
#include <idmprov.hpp>

#include <iwindow.hpp>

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
