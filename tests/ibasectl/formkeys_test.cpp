// A settings form at the keyboard, as a person works it: one table of key
// sequences walked through a dialog loaded from a resource script and
// through the same form made in code on a canvas that is a frame's client,
// each shown modally. After each step the table says where the focus is and
// what else the person sees: the texts, the check states, the list's and the
// spin buttons' values, the notebook's page, the command that arrived and
// which push button shows the default emphasis.
#include "ctlfix.hpp"
#include "formfix.hpp"

#include <icanvas.hpp>
#include <icheckbx.hpp>
#include <icmdevt.hpp>
#include <icmdhdr.hpp>
#include <icombobx.hpp>
#include <ientryfd.hpp>
#include <iframe.hpp>
#include <igroupbx.hpp>
#include <ilistbox.hpp>
#include <inotebk.hpp>
#include <ipushbut.hpp>
#include <iradiobt.hpp>
#include <ispinbt.hpp>
#include <isetcanv.hpp>
#include <istattxt.hpp>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace ctlfix;
using formfix::findInside;
using formfix::runScript;
using formfix::Script;

namespace {

// The dialog template (resources_test.rc) and the ids of its windows; the
// form made in code has the same.
constexpr unsigned long settingsDialog = 60;
enum Id : unsigned long {
  nameLabel = 10, name, placeLabel, place, fruit, size, count, offset, wrap, express,
  colours, red, green, blue, book, ok, cancel,
  firstPageBox = 41,  // a check box on each page: 41, 42 ("~Second"), 43
};
const char* const fruits[] = {"Apple", "Banana", "Cherry", "Grape"};
const char* const sizes[] = {"Small", "Medium", "Large"};
std::string textOf(HWND hwnd)
{
  char text[100] = {};
  WinQueryWindowText(hwnd, sizeof text, text);
  return text;
}

// One form, however it was made: its frame, the library objects a program
// keeps of it and its windows by id.
class Form {
public:
  virtual ~Form() noexcept(false) = default;
  virtual IFrameWindow& frame() const = 0;
  // Whether a label's mnemonic leads to the item after it: in a dialog of
  // the window system, not on a canvas, which passes static texts over.
  virtual bool labelsLead() const = 0;

  HWND item(unsigned long id) const { return findInside(frame().handle(), id); }
  // The text the control shows: a spin button's is its field's, the child
  // with its own id.
  std::string shownText(unsigned long id) const
  {
    const HWND control = item(id);
    const HWND field = findInside(control, id);
    return textOf(field ? field : control);
  }
  bool holdsFocus(unsigned long id) const { return formfix::holdsFocus(item(id)); }
  bool checked(unsigned long id) const { return WinSendMsg(item(id), BM_QUERYCHECK, 0, 0) == 1; }
  // A field's selection (first, after last); equal ends are the cursor.
  using Selection = std::pair<ULONG, ULONG>;
  Selection selection(unsigned long id) const
  {
    const MRESULT reply = WinSendMsg(item(id), EM_QUERYSEL, 0, 0);
    return {static_cast<ULONG>(reply & 0xFFFFu), static_cast<ULONG>((reply >> 16) & 0xFFFFu)};
  }
  // Which push button shows the default emphasis, as drawn: its border two
  // pixels wide rather than one.
  bool showsDefault(unsigned long id) const
  {
    const nexa::sim::Image image = shown(item(id));
    return image.width > 2 && image.at(1, image.height / 2) == image.at(0, image.height / 2);
  }

  IListBox* list = nullptr;
  IComboBox* combo = nullptr;
  ISpinButton* counter = nullptr;
  ISpinButton* offsetter = nullptr;
  INotebook* notebook = nullptr;
  std::vector<IPageHandle> pages;

protected:
  // What a program sets up in either form: the items, the ranges, the
  // choice of Blue and three pages, each a canvas with a check box.
  void fill(IRadioButton& blueButton)
  {
    for (const char* text : fruits)
      list->addAsLast(text);
    for (const char* text : sizes)
      combo->addAsLast(text);
    combo->select(0);
    counter->setRange(IRange(1, 10));
    counter->setCurrent(5);
    offsetter->setRange(IRange(-5, 5));
    offsetter->setCurrent(0);
    blueButton.select();
    const char* const boxes[] = {"First", "~Second", "Third"};
    for (unsigned long n = 0; n < 3; ++n) {
      auto page = std::make_unique<ICanvas>(31 + n, notebook, notebook, IRectangle(0, 0, 150, 150));
      auto box = std::make_unique<ICheckBox>(firstPageBox + n, page.get(), page.get(), IRectangle(10, 100, 130, 120),
                                             ICheckBox::defaultStyle() | IControl::tabStop | IControl::group);
      box->setText(boxes[n]);
      const std::string tab = "Page " + std::to_string(n + 1);
      pages.push_back(notebook->addLastPage(INotebook::PageSettings(tab.c_str(), nullptr,
                                                                   INotebook::PageSettings::autoPageSize),
                                            page.get()));
      kept.push_back(std::move(page));
      kept.push_back(std::move(box));
    }
  }

  // The objects go last first: a page before its notebook.
  void release()
  {
    while (!kept.empty())
      kept.pop_back();
  }

  std::vector<std::unique_ptr<IWindow>> kept;
};

// The form as the dialog template makes it; the program adopts the controls
// it works with by id, as the dialog example does.
class DialogForm : public Form {
public:
  explicit DialogForm(IWindow& owner) : dialog(IResourceId(settingsDialog), nullptr, &owner)
  {
    auto adopt = [this](auto made) {
      auto* raw = made.get();
      kept.push_back(std::move(made));
      return raw;
    };
    list = adopt(std::make_unique<IListBox>(fruit, &dialog));
    combo = adopt(std::make_unique<IComboBox>(size, &dialog));
    counter = adopt(std::make_unique<ISpinButton>(count, &dialog));
    offsetter = adopt(std::make_unique<ISpinButton>(offset, &dialog));
    notebook = adopt(std::make_unique<INotebook>(book, &dialog));
    fill(*adopt(std::make_unique<IRadioButton>(blue, &dialog)));
  }
  ~DialogForm() override { release(); }
  IFrameWindow& frame() const override { return dialog; }
  bool labelsLead() const override { return true; }

private:
  mutable IFrameWindow dialog;
};

// The same form made in code: the controls on a canvas that is the frame's
// client, in the template's order and places.
class CanvasForm : public Form {
public:
  explicit CanvasForm(IWindow& owner)
      : client(settingsDialog + 1, owner, "Settings")
  {
    const auto tab = IControl::tabStop | IControl::group;
    label(nameLabel, "~Name:", IRectangle(10, 275, 70, 295));
    add<IEntryField>(name, IRectangle(75, 275, 225, 295), IEntryField::defaultStyle() | tab);
    label(placeLabel, "~Place:", IRectangle(10, 250, 70, 270));
    add<IEntryField>(place, IRectangle(75, 250, 225, 270), IEntryField::defaultStyle() | tab);
    list = add<IListBox>(fruit, IRectangle(10, 150, 110, 240),
                         IListBox::defaultStyle() | IListBox::extendedSelect | tab);
    combo = add<IComboBox>(size, IRectangle(120, 215, 225, 240),
                           (IComboBox::defaultStyle() & ~IComboBox::simpleType) | IComboBox::dropDownListType | tab);
    counter = add<ISpinButton>(count, IRectangle(120, 185, 180, 207),
                               ISpinButton::defaultStyle() | ISpinButton::numericOnly | tab);
    offsetter = add<ISpinButton>(offset, IRectangle(120, 155, 180, 177),
                                 ISpinButton::defaultStyle() | ISpinButton::numericOnly | tab);
    add<ICheckBox>(wrap, IRectangle(10, 120, 110, 140), ICheckBox::defaultStyle() | tab)->setText("~Wrap");
    add<ICheckBox>(express, IRectangle(10, 95, 110, 115), ICheckBox::defaultStyle() | tab)->setText("Express");
    add<IGroupBox>(colours, IRectangle(120, 30, 225, 145), IGroupBox::defaultStyle())->setText("Colour");
    add<IRadioButton>(red, IRectangle(130, 105, 210, 125), IRadioButton::defaultStyle() | tab)->setText("~Red");
    add<IRadioButton>(green, IRectangle(130, 80, 210, 100), IRadioButton::defaultStyle())->setText("~Green");
    IRadioButton* blueButton = add<IRadioButton>(blue, IRectangle(130, 55, 210, 75), IRadioButton::defaultStyle());
    blueButton->setText("~Blue");
    notebook = add<INotebook>(book, IRectangle(235, 50, 430, 280), INotebook::defaultStyle() | tab);
    add<IPushButton>(ok, IRectangle(260, 5, 335, 30), IPushButton::defaultStyle() | IPushButton::defaultButton | tab)
        ->setText("OK");
    add<IPushButton>(cancel, IRectangle(345, 5, 420, 30), IPushButton::defaultStyle() | IControl::tabStop)
        ->setText("Cancel");
    fill(*blueButton);
  }
  ~CanvasForm() override { release(); }
  IFrameWindow& frame() const override { return client.window; }
  bool labelsLead() const override { return false; }

private:
  template <class Control, class StyleType>
  Control* add(unsigned long id, const IRectangle& place, const StyleType& style)
  {
    auto made = std::make_unique<Control>(id, &client.canvas, &client.canvas, place, style);
    Control* raw = made.get();
    kept.push_back(std::move(made));
    return raw;
  }
  void label(unsigned long id, const char* text, const IRectangle& place)
  {
    add<IStaticText>(id, place, IStaticText::defaultStyle() | IStaticText::mnemonic)->setText(text);
  }

  formfix::CanvasFrame client;
};

// The commands that reach the frame; DID_CANCEL ends the modal showing.
class Commands : public ICommandHandler {
public:
  std::vector<unsigned long> seen;

protected:
  Boolean command(ICommandEvent& event) override
  {
    seen.push_back(event.commandId());
    if (event.commandId() == DID_CANCEL)
      static_cast<IFrameWindow*>(event.window())->dismiss(DID_CANCEL);
    return true;
  }
};

// What the person does in one step: a key (with Shift, Ctrl or Alt) or a
// text typed on the keyboard.
struct Keys {
  ULONG vk = 0, ch = 0, shift = 0;
  const char* text = nullptr;
  unsigned long clickAtEnd = 0;  // a click near the right end of this control instead
};
Keys typed(const char* text) { return {0, 0, 0, text}; }
Keys clickEnd(unsigned long id) { return {0, 0, 0, nullptr, id}; }
Keys key(ULONG vk, ULONG shift = 0) { return {vk, 0, shift}; }
Keys alt(char letter) { return {0, static_cast<unsigned char>(letter), KC_ALT}; }
const Keys tab = key(VK_TAB), backTab = key(VK_BACKTAB, KC_SHIFT), space = typed(" "),
           enter = typed("\n");

struct Step {
  std::vector<Keys> keys;
  unsigned long focus;                    // the control that has the focus after them; 0: none checked
  std::function<void(Form&)> sees;        // what else the person sees, if anything
  const char* what;
};

long topPageIndex(const Form& f)
{
  for (size_t i = 0; i < f.pages.size(); ++i)
    if (f.notebook->topPage() == f.pages[i])
      return static_cast<long>(i);
  return -1;
}

unsigned long lastCommand(const Commands& commands)
{
  return commands.seen.empty() ? 0 : commands.seen.back();
}

class FormKeys : public evtfix::EventTest {
protected:
  void SetUp() override
  {
    evtfix::EventTest::SetUp();
    owner = std::make_unique<IFrameWindow>(IResourceId(62), nullptr, nullptr, IRectangle(0, 0, 100, 100),
                                           IFrameWindow::titleBar, "Owner");
  }
  void TearDown() override
  {
    owner.reset();
    evtfix::EventTest::TearDown();
  }

  // The whole table, inside the form's modal loop; the last step's Esc ends
  // it. The keys of a step go one by one, or all typed ahead of the form.
  void walk(Form& form, std::vector<Step> (*tableOf)(const Commands&) = table, bool typedAhead = false)
  {
    Commands commands;
    commands.handleEventsFor(&form.frame());
    const std::vector<Step> steps = tableOf(commands);
    size_t done = 0;
    Script script([&] {
      nexa::sim::pumpMessages();
      for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(done + 1) + ": " + step.what);
        for (const Keys& keys : step.keys) {
          if (keys.clickAtEnd) {
            const HWND control = form.item(keys.clickAtEnd);
            SWP place{};
            WinQueryWindowPos(control, &place);
            nexa::sim::click(nexa::sim::screenPoint(control, POINTL{place.cx - 4, place.cy / 2}));
          } else if (keys.text) {
            nexa::sim::typeText(keys.text);
          } else {
            nexa::sim::pressKey(keys.vk, keys.ch, 0, keys.shift);
          }
          if (!typedAhead)
            nexa::sim::pumpMessages();
        }
        nexa::sim::pumpMessages();
        ++done;
        if (step.focus) {
          EXPECT_TRUE(form.holdsFocus(step.focus)) << "the focus";
        }
        if (step.sees)
          step.sees(form);
        if (::testing::Test::HasFailure())
          break;  // later steps start from a place the table does not describe
      }
      if (std::find(commands.seen.begin(), commands.seen.end(), DID_CANCEL) == commands.seen.end())
        form.frame().dismiss(0);  // Esc did not cancel: the loop must end all the same
    });
    script.handleEventsFor(&form.frame());
    form.frame().postEvent(runScript);
    EXPECT_EQ(form.frame().showModally(), DID_CANCEL) << "Esc cancels the form";
    EXPECT_EQ(done, steps.size());
    script.stopHandlingEventsFor(&form.frame());
    commands.stopHandlingEventsFor(&form.frame());
  }

  static std::vector<Step> table(const Commands& commands)
  {
    const auto text = [](unsigned long id, const char* want) {
      return [id, want](Form& f) { EXPECT_EQ(f.shownText(id), want) << "the text of " << id; };
    };
    const auto fruitSelected = [](long index) {
      return [index](Form& f) {
        EXPECT_EQ(f.list->selection(), index);
        EXPECT_FALSE(f.checked(green)) << "the letter goes no further";
      };
    };
    const auto chosen = [](unsigned long on, unsigned long off) {
      return [on, off](Form& f) {
        EXPECT_TRUE(f.checked(on)) << on;
        EXPECT_FALSE(f.checked(off)) << off;
      };
    };
    const auto page = [](long index) {
      return [index](Form& f) {
        EXPECT_EQ(topPageIndex(f), index);
        EXPECT_FALSE(f.checked(firstPageBox + 1)) << "the hidden page's mnemonic is no one's";
      };
    };
    const auto pressed = [&commands](unsigned long id, unsigned long emphasised, unsigned long plain) {
      return [&commands, id, emphasised, plain](Form& f) {
        if (id) {
          EXPECT_EQ(lastCommand(commands), id);
        }
        EXPECT_TRUE(f.showsDefault(emphasised)) << emphasised << " shows the default emphasis";
        EXPECT_FALSE(f.showsDefault(plain)) << plain << " shows none";
      };
    };
    return {
        {{}, name, nullptr, "the form opens on its first tab item"},
        {{typed("Ann")}, name, text(name, "Ann"), "typing"},
        {{tab}, place, nullptr, "Tab"},
        {{tab}, fruit, nullptr, "Tab into the list"},
        {{typed("g")}, fruit, fruitSelected(3), "a letter finds Grape, not the radio button Green"},
        {{typed("C")}, fruit, fruitSelected(2), "in either case"},
        {{tab}, size, nullptr, "Tab into the closed combo box"},
        {{typed("l")}, size, text(size, "Large"), "a letter finds Large"},
        {{tab}, count, nullptr, "Tab into a spin button"},
        {{typed("ab")}, count, text(count, "5"), "a numeric field takes no letters"},
        {{key(VK_END), typed("\b25")}, count, text(count, "25"), "a number beyond the upper limit"},
        {{tab}, offset,
         [](Form& f) {
           EXPECT_EQ(f.shownText(count), "10");
           EXPECT_EQ(f.counter->value(), 10) << "what it shows is its value";
         },
         "leaving the field takes the limit"},
        {{key(VK_END), typed("\b-3")}, offset, nullptr, "a minus sign, the lower limit being below 0"},
        {{tab}, wrap, [](Form& f) { EXPECT_EQ(f.offsetter->value(), -3); }, "leaving it takes what was typed"},
        {{space}, wrap, [](Form& f) { EXPECT_TRUE(f.checked(wrap)); }, "Space ticks a check box"},
        {{tab}, express, nullptr, "Tab"},
        {{space}, express, [](Form& f) { EXPECT_TRUE(f.checked(express)); }, "and one without a mnemonic"},
        {{tab}, blue, chosen(blue, red), "Tab into the radio group lands on the choice and keeps it"},
        {{tab}, book, nullptr, "Tab onto the notebook's tabs"},
        {{backTab}, blue, chosen(blue, red), "Shift+Tab into the group keeps the choice too"},
        {{key(VK_UP)}, green, chosen(green, blue), "an arrow chooses within the group"},
        {{tab}, book, page(0), "Tab onto the tabs"},
        {{key(VK_RIGHT)}, book, page(1), "an arrow moves to the next tab"},
        {{key(VK_PAGEDOWN, KC_ALT)}, book, page(2), "Alt+PageDown turns the page"},
        {{key(VK_PAGEUP, KC_ALT)}, book, page(1), "Alt+PageUp turns it back"},
        {{key(VK_LEFT)}, book, page(0), "the arrow back"},
        {{alt('s')}, book, page(0), "a mnemonic on a hidden page"},
        {{tab}, firstPageBox, nullptr, "Tab from the tabs goes into the page"},
        {{tab}, firstPageBox, nullptr, "round the page's one item: Tab stays inside the page"},
        {{key(VK_PAGEDOWN, KC_ALT)}, book, page(1), "Alt+PageDown from inside the page brings the focus to the tabs"},
        {{backTab, backTab, backTab, backTab, backTab, backTab, backTab, backTab, backTab}, name, nullptr,
         "Shift+Tab back through the form"},
        {{backTab}, cancel, pressed(0, cancel, ok), "round to the last item"},
        {{backTab}, ok, nullptr, "and back onto OK"},
        {{tab}, cancel, pressed(0, cancel, ok), "the focused push button shows the emphasis"},
        {{enter}, cancel, pressed(cancel, cancel, ok), "Enter presses the focused push button"},
        {{tab}, name, pressed(cancel, ok, cancel), "Tab wraps; the default comes back"},
        {{backTab}, cancel, nullptr, "Shift+Tab wraps back"},
        {{alt('w')}, wrap, [](Form& f) { EXPECT_FALSE(f.checked(wrap)); }, "Alt and a mnemonic click its item"},
        {{enter}, wrap, pressed(ok, ok, cancel), "Enter presses the default push button"},
        {{key(VK_ESC)}, 0, [&commands](Form&) { EXPECT_EQ(lastCommand(commands), DID_CANCEL); },
         "Esc cancels"},
    };
  }

  std::unique_ptr<IFrameWindow> owner;
};

TEST_F(FormKeys, ADialogLoadedFromAResourceScript)
{
  DialogForm form(*owner);
  walk(form);
}

TEST_F(FormKeys, AFormOnACanvasThatIsAFramesClient)
{
  CanvasForm form(*owner);
  walk(form);
}

// The fields of the form as a person types into them: the focus the
// keyboard gives a field selects its text, a click does not; Left and Right
// with a selection start from its ends; a label's mnemonic leads to its
// field in a dialog, and leaves the focus alone on a canvas.
std::vector<Step> fieldTable(const Commands&)
{
  using Selection = Form::Selection;
  const auto text = [](unsigned long id, const char* want) {
    return [id, want](Form& f) { EXPECT_EQ(f.shownText(id), want) << "the text of " << id; };
  };
  const auto selected = [](unsigned long id, const char* want) {
    return [id, want](Form& f) {
      EXPECT_EQ(f.shownText(id), want);
      EXPECT_EQ(f.selection(id), (Selection{0, static_cast<ULONG>(std::string(want).size())}))
          << "its whole text selected";
    };
  };
  const auto cursorAt = [](unsigned long id, ULONG at) {
    return [id, at](Form& f) { EXPECT_EQ(f.selection(id), (Selection{at, at})) << "nothing selected"; };
  };
  return {
      {{}, name, selected(name, "Ann"), "the form's first focus selects the field's text"},
      {{typed("Bea")}, name, text(name, "Bea"), "what is typed replaces it"},
      {{tab}, place, selected(place, "Rome"), "Tab into a field selects its text"},
      {{key(VK_LEFT), typed("(")}, place, text(place, "(Rome"), "Left with a selection: the cursor at its start"},
      {{backTab}, name, selected(name, "Bea"), "Shift+Tab into a field selects its text"},
      {{key(VK_RIGHT), typed("t")}, name, text(name, "Beat"), "Right with a selection: the cursor at its end"},
      {{key(VK_HOME), key(VK_RIGHT, KC_SHIFT), key(VK_RIGHT, KC_SHIFT)}, name,
       [](Form& f) { EXPECT_EQ(f.selection(name), (Selection{0, 2})); }, "Shift+Right still selects on"},
      {{key(VK_RIGHT), typed("-")}, name, text(name, "Be-at"), "and Right leaves the selection at its end"},
      {{clickEnd(place)}, place, cursorAt(place, 5), "a click into a field places the cursor, selecting nothing"},
      {{typed(")")}, place, text(place, "(Rome)"), "typing goes in there"},
      {{alt('n')}, 0,
       [](Form& f) {
         if (f.labelsLead()) {
           EXPECT_TRUE(f.holdsFocus(name)) << "the field after the label";
           EXPECT_EQ(f.selection(name), (Selection{0, 5})) << "its text selected";
         } else {
           EXPECT_TRUE(f.holdsFocus(place)) << "a canvas passes labels over";
           EXPECT_EQ(f.selection(place), (Selection{6, 6}));
         }
       },
       "a label's mnemonic"},
      {{typed("Cy")}, 0,
       [](Form& f) {
         EXPECT_EQ(f.shownText(name), f.labelsLead() ? "Cy" : "Be-at");
         EXPECT_EQ(f.shownText(place), f.labelsLead() ? "(Rome)" : "(Rome)Cy");
       },
       "typing after it"},
      {{key(VK_ESC)}, 0, nullptr, "Esc cancels"},
  };
}

class FormFields : public FormKeys {
protected:
  // The field table through a new form of the kind whose fields hold "Ann"
  // and "Rome", key by key and typed ahead.
  template <class FormType>
  void walkFields()
  {
    for (bool typedAhead : {false, true}) {
      SCOPED_TRACE(typedAhead ? "typed ahead" : "key by key");
      FormType form(*owner);
      WinSetWindowText(form.item(name), "Ann");
      WinSetWindowText(form.item(place), "Rome");
      walk(form, fieldTable, typedAhead);
    }
  }
};

TEST_F(FormFields, OfADialogLoadedFromAResourceScript)
{
  walkFields<DialogForm>();
}

TEST_F(FormFields, OfAFormOnACanvas)
{
  walkFields<CanvasForm>();
}

// A notebook's pages at the keyboard: a page made from a dialog template
// and a canvas page, whose first items lie in a set canvas of their own.
// Tab from the tabs goes into the page and on through its items, round
// inside the page; Alt+PageDown turns the page and brings the focus back to
// the tabs.
class NotebookPages : public FormKeys {
protected:
  enum PageId : unsigned long { before = 1, book, after, bold = 71, colour, small = 81, large, shadow };

  struct Book {
    static unsigned long tabItem() { return IControl::tabStop | IControl::group; }
    explicit Book(IWindow& owner)
        : frame(IResourceId(63), nullptr, &owner, IRectangle(20, 20, 420, 320),
                IFrameWindow::titleBar | IFrameWindow::dialogBorder | IFrameWindow::dialogBackground, "Pages"),
          canvas(FID_CLIENT, &frame, &frame, IRectangle(0, 0, 394, 274)),
          first(before, &canvas, &canvas, IRectangle(5, 5, 80, 30), IPushButton::defaultStyle() | tabItem()),
          notebook(book, &canvas, &canvas, IRectangle(5, 40, 385, 265), INotebook::defaultStyle() | tabItem()),
          last(after, &canvas, &canvas, IRectangle(90, 5, 165, 30), IPushButton::defaultStyle() | tabItem()),
          dialogPage(IResourceId(64), &notebook, &notebook),
          canvasPage(90, &notebook, &notebook, IRectangle(0, 0, 200, 150)),
          sizes(91, &canvasPage, &canvasPage, IRectangle(10, 60, 190, 90)),
          smallBox(small, &sizes, &sizes, IRectangle(0, 0, 70, 20), ICheckBox::defaultStyle() | tabItem()),
          largeBox(large, &sizes, &sizes, IRectangle(0, 0, 70, 20), ICheckBox::defaultStyle() | tabItem()),
          shadowBox(shadow, &canvasPage, &canvasPage, IRectangle(10, 20, 120, 40), ICheckBox::defaultStyle() | tabItem())
    {
      frame.setClient(&canvas);
      first.setText("Before");
      last.setText("After");
      smallBox.setText("Small");
      largeBox.setText("Large");
      shadowBox.setText("Shadow");
      using Settings = INotebook::PageSettings;
      notebook.addLastPage(Settings("Dialog", nullptr, Settings::autoPageSize), &dialogPage);
      notebook.addLastPage(Settings("Canvas", nullptr, Settings::autoPageSize), &canvasPage);
      frame.show();
      first.setFocus();
      nexa::sim::pumpMessages();
    }
    HWND item(unsigned long id) const { return findInside(frame.handle(), id); }
    unsigned long focused() const { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }
    bool checked(unsigned long id) const { return WinSendMsg(item(id), BM_QUERYCHECK, 0, 0) == 1; }

    IFrameWindow frame;
    ICanvas canvas;
    IPushButton first;
    INotebook notebook;
    IPushButton last;
    IFrameWindow dialogPage;
    ICanvas canvasPage;
    ISetCanvas sizes;
    ICheckBox smallBox, largeBox, shadowBox;
  };

  struct PageStep {
    Keys keys;
    unsigned long focus;
    const char* what;
  };
  static std::vector<PageStep> steps()
  {
    return {
        {tab, book, "Tab onto the tabs"},
        {tab, bold, "Tab from the tabs: the dialog page's first item"},
        {space, bold, "Space ticks it"},
        {tab, colour, "on through the page's items"},
        {typed("red"), colour, "typing"},
        {tab, bold, "round inside the page"},
        {key(VK_PAGEDOWN, KC_ALT), book, "Alt+PageDown turns the page; the focus on the tabs"},
        {tab, small, "Tab from the tabs: the canvas page's first item, in its set canvas"},
        {tab, large, "on"},
        {tab, shadow, "out of the set canvas to the page's next item"},
        {space, shadow, "Space ticks it"},
        {tab, small, "round inside the page"},
        {backTab, shadow, "Shift+Tab round inside the page"},
    };
  }
  static void press(const Keys& keys)
  {
    if (keys.text)
      nexa::sim::typeText(keys.text);
    else
      nexa::sim::pressKey(keys.vk, keys.ch, 0, keys.shift);
  }
  static void expectEnd(const Book& b)
  {
    EXPECT_TRUE(b.checked(bold));
    EXPECT_EQ(textOf(b.item(colour)), "red");
    EXPECT_TRUE(b.checked(shadow));
    EXPECT_FALSE(b.checked(small));
    EXPECT_EQ(b.focused(), shadow);
  }
};

TEST_F(NotebookPages, TabLeadsIntoThePageAndRoundItsItemsKeyByKey)
{
  Book b(*owner);
  for (const PageStep& step : steps()) {
    press(step.keys);
    nexa::sim::pumpMessages();
    EXPECT_EQ(b.focused(), step.focus) << step.what;
  }
  expectEnd(b);
}

TEST_F(NotebookPages, TabLeadsIntoThePageAndRoundItsItemsTypedAhead)
{
  Book b(*owner);
  for (const PageStep& step : steps())
    press(step.keys);
  nexa::sim::pumpMessages();
  expectEnd(b);
}

// The label "~Name:" shows "Name:" with its N underlined: beside the same
// text drawn without a mnemonic, it differs in one row of pixels, under the
// N alone, in the ink of the text. In a dialog the window system draws it,
// on a canvas the static text's own painter.
TEST_F(FormKeys, ALabelShowsItsMnemonicUnderlinedWithoutTheTilde)
{
  DialogForm dialog(*owner);
  CanvasForm canvas(*owner);
  for (Form* form : std::initializer_list<Form*>{&dialog, &canvas}) {
    SCOPED_TRACE(form->labelsLead() ? "dialog" : "canvas");
    form->frame().show();
    const HWND label = form->item(nameLabel);
    SWP place{};
    WinQueryWindowPos(label, &place);
    const nexa::sim::Image underlined = shown(label);
    // In its place, the same text without the mnemonic, of the same kind.
    WinShowWindow(label, FALSE);
    const HWND plain = WinCreateWindow(WinQueryWindow(label, QW_PARENT), WC_STATIC, "Name:",
                                       (WinQueryWindowULong(label, QWL_STYLE) & ~DT_MNEMONIC) | WS_VISIBLE,
                                       place.x, place.y, place.cx, place.cy, 0, HWND_TOP, 99, nullptr, nullptr);
    ASSERT_NE(plain, 0u);
    const nexa::sim::Image reference = shown(plain);
    ASSERT_EQ(underlined.width, reference.width);
    // The N: the first character's cell, from the left edge (the text is
    // aligned left).
    std::array<LONG, 256> widths{};
    const HPS space = WinGetPS(plain);
    GpiQueryWidthTable(space, 0, 256, widths.data());
    WinReleasePS(space);
    const ULONG first = 0, past = static_cast<ULONG>(widths['N']);
    ASSERT_GT(past, 2u);
    std::vector<ULONG> rows;
    ULONG ink = 0;
    long differing = 0;
    for (ULONG y = 0; y < reference.height; ++y)
      for (ULONG x = 0; x < reference.width; ++x)
        if (underlined.at(x, y) != reference.at(x, y)) {
          ++differing;
          ink = underlined.at(x, y);
          EXPECT_GE(x, first) << "under the N only";
          EXPECT_LT(x, past) << "under the N only";
          if (std::find(rows.begin(), rows.end(), y) == rows.end())
            rows.push_back(y);
        }
    EXPECT_EQ(rows.size(), 1u) << "one line of pixels: the underline, and no tilde shifting the text";
    EXPECT_GE(differing, static_cast<long>(past - first) - 1) << "the whole width of the N";
    bool inkOfText = false;
    for (ULONG y = 0; y < reference.height; ++y)
      for (ULONG x = first; x < past; ++x)
        inkOfText |= reference.at(x, y) == ink;
    EXPECT_TRUE(inkOfText) << "drawn in the N's colour";
    WinDestroyWindow(plain);
    WinShowWindow(label, TRUE);
  }
}

}  // namespace
