// hello: the smallest program on the library. It grows with the library;
// for now it tells what the library and the platform know about it.
#include <voskui.hpp>

#include <cstdio>

int main()
{
  std::printf("voskui %s\n", voskuiVersion());
  return 0;
}
