#include <gtest/gtest.h>

#include "kernel/drives.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Sets or (with null) unsets a variable of the environment.
void setVariable(const char* name, const char* value)
{
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

TEST(Drives, WithoutNexaRootTheUserAreaIsTheXdgDataHome)
{
  unsetenv("NEXA_ROOT");
  struct {
    const char* dataHome;  // XDG_DATA_HOME; null: unset
    const char* home;
    const char* userRoot;
  } cases[] = {
    {"/data/of/user", "/home/user", "/data/of/user/nexa/root"},
    {nullptr, "/home/user", "/home/user/.local/share/nexa/root"},
    {"", "/home/user", "/home/user/.local/share/nexa/root"},
    {"relative/data", "/home/user", "/home/user/.local/share/nexa/root"},
  };
  for (const auto& c : cases) {
    setVariable("XDG_DATA_HOME", c.dataHome);
    setenv("HOME", c.home, 1);
    nexa::detail::DriveRoots roots = nexa::detail::driveRoots();
    EXPECT_EQ(roots.user, c.userRoot) << (c.dataHome ? c.dataHome : "(unset)");
    EXPECT_NE(roots.installed, roots.user);
    EXPECT_NE(roots.installed.find("/nexa/root"), std::string::npos) << roots.installed;
    EXPECT_EQ(hostPath("C:\\NEXA\\USER.INI").value_or(""), std::string(c.userRoot) + "/C/NEXA/USER.INI")
        << "a file that is nowhere yet is made in the user's area";
  }

  setenv("NEXA_ROOT", "", 1);
  EXPECT_EQ(nexa::detail::driveRoots().user, "/home/user/.local/share/nexa/root")
      << "an empty root counts as unset";
  setenv("NEXA_ROOT", "/only/root", 1);
  nexa::detail::DriveRoots roots = nexa::detail::driveRoots();
  EXPECT_EQ(roots.user, "/only/root");
  EXPECT_EQ(roots.installed, "/only/root") << "NEXA_ROOT stands for both";
}

TEST(Drives, ADrivePathNamesTheUsersFileElseTheInstallationsElseTheUsers)
{
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "nexa-drives-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path folder = pattern;
  nexa::detail::DriveRoots roots{(folder / "user").string(), (folder / "installed").string()};
  for (const char* file : {"user/C/BOTH", "installed/C/BOTH", "installed/C/SYS/ONLY"}) {
    fs::create_directories((folder / file).parent_path());
    std::ofstream(folder / file) << "x";
  }
  struct {
    const char* path;
    const char* expected;  // under the folder
  } cases[] = {
    {"C:\\BOTH", "user/C/BOTH"},
    {"c:/sys/../SYS/ONLY", "installed/C/SYS/ONLY"},
    {"C:\\SYS", "installed/C/SYS"},
    {"C:\\SYS\\NEW", "user/C/SYS/NEW"},
    {"D:\\NONE", "user/D/NONE"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(hostPath(c.path, roots).value_or("<refused>"), (folder / c.expected).string()) << c.path;
  EXPECT_FALSE(hostPath("C:\\..\\installed", roots));

  roots.installed = roots.user;
  EXPECT_EQ(hostPath("C:\\SYS\\ONLY", roots).value_or(""), (folder / "user/C/SYS/ONLY").string())
      << "one root: no second place to look";
  fs::remove_all(folder);
}

TEST(Drives, LibraryDirectoryIsWhereTheBuildPutTheLibraries)
{
  namespace fs = std::filesystem;
  const char* libpath = std::getenv("NEXA_LIBPATH");
  ASSERT_NE(libpath, nullptr);
  EXPECT_EQ(fs::canonical(nexa::detail::libraryDirectory()), fs::canonical(libpath));
}
