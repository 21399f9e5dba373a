// The container draw handler: each part of an item reaches its callback,
// a part drawn by the handler is left undrawn by the container, and the
// background callback.
#include "hdrfix.hpp"
#include "textink.hpp"

#include <icnrdhdr.hpp>

#include <nexa/gpi.h>

using namespace hdrfix;

namespace {

// Logs every request; draws the text of one object (by leaving it out) and
// the background (red).
class Drawer : public ICnrDrawHandler {
public:
  explicit Drawer(Log& log) : log(log) {}
  std::string textDrawn;

protected:
  Boolean drawText(ICnrDrawItemEvent& event) override
  {
    note("text", event);
    // The request is logged first, then true is returned just for the object named by textDrawn.
    // Nothing is painted for it, so its text is missing from the picture if the container honours
    // the answer.
    return event.object() && std::string(event.object()->iconText()) == textDrawn;
  }
  Boolean drawIcon(ICnrDrawItemEvent& event) override { return note("icon", event); }
  Boolean drawTreeIcon(ICnrDrawItemEvent& event) override { return note("treeIcon", event); }
  Boolean drawDetailsItem(ICnrDrawItemEvent& event) override { return note("details", event); }
  Boolean drawTitle(ICnrDrawItemEvent& event) override { return note("title", event); }
  Boolean drawBackground(ICnrDrawBackgroundEvent& event) override
  {
    log.push_back("background " + std::to_string(event.windowId()));
    const RECTL area = event.backgroundRect().asRECTL();
    WinFillRect(static_cast<HPS>(event.presSpace().handleValue()), &area, CLR_RED);
    // True says the background is done, so the container does not paint its own over the red.
    return true;
  }

private:
  // Builds one line from the part, the item kind, the object's text or "-" for none, and the
  // column heading if there is one, as in "details 3 Ann Number in 21". It answers false, so a
  // callback that returns it leaves the part to the container.
  Boolean note(const char* part, ICnrDrawItemEvent& event)
  {
    std::string line = std::string(part) + " " + std::to_string(event.itemKind());
    line += event.object() ? " " + std::string(event.object()->iconText()) : " -";
    if (event.column())
      line += " " + std::string(event.column()->headingText());
    // The suffix needs both a window of id 21 and a nonzero presentation space, so one string
    // compare checks both.
    if (event.itemWindow() != nullptr && event.itemWindow()->id() == 21 && event.presSpace() != 0)
      line += " in 21";
    log.push_back(line);
    return false;
  }
  Log& log;
};

class CnrDrawTest : public HandlerTest {
protected:
  void SetUp() override
  {
    HandlerTest::SetUp();
    drawer->handleEventsFor(container.get());
  }
  void TearDown() override
  {
    // Detach while the container still exists, before the drawer is destroyed and the base class
    // tears down.
    drawer->stopHandlingEventsFor(container.get());
    drawer.reset();
    HandlerTest::TearDown();
  }
  nexa::sim::Image picture()
  {
    // The update paints the invalidated window before it returns, so the log and the pixels are
    // complete when the caller reads them.
    WinInvalidateRect(cnr(), nullptr, FALSE);
    WinUpdateWindow(cnr());
    nexa::sim::Image image;
    EXPECT_TRUE(nexa::sim::windowPixels(cnr(), image));
    return image;
  }

  std::unique_ptr<Drawer> drawer = std::make_unique<Drawer>(log);
};

TEST_F(CnrDrawTest, AttachingTakesAContainer)
{
  ICnrDrawHandler handler;
  // The cast picks the IWindow* overload, which refuses even a pointer that really is a container.
  evtfix::expectLibraryError([&] { handler.handleEventsFor(static_cast<IWindow*>(container.get())); }, 2,
                             "icnrdhdr", "ICnrDrawHandler::handleEventsFor(IWindow*)");
  evtfix::expectLibraryError([&] { handler.stopHandlingEventsFor(static_cast<IWindow*>(container.get())); }, 2,
                             "icnrdhdr", "ICnrDrawHandler::stopHandlingEventsFor(IWindow*)");
  cnrfix::expectAssertion<IInvalidParameter>([&] { handler.handleEventsFor(static_cast<ICnrCtl*>(nullptr)); },
                                             "container != 0");
}

TEST_F(CnrDrawTest, EachKindOfItemReachesItsCallback)
{
  const struct {
    LONG kind;
    // Decides whether field info is passed. Without it column() is null and the line has no
    // heading, as in "text 0 Ann in 21".
    bool withColumn;
    const char* expected;
  } cases[] = {
      {0x1000, false, "text 0 Ann in 21"},
      {0x0800, false, "icon 1 Ann in 21"},
      {0x0400, false, "treeIcon 2 Ann in 21"},
      {0x0000, true, "details 3 Ann Number in 21"},
      {0x0200, true, "details 3 Ann Number in 21"},
      {0x0001, false, "title 4 Ann in 21"},
  };
  for (const auto& c : cases) {
    log.clear();
    CNRDRAWITEMINFO info{items[0]->record(), c.withColumn ? numberColumn->fieldInfo() : nullptr};
    // Both blocks can be locals because WinSendMsg returns after the message is handled. The 5
    // gives note a nonzero presentation space. The corners are swapped, left 30 and right 10, so
    // the rectangle read back must have them in order.
    OWNERITEM item{cnr(), 5, 0, 0, 0, 0, RECTL{30, 20, 10, 5}, c.kind, reinterpret_cast<std::uintptr_t>(&info)};
    // Zero answers for a part not drawn: textDrawn does not name Ann, and the other item callbacks
    // return false.
    EXPECT_EQ(WinSendMsg(frame->handle(), WM_DRAWITEM, 21, reinterpret_cast<MPARAM>(&item)), 0u);
    EXPECT_EQ(log, Log{c.expected}) << c.kind;
    EXPECT_EQ(ICnrDrawItemEvent(IEvent(frame->handle(), WM_DRAWITEM, 21, reinterpret_cast<MPARAM>(&item))).itemRect(),
              IRectangle(10, 5, 30, 20));
  }
  // Without an item record the event answers nothing.
  const ICnrDrawItemEvent bare(IEvent(frame->handle(), WM_DRAWITEM, 21, 0));
  EXPECT_EQ(bare.presSpace(), 0u);
  EXPECT_EQ(bare.object(), nullptr);
  EXPECT_EQ(bare.column(), nullptr);
  EXPECT_EQ(bare.itemRect(), IRectangle());
}

TEST_F(CnrDrawTest, TheContainerLeavesAPartTheOwnerDrew)
{
  // The mask drops the top byte so the colour compares with 24-bit pixel values.
  const ULONG ink = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0)) & 0xFFFFFF;
  const RECTL ann = container->textRectangle(items[0]).asRECTL();
  const RECTL bob = container->textRectangle(items[1]).asRECTL();
  picture();
  EXPECT_TRUE(log.empty()) << "nothing is offered without the attribute";

  container->enableDrawItem();
  drawer->textDrawn = "Bob";
  const nexa::sim::Image image = picture();
  EXPECT_EQ(log, (Log{"text 0 Ann in 21", "text 0 Bob in 21", "text 0 Cy in 21"}));
  EXPECT_GT(textink::inkIn(image, ann, ink), 0);
  EXPECT_EQ(textink::inkIn(image, bob, ink), 0) << "the handler drew Bob's text";

  log.clear();
  container->showDetailsView();
  picture();
  EXPECT_EQ(std::count(log.begin(), log.end(), "details 3 Cy Date in 21"), 1);
  // Counts lines that start with "details": three objects by three columns make nine cells, each
  // offered once.
  EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& s) { return s.rfind("details", 0) == 0; }),
            9);
}

// Fills the rectangle of every text it is offered (red) and takes it.
class TextFiller : public ICnrDrawHandler {
protected:
  Boolean drawText(ICnrDrawItemEvent& event) override
  {
    const RECTL area = event.itemRect().asRECTL();
    WinFillRect(static_cast<HPS>(event.presSpace().handleValue()), &area, CLR_RED);
    return true;
  }
};

TEST_F(CnrDrawTest, WhatTheHandlerDrawsStaysInEveryView)
{
  const ULONG ink = static_cast<ULONG>(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOWTEXT, 0)) & 0xFFFFFF;
  TextFiller filler;
  filler.handleEventsFor(container.get());
  container->enableDrawItem();
  void (*const views[])(ICnrCtl&) = {
      [](ICnrCtl& c) { c.showTextView(); },
      [](ICnrCtl& c) { c.showNameView(); },
      [](ICnrCtl& c) { c.showIconView().arrangeIconView(); },
      [](ICnrCtl& c) { c.showTreeTextView(); },
      [](ICnrCtl& c) { c.showFlowedNameView(); },
  };
  for (size_t v = 0; v < std::size(views); ++v) {
    views[v](*container);
    const nexa::sim::Image image = picture();
    for (const Item* item : items) {
      const RECTL text = container->textRectangle(item).asRECTL();
      // Width times height: the whole rectangle must be red, so a single pixel painted over by the
      // container fails the check.
      const int area = (text.xRight - text.xLeft) * (text.yTop - text.yBottom);
      EXPECT_EQ(textink::inkIn(image, text, 0xFF0000), area) << "view " << v << " " << item->iconText();
      EXPECT_EQ(textink::inkIn(image, text, ink), 0) << "view " << v << " " << item->iconText();
    }
  }
  // The filler is a local and the container outlives it, so it must be detached before it goes out
  // of scope.
  filler.stopHandlingEventsFor(container.get());
}

TEST_F(CnrDrawTest, TheBackgroundCallbackPaintsInsteadOfTheContainer)
{
  const RECTL corner{140, 4, 160, 12};
  // No red beforehand, so red found later must come from the callback.
  EXPECT_EQ(textink::inkIn(picture(), corner, 0xFF0000), 0);
  container->enableDrawBackground();
  const nexa::sim::Image image = picture();
  // Exactly one line: the first picture logged nothing, and items are not offered because
  // enableDrawItem was not called.
  EXPECT_EQ(log, Log{"background 21"});
  EXPECT_EQ(textink::inkIn(image, corner, 0xFF0000), 20 * 8);
}

}  // namespace
