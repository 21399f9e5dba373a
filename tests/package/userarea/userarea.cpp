// Writes the user and system profiles and reads what the installation
// carries (the system message file, the system profile's defaults), then
// prints what it found, one fact a line, for the package test to check
// where each file was.
#include <voskui.hpp>

#include <nexa/kernel.h>
#include <nexa/sim.h>

#include <cstdio>
#include <string>

namespace {

std::string text(const IString& value)
{
  return std::string(static_cast<char*>(value), value.length());
}

}  // namespace

int main()
{
  IProfile user = IProfile::userProfile();
  user.addOrReplaceElementWithKey("Greeting", IString("hello"), "Package");
  std::printf("user greeting=%s\n", text(user.elementWithKey("Greeting", "Package")).c_str());

  IProfile system = IProfile::systemProfile();
  bool hasDefault = system.containsKeyName("Colour", "Defaults");
  std::printf("system default=%s\n",
              hasDefault ? text(system.elementWithKey("Colour", "Defaults")).c_str() : "none");
  system.addOrReplaceElementWithKey("Written", IString("yes"), "Package");
  std::printf("system written=%s\n", text(system.elementWithKey("Written", "Package")).c_str());

  std::printf("user profile=%s\n", nexa::sim::hostPath("C:\\NEXA\\USER.INI").c_str());
  std::printf("system profile=%s\n", nexa::sim::hostPath("C:\\NEXA\\SYSTEM.INI").c_str());

  char banner[256];
  ULONG length = 0;
  PCSZ inserts[] = {"1", "C"};
  APIRET rc = DosGetMessage(inserts, 2, banner, sizeof banner, 1900, "C:\\NEXA\\SYSTEM\\KRM001.MSG",
                            &length);
  std::printf("system message=%s\n", rc == NO_ERROR || rc == ERROR_MR_MSG_TOO_LONG ? "found" : "missing");
  return 0;
}
