// Errors raised after a request failed name that request's own cause, never
// the window-system error an earlier call left pending.
#include "ctlfix.hpp"

#include <icheckbx.hpp>
#include <icnrobj.hpp>
#include <iexcept.hpp>
#include <iframe.hpp>
#include <ihandler.hpp>
#include <ilistbox.hpp>
#include <inotebk.hpp>
#include <ispinbt.hpp>

#include <nexa/sim.h>
#include <nexa/win.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// What an earlier failed call leaves pending: a post to a queue that does
// not exist.
const std::string pendingText = "The message queue handle is not valid.";

// Answers one message of the window itself, as an application's handler
// may, with a failure reply and no window-system error of its own.
class Refuser : public IHandler {
public:
  explicit Refuser(unsigned long message) : message(message) {}

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    if (event.id() != message)
      return false;
    event.setResult(IEventResult(0ul));
    return true;
  }

private:
  unsigned long message;
};

class FailCauseTest : public ctlfix::OwnedControlTest {
public:
  // Leaves an error pending, as an earlier failing call of any program does.
  static void failAnEarlierCall()
  {
    EXPECT_FALSE(WinPostQueueMsg(0xBAD0u, WM_NULL, 0, 0));
    ASSERT_NE(nexa::sim::pendingWinError(), 0u);
  }

  IWindow* parent() const { return owner; }

  IListBox& listBox()
  {
    if (!list)
      list = std::make_unique<IListBox>(7, owner, owner, IRectangle(0, 0, 100, 100));
    return *list;
  }

  INotebook& notebook()
  {
    if (!book)
      book = std::make_unique<INotebook>(8, owner, owner, IRectangle(0, 0, 200, 200));
    return *book;
  }

  // A numeric spin button from 0 to 10.
  ISpinButton& spinButton()
  {
    if (!spin) {
      spin = std::make_unique<ISpinButton>(9, owner, owner, IRectangle(0, 0, 100, 30),
                                           ISpinButton::defaultStyle() | ISpinButton::numericOnly);
      spin->setRange(IRange(0, 10));
    }
    return *spin;
  }

  // A frame window of no frame controls.
  IFrameWindow& bareFrame()
  {
    if (!frame) {
      bare = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 0, 0, 100, 100, 0, HWND_TOP, 0, nullptr,
                             nullptr);
      frame = std::make_unique<IFrameWindow>(IWindowHandle(bare));
    }
    return *frame;
  }

  // Ends what a case made, and the error it raised.
  void endCase()
  {
    list.reset();
    book.reset();
    spin.reset();
    frame.reset();
    if (bare)
      WinDestroyWindow(bare);
    bare = 0;
    WinFreeErrorInfo(WinGetErrorInfo(hab));
  }

private:
  std::unique_ptr<IListBox> list;
  std::unique_ptr<INotebook> book;
  std::unique_ptr<ISpinButton> spin;
  std::unique_ptr<IFrameWindow> frame;
  HWND bare = 0;
};

// A request that fails, what it needs made first, and the whole text of its
// exception.
struct FailCase {
  const char* what;
  std::function<void(FailCauseTest&)> prepare;
  std::function<void(FailCauseTest&)> request;
  std::string text;
};

}  // namespace

TEST_F(FailCauseTest, EachErrorNamesItsOwnCauseNotAnEarlierOne)
{
  const auto nothing = [](FailCauseTest&) {};
  const auto makeList = [](FailCauseTest& t) { t.listBox(); };
  Refuser refuser(LM_SETITEMHEIGHT);
  const FailCase cases[] = {
      {"a control made from an id that no child has", nothing,
       [](FailCauseTest& t) { ICheckBox box(999, t.parent()); },
       "WinWindowFromID:The window has no child window with that id. Id: 999."},
      {"an item added to a full list box",
       [](FailCauseTest& t) {
         const HWND list = t.listBox().handle();
         for (ULONG i = 0; i < LISTBOX_MAX_ITEMS; ++i)
           WinSendMsg(list, LM_INSERTITEM, static_cast<USHORT>(LIT_END),
                      reinterpret_cast<MPARAM>("item"));
       },
       [](FailCauseTest& t) { t.listBox().addAsLast("one too many"); },
       "LM_INSERTITEM:The list box is full. It holds at most " + std::to_string(LISTBOX_MAX_ITEMS) +
           " items."},
      {"a list item selected that does not exist", makeList,
       [](FailCauseTest& t) { t.listBox().select(5); },
       "LM_SELECTITEM:The control has no item at that index. Index: 5."},
      {"a list item height of 0", makeList, [](FailCauseTest& t) { t.listBox().setHeight(0); },
       "LM_SETITEMHEIGHT:A parameter is not valid."},
      {"a notebook turned to a page it does not have",
       [](FailCauseTest& t) { t.notebook(); },
       [](FailCauseTest& t) { t.notebook().turnToPage(IPageHandle(4242)); },
       "BKM_TURNTOPAGE:The notebook has no page with that id. Id: 4242."},
      {"a spin button set to a value outside its limits",
       [](FailCauseTest& t) { t.spinButton(); },
       [](FailCauseTest& t) { t.spinButton().setCurrent(99); },
       "SPBM_SETCURRENTVALUE:A parameter is not valid. The value lies outside the limits."},
      {"a control message that an application's handler refuses",
       [&refuser](FailCauseTest& t) { refuser.handleEventsFor(&t.listBox()); },
       [&refuser](FailCauseTest& t) {
         IListBox& list = t.listBox();
         try {
           list.setHeight(20);
         } catch (...) {
           refuser.stopHandlingEventsFor(&list);
           throw;
         }
       },
       "LM_SETITEMHEIGHT:No error text is available."},
      {"a frame without a title bar put in the window list",
       [](FailCauseTest& t) { t.bareFrame(); },
       [](FailCauseTest& t) { t.bareFrame().addToWindowList(); },
       ":The window has no child window with that id. Id: " + std::to_string(FID_TITLEBAR) + "."},
      {"a container object made on the stack", nothing,
       [](FailCauseTest&) { ICnrObj onTheStack; },
       "The container object was not made with new: only new gives an object its record in the "
       "container."},
  };
  for (const FailCase& c : cases) {
    c.prepare(*this);
    failAnEarlierCall();
    try {
      c.request(*this);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const IException& e) {
      EXPECT_EQ(std::string(e.text()), c.text) << c.what;
      EXPECT_EQ(std::string(e.text()).find(pendingText), std::string::npos) << c.what;
    }
    endCase();
  }
}
