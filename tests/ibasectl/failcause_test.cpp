// Errors raised after a request failed name that request's own cause, never
// the window-system error an earlier call left pending.
#include "ctlfix.hpp"

#include <icheckbx.hpp>
#include <icnrobj.hpp>
#include <ientryfd.hpp>
#include <iexcept.hpp>
#include <iframe.hpp>
#include <ihandler.hpp>
#include <ilistbox.hpp>
#include <imenuitm.hpp>
#include <imle.hpp>
#include <inotebk.hpp>
#include <ipopmenu.hpp>
#include <islider.hpp>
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
    return kept(list, [this] {
      return std::make_unique<IListBox>(7, owner, owner, IRectangle(0, 0, 100, 100));
    });
  }

  INotebook& notebook()
  {
    return kept(book, [this] {
      return std::make_unique<INotebook>(8, owner, owner, IRectangle(0, 0, 200, 200));
    });
  }

  // A numeric spin button from 0 to 10.
  ISpinButton& spinButton()
  {
    return kept(spin, [this] {
      auto made = std::make_unique<ISpinButton>(9, owner, owner, IRectangle(0, 0, 100, 30),
                                                ISpinButton::defaultStyle() |
                                                    ISpinButton::numericOnly);
      made->setRange(IRange(0, 10));
      return made;
    });
  }

  IPopUpMenu& popUpMenu()
  {
    return kept(menu, [this] { return std::make_unique<IPopUpMenu>(owner, 10); });
  }

  // A slider of five ticks, spread over its shaft.
  ISlider& slider()
  {
    return kept(shaft, [this] {
      return std::make_unique<ISlider>(11, owner, owner, IRectangle(0, 0, 200, 60), 5, 0);
    });
  }

  // A field holding "hello", all of it selected.
  IEntryField& entryField(const IEntryField::Style& style = IEntryField::defaultStyle())
  {
    return kept(field, [&] {
      auto made = std::make_unique<IEntryField>(12, owner, owner, IRectangle(0, 0, 100, 30), style);
      made->setText("hello");
      made->selectRange(IRange(0, 4));
      return made;
    });
  }

  // A multi-line edit holding "hello", all of it selected.
  IMultiLineEdit& multiLineEdit(const IMultiLineEdit::Style& style = IMultiLineEdit::defaultStyle())
  {
    return kept(edit, [&] {
      auto made =
          std::make_unique<IMultiLineEdit>(13, owner, owner, IRectangle(0, 0, 100, 100), style);
      made->setText("hello");
      made->selectRange(IRange(0, 4));
      return made;
    });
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
    menu.reset();
    shaft.reset();
    field.reset();
    edit.reset();
    frame.reset();
    if (bare)
      WinDestroyWindow(bare);
    bare = 0;
    WinFreeErrorInfo(WinGetErrorInfo(hab));
  }

private:
  // The control a case made, made by `make` at its first use.
  template <class Control, class Make>
  static Control& kept(std::unique_ptr<Control>& slot, Make make)
  {
    if (!slot)
      slot = make();
    return *slot;
  }

  std::unique_ptr<IListBox> list;
  std::unique_ptr<INotebook> book;
  std::unique_ptr<ISpinButton> spin;
  std::unique_ptr<IPopUpMenu> menu;
  std::unique_ptr<ISlider> shaft;
  std::unique_ptr<IEntryField> field;
  std::unique_ptr<IMultiLineEdit> edit;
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
  const auto makeSlider = [](FailCauseTest& t) { t.slider(); };
  const auto makeField = [](FailCauseTest& t) { t.entryField(); };
  const auto makeEdit = [](FailCauseTest& t) { t.multiLineEdit(); };
  const auto makeReadOnlyEdit = [](FailCauseTest& t) {
    t.multiLineEdit(IMultiLineEdit::defaultStyle() | IMultiLineEdit::readOnly);
  };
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
      {"a menu item added at a position before the first", nothing,
       [](FailCauseTest& t) {
         IMenuItem item(100);
         item.setIndex(-5);
         t.popUpMenu().addItem(item);
       },
       "MM_INSERTITEM:A parameter is not valid. Position: -5."},
      {"the position of a tick the slider does not have", makeSlider,
       [](FailCauseTest& t) { t.slider().tickPosition(99); },
       "SLM_QUERYTICKPOS:The slider has no tick with that number. Tick: 99."},
      {"a text set on a tick the slider does not have", makeSlider,
       [](FailCauseTest& t) { t.slider().setTickText(7, "seven"); },
       "SLM_SETSCALETEXT:The slider has no tick with that number. Tick: 7."},
      {"the length of a tick the slider does not have", makeSlider,
       [](FailCauseTest& t) { t.slider().tickLength(5); },
       "SLM_QUERYTICKSIZE:The slider has no tick with that number. Tick: 5."},
      {"the arm moved to a tick the slider does not have", makeSlider,
       [](FailCauseTest& t) { t.slider().moveArmToTick(6); },
       "SLM_SETSLIDERINFO:The slider has no tick with that number. Tick: 6."},
      {"an arm of no width", makeSlider,
       [](FailCauseTest& t) { t.slider().setArmSize(ISize(0, 10)); },
       "SLM_SETSLIDERINFO:A parameter is not valid. A dimension is 0."},
      {"a detent placed past the shaft", makeSlider,
       [](FailCauseTest& t) { t.slider().addDetent(5000); },
       "SLM_ADDDETENT:A parameter is not valid. The offset lies past the shaft. Offset: 5000."},
      {"a detent removed that the slider does not have", makeSlider,
       [](FailCauseTest& t) { t.slider().removeDetent(77); },
       "SLM_REMOVEDETENT:The slider has no detent with that id. Id: 77."},
      {"the position of a detent the slider does not have", makeSlider,
       [](FailCauseTest& t) { t.slider().detentPosition(78); },
       "SLM_QUERYDETENTPOS:The slider has no detent with that id. Id: 78."},
      {"an entry field limit below its text's length", makeField,
       [](FailCauseTest& t) { t.entryField().setLimit(2); },
       "EM_SETTEXTLIMIT:No error text is available."},
      {"text cut from a read-only entry field",
       [](FailCauseTest& t) { t.entryField(IEntryField::defaultStyle() | IEntryField::readOnly); },
       [](FailCauseTest& t) { t.entryField().cut(); },
       "EM_CUT:The control's text is read-only."},
      {"a multi-line edit limit below its text's length", makeEdit,
       [](FailCauseTest& t) { t.multiLineEdit().setLimit(2); },
       "MLM_SETTEXTLIMIT:The text is longer than the limit. Length: 5."},
      {"a negative tab width", makeEdit,
       [](FailCauseTest& t) { t.multiLineEdit().setTab(0x80000000ul); },
       "MLM_SETTABSTOP:A parameter is not valid. The tab width is negative."},
      {"text cut from a read-only multi-line edit",
       makeReadOnlyEdit,
       [](FailCauseTest& t) { t.multiLineEdit().cut(); },
       "MLM_CUT:The control's text is read-only."},
      {"text discarded from a read-only multi-line edit",
       makeReadOnlyEdit,
       [](FailCauseTest& t) { t.multiLineEdit().discard(); },
       "MLM_CLEAR:The control's text is read-only."},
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
