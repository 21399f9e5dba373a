// failfix.hpp: requests that fail, and the controls they fail on, for the
// tests that check the whole text of the error each raises.
#ifndef TESTS_IBASECTL_FAILFIX_HPP
#define TESTS_IBASECTL_FAILFIX_HPP

#include "ctlfix.hpp"

#include <icnrctl.hpp>
#include <ientryfd.hpp>
#include <iframe.hpp>
#include <ilistbox.hpp>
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
#include <vector>

namespace failfix {

// What an earlier failed call leaves pending: a post to a queue that does
// not exist.
inline const std::string pendingText = "The message queue handle is not valid.";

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

  // A container showing its title, which may not be edited.
  ICnrCtl& containerWithFixedTitle()
  {
    return kept(container, [this] {
      auto made = std::make_unique<ICnrCtl>(14, owner, owner, IRectangle(0, 0, 200, 200));
      made->showTitle().disableTitleEditing();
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
    container.reset();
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
  std::unique_ptr<ICnrCtl> container;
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

// Requests that a control refuses with an error of its own, each with the
// control made first.
inline std::vector<FailCase> requestsControlsRefuse()
{
  return {
      {"a list item selected that does not exist", [](FailCauseTest& t) { t.listBox(); },
       [](FailCauseTest& t) { t.listBox().select(5); },
       "LM_SELECTITEM:The control has no item at that index. Index: 5."},
      {"a list item height of 0", [](FailCauseTest& t) { t.listBox(); },
       [](FailCauseTest& t) { t.listBox().setHeight(0); },
       "LM_SETITEMHEIGHT:A parameter is not valid."},
      {"a notebook turned to a page it does not have", [](FailCauseTest& t) { t.notebook(); },
       [](FailCauseTest& t) { t.notebook().turnToPage(IPageHandle(4242)); },
       "BKM_TURNTOPAGE:The notebook has no page with that id. Id: 4242."},
      {"a spin button set to a value outside its limits",
       [](FailCauseTest& t) { t.spinButton(); },
       [](FailCauseTest& t) { t.spinButton().setCurrent(99); },
       "SPBM_SETCURRENTVALUE:A parameter is not valid. The value lies outside the limits."},
      {"the position of a tick the slider does not have", [](FailCauseTest& t) { t.slider(); },
       [](FailCauseTest& t) { t.slider().tickPosition(99); },
       "SLM_QUERYTICKPOS:The slider has no tick with that number. Tick: 99."},
      {"text cut from a read-only entry field",
       [](FailCauseTest& t) { t.entryField(IEntryField::defaultStyle() | IEntryField::readOnly); },
       [](FailCauseTest& t) { t.entryField().cut(); }, "EM_CUT:The control's text is read-only."},
      {"a multi-line edit limit below its text's length",
       [](FailCauseTest& t) { t.multiLineEdit(); },
       [](FailCauseTest& t) { t.multiLineEdit().setLimit(2); },
       "MLM_SETTEXTLIMIT:The text is longer than the limit. Length: 5."},
      {"a container title opened for editing that may not be edited",
       [](FailCauseTest& t) { t.containerWithFixedTitle(); },
       [](FailCauseTest& t) { t.containerWithFixedTitle().editContainerTitle(); },
       "CM_OPENEDIT:The text is read-only: its container, record, column, heading or title is not "
       "editable."},
  };
}

}  // namespace failfix

#endif
