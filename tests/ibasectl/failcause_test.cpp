// Errors raised after a request failed name that request's own cause, never
// the window-system error an earlier call left pending.
#include "failfix.hpp"

#include <icheckbx.hpp>
#include <icnrobj.hpp>
#include <iexcept.hpp>
#include <ihandler.hpp>
#include <imenuitm.hpp>

#include <nexa/sim.h>
#include <nexa/win.h>

#include <string>
#include <vector>

namespace {

// Answers one message of the window itself, as an application's handler
// may, with a failure reply and no window-system error of its own.
class Refuser : public IHandler {
public:
  explicit Refuser(unsigned long message) : message(message) {}

protected:
  // Returning false passes the event on to the window's own processing; returning true ends it
  // here with the result set below, so the control never sees the message.
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    // Everything but the chosen message goes through untouched, so the list box keeps working
    // while the handler is attached.
    if (event.id() != message)
      return false;
    // The request reads a zero reply as failure. As nothing sets an error alongside it, the text
    // expected is "No error text is available."
    event.setResult(IEventResult(0ul));
    return true;
  }

private:
  unsigned long message;
};

}  // namespace

using failfix::FailCase;
using failfix::FailCauseTest;
using failfix::pendingText;

// Each row gives a description, what to make first, the request and the whole exception text.
// Where a message or call is named, its name stands before the first colon, as in "MLM_CUT:".
TEST_F(FailCauseTest, EachErrorNamesItsOwnCauseNotAnEarlierOne)
{
  // For rows whose request makes what it needs itself, after the earlier error is already pending.
  const auto nothing = [](FailCauseTest&) {};
  // The fixture makes a control at its first use and keeps it until endCase(), so calling the
  // accessor here is enough: the request then gets the same slider.
  const auto makeSlider = [](FailCauseTest& t) { t.slider(); };
  const auto makeField = [](FailCauseTest& t) { t.entryField(); };
  const auto makeEdit = [](FailCauseTest& t) { t.multiLineEdit(); };
  // The style counts only at the first call. The request's plain multiLineEdit() later returns
  // this same read-only control, not a new one of the default style.
  const auto makeReadOnlyEdit = [](FailCauseTest& t) {
    t.multiLineEdit(IMultiLineEdit::defaultStyle() | IMultiLineEdit::readOnly);
  };
  // The lambdas below hold this by reference, so it has to outlive the loop that runs them.
  Refuser refuser(LM_SETITEMHEIGHT);
  // These rows are shared with the test across threads; the ones added below run on this thread
  // alone.
  std::vector<FailCase> cases = failfix::requestsControlsRefuse();
  cases.insert(cases.end(), {
      {"a control made from an id that no child has", nothing,
       [](FailCauseTest& t) { ICheckBox box(999, t.parent()); },
       "WinWindowFromID:The window has no child window with that id. Id: 999."},
      {"an item added to a full list box",
       [](FailCauseTest& t) {
         // Filling to exactly LISTBOX_MAX_ITEMS makes the request's single addAsLast() the first
         // item over the limit.
         const HWND list = t.listBox().handle();
         for (ULONG i = 0; i < LISTBOX_MAX_ITEMS; ++i)
           WinSendMsg(list, LM_INSERTITEM, static_cast<USHORT>(LIT_END),
                      reinterpret_cast<MPARAM>("item"));
       },
       [](FailCauseTest& t) { t.listBox().addAsLast("one too many"); },
       "LM_INSERTITEM:The list box is full. It holds at most " + std::to_string(LISTBOX_MAX_ITEMS) +
           " items."},
      {"a control message that an application's handler refuses",
       [&refuser](FailCauseTest& t) { refuser.handleEventsFor(&t.listBox()); },
       [&refuser](FailCauseTest& t) {
         IListBox& list = t.listBox();
         try {
           // Unlike the shared row with a height of 0, the failure here comes from the handler's
           // reply, not from the control.
           list.setHeight(20);
         } catch (...) {
           // Detached before endCase() destroys the list box, then rethrown so that the loop below
           // checks the original exception.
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
         // The expected text names MM_INSERTITEM, so the index must be refused by addItem(), not
         // here.
         item.setIndex(-5);
         t.popUpMenu().addItem(item);
       },
       "MM_INSERTITEM:A parameter is not valid. Position: -5."},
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
  });
  for (const FailCase& c : cases) {
    c.prepare(*this);
    // This comes after prepare, so that making the controls cannot replace the pending error, and
    // right before the request, which must not report it.
    failAnEarlierCall();
    try {
      c.request(*this);
      ADD_FAILURE() << c.what << ": no exception";
    } catch (const IException& e) {
      EXPECT_EQ(std::string(e.text()), c.text) << c.what;
      // Checked apart from the whole text, so a failure shows at once that the earlier error
      // leaked in.
      EXPECT_EQ(std::string(e.text()).find(pendingText), std::string::npos) << c.what;
    }
    // Without this the next row would reuse the controls: after "a negative tab width",
    // makeReadOnlyEdit would get back the writable edit and cut() would not be refused.
    endCase();
  }
}
