// evtfix.hpp: a thread with a queue, windows of a plain class bound to
// window objects, and checks of library errors, for the tests of the
// general handlers and events.
#ifndef TESTS_IBASE_EVTFIX_HPP
#define TESTS_IBASE_EVTFIX_HPP

#include <iexcept.hpp>
#include <ithread.hpp>
#include <iwindow.hpp>

#include <nexa/sim.h>
#include <nexa/win.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace evtfix {

inline MRESULT plainProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class EventTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    IThread::current().initializeQW(0);
    hab = static_cast<HAB>(IThread::current().anchorBlock());
    ASSERT_TRUE(WinRegisterClass(hab, "EventTest", plainProcedure, 0, 0));
  }
  void TearDown() override
  {
    windows.clear();
    nexa::sim::pumpMessages();
  }
  // A visible window bound to an object that the test keeps.
  IWindow& makeWindow(HWND parent = HWND_DESKTOP, LONG x = 0, LONG y = 0, LONG cx = 100,
                      LONG cy = 100, PCSZ cls = "EventTest", ULONG style = 0, ULONG id = 0,
                      HWND owner = 0)
  {
    HWND made = WinCreateWindow(parent, cls, "", WS_VISIBLE | style, x, y, cx, cy, owner,
                                HWND_TOP, id, nullptr, nullptr);
    EXPECT_NE(made, 0u);
    windows.push_back(std::make_unique<IWindow>(IWindowHandle(made)));
    return *windows.back();
  }
  static HWND plainChild(HWND parent, PCSZ cls, ULONG id, ULONG style = 0)
  {
    return WinCreateWindow(parent, cls, "", style, 0, 0, 10, 10, parent, HWND_TOP, id, nullptr,
                           nullptr);
  }

  HAB hab = 0;
  std::vector<std::unique_ptr<IWindow>> windows;
};

// Runs f and checks that it raises the library error with that id, located
// in the file under the signature.
template <class F>
void expectLibraryError(F f, unsigned long id, const char* file, const char* signature)
{
  try {
    f();
    ADD_FAILURE() << "no exception, wanted error " << id;
  } catch (const IException& e) {
    EXPECT_EQ(e.errorId(), id);
    const IExceptionLocation* where = e.locationAtIndex(0);
    ASSERT_NE(where, nullptr);
    EXPECT_STREQ(where->fileName(), file);
    EXPECT_STREQ(where->functionName(), signature);
  }
}

// The same for the error id alone; `what` names the case in a failure.
template <class F>
void expectLibraryError(F f, unsigned long id, const std::string& what = std::string())
{
  try {
    f();
    ADD_FAILURE() << what << ": no exception, wanted error " << id;
  } catch (const IException& e) {
    EXPECT_EQ(e.errorId(), id) << what;
  }
}

// Runs f and checks that it raises `Kind` for the failed assertion of the
// expression, written exactly so (library message 1).
template <class Kind, class F>
void expectFailedAssertion(F f, const std::string& expression)
{
  try {
    f();
    ADD_FAILURE() << "no exception, wanted the assertion " << expression;
  } catch (const Kind& e) {
    EXPECT_EQ(std::string(e.text()), "The following assertion failed: " + expression);
  } catch (const IException& e) {
    ADD_FAILURE() << "another kind of exception: " << e.text();
  }
}

// Runs f and checks that it raises `Kind` whose first text begins with `name`.
template <class Kind, class F>
void expectNamedError(F f, const char* name)
{
  try {
    f();
    ADD_FAILURE() << "no exception, wanted one naming " << name;
  } catch (const Kind& e) {
    EXPECT_EQ(std::string(e.text()).rfind(name, 0), 0u) << e.text();
  } catch (const IException& e) {
    ADD_FAILURE() << "another kind of exception: " << e.text();
  }
}

}  // namespace evtfix

#endif
