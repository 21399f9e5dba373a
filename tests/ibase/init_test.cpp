/*
 * Checks the static initialiser table, the module entry point and the out-of-memory handler. The
 * table tests pass hand-made records whose functions append a letter to one shared string, so that
 * string shows which initialisers ran and in what order, and it has to be cleared before each run.
 * The library tests call the installed new handler, directly or through an allocation that cannot
 * succeed, and compare the exception with fixed values.
 */
#include <gtest/gtest.h>
#include <iinit.hpp>
#include <itrace.hpp>

#include <cstdint>
#include <new>
#include <string>

namespace {

std::string ran;  // the initialisers that ran, in order

template <char name>
void mark()
{
  ran += name;
}

int runtimeFails()
{
  return -1;
}

}  // namespace

TEST(StaticInit, RecordsRunByUnsignedPriorityEqualOnesInReverse)
{
  // Read as signed, 0x80000000 would be negative and z would run first; unsigned it is the largest
  // and runs last. The letters at 0x600 run against table order, as c, b, a, and the record
  // without a function is passed over.
  IStaticInitRecord table[] = {
      {nullptr, &mark<'a'>, 0x600, nullptr},
      {nullptr, &mark<'z'>, 0x80000000, nullptr},
      {nullptr, &mark<'i'>, 0x400, nullptr},
      {nullptr, &mark<'b'>, 0x600, nullptr},
      {nullptr, &mark<'t'>, 0x614, nullptr},
      {nullptr, nullptr, 0x600, nullptr},
      {nullptr, &mark<'s'>, 0x60A, nullptr},
      {nullptr, &mark<'c'>, 0x600, nullptr},
  };
  ran.clear();
  IStaticInit::runTable(table, std::size(table));
  EXPECT_EQ(ran, "icbastz");
}

TEST(StaticInit, ModuleEntryAnswersByReason)
{
  IStaticInitRecord table[] = {{&mark<'x'>, &mark<'r'>, 0x600, nullptr}};
  struct Case {
    unsigned long reason;
    int (*runtime)();
    unsigned long answer;
    const char* ran;
  } cases[] = {
      {0, nullptr, 1, "r"},
      {0, &runtimeFails, 0, "r"},  // the table runs, then the load is refused
      {1, nullptr, 1, ""},         // unloading runs no terminator
      {2, nullptr, 0, ""},
  };
  for (const auto& c : cases) {
    ran.clear();
    EXPECT_EQ(IStaticInit::moduleEntry(77, c.reason, c.runtime, table, 1), c.answer) << c.reason;
    EXPECT_EQ(ran, c.ran) << c.reason;
  }
  // The module number given on loading stays readable after the calls for the other reasons.
  EXPECT_EQ(IStaticInit::libraryModule(), 77u);
}

TEST(LibraryInit, LoadingInstalledTheHandlerAndTheLogWriter)
{
  EXPECT_EQ(std::get_new_handler(), &QARVO_Init::newHandler);
  EXPECT_NE(dynamic_cast<QARVO_Init*>(IException::logWriter()), nullptr);
}

namespace {

void expectOutOfMemory(void (*allocate)())
{
  try {
    allocate();
    FAIL() << "no exception";
  } catch (const IOutOfMemory& exception) {
    EXPECT_EQ(exception.errorId(), 4u);
    EXPECT_EQ(exception.severity(), IException::unrecoverable);
    ASSERT_EQ(exception.locationCount(), 1u);
    EXPECT_STREQ(exception.locationAtIndex(0)->fileName(), "ibase");
    EXPECT_STREQ(exception.locationAtIndex(0)->functionName(), "QARVO_Init::newHandler()");
  }
}

void callNewHandler()
{
  std::get_new_handler()();
}

void allocateTooMuch()
{
  // volatile keeps the compiler from treating the size as a constant, so the request for 2 to the
  // power 62 bytes is made at run time.
  volatile std::size_t huge = std::size_t(1) << 62;
  ::operator delete(::operator new(huge));
}

}  // namespace

TEST(LibraryInit, NewHandlerRaisesOutOfMemory)
{
  expectOutOfMemory(&callNewHandler);
  expectOutOfMemory(&callNewHandler);  // and again: ready for the next failure
}

TEST(LibraryInit, FailedAllocationRaisesOutOfMemory)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer ends the process on a failed allocation";
#endif
  expectOutOfMemory(&allocateTooMuch);
}

namespace {

// A log writer that itself runs out of memory while an error is raised.
struct AllocatingWriter : IExceptionLogWriter {
  void write(const char*) override { callNewHandler(); }
};

}  // namespace

TEST(LibraryInit, FailureInsideTheRaiseDoesNotRecurse)
{
  IExceptionLogWriter* libraryWriter = IException::logWriter();
  AllocatingWriter failing;
  IException::setLogWriter(&failing);
  EXPECT_THROW(callNewHandler(), std::bad_alloc);
  // The library's writer has to go back before the local one goes out of scope. The last call then
  // shows that the nested failure left the handler able to raise the full error again.
  IException::setLogWriter(libraryWriter);
  expectOutOfMemory(&callNewHandler);
}
