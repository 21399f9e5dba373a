// The general handlers: one dispatch shape over every handler class, the
// notification tables, resizing and painting (with the window read back
// from a PNG file).
#include "evtfix.hpp"

#include <icolor.hpp>
#include <idrawevt.hpp>
#include <ikeyevt.hpp>
#include <imcevt.hpp>
#include <inotihdr.hpp>
#include <ipainevt.hpp>
#include <iscrlevt.hpp>
#include <isizeevt.hpp>
#include <iswp.hpp>

#include <nexa/gpi.h>
#include <textink.hpp>

#include <cstdio>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace evtfix;

namespace {

// Every handler class under test answers `answer` from the callback the
// event reaches, sets the typed event's result to 0x55 and counts the call.
struct Probe {
  bool answer = true;
  int calls = 0;
  IBase::Boolean hit(IEvent& event)
  {
    ++calls;
    event.setResult(0x55);
    return answer;
  }
};

#define PROBE_HANDLER(Name, Base, Event, callback) \
  class Name : public Base {                       \
  public:                                          \
    explicit Name(Probe& probe) : probe(probe) {}  \
                                                   \
  protected:                                       \
    Boolean callback(Event& event) override        \
    {                                              \
      return probe.hit(event);                     \
    }                                              \
                                                   \
  private:                                         \
    Probe& probe;                                  \
  };
PROBE_HANDLER(PaintProbe, IPaintHandler, IPaintEvent, paintWindow)
PROBE_HANDLER(ResizeProbe, IResizeHandler, IResizeEvent, windowResize)
PROBE_HANDLER(EditProbe, IEditHandler, IControlEvent, edit)
PROBE_HANDLER(SelectProbe, ISelectHandler, IControlEvent, selected)
PROBE_HANDLER(FocusProbe, IFocusHandler, IControlEvent, gotFocus)
PROBE_HANDLER(KeyProbe, IKeyboardHandler, IKeyboardEvent, key)
PROBE_HANDLER(MouseProbe, IMouseClickHandler, IMouseClickEvent, mouseClicked)
PROBE_HANDLER(ScrollProbe, IScrollHandler, IScrollEvent, lineDown)
#undef PROBE_HANDLER

class GeneralHandlers : public EventTest {};

TEST_F(GeneralHandlers, EveryHandlerFollowsTheOneDispatchShape)
{
  IWindow& window = makeWindow();
  HWND entry = plainChild(window.handle(), WC_ENTRYFIELD, 3);
  HWND listBox = plainChild(window.handle(), WC_LISTBOX, 4);
  SWP sized[2] = {{SWP_SIZE, 20, 30, 0, 0, 0, static_cast<HWND>(window.handle()), 0, 0}, {0, 10, 10, 0, 0, 0, 0, 0, 0}};
  struct Case {
    const char* handler;
    std::function<IHandler*(Probe&)> make;
    ULONG id;
    MPARAM mp1, mp2;
    bool recognised;  // the callback is reached
  } cases[] = {
      {"paint", [](Probe& p) { return new PaintProbe(p); }, WM_PAINT, 0, 0, true},
      {"paint", [](Probe& p) { return new PaintProbe(p); }, WM_USER, 0, 0, false},
      {"resize", [](Probe& p) { return new ResizeProbe(p); }, WM_WINDOWPOSCHANGED,
       reinterpret_cast<MPARAM>(sized), 0, true},
      {"resize", [](Probe& p) { return new ResizeProbe(p); }, WM_PAINT, 0, 0, false},
      {"edit", [](Probe& p) { return new EditProbe(p); }, WM_CONTROL, 3 | (4u << 16), 0, true},
      {"edit", [](Probe& p) { return new EditProbe(p); }, WM_CONTROL, 3 | (1u << 16), 0, false},
      {"select", [](Probe& p) { return new SelectProbe(p); }, WM_CONTROL, 4 | (1u << 16), 0, true},
      {"select", [](Probe& p) { return new SelectProbe(p); }, WM_COMMAND, 4 | (1u << 16), 0, false},
      {"focus", [](Probe& p) { return new FocusProbe(p); }, WM_CONTROL, 3 | (1u << 16), 0, true},
      {"focus", [](Probe& p) { return new FocusProbe(p); }, WM_CONTROL, 4 | (5u << 16), 0, false},
      {"keyboard", [](Probe& p) { return new KeyProbe(p); }, WM_CHAR, KC_KEYUP, 0, true},
      {"keyboard", [](Probe& p) { return new KeyProbe(p); }, WM_CONTROL, 0, 0, false},
      {"mouse", [](Probe& p) { return new MouseProbe(p); }, WM_BUTTON2CLICK, 0, 0, true},
      {"mouse", [](Probe& p) { return new MouseProbe(p); }, WM_MOUSEMOVE, 0, 0, false},
      {"scroll", [](Probe& p) { return new ScrollProbe(p); }, WM_VSCROLL, 9, SB_LINEDOWN << 16, true},
      {"scroll", [](Probe& p) { return new ScrollProbe(p); }, WM_VSCROLL, 9, 8u << 16, false},
  };
  for (const Case& c : cases) {
    for (bool answer : {true, false}) {
      SCOPED_TRACE(std::string(c.handler) + " id " + std::to_string(c.id) + " answer " +
                   std::to_string(answer));
      Probe probe;
      probe.answer = answer;
      std::unique_ptr<IHandler> handler(c.make(probe));
      handler->handleEventsFor(&window);
      WinInvalidateRect(window.handle(), nullptr, FALSE);
      const MRESULT reply = WinSendMsg(window.handle(), c.id, c.mp1, c.mp2);
      EXPECT_EQ(probe.calls, c.recognised ? 1 : 0);
      const bool copied = c.recognised && answer;
      EXPECT_EQ(reply == 0x55, copied) << "the result goes back only after a true answer";
      handler->stopHandlingEventsFor(&window);
    }
  }
  (void)listBox;
  (void)entry;
}

TEST_F(GeneralHandlers, NotificationTablesPickTheCallbackByClassAndCode)
{
  IWindow& owner = makeWindow();
  const HWND combo = plainChild(owner.handle(), WC_COMBOBOX, 1);
  const HWND push = plainChild(owner.handle(), WC_BUTTON, 2, 0);
  const HWND check = plainChild(owner.handle(), WC_BUTTON, 3, 0x2);
  const HWND container = plainChild(owner.handle(), WC_CONTAINER, 4);
  (void)combo, (void)push, (void)check, (void)container;
  struct Recording : ISelectHandler, IEditHandler, IFocusHandler {
    std::string calls;
    Boolean selected(IControlEvent&) override { return calls += "s", true; }
    Boolean edit(IControlEvent&) override { return calls += "e", true; }
    Boolean gotFocus(IControlEvent&) override { return calls += "g", true; }
    Boolean lostFocus(IControlEvent&) override { return calls += "l", true; }
  } recording;
  static_cast<ISelectHandler&>(recording).handleEventsFor(&owner);
  static_cast<IEditHandler&>(recording).handleEventsFor(&owner);
  static_cast<IFocusHandler&>(recording).handleEventsFor(&owner);
  NOTIFYRECORDEMPHASIS selectedBit{container, nullptr, CRA_SELECTED};
  NOTIFYRECORDEMPHASIS cursorBit{container, nullptr, 0x0008};
  struct Case {
    const char* what;
    ULONG id, code;
    MPARAM mp2;
    const char* calls;
  } cases[] = {
      {"combo code 1 is an edit", 1, 1, 0, "e"},
      {"combo code 4 is a selection", 1, 4, 0, "s"},
      {"combo code 7 is enter, which for a combo box is nothing", 1, 7, 0, ""},
      {"push button selection is a command", 2, 1, 0, ""},
      {"check box selection", 3, 1, 0, "s"},
      {"check box enter forwards to selected", 3, 2, 0, "s"},
      {"container emphasis with the selected bit", 4, 0x6C, reinterpret_cast<MPARAM>(&selectedBit), "s"},
      {"container emphasis without it", 4, 0x6C, reinterpret_cast<MPARAM>(&cursorBit), ""},
      {"container gets focus", 4, 0x70, 0, "g"},
      {"container loses focus", 4, 0x6D, 0, "l"},
      {"no control with that id", 99, 1, 0, ""},
  };
  for (const Case& c : cases) {
    recording.calls.clear();
    WinSendMsg(owner.handle(), WM_CONTROL, c.id | (c.code << 16), c.mp2);
    EXPECT_EQ(recording.calls, c.calls) << c.what;
  }
  static_cast<ISelectHandler&>(recording).stopHandlingEventsFor(&owner);
  static_cast<IEditHandler&>(recording).stopHandlingEventsFor(&owner);
  static_cast<IFocusHandler&>(recording).stopHandlingEventsFor(&owner);
}

TEST_F(GeneralHandlers, DrawItemRectanglesAreNormalised)
{
  OWNERITEM item{};
  item.rclItem = {30, 5, 10, 25};
  item.idItem = 12;
  item.hps = 77;
  const IDrawItemEvent event(IEvent(IWindowHandle(0), WM_DRAWITEM, 3, reinterpret_cast<MPARAM>(&item)));
  EXPECT_EQ(event.itemRect(), IRectangle(10, 5, 30, 25));
  EXPECT_EQ(event.itemId(), 12u);
  EXPECT_EQ(event.itemPresSpaceHandle().handleValue(), 77u);
  EXPECT_EQ(event.ownerItem(), &item);
}

// ---- Painting ----

class TextPainter : public IPaintHandler {
public:
  int paints = 0;

protected:
  Boolean paintWindow(IPaintEvent& event) override
  {
    ++paints;
    event.clearBackground(IColor(IColorNames::white));
    event.drawText("Go", IPoint(10, 10), IColor(IColorNames::blue));
    return true;
  }
};

TEST_F(GeneralHandlers, APaintHandlerDrawsTextThatThePngShows)
{
  IWindow& window = makeWindow(HWND_DESKTOP, 40, 40, 80, 40);
  TextPainter painter;
  painter.handleEventsFor(&window);
  nexa::sim::pumpMessages();
  EXPECT_EQ(painter.paints, 1);
  EXPECT_FALSE(WinQueryUpdateRect(window.handle(), nullptr)) << "the painted rectangle was validated";
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), 0u);
  EXPECT_EQ(nexa::sim::liveRegionCount(), 0u);

  const std::string path = ::testing::TempDir() + "ipaint_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(nexa::sim::writeWindowPng(window.handle(), path.c_str()));
  nexa::sim::Image image;
  ASSERT_TRUE(nexa::sim::readPng(path.c_str(), image));
  std::remove(path.c_str());
  HPS hps = WinGetPS(window.handle());
  const auto boxes = textink::characterBoxes(hps, {10, 10}, "Go");
  WinReleasePS(hps);
  EXPECT_GT(textink::inkIn(image, boxes[0], 0x0000FFu), 0) << "inside the G";
  EXPECT_GT(textink::inkIn(image, boxes[1], 0x0000FFu), 0) << "inside the o";
  const int all = textink::inkIn(image, {0, 0, 80, 40}, 0x0000FFu);
  EXPECT_EQ(all, textink::inkIn(image, boxes[0], 0x0000FFu) + textink::inkIn(image, boxes[1], 0x0000FFu))
      << "no ink outside the character boxes";
  EXPECT_EQ(image.at(70, 5), 0xFFFFFFu) << "background";
  painter.stopHandlingEventsFor(&window);
}

TEST_F(GeneralHandlers, NothingToPaintValidatesAndPassesTheMessageOn)
{
  IWindow& window = makeWindow();
  nexa::sim::pumpMessages();
  Probe probe;
  PaintProbe painter(probe);
  painter.handleEventsFor(&window);
  EXPECT_EQ(WinSendMsg(window.handle(), WM_PAINT, 0, 0), 0u);
  EXPECT_EQ(probe.calls, 0);
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), 0u);
  painter.stopHandlingEventsFor(&window);
}

TEST_F(GeneralHandlers, APaintEventGivesItsSpaceBackWhenItsConstructionFails)
{
  IWindow& window = makeWindow();
  IEvent paint(window.handle(), WM_PAINT, 0, 0);
  struct Case {
    const char* call;
  } cases[] = {{"GpiCreateRegion"}, {"WinQueryUpdateRegion"}, {"GpiSetClipRegion"}};
  for (const Case& c : cases) {
    WinInvalidateRect(window.handle(), nullptr, FALSE);
    nexa::sim::failNextCall(c.call, 0, PMERR_INVALID_PARAMETER);
    try {
      IPaintEvent event(paint);
      ADD_FAILURE() << c.call << " did not raise";
    } catch (const IException& e) {
      EXPECT_NE(std::string(e.text()).find(c.call), std::string::npos);
      EXPECT_STREQ(e.locationAtIndex(0)->fileName(), "ipainevt");
    }
    EXPECT_EQ(nexa::sim::livePresSpaceCount(), 0u) << c.call;
    EXPECT_EQ(nexa::sim::liveRegionCount(), 0u) << c.call;
  }
  nexa::sim::clearInjectedFailures();
  // The destructor: a failure raises, after the space went back.
  WinInvalidateRect(window.handle(), nullptr, FALSE);
  bool raised = false;
  try {
    IPaintEvent event(paint);
    nexa::sim::failNextCall("GpiSetClipRegion", 0, PMERR_INVALID_PARAMETER);
  } catch (const IException& e) {
    raised = true;
    EXPECT_NE(std::string(e.text()).find("GpiSetClipRegion"), std::string::npos);
    EXPECT_STREQ(e.locationAtIndex(0)->functionName(), "IPaintEvent::~IPaintEvent()");
  }
  EXPECT_TRUE(raised);
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), 0u);
  // While another exception is in flight the destructor does not raise.
  WinInvalidateRect(window.handle(), nullptr, FALSE);
  EXPECT_THROW(
      {
        IPaintEvent event(paint);
        nexa::sim::failNextCall("GpiSetClipRegion", 0, PMERR_INVALID_PARAMETER);
        throw IInvalidRequest("first");
      },
      IInvalidRequest);
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), 0u);
  nexa::sim::clearInjectedFailures();
}

}  // namespace
