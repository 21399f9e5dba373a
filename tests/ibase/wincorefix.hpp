// wincorefix.hpp: a thread with a message queue, plain windows of a
// recording class, and handlers that record what they are offered.
#ifndef TESTS_IBASE_WINCOREFIX_HPP
#define TESTS_IBASE_WINCOREFIX_HPP

#include <ievent.hpp>
#include <ihandler.hpp>
#include <ithread.hpp>
#include <iwindow.hpp>

#include <nexa/win.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace wincore {

// Replies of the class procedure, so that a test sees which procedure answered.
constexpr MRESULT classReply = 0x5A;
constexpr MRESULT classDestroyReply = 0x99;

// What the class procedure (the windows' own procedure, which the library
// keeps as the default procedure) received.
inline std::vector<ULONG>& classLog()
{
  static std::vector<ULONG> received;
  return received;
}

inline MRESULT classProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  classLog().push_back(msg);
  if (msg == WM_DESTROY)
    return classDestroyReply;
  if (msg >= WM_USER || msg == WM_CONTROL)
    return classReply;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

inline constexpr const char* className = "WinCoreTest";

inline ULONG count(const std::vector<ULONG>& log, ULONG msg)
{
  ULONG n = 0;
  for (ULONG m : log)
    n += m == msg;
  return n;
}

// A handler that logs its name for every event of the ids it watches (all
// when none is given) and then runs its action, which answers whether it
// takes the event (false without an action).
class Recorder : public IHandler {
public:
  using Action = std::function<bool(IEvent&)>;
  Recorder(std::string name, std::vector<std::string>& log, Action action = nullptr,
           ULONG watched = 0)
      : action(std::move(action)), name(std::move(name)), log(log), watched(watched)
  {
  }
  Action action;
  using IHandler::defaultProcedure;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    if (watched != 0 && event.id() != watched)
      return false;
    log.push_back(name);
    return action ? action(event) : false;
  }

private:
  std::string name;
  std::vector<std::string>& log;
  ULONG watched;
};

// A window object that notes its own deletion.
class NotedWindow : public IWindow {
public:
  NotedWindow(const IWindowHandle& handle, bool& deleted) : IWindow(handle), deleted(deleted)
  {
    deleted = false;
  }
  ~NotedWindow() override { deleted = true; }

private:
  bool& deleted;
};

class WindowCore : public ::testing::Test {
protected:
  void SetUp() override
  {
    IThread::current().initializeQW(0);
    hab = static_cast<HAB>(IThread::current().anchorBlock());
    ASSERT_TRUE(WinRegisterClass(hab, className, classProcedure, 0, 0));
    classLog().clear();
  }

  // A plain window of the recording class.
  static HWND makeWindow(HWND parent = HWND_DESKTOP, HWND owner = 0, ULONG id = 0)
  {
    HWND made = WinCreateWindow(parent, className, "", 0, 0, 0, 10, 10, owner, HWND_TOP, id,
                                nullptr, nullptr);
    EXPECT_NE(made, 0u);
    return made;
  }

  static MRESULT send(HWND hwnd, ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0)
  {
    return WinSendMsg(hwnd, msg, mp1, mp2);
  }

  HAB hab = 0;
  std::vector<std::string> log;
};

}  // namespace wincore

#endif
