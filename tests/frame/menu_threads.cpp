// Menu handlers on two threads at once: each keeps and undoes its own
// submenus while the other walks the shared list of open submenus.
#include <imenuhdr.hpp>
#include <ipopmenu.hpp>
#include <isubmenu.hpp>
#include <ithread.hpp>
#include <iwindow.hpp>

#include <nexa/sim.h>
#include <nexa/win.h>

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <thread>

namespace {

// The class needs a procedure of its own; this one leaves each message to the default procedure,
// so the menu work under test comes from the attached handler.
MRESULT plainProcedure(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class AddingHandler : public IMenuHandler {
public:
  int openings = 0;

protected:
  Boolean submenuOpening(IMenuEvent&, ISubmenu& submenu) override
  {
    // One count per opening lets the test tell a handler called once per round from one called
    // twice or not at all.
    ++openings;
    submenu.addText(99, "Added");
    return true;
  }
};

}  // namespace

TEST(MenuThreads, TwoThreadsKeepAndUndoTheirOwnSubmenus)
{
  constexpr int kRounds = 200;
  // Holds each thread until both have built their menus, so that the two runs of rounds overlap.
  std::latch start(2);
  auto showMenus = [&](unsigned long holder, int& openings, bool& undone) {
    IThread::current().initializeQW(0);
    const HAB hab = static_cast<HAB>(IThread::current().anchorBlock());
    WinRegisterClass(hab, "MenuThreads", plainProcedure, 0, 0);
    {
      IWindow owner(IWindowHandle(WinCreateWindow(HWND_DESKTOP, "MenuThreads", "", 0, 0, 0, 50, 50, 0,
                                                  HWND_TOP, 0, nullptr, nullptr)));
      auto handler = std::make_unique<AddingHandler>();
      handler->handleEventsFor(&owner);
      {
        IPopUpMenu menu(&owner, 7);
        menu.addText(holder, "Holder").addSubmenu(holder).addText(holder + 10, "Item", holder);
        // The holder is the first item added, so item 0 carries the submenu's window handle.
        const HWND submenu = nexa::sim::menuItems(menu.handle())[0].submenu;
        start.arrive_and_wait();
        for (int round = 0; round < kRounds; ++round) {
          WinSendMsg(owner.handle(), WM_INITMENU, holder, submenu);
          WinSendMsg(owner.handle(), WM_MENUEND, holder, submenu);
        }
        // Only "Item" may be left: each round's "Added" must be gone after WM_MENUEND.
        undone = nexa::sim::menuItems(submenu).size() == 1;
      }
      openings = handler->openings;
      // The handler is detached while the window still exists, and before the unique_ptr frees it.
      handler->stopHandlingEventsFor(&owner);
      WinDestroyWindow(owner.handle());
    }
    // Runs after the inner block, so the IWindow and the handler are gone before the thread's
    // environment ends.
    IThread::current().terminateQW();
  };
  int openingsOne = 0, openingsTwo = 0;
  bool undoneOne = false, undoneTwo = false;
  // std::thread copies its arguments, so std::ref is needed to reach the locals; they are read
  // only after both joins.
  std::thread one(showMenus, 1, std::ref(openingsOne), std::ref(undoneOne));
  std::thread two(showMenus, 2, std::ref(openingsTwo), std::ref(undoneTwo));
  one.join();
  two.join();
  EXPECT_EQ(openingsOne, kRounds);
  EXPECT_EQ(openingsTwo, kRounds);
  EXPECT_TRUE(undoneOne);
  EXPECT_TRUE(undoneTwo);
}
