// In-place editing: opening and ending edits of an object's text, details
// data, headings and the title under the scripted user; what the edit
// handler writes back; what the container refuses; keys and help while an
// edit is open; the close-time clean-up of an open edit.
#include "cnrfix.hpp"
#include "hdrfix.hpp"

#include <icnrcol.hpp>
#include <icnrehdr.hpp>
#include <icnrhdr.hpp>
#include <ientryfd.hpp>
#include <ihelpwin.hpp>
#include <ikeyevt.hpp>
#include <imle.hpp>

#include <nexa/win.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

using namespace cnrfix;

namespace {

// An object with a details text held as an IString and one held as a plain
// buffer from std::malloc.
class Part : public ICnrObj {
public:
  Part(const char* text, const char* nameText, const char* noteText)
      : ICnrObj(IString(text), IPointerHandle()), name(nameText), note(static_cast<char*>(std::malloc(32)))
  {
    std::strcpy(note, noteText);
  }
  ~Part() override { std::free(note); }
  IString name;
  char* note;

  long offsetOf(const void* member) const
  {
    return static_cast<const char*>(member) - reinterpret_cast<const char*>(static_cast<const ICnrObj*>(this));
  }
};

// One editing notification as the handler saw it.
struct Seen {
  unsigned long code;
  unsigned long area;
  unsigned long textLength;
  std::string text;  // the edit window's text (reallocation) or the new text (end)
  ICnrObj* object;
  IContainerColumn* column;
};

unsigned long areaOf(const ICnrEditEvent& event)
{
  if (event.isLeftColumnHeading())
    return CNRID_LEFTHEADING;
  if (event.isRightColumnHeading())
    return CNRID_RIGHTHEADING;
  if (event.isContainerTitle())
    return CNRID_TITLE;
  if (event.isLeftDetailsData())
    return CNRID_LEFTDETAILS;
  if (event.isRightDetailsData())
    return CNRID_RIGHTDETAILS;
  return 0;
}

class RecordingEditHandler : public ICnrEditHandler {
public:
  using ICnrEditHandler::ICnrEditHandler;
  std::vector<Seen> seen;

protected:
  Boolean beginEdit(ICnrBeginEditEvent& event) override
  {
    seen.push_back({CN_BEGINEDIT, areaOf(event), event.textLength(), "", event.object(), event.column()});
    return ICnrEditHandler::beginEdit(event);
  }
  Boolean reallocateText(ICnrReallocStringEvent& event) override
  {
    seen.push_back({CN_REALLOCTEXT, areaOf(event), event.textLength(), std::string(event.editWindowText()),
                    event.object(), event.column()});
    return ICnrEditHandler::reallocateText(event);
  }
  Boolean endEdit(ICnrEndEditEvent& event) override
  {
    seen.push_back({CN_ENDEDIT, areaOf(event), event.textLength(), std::string(event.newText()), event.object(),
                    event.column()});
    return ICnrEditHandler::endEdit(event);
  }
};

class EditTest : public ContainerTest {
protected:
  void SetUp() override
  {
    ContainerTest::SetUp();
    container = &makeContainer();
    container->setDeleteColumnsOnClose(true);
    bolt = new Part("bolt", "Bolt", "steel");
    nut = new Part("nut", "Nut", "brass");
    container->addObject(bolt);
    container->addObject(nut);
    container->enableEditing(bolt);
    container->enableEditing(nut);
    handler.handleEventsFor(container);
  }
  void TearDown() override
  {
    containers.clear();  // before the handler goes
    held.reset();
    ContainerTest::TearDown();
  }
  HWND editWindow() const { return WinWindowFromID(container->handle(), CNRID_EDIT); }
  // A click of the scripted user on the container, away from any item.
  void clickElsewhere() const
  {
    nexa::sim::click(nexa::sim::screenPoint(container->handle(), POINTL{150, 30}));
    nexa::sim::pumpMessages();
  }
  // The scripted user types into the window with the focus.
  static void type(const char* text)
  {
    nexa::sim::typeText(text);
    nexa::sim::pumpMessages();
  }
  std::vector<unsigned long> codes() const
  {
    std::vector<unsigned long> out;
    for (const Seen& s : handler.seen)
      out.push_back(s.code);
    return out;
  }
  // Columns on the IString name and the plain-buffer note, both editable,
  // in the details view.
  void showColumns()
  {
    nameColumn = new IContainerColumn(bolt->offsetOf(&bolt->name));
    noteColumn = new IContainerColumn(bolt->offsetOf(&bolt->note));
    nameColumn->setHeadingText("Name").enableDataEditing().enableHeadingEditing();
    noteColumn->setHeadingText("Note").enableDataEditing().enableHeadingEditing();
    container->addColumn(nameColumn);
    container->addColumn(noteColumn);
    container->showDetailsView();
  }

  // Held by pointer: a handler's destructor may raise.
  std::unique_ptr<RecordingEditHandler> held = std::make_unique<RecordingEditHandler>();
  RecordingEditHandler& handler = *held;
  ICnrCtl* container = nullptr;
  Part* bolt = nullptr;
  Part* nut = nullptr;
  IContainerColumn* nameColumn = nullptr;
  IContainerColumn* noteColumn = nullptr;
};

TEST_F(EditTest, ObjectTextTypedAndEndedAnswersAtOnce)
{
  container->showTextView();
  container->editObject(nut);
  const HWND edit = editWindow();
  ASSERT_NE(edit, 0u);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), edit);
  ASSERT_NE(container->editWindow(), nullptr);
  EXPECT_EQ(container->editWindow()->handle(), IWindowHandle(edit));
  EXPECT_EQ(container->editObject(), nut);
  EXPECT_EQ(container->editColumn(), nullptr);

  type("Hex nut");
  clickElsewhere();

  EXPECT_EQ(nut->iconText(), "Hex nut");
  EXPECT_EQ(editWindow(), 0u) << "the edit window went";
  EXPECT_EQ(container->editWindow(), nullptr);
  EXPECT_EQ(container->editObject(), nullptr);
  EXPECT_EQ(codes(), (std::vector<unsigned long>{CN_BEGINEDIT, CN_REALLOCTEXT, CN_ENDEDIT}));
  const Seen& realloc = handler.seen[1];
  EXPECT_EQ(realloc.textLength, 7u) << "the new text's size, less its zero";
  EXPECT_EQ(realloc.text, "Hex nut");
  EXPECT_EQ(realloc.object, nut);
  EXPECT_EQ(realloc.area, 0u) << "outside the details view: the container's own id";
  EXPECT_EQ(handler.seen[2].text, "Hex nut");
  EXPECT_EQ(bolt->iconText(), "bolt");
}

TEST_F(EditTest, UnchangedTextSendsNoReallocationAndChangesNothing)
{
  container->showTextView();
  const char* before = static_cast<const char*>(ICnrObj::objectOf(nut->record())->iconText());
  const IString kept = nut->iconText();
  nexa::sim::startSpy(owner->handle());
  container->editObject(nut);
  container->closeEdit();
  const auto log = nexa::sim::stopSpy(owner->handle());

  std::vector<unsigned long> notices;
  for (const auto& m : log)
    if (m.msg == WM_CONTROL && (m.mp1 & 0xFFFFu) == container->id())
      notices.push_back((m.mp1 >> 16) & 0xFFFFu);
  EXPECT_EQ(notices, (std::vector<unsigned long>{CN_BEGINEDIT, CN_ENDEDIT}));
  EXPECT_EQ(codes(), (std::vector<unsigned long>{CN_BEGINEDIT, CN_ENDEDIT}));
  EXPECT_EQ(nut->iconText(), "nut");
  EXPECT_EQ(static_cast<const char*>(nut->iconText()), static_cast<const char*>(kept)) << "the same buffer";
  (void)before;
  EXPECT_EQ(editWindow(), 0u);
  EXPECT_EQ(container->editWindow(), nullptr);
}

TEST_F(EditTest, DetailsStringFieldAsIStringAndAsPlainBuffer)
{
  showColumns();
  struct Case {
    bool plainBuffers;
    std::function<IContainerColumn*()> column;
    std::function<std::string()> value;
  };
  const Case cases[] = {
      {false, [&] { return nameColumn; }, [&] { return std::string(bolt->name); }},
      {true, [&] { return noteColumn; }, [&] { return std::string(bolt->note); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plainBuffers ? "plain buffer" : "IString");
    RecordingEditHandler details(c.plainBuffers);
    handler.stopHandlingEventsFor(container);
    details.handleEventsFor(container);

    container->editObject(bolt, c.column());
    EXPECT_EQ(container->editColumn(), c.column());
    type("Longer than the thirty-two bytes of the note buffer");
    container->closeEdit();

    EXPECT_EQ(c.value(), "Longer than the thirty-two bytes of the note buffer");
    ASSERT_EQ(details.seen.size(), 3u);
    EXPECT_EQ(details.seen[1].area, unsigned(CNRID_LEFTDETAILS));
    EXPECT_EQ(details.seen[1].column, c.column());
    EXPECT_EQ(details.seen[1].object, bolt);
    details.stopHandlingEventsFor(container);
    handler.handleEventsFor(container);
  }
  EXPECT_EQ(std::string(nut->name), "Nut");
  EXPECT_STREQ(nut->note, "brass");
}

TEST_F(EditTest, HeadingsLeftAndRightOfTheSplit)
{
  showColumns();
  container->setDetailsViewSplit(nameColumn, 120);
  ASSERT_TRUE(container->isColumnRight(noteColumn));

  container->editColumnTitle(noteColumn);
  EXPECT_EQ(container->editColumn(), noteColumn);
  type("Remarks");
  clickElsewhere();
  EXPECT_EQ(noteColumn->headingText(), "Remarks");

  container->editColumnTitle(nameColumn);
  type("Part name");
  container->closeEdit();
  EXPECT_EQ(nameColumn->headingText(), "Part name");

  ASSERT_EQ(handler.seen.size(), 6u);
  EXPECT_EQ(handler.seen[0].area, unsigned(CNRID_RIGHTHEADING));
  EXPECT_EQ(handler.seen[0].column, noteColumn);
  EXPECT_EQ(handler.seen[3].area, unsigned(CNRID_LEFTHEADING));
  EXPECT_EQ(handler.seen[3].object, nullptr);

  // A datum right of the split.
  container->editObject(nut, noteColumn);
  container->closeEdit();
  EXPECT_EQ(handler.seen[6].area, unsigned(CNRID_RIGHTDETAILS));
}

// An edit writes its text into what it edits as it ends: taking the object
// or the column out of the container, or deleting the object, ends the
// edit first, while all of it is still there, as a click elsewhere would.
TEST_F(EditTest, TakingOutWhatIsEditedEndsTheEditFirst)
{
  showColumns();
  const auto editText = [&](ICnrObj* object) {
    container->showTextView();
    container->editObject(object);
  };
  const auto editDatum = [&](ICnrObj* object, IContainerColumn* column) {
    container->showDetailsView();
    container->editObject(object, column);
  };
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<void()> takeOut;
    std::function<std::string()> value;
  };
  const Case cases[] = {
      {"object text, object removed", [&] { editText(nut); },
       [&] { container->removeObject(nut); }, [&] { return std::string(nut->iconText()); }},
      {"object text, all removed", [&] { editText(nut); },
       [&] { container->removeAllObjects(); }, [&] { return std::string(nut->iconText()); }},
      {"details datum, object removed", [&] { editDatum(nut, nameColumn); },
       [&] { container->removeObject(nut); }, [&] { return std::string(nut->name); }},
      {"details datum, column removed", [&] { editDatum(nut, nameColumn); },
       [&] { container->removeColumn(nameColumn); }, [&] { return std::string(nut->name); }},
      {"heading, column removed",
       [&] {
         container->showDetailsView();
         container->editColumnTitle(noteColumn);
       },
       [&] { container->removeColumn(noteColumn); },
       [&] { return std::string(noteColumn->headingText()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handler.seen.clear();
    c.open();
    type(c.name);
    c.takeOut();
    EXPECT_EQ(codes(), (std::vector<unsigned long>{CN_BEGINEDIT, CN_REALLOCTEXT, CN_ENDEDIT}));
    EXPECT_EQ(c.value(), c.name) << "what was typed is kept";
    EXPECT_EQ(editWindow(), 0u);
    EXPECT_EQ(container->editWindow(), nullptr);
    // Put back as it was for the next case.
    if (!container->containsObject(nut))
      container->addObject(nut);
    if (!container->containsObject(bolt))
      container->addObject(bolt);
    for (IContainerColumn* column : {nameColumn, noteColumn}) {
      if (!column->container())
        container->addColumn(column);
    }
  }
}

// A parent taken out takes its subtree, and the edit of a child ends first.
TEST_F(EditTest, RemovingTheParentOfTheObjectEditedEndsTheEditFirst)
{
  Part* washer = new Part("washer", "Washer", "zinc");
  container->addObject(washer, bolt);
  container->enableEditing(washer);
  container->showTreeTextView();
  container->expand(bolt);
  container->editObject(washer);
  type("Spring washer");
  container->removeObject(bolt);
  EXPECT_EQ(codes(), (std::vector<unsigned long>{CN_BEGINEDIT, CN_REALLOCTEXT, CN_ENDEDIT}));
  EXPECT_EQ(washer->iconText(), "Spring washer");
  EXPECT_EQ(editWindow(), 0u);
  container->addObject(bolt);
  container->addObject(washer, bolt);  // the container deletes both as it closes
}

// The object edited is deleted: its record is freed, and the edit's end
// must not reach it afterwards.
TEST_F(EditTest, DeletingTheObjectEditedEndsTheEditBeforeItGoes)
{
  container->showTextView();
  container->editObject(nut);
  type("Gone");
  delete nut;
  EXPECT_EQ(codes(), (std::vector<unsigned long>{CN_BEGINEDIT, CN_REALLOCTEXT, CN_ENDEDIT}));
  EXPECT_EQ(handler.seen[1].object, nut) << "named while it was whole";
  EXPECT_EQ(editWindow(), 0u);
  EXPECT_EQ(container->editObject(), nullptr);
  clickElsewhere();
  container->closeEdit();
  EXPECT_EQ(codes().size(), 3u) << "nothing more once it went";
}

// A datum held in the deleted object's own class is gone before the
// object leaves its container: the edit ends without handing its text to it.
TEST_F(EditTest, DeletingTheObjectOfAnEditedDatumLeavesItsFieldsAlone)
{
  showColumns();
  handler.stopHandlingEventsFor(container);
  ICnrEditHandler plain;
  plain.handleEventsFor(container);
  container->editObject(nut, nameColumn);
  type("Gone");
  delete nut;
  EXPECT_EQ(editWindow(), 0u);
  EXPECT_EQ(container->editWindow(), nullptr);
  plain.stopHandlingEventsFor(container);
  handler.handleEventsFor(container);
}

TEST_F(EditTest, ContainerTitle)
{
  container->setTitle("Parts bin");
  container->showTitle();
  container->enableTitleEditing();
  container->editContainerTitle();
  type("Fasteners");
  clickElsewhere();
  EXPECT_EQ(container->title(), "Fasteners");
  ASSERT_EQ(handler.seen.size(), 3u);
  EXPECT_EQ(handler.seen[1].area, unsigned(CNRID_TITLE));
  EXPECT_EQ(handler.seen[1].object, nullptr);
}

// Enter ends an edit as a click elsewhere does, with no line end in what
// was typed; Esc ends it leaving the text as it was, telling the end but
// asking for no room and copying nothing. Alike for every kind of text.
TEST_F(EditTest, EnterKeepsWhatWasTypedAndEscLeavesTheTextAsItWas)
{
  showColumns();
  container->setTitle("Parts bin");
  container->showTitle();
  container->enableTitleEditing();
  const struct {
    const char* what;
    std::function<void()> open;
    std::function<std::string()> value;
  } texts[] = {
      {"an object's text",
       [&] {
         container->showTextView();
         container->editObject(nut);
       },
       [&] { return std::string(nut->iconText()); }},
      {"a details cell",
       [&] {
         container->showDetailsView();
         container->editObject(bolt, nameColumn);
       },
       [&] { return std::string(bolt->name); }},
      {"a column heading",
       [&] {
         container->showDetailsView();
         container->editColumnTitle(noteColumn);
       },
       [&] { return std::string(noteColumn->headingText()); }},
      {"the container title", [&] { container->editContainerTitle(); },
       [&] { return std::string(container->title()); }},
  };
  const struct {
    const char* name;
    ULONG key, character, scan;
    bool keeps;
  } keys[] = {{"Enter", VK_NEWLINE, '\r', 28, true}, {"keypad Enter", VK_ENTER, '\r', 0x5A, true},
              {"Esc", VK_ESC, 0x1B, 1, false}};
  for (const auto& text : texts) {
    for (const auto& key : keys) {
      SCOPED_TRACE(std::string(text.what) + ", " + key.name);
      handler.seen.clear();
      const std::string before = text.value();
      text.open();
      ASSERT_NE(editWindow(), 0u);
      type("Changed");
      nexa::sim::pressKey(key.key, key.character, key.scan);
      nexa::sim::pumpMessages();

      EXPECT_EQ(editWindow(), 0u) << "the edit ended";
      EXPECT_EQ(container->editWindow(), nullptr);
      EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), container->handle()) << "the focus went back";
      EXPECT_EQ(text.value(), key.keeps ? "Changed" : before);
      const auto wanted = key.keeps ? std::vector<unsigned long>{CN_BEGINEDIT, CN_REALLOCTEXT, CN_ENDEDIT}
                                    : std::vector<unsigned long>{CN_BEGINEDIT, CN_ENDEDIT};
      EXPECT_EQ(codes(), wanted);
      ASSERT_FALSE(handler.seen.empty());
      EXPECT_EQ(handler.seen.back().text, key.keeps ? "Changed" : before) << "the end's new text";
      // Put back as it was for the next key.
      nut->setIconText("nut");
      bolt->name = "Bolt";
      noteColumn->setHeadingText("Note");
      container->setTitle("Parts bin");
    }
  }
}

// Renaming one file after another from the keyboard, typed ahead of the
// program: F2 opens the edit of the cursored object, and what is typed
// after it, read once the edit has the focus, goes into the edit; Enter
// ends it, and the next keys go to the container again.
TEST_F(EditTest, RenamesTypedAheadEachReachTheirEdit)
{
  class RenameKey : public IKeyboardHandler {
  public:
    explicit RenameKey(ICnrCtl& container) : container(container) { handleEventsFor(&container); }
    ~RenameKey() override { stopHandlingEventsFor(&container); }

  protected:
    Boolean virtualKeyPress(IKeyboardEvent& event) override
    {
      if (event.virtualKey() != IKeyboardEvent::f2 || !container.cursoredObject())
        return false;
      container.editObject(container.cursoredObject());
      return true;
    }

  private:
    ICnrCtl& container;
  };
  std::vector<ICnrObj*> files{bolt, nut};
  for (const char* name : {"c.txt", "d.txt", "e.txt"}) {
    files.push_back(new Part(name, name, ""));
    container->addObject(files.back());
    container->enableEditing(files.back());
  }
  container->showTextView();
  container->setCursored(files[0]);
  container->setFocus();
  nexa::sim::pumpMessages();
  RenameKey renameKey(*container);

  for (int i = 0; i < 5; ++i) {  // all typed before the program reads any
    nexa::sim::pressKey(VK_F2, 0, 60);
    nexa::sim::typeText(("file" + std::to_string(i) + "\n").c_str());
    nexa::sim::pressKey(VK_DOWN, 0, 80);
  }
  nexa::sim::pumpMessages();

  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(std::string(files[i]->iconText()), "file" + std::to_string(i));
  EXPECT_EQ(editWindow(), 0u);
  const auto ends = codes();
  EXPECT_EQ(std::count(ends.begin(), ends.end(), CN_ENDEDIT), 5);
}

TEST_F(EditTest, NoKeyReachesTheContainerWhileAnEditIsOpen)
{
  // Offered the container's keys after the edit handler.
  class KeyRecorder : public IHandler {
  public:
    size_t keys = 0;

  protected:
    Boolean dispatchHandlerEvent(IEvent& event) override
    {
      keys += event.id() == WM_CHAR;
      return false;
    }
  };
  auto recorder = std::make_unique<KeyRecorder>();
  handler.stopHandlingEventsFor(container);
  recorder->handleEventsFor(container);
  handler.handleEventsFor(container);
  container->showTextView();
  container->setCursored(bolt);
  container->editObject(bolt);

  type("abc");  // the key releases go on from the edit window to the container
  EXPECT_EQ(WinSendMsg(container->handle(), WM_CHAR, KC_VIRTUALKEY, VK_DOWN << 16), MRESULT(TRUE));
  EXPECT_EQ(recorder->keys, 0u);
  EXPECT_EQ(container->cursoredObject(), bolt) << "the container did not move its cursor";
  EXPECT_EQ(std::string(static_cast<ITextControl*>(container->editWindow())->text()), "abc");

  container->closeEdit();
  WinSendMsg(container->handle(), WM_CHAR, KC_VIRTUALKEY, VK_DOWN << 16);
  EXPECT_EQ(recorder->keys, 1u);
  EXPECT_EQ(container->cursoredObject(), nut) << "after the edit the container takes keys again";
  recorder->stopHandlingEventsFor(container);
}

TEST_F(EditTest, F1InTheEditAsksHelpForTheEditedRecord)
{
  container->showTextView();
  container->setCursored(bolt);
  container->editObject(nut);
  nexa::sim::startSpy(owner->handle());
  nexa::sim::pressKey(VK_F1);
  nexa::sim::pumpMessages();
  const auto log = nexa::sim::stopSpy(owner->handle());
  size_t help = 0;
  for (const auto& m : log) {
    if (m.msg == WM_CONTROL && m.mp1 == (container->id() | (118u << 16))) {
      ++help;
      EXPECT_EQ(m.mp2, reinterpret_cast<MPARAM>(nut->record()));
    }
  }
  EXPECT_EQ(help, 1u);
  EXPECT_NE(editWindow(), 0u) << "help leaves the edit open";
}

TEST_F(EditTest, ReadOnlyTextsAreRefused)
{
  showColumns();
  container->showTitle();
  IContainerColumn* readOnly = new IContainerColumn(bolt->offsetOf(&bolt->name));  // data read-only
  container->addColumn(readOnly);
  container->disableTitleEditing();
  noteColumn->disableHeadingEditing();
  container->disableEditing(nut);
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { container->editContainerTitle(); }, "title"},
      {[&] { container->editColumnTitle(noteColumn); }, "heading"},
      {[&] { container->editObject(bolt, readOnly); }, "column"},
      {[&] { container->editObject(nut, nameColumn); }, "record"},
  };
  for (const auto& [open, what] : cases) {
    SCOPED_TRACE(what);
    evtfix::expectNamedError<IAccessError>(open, "CM_OPENEDIT");
    EXPECT_EQ(editWindow(), 0u);
  }
  EXPECT_TRUE(handler.seen.empty());
  expectAssertion<IInvalidParameter>([&] { container->editColumnTitle(0); }, "column!=0");
  expectAssertion<IInvalidParameter>([&] { container->editObject(0); }, "object!=0");
  // Nothing open: closing does nothing.
  container->closeEdit();
}

// Ends the container's edit as the window it is attached to loses the
// focus (to the edit window).
class EndsEditOnLosingFocus : public IHandler {
public:
  explicit EndsEditOnLosingFocus(ICnrCtl& container) : container(container) {}

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    if (event.id() == WM_SETFOCUS && !event.parameter2().asULong())
      container.closeEdit();
    return false;
  }

private:
  ICnrCtl& container;
};

// Ends each edit as it hears it begin.
class EndsEditAsItBegins : public RecordingEditHandler {
protected:
  Boolean beginEdit(ICnrBeginEditEvent& event) override
  {
    const Boolean answer = RecordingEditHandler::beginEdit(event);
    event.container()->closeEdit();
    return answer;
  }
};

// An edit its owner ends as it begins, or as the edit window takes the
// focus, did not open: the edit call raises "CM_OPENEDIT", and no edit,
// edit window or edit column is left.
TEST_F(EditTest, AnEditEndedAsItOpensRaisesAndLeavesNoEdit)
{
  showColumns();
  IEntryField field(50, owner, owner, IRectangle(210, 10, 390, 40));
  EndsEditOnLosingFocus endsOnFocus(*container);
  EndsEditAsItBegins endsAsItBegins;
  const struct {
    const char* what;
    std::function<void()> attach, detach;
  } owners[] = {
      {"as the edit window takes the focus",
       [&] {
         field.setFocus();
         endsOnFocus.handleEventsFor(&field);
       },
       [&] { endsOnFocus.stopHandlingEventsFor(&field); }},
      {"as it begins", [&] { endsAsItBegins.handleEventsFor(container); },
       [&] { endsAsItBegins.stopHandlingEventsFor(container); }},
  };
  for (const auto& o : owners) {
    SCOPED_TRACE(o.what);
    o.attach();
    evtfix::expectNamedError<IAccessError>([&] { container->editObject(bolt, nameColumn); }, "CM_OPENEDIT");
    o.detach();
    EXPECT_EQ(editWindow(), 0u);
    EXPECT_EQ(container->editWindow(), nullptr);
    EXPECT_EQ(container->editColumn(), nullptr);
    EXPECT_EQ(std::string(bolt->name), "Bolt");
  }
}

TEST_F(EditTest, ClosingTheContainerEndsTheEdit)
{
  container->showTextView();
  container->editObject(bolt);
  type("gone");
  const ULONG windowsBefore = nexa::sim::liveWindowCount();
  containers.clear();
  EXPECT_EQ(codes(), (std::vector<unsigned long>{CN_BEGINEDIT, CN_REALLOCTEXT, CN_ENDEDIT}));
  EXPECT_LT(nexa::sim::liveWindowCount(), windowsBefore - 1) << "the container and its edit window went";
}

TEST_F(EditTest, NoEditWindowObjectLeavesNoEditRecorded)
{
  class WithoutWindow : public ICnrEditHandler {
  protected:
    IMultiLineEdit* createEditWindow(const IWindowHandle&) override { return nullptr; }
  };
  auto without = std::make_unique<WithoutWindow>();
  handler.stopHandlingEventsFor(container);
  without->handleEventsFor(container);
  container->showTextView();
  container->setCursored(bolt);
  container->editObject(bolt);
  EXPECT_NE(editWindow(), 0u) << "the window system's edit is open";
  EXPECT_EQ(container->editWindow(), nullptr);
  EXPECT_EQ(container->editObject(), nullptr);
  // With no edit recorded the container's keys are not eaten.
  WinSendMsg(container->handle(), WM_CHAR, KC_VIRTUALKEY, VK_DOWN << 16);
  EXPECT_EQ(container->cursoredObject(), nut);
  clickElsewhere();
  EXPECT_EQ(editWindow(), 0u);
  EXPECT_EQ(bolt->iconText(), "bolt");
  without->stopHandlingEventsFor(container);
}

// Goes on to the next object as an edit ends: from the end or as the text
// is made room for, before or after what the handler does by default.
class RenamingHandler : public RecordingEditHandler {
public:
  ICnrObj* next = nullptr;
  unsigned long when = CN_ENDEDIT;
  bool beforeDefault = false;

protected:
  Boolean reallocateText(ICnrReallocStringEvent& event) override
  {
    return around(CN_REALLOCTEXT, event, [&] { return RecordingEditHandler::reallocateText(event); });
  }
  Boolean endEdit(ICnrEndEditEvent& event) override
  {
    return around(CN_ENDEDIT, event, [&] { return RecordingEditHandler::endEdit(event); });
  }

private:
  template <class Default>
  Boolean around(unsigned long code, ICnrEditEvent& event, Default byDefault)
  {
    ICnrObj* going = code == when ? std::exchange(next, nullptr) : nullptr;
    if (going && beforeDefault)
      event.container()->editObject(going);
    const Boolean answer = byDefault();
    if (going && !beforeDefault)
      event.container()->editObject(going);
    return answer;
  }
};

// Renaming one object after another: the handler opens the next edit as
// one ends, and the container then records the next edit, which ends like
// any other.
TEST_F(EditTest, AHandlerMayOpenTheNextEditAsOneEnds)
{
  struct Case {
    const char* what;
    unsigned long when;
    bool beforeDefault;
  };
  const Case cases[] = {
      {"from the end, after its default", CN_ENDEDIT, false},
      {"from the end, before its default", CN_ENDEDIT, true},
      {"as room is made, after its default", CN_REALLOCTEXT, false},
      {"as room is made, before its default", CN_REALLOCTEXT, true},
  };
  container->showTextView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenamingHandler renaming;
    handler.stopHandlingEventsFor(container);
    renaming.handleEventsFor(container);
    renaming.next = nut;
    renaming.when = c.when;
    renaming.beforeDefault = c.beforeDefault;

    container->editObject(bolt);
    type("Hex bolt");
    clickElsewhere();
    EXPECT_EQ(bolt->iconText(), "Hex bolt");
    ASSERT_EQ(renaming.seen.size(), 4u);
    EXPECT_EQ(renaming.seen[2].text, "Hex bolt") << "the first edit's own text at its end";
    EXPECT_EQ(renaming.seen[3].code, unsigned(CN_BEGINEDIT));
    EXPECT_EQ(renaming.seen[3].object, nut);
    EXPECT_EQ(container->editObject(), nut);
    ASSERT_NE(container->editWindow(), nullptr);
    EXPECT_EQ(container->editWindow()->handle(), IWindowHandle(editWindow()));

    type("Wing nut");
    container->closeEdit();
    EXPECT_EQ(nut->iconText(), "Wing nut");
    EXPECT_EQ(editWindow(), 0u);
    EXPECT_EQ(container->editWindow(), nullptr);
    EXPECT_EQ(renaming.seen.size(), 6u);
    renaming.stopHandlingEventsFor(container);
    handler.handleEventsFor(container);
    bolt->setIconText("bolt");
    nut->setIconText("nut");
  }
}

TEST_F(EditTest, AttachingAndEventChecks)
{
  IHandler& plain = handler;
  evtfix::expectLibraryError([&] { plain.handleEventsFor(static_cast<IWindow*>(container)); }, 2, "icnrehdr",
                             "ICnrEditHandler::handleEventsFor(IWindow*)");
  evtfix::expectLibraryError([&] { plain.stopHandlingEventsFor(static_cast<IWindow*>(container)); }, 2,
                             "icnrehdr", "ICnrEditHandler::stopHandlingEventsFor(IWindow*)");
  expectAssertion<IInvalidParameter>([&] { handler.handleEventsFor(static_cast<ICnrCtl*>(0)); },
                                     "container != 0");
  CNREDITDATA block{};
  block.cb = sizeof block;
  block.hwndCnr = container->handle();
  const ICnrEditEvent event(IEvent(container->handle(), WM_CONTROL, container->id() | (CN_BEGINEDIT << 16),
                                   reinterpret_cast<std::uintptr_t>(&block)));
  EXPECT_EQ(event.container(), container);
  EXPECT_EQ(event.textLength(), 0u);
  expectAssertion<IInvalidRequest>([&] { event.textRef(); }, "editData != 0 && editData->ppszText != 0");
}

// Help during an edit, with the container handler beside the edit handler,
// from a help library of two panels: 345 Bob's, 678 the name column's.
class EditHelpTest : public hdrfix::HandlerTest {
protected:
  void SetUp() override
  {
    HandlerTest::SetUp();
    std::ofstream(library) << ".HELPLIBRARY 1\n:panel 345 bob Bob\nAbout Bob.\n:panel 678 name Names\nAbout names.\n";
    help = std::make_unique<IHelpWindow>(frame.get());
    help->addLibraries(library.string().c_str());
    items[1]->help = 345;
    nameColumn->setHelpId(678);
  }
  void TearDown() override
  {
    help->associateWindow(nullptr);
    help.reset();
    std::filesystem::remove(library);
    HandlerTest::TearDown();
  }
  // The panel the help window shows last, 0 for none.
  unsigned long panelShown() const
  {
    const auto state = nexa::sim::helpInstance(help->handle().handleValue());
    return state ? state->panel : 0;
  }

  const std::filesystem::path library = std::filesystem::temp_directory_path() /
                                        ("voskui-cnredithelp-" + std::to_string(::getpid()) + ".hlp");
  std::unique_ptr<IHelpWindow> help;
};

// Notes the object and the column of each help event, then helps as by
// default.
class HelpRecorder : public ICnrHandler {
public:
  std::vector<ICnrObj*> objects;
  std::vector<IContainerColumn*> columns;

protected:
  Boolean help(ICnrHelpEvent& event) override
  {
    objects.push_back(event.object());
    columns.push_back(event.column());
    return ICnrHandler::help(event);
  }
};

TEST_F(EditHelpTest, F1DuringAnEditShowsTheEditColumnsPanel)
{
  auto helper = std::make_unique<HelpRecorder>();
  auto editor = std::make_unique<ICnrEditHandler>();
  helper->handleEventsFor(container.get());
  editor->handleEventsFor(container.get());
  nameColumn->enableDataEditing();
  container->enableEditing(items[1]);
  container->showDetailsView();
  container->setCursored(items[0]);

  container->editObject(items[1], nameColumn);
  nexa::sim::startSpy(frame->handle());
  press(VK_F1);
  const auto spied = nexa::sim::stopSpy(frame->handle());
  std::vector<MPARAM> helpNotices;
  for (const auto& [code, record] : notices(spied))
    if (code == CN_HELP)
      helpNotices.push_back(record);
  EXPECT_EQ(helpNotices, std::vector<MPARAM>{reinterpret_cast<MPARAM>(items[1]->record())})
      << "the edited record, not the cursored one";
  EXPECT_EQ(helper->objects, std::vector<ICnrObj*>{items[1]});
  EXPECT_EQ(panelShown(), 678u) << "the edit column's panel, not the object's";

  container->closeEdit();
  helper->stopHandlingEventsFor(container.get());
  editor->stopHandlingEventsFor(container.get());
}

// Opens the next object's edit of a column as an edit ends, then takes
// that object out of the container, which ends the next edit before it
// began.
class NextEditTakenOut : public ICnrEditHandler {
public:
  ICnrObj* next = nullptr;
  IContainerColumn* column = nullptr;

protected:
  Boolean endEdit(ICnrEndEditEvent& event) override
  {
    const Boolean answer = ICnrEditHandler::endEdit(event);
    if (ICnrObj* going = std::exchange(next, nullptr)) {
      event.container()->editObject(going, column);
      event.container()->removeObject(going);
    }
    return answer;
  }
};

// An edit that never begins leaves no edit column: one refused for a
// read-only datum or heading, and a next edit that its owner ends before
// it began. F1 on the container then asks for the help of the object under
// the cursor, and a column deleted since is not read. One refused while
// another edit is open leaves that edit's column.
TEST_F(EditHelpTest, AnEditThatNeverBeganLeavesNoEditColumn)
{
  auto helper = std::make_unique<HelpRecorder>();
  auto editor = std::make_unique<NextEditTakenOut>();
  helper->handleEventsFor(container.get());
  editor->handleEventsFor(container.get());
  container->showDetailsView();
  for (hdrfix::Item* item : items)
    container->enableEditing(item);
  container->setCursored(items[1]);
  auto expectObjectsHelp = [&](const char* after) {
    SCOPED_TRACE(after);
    container->setFocus();
    const size_t before = helper->columns.size();
    press(VK_F1);
    ASSERT_EQ(helper->columns.size(), before + 1);
    EXPECT_EQ(helper->columns.back(), nullptr) << "no edit column";
    EXPECT_EQ(helper->objects.back(), items[1]);
    EXPECT_EQ(panelShown(), 345u) << "the object's panel, not the column's";
  };

  nameColumn->disableDataEditing().disableHeadingEditing();
  evtfix::expectNamedError<IAccessError>([&] { container->editObject(items[1], nameColumn); }, "CM_OPENEDIT");
  EXPECT_EQ(container->editColumn(), nullptr);
  expectObjectsHelp("a datum refused");
  evtfix::expectNamedError<IAccessError>([&] { container->editColumnTitle(nameColumn); }, "CM_OPENEDIT");
  EXPECT_EQ(container->editColumn(), nullptr);
  expectObjectsHelp("a heading refused");

  // One refused while an edit is open leaves that edit's column.
  nameColumn->enableDataEditing();
  container->editObject(items[1], nameColumn);
  evtfix::expectNamedError<IAccessError>([&] { container->editObject(items[1], numberColumn); }, "CM_OPENEDIT");
  EXPECT_EQ(container->editColumn(), nameColumn) << "the open edit's column";
  press(VK_F1);
  EXPECT_EQ(panelShown(), 678u) << "the open edit's column's panel";
  container->closeEdit();

  hdrfix::Item* const next = items[2];
  editor->next = next;
  editor->column = nameColumn;
  container->editObject(items[0], nameColumn);
  container->closeEdit();
  EXPECT_EQ(editor->next, nullptr) << "the next edit was asked for";
  EXPECT_EQ(WinWindowFromID(cnr(), CNRID_EDIT), 0u) << "and ended before it began";
  EXPECT_EQ(container->editColumn(), nullptr) << "a next edit ended before it began";
  expectObjectsHelp("a next edit ended before it began");

  delete nameColumn;  // leaves the container
  nameColumn = nullptr;
  EXPECT_EQ(container->editColumn(), nullptr) << "a column deleted is no edit column";
  expectObjectsHelp("the column deleted");

  delete next;
  helper->stopHandlingEventsFor(container.get());
  editor->stopHandlingEventsFor(container.get());
}

}  // namespace
