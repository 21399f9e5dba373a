// Object windows and window class names.
#include "wincorefix.hpp"

#include <iexcept.hpp>
#include <iobjwin.hpp>
#include <iwcname.hpp>

#include <nexa/sim.h>

#include <algorithm>
#include <memory>
#include <sstream>

using namespace wincore;

namespace {

TEST_F(WindowCore, AnObjectWindowLivesUnderTheObjectWindowAndCountsAsPrimary)
{
  IObjectWindow object;
  EXPECT_EQ(object.parent(), IWindow::objectWindow());
  EXPECT_EQ(object.owner(), nullptr);
  EXPECT_TRUE(object.isPrimaryWindow());
  EXPECT_FALSE(object.isVisible());
  EXPECT_EQ(IWindow::windowWithHandle(object.handle()), &object);
  IWindowClassName name(object.handle());
  EXPECT_TRUE(name == "ZULWC_OBJECT");
  EXPECT_EQ(name.shortText(), IString("ZULWC_OBJECT"));
  std::ostringstream written;
  written << name;
  EXPECT_EQ(written.str(), "ZULWC_OBJECT");
  const HWND handle = object.handle();
  {
    IObjectWindow second;  // the class is registered once
    EXPECT_TRUE(IWindowClassName(second.handle()) == "ZULWC_OBJECT");
  }
  // Destroying the second window must leave the first one and the shared class in place.
  EXPECT_TRUE(WinIsWindow(hab, handle));
}

TEST_F(WindowCore, AnObjectWindowKeepsTheLoopAliveAfterTheLastFrame)
{
  // Three messages to one object window drive the test in order: the first removes the frame, the
  // second proves that messages are still dispatched without it, and the third deletes the window
  // that is handling it.
  const ULONG destroyFrame = WM_USER + 1, afterFrame = WM_USER + 2, deleteObject = WM_USER + 3;
  auto frame = std::make_unique<IWindow>(makeWindow());
  auto object = std::make_unique<IObjectWindow>();
  auto second = std::make_unique<IObjectWindow>();
  bool loopWentOn = false;
  Recorder driver("driver", log, [&](IEvent& event) {
    if (event.id() == destroyFrame)
      WinDestroyWindow(frame->handle());
    if (event.id() == afterFrame) {
      loopWentOn = true;
      // Two object windows exist so that the loop can be seen to survive the loss of one of them
      // as well as the loss of the frame.
      second.reset();  // one object window left: the loop goes on
    }
    if (event.id() == deleteObject)
      object.reset();  // the last primary window: the loop ends
    return true;
  });
  driver.handleEventsFor(object.get());
  const HWND target = object->handle();
  WinPostMsg(target, destroyFrame, 0, 0);
  WinPostMsg(target, afterFrame, 0, 0);
  WinPostMsg(target, deleteObject, 0, 0);
  IThread::current().processMsgs();  // returns only after WM_QUIT
  EXPECT_TRUE(loopWentOn);
  // A null pointer here proves that the third message was handled before the loop returned, so the
  // loop did not end early.
  EXPECT_EQ(object, nullptr);
}

TEST_F(WindowCore, ClassNamesCompareWithNamesAndPredefinedNumbers)
{
  HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, nullptr,
                               nullptr);
  IWindowClassName name(frame);
  // A predefined class is a small number carried in a pointer, and its text form is a hash sign
  // and that number. The name therefore equals both WC_FRAME and "#1", with the constant on either
  // side.
  EXPECT_TRUE(name == WC_FRAME);
  EXPECT_TRUE(name == "#1");
  EXPECT_TRUE(WC_FRAME == name);
  EXPECT_TRUE(name != "ZULWC_OBJECT");
  EXPECT_TRUE(name != WC_BUTTON);
  EXPECT_EQ(name.windowClass(), WC_FRAME);
  EXPECT_TRUE(IWindow(frame).isFrameWindow());

  // The text is stored as given while the class number is cut to 16 bits: "#70000" keeps its
  // digits but stands for 70000 - 65536 = 4464. A hash sign without digits gives number 0.
  struct Case {
    const char* given;
    const char* stored;
    const char* windowClass;  // null: the name's own characters
  } cases[] = {
      {WC_CONTAINER, "#37", WC_CONTAINER},
      {"#", "#", WC_PREDEFINED(0)},
      {"#70000", "#70000", WC_PREDEFINED(70000 & 0xFFFF)},  // built in 16 bits
      {"Plain", "Plain", nullptr},
  };
  for (const Case& k : cases) {
    // Starts with another name so that the assignment has something to replace.
    IWindowClassName assigned("x");
    assigned = k.given;
    EXPECT_EQ(assigned.shortText(), IString(k.stored));
    if (k.windowClass) {
      // Compares the pointers themselves, because a predefined class is a number and has no
      // characters to read. The ordinary name below is compared by its text.
      EXPECT_EQ(assigned.windowClass(), k.windowClass) << k.stored;
    } else {
      EXPECT_STREQ(assigned.windowClass(), k.stored);
    }
  }
  EXPECT_TRUE(IWindowClassName("") == static_cast<const char*>(nullptr)) << "null is the empty text";
  EXPECT_TRUE(IWindowClassName("Plain") == IWindowClassName(IWindowClassName("Plain")));
  // A name that is only a prefix of the other does not count as equal.
  EXPECT_TRUE(IWindowClassName("Plain") != "Plai");
  EXPECT_THROW(IWindowClassName(IWindowHandle(0x7777)), IInvalidParameter);
}

TEST_F(WindowCore, ANameThatFillsTheFirstBufferIsReadAgainWhole)
{
  // Exactly 16 characters, the length at which the first read can no longer be told from a cut
  // one.
  const char* sixteen = "SixteenCharsLong";
  ASSERT_TRUE(WinRegisterClass(hab, sixteen, classProcedure, 0, 0));
  HWND window = WinCreateWindow(HWND_DESKTOP, sixteen, "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, nullptr,
                                nullptr);
  nexa::sim::startCallLog();
  IWindowClassName name(window);
  auto calls = nexa::sim::stopCallLog();
  EXPECT_EQ(name.shortText(), IString(sixteen));
  // A result that fills the buffer may have lost its end, so the name is asked for again with more
  // room. One call would mean that the possibly cut text was accepted.
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const auto& c) { return c.name == "WinQueryClassName"; }),
            2);
}

}  // namespace
