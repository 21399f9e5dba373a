// Modules by name, their entry points and the resources they carry.
#include <gtest/gtest.h>
#include <nexa/kernel.h>
#include <nexa/sim.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Loads by name and hands back the handle, and a failure prints the text left in the failure
// buffer. The check is an EXPECT, so the calling test goes on even then. A successful call takes
// one use of the module that the caller must give back with DosFreeModule, because the tests
// compare exact counts of loaded modules.
HMODULE load(const char* name)
{
  HMODULE module = 0;
  char failed[64] = "";
  EXPECT_EQ(DosLoadModule(failed, sizeof failed, name, &module), NO_ERROR) << failed;
  return module;
}

// Both spellings lead to one module with two uses. The first free leaves the count at 1, the
// second brings it to 0, and from then on the handle is refused.
TEST(Modules, OneLoadPerFileWhateverTheCaseAndCountedUses)
{
  HMODULE first = load("NXTESTMOD");
  HMODULE second = load("nxtestmod");
  ASSERT_NE(first, 0u);
  EXPECT_EQ(first, second);
  EXPECT_EQ(nexa::sim::loadedModuleCount(), 1u);
  EXPECT_EQ(DosFreeModule(first), NO_ERROR);
  EXPECT_EQ(nexa::sim::loadedModuleCount(), 1u);
  EXPECT_EQ(DosFreeModule(first), NO_ERROR);
  EXPECT_EQ(nexa::sim::loadedModuleCount(), 0u);
  EXPECT_EQ(DosFreeModule(first), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosFreeModule(0), ERROR_INVALID_HANDLE);
  // A new load after the unload gets a new handle: the old one names nothing.
  HMODULE again = load("NXTESTMOD");
  EXPECT_NE(again, first);
  EXPECT_EQ(DosFreeModule(again), NO_ERROR);
}

// The entry points are called after the load has returned. Two of them must answer NO_ERROR, and
// the third gives the handle of a module that was loaded along the way.
TEST(Modules, AModuleMayLoadModulesAndReadResourcesWhileBeingLoaded)
{
  HMODULE module = load("NXINITMOD");
  ASSERT_NE(module, 0u);
  PFN loadRc = nullptr, resourceRc = nullptr, dependency = nullptr;
  ASSERT_EQ(DosQueryProcAddr(module, 0, "nxInitLoadRc", &loadRc), NO_ERROR);
  ASSERT_EQ(DosQueryProcAddr(module, 0, "nxInitResourceRc", &resourceRc), NO_ERROR);
  ASSERT_EQ(DosQueryProcAddr(module, 0, "nxInitDependency", &dependency), NO_ERROR);
  // A PFN carries no signature, so it has to be cast back to the function's real type before the
  // call.
  EXPECT_EQ(reinterpret_cast<APIRET (*)()>(loadRc)(), NO_ERROR);
  EXPECT_EQ(reinterpret_cast<APIRET (*)()>(resourceRc)(), NO_ERROR);
  HMODULE loaded = reinterpret_cast<HMODULE (*)()>(dependency)();
  // This load takes a use of its own on NXTESTMOD, which the DosFreeModule(loaded) below gives
  // back. The equal handles show that it met the module already in memory.
  EXPECT_EQ(load("NXTESTMOD"), loaded);
  EXPECT_EQ(nexa::sim::loadedModuleCount(), 2u);
  EXPECT_EQ(DosFreeModule(loaded), NO_ERROR);
  EXPECT_EQ(DosFreeModule(module), NO_ERROR);
}

// The buffer starts as an empty string, so the path is built from terminated text even if the
// query fails without writing to it.
std::filesystem::path folderOf(HMODULE module)
{
  char path[512] = "";
  EXPECT_EQ(DosQueryModuleName(module, sizeof path, path), NO_ERROR);
  return std::filesystem::path(path).parent_path();
}

// NEXA_LIBPATH's folder is searched first, then the platform library's own:
// a folder holding only an application's modules still finds the system's.
TEST(Modules, TheLibraryPathFirstThenBesideThePlatform)
{
  // Loaded once just to learn which folder the platform's modules come from, then freed, so that
  // the NXTESTMOD case in the loop starts with no use held from here.
  HMODULE test = load("NXTESTMOD");
  char file[512] = "";
  ASSERT_EQ(DosQueryModuleName(test, sizeof file, file), NO_ERROR);
  EXPECT_EQ(DosFreeModule(test), NO_ERROR);
  const std::filesystem::path beside = std::filesystem::path(file).parent_path();
  // Paths compare by spelling, not by the file they lead to, so symbolic links in the temporary
  // folder are resolved first. The process id keeps runs at the same time apart.
  const std::filesystem::path folder = std::filesystem::canonical(
      std::filesystem::temp_directory_path()) / ("nexa-libpath-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  // One file under two names: NXAPPMOD is looked for as libnxappmod.so and NXTESTMOD as
  // libnxtestmod.so. The second name then exists in both folders and shows which one is searched
  // first.
  std::filesystem::copy_file(file, folder / "libnxappmod.so");
  std::filesystem::copy_file(file, folder / "libnxtestmod.so");
  const char* saved = std::getenv("NEXA_LIBPATH");
  // The value is copied before setenv, which may invalidate the pointer from getenv. After that
  // the pointer serves just to tell a variable that was set from one that was not.
  const std::string before = saved ? saved : "";
  setenv("NEXA_LIBPATH", folder.c_str(), 1);
  const struct {
    const char* name;
    std::filesystem::path from;
  } cases[] = {
      {"NXAPPMOD", folder},   // only in the application's folder
      {"NXTESTMOD", folder},  // in both: the application's folder wins
      {"HELPMGR", beside},    // only beside the platform
  };
  for (const auto& c : cases) {
    HMODULE module = load(c.name);
    EXPECT_EQ(folderOf(module), c.from) << c.name;
    EXPECT_EQ(DosFreeModule(module), NO_ERROR) << c.name;
  }
  // The environment belongs to the whole process, so later tests would search the removed folder
  // if this were not put back. A variable that was unset is unset again, not left empty.
  if (saved)
    setenv("NEXA_LIBPATH", before.c_str(), 1);
  else
    unsetenv("NEXA_LIBPATH");
  std::filesystem::remove_all(folder);
}

// Empty names, dots, both kinds of slash and a drive prefix are refused as names, with
// ERROR_INVALID_NAME rather than a failed search, so a name cannot lead out of the searched
// folders.
TEST(Modules, NamesThatAreNotModuleNamesAreRefused)
{
  const char* refused[] = {"", "..", "../lib/nxtestmod", "sub/nxtestmod", "sub\\nxtestmod",
                           "C:nxtestmod", "/tmp/nxtestmod"};
  for (const char* name : refused) {
    // Starts at 99 so that the zero below proves the failing call wrote to the handle.
    HMODULE module = 99;
    EXPECT_EQ(DosLoadModule(nullptr, 0, name, &module), ERROR_INVALID_NAME) << name;
    EXPECT_EQ(module, 0u) << name;
  }
  EXPECT_EQ(DosLoadModule(nullptr, 0, nullptr, nullptr), ERROR_INVALID_PARAMETER);
}

TEST(Modules, AMissingModuleNamesItselfInTheFailureBuffer)
{
  HMODULE module = 0;
  // Room for four characters and the terminator, so NOSUCHMOD arrives as NOSU.
  char failed[5] = "";
  EXPECT_EQ(DosLoadModule(failed, sizeof failed, "NOSUCHMOD", &module), ERROR_MOD_NOT_FOUND);
  EXPECT_STREQ(failed, "NOSU");  // cut to the buffer
  EXPECT_EQ(nexa::sim::loadedModuleCount(), 0u);
}

TEST(Modules, EntryPointsByExactNameAndByOrdinal)
{
  HMODULE module = load("NXTESTMOD");
  // A case asks either by name, with ordinal 0, or by ordinal, with a null name. The answer counts
  // just where the lookup is to succeed.
  struct Case {
    ULONG ordinal;
    const char* name;
    APIRET rc;
    int answer;
  } cases[] = {
    {0, "nxAnswer", NO_ERROR, 42},          {0, "NXUPPER", NO_ERROR, 7},
    {0, "nxanswer", ERROR_PROC_NOT_FOUND, 0}, {0, "nxupper", ERROR_PROC_NOT_FOUND, 0},
    {0, "printf", ERROR_PROC_NOT_FOUND, 0},   // a dependency's symbol is not the module's
    {1, nullptr, NO_ERROR, 42},             {2, nullptr, NO_ERROR, 7},
    {3, nullptr, ERROR_PROC_NOT_FOUND, 0},  {5, nullptr, ERROR_PROC_NOT_FOUND, 0},
    {0, nullptr, ERROR_PROC_NOT_FOUND, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : std::to_string(c.ordinal));
    PFN address = nullptr;
    // An ASSERT, because the address is called below and a failed lookup would leave it null.
    ASSERT_EQ(DosQueryProcAddr(module, c.ordinal, c.name, &address), c.rc);
    ULONG type = 99;
    EXPECT_EQ(DosQueryProcType(module, c.ordinal, c.name, &type), c.rc);
    if (c.rc == NO_ERROR) {
      EXPECT_EQ(reinterpret_cast<int (*)()>(address)(), c.answer);
      EXPECT_EQ(type, PT_32BIT);
    }
  }
  PFN address = nullptr;
  EXPECT_EQ(DosQueryProcAddr(0x7777, 0, "nxAnswer", &address), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosFreeModule(module), NO_ERROR);
}

TEST(Modules, ModuleNameIsTheFilesPath)
{
  HMODULE module = load("NXTESTMOD");
  char name[512];
  ASSERT_EQ(DosQueryModuleName(module, sizeof name, name), NO_ERROR);
  EXPECT_TRUE(std::string(name).ends_with("/libnxtestmod.so")) << name;
  // Too small for the path. The query refuses with ERROR_BAD_LENGTH, whereas the failure buffer of
  // DosLoadModule gets a shortened text.
  char tiny[4];
  EXPECT_EQ(DosQueryModuleName(module, sizeof tiny, tiny), ERROR_BAD_LENGTH);
  // Handle 0 stands for the running program itself.
  ASSERT_EQ(DosQueryModuleName(0, sizeof name, name), NO_ERROR);
  EXPECT_TRUE(std::string(name).ends_with("/platform_tests")) << name;
  EXPECT_EQ(DosFreeModule(module), NO_ERROR);
  EXPECT_EQ(DosQueryModuleName(module, sizeof name, name), ERROR_INVALID_HANDLE);
}

// Copies the bytes by their queried size before the resource is freed, so the returned string does
// not depend on the module staying loaded.
std::string resourceText(HMODULE module, ULONG type, ULONG id)
{
  PVOID data = nullptr;
  ULONG size = 0;
  EXPECT_EQ(DosGetResource(module, type, id, &data), NO_ERROR);
  EXPECT_EQ(DosQueryResourceSize(module, type, id, &size), NO_ERROR);
  std::string text(static_cast<const char*>(data), size);
  EXPECT_EQ(DosFreeResource(data), NO_ERROR);
  return text;
}

// The same type and id give different texts in different modules: string 1 is "0123456789" in the
// program (handle 0) and "from the module" in NXTESTMOD.
TEST(Resources, EachModuleHasItsOwnTable)
{
  HMODULE module = load("NXTESTMOD");
  EXPECT_EQ(resourceText(0, RT_STRING, 1), "0123456789");
  EXPECT_EQ(resourceText(0, RT_STRING, 2), "quote \" backslash \\ tab\t end");
  EXPECT_EQ(resourceText(module, RT_STRING, 1), "from the module");
  EXPECT_EQ(resourceText(module, RT_MESSAGE, 2), "a module message");
  PVOID data = nullptr;
  EXPECT_EQ(DosGetResource(0, RT_STRING, 999, &data), ERROR_RESOURCE_NOT_FOUND);
  EXPECT_EQ(DosGetResource(module, RT_MESSAGE, 1, &data), ERROR_RESOURCE_NOT_FOUND);
  EXPECT_EQ(DosGetResource(0x7777, RT_STRING, 1, &data), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosFreeModule(module), NO_ERROR);
}

// Two gets of one resource give the same address but count as two holds, so two frees succeed and
// the third is refused, as is an address that no get returned.
TEST(Resources, EachAnswerIsFreedOnce)
{
  PVOID first = nullptr;
  PVOID second = nullptr;
  ASSERT_EQ(DosGetResource(0, RT_STRING, 1, &first), NO_ERROR);
  ASSERT_EQ(DosGetResource(0, RT_STRING, 1, &second), NO_ERROR);
  EXPECT_EQ(first, second);
  EXPECT_EQ(DosFreeResource(first), NO_ERROR);
  EXPECT_EQ(DosFreeResource(second), NO_ERROR);
  EXPECT_EQ(DosFreeResource(first), ERROR_INVALID_ADDRESS);
  int local = 0;
  EXPECT_EQ(DosFreeResource(&local), ERROR_INVALID_ADDRESS);
}

TEST(Resources, AHeldResourceKeepsItsModuleLoadedPastItsLastFree)
{
  HMODULE module = load("NXTESTMOD");
  PVOID data = nullptr;
  ASSERT_EQ(DosGetResource(module, RT_STRING, 1, &data), NO_ERROR);
  EXPECT_EQ(DosFreeModule(module), NO_ERROR) << "say, by another thread";
  // The length is given because the text is 15 bytes long, and nothing here relies on a terminator
  // after it.
  EXPECT_EQ(std::string(static_cast<const char*>(data), 15), "from the module")
      << "the data is still mapped";
  EXPECT_EQ(nexa::sim::loadedModuleCount(), 1u);
  PVOID more = nullptr;
  EXPECT_EQ(DosGetResource(module, RT_STRING, 1, &more), ERROR_INVALID_HANDLE)
      << "the handle is gone for callers";
  EXPECT_EQ(DosFreeModule(module), ERROR_INVALID_HANDLE);
  HMODULE again = load("NXTESTMOD");
  EXPECT_NE(again, module) << "a new load is a new handle";
  EXPECT_EQ(DosFreeModule(again), NO_ERROR);
  // The reload has already given back its use, so this hold is the last thing keeping a module in
  // memory.
  EXPECT_EQ(DosFreeResource(data), NO_ERROR);
  EXPECT_EQ(nexa::sim::loadedModuleCount(), 0u) << "unloaded with the last hold";
}

TEST(Resources, TemplatesKeepTheirDocumentedLayout)
{
  // Menu: item count, then {kind, style, attribute, id, children, length, text}.
  PVOID data = nullptr;
  // The records are packed. The first item starts at 2, its six words end at 14, and five bytes of
  // text bring the second to 19. That one has no text, so the third starts at 19 + 12 = 31, with
  // its child count at 31 + 8 = 39.
  ASSERT_EQ(DosGetResource(0, RT_MENU, 40, &data), NO_ERROR);
  auto* bytes = static_cast<const unsigned char*>(data);
  // Copied out with memcpy because the words at 19, 31 and 39 lie at odd offsets.
  auto word = [&](std::size_t offset) {
    USHORT value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
  };
  EXPECT_EQ(word(0), 3u);                                      // three top-level items
  EXPECT_EQ(word(2), 0u);                                      // ITEM
  EXPECT_EQ(word(8), 401u);                                    // its id
  EXPECT_EQ(word(12), 5u);                                     // "~Open"
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes + 14), 5), "~Open");
  EXPECT_EQ(word(19), 2u);                                     // SEPARATOR
  EXPECT_EQ(word(31), 1u);                                     // SUBMENU
  EXPECT_EQ(word(39), 1u);                                     // with one child
  EXPECT_EQ(DosFreeResource(data), NO_ERROR);

  // Help subtable: count, then pairs.
  ASSERT_EQ(DosGetResource(0, RT_HELPSUBTABLE, 61, &data), NO_ERROR);
  // The lambda holds `bytes` by reference, so from here `word` reads the help subtable. Its first
  // pair, 1 and 200, stands at offsets 2 and 4.
  bytes = static_cast<const unsigned char*>(data);
  EXPECT_EQ(word(0), 2u);
  EXPECT_EQ(word(2), 1u);
  EXPECT_EQ(word(4), 200u);
  EXPECT_EQ(DosFreeResource(data), NO_ERROR);
}

}  // namespace
