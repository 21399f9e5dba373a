// The application: arguments, priority and the two resource libraries.
#include <gtest/gtest.h>

#include <iapp.hpp>
#include <iexcept.hpp>
#include <ireslib.hpp>
#include <ithread.hpp>

#include <nexa/kernel.h>
#include <nexa/sim.h>
#include <nexa/win.h>

#include <string>

namespace {

TEST(Application, ArgumentsAreCopiedAndReplaced)
{
  ICurrentApplication& application = IApplication::current();
  char first[] = "program";
  char second[] = "-x";
  char* values[] = {first, second};
  application.setArgs(2, values);
  first[0] = 'P';  // the stored copies do not follow the caller's text
  EXPECT_EQ(application.argc(), 2);
  EXPECT_EQ(application.argv(0), "program");
  EXPECT_EQ(application.argv(1), "-x");
  EXPECT_EQ(application.argv(2), "");
  // Starting at the second element moves "-x" to index 0, and the earlier count of 2 must not
  // linger. An index at or past the count answers an empty string, not an error.
  application.setArgs(1, values + 1);
  EXPECT_EQ(application.argc(), 1);
  EXPECT_EQ(application.argv(0), "-x");
  application.setArgs(0, values);
  EXPECT_EQ(application.argc(), 0);
  EXPECT_EQ(application.argv(0), "");
}

TEST(Application, IdAndTexts)
{
  ICurrentApplication& application = IApplication::current();
  EXPECT_EQ(&application, &IApplication::current());
  EXPECT_EQ(application.id().handleValue(), IApplication::currentId().handleValue());
  EXPECT_EQ(application.shortText(), IString("IApplication(") + IString(application.id().handleValue()) + ")");
  EXPECT_EQ(IApplication(IProcessId(7)).shortText(), "IApplication(7)");
  // Just the beginning is compared; the rest of the debug text is left open.
  EXPECT_EQ(std::string(application.debugText()).rfind("ICurrentApplication(IApplication(", 0), 0u);
}

TEST(Application, PriorityWithoutAClassKeepsTheThreadsClass)
{
  ICurrentApplication& application = IApplication::current();
  // The class is set first to something distinctive, so that noChange can be seen to keep it while
  // the level alone becomes 5.
  IThread::current().setPriority(IApplication::timeCritical, 0);
  application.setPriority(IApplication::noChange, 5, false);
  EXPECT_EQ(IThread::current().priorityClass(), IApplication::timeCritical);
  EXPECT_EQ(IThread::current().priorityLevel(), 5u);
  // The adjustment is relative: 5 plus 2 gives 7.
  application.adjustPriority(2);
  EXPECT_EQ(IThread::current().priorityLevel(), 7u);
  try {
    application.adjustPriority(99);
    FAIL() << "a delta outside the system's range was taken";
  } catch (const IAccessError& error) {
    EXPECT_EQ(std::string(error.text()).rfind("DosSetPriority", 0), 0u);
  }
}

TEST(Application, TheLibrarysResourcesComeFromKpt7u001)
{
  IResourceLibrary& library = IApplication::current().qarvoResourceLibrary();
  EXPECT_EQ(&library, &IApplication::current().qarvoResourceLibrary());
  EXPECT_TRUE(library.isLoaded());
  EXPECT_NE(library.handle().handleValue(), 0u);
  EXPECT_TRUE(std::string(library.fileName()).ends_with("/libkpt7u001.so"));
  // Asking twice gave the same object, and the module was loaded once.
  EXPECT_EQ(nexa::sim::loadedModuleCount(), 1u);
}

TEST(Application, ResourceLibrariesFromTheExecutableAndReplaced)
{
  ICurrentApplication& application = IApplication::current();
  EXPECT_EQ(application.userResourceLibrary().handle().handleValue(), 0u);
  // Without a name the resources come from the executable, which has handle 0. The module count of
  // 0 shows that a library loaded earlier was released by the replacement.
  application.setQarvoResourceLibrary();
  EXPECT_EQ(application.qarvoResourceLibrary().handle().handleValue(), 0u);
  EXPECT_EQ(nexa::sim::loadedModuleCount(), 0u);

  application.setUserResourceLibrary("NXTESTMOD");
  IResourceLibrary* module = &application.userResourceLibrary();
  EXPECT_EQ(module->loadString(1), "from the module");
  // The new library has to load before the old one is given up. A failure therefore leaves the
  // same object in place, which the address comparison checks.
  EXPECT_THROW(application.setUserResourceLibrary("NOSUCHMOD"), IAccessError);
  EXPECT_EQ(&application.userResourceLibrary(), module);  // the previous one stays
  application.setUserResourceLibrary();
  EXPECT_EQ(nexa::sim::loadedModuleCount(), 0u);  // replacing it freed the module
}

// Both messages are queued before run is called, since the loop would otherwise wait for a quit
// message that nobody posts. The loop serves WM_USER, ends at WM_QUIT and answers the application
// itself; the peek afterwards finds neither message left.
TEST(Application, RunServesTheLoopUntilTheQuitMessage)
{
  IThread::current().initializeQW(0);
  HMQ queue = IThread::current().messageQueue().handleValue();
  ASSERT_TRUE(WinPostQueueMsg(queue, WM_USER, 0, 0));
  ASSERT_TRUE(WinPostQueueMsg(queue, WM_QUIT, 0, 0));
  ICurrentApplication& application = IApplication::current();
  EXPECT_EQ(&application.run(), &application);
  QMSG left{};
  EXPECT_FALSE(WinPeekMsg(IThread::current().anchorBlock(), &left, 0, 0, 0, PM_NOREMOVE));
}

// EXPECT_EXIT runs the call in a child process, so the test program survives it. GoogleTest runs
// suites whose names end in DeathTest ahead of the others.
TEST(ApplicationDeathTest, ExitOnTheFirstThreadEndsTheProcess)
{
  EXPECT_EXIT(IApplication::current().exit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
