#include <gtest/gtest.h>

#include "kernel/drives.hpp"

#include <cstdlib>
#include <filesystem>
#include <string>

using nexa::detail::hostPath;

TEST(Drives, PathsWithADriveLetterMapUnderTheRoot)
{
  setenv("NEXA_ROOT", "/root-of-drives", 1);
  struct {
    const char* path;
    const char* expected;  // null: refused
  } cases[] = {
    {"C:\\NEXA\\SYSTEM\\KRM001.MSG", "/root-of-drives/C/NEXA/SYSTEM/KRM001.MSG"},
    {"c:/nexa//./system/", "/root-of-drives/C/nexa/system"},
    {"D:", "/root-of-drives/D"},
    {"C:\\A\\..\\B", "/root-of-drives/C/B"},
    {"C:\\..", nullptr},
    {"C:\\A\\..\\..\\C\\X", nullptr},
    {"C:..\\D\\X", nullptr},
    {"/host/path/x", "/host/path/x"},
    {"relative\\name", "relative\\name"},
  };
  for (const auto& c : cases) {
    auto mapped = hostPath(c.path);
    if (c.expected)
      EXPECT_EQ(mapped.value_or("<refused>"), c.expected) << c.path;
    else
      EXPECT_FALSE(mapped) << c.path << " -> " << *mapped;
  }
}

TEST(Drives, UnsetRootMeansTheCompiledInRoot)
{
  unsetenv("NEXA_ROOT");
  std::string mapped = hostPath("C:\\X").value_or("");
  EXPECT_EQ(mapped, nexa::detail::driveRoot() + "/C/X");
  EXPECT_NE(mapped.find("/nexa/root/C/X"), std::string::npos) << mapped;
  setenv("NEXA_ROOT", "", 1);
  EXPECT_EQ(hostPath("C:\\X").value_or(""), mapped) << "an empty root counts as unset";
}

TEST(Drives, LibraryDirectoryIsWhereTheBuildPutTheLibraries)
{
  namespace fs = std::filesystem;
  const char* libpath = std::getenv("NEXA_LIBPATH");
  ASSERT_NE(libpath, nullptr);
  EXPECT_EQ(fs::canonical(nexa::detail::libraryDirectory()), fs::canonical(libpath));
}
