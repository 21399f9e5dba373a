// dialog: a small dialog loaded from the dialog template of its resource
// script (dialog.rc), its controls reached by their ids through the
// library's buttons and static controls. It plays its own user through the
// simulation: it picks a size, ticks a check box, reads what the dialog
// then shows, presses OK and writes a picture of the dialog, dialog.png,
// into the folder given (else the working folder).
#include <voskui.hpp>

#include <nexa/sim.h>
#include <nexa/win.h>

#include "snapshot.hpp"

#include <cstdio>
#include <string>

namespace {

// The dialog template, its picture and the ids of its windows (dialog.rc).
constexpr unsigned long dialogTemplate = 20, pictureBitmap = 10;
enum Ids : unsigned long {
  sizeGroup = 100, small, medium, large, giftWrap, summaryText, picture, ok, cancel
};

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
  IFrameWindow dialog(IResourceId(dialogTemplate), nullptr, nullptr);

  // The controls the program reads or changes; the template made them all.

  IRadioButton first(small, &dialog);
  IRadioButton second(medium, &dialog);
  IRadioButton third(large, &dialog);
  // An adopted bitmap control takes its bitmap's size: the picture is
  // stretched back over the place the template gave it.
  SWP place{};
  WinQueryWindowPos(IWindow::handleWithId(picture, dialog.handle()), &place);
  IBitmapControl bitmap(picture, &dialog);
  bitmap.setBitmap(IResourceId(pictureBitmap));
  bitmap.sizeTo(ISize(place.cx, place.cy));
  ICheckBox wrap(giftWrap, &dialog);
  IStaticText summary(summaryText, &dialog);
  IPushButton okButton(ok, &dialog);

  Choices choices(first, wrap, summary);
  ChoiceWatcher watcher(choices);
  Buttons buttons;
  watcher.handleEventsFor(&dialog);
  buttons.handleEventsFor(&dialog);
  choices.show();
  dialog.show();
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

  const bool wrote = example::snapshot(dialog.handle(), example::pictureFolder(argc, argv), "dialog.png");

  watcher.stopHandlingEventsFor(&dialog);
  buttons.stopHandlingEventsFor(&dialog);
  return wrote && buttons.pressed == ok && third.isSelected() && wrap.isSelected() ? 0 : 1;
}
