// dialog: a small dialog-like window built from the library's buttons and
// static controls. It plays its own user through the simulation: it picks a
// size, ticks a check box, reads what the window then shows, presses OK and
// writes a picture of the window, dialog.png, into the folder given (else
// the working folder).
//
// Until the library has frame windows the window is a plain one, painted in
// the dialog background colour.
#include <voskui.hpp>

#include <nexa/sim.h>
#include <nexa/win.h>

#include "snapshot.hpp"

#include <cstdio>
#include <string>

namespace {

enum Ids : unsigned long {
  sizeGroup = 100, small, medium, large, giftWrap, summaryText, picture, ok, cancel
};

MRESULT dialogWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg != WM_PAINT)
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL area{};
  HPS hps = WinBeginPaint(hwnd, 0, &area);
  WinFillRect(hps, &area, SYSCLR_DIALOGBACKGROUND);
  WinEndPaint(hps);
  return 0;
}

// The choices, as the controls show them, in one line of the summary.
class Choices {
public:
  Choices(IRadioButton& first, ICheckBox& wrap, IStaticText& summary)
      : first(first), wrap(wrap), summary(summary)
  {
  }

  IString describe() const
  {
    static const char* const sizes[] = {"small", "medium", "large"};
    const long index = first.selectedIndex();
    IString text = IString("Size: ") + (index >= 0 ? sizes[index] : "none");
    return text + (wrap.isSelected() ? ", gift-wrapped" : ", not wrapped");
  }
  void show() { summary.setText(describe()); }

private:
  IRadioButton& first;
  ICheckBox& wrap;
  IStaticText& summary;
};

// Keeps the summary up to date with every choice.
class ChoiceWatcher : public ISelectHandler {
public:
  explicit ChoiceWatcher(Choices& choices) : choices(choices) {}

protected:
  Boolean selected(IControlEvent&) override
  {
    choices.show();
    return true;
  }

private:
  Choices& choices;
};

// Remembers which of OK and Cancel was pressed.
class Buttons : public ICommandHandler {
public:
  unsigned long pressed = 0;

protected:
  Boolean command(ICommandEvent& event) override
  {
    pressed = event.commandId();
    return true;
  }
};

void clickOn(const IWindow& control)
{
  nexa::sim::click(nexa::sim::screenPoint(control.handle()));
  nexa::sim::pumpMessages();
}

}  // namespace

int main(int argc, char** argv)
{
  IThread::current().initializeQW(0);
  const auto hab = static_cast<HAB>(IThread::current().anchorBlock());
  WinRegisterClass(hab, "DialogExample", dialogWindowProc, 0, 0);
  const HWND windowHandle = WinCreateWindow(HWND_DESKTOP, "DialogExample", "", WS_VISIBLE, 40, 40,
                                            320, 200, 0, HWND_TOP, 1, nullptr, nullptr);
  IWindow window{IWindowHandle(windowHandle)};
  nexa::sim::pumpMessages();  // the window's own background first

  // Sizes in a group box on the left, the picture on the right.
  IGroupBox group(sizeGroup, &window, &window, IRectangle(10, 80, 150, 190));
  group.setText("Size");
  IRadioButton first(small, &window, &window, IRectangle(20, 145, 140, 165),
                     IRadioButton::defaultStyle() | IControl::group | IControl::tabStop);
  IRadioButton second(medium, &window, &window, IRectangle(20, 120, 140, 140));
  IRadioButton third(large, &window, &window, IRectangle(20, 95, 140, 115));
  first.setText("~Small");
  second.setText("~Medium");
  third.setText("~Large");
  IBitmapControl bitmap(picture, &window, &window, IResourceId(10), IRectangle(170, 90, 310, 190));
  ICheckBox wrap(giftWrap, &window, &window, IRectangle(10, 55, 150, 75),
                 ICheckBox::defaultStyle() | IControl::group | IControl::tabStop);
  wrap.setText("~Gift wrap");
  IStaticText summary(summaryText, &window, &window, IRectangle(10, 35, 310, 52));
  IPushButton okButton(ok, &window, &window, IRectangle(150, 5, 225, 30),
                       IPushButton::defaultStyle() | IControl::group);
  IPushButton cancelButton(cancel, &window, &window, IRectangle(235, 5, 310, 30));
  okButton.setText("OK");
  cancelButton.setText("Cancel");
  okButton.enableDefault();

  Choices choices(first, wrap, summary);
  ChoiceWatcher watcher(choices);
  Buttons buttons;
  watcher.handleEventsFor(&window);
  buttons.handleEventsFor(&window);
  choices.show();
  nexa::sim::pumpMessages();

  // The user: medium, then large, the gift wrap, and OK.
  std::printf("%s\n", static_cast<char*>(choices.describe()));
  for (IWindow* control : {static_cast<IWindow*>(&second), static_cast<IWindow*>(&third),
                           static_cast<IWindow*>(&wrap)}) {
    clickOn(*control);
    std::printf("%s\n", static_cast<char*>(summary.text()));
  }
  clickOn(okButton);
  std::printf("pressed: %s\n", buttons.pressed == ok ? "OK" : "Cancel");

  const bool wrote = example::snapshot(windowHandle, example::pictureFolder(argc, argv), "dialog.png");

  watcher.stopHandlingEventsFor(&window);
  buttons.stopHandlingEventsFor(&window);
  return wrote && buttons.pressed == ok && third.isSelected() && wrap.isSelected() ? 0 : 1;
}
