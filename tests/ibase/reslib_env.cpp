// "QARVO RESLIB" names the library's own resource library.
#include <gtest/gtest.h>

#include <iapp.hpp>
#include <ireslib.hpp>

#include <string>

TEST(ApplicationEnvironment, QarvoReslibNamesTheModule)
{
  IResourceLibrary& library = IApplication::current().qarvoResourceLibrary();
  EXPECT_TRUE(std::string(library.fileName()).ends_with("/libnxtestmod.so"));
  EXPECT_EQ(library.loadString(1), "from the module");
}
