// The container menu handler: context menus asked for by button 2 and the
// context-menu key, the source emphasis they give and take, commands passed
// to the owner, and an object removed while its menu is up.
#include "hdrfix.hpp"

#include <icnrmhdr.hpp>
#include <ipopmenu.hpp>

using namespace hdrfix;

namespace {

// kPopUp is the id the menu is created with, and the tests repeat it in WM_MENUEND. kOpen is the
// command of the menu's single item, which commandsTo looks for in mp1.
constexpr unsigned long kPopUp = 7, kOpen = 11;

// Shows a pop-up menu of the container for every request, at the pointer.
class PopUps : public ICnrMenuHandler {
public:
  explicit PopUps(Log& log) : log(log) {}
  std::unique_ptr<IPopUpMenu> menu;

protected:
  // Logs which object the request is for; a null popupMenuObject() stands for the background and
  // is logged as "container". The assignment destroys the menu of an earlier request after the new
  // one has been made.
  Boolean contextMenuRequest(IMenuEvent& event) override
  {
    const ICnrObj* object = popupMenuObject();
    log.push_back(std::string("menu for ") + (object ? std::string(object->iconText()) : "container"));
    menu = std::make_unique<IPopUpMenu>(event.window(), kPopUp);
    menu->addText(kOpen, "Open");
    menu->show(event.mousePosition());
    return true;
  }

private:
  Log& log;
};

class CnrMenuTest : public HandlerTest {
protected:
  void SetUp() override
  {
    HandlerTest::SetUp();
    container->setMultipleSelection();
    menus->handleEventsFor(container.get());
  }
  void TearDown() override
  {
    // The handler is detached and destroyed, together with its menu, while the container is still
    // there; the base teardown has to come last.
    menus->stopHandlingEventsFor(container.get());
    menus.reset();
    HandlerTest::TearDown();
  }
  // Which objects show source emphasis, and whether the container does.
  std::string emphasis() const
  {
    // Gives each emphasised name followed by a space, then "container" or "-". "Ann Bob -" means
    // two emphasised objects and a plain container. Entries set to null after a deletion are
    // skipped.
    std::string out;
    for (const Item* item : items)
      if (item && container->hasSourceEmphasis(item))
        out += std::string(item->iconText()) + " ";
    return out + (nexa::sim::containerHasSourceEmphasis(cnr()) ? "container" : "-");
  }
  void rightClick(POINTL at)
  {
    nexa::sim::click(at, 2);
    nexa::sim::pumpMessages();
  }
  void choose(unsigned long id)
  {
    // A failed ASSERT leaves this helper only, so the calling test runs on to its own checks.
    ASSERT_TRUE(menus->menu);
    ASSERT_TRUE(nexa::sim::chooseMenuItem(menus->menu->handle(), id));
    nexa::sim::pumpMessages();
  }
  // The commands of the item with that source (the low half of mp2).
  size_t commandsTo(const std::vector<nexa::sim::SpiedMessage>& spied, MPARAM source) const
  {
    // The whole low half is compared, so a source with 0x8000 added is a different source and is
    // not counted as plain CMDSRC_MENU.
    size_t n = 0;
    for (const auto& m : spied)
      n += m.msg == WM_COMMAND && m.mp1 == kOpen && (m.mp2 & 0xFFFFu) == source;
    return n;
  }

  std::unique_ptr<PopUps> menus = std::make_unique<PopUps>(log);
};

TEST_F(CnrMenuTest, AttachingTakesAContainer)
{
  // The cast picks the overload for a general window, which raises error 2 even though this window
  // is a container. A null ICnrCtl pointer fails the precondition instead.
  ICnrMenuHandler handler;
  evtfix::expectLibraryError([&] { handler.handleEventsFor(static_cast<IWindow*>(container.get())); }, 2,
                             "icnrmhdr", "ICnrMenuHandler::handleEventsFor(IWindow*)");
  evtfix::expectLibraryError([&] { handler.stopHandlingEventsFor(static_cast<IWindow*>(container.get())); }, 2,
                             "icnrmhdr", "ICnrMenuHandler::stopHandlingEventsFor(IWindow*)");
  cnrfix::expectAssertion<IInvalidParameter>([&] { handler.handleEventsFor(static_cast<ICnrCtl*>(nullptr)); },
                                             "container != 0");
}

TEST_F(CnrMenuTest, TheMenuOfASelectedObjectEmphasisesTheSelection)
{
  container->setSelected(items[0]).setSelected(items[1]);
  nexa::sim::startSpy(frame->handle());
  // Bob is asked about and belongs to the selection, so Ann is emphasised with him.
  rightClick(pointOn(items[1]));
  EXPECT_EQ(log, Log{"menu for Bob"});
  EXPECT_EQ(emphasis(), "Ann Bob -");
  choose(kOpen);
  EXPECT_EQ(emphasis(), "-") << "the pop-up's end takes it away";
  EXPECT_EQ(menus->popupMenuObject(), nullptr);
  EXPECT_EQ(commandsTo(nexa::sim::stopSpy(frame->handle()), CMDSRC_MENU), 1u) << "passed to the owner once";
}

TEST_F(CnrMenuTest, TheMenuOfAnUnselectedObjectOrTheBackground)
{
  container->setSelected(items[0]);
  rightClick(pointOn(items[2]));
  EXPECT_EQ(emphasis(), "Cy -");
  // The end of the menu is sent by hand here, with the pop-up's id and handle. Ann is selected,
  // but Cy lies outside the selection and is emphasised alone.
  WinSendMsg(cnr(), WM_MENUEND, kPopUp, menus->menu->handle());
  EXPECT_EQ(emphasis(), "-");

  rightClick(background());
  EXPECT_EQ(log.back(), "menu for container");
  EXPECT_EQ(emphasis(), "container");
  WinSendMsg(cnr(), WM_MENUEND, FID_MENU, 0);
  EXPECT_EQ(emphasis(), "container") << "the frame's menu bar ending is not the pop-up's";
  WinSendMsg(cnr(), WM_MENUEND, kPopUp, menus->menu->handle());
  EXPECT_EQ(emphasis(), "-");
}

TEST_F(CnrMenuTest, TheContextMenuKeyAsksForTheObjectUnderThePointer)
{
  // The click also leaves the pointer over Ann, which is where Shift+F10 then looks for an object.
  clickOn(items[0]);
  nexa::sim::pressKey(VK_F10, 0, 0, KC_SHIFT);
  nexa::sim::pumpMessages();
  EXPECT_EQ(log, Log{"menu for Ann"});
  EXPECT_EQ(emphasis(), "Ann -");
}

TEST_F(CnrMenuTest, AnObjectRemovedWhileItsMenuIsUpIsForgotten)
{
  rightClick(pointOn(items[2]));
  ASSERT_EQ(menus->popupMenuObject(), items[2]);
  container->removeObject(items[2]);
  delete items[2];
  // With the entry null, emphasis() does not hand a deleted object to the container.
  items[2] = nullptr;
  EXPECT_EQ(menus->popupMenuObject(), nullptr);
  choose(kOpen);  // the end touches the container only
  EXPECT_EQ(emphasis(), "-");
}

TEST_F(CnrMenuTest, AFramesClientPassesACommandOnOnceMarked)
{
  ICnrCtl client(FID_CLIENT, frame.get(), frame.get(), IRectangle(300, 0, 380, 100));
  menus->handleEventsFor(&client);
  const HWND clientWindow = static_cast<HWND>(client.handle().handleValue());
  nexa::sim::startSpy(frame->handle());
  // Three commands go in and two come out: the client passes the first on with 0x8000 added, keeps
  // the second because it already has that bit, and the ordinary container passes the third on
  // unchanged. A second marked command would make the first count 2.
  WinSendMsg(clientWindow, WM_COMMAND, kOpen, CMDSRC_MENU);
  WinSendMsg(clientWindow, WM_COMMAND, kOpen, CMDSRC_MENU | 0x8000);
  WinSendMsg(cnr(), WM_COMMAND, kOpen, CMDSRC_MENU);
  const auto spied = nexa::sim::stopSpy(frame->handle());
  EXPECT_EQ(commandsTo(spied, CMDSRC_MENU | 0x8000), 1u);
  EXPECT_EQ(commandsTo(spied, CMDSRC_MENU), 1u) << "a container that is no client marks nothing";
  // The client is a local that dies with this test, before TearDown, so it must be detached here.
  menus->stopHandlingEventsFor(&client);
}

}  // namespace
