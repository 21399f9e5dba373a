// hdlrfix.hpp: the drag handlers' dispatch tables (a spy's record of the
// callbacks that messages reached, and the run of a table of messages),
// handlers that keep the operations they make, and the check of a renderer
// position outside the list.
#ifndef TESTS_DRAGDROP_HDLRFIX_HPP
#define TESTS_DRAGDROP_HDLRFIX_HPP

#include <idmsrch.hpp>
#include <idmtgth.hpp>
#include <ievent.hpp>
#include <iexcept.hpp>
#include <ihandler.hpp>
#include <iwindow.hpp>

#include <nexa/win.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace hdlrfix {

// The callbacks a spy handler's messages reached, each answered with a mark.
struct Notes {
  static constexpr unsigned long mark = 0x5A;
  // The callback and the message it came with.
  using Call = std::pair<std::string, unsigned long>;
  std::vector<Call> calls;

  IBase::Boolean note(const char* name, IEvent& event)
  {
    calls.emplace_back(name, event.id());
    event.setResult(mark);
    return true;
  }
};

struct DispatchCase {
  const char* name;
  HWND window;
  ULONG message;
  std::uintptr_t first;
  std::uintptr_t second;
  const char* callback;  // 0: not handled
};

// Sends every message of the table to its window with the spy serving the
// windows; checks the callback each reached and the reply.
template <class Spy>
void runDispatchTable(Spy& spy, const std::vector<HWND>& served,
                      const std::vector<DispatchCase>& cases)
{
  for (HWND window : served)
    spy.handleEventsFor(IWindow::windowWithHandle(window));
  for (const DispatchCase& c : cases) {
    spy.calls.clear();
    MRESULT reply = WinSendMsg(c.window, c.message, reinterpret_cast<MPARAM>(c.first),
                               reinterpret_cast<MPARAM>(c.second));
    if (c.callback) {
      const std::vector<Notes::Call> wanted{{c.callback, c.message}};
      EXPECT_EQ(spy.calls, wanted) << c.name;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(reply), Notes::mark) << c.name;
    } else {
      // A container may turn a message into a notification to its owner.
      for (const Notes::Call& call : spy.calls)
        EXPECT_NE(call.second, c.message) << c.name;
    }
  }
  for (HWND window : served)
    spy.stopHandlingEventsFor(IWindow::windowWithHandle(window));
}

// Handlers that keep the operation they made last.
class KeptSource : public IDMSourceHandler {
public:
  using IDMSourceHandler::IDMSourceHandler;
  IDMSourceOperation::Handle makeSourceOperation(IDMSourceBeginEvent& event) override
  {
    return made = IDMSourceHandler::makeSourceOperation(event);
  }
  IDMSourceOperation::Handle made;
};

class KeptTarget : public IDMTargetHandler {
public:
  using IDMTargetHandler::IDMTargetHandler;
  IDMTargetOperation::Handle makeTargetOperation(IDMTargetEnterEvent& event) override
  {
    return made = IDMTargetHandler::makeTargetOperation(event);
  }
  IDMTargetOperation::Handle made;
};

// Runs f, which must fail the renderer list's position check.
template <class F>
void expectPositionCheck(F f)
{
  try {
    f();
    ADD_FAILURE() << "no position check";
  } catch (const IInvalidParameter& e) {
    EXPECT_EQ(e.errorId(), 8u);
  }
}

}  // namespace hdlrfix

#endif
