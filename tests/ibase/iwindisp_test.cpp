// The window procedure and dispatch: handler order, the mutation-safe walk,
// control notifications, the routing cache, the library's own processing,
// exceptions and deferred deletion.
#include "wincorefix.hpp"

#include <iexcept.hpp>

#include <nexa/sim.h>

#include <memory>

using namespace wincore;

namespace {

using Names = std::vector<std::string>;

TEST_F(WindowCore, HandlersAreOfferedNewestFirstUntilOneTakesTheEvent)
{
  IWindow window(makeWindow());
  // Returning true takes the event and ends the walk, and the result set here becomes the reply.
  // It also replaces the 0x77 that the third handler set before declining.
  Recorder first("first", log), second("second", log, [](IEvent& event) {
    event.setResult(0x1234);
    return true;
  });
  Recorder third("third", log, [](IEvent& event) {
    event.setResult(0x77);  // not taken: the default procedure's reply wins
    return false;
  });
  first.handleEventsFor(&window);
  second.handleEventsFor(&window);
  third.handleEventsFor(&window);

  EXPECT_EQ(send(window.handle(), WM_USER), 0x1234u);
  EXPECT_EQ(log, (Names{"third", "second"}));
  // A taken event never reaches the previous window procedure, so the class has no entry for it.
  EXPECT_EQ(count(classLog(), WM_USER), 0u);

  // Nobody takes it: every handler, then the previous procedure.
  second.action = nullptr;
  log.clear();
  EXPECT_EQ(send(window.handle(), WM_USER + 1), classReply);
  EXPECT_EQ(log, (Names{"third", "second", "first"}));
  EXPECT_EQ(count(classLog(), WM_USER + 1), 1u);
}

TEST_F(WindowCore, DisabledHandlerIsSkippedAndKeepsItsPlace)
{
  IWindow window(makeWindow());
  Recorder older("older", log), newer("newer", log);
  older.handleEventsFor(&window);
  newer.handleEventsFor(&window);
  EXPECT_TRUE(newer.shortText().includes("enabled)"));
  // Disabling leaves the handler attached. When it is enabled again it is offered events in its
  // old place, ahead of the older one, without a new attachment.
  newer.disable();
  EXPECT_TRUE(newer.shortText().includes("disabled)"));
  send(window.handle(), WM_USER);
  EXPECT_EQ(log, (Names{"older"}));
  newer.enable();
  log.clear();
  send(window.handle(), WM_USER);
  EXPECT_EQ(log, (Names{"newer", "older"}));
}

// The walk order is A, B, C (attached C, B, A). Each case gives B an action
// that changes the list during its call.
struct MutationCase {
  const char* name;
  std::function<bool(IWindow&, IHandler& a, IHandler& b, IHandler& c, IHandler& d)> duringB;
  // Names logged during the event in which B makes its change: what the walk already under way
  // does.
  Names firstEvent;
  // Names logged for the next event, which walks the list as the change left it.
  Names secondEvent;
};

TEST_F(WindowCore, HandlerWalkStaysValidWhileHandlersAttachAndDetach)
{
  const MutationCase cases[] = {
    {"detaches itself, takes the event",
     [](IWindow& w, IHandler&, IHandler& b, IHandler&, IHandler&) {
       // B takes the event, so C is not reached the first time. In the second event B is gone and
       // the walk goes from A to C.
       b.stopHandlingEventsFor(&w);
       return true;
     },
     {"A", "B"}, {"A", "C"}},
    {"detaches itself, declines",
     [](IWindow& w, IHandler&, IHandler& b, IHandler&, IHandler&) {
       // The walk has to find its way on from a handler that has just left the list: C is still
       // offered the event.
       b.stopHandlingEventsFor(&w);
       return false;
     },
     {"A", "B", "C"}, {"A", "C"}},
    {"detaches the next handler",
     [](IWindow& w, IHandler&, IHandler&, IHandler& c, IHandler&) {
       // The handler that would come next is gone, and the walk must not call it from a position
       // remembered earlier.
       c.stopHandlingEventsFor(&w);
       return false;
     },
     {"A", "B"}, {"A", "B"}},
    {"detaches itself and the next handler",
     [](IWindow& w, IHandler&, IHandler& b, IHandler& c, IHandler&) {
       // Both the current place in the list and its successor vanish in one call. The walk ends
       // after B without touching either.
       c.stopHandlingEventsFor(&w);
       b.stopHandlingEventsFor(&w);
       return false;
     },
     {"A", "B"}, {"A"}},
    {"attaches a new handler",
     [](IWindow& w, IHandler&, IHandler&, IHandler&, IHandler& d) {
       // A new handler goes to the front, which this walk has already passed. D therefore sees
       // only the next event, and sees it first.
       d.handleEventsFor(&w);
       return false;
     },
     {"A", "B", "C"}, {"D", "A", "B", "C"}},
    {"detaches and attaches itself again",
     [](IWindow& w, IHandler&, IHandler& b, IHandler&, IHandler&) {
       // Attaching again moves B from the second place to the front. The walk under way still goes
       // on to C and neither starts over nor offers the event to B twice.
       b.stopHandlingEventsFor(&w);
       b.handleEventsFor(&w);
       return false;
     },
     {"A", "B", "C"}, {"B", "A", "C"}},
    {"detaches the handler before it",
     [](IWindow& w, IHandler& a, IHandler&, IHandler&, IHandler&) {
       // A has had its turn, so removing it changes nothing for this event, and the walk must not
       // lose its place because of it.
       a.stopHandlingEventsFor(&w);
       return false;
     },
     {"A", "B", "C"}, {"B", "C"}},
  };
  for (const MutationCase& mutation : cases) {
    SCOPED_TRACE(mutation.name);
    Names seen;
    IWindow window(makeWindow());
    Recorder a("A", seen), b("B", seen), c("C", seen), d("D", seen);
    bool changed = false;
    b.action = [&](IEvent&) {
      // The change is made once per case. In the second event B merely declines, so the second
      // list of names shows the result of that single change.
      if (changed)
        return false;
      changed = true;
      return mutation.duringB(window, a, b, c, d);
    };
    // Attached in reverse, because the newest handler is offered events first: this gives the
    // order A, B, C.
    c.handleEventsFor(&window);
    b.handleEventsFor(&window);
    a.handleEventsFor(&window);
    send(window.handle(), WM_USER);
    EXPECT_EQ(seen, mutation.firstEvent);
    seen.clear();
    send(window.handle(), WM_USER);
    EXPECT_EQ(seen, mutation.secondEvent);
    WinDestroyWindow(window.handle());
  }
}

TEST_F(WindowCore, HandlerCountsFollowAttachAndDetach)
{
  IWindow one(makeWindow()), two(makeWindow()), three(makeWindow());
  Recorder handler("h", log);
  // Three calls, but the first window is named twice and counts once, which makes two windows.
  // Detaching from it once then leaves one.
  handler.handleEventsFor(&one).handleEventsFor(&one).handleEventsFor(&two);
  EXPECT_TRUE(handler.debugText().includes(",windows=2)"));
  send(one.handle(), WM_USER);
  EXPECT_EQ(log, (Names{"h"}));  // attached twice, one entry
  handler.stopHandlingEventsFor(&one);
  handler.stopHandlingEventsFor(&three);  // not served: nothing changes
  EXPECT_TRUE(handler.debugText().includes(",windows=1)"));
  EXPECT_THROW(handler.handleEventsFor(nullptr), IInvalidParameter);
  EXPECT_THROW(handler.stopHandlingEventsFor(nullptr), IInvalidParameter);
}

TEST_F(WindowCore, DestroyedHandlerLeavesEveryWindowOfItsThread)
{
  IWindow one(makeWindow()), two(makeWindow());
  Recorder remaining("remaining", log);
  remaining.handleEventsFor(&one).handleEventsFor(&two);
  {
    Recorder leaving("leaving", log);
    // Being the newest, this handler would be called first on both windows. Its destructor at the
    // end of the block must take it off both lists, or the sends below would reach a destroyed
    // object.
    leaving.handleEventsFor(&one).handleEventsFor(&two);
  }
  send(one.handle(), WM_USER);
  send(two.handle(), WM_USER);
  EXPECT_EQ(log, (Names{"remaining", "remaining"}));
}

// ---- Control notifications and the routing cache ------------------------

class ControlRouting : public WindowCore {
protected:
  static constexpr ULONG controlId = 7;
  // Packs the code into the high 16 bits and the id into the low 16: code 9 for id 7 gives
  // 0x00090007. The id must fit into 16 bits, or it would spill into the code.
  static MPARAM notification(ULONG id, ULONG code = 3) { return (code << 16) | id; }
  // Counts the window searches in a call log. A notification served from the routing cache makes
  // none, so the count shows how often the cache missed.
  static ULONG lookups(const std::vector<nexa::sim::LoggedCall>& calls)
  {
    ULONG n = 0;
    for (const auto& call : calls)
      n += call.name == "WinWindowFromID";
    return n;
  }
};

TEST_F(ControlRouting, ControlHandlersSeeTheNotificationBeforeTheOwner)
{
  IWindow owner(makeWindow());
  IWindow control(makeWindow(owner.handle(), owner.handle(), controlId));
  Recorder ownerHandler("owner", log);
  Recorder controlHandler("control", log, [](IEvent& event) {
    // Set even when the handler declines. For code 1 the reply is still the class's, so a result
    // left by a declining handler does not count.
    event.setResult(0x42);
    return event.parameter1().highNumber() == 9;  // takes code 9 only
  });
  ownerHandler.handleEventsFor(&owner);
  controlHandler.handleEventsFor(&control);

  // The message goes to the owner, yet the control's handlers get it first. As they take code 9,
  // the owner's handler is not called.
  EXPECT_EQ(send(owner.handle(), WM_CONTROL, notification(controlId, 9)), 0x42u);
  EXPECT_EQ(log, (Names{"control"}));
  log.clear();
  // Declined by both: the owner's previous procedure answers.
  EXPECT_EQ(send(owner.handle(), WM_CONTROL, notification(controlId, 1)), classReply);
  EXPECT_EQ(log, (Names{"control", "owner"}));
}

TEST_F(ControlRouting, ControlWithoutObjectOrNotAChildIsFoundOrLeftOut)
{
  IWindow owner(makeWindow());
  // Owned but not a child: WinWindowFromID cannot find it, the search of
  // the thread's windows by id and owner does.
  IWindow owned(makeWindow(HWND_DESKTOP, owner.handle(), controlId));
  makeWindow(owner.handle(), owner.handle(), controlId + 1);  // a child without object
  Recorder ownerHandler("owner", log), ownedHandler("owned", log);
  ownerHandler.handleEventsFor(&owner);
  ownedHandler.handleEventsFor(&owned);

  send(owner.handle(), WM_CONTROL, notification(controlId));
  EXPECT_EQ(log, (Names{"owned", "owner"}));
  log.clear();
  // The child with id 8 has no object and therefore no handlers, so only the owner is offered the
  // event. A different message is used, which shows that WM_CONTROL is not the only one routed by
  // id.
  send(owner.handle(), WM_DRAWITEM, notification(controlId + 1));
  EXPECT_EQ(log, (Names{"owner"}));
}

TEST_F(ControlRouting, CacheServesRunsAndIsReplacedByOtherEntries)
{
  IWindow owner(makeWindow());
  IWindow control(makeWindow(owner.handle(), owner.handle(), controlId));
  const HWND hwnd = owner.handle();

  // The log starts after the windows exist, so it holds only what the two sends cause: one search
  // for the first, none for the second.
  nexa::sim::startCallLog();
  send(hwnd, WM_CONTROL, notification(controlId));
  send(hwnd, WM_CONTROL, notification(controlId));  // from the cache
  EXPECT_EQ(lookups(nexa::sim::stopCallLog()), 1u);

  nexa::sim::startCallLog();
  send(hwnd, WM_USER);                              // replaces the entry
  send(hwnd, WM_CONTROL, notification(controlId));  // looked up again
  send(hwnd, WM_CONTROL, notification(0));          // id 0: routed, not stored
  send(hwnd, WM_CONTROL, notification(0));
  send(hwnd, WM_CONTROL, notification(controlId));  // the entry is still there
  // The three searches are one for id 7 after its entry was replaced, and one for each of the two
  // notifications with id 0. The last send needs none, because id 0 did not push out the entry for
  // id 7.
  EXPECT_EQ(lookups(nexa::sim::stopCallLog()), 3u);
}

TEST_F(WindowCore, WindowWithoutObjectGetsTheSystemDefaultProcedure)
{
  HWND plain = makeWindow();
  // Puts the library's procedure on a window that has no IWindow. The procedure then finds no
  // object and no previous procedure to call.
  WinSubclassWindow(plain, &_pfnwpZUWinProc);
  nexa::sim::startSpy(plain);
  EXPECT_EQ(send(plain, WM_USER, 1, 2), 0u);  // WinDefWindowProc, not the class
  EXPECT_EQ(count(classLog(), WM_USER), 0u);
  const auto spied = nexa::sim::stopSpy(plain);
  // One entry with the parameters as sent: the message passes through once and unchanged.
  ASSERT_EQ(spied.size(), 1u);
  EXPECT_EQ(spied[0].mp1, 1u);
  EXPECT_EQ(spied[0].mp2, 2u);
}

TEST_F(WindowCore, RoutingCacheNeverYieldsADeletedObject)
{
  HWND hwnd = makeWindow();
  // Held by pointer so that the object can be deleted while its window lives on.
  auto object = std::make_unique<IWindow>(IWindowHandle(hwnd));
  Recorder handler("h", log);
  handler.handleEventsFor(object.get());
  send(hwnd, WM_USER);  // the cache now names the object
  object.reset();       // gives the window its own procedure back
  // Deleting the object took the library's procedure off the window. Putting it back sends the
  // next message through the routing again, where an entry left over from the deleted object would
  // be used.
  WinSubclassWindow(hwnd, &_pfnwpZUWinProc);
  // The reply is 0, as for a window that never had an object, and the log below shows no second
  // call of the handler.
  EXPECT_EQ(send(hwnd, WM_USER), 0u);

  // A window destroyed and a new one in its place: the new object answers.
  WinDestroyWindow(hwnd);
  IWindow next(makeWindow());
  Recorder nextHandler("next", log);
  nextHandler.handleEventsFor(&next);
  send(next.handle(), WM_USER);
  EXPECT_EQ(log, (Names{"h", "next"}));
}

TEST_F(WindowCore, RoutingOfManyWindowsInTurnNeverYieldsADeletedObject)
{
  // Enough windows that the thread's routes outgrow their first table.
  constexpr int count = 100;
  std::vector<HWND> windows;
  std::vector<std::unique_ptr<IWindow>> objects;
  std::vector<std::unique_ptr<Recorder>> handlers;
  for (int i = 0; i < count; ++i) {
    windows.push_back(makeWindow());
    objects.push_back(std::make_unique<IWindow>(IWindowHandle(windows.back())));
    handlers.push_back(std::make_unique<Recorder>(std::to_string(i), log));
    handlers.back()->handleEventsFor(objects.back().get());
  }
  Names expected;
  // The first round creates the routes while their table grows, and the second uses them again.
  // Each of the 200 sends must reach the handler of its own window.
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < count; ++i) {
      send(windows[i], WM_USER);
      expected.push_back(std::to_string(i));
    }
  EXPECT_EQ(log, expected);

  // Every other object goes (its window routed through the library's
  // procedure still); a new one takes the place of the first.
  for (int i = 0; i < count; i += 2) {
    objects[i].reset();
    // Window 0 is left out because the replacement object made below installs the procedure
    // itself.
    if (i != 0)
      WinSubclassWindow(windows[i], &_pfnwpZUWinProc);
  }
  IWindow replacement{IWindowHandle(windows[0])};
  Recorder replacementHandler("new", log);
  replacementHandler.handleEventsFor(&replacement);
  log.clear();
  // Window 0 is sent to first, so its new handler leads the list. The names 1, 3, up to 99 follow,
  // 51 in all, and the other even windows add nothing.
  expected = {"new"};
  for (int i = 0; i < count; ++i) {
    send(windows[i], WM_USER);
    if (i % 2)
      expected.push_back(std::to_string(i));
  }
  EXPECT_EQ(log, expected);
}

// ---- The library's own processing ---------------------------------------

TEST_F(WindowCore, DestroyCallsThePreviousProcedureOnceWhateverTheHandlersAnswer)
{
  // Kept apart from the object, because window.handle() raises once the window is destroyed and
  // the handle is still needed for the checks.
  HWND hwnd = makeWindow();
  IWindow window{IWindowHandle(hwnd)};
  Recorder taker("taker", log, [](IEvent& event) {
    event.setResult(1);
    return true;
  }, WM_DESTROY);
  taker.handleEventsFor(&window);
  nexa::sim::startSpy(hwnd);
  WinDestroyWindow(hwnd);
  const auto spied = nexa::sim::stopSpy(hwnd);
  EXPECT_EQ(log, (Names{"taker"}));
  // The handler took the event, which would normally keep it from the previous procedure.
  // WM_DESTROY reaches that procedure all the same, exactly once, and the reply is the class's and
  // not the handler's 1.
  EXPECT_EQ(count(classLog(), WM_DESTROY), 1u);
  ASSERT_FALSE(spied.empty());
  EXPECT_EQ(spied[0].msg, WM_DESTROY);
  EXPECT_EQ(spied[0].reply, classDestroyReply);
  EXPECT_EQ(IWindow::windowWithHandle(hwnd), nullptr);  // out of the set
  EXPECT_FALSE(window.isValid());
  EXPECT_THROW(window.handle(), IAccessError);
}

TEST_F(WindowCore, PresentationAndColourChangesMarkTheLayout)
{
  struct Case {
    ULONG msg;
    MPARAM parameter;
    // The layout flags that the message must leave set, 0 for none.
    unsigned long expected;
  };
  const Case cases[] = {
    {WM_PRESPARAMCHANGED, 15, IWindow::layoutFontChanged},
    {WM_PRESPARAMCHANGED, 16, IWindow::layoutFontChanged},
    {WM_PRESPARAMCHANGED, 3, IWindow::layoutColorChanged},
    {WM_PRESPARAMCHANGED, 0x11, 0},
    {WM_PRESPARAMCHANGED, 0x8000, 0},
    {WM_SYSCOLORCHANGE, 0, IWindow::layoutColorChanged},
  };
  IWindow window(makeWindow());
  // Takes every event, so the marking has to happen apart from the handlers' answers.
  Recorder taker("taker", log, [](IEvent&) { return true; });  // taken or not
  taker.handleEventsFor(&window);
  const unsigned long all = IWindow::layoutFontChanged | IWindow::layoutColorChanged;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.parameter);
    // Clears both flags, so that no case inherits a mark from the one before.
    window.setLayoutDistorted(0, all);
    send(window.handle(), c.msg, c.parameter);
    // Both flags are compared in every case, so a mark of the wrong kind fails as well as a
    // missing one.
    EXPECT_EQ(window.isLayoutDistorted(IWindow::layoutFontChanged),
              (c.expected & IWindow::layoutFontChanged) != 0);
    EXPECT_EQ(window.isLayoutDistorted(IWindow::layoutColorChanged),
              (c.expected & IWindow::layoutColorChanged) != 0);
  }
}

// ---- Exceptions and deferred deletion -----------------------------------

class RecordingWindow : public IWindow {
public:
  RecordingWindow(const IWindowHandle& handle, bool accept) : IWindow(handle), accept(accept) {}
  // The return value decides what happens to the exception: true drops it and lets the walk go on,
  // false lets it pass to the sender.
  Boolean handleException(IException& exception, IEvent&) override
  {
    offered.push_back(exception.errorId());
    return accept;
  }
  std::vector<unsigned long> offered;
  bool accept;
};

TEST_F(WindowCore, HandlerExceptionIsOfferedThenPassesWithItsLocation)
{
  RecordingWindow window(makeWindow(), false);
  Recorder older("older", log);
  // Attached last and so called first. The older handler is reached only if the exception is
  // accepted.
  Recorder thrower("thrower", log, [](IEvent&) -> bool { throw IInvalidRequest("boom", 77); });
  older.handleEventsFor(&window);
  thrower.handleEventsFor(&window);
  try {
    send(window.handle(), WM_USER);
    FAIL() << "the exception did not pass";
  } catch (const IInvalidRequest& exception) {
    EXPECT_EQ(exception.errorId(), 77u);
    // The exception is thrown without a location, so the single one found here was added by
    // dispatch as it passed.
    ASSERT_EQ(exception.locationCount(), 1u);
    EXPECT_STREQ(exception.locationAtIndex(0)->fileName(), "iwindow");
    EXPECT_STREQ(exception.locationAtIndex(0)->functionName(), "IWindow::dispatch(IEvent&)");
  }
  EXPECT_EQ(window.offered, (std::vector<unsigned long>{77}));
  EXPECT_EQ(log, (Names{"thrower"}));

  // Accepted: dropped, and the walk goes on.
  window.accept = true;
  log.clear();
  // After an accepted exception the thrower counts as having declined: the older handler is
  // called, and the previous procedure gives the reply.
  EXPECT_EQ(send(window.handle(), WM_USER), classReply);
  EXPECT_EQ(log, (Names{"thrower", "older"}));
}

TEST_F(WindowCore, ExceptionFunctionDecidesForWindowsThatDoNotOverride)
{
  struct Function : IExceptionFunction {
    Boolean handleException(IException&, IEvent& event) override
    {
      seen = event.id();
      return true;
    }
    unsigned long seen = 0;
  } function;
  IWindow window(makeWindow());
  Recorder thrower("thrower", log, [](IEvent&) -> bool { throw IAccessError("x"); });
  thrower.handleEventsFor(&window);
  // Setting the function returns the one that was set before, none at first. It applies to windows
  // in general and points to a local here, so it has to be removed before the test ends.
  EXPECT_EQ(IWindow::setExceptionFunction(&function), nullptr);
  EXPECT_EQ(send(window.handle(), WM_USER + 3), classReply);
  EXPECT_EQ(function.seen, WM_USER + 3);
  EXPECT_EQ(IWindow::setExceptionFunction(nullptr), &function);
  // With no function set and no override, nothing accepts the exception and it reaches the sender.
  EXPECT_THROW(send(window.handle(), WM_USER), IAccessError);
}

TEST_F(WindowCore, DeadHandlerIsReportedInEveryDispatchThatReachesIt)
{
  RecordingWindow window(makeWindow(), true);
  Recorder older("older", log);
  older.handleEventsFor(&window);
  // A handler destroyed while a window its destructor cannot reach still
  // holds it (as a window of another thread would); its storage stays
  // readable here. The window leaves this thread's set for that, and is
  // dispatched to directly.
  alignas(Recorder) unsigned char storage[sizeof(Recorder)];
  // Built in storage of its own so that the destructor can be called by hand while the memory
  // stays in place for the dispatches that follow.
  Recorder* dead = new (storage) Recorder("dead", log);
  dead->handleEventsFor(&window);
  // Must come before the destructor. A handler being destroyed takes itself off the windows in its
  // thread's set, and this one has to stay on the list.
  IWindow::removeFromWindowSet(&window);
  dead->~Recorder();

  IEvent event(IWindowHandle(window.handle()), WM_USER, 0, 0);
  EXPECT_FALSE(window.dispatch(event));
  EXPECT_FALSE(window.dispatch(event));
  // The dead handler stays on the list after the first report, so the second dispatch reports
  // error 56 again. Since the window accepts, the older handler is called both times.
  EXPECT_EQ(window.offered, (std::vector<unsigned long>{56, 56}));
  EXPECT_EQ(log, (Names{"older", "older"}));

  // From here the window refuses the exception, so the same report reaches the caller of dispatch.
  window.accept = false;
  try {
    window.dispatch(event);
    FAIL() << "a dead handler passed unreported";
  } catch (const IInvalidRequest& exception) {
    EXPECT_EQ(exception.errorId(), 56u);
    EXPECT_EQ(exception.severity(), IException::recoverable);
  }
}

TEST_F(WindowCore, AutoDeleteWaitsForTheOutermostDispatch)
{
  bool deleted = false;
  // Not deleted by the test: with auto-delete set, the object goes once its window has been
  // destroyed.
  auto* window = new NotedWindow(makeWindow(), deleted);
  window->setAutoDeleteObject();
  bool aliveAfterDestroy = false;
  Recorder destroyer("destroyer", log, [&](IEvent& event) {
    // Destroys the window from inside a handler, so the dispatch of WM_DESTROY is nested in that
    // of WM_USER. Deleting the object there would pull it away from under the outer dispatch.
    WinDestroyWindow(event.handle());
    aliveAfterDestroy = !deleted;
    return true;
  }, WM_USER);
  destroyer.handleEventsFor(window);
  send(window->handle(), WM_USER);
  // The first flag was read inside the handler, after the window was gone. The second check runs
  // after the send, when the outermost dispatch has ended and the deletion has been made.
  EXPECT_TRUE(aliveAfterDestroy);
  EXPECT_TRUE(deleted);
}

TEST_F(WindowCore, ExceptionEndsDispatchStateAndCarriesOutAPendingDeletion)
{
  bool deleted = false;
  HWND hwnd = makeWindow();
  auto* window = new NotedWindow(hwnd, deleted);
  window->setAutoDeleteObject();
  // WM_USER only throws, while the message after it destroys the window first and then throws.
  // Others are declined, so the nested WM_DESTROY does not throw.
  Recorder destroyer("destroyer", log, [&](IEvent& event) -> bool {
    if (event.id() == WM_USER + 1)
      WinDestroyWindow(event.handle());
    if (event.id() == WM_USER || event.id() == WM_USER + 1)
      throw IInvalidRequest("late");
    return false;
  }, 0);
  destroyer.handleEventsFor(window);

  // A plain failure first: the next message is an outermost dispatch again.
  EXPECT_THROW(send(hwnd, WM_USER), IInvalidRequest);
  bool deletedWhenCaught = false;
  try {
    send(hwnd, WM_USER + 1);
  } catch (const IInvalidRequest&) {
    // Read inside the catch block, which shows that the deletion is made while the exception is on
    // its way out, before the sender sees it.
    deletedWhenCaught = deleted;
  }
  EXPECT_TRUE(deletedWhenCaught);
}

}  // namespace
