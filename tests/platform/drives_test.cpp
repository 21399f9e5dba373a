/*
 * Checks how a path with a drive letter becomes a path of the host, and which of two roots, the
 * user's or the installation's, it lands in. The roots come from NEXA_ROOT, or else the user's
 * from XDG_DATA_HOME or HOME; hostPath and openFile also take them as an argument, which the tests
 * of the layering use with a temporary folder. Reading looks in the user's root first and then in
 * the installation's, while writing goes to the user's. The environment is shared by the whole
 * process, so the tests of the roots set the variables they depend on.
 */
#include <gtest/gtest.h>

#include "kernel/drives.hpp"

#include <nexa/kernel.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using nexa::detail::hostPath;

TEST(Drives, PathsWithADriveLetterMapUnderTheRoot)
{
  setenv("NEXA_ROOT", "/root-of-drives", 1);
  // The drive letter becomes upper case while the rest keeps its case, and empty or single-dot
  // parts vanish. A path may not climb above its drive even if it comes back: C:\A\..\..\C\X is
  // refused although it would end in C again. Names without a drive letter pass through unchanged,
  // backslashes included.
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
    {"C:\\NOTES\\BAD|NA?ME.TXT", nullptr},  // names the drives cannot hold
    {"C:\\A<B\\X", nullptr},
    {"C:\\A\\B:C", nullptr},
    {"C:\\TAB\tNAME", nullptr},
    {"C:\\QUOTE\"D", nullptr},
    {"C:\\STAR*", nullptr},
    {"C:\\MY NOTES\\A+B,C;D=E[F]~G.TXT", "/root-of-drives/C/MY NOTES/A+B,C;D=E[F]~G.TXT"},
    {"/host/path/x", "/host/path/x"},
    {"relative\\name", "relative\\name"},
  };
  for (const auto& c : cases) {
    auto mapped = hostPath(c.path);
    // The streamed text is evaluated only when the check fails, so *mapped is read only when there
    // is a value.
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
  // An empty or relative XDG_DATA_HOME counts as unset, and the root then falls back to
  // .local/share under HOME.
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

  // The last case left a relative XDG_DATA_HOME and HOME at /home/user, so the fallback under HOME
  // is what must show here.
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
  // mkdtemp replaces the X's in place, so it needs a writable string, and folder may be built only
  // afterwards.
  std::string pattern = (fs::temp_directory_path() / "nexa-drives-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path folder = pattern;
  nexa::detail::DriveRoots roots{(folder / "user").string(), (folder / "installed").string()};
  for (const char* file : {"user/C/BOTH", "installed/C/BOTH", "installed/C/SYS/ONLY"}) {
    fs::create_directories((folder / file).parent_path());
    std::ofstream(folder / file) << "x";
  }
  // The dots are resolved before the lookup: c:/sys/../SYS/ONLY becomes C/SYS/ONLY, found only in
  // the installation. C:\SYS exists there too, yet the new name inside it maps to the user's root.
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

  // The file still exists in the old installed folder, but with both roots equal the answer must
  // stay under the user's.
  roots.installed = roots.user;
  EXPECT_EQ(hostPath("C:\\SYS\\ONLY", roots).value_or(""), (folder / "user/C/SYS/ONLY").string())
      << "one root: no second place to look";
  fs::remove_all(folder);
}

TEST(Drives, TheRunTimesFilesAreReadOverTheInstallationAndWrittenToTheUser)
{
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "nexa-files-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path folder = pattern;
  const nexa::detail::DriveRoots roots{(folder / "user").string(), (folder / "installed").string()};
  fs::create_directories(folder / "installed/C/NOTES");
  std::ofstream(folder / "installed/C/NOTES/A.TXT") << "installed";
  // Reads the host file directly, past the drive mapping, so a test can tell which of the two
  // copies changed.
  auto contents = [](const fs::path& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  // The text may sit in the stream's buffer until the close, so success also needs fclose to
  // return 0.
  auto write = [&](const char* name, const char* mode, const char* text) {
    std::FILE* file = nexa::detail::openFile(name, mode, roots);
    if (!file)
      return false;
    std::fputs(text, file);
    return std::fclose(file) == 0;
  };
  // The buffer starts zeroed and at most 63 bytes are read, so the text is terminated even when it
  // fills the buffer.
  auto read = [&](const char* name) {
    std::FILE* file = nexa::detail::openFile(name, "rb", roots);
    if (!file)
      return std::string("<cannot open>");
    char text[64] = {};
    std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    return std::string(text);
  };

  EXPECT_EQ(read("C:\\NOTES\\A.TXT"), "installed");
  // The user's root has no NOTES folder yet; the append has to create it, copy the nine characters
  // of "installed" and add the rest. The next read finds the user's copy first.
  ASSERT_TRUE(write("c:/NOTES/A.TXT", "ab", "+appended")) << "appending copies the installed file first";
  EXPECT_EQ(read("C:\\NOTES\\A.TXT"), "installed+appended");
  EXPECT_EQ(contents(folder / "installed/C/NOTES/A.TXT"), "installed") << "the installation stays";
  ASSERT_TRUE(write("C:\\NOTES\\B.TXT", "wb", "new"));
  EXPECT_EQ(contents(folder / "user/C/NOTES/B.TXT"), "new");
  // The folder is in neither root, so the open fails, and it must not leave a new folder behind in
  // the user's root.
  EXPECT_FALSE(write("C:\\NOFOLDER\\C.TXT", "wb", "x")) << "a folder the drive does not have";
  EXPECT_FALSE(fs::exists(folder / "user/C/NOFOLDER"));
  // Cleared first, because a library call sets errno only on failure and an old value could pass
  // for this one's.
  errno = 0;
  EXPECT_EQ(nexa::detail::openFile("C:\\..\\installed\\C\\NOTES\\A.TXT", "rb", roots), nullptr);
  EXPECT_EQ(errno, EACCES) << "a path that leaves its drive";
  errno = 0;
  EXPECT_FALSE(write("C:\\NOTES\\BAD|NA?ME.TXT", "wb", "x"));
  EXPECT_EQ(errno, EACCES) << "a name the drives cannot hold";
  EXPECT_EQ(read((folder / "user/C/NOTES/B.TXT").c_str()), "new") << "a host path";
  fs::remove_all(folder);
}

TEST(Drives, VrtFopenChecksItsArguments)
{
  errno = 0;
  EXPECT_EQ(VrtFopen(nullptr, "rb"), nullptr);
  EXPECT_EQ(errno, EINVAL);
  EXPECT_EQ(VrtFopen("C:\\X", nullptr), nullptr);
}

TEST(Drives, LibraryDirectoryIsWhereTheBuildPutTheLibraries)
{
  namespace fs = std::filesystem;
  const char* libpath = std::getenv("NEXA_LIBPATH");
  // Stops the test here, since a null path must not reach fs::canonical. That call resolves links
  // and dots, so two spellings of one folder compare equal; it throws if the folder does not
  // exist.
  ASSERT_NE(libpath, nullptr);
  EXPECT_EQ(fs::canonical(nexa::detail::libraryDirectory()), fs::canonical(libpath));
}
