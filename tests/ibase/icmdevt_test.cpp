// Command events from menus, push buttons and accelerators; the command
// handler's callbacks; control events and the control they name.
#include "wincorefix.hpp"

#include <icmdevt.hpp>
#include <icmdhdr.hpp>
#include <ictlevt.hpp>

#include <nexa/sim.h>

using namespace wincore;

namespace {

// Source words as the platform's menus, buttons and accelerators put them in
// the low word of WM_COMMAND's second parameter.
constexpr unsigned short fromPushButton = 1;
constexpr unsigned short fromMenu = 2;
constexpr unsigned short fromAccelerator = 3;

// Builds a command message by hand, with no window: the id goes into the low word of the first
// parameter, and both high words stay 0.
IEvent commandEvent(ULONG msg, unsigned short id, unsigned short sourceWord)
{
  return IEvent(IWindowHandle(0), msg, IEventParameter1(id, 0), IEventParameter2(sourceWord, 0));
}

TEST(CommandEvent, DecodesTheSourceWord)
{
  struct Case {
    unsigned short word;
    ICommandEvent::Source source;
    bool marked;
  } cases[] = {
      {fromPushButton, ICommandEvent::pushButton, false}, {fromMenu, ICommandEvent::menu, false},
      {fromAccelerator, ICommandEvent::accelerator, false}, {0x8003, ICommandEvent::accelerator, true},
      {0x8002, ICommandEvent::menu, true},  {0, ICommandEvent::other, false},
      {7, ICommandEvent::other, false},     {0x8000, ICommandEvent::other, true},
  };
  for (const Case& k : cases) {
    ICommandEvent event(commandEvent(WM_COMMAND, 0x1234, k.word));
    EXPECT_EQ(event.source(), k.source) << k.word;
    EXPECT_EQ(event.isSourceMarked(), k.marked) << k.word;
    EXPECT_EQ(event.commandId(), 0x1234u);
  }
  IEvent original = commandEvent(WM_COMMAND, 5, fromMenu);
  ICommandEvent copy(original);
  copy.setResult(9);
  EXPECT_EQ(original.result().asULong(), 0u) << "the copy shares nothing";
}

// Records the commands it is offered and takes those whose id it is given.
class CommandRecorder : public ICommandHandler {
public:
  CommandRecorder(std::vector<std::string>& log, unsigned long takes) : log(log), takes(takes) {}

protected:
  Boolean command(ICommandEvent& event) override
  {
    // Indexed by the event's source, so the order must follow the values of ICommandEvent::Source.
    static const char* const names[] = {"button", "menu", "accelerator", "other"};
    log.push_back(std::string(names[event.source()]) + " " + std::to_string(event.commandId()));
    // Set even when the command is declined, so that a test can tell whether such a result is
    // dropped.
    event.setResult(0x77);
    return event.commandId() == takes;
  }
  Boolean systemCommand(ICommandEvent& event) override
  {
    log.push_back("system " + std::to_string(event.commandId()));
    return event.commandId() == takes;
  }

private:
  std::vector<std::string>& log;
  unsigned long takes;
};

TEST_F(WindowCore, PostedCommandsReachTheHandlersDecoded)
{
  IWindow window(makeWindow());
  CommandRecorder later(log, 0);      // attached last: asked first, takes nothing
  CommandRecorder earlier(log, 300);  // takes command 300 only
  earlier.handleEventsFor(&window);
  later.handleEventsFor(&window);
  WinPostMsg(window.handle(), WM_COMMAND, 100, fromMenu);
  WinPostMsg(window.handle(), WM_COMMAND, 200, fromPushButton);
  WinPostMsg(window.handle(), WM_COMMAND, 300, fromAccelerator | 0x8000u);
  // Posted messages wait in the queue until they are pumped, so the spy can start after the
  // posting and still see all three.
  nexa::sim::startSpy(window.handle());
  nexa::sim::pumpMessages();
  auto received = nexa::sim::stopSpy(window.handle());
  // Each command appears twice because the later handler declines and the earlier one is asked
  // next. The mark on the third does not change its source.
  EXPECT_EQ(log, (std::vector<std::string>{"menu 100", "menu 100", "button 200", "button 200",
                                           "accelerator 300", "accelerator 300"}));
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].reply, 0u) << "not taken: the result set by a declining callback is not kept";
  EXPECT_EQ(received[2].reply, 0x77u) << "taken: the callback's result is the reply";
  // Commands 100 and 200 went on; 300 was taken and stopped at the handler.
  EXPECT_EQ(count(classLog(), WM_COMMAND), 2u) << "the untaken commands went on to the class";
}

TEST_F(WindowCore, ATakenCloseCommandNeverReachesThePreviousProcedure)
{
  IWindow window(makeWindow());
  CommandRecorder handler(log, SC_CLOSE);
  handler.handleEventsFor(&window);
  send(window.handle(), WM_SYSCOMMAND, SC_CLOSE, fromMenu);
  send(window.handle(), WM_SYSCOMMAND, 0x8001, fromMenu);
  // SC_CLOSE is 0x8004, or 32772, and 0x8001 is 32769. The handler sees both, but takes just the
  // first, so one system command reaches the class.
  EXPECT_EQ(log, (std::vector<std::string>{"system 32772", "system 32769"}));
  EXPECT_EQ(count(classLog(), WM_SYSCOMMAND), 1u);
  send(window.handle(), WM_USER, 0, 0);
  EXPECT_EQ(log.size(), 2u) << "other messages build no command event";
}

TEST_F(WindowCore, ControlEventsFindTheNotifyingControl)
{
  IWindow owner(makeWindow());
  IWindow child(makeWindow(owner.handle(), owner.handle(), 11));
  // This window exists but has no IWindow bound to it, so the event has no object to answer and
  // gives a null pointer.
  HWND childWithoutObject = makeWindow(owner.handle(), owner.handle(), 12);
  // A child of the desktop that is merely owned by the notified window: the search has to cover
  // owned windows as well as children.
  IWindow ownedOnly(makeWindow(HWND_DESKTOP, owner.handle(), 13));
  struct Case {
    unsigned short id;
    // Null stands for two different cases, a control without an object (12) and an id that no
    // window has (14).
    IWindow* found;
  } cases[] = {{11, &child}, {12, nullptr}, {13, &ownedOnly}, {14, nullptr}};
  for (const Case& k : cases) {
    // The low word carries the control's id and the high word the notification code. The event is
    // made directly, so no control has to send it.
    IControlEvent event(IEvent(owner.handle(), WM_CONTROL, IEventParameter1(k.id, 0x0205), 0));
    EXPECT_EQ(event.controlId(), k.id);
    EXPECT_EQ(event.notifyCode(), 0x0205u);
    EXPECT_EQ(event.controlWindow(), k.found) << k.id;
  }
  (void)childWithoutObject;
}

}  // namespace
