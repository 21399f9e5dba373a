// A module that, while it is being loaded, loads another module and reads a
// resource, as a module whose static objects use the platform does.
#include <nexa/kernel.h>

namespace {

struct LoadsItsDependency {
  LoadsItsDependency()
  {
    char failed[64] = "";
    loadRc = DosLoadModule(failed, sizeof failed, "NXTESTMOD", &dependency);
    ULONG size = 0;
    resourceRc = DosQueryResourceSize(dependency, RT_STRING, 1, &size);
  }
  HMODULE dependency = 0;
  APIRET loadRc = 1;
  APIRET resourceRc = 1;
};

LoadsItsDependency atLoad;

}  // namespace

extern "C" {

// What the load-time work answered, and the module it loaded.
__attribute__((visibility("default"))) APIRET nxInitLoadRc()
{
  return atLoad.loadRc;
}

__attribute__((visibility("default"))) APIRET nxInitResourceRc()
{
  return atLoad.resourceRc;
}

__attribute__((visibility("default"))) HMODULE nxInitDependency()
{
  return atLoad.dependency;
}
}
