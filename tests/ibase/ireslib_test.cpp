// Resource ids, resource libraries and shared modules.
#include <gtest/gtest.h>

#include <iapp.hpp>
#include <iexcept.hpp>
#include <ireslib.hpp>

#include <nexa/kernel.h>
#include <nexa/sim.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// The number of logged calls of one name.
size_t callsNamed(const std::vector<nexa::sim::LoggedCall>& log, const char* name)
{
  size_t count = 0;
  for (const auto& call : log)
    count += call.name == name;
  return count;
}

// Runs `action` and answers the first text of the IAccessError it raises.
template <class Action>
std::string accessErrorText(Action action)
{
  try {
    action();
  } catch (const IAccessError& error) {
    return error.text();
  }
  // Matches none of the prefixes the tests look for, so a call that raises nothing fails them as
  // well.
  return "(nothing raised)";
}

TEST(DynamicLinkLibrary, TwoObjectsOfOneNameLoadAndFreeOnce)
{
  nexa::sim::startCallLog();
  {
    IDynamicLinkLibrary first("NXTESTMOD");
    {
      IDynamicLinkLibrary second("NXTESTMOD");
      EXPECT_EQ(first.handle().handleValue(), second.handle().handleValue());
      EXPECT_TRUE(second.isLoaded());
      IDynamicLinkLibrary copy(second);
      IDynamicLinkLibrary assigned("nxtestmod");  // another entry: the system counts it
      // The assigned object gives up its own entry, made under the other spelling, and takes a use
      // of the first one. That entry's load and free are the second of each counted below.
      assigned = copy;
      // Self-assignment must not drop a use, or the module could be freed while the other objects
      // still hold it.
      assigned = assigned;
      EXPECT_EQ(nexa::sim::loadedModuleCount(), 1u);
    }
    EXPECT_EQ(nexa::sim::loadedModuleCount(), 1u);
    EXPECT_TRUE(std::string(first.fileName()).ends_with("/libnxtestmod.so"));
  }
  auto log = nexa::sim::stopCallLog();
  EXPECT_EQ(nexa::sim::loadedModuleCount(), 0u);
  EXPECT_EQ(callsNamed(log, "DosLoadModule"), 2u);  // "NXTESTMOD" and "nxtestmod"
  EXPECT_EQ(callsNamed(log, "DosFreeModule"), 2u);
}

TEST(DynamicLinkLibrary, AnAdoptedModuleIsNeverFreed)
{
  HMODULE module = 0;
  // Loaded directly by the test, which therefore owns the module and has to free it at the end.
  ASSERT_EQ(DosLoadModule(nullptr, 0, "NXTESTMOD", &module), NO_ERROR);
  nexa::sim::startCallLog();
  {
    IDynamicLinkLibrary adopted{IModuleHandle(module)};
    IDynamicLinkLibrary again{IModuleHandle(module)};
    IDynamicLinkLibrary copy(again);
    EXPECT_EQ(adopted.handle().handleValue(), module);
    // Three objects stand for the module, yet the count is 4, as removing one use answers 3 and
    // adding it back answers 4. The extra use keeps the count above zero when the objects are
    // gone, so the module is not freed.
    EXPECT_EQ(IDynamicLinkLibrary::removeRef(IModuleHandle(module)), 3u);
    EXPECT_EQ(IDynamicLinkLibrary::addRef(IModuleHandle(module)), 4u);
  }
  auto log = nexa::sim::stopCallLog();
  EXPECT_EQ(callsNamed(log, "DosFreeModule"), 0u);
  EXPECT_EQ(nexa::sim::loadedModuleCount(), 1u);
  // A handle that no library object has recorded gets no count, and the answer is 0.
  EXPECT_EQ(IDynamicLinkLibrary::addRef(IModuleHandle(0x7777)), 0u);
  EXPECT_EQ(DosFreeModule(module), NO_ERROR);
}

TEST(DynamicLinkLibrary, AModuleThatCannotLoadRaisesAndIsTriedAgain)
{
  nexa::sim::startCallLog();
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_EQ(accessErrorText([] { IDynamicLinkLibrary missing("NOSUCHMOD"); })
                .rfind("DosLoadModule : NOSUCHMOD", 0),
              0u);
  // Two system calls show that a failed load is not remembered: the second attempt asks again.
  EXPECT_EQ(callsNamed(nexa::sim::stopCallLog(), "DosLoadModule"), 2u);
  // The cast selects the constructor that takes a name. A null name loads nothing and raises
  // nothing, leaving an object with handle 0.
  IDynamicLinkLibrary none(static_cast<const char*>(0));
  EXPECT_FALSE(none.isLoaded());
  EXPECT_EQ(none.handle().handleValue(), 0u);
}

TEST(DynamicLinkLibrary, EntryPointsAreRetriedInUpperCase)
{
  IDynamicLinkLibrary library("NXTESTMOD");
  using Entry = int (*)();
  EXPECT_EQ(reinterpret_cast<Entry>(library.procAddress("nxAnswer"))(), 42);
  // The name is not found as written, and the second lookup in upper case succeeds. Ordinal 2
  // below leads to a function with the same answer.
  EXPECT_EQ(reinterpret_cast<Entry>(library.procAddress("nxupper"))(), 7);
  EXPECT_EQ(reinterpret_cast<Entry>(library.procAddress(2ul))(), 7);
  EXPECT_TRUE(library.isEntryPoint32Bit("nxAnswer"));
  EXPECT_TRUE(library.isEntryPoint32Bit(1ul));
  EXPECT_EQ(accessErrorText([&] { library.procAddress("nothere"); }).rfind("DosQueryProcAddr: nothere", 0), 0u);
  EXPECT_EQ(accessErrorText([&] { library.procAddress(3ul); }).rfind("DosQueryProcAddr #: 3", 0), 0u);
  // The type query does not repeat the lookup in upper case, so the name that procAddress resolved
  // above fails here.
  EXPECT_EQ(accessErrorText([&] { library.isEntryPoint32Bit("nxupper"); }).rfind("DosQueryProcType: nxupper", 0), 0u);
  IDynamicProcedure procedure("nxAnswer", library);
  EXPECT_EQ(reinterpret_cast<Entry>(procedure.address())(), 42);
}

TEST(ResourceLibrary, TextsComeBackWholeWithoutABufferAndCutWithOne)
{
  IResourceLibrary& library = IApplication::current().userResourceLibrary();
  // In this range each text's id equals its length, so one number serves as both the id and the
  // expected size.
  for (unsigned long length = 97; length <= 200; ++length) {
    SCOPED_TRACE(length);
    IString text = library.loadString(length);
    EXPECT_EQ(text.length(), length);
    // IString counts from 1, so this is the last character. The texts repeat the digits 0 to 9:
    // for length 97, 96 % 10 gives '6', which shows that the end is the right one.
    EXPECT_EQ(text[length], char('0' + (length - 1) % 10));
    char buffer[100];
    EXPECT_EQ(library.loadText(true, length, buffer, sizeof buffer), buffer);
    // The buffer of 100 has room for 99 characters and the terminating zero, so a text of 97 comes
    // back whole and one of 200 is cut to 99.
    EXPECT_EQ(std::strlen(buffer), std::min<size_t>(length, 99));
  }
}

TEST(ResourceLibrary, TheLibrarysBufferGrowsWhenTheTextMayBeCut)
{
  IResourceLibrary& library = IApplication::current().userResourceLibrary();
  // The counts fit a buffer that starts at 100 and grows by 100, with a text of two less than its
  // size already treated as possibly cut: 97 needs one load, 98 a second with 200, and 198 a third
  // with 300.
  struct Case {
    unsigned long length;
    size_t loads;
  } cases[] = {{97, 1}, {98, 2}, {99, 2}, {197, 2}, {198, 3}, {199, 3}, {200, 3}};
  for (const Case& c : cases) {
    nexa::sim::startCallLog();
    // When no buffer is given, the returned array belongs to the caller, hence the owning pointer.
    std::unique_ptr<char[]> text(library.loadText(true, c.length));
    EXPECT_EQ(callsNamed(nexa::sim::stopCallLog(), "WinLoadString"), c.loads) << c.length;
    EXPECT_EQ(std::strlen(text.get()), c.length);
  }
}

TEST(ResourceLibrary, LoadFailuresNameTheCallAndTheId)
{
  IResourceLibrary& library = IApplication::current().userResourceLibrary();
  EXPECT_EQ(library.loadString(1), "Hello");
  EXPECT_EQ(library.loadMessage(2), "A message");
  EXPECT_EQ(accessErrorText([&] { library.loadString(999); }).rfind("WinLoadString(IResourceId:999)", 0), 0u);
  EXPECT_EQ(accessErrorText([&] { library.loadMessage(1); }).rfind("WinLoadMessage(IResourceId:1)", 0), 0u);
  EXPECT_EQ(accessErrorText([&] { library.loadAccelTable(9); }).rfind("WinLoadAccelTable(IResourceId:9)", 0), 0u);
  // The help manager cannot be loaded: the failure of that load is raised.
  nexa::sim::failNextCall("DosLoadModule", ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(accessErrorText([&] { library.loadHelpTable(nullptr, 1); })
              .rfind("DosLoadModule : helpmgr", 0),
            0u);
  // The failed load must leave no module behind.
  EXPECT_EQ(nexa::sim::loadedModuleCount(), 0u);
}

TEST(ResourceLibrary, ResourceIdsNameTheApplicationsLibraryByDefault)
{
  IResourceId id(5);
  EXPECT_EQ(id.id(), 5u);
  // Compares addresses: the id refers to the application's own library object, not to a copy of
  // it.
  EXPECT_EQ(&id.resourceLibrary(), &IApplication::current().userResourceLibrary());
  EXPECT_EQ(id.shortText(), "IResourceId(Id(5))");
  // The application's own resources are addressed with module handle 0, unlike those of a loaded
  // module.
  EXPECT_EQ(id.resourceLibrary().handle().handleValue(), 0u);
  IString expected = IString("IResourceId(Id(5),IResourceLibrary(Filename(") +
                     IApplication::current().userResourceLibrary().fileName() + ")))";
  EXPECT_EQ(id.debugText(), expected);
  IDynamicLinkLibrary module("NXTESTMOD");
  // Id 1 is "Hello" in the application's own library, so the different text proves that the id was
  // looked up in the module it names.
  EXPECT_EQ(IResourceId(1, module).resourceLibrary().loadString(1), "from the module");
}

}  // namespace
