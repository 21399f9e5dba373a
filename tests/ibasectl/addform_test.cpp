// An add form at the keyboard, as a person works it: the keys of the
// drop-down lists, Enter on a list, radio groups that wrap round, a list
// found by letters typed in a row, and the clipboard keys of the text
// fields. Each case runs in a dialog loaded from a resource script and in
// the same form made in code on a canvas that is a frame's client, shown
// modally, with the keys typed one by one and typed ahead; it checks what
// the person sees: the texts, the choice, the focus, the clipboard and the
// commands and notices that arrived.
#include "ctlfix.hpp"
#include "formfix.hpp"

#include <iaccel.hpp>
#include <icanvas.hpp>
#include <icmdevt.hpp>
#include <icmdhdr.hpp>
#include <icombobx.hpp>
#include <ientryfd.hpp>
#include <iframe.hpp>
#include <igroupbx.hpp>
#include <ilistbox.hpp>
#include <imle.hpp>
#include <inotihdr.hpp>
#include <ipushbut.hpp>
#include <iradiobt.hpp>
#include <istattxt.hpp>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// The dialog template (addform_test.rc) and the ids of its windows; the
// form made in code has the same.
constexpr unsigned long addDialog = 70;
constexpr unsigned long copyAccelerators = 71;  // Ctrl+C: command 801
enum Id : unsigned long {
  nameLabel = 10, name, statusLabel, status, placeLabel, place, fruit,
  priority, low, normal, high, shipBy, air, sea, notes, ok, cancel,
};
const char* const states[] = {"Open", "Waiting", "Closed"};
const char* const places[] = {"Home", "Office", "Away"};
const char* const fruits[] = {"Apple", "Banana", "Cherry", "Elder", "Mango", "Melon", "Peach"};

// What happened, in order: "command 25", "enter 13", "shown 13".
using Log = std::vector<std::string>;

// Every command that reaches the frame ends the modal showing with it.
class Commands : public ICommandHandler {
public:
  explicit Commands(Log& log) : log(log) {}

protected:
  Boolean command(ICommandEvent& event) override
  {
    log.push_back("command " + std::to_string(event.commandId()));
    static_cast<IFrameWindow*>(event.window())->dismiss(event.commandId());
    return true;
  }

private:
  Log& log;
};

// The notices a list gives its owner: an item chosen, the list dropping down.
class Chosen : public ISelectHandler {
public:
  explicit Chosen(Log& log) : log(log) {}

protected:
  Boolean enter(IControlEvent& event) override
  {
    log.push_back("enter " + std::to_string(event.controlId()));
    return true;
  }

private:
  Log& log;
};

class Dropped : public IShowListHandler {
public:
  explicit Dropped(Log& log) : log(log) {}

protected:
  Boolean listShown(IControlEvent& event) override
  {
    log.push_back("shown " + std::to_string(event.controlId()));
    return true;
  }

private:
  Log& log;
};

// One form, however it was made: its frame and the objects a program keeps
// of its controls.
class Form {
public:
  virtual ~Form() noexcept(false) = default;
  virtual IFrameWindow& frame() const = 0;

  HWND item(unsigned long id) const { return formfix::findInside(frame().handle(), id); }
  std::string shownText(unsigned long id) const
  {
    char text[100] = {};
    WinQueryWindowText(item(id), sizeof text, text);
    return text;
  }
  bool holdsFocus(unsigned long id) const { return formfix::holdsFocus(item(id)); }
  bool checked(unsigned long id) const { return WinSendMsg(item(id), BM_QUERYCHECK, 0, 0) == 1; }
  bool listShowing(unsigned long id) const { return WinSendMsg(item(id), CBM_ISLISTSHOWING, 0, 0) != 0; }

  IEntryField* nameField = nullptr;
  IComboBox* statusList = nullptr;
  IComboBox* placeBox = nullptr;
  IListBox* fruitList = nullptr;
  IMultiLineEdit* notesEdit = nullptr;
  IRadioButton* normalButton = nullptr;
  IRadioButton* seaButton = nullptr;

protected:
  // What a program sets up in either form: the items and the choices.
  void fill()
  {
    for (const char* text : states)
      statusList->addAsLast(text);
    statusList->select(0);
    for (const char* text : places)
      placeBox->addAsLast(text);
    placeBox->select(1);
    for (const char* text : fruits)
      fruitList->addAsLast(text);
    normalButton->select();
    seaButton->select();
  }
  void release()
  {
    while (!kept.empty())
      kept.pop_back();
  }
  template <class Control, class... Arguments>
  Control* keep(Arguments&&... arguments)
  {
    auto made = std::make_unique<Control>(std::forward<Arguments>(arguments)...);
    Control* raw = made.get();
    kept.push_back(std::move(made));
    return raw;
  }

  std::vector<std::unique_ptr<IWindow>> kept;
};

// The form as the dialog template makes it; the program adopts the
// controls it works with by id.
class DialogForm : public Form {
public:
  explicit DialogForm(IWindow& owner) : dialog(IResourceId(addDialog), nullptr, &owner)
  {
    nameField = keep<IEntryField>(name, &dialog);
    statusList = keep<IComboBox>(status, &dialog);
    placeBox = keep<IComboBox>(place, &dialog);
    fruitList = keep<IListBox>(fruit, &dialog);
    notesEdit = keep<IMultiLineEdit>(notes, &dialog);
    normalButton = keep<IRadioButton>(normal, &dialog);
    seaButton = keep<IRadioButton>(sea, &dialog);
    fill();
  }
  ~DialogForm() override { release(); }
  IFrameWindow& frame() const override { return dialog; }

private:
  mutable IFrameWindow dialog;
};

// The same form made in code: the controls on a canvas that is the frame's
// client, in the template's order and places.
class CanvasForm : public Form {
public:
  explicit CanvasForm(IWindow& owner)
      : client(addDialog + 10, owner, "Add")
  {
    const auto tab = IControl::tabStop | IControl::group;
    label(nameLabel, "~Name:", IRectangle(10, 275, 70, 295));
    nameField = add<IEntryField>(name, IRectangle(75, 275, 225, 295), IEntryField::defaultStyle() | tab);
    label(statusLabel, "~Status:", IRectangle(10, 250, 70, 270));
    const auto kind = IComboBox::defaultStyle() & ~IComboBox::simpleType;
    statusList = add<IComboBox>(status, IRectangle(75, 245, 225, 270), kind | IComboBox::dropDownListType | tab);
    label(placeLabel, "~Place:", IRectangle(10, 225, 70, 245));
    placeBox = add<IComboBox>(place, IRectangle(75, 215, 225, 240), kind | IComboBox::dropDownType | tab);
    fruitList = add<IListBox>(fruit, IRectangle(10, 85, 110, 205), IListBox::defaultStyle() | tab);
    box(priority, "Priority", IRectangle(120, 115, 225, 210));
    radio(low, "~Low", IRectangle(130, 175, 210, 195), IControl::Style(tab));
    normalButton = radio(normal, "N~ormal", IRectangle(130, 150, 210, 170));
    radio(high, "~High", IRectangle(130, 125, 210, 145));
    box(shipBy, "Ship by", IRectangle(235, 115, 340, 210));
    radio(air, "~Air", IRectangle(245, 175, 325, 195), IRadioButton::noCursorSelect | tab);
    seaButton = radio(sea, "~Sea", IRectangle(245, 150, 325, 170), IRadioButton::noCursorSelect);
    notesEdit = add<IMultiLineEdit>(notes, IRectangle(120, 40, 420, 105),
                                    IMultiLineEdit::defaultStyle() | IMultiLineEdit::ignoreTab | tab);
    add<IPushButton>(ok, IRectangle(260, 5, 335, 30), IPushButton::defaultStyle() | IPushButton::defaultButton | tab)
        ->setText("OK");
    add<IPushButton>(cancel, IRectangle(345, 5, 420, 30), IPushButton::defaultStyle() | IControl::tabStop)
        ->setText("Cancel");
    fill();
  }
  ~CanvasForm() override { release(); }
  IFrameWindow& frame() const override { return client.window; }

private:
  template <class Control, class StyleType>
  Control* add(unsigned long id, const IRectangle& place, const StyleType& style)
  {
    return keep<Control>(id, &client.canvas, &client.canvas, place, style);
  }
  void label(unsigned long id, const char* text, const IRectangle& place)
  {
    add<IStaticText>(id, place, IStaticText::defaultStyle() | IStaticText::mnemonic)->setText(text);
  }
  void box(unsigned long id, const char* text, const IRectangle& place)
  {
    add<IGroupBox>(id, place, IGroupBox::defaultStyle())->setText(text);
  }
  IRadioButton* radio(unsigned long id, const char* text, const IRectangle& place, const IControl::Style& more = IControl::Style())
  {
    IRadioButton* made = add<IRadioButton>(id, place, IRadioButton::defaultStyle() | more);
    made->setText(text);
    return made;
  }

  formfix::CanvasFrame client;
};

enum class Made { fromTemplate, onCanvas };
void PrintTo(Made made, std::ostream* out)
{
  *out << (made == Made::fromTemplate ? "from a template" : "on a canvas");
}

// The person's hands.
void press(ULONG vk, ULONG shift = 0)
{
  nexa::sim::pressKey(vk, 0, 0, shift);
  nexa::sim::pumpMessages();
}
void type(const char* text)
{
  nexa::sim::typeText(text);
  nexa::sim::pumpMessages();
}
// Ctrl held down while the letters are typed.
void withCtrl(const char* letters)
{
  nexa::sim::keyDown(VK_CTRL);
  nexa::sim::typeText(letters);
  nexa::sim::keyUp(VK_CTRL);
  nexa::sim::pumpMessages();
}
void clickOn(HWND window)
{
  nexa::sim::click(nexa::sim::screenPoint(window));
  nexa::sim::pumpMessages();
}

class AddForm : public evtfix::EventTest, public ::testing::WithParamInterface<Made> {
protected:
  void SetUp() override
  {
    evtfix::EventTest::SetUp();
    owner = std::make_unique<IFrameWindow>(IResourceId(72), nullptr, nullptr, IRectangle(0, 0, 100, 100),
                                           IFrameWindow::titleBar, "Owner");
    if (GetParam() == Made::fromTemplate)
      form = std::make_unique<DialogForm>(*owner);
    else
      form = std::make_unique<CanvasForm>(*owner);
    nexa::sim::emptyClipboard();
  }
  void TearDown() override
  {
    form.reset();
    owner.reset();
    evtfix::EventTest::TearDown();
  }

  // Shows the form modally and runs the script in its loop; answers the
  // result it ended with. A script that leaves the form up ends it with 0.
  unsigned long run(const std::function<void()>& script)
  {
    Commands commands(log);
    Chosen chosen(log);
    Dropped dropped(log);
    commands.handleEventsFor(&form->frame());
    for (IWindow* list : {static_cast<IWindow*>(form->statusList), static_cast<IWindow*>(form->placeBox),
                          static_cast<IWindow*>(form->fruitList)}) {
      chosen.handleEventsFor(list);
      dropped.handleEventsFor(list);
    }
    formfix::Script person([&] {
      nexa::sim::pumpMessages();
      script();
      if (form->frame().isVisible())
        form->frame().dismiss(0);
    });
    person.handleEventsFor(&form->frame());
    form->frame().postEvent(formfix::runScript);
    const unsigned long result = form->frame().showModally();
    person.stopHandlingEventsFor(&form->frame());
    for (IWindow* list : {static_cast<IWindow*>(form->statusList), static_cast<IWindow*>(form->placeBox),
                          static_cast<IWindow*>(form->fruitList)}) {
      chosen.stopHandlingEventsFor(list);
      dropped.stopHandlingEventsFor(list);
    }
    commands.stopHandlingEventsFor(&form->frame());
    return result;
  }
  // Brings the focus to the control as a person does: a click.
  void clickInto(unsigned long id) const { clickOn(form->item(id)); }

  std::unique_ptr<IFrameWindow> owner;
  std::unique_ptr<Form> form;
  Log log;
};

INSTANTIATE_TEST_SUITE_P(BothForms, AddForm, ::testing::Values(Made::fromTemplate, Made::onCanvas),
                         [](const ::testing::TestParamInfo<Made>& made) {
                           return made.param == Made::fromTemplate ? "FromATemplate" : "OnACanvas";
                         });

// ---- Drop-down lists ----

TEST_P(AddForm, F4AltDownEscHomeAndEndInADropDownList)
{
  run([&] {
    press(VK_TAB);
    ASSERT_TRUE(form->holdsFocus(status));
    press(VK_F4);
    EXPECT_TRUE(form->listShowing(status)) << "F4 opens the list";
    EXPECT_EQ(log, Log{"shown 13"}) << "with the notice a click on its button gives";
    press(VK_DOWN);
    press(VK_DOWN);
    EXPECT_EQ(form->shownText(status), "Closed");
    press(VK_ESC);
    EXPECT_FALSE(form->listShowing(status)) << "Esc closes it";
    EXPECT_EQ(form->shownText(status), "Open") << "with the choice it had before it opened";
    EXPECT_EQ(form->statusList->selection(), 0);
    EXPECT_TRUE(form->frame().isVisible()) << "and cancels nothing";
    press(VK_DOWN, KC_ALT);
    EXPECT_TRUE(form->listShowing(status)) << "Alt+Down opens it";
    press(VK_UP, KC_ALT);
    EXPECT_FALSE(form->listShowing(status)) << "Alt+Up closes it";
    press(VK_END);
    EXPECT_EQ(form->shownText(status), "Closed") << "End chooses the last item";
    press(VK_HOME);
    EXPECT_EQ(form->shownText(status), "Open") << "Home the first";
    EXPECT_TRUE(form->holdsFocus(status));

    // The editable kind: F4 opens it too, Esc puts back what was typed, and
    // Home and End move in its text.
    press(VK_TAB);
    ASSERT_TRUE(form->holdsFocus(place));
    press(VK_END);
    type("s");
    press(VK_F4);
    EXPECT_TRUE(form->listShowing(place));
    press(VK_DOWN);
    EXPECT_EQ(form->shownText(place), "Away");
    press(VK_ESC);
    EXPECT_FALSE(form->listShowing(place));
    EXPECT_EQ(form->shownText(place), "Offices");
    EXPECT_EQ(form->placeBox->selection(), 1);
    press(VK_HOME);
    type("n");
    EXPECT_EQ(form->shownText(place), "nOffices");
  });
  EXPECT_EQ(log, (Log{"shown 13", "shown 13", "shown 15"})) << "no key pressed a button";
}

// ---- Enter on a list ----

TEST_P(AddForm, EnterOnAClosedDropDownListTellsItsOwnerAndPressesTheDefaultButton)
{
  EXPECT_EQ(run([&] {
              press(VK_TAB);
              press(VK_DOWN);
              EXPECT_EQ(form->shownText(status), "Waiting");
              type("\n");
            }),
            ok);
  EXPECT_EQ(log, (Log{"enter 13", "command 25"}));
  EXPECT_EQ(form->statusList->selection(), 1);
}

TEST_P(AddForm, EnterOnAnOpenListChoosesTheHighlightedItemAndClosesIt)
{
  EXPECT_EQ(run([&] {
              press(VK_TAB);
              press(VK_DOWN, KC_ALT);
              press(VK_DOWN);
              press(VK_DOWN);
              type("\n");
              EXPECT_FALSE(form->listShowing(status));
              EXPECT_EQ(form->shownText(status), "Closed");
              EXPECT_TRUE(form->frame().isVisible()) << "no button pressed";
              type("\n");
            }),
            ok);
  EXPECT_EQ(log, (Log{"shown 13", "enter 13", "enter 13", "command 25"}));
}

TEST_P(AddForm, EnterOnAListBoxTellsItsOwnerAndPressesTheDefaultButton)
{
  EXPECT_EQ(run([&] {
              clickInto(fruit);
              type("c\n");
            }),
            ok);
  EXPECT_EQ(log, (Log{"enter 16", "command 25"}));
  EXPECT_EQ(form->fruitList->selection(), 2);
}

// The person types ahead of the window: every key waits in the line before
// the first is read, and none is lost.
TEST_P(AddForm, AFormWorkedFromKeysTypedAheadEnds)
{
  EXPECT_EQ(run([&] {
              nexa::sim::typeText("Ann\t");
              nexa::sim::pressKey(VK_DOWN);
              nexa::sim::pressKey(VK_DOWN);
              nexa::sim::typeText("\n");
              nexa::sim::pumpMessages();
            }),
            ok);
  EXPECT_EQ(log, (Log{"enter 13", "command 25"}));
  EXPECT_EQ(std::string(form->nameField->text()), "Ann");
  EXPECT_EQ(form->statusList->selection(), 2);
}

// ---- Radio groups ----

TEST_P(AddForm, TheArrowsGoRoundARadioGroup)
{
  run([&] {
    clickInto(high);
    struct Step {
      ULONG vk;
      unsigned long focus, checked;
    } steps[] = {
        {VK_DOWN, low, low}, {VK_UP, high, high}, {VK_RIGHT, low, low},
        {VK_LEFT, high, high}, {VK_UP, normal, normal},
    };
    for (const Step& step : steps) {
      press(step.vk);
      EXPECT_TRUE(form->holdsFocus(step.focus)) << step.focus;
      for (unsigned long button : {low, normal, high})
        EXPECT_EQ(form->checked(button), button == step.checked) << button;
    }
    // A group whose buttons the cursor does not choose: the focus goes
    // round, the choice stays.
    clickInto(sea);
    press(VK_DOWN);
    EXPECT_TRUE(form->holdsFocus(air));
    EXPECT_TRUE(form->checked(sea));
    EXPECT_FALSE(form->checked(air));
    press(VK_UP);
    EXPECT_TRUE(form->holdsFocus(sea));
    EXPECT_TRUE(form->checked(sea));
  });
}

// ---- Letters in a list ----

TEST_P(AddForm, LettersTypedInARowFindTheItemThatBeginsWithThem)
{
  const ULONG pause = LISTBOX_TYPEAHEAD_PAUSE;
  run([&] {
    clickInto(fruit);
    struct Step {
      const char* letters;
      ULONG pauseBefore;
      const char* found;
    } steps[] = {
        {"me", pause, "Melon"},     // typed ahead
        {"m", pause, "Mango"},      // then one by one
        {"e", pause - 1, "Melon"},  // a little less than the pause: still the same search
        {"e", pause, "Elder"},      // the pause: a new search
        {"cz", pause, "Cherry"},    // a letter that finds nothing moves nothing
    };
    for (const Step& step : steps) {
      nexa::sim::passTime(step.pauseBefore);
      type(step.letters);
      EXPECT_EQ(std::string(form->fruitList->itemText(form->fruitList->selection())), step.found) << step.letters;
    }
    EXPECT_TRUE(form->holdsFocus(fruit));
  });
  EXPECT_EQ(log, Log{}) << "no letter reached a button";
}

// ---- The clipboard keys ----

TEST_P(AddForm, CtrlCXAndVWorkInTheTextFieldsAfterTheProgramsAccelerators)
{
  run([&] {
    type("Ann Lee");
    press(VK_HOME);
    press(VK_END, KC_SHIFT);
    withCtrl("c");
    EXPECT_EQ(nexa::sim::clipboardText(), std::optional<std::string>("Ann Lee")) << "Ctrl+C copies";
    EXPECT_EQ(std::string(form->nameField->text()), "Ann Lee");
    withCtrl("x");
    EXPECT_EQ(std::string(form->nameField->text()), "") << "Ctrl+X cuts";
    withCtrl("vv");
    EXPECT_EQ(std::string(form->nameField->text()), "Ann LeeAnn Lee") << "Ctrl+V pastes";
    EXPECT_TRUE(form->holdsFocus(name));

    clickInto(notes);
    type("Call ");
    withCtrl("V");
    EXPECT_EQ(std::string(form->notesEdit->text()), "Call Ann Lee") << "in the multi-line edit too, Shift or not";
    nexa::sim::putClipboardText("today");
    press(VK_LEFT, KC_SHIFT | KC_CTRL);
    withCtrl("c");
    EXPECT_EQ(nexa::sim::clipboardText(), std::optional<std::string>("Lee"));
    withCtrl("x");
    EXPECT_EQ(std::string(form->notesEdit->text()), "Call Ann ");
    EXPECT_TRUE(form->holdsFocus(notes));
    EXPECT_EQ(log, Log{}) << "no key reached a button";

    // A program that makes Ctrl+C a command of its own gets it; the field
    // copies nothing.
    IAccelerator accelerator(IResourceId(copyAccelerators), &form->frame());
    press(VK_HOME, KC_SHIFT);
    withCtrl("c");
    EXPECT_EQ(nexa::sim::clipboardText(), std::optional<std::string>("Lee"));
    EXPECT_EQ(log, Log{"command 801"});
  });
}

}  // namespace
