// A request made on one thread to a control of another names the control's
// own cause, never "No error text is available." nor an error either thread
// left pending earlier; the control's thread keeps its own pending error.
#include "failfix.hpp"

#include <iexcept.hpp>

#include <nexa/sim.h>
#include <nexa/win.h>

#include <atomic>
#include <string>
#include <thread>

using failfix::FailCase;
using failfix::pendingText;

namespace {

class FailCauseAcrossThreadsTest : public failfix::FailCauseTest {
protected:
  // Runs the case's request on a thread of its own while this thread, the
  // controls' thread, serves its sends; the whole text of the exception it
  // raised, or "(none)".
  std::string raisedOnAnotherThread(const FailCase& c)
  {
    std::string text = "(none)";
    std::atomic<bool> done{false};
    std::thread caller([&] {
      failAnEarlierCall();
      try {
        c.request(*this);
      } catch (const IException& e) {
        text = e.text();
      }
      done = true;
      WinPostMsg(parent()->handle(), WM_NULL, 0, 0);  // wakes the loop below
    });
    QMSG qmsg;
    while (!done) {
      if (WinGetMsg(hab, &qmsg, 0, 0, 0))
        WinDispatchMsg(hab, &qmsg);
    }
    caller.join();
    return text;
  }
};

}  // namespace

TEST_F(FailCauseAcrossThreadsTest, EachErrorNamesTheControlsOwnCause)
{
  for (const FailCase& c : failfix::requestsControlsRefuse()) {
    c.prepare(*this);
    failAnEarlierCall();
    const std::string text = raisedOnAnotherThread(c);
    EXPECT_EQ(text, c.text) << c.what;
    EXPECT_EQ(text.find(pendingText), std::string::npos) << c.what;
    EXPECT_EQ(ERRORIDERROR(nexa::sim::pendingWinError()), PMERR_INVALID_HMQ)
        << c.what << ": the controls' thread keeps its own error";
    endCase();
  }
}
