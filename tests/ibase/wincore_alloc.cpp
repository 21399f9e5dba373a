// The road of an ordinary message to a bound window allocates nothing: the
// window procedure, the routing cache, the event and the handler walk. Its
// own executable, as it replaces the global operator new to count
// allocations.
#include "wincorefix.hpp"

#include <allocount.hpp>

using allocount::allocations;

namespace {

using namespace wincore;

TEST_F(WindowCore, SendAndNotificationToABoundWindowAllocateNothing)
{
  IWindow owner(makeWindow());
  IWindow control(makeWindow(owner.handle(), owner.handle(), 7));
  Recorder passer("passer", log), taker("taker", log, [](IEvent& event) {
    event.setResult(event.parameter1().asULong());
    return event.id() == WM_USER;
  });
  passer.handleEventsFor(&owner);
  taker.handleEventsFor(&owner);
  log.reserve(10000);
  classLog().reserve(10000);
  // The first messages fill the routing cache.
  WinSendMsg(owner.handle(), WM_USER, 0, 0);
  WinSendMsg(owner.handle(), WM_CONTROL, 7, 0);

  const long before = allocations.load();
  for (MPARAM i = 0; i < 1000; ++i) {
    ASSERT_EQ(WinSendMsg(owner.handle(), WM_USER, i, 0), i);
    log.clear();
  }
  for (int i = 0; i < 1000; ++i) {
    WinSendMsg(owner.handle(), WM_CONTROL, 7, 0);
    log.clear();
    classLog().clear();
  }
  EXPECT_EQ(allocations.load() - before, 0);
}

}  // namespace
