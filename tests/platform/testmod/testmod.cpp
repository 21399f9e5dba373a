// A module for the module and resource tests, loaded as "NXTESTMOD": two
// entry points, one under an upper-case name, both also by ordinal.
#include <nexa/kernel.h>

extern "C" {

__attribute__((visibility("default"))) int nxAnswer()
{
  return 42;
}

__attribute__((visibility("default"))) int NXUPPER()
{
  return 7;
}

__attribute__((visibility("default"))) extern const NEXA_ORDINAL nexa_ordinals[] = {
  {1, "nxAnswer"}, {2, "NXUPPER"}, {5, "nxMissing"}, {0, nullptr}};
}
