// File and font dialogs against the standard-dialogs module: its records,
// the scripted user's sessions, and a person's keys.
#include "evtfix.hpp"

#include <ifiledlg.hpp>
#include <ifont.hpp>
#include <ifontdlg.hpp>
#include <ihelpevt.hpp>
#include <ihelphdr.hpp>
#include <ihelpwin.hpp>
#include <ikeyevt.hpp>
#include <imle.hpp>
#include <ireslib.hpp>

#include <nexa/sim.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace evtfix;
using nexa::sim::FileDialogSession;
using nexa::sim::FontDialogSession;

namespace {

class DialogTest : public EventTest {
protected:
  void SetUp() override
  {
    EventTest::SetUp();
    nexa::sim::clearDialogCalls();
    nexa::sim::clearDialogSessions();
    folder = "DLG" + std::to_string(::getpid());
    root = std::getenv("NEXA_ROOT");
    host = root / "C" / folder;
    std::filesystem::create_directories(host);
    for (const char* name : {"a.txt", "b.txt", "c.txt", "d.dat"})
      std::ofstream(host / name) << name;
    // A second drive, D, with a folder of the same name; the drive's own
    // folder stays, as tests running beside this one may use it.
    otherHost = root / "D" / folder;
    std::filesystem::create_directories(otherHost);
    std::ofstream(otherHost / "f.txt") << "f";
  }
  void TearDown() override
  {
    nexa::sim::clearDialogSessions();
    EventTest::TearDown();
    std::filesystem::remove_all(host);
    std::filesystem::remove_all(otherHost);
  }
  // "C:\DLGnnn\" followed by name.
  std::string drivePath(const std::string& name) const { return "C:\\" + folder + "\\" + name; }
  // A path of the tables: one with a drive ("D:\@\f.txt") with "@" for the
  // test's folder, any other under the folder on C.
  std::string at(const std::string& path) const
  {
    if (path.size() < 2 || path[1] != ':')
      return drivePath(path);
    std::string full = path;
    if (const size_t mark = full.find('@'); mark != std::string::npos)
      full.replace(mark, 1, folder);
    return full;
  }

  static nexa::sim::FileDialogCall lastFileCall()
  {
    auto calls = nexa::sim::fileDialogCalls();
    EXPECT_FALSE(calls.empty());
    return calls.empty() ? nexa::sim::FileDialogCall{} : calls.back();
  }

  std::string folder;
  std::filesystem::path root, host, otherHost;
};

// A handler that excludes and refuses by name and counts what it sees.
class Filter : public IFileDialogHandler {
public:
  std::vector<std::string> excluded, refused;
  int commands = 0, modelessEnds = 0;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    if (event.id() == WM_COMMAND || event.id() == WM_SYSCOMMAND || event.id() == WM_CLOSE)
      ++commands;
    return IFileDialogHandler::dispatchHandlerEvent(event);
  }
  Boolean includeFile(const IString& name, IWindow*) override
  {
    return std::find(excluded.begin(), excluded.end(), std::string(name)) == excluded.end();
  }
  Boolean isValidFile(const IString& name, IWindow*) override
  {
    for (const std::string& part : refused)
      if (std::string(name).find(part) != std::string::npos)
        return false;
    return true;
  }
  Boolean modelessDialogEnded(IFileDialog*) override
  {
    ++modelessEnds;
    return true;
  }
};

// ---- Records ----

TEST_F(DialogTest, DefaultSettingsGiveACentredOpenDialogWithNothingSet)
{
  IFileDialog dialog(nullptr, nullptr);
  const auto call = lastFileCall();
  EXPECT_EQ(call.record.cbSize, sizeof(FILEDLG));
  EXPECT_EQ(call.record.fl, FDS_OPEN_DIALOG | FDS_CENTER);
  EXPECT_EQ(call.record.pszTitle, nullptr);
  EXPECT_EQ(call.record.papszITypeList, nullptr);
  EXPECT_EQ(call.record.papszIDriveList, nullptr);
  EXPECT_EQ(call.record.szFullFile[0], '\0');
  EXPECT_EQ(call.record.ulUser, reinterpret_cast<std::uintptr_t>(&dialog));
  EXPECT_FALSE(dialog.pressedOK()) << "no session: cancelled at once";
  EXPECT_EQ(dialog.returnValue(), long(DID_CANCEL));
  EXPECT_EQ(dialog.selectedEAType(), "");
}

TEST_F(DialogTest, SettingsReachTheRecord)
{
  IFileDialog::Settings settings;
  settings.setTitle("Pick").setOKButtonText("Take").setPosition(IPoint(70000 + 5, -3));
  settings.addDrive("C:").addDrive("D:").setSaveAsDialog().setInitialDrive("D:");
  IFileDialog dialog(nullptr, nullptr, settings, IFileDialog::multipleSelection);
  const auto call = lastFileCall();
  EXPECT_EQ(call.record.fl, FDS_SAVEAS_DIALOG | FDS_MULTIPLESEL) << "a position: no centre";
  EXPECT_EQ(call.record.x, SHORT(70005)) << "16-bit fields";
  EXPECT_EQ(call.record.y, -3);
  EXPECT_EQ(call.title, "Pick");
  EXPECT_EQ(call.okButton, "Take");
  EXPECT_EQ(call.drive, "D:");
  ASSERT_TRUE(call.drives);
  EXPECT_EQ(*call.drives, (std::vector<std::string>{"C:", "D:"})) << "two entries and the 0";
  EXPECT_FALSE(call.types);
}

TEST_F(DialogTest, ATemplateIsPassedAndAMissingOneRaises)
{
  IResourceLibrary executable;
  IFileDialog::Settings settings;
  settings.setDialogTemplate(IResourceId(4711, executable));
  expectNamedError<IAccessError>([&] { IFileDialog dialog(nullptr, nullptr, settings); },
                                 "WinFileDlg");
  const auto call = lastFileCall();
  EXPECT_TRUE(call.record.fl & FDS_CUSTOM);
  EXPECT_EQ(call.record.usDlgId, 4711);
  EXPECT_EQ(call.record.hMod, HMODULE(executable.handle().handleValue()));
}

TEST_F(DialogTest, ALongFileNameIsCutToTheField)
{
  IFileDialog::Settings settings;
  settings.setFileName(std::string(300, 'x').c_str());
  IFileDialog dialog(nullptr, nullptr, settings);
  EXPECT_EQ(std::string(lastFileCall().record.szFullFile), std::string(CCHMAXPATH - 1, 'x'));
  EXPECT_EQ(dialog.fileName(0).length(), CCHMAXPATH - 1);
}

TEST_F(DialogTest, SettingsCopiesAreDeep)
{
  IFileDialog::Settings first;
  first.addEAType("Plain Text").addDrive("C:");
  {
    IFileDialog::Settings second(first);
    IFileDialog::Settings third;
    third = second;
    EXPECT_NE(third.eaTypeList(), first.eaTypeList());
    EXPECT_EQ(*third.eaTypeList()->firstElement(), "Plain Text");
  }
  EXPECT_EQ(*first.driveList()->firstElement(), "C:");
}

// ---- The handler ----

TEST_F(DialogTest, TheFilterExcludesAndValidationKeepsTheDialogUp)
{
  Filter filter;
  filter.excluded = {"b.txt"};
  filter.refused = {"a.txt"};
  nexa::sim::queueFileDialogSession({{"a.txt"}, "", true});
  nexa::sim::queueFileDialogSession({{"c.txt"}, "", true});
  IFileDialog::Settings settings;
  settings.setFileName(drivePath("*.txt").c_str());
  IFileDialog dialog(nullptr, nullptr, &filter, IFileDialog::noStyle, settings);
  const auto call = lastFileCall();
  EXPECT_EQ(call.filtered, (std::vector<std::pair<std::string, bool>>{
                               {"a.txt", true}, {"b.txt", false}, {"c.txt", true}}));
  ASSERT_EQ(call.validated.size(), 2u);
  EXPECT_FALSE(call.validated[0].second) << "refused: the dialog stays up";
  EXPECT_TRUE(call.validated[1].second);
  EXPECT_TRUE(dialog.pressedOK());
  EXPECT_EQ(dialog.fileName(0), IString(drivePath("c.txt").c_str()));
  EXPECT_EQ(filter.commands, 0) << "buttons go straight to the module";
  EXPECT_EQ(filter.modelessEnds, 0);
}

TEST_F(DialogTest, ThreeChosenFilesAndTheirType)
{
  nexa::sim::queueFileDialogSession({{"a.txt", "b.txt", "..", "c.txt"}, "Code", true});
  IFileDialog::Settings settings;
  settings.setFileName(drivePath("*").c_str()).addEAType("Plain Text").addEAType("Code");
  IFileDialog dialog(nullptr, nullptr, settings, IFileDialog::multipleSelection);
  ASSERT_TRUE(dialog.pressedOK());
  ASSERT_EQ(dialog.selectedFileCount(), 3u) << "a name leading out is not taken";
  EXPECT_EQ(dialog.fileName(1), IString(drivePath("a.txt").c_str()));
  EXPECT_EQ(dialog.fileName(2), IString(drivePath("b.txt").c_str()));
  EXPECT_EQ(dialog.fileName(3), IString(drivePath("c.txt").c_str()));
  EXPECT_EQ(dialog.fileName(0), IString(drivePath("a.txt").c_str()));
  EXPECT_EQ(dialog.fileName(4), "");
  EXPECT_EQ(dialog.selectedEAType(), "Code");
}

TEST_F(DialogTest, ATypeOutsideTheListIsNone)
{
  nexa::sim::queueFileDialogSession({{"a.txt"}, "Unknown", true});
  IFileDialog::Settings settings;
  settings.setFileName(drivePath("*").c_str()).addEAType("Plain Text");
  IFileDialog dialog(nullptr, nullptr, settings);
  EXPECT_EQ(dialog.selectedEAType(), "");
  EXPECT_EQ(dialog.selectedFileCount(), 1u);
  EXPECT_EQ(dialog.fileName(1), "") << "single selection leaves no list";
}

TEST_F(DialogTest, AModelessDialogEndsThroughItsHandler)
{
  Filter filter;
  const ULONG windowsBefore = nexa::sim::liveWindowCount();
  {
    IFileDialog dialog(nullptr, nullptr, &filter, IFileDialog::modeless, IFileDialog::Settings());
    EXPECT_TRUE(dialog.isModeless());
    EXPECT_EQ(IWindow::windowWithHandle(dialog.handle()), &dialog);
    nexa::sim::queueFileDialogSession({{}, "", false});
    nexa::sim::endModelessDialog(static_cast<HWND>(dialog.handle().handleValue()));
    EXPECT_EQ(filter.modelessEnds, 1);
    EXPECT_EQ(dialog.returnValue(), long(DID_CANCEL));
  }
  {
    // Deleted while up: the window goes first, and no entry stays.
    IFileDialog dialog(nullptr, nullptr, &filter, IFileDialog::modeless, IFileDialog::Settings());
    const IWindowHandle handle = dialog.handle();
    (void)handle;
  }
  {
    // Destroyed from outside: it ends cancelled and leaves the set.
    IFileDialog dialog(nullptr, nullptr, &filter, IFileDialog::modeless, IFileDialog::Settings());
    const IWindowHandle handle = dialog.handle();
    WinDestroyWindow(static_cast<HWND>(handle.handleValue()));
    EXPECT_EQ(dialog.returnValue(), long(DID_CANCEL));
    EXPECT_EQ(IWindow::windowWithHandle(handle), nullptr);
  }
  EXPECT_EQ(filter.modelessEnds, 3);
  EXPECT_EQ(nexa::sim::liveWindowCount(), windowsBefore);
}

// ---- Fonts ----

class FontDialogTest : public DialogTest {};

TEST_F(FontDialogTest, SettingsWithoutAFont)
{
  IFontDialog::Settings settings;
  settings.setPosition(IPoint(10, 20));
  IFontDialog dialog(nullptr, nullptr, settings, IFontDialog::helpButton);
  const auto call = nexa::sim::fontDialogCalls().back();
  EXPECT_EQ(call.record.fl, FNTS_HELPBUTTON) << "a position: no centre";
  EXPECT_EQ(call.record.fxPointSize, 0);
  EXPECT_EQ(call.family, std::string(32, '\0'));
  EXPECT_EQ(call.record.usWeight, 5);
  EXPECT_EQ(call.record.usWidth, 5);
  EXPECT_EQ(call.record.clrFore, -27);
  EXPECT_EQ(call.record.clrBack, -47);
  EXPECT_FALSE(dialog.pressedOK());
}

TEST_F(FontDialogTest, ABitmapFixedFontAddsItsBitsAndALongFamilyIsCut)
{
  IFont font("Courier", 10, true, false);
  IFontDialog::Settings withFont(&font);
  IFontDialog first(nullptr, nullptr, withFont, IFontDialog::noStyle);
  auto call = nexa::sim::fontDialogCalls().back();
  EXPECT_EQ(call.record.fl, FNTS_CENTER | FNTS_INITFROMFATTRS | FNTS_BITMAPONLY |
                                FNTS_FIXEDWIDTHONLY);
  EXPECT_EQ(call.record.fxPointSize, 10 << 16);
  EXPECT_EQ(call.family.substr(0, 8), std::string("Courier\0", 8));

  IFontDialog::Settings longName;
  longName.setFamily(std::string(40, 'F').c_str());
  IFontDialog second(nullptr, nullptr, longName);
  call = nexa::sim::fontDialogCalls().back();
  EXPECT_EQ(call.family, std::string(32, 'F'));
  EXPECT_EQ(call.record.usFamilyBufLen, 32);
  expectNamedError<IInvalidParameter>([&] { longName.setFamily(nullptr); }, "");
}

TEST_F(FontDialogTest, OKUpdatesTheFontAndCancelLeavesIt)
{
  IFont font("Helv", 8);
  const ULONG spaces = nexa::sim::livePresSpaceCount();
  nexa::sim::queueFontDialogSession({"Tms Rmn", 12.5, FATTR_SEL_BOLD, true});
  {
    IFontDialog dialog(nullptr, nullptr, IFontDialog::Settings(&font));
    ASSERT_TRUE(dialog.pressedOK());
    EXPECT_EQ(dialog.familyName(), "Tms Rmn");
    EXPECT_EQ(dialog.pointSize(), 12u) << "whole points";
    EXPECT_GT(dialog.emHeight(), 0u);
  }
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), spaces) << "the dialog's own space is released";
  EXPECT_EQ(font.name(), "Tms Rmn");
  EXPECT_EQ(font.pointSize(), 12);
  EXPECT_TRUE(font.isBold());

  nexa::sim::queueFontDialogSession({"Courier", 10, 0, false});
  IFontDialog cancelled(nullptr, nullptr, IFontDialog::Settings(&font));
  EXPECT_FALSE(cancelled.pressedOK());
  EXPECT_EQ(font.name(), "Tms Rmn");
}

class FontEnd : public IFontDialogHandler {
public:
  int ends = 0;

protected:
  Boolean modelessDialogEnded(IFontDialog*) override
  {
    ++ends;
    return true;
  }
};

TEST_F(FontDialogTest, AModelessDialogUpdatesTheFontAtItsEnd)
{
  IFont font("Helv", 10);
  FontEnd handler;
  const ULONG spaces = nexa::sim::livePresSpaceCount();
  IFontDialog dialog(nullptr, nullptr, &handler, IFontDialog::modeless,
                     IFontDialog::Settings(&font));
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), spaces + 1) << "held while the dialog is up";
  nexa::sim::queueFontDialogSession({"Courier", 10, 0, true});
  nexa::sim::endModelessDialog(static_cast<HWND>(dialog.handle().handleValue()));
  EXPECT_EQ(nexa::sim::livePresSpaceCount(), spaces);
  EXPECT_EQ(font.name(), "Courier");
  EXPECT_EQ(handler.ends, 1);
}

// ---- A person at the dialogs ----

void pump()
{
  nexa::sim::pumpMessages();
}

// Types keys as a person does: characters as they stand ('\n' is Enter),
// and in braces "{Tab}", "{Up}", "{Down}", "{Esc}", "{Space}", "{F1}", "{F4}",
// "{F5}" and "{Alt+x}".
void typeKeys(const std::string& keys)
{
  static const std::pair<const char*, ULONG> named[] = {{"Tab", VK_TAB}, {"Up", VK_UP}, {"Down", VK_DOWN},
                                                        {"Esc", VK_ESC}, {"F1", VK_F1}, {"F4", VK_F4},
                                                        {"F5", VK_F5}};
  for (size_t at = 0; at < keys.size();) {
    if (keys[at] != '{') {
      nexa::sim::typeText(keys.substr(at++, 1).c_str());
      continue;
    }
    const size_t end = keys.find('}', at);
    const std::string name = keys.substr(at + 1, end - at - 1);
    at = end + 1;
    if (name.rfind("Alt+", 0) == 0)
      nexa::sim::pressKey(0, static_cast<unsigned char>(name[4]), 0, KC_ALT);
    else if (name == "Space")
      nexa::sim::pressKey(VK_SPACE, ' ');
    for (const auto& [key, vk] : named)
      if (name == key)
        nexa::sim::pressKey(vk);
  }
}

USHORT focusedId()
{
  return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID);
}

std::string textOf(HWND window)
{
  char text[300] = {};
  WinQueryWindowText(window, sizeof text, text);
  return text;
}

std::string itemText(HWND dialog, ULONG id)
{
  return textOf(WinWindowFromID(dialog, id));
}

std::vector<std::string> listItems(HWND list)
{
  std::vector<std::string> items;
  const auto count = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
  for (LONG i = 0; i < count; ++i) {
    char text[300] = {};
    WinSendMsg(list, LM_QUERYITEMTEXT, static_cast<MPARAM>(i) | (sizeof text << 16),
               reinterpret_cast<MPARAM>(text));
    items.emplace_back(text);
  }
  return items;
}

// The window below the dialogs: a note (a multi-line edit) in a window of
// its own, which has the focus when a dialog comes up; the spy counts the
// keys that reach it.
class PersonTest : public DialogTest {
protected:
  void SetUp() override
  {
    DialogTest::SetUp();
    std::filesystem::create_directories(host / "SUB");
    std::ofstream(host / "SUB" / "e.txt") << "e";
    below = &makeWindow(HWND_DESKTOP, 0, 0, 400, 300);
    note = std::make_unique<IMultiLineEdit>(5, below, below, IRectangle(10, 10, 310, 210));
    note->setFocus();
    pump();
    nexa::sim::startSpy(note->handle());
  }
  void TearDown() override
  {
    nexa::sim::stopSpy(0);
    nexa::sim::clearModalSteps();
    nexa::sim::clearMessageBoxAnswers();
    nexa::sim::clearMessageBoxes();
    note.reset();
    DialogTest::TearDown();
  }
  // The keys that have reached the note since the spy started.
  size_t keysAtTheNote() const
  {
    const auto seen = nexa::sim::readSpy(note->handle());
    return std::count_if(seen.begin(), seen.end(), [](const auto& m) { return m.msg == WM_CHAR; });
  }
  // Queues each group of keys as a step of the person inside the dialog's
  // modal loop; `look` runs at the start of the last step, before its keys.
  static void queueSteps(const std::vector<std::string>& steps, std::function<void(HWND)> look)
  {
    for (size_t i = 0; i < steps.size(); ++i)
      nexa::sim::queueModalStep([keys = steps[i], look = i + 1 == steps.size() ? look : nullptr](HWND dialog) {
        if (look)
          look(dialog);
        typeKeys(keys);
      });
  }

  IWindow* below = nullptr;
  std::unique_ptr<IMultiLineEdit> note;
};

// Ctrl+O in the note opens a file dialog on the test's folder and loads the
// file chosen into the note; it counts the keys the note got meanwhile.
class Opener : public IKeyboardHandler {
public:
  explicit Opener(std::string pattern) : pattern(std::move(pattern)) {}
  std::string chosen;
  size_t keysWhileUp = 0;

protected:
  Boolean characterKeyPress(IKeyboardEvent& event) override
  {
    if (!event.isCtrlDown() || (event.character() | 0x20) != 'o')
      return false;
    IFileDialog::Settings settings;
    settings.setFileName(pattern.c_str());
    auto* note = static_cast<IMultiLineEdit*>(event.window());
    const size_t before = countKeys(*note);
    IFileDialog dialog(nullptr, note, settings);
    keysWhileUp = countKeys(*note) - before;
    if (dialog.pressedOK()) {
      chosen = dialog.fileName();
      note->removeAll();
      note->importFromFile(dialog.fileName());
    }
    return true;
  }

private:
  static size_t countKeys(const IMultiLineEdit& note)
  {
    const auto seen = nexa::sim::readSpy(note.handle());
    return std::count_if(seen.begin(), seen.end(), [](const auto& m) { return m.msg == WM_CHAR; });
  }
  std::string pattern;
};

// Ctrl+O, a name and Enter typed ahead or one by one: the dialog has the
// keys, the name chosen is loaded, and what is typed after the dialog has
// gone reaches the note; no key reaches the note while the dialog is up.
TEST_F(PersonTest, KeysTypedAheadOrOneByOneWorkTheFileDialogAndThoseAfterItReachTheNote)
{
  std::ofstream(host / "A.TXT") << "letter A";
  Opener opener(drivePath("*"));
  opener.handleEventsFor(note.get());
  for (const bool ahead : {true, false}) {
    SCOPED_TRACE(ahead ? "typed ahead" : "one by one");
    note->removeAll();
    opener.chosen.clear();
    std::vector<std::string> seen;
    if (ahead) {
      nexa::sim::pressKey(0, 'o', 0, KC_CTRL);
      typeKeys("A.TXT\nmore");
    } else {
      queueSteps({"A.TXT", "\n"}, [&](HWND dialog) {
        seen = {std::to_string(focusedId()), itemText(dialog, FDID_NAME), itemText(dialog, FDID_PLACE)};
      });
      nexa::sim::pressKey(0, 'o', 0, KC_CTRL);
      pump();
      typeKeys("more");
    }
    pump();
    EXPECT_EQ(opener.chosen, drivePath("A.TXT"));
    EXPECT_EQ(opener.keysWhileUp, 0u);
    EXPECT_EQ(std::string(note->text()), "letter Amore")
        << "the file loaded, the keys after the dialog typed after it, the name and Enter not";
    if (!ahead) {
      EXPECT_EQ(seen, (std::vector<std::string>{std::to_string(FDID_NAME), "A.TXT", drivePath("*")}))
          << "the name field had the focus and took the name";
    }
  }
}

// What a person's keys do in a file dialog on the folder's "*.txt", and
// what the person saw before the last keys: the focus, the name field, the
// folder and pattern shown, the files listed, the drive shown.
TEST_F(PersonTest, TheFileDialogAtAPersonsKeys)
{
  struct Case {
    const char* what;
    IFileDialog::Style style;
    bool saveAs;
    std::vector<std::string> steps;
    USHORT focus;  // seen before the last step
    const char* field;
    const char* place;  // as at() reads it
    std::vector<std::string> files;  // listed; empty: not looked at
    bool ok;
    std::vector<std::string> chosen;  // as at() reads them
    const char* type = "";  // chosen from "Plain Text" and "Code"; "": none offered
    const char* drive = "C:";  // in the drive list
  } cases[] = {
      {"a name typed and Enter", IFileDialog::noStyle, false, {"c.txt", "\n"}, FDID_NAME, "c.txt",
       "*.txt", {"a.txt", "b.txt", "c.txt"}, true, {"c.txt"}},
      {"a folder typed and Enter, then a name", IFileDialog::noStyle, false, {"SUB\n", "e.txt", "\n"},
       FDID_NAME, "e.txt", "SUB\\*.txt", {"e.txt"}, true, {"SUB\\e.txt"}},
      {"a path that walks up", IFileDialog::noStyle, false, {"SUB\n", "..\\b.txt", "\n"}, FDID_NAME,
       "..\\b.txt", "SUB\\*.txt", {}, true, {"b.txt"}},
      {"a pattern typed changes the filter", IFileDialog::noStyle, false, {"*.dat\n", "{Esc}"},
       FDID_NAME, "*.dat", "*.dat", {"d.dat"}, false, {}},
      {"Tab to the files, the arrows and Enter", IFileDialog::noStyle, false,
       {"{Tab}", "{Down}{Down}", "\n"}, FDID_FILES, "b.txt", "*.txt", {}, true, {"b.txt"}},
      {"Alt and a label's mnemonic, the folders list", IFileDialog::noStyle, false,
       {"{Alt+d}", "{Down}{Down}\n", "{Alt+n}e.txt", "\n"}, FDID_NAME, "e.txt", "SUB\\*.txt", {}, true,
       {"SUB\\e.txt"}},
      {"several files with the space bar", IFileDialog::multipleSelection, false,
       {"{Tab}", "{Space}{Down}{Down}{Space}", "\n"}, FDID_FILES, "a.txt", "*.txt", {}, true,
       {"a.txt", "c.txt"}},
      {"Esc", IFileDialog::noStyle, false, {"{Esc}"}, FDID_NAME, "*.txt", "*.txt", {}, false, {}},
      {"Tab round to Cancel and Enter", IFileDialog::noStyle, false, {"{Tab}{Tab}{Tab}{Tab}{Tab}", "\n"},
       DID_CANCEL, "*.txt", "*.txt", {}, false, {}},
      {"Cancel's mnemonic after a key the dialog does not use", IFileDialog::noStyle, false,
       {"{F5}", "{Alt+c}"}, FDID_NAME, "*.txt", "*.txt", {}, false, {}},
      {"a new name to save as", IFileDialog::noStyle, true, {"new.txt", "\n"}, FDID_NAME, "new.txt",
       "*.txt", {}, true, {"new.txt"}},
      {"to save as, the files list is disabled", IFileDialog::noStyle, true, {"{Alt+f}", "{Esc}"}, FDID_NAME,
       "*.txt", "*.txt", {}, false, {}},
      {"unless it is enabled", IFileDialog::enableFileListBox, true, {"{Alt+f}", "{Down}\n"}, FDID_FILES,
       "*.txt", "*.txt", {}, true, {"a.txt"}},
      {"a type chosen by the arrows", IFileDialog::noStyle, false, {"{Tab}{Down}{Down}", "{Alt+n}c.txt", "\n"},
       FDID_NAME, "c.txt", "*.txt", {}, true, {"c.txt"}, "Code"},
      {"the drive list's mnemonic and an arrow open the next drive", IFileDialog::noStyle, false,
       {"{Alt+r}{Down}", "{Esc}"}, CBID_EDIT, "*.txt", "D:\\*.txt", {}, false, {}, "", "D:"},
      {"a drive's letter in the list, then a name on it", IFileDialog::noStyle, false,
       {"{Alt+r}d", "{Alt+n}@\\f.txt", "\n"}, FDID_NAME, "@\\f.txt", "D:\\*.txt", {}, true, {"D:\\@\\f.txt"}, "",
       "D:"},
      {"the dropped list, an arrow and Enter", IFileDialog::noStyle, false, {"{Alt+r}{F4}{Down}\n", "{Esc}"},
       CBID_EDIT, "*.txt", "D:\\*.txt", {}, false, {}, "", "D:"},
      {"back on the record's drive, the record's folder", IFileDialog::noStyle, false,
       {"{Alt+r}d", "c", "{Esc}"}, CBID_EDIT, "*.txt", "*.txt", {"a.txt", "b.txt", "c.txt"}, false, {}},
      {"a drive typed in the name field", IFileDialog::noStyle, false, {"D:\\\n", "{Esc}"}, FDID_NAME, "*.txt",
       "D:\\*.txt", {}, false, {}, "", "D:"},
      {"a folder of the drive chosen", IFileDialog::noStyle, false, {"{Alt+r}d", "{Alt+n}@\n", "{Esc}"},
       FDID_NAME, "*.txt", "D:\\@\\*.txt", {"f.txt"}, false, {}, "", "D:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> files;
    USHORT focus = 0;
    std::string field, place, drive;
    std::vector<std::string> steps = c.steps;
    for (std::string& step : steps)
      if (const size_t mark = step.find('@'); mark != std::string::npos)
        step.replace(mark, 1, folder);
    queueSteps(steps, [&](HWND dialog) {
      focus = focusedId();
      field = itemText(dialog, FDID_NAME);
      place = itemText(dialog, FDID_PLACE);
      files = listItems(WinWindowFromID(dialog, FDID_FILES));
      drive = itemText(dialog, FDID_DRIVES);
    });
    IFileDialog::Settings settings;
    settings.setFileName(drivePath("*.txt").c_str());
    if (c.saveAs)
      settings.setSaveAsDialog();
    if (*c.type)
      settings.addEAType("Plain Text").addEAType("Code");
    IFileDialog dialog(nullptr, below, settings, c.style);
    EXPECT_EQ(std::string(dialog.selectedEAType()), c.type);
    EXPECT_EQ(focus, c.focus);
    EXPECT_EQ(field, c.field[0] == '@' ? folder + (c.field + 1) : c.field);
    EXPECT_EQ(place, at(c.place));
    if (!c.files.empty()) {
      EXPECT_EQ(files, c.files);
    }
    EXPECT_EQ(drive, c.drive);
    EXPECT_EQ(dialog.pressedOK(), c.ok);
    EXPECT_EQ(std::string(dialog.fileName(0)), c.ok ? at(c.chosen.front()) : drivePath("*.txt"));
    if (c.chosen.size() > 1) {
      ASSERT_EQ(dialog.selectedFileCount(), c.chosen.size());
      for (size_t i = 0; i < c.chosen.size(); ++i)
        EXPECT_EQ(std::string(dialog.fileName(i + 1)), at(c.chosen[i]));
    }
    EXPECT_EQ(keysAtTheNote(), 0u) << "no key reached the window below";
    nexa::sim::clearModalSteps();
  }
}

// What a person's keys do in a font dialog that starts on Helv at 10
// points, and what the person saw before the last keys.
TEST_F(PersonTest, TheFontDialogAtAPersonsKeys)
{
  struct Case {
    const char* what;
    std::vector<std::string> steps;
    USHORT focus;  // seen before the last step
    const char* face;
    const char* size;
    USHORT emphasis;
    bool ok;
    const char* chosenFace;
    long chosenSize;
    bool bold, italic;
    IFontDialog::Style style = IFontDialog::defaultStyle();  // a Reset button
  } cases[] = {
      {"a face typed and Enter", {"Courier", "\n"}, FNID_NAME, "Courier", "10", 0, true, "Courier", 10,
       false, false},
      {"the face list by the arrows and Enter", {"{Tab}", "{Down}", "\n"}, FNID_NAMES, "Tms Rmn", "10", 0,
       true, "Tms Rmn", 0, false, false},
      {"a size typed after its mnemonic", {"{Alt+s}", "12", "\n"}, FNID_SIZE, "Helv", "12", 0, true,
       "Helv", 12, false, false},
      {"the size list by the arrows", {"{Alt+s}{Tab}", "{Down}", "\n"}, FNID_SIZES, "Helv", "12", 0, true,
       "Helv", 12, false, false},
      {"emphasis by mnemonics and the space bar", {"{Alt+b}", "{Alt+i}{Space}", "\n"}, FNID_ITALIC, "Helv",
       "10", FATTR_SEL_BOLD, true, "Helv", 10, true, false},
      {"OK's mnemonic", {"{Alt+i}", "{Alt+o}"}, FNID_ITALIC, "Helv", "10", FATTR_SEL_ITALIC, true, "Helv",
       10, false, true},
      {"a face the dialog does not offer keeps it up", {"Nosuch", "\n", "{Esc}"}, FNID_NAME, "Nosuch", "10",
       0, false, "Helv", 10, false, false},
      {"no size keeps it up", {"{Alt+s}abc", "\n", "{Esc}"}, FNID_SIZE, "Helv", "abc", 0, false, "Helv",
       10, false, false},
      {"Esc", {"{Esc}"}, FNID_NAME, "Helv", "10", 0, false, "Helv", 10, false, false},
      {"Reset puts back the face, the size and the emphasis", {"Courier{Alt+s}12{Alt+b}{Alt+r}", "{Alt+o}"},
       FNID_RESET, "Helv", "10", 0, true, "Helv", 10, false, false},
      {"without the Reset button its mnemonic does nothing", {"Courier{Alt+r}", "\n"}, FNID_NAME, "Courier",
       "10", 0, true, "Courier", 10, false, false, IFontDialog::noStyle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    USHORT focus = 0, emphasis = 0;
    std::string face, size;
    queueSteps(c.steps, [&](HWND dialog) {
      focus = focusedId();
      face = itemText(dialog, FNID_NAME);
      size = itemText(dialog, FNID_SIZE);
      emphasis = 0;
      for (auto [id, bit] : {std::pair{FNID_BOLD, FATTR_SEL_BOLD}, {FNID_ITALIC, FATTR_SEL_ITALIC},
                             {FNID_UNDERSCORE, FATTR_SEL_UNDERSCORE}, {FNID_STRIKEOUT, FATTR_SEL_STRIKEOUT}})
        if (WinSendMsg(WinWindowFromID(dialog, id), BM_QUERYCHECK, 0, 0))
          emphasis |= bit;
    });
    IFont font("Helv", 10);
    IFontDialog dialog(nullptr, below, IFontDialog::Settings(&font), c.style);
    EXPECT_EQ(focus, c.focus);
    EXPECT_EQ(face, c.face);
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(emphasis, c.emphasis);
    EXPECT_EQ(dialog.pressedOK(), c.ok);
    EXPECT_EQ(std::string(font.name()), c.chosenFace);
    if (c.chosenSize) {
      EXPECT_EQ(font.pointSize(), c.chosenSize);
    }
    EXPECT_EQ(font.isBold(), c.bold);
    EXPECT_EQ(font.isItalic(), c.italic);
    EXPECT_EQ(keysAtTheNote(), 0u) << "no key reached the window below";
    nexa::sim::clearModalSteps();
  }
}

// A name the drives cannot hold, and in an open dialog a name of no file,
// are refused with a message box the person answers, before the
// application's check sees them; the dialog stays up, with the name field's
// text selected, for another name. A session's names are held to the same
// rules.
TEST_F(PersonTest, NamesTheDrivesCannotHoldAndToOpenNamesOfNoFileAreRefused)
{
  struct Case {
    const char* what;
    bool saveAs;
    bool session;  // the name is a session's, else typed and Enter
    std::string name;
    const char* says;  // what the box says after the full name
  } cases[] = {
      {"characters the drives cannot hold", true, false, "BAD|NA?ME.TXT", "cannot be used"},
      {"the same in a session", true, true, "BAD|NA?ME.TXT", "cannot be used"},
      {"a quote and angle brackets", true, false, "A<B>\"C.TXT", "cannot be used"},
      {"a control character in a session", true, true, "TAB\tNAME", "cannot be used"},
      {"no such file to open", false, false, "nosuch.txt", "does not exist"},
      {"the same in a session", false, true, "nosuch.txt", "does not exist"},
      {"a folder that is not there", true, false, "NOFOLDER\\x.txt", "does not exist"},
      {"a name too long for the record", true, false, std::string(250, 'n'), "is too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nexa::sim::clearMessageBoxes();
    nexa::sim::clearDialogCalls();
    const std::string title = c.saveAs ? "Save As" : "Open";
    std::string ownerTitle;
    bool ownerShown = false;
    const auto lookAtTheBox = [&](HWND box) {
      const HWND owner = WinQueryWindow(box, QW_OWNER);
      ownerShown = WinIsWindowVisible(owner);
      ownerTitle = textOf(owner);
    };
    USHORT focus = 0;
    MRESULT selection = 0;
    if (c.session) {
      nexa::sim::answerMessageBox(MBID_OK, lookAtTheBox);
      nexa::sim::queueFileDialogSession({{c.name}, "", true});
      nexa::sim::queueFileDialogSession({{"c.txt"}, "", true});
    } else {
      // A person types the name and Enter, answers the box with Enter, and
      // types the next name into the dialog that is still up.
      queueSteps({c.name, "\n"}, nullptr);
      nexa::sim::queueModalStep([&](HWND box) {
        lookAtTheBox(box);
        typeKeys("\n");
      });
      queueSteps({"c.txt\n"}, [&](HWND dialog) {
        focus = focusedId();
        selection = WinSendMsg(WinWindowFromID(dialog, FDID_NAME), EM_QUERYSEL, 0, 0);
      });
    }
    IFileDialog::Settings settings;
    settings.setFileName(drivePath("*.txt").c_str());
    if (c.saveAs)
      settings.setSaveAsDialog();
    IFileDialog dialog(nullptr, below, settings);
    const auto boxes = nexa::sim::messageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const std::string full = c.name.find('\\') == std::string::npos ? drivePath(c.name) : drivePath("NOFOLDER\\");
    EXPECT_EQ(boxes[0].text.rfind("The ", 0), 0u) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(full), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(c.says), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].caption, title);
    EXPECT_TRUE(ownerShown) << "the dialog is up under its box";
    EXPECT_EQ(ownerTitle, title);
    if (!c.session) {
      EXPECT_EQ(focus, FDID_NAME) << "back in the name field";
      const auto length = static_cast<MRESULT>(std::min<size_t>(c.name.size(), CCHMAXPATH - 1));
      EXPECT_EQ(selection, length << 16) << "its text selected, to be typed over";
    }
    EXPECT_EQ(lastFileCall().validated, (std::vector<std::pair<std::string, bool>>{{drivePath("c.txt"), true}}))
        << "the application's check saw the next name only";
    EXPECT_TRUE(dialog.pressedOK());
    EXPECT_EQ(std::string(dialog.fileName()), drivePath("c.txt"));
    nexa::sim::clearModalSteps();
  }
}

// The items of a dialog (its frame controls aside) lie inside it, below
// its title bar, and none covers another but a group box the items in it.
void expectLaidOut(HWND dialog)
{
  RECTL inside{};
  WinQueryWindowRect(dialog, &inside);
  WinCalcFrameRect(dialog, &inside, TRUE);
  struct Item {
    USHORT id;
    RECTL box;
    bool groupBox;
  };
  std::vector<Item> items;
  for (HWND child = WinQueryWindow(dialog, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
    const USHORT id = WinQueryWindowUShort(child, QWS_ID);
    if (id >= FID_SYSMENU && id <= FID_CLIENT)
      continue;
    SWP pos{};
    WinQueryWindowPos(child, &pos);
    const RECTL box{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
    EXPECT_TRUE(box.xLeft >= inside.xLeft && box.yBottom >= inside.yBottom && box.xRight <= inside.xRight &&
                box.yTop <= inside.yTop)
        << "item " << id << " " << textOf(child);
    const bool groupBox = (WinSendMsg(child, WM_QUERYDLGCODE, 0, 0) & DLGC_STATIC) &&
                          (WinQueryWindowULong(child, QWL_STYLE) & SS_KINDS) == SS_GROUPBOX;
    items.push_back({id, box, groupBox});
  }
  const auto holds = [](const RECTL& outer, const RECTL& inner) {
    return inner.xLeft >= outer.xLeft && inner.xRight <= outer.xRight && inner.yBottom >= outer.yBottom &&
           inner.yTop <= outer.yTop;
  };
  for (size_t i = 0; i < items.size(); ++i)
    for (size_t j = i + 1; j < items.size(); ++j) {
      const RECTL& a = items[i].box;
      const RECTL& b = items[j].box;
      const bool overlap = a.xLeft < b.xRight && b.xLeft < a.xRight && a.yBottom < b.yTop && b.yBottom < a.yTop;
      EXPECT_TRUE(!overlap || (items[i].groupBox && holds(a, b)) || (items[j].groupBox && holds(b, a)))
          << "items " << items[i].id << " and " << items[j].id << " overlap";
    }
}

// Each dialog as a person works it, with every button its styles give and
// the file dialog's drives, with its pictures written for a person to look
// at ("file_dialog.png", "font_dialog.png" in the test's temporary folder):
// labelled fields, lists and buttons, laid out apart.
TEST_F(PersonTest, PicturesOfTheDialogsAsAPersonWorksThem)
{
  const std::string pictures = ::testing::TempDir();
  queueSteps({"{Alt+f}{Down}{Down}", "{Alt+n}c.t{Esc}"}, [&](HWND dialog) {
    expectLaidOut(dialog);
    for (USHORT id : {FDID_DRIVES, FDID_APPLY, FDID_HELP})
      EXPECT_TRUE(WinIsWindowVisible(WinWindowFromID(dialog, id))) << id;
    EXPECT_TRUE(nexa::sim::writeWindowPng(dialog, (pictures + "file_dialog.png").c_str()));
  });
  IFileDialog::Settings settings;
  settings.setFileName(drivePath("*.txt").c_str()).setTitle("Open a note");
  settings.addEAType("Plain Text").addEAType("Code").setInitialEAType("Code");
  IFileDialog fileDialog(nullptr, below, settings, IFileDialog::helpButton | IFileDialog::applyButton);
  queueSteps({"Tms Rmn{Alt+s}12{Alt+b}", "{Esc}"}, [&](HWND dialog) {
    expectLaidOut(dialog);
    for (USHORT id : {FNID_APPLY, FNID_RESET, FNID_HELP})
      EXPECT_TRUE(WinIsWindowVisible(WinWindowFromID(dialog, id))) << id;
    EXPECT_TRUE(nexa::sim::writeWindowPng(dialog, (pictures + "font_dialog.png").c_str()));
  });
  IFontDialog fontDialog(nullptr, below, IFontDialog::Settings(),
                         IFontDialog::helpButton | IFontDialog::applyButton | IFontDialog::resetButton);
}

// The buttons each style asks for, and none that it does not, beside the
// OK and Cancel of every dialog, laid out apart; the file dialog always has
// its drives.
TEST_F(PersonTest, TheButtonsShowWithTheirStylesAndTheFileDialogItsDrives)
{
  struct Case {
    const char* what;
    bool font;
    unsigned long style;
    std::vector<std::pair<USHORT, std::string>> shown;  // the items of these ids, with their texts
    std::vector<USHORT> absent;
  } cases[] = {
      {"a file dialog of no style", false, 0, {{FDID_DRIVES, "C:"}}, {FDID_HELP, FDID_APPLY}},
      {"with Help", false, FDS_HELPBUTTON, {{FDID_HELP, "~Help"}}, {FDID_APPLY}},
      {"with Apply", false, FDS_APPLYBUTTON, {{FDID_APPLY, "~Apply"}}, {FDID_HELP}},
      {"with both", false, FDS_HELPBUTTON | FDS_APPLYBUTTON, {{FDID_HELP, "~Help"}, {FDID_APPLY, "~Apply"}}, {}},
      {"a font dialog of no style", true, 0, {}, {FNID_HELP, FNID_APPLY, FNID_RESET}},
      {"its class default: Reset", true, IFontDialog::classDefaultStyle.asUnsignedLong(),
       {{FNID_RESET, "~Reset"}}, {FNID_HELP, FNID_APPLY}},
      {"with every button", true, FNTS_HELPBUTTON | FNTS_APPLYBUTTON | FNTS_RESETBUTTON,
       {{FNID_HELP, "~Help"}, {FNID_APPLY, "~Apply"}, {FNID_RESET, "~Reset"}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nexa::sim::queueModalStep([&](HWND dialog) {
      expectLaidOut(dialog);
      for (const auto& [id, text] : c.shown) {
        const HWND item = WinWindowFromID(dialog, id);
        EXPECT_TRUE(item && WinIsWindowVisible(item)) << id;
        EXPECT_EQ(textOf(item), text) << id;
      }
      for (USHORT id : c.absent)
        EXPECT_EQ(WinWindowFromID(dialog, id), 0u) << id;
      nexa::sim::pressKey(VK_ESC);
    });
    if (c.font) {
      IFontDialog dialog(nullptr, below, IFontDialog::Settings(), IFontDialog::Style(c.style));
    } else {
      IFileDialog::Settings settings;
      settings.setFileName(drivePath("*.txt").c_str());
      IFileDialog dialog(nullptr, below, settings, IFileDialog::Style(c.style));
    }
  }
}

// The drive list offers the record's drives, else the simulated drives
// that exist, and shows the drive the dialog opened on: the record's
// initial drive where the list has it (on the record's folder when that is
// on it, else at its root), else the drive of the record's folder.
TEST_F(PersonTest, TheDriveListOffersTheRecordsDrivesOrThoseThatExist)
{
  struct Case {
    const char* what;
    std::vector<const char*> drives;  // added to the settings
    const char* initial;
    const char* fileName;  // as at() reads it
    std::vector<std::string> offered;  // empty: the drives that exist
    const char* shown;
    const char* place;  // as at() reads it
  } cases[] = {
      {"the drives that exist", {}, "", "*.txt", {}, "C:", "*.txt"},
      {"and the initial drive among them", {}, "D:", "*.txt", {}, "D:", "D:\\*.txt"},
      {"the record's drives, its initial drive at its root", {"E:", "D:"}, "D:", "*.txt", {"E:", "D:"}, "D:",
       "D:\\*.txt"},
      {"its initial drive with the record's folder on it", {"C:", "D:"}, "D:", "D:\\@\\*.txt", {"C:", "D:"}, "D:",
       "D:\\@\\*.txt"},
      {"an initial drive the list has not", {"C:"}, "E:", "*.txt", {"C:"}, "C:", "*.txt"},
      {"entries that name no drive left out", {"c:\\", "net", "D", "C:"}, "", "*.txt", {"C:", "D:"}, "C:", "*.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> offered, existing;
    std::string shown, place;
    nexa::sim::queueModalStep([&](HWND dialog) {
      offered = listItems(WinWindowFromID(dialog, FDID_DRIVES));
      shown = itemText(dialog, FDID_DRIVES);
      place = itemText(dialog, FDID_PLACE);
      for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (std::filesystem::is_directory(root / std::string(1, letter)))
          existing.push_back(std::string{letter, ':'});
      nexa::sim::pressKey(VK_ESC);
    });
    IFileDialog::Settings settings;
    settings.setFileName(at(c.fileName).c_str()).setInitialDrive(c.initial);
    for (const char* drive : c.drives)
      settings.addDrive(drive);
    IFileDialog dialog(nullptr, below, settings);
    EXPECT_EQ(offered, c.offered.empty() ? existing : c.offered);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(place, at(c.place));
  }
}

// A drive chosen with the pointer from the dropped list: the dialog opens
// it, and the name typed then is chosen there.
TEST_F(PersonTest, ADriveChosenWithThePointerOpensIt)
{
  std::string place, field;
  nexa::sim::queueModalStep([&](HWND dialog) {
    const HWND drives = WinWindowFromID(dialog, FDID_DRIVES);
    SWP size{};
    WinQueryWindowPos(drives, &size);
    nexa::sim::click(nexa::sim::screenPoint(drives, {size.cx - 4, size.cy - 4}));  // its button
  });
  nexa::sim::queueModalStep([&](HWND dialog) {
    // The list dropped below the drive list; its first item is D.
    const HWND drives = WinWindowFromID(dialog, FDID_DRIVES);
    const POINTL below = nexa::sim::screenPoint(drives, {10, -4});
    const HWND list = WinWindowFromPoint(HWND_DESKTOP, &below, TRUE);
    SWP size{};
    WinQueryWindowPos(list, &size);
    nexa::sim::click(nexa::sim::screenPoint(list, {10, size.cy - 6}));
  });
  nexa::sim::queueModalStep([&](HWND dialog) {
    place = itemText(dialog, FDID_PLACE);
    typeKeys("{Alt+n}" + folder + "\\f.txt\n");
  });
  IFileDialog::Settings settings;
  settings.setFileName(drivePath("*.txt").c_str()).addDrive("D:").addDrive("C:");
  IFileDialog dialog(nullptr, below, settings);
  EXPECT_EQ(place, "D:\\*.txt");
  EXPECT_TRUE(dialog.pressedOK());
  EXPECT_EQ(std::string(dialog.fileName()), "D:\\" + folder + "\\f.txt");
  EXPECT_EQ(keysAtTheNote(), 0u);
}

// The standard dialogs' help in their owner's help window: its help table
// gives each dialog (FDID_DIALOG, FNID_DIALOG) the panel of its extended
// help, and the owner's help handler hears each request.
class DialogHelp : public IHelpHandler {
public:
  std::vector<std::string> requests;  // "topic/subtopic"

protected:
  Boolean subitemNotFound(IHelpSubitemNotFoundEvent& event) override
  {
    requests.push_back(std::to_string(event.topicId()) + "/" + std::to_string(event.subtopicId()));
    return false;  // the topic's extended help shows
  }
};

// The Help button, its underlined letter and F1 (also where there is no
// Help button, as in any frame with help) ask for help on the dialog: the
// help window shows the dialog's panel, Esc there gives the focus back to
// the dialog, which stayed up, and Esc then cancels it. Keys typed ahead
// or one by one; the pointer's press leaves the focus where it was.
TEST_F(PersonTest, HelpFromTheButtonItsLetterOrF1ShowsTheDialogsHelpAndTheDialogStaysUp)
{
  const std::string library = ::testing::TempDir() + "dialogs" + std::to_string(::getpid()) + ".hlp";
  std::ofstream(library) << ".HELPLIBRARY 1\n:panel 710 file Choosing a file\nThe file dialog.\n"
                            ":panel 711 font Choosing a font\nThe font dialog.\n";
  static IResourceLibrary executable;
  IFrameWindow owner(IResourceId(70, executable), nullptr, nullptr, IRectangle(IPoint(20, 20), ISize(300, 200)),
                     IFrameWindow::titleBar, "Notes");
  IHelpWindow window(IResourceId(64, executable), &owner);
  window.addLibraries(library.c_str());
  DialogHelp handler;
  handler.handleEventsFor(&owner);
  struct Case {
    const char* what;
    bool font;
    unsigned long style;
    const char* keys;  // "": the pointer presses the Help button
    USHORT subtopic;   // the focus as help is asked for
    const char* title;
  } cases[] = {
      {"the Help button's letter", false, FDS_HELPBUTTON, "{Alt+h}", FDID_HELP, "Choosing a file"},
      {"the pointer on the Help button", false, FDS_HELPBUTTON, "", FDID_NAME, "Choosing a file"},
      {"F1 in the name field", false, FDS_HELPBUTTON, "{F1}", FDID_NAME, "Choosing a file"},
      {"F1 in the files list, no Help button", false, 0, "{Alt+f}{F1}", FDID_FILES, "Choosing a file"},
      {"the font dialog's Help button's letter", true, FNTS_HELPBUTTON, "{Alt+h}", FNID_HELP, "Choosing a font"},
      {"F1 in its size field", true, FNTS_HELPBUTTON, "{Alt+s}{F1}", FNID_SIZE, "Choosing a font"},
  };
  for (const Case& c : cases)
    for (const bool ahead : {true, false}) {
      if (ahead && !*c.keys)
        continue;
      SCOPED_TRACE(std::string(c.what) + (ahead ? ", typed ahead" : ", one by one"));
      handler.requests.clear();
      WinSendMsg(window.handle().handleValue(), HM_DISPLAY_HELP, 0, 0);  // help for help: a known state
      WinSendMsg(window.handle().handleValue(), HM_DISMISS_WINDOW, 0, 0);
      note->setFocus();  // where the keys typed ahead wait for the dialog
      pump();  // the release of the last case's Esc reaches the note
      const size_t keysBefore = keysAtTheNote();
      std::string title;
      bool upUnderHelp = false, upAfterHelp = false;
      USHORT focusAfterHelp = 0;
      if (ahead) {
        typeKeys(std::string(c.keys) + "{Esc}{Esc}");
      } else {
        nexa::sim::queueModalStep([&](HWND dialog) {
          if (*c.keys)
            typeKeys(c.keys);
          else
            nexa::sim::click(nexa::sim::screenPoint(WinWindowFromID(dialog, c.font ? FNID_HELP : FDID_HELP)));
        });
        nexa::sim::queueModalStep([&](HWND dialog) {
          const auto shown = nexa::sim::helpInstance(window.handle().handleValue());
          title = shown ? textOf(shown->coverPage) : "";
          upUnderHelp = WinIsWindowVisible(dialog);
          typeKeys("{Esc}");
        });
        nexa::sim::queueModalStep([&](HWND dialog) {
          upAfterHelp = WinIsWindowVisible(dialog);
          focusAfterHelp = focusedId();
          typeKeys("{Esc}");
        });
      }
      bool pressedOK = true;
      if (c.font) {
        IFontDialog dialog(nullptr, &owner, IFontDialog::Settings(), IFontDialog::Style(c.style));
        pressedOK = dialog.pressedOK();
      } else {
        IFileDialog::Settings settings;
        settings.setFileName(drivePath("*.txt").c_str());
        IFileDialog dialog(nullptr, &owner, settings, IFileDialog::Style(c.style));
        pressedOK = dialog.pressedOK();
      }
      const USHORT topic = c.font ? FNID_DIALOG : FDID_DIALOG;
      EXPECT_EQ(handler.requests, std::vector<std::string>{std::to_string(topic) + "/" + std::to_string(c.subtopic)});
      const auto shown = nexa::sim::helpInstance(window.handle().handleValue());
      ASSERT_TRUE(shown);
      EXPECT_EQ(shown->shown, "generalHelp");
      EXPECT_EQ(shown->panel, c.font ? 711u : 710u);
      EXPECT_FALSE(WinIsWindowVisible(shown->coverPage)) << "Esc closed the help window";
      EXPECT_FALSE(pressedOK) << "the second Esc cancelled the dialog";
      if (!ahead) {
        EXPECT_EQ(title, c.title);
        EXPECT_TRUE(upUnderHelp);
        EXPECT_TRUE(upAfterHelp);
        EXPECT_EQ(focusAfterHelp, c.subtopic) << "the focus back where it was";
      }
      EXPECT_EQ(keysAtTheNote(), keysBefore) << "no key reached the window below";
      nexa::sim::clearModalSteps();
    }
  handler.stopHandlingEventsFor(&owner);
}

// A handler that hears Apply: what the dialog's results answered then, and
// whether the dialog was still up.
class Applied : public IHandler {
public:
  std::vector<std::string> seen;

protected:
  Boolean dispatchHandlerEvent(IEvent& event) override
  {
    if (event.id() == FDM_APPLY) {
      const auto* dialog = dynamic_cast<IFileDialog*>(event.window());
      seen.push_back(std::string(dialog->fileName(0)) + (dialog->isVisible() ? "" : ", not up"));
    } else if (event.id() == FNTM_APPLY) {
      const auto* dialog = dynamic_cast<IFontDialog*>(event.window());
      seen.push_back(std::string(dialog->familyName()) + " " + std::to_string(dialog->pointSize()) +
                     (dialog->isVisible() ? "" : ", not up"));
    }
    return false;
  }
};

// Apply, by its letter, takes the choice as OK would (a name the dialog
// refuses is not taken) and leaves the dialog up: the program hears it with
// the dialog's results answering the choice. Typed ahead and one by one.
TEST_F(PersonTest, ApplyTellsTheProgramTheChoiceWhileTheDialogStaysUp)
{
  const std::vector<std::string> fileKeys = {"c.txt{Alt+a}", "{Alt+n}nosuch.txt{Alt+a}", "\n",
                                             "{Alt+n}b.txt{Alt+a}", "{Esc}"};
  const std::vector<std::string> fontKeys = {"Courier{Alt+a}", "{Alt+s}12{Alt+a}", "{Alt+o}"};
  for (const bool ahead : {true, false}) {
    SCOPED_TRACE(ahead ? "typed ahead" : "one by one");
    nexa::sim::clearMessageBoxes();
    nexa::sim::clearDialogCalls();
    Applied files;
    if (ahead)
      for (const std::string& keys : fileKeys)
        typeKeys(keys);
    else
      queueSteps(fileKeys, nullptr);
    IFileDialog::Settings settings;
    settings.setFileName(drivePath("*.txt").c_str());
    IFileDialog fileDialog(nullptr, below, &files, IFileDialog::applyButton, settings);
    EXPECT_EQ(files.seen, (std::vector<std::string>{drivePath("c.txt"), drivePath("b.txt")}));
    EXPECT_EQ(nexa::sim::messageBoxes().size(), 1u) << "no such file to open";
    EXPECT_EQ(lastFileCall().validated,
              (std::vector<std::pair<std::string, bool>>{{drivePath("c.txt"), true}, {drivePath("b.txt"), true}}));
    EXPECT_FALSE(fileDialog.pressedOK());

    Applied fonts;
    IFont font("Helv", 10);
    if (ahead)
      for (const std::string& keys : fontKeys)
        typeKeys(keys);
    else
      queueSteps(fontKeys, nullptr);
    IFontDialog fontDialog(nullptr, below, &fonts, IFontDialog::applyButton, IFontDialog::Settings(&font));
    EXPECT_EQ(fonts.seen, (std::vector<std::string>{"Courier 10", "Courier 12"}));
    EXPECT_TRUE(fontDialog.pressedOK());
    EXPECT_EQ(std::string(font.name()), "Courier");
    EXPECT_EQ(font.pointSize(), 12);
    EXPECT_EQ(keysAtTheNote(), 0u);
    nexa::sim::clearModalSteps();
  }
}

// A session presses Apply where the dialog has the button: the program
// hears it, and the next session finds the dialog still up.
TEST_F(DialogTest, ASessionPressesApplyAndTheDialogStaysUpForTheNext)
{
  Applied files;
  nexa::sim::queueFileDialogSession({{"a.txt"}, "", true, true});
  nexa::sim::queueFileDialogSession({{"c.txt"}, "", true});
  IFileDialog::Settings settings;
  settings.setFileName(drivePath("*.txt").c_str());
  IFileDialog fileDialog(nullptr, nullptr, &files, IFileDialog::applyButton, settings);
  EXPECT_EQ(files.seen, std::vector<std::string>{drivePath("a.txt")});
  EXPECT_TRUE(fileDialog.pressedOK());
  EXPECT_EQ(std::string(fileDialog.fileName()), drivePath("c.txt"));

  Applied fonts;
  nexa::sim::queueFontDialogSession({"Courier", 12, 0, true, true});
  nexa::sim::queueFontDialogSession({"Helv", 10, 0, true});
  IFontDialog fontDialog(nullptr, nullptr, &fonts, IFontDialog::applyButton, IFontDialog::Settings());
  EXPECT_EQ(fonts.seen, std::vector<std::string>{"Courier 12"});
  EXPECT_TRUE(fontDialog.pressedOK());
  EXPECT_EQ(std::string(fontDialog.familyName()), "Helv");

  Applied none;
  nexa::sim::queueFileDialogSession({{"a.txt"}, "", true, true});
  nexa::sim::queueFileDialogSession({{"c.txt"}, "", true});
  IFileDialog withoutApply(nullptr, nullptr, &none, IFileDialog::noStyle, settings);
  EXPECT_TRUE(none.seen.empty()) << "no Apply button to press";
  EXPECT_EQ(std::string(withoutApply.fileName()), drivePath("c.txt"));
}

// Reset after Apply puts back what the dialog opened with, not what was
// applied.
TEST_F(PersonTest, ResetAfterApplyPutsBackWhatTheDialogOpenedWith)
{
  std::string face, size;
  queueSteps({"Courier{Alt+s}12{Alt+i}{Alt+a}", "{Alt+r}", "{Alt+o}"}, [&](HWND dialog) {
    face = itemText(dialog, FNID_NAME);
    size = itemText(dialog, FNID_SIZE);
  });
  IFont font("Helv", 10);
  IFontDialog dialog(nullptr, below, IFontDialog::Settings(&font),
                     IFontDialog::applyButton | IFontDialog::resetButton);
  EXPECT_EQ(face, "Helv");
  EXPECT_EQ(size, "10");
  EXPECT_TRUE(dialog.pressedOK());
  EXPECT_EQ(std::string(font.name()), "Helv");
  EXPECT_EQ(font.pointSize(), 10);
  EXPECT_FALSE(font.isItalic());
}

}  // namespace
